/*
 * Keeps a register's reports for the active month: which report is current, its lines, and the
 * start and return of a line entry. LoadReportList rebuilds the list from the ledger and settles
 * ReportNumber and ReportDate; OpenReportLines reads the lines of that pair, so it has to run
 * after a change of either. Entry windows are started through static hooks and answer through
 * shared globals: FormCommand says what happened, and LineEntryReturned acts on it. CorrectedLine
 * and ExtendedLine carry a line number from the start of an entry to its return.
 */
#include "cash/reports/dRaportKasa.h"

#include "base/interaction/Interaction.h"
#include "cash/reports/CashReportList.h"
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/Lookups.h"
#include "core/params/IniFile.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/users/Rights.h"
#include "core/users/dDM.h"
#include "core/writer/Save.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <QDir>

namespace cash {

namespace {

QString textDRaportKasa(const char* s) {
    return QString::fromUtf8(s);
}

// Rows of an additional decree (kinds 1 and 7) show their debit as the
// receipt and their credit as the payment.
void showDecreeAmountsSwapped(data::DataSet& ds) {
    // The exchange touches the shown text alone; the stored amounts stay as read, so code that
    // takes values from the dataset sees the ledger's sides. A kind 1 row with KWOTA_WN 30 and
    // KWOTA_MA 0 shows 30.00 under KWOTA_MA and 0.00 under KWOTA_WN.
    for (const auto& [shown, swapped] :
         {std::pair{"KWOTA_MA", "KWOTA_WN"}, std::pair{"KWOTA_WN", "KWOTA_MA"}}) {
        data::Field* f = ds.findField(QString::fromLatin1(shown));
        if (!f) continue;
        const QString own = QString::fromLatin1(shown), other = QString::fromLatin1(swapped);
        // The names are captured by value because the callback outlives this loop. The kind comes
        // from the row being drawn, which need not be the current one.
        f->onGetRowText = [own, other](const data::DataSet& d, int row) {
            const qint64 kind = d.valueAt(row, d.fieldIndex(QStringLiteral("WSK"))).toInt();
            const QString source = kind == 1 || kind == 7 ? other : own;
            return data::formatNumber(d.valueAt(row, d.fieldIndex(source)).toDecimal(),
                                      QStringLiteral("0.00"));
        };
    }
}

} // namespace

// One hook shared by all instances, handed out by reference so that a window can assign its
// function. Until then the empty default makes the call do nothing.
std::function<void(int)>& TdmRaportKasa::ShowReportLineEntry() {
    static std::function<void(int)> hook = [](int) {};
    return hook;
}

std::function<void()>& TdmRaportKasa::ShowOnePositionView() {
    static std::function<void()> hook = [] {};
    return hook;
}

// Takes its own copy of the register because the globals are shared; RestoreRegister writes the
// copy back. ActiveRegister is text, and a value that is not a number gives register 0.
TdmRaportKasa::TdmRaportKasa(core::TdmBazaFB& dm, core::TdmFBDane& dane, schema::TdmBazaFBTemp& temp)
    : dm_(dm), dane_(dane), temp_(temp) {
    fb::Database& db = dm_.IBDatabaseZORV();
    lines_ = std::make_unique<data::OwnedList>(db);
    register_ = core::g().ActiveRegister.trimmed().toInt();
    registerKind_ = core::g().RegisterKind;
    ParagraphRegister = core::g().ParagraphRegister;
    core::g().InvoiceEntryCaller = 1;
    ColourCode = static_cast<int>(
        core::ParamStore().ReadInteger(QStringLiteral("RAPKAS_KOLORKOD0"), 0, core::ScopeGlobal));
}

data::DataSet& TdmRaportKasa::Lines() {
    return lines_->dataSet();
}

const data::DataSet& TdmRaportKasa::Lines() const {
    return lines_->dataSet();
}

// Resets the globals that the constructor and the line entries set, then closes the row editor
// before ending the transaction it reads in.
TdmRaportKasa::~TdmRaportKasa() {
    core::g().ChosenContractorCode = 0;
    core::g().InvoiceEntryCaller = 0;
    core::g().FormCommand.clear();
    lines_->close();
    dane_.IBtblFk().close();
    dane_.IBTRFK().end();
    // The editor kept the line statements' texts prepared too.
    dane_.IBtblFk().setSql(QStringList());
}

fb::StatementCache& TdmRaportKasa::LineSaveStatements() {
    if (!lineSaveStatements_)
        lineSaveStatements_ = std::make_unique<fb::StatementCache>(dm_.IBDatabaseZORV(), dane_.IBTRFK());
    return *lineSaveStatements_;
}

data::DataSet& TdmRaportKasa::ReportList() {
    return dane_.tblRaporty();
}

QStringList TdmRaportKasa::LinesSql() const {
    return Lines().sql();
}

// The result is spliced into table and procedure names, which cannot be bound, so it has to pass
// core::checkedYear first.
QString TdmRaportKasa::year() const {
    // The year of the per-year names, checked once per active year.
    const QString active = core::GetActiveYear();
    if (checkedYear_.isEmpty() || active != yearFor_) {
        checkedYear_ = core::checkedYear(dm_.IBDatabaseZORV(), active);
        yearFor_ = active;
    }
    return checkedYear_;
}

QString TdmRaportKasa::account() const {
    return core::CurrentRegisterAccount();
}

void TdmRaportKasa::reportError(const QString& textDRaportKasa) const {
    core::interaction().message(textDRaportKasa, {}, core::MsgIcon::Error);
}

void TdmRaportKasa::reportSaveFailure(const std::exception& e) const {
    const auto* fe = dynamic_cast<const fb::Error*>(&e);
    if (fe && !fe->isLockTimeout() && !fe->isUpdateConflict())
        reportError(fe->text());
    else
        core::interaction().message(core::SaveFailureText(e));
}

bool TdmRaportKasa::IsCashBook() const {
    return core::IsCashBookRegister(register_);
}

void TdmRaportKasa::RestoreRegister() const {
    core::g().ActiveRegister = QString::number(register_);
    core::g().RegisterKind = registerKind_;
}

// ---- the list and the current report ----

void TdmRaportKasa::GetPierwszyRaport() {
    // The order matters: loading the list sets the number and date that OpenReportLines binds. A
    // register without a row in rejestry leaves Special empty.
    LoadReportList();
    OpenReportLines();
    const auto special =
        fb::readRow(dm_.IBDatabaseZORV(), QStringLiteral("select specjal from rejestry where rej=:REJ"),
                    {{QStringLiteral("REJ"), register_}});
    Special = special ? special->at(0).toString().trimmed() : QString();
}

void TdmRaportKasa::LoadReportList(bool keepCurrent) {
    const QString period = core::ActivePeriod();
    QList<ReportSummaryRow> summary;
    {
        fb::Transaction tr(dm_.IBDatabaseZORV(), fb::ReadOnlyOptions());
        summary = ReadReportSummary(dm_.IBDatabaseZORV(), tr, year(), period, register_);
        tr.commit();
    }
    const OpeningBalance opening = RegisterOpeningBalance(dm_.IBDatabaseZORV(), year(), account(),
                                                          core::CurrentRegisterBalanceAccount(), period);
    BuildCashReportList(dane_, temp_, summary, QString(), QDate(), opening,
                        core::PeriodFirstDate(core::g().ActiveMonth));
    data::DataSet& list = ReportList();
    bool found = false;
    // Number and date are compared again here because LocateCurrentReport stops on the last row
    // when it finds nothing and does not report that. An imported report is looked up by number
    // alone.
    if (keepCurrent) {
        LocateCurrentReport();
        found = list.recNo() >= 0 &&
                list.value(QStringLiteral("NR_RAPORTU")).toString().trimmed() == ReportNumber.trimmed() &&
                list.value(QStringLiteral("DATA")).toDate() == ReportDate;
    } else if (!ImportedReportNumber.isEmpty()) {
        found = list.locate(QStringLiteral("NR_RAPORTU"), {fb::Value(ImportedReportNumber)});
    }
    if (!found) list.last();
    // A kept report that is gone gives way to the last row. TakeListRow still reads SALDO_NARA as
    // 0 here; the next call computes the balances and sets ShownBalance anew.
    if (!keepCurrent || !found) TakeListRow();
    ComputeRunningBalances();
}

void TdmRaportKasa::LocateCurrentReport() {
    data::DataSet& list = ReportList();
    for (list.first(); !list.eof(); list.next())
        if (list.value(QStringLiteral("NR_RAPORTU")).toString().trimmed() == ReportNumber.trimmed() &&
            list.value(QStringLiteral("DATA")).toDate() == ReportDate)
            return;
    list.last();
}

void TdmRaportKasa::TakeListRow() {
    data::DataSet& list = ReportList();
    if (list.recNo() < 0) return;
    ReportNumber = list.value(QStringLiteral("NR_RAPORTU")).toString();
    ReportDate = list.value(QStringLiteral("DATA")).toDate();
    ShownBalance = list.value(QStringLiteral("SALDO_NARA")).toMoney();
}

void TdmRaportKasa::ComputeRunningBalances() {
    data::DataSet& list = ReportList();
    cash::ComputeRunningBalances(list);
    if (list.recNo() >= 0) ShownBalance = list.value(QStringLiteral("SALDO_NARA")).toMoney();
}

void TdmRaportKasa::OpenReportLines() {
    const QString y = year();
    QString select = QStringLiteral(
        "select A.Ksiegowane,A.Lp_Rej,A.Data,A.Symbol_Dok,A.NR_DOK,A.NUMFAK,A.KWOTA_WN,A.KWOTA_MA,A.WSK,"
        "A.KONTO,A.TRESC,A.KOD,A.Data_Faktury,A.Nr_DOWODU,A.OPERATOR,A.KTO_AKT,A.DATA_AKT,A.KLUCZ,"
        "A.NR_PACZKI,B.NAZWA,A.DATA_ZAPL,A.ROBR,A.KG,A.NR_PACZKI2");
    if (core::UsesForeignCurrencies()) select += QStringLiteral(",A.KWOTA_WALUTA,A.KURS,A.SYM_WAL");
    if (core::UsesExtraCostTypes()) select += QStringLiteral(",RO_KO,RO_KO1");
    // The left join keeps a line whose account has no FKMIES row in the month; its NAZWA is then
    // null. Both orders begin with LP_REJ, so the last row belongs to the line with the highest
    // number, which LineEntryReturned relies on.
    const QStringList sql = {
        select,
        QStringLiteral("From FK_") + y + QStringLiteral(" A LEFT JOIN FKMIES") + y +
            QStringLiteral(" B ON A.KONTO=B.KONTO AND A.ROKMC=B.ROKMC "),
        QStringLiteral("where A.ROKMC=:PROKMC and A.REJ=:PREJ and A.NR_DOWODU=:NRDOWODU and A.DATA=:XDATA "
                       "and A.LP_REJ>0 "),
        core::OrdersCashLinesByInvoiceDate() ? QStringLiteral("Order by LP_REJ,WSK,A.Data_Faktury")
                                             : QStringLiteral("Order by LP_REJ,WSK,KONTO")};
    if (core::g().IsAdministrator) {
        // The text is written with its parameter names, so the file shows the statement without
        // the values bound below.
        const QString path = QDir(core::ParamStore().ProgramDir()).filePath(QStringLiteral("rk.sql"));
        core::writeFileAtomically(path, sql.join(u'\n').toUtf8());
    }
    lines_->openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        ds.setSql(sql);
        ds.setParam(QStringLiteral("PROKMC"), core::ActivePeriod());
        ds.setParam(QStringLiteral("PREJ"), register_);
        ds.setParam(QStringLiteral("NRDOWODU"), ReportNumber);
        ds.setParam(QStringLiteral("XDATA"), ReportDate);
        ds.open();
    });
    Lines().fetchAll();
    Lines().first();
    core::FormatFields(Lines());
    showDecreeAmountsSwapped(Lines());
    EmptyReport = Lines().isEmpty();
}

