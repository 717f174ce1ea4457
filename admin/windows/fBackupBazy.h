#pragma once
// "BACKUP": the backup of the shared database through the server's backup
// service, its log, the packed copy for the FTP server and the extra copy;
// "RESTORE" where the installation's "Restore.dat" allows it.

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace admin {

class BackupRun;

class TfmBackupBazy : public QDialog {
    Q_OBJECT
public:
    explicit TfmBackupBazy(QWidget* parent = nullptr);
    ~TfmBackupBazy() override;
    static void Pokaz();

    QLineEdit *edPlikBackup, *edZrodlo, *edKatalogKopia, *edKatBAKwin, *Edit1;
    QLabel *lbKatBAKwin, *lbOstrzezenie;
    QPlainTextEdit* Memo1;
    QPushButton *BitBtn1, *BitBtn2, *btnKatalogKopia, *btnKatBAKwin, *btnZamknij;

    BackupRun& run() { return *run_; }
    void BackupClick();
    void RestoreClick();

protected:
    void done(int result) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void setBusy(bool busy);
    std::unique_ptr<BackupRun> run_;
};

} // namespace admin
