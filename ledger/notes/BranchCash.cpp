// The take-over of a branch's cash ledger lines of the active month and
// register: the lines copied into the ledger of the year with KOMPUTER 666,
// each contractor settlement booked as a payment (against the invoice when the
// head office has it), the month's balances rebuilt after the commit.
#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "ledger/notes/BranchSupport.h"
#include "ledger/notes/BranchTakeOver.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace ledger::notes {

namespace {

using branch::Row;

// Errors a save repeats or reports as such; any other failure of a row is the row's.
bool belongsToTheSaveBranchCash(const fb::Error& e) {
    return e.isUpdateConflict() || e.isLockTimeout();
}

core::Money absolute(core::Money m) {
    return m.cents() < 0 ? -m : m;
}

// The columns the branch file is opened with. Most feed the ledger line, but NR_PK serves the row
// filter, and REJ and KOMPUTER are read when a payment without an invoice is booked.
const QStringList& cashColumns() {
    static const QStringList c = {
        QStringLiteral("NR_PK"),     QStringLiteral("DATA"),      QStringLiteral("LP"),
        QStringLiteral("KONTO"),     QStringLiteral("KWOTA_WN"),  QStringLiteral("KWOTA_MA"),
        QStringLiteral("TYP_FK"),    QStringLiteral("NR_DOWODU"), QStringLiteral("NUMFAK"),
        QStringLiteral("NUMPOFAK"),  QStringLiteral("NRDOK"),     QStringLiteral("DATAF"),
        QStringLiteral("DATA_ZAPL"), QStringLiteral("TERMZAPLA"), QStringLiteral("DATA_WPISU"),
        QStringLiteral("TRESC"),     QStringLiteral("KOD"),       QStringLiteral("OPERATOR"),
        QStringLiteral("WSK"),       QStringLiteral("ROBR"),      QStringLiteral("SYMBOL_DOK"),
        QStringLiteral("REJ"),       QStringLiteral("KOMPUTER")};
    return c;
}

// Builds the insert for one ledger line; the table name is joined in because it changes with the
// year. KOMPUTER is fixed at 666, the mark by which removePrevious finds the ledger lines of an
// earlier take-over. The file's DATAF fills both DATA_FAKTURY and DATA_WPLYWU, and the currency
// columns are left at zero.
QString lineInsert(const QString& table) {
    return QStringLiteral("INSERT INTO ") + table +
           QStringLiteral(
               " (ROKMC,REJ,LP_REJ,KONTO,KWOTA_WN,KWOTA_MA,KWOTA_WALUTA,KURS,SYM_WAL,TYP_FK,NR_DOWODU,NUMFAK,"
               "NUMPOFAK,NR_DOK,ZLECENIE,DATA,DATA_FAKTURY,DATA_WPLYWU,DATA_FAKOR,DATA_ZAPL,TERM_ZAPL,DATA_"
               "WPISU,"
               "TRESC,KOD,KOMPUTER,OPERATOR,KOL_REJ,NR_PACZKI,NR_PACZKI2,WSK,ROBR,SYMBOL_DOK,RODZ_REK,"
               "Wczytano) "
               "VALUES (:ROKMC,:REJ,:LP_REJ,:KONTO,:KWOTA_WN,:KWOTA_MA,0,0,'',:TYP_FK,:NR_DOWODU,:NUMFAK,"
               ":NUMPOFAK,:NR_DOK,'',:DATA,:DATA_FAKTURY,:DATA_FAKTURY,:ZERO,:DATA_ZAPL,:TERM_ZAPL,:DATA_"
               "WPISU,"
               ":TRESC,:KOD,666,:OPERATOR,0,0,0,:WSK,:ROBR,:SYMBOL_DOK,0,2)");
}

// Works on the database and transaction of one save, held by reference, so an object must not
// outlive that save. removePrevious runs once before the lines are inserted, then settle runs for
// each line, so that ledger lines and payments are committed or dropped together.
class CashTakeOver {
public:
    CashTakeOver(core::TdmBazaFB& dm, core::Save& save, int registerNo)
        : dm_(dm), db_(save.database()), tr_(save.transaction()), reg_(registerNo) {}

