/*
 * Runs the read-only queries behind the e-invoice lists: documents held in FA_KSEF, the lines of
 * one package, and the goods card searched by code or name. The three open methods share one list,
 * so opening one query takes the place of the last. Goods are looked up in a table named after the
 * active period's year, so their results depend on that period.
 */
#include "vat/ksef/KsefLists.h"

#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

#include <QRegularExpression>

namespace vat::ksef {

namespace {

// The four digits of the active period's year, checked before they name a table.
QString goodsTable() {
    // A table name cannot be bound as a parameter, so it is joined into the SQL and only four
    // digits may pass: a period starting with 2024 gives KARTAS2024, anything else an empty name
    // that callers must check.
    const QString y = core::ActivePeriod().left(4);
    static const QRegularExpression digits(QStringLiteral("^\\d{4}$"));
    return digits.match(y).hasMatch() ? QStringLiteral("KARTAS") + y : QString();
}

} // namespace

KsefList::KsefList() : list_(core::dmBazaFB().IBDatabaseZORV()) {}

void KsefList::openDocuments() {
    // FA_KSEF holds one row per invoice line; DISTINCT folds them into one row per document as
    // long as these columns agree. The left join keeps documents whose KOD has no KARTOD row.
    // Column 13 is PACZKA.
    list_.openOrThrow(QStringLiteral(
        "SELECT DISTINCT F.KOD,F.NIP,K.NAZWA,F.NUMFAK,F.DATA_FAKTURY,F.STATUS,F.JAKPLACI,F.TERM_ZAPL,F.KONTO,"
        "F.NR_ZAMOW,F.DOKID,F.MESID,F.PACZKA FROM FA_KSEF F LEFT JOIN KARTOD K ON F.KOD=K.KOD ORDER BY 13"));
    core::FormatFields(list_.dataSet());
}

void KsefList::openLines(int package) {
    list_.openOrThrow(
        QStringLiteral("SELECT LP,ASORT,ASORT_KLIENTA,NAZWA,JM,ILOSC,CENA,WARTOSC,PODATEK,KOD_VAT,EAN,KLUCZ "
                       "FROM FA_KSEF WHERE PACZKA=:PACZKA ORDER BY LP,KLUCZ"),
        {{QStringLiteral("PACZKA"), package}});
    core::FormatFields(list_.dataSet());
}

void KsefList::openGoods(const QString& code, const QString& name) {
    const QString table = goodsTable();
    // Without a valid year the list stays as it was.
    if (table.isEmpty()) return;
    QString sql = QStringLiteral("SELECT ASORT,JM,NAZWA FROM ") + table;
    const QString c = code.trimmed().toUpper();
    const QString n = name.trimmed().toUpper();
    // Code "ab" alone finds codes containing AB; with a name too, either match is enough, and with
    // both blank every good is listed.
    if (!c.isEmpty())
        sql += QStringLiteral(" WHERE UPPER(ASORT) LIKE '%' || CAST(:C AS VARCHAR(100)) || '%'");
    if (!n.isEmpty())
        sql += (c.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" OR ")) +
               QStringLiteral("UPPER(NAZWA) LIKE '%' || CAST(:N AS VARCHAR(200)) || '%'");
    // Bound under the same conditions that put :C and :N into the SQL, so the two must change
    // together.
    data::OwnedList::Params params;
    if (!c.isEmpty()) params.append({QStringLiteral("C"), c});
    if (!n.isEmpty()) params.append({QStringLiteral("N"), n});
    list_.openOrThrow(sql, params);
    core::FormatFields(list_.dataSet());
    if (data::Field* jm = list_.dataSet().findField(QStringLiteral("JM"))) jm->displayWidth = 4;
}

QString GoodsName(const QString& code) {
    const QString table = goodsTable();
    // A blank code, a bad year and an unknown code all give an empty name.
    if (table.isEmpty() || code.trimmed().isEmpty()) return {};
    const auto row = fb::readRow(core::dmBazaFB().IBDatabaseZORV(),
                                 QStringLiteral("SELECT NAZWA FROM ") + table +
                                     QStringLiteral(" WHERE UPPER(ASORT)=CAST(:A AS VARCHAR(100))"),
                                 {{QStringLiteral("A"), code.trimmed().toUpper()}});
    return row ? row->at(0).toString().trimmed() : QString();
}

} // namespace vat::ksef
