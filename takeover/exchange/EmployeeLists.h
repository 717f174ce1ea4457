#pragma once
// The employee lists read into PRACOW: the DOS program's list as a dBase file
// (KOD, NAZWISKO, IMIE, names in the DOS code page the operator names) or a
// Paradox file (NR_AKT as the code), and the lists exported from SAP as a
// dBase or Paradox file (KOD, NAZWISKO, IMIE and, for installations that
// exchange with the sibling trade program, RACHPRAC) or a workbook (first
// sheet, rows 2 to 20001: A the code, B the surname, C the first name, F the
// payroll account; a row without a code is skipped). An employee already
// present keeps his row unless the installation exchanges with the sibling
// program, which then brings his names and account.

#include <QString>
#include <functional>

namespace core {
class TdmZapis;
}

namespace takeover::exchange {

enum class EmployeeSource { DosDbase = 1, DosParadox = 2, Sap = 3, SapSheet = 5 };

struct EmployeeReading {
    EmployeeSource source = EmployeeSource::DosDbase;
    QString file;
    // The page the DOS program wrote the names of a dBase list in (numbers of
    // core/helpers/CodePages.h); the other sources are read as they are.
    int codePage = 3;
    // Empties PRACOW first; the reading is then kept whole or not at all.
    bool replaceAll = false;
};

// The last row of a workbook an employee is read from (1-based, as the sheet counts).
constexpr int kLastSheetRow = 20001;

// The file names remembered for the DOS lists ("PracFileDos", "PracFileDosDb",
// GLOBAL, section "FK"); empty for the SAP lists.
QString RememberedEmployeeFile(EmployeeSource source);

// Reads the list into PRACOW in one transaction. A missing file ("Nie ma
// zbioru "), a SAP list without its columns ("Zła struktura importowanego
// pliku") and an unreadable file are told and write nothing. A row that
// fails (a code that is no whole number, a refused statement) ends the
// reading with its text: the employees written before it stay, unless the
// whole list was to replace the table, which then keeps its rows. progress
// gets the rows done and in all. True when the reading was committed whole.
bool ReadEmployees(core::TdmZapis& zapis, const EmployeeReading& reading,
                   const std::function<void(int done, int total)>& progress = {});

} // namespace takeover::exchange
