/*
 * Prints two lists: the transfers issued in a period, grouped by own bank with totals, and the
 * proposed payments. For the first, the request becomes an SQL statement with its parameters, the
 * selection is opened, and its rows go either to a spreadsheet exporter or to the preview. Both
 * printouts copy their rows into a memory source and lay out a report over it, the pair being kept
 * in one SummaryLayout. A printout must therefore stay alive for as long as its report is shown.
 * Positions are in millimetres, measured inside the page margins.
 */
#include "transfers/printing/TransferSummary.h"
#include "platform/report/PrintPort.h"

#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "platform/report/StandardPageHeader.h"
#include "transfers/printing/LayoutStyle.h"
#include "transfers/printing/TransferPrint.h"

#include <QHash>

namespace transfers::printing {

using report::Band;
using report::FieldType;
using report::mm;
using report::TextElement;

namespace {

// The value of a column of the dataset's row, without moving its cursor.
fb::Value cell(data::DataSet& ds, int row, const char* column) {
    // A column that the set lacks gives an empty value instead of an error.
    const int i = ds.fieldIndex(QString::fromLatin1(column));
    return i < 0 ? fb::Value() : ds.valueAt(row, i);
}

QString text(data::DataSet& ds, int row, const char* column) {
    return cell(ds, row, column).toString();
}

} // namespace

// The rows a summary prints, numbered, and its layout.
class SummaryLayout {
public:
    // The report keeps a pointer to these rows. Declared first, they are destroyed after it.
    report::MemoryDataSource rows;
    report::Report layout;
};

// Each order starts with the own bank, because the report breaks its groups on NASZBANK; otherwise
// one bank could come up in several groups with partial sums. NPRZEL at the end settles ties, and
// an unknown order falls back to the transaction date.
QString SummarySortColumns(int sortOrder) {
    switch (sortOrder) {
    case 1:
        return QStringLiteral("NaszBank,DATA,NPRZEL");
    case 2:
        return QStringLiteral("NaszBank,KOD,NPRZEL");
    case 3:
        return QStringLiteral("NaszBank,NAZWA_1W,NPRZEL");
    case 4:
        return QStringLiteral("NaszBank,BANK_W,NPRZEL");
    default:
        return QStringLiteral("NaszBank,DATATRAN,NPRZEL");
    }
}

// The spreadsheet gets these columns in this order, while the preview selects the whole row. The
// mixed case does no harm, as Firebird folds unquoted names to capitals.
QString SummarySpreadsheetColumns() {
    return QStringLiteral(
        "NASZBANK,NPRZEL,DATA,DATATRAN,KOD,KWOTA,kwota_vat,KONTO_W,BANK_W,NAZWA_1W,NAZWA_2W,"
        "ADRES_1W,ADRES_2W,TYTULEM1,TYTULEM2,nip");
}

// Conditions and parameters grow side by side, so a condition with a parameter must append its
// value too. For one bank by issue date the filter reads "NASZBANK=:NASZBANK and DATA>=:ODDNIA and
// DATA<=:DODNIA". The period is added in any case, so WHERE is not left empty.
SummaryStatement SummaryStatementOf(const TZestawieniePrzelewow& request, bool spreadsheet,
                                    const QString& operatorName) {
    SummaryStatement s;
    QStringList conditions;
    // COALESCE is needed because a comparison with NULL is unknown and would drop the rows whose
    // DRUK or PLIK was not filled in. A transfer with a PLIK counts as dealt with even when DRUK
    // is not "T". Other values of the choice add no condition.
    if (request.which == NotYetPrinted)
        conditions << QStringLiteral("COALESCE(DRUK,'')<>'T' and COALESCE(PLIK,'')=''");
    else if (request.which == SentToBank)
        conditions << QStringLiteral("COALESCE(PLIK,'')<>''");
    if (request.oneBank) {
        conditions << QStringLiteral("NASZBANK=:NASZBANK");
        s.params.append({QStringLiteral("NASZBANK"), request.bankNumber});
    }
    if (request.operatorOnly) {
        conditions << QStringLiteral("OPERATOR=:OPERATOR");
        // A transfer keeps the first twelve characters of its operator's name.
        s.params.append({QStringLiteral("OPERATOR"), operatorName.left(12)});
    }
    // The chosen date column serves both bounds, and both ends of the period are included.
    const QString column =
        request.dateBasis == ByTransactionDate ? QStringLiteral("DATATRAN") : QStringLiteral("DATA");
    conditions << column + QStringLiteral(">=:ODDNIA and ") + column + QStringLiteral("<=:DODNIA");
    s.params.append({QStringLiteral("ODDNIA"), request.from});
    s.params.append({QStringLiteral("DODNIA"), request.to});
    s.sql =
        (spreadsheet ? QStringLiteral("SELECT ") + SummarySpreadsheetColumns() : QStringLiteral("SELECT *")) +
        QStringLiteral(" FROM PRZELEWY WHERE ") + conditions.join(QStringLiteral(" and ")) +
        QStringLiteral(" ORDER BY ") + SummarySortColumns(request.sortOrder);
    return s;
}

// Returned by reference so that the exporter can be assigned from outside; it is empty until then.
std::function<void(data::DataSet&)>& SummarySpreadsheet() {
    static std::function<void(data::DataSet&)> exporter;
    return exporter;
}

// True means that there was something to show, not that it was printed or exported. The bank
// number found is written into the caller's request.
bool PrintTransferSummary(fb::Database& db, TZestawieniePrzelewow& request) {
    // The second option selects the spreadsheet; any other answer goes to the preview.
    const bool spreadsheet =
        core::interaction().choice(QStringLiteral("Jaki wydruk ?"),
                                   QStringLiteral("Gdzie skierować zestawienie ?"),
                                   {QStringLiteral("&1 DRUKARKA"), QStringLiteral("&2 EXCEL")}, 0) == 1;
    // The request names the bank, while transfers store its number. A name that is not found gives
    // 0, and with the one-bank filter on, the selection is then limited to NASZBANK 0.
    const auto bank = fb::readRow(db, QStringLiteral("SELECT NR FROM NASZBANK WHERE NAZWA=:NAZWA"),
                                  {{QStringLiteral("NAZWA"), request.bankName}});
    request.bankNumber = bank ? static_cast<int>(bank->at(0).toInt()) : 0;
    const SummaryStatement statement = SummaryStatementOf(request, spreadsheet, core::g().DbUserName);
    // Declared before the set that reads through it, so that it is destroyed after the set.
    fb::Transaction tr(db);
    data::DataSet selection;
    selection.setDatabase(&db, &tr);
    selection.setSql(statement.sql);
    data::bind(selection, statement.params);
    selection.open();
    if (selection.isEmpty()) {
        selection.close();
        core::interaction().message(QStringLiteral("BRAK DANYCH DO WYDRUKU "));
        return false;
    }
    if (spreadsheet) {
        // The name is set before the exporter runs, as the exporter receives nothing but the
        // selection. With no exporter assigned, nothing is written.
        core::g().ExportFileName = QStringLiteral("ZestPrzel.xls");
        if (SummarySpreadsheet()) SummarySpreadsheet()(selection);
    } else {
        PreviewTransferSummary(db, selection, request);
    }
    selection.close();
    return true;
}

void PreviewTransferSummary(fb::Database& db, data::DataSet& selection,
                            const TZestawieniePrzelewow& request) {
    // The printout owns the report and its rows, so it is kept in a variable until the preview
    // returns.
    SummaryPrintout printout(db, selection, request);
    report::showPreview(printout.report());
}

SummaryPrintout::SummaryPrintout(fb::Database& db, data::DataSet& ds, const TZestawieniePrzelewow& request)
    : layout_(std::make_unique<SummaryLayout>()) {
    report::MemoryDataSource& src = layout_->rows;
    // The order of these fields is the order of the values in addRow below; a field added here
    // needs its value at the same place there.
    for (const auto& [name, type] :
         std::initializer_list<std::pair<const char*, FieldType>>{{"LP", FieldType::Integer},
                                                                  {"NASZBANK", FieldType::Integer},
                                                                  {"DATA", FieldType::Date},
                                                                  {"DATATRAN", FieldType::Date},
                                                                  {"KWOTA", FieldType::Number},
                                                                  {"BANK_W", FieldType::Text},
                                                                  {"KONTO_W", FieldType::Text},
                                                                  {"NAZWA", FieldType::Text},
                                                                  {"ADRES_1W", FieldType::Text},
                                                                  {"ADRES_2W", FieldType::Text},
                                                                  {"KOD", FieldType::Integer},
                                                                  {"TYTULEM1", FieldType::Text},
                                                                  {"TYTULEM23", FieldType::Text},
                                                                  {"NPRZEL", FieldType::Text},
                                                                  {"KWOTA_VAT", FieldType::Number},
                                                                  {"BANKLINE", FieldType::Text}})
        src.addField(QString::fromLatin1(name), type);
    // The own bank's line of each group, read once per bank.
    QHash<qint64, QString> bankLines;
    // Rows are read by index, so the position of the caller's cursor plays no part.
    const int count = ds.recordCount();
    for (int row = 0; row < count; ++row) {
        const qint64 nr = cell(ds, row, "NASZBANK").toInt();
        // The cache saves a query per transfer. Bank 3 gives "3  KONTO BANKOWE:" followed by its
        // account and name; a number without a NASZBANK row keeps the caption with a blank after
        // it, so its group still has a heading.
        if (!bankLines.contains(nr)) {
            const auto own = fb::readRow(db, QStringLiteral("SELECT KONTO, NAZWA FROM NASZBANK WHERE NR=:NR"),
                                         {{QStringLiteral("NR"), nr}});
            bankLines.insert(
                nr, QString::number(nr) + QStringLiteral("  KONTO BANKOWE:") +
                        (own ? own->at(0).toString() + u' ' + own->at(1).toString() : QString(u' ')));
        }
        // Some columns are joined to save room: the NIP stands before the name, and the second and
        // third title lines share one field. The running number goes on across banks instead of
        // starting again in each group.
        src.addRow({row + 1, nr, cell(ds, row, "DATA"), cell(ds, row, "DATATRAN"),
                    cell(ds, row, "KWOTA").toMoney(), text(ds, row, "BANK_W"), text(ds, row, "KONTO_W"),
                    text(ds, row, "NIP") + u' ' + text(ds, row, "NAZWA_1W"), text(ds, row, "ADRES_1W"),
                    text(ds, row, "ADRES_2W"), cell(ds, row, "KOD"), text(ds, row, "TYTULEM1"),
                    text(ds, row, "TYTULEM2") + u' ' + text(ds, row, "TYTULEM3"), text(ds, row, "NPRZEL"),
                    cell(ds, row, "KWOTA_VAT").toMoney(), bankLines.value(nr)});
    }

    report::Report& r = layout_->layout;
    r.name = QStringLiteral("TfmQRZprzel");
    r.title = r.name;
    // The source is passed by address. It lives in the SummaryLayout on the heap, so the address
    // stays valid when the constructor returns.
    r.setDataSource(&src);
    const bool portrait = core::PrintsTransferSummaryPortrait();
    r.page.orientation = portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    r.page.marginsMm = QMarginsF(10, 10, 10, 10);
    // Columns are placed on the landscape width and narrowed in proportion on portrait paper.
    const qreal k = portrait ? 190.0 / 277.0 : 1.0;
    const qreal size = portrait ? 5.5 : 7;
    // Left and width are scaled, top and height are not, so the band heights serve both
    // orientations. The smaller portrait font makes up for the narrower columns.
    auto at = [k](qreal left, qreal top, qreal width, qreal height = 3.5) {
        return QRectF(mm(left * k), mm(top), mm(width * k), mm(height));
    };

    Band& ph = r.pageHeader();
    ph.height = mm(5);
    report::StandardPageHeader{.dateAt = at(0, 0, 70),
                               .dateStyle = font(size),
                               .firm = core::ParamStore().CompanyName(),
                               .firmAt = at(80, 0, 130),
                               .firmStyle = font(size + 1, true),
                               .pageAt = at(237, 0, 40),
                               .pageStyle = font(size, false, Qt::AlignRight)}
        .addTo(ph);
    Band& title = r.titleBand();
    title.height = mm(9);
    title.addLabel(QStringLiteral("ZESTAWIENIE WYSTAWIONYCH PRZELEWÓW ZA OKRES ") +
                       core::FormatDateDMY(request.from) + QStringLiteral(" - ") +
                       core::FormatDateDMY(request.to),
                   at(0, 1, 277, 6), font(size + 4, true, Qt::AlignHCenter));

    // Positions are landscape millimetres. A transfer takes two printed lines, and line tells
    // which of them a column belongs to, 0 or 1.
    struct Column {
        const char* caption;
        const char* field;
        qreal left, width;
        bool right;
        int line;
    };
    // The header and the detail band are both built from this table, so a caption stays above its
    // values when a column moves. Left plus width must not pass 277; the last column of the first
    // line ends exactly there, at 258 + 19.
    static const Column columns[] = {
        {"Lp", "LP", 0, 7, false, 0},
        {"NB", "NASZBANK", 7, 6, false, 0},
        {"DATA", "DATA", 13, 17, false, 0},
        {"DATA TRAN", "DATATRAN", 30, 17, false, 0},
        {"KWOTA", "KWOTA", 47, 23, true, 0},
        {"NR RACHUNKU WIERZYCIELA", "KONTO_W", 72, 58, false, 0},
        {"BANK WIERZYCIELA", "BANK_W", 131, 37, false, 0},
        {"NAZWA WIERZYCIELA", "NAZWA", 169, 60, false, 0},
        {"KOD", "KOD", 230, 12, false, 0},
        {"Nr przel", "NPRZEL", 243, 15, false, 0},
        {"KWOTA_VAT", "KWOTA_VAT", 258, 19, true, 0},
        {"ADRES WIERZYCIELA", "ADRES_1W", 72, 50, false, 1},
        {"", "ADRES_2W", 123, 45, false, 1},
        {"TYTULEM", "TYTULEM1", 169, 54, false, 1},
        {"TYTULEM", "TYTULEM23", 224, 53, false, 1},
    };
    Band& ch = r.columnHeader();
    ch.height = mm(9);
    // An empty caption is skipped, which leaves ADRES_2W without a heading of its own beside
    // ADRES_1W.
    for (const Column& c : columns)
        if (*c.caption)
            ch.addLabel(QString::fromUtf8(c.caption), at(c.left, 0.5 + 4 * c.line, c.width),
                        font(size, true, c.right ? Qt::AlignRight : Qt::AlignLeft));
    ch.addLine(at(0, 8.5, 277, 0));

    // A new group starts when NASZBANK changes from one row to the next, which relies on the bank
    // leading the sort order.
    report::Group& g = r.addGroup({QStringLiteral("NASZBANK")});
    g.header.height = mm(5);
    g.header.addField(QStringLiteral("BANKLINE"), at(0, 0.5, 277), {}, font(size, true));
    Band& d = r.detail();
    d.height = mm(8);
    for (const Column& c : columns) {
        const QString field = QString::fromLatin1(c.field);
        // The prefix catches KWOTA and KWOTA_VAT, so both amounts get the mask and other fields
        // print unformatted.
        const bool amount = field.startsWith(QStringLiteral("KWOTA"));
        // The second line starts at 4 mm and is 3.5 mm high, so it ends at 7.5 mm, inside the 8 mm
        // band.
        d.addField(field, at(c.left, 4 * c.line, c.width), amount ? kSummaryAmountMask : QString(),
                   font(size, false, c.right ? Qt::AlignRight : Qt::AlignLeft));
    }
    g.footer.height = mm(6);
    g.footer.addLabel(QStringLiteral("SUMA BANKU"), at(13, 1, 34), font(size, true));
    // The box is wider than the column to hold larger sums but ends at the same right edge: 40 +
    // 30 = 47 + 23 = 70. The VAT sum does the same at 277.
    g.footer.addExpression(QStringLiteral("SUM(KWOTA)"), at(40, 1, 30), kSummaryAmountMask,
                           font(size, true, Qt::AlignRight));
    g.footer.addExpression(QStringLiteral("SUM(KWOTA_VAT)"), at(251, 1, 26), kSummaryAmountMask,
                           font(size, true, Qt::AlignRight));
    Band& su = r.summary();
    su.height = mm(7);
    su.addLine(at(0, 0.5, 277, 0));
    su.addLabel(QStringLiteral("RAZEM"), at(13, 1.5, 34), font(size + 1, true));
    // The grand totals ask for running accumulation, unlike the sums in the bank footer, so that
    // they span the banks. Their boxes are wider still, with the right edges kept at 70 and 277.
    su.addExpression(QStringLiteral("SUM(KWOTA)"), at(37, 1.5, 33), kSummaryAmountMask,
                     font(size + 1, true, Qt::AlignRight), TextElement::Accumulation::Running);
    su.addExpression(QStringLiteral("SUM(KWOTA_VAT)"), at(247, 1.5, 30), kSummaryAmountMask,
                     font(size + 1, true, Qt::AlignRight), TextElement::Accumulation::Running);
}

// Defined here because SummaryLayout is complete at this point, which the deletion through
// unique_ptr requires.
SummaryPrintout::~SummaryPrintout() = default;

// The reference is valid as long as the printout exists.
report::Report& SummaryPrintout::report() {
    return layout_->layout;
}

// Lists the proposals on portrait paper, copying the rows first as the transfer summary does, but
// with neither groups nor a database lookup. The total is added up while copying.
ProposalsPrintout::ProposalsPrintout(data::DataSet& ds) : layout_(std::make_unique<SummaryLayout>()) {
    report::MemoryDataSource& src = layout_->rows;
    src.addField(QStringLiteral("LP"), FieldType::Integer);
    src.addField(QStringLiteral("KOD"), FieldType::Integer);
    src.addField(QStringLiteral("NAZWA_1W"), FieldType::Text);
    src.addField(QStringLiteral("DO_ZAPLATY"), FieldType::Number);
    src.addField(QStringLiteral("TERM_ZAPL"), FieldType::Date);
    // Only proposals with something to pay print; they are numbered without gaps.
    core::Money sum;
    int printed = 0;
    // A set that is not open counts as having no rows, which gives a list with headings and a zero
    // total.
    const int count = ds.active() ? ds.recordCount() : 0;
    for (int row = 0; row < count; ++row) {
        const core::Money toPay = cell(ds, row, "DO_ZAPLATY").toMoney();
        // Amounts of zero or less are left out before numbering and adding, so the total matches
        // the printed rows: 100.00, 0.00 and 50.00 print as numbers 1 and 2 with a total of
        // 150.00.
        if (toPay.cents() <= 0) continue;
        sum += toPay;
        src.addRow(
            {++printed, cell(ds, row, "KOD"), text(ds, row, "NAZWA_1W"), toPay, cell(ds, row, "TERM_ZAPL")});
    }

    report::Report& r = layout_->layout;
    r.name = QStringLiteral("TfmQRZprzel");
    r.title = QStringLiteral("ZESTAWIENIE PROPONOWANYCH PRZELEWOWÓW");
    r.setDataSource(&src);
    r.page.orientation = QPageLayout::Portrait;
    r.page.marginsMm = QMarginsF(10, 10, 10, 10);
    // No scaling here: the page is portrait in any case and the columns are laid out directly on
    // its 190 mm.
    auto at = [](qreal left, qreal top, qreal width, qreal height = 4) {
        return QRectF(mm(left), mm(top), mm(width), mm(height));
    };
    Band& ph = r.pageHeader();
    ph.height = mm(5);
    report::StandardPageHeader{.dateAt = at(0, 0, 60),
                               .dateStyle = font(7),
                               .firm = core::ParamStore().CompanyName(),
                               .firmAt = at(62, 0, 100),
                               .firmStyle = font(8, true),
                               .pageAt = at(160, 0, 30),
                               .pageStyle = font(7, false, Qt::AlignRight)}
        .addTo(ph);
    Band& title = r.titleBand();
    title.height = mm(10);
    title.addLabel(QStringLiteral("ZESTAWIENIE PROPONOWANYCH PRZELEWOWÓW"), at(0, 2, 190, 6),
                   font(12, true, Qt::AlignHCenter));
    Band& ch = r.columnHeader();
    ch.height = mm(6);
    ch.addLabel(QStringLiteral("Lp"), at(0, 1, 10), font(8, true));
    ch.addLabel(QStringLiteral("KOD"), at(11, 1, 15), font(8, true));
    ch.addLabel(QStringLiteral("NAZWA WIERZYCIELA"), at(27, 1, 95), font(8, true));
    ch.addLabel(QStringLiteral("KWOTA"), at(123, 1, 35), font(8, true, Qt::AlignRight));
    ch.addLabel(QStringLiteral("TERMIN ZAP"), at(165, 1, 25), font(8, true));
    ch.addLine(at(0, 5.5, 190, 0));
    Band& d = r.detail();
    d.height = mm(5);
    d.addField(QStringLiteral("LP"), at(0, 0.5, 10), {}, font(8));
    d.addField(QStringLiteral("KOD"), at(11, 0.5, 15), {}, font(8));
    d.addField(QStringLiteral("NAZWA_1W"), at(27, 0.5, 95), {}, font(8));
    // The amount box ends at 123 + 35 = 158 mm, the edge to which its heading and the total are
    // aligned as well.
    d.addField(QStringLiteral("DO_ZAPLATY"), at(123, 0.5, 35), kSummaryAmountMask,
               font(8, false, Qt::AlignRight));
    d.addField(QStringLiteral("TERM_ZAPL"), at(165, 0.5, 25), {}, font(8));
    Band& su = r.summary();
    su.height = mm(8);
    su.addLine(at(0, 0.5, 190, 0));
    su.addLabel(QStringLiteral("RAZEM"), at(27, 1.5, 30), font(9, true));
    // The total is printed as ready text from the sum made above, not as a report expression. Its
    // box starts further left than the column for longer figures and ends at the same edge, 113 +
    // 45 = 158.
    su.addLabel(core::FormatNumberMask(sum.toDecimal(), QStringLiteral("##### ##0.00")), at(113, 1.5, 45),
                font(9, true, Qt::AlignRight));
}

ProposalsPrintout::~ProposalsPrintout() = default;

report::Report& ProposalsPrintout::report() {
    return layout_->layout;
}

// The preview opens even when no proposal has anything to pay, and its result is not passed on.
void PrintProposals(data::DataSet& proposals) {
    ProposalsPrintout printout(proposals);
    report::showPreview(printout.report());
}

} // namespace transfers::printing
