#pragma once
// One line of a money-register report being entered or corrected: what the
// line entry shows when it opens, the checks of its save and the save itself.
//
// A new line is saved under the record semaphore of kind 3, in the one ledger
// transaction of TdmFBDane (IBTRFK): the closed-month guard, the line number
// under the register's row lock, the package, the KP/KW number, the ledger
// rows with their monthly turnovers and the settlement changes are committed
// or rolled back together. A correction updates its row in place and draws
// nothing.

#include "base/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace fb {
class Transaction;
class Error;
} // namespace fb
namespace data {
class DataSet;
}
namespace core {
class TdmBazaFB;
class TdmFBDane;
} // namespace core

namespace cash {

class TdmRaportKasa;
class TDecrees;

// The invoice a report line pays, as the invoice choice leaves it.
struct TRekordZaplat {
    QString NUMFAK;
    int KOD = 0;
    int ROBR = 0;
    // KLUCZYK of the row of the contractor's invoice list it came from (-1: none).
    int KLUCZYK = -1;
    // Value and paid in PLN (paid with the booked rate differences), the same
    // in the invoice's currency, and its rate.
    core::Money WARTOSC;
    core::Money ZAPLATA;
    core::Money WART_WALUTA;
    core::Money ZAPLATA_WALUTA;
    core::Decimal KURS;
    QDate DATA_FAKTURY;
    QDate DATA_WPLYWU;
    QDate DATA_DWP;
    QDate TERM_ZAPL;
    QDate DATA_ZAPL;
    QString KONTO;
    // VAT of a flat-rate farmer's invoice (FV 6), else 0.
    core::Money PODATEK;
    // No invoice: empty number, side 0, zero dates.
    void clear();
};

// LineKind: what the line does.
enum LineKinds : int {
    LineOneInvoice = 1,
    LineSeveralInvoices = 3,
    LinePrepayment = 4,
    LineCompensationNote = 6,
    LineTransferIn = 73,
    LineTransferOut = 74,
};

// The values of the line entry's fields that the save reads.
struct TLineFields {
    QDate operationDate; // "Data operacji"
    QString reportNumber;
    QString symbol;         // "Symbol dokumentu"
    QString documentNumber; // "Numer dokumentu"
    QString lineNumber;     // "Pozycja w raporcie"
    QString contractor;     // "Kontrahent"
    QString invoiceNumber;  // "Numer faktury"
    QString text;           // "Treść operacji"
    core::Money receipt;    // "Przychod zł"
    core::Money payment;    // "Rozchod zł"
    QString account;        // "Konto"
    QDate paymentDate;      // "Data zapłaty"
    // A currency register: "WALUTA" chosen, the currency, "Kurs", the amounts in currency.
    bool inCurrency = false;
    QString currencySymbol;
    core::Decimal rate;
    core::Money receiptInCurrency;
    core::Money paymentInCurrency;
    // "RÓŻNICA KURSOWA": the difference, its two accounts and their signs ("ZNAK MNOŻENIA" "-").
    core::Money difference;
    QString differenceDebitAccount;
    QString differenceCreditAccount;
    bool debitDifferenceNegated = false;
    bool creditDifferenceNegated = false;
    // "SPLIT", its "VAT" amount and the account the VAT is moved through.
    bool split = false;
    core::Money vat;
    QString vatAccount;
    // "Przedpłata": 0 "Zakup", 1 "Sprzedaż", -1 none chosen.
    int prepaymentSide = -1;
};

class TdmRap1Poz {
public:
    // mode 1: a new line (also one added to an existing line); 2: the
    // correction of the reports module's current row.
    TdmRap1Poz(core::TdmBazaFB& dm, core::TdmFBDane& dane, TdmRaportKasa& reports, int mode);
    ~TdmRap1Poz();
    TdmRap1Poz(const TdmRap1Poz&) = delete;
    TdmRap1Poz& operator=(const TdmRap1Poz&) = delete;

