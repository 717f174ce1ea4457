// The line entry's state when it opens and the checks of its save.

#include "cash/lines/dRap1Poz.h"

#include "core/lookups/Lookups.h"
#include "core/lookups/RegisterType.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "cash/reports/dRaportKasa.h"
#include "cash/several/Decrees.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/RegisterPositions.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace cash {

namespace {

QString textDRap1Poz(const char* s) {
    return QString::fromUtf8(s);
}

// The shortest decimal text of an amount ("15000", "5000.01").
QString shortest(const core::Decimal& d) {
    // Zeros are cut only behind a decimal point, so "15000" keeps its own: "5000.0100" becomes
    // "5000.01", and "15000.00" becomes "15000." and then "15000".
    QString t = d.toString();
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    // The local separator goes in last, because the steps above look for the point.
    return t.replace(u'.', core::formatSettings().DecimalSeparator);
}

} // namespace

void TRekordZaplat::clear() {
    *this = TRekordZaplat{};
    // A fresh record holds null dates, so these are set to the program's zero date separately.
    DATA_FAKTURY = DATA_WPLYWU = TERM_ZAPL = DATA_ZAPL = core::ZeroDate();
}

TdmRap1Poz::Hooks& TdmRap1Poz::hooks() {
    // One set serves every line entry in the program. A hook may be empty, so the checks below
    // test it first and fall back to the entry's own method.
    static Hooks h;
    return h;
}

TdmRap1Poz::TdmRap1Poz(core::TdmBazaFB& dm, core::TdmFBDane& dane, TdmRaportKasa& reports, int mode)
    : Mode(mode), FormCommand(&core::g().FormCommand), dm_(dm), dane_(dane), reports_(reports) {
    // The mode decides whether a key is taken over: only a correction reads the globally kept key
    // of the edited line, a new line holds 0.
    ChosenInvoice.clear();
    LineKind = LineOneInvoice;
    CorrectedKey = mode == 2 ? core::g().EditedLineKey : 0;
    // The lambda captures nothing and works on the entry it is given, so the default needs no
    // pointer back to this object.
    Dialogs.compensationNote = [](TdmRap1Poz& e) { return e.CompensationNoteForLine(); };
    for (const fb::Value& v : fb::readColumn(dm_.IBDatabaseZORV(), dm_.LookupTransaction(),
                                             QStringLiteral("SELECT SYMBOL FROM DOK_KASY ORDER BY SYMBOL")))
        Symbols << v.toString();
}

// Defined here, where TDecrees and DataSet are complete types. The header only declares them, and
// the unique_ptr members could not be destroyed there.
TdmRap1Poz::~TdmRap1Poz() = default;

TDecrees& TdmRap1Poz::Decrees() {
    // Created on first use and kept for the life of the entry, so references handed out earlier
    // stay valid.
    if (!decrees_) decrees_ = std::make_unique<TDecrees>();
    return *decrees_;
}

data::DataSet& TdmRap1Poz::Invoices() {
    if (!invoices_) invoices_ = std::make_unique<data::DataSet>();
    return *invoices_;
}

QString TdmRap1Poz::year() const {
    return reports_.LedgerYear();
}

void TdmRap1Poz::FormShow() {
    Register = reports_.Register();
    fb::Database& db = dm_.IBDatabaseZORV();
    // A register without a row in REJESTRY opens as one without currency and without split
    // payment.
    const auto row = fb::readRow(db, dm_.LookupTransaction(),
                                 QStringLiteral("SELECT TYP, SYM_WAL, REJ_VAT FROM REJESTRY WHERE REJ=:REJ"),
                                 {{QStringLiteral("REJ"), Register}});
    CurrencyRegister = row && core::RegisterType(row->at(0).toString()).currency();
    if (CurrencyRegister) {
        F.inCurrency = true;
        F.currencySymbol = row->at(1).toString().trimmed();
        if (F.currencySymbol.isEmpty()) F.currencySymbol = QStringLiteral("EUR");
    }
    VatRegister = row ? static_cast<int>(row->at(2).toInt()) : 0;
    AddedToLine = core::g().AddToLineNumber;
    AddedToDocumentNumber = core::g().AddToLineDocNumber;
    // The request to add to an existing line is good for one opening. Left standing, it would make
    // the next new line join the same line number.
    core::g().AddToLineNumber = 0;
    dane_.CurrentPacket = 0;
    SplitVatAccount = core::ParamStore().ReadString(QStringLiteral("kontoVat"), QString(), core::ScopeGlobal);
    InicjujFormularz();
    if (VatRegister != 0) F.vatAccount = SplitVatAccount;
    CashBalance = reports_.ShownBalance;
    ChosenInvoice.NUMFAK.clear();
    ChosenInvoice.KOD = 0;
}

