#pragma once
// The master-data module: one dataset with its own transaction per master
// table (contractors, registers, warehouses, accounts, dictionaries...), the
// statements of the editable ones, the values a new row starts with, the
// question before a delete, and the operations that reopen a dataset with a
// condition. Conditions always come with their bound values (FieldFilter):
// no caller pastes typed text into a statement.

#include "core/db/FieldFilter.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"

#include <QHash>
#include <memory>

namespace core {
class TdmBazaFB;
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

// The write transaction in which choice lists replace their work rows.
std::unique_ptr<fb::Transaction> StartWriteTransaction(fb::Database& db);

class TdmFBKartoteki {
public:
    explicit TdmFBKartoteki(core::TdmBazaFB& dm);
    ~TdmFBKartoteki();
    TdmFBKartoteki(const TdmFBKartoteki&) = delete;
    TdmFBKartoteki& operator=(const TdmFBKartoteki&) = delete;

    core::TdmBazaFB& central() { return dm_; }

    // ---- contractors ----
    data::DataSet& IBQueryKartod() { return *kartod_; }
    // The lines of the shared contractor query.
    static QStringList ContractorQuerySql(const QString& fields, const QString& where, const QString& orderBy);
    // Reopens the shared contractor query; a refused statement is shown and
    // leaves the query closed (false).
    bool OpenContractors(const QString& fields, const core::FieldFilter& where = {}, const QString& orderBy = {});
    // Reopens the shared contractor query on a statement of the calling window (lines), values bound.
    void OpenContractorStatement(const QStringList& sql, const core::FieldFilter& values = {});
    // The one row of a contractor, in a forward-only statement (eof when there is none).
    fb::Query& ReadContractor(int kod);
    // Town, street, house and flat number of the current row of the contractor query.
    QString ContractorAddress() const;
    void ClearNewContractor();
    // The columns of the insert of a new contractor, in order.
    static QStringList NewContractorColumns();
    bool InsertNewContractor();
    // The contractor card's dataset.
    data::DataSet& IBTblKartod() { return *tblKartod_; }
    static QStringList ContractorEditColumns();
    static QString ContractorModifySql();
    static QString ContractorInsertSql();
    void OpenContractorEdit(const core::FieldFilter& where = {});
    // Appends a row to the card's dataset with the values a new contractor starts with.
    void AppendContractor();
    static bool IsListableContractorField(const QString& name);

    // ---- the contractors chosen from a list (TEMP_KOD) ----
    // The key of this login's rows and the condition that selects their
    // codes ("kod in (select ...)"), its value bound.
    static int ChosenContractorsKey();
    static core::FieldFilter ChosenContractorsCondition(const QString& codeColumn = QStringLiteral("kod"));

    // ---- the other master tables ----
    // Datasets by their component names ("IBTblRejestry", "IBtblKierunki", "TblDrukarka"...).
    data::DataSet& dataset(const QString& component);
    bool hasDataset(const QString& component) const;
    // Restarts the dataset's transaction and opens it with its own statement.
    void Open(const QString& component);
    void Commit(const QString& component);

    void OpenRegisters(int rej);
    void OpenWarehouses(const core::FieldFilter& where = {});
    void OpenWarehousesPadded(const core::FieldFilter& where = {});
    void OpenAccounts(const core::FieldFilter& condition = {});
    QString FindParagraphAccount(const QString& account);
    void OpenDictionaries();
    // The generic dictionary table of the dictionary windows ("NAZCENY" when none is named).
    void OpenTable(const QString& table);

    // The goods list of the active year: the statement lines, and the list opened on them
    // (IBQueryAsort). where's values are bound; orderBy and fields come from the calling code.
    static QStringList GoodsQuerySql(const QString& where, const QString& orderBy, const QString& fields);
    void OpenGoods(const core::FieldFilter& where, const QString& orderBy = {}, const QString& fields = {});

    // Appends a row with the values a new row of that dataset starts with.
    void AppendRow(data::DataSet& ds);
    // Posts the row; a duplicate key is shown and leaves the row in editing (false).
    bool PostRow(data::DataSet& ds);
    // Asks before a delete; false when the answer is No. Deletes through the
    // generic table of REJESTRY and KIERUNKI are written to the change log.
    bool ConfirmDelete(data::DataSet& ds);
    // ConfirmDelete, then the delete.
    bool DeleteRow(data::DataSet& ds);

private:
    struct Entry;
    Entry& entry(const QString& component);
    Entry* entryOf(const data::DataSet& ds);
    void restart(Entry& e);
    void buildAllColumnStatements(Entry& e, const QStringList& keys);
    QString componentOf(const data::DataSet& ds) const;

    core::TdmBazaFB& dm_;
    std::unique_ptr<fb::Transaction> trKartod_, trQuery1Kartod_, trTblKartod_, trZapis_;
    std::unique_ptr<data::DataSet> kartod_, tblKartod_;
    std::unique_ptr<fb::Query> query1Kartod_;
    QHash<QString, std::shared_ptr<Entry>> entries_;
    QString genericTable_;
};

// The single instance (dmFBKartoteki), created after the rights module.
TdmFBKartoteki& dmFBKartoteki();
bool hasDmFBKartoteki();
void setDmFBKartoteki(TdmFBKartoteki* instance);

} // namespace masterdata
