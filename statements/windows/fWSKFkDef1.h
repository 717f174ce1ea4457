#pragma once
// "Definicja wskaźnika": one indicator of a group, with its formula, the
// condition on the accounts, the comment and the script kept with it.

#include <QDialog>
#include <QString>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace statements {

class TfmWSKFkDef1 : public QDialog {
    Q_OBJECT
public:
    // key 0 makes a new indicator, numbered proposal when it is not 0.
    TfmWSKFkDef1(const QString& groupCaption, int key, int proposal, QWidget* parent = nullptr);
    // Shows the editor modally; answers the key of the saved indicator, the given key when nothing was saved.
    static int Pokaz(const QString& groupCaption, int key, int proposal);

    int savedKey() const { return key_; }
    QPlainTextEdit* formula() const { return formula_; }
    QPlainTextEdit* condition() const { return condition_; }
    QPushButton* installButton() const { return install_; }

    // "Zapisz wskaźnik".
    void Save();
    // "Inny wskaźnik" and "Lista kont".
    void ChooseIndicator();
    void ChooseAccounts();
    // "&Zapisz procedurę" and "Zainstaluj procedure".
    void SaveScript();
    void InstallScript();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void sourceChanged();

    QString caption_;
    int key_;
    int proposal_;
    bool loaded_ = false;
    QLabel* group_;
    QLineEdit *id_, *opis_, *lp_, *order_;
    QButtonGroup *source_, *kind_, *period_;
    QPlainTextEdit *formula_, *condition_, *comment_, *script_;
    QWidget* conditionPanel_;
    QPushButton *accounts_, *other_, *install_;
    QTabWidget* pages_;
};

} // namespace statements
