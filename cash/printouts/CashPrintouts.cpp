/*
 * Produces the cash register's printouts: vouchers, cash reports, the collective statement, the
 * accounting note and the account turnovers. Each printout gathers its rows from the database,
 * hands them to a layout object and shows the result in a preview, with errors on the way turned
 * into a message and a false result. Prepare picks the printout by Kind, and the date range and
 * option members flow into it through Request or directly. Register, month and year come from the
 * program's globals, so these must be set beforehand. For cash reports the list of reports with
 * its running balances has to be built first, since the balances printed are taken from it.
 */
#include "cash/printouts/CashPrintouts.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "cash/printouts/VoucherLayouts.h"
#include "cash/printouts/Vouchers.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "platform/report/PrintPort.h"
#include "platform/report/Report.h"

namespace cash {

namespace {

void preview(const report::CompositeReport& doc) {
    report::showPreview(doc);
}

void preview(report::Report& r) {
    report::CompositeReport doc;
    doc.title = r.title;
    // The document holds a pointer to the report, not a copy, so the report has to live until the
    // preview returns.
    doc.reports.push_back(&r);
    preview(doc);
}

// Runs a printout; a database or layout error is shown and prints nothing.
bool shielded(const std::function<bool()>& work) {
    core::WaitCursor wait;
    try {
        // The work's own false, for instance when there was nothing to print, reaches the caller
        // just as a caught error does; the message has been shown by then in either case.
        return work();
    } catch (const fb::Error& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()), {}, core::MsgIcon::Error);
    }
    return false;
}

} // namespace

// Gathers the vouchers of the chosen lines, passes them through the form's table and prints the
// rows read back from that table.
bool PrintCashSlips(core::TdmBazaFB& dm, schema::TdmBazaFBTemp& temp, data::DataSet& lines,
                    const QList<int>& chosen, int registerNo) {
    return shielded([&] {
        VoucherOptions options;
        QVariant onVoucher = false;
        core::ParamStore().ReadGlobalValue(QStringLiteral("CzyKontoNaKP"), QStringLiteral("FK"), false,
                                           core::KindBoolean, onVoucher);
        options.accountOnVoucher = onVoucher.toBool();
        options.currencies = core::UsesForeignCurrencies();
        options.contractor = [](int code, QString& name, QString& place) {
            core::ContractorNameAndPlace(code, name, place);
        };
        VoucherBatch batch = GatherVouchers(dm.IBDatabaseZORV(), VoucherSourceRows(lines), chosen, options);
        // This leaves before the first voucher's kind is asked for below, which needs a batch that
        // is not empty.
        if (batch.vouchers.isEmpty()) {
            core::interaction().message(QStringLiteral("Nie znaleziono w raporcie pozycji do wydruku KP/KW"),
                                        {}, core::MsgIcon::Warning);
            return false;
        }
        TFmKpKw form(temp);
        FillVoucherTable(form, batch);
        VoucherPrintSettings settings = VoucherPrintSettings::current(dm, registerNo);
        // Whether names are set small depends on the vouchers gathered, so the batch overrides the
        // register's current settings.
        settings.smallNames = batch.smallNames;
        const QList<VoucherRow> rows = form.Rows();
        std::unique_ptr<VoucherPrint> print;
        // The number of chosen lines decides, not the number of vouchers found. With one line or
        // none chosen, the kind of the first voucher sets the form.
        if (chosen.size() > 1) {
            print = VoucherPrint::Several(rows, settings);
        } else {
            form.VoucherKind = batch.vouchers.first().kind;
            print = VoucherPrint::Single(rows, form.VoucherKind, settings);
        }
        preview(print->composite());
        return true;
    });
}

// Leaves the data set open on the caller's database and transaction, so both must outlive its use.
void OpenVoucherLineChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& year,
                           const QString& period, int registerNo, const QString& reportNumber,
                           const QDate& reportDate) {
    ds.close();
    ds.setDatabase(&db, &tr);
    // A table name cannot be bound as a parameter, so the year goes into the text through
    // checkedIdentifier, 2024 giving FK_2024, while the other values are bound. Entries with the
    // same LP_REJ and symbol are summed into one row: 30 and 70 show as 100.
    ds.setSql(QStringList{
        QStringLiteral(
            "SELECT LP_REJ,SYMBOL_DOK,SUM(KWOTA_WN) As KWOTA_WN,SUM(KWOTA_MA) As KWOTA_MA,MAX(TRESC) "
            "AS TRESC"),
        QStringLiteral("FROM ") + core::checkedIdentifier(QStringLiteral("FK_") + year),
        QStringLiteral(
            "WHERE ROKMC=:PROKMC AND REJ=:PREJ AND NR_DOWODU=:NRDOWODU AND DATA=:XDATA AND LP_REJ>0 "
            "AND (WSK=0 OR WSK=3)"),
        QStringLiteral("GROUP BY LP_REJ,SYMBOL_DOK ORDER BY LP_REJ")});
    ds.setParam(QStringLiteral("PROKMC"), period);
    ds.setParam(QStringLiteral("PREJ"), registerNo);
    ds.setParam(QStringLiteral("NRDOWODU"), reportNumber);
    ds.setParam(QStringLiteral("XDATA"), reportDate);
    ds.open();
}

