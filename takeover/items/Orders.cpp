/*
 * Copies the older program's orders from its dBase or Paradox files into the order tables of the
 * Firebird database. A step opens its source as a LocalTable, turns each row into named parameters
 * and writes them through an insert prepared on the first row, inside the same SaveItem
 * transaction that removes the rows being replaced. TakeOverOrders asks for a starting day and
 * runs the steps in order; when both dBase files exist, lines and headers go in together so that
 * lines are born with their header's package number. The daily step replaces just the rows marked
 * 444 for one delivery day and builds their headers from the lines. The steps share the globals
 * ActiveMonth, RangeDateFrom and InfoMessage, and AskDay has to run before RangeDateFrom is read.
 */
#include "takeover/items/Orders.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/KeyDrawer.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "takeover/common/Packages.h"
#include "takeover/common/TakeOver.h"
#include "takeover/common/Writing.h"
#include "takeover/items/Items.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace takeover {

namespace {

using core::Decimal;
using core::LocalTable;
using core::Money;

// The marker of the rows of one delivery day.
constexpr int kDayMarker = 444;

// Says how cellOrders reads a source cell and which empty value stands in for a missing column.
// Stamp is a date stored with a time part, Flag a yes or no stored as 1 or 0.
enum class Kind { Text, Integer, Number, Date, Stamp, Flag };

// One entry of the copy lists below. The name serves twice, as the source column to read and as
// the target column and parameter to write, so an entry fits only where both tables call the
// column the same.
struct ColumnOrders {
    const char* name;
    Kind kind;
};

// A source cell as the target column of that kind takes it; a column the
// source lacks gives the empty value of its kind.
fb::Value cellOrders(const LocalTable& s, int r, const QString& c, Kind kind) {
    // Source tables may lack some of the listed columns, so the test comes before every read and a
    // missing column becomes an empty value instead of a failed read.
    const bool has = s.hasColumn(c);
    switch (kind) {
    case Kind::Text:
        return fb::Value(has ? TakeOver::AsRead(s, r, c) : QString());
    case Kind::Integer:
        return fb::Value(has ? s.integer(r, c) : qint64(0));
    case Kind::Number:
        return fb::Value(has ? AmountOrZero(s, r, c) : Decimal());
    case Kind::Date:
        return fb::Value(has ? DateOrZero(s, r, c) : core::ZeroDate());
    case Kind::Stamp:
        // The source holds a day without a time, so the stamp is set to midnight of that day.
        return fb::Value(QDateTime(has ? DateOrZero(s, r, c) : core::ZeroDate(), QTime(0, 0)));
    case Kind::Flag:
        if (!has) return fb::Value(0);
        // A logical column ('L') is read as true or false, any other type as an integer where
        // whatever is not 0 counts as yes: 5 gives 1, 0 gives 0.
        return fb::Value(s.columnType(c) == 'L' ? (s.logical(r, c) ? 1 : 0) : (s.integer(r, c) != 0 ? 1 : 0));
    }
    // Each Kind returns from the switch above; this line just gives the function a result on every
    // path the compiler can see.
    return fb::Value::null();
}

// Every column copied from the source column of the same name.
fb::Params sameColumns(const LocalTable& s, int r, const std::vector<ColumnOrders>& columns) {
    // The parameters come out in the order of the list and in the same number for every row, even
    // when the source lacks columns. The callers depend on this, as they build the insert from the
    // first row's names and reuse it for the rest.
    fb::Params p;
    for (const ColumnOrders& c : columns)
        p << std::pair{QString::fromLatin1(c.name), cellOrders(s, r, QString::fromLatin1(c.name), c.kind)};
    return p;
}

// Gives a parameter a value while keeping its name unique: an existing entry is replaced in place,
// a new one goes to the end. A plain append could name a column twice, and an insert that lists a
// column twice is refused by the server.
void set(fb::Params& p, const QString& name, const fb::Value& v) {
    for (auto& [n, value] : p)
        if (n == name) {
            value = v;
            return;
        }
    p << std::pair{name, v};
}

// The parameter names in their own order, from which InsertSql makes the column list of the
// insert.
QStringList names(const fb::Params& p) {
    QStringList out;
    for (const auto& v : p)
        out << v.first;
    return out;
}

// The operator written on the taken-over rows is the user running the step, cut to the first four
// characters of the login.
QString login() {
    return core::g().UserLogin.left(4);
}

// The period (ROKMC) is worked out from the row's DATA, not read from the source, so it agrees
// with the date written beside it.
QString periodOfRow(const LocalTable& s, int r) {
    const QDate d = DateOrZero(s, r, QStringLiteral("DATA"));
    return PeriodOf(d);
}

// Paradox sales lines. ROKMC, ASORT, NUMFAK, OBCY_ASORT and SR_NAWOJU are left out on purpose,
// because paradoxLineOrders supplies them itself; ROKMC or ASORT added here would appear twice in
// the insert.
const std::vector<ColumnOrders> kSalesLineColumns = {{"NR_PACZKI", Kind::Integer},
                                                     {"TYP", Kind::Integer},
                                                     {"KOD", Kind::Integer},
                                                     {"PLATNIK", Kind::Integer},
                                                     {"JM", Kind::Text},
                                                     {"GRUPA_AS", Kind::Text},
                                                     {"MAGAZYN", Kind::Text},
                                                     {"NR_ZAMOW", Kind::Text},
                                                     {"DATA", Kind::Date},
                                                     {"ILOSC", Kind::Number},
                                                     {"ILOSC2JM", Kind::Number},
                                                     {"ILOSC_ZAM", Kind::Number},
                                                     {"ILOSC_ZREAL", Kind::Number},
                                                     {"SUMA_ZREAL", Kind::Number},
                                                     {"ILOSC_REZMAG", Kind::Number},
                                                     {"ILOSC_ZD", Kind::Number},
                                                     {"NRCENY", Kind::Text},
                                                     {"CENA", Kind::Number},
                                                     {"PROCENT_UPUSTU", Kind::Number},
                                                     {"KWOTA_UPUSTU", Kind::Number},
                                                     {"CENA_UPUST", Kind::Number},
                                                     {"WARTOSC", Kind::Number},
                                                     {"DATA_FAKTURY", Kind::Date},
                                                     {"NR_DOK", Kind::Text},
                                                     {"NRZAMDOST", Kind::Text},
                                                     {"NR_PZ", Kind::Text},
                                                     {"ILOSC_ZDP", Kind::Number},
                                                     {"SUMA_IZDP", Kind::Number},
                                                     {"KOD_DOST", Kind::Integer},
                                                     {"TERMIN_DOSTAWY", Kind::Date},
                                                     {"TERM_ZAPL", Kind::Date},
                                                     {"JAKPLACI", Kind::Integer},
                                                     {"KOD_VAT", Kind::Text},
                                                     {"STAWKA_VAT", Kind::Integer},
                                                     {"CZYZVAT", Kind::Flag},
                                                     {"TRASA", Kind::Integer},
                                                     {"KOMPUTER", Kind::Integer},
                                                     {"WSK", Kind::Integer},
                                                     {"ANUL", Kind::Integer},
                                                     {"LP", Kind::Integer},
                                                     {"OPERATOR", Kind::Text},
                                                     {"AKWIZYTOR", Kind::Text},
                                                     {"AWIZACJA", Kind::Text},
                                                     {"DATA_WPISU", Kind::Stamp},
                                                     {"CZYREZERWOWAC", Kind::Flag},
                                                     {"OPIS", Kind::Text}};

// Purchase lines. Unlike the sales list this one holds ASORT, so the item code is copied as read
// and does not pass through NormaliseItemCode. ROKMC, NUMFAK, OBCY_ASORT and SR_NAWOJU are added
// by TakeOverPurchaseOrderLines.
const std::vector<ColumnOrders> kPurchaseLineColumns = {{"NR_PACZKI", Kind::Integer},
                                                        {"TYP", Kind::Integer},
                                                        {"KOD", Kind::Integer},
                                                        {"ASORT", Kind::Text},
                                                        {"JM", Kind::Text},
                                                        {"GRUPA_AS", Kind::Text},
                                                        {"MAGAZYN", Kind::Text},
                                                        {"NR_ZAMOW", Kind::Text},
                                                        {"DATA", Kind::Date},
                                                        {"ILOSC", Kind::Number},
                                                        {"ILOSC_ZAM", Kind::Number},
                                                        {"ILOSC_ZDP", Kind::Number},
                                                        {"SUMA_IZDP", Kind::Number},
                                                        {"ILOSC_ZREAL", Kind::Number},
                                                        {"SUMA_ZREAL", Kind::Number},
                                                        {"ILOSC_REZMAG", Kind::Number},
                                                        {"NRCENY", Kind::Text},
                                                        {"CENA", Kind::Number},
                                                        {"PROCENT_UPUSTU", Kind::Number},
                                                        {"KWOTA_UPUSTU", Kind::Number},
                                                        {"CENA_UPUST", Kind::Number},
                                                        {"WARTOSC", Kind::Number},
                                                        {"DATA_FAKTURY", Kind::Date},
                                                        {"NR_DOK", Kind::Text},
                                                        {"TERMIN_DOSTAWY", Kind::Date},
                                                        {"TERM_ZAPL", Kind::Date},
                                                        {"JAKPLACI", Kind::Integer},
                                                        {"KOD_VAT", Kind::Text},
                                                        {"STAWKA_VAT", Kind::Integer},
                                                        {"CZYZVAT", Kind::Flag},
                                                        {"TRASA", Kind::Integer},
                                                        {"KOMPUTER", Kind::Integer},
                                                        {"WSK", Kind::Integer},
                                                        {"ANUL", Kind::Integer},
                                                        {"LP", Kind::Integer},
                                                        {"OPERATOR", Kind::Text},
                                                        {"AKWIZYTOR", Kind::Text},
                                                        {"DATA_WPISU", Kind::Stamp},
                                                        {"CZYREZERWOWAC", Kind::Flag},
                                                        {"OPIS", Kind::Text}};

// Sales headers from Paradox. NR_PACZKI is missing because writeSalesOrderHeaders gives each
// header a newly drawn key, and TERM_ZAPL and TERM_DNI are missing because they come from source
// columns with other names.
const std::vector<ColumnOrders> kSalesHeaderColumns = {
    {"TYP", Kind::Integer},         {"KOD", Kind::Integer},      {"TRASA", Kind::Integer},
    {"PLATNIK", Kind::Integer},     {"NR_DOK", Kind::Text},      {"NR_ZAMOW", Kind::Text},
    {"TERMIN_DOSTAWY", Kind::Date}, {"JAKPLACI", Kind::Integer}, {"DATA", Kind::Date},
    {"DATA_FAKTURY", Kind::Date},   {"WARTOSC", Kind::Number},   {"INFO1", Kind::Text},
    {"INFO2", Kind::Text},          {"INFO3", Kind::Text},       {"AWIZACJA", Kind::Text},
    {"OPERATOR", Kind::Text},       {"AKWIZYTOR", Kind::Text},   {"KOMPUTER", Kind::Integer},
    {"WYSLANE", Kind::Flag},        {"WSK", Kind::Integer},      {"OPIS", Kind::Text}};

// Purchase headers. NR_PACZKI is in the list, so these keep the package number of the source, as
// the purchase lines do, and the two stay linked without drawing new keys.
const std::vector<ColumnOrders> kPurchaseHeaderColumns = {
    {"NR_PACZKI", Kind::Integer}, {"TYP", Kind::Integer},         {"KOD", Kind::Integer},
    {"TRASA", Kind::Integer},     {"PLATNIK", Kind::Integer},     {"NR_DOK", Kind::Text},
    {"NR_ZAMOW", Kind::Text},     {"TERMIN_DOSTAWY", Kind::Date}, {"JAKPLACI", Kind::Integer},
    {"DATA", Kind::Date},         {"DATA_FAKTURY", Kind::Date},   {"WARTOSC", Kind::Number},
    {"INFO1", Kind::Text},        {"INFO2", Kind::Text},          {"INFO3", Kind::Text},
    {"AWIZACJA", Kind::Text},     {"OPERATOR", Kind::Text},       {"AKWIZYTOR", Kind::Text},
    {"KOMPUTER", Kind::Integer},  {"WSK", Kind::Integer},         {"OPIS", Kind::Text}};

// The order and stock summary. ASORT is copied here first and then replaced by its normalised form
// in TakeOverOrderStockSummary.
const std::vector<ColumnOrders> kSummaryColumns = {{"DATA", Kind::Date},        {"MAGAZYN", Kind::Text},
                                                   {"ASORT", Kind::Text},       {"JM", Kind::Text},
                                                   {"ZAMOWIONO", Kind::Number}, {"REZERWA", Kind::Number},
                                                   {"ODEBRANO", Kind::Number},  {"STAN", Kind::Number},
                                                   {"STAN_MAG", Kind::Number},  {"PRODUKCJA", Kind::Number}};

// The item's unit, group and VAT as the items table of the active year has
// them, looked up once per code.
class ItemLookup {
public:
    // The table name changes with the year and cannot be a bound parameter, so it is joined into
    // the text, while the item code is bound. The query works in the given transaction, so a
    // look-up must not outlive the save it was made in.
    ItemLookup(fb::Database& db, fb::Transaction& tr, const QString& table) : query_(db, tr) {
        query_.setSql(QStringLiteral("Select Asort,JM,GRUPA,KOD_VAT,STAWKA_VAT From ") + table +
                      QStringLiteral(" Where ASORT=:ASORT"));
        query_.prepare();
    }
    // The defaults are what an unknown item gets: empty unit, group and VAT code and a rate of 0.
    // The line is still written with them.
    struct Found {
        QString unit, group, vatCode;
        qint64 rate = 0;
    };
    // Returns a reference into the cache, which a later find may invalidate when the hash grows.
    // Use it at once or copy it; the callers pass it straight into dbaseLineOrders.
    const Found& find(const QString& code) {
        if (const auto it = cache_.constFind(code); it != cache_.constEnd()) return it.value();
        Found f;
        fb::bind(query_, {{QStringLiteral("ASORT"), code}});
        query_.open();
        // At most the first matching row is used. Column 0 is the item code itself, so the reading
        // starts at 1.
        if (!query_.eof()) {
            f.unit = query_.field(1).toString();
            f.group = query_.field(2).toString();
            f.vatCode = query_.field(3).toString();
            f.rate = query_.field(4).toInt();
        }
        // The one prepared query serves every code, so its cursor is closed before the next code
        // is bound and opened.
        query_.close();
        // A code that was not found is cached too, with its empty values, so a missing item costs
        // one query however many lines name it.
        return *cache_.insert(code, f);
    }

private:
    fb::Query query_;
    QHash<QString, Found> cache_;
};

// The items table the look-up reads, made when the year has none yet.
QString itemsTable(TakeOver& t) {
    // The last four characters of ActiveMonth are the year, and what EnsureYearTables returns is
    // the ending put after KARTAS. Callers run this inside a try for std::invalid_argument and
    // before their save begins, so a refused year leaves the order tables untouched.
    return QStringLiteral("KARTAS") +
           EnsureYearTables(t, core::g().ActiveMonth.right(4), {QStringLiteral("KARTAS")});
}

// The columns a dBase line always gives the same value, written into the
// insert itself rather than bound row by row.
const QList<std::pair<QString, QString>> kDbaseLineConstants = {
    {QStringLiteral("TYP"), QStringLiteral("1")},
    {QStringLiteral("PLATNIK"), QStringLiteral("0")},
    {QStringLiteral("ILOSC2JM"), QStringLiteral("0")},
    {QStringLiteral("ILOSC_REZMAG"), QStringLiteral("0")},
    {QStringLiteral("ILOSC_ZD"), QStringLiteral("0")},
    {QStringLiteral("DATA_FAKTURY"), QStringLiteral("DATE '1899-12-30'")},
    {QStringLiteral("NR_DOK"), QStringLiteral("''")},
    {QStringLiteral("NRZAMDOST"), QStringLiteral("''")},
    {QStringLiteral("NR_PZ"), QStringLiteral("''")},
    {QStringLiteral("ILOSC_ZDP"), QStringLiteral("0")},
    {QStringLiteral("SUMA_IZDP"), QStringLiteral("0")},
    {QStringLiteral("KOD_DOST"), QStringLiteral("0")},
    {QStringLiteral("CZYZVAT"), QStringLiteral("0")},
    {QStringLiteral("WSK"), QStringLiteral("0")},
    {QStringLiteral("ANUL"), QStringLiteral("0")},
    {QStringLiteral("LP"), QStringLiteral("0")},
    {QStringLiteral("AKWIZYTOR"), QStringLiteral("''")},
    {QStringLiteral("AWIZACJA"), QStringLiteral("''")},
    {QStringLiteral("CZYREZERWOWAC"), QStringLiteral("0")},
    {QStringLiteral("OBCY_ASORT"), QStringLiteral("''")},
    {QStringLiteral("SR_NAWOJU"), QStringLiteral("''")}};

// A dBase line (an order line or a line of one day) as ZAMSPRZ takes it,
// besides the constants above; package is its header's key where that is
// known when the line is written, else 0.
fb::Params dbaseLineOrders(const LocalTable& s, int r, const QString& code, const ItemLookup::Found& item,
                           bool day, qint64 package) {
    const Decimal price = AmountOrZero(s, r, QStringLiteral("CENA"));
    const Decimal quantity = AmountOrZero(s, r, QStringLiteral("ILOSC"));
    // The two dBase files name the discount percentage differently: UPUST in the file of a day,
    // RABAT in the file of orders. From here on both are treated alike.
    const Decimal percent = AmountOrZero(s, r, day ? QStringLiteral("UPUST") : QStringLiteral("RABAT"));
    // The discount amounts are worked out anew from price, quantity and percentage, so the three
    // written columns follow one rounding rule.
    const DiscountedLine amounts = DiscountLine(price, quantity, percent);
    const QDate date = DateOrZero(s, r, QStringLiteral("DATA"));
    // What was already received is known for order lines alone and goes into both ILOSC_ZREAL and
    // SUMA_ZREAL; a line of a day starts with nothing received.
    const Decimal received = day ? Decimal() : AmountOrZero(s, r, QStringLiteral("IL_ODBIOR"));
    // A day line has a number of days, so its payment date is counted from DATA: 10 September with
    // TERM_ZAP 14 gives 24 September. An order line has a ready date in DATADWP, which then serves
    // for both delivery and payment.
    const QDate due = day ? date.addDays(s.integer(r, QStringLiteral("TERM_ZAP")))
                          : DateOrZero(s, r, QStringLiteral("DATADWP"));
    // No name here may also stand in kDbaseLineConstants, since both lists end up in one insert.
    // For a line of a day the order number comes from NUMFAK, the target's NUMFAK stays empty, the
    // delivery date is DATA, and KOMPUTER gets the day marker by which TakeOverDailyOrders later
    // finds the line.
    return {
        {QStringLiteral("ROKMC"), PeriodOf(date)},
        {QStringLiteral("NR_PACZKI"), package},
        {QStringLiteral("KOD"), s.integer(r, QStringLiteral("KOD"))},
        {QStringLiteral("ASORT"), code},
        {QStringLiteral("JM"), item.unit},
        {QStringLiteral("GRUPA_AS"), item.group},
        {QStringLiteral("MAGAZYN"), TakeOver::AsRead(s, r, QStringLiteral("MAGAZYN")).trimmed()},
        {QStringLiteral("NR_ZAMOW"),
         TakeOver::AsRead(s, r, day ? QStringLiteral("NUMFAK") : QStringLiteral("NRDOK"))},
        {QStringLiteral("DATA"), date},
        {QStringLiteral("ILOSC"), quantity},
        {QStringLiteral("ILOSC_ZAM"), day ? AmountOrZero(s, r, QStringLiteral("ILOSC_ZAM")) : quantity},
        {QStringLiteral("ILOSC_ZREAL"), received},
        {QStringLiteral("SUMA_ZREAL"), received},
        {QStringLiteral("NRCENY"),
         day ? TakeOver::AsRead(s, r, QStringLiteral("NRCENY")).trimmed() : QStringLiteral("1")},
        {QStringLiteral("CENA"), price},
        {QStringLiteral("PROCENT_UPUSTU"), percent},
        {QStringLiteral("KWOTA_UPUSTU"), amounts.discount},
        {QStringLiteral("CENA_UPUST"), amounts.priceAfterDiscount},
        {QStringLiteral("WARTOSC"), amounts.value},
        {QStringLiteral("NUMFAK"),
         day ? QString() : TakeOver::AsRead(s, r, QStringLiteral("NUMFAK")).left(20)},
        {QStringLiteral("TERMIN_DOSTAWY"), day ? date : due},
        {QStringLiteral("TERM_ZAPL"), due},
        {QStringLiteral("JAKPLACI"), s.integer(r, QStringLiteral("JAKPLACI"))},
        {QStringLiteral("KOD_VAT"), item.vatCode},
        {QStringLiteral("STAWKA_VAT"), item.rate},
        {QStringLiteral("TRASA"), day ? s.integer(r, QStringLiteral("TRASA")) : qint64(0)},
        {QStringLiteral("KOMPUTER"), day ? qint64(kDayMarker) : s.integer(r, QStringLiteral("KOMPUTER"))},
        {QStringLiteral("OPERATOR"), login()},
        {QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime()},
        {QStringLiteral("OPIS"), !day && s.hasColumn(QStringLiteral("TekstMemo"))
                                     ? TakeOver::AsRead(s, r, QStringLiteral("TekstMemo"))
                                     : QString()},
    };
}

// A Paradox line already has its unit, group, VAT and amounts, so they are copied and nothing is
// looked up or recalculated. The package number also stays as the source has it.
fb::Params paradoxLineOrders(const LocalTable& s, int r, const QString& code) {
    // These two are not in kSalesLineColumns, so appending the copied columns afterwards names
    // nothing twice. The code arrives already normalised by the caller.
    fb::Params p{{QStringLiteral("ROKMC"), periodOfRow(s, r)}, {QStringLiteral("ASORT"), code}};
    p << sameColumns(s, r, kSalesLineColumns);
    set(p, QStringLiteral("NUMFAK"), TakeOver::AsRead(s, r, QStringLiteral("NUMFAK")).left(20));
    set(p, QStringLiteral("OBCY_ASORT"), QString());
    set(p, QStringLiteral("SR_NAWOJU"), QString());
    return p;
}

// A source file of a step: named ("Brak pliku ") when missing.
bool presentOrders(const TakeOver& t, const QString& file) {
    return t.RequireSource(file);
}

// Keeps the rows dated on or after from.
void fromDay(LocalTable& s, const QDate& from) {
    // A row whose DATA is empty or not a valid date is dropped as well, as it cannot be placed on
    // either side of the day.
    s.filter([&](const LocalTable& table, int r) {
        const auto d = table.date(r, QStringLiteral("DATA"));
        return d && d->isValid() && *d >= from;
    });
}

// Writes rows of a source into an emptied table, one insert per row.
bool copyTable(TakeOver& t, const QString& file, const QString& table,
               const std::function<fb::Params(const LocalTable&, int)>& values, const QString& order = {}) {
    // A missing file counts as a step done, so the steps after it still run. The return comes
    // before the delete, so the target table keeps the rows it had.
    if (!presentOrders(t, file)) return true;
    LocalTable s;
    // The source is read in full before the transaction starts; a file that cannot be opened ends
    // the step with the target unchanged.
    if (!t.OpenSourceTable(file, order, s)) return false;
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // Emptying belongs to the same transaction as the inserts, so rolling back brings the old
        // rows back. A source that opens but has no rows leaves the table empty.
        fb::execute(db, tr, QStringLiteral("Delete from ") + table);
        fb::Query insert(db, tr);
        for (int r = 0; r < s.rowCount(); ++r) {
            if (t.Progress) t.Progress(table + u' ' + QString::number(r + 1), r + 1, s.rowCount());
            const fb::Params p = values(s, r);
            // The column names are known once the first row has been turned into parameters, so
            // the insert is prepared then and reused. The values function must therefore give the
            // same names in the same order for each row.
            if (!insert.isPrepared()) {
                insert.setSql(InsertSql(table, names(p)));
                insert.prepare();
            }
            // The text names the table and the row, counted from 1, so that a refused row can be
            // found in the source.
            ExecuteRow(insert, p, table + u' ' + QString::number(r + 1) + QStringLiteral("\r"));
        }
    });
}

