/*
 * Gathers the invoices settled by one transfer and lays them out as two printed documents, a
 * specification of the transfer and a transfer order. For each, a reading function fills a
 * structure from the transfer's current row and from the database, a layout constructor turns that
 * structure into report bands, and a print function shows the preview. All database reading is
 * finished before a layout is built, so the bands work only on values already fetched. The invoice
 * lines pass through a memory data source filled by fillRows, whose field names the detail bands
 * look up. A line with ROBR 2 is a deduction: it lowers the sum in the first document and is
 * marked in words in the second.
 */
#include "transfers/printing/TransferInvoiceLists.h"
#include "platform/report/PrintPort.h"

#include "base/types/NumberMask.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/rtf/Rtf.h"
#include "printing/text/TextTemplates.h"
#include "transfers/data/dPrzelewy.h"
#include "transfers/printing/LayoutStyle.h"
#include "transfers/printing/TransferPrint.h"

#include <QTextDocument>

namespace transfers::printing {

namespace {

using report::mm;
using report::PrintContext;

// Number of the text template that letterhead() reads for the head of the transfer order.
constexpr int kLetterheadTemplate = 1;

// Places a left-aligned text, with positions and width in millimetres but the font size in pixels.
// The box height follows the font: 12 px gives 12 * 0.35 = 4.2 mm, the same height the detail
// columns use.
void label(report::Band& band, const QString& text, qreal left, qreal top, qreal width = 60, qreal px = 12,
           bool bold = false) {
    band.addLabel(text, at(left, top, width, px * 0.35), arialPixels(px, bold));
}

// A label that ends at right (right-aligned between left and right).
void rightLabel(report::Band& band, const QString& text, qreal left, qreal right, qreal top, qreal px = 12,
                bool bold = false) {
    // The box width is the distance between the two edges, so right must be greater than left;
    // 136.0 and 156.9 give a box 20.9 mm wide.
    band.addLabel(text, at(left, top, right - left, px * 0.35), arialPixels(px, bold, Qt::AlignRight));
}

QString masked(core::Money amount, const QString& mask) {
    return core::FormatNumberMask(amount.toDecimal(), mask);
}

// An invalid date, such as one read from an empty field, prints as nothing.
QString dmy(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Name and account of one of the orderer's own banks, both trimmed.
struct OwnBankRow {
    QString name, account;
};

// Looks up the bank by NR inside the caller's transaction. When no row matches, both texts come
// back empty and the document prints with those places blank.
OwnBankRow ownBank(fb::Database& db, fb::Transaction& tr, int nr) {
    const auto row = fb::readRow(db, tr, QStringLiteral("Select NAZWA,KONTO from NASZBANK WHERE NR=:NR"),
                                 {{QStringLiteral("NR"), nr}});
    if (!row) return {};
    return {row->at(0).toString().trimmed(), row->at(1).toString().trimmed()};
}

// Runs the given query in the caller's transaction and keeps its order of rows. The SQL must
// return NUMFAK, DATA_FAKTURY, KWOTA and ROBR, because they are fetched by name; no rows gives an
// empty list.
QList<InvoiceLine> readLines(fb::Database& db, fb::Transaction& tr, const QString& sql,
                             const fb::Params& params) {
    QList<InvoiceLine> lines;
    fb::Query q(db, tr);
    q.setSql(sql);
    fb::bind(q, params);
    for (q.open(); !q.eof(); q.next())
        lines.append({q.field(QStringLiteral("NUMFAK")).toString().trimmed(),
                      q.field(QStringLiteral("DATA_FAKTURY")).toDate(),
                      q.field(QStringLiteral("KWOTA")).toMoney(),
                      static_cast<int>(q.field(QStringLiteral("ROBR")).toInt())});
    q.close();
    return lines;
}

// Returns the letterhead as HTML for a rich text box, or an empty string when the template can't
// be read or holds only blanks. The text is first tried as RTF; if that fails it is taken as plain
// text, so a template typed without formatting still prints.
QString letterhead(fb::Database& db, fb::Transaction& tr) {
    QString text;
    if (!::printing::ReadTemplate(db, tr, kLetterheadTemplate, {}, text) || text.trimmed().isEmpty())
        return {};
    QTextDocument doc;
    if (!rtf::ReadRtf(text.toUtf8(), doc)) doc.setPlainText(text);
    return doc.toHtml();
}

// Declares the columns before adding rows. The values in addRow are matched by position, so their
// order must stay that of the addField calls, and the names must stay those the detail bands ask
// for.
void fillRows(report::MemoryDataSource& rows, const QList<InvoiceLine>& lines) {
    rows.addField(QStringLiteral("NUMFAK"), report::FieldType::Text);
    rows.addField(QStringLiteral("DATA_FAKTURY"), report::FieldType::Date);
    rows.addField(QStringLiteral("KWOTA"), report::FieldType::Number);
    rows.addField(QStringLiteral("ROBR"), report::FieldType::Integer);
    for (const InvoiceLine& l : lines)
        rows.addRow({l.invoiceNumber, l.invoiceDate, l.amount, l.robr});
}

} // namespace

// Selects by both the transfer number and its kind, so transfers of different kinds that share a
// number keep their invoices apart. Lines come back by invoice date.
QList<InvoiceLine> ReadTransferInvoices(fb::Database& db, const QString& number, int kind) {
    QList<InvoiceLine> lines;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        lines = readLines(db, tr,
                          QStringLiteral("Select NUMFAK,KWOTA,DATA_FAKTURY,ROBR from FADOPRZEL Where "
                                         "RO_PRZELEWU=:RO_PRZELEWU AND NPRZEL=:NPRZEL Order by Data_FAKTURY"),
                          {{QStringLiteral("RO_PRZELEWU"), kind}, {QStringLiteral("NPRZEL"), number}});
    });
    return lines;
}

