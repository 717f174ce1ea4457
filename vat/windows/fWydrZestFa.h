#pragma once
// "ZESTAWIENIE FAKTUR": the sales invoices whose tax point lies in a period,
// less what was paid before it, printed in detail or as register totals.
// One window at a time.

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;

namespace widgets {
class DateEdit;
}

namespace vat {

class TfmWydrZestFa : public QWidget {
    Q_OBJECT
public:
    TfmWydrZestFa();
    ~TfmWydrZestFa() override;

    static TfmWydrZestFa* pokaz();
    static TfmWydrZestFa* instance();

    // "Wydruk".
    void Print();

protected:
    void showEvent(QShowEvent* e) override;

private:
    widgets::DateEdit *edOdDnia_, *edDoDnia_, *dFa1_, *dFa2_;
    QButtonGroup *rgRej_, *rg2_, *rg3_, *rgZatw_;
    QCheckBox *cbFv_, *cbRu_, *cbFvP_, *cbFw_, *cbPar_, *cbWz_, *cb1_, *cbZaplaty_;
    QListWidget* clbStawki_;
    QLabel* label1_;
};

} // namespace vat
