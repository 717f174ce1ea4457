/*
 * Turns a request for a printout of exchange differences into a configured listing. The chosen
 * layout decides the columns, the nested groups with their header and footer texts, and the
 * summary; the statement and its parameters come ready-made in the request and must return the
 * fields that layout names. Small helpers build the texts as functions, which are evaluated
 * against the current row while printing. Four of the layouts also get contractor names from a map
 * in the request, of the kind ContractorNames returns, instead of from the statement.
 */
#include "payments/currency/DifferencePrintouts.h"

#include "payments/currency/CurrencyListing.h"
#include "platform/db/Database.h"

namespace payments {

namespace {

using listing::Column;
using listing::GroupLayout;
using listing::Kind;
using report::PrintContext;

// A null field gives an empty text, so a label built on it shows just its caption.
QString textDifferencePrintouts(const PrintContext& ctx, const char* field) {
    const fb::Value v = ctx.value(QString::fromLatin1(field));
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The rate table's line of a currency header: table, date and rate.
QString rateTable(const PrintContext& ctx) {
    // PKURS, TABELA and DZIEN are read from the row at hand, so both revaluation statements must
    // return them. A null rate leaves the end of the line empty; otherwise it is rescaled to four
    // decimals.
    const fb::Value rate = ctx.value(QStringLiteral("PKURS"));
    return textDifferencePrintouts(ctx, "SYM_WAL") + QStringLiteral("   Kurs wg tabeli ") +
           textDifferencePrintouts(ctx, "TABELA") + QStringLiteral(" z dnia:") +
           listing::Dmy(ctx.value(QStringLiteral("DZIEN"))) + QStringLiteral("   ") +
           (rate.isNull() ? QString() : rate.toDecimal().rescaled(4).toString());
}

// Shared by the two layouts of month sums, whose statements must both return these eight fields.
// All are summed, so they appear in the group footers and the summary.
QList<Column> eightValues() {
    return {{QStringLiteral("Wart. w WAL."), QStringLiteral("WART_WALUTA"), 50, Kind::Amount, true},
            {QStringLiteral("Zapłata Wal."), QStringLiteral("ZAPLATA_WAL"), 50, Kind::Amount, true},
            {QStringLiteral("Saldo WAl"), QStringLiteral("SALDO_WAL"), 50, Kind::Amount, true},
            {QStringLiteral("Wart. PLN"), QStringLiteral("WART_PLN"), 50, Kind::Amount, true},
            {QStringLiteral("Zapłata PLN"), QStringLiteral("ZAPLATA_PLN"), 50, Kind::Amount, true},
            {QStringLiteral("Saldo PLN"), QStringLiteral("SALDO_PLN"), 50, Kind::Amount, true},
            {QStringLiteral("Różnica PLUS"), QStringLiteral("ROZNICA_PLUS"), 50, Kind::Amount, true},
            {QStringLiteral("Różnica MINUS"), QStringLiteral("ROZNICA_MINUS"), 50, Kind::Amount, true}};
}

// The caption is copied into the function but the field name is kept as a bare pointer, so it must
// outlive the report. Pass string literals, as the calls here do. Without a field the caption is
// the whole text.
listing::Text label(const QString& caption, const char* field = nullptr) {
    return [caption, field](const PrintContext& ctx) {
        return field ? caption + textDifferencePrintouts(ctx, field) : caption;
    };
}

// Needs NAZWA in the row, either from the statement or as the computed column added in
// MakeDifferenceReport.
listing::Text contractorHeader() {
    return [](const PrintContext& ctx) {
        return textDifferencePrintouts(ctx, "KOD") + QStringLiteral("  ") +
               textDifferencePrintouts(ctx, "NAZWA");
    };
}

} // namespace

// Reads the whole of KARTOD in one pass, so that naming a row later costs a lookup in memory
// rather than a query. Should a code occur twice, the later row replaces the earlier one.
QHash<int, QString> ContractorNames(fb::Database& db) {
    QHash<int, QString> out;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("SELECT KOD, NAZWA FROM KARTOD"));
            for (q.open(); !q.eof(); q.next())
                out.insert(static_cast<int>(q.field(0).toInt()), q.field(1).toString().trimmed());
            q.close();
        },
        fb::ReadOnlyOptions());
    return out;
}

