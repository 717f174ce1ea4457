/*
 * Reads, filters, writes and runs the report and script definitions kept in the RAPDOWOLNY table,
 * and converts their column settings between text and values. Reads share one column list and one
 * row converter, and the rights text of a definition decides whether a given user gets it.
 * Inserts, updates and deletes go through the RunSave method of the shared dmZapis object, while
 * column looks are written in a transaction of their own. Running a script is a fixed sequence:
 * confirm a text changed by somebody else, log it, execute it, grant rights on what it created,
 * then store the text.
 */
#include "sqlreports/Definitions.h"

#include "base/interaction/Interaction.h"
#include "core/db/ScriptText.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

namespace sqlreports {

namespace {

// The order here is a contract with definitionOf, which reads the values by position. A column
// added or moved here needs the same change there. There must be no spaces after the commas,
// because DefinitionOfRow splits this text and uses the pieces as field names.
const QString kColumns =
    QStringLiteral("LP,TYTUL,TRESC,TXT_PROC,KLUCZ,GRUPOWANIE,SZER,POLA_WYKRESU,POLA_PRZESTAW,POLA_PODSUMY,"
                   "POLA_PODSUMY2,PROPERTY,UPRAWNIENI,TYP");

// Expects at least fourteen values in the order of kColumns, LP at index 0 through TYP at index
// 13. The size is not checked, so a caller has to supply a placeholder for a value it lacks, as
// DefinitionOfRow does.
Definition definitionOf(const std::vector<fb::Value>& r) {
    Definition d;
    d.LP = int(r[0].toInt());
    d.TYTUL = r[1].toString();
    d.TRESC = r[2].toString();
    d.TXT_PROC = r[3].toString();
    d.KLUCZ = int(r[4].toInt());
    d.GRUPOWANIE = r[5].toString();
    d.SZER = r[6].toString();
    d.POLA_WYKRESU = r[7].toString();
    d.POLA_PRZESTAW = r[8].toString();
    d.POLA_PODSUMY = r[9].toString();
    d.POLA_PODSUMY2 = r[10].toString();
    d.PROPERTY = r[11].toString();
    d.UPRAWNIENI = r[12].toString();
    d.TYP = r[13].toString();
    return d;
}

// The where text is pasted into the SQL as it stands and may also carry ORDER BY. Values belong in
// params, under the names used after the colons. The rows are copied into plain Definition
// objects, so the result does not depend on the read-only transaction that ends here.
std::vector<Definition> readDefinitions(fb::Database& db, const QString& where, const fb::Params& params) {
    std::vector<Definition> out;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM RAPDOWOLNY ") + where);
            fb::bind(q, params);
            for (q.open(); !q.eof(); q.next())
                out.push_back(definitionOf(q.row()));
            q.unprepare();
        },
        fb::ReadOnlyOptions());
    return out;
}

// Turns an empty text into a default-constructed value, which InsertCopy uses to store NULL
// instead of an empty string.
fb::Value orNull(const QString& s) {
    return s.isEmpty() ? fb::Value() : fb::Value(s);
}

