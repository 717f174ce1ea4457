// The save of a report line: the numbers and the ledger rows in one save of
// the seam over the ledger transaction of TdmFBDane (IBTRFK), under the
// register-writing semaphore.

#include "cash/lines/dRap1Poz.h"

#include "base/interaction/Interaction.h"
#include "cash/reports/dRaportKasa.h"
#include "cash/several/Decrees.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/lookups/MasterDataLinks.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/Save.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Error.h"
#include "platform/db/StatementCache.h"
#include "platform/db/Statements.h"

#include <QHash>

namespace cash {

namespace {

// Decodes the literal as UTF-8, so Polish letters such as the "ę" in "Przeksięgowanie" reach the
// row text intact.
QString textDRap1PozWrite(const char* s) {
    return QString::fromUtf8(s);
}

using Row = QList<std::pair<QString, fb::Value>>;

// The editor's current row without its key.
Row currentRow(data::DataSet& fk) {
    Row row;
    for (int i = 0; i < fk.fieldCount(); ++i) {
        const QString name = fk.field(i).name;
        // Carrying KLUCZ over would give the copied row the key of its source. The comparison
        // ignores case, so the spelling of the column name in the data set does not matter.
        if (name.compare(QStringLiteral("KLUCZ"), Qt::CaseInsensitive) == 0) continue;
        row.append({name, fk.value(name)});
    }
    return row;
}

// Appends a copy of the row with the changes and posts it.
void appendCopy(data::DataSet& fk, const Row& copy, const Row& changes) {
    // After the append the new blank row is the current one, so the values to copy must have been
    // read from the source row beforehand, as currentRow does.
    fk.append();
    for (const auto& [name, value] : copy)
        fk.setValue(name, value);
    // The changes go in after the copy, so a column present in both lists ends with the changed
    // value.
    for (const auto& [name, value] : changes)
        fk.setValue(name, value);
    fk.post();
}

} // namespace

// Names the stage of the save to whoever set ShowSaveStep; without a handler it does nothing.
// finish passes an empty name to clear the last stage.
void TdmRap1Poz::step(const QString& name) {
    if (ShowSaveStep) ShowSaveStep(name);
}

// Saves a new line, or a correction when Mode is 2. The rows are written inside one core::Save run
// that may call its body again after an update conflict. Each path out goes through finish, which
// ends the transaction, shows the pending message and resets the state of the line.
void TdmRap1Poz::WriteLine() {
    message_.clear();
    *FormCommand = QStringLiteral("ZAPIS_RK");
    TRekordZaplat& invoice = ChosenInvoice;
    // A prepayment has no invoice of its own, so it takes the report date as invoice date. Side 0
    // gives ROBR 1 and side 1 gives ROBR 2; the -1 left by finish matches neither and keeps ROBR
    // as it was. This is done before the snapshot below, so a repeated attempt keeps it.
    if (LineKind == LinePrepayment) {
        if (F.prepaymentSide == 0) invoice.ROBR = 1;
        if (F.prepaymentSide == 1) invoice.ROBR = 2;
        invoice.DATA_FAKTURY = reports_.ReportDate;
    }
    bool writingRows = false;
    // The line's own messages: a database failure of its rows is followed by
    // "Zapis przerwany (P)" shown when the save ends.
    const auto report = [&](const std::exception& e) {
        // The rollback comes first, so nothing of the attempt is still pending when the error is
        // shown. Closed-month and busy texts wait in message_ until finish; other errors are shown
        // here at once.
        rollBack();
        if (dynamic_cast<const core::ClosedMonthError*>(&e)) {
            message_ = core::ClosedMonthText();
        } else if (const auto* busy = dynamic_cast<const core::BusyError*>(&e)) {
            message_ = busy->text();
        } else if (const auto* fe = dynamic_cast<const fb::Error*>(&e)) {
            dm_.ShowText(fe->text());
            // writingRows is captured by reference and holds the stage at the moment of failure. A
            // database error while numbers are still being drawn therefore shows only its own
            // text.
            if (writingRows) message_ = QStringLiteral("Zapis przerwany (P)");
        } else {
            dm_.ShowText(QString::fromUtf8(e.what()));
        }
    };
    if (Mode != 2) {
        try {
            // Only new lines ask whether posting is allowed. A refusal or an error here leaves
            // before the save is built, yet still passes through finish to clean up.
            if (!MoznaKsiegowac()) {
                finish();
                return;
            }
        } catch (const std::exception& e) {
            report(e);
            finish();
            return;
        }
        step(QStringLiteral("Open semafor"));
    }
    // What an attempt repeated after an update conflict starts again from.
    const TLineFields typed = F;
    const TRekordZaplat chosen = ChosenInvoice;
    const core::Money shownBalance = reports_.ShownBalance;
    data::DataSet& list = reports_.ReportList();
    // The receipts and payments of the list are remembered only when it stands on a row; reading
    // them without a current row would have no meaning.
    const bool listRow = list.active() && list.recNo() >= 0;
    const core::Money listReceipts =
        listRow ? list.value(QStringLiteral("PRZYCHOD")).toMoney() : core::Money();
    const core::Money listPayments =
        listRow ? list.value(QStringLiteral("ROZCHOD")).toMoney() : core::Money();

    core::SaveOptions options;
    // A correction takes no semaphore: it draws no number.
    options.semaphore = Mode == 2 ? core::RecordSemaphore::None : core::RecordSemaphore::Register;
    options.registerNo = reports_.Register();
    // A month closed by another workstation since the window opened.
    options.periods = {core::ActivePeriod()};
    options.report = report;
    options.dm = &dm_;
    options.balances = &dane_.LedgerBalances();
    // The paid rows of a line of several invoices are taken off their list as
    // they are written: such a line fails at once instead of repeating.
    options.failAtOnce = Mode != 2 && (LineKind == LineSeveralInvoices || LineKind == LineTransferOut);
    core::Save save(dm_.IBDatabaseZORV(), dane_.IBTRFK(), options);
    // The save's statements stay prepared from one line of the report to the next.
    fb::UseStatementCache cached(reports_.LineSaveStatements());
    // The body may run more than once, so everything it changes in memory must be restored or
    // drawn anew at its start. The result tells whether the line was saved.
    const bool saved = save.run([&] {
        // A database rollback does not undo fields, balances or list values in memory. Without
        // this restoring, a second attempt would adjust the totals on top of the first attempt's
        // adjustment.
        if (save.attempt() > 1) {
            F = typed;
            ChosenInvoice = chosen;
            reports_.ShownBalance = shownBalance;
            if (listRow && list.recNo() >= 0) {
                list.edit();
                list.setValue(QStringLiteral("PRZYCHOD"), listReceipts);
                list.setValue(QStringLiteral("ROZCHOD"), listPayments);
                list.post();
            }
            message_.clear();
        }
        // A failed earlier attempt may have left the flag set, and this one starts with drawing
        // numbers again.
        writingRows = false;
        if (Mode == 2) {
            reports_.OpenLedgerRowEditor(CorrectedKey);
        } else {
            reports_.OpenLedgerRowEditor(0);
            // The package key is drawn before any row is written, because the payments and the
            // main row both carry it.
            Package = save.newKey();
            dane_.CurrentPacket = static_cast<int>(Package);
            step(QStringLiteral("Kolejne lp"));
            F.lineNumber = QString::number(drawLineNumber());
            step(QStringLiteral("Kolejne Kp/Kw"));
            numberDocument();
            step(QStringLiteral("Ustalone Kp/Kw"));
            // An invoice number typed by the cashier is kept. On a repeat, F was reset from the
            // typed fields, so a number drawn by the failed attempt is gone and a new one is drawn
            // here.
            if (LineKind == LinePrepayment && F.invoiceNumber.trimmed().isEmpty())
                F.invoiceNumber = hooks().NextPrepaymentNumber ? hooks().NextPrepaymentNumber(*this)
                                                               : NextPrepaymentNumber();
        }
        // A new line for several invoices or an outgoing transfer writes its rows through the
        // payment routine. Corrections take the single-line path whatever their kind.
        if (Mode != 2 && (LineKind == LineSeveralInvoices || LineKind == LineTransferOut)) {
            writeSeveralInvoices();
        } else {
            writingRows = true;
            writeSingleLine();
        }
    });
    // The decrees go once the line holding them is committed: a line that
    // failed keeps them for the cashier's next try.
    if (saved && decrees_) decrees_->Discard();
    // Remembered only after a successful save, because drawLineNumber uses this position as its
    // lower bound. A number from a failed save would point at a line that was never written.
    if (saved && Mode != 2)
        reports_.LastSavedPosition = {Register, F.reportNumber, F.operationDate, core::ActivePeriod(),
                                      static_cast<int>(core::StrToIntSafe(F.lineNumber))};
    finish();
}

int TdmRap1Poz::drawLineNumber() {
    // A line added to an existing one shares its number, so nothing is drawn.
    if (AddedToLine > 0) return AddedToLine;
    const bool byDay =
        core::ParamStore().ReadInteger(QStringLiteral("RodzajRaportuKasowego"), 0, core::ScopeGlobal) == 2;
    core::PositionSource source = core::LedgerDocumentPositions(year(), core::ActivePeriod(), Register,
                                                                F.reportNumber, F.operationDate, byDay);
    // The report's index holds the position last: from the line this report
    // saved last, the maximum reads only the lines at or after it instead of
    // every line of the report. Positions only grow, so the maximum found
    // there is the report's; none found (lines taken away since) falls back
    // to the whole report.
    const TdmRaportKasa::LinePosition& last = reports_.LastSavedPosition;
    // Register, report, day and period must all match, since positions of another report say
    // nothing about this one. A line of 0 means nothing is remembered yet.
    if (last.line > 0 && last.registerNo == Register && last.report == F.reportNumber &&
        last.date == F.operationDate && last.period == core::ActivePeriod()) {
        auto [sql, params] = source.statements.first();
        params.append({QStringLiteral("PFROM"), last.line});
        source.statements.prepend({sql + QStringLiteral(" AND LP_REJ>=:PFROM"), params});
    }
    return core::Save::running(dane_.IBTRFK()).nextPosition(Register, source);
}

// Leaves the typed number, draws a new one or takes over the number of the line being added to. It
// runs inside the save, so that a drawn number belongs to the same attempt as the row.
void TdmRap1Poz::numberDocument() {
    if (F.symbol.toUpper().contains(QStringLiteral("KP"))) {
        const auto row = fb::readRow(dm_.IBDatabaseZORV(), dane_.IBTRFK(),
                                     QStringLiteral("SELECT NIENUM_KP FROM REJESTRY WHERE REJ=:REJ"),
                                     {{QStringLiteral("REJ"), Register}});
        // A register with NIENUM_KP set to 1 keeps the typed number for symbols containing KP, in
        // any letter case. A register without a row here is numbered as usual.
        if (row && row->at(0).toInt() == 1) return;
    }
    if (AddedToLine <= 0) {
        F.documentNumber = NextCashDocumentNumber(F.documentNumber).trimmed();
        return;
    }
    // An added line takes the document number of the current report line, or the remembered one
    // when the list is closed or stands on no row.
    data::DataSet& lines = reports_.Lines();
    F.documentNumber = lines.active() && lines.recNo() >= 0 ? lines.value(QStringLiteral("NR_DOK")).toString()
                                                            : AddedToDocumentNumber;
}

QString TdmRap1Poz::NextCashDocumentNumber(const QString& typed) {
    const QString activeYear = core::GetActiveYear();
    core::TDaneLicznika& r = core::DocNumberRequest();
    // The request is a shared object, so it is emptied first; otherwise fields from an earlier
    // numbering would remain in it.
    r = core::TDaneLicznika{};
    r.RDOK = F.symbol;
    r.REJ = Register;
    r.DATA = F.operationDate;
    r.MC = F.operationDate.month();
    r.ROK = activeYear.toInt();
    r.TYP = QStringLiteral("RK");
    r.TYPLICZ = QStringLiteral("R");
    // The counter name decides which documents count together. For symbol KP, register 3 and
    // active year 2024 it is KP3_2024; method 1 in May makes it KP3_202405, and method 2 on 7 May
    // makes it KP3_202405_07. Padding to two digits keeps months and days the same width.
    QString name = F.symbol.trimmed() + QString::number(Register) + u'_' + activeYear;
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    switch (core::ParamStore().ReadInteger(QStringLiteral("MetodaNrKpKw"), 0, core::ScopeGlobal)) {
    case 1:
        r.TYPLICZ = QStringLiteral("M");
        name += two(F.operationDate.month());
        break;
    case 2:
        r.TYPLICZ = QStringLiteral("D");
        name += two(F.operationDate.month()) + u'_' + two(F.operationDate.day());
        break;
    default:
        break;
    }
    r.MAG.clear();
    const QString number =
        dane_.NextDocumentNumberInDataModule(name, core::CashDocumentPattern(F.symbol).toUpper());
    // When no number comes back, the typed one stands, so the field is not blanked.
    return number.isEmpty() ? typed : number;
}

void TdmRap1Poz::writeDecrees() {
    if (hooks().ZapiszDodatkoweDekrety)
        hooks().ZapiszDodatkoweDekrety(*this);
    else
        ZapiszDodatkoweDekrety();
}

// Only core::WriteError is held back until both parts have run; other exceptions leave at once and
// end the attempt.
void TdmRap1Poz::writeSeveralInvoices() {
    *FormCommand = QStringLiteral("BYLANOWAPOZYCJA");
    ChosenInvoice.DATA_ZAPL = F.paymentDate;
    // The decrees are written after failed invoice rows too; the line fails after both.
    bool failed = false;
    try {
        if (hooks().ZapiszWplatyKilkuFaktur)
            hooks().ZapiszWplatyKilkuFaktur(*this);
        else
            ZapiszWplatyKilkuFaktur();
    } catch (const core::WriteError&) {
        failed = true;
    }
    if (DecreesEntered) {
        try {
            writeDecrees();
        } catch (const core::WriteError&) {
            failed = true;
        }
    }
    SingleLinePage = true;
    // abandon rolls back the transaction, so the part that did succeed is not kept without the
    // other.
    if (failed) abandon(QStringLiteral("Zapis przerwany (DD)"));
}

// Updates the payments first, then writes the main ledger row, its month balance, and the VAT,
// currency-difference and decree rows that depend on it. They share one transaction, so a failure
// at any step undoes the earlier ones.
void TdmRap1Poz::writeSingleLine() {
    TRekordZaplat& invoice = ChosenInvoice;
    if (LineKind > 70) invoice.ROBR = 3;
    invoice.DATA_ZAPL = F.paymentDate;
    try {
        if (hooks().AktualizujZaplaty)
            hooks().AktualizujZaplaty(*this, 1, Package);
        else
            AktualizujZaplaty(1, Package);
    } catch (const core::WriteError&) {
        abandon(QStringLiteral("Zapis przerwany (Z)"));
    }
    step(QStringLiteral("Zapis do FK"));
    data::DataSet& fk = dane_.IBtblFk();
    if (Mode == 2) {
        // The row may have been removed before the correction opened it. The exception stops the
        // save before any totals are touched.
        if (fk.isEmpty())
            throw std::runtime_error(textDRap1PozWrite("Poprawiana pozycja nie istnieje").toStdString());
        // The old amounts are taken out of the month before the row is overwritten, while they can
        // still be read. Correcting a debit of 100 to 120 books -100 here and +120 after the post,
        // a net change of 20.
        if (fk.value(QStringLiteral("TYP_FK")).toString().trimmed() == u"1")
            updateMonth(fk.value(QStringLiteral("KONTO")).toString(),
                        -fk.value(QStringLiteral("KWOTA_WN")).toMoney(),
                        -fk.value(QStringLiteral("KWOTA_MA")).toMoney());
        // Pairs with the call with 1 after the rows are written: the old line leaves the report
        // totals before the corrected one enters them.
        reports_.AdjustReportTotals(-1);
        fk.edit();
    } else {
        fk.append();
        reports_.FillNewLineDefaults();
    }
    setMainRowColumns();
    fk.post();
    // Rows added later become current, and AddLedgerRow copies whichever row is current. This
    // position leads back to the main row after each addition.
    const int mainRow = fk.recNo();
    // The sum gives the amount whichever side was filled: receipt 0 and payment 250 look for an
    // item of 250. NUMFAK is read back from the row, so it has the length at which it was stored.
    if (invoice.ROBR == 1)
        MarkTransferItemRealised(static_cast<int>(core::StrToIntSafe(F.contractor.trimmed())),
                                 fk.value(QStringLiteral("NUMFAK")).toString(), F.receipt + F.payment,
                                 F.paymentDate, invoice.DATA_FAKTURY);
    step(QStringLiteral("Zapis do FKMIES"));
    // TYP_FK is read again because setMainRowColumns has just set it; a row of type 0 does not
    // enter the month balance.
    if (fk.value(QStringLiteral("TYP_FK")).toString().trimmed() == u"1")
        updateMonth(fk.value(QStringLiteral("KONTO")).toString(),
                    fk.value(QStringLiteral("KWOTA_WN")).toMoney(),
                    fk.value(QStringLiteral("KWOTA_MA")).toMoney());
    if (F.split && VatRegister != 0) {
        WriteSplitVatRows();
        fk.moveTo(mainRow);
    }
    // An exchange difference needs a debit row and a credit row, each with its own sign. With a
    // difference of 5 and only the credit side negated, the debit account gets 5 and the credit
    // account -5. The return to the main row between them keeps the second from being copied from
    // the first.
    if (F.inCurrency && !F.difference.isZero()) {
        const core::Money debit = F.debitDifferenceNegated ? -F.difference : F.difference;
        const core::Money credit = F.creditDifferenceNegated ? -F.difference : F.difference;
        AddLedgerRow(F.differenceDebitAccount, debit, core::Money());
        updateMonth(F.differenceDebitAccount, debit, core::Money());
        fk.moveTo(mainRow);
        AddLedgerRow(F.differenceCreditAccount, core::Money(), credit);
        updateMonth(F.differenceCreditAccount, core::Money(), credit);
        fk.moveTo(mainRow);
    }
    reports_.AdjustReportTotals(1);
    if (DecreesEntered) {
        try {
            writeDecrees();
        } catch (const core::WriteError&) {
            abandon(QStringLiteral("Zapis przerwany (DD)"));
        }
    }
    *FormCommand = QStringLiteral("BYLANOWAPOZYCJA");
    core::g().RegisterFilter = F.documentNumber;
}

void TdmRap1Poz::setMainRowColumns() {
    data::DataSet& fk = dane_.IBtblFk();
    const TRekordZaplat& invoice = ChosenInvoice;
    const qint64 kind = Mode == 2 ? fk.value(QStringLiteral("WSK")).toInt() : 0;
    // Rows with WSK 1 or 7 hold their sides the other way round. A receipt of 100 normally goes to
    // KWOTA_MA, but in such a corrected row to KWOTA_WN. A new line has kind 0 and never swaps.
    const bool decree = kind == 1 || kind == 7;
    fk.setValue(QStringLiteral("KWOTA_MA"), decree ? F.payment : F.receipt);
    fk.setValue(QStringLiteral("KWOTA_WN"), decree ? F.receipt : F.payment);
    core::Money inCurrency;
    if (F.inCurrency) {
        // If both currency amounts are filled, the payment wins because it is tested last. Without
        // a currency the amount, rate and symbol are all reset, which also clears what a corrected
        // row held before.
        if (!F.receiptInCurrency.isZero()) inCurrency = F.receiptInCurrency;
        if (!F.paymentInCurrency.isZero()) inCurrency = F.paymentInCurrency;
    }
    fk.setValue(QStringLiteral("KWOTA_WALUTA"), inCurrency);
    fk.setValue(QStringLiteral("KURS"), F.inCurrency ? F.rate : core::Decimal());
    fk.setValue(QStringLiteral("SYM_WAL"), F.inCurrency ? F.currencySymbol : QString());
    fk.setValue(QStringLiteral("NR_PACZKI2"), Mode == 2 ? 0 : Package);
    // The text is cut to the configured width before it reaches the column, as is the invoice
    // number below.
    fk.setValue(QStringLiteral("TRESC"), F.text.left(core::DescriptionWidth()));
    fk.setValue(QStringLiteral("NUMFAK"), F.invoiceNumber.left(core::ParamStore().InvoiceNumberLength()));
    fk.setValue(QStringLiteral("NR_DOK"), F.documentNumber);
    fk.setValue(QStringLiteral("SYMBOL_DOK"), F.symbol);
    fk.setValue(QStringLiteral("LP_REJ"), core::StrToIntSafe(F.lineNumber));
    fk.setValue(QStringLiteral("KOD"), core::StrToIntSafe(F.contractor.trimmed()));
    fk.setValue(QStringLiteral("KONTO"), F.account);
    fk.setValue(QStringLiteral("DATA_ZAPL"), F.paymentDate);
    fk.setValue(QStringLiteral("ROBR"), invoice.ROBR);
    fk.setValue(QStringLiteral("DATA_WPLYWU"), invoice.DATA_WPLYWU);
    fk.setValue(QStringLiteral("TERM_ZAPL"), invoice.TERM_ZAPL);
    fk.setValue(QStringLiteral("DATA_FAKTURY"),
                LineKind == LineTransferIn ? F.operationDate : invoice.DATA_FAKTURY);
    // A corrected row of kind 5 stays out of the month balances by getting type 0; everything else
    // is type 1.
    fk.setValue(QStringLiteral("TYP_FK"), Mode == 2 && kind == 5 ? QStringLiteral("0") : QStringLiteral("1"));
}

// Needs a save running on the ledger transaction, so the balance change commits or rolls back with
// the rows. Negative amounts take an earlier booking back out.
void TdmRap1Poz::updateMonth(const QString& account, core::Money debit, core::Money credit) {
    core::Save::running(dane_.IBTRFK())
        .addToMonthBalance(core::GetActiveYear(), core::ActivePeriod(), 1, account, debit, credit);
}

// Copies the current row, so the caller must stand on the main row first; afterwards the new row
// is current. The account name VAT on a split line is a marker for a pair of VAT rows, which take
// their amounts from F.vat and ignore the debit and credit passed in.
void TdmRap1Poz::AddLedgerRow(const QString& account, core::Money debit, core::Money credit) {
    data::DataSet& fk = dane_.IBtblFk();
    if (account == u"VAT" && F.split) {
        // The main row is read once before the first append, because the second copy needs the
        // same values after the current row has moved.
        const Row main = currentRow(fk);
        const core::Money mainCredit = fk.value(QStringLiteral("KWOTA_MA")).toMoney();
        const core::Money mainDebit = fk.value(QStringLiteral("KWOTA_WN")).toMoney();
        const core::Money zero;
        // The VAT register's line continues that register's lines of the month,
        // under its row lock like every position.
        core::PositionSource vatLines;
        vatLines.statements.append(
            {QStringLiteral("SELECT MAX(LP_REJ) FROM FK_") + year() +
                 QStringLiteral(" WHERE ROKMC=:PROKMC AND REJ=:PREJ"),
             {{QStringLiteral("PROKMC"), core::ActivePeriod()}, {QStringLiteral("PREJ"), VatRegister}}});
        const int vatLine = core::Save::running(dane_.IBTRFK()).nextPosition(VatRegister, vatLines);
        const QString description =
            fk.value(QStringLiteral("NUMFAK")).toString() + textDRap1PozWrite(" - Przeksięgowanie VAT ");
        // This row goes to the VAT register on the side of the main row. A main credit of 123 with
        // VAT of 23 gives KWOTA_MA 23 and KWOTA_WN 0; a debit line gives the reverse.
        appendCopy(fk, main,
                   {{QStringLiteral("REJ"), VatRegister},
                    {QStringLiteral("LP_REJ"), vatLine},
                    {QStringLiteral("WSK"), 0},
                    {QStringLiteral("KONTO"), F.vatAccount},
                    {QStringLiteral("TRESC"), description},
                    {QStringLiteral("KWOTA_WALUTA"), zero},
                    {QStringLiteral("KWOTA_MA"), mainCredit > zero ? F.vat : zero},
                    {QStringLiteral("KWOTA_WN"), mainCredit <= zero && mainDebit > zero ? F.vat : zero}});
        // The counter row keeps the register and line number of the main row and books the VAT on
        // the opposite side: in the example above, KWOTA_WN 23 and KWOTA_MA 0.
        Row own = {{QStringLiteral("WSK"), 0},
                   {QStringLiteral("KONTO"), F.vatAccount},
                   {QStringLiteral("TRESC"), description},
                   {QStringLiteral("KWOTA_WALUTA"), zero},
                   {QStringLiteral("KWOTA_WN"), mainCredit > zero ? F.vat : zero},
                   {QStringLiteral("KWOTA_MA"), mainCredit <= zero && mainDebit > zero ? F.vat : zero}};
        // On a KP document the counter row runs against the receipt, so its symbol becomes KW.
        // Other symbols are copied unchanged.
        for (const auto& [name, value] : main)
            if (name.compare(QStringLiteral("SYMBOL_DOK"), Qt::CaseInsensitive) == 0 &&
                value.toString().trimmed() == u"KP")
                own.append({QStringLiteral("SYMBOL_DOK"), QStringLiteral("KW")});
        appendCopy(fk, main, own);
        // The parameter is written only when the account differs from the remembered one, which
        // spares a write on each split line.
        if (F.vatAccount.trimmed() != SplitVatAccount.trimmed()) {
            core::ParamStore().WriteValue(QStringLiteral("kontoVat"), F.vatAccount, core::KindString,
                                          core::ScopeGlobal);
            SplitVatAccount = F.vatAccount;
        }
        return;
    }
    // WSK 1 marks the row as an added one, the kind for which setMainRowColumns swaps the sides in
    // a later correction. The currency amount is cleared so that the copy does not repeat that of
    // the main row.
    appendCopy(fk, currentRow(fk),
               {{QStringLiteral("KWOTA_WALUTA"), core::Money()},
                {QStringLiteral("KONTO"), account},
                {QStringLiteral("WSK"), 1},
                {QStringLiteral("KWOTA_WN"), debit},
                {QStringLiteral("KWOTA_MA"), credit}});
}

void TdmRap1Poz::WriteSplitVatRows() {
    AddLedgerRow(QStringLiteral("VAT"), core::Money(), core::Money());
}

// Marks the item of the transfer list as paid within the save's transaction. Number, contractor,
// invoice date and amount must all match exactly, so a payment of only part of the amount leaves
// the item open.
void TdmRap1Poz::MarkTransferItemRealised(int contractor, const QString& invoiceNumber, core::Money amount,
                                          const QDate& paymentDate, const QDate& invoiceDate) {
    fb::execute(dm_.IBDatabaseZORV(), dane_.IBTRFK(),
                QStringLiteral("UPDATE FADOPRZEL SET ZREAL=1, DATA_ZREAL=:PDATA WHERE NUMFAK=:NUMFAK AND "
                               "KOD=:KOD AND ROBR=1 AND DATA_FAKTURY=:DATA_FAKTURY AND KWOTA=:KWOTA"),
                {{QStringLiteral("PDATA"), paymentDate},
                 {QStringLiteral("NUMFAK"), invoiceNumber},
                 {QStringLiteral("KOD"), contractor},
                 {QStringLiteral("DATA_FAKTURY"), invoiceDate},
                 {QStringLiteral("KWOTA"), amount}});
}

// The editor is closed before its transaction is rolled back. The check for an active transaction
// allows a call when none has started or it has already ended.
void TdmRap1Poz::rollBack() {
    dane_.IBtblFk().close();
    fb::Transaction& tr = dane_.IBTRFK();
    if (tr.active()) tr.rollback();
    *FormCommand = QStringLiteral("BYLROLLBACK");
}

// Does not return: the exception leaves the save body, so code after a call is not reached. The
// message is kept for finish, which shows it once the transaction is over.
void TdmRap1Poz::abandon(const QString& message) {
    rollBack();
    message_ = message;
    throw core::SaveAbandoned();
}

// A conflict is worth repeating only while a save runs on the ledger transaction, since that save
// is what starts the attempt again.
bool TdmRap1Poz::repeatsSave(const fb::Error& e) {
    return e.isUpdateConflict() && core::Save::runningOn(dane_.IBTRFK()) != nullptr;
}

// Inside a running save the key comes from that save; outside one, it comes from the main data
// module.
qint64 TdmRap1Poz::newKey() {
    if (core::Save* save = core::Save::runningOn(dane_.IBTRFK())) return save->newKey();
    return dm_.NewKey();
}

// Runs after success and failure alike. The transaction is ended before the message is shown, so
// it is not held open while the cashier reads.
void TdmRap1Poz::finish() {
    step(QString());
    dane_.IBtblFk().close();
    dane_.IBTRFK().end();
    if (!message_.isEmpty()) core::interaction().message(message_);
    ListChoice = false;
    noActiveBlocks_ = false;
    SeveralTotal = SeveralReceipts = SeveralPayments = SeveralCurrencyTotal = core::Money();
    AddedToLine = 0;
    // The value -1 means no side chosen, so the next prepayment does not inherit this one's ROBR.
    F.prepaymentSide = -1;
    // Nothing of the paid invoice is carried into the next line.
    ChosenInvoice.clear();
    LineKind = LineOneInvoice;
    CashBalance = reports_.ShownBalance;
    DecreesEntered = false;
    DecreeTag = 0;
}

} // namespace cash
