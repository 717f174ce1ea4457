// The take-over of the older programs' statement definition files: the DOS
// program's dBase files append to the definitions; the Paradox program's
// tables replace them. The files are read first; each take-over then writes
// as one save, so a failure leaves the definitions as they were.
#include "statements/older/dWydruki.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/desktop/LocalTable.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/PathMapping.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"

#include <QFileInfo>

namespace statements::older {

namespace {

// A file under a folder of this machine, each part found in any letter case.
QString fileIn(const QString& folder, const QString& relative) {
    // When the mapping finds nothing, the plain joined path is returned instead of an empty one,
    // so missing() can still name the file in its message.
    return core::MapStoredPath(relative, {}, folder).value_or(folder + u'/' + relative);
}

// The folder of this machine a typed or stored folder text names: a folder
// of this machine as it is, a stored Windows path mapped like every stored
// path; nothing when it climbs out of its folder.
std::optional<QString> localFolder(const QString& text) {
    const QString t = text.trimmed();
    if (t.startsWith(u'/')) {
        // The test looks at whole path parts: /a/../b is refused, while /a/b..c passes.
        if (t.split(u'/').contains(QStringLiteral(".."))) return std::nullopt;
        return t;
    }
    // An empty text is mapped as the current folder sign, so the mapping does not get an empty
    // path.
    return core::MapStoredPath(t.isEmpty() ? QStringLiteral(".") : t);
}

// The texts of a row as the target columns hold them (longer texts are cut).
struct SourceRow {
    core::Decimal lp;
    QString dane, str, opis, druk;
    // Positions 0 to 4 hold Z_A to Z_E; readRows fills them and insertRows writes them in that
    // same order.
    std::array<QString, 5> signs;
};

// The greatest length of DANE for each set. For the income statement it follows the account number
// length of the running program, so it must be known before the files are read.
int daneWidth(DefinitionSet set) {
    if (set == DefinitionSet::Balance) return 16;
    if (set == DefinitionSet::Income) return core::g().AccountNumberLength;
    return 20;
}

// Keeps the order in which the table delivers its rows, so openOrdered has to sort the table
// first. The paradox flag switches on the two adjustments that only those files get: bracketed
// sums and an upper-case DRUK.
std::vector<SourceRow> readRows(const core::LocalTable& t, DefinitionSet set, bool paradox) {
    std::vector<SourceRow> rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        SourceRow s;
        // An LP that cannot be read becomes the default Decimal. The Paradox take-over stores this
        // number, while the DOS one uses LP only for the sorting and numbers the rows anew.
        s.lp = t.number(r, QStringLiteral("LP")).value_or(core::Decimal());
        s.dane = t.text(r, QStringLiteral("DANE")).trimmed().left(daneWidth(set));
        if (paradox) {
            // The Paradox program wrote the running sums without brackets.
            static const QStringList sums = {QStringLiteral("ZA"), QStringLiteral("ZB"), QStringLiteral("ZC"),
                                             QStringLiteral("ZD")};
            // Only a DANE that is exactly one of the four names changes: ZA becomes [ZA], while
            // ZA+ZB stays as it was read. The comparison respects letter case.
            if (sums.contains(s.dane)) s.dane = u'[' + s.dane + u']';
        }
        s.str = t.text(r, QStringLiteral("STR")).trimmed().toUpper().left(2);
        s.opis = t.text(r, QStringLiteral("OPIS")).trimmed().left(50);
        s.druk = t.text(r, QStringLiteral("DRUK")).trimmed().left(1);
        if (paradox) s.druk = s.druk.toUpper();
        static const char* const names[] = {"Z_A", "Z_B", "Z_C", "Z_D", "Z_E"};
        for (size_t i = 0; i < 5; ++i)
            s.signs[i] = t.text(r, QString::fromLatin1(names[i])).trimmed().left(1);
        rows.push_back(s);
    }
    return rows;
}

// Writes the rows under the NR given by the caller. lpOf is called once for each row, in order,
// which lets a caller pass a counter. KLUCZ is left out of the column list because the insert
// trigger draws it.
void insertRows(fb::Database& db, fb::Transaction& tr, const QString& table, int nr,
                const std::vector<SourceRow>& rows,
                const std::function<core::Decimal(const SourceRow&)>& lpOf) {
    for (const SourceRow& s : rows)
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO ") + table +
                QStringLiteral(" (NR, LP, DANE, STR, OPIS, DRUK, Z_A, Z_B, Z_C, Z_D, Z_E) VALUES (:NR, "
                               ":LP, :DANE, :STR, :OPIS, :DRUK, :ZA, :ZB, :ZC, :ZD, :ZE)"),
            {{QStringLiteral("NR"), nr},
             {QStringLiteral("LP"), lpOf(s)},
             {QStringLiteral("DANE"), s.dane},
             {QStringLiteral("STR"), s.str},
             {QStringLiteral("OPIS"), s.opis},
             {QStringLiteral("DRUK"), s.druk},
             {QStringLiteral("ZA"), s.signs[0]},
             {QStringLiteral("ZB"), s.signs[1]},
             {QStringLiteral("ZC"), s.signs[2]},
             {QStringLiteral("ZD"), s.signs[3]},
             {QStringLiteral("ZE"), s.signs[4]}});
}

