/*
 * Brings bookings from outside into the current report: a day's bank transfers, a bank statement
 * or a card settlement; it also switches the register's card mark. Transfers are booked here, by a
 * stored procedure inside one save. Statements and card settlements are handed to windows opened
 * by name, which exchange their data with this code mainly through the globals in core::g(), so
 * those must be filled before a window opens and read after it closes. Afterwards
 * reloadAfterImport brings back the report that was current, from a number and date copied before
 * the window opened.
 */
#include "cash/imports/ReportImports.h"

#include "base/interaction/Interaction.h"
#include "cash/imports/StatementFiles.h"
#include "cash/reports/dRaportKasa.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/Lookups.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/RegisterPositions.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace cash {

namespace {

// The literals hold Polish letters as UTF-8 bytes, so they are converted explicitly.
QString textReportImports(const char* s) {
    return QString::fromUtf8(s);
}

// A list to pick from, read in a read-only transaction of its own.
struct PickList {
    explicit PickList(fb::Database& db) : tr(db, fb::ReadOnlyOptions()) { ds.setDatabase(&db, &tr); }
    ~PickList() {
        // The rows are closed before the transaction they were read in is ended.
        ds.close();
        tr.end();
    }
    // The transaction is declared before the data set, so it is built first and destroyed last.
    fb::Transaction tr;
    data::DataSet ds;
};

} // namespace

ReportImports::ReportImports(TdmRaportKasa& reports, core::TdmBazaFB& dm, core::TdmZapis& writer)
    : reports_(reports), dm_(dm), writer_(writer) {}

bool ReportImports::TransfersOffered() {
    return core::BooksTransferOrdersToReport();
}

// Going back five days lets a report from the first five days of a month reach the previous month:
// 3 May gives 28 April and so 1 April, while 20 May gives 15 May and so 1 May.
QDate ReportImports::TransferDatesFrom(const QDate& reportDate) {
    const QDate before = reportDate.addDays(-5);
    return QDate(before.year(), before.month(), 1);
}

// ---- transfers of one day ----

bool ReportImports::LoadTransfers() {
    fb::Database& db = dm_.IBDatabaseZORV();
    // Without the hook there is no way to ask for the bank and the day, so nothing is booked.
    if (!dm_.PickRecordHook) return false;
    // Every booked transfer's money side is the register's account.
    if (const QString missing = core::MissingRegisterAccountText(reports_.Register()); !missing.isEmpty()) {
        core::interaction().message(missing);
        return false;
    }
    PickList banks(db);
    banks.ds.setSql(QStringLiteral("Select NR,NAZWA,KONTO AS KONTO_BANK  FROM NASZBANK "
                                   "where nieaktywny is null or nieaktywny<>1 ORDER BY NR"));
    banks.ds.open();
    // The hook leaves the data set on the picked row, which is where the bank number is read from
    // next. A refused choice ends the import before anything is written.
    if (!dm_.PickRecordHook(banks.ds, textReportImports("Wybór banku z którego wczytać przelewy")))
        return false;
    const int bank = static_cast<int>(banks.ds.value(QStringLiteral("NR")).toInt());

    PickList dates(db);
    // From the first day of the month on: a transfer dated on the first is offered too.
    dates.ds.setSql(QStringLiteral("Select DISTINCT DataTran from PRZELEWY WHERE DATATRAN>=:D1 AND "
                                   "NASZBANK=:NB AND WCZYT_KASA=0 ORDER BY DATATRAN DESC"));
    dates.ds.setParam(QStringLiteral("D1"), TransferDatesFrom(reports_.ReportDate));
    dates.ds.setParam(QStringLiteral("NB"), bank);
    dates.ds.open();
    if (!dm_.PickRecordHook(dates.ds, textReportImports("Z jakiego dnia wczytać przelewy"))) return false;
    const QDate day = dates.ds.value(QStringLiteral("DATATRAN")).toDate();
    // A row without a usable date would leave the procedure with no day to book.
    if (!day.isValid()) return false;

    const QString accountTemplate = core::ContractorSettlementAccount(1, 0);
    const QString period = core::ActivePeriod();
    bool booked = false;
    {
        // The note lives only in this block, so it is gone before the closing message is shown.
        core::WaitNote wait(textReportImports("Zaczekaj chwilę. Trwają obliczenia !"));
        core::SaveOptions options;
        // The wait note goes before the failure is shown.
        options.report = [&](const std::exception& e) {
            wait.close();
            core::interaction().message(core::SaveFailureText(e));
        };
        core::Save save(writer_, options);
        booked = save.run([&] {
            // The month check, the register lock and the procedure all use the save's own
            // transaction. The lock must be held before the procedure runs, or another save could
            // take the same position numbers.
            fb::Transaction& tr = save.transaction();
            save.refuseClosed(period);
            // The procedure continues the report's positions: it numbers
            // under the lock every save of a line takes.
            save.lockRegister(reports_.Register());
            // An identifier cannot be bound as a parameter, so the year is joined to the procedure
            // name, after passing through checkedYear. All other values are bound.
            const QString procedure =
                QStringLiteral("P_KSIEGUJPRZELEWY") + core::checkedYear(db, tr, core::GetActiveYear());
            fb::execute(db, tr,
                        QStringLiteral("EXECUTE PROCEDURE ") + procedure +
                            QStringLiteral("(:PROKMC, :PREJ, :PDATA, :PDATAPRZEL, :PNR_DOWODU, :PNRB, "
                                           ":PINICKONTO)"),
                        {{QStringLiteral("PROKMC"), period},
                         {QStringLiteral("PREJ"), reports_.Register()},
                         {QStringLiteral("PDATA"), reports_.ReportDate},
                         {QStringLiteral("PDATAPRZEL"), day},
                         {QStringLiteral("PNR_DOWODU"), reports_.ReportNumber},
                         {QStringLiteral("PNRB"), bank},
                         {QStringLiteral("PINICKONTO"), accountTemplate}});
        });
    }
    // The failure has already been told by options.report, so nothing more is said here.
    if (!booked) return false;
    // Reopening the lines brings the newly booked transfers into view.
    reports_.OpenReportLines();
    core::interaction().message(QStringLiteral("Przelewy z dnia ") + core::FormatDateDMY(day) +
                                QStringLiteral(" doczytane !"));
    return true;
}

