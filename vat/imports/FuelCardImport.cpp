/*
 * Turns a DKV workbook into sales register rows in REJSPRZ, marks those rows by product code and
 * copies the item lines to the year's stock table. The caller sets the file and the period before
 * any of it. ImportDkv clears the file's earlier rows of the month, joins neighbouring rows with
 * the same invoice number and saves each invoice separately. Verify reads the products that
 * ImportDkv stored in TRESC, and WriteStockLines looks up the NR_PACZKI of the register row, so
 * both come after the import. DeleteStockLines finds the stock lines through that same key.
 */
#include "vat/imports/FuelCardImport.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/RegisterPositions.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace vat::imports {

namespace {

// Rate columns of the DKV VAT codes.
struct RateSums {
    // Amounts are whole numbers at four decimals: 100.00 is held as 1000000, so the sums carry no
    // binary rounding.
    Amount w23 = 0, v23 = 0, w08 = 0, v08 = 0, w05 = 0, v05 = 0;
    void add(const QString& code, Amount net, Amount vat) {
        // A code outside this chain adds to no rate column, though the caller still counts the row
        // in the invoice's net and VAT. The rate columns can therefore sum to less than NETTO.
        if (code == u"29") {
            w23 += net;
            v23 += vat;
        } else if (code == u"2D") {
            w08 += net;
            v08 += vat;
        } else if (code == u"2B" || code == u"2O") {
            // Two codes share this pair: a "2B" row of 10.00 net and a "2O" row of 20.00 net leave
            // w05 at 300000.
            w05 += net;
            v05 += vat;
        }
    }
};

// One DKV invoice as read from its run of rows.
struct DkvInvoice {
    // The grouping key: rows belong to one invoice as long as column F repeats this text without a
    // break.
    QString number;
    QDate date;
    Amount net = 0, vat = 0;
    RateSums rates;
    QString products; // ";" before each code
    QString vatCodes;
    // Stays -1 until a product row has been read, which no sheet row can be mistaken for.
    int contractorRow = -1; // the row whose customer data the invoice takes
};

// The first guess of the contractor code: column A as a whole number (its
// last 6 characters when longer); 0 when it is no whole number.
int customerCode(const QString& a) {
    QString t = a.trimmed();
    // "0012345678" is cut to "345678" and gives the code 345678.
    if (t.size() > 6) t = t.right(6);
    bool ok = false;
    const int code = t.toInt(&ok);
    // Empty text, letters, zero and negative numbers end as 0, which the import takes as no code
    // to check.
    return ok && code > 0 ? code : 0;
}

} // namespace

// Gross is worked out here from the other two: net 100.00 and VAT 23.00 read "Wartość: 123, Netto:
// 100, VAT: 23".
QString TotalsText(Amount net, Amount vat) {
    return QStringLiteral("Wartość: ") + AmountText(net + vat) + QStringLiteral(", Netto: ") +
           AmountText(net) + QStringLiteral(", VAT: ") + AmountText(vat);
}

FuelCardImport::FuelCardImport(fb::Database& db) : db_(db), view_(db) {}

FuelCardImport::~FuelCardImport() = default;