CashPrintouts::CashPrintouts(core::TdmBazaFB& dm, core::TdmFBDane& dane, schema::TdmBazaFBTemp& temp)
    : dm_(dm), dane_(dane), temp_(temp) {
    // The range starts as the whole active month, so the month must be set before this object is
    // made.
    ResetDates();
}

QString CashPrintouts::KindTitle(int kind) {
    switch (kind) {
    case 1:
        return QStringLiteral("ZBIORCZE ZESTAWIENIE KASY");
    case 2:
        return QStringLiteral("NOTA KSIĘGOWA Z KASY");
    case 3:
        return QStringLiteral("ZESTAWIENIE OBROTÓW NA KONTACH");
    default:
        return QStringLiteral("Wydruki raportów kasowych");
    }
}

int CashPrintouts::KindHelpContext(int kind) {
    switch (kind) {
    case 1:
        return 532000;
    case 2:
        return 533000;
    case 3:
        return 534000;
    case 4:
        return 531000;
    default:
        return 0; // unchanged
    }
}

void CashPrintouts::ResetDates() {
    From = core::PeriodFirstDate(core::g().ActiveMonth);
    To = core::PeriodLastDate(core::g().ActiveMonth);
}

// Takes a snapshot of the globals and option members. Report number, report date and cashier are
// not filled here; PrintCashReport adds them where they apply.
CashReportRequest CashPrintouts::Request(int kind) const {
    CashReportRequest r;
    r.year = core::g().ActiveYear;
    r.period = core::ActivePeriod();
    r.registerNo = core::g().ActiveRegister.toInt();
    r.registerAccount = core::CurrentRegisterAccount();
    r.wholePeriod = WholePeriod;
    r.decrees = Decrees;
    r.synthetic = Synthetic;
    r.from = From;
    r.to = To;
    r.kind = kind;
    r.voucherAndCardSums = core::PrintsVoucherAndCardSums();
    r.settlementAccountsWhole = core::ListsSettlementAccountsInCashNote();
    return r;
}

// Builds the list of reports for the active register and period, then prints either the whole
// period or the one report picked from it.
bool CashPrintouts::PrepareCashReport(int kind) {
    bool chosen = false;
    ReportListRow one;
    const bool listed = shielded([&] {
        const CashReportRequest r = Request(kind);
        QList<ReportSummaryRow> summary;
        fb::inOwnTransaction(dm_.IBDatabaseZORV(), [&](fb::Transaction& tr) {
            summary = ReadReportSummary(dm_.IBDatabaseZORV(), tr, r.year, r.period, r.registerNo);
        });
        const OpeningBalance opening = RegisterOpeningBalance(
            dm_.IBDatabaseZORV(), r.year, r.registerAccount, core::CurrentRegisterBalanceAccount(), r.period);
        BuildCashReportList(dane_, temp_, summary, QString(), QDate(), opening,
                            core::PeriodFirstDate(core::g().ActiveMonth));
        // Works on the list just built, so it must follow BuildCashReportList and come before any
        // balance is read from the rows.
        ComputeRunningBalances(dane_.tblRaporty());
        return true;
    });
    if (!listed) return false;
    // The null pointer tells PrintCashReport to take the whole period; no report is asked for.
    if (WholePeriod) return PrintCashReport(kind, nullptr);
    data::DataSet& list = dane_.tblRaporty();
    // The choice is made by moving the list's current record. A missing callback or a refusal ends
    // the printout without a message.
    if (!chooseReport || !chooseReport(list)) return false;
    const QList<ReportListRow> rows = ReportListRows(list);
    // The record number is used as a zero-based index into the rows, so ReportListRows must keep
    // the list's order. The bounds test catches a list without a current record.
    const int at = list.recNo();
    if (at < 0 || at >= rows.size()) return false;
    one = rows.at(at);
    chosen = true;
    return chosen && PrintCashReport(kind, &one);
}

