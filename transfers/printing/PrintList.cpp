/*
 * Builds the list of issued transfers and carries out the changes made from it: approval,
 * withdrawal, archiving, deletion, and changes of bank or payee account. ListStatement turns the
 * window's choices into SQL and values, and OpenList runs that on the transfer module's shared
 * set. The changes work on PRZELEWY keys inside a transaction, mostly through forEachKey, and
 * report failure by returning false. Messages about refused transfers and entries in the operation
 * log wait until that transaction has succeeded, so they never describe work that was rolled back.
 * PrintWindowSets keeps two further result sets open between calls.
 */
#include "transfers/printing/PrintList.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "transfers/data/dPrzelewy.h"

namespace transfers::printing {

namespace {

const QString kLogProgram = QStringLiteral("FK");
const QString kLogTable = QStringLiteral("PRZELEWY");

// Takes its own copy of the text, so the caller's string keeps its blanks. Only the plain space is
// removed, not tabs or other separators.
QString withoutBlanks(QString text) {
    return text.remove(u' ');
}

// Runs work for each key in one transaction; a failure is shown and rolled back.
bool forEachKey(fb::Database& db, const QList<int>& keys,
                const std::function<void(fb::Transaction&, int key)>& work) {
    // All the keys share one transaction, so an error at the last key also undoes the work on the
    // earlier ones. A plain return from work skips just that key and lets the rest go on. An empty
    // key list counts as success.
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        for (int key : keys)
            work(tr, key);
    });
    if (!done) core::interaction().message(done.error, {}, core::MsgIcon::Error);
    return done.ok;
}

// An amount as the check's message writes it: no trailing zeros ("100", "140,5").
QString plainAmount(core::Money amount) {
    // The loop relies on the text having a decimal point, which stops it before the zeros of the
    // whole part: "100.00" becomes "100." and then "100", while "140.50" becomes "140.5" and then
    // "140,5".
    QString text = amount.toString();
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text.replace(u'.', u',');
}

} // namespace

std::pair<QDate, QDate> ListDates(const QDate& from, const QDate& to, bool wholeSet) {
    if (!wholeSet) return {from, to};
    // The whole set is still a bounded range, about eight years further each way: a start of 10
    // January 2024 becomes 24 October 2015. Transfers dated beyond the widened range stay out of
    // the list.
    return {from.addDays(-3000), to.addDays(3000)};
}

// Values travel as named parameters while the text grows clause by clause, so a clause and its
// parameter must be added together. The names pData, pData2 and pOperator are taken here, and a
// condition passed in extra must not reuse them.
std::pair<QString, fb::Params> ListStatement(const ListRequest& r) {
    const auto [from, to] = ListDates(r.from, r.to, r.wholeSet);
    fb::Params params{{QStringLiteral("pData"), from}, {QStringLiteral("pData2"), to}};
    QString sql = QStringLiteral("select * from PRZELEWY WHERE DATA>=:pData and DATA<=:pData2 ");
    if (!r.extra.isEmpty()) {
        // The brackets keep an OR inside the extra condition from escaping the date limits, since
        // AND binds tighter than OR in SQL.
        sql += QStringLiteral("and (") + r.extra.condition + QStringLiteral(") ");
        params += r.extra.params;
    }
    if (r.modeText == u"ZATWPRZEL") {
        // The IS NULL halves are needed because a comparison with NULL is neither true nor false
        // in SQL: without them a transfer whose ZATW or EXPORT was never filled in would vanish
        // from the list.
        if (r.onlyUnapproved) sql += QStringLiteral(" AND (ZATW<>'T' OR ZATW IS NULL) ");
        if (r.onlyUnsent) sql += QStringLiteral(" AND (EXPORT=0 OR EXPORT IS NULL) ");
    } else if (r.mode == PrintMode) {
        sql += QStringLiteral(" AND ZATW='T' ");
    }
    if (r.operatorOnly) {
        sql += QStringLiteral(" and Operator=:pOperator");
        params.append({QStringLiteral("pOperator"), r.operatorName});
    }
    // A column name can't be bound as a parameter, so it goes into the text and must first pass as
    // a plain identifier. An empty or unsuitable name falls back to the default order instead of
    // failing.
    sql += !r.sortField.isEmpty() && fb::isPlainIdentifier(r.sortField)
               ? QStringLiteral(" ORDER BY ") + r.sortField
               : QStringLiteral(" ORDER BY DataTran,NPRZEL");
    return {sql, params};
}