// Adds the amounts but subtracts lines with ROBR 2. For example, 100.00 with ROBR 1 and 30.00 with
// ROBR 2 give 70.00.
core::Money InvoiceListSum(const QList<InvoiceLine>& lines) {
    core::Money sum;
    for (const InvoiceLine& l : lines)
        sum += l.robr == 2 ? -l.amount : l.amount;
    return sum;
}

// ---- TfmQrWydrSpecyfikPrzel ----

TransferInvoiceList ReadTransferInvoiceList(fb::Database& db, const data::DataSet& t) {
    // Reads the row on which t currently stands, so the caller must have it open and positioned on
    // the transfer to print.
    TransferInvoiceList s;
    const auto text = [&](const char* f) { return t.value(QString::fromLatin1(f)).toString().trimmed(); };
    s.number = text("NPRZEL");
    s.issueDate = t.value(QStringLiteral("DATA")).toDate();
    s.executionDate = t.value(QStringLiteral("DATATRAN")).toDate();
    s.amount = t.value(QStringLiteral("KWOTA")).toMoney();
    s.kod = static_cast<int>(t.value(QStringLiteral("KOD")).toInt());
    s.name = text("NAZWA_1W");
    s.address1 = text("ADRES_1W");
    s.address2 = text("ADRES_2W");
    s.account = text("KONTO_W");
    s.bank = text("BANK_W");
    s.company = core::ParamStore().CompanyName();
    const int kind = static_cast<int>(t.value(QStringLiteral("RO_PRZELEWU")).toInt());
    const int nr = static_cast<int>(t.value(QStringLiteral("NASZBANK")).toInt());
    // The bank and the invoice lines are read in one transaction. The lines use the number and
    // kind taken from the row above, the same selection as in ReadTransferInvoices.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const OwnBankRow own = ownBank(db, tr, nr);
        s.ownAccount = own.account;
        s.ownBankName = own.name;
        s.lines =
            readLines(db, tr,
                      QStringLiteral("Select NUMFAK,KWOTA,DATA_FAKTURY,ROBR from FADOPRZEL Where "
                                     "RO_PRZELEWU=:RO_PRZELEWU AND NPRZEL=:NPRZEL Order by Data_FAKTURY"),
                      {{QStringLiteral("RO_PRZELEWU"), kind}, {QStringLiteral("NPRZEL"), s.number}});
    });
    return s;
}

