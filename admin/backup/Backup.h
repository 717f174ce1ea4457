#pragma once
// The backup of the shared database through the server's backup service
// ("BACKUP"), with its log, the packed copy sent to the FTP server, the extra
// copy and the per-login folders kept for the next time; and the restore of
// the database from a backup file ("RESTORE"), where the installation allows
// it. Both end the program through TdmBazaFB::TerminateApplication.
//
// The services password is a setting; it is handed to the client library
// only and appears in no log line, parameter or change-log row.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace core {
class TdmBazaFB;
}
namespace fb {
class Database;
}

namespace admin {

// The day as two-digit day, month and year without separators ("121226").
QString DayStamp(const QDate& day);
// folder + the database file without its last four characters + the day + ".gbk".
QString DefaultBackupFile(const QString& folder, const QString& databaseFile, const QDate& day);
// The packed copy: the last three characters become "Zip".
QString ZipNameOf(const QString& backupFile);
QString BackupLogName(const QDate& day);  // "hBac" + day + ".txt"
QString RestoreLogName(const QDate& day); // "hRes" + day + ".txt"
// Attachments to the database other than db's own. Firebird 3 lists every
// attachment only to SYSDBA, the database's owner and the RDB$ADMIN role, and
// to any other login only its own: for such a login the others cannot be
// counted, and the answer is nullopt rather than a false none.
std::optional<int> OtherAttachmentsOf(fb::Database& db);

// The file name after the last separator ("/" or "\").
QString FileNamePart(const QString& path);
// The text before the file name, separator included.
QString FolderPart(const QString& path);

// The clock of the logs and of the default file name; tests set a day
// (an empty function gives the system clock back).
QDateTime BackupNow();
void SetBackupClock(std::function<QDateTime()> clock);

inline QString EndOfProgramText() {
    return QStringLiteral("KONIEC ,Zamknięcie programu");
}
inline QString BackupWarningText() {
    return QStringLiteral("BACKUP bazy powinien być robiony gdy bazy nie używają inni użytkownicy !!!");
}

// What the backup window shows when it opens.
struct BackupSettings {
    QString server;           // "SerwerBazy"; empty: the embedded engine
    QString databaseFolder;   // "SciezkaDoBazy", with its trailing separator
    QString databaseFile;     // "BazaSQL"
    QString backupFolder;     // this login's "KAT_BACKUP" (used as written)
    QString serverFolderView; // this login's "BACKUPwin": the server's backup folder as stored Windows text
    QString copyFolder;       // this login's "KOPIA_BACKUP"
    QString programDir;
    bool restoreAllowed = false; // "Restore.dat" in the program folder

    QString source() const { return databaseFolder + databaseFile; }
    // A database on another machine: its backup file is seen here only
    // through the server's backup folder as this workstation reaches it.
    bool remote() const;
    QString defaultBackupFile(const QDate& day) const;
};
BackupSettings ReadBackupSettings(core::TdmBazaFB& dm);
// What closing the window keeps for this login: the copy folder and the
// backup file's folder.
void StoreClosingSettings(core::TdmBazaFB& dm, const QString& copyFolder, const QString& backupFile);

// The services login: user "sysdba" and the password setting (firma.ini,
// section "USLUGI_SERWERA", key "Haslo"; the server's default when unset).
struct ServiceCredentials {
    QString user;
    QString password;
};
ServiceCredentials StoredServiceCredentials();
// Asks for the login (the password masked; an empty answer keeps the
// setting) unless skip is set; nothing when cancelled.
std::optional<ServiceCredentials> AskServiceLogin(bool skip);
inline QString LoginCancelledText() {
    return QStringLiteral("Rezygnacja z logowania do usług serwera");
}

class BackupRun {
public:
    BackupRun(core::TdmBazaFB& dm, BackupSettings settings);

    // Every line added to the log, and the status line (each hundredth
    // service line, the copy's note).
    std::function<void(const QString&)> logLine;
    std::function<void(const QString&)> status;

    const QStringList& log() const { return log_; }
    const BackupSettings& settings() const { return settings_; }

    // "BACKUP" into backupFile. A failed backup shows the service's message,
    // leaves no backup file and is neither packed, sent nor copied. Answers
    // whether the backup was made; the program is ended either way unless
    // the login was cancelled.
    bool Backup(const QString& backupFile, const QString& copyFolder, const QString& serverFolderView);
    // "RESTORE" from backupFile after the warning and the question; refused
    // while another attachment is open. Answers whether the database was
    // restored.
    bool Restore(const QString& backupFile);

    // Where this workstation reads the backup file: the file itself, or for
    // a remote server the server's backup folder as seen from here + its name.
    QString LocalBackupFile(const QString& backupFile, const QString& serverFolderView) const;
    // Attachments to the database other than this one (OtherAttachmentsOf).
    std::optional<int> OtherAttachments();

private:
    void startLog();
    void add(const QString& line);
    void saveLog(const QString& name);
    void serviceLine(const QString& line);
    void upload(const QString& localBackupFile);
    void copy(const QString& localBackupFile, const QString& copyFolder);
    void end();

    core::TdmBazaFB& dm_;
    BackupSettings settings_;
    QStringList log_;
    int serviceLines_ = 0;
};

} // namespace admin