    // ---- what the window holds ----
    int Mode = 1;
    qint64 CorrectedKey = 0;
    // LP_REJ of the line this entry adds a row to (0: a line of its own) and its document number.
    int AddedToLine = 0;
    QString AddedToDocumentNumber;
    int Register = 0;
    // REJ_VAT of the register (0: no split payment) and the last account the VAT went through.
    int VatRegister = 0;
    QString SplitVatAccount;
    // The register keeps currency ("W" in its type).
    bool CurrencyRegister = false;
    // The invoice the line pays; every save attempt clears it.
    TRekordZaplat ChosenInvoice;
    int LineKind = LineOneInvoice;
    bool DecreesEntered = false;
    int DecreeTag = 0;
    bool ListChoice = false;
    bool SingleLinePage = true;
    // The several-invoices page: "Kwota operacji", the sums of its receipts
    // and payments, its currency total and the currency flag of F8.
    core::Money SeveralTotal;
    core::Money SeveralReceipts;
    core::Money SeveralPayments;
    core::Money SeveralCurrencyTotal;
    bool SeveralInCurrency = false;
    // "Stan kasy".
    core::Money CashBalance;
    TLineFields F;
    // The corrected row as it was.
    struct TOrginalDane {
        int KOD = 0;
        int ROBR = 0;
        QString NUMFAK;
        QString KONTO;
        core::Money receipt;
        core::Money payment;
        QDate DATA_ZAPL;
    } Original;
    // The symbols of DOK_KASY in their order.
    QStringList Symbols;

    // Showing the window: the register's kind and VAT register, the added-to
    // line, then InicjujFormularz.
    void FormShow();
    // The fields of a new line, or those of the corrected row.
    void InicjujFormularz();
    // The line number the window shows (read without a lock).
    int NextLineNumber();

    // ---- the save ----
    enum class Focus { None, Symbol, InvoiceNumber, Account, Amount };
    enum class Outcome { Refused, Quiet, Written };
    // "&Zapisz": remembers the typed document number under
    // RemembersCashDocumentNumber, then ValidateAndSave.
    Outcome BtnZapiszClick();
    // The checks in order, then WriteLine. Refused: told, RefusalFocus says
    // where the cursor goes; Written: the window closes.
    Outcome ValidateAndSave();
    Focus RefusalFocus = Focus::None;
    bool CheckSymbolAgainstAmounts();
    // False (told) when the day's cash with the contractor would pass "LIMIT_OPERGOT".
    bool CheckCashLimit(int contractor, core::Money amount);
    bool MoznaKsiegowac();
    void WriteLine();

    // The pieces of the save, in the ledger transaction.
    // The cash document number drawn for the line, typed when none is drawn.
    QString NextCashDocumentNumber(const QString& typed);
    // A copy of the editor's current row with other account and amounts (kind 1);
    // "VAT" with "SPLIT" writes the two split rows instead.
    void AddLedgerRow(const QString& account, core::Money debit, core::Money credit);
    void WriteSplitVatRows();
    void MarkTransferItemRealised(int contractor, const QString& invoiceNumber, core::Money amount,
                                  const QDate& paymentDate, const QDate& invoiceDate);

    // The package of the line being saved.
    qint64 Package = 0;
    // A new key: inside the line's save from the generator in its transaction.
    qint64 newKey();
    // Shows the step about to run ("Open semafor", "Kolejne lp"...).
    std::function<void(const QString&)> ShowSaveStep;
    // Where the answer is handed back (core::g().FormCommand).
    QString* FormCommand;

    // The writers of the other line kinds, set by their libraries.
    struct Hooks {
        // The settlement of ChosenInvoice (operation 1: the payment of a new line).
        std::function<void(TdmRap1Poz&, int operation, qint64 package)> AktualizujZaplaty;
        std::function<QString(TdmRap1Poz&)> NextPrepaymentNumber;
        std::function<void(TdmRap1Poz&)> ZapiszWplatyKilkuFaktur;
        std::function<void(TdmRap1Poz&)> ZapiszDodatkoweDekrety;
        // True: the unbalanced decrees are not confirmed and the save stops.
        std::function<bool(TdmRap1Poz&)> ConfirmUnbalancedDecrees;
        std::function<bool(const TdmRap1Poz&)> FirstDecreeHasAmount;
    };
    static Hooks& hooks();