// A number of a list line: digits with an optional sign, else 0.
int numberOf(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// An administrator passes, and so does everybody when the rights text is blank. Otherwise the
// number must stand between two semicolons: with ";5;12;" user 12 is found through ";12;", but
// user 2 is not, since ";2;" does not occur. The semicolons at both ends of the list are therefore
// part of the format. The mark "*;" admits all users.
bool IsAllowed(const QString& rights, int userId, bool administrator) {
    const QString r = rights.trimmed();
    if (administrator || r.isEmpty()) return true;
    return r.contains(QStringLiteral(";%1;").arg(userId)) || r.contains(QStringLiteral("*;"));
}

// The query selects by kind only; rights are checked row by row afterwards, since they are a list
// inside a text column. The LP order of the query is kept.
std::vector<Definition> AllowedDefinitions(fb::Database& db, const QString& kind, int userId,
                                           bool administrator) {
    std::vector<Definition> all =
        readDefinitions(db, QStringLiteral("WHERE TYP=:TYP ORDER BY LP"), {{QStringLiteral("TYP"), kind}});
    std::vector<Definition> out;
    for (Definition& d : all)
        if (IsAllowed(d.UPRAWNIENI, userId, administrator)) out.push_back(std::move(d));
    return out;
}

// The data set counterpart of AllowedDefinitions: the same query and the same rights rule, but
// applied as a record filter so that a grid can work on the live rows.
void OpenDefinitionList(data::DataSet& ds, fb::Transaction& tr, const QString& kind, int userId,
                        bool administrator) {
    ds.close();
    // Work still pending in tr is discarded here, so a caller must not keep unsaved changes in
    // that transaction.
    if (tr.active()) tr.rollback();
    ds.setDatabase(&tr.database(), &tr);
    ds.setSql(QStringLiteral("SELECT ") + kColumns +
              QStringLiteral(" FROM RAPDOWOLNY WHERE TYP=:TYP ORDER BY LP"));
    ds.setParam(QStringLiteral("TYP"), kind);
    // The user number and the administrator flag are captured by value because the filter stays
    // with the data set after this function has returned. A row set without the UPRAWNIENI column
    // is not filtered.
    ds.setRecordFilter([userId, administrator](const data::DataSet& set, const std::vector<fb::Value>& row) {
        const int at = set.fieldIndex(QStringLiteral("UPRAWNIENI"));
        return at < 0 || IsAllowed(row[size_t(at)].toString(), userId, administrator);
    });
    ds.setFiltered(true);
    ds.open();
}

// Rebuilds the positional row that definitionOf needs from the named fields of the data set. A
// column missing from the data set gets an empty value, which keeps the later ones at their right
// index.
Definition DefinitionOfRow(const data::DataSet& ds) {
    std::vector<fb::Value> row;
    for (const QString& name : kColumns.split(u','))
        row.push_back(ds.fieldIndex(name) >= 0 ? ds.value(name) : fb::Value());
    return definitionOf(row);
}

// Opens a single definition for editing its rights. The update statement writes UPRAWNIENI alone,
// so a change to TYTUL in the data set would not reach the table. KLUCZ is selected because the
// update finds its row by it.
void OpenRightsRow(data::DataSet& ds, fb::Transaction& tr, int key) {
    ds.close();
    ds.setDatabase(&tr.database(), &tr);
    ds.setSql(QStringLiteral("SELECT KLUCZ,TYTUL,UPRAWNIENI FROM RAPDOWOLNY WHERE KLUCZ=:KLUCZ"));
    ds.setParam(QStringLiteral("KLUCZ"), key);
    ds.setModifySql(QStringLiteral("UPDATE RAPDOWOLNY SET UPRAWNIENI=:UPRAWNIENI WHERE KLUCZ=:OLD_KLUCZ"));
    ds.open();
}

OtherDatabase::OtherDatabase() = default;

OtherDatabase::~OtherDatabase() {
    Close();
}

// The list is closed first because Open has pointed it at the database that the next line
// destroys.
void OtherDatabase::Close() {
    list_.close();
    db_.reset();
}

// The previous connection is dropped before the new one is tried, so after a failed attempt no
// database is open. The new object is moved into db_ only once attach has succeeded; on an error
// the message is shown and false returned.
bool OtherDatabase::Open(const QString& name, const QString& user, const QString& password) {
    Close();
    try {
        auto db = std::make_unique<fb::Database>();
        fb::ConnectParams params;
        params.user = user;
        params.password = password;
        db->attach(name, params);
        db_ = std::move(db);
        list_.setDatabase(*db_);
        return true;
    } catch (const fb::Error& e) {
        core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
        return false;
    }
}

// Passes the administrator flag as true, so the rights lists are not applied here and the user
// number 0 plays no part. Open must have succeeded before this is called.
void OtherDatabase::OpenList(const QString& kind) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction& tr) {
        OpenDefinitionList(ds, tr, kind, 0, true);
    });
}

DefinitionList::DefinitionList() : list_(core::dmBazaFB().IBDatabaseZORV()) {}

void DefinitionList::Open(const QString& kind, int userId, bool administrator) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction& tr) {
        OpenDefinitionList(ds, tr, kind, userId, administrator);
    });
}

