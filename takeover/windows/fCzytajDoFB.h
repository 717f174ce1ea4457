#pragma once
// "Przejęcie danych": the take-over of the older DOS program's data. The user
// names the data folder, its kind (dBase files or Paradox tables) and the DOS
// code page of its dBase texts, picks one item and runs it with "Doczytaj".
// Shown modally; the kind and the code page are kept when it closes.

#include "takeover/common/TakeOver.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QWidget;

namespace takeover {

class TfmCzytajDoFB : public QDialog {
    Q_OBJECT
public:
    explicit TfmCzytajDoFB(QWidget* parent = nullptr);
    ~TfmCzytajDoFB() override;

    static void Pokaz();

    void FormShow();
    void FormClose();
    void RG1Click();
    void RG2Click();
    void btnOpenDlgClick();
    void BitBtn1Click();
    void BitBtn4Click();
    // "Uzupelnij grupy asortymentowe", "JM: (Symbol->KOD)" and the link of
    // the month range's register packages to their ledger lines.
    void Button3Click();
    void Button4Click();
    void btnPaczkaRejzakClick();
    // "Definicje faktur" and "Doczytaj AOBCE".
    void btnDefFaClick();
    void btnDoplatyClick();
    void btnObceClick();
    // The installation panels: transport data ("Doczytaj" of PanelFeldo),
    // production data ("Doczytaj" of PanelKvint), and the routes and agents
    // of settlement items; a choice of either panel shows the month range
    // only for "Kasa walutowa".
    void BitBtn9Click();
    void BitBtn10Click();
    void btnAkwizytClick();
    void RGFeldoClick();

    TakeOver& state() { return takeOver_; }
    QLineEdit* DirectoryEdit1() const { return folder_; }
    QButtonGroup* RGDbf() const { return source_; }
    QButtonGroup* RGlitery() const { return letters_; }
    QButtonGroup* RG1() const { return items_; }
    QButtonGroup* RG2() const { return shortItems_; }
    QGroupBox* GB1() const { return gb1_; }
    QGroupBox* GB2() const { return gb2_; }
    QSpinBox* edMc1() const { return month1_; }
    QSpinBox* edMc2() const { return month2_; }
    QCheckBox* chKama() const { return chKama_; }
    QPushButton* btnPaczkaRejzak() const { return btnPaczkaRejzak_; }
    QPushButton* Button3() const { return button3_; }
    QPushButton* Button4() const { return button4_; }
    QPushButton* btnDefFa() const { return btnDefFa_; }
    QPushButton* btnObce() const { return btnObce_; }
    QPushButton* btnAkwizyt() const { return btnAkwizyt_; }
    QWidget* PanelFeldo() const { return panelFeldo_; }
    QWidget* PanelKvint() const { return panelKvint_; }
    QButtonGroup* RGFeldo() const { return rgFeldo_; }
    QButtonGroup* rgKvint() const { return rgKvint_; }
    QPushButton* BitBtn1() const { return run_; }
    QPushButton* BitBtn4() const { return sql_; }
    QLabel* lbINfo() const { return info_; }
    QLabel* LabelInfo() const { return rowInfo_; }
    QProgressBar* Gauge1() const { return gauge_; }

protected:
    void done(int result) override;

private:
    void build();
    // The folder, source kind and code page as the window shows them.
    void readChoices();
    // Runs a take-over of an installation control with the progress shown.
    void runWithGauge(const std::function<void()>& work);

    TakeOver takeOver_;
    bool closed_ = false;
    QLineEdit* folder_;
    QButtonGroup* source_;
    QButtonGroup* letters_;
    QButtonGroup* items_;
    QButtonGroup* shortItems_;
    QGroupBox* rg1Box_;
    QGroupBox* rg2Box_;
    QGroupBox* sourceBox_;
    QGroupBox* gb1_;
    QGroupBox* gb2_;
    QSpinBox* month1_;
    QSpinBox* month2_;
    QCheckBox* chKama_;
    QCheckBox* cbKapac_;
    QPushButton* btnPaczkaRejzak_;
    QPushButton* button3_;
    QPushButton* button4_;
    QPushButton* btnDefFa_;
    QPushButton* btnAkwizyt_;
    QPushButton* btnDoplaty_;
    QPushButton* btnObce_;
    QWidget* panelFeldo_;
    QWidget* panelKvint_;
    QButtonGroup* rgFeldo_;
    QButtonGroup* rgKvint_;
    QPushButton* run_;
    QPushButton* sql_;
    QLabel* info_;
    QLabel* rowInfo_;
    QLabel* info2_;
    QProgressBar* gauge_;
};

} // namespace takeover
