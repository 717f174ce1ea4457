/*
 * Brings the active month's invoices from DBF files into ZAPLATY, one register at a time.
 * RunSalesTakeIn asks, gets the registers and hands each to ReadDosSalesRegister, whose callback
 * walks the folders, filters the rows and passes those of the register to SalesRegister::take.
 * There a lookup in ZAPLATY decides between inserting, rewriting, zeroing and leaving alone, all
 * in the one transaction of the run. Trouble in a source file leaves the callback as a RowFailure;
 * nothing here catches it. The sibling setting steers the row filter, the lookup and the reading
 * of ZAPLATY.DBF, so these have to change together.
 */
#include "takeover/exchange/DosSales.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "ledger/notes/BranchTakeOver.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "takeover/common/TakeOver.h"
#include "takeover/exchange/RegisterTakeIn.h"

#include <QDateTime>
#include <QHash>

namespace takeover::exchange {

namespace {

// A QVariant that stays unset converts to false, so the flag then counts as off.
bool globalFlag(const QString& name, const QString& section) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(name, section, false, core::KindBoolean, v);
    return v.toBool();
}

// An unset value converts to 0, which is a working setting for SalesRegister: the due date is then
// counted from the issue date.
int globalInteger(const QString& name, const QString& section) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(name, section, 0, core::KindInteger, v);
    return v.toInt();
}

// Checked as soon as a file is open and before a row is read, so a file with another layout stops
// the register with the missing column named.
const QStringList kSalesColumns = {
    QStringLiteral("KOD"),      QStringLiteral("PLATNIK"),  QStringLiteral("DATA"),
    QStringLiteral("DATADWP"),  QStringLiteral("DATAF"),    QStringLiteral("NUMFAK"),
    QStringLiteral("NUMPOFAK"), QStringLiteral("WARTOSC"),  QStringLiteral("BEZ_VATU"),
    QStringLiteral("PODATEK"),  QStringLiteral("ANUL"),     QStringLiteral("REJ"),
    QStringLiteral("FV"),       QStringLiteral("TRASA"),    QStringLiteral("TERM_ZAP"),
    QStringLiteral("FANO"),     QStringLiteral("JAKPLACI"), QStringLiteral("KOMPUTER"),
    QStringLiteral("OPERATOR"), QStringLiteral("ROBR")};
const QStringList kDosSettlementColumns = {QStringLiteral("KOD"), QStringLiteral("DATA"),
                                           QStringLiteral("NUMFAK"), QStringLiteral("TERM_ZAP"),
                                           QStringLiteral("ROBR")};

// The days to pay of the DOS settlement file's invoices of the month, by
// number (without regard to case) and issue date.
using DayCounts = QHash<QString, qint64>;

// Both sides of the match have to build their keys here. The number is trimmed and upper-cased, so
// "fa/12 " issued on 2024-03-05 gives "FA/12|2024-03-05".
QString dayKey(const QString& invoice, const QDate& date) {
    return invoice.trimmed().toUpper() + u'|' + date.toString(Qt::ISODate);
}

// Loads the whole file once per folder, so that take() needs only a hash lookup for each invoice.
// Unlike a missing sales file, which is skipped, a missing ZAPLATY.DBF raises RowFailure. An
// unreadable date does the same, even on a row the month filter would have dropped, because the
// date is read first.
DayCounts readDosSettlements(const TakeOver& folder, int codePage) {
    const QString relative = QStringLiteral("ZAPLATY.DBF");
    const std::optional<QString> path = folder.SourceFile(relative);
    if (!folder.SourceExists(relative))
        throw RowFailure(QStringLiteral("Brak pliku ") + path.value_or(relative));
    core::LocalTable t;
    if (!t.open(*path)) throw RowFailure(t.error());
    if (const auto missing = t.missingColumn(kDosSettlementColumns))
        throw RowFailure(QStringLiteral("Brak kolumny ") + missing->toUpper() + QStringLiteral(" w pliku ") +
                         *path);
    const QDate d1 = core::PeriodFirstDate(core::g().ActiveMonth);
    const QDate d2 = core::PeriodLastDate(core::g().ActiveMonth);
    t.orderBy(QStringLiteral("NUMFAK, DATA"));
    DayCounts days;
    for (int r = 0; r < t.rowCount(); ++r) {
        const SourceRow row(t, r, codePage);
        const QDate date = row.date(QStringLiteral("DATA"));
        // Both ends of the month belong to it: for March, rows dated the 1st and the 31st are
        // kept.
        if (date < d1 || date > d2 || row.integer(QStringLiteral("ROBR")) != 2) continue;
        const QString key = dayKey(row.dosText(QStringLiteral("NUMFAK")), date);
        // The first row in sorted order wins for a repeated number and date; a plain insert would
        // let the last one replace it.
        if (!days.contains(key)) days.insert(key, row.integer(QStringLiteral("TERM_ZAP")));
    }
    return days;
}

