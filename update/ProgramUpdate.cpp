/*
 * Brings two things from the FTP server: a new program version and the rows of SLOW_JPK. Both runs
 * take an UpdateRun, download into "new/" under the program folder and go on with the file found
 * there only when its signature matches. The program run then unpacks, compares dates and leaves
 * the copying to a helper process, which waits for this one to end. The dictionary run parses the
 * script into rows and sends the values as bound parameters, so the script's own statements are
 * not executed.
 */
#include "update/ProgramUpdate.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "net/Ftp.h"
#include "net/Programs.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "update/Archive.h"
#include "update/Signature.h"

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
    // Only a failure marked connectionFailed gets the second try; another failure is returned at
    // once. With year 2031 the password ends in "31" first, then in "30". The transfer may
    // therefore run twice and must be repeatable.
    if (!r && r.connectionFailed) {
        e.password = YearPassword(run.server.passwordStem, run.year - 1);
        r = transfer(e);
    }
    return r;
}

// The file is trusted only when the publisher's signature published beside it matches.
bool verified(const UpdateRun& run, const QString& remoteName, const QString& local) {
    QByteArray published;
    // The outcome of the fetch is not looked at: a text left empty does not decode to a signature
    // of the right length, so the check below answers false.
    withYearPassword(run, [&](const net::FtpEndpoint& e) {
        return net::ftpFetch(e, kServerFolder, SignatureFileName(remoteName), published);
    });
    return FileSignatureMatches(local, published);
}

void report(const UpdateRun& run, const QString& text) {
    run.memo(text);
    core::interaction().message(text);
}

void refuse(const UpdateRun& run, const QString& local) {
    report(run, QStringLiteral("Brak zgodnego podpisu wydawcy pliku ") + local);
}

// ---- reading gtu.sql ----

class JpkStatement {
public:
    explicit JpkStatement(const QString& text) : s_(text) {}

