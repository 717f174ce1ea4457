#pragma once
// The process-wide values through which the modules and windows hand modes,
// identities and choices to each other. They are kept here, in one place.

#include <QDate>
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
};

struct Globals {
    // Command line.
    TParamWejProg InputParams;
    QString JoinedCommandLine;
    QStringList CommandLineOptionList; // "NAME=VALUE", upper case

    // Start-up.
    bool FirstRunFlag = false;
    bool StopStartup = false;
    bool TerminateRequested = false; // the path window was left without a file name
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

    // Modes handed to the window being opened.
    QString FormCommand;
    QString RegisterKind;
    QString ActiveRegister;
    QString InfoMessage;
    QString PickListQuery;
    QString DictionaryTable;
    QString ExportFileName;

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
};

Globals& g();

} // namespace core
