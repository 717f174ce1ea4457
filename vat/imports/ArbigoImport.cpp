/*
 * Imports tab-separated Windows-1250 files into the contractor, register and stock tables.
 * ListArbigoFiles collects the files from the folders of the sources, and ImportAll takes them by
 * kind: contractors (KTRH), documents (TRNS), then lines (OBRT), because the lines look up
 * documents stored before them. The rows of a file are saved in one RunSave call, a finished file
 * is renamed to .BAK, and the first failure stops the rest. Documents and lines outside the month
 * in period_ are passed over. The last progress text, kept in label_, becomes the log entry of a
 * finished file.
 */
#include "vat/imports/ArbigoImport.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "base/types/DateText.h"
#include "base/types/Money.h"
#include "base/types/Win1250.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/PathMapping.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "core/writer/RegisterPositions.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vat::imports {

namespace {

// Sections count from 1 while the index counts from 0: section(0) is impArW1.
QString section(int i) {
    return QStringLiteral("impArW") + QString::number(i + 1);
}

// An amount of a file; a text that is no number counts as 0.
core::Decimal amountOf(const QString& text) {
    // Amounts are brought to scale 4 because the imports add and subtract their unscaled integers
    // directly: 12.5 becomes 125000. Mixed scales would give wrong nets and sums.
    const auto d = core::Decimal::parse(text.trimmed());
    return d ? d->rescaled(4) : core::Decimal(0, 4);
}

QString now() {
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

} // namespace

// Reads the four sources from the ini file, which is reloaded first. The tag, W1 to W4, follows
// from the position and is not stored. A missing key gets a default: sales register 1, purchase
// register 1 for the first source and 2 for the others, the program folder, and warehouse M1 to
// M4.
QList<ArbigoSource> LoadArbigoSources() {
    core::IniFile& ini = core::ParamStore().Ini();
    ini.reload();
    const QString programDir = core::ParamStore().ProgramDir();
    QList<ArbigoSource> out;
    for (int i = 0; i < 4; ++i) {
        ArbigoSource s;
        s.tag = QStringLiteral("W") + QString::number(i + 1);
        s.salesRegister = ini.value(section(i), QStringLiteral("rs"), QStringLiteral("1"));
        s.purchaseRegister =
            ini.value(section(i), QStringLiteral("rz"), i == 0 ? QStringLiteral("1") : QStringLiteral("2"));
        s.folder = ini.value(section(i), QStringLiteral("sc"), programDir);
        s.warehouse =
            ini.value(section(i), QStringLiteral("mag"), QStringLiteral("M") + QString::number(i + 1));
        out << s;
    }
    return out;
}

// Writes the sources under the keys LoadArbigoSources reads. The place in the list decides the
// section, so the order must be kept; entries past the fourth are ignored, and a shorter list
// leaves the remaining sections as they were. An exception is shown to the user and becomes false.
bool SaveArbigoSources(const QList<ArbigoSource>& sources) {
    core::IniFile& ini = core::ParamStore().Ini();
    try {
        for (int i = 0; i < sources.size() && i < 4; ++i) {
            ini.setValue(section(i), QStringLiteral("rs"), sources[i].salesRegister);
            ini.setValue(section(i), QStringLiteral("rz"), sources[i].purchaseRegister);
            ini.setValue(section(i), QStringLiteral("sc"), sources[i].folder);
            ini.setValue(section(i), QStringLiteral("mag"), sources[i].warehouse);
        }
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()), QString(), core::MsgIcon::Error);
        return false;
    }
    return true;
}

// Takes out every quotation mark, inner ones included. It works on a copy because remove changes
// the string in place.
QString StripQuotes(const QString& line) {
    QString s = line;
    return s.remove(u'"');
}

// Fields count from 1. A number outside the line gives an empty string, so a short record reads as
// blank fields instead of failing.
QString TabField(const QString& line, int n) {
    const QStringList fields = line.split(u'\t');
    return n >= 1 && n <= fields.size() ? fields[n - 1] : QString();
}

