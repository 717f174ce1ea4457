/*
 * Gathers the offset rows of one contractor on one report, the contractor's address and the
 * sender's stamp, and lays them out as a printable notice. PrintCompensationNotice drives it:
 * three readers fill plain structs from the database, then the TfmQrWydrKompen1 constructor turns
 * them into a data source and bands, and the result goes to the preview. The layout step touches
 * no database, so a failed read stops the print before anything is shown. The report refers to a
 * data source held in the same layout object, so that object has to outlive the preview.
 */
#include "cash/printouts/CompensationNotice.h"

#include "base/interaction/Interaction.h"
#include "cash/printouts/CashPrintouts.h"
#include "cash/printouts/LayoutText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/db/ValueOf.h"
#include "platform/report/PrintPort.h"
#include "platform/rtf/Rtf.h"
#include "printing/text/TextTemplates.h"

#include <QTextDocument>

namespace cash {

namespace {

using report::Band;
using report::FieldType;
using report::mm;
using report::TextElement;

using layout::amount;
using layout::dmy;
using layout::font;
using layout::kAmountMask;

// Keeps "no settlement rows" apart from "settled to zero": SUM over no rows is NULL and becomes
// nullopt, while a balance of 0.00 stays a value and is printed.
std::optional<core::Money> optionalMoney(const fb::Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.toMoney();
}

} // namespace

// Yields one entry per ledger row. The settlement rows are read by correlated subqueries, not a
// join, because a join would repeat a ledger row for each settlement and inflate the totals: an
// invoice settled in rows of 100.00 and 50.00 stays one entry with the value 150.00. No match
// gives an empty list.
QList<NoticeRow> CompensationNoticeRows(fb::Database& db, const NoticeRequest& r) {
    QList<NoticeRow> out;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            // A table name can't be a bound parameter, so the year goes into the text and passes
            // checkedYear first. All values of the request below are bound.
            const QString ledger = QStringLiteral("FK_") + core::checkedYear(db, tr, r.year);
            // The settlement rows of the row's invoice: same number, contractor and invoice date.
            const QString ofInvoice = QStringLiteral(
                " FROM ZAPLATY Z WHERE Z.NUMFAK=F.NUMFAK AND Z.KOD=F.KOD AND Z.DATA_FAKTURY=F.DATA_FAKTURY)");
            // Each use of ofInvoice also closes the parenthesis opened before its SELECT, and it
            // relies on the outer table having the alias F. In the balance, COALESCE stands inside
            // the SUM because a NULL payment would make the whole difference NULL and SUM would
            // skip it: value 100.00 with no payment has to count as 100.00. Likewise
            // COALESCE(F.WSK, 0) keeps the rows whose WSK is NULL, which a bare <>5 would drop.
            fb::Query q(db, tr);
            q.setSql(
                QStringLiteral("SELECT F.DATA, F.DATA_FAKTURY, COALESCE((SELECT MIN(Z.TERM_ZAPL)") +
                ofInvoice +
                QStringLiteral(", F.TERM_ZAPL) AS TERM_ZAPL, F.LP_REJ, F.KONTO, F.KWOTA_WN, F.KWOTA_MA, "
                               "F.SYMBOL_DOK, (SELECT SUM(Z.WARTOSC)") +
                ofInvoice +
                QStringLiteral(" AS KWOTA, (SELECT SUM(COALESCE(Z.WARTOSC, 0) - COALESCE(Z.ZAPLATA, 0) - "
                               "COALESCE(Z.ROZNICA_KURS, 0))") +
                ofInvoice + QStringLiteral(" AS SALDO_FA, F.NR_DOWODU, F.NR_DOK, F.NUMFAK, F.TRESC FROM ") +
                ledger +
                QStringLiteral(" F WHERE F.ROKMC=:PROKMC AND F.REJ=:PREJ AND F.DATA BETWEEN :PDATA1 AND "
                               ":PDATA2 AND COALESCE(F.WSK, 0)<>5 AND F.KONTO<>:KONTOREJ AND F.KOD=:KOD AND "
                               "F.NR_DOWODU=:NRDOWODU ORDER BY F.DATA_FAKTURY, F.NUMFAK, F.LP_REJ"));
            q.setParam(QStringLiteral("PROKMC"), r.period);
            q.setParam(QStringLiteral("PREJ"), r.registerNo);
            // Both ends of the range get the report date, so just that day's rows match.
            q.setParam(QStringLiteral("PDATA1"), r.reportDate);
            q.setParam(QStringLiteral("PDATA2"), r.reportDate);
            q.setParam(QStringLiteral("KONTOREJ"), r.registerAccount.trimmed());
            q.setParam(QStringLiteral("KOD"), r.contractor);
            q.setParam(QStringLiteral("NRDOWODU"), r.reportNumber);
            // Fields are read by position, 0 to 13 in the order of the SELECT list. A column added
            // in the middle shifts all the later indexes.
            for (q.open(); !q.eof(); q.next()) {
                NoticeRow n;
                n.date = q.field(0).toDate();
                n.invoiceDate = q.field(1).toDate();
                n.dueDate = q.field(2).toDate();
                n.line = static_cast<int>(q.field(3).toInt());
                n.account = fb::trimmedText(q.field(4));
                n.debit = q.field(5).toMoney();
                n.credit = q.field(6).toMoney();
                n.symbol = fb::trimmedText(q.field(7));
                n.invoiceValue = optionalMoney(q.field(8));
                n.invoiceBalance = optionalMoney(q.field(9));
                n.reportNumber = fb::trimmedText(q.field(10));
                n.documentNumber = fb::trimmedText(q.field(11));
                n.invoice = fb::trimmedText(q.field(12));
                n.text = fb::trimmedText(q.field(13));
                out << n;
            }
            q.close();
        },
        fb::ReadOnlyOptions());
    return out;
}

