#pragma once
// The login window: operator name and password.

#include <QDialog>

class QLineEdit;
class QLabel;

namespace core {

class TfmLogowanie : public QDialog {
    Q_OBJECT
public:
    explicit TfmLogowanie(QWidget* parent = nullptr);
    QLineEdit* edUzytkownik;
    QLineEdit* edHaslo;
    QLabel* lbBaza;
    QString user() const;
    QString password() const;
};

// Logs the operator in and connects the main connection: the user name of the
// command line logs in without the dialog. False when cancelled or refused.
bool LoginAndConnect();
// The database as the ini file names it: server and the path of the file.
QString DatabaseServer();
QString DatabasePath();

} // namespace core