// ---- bank statements ----

int ReportImports::statementOfReport() {
    const auto row = fb::readRow(
        dm_.IBDatabaseZORV(),
        // Of several statements read into the report, the first one read.
        QStringLiteral(
            "select first 1 nr_paczki from temp_wyciag where data=:D and nr_wyciagu=:N order by klucz"),
        {{QStringLiteral("D"), reports_.ReportDate}, {QStringLiteral("N"), reports_.ReportNumber}});
    // 0 stands for no statement, whether the row is missing or its number is null; importStatement
    // relies on this to decide whether to ask for a file.
    return row && !row->at(0).isNull() ? static_cast<int>(row->at(0).toInt()) : 0;
}

// Finds a statement by the key of its file, so a file that was read before is recognised even when
// another report is current. It returns 0 when there is none.
int ReportImports::statementOfFile(const QString& key) {
    const auto row =
        fb::readRow(dm_.IBDatabaseZORV(),
                    QStringLiteral("Select first 1 NR_PACZKI from TEMP_WYCIAG WHERE PLIKBANK=:PLIK"),
                    {{QStringLiteral("PLIK"), key}});
    return row && !row->at(0).isNull() ? static_cast<int>(row->at(0).toInt()) : 0;
}

// Makes the report with this number and date current, adding it when the list lacks it. The number
// and date are set before the search, and the row found is then compared with both, because the
// list may still stand on a different report.
void ReportImports::takeStatementReport(const QString& number, const QDate& date) {
    data::DataSet& list = reports_.ReportList();
    reports_.ReportNumber = number;
    reports_.ReportDate = date;
    reports_.LocateCurrentReport();
    const bool listed = list.recNo() >= 0 &&
                        list.value(QStringLiteral("NR_RAPORTU")).toString().trimmed() == number.trimmed() &&
                        list.value(QStringLiteral("DATA")).toDate() == date;
    if (!listed) reports_.DodajNowyRaport(number, date);
    reports_.ComputeRunningBalances();
    // The report is located again after adding and recounting, so that TakeListRow and
    // OpenReportLines work from the wanted row.
    reports_.LocateCurrentReport();
    reports_.TakeListRow();
    reports_.OpenReportLines();
}

