/*
 * Collects the customers' dBase work files into one workbook, a sheet for each customer whose file
 * exists. ExportBonusWorkbook() walks the report's customer list, reads each file in the order the
 * layout needs, looks up the sheet's header data in KARTOD and writes the sheet. The first sheet
 * also starts the workbook, and saving comes last, after which the path is returned. A failure to
 * start, add or save is thrown as BonusError.
 */
#include "payments/bonus/Top30.h"

#include "export/Sheet.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"

#include <QDir>
#include <QFileInfo>

namespace payments::bonus {

namespace {

struct SheetHead {
    QString name;
    int contractorNumber = 0;
    int term = 0;
};

// The name comes from the customer list, the payment term from KARTOD. When KARTOD has no row for
// the code, the term and the number stay 0.
SheetHead HeadOf(fb::Database& db, const Customer& c, bool extended) {
    SheetHead h;
    h.name = c.name;
    // NR_KONTR is selected only if the database has that column, as naming a missing column would
    // make the whole query fail. The catalogue is asked only for extended reports.
    const bool hasNumber =
        extended && fb::Catalogue(db).column(QStringLiteral("KARTOD"), QStringLiteral("NR_KONTR"));
    const auto row = fb::readRow(db,
                                 QStringLiteral("select TERM_ZAPL") +
                                     (hasNumber ? QStringLiteral(", NR_KONTR") : QString()) +
                                     QStringLiteral(" from KARTOD where KOD = :K"),
                                 {{QStringLiteral("K"), c.code}});
    if (row) {
        h.term = static_cast<int>(row->at(0).toInt());
        if (hasNumber) h.contractorNumber = static_cast<int>(row->at(1).toInt());
    }
    return h;
}

void dateCell(dataexport::Sheet& s, int row, int col, const QDate& d) {
    if (d.isValid()) s.date(row, col, d);
}

// One customer's sheet: the header of rows 1 to 5, the captions of row 6
// and a row per work-file row from row 7, grouped by rate when asked.
void WriteBonusSheet(dataexport::Sheet& s, const WorkbookRequest& r, const SheetHead& head,
                     const std::vector<WorkRow>& rows) {
    // Sheet rows and columns count from 0 here, so index 5 is the sheet's row 6.
    s.setDefaultWidth(15);
    // The positions are fixed: without the extended header the first two rows stay empty and
    // nothing moves up.
    if (r.extended) {
        s.text(0, 0, QStringLiteral("Spółka"));
        s.text(0, 1, r.companyCode);
        s.text(1, 0, r.systemLabel);
        s.number(1, 1, head.contractorNumber);
    }
    s.text(2, 0, QStringLiteral("Dystrybutor"));
    s.text(2, 1, head.name);
    s.text(3, 0, QStringLiteral("Termin płatności"));
    s.number(3, 1, head.term);
    if (r.wholeMonth) s.text(4, 0, QStringLiteral("Rozliczenie sprzedaży za miesiąc:") + r.activePeriod);
    const QStringList captions{
        QStringLiteral("Nr faktury"),           QStringLiteral("Wartość"),
        QStringLiteral("Data wyst.faktury"),    QStringLiteral("Termin płatności na Fa"),
        QStringLiteral("Data zapłaty"),         QStringLiteral("Przed terminem"),
        QStringLiteral("Po terminie"),          QStringLiteral("Fa do bonusu"),
        QStringLiteral("Spr.Terminu płatności")};
    for (int c = 0; c < captions.size(); ++c)
        s.text(5, c, captions[c]);
    int row = 6;
    bool grouped = false;
    QString rate;
    for (const WorkRow& w : rows) {
        // Rows must arrive sorted by rate, or a rate would get several headings. The grouped flag
        // makes the first row open a group even when its rate is empty and so equals the initial
        // value. With rates 23, 23, 8 the headings fall at indexes 6 and 9 and the invoices at 7,
        // 8 and 10.
        if (r.report.groupSheets && (!grouped || w.rate != rate)) {
            rate = w.rate;
            grouped = true;
            s.text(row++, 0, QStringLiteral("VAT:") + rate);
        }
        s.text(row, 0, w.number);
        s.money(row, 1, w.net.toDouble());
        dateCell(s, row, 2, w.invoiceDate);
        dateCell(s, row, 3, w.due);
        dateCell(s, row, 4, w.paidOn);
        s.number(row, 5, w.daysBefore);
        s.number(row, 6, w.daysLate);
        s.money(row, 7, w.bonus.toDouble());
        // Days from invoice to due date, with any negative term written as -1: the 10th to the
        // 24th gives 14, the 10th to the 5th gives -1. daysTo() answers 0 when either date is
        // invalid.
        const qint64 term = w.invoiceDate.daysTo(w.due);
        s.number(row, 8, static_cast<double>(term < 0 ? -1 : term));
        ++row;
    }
}

} // namespace

QString ExportBonusWorkbook(fb::Database& db, const WorkbookRequest& r) {
    QString path = WorkbookPath(r.folder, r.report.name);
    // The workbook's name is made of allowed characters only, so it lies in the folder.
    if (QFileInfo(path).absolutePath() != QFileInfo(r.folder).absoluteFilePath())
        throw BonusError(QStringLiteral("Wystąpił błąd:") + path);
    dataexport::Sheet s;
    bool first = true;
    const WorkOrder order = r.report.groupSheets ? WorkOrder::RateThenDate : WorkOrder::InvoiceDate;
    for (const Customer& c : Customers(db, r.report.number)) {
        const QString file = QDir(r.folder).filePath(WorkFileName(c.code));
        // A customer without a work file gets no sheet, while an existing file without rows still
        // gets one with header and captions.
        if (!QFileInfo(file).isFile()) continue;
        const std::vector<WorkRow> rows = ReadWorkFile(file, order);
        const QString name = QString::number(c.code);
        const bool ok = first ? s.start(path, name) : s.addSheet(name);
        if (!ok) throw BonusError(QStringLiteral("Wystąpił błąd:") + s.error());
        first = false;
        WriteBonusSheet(s, r, HeadOf(db, c, r.extended), rows);
    }
    // No customer had a work file, so the workbook is started here without a sheet name to give
    // save() something to write.
    if (first && !s.start(path)) throw BonusError(QStringLiteral("Wystąpił błąd:") + s.error());
    if (!s.save()) throw BonusError(QStringLiteral("Wystąpił błąd:") + s.error());
    return path;
}

} // namespace payments::bonus