    // Reads one statement from left to right, each helper moving i_ past what it accepted. "INSERT
    // INTO SLOW_JPK (A,B) VALUES ('x',1);" gives the columns A and B and the values x and 1; with
    // only one value the counts 2 and 1 differ and the answer is false. The row must come in
    // empty, as names and values are appended, and after a false answer it may be half filled.
    bool read(JpkRow& row) {
        if (!word("INSERT") || !word("INTO") || !word("SLOW_JPK")) return false;
        if (symbol(u'(')) {
            do {
                const QString name = identifier();
                if (name.isEmpty()) return false;
                row.columns << name;
            } while (symbol(u','));
            if (!symbol(u')')) return false;
        }
        if (!word("VALUES") || !symbol(u'(')) return false;
        do {
            fb::Value v;
            if (!literal(v)) return false;
            row.values.push_back(v);
        } while (symbol(u','));
        if (!symbol(u')')) return false;
        // The semicolon is optional, so the result is not used. After it only blanks and comments
        // may follow: a second statement leaves i_ short of the end and is refused.
        symbol(u';');
        skip();
        if (i_ != s_.size() || row.values.empty()) return false;
        return row.columns.isEmpty() || row.columns.size() == static_cast<qsizetype>(row.values.size());
    }

private:
    // Loops because a comment can be followed by blanks and another comment. It stops at the first
    // character that belongs to neither, or at the end of the text.
    void skip() {
        for (;;) {
            while (i_ < s_.size() && s_[i_].isSpace())
                ++i_;
            if (!s_.mid(i_, 2).startsWith(QStringLiteral("--"))) return;
            while (i_ < s_.size() && s_[i_] != u'\n')
                ++i_;
        }
    }
    // Plain ASCII on purpose: ReplaceJpkRows puts column names into the SQL text itself, where
    // they cannot be bound. Quotes, blanks and punctuation must not become part of a name.
    static bool isNameChar(QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    }
    QString identifier() {
        skip();
        const qsizetype start = i_;
        // An empty answer means no name starts here; a leading digit counts as none.
        if (i_ < s_.size() && (s_[i_].isDigit() || !isNameChar(s_[i_]))) return {};
        while (i_ < s_.size() && isNameChar(s_[i_]))
            ++i_;
        return s_.mid(start, i_ - start);
    }
    // Takes a whole name before comparing, so "NULLX" is not read as NULL. On a mismatch i_ goes
    // back, which lets the caller try another reading from the same place.
    bool word(const char* w) {
        const qsizetype at = i_;
        if (identifier().compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
        i_ = at;
        return false;
    }
    bool symbol(QChar c) {
        skip();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    // Tries a quoted text, then NULL, then a number. On false i_ may stand in the middle of the
    // literal, which does no harm because read gives up at once.
    bool literal(fb::Value& v) {
        skip();
        if (i_ >= s_.size()) return false;
        if (s_[i_] == u'\'') {
            QString text;
            for (++i_;; ++i_) {
                if (i_ >= s_.size()) return false;
                if (s_[i_] == u'\'') {
                    // A doubled quote stands for one: 'it''s' gives it's. The first quote of the
                    // pair adds the character, the extra step together with the loop's own step
                    // passes the second.
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == u'\'') {
                        text += u'\'';
                        ++i_;
                        continue;
                    }
                    ++i_;
                    break;
                }
                text += s_[i_];
            }
            v = fb::Value(text);
            return true;
        }
        if (word("NULL")) {
            v = fb::Value();
            return true;
        }
        // The failed try for NULL has put i_ back, so the number starts here, with its sign if it
        // has one.
        const qsizetype start = i_;
        if (s_[i_] == u'-' || s_[i_] == u'+') ++i_;
        const qsizetype digits = i_;
        while (i_ < s_.size() && s_[i_].isDigit())
            ++i_;
        // At least one digit must stand before any point: "-" and ".5" are refused.
        if (i_ == digits) return false;
        if (i_ < s_.size() && s_[i_] == u'.') {
            ++i_;
            while (i_ < s_.size() && s_[i_].isDigit())
                ++i_;
            // A number with a point becomes a Decimal, not a binary floating-point value, so 0.10
            // is not rounded on its way to the database. A number without a point becomes a 64-bit
            // integer below.
            const auto d = core::Decimal::parse(s_.mid(start, i_ - start));
            if (!d) return false;
            v = fb::Value(*d);
            return true;
        }
        bool ok = false;
        const qint64 n = s_.mid(start, i_ - start).toLongLong(&ok);
        // Fails when the number does not fit 64 bits, such as 9223372036854775808; the statement
        // is then refused instead of storing a wrong value.
        if (!ok) return false;
        v = fb::Value(n);
        return true;
    }

    // A reference, not a copy: the statement text must outlive this reader.
    const QString& s_;
    qsizetype i_ = 0;
};

} // namespace

UpdateServer UpdateServerSettings() {
    core::IniFile& ini = core::ParamStore().Ini();
    // Host and user lose the blanks around them; the password part is passed on as read, since a
    // blank could belong to it.
    return {ini.value(kSection, QStringLiteral("Serwer"), QString()).trimmed(),
            ini.value(kSection, QStringLiteral("Uzytkownik"), QString()).trimmed(),
            ini.value(kSection, QStringLiteral("Haslo"), QString())};
}

