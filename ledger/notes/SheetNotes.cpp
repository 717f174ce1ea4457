/*
 * Loads an xlsx sheet into NOTA_FK for the active period, in place of the typ 9 rows its register
 * already has there. LoadSheetNote reads the workbook first, tells the layout from a heading cell,
 * deletes the old rows and hands the sheet to loadGeneral or loadSalesSummary, which both insert
 * through one prepared NoteWriter. Deleting and inserting share a transaction, so the old rows go
 * only when the new ones are committed. The general layout drops single rows with unknown
 * accounts, while the sales summary guards each row with a savepoint.
 */
#include "ledger/notes/SheetNotes.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "base/types/Money.h"
#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/sheets/XlsxReader.h"

#include <QRegularExpression>
#include <cmath>

namespace ledger::notes {

namespace {

// Columns of the sheet, 0-based (A = 0).
enum Col { A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S };

const QString kVatAccount = QStringLiteral("221-00000");
const QString kSummaryVatAccount = QStringLiteral("342-00000");

// The text of a cell whatever its kind: a number as it is stored.
QString cellText(const sheets::Workbook& wb, int row, int col) {
    const auto c = wb.at(row, col);
    if (!c) return {};
    return c->kind == sheets::Cell::Text ? c->text : c->value;
}

// Spaces alone count as blank, as does a missing cell.
bool isBlank(const sheets::Workbook& wb, int row, int col) {
    return cellText(wb, row, col).trimmed().isEmpty();
}

// Whether a floating value has an amount in cents: a number too large for
// one is no amount.
bool fitsMoney(double v) {
    // In cents the bound is 9.0e18, below the signed 64-bit limit of about 9.22e18.
    return std::isfinite(v) && std::fabs(v) < 9.0e16;
}

// A number cell as an amount rounded to the cent; a text cell, a blank or a
// missing cell counts as 0.
core::Money cellAmount(const sheets::Workbook& wb, int row, int col) {
    const auto c = wb.at(row, col);
    if (!c || c->kind != sheets::Cell::Number) return {};
    // The stored text is tried first, which avoids a detour through binary floating point; the
    // double serves only when that text cannot be parsed.
    if (const auto m = core::Money::parse(c->value)) return *m;
    return fitsMoney(c->number) ? core::Money::fromDouble(c->number) : core::Money{};
}

// The amount of a general row, read from the cell's text with the point as
// the decimal separator; nothing when it is no number.
std::optional<core::Money> textAmount(const sheets::Workbook& wb, int row, int col) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = cellText(wb, row, col).trimmed();
    if (!number.match(t).hasMatch()) return std::nullopt;
    if (const auto m = core::Money::parse(t)) return m;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Unlike cellAmount, an unusable value gives nothing rather than 0, though loadGeneral skips
    // the row in both cases.
    if (!ok || !fitsMoney(v)) return std::nullopt;
    return core::Money::fromDouble(v);
}

// A date cell (a serial of the 1900 system) or a typed date; the zero date otherwise.
QDate cellDate(const sheets::Workbook& wb, int row, int col) {
    const auto c = wb.at(row, col);
    if (!c) return core::ZeroDate();
    if (c->kind == sheets::Cell::Number) return c->date();
    // The first format that fits wins: "05.03.2024" fails the first and is read by the second as 5
    // March.
    for (const char* f : {"yyyy-MM-dd", "dd.MM.yyyy", "yyyy.MM.dd"}) {
        const QDate d = QDate::fromString(c->text.trimmed(), QLatin1String(f));
        if (d.isValid()) return d;
    }
    return core::ZeroDate();
}

// The fixed 9 for TYP is what removeRows looks for; change one without the other and a repeated
// load would pile up rows.
const QString kInsert = QStringLiteral(
    "INSERT INTO NOTA_FK(ROKMC,TYP,REJ,LP_REJ,KOD,DATA,NUMFAK,NUMPOFAK,KWOTA_WN,KWOTA_MA,KONTO,K_SYNT,tresc,"
    "NR_DOWODU,FLAGA,n23,n8,n5,n0,n,v,v23,v8,v5)values(:PROKMC,9,:PREJ,:LP_REJ,:kod,:DATA,:NUM,'',:KWOTA_WN,"
    ":KWOTA_MA,:KONTO,:K_SYNT,:tresc,:NR_DOWODU,0,:n23,:n8,:n5,:n0,:n,:v,:v23,:v8,:v5)");

// The VAT columns of a note row; zero in the general layout.
struct VatColumns {
    // The order of these fields matters, because loadSalesSummary fills them by position.
    core::Money n23, n8, n5, n0, n, v, v23, v8, v5;
};

// Prepares the insert once and binds the period and document number for its whole life. write sets
// every other parameter on each call, so no value is carried over from the row before.
class NoteWriter {
public:
    NoteWriter(fb::Database& db, fb::Transaction& tr, const QString& period, const QString& document)
        : q_(db, tr) {
        q_.setSql(kInsert);
        q_.prepare();
        q_.setParam(QStringLiteral("PROKMC"), period);
        // A longer document number is cut to 33 characters.
        q_.setParam(QStringLiteral("NR_DOWODU"), document.left(33));
    }
    void write(int registerNo, int position, int kod, const QDate& date, const QString& invoice,
               core::Money debit, core::Money credit, const QString& account, const QString& text,
               const VatColumns& vat) {
        q_.setParam(QStringLiteral("PREJ"), registerNo);
        q_.setParam(QStringLiteral("LP_REJ"), position);
        q_.setParam(QStringLiteral("kod"), kod);
        q_.setParam(QStringLiteral("DATA"), date);
        q_.setParam(QStringLiteral("NUM"), invoice);
        q_.setParam(QStringLiteral("KWOTA_WN"), debit);
        q_.setParam(QStringLiteral("KWOTA_MA"), credit);
        q_.setParam(QStringLiteral("KONTO"), account);
        // The part before the dash in an account such as "221-00000", here "221".
        q_.setParam(QStringLiteral("K_SYNT"), account.left(3));
        q_.setParam(QStringLiteral("tresc"), text);
        q_.setParam(QStringLiteral("n23"), vat.n23);
        q_.setParam(QStringLiteral("n8"), vat.n8);
        q_.setParam(QStringLiteral("n5"), vat.n5);
        q_.setParam(QStringLiteral("n0"), vat.n0);
        q_.setParam(QStringLiteral("n"), vat.n);
        q_.setParam(QStringLiteral("v"), vat.v);
        q_.setParam(QStringLiteral("v23"), vat.v23);
        q_.setParam(QStringLiteral("v8"), vat.v8);
        q_.setParam(QStringLiteral("v5"), vat.v5);
        q_.execute();
    }

private:
    fb::Query q_;
};

// The document number plays no part: loading another document into the same register and period
// replaces the first.
void removeRows(fb::Database& db, fb::Transaction& tr, const QString& period, int registerNo) {
    fb::execute(db, tr, QStringLiteral("delete FROM NOTA_FK WHERE typ=9 and ROKMC=:ROKMC AND rej=:REJ"),
                {{QStringLiteral("ROKMC"), period}, {QStringLiteral("REJ"), registerNo}});
}

int loadGeneral(fb::Database& db, fb::Transaction& tr, const sheets::Workbook& wb, NoteWriter& w,
                int registerNo, const QString& period, const std::function<void(const QString&)>& progress) {
    // The chart of accounts is a table per year, for 2024 KONTA2024. A table name cannot be bound,
    // so it is checked before it joins the statement.
    const QString accounts = core::checkedIdentifier(QStringLiteral("KONTA") + period.left(4));
    fb::Query known(db, tr);
    known.setSql(QStringLiteral("select konto from ") + accounts + QStringLiteral(" where konto=:KONTO"));
    known.prepare();
    int added = 0;
    // Row 0 holds the headings.
    for (int r = 1; r <= wb.lastRow(); ++r) {
        const std::optional<core::Money> amount = textAmount(wb, r, C);
        // Rows without a readable amount, or with zero, are passed over without a message.
        if (!amount || amount->isZero()) continue;
        const QString account = cellText(wb, r, A).trimmed();
        known.setParam(QStringLiteral("KONTO"), account);
        known.open();
        const bool exists = !known.eof();
        // Closed at once so the prepared query can be opened again with the next account.
        known.close();
        if (!exists) {
            core::interaction().message(QStringLiteral("Brak konta ") + account);
            // Only this row is left out; the load carries on, and the final label shows the
            // difference between rows added and rows in the sheet.
            continue;
        }
        // Only the exact text "WN" makes a debit; any other text, a blank included, books the
        // amount as a credit.
        const bool debit = cellText(wb, r, D).trimmed() == QLatin1String("WN");
        // The position is the sheet row, not a running count, so skipped rows leave gaps: if row 2
        // is dropped, rows 1 and 3 keep positions 1 and 3.
        w.write(registerNo, r, 0, cellDate(wb, r, G), cellText(wb, r, F).trimmed(),
                debit ? *amount : core::Money{}, debit ? core::Money{} : *amount, account,
                cellText(wb, r, B).trimmed(), {});
        ++added;
        if (progress) progress(QStringLiteral("Dopisane ") + QString::number(added));
    }
    return added;
}

int loadSalesSummary(fb::Database& db, fb::Transaction& tr, const sheets::Workbook& wb, NoteWriter& w,
                     int registerNo, const QString& period) {
    // The period has the year in its first four characters and the month in the sixth and seventh;
    // this call wants the month first, as in "032024".
    const QDate monthEnd = core::PeriodLastDate(period.mid(5, 2) + period.left(4));
    int added = 0;
    // Every row of the sheet is read, however long the summary.
    for (int r = 1; r <= wb.lastRow(); ++r) {
        // A blank column B makes the gross zero, so the row is skipped even if column S has an
        // amount.
        const core::Money gross = isBlank(wb, r, B) ? core::Money{} : cellAmount(wb, r, S);
        if (gross.isZero()) continue;
        // Filled in field order, not sheet order: n comes from R and v from N, between the rate
        // columns.
        VatColumns vat{cellAmount(wb, r, J), cellAmount(wb, r, K), cellAmount(wb, r, L),
                       cellAmount(wb, r, M), cellAmount(wb, r, R), cellAmount(wb, r, N),
                       cellAmount(wb, r, O), cellAmount(wb, r, P), cellAmount(wb, r, Q)};
        const QString text = cellText(wb, r, C).trimmed();
        const QString invoice = cellText(wb, r, I).trimmed();
        const QString summaryAccount = cellText(wb, r, E).trimmed();
        const core::Money zero;
        // A row either goes in whole or not at all.
        fb::execute(db, tr, QStringLiteral("SAVEPOINT SHEET_ROW"));
        try {
            // All lines of a sheet row share the position, the date, the text and the same VAT
            // columns; only register, account and amounts differ.
            const auto line = [&](int reg, const QString& account, core::Money debit, core::Money credit) {
                w.write(reg, r, 1, monthEnd, invoice, debit, credit, account, text, vat);
            };
            line(registerNo, cellText(wb, r, G).trimmed(), gross, zero);
            line(registerNo, cellText(wb, r, F).trimmed(), zero, vat.n);
            // With S 123, R 100 and N 23, account G is debited 123, F credited 100 and the VAT
            // account credited 23. The entry balances when R plus N equals S; without VAT the
            // third line is left out.
            if (!vat.v.isZero()) line(registerNo, kVatAccount, zero, vat.v);
            // A second entry for rows that name an account in column E. With the same numbers E
            // gets 123 debit and 23 credit, D 123 credit and the summary VAT account 23 debit, so
            // both sides come to 146 and E is left with the net 100.
            if (!summaryAccount.isEmpty()) {
                line(kSummaryRegister, summaryAccount, gross, zero);
                line(kSummaryRegister, summaryAccount, zero, vat.v);
                line(kSummaryRegister, cellText(wb, r, D).trimmed(), zero, gross);
                line(kSummaryRegister, kSummaryVatAccount, vat.v, zero);
            }
            fb::execute(db, tr, QStringLiteral("RELEASE SAVEPOINT SHEET_ROW"));
            ++added;
        } catch (const fb::Error&) {
            // Undoes the lines this row already wrote and keeps the earlier rows. The number
            // reported counts from 0 at the heading, so 4 is the fifth row of the sheet.
            fb::execute(db, tr, QStringLiteral("ROLLBACK TO SAVEPOINT SHEET_ROW"));
            core::interaction().message(QStringLiteral("Błąd w poz. ") + QString::number(r));
        }
    }
    return added;
}

} // namespace

