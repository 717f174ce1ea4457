/*
 * Finds, opens and decodes the older DOS program's data files, and looks up item data on the
 * server's stock cards. A relative name passes from SourceFile through LocalFolder to a path on
 * this machine; OpenSourceTable then opens that path, filters two of the tables and sorts the
 * rows. Text cells are converted according to the chosen source kind and DOS letters. Paths depend
 * on FolderText and the active month, so both must be set before a table is opened. The free
 * functions at the end keep the window's choices between sessions.
 */
#include "takeover/common/TakeOver.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/CodePages.h"
#include "core/helpers/PathMapping.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"

#include <QFileInfo>

namespace takeover {

namespace {

// Shared by the reads and writes of the two stored choices; changing it in one place only would
// make saved values unreadable.
const QString kSection = QStringLiteral("SPRZEDAZ");

// The pages of core/helpers/CodePages.h.
constexpr int kPageCp852 = 3;
constexpr int kPageMazovia = 4;

// Anything other than Latin falls to Mazovia, which is also the starting value of Letters.
int dosPage(DosLetters l) {
    return l == DosLetters::Latin ? kPageCp852 : kPageMazovia;
}

// "2010" and 5 of the active month's year and a month.
QString activeYear() {
    // Relies on the active month's text ending in a four-digit year.
    return core::g().ActiveMonth.right(4);
}

} // namespace

// Only a reference is kept, so the database module must outlive this object.
TakeOver::TakeOver(core::TdmBazaFB& dm) : dm_(dm) {}

// Raw bytes carry no page of their own, so Source decides. A dBase text is first converted from
// its DOS page to page 2, whose bytes are then decoded as Windows-1250; a Paradox text skips the
// first step.
QString TakeOver::ConvertDosText(const QByteArray& text) const {
    if (Source == SourceKind::Paradox) return core::decodeWin1250(text);
    return core::decodeWin1250(core::ConvertCodePage(text, dosPage(Letters), 2));
}

// Here the opened table itself tells its kind, not Source, so the result stays right for a table
// whose kind differs from the chosen one.
QString TakeOver::ConvertDosText(const core::LocalTable& t, int row, const QString& column) const {
    if (t.isParadox()) return t.text(row, column);
    return t.text(row, column, dosPage(Letters));
}

QString TakeOver::AsRead(const core::LocalTable& t, int row, const QString& column) {
    return t.text(row, column);
}

// An answered folder ends in a slash, so a relative name can follow it directly: " /home/dos "
// gives "/home/dos/". An empty text is mapped as ".".
std::optional<QString> TakeOver::LocalFolder() const {
    const QString text = FolderText.trimmed();
    // A folder of this machine, as the folder chooser gives it.
    if (text.startsWith(u'/')) {
        // The path is compared part by part: "/data/../x" is refused, while "/data/a..b" is
        // accepted because no part is exactly "..".
        if (text.split(u'/').contains(QStringLiteral(".."))) return std::nullopt;
        return text.endsWith(u'/') ? text : text + u'/';
    }
    std::optional<QString> mapped = core::MapStoredPath(text.isEmpty() ? QStringLiteral(".") : text);
    if (!mapped) return std::nullopt;
    return mapped->endsWith(u'/') ? *mapped : *mapped + u'/';
}

std::optional<QString> TakeOver::SourceFile(const QString& relative) const {
    const std::optional<QString> folder = LocalFolder();
    if (!folder) return std::nullopt;
    return core::MapStoredPath(relative, {}, *folder);
}

// The answer has no trailing separator; a caller adds one and the file name before passing it to
// SourceFile.
QString TakeOver::MonthFolder(int month) const {
    const QString year = activeYear();
    const QString mm = QStringLiteral("%1").arg(month, 2, 10, QChar(u'0'));
    if (Source == SourceKind::Paradox) return QStringLiteral("ROK") + year + QStringLiteral("\\DANE") + mm;
    return QStringLiteral("DANE_") + mm + u'.' + year.right(2);
}

// A directory of that name does not count as a source.
bool TakeOver::SourceExists(const QString& relative) const {
    const std::optional<QString> path = SourceFile(relative);
    return path && QFileInfo(*path).isFile();
}

bool TakeOver::RequireSource(const QString& relative) const {
    if (SourceExists(relative)) return true;
    // When the folder is refused there is no full path, so the message shows the relative name
    // instead.
    const std::optional<QString> path = SourceFile(relative);
    core::interaction().message(QStringLiteral("Brak pliku ") + path.value_or(relative));
    return false;
}

bool TakeOver::OpenSourceTable(const QString& relative, const QString& order, core::LocalTable& t) const {
    if (!RequireSource(relative)) return false;
    // RequireSource has just found the file, so the optional holds a value here.
    const QString path = *SourceFile(relative);
    if (!t.open(path)) {
        core::interaction().message(t.error());
        return false;
    }
    const QString upper = relative.toUpper();
    // The name is matched in upper case anywhere in the relative path, so the month folder in
    // front and the letter case do not matter. The column is checked before the filter that reads
    // it is set.
    if (upper.contains(QStringLiteral("MAGA.DBF")) || upper.contains(QStringLiteral("KAMA_.DBF"))) {
        if (!t.hasColumn(QStringLiteral("Asort"))) {
            core::interaction().message(QStringLiteral("Blad w strukturze pliku ") + path +
                                        QStringLiteral(": brak kolumny ASORT"));
            return false;
        }
        t.filter([](const core::LocalTable& s, int r) {
            return !s.raw(r, QStringLiteral("Asort")).trimmed().isEmpty();
        });
    }
    // Sorting comes after the filter. A failed sort answers false although the table was opened,
    // so callers must not read t after false.
    if (!order.isEmpty() && !t.orderBy(order)) {
        core::interaction().message(QStringLiteral("Blad w strukturze pliku ") + path +
                                    QStringLiteral(": nie można uporządkować wg ") + order);
        return false;
    }
    return true;
}

bool TakeOver::OpenSourceTableWithColumns(const QString& relative, const QString& order,
                                          const QStringList& columns, core::LocalTable& t) const {
    if (!OpenSourceTable(relative, order, t)) return false;
    // Checked once up front, so an item stops before it reads any row; only the one column that
    // missingColumn answers is named.
    if (const auto missing = t.missingColumn(columns)) {
        core::interaction().message(QStringLiteral("Blad w strukturze pliku ") + *SourceFile(relative) +
                                    QStringLiteral(": brak kolumny ") + missing->toUpper());
        return false;
    }
    return true;
}

QString TakeOver::GoodsGroupCode(qint64 group) {
    // With a length of 3, group 7 becomes "007"; a longer number such as 1234 is not cut.
    return QString::number(group).rightJustified(core::ParamStore().GoodsGroupLength(), u'0');
}

QString TakeOver::StockCardValue(const QString& item, const QString& column) {
    // The order must match the fields after ASORT in the query below, since the position found
    // here indexes the cached list. Another column name gives an empty text before the database is
    // touched.
    static const QStringList kColumns{QStringLiteral("GRUPA"), QStringLiteral("JM"),
                                      QStringLiteral("TYPASORT")};
    const qsizetype at = kColumns.indexOf(column.trimmed().toUpper());
    if (at < 0) return {};
    const QString year = activeYear();
    // The whole table is read once per year and kept, which spares a query per row. Cards written
    // later in the same year are not seen by this object.
    if (cardYear_ != year) {
        cards_.clear();
        cardYear_ = year;
        fb::Database& db = dm_.IBDatabaseZORV();
        QString table;
        try {
            // A table name cannot be bound as a parameter, so the year goes through checkedYear
            // before it is joined into the SQL.
            table = QStringLiteral("KARTAS") + core::checkedYear(db, year, QStringLiteral("KARTAS"));
        } catch (const std::invalid_argument&) {
            return {};
        }
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("Select ASORT,GRUPA,JM,TYPASORT FROM ") + table +
                     QStringLiteral(" Order by Asort"));
            q.open();
            while (!q.eof()) {
                // Keys are trimmed here and at the lookup, so padding does not matter but letter
                // case does. Of rows with the same trimmed ASORT, the last one read stays.
                cards_.insert(q.field(0).toString().trimmed(),
                              {q.field(1).toString(), q.field(2).toString(), q.field(3).toString()});
                q.next();
            }
        });
    }
    const auto it = cards_.constFind(item.trimmed());
    return it == cards_.constEnd() ? QString() : it->at(at);
}

