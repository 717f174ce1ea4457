/*
 * Opens the work table TEMP_WALR3 for the grid and the invoice choice, and lays out its printed
 * listing in two forms. The rows must have been written by PrepareOverdue beforehand; nothing here
 * computes a balance or filters an invoice. The statement and the layout depend on each other: the
 * groups of each listing are keyed on the leading columns of its ORDER BY, so a change of one
 * needs the same change in the other.
 */
#include "payments/currency/OverduePrintouts.h"

#include "core/db/FieldFormats.h"
#include "payments/currency/CurrencyListing.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Database.h"

namespace payments {

namespace {

using listing::Column;
using listing::Kind;
using report::PrintContext;

// A null field gives an empty string and padding is cut, so a caption such as "Razem waluta " is
// followed directly by the bare symbol, or by nothing.
QString text(const PrintContext& ctx, const char* field) {
    const fb::Value v = ctx.value(QString::fromLatin1(field));
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

OverdueRows::OverdueRows(fb::Database& temp) : list_(temp) {}

// The formats go on after the opening because they apply to the fields of the opened set; a
// statement that fails throws before that step.
void OverdueRows::open(const QString& sql) {
    list_.openOrThrow(sql);
    core::FormatFields(list_.dataSet());
}

void OverdueRows::openGrid() {
    open(QStringLiteral("SELECT * FROM TEMP_WALR3 ORDER BY SYM_WAL, KOD"));
    // Hiding has to wait until the statement is open, as it works on the opened set's fields. A
    // column that is not found is skipped.
    for (const char* hidden : {"ROKMC", "IDENT"})
        if (data::Field* f = list_.dataSet().findField(QString::fromLatin1(hidden))) f->visible = false;
}

void OverdueRows::openInvoiceChoice() {
    open(QStringLiteral("SELECT NR_FAKTURY, DATA_FAKTURY, TERMIN_ZAPL, SYM_WAL, SALDO_WAL, KOD FROM "
                        "TEMP_WALR3 ORDER BY DATA_FAKTURY"));
}

// Both orders begin with the group keys used in MakeOverdueListing: due date and currency in the
// first, currency and contractor in the second. With another order a group would break up into
// several, each with its own partial total.
QString OverdueListingSql(bool byDueDate) {
    return byDueDate
               ? QStringLiteral("SELECT * FROM TEMP_WALR3 ORDER BY TERMIN_ZAPL, SYM_WAL, KOD")
               : QStringLiteral("SELECT * FROM TEMP_WALR3 ORDER BY SYM_WAL, KOD, TERMIN_ZAPL, DATA_FAKTURY");
}

std::unique_ptr<report::Report> MakeOverdueListing(fb::Database& temp, const OverduePrintRequest& r) {
    listing::ListingLayout s;
    s.landscape = false;
    s.companyName = r.companyName;
    // The first title line becomes the title and the others follow below it. With an empty list
    // value(0) gives an empty title and mid(1) an empty list, so no check is needed.
    s.title = r.titleLines.value(0);
    s.titleLines = r.titleLines.mid(1);
    s.summary = QStringLiteral("OGÓŁEM");
    // One line per currency: amounts of different currencies are not added together.
    s.summaryPerValue = QStringLiteral("SYM_WAL");
    // The payment date as a text: blank when there is none.
    const QList<listing::Computed> computed{
        {QStringLiteral("X_DATA_ZAPL"), report::FieldType::Text,
         [](const auto& field) { return fb::Value(listing::Dmy(field(QStringLiteral("DATA_ZAPL")))); }}};
    // Shared by both layouts, which differ in the columns placed before and after these.
    const QList<Column> amounts{
        {QStringLiteral("Wartość WAL"), QStringLiteral("WART_WALUTA"), 50, Kind::Amount, true},
        {QStringLiteral("Zapłata WAL"), QStringLiteral("ZAPLATA_WALUTA"), 50, Kind::Amount, true},
        {QStringLiteral("Saldo w WAL"), QStringLiteral("SALDO_WAL"), 50, Kind::Amount, true},
        {QStringLiteral("Saldo w PLN"), QStringLiteral("SALDO_PLN"), 54, Kind::Amount, true}};
    if (!r.byDueDate) {
        s.name = QStringLiteral("fmQRFaPoTerm");
        s.columns = {{QStringLiteral("Data faktury"), QStringLiteral("DATA_FAKTURY"), 40, Kind::Date},
                     {QStringLiteral("Nr faktury"), QStringLiteral("NR_FAKTURY"), 90},
                     {QStringLiteral("Termin zapł."), QStringLiteral("TERMIN_ZAPL"), 40, Kind::Date}};
        s.columns << amounts;
        s.columns << Column{QStringLiteral("Data zapł."), QStringLiteral("X_DATA_ZAPL"), 40}
                  << Column{QStringLiteral("Dni zwłoki"), QStringLiteral("DNI_ZWLOKI"), 30, Kind::Integer}
                  << Column{QStringLiteral("Kurs"), QStringLiteral("KURS_FAKTURY"), 30, Kind::Rate}
                  << Column{QStringLiteral("Rej"), QStringLiteral("REJ"), 16, Kind::Integer};
        // The inner key repeats the currency. If the last row in EUR and the first in USD both
        // belong to contractor 12, KOD alone would not change between them, and his two currencies
        // would run into one total.
        s.groups = {
            {{QStringLiteral("SYM_WAL")},
             {},
             [](const PrintContext& ctx) { return QStringLiteral("Razem waluta ") + text(ctx, "SYM_WAL"); }},
            {{QStringLiteral("SYM_WAL"), QStringLiteral("KOD")},
             [](const PrintContext& ctx) {
                 return text(ctx, "SYM_WAL") + QStringLiteral("  ") + text(ctx, "KOD") +
                        QStringLiteral("  ") + text(ctx, "NAZWA");
             },
             [](const PrintContext& ctx) { return QStringLiteral("Razem kontrahent ") + text(ctx, "KOD"); }}};
    } else {
        s.name = QStringLiteral("fmQrFaTermin");
        s.rateMask = QStringLiteral("0.0000");
        s.columns = {{QStringLiteral("Kod"), QStringLiteral("KOD"), 24, Kind::Integer},
                     {QStringLiteral("Nazwa kontrahenta"), QStringLiteral("NAZWA"), 80},
                     {QStringLiteral("Data faktury"), QStringLiteral("DATA_FAKTURY"), 44, Kind::Date},
                     {QStringLiteral("Nr faktury"), QStringLiteral("NR_FAKTURY"), 76}};
        s.columns << amounts;
        // Only this layout looks at the issued flag; the listing by currency keeps its days column
        // in either case.
        if (!r.issued)
            s.columns << Column{
                QStringLiteral("Dni"),   QStringLiteral("DNI_ZWLOKI"), 24, Kind::Integer, false,
                QStringLiteral("zwłoki")};
        s.columns << Column{QStringLiteral("Kurs"), QStringLiteral("KURS_FAKTURY"), 30, Kind::Rate}
                  << Column{QStringLiteral("Rej"), QStringLiteral("REJ"), 16, Kind::Integer};
        // The due date has a heading but no total line, since one date can hold several
        // currencies; the totals stand at the currency level inside it.
        s.groups = {
            {{QStringLiteral("TERMIN_ZAPL")},
             [](const PrintContext& ctx) {
                 return QStringLiteral("Termin zapłaty ") +
                        listing::Dmy(ctx.value(QStringLiteral("TERMIN_ZAPL")));
             },
             {}},
            {{QStringLiteral("TERMIN_ZAPL"), QStringLiteral("SYM_WAL")},
             [](const PrintContext& ctx) { return text(ctx, "SYM_WAL"); },
             [](const PrintContext& ctx) { return QStringLiteral("Razem waluta ") + text(ctx, "SYM_WAL"); }}};
    }
    // The parameters are empty because both statements read the whole work table; the choices were
    // applied when it was filled.
    return std::make_unique<listing::Listing>(temp, OverdueListingSql(r.byDueDate), fb::Params{}, s,
                                              computed);
}

} // namespace payments
