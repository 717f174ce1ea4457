#pragma once
// "Wydruk rejestru faktur VAT RR": the period, the date it applies to and the
// payment forms of the RR invoice register printout (vat/rr).

#include <QWidget>

class QButtonGroup;
class QPushButton;

namespace widgets {
class DateEdit;
}

namespace vat {

class TfmWydrRejVatRR : public QWidget {
    Q_OBJECT
public:
    TfmWydrRejVatRR();
    ~TfmWydrRejVatRR() override;

    static TfmWydrRejVatRR* Pokaz();
    static TfmWydrRejVatRR* instance();

    widgets::DateEdit* DateEdit1() const { return dateEdit1_; }
    widgets::DateEdit* DateEdit2() const { return dateEdit2_; }
    QButtonGroup* RgJakaData() const { return rgData_; }
    QButtonGroup* RgFormy() const { return rgFormy_; }
    QPushButton* BtnPrzygotuj() const { return print_; }
    QPushButton* BitBtn2() const { return close_; }

    // "Wydruk": the registers (and the payment forms) chosen, then the printout.
    void BtnPrzygotujClick();

private:
    widgets::DateEdit *dateEdit1_, *dateEdit2_;
    QButtonGroup *rgData_, *rgFormy_;
    QPushButton *print_, *close_;
};

} // namespace vat
