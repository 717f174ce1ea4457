// The module, its datasets, the transfer set and the main-menu entries.
#include "transfers/data/dPrzelewy.h"
#include "platform/data/DataSet.h"
#include "transfers/data/PendingRowEdits.h"
#include "transfers/export/DefinedLayout.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/ModuleInstance.h"
#include "core/menu/MenuWindows.h"
#include "core/writer/NewRowDefaults.h"
#include "core/writer/SavedEdits.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/report/Report.h"

namespace transfers {

namespace {

core::ModuleInstance<TdmPrzelewy> g_instance("dmPrzelewy not created");

// The columns the transfer set writes; KLUCZ, NPRZEL, NETTO, NR_FAKTURY,
// ZAKLAD and WCZYT_KASA are never written through it.
const char* const kTransferSetColumns[] = {
    "DRUK",      "LP",     "TYP_TRAN",  "DATA",     "DATATRAN",   "KOD",         "KWOTA",
    "KWOTA_VAT", "INFO",   "NAZWA_1W",  "NAZWA_2W", "ADRES_1W",   "ADRES_2W",    "BANK_W",
    "KONTO_W",   "NIP",    "NASZBANK",  "TYTULEM1", "TYTULEM2",   "TYTULEM3",    "TYTULEM4",
    "WYBOR",     "EXPORT", "KOD_IBS90", "RA_IBS90", "RO_PRZEKAZ", "REFERENCJE",  "NR_BANKU",
    "TP",        "PLIK",   "TYP_ID",    "ROK",      "TYP_OKRESU", "NR_OKRES1",   "NR_OKRES2",
    "SYMBOL",    "ZRODLO", "ZATW",      "OPERATOR", "BLOK",       "RO_PRZELEWU", "SPLIT"};

// KOD is among the written columns, so a payee's code can itself be changed by an edit; the
// statements therefore find the row by OLD_KOD.
const char* const kPayeeColumns[] = {"KOD",        "NAZWA",     "TYP",      "NAZWA_CD",   "NIP",
                                     "ADRES",      "ADRES_CD",  "NR_BANKU", "NAZWABANKU", "KONTO",
                                     "UWAGI",      "TYP_TRAN",  "TYP_RACH", "RO_PRZEKAZ", "NUMER_BRE",
                                     "SYM_WALUTY", "NR_BENEFC", "RACHUNEK", "WYBOR",      "KIEDY"};

const char* const kAccountColumns[] = {"KOD",      "KONTO", "NAZWABANKU", "NR_BANKU",
                                       "RACHUNEK", "NIP",   "KIEDY",      "PRIORYTET"};

// The array size is deduced, so a column list can grow or shrink without a count to keep in step.
template <size_t N> QStringList names(const char* const (&list)[N]) {
    QStringList out;
    for (const char* n : list)
        out << QString::fromLatin1(n);
    return out;
}

// Each parameter carries the name of its column: table T with columns A and B gives "INSERT INTO T
// (A,B) VALUES (:A,:B)". Table and column names go into the text as they are, so they must come
// from the constants here.
QString insertSql(const QString& table, const QStringList& columns) {
    QStringList params;
    for (const QString& c : columns)
        params << u':' + c;
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u',') +
           QStringLiteral(") VALUES (") + params.join(u',') + u')';
}

// The condition is put in unchanged and must be complete: columns A and B with "A=:OLD_A" give
// "UPDATE T SET A=:A,B=:B WHERE A=:OLD_A". Without a real condition the statement would reach
// every row of the table.
QString updateSql(const QString& table, const QStringList& columns, const QString& where) {
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral("=:") + c;
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(u',') +
           QStringLiteral(" WHERE ") + where;
}

} // namespace

TdmPrzelewy& dmPrzelewy() {
    return g_instance.get();
}
bool hasDmPrzelewy() {
    return g_instance.has();
}
void setDmPrzelewy(TdmPrzelewy* instance) {
    g_instance.set(instance);
}

// Returns a reference to one function object shared by the whole program, so another unit can
// install the chooser by assignment. It starts empty, and calling an empty std::function throws,
// so test it before the call.
std::function<void()>& TdmPrzelewy::InvoiceChooser() {
    static std::function<void()> chooser;
    return chooser;
}

