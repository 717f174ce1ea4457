/*
 * Fills the yearly stock tables month by month from dBase or Paradox files. For documents, each
 * source row becomes a named parameter set covering stockColumns and is inserted in a transaction
 * that first empties the month. Documents are found by comparing neighbouring rows, so the rows of
 * one document must stand together. After a dBase month is written, the warehouse register is
 * built from the new rows and a package procedure runs. Stock cards take a path of their own, with
 * a second pass for dBase. Each month routine sets t.CurrentPeriod before it works.
 */
#include "takeover/stock/StockDocuments.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/KeyDrawer.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/detail/SaveRoutines.h"
#include "platform/db/Error.h"
#include "takeover/items/Items.h"
#include "takeover/stock/Cells.h"
#include "takeover/window/Packages.h"
#include "takeover/window/TakeOver.h"
#include "takeover/window/TakeOverOptions.h"
#include "takeover/window/Writing.h"

#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>

namespace takeover {

namespace {

using core::Decimal;
using core::LocalTable;
using core::Money;

// "OdKiedyFakturaMP" when it is not set: 1 January 2120.
constexpr int kNoMarkedInvoicesDay = 80355;

// Pairs a percentage, held with two decimals, with the rate, symbol and gross flag it stands for.
struct VatRow {
    Decimal percentage;
    StockVat vat;
};

// Decimal(2200, 2) is 22.00. The rows flagged true hold the share of VAT within a gross amount:
// 22/122 is 18.03 %, 23/123 is 18.70 %, 8/108 is 7.41 %. The percentage -1.00 gives "ZW", which
// has rate 0 like "00" but keeps its own symbol.
const std::array<VatRow, 15>& vatTable() {
    static const std::array<VatRow, 15> rows{{
        {Decimal(-100, 2), {QStringLiteral("ZW"), 0, false}},
        {Decimal(0, 2), {QStringLiteral("00"), 0, false}},
        {Decimal(300, 2), {QStringLiteral("03"), 3, false}},
        {Decimal(500, 2), {QStringLiteral("05"), 5, false}},
        {Decimal(600, 2), {QStringLiteral("06"), 6, false}},
        {Decimal(700, 2), {QStringLiteral("07"), 7, false}},
        {Decimal(800, 2), {QStringLiteral("08"), 8, false}},
        {Decimal(2200, 2), {QStringLiteral("22"), 22, false}},
        {Decimal(2300, 2), {QStringLiteral("23"), 23, false}},
        {Decimal(291, 2), {QStringLiteral("03"), 3, true}},
        {Decimal(476, 2), {QStringLiteral("05"), 5, true}},
        {Decimal(654, 2), {QStringLiteral("07"), 7, true}},
        {Decimal(741, 2), {QStringLiteral("08"), 8, true}},
        {Decimal(1803, 2), {QStringLiteral("22"), 22, true}},
        {Decimal(1870, 2), {QStringLiteral("23"), 23, true}},
    }};
    return rows;
}

using namespace cells;

// The dBase loop uses this to leave out a line whose DATA or DATADWP cell gives no date at all.
bool readsAsDate(const LocalTable& s, int r, const char* c) {
    return s.date(r, QString::fromLatin1(c)).has_value();
}
// The value is rounded as a double first and then turned into a Decimal of the same number of
// digits, so the conversion has nothing further to cut off.
Decimal rounded(double v, int digits) {
    return Decimal::fromDouble(core::RoundAmount(digits, v), digits);
}
Decimal rate(int r) {
    return Decimal::fromInt(r);
}

// A column added here needs a value in both DbaseStockLineValues and ParadoxStockLineValues,
// because one insert text serves both. The order shapes only the statement, as values are matched
// by name.
const QStringList& stockColumns() {
    static const QStringList c{
        "NR_PACZKI",    "ROKMC",       "TYPZ",        "TYPS",         "TYPM",         "TYPP",
        "REJ",          "KOD",         "PLATNIK",     "ROBR",         "MAGAZYN",      "KIERUNEK",
        "ASORT",        "JM",          "OBCY_ASORT",  "GRUPA_AS",     "BYLO",         "PN",
        "ILOSC",        "ILOSC2",      "ILOSC3",      "NRCENY",       "CENA",         "CENA2",
        "CENA_UPUST",   "CENA_NETTO",  "CENA_BRUTTO", "CENA_EWID",    "CENA_ZAKUPU",  "PROCENT_UPUSTU",
        "KWOTA_UPUSTU", "WARTOSC",     "WART_BRUTTO", "PODATEK",      "WART_ZAK",     "CZYZVAT",
        "PARTIA",       "LOKALIZACJA", "NUMFAK",      "NR_DOK",       "NR_ZAMOW",     "NUMPOFAK",
        "RODZ_DOK",     "KOMPUTER",    "OPERATOR",    "JAKPLACI",     "FV",           "FANO",
        "RF",           "STATUS_UE",   "WSK",         "DATA_FAKTURY", "DATA_DWP",     "DATA_FAKOR",
        "TERM_ZAPL",    "DATA_WPLYWU", "DATA_WPISU",  "DATA_PART",    "DATA_POP",     "NR_TATU",
        "WBZ",          "WPW",         "RC",          "CMR",          "DK_TRAIL",     "PL_AUTO",
        "CENA_WALUTA",  "CENA_WAL",    "KURS",        "WART_WALUTA",  "NETTO_WALUTA", "VAT_WALUTA",
        "SYM_WAL",      "STAWKA_VAT",  "KOD_VAT",     "LP",           "TYPASORT",     "TRASA",
        "OPIS"};
    return c;
}

// The five columns given as literals are part of the statement itself, so the value builders must
// not supply them.
QString stockInsert(const QString& table) {
    return InsertSql(table, stockColumns(),
                     {{"ROZLEC", "''"}, {"KOD2", "0"}, {"KLUCZYK", "0"}, {"IL_OPAK", "0"}, {"STKN", "0"}});
}

// The batch of a dBase line under "Brak KAPAC": the purchase price in its
// shortest form after "P".
QString priceBatch(const Decimal& price) {
    // Trailing zeros vanish in this form: 12.50 gives "P12.5" and 12.00 gives "P12". Equal prices
    // thus give the same batch whatever their number of decimals.
    return QStringLiteral("P") + QString::number(price.toDouble(), 'g', 15);
}

// An item's goods group, unit and kind, as the goods-group step sets them on
// the month's lines afterwards: written with the line, they leave that step
// nothing to rewrite. Looked up once per item of the month.
class ItemGroups {
public:
    // A table name cannot be bound as a parameter, so it passes through checkedIdentifier before
    // it joins the text. The item code is bound, which lets one prepared query serve all items.
    ItemGroups(fb::Database& db, fb::Transaction& tr, const QString& items) : query_(db, tr) {
        query_.setSql(QStringLiteral("SELECT GRUPA, JM, TYPASORT FROM ") + core::checkedIdentifier(items) +
                      QStringLiteral(" WHERE ASORT=:ASORT"));
        query_.prepare();
    }
    // Takes the item code from the ASORT value already in the set and overwrites GRUPA_AS, JM and
    // TYPASORT in place. It must therefore run after the line's values are built and before the
    // row is inserted; a set without ASORT is left as it is.
    void fill(fb::Params& values) {
        const auto item = std::find_if(values.begin(), values.end(),
                                       [](const auto& v) { return v.first == QStringLiteral("ASORT"); });
        if (item == values.end()) return;
        const QString code = item->second.toString();
        auto found = known_.find(code);
        if (found == known_.end()) {
            query_.setParam(QStringLiteral("ASORT"), code);
            query_.open();
            // An item the table does not know is remembered as three nulls. It is not looked up
            // again, and its lines get null in place of the empty texts and the 0 set by the
            // builder.
            std::array<fb::Value, 3> row{fb::Value::null(), fb::Value::null(), fb::Value::null()};
            if (!query_.eof())
                for (int i = 0; i < 3; ++i)
                    row[i] = query_.field(i);
            query_.close();
            found = known_.insert(code, row);
        }
        for (auto& [name, value] : values) {
            if (name == QStringLiteral("GRUPA_AS")) value = found->at(0);
            if (name == QStringLiteral("JM")) value = found->at(1);
            if (name == QStringLiteral("TYPASORT")) value = found->at(2);
        }
    }

private:
    fb::Query query_;
    // Keyed by item code; the three values keep the order of the SELECT: GRUPA, JM, TYPASORT. The
    // object is made inside one month's transaction and ends with it, so nothing is carried over
    // to another month.
    QHash<QString, std::array<fb::Value, 3>> known_;
};

} // namespace

// The year is the last four characters of the active month, not an argument: with an active month
// ending in 2011, month 3 gives "2011.03". Changing the active month changes which year every
// month routine writes to.
QString MonthPeriod(int month) {
    return core::g().ActiveMonth.right(4) + u'.' + QStringLiteral("%1").arg(month, 2, 10, QChar(u'0'));
}

// After rescaling to two decimals the match must be exact. 18.03 gives symbol 22 with the gross
// flag, 22.00 the same symbol without it; a percentage outside the table, such as 10.00, gives a
// default StockVat.
StockVat SetVatRateFromPercent(const Decimal& percentage) {
    const Decimal p = percentage.rescaled(2);
    for (const VatRow& row : vatTable())
        if (row.percentage == p) return row.vat;
    return {};
}

// The setting is a number of days counted from core::ZeroDate(). The fallback lies so far ahead
// that ordinary invoice dates never reach it, which leaves the marking off.
QDate MarkedInvoiceDate() {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QStringLiteral("OdKiedyFakturaMP"), QStringLiteral("SPRZEDAZ"),
                                       kNoMarkedInvoicesDay, core::KindInteger, v);
    return core::ZeroDate().addDays(v.toInt());
}