// An unknown key gives nullopt. Rights are not looked at here; ReadAllowedDefinition adds that
// check.
std::optional<Definition> ReadDefinition(fb::Database& db, int key) {
    std::vector<Definition> one =
        readDefinitions(db, QStringLiteral("WHERE KLUCZ=:KLUCZ"), {{QStringLiteral("KLUCZ"), key}});
    if (one.empty()) return std::nullopt;
    return one.front();
}

// A missing definition and one the user may not use both give nullopt, so the caller cannot tell
// them apart.
std::optional<Definition> ReadAllowedDefinition(fb::Database& db, int key, int userId, bool administrator) {
    std::optional<Definition> d = ReadDefinition(db, key);
    if (!d || !IsAllowed(d->UPRAWNIENI, userId, administrator)) return std::nullopt;
    return d;
}

// MAX over no rows still returns one row, holding NULL, and that counts as 0. The first definition
// of a kind therefore gets 1, and a kind whose highest LP is 7 gets 8.
int NextNumber(fb::Database& db, const QString& kind) {
    const auto row = fb::readRow(db, QStringLiteral("SELECT MAX(LP) FROM RAPDOWOLNY WHERE TYP=:TYP"),
                                 {{QStringLiteral("TYP"), kind}});
    return (row && !row->at(0).isNull() ? int(row->at(0).toInt()) : 0) + 1;
}

namespace {

// The stored columns of a definition, as both its insert and its update bind them.
fb::Params definitionParams(const Definition& d) {
    return {{QStringLiteral("TYP"), d.TYP},
            {QStringLiteral("LP"), d.LP},
            {QStringLiteral("TYTUL"), d.TYTUL},
            {QStringLiteral("TRESC"), d.TRESC},
            {QStringLiteral("GRUPOWANIE"), d.GRUPOWANIE},
            {QStringLiteral("POLA_WYKRESU"), d.POLA_WYKRESU},
            {QStringLiteral("POLA_PRZESTAW"), d.POLA_PRZESTAW},
            {QStringLiteral("POLA_PODSUMY"), d.POLA_PODSUMY},
            {QStringLiteral("POLA_PODSUMY2"), d.POLA_PODSUMY2}};
}

} // namespace

// TXT_PROC is written as NULL because a script text is stored by RunDefinitionScript, not with the
// definition. KLUCZ, SZER, PROPERTY and UPRAWNIENI are not named in the statement.
bool InsertDefinition(const Definition& d) {
    core::TdmZapis& w = core::dmZapis();
    return w.RunSave([&](core::Save& save) {
        fb::execute(
            save.database(), save.transaction(),
            QStringLiteral("INSERT INTO RAPDOWOLNY(TYP,LP,TYTUL,TRESC,GRUPOWANIE,TXT_PROC,POLA_WYKRESU,"
                           "POLA_PRZESTAW,POLA_PODSUMY,POLA_PODSUMY2) VALUES (:TYP,:LP,:TYTUL,:TRESC,"
                           ":GRUPOWANIE,NULL,:POLA_WYKRESU,:POLA_PRZESTAW,:POLA_PODSUMY,:POLA_PODSUMY2)"),
            definitionParams(d));
    });
}

// Leaves TXT_PROC, SZER, PROPERTY and UPRAWNIENI as they are in the table, so editing a definition
// does not disturb its script, rights or column looks. KLUCZ is added to the shared parameters
// here because the insert has no such placeholder.
bool UpdateDefinition(const Definition& d) {
    core::TdmZapis& w = core::dmZapis();
    return w.RunSave([&](core::Save& save) {
        fb::execute(
            save.database(), save.transaction(),
            QStringLiteral("UPDATE RAPDOWOLNY SET TYP=:TYP,LP=:LP,TYTUL=:TYTUL,TRESC=:TRESC,"
                           "GRUPOWANIE=:GRUPOWANIE,POLA_WYKRESU=:POLA_WYKRESU,POLA_PRZESTAW=:POLA_PRZESTAW,"
                           "POLA_PODSUMY=:POLA_PODSUMY,POLA_PODSUMY2=:POLA_PODSUMY2 WHERE KLUCZ=:KLUCZ"),
            definitionParams(d) << std::pair<QString, fb::Value>(QStringLiteral("KLUCZ"), d.KLUCZ));
    });
}

