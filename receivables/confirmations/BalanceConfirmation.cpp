/*
 * Computes a contractor's unsettled documents into TEMP_PSALDO, opens those rows for editing and
 * reads them back as items. The table is the state the steps share: ComputeConfirmation replaces a
 * session's rows, ConfirmationRows edits them, and ReadConfirmationItems returns what is stored by
 * then. An edit still pending has to be posted, as ConfirmationRows::Close does, before the
 * reading can see it. Each statement on the table uses KOMPUTER, which keeps the rows of different
 * sessions apart.
 */
#include "receivables/confirmations/BalanceConfirmation.h"

#include "core/writer/Save.h"
#include "core/writer/SavedEdits.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace receivables::confirmations {

// Reads inside the caller's transaction, so ComputeConfirmation sees the forms and the items in
// one unit of work. Null forms are skipped. The overload below repeats the query and must be kept
// in step.
QList<int> NonCashPaymentForms(fb::Database& db, fb::Transaction& tr) {
    QList<int> forms;
    for (const fb::Value& v :
         fb::readColumn(db, tr, QStringLiteral("select JAKPLACI FROM FZAPL Where SZ>1 ORDER BY JAKPLACI")))
        if (!v.isNull()) forms << static_cast<int>(v.toInt());
    return forms;
}

QList<int> NonCashPaymentForms(fb::Database& db) {
    QList<int> forms;
    for (const fb::Value& v :
         fb::readColumn(db, QStringLiteral("select JAKPLACI FROM FZAPL Where SZ>1 ORDER BY JAKPLACI")))
        if (!v.isNull()) forms << static_cast<int>(v.toInt());
    return forms;
}

// Grouping by document keeps the documents of one invoice number apart. Unpaid amounts of 100
// under document A and 50 under B give two rows; without that grouping they give one row of 150,
// with document B and the later date, because MAX picks them.
QString ConfirmationItemsSql(bool currency, bool groupByDocument, int formCount) {
    const QString procedure = currency ? QStringLiteral("P_FAPOTWSALDOWAL") : QStringLiteral("P_FAPOTWSALDO");
    QString s =
        groupByDocument
            ? QStringLiteral("SELECT KOD,ROBR,NUMFAK,NR_DOWODU,DATA,MAX(JAKPLACI) AS JAKPLACI,"
                             "SUM(WARTOSC) As WARTOSC,SUM(ZAPLATA) As ZAPLATA,Sum(Wartosc-Zaplata) As SALDO")
            : QStringLiteral("SELECT KOD,ROBR,NUMFAK,MAX(JAKPLACI) AS JAKPLACI,MAX(NR_DOWODU) As NR_DOWODU,"
                             "MAX(DATA) As DATA,SUM(WARTOSC) As WARTOSC,SUM(ZAPLATA) As ZAPLATA,"
                             "Sum(Wartosc-Zaplata) As SALDO");
    s += QStringLiteral(" FROM ") + procedure + QStringLiteral("(:PKOD,:PDATA,:PROBR,:TEZARCH)");
    // A count of 2 gives "JAKPLACI IN (:PJP1,:PJP2)", and the caller must bind exactly those
    // names. With 0 the condition is left out, as an empty IN list is not valid SQL.
    if (formCount > 0) {
        QStringList names;
        for (int i = 1; i <= formCount; ++i)
            names << QStringLiteral(":PJP%1").arg(i);
        s += QStringLiteral(" WHERE JAKPLACI IN (") + names.join(u',') + u')';
    }
    // Must list the same plain columns as the select chosen above, or the statement is rejected.
    s += groupByDocument ? QStringLiteral(" GROUP BY KOD,ROBR,NUMFAK,NR_DOWODU,DATA")
                         : QStringLiteral(" GROUP BY KOD,ROBR,NUMFAK");
    // Differences within 0.001 count as settled: 100.00 against 99.99 stays, 100.00 against 100.00
    // goes. If no payment is recorded the sum is null and the BETWEEN test is unknown, so the
    // second test is what keeps such rows.
    s += QStringLiteral(
        " Having (not (sum(wartosc)-sum(zaplata) BETWEEN -0.001 and 0.001) OR (sum(zaplata) is "
        "null) ) ORDER BY data,Numfak");
    return s;
}

