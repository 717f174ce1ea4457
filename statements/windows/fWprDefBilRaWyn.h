#pragma once
// "Definicja": one row of a statement definition with its account list.

#include "statements/engine/StatementDefinitions.h"

#include <QDialog>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace statements {

class TfmWprDefBilRaWyn : public QDialog {
public:
    // key: the row's key, or a negative temporary key for a new row.
    TfmWprDefBilRaWyn(const QString& type, int column, int key, QWidget* parent = nullptr);
    ~TfmWprDefBilRaWyn() override;

    // Shows the editor; the saved number of the row, nothing when not saved.
    static std::optional<int> Pokaz(const QString& type, int column, int key);

    void Save();
    void AddReference(const QString& sign);
    void ChooseAccounts();
    std::optional<int> savedLp() const { return saved_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void applyRowType();
    void openAccounts(const QString& account = {});
    QString currentAccount() const;

    QString type_;
    int column_ = 1;
    DefinitionRow row_;
    int rowLp_ = 0; // the number the account list hangs on
    int lastPicked_ = 0;
    std::optional<int> saved_;
    QLineEdit* edLp_ = nullptr;
    QLineEdit* edId_ = nullptr;
    QLineEdit* edOpis_ = nullptr;
    QPlainTextEdit* edFormula_ = nullptr;
    QLineEdit* edESpr_ = nullptr;
    QComboBox* cbStrona_ = nullptr;
    QCheckBox* cbBold_ = nullptr;
    QCheckBox* cbCien_ = nullptr;
    QCheckBox* cbDruk_ = nullptr;
    QButtonGroup* rgMnoznik_ = nullptr;
    QButtonGroup* rgBrac_ = nullptr;
    QButtonGroup* rgTyp_ = nullptr;
    QGroupBox* formulaBox_ = nullptr;
    QPushButton* btnPlus_ = nullptr;
    QPushButton* btnMinus_ = nullptr;
    QPushButton* btnProcedure_ = nullptr;
    std::unique_ptr<DefinitionList> accounts_;
    widgets::DBGrid* accountGrid_ = nullptr;
};

} // namespace statements