bool OpenList(TdmPrzelewy& module, const ListRequest& request) {
    const auto [sql, params] = ListStatement(request);
    data::DataSet& ds = module.tblPrzelewy();
    try {
        // The column list is emptied before the new statement opens. On a database error the set
        // is closed, so the window doesn't go on showing rows of an earlier request; the error
        // itself isn't shown here, and the caller learns of it only from the false result.
        module.ColumnList.clear();
        module.OpenTransferQuery(sql, params);
        return true;
    } catch (const fb::Error&) {
        ds.close();
        return false;
    }
}

data::FieldFilter ExtraCondition(data::DataSet& list, const QString& column, const QString& value,
                                 const QString& op) {
    // The list must already be open, because the kind of the column is taken from its fields and
    // decides how the value is compared. In each doubtful case an empty filter comes back, and
    // ListStatement then adds no condition.
    if (!fb::isPlainIdentifier(column) || !list.active()) return {};
    const data::Field* f = list.findField(column);
    if (!f) return {};
    return data::BuildFieldFilter(column, f->kind, value, op, QStringLiteral("pWarunek"));
}

QString TransferInvoicesSql() {
    return QStringLiteral(
        "Select NUMFAK,KWOTA,DATA_FAKTURY,ROBR from FADOPRZEL Where RO_PRZELEWU=:RO_PRZELEWU AND "
        "NPRZEL=:NPRZEL Order by Data_FAKTURY");
}

// Adds up the invoice parts of the transfer and compares the sum exactly with its amount, then the
// contractor code with the transfer's. It runs in the caller's transaction, so it sees changes
// made there earlier. A transfer with no invoice parts passes, as there is nothing to compare.
QString CheckTransferAgainstInvoices(fb::Database& db, fb::Transaction& tr, const QString& nprzel,
                                     core::Money amount, int kod, int blok) {
    if (blok == 9 || core::SkipsTransferApprovalCheck()) return {};
    core::Money total;
    int lastKod = 0;
    bool any = false;
    // Parts with ROBR 1 add their amount, ROBR 2 take it off, ROBR 3 add it.
    for (const char* sql : {"Select KOD,SUM((3-2*ROBR)*KWOTA) from FADOPRZEL where RO_PRZELEWU=1 and "
                            "NPRZEL=:NPRZEL AND ROBR<>3 GROUP BY KOD",
                            "Select KOD,SUM(KWOTA) from FADOPRZEL where RO_PRZELEWU=1 and NPRZEL=:NPRZEL AND "
                            "ROBR=3 GROUP BY KOD"}) {
        fb::Query q(db, tr);
        q.setSql(QString::fromLatin1(sql));
        q.setParam(QStringLiteral("NPRZEL"), nprzel);
        for (q.open(); !q.eof(); q.next()) {
            any = true;
            total += q.field(1).toMoney();
            lastKod = static_cast<int>(q.field(0).toInt());
        }
        q.close();
    }
    if (!any) return {};
    // Both reasons are gathered before returning, so one message can name a wrong sum and a wrong
    // contractor together. An empty text means the transfer passed, and callers rely on that.
    QString message;
    if (total != amount)
        message += QStringLiteral("Kwota przelewu:") + plainAmount(amount) + u'\r' +
                   QStringLiteral("suma kwot cząstkowych:") + plainAmount(total) + u'\r';
    if (lastKod != kod) message += QStringLiteral("Kontrahent z przelewu <> kontrahent z faktur") + u'\r';
    if (message.isEmpty()) return {};
    return QStringLiteral("PRZELEW:") + nprzel + u'\r' + message;
}

