#pragma once
// "WYDRUK ROZLICZENIOWY VATu": the period, the kinds of invoices and the
// registers of the VAT settlement printout, for the register kind the menu set.

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QPushButton;

namespace widgets {
class DateEdit;
}

namespace vat {

class TfmWydrRozlVatu : public QWidget {
    Q_OBJECT
public:
    TfmWydrRozlVatu();
    ~TfmWydrRozlVatu() override;

    static TfmWydrRozlVatu* pokaz();
    static TfmWydrRozlVatu* instance();

    widgets::DateEdit* DateEdit1() const { return dateEdit1_; }
    widgets::DateEdit* DateEdit2() const { return dateEdit2_; }

    // "Wydruk" and "Wydruk faktur VAT zapłaconych w okresie".
    void ChooseRegistersAndPrint(bool paid);

protected:
    void showEvent(QShowEvent* e) override;

private:
    widgets::DateEdit *dateEdit1_, *dateEdit2_;
    QCheckBox *cb1_, *cb11_, *cb6_, *cbNaStawki_;
    QButtonGroup* rg1_;
    QPushButton* paidButton_;
};

} // namespace vat