// Works out what the dBase line does not hold, in an order that matters: VAT rate, discounted
// price, net and gross amounts, purchase price and value, then the batch, which may be made from
// the purchase price. The empty JM and GRUPA_AS and the 0 in TYPASORT are placeholders that
// ItemGroups::fill replaces before the insert.
fb::Params DbaseStockLineValues(TakeOver& t, const LocalTable& s, int r, int package, int lineNo,
                                const QDate& markedFrom) {
    const QDate zero = core::ZeroDate();
    const QString item = NormaliseItemCode(t.ConvertDosText(s, r, QStringLiteral("ASORT")));
    bool isNumber = false;
    int reg = text(s, r, "REJ").trimmed().toInt(&isNumber);
    // A register that is not a number counts as 0 before the offset is added. "12" thus becomes 12
    // or 112, and "A" becomes 0 or 100.
    if (!isNumber) reg = 0;
    if (core::OffsetsLegacyRegisterNumbers()) reg += 100;

    const qint64 sourceFv = integer(s, r, "FV");
    const qint64 sourceFano = integer(s, r, "FANO");
    const qint64 typs = integer(s, r, "TYPS");
    const qint64 typz = integer(s, r, "TYPZ");
    const qint64 wsk1 = has(s, "WSK1") ? integer(s, r, "WSK1") : 0;
    const QDate data = dateOrZero(s, r, "DATA");
    // Only 8 and 9 are renumbered, and FV 3 then clears the result. The source value stays in
    // sourceFano because DATA_FAKOR below is decided by it, not by the new number.
    qint64 fano = sourceFano == 8 ? 888 : (sourceFano == 9 ? 90 : sourceFano);
    if (sourceFv == 3) fano = 0;
    // Each later test overrides the earlier ones. A line with TYPS 4 and WSK1 7 ends with 4, and
    // FV 3 turns either into 8; the TYPZ test further down comes last and beats them all.
    qint64 rf = 0;
    if (typs == 4) rf = 7;
    if (wsk1 == 7) rf = 4;
    if (sourceFv == 3) rf = 8;
    qint64 fv = sourceFv;
    // The day markedFrom itself already counts as marked, and only FV 1 is changed.
    if (typs == 1 && data >= markedFrom && fv == 1) fv = 11;
    if (typz == 1 && wsk1 == 0) {
        rf = 1;
        fv = 111;
    }

    const StockVat vat = SetVatRateFromPercent(number(s, r, "PPO"));
    // The signs of the two percentages are dropped before adding, so -5 and 3 make a discount of 8
    // %.
    const double discountPercent =
        std::fabs(number(s, r, "OWS").toDouble()) + std::fabs(number(s, r, "IWS").toDouble());
    const double quantity = core::RoundAmount(3, number(s, r, "ILOSC").toDouble());
    const double sourcePrice = number(s, r, "CENA").toDouble();
    const double price = core::RoundAmount(4, sourcePrice);
    double discounted = core::RoundAmount(4, number(s, r, "CENA_UPUST").toDouble());
    // A discounted price of zero is taken as not filled in and is worked out: 10.00 less 8 % gives
    // 9.20. A discounted price present in the file is kept even if it disagrees with the
    // percentages.
    if (discounted == 0) discounted = core::RoundAmount(4, price - price * discountPercent / 100);

    const Money value = Money::fromDecimal(number(s, r, "WARTOSC"));
    Money net, tax, gross;
    Decimal netPrice, grossPrice;
    // For a gross-priced line the source value already contains the VAT: 122.00 at rate 22 splits
    // into 22.00 tax and 100.00 net. The net is found by subtraction, so net and tax always add up
    // to the source value.
    if (vat.gross) {
        gross = value;
        netPrice = core::NetFromGross(rate(vat.rate), Money::fromDouble(discounted)).toDecimal();
        tax = core::VatFromGross(rate(vat.rate), value);
        net = value - tax;
        grossPrice = rounded(discounted, 4);
    } else {
        // Here the source value is net and the tax is put on top: 100.00 at rate 22 gives 22.00
        // tax and 122.00 gross.
        netPrice = rounded(discounted, 4);
        net = value;
        tax = net.mulDiv(vat.rate, 100);
        gross = net + tax;
        // The gross unit price comes from the rounded line total, 122.00 over 3 pieces giving
        // 40.667. With a quantity of zero it is built from the unit price instead, as there is
        // nothing to divide by.
        grossPrice = quantity != 0
                         ? rounded(gross.toDouble() / quantity, 3)
                         : rounded(discounted + core::RoundAmount(3, discounted * vat.rate / 100), 4);
    }

    const qint64 side = integer(s, r, "ROBR");
    const Decimal sourceQuantity = number(s, r, "ILOSC");
    // Later sources win: CENA_ZAK or the purchase value per piece first, then the line's own price
    // when ROBR is 1. If the column is absent and the quantity is zero, the price keeps its
    // default value unless a later step sets it.
    Decimal purchasePrice;
    if (has(s, "CENA_ZAK"))
        purchasePrice = number(s, r, "CENA_ZAK");
    else if (quantity != 0)
        purchasePrice = rounded(number(s, r, "WART_ZAK").toDouble() / quantity, 2);
    if (side == 1) purchasePrice = number(s, r, "CENA");
    Decimal purchaseValue = number(s, r, "WART_ZAK");
    // Only a purchase value of zero is worked out, and only for ROBR 1: 3 pieces at 4.20 give
    // 12.60. A value present in the file stands.
    if (side == 1 && purchaseValue.unscaled() == 0)
        purchaseValue = rounded(sourceQuantity.toDouble() * purchasePrice.toDouble(), 2);
    // This option replaces both figures whatever was chosen above, so it has to follow those
    // steps. It also has to precede the batch, since priceBatch uses the price decided here.
    if (opt::ValuesPurchasesAtSalePrice()) {
        purchasePrice = rounded(price, 4);
        purchaseValue = rounded(sourceQuantity.toDouble() * price, 2);
    }

    // The last source that applies wins: price batch, then PARTIA, then PARTIA_ZAK. What counts is
    // that the column exists, so an empty cell also replaces an earlier batch.
    QString batch;
    if (t.NoKapac) batch = priceBatch(purchasePrice);
    if (opt::TakesOverDocumentBatchNumbers() && has(s, "PARTIA")) batch = text(s, r, "PARTIA");
    if (core::KeepsStockBatchNumbers() && has(s, "PARTIA_ZAK")) batch = text(s, r, "PARTIA_ZAK").left(20);

    const QString dwp = text(s, r, "DWP");
    // For TYPZ 1 the two dates change places: DATA goes to DATA_DWP below, and the invoice date
    // comes from DATADWP. DATA_FA takes precedence over that when it lies after the zero date.
    QDate invoiceDate = data;
    if (typz == 1) {
        invoiceDate = dateOrZero(s, r, "DATADWP");
        if (has(s, "DATA_FA") && dateOrZero(s, r, "DATA_FA") > zero)
            invoiceDate = dateOrZero(s, r, "DATA_FA");
    }
    QDate underlying = zero;
    if (has(s, "DATA_POP")) underlying = dateOrZero(s, r, "DATA_POP");
    const QString direction = text(s, r, "KIERUNEK").trimmed().left(core::ParamStore().WarehouseCodeLength());

    // The source's DWP text fills both NR_DOK and NUMPOFAK. TYPS 4 is stored as 7 in TYPS and in
    // ROBR alike, although the purchase price above was chosen by the source's ROBR. BYLO 1
    // becomes -1, and anything else becomes 1.
    return fb::Params{{"NR_PACZKI", package},
                      {"ROKMC", t.CurrentPeriod},
                      {"TYPZ", typz},
                      {"TYPS", typs == 4 ? qint64(7) : typs},
                      {"TYPM", integer(s, r, "TYPM")},
                      {"TYPP", 0},
                      {"REJ", reg},
                      {"KOD", integer(s, r, "KOD")},
                      {"PLATNIK", has(s, "PLATNIK") ? integer(s, r, "PLATNIK") : qint64(0)},
                      {"ROBR", typs == 4 ? qint64(7) : side},
                      {"MAGAZYN", text(s, r, "MAGAZYN").trimmed()},
                      {"KIERUNEK", direction},
                      {"ASORT", item},
                      {"JM", QString()},
                      {"OBCY_ASORT", QStringLiteral(" ")},
                      {"GRUPA_AS", QString()},
                      {"BYLO", integer(s, r, "BYLO") == 1 ? -1 : 1},
                      {"PN", has(s, "PN") ? integer(s, r, "PN") : qint64(0)},
                      {"ILOSC", sourceQuantity},
                      {"ILOSC2", number(s, r, "ILOSC2")},
                      {"ILOSC3", 0},
                      {"NRCENY", text(s, r, "NRCENY")},
                      {"CENA", rounded(price, 4)},
                      {"CENA2", number(s, r, "CENA2")},
                      {"CENA_UPUST", rounded(discounted, 4)},
                      {"CENA_NETTO", netPrice},
                      {"CENA_BRUTTO", grossPrice},
                      {"CENA_EWID", number(s, r, "CENA3")},
                      {"CENA_ZAKUPU", purchasePrice},
                      {"PROCENT_UPUSTU", Decimal::fromDouble(discountPercent, 4)},
                      {"KWOTA_UPUSTU", rounded(std::fabs(number(s, r, "WARPRO").toDouble()), 2)},
                      {"WARTOSC", net},
                      {"WART_BRUTTO", gross},
                      {"PODATEK", tax},
                      {"WART_ZAK", purchaseValue},
                      {"CZYZVAT", vat.gross ? 1 : 0},
                      {"PARTIA", batch.left(20)},
                      {"LOKALIZACJA", QString()},
                      {"NUMFAK", text(s, r, "NUMFAK").left(20)},
                      {"NR_DOK", dwp},
                      {"NR_ZAMOW", has(s, "NR_ZAMOW") ? text(s, r, "NR_ZAMOW") : QString()},
                      {"NUMPOFAK", dwp},
                      {"RODZ_DOK", text(s, r, "RODZ_DOK")},
                      {"KOMPUTER", has(s, "KOMPUTER") ? integer(s, r, "KOMPUTER") : qint64(0)},
                      {"OPERATOR", text(s, r, "OPERATOR")},
                      {"JAKPLACI", has(s, "JAKPLACI") ? integer(s, r, "JAKPLACI") : qint64(0)},
                      {"FV", fv},
                      {"FANO", fano},
                      {"RF", rf},
                      {"STATUS_UE", has(s, "UNIA") ? integer(s, r, "UNIA") : qint64(0)},
                      {"WSK", has(s, "WSK") ? integer(s, r, "WSK") : qint64(0)},
                      {"DATA_FAKTURY", invoiceDate},
                      {"DATA_DWP", typz == 1 ? data : dateOrZero(s, r, "DATADWP")},
                      {"DATA_FAKOR", sourceFano != 0 && sourceFano != 9 ? dateOrZero(s, r, "DATAF") : zero},
                      {"TERM_ZAPL", data},
                      {"DATA_WPLYWU", dateOrZero(s, r, "DATADWP")},
                      {"DATA_WPISU", dateOrZero(s, r, "DATA_WPISU")},
                      {"DATA_PART", zero},
                      {"DATA_POP", underlying},
                      {"NR_TATU", QString()},
                      {"WBZ", QString()},
                      {"WPW", QString()},
                      {"RC", 0},
                      {"CMR", QString()},
                      {"DK_TRAIL", QString()},
                      {"PL_AUTO", QString()},
                      {"CENA_WALUTA", 0},
                      {"CENA_WAL", 0},
                      {"KURS", 0},
                      {"WART_WALUTA", 0},
                      {"NETTO_WALUTA", 0},
                      {"VAT_WALUTA", 0},
                      {"SYM_WAL", QString()},
                      {"STAWKA_VAT", vat.rate},
                      {"KOD_VAT", vat.symbol},
                      {"LP", lineNo},
                      {"TYPASORT", 0},
                      {"TRASA", fb::Value::null()},
                      {"OPIS", has(s, "INFO") ? t.ConvertDosText(s, r, QStringLiteral("INFO")) : QString()}};
}

