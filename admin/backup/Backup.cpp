/*
 * Backs up and restores the database through the server's services and keeps a text log of each
 * run in the program folder. A run starts its log, obtains a service login, hands the work to the
 * server and passes the server's output to the log and the optional callbacks. A successful backup
 * may then be packed and sent by FTP and copied to a second folder. Once the server has been
 * asked, both kinds of run finish in end(), which asks the application to terminate. The server
 * gets the backup path as given, while packing, copying and deleting use the path seen from this
 * machine.
 */
#include "admin/backup/Backup.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/PathMapping.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/Secrets.h"
#include "core/writer/dZapis.h"
#include "export/Files.h"
#include "platform/db/Error.h"
#include "platform/db/Services.h"
#include "platform/db/Statements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <minizip/zip.h>

namespace admin {

namespace {

const QString kParam = QStringLiteral("BACKUP");
const QString kServiceSection = QStringLiteral("USLUGI_SERWERA");

QString timeText(const QDateTime& t) {
    return t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString locationValue(const QString& section) {
    QVariant v;
    core::ParamStore().ReadLocationValue(core::g().UserLogin, kParam, section, QString(), core::KindString,
                                         v);
    return v.toString();
}

void storeLocationValue(const QString& section, const QString& value) {
    // The backup's folders are the administrator's settings: the server
    // refuses them to anyone else, so another login's are not kept.
    if (!core::g().IsAdministrator) return;
    core::ParamStore().WriteLocationValue(core::g().UserLogin, kParam, section, value, core::KindString);
}

bool endsWithSeparator(const QString& s) {
    return s.endsWith(u'/') || s.endsWith(u'\\');
}

// Packs the file into a new archive under a temporary name, put in place
// when complete; the reason when it could not be.
QString packFile(const QString& file, const QString& zipName) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return QStringLiteral("Nie można odczytać pliku ") + file;
    const QString part = dataexport::PartName(zipName);
    zipFile z = zipOpen64(QFile::encodeName(part).constData(), APPEND_STATUS_CREATE);
    if (!z) return QStringLiteral("Nie można utworzyć pliku ") + zipName;
    zip_fileinfo info{};
    const QDateTime modified = QFileInfo(file).lastModified();
    // minizip counts months from 0 where Qt counts from 1, so March goes in as 2; the year is
    // passed in full.
    info.tmz_date.tm_year = static_cast<unsigned>(modified.date().year());
    info.tmz_date.tm_mon = static_cast<unsigned>(modified.date().month() - 1);
    info.tmz_date.tm_mday = static_cast<unsigned>(modified.date().day());
    info.tmz_date.tm_hour = static_cast<unsigned>(modified.time().hour());
    info.tmz_date.tm_min = static_cast<unsigned>(modified.time().minute());
    info.tmz_date.tm_sec = static_cast<unsigned>(modified.time().second());
    // The entry carries the bare file name, so unpacking does not recreate this machine's folders.
    // The last argument turns on zip64, without which an entry could not exceed 4 GB.
    bool ok = zipOpenNewFileInZip64(z, FileNamePart(file).toUtf8().constData(), &info, nullptr, 0, nullptr, 0,
                                    nullptr, Z_DEFLATED, Z_BEST_SPEED, 1) == ZIP_OK;
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        ok = chunk.size() >= 0 &&
             zipWriteInFileInZip(z, chunk.constData(), static_cast<unsigned>(chunk.size())) == ZIP_OK;
    }
    if (ok) ok = zipCloseFileInZip(z) == ZIP_OK;
    // zipClose stands first in the chain so that the archive is closed even after an earlier step
    // failed; the part file can then be removed. A read error shows up only in in.error(), since
    // read() itself just returns an empty chunk.
    ok = zipClose(z, nullptr) == ZIP_OK && ok && in.error() == QFileDevice::NoError;
    if (!ok) {
        QFile::remove(part);
        return QStringLiteral("Błąd pakowania pliku ") + file;
    }
    QString error;
    if (!dataexport::CommitPart(part, zipName, &error)) return error;
    return {};
}

// Holds the replaceable clock shared by BackupNow and SetBackupClock. While it is empty, the
// system time is used.
std::function<QDateTime()>& clockHook() {
    static std::function<QDateTime()> hook;
    return hook;
}

} // namespace