// Exact multiplication: the unscaled numbers are multiplied and the scales added. 12.50 (1250,
// scale 2) times 5 (scale 0) is 6250 at scale 2, which is 62.50. Nothing is rounded here; the
// callers rescale when they need cents.
Decimal product(const Decimal& a, const Decimal& b) {
    return Decimal(a.unscaled() * b.unscaled(), a.scale() + b.scale());
}

// a percent of an amount, to the cent.
Decimal percentOf(const Decimal& amount, const Decimal& percent) {
    const Decimal p = product(amount, percent);
    // Raising the scale by 2 divides by 100 without losing a digit. For 5 percent of 12.00 the
    // product is 6000 at scale 2; read at scale 4 it is 0.6000, and then it is brought to 0.60.
    return Decimal(p.unscaled(), p.scale() + 2).rescaled(2);
}

} // namespace

// The unit price is reduced and brought to cents first, and the value is made from that price; the
// discount is taken from the full amount. With price 1.01, quantity 100 and 5 percent, the reduced
// price is 0.96, the value 96.00 and the discount 5.05. Value and discount therefore need not add
// up to quantity times price, here 101.00.
DiscountedLine DiscountLine(const Decimal& price, const Decimal& quantity, const Decimal& percent) {
    DiscountedLine out;
    out.priceAfterDiscount = Difference(price, percentOf(price, percent));
    // The quantity may have decimals of its own, so the product is brought back to two places
    // before it becomes Money.
    out.value = Money::fromDecimal(product(quantity, out.priceAfterDiscount).rescaled(2));
    out.discount = Money::fromDecimal(percentOf(product(quantity, price), percent));
    return out;
}

