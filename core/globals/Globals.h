#pragma once
// The process-wide values through which the modules and windows hand modes,
// identities and choices to each other. They are kept here, in one place.

#include "base/types/Money.h"
#include "platform/data/FieldFilter.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace core {

// Positional command-line parameters of the program.
struct TParamWejProg {
    QString Mode;     // start mode word ("FAKTURA", "DRFA", "RABATY")
    QString UserName; // a login without the dialog when not empty
    QString Password;
    QString Param4;
    QString Param5;
    QString Param6;
    // Promotion-fund deductions: the three funds' descriptions, the transfer
    // titles and the document symbols built from their short names.
    QStringList FundDescription = QStringList(3);
    QStringList DeductionTitle = QStringList(3);
    QStringList DeductionSymbol = QStringList(3);
};

struct Globals {
    // Command line.
    TParamWejProg InputParams;
    QString JoinedCommandLine;
    QStringList CommandLineOptionList; // "NAME=VALUE", upper case

    // Start-up.
    bool FirstRunFlag = false;
    bool StopStartup = false;
    bool TerminateRequested =
        false; // the program ends: no file name in the path window, a database just created
    int UpgradeMarker = 0;

    // Identity of the logged user.
    QString UserLogin;
    QString DbUserName;
    QString ConnectionPassword;
    int UserId = 0;
    bool IsAdministrator = false;
    QString UserFullName;
    QString LoginPassword;
    int SessionNumber = 0;

    // ---- login, start-up check and rights ----
    // A text handed between a shared operation or dialog and its caller: the
    // server account AddServerUser found; the text a picker positions on and
    // the name it returns.
    QString SharedText;
    // The active period is closed (set by the main window and the month dialog).
    bool ActiveMonthClosed = false;
    // "KontoBezDopelnienia" and "CzyJestWyroznikKonta", read at start-up.
    bool NoAccountPadding = false;
    bool AccountMarkerEnabled = false;

    // Modes handed to the window being opened.
    QString FormCommand;
    // Whose rights the rights window edits: 1 a user, 2 a profile.
    int RightsHolderKind = 1;
    QString RegisterKind = QStringLiteral("S");
    QString ActiveRegister;
    // The package (NR_PACZKI) of the register document a window was opened for.
    int CurrentInvoicePackage = 0;
    QString InfoMessage;
    QString PickListQuery;
    QString ChoiceContext; // the context of a shared list dialog ("SPRTABELE"...)
    QString DictionaryTable;
    QString ExportFileName;
    // A text handed to the window being opened (the dictionary editor: the
    // contractor whose minimum stock levels are listed, "0" for all).
    QString HandoverText;
    // The grouped printout of the user-defined reports: its grouping (levels
    // split by ";") and its subtotal fields ("KOD:caption").
    QString PickResult;
    QString SharedText3;

    // Script runner mode: 0 normal, -3 full structure check, 9 registration run, 11 no execution.
    int ScriptMode = 0;
    // 1 = a parameter write reloads the cache, 2 = not while the parameters window is open, 0 = closing.
    int ParamCacheMode = 1;

    // The chosen date range of the date dialogs.
    QDate RangeDateFrom;
    QDate RangeDateTo;

    // The active month, "mmyyyy".
    QString ActiveMonth;

    // SQL type text of invoice-number columns in generated procedures.
    QString InvoiceNumberType = QStringLiteral(" DOM_NRFA");

    // ---- installation profile, periods and helpers ----
    // The fiscal year of the active month ("yyyy"): the suffix of the per-year tables.
    QString ActiveYear;
    // The chosen bank-export format code (one character).
    QString BankExportFormat = QStringLiteral("0");
    int TransferMode = 1;
    // The contractor picked in the contractor list, or the one it positions on after a re-read (0 = none).
    int ChosenContractorCode = 0;
    // The contractor the card or the new-code dialog works on.
    int CurrentContractorCode = 0;
    // The contractor list re-reads when it next becomes active.
    bool ContractorListStale = false;
    // "SPLIT PAYMENT" while the transfer being issued is a split payment, else
    // empty: what the invoice choice for a transfer shows and allocates by.
    QString SplitPaymentText;
    // The key of the row a correction dialog works on; the invoice choice for
    // a transfer answers in it (0 before, 9 accepted, 10 left).
    int EditedLineKey = 0;
    // The cash reports window hands these to its line entry: 1 while that
    // window exists (the invoice entry was called from a report); the line to
    // which a row is added and its document number (0 and empty for a new
    // line); 2 when the corrected line was cancelled ("ANULOWANO"), else 0.
    int InvoiceEntryCaller = 0;
    int AddToLineNumber = 0;
    QString AddToLineDocNumber;
    int CancelledLineMode = 0;
    // Who opened invoice entry: 10 a cash report line, which hands over the
    // contractor (ChosenContractorCode), the invoice number (HandoverText)
    // and the receipt date (RangeDateFrom); the package saved comes back in
    // ReturnedDocumentKey (0 when nothing was saved).
    int CallerContext = 0;
    int ReturnedDocumentKey = 0;
    // The payment taken at entry of an invoice: the amount (0: none) and its date.
    core::Money PaidAtEntryAmount;
    QDate PaidAtEntryDate;
    // The template table of the register being entered ("RZVAT", "RZVATI", "RSVAT").
    QString AnalysisKind;
    // A register filter text of the register pickers (cleared by the cash reports window).
    QString RegisterFilter;
    // The document number of the last saved report line, offered for the next
    // line under RemembersCashDocumentNumber.
    QString RememberedDocNumber;
    int TemplateNumber = 0;
    // Column widths and SQL types of generated procedures and work tables.
    int AccountNumberLength = 20;
    QString AccountNumberType = QStringLiteral("VARCHAR(20)");
    QString ItemCodeType = QStringLiteral("VARCHAR(20)");
    QString WarehouseCodeType = QStringLiteral(" DOM_MAG");
    // Account prefixes and the place of the contractor code in an account (LoadAccountPrefixes).
    QString CustomerAccountPrefix;
    QString SupplierAccountPrefix;
    QString EmployeeAccountPrefix;
    int ContractorCodeDigits = 5;
    int ContractorCodeStart = 5;
    // Display width of numeric columns: 10, or 12 while the account file view is open.
    int DefaultFieldDisplayWidth = 10;
    int TextPrinterPageLines = 85;
    int ItemCodePrintWidth = 20;
    // ---- ledger lookups and shared datasets ----
    // The answer to the duplicate-account question when an account was posted: 0, 6 Yes, 7 No.
    int AccountPostAnswer = 0;
    // The kind of user-defined printouts the printout-definition window shows.
    QString PrintoutKind;
    // The account of the currency bank report being entered.
    QString BankAccountCurrency;
    // ---- goods lists ----
    QString GoodsListFields;             // the shared column list of goods lists (plain column names)
    data::FieldFilter GoodsExtraFilter1; // conditions of the calling code added to every goods list,
    data::FieldFilter GoodsExtraFilter2; // their values bound