// Paradox lines already hold their net, gross and tax amounts, so these are carried over and only
// currency totals are worked out. The caller decides marked once for the whole file, where the
// dBase builder compares the date of each line. The file's own package number is stored in
// KOMPUTER, because NR_PACZKI takes the newly drawn key.
fb::Params ParadoxStockLineValues(const LocalTable& s, int r, int package, const QString& period,
                                  bool marked) {
    const QDate zero = core::ZeroDate();
    const auto r2 = [&](const char* c) { return number(s, r, c).rescaled(2); };
    const auto cut = [&](const char* c) { return text(s, r, c).left(20); };
    const qint64 sourceFano = integer(s, r, "FANO");
    // Only 8 is renumbered here and 9 stays 9. The DATA_FAKOR test below looks at this result, so
    // it leaves the date out for 0 and for a 90 that the file already holds.
    const qint64 fano = sourceFano == 8 ? 888 : sourceFano;
    qint64 fv = integer(s, r, "FV");
    if (integer(s, r, "TYPS") == 1 && marked && fv == 1) fv = 11;
    const auto term = s.date(r, QStringLiteral("TERM_ZAPL"));
    const QDate invoiceDate = dateOrZero(s, r, "DATA_FAKTURY");
    QString description = has(s, "OPIS") ? text(s, r, "OPIS") : QString();
    // An absent or empty description is stored as a single space, not as an empty text.
    if (description.isEmpty()) description = QStringLiteral(" ");

    fb::Params p{
        {"NR_PACZKI", package},
        {"ROKMC", period},
        {"TYPZ", integer(s, r, "TYPZ")},
        {"TYPS", integer(s, r, "TYPS")},
        {"TYPM", integer(s, r, "TYPM")},
        {"TYPP", 0},
        {"REJ", integer(s, r, "REJ")},
        {"KOD", integer(s, r, "KOD")},
        {"PLATNIK", integer(s, r, "PLATNIK")},
        {"ROBR", integer(s, r, "ROBR")},
        {"MAGAZYN", text(s, r, "MAGAZYN")},
        {"KIERUNEK", text(s, r, "KIERUNEK")},
        {"ASORT", text(s, r, "ASORT")},
        {"JM", QString()},
        {"OBCY_ASORT", QString()},
        {"GRUPA_AS", QString()},
        {"BYLO", integer(s, r, "BYLO")},
        {"PN", integer(s, r, "PN")},
        {"ILOSC", number(s, r, "ILOSC")},
        {"ILOSC2", number(s, r, "ILOSC2")},
        {"ILOSC3", 0},
        {"NRCENY", text(s, r, "NRCENY")},
        {"CENA", r2("CENA")},
        {"CENA2", number(s, r, "CENA2")},
        {"CENA_UPUST", r2("CENA_UPUST")},
        {"CENA_NETTO", r2("CENA_NETTO")},
        {"CENA_BRUTTO", r2("CENA_BRUTTO")},
        {"CENA_EWID", number(s, r, "CENA_EWID")},
        {"CENA_ZAKUPU", number(s, r, "CENA_ZAKUPU")},
        {"PROCENT_UPUSTU", number(s, r, "PROCENT_UPUSTU")},
        {"KWOTA_UPUSTU", r2("KWOTA_UPUSTU")},
        {"WARTOSC", r2("WARTOSC")},
        {"WART_BRUTTO", number(s, r, "WART_BRUTTO")},
        {"PODATEK", r2("PODATEK")},
        {"WART_ZAK", number(s, r, "WART_ZAK")},
        {"CZYZVAT", integer(s, r, "CZYZVAT") != 0 || s.logical(r, QStringLiteral("CZYZVAT")) ? 1 : 0},
        {"PARTIA", cut("PARTIA")},
        {"LOKALIZACJA", text(s, r, "LOKALIZACJA")},
        {"NUMFAK", cut("NUMFAK")},
        {"NR_DOK", cut("NR_DOK")},
        {"NR_ZAMOW", cut("NR_ZAMOW")},
        {"NUMPOFAK", has(s, "NUMPOFAK") ? cut("NUMPOFAK") : QString()},
        {"RODZ_DOK", text(s, r, "RODZ_DOK")},
        {"KOMPUTER", integer(s, r, "NR_PACZKI")},
        {"OPERATOR", text(s, r, "OPERATOR").left(4)},
        {"JAKPLACI", integer(s, r, "JAKPLACI")},
        {"FV", fv},
        {"FANO", fano},
        {"RF", integer(s, r, "RF")},
        {"STATUS_UE", has(s, "STATUS_UE") ? integer(s, r, "STATUS_UE") : qint64(0)},
        {"WSK", integer(s, r, "WSK")},
        {"DATA_FAKTURY", invoiceDate},
        {"DATA_DWP", dateOrZero(s, r, "DATA_DWP")},
        {"DATA_FAKOR", fano != 0 && fano != 90 ? dateOrZero(s, r, "DATA_FAKOR") : zero},
        {"TERM_ZAPL", has(s, "TERM_ZAPL") && term && term->isValid() ? *term : invoiceDate},
        {"DATA_WPLYWU", dateOrZero(s, r, "DATA_WPLYWU")},
        {"DATA_WPISU", dateOrZero(s, r, "DATA_WPISU")},
        {"DATA_PART", has(s, "DATA_PART") ? dateOrZero(s, r, "DATA_PART") : zero},
        {"DATA_POP", has(s, "DATA_POP") ? dateOrZero(s, r, "DATA_POP") : zero},
        {"NR_TATU", QString()},
        {"WBZ", QString()},
        {"WPW", QString()},
        {"CENA_WALUTA", number(s, r, "CENA_WALUTA")},
        {"KURS", number(s, r, "KURS")},
        {"SYM_WAL", text(s, r, "SYM_WAL")},
        {"STAWKA_VAT", integer(s, r, "STAWKA_VAT")},
        {"KOD_VAT", text(s, r, "KOD_VAT")},
        {"LP", integer(s, r, "LP")},
        {"TYPASORT", integer(s, r, "TYPASORT")},
        {"TRASA", integer(s, r, "TRASA")},
        {"OPIS", description}};
    // RC answers for the whole group: when it is absent, CMR, DK_TRAIL, PL_AUTO and CENA_WAL are
    // not looked for either. Both branches set the same five names, as the insert needs each of
    // them; CENA_WAL then falls back on CENA_WALUTA.
    if (has(s, "RC")) {
        p << fb::Params{{"RC", integer(s, r, "RC")},
                        {"CMR", text(s, r, "CMR")},
                        {"DK_TRAIL", text(s, r, "DK_TRAIL")},
                        {"PL_AUTO", text(s, r, "PL_AUTO")},
                        {"CENA_WAL", number(s, r, "CENA_WAL")}};
    } else {
        p << fb::Params{{"RC", 0},
                        {"CMR", QString()},
                        {"DK_TRAIL", QString()},
                        {"PL_AUTO", QString()},
                        {"CENA_WAL", number(s, r, "CENA_WALUTA")}};
    }
    // The gross currency amount is computed from the net and the rate, 100.00 at 23 giving 123.00.
    // The VAT is the difference of the two, 23.00, so the three amounts agree to the last digit.
    if (has(s, "NETTO_WALUTA")) {
        const Decimal netCurrency = number(s, r, "NETTO_WALUTA");
        const Decimal grossCurrency =
            rounded(netCurrency.toDouble() + netCurrency.toDouble() * integer(s, r, "STAWKA_VAT") / 100.0, 2);
        p << fb::Params{{"WART_WALUTA", grossCurrency},
                        {"NETTO_WALUTA", netCurrency},
                        {"VAT_WALUTA", Difference(grossCurrency, netCurrency).rescaled(2)}};
    } else {
        // Without a net column the one currency value serves as both net and gross, which leaves
        // no VAT.
        p << fb::Params{{"WART_WALUTA", number(s, r, "WART_WALUTA")},
                        {"NETTO_WALUTA", number(s, r, "WART_WALUTA")},
                        {"VAT_WALUTA", 0}};
    }
    return p;
}

