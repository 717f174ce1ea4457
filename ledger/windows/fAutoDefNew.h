#pragma once
// "Definicja automatów księgujących": the automat types (ID, description,
// result register) and the rules of the current type, with an edit panel
// for a new or corrected rule.

#include "ledger/automat/AutomatTypes.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace data {
class DataSet;
}
namespace ledger::automat {
class AutomatLists;
}
namespace widgets {
class CurrencyEdit;
class DBGrid;
} // namespace widgets

namespace ledger {

class TfmAutoDefNew : public QDialog {
    Q_OBJECT
public:
    TfmAutoDefNew();
    ~TfmAutoDefNew() override;

    // Shows the window modally, positioned on the type; freed when it closes.
    static void ShowModalFor(const QString& id);

    data::DataSet& types();
    data::DataSet& rules();
    QLineEdit* edID() const { return id_; }
    QLineEdit* edOpis() const { return opis_; }
    QLabel* lbRej() const { return typeRegister_; }
    QWidget* typeButtons() const { return typeButtons_; }
    QWidget* panel() const { return panel_; }
    QLineEdit* edSkad() const { return skad_; }
    QLineEdit* edDokad() const { return dokad_; }
    widgets::CurrencyEdit* edProcent() const { return procent_; }
    QComboBox* cbCo() const { return co_; }
    QRadioButton* rbStrona(int i) const { return strona_[i]; }
    QRadioButton* rbZrodlo(int i) const { return zrodlo_[i]; }
    QRadioButton* rbWarunek(int i) const { return warunek_[i]; }
    QLabel* picture() const { return picture_; }
    QPushButton* btnZapisz() const { return save_; }

    bool LocateType(const QString& id);
    // Types.
    void DopiszTyp();
    void PoprawTyp();
    void ZapiszTyp();
    void AnulujTyp();
    void KasujTyp();
    void RejestrTypu();
    // Rules.
    void Dopisz();
    void Popraw();
    void Kasuj();
    void Skopiuj();
    void Zapisz();
    void Zamknij();
    void RejestrRegul();
    // The account picker of an account field ("Dokonaj wyboru konta").
    void PickAccount(QLineEdit* field);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void reloadTypes(const QString& id = QString());
    void reloadRules(const QString& skad = QString(), int key = 0);
    void showTypeEditing(bool on);
    QString currentId();
    automat::TypeRule panelRule() const;
    // Enter in a panel field: the next field of the flow, ending on "&Zapisz".
    void moveOn(QWidget* from);
    bool inPanelFlow(QObject* o) const;
    void showPanel(bool on);

    std::unique_ptr<automat::AutomatLists> lists_;
    widgets::DBGrid* typeGrid_;
    widgets::DBGrid* ruleGrid_;
    QWidget* typeButtons_;
    QWidget* typeEditButtons_;
    QLineEdit* id_;
    QLineEdit* opis_;
    QLabel* typeRegister_;
    QLabel* typeRegisterName_;
    int typeRegisterNo_ = 0;
    bool newType_ = false;
    QLabel* sourceName_;
    QLabel* targetName_;
    QWidget* panel_;
    QLineEdit* skad_;
    QLineEdit* dokad_;
    widgets::CurrencyEdit* procent_;
    QComboBox* co_;
    QRadioButton* strona_[3];
    QRadioButton* zrodlo_[3];
    QRadioButton* warunek_[3];
    QLabel* ruleRegister_;
    QLabel* picture_;
    QPushButton* save_;
    int ruleRegisterNo_ = 0;
    int editedKey_ = -1; // -1 no edit, 0 a new rule, else the corrected rule
};

} // namespace ledger
