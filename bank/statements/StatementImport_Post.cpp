// Posting a batch into the report through the year's posting procedure, and
// taking it back; the internal documents of lines booked straight to an
// account; the counterparty accounts learned from a posted batch.
#include "bank/statements/StatementImport.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace bank::statements {

// The condition is appended to a statement that already has a WHERE and names TEMP_WYCIAG as t;
// without either the SQL would not parse. ForOperator goes by the missing contractor and not by
// the status.
QString StatementImport::filterCondition(LineFilter filter) const {
    switch (filter) {
    case LineFilter::All:
        return {};
    case LineFilter::Located:
        return QStringLiteral(" and t.status=2");
    case LineFilter::Ready:
        return QStringLiteral(" and t.status=1");
    case LineFilter::ForOperator:
        return QStringLiteral(" and t.kod=0");
    case LineFilter::Posted:
        return QStringLiteral(" and t.status=3");
    }
    return {};
}

// The status is set by the file key, while the allocations are rebuilt by batch number, so fileKey
// must be the key of the batch in view for both to reach the same lines.
void StatementImport::confirmInternalDocuments(fb::Transaction& tr, const QString& fileKey) {
    fb::Database& db = tr.database();
    // Posted lines stay as they are: their status keeps the batch from being replaced.
    fb::execute(db, tr,
                QStringLiteral("UPDATE TEMP_WYCIAG SET STATUS=1,SUMA_WPL=kwota WHERE kod=999999 and "
                               "plikbank=:PLIK AND STATUS<>3"),
                {{QStringLiteral("PLIK"), fileKey}});
    // Removing the old rows first makes the step repeatable: however often it runs, each such line
    // ends with one allocation.
    fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_FADOWYCIAGU WHERE nr_paczki=:P AND KOD=999999"),
                {{QStringLiteral("P"), batch}});
    // Posted lines are included here, because the delete above took their allocations too.
    // KWOTA_PRZEL carries the whole amount of the line, and ROBR 0 keeps its sign positive. A line
    // without an account gets an empty KONTO instead of null, and the title is cut to 50
    // characters.
    fb::execute(db, tr,
                QStringLiteral("INSERT INTO TEMP_FADOWYCIAGU(KLUCZP,NR_PACZKI,KOD,ROBR,NUMFAK,DATA_FAKTURY,"
                               "WARTOSC,SALDO_FA,KWOTA_PRZEL,KONTO,STRONA,TRESC) "
                               "SELECT KLUCZ,NR_PACZKI,999999,0,'',DATA_WPLATY,0,0,KWOTA,COALESCE(KONTO,''),"
                               "STRONA,SUBSTRING(COALESCE(TYTULEM,'') FROM 1 FOR 50) FROM TEMP_WYCIAG "
                               "WHERE NR_PACZKI=:P AND KOD=999999 ORDER BY LP"),
                {{QStringLiteral("P"), batch}});
}

// Does nothing while no batch is known. A database error is shown and ends here, so the caller
// does not learn of it.
void StatementImport::ConfirmInternalDocuments(const QString& fileKey) {
    if (batch <= 0) return;
    try {
        fb::inOwnTransaction(database(), [&](fb::Transaction& tr) { confirmInternalDocuments(tr, fileKey); });
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
    }
}

