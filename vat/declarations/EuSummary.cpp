/*
 * Computes the EU summary into the work table TEMP_VAT_UE and reads it back, together with the
 * taxpayer's data from PLATNIK, for the form. ComputeEuSummary sums the chosen registers per
 * section and contractor in memory, numbers the rows and writes them in one transaction that holds
 * the work table. EuSummaryView and ReadEuFormData only read that table, so they show the last
 * computed result. OpenPayer must have made the PLATNIK row before SavePayer can change it.
 */
#include "vat/declarations/EuSummary.h"

#include "core/helpers/TaxNumbers.h"
#include "core/lookups/RegisterType.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QMap>
#include <algorithm>

namespace vat::declarations {

namespace {

const QString kTable = QStringLiteral("TEMP_VAT_UE");

// 5 March 2024 gives "2024.03". The padded month makes text order equal date order, which the
// ROKMC range in sumRegister depends on; the day is dropped, so whole months are always taken.
QString periodOf(const QDate& d) {
    return QStringLiteral("%1.%2").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0'));
}

struct SummaryRow {
    int section = 0;
    int kod = 0;
    // Counts from 1, so 0 marks an entry the map has only just created.
    int appended = 0; // the row's place among the appended rows
    core::Money net;
    QString nip; // the contractor's NIP as stored
};

using Rows = QMap<std::pair<int, int>, SummaryRow>;

// Adds the register's net per contractor of the period to the section.
void sumRegister(fb::Database& db, fb::Transaction& tr, const EuSummaryRequest& r, int rej, int section,
                 Rows& rows, int& appended) {
    // Acquisitions come from the purchase register table, the other two sections from the sales
    // one. The value of section therefore decides both the table and the extra filter below.
    QString sql = QStringLiteral("SELECT R.KOD, K.NIP, SUM(R.NETTO) AS NETTO FROM ") +
                  (section == Acquisitions ? QStringLiteral("REJZAK") : QStringLiteral("REJSPRZ")) +
                  QStringLiteral(" R LEFT JOIN KARTOD K ON R.KOD=K.KOD WHERE R.ROKMC>=:ROKMC1 AND "
                                 "R.ROKMC<=:ROKMC2 AND R.REJ=:REJ AND R.STATUS_UE=1");
    sql += section == Acquisitions ? QStringLiteral(" AND R.FV<>111") : QStringLiteral(" AND R.ROBR=2");
    sql += QStringLiteral(" GROUP BY 1,2 ORDER BY 2");
    fb::Query q(db, tr);
    q.setSql(sql);
    fb::bind(q, {{QStringLiteral("ROKMC1"), periodOf(r.from)},
                 {QStringLiteral("ROKMC2"), periodOf(r.to)},
                 {QStringLiteral("REJ"), rej}});
    for (q.open(); !q.eof(); q.next()) {
        const core::Money net = q.field(2).toMoney();
        // A contractor whose rows cancel out within a register adds no entry and uses up no
        // number.
        if (net.isZero()) continue;
        const int kod = static_cast<int>(q.field(0).toInt());
        // Creates an empty entry on first use. The same contractor in a second register finds the
        // entry again, so 100.00 and 50.00 end as one row of 150.00 with its first number.
        SummaryRow& row = rows[{section, kod}];
        if (row.appended == 0) {
            row.section = section;
            row.kod = kod;
            row.appended = ++appended;
            row.nip = q.field(1).toString();
        }
        row.net += net;
    }
    q.close();
}

// Without stripping, "DE 123-456-789" becomes "DE123456789". With it, the first two characters of
// the number with its country code are cut off, then any leading white space. Either way the
// result holds at most 15 characters.
QString printedNip(const QString& stored, const QString& country, int status, bool strip) {
    QString nip = stored;
    nip.remove(u'-');
    if (strip) {
        // The country code (given or added) is cut off the front.
        QString withCountry = core::NipWithCountryCode(country, nip, status).mid(2, 20);
        qsizetype i = 0;
        while (i < withCountry.size() && withCountry.at(i).isSpace())
            ++i;
        nip = withCountry.mid(i);
    }
    nip.remove(u' ');
    return nip.left(15);
}

} // namespace

QString BadServicesRegisterText() {
    return QStringLiteral("\"Rejestr usług\" musi być numerem rejestru.");
}

// The services register is kept as typed and is checked only in ComputeEuSummary. The list of
// chosen registers is not set here and has to be added by the caller.
EuSummaryRequest EuSummaryRequestFor(const QDate& from, const QDate& to, const QString& servicesRegister) {
    EuSummaryRequest r;
    r.from = from;
    r.to = to;
    r.servicesRegister = servicesRegister.trimmed();
    r.stripCountryPrefix = core::StripsEuNipCountryPrefix();
    return r;
}

// Blank text means no services register and gives -1, which is meant to match none of the chosen
// numbers; other text must be a whole number or BadServicesRegister is thrown.
int ServicesRegisterOf(const QString& typed) {
    if (typed.trimmed().isEmpty()) return -1;
    bool ok = false;
    const int rej = typed.trimmed().toInt(&ok);
    if (!ok) throw BadServicesRegister();
    return rej;
}

Outcome ComputeEuSummary(fb::Database& db, const EuSummaryRequest& r) {
    // Parsed before the transaction starts, so a bad entry throws with the work table untouched.
    const int services = ServicesRegisterOf(r.servicesRegister);
    fb::Transaction tr(db, NoWaitOptions());
    tr.start();
    // The lock comes before the delete, so a run that cannot get the table leaves its content
    // alone and answers Busy.
    if (!LockWorkTable(db, tr, kTable)) {
        tr.rollback();
        return Outcome::Busy;
    }
    fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_VAT_UE"));
    Rows rows;
    int appended = 0;
    for (const ChosenRegister& reg : r.registers) {
        // The number typed for services wins over the register's type, so a sales register named
        // there counts as services and not also as supplies.
        if (reg.rej == services)
            sumRegister(db, tr, r, reg.rej, Services, rows, appended);
        else if (core::RegisterType(reg.typ).sales())
            sumRegister(db, tr, r, reg.rej, Supplies, rows, appended);
    }
    // A separate pass, so that the appended numbers of acquisitions follow those of supplies and
    // services whatever the order of the chosen registers.
    for (const ChosenRegister& reg : r.registers)
        if (core::RegisterType(reg.typ).purchase())
            sumRegister(db, tr, r, reg.rej, Acquisitions, rows, appended);

    // row points into the map filled above, which must not change from here on.
    struct Written {
        const SummaryRow* row;
        bool known;
        QString nip, country;
        int lp;
    };
    std::vector<Written> out;
    for (const SummaryRow& row : rows) {
        // These values stay when KARTOD has no such contractor: the NIP unformatted, no country,
        // and the appended number as LP.
        Written w{&row, false, row.nip.trimmed(), QString(), row.appended};
        const auto contractor = fb::readRow(
            db, tr, QStringLiteral("SELECT KOD, NIP, KOD_KRAJU, STATUS_UE FROM KARTOD WHERE KOD=:KOD"),
            {{QStringLiteral("KOD"), row.kod}});
        if (contractor) {
            w.known = true;
            w.country = (*contractor)[2].toString().trimmed();
            w.nip = printedNip((*contractor)[1].toString().trimmed(), w.country,
                               static_cast<int>((*contractor)[3].toInt()), r.stripCountryPrefix);
        }
        out.push_back(w);
    }
    // Within each section the known contractors are numbered from 1 in the order of their numbers.
    std::vector<Written*> known;
    // Pointers are taken only now that out is complete; adding to it later could move its elements
    // and leave them dangling.
    for (Written& w : out)
        if (w.known) known.push_back(&w);
    // The NIP is compared as text, so "10" sorts before "9". Equal NIPs keep the order of out,
    // which is by contractor number within a section.
    std::stable_sort(known.begin(), known.end(), [](const Written* a, const Written* b) {
        if (a->row->section != b->row->section) return a->row->section < b->row->section;
        return a->nip < b->nip;
    });
    int section = 0, lp = 0;
    for (Written* w : known) {
        // Two supplies get 1 and 2, and the first row of the next section starts at 1 again.
        if (w->row->section != section) {
            section = w->row->section;
            lp = 0;
        }
        w->lp = ++lp;
    }
    for (const Written& w : out) {
        // Whole złoty, rounded once over every register.
        const core::Decimal value = w.row->net.toDecimal().rescaled(0);
        // Rounding the total matters: 0.40 from each of two registers gives 0.80 and so 1, where
        // rounding each would give 0. The whole number is then stored with four decimals, 1235 as
        // 12350000 with scale 4. A total rounded to 0 is still written, but the readers below
        // filter it out.
        fb::execute(db, tr,
                    QStringLiteral("INSERT INTO TEMP_VAT_UE(ROBR,KOD,NIP_UE,KOD_KRAJU,WARTOSC,NGRUPA,LP) "
                                   "VALUES(:ROBR,:KOD,:NIP,:KRAJ,:WARTOSC,0,:LP)"),
                    {{QStringLiteral("ROBR"), w.row->section},
                     {QStringLiteral("KOD"), w.row->kod},
                     {QStringLiteral("NIP"), w.nip},
                     {QStringLiteral("KRAJ"), w.known ? fb::Value(w.country) : fb::Value()},
                     {QStringLiteral("WARTOSC"), core::Decimal(value.unscaled() * 10000, 4)},
                     {QStringLiteral("LP"), w.lp}});
    }
    tr.commit();
    return Outcome::Done;
}

QString EuSummaryViewerSql() {
    return QStringLiteral("Select V.ROBR,V.KOD,K.NAZWA,V.LP,V.KOD_KRAJU,V.NIP_UE,V.WARTOSC,V.NGRUPA from "
                          "TEMP_VAT_UE V LEFT JOIN KARTOD K ON V.KOD=K.KOD Where V.Wartosc<>0 Order by "
                          "V.ROBR,V.NIP_UE,V.LP");
}

QString EuSummaryViewerTitle() {
    return QStringLiteral("DEKLARACJA VAT_UE (ROBR: 10-SPRZEDAŻ,  20-Zakup,  30-Uslugi)");
}

EuSummaryView::EuSummaryView(fb::Database& db) : list_(db) {}

void EuSummaryView::open() {
    list_.openOrThrow(EuSummaryViewerSql());
}

// ---- the taxpayer ----

const std::vector<PayerField>& PayerTextFields() {
    // The one list behind the SELECT, the UPDATE and the keys of Payer's texts. Each column named
    // here must exist in PLATNIK.
    static const std::vector<PayerField> fields = {
        {QStringLiteral("NAZWA"), QStringLiteral("Nazwa")},
        {QStringLiteral("KRAJ"), QStringLiteral("Kraj")},
        {QStringLiteral("WOJEWODZTWO"), QStringLiteral("Województwo")},
        {QStringLiteral("POWIAT"), QStringLiteral("Powiat")},
        {QStringLiteral("GMINA"), QStringLiteral("Gmina")},
        {QStringLiteral("ULICA"), QStringLiteral("Ulica")},
        {QStringLiteral("NR_DOMU"), QStringLiteral("Nr domu")},
        {QStringLiteral("NR_LOKALU"), QStringLiteral("Nr lokalu")},
        {QStringLiteral("MIEJSCOWOSC"), QStringLiteral("Miejscowość")},
        {QStringLiteral("KOD_POCZTA"), QStringLiteral("Kod pocztowy")},
        {QStringLiteral("POCZTA"), QStringLiteral("Poczta")},
        {QStringLiteral("NIP"), QStringLiteral("NIP")},
        {QStringLiteral("USKARBOWY"), QStringLiteral("URZĄD SKARBOWY")},
        {QStringLiteral("IMIE"), QStringLiteral("Imię")},
        {QStringLiteral("NAZWISKO"), QStringLiteral("Nazwisko")},
        {QStringLiteral("TELEFON"), QStringLiteral("Telefon")},
        {QStringLiteral("EMAIL"), QStringLiteral("Email")},
    };
    return fields;
}

namespace {

Payer readPayer(fb::Database& db, fb::Transaction& tr) {
    QStringList columns = {QStringLiteral("RODZAJ")};
    for (const PayerField& f : PayerTextFields())
        columns << f.column;
    Payer p;
    const auto row =
        fb::readRow(db, tr, QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM PLATNIK"));
    if (!row) return p;
    p.rodzaj = static_cast<int>((*row)[0].toInt());
    // RODZAJ takes place 0 of the row, so text i is found at i + 1.
    for (size_t i = 0; i < PayerTextFields().size(); ++i)
        p.texts.insert(PayerTextFields()[i].column, (*row)[i + 1].toString().trimmed());
    return p;
}

} // namespace

// Makes sure there is a row to edit: an empty table gets one with the firm's name, and an existing
// row gets the name only where its own is null or blank. The name is cut to 70 characters, and the
// result is read in the same transaction.
Payer OpenPayer(fb::Database& db, const QString& firmName) {
    Payer p;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        if (!fb::exists(db, tr, QStringLiteral("SELECT 1 FROM PLATNIK")))
            fb::execute(db, tr, QStringLiteral("INSERT INTO PLATNIK(NAZWA) VALUES(:N)"),
                        {{QStringLiteral("N"), firmName.left(70)}});
        else
            fb::execute(db, tr,
                        QStringLiteral("UPDATE PLATNIK SET NAZWA=:N WHERE NAZWA IS NULL OR TRIM(NAZWA)=''"),
                        {{QStringLiteral("N"), firmName.left(70)}});
        p = readPayer(db, tr);
    });
    return p;
}

