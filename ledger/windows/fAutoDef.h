#pragma once
// "Definicja automatu księgującego": the rules of one global automat (kind
// 'A', chosen from the list of automats or typed anew) or of one purchase,
// sales or additional register, kept in AUTO_FK; an edit panel for a new or
// corrected rule.

#include "ledger/automat/AutomatRules.h"

#include <QWidget>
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

class TfmAutoDef : public QWidget {
    Q_OBJECT
public:
    TfmAutoDef();
    ~TfmAutoDef() override;

    // Kind 'A' (global automats) or 'Z', 'S', 'D' (the rules of ActiveRegister).
    static TfmAutoDef* pokaz(const QString& kind);
    static TfmAutoDef* instance();

    const automat::RuleOwner& owner() const { return owner_; }
    data::DataSet& rules();
    QPushButton* btnRej() const { return btnRej_; }
    QLabel* lbNazwa() const { return name_; }
    QComboBox* cbAutomat() const { return automats_; }
    widgets::DBGrid* grid() const { return grid_; }
    QWidget* panel() const { return panel_; }
    QLineEdit* edSkad() const { return skad_; }
    widgets::CurrencyEdit* edProcent() const { return procent_; }
    QLineEdit* edDokad() const { return dokad_; }
    QRadioButton* rbCo(int i) const { return co_[i]; }
    QRadioButton* rbStrona(int i) const { return strona_[i]; }
    QLabel* lbSkadNazwa() const { return sourceName_; }
    QLabel* lbDokadNazwa() const { return targetName_; }

    void Dopisz();
    void Popraw();
    void Kasuj();
    void Skopiuj();
    void Zapisz();
    void Zamknij();
    // The register button: another register of the kind.
    void ZmienRejestr();
    // The automat typed or chosen in the list becomes the shown one.
    void TakeAutomat(const QString& id);
    // The list of automats read again.
    void ReloadAutomats();
    // The account picker of an account field ("Dokonaj wyboru konta").
    void PickAccount(QLineEdit* field);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void setKind(const QString& kind);
    void reload(const QString& skad = QString(), int key = 0);
    void showHeader();
    void showNames();
    automat::Rule panelRule() const;

    automat::RuleOwner owner_;
    std::unique_ptr<automat::AutomatLists> lists_;
    QPushButton* btnRej_;
    QLabel* name_;
    QComboBox* automats_;
    widgets::DBGrid* grid_;
    QLabel* sourceName_;
    QLabel* targetName_;
    QWidget* panel_;
    QLineEdit* skad_;
    widgets::CurrencyEdit* procent_;
    QLineEdit* dokad_;
    QRadioButton* co_[3];
    QRadioButton* strona_[3];
    int editedKey_ = -1; // -1 no edit, 0 a new rule, else the corrected rule
};

} // namespace ledger
