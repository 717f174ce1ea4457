#pragma once
// "Wydruk rejestru zakupu" / "Wydruk rejestru sprzedaży": the choices of the
// VAT register printout, kept partly as settings, turned into a selection and
// handed to the printout (vat/printout).

#include "vat/printout/RegisterChoices.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace widgets {
class DateEdit;
}

namespace vat {

class TfmWydrRejZak : public QWidget {
    Q_OBJECT
public:
    explicit TfmWydrRejZak(const QString& kind);
    ~TfmWydrRejZak() override;

    // Kind "Z" (purchase) or "S" (sales).
    static TfmWydrRejZak* pokaz(const QString& kind);
    static TfmWydrRejZak* instance();

    bool sales() const { return sales_; }
    QButtonGroup* RGKontr() const { return rgKontr_; }
    QLineEdit* edOdKodu() const { return edOdKodu_; }
    QLineEdit* edDoKOdu() const { return edDoKodu_; }
    QButtonGroup* RGrej() const { return rgRej_; }
    QCheckBox* cbBezRej() const { return cbBezRej_; }
    QCheckBox* kindBox(const char* name) const;
    QButtonGroup* RGdzielic() const { return rgDzielic_; }
    QButtonGroup* RGSumyDz() const { return rgSumyDz_; }
    QButtonGroup* RGsort() const { return rgSort_; }
    widgets::DateEdit* EDOdDnia() const { return odDnia_; }
    widgets::DateEdit* EdDoDnia() const { return doDnia_; }
    QButtonGroup* RgWgDaty() const { return rgWgDaty_; }
    QCheckBox* cbZatwPop() const { return cbZatwPop_; }
    QButtonGroup* RGGrKontr() const { return rgGrKontr_; }
    QCheckBox* cbTezZaplata() const { return cbTezZaplata_; }
    widgets::DateEdit* edDataZapl() const { return edDataZapl_; }
    QCheckBox* cbCalyMc() const { return cbCalyMc_; }
    QCheckBox* cbNarast() const { return cbNarast_; }
    QButtonGroup* RgNieTypowy() const { return rgNieTypowy_; }
    QCheckBox* cbSumaStrony() const { return cbSumaStrony_; }
    QButtonGroup* RGCzcionka() const { return rgCzcionka_; }
    QButtonGroup* RgOper() const { return rgOper_; }
    QCheckBox* cbBezZer() const { return cbBezZer_; }
    QButtonGroup* RgJakaDrukarka() const { return rgDrukarka_; }
    QButtonGroup* RgStawkiPoziome() const { return rgStawki_; }
    QCheckBox* cbXLS() const { return cbXLS_; }
    QCheckBox* cbZlaczRZ() const { return cbZlaczRZ_; }
    QButtonGroup* rgWydruk() const { return rgWydruk_; }
    QCheckBox* cbDuplex() const { return cbDuplex_; }
    QCheckBox* chPrint() const { return chPrint_; }
    QWidget* columnPanel() const { return panel_; }
    QListWidget* clbStawki() const { return clbStawki_; }
    QCheckBox* cbBezVatOO() const { return cbBezVatOO_; }
    QPushButton* BtnPrzygotuj() const { return btnPrzygotuj_; }
    QPushButton* btnWydruk() const { return btnWydruk_; }

    // "Przygotowanie danych do wydruku".
    void PrzygotujClick();
    // "Wydruk rejestru WNT" / "WDT": the EU documents of the chosen period.
    void btnWNTClick();
    QPushButton* btnWNT() const { return btnWNT_; }
    // "Wydruk" of the column panel.
    void WydrukClick();
    // The printout: selection, then the report; the button is enabled again.
    void PrepareRegisterPrintout();
    // The choices as the controls hold them (no dialog is shown).
    RegisterChoices CurrentChoices() const;
    // The font size the last printout used (9 prints as 8).
    int printedFontSize() const { return printedFont_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool chooseSelection(RegisterChoices& c, QString& contractorCondition, fb::Params& contractorParams);
    void updateVisibility();

    QString kind_;
    bool sales_ = false;
    int printedFont_ = 7;
    QButtonGroup *rgKontr_, *rgRej_, *rgDzielic_, *rgSumyDz_, *rgSort_, *rgWgDaty_, *rgGrKontr_,
        *rgNieTypowy_, *rgCzcionka_, *rgOper_, *rgDrukarka_, *rgStawki_, *rgWydruk_;
    QWidget* rangePanel_;
    QLineEdit *edOdKodu_, *edDoKodu_;
    QCheckBox *cbBezRej_, *cbZatwPop_, *cbTezZaplata_, *cbCalyMc_, *cbNarast_, *cbSumaStrony_, *cbBezNrWz_,
        *cbBezZer_, *cbXLS_, *cbZlaczRZ_, *cbBezVatOO_, *cbDuplex_, *chPrint_;
    std::vector<std::pair<const char*, QCheckBox*>> kinds_;
    widgets::DateEdit *odDnia_, *doDnia_, *edDataZapl_;
    QLabel* dateLabel_;
    QWidget* panel_;
    QListWidget* clbStawki_;
    QPushButton *btnPrzygotuj_, *btnWydruk_, *btnZamknij_, *btnWNT_, *btnExit_;
};

} // namespace vat