// Opens a table ordered by LP; false (told) when it cannot be read.
bool openOrdered(core::LocalTable& t, const QString& path) {
    if (!t.open(path)) {
        core::interaction().message(t.error());
        return false;
    }
    // A file without an LP column is accepted too and keeps its own row order.
    if (t.hasColumn(QStringLiteral("LP"))) t.orderBy(QStringLiteral("LP"));
    return true;
}

// True means that the file is absent and the user has been told, so callers just leave without a
// message of their own.
bool missing(const QString& path) {
    if (QFileInfo(path).isFile()) return false;
    core::interaction().message(QStringLiteral("Brak zbioru ") + path);
    return true;
}

// The row file of a turnover definition in each program.
QString dosRowFile(const QString& folder, int nr) {
    // The number is padded to two digits: 7 gives fkobr07.dbf, and 12 gives fkobr12.dbf.
    return fileIn(folder, QStringLiteral("defwydr\\fkobr") +
                              QStringLiteral("%1").arg(nr, 2, 10, QLatin1Char('0')) + QStringLiteral(".dbf"));
}

QString paradoxRowFile(const QString& folder, int nr) {
    // Here the number is not padded: 7 gives fkObr7.db.
    return fileIn(folder,
                  QStringLiteral("defin\\def_obr\\fkObr") + QString::number(nr) + QStringLiteral(".db"));
}

// Meant for the balance and the income statement only: each set other than Balance gets the income
// file. Turnover rows have a file per definition, named by dosRowFile and paradoxRowFile.
QString rowFileOf(DefinitionSet set, const QString& folder, bool paradox) {
    if (paradox)
        return fileIn(folder, set == DefinitionSet::Balance ? QStringLiteral("defin\\def_obr\\defBilFK.db")
                                                            : QStringLiteral("defin\\def_obr\\defrawy1.db"));
    return fileIn(folder, set == DefinitionSet::Balance ? QStringLiteral("defwydr\\defbilfK.dbf")
                                                        : QStringLiteral("defwydr\\defRawyn.dbf"));
}

bool yes(const QString& text) {
    return core::interaction().question(text, {}, {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                        core::Answer::No) == core::Answer::Yes;
}

} // namespace

QString TdmWydruki::DosFolder() {
    QVariant v;
    core::TParam& p = core::ParamStore();
    // A missing entry yields the empty default, which in turn keeps OffersDosTakeOver from
    // offering the button.
    p.ReadIniValue(p.Ini(), QStringLiteral("FK"), QStringLiteral("SciezkaDoDos"), QString(), core::KindString,
                   v);
    return v.toString().trimmed();
}

bool TdmWydruki::OffersDosTakeOver() {
    return !core::HidesOlderDefinitionImport() && !DosFolder().isEmpty();
}

