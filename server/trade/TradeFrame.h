#pragma once
// The frame of the trade procedure builders: the installation's type texts
// and widths, per-year names, the statement builder that writes one
// "CREATE OR ALTER PROCEDURE" text line by line, the members of a group with
// their builders, and the price numbers that the price builders write one
// branch each for.
//
// Installation options choose lines and whole procedures while a text is
// built; the procedure in the database holds only the chosen variant.

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace core {
class TdmBazaFB;
}

namespace server::trade {

// The type texts and widths of this installation, as written into texts.
struct Types {
    QString invoiceNumber; // documents, orders, batches, kits ("DOM_NRFA" or a VARCHAR)
    QString itemCode;      // "VARCHAR(20)", "VARCHAR(25)" with long product codes
    QString warehouseCode; // "DOM_MAG"
    QString accountNumber; // "VARCHAR(20)"
    int goodsGroupWidth = 3;
    int productGroup2Width = 3;
    int warehouseSortWidth = 3;

    static Types current();
};

// Exactly four ASCII digits: the only year text that becomes part of a name.
bool IsYear(const QString& year);
// prefix + year + ending: "P_VIEWKAMA2024", "P_KAPOJ2024A".
QString YearName(const QString& prefix, const QString& year, const QString& ending = {});
// The year n years before, computed as a number and written as four digits.
QString YearBefore(const QString& year, int n);
// The fiscal year of the active month (core::GetActiveYear()); until the
// main window has set it, the fiscal year that the active month falls in.
QString ActiveYear();
// "VARCHAR(n)".
QString Varchar(int width);

// What every builder of a group gets: the year, the year before and the types.
struct Context {
    QString year;
    QString previousYear;
    Types types;

    static Context forYear(const QString& year);
    QString yearName(const QString& prefix, const QString& ending = {}) const {
        return YearName(prefix, year, ending);
    }
};

// One CREATE OR ALTER PROCEDURE statement, built line by line: the head with
// its parameters (a default is written "NAME TYPE=VALUE"), the RETURNS list,
// AS, the declarations, BEGIN, the body and the last line ending in "#".
class Statement {
public:
    explicit Statement(const QString& procedureName);
    Statement& param(const QString& name, const QString& type, const QString& defaultValue = {});
    Statement& returns(const QString& name, const QString& type);
    // A variable declared again with the same type is declared once.
    Statement& declare(const QString& name, const QString& type);
    // A cursor over select, declared after the variables, opened and
    // fetched by the body.
    Statement& cursor(const QString& name, const QString& select);
    Statement& line(const QString& text);
    // A line that only the installations with the option get.
    Statement& lineIf(bool option, const QString& text);
    // One of two alternative lines.
    Statement& either(bool option, const QString& whenOn, const QString& whenOff);
    // The lines joined by line breaks. "#" ends a statement for the runner:
    // a text holding one anywhere else throws std::logic_error.
    QString text(const QString& lastLine = QStringLiteral("END;#")) const;

private:
    QString name_;
    QStringList params_, returns_, declarations_, cursors_, body_;
};

// Hands one script to the runner (schema::SubmitScript), where a test may
// record it instead.
void Submit(core::TdmBazaFB& dm, const QString& script);

// Submits script (a CREATE EXCEPTION) only when the exception is missing,
// never altering one: the sibling program may hold it with a message of its
// own. When the catalogue cannot be read the exception is left alone.
void EnsureException(core::TdmBazaFB& dm, const QString& name, const QString& script);

// A member of a group: the object it makes and its builder. A member whose
// builder is not written yet is an empty slot that submits nothing.
struct Member {
    const char* name;
    QString (*build)(const Context&) = nullptr;
};
// Submits the members' texts, each as a script of its own, in the order given.
void SubmitMembers(core::TdmBazaFB& dm, const Context& c, std::initializer_list<Member> members);

// Every price number of NAZCENY (whatever the price rights say) that gives a
// plain column name CENA_n, in the order of the price names; joined, when
// asked, into one text without separators.
QStringList LoadAllPriceNumbers(core::TdmBazaFB& dm, QString* joined = nullptr);
// Those of the numbers whose price, previous price and date of change are
// columns of the product card of the year (a card made before a price name
// was added lacks them until the next structure check); none when the
// catalogue cannot be read.
QStringList CardPriceNumbers(core::TdmBazaFB& dm, const QString& year, const QStringList& numbers);

} // namespace server::trade
