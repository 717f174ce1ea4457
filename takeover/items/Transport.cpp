/*
 * Refills the transport tables and the currency bank rows from source files, driven by lists that
 * pair a target column with a source column and a cell kind. RunTransportChoice picks the path by
 * number: one whole table, or the bank file of each month in a range. Either path opens its source
 * before WriteOnce starts, so a source that cannot be opened costs the target nothing, and then
 * deletes and inserts in one transaction. Both paths share writeTransportRows and transportCell.
 * The insert text and the values bound for a row are built from the same lists, so the two stay in
 * step.
 */
#include "takeover/items/Transport.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/detail/SaveRoutines.h"
#include "takeover/window/TakeOver.h"
#include "takeover/window/Writing.h"

#include <vector>

namespace takeover {

namespace {

using core::LocalTable;

// How a source cell is written: numbers (quantities, prices, values,
// weights, rates) at four decimals, codes and counters as whole numbers.
enum class TransportCell { Text, Whole, Amount, Date, Package, Flag, Capacity };

// One copied column. Target and source names can differ: OPERATOR in ZLEC_TR is filled from OPER,
// and NPARTIA in BANKWAL from PARTIA.
struct TransportColumn {
    const char* target;
    const char* source;
    TransportCell kind;
};

struct TransportTable {
    const char* file;   // under the data folder
    const char* target; // the table emptied and refilled
    const char* label;  // the progress label before the row number; null: left as it is
    std::vector<TransportColumn> columns;
};

// The one scale for Amount cells and for capacities kept as numbers, so 12.5 goes in as 12.5000.
constexpr int kTransportScale = 4;

const std::vector<TransportTable>& transportTables() {
    using K = TransportCell;
    // The position of an entry is its choice number, because RunTransportChoice indexes this list
    // directly. The order has to match TransportChoice and the captions of TransportChoices; a
    // table put in the middle would make the later captions refill the wrong target.
    static const std::vector<TransportTable> tables = {
        {"DANE\\ZLEC.DB",
         "ZLEC_TR",
         "ZLECENIA ",
         {{"RO_ZLEC", "RO_ZLEC", K::Whole},
          {"NR_PACZKI", "NR_PACZKI", K::Package},
          {"DATA", "DATA", K::Date},
          {"OPERATOR", "OPER", K::Text},
          {"DATA_Z", "DATA_Z", K::Date},
          {"TYP_ZLEC", "TYP_ZLEC", K::Text},
          {"NR_ZLEC", "NR_ZLEC", K::Text},
          {"NR_ZLECNAD", "NR_ZLECNAD", K::Text},
          {"NR_LISTU", "NR_LISTU", K::Text},
          {"SKAD", "SKAD", K::Text},
          {"DOKAD", "DOKAD", K::Text},
          {"KOD", "KOD", K::Whole},
          {"NAZWA_PLAT", "NAZWA_PLAT", K::Text},
          {"KOD_NAD", "KOD_NAD", K::Whole},
          {"NADAWCA", "NADAWCA", K::Text},
          {"KOD_ODB", "KOD_ODB", K::Whole},
          {"ODBIORCA", "ODBIORCA", K::Text},
          {"NR_REJ", "NR_REJ", K::Text},
          {"NR_NACZEPY", "NR_NACZEPY", K::Text},
          {"KOD_PRZEW", "KOD_PRZEW", K::Whole},
          {"NAZWA_PRZ", "NAZWA_PRZ", K::Text},
          {"NRCENY", "NRCENY", K::Text},
          {"SYM_WAL", "SYM_WAL", K::Text},
          {"NR_FAKTURY", "NR_FAKTURY", K::Text},
          {"DATA_FAKTURY", "DATA_FAKTURY", K::Date},
          {"FA_PRZEW", "FA_PRZEW", K::Text},
          {"ANUL", "ANUL", K::Whole}}},
        {"DANE\\OBCIAZ.DB",
         "OBCIAZENIE",
         "OBCIAZENIE ",
         {{"RO_ZLEC", "RO_ZLEC", K::Whole},
          {"NR_PACZKI", "NR_PACZKI", K::Package},
          {"NR_ZLEC", "NR_ZLEC", K::Text},
          {"ASORT", "ASORT", K::Text},
          {"ILOSC", "ILOSC", K::Amount},
          {"CENA", "CENA", K::Amount},
          {"WARTOSC", "WARTOSC", K::Amount},
          {"WART_BRUTTO", "WART_BRUTTO", K::Amount},
          {"PODATEK", "PODATEK", K::Amount},
          {"NRCENY", "NRCENY", K::Text},
          {"SYM_WAL", "SYM_WAL", K::Text},
          {"KOD_VAT", "KOD_VAT", K::Text},
          {"STAWKA_VAT", "STAWKA_VAT", K::Amount},
          {"NR_FAKTURY", "NR_FAKTURY", K::Text},
          {"DATA_FAKTURY", "DATA_FAKTURY", K::Date},
          {"PROCENT_UPUSTU", "PROCENT_UPUSTU", K::Amount}}},
        {"DANE\\PRZESYL.DB",
         "PRZESYLKI",
         "PRZESYLKI ",
         {{"RO_ZLEC", "RO_ZLEC", K::Whole},
          {"NR_PACZKI", "NR_PACZKI", K::Package},
          {"NR_ZLEC", "NR_ZLEC", K::Text},
          {"ILOSC", "ILOSC", K::Amount},
          {"JM_ILOSC", "JM_ILOSC", K::Text},
          {"WAGA", "WAGA", K::Amount},
          {"JM_WAGA", "JM_WAGA", K::Text}}},
        {"WYKAZY\\IKONTRZL.DB",
         "IKONTRZL",
         "IKONTRZL ",
         {{"KOD", "KOD", K::Whole}, {"NAZWA", "NAZWA", K::Text}, {"ADRES", "ADRES", K::Text}}},
        {"WYKAZY\\TYP_ZL.DB",
         "TYP_ZLEC",
         "TYP ",
         {{"TYP_ZLEC", "TYP_ZLEC", K::Text}, {"OPIS", "OPIS", K::Text}}},
        {"WYKAZY\\POJAZDY.DB",
         "POJAZDY",
         nullptr,
         {{"NR_REJ", "NR_REJ", K::Text},
          {"KOD", "KOD", K::Whole},
          {"MARKA", "MARKA", K::Text},
          {"LADOWNOSC", "LADOWNOSC", K::Capacity}}},
    };
    return tables;
}

// The currency bank rows; the three columns of the bank's own rate
// difference come only from files that have them.
const std::vector<TransportColumn>& foreignCashColumns() {
    using K = TransportCell;
    // ROKMC and PP are not listed because takeOverForeignCashMonth adds them as fixed values, and
    // a name in both places would enter the insert twice. Nr_Paczki is copied as a plain whole
    // number here, without the shift of TransportPackage.
    static const std::vector<TransportColumn> columns = {
        {"REJ", "REJ", K::Whole},
        {"Nr_Paczki", "Nr_Paczki", K::Whole},
        {"DATA", "DATA", K::Date},
        {"KOD", "KOD", K::Whole},
        {"KONTO", "KONTO", K::Text},
        {"Nr_dowodu", "Nr_dowodu", K::Text},
        {"LP", "LP", K::Whole},
        {"Nr_faktury", "Nr_faktury", K::Text},
        {"Wart_waluta", "Wart_waluta", K::Amount},
        {"SYM_WAL", "SYM_WAL", K::Text},
        {"KURS_NBP", "KURS_NBP", K::Amount},
        {"KURS_BANKU", "KURS_BANKU", K::Amount},
        {"KURS_SREDNI", "KURS_SREDNI", K::Amount},
        {"Wart_PLN", "Wart_PLN", K::Amount},
        {"KONTO_WAL", "KONTO_WAL", K::Text},
        {"KONTO_WNRK", "KONTO_WNRK", K::Text},
        {"KONTO_MARK", "KONTO_MARK", K::Text},
        {"ROBR", "ROBR", K::Whole},
        {"typ", "typ", K::Whole},
        {"NPARTIA", "PARTIA", K::Whole},
        {"OPERATOR", "OPERATOR", K::Text},
        {"NR_TABELI", "NR_TABELI", K::Text},
        {"PW", "PW", K::Flag},
        {"KURS_FA", "KURS_FA", K::Amount},
        {"DATA_FAKTURY", "DATA_FAKTURY", K::Date},
        {"NREKFA", "NREKFA", K::Whole},
        {"ROZNICA_KURS", "ROZNICA_KURS", K::Amount},
    };
    return columns;
}

// Kept apart from foreignCashColumns, whose names are asked of every month's file at opening;
// these three are asked for only when the file has NAZWA_ROZNICA_BKURS.
const std::vector<TransportColumn>& bankRateColumns() {
    using K = TransportCell;
    static const std::vector<TransportColumn> columns = {{"ROZNICA_BKURS", "ROZNICA_BKURS", K::Amount},
                                                         {"KONTO_WNBRK", "KONTO_WNBRK", K::Text},
                                                         {"KONTO_MABRK", "KONTO_MABRK", K::Text}};
    return columns;
}

// Converts one source cell to the value bound for its target. The kind decides the conversion,
// apart from the width limit found by the target name MARKA and the installation setting that
// chooses between text and number for a capacity.
fb::Value transportCell(const LocalTable& s, int r, const TransportColumn& c) {
    const QString source = QString::fromLatin1(c.source);
    switch (c.kind) {
    case TransportCell::Text: {
        const QString text = TakeOver::AsRead(s, r, source);
        // The vehicle make is kept to its column's width.
        return fb::Value(qstrcmp(c.target, "MARKA") == 0 ? text.left(15) : text);
    }
    case TransportCell::Whole:
        return fb::Value(s.integer(r, source));
    case TransportCell::Amount:
        return fb::Value(AmountOrZero(s, r, source).rescaled(kTransportScale));
    case TransportCell::Date:
        return fb::Value(DateOrZero(s, r, source));
    case TransportCell::Package:
        return fb::Value(TransportPackage(s.integer(r, source)));
    case TransportCell::Capacity:
        // A weight, or the text the installation keeps in its place.
        if (core::UsesTextVehicleCapacity()) return fb::Value(TakeOver::AsRead(s, r, source).trimmed());
        return fb::Value(AmountOrZero(s, r, source).rescaled(kTransportScale));
    // The source column may be logical or numeric. Both end as 0 or 1, so a numeric 5 or -1 is
    // written as 1.
    case TransportCell::Flag:
        if (s.columnType(source) == 'L') return fb::Value(s.logical(r, source) ? 1 : 0);
        return fb::Value(s.integer(r, source) != 0 ? 1 : 0);
    }
    // Each kind of the enum returns inside the switch; this line only covers a value outside it.
    return fb::Value::null();
}

// The names handed to the opening of a source, and to the check for missing bank rate columns.
QStringList sourcesOf(const std::vector<TransportColumn>& columns) {
    QStringList out;
    for (const TransportColumn& c : columns)
        out << QString::fromLatin1(c.source);
    return out;
}

// Keeps the list order. The names must be the ones writeTransportRows binds, which it takes from
// the same target fields.
QStringList targetsOf(const std::vector<TransportColumn>& columns) {
    QStringList out;
    for (const TransportColumn& c : columns)
        out << QString::fromLatin1(c.target);
    return out;
}

// Inserts every row of the opened source through the prepared insert.
void writeTransportRows(TakeOver& t, const LocalTable& s, fb::Query& insert,
                        const std::vector<TransportColumn>& columns, const fb::Params& fixed,
                        const char* label) {
    for (int r = 0; r < s.rowCount(); ++r) {
        // Shown counting from one, so the row at index 11 is reported as 12.
        const QString row = QString::number(r + 1);
        // With a null label the text is empty, but the position and the total are still passed on.
        if (t.Progress) t.Progress(label ? QString::fromLatin1(label) + row : QString(), r + 1, s.rowCount());
        // Each row starts from a fresh copy of the fixed values, so nothing of the row before it
        // is carried along.
        fb::Params p = fixed;
        for (const TransportColumn& c : columns)
            p << std::pair{QString::fromLatin1(c.target), transportCell(s, r, c)};
        // The text passed along names the table and the row, such as "ZLECENIA 12". Vehicles have
        // no progress label, so their table name is supplied here.
        ExecuteRow(insert, p, QString::fromLatin1(label ? label : "POJAZDY ") + row + u'\n');
    }
}

// Replaces one whole table. A source that cannot be opened ends the call before the delete, but a
// source that opens with no rows still leaves the target empty, because the delete does not look
// at the row count.
bool takeOverTransportTable(TakeOver& t, const TransportTable& source) {
    LocalTable s;
    if (!t.OpenSourceTableWithColumns(QString::fromLatin1(source.file), {}, sourcesOf(source.columns), s))
        return false;
    const QString table = QString::fromLatin1(source.target);
    return WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        // Shares the transaction with the inserts below, so a rollback brings the previous rows
        // back.
        fb::execute(db, tr, QStringLiteral("DELETE FROM ") + table);
        fb::Query insert(db, tr);
        insert.setSql(InsertSql(table, targetsOf(source.columns)));
        insert.prepare();
        writeTransportRows(t, s, insert, source.columns, {}, source.label);
    });
}

