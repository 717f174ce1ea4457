/*
 * Builds and runs the select behind the browse list, then works on single rows of it by their
 * KLUCZ. A request becomes SQL text plus bound parameters, and the mode picks the table through
 * TransferTable. Correcting a row goes through a second set: OpenTransfer loads it and prepares
 * its UPDATE, the caller edits it, and PostTransfer checks the account and posts. The deletions
 * run in transactions of their own and report failure by a message and their result. The refusal
 * functions look only at ZATW of the row the list stands on.
 */
#include "transfers/data/TransferBrowse.h"

#include "base/interaction/Interaction.h"
#include "core/writer/SavedEdits.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "transfers/data/TransferCorrection.h"
#include "transfers/data/dPrzelewy.h"
#include "transfers/printing/PrintList.h"

namespace transfers {

// KLUCZ and ZATW have to stay among these columns: KeyAfterDeletion and the two refusal functions
// read them by name. The same text serves both tables, so a column added here must exist in
// PRZELEWY and in ARCHPRZEL.
QString BrowseColumns() {
    return QStringLiteral(
        "Druk,Export,NPrzel,Zatw,NaszBank,DataTran,Data,Kod,Kwota,KWOTA_VAT,Konto_w,Info,NR_FAKTURY,NIP,"
        "Nazwa_1W,Nazwa_2W,Adres_1W,Adres_2W,Tytulem1,Tytulem2,Tytulem3,Tytulem4,RO_PRZEKAZ,Bank_w,Nr_Banku,"
        "Plik,klucz,Ro_przelewu,Blok,operator,TYP_Tran");
}

// The date range is always present; the filter and the operator are added behind it with "and".
// With both set the text ends "... DATA<=:pData2 and (filter) and Operator=:pOperator Order by
// Datatran,NPRZEL".
std::pair<QString, fb::Params> BrowseStatement(const BrowseRequest& r) {
    fb::Params params{{QStringLiteral("pdata"), r.from}, {QStringLiteral("pData2"), r.to}};
    QStringList conditions;
    if (!r.filter.isEmpty()) {
        // The parentheses keep a condition containing "or" from escaping the date range.
        conditions << u'(' + r.filter.condition + u')';
        params += r.filter.params;
    }
    if (r.operatorOnly) {
        conditions << QStringLiteral("Operator=:pOperator");
        params.append({QStringLiteral("pOperator"), r.operatorName});
    }
    QString sql = QStringLiteral("Select ") + BrowseColumns() + QStringLiteral(" from ") +
                  TransferTable(r.mode) + QStringLiteral(" WHERE DATA>=:pdata and DATA<=:pData2 ");
    if (!conditions.isEmpty())
        sql += QStringLiteral("and ") + conditions.join(QStringLiteral(" and ")) + u' ';
    sql += QStringLiteral("Order by Datatran,NPRZEL");
    return {sql, params};
}

namespace {
// The columns the in-place correction writes.
const char* const kEditedColumns[] = {"DATA",     "DATATRAN", "KWOTA",      "KWOTA_VAT", "TYTULEM1",
                                      "TYTULEM2", "TYTULEM3", "TYTULEM4",   "DRUK",      "EXPORT",
                                      "INFO",     "NASZBANK", "RO_PRZEKAZ", "KOD",       "NAZWA_1W",
                                      "NAZWA_2W", "ADRES_1W", "ADRES_2W",   "BANK_W",    "KONTO_W"};
} // namespace

// The writer is attached once for the life of the set; the statement it needs depends on the table
// and is set by OpenTransfer.
BrowseSets::BrowseSets(fb::Database& db) : db_(db), list_(db), transfer_(db), invoices_(db) {
    transfer_.dataSet().setRowWriter(core::SavedEdits(db_));
}

BrowseSets::~BrowseSets() {
    End();
}

bool BrowseSets::OpenList(const BrowseRequest& request) {
    const auto [sql, params] = BrowseStatement(request);
    // The transfer opened earlier belongs to a row of the former list, so it is closed before the
    // new rows come in.
    transfer_.close();
    return list_.open(sql, params);
}

// The UPDATE is rebuilt at each call because the mode may have changed the table. Its SET part
// pairs each column with a parameter of the same name, as in "DATA=:DATA,DATATRAN=:DATATRAN", and
// the row is found by the key it had before the edit. A failed open throws, unlike OpenList.
void BrowseSets::OpenTransfer(int mode, int key) {
    const QString table = TransferTable(mode);
    QStringList sets;
    for (const char* c : kEditedColumns)
        sets << QString::fromLatin1(c) + QStringLiteral("=:") + QString::fromLatin1(c);
    transfer_.dataSet().setModifySql(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                                     sets.join(u',') + QStringLiteral(" WHERE KLUCZ=:OLD_KLUCZ"));
    transfer_.openOrThrow(QStringLiteral("select * from ") + table + QStringLiteral(" WHERE KLUCZ=:KLUCZ"),
                          {{QStringLiteral("KLUCZ"), key}});
}

// A set that is not being edited has nothing to write and counts as success.
bool BrowseSets::PostTransfer() {
    data::DataSet& ds = transfer();
    const bool editing =
        ds.state() == data::DataSet::State::Edit || ds.state() == data::DataSet::State::Insert;
    // The account is checked before anything reaches the database; a refusal cancels the whole
    // edit, the other changed fields included.
    if (editing && !AccountCharactersAllowed(ds.value(QStringLiteral("KONTO_W")).toString())) {
        ds.cancel();
        core::interaction().message(AccountCharactersRefusal(), {}, core::MsgIcon::Error);
        return false;
    }
    try {
        if (editing) ds.post();
        return true;
    } catch (const fb::Error& e) {
        // The failed post may have left the set in its editing state, and only then is there an
        // edit to drop.
        if (ds.state() == data::DataSet::State::Edit || ds.state() == data::DataSet::State::Insert)
            ds.cancel();
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
        return false;
    }
}

void BrowseSets::OpenInvoices(const QString& nprzel, int kind) {
    invoices_.openOrThrow(printing::TransferInvoicesSql(),
                          {{QStringLiteral("RO_PRZELEWU"), kind}, {QStringLiteral("NPRZEL"), nprzel}});
}

void BrowseSets::CloseInvoices() {
    invoices_.close();
}

void BrowseSets::End() {
    list_.close();
    transfer_.close();
    invoices_.close();
}

data::FieldFilter BrowseFilter(data::DataSet& list, const QString& column, const QString& value,
                               const QString& op) {
    // The column name becomes part of the SQL text and cannot be bound, so it must be a plain
    // identifier and a field of the open list.
    if (!fb::isPlainIdentifier(column) || !list.active()) return {};
    const data::Field* f = list.findField(column);
    if (!f) return {};
    return data::BuildFieldFilter(column, f->kind, value, op, QStringLiteral("pWarunek"));
}

// Must be called before the deletion, while the row is still in the list. With keys 5, 8, 9 it
// gives 9 when standing on 8, and 9 when standing on 9; an empty or closed list gives 0. The
// bookmark puts the list back on its row.
int KeyAfterDeletion(data::DataSet& list) {
    if (!list.active() || list.isEmpty()) return 0;
    const auto key = [&] { return static_cast<int>(list.value(QStringLiteral("KLUCZ")).toInt()); };
    const int current = key();
    const data::DataSet::Bookmark here = list.bookmark();
    list.next();
    const int next = list.eof() ? current : key();
    list.gotoBookmark(here);
    return next;
}

bool DeleteBrowsedTransfer(fb::Database& db, int mode, int key) {
    if (mode != ArchivedTransfers) return printing::DeleteTransfers(db, {key});
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("DELETE FROM ARCHPRZEL WHERE KLUCZ=:K"),
                    {{QStringLiteral("K"), key}});
    });
    if (!done) core::interaction().message(done.error, {}, core::MsgIcon::Error);
    return done.ok;
}

