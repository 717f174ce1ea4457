// The import of the central bank's average exchange rates.
#include "masterdata/ExchangeRates.h"

#include "base/interaction/Interaction.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "net/Curl.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace masterdata {

namespace {

// Borrowed, not owned; null means the HTTP source is in use.
RateSource* overrideSource = nullptr;

// Names from the downloaded directory become file names only when they are
// letters and digits.
bool isPlainName(const QString& name) {
    // An empty name, a dot, a slash or a space fails the match, so a table name joined to the
    // folder stays a file directly inside it.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]+$"));
    return re.match(name).hasMatch();
}

// The line must already start with the tag, as only its length is used. At most 30 characters
// after it are looked at: "<KOD_WALUTY>USD</KOD_WALUTY>" gives "USD", and without a closing "</"
// within them all 30 come back.
QString tagValue(const QString& line, const QString& tag) {
    QString rest = line.mid(tag.size()).left(30);
    const qsizetype end = rest.indexOf(QStringLiteral("</"));
    return end < 0 ? rest : rest.left(end);
}

std::optional<core::Decimal> number(const QString& text) {
    QString t = text.trimmed();
    t.remove(u' ');
    return core::Decimal::parse(t);
}

} // namespace

// ---- sources ----

HttpRateSource::HttpRateSource(std::function<QString()> base, int timeoutSeconds)
    : base_(std::move(base)), timeoutSeconds_(timeoutSeconds) {
    // Taken before the default below is put in, because afterwards base_ is filled in both cases
    // and no longer tells where the address comes from.
    fromSetting_ = !base_;
    if (!base_)
        base_ = [] {
            // The default address stands in v before the read, and a setting that is blank after
            // trimming falls back to it as well.
            QVariant v = DefaultAddress();
            core::ParamStore().ReadGlobalValue(QStringLiteral("AdresKursowNBP"), QStringLiteral("USLUGI"),
                                               DefaultAddress(), core::KindString, v);
            const QString s = v.toString().trimmed();
            return s.isEmpty() ? DefaultAddress() : s;
        };
}

QString HttpRateSource::DefaultAddress() {
    return QStringLiteral("https://www.nbp.pl/kursy/xml/");
}

// The slash is added only when it is lacking, so the setting may be written with or without one at
// its end.
QString HttpRateSource::address(const QString& fileName) const {
    QString base = base_();
    if (!base.endsWith(u'/')) base += u'/';
    return base + fileName;
}

// Only an address from the setting is tested, its prefix in either case of letters; a base handed
// to the constructor gives an empty refusal.
QString HttpRateSource::refusal() const {
    if (!fromSetting_) return {};
    const QString base = base_();
    if (base.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)) return {};
    return QStringLiteral("Adres kursów NBP ") + base + QStringLiteral(" musi zaczynać się od https://");
}

std::optional<QByteArray> HttpRateSource::fetch(const QString& fileName) {
    // Tested here too, so a caller that did not ask for refusal() first still sends no request.
    if (!refusal().isEmpty()) return std::nullopt;
    net::HttpRequest request;
    request.url = address(fileName);
    request.timeoutSeconds = timeoutSeconds_;
    const net::HttpResponse response = net::httpRequest(request);
    // An error page also has a body; without the status test it would be saved and read as if it
    // were a table.
    if (!response.ok || response.status != 200) return std::nullopt;
    return response.body;
}

QString FolderRateSource::address(const QString& fileName) const {
    return QDir(folder_).filePath(fileName);
}

