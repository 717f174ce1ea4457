#pragma once
// The master-data module: one list per master table (contractors,
// registers, warehouses, accounts, dictionaries...), each reading in a
// read-only transaction of its own that every open starts afresh; the
// statements of the editable ones, each posted or deleted row written by a
// save of its own; the values a new row starts with, the question before a
// delete, and the operations that reopen a list with a condition.
// Conditions always come with their bound values (FieldFilter): no caller
// pastes typed text into a statement.

#include "masterdata/ColdStoreLabels.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/db/Query.h"

#include <QHash>
#include <functional>
#include <memory>

namespace core {
class TdmBazaFB;
}
namespace data {
class OwnedList;
}

namespace masterdata {

// The new-contractor buffer, filled by the windows that create a contractor
// without the card and written by InsertNewContractor.
struct TDaneKartoda {
    int Kod = 0;
    QString Nazwa;    // up to 100 characters: NAZWA and NAZWA2
    QString NazwaSkr; // NAZWA_SKR (first 15)
    QString Tekst1, Tekst2;
    QString KPoczty, Miejsce, Ulica, Poczta;
    QString NrDomu, NrLokalu, Email, Telefon, Nip;
    QString NrCeny;
    int JakPlaci = 1;
    int Vat = 1;
    int OswVat = 1;
    int TermZapl = 0;
    int MaOdbiorce = 0;
    int Platnik = 0;
    QString MDostawy, MDostawy1;
};
TDaneKartoda& NewContractorData();

// The login name written into the "who" columns of new and changed rows.
QString LoginName();

// Replaces a choice list's work rows as one save over the writer module's
// transaction (a short transaction of the save's own when there is no
// writer module); a database failure is shown with the server's text.
// Answers whether it committed.
bool WriteChoiceList(const std::function<void(fb::Database&, fb::Transaction&)>& write);

// Lays an account into a template: every "-" of the template is a separator,
// every other character one place of the account. separatorsOnly inserts the
// separators into the account as typed; otherwise the account's own "-" go,
// its characters fill the places and the places left become "0". The template
// applies when forced, or when both are non-empty and the template is at
// least as long as the account; otherwise the account comes back as it is.
QString LayAccountIntoTemplate(const QString& account, const QString& tmpl, bool separatorsOnly, bool force);

// The price-list selection made ready: PriceListTime now, both counters of
// PriceListData 0 and, under ForcesRetailPriceListKind, its kind 1. The
// answer is the empty text the callers start their condition from.
QString PreparePriceListSelection();

// Shows a time-stamp field as its date, a blank and its time.
void ShowStampWithTime(data::DataSet& ds, const QString& field);

class TdmFBKartoteki {
public:
    explicit TdmFBKartoteki(core::TdmBazaFB& dm);
    ~TdmFBKartoteki();
    TdmFBKartoteki(const TdmFBKartoteki&) = delete;
    TdmFBKartoteki& operator=(const TdmFBKartoteki&) = delete;

    core::TdmBazaFB& central() { return dm_; }

    // What the program does once the module exists and the parameters are
    // read: the account prefixes and the code positions of accounts.
    static void StartUp();

    // ---- contractors ----
    data::DataSet& IBQueryKartod();
    // The lines of the shared contractor query.
    static QStringList ContractorQuerySql(const QString& fields, const QString& where,
                                          const QString& orderBy);
    // Reopens the shared contractor query; a refused statement is shown and
    // leaves the query closed (false).
    bool OpenContractors(const QString& fields, const data::FieldFilter& where = {},
                         const QString& orderBy = {});
    // Reopens the shared contractor query on a statement of the calling window (lines), values bound.
    void OpenContractorStatement(const QStringList& sql, const data::FieldFilter& values = {});
    // Town, street, house and flat number of the current row of the contractor query.
    QString ContractorAddress() const;
    void ClearNewContractor();
    // The columns of the insert of a new contractor, in order.
    static QStringList NewContractorColumns();
    bool InsertNewContractor();
    // The contractor card's dataset: it reads in a read-only transaction, and
    // each row it posts or deletes is written by a save of its own (the card's
    // save writes the row with its address and payee book in one).
    data::DataSet& IBTblKartod();
    static QStringList ContractorEditColumns();
    static QString ContractorModifySql();
    static QString ContractorInsertSql();
    void OpenContractorEdit(const data::FieldFilter& where = {});
    // Appends a row to the card's dataset with the values a new contractor starts with.
    void AppendContractor();
    // False for the columns contractor lists never offer: trade-only ones, and
    // the web-shop password, which no list, export or printout shows.
    static bool IsListableContractorField(const QString& name);

    // ---- the contractors chosen from a list (TEMP_KOD) ----
    // The key of this login's rows and the condition that selects their
    // codes ("kod in (select ...)"), its value bound.
    static int ChosenContractorsKey();
    static data::FieldFilter ChosenContractorsCondition(const QString& codeColumn = QStringLiteral("kod"));

    // ---- the other master tables ----
    // Datasets by their component names ("IBTblRejestry", "IBtblKierunki", "TblDrukarka"...).
    data::DataSet& dataset(const QString& component);
    bool hasDataset(const QString& component) const;
    // Reopens the dataset in a fresh read-only transaction with its own statement.
    void Open(const QString& component);

