#pragma once
// "Analiza faktur i PZ": the purchase-register entries whose goods receipts
// and invoices disagree in value, from the month typed on, and their
// printout. The month typed is kept for the next opening.

#include <QWidget>
#include <memory>

class QLineEdit;

namespace vat::fapz {
class AnalysisList;
}
namespace widgets {
class DBGrid;
}

namespace vat {

class TfmAnalFaPz : public QWidget {
    Q_OBJECT
public:
    TfmAnalFaPz();
    ~TfmAnalFaPz() override;

    static TfmAnalFaPz* Pokaz();
    static TfmAnalFaPz* instance();

    fapz::AnalysisList& list() { return *list_; }

    void RefreshList(); // Enter in the month
    void Print();       // "wy&Druk"

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::unique_ptr<fapz::AnalysisList> list_;
    QLineEdit* edRokMc_;
    widgets::DBGrid* grid_;
};

} // namespace vat