void TdmRap1Poz::InicjujFormularz() {
    DecreesEntered = false;
    DecreeTag = 0;
    F.operationDate = reports_.ReportDate;
    F.reportNumber = reports_.ReportNumber;
    data::DataSet& lines = reports_.Lines();
    // A row counts as current only when the lines are open, the report is not an empty one and the
    // cursor stands on a record. The fields are read from the row only under this condition.
    const bool current = lines.active() && !reports_.EmptyReport && lines.recNo() >= 0;
    const QString rowSymbol =
        current ? lines.value(QStringLiteral("SYMBOL_DOK")).toString().trimmed() : QString();
    // A new line also starts with the symbol of the row the cursor stands on. Without one it takes
    // the first of DOK_KASY, or an empty text when that list is empty.
    F.symbol = !rowSymbol.isEmpty() ? rowSymbol : Symbols.value(0);
    F.documentNumber = core::g().RememberedDocNumber;
    // A correction without a current row gets the same blank fields as a new line. The operation
    // date, report number, symbol and document number set above stay.
    if (Mode != 2 || !current) {
        F.paymentDate = F.operationDate;
        F.lineNumber.clear();
        F.contractor.clear();
        F.invoiceNumber.clear();
        F.text.clear();
        F.account.clear();
        F.receipt = F.payment = core::Money();
        return;
    }
    const auto value = [&lines](const char* name) { return lines.value(QString::fromLatin1(name)); };
    F.documentNumber = value("NR_DOK").toString();
    F.lineNumber = value("LP_REJ").isNull() ? QString() : QString::number(value("LP_REJ").toInt());
    F.contractor = value("KOD").isNull() ? QString() : QString::number(value("KOD").toInt());
    F.invoiceNumber = value("NUMFAK").toString().trimmed();
    F.text = value("TRESC").toString();
    F.account = value("KONTO").toString().trimmed();
    // A row without a payment date of its own is shown with its operation date.
    F.paymentDate = value("DATA_ZAPL").isNull() ? value("DATA").toDate() : value("DATA_ZAPL").toDate();
    // The report row holds the counter-account: a receipt stands on its credit
    // side, except on the decree rows, which show their debit as the receipt.
    const qint64 kind = value("WSK").toInt();
    const bool decree = kind == 1 || kind == 7;
    // With KWOTA_WN 100 and KWOTA_MA 0, a row of kind 1 or 7 shows a receipt of 100, and a row of
    // another kind shows a payment of 100.
    F.receipt = value(decree ? "KWOTA_WN" : "KWOTA_MA").toMoney();
    F.payment = value(decree ? "KWOTA_MA" : "KWOTA_WN").toMoney();
    // Original is filled from the fields just loaded, before the user can edit them, so it has the
    // trimmed invoice number and account and the payment date after its fallback.
    Original.KOD = static_cast<int>(value("KOD").toInt());
    Original.ROBR = static_cast<int>(value("ROBR").toInt());
    Original.NUMFAK = F.invoiceNumber;
    Original.KONTO = F.account;
    Original.receipt = F.receipt;
    Original.payment = F.payment;
    Original.DATA_ZAPL = F.paymentDate;
}

int TdmRap1Poz::NextLineNumber() {
    // A row added to an existing line shares that line's number, so nothing is read.
    if (AddedToLine > 0) return AddedToLine;
    const bool byDay =
        core::ParamStore().ReadInteger(QStringLiteral("RodzajRaportuKasowego"), 0, core::ScopeGlobal) == 2;
    const core::PositionSource source = core::LedgerDocumentPositions(year(), core::ActivePeriod(), Register,
                                                                      F.reportNumber, F.operationDate, byDay);
    for (const auto& [sql, params] : source.statements) {
        const auto row = fb::readRow(dm_.IBDatabaseZORV(), sql, params);
        const qint64 last = row ? row->at(0).toInt() : 0;
        if (last > 0) return static_cast<int>(last) + 1;
    }
    return 1;
}

// ---- checks ----

void TdmRap1Poz::refuse(const QString& message, Focus focus) {
    // The focus is set before the message is shown. This method only tells the refusal, so the
    // caller must still return its own negative answer.
    RefusalFocus = focus;
    core::interaction().message(message);
}

