// Keeping the ledger rows of the reports consistent: the register total rows
// and the register account's month turnover, the rows of several-invoices
// lines, and the renumbering of a report.

#include "cash/reports/dRaportKasa.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "cash/reports/CashReportList.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/users/Rights.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

#include <QDateTime>

namespace cash {

namespace {

QString textDRaportKasaVerify(const char* s) {
    return QString::fromUtf8(s);
}

// The settlement reference of a report: the register without blanks, "-"
// and the trimmed report number.
QString paymentReference(int registerNo, const QString& number) {
    return QString::number(registerNo).remove(u' ') + u'-' + number.trimmed();
}

} // namespace

// ---- verification ----

bool TdmRaportKasa::VerifyReports(bool reload) {
    // Calls the year's P_VER1RAP procedure for the listed reports, then has the register account's
    // debits and credits summed again from the ledger and handed to the month balance, both within
    // one save. The result is true only when that save was written: a closed month, a failed
    // commit beforehand or a failed save gives false.
    fb::Database& db = dm_.IBDatabaseZORV();
    fb::Transaction& tr = dane_.IBTRFK();
    const QString period = core::ActivePeriod();
    const QString y = year();
    const QString registerAccount = account();
    // A blank register account gives kind "0". The procedure receives it as PTYP_FK, and the month
    // turnover further down is skipped, as there is no account to total.
    const QString kind = registerAccount.trimmed().isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
    const bool logged = core::g().IsAdministrator;
    data::DataSet& list = ReportList();
    // The loop below moves the list's cursor, so the row shown now is kept in order to return to
    // it afterwards.
    const int at = list.recNo();
    bool written = false;
    bool ready = true;
    try {
        dane_.IBtblFk().close();
        // What the transaction still holds is kept before the save starts it anew.
        if (tr.active()) tr.commit();
    } catch (const fb::Error& e) {
        // After a failed commit the transaction is ended and the error reported. The save is then
        // skipped, but the cursor and the reload at the end are still handled, and the result
        // stays false.
        tr.end();
        reportError(e.text());
        ready = false;
    }
    if (ready) {
        core::SaveOptions options;
        options.dm = &dm_;
        options.balances = &dane_.LedgerBalances();
        options.report = [this](const std::exception& e) { reportSaveFailure(e); };
        bool closed = false;
        core::Save save(db, tr, options);
        written = save.run([&] {
            // Verification runs on its own at register change and close: in a
            // closed month it leaves the rows as they are, without a word.
            closed = core::MonthClosedIn(db, tr, period);
            // Throwing leaves the save's body before anything is logged or changed. The flag lives
            // outside the lambda so that the code after the run can tell a closed month from a
            // failed save.
            if (closed) throw core::SaveAbandoned();
            if (logged)
                dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("polcard"),
                                 QStringLiteral("przed P_VER1RAP"));
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("SELECT IREKORD FROM P_VER1RAP") + y +
                     QStringLiteral("(:PROKMC,:PREJ,:PDOWOD,:PDATA,:PKONTOREJ,:PTYP_FK)"));
            // Prepared once, then opened again with new parameters for each report in the list.
            q.prepare();
            for (list.first(); !list.eof(); list.next()) {
                const QString number = list.value(QStringLiteral("NR_RAPORTU")).toString();
                // The opening report gets no call to the procedure. Its number is compared without
                // surrounding blanks, while PDOWOD below receives the number exactly as the list
                // holds it.
                if (number.trimmed() == OpeningReportNumber()) continue;
                q.setParam(QStringLiteral("PROKMC"), period);
                q.setParam(QStringLiteral("PREJ"), register_);
                q.setParam(QStringLiteral("PDOWOD"), number);
                q.setParam(QStringLiteral("PDATA"), list.value(QStringLiteral("DATA")).toDate());
                q.setParam(QStringLiteral("PKONTOREJ"), registerAccount);
                q.setParam(QStringLiteral("PTYP_FK"), kind);
                q.open();
                q.close();
            }
            if (logged)
                dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("polcard"),
                                 QStringLiteral("po modiKas1"));
            if (kind == QStringLiteral("1")) {
                // The sum is read after the procedure has run and in the same transaction, so it
                // includes what the procedure changed. It covers the account's TYP_FK '1' rows in
                // the month under any nonzero register, not just this one.
                const auto sums = fb::readRow(
                    db, tr,
                    QStringLiteral("Select Sum(KWOTA_WN) As Kwota_Wn,Sum(Kwota_Ma) As "
                                   "Kwota_Ma From FK_") +
                        y +
                        QStringLiteral(" Where ROKMC=:ROKMC AND KONTO=:KONTO AND REJ<>0 "
                                       "AND TYP_FK='1'"),
                    {{QStringLiteral("ROKMC"), period}, {QStringLiteral("KONTO"), registerAccount}});
                // If the sum query yields no row, zero amounts are passed on for both sides.
                save.addToMonthBalance(core::GetActiveYear(), period, 1, registerAccount,
                                       sums ? sums->at(0).toMoney() : core::Money(),
                                       sums ? sums->at(1).toMoney() : core::Money(), false);
            }
        });
        // A closed month is detected before the walk over the list, so the cursor has not moved
        // and needs no restoring here.
        if (closed) return false;
        if (written && logged)
            dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("polcard"), QStringLiteral("po P_VER1RAP"));
    }
    if (at >= 0) list.moveTo(at);
    if (reload) OpenReportLines();
    return written;
}