// Reads the list afresh and returns to the given report. If the list already stands on it, only
// the lines are reopened; otherwise the report is searched for, and added only when the search
// fails too.
void ReportImports::reloadAfterImport(const QString& number, const QDate& date) {
    reports_.LoadReportList();
    data::DataSet& list = reports_.ReportList();
    // Number and date must both match, since a number alone could belong to a report of another
    // day. The check runs again after the search.
    const auto current = [&] {
        return list.recNo() >= 0 &&
               list.value(QStringLiteral("NR_RAPORTU")).toString().trimmed() == number.trimmed() &&
               list.value(QStringLiteral("DATA")).toDate() == date;
    };
    if (!current()) {
        reports_.ReportNumber = number;
        reports_.ReportDate = date;
        reports_.LocateCurrentReport();
        if (!current()) {
            reports_.DodajNowyRaport(number, date);
            reports_.ComputeRunningBalances();
            reports_.LocateCurrentReport();
        }
        reports_.TakeListRow();
    }
    reports_.OpenReportLines();
    // The flag is read after the lines are reopened. The message also appears when the window was
    // closed without importing anything into an empty report.
    if (reports_.EmptyReport)
        core::interaction().message(textReportImports("Nic nie wczytano do raportu ") + number.trimmed() +
                                    textReportImports(": raport pozostaje pusty"));
}

void ReportImports::ImportBankStatement(int kind) {
    // An error can jump over the places where importStatement clears these globals, so they are
    // cleared here too; otherwise the next window would find a stale mode or filter. Exceptions
    // other than fb::Error pass through.
    try {
        importStatement(kind);
    } catch (const fb::Error& e) {
        // Where the statements' table is missing, say so instead of failing later.
        core::g().ListModeCode.clear();
        core::g().RegisterFilter.clear();
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
    }
}

void ReportImports::importStatement(int kind) {
    core::Globals& gl = core::g();
    const QString number = reports_.ReportNumber.trimmed();
    // A number containing "STAN" counts as no number at all, so "STAN 1" is refused just like an
    // empty one.
    if (number.isEmpty() || number.contains(QStringLiteral("STAN"))) {
        core::interaction().message(textReportImports("Nie ma wprowadzonego numeru raportu"));
        return;
    }
    // The database objects are checked before any global or report field is changed, so a refusal
    // leaves the state as it was.
    if (const QString missing = MissingStatementObjectsText(dm_.IBDatabaseZORV(), core::GetActiveYear());
        !missing.isEmpty()) {
        core::interaction().message(missing, {}, core::MsgIcon::Error);
        return;
    }
    reports_.RestoreRegister();
    reports_.ImportedReportNumber = reports_.ReportNumber;
    if (kind == UnknownStatement) gl.ImportReportNumber = reports_.ReportNumber;
    gl.SharedNumber = kind;

    // A statement already read into this report is used directly; the file window opens only when
    // the result is 0.
    int package = statementOfReport();
    QString file;
    if (package == 0) {
        gl.ImportFileFilter = StatementFileFilter(kind);
        gl.ListModeCode = QStringLiteral("IMP_WYCIAG");
        // ImportFileFilter works in both directions: it carries the filter into the window and the
        // chosen file out of it. An empty value afterwards means no file was picked.
        core::OpenMenuWindow(QStringLiteral("TfmKtoryPlikWybrac"));
        gl.ListModeCode.clear();
        file = gl.ImportFileFilter;
        if (file.isEmpty()) return;
        // Only an unknown kind is detected from the file; a kind given by the caller is taken as
        // it is. SharedNumber is then set again, as it still held the unknown kind.
        if (kind == UnknownStatement) {
            kind = DetectStatementFileKind(file);
            if (kind == UnknownStatement) {
                core::interaction().message(textReportImports("Nierozpoznany plik"));
                return;
            }
        }
        gl.SharedNumber = kind;
        package = statementOfFile(StatementFileKey(kind, file));
    }

    if (package > 0) {
        const auto statement = fb::readRow(
            dm_.IBDatabaseZORV(),
            QStringLiteral(
                "Select first 1 NR_PACZKI,NR_WYCIAGU,DATA from TEMP_WYCIAG WHERE NR_PACZKI=:NPACZKA"),
            {{QStringLiteral("NPACZKA"), package}});
        if (statement) {
            const QString readNumber = statement->at(1).toString().trimmed();
            const QDate readDate = statement->at(2).toDate();
            // Say report 5 of 10 May is current, but the file was read for report 4 of 9 May. The
            // reminder window is given 4 and 9 May, and whatever the globals hold when it closes
            // becomes the current report.
            if (readNumber != reports_.ReportNumber.trimmed() || readDate != reports_.ReportDate) {
                // The statement was read for another report: that report becomes current.
                gl.ImportReportNumber = readNumber;
                gl.ImportReportDate = readDate;
                core::OpenMenuWindow(QStringLiteral("TfmPrzypomnijDaneWyciagu"));
                takeStatementReport(gl.ImportReportNumber, gl.ImportReportDate);
                reports_.ImportedReportNumber = reports_.ReportNumber;
            }
        }
    }

    // Checked only now because the step above may have switched to a report with another date.
    if (!core::CheckDateInActiveMonth(reports_.ReportDate)) return;
    gl.ImportReportDate = reports_.ReportDate;
    gl.RegisterFilter = reports_.ReportNumber;
    // Package 0 comes with a file not read before. A package found through the report comes with
    // an empty file name, and one found through the file comes with both.
    gl.StatementPackageNumber = package;
    gl.ImportFileFilter = file;
    // Copied before the window opens, so the reload returns to this report even if the window
    // changes the current one.
    const QString reportNumber = reports_.ReportNumber;
    const QDate reportDate = reports_.ReportDate;
    core::OpenMenuWindow(QStringLiteral("TfmImportujWyciag"));
    gl.RegisterFilter.clear();
    reloadAfterImport(reportNumber, reportDate);
    reports_.VerifyReportsIfNeeded(true);
}