QDateTime BackupNow() {
    return clockHook() ? clockHook()() : QDateTime::currentDateTime();
}

void SetBackupClock(std::function<QDateTime()> clock) {
    clockHook() = std::move(clock);
}

// Two digits each for day, month and year, so the 7th of March 2024 gives "070324". Backup and log
// names are built on it, which means that they repeat within a day and do not sort by date.
QString DayStamp(const QDate& day) {
    return day.toString(QStringLiteral("ddMMyy"));
}

// Cuts the last four characters, taken to be a dot and a three-letter extension: "ZORV.GDB" with
// the stamp "070324" becomes "ZORV070324.gbk". A name shorter than that leaves only the stamp. The
// folder is joined as it stands, so it must already end with a separator.
QString DefaultBackupFile(const QString& folder, const QString& databaseFile, const QDate& day) {
    return folder + databaseFile.left(qMax<qsizetype>(0, databaseFile.size() - 4)) + DayStamp(day) +
           QStringLiteral(".gbk");
}

// Drops three characters and keeps the dot, so "ZORV070324.gbk" becomes "ZORV070324.Zip" in the
// same folder.
QString ZipNameOf(const QString& backupFile) {
    return backupFile.left(qMax<qsizetype>(0, backupFile.size() - 3)) + QStringLiteral("Zip");
}

QString BackupLogName(const QDate& day) {
    return QStringLiteral("hBac") + DayStamp(day) + QStringLiteral(".txt");
}

QString RestoreLogName(const QDate& day) {
    return QStringLiteral("hRes") + DayStamp(day) + QStringLiteral(".txt");
}

// Both separators count, whichever comes last, because a path may be in the server's notation
// rather than this machine's. Without a separator lastIndexOf gives -1 and the whole text is the
// name.
QString FileNamePart(const QString& path) {
    const qsizetype at = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(at + 1);
}

// The counterpart of FileNamePart: the two results joined give the path back. The final separator
// stays with the folder, and a bare file name gives an empty folder.
QString FolderPart(const QString& path) {
    const qsizetype at = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.left(at + 1);
}

bool BackupSettings::remote() const {
    const QString s = server.trimmed().toLower();
    return !s.isEmpty() && s != u"127.0.0.1" && s != u"localhost" && !s.startsWith(u"127.");
}

QString BackupSettings::defaultBackupFile(const QDate& day) const {
    return DefaultBackupFile(backupFolder.isEmpty() ? databaseFolder : backupFolder, databaseFile, day);
}

BackupSettings ReadBackupSettings(core::TdmBazaFB& /*dm*/) {
    core::TParam& p = core::ParamStore();
    BackupSettings s;
    s.programDir = core::WithTrailingSeparator(p.ProgramDir());
    s.server = p.ReadIniString(QStringLiteral("SerwerBazy"), QStringLiteral("127.0.0.1")).trimmed();
    QString folder = p.ReadIniString(QStringLiteral("SciezkaDoBazy"), p.ProgramDir());
    // The missing separator follows the style of the path itself: "D:\baza" gets a backslash,
    // "/srv/baza" a slash. The folder may belong to a server on another system, so this machine's
    // own separator would not do.
    if (!endsWithSeparator(folder)) folder += folder.contains(u'\\') ? u'\\' : u'/';
    s.databaseFolder = folder;
    s.databaseFile = p.ReadIniString(QStringLiteral("BazaSQL"), QStringLiteral("ZORV.GDB"));
    s.backupFolder = locationValue(QStringLiteral("KAT_BACKUP"));
    s.serverFolderView = locationValue(QStringLiteral("BACKUPwin"));
    s.copyFolder = locationValue(QStringLiteral("KOPIA_BACKUP"));
    // The mere presence of Restore.dat in the program folder sets the flag; its content is not
    // read.
    s.restoreAllowed = QFileInfo::exists(s.programDir + QStringLiteral("Restore.dat"));
    return s;
}

void StoreClosingSettings(core::TdmBazaFB& /*dm*/, const QString& copyFolder, const QString& backupFile) {
    storeLocationValue(QStringLiteral("KOPIA_BACKUP"), copyFolder);
    storeLocationValue(QStringLiteral("KAT_BACKUP"), FolderPart(backupFile));
}

