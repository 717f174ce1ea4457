#pragma once
// The balancing panel of the register browser, "RAPORT BILANSOWANIA POLECEŃ
// KSIĘGOWANIA": the register's lines summed per document or per contractor
// and invoice, with or without exchange rates, so that unbalanced documents
// stand out. It lives inside the browser window, hidden until "&Bilans".

#include "ledger/browser/RegisterMaintenance.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace widgets {
class DBGrid;
}

namespace ledger {

class TfmVRejDFk;

class TfmVRejDFkBilans : public QWidget {
    Q_OBJECT
public:
    explicit TfmVRejDFkBilans(TfmVRejDFk& owner);
    ~TfmVRejDFkBilans() override;

    // The browser's panel, made on first use.
    static TfmVRejDFkBilans& of(TfmVRejDFk& owner);
    browser::BalancePanel& panel() { return *panel_; }

    // Shows the panel and fills it: with rates when "Uwzględniać kurs" is ticked.
    void Refresh();
    void BalanceReport();
    void BalanceAtRate();
    void Export();
    void Print();

    QRadioButton *rbNrDowodu, *rbKodNumfak;
    QCheckBox* cbKurs;
    QPushButton *btnSumy, *btnPowrot;
    widgets::DBGrid* dbgBilans;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    browser::BalanceGrouping grouping() const;
    TfmVRejDFk& owner_;
    std::unique_ptr<browser::BalancePanel> panel_;
};

} // namespace ledger
