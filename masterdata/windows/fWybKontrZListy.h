#pragma once
// The contractor multi-select "Dokonaj wyboru kontrahentów": contractors
// marked in the list (filtered, sorted and searched in place) or typed as a
// list of codes. The chosen codes go to TdmBazaFB::ChosenValues and to this
// login's rows of TEMP_KOD, which callers join through
// TdmFBKartoteki::ChosenContractorsCondition.

#include "platform/data/FieldFilter.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace widgets {
class DBGrid;
}

namespace ui {

// A typed filter value: an operator typed in front of it ("<", ">", "<=",
// ">=", "<>") is taken as the operator, else "=".
data::FieldFilter TypedFieldFilter(const data::DataSet& ds, const QString& field, const QString& typed);

class TfmWybKontrZListy : public QDialog {
    Q_OBJECT
public:
    explicit TfmWybKontrZListy(QWidget* parent = nullptr);
    ~TfmWybKontrZListy() override;

    data::DataSet& list();
    widgets::DBGrid* grid() const { return grid_; }
    QLineEdit* edFiltr() const { return edFiltr_; }
    QComboBox* cbFiltr() const { return cbFiltr_; }
    QLineEdit* edSzukaj() const { return edSzukaj_; }
    QCheckBox* cbDluznicy() const { return dluznicy_; }
    QCheckBox* cbListaReczna() const { return reczna_; }
    QPlainTextEdit* memoKody() const { return memo_; }

    void LoadList();
    void SortBy(const QString& field);
    void Search(const QString& text);
    void Wybierz();
    void LoadCodeList();
    void SaveCodeList();
    void LoadSet();
    void SaveSet();

private:
    std::unique_ptr<data::OwnedList> list_;
    data::DataSet* ds_; // the list's dataset
    widgets::DBGrid* grid_;
    QLineEdit *edFiltr_, *edSzukaj_;
    QComboBox* cbFiltr_;
    QLabel* lbSzukaj_;
    QCheckBox *dluznicy_, *reczna_;
    QWidget* panelKody_;
    QPlainTextEdit* memo_;
    QString sortField_ = QStringLiteral("KOD");
    QString lastSetTitle_;
};

} // namespace ui