    // ---- the contractor's invoices ----
    // The in-memory list of the contractor's settlement items (the rows of
    // TEMP_KILKAFA this run filled, by LP); closed until first filled.
    data::DataSet& Invoices();
    // SUMAFAKTUR of the last filling: the sum of the rows' balances.
    core::Money InvoicesTotal;
    // Fills the list through P_ZAPAKUJFAKTURY in a transaction of its own.
    // method 0 chooses: 2 with a number, 111 with a side, else 1; a transfer
    // line lists its open transfer items (method 7, side 3).
    void ZapakujFakturyKontrahenta(int contractor, const QString& number = {}, int method = 0,
                                   const QDate& invoiceDate = {}, int side = 0);

    // ---- the settlement of the chosen invoice in ZAPLATY ----
    // mode 1: the line's own amounts; 2: the WPLATA of the list's row.
    // Runs in IBTRFK; a failure is logged ("FK", "Zapl") and thrown as a core::WriteError.
    void AktualizujZaplaty(int mode, qint64 package);
    // The payment P of ChosenInvoice by its side, from the line's receipt and payment.
    core::Money PaymentBySide() const;
    // "register-report number" (at most 20 characters), "KARTA PL" for a card register.
    QString UstalDowodZaplaty() const;
    // Lifts the active sales block of a sale whose balance after the payment
    // (remaining, four places) rounds to 0 or less.
    void LiftSalesBlock(const core::Decimal& remaining);

    // ---- the choice of the invoice ----
    // The dialogs the choice offers; the window sets them. Each answers
    // whether a row was picked, with the dataset's cursor on it.
    struct TChoiceDialogs {
        // The rows of the number search (TfmFaDoKasy).
        std::function<bool(data::DataSet&)> searchRows;
        // The contractor's invoice list ("Wybierz fakturę do zapłaty ").
        std::function<bool(data::DataSet&, const QString& caption)> invoiceList;
        // A record picker with its caption.
        std::function<bool(data::DataSet&, const QString& caption)> record;
        // The symbol picker (TfmWybSymDokKasy): symbol goes in and comes back
        // as the row last stood on, also when the picker was cancelled.
        std::function<bool(QString& symbol)> symbol;
        // A compensation note made for the line instead of a missing invoice.
        std::function<bool(TdmRap1Poz&)> compensationNote;
        // The X/Y dialog over an account template: the account it gives back
        // and the Y part chosen (empty when none). Unset while the dialog
        // does not exist.
        std::function<QString(const QString& account, QString& y)> xy;
        // The rows of the information search; picked takes the number chosen.
        std::function<bool(data::DataSet&, QString& picked)> information;
        // The chart's check of a confirmed account: the account to take, or
        // empty when refused (the check tells why). Unset: taken as typed.
        std::function<QString(const QString& account)> checkAccount;
    } Dialogs;
    // "Pokazuj też uregulowane".
    bool ShowSettled = false;
    // An overpayment or refund was accepted, or the symbol fits an overpaid invoice.
    bool RefundFlag = false;
    // 2: the user asked to register a new invoice under the typed number.
    int NewInvoiceRequest = 0;
    // The amount fields the proposal leaves open.
    bool ReceiptEnabled = true;
    bool PaymentEnabled = true;
    // The contractor's name and the name of the line's account, as shown.
    QString ContractorName;
    QString AccountCaption;
    // "Podatek " of a flat-rate farmer's invoice is shown.
    bool FlatRateVatShown = false;