// The value of takeBack reads against its name: 1 posts the batch and 2 takes it back, and it goes
// to the procedure unchanged as PKASUJ. Runs inside RunSave on the save's own transaction, so the
// preparation, the procedure and the ledger sums are kept or undone together.
void StatementImport::runPosting(core::TdmZapis& zapis, core::Save& save, int takeBack,
                                 const QString& statement, const QString& fileKey) {
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    const QString period = core::ActivePeriod();
    // Refused with the closed-month text by the save itself.
    save.refuseClosed(period);
    // The closed-month check stands before the try, so its refusal leaves this method and is not
    // handled by the catch below.
    try {
        // The lock, the renumbering and the internal documents prepare a posting; a batch being
        // taken back skips them.
        if (takeBack == 1) {
            // The direct booking continues the report's last position.
            if (core::DirectStatementBooking()) save.lockRegister(registerNo);
            if (core::StatementLinesDatedByPayment()) {
                // Within each payment date the lines are numbered again, the
                // last of the file first.
                fb::Query q(db, tr);
                q.setSql(
                    QStringLiteral("Select data_wplaty,lp,klucz FROM TEMP_WYCIAG WHERE NR_PACZKI=:PACZKA "
                                   "order by 1,2 desc"));
                q.setParam(QStringLiteral("PACZKA"), batch);
                // The new numbers are collected first and written after the query is finished,
                // because LP is one of the columns it sorts by.
                std::vector<std::pair<int, int>> numbers; // key, new LP
                QDate day;
                bool first = true;
                int n = 0;
                for (q.open(); !q.eof(); q.next()) {
                    const QDate d = q.field(0).isNull() ? QDate() : q.field(0).toDate();
                    // Numbering restarts at each change of date. Lines without a date compare
                    // equal to each other and so form one group.
                    if (first || d != day) n = 0;
                    first = false;
                    day = d;
                    numbers.emplace_back(static_cast<int>(q.field(2).toInt()), ++n);
                }
                q.unprepare();
                fb::Query u(db, tr);
                u.setSql(QStringLiteral("update temp_wyciag set lp=:LP where klucz=:KLUCZ"));
                for (const auto& [key, lp] : numbers) {
                    u.setParam(QStringLiteral("LP"), lp);
                    u.setParam(QStringLiteral("KLUCZ"), key);
                    u.execute();
                }
                u.unprepare();
            }
            // Comes after the renumbering, as its insert follows LP, and before the procedure,
            // which has to find these lines ready with their allocations.
            confirmInternalDocuments(tr, fileKey);
        }
        // The procedure's name depends on the active year. A name cannot be a bound parameter, so
        // it is put into the text of the statement after passing through checkedIdentifier.
        const QString procedure =
            core::checkedIdentifier(QStringLiteral("P_KSIEGUJWYCIAG") + core::GetActiveYear());
        fb::execute(db, tr,
                    QStringLiteral("EXECUTE PROCEDURE ") + procedure +
                        QStringLiteral("(:PROKMC,:PREJ,:PNR_PACZKI,:PNR_DOWODU,:PKASUJ,:PDATA0,:PNR_WYCIAG)"),
                    {{QStringLiteral("PROKMC"), period},
                     {QStringLiteral("PREJ"), registerNo},
                     {QStringLiteral("PNR_PACZKI"), batch},
                     {QStringLiteral("PNR_DOWODU"), takeBack == 1 ? reportNumber : QString()},
                     {QStringLiteral("PKASUJ"), takeBack},
                     {QStringLiteral("PDATA0"), core::ZeroDate()},
                     {QStringLiteral("PNR_WYCIAG"), statement}});
        // Has to follow the procedure: the sums are built from the lines that are still posted
        // once the batch is gone.
        if (takeBack == 2) restoreLedgerSums(tr, period);
    } catch (const fb::Error& e) {
        // A conflict with another workstation repeats the whole save.
        if (e.isUpdateConflict() || e.isLockTimeout()) throw;
        // The exception stops here, so the save has to be told to give up; to RunSave the work
        // would otherwise look like it had ended normally, and Post would report success.
        zapis.AbandonSave();
        // Only a failed posting by an administrator is logged, as period, register, batch and
        // report number followed by the server's text.
        if (takeBack == 1 && core::g().IsAdministrator)
            dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("ksWyc"),
                             period + u'\\' + QString::number(registerNo) + u'\\' + QString::number(batch) +
                                 u'\\' + reportNumber + QStringLiteral(": ") + e.text());
        core::interaction().message(e.text());
    }
}