// The transfer's own data become fixed labels while the layout is being built; only the detail
// band reads from the data source. rows_ is a member because the report keeps a pointer to it
// while printing.
TfmQrWydrSpecyfikPrzel::TfmQrWydrSpecyfikPrzel(const TransferInvoiceList& s) {
    name = QStringLiteral("TfmQrWydrSpecyfikPrzel");
    title = QStringLiteral("Specyfikacja do przelewu ") + s.number;
    fillRows(rows_, s.lines);
    setDataSource(&rows_);

    report::Band& t = titleBand();
    t.height = mm(11);
    label(t, QStringLiteral("SPECYFIKACJA DO PRZELEWU"), 2.1, 2.1, 90, 16, true);
    label(t, QStringLiteral("Numer"), 74.1, 0.5, 19, 10);
    label(t, QStringLiteral("Data wyst."), 93.1, 0.5, 21, 10);
    label(t, QStringLiteral("Data realizacji"), 114.3, 0.5, 26, 10);
    label(t, QStringLiteral("Kwota przelewu"), 136.8, 0.5, 30, 10);
    label(t, s.number, 72.0, 5.8, 22);
    label(t, dmy(s.issueDate), 94.2, 5.8, 22);
    label(t, dmy(s.executionDate), 113.2, 5.8, 22);
    rightLabel(t, masked(s.amount, QStringLiteral("0.00")), 136.0, 156.9, 5.8);

    // The payee band hangs on the title band and the orderer band on the payee band, which makes
    // them print one below another in this order. Positions inside each start again from its own
    // top.
    report::Band& payee = t.addChild(mm(14));
    label(payee, QString::number(s.kod), 0.8, 0.5, 12);
    label(payee, QStringLiteral("Odbiorca:"), 13.5, 0.5, 18);
    label(payee, s.name, 27.3, 0.5, 160);
    label(payee, s.address1 + u' ' + s.address2, 27.3, 4.8, 160);
    label(payee, QStringLiteral("Konto:"), 17.7, 8.7, 12);
    label(payee, s.account, 27.3, 9.3, 58);
    label(payee, s.bank, 85.7, 9.3, 100);

    report::Band& orderer = payee.addChild(mm(10));
    label(orderer, QStringLiteral("Zleceniodawca:"), 4.8, 0.5, 26);
    label(orderer, s.company, 27.0, 0.5, 160);
    label(orderer, QStringLiteral("Konto:"), 17.5, 5.0, 12);
    label(orderer, s.ownAccount, 27.0, 5.6, 58);
    label(orderer, s.ownBankName, 85.5, 5.6, 100);

    report::Band& head = columnHeader();
    head.height = mm(5);
    label(head, QStringLiteral("Lp"), 4.0, 0.5, 7);
    label(head, QStringLiteral("Data faktury"), 11.6, 0.5, 22);
    label(head, QStringLiteral("Nr faktury"), 34.9, 0.5, 30);
    label(head, QStringLiteral("Kwota"), 75.1, 0.5, 12);

    report::Band& d = detail();
    d.height = mm(4.8);
    // Both lambdas share the counter, which lives as long as they do. onStart sets it back to 0 so
    // that each run of the report numbers its lines from 1.
    auto lineNo = std::make_shared<int>(0);
    onStart = [lineNo](report::Report&) { *lineNo = 0; };
    // The count goes up each time the function is evaluated, so the numbers are right only if it
    // is called once per line, in print order.
    d.addFunction([lineNo](const PrintContext&) { return QString::number(++*lineNo); },
                  at(1.3, 0.3, 6.9, 4.2), arialPixels(12, false, Qt::AlignRight));
    d.addFunction([](const PrintContext& c) { return dmy(c.value(QStringLiteral("DATA_FAKTURY")).toDate()); },
                  at(11.1, 0.3, 22, 4.2), arialPixels(12));
    d.addField(QStringLiteral("NUMFAK"), at(35.2, 0.3, 25, 4.2), {}, arialPixels(12));
    d.addFunction(
        [](const PrintContext& c) {
            return masked(c.value(QStringLiteral("KWOTA")).toMoney(), QStringLiteral("### ###0.00"));
        },
        at(60.6, 0.3, 23.8, 4.2), arialPixels(12, false, Qt::AlignRight));

    report::Band& sum = summary();
    sum.height = mm(6);
    label(sum, QStringLiteral("Suma"), 1.1, 1.0, 12);
    // The sum is worked out here from the whole list, not gathered during printing. Its right
    // edge, 84.4, equals 60.6 + 23.8, the right edge of the amount column above it.
    rightLabel(sum, masked(InvoiceListSum(s.lines), QStringLiteral("### ###0.00")), 60.6, 84.4, 1.0);
}