QString YearPassword(const QString& stem, int year) {
    // Two digits with a leading zero: 2009 gives "09" and 2031 gives "31". The stem is joined on
    // outside arg, so a "%1" in it stays as it is.
    return stem + QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

QString PackageFileName() {
    const core::InstallationProfile& p = core::installationProfile();
    int number = p.ProfileNumber;
    // The group number replaces the profile number only when it is set. With profile 7 and group 3
    // the name is "fk3.zip"; with group 0 it stays "fk7.zip".
    if (core::UsesSecondPackageNumber() && p.GroupNumber != 0) number = p.GroupNumber;
    return QStringLiteral("fk") + QString::number(number) + QStringLiteral(".zip");
}

// memo and closeProgram are left empty here. The caller must set memo before starting a run,
// because it is called without a check and an empty std::function throws; closeProgram may stay
// empty.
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
    // The file on disk decides, not the outcome of the download: after a failed transfer a package
    // left from an earlier run can still be used, provided its signature matches.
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
    QStringList skipped;
    if (!UnpackArchive(local, newDir, &error, &skipped)) {
        report(run, error);
        return false;
    }
    if (!skipped.isEmpty()) {
        // A package that did not unpack whole is not installed: its files belong together.
        report(run, QStringLiteral("Nie można rozpakować z archiwum ") + local + QStringLiteral(": ") +
                        skipped.join(QStringLiteral(", ")));
        run.memo(QStringLiteral("   Program nie będzie zainstalowany"));
        return false;
    }

    // The package must hold a file named like the running program, whatever that file is called.
    const QString exeName = QFileInfo(run.programFile).fileName();
    const QString newExe = newDir + exeName;
    if (!QFileInfo::exists(newExe)) {
        run.memo(QStringLiteral("Brak pliku ") + newExe);
        run.memo(QStringLiteral("   Program nie będzie zainstalowany"));
        return false;
    }
    // Works because UnpackArchive puts the archive's date on each file; with the time of unpacking
    // every package would look newer. Equal dates mean no update, the same rule ReplaceWhenNewer
    // applies in the helper.
    if (QFileInfo(run.programFile).lastModified() >= QFileInfo(newExe).lastModified()) {
        run.memo(QStringLiteral("Nie ma nowszego programu"));
        return false;
    }
    run.memo(QStringLiteral("4. jest plik ") + newExe);
    QString second;
    QFile pathFile(run.programDir + QStringLiteral("sciezka_exe.dat"));
    // Only the first line is read. A missing file or an empty line leaves the program folder as
    // the only target.
    if (pathFile.open(QIODevice::ReadOnly | QIODevice::Text))
        second = QString::fromUtf8(pathFile.readLine()).trimmed();

    QStringList args{QStringLiteral("--wait-pid"), QString::number(run.processId), QStringLiteral("--source"),
                     newExe};
    if (!second.isEmpty())
        args << QStringLiteral("--target") << core::WithTrailingSeparator(second) + exeName;
    args << QStringLiteral("--target") << run.programDir + exeName << QStringLiteral("--start")
         << run.programDir + exeName;
    // The helper has to be running before this program closes. It polls the process number it was
    // given and copies nothing until that process is gone.
    const net::Outcome started = net::StartProgram(run.helperProgram, args);
    if (!started) {
        run.memo(started.error);
        core::interaction().message(started.error);
        return false;
    }
    run.memo(QStringLiteral("4. uruchomiony program instalacyjny ") + run.helperProgram);
    run.memo(QStringLiteral("   program będzie zamknięty i uruchomiony ponownie"));
    // Comes last, after the memo lines, and only once the helper has started: a failed start
    // leaves the program running.
    if (run.closeProgram) run.closeProgram();
    return true;
}