// Works in a fixed order: the counter line of the report, then the register's sums per account,
// then the register's total in FKSUREJ, each step reading what the one before it wrote.
void StatementImport::restoreLedgerSums(fb::Transaction& tr, const QString& period) {
    fb::Database& db = tr.database();
    const QString y = core::GetActiveYear();
    const QString sums = core::checkedIdentifier(QStringLiteral("KS_GL") + y);
    // The same two parameters serve several statements below, so each of those must use exactly
    // the names P and R.
    const fb::Params of = {{QStringLiteral("P"), period}, {QStringLiteral("R"), registerNo}};
    // Only a register month already posted to the general ledger has sums to bring in step.
    if (!fb::exists(db, tr,
                    QStringLiteral("SELECT 1 FROM ") + sums + QStringLiteral(" WHERE ROKMC=:P AND REJ=:R"),
                    of) &&
        !fb::exists(db, tr, QStringLiteral("SELECT 1 FROM FKSUREJ WHERE ROKMC=:P AND REJ=:R"), of))
        return;
    // The report's counter line on the register's account follows its lines
    // at once, so that the sums are those of the report as it now stands.
    const auto account = fb::readRow(db, tr, QStringLiteral("SELECT KONTO FROM REJESTRY WHERE REJ=:R"),
                                     {{QStringLiteral("R"), registerNo}});
    // A register without an account has no counter line to refresh, but its sums are still
    // rebuilt.
    if (account && !account->at(0).toString().trimmed().isEmpty()) {
        fb::Query verify(db, tr);
        verify.setSql(QStringLiteral("SELECT IREKORD FROM ") +
                      core::checkedIdentifier(QStringLiteral("P_VER1RAP") + y) +
                      QStringLiteral("(:PROKMC,:PREJ,:PDOWOD,:PDATA,:PKONTOREJ,'1')"));
        verify.setParam(QStringLiteral("PROKMC"), period);
        verify.setParam(QStringLiteral("PREJ"), registerNo);
        verify.setParam(QStringLiteral("PDOWOD"), reportNumber);
        verify.setParam(QStringLiteral("PDATA"), reportDate);
        verify.setParam(QStringLiteral("PKONTOREJ"), account->at(0).toString());
        // The procedure is opened for its effect on the report; the returned IREKORD is not read.
        verify.open();
        verify.close();
    }
    // The sums again from the lines still posted, as the general ledger's
    // posting builds them (balance accounts only), leaving out what is empty.
    const QString lines = core::checkedIdentifier(QStringLiteral("FK_") + y);
    const QString months = core::checkedIdentifier(QStringLiteral("FKMIES") + y);
    // The old sums are removed completely, so an account whose last posted line has gone does not
    // keep its former amount.
    fb::execute(db, tr, QStringLiteral("DELETE FROM ") + sums + QStringLiteral(" WHERE ROKMC=:P AND REJ=:R"),
                of);
    // One row per account, from posted lines (KSIEGOWANE 'T') of TYP_FK '1', without the accounts
    // that FKMIES marks with TYP 'P' for the month. A row stays when either side is not zero after
    // rounding: 100.00 against 0.00 is kept, while 50.00 and -50.00 on one side with nothing on
    // the other leave no row.
    fb::execute(db, tr,
                QStringLiteral("INSERT INTO ") + sums +
                    QStringLiteral(" (ROKMC, REJ, KONTO, KWOTA_WN, KWOTA_MA) "
                                   "SELECT F.ROKMC, F.REJ, F.KONTO, ROUND(SUM(COALESCE(F.KWOTA_WN, 0)), 2), "
                                   "ROUND(SUM(COALESCE(F.KWOTA_MA, 0)), 2) FROM ") +
                    lines +
                    QStringLiteral(" F WHERE F.ROKMC=:P AND F.REJ=:R AND F.TYP_FK='1' AND F.KSIEGOWANE='T' "
                                   "AND F.KONTO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM ") +
                    months +
                    QStringLiteral(" M WHERE M.ROKMC=F.ROKMC AND M.KONTO=F.KONTO AND M.TYP='P') "
                                   "GROUP BY F.ROKMC, F.REJ, F.KONTO "
                                   "HAVING ROUND(SUM(COALESCE(F.KWOTA_WN, 0)), 2)<>0 "
                                   "OR ROUND(SUM(COALESCE(F.KWOTA_MA, 0)), 2)<>0"),
                of);
    // Adds up the rows just inserted. With none left SUM gives null, and COALESCE turns it into 0,
    // which the delete below relies on. A register that has no FKSUREJ row does not get one here.
    fb::execute(
        db, tr,
        QStringLiteral("UPDATE FKSUREJ SET KWOTA_WN=(SELECT COALESCE(SUM(G.KWOTA_WN), 0) FROM ") + sums +
            QStringLiteral(" G WHERE G.ROKMC=:P AND G.REJ=:R), KWOTA_MA=(SELECT COALESCE(SUM(G.KWOTA_MA), "
                           "0) FROM ") +
            sums + QStringLiteral(" G WHERE G.ROKMC=:P2 AND G.REJ=:R2) WHERE ROKMC=:P3 AND REJ=:R3"),
        {{QStringLiteral("P"), period},
         {QStringLiteral("R"), registerNo},
         {QStringLiteral("P2"), period},
         {QStringLiteral("R2"), registerNo},
         {QStringLiteral("P3"), period},
         {QStringLiteral("R3"), registerNo}});
    // Only a row without a number in LP is removed when both sums are 0; a numbered one stays with
    // zero amounts.
    fb::execute(db, tr,
                QStringLiteral("DELETE FROM FKSUREJ WHERE ROKMC=:P AND REJ=:R AND COALESCE(LP, 0)=0 "
                               "AND COALESCE(KWOTA_WN, 0)=0 AND COALESCE(KWOTA_MA, 0)=0"),
                of);
}