// Each case sets only what differs from the defaults of ListingLayout: landscape, page numbers on,
// rates with four decimals, no groups. The computed and count columns are collected beside the
// layout and handed over with it at the end.
std::unique_ptr<report::Report> MakeDifferenceReport(fb::Database& db, const DifferencePrintRequest& r) {
    listing::ListingLayout s;
    s.title = r.title;
    s.companyName = r.companyName;
    QList<listing::Computed> computed;
    QList<listing::Count> counts;
    // False for the two revaluation layouts, which take NAZWA from their own statement.
    const bool month = r.layout != DifferenceLayout::RevaluationInvoices &&
                       r.layout != DifferenceLayout::RevaluationContractors;
    // The currency sums are left out because they show neither a code nor a name.
    if (month && r.layout != DifferenceLayout::CurrencySums) {
        // The function below captures its own copy of the map, so it does not depend on the
        // request staying alive.
        const QHash<int, QString> names = r.names;
        computed << listing::Computed{
            QStringLiteral("NAZWA"), report::FieldType::Text, [names](const auto& field) {
                // A code missing from the map looks up as an empty name and is stored as a single
                // space, so the column never holds an empty text.
                const QString n = names.value(static_cast<int>(field(QStringLiteral("KOD")).toInt()));
                return fb::Value(n.isEmpty() ? QStringLiteral(" ") : n);
            }};
    }
    const Column code{QStringLiteral("Kod"), QStringLiteral("KOD"), 30, Kind::Integer};
    switch (r.layout) {
    case DifferenceLayout::InvoiceSums:
        s.name = QStringLiteral("fmQRRoznice");
        s.columns = {{QStringLiteral("Data faktury"), QStringLiteral("DATA_FAKTURY"), 42, Kind::Date},
                     {QStringLiteral("Nr faktury"), QStringLiteral("NR_FAKTURY"), 70}};
        s.columns << eightValues();
        // The inner group repeats the currency in its keys. With KOD alone, a contractor who ends
        // one currency and begins the next would not be told apart by key. The currency group has
        // no header here, only a footer.
        s.groups = {{{QStringLiteral("SYM_WAL")}, {}, label(QStringLiteral("RAZEM "), "SYM_WAL")},
                    {{QStringLiteral("SYM_WAL"), QStringLiteral("KOD")},
                     contractorHeader(),
                     label(QStringLiteral("Razem kontrahent"))}};
        s.summary = QStringLiteral("OGÓŁEM ZESTAWIENIE");
        break;
    case DifferenceLayout::ContractorSums:
        s.name = QStringLiteral("fmQRRoznice");
        s.columns = {code, {QStringLiteral("Skrót nazwy"), QStringLiteral("NAZWA"), 80}};
        s.columns << eightValues();
        // Code and name are columns in this layout, so the currency is the only level of grouping.
        s.groups = {{{QStringLiteral("SYM_WAL")},
                     label(QString(), "SYM_WAL"),
                     label(QStringLiteral("RAZEM "), "SYM_WAL")}};
        s.summary = QStringLiteral("OGÓŁEM ZESTAWIENIE");
        break;
    case DifferenceLayout::PaymentsByContractor: {
        s.name = QStringLiteral("fmQRWRoznice2");
        // Replaces the default mask of four decimals for both rate columns, the invoice's and the
        // payment's.
        s.rateMask = QStringLiteral("0.0####");
        // The rows show ROZNICA_KURS, but the footers show the sums of the gains and the losses
        // one above the other. Differences of 10 and -4 thus stay visible as two figures instead
        // of netting to 6.
        Column difference{QStringLiteral("Różnica kurs"), QStringLiteral("ROZNICA_KURS"), 50, Kind::Amount,
                          true};
        difference.upperSum = QStringLiteral("ROZNICA_PLUS");
        difference.lowerSum = QStringLiteral("ROZNICA_MINUS");
        s.columns = {
            {QStringLiteral("Data zapłaty"), QStringLiteral("DATA_ZAPLATY"), 42, Kind::Date},
            {QStringLiteral("Nr wyciągu"), QStringLiteral("NR_DOWODU"), 60},
            {QStringLiteral("Nr faktury"), QStringLiteral("NR_FAKTURY"), 70},
            {QStringLiteral("Wart. w WAL."), QStringLiteral("WART_WALUTA"), 50, Kind::Amount, true},
            {QStringLiteral("Wart. PLN"), QStringLiteral("WART_PLN"), 50, Kind::Amount, true},
            {QStringLiteral("Kurs faktury"), QStringLiteral("KURS_FA"), 36, Kind::Rate},
            {QStringLiteral("Zapłata WAL"), QStringLiteral("ZAPLATA_WALUTA"), 50, Kind::Amount, true},
            {QStringLiteral("Zapłata PLN"), QStringLiteral("ZAPLATA_PLN"), 50, Kind::Amount, true},
            {QStringLiteral("Kurs zapłaty"), QStringLiteral("KURS"), 36, Kind::Rate},
            difference};
        // Each key list extends the one before it, so a change at an outer level also changes
        // every level inside it: currency, contractor, bank document, invoice.
        const QStringList contractor{QStringLiteral("SYM_WAL"), QStringLiteral("KOD")};
        const QStringList document =
            contractor + QStringList{QStringLiteral("DATA_ZAPLATY"), QStringLiteral("NR_DOWODU")};
        const QStringList invoice = document + QStringList{QStringLiteral("NR_FAKTURY")};
        // An invoice's footer shows under an invoice of two payment lines or more.
        counts << listing::Count{QStringLiteral("X_N_FAKTURY"),
                                 contractor + QStringList{QStringLiteral("NR_FAKTURY")}};
        // The count for the invoice footer leaves out the document. An invoice paid once on each
        // of two documents therefore counts 2 and gets a footer under both. The last value of the
        // invoice group turns on plain sums, so its footer shows the sum of ROZNICA_KURS itself
        // instead of the gain and loss pair.
        s.groups = {{{QStringLiteral("SYM_WAL")},
                     label(QString(), "SYM_WAL"),
                     label(QStringLiteral("Razem "), "SYM_WAL")},
                    {contractor, contractorHeader(), label(QStringLiteral("Razem kontrahent"))},
                    {document, {}, label(QStringLiteral("Suma wyciągu"))},
                    {invoice,
                     {},
                     [](const PrintContext& ctx) {
                         return QStringLiteral("--------------- Suma faktury----------") +
                                textDifferencePrintouts(ctx, "NR_FAKTURY") + QStringLiteral("==");
                     },
                     QStringLiteral("X_N_FAKTURY"),
                     true}};
        s.summary = QStringLiteral("OGÓŁEM ");
        break;
    }
    case DifferenceLayout::PaymentsByDocument: {
        s.name = QStringLiteral("fmQRWRoznice3");
        s.rateMask = QStringLiteral("0.0####");
        // Losses and gains have columns of their own here, so no stacked sums are needed in the
        // footers.
        s.columns = {
            {QStringLiteral("Kontrahent"), QStringLiteral("KOD"), 36, Kind::Integer},
            {QStringLiteral("Data faktury"), QStringLiteral("DATA_FAKTURY"), 42, Kind::Date},
            {QStringLiteral("Nr faktury"), QStringLiteral("NR_FAKTURY"), 70},
            {QStringLiteral("Wart. w WAL."), QStringLiteral("WART_WALUTA"), 50, Kind::Amount, true},
            {QStringLiteral("Wart. PLN"), QStringLiteral("WART_PLN"), 50, Kind::Amount, true},
            {QStringLiteral("Kurs faktury"), QStringLiteral("KURS_FA"), 36, Kind::Rate},
            {QStringLiteral("Zapłata WAL"), QStringLiteral("ZAPLATA_WALUTA"), 50, Kind::Amount, true},
            {QStringLiteral("Zapłata PLN"), QStringLiteral("ZAPLATA_PLN"), 50, Kind::Amount, true},
            {QStringLiteral("Kurs zapłaty"), QStringLiteral("KURS"), 36, Kind::Rate},
            {QStringLiteral("Różn.MINUS"), QStringLiteral("ROZNICA_MINUS"), 50, Kind::Amount, true},
            {QStringLiteral("Różn.PLUS"), QStringLiteral("ROZNICA_PLUS"), 50, Kind::Amount, true}};
        // The levels are nested the other way round from the previous layout: the document comes
        // before the contractor, so a contractor is totalled within one document, not across all
        // his payments.
        const QStringList document{QStringLiteral("SYM_WAL"), QStringLiteral("DATA_ZAPLATY"),
                                   QStringLiteral("NR_DOWODU")};
        const QStringList contractor = document + QStringList{QStringLiteral("KOD")};
        const QStringList invoice = contractor + QStringList{QStringLiteral("NR_FAKTURY")};
        // Both counts use exactly the keys of their groups, so each is the number of rows in that
        // group. A contractor with rows for invoices A, A and B in one document counts 3 and gets
        // a footer; A counts 2 and gets one too, while B counts 1 and gets none.
        counts << listing::Count{QStringLiteral("X_N_KONTR"), contractor}
               << listing::Count{QStringLiteral("X_N_FAKTURY"), invoice};
        s.groups = {
            {{QStringLiteral("SYM_WAL")},
             label(QStringLiteral("Rodzaj waluty: "), "SYM_WAL"),
             label(QStringLiteral("Razem waluta "), "SYM_WAL")},
            {document,
             [](const PrintContext& ctx) {
                 // The document is identified by its payment date and number together, matching
                 // the group's keys.
                 return QStringLiteral("Data zapłaty ") +
                        listing::Dmy(ctx.value(QStringLiteral("DATA_ZAPLATY"))) +
                        QStringLiteral("   Nr wyciągu ") + textDifferencePrintouts(ctx, "NR_DOWODU");
             },
             label(QStringLiteral("Razem wyciąg "), "NR_DOWODU")},
            {contractor, {}, label(QStringLiteral("Razem kontrahent "), "KOD"), QStringLiteral("X_N_KONTR")},
            {invoice,
             {},
             [](const PrintContext& ctx) {
                 return QStringLiteral("--------- Suma faktury ----------") +
                        textDifferencePrintouts(ctx, "NR_FAKTURY");
             },
             QStringLiteral("X_N_FAKTURY")}};
        s.summary = QStringLiteral("OGOLEM ");
        break;
    }
    // A flat table without groups: its only sums are those of the summary.
    case DifferenceLayout::CurrencySums:
        s.name = QStringLiteral("fmQRWRoznice3");
        s.pageNumbers = false;
        s.columns = {
            {QStringLiteral("SYM.WAL"), QStringLiteral("SYM_WAL"), 40},
            {QStringLiteral("Wart. w WAL."), QStringLiteral("WART_WALUTA"), 50, Kind::Amount, true},
            {QStringLiteral("Wart. PLN"), QStringLiteral("WART_PLN"), 50, Kind::Amount, true},
            {QStringLiteral("Zapłata WAL"), QStringLiteral("ZAPLATA_WALUTA"), 50, Kind::Amount, true},
            {QStringLiteral("Zapłata PLN"), QStringLiteral("ZAPLATA_PLN"), 50, Kind::Amount, true},
            {QStringLiteral("Różn.MINUS"), QStringLiteral("ROZNICA_MINUS"), 50, Kind::Amount, true},
            {QStringLiteral("Różn.PLUS"), QStringLiteral("ROZNICA_PLUS"), 50, Kind::Amount, true}};
        s.summary = QStringLiteral("OGOLEM ");
        break;
    case DifferenceLayout::RevaluationInvoices:
        s.name = QStringLiteral("fmQRRoznice");
        s.landscape = false;
        // The number comes from NUMFAK here, not NR_FAKTURY, and KURS is the invoice's rate,
        // whereas in the payment layouts it is the payment's. The second caption line tells apart
        // the columns that share a first line, such as the two balances in PLN.
        s.columns = {{QStringLiteral("Data faktury"), QStringLiteral("DATA_FAKTURY"), 42, Kind::Date},
                     {QStringLiteral("Nr faktury"), QStringLiteral("NUMFAK"), 66},
                     {QStringLiteral("Saldo WAl"), QStringLiteral("SALDO_WAL"), 50, Kind::Amount, true},
                     {QStringLiteral("Saldo PLN"), QStringLiteral("SALDO_PLN"), 50, Kind::Amount, true},
                     {QStringLiteral("Kurs faktury"), QStringLiteral("KURS"), 36, Kind::Rate},
                     {QStringLiteral("Saldo PLN"), QStringLiteral("PLN_POKURS"), 50, Kind::Amount, true,
                      QStringLiteral("wg tabeli kurs")},
                     {QStringLiteral("Różnica kurs"), QStringLiteral("ROZNICA_PLUS"), 50, Kind::Amount, true,
                      QStringLiteral("PLUS")},
                     {QStringLiteral("Różnica kurs"), QStringLiteral("ROZNICA_MINUS"), 50, Kind::Amount, true,
                      QStringLiteral("MINUS")}};
        // The currency header carries the rate table, its date and the rate. The contractor header
        // relies on the statement for NAZWA, as no computed column is added for this layout.
        s.groups = {
            {{QStringLiteral("SYM_WAL")}, rateTable, label(QStringLiteral("Razem waluta "), "SYM_WAL")},
            {{QStringLiteral("SYM_WAL"), QStringLiteral("KOD")},
             contractorHeader(),
             label(QStringLiteral("Razem kontrahent "), "KOD")}};
        s.summary = QStringLiteral("koniec wydruku");
        break;
    case DifferenceLayout::RevaluationContractors:
        s.name = QStringLiteral("fmQRRoznice");
        s.landscape = false;
        // The same balances and differences as in the invoice layout, but without an invoice's
        // date, number and rate.
        s.columns = {{QStringLiteral("KOD"), QStringLiteral("KOD"), 30, Kind::Integer},
                     {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 100},
                     {QStringLiteral("Saldo WAl"), QStringLiteral("SALDO_WAL"), 50, Kind::Amount, true},
                     {QStringLiteral("Saldo PLN"), QStringLiteral("SALDO_PLN"), 50, Kind::Amount, true},
                     {QStringLiteral("Saldo PLN"), QStringLiteral("PLN_POKURS"), 50, Kind::Amount, true,
                      QStringLiteral("wg tabeli kurs")},
                     {QStringLiteral("Różnica kurs"), QStringLiteral("ROZNICA_PLUS"), 50, Kind::Amount, true,
                      QStringLiteral("PLUS")},
                     {QStringLiteral("Różnica kurs"), QStringLiteral("ROZNICA_MINUS"), 50, Kind::Amount, true,
                      QStringLiteral("MINUS")}};
        // The empty third entry means no footer: the group only prints the rate line above its
        // rows, and the sums are left to the summary.
        s.groups = {{{QStringLiteral("SYM_WAL")}, rateTable, {}}};
        s.summary = QStringLiteral("Razem waluta");
        break;
    }
    // The listing holds its own copy of the layout and its own rows, so the local objects here may
    // go once it is built.
    return std::make_unique<listing::Listing>(db, r.statement.sql, r.statement.params, s, computed, counts);
}

} // namespace payments
