#pragma once
// The choices of the VAT register printout as values: the document kinds,
// the contractors, registers, groups and operators, the dates and the way of
// printing. The selection turns them into one condition over the rows of the
// register procedures, every chosen value bound as a parameter.

#include "platform/db/Statements.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace vat {

// The document-kind boxes with their defaults (those of a purchase register;
// the sales defaults are the same, the hidden boxes keeping their state).
struct DocumentKinds {
    bool fv = true;        // "FAKTURY VAT"
    bool fvk = true;       // "FAKURY VAT-  KOREKTA"
    bool fvDoPar = false;  // "FAKTURY VAT DO PARAGONU"
    bool upro = false;     // "FAKTURY UPROSZCZONE"
    bool fvMp = true;      // "FAKTURY VAT MP" (purchase only, hidden in sales)
    bool fvkMp = true;     // "FAKURY VAT MP -  KOREKTA"
    bool fvP = false;      // "FAKTURY VAT - FISKALNA" (saved)
    bool fvPK = false;     // "FAKT. VAT FISKALNA - KOREKTA" (saved)
    bool ru = true;        // "RACHUNKI ZWYKŁE"
    bool ruk = true;       // "KOREKTY RACH-ZWYKŁYCH"
    bool pz = false;       // "Dok. PZ" (purchase)
    bool fw = false;       // "FAKTURY WEWNĘTRZNE"
    bool zwz = false;      // "zWz"
    bool fwSklep = false;  // "DOWÓD DOSTAWY DO SKLEPU"
    bool ue = false;       // "FAKTURY WEWN. (UE)"
    bool fvRR = true;      // "Faktury VAT-RR" (purchase)
    bool par = true;       // "PARAGONY" (sales)
    bool parZwrot = false; // "Zwrot paragonu" (sales)
    bool dokWz = false;    // "Dok. WZ" (sales)
};

enum class ContractorRange { All = 0, Range = 1, Table = 2 };
enum class PrintStyle { Detailed = 0, Daily = 1, Totals = 2, Monthly = 3 };
enum class RateLayout { Columns = 0, Lines = 1, OneRow = 2 };

struct RegisterChoices {
    bool sales = false; // register kind "S"; "Z" otherwise
    DocumentKinds kinds;

    ContractorRange contractors = ContractorRange::All;
    QString codeFrom, codeTo;           // "Wybrani z zakresu" as typed
    bool contractorsChosen = false;     // "Wybrani  z tabeli" gave codes (the login's TEMP_KOD rows)
    QList<int> registers;               // the chosen register numbers
    bool withPurchaseRegisters = false; // "Dołącz też rejestry zakupu": purchase registers among them
    bool oneRegister = true;            // "Jeden rejestr"
    bool noRegisterSplit = false;       // "Bez podziału na rejestry"
    QStringList groups;                 // chosen contractor groups
    QStringList operators;              // chosen operators' logins

    QDate from, to;
    int dateChoice = 0;                // index of "Wg daty wpływu" / "Wg daty POP" / "Wg daty faktury"
    bool inflowIsPurchaseDate = false; // the inflow date is titled the purchase date
    bool approvedOnly = false;         // "Tylko zatwierdzone"
    bool wholeMonth = false;           // "Wybrać faktury z całego miesiąca"
    int unusual = 0;                   // "Wydruk nietypowy" item
    bool skipZero = false;             // "Nie drukować faktur (same zera , dekrety w innym miesiacu)"
    QString period;                    // the active period, YYYY.MM

    PrintStyle style = PrintStyle::Detailed;
    int sort = 0;               // "Jak posortować wydruk"
    bool splitKinds = true;     // "Czy dzielić na rodzaje faktur": TAK
    bool payments = false;      // "Czy drukować też informacje o zapłacie"
    QDate paymentDate;          // "Uwzględnić zapłaty dokonane do dnia"
    bool runningTotals = false; // "Drukować też sumy narastająco od początku m-ca"
    bool pageSums = false;      // "Drukować sumę strony i narastająco"
    bool hideWzNumber = false;  // "Nie drukować nr wz przy fakturach zbiorczych"
    bool noVatOo = false;       // "Nie drukować VAT_oo"
    int fontSize = 7;           // as printed (7 or 8)
    RateLayout rates = RateLayout::Columns;
    bool landscape = true; // "Wydruk": "W poziomie"
    bool xls = false;      // "Twórz XLS"
    QString rateCodes;     // one code per ticked rate item
    int columnWidth = 70;  // "SzerKolWydrRejzak"
    QDate mpFrom;          // "OdKiedyFakturaMP"
    QString companyName;
};

// The condition the choices give, with the values it binds.
struct RegisterSelection {
    QString refusal;           // a message that stops the printout; nothing else is set then
    QString registerList;      // "REJ=:REJ0 OR REJ=:REJ1"
    QString condition;         // " WHERE (" + registers + ") AND ..." for the group query
    QString rowCondition;      // "(ROBR<>9 and Robr<>7)" or "Robr=9"
    QString kindCondition;     // the boxes joined by " OR "; empty with "Dok. WZ"
    QString documentCondition; // kinds, contractors, groups, approval, WSK_DEKR, operators
    QString unusualCondition;  // the ROKMC / ROKMCFK condition of "Wydruk nietypowy"
    fb::Params params;
    int dateKind = 1; // the first argument of the register procedures
    int codeFrom = 0; // the code range when "Wybrani z zakresu"; -1 for the full range
    int codeTo = -1;
};

// The condition of the document-kind boxes ("" when none adds one).
QString KindCondition(const DocumentKinds& k, bool sales);

// The whole selection. contractorCondition is the chosen contractors'
// condition (empty when none was chosen), its values bound with it.
RegisterSelection BuildSelection(const RegisterChoices& c, const QString& contractorCondition = {},
                                 const fb::Params& contractorParams = {});

} // namespace vat
