#pragma once
// The printouts of a computed statement (BILRAWYN): the two-column balance
// sheet, the one-column income statement and the other report, each over the
// printed rows of one report number, ending in the library's preview.

#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>
#include <functional>

namespace core {
class TdmBazaFB;
}

namespace statements {

struct PrintRequest {
    QString type;         // "BIL", "RW..." or "X..."
    QString report;       // the report number
    QString reportTitle;  // the title of an other report
    QString description;  // "Opis na wydruku"
    int fontChoice = 1;   // "Czcionka-liczby": 0 prints amounts in 7 points, 1 in 8
    QDate activeMonth;    // any day of the active month
    QString columnTitles; // "FKOpisyRWP": two titles separated by ";"
    int rowHeight = 0;    // "WYS_BILRAWY_" + type; 0 or less keeps the layout's height
};

// The layouts over the rows of one statement.
class TfmQrFkBilans {
public:
    // Reads the rows and the header text 203; throws on a refusal of the database.
    TfmQrFkBilans(core::TdmBazaFB& dm, const PrintRequest& request);

    report::Report& layout() { return report_; }

    // Prepares the layout that fits the type and hands it to the preview;
    // false when it failed (the reason was shown).
    static bool Print(core::TdmBazaFB& dm, const PrintRequest& request);

private:
    void balanceSheet();
    void incomeStatement();
    void otherReport();
    void signatures(report::Band& band, qreal y);

    PrintRequest request_;
    QString headerHtml_;
    QString assets_[2], liabilities_[2];
    report::MemoryDataSource source_;
    report::Report report_;
};

} // namespace statements
