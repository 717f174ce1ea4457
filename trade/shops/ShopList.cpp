#include "trade/shops/ShopList.h"

#include "core/db/dBazaFB.h"
#include "core/params/Param.h"
#include "core/users/Secrets.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/db/ValueOf.h"

#include <QStringList>
#include <iterator>

namespace trade::shops {

namespace {

const QString kSection = QStringLiteral("SKLEPY");
const QString kFtpSection = QStringLiteral("FTP");

const TemplateSetting kTemplates[] = {
    {"SzablonSKL_K", "Szablon kodu kontrahenta", "Szablon kodu kontrahenta (np 50??)", false},
    {"SzablonSKL_Z", "Szablon rejestru zakupu", "Szablon rejestru zakupu (np 3??)", false},
    {"SzablonSKL_S", "Szablon rejestru sprzedaży", "Szablon rejestru sprzedaży (np 2??)", false},
    {"SzablonSKL_KASA", "Szablon rejestru KASA", "Szablon rejestru KASA (np 1??)", false},
    {"SzablonSKL_KK", "Szablon konta kasowego", "Szablon konta kasowego (np 100-0??)", false},
    {"SzablonSKL_M", "Szablon magazynu", "Szablon oznaczenia magazynu (np S??)", false},
    {"SzablonSKL_FZ", "Forma zapłaty", "Forma zapłaty ( np 3)", true},
};

QString readText(const QString& name, const QString& section) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(name, section, QString(), core::KindString, v);
    return v.toString().trimmed();
}

const char* const kColumns =
    "NR, NAZWA, K_POCZTY, MIEJSCE, ULICA, TELEFON, KOD, REJ_ZAK, REJ_SPRZ, REJ_KASA, "
    "REJ_RW, MAGAZYN, UWAGI, NRCENY, NRCENY_Z, KONTO_KP, KONTO_KW, FTP_ADRES, FTP_KAT, "
    "KAT_LOKALNY";

fb::Params rowParams(const ShopRow& r) {
    return {{QStringLiteral("NR"), r.nr},
            {QStringLiteral("NAZWA"), r.name},
            {QStringLiteral("K_POCZTY"), r.postalCode},
            {QStringLiteral("MIEJSCE"), r.city},
            {QStringLiteral("ULICA"), r.street},
            {QStringLiteral("TELEFON"), r.phone},
            {QStringLiteral("KOD"), r.contractor},
            {QStringLiteral("REJ_ZAK"), r.purchaseRegister},
            {QStringLiteral("REJ_SPRZ"), r.salesRegister},
            {QStringLiteral("REJ_KASA"), r.cashRegister},
            {QStringLiteral("REJ_RW"), r.rwRegister},
            {QStringLiteral("MAGAZYN"), r.warehouse},
            {QStringLiteral("UWAGI"), r.remarks},
            {QStringLiteral("NRCENY"), r.salesPrices.toUpper()},
            {QStringLiteral("NRCENY_Z"), r.purchasePrices.toUpper()},
            {QStringLiteral("KONTO_KP"), r.cashInAccount},
            {QStringLiteral("KONTO_KW"), r.cashOutAccount},
            {QStringLiteral("FTP_ADRES"), r.ftpAddress},
            {QStringLiteral("FTP_KAT"), r.ftpFolder},
            {QStringLiteral("KAT_LOKALNY"), r.localFolder}};
}

} // namespace

QString FillTemplate(const QString& pattern, int shop) {
    QString s = pattern.trimmed();
    const qsizetype at = s.indexOf(QStringLiteral("??"));
    if (at >= 0) s.replace(at, 2, QStringLiteral("%1").arg(shop, 2, 10, QLatin1Char('0')));
    return s;
}

int TemplateNumber(const QString& pattern, int shop) {
    bool ok = false;
    const int n = FillTemplate(pattern, shop).toInt(&ok);
    return ok ? n : 0;
}

const TemplateSetting* TemplateSettings(int& count) {
    count = static_cast<int>(std::size(kTemplates));
    return kTemplates;
}

QString ReadTemplate(const QString& name) {
    return readText(name, kSection);
}

void StoreTemplate(const QString& name, const QString& value) {
    core::ParamStore().WriteGlobalValue(name, kSection, value.trimmed(), core::KindString);
}

int ReadPaymentForm(int fallback) {
    bool ok = false;
    const int n = ReadTemplate(QStringLiteral("SzablonSKL_FZ")).toInt(&ok);
    return ok ? n : fallback;
}

