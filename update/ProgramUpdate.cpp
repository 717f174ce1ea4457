#include "update/ProgramUpdate.h"

#include "core/db/dBazaFB.h"
#include "base/interaction/Interaction.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "base/types/Win1250.h"
#include "net/Ftp.h"
#include "net/Programs.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "update/Archive.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace update {

namespace {

const QString kSection = QStringLiteral("AKTUALIZACJA");
const QStringList kServerFolder{QStringLiteral("exe")};

// Downloads (or fetches into memory) with the year's password, then once
// more with the previous year's when the login is refused.
template <typename Transfer> net::Outcome withYearPassword(const UpdateRun& run, Transfer transfer) {
    net::FtpEndpoint e{run.server.host, run.server.user, YearPassword(run.server.passwordStem, run.year)};
    net::Outcome r = transfer(e);
    if (!r && r.connectionFailed) {
        e.password = YearPassword(run.server.passwordStem, run.year - 1);
        r = transfer(e);
    }
    return r;
}

// The file is trusted only when the checksum published beside it matches.
bool verified(const UpdateRun& run, const QString& remoteName, const QString& local) {
    QByteArray published;
    withYearPassword(run, [&](const net::FtpEndpoint& e) {
        return net::ftpFetch(e, kServerFolder, remoteName + QStringLiteral(".sha256"), published);
    });
    return ChecksumMatches(local, published);
}

void refuse(const UpdateRun& run, const QString& local) {
    const QString text = QStringLiteral("Niezgodna suma kontrolna pliku ") + local;
    run.memo(text);
    core::interaction().message(text);
}

QString scriptText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? core::decodeWin1250(bytes) : text;
}

} // namespace

UpdateServer UpdateServerSettings() {
    core::IniFile& ini = core::ParamStore().Ini();
    return {ini.value(kSection, QStringLiteral("Serwer"), QString()).trimmed(),
            ini.value(kSection, QStringLiteral("Uzytkownik"), QString()).trimmed(),
            ini.value(kSection, QStringLiteral("Haslo"), QString())};
}