bool DeleteDefinition(int key) {
    core::TdmZapis& w = core::dmZapis();
    return w.RunSave([&](core::Save& save) {
        fb::execute(save.database(), save.transaction(),
                    QStringLiteral("DELETE FROM RAPDOWOLNY WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), key}});
    });
}

// The copy takes its kind and number from the caller, not from the source. The rights of the
// source are not carried over: UPRAWNIENI is written as NULL. Empty texts become NULL through
// orNull.
bool InsertCopy(const Definition& source, const QString& kind, int lp) {
    core::TdmZapis& w = core::dmZapis();
    return w.RunSave([&](core::Save& save) {
        fb::execute(
            save.database(), save.transaction(),
            QStringLiteral("INSERT INTO RAPDOWOLNY(LP,TYP,TYTUL,UPRAWNIENI,GRUPOWANIE,TRESC,TXT_PROC,SZER) "
                           "VALUES(:LP,:TYP,:TYTUL,NULL,:GRUPOWANIE,:TRESC,:TXT_PROC,:SZER)"),
            {{QStringLiteral("LP"), lp},
             {QStringLiteral("TYP"), kind},
             {QStringLiteral("TYTUL"), orNull(source.TYTUL)},
             {QStringLiteral("GRUPOWANIE"), orNull(source.GRUPOWANIE)},
             {QStringLiteral("TRESC"), orNull(source.TRESC)},
             {QStringLiteral("TXT_PROC"), orNull(source.TXT_PROC)},
             {QStringLiteral("SZER"), orNull(source.SZER)}});
    });
}

// Unlike AllowedDefinitions, returns the definitions of the kind without looking at rights.
std::vector<Definition> DefinitionsOfKind(fb::Database& db, const QString& kind) {
    return readDefinitions(db, QStringLiteral("WHERE TYP=:TYP ORDER BY LP"), {{QStringLiteral("TYP"), kind}});
}

// Finds the procedures and views a script creates by matching the start of each statement. For
// example "create or alter view abc as ..." is upper-cased first and yields kind V with the name
// ABC. Statements of other sorts are passed over, and an object created twice is listed once.
std::vector<CreatedObject> CreatedObjects(const QString& script) {
    static const QRegularExpression created(QStringLiteral(
        "^\\s*(?:CREATE\\s+OR\\s+ALTER|RECREATE|CREATE)\\s+(PROCEDURE|VIEW)\\s+(\"[^\"]+\"|[A-Z0-9_$]+)"));
    std::vector<CreatedObject> out;
    for (const QString& st : core::SplitScript(script.toUpper())) {
        const QRegularExpressionMatch m = created.match(st);
        if (!m.hasMatch()) continue;
        QString name = m.captured(2);
        // Drops the surrounding quotes, since GrantCreatedObjects looks the bare name up in the
        // catalogue and puts its own quotes around it.
        if (name.startsWith(u'"')) name = name.mid(1, name.size() - 2);
        const CreatedObject o{m.captured(1) == u"VIEW" ? QStringLiteral("V") : QStringLiteral("P"), name};
        if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    }
    return out;
}

// The grants share one transaction. Each name is looked up before use, and a quote inside it is
// doubled, so A"B is written as "A""B".
void GrantCreatedObjects(fb::Database& db, const std::vector<CreatedObject>& objects) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Catalogue catalogue(db, tr);
        for (const CreatedObject& o : objects) {
            // The name is quoted as the catalogue holds it; one the catalogue
            // does not know was not created and gets nothing.
            const QString quoted = u'"' + QString(o.name).replace(u'"', QStringLiteral("\"\"")) + u'"';
            if (o.kind == u"P" && catalogue.procedure(o.name))
                fb::execute(db, tr,
                            QStringLiteral("GRANT EXECUTE ON PROCEDURE ") + quoted +
                                QStringLiteral(" TO ROLA_SELECT"));
            else if (o.kind == u"V" && catalogue.table(o.name))
                fb::execute(db, tr,
                            QStringLiteral("GRANT SELECT ON ") + quoted + QStringLiteral(" TO ROLA_SELECT"));
        }
    });
}