// Each transfer is judged separately: a refusal is stored like an approval and doesn't stop the
// others or make the result false. Only a failed transaction returns false, and then the collected
// refusals are dropped because none of them was stored.
bool ApproveTransfers(fb::Database& db, const QList<int>& keys, const QString& operatorName) {
    QStringList refused;
    const bool ok = forEachKey(db, keys, [&](fb::Transaction& tr, int key) {
        const auto row = fb::readRow(
            db, tr, QStringLiteral("SELECT NPRZEL, KWOTA, KOD, BLOK FROM PRZELEWY WHERE KLUCZ=:K"),
            {{QStringLiteral("K"), key}});
        // A key whose row is gone, for instance deleted since the list was read, is passed over
        // without a message.
        if (!row) return;
        const int blok = static_cast<int>(row->at(3).toInt());
        const QString message = CheckTransferAgainstInvoices(
            db, tr, row->at(0).toString(), row->at(1).toMoney(), static_cast<int>(row->at(2).toInt()), blok);
        if (message.isEmpty()) {
            fb::execute(
                db, tr,
                QStringLiteral("UPDATE PRZELEWY SET ZATW='T', OPERATOR=:OP, BLOK=:BLOK WHERE KLUCZ=:K"),
                {{QStringLiteral("OP"), operatorName.left(12)},
                 {QStringLiteral("BLOK"), blok == 2 ? 9 : 0},
                 {QStringLiteral("K"), key}});
        } else {
            refused << message;
            fb::execute(db, tr, QStringLiteral("UPDATE PRZELEWY SET ZATW=' ', BLOK=:BLOK WHERE KLUCZ=:K"),
                        {{QStringLiteral("BLOK"), blok == 9 ? 2 : 1}, {QStringLiteral("K"), key}});
        }
    });
    // The refusals are shown once the approvals are stored, so that no
    // question waits inside the transaction.
    if (ok)
        for (const QString& message : refused)
            core::interaction().message(message);
    return ok;
}

bool WithdrawApproval(core::TdmBazaFB& dm, int key, const QString& operatorName) {
    fb::Database& db = dm.IBDatabaseZORV();
    QString number;
    const bool ok = forEachKey(db, {key}, [&](fb::Transaction& tr, int k) {
        const auto row = fb::readRow(db, tr, QStringLiteral("SELECT NPRZEL FROM PRZELEWY WHERE KLUCZ=:K"),
                                     {{QStringLiteral("K"), k}});
        if (!row) return;
        number = row->at(0).toString();
        fb::execute(db, tr, QStringLiteral("UPDATE PRZELEWY SET ZATW=' ', OPERATOR=:OP WHERE KLUCZ=:K"),
                    {{QStringLiteral("OP"), operatorName.left(12)}, {QStringLiteral("K"), k}});
    });
    // The number is filled inside the transaction and doubles as the sign that a row was found.
    // When the key has no row, nothing is logged, yet the result is still true.
    if (ok && !number.isEmpty())
        dm.LogOperation(kLogProgram, kLogTable, QStringLiteral("Wycofanie zatwierdzenia przelewu:") + number);
    return ok;
}