int DeleteArchivedPeriod(fb::Database& db, const QDate& from, const QDate& to) {
    qint64 count = 0;
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        count = fb::execute(db, tr, QStringLiteral("DELETE FROM ARCHPRZEL WHERE DATA>=:OD AND DATA<=:DO"),
                            {{QStringLiteral("OD"), from}, {QStringLiteral("DO"), to}});
    });
    // The count may have been set before the transaction failed, so it is not returned here.
    if (!done) {
        core::interaction().message(done.error, {}, core::MsgIcon::Error);
        return -1;
    }
    return static_cast<int>(count);
}

// A blank ZATW counts as not approved. For a given row exactly one of PrintRefusal and
// CorrectionRefusal gives a text.
QString PrintRefusal(const data::DataSet& list) {
    if (list.value(QStringLiteral("ZATW")).toString().trimmed() != u"T")
        return QStringLiteral("Ten przelew jest niezatwierdzony");
    return {};
}

QString CorrectionRefusal(const data::DataSet& list) {
    if (list.value(QStringLiteral("ZATW")).toString().trimmed() == u"T")
        return QStringLiteral("Przelew jest już zatwierdzony.Mie można poprawiać");
    return {};
}

// Moves the current row of the module's shared bank list when the number is found.
QString OwnBankName(int nr) {
    if (nr < 1 || !masterdata::hasDmFBKartoteki()) return {};
    data::DataSet& banks = masterdata::dmFBKartoteki().dataset(QStringLiteral("IBTblNaszBank"));
    if (!banks.active() || !banks.locate(QStringLiteral("NR"), {nr})) return {};
    return banks.value(QStringLiteral("NAZWA")).toString().trimmed();
}

} // namespace transfers
