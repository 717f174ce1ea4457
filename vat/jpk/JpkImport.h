#pragma once
// The JPK import: the file read into "ImpJpk.CSV" (JpkFile.h), its lines
// written as rows of the sales and purchase registers of the active month
// marked KOMPUTER 499 (contractors found by their tax number or created),
// and the posting of those rows to the ledger of the year with one
// settlement row per document.
//
// The register rows of one import are one save: a failure anywhere leaves
// the registers as they were. The posting of both kinds is a second save;
// its failure leaves the register rows and takes back both runs.

#include "base/types/Money.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace vat::jpk {

// The mark of the rows this import writes (REJSPRZ, REJZAK, the ledger, ZAPLATY).
inline constexpr int kImportMark = 499;

// One line of "ImpJpk.CSV" with the amounts it carries.
struct JpkLine {
    QString kind; // "S" or "Z"
    QString number;
    QString contractor;
    QString name;
    QString address;
    QString document;
    QString firstDate;
    QString secondDate;
    int registerNo = 0;
    QString marks;    // each mark followed by ","
    QString kSummary; // "n:text;" for each column above 10 that holds something
    QString gtu;
    QSet<int> kColumns; // the columns above 10 that enter the summary
    core::Money wartosc, netto, podatek;
    core::Money war23, vat23, war08, vat08, war05, vat05, war00, warZw, warNp;

    // Whether the marks hold the mark (whole, not as letters of another).
    bool hasMark(const QString& mark) const;
};

// Reads one line; an amount that is no number throws core::ConversionError.
JpkLine ParseCsvLine(const QString& line);

// The amounts of a register row as the writers complete them.
struct RowAmounts {
    core::Money wartosc, netto, podatek, doOpodat;
    core::Money war23, vat23, war08, vat08, war05, vat05, war00, warZw, warNp;
    core::Money warPotrBezpo, vatPotrBezpo;
    int correction = 0; // FANO: 2 when the gross amount is below 0
};
RowAmounts SalesAmounts(const JpkLine& line);
// A purchase's net and VAT go to the first rate among 23, 8 and 5 % whose
// VAT they fit within 0.03.
RowAmounts PurchaseAmounts(const JpkLine& line);

// The register a sales document names at its end, with the installations
// that keep one register per suffix: the (at most three) characters after
// the last "/" when it stands among the last five; reg otherwise. A suffix
// that is no number throws core::ConversionError.
int SuffixRegister(const QString& document, int reg);

// Where a contractor's address parts come from.
struct AddressParts {
    QString name;
    QString postalCode;
    QString city;
    QString street;
    QString house;
};
// An address text read character by character (the row's own address).
AddressParts SplitAddressText(const QString& address);
// The name and address lines of the tax-number service's "iNIP" answer.
AddressParts ReadServiceAnswer(const QStringList& lines);

// The settings of one writing stage.
struct WriteSettings {
    int salesRegister = 0;
    int purchaseRegister = 0;
    bool skipExisting = false;   // "Pomijaj, gdy jest faktura"
    bool withoutPosting = false; // "Bez dekretowania na konta"
    QDate from, to;              // the period of the file
    QString sourceFile;          // the file's name without folder (SR_TRANS of purchases)
    std::function<void(const QString&)> status;
};

// Writes the lines into the registers and, unless posting is off, posts the
// rows of the period. Answers whether everything committed; a failure has
// been shown by then.
bool WriteRegisters(const QStringList& lines, const WriteSettings& settings);

// The posting of the rows marked 499 of one kind (PROBR 2 sales, 1 purchases)
// as one block over the ledger of the year: parameters PROKMC, PROBR, PD1,
// PD2, PDATA0 and PBILANSE (1: the monthly balances follow every line).
QString PostingBlockSql(const QString& checkedYear, const QString& accountType);

// The import action as a whole: the settings file, the two register choices,
// the reading into "ImpJpk.CSV", the period check, the writing stage; the
// file is renamed to ".xmx" once the import has completed. folder holds
// "ImpJpk.ini" and "ImpJpk.CSV". Answers whether the import completed.
struct ImportSettings {
    QString folder;
    QString xmlPath;
    bool skipExisting = false;
    bool withoutPosting = false;
    std::function<void(const QString&)> status;
};
bool RunImport(const ImportSettings& settings);

QString SettingsFileName(); // "ImpJpk.ini"
QString CsvFileName();      // "ImpJpk.CSV"

} // namespace vat::jpk