bool TdmRap1Poz::CheckSymbolAgainstAmounts() {
    const auto row = fb::readRow(dm_.IBDatabaseZORV(),
                                 QStringLiteral("SELECT STRONA FROM DOK_KASY WHERE UPPER(SYMBOL)=UPPER(:S)"),
                                 {{QStringLiteral("S"), F.symbol.trimmed()}});
    const QString side = row ? row->at(0).toString().trimmed() : QString();
    // A symbol missing from DOK_KASY, or one without a side, puts no demand on the amounts.
    if (side.isEmpty()) return true;
    const bool p = !F.receipt.isZero(), r = !F.payment.isZero();
    if (LineKind == LineOneInvoice || LineKind == LinePrepayment || LineKind == LineCompensationNote) {
        // Exactly one of the two amounts may be filled, and it must be on the symbol's side. A
        // line with both a receipt and a payment fits neither.
        if ((side == u"P" && p && !r) || (side == u"R" && r && !p)) return true;
    } else if (LineKind == LineSeveralInvoices) {
        const core::Money sp = SeveralReceipts, sr = SeveralPayments;
        // The larger sum decides the side of several invoices. Equal sums other than zero, such as
        // 200 received and 200 paid, fit either side, while two zero sums fit none.
        const bool evenAndBoth = sp == sr && !sp.isZero() && !sr.isZero();
        if ((side == u"P" && (sp > sr || evenAndBoth)) || (side == u"R" && (sr > sp || evenAndBoth)))
            return true;
    }
    if (SeveralInCurrency) return true;
    // An amount typed only in currency leaves both PLN amounts at 0, so the side test above cannot
    // succeed for it and the line is let through here.
    const bool currencyOnly = !p && !r && (!F.receiptInCurrency.isZero() || !F.paymentInCurrency.isZero());
    if (currencyOnly) return true;
    refuse(textDRap1Poz("UWAGA!!\nZły symbol dokumentu"), Focus::Symbol);
    return false;
}

bool TdmRap1Poz::CheckCashLimit(int contractor, core::Money amount) {
    if (contractor <= 0) return true;
    QVariant read;
    core::ParamStore().ReadValue(QStringLiteral("LIMIT_OPERGOT"), 0.0, core::KindFloat, core::ScopeGlobal,
                                 read);
    const core::Money limit = core::Money::fromDouble(read.toDouble());
    // A limit of 0, which is also the default when the parameter is not set, switches the check
    // off.
    if (limit <= core::Money()) return true;
    // The limit concerns only registers whose account begins with "100".
    if (!core::CurrentRegisterAccount().trimmed().startsWith(QStringLiteral("100"))) return true;
    // Debits and credits are added together, so receipts and payments both use up the limit. The
    // sum covers one contractor within this register, report and day.
    const auto row = fb::readRow(
        dm_.IBDatabaseZORV(),
        QStringLiteral("SELECT SUM(KWOTA_WN+KWOTA_MA) FROM FK_") + year() +
            QStringLiteral(
                " WHERE ROKMC=:ROKMC AND REJ=:REJ AND NR_DOWODU=:DOWOD AND DATA=:DATA AND KOD=:KOD"),
        {{QStringLiteral("ROKMC"), core::ActivePeriod()},
         {QStringLiteral("REJ"), Register},
         {QStringLiteral("DOWOD"), F.reportNumber},
         {QStringLiteral("DATA"), F.operationDate},
         {QStringLiteral("KOD"), contractor}});
    const core::Money total = (row ? row->at(0).toMoney() : core::Money()) + amount;
    // Reaching the limit exactly is allowed: with a limit of 15000 and 14000 booked, 1000 more
    // passes and 1000.01 is refused.
    if (!(limit < total)) return true;
    refuse(textDRap1Poz("UWAGA!!!\nSuma dziennej operacji   =") + shortest(total.toDecimal()) +
               textDRap1Poz(" zł \n") + textDRap1Poz("Limit operacji gotówkowej=") +
               shortest(limit.toDecimal()) + textDRap1Poz(" zł \n") +
               textDRap1Poz("Przekroczono kwotę limitu operacji gotówkowej określonej w ustawie\n") +
               textDRap1Poz("Należy przjąć mniejszą kwotę"),
           Focus::None);
    return false;
}