// " 22 " gives 22; an empty text, "22a" or a number too large for int gives nothing. The range is
// left to the caller, as 0 and negative numbers pass.
std::optional<int> TypedRegister(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<SheetLoad> LoadSheetNote(fb::Database& db, const QString& path, int registerNo,
                                       const QString& documentNumber,
                                       const std::function<void(const QString&)>& progress) {
    QString why;
    // Read before the transaction starts, so an unreadable file leaves the existing rows
    // untouched.
    const std::optional<sheets::Workbook> wb = sheets::ReadXlsx(path, 0, &why);
    if (!wb) {
        core::interaction().message(QStringLiteral("Nie można odczytać pliku ") + path +
                                    (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        return std::nullopt;
    }
    SheetLoad out;
    // Cell B1 decides the layout: exactly "m-c" after trimming means a sales summary, anything
    // else the general one.
    out.salesSummary = cellText(*wb, 0, B).trimmed() == QLatin1String("m-c");
    // The last row index equals the number of rows below the heading, blank ones included; max
    // keeps an empty sheet from giving a negative count.
    out.rows = std::max(0, wb->lastRow());
    // Taken once, so the delete and the inserts work on the same month.
    const QString period = core::ActivePeriod();
    fb::Transaction tr(db);
    try {
        tr.start();
        // Must come before the inserts, which it would otherwise wipe out. The summary register is
        // cleared only for a sales summary, since the general layout writes nothing there.
        removeRows(db, tr, period, registerNo);
        if (out.salesSummary) removeRows(db, tr, period, kSummaryRegister);
        NoteWriter w(db, tr, period, documentNumber);
        if (out.salesSummary) {
            out.added = loadSalesSummary(db, tr, *wb, w, registerNo, period);
            out.label = QStringLiteral("Dopisane ") + QString::number(out.added) + QStringLiteral(" poz.");
        } else {
            out.added = loadGeneral(db, tr, *wb, w, registerNo, period, progress);
            out.label = QStringLiteral("Dopisane ") + QString::number(out.added) + QStringLiteral(" z ") +
                        QString::number(out.rows) + QStringLiteral(" poz.");
        }
        tr.commit();
    } catch (const fb::Error& e) {
        // Ended without a commit, before the message, so the transaction is not held open while
        // the user reads it.
        tr.end();
        core::interaction().message(e.text());
        return std::nullopt;
    }
    // Reported only after the commit. For a sales summary this is the only progress call, as
    // loadSalesSummary takes no callback.
    if (progress) progress(out.label);
    return out;
}

} // namespace ledger::notes