ShopTemplates ReadTemplates() {
    ShopTemplates t;
    t.contractor = ReadTemplate(QStringLiteral("SzablonSKL_K"));
    t.purchaseRegister = ReadTemplate(QStringLiteral("SzablonSKL_Z"));
    t.salesRegister = ReadTemplate(QStringLiteral("SzablonSKL_S"));
    t.cashRegister = ReadTemplate(QStringLiteral("SzablonSKL_KASA"));
    t.cashAccount = ReadTemplate(QStringLiteral("SzablonSKL_KK"));
    t.warehouse = ReadTemplate(QStringLiteral("SzablonSKL_M"));
    t.paymentForm = ReadPaymentForm(1);
    return t;
}

ShopRow NewShopDefaults(int nr, const ShopTemplates& t) {
    ShopRow r;
    r.nr = nr;
    r.contractor = TemplateNumber(t.contractor, nr);
    r.cashRegister = TemplateNumber(t.cashRegister, nr);
    r.purchaseRegister = TemplateNumber(t.purchaseRegister, nr);
    r.salesRegister = TemplateNumber(t.salesRegister, nr);
    r.warehouse = FillTemplate(t.warehouse, nr);
    return r;
}

FtpAccount ReadFtpAccount() {
    return {readText(QStringLiteral("FTP_USER"), kFtpSection),
            core::ReadFtpPassword(core::dmBazaFB(), QStringLiteral("FTP_HASLO"))};
}

void StoreFtpAccount(const FtpAccount& account) {
    core::ParamStore().WriteGlobalValue(QStringLiteral("FTP_USER"), kFtpSection, account.user,
                                        core::KindString);
    core::StoreFtpPassword(core::dmBazaFB(), QStringLiteral("FTP_HASLO"), account.password);
}

void OpenShopList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringLiteral("SELECT * FROM LSKLEPY ORDER BY NR"));
    ds.open();
}

void OpenPriceNames(data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringLiteral("Select ID,LP,NAZWA FROM NAZCENY ORDER BY ID"));
    ds.open();
}

ShopRow ReadShop(fb::Database& db, int nr) {
    ShopRow r;
    const auto row = fb::readRow(db,
                                 QStringLiteral("SELECT ") + QLatin1String(kColumns) +
                                     QStringLiteral(" FROM LSKLEPY WHERE NR = :NR"),
                                 {{QStringLiteral("NR"), nr}});
    if (!row) return r;
    const auto& v = *row;
    r.nr = fb::intValue(v[0]);
    r.name = fb::trimmedText(v[1]);
    r.postalCode = fb::trimmedText(v[2]);
    r.city = fb::trimmedText(v[3]);
    r.street = fb::trimmedText(v[4]);
    r.phone = fb::trimmedText(v[5]);
    r.contractor = fb::intValue(v[6]);
    r.purchaseRegister = fb::intValue(v[7]);
    r.salesRegister = fb::intValue(v[8]);
    r.cashRegister = fb::intValue(v[9]);
    r.rwRegister = fb::intValue(v[10]);
    r.warehouse = fb::trimmedText(v[11]);
    r.remarks = fb::trimmedText(v[12]);
    r.salesPrices = fb::trimmedText(v[13]);
    r.purchasePrices = fb::trimmedText(v[14]);
    r.cashInAccount = fb::trimmedText(v[15]);
    r.cashOutAccount = fb::trimmedText(v[16]);
    r.ftpAddress = fb::trimmedText(v[17]);
    r.ftpFolder = fb::trimmedText(v[18]);
    r.localFolder = fb::trimmedText(v[19]);
    return r;
}

std::optional<ShopRow> ContractorAddress(fb::Database& db, int code) {
    const auto row =
        fb::readRow(db, QStringLiteral("SELECT NAZWA, MIEJSCE, ULICA, K_POCZTY FROM KARTOD WHERE KOD = :K"),
                    {{QStringLiteral("K"), code}});
    if (!row) return std::nullopt;
    ShopRow r;
    r.name = fb::trimmedText((*row)[0]);
    r.city = fb::trimmedText((*row)[1]);
    r.street = fb::trimmedText((*row)[2]);
    r.postalCode = fb::trimmedText((*row)[3]);
    return r;
}