// Asks before running a text that another database user changed last. It returns true without
// asking when the row is gone, when no author or time is recorded, when the current user made the
// change, or when this user has already accepted this very change. False means the user declined.
bool ConfirmChangedText(core::TdmBazaFB& dm, int key, const QString& text, bool script) {
    const auto row =
        fb::readRow(dm.IBDatabaseZORV(),
                    QStringLiteral("SELECT TRIM(ZMIENIL), ZMIENIONO, CURRENT_USER FROM RAPDOWOLNY "
                                   "WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), key}});
    if (!row) return true;
    const QString who = row->at(0).toString().trimmed();
    const QDateTime when = row->at(1).toDateTime();
    const QString me = row->at(2).toString().trimmed();
    // A text from before the server kept who changed it has no author to name.
    if (who.isEmpty() || !when.isValid() || who.compare(me, Qt::CaseInsensitive) == 0) return true;
    // Identifies one particular change by author and time to the millisecond. Since a later change
    // has another time, its stamp differs from the remembered one and the question is asked again.
    // For key 17 the stamp is kept under the name R17.
    const QString stamp = who + u'@' + when.toString(Qt::ISODateWithMs);
    const QString name = QStringLiteral("R") + QString::number(key);
    const QString section = QStringLiteral("RAPDOWOLNY");
    core::TParam& store = core::ParamStore();
    QVariant seen;
    // The settings' location holds twelve characters.
    const QString location = me.left(12);
    store.ReadLocationValue(location, name, section, QString(), core::KindString, seen);
    if (seen.toString() == stamp) return true;
    // The author and time are filled in before the definition's text is appended, so a "%1" inside
    // that text is left alone.
    const QString question =
        (script ? QStringLiteral("Skrypt tej definicji zmienił %1 (%2) po Twoim ostatnim uruchomieniu. "
                                 "Wykona się tekst:")
                : QStringLiteral("Treść tego raportu zmienił %1 (%2) po Twoim ostatnim uruchomieniu. "
                                 "Wykona się tekst:"))
            .arg(who, when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))) +
        QStringLiteral("\r\r") + text + QStringLiteral("\r\r") +
        (script ? QStringLiteral("Czy wykonać skrypt?") : QStringLiteral("Czy uruchomić raport?"));
    // No is passed for both remaining answer arguments, and anything but Yes stops the run before
    // the stamp is stored. A refused change is thus asked about again.
    if (core::interaction().question(question, QStringLiteral("Zmieniona definicja"),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                                     core::Answer::No) != core::Answer::Yes)
        return false;
    try {
        store.WriteLocationValue(location, name, section, stamp, core::KindString);
    } catch (const fb::Error&) {
        // Not remembered: the question comes again next time.
    }
    return true;
}