namespace {

// These two paths are shared by the single steps, the combined one and the test in TakeOverOrders
// that chooses between them, so all of them look at the same files.
const QString kDbaseLinesFile = QStringLiteral("ZAMOW\\OBR_ZAM.DBF");
const QString kDbaseHeadersFile = QStringLiteral("ZAMOW\\ZEST_ZAM.DBF");

// An order as its lines and its headers name it: contractor, date and number,
// the number compared as the server compares texts (trailing blanks ignored).
struct OrderIdentity {
    qint64 kod = 0;
    // The date as a Julian day number, which compares and hashes as a plain integer.
    qint64 day = 0;
    QString number;
    // The comparison of numbers is exact, so trailing blanks must be gone before an identity is
    // made; orderIdentityOf sees to that.
    bool operator==(const OrderIdentity& o) const {
        return kod == o.kod && day == o.day && number == o.number;
    }
};

// Hashes the same three fields that operator== compares. A field added to one has to be added to
// the other, or equal orders could miss each other in the hash.
size_t qHash(const OrderIdentity& k, size_t seed = 0) {
    return qHashMulti(seed, k.kod, k.day, k.number);
}

OrderIdentity orderIdentityOf(const LocalTable& s, int r) {
    QString number = TakeOver::AsRead(s, r, QStringLiteral("NRDOK"));
    // Just the blanks at the end are removed, so "12/A  " and "12/A" are one order, while " 12/A"
    // with a leading blank stays a different one. A full trim would join orders that the server
    // keeps apart.
    qsizetype n = number.size();
    while (n > 0 && number.at(n - 1) == u' ')
        --n;
    number.truncate(n);
    return {s.integer(r, QStringLiteral("KOD")), DateOrZero(s, r, QStringLiteral("DATA")).toJulianDay(),
            number};
}

// Inserts the sales order lines of s into ZAMSPRZ, emptied before. A dBase
// line carries the package its order has in packages (0 without a header).
void writeSalesOrderLines(TakeOver& t, const LocalTable& s, bool dbase, const QString& items,
                          const QHash<OrderIdentity, qint64>& packages, fb::Database& db,
                          fb::Transaction& tr) {
    // Only dBase lines lack the item's unit, group and VAT, so the look-up and its query are made
    // for them alone; the Paradox branch below never touches the pointer.
    std::unique_ptr<ItemLookup> lookup;
    if (dbase) lookup = std::make_unique<ItemLookup>(db, tr, items);
    fb::Query insert(db, tr);
    QString lastAsort, code;
    for (int r = 0; r < s.rowCount(); ++r) {
        const QString asort = TakeOver::AsRead(s, r, QStringLiteral("Asort"));
        // A line without an item code is passed over, not reported, and does not stop the step.
        if (asort.trimmed().isEmpty()) continue;
        if (t.Progress) t.Progress(asort.trimmed(), r + 1, s.rowCount());
        // Both callers open the source in Asort order, so equal codes stand together and one
        // normalised code serves the whole run. The comparison with the previous row keeps the
        // result right in any order; sorting just saves work.
        if (r == 0 || asort != lastAsort) code = NormaliseItemCode(asort.trimmed());
        lastAsort = asort;
        // The separate lines step passes no packages, and its dBase lines get 0. In the combined
        // step 0 means that no header has the same contractor, date and number. A Paradox line
        // ignores this value and keeps its own.
        const qint64 package = packages.isEmpty() ? 0 : packages.value(orderIdentityOf(s, r), 0);
        const fb::Params p = dbase ? dbaseLineOrders(s, r, code, lookup->find(code), false, package)
                                   : paradoxLineOrders(s, r, code);
        if (!insert.isPrepared()) {
            // The constants are added for dBase lines alone; Paradox rows bind those columns
            // themselves, and adding the constants there would name them twice.
            insert.setSql(InsertSql(QStringLiteral("ZAMSPRZ"), names(p),
                                    dbase ? kDbaseLineConstants : QList<std::pair<QString, QString>>()));
            insert.prepare();
        }
        // The text for a refused line is handed over as a function, so it need not be put together
        // for every row that goes in. It names the item as the source spells it and the order
        // number.
        ExecuteRowInOrder(insert, p, [&] {
            return QStringLiteral("BLAD:") + asort + u' ' +
                   TakeOver::AsRead(s, r, dbase ? QStringLiteral("NRDOK") : QStringLiteral("NR_ZAMOW")) +
                   u'\r';
        });
    }
}

// Inserts the sales order headers of s into ZZAMSPRZ, emptied before, each
// under the key keyOf gives its row.
void writeSalesOrderHeaders(TakeOver& t, const LocalTable& s, bool dbase,
                            const std::function<qint64(int)>& keyOf, fb::Database& db, fb::Transaction& tr) {
    fb::Query insert(db, tr);
    for (int r = 0; r < s.rowCount(); ++r) {
        // The order number has a different column name in each source; it is used for the
        // progress, for the error text and, in the dBase case, as NR_ZAMOW.
        const QString number =
            TakeOver::AsRead(s, r, dbase ? QStringLiteral("NRDOK") : QStringLiteral("NR_ZAMOW"));
        if (t.Progress) t.Progress(number.trimmed(), r + 1, s.rowCount());
        // keyOf is called exactly once per row and in row order. This matters because one caller
        // draws a new key at each call, so a second call would use up another number.
        fb::Params p{{QStringLiteral("ROKMC"), periodOfRow(s, r)}, {QStringLiteral("NR_PACZKI"), keyOf(r)}};
        if (dbase) {
            const QDate due = DateOrZero(s, r, QStringLiteral("DATADWP"));
            // A dBase header has far fewer columns than the target, so the rest are filled with
            // fixed empty values. WARTOSC starts at 0 because the header's value can be worked out
            // only when its lines are in the database.
            p << std::pair{QStringLiteral("TYP"), fb::Value(1)}
              << std::pair{QStringLiteral("KOD"), fb::Value(s.integer(r, QStringLiteral("KOD")))}
              << std::pair{QStringLiteral("TRASA"), fb::Value(0)}
              << std::pair{QStringLiteral("PLATNIK"), fb::Value(0)}
              << std::pair{QStringLiteral("NR_DOK"), fb::Value(QString())}
              << std::pair{QStringLiteral("NR_ZAMOW"), fb::Value(number)}
              << std::pair{QStringLiteral("TERMIN_DOSTAWY"), fb::Value(due)}
              << std::pair{QStringLiteral("TERM_ZAPL"), fb::Value(due)}
              << std::pair{QStringLiteral("TERM_DNI"), fb::Value(0)}
              << std::pair{QStringLiteral("JAKPLACI"), fb::Value(0)}
              << std::pair{QStringLiteral("DATA"), fb::Value(DateOrZero(s, r, QStringLiteral("DATA")))}
              << std::pair{QStringLiteral("DATA_FAKTURY"), fb::Value(core::ZeroDate())}
              << std::pair{QStringLiteral("WARTOSC"), fb::Value(0)};
            // The three free notes INNE1 to INNE3 of the dBase file become INFO1 to INFO3.
            for (const char* n : {"1", "2", "3"})
                p << std::pair{QStringLiteral("INFO") + QLatin1String(n),
                               fb::Value(TakeOver::AsRead(s, r, QStringLiteral("INNE") + QLatin1String(n)))};
            p << std::pair{QStringLiteral("AWIZACJA"), fb::Value(QString())}
              << std::pair{QStringLiteral("OPERATOR"), fb::Value(login())}
              << std::pair{QStringLiteral("AKWIZYTOR"), fb::Value(QString())}
              << std::pair{QStringLiteral("KOMPUTER"), fb::Value(s.integer(r, QStringLiteral("KOMPUTER")))}
              << std::pair{QStringLiteral("WYSLANE"), fb::Value(0)}
              << std::pair{QStringLiteral("WSK"), fb::Value(s.integer(r, QStringLiteral("WSK")))}
              << std::pair{QStringLiteral("OPIS"),
                           fb::Value(s.hasColumn(QStringLiteral("TekstMemo"))
                                         ? TakeOver::AsRead(s, r, QStringLiteral("TekstMemo"))
                                         : QString())};
        } else {
            p << sameColumns(s, r, kSalesHeaderColumns);
            // The payment date is filled from the source's delivery date, and the days of payment
            // come from TERMZAPL, which despite its likeness to TERM_ZAPL is read as a whole
            // number.
            p << std::pair{QStringLiteral("TERM_ZAPL"),
                           cellOrders(s, r, QStringLiteral("TERMIN_DOSTAWY"), Kind::Date)}
              << std::pair{QStringLiteral("TERM_DNI"),
                           cellOrders(s, r, QStringLiteral("TERMZAPL"), Kind::Integer)};
        }
        p << std::pair{QStringLiteral("NUMFAK"),
                       fb::Value(TakeOver::AsRead(s, r, QStringLiteral("NUMFAK")).left(20))}
          << std::pair{QStringLiteral("WYBOR"), fb::Value(0)};
        // Dbase and Paradox rows give different column sets, but one call handles one kind of
        // source, so a single prepared insert fits all its rows.
        if (!insert.isPrepared()) {
            insert.setSql(InsertSql(QStringLiteral("ZZAMSPRZ"), names(p)));
            insert.prepare();
        }
        ExecuteRowInOrder(insert, p, [&] { return QStringLiteral("BLAD:") + number + u'\r'; });
    }
}

// The dBase sales orders written together in one transaction. The headers'
// keys are drawn before any line is written, so every line is inserted once
// with its header's package already in it (of two alike headers the later
// one's, as the link of mode 44 gives it) rather than rewritten by that link
// after it was saved; of mode 44 only the headers' values are left to do.
bool takeOverDbaseSalesOrders(TakeOver& t, const QDate& from) {
    LocalTable lines, headers;
    // Both files are opened and filtered before the save starts, so failing to read either one
    // leaves both tables as they were.
    if (!t.OpenSourceTable(kDbaseLinesFile, QStringLiteral("Asort"), lines)) return false;
    fromDay(lines, from);
    QString items;
    try {
        items = itemsTable(t);
    } catch (const std::invalid_argument&) {
        return false;
    }
    if (!t.OpenSourceTable(kDbaseHeadersFile, {}, headers)) return false;
    fromDay(headers, from);
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // Lines and headers are emptied and refilled under one transaction, so neither table can
        // be left new beside an old partner.
        fb::execute(db, tr, QStringLiteral("Delete from ZAMSPRZ"));
        fb::execute(db, tr, QStringLiteral("Delete from ZZAMSPRZ"));
        core::KeyDrawer keys(db, tr);
        // One key per header row, kept by row number, because writeSalesOrderHeaders must later
        // write the very keys that the lines have already been given.
        std::vector<qint64> drawn;
        drawn.reserve(static_cast<size_t>(headers.rowCount()));
        QHash<OrderIdentity, qint64> packages;
        for (int r = 0; r < headers.rowCount(); ++r) {
            drawn.push_back(keys.next());
            const OrderIdentity order = orderIdentityOf(headers, r);
            // Each header keeps its own key, but lines can follow just one of several alike. If
            // two equal headers draw 101 and 102, both are written and every line of that order
            // gets 102.
            const auto found = packages.find(order);
            if (found == packages.end())
                packages.insert(order, drawn.back());
            else
                *found = std::max(*found, drawn.back());
        }
        // The packages hash must be complete before this call, as each line reads its number from
        // it once and is not updated afterwards.
        writeSalesOrderLines(t, lines, true, items, packages, db, tr);
        // Hands back the keys drawn above instead of drawing new ones; fresh keys here would leave
        // the lines pointing at packages without a header.
        writeSalesOrderHeaders(
            t, headers, true, [&](int r) { return drawn[static_cast<size_t>(r)]; }, db, tr);
        core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        // Has to come last: the header values are made from the lines, so both tables must be
        // filled first. It still belongs to the transaction, so a failure here undoes the whole
        // replacement.
        fb::execute(db, tr, OrderHeaderValuesSql());
    });
}

} // namespace

