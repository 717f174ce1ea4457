#pragma once
// "Wydruk obrotów FK": the fields of a grouped turnover analysis offered for
// printing (ticked, titled, sized, masked), the print title, and the
// printout laid out from them.

#include "ledger_reports/analysis/AnalysisPrintout.h"
#include "printing/ColumnList.h"

#include <QWidget>

class QLineEdit;
class QTableWidget;

namespace ledger_reports {

class TfmWydr3 : public QWidget {
    Q_OBJECT
public:
    explicit TfmWydr3(QWidget* parent = nullptr);
    ~TfmWydr3() override;

    // Shows the one window with the list made anew from the result.
    static TfmWydr3* Pokaz(const analysis::Result& result, const QStringList& levels, const QDate& from,
                           const QDate& to);
    static TfmWydr3* instance();

    // The list as the grid holds it now.
    std::vector<printing::ColumnRow> fields();

    QLineEdit* edTytul = nullptr;
    QTableWidget* grid = nullptr;

public slots:
    void MarkAll(int on);
    void PrintLayout();

private:
    void fill(const analysis::Result& result, const QStringList& levels, const QDate& from, const QDate& to);
    void showList();
    void takeEdits();

    analysis::Result result_;
    QStringList levels_;
    printing::MemoryColumnListStore store_;
};

} // namespace ledger_reports