void SaveShop(fb::Database& db, const ShopRow& row, bool isNew, const std::optional<FtpAccount>& ftp) {
    if (ftp) StoreFtpAccount(*ftp);
    const QString shop = QString::number(row.nr);
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        QStringList names, values, sets;
        for (const auto& p : rowParams(row)) {
            names << p.first;
            values << u':' + p.first;
            if (p.first != QLatin1String("NR")) sets << p.first + QStringLiteral(" = :") + p.first;
        }
        fb::execute(db, tr,
                    isNew ? QStringLiteral("INSERT INTO LSKLEPY (") + names.join(QStringLiteral(", ")) +
                                QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + u')'
                          : QStringLiteral("UPDATE LSKLEPY SET ") + sets.join(QStringLiteral(", ")) +
                                QStringLiteral(" WHERE NR = :NR"),
                    rowParams(row));

        if (row.contractor > 0) {
            const int paymentForm = ReadPaymentForm(1);
            const auto existing = fb::readRow(
                db, tr, QStringLiteral("SELECT NAZWA, MIEJSCE, ULICA, K_POCZTY FROM KARTOD WHERE KOD = :K"),
                {{QStringLiteral("K"), row.contractor}});
            if (!existing) {
                masterdata::TdmFBKartoteki& cards = masterdata::dmFBKartoteki();
                cards.ClearNewContractor();
                masterdata::TDaneKartoda& d = masterdata::NewContractorData();
                d.Kod = row.contractor;
                d.Nazwa = row.name;
                d.NazwaSkr = row.name.left(15);
                d.Miejsce = row.city;
                d.Ulica = row.street;
                d.KPoczty = row.postalCode;
                d.JakPlaci = paymentForm;
                d.NrCeny = row.salesPrices.toUpper();
                d.Vat = 9;
                d.TermZapl = 0;
                cards.InsertNewContractor();
            } else {
                // What the shop leaves empty keeps the card's own value.
                const auto keep = [](const QString& mine, const fb::Value& theirs) {
                    return mine.isEmpty() ? theirs.toString().trimmed() : mine;
                };
                fb::execute(db, tr,
                            QStringLiteral("UPDATE KARTOD SET NAZWA = :NAZWA, K_POCZTY = :KP, MIEJSCE = :M, "
                                           "ULICA = :U, JAKPLACI = :J, NRCENY = :C, VAT = 9 WHERE KOD = :K"),
                            {{QStringLiteral("NAZWA"), keep(row.name, (*existing)[0])},
                             {QStringLiteral("M"), keep(row.city, (*existing)[1])},
                             {QStringLiteral("U"), keep(row.street, (*existing)[2])},
                             {QStringLiteral("KP"), keep(row.postalCode, (*existing)[3])},
                             {QStringLiteral("J"), paymentForm},
                             {QStringLiteral("C"), row.salesPrices.toUpper()},
                             {QStringLiteral("K"), row.contractor}});
            }
        }

        const struct {
            int reg;
            const char* type;
            const char* name;
        } registers[] = {{row.purchaseRegister, "Z", "REJESTR ZAKUPU "},
                         {row.cashRegister, "K", "KASA "},
                         {row.salesRegister, "S", "REJESTR SPRZEDAŻY "}};
        for (const auto& r : registers) {
            if (r.reg <= 0 || fb::exists(db, tr, QStringLiteral("SELECT 1 FROM REJESTRY WHERE REJ = :R"),
                                         {{QStringLiteral("R"), r.reg}}))
                continue;
            const QString account = QLatin1String(r.type) == QLatin1String("K")
                                        ? FillTemplate(ReadTemplate(QStringLiteral("SzablonSKL_KK")), row.nr)
                                        : QString();
            fb::execute(
                db, tr,
                QStringLiteral("INSERT INTO REJESTRY (REJ, TYP, NAZWA, KONTO) VALUES (:R, :T, :N, :K)"),
                {{QStringLiteral("R"), r.reg},
                 {QStringLiteral("T"), QString::fromLatin1(r.type)},
                 {QStringLiteral("N"), QString::fromUtf8(r.name) + QStringLiteral("- SKLEP ") + shop},
                 {QStringLiteral("K"), account}});
        }

        const QString warehouse = row.warehouse.trimmed();
        if (!warehouse.isEmpty() &&
            !fb::exists(db, tr, QStringLiteral("SELECT 1 FROM KIERUNKI WHERE KIERUNEK = :K"),
                        {{QStringLiteral("K"), warehouse}}))
            fb::execute(
                db, tr,
                QStringLiteral("INSERT INTO KIERUNKI (KIERUNEK, NAZWA, WSK, METODA) VALUES (:K, :N, 'M', 1)"),
                {{QStringLiteral("K"), warehouse},
                 {QStringLiteral("N"), QStringLiteral("MAGAZYN - SKLEP ") + shop}});
    });
}

void DeleteShop(fb::Database& db, int nr) {
    fb::execute(db, QStringLiteral("DELETE FROM LSKLEPY WHERE NR = :NR"), {{QStringLiteral("NR"), nr}});
}

} // namespace trade::shops