    void OpenRegisters(int rej);
    void OpenWarehouses(const data::FieldFilter& where = {});
    void OpenWarehousesPadded(const data::FieldFilter& where = {});
    void OpenAccounts(const data::FieldFilter& condition = {});
    QString FindParagraphAccount(const QString& account);
    void OpenDictionaries();
    // The shared list of price numbers a user may see, filled by
    // core::TdmKartoteki::ListAllowedPriceColumns(central(), user, PriceNumbers()).
    QStringList& PriceNumbers() { return priceNumbers_; }
    // The generic dictionary table of the dictionary windows ("NAZCENY" when none is named).
    void OpenTable(const QString& table);

    // The goods list of the active year: the statement lines, and the list opened on them
    // (IBQueryAsort). The values of where and of the goods-list filters of the
    // globals are bound; orderBy, fields and the shared column list must be
    // lists of plain column names (std::invalid_argument otherwise).
    static QStringList GoodsQuerySql(const data::FieldFilter& where, const QString& orderBy,
                                     const QString& fields);
    void OpenGoods(const data::FieldFilter& where, const QString& orderBy = {}, const QString& fields = {});

    // The goods editing dataset; the caller gives it its statements and
    // opens it with Open("IBTblAsort").
    data::DataSet& IBTblAsort() { return dataset(QStringLiteral("IBTblAsort")); }
    // The tag of the goods list under which only goods in stock in the current warehouse are listed.
    static constexpr int InStockTag = 11;

    // ---- account templates (SZABLONY) ----
    // The account in its full layout by the template of its longest prefix
    // (padded with "0" unless NoAccountPadding), trimmed.
    QString FormatAccountByTemplate(const QString& account);
    // The account with the separators of its template while it is typed.
    QString CompleteAccountByTemplate(const QString& account);
    // The length of the template of the account's longest prefix with one, 0 for none.
    int AccountTemplateLength(const QString& account);
    // The same for accounts beginning "20", else 0.
    int SettlementAccountLength(const QString& account);
    // Lays the account into the template of its first prefixLength characters; false when that prefix has
    // none.
    bool ApplyTemplateOfPrefix(QString& account, int prefixLength, bool separatorsOnly, bool force);

    // ---- look-ups the core reaches through MasterDataLinks ----
    // A field of the register's row in IBTblRejestry (opened when closed), empty when not found.
    QString RegisterField(int registerNo, const QString& fieldName);
    // The number pattern of a cash-document symbol (IBtblDok_Kasy, case ignored), empty when not found.
    QString CashDocumentPattern(const QString& symbol);
    // The contractor's row (every column of KARTOD), by upper-case column
    // name, read in a read-only transaction of its own; empty when not found.
    QHash<QString, fb::Value> ContractorRow(int kod);

    // Appends a row with the values a new row of that dataset starts with.
    void AppendRow(data::DataSet& ds);
    // Posts the row; a duplicate key is shown and leaves the row in editing (false).
    bool PostRow(data::DataSet& ds);
    // Asks before a delete; false when the answer is No. Deletes through the
    // generic table of REJESTRY and KIERUNKI are written to the change log.
    bool ConfirmDelete(data::DataSet& ds);
    // ConfirmDelete, then the delete.
    bool DeleteRow(data::DataSet& ds);

    // ---- cold-store labels ----
    // One label per input line, filled from template 40, saved as the
    // workstation's label file and sent: to LPT1 when the GLOBAL setting
    // "EtykWychladz_COMLPT" (section "MAGAZYN") is not 0, else to the serial
    // port of the "ZEBRA" row of COM_DEF (no row: nothing is printed). A file
    // or port that fails is reported and stops the run (false).
    bool PrintColdStoreLabels(const QStringList& lines);
    // The first COM_DEF row of this workstation whose Typ holds kind sets the
    // port; false (the port left unconfigured) when there is none.
    bool ConfigureLabelPort(const QString& kind);
    // Sends the label's lines, each followed by CR LF; a failure is reported (false).
    bool SendLabel(bool toLpt, const QStringList& label);
    // Called by the weighing results before their other printout; nothing to do.
    void BeforeLabelPrint() {}
    const LabelPortSettings& labelPort() const { return labelPort_; }

private:
    const QString* templateOfPrefix(const QString& prefix);
    void installLinks();
    void removeLinks();
    void setUpGoodsDatasets();
    void applyGoodsNewRowValues(data::DataSet& ds);

    struct Entry;
    Entry& entry(const QString& component);
    Entry* entryOf(const data::DataSet& ds);
    void restart(Entry& e);
    void buildAllColumnStatements(Entry& e, const QStringList& keys);
    QString componentOf(const data::DataSet& ds) const;

    core::TdmBazaFB& dm_;
    std::unique_ptr<data::OwnedList> kartod_, tblKartod_;
    QHash<QString, std::shared_ptr<Entry>> entries_;
    QString genericTable_;
    QString lastTemplate_;
    QStringList priceNumbers_;
    LabelPortSettings labelPort_;
};

// The single instance (dmFBKartoteki), created after the rights module.
TdmFBKartoteki& dmFBKartoteki();
bool hasDmFBKartoteki();
void setDmFBKartoteki(TdmFBKartoteki* instance);

} // namespace masterdata