// ---- parameters ----

QString StoredFolderText() {
    QVariant v;
    core::TParam& p = core::ParamStore();
    p.ReadIniValue(p.Ini(), QStringLiteral("FK"), QStringLiteral("SciezkaDoDos"), p.ProgramDir(),
                   core::KindString, v);
    return v.toString();
}

// Section and key must stay the same as in StoredFolderText, which reads this value back.
void StoreFolderText(const QString& text) {
    core::TParam& p = core::ParamStore();
    p.WriteIniValue(p.Ini(), QStringLiteral("FK"), QStringLiteral("SciezkaDoDos"), text, core::KindString);
}

int StoredSourceKind() {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QStringLiteral("RGDBF"), kSection, 0, core::KindInteger, v);
    // Any stored value but 1 counts as 0, so the answer always fits SourceKind.
    return v.toInt() == 1 ? 1 : 0;
}

int StoredDosLetters() {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QStringLiteral("LITERY_DOS"), kSection, 0, core::KindInteger, v);
    // Limited to 0 and 1 in the same way, matching DosLetters.
    return v.toInt() == 1 ? 1 : 0;
}

// Both arguments are plain ints, so swapped ones would compile and be stored under each other's
// key.
void StoreChoices(int sourceKind, int dosLetters) {
    core::ParamStore().WriteGlobalValue(QStringLiteral("LITERY_DOS"), kSection, dosLetters,
                                        core::KindInteger);
    core::ParamStore().WriteGlobalValue(QStringLiteral("RGDBF"), kSection, sourceKind, core::KindInteger);
}

} // namespace takeover
