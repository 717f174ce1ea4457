#pragma once
// The ledger datasets that windows of several subsystems share: the ledger
// lines of the year, the fiscal-year calendar, the chart of accounts of the
// year, user-defined SQL reports and printouts, the one-off contractor data
// of packages, register browsing and three in-memory tables. The module gives
// them their write statements, new-row defaults and confirmations.

#include "base/types/Money.h"
#include "platform/db/Database.h"

#include <QString>
#include <memory>

namespace data {
class DataSet;
struct FieldFilter;
} // namespace data

namespace core {

class MonthBalances;

class TdmFBDane {
public:
    explicit TdmFBDane(fb::Database& db);
    ~TdmFBDane();
    TdmFBDane(const TdmFBDane&) = delete;
    TdmFBDane& operator=(const TdmFBDane&) = delete;

    data::DataSet& IBtblFk() { return *fk_; }
    data::DataSet& IBtblKonta() { return *konta_; }
    data::DataSet& tblDefSQL() { return *defSql_; }
    data::DataSet& tblLWydruki() { return *lWydruki_; }
    data::DataSet& tblDWydruki() { return *dWydruki_; }
    data::DataSet& tblOraz() { return *oraz_; }
    data::DataSet& QueryRejZak() { return *rejZak_; }
    // The detail list of register browsing, on IBTRRejZak.
    data::DataSet& IBQueryPomRejzak() { return *pomRejZak_; }
    // In-memory tables: the VAT (decree) lines of the invoice being entered,
    // the lines of a currency bank report, the cash report totals.
    data::DataSet& TblRzVat() { return *rzVat_; }
    data::DataSet& tblBank() { return *bank_; }
    data::DataSet& tblRaporty() { return *raporty_; }
    fb::Transaction& IBTRFK() { return *trFk_; }
    // The monthly balances over IBTRFK, kept from save to save (SaveOptions::balances).
    MonthBalances& LedgerBalances();
    fb::Transaction& IBTRKonta() { return *trKonta_; }

    // The packet number of new ledger and bank rows, and the LP of new bank rows.
    int CurrentPacket = 0;
    int CurrentLineNumber = 0;
    // The kind (TYP) of the open bank report window, for new bank rows.
    int BankReportKind = 0;

    // Draws a document number in IBTRFK; errors reach the caller.
    QString NextDocumentNumberInDataModule(const QString& counterName, const QString& pattern);

    void OpenPrintoutDefinitions();
    void OpenPrintoutLines();
    // condition: the window's filter with its bound values (empty for none);
    // order: its ORDER BY columns (plain names, each with ASC or DESC) or one
    // column's upper-cased text ("UPPER(NAZWA)"), KONTO when empty.
    void OpenAccounts(const data::FieldFilter& condition, const QString& order);
    // Posts the edited account; a duplicate number asks whether to drop the
    // change (AccountPostAnswer). False when the post was abandoned.
    bool PostAccount();
    // Asks "Skasować ten rekord?" and deletes the current account on Yes.
    bool DeleteAccount();
    // Asks before deleting a printout definition or line.
    bool DeletePrintoutRow(data::DataSet& ds);
    // Display set-up of the register browsing query after the window opened it.
    void SetUpRegisterBrowsing();
    // Display formats of the detail list of register browsing after the window opened it.
    void SetUpRegisterDetail();

    // The in-memory tables filled from a statement (values bound) and given
    // their display formats: TblRzVat in IBTRRZVat, tblBank in IBTRBank, and
    // tblRaporty from the temporary database's connection.
    void LoadVatLines(const QStringList& sql, const data::FieldFilter& values);
    void LoadBankLines(const QStringList& sql, const data::FieldFilter& values);
    void LoadCashReportTotals(fb::Database& tempDb, const QStringList& sql, const data::FieldFilter& values);
    // The tag of TblRzVat under which the lines of the old rates (22, 7, 3 and 6 percent) are hidden.
    static constexpr int OldRatesHiddenTag = 11;
    // Whether a VAT line of this register column is one of the old rates.
    static bool IsOldRateColumn(const QString& registerColumn);

    QString FiscalYearStartPeriod();
    int NextCurrencyLineNumber(int reportKind);

private:
    fb::Database& db_;
    std::unique_ptr<fb::Transaction> trFk_, trKonta_, trDefSql_, trLWydr_, trOraz_, trRejZak_, trBank_,
        trRzVat_;
    std::unique_ptr<data::DataSet> fk_, konta_, defSql_, lWydruki_, dWydruki_, oraz_, rejZak_, pomRejZak_,
        rzVat_, bank_, raporty_;
    std::unique_ptr<MonthBalances> ledgerBalances_;
};

TdmFBDane& dmFBDane();
bool hasDmFBDane();
void setDmFBDane(TdmFBDane* instance);

} // namespace core