TdmPrzelewy::TdmPrzelewy(core::TdmBazaFB& dm)
    : dm_(dm), db_(dm.IBDatabaseZORV()), payeeEdits_(std::make_unique<PendingRowEdits>()),
      issued_(std::make_unique<data::DataSet>()), invoices_(std::make_unique<data::DataSet>()),
      offsets_(std::make_unique<data::DataSet>()) {
    // A row of the transfer set is written by a save of its own.
    transfers_->setRowWriter(core::SavedEdits(db_));
    // These defaults belong to the transfer set alone; the row made by NewIssuedTransfer lives in
    // another set and does not get them from here.
    core::setNewRowDefaults(*transfers_, [](data::DataSet& ds) {
        ds.setValue(QStringLiteral("WYBOR"), 0);
        ds.setValue(QStringLiteral("TYP_TRAN"), 110);
        ds.setValue(QStringLiteral("EXPORT"), 0);
        ds.setValue(QStringLiteral("INFO"), QStringLiteral("FAKTURA"));
        ds.setValue(QStringLiteral("TYP_ID"), QStringLiteral("N"));
        ds.setValue(QStringLiteral("TYP_OKRESU"), QStringLiteral("M"));
        ds.setValue(QStringLiteral("LP"), 0);
    });

    // The payee and its further accounts keep their edits until the payee
    // list closes (ClosePayeeList), as one unit of work.
    const QStringList payee = names(kPayeeColumns);
    // The same statements go to the data set and to the pending edits, so a change to the column
    // list reaches both. Keep them built once and shared, or the two could write different
    // columns.
    const PendingRowEdits::Statements payeeSql{
        insertSql(QStringLiteral("BENEF"), payee),
        updateSql(QStringLiteral("BENEF"), payee, QStringLiteral("KOD=:OLD_KOD")),
        QStringLiteral("DELETE FROM BENEF WHERE KOD=:OLD_KOD")};
    payees_->setInsertSql(payeeSql.insert);
    payees_->setModifySql(payeeSql.modify);
    payees_->setDeleteSql(payeeSql.remove);
    payeeEdits_->attach(*payees_, payeeSql);
    core::setNewRowDefaults(
        *payees_, [](data::DataSet& ds) { ds.setValue(QStringLiteral("TYP_TRAN"), QStringLiteral("0")); });

    const QStringList account = names(kAccountColumns);
    // One payee can hold several accounts, so a row is found by code and account together. Both
    // are also written, hence the OLD_ values in the condition: searching by the new account
    // number would miss the row being renumbered.
    const PendingRowEdits::Statements accountSql{
        insertSql(QStringLiteral("BENEF_KD"), account),
        updateSql(QStringLiteral("BENEF_KD"), account, QStringLiteral("KOD=:OLD_KOD AND KONTO=:OLD_KONTO")),
        QStringLiteral("DELETE FROM BENEF_KD WHERE KOD=:OLD_KOD AND KONTO=:OLD_KONTO")};
    accounts_->setInsertSql(accountSql.insert);
    accounts_->setModifySql(accountSql.modify);
    accounts_->setDeleteSql(accountSql.remove);
    payeeEdits_->attach(*accounts_, accountSql);
    // The code is read when the row is created, not when this is set up, so a new account joins
    // the payee current at that moment. With the payee set closed or empty, KOD is left unset. The
    // captured pointer requires the module to outlive this handler.
    core::setNewRowDefaults(*accounts_, [this](data::DataSet& ds) {
        if (payees_->active() && !payees_->isEmpty())
            ds.setValue(QStringLiteral("KOD"), payees_->value(QStringLiteral("KOD")));
    });
}

TdmPrzelewy::~TdmPrzelewy() {
    // The in-memory sets and then the lists are closed while the module is still whole; the
    // instance is released only after that.
    for (data::DataSet* ds : {issued_.get(), invoices_.get(), offsets_.get()})
        ds->close();
    for (data::OwnedList* list : {&transferList_, &payeeList_, &accountsList_, &titlesList_,
                                  &payeeAccountList_, &proposalList_, &proposalItemList_})
        list->close();
    g_instance.release(this);
}

// ---- the transfer set ----

void TdmPrzelewy::setTransferStatements(int mode) {
    // Any mode other than ArchivedTransfers selects PRZELEWY, here and in RestartTransferSet; the
    // two choices must agree, or rows read from one table would be written to the other.
    const QString table =
        mode == ArchivedTransfers ? QStringLiteral("ARCHPRZEL") : QStringLiteral("PRZELEWY");
    const QStringList written = names(kTransferSetColumns);
    transfers_->setModifySql(updateSql(table, written, QStringLiteral("KLUCZ=:OLD_KLUCZ")));
    transfers_->setInsertSql(insertSql(table, written));
    transfers_->setDeleteSql(QStringLiteral("DELETE FROM ") + table +
                             QStringLiteral(" WHERE KLUCZ=:OLD_KLUCZ"));
}

// A key above 0 narrows the set to that one transfer, while 0 or a negative key opens the whole
// table. Ordering by KLUCZ keeps the row order the same from one opening to the next.
void TdmPrzelewy::RestartTransferSet(int mode, int key) {
    const QString table =
        mode == ArchivedTransfers ? QStringLiteral("ARCHPRZEL") : QStringLiteral("PRZELEWY");
    // Column names cannot be bound as parameters, so the list becomes part of the statement text
    // and passes through checkedColumnList first. A blank list reads all columns.
    const QString columns =
        ColumnList.trimmed().isEmpty() ? QStringLiteral("*") : core::checkedColumnList(ColumnList);
    QString sql = QStringLiteral("select ") + columns + QStringLiteral(" from ") + table;
    data::OwnedList::Params params;
    if (key > 0) {
        sql += QStringLiteral(" WHERE KLUCZ=:KLUCZ");
        params.append({QStringLiteral("KLUCZ"), key});
    }
    sql += QStringLiteral(" ORDER BY KLUCZ");
    // The write statements are switched before the set opens, so no row of the new table is ever
    // current under the statements of the former one.
    setTransferStatements(mode);
    transferList_.openOrThrow(sql, params);
}