// The pointer decides between one report and the whole period and overrides the WholePeriod that
// Request copied. In both cases the balances come from the list PrepareCashReport has filled.
bool CashPrintouts::PrintCashReport(int kind, const ReportListRow* one) {
    CashReportRequest r = Request(kind);
    CashReportBalances balances;
    if (one) {
        balances = ReportBalances(*one);
        r.wholePeriod = false;
        r.reportNumber = one->number;
        r.reportDate = one->date;
    } else {
        r.wholePeriod = true;
        balances = PeriodBalances(ReportListRows(dane_.tblRaporty()), r.from, r.to);
    }
    if (kind == 44) {
        QStringList cashiers;
        // The names are read in a shielded run of their own, so its wait cursor has ended when
        // chooseCashier asks the user.
        if (!shielded([&] {
                cashiers = CashReportCashiers(dm_.IBDatabaseZORV(), r);
                return true;
            }))
            return false;
        // No callback, no answer and an empty name all cancel the printout.
        const std::optional<QString> who = chooseCashier ? chooseCashier(cashiers) : std::nullopt;
        if (!who || who->isEmpty()) return false;
        r.cashier = *who;
    }
    return shielded([&] {
        const CashReportData data = LoadCashReport(dm_.IBDatabaseZORV(), r, balances);
        CashReportCaptions captions;
        captions.companyName = core::ParamStore().CompanyName();
        captions.registerCaption =
            r.registerAccount + QStringLiteral(": ") + core::AccountName(r.registerAccount);
        captions.showsPln = core::ShowsPlnOnCashReport();
        // The layout stays alive until the preview of its composite has returned.
        TfmQRrkasy layout(r, balances, data, captions);
        preview(layout.composite());
        return true;
    });
}

StatementCaptions CashPrintouts::statementCaptions() const {
    StatementCaptions c;
    const int reg = core::g().ActiveRegister.toInt();
    c.companyName = core::ParamStore().CompanyName();
    c.registerCaption = QString::number(reg) + u' ' + core::RegisterName(reg);
    c.registerAccount = core::CurrentRegisterAccount();
    c.registerName = [](int n) { return core::RegisterName(n); };
    c.registerAccountOf = [](int n) {
        // The register's account is read for the row's register.
        const QString kept = core::g().ActiveRegister;
        // CurrentRegisterAccount takes no register but reads the active one, so that is switched
        // for the call. It must be put back before returning, as the other printouts take their
        // register from the same global.
        core::g().ActiveRegister = QString::number(n);
        QString account = core::CurrentRegisterAccount();
        core::g().ActiveRegister = kept;
        return account;
    };
    return c;
}

// Goes the same way as PrepareCashReport up to the list, but builds it with "ZK" and From, and
// lays out the statement from the summary and opening balance directly instead of reading the list
// back.
bool CashPrintouts::PrintCollectiveStatement() {
    return shielded([&] {
        const CashReportRequest r = Request(1);
        QList<ReportSummaryRow> summary;
        fb::inOwnTransaction(dm_.IBDatabaseZORV(), [&](fb::Transaction& tr) {
            summary = ReadReportSummary(dm_.IBDatabaseZORV(), tr, r.year, r.period, r.registerNo);
        });
        const OpeningBalance opening = RegisterOpeningBalance(
            dm_.IBDatabaseZORV(), r.year, r.registerAccount, core::CurrentRegisterBalanceAccount(), r.period);
        BuildCashReportList(dane_, temp_, summary, QStringLiteral("ZK"), QDate(), opening, From);
        TfmQRZKasa layout(BuildCollectiveStatement(summary, opening, From, To), From, To,
                          statementCaptions());
        preview(layout.layout());
        return true;
    });
}

bool CashPrintouts::PrintAccountingNote() {
    return shielded([&] {
        // The request is made from the chosen dates alone; the option members for whole period,
        // decrees and synthetic accounts have no effect on this note or on the turnovers.
        const QList<NoteRow> rows =
            AccountingNoteRows(dm_.IBDatabaseZORV(), StatementRequest::current(From, To));
        TFmQRNKasy layout(rows, From, To, statementCaptions());
        preview(layout.layout());
        return true;
    });
}

bool CashPrintouts::PrintAccountTurnovers() {
    return shielded([&] {
        const QList<TurnoverRow> rows =
            AccountTurnoverRows(dm_.IBDatabaseZORV(), StatementRequest::current(From, To));
        TfmQrObrotyKasy layout(rows, From, To, statementCaptions());
        preview(layout.layout());
        return true;
    });
}

// Kinds other than 1 to 3 all go to the cash report, which receives the number and treats 44 as
// the report of one cashier.
bool CashPrintouts::Prepare() {
    switch (Kind) {
    case 1:
        return PrintCollectiveStatement();
    case 2:
        return PrintAccountingNote();
    case 3:
        return PrintAccountTurnovers();
    default:
        return PrepareCashReport(Kind);
    }
}

} // namespace cash
