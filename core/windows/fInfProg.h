#pragma once
// "Informacje o programie ": the about box — the firm, the version and build
// of the program, its file, the about text, and a note when the database says
// a newer program file was installed.

#include <QDialog>

class QLabel;

namespace admin {

class TfmInfProg : public QDialog {
    Q_OBJECT
public:
    explicit TfmInfProg(QWidget* parent = nullptr);
    void FormActivate();
    void FormShow();

    QLabel* lbNazwaFirmy = nullptr;
    QLabel* lbAdresFirmy = nullptr;
    QLabel* lbWersja = nullptr;
    QLabel* lbTytul = nullptr;
    QLabel* lbDataAktualizacji = nullptr;
    QLabel* lbPlik = nullptr;
    QLabel* lbAktualnaWersja = nullptr; // shown when the stored build differs
    QLabel* lbEmail = nullptr;
    QLabel* lbWww = nullptr;
};

// Shows the about box modally (the main menu's "PO&MOC").
void ShowAboutBox();

} // namespace admin