ServiceCredentials StoredServiceCredentials() {
    // The server's factory password unless the installation set its own.
    return {QStringLiteral("sysdba"), core::ParamStore().Ini().value(kServiceSection, QStringLiteral("Haslo"),
                                                                     QStringLiteral("masterkey"))};
}

// With skip the stored login is returned without any question. Otherwise cancelling either box
// gives nullopt, which the callers treat as giving up the run, whereas an empty answer keeps the
// stored user or password. The user name is trimmed but the password is taken exactly as typed.
std::optional<ServiceCredentials> AskServiceLogin(bool skip) {
    ServiceCredentials c = StoredServiceCredentials();
    if (skip) return c;
    const QString caption = QStringLiteral("Logowanie do serwera");
    const std::optional<QString> user =
        core::interaction().inputBox(caption, QStringLiteral("Użytkownik:"), c.user);
    if (!user) return std::nullopt;
    std::optional<QString> password =
        core::interaction().passwordBox(caption, QStringLiteral("Hasło (puste - z ustawień):"));
    if (!password) return std::nullopt;
    if (!user->trimmed().isEmpty()) c.user = user->trimmed();
    if (!password->isEmpty()) c.password = *password;
    password->fill(u' ');
    return c;
}

BackupRun::BackupRun(core::TdmBazaFB& dm, BackupSettings settings)
    : dm_(dm), settings_(std::move(settings)) {}

// Turns the path given to the server into the one under which this machine reaches the same file.
// For a local server, or with no folder view entered, the path is unchanged. Otherwise the mapped
// view replaces the folder and only the file name is kept. An empty result means that the view
// could not be mapped.
QString BackupRun::LocalBackupFile(const QString& backupFile, const QString& serverFolderView) const {
    if (!settings_.remote() || serverFolderView.trimmed().isEmpty()) return backupFile;
    const std::optional<QString> folder = core::MapStoredPath(serverFolderView.trimmed());
    if (!folder) return {};
    return core::WithTrailingSeparator(*folder) + FileNamePart(backupFile);
}

std::optional<int> OtherAttachmentsOf(fb::Database& db) {
    // What the engine lets this login see decides whether the count means
    // anything; the owner of the system tables is the database's owner.
    const auto row = fb::readRow(
        db,
        QStringLiteral("SELECT TRIM(CURRENT_USER), TRIM(CURRENT_ROLE), "
                       "(SELECT TRIM(RDB$OWNER_NAME) FROM RDB$RELATIONS "
                       "WHERE RDB$RELATION_NAME = 'RDB$DATABASE'), "
                       "(SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                       "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0) "
                       "FROM RDB$DATABASE"));
    if (!row) return std::nullopt;
    const QString user = row->at(0).toString().toUpper();
    const bool seesAll = user == u"SYSDBA" || row->at(1).toString().toUpper() == u"RDB$ADMIN" ||
                         user == row->at(2).toString().toUpper();
    // An unknown count must stay distinct from zero: a login that sees only its own connections
    // would count 0 and make a busy database look free. Restore asks the user in this case instead
    // of going on.
    if (!seesAll) return std::nullopt;
    return static_cast<int>(row->at(3).toInt());
}

std::optional<int> BackupRun::OtherAttachments() {
    return OtherAttachmentsOf(dm_.IBDatabaseZORV());
}

// Both kinds of run begin here, so lines and the line counter of an earlier run do not carry over
// into the new log.
void BackupRun::startLog() {
    log_.clear();
    serviceLines_ = 0;
    add(timeText(BackupNow()));
}

void BackupRun::add(const QString& line) {
    log_ << line;
    if (logLine) logLine(line);
}

// The text is written under a part name and put in place only when complete, so a failed write
// does not leave half a log under the final name. Failures are shown to the user and not thrown,
// so the run carries on to its end.
void BackupRun::saveLog(const QString& name) {
    const QString target = settings_.programDir + name;
    const QString part = dataexport::PartName(target);
    QFile f(part);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (ok) {
        ok = f.write((log_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()) >= 0;
        f.close();
        // Writes are buffered, so a full disk may show only when close() flushes them; the error
        // is therefore checked after closing.
        ok = ok && f.error() == QFileDevice::NoError;
    }
    QString error;
    if (!ok) {
        QFile::remove(part);
        core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + target);
    } else if (!dataexport::CommitPart(part, target, &error)) {
        core::interaction().message(error);
    }
}