bool TakeOverSalesOrderLines(TakeOver& t, const QDate& from) {
    const bool dbase = t.Source == SourceKind::Dbase;
    const QString file = dbase ? kDbaseLinesFile : QStringLiteral("DANE\\ZAMSPRZ.DB");
    // With no file there is nothing to replace, so the table keeps its rows and the answer is
    // true, letting TakeOverOrders go on to its next step.
    if (!presentOrders(t, file)) return true;
    LocalTable s;
    if (!t.OpenSourceTable(file, QStringLiteral("Asort"), s)) return false;
    // The chosen day limits dBase sources alone; a Paradox table is taken whole, whatever day was
    // given.
    if (dbase) fromDay(s, from);
    QString items;
    if (dbase) {
        try {
            items = itemsTable(t);
        } catch (const std::invalid_argument&) {
            return false;
        }
    }
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        fb::execute(db, tr, QStringLiteral("Delete from ZAMSPRZ"));
        // No packages are passed, so dBase lines are written with NR_PACZKI 0 here, while Paradox
        // lines keep the number they came with.
        writeSalesOrderLines(t, s, dbase, items, {}, db, tr);
    });
}

bool TakeOverSalesOrderHeaders(TakeOver& t, const QDate& from) {
    const bool dbase = t.Source == SourceKind::Dbase;
    const QString file = dbase ? kDbaseHeadersFile : QStringLiteral("DANE\\ZZAMSPRZ.DB");
    if (!presentOrders(t, file)) return true;
    LocalTable s;
    if (!t.OpenSourceTable(file, {}, s)) return false;
    if (dbase) fromDay(s, from);
    // The result is kept because more work follows: the package procedure may run only over
    // headers that were really written.
    const bool written = SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        fb::execute(db, tr, QStringLiteral("Delete from ZZAMSPRZ"));
        core::KeyDrawer keys(db, tr);
        // Keys are drawn as the rows are written, since no line needs to know them beforehand in
        // this step.
        writeSalesOrderHeaders(
            t, s, dbase, [&](int) { return keys.next(); }, db, tr);
    });
    // Runs after the save has ended, not inside it. If the headers were not written, the procedure
    // is skipped; if the procedure fails, the step answers false although the headers are already
    // in.
    return written && RunPackageProcedure(t, package::Orders, 0);
}

