/*
 * Reads the payment forms, invoice statuses and cost-type dictionaries from the database and maps
 * stored codes to positions in loaded lists. The two list readers go through readPairs, while the
 * index searches work on a list loaded beforehand and touch no database. OpenCostTypeCodes differs
 * in leaving its data set open in the caller's transaction.
 */
#include "registers/entry/PaymentDetails.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace registers::entry {

namespace {

// Each row of a select of two columns (a code and its text) handed to take.
void readPairs(fb::Database& db, const QString& sql, const std::function<void(fb::Query&)>& take) {
    // take is called with q standing on a row and must only copy values out, as the loop itself
    // moves q on.
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(sql);
            for (q.open(); !q.eof(); q.next())
                take(q);
        },
        fb::ReadOnlyOptions());
}

} // namespace

QList<PaymentForm> PaymentForms(fb::Database& db) {
    QList<PaymentForm> forms;
    readPairs(db, QStringLiteral("select JAKPLACI, OPIS from FZAPL where opis<>'' order by JAKPLACI"),
              [&](fb::Query& q) {
                  forms.append({static_cast<int>(q.field(0).toInt()), q.field(1).toString().trimmed()});
              });
    return forms;
}

int PaymentFormIndex(const QList<PaymentForm>& forms, int code) {
    for (int i = 0; i < forms.size(); ++i)
        if (forms.at(i).code == code) return i;
    return -1;
}

QStringList InvoiceStatusItems(fb::Database& db) {
    QStringList items;
    readPairs(db, QStringLiteral("select STATUS, OPIS from STAT_FA ORDER BY STATUS"), [&](fb::Query& q) {
        items.append(q.field(0).toString().trimmed() + u':' + q.field(1).toString().trimmed());
    });
    return items;
}

QString StatusCodeOf(const QString& itemOrCode) {
    const int colon = itemOrCode.indexOf(u':');
    // "A:text" gives "A"; with no colon the whole string is the code.
    return (colon < 0 ? itemOrCode : itemOrCode.left(colon)).trimmed();
}

int StatusItemFor(const QStringList& items, const QString& code) {
    const QString wanted = code.trimmed();
    // An item with a blank STATUS reads ":text" and would match a blank code, so such a code finds
    // nothing.
    if (wanted.isEmpty()) return -1;
    for (int i = 0; i < items.size(); ++i)
        if (StatusCodeOf(items.at(i)) == wanted) return i;
    return -1;
}

QString InvoiceBankAccount(fb::Database& db, int package) {
    const auto row = fb::readRow(db,
                                 QStringLiteral("Select KONTO_BANK FROM ZAPLATY WHERE NR_PACZKI=:nr_paczki "
                                                "AND WARTOSC<>0 ORDER BY KLUCZ"),
                                 {{QStringLiteral("nr_paczki"), package}});
    return row ? (*row)[0].toString().trimmed() : QString();
}

QString RelatedPartyMarks(const QString& jpk, bool sales, bool relatedParty) {
    const QString mark = QStringLiteral("TP,");
    if (!sales || !relatedParty || jpk.contains(mark)) return jpk;
    // No separator is added, so a non-empty jpk must end with its own comma: "MPP," becomes
    // "MPP,TP,".
    return jpk + mark;
}

QString CostTypeColumn(int which) {
    static const char* const columns[3] = {"RO_KO", "RO_KO1", "RO_KO2"};
    return QLatin1String(columns[which < 0 || which > 2 ? 0 : which]);
}

void OpenCostTypeCodes(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int which) {
    static const char* const tables[3] = {"SLOW_ROKO", "SLOW_ROKO1", "SLOW_ROKO2"};
    // Column and table use the same range test, so they stay a pair: 2 reads RO_KO2 from
    // SLOW_ROKO2, and 5 falls back to RO_KO from SLOW_ROKO.
    const QString column = CostTypeColumn(which);
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringLiteral("Select ") + column + QStringLiteral(",OPIS FROM ") +
              QLatin1String(tables[which < 0 || which > 2 ? 0 : which]) + QStringLiteral(" ORDER BY 1"));
    ds.open();
}

} // namespace registers::entry