// Joins the last character of the first field with the second field padded to eight digits: "W2"
// and "123" give "200000123", so equal numbers under different last digits stay apart. A text that
// is no number, or too large for an int, gives 0. All three imports must build the code this way,
// or lines would not find their documents.
int ArbigoContractorCode(const QString& field1, const QString& field2) {
    const QString text = field1.right(1) + core::PadLeft(field2.trimmed(), QStringLiteral("0"), 8);
    bool ok = false;
    const int code = text.toInt(&ok);
    return ok ? code : 0;
}

// Lists the csv files folder by folder in the order of the sources, by name without regard to case
// within a folder. Subfolders are not searched.
QStringList ListArbigoFiles(const QList<ArbigoSource>& sources) {
    QStringList folders, files;
    for (const ArbigoSource& s : sources) {
        // A folder of this machine is taken as it is; a stored Windows path is mapped.
        const QString folder =
            s.folder.startsWith(u'/') && !s.folder.split(u'/').contains(QStringLiteral(".."))
                ? s.folder
                : core::MapStoredPath(s.folder).value_or(QString());
        // A stored path that cannot be mapped drops its source without a message.
        if (folder.isEmpty()) continue;
        // The cleaned absolute path makes "/a/b" and "/a/b/" equal, so sources that share a folder
        // do not list its files twice.
        const QString canonical = QDir(folder).absolutePath();
        if (folders.contains(canonical)) continue;
        folders << canonical;
        const QDir dir(canonical);
        for (const QFileInfo& f :
             dir.entryInfoList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
            files << f.absoluteFilePath();
    }
    return files;
}

// One log per year: 2024 gives raport2024.txt in the program folder.
QString ArbigoLogPath(int year) {
    return QDir(core::ParamStore().ProgramDir())
        .filePath(QStringLiteral("raport") + QString::number(year) + QStringLiteral(".txt"));
}

// Reads the registers in a read-only transaction of its own and gives one text per register, the
// number first, then a space and the trimmed name.
QStringList ArbigoRegisterList() {
    QStringList out;
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT REJ, NAZWA FROM REJESTRY ORDER BY REJ"));
    for (q.open(); !q.eof(); q.next())
        out << q.field(0).toString() + QLatin1Char(' ') + q.field(1).toString().trimmed();
    q.close();
    tr.commit();
    return out;
}

ArbigoImport::ArbigoImport(QList<ArbigoSource> sources, QString period)
    : sources_(std::move(sources)), period_(std::move(period)) {}

// Keeps the text even when no status callback is set, because the log entries are made from
// label_.
void ArbigoImport::say(const QString& text) {
    label_ = text;
    if (status) status(text);
}

void ArbigoImport::logLine(const QString& text) {
    log_ << text;
}

// Compares as text, so period_ must have the form yyyy.MM: 5 March 2024 matches "2024.03". An
// unreadable date is outside every period.
bool ArbigoImport::inPeriod(const QDate& d) const {
    return d.isValid() && d.toString(QStringLiteral("yyyy.MM")) == period_;
}

// Searches the whole text of the record for the tags in list order, and the first hit wins.
// ImportFile passes the first record only, so that one decides the source of the whole file. A
// register that is no number becomes 0, and without a hit a default Source is returned.
ArbigoImport::Source ArbigoImport::sourceOf(const QString& firstRecord) const {
    for (int i = 0; i < sources_.size(); ++i) {
        if (!firstRecord.contains(sources_[i].tag)) continue;
        Source s;
        s.tag = sources_[i].tag;
        s.warehouse = sources_[i].warehouse;
        s.salesRegister = sources_[i].salesRegister.trimmed().toInt();
        s.purchaseRegister = sources_[i].purchaseRegister.trimmed().toInt();
        return s;
    }
    return {};
}

// Runs the files kind by kind and writes the log at the end. Returns false when an import, a
// rename or the writing of the log fails; files finished before the failure stay imported and
// renamed.
bool ArbigoImport::ImportAll(const QStringList& files) {
    const QString logPath = ArbigoLogPath(QDate::currentDate().year());
    log_.clear();
    QFile old(logPath);
    if (old.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(old.readAll());
        // The file ends with a line feed, so the split leaves an empty last entry. Without
        // removing it, each run would add a blank line, as the log is rewritten whole.
        if (!text.isEmpty()) log_ = text.split(u'\n');
        if (!log_.isEmpty() && log_.last().isEmpty()) log_.removeLast();
    }
    logLine(now());
    bool ok = true;
    // The order matters: OBRT lines take their package and dates from the REJSPRZ rows that TRNS
    // files write.
    for (const char* kind : {"KTRH", "TRNS", "OBRT"}) {
        for (const QString& path : files) {
            // The breaks leave only the inner loop; after a failure this test ends the passes of
            // the remaining kinds at once.
            if (!ok) break;
            if (!QFileInfo(path).fileName().toUpper().contains(QLatin1String(kind))) continue;
            if (!ImportFile(path)) {
                ok = false;
                break;
            }
            const QFileInfo info(path);
            // Only the last suffix is replaced: "a.b.csv" becomes "a.b.BAK", which the *.csv
            // filter of ListArbigoFiles no longer finds.
            const QString bak = info.dir().filePath(info.completeBaseName() + QStringLiteral(".BAK"));
            // QFile::rename does not overwrite an existing file, so a backup of the same name has
            // to go first.
            QFile::remove(bak);
            if (!QFile::rename(path, bak)) {
                core::interaction().message(QStringLiteral("Nie można zmienić nazwy pliku ") + path,
                                            QString(), core::MsgIcon::Error);
                ok = false;
            }
        }
    }
    QString error;
    // Reached after a failure too, so the entries of the files that did succeed are kept.
    if (!core::writeFileAtomically(logPath, (log_.join(u'\n') + u'\n').toUtf8(), &error)) {
        core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + logPath +
                                        (error.isEmpty() ? QString() : QStringLiteral("\n") + error),
                                    QString(), core::MsgIcon::Error);
        ok = false;
    }
    return ok;
}

