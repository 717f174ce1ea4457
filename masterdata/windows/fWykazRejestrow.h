#pragma once
// "Wykaz rejestrów": the register definitions (REJESTRY) through the
// master-data module's dictionary table, with an edit panel over the list,
// the users of each register and the report of register rights.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace widgets {
class DBGrid;
class DBEdit;
} // namespace widgets

namespace data {
class DataSet;
}

namespace masterdata {

class TdmFBKartoteki;

class TfmWykazRejestrow : public QWidget {
    Q_OBJECT
public:
    explicit TfmWykazRejestrow(TdmFBKartoteki& md, QWidget* parent = nullptr);
    ~TfmWykazRejestrow() override;
    static TfmWykazRejestrow* Pokaz();
    static TfmWykazRejestrow* instance();

    data::DataSet& list();
    widgets::DBGrid* grid() const { return grid_; }
    QWidget* editPanel() const { return editPanel_; }
    QWidget* buttonPanel() const { return buttonPanel_; }
    QPushButton* newButton() const { return btnNowy_; }
    QPushButton* editButton() const { return btnEdycja_; }
    QPushButton* deleteButton() const { return btnKasuj_; }
    QPushButton* operatorsButton() const { return btnOperatorzy_; }
    QPushButton* lockersButton() const { return btnBlokada_; }
    QPushButton* reportButton() const { return btnRaport_; }
    QPushButton* confirmButton() const { return btnZatwierdz_; }
    QPushButton* cancelButton() const { return btnRezygnacja_; }
    // The edit of a column in the panel (REJ, NAZWA, TYP, KONTO, REJ_VAT, XX, PNW...), nullptr when not
    // offered.
    widgets::DBEdit* edit(const QString& column) const;
    QLineEdit* bankAccount() const { return kontoBankowe_; }
    QCheckBox* inactiveBox() const { return cbNieaktywny_; }
    QSpinBox* searchBox() const { return szukaj_; }

    void New();
    void Edit();
    // "&Zatwierdź": false while the row stays in editing.
    bool Confirm();
    void Cancel();
    void Delete();
    void Search();
    void AssignOperators();
    void AssignLockers();
    void RightsReport();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showPanel(bool editing);
    void readChecks();
    void writeChecks();
    widgets::DBEdit* addEdit(QWidget* panel, const QString& caption, const QString& column,
                             bool upper = false);
    TdmFBKartoteki& md_;
    widgets::DBGrid* grid_;
    QWidget *buttonPanel_, *editPanel_;
    QPushButton *btnNowy_, *btnEdycja_, *btnKasuj_, *btnDrukuj_, *btnWyjscie_, *btnOperatorzy_, *btnBlokada_,
        *btnRaport_, *btnZatwierdz_, *btnRezygnacja_;
    QList<widgets::DBEdit*> edits_;
    QList<std::pair<QCheckBox*, QString>> checks_;
    QCheckBox* cbNieaktywny_;
    QComboBox* zaklad_ = nullptr;
    QLineEdit* kontoBankowe_;
    QSpinBox* szukaj_;
    bool closed_ = false;
};

} // namespace masterdata