// Edits made in this set go to PRZELEWY by KLUCZ whatever the statement reads, so it should select
// issued transfers and include that column. Rows taken from the archive would be written to the
// wrong table.
void TdmPrzelewy::OpenTransferQuery(const QString& sql, const fb::Params& params) {
    setTransferStatements(IssuedTransfers);
    transferList_.openOrThrow(sql, params);
}

void TdmPrzelewy::ShowIssuedTransfers() {
    // The set is opened first; if that throws, no window appears. The window receives the same
    // mode, so it knows which table it is browsing.
    RestartTransferSet(IssuedTransfers, 0);
    core::OpenMenuWindow(QStringLiteral("TfmPrzelPrzeg"), {static_cast<int>(IssuedTransfers)});
}

void TdmPrzelewy::ShowArchivedTransfers() {
    RestartTransferSet(ArchivedTransfers, 0);
    core::OpenMenuWindow(QStringLiteral("TfmPrzelPrzeg"), {static_cast<int>(ArchivedTransfers)});
}

void TdmPrzelewy::ShowArchiveTransfers() {
    // The print window in its archiving mode.
    core::OpenMenuWindow(QStringLiteral("TfmPrzelDruk"), {2});
}

// ---- the transfer being issued ----

void TdmPrzelewy::NewIssuedTransfer() {
    issued_->close();
    data::OwnedList provider(db_);
    // The query serves to bring over the columns of PRZELEWY; the key -1 is meant to match no row.
    provider.openOrThrow(QStringLiteral("select * from PRZELEWY where klucz=-1"));
    issued_->loadFrom(provider.dataSet());
    provider.close();
    // The row is added only after loadFrom has given the set its columns. It exists in memory, and
    // nothing in this method writes it to the database.
    issued_->append();
    issued_->setValue(QStringLiteral("KLUCZ"), 0);
}

// Copies the bank from the current row of the own-bank set, so the result depends on where that
// set stands. Call it after NewIssuedTransfer, which provides the row to edit. When the master
// data module is absent, or its set is closed or empty, NASZBANK keeps its value.
void TdmPrzelewy::ApplyOwnBank() {
    if (!masterdata::hasDmFBKartoteki()) return;
    data::DataSet& banks = masterdata::dmFBKartoteki().dataset(QStringLiteral("IBTblNaszBank"));
    if (!banks.active() || banks.isEmpty()) return;
    issued_->edit();
    issued_->setValue(QStringLiteral("NASZBANK"), banks.value(QStringLiteral("NR")));
}

// ---- the invoice choice sets ----

void TdmPrzelewy::restartChoice() {
    invoices_->close();
    offsets_->close();
}

namespace {
// The choice sets are in-memory copies of what the statement reads.
void loadChoiceSet(data::DataSet& target, fb::Database& db, const QString& sql, const fb::Params& params) {
    // The target is closed before the query runs, so if opening throws it stays closed instead of
    // showing the former choice. On success it stands on its first row.
    target.close();
    data::OwnedList provider(db);
    provider.openOrThrow(sql, params);
    target.loadFrom(provider.dataSet());
    provider.close();
    target.first();
}
} // namespace

void TdmPrzelewy::OpenInvoiceSelection(const QString& sql, const fb::Params& params) {
    // Closes the offsets as well, so deductions picked for the former invoices cannot carry over
    // to the new selection.
    restartChoice();
    loadChoiceSet(*invoices_, db_, sql, params);
}

// Leaves the invoice set alone. Open the invoice selection first, because opening it afterwards
// would close the offsets loaded here.
void TdmPrzelewy::OpenDeductionInvoices(const QString& sql, const fb::Params& params) {
    loadChoiceSet(*offsets_, db_, sql, params);
}

// ---- layout routines of the transfer printouts ----

report::Element& TdmPrzelewy::AddBandLine(report::Band& band, int tag, qreal penWidth, qreal width,
                                          qreal height, qreal left, qreal top) {
    // The parameters come as width, height, left, top, while QRectF takes left and top first; all
    // four are qreal, so a mix-up would compile unnoticed.
    report::Element& line = band.addLine(QRectF(left, top, width, height), penWidth);
    line.name = QString::number(tag);
    line.style.penWidth = penWidth;
    return line;
}

report::TextElement& TdmPrzelewy::AddBandField(report::Band& band, const QString& fieldName,
                                               const QString& style, int tag, qreal width, qreal height,
                                               qreal left, qreal top) {
    report::Style look;
    look.size = 10;
    // Only the exact text "B" gives bold; any other style, lower-case "b" included, prints
    // regular.
    look.bold = style == QStringLiteral("B");
    look.align = Qt::AlignLeft;
    report::TextElement& field = band.addField(fieldName, QRectF(left, top, width, height), QString(), look);
    // The tag is kept as the element's name in decimal, 12 becoming "12", the same way as for
    // lines. Nothing here stops a line and a field from sharing a tag, so lookups by name depend
    // on the caller's numbering.
    field.name = QString::number(tag);
    return field;
}

} // namespace transfers