bool TakeOverPurchaseOrderLines(TakeOver& t) {
    return copyTable(t, QStringLiteral("DANE\\ZAMZAK.DB"), QStringLiteral("ZAMZAK"),
                     [](const LocalTable& s, int r) {
                         // ROKMC is set first and apart, as the source column list does not hold
                         // it; the columns after the copied ones are those the target needs in
                         // another form or empty.
                         fb::Params p{{QStringLiteral("ROKMC"), periodOfRow(s, r)}};
                         p << sameColumns(s, r, kPurchaseLineColumns);
                         p << std::pair{QStringLiteral("NUMFAK"),
                                        fb::Value(TakeOver::AsRead(s, r, QStringLiteral("NUMFAK")).left(20))}
                           << std::pair{QStringLiteral("OBCY_ASORT"), fb::Value(QString())}
                           << std::pair{QStringLiteral("SR_NAWOJU"), fb::Value(QString())};
                         return p;
                     });
}

bool TakeOverPurchaseOrderHeaders(TakeOver& t) {
    return copyTable(t, QStringLiteral("DANE\\ZZAMZAK.DB"), QStringLiteral("ZZAMZAK"),
                     [](const LocalTable& s, int r) {
                         fb::Params p{{QStringLiteral("ROKMC"), periodOfRow(s, r)}};
                         // The package number comes along with the copied columns, so no keys are
                         // drawn and no package procedure is run for purchase orders.
                         p << sameColumns(s, r, kPurchaseHeaderColumns);
                         // The older table keeps the days of payment in TERMZAPL, as its sales headers do.
                         p << std::pair{QStringLiteral("TERM_DNI"),
                                        cellOrders(s, r, QStringLiteral("TERMZAPL"), Kind::Integer)}
                           << std::pair{QStringLiteral("NUMFAK"),
                                        fb::Value(TakeOver::AsRead(s, r, QStringLiteral("NUMFAK")).left(20))}
                           << std::pair{QStringLiteral("WYBOR"), fb::Value(0)};
                         return p;
                     });
}

