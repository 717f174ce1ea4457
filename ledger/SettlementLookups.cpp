/*
 * Reads what the decree dialog offers: earlier settlements of an invoice, the links between payers
 * and contractors in KARTOD, and the cost-type dictionaries. The lookups return plain values and
 * finish their reading before they return. OpenCostTypes instead leaves a data set open in the
 * caller's transaction.
 */
#include "ledger/SettlementLookups.h"

#include "core/db/dBazaFB.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace ledger {

InvoiceSettlement FindInvoiceSettlement(core::TdmBazaFB& dm, const QString& invoice, int payer, bool sale) {
    InvoiceSettlement s;
    fb::Database& db = dm.IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    // One of two fixed column names, spliced into both queries because a column cannot be a
    // parameter. The same column must choose the latest row and limit the sums.
    const QString dateColumn = sale ? QStringLiteral("DATA_FAKTURY") : QStringLiteral("DATA_DWP");
    const auto row =
        fb::readRow(db, tr,
                    QStringLiteral("SELECT KOD, KOD2, ") + dateColumn +
                        QStringLiteral(" AS DATA, TERM_ZAPL, KLUCZ, FV, JAKPLACI FROM ZAPLATY "
                                       "WHERE NUMFAK=:NUMFAK AND KOD=:KOD AND WARTOSC<>0 ORDER BY 3 DESC"),
                    {{QStringLiteral("NUMFAK"), invoice}, {QStringLiteral("KOD"), payer}});
    if (!row) {
        tr.end();
        return s;
    }
    s.found = true;
    // Positions follow the select list: 0 is the payer already known and 4 is KLUCZ, which is not
    // used.
    s.contractor = static_cast<int>(row->at(1).toInt());
    s.date = row->at(2).toDate();
    s.dueDate = row->at(3).toDate();
    s.fv = static_cast<int>(row->at(5).toInt());
    s.jakPlaci = static_cast<int>(row->at(6).toInt());
    // There is no WARTOSC<>0 here, so payment rows without a value count too: a row worth 100.00
    // and a zero-value row paying 30.00 on that date give value 100.00 and paid 30.00.
    if (const auto sums = fb::readRow(db, tr,
                                      QStringLiteral("SELECT SUM(ZAPLATA), SUM(WARTOSC) FROM ZAPLATY WHERE "
                                                     "NUMFAK=:NUMFAK AND KOD=:KOD AND ") +
                                          dateColumn + QStringLiteral("=:DATA"),
                                      {{QStringLiteral("NUMFAK"), invoice},
                                       {QStringLiteral("KOD"), payer},
                                       {QStringLiteral("DATA"), s.date}})) {
        // SUM gives NULL, not 0, when it finds no amounts to add.
        s.paid = sums->at(0).isNull() ? core::Money() : sums->at(0).toMoney();
        s.value = sums->at(1).isNull() ? core::Money() : sums->at(1).toMoney();
    }
    tr.end();
    return s;
}

int PayerOfContractor(core::TdmBazaFB& dm, int contractor) {
    const auto row =
        fb::readRow(dm.IBDatabaseZORV(), QStringLiteral("SELECT PLATNIK FROM KARTOD WHERE KOD=:KOD"),
                    {{QStringLiteral("KOD"), contractor}});
    return row ? static_cast<int>(row->at(0).toInt()) : 0;
}

std::vector<std::pair<int, QString>> ContractorsOfPayer(core::TdmBazaFB& dm, int payer) {
    std::vector<std::pair<int, QString>> out;
    fb::Database& db = dm.IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT KOD, NAZWA FROM KARTOD WHERE PLATNIK=:PLATNIK ORDER BY KOD"));
    q.setParam(QStringLiteral("PLATNIK"), payer);
    for (q.open(); !q.eof(); q.next())
        out.emplace_back(static_cast<int>(q.field(0).toInt()), q.field(1).toString().trimmed());
    q.close();
    tr.end();
    return out;
}

void OpenCostTypes(core::TdmBazaFB& dm, data::DataSet& ds, fb::Transaction& tr, bool second) {
    ds.close();
    // A transaction already running is joined and stays open either way; the caller ends it, after
    // it has finished with the data set.
    if (!tr.active()) tr.start();
    ds.setDatabase(&dm.IBDatabaseZORV(), &tr);
    // ORDER BY takes column positions: 1 sorts by code, 2 by description.
    ds.setSql(second ? QStringLiteral("Select RO_KO1,OPIS FROM SLOW_ROKO1 ORDER BY 1")
                     : QStringLiteral("Select ro_ko,opis FROM slow_roko ORDER BY 2"));
    ds.open();
}

} // namespace ledger