bool TdmWydruki::OffersParadoxTakeOver() {
    // No folder is required here, unlike for DOS, because TakeOverFromParadox asks for it.
    return !core::HidesOlderDefinitionImport() && core::g().IsAdministrator;
}

// Everything is read into definitions and rowSets before writeDefinitions is called, so a missing
// or unreadable file ends the method while the tables are still untouched.
bool TdmWydruki::TakeOverFromDos(DefinitionSet set) {
    if (!yes(QStringLiteral("Wczytac definicje z DOS "))) return false;
    const std::optional<QString> folder = localFolder(DosFolder());
    if (!folder) return false;
    const QString table = RowTable(set);

    // The list of turnover definitions first: NR from its LP.
    struct Definition {
        int nr;
        QString name, layout;
    };
    std::vector<Definition> definitions;
    // Pairs the NR of a definition with its rows. Turnover can have many pairs, while the other
    // two sets have just one.
    std::vector<std::pair<int, std::vector<SourceRow>>> rowSets;
    if (set == DefinitionSet::Turnover) {
        const QString list = fileIn(*folder, QStringLiteral("defwydr\\fkob_.dbf"));
        if (missing(list)) return false;
        core::LocalTable t;
        if (!openOrdered(t, list)) return false;
        for (int r = 0; r < t.rowCount(); ++r)
            definitions.push_back({static_cast<int>(t.integer(r, QStringLiteral("LP"))),
                                   t.text(r, QStringLiteral("NAZWA")).trimmed().left(100),
                                   t.text(r, QStringLiteral("TYP")).trimmed().left(1)});
    } else {
        const QString file = rowFileOf(set, *folder, false);
        if (missing(file)) return false;
        core::LocalTable t;
        if (!openOrdered(t, file)) return false;
        // The rows go to the number that the window opened last, not to a number from the file.
        rowSets.emplace_back(openNumber(set), readRows(t, set, false));
    }

    if (set == DefinitionSet::Turnover) {
        // Every definition of the list, old and new, takes its row file when there is one.
        QList<int> numbers;
        // Numbers already in the table come first, then those only the file knows. The check for
        // duplicates keeps a row file from being read twice: 1, 2 in the table and 2, 3 in the
        // list give 1, 2, 3.
        for (const fb::Value& nr :
             fb::readColumn(dm_.IBDatabaseZORV(), QStringLiteral("SELECT NR FROM FKDEFOB ORDER BY NR")))
            numbers << static_cast<int>(nr.toInt());
        for (const Definition& d : definitions)
            if (!numbers.contains(d.nr)) numbers << d.nr;
        for (int nr : numbers) {
            const QString file = dosRowFile(*folder, nr);
            // A definition without a row file is simply passed over, but a file that exists and
            // cannot be opened stops the whole take-over.
            if (!QFileInfo(file).isFile()) continue;
            core::LocalTable t;
            if (!openOrdered(t, file)) return false;
            rowSets.emplace_back(nr, readRows(t, set, false));
        }
    }
    const bool done = writeDefinitions([&](fb::Database& db, fb::Transaction& tr) {
        for (const Definition& d : definitions)
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO FKDEFOB (NR, NAZWA, TYP) VALUES (:NR, :NAZWA, :TYP)"),
                        {{QStringLiteral("NR"), d.nr},
                         {QStringLiteral("NAZWA"), d.name},
                         {QStringLiteral("TYP"), d.layout}});
        for (const auto& [nr, rows] : rowSets) {
            // The rows continue after the last row of their definition.
            const auto last = fb::readRow(db, tr,
                                          QStringLiteral("SELECT COALESCE(MAX(LP), 0) FROM ") + table +
                                              QStringLiteral(" WHERE NR = :NR"),
                                          {{QStringLiteral("NR"), nr}});
            // The counter starts afresh for each definition and is raised before use. With a last
            // LP of 12 the new rows get 13, 14 and so on; without rows they start at 1.
            double lp = last ? (*last)[0].toDouble() : 0;
            insertRows(db, tr, table, nr, rows,
                       [&lp](const SourceRow&) { return core::Decimal::fromDouble(++lp, 4); });
        }
    });
    // The lists are reopened whether the save succeeded or not. They read in transactions of their
    // own, so the new rows appear only after a fresh open.
    if (set == DefinitionSet::Turnover) OpenDefinitions();
    ReopenRows(set);
    return done;
}