// One month of the currency bank rows: false when it was rolled back.
bool takeOverForeignCashMonth(TakeOver& t, int month) {
    // Two digits are needed both in the folder name and in the period. With an active month ending
    // in 2024, month 3 gives ROK2024\DANE03\BANK.DB and the period 2024.03. The year is taken from
    // the active month alone, so one run stays within one year.
    const QString mm = QStringLiteral("%1").arg(month, 2, 10, QChar(u'0'));
    const QString year = core::g().ActiveMonth.right(4);
    const QString file =
        QStringLiteral("ROK") + year + QStringLiteral("\\DANE") + mm + QStringLiteral("\\BANK.DB");
    // A missing month is named and passed over; the other months still come.
    if (!t.RequireSource(file)) return true;
    LocalTable s;
    // Unlike a missing file, one that is there but cannot be opened with these columns answers
    // false and so ends the whole run.
    if (!t.OpenSourceTableWithColumns(file, {}, sourcesOf(foreignCashColumns()), s)) return false;
    // A copy made for each month, because that month's file decides whether the bank rate columns
    // are appended.
    std::vector<TransportColumn> columns = foreignCashColumns();
    // Written alike into every row of the month. ROKMC is also what the delete below selects by,
    // so it must have the same text as period, or the next run would not find these rows.
    fb::Params fixed{{QStringLiteral("ROKMC"), year + u'.' + mm}, {QStringLiteral("PP"), 0}};
    // This column only signals that the file carries the bank's rate difference; it is not copied
    // itself. Once it is present all three bank columns are required, and a gap ends the run
    // before anything is deleted.
    if (s.hasColumn(QStringLiteral("NAZWA_ROZNICA_BKURS"))) {
        if (const auto missing = s.missingColumn(sourcesOf(bankRateColumns()))) {
            core::interaction().message(QStringLiteral("Blad w strukturze pliku ") +
                                        t.SourceFile(file).value_or(file) +
                                        QStringLiteral(": brak kolumny ") + missing->toUpper());
            return false;
        }
        columns.insert(columns.end(), bankRateColumns().begin(), bankRateColumns().end());
    } else {
        // A file without the bank columns still fills their targets, with 0 and empty texts, so
        // the insert names the same target columns for both kinds of file.
        fixed << std::pair{QStringLiteral("ROZNICA_BKURS"), fb::Value(0)}
              << std::pair{QStringLiteral("KONTO_WNBRK"), fb::Value(QString())}
              << std::pair{QStringLiteral("KONTO_MABRK"), fb::Value(QString())};
    }
    const QString period = year + u'.' + mm;
    // The insert has to name exactly what is bound for a row: the fixed values first, then the
    // copied columns.
    QStringList targets;
    for (const auto& [name, value] : fixed)
        targets << name;
    targets << targetsOf(columns);
    return WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        // The currency register of a closed month stays as it was booked.
        core::EnsureMonthOpen(db, tr, period);
        // Only the rows of this month go; the months taken over before it keep theirs.
        fb::execute(db, tr, QStringLiteral("DELETE FROM BANKWAL WHERE ROKMC=:ROKMC"),
                    {{QStringLiteral("ROKMC"), period}});
        fb::Query insert(db, tr);
        insert.setSql(InsertSql(QStringLiteral("BANKWAL"), targets));
        insert.prepare();
        writeTransportRows(t, s, insert, columns, fixed, "BANKWAL ");
    });
}

} // namespace