// Emptying and refilling the month form one transaction. The two steps that follow for dBase run
// after it has been written, so when one of them answers false the stock lines stay in place.
bool TakeOverStockDocumentsMonth(TakeOver& t, int month) {
    const QDate markedFrom = MarkedInvoiceDate();
    t.CurrentPeriod = MonthPeriod(month);
    const QString period = t.CurrentPeriod;
    const bool paradox = t.Source == SourceKind::Paradox;
    const QString relative =
        t.MonthFolder(month) + (paradox ? QStringLiteral("\\MAGA.DB") : QStringLiteral("\\MAGA.DBF"));
    if (!t.SourceExists(relative)) return true;
    // The result is the suffix that completes the table names, for MAGA here and for KARTAS in the
    // item lookup below. It is fetched before the transaction opens.
    const QString year = EnsureYearTables(t, core::g().ActiveMonth.right(4),
                                          {QStringLiteral("MAGA"), QStringLiteral("KARTAS")});
    const QString table = QStringLiteral("MAGA") + year;

    LocalTable source;
    if (!t.OpenSourceTable(
            relative,
            paradox ? QStringLiteral("NR_PACZKI,KOD,NUMFAK")
                    : QStringLiteral("TYPZ,TYPS,TYPM,MAGAZYN,KOD,DATA,NUMFAK,ROBR,RODZ_DOK,KIERUNEK"),
            source)) {
        // The file was found above, so failing to open it is an error and not the harmless case of
        // a month without documents.
        t.WriteFailed = true;
        return false;
    }
    const QString insertText = stockInsert(table);
    const bool written = WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        core::EnsureMonthOpen(db, tr, period);
        // Clearing the month first lets the takeover be repeated: a second run replaces the lines
        // and does not double them.
        fb::execute(db, tr, QStringLiteral("Delete from ") + table + QStringLiteral(" where ROKMC=:ROKMC"),
                    {{"ROKMC", period}});
        fb::Query insert(db, tr);
        insert.setSql(insertText);
        insert.prepare();
        // A key per document: one statement for the month's keys.
        core::KeyDrawer keys(db, tr);
        const int total = source.rowCount();
        int count = 0;
        if (paradox) {
            // The first row's invoice date decides for the whole file. The test on total keeps an
            // empty file from being read at row 0.
            const bool marked = total > 0 && dateOrZero(source, 0, "DATA_FAKTURY") >= markedFrom;
            // The outer loop has no step of its own: the inner one moves r past every row with the
            // same key, and at least past the first. The separators keep the parts distinct, so 1
            // and 23 do not look like 12 and 3.
            for (int r = 0; r < total;) {
                const QString key = text(source, r, "NR_PACZKI") + u'|' + text(source, r, "KOD") + u'|' +
                                    text(source, r, "NUMFAK");
                const int package = static_cast<int>(keys.next());
                for (; r < total && text(source, r, "NR_PACZKI") + u'|' + text(source, r, "KOD") + u'|' +
                                            text(source, r, "NUMFAK") ==
                                        key;
                     ++r) {
                    ++count;
                    if (t.Progress)
                        t.Progress(QStringLiteral("MAGA:") + QString::number(count), count, total);
                    ExecuteRow(insert, ParadoxStockLineValues(source, r, package, period, marked),
                               QStringLiteral("MAGA:") + text(source, r, "NUMFAK") +
                                   QStringLiteral("  Asort:") + text(source, r, "ASORT") + u'\n');
                }
            }
            return;
        }
        // dBase: every refused line is said; the month rolls back at its end.
        std::optional<QString> refused;
        ItemGroups groups(db, tr, QStringLiteral("KARTAS") + year);
        const QStringList documentKeys{"TYPZ", "TYPS",   "TYPM",     "MAGAZYN", "DATA",
                                       "KOD",  "NUMFAK", "RODZ_DOK", "ROBR",    "KIERUNEK"};
        // The cells are compared as trimmed raw text without being read as numbers or dates. All
        // ten must agree, and they are the same columns that are passed to OpenSourceTable.
        const auto sameDocument = [&](int a, int b) {
            for (const QString& c : documentKeys)
                if (source.raw(a, c).trimmed() != source.raw(b, c).trimmed()) return false;
            return true;
        };
        for (int r = 0; r < total;) {
            const int first = r;
            // The key is drawn before the line is tested, so a line left out still uses one up and
            // package numbers may have gaps.
            const int package = static_cast<int>(keys.next());
            if (t.Progress)
                t.Progress(QString::number(count) + QStringLiteral("  ") + text(source, r, "NUMFAK"), count,
                           total);
            const qint64 side = integer(source, r, "ROBR");
            // A document needs at least one non-zero type, ROBR 1 or 2, and two readable dates.
            // Only its first line is tested; the lines after it join by sameDocument alone.
            const bool taken = (integer(source, r, "TYPZ") != 0 || integer(source, r, "TYPS") != 0 ||
                                integer(source, r, "TYPM") != 0) &&
                               (side == 1 || side == 2) && readsAsDate(source, r, "DATA") &&
                               readsAsDate(source, r, "DATADWP");
            if (!taken) {
                ++r;
                continue;
            }
            int lineNo = 0;
            // The first turn compares the row with itself, so r always moves on. lineNo restarts
            // at 1 for each document and becomes LP, while count runs through the whole month for
            // the progress display.
            for (; r < total && sameDocument(first, r); ++r) {
                ++count;
                ++lineNo;
                try {
                    fb::Params values = DbaseStockLineValues(t, source, r, package, lineNo, markedFrom);
                    groups.fill(values);
                    ExecuteRow(insert, values, QString(),
                               QStringLiteral("\nAsort:") +
                                   t.ConvertDosText(source, r, QStringLiteral("ASORT")) +
                                   QStringLiteral("\nNr faktury:") + text(source, r, "NUMFAK"));
                } catch (const RowRefused& e) {
                    // An earlier refusal is shown only once another arrives. Of three refused
                    // lines, two are shown here and the third leaves with the exception below.
                    if (refused) core::interaction().message(*refused);
                    refused = e.text();
                }
            }
        }
        // Thrown inside the callback, so the delete and all lines inserted so far are undone
        // together, even if a single line was refused.
        if (refused) throw RowRefused(*refused);
    });
    if (!written) return false;
    // Paradox months skip this: their REJMAG rows come from a file of their own through
    // TakeOverWarehouseRegisterMonth. The register has to wait for the stock lines, as it is
    // summed from them.
    if (!paradox) {
        if (!BuildWarehouseRegisterMonth(t, month)) return false;
        if (!RunPackageProcedure(t, package::StockGroups, month)) return false;
    }
    return true;
}

