/*
 * Takes over the contractors and what hangs on them: payees, identity data, partner lists,
 * discounts and the customers' own item codes. The contractor step reads either the dBase or the
 * other source layout, maps each row to KARTOD columns and, within the same save, fills the
 * dependent tables from the rows just written. The discount and item code steps list their
 * contractors from KARTOD and look for one file per code, so they have to run after the contractor
 * step. Each of the three public steps writes through SaveItem in a save of its own.
 */
#include "takeover/items/Contractors.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Error.h"
#include "takeover/common/TakeOver.h"
#include "takeover/common/TakeOverOptions.h"
#include "takeover/common/Writing.h"
#include "takeover/items/Items.h"

#include <QDateTime>
#include <QSet>
#include <QVariant>

namespace takeover {

namespace {

using core::LocalTable;

// The context variable TRI_DEL_KARTOD reads: set in the take-over's own
// transaction, it lets that transaction empty the contractors.
void allowContractorReplacement(fb::Database& db, fb::Transaction& tr) {
    // RDB$SET_CONTEXT is a function, so it has to be called through a select; RDB$DATABASE holds
    // exactly one row, which makes it run once. A USER_TRANSACTION variable ends with its
    // transaction, so the permission does not outlive the save.
    fb::readRow(db, tr,
                QStringLiteral(
                    "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'KARTOD_TAKEOVER', '1') FROM RDB$DATABASE"));
}

// For columns that not every source file has: a missing one gives an empty text instead of being
// read.
QString present(const LocalTable& s, int r, const QString& c) {
    return s.hasColumn(c) ? TakeOver::AsRead(s, r, c) : QString();
}

fb::Value dateOrZero(const LocalTable& s, int r, const QString& c) {
    return fb::Value(s.hasColumn(c) ? DateOrZero(s, r, c) : core::ZeroDate());
}

// The result is exactly width characters long: shorter text is filled with blanks and longer text
// is cut.
QString padCut(const QString& s, int width) {
    return s.leftJustified(width, u' ', true);
}

// The values of one contractor row, column by column as the insert names them.
fb::Params contractorValues(const TakeOver& t, const LocalTable& s, int r, int printOrder) {
    // The source kind decides which columns may be read. In the conditional expressions below only
    // the chosen branch is evaluated, so a column that belongs to one layout is not touched when
    // reading the other.
    const bool dbase = t.Source == SourceKind::Dbase;
    const auto conv = [&](const char* c) { return t.ConvertDosText(s, r, QString::fromLatin1(c)); };
    const auto read = [&](const char* c) { return TakeOver::AsRead(s, r, QString::fromLatin1(c)); };
    const auto has = [&](const char* c) { return s.hasColumn(QString::fromLatin1(c)); };
    const auto integer = [&](const char* c) { return s.integer(r, QString::fromLatin1(c)); };
    const auto flag = [&](const char* c) { return s.logical(r, QString::fromLatin1(c)) ? 1 : 0; };
    const fb::Value zeroDate(core::ZeroDate());
    const fb::Value zeroStamp(QDateTime(core::ZeroDate(), QTime(0, 0)));

    // Without a short name in the source, the first 15 characters of the full name stand in for
    // it.
    QString shortName = has("NAZWA_SKR") ? conv("NAZWA_SKR") : conv("NAZWA").left(15);
    QString name2 = conv("NAZWA2");
    // Two source names share one target column: 25 characters, a blank and at most 24 more, 50 in
    // all. The padding makes the second part start at the same position in every row. NAZWA3 of
    // the target is then filled from the source's NAZWA4.
    if (dbase && has("NAZWA3")) name2 = padCut(name2, 25) + u' ' + conv("Nazwa3").left(24);
    qint64 copies = integer("ILEKOPII");
    // In dBase a non-zero IleEgzem1 wins over ILEEGZEM: with 2 and 3 the contractor gets 3, with 2
    // and 0 it keeps 2.
    if (dbase) {
        copies = integer("ILEEGZEM");
        if (has("IleEgzem1") && integer("IleEgzem1") != 0) copies = integer("IleEgzem1");
    }
    const QString kodWoj = dbase ? QString() : read("KOD_WOJ").trimmed();
    // The names and their order must be the same for every row, because the INSERT is built from
    // the first row written. Conditions on the row or the source may therefore change a value but
    // not leave out a column. Some values are recoded on the way: in dBase a WSK that is not a
    // number gives BLOKADA 0, and MAKAUCJE turns "T" into "K" and anything else into "0".
    fb::Params p{
        {QStringLiteral("KOD"), integer("KOD")},
        {QStringLiteral("PLATNIK"), integer("PLATNIK")},
        {QStringLiteral("NAZWA_SKR"), shortName},
        {QStringLiteral("NAZWA"), conv("NAZWA")},
        {QStringLiteral("NAZWA2"), name2},
        {QStringLiteral("NAZWA3"), has("NAZWA4") ? conv("Nazwa4").left(30) : QString()},
        {QStringLiteral("K_POCZTY"), read("K_POCZTY")},
        {QStringLiteral("MIEJSCE"), conv("Miejsce")},
        {QStringLiteral("ULICA"), conv("ULICA").left(30)},
        {QStringLiteral("NIP"), read("NIP").left(20)},
        {QStringLiteral("MA_WZ"), present(s, r, QStringLiteral("MA_WZ"))},
        {QStringLiteral("REGON"), read("REGON").left(15)},
        {QStringLiteral("JAKPLACI"), integer("JAKPLACI")},
        {QStringLiteral("VAT"), integer("VAT")},
        {QStringLiteral("WYRKONTA"), read("WyrKonta")},
        {QStringLiteral("STATUS_UE"),
         dbase ? (has("UNIA") ? integer("UNIA") : 0) : (has("STATUS_UE") ? integer("STATUS_UE") : 0)},
        {QStringLiteral("GRUPA"), dbase ? QString::number(integer("Grupa")) : read("Grupa").trimmed()},
        {QStringLiteral("TRASA"), integer("TRASA")},
        {QStringLiteral("CZYPARFISK"),
         dbase ? (has("Par_fisk") && read("Par_fisk").trimmed() == QStringLiteral("T") ? 1 : 0)
               : flag("CzyParFisk")},
        {QStringLiteral("TERM_ZAPL"), dbase ? integer("TERMZAP") : integer("TERM_ZAPL")},
        {QStringLiteral("NRCENY"), read("NRCENY").trimmed()},
        {QStringLiteral("UWAGI"), conv("UWAGI")},
        {QStringLiteral("TELEFON"), read("TELEFON")},
        {QStringLiteral("KOD_KRAJU"), has("KOD_KRAJU") ? read("KOD_KRAJU") : QString()},
        {QStringLiteral("KRAJ"), has("KOD_KRAJU") ? present(s, r, QStringLiteral("KRAJ")) : QString()},
        {QStringLiteral("EMAIL"), dbase ? QString() : read("EMAIL")},
        {QStringLiteral("BLOKADA"), dbase ? read("WSK").trimmed().toInt() : flag("BLOKADA")},
        {QStringLiteral("ILEKOPII"), copies},
        {QStringLiteral("KIER"), read("KIER")},
        {QStringLiteral("KIER_ZWR"), read("KIER_ZWR")},
        {QStringLiteral("TYP"),
         dbase ? present(s, r, QStringLiteral("TYP_KONTR")) : read("REZERWA1").left(3)},
        {QStringLiteral("ODBIERA"), conv("ODBIERA").left(30)},
        {QStringLiteral("NASZBANK"), has("NASZBANK") ? integer("NASZBANK") : 0},
        {QStringLiteral("OSWVAT"), dbase ? 0 : flag("OSWVAT")},
        {QStringLiteral("PESEL"), dbase ? QString() : read("PESEL")},
        {QStringLiteral("NR_DOWODU"), dbase ? QString() : read("NR_DOWODU")},
        {QStringLiteral("WYDANY"), dbase ? QString() : read("WYDANY")},
        {QStringLiteral("DATA_WYDANIA"), dbase ? zeroDate : dateOrZero(s, r, QStringLiteral("DATA_WYDANIA"))},
        {QStringLiteral("SYM_WAL"), present(s, r, QStringLiteral("SYM_WAL"))},
        {QStringLiteral("KREDYT"),
         has("KREDYT") ? AmountOrZero(s, r, QStringLiteral("KREDYT")) : core::Decimal()},
        {QStringLiteral("NASZKOD"), present(s, r, QStringLiteral("NaszKod"))},
        {QStringLiteral("NR_GOSP"), present(s, r, QStringLiteral("NR_GOSP"))},
        {QStringLiteral("KAN_DYSTR"),
         core::TakesOverPartnerChannels() && has("KANAL") ? integer("KANAL") : 0},
        {QStringLiteral("LIMIT_NAL"),
         has("LIMIT_NAL") ? AmountOrZero(s, r, QStringLiteral("LIMIT_NAL")) : core::Decimal()},
        {QStringLiteral("MAKAUCJE"), has("MAKAUCJE") && read("MAKAUCJE").trimmed() == QStringLiteral("T")
                                         ? QStringLiteral("K")
                                         : QStringLiteral("0")},
        {QStringLiteral("KOD_WOJ"), kodWoj},
        {QStringLiteral("KWOJ"), dbase ? QString() : VoivodeshipCode(kodWoj)},
        {QStringLiteral("DATA_WPR"), zeroStamp},
        {QStringLiteral("DATA_AKT"), zeroStamp},
        {QStringLiteral("DATA_UMOWY"), zeroDate},
        {QStringLiteral("N_ODKIEDY"), zeroDate},
        {QStringLiteral("SORT_FA"), printOrder},
        {QStringLiteral("SORT_WZ"), printOrder},
    };
    // Whether these columns exist in the INSERT depends on an option and not on the row, which
    // keeps the list the same throughout a run. Blanks are removed from the account, so "12 3456"
    // is stored as "123456".
    if (opt::TakesOverVirtualAccounts())
        p << std::pair{QStringLiteral("VKONTO"),
                       fb::Value(present(s, r, QStringLiteral("vkonto")).remove(u' '))};
    if (opt::TakesOverGlnData())
        for (const char* c : {"KL_NESTLE", "GLN_KLI", "ID_GLN_TYP"})
            p << std::pair{QString::fromLatin1(c), fb::Value(present(s, r, QString::fromLatin1(c)))};
    return p;
}

// Columns every contractor gets the same value in.
QList<std::pair<QString, QString>> contractorLiterals() {
    // The values go into the SQL text as written, so the empty texts carry their quotes. A column
    // listed here must not also be given by contractorValues, or the INSERT would name it twice.
    QList<std::pair<QString, QString>> l;
    for (const char* c :
         {"ILEKOPIIZ", "WYBOR", "STATUS", "REGION", "PLATFORMA", "RODZ_KTH", "STATUS1", "K5", "K7_EDI",
          "K8_SORTFAK", "CASOR", "DOST_ZYW", "GR_PROD", "SALDO_KTH", "HDI", "NIEAKTYWNY", "JEZYK"})
        l << std::pair{QString::fromLatin1(c), QStringLiteral("0")};
    for (const char* c : {"POCZTA", "NR_DOMU", "NR_LOKALU", "EAN", "TRAVIK", "KOD_SIECI", "CZYUMOWA07",
                          "NR_UMOWY", "GRUPA_AN", "KTO_WPR", "KTO_AKT"})
        l << std::pair{QString::fromLatin1(c), QStringLiteral("''")};
    if (core::UsesCatalogueNumbers()) l << std::pair{QStringLiteral("CZY_NRKAT"), QStringLiteral("0")};
    return l;
}

// The payee book from the contractors that have an account (dBase).
void payeesFromContractors(TakeOver& t, fb::Database& db, fb::Transaction& tr, const LocalTable& s) {
    // The whole book is emptied, including payees whose code is not in the source. This happens in
    // the contractors' transaction, so a failure there brings the old book back too.
    fb::execute(db, tr, QStringLiteral("Delete from BENEF"));
    fb::Query insert(db, tr);
    insert.setSql(
        QStringLiteral("INSERT INTO BENEF (Wybor,KOD,NAZWA,NAZWA_CD,ADRES,ADRES_CD,KONTO,NIP,NR_BANKU,"
                       "NAZWABANKU) VALUES (0,:KOD,:NAZWA,:NAZWA_CD,:ADRES,:ADRES_CD,:KONTO,:NIP,"
                       ":NR_BANKU,:NAZWABANKU)"));
    insert.prepare();
    // Codes already given a payee in this run. The first row with an account wins; a row without
    // one is not entered, so it does not keep a later row of the same code from being used.
    QSet<qint64> written;
    for (int r = 0; r < s.rowCount(); ++r) {
        const qint64 kod = s.integer(r, QStringLiteral("KOD"));
        if (t.Progress) t.Progress(QString::number(kod), r + 1, s.rowCount());
        const QString account = TakeOver::AsRead(s, r, QStringLiteral("KONTO"));
        if (account.trimmed().isEmpty() || written.contains(kod)) continue;
        written << kod;
        const auto conv = [&](const char* c) { return t.ConvertDosText(s, r, QString::fromLatin1(c)); };
        // NR_BANKU is cut out of the account: after the two check digits come the eight digits of
        // the bank, so 12345678901234 gives 34567890. The account is taken as read, so a leading
        // blank or a country prefix would shift the cut.
        ExecuteRow(insert,
                   {{QStringLiteral("KOD"), kod},
                    {QStringLiteral("NAZWA"), conv("NAZWA")},
                    {QStringLiteral("NAZWA_CD"), conv("NAZWA2")},
                    {QStringLiteral("ADRES"), TakeOver::AsRead(s, r, QStringLiteral("K_POCZTY")) +
                                                  QStringLiteral("  ") + conv("MIEJSCE")},
                    {QStringLiteral("ADRES_CD"), conv("ULICA")},
                    {QStringLiteral("KONTO"), account},
                    {QStringLiteral("NIP"), TakeOver::AsRead(s, r, QStringLiteral("NIP"))},
                    {QStringLiteral("NR_BANKU"), account.mid(2, 8)},
                    {QStringLiteral("NAZWABANKU"),
                     s.hasColumn(QStringLiteral("NAZWABANKU")) ? conv("NAZWABANKU") : QString()}},
                   QStringLiteral("BENEF:") + QString::number(kod) + QStringLiteral("\r"));
    }
}

// Adds the identity data to contractors already in KARTOD, so it has to run after they are
// inserted. When the file is not available or cannot be opened it returns without writing, and the
// save goes on with the contractors as they are.
void identityData(TakeOver& t, fb::Database& db, fb::Transaction& tr) {
    const QString file = QStringLiteral("KAROINFO.DBF");
    if (!t.RequireSource(file)) return;
    LocalTable s;
    if (!t.OpenSourceTable(file, {}, s)) return;
    fb::Query update(db, tr);
    update.setSql(QStringLiteral("UPDATE KARTOD SET PESEL=:PESEL,NR_DOWODU=:NR_DOWODU,DATA_WYDANIA=:DATA_WYD,"
                                 "WYDANY=:PRZEZ_KOGO,NR_GOSP=:NR_GOSP WHERE KOD=:KOD"));
    update.prepare();
    // A code that KARTOD does not hold updates nothing, and of several rows for one code the last
    // one stays.
    for (int r = 0; r < s.rowCount(); ++r) {
        const qint64 kod = s.integer(r, QStringLiteral("KOD"));
        if (t.Progress) t.Progress(QString::number(kod), r + 1, s.rowCount());
        // NR_GOSP written by the insert is overwritten here, with an empty value when INFO1 holds
        // no farm number.
        ExecuteRow(update,
                   {{QStringLiteral("PESEL"), TakeOver::AsRead(s, r, QStringLiteral("PESEL")).left(11)},
                    {QStringLiteral("NR_DOWODU"), TakeOver::AsRead(s, r, QStringLiteral("NR_DOWODU"))},
                    {QStringLiteral("DATA_WYD"), DateOrZero(s, r, QStringLiteral("DATA_WYD"))},
                    {QStringLiteral("PRZEZ_KOGO"), t.ConvertDosText(s, r, QStringLiteral("PRZEZ_KOGO"))},
                    {QStringLiteral("NR_GOSP"), FarmNumber(TakeOver::AsRead(s, r, QStringLiteral("INFO1")))},
                    {QStringLiteral("KOD"), kod}},
                   QStringLiteral("KAROINFO:") + QString::number(kod) + QStringLiteral("\r"));
    }
}

// Channels (TYP 1), regions (TYP 2) and the countries of the contractors.
void partnerLists(TakeOver& t, fb::Database& db, fb::Transaction& tr) {
    // Looks up type and code before inserting, so an entry already in SLOW_KART keeps its name and
    // a rerun adds nothing twice.
    const auto addOnce = [&](int type, qint64 code, const QString& name) {
        const fb::Params key{{QStringLiteral("TYP"), type}, {QStringLiteral("KOD"), code}};
        if (fb::exists(db, tr, QStringLiteral("SELECT 1 FROM SLOW_KART WHERE TYP=:TYP AND KOD=:KOD"), key))
            return;
        fb::Params p = key;
        p << std::pair{QStringLiteral("NAZWA"), fb::Value(name)};
        fb::execute(db, tr, QStringLiteral("INSERT INTO SLOW_KART(TYP,KOD,NAZWA) VALUES (:TYP,:KOD,:NAZWA)"),
                    p);
    };
    LocalTable s;
    if (t.SourceExists(QStringLiteral("KANALY.DBF")) &&
        t.OpenSourceTable(QStringLiteral("KANALY.DBF"), {}, s))
        for (int r = 0; r < s.rowCount(); ++r)
            addOnce(1, s.integer(r, QStringLiteral("KANAL")), t.ConvertDosText(s, r, QStringLiteral("OPIS")));
    LocalTable regions;
    // The code of a region is its place in the list sorted by REGION, starting at 1, so the sort
    // order is part of the result: the third region gets code 3. The stored name is REGION brought
    // to exactly 20 characters, followed by the description.
    if (t.SourceExists(QStringLiteral("REGIONY.DBF")) &&
        t.OpenSourceTable(QStringLiteral("REGIONY.DBF"), QStringLiteral("REGION"), regions))
        for (int r = 0; r < regions.rowCount(); ++r)
            addOnce(2, r + 1,
                    t.ConvertDosText(regions, r, QStringLiteral("REGION")).leftJustified(20, u' ', true) +
                        t.ConvertDosText(regions, r, QStringLiteral("OPIS")));
    // Rebuilt from the codes the contractors really use, which is why this must follow their
    // insert. The code also serves as the name, since no other name is read here.
    fb::execute(db, tr, QStringLiteral("DELETE FROM KRAJ"));
    for (const fb::Value& v : fb::readColumn(
             db, tr, QStringLiteral("Select DISTINCT KOD_KRAJU From KARTOD WHERE KOD_KRAJU IS NOT NULL")))
        fb::execute(db, tr, QStringLiteral("INSERT INTO KRAJ(KOD_KRAJU,NAZWA) VALUES(:KOD_KRAJU,:KOD_KRAJU)"),
                    {{QStringLiteral("KOD_KRAJU"), v.toString()}});
}

// A discount passes when it has no end (a year up to 1950) or ends in 2000 or later.
bool current(const QDate& end) {
    // The test is against fixed dates, not against today: an end in 1999 drops the discount, while
    // one in 2005 passes even though it is over. An invalid QDate has year 0 and so counts as
    // having no end.
    return end.year() <= 1950 || end >= QDate(2000, 1, 1);
}

// A start before 1990 is replaced by 1 January 2001: 31 December 1989 is changed, 1 January 1990
// is kept.
QDate discountStart(const QDate& start) {
    return start < QDate(1990, 1, 1) ? QDate(2001, 1, 1) : start;
}

// Used both for the discounts on single items and for the contractor-wide ones, so the two loops
// have to supply the same seven parameters.
const QString kDiscountInsert =
    QStringLiteral("INSERT INTO RABATY(KOD,ASORT,GRUPA,CENA,CENA_WAL,UPUST,OD_DNIA,DO_DNIA,NR_GRP)"
                   " VALUES (:KOD,:ASORT,:GRUPA,:CENA,0,:UPUST,:OD_DNIA,:DO_DNIA,0)");

} // namespace

// Gives an empty text unless info1 contains one of the two marker words, in capitals as written
// here. This keeps other remarks in the same field from being taken for a farm number.
QString FarmNumber(const QString& info1) {
    const QString s = info1.trimmed();
    if (!s.contains(QStringLiteral("GOSP")) && !s.contains(QStringLiteral("SIEDZIBY STADA"))) return {};
    // The first "PL" wins, and up to 15 characters from there are taken as they stand: "GOSP
    // PL012345678001" gives "PL012345678001".
    const int pl = s.indexOf(QStringLiteral("PL"));
    if (pl >= 0) return s.mid(pl, 15);
    // Without "PL" every digit of the text is joined, whatever stands between them: "GOSP 123-45"
    // gives "12345".
    QString digits;
    for (const QChar c : s)
        if (c >= u'0' && c <= u'9') digits += c;
    return digits;
}

// The two lists are paired by position, and the loop ends with the shorter one. A name matches by
// its first three characters, trimmed, with case counting: a name beginning "MAZ" answers to
// "MAZ". A longer code therefore matches nothing and gives an empty text.
QString VoivodeshipCode(const QString& kodWoj) {
    const QString code = kodWoj.trimmed();
    if (code.isEmpty()) return {};
    const QStringList& names = core::VoivodeshipNames();
    const QStringList& codes = core::VoivodeshipCodes();
    for (int i = 0; i < names.size() && i < codes.size(); ++i)
        if (names.at(i).left(3).trimmed() == code) return codes.at(i);
    return {};
}

bool TakeOverContractors(TakeOver& t) {
    const bool dbase = t.Source == SourceKind::Dbase;
    const QString file = dbase ? QStringLiteral("KART.DBF") : QStringLiteral("WYKAZY\\KARTOD.DB");
    LocalTable s;
    // Opened before the save begins, so a source that cannot be read leaves the present
    // contractors in place.
    if (!t.OpenSourceTable(file, QStringLiteral("KOD"), s)) return false;
    QVariant order;
    core::ParamStore().ReadGlobalValue(QStringLiteral("SposobDruk"), QStringLiteral("SPRZEDAZ"), 0,
                                       core::KindInteger, order);
    // A setting left unset converts to 0. The one value goes into both SORT_FA and SORT_WZ of
    // every contractor.
    const int printOrder = order.toInt();

    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // Has to come before the delete, in the same transaction, because the trigger looks for
        // the mark when rows are removed.
        allowContractorReplacement(db, tr);
        // Contractors with STATUS -1 stay, which is one reason for the lookup below.
        fb::execute(db, tr, QStringLiteral("Delete from KARTOD where STATUS<>-1"));
        fb::Query lookup(db, tr);
        // Finds both the contractors kept by the delete and those inserted earlier in this loop. A
        // kept contractor is therefore not overwritten, and of repeated codes in the source the
        // first one with a name is used.
        lookup.setSql(QStringLiteral("Select KOD From KARTOD Where KOD=:KOD"));
        lookup.prepare();
        fb::Query insert(db, tr);
        for (int r = 0; r < s.rowCount(); ++r) {
            const qint64 kod = s.integer(r, QStringLiteral("KOD"));
            const QString name = TakeOver::AsRead(s, r, QStringLiteral("Nazwa")).trimmed();
            if (t.Progress) t.Progress(QString::number(kod) + u' ' + name, r + 1, s.rowCount());
            if (name.isEmpty()) continue;
            fb::bind(lookup, {{QStringLiteral("KOD"), kod}});
            lookup.open();
            const bool found = !lookup.eof();
            lookup.close();
            if (found) continue;
            const fb::Params values = contractorValues(t, s, r, printOrder);
            // Prepared at the first row that is really inserted, since the columns come from its
            // values; rows skipped above do not count.
            if (!insert.isPrepared()) {
                QStringList columns;
                for (const auto& [column, value] : values)
                    columns << column;
                insert.setSql(InsertSql(QStringLiteral("KARTOD"), columns, contractorLiterals()));
                insert.prepare();
            }
            // The database's own text is shown first; RowRefused then names the contractor and
            // leaves the callback, so no further contractor and none of the dependent tables is
            // written.
            try {
                fb::bind(insert, values);
                insert.execute();
            } catch (const fb::Error& e) {
                t.dm().ShowText(e.text());
                throw RowRefused(QStringLiteral("BLAD:") + QString::number(kod) + u' ' +
                                 t.ConvertDosText(s, r, QStringLiteral("Nazwa")) + QStringLiteral("\r") +
                                 QStringLiteral(" Doczytywanie zostanie przerwane !"));
            }
        }
        // Only the dBase source feeds the payee book and the identity data; with the other source
        // BENEF is left as it was.
        if (dbase) {
            payeesFromContractors(t, db, tr, s);
            identityData(t, db, tr);
        }
        // Last, because the country list is collected from the finished KARTOD rows.
        if (core::TakesOverPartnerChannels()) partnerLists(t, db, tr);
    });
}