    // The previous take-over of the register and month goes; compensation rows
    // (DOW_ZAPL "KOMPENSATA") that share the mark are not the take-over's.
    void removePrevious(const QString& table, const QString& period) {
        // The payments have no period condition here and are picked by payment date within the
        // active month, while the ledger lines are picked by ROKMC.
        const fb::Params month{{QStringLiteral("REJ"), reg_},
                               {QStringLiteral("D1"), branch::MonthFirst()},
                               {QStringLiteral("D2"), branch::MonthLast()}};
        fb::execute(db_, tr_,
                    QStringLiteral("DELETE FROM ") + table +
                        QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ and Komputer=666"),
                    {{QStringLiteral("ROKMC"), period}, {QStringLiteral("REJ"), reg_}});
        // IS DISTINCT FROM also accepts a null DOW_ZAPL; with "<>" such a row would compare as
        // unknown and be passed over.
        const QString own =
            QStringLiteral(" WHERE NR_KASY=:REJ AND DATA_ZAPL>=:D1 AND DATA_ZAPL<=:D2 and Komputer=666"
                           " AND DOW_ZAPL IS DISTINCT FROM 'KOMPENSATA'");
        // The payment is zeroed before the delete, which takes just rows whose ZAPLATA and WARTOSC
        // are both zero. A row with a value of its own therefore stays, with its payment cleared.
        // Both statements can share the condition because the update leaves NR_KASY, DATA_ZAPL and
        // Komputer alone.
        fb::execute(db_, tr_, QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=0,DOW_ZAPL=''") + own, month);
        fb::execute(db_, tr_,
                    QStringLiteral("DELETE FROM ZAPLATY") + own +
                        QStringLiteral(" AND ZAPLATA=0 AND WARTOSC=0"),
                    month);
    }

    // Books the row as a payment when it settles a contractor's account.
    void settle(const Row& row) {
        // The line passes through a chain of tests: is it a contractor settlement, is the same
        // payment booked already, does an invoice exist. With an invoice, the first unpaid row
        // takes the payment, or an extra row is added when there is none; without one,
        // payWithoutInvoice books it alone.
        const qint64 kod = row.integer("KOD");
        const QString account = row.trimmed("KONTO");
        const qint64 wsk = row.integer("WSK");
        // Needs a contractor code above zero, an account beginning with 200 or 201, and WSK 0 or
        // 3. Other lines stay in the ledger without a payment.
        if (kod <= 0 ||
            !(account.startsWith(QLatin1String("200")) || account.startsWith(QLatin1String("201"))) ||
            (wsk != 0 && wsk != 3))
            return;
        const core::Money wn = row.money("KWOTA_WN");
        const core::Money ma = row.money("KWOTA_MA");
        // The amount without its sign, as the search for an earlier booking compares it with
        // ABS(ZAPLATA): a debit of -50.00 and no credit give 50.00. Sides that cancel out give
        // zero and book nothing.
        const core::Money e = absolute(wn + ma);
        if (e.isZero()) return;
        const QString n = row.trimmed("NUMFAK");
        // The payment's document reference: register 3 and voucher 17 give "3-17".
        const QString d = QString::number(reg_) + u'-' + row.trimmed("NR_DOWODU");
        const QDate date = row.date("DATA");
        const qint64 robr = row.integer("ROBR");

        // Guards against booking a payment twice. Invoice number, contractor, date, cash register
        // and absolute amount must all agree; the voucher number is not compared, so a second line
        // equal in those five is taken as booked.
        if (const auto booked = fb::readRow(
                db_, tr_,
                QStringLiteral("Select NUMFAK, ZAPLATA from ZAPLATY where NUMFAK=:PNUMFAK AND KOD=:PKOD AND "
                               "DATA_ZAPL=:PDATAZAPL AND NR_KASY=:PKASA and ABS(ZAPLATA)=:PZAPLATA"),
                {{QStringLiteral("PNUMFAK"), n},
                 {QStringLiteral("PKOD"), kod},
                 {QStringLiteral("PDATAZAPL"), date},
                 {QStringLiteral("PKASA"), reg_},
                 {QStringLiteral("PZAPLATA"), e}})) {
            const core::Money paid = booked->at(1).toMoney();
            if (booked->at(0).toString().trimmed() == n && absolute(paid) == e) return;
        }

        struct InvoiceRow {
            qint64 key;
            core::Money value, paid;
        };
        // Reads the rows of the invoice, either with exactly the line's date or, when nearby is
        // set, with a date later than 50 days before it. An invoice 49 days older is found, one 50
        // days older is not, and there is no upper limit. The largest WARTOSC comes first, and the
        // code below relies on that order for the front row.
        const auto invoice = [&](bool nearby) {
            std::vector<InvoiceRow> rows;
            fb::Query q(db_, tr_);
            q.setSql(QStringLiteral(
                         "Select KLUCZ, KOD, NUMFAK, WARTOSC, ZAPLATA from ZAPLATY Where NUMFAK=:NUMFAK "
                         "AND KOD=:KOD AND DATA_FAKTURY") +
                     (nearby ? QStringLiteral(">") : QStringLiteral("=")) +
                     QStringLiteral(":PDATA AND ROBR=:ROBR ORDER BY WARTOSC DESC"));
            q.setParam(QStringLiteral("NUMFAK"), n);
            q.setParam(QStringLiteral("KOD"), kod);
            q.setParam(QStringLiteral("PDATA"), nearby ? date.addDays(-50) : date);
            q.setParam(QStringLiteral("ROBR"), robr);
            bool first = true;
            for (q.open(); !q.eof(); q.next()) {
                // Contractor and trimmed number are compared once more on the first row; a
                // mismatch leaves the result empty, as if no invoice had been found.
                if (first && (q.field(1).toInt() != kod || q.field(2).toString().trimmed() != n)) break;
                first = false;
                rows.push_back({q.field(0).toInt(), q.field(3).toMoney(), q.field(4).toMoney()});
            }
            q.close();
            return rows;
        };
        std::vector<InvoiceRow> rows = invoice(false);
        // The wider search runs just when the exact date finds nothing, so an exact match takes
        // precedence.
        if (rows.empty()) rows = invoice(true);

        if (rows.empty()) {
            payWithoutInvoice(row, n, d, date, kod, robr);
            return;
        }
        // Chooses the sign of the payment. For ROBR 1 a debit of 100.00 gives 100.00 and a credit
        // of 100.00 gives -100.00; for ROBR 2 it is the reverse. The value of the front row
        // matters for ROBR 1 when both sides are filled: a positive value prefers the debit,
        // otherwise the credit is preferred. Any other ROBR leaves zero, and nothing is booked
        // against the invoice.
        core::Money u;
        if (robr == 1 && rows.front().value.cents() > 0)
            u = !wn.isZero() ? wn : -ma;
        else if (robr == 1)
            u = !ma.isZero() ? -ma : wn;
        else if (robr == 2)
            u = !ma.isZero() ? ma : -wn;
        if (u.isZero()) return;
        // The whole amount goes to the first row without a payment and is not split. For an
        // invoice of 500.00, a payment of 200.00 lands on the invoice row; a later 300.00 finds
        // that row used and goes into an extra row below. That extra row has WARTOSC, NETTO and
        // PODATEK at zero, so the invoice's value is not counted twice.
        for (const InvoiceRow& r : rows) {
            if (!r.paid.isZero()) continue;
            // The row keeps its own account: the payment does not change where the invoice is booked.
            fb::execute(
                db_, tr_,
                QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=:ZAPLATA,DATA_ZAPL=:DATA_ZAPL,DOW_ZAPL=:DOW_ZAPL,"
                               "NR_KASY=:NR_KASY,NR_PACZKI2=0,KOMP_ZAPL=666,NRKPKW='',ZAPLATA_WALUTA=0,"
                               "KURS_ZAPLATA=0,ROZNICA_KURS=0 WHERE KLUCZ=:PKlucz"),
                {{QStringLiteral("ZAPLATA"), u},
                 {QStringLiteral("DATA_ZAPL"), date},
                 {QStringLiteral("DOW_ZAPL"), d},
                 {QStringLiteral("NR_KASY"), reg_},
                 {QStringLiteral("PKlucz"), r.key}});
            return;
        }
        // Every row of the invoice is paid already: one more payment row copies the invoice.
        fb::execute(
            db_, tr_,
            QStringLiteral(
                "INSERT INTO ZAPLATY "
                "(NR_PACZKI,ROKMC,REJ,KOD,KOD2,TRASA,ROBR,NUMFAK,NUMPOFAK,NR_NOTY,DATA_FAKTURY,"
                "DATA_WPLYWU,DATA_DWP,DATA_WPISU,TERM_ZAPL,JAKPLACI,FV,FANO,KURS,SYM_WAL,STATUS,KONTO,DO_"
                "KASY,"
                "D_KASY,DO_PRZEL,D_PRZEL,WARTOSC,NETTO,PODATEK,KAUCJA,ZAPLATA,DATA_ZAPL,DOW_ZAPL,NR_KASY,"
                "NR_PACZKI2,KOMPUTER,OPERATOR,KOMP_ZAPL,WART_WALUTA,ZAPLATA_WALUTA,KURS_ZAPLATA,ROZNICA_KURS,"
                "WSK_ARCH,NRKPKW,TRESC,NPRZEL,DRUK_PRZEL) "
                "SELECT "
                "NR_PACZKI,ROKMC,REJ,KOD,KOD2,TRASA,ROBR,NUMFAK,NUMPOFAK,NR_NOTY,DATA_FAKTURY,DATA_WPLYWU,"
                "DATA_DWP,DATA_WPISU,TERM_ZAPL,JAKPLACI,FV,FANO,KURS,SYM_WAL,STATUS,KONTO,DO_KASY,D_KASY,DO_"
                "PRZEL,"
                "D_PRZEL,0,0,0,0,:ZAPLATA,:DATA_ZAPL,:DOW_ZAPL,:NR_KASY,0,0,:OPERATOR,666,0,0,0,0,0,'','','',"
                "'' "
                "FROM ZAPLATY Where KLUCZ=:PKLUCZ"),
            {{QStringLiteral("ZAPLATA"), u},
             {QStringLiteral("DATA_ZAPL"), date},
             {QStringLiteral("DOW_ZAPL"), d},
             {QStringLiteral("NR_KASY"), reg_},
             {QStringLiteral("OPERATOR"), row.trimmed("OPERATOR")},
             {QStringLiteral("PKLUCZ"), rows.front().key}});
    }

private:
    void payWithoutInvoice(const Row& row, const QString& n, const QString& d, const QDate& date, qint64 kod,
                           qint64 robr) {
        // One new key fills both NR_PACZKI and NR_PACZKI2. The row has no value, just a payment:
        // debit less credit for ROBR 1, credit less debit otherwise. Invoice, receipt, due and
        // payment dates are all the line's DATA, so a later line with the same number, contractor,
        // ROBR and date finds this row as its invoice.
        const qint64 key = dm_.NewKey();
        const core::Money wn = row.money("KWOTA_WN");
        const core::Money ma = row.money("KWOTA_MA");
        // A number such as "*12" or "PP/12" is stored with FANO 5, any other with 6.
        const bool advance = n.startsWith(u'*') || n.startsWith(QLatin1String("PP/"));
        fb::execute(
            db_, tr_,
            QStringLiteral(
                "INSERT INTO ZAPLATY (NR_PACZKI,NR_PACZKI2,ROKMC,REJ,KOD,KOD2,ROBR,NUMFAK,NUMPOFAK,NR_NOTY,"
                "DATA_FAKTURY,DATA_WPLYWU,DATA_DWP,TERM_ZAPL,DATA_ZAPL,DATA_WPISU,WARTOSC,NETTO,PODATEK,"
                "ZAPLATA,"
                "DOW_ZAPL,NR_KASY,KOMPUTER,OPERATOR,KOMP_ZAPL,JAKPLACI,FV,FANO,WART_WALUTA,KURS,ZAPLATA_"
                "WALUTA,"
                "KURS_ZAPLATA,ROZNICA_KURS,SYM_WAL,STATUS,KONTO,DO_PRZEL,DO_KASY,D_KASY,D_PRZEL,WSK_ARCH) "
                "VALUES "
                "(:KEY,:KEY,:ROKMC,0,:KOD,0,:ROBR,:NUMFAK,'','',:DATA,:DATA,:DATA,:DATA,:DATA,:DATA_WPISU,0,"
                "0,0,:ZAPLATA,:DOW_ZAPL,:NR_KASY,:KOMPUTER,:OPERATOR,666,1,1,:FANO,0,0,0,0,0,'','','','','X',"
                ":ZERO,:ZERO,0)"),
            {{QStringLiteral("KEY"), key},
             {QStringLiteral("ROKMC"), core::ActivePeriod()},
             {QStringLiteral("KOD"), kod},
             {QStringLiteral("ROBR"), robr},
             {QStringLiteral("NUMFAK"), n},
             {QStringLiteral("DATA"), date},
             {QStringLiteral("DATA_WPISU"), row.date("DATA_WPISU").startOfDay()},
             {QStringLiteral("ZAPLATA"), robr == 1 ? wn - ma : ma - wn},
             {QStringLiteral("DOW_ZAPL"), d},
             {QStringLiteral("NR_KASY"), row.integer("REJ")},
             {QStringLiteral("KOMPUTER"), row.integer("KOMPUTER")},
             {QStringLiteral("OPERATOR"), row.trimmed("OPERATOR")},
             {QStringLiteral("FANO"), advance ? 5 : 6},
             {QStringLiteral("ZERO"), core::ZeroDate()}});
    }

