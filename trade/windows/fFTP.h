#pragma once
// "FTP": a shop's document file fetched from the shop's FTP server into the
// shop's local folder, for the import window. Modal; answers the local path
// of the last file downloaded (empty when none).

#include "net/Ftp.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

namespace trade {

class TfmFTP : public QDialog {
    Q_OBJECT
public:
    // localFolder: the shop's local folder on this workstation.
    TfmFTP(const QString& address, const QString& remoteFolder, const QString& localFolder);

    static QString Pokaz(const QString& address, const QString& remoteFolder, const QString& localFolder);

    void ConnectClick();  // "Połącz z FTP" / "Rozłącz z FTP"
    void DownloadClick(); // "Pobierz pliki z FTP"
    void Download(QListWidgetItem* item);
    QString downloaded() const { return downloaded_; }

private:
    void showConnected(bool on);
    QString notAnswering() const;

    QString remoteFolder_, localFolder_, downloaded_;
    net::FtpEndpoint endpoint_;
    bool accountRead_ = false, connected_ = false;
    QLineEdit *edit_adres, *EditPlikDest;
    QListWidget* ListBox1;
    QProgressBar* ProgressBar1;
    QPushButton *sbtn_polacz, *BitBtn2, *BitBtn3;
};

} // namespace trade