// Reads the month's lines back from the MAGA table, not from the source file, so it must run after
// they have been written. REJMAG is emptied for the month and refilled with one row per package.
bool BuildWarehouseRegisterMonth(TakeOver& t, int month) {
    t.CurrentPeriod = MonthPeriod(month);
    const QString period = t.CurrentPeriod;
    const QString year = EnsureYearTables(t, core::g().ActiveMonth.right(4), {QStringLiteral("MAGA")});
    const QString table = QStringLiteral("MAGA") + year;
    const QString login = core::g().UserLogin;
    const int station = core::ParamStore().StationNumber;
    return WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        core::EnsureMonthOpen(db, tr, period);
        fb::execute(db, tr, QStringLiteral("Delete from REJMAG where ROKMC=:ROKMC"), {{"ROKMC", period}});
        fb::Query groups(db, tr);
        // Only lines with TYPM 1 and both other types 0 count as warehouse documents. The ordering
        // by package number is needed by the loop below, which recognises a repeated package only
        // when it directly follows.
        groups.setSql(
            QStringLiteral("Select NR_PACZKI,KOD,DATA_Faktury,NUMFAK,MAGAZYN,KIERUNEK,ROBR,RODZ_DOK,"
                           "Sum(ilosc) As Ilosc,Sum(wartosc) As Wartosc from ") +
            table +
            QStringLiteral(" WHERE ROKMC=:ROKMC AND TYPM=1 and TYPS=0 And TYPZ=0 "
                           "GROUP BY NR_PACZKI,KOD,DATA_FAKTURY,NUMFAK,MAGAZYN,KIERUNEK,ROBR,RODZ_DOK "
                           "ORDER BY NR_PACZKI"));
        groups.setParam(QStringLiteral("ROKMC"), period);
        groups.open();
        fb::Query insert(db, tr);
        insert.setSql(
            InsertSql(QStringLiteral("REJMAG"),
                      {"NR_PACZKI", "DATA_DWP", "ROKMC", "NUMFAK", "MAGAZYN", "KIERUNEK", "ROBR", "RODZ_DOK",
                       "WARTOSC", "ILOSC", "OPERATOR", "KOMPUTER", "DATA_FAKOR", "DATA_WPISU"},
                      {{"NR_PACZKI2", "0"},
                       {"FANO", "0"},
                       {"NUMPOFAK", "''"},
                       {"NR_DOK", "''"},
                       {"LOKALIZACJA", "''"},
                       {"TRESC", "''"}}));
        insert.prepare();
        std::optional<qint64> last;
        for (; !groups.eof(); groups.next()) {
            const qint64 package = groups.field(0).toInt();
            // One row per package number is written, taken from its first group. The optional
            // starts empty, so the first package is never mistaken for a repeat.
            if (last && *last == package) continue;
            last = package;
            ExecuteRow(insert,
                       {{"NR_PACZKI", package},
                        {"DATA_DWP", groups.field(2).toDate()},
                        {"ROKMC", period},
                        {"NUMFAK", groups.field(3).toString().left(20)},
                        {"MAGAZYN", groups.field(4).toString()},
                        {"KIERUNEK", groups.field(5).toString()},
                        {"ROBR", groups.field(6).toInt()},
                        {"RODZ_DOK", groups.field(7).toString()},
                        {"ILOSC", groups.field(8).toDecimal()},
                        {"WARTOSC", groups.field(9).toDecimal()},
                        {"OPERATOR", login},
                        {"KOMPUTER", station},
                        {"DATA_FAKOR", core::ZeroDate()},
                        {"DATA_WPISU", QDateTime(core::ZeroDate(), QTime(0, 0))}},
                       QStringLiteral("REJMAG:") + groups.field(3).toString() + u'\n');
        }
    });
}