// Does nothing for a user who is not an administrator. The trimmed, upper-cased text is the one
// used throughout: it is what gets confirmed, logged, executed, searched for created objects and
// finally stored.
bool RunDefinitionScript(core::TdmBazaFB& dm, int key, const QString& text) {
    if (!core::g().IsAdministrator) return false;
    const QString script = text.trimmed().toUpper();
    if (!ConfirmChangedText(dm, key, script, true)) return false;
    try {
        core::LogLongText(dm, QStringLiteral("SKRYPT RAPORTU"), script);
    } catch (const fb::Error&) {
        // A log that cannot be written does not stop the administrator's script.
    }
    bool ran = dm.RunScriptStepwise(script);
    // Grants make sense only once the objects exist, so they follow a successful run. An error
    // while granting is shown and turns the result into false.
    if (ran) {
        try {
            GrantCreatedObjects(dm.IBDatabaseZORV(), CreatedObjects(script));
        } catch (const fb::Error& e) {
            core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
            ran = false;
        }
    }
    core::TdmZapis& w = core::dmZapis();
    // The text is stored whether or not the run succeeded, so a failed script can be read back and
    // corrected. The result of this save does not affect the returned value.
    w.RunSave([&](core::Save& save) {
        fb::execute(save.database(), save.transaction(),
                    QStringLiteral("UPDATE RAPDOWOLNY SET TXT_PROC=:TXTPROC WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("TXTPROC"), script}, {QStringLiteral("KLUCZ"), key}});
    });
    core::interaction().message(ran ? QStringLiteral("Skrypt wykonany")
                                    : QStringLiteral("Skrypt nie został wykonany"));
    return ran;
}

// ---- column looks ----

std::vector<ColumnLook> ParseColumnLooks(const QString& text) {
    std::vector<ColumnLook> out;
    const QStringList lines =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (const QString& line : lines) {
        if (!line.contains(u',')) continue;
        const QStringList f = line.split(u',');
        // The first four parts are required and a shorter line is skipped. The fifth may be
        // absent, in which case the column is not bold.
        if (f.size() < 4) continue;
        auto part = [&](int i) { return i < f.size() ? f[i].left(100).trimmed() : QString(); };
        ColumnLook look;
        look.field = f[0].trimmed().toUpper();
        SetLookTitle(look, part(1));
        look.width = numberOf(part(2));
        const QString colours = part(3);
        const qsizetype semi = colours.indexOf(u';');
        look.background = numberOf(semi < 0 ? colours : colours.left(semi));
        // The font colour is set only when a semicolon follows the background, so "255" alone
        // leaves it unset while "255;" sets it to 0.
        if (semi >= 0) look.font = numberOf(colours.mid(semi + 1));
        look.bold = part(4) == u"1";
        out.push_back(look);
    }
    return out;
}

// Produces the line format that ParseColumnLooks reads. An unset font colour is written as 0 and
// comes back as a set 0.
QString WriteColumnLooks(const std::vector<ColumnLook>& looks) {
    QStringList lines;
    for (const ColumnLook& l : looks)
        lines << QStringLiteral("%1,%2,%3,%4;%5,%6")
                     .arg(l.field, LookTitle(l))
                     .arg(l.width)
                     .arg(l.background)
                     .arg(l.font.value_or(0))
                     .arg(l.bold ? 1 : 0);
    return lines.join(QStringLiteral("\r\n"));
}

// Callers get no sign of a failure. The update runs in its own transaction and not through
// RunSave.
void SaveColumnLooks(int key, const QString& text) {
    try {
        core::TdmZapis& w = core::dmZapis();
        fb::inOwnTransaction(w.database(), [&](fb::Transaction& tr) {
            fb::execute(w.database(), tr,
                        QStringLiteral("UPDATE RAPDOWOLNY SET PROPERTY=:PROPERTY WHERE KLUCZ=:KLUCZ"),
                        {{QStringLiteral("PROPERTY"), text}, {QStringLiteral("KLUCZ"), key}});
        });
    } catch (const std::exception&) {
        // The looks are a convenience: a failure leaves the old ones.
    }
}

// Splits at the first semicolon: "Dane;Nazwa" gives heading Dane and caption Nazwa, and "A;B;C"
// gives heading A and caption "B;C". The caption is cut to 40 characters only when there is a
// heading. Without a semicolon the old heading is cleared, so a reused look does not keep it.
void SetLookTitle(ColumnLook& look, const QString& title) {
    const qsizetype semi = title.indexOf(u';');
    if (semi < 0) {
        look.heading.clear();
        look.caption = title;
    } else {
        look.heading = title.left(semi);
        look.caption = title.mid(semi + 1).left(40);
    }
}

// Joins the parts again for editing or storing. With no heading the semicolon is left out too, so
// the text reads back as a plain caption.
QString LookTitle(const ColumnLook& look) {
    return look.heading.isEmpty() ? look.caption : look.heading + u';' + look.caption;
}

// Red sits in the lowest byte, then green, then blue, the reverse of the usual RRGGBB notation. So
// 255 is pure red and 16711680 is pure blue. Bits above the lowest 24 are ignored.
QColor ColorOfNumber(int number) {
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

// The inverse of ColorOfNumber for the three colour parts; transparency is not kept.
int NumberOfColor(const QColor& color) {
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace sqlreports
