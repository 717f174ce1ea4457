#pragma once
// User-defined SQL reports: their definitions in RAPDOWOLNY, grouped by a
// report kind of at most two characters, who may see which, the editor's
// saves, copies within the database and from another one, and the column
// looks kept per report.

#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace data {
class DataSet;
}
namespace core {
class TdmBazaFB;
}

namespace sqlreports {

// One row of RAPDOWOLNY as the windows use it.
struct Definition {
    int KLUCZ = 0;
    int LP = 0;
    QString TYP, TYTUL, UPRAWNIENI, GRUPOWANIE, TRESC, TXT_PROC, SZER;
    QString POLA_WYKRESU, POLA_PRZESTAW, POLA_PODSUMY, POLA_PODSUMY2, PROPERTY;
};

// Whether an operator may see a definition: an empty rights list, the
// operator's own ";" + id + ";", the entry "*;", or an administrator.
bool IsAllowed(const QString& rights, int userId, bool administrator);

// The definitions of a kind the operator may see, ordered by LP.
std::vector<Definition> AllowedDefinitions(fb::Database& db, const QString& kind, int userId,
                                           bool administrator);
// The same as a dataset in its own read-only transaction (the definitions
// tab and the report choice); rows of other operators are filtered out.
void OpenDefinitionList(data::DataSet& ds, fb::Transaction& tr, const QString& kind, int userId,
                        bool administrator);
// The definition of the dataset's current row (a list opened above).
Definition DefinitionOfRow(const data::DataSet& ds);
// The one row of a definition whose operators the assignment dialog edits
// (UPRAWNIENI written on post, in tr; the caller commits).
void OpenRightsRow(data::DataSet& ds, fb::Transaction& tr, int key);
// A second database that definitions are copied from. Its user and password
// are asked each time and kept nowhere.
class OtherDatabase {
public:
    OtherDatabase();
    ~OtherDatabase();
    // Attaches; a failure shows the server's text from its second line and
    // answers false.
    bool Open(const QString& name, const QString& user, const QString& password);
    // Its definitions of a kind, in the list's dataset for the record chooser.
    void OpenList(const QString& kind);
    data::DataSet& dataSet() { return list_.dataSet(); }
    void Close();

private:
    std::unique_ptr<fb::Database> db_;
    // Declared after the database it reads, so that it ends first.
    data::OwnedList list_;
};
// The definitions of a kind the operator may see, as the report window lists
// them, in a read-only transaction of the list's own over the main database.
class DefinitionList {
public:
    DefinitionList();
    data::DataSet& dataSet() { return list_.dataSet(); }
    // Opens the list afresh (OpenDefinitionList); throws the server's error.
    void Open(const QString& kind, int userId, bool administrator);
    void Close() { list_.close(); }

private:
    data::OwnedList list_;
};

// A definition the operator may see, read by its key; none when it is gone
// or not his.
std::optional<Definition> ReadAllowedDefinition(fb::Database& db, int key, int userId, bool administrator);
// A definition read by its key, whatever its rights (the editor of an
// administrator, the script editor); none when it is gone.
std::optional<Definition> ReadDefinition(fb::Database& db, int key);

// The kind's highest LP + 1 (1 for an empty kind).
int NextNumber(fb::Database& db, const QString& kind);

// The editor's saves through the writer; a failure is shown and answers false.
bool InsertDefinition(const Definition& d);
bool UpdateDefinition(const Definition& d);
bool DeleteDefinition(int key);
// A copy of title, grouping, statement, script and SZER under a new number,
// visible to every operator, without chart, pivot, subtotal or column settings.
bool InsertCopy(const Definition& source, const QString& kind, int lp);
// The definitions of a kind in another database (no rights applied: whoever
// copies is an administrator of this one).
std::vector<Definition> DefinitionsOfKind(fb::Database& db, const QString& kind);

// Whether text, about to run as the definition's report (script false) or
// its script (true), may run for this login. When another login changed the
// definition's text (ZMIENIL, ZMIENIONO, stamped by the server) since this
// login last ran it, the text is shown and asked about, No by default; what
// this login lets run is remembered under its login (PARAMETRY, section
// "RAPDOWOLNY"), so that the question comes once per change.
bool ConfirmChangedText(core::TdmBazaFB& dm, int key, const QString& text, bool script);

// The script of a definition (mode 3), run by an administrator only: the text,
// trimmed and upper-cased, is logged whole and run step by step; the
// procedures and views it creates are granted to the working role; the text
// is stored whether it ran or not. A script another login changed is
// confirmed first (ConfirmChangedText); refused, nothing runs or is stored.
// Answers whether the script ran.
bool RunDefinitionScript(core::TdmBazaFB& dm, int key, const QString& text);
// The procedures and views a script creates (CREATE, CREATE OR ALTER,
// RECREATE), upper-cased, in their order; kind "P" or "V".
struct CreatedObject {
    QString kind;
    QString name;
    bool operator==(const CreatedObject&) const = default;
};
std::vector<CreatedObject> CreatedObjects(const QString& script);
// Grants EXECUTE on the procedures and SELECT on the views to ROLA_SELECT, each
// name checked against the catalogue first.
void GrantCreatedObjects(fb::Database& db, const std::vector<CreatedObject>& objects);

// ---- column looks (PROPERTY) ----
struct ColumnLook {
    QString field;   // upper-cased
    QString heading; // above the caption; empty: none
    QString caption;
    int width = 0;
    int background = 0;
    std::optional<int> font; // none: left as it is
    bool bold = false;
    bool operator==(const ColumnLook&) const = default;
};
// The lines of PROPERTY; a line without "," is skipped.
std::vector<ColumnLook> ParseColumnLooks(const QString& text);
// One line per column with all five fields.
QString WriteColumnLooks(const std::vector<ColumnLook>& looks);
// Saves them for a report; errors are ignored (the looks are a convenience).
void SaveColumnLooks(int key, const QString& text);
// A title typed in the property dialog: heading ";" caption (cut to 40), or the caption alone.
void SetLookTitle(ColumnLook& look, const QString& title);
QString LookTitle(const ColumnLook& look);

// The grid's colour of a colour number (the low byte red, then green, then blue).
QColor ColorOfNumber(int number);
int NumberOfColor(const QColor& color);

} // namespace sqlreports