// Reads and decodes the file, drops its first line, and hands the records to the import its name
// calls for. False means the file could not be read or saved, and ImportAll then stops.
bool ArbigoImport::ImportFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        core::interaction().message(QStringLiteral("Nie można odczytać pliku ") + path, QString(),
                                    core::MsgIcon::Error);
        return false;
    }
    QStringList lines = core::decodeWin1250(f.readAll()).split(u'\n');
    f.close();
    // Splitting at the line feed leaves the carriage return of a Windows line end, which would
    // otherwise stick to the last field.
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    // Blank lines at the end would otherwise count as records.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() < 3) {
        core::interaction().message(QStringLiteral("pusty plik"));
        // Counts as success, so ImportAll renames the file and goes on.
        return true;
    }
    core::WaitCursor busy;
    QStringList records;
    // Starts at 1: the first line is not a record.
    for (int i = 1; i < lines.size(); ++i)
        records << StripQuotes(lines[i]);
    const QString name = QFileInfo(path).fileName();
    const Source src = sourceOf(records.first());
    const QString upper = name.toUpper();
    if (upper.contains(QLatin1String("KTRH"))) return importContractors(name, records);
    if (upper.contains(QLatin1String("TRNS"))) return importDocuments(name, records, src);
    if (upper.contains(QLatin1String("OBRT"))) return importLines(name, records, src);
    // A name with none of the three marks writes nothing and is no failure.
    return true;
}