// Matches invoices of one register with their ZAPLATY rows. One object serves all folders of a
// run, so its prepared statements are reused from file to file.
class SalesRegister {
public:
    SalesRegister(fb::Database& db, fb::Transaction& tr, int reg, InactiveLog& log)
        : db_(db), tr_(tr), reg_(reg), log_(log), sibling_(core::UsesSiblingTradeExchange()),
          term_(globalInteger(QStringLiteral("TermZaplSprzedaz"), QStringLiteral("FK"))),
          byContractor_(db, tr), byContractorAndDate_(db, tr), byNumber_(db, tr) {
        // The three lookups share columns and order, and differ only in how narrowly they match.
        // Ordering by KLUCZ matters: take() treats the row with the lowest key as the one that
        // carries the amounts.
        const QString columns = QStringLiteral(
            "select KOD,KOD2,NUMFAK,KLUCZ,WARTOSC,DATA_FAKTURY,DATA_WPLYWU,TERM_ZAPL,NETTO,PODATEK from "
            "ZAPLATY ");
        byContractor_.setSql(
            columns +
            QStringLiteral("WHERE NUMFAK=:NUMFAK AND KOD=:KOD AND REJ=:REJ AND ROBR=:ROBR ORDER BY KLUCZ"));
        byContractorAndDate_.setSql(
            columns + QStringLiteral("WHERE NUMFAK=:NUMFAK AND KOD=:KOD AND "
                                     "DATA_FAKTURY=:DATA AND REJ=:REJ AND ROBR=:ROBR ORDER BY KLUCZ"));
        byNumber_.setSql(columns +
                         QStringLiteral("WHERE NUMFAK=:NUMFAK  AND REJ=:REJ AND ROBR=:ROBR ORDER BY KLUCZ"));
    }