// For a cash book nothing happens at all: the reload is part of VerifyReports and is skipped along
// with it.
void TdmRaportKasa::VerifyReportsIfNeeded(bool reload) {
    if (!IsCashBook()) VerifyReports(reload);
}

// ---- several-invoices lines ----

bool TdmRaportKasa::RepairSeveralInvoicesLine(int line) {
    // Brings the rows of one report line into agreement. WSK tells them apart: 0 is an ordinary
    // row, 3 a partial payment, 5 the sum of the partial payments; rows with other values are left
    // alone. Two or more payments need one sum row, a single payment must be an ordinary row
    // without one. The rows are first read from the open line set, so that set must already show
    // the report; a line not found there gives false.
    data::DataSet& ls = Lines();
    if (!ls.active() || !ls.locate(QStringLiteral("LP_REJ"), {fb::Value(line)})) return false;
    const QString number = ls.value(QStringLiteral("NR_DOWODU")).toString();
    const QString document = ls.value(QStringLiteral("NR_DOK")).toString();
    const QString symbol = ls.value(QStringLiteral("SYMBOL_DOK")).toString();
    const qint64 side = ls.value(QStringLiteral("ROBR")).toInt();
    const qint64 contractor = ls.value(QStringLiteral("KOD")).toInt();

    int c3 = 0, p = 0;
    core::Money w3, m3, w03, m03, w5, m5;
    qint64 k3 = 0, k5 = 0;
    QList<qint64> ordinary;
    // The walk starts at the located row and ends at the first row of another line, so it relies
    // on the rows of a line lying next to each other.
    for (; !ls.eof() && ls.value(QStringLiteral("LP_REJ")).toInt() == line; ls.next()) {
        const qint64 kind = ls.value(QStringLiteral("WSK")).toInt();
        const core::Money wn = ls.value(QStringLiteral("KWOTA_WN")).toMoney();
        const core::Money ma = ls.value(QStringLiteral("KWOTA_MA")).toMoney();
        const qint64 key = ls.value(QStringLiteral("KLUCZ")).toInt();
        if (kind == 3) {
            ++c3;
            w3 += wn;
            m3 += ma;
            k3 = key;
        } else if (kind == 5) {
            w5 += wn;
            m5 += ma;
            k5 = key;
        }
        // Ordinary and partial rows are counted and added up together, since an ordinary row
        // beside another payment is about to become a partial one.
        if (kind == 0 || kind == 3) {
            ++p;
            w03 += wn;
            m03 += ma;
        }
        if (kind == 0) ordinary << key;
    }
    // Examples by WSK: rows 0, 0, 5 give p = 2, so c3 becomes 2, both ordinary rows turn into 3
    // and the sum is checked. Rows 3, 5 give c3 = 1: the sum row goes and the payment returns to
    // 0. Rows 0, 5 leave c3 at 0, and just the sum row is deleted.
    if (p > 1) c3 = p;
    // Neither a partial payment nor a sum row: an ordinary line, with nothing to repair and no
    // save started.
    if (c3 == 0 && k5 == 0) return false;

    fb::Database& db = dm_.IBDatabaseZORV();
    const QString table = QStringLiteral("FK_") + year();
    const QString period = core::ActivePeriod();
    bool corrected = false;
    bool closed = false;
    core::SaveOptions options;
    options.dm = &dm_;
    options.report = [this](const std::exception& e) { reportSaveFailure(e); };
    fb::Transaction tr(db);
    core::Save save(db, tr, options);
    const core::Money lineDebit = w3, lineCredit = m3;
    const bool saved = save.run([&] {
        // Each attempt starts from the amounts the line was read with.
        corrected = false;
        core::Money debit = lineDebit, credit = lineCredit;
        // Repairs run on their own after entries: a closed month is left as it is.
        closed = core::MonthClosedIn(db, save.transaction(), period);
        // Leaving here ends the save without a change, and the flag makes the method return false
        // after it.
        if (closed) return;
        auto byKey = [&](const QString& set, qint64 key) {
            fb::execute(db, save.transaction(), set + QStringLiteral(" Where KLUCZ=:KLUCZ"),
                        {{QStringLiteral("KLUCZ"), key}});
        };
        if (p > 1) {
            for (qint64 key : ordinary)
                byKey(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET WSK=3"), key);
            // The total must take in the rows just turned into partial payments. With 100 on a WSK
            // 3 row and 50 on a WSK 0 row, w3 holds 100 but the sum row has to show 150.
            debit = w03;
            credit = m03;
        }
        if (c3 <= 1 && k5 != 0) byKey(QStringLiteral("DELETE FROM ") + table, k5);
        if (c3 == 1) byKey(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET WSK=0"), k3);
        // The sum row carries the net amount on one side. Debits of 100 and credits of 30 become
        // debit 70 and credit 0; debits of 30 and credits of 100 become debit 0 and credit 70.
        if (credit > debit) {
            credit -= debit;
            debit = core::Money();
        } else {
            debit -= credit;
            credit = core::Money();
        }
        // Several payments without a sum row: one is added with WSK 5. Its blank account and
        // TYP_FK '0' keep it out of the turnover that VerifyReports sums, where the payments would
        // otherwise be counted a second time.
        if (c3 > 1 && k5 == 0) {
            const QDate zero = core::ZeroDate();
            fb::execute(
                db, save.transaction(),
                QStringLiteral("INSERT INTO ") + table +
                    QStringLiteral(
                        " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, "
                        "TYP_FK, "
                        "NR_DOWODU, NR_DOK, NUMFAK, NUMPOFAK, ZLECENIE, DATA, DATA_FAKTURY, DATA_WPLYWU, "
                        "DATA_FAKOR, DATA_ZAPL, TERM_ZAPL, DATA_WPISU, TRESC, KOD, KOMPUTER, OPERATOR, "
                        "KOL_REJ, "
                        "NR_PACZKI, WSK, ROBR, SYMBOL_DOK, RODZ_REK) VALUES (:ROKMC, :REJ, :LP, '', :WN, "
                        ":MA, "
                        "0, 0, '', '0', :NR, :NRDOK, 'SUMA WPL:', '', '', :DATA, :DATA, :D0, :D0, :D0, :D0, "
                        ":TERAZ, :TRESC, :KOD, :KOMPUTER, :OPERATOR, 0, 0, 5, :ROBR, :SYMBOL, 0)"),
                {{QStringLiteral("ROKMC"), period},
                 {QStringLiteral("REJ"), register_},
                 {QStringLiteral("LP"), line},
                 {QStringLiteral("WN"), debit},
                 {QStringLiteral("MA"), credit},
                 {QStringLiteral("NR"), number},
                 {QStringLiteral("NRDOK"), document},
                 {QStringLiteral("DATA"), ReportDate},
                 {QStringLiteral("D0"), zero},
                 {QStringLiteral("TERAZ"), QDateTime::currentDateTime()},
                 {QStringLiteral("TRESC"), textDRaportKasaVerify("Suma wpłat")},
                 {QStringLiteral("KOD"), contractor},
                 {QStringLiteral("KOMPUTER"), core::ParamStore().StationNumber},
                 {QStringLiteral("OPERATOR"), core::g().UserLogin.left(12)},
                 {QStringLiteral("ROBR"), side},
                 {QStringLiteral("SYMBOL"), symbol}});
        }
        // An existing sum row is rewritten only if its amounts differ, so a line already in
        // balance is not reported as corrected.
        if (c3 > 1 && k5 != 0 && (w5 != debit || m5 != credit)) {
            fb::execute(db, save.transaction(),
                        QStringLiteral("UPDATE ") + table +
                            QStringLiteral(" SET KWOTA_WN=:WN,KWOTA_MA=:MA Where KLUCZ=:KLUCZ"),
                        {{QStringLiteral("WN"), debit},
                         {QStringLiteral("MA"), credit},
                         {QStringLiteral("KLUCZ"), k5}});
            corrected = true;
        }
    });
    if (!saved || closed) return false;
    OpenReportLines();
    Lines().locate(QStringLiteral("LP_REJ"), {fb::Value(line)});
    // True means that an existing sum row received new amounts. Adding or deleting a sum row, or
    // changing WSK alone, is saved as well but returns false.
    return corrected;
}

// Reads the numbers of the current report's lines that meet the condition and repairs them one by
// one, each in a save of its own, so a line that fails does not undo those before it. The
// condition is pasted into the SQL text and must be a fixed fragment from the callers here.
void TdmRaportKasa::repairLines(const QString& lineCondition, int line, bool verbose) {
    fb::Params params{{QStringLiteral("PROKMC"), core::ActivePeriod()},
                      {QStringLiteral("PREJ"), register_},
                      {QStringLiteral("PDOWOD"), ReportNumber},
                      {QStringLiteral("PData"), ReportDate}};
    // The parameter is added only for a single line, because the condition text names :LP_REJ only
    // then.
    if (line > 0) params.append({QStringLiteral("LP_REJ"), line});
    const QList<fb::Value> numbers = fb::readColumn(
        dm_.IBDatabaseZORV(),
        QStringLiteral("select Lp_Rej,Count(*) From FK_") + year() +
            QStringLiteral(" where ROKMC=:PROKMC and REJ=:PREJ and NR_DOWODU=:PDOWOD and DATA=:PData and ") +
            lineCondition + QStringLiteral(" GROUP BY LP_REJ Order by LP_REJ"),
        params);
    QStringList repaired;
    for (const fb::Value& n : numbers)
        if (RepairSeveralInvoicesLine(static_cast<int>(n.toInt()))) repaired << QString::number(n.toInt());
    if (repaired.isEmpty()) {
        if (verbose) core::interaction().message(textDRaportKasaVerify("Wpłaty cząstkowe = suma wpłat"));
        return;
    }
    // The list is loaded anew before the current report is located, and the balance is read last,
    // because it comes from the row on which the list then stands.
    LoadReportList(true);
    OpenReportLines();
    LocateCurrentReport();
    ShownBalance = ReportList().value(QStringLiteral("SALDO_NARA")).toMoney();
    if (verbose)
        core::interaction().message(textDRaportKasaVerify("Naprawione pozycje:") + u'\n' +
                                    repaired.join(u','));
}

void TdmRaportKasa::RepairLineAndRefresh(int line) {
    repairLines(QStringLiteral("LP_REJ=:LP_REJ"), line, false);
}

void TdmRaportKasa::CheckPartialPaymentSums() {
    if (core::interaction().question(
            textDRaportKasaVerify("Sprawdzić bilansowanie wpłat cząstkowych z sumą wpłat"), QString(),
            {core::Answer::Yes, core::Answer::No}, core::Answer::Yes, core::Answer::No) != core::Answer::Yes)
        return;
    // Line numbers start above 0; the row with LP_REJ 0 is the register total and has no partial
    // payments.
    repairLines(QStringLiteral("LP_REJ>0"), 0, true);
}

// ---- renumbering ----

void TdmRaportKasa::AskRenumberReport() {
    // An empty report has no ledger line to read the number from, so the remembered one is
    // offered. Cancelling the box or leaving the number as it was changes nothing.
    const QString current =
        EmptyReport ? ReportNumber : Lines().value(QStringLiteral("NR_DOWODU")).toString();
    const auto answer =
        core::interaction().inputBox(QString(), textDRaportKasaVerify("Poprawić numer raportu ?"), current);
    if (!answer || *answer == current) return;
    RenumberReport(*answer);
}

// Moves a report to another number: settlement references, ledger lines and the old total row
// change in one save, so they cannot drift apart. It is refused while the cash entry lock is
// reported, and the save is given the period in its options.
bool TdmRaportKasa::RenumberReport(const QString& newNumber) {
    if (newNumber == ReportNumber) return false;
    if (core::ReportCashEntryLock()) return false;
    fb::Database& db = dm_.IBDatabaseZORV();
    const QString table = QStringLiteral("FK_") + year();
    const QString period = core::ActivePeriod();
    const fb::Params report{{QStringLiteral("ROKMC"), period},
                            {QStringLiteral("REJ"), register_},
                            {QStringLiteral("STARY"), ReportNumber},
                            {QStringLiteral("DATA"), ReportDate}};
    // Ends in the bare column name on purpose: the statements below append ">0" for the report's
    // lines or "=0" for its total row.
    const QString ofReport =
        QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ AND NR_DOWODU=:STARY AND DATA=:DATA AND LP_REJ");
    core::SaveOptions options;
    options.periods = {period};
    options.dm = &dm_;
    options.report = [this](const std::exception& e) { reportSaveFailure(e); };
    fb::Transaction tr(db);
    core::Save save(db, tr, options);
    const bool saved = save.run([&] {
        // A number already used on that date would merge two reports.
        const bool taken =
            fb::exists(db, save.transaction(),
                       QStringLiteral("SELECT 1 FROM ") + table +
                           QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ AND NR_DOWODU=:NOWY AND "
                                          "DATA=:DATA AND LP_REJ>0"),
                       {{QStringLiteral("ROKMC"), period},
                        {QStringLiteral("REJ"), register_},
                        {QStringLiteral("NOWY"), newNumber},
                        {QStringLiteral("DATA"), ReportDate}});
        // The ledger query sees only reports with lines; the list is asked too, so a number that
        // stands there without any line is refused as well.
        if (taken || listHas(newNumber, ReportDate))
            throw core::SaveRefused(textDRaportKasaVerify("Taki raport już występuje"));
        // Settlements refer to the report by text. For register 3 going from 7 to 12, "3-7"
        // becomes "3-12". The two parameters differ by an underscore: DOW_ZAPL is the new
        // reference, DOWZAPL the old.
        fb::execute(db, save.transaction(),
                    QStringLiteral("UPDATE ZAPLATY SET DOW_ZAPL=:DOW_ZAPL WHERE NR_KASY=:KASA AND "
                                   "DATA_ZAPL=:DATA_ZAPL AND DOW_ZAPL=:DOWZAPL"),
                    {{QStringLiteral("DOW_ZAPL"), paymentReference(register_, newNumber)},
                     {QStringLiteral("KASA"), register_},
                     {QStringLiteral("DATA_ZAPL"), ReportDate},
                     {QStringLiteral("DOWZAPL"), paymentReference(register_, ReportNumber)}});
        fb::Params lines = report;
        lines.append({QStringLiteral("NOWY"), newNumber});
        fb::execute(db, save.transaction(),
                    QStringLiteral("UPDATE ") + table + QStringLiteral(" SET NR_DOWODU=:NOWY") + ofReport +
                        QStringLiteral(">0"),
                    lines);
        // The register total row of the old number goes too: the next
        // verification writes the report's under the new number.
        fb::execute(db, save.transaction(),
                    QStringLiteral("DELETE FROM ") + table + ofReport + QStringLiteral("=0"), report);
    });
    if (!saved) return false;
    // The remembered number changes only after the save succeeded, since its statements, repeated
    // attempts included, search by the old one. The reloads below then need the new one.
    ReportNumber = newNumber;
    LoadReportList(true);
    OpenReportLines();
    core::interaction().message(textDRaportKasaVerify("Numer raportu został zmieniony"));
    return true;
}

} // namespace cash
