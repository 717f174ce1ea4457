/*
 * Reads the deductions of chosen registers and prints them either as a statement by supplier or as
 * a letter to each supplier with a table of his invoices. A request should pass CheckPrintRequest
 * first, since the SQL built here needs at least one register. ReadDeductionLines then delivers
 * filtered lines sorted by supplier; their codes lead to the supplier data, and
 * MakeDeductionReport copies both into rows held in memory. The report groups those rows by KOD,
 * so it relies on that sorting. Letter texts come in through a callback, for which LetterHtml can
 * fill a template.
 */
#include "payments/deductions/DeductionPrintout.h"

#include "base/types/Win1250.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/lookups/RegisterType.h"
#include "payments/deductions/DeductionList.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/DataSource.h"
#include "platform/report/StandardPageHeader.h"
#include "platform/rtf/Rtf.h"

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace payments::deductions {

namespace {

QString dmy(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Purchase leaves the switch and shares the final return, which thus also serves as the default.
// The result goes into SQL as a column name, so it has to stay one of these fixed texts.
QString dateColumn(DeductionPrintRequest::DateBy by) {
    switch (by) {
    case DeductionPrintRequest::DateBy::Invoice:
        return QStringLiteral("DATA_FAKTURY");
    case DeductionPrintRequest::DateBy::Receipt:
        return QStringLiteral("DATA_WPLYWU");
    case DeductionPrintRequest::DateBy::Purchase:
        break;
    }
    return QStringLiteral("DATA_DWP");
}

// "(REJ=:R0 OR REJ=:R1 ...)" over positional parameters.
QString registerCondition(int count, const QString& prefix) {
    // Numbers start at R0, and ReadDeductionLines and TwoFundBlock name their register inputs the
    // same way. With two registers and the prefix "R." the result is "(R.REJ=:R0 OR R.REJ=:R1)". A
    // count of 0 would give "()", which is not valid SQL.
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << prefix + QStringLiteral("REJ=:R%1").arg(i);
    return u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

// Replaces only the first occurrence and does nothing when the token is absent. Inserting over the
// selection found removes the token; its character format is fetched beforehand, so that the value
// appears in the font the template gave the token.
void replaceFirst(QTextDocument& doc, const QString& token, const QString& value) {
    QTextCursor found = doc.find(token, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull()) return;
    const QTextCharFormat format = found.charFormat();
    found.insertText(value, format);
}

} // namespace

// Answers the message to show, or an empty string when the request can be printed. The single-year
// rule holds for two funds because that statement reads stock tables named by year and takes the
// year from the start date alone.
QString CheckPrintRequest(const DeductionPrintRequest& r) {
    if (r.registers.isEmpty()) return QStringLiteral("Nie wybrano rejestru");
    if (r.twoFunds && r.from.year() != r.to.year())
        return QStringLiteral("Wydruk potrąceń może dotyczyć jednego roku");
    return {};
}

// Builds a Firebird block that works the deductions out anew from stock lines instead of taking
// the stored amounts. An invoice is considered only if its stored RO_POTRAC is above 0 and its
// NETTO is not 0, but the fund, net value and deduction returned are the calculated ones. One
// invoice can therefore give up to three rows, one per fund.
QString TwoFundBlock(int registerCount, const QString& stockYear, DeductionPrintRequest::DateBy dateBy) {
    // Every "?" takes one value by position, in the order of TwoFundParams: two dates, three
    // percentages, the rounding digits, then the registers. Two registers make eight inputs.
    QStringList inputs{QStringLiteral("D1 DATE = ?"),          QStringLiteral("D2 DATE = ?"),
                       QStringLiteral("PR1 NUMERIC(5,2) = ?"), QStringLiteral("PR2 NUMERIC(5,2) = ?"),
                       QStringLiteral("PR3 NUMERIC(5,2) = ?"), QStringLiteral("CYFRY INTEGER = ?")};
    for (int i = 0; i < registerCount; ++i)
        inputs << QStringLiteral("R%1 INTEGER = ?").arg(i);
    const QString column = dateColumn(dateBy);
    // Example: an invoice has stock lines of 1000.00 for fund 1 and 250.00 for fund 3, both at
    // 0.10 percent. With CYFRY 2 it returns two rows, with deductions 1.00 and 0.25. With CYFRY 0
    // the second rounds to 0 and is not returned. Stock lines without a matching card, or with
    // another NR_FP, add to no fund, and COALESCE turns the sum over no lines into 0. The year is
    // pasted into the table names (2024 gives MAGA2024 and KARTAS2024), so the caller has to check
    // it.
    return QStringLiteral(
               "EXECUTE BLOCK (%1)\n"
               "RETURNS (KOD INTEGER, DATA_FAKTURY DATE, DATA_DWP DATE, NUMFAK DOM_NRFA, NETTO "
               "NUMERIC(12,2),\n"
               "  POTRACENIE NUMERIC(10,2), RO_POTRAC INTEGER, DATA_POTR DATE, TERM_ZAPL DATE, NR_DOK "
               "DOM_NRFA,\n"
               "  NR_PZ DOM_NRFA)\n"
               "AS\n"
               "DECLARE VARIABLE PACZKA INTEGER;\n"
               "DECLARE VARIABLE N1 NUMERIC(15,2);\n"
               "DECLARE VARIABLE N2 NUMERIC(15,2);\n"
               "DECLARE VARIABLE N3 NUMERIC(15,2);\n"
               "DECLARE VARIABLE F INTEGER;\n"
               "DECLARE VARIABLE P NUMERIC(5,2);\n"
               "BEGIN\n"
               "  FOR SELECT NR_PACZKI, KOD, DATA_FAKTURY, DATA_DWP, NUMFAK, DATA_POTR, TERM_ZAPL, NR_DOK, "
               "NR_PZ\n"
               "    FROM REJZAK WHERE %2 AND %3 >= :D1 AND %3 <= :D2 AND RO_POTRAC > 0 AND NETTO <> 0\n"
               "    INTO :PACZKA, :KOD, :DATA_FAKTURY, :DATA_DWP, :NUMFAK, :DATA_POTR, :TERM_ZAPL, :NR_DOK, "
               ":NR_PZ\n"
               "  DO BEGIN\n"
               "    SELECT COALESCE(SUM(IIF(K.NR_FP = 1, M.WARTOSC, 0)), 0),\n"
               "           COALESCE(SUM(IIF(K.NR_FP = 2, M.WARTOSC, 0)), 0),\n"
               "           COALESCE(SUM(IIF(K.NR_FP = 3, M.WARTOSC, 0)), 0)\n"
               "      FROM MAGA%4 M LEFT JOIN KARTAS%4 K ON M.ASORT = K.ASORT\n"
               "      WHERE M.NR_PACZKI = :PACZKA AND M.TYPZ = 1\n"
               "      INTO :N1, :N2, :N3;\n"
               "    F = 1;\n"
               "    WHILE (F <= 3) DO BEGIN\n"
               "      NETTO = DECODE(F, 1, N1, 2, N2, N3);\n"
               "      P = DECODE(F, 1, PR1, 2, PR2, PR3);\n"
               "      IF (NETTO <> 0) THEN BEGIN\n"
               "        POTRACENIE = ROUND(P * NETTO / 100.00, CYFRY);\n"
               "        RO_POTRAC = F;\n"
               "        IF (POTRACENIE <> 0) THEN SUSPEND;\n"
               "      END\n"
               "      F = F + 1;\n"
               "    END\n"
               "  END\n"
               "END")
        .arg(inputs.join(QStringLiteral(", ")), registerCondition(registerCount, QString()), column,
             stockYear);
}

// The order must follow the inputs of TwoFundBlock, as the values are bound by position; one
// percentage too many or too few would shift the digits and registers.
QList<fb::Value> TwoFundParams(const DeductionPrintRequest& r) {
    QList<fb::Value> out{r.from, r.to};
    // Two decimals match the NUMERIC(5,2) inputs of the block.
    for (double p : r.percent)
        out << fb::Value(core::Decimal::fromDouble(p, 2));
    // Only two roundings exist: whole złoty for 0 or less, two decimals for anything above, so 1
    // also gives 2.
    out << fb::Value(r.digits <= 0 ? 0 : 2);
    for (int reg : r.registers)
        out << fb::Value(reg);
    return out;
}

// Takes the lines either from the two-fund block or straight from REJZAK, then treats them alike.
// Registers and the date range are filtered in SQL; funds, due dates and suppliers are filtered
// here, the same way for both sources.
std::vector<DeductionLine> ReadDeductionLines(fb::Database& db, const DeductionPrintRequest& r) {
    std::vector<DeductionLine> lines;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    fb::Query q(db, tr);
    if (r.twoFunds) {
        // Both yearly tables are checked before their names go into the block. Nothing is caught
        // here, so a year that is refused ends the reading with an exception for the caller.
        const QString year = QString::number(r.from.year());
        core::checkedYear(db, tr, year, QStringLiteral("MAGA"));
        core::checkedYear(db, tr, year, QStringLiteral("KARTAS"));
        q.setSql(TwoFundBlock(static_cast<int>(r.registers.size()), year, r.dateBy));
        const QList<fb::Value> params = TwoFundParams(r);
        for (int i = 0; i < params.size(); ++i)
            q.setParam(i, params[i]);
    } else {
        // This statement has named parameters, unlike the block, whose inputs are set by index.
        // Fund and amounts are the stored ones.
        const QString column = QStringLiteral("R.") + dateColumn(r.dateBy);
        q.setSql(
            QStringLiteral("SELECT R.KOD, R.DATA_FAKTURY, R.DATA_DWP, R.NUMFAK, R.NETTO, R.POTRACENIE, "
                           "R.RO_POTRAC, R.DATA_POTR, R.TERM_ZAPL, R.NR_DOK, R.NR_PZ FROM REJZAK R WHERE ") +
            registerCondition(static_cast<int>(r.registers.size()), QStringLiteral("R.")) +
            QStringLiteral(" AND ") + column + QStringLiteral(">=:D1 AND ") + column +
            QStringLiteral("<=:D2 AND R.RO_POTRAC>0 AND R.NETTO<>0"));
        q.setParam(QStringLiteral("D1"), r.from);
        q.setParam(QStringLiteral("D2"), r.to);
        for (int i = 0; i < r.registers.size(); ++i)
            q.setParam(QStringLiteral("R%1").arg(i), r.registers.at(i));
    }
    // Fields are read by position, and both statements return the same eleven columns in the same
    // order. A column added to one must be added to the other at the same place.
    for (q.open(); !q.eof(); q.next()) {
        DeductionLine l;
        l.kod = static_cast<int>(q.field(0).toInt());
        l.invoiceDate = q.field(1).toDate();
        l.purchaseDate = q.field(2).toDate();
        l.invoiceNumber = q.field(3).toString().trimmed();
        l.net = q.field(4).toMoney();
        l.deduction = q.field(5).toMoney();
        l.fund = static_cast<int>(q.field(6).toInt());
        l.deductionDate = q.field(7).toDate();
        l.dueDate = q.field(8).toDate();
        l.documentNumber = q.field(9).toString().trimmed();
        l.formNumber = q.field(10).toString().trimmed();
        // The range test comes first because it guards the array index: fund 2 looks at funds[1],
        // while a stored value such as 4 would point past the three flags.
        if (l.fund < 1 || l.fund > 3 || !r.funds[static_cast<size_t>(l.fund - 1)]) continue;
        // Both ends of the due-date range are included.
        if (r.byDueDate && (l.dueDate < r.dueFrom || l.dueDate > r.dueTo)) continue;
        // With no supplier choice every supplier passes; a choice that is present but empty drops
        // every line.
        if (r.suppliers && !r.suppliers->contains(l.kod)) continue;
        lines.push_back(std::move(l));
    }
    // The query works within the transaction, so it is closed before the transaction ends.
    q.close();
    tr.end();
    // The supplier code leads because the report starts a new group whenever KOD changes. The sort
    // is stable for the sake of the two-fund lines: rows of one invoice are equal in all three
    // keys and so keep the order of the block, fund 1 before 2 before 3.
    std::stable_sort(lines.begin(), lines.end(), [](const DeductionLine& a, const DeductionLine& b) {
        if (a.kod != b.kod) return a.kod < b.kod;
        if (a.purchaseDate != b.purchaseDate) return a.purchaseDate < b.purchaseDate;
        return a.invoiceNumber < b.invoiceNumber;
    });
    return lines;
}

// The set removes repeats and sorts: lines of suppliers 7, 3 and 7 give 3, 7.
QList<int> SupplierCodes(const std::vector<DeductionLine>& lines) {
    std::set<int> codes;
    for (const DeductionLine& l : lines)
        codes.insert(l.kod);
    return QList<int>(codes.begin(), codes.end());
}

// One statement is run again for each code, closed each time before the next value is bound. A
// code with no row in KARTOD still gives an entry with only its code filled, so the result matches
// the codes in number and order.
QList<Supplier> ReadSuppliers(fb::Database& db, const QList<int>& codes) {
    QList<Supplier> out;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(
            QStringLiteral("SELECT KOD, NAZWA, NAZWA2, K_POCZTY, MIEJSCE, ULICA, NR_DOMU, NR_LOKALU, POCZTA, "
                           "EMAIL FROM KARTOD WHERE KOD=:KOD"));
        for (int kod : codes) {
            Supplier s;
            s.kod = kod;
            q.setParam(QStringLiteral("KOD"), kod);
            q.open();
            if (!q.eof()) {
                const auto text = [&](int i) { return q.field(i).toString().trimmed(); };
                s.name = text(1);
                s.name2 = text(2);
                s.postCode = text(3);
                s.town = text(4);
                s.street = text(5);
                s.house = text(6);
                s.flat = text(7);
                s.post = text(8);
                s.email = text(9);
            }
            q.close();
            out << s;
        }
    });
    return out;
}

// The highest chosen fund decides: funds 1 and 3 together take template 27, and no fund at all
// falls to 25.
int LetterTemplate(const std::array<bool, 3>& funds) {
    if (funds[2]) return 27;
    if (funds[1]) return 26;
    return 25;
}

// Funds 1 and 2 together give the general title, whether or not the third is chosen. Otherwise the
// last chosen fund names the statement: with 1 and 3 it is the third description, and with none
// chosen the first.
QString StatementTitle(const DeductionPrintRequest& r) {
    if (r.funds[0] && r.funds[1]) return QStringLiteral("Zestawienie potrąceń na fundusze promocji");
    int last = 0;
    for (int f = 0; f < 3; ++f)
        if (r.funds[static_cast<size_t>(f)]) last = f;
    return QStringLiteral("Zestawienie potrąceń na ") + r.fundDescriptions.value(last);
}

// Puts the supplier's data and the period into the template. Each token is replaced once, so a
// token repeated in the template keeps its later occurrences; tokens the template does not use are
// passed over.
void FillLetter(QTextDocument& doc, const Supplier& s, const DeductionPrintRequest& r) {
    // The flat is added only when there is one: street Polna, house 3 and flat 5 give "Polna 3 m
    // 5", without a flat "Polna 3".
    QString street = s.street + u' ' + s.house;
    if (!s.flat.trimmed().isEmpty()) street += QStringLiteral(" m ") + s.flat;
    const std::pair<const char*, QString> values[] = {
        {"%01", dmy(r.printDate.date())},
        {"%02", s.name},
        {"%03", s.postCode + u' ' + s.town},
        {"%22", s.name2},
        {"%30", QString::number(s.kod)},
        {"%31", s.postCode},
        {"%32", s.town},
        {"%33", s.post},
        {"%34", s.email},
        {"%04", street},
        {"%11", QStringLiteral("od dnia ") + dmy(r.from) + QStringLiteral("  do dnia ") + dmy(r.to)},
    };
    for (const auto& [token, value] : values)
        replaceFirst(doc, QString::fromLatin1(token), value);
}

// Writes the template to the station's file, reads it back and fills it for one supplier. An empty
// answer means that the file could not be opened or held nothing but blanks. The text is returned
// as HTML because it travels to the report as an ordinary text field.
QString LetterHtml(core::TdmBazaFB& dm, int templateNo, const Supplier& s, const DeductionPrintRequest& r) {
    const QString file = dm.StationTemplateFile();
    QFile::remove(file); // what is read back is this write's, or nothing
    dm.SaveTextToRtfFile(templateNo, QString());
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    f.close();
    if (bytes.trimmed().isEmpty()) return {};
    QTextDocument doc;
    // Content that is not accepted as RTF is taken as plain Windows-1250 text, so a template saved
    // without formatting still makes a letter.
    if (!rtf::ReadRtf(bytes, doc)) doc.setPlainText(core::decodeWin1250(bytes));
    FillLetter(doc, s, r);
    return doc.toHtml();
}

namespace {

using report::FieldType;
using report::Style;
using report::TextElement;

const QString kAmountMask = QStringLiteral("### ### ##0.00");
const QString kDateMask = QStringLiteral("dd.mm.yyyy");

// Holds copies of the request and of all rows, so the lines and suppliers passed in are needed
// only while it is being built. The data source is a member and the report is given its address,
// so the two live and end together.
class DeductionReport : public report::Report {
public:
    DeductionReport(const DeductionPrintRequest& r, const std::vector<DeductionLine>& lines,
                    const QList<Supplier>& suppliers, const std::function<QString(const Supplier&)>& letters)
        : r_(r) {
        // The rows are filled before the layout is made. Both layouts read the copied request, not
        // the parameter.
        name = QStringLiteral("fmQrWydrPotracRR");
        title = r.letters ? QStringLiteral("Potrącenia - wydruk dla klienta") : StatementTitle(r);
        page.size = QPageSize::A4;
        page.orientation = QPageLayout::Portrait;
        page.marginsMm = QMarginsF(10, 10, 10, 10);
        printTime = r.printDate;
        fill(lines, suppliers, letters);
        setDataSource(&source_);
        if (r.letters)
            layOutLetters();
        else
            layOutStatement();
    }

private:
    void fill(const std::vector<DeductionLine>& lines, const QList<Supplier>& suppliers,
              const std::function<QString(const Supplier&)>& letters);
    void layOutLetters();
    void layOutStatement();
    // Answers where the net amount column begins.
    qreal addInvoiceColumns(report::Band& header, report::Band& line, qreal y, bool withFund);

    DeductionPrintRequest r_;
    report::MemoryDataSource source_;
};

// Makes one row per deduction line and repeats the supplier's data in each, as group headings can
// only print what the rows carry.
void DeductionReport::fill(const std::vector<DeductionLine>& lines, const QList<Supplier>& suppliers,
                           const std::function<QString(const Supplier&)>& letters) {
    for (const auto& [n, t] :
         std::initializer_list<std::pair<const char*, FieldType>>{{"KOD", FieldType::Integer},
                                                                  {"NAZWA", FieldType::Text},
                                                                  {"MIEJSCE", FieldType::Text},
                                                                  {"ADRES", FieldType::Text},
                                                                  {"LIST", FieldType::Text},
                                                                  {"NR_FORM", FieldType::Text},
                                                                  {"DATA_DWP", FieldType::Date},
                                                                  {"NUMFAK", FieldType::Text},
                                                                  {"DATA_FAKTURY", FieldType::Date},
                                                                  {"NETTO", FieldType::Number},
                                                                  {"POTRACENIE", FieldType::Number},
                                                                  {"DATA_POTR", FieldType::Date},
                                                                  {"RO_POTRAC", FieldType::Integer}})
        source_.addField(QString::fromLatin1(n), t);
    // A supplier missing from the list is not an error: looking up his code below adds a blank
    // entry, so his lines are printed with the code but without name and address.
    std::map<int, Supplier> byCode;
    for (const Supplier& s : suppliers)
        byCode[s.kod] = s;
    std::map<int, QString> letterOf;
    for (const DeductionLine& l : lines) {
        const Supplier& s = byCode[l.kod];
        // The callback may read a file and build a document, so it runs once per supplier, at his
        // first line; later lines reuse the text. Without a callback the letter is blank, and for
        // the statement it is never called.
        if (r_.letters && !letterOf.count(l.kod)) letterOf[l.kod] = letters ? letters(s) : QString();
        // The values must stand in the order of the addField calls above. NR_FORM takes the
        // document number when the line has no form number.
        source_.addRow({l.kod, s.name, s.town, s.street + u' ' + s.house + QStringLiteral("  ") + s.flat,
                        r_.letters ? letterOf[l.kod] : QString(),
                        l.formNumber.isEmpty() ? l.documentNumber : l.formNumber, l.purchaseDate,
                        l.invoiceNumber, l.invoiceDate, l.net, l.deduction, l.deductionDate, l.fund});
    }
}

// Places the captions in one band at height y and the matching fields in another at its top, so
// both share the same left edges and widths. The statement has the fund column at the end, the
// letters may have the form number at the start.
qreal DeductionReport::addInvoiceColumns(report::Band& header, report::Band& line, qreal y, bool withFund) {
    Style plain;
    plain.size = 8;
    Style bold = plain;
    bold.bold = true;
    Style right = plain;
    right.align = Qt::AlignRight;
    Style boldRight = bold;
    boldRight.align = Qt::AlignRight;
    // Captions in a smaller face, so that each fits its column.
    bold.size = 6;
    boldRight.size = 6;
    struct Column {
        QString caption, field, mask;
        qreal width;
        bool amount;
    };
    QList<Column> columns;
    // The form number is for the letters only; in the statement the request's flag has no effect.
    if (r_.formNumber && !withFund)
        columns << Column{QStringLiteral("Nr Formularza"), QStringLiteral("NR_FORM"), QString(), 70, false};
    columns << Column{QStringLiteral("Data Zakupu"), QStringLiteral("DATA_DWP"), kDateMask, 70, false}
            << Column{QStringLiteral(" Nr Faktury"), QStringLiteral("NUMFAK"), QString(), 80, false}
            << Column{QStringLiteral("Data Faktury"), QStringLiteral("DATA_FAKTURY"), kDateMask, 70, false}
            << Column{QStringLiteral("Wartość Netto"), QStringLiteral("NETTO"), kAmountMask, 80, true}
            << Column{QStringLiteral("Potrącenie"), QStringLiteral("POTRACENIE"), kAmountMask, 70, true}
            << Column{QStringLiteral("Data pobrania"), QStringLiteral("DATA_POTR"), kDateMask, 70, false};
    if (withFund)
        columns << Column{QStringLiteral("Nr fun"), QStringLiteral("RO_POTRAC"), QString(), 35, true};
    qreal x = 0;
    qreal netAt = 0;
    // Columns follow one another with a gap of 4. In the statement the net amount begins at
    // 70+4+80+4+70+4 = 232; in a letter with the form number it begins 74 further on, at 306. The
    // callers place their totals by the value returned and add 84 (net width 80 plus the gap) for
    // the deduction, so changing these widths means changing the footers too.
    for (const Column& c : columns) {
        if (c.field == QLatin1String("NETTO")) netAt = x;
        header.addLabel(c.caption, QRectF(x, y, c.width, 11), c.amount ? boldRight : bold);
        line.addField(c.field, QRectF(x, 0, c.width, 11), c.mask, c.amount ? right : plain);
        x += c.width + 4;
    }
    return netAt;
}

// Uses two groups on the same key, the letter outside and the table inside. Both begin anew when
// the supplier changes, which prints the letter once before his table although each of his rows
// carries the text.
void DeductionReport::layOutLetters() {
    const qreal pw = printableWidth();
    Style bold;
    bold.size = 8;
    bold.bold = true;
    Style boldRight = bold;
    boldRight.align = Qt::AlignRight;

    // The letter of each supplier on a page of its own.
    report::Group& letter = addGroup({QStringLiteral("KOD")});
    letter.header.newPageBefore = true;
    // The height of 20 is only a starting size; the band stretches to the length of the letter.
    letter.header.stretch = true;
    letter.header.height = 20;
    report::RichTextElement& text = letter.header.addRichText(QString(), QRectF(0, 0, pw, 20));
    // The text is fetched when the band is printed, from the row then current, as it differs from
    // supplier to supplier.
    text.function = [](const report::PrintContext& ctx) {
        return ctx.value(QStringLiteral("LIST")).toString();
    };

    // Then the table of his invoices.
    report::Group& table = addGroup({QStringLiteral("KOD")});
    // When this is off, the table follows the letter on the same page if there is room.
    table.header.newPageBefore = r_.tableOnNewPage;
    table.header.height = 30;
    table.header.addField(QStringLiteral("NAZWA"), QRectF(0, 2, pw, 12), QString(), bold);
    detail().height = 12;
    // The captions start at 16, below the supplier's name, which takes up 2 to 14.
    const qreal amountsAt = addInvoiceColumns(table.header, detail(), 16, false);
    table.footer.height = 16;
    table.footer.addLabel(QStringLiteral("RAZEM"), QRectF(0, 2, amountsAt - 4, 12), bold);
    // The totals stand under their columns: net at its returned left edge, the deduction 84 to the
    // right of it, with the same widths of 80 and 70 as in the lines.
    table.footer.addExpression(QStringLiteral("Sum(NETTO)"), QRectF(amountsAt, 2, 80, 12), kAmountMask,
                               boldRight);
    table.footer.addExpression(QStringLiteral("Sum(POTRACENIE)"), QRectF(amountsAt + 84, 2, 70, 12),
                               kAmountMask, boldRight);
}

// Lays out the statement with the supplier as a heading, his lines below, his totals, and the
// grand totals at the end. No page break is asked for between suppliers.
void DeductionReport::layOutStatement() {
    const qreal pw = printableWidth();
    Style plain;
    plain.size = 8;
    Style bold = plain;
    bold.bold = true;
    Style boldRight = bold;
    boldRight.align = Qt::AlignRight;
    Style pageRight = plain;
    pageRight.align = Qt::AlignRight;

    pageHeader().height = 14;
    // The line is divided into a quarter for the date, a half for the firm and a quarter for the
    // page number, so it fits any printable width.
    report::StandardPageHeader{.dateAt = QRectF(0, 1, pw / 4, 12),
                               .dateStyle = plain,
                               .firm = r_.companyName,
                               .firmAt = QRectF(pw / 4, 1, pw / 2, 12),
                               .firmStyle = plain,
                               .pageAt = QRectF(3 * pw / 4, 1, pw / 4, 12),
                               .pageStyle = pageRight,
                               .pagePrefix = QStringLiteral("Strona nr. ")}
        .addTo(pageHeader());

    Style t = bold;
    t.size = 11;
    t.align = Qt::AlignHCenter;
    Style t2 = plain;
    t2.align = Qt::AlignHCenter;
    // The wording follows the same choice as dateColumn, so the title names the date by which the
    // invoices were selected; purchase is again the remaining case.
    const QString by =
        r_.dateBy == DeductionPrintRequest::DateBy::Invoice   ? QStringLiteral("Data faktury od ")
        : r_.dateBy == DeductionPrintRequest::DateBy::Receipt ? QStringLiteral("Data wpływu od ")
                                                              : QStringLiteral("Data zakupu od ");
    QString second = by + dmy(r_.from) + QStringLiteral(" do ") + dmy(r_.to);
    // The due-date range is mentioned only when it was applied as a filter in ReadDeductionLines.
    if (r_.byDueDate)
        second += QStringLiteral("   termin zapłaty od ") + dmy(r_.dueFrom) + QStringLiteral(" do ") +
                  dmy(r_.dueTo);
    titleBand().height = 34;
    titleBand().addLabel(StatementTitle(r_), QRectF(0, 0, pw, 16), t);
    titleBand().addLabel(second, QRectF(0, 18, pw, 12), t2);

    report::Band& line = detail();
    line.height = 12;
    // The captions go into the column header instead of the supplier's heading, so they are not
    // repeated for each supplier as in the letters.
    const qreal amountsAt = addInvoiceColumns(columnHeader(), line, 1, true);
    columnHeader().height = 14;

    report::Group& g = addGroup({QStringLiteral("KOD")});
    g.header.height = 14;
    g.header.addField(QStringLiteral("KOD"), QRectF(0, 1, 40, 12), QString(), bold);
    g.header.addField(QStringLiteral("NAZWA"), QRectF(44, 1, 200, 12), QString(), bold);
    g.header.addField(QStringLiteral("MIEJSCE"), QRectF(248, 1, 100, 12), QString(), bold);
    // The address takes whatever width remains after the three fixed fields, which end at 348 with
    // a gap of 4.
    g.header.addField(QStringLiteral("ADRES"), QRectF(352, 1, pw - 352, 12), QString(), bold);
    g.footer.height = 16;
    g.footer.addLabel(QStringLiteral("RAZEM kontrahent"), QRectF(0, 2, amountsAt - 4, 12), bold);
    g.footer.addExpression(QStringLiteral("Sum(NETTO)"), QRectF(amountsAt, 2, 80, 12), kAmountMask,
                           boldRight);
    g.footer.addExpression(QStringLiteral("Sum(POTRACENIE)"), QRectF(amountsAt + 84, 2, 70, 12), kAmountMask,
                           boldRight);
    summary().height = 18;
    summary().addLabel(QStringLiteral("OGÓŁEM"), QRectF(0, 4, amountsAt - 4, 12), bold);
    // The grand totals ask for running accumulation, which the supplier totals above do not, and
    // otherwise use the same expressions and column positions.
    summary().addExpression(QStringLiteral("Sum(NETTO)"), QRectF(amountsAt, 4, 80, 12), kAmountMask,
                            boldRight, TextElement::Accumulation::Running);
    summary().addExpression(QStringLiteral("Sum(POTRACENIE)"), QRectF(amountsAt + 84, 4, 70, 12), kAmountMask,
                            boldRight, TextElement::Accumulation::Running);
}

} // namespace

// Expects the lines sorted by supplier, as ReadDeductionLines returns them. The callback is used
// during this call only and is not kept, so it may refer to the caller's local objects; it may
// also be empty.
std::unique_ptr<report::Report> MakeDeductionReport(const DeductionPrintRequest& r,
                                                    const std::vector<DeductionLine>& lines,
                                                    const QList<Supplier>& suppliers,
                                                    const std::function<QString(const Supplier&)>& letters) {
    return std::make_unique<DeductionReport>(r, lines, suppliers, letters);
}

// The registers are read from the database, while the supplier set gets no connection and is
// filled from memory.
PrintChoices::PrintChoices(fb::Database& db)
    : registers_(db), suppliers_(std::make_unique<data::DataSet>()) {}

// Defined here, where data::DataSet is a complete type, because the owning pointer needs that to
// delete the set.
PrintChoices::~PrintChoices() = default;

// Narrows the deduction registers to purchase ones. It shares one list with
// OpenDeductionRegisters, so calling either replaces the rows the other had opened.
data::DataSet& PrintChoices::OpenRegisters() {
    registers_.openOrThrow(QStringLiteral("Select Rej,Nazwa from REJESTRY where CZY_POTR=1 AND ") +
                           core::RegisterTypeCondition(core::RegisterKind::Purchase) +
                           QStringLiteral(" Order by REJ "));
    return registers_.dataSet();
}

// Offers every register marked with CZY_POTR=1, without the condition on the register type,
// through the same setup that the deduction window uses.
data::DataSet& PrintChoices::OpenDeductionRegisters() {
    registers_.openOrThrow([](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        SetUpDeductionRegisters(ds);
        ds.open();
    });
    return registers_.dataSet();
}

// Can be called repeatedly: closing the set and clearing its field definitions comes first, so
// that neither old rows nor doubled fields remain. The set returned still belongs to this object.
data::DataSet& PrintChoices::FillSuppliers(const QList<Supplier>& suppliers) {
    data::DataSet& ds = *suppliers_;
    ds.close();
    ds.clearFieldDefs();
    ds.addFieldDef(QStringLiteral("KOD"), data::FieldKind::Integer);
    ds.addFieldDef(QStringLiteral("NAZWA"), data::FieldKind::String, 50);
    ds.addFieldDef(QStringLiteral("K_POCZTY"), data::FieldKind::String, 10);
    ds.addFieldDef(QStringLiteral("MIEJSCE"), data::FieldKind::String, 40);
    ds.addFieldDef(QStringLiteral("ULICA"), data::FieldKind::String, 40);
    ds.addFieldDef(QStringLiteral("EMAIL"), data::FieldKind::String, 60);
    ds.open();
    for (const Supplier& s : suppliers) {
        ds.append();
        ds.setValue(QStringLiteral("KOD"), s.kod);
        ds.setValue(QStringLiteral("NAZWA"), s.name);
        ds.setValue(QStringLiteral("K_POCZTY"), s.postCode);
        ds.setValue(QStringLiteral("MIEJSCE"), s.town);
        ds.setValue(QStringLiteral("ULICA"), s.street);
        ds.setValue(QStringLiteral("EMAIL"), s.email);
        ds.post();
    }
    // Appending leaves the cursor on the last supplier, so it is moved back to the start for
    // whoever displays or walks the set.
    ds.first();
    return ds;
}

} // namespace payments::deductions