    // Settles one source row. No match means an insert, unless the invoice is cancelled; a match
    // with ANUL 1 gets its amounts zeroed; any other match is rewritten only if its first row
    // differs. A second run over the same data therefore writes nothing more for rows already
    // taken in. dosDays may be null, and then the sales file's own TERM_ZAP stands.
    void take(const SourceRow& row, const DayCounts* dosDays, const QDateTime& now) {
        const QString invoice = row.dosText(QStringLiteral("NUMFAK"));
        const QDate issued = row.date(QStringLiteral("DATA"));
        const QDate sold = row.date(QStringLiteral("DATADWP"));
        qint64 days = row.integer(QStringLiteral("TERM_ZAP"));
        if (dosDays) {
            const auto it = dosDays->constFind(dayKey(invoice, issued));
            // A count of zero or less in the settlement file does not override the sales file:
            // with 14 there and 0 here the result stays 14, with 21 here it becomes 21.
            if (it != dosDays->constEnd() && *it > 0) days = *it;
        }
        // term_ picks the starting day: 0 the issue date, 1 the DATADWP date. Issued on 2024-03-05
        // with 14 days gives 2024-03-19. If the chosen date is empty, or term_ has another value,
        // the due date stays ZeroDate.
        QDate due = core::ZeroDate();
        if (term_ == 0 && issued != core::ZeroDate()) due = issued.addDays(days);
        if (term_ == 1 && sold != core::ZeroDate()) due = sold.addDays(days);
        const qint64 buyer = row.integer(QStringLiteral("KOD"));
        const qint64 payer = row.integer(QStringLiteral("PLATNIK"));
        // The payer, when given, becomes the contractor of the settlement and the buyer moves to
        // KOD2. Buyer 120 with payer 300 gives KOD 300 and KOD2 120; without a payer it is KOD 120
        // and KOD2 0.
        const qint64 kod = payer != 0 ? payer : buyer;
        const qint64 kod2 = payer != 0 ? buyer : 0;
        const qint64 fv = row.integer(QStringLiteral("FV"));
        const qint64 anul = row.integer(QStringLiteral("ANUL"));
        const core::Decimal value = row.amount(QStringLiteral("WARTOSC"));
        const core::Decimal net = row.amount(QStringLiteral("BEZ_VATU"));
        const core::Decimal tax = row.amount(QStringLiteral("PODATEK"));

        // Sibling installations match by number and contractor. Elsewhere FV 3 needs number,
        // contractor and issue date together, and the rest go by number alone within the register.
        // Each statement is prepared at its first use, so unused ones cost nothing.
        fb::Query& find = sibling_ ? byContractor_ : (fv == 3 ? byContractorAndDate_ : byNumber_);
        if (!find.isPrepared()) find.prepare();
        find.close();
        fb::Params key{
            {QStringLiteral("NUMFAK"), invoice}, {QStringLiteral("REJ"), reg_}, {QStringLiteral("ROBR"), 2}};
        // The parameters have to agree with the placeholders of the chosen statement, so KOD and
        // DATA are added only for the lookups that name them.
        if (&find != &byNumber_) key.append({QStringLiteral("KOD"), kod});
        if (&find == &byContractorAndDate_) key.append({QStringLiteral("DATA"), issued});
        fb::bind(find, key);
        find.open();
        // key is the row's KLUCZ; zero is true only when WARTOSC, NETTO and PODATEK are all zero.
        struct Found {
            qint64 key;
            bool zero;
        };
        std::vector<Found> found;
        bool changed = false;
        for (; !find.eof(); find.next()) {
            const auto f = [&](const char* n) { return find.field(QLatin1String(n)); };
            if (found.empty()) {
                // Leaving before anything is collected keeps found empty, so the invoice goes on
                // as a new one.
                if (f("NUMFAK").toString().trimmed() != invoice.trimmed()) break;
                // Only the first row is compared, since a rewrite leaves the amounts there. Values
                // are brought to two decimals first, so a difference in stored scale is not taken
                // for a change.
                changed = f("WARTOSC").toDecimal().rescaled(2) != value.rescaled(2) ||
                          f("DATA_FAKTURY").toDate() != issued || f("DATA_WPLYWU").toDate() != sold ||
                          f("TERM_ZAPL").toDate() != due || f("KOD").toInt() != kod ||
                          f("KOD2").toInt() != kod2;
            }
            found.push_back({f("KLUCZ").toInt(), f("WARTOSC").toDecimal() == core::Decimal() &&
                                                     f("NETTO").toDecimal() == core::Decimal() &&
                                                     f("PODATEK").toDecimal() == core::Decimal()});
        }
        find.close();

        if (found.empty()) {
            // An invoice cancelled before it was ever taken in leaves no row. ANUL 9 is the
            // exception and is inserted like 0.
            if (anul != 0 && anul != 9) return;
            insert(row, invoice, kod, kod2, issued, sold, due, value, net, tax, now);
            log_.noteInsert(static_cast<int>(kod), issued, reg_, invoice);
            return;
        }
        // Only the amounts are cleared; the row keeps its number, dates and contractor. The zero
        // test spares a needless UPDATE each time the month is read again.
        if (anul == 1) {
            if (!found.front().zero)
                fb::execute(
                    db_, tr_,
                    QStringLiteral("UPDATE ZAPLATY SET WARTOSC=0,NETTO=0,PODATEK=0   WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), found.front().key}});
            return;
        }
        if (!changed) return;
        // Built at the first changed invoice and then kept, so a run without changes never
        // prepares it.
        if (!update_) {
            update_ = std::make_unique<fb::Query>(db_, tr_);
            update_->setSql(QStringLiteral(
                "UPDATE ZAPLATY SET KOD=:KOD,KOD2=:KOD2,DATA_FAKTURY=:DATA_FAKTURY,ROBR=:ROBR,NUMFAK=:NUMFAK,"
                " WARTOSC=:WARTOSC,NETTO=:NETTO,PODATEK=:PODATEK,DATA_WPLYWU=:DATA_WPLYWU,TRASA=:TRASA,"
                " NUMPOFAK=:NUMPOFAK,FANO=:FANO,"
                " TERM_ZAPL=:TERM_ZAPL,JAKPLACI=:JAKPLACI,KOMPUTER=:KOMPUTER,OPERATOR=:OPERATOR,FV=:FV,REJ=:"
                "REJ "
                " WHERE KLUCZ=:KLUCZ"));
            update_->prepare();
        }
        const core::Decimal zero(0, kAmountScale);
        // The whole amount goes to the first row and the others get zero, which keeps the sum
        // right when an invoice has several rows. With keys 10 and 11 and a value of 100.00, row
        // 10 gets 100.00 and row 11 gets 0.00.
        bool first = true;
        for (const Found& f : found) {
            fb::bind(*update_, {{QStringLiteral("KOD"), kod},
                                {QStringLiteral("KOD2"), kod2},
                                {QStringLiteral("DATA_FAKTURY"), issued},
                                {QStringLiteral("ROBR"), 2},
                                {QStringLiteral("NUMFAK"), invoice},
                                {QStringLiteral("WARTOSC"), first ? value : zero},
                                {QStringLiteral("NETTO"), first ? net : zero},
                                {QStringLiteral("PODATEK"), first ? tax : zero},
                                {QStringLiteral("DATA_WPLYWU"), sold},
                                {QStringLiteral("TRASA"), row.integer(QStringLiteral("TRASA"))},
                                {QStringLiteral("NUMPOFAK"), row.dosText(QStringLiteral("NUMPOFAK"))},
                                {QStringLiteral("FANO"), row.integer(QStringLiteral("FANO"))},
                                {QStringLiteral("TERM_ZAPL"), due},
                                {QStringLiteral("JAKPLACI"), row.integer(QStringLiteral("JAKPLACI"))},
                                {QStringLiteral("KOMPUTER"), row.integer(QStringLiteral("KOMPUTER"))},
                                {QStringLiteral("OPERATOR"), row.dosText(QStringLiteral("OPERATOR"))},
                                {QStringLiteral("FV"), fv},
                                {QStringLiteral("REJ"), reg_},
                                {QStringLiteral("KLUCZ"), f.key}});
            update_->execute();
            first = false;
        }
    }

private:
    // Writes one new row with ROBR fixed at 2, whatever the source row had, because the lookups
    // search for 2. A receipt let in with ROBR 9 would otherwise not be found on the next run and
    // would be inserted again.
    void insert(const SourceRow& row, const QString& invoice, qint64 kod, qint64 kod2, const QDate& issued,
                const QDate& sold, const QDate& due, const core::Decimal& value, const core::Decimal& net,
                const core::Decimal& tax, const QDateTime& now) {
        if (!insert_) {
            insert_ = std::make_unique<fb::Query>(db_, tr_);
            insert_->setSql(QStringLiteral(
                "INSERT INTO "
                "ZAPLATY(KOD,KOD2,DATA_FAKTURY,ROBR,NUMFAK,NUMPOFAK,WARTOSC,NETTO,PODATEK,DATA_WPLYWU,"
                "TRASA,FANO,TERM_ZAPL,JAKPLACI,KOMPUTER,OPERATOR,FV,REJ,ROKMC,DATA_DWP,DATA_WPISU,DATA_ZAPL,"
                "D_KASY,"
                "D_PRZEL,NR_PACZKI2,IMPORTMK,WSK_ARCH,KAUCJA,ZAPLATA,NR_KASY,WSK_RATA,KOMP_ZAPL,DO_KASY,DO_"
                "PRZEL,"
                "KURS,WART_WALUTA,ZAPLATA_WALUTA,KURS_ZAPLATA,ROZNICA_KURS) VALUES "
                "(:KOD,:KOD2,:DATA_FAKTURY,2,"
                ":NUMFAK,:NUMPOFAK,:WARTOSC,:NETTO,:PODATEK,:DATA_WPLYWU,:TRASA,:FANO,:TERM_ZAPL,:JAKPLACI,"
                ":KOMPUTER,:OPERATOR,:FV,:REJ,:ROKMC,:DATA_WPLYWU,:DATA_WPISU,:ZERO,:ZERO,:ZERO,0,'',0,0,0,0,"
                "0,0,"
                "' ',' ',0,0,0,0,0)"));
            insert_->prepare();
        }
        // DATA_WPLYWU fills two columns, itself and DATA_DWP, and ZERO fills the three dates of
        // payment and posting. ROKMC comes from the issue date, so 2024-03-05 gives "2024.03".
        fb::bind(*insert_, {{QStringLiteral("KOD"), kod},
                            {QStringLiteral("KOD2"), kod2},
                            {QStringLiteral("DATA_FAKTURY"), issued},
                            {QStringLiteral("NUMFAK"), invoice},
                            {QStringLiteral("NUMPOFAK"), row.dosText(QStringLiteral("NUMPOFAK"))},
                            {QStringLiteral("WARTOSC"), value},
                            {QStringLiteral("NETTO"), net},
                            {QStringLiteral("PODATEK"), tax},
                            {QStringLiteral("DATA_WPLYWU"), sold},
                            {QStringLiteral("TRASA"), row.integer(QStringLiteral("TRASA"))},
                            {QStringLiteral("FANO"), row.integer(QStringLiteral("FANO"))},
                            {QStringLiteral("TERM_ZAPL"), due},
                            {QStringLiteral("JAKPLACI"), row.integer(QStringLiteral("JAKPLACI"))},
                            {QStringLiteral("KOMPUTER"), row.integer(QStringLiteral("KOMPUTER"))},
                            {QStringLiteral("OPERATOR"), row.dosText(QStringLiteral("OPERATOR"))},
                            {QStringLiteral("FV"), row.integer(QStringLiteral("FV"))},
                            {QStringLiteral("REJ"), reg_},
                            {QStringLiteral("ROKMC"), issued.toString(QStringLiteral("yyyy.MM"))},
                            {QStringLiteral("DATA_WPISU"), now},
                            {QStringLiteral("ZERO"), core::ZeroDate()}});
        insert_->execute();
    }

    // The database, the transaction and the log are borrowed from the run and must outlive this
    // object.
    fb::Database& db_;
    fb::Transaction& tr_;
    int reg_;
    InactiveLog& log_;
    bool sibling_;
    int term_;
    fb::Query byContractor_, byContractorAndDate_, byNumber_;
    // Both are null until first needed; insert() and take() create them.
    std::unique_ptr<fb::Query> insert_, update_;
};

} // namespace

// The folders are the SCIEZKA texts of the L_NOTA rows with ROBR -2. Their order matters, since
// the folders are read in it and a later one can rewrite an invoice brought by an earlier one.
QStringList DosSalesFolders(fb::Database& db) {
    QStringList folders;
    for (const fb::Value& v :
         fb::readColumn(db, QStringLiteral("Select SCIEZKA from L_NOTA where ROBR=-2 Order by REJ,KLUCZ")))
        folders << v.toString().trimmed();
    return folders;
}

// Settings are read once before the run, so every folder is filtered alike. The work itself sits
// in the callback, because the database, transaction and log come from the run.
bool ReadDosSalesRegister(core::TdmBazaFB& dm, core::TdmZapis& zapis, const QStringList& folders,
                          int registerNo, const TakeInProgress& progress) {
    const int page = ledger::notes::DosCodePage();
    const bool sibling = core::UsesSiblingTradeExchange();
    const bool internal =
        globalFlag(QStringLiteral("CzyWindykowacWewnetrznych"), QStringLiteral("Windykacje"));
    const bool receipts = globalFlag(QStringLiteral("CzyWindykowacParagony"), QStringLiteral("Windykacje"));
    return RunRegisterTakeIn(
        dm, zapis, registerNo, kSalesLog, QStringLiteral("Kontrahent nieaktywny "), progress,
        [&](RegisterRun& run) {
            SalesRegister work(run.database(), run.transaction(), registerNo, run.log());
            // Taken once, so all rows inserted by this run carry the same DATA_WPISU.
            const QDateTime now = QDateTime::currentDateTime();
            for (const QString& folderText : folders) {
                TakeOver folder(dm);
                folder.FolderText = folderText;
                std::optional<DayCounts> dosDays;
                // Sibling installations leave this empty, and take() then gets a null pointer.
                if (!sibling) dosDays = readDosSettlements(folder, page);
                const QString relative =
                    folder.MonthFolder(core::ActiveMonthNumber()) + QStringLiteral("\\ZEFA_.DBF");
                const QString shown = folder.SourceFile(relative).value_or(relative);
                if (progress.file)
                    progress.file(shown + QStringLiteral(" Rejestr:") + QString::number(registerNo));
                // A folder without the month's sales file has nothing to give.
                if (!folder.SourceExists(relative)) continue;
                core::LocalTable file;
                if (!file.open(shown)) throw RowFailure(file.error());
                if (const auto missing = file.missingColumn(kSalesColumns))
                    throw RowFailure(QStringLiteral("Brak kolumny ") + missing->toUpper() +
                                     QStringLiteral(" w pliku ") + shown);
                // The base rule is ROBR 2 without FV 4. Outside sibling installations FV 9 also
                // needs the internal setting, and the receipts setting adds rows with ROBR 9 and
                // FV 3. The receipts test comes last and uses "or", because those rows have
                // already failed the base rule.
                file.filter([&](const core::LocalTable& t, int r) {
                    const qint64 robr = t.integer(r, QStringLiteral("ROBR"));
                    const qint64 fv = t.integer(r, QStringLiteral("FV"));
                    bool keep = robr == 2 && fv != 4;
                    if (!sibling) {
                        if (!internal) keep = keep && fv != 9;
                        if (receipts) keep = keep || (robr == 9 && fv == 3);
                    }
                    return keep;
                });
                file.orderBy(QStringLiteral("KOD"));
                for (int r = 0; r < file.rowCount(); ++r) {
                    const SourceRow row(file, r, page);
                    // Set before any strict reading of the row, so that a failure in take() can be
                    // reported with this invoice and contractor.
                    run.naming(row.dosText(QStringLiteral("NUMFAK")), row.plainText(QStringLiteral("KOD")));
                    run.showRow(row.plainText(QStringLiteral("KOD")) + QStringLiteral("  ") +
                                    row.dosText(QStringLiteral("NUMFAK")),
                                r + 1, file.rowCount());
                    // Rows of other registers are skipped only here, so the progress still counts
                    // every filtered row. REJ is read loosely because a strict read would raise
                    // RowFailure over a row that may belong to another register.
                    if (row.looseInteger(QStringLiteral("REJ")) != registerNo) continue;
                    work.take(row, dosDays ? &*dosDays : nullptr, now);
                }
            }
        });
}

// The result of each register is not looked at: a refused one does not stop the next, and true
// means that the run took place, not that all registers were committed.
bool RunSalesTakeIn(core::TdmBazaFB& dm, core::TdmZapis& zapis, const RegisterPicker& pick,
                    const TakeInProgress& progress) {
    if (!core::interaction().confirm(QStringLiteral("Rozpocząć import ?"))) return false;
    fb::Database& db = dm.IBDatabaseZORV();
    const auto registers = ChooseDosRegisters(db, QStringLiteral("S"), pick);
    if (!registers) return false;
    const QStringList folders = DosSalesFolders(db);
    for (int reg : *registers)
        ReadDosSalesRegister(dm, zapis, folders, reg, progress);
    // Comes after the registers, so entries written during this run are covered as well.
    ClearActiveContractorLog(db, kSalesLog);
    core::interaction().message(QStringLiteral("Doczytano"));
    return true;
}

} // namespace takeover::exchange
