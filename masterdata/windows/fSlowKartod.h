#pragma once
// "Słowniki kontrahentów": the typed contractor dictionaries, the contractor
// groups and the two route lists, one tab each, with an edit panel.

#include "masterdata/SmallDictionaries.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;
class QTabBar;
class QWidget;

namespace widgets {
class DBGrid;
}

namespace masterdata {

class TfmSlowKartod : public QDialog {
    Q_OBJECT
public:
    explicit TfmSlowKartod(fb::Database& db, QWidget* parent = nullptr);
    ~TfmSlowKartod() override;
    static void Run();

    TContractorDictionaries& dictionaries() { return dict_; }
    QTabBar* tabs() const { return tabs_; }
    widgets::DBGrid* grid() const { return grid_; }
    QWidget* panel() const { return panel_; }
    QSpinBox* edKod() const { return kod_; }
    QLineEdit* edGrupa() const { return grupa_; }
    QLineEdit* edId() const { return id_; }
    QLineEdit* edNazwa() const { return nazwa_; }
    QLineEdit* edKierowca() const { return kierowca_; }

    void ChangeTab(int index);
    // Insert (new) and Enter (edit).
    void OpenPanel(bool isNew);
    // "&Zapisz": false (the panel stays open) when the row was refused.
    bool Save();
    void DeleteRow();
    void Finish();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void afterOpen();
    TContractorDictionaries dict_;
    QTabBar* tabs_;
    widgets::DBGrid* grid_;
    QWidget* panel_;
    QSpinBox* kod_;
    QLineEdit *grupa_, *id_, *nazwa_, *kierowca_;
    QWidget *kodRow_, *grupaRow_, *idRow_, *kierowcaRow_;
    bool isNew_ = false;
    bool finished_ = false;
};

} // namespace masterdata