// The flat alone is optional: "Polna", "5", "3" gives "Polna 5 m 3", and a blank flat gives "Polna
// 5".
QString NoticeStreetLine(const QString& street, const QString& house, const QString& flat) {
    QString line = street.trimmed() + u' ' + house.trimmed();
    if (!flat.trimmed().isEmpty()) line += QStringLiteral(" m ") + flat.trimmed();
    return line;
}

NoticeAddressee ReadNoticeAddressee(fb::Database& db, int contractor) {
    NoticeAddressee a;
    a.code = contractor;
    const auto row = fb::readRow(
        db,
        QStringLiteral(
            "SELECT NAZWA, NAZWA2, K_POCZTY, MIEJSCE, ULICA, NR_DOMU, NR_LOKALU FROM KARTOD WHERE KOD=:KOD"),
        {{QStringLiteral("KOD"), contractor}});
    // A contractor without a card still has its code, set above, so the notice prints the number
    // with blank name and address lines.
    if (!row) return a;
    const auto& v = *row;
    a.name1 = fb::trimmedText(v[0]);
    a.name2 = fb::trimmedText(v[1]);
    a.address1 = fb::trimmedText(v[2]) + u' ' + fb::trimmedText(v[3]);
    a.address2 = NoticeStreetLine(fb::trimmedText(v[4]), fb::trimmedText(v[5]), fb::trimmedText(v[6]));
    return a;
}

// Converts the template to HTML because the layout takes the stamp as rich text. A missing or
// blank template gives an empty string, which leaves the sender's frame empty.
QString NoticeStampHtml(fb::Database& db) {
    QString text;
    bool found = false;
    fb::inOwnTransaction(
        db, [&](fb::Transaction& tr) { found = printing::ReadTemplate(db, tr, StampTemplate, {}, text); });
    if (!found || text.trimmed().isEmpty()) return {};
    QTextDocument doc;
    // Text that can't be read as RTF is taken as plain text. Going through the document also
    // escapes it, so a "<" in it is printed and not read as a tag.
    if (!rtf::ReadRtf(text.toUtf8(), doc)) doc.setPlainText(text);
    return doc.toHtml();
}

