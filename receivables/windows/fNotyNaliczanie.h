#pragma once
// "Naliczanie odsetek": the options of an interest calculation for the side
// the menu set, the run, and the list of invoices left out for want of a
// payment date. Opened modally.

#include "receivables/interest/NotyNaliczanie.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QWidget;

namespace widgets {
class CurrencyEdit;
class DateEdit;
} // namespace widgets

namespace receivables {

class TfmNotyNaliczanie : public QDialog {
    Q_OBJECT
public:
    explicit TfmNotyNaliczanie(QWidget* parent = nullptr);
    ~TfmNotyNaliczanie() override;

    // Opens the window modally for the side of g().RegisterKind.
    static void Pokaz();

    widgets::DateEdit* edData() const { return edData_; }
    widgets::CurrencyEdit* edMinFaktury() const { return edMinFaktury_; }
    widgets::CurrencyEdit* edMinNoty() const { return edMinNoty_; }
    QSpinBox* edDni() const { return edDni_; }
    widgets::DateEdit* edDataPoczatkowaFaktur() const { return edDataPocz_; }
    widgets::DateEdit* edTerminZapl() const { return edTerminZapl_; }
    QButtonGroup* RG1() const { return rg1_; }
    QButtonGroup* RGKontr() const { return rgKontr_; }
    QLineEdit* odKod() const { return odKod_; }
    QLineEdit* DoKod() const { return doKod_; }
    QButtonGroup* RgFaktury() const { return rgFaktury_; }
    QGroupBox* Okres() const { return okres_; }
    widgets::DateEdit* edOdDnia() const { return edOdDnia_; }
    widgets::DateEdit* edDoDnia() const { return edDoDnia_; }
    QCheckBox* CB1() const { return cb1_; }
    widgets::DateEdit* edKorDoDnia() const { return edKorDoDnia_; }
    QCheckBox* cbTezArchiwum() const { return cbArchiwum_; }
    QButtonGroup* RgDec() const { return rgDec_; }
    QWidget* optionsPanel() const { return options_; }
    QWidget* skippedPanel() const { return skipped_; }
    QListWidget* skippedList() const { return skippedList_; }

    // The options as the controls hold them.
    InterestOptions readOptions() const;
    // "&Obliczenie odsetek".
    void Calculate();

private:
    void contractorChoiceChanged(int id);
    bool chooseContractors(InterestOptions& o);

    widgets::DateEdit *edData_, *edDataPocz_, *edTerminZapl_, *edOdDnia_, *edDoDnia_, *edKorDoDnia_;
    widgets::CurrencyEdit *edMinFaktury_, *edMinNoty_;
    QSpinBox* edDni_;
    QButtonGroup *rg1_, *rgKontr_, *rgFaktury_, *rgDec_;
    QLineEdit *odKod_, *doKod_;
    QWidget* range_;
    QGroupBox* okres_;
    QCheckBox *cb1_, *cbArchiwum_;
    QWidget *options_, *skipped_;
    QListWidget* skippedList_;
};

} // namespace receivables