bool ArchiveTransfers(fb::Database& db, const QList<int>& keys,
                      const std::function<void()>& failAfterInsert) {
    // Every column the archive shares with the transfers, as the catalogue lists them.
    QStringList columns;
    // Reading the shared columns from the catalogue means a column added to both tables is
    // archived without a change here. TRIM is needed because Firebird pads these names with
    // blanks, and the names go into the statement text, so each must be a plain identifier.
    for (const fb::Value& v : fb::readColumn(
             db, QStringLiteral("SELECT TRIM(A.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS A "
                                "JOIN RDB$RELATION_FIELDS P ON P.RDB$FIELD_NAME=A.RDB$FIELD_NAME "
                                "AND P.RDB$RELATION_NAME='PRZELEWY' WHERE A.RDB$RELATION_NAME='ARCHPRZEL' "
                                "ORDER BY A.RDB$FIELD_POSITION")))
        if (fb::isPlainIdentifier(v.toString())) columns << v.toString();
    QStringList values;
    // The values follow the order of the columns, so the two lists must stay the same length and
    // in step. Only WYBOR and EXPORT are replaced by the literal 0.
    for (const QString& c : columns)
        values << (c == u"WYBOR" || c == u"EXPORT" ? QStringLiteral("0") : c);
    const QString insert = QStringLiteral("INSERT INTO ARCHPRZEL (") + columns.join(u',') +
                           QStringLiteral(") SELECT ") + values.join(u',') +
                           QStringLiteral(" FROM PRZELEWY WHERE KLUCZ=:K");
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        // Every copy is made before the first delete, and both loops share the transaction, so a
        // failure between them leaves PRZELEWY as it was.
        for (int key : keys)
            fb::execute(db, tr, insert, {{QStringLiteral("K"), key}});
        if (failAfterInsert) failAfterInsert();
        for (int key : keys)
            fb::execute(db, tr, QStringLiteral("DELETE FROM PRZELEWY WHERE KLUCZ=:K"),
                        {{QStringLiteral("K"), key}});
    });
    if (!done) core::interaction().message(done.error, {}, core::MsgIcon::Error);
    return done.ok;
}

void DeleteTransfer(fb::Database& db, fb::Transaction& tr, int key) {
    const auto row = fb::readRow(db, tr, QStringLiteral("SELECT NPRZEL FROM PRZELEWY WHERE KLUCZ=:K"),
                                 {{QStringLiteral("K"), key}});
    if (!row) return;
    // The number is read first because the related rows are linked by it and not by the key. A
    // blank number is skipped: otherwise the update and delete would hit the rows of ZAPLATY and
    // FADOPRZEL that have a blank NPRZEL and belong to no transfer.
    const QString number = row->at(0).toString();
    if (!number.trimmed().isEmpty()) {
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ZAPLATY SET NPRZEL='', DRUK_PRZEL=' ' WHERE NPRZEL=:NPRZEL"),
                    {{QStringLiteral("NPRZEL"), number}});
        fb::execute(db, tr, QStringLiteral("DELETE FROM FADOPRZEL WHERE NPRZEL=:NPRZEL"),
                    {{QStringLiteral("NPRZEL"), number}});
    }
    fb::execute(db, tr, QStringLiteral("DELETE FROM PRZELEWY WHERE KLUCZ=:K"), {{QStringLiteral("K"), key}});
}

bool DeleteTransfers(fb::Database& db, const QList<int>& keys) {
    return forEachKey(db, keys, [&](fb::Transaction& tr, int key) { DeleteTransfer(db, tr, key); });
}

bool ChangeOwnBank(fb::Database& db, const QList<int>& keys, int bank) {
    return forEachKey(db, keys, [&](fb::Transaction& tr, int key) {
        fb::execute(db, tr, QStringLiteral("UPDATE PRZELEWY SET NASZBANK=:NR WHERE KLUCZ=:K"),
                    {{QStringLiteral("NR"), bank}, {QStringLiteral("K"), key}});
    });
}

bool MoveTransferToBank(core::TdmBazaFB& dm, int key, int bank) {
    fb::Database& db = dm.IBDatabaseZORV();
    QString number;
    const bool ok = forEachKey(db, {key}, [&](fb::Transaction& tr, int k) {
        const auto row = fb::readRow(db, tr, QStringLiteral("SELECT NPRZEL FROM PRZELEWY WHERE KLUCZ=:K"),
                                     {{QStringLiteral("K"), k}});
        if (!row) return;
        number = row->at(0).toString();
        fb::execute(db, tr, QStringLiteral("UPDATE PRZELEWY SET NASZBANK=:NR WHERE KLUCZ=:K"),
                    {{QStringLiteral("NR"), bank}, {QStringLiteral("K"), k}});
    });
    if (ok && !number.isEmpty())
        dm.LogOperation(kLogProgram, kLogTable,
                        QStringLiteral("Zmiana banku na przelewie:") + number + QStringLiteral(" na bank:") +
                            QString::number(bank));
    return ok;
}