// The layout is a local object, so it exists only until showPreview returns; the result of the
// preview is passed on to the caller.
bool PrintTransferInvoiceList(fb::Database& db, const data::DataSet& transfer) {
    TfmQrWydrSpecyfikPrzel layout(ReadTransferInvoiceList(db, transfer));
    return report::showPreview(layout);
}

// ---- TfmQrSpecyfikPrzel ----

InvoiceListOrder ReadInvoiceListOrder(fb::Database& db, TdmPrzelewy& module, qint64 number) {
    // Takes the transfer's data from the current row of tblPrzelewy1 but the invoices by the
    // number argument, so the caller must pass the number of that same row. With a closed or empty
    // table the texts stay empty and the code, bank number and amount fall back to zero or default
    // values.
    InvoiceListOrder s;
    data::DataSet& t = module.tblPrzelewy1();
    const bool hasRow = t.active() && !t.isEmpty();
    const auto text = [&](const char* f) {
        return hasRow ? t.value(QString::fromLatin1(f)).toString().trimmed() : QString();
    };
    s.kod = hasRow ? static_cast<int>(t.value(QStringLiteral("KOD")).toInt()) : 0;
    s.date = hasRow ? t.value(QStringLiteral("DATATRAN")).toDate() : QDate();
    s.amount = hasRow ? t.value(QStringLiteral("KWOTA")).toMoney() : core::Money();
    s.payeeBank = text("BANK_W");
    s.payeeAccount = text("KONTO_W");
    const int nr = hasRow ? static_cast<int>(t.value(QStringLiteral("NASZBANK")).toInt()) : 0;
    // The address lines are those of the chosen contractor.
    const int chosen = core::g().ChosenContractorCode;
    // ContractorAddressLines takes no contractor code and works from this global, so the payee's
    // code is put there just for the call. The earlier choice is put back right after it, because
    // other parts of the program share the global.
    core::g().ChosenContractorCode = s.kod;
    core::ContractorAddressLines(s.address1, s.address2);
    core::g().ChosenContractorCode = chosen;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const auto c = fb::readRow(db, tr, QStringLiteral("select NAZWA,NAZWA2 from KARTOD where KOD=:KOD"),
                                   {{QStringLiteral("KOD"), s.kod}});
        // If the contractor has no row in KARTOD, both names stay empty and the rest of the
        // document is still filled.
        if (c) {
            s.name = c->at(0).toString().trimmed();
            s.name2 = c->at(1).toString().trimmed();
        }
        const OwnBankRow own = ownBank(db, tr, nr);
        s.ownBankName = own.name;
        s.ownAccount = own.account;
        s.letterheadHtml = letterhead(db, tr);
        // The lines follow KLUCZ here, not the invoice date as in the specification. The number is
        // bound as text, as in the other queries on NPRZEL.
        s.lines = readLines(
            db, tr,
            QStringLiteral(
                "Select NUMFAK,KWOTA,DATA_FAKTURY,ROBR from FADOPRZEL where NPRZEL=:NPRZEL order by KLUCZ"),
            {{QStringLiteral("NPRZEL"), QString::number(number)}});
    });
    return s;
}