    core::TdmBazaFB& dm_;
    fb::Database& db_;
    fb::Transaction& tr_;
    int reg_;
};

} // namespace

bool TakeOverCash(core::TdmBazaFB& dm, core::TdmZapis& zapis, const NoteEntry& entry, const QString& path) {
    core::WaitNote wait(QStringLiteral("KASA->CENTRALA"));
    core::LocalTable file;
    // The file is opened before the save begins, so an unusable one ends the take-over with no
    // change to the database.
    if (!branch::OpenFileWithColumns(file, path, cashColumns(), wait)) return false;
    const int reg = entry.REJ;
    const QDate d1 = branch::MonthFirst(), d2 = branch::MonthLast();
    // Keeps the rows of the chosen register whose date lies in the active month, first and last
    // day included.
    file.filter([&](const core::LocalTable& t, int r) {
        const Row row{t, r};
        const QDate date = row.date("DATA");
        return row.integer("NR_PK") == reg && date >= d1 && date <= d2;
    });
    // Date order decides which payment reaches an invoice's unpaid row first.
    file.orderBy(QStringLiteral("DATA"));
    // Period and year are fixed before the save, so the lines and the later balance rebuild use
    // the same month.
    const QString period = core::ActivePeriod();
    const QString year = core::GetActiveYear();
    // The body may be repeated after a conflict. It creates its query and helper anew and begins
    // with the removal, so it must not depend on anything left by an earlier attempt.
    const bool committed = zapis.RunSave([&](core::Save& save) {
        // Asked before the first delete or insert of the save.
        save.refuseClosed(period);
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, year);
        CashTakeOver cash(dm, save, reg);
        // Has to come before the inserts: the new lines carry the same mark and would be deleted
        // with the old ones.
        cash.removePrevious(table, period);
        fb::Query insert(db, tr);
        insert.setSql(lineInsert(table));
        // These three values are the same for all lines and are set once; the query keeps them
        // between executions. The loop must set each of the other parameters, or a line would
        // inherit the value of the one before.
        insert.setParam(QStringLiteral("ROKMC"), period);
        insert.setParam(QStringLiteral("REJ"), reg);
        insert.setParam(QStringLiteral("ZERO"), core::ZeroDate());
        for (int r = 0; r < file.rowCount(); ++r) {
            const Row row{file, r};
            wait.setText(QStringLiteral("KASA->CENTRALA ") + branch::ShortDate(row.date("DATA")) + u' ' +
                         row.text("NUMFAK"));
            // Lets the wait note repaint during a long file, since the loop holds the thread.
            core::interaction().processEvents();
            try {
                insert.setParam(QStringLiteral("LP_REJ"), row.integer("LP"));
                insert.setParam(QStringLiteral("KONTO"), row.trimmed("KONTO"));
                insert.setParam(QStringLiteral("KWOTA_WN"), row.money("KWOTA_WN"));
                insert.setParam(QStringLiteral("KWOTA_MA"), row.money("KWOTA_MA"));
                // TYP_FK 9 in the file becomes "0" in the ledger, any other value "1".
                insert.setParam(QStringLiteral("TYP_FK"),
                                row.integer("TYP_FK") == 9 ? QStringLiteral("0") : QStringLiteral("1"));
                insert.setParam(QStringLiteral("NR_DOWODU"), row.trimmed("NR_DOWODU"));
                insert.setParam(QStringLiteral("NUMFAK"), row.trimmed("NUMFAK"));
                insert.setParam(QStringLiteral("NUMPOFAK"), row.trimmed("NUMPOFAK"));
                insert.setParam(QStringLiteral("NR_DOK"), row.trimmed("NRDOK"));
                insert.setParam(QStringLiteral("DATA"), row.date("DATA"));
                insert.setParam(QStringLiteral("DATA_FAKTURY"), row.date("DATAF"));
                insert.setParam(QStringLiteral("DATA_ZAPL"), row.date("DATA_ZAPL"));
                insert.setParam(QStringLiteral("TERM_ZAPL"), row.date("TERMZAPLA"));
                insert.setParam(QStringLiteral("DATA_WPISU"), row.date("DATA_WPISU").startOfDay());
                insert.setParam(QStringLiteral("TRESC"), row.trimmed("TRESC"));
                insert.setParam(QStringLiteral("KOD"), row.integer("KOD"));
                insert.setParam(QStringLiteral("OPERATOR"), row.trimmed("OPERATOR"));
                insert.setParam(QStringLiteral("WSK"), row.integer("WSK"));
                insert.setParam(QStringLiteral("ROBR"), row.integer("ROBR"));
                insert.setParam(QStringLiteral("SYMBOL_DOK"), row.trimmed("SYMBOL_DOK"));
                insert.execute();
            } catch (const fb::Error& e) {
                // Conflicts and lock timeouts go up to RunSave. Any other error abandons the whole
                // save, not just this line, and the return keeps later rows from being written.
                // The wait note is closed first so that it does not stand over the message, which
                // names the account of the failing line.
                if (belongsToTheSaveBranchCash(e)) throw;
                zapis.AbandonSave();
                wait.close();
                core::interaction().message(e.text() + QStringLiteral("\n konto:") + row.trimmed("KONTO"));
                return;
            }
            // The payment follows its ledger line within the same transaction. The same split of
            // errors applies: those of the save are passed on, the rest abandon it.
            try {
                cash.settle(row);
            } catch (const fb::Error& e) {
                if (belongsToTheSaveBranchCash(e)) throw;
                zapis.AbandonSave();
                return;
            }
        }
    });
    wait.close();
    // The balances are rebuilt after a successful commit, when the new lines are in place; an
    // abandoned save leaves them untouched.
    if (committed) zapis.RebuildMonthBalances(period, year);
    return committed;
}

} // namespace ledger::notes
