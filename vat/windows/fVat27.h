#pragma once
// "Vat 27": the summary information on domestic reverse-charge supplies:
// the period, the person filling it in, the kind of the declaration, the
// computation into the work tables ("Przygotuj do XML") and the form.

#include <QWidget>

class QButtonGroup;
class QLineEdit;

namespace widgets {
class DateEdit;
}

namespace vat {

class TfmVat27 : public QWidget {
    Q_OBJECT
public:
    TfmVat27();
    ~TfmVat27() override;

    static TfmVat27* Pokaz();
    static TfmVat27* instance();

    widgets::DateEdit* d1Fa() const { return d1Fa_; }
    widgets::DateEdit* d2Fa() const { return d2Fa_; }
    widgets::DateEdit* edDataInfo() const { return edDataInfo_; }
    QButtonGroup* RgMc() const { return rgMc_; }
    QButtonGroup* RG1() const { return rg1_; }
    QButtonGroup* RgWgDaty() const { return rgWgDaty_; }

    // The computation; the number of sets written (0 when nothing was).
    int Oblicz();
    void WydrukDeklaracji();
    void PrzygotujDoXml();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    widgets::DateEdit* d1Fa_;
    widgets::DateEdit* d2Fa_;
    widgets::DateEdit* edDataInfo_;
    QLineEdit* edit1_;
    QLineEdit* edit2_;
    QLineEdit* edit3_;
    QLineEdit* edUS_;
    QButtonGroup* rgMc_;
    QButtonGroup* rg1_;
    QButtonGroup* rgWgDaty_;
};

} // namespace vat
