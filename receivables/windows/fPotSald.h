#pragma once
// "Potwierdzenie salda": the open items of one contractor
// (core::g().ChosenContractorCode) as of a date, which the operator may
// correct or strike out before the confirmation letter is printed. Opened
// modally by the payment balance and the debtors list, which set the
// contractor and balanceInputs().ConfirmationCurrencyMode first; printing
// closes the window.

#include "receivables/confirmations/BalanceConfirmation.h"

#include <QDialog>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QPushButton;

namespace data {
class DataSet;
}
namespace widgets {
class DateEdit;
class DBGrid;
} // namespace widgets

namespace receivables {

// The confirmation letter of this login's TEMP_PSALDO rows, shown in the
// preview: the contractor's heading with the identification line ("Kod:12",
// or the account of a ledger confirmation), the titles of the date, the
// templates of the currency mode.
struct ConfirmationLetter {
    int kod = 0;
    QDate date;
    QString identification;
    int layoutChoice = 0; // 0 "Poziomy", 1 "Pionowy"
    int currencyMode = 0;
    qreal topMarginMm = 10;
};
void PrintConfirmationLetter(const ConfirmationLetter& l);

class TFpotsald : public QDialog {
    Q_OBJECT
public:
    explicit TFpotsald(QWidget* parent = nullptr);
    ~TFpotsald() override;

    // Shows the window modally (one at a time).
    static void pokaz();
    static TFpotsald* instance();

    widgets::DateEdit* DE1() const { return de1_; }
    QCheckBox* cbArch() const { return cbArch_; }
    QButtonGroup* rgForma() const { return rgForma_; }
    QButtonGroup* RG1() const { return rg1_; }
    QPushButton* button1() const { return button1_; }
    QPushButton* btnWydrukPotw() const { return btnWydruk_; }
    widgets::DBGrid* DBGrid3() const { return grid_; }
    data::DataSet& rows() { return rows_.dataSet(); }

    void Button1Click();        // "&Obliczenia"
    void btnWydrukPotwClick();  // "Wy&druk"
    void DeleteRow();           // Delete in the grid
    void EditHeader(int which); // "&1 Edycja nagłówka 1", "&2 Edycja nagłówka 2"

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int r) override;

private:
    void openRows();
    void closeRows();
    int session() const;

    widgets::DateEdit* de1_;
    QCheckBox* cbArch_;
    QButtonGroup *rgForma_, *rg1_;
    QPushButton *button1_, *btnWydruk_;
    widgets::DBGrid* grid_;
    confirmations::ConfirmationRows rows_;
};

} // namespace receivables