// Stores the contractors of one file in a single save. There is no period check here, since these
// records are not tied to a month.
bool ArbigoImport::importContractors(const QString& name, const QStringList& records) {
    const bool ok = core::dmZapis().RunSave([&](core::Save& save) {
        for (int i = 0; i < records.size(); ++i) {
            const QString& r = records[i];
            say(QStringLiteral("KTRH: ") + name + QLatin1Char(' ') + QString::number(i + 1) +
                QLatin1Char('/') + QString::number(records.size()));
            // MATCHING (KOD) makes a repeated import overwrite the contractor's listed columns
            // instead of adding a second row. Texts are cut to fixed lengths before they are
            // bound.
            fb::execute(
                save.database(), save.transaction(),
                QStringLiteral("UPDATE OR INSERT INTO KARTOD(KOD,NAZWA_SKR,NAZWA,NAZWA2,NAZWA3,ULICA,MIEJSCE,"
                               "NIP,K_POCZTY) VALUES(:KOD,:NAZWA_SKR,:NAZWA,:NAZWA2,:NAZWA3,:ULICA,:MIEJSCE,"
                               ":NIP,:K_POCZTY) MATCHING (KOD)"),
                {{QStringLiteral("KOD"), ArbigoContractorCode(TabField(r, 1), TabField(r, 2))},
                 {QStringLiteral("NAZWA_SKR"), TabField(r, 3).left(15)},
                 {QStringLiteral("NAZWA"), TabField(r, 11).left(50)},
                 {QStringLiteral("NAZWA2"), TabField(r, 12).left(50)},
                 {QStringLiteral("NAZWA3"), TabField(r, 13).left(30)},
                 {QStringLiteral("ULICA"), TabField(r, 14).left(30)},
                 {QStringLiteral("MIEJSCE"), TabField(r, 17).left(30)},
                 {QStringLiteral("NIP"), TabField(r, 6).left(20)},
                 {QStringLiteral("K_POCZTY"), TabField(r, 16).left(10)}});
        }
    });
    // Logged only after the save succeeded; label_ then holds the file name and the count of the
    // last record.
    if (ok) logLine(now() + QStringLiteral("  ") + label_);
    return ok;
}

