#pragma once
// The chosen-fields dialog "Wybrane pola": which columns of KARTOD, and in
// which order, the operator's contractor list shows. The choice is stored per
// operator, so that it follows the operator to every workstation.

#include <QDialog>

class QListWidget;
class QPushButton;

namespace masterdata {

class TfmWybranePola : public QDialog {
    Q_OBJECT
public:
    explicit TfmWybranePola(QWidget* parent = nullptr);

    // Runs the dialog modally for the list named by PickListQuery ("KARTOD").
    static void Pokaz();

    QListWidget* ListaPol() const { return left_; }
    QListWidget* WybranePola() const { return right_; }
    QPushButton* button(const char* name) const;

    void MoveSelected();   // ">"
    void MoveAll();        // ">>"
    void ReturnSelected(); // "<"
    void ReturnAll();      // "<<"
    void MoveUp();         // "Przesuń w górę"
    void MoveDown();       // "Przesuń w dół"
    void ClearChosen();    // "Usuń z listy wszystkie pozycje "
    bool Save();           // "&Zapamiętaj": false when the choice is refused

protected:
    void keyPressEvent(class QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void enableButtons();
    QListWidget* left_;
    QListWidget* right_;
};

} // namespace masterdata
