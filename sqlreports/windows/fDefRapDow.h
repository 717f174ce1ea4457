#pragma once
// "Definicja raportu": the editor of one report definition. Mode 1 makes a
// new one, mode 2 edits one, mode 3 edits and runs its script of procedures
// and views (administrators only).

#include "sqlreports/Definitions.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace sqlreports {

class TfmDefRapDow : public QDialog {
    Q_OBJECT
public:
    TfmDefRapDow(int mode, int key, const QString& kind, QWidget* parent = nullptr);
    // Shows the editor modally; the LP saved, 0 when nothing was saved.
    static int Pokaz(int mode, int key, const QString& kind);

    int mode() const { return mode_; }
    int savedNumber() const { return saved_; }
    QLineEdit* edLp() const { return edLp_; }
    QLineEdit* edTytul() const { return edTytul_; }
    QPlainTextEdit* Memo1() const { return memo_; }
    QLineEdit* edGrupowanie() const { return edGrupowanie_; }
    QLineEdit* edWykres() const { return edWykres_; }
    QLineEdit* edPrzestaw() const { return edPrzestaw_; }
    QLineEdit* edPodsumy() const { return edPodsumy_; }
    QLineEdit* edPodsumy2() const { return edPodsumy2_; }
    QLineEdit* edL() const { return edL_; }
    QLineEdit* edLproc() const { return edLproc_; }
    QWidget* panelFields() const { return panelFields_; }
    QWidget* panelTitle() const { return panelTitle_; }

    // "&Zatwierdź zmiany".
    void Save();
    // Enter in "Nr wiersza" and in "Skok do wiersz procedury".
    void GoToLine(int line);
    void GoToProcedureLine(int line);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showCaretLine();
    int mode_;
    QString kind_;
    Definition d_;
    int saved_ = 0;
    QLineEdit *edLp_, *edTytul_, *edGrupowanie_, *edWykres_, *edPrzestaw_, *edPodsumy_, *edPodsumy2_;
    QLineEdit *edL_, *edLproc_;
    QPlainTextEdit* memo_;
    QWidget *panelFields_, *panelTitle_;
    QPushButton *btnSave_, *btnClose_;
};

} // namespace sqlreports