// Fills the source first, then builds the bands from top to bottom. The band fields find their
// data by the names added here, so a renamed field has to change in the detail band and in the SUM
// expressions too.
TfmQrWydrKompen1::TfmQrWydrKompen1(const QList<NoticeRow>& rows, const NoticeHeader& h) {
    source_.addField(QStringLiteral("LP"), FieldType::Integer);
    source_.addField(QStringLiteral("NUMFAK"), FieldType::Text);
    source_.addField(QStringLiteral("DATA_FAKTURY"), FieldType::Date);
    source_.addField(QStringLiteral("NR_DOK"), FieldType::Text);
    source_.addField(QStringLiteral("TRESC"), FieldType::Text);
    source_.addField(QStringLiteral("KWOTA_MA"), FieldType::Number);
    source_.addField(QStringLiteral("KWOTA_WN"), FieldType::Number);
    source_.addField(QStringLiteral("SALDO_FA"), FieldType::Text);
    // LP numbers the printed rows from 1; it is not the ledger line kept in NoticeRow::line. The
    // values in addRow follow the order of the addField calls, credit before debit. The balance is
    // passed as text so that a missing one prints blank instead of as a zero amount.
    int lp = 0;
    for (const NoticeRow& n : rows)
        source_.addRow({++lp, n.invoice, n.invoiceDate.isValid() ? fb::Value(n.invoiceDate) : fb::Value(),
                        n.documentNumber, n.text, n.credit, n.debit,
                        n.invoiceBalance ? amount(*n.invoiceBalance).trimmed() : QString()});

    report::Report& r = report_;
    r.name = QStringLiteral("TfmQrWydrKompen1");
    r.title = r.name;
    // The report gets the address of a member, so a copied layout object would still point at the
    // source of the original.
    r.setDataSource(&source_);

    Band& ph = r.pageHeader();
    ph.height = 12;
    ph.addSystem(TextElement::Source::PrintDateTime, QStringLiteral("Druk dn. "), QRectF(0, 0, mm(60), 10),
                 font(7));

    // Horizontal positions are in millimetres through mm(), vertical ones are in the report's own
    // unit. The two frames take 0 to 90 and 100 to 190 mm, the full width used by the table below.
    Band& t = r.titleBand();
    t.height = 158;
    t.addFrame(QRectF(0, 0, mm(90), 90));
    t.addLabel(QStringLiteral("NADAWCA"), QRectF(mm(2), 2, mm(86), 10), font(8, true));
    t.addRichText(h.stampHtml, QRectF(mm(2), 14, mm(86), 74), font(8));
    t.addFrame(QRectF(mm(100), 0, mm(90), 90));
    t.addLabel(QStringLiteral("ADRESAT:"), QRectF(mm(102), 2, mm(30), 10), font(8, true));
    t.addLabel(QString::number(h.addressee.code), QRectF(mm(134), 2, mm(54), 10), font(8));
    t.addLabel(h.addressee.name1, QRectF(mm(102), 16, mm(86), 12), font(9, true));
    t.addLabel(h.addressee.name2, QRectF(mm(102), 30, mm(86), 12), font(9, true));
    t.addLabel(QStringLiteral("Adres:"), QRectF(mm(102), 48, mm(86), 10), font(8));
    t.addLabel(h.addressee.address1, QRectF(mm(102), 60, mm(86), 12), font(9));
    t.addLabel(h.addressee.address2, QRectF(mm(102), 74, mm(86), 12), font(9));
    t.addLabel(QStringLiteral("ZESTAWIENIE KOMPENSAT Z TYTUŁU WZAJEMNYCH ROZRACHUNKÓW"),
               QRectF(0, 104, mm(190), 16), font(12, true, Qt::AlignHCenter));
    t.addLabel(QStringLiteral("Nr raportu"), QRectF(0, 130, mm(25), 12), font(9));
    t.addLabel(h.reportNumber.trimmed() + QStringLiteral("  z dnia ") + dmy(h.reportDate),
               QRectF(mm(26), 130, mm(120), 12), font(9, true));

    Band& clause = t.addChild(40);
    report::Style wrapped = font(9, true);
    // Word wrap lets the clause break into further lines, and the stretching band makes room for
    // them.
    wrapped.wordWrap = true;
    clause.stretch = true;
    clause.addLabel(QStringLiteral("ZGODNIE Z ART..498 I 499 KODEKSU CYWILNEGO DOKONUJEMY POTRĄCENIA NASZEJ "
                                   "NALEŻNOŚCI Z WIERZYTELNOŚCIAMI PAŃSTWA"),
                    QRectF(0, 4, mm(190), 28), wrapped);

    // Columns: LP, invoice, its date, document, text, receipt, payment, invoice balance.
    const qreal x[] = {0, 10, 40, 60, 85, 127, 148, 169};
    // Both arrays are in millimetres and share one index. Each column ends 1 mm before the next
    // starts, as 85 + 41 = 126 before 127, and the last ends at 169 + 21 = 190, the length of the
    // rules. Keep this when changing a width.
    const qreal w[] = {9, 29, 19, 24, 41, 20, 20, 21};
    Band& ch = r.columnHeader();
    ch.height = 14;
    // The first five headings are a single label spaced with blanks, so they don't follow x and w;
    // moving one of those columns means adjusting the blanks as well.
    ch.addLabel(QStringLiteral("  LP     NR FAKTURY         DATA Fakt  NR DOK          TREŚĆ"),
                QRectF(0, 2, mm(126), 10), font(7, true));
    ch.addLabel(QStringLiteral("PRZYCHÓD"), QRectF(mm(x[5]), 2, mm(w[5]), 10), font(7, true, Qt::AlignRight));
    ch.addLabel(QStringLiteral("ROZCHÓD"), QRectF(mm(x[6]), 2, mm(w[6]), 10), font(7, true, Qt::AlignRight));
    ch.addLabel(QStringLiteral("SALDO FAKT."), QRectF(mm(x[7]), 2, mm(w[7]), 10),
                font(7, true, Qt::AlignRight));
    ch.addLine(QRectF(0, 13, mm(190), 0));

    Band& d = r.detail();
    d.height = 12;
    d.addField(QStringLiteral("LP"), QRectF(mm(x[0]), 1, mm(w[0]), 10), {}, font(8, false, Qt::AlignRight));
    d.addField(QStringLiteral("NUMFAK"), QRectF(mm(x[1]), 1, mm(w[1]), 10), {}, font(8));
    d.addField(QStringLiteral("DATA_FAKTURY"), QRectF(mm(x[2]), 1, mm(w[2]), 10),
               QStringLiteral("dd.mm.yyyy"), font(8));
    d.addField(QStringLiteral("NR_DOK"), QRectF(mm(x[3]), 1, mm(w[3]), 10), {}, font(8));
    d.addField(QStringLiteral("TRESC"), QRectF(mm(x[4]), 1, mm(w[4]), 10), {}, font(8));
    // Credits stand under receipts and debits under payments: the register's own account is left
    // out of the rows, so these are the counter-account sides, where money received is a credit.
    d.addField(QStringLiteral("KWOTA_MA"), QRectF(mm(x[5]), 1, mm(w[5]), 10), kAmountMask,
               font(8, false, Qt::AlignRight));
    d.addField(QStringLiteral("KWOTA_WN"), QRectF(mm(x[6]), 1, mm(w[6]), 10), kAmountMask,
               font(8, false, Qt::AlignRight));
    // No mask here, since the text was already formatted when the row was added.
    d.addField(QStringLiteral("SALDO_FA"), QRectF(mm(x[7]), 1, mm(w[7]), 10), {},
               font(8, false, Qt::AlignRight));

    Band& su = r.summary();
    su.height = 16;
    su.addLine(QRectF(0, 0, mm(190), 0));
    su.addLabel(QStringLiteral("Razem"), QRectF(mm(x[4]), 2, mm(w[4]), 12), font(9, true));
    // Only the two amounts are totalled. The balance belongs to the invoice and repeats on each of
    // its rows: two rows of one invoice with 20.00 open both show 20.00, so a sum would count it
    // twice.
    su.addExpression(QStringLiteral("SUM(KWOTA_MA)"), QRectF(mm(x[5]), 2, mm(w[5]), 12), kAmountMask,
                     font(9, true, Qt::AlignRight));
    su.addExpression(QStringLiteral("SUM(KWOTA_WN)"), QRectF(mm(x[6]), 2, mm(w[6]), 12), kAmountMask,
                     font(9, true, Qt::AlignRight));

    // Hangs under the summary, so the closing text and the signature follow the totals.
    Band& end = su.addChild(110);
    end.addLabel(QStringLiteral("Informujemy Państwa, że dokonaliśmy w/w kompensaty naszych wzajemnych "
                                "rozliczeń."),
                 QRectF(0, 10, mm(190), 12), font(9));
    end.addLabel(QStringLiteral("Prosimy o zgodne z nami księgowanie."), QRectF(0, 24, mm(190), 12), font(9));
    end.addLabel(h.preparer, QRectF(mm(110), 62, mm(80), 12), font(9, false, Qt::AlignHCenter));
    end.addLabel(QStringLiteral("........................................................"),
                 QRectF(mm(110), 74, mm(80), 10), font(9, false, Qt::AlignHCenter));
    end.addLabel(QStringLiteral("Imię i nazwisko osoby sporządzającej kompensatę"),
                 QRectF(mm(105), 86, mm(85), 10), font(7, false, Qt::AlignHCenter));
}