bool TdmRaportKasa::listHas(const QString& number, const QDate& date) {
    data::DataSet& list = ReportList();
    const int nr = list.fieldIndex(QStringLiteral("NR_RAPORTU"));
    const int when = list.fieldIndex(QStringLiteral("DATA"));
    const int rows = list.recordCount();
    for (int row = 0; row < rows; ++row)
        if (list.valueAt(row, nr).toString() == number && list.valueAt(row, when).toDate() == date)
            return true;
    return false;
}

bool TdmRaportKasa::DodajNowyRaport(const QString& number, const QDate& date) {
    if (listHas(number, date)) {
        core::interaction().message(textDRaportKasa("Taki raport już występuje"));
        return false;
    }
    // The row goes into the list alone. Until ledger rows carry this number and date, the next
    // LoadReportList rebuilds the list without it.
    data::DataSet& list = ReportList();
    list.append();
    list.setValue(QStringLiteral("DATA"), date);
    list.setValue(QStringLiteral("NR_RAPORTU"), number);
    list.post();
    return true;
}

bool TdmRaportKasa::AddNewReport(const QString& number, const QDate& date) {
    if (!core::CheckDateInActiveMonth(date)) return false;
    if (!DodajNowyRaport(number, date)) return false;
    ComputeRunningBalances();
    ReportList().last();
    TakeListRow();
    OpenReportLines();
    EmptyReport = true;
    return true;
}