    // "Zarejestruj nową fakturę" is offered, the "SPLIT" box is shown, F2 is
    // enabled; the information panel about the chosen invoice is shown.
    bool NewInvoiceAvailable = false;
    bool SplitVisible = false;
    bool F2Enabled = true;
    bool InfoShown = false;
    // Enter in the invoice-number field: where focus goes (None: not decided).
    enum class NumberFocus { None, Stay, Text, NewInvoice };
    NumberFocus InvoiceNumberEnter();
    bool WybierzFaktureDoZaplaty(const QString& number = {});
    bool DobrzeWybranaFaktura(int contractor, const QString& number);
    bool IsInvoiceApprovedForPayment(int contractor, int side, const QDate& invoiceDate,
                                     const QString& number);
    // True when the symbol still does not fit the side (the user gave up).
    bool EnsureSymbolSide(int side);
    int CountInvoicePackages(int contractor, const QString& number);
    bool FindContractorByInvoiceNumber();
    void WarnInvoiceOnTransfer(const QString& number, int contractor);
    // F2 "Szukaj fakturę": back to a line of one invoice and its choice.
    bool BtnF2Click();
    // F4 "Przedpłata": a prepayment on, or off again; without a contractor
    // code it is refused (told). True when the line became a prepayment.
    bool BtnF4Click();
    // F7 "Transfer środków": an incoming or outgoing transfer between
    // registers; an outgoing one lists the contractor's open transfer items.
    void BtnF7Click();
    // The line is a prepayment ("PRZEDPŁATA" shown).
    bool PrepaymentMark = false;

    // Enter in "Pokaż info.o fakturze": every settlement row of the
    // contractor whose number holds the text (all contractors' invoices
    // without one); a number picked there goes to the invoice number.
    bool ShowInvoiceInformation(const QString& typed);
    // The current row of the invoice list into ChosenInvoice.
    void TakeListRow();
    core::Money FlatRateInvoiceVat();
    // The contractor's transfer account, question marks filled with the code.
    QString TransferAccount();
    // The rates of the line's currency, newest first, for the rate picker.
    data::DataSet& RateRows();
    // The cash document symbols (SYMBOL, STRONA, OPIS) for the symbol picker.
    data::DataSet& SymbolRows();
    // STRONA and CZY_KONTR of the line's symbol.
    QString SymbolSide();
    bool SymbolNamesContractor();
    // The split payment's VAT of the typed invoice.
    void FillSplitVat();

    // "Zapamiętaj w słowniku": the operation text joins the dictionary of
    // texts as typed, unless the dictionary holds it in upper case.
    void RememberTextInDictionary();

    // ---- fields ----
    // What a typed contractor text is: a code, a tax number or a name to
    // search by, or malformed (told "Wpisz poprawnie kod kontrahenta").
    enum class ContractorText { Empty, Code, TaxNumber, Name, Malformed };
    static ContractorText KindOfContractorText(const QString& typed);
    // The contractor field left with a code found: a payer offered, the
    // contractor's currency taken. False when the payer was taken (focus stays).
    bool TakeContractor(int code);
    // The contractor's SYM_WAL.
    QString ContractorCurrency;
    // The account field left: "--" refused; "X" or "Y" completed in the X/Y
    // dialog, and refused when the result still holds them (or there is no
    // dialog). False (told "Nieprawidłowo wpisane konto !!"): focus stays.
    bool AccountLeft();
    // The Y part last chosen in the X/Y dialog.
    QString RememberedY;
    // The account with the Y part last chosen in place of its run of "Y".
    QString WithRememberedY(const QString& account) const;
    // Enter in the currency amounts: the PLN amounts at the line's rate.
    void ConvertCurrencyAmounts();
    // Entering the account field: an empty one is proposed for a contractor
    // code (a transfer's account first, else the settlement account of the
    // side the receipt shows); a "Y" takes the Y part last chosen.
    void ProposeAccount();
    // The left account after its X/Y completion: true when the account may be
    // taken as it stands or through the chart's check, with a settlement
    // account given the contractor's code first. False (told): focus stays.
    bool AccountLengthFits();
    // A settlement account (beginning as the receivables or the payables
    // template does) takes the contractor's code before the chart's check.
    void InsertContractorIntoAccount();

