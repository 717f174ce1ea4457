/*
 * Runs the payments module's fixed SELECT lists against the main database. The open methods work
 * in two ways: some hand a receivables or payments helper the dataset, database and transaction
 * that the owned list supplies, others build their SQL here and pass it to open(). Both ways end
 * in list_.openOrThrow, so a failure reaches the caller as an exception. The Chosen functions at
 * the end keep no list and pass the main database straight to the receivables readers.
 */
#include "payments/ListQuery.h"

#include "core/db/dBazaFB.h"
#include "core/lookups/RegisterType.h"
#include "payments/period/PeriodPayments.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Value.h"
#include "receivables/balance/DebtBalance.h"

namespace payments {

namespace {

// Looked up at each call, so the database module must be reachable before a ListQuery is
// constructed.
fb::Database& mainDatabase() {
    return core::dmBazaFB().IBDatabaseZORV();
}

} // namespace

ListQuery::ListQuery() : list_(mainDatabase()) {}

void ListQuery::open(const QString& sql, const data::OwnedList::Params& params) {
    list_.openOrThrow(sql, params);
}

void ListQuery::openGroups() {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        receivables::OpenGroupChoice(ds, db, tr);
    });
}

void ListQuery::openPaymentForms() {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        receivables::OpenPaymentFormChoice(ds, db, tr);
    });
}

void ListQuery::openRoutes(bool logistic) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        receivables::OpenRouteChoice(ds, db, tr, logistic);
    });
}

void ListQuery::openAgents() {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        receivables::OpenAgentChoice(ds, db, tr);
    });
}

void ListQuery::openCashRegisters() {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenCashRegisterChoice(ds, db, tr);
    });
}

void ListQuery::openInvoiceRegisters(int side) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenInvoiceRegisterChoice(ds, db, tr, side);
    });
}

void ListQuery::openContractorGroups() {
    open(QStringLiteral("Select Grupa,Nazwa from GRUPYK Order by GRUPA "));
}

void ListQuery::openRateCurrencies() {
    open(QStringLiteral("Select DISTINCT SYM_WAL FROM KURSY ORDER BY 1"));
}

// The register condition is SQL text joined into the statement, not a bound value. Side 2 gives
// sales registers; any other number gives purchase registers.
void ListQuery::openSideRegisters(int side) {
    open(QStringLiteral("Select Rej,Nazwa from REJESTRY where ") +
         core::RegisterTypeCondition(side == 2 ? core::RegisterKind::Sales : core::RegisterKind::Purchase,
                                     QStringLiteral("TYP"), core::RegisterLetterAt::First) +
         QStringLiteral(" Order by REJ "));
}

// The foreign currency list leaves out blank, NULL and PLN currencies, since a NULL SYM_WAL makes
// the length test unknown. The two lists differ in their fifth column, SYM_WAL or NIP, and only
// the full one requires a code above 0.
void ListQuery::openContractors(bool foreignCurrencyOnly) {
    open(foreignCurrencyOnly
             ? QStringLiteral("Select KOD,NAZWA,MIEJSCE,ULICA,SYM_WAL FROM KARTOD Where "
                              "CHAR_LENGTH(TRIM(SYM_WAL))>0 AND SYM_WAL<>'PLN' ORDER BY KOD")
             : QStringLiteral("Select Kod,Nazwa,Miejsce,ulica,NIP from KARTOD where kod>0 Order by kod "));
}

// Side 1 binds "D"; any other number binds "O". openSideRegisters tests for 2 instead, so a side
// outside 1 and 2 would fall to opposite sides in the two methods.
void ListQuery::openSettlementAccounts(int side) {
    open(QStringLiteral("Select KONTO,TYP from TKR Where TYP=:TYP ORDER BY KONTO"),
         {{QStringLiteral("TYP"), fb::Value(side == 1 ? QStringLiteral("D") : QStringLiteral("O"))}});
}

QStringList ChosenGroups(const QStringList& values) {
    return receivables::ReadChosenGroups(mainDatabase(), values);
}

QList<int> ChosenContractors(const QStringList& values) {
    return receivables::ReadChosenContractors(mainDatabase(), values);
}

QList<int> ChosenPaymentForms(const QStringList& values) {
    return receivables::ReadChosenPaymentForms(mainDatabase(), values);
}

QList<std::pair<int, QString>> ChosenRegisters(const QStringList& values) {
    return receivables::ReadChosenRegisters(mainDatabase(), values);
}

} // namespace payments