void BackupRun::serviceLine(const QString& line) {
    add(line);
    // The server can send a great many lines. All of them are logged, but the status and the event
    // loop get a turn only at every hundredth: 250 lines refresh the window at 100 and 200.
    if (++serviceLines_ % 100 == 0) {
        if (status) status(line);
        core::interaction().processEvents();
    }
}

void BackupRun::end() {
    core::interaction().choice(QStringLiteral("Informacja "), EndOfProgramText(), {QStringLiteral(" OK ")},
                               0);
    if (dm_.TerminateApplication) dm_.TerminateApplication();
}

// Returns false both when the login is cancelled and when the server fails, but only the cancelled
// login leaves the program running. After a failure the folders are still stored and end() is
// still called. A failed upload or copy does not change the result.
bool BackupRun::Backup(const QString& backupFile, const QString& copyFolder,
                       const QString& serverFolderView) {
    auto& ui = core::interaction();
    startLog();
    const std::optional<ServiceCredentials> login = AskServiceLogin(core::BackupSkipsServerLogin());
    if (!login) {
        add(LoginCancelledText());
        ui.message(LoginCancelledText());
        return false;
    }
    // Taken once before the work starts, so a backup running past midnight is logged under the day
    // it began.
    const QDate day = BackupNow().date();
    const QString local = LocalBackupFile(backupFile, serverFolderView);
    bool made = true;
    try {
        fb::backupDatabase({settings_.server, login->user, login->password}, settings_.source(), backupFile,
                           {}, [this](const QString& l) { serviceLine(l); });
    } catch (const std::exception& e) {
        made = false;
        const QString text = dynamic_cast<const fb::Error*>(&e) ? static_cast<const fb::Error&>(e).text()
                                                                : QString::fromUtf8(e.what());
        // A broken backup file must not pass for a backup.
        if (!local.isEmpty()) QFile::remove(local);
        add(text);
        saveLog(BackupLogName(day));
        ui.message(text);
    }
    if (made) {
        add(timeText(BackupNow()));
        // Saved before the upload and the copy, so trouble there cannot cost the log of the backup
        // itself. Lines that copy() adds later reach logLine but not this file.
        saveLog(BackupLogName(day));
        if (core::IsMultiDatabaseGroup() && ui.confirm(QStringLiteral("Wysłać backup bazy na serwer FTP")))
            upload(local);
        if (!copyFolder.trimmed().isEmpty()) copy(local, copyFolder.trimmed());
    }
    storeLocationValue(QStringLiteral("KOPIA_BACKUP"), copyFolder);
    storeLocationValue(QStringLiteral("KAT_BACKUP"), FolderPart(backupFile));
    storeLocationValue(QStringLiteral("BACKUPwin"), serverFolderView);
    QString folder = FolderPart(backupFile);
    // Only a path without any slash loses its final separator here: "D:\kopie\z.gbk" is stored as
    // "D:\kopie", while "/srv/kopie/z.gbk" keeps "/srv/kopie/".
    if (!backupFile.contains(u'/') && endsWithSeparator(folder)) folder.chop(1);
    storeLocationValue(QStringLiteral("sc_BACKUP"), folder);
    end();
    return made;
}

// Does nothing when no FTP host is configured. The archive is made next to the backup and stays
// there after sending. The wait window is open from packing onwards, so the early return after a
// packing error has to close it too.
void BackupRun::upload(const QString& localBackupFile) {
    core::TParam& p = core::ParamStore();
    auto global = [&p](const char* name) {
        QVariant v;
        p.ReadGlobalValue(QString::fromLatin1(name), QStringLiteral("FTP"), QString(), core::KindString, v);
        return v.toString().trimmed();
    };
    const QString host = global("FTP_HOST_CENNIK");
    if (host.isEmpty()) return;
    auto& ui = core::interaction();
    const QString zip = ZipNameOf(localBackupFile);
    ui.waitOpen(QStringLiteral("Zaczekaj chwilę.Pakowanie pliku:") + localBackupFile);
    const QString packError = packFile(localBackupFile, zip);
    if (!packError.isEmpty()) {
        ui.waitClose();
        ui.message(packError);
        return;
    }
    ui.waitSetText(QStringLiteral("Zaczekaj chwilę.Wysylanie pliku:") + zip +
                   QStringLiteral(" na serwer FTP"));
    const QString user = global("FTP_USER_CENNIK");
    const QString password = core::ReadFtpPassword(dm_, QStringLiteral("FTP_HASLO_CENNIK"));
    const QString start = global("FTP_KATALOG_CENNIK");
    const QStringList files{zip};
    const QString sub = QStringLiteral("GBK");
    // The shared writer is used when the program has one; otherwise a temporary one on the same
    // database serves for this single upload.
    if (core::hasDmZapis()) {
        core::dmZapis().FtpUploadFiles(files, sub, host, user, password, start);
    } else {
        core::TdmZapis writer(dm_.IBDatabaseZORV());
        writer.FtpUploadFiles(files, sub, host, user, password, start);
    }
    ui.waitClose();
}

