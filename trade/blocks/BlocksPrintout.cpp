/*
 * Prints sales blocks, either as a previewed report or as one text file per customer group.
 * PrintBlocks reads the rows once with ReadPrintRows, then hands the same list to BlocksReport or
 * WriteGroupFiles. Both outputs find groups and customers by watching for a change between
 * neighbouring rows, so they depend on the sort order chosen by orderOf. Report totals build up in
 * a shared Totals object while the bands print; the file totals are summed in a plain loop.
 */
#include "trade/blocks/BlocksPrintout.h"
#include "platform/report/PrintPort.h"

#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "base/types/Win1250.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "platform/report/StandardPageHeader.h"

#include <QDir>
#include <QFileInfo>

namespace trade::blocks {

namespace {

using report::Band;
using report::FieldType;
using report::Style;
using report::TextElement;

// One character wider than a full row from rowLine, which comes to 132 with eight-character dates.
const QString kRule = QString(133, u'=');
// The captions are spaced by hand to sit over the columns of rowLine, so a width changed there has
// to be changed here too.
const QString kHeading =
    QStringLiteral("Data bl  Data Fa  Nr fakt     Term.zapl Dni  Kwota     Kod  Nazwa "
                   "kontrahenta          Adres                          Telefon           ");

// K.grupa leads every variant because both outputs break on the group first. The file mode ignores
// the chosen order: its customer totals need all rows of one KOD next to each other, which sorting
// by date would not give.
QString orderOf(const PrintChoice& c) {
    if (c.mode == PrintMode::GroupFiles)
        return QStringLiteral("Order by K.grupa,B.KOD,B.DATA,B.DATA_FAKTURY");
    switch (c.order) {
    case BlockOrder::CodeDate:
        return QStringLiteral("Order by K.grupa,B.KOD,B.DATA,B.DATA_FAKTURY");
    case BlockOrder::Name:
        return QStringLiteral("Order by K.grupa,K.Nazwa,B.KOD,B.DATA,B.DATA_FAKTURY");
    case BlockOrder::Place:
        return QStringLiteral("Order by K.grupa,K.Miejsce,B.KOD,B.DATA,B.DATA_FAKTURY");
    // Leaves the switch for the return below, which also serves any value outside the enumeration.
    case BlockOrder::DateCode:
        break;
    }
    return QStringLiteral("Order by K.grupa,B.DATA,B.KOD,B.DATA_FAKTURY");
}

// The customer groups of the report: the fields whose change starts a customer.
QStringList customerKeys(BlockOrder order) {
    // The keys follow the leading sort columns of orderOf and have to change with them. KOD closes
    // each list so that two customers with the same name or place are still kept apart.
    switch (order) {
    case BlockOrder::CodeDate:
        return {QStringLiteral("GRUPA"), QStringLiteral("KOD")};
    case BlockOrder::Name:
        return {QStringLiteral("GRUPA"), QStringLiteral("NAZWA"), QStringLiteral("KOD")};
    case BlockOrder::Place:
        return {QStringLiteral("GRUPA"), QStringLiteral("MIEJSCE"), QStringLiteral("KOD")};
    case BlockOrder::DateCode:
        break;
    }
    // With DATA among the keys, a customer blocked on two dates forms two customer groups, each
    // with its own total.
    return {QStringLiteral("GRUPA"), QStringLiteral("DATA"), QStringLiteral("KOD")};
}

QString amount(core::Money value, const QString& mask) {
    return core::FormatNumberMask(value.toDecimal(), mask);
}

// The amount column of the files: 12 characters, right-aligned, a negative
// value as "-" and its trimmed absolute value; a longer number is not cut.
QString fileAmount(core::Money value) {
    const QString mask = QStringLiteral("# ### ##0.00");
    const QString text =
        value.cents() < 0 ? QStringLiteral("-") + amount(-value, mask).trimmed() : amount(value, mask);
    return text.rightJustified(12, u' ');
}

// Builds one fixed-width line. With eight-character dates the part before the amount is
// 8+1+8+1+12+8+4 = 42 characters; the amount takes 12, the code 6, and the name, address and phone
// 26, 31 and 15 with their leading spaces, 132 in all. Texts that are too long are cut, so the
// columns stay aligned.
QString rowLine(const PrintRow& r, const QDate& today) {
    QString line = core::FormatDateShort(r.date);
    line += u' ' + core::FormatDateShort(r.invoiceDate);
    line += u' ' + core::PadRightCut(r.number, QStringLiteral(" "), 12);
    line += core::FormatDateShort(r.due);
    // No separator is added after the due date; the padding to four characters supplies the gap.
    line += core::PadLeft(QString::number(PrintedDelayDays(r.due, today)), QStringLiteral(" "), 4);
    line += fileAmount(r.rest);
    line += core::PadLeft(QString::number(r.kod), QStringLiteral(" "), 6);
    line += u' ' + core::PadRightCut(r.name, QStringLiteral(" "), 25);
    line += u' ' + core::PadRightCut(r.place + u' ' + r.street, QStringLiteral(" "), 30);
    line += u' ' + core::PadRightCut(r.phone, QStringLiteral(" "), 14);
    return line;
}

// The 42 characters are the width of everything before the amount in rowLine, so totals line up
// under the amounts they add.
QString totalLine(const QString& caption, core::Money total) {
    return caption.leftJustified(42, u' ') + fileAmount(total);
}

Style textStyle(bool bold = false, bool right = false) {
    Style s;
    s.size = 7;
    s.bold = bold;
    if (right) s.align = Qt::AlignRight;
    return s;
}

// Height of one text line, shared by the bands and the cells, in the same units as the column
// table.
constexpr qreal kLine = 11;

struct Column {
    qreal left, width;
};
// Block date, invoice date, number, rest, due date, days, code, name, address, last column.
const Column kColumns[] = {{0, 42},   {44, 42},  {88, 92},   {182, 62},  {250, 42},
                           {294, 34}, {330, 32}, {366, 150}, {520, 150}, {674, 110}};

// Cell rectangle for a column of the table above, one text line high. at(3, kLine) starts at 182,
// 11 and is 62 wide. The index is not checked and must stay within 0 to 9.
QRectF at(int column, qreal top = 0) {
    return QRectF(kColumns[column].left, top, kColumns[column].width, kLine);
}

// What the customer and group footers total, counted as the details print
// (a report counting its pages runs twice: onStart begins again).
struct Totals {
    // Counts the details of the current customer only; it decides whether that customer gets a
    // total.
    int rows = 0;
    core::Money customer, group;
};

// Keeps the rows inside the report, so the data source pointer given to setDataSource stays valid
// for as long as the report lives.
class BlocksReportImpl : public report::Report {
public:
    report::MemoryDataSource rows;
};

} // namespace

GroupChoice::GroupChoice(fb::Database& db) : list_(db) {}

// On failure the user has already seen the database message when this returns false, so a caller
// need not report it again.
bool GroupChoice::Open() {
    if (list_.open(QStringLiteral("Select Grupa,Nazwa from GRUPYK Order by GRUPA "))) return true;
    core::interaction().message(list_.failure().text, QString(), core::MsgIcon::Error);
    return false;
}

// Codes come back trimmed, and a list that is not open gives none. Reading moves the dataset's
// current row to each marked one in turn; a bookmark that can no longer be reached is skipped.
QStringList GroupChoice::markedCodes() {
    QStringList codes;
    if (!list_.dataSet().active()) return codes;
    const int column = list_.dataSet().fieldIndex(QStringLiteral("GRUPA"));
    for (const data::DataSet::Bookmark b : list_.dataSet().markedRows())
        if (list_.dataSet().gotoBookmark(b))
            codes << list_.dataSet().valueAt(list_.dataSet().recNo(), column).toString().trimmed();
    return codes;
}

// The last day before the active period: for March 2024 it is 29 February 2024. As ReadPrintRows
// asks for dates strictly after its limit, this value lets in the first day of the month.
QDate DefaultPrintDate(const QString& activeMonth) {
    return core::PeriodFirstDate(activeMonth).addDays(-1);
}

// Reads status 2 for the lifted view and status 1 otherwise, dated strictly after c.after. The
// left join keeps blocks whose customer is missing from KARTOD, but only while no groups are
// chosen, since a null GRUPA never matches the IN list.
QList<PrintRow> ReadPrintRows(fb::Database& db, const PrintChoice& c) {
    QString sql =
        QStringLiteral(
            "Select B.KOD,B.DATA,B.DATA_ZDJECIA,B.Data_Faktury,B.Nr_faktury,B.Term_zapl,B.dni_zwloki,"
            "B.SALDO_FA,K.GRUPA,K.NAZWA,K.MIEJSCE,K.ULICA,K.TELEFON \n"
            " From BLOKADY B LEFT JOIN KARTOD K ON B.KOD=K.KOD \n") +
        (c.view == BlockView::Lifted ? QStringLiteral("Where B.status=2 and B.data>:xData ")
                                     : QStringLiteral("Where B.status=1 and B.data>:xData "));
    fb::Params params{{QStringLiteral("xData"), c.after}};
    // No chosen groups means no restriction.
    if (!c.groups.isEmpty()) {
        QStringList names;
        for (qsizetype i = 0; i < c.groups.size(); ++i) {
            // Each code is bound as its own parameter and never pasted into the SQL, so quotes in
            // a code do no harm. Two groups give "and K.GRUPA IN (:G0,:G1)".
            const QString name = QStringLiteral("G%1").arg(i);
            names << u':' + name;
            params.append({name, c.groups.at(i)});
        }
        sql += QStringLiteral("and K.GRUPA IN (") + names.join(u',') + u')';
    }
    sql += u'\n' + orderOf(c);
    QList<PrintRow> out;
    // The rows are copied into plain structs, so the transaction can end here and printing needs
    // no open query.
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(sql);
            fb::bind(q, params);
            for (q.open(); !q.eof(); q.next()) {
                PrintRow r;
                r.kod = int(q.field(0).toInt());
                r.date = q.field(1).toDate();
                r.lifted = q.field(2).toDate();
                r.invoiceDate = q.field(3).toDate();
                r.number = q.field(4).toString().trimmed();
                r.due = q.field(5).toDate();
                // The indexes follow the select list, where SALDO_FA is number 7; a column
                // inserted there shifts those read here.
                r.rest = q.field(7).toMoney();
                // Trimmed because the group is later compared between rows, looked up by code and
                // used in a file name.
                r.group = q.field(8).toString().trimmed();
                r.name = q.field(9).toString().trimmed();
                r.place = q.field(10).toString().trimmed();
                r.street = q.field(11).toString().trimmed();
                r.phone = q.field(12).toString().trimmed();
                out << r;
            }
            q.unprepare();
        },
        fb::ReadOnlyOptions());
    return out;
}