bool ParseJpkScript(const QString& text, QList<JpkRow>& rows, QString& refused) {
    rows.clear();
    refused.clear();
    // Statements end at a "#" outside a quoted text; what follows the last one is not run.
    QStringList statements;
    QString current;
    bool quoted = false;
    for (const QChar c : text) {
        // A doubled quote flips the state twice and so leaves it unchanged: in 'a''#b' the "#"
        // still counts as quoted and does not end the statement.
        if (c == u'\'') quoted = !quoted;
        if (c == u'#' && !quoted) {
            statements << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    for (const QString& statement : statements) {
        // Two "#" with only blanks between them give an empty statement, which is passed over.
        if (statement.isEmpty()) continue;
        JpkRow row;
        if (!JpkStatement(statement).read(row)) {
            // Rows already read are dropped, so the caller gets the whole script or nothing.
            rows.clear();
            refused = statement;
            return false;
        }
        rows << row;
    }
    return true;
}

QString DecodeScriptText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // hasError is asked after the conversion to QString, which is what runs the decoder. One
    // invalid sequence makes the whole content be read as Windows-1250; the two are not mixed.
    return utf8.hasError() ? core::decodeWin1250(bytes) : text;
}

bool ReplaceJpkRows(core::TdmBazaFB& db, const QList<JpkRow>& rows, QString& error) {
    try {
        // The delete and the inserts share this transaction, and an fb::Error from one of them
        // jumps past the commit.
        fb::Transaction tr(db.IBDatabaseZORV());
        fb::Query q(db.IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("delete from slow_jpk"));
        q.execute();
        for (const JpkRow& row : rows) {
            QString sql = QStringLiteral("INSERT INTO SLOW_JPK ");
            if (!row.columns.isEmpty()) sql += u'(' + row.columns.join(u',') + QStringLiteral(") ");
            QStringList marks;
            for (size_t i = 0; i < row.values.size(); ++i)
                marks << QStringLiteral("?");
            // The statement is built anew for each row, since rows may name different columns.
            // Three values give "VALUES (?,?,?)", bound at positions 0 to 2.
            q.setSql(sql + QStringLiteral("VALUES (") + marks.join(u',') + u')');
            for (size_t i = 0; i < row.values.size(); ++i)
                q.setParam(static_cast<int>(i), row.values[i]);
            q.execute();
        }
        q.unprepare();
        tr.commit();
        return true;
    } catch (const fb::Error& e) {
        error = e.text();
        return false;
    }
}

bool ReloadJpkDictionary(core::TdmBazaFB& db, const UpdateRun& run) {
    const QString newDir = run.programDir + QStringLiteral("new/");
    const QString name = QStringLiteral("gtu.sql");
    const QString local = newDir + name;
    QDir().mkpath(newDir);
    run.memo(QStringLiteral("1. pobieranie DLL z FTP"));
    // The libraries of this command are Windows files that this program never
    // loads; of its work only the JPK dictionary applies here.
    run.memo(LibrariesNotUsedText());
    const net::Outcome got = withYearPassword(
        run, [&](const net::FtpEndpoint& e) { return net::ftpDownload(e, kServerFolder, name, local); });
    run.memo(got ? QStringLiteral("12. pobrany plik ") + local : QStringLiteral("Błąd pobierania ") + local);

    bool reloaded = false;
    // The table is counted only when the file is there, and 34 rows or more are left as they are.
    // The file may also come from an earlier run, as its presence is tested and not the download's
    // outcome.
    if (QFileInfo::exists(local) &&
        db.QueryInteger(QStringLiteral("select count(*) as i from slow_jpk"), QStringLiteral("I")) < 34) {
        QFile file(local);
        const bool opened = file.open(QIODevice::ReadOnly);
        // The bytes checked are the bytes used: the file cannot change between the two.
        const QByteArray content = opened ? file.readAll() : QByteArray();
        QByteArray signature;
        if (opened)
            withYearPassword(run, [&](const net::FtpEndpoint& e) {
                return net::ftpFetch(e, kServerFolder, SignatureFileName(name), signature);
            });
        QList<JpkRow> rows;
        QString refused;
        // The order matters: the content is parsed only after its signature matched, and the table
        // is touched only after the whole script was read. Each failing step reports its own
        // reason and leaves reloaded false.
        if (!opened) {
            core::interaction().message(QStringLiteral("Nie można odczytać pliku ") + local);
        } else if (!SignatureMatches(content, signature)) {
            refuse(run, local);
        } else if (!ParseJpkScript(DecodeScriptText(content), rows, refused)) {
            report(run, QStringLiteral("Niedozwolona instrukcja w pliku ") + local + QStringLiteral(": ") +
                            refused.left(200));
        } else {
            QString error;
            if (ReplaceJpkRows(db, rows, error)) {
                run.memo(QStringLiteral("***zmieniona tabela SLOW_JPK"));
                reloaded = true;
            } else {
                core::interaction().message(error);
            }
        }
    }
    run.memo(QStringLiteral("Koniec"));
    return reloaded;
}

} // namespace update
