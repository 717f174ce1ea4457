#pragma once
// "Definicja wydruku": the user-defined printouts of one kind (PrintoutKind;
// "K" from the contractor list) in LWYDRUKI and their printed fields in
// DWYDRUKI, edited through the ledger datasets module in its printout
// transaction; the window does not commit by itself.

#include <QDialog>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace widgets {
class DBGrid;
class DBEdit;
} // namespace widgets

namespace ui {

class TfmProperty : public QWidget {
    Q_OBJECT
public:
    explicit TfmProperty(QWidget* parent = nullptr);
    ~TfmProperty() override;
    // Shows the window; an open one is restored and brought to the front.
    static void Pokaz();

    widgets::DBGrid* definitions() const { return grid1_; }
    widgets::DBGrid* fields() const { return grid2_; }
    QLineEdit* gap() const { return edOdstep_; }
    QPushButton* headerButton() const { return btnHeader_; }
    QPlainTextEdit* headerMemo() const { return naglowek_; }
    QWidget* layoutPanel() const { return layoutPanel_; }
    QPlainTextEdit* sqlMemo() const { return sql_; }
    // The names offered for EXPRESSION (the contractor table's columns for kind "K").
    const QStringList& expressionNames() const { return expressionNames_; }

    void NewDefinitionClick();
    void DeleteDefinitionClick();
    void HeaderClick();
    void SqlClick();
    void CloseLayoutClick();
    void AddFieldClick();
    void DeleteFieldClick();
    void ShowLayoutClick();
    void RecomputeClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void postDefinition();
    void postField();
    void loadMemos();
    void storeMemo(QPlainTextEdit* memo, const QString& field);

    widgets::DBGrid *grid1_, *grid2_;
    QPushButton* btnHeader_;
    QPlainTextEdit *naglowek_, *sql_;
    QWidget* layoutPanel_;
    QLineEdit* edOdstep_;
    QList<widgets::DBEdit*> layoutEdits_;
    QStringList expressionNames_;
    bool opened_ = false;
};

// "ROZKŁAD PÓL NA WYDRUKU": the box of the current printed field, its left
// edge and width shown doubled, written back by "&Zatwierdź zmiany".
class TfmGrafObj : public QDialog {
    Q_OBJECT
public:
    explicit TfmGrafObj(QWidget* parent = nullptr);
    QSpinBox* left() const { return left_; }
    QSpinBox* top() const { return top_; }
    QSpinBox* height() const { return height_; }
    QSpinBox* width() const { return width_; }

protected:
    void accept() override;

private:
    QSpinBox *left_, *top_, *height_, *width_;
    QWidget* box_;
    void moveBox();
};

} // namespace ui
