#pragma once
// The window "Wybierz :" that offers a list of texts: one to choose
// (PickFromList) or several to tick (PickManyFromList).

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;
class QWidget;

namespace ui {

class TFmDoWyboru : public QDialog {
    Q_OBJECT
public:
    // The result of "&Wyjscie".
    static constexpr int ResultNo = 7;

    explicit TFmDoWyboru(QWidget* parent = nullptr);

    QListWidget* Lista() const { return lista_; }
    QListWidget* CheckLista() const { return checkLista_; }
    QPushButton* btnZatwierdz() const { return zatwierdz_; }
    QPushButton* btnWyjscie() const { return wyjscie_; }
    QPushButton* btnPlus() const { return plus_; }
    QPushButton* btnMinus() const { return minus_; }

    void showSingle(); // PanelLista
    void showMany();   // PanelCheckLista
    bool multiple() const { return multiple_; }
    void tickAll(bool on);
    // The ticked items in list order.
    QStringList ticked() const;

protected:
    void reject() override; // Escape
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* panelLista_;
    QWidget* panelCheckLista_;
    QListWidget* lista_;
    QListWidget* checkLista_;
    QPushButton *zatwierdz_, *plus_, *minus_, *wyjscie_;
    bool multiple_ = false;
};

// Single choice: the item whose beginning matches the current text is
// selected first; chosen is the item confirmed, empty when the window was
// left with Escape or "&Wyjscie".
void PickFromList(const QStringList& items, const QString& current, const QString& caption, QString& chosen);

// Multiple choice: items found (as a substring) in the comma-joined
// selection come ticked; "&Zatwierdź" and Escape replace the selection with
// the ticked items, "&Wyjscie" leaves it. Answers whether it was replaced.
bool PickManyFromList(const QStringList& items, QStringList& selection, const QString& caption);

} // namespace ui
