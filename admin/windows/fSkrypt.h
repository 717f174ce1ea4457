#pragma once
// "Wykonaj skrypt SQL": a script of statements ending in "#", typed or read
// from a file, run against the shared database.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace admin {

class TfmSkrypt : public QDialog {
    Q_OBJECT
public:
    explicit TfmSkrypt(QWidget* parent = nullptr);
    // Shown modally; answers whether a script ran.
    static bool Pokaz();

    QPlainTextEdit* Memo1;
    QLineEdit* FileNameEdit;
    QPushButton* btnPlik;
    QCheckBox* CB1;
    QLabel* lInfo;
    QPushButton *btnZatwierdz, *btnWyjscie;

    // Loads the file named in the edit; an unreadable file shows the error
    // and leaves the editor as it was.
    void LoadFile();
    void ChooseFile();
    void ZatwierdzClick();
    bool ran() const { return ran_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool ran_ = false;
};

} // namespace admin