    int GoodsContractorCode = 0;
    QString CurrentWarehouse;
    // The price-list selection: its kind and two counters, and when it was made ready.
    struct TDaneCennika {
        int Kind = 0;
        int Counter1 = 0;
        int Counter2 = 0;
    };
    TDaneCennika PriceListData;
    QDateTime PriceListTime;

    // ---- shared dialogs: values handed to and from the pickers ----
    QString ListModeCode;           // mode code of the shared list dialogs ("WYCIAG_BANK")
    QString LookupField;            // the field, or "A;B" pair, a multi-select list returns
    QString LookupFieldQualified;   // the key column as conditions on chosen values name it
    QString SharedText4;            // a second label text; the calculator's result as displayed
    int PickedCode = 0;             // a code to position on; the chosen code on return
    int SharedCode = 0;             // general purpose (the delivery place: the contractor's code)
    int SharedNumber = 0;           // general purpose (the delivery place: its key, 0 for a new one)
    double SharedAmount = 0;        // the calculator's starting amount and result
    QDate PickDate;                 // the record picker's rate date (mode "WAL")
    bool ParagraphRegister = false; // the chosen register line ends with ":P"
    // The chart window's two records; ChartSource 2 draws the second series.
    struct TDane1Grafiki {
        int Count = 0;
        double Values[50] = {};
        QString Labels[50];
        QString Labels2[50];
        QString Title;
        QString Foot;
    };
    TDane1Grafiki ChartData1;
    TDane1Grafiki ChartData2;
    int ChartSource = 0;

    // ---- main menu: modes handed by the menu commands to the windows they open ----
    // Integer variant of the next window: the ledger view 0 posted, 1 before
    // posting; prepayment set-off 0 normal, 555 without ledger entries.
    int WindowVariant = 0;
    int PaymentApprovalMode = 0;
    QString XmlImportKind;     // "KSeF"
    int CardImportMode = 0;    // card-settlement import mode
    QString ImportAccountText; // the card import's account text
    QDate CardReportDate;      // the card settlement report's date
    QString ChosenAccount;     // an account preselected in the next window
    // The top of the account-template dialog (its callers give 400); reset to 0 when it closes.
    int XYDialogTop = 0;
    // The class-4 total the class-5 decree dialog compares its amounts with.
    core::Money Class4Total;
    // The account whose history the one-account history window shows.
    QString HistoryAccount;
    // An account or a name fragment handed to the account-history window
    // before it opens; cleared when that window closes.
    QString AccountHistoryFilter;
    // The date whose interest results the notes window, the note issue, the
    // note printout and the summaries work on; null until one is chosen or
    // calculated.
    QDate InterestCalculationDate;
    // The cash report's statement import: the report's number and date (also
    // the statement data the cash report offers for correction), the batch
    // already read for the report or file (0: the file is read), and the
    // file filter handed to the file choice, which hands the chosen path
    // back in it. The file type travels in SharedNumber, the report number
    // also in RegisterFilter.
    QString ImportReportNumber;
    QDate ImportReportDate;
    int StatementPackageNumber = 0;
    QString ImportFileFilter;
    QString LastCompletedAccount; // the editor text of the last account completed in a grid

    // ---- text printouts ----
    // The page files the text preview shows: the folder (with its trailing
    // separator) and the file mask ("wRZ*.*").
    QStringList PrintoutFiles;
    // General purpose (the text preview: 1 ticks "Zagęszczony" at start).
    int SharedInteger = 0;

    // The statement definition tables.
    QString StatementDefinitionTable = QStringLiteral("DEFBILRA");
    QString StatementLinesTable = QStringLiteral("KBILRA");
};

Globals& g();

// The program's version text, in captions, the about box and the logs.
inline QString ProgramVersionText() {
    return QStringLiteral("3.0 SQL");
}
// The schema this build carries: its date ("yyyymmdd") and version text.
inline QString SchemaDateText() {
    return QStringLiteral("20221102");
}
inline QString SchemaVersionText() {
    return QStringLiteral("3.0.7FB.11.07.2022");
}

} // namespace core