// Any view other than Lifted gets the title for blocked sales, the same split as the status filter
// in ReadPrintRows.
QString PrintTitle(BlockView view, const QDate& today) {
    return view == BlockView::Lifted
               ? QStringLiteral("RAPORT ODBLOKOWANEJ SPRZEDAŻY NA DZIEŃ:") + core::FormatDateDMY(today)
               : QStringLiteral("RAPORT ZABLOKOWANEJ SPRZEDAŻY NA DZIEŃ :") + core::FormatDateDMY(today);
}

// Builds the report without printing it. The band functions run later, after this call has
// returned, so they capture the date, the group names and the totals by value or by shared
// pointer, never by reference.
std::unique_ptr<report::Report> BlocksReport(const QList<PrintRow>& rows, const PrintChoice& c,
                                             const QString& title, const QDate& today,
                                             const QString& companyName, const GroupNames& groups) {
    auto rep = std::make_unique<BlocksReportImpl>();
    rep->name = QStringLiteral("TfmQrBlokadySprz");
    rep->title = rep->name;
    rep->page.orientation = QPageLayout::Landscape;
    const bool lifted = c.view == BlockView::Lifted;

    report::MemoryDataSource& data = rep->rows;
    for (const char* name : {"GRUPA", "NAZWA", "MIEJSCE", "ULICA", "TELEFON", "NR_FAKTURY"})
        data.addField(QString::fromLatin1(name), FieldType::Text);
    data.addField(QStringLiteral("KOD"), FieldType::Integer);
    for (const char* name : {"DATA", "DATA_ZDJECIA", "DATA_FAKTURY", "TERM_ZAPL"})
        data.addField(QString::fromLatin1(name), FieldType::Date);
    data.addField(QStringLiteral("SALDO_FA"), FieldType::Number);
    // The values must follow the order of the addField calls above: six texts, the code, four
    // dates, then the amount.
    for (const PrintRow& r : rows)
        data.addRow({r.group, r.name, r.place, r.street, r.phone, r.number, r.kod, r.date, r.lifted,
                     r.invoiceDate, r.due, r.rest});
    rep->setDataSource(&data);

    // Shared by the callbacks of the detail and both footers; the last of them to go releases it.
    auto totals = std::make_shared<Totals>();
    rep->onStart = [totals](report::Report&) { *totals = Totals{}; };
    const qreal width = rep->printableWidth();

    Band& ph = rep->pageHeader();
    ph.height = kLine + 4;
    ph.addSystem(TextElement::Source::PageNumber, QStringLiteral("Strona nr. "), QRectF(0, 0, 90, kLine),
                 textStyle());
    report::StandardPageHeader{.dateAt = QRectF(100, 0, 180, kLine),
                               .dateStyle = textStyle(),
                               .firm = companyName,
                               .firmAt = QRectF(290, 0, width - 290, kLine),
                               .firmStyle = textStyle(true)}
        .addTo(ph);

    Band& tb = rep->titleBand();
    tb.height = kLine + 8;
    Style big = textStyle(true);
    big.size = 10;
    tb.addLabel(title, QRectF(0, 0, width, kLine + 4), big);

    Band& ch = rep->columnHeader();
    ch.height = 2 * kLine + 4;
    // The last column shows the unblocking date in the lifted view and the phone number otherwise;
    // its detail cell below makes the same choice.
    const QStringList top = {"Data",   "Data",
                             "Numer",  "Saldo",
                             "Termin", "Dni",
                             "KOD",    "Nazwa kontrahenta",
                             "Adres",  lifted ? "Data odblokowania" : "Telefon"};
    const QStringList bottom = {"blokady", "faktury", "faktury", "faktury", "zapłaty",
                                "zwłoki",  "",        "",        "",        ""};
    for (int i = 0; i < top.size(); ++i) {
        // Balance, days and code are right-aligned, as in the detail cells beneath them.
        const bool right = i == 3 || i == 5 || i == 6;
        ch.addLabel(top.at(i), at(i), textStyle(true, right));
        if (!bottom.at(i).isEmpty()) ch.addLabel(bottom.at(i), at(i, kLine), textStyle(true, right));
    }
    ch.addLine(QRectF(0, 2 * kLine + 2, width, 0));

    // Added before the customer group, which makes it the outer level. The customer keys begin
    // with GRUPA as well, so a new group also starts a new customer.
    report::Group& group = rep->addGroup({QStringLiteral("GRUPA")});
    group.header.height = kLine + 2;
    group.header.addLabel(QStringLiteral("GRUPA"), QRectF(0, 0, 40, kLine), textStyle(true));
    group.header.addField(QStringLiteral("GRUPA"), QRectF(44, 0, 30, kLine), {}, textStyle(true));
    // A code without a name prints as an empty text, leaving just the code in the header.
    group.header.addFunction(
        [groups](const report::PrintContext& ctx) {
            return GroupName(groups, ctx.value(QStringLiteral("GRUPA")).toString()).value_or(QString());
        },
        QRectF(80, 0, 300, kLine), textStyle(true));

    report::Group& customer = rep->addGroup(customerKeys(c.order));
    Band& cf = customer.footer;
    cf.height = kLine + 8;
    cf.addLabel(QStringLiteral("Razem kontrahent"), QRectF(kColumns[1].left, 2, 120, kLine), textStyle(true));
    cf.addFunction(
        [totals](const report::PrintContext&) {
            return amount(totals->customer, QStringLiteral("### ### ##0.00"));
        },
        at(3, 2), textStyle(true, true));
    // A customer of one row gets no total; the next one starts from nothing either way.
    cf.beforePrint = [totals](const report::PrintContext&) {
        // When the total is printed, the figures must survive until afterPrint because the amount
        // cell still reads them; when it is skipped, they are cleared right here.
        if (totals->rows > 1) return true;
        totals->rows = 0;
        totals->customer = {};
        return false;
    };
    cf.afterPrint = [totals](const report::PrintContext&) {
        totals->rows = 0;
        totals->customer = {};
    };

    Band& gf = group.footer;
    gf.height = kLine + 6;
    gf.addLabel(QStringLiteral("SUMA GRUPY"), QRectF(kColumns[1].left, 2, 120, kLine), textStyle(true));
    gf.addFunction(
        [totals](const report::PrintContext&) {
            return amount(totals->group, QStringLiteral("### ### ##0.00"));
        },
        at(3, 2), textStyle(true, true));
    // Cleared only after the footer has shown it. For one customer with 100 and 50 and another
    // with 30, the first gets a total of 150, the second gets none, and the group shows 180.
    gf.afterPrint = [totals](const report::PrintContext&) { totals->group = {}; };

    Band& d = rep->detail();
    d.height = kLine;
    // Makes a cell function for a date field. The name is copied into the inner lambda, so the
    // cell does not depend on the pointer passed in.
    auto date = [](const char* field) {
        return [name = QString::fromLatin1(field)](const report::PrintContext& ctx) {
            return core::FormatDateShort(ctx.value(name).toDate());
        };
    };
    d.addFunction(date("DATA"), at(0), textStyle());
    d.addFunction(date("DATA_FAKTURY"), at(1), textStyle());
    d.addField(QStringLiteral("NR_FAKTURY"), at(2), {}, textStyle());
    d.addFunction(
        [](const report::PrintContext& ctx) {
            return amount(ctx.value(QStringLiteral("SALDO_FA")).toMoney(), QStringLiteral("### ##0.00"));
        },
        at(3), textStyle(false, true));
    d.addFunction(date("TERM_ZAPL"), at(4), textStyle());
    // Worked out from the due date and the given day by the same function as in rowLine, so report
    // and files show the same number.
    d.addFunction(
        [today](const report::PrintContext& ctx) {
            return QString::number(PrintedDelayDays(ctx.value(QStringLiteral("TERM_ZAPL")).toDate(), today));
        },
        at(5), textStyle(false, true));
    d.addField(QStringLiteral("KOD"), at(6), {}, textStyle(false, true));
    d.addField(QStringLiteral("NAZWA"), at(7), {}, textStyle());
    d.addFunction(
        [](const report::PrintContext& ctx) {
            return ctx.value(QStringLiteral("MIEJSCE")).toString().trimmed() + u' ' +
                   ctx.value(QStringLiteral("ULICA")).toString().trimmed();
        },
        at(8), textStyle());
    d.addFunction(
        [lifted](const report::PrintContext& ctx) {
            return lifted ? core::FormatDateDMY(ctx.value(QStringLiteral("DATA_ZDJECIA")).toDate())
                          : ctx.value(QStringLiteral("TELEFON")).toString().trimmed();
        },
        at(9), textStyle());
    // Adds each balance to the customer and the group separately, so the group sum stays right
    // even for customers whose footer is skipped.
    d.afterPrint = [totals](const report::PrintContext& ctx) {
        const core::Money rest = ctx.value(QStringLiteral("SALDO_FA")).toMoney();
        ++totals->rows;
        totals->customer += rest;
        totals->group += rest;
    };
    return rep;
}

