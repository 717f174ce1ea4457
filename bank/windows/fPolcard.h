#pragma once
// "Polcard": the card settlement window. It chooses a settlement file, reads
// it, shows the rows read in tabs, keeps the posting plan, and posts the
// file to the ledger or removes its posting. Shown modally, for the cash
// report (mode 1) or for an additional register (mode 2), as the caller set
// the card import mode.

#include "bank/cards/CardSettlement.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace bank {

class TfmPolcard : public QDialog {
    Q_OBJECT
public:
    // The cash report's number comes as the first argument when the report opens the window.
    static void Pokaz(const QVariantList& args = {});
    explicit TfmPolcard(const QString& reportNumber, QWidget* parent = nullptr);
    ~TfmPolcard() override;

    cards::CardSettlement& settlement() { return *cards_; }
    QLineEdit* edFileXml() const { return edFileXml_; }
    QPushButton* btnOpenDlg() const { return btnOpenDlg_; }
    QGroupBox* RG1() const { return rg1_; }
    QRadioButton* RG1Item(int i) const { return i == 0 ? rgFirst_ : rgSecond_; }
    QCheckBox* cbBlik() const { return cbBlik_; }
    QCheckBox* cbZamien() const { return cbZamien_; }
    QPushButton* btnCzytaj() const { return btnCzytaj_; }
    QPushButton* btnZaksieguj() const { return btnZaksieguj_; }
    QPushButton* BitBtn2() const { return btnUsun_; }
    QPushButton* btnWyjscie() const { return btnWyjscie_; }
    QLabel* DBText1() const { return dbText1_; }
    QLabel* ModeLabel() const { return modeLabel_; }
    QTabBar* PageControl1() const { return tabs_; }
    widgets::DBGrid* DBGrid1() const { return grid_; }
    data::DataSet& query() const { return *ds_; }
    QWidget* Panel3() const { return panel3_; }
    QLineEdit* edNr() const { return edNr_; }
    QLineEdit* edTyp() const { return edTyp_; }
    QLineEdit* edUlica() const { return edUlica_; }
    QLineEdit* edWn() const { return edWn_; }
    QLineEdit* edMa() const { return edMa_; }

    // The tab shown, by the order of the tabs.
    cards::CardTab currentTab() const;
    void showTab(cards::CardTab tab);
    // The file chooser's filter ("(*.xml)|*.xml"), by the options and ticks.
    QString ChooserFilter() const;
    // The point number F5 remembered, empty when none.
    static QString rememberedPoint();

    void FormShow();
    void btnOpenDlgClick();
    void cbBlikClick();
    void btnCzytajClick();
    void RefreshGrid();
    // A key pressed in the grid (F5, Enter, Insert, Delete).
    void DBGrid1KeyDown(int key);
    void DBGrid1CellClick();
    void SavePlanRow();
    void btnZaksiegujClick();
    // Shows the plan's gaps under "Brak dekretów dla sklepów"; true when there are some.
    bool CheckPostingPlan();
    void PostSettlement();
    void BitBtn2Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void fillRg1(const QString& first, const QString& second);
    void openPanel(bool isNew);
    void hidePanel();

    std::unique_ptr<cards::CardSettlement> cards_;
    data::DataSet* ds_; // the settlement's list of the tab shown
    QString filter_;
    bool newRow_ = false;

    QLineEdit* edFileXml_;
    QPushButton* btnOpenDlg_;
    QGroupBox* rg1_;
    QRadioButton *rgFirst_, *rgSecond_;
    QCheckBox *cbBlik_, *cbZamien_;
    QPushButton *btnCzytaj_, *btnZaksieguj_, *btnUsun_, *btnWyjscie_;
    QLabel *dbText1_, *modeLabel_;
    QTabBar* tabs_;
    widgets::DBGrid* grid_;
    QWidget* panel3_;
    QLineEdit *edNr_, *edTyp_, *edUlica_, *edWn_, *edMa_;
};

} // namespace bank