QString YearPassword(const QString& stem, int year) {
    return stem + QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

QString PackageFileName() {
    const core::InstallationProfile& p = core::installationProfile();
    int number = p.ProfileNumber;
    if (core::UsesSecondPackageNumber() && p.GroupNumber != 0) number = p.GroupNumber;
    return QStringLiteral("fk") + QString::number(number) + QStringLiteral(".zip");
}

UpdateRun CurrentRun() {
    UpdateRun run;
    run.programDir = core::WithTrailingSeparator(core::ParamStore().ProgramDir());
    run.programFile = QCoreApplication::applicationFilePath();
    run.processId = QCoreApplication::applicationPid();
    run.helperProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/zorv_update_helper");
    run.year = QDate::currentDate().year();
    run.server = UpdateServerSettings();
    return run;
}

bool InstallNewVersion(const UpdateRun& run) {
    const QString newDir = run.programDir + QStringLiteral("new/");
    const QString package = PackageFileName();
    const QString local = newDir + package;
    QDir().mkpath(newDir);
    run.memo(QStringLiteral("1. pobieranie programu z FTP"));
    const net::Outcome got = withYearPassword(
        run, [&](const net::FtpEndpoint& e) { return net::ftpDownload(e, kServerFolder, package, local); });
    run.memo(got ? QStringLiteral("2. pobrany program ") + local
                 : QStringLiteral("Błąd pobierania ") + local);
    if (!QFileInfo::exists(local)) {
        const QString text = QStringLiteral("Brak pliku ") + local;
        run.memo(text);
        core::interaction().message(text);
        return false;
    }
    if (!verified(run, package, local)) {
        // A package that cannot be proven is not kept for a later run either.
        QFile::remove(local);
        refuse(run, local);
        return false;
    }
    run.memo(QStringLiteral("Rozpakowanie pliku ") + local);
    QString error;
    if (!UnpackArchive(local, newDir, &error)) {
        run.memo(error);
        core::interaction().message(error);
        return false;
    }

    const QString exeName = QFileInfo(run.programFile).fileName();
    const QString newExe = newDir + exeName;
    if (!QFileInfo::exists(newExe)) {
        run.memo(QStringLiteral("Brak pliku ") + newExe);
        run.memo(QStringLiteral("   Program nie będzie zainstalowany"));
        return false;
    }
    if (QFileInfo(run.programFile).lastModified() >= QFileInfo(newExe).lastModified()) {
        run.memo(QStringLiteral("Nie ma nowszego programu"));
        return false;
    }
    run.memo(QStringLiteral("4. jest plik ") + newExe);
    QString second;
    QFile pathFile(run.programDir + QStringLiteral("sciezka_exe.dat"));
    if (pathFile.open(QIODevice::ReadOnly | QIODevice::Text))
        second = QString::fromUtf8(pathFile.readLine()).trimmed();

    QStringList args{QStringLiteral("--wait-pid"), QString::number(run.processId), QStringLiteral("--source"),
                     newExe};
    if (!second.isEmpty())
        args << QStringLiteral("--target") << core::WithTrailingSeparator(second) + exeName;
    args << QStringLiteral("--target") << run.programDir + exeName << QStringLiteral("--start")
         << run.programDir + exeName;
    const net::Outcome started = net::StartProgram(run.helperProgram, args);
    if (!started) {
        run.memo(started.error);
        core::interaction().message(started.error);
        return false;
    }
    run.memo(QStringLiteral("4. uruchomiony program instalacyjny ") + run.helperProgram);
    run.memo(QStringLiteral("   program będzie zamknięty i uruchomiony ponownie"));
    if (run.closeProgram) run.closeProgram();
    return true;
}

bool ReloadJpkDictionary(core::TdmBazaFB& db, const UpdateRun& run) {
    const QString newDir = run.programDir + QStringLiteral("new/");
    const QString name = QStringLiteral("gtu.sql");
    const QString local = newDir + name;
    QDir().mkpath(newDir);
    run.memo(QStringLiteral("1. pobieranie DLL z FTP"));
    const net::Outcome got = withYearPassword(
        run, [&](const net::FtpEndpoint& e) { return net::ftpDownload(e, kServerFolder, name, local); });
    run.memo(got ? QStringLiteral("12. pobrany plik ") + local : QStringLiteral("Błąd pobierania ") + local);

    bool reloaded = false;
    if (QFileInfo::exists(local) &&
        db.QueryInteger(QStringLiteral("select count(*) as i from slow_jpk"), QStringLiteral("I")) < 34) {
        QFile file(local);
        if (!verified(run, name, local)) {
            refuse(run, local);
        } else if (!file.open(QIODevice::ReadOnly)) {
            core::interaction().message(QStringLiteral("Nie można odczytać pliku ") + local);
        } else {
            // The table is emptied and filled again in one transaction: a
            // failing statement leaves the old dictionary in place.
            try {
                fb::Transaction tr(db.IBDatabaseZORV());
                fb::Query q(db.IBDatabaseZORV(), tr);
                q.setParamCheck(false);
                q.setSql(QStringLiteral("delete from slow_jpk"));
                q.execute();
                for (const QString& statement : core::TdmBazaFB::SplitScript(scriptText(file.readAll()))) {
                    if (statement.isEmpty()) continue;
                    q.setSql(statement);
                    q.execute();
                }
                q.unprepare();
                tr.commit();
                run.memo(QStringLiteral("***zmieniona tabela SLOW_JPK"));
                reloaded = true;
            } catch (const fb::Error& e) {
                core::interaction().message(e.text());
            }
        }
    }
    run.memo(QStringLiteral("Koniec"));
    return reloaded;
}

} // namespace update
