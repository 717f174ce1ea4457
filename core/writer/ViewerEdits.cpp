/*
 * Carries out the query viewer's changes with as much protection as each needs. Single statements
 * go straight to the database; the skip mark needs a look and an insert, so both share one
 * transaction. Removing an opening invoice runs as a Save, since ledger lines, monthly balances
 * and the change log must change together or not at all. Table and object names cannot be bound as
 * parameters, so they pass through checkedYear or quoted before they join the SQL text.
 */
#include "core/writer/ViewerEdits.h"

#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/writer/Save.h"
#include "platform/db/Query.h"

#include "platform/db/Statements.h"
#include <QDateTime>
#include <vector>

namespace core {

namespace {

// A name of the catalogue as a quoted identifier.
QString quoted(const QString& name) {
    // A quotation mark inside the name is doubled so that the name stays one identifier: A"B
    // becomes "A""B". The quotes also keep its letter case.
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

void SetEuSummaryValue(fb::Database& db, const fb::Value& period, const fb::Value& contractor,
                       const fb::Value& line, const fb::Value& group, const Decimal& value) {
    // The key is compared with plain "=", so a null part of it matches no row.
    fb::execute(
        db,
        QStringLiteral("UPDATE TEMP_VAT_UE SET WARTOSC=:WARTOSC WHERE ROBR=:ROBR AND KOD=:KOD AND LP=:LP "
                       "AND NGRUPA=:NGRUPA"),
        {{QStringLiteral("WARTOSC"), fb::Value(value)},
         {QStringLiteral("ROBR"), period},
         {QStringLiteral("KOD"), contractor},
         {QStringLiteral("LP"), line},
         {QStringLiteral("NGRUPA"), group}});
}

void SkipInvoiceAtNextAnalysis(fb::Database& db, const fb::Value& contractor, const fb::Value& period,
                               const fb::Value& invoiceNumber) {
    const fb::Params params{{QStringLiteral("KOD"), contractor},
                            {QStringLiteral("ROBR"), period},
                            {QStringLiteral("NUMFAK"), invoiceNumber}};
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // A mark recorded earlier ends the body here, and the transaction closes with nothing
        // inserted.
        if (fb::exists(
                db, tr,
                QStringLiteral("SELECT 1 FROM TEMP_OFPSFW WHERE KOD=:KOD AND ROBR=:ROBR AND NUMFAK=:NUMFAK"),
                params))
            return;
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO TEMP_OFPSFW (KOD, ROBR, NUMFAK) VALUES (:KOD, :ROBR, :NUMFAK)"),
            params);
    });
}

bool DeleteOpeningInvoice(fb::Database& db, const QString& year, const fb::Value& invoiceNumber,
                          const fb::Value& invoiceDate, const fb::Value& contractor) {
    fb::Transaction tr(db);
    Save save(db, tr);
    return save.run([&] {
        // The year becomes part of the table name, so it is checked before any statement is built
        // from it.
        const QString fy = checkedYear(db, tr, year);
        const QString table = QStringLiteral("FK_") + fy;
        const fb::Params key{{QStringLiteral("NUMFAK"), invoiceNumber},
                             {QStringLiteral("DATA_FAKTURY"), invoiceDate},
                             {QStringLiteral("KOD"), contractor}};
        const QString where =
            QStringLiteral(" WHERE NUMFAK=:NUMFAK AND DATA_FAKTURY=:DATA_FAKTURY AND KOD=:KOD");
        struct Line {
            QString period, account;
            int robr;
            Money debit, credit;
        };
        // Declared inside the body so that a repeat after an update conflict starts empty; kept
        // outside, it would take the same amounts off twice.
        std::vector<Line> lines;
        // The lines are read before the DELETE, because afterwards their accounts and amounts
        // could no longer be found.
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT ROKMC, KONTO, COALESCE(REJ, 0), COALESCE(KWOTA_WN, 0), "
                                "COALESCE(KWOTA_MA, 0), TYP_FK FROM ") +
                 table + where);
        fb::bind(q, key);
        for (q.open(); !q.eof(); q.next()) {
            // Only ledger lines proper (TYP_FK "1") are in the monthly balances.
            if (q.field(5).toString().trimmed() != u"1" || q.field(1).isNull()) continue;
            // The register number shrinks to the balance column set: REJ 0 or null gives robr 0,
            // the opening columns, while REJ 7 gives 1, the turnover.
            lines.push_back({q.field(0).toString().trimmed(), q.field(1).toString().trimmed(),
                             q.field(2).toInt() == 0 ? 0 : 1, q.field(3).toMoney(), q.field(4).toMoney()});
        }
        q.close();
        QStringList periods;
        // Three lines of 2024.01 lead to one check of that period.
        for (const Line& l : lines)
            if (!periods.contains(l.period)) periods << l.period;
        for (const QString& p : periods)
            save.refuseClosed(p);
        fb::execute(db, tr, QStringLiteral("DELETE FROM ") + table + where, key);
        // The amounts are added with their signs turned: a line with debit 100.00 and credit 0.00
        // adds -100.00 to the account's debit.
        for (const Line& l : lines)
            save.addToMonthBalance(fy, l.period, l.robr, l.account, -l.debit, -l.credit);
        // Written in the save's own transaction, so the log entry disappears with the rest if the
        // save rolls back.
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO COROBIL(OPERATOR,KIEDY,PROGRAM,OPERACJA,OPIS) "
                           "VALUES(:OPERATOR,:KIEDY,:PROG,:OPERACJA,:OPIS)"),
            {{QStringLiteral("OPERATOR"), g().DbUserName.left(12)},
             {QStringLiteral("KIEDY"), QDateTime::currentDateTime()},
             {QStringLiteral("PROG"), QStringLiteral("FK")},
             {QStringLiteral("OPERACJA"), QStringLiteral("WINDYKACJE")},
             {QStringLiteral("OPIS"),
              (QStringLiteral("Usunięto STAN POCZ faktury ") + invoiceNumber.toString().trimmed() +
               QStringLiteral(" kontrahenta ") + contractor.toString() + QStringLiteral(" z FK_") + fy)
                  .left(150)}});
    });
}

bool DropTriggerOrProcedure(fb::Database& db, const QString& name) {
    // The prefix alone picks the kind, and its case counts: "TRX" is looked up among triggers,
    // "trx" among procedures.
    const bool trigger = name.startsWith(QStringLiteral("TR"));
    fb::Catalogue catalogue(db);
    if (!(trigger ? catalogue.trigger(name) : catalogue.procedure(name))) return false;
    fb::execute(db, (trigger ? QStringLiteral("DROP TRIGGER ") : QStringLiteral("DROP PROCEDURE ")) +
                        quoted(name));
    return true;
}

bool IsUserTable(fb::Database& db, const QString& name) {
    return fb::exists(db,
                      QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=:NAME AND "
                                     "COALESCE(RDB$SYSTEM_FLAG,0)=0 AND RDB$VIEW_BLR IS NULL"),
                      {{QStringLiteral("NAME"), name}});
}

bool EmptyUserTable(fb::Database& db, const QString& name) {
    // A DELETE on a view can reach the table beneath it, so the name must first be confirmed as a
    // table.
    if (!IsUserTable(db, name)) return false;
    fb::execute(db, QStringLiteral("DELETE FROM ") + quoted(name));
    return true;
}

} // namespace core