// Stores the documents of one file in a single save, in two passes: sales (S) into REJSPRZ, then
// purchases (Z) into REJZAK if the first pass met any in the period. Each document is first tried
// as an update and inserted only when no row matched, so a file can be read again without doubling
// its documents.
bool ArbigoImport::importDocuments(const QString& name, const QStringList& records, const Source& src) {
    const bool ok = core::dmZapis().RunSave([&](core::Save& save) {
        // Called before anything is written, for the month that all documents of the file go to.
        save.refuseClosed(period_);
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // The register kind is global state: it stands at S for the sales pass and must be
        // switched to Z before the purchase pass.
        core::g().RegisterKind = QStringLiteral("S");
        bool purchases = false;
        for (int i = 0; i < records.size(); ++i) {
            const QString& r = records[i];
            say(QStringLiteral("TRNS: ") + name + QLatin1Char(' ') + QString::number(i + 1) +
                QLatin1Char('/') + QString::number(records.size()));
            // The sale date in field 5 decides the month, not the issue date in field 6.
            if (!inPeriod(core::ParseDmyDate(TabField(r, 5)))) continue;
            const QString kind = TabField(r, 11).trimmed();
            // Noted only for records inside the period, so purchases of other months do not start
            // the second pass.
            if (kind == u"Z") purchases = true;
            if (kind != u"S") continue;
            const int kod = ArbigoContractorCode(TabField(r, 1), TabField(r, 2));
            const QString number = TabField(r, 4).left(33);
            const core::Decimal vat = amountOf(TabField(r, 9));
            const core::Decimal gross = amountOf(TabField(r, 10));
            // Both amounts have scale 4, so the integers can be subtracted: gross 108.00 and VAT
            // 8.00 give 1080000 - 80000 = 1000000, which is 100.0000.
            const core::Decimal net(gross.unscaled() - vat.unscaled(), 4);
            const QDate sale = core::ParseDmyDate(TabField(r, 5));
            // An unreadable issue date is stored as null below. The sale date needs no such test,
            // as inPeriod has already refused an invalid one.
            const QDate issue = core::ParseDmyDate(TabField(r, 6));
            fb::Params p{{QStringLiteral("ROKMC"), period_},
                         {QStringLiteral("KOD"), kod},
                         {QStringLiteral("REJ"), src.salesRegister},
                         {QStringLiteral("NUMFAK"), number},
                         {QStringLiteral("MAGAZYN"), src.tag},
                         {QStringLiteral("WARTOSC"), gross},
                         {QStringLiteral("PODATEK"), vat},
                         {QStringLiteral("NETTO"), net},
                         {QStringLiteral("WYSTAW"), issue.isValid() ? fb::Value(issue) : fb::Value()},
                         {QStringLiteral("SPRZED"), sale},
                         {QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime()}};
            // The whole net and VAT go to the 08 columns, and the 23 and 05 columns are set to
            // zero, so an update also clears what stood there.
            const QString values = QStringLiteral("ROKMC=:ROKMC,MAGAZYN=:MAGAZYN,WARTOSC=:WARTOSC,PODATEK=:"
                                                  "PODATEK,NETTO=:NETTO,DATA_WPLYWU=:WYSTAW,"
                                                  "DATA_FAKTURY=:WYSTAW,DATA_DWP=:SPRZED,DATA_POP=:SPRZED,"
                                                  "DATA_WPISU=:DATA_WPISU,ROBR=2,FV=1,FANO=0,RF=2,"
                                                  "STATUS_UE=0,WAR_08=:NETTO,VAT_08=:PODATEK,WAR_23=0,VAT_23="
                                                  "0,WAR_05=0,VAT_05=0,OPERATOR='ARBI'");
            // A document read before keeps its package and position.
            if (fb::execute(db, tr,
                            QStringLiteral("UPDATE REJSPRZ SET ") + values +
                                QStringLiteral(" WHERE REJ=:REJ AND NUMFAK=:NUMFAK AND KOD=:KOD"),
                            p) > 0)
                continue;
            // The package key and the position are taken only after the update matched no row, so
            // a document read again uses up neither. Both are added to the parameters the update
            // used, since the insert needs those too.
            p << std::make_pair(QStringLiteral("NR_PACZKI"), fb::Value(save.newKey()))
              << std::make_pair(
                     QStringLiteral("LP_REJ"),
                     fb::Value(save.nextPosition(src.salesRegister,
                                                 core::RegisterFilePositions(QStringLiteral("REJSPRZ"),
                                                                             period_, src.salesRegister))));
            fb::execute(
                db, tr,
                QStringLiteral(
                    "INSERT INTO REJSPRZ(NR_PACZKI,LP_REJ,ROKMC,KOD,REJ,NUMFAK,MAGAZYN,WARTOSC,PODATEK,NETTO,"
                    "DATA_WPLYWU,DATA_FAKTURY,DATA_DWP,DATA_POP,DATA_WPISU,ROBR,FV,FANO,RF,STATUS_UE,WAR_08,"
                    "VAT_08,WAR_23,VAT_23,WAR_05,VAT_05,OPERATOR) VALUES(:NR_PACZKI,:LP_REJ,:ROKMC,:KOD,:REJ,"
                    ":NUMFAK,:MAGAZYN,:WARTOSC,:PODATEK,:NETTO,:WYSTAW,:WYSTAW,:SPRZED,:SPRZED,:DATA_WPISU,2,"
                    "1,"
                    "0,2,0,:NETTO,:PODATEK,0,0,0,0,'ARBI')"),
                p);
        }
        // Without purchases the register kind stays at S and REJZAK is not touched.
        if (!purchases) return;
        core::g().RegisterKind = QStringLiteral("Z");
        for (const QString& r : records) {
            // Purchase documents of the active month only, as the sales ones.
            if (TabField(r, 11).trimmed() != u"Z" || !inPeriod(core::ParseDmyDate(TabField(r, 5)))) continue;
            const core::Decimal vat = amountOf(TabField(r, 9));
            const core::Decimal gross = amountOf(TabField(r, 10));
            const QDate issue = core::ParseDmyDate(TabField(r, 6));
            fb::Params p{{QStringLiteral("ROKMC"), period_},
                         {QStringLiteral("KOD"), ArbigoContractorCode(TabField(r, 1), TabField(r, 2))},
                         {QStringLiteral("REJ"), src.purchaseRegister},
                         {QStringLiteral("NUMFAK"), TabField(r, 4).left(33)},
                         {QStringLiteral("WARTOSC"), gross},
                         {QStringLiteral("PODATEK"), vat},
                         {QStringLiteral("NETTO"), core::Decimal(gross.unscaled() - vat.unscaled(), 4)},
                         {QStringLiteral("WYSTAW"), issue.isValid() ? fb::Value(issue) : fb::Value()},
                         {QStringLiteral("SPRZED"), core::ParseDmyDate(TabField(r, 5))},
                         {QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime()}};
            // Register, number and contractor identify the document; the month is not part of the
            // match but is set by the update.
            if (fb::execute(db, tr,
                            QStringLiteral(
                                "UPDATE REJZAK SET ROKMC=:ROKMC,WARTOSC=:WARTOSC,PODATEK=:PODATEK,"
                                "NETTO=:NETTO,DATA_FAKTURY=:WYSTAW,DATA_DWP=:SPRZED,DATA_WPISU=:DATA_WPISU,"
                                "ROBR=1,FV=1,FANO=0,RF=2 WHERE REJ=:REJ AND NUMFAK=:NUMFAK AND KOD=:KOD"),
                            p) > 0)
                continue;
            // As for sales, a new key and position are drawn only for a document not yet in the
            // register.
            p << std::make_pair(QStringLiteral("NR_PACZKI"), fb::Value(save.newKey()))
              << std::make_pair(
                     QStringLiteral("LP_REJ"),
                     fb::Value(save.nextPosition(
                         src.purchaseRegister, core::RegisterFilePositions(QStringLiteral("REJZAK"), period_,
                                                                           src.purchaseRegister))));
            fb::execute(db, tr,
                        QStringLiteral(
                            "INSERT INTO REJZAK(NR_PACZKI,LP_REJ,ROKMC,KOD,REJ,NUMFAK,WARTOSC,PODATEK,NETTO,"
                            "DATA_FAKTURY,DATA_DWP,DATA_WPISU,ROBR,FV,FANO,RF) VALUES(:NR_PACZKI,:LP_REJ,"
                            ":ROKMC,:KOD,:REJ,:NUMFAK,:WARTOSC,:PODATEK,:NETTO,:WYSTAW,:SPRZED,:DATA_WPISU,"
                            "1,1,0,2)"),
                        p);
        }
    });
    if (ok) logLine(now() + QStringLiteral("  ") + label_);
    return ok;
}

