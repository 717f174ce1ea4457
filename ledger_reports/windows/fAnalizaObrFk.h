#pragma once
// "Analiza obrotów FK": ledger lines of the year between two dates, narrowed
// by registers, accounts and a free condition, grouped by the chosen fields
// with the chosen amounts summed; layouts kept as scenarios; the result
// printed (grouped: "Wydruk obrotów FK", else the grid printout) or exported.

#include "ledger_reports/analysis/Scenarios.h"

#include <QWidget>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace data {
class DataSet;
}
namespace widgets {
class DateEdit;
class DBGrid;
} // namespace widgets

namespace ledger_reports {

class TfmAnalizaObrFk : public QWidget {
    Q_OBJECT
public:
    explicit TfmAnalizaObrFk(QWidget* parent = nullptr);
    ~TfmAnalizaObrFk() override;

    static TfmAnalizaObrFk* Pokaz();
    static TfmAnalizaObrFk* instance();

    analysis::Layout layout() const;
    analysis::Criteria criteria() const;
    const std::optional<analysis::Result>& result() const { return result_; }
    data::DataSet& resultData() { return *resultDs_; }
    const QStringList& conditions() const { return conditions_; }

    widgets::DateEdit *edData1 = nullptr, *edData2 = nullptr;
    QPushButton *btnKonfiguracja = nullptr, *btnWydruk = nullptr, *btnXLS = nullptr;
    QButtonGroup* rgRejestry = nullptr;
    QButtonGroup* rgKonta = nullptr;
    QLineEdit *edOd = nullptr, *edDo = nullptr;
    QLineEdit* edKryterium = nullptr;
    QWidget* pnKonfiguracja = nullptr;
    QListWidget *lbPola = nullptr, *lbWybrane = nullptr, *lbPoziomy = nullptr;
    QCheckBox *cbKwotaWN = nullptr, *cbKwotaMa = nullptr;
    QLineEdit* edKluczSort = nullptr;
    widgets::DBGrid* grid = nullptr;
    QLineEdit *edSumaWN = nullptr, *edSumaMA = nullptr;

public slots:
    void PokazWyniki();
    void Wydruk();
    void Eksport();
    void DodajPole();
    void UsunPole();
    void DodajPoziom();
    void UsunPoziom();
    void WyczyscPola();
    void ZapamietajScenariusz();
    void PrzywrocScenariusz();
    void ListaScenariuszy();
    void ListaWarunkow();

private:
    void restore(const analysis::Scenario& s);
    void showTotals();
    void clearResult();

    std::unique_ptr<data::DataSet> resultDs_;
    std::optional<analysis::Result> result_;
    QStringList resultLevels_;
    QDate resultFrom_, resultTo_;
    std::optional<qint64> restoredKey_;
    QStringList conditions_;
};

} // namespace ledger_reports