// ---- the group files ----

QString GroupFileName(const QString& group) {
    // Keeps the result a single file name inside the folder: "A/B..C" becomes "BLOKA_B__C.txt". An
    // empty group gives "BLOK.txt".
    QString safe = group.trimmed();
    safe.replace(QStringLiteral(".."), QStringLiteral("__"));
    safe.replace(u'/', u'_');
    safe.replace(u'\\', u'_');
    return QStringLiteral("BLOK") + safe + QStringLiteral(".txt");
}

// Formats the rows from begin up to but not including end, which the caller has cut to one group.
// Rows of a customer must be adjacent, or the customer would be split into several blocks with
// separate totals.
QStringList GroupFileLines(const QList<PrintRow>& rows, qsizetype begin, qsizetype end, const QString& title,
                           const QString& companyName, const GroupNames& groups, const QDate& today) {
    QStringList lines{companyName, title};
    // An empty range has no first row to take the code from.
    const QString code = begin < end ? rows.at(begin).group : QString();
    // The group line is left out altogether when the code has no known name.
    if (const std::optional<QString> name = GroupName(groups, code))
        lines << QStringLiteral("GRUPA:") + code + u' ' + *name;
    lines << kRule << kHeading << kRule;
    core::Money groupTotal;
    // The step is left to the inner loop, which always takes at least one row because the first
    // one matches its own KOD.
    for (qsizetype i = begin; i < end;) {
        const int kod = rows.at(i).kod;
        core::Money customerTotal;
        int count = 0;
        for (; i < end && rows.at(i).kod == kod; ++i, ++count) {
            customerTotal += rows.at(i).rest;
            lines << rowLine(rows.at(i), today);
        }
        groupTotal += customerTotal;
        // A single row is its own total, so the line appears from two rows on, like the customer
        // footer of the report.
        if (count > 1) lines << totalLine(QStringLiteral("Razem kontrahent:"), customerTotal);
        lines << kRule;
    }
    lines << totalLine(QStringLiteral("OGOLEM:"), groupTotal) << kRule;
    return lines;
}