    // The amount pairs of the line (PLN and currency).
    enum class AmountField { Receipt, Payment, ReceiptInCurrency, PaymentInCurrency };
    // Entering an amount field on the side the symbol does not take: an empty
    // amount of the other field takes this one's, and this one becomes 0.
    // True when focus should follow the amount (a receipt moved away without
    // a refund).
    bool MoveAmountToSymbolSide(AmountField entered);
    // Enter in a receipt: a prepayment's receipt other than 0 clears the
    // payment of its pair; in currency the PLN receipt is converted at the
    // line's rate. True when the receipt is not 0.
    bool ReceiptEnter(bool inCurrency);
    // Enter in the payment in currency: the PLN payment at the line's rate.
    void PaymentInCurrencyEnter();
    // The cancelled line being corrected: its function keys stay on.
    bool CorrectsCancelledLine() const;
    // Entering "Rożnica kursowa": the difference and the accounts it goes to.
    void ComputeRateDifference();
    core::Money ClosingRateDifference(core::Money inCurrency, core::Money inPln, core::Money difference);
    bool KeepsRateDifference();

    // ---- several invoices in one line (cash/several) ----
    // The sums of the list: "Przychód", "Rozchód", "Kwota operacji", the
    // currency total, and the paid-row count in the list's tag.
    void RecalcSeveralInvoicesTotals();
    // Enter in "Wpłata": the amount spread over the rows in their order; a
    // rest is offered as a prepayment ("#PP" row). Former "#PP" rows go first.
    void DistributePayment(core::Money amount);
    // The blank last row becomes a prepayment of the amount; a new blank row follows.
    void AppendPrepaymentRow(int side, const QString& account, core::Money amount);
    // The next "PP" number of the register: counter "NRPP" + year, drawn in
    // IBTRFK (committed at once when no save has it open).
    QString NextPrepaymentNumber();
    // F6 "Za kilka faktur": the contractor's open invoices, by number.
    bool BtnF6Click();
    // F3 "Za kilka faktur": the contractor's open invoices to spread a total over.
    bool BtnF3Click();
    // F8 "Kilka faktur WALUTA": F6 with the payments typed in currency.
    bool BtnF8Click();
    // F5 "Z przelewu": a transfer order of the contractor picked (PickRecord)
    // and its invoices listed with the order's amounts.
    bool BtnF5Click();
    void LoadTransferInvoices(const QString& transferNumber);
    // The rows of an outgoing transfer: one account for all, each row's
    // remaining amount its paid amount.
    void PrepareTransferRows();
    // Enter (mode 1) or F4 (mode 4) in "Numer faktury" of the by-number page.
    bool Wybierz2FaktureDoZaplaty(int mode, const QString& typed);
    // Told "TA FAKTURA BYŁA JUŻ WYBRANA DO ZAPŁATY !!" when the number is in the list.
    bool IsInvoiceInList(const QString& number);
    // "Szukaj numer faktury": the list's cursor to the first row whose number
    // holds the text. True when found.
    bool FindInvoiceRow(const QString& text);
    // A compensation-note row of the list (F4, or after a failed search);
    // proposed is the number offered. True when a row was appended.
    bool AddCompensationNoteRow(const QString& proposed, bool askFirst);
    // Enter on the blank row: "Jaki dokument chcesz utworzyć ?". A note makes
    // the row a note; "&Faktura " answers NewInvoiceGroup so the window opens
    // the group "Zakladanie nowej faktury".
    enum class NewDocument { None, Note, NewInvoiceGroup };
    NewDocument NewDocumentInBlankRow();
    // Enter on the new invoice's value: "Zapamietać fakturę" and the current
    // row made the new invoice (side 1 purchase, 2 sales). True when made.
    bool StoreNewInvoiceRow(const QString& number, const QDate& issued, const QDate& received,
                            core::Money value, int side);
    // The payment box: what it proposes for the current row, and "OK".
    struct PaymentBox {
        core::Money amount;
        QDate date;
        QString account;
    };
    PaymentBox PaymentBoxFor();
    // False (told "Nieprawidłowo wpisane konto !!") when the account is not resolved.
    bool PaymentBoxOk(const PaymentBox& box);
    // Entering the box's account: an empty one is proposed as the settlement
    // account of the row's side, with the Y part last chosen in place of "Y".
    QString PaymentBoxAccountProposal(const QString& current);
    // Enter in the box's account. Refused (told "Nieprawidłowo wpisane konto
    // !!", the typed text back): "--", or "X"/"Y" left after the X/Y dialog.
    // A settlement account is Accepted when the chart names it, else when the
    // chart's check gives one; any other account is Checked: it takes the
    // check's answer and stays in the field. Only Accepted confirms the box.
    enum class BoxAccount { Refused, Checked, Accepted };
    BoxAccount PaymentBoxAccountEnter(QString& account);
    // In a register booking by budget paragraphs: the synthetic part, as
    // PARAG_KONTA holds it, that an account not yet composed (no "-") begins
    // with, the longest one; empty when there is none or the register books
    // otherwise. The classification dialog composes the account from it.
    QString ParagraphPartOf(const QString& account);
    // The side of a compensation note asked ("1:Zakupu 2:Sprzedaży"); 0 when none.
    int AskNoteSide(const QString& caption);
    // The compensation note for the line itself (LineKind 6).
    bool CompensationNoteForLine();

