#pragma once
// The test for decree lines written twice: within one invoice position (one
// package and one register position) a run of lines equal in account and
// both amounts is a duplicate when it has two lines or more. Every line of
// such a run is put into TEMP_2DRZ of the per-user temporary database, which
// the window "TfmTest2Dekr" shows.

#include "base/model/DefinicjaTabeli.h"
#include "base/types/Money.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace fb {
class Database;
}
namespace schema {
class TdmBazaFBTemp;
}

namespace registers::duplicates {

struct LedgerLine {
    qint64 package = 0; // NR_PACZKI
    int position = 0;   // LP_REJ
    QString account;    // KONTO
    core::Money debit;  // KWOTA_WN
    core::Money credit; // KWOTA_MA
    int kod = 0;
    QDate invoiceDate;
    QString number; // NUMFAK
};

// The ledger lines of the register's month in the order the scan needs;
// bound to :ROKMC and :REJ.
QStringList DuplicateScanSql(const QString& year);

// The indexes of the lines that belong to a run of two or more equal lines
// of one position; lines is in the order of DuplicateScanSql.
std::vector<size_t> FindDuplicates(const std::vector<LedgerLine>& lines);

// "Test na podwojone dekrety : " + register number + " " + its name.
QString DuplicateTestTitle(int registerNo, const QString& registerName);

// The statement of the result window: the rows of TEMP_2DRZ.
QString DuplicateResultSql();

// The definition of TEMP_2DRZ (amounts kept exact).
schema::TDefinicjaTabeli DuplicateTableDefinition();

// Reads the register's lines of the period, scans them and refills the
// login's TEMP_2DRZ with the duplicates (account names from the chart).
// Answers the number of rows written. Errors are thrown to the caller.
int RunDuplicateTest(fb::Database& db, schema::TdmBazaFBTemp& temp, int registerNo, const QString& period,
                     const QString& year);

// The rows the result window shows: the test run, then TEMP_2DRZ read in a
// read-only list of the temporary database.
class DuplicateResult {
public:
    explicit DuplicateResult(schema::TdmBazaFBTemp& temp);
    data::DataSet& dataSet() { return list_.dataSet(); }
    // Runs the test and opens its rows, formatted; errors are thrown with the list closed.
    void Run(fb::Database& db, int registerNo, const QString& period, const QString& year);
    void Close() { list_.close(); }

private:
    schema::TdmBazaFBTemp& temp_;
    data::OwnedList list_;
};

} // namespace registers::duplicates