bool TakeOverDiscounts(TakeOver& t) {
    LocalTable contractors;
    // KART.DBF holds the contractor-wide discounts. Without it only the files of single
    // contractors are read; if it is there but cannot be opened, the step ends before anything is
    // written.
    const bool wide = t.SourceExists(QStringLiteral("KART.DBF"));
    if (wide && !t.OpenSourceTable(QStringLiteral("KART.DBF"), {}, contractors)) return false;
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        fb::Query insert(db, tr);
        insert.setSql(kDiscountInsert);
        insert.prepare();
        const QList<fb::Value> codes = fb::readColumn(db, tr, QStringLiteral("Select KOD FROM KARTOD "));
        for (const fb::Value& code : codes) {
            const qint64 kod = code.toInt();
            const QString file = QStringLiteral("RABATY\\R_") + QString::number(kod) + QStringLiteral(".dbf");
            // A contractor whose file is missing or cannot be opened is passed over before the
            // delete, so the discounts it already has stay.
            if (!t.SourceExists(file)) continue;
            LocalTable s;
            if (!t.OpenSourceTable(file, {}, s)) continue;
            // Removes every discount of the contractor, the one for '*' and '*' included. The
            // contractor-wide discounts must therefore be written after this loop, or they would
            // be lost here.
            fb::execute(db, tr, QStringLiteral("Delete from RABATY where KOD=:KOD"),
                        {{QStringLiteral("KOD"), kod}});
            for (int r = 0; r < s.rowCount(); ++r) {
                if (t.Progress) t.Progress(QString::number(kod), r + 1, s.rowCount());
                const QDate end = DateOrZero(s, r, QStringLiteral("DO_KIEDY"));
                if (!current(end)) continue;
                ExecuteRow(
                    insert,
                    {{QStringLiteral("KOD"), kod},
                     {QStringLiteral("ASORT"), TakeOver::AsRead(s, r, QStringLiteral("ASORT"))},
                     {QStringLiteral("GRUPA"), QString()},
                     {QStringLiteral("CENA"), AmountOrZero(s, r, QStringLiteral("CENA"))},
                     {QStringLiteral("UPUST"), AmountOrZero(s, r, QStringLiteral("PR_RABATU"))},
                     {QStringLiteral("OD_DNIA"), discountStart(DateOrZero(s, r, QStringLiteral("OD_KIEDY")))},
                     {QStringLiteral("DO_DNIA"), end}},
                    QStringLiteral("RABATY:") + QString::number(kod) + QStringLiteral("\r"));
            }
        }
        if (!wide) return;
        // The contractor-wide discount of each contractor, replaced.
        for (int r = 0; r < contractors.rowCount(); ++r) {
            const qint64 kod = contractors.integer(r, QStringLiteral("KOD"));
            if (t.Progress) t.Progress(QString::number(kod), r + 1, contractors.rowCount());
            // Deleted before the discount is examined, so a contractor whose discount is now zero
            // or no longer passes loses the old entry as well.
            fb::execute(db, tr,
                        QStringLiteral("Delete from RABATY where KOD=:KOD AND ASORT='*' AND GRUPA='*'"),
                        {{QStringLiteral("KOD"), kod}});
            const core::Decimal discount = AmountOrZero(contractors, r, QStringLiteral("UPUST"));
            const QDate end = DateOrZero(contractors, r, QStringLiteral("UP_DODnia"));
            if (discount.unscaled() == 0 || !current(end)) continue;
            // An asterisk in both ASORT and GRUPA marks the contractor-wide entry, the same pair
            // the delete above looks for. Its price is 0, so only the percentage counts.
            ExecuteRow(insert,
                       {{QStringLiteral("KOD"), kod},
                        {QStringLiteral("ASORT"), QStringLiteral("*")},
                        {QStringLiteral("GRUPA"), QStringLiteral("*")},
                        {QStringLiteral("CENA"), 0},
                        {QStringLiteral("UPUST"), discount},
                        {QStringLiteral("OD_DNIA"),
                         discountStart(DateOrZero(contractors, r, QStringLiteral("UP_OdDNia")))},
                        {QStringLiteral("DO_DNIA"), end}},
                       QStringLiteral("RABATY:") + QString::number(kod) + QStringLiteral("\r"));
        }
    });
}