// Builds the order in bands from top to bottom. The lambdas below capture this, so the layout must
// stay at the same address while it prints.
TfmQrSpecyfikPrzel::TfmQrSpecyfikPrzel(const InvoiceListOrder& s) {
    name = QStringLiteral("TfmQrSpecyfikPrzel");
    title = QStringLiteral("Polecenie przelewu");
    fillRows(rows_, s.lines);
    setDataSource(&rows_);

    report::Band& t = titleBand();
    t.height = mm(8);
    label(t, QStringLiteral("2"), 2.1, 1.9, 5, 13, true);
    label(t, QStringLiteral("POLECENIE PRZELEWU"), 52.9, 2.1, 70, 16, true);
    label(t, QStringLiteral("A"), 142.6, 2.4, 5, 13, true);
    report::Band& sides = t.addChild(mm(6));
    label(sides, QStringLiteral("W ciężar rachunku dłużnika"), 8.5, 1.6, 60);
    label(sides, QStringLiteral("Na dobro rachunku wierzyciela"), 80.4, 1.6, 50);
    label(sides, QString::number(s.kod), 133.1, 1.6, 30);

    // Letterhead, contractor, banks, amount and date repeat on every page.
    report::Band& head = columnHeader();
    head.height = mm(23.5);
    head.addRichText(s.letterheadHtml, at(1.1, 0.5, 72.2, 22.2));
    label(head, s.name, 75.7, 1.1, 110);
    label(head, s.name2, 75.7, 5.6, 110);
    rightLabel(head, QStringLiteral("Adres:"), 70.0, 84.9, 11.4);
    label(head, s.address1, 85.2, 11.4, 100);
    label(head, s.address2, 85.2, 16.1, 100);

    // The banks, amount and date bands form a chain of children starting at the column header.
    // This is what makes them repeat along with it; hung on the title band they would not belong
    // to the page heading.
    report::Band& banks = head.addChild(mm(17));
    label(banks, s.ownBankName, 2.1, 2.1, 70);
    label(banks, QStringLiteral("nr r-ku:"), 2.1, 8.5, 20);
    label(banks, s.ownAccount, 2.1, 12.7, 70);
    label(banks, s.payeeBank, 75.7, 2.1, 100);
    label(banks, QStringLiteral("nr r-ku:"), 75.7, 8.5, 20);
    label(banks, s.payeeAccount, 75.7, 12.7, 100);

    report::Band& amount = banks.addChild(mm(7.5));
    label(amount, QStringLiteral("Pl.Kas:"), 2.1, 2.1, 20);
    label(amount, QStringLiteral("Kwota zł.gr"), 33.9, 2.1, 18);
    label(amount, masked(s.amount, QStringLiteral("### ### ##0.00")), 52.4, 2.4, 50, 13, true);
    label(amount, QStringLiteral("Stemple banku"), 116.4, 1.6, 30);

    report::Band& date = amount.addChild(mm(6));
    label(date, QStringLiteral("Data:"), 2.1, 0.5, 10);
    label(date, core::FormatDateDMY(s.date), 10.3, 0.3, 40, 13, true);

    // "Tytułem:" heads the first invoice line of each page.
    report::Band& d = detail();
    d.height = mm(4.8);
    // Zero means that no page has its heading word yet. Without this reset, a second run could
    // still hold the page number left by the first and lose the word there.
    onStart = [this](report::Report&) { titledPage_ = 0; };
    d.addFunction(
        [this](const PrintContext& c) {
            // The first line on a page finds a different page number, stores it and prints the
            // word; later lines on that page find it equal and print nothing. With three lines on
            // page 1 and one on page 2, the word appears beside the first and the fourth line.
            if (c.page == titledPage_) return QString();
            titledPage_ = c.page;
            return QStringLiteral("Tytułem:");
        },
        at(2.1, 0.3, 14, 4.2), arialPixels(11));
    d.addLabel(QStringLiteral("F-ra:"), at(16.7, 0.3, 7, 4.2), arialPixels(11));
    d.addFunction(
        [](const PrintContext& c) {
            QString text = c.value(QStringLiteral("NUMFAK")).toString() + QStringLiteral(" z dnia ") +
                           core::FormatDateDMY(c.value(QStringLiteral("DATA_FAKTURY")).toDate());
            // The amount column prints KWOTA as it is stored, so this added word is what tells the
            // reader that the line is a deduction.
            if (c.value(QStringLiteral("ROBR")).toInt() == 2) text += QStringLiteral("( potrącenie)");
            return text;
        },
        at(23.8, 0.3, 75, 4.2), arialPixels(11));
    d.addFunction(
        [](const PrintContext& c) {
            return masked(c.value(QStringLiteral("KWOTA")).toMoney(), QStringLiteral("### ### ##0.00"));
        },
        at(79.4, 0.3, 24.6, 4.2), arialPixels(11, false, Qt::AlignRight));

    // No total is printed here, since the amount of the transfer already stands in the page
    // heading. The caption sits 11.9 mm down, leaving the space above it for the stamp and
    // signatures.
    report::Band& sum = summary();
    sum.height = mm(16);
    label(sum, QStringLiteral("pieczęć zleceniodawcy i podpisy"), 27.5, 11.9, 60);
}

// The table in module must stand on the transfer that number names, because ReadInvoiceListOrder
// combines the two. The preview runs while the local layout still exists.
bool PrintInvoiceListOrder(fb::Database& db, TdmPrzelewy& module, qint64 number) {
    TfmQrSpecyfikPrzel layout(ReadInvoiceListOrder(db, module, number));
    return report::showPreview(layout);
}

} // namespace transfers::printing
