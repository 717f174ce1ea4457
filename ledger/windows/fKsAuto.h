#pragma once
// "Automat księgowy": runs a global automat over the chosen registers (or
// once over the whole month with its opening rows), or each chosen
// register's own rules, into a result register or into each register
// itself; its second tab opens the definitions.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ledger {

class TfmKsAuto : public QWidget {
    Q_OBJECT
public:
    TfmKsAuto();
    ~TfmKsAuto() override;

    static TfmKsAuto* Pokaz();
    static TfmKsAuto* instance();

    QDateEdit* edData() const { return date_; }
    QRadioButton* RG1(int i) const { return kinds_[i]; }
    QRadioButton* RG2(int i) const { return targets_[i]; }
    QRadioButton* RgJaki(int i) const { return which_[i]; }
    QComboBox* cbAutomat() const { return automats_; }
    QCheckBox* cbBO() const { return withOpening_; }
    QWidget* panelWaluta() const { return currency_; }
    QRadioButton* rbKurs(int i) const { return rateModes_[i]; }
    QLineEdit* edTabela() const { return table_; }
    QLineEdit* edKurs() const { return rate_; }
    QLineEdit* edSymWal() const { return currencySymbol_; }
    QPushButton* btnZaksieguj() const { return run_; }
    QPushButton* btnGlobalny() const { return globalDefinition_; }
    QPushButton* btnRejestry() const { return registerDefinition_; }
    QRadioButton* rbRejestr(int i) const { return definitionKinds_[i]; }

    void Zaksieguj();
    void DefinicjaGlobalna();
    void DefinicjaRejestru();
    // The list of automats read again.
    void ReloadAutomats();
    // F2 in "Tabela": the rates of the currency.
    void PickRate();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void activated();
    void enableRun(bool on);

    QDateEdit* date_;
    QRadioButton* kinds_[4];
    QRadioButton* targets_[2];
    QRadioButton* which_[2];
    QComboBox* automats_;
    QCheckBox* withOpening_;
    QWidget* currency_;
    QRadioButton* rateModes_[3];
    QLineEdit* table_;
    QLabel* f2_;
    QLineEdit* rate_;
    QLineEdit* currencySymbol_;
    QPushButton* run_;
    QPushButton* globalDefinition_;
    QPushButton* registerDefinition_;
    QRadioButton* definitionKinds_[3];
    bool reloadOnActivation_ = false;
};

} // namespace ledger