// The checks and the question come before the save, because the work inside RunSave can be
// repeated after a conflict and the operator must not be asked twice.
bool StatementImport::Post(core::TdmZapis& zapis, const QString& currentStatement, const QString& fileKey,
                           LineFilter view) {
    if (batch <= 0) return false;
    // The bank side of every posted line is the register's account.
    if (const QString missing = core::MissingRegisterAccountText(registerNo); !missing.isEmpty()) {
        core::interaction().message(missing);
        return false;
    }
    // A statement number made of blanks counts as missing, and the report number is then
    // suggested.
    const QString suggested =
        currentStatement.trimmed().isEmpty() ? reportNumber : currentStatement.trimmed();
    const std::optional<QString> statement =
        core::interaction().inputBox(QStringLiteral("Wprowadź nr wyciągu"), QString(), suggested);
    // Cancelling the question leaves everything as it was.
    if (!statement) return false;
    bool posted = false;
    {
        // The inner block ends the wait cursor before the accounts are learned and the result is
        // shown.
        core::WaitCursor hourglass;
        posted = zapis.RunSave([&](core::Save& save) { runPosting(zapis, save, 1, *statement, fileKey); });
    }
    // Learning runs in a transaction of its own after the posting has succeeded. Its answer is not
    // used, so a failure there does not turn a posted batch into a failed one.
    if (posted) {
        LearnAccounts(view);
        core::interaction().message(PostedStatementText(*statement), {}, core::MsgIcon::Information);
    }
    return posted;
}

QString StatementImport::PostedStatementText(const QString& statement) {
    fb::Database& db = database();
    int lines = 0;
    core::Money in, out;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT STRONA, KWOTA FROM TEMP_WYCIAG WHERE NR_PACZKI=:PACZKA AND STATUS=3 "
                                "AND WYCIAG=:WYCIAG"));
        q.setParam(QStringLiteral("PACZKA"), batch);
        q.setParam(QStringLiteral("WYCIAG"), statement);
        for (q.open(); !q.eof(); q.next()) {
            ++lines;
            // Side "222" is money paid out, the others money received.
            (q.field(0).toString().trimmed() == u"222" ? out : in) += q.field(1).toMoney();
        }
    });
    // The procedure can succeed without posting a line, for instance when none was ready, and the
    // operator is told so instead of reading a success with zero items.
    if (lines == 0)
        return QStringLiteral("Z wyciągu nr ") + statement.trimmed() +
               QStringLiteral(" nie zaksięgowano żadnej pozycji: żadna nie była zatwierdzona.");
    return QStringLiteral("Wyciąg nr ") + statement.trimmed() + QStringLiteral(" zaksięgowany.\nPozycji: ") +
           QString::number(lines) + QStringLiteral(", wpływy: ") + in.toString() +
           QStringLiteral(" zł, wydatki: ") + out.toString() + QStringLiteral(" zł.");
}