bool TdmWydruki::TakeOverFromParadox(DefinitionSet set) {
    if (!yes(QStringLiteral("Wczytać definicje z paradoxa ?"))) return false;
    // The DOS folder is only the suggested answer. Cancelling the box returns no text and ends the
    // method.
    const std::optional<QString> typed =
        core::interaction().inputBox(QString(), QStringLiteral("Gdzie są pliki z paradoxa ?"), DosFolder());
    if (!typed) return false;
    const std::optional<QString> folder = localFolder(*typed);
    if (!folder) return false;
    // For turnover this is the list of definitions, for the other sets the row file itself. It
    // must exist and open before anything is deleted.
    const QString first = set == DefinitionSet::Turnover
                              ? fileIn(*folder, QStringLiteral("defin\\def_obr\\fkob_.db"))
                              : rowFileOf(set, *folder, true);
    if (missing(first)) return false;

    struct Definition {
        int nr;
        QString name;
    };
    std::vector<Definition> definitions;
    std::vector<std::pair<int, std::vector<SourceRow>>> rowSets;
    core::LocalTable t;
    if (!openOrdered(t, first)) return false;
    if (set == DefinitionSet::Turnover) {
        for (int r = 0; r < t.rowCount(); ++r)
            definitions.push_back({static_cast<int>(t.integer(r, QStringLiteral("LP"))),
                                   t.text(r, QStringLiteral("NAZWA")).trimmed().left(100)});
        // Only the definitions of the file count here, because the existing ones are about to be
        // deleted. One without a row file is taken over with no rows.
        for (const Definition& d : definitions) {
            const QString file = paradoxRowFile(*folder, d.nr);
            if (!QFileInfo(file).isFile()) continue;
            core::LocalTable rows;
            if (!openOrdered(rows, file)) return false;
            rowSets.emplace_back(d.nr, readRows(rows, set, true));
        }
    } else {
        rowSets.emplace_back(openNumber(set), readRows(t, set, true));
    }

    const QString table = RowTable(set);
    // The definitions are replaced whole: emptied and refilled together.
    const bool done = writeDefinitions([&](fb::Database& db, fb::Transaction& tr) {
        // For turnover both tables are emptied completely, rows before definitions, whatever NR
        // they have. The inserts leave TYP out, unlike the DOS take-over, which brings it from its
        // list.
        if (set == DefinitionSet::Turnover) {
            fb::execute(db, tr, QStringLiteral("DELETE FROM FKDEFOBR"));
            fb::execute(db, tr, QStringLiteral("DELETE FROM FKDEFOB"));
            for (const Definition& d : definitions)
                fb::execute(db, tr, QStringLiteral("INSERT INTO FKDEFOB (NR, NAZWA) VALUES (:NR, :NAZWA)"),
                            {{QStringLiteral("NR"), d.nr}, {QStringLiteral("NAZWA"), d.name}});
        } else if (set == DefinitionSet::Balance) {
            fb::execute(db, tr, QStringLiteral("DELETE FROM FKDEFBIL WHERE NR = :NR"),
                        {{QStringLiteral("NR"), kBalanceNumber}});
        } else {
            fb::execute(db, tr, QStringLiteral("DELETE FROM FKDEFRAWY"));
        }
        // The rows keep the LP of the file, gaps included: 10, 20, 30 stay 10, 20, 30.
        for (const auto& [nr, rows] : rowSets)
            insertRows(db, tr, table, nr, rows, [](const SourceRow& s) { return s.lp; });
    });
    if (set == DefinitionSet::Turnover) OpenDefinitions();
    ReopenRows(set);
    // The lists have been refreshed by now in either case; the confirmation is shown only for a
    // completed save.
    if (!done) return false;
    core::interaction().message(QStringLiteral("Wczytano "));
    return true;
}

} // namespace statements::older