int ComputeConfirmation(fb::Database& db, const ConfirmationRequest& r) {
    // Serves as the KLUCZ of each row, counted from 1, and as the returned number of rows.
    int written = 0;
    // Emptying and refilling the login's rows is one unit of work.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // Deleted even if the query then finds nothing, so an empty result leaves no rows of an
        // earlier computation.
        fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_PSALDO WHERE KOMPUTER=:K"),
                    {{QStringLiteral("K"), r.session}});
        // "Bez gotówki" without a non-cash form defined takes every form.
        const QList<int> forms = r.nonCashOnly ? NonCashPaymentForms(db, tr) : QList<int>{};
        fb::Query q(db, tr);
        q.setSql(ConfirmationItemsSql(r.currency, r.groupByDocument, static_cast<int>(forms.size())));
        q.setParam(QStringLiteral("PKOD"), r.kod);
        q.setParam(QStringLiteral("PDATA"), r.date);
        q.setParam(QStringLiteral("PROBR"), r.side);
        q.setParam(QStringLiteral("TEZARCH"), r.archive ? 1 : 0);
        // The placeholders are numbered from 1, the list from 0.
        for (int i = 0; i < forms.size(); ++i)
            q.setParam(QStringLiteral("PJP%1").arg(i + 1), forms[i]);
        fb::Query ins(db, tr);
        ins.setSql(
            QStringLiteral("INSERT INTO TEMP_PSALDO (KOMPUTER,KLUCZ,KOD,NUMFAK,NR_DOWODU,DATA,SALDO,ASORT) "
                           "VALUES (:KOMPUTER,:KLUCZ,:KOD,:NUMFAK,:NR_DOWODU,:DATA,:SALDO,:ASORT)"));
        for (q.open(); !q.eof(); q.next()) {
            ins.setParam(QStringLiteral("KOMPUTER"), r.session);
            // Numbered in query order, by date and invoice number. The editing statements later
            // find a row by this key.
            ins.setParam(QStringLiteral("KLUCZ"), ++written);
            ins.setParam(QStringLiteral("KOD"), r.kod);
            ins.setParam(QStringLiteral("NUMFAK"), q.field(QStringLiteral("NUMFAK")).toString());
            ins.setParam(QStringLiteral("NR_DOWODU"),
                         r.omitDocumentColumn ? QString() : q.field(QStringLiteral("NR_DOWODU")).toString());
            ins.setParam(QStringLiteral("DATA"), q.field(QStringLiteral("DATA")));
            const fb::Value saldo = q.field(QStringLiteral("SALDO"));
            // The balance is null when a group has no payment sum, and it is stored as null, not
            // as zero.
            ins.setParam(QStringLiteral("SALDO"), saldo.isNull() ? fb::Value() : fb::Value(saldo.toMoney()));
            const fb::Value form = q.field(QStringLiteral("JAKPLACI"));
            ins.setParam(QStringLiteral("ASORT"), form.isNull() ? QString() : QString::number(form.toInt()));
            ins.execute();
        }
        q.close();
    });
    return written;
}

void OpenConfirmationRows(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int session) {
    // Closed before the database, transaction and statements are replaced. The transaction belongs
    // to the caller.
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringLiteral("SELECT * FROM TEMP_PSALDO WHERE KOMPUTER=:PKOMP ORDER BY KLUCZ"));
    // The statements for changing and deleting name PKOMP too. The update leaves out KOD and
    // NR_DOWODU, so changes to those are not stored.
    ds.setParam(QStringLiteral("PKOMP"), session);
    // The row's key decides which row changes, the login's number whose.
    ds.setModifySql(
        QStringLiteral("UPDATE TEMP_PSALDO SET NUMFAK=:NUMFAK,DATA=:DATA,SALDO=:SALDO ,ASORT=:ASORT "
                       "WHERE KOMPUTER=:PKOMP AND KLUCZ=:OLD_KLUCZ"));
    ds.setDeleteSql(QStringLiteral("DELETE FROM TEMP_PSALDO WHERE KOMPUTER=:PKOMP AND KLUCZ=:OLD_KLUCZ"));
    ds.open();
}

void ConfirmationRows::Open(int session) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenConfirmationRows(ds, db, tr, session);
    });
    // Reached only if the opening succeeded, since openOrThrow passes its failure on to the
    // caller.
    list_.dataSet().setRowWriter(core::SavedEdits(db_));
}

void ConfirmationRows::Close() {
    data::DataSet& ds = list_.dataSet();
    // Any state other than Browse means a row is still being edited; it is posted so that closing
    // does not lose it.
    if (ds.active() && ds.state() != data::DataSet::State::Browse) {
        try {
            ds.post();
        } catch (...) {
            // The row typed is lost either way; the list must not be left
            // half-edited for a second close to post it again.
            ds.cancel();
            list_.close();
            // The caller learns that the last edit was not stored, although the list is already
            // closed.
            throw;
        }
    }
    list_.close();
}

std::vector<ConfirmationItem> ReadConfirmationItems(fb::Database& db, int session) {
    std::vector<ConfirmationItem> items;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        // Sorted again by date and number, not by KLUCZ, because edits may have changed both.
        q.setSql(QStringLiteral("SELECT KOD,NUMFAK,NR_DOWODU,DATA,SALDO FROM TEMP_PSALDO WHERE KOMPUTER=:K "
                                "ORDER BY data,Numfak"));
        q.setParam(QStringLiteral("K"), session);
        for (q.open(); !q.eof(); q.next())
            items.push_back({static_cast<int>(q.field(QStringLiteral("KOD")).toInt()),
                             q.field(QStringLiteral("NUMFAK")).toString().trimmed(),
                             q.field(QStringLiteral("NR_DOWODU")).toString().trimmed(),
                             q.field(QStringLiteral("DATA")).toDate(),
                             q.field(QStringLiteral("SALDO")).isNull()
                                 ? core::Money()
                                 : q.field(QStringLiteral("SALDO")).toMoney()});
        q.close();
    });
    return items;
}

QString DeliveryPlace(const QString& place, const QString& place1) {
    const QString first = place.trimmed();
    // Without a first part the result is empty, whatever the second holds; otherwise "A" and " 5 "
    // give "A 5".
    return first.isEmpty() ? first : first + u' ' + place1.trimmed();
}

} // namespace receivables::confirmations