QDate TdmRaportKasa::ProposedNewReportDate() const {
    const QDate first = core::PeriodFirstDate(core::g().ActiveMonth);
    // The opening row is dated the day before the month, so with it as the current report this
    // test fails and its date is not proposed.
    if (ReportDate.isValid() && ReportDate.year() == first.year() && ReportDate.month() == first.month())
        return ReportDate;
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1);
}

QString TdmRaportKasa::ProposedNewReportNumber() {
    data::DataSet& list = ReportList();
    const int column = list.fieldIndex(QStringLiteral("NR_RAPORTU"));
    // Goes backwards from the end and passes over blank numbers and the opening row. With "STAN
    // POCZ", "7" and "8" in the list the proposal is "9".
    if (list.active() && column >= 0)
        for (int row = list.recordCount() - 1; row >= 0; --row) {
            const QString number = list.valueAt(row, column).toString().trimmed();
            if (!number.isEmpty() && number != OpeningReportNumber()) return NextReportNumber(number);
        }
    QString last;
    fb::inOwnTransaction(dm_.IBDatabaseZORV(), [&](fb::Transaction& tr) {
        fb::Query q(dm_.IBDatabaseZORV(), tr);
        // Periods are text of the form YYYY.MM, so "<" compares them in time order: in 2026.04 the
        // search takes the newest row of 2026.03 or, failing that, of an earlier month. No row
        // leaves last empty, and the proposal is "1".
        q.setSql(QStringLiteral("SELECT FIRST 1 NR_DOWODU FROM FK_") + year() +
                 QStringLiteral(" WHERE REJ=:REJ AND LP_REJ>0 AND ROKMC<:ROKMC AND NR_DOWODU<>:OPENING "
                                "ORDER BY ROKMC DESC, DATA DESC, KLUCZ DESC"));
        q.setParam(QStringLiteral("REJ"), register_);
        q.setParam(QStringLiteral("ROKMC"), core::ActivePeriod());
        q.setParam(QStringLiteral("OPENING"), OpeningReportNumber());
        q.open();
        if (!q.eof()) last = q.field(0).toString();
    });
    return NextReportNumber(last);
}