    // ---- the writers of the save ----
    void ZapiszWplatyKilkuFaktur();
    // The prepayment (5) or compensation-note (6) item of a single line.
    void WpiszPrzedplate(int fano);
    // The incoming transfer item (LineKind 73).
    void WpiszTransfer();
    // The register of a prepayment item of the side; 0 when none.
    int PrepaymentRegister(int side);
    // The register picker over the sides' registers (set by the window).
    std::function<bool(data::DataSet&, const QString& caption)> PickRecord;

    // ---- invoices registered from the line ----
    // "Zarejestruj nową fakturę": asks "Jaka faktura ?", lets the user pick
    // a register (ChooseRegister, set by the window), prepares it and opens
    // the invoice entry in calling mode 10. True when it was opened.
    bool RegisterNewInvoice();
    std::function<int(const QString& kind)> ChooseRegister;
    // The register's preparation for the invoice entry (registers'
    // PrepareRegister when unset).
    std::function<void(int mode)> PrepareInvoiceRegister;
    // The line window activated again after the invoice entry: the report's
    // register back, the typed number (PickResult) into the number field.
    // True when a number came back.
    bool ReturnFromInvoiceEntry();
    // 1 while the invoice entry is open for the line.
    int ReturnFlag = 0;
    QString RememberedRegister;

    // ---- additional decrees ----
    TDecrees& Decrees();
    // "&Dodatkowe dekrety".
    void BtnDodDekretClick();
    // True: the unbalanced decrees are not confirmed and the line is not saved.
    bool ConfirmUnbalancedDecrees();
    void ZapiszDodatkoweDekrety();
    bool FirstDecreeHasAmount();

    core::TdmBazaFB& dm() { return dm_; }
    core::TdmFBDane& dane() { return dane_; }
    TdmRaportKasa& reports() { return reports_; }

private:
    void step(const QString& text);
    void refuse(const QString& text, Focus focus);
    QString year() const;
    int drawLineNumber();
    void numberDocument();
    void writeSeveralInvoices();
    // The additional decrees typed for the line (a hook's writer when set).
    void writeDecrees();
    void writeSingleLine();
    void setMainRowColumns();
    void updateMonth(const QString& account, core::Money debit, core::Money credit);
    void rollBack();
    // Rolls back and ends the save with the line's own message, shown when it ends.
    [[noreturn]] void abandon(const QString& message);
    // An update conflict inside the line's save: thrown on for the save to repeat.
    bool repeatsSave(const fb::Error& e);
    void finish();

    core::TdmBazaFB& dm_;
    core::TdmFBDane& dane_;
    TdmRaportKasa& reports_;
    QString message_;
    std::unique_ptr<data::DataSet> invoices_;
    std::unique_ptr<data::DataSet> symbolRows_;
    std::unique_ptr<data::DataSet> rateRows_;
    std::unique_ptr<TDecrees> decrees_;
    // The number of the last by-number search that added nothing.
    QString lastFailedSearch_;
    // The payment of an invoice this save has just written: always a payment
    // row of its own, nothing copied from the invoice's own row.
    bool newInvoicePayment_ = false;
    // The contractors of this save have no active sales block: nothing to lift.
    bool noActiveBlocks_ = false;
    void appendListRow(const std::function<void(data::DataSet&)>& fill);
    int nextListKey();
};

} // namespace cash