// Unlike OpenPayer it changes nothing; with no row in PLATNIK the answer is a default Payer.
Payer ReadPayer(fb::Database& db) {
    Payer p;
    fb::inOwnTransaction(
        db, [&](fb::Transaction& tr) { p = readPayer(db, tr); }, fb::ReadOnlyOptions());
    return p;
}

// The UPDATE has no WHERE because PLATNIK is treated as a table of one row; if it is empty,
// nothing is stored. A RODZAJ of 0 means not chosen and is written as null.
void SavePayer(fb::Database& db, const Payer& p) {
    QStringList sets = {QStringLiteral("RODZAJ=:RODZAJ")};
    fb::Params params = {{QStringLiteral("RODZAJ"), p.rodzaj == 0 ? fb::Value() : fb::Value(p.rodzaj)}};
    for (const PayerField& f : PayerTextFields()) {
        sets << f.column + QStringLiteral("=:") + f.column;
        params.append({f.column, p.text(f.column)});
    }
    fb::execute(db, QStringLiteral("UPDATE PLATNIK SET ") + sets.join(u','), params);
}

// ---- the form's data ----

EuFormData ReadEuFormData(fb::Database& db, const QDate& from, const QDate& to) {
    // The dates are only passed on to the result and do not filter the rows, so ComputeEuSummary
    // must have run for the same range before.
    EuFormData d;
    d.from = from;
    d.to = to;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            d.payer = readPayer(db, tr);
            // Pairs each section code with the list it fills, so one query text serves all three.
            // The payer and the lists are read in a single read-only transaction.
            for (auto [section, rows] :
                 {std::pair{Supplies, &d.supplies}, std::pair{Acquisitions, &d.acquisitions},
                  std::pair{Services, &d.services}}) {
                fb::Query q(db, tr);
                // Rows rounded to zero are left out after numbering, so the LP values read can
                // have gaps, such as 1 and 3.
                q.setSql(
                    QStringLiteral("SELECT LP, KOD_KRAJU, NIP_UE, WARTOSC FROM TEMP_VAT_UE WHERE ROBR=:R "
                                   "AND WARTOSC<>0 ORDER BY LP"));
                q.setParam(QStringLiteral("R"), static_cast<int>(section));
                for (q.open(); !q.eof(); q.next())
                    rows->push_back({static_cast<int>(q.field(0).toInt()), q.field(1).toString().trimmed(),
                                     q.field(2).toString().trimmed(), q.field(3).toDecimal()});
                q.close();
            }
        },
        fb::ReadOnlyOptions());
    return d;
}

} // namespace vat::declarations