bool TdmRaportKasa::IsOpeningBalanceReport() const {
    return ReportNumber.trimmed() == OpeningReportNumber();
}

bool TdmRaportKasa::RefuseOpeningBalanceReport() const {
    if (!IsOpeningBalanceReport()) return false;
    core::interaction().message(
        textDRaportKasa("Stan początkowy nie podlega tutaj edycji,Dokonaj wyboru innego raportu"));
    return true;
}

// Expects the globals to name the new register already. On refusal register_ is untouched, so the
// list and lines shown stay those of the old one.
bool TdmRaportKasa::SwitchRegister(const QString& previous) {
    const int chosen = core::g().ActiveRegister.trimmed().toInt();
    if (!core::IsCashBookRegister(chosen) && core::CurrentRegisterAccount().trimmed().isEmpty()) {
        core::interaction().message(textDRaportKasa("Nie jest wpisane konto rejestru kasowego"));
        core::g().ActiveRegister = previous;
        return false;
    }
    register_ = chosen;
    registerKind_ = core::g().RegisterKind;
    ParagraphRegister = core::g().ParagraphRegister;
    // An imported number belongs to the old register; left in place, it would make LoadReportList
    // look for it in the new register's list.
    ImportedReportNumber.clear();
    GetPierwszyRaport();
    return true;
}

// ---- starting a line entry ----

void TdmRaportKasa::NewLineButton() {
    // Clears what an earlier entry may have left, so that LineEntryReturned does not repair a line
    // unrelated to this entry.
    CorrectedLine = 0;
    ExtendedLine = 0;
    core::g().ChosenContractorCode = 0;
    if (core::ReportCashEntryLock()) return;
    if (!EmptyReport && Lines().value(QStringLiteral("KG")).toString().trimmed() == QStringLiteral("T")) {
        core::interaction().message(textDRaportKasa("Raport zatwierdzony.Nie można poprawiać ! "));
        return;
    }
    if (RefuseOpeningBalanceReport()) return;
    core::g().EditedLineKey = 0;
    core::g().AddToLineNumber = 0;
    Changed = true;
    ShowReportLineEntry()(1);
}