// Accounts are compared without blanks, so "12 3456" and "123456" count as the same and leave the
// approval alone, but the new one is stored as typed. False covers an empty account, a missing
// row, an unchanged account and a failed transaction alike.
bool ChangeBeneficiaryAccount(core::TdmBazaFB& dm, int key, const QString& account,
                              const QString& operatorName) {
    fb::Database& db = dm.IBDatabaseZORV();
    if (withoutBlanks(account).isEmpty()) return false;
    QString number, old;
    bool changed = false, wasApproved = false;
    const bool ok = forEachKey(db, {key}, [&](fb::Transaction& tr, int k) {
        const auto row =
            fb::readRow(db, tr, QStringLiteral("SELECT NPRZEL, KONTO_W, ZATW FROM PRZELEWY WHERE KLUCZ=:K"),
                        {{QStringLiteral("K"), k}});
        if (!row) return;
        number = row->at(0).toString();
        old = row->at(1).toString();
        if (withoutBlanks(old) == withoutBlanks(account)) return;
        wasApproved = row->at(2).toString() == u"T";
        // Another account on an approved transfer must be approved again
        // before it reaches a bank file.
        fb::execute(db, tr,
                    wasApproved
                        ? QStringLiteral("UPDATE PRZELEWY SET KONTO_W=:KONTO, BANK_W='', ZATW=' ', "
                                         "OPERATOR=:OP WHERE KLUCZ=:K")
                        : QStringLiteral("UPDATE PRZELEWY SET KONTO_W=:KONTO, BANK_W='' WHERE KLUCZ=:K"),
                    wasApproved ? fb::Params{{QStringLiteral("KONTO"), account},
                                             {QStringLiteral("OP"), operatorName.left(12)},
                                             {QStringLiteral("K"), k}}
                                : fb::Params{{QStringLiteral("KONTO"), account}, {QStringLiteral("K"), k}});
        changed = true;
    });
    if (!ok || !changed) return false;
    dm.LogOperation(kLogProgram, kLogTable,
                    QStringLiteral("Zamiana konta:") + number + QStringLiteral(" Z: ") + withoutBlanks(old) +
                        QStringLiteral(" NA:") + withoutBlanks(account));
    if (wasApproved)
        dm.LogOperation(kLogProgram, kLogTable, QStringLiteral("Wycofanie zatwierdzenia przelewu:") + number);
    return true;
}

PrintWindowSets::PrintWindowSets(fb::Database& db) : invoices_(db), inactive_(db) {}

// A failed statement throws here, unlike in OpenList, so the caller must be ready for the
// exception.
void PrintWindowSets::OpenInvoices(const QString& nprzel, int roPrzelewu) {
    invoices_.openOrThrow(TransferInvoicesSql(), {{QStringLiteral("RO_PRZELEWU"), fb::Value(roPrzelewu)},
                                                  {QStringLiteral("NPRZEL"), fb::Value(nprzel)}});
}

void PrintWindowSets::CloseInvoices() {
    invoices_.close();
}

void PrintWindowSets::OpenInactiveContractorTransfers(const QString& period) {
    inactive_.openOrThrow(InactiveContractorTransfersSql(), {{QStringLiteral("ROKMC"), fb::Value(period)}});
}

void PrintWindowSets::End() {
    invoices_.close();
    inactive_.close();
}

// The left join keeps log rows whose contractor is no longer in KARTOD; their NAZWA is then NULL.
QString InactiveContractorTransfersSql() {
    return QStringLiteral(
        "Select L.ROKMC,L.REJ,L.KOD,K.NAZWA,L.DATA_FAKTURY,L.NUMFAK,L.NPRZEL,RTRIM(L.OPIS) As "
        "OPIS,L.Operator,L.KIEDY From LOG_NAKT L LEFT JOIN KARTOD K ON L.KOD=K.KOD Where "
        "L.ROKMC=:ROKMC AND L.TABELA='PRZELEWY' ORDER BY L.KOD");
}

QString InactiveContractorTransfersTitle() {
    return QStringLiteral("Wystawione przelewy dla kontrahentów nieaktywnych");
}

} // namespace transfers::printing