bool TakeOverForeignItemCodes(TakeOver& t) {
    // Refusing the question returns false before anything is read or deleted.
    if (!core::interaction().confirm(QStringLiteral("Rozpocząć doczytywanie ?"))) return false;
    const bool written = SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        fb::Query lookup(db, tr);
        lookup.setSql(QStringLiteral("Select KOD,Asort From OBCYAS Where KOD=:KOD AND Asort=:Asort"));
        lookup.prepare();
        fb::Query insert(db, tr);
        insert.setSql(QStringLiteral("INSERT INTO OBCYAS(KOD,ASORT,KOD_ODB,NAZWA_ODB,KOD_EAN)"
                                     " VALUES (:KOD,:ASORT,:KOD_ODB,:NAZWA_ODB,:KOD_EAN)"));
        insert.prepare();
        for (const fb::Value& code :
             fb::readColumn(db, tr, QStringLiteral("Select KOD FROM KARTOD ORDER BY KOD "))) {
            const qint64 kod = code.toInt();
            // Reported for every contractor, even one without a file, so the display moves on
            // through long stretches with nothing to read.
            if (t.StepInfo) t.StepInfo(QStringLiteral("Kontrahent:") + QString::number(kod));
            const QString file = QStringLiteral("AOBCE\\AO") + QString::number(kod) + QStringLiteral(".dbf");
            if (!t.SourceExists(file)) continue;
            LocalTable s;
            if (!t.OpenSourceTable(file, {}, s)) continue;
            // Reached only when the file has been opened, so contractors without one keep their
            // codes. The file replaces the whole list of the contractor.
            fb::execute(db, tr, QStringLiteral("Delete from OBCYAS WHERE KOD=:KOD"),
                        {{QStringLiteral("KOD"), kod}});
            for (int r = 0; r < s.rowCount(); ++r) {
                // The code is normalised before the duplicate check, so two spellings that
                // normalise to the same item count as one, and the first row in the file is kept.
                const QString item =
                    NormaliseItemCode(TakeOver::AsRead(s, r, QStringLiteral("Asort")).trimmed());
                if (item.isEmpty()) continue;
                fb::bind(lookup, {{QStringLiteral("KOD"), kod}, {QStringLiteral("Asort"), item}});
                lookup.open();
                bool found = false;
                // The rows found are compared once more here, trimmed but otherwise exactly, so a
                // looser match by the database's collation does not count as a duplicate.
                for (; !lookup.eof() && !found; lookup.next())
                    found = lookup.field(0).toInt() == kod && lookup.field(1).toString().trimmed() == item;
                lookup.close();
                if (found) continue;
                ExecuteRow(
                    insert,
                    {{QStringLiteral("KOD"), kod},
                     {QStringLiteral("ASORT"), item},
                     {QStringLiteral("KOD_ODB"), TakeOver::AsRead(s, r, QStringLiteral("ASORT_OBCY"))},
                     {QStringLiteral("NAZWA_ODB"), t.ConvertDosText(s, r, QStringLiteral("NAZWA_OBCA"))},
                     {QStringLiteral("KOD_EAN"), TakeOver::AsRead(s, r, QStringLiteral("KOD_EAN"))}},
                    QStringLiteral("OBCYAS:") + QString::number(kod) + QStringLiteral("\r"));
            }
        }
    });
    // The closing message appears only after a successful save.
    if (!written) return false;
    core::interaction().message(QStringLiteral("Koniec doczytywania OBCYAS"));
    return true;
}

} // namespace takeover