void TdmRaportKasa::NewLineKey() {
    if (core::IsCashEntryLocked()) {
        core::interaction().message(textDRaportKasa("Miesiąc jest już zamknięty "));
        return;
    }
    if (RefuseOpeningBalanceReport()) return;
    Changed = true;
    OpenLedgerRowEditor(0);
    ShowReportLineEntry()(1);
}

// Once the opening balance and approved lines (KG "T") are turned away, there are three ways on:
// an empty report starts a new line in mode 1, a line with both amounts zero goes to correction in
// mode 2, and other lines open in the one-position view.
void TdmRaportKasa::ViewLine() {
    ExtendedLine = 0;
    core::g().AddToLineNumber = 0;
    core::g().ChosenContractorCode =
        EmptyReport ? 0 : static_cast<int>(Lines().value(QStringLiteral("KOD")).toInt());
    if (RefuseOpeningBalanceReport()) return;
    if (!EmptyReport && Lines().value(QStringLiteral("KG")).toString().trimmed() == QStringLiteral("T")) {
        core::interaction().message(textDRaportKasa("Pozycja zatwierdzona.Nie można poprawiać ! "));
        return;
    }
    if (EmptyReport) {
        core::g().EditedLineKey = 0;
        Changed = true;
        ShowReportLineEntry()(1);
        return;
    }
    dane_.CurrentPacket = static_cast<int>(Lines().value(QStringLiteral("NR_PACZKI")).toInt());
    // Kept in a local because the lines are reopened below and the current row is lost; the key
    // finds it again.
    const qint64 key = Lines().value(QStringLiteral("KLUCZ")).toInt();
    // Both amounts have to be zero: a line with 0 and 25.00 goes on to the one-position view. A
    // row of kind 5 goes there too, even with zeros.
    if (Lines().value(QStringLiteral("KWOTA_WN")).toMoney().isZero() &&
        Lines().value(QStringLiteral("KWOTA_MA")).toMoney().isZero() &&
        Lines().value(QStringLiteral("WSK")).toInt() != 5) {
        if (!core::UserRightGranted(QStringLiteral("P_109"))) {
            core::interaction().message(textDRaportKasa("Brak uprawnień do poprawiania"));
            return;
        }
        CorrectedLine = static_cast<int>(Lines().value(QStringLiteral("LP_REJ")).toInt());
        core::g().EditedLineKey = static_cast<int>(key);
        core::g().CancelledLineMode =
            Lines().value(QStringLiteral("TRESC")).toString().trimmed() == QStringLiteral("ANULOWANO") ? 2
                                                                                                       : 0;
        Changed = true;
        ShowReportLineEntry()(2);
        return;
    }
    if (core::ReportCashEntryLock()) return;
    OpenLedgerRowEditor(key);
    // The row can have been deleted elsewhere since the lines were read; then there is nothing to
    // show.
    if (dane_.IBtblFk().isEmpty()) return;
    ShowOnePositionView()();
    OpenReportLines();
    Lines().locate(QStringLiteral("KLUCZ"), {fb::Value(key)});
}

void TdmRaportKasa::LineEntryReturned() {
    // A reference to the global, so clear() below empties FormCommand itself and the same answer
    // is not handled twice.
    QString& command = core::g().FormCommand;
    if (command == QStringLiteral("BYLANOWAPOZYCJA")) {
        OpenReportLines();
        if (CorrectedLine != 0) {
            RepairSeveralInvoicesLine(CorrectedLine);
            Lines().locate(QStringLiteral("LP_REJ"), {fb::Value(CorrectedLine)});
            CorrectedLine = 0;
        } else {
            Lines().last();
        }
    } else if (command == QStringLiteral("BYLROLLBACK")) {
        OpenReportLines();
        Lines().last();
    }
    command.clear();
    // Done whatever the answer was, even an empty one, because an entry may have left another
    // register in the shared globals.
    RestoreRegister();
    if (ExtendedLine != 0) {
        // The number is copied and the field cleared before the repair, so that a repair that
        // throws does not leave it pending for the next return.
        const int line = ExtendedLine;
        ExtendedLine = 0;
        RepairLineAndRefresh(line);
        Lines().locate(QStringLiteral("LP_REJ"), {fb::Value(line)});
    }
}

} // namespace cash