// Writes one file per run of equal group codes. The first failure is shown to the user and ends
// the work with false; files written before it remain.
bool WriteGroupFiles(const QList<PrintRow>& rows, const QString& title, const QString& folder,
                     const QString& companyName, const GroupNames& groups, const QDate& today) {
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        core::interaction().message(QStringLiteral("Nie można utworzyć katalogu ") +
                                        QDir::toNativeSeparators(folder),
                                    QString(), core::MsgIcon::Error);
        return false;
    }
    // Relies on rows sorted by group. If a group came back later in the list, its second file
    // would have the same name and replace the first.
    for (qsizetype begin = 0; begin < rows.size();) {
        qsizetype end = begin;
        while (end < rows.size() && rows.at(end).group == rows.at(begin).group)
            ++end;
        const QStringList lines = GroupFileLines(rows, begin, end, title, companyName, groups, today);
        const QString path = QDir(folder).filePath(GroupFileName(rows.at(begin).group));
        QString error;
        // Lines are joined with CR LF and the last one gets its own, then the text is encoded as
        // Windows-1250. The error text is filled in for the message below.
        if (!core::writeFileAtomically(
                path, core::encodeWin1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")),
                &error)) {
            core::interaction().message(QStringLiteral("Nie można zapisać pliku ") +
                                            QDir::toNativeSeparators(path) + u'\n' + error,
                                        QString(), core::MsgIcon::Error);
            return false;
        }
        begin = end;
    }
    return true;
}