bool TakeOverOrderStockSummary(TakeOver& t) {
    return copyTable(t, QStringLiteral("DANE\\KZAMSPRZ.DB"), QStringLiteral("KZAMSPRZ"),
                     [](const LocalTable& s, int r) {
                         // ASORT is already among the copied columns, so set replaces its value in
                         // place; appending it would name the column twice.
                         fb::Params p = sameColumns(s, r, kSummaryColumns);
                         set(p, QStringLiteral("ASORT"),
                             NormaliseItemCode(TakeOver::AsRead(s, r, QStringLiteral("ASORT"))));
                         return p;
                     });
}

bool TakeOverOrders(TakeOver& t) {
    core::Globals& g = core::g();
    // The day offered to the user is 1 January of the active year; an ActiveMonth ending in 2009
    // offers 1 January 2009.
    g.RangeDateFrom = QDate(g.ActiveMonth.right(4).toInt(), 1, 1);
    g.InfoMessage = QStringLiteral("Od jakiego dnia doczytać zamówienia");
    // AskDay shows InfoMessage and leaves its answer in RangeDateFrom, so both are set before it.
    // Without a handler, or when it answers false, nothing is taken over.
    if (!t.AskDay || !t.AskDay()) return false;
    // Copied out of the globals at once, so that every step works with the same day even if
    // RangeDateFrom changes meanwhile.
    const QDate from = g.RangeDateFrom;
    if (t.Source == SourceKind::Dbase) {
        // With one of the two files missing, each step goes its own way
        // (the missing file named, the other table replaced alone).
        if (t.SourceExists(kDbaseLinesFile) && t.SourceExists(kDbaseHeadersFile))
            return takeOverDbaseSalesOrders(t, from);
        return TakeOverSalesOrderLines(t, from) && TakeOverSalesOrderHeaders(t, from);
    }
    // Each of these steps saves on its own. The first one to answer false stops the rest, and what
    // earlier steps wrote stays written. Sales lines go before sales headers because the header
    // step ends with the package procedure, which works on both.
    if (!TakeOverSalesOrderLines(t, from)) return false;
    return TakeOverPurchaseOrderLines(t) && TakeOverSalesOrderHeaders(t, from) &&
           TakeOverPurchaseOrderHeaders(t) && TakeOverOrderStockSummary(t);
}