// The position of a caption is its choice number, and the size of the list is the upper bound
// RunTransportChoice checks. The first six line up with transportTables, the last one with
// ForeignCash.
const QStringList& TransportChoices() {
    static const QStringList captions{QStringLiteral("ZLECENIA"),     QStringLiteral("OBCIAZENIE"),
                                      QStringLiteral("PRZESYLKI"),    QStringLiteral("IKONTRZL"),
                                      QStringLiteral("TYP_ZLEC"),     QStringLiteral("POJAZDY"),
                                      QStringLiteral("Kasa walutowa")};
    return captions;
}

// Shifts by a million and negates: 5 becomes -1000005 and 0 becomes -1000000. Source numbers from
// zero up therefore land at -1000000 or below, and different numbers stay different, so rows that
// shared a package in the source still share one.
qint64 TransportPackage(qint64 sourcePackage) {
    return -(sourcePackage + 1000000);
}

bool RunTransportChoice(TakeOver& t, int choice, int fromMonth, int toMonth) {
    if (!core::interaction().confirm(QStringLiteral("Rozpocząć doczytywanie ?"))) return false;
    if (choice < 0 || choice >= TransportChoices().size()) return false;
    // After the bounds check, a choice other than ForeignCash is 0 to 5 and so has an entry in
    // transportTables.
    if (choice != static_cast<int>(TransportChoice::ForeignCash))
        return takeOverTransportTable(t, transportTables().at(static_cast<size_t>(choice)));
    // Each month is a write of its own. In a run from 3 to 6 where month 4 fails, month 3 stays
    // written and months 5 and 6 are not tried. An empty range does nothing and answers true.
    for (int month = fromMonth; month <= toMonth; ++month) {
        if (t.StepInfo) t.StepInfo(core::MonthName(month));
        core::interaction().processEvents();
        if (!takeOverForeignCashMonth(t, month)) return false;
    }
    return true;
}

} // namespace takeover