// Problems here go to the log lines only, without a message box, because the backup itself already
// exists.
void BackupRun::copy(const QString& localBackupFile, const QString& copyFolder) {
    QString folder = copyFolder;
    if (!endsWithSeparator(folder)) folder += u'/';
    const QString target = folder + FileNamePart(localBackupFile);
    const QString note = QStringLiteral("Proszę czekać...... Kopiowanie do ") + copyFolder;
    if (status) status(note);
    add(note);
    QString error;
    if (!dataexport::MakeFolder(folder, &error)) {
        add(error);
        return;
    }
    const QString part = dataexport::PartName(target);
    // QFile::copy refuses to overwrite, so a part file left by an interrupted copy would block
    // every later one.
    QFile::remove(part);
    if (!QFile::copy(localBackupFile, part)) {
        add(QStringLiteral("Nie można skopiować pliku ") + localBackupFile);
        return;
    }
    if (!dataexport::CommitPart(part, target, &error)) add(error);
}

// The order matters: warning, confirmation, check for other connections, login, and only then the
// disconnect. Up to the login each refusal returns with the database still connected and the
// program usable.
bool BackupRun::Restore(const QString& backupFile) {
    auto& ui = core::interaction();
    ui.message(
        QStringLiteral("UWAGA!!! ") + u'\n' +
        QStringLiteral("Przed rozpoczęciem RESTORE powinna być zrobiona fizyczna kopia bazy.") + u'\n' +
        QStringLiteral("W przypadku nieprawidłowego zakończenia RESTORE, może się zdarzyć, że utracone "
                       "zostaną wszystkie DANE !"));
    if (!ui.confirm(QStringLiteral("Rozpocząć RESTORE bazy"))) return false;
    // Replacing the database under other users' feet loses their work.
    const std::optional<int> others = OtherAttachments();
    if (!others) {
        if (!ui.confirm(QStringLiteral("Nie można sprawdzić, czy z bazy korzystają inne połączenia: widzi je "
                                       "tylko SYSDBA, właściciel bazy lub rola RDB$ADMIN.") +
                        u'\n' + QStringLiteral("Czy program jest zamknięty na pozostałych stanowiskach?")))
            return false;
    } else if (*others > 0) {
        ui.message(QStringLiteral("RESTORE nie może być wykonany: z bazy korzystają inne połączenia (") +
                   QString::number(*others) +
                   QStringLiteral("). Zamknij program na pozostałych stanowiskach."));
        return false;
    }
    startLog();
    const std::optional<ServiceCredentials> login = AskServiceLogin(false);
    if (!login) {
        add(LoginCancelledText());
        ui.message(LoginCancelledText());
        return false;
    }
    const QDate day = BackupNow().date();
    // The check for other connections needs this connection and leaves it out of its count, so it
    // is closed only now, right before the server replaces the database. From here on the run has
    // to reach end(), whether the restore succeeds or not.
    dm_.Disconnect();
    bool restored = true;
    try {
        fb::restoreDatabase({settings_.server, login->user, login->password}, backupFile, settings_.source(),
                            {}, [this](const QString& l) { serviceLine(l); });
    } catch (const std::exception& e) {
        restored = false;
        add(dynamic_cast<const fb::Error*>(&e) ? static_cast<const fb::Error&>(e).text()
                                               : QString::fromUtf8(e.what()));
        // The reason is on disk at once; the save below writes the log again with the closing time
        // added.
        saveLog(RestoreLogName(day));
    }
    add(timeText(BackupNow()));
    saveLog(RestoreLogName(day));
    end();
    return restored;
}

} // namespace admin