// Returns true once the preview has been shown or all files are written, and false when there is
// nothing to print or a file could not be saved. The user has been told why in either case.
bool PrintBlocks(fb::Database& db, const PrintChoice& c, const QDate& today, const GroupNames& groups) {
    const QList<PrintRow> rows = ReadPrintRows(db, c);
    // Checked before any output, so an empty selection neither opens a preview nor creates the
    // folder.
    if (rows.isEmpty()) {
        core::interaction().message(QStringLiteral("Brak danych do wydruku"));
        return false;
    }
    const QString title = PrintTitle(c.view, today);
    core::TParam& params = core::ParamStore();
    if (c.mode == PrintMode::Report) {
        std::unique_ptr<report::Report> rep =
            BlocksReport(rows, c, title, today, params.CompanyName(), groups);
        // The report and the rows inside it are destroyed when this branch returns, so the preview
        // has to be finished with them by then.
        report::showPreview(*rep);
        return true;
    }
    // Joined without a separator, so ProgramDir has to end with one.
    const QString folder = params.ProgramDir() + QStringLiteral("BLOKADY");
    if (!WriteGroupFiles(rows, title, folder, params.CompanyName(), groups, today)) return false;
    core::interaction().message(
        QStringLiteral("Informacje dla grup kontrahentów sa zapisane w plikach tekstowych w katalogu:\r") +
        folder);
    return true;
}

} // namespace trade::blocks
