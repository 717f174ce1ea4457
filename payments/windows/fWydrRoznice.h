#pragma once
// "Wydruk różnic kursowych": the exchange differences of currency
// settlements, for receivables or payables; in the month mode those realised
// by the currency payments of the active month, in four arrangements, in the
// revaluation mode the open currency invoices valued at the rate of a date.
// The mode is the one the menu row set when the window was opened.

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QGroupBox;

namespace widgets {
class DateEdit;
}

namespace payments {

class TfmWydrRoznice : public QWidget {
    Q_OBJECT
public:
    TfmWydrRoznice();
    ~TfmWydrRoznice() override;

    static TfmWydrRoznice* instance();
    static void pokaz();

    bool revaluation() const { return revaluation_; }
    QButtonGroup* RGStrona() const { return rgSide_; }
    QButtonGroup* RGWaluta() const { return rgCurrency_; }
    QComboBox* cbWaluta() const { return cbCurrency_; }
    QButtonGroup* RGKontrahent() const { return rgContractors_; }
    QButtonGroup* RGRodzajWydruku() const { return rgKind_; }
    QButtonGroup* RGSort() const { return rgSort_; }
    widgets::DateEdit* DataPrzeszacowania() const { return date_; }

    void btnWydrukClick();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void printMonth();
    void printRevaluation();
    int side() const;
    // The chosen contractors; false when the choice was cancelled or empty.
    bool chooseContractors(QList<int>& codes);

    bool revaluation_ = false;
    QButtonGroup *rgSide_, *rgCurrency_, *rgContractors_, *rgKind_, *rgSort_;
    QComboBox* cbCurrency_;
    QGroupBox* dateBox_;
    widgets::DateEdit* date_;
};

} // namespace payments
