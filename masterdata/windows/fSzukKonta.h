#pragma once
// "KONTA": the modal list of the accounts of the active year (the
// master-data module's account list, opened by the caller) from which an
// account is picked. The caller puts the account to start on into
// ChosenAccount; afterwards ChosenAccount holds the confirmed account, or
// is empty when the window was left.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}
namespace ui {
class TDBSzukanie;
}

namespace masterdata {

class TfmSzukKonta : public QDialog {
    Q_OBJECT
public:
    explicit TfmSzukKonta(QWidget* parent = nullptr);
    ~TfmSzukKonta() override;

    // Shows a new window modally and frees it.
    static void Run();

    data::DataSet& list();
    widgets::DBGrid* grid() const { return grid_; }
    QLineEdit* edSzukane() const { return edSzukane_; }
    QLineEdit* edPoczatek() const { return edPoczatek_; }

    // "&Zatwierdź konto" (Enter in the grid): the current account is chosen.
    void Confirm();
    // "&Dodaj konto": a new account in the edit window, the list reopened on it.
    void AddAccount();
    // The find field: a text beginning with a digit finds a number, else a name.
    void Find(const QString& text);
    // "&Początek konta": the accounts beginning with the text.
    void NarrowToBeginning();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    widgets::DBGrid* grid_;
    QLineEdit* edSzukane_;
    QLineEdit* edPoczatek_;
    ui::TDBSzukanie* search_;
    int sortColumn_ = -1;
};

} // namespace masterdata