// An empty file gives empty bytes, which is not the same as nullopt: only a file that cannot be
// opened counts as not fetched.
std::optional<QByteArray> FolderRateSource::fetch(const QString& fileName) {
    QFile f(address(fileName));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

// The HTTP source is built on the first call and kept. The override is looked up at each call, so
// a reference obtained earlier does not follow a later setRateSource.
RateSource& rateSource() {
    static HttpRateSource http;
    return overrideSource ? *overrideSource : http;
}

// The caller keeps ownership and must install another source or nullptr before destroying this
// one.
void setRateSource(RateSource* source) {
    overrideSource = source;
}

// ---- directory and tables ----

QString RateDirectoryFile(const QString& activePeriod, const QDate& today) {
    // With the period "2023.05" this gives "dir2023.txt" when today is in 2024, and "dir.txt" when
    // it is in 2023.
    const QString year = activePeriod.left(4);
    if (year == QString::number(today.year())) return QStringLiteral("dir.txt");
    return QStringLiteral("dir") + year + QStringLiteral(".txt");
}

QStringList AverageRateTables(const QStringList& directoryLines, const QString& activePeriod) {
    // "YYYY.MM": the year within the century and the month.
    const QString yy = activePeriod.mid(2, 2);
    // For "2024.03" the characters from position 2 give "24" and those from position 5 give "03";
    // the dot at position 4 is skipped.
    const QString mm = activePeriod.mid(5, 2);
    QStringList taken;
    for (QString line : directoryLines) {
        // Trimming also drops the carriage return that splitting at line feeds leaves behind; with
        // it the last six characters would not be the date.
        line = line.trimmed();
        if (line.size() < 7) continue;
        // The name ends in YYMMDD and its first letter is the kind of table: for 2024.03
        // "a055z240315" is taken, "c055z240315" is not. Seven characters are the least that hold a
        // letter and a date.
        const QString date = line.right(6);
        if (date.left(2) == yy && date.mid(2, 2) == mm && line.left(1).toUpper() == u"A") taken << line;
    }
    return taken;
}

// Reads line by line instead of through an XML parser, so each tag has to open its own line. The
// currency and the converter are remembered as they pass, and the average rate closes an entry
// with them; both must therefore stand before it in the file.
RateTable ParseRateTable(const QByteArray& xml) {
    RateTable t;
    QString currency;
    core::Decimal converter = core::Decimal::fromInt(1);
    const QStringList lines = QString::fromUtf8(xml).split(u'\n');
    for (const QString& raw : lines) {
        // The whole line goes to capitals, so tags match in either case; the values do too, which
        // is why currency codes and the table number come out in capitals.
        QString line = raw.toUpper();
        while (!line.isEmpty() && line.front().isSpace())
            line.remove(0, 1);
        if (line.startsWith(QStringLiteral("<NUMER_TABELI>"))) {
            t.number = tagValue(line, QStringLiteral("<NUMER_TABELI>"));
        } else if (line.startsWith(QStringLiteral("<DATA_PUBLIKACJI>"))) {
            // A text that is not a date in this form leaves published invalid, which the import
            // tests before it uses the table.
            t.published = QDate::fromString(tagValue(line, QStringLiteral("<DATA_PUBLIKACJI>")).trimmed(),
                                            QStringLiteral("yyyy-MM-dd"));
        } else if (line.startsWith(QStringLiteral("<KOD_WALUTY>"))) {
            currency = tagValue(line, QStringLiteral("<KOD_WALUTY>")).trimmed();
        } else if (line.startsWith(QStringLiteral("<PRZELICZNIK>"))) {
            converter = number(tagValue(line, QStringLiteral("<PRZELICZNIK>"))).value_or(core::Decimal());
        } else if (line.startsWith(QStringLiteral("<KURS_SREDNI>"))) {
            const auto avg = number(tagValue(line, QStringLiteral("<KURS_SREDNI>")));
            t.rates << RateEntry{currency, converter, avg.value_or(core::Decimal())};
        }
    }
    return t;
}

// Works on whole numbers, not floating point. For 3.9912 per 100 units the average becomes
// 39912000000 at scale ten, divided by 100 it is 399120000, and dropping four zeros leaves 39912
// at scale six, that is 0.039912.
core::Decimal RatePerUnit(const core::Decimal& average, const core::Decimal& converter) {
    // Exact to ten places: the converters are whole numbers (1, 100, 10000).
    constexpr int scale = 10;
    const core::Decimal conv = converter.unscaled() == 0 ? core::Decimal::fromInt(1) : converter;
    const core::Decimal a = average.rescaled(scale);
    // a / conv = a.unscaled * 10^conv.scale / conv.unscaled, at the same scale.
    __int128 num = static_cast<__int128>(a.unscaled());
    for (int i = 0; i < conv.scale(); ++i)
        num *= 10;
    const __int128 den = conv.unscaled();
    __int128 q = num / den;
    const __int128 r = num % den;
    // Integer division cuts towards zero, so a remainder of at least half the divisor moves the
    // result one step away from zero: 2 / 3 gives 6666666666 with remainder 2 and becomes
    // 0.6666666667. The sign comes from num and den, as q itself may be 0.
    if (2 * (r < 0 ? -r : r) >= (den < 0 ? -den : den)) q += ((num < 0) != (den < 0)) ? -1 : 1;
    // Trailing zeros dropped, so that 0.039912 keeps its six places.
    int s = scale;
    // The test of s keeps the zeros of the whole part, so 100 stays 100, and it also ends the loop
    // when q is 0.
    while (s > 0 && q % 10 == 0) {
        q /= 10;
        --s;
    }
    return core::Decimal(static_cast<std::int64_t>(q), s);
}

// ---- the import ----

namespace {

// One rate read from a table: the row KURSY gets.
struct ReadRate {
    QString currency;
    QDate published;
    core::Decimal rate;
    // The number written inside the table, not the name of the file it came from.
    QString table;
};

// Writes (or rewrites) the rates of one import in one save, all or none;
// a refusal is thrown on.
void writeRates(fb::Database& db, const QList<ReadRate>& rates) {
    core::SaveOptions options;
    // Lets the failure reach ImportAverageRates, which turns it into the message and the result.
    options.throwToCaller = true;
    fb::Transaction tr(db);
    core::Save save(db, tr, options);
    save.run([&] {
        fb::Query q(save.database(), save.transaction());
        // A repeated import rewrites the row of the same currency and day instead of adding
        // another. ILOSC is 1 because the rate is already per unit, and the one KURS value fills
        // both KURS and KURS_SREDNI.
        q.setSql(QStringLiteral("UPDATE OR INSERT INTO KURSY(SYM_WAL,DATA,ILOSC,KURS,KURS_SREDNI,TABELA) "
                                "VALUES(:SYM_WAL,:DATA,1,:KURS,:KURS,:TABELA) MATCHING (SYM_WAL,DATA)"));
        for (const ReadRate& r : rates) {
            q.setParam(QStringLiteral("SYM_WAL"), fb::Value(r.currency));
            q.setParam(QStringLiteral("DATA"), fb::Value(r.published));
            q.setParam(QStringLiteral("KURS"), fb::Value(r.rate));
            q.setParam(QStringLiteral("TABELA"), fb::Value(r.table));
            q.execute();
        }
    });
}

} // namespace

// A table that fails does not stop the others: the rates that were read are still written, while
// ok is false and the message names the failed tables. Failures of the folder, the directory or
// the write end the import at once.
RateImportResult ImportAverageRates(fb::Database& db, RateSource& source, const QString& activePeriod,
                                    const QString& currency, const QString& programDir, const QDate& today) {
    RateImportResult result;
    core::Interaction& ui = core::interaction();
    const QString folder = QDir(programDir).filePath(QStringLiteral("Kursy"));
    // Shows the text and returns a copy of result with ok still false; at the write stage it also
    // carries the failed tables gathered so far.
    auto fail = [&](const QString& text) {
        result.message = text;
        ui.message(text);
        return result;
    };
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return fail(QStringLiteral("Nie można utworzyć folderu ") + folder);

    // Asked before the first fetch, so that the user sees the reason and not a general download
    // error.
    if (const QString refused = source.refusal(); !refused.isEmpty()) return fail(refused);
    const QString dirFile = RateDirectoryFile(activePeriod, today);
    const auto directory = source.fetch(dirFile);
    if (!directory) return fail(QStringLiteral("Błąd podczas ściągania pliku : wykaz tabel NBP"));
    QString error;
    // The directory is saved under this one name whichever year's file was fetched, so each import
    // replaces the last.
    if (!core::writeFileAtomically(QDir(folder).filePath(QStringLiteral("dir.htm")), *directory, &error))
        return fail(QStringLiteral("Błąd zapisu pliku ") + QDir(folder).filePath(QStringLiteral("dir.htm")) +
                    u' ' + error);

    // Every table is downloaded and read before anything is written, so that
    // no transaction waits on the network or on a message.
    const QStringList tables = AverageRateTables(QString::fromUtf8(*directory).split(u'\n'), activePeriod);
    const QString wanted = currency.trimmed().toUpper();
    QList<ReadRate> rates;
    for (const QString& table : tables) {
        if (!isPlainName(table)) {
            result.failedTables << table;
            continue;
        }
        const QString name = table + QStringLiteral(".xml");
        const auto xml = source.fetch(name);
        if (!xml) {
            ui.message(QStringLiteral("Błąd podczas ściągania pliku ") + source.address(name));
            result.failedTables << table;
            continue;
        }
        // Saved before it is parsed, so a table that cannot be read remains in the folder.
        if (!core::writeFileAtomically(QDir(folder).filePath(name), *xml, &error)) {
            result.failedTables << table;
            continue;
        }
        try {
            const RateTable t = ParseRateTable(*xml);
            // Caught just below, so the table is listed as failed and no rate without a date gets
            // to KURSY.
            if (!t.published.isValid()) throw std::runtime_error("no publication date");
            // Both codes are in capitals by now. A table without the wanted currency adds nothing
            // and is not a failure, so ok can be true with no rows written.
            for (const RateEntry& e : t.rates)
                if (e.currency == wanted)
                    rates.append({e.currency, t.published, RatePerUnit(e.average, e.converter), t.number});
        } catch (const std::exception&) {
            result.failedTables << table;
        }
    }
    try {
        // With nothing read, no transaction is started.
        if (!rates.isEmpty()) writeRates(db, rates);
    } catch (const std::exception& e) {
        return fail(core::SaveFailureText(e));
    }
    // Set only after the write has succeeded; a refused write returns above with the count still
    // 0.
    result.rowsWritten = static_cast<int>(rates.size());
    result.ok = result.failedTables.isEmpty();
    result.message = result.ok ? QStringLiteral("KURSY WALUT UAKTUALNIONE")
                               : QStringLiteral("Nie wczytano tabel kursów: ") +
                                     result.failedTables.join(QStringLiteral(", "));
    ui.message(result.message);
    return result;
}

RateImportResult ImportAverageRatesIntoList(data::DataSet& list, RateSource& source,
                                            const QString& activePeriod, const QString& currency,
                                            const QString& programDir, const QDate& today) {
    // The list reads in a read-only transaction and its posted rows are
    // written already: it is closed, and read again by the caller after.
    fb::Database& db = *list.database();
    // The database is taken from the list before the close. The list stays closed after a failed
    // import too, so the caller has to reopen it in either case.
    list.close();
    return ImportAverageRates(db, source, activePeriod, currency, programDir, today);
}

} // namespace masterdata