// ---- card settlements ----

void ReportImports::ImportCardSettlement() {
    core::Globals& gl = core::g();
    // Mode 1 imports into the cash report and is the default; mode 2, for the additional register,
    // is reachable only where the installation offers the choice. Answers count from 0, so 1 is
    // the second option.
    gl.CardImportMode = 1;
    gl.ImportReportNumber = reports_.ReportNumber;
    gl.ImportReportDate = reports_.ReportDate;
    gl.CardReportDate = reports_.ReportDate;
    if (core::UsesPolcardBlikImport() &&
        core::interaction().choice(
            textReportImports("Twój wybór "), textReportImports("Jaki plik wczytać ?"),
            {textReportImports(" &1 Do raportu kasowego"), textReportImports(" &2 Do rejestru dodatkowego")},
            0) == 1)
        gl.CardImportMode = 2;
    // Only mode 1 needs a report that has been started, so the additional register passes this
    // check.
    if (gl.CardImportMode == 1 && reports_.IsOpeningBalanceReport()) {
        core::interaction().message(
            textReportImports("Należy najpierw zainicjować raport kasowy( nr dowodu)"));
        return;
    }
    data::DataSet& lines = reports_.Lines();
    // An empty report or a list without a current row has no document number to pass on, and the
    // window then gets an empty text.
    const bool onLine = !reports_.EmptyReport && lines.active() && lines.recNo() >= 0;
    // The KP/KW number of the current line.
    gl.ImportAccountText = onLine ? lines.value(QStringLiteral("NR_DOK")).toString().trimmed() : QString();
    reports_.RestoreRegister();
    const QString reportNumber = reports_.ReportNumber;
    const QDate reportDate = reports_.ReportDate;
    core::OpenMenuWindow(QStringLiteral("TfmPolcard"), {reports_.ReportNumber});
    // The mode is read again after the window closes. An import into the additional register
    // leaves this report alone, so there is nothing to reload or verify.
    if (gl.CardImportMode != 1) return;
    if (gl.IsAdministrator)
        dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("polcard"), QStringLiteral("po"));
    reports_.ImportedReportNumber = reports_.ReportNumber;
    reloadAfterImport(reportNumber, reportDate);
    if (gl.IsAdministrator)
        dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("polcard"), QStringLiteral("po zaRAP"));
    reports_.VerifyReportsIfNeeded(true);
    if (gl.IsAdministrator)
        dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("polcard"), QStringLiteral("po modiKASA"));
}

// ---- card-payment mark ----

bool ReportImports::SwitchCardPayments() {
    fb::Database& db = dm_.IBDatabaseZORV();
    // The mark is a toggle: "K" becomes empty, and any other value, empty included, becomes "K".
    const QString value = reports_.Special.trimmed() == QStringLiteral("K") ? QString() : QStringLiteral("K");
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("update rejestry set specjal=:S where rej=:R"),
                    {{QStringLiteral("S"), value}, {QStringLiteral("R"), reports_.Register()}});
    });
    if (!done.ok) core::interaction().message(done.error, {}, core::MsgIcon::Error);
    // The mark is read back instead of assumed, so after a failed update Special still matches
    // what the database holds. A register that is not found gives an empty mark.
    const auto special = fb::readRow(db, QStringLiteral("select specjal from rejestry where rej=:R"),
                                     {{QStringLiteral("R"), reports_.Register()}});
    reports_.Special = special ? special->at(0).toString().trimmed() : QString();
    return done.ok;
}

} // namespace cash