bool AskDailyOrdersDay(TakeOver& t) {
    core::Globals& g = core::g();
    // Daily orders are usually wanted for today, so today is offered; AskDay may put another day
    // in its place.
    g.RangeDateFrom = QDate::currentDate();
    g.InfoMessage = QStringLiteral("Doczytać zamówienia z dnia  ");
    if (!t.AskDay || !t.AskDay()) return false;
    g.InfoMessage.clear();
    // The day is passed by reference to the global itself, so nothing that runs during the step
    // may change RangeDateFrom.
    return TakeOverDailyOrders(t, g.RangeDateFrom);
}

bool TakeOverDailyOrders(TakeOver& t, const QDate& day) {
    // The month is in the folder and the day in the file name: 5 September 2012 gives the folder
    // PLAN_09.12 and the files G1__0509.DBF and M1__0509.DBF.
    const QString folder = QStringLiteral("PLAN_") + day.toString(QStringLiteral("MM.yy")) + u'\\';
    const QString suffix = day.toString(QStringLiteral("ddMM")) + QStringLiteral(".DBF");
    std::vector<LocalTable> sources;
    for (const char* prefix : {"G1__", "M1__"}) {
        const QString file = folder + QLatin1String(prefix) + suffix;
        // Either file may be absent and is passed over without a message. If both are absent the
        // step still goes on, which removes the day's marked rows and writes none in their place.
        if (!t.SourceExists(file)) continue;
        LocalTable s;
        if (!t.OpenSourceTable(file, QStringLiteral("KOD,NUMFAK,Asort"), s)) return false;
        fromDay(s, day);
        // The sources are all read and kept in memory before the transaction opens, so a file that
        // fails to open cannot leave the day half replaced.
        sources.push_back(std::move(s));
    }
    QString items;
    try {
        items = itemsTable(t);
    } catch (const std::invalid_argument&) {
        return false;
    }
    const fb::Params dayParam{{QStringLiteral("D1"), day}};
    const bool written = SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // Only rows with the day marker are removed, so orders from the other steps stay and the
        // same day can be taken again without doubling. The 444 is written out in these statements
        // and must change together with kDayMarker.
        fb::execute(db, tr, QStringLiteral("Delete from ZAMSPRZ WHERE TERMIN_DOSTAWY=:D1 AND KOMPUTER=444"),
                    dayParam);
        fb::execute(db, tr, QStringLiteral("Delete from ZZAMSPRZ WHERE TERMIN_DOSTAWY=:D1 AND KOMPUTER=444"),
                    dayParam);
        // One look-up and one insert serve both files, so an item that occurs in each is queried
        // once.
        ItemLookup lookup(db, tr, items);
        fb::Query insert(db, tr);
        for (const LocalTable& s : sources)
            for (int r = 0; r < s.rowCount(); ++r) {
                const QString asort = TakeOver::AsRead(s, r, QStringLiteral("Asort"));
                if (asort.trimmed().isEmpty()) continue;
                if (t.Progress) t.Progress(asort.trimmed(), r + 1, s.rowCount());
                const QString code = NormaliseItemCode(asort.trimmed());
                // The package is 0 for now, because the headers are made from these very lines and
                // their keys do not exist yet; the link statement below fills it in.
                const fb::Params p = dbaseLineOrders(s, r, code, lookup.find(code), true, 0);
                if (!insert.isPrepared()) {
                    insert.setSql(InsertSql(QStringLiteral("ZAMSPRZ"), names(p), kDbaseLineConstants));
                    insert.prepare();
                }
                ExecuteRow(insert, p,
                           QStringLiteral("BLAD:") + asort + u' ' +
                               TakeOver::AsRead(s, r, QStringLiteral("NUMFAK")) + QStringLiteral("\r"));
            }
        // One header per contractor, date, order and warehouse of the day's
        // marked lines; only those lines take its package.
        fb::Query link(db, tr);
        // MAGAZYN can be null, and in SQL an ordinary "=" never matches null. IS NOT DISTINCT FROM
        // treats two nulls as equal, just as GROUP BY does, so lines without a warehouse find
        // their header too.
        link.setSql(
            QStringLiteral("UPDATE ZAMSPRZ SET NR_PACZKI=:NR_PACZKI WHERE KOD=:KOD AND DATA=:DATA AND "
                           "NR_ZAMOW=:NR_ZAMOW AND MAGAZYN IS NOT DISTINCT FROM :MAGAZYN AND "
                           "TERMIN_DOSTAWY=:D1 AND KOMPUTER=444"));
        link.prepare();
        fb::Query header(db, tr);
        // The header is marked with 444 as well, so that the second delete above finds it when the
        // day is taken again. Values that are the same for every header stand in the text, the
        // others are bound.
        header.setSql(QStringLiteral(
            "INSERT INTO ZZAMSPRZ "
            "(ROKMC,NR_PACZKI,TYP,KOD,TRASA,PLATNIK,NR_DOK,NR_ZAMOW,MAGAZYN,TERMIN_DOSTAWY,"
            "TERM_ZAPL,TERM_DNI,JAKPLACI,DATA,DATA_FAKTURY,NUMFAK,WARTOSC,ILOSC,INFO1,INFO2,INFO3,AWIZACJA,"
            "OPERATOR,AKWIZYTOR,KOMPUTER,WYBOR,WYSLANE,WSK,OPIS) VALUES "
            "(:ROKMC,:NR_PACZKI,1,:KOD,:TRASA,0,'',"
            ":NR_ZAMOW,:MAGAZYN,:TERMIN_DOSTAWY,:TERM_ZAPL,:TERM_DNI,:JAKPLACI,:DATA,:PUSTA,'',:WARTOSC,:"
            "ILOSC,'','','','',"
            ":OPERATOR,'',444,0,0,0,'')"));
        header.prepare();
        fb::Query groups(db, tr);
        // Lines of one order may differ in payment date, payment kind or route, while the header
        // has room for one of each, so the largest is taken. Quantity and value are summed, so the
        // header's totals match its lines.
        groups.setSql(QStringLiteral(
            "SELECT "
            "KOD,DATA,NR_ZAMOW,MAGAZYN,MAX(TERM_ZAPL),MAX(JAKPLACI),MAX(TRASA),SUM(ILOSC),SUM(WARTOSC) "
            "FROM ZAMSPRZ WHERE TERMIN_DOSTAWY=:D1 AND KOMPUTER=444 GROUP BY KOD,DATA,NR_ZAMOW,MAGAZYN "
            "ORDER BY NR_ZAMOW"));
        fb::bind(groups, dayParam);
        struct Group {
            fb::Value kod, date, number, warehouse, due, pays, route, quantity, value;
        };
        // The groups are read to the end and the cursor closed before any update, because the loop
        // below changes the same ZAMSPRZ rows that the query reads.
        std::vector<Group> found;
        for (groups.open(); !groups.eof(); groups.next())
            found.push_back({groups.field(0), groups.field(1), groups.field(2), groups.field(3),
                             groups.field(4), groups.field(5), groups.field(6), groups.field(7),
                             groups.field(8)});
        groups.close();
        core::KeyDrawer keys(db, tr);
        for (const Group& g : found) {
            // One key per group, written to the lines by link and to the header by the insert
            // after it; both have to use this same number.
            const qint64 key = keys.next();
            fb::bind(link, {{QStringLiteral("NR_PACZKI"), key},
                            {QStringLiteral("KOD"), g.kod},
                            {QStringLiteral("DATA"), g.date},
                            {QStringLiteral("NR_ZAMOW"), g.number},
                            {QStringLiteral("MAGAZYN"), g.warehouse},
                            {QStringLiteral("D1"), day}});
            link.execute();
            // Both end days are counted: a date of 10 September with payment due on 24 September
            // gives 14 + 1 = 15. A due date before the order date would go below zero from two
            // days back, and is then written as 0.
            const qint64 days = g.date.toDate().daysTo(g.due.toDate()) + 1;
            // The delivery date and the order date are both the group's DATA, and the period comes
            // from it too, so the header agrees with the lines it was made from.
            ExecuteRow(header,
                       {{QStringLiteral("ROKMC"), PeriodOf(g.date.toDate())},
                        {QStringLiteral("NR_PACZKI"), key},
                        {QStringLiteral("KOD"), g.kod},
                        {QStringLiteral("TRASA"), g.route},
                        {QStringLiteral("NR_ZAMOW"), g.number},
                        {QStringLiteral("MAGAZYN"), g.warehouse},
                        {QStringLiteral("TERMIN_DOSTAWY"), g.date},
                        {QStringLiteral("DATA"), g.date},
                        {QStringLiteral("TERM_ZAPL"), g.due},
                        {QStringLiteral("TERM_DNI"), days < 0 ? qint64(0) : days},
                        {QStringLiteral("JAKPLACI"), g.pays},
                        {QStringLiteral("PUSTA"), core::ZeroDate()},
                        {QStringLiteral("WARTOSC"), g.value},
                        {QStringLiteral("ILOSC"), g.quantity},
                        {QStringLiteral("OPERATOR"), login()}},
                       QStringLiteral("BLAD:") + g.number.toString() + QStringLiteral("\r"));
        }
    });
    // The closing message must not appear when the save was refused, so a failure leaves here
    // first.
    if (!written) return false;
    // StepInfo is optional and may be unset, whereas the message after it is shown in any case.
    if (t.StepInfo) t.StepInfo(QStringLiteral("Doczytano"));
    core::interaction().message(QStringLiteral("Doczytano"));
    return true;
}

} // namespace takeover
