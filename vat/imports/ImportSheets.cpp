/*
 * Converts workbook cells to the text, amounts and dates the imports store, and holds the helpers
 * they share for file marks, month ends and new contractors. Amounts are whole numbers at four
 * decimals, from the cell to the database value. An empty cell gives a default, while one that
 * cannot be converted throws UnreadableCell, which the caller catches to show its position.
 */
#include "vat/imports/ImportSheets.h"

#include "base/types/DateText.h"
#include "base/types/Money.h"
#include "platform/db/Statements.h"

#include <QDateTime>
#include <QFileInfo>
#include <cmath>

namespace vat::imports {

fb::Value AmountValue(Amount a) {
    return core::Decimal(a, 4);
}

// 1234500 becomes "123.4500" and then "123.45"; 1000000 becomes "100." and loses the point too.
QString AmountText(Amount a) {
    QString t = core::Decimal(a, 4).toString();
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

UnreadableCell::UnreadableCell(int row, int column)
    : std::runtime_error("unreadable cell"), row_(row), column_(column) {}

QString UnreadableCell::text() const {
    return QStringLiteral("wiersz ") + QString::number(row_) + QStringLiteral(" kolumna ") +
           QString::number(column_);
}

QString CellText(const sheets::Workbook& wb, int row, int col) {
    const auto c = wb.at(row, col);
    if (!c) return {};
    // A number cell gives its stored text, so codes and invoice numbers do not pass through a
    // double.
    return c->kind == sheets::Cell::Text ? c->text : c->value;
}

namespace {

// A decimal text at four decimals; nothing when it is no number or too large.
std::optional<Amount> parseAmount(const QString& text) {
    const auto d = core::Decimal::parse(text);
    if (!d) return std::nullopt;
    if (d->scale() > 4) return d->rescaled(4).unscaled();
    const core::Decimal r = d->rescaled(4);
    // Widening multiplies, "12.5" going from 125 to 125000, and may overflow; a value that does
    // not come back unchanged is refused.
    if (r.rescaled(d->scale()) != *d) return std::nullopt; // overflowed at the wider scale
    return r.unscaled();
}

} // namespace

Amount CellAmount(const sheets::Workbook& wb, int row, int col) {
    const auto c = wb.at(row, col);
    if (!c) return 0;
    if (c->kind == sheets::Cell::Number) {
        if (const auto a = parseAmount(c->value)) return *a;
        // Used only when the stored text does not parse. Below 1e14 the scaled number stays under
        // 1e18, which fits 64 bits.
        if (std::isfinite(c->number) && std::fabs(c->number) < 1e14)
            return core::Decimal::fromDouble(c->number, 4).unscaled();
        throw UnreadableCell(row, col + 1);
    }
    const QString t = c->text.trimmed();
    if (t.isEmpty()) return 0;
    if (const auto a = parseAmount(t)) return *a;
    throw UnreadableCell(row, col + 1);
}

QDate CellDate(const sheets::Workbook& wb, int row, int col) {
    const auto c = wb.at(row, col);
    if (!c) return QDate::currentDate();
    if (c->kind == sheets::Cell::Number) {
        // The range is checked before date() converts the serial number; NaN and infinity are
        // refused as well.
        if (std::isfinite(c->number) && c->number >= 1 && c->number < 2958466) return c->date();
        throw UnreadableCell(row, col + 1);
    }
    const QString t = c->text.trimmed();
    if (t.isEmpty()) return QDate::currentDate();
    const QDate d = core::ParseIsoOrDmyDate(t);
    if (!d.isValid()) throw UnreadableCell(row, col + 1);
    return d;
}

QString SourceMark(const QString& path) {
    // The end of the name is kept, so a name of 34 characters loses its first 4.
    return QFileInfo(path).fileName().right(30);
}

QDate MonthEnd(const QString& period) {
    const QDate first(period.left(4).toInt(), period.right(2).toInt(), 1);
    // "2024.02" goes to 1 March and back one day to 29 February; a month such as 13 gives a null
    // date.
    return first.isValid() ? first.addMonths(1).addDays(-1) : QDate();
}

QString ReadBeforeText(const QString& mark, int count) {
    return QStringLiteral("Był doczytany plik ") + mark + QStringLiteral(" (") + QString::number(count) +
           QStringLiteral(" poz.)");
}

int InsertContractor(fb::Database& db, fb::Transaction& tr, const NewContractor& c) {
    const auto last = fb::readRow(db, tr, QStringLiteral("SELECT MAX(KOD) FROM KARTOD"));
    // MAX is null on an empty table, so the first code is 1.
    const int code = static_cast<int>(last && !(*last)[0].isNull() ? (*last)[0].toInt() : 0) + 1;
    const QString country = c.country.trimmed();
    // "DE" counts as foreign; "pl" and an empty country do not.
    const bool foreign = !country.isEmpty() && country.compare(QLatin1String("PL"), Qt::CaseInsensitive) != 0;
    fb::execute(
        db, tr,
        QStringLiteral("INSERT INTO KARTOD(KOD,NIP,MIEJSCE,NAZWA,ULICA,K_POCZTY,ODBIERA,KOD_KRAJU,DATA_WPR,"
                       "VAT,STATUS_UE) VALUES(:KOD,:NIP,:MIEJSCE,:NAZWA,:ULICA,:K_POCZTY,:ODBIERA,"
                       ":KOD_KRAJU,:DATA_WPR,:VAT,:STATUS_UE)"),
        {{QStringLiteral("KOD"), code},
         {QStringLiteral("NIP"), c.nip.left(20)},
         {QStringLiteral("MIEJSCE"), c.city.left(30)},
         {QStringLiteral("NAZWA"), c.name.left(50)},
         {QStringLiteral("ULICA"), c.street.left(40)},
         {QStringLiteral("K_POCZTY"), c.postCode.left(10)},
         {QStringLiteral("ODBIERA"), c.receiver.left(30)},
         {QStringLiteral("KOD_KRAJU"), country.left(4)},
         {QStringLiteral("DATA_WPR"), QDateTime::currentDateTime()},
         {QStringLiteral("VAT"), foreign ? 7 : 0},
         {QStringLiteral("STATUS_UE"), foreign ? 1 : 0}});
    return code;
}

} // namespace vat::imports