bool StatementImport::Unpost(core::TdmZapis& zapis) {
    if (batch <= 0) return false;
    if (!core::interaction().confirm(QStringLiteral("Wykasować wyciąg z obrotów FK ?"))) return false;
    core::WaitCursor hourglass;
    // The file key is needed only for preparing a posting, so none is handed over. The answer is
    // false when the save was abandoned.
    return zapis.RunSave([&](core::Save& save) { runPosting(zapis, save, 2, QString(), QString()); });
}

// Goes by the filter of the view, so lines the operator does not see are not learned. When an
// account occurs with contractor 10 on LP 1 and contractor 20 on LP 4, it ends with 20, because
// the lines are stored in LP order and each removes the account from the others.
bool StatementImport::LearnAccounts(LineFilter view) {
    fb::Database& db = database();
    try {
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("Select t.KOD,t.RACHUNEK from TEMP_WYCIAG t WHERE t.NR_PACZKI=:PACZKA") +
                     filterCondition(view) + QStringLiteral(" ORDER BY t.LP"));
            q.setParam(QStringLiteral("PACZKA"), batch);
            // The pairs are gathered before any write, so the reading is finished when BENEF_KD
            // starts to change.
            std::vector<std::pair<int, QString>> learned;
            for (q.open(); !q.eof(); q.next()) {
                const int code = q.field(0).isNull() ? 0 : static_cast<int>(q.field(0).toInt());
                const QString account = q.field(1).toString();
                // Lines without a contractor, lines booked straight to an account and lines
                // without an account number teach nothing.
                if (code == 0 || code == kAccountContractor || account.trimmed().isEmpty()) continue;
                learned.emplace_back(code, account);
            }
            q.unprepare();
            // The day is stored as one number: the last two digits of the year times 10000, plus
            // the month times 100, plus the day.
            const int today = QDate::currentDate().toString(QStringLiteral("yyMMdd")).toInt();
            fb::Query leave(db, tr), store(db, tr);
            leave.setSql(QStringLiteral("delete from benef_kd where konto=:KONTO and kod<>:KOD"));
            // Without a matching clause the server looks for the existing row by the table's
            // primary key, and updates it or inserts a new one.
            store.setSql(QStringLiteral("update or insert into benef_kd (kod,konto,rachunek,kiedy,nr_banku) "
                                        "values(:KOD,:KONTO,:RACHUNEK,:KIEDY,'wyciag')"));
            for (const auto& [code, account] : learned) {
                // The account is first taken away from other contractors; the row this contractor
                // may already have is spared by kod<>:KOD and refreshed by the store.
                leave.setParam(QStringLiteral("KONTO"), account);
                leave.setParam(QStringLiteral("KOD"), code);
                leave.execute();
                store.setParam(QStringLiteral("KOD"), code);
                store.setParam(QStringLiteral("KONTO"), account);
                store.setParam(QStringLiteral("RACHUNEK"), account);
                store.setParam(QStringLiteral("KIEDY"), today);
                store.execute();
            }
            leave.unprepare();
            store.unprepare();
        });
    } catch (const fb::Error& e) {
        // The message speaks of the accounts alone, since a posting made just before is already
        // finished and stays.
        core::interaction().message(QStringLiteral("Nie zapamiętano rachunków kontrahentów: ") + e.text());
        return false;
    }
    return true;
}

} // namespace bank::statements