// Tells the user itself when the file cannot be read, so callers only have to stop on an empty
// result. With no file chosen the result is empty without a message.
std::optional<sheets::Workbook> FuelCardImport::readWorkbook() const {
    if (path_.isEmpty()) return std::nullopt;
    QString why;
    auto wb = sheets::ReadXlsx(path_, 0, &why);
    if (!wb)
        core::interaction().message(QStringLiteral("Nie można odczytać pliku ") + path_ +
                                    (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    return wb;
}

// Earlier rows of the file and month go first; a closed month stops the import here.
bool FuelCardImport::removeEarlier(const QString& table, ImportOutcome& out) {
    // Kept outside the save so that the number is still at hand for the message once RunSave has
    // answered.
    int count = 0;
    const bool ok = core::dmZapis().RunSave([&](core::Save& save) {
        // Must come before the count and the delete: in a closed month it throws, RunSave answers
        // false and ImportDkv goes no further.
        save.refuseClosed(period_);
        // The mark is made from the file name without its folder, so a file of the same name read
        // from another place counts as the same file.
        const fb::Params p{{QStringLiteral("ROKMC"), period_}, {QStringLiteral("MARK"), mark()}};
        const auto n = fb::readRow(save.database(), save.transaction(),
                                   QStringLiteral("SELECT COUNT(*) FROM ") + table +
                                       QStringLiteral(" WHERE ROKMC=:ROKMC AND SR_TRANS=:MARK"),
                                   p);
        count = n ? static_cast<int>((*n)[0].toInt()) : 0;
        if (count > 0)
            fb::execute(save.database(), save.transaction(),
                        QStringLiteral("DELETE FROM ") + table +
                            QStringLiteral(" WHERE ROKMC=:ROKMC AND SR_TRANS=:MARK"),
                        p);
    });
    // Reported only when the delete has been saved; a first reading leaves readBefore empty.
    if (ok && count > 0) out.readBefore = ReadBeforeText(mark(), count);
    return ok;
}

// Reads the sheet in one pass, one invoice per turn of the outer loop. The early returns leave
// done false. An invoice whose save fails for another reason than a closed month is left out of
// the counts and the run goes on, so done means that the end of the sheet was reached, not that
// each invoice was stored.
ImportOutcome FuelCardImport::ImportDkv(const ImportProgress& progress) {
    ImportOutcome out;
    if (path_.isEmpty()) return out;
    const auto wb = readWorkbook();
    if (!wb) return out;
    core::WaitCursor busy;
    // Has to run before the first insert: the new rows carry the same mark and month and would be
    // deleted along with the old ones.
    if (!removeEarlier(QStringLiteral("REJSPRZ"), out)) return out;
    const QDate monthEnd = MonthEnd(period_);
    const int last = wb->lastRow();
    // Row 0 is the header.
    int row = 1;
    while (row <= last) {
        DkvInvoice inv;
        inv.number = CellText(*wb, row, F);
        const int first = row;
        try {
            // The date comes from the first row of the run alone. An unreadable one is shown and
            // replaced by today's date, so the invoice is still written.
            inv.date = CellDate(*wb, row, P);
        } catch (const UnreadableCell& e) {
            core::interaction().message(e.text());
            inv.date = QDate::currentDate();
        }
        // With number A in rows 1 to 3 and B in row 4, the first turn takes three rows and leaves
        // row at 4 for the next invoice.
        while (row <= last && CellText(*wb, row, F) == inv.number) {
            // The row moves on before anything can skip or throw, so the loops cannot stay on the
            // same row.
            const int r = row++;
            if (progress.row) progress.row(r, last);
            // A row with an empty column C belongs to the run but is no product line, so it adds
            // no amounts.
            if (CellText(*wb, r, C).isEmpty()) continue;
            try {
                // Both amounts are read before the invoice is touched: a cell that throws leaves
                // no half-added row in the totals.
                const Amount net = CellAmount(*wb, r, R);
                const Amount vat = CellAmount(*wb, r, V);
                const QString code = CellText(*wb, r, N).trimmed();
                const QString product = CellText(*wb, r, O);
                // Overwritten by each product row, so the customer data comes from the last one
                // that was read.
                inv.contractorRow = r;
                inv.net += net;
                inv.vat += vat;
                inv.rates.add(code, net, vat);
                if (!out.codes.join(u'\n').contains(code))
                    out.codes << code + QLatin1Char(' ') + QString::number(r);
                if (!inv.products.contains(product)) inv.products += QLatin1Char(';') + product;
                if (!inv.vatCodes.contains(code)) inv.vatCodes += QLatin1Char(';') + code;
            } catch (const UnreadableCell& e) {
                core::interaction().message(e.text());
                break;
            }
        }
        // An invoice without a product line takes its customer from its first row.
        const int cr = inv.contractorRow >= 0 ? inv.contractorRow : first;
        const QString nip = CellText(*wb, cr, L).trimmed();
        // These cuts are the same lengths that InsertContractor uses, so the register row and a
        // newly made contractor hold the same text.
        const QString name = CellText(*wb, cr, G).left(50);
        const QString city = CellText(*wb, cr, I).left(30);
        const QString street = CellText(*wb, cr, K).left(40);
        const QString post = CellText(*wb, cr, J).left(10);
        const QString country = CellText(*wb, cr, H).trimmed().left(4);
        const int guess = customerCode(CellText(*wb, cr, A));

        // RunSave answers only false for any failure. This flag tells a closed month, which ends
        // the import, from a failure that costs one invoice.
        bool closed = false;
        const bool saved = core::dmZapis().RunSave([&](core::Save& save) {
            try {
                save.refuseClosed(period_);
            } catch (const core::ClosedMonthError&) {
                closed = true;
                // Thrown on so that RunSave still ends this save as failed.
                throw;
            }
            fb::Database& db = save.database();
            fb::Transaction& tr = save.transaction();
            // The guess stands only if KARTOD has that code together with the invoice's NIP.
            // Otherwise the NIP is searched, and if that finds nothing a contractor is made. A
            // guess of 0 skips all of this and the row is written with KOD 0.
            int code = guess;
            if (code != 0) {
                // Three characters or fewer are not taken as a tax number: nothing is searched or
                // made, and the code becomes 0.
                if (nip.size() <= 3) {
                    code = 0;
                } else if (!fb::exists(db, tr,
                                       QStringLiteral("SELECT 1 FROM KARTOD WHERE KOD=:KOD AND NIP=:NIP"),
                                       {{QStringLiteral("KOD"), code}, {QStringLiteral("NIP"), nip}})) {
                    const auto found =
                        fb::readRow(db, tr, QStringLiteral("SELECT FIRST 1 KOD FROM P_SZUKNIP(:NIP)"),
                                    {{QStringLiteral("NIP"), nip.left(20)}});
                    code = found && (*found)[0].toInt() > 0 ? static_cast<int>((*found)[0].toInt()) : 0;
                    // Made in the invoice's own transaction, so the register row and its new
                    // contractor are saved together.
                    if (code == 0)
                        code = InsertContractor(db, tr, {nip, name, city, street, post, country, {}});
                }
            }
            // An invoice already in the month under the same number, date and contractor is
            // replaced, whichever file or register it came from. The number is cut to 33
            // characters here as in the insert, or a long one would never match its stored form.
            const auto earlier =
                fb::readColumn(db, tr,
                               QStringLiteral("SELECT NR_PACZKI FROM REJSPRZ WHERE ROKMC=:ROKMC AND "
                                              "NUMFAK=:NUMFAK AND DATA_FAKTURY=:DATA AND KOD=:KOD"),
                               {{QStringLiteral("ROKMC"), period_},
                                {QStringLiteral("NUMFAK"), inv.number.left(33)},
                                {QStringLiteral("DATA"), inv.date},
                                {QStringLiteral("KOD"), code}});
            for (const fb::Value& p : earlier)
                fb::execute(db, tr, QStringLiteral("DELETE FROM REJSPRZ WHERE NR_PACZKI=:P"),
                            {{QStringLiteral("P"), p}});
            // The key that ties the stock lines to this row later on.
            const qint64 package = save.newKey();
            const int position = save.nextPosition(
                register_, core::RegisterFilePositions(QStringLiteral("REJSPRZ"), period_, register_));
            // The invoice date fills three date columns, while DATA_POP takes the last day of the
            // period. GTU starts empty and is filled by Verify, which reads the product codes back
            // from TRESC.
            fb::execute(
                db, tr,
                QStringLiteral(
                    "INSERT INTO "
                    "REJSPRZ(NR_PACZKI,LP_REJ,KOD,REJ,FV,RF,ROBR,NUMFAK,DATA_FAKTURY,DATA_WPLYWU,DATA_DWP,"
                    "DATA_POP,DATA_WPISU,NETTO,PODATEK,WARTOSC,WAR_23,VAT_23,WAR_08,VAT_08,WAR_05,VAT_05,WAR_"
                    "NP,WAR_ZW,"
                    "NIP,NAZWA,MIEJSCE,ULICA,K_POCZTY,KOD_KRAJU,ROKMC,TRESC,TEKST,SR_TRANS,GTU) "
                    "VALUES(:NR_PACZKI,"
                    ":LP_REJ,:KOD,:REJ,1,2,2,:NUMFAK,:DATA,:DATA,:DATA,:DATA_POP,:DATA_WPISU,:NETTO,:PODATEK,"
                    ":WARTOSC,"
                    ":WAR_23,:VAT_23,:WAR_08,:VAT_08,:WAR_05,:VAT_05,0,0,:NIP,:NAZWA,:MIEJSCE,:ULICA,:K_"
                    "POCZTY,"
                    ":KOD_KRAJU,:ROKMC,:TRESC,:TEKST,:SR_TRANS,'')"),
                {{QStringLiteral("NR_PACZKI"), package},
                 {QStringLiteral("LP_REJ"), position},
                 {QStringLiteral("KOD"), code},
                 {QStringLiteral("REJ"), register_},
                 {QStringLiteral("NUMFAK"), inv.number.left(33)},
                 {QStringLiteral("DATA"), inv.date},
                 {QStringLiteral("DATA_POP"), monthEnd},
                 {QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime()},
                 {QStringLiteral("NETTO"), AmountValue(inv.net)},
                 {QStringLiteral("PODATEK"), AmountValue(inv.vat)},
                 {QStringLiteral("WARTOSC"), AmountValue(inv.net + inv.vat)},
                 {QStringLiteral("WAR_23"), AmountValue(inv.rates.w23)},
                 {QStringLiteral("VAT_23"), AmountValue(inv.rates.v23)},
                 {QStringLiteral("WAR_08"), AmountValue(inv.rates.w08)},
                 {QStringLiteral("VAT_08"), AmountValue(inv.rates.v08)},
                 {QStringLiteral("WAR_05"), AmountValue(inv.rates.w05)},
                 {QStringLiteral("VAT_05"), AmountValue(inv.rates.v05)},
                 {QStringLiteral("NIP"), nip.left(20)},
                 {QStringLiteral("NAZWA"), name},
                 {QStringLiteral("MIEJSCE"), city},
                 {QStringLiteral("ULICA"), street},
                 {QStringLiteral("K_POCZTY"), post},
                 {QStringLiteral("KOD_KRAJU"), country},
                 {QStringLiteral("ROKMC"), period_},
                 {QStringLiteral("TRESC"), inv.products.left(100)},
                 {QStringLiteral("TEKST"), inv.vatCodes},
                 {QStringLiteral("SR_TRANS"), mark()}});
        });
        // Returns with done still false; the following invoices would meet the same closed month.
        if (closed) return out;
        // Only stored invoices enter the totals, so the figures shown agree with the register.
        if (saved) {
            ++out.invoices;
            out.net += inv.net;
            out.vat += inv.vat;
        }
        if (progress.totals) progress.totals(out.net, out.vat);
        // Lets the window repaint and show the progress between two saves.
        core::interaction().processEvents();
    }
    out.done = true;
    return out;
}

QString FuelCardImport::CodesFile() {
    return QDir(core::ParamStore().ProgramDir()).filePath(QStringLiteral("kodyDKV.dat"));
}

QString FuelCardImport::LoadCodes() {
    QFile f(CodesFile());
    // A file that is absent or cannot be opened gives the same empty text as an empty one.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

bool FuelCardImport::SaveCodes(const QString& codes) {
    QString error;
    if (core::writeFileAtomically(CodesFile(), codes.toUtf8(), &error)) return true;
    core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + CodesFile() +
                                    (error.isEmpty() ? QString() : QStringLiteral("\n") + error),
                                QString(), core::MsgIcon::Error);
    return false;
}

bool FuelCardImport::Verify(const QString& listedCodes) {
    // The marking below works from the text passed in, not from the file, so it goes on even when
    // this write fails.
    SaveCodes(listedCodes);
    core::WaitCursor busy;
    return core::dmZapis().RunSave([&](core::Save& save) {
        save.refuseClosed(period_);
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // Collected first and updated after the query is closed, so no row changes while the
        // cursor is still reading the table.
        QList<std::pair<qint64, bool>> marks; // package, split payment
        fb::Query q(db, tr);
        q.setSql(QStringLiteral(
            "SELECT NR_PACZKI, TRESC, WARTOSC FROM REJSPRZ WHERE ROKMC=:ROKMC AND SR_TRANS=:MARK"));
        q.setParam(QStringLiteral("ROKMC"), period_);
        q.setParam(QStringLiteral("MARK"), mark());
        for (q.open(); !q.eof(); q.next()) {
            bool listed = false;
            // TRESC holds ";" before each code, so ";ON;AD" would give an empty first piece if it
            // were not skipped. One listed product is enough to mark the whole invoice.
            for (const QString& code : q.field(1).toString().split(u';', Qt::SkipEmptyParts))
                if (!code.trimmed().isEmpty() && listedCodes.contains(code.trimmed())) listed = true;
            if (listed)
                marks << std::make_pair(q.field(0).toInt(),
                                        q.field(2).toDecimal() >= core::Decimal(15000, 0));
        }
        q.close();
        // A listed row below the limit gets an empty PROC_JPK, which also clears an "MPP," set
        // earlier.
        for (const auto& [package, split] : marks)
            fb::execute(db, tr,
                        QStringLiteral("UPDATE REJSPRZ SET GTU='02,', PROC_JPK=:P WHERE NR_PACZKI=:K"),
                        {{QStringLiteral("P"), split ? QStringLiteral("MPP,") : QString()},
                         {QStringLiteral("K"), package}});
    });
}

// Selects by the file's mark alone, without the period, so rows of the same file name from other
// months are shown as well.
void FuelCardImport::OpenFileRows(bool marking) {
    view_.openOrThrow(
        marking
            ? QStringLiteral("SELECT KOD,NUMFAK,WARTOSC,GTU,PROC_JPK,TRESC FROM REJSPRZ WHERE SR_TRANS=:MARK")
            : QStringLiteral("SELECT KOD,NUMFAK,WARTOSC,NETTO,PODATEK,WAR_23,VAT_23,WAR_08,VAT_08,WAR_05,"
                             "VAT_05,GTU,PROC_JPK,TRESC FROM REJSPRZ WHERE SR_TRANS=:MARK"),
        {{QStringLiteral("MARK"), mark()}});
}

// Reads the workbook again with the same grouping as ImportDkv, but keeps the items apart instead
// of summing them. Each invoice's lines go into one save, so they are stored together.
int FuelCardImport::WriteStockLines(const ImportProgress& progress) {
    if (path_.isEmpty()) return 0;
    const auto wb = readWorkbook();
    if (!wb) return 0;
    core::WaitCursor busy;
    struct Line {
        QString product;
        Amount net, vat;
    };
    int written = 0;
    const int last = wb->lastRow();
    int row = 1;
    while (row <= last) {
        const QString number = CellText(*wb, row, F);
        QDate date;
        try {
            date = CellDate(*wb, row, P);
        } catch (const UnreadableCell& e) {
            core::interaction().message(e.text());
            date = QDate::currentDate();
        }
        QList<Line> lines;
        while (row <= last && CellText(*wb, row, F) == number) {
            const int r = row++;
            if (progress.row) progress.row(r, last);
            if (CellText(*wb, r, C).isEmpty()) continue;
            try {
                lines << Line{CellText(*wb, r, O).left(20), CellAmount(*wb, r, R), CellAmount(*wb, r, V)};
            } catch (const UnreadableCell& e) {
                core::interaction().message(e.text());
                break;
            }
        }
        // An invoice without product lines needs no save and no stock row.
        if (lines.isEmpty()) continue;
        bool closed = false;
        const bool saved = core::dmZapis().RunSave([&](core::Save& save) {
            try {
                save.refuseClosed(period_);
            } catch (const core::ClosedMonthError&) {
                closed = true;
                throw;
            }
            fb::Database& db = save.database();
            fb::Transaction& tr = save.transaction();
            const QString year = period_.left(4);
            // A table name cannot be a bound parameter, so the year passes through checkedYear
            // before it is joined into the SQL. For the period "2024.05" the year handed over is
            // "2024".
            const QString stock =
                QStringLiteral("MAGA") + core::checkedYear(db, tr, year, QStringLiteral("MAGA"));
            const QString goods =
                QStringLiteral("KARTAS") + core::checkedYear(db, tr, year, QStringLiteral("KARTAS"));
            // The register row must already exist to give the lines its key; without one they are
            // written with NR_PACZKI 0.
            const auto package = fb::readRow(
                db, tr,
                QStringLiteral("SELECT FIRST 1 NR_PACZKI FROM REJSPRZ WHERE ROKMC=:ROKMC AND NUMFAK=:NUMFAK"),
                {{QStringLiteral("ROKMC"), period_}, {QStringLiteral("NUMFAK"), number.left(33)}});
            const qint64 pk = package && !(*package)[0].isNull() ? (*package)[0].toInt() : 0;
            for (const Line& l : lines) {
                const auto unit = fb::readRow(
                    db, tr, QStringLiteral("SELECT JM FROM ") + goods + QStringLiteral(" WHERE ASORT=:A"),
                    {{QStringLiteral("A"), l.product}});
                QString jm = unit ? (*unit)[0].toString() : QString();
                // The test is on the row, not on the unit: a good that exists with an empty JM is
                // kept as it is. A good made here is found by the next line with the same product,
                // as both run in one transaction.
                if (!unit) {
                    fb::execute(db, tr,
                                QStringLiteral("INSERT INTO ") + goods +
                                    QStringLiteral("(ASORT,NAZWA,JM) VALUES(:A,'ON','L')"),
                                {{QStringLiteral("A"), l.product}});
                    jm = QStringLiteral("L");
                }
                // The quantity is fixed at 1, so price and value are equal. Net 100.00 with VAT
                // 23.00 gives CENA_NETTO and WARTOSC 100, CENA_BRUTTO and WART_BRUTTO 123, PODATEK
                // 23.
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO ") + stock +
                        QStringLiteral(
                            "(NR_PACZKI,ROKMC,REJ,KOD,FANO,RF,FV,ROBR,NUMFAK,DATA_FAKTURY,JM,ASORT,ILOSC,"
                            "CENA_NETTO,CENA_BRUTTO,WARTOSC,WART_BRUTTO,PODATEK) VALUES(:NR_PACZKI,"
                            ":ROKMC,2,0,0,2,1,2,:NUMFAK,:DATA,:JM,:ASORT,1,:NETTO,:BRUTTO,:NETTO,"
                            ":BRUTTO,:VAT)"),
                    {{QStringLiteral("NR_PACZKI"), pk},
                     {QStringLiteral("ROKMC"), period_},
                     {QStringLiteral("NUMFAK"), number.left(33)},
                     {QStringLiteral("DATA"), date},
                     {QStringLiteral("JM"), jm},
                     {QStringLiteral("ASORT"), l.product},
                     {QStringLiteral("NETTO"), AmountValue(l.net)},
                     {QStringLiteral("BRUTTO"), AmountValue(l.net + l.vat)},
                     {QStringLiteral("VAT"), AmountValue(l.vat)}});
            }
        });
        // Lines of invoices saved before this one remain and are counted in the answer.
        if (closed) return written;
        if (saved) written += static_cast<int>(lines.size());
    }
    return written;
}

// Answers 0 when the save went through but nothing matched; -1 also covers a save that failed. The
// lines are found through the file's register rows, so this has to run before those rows are
// removed or read again under new keys.
int FuelCardImport::DeleteStockLines() {
    if (!core::g().IsAdministrator) {
        core::interaction().message(QStringLiteral("Usuwać pozycje może tylko administrator."), QString(),
                                    core::MsgIcon::Warning);
        return -1;
    }
    if (!core::interaction().confirm(QStringLiteral("Usunąć pozycje faktur pliku ") + mark() +
                                     QStringLiteral(" z miesiąca ") + period_ + QStringLiteral(" ?")))
        return -1;
    // Filled inside the save and read after it, as RunSave itself answers only success or failure.
    qint64 removed = 0;
    const bool ok = core::dmZapis().RunSave([&](core::Save& save) {
        save.refuseClosed(period_);
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        const QString stock =
            QStringLiteral("MAGA") + core::checkedYear(db, tr, period_.left(4), QStringLiteral("MAGA"));
        // REJSPRZ supplies the keys because the stock rows carry no file mark of their own.
        removed = fb::execute(
            db, tr,
            QStringLiteral("DELETE FROM ") + stock +
                QStringLiteral(" WHERE ROKMC=:ROKMC AND NR_PACZKI IN (SELECT R.NR_PACZKI FROM REJSPRZ R "
                               "WHERE R.ROKMC=:ROKMC AND R.SR_TRANS=:MARK)"),
            {{QStringLiteral("ROKMC"), period_}, {QStringLiteral("MARK"), mark()}});
        // Written in the same save as the delete, so lines are not removed without their log
        // entry. It is also written when the number is 0.
        fb::execute(db, tr,
                    QStringLiteral("INSERT INTO COROBIL(OPERATOR,KIEDY,PROGRAM,OPERACJA,OPIS) "
                                   "VALUES(:OPERATOR,:KIEDY,'IMPDKV','Usuń poz. w mc',:OPIS)"),
                    {{QStringLiteral("OPERATOR"), core::g().DbUserName.left(12)},
                     {QStringLiteral("KIEDY"), QDateTime::currentDateTime()},
                     {QStringLiteral("OPIS"),
                      (stock + QLatin1Char(' ') + period_ + QLatin1Char(' ') + mark() + QStringLiteral(": ") +
                       QString::number(removed) + QStringLiteral(" poz."))
                          .left(150)}});
    });
    return ok ? static_cast<int>(removed) : -1;
}

} // namespace vat::imports
