#pragma once
// The base procedures of the shared database: user data, the registry
// listing, date, account-mask and text helpers, truncation helpers, the stock
// card and document counters, contractor and price look-ups. Texts are built
// with the installation's type texts (core::g().AccountNumberType...); the
// procedures that read the tables of a fiscal year carry the year in their
// name (P_AKTUKAMA2024 reads KAMA2024 and KARTAS2024).

#include <QList>
#include <QString>

namespace core {
class TdmBazaFB;
}
namespace fb {
class Error;
}

namespace schema {

struct ProcedureText {
    QString name; // as created, with the year where it has one
    QString text; // one CREATE OR ALTER statement ending in "#"
};

// True for a four-digit year: the only text that may become part of an
// object name.
bool IsYearText(const QString& year);

// The base procedures for the year, in the order they are created.
QList<ProcedureText> BaseProcedureTexts(const QString& year);

// Ensures the counters' unique index, then runs every base procedure text as
// a script of its own; each failure is reported by the script runner. A year
// that is not four digits is refused with "Zly rok".
void CreateBaseProcedures(core::TdmBazaFB& dm, const QString& year);

// Document counters: one row of LICZNIKDOK per (ROK, NAZWA, RDOK, REJ, MAG),
// a missing REJ or MAG counting as one value, and for the sales counters
// (TYP "S"), whose monthly counters share their name, also per month MC. The
// unique index keeps two workstations from both creating the first number of
// a new counter. When the table already holds repeated counters the index is
// not made and the repeats are listed to the operator, to be put right by
// hand: merging them could hand out a number twice. A database that has the
// former index without the month gets the new one, then loses the former.
extern const char* const kCounterIndexName;
void EnsureCounterUniqueIndex(core::TdmBazaFB& dm);

// True when the server refused a draw from a document counter because
// another transaction drew from it at the same time (an update conflict, or
// a second first number of a new counter). The caller rolls its whole
// transaction back and tries again; any other error is a real failure.
bool IsCounterConflict(const fb::Error& e);

// A PSQL fragment that rounds Var (a value already multiplied by 100) to
// whole hundredths, half away from zero, with the sign taken from Cond, and
// divides it by 100.
QString AppendRoundToCentsSql(const QString& cond, const QString& var);

// A GLOBAL price number of section "Ceny" ("NrCenyZak", "NrCenyEwid"), read
// when a text is built; fallback ("1" unless given) when the parameter is not
// stored, cannot be read or does not make a plain column name "CENA_" +
// number. A stored empty text stays empty.
QString GlobalPriceNumber(core::TdmBazaFB& dm, const QString& name,
                          const QString& fallback = QStringLiteral("1"));

} // namespace schema