bool TdmRap1Poz::MoznaKsiegowac() {
    // The test is for not zero, so a negative amount counts as something to book.
    if (!F.receipt.isZero() || !F.payment.isZero()) return true;
    if (!F.receiptInCurrency.isZero() || !F.paymentInCurrency.isZero() || !SeveralCurrencyTotal.isZero())
        return true;
    if (DecreeTag == 1 &&
        (hooks().FirstDecreeHasAmount ? hooks().FirstDecreeHasAmount(*this) : FirstDecreeHasAmount()))
        return true;
    // These two kinds may have their amounts in the sums of the invoice list while the line's own
    // receipt and payment are still zero.
    return (LineKind == LineSeveralInvoices || LineKind == LineTransferOut) &&
           (!SeveralReceipts.isZero() || !SeveralPayments.isZero());
}

TdmRap1Poz::Outcome TdmRap1Poz::BtnZapiszClick() {
    // The number is remembered before the checks, so it is kept even when the save is refused.
    // InicjujFormularz offers it for the next new line.
    if (core::RemembersCashDocumentNumber()) core::g().RememberedDocNumber = F.documentNumber;
    return ValidateAndSave();
}

TdmRap1Poz::Outcome TdmRap1Poz::ValidateAndSave() {
    RefusalFocus = Focus::None;
    // The checks run in a lambda so that each of their returns still reaches the reset of the
    // chosen contractor below. An exception skips that reset.
    const Outcome outcome = [this] {
        if (!CheckSymbolAgainstAmounts()) return Outcome::Refused;
        if (Register <= 0) {
            refuse(textDRap1Poz("Zły numer rejestru ") + QString::number(Register), Focus::None);
            return Outcome::Refused;
        }
        // The register's account is the money side of the line's decree.
        if (const QString missing = core::MissingRegisterAccountText(Register); !missing.isEmpty()) {
            refuse(missing, Focus::None);
            return Outcome::Refused;
        }
        const QString chosen = ChosenInvoice.NUMFAK.trimmed();
        // ChosenInvoice still describes the invoice picked earlier. If the number was retyped
        // without confirming it, the field and the record would name different invoices. Several
        // invoices have their numbers in the list, so they are exempt.
        if (!chosen.isEmpty() && chosen != F.invoiceNumber.trimmed() && LineKind != LineSeveralInvoices) {
            refuse(textDRap1Poz("Zmieniłeś numery faktury.Zatwierdź klawiszem ENTER numer faktury "),
                   Focus::InvoiceNumber);
            return Outcome::Refused;
        }
        const int contractor = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
        // The single line adds its receipt and payment, because the cash limit does not
        // distinguish the direction.
        const core::Money amount = LineKind == LineSeveralInvoices ? SeveralTotal : F.receipt + F.payment;
        if (!CheckCashLimit(contractor, amount)) return Outcome::Refused;
        // "X" and "Y" are the open places of an account template. An account that still holds one
        // has not been completed.
        if (LineKind == LineOneInvoice && (F.account.contains(u'X') || F.account.contains(u'Y'))) {
            refuse(textDRap1Poz("Nieprawidłowe konto !!"), Focus::Account);
            return Outcome::Refused;
        }
        if (LineKind == LinePrepayment && F.prepaymentSide < 0) {
            refuse(textDRap1Poz("Określ rodzaj przedpłaty: ZAKUP czy SPRZEDAŻ"), Focus::None);
            return Outcome::Refused;
        }
        if (SingleLinePage) {
            const QString code = F.contractor.trimmed();
            // A contractor code of "0" counts as no contractor and so needs no invoice number.
            if (!code.isEmpty() && code != u"0" && F.invoiceNumber.trimmed().isEmpty()) {
                refuse(textDRap1Poz("Musi być coś wpisane do pola numer faktury !!"), Focus::InvoiceNumber);
                return Outcome::Refused;
            }
            if (F.account.trimmed().isEmpty()) {
                refuse(textDRap1Poz("Nie wprowadzono konta !!"), Focus::Account);
                return Outcome::Refused;
            }
        }
        // A new line with nothing to book would close the window having written nothing.
        if (Mode != 2 && !MoznaKsiegowac()) {
            refuse(textDRap1Poz("Nie wprowadzono kwoty !!"), Focus::Amount);
            return Outcome::Refused;
        }
        // True from the confirmation means the user did not accept the unbalanced decrees. The
        // outcome is Quiet because no refusal was raised here and no field needs the focus.
        if (DecreesEntered && DecreeTag == 1 &&
            (hooks().ConfirmUnbalancedDecrees ? hooks().ConfirmUnbalancedDecrees(*this)
                                              : ConfirmUnbalancedDecrees()))
            return Outcome::Quiet;
        // Writing comes last, after every check has passed. A new check belongs above this call.
        WriteLine();
        return Outcome::Written;
    }();
    core::g().ChosenContractorCode = 0;
    return outcome;
}

} // namespace cash