namespace {

// The totals of the stock file under "Brak KAPAC", written as a dBase table
// of their own so that the stock-card writer reads them as it reads rows.
bool writeTotals(const LocalTable& s, const QStringList& keys, const QStringList& sums,
                 const QStringList& sumNames, const QString& maxDate, const QString& path, LocalTable& out) {
    // Answers false if grouping, creating, appending, finishing or reopening fails; the caller
    // decides what that means.
    const auto groups = s.groupBy(keys, sums);
    if (!groups) return false;
    std::vector<dbase::FieldDef> fields;
    for (const QString& k : keys) {
        // Key fields keep the type, length and decimals of the source, because their cells are
        // copied raw further down. A width of 20 is used only when the source gives no definition.
        const char type = s.columnType(k);
        const dbase::FieldDef* def = s.columnDef(k);
        fields.push_back({k.toLatin1(), type, def ? def->length : 20, def ? def->decimals : 0});
    }
    // Sums and names are matched by position, so both lists must have the same length and order. A
    // sum may change its name: the second pass writes the total of SP as PRZYCHOD.
    for (const QString& c : sumNames)
        fields.push_back({c.toLatin1(), 'N', 19, 4});
    if (!maxDate.isEmpty()) fields.push_back({maxDate.toLatin1(), 'D', 8, 0});
    dbase::Writer w;
    if (!w.create(path, {}, fields)) return false;
    for (const auto& g : *groups) {
        // The cells must follow the order in which the fields were declared: keys, then sums, then
        // the date.
        std::vector<QByteArray> row;
        for (const QString& k : keys)
            row.push_back(s.raw(g.firstRow, k));
        for (const Decimal& d : g.sums)
            row.push_back(d.toString().toLatin1());
        if (!maxDate.isEmpty()) {
            // The latest date of the group's rows.
            QDate latest;
            // The whole file is read again for every group, so the time grows with rows times
            // groups. A group without a valid date gets an empty cell.
            for (int r = 0; r < s.rowCount(); ++r) {
                bool same = true;
                for (const QString& k : keys)
                    same = same && s.raw(r, k).trimmed() == s.raw(g.firstRow, k).trimmed();
                const auto d = s.date(r, maxDate);
                if (same && d && d->isValid() && (!latest.isValid() || *d > latest)) latest = *d;
            }
            row.push_back(latest.isValid() ? latest.toString(QStringLiteral("yyyyMMdd")).toLatin1()
                                           : QByteArray());
        }
        if (!w.append(row)) return false;
    }
    // The writer has to finish the file before the table is opened for reading.
    return w.finish() && out.open(path);
}

} // namespace