// Contractor 0 returns false at once, without a message or a query. An empty row list is not
// checked, so it still gives a notice, with no detail lines.
bool PrintCompensationNotice(core::TdmBazaFB& dm, const NoticeRequest& request) {
    if (request.contractor == 0) return false;
    fb::Database& db = dm.IBDatabaseZORV();
    try {
        NoticeHeader header;
        const QList<NoticeRow> rows = CompensationNoticeRows(db, request);
        header.addressee = ReadNoticeAddressee(db, request.contractor);
        header.stampHtml = NoticeStampHtml(db);
        header.reportNumber = request.reportNumber;
        header.reportDate = request.reportDate;
        header.preparer = core::g().UserFullName;
        // The composite report below stores just a pointer to this object's report, so the notice
        // has to stay alive as long as the preview uses it.
        TfmQrWydrKompen1 notice(rows, header);
        report::CompositeReport doc;
        doc.title = notice.layout().title;
        doc.reports.push_back(&notice.layout());
        report::showPreview(doc);
        return true;
    } catch (const fb::Error& e) {
        // Both handlers show the error and fall through to the false at the end. Exceptions of
        // other types pass on to the caller.
        core::interaction().message(e.text(), QString(), core::MsgIcon::Error);
    } catch (const std::invalid_argument& e) {
        core::interaction().message(QString::fromUtf8(e.what()), QString(), core::MsgIcon::Error);
    }
    return false;
}

} // namespace cash
