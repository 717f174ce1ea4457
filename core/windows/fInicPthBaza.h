#pragma once
// The window "Sciezka do bazy": server, folder and file of the database, and
// of the per-user temporary databases, stored in the ini file.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace core {

class TfmInicPthBaza : public QDialog {
    Q_OBJECT
public:
    explicit TfmInicPthBaza(QWidget* parent = nullptr);

    QLineEdit* edSerwer;
    QLineEdit* edSciezka;
    QLineEdit* edBaza;
    QLineEdit* edSerwerLokal;
    QLineEdit* edSciezkaTemp;
    QPushButton* BitBtn1;

    // "Zapamiętaj": stores the five values; an empty file name ends the program.
    void BitBtn1Click();
    bool terminateRequested() const { return terminate_; }

private:
    bool terminate_ = false;
};

} // namespace core