// The first pass writes the stock rows, and for dBase a second pass adds the cost-price rows to
// the same table through the same statement. Under NoKapac both passes read totals made from the
// stock file; otherwise the second one reads KAPAC.DBF. One transaction covers both.
bool TakeOverStockCardsMonth(TakeOver& t, int month, bool deleteFirst) {
    t.CurrentPeriod = MonthPeriod(month);
    const QString period = t.CurrentPeriod;
    const bool paradox = t.Source == SourceKind::Paradox;
    const QString folder = t.MonthFolder(month) + u'\\';
    const QString relative = folder + (paradox ? QStringLiteral("KAMA.DB") : QStringLiteral("KAMA_.DBF"));
    if (!t.SourceExists(relative)) return true;
    const QString year = EnsureYearTables(t, core::g().ActiveMonth.right(4), {QStringLiteral("KAMA")});
    const QString table = QStringLiteral("KAMA") + year;

    LocalTable stock;
    if (!t.OpenSourceTable(relative,
                           paradox ? QStringLiteral("MAGAZYN,ASORT,TYPM") : QStringLiteral("MAGAZYN,ASORT"),
                           stock)) {
        t.WriteFailed = true;
        return false;
    }
    // Holds the totals files and deletes them when it goes out of scope. It is declared before
    // pass1Totals so that it outlives the table reading from it.
    QTemporaryDir work;
    LocalTable pass1Totals;
    if (!paradox && t.NoKapac &&
        !writeTotals(stock, {QStringLiteral("MAGAZYN"), QStringLiteral("ASORT")},
                     {QStringLiteral("SP"), QStringLiteral("SP2"), QStringLiteral("WART_SP")},
                     {QStringLiteral("SP"), QStringLiteral("SP2"), QStringLiteral("WART_SP")},
                     QStringLiteral("DATA_INW"), work.filePath(QStringLiteral("p1.dbf")), pass1Totals)) {
        core::interaction().message(QStringLiteral("Brak pliku ") + relative);
        t.WriteFailed = true;
        return false;
    }
    // From here on the first pass does not need to know whether it reads the file itself or its
    // totals.
    const LocalTable& pass1 = !paradox && t.NoKapac ? pass1Totals : stock;
    const QString insertText =
        InsertSql(table, {"ROKMC",     "TYPM",        "MAGAZYN",  "ASORT",   "DATA",    "CENA",    "PARTIA",
                          "DOK_ZAK",   "LOKALIZACJA", "GRUPA_AS", "JM",      "SP",      "SP2",     "SP3",
                          "PRZYCHODY", "ROZCHODY",    "PILOSC2",  "RILOSC2", "PILOSC3", "RILOSC3", "CENA_SR",
                          "WART_SP",   "WART_PRZ",    "DATA_INW", "DATA_ZUZ"},
                  {{"REZERWACJA", "0"}});
    const bool written = WriteOnce(t, [&](fb::Database& db, fb::Transaction& tr) {
        // Without deleteFirst the rows are added to whatever the month already holds.
        if (deleteFirst)
            fb::execute(db, tr,
                        QStringLiteral("Delete from ") + table + QStringLiteral(" where ROKMC=:ROKMC"),
                        {{"ROKMC", period}});
        fb::Query insert(db, tr);
        insert.setSql(insertText);
        insert.prepare();
        QString refusal;
        const StockRowKind kind = paradox ? StockRowKind::ParadoxStock : StockRowKind::DbaseStock;
        for (int r = 0; r < pass1.rowCount(); ++r) {
            if (t.Progress)
                t.Progress(QStringLiteral("KAMA:") + QString::number(r + 1), r + 1, pass1.rowCount());
            // The row writer leaves its reason in refusal. The throw undoes the whole month,
            // including the delete, so a single refused row keeps the old cards in place.
            if (!WriteStockCardRow(t, kind, t.NoKapac, pass1, r, insert, &refusal))
                throw RowRefused(QStringLiteral("KAMA:") + refusal);
        }
        // Paradox needs only the one pass; leaving the callback without an exception ends the
        // write normally.
        if (paradox) return;
        LocalTable pass2;
        if (t.NoKapac) {
            // Date and price join the keys here, so two rows that agree in all four with SP 3 and
            // 4 become one with PRZYCHOD 7. The empty maxDate leaves out the extra date field.
            if (!writeTotals(stock,
                             {QStringLiteral("MAGAZYN"), QStringLiteral("ASORT"), QStringLiteral("DATA"),
                              QStringLiteral("CENA")},
                             {QStringLiteral("SP")}, {QStringLiteral("PRZYCHOD")}, QString(),
                             work.filePath(QStringLiteral("p2.dbf")), pass2))
                return;
            for (int r = 0; r < pass2.rowCount(); ++r)
                if (!WriteStockCardRow(t, StockRowKind::CostPrice, true, pass2, r, insert, &refusal))
                    throw RowRefused(QStringLiteral("KAMA:") + refusal);
            return;
        }
        // If KAPAC.DBF does not open, the callback ends without an exception, and the rows of the
        // first pass are kept.
        if (!t.OpenSourceTable(folder + QStringLiteral("KAPAC.DBF"), QStringLiteral("MAGAZYN,ASORT"), pass2))
            return;
        for (int r = 0; r < pass2.rowCount(); ++r)
            if (!WriteStockCardRow(t, StockRowKind::CostPrice, false, pass2, r, insert, &refusal))
                throw RowRefused(QStringLiteral("KAPAC:") + refusal);
    });
    return written;
}

} // namespace takeover