// Stores the lines of one file in the stock table of the year and logs their gross and VAT totals.
// Consecutive records with the same document number form a block that shares one lookup of its
// sales document.
bool ArbigoImport::importLines(const QString& name, const QStringList& records, const Source& src) {
    core::Decimal grossSum(0, 4), vatSum(0, 4);
    const bool ok = core::dmZapis().RunSave([&](core::Save& save) {
        save.refuseClosed(period_);
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // The table carries the year in its name, so period 2024.03 writes to MAGA2024. A table
        // name cannot be bound as a parameter, hence the check of the year.
        const QString stock =
            QStringLiteral("MAGA") + core::checkedYear(db, tr, period_.left(4), QStringLiteral("MAGA"));
        // Summed as unscaled integers of scale 4 and handed to the outer totals only at the end of
        // the save.
        qint64 gross = 0, vats = 0;
        int i = 0;
        while (i < records.size()) {
            const QString& first = records[i];
            // Tested on the first record of a block only; the inner loop takes the records that
            // follow by their number alone.
            if (!inPeriod(core::ParseDmyDate(TabField(first, 7)))) {
                ++i;
                continue;
            }
            const QString number = TabField(first, 4);
            const int kod = ArbigoContractorCode(TabField(first, 1), TabField(first, 2));
            // The number is cut to 33 characters as importDocuments stores it; an uncut longer one
            // would not be found.
            const auto doc =
                fb::readRow(db, tr,
                            QStringLiteral("SELECT FIRST 1 NR_PACZKI,DATA_DWP,DATA_FAKTURY FROM REJSPRZ "
                                           "WHERE ROKMC=:ROKMC AND KOD=:KOD AND NUMFAK=:NUMFAK"),
                            {{QStringLiteral("ROKMC"), period_},
                             {QStringLiteral("KOD"), kod},
                             {QStringLiteral("NUMFAK"), number.left(33)}});
            // Lines without a sales document in the period are still stored, with package 0 and
            // the zero date.
            const fb::Value package = doc ? (*doc)[0] : fb::Value(0);
            const fb::Value sale = doc ? (*doc)[1] : fb::Value(core::ZeroDate());
            const fb::Value issue = doc ? (*doc)[2] : fb::Value(core::ZeroDate());
            // Compares the uncut number. The first record always matches itself, so i moves on by
            // at least one and the outer loop ends. The same number further down, after another
            // document, is looked up again.
            for (; i < records.size() && TabField(records[i], 4) == number; ++i) {
                const QString& r = records[i];
                say(QStringLiteral("OBRT: ") + name + QLatin1Char(' ') + QString::number(i + 1) +
                    QLatin1Char('/') + QString::number(records.size()));
                const core::Decimal vat = amountOf(TabField(r, 11));
                const core::Decimal lineGross = amountOf(TabField(r, 12));
                const QString vatCode = TabField(r, 10).trimmed();
                bool numeric = false;
                // A code such as "23" gives the rate 23; one that is no number is kept as text in
                // KOD_VAT, with the rate 0.
                const int rate = vatCode.toInt(&numeric);
                gross += lineGross.unscaled();
                vats += vat.unscaled();
                // Month, warehouse, contractor, number, article and PARTIA identify a line, so
                // reading the file again overwrites its rows. MAGAZYN is the warehouse of the
                // source here, while the sales register gets its tag.
                fb::execute(
                    db, tr,
                    QStringLiteral("UPDATE OR INSERT INTO ") + stock +
                        QStringLiteral(
                            "(ROKMC,NR_PACZKI,KOD,MAGAZYN,NUMFAK,ASORT,ILOSC,PARTIA,CENA_BRUTTO,PODATEK,"
                            "WART_BRUTTO,WARTOSC,KOD_VAT,DATA_DWP,DATA_FAKTURY,STAWKA_VAT,TYPM,TYPS,ROBR,"
                            "TYPZ,TYPP) VALUES(:ROKMC,:NR_PACZKI,:KOD,:MAGAZYN,:NUMFAK,:ASORT,:ILOSC,:PARTIA,"
                            ":CENA_BRUTTO,:PODATEK,:WART_BRUTTO,:WARTOSC,:KOD_VAT,:DATA_DWP,:DATA_FAKTURY,"
                            ":STAWKA_VAT,1,1,2,0,0) MATCHING (ROKMC,MAGAZYN,KOD,NUMFAK,ASORT,PARTIA)"),
                    {{QStringLiteral("ROKMC"), period_},
                     {QStringLiteral("NR_PACZKI"), package},
                     {QStringLiteral("KOD"), kod},
                     {QStringLiteral("MAGAZYN"), src.warehouse.left(3)},
                     {QStringLiteral("NUMFAK"), number.left(33)},
                     {QStringLiteral("ASORT"), TabField(r, 5).left(6)},
                     {QStringLiteral("ILOSC"), amountOf(TabField(r, 8))},
                     {QStringLiteral("PARTIA"), TabField(r, 7).left(33)},
                     {QStringLiteral("CENA_BRUTTO"), amountOf(TabField(r, 9))},
                     {QStringLiteral("PODATEK"), vat},
                     {QStringLiteral("WART_BRUTTO"), lineGross},
                     {QStringLiteral("WARTOSC"), core::Decimal(lineGross.unscaled() - vat.unscaled(), 4)},
                     {QStringLiteral("KOD_VAT"), vatCode.left(2)},
                     {QStringLiteral("DATA_DWP"), sale},
                     {QStringLiteral("DATA_FAKTURY"), issue},
                     {QStringLiteral("STAWKA_VAT"), numeric ? rate : 0}});
            }
        }
        grossSum = core::Decimal(gross, 4);
        vatSum = core::Decimal(vats, 4);
    });
    // A failed save leaves no entry or totals in the log.
    if (!ok) return false;
    // Taken once, so both log lines of the file carry the same time.
    const QString at = now();
    logLine(at + QStringLiteral("  ") + label_);
    logLine(at + QStringLiteral(" brutto: ") + grossSum.rescaled(2).toString() + QStringLiteral("  vat: ") +
            vatSum.rescaled(2).toString());
    return true;
}

} // namespace vat::imports
