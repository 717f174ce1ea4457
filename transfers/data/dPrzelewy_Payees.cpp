// Payees and their accounts: the payee list and its repairs, the payee
// dialog's reads and writes, the white list's accounts, the payee search and
// the open-invoice list. Every value goes into its statement bound.
#include "transfers/data/dPrzelewy.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/TaxNumbers.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlText.h"
#include "taxid/NipService.h"
#include "transfers/data/PendingRowEdits.h"

#include <QDir>

namespace transfers {

namespace {

// The index is the column's place in the select list, so a change to a select must be matched in
// the calls that read it. A place beyond the row throws.
QString text(const std::vector<fb::Value>& row, size_t i) {
    return row.at(i).toString();
}

// An account as "Popraw konta" stores it: without blanks, and when still
// longer than 26 characters also without dashes.
QString normalisedAccount(QString account) {
    // Blanks go first, and the length is measured after that. 26 digits typed with six blanks come
    // down from 32 to 26 characters and are finished. "PL" and 26 digits without dashes stay at
    // 28, which RepairPayeeAccounts then does not accept as an account number.
    account.remove(u' ');
    if (account.size() > 26) account.remove(u'-');
    return account;
}

// Runs a statement; a failure is shown and answers false.
bool run(fb::Database& db, const QString& sql, const fb::Params& params) {
    try {
        fb::execute(db, sql, params);
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
    return true;
}

// The columns carry the prefix B, so a statement that uses this list must give its payee source
// that alias, be it the table BENEF or the procedure P_BENEFFAKTURY.
const QString kPayeeSearchColumns = QStringLiteral(
    "B.KOD,B.NAZWA,B.NAZWA_CD,B.NIP,B.TYP,B.ADRES,B.ADRES_CD,B.NR_BANKU,B.NAZWABANKU,B.KONTO,B.UWAGI");

} // namespace

// ---- the payee list ----

void TdmPrzelewy::OpenPayeeList() {
    // Opening the list again forgets the edits not yet written.
    payeeEdits_->clear();
    // The left join keeps accounts whose code has no contractor card, such as the special payees
    // under code 0; their nazwa_K is then empty.
    payeeList_.openOrThrow(
        QStringLiteral("SELECT B.KOD,k.nazwa as nazwa_K,B.KONTO,B.NAZWABANKU as NAZWA,B.NIP,b.kiedy "
                       "FROM BENEF_KD B LEFT JOIN KARTOD K ON B.KOD=K.KOD ORDER BY 1,2,3"));
}

// Finishes the row being edited, writes the waiting edits in one save and closes the list. The
// post has to come first, so that the last row is settled before the waiting edits are looked at.
void TdmPrzelewy::ClosePayeeList() {
    try {
        if (payees_->active() && payees_->state() != data::DataSet::State::Browse) payees_->post();
    } catch (const std::exception& e) {
        // Closing the list goes on, but a refused last row is told, not dropped unseen.
        core::interaction().message(core::ErrorText(e));
    }
    if (!payeeEdits_->isEmpty()) {
        // Every edit waiting since the list or a payee was opened, as one
        // unit of work; a failure is told by the save, after its rollback.
        fb::Transaction tr(db_);
        core::SaveOptions options;
        options.dm = &dm_;
        core::Save save(db_, tr, options);
        save.run([&] { payeeEdits_->writeAll(save.database(), save.transaction()); });
        // The waiting edits are dropped whether or not the save succeeded, so a refused edit is
        // not tried again at the next closing.
        payeeEdits_->clear();
    }
    payeeList_.close();
}

// An empty answer may mean no card, a card without NIP, or a database error that has already been
// shown.
QString TdmPrzelewy::ContractorNip(int kod) {
    try {
        const auto row = fb::readRow(db_, QStringLiteral("select NIP from KARTOD where KOD=:KOD"),
                                     {{QStringLiteral("KOD"), kod}});
        return row ? row->at(0).toString() : QString();
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return {};
    }
}

// The statement removes the payee's row in BENEF alone; the accounts in BENEF_KD are handled by
// DeletePayeeAccount and DeleteOtherPayeeAccounts.
bool TdmPrzelewy::DeletePayee(int kod) {
    return run(db_, QStringLiteral("DELETE FROM BENEF WHERE KOD=:KOD"), {{QStringLiteral("KOD"), kod}});
}

// Works in two stages: first the bare account numbers in BENEF_KD, in one transaction, then the
// white list's answer for each listed account. An error in the second stage ends the work but does
// not undo the first, which is complete by then.
void TdmPrzelewy::RepairPayeeAccounts(const QDate& day) {
    core::WaitCursor hourglass;
    core::WaitNote progress(QStringLiteral("Popraw konta"));
    try {
        fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
            fb::Query q(db_, tr);
            q.setSql(QStringLiteral("select KOD, KONTO from BENEF_KD order by KOD, KONTO"));
            // The rows are read into memory and the query closed before the updates start, so the
            // loop does not walk a result of the table it is changing.
            QList<std::pair<int, QString>> accounts;
            for (q.open(); !q.eof(); q.next())
                accounts.append({static_cast<int>(q.field(0).toInt()), q.field(1).toString()});
            q.close();
            for (const auto& [kod, account] : accounts) {
                if (account.isEmpty()) continue;
                progress.setText(QString::number(kod));
                const QString digits = normalisedAccount(account);
                // Only a result of exactly 26 characters is stored; for other accounts RACHUNEK
                // keeps its old value. The row is found by KONTO as it was read, not by the
                // shortened form.
                if (digits.size() != 26) continue;
                fb::execute(db_, tr,
                            QStringLiteral("update BENEF_KD set RACHUNEK=:R where KOD=:KOD and KONTO=:KONTO"),
                            {{QStringLiteral("R"), digits},
                             {QStringLiteral("KOD"), kod},
                             {QStringLiteral("KONTO"), account}});
            }
        });
        // The payees of the list: the white list's word on each account.
        fb::Transaction tr(db_, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db_, tr);
        q.setSql(QStringLiteral("SELECT B.KOD, B.KONTO, B.NIP FROM BENEF_KD B ORDER BY 1,2"));
        struct Row {
            int kod;
            QString account, nip;
        };
        QList<Row> rows;
        for (q.open(); !q.eof(); q.next())
            rows.append({static_cast<int>(q.field(0).toInt()), q.field(1).toString(), q.field(2).toString()});
        q.close();
        // The read ends here, before the service is called for each row, so no transaction stays
        // open during the slow calls.
        tr.end();
        for (const Row& r : rows) {
            if (r.account.isEmpty()) continue;
            const QString account = normalisedAccount(r.account);
            QString nip = r.nip;
            nip.remove(u'-');
            // An account that is not 26 characters long is not asked about. Its empty answer still
            // goes through WhiteListConfirmation, so KIEDY is decided in one place.
            const QString answer =
                account.size() == 26 ? ServiceAnswer(nip, QStringLiteral("iNIP")) : QString();
            const int kiedy = taxid::WhiteListConfirmation(answer, account, day);
            fb::execute(db_, QStringLiteral("update BENEF set RACHUNEK=:R, KIEDY=:KIEDY where KOD=:KOD"),
                        {{QStringLiteral("R"), account},
                         {QStringLiteral("KIEDY"), kiedy},
                         {QStringLiteral("KOD"), r.kod}});
        }
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
    }
}

// Copies the active contractors that have a name into the payee book. The contractors are read
// first in a read-only transaction; if that read fails, nothing is written.
void TdmPrzelewy::FillPayeesFromContractors() {
    core::WaitCursor hourglass;
    QStringList failed;
    QList<std::vector<fb::Value>> contractors;
    try {
        fb::Transaction tr(db_, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db_, tr);
        q.setSql(QStringLiteral("Select KOD, NAZWA, NIP, MIEJSCE From KARTOD where NIEAKTYWNY=0 and "
                                "char_length(NAZWA)<>0 ORDER by KOD"));
        for (q.open(); !q.eof(); q.next())
            contractors.append({q.field(0), q.field(1), q.field(2), q.field(3)});
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return;
    }
    for (const auto& c : contractors) {
        // Each contractor has its own try, so one refused row does not stop the rest. The failures
        // are collected with their codes and shown together at the end, not one message per row.
        try {
            // Matching on KOD makes the copy repeatable: a known payee gets name, NIP and address
            // renewed, while columns not named here, such as KONTO, keep their values. The texts
            // are cut before they are bound, so a long name is shortened rather than refused.
            fb::execute(db_,
                        QStringLiteral("update or insert into BENEF (KOD,NAZWA,NIP,ADRES) values "
                                       "(:KOD,:NAZWA,:NIP,:ADRES) matching (KOD)"),
                        {{QStringLiteral("KOD"), c.at(0)},
                         {QStringLiteral("NAZWA"), text(c, 1).left(50)},
                         {QStringLiteral("NIP"), text(c, 2).left(15)},
                         {QStringLiteral("ADRES"), text(c, 3).left(40)}});
        } catch (const fb::Error& e) {
            failed << c.at(0).toString() + QStringLiteral(": ") + e.text();
        }
    }
    if (!failed.isEmpty()) core::interaction().message(failed.join(u'\n'));
}

// ---- the payee dialog ----

PayeeCard TdmPrzelewy::ReadPayeeCard(int kod) {
    // Takes the contractor's data from the card being edited if it stands on this code, otherwise
    // from KARTOD. Main account and bank name come from BENEF in both cases. The found flag speaks
    // of the contractor only: a payee without a card can have an account and still be not found.
    PayeeCard card;
    // The contractor card edits the master-data module's contractor row: what
    // it shows, saved or not yet, is the contractor's data.
    if (masterdata::hasDmFBKartoteki()) {
        const data::DataSet& ds = masterdata::dmFBKartoteki().IBTblKartod();
        const int key = ds.fieldIndex(QStringLiteral("KOD"));
        // The edited row counts only if the set is open, stands on a row and has a KOD column
        // equal to the wanted code. In any other case the data is read from the database below.
        if (ds.active() && ds.recNo() >= 0 && key >= 0 && ds.value(key).toInt() == kod) {
            // A column missing from the set gives an empty text instead of a failed read.
            const auto field = [&ds](const char* name) {
                const int i = ds.fieldIndex(QString::fromLatin1(name));
                return i >= 0 ? ds.value(i).toString().trimmed() : QString();
            };
            card.found = true;
            card.nip = field("NIP");
            card.name = field("NAZWA");
            card.name2 = field("NAZWA2");
            card.address = field("K_POCZTY") + u' ' + field("MIEJSCE");
            card.address2 = field("ULICA") + u' ' + field("NR_DOMU");
        }
    }
    try {
        if (!card.found) {
            if (const auto c =
                    fb::readRow(db_,
                                QStringLiteral("select NIP, NAZWA, NAZWA2, K_POCZTY, MIEJSCE, ULICA, "
                                               "NR_DOMU from KARTOD where KOD=:KOD"),
                                {{QStringLiteral("KOD"), kod}})) {
                card.found = true;
                card.nip = text(*c, 0);
                card.name = text(*c, 1);
                card.name2 = text(*c, 2);
                card.address = text(*c, 3) + u' ' + text(*c, 4);
                card.address2 = text(*c, 5) + u' ' + text(*c, 6);
            }
        }
        // The bank's name is the payee's NAZWABANKU (its NAZWA is the payee's
        // own name, the contractor's).
        if (const auto b =
                fb::readRow(db_, QStringLiteral("select KONTO, NAZWABANKU from BENEF where KOD=:KOD"),
                            {{QStringLiteral("KOD"), kod}})) {
            card.mainAccount = text(*b, 0);
            card.bankName = text(*b, 1);
        }
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
    }
    return card;
}

// Reads a payee kept under code 0. For these rows NAZWABANKU holds the payee's name, just as
// SpecialAccountAsked stores it. The card carries the given account even when no row is found;
// found tells the two cases apart.
PayeeCard TdmPrzelewy::ReadSpecialPayee(const QString& account) {
    PayeeCard card;
    card.mainAccount = account;
    try {
        if (const auto r = fb::readRow(
                db_, QStringLiteral("select NAZWABANKU, NIP from BENEF_KD where KOD=0 and KONTO=:K"),
                {{QStringLiteral("K"), account}})) {
            card.found = true;
            card.name = text(*r, 0);
            card.nip = text(*r, 1);
        }
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
    }
    return card;
}

// The highest PRIORYTET comes first, so the account last raised by MakeMainAccount heads the list;
// equal priorities are ordered by account number.
void TdmPrzelewy::OpenPayeeAccountList(int kod) {
    payeeAccountList_.openOrThrow(
        QStringLiteral("select KONTO,KIEDY,PRIORYTET from BENEF_KD Where KOD=:KOD order by 3 desc, 1"),
        {{QStringLiteral("KOD"), kod}});
}

// Finds the first gap after the lowest code in use: 1, 2, 5 gives 3. Without a gap it is the last
// code plus one, and an empty table gives 1. Codes below the lowest are not offered: 4, 5 gives 6.
// The code is not reserved, so ConfirmPayee checks it again.
int TdmPrzelewy::FirstFreePayeeCode() {
    const QList<fb::Value> codes = fb::readColumn(db_, QStringLiteral("Select KOD from BENEF ORDER BY KOD"));
    if (codes.isEmpty()) return 1;
    for (qsizetype i = 0; i + 1 < codes.size(); ++i)
        if (codes.at(i + 1).toInt() > codes.at(i).toInt() + 1)
            return static_cast<int>(codes.at(i).toInt()) + 1;
    return static_cast<int>(codes.last().toInt()) + 1;
}

bool TdmPrzelewy::PayeeCodeExists(int kod) {
    return fb::exists(db_, QStringLiteral("Select KOD from BENEF Where KOD=:KOD"),
                      {{QStringLiteral("KOD"), kod}});
}

// Checks what the dialog holds and stores it; the result tells the dialog what to do next.
// FocusAccount means the account was rejected, Stay means a code problem or a database error, and
// Saved means both tables are written.
TdmPrzelewy::PayeeConfirm TdmPrzelewy::ConfirmPayee(const QString& codeText, bool newPayee,
                                                    const QString& nip, const QString& account,
                                                    const QString& name, const QDate& day) {
    core::Interaction& ui = core::interaction();
    // Forbidden characters cannot be overruled. A wrong checksum, tested next, can be accepted by
    // the user; a no sends the focus back to the account.
    if (!AccountCharactersAllowed(account)) {
        ui.message(AccountCharactersRefusal(), {}, core::MsgIcon::Error);
        return PayeeConfirm::FocusAccount;
    }
    if (!core::IsValidBankAccount(account) &&
        !ui.confirm(QStringLiteral("Suma kontrolna rachunku bankowego jest nieprawidłowa") + u'\n' +
                    QStringLiteral("Czy zapamiętać dane ?")))
        return PayeeConfirm::FocusAccount;
    bool isCode = false;
    const int kod = codeText.trimmed().toInt(&isCode);
    try {
        // Asked only for a new payee, as an existing one is expected to have its code already. A
        // text such as "12a" is not a code: it passes by this test and is stopped by the next one.
        if (newPayee && isCode && PayeeCodeExists(kod)) {
            ui.message(QStringLiteral("Już istnieje taki kod kontrahenta"));
            return PayeeConfirm::Stay;
        }
        if (!isCode) {
            ui.message(QStringLiteral("Nie podano kodu kontrahenta"), QStringLiteral("Brak kodu"));
            return PayeeConfirm::Stay;
        }
        // One transaction for both tables, so a new payee does not remain in BENEF without its
        // account in BENEF_KD when the second statement fails.
        fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
            if (newPayee)
                fb::execute(db_, tr,
                            QStringLiteral(
                                "insert into BENEF (KOD,NIP,NAZWA,KONTO) values (:KOD,:NIP,:NAZWA,:KONTO)"),
                            {{QStringLiteral("KOD"), kod},
                             {QStringLiteral("NIP"), nip.left(15)},
                             {QStringLiteral("NAZWA"), name.left(50)},
                             {QStringLiteral("KONTO"), account}});
            // Matched on code and account: confirming the same account again renews its row, while
            // a different account adds one. For an existing payee this is the only write, so the
            // main account in BENEF does not change here.
            fb::execute(db_, tr,
                        QStringLiteral("update or insert into BENEF_KD (KOD,NIP,KONTO,NAZWABANKU,KIEDY) "
                                       "values (:KOD,:NIP,:KONTO,:NAZWA,:KIEDY) matching (KOD,KONTO)"),
                        {{QStringLiteral("KOD"), kod},
                         {QStringLiteral("NIP"), nip.left(15)},
                         {QStringLiteral("KONTO"), account},
                         {QStringLiteral("NAZWA"), name.left(50)},
                         {QStringLiteral("KIEDY"), taxid::ConfirmationDay(day)}});
        });
    } catch (const fb::Error& e) {
        ui.message(e.text());
        return PayeeConfirm::Stay;
    }
    return PayeeConfirm::Saved;
}

// Removes the account from both tables or from neither. BENEF holds the main account, so deleting
// that one takes the payee's row there with it; deleting a secondary account touches only
// BENEF_KD.
bool TdmPrzelewy::DeletePayeeAccount(int kod, const QString& account) {
    try {
        fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
            const fb::Params p{{QStringLiteral("KOD"), kod}, {QStringLiteral("KONTO"), account}};
            fb::execute(db_, tr, QStringLiteral("delete from BENEF where KOD=:KOD and KONTO=:KONTO"), p);
            fb::execute(db_, tr, QStringLiteral("delete from BENEF_KD where KOD=:KOD and KONTO=:KONTO"), p);
        });
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
    return true;
}

// Makes the account the main one in both places together: the top priority in BENEF_KD, which
// heads OpenPayeeAccountList, and KONTO in BENEF, which ReadPayeeCard shows as the main account.
bool TdmPrzelewy::MakeMainAccount(int kod, const QString& account, const QString& nip, const QString& name) {
    try {
        fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
            const auto top =
                fb::readRow(db_, tr, QStringLiteral("select max(PRIORYTET) from BENEF_KD where KOD=:KOD"),
                            {{QStringLiteral("KOD"), kod}});
            // One above the highest priority of this payee: with priorities 1 and 3 the account
            // gets 4. The other accounts need no change and keep their order among themselves.
            const qint64 priority = (top ? top->at(0).toInt() : 0) + 1;
            fb::execute(db_, tr,
                        QStringLiteral("update BENEF_KD set PRIORYTET=:P where KOD=:KOD and KONTO=:KONTO"),
                        {{QStringLiteral("P"), priority},
                         {QStringLiteral("KOD"), kod},
                         {QStringLiteral("KONTO"), account}});
            // Matching on KOD replaces the account on the payee's existing row, or creates the row
            // if the payee had accounts in BENEF_KD only.
            fb::execute(db_, tr,
                        QStringLiteral("update or insert into BENEF (KOD,NIP,NAZWA,KONTO) values "
                                       "(:KOD,:NIP,:NAZWA,:KONTO) matching (KOD)"),
                        {{QStringLiteral("KOD"), kod},
                         {QStringLiteral("NIP"), nip.left(15)},
                         {QStringLiteral("NAZWA"), name.left(50)},
                         {QStringLiteral("KONTO"), account}});
        });
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
    return true;
}

// Keeps one account and deletes the others in a single transaction. A BENEF row that holds a
// different account is deleted as well, so the account to keep should already be the main one if
// the payee's row is to stay. The comparison is exact, blanks and dashes included.
bool TdmPrzelewy::DeleteOtherPayeeAccounts(int kod, const QString& keep) {
    try {
        fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
            const fb::Params p{{QStringLiteral("KOD"), kod}, {QStringLiteral("KONTO"), keep}};
            fb::execute(db_, tr, QStringLiteral("delete from BENEF where KOD=:KOD and KONTO<>:KONTO"), p);
            fb::execute(db_, tr, QStringLiteral("delete from BENEF_KD where KOD=:KOD and KONTO<>:KONTO"), p);
        });
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
    return true;
}

// Asks the service about the NIP without dashes and blanks and stores the accounts it lists under
// this payee. The result is what StoreContractorBankAccounts returns; a database error is shown
// and gives an empty list.
QStringList TdmPrzelewy::AddWhiteListAccounts(int kod, const QString& nip, const QDate& day) {
    QString bare = nip;
    bare.remove(u'-').remove(u' ');
    const QString answer = ServiceAnswer(bare, QStringLiteral("iNIP"));
    taxid::AccountStore how;
    how.payeeAccounts = true;
    how.nip = bare;
    how.day = day;
    try {
        return taxid::StoreContractorBankAccounts(taxid::AnswerLines(answer), kod, how);
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return {};
    }
}

// Turns a service error into ordinary answer text, so callers need no handler of their own and
// treat both outcomes alike.
QString TdmPrzelewy::ServiceAnswer(const QString& identifier, const QString& function) {
    try {
        return taxid::CallNipService(identifier, function);
    } catch (const taxid::ServiceError& e) {
        // A failed call is an answer that lists no account.
        return e.text();
    }
}

// Decides by the length of the NIP without dashes. Ten digits written with three dashes are 13
// characters, 10 after removal, and the question goes by NIP. Anything shorter, an empty NIP
// included, cannot identify the payee, so the account itself is asked about.
QString TdmPrzelewy::WhiteListAnswer(const QString& nip, const QString& account) {
    QString bare = nip;
    bare.remove(u'-');
    return bare.size() < 10 ? ServiceAnswer(account, QStringLiteral("iKONTO"))
                            : ServiceAnswer(bare, QStringLiteral("iNIP"));
}

QString TdmPrzelewy::NipFilePath() {
    return QDir(core::ParamStore().ProgramDir()).filePath(QStringLiteral("nip.txt"));
}

// Stores the answer as UTF-8 at NipFilePath. A failure is shown here with path and reason, so the
// caller only needs the result to know whether the file can be used.
bool TdmPrzelewy::WriteNipFile(const QString& answer) {
    const QString path = NipFilePath();
    QString error;
    if (core::writeFileAtomically(path, answer.toUtf8(), &error)) return true;
    core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + path + u'\n' + error);
    return false;
}

// ---- the payee search ----
// The windows' own search and invoice lists read in the session's kept
// read-only read-committed transaction: each open sees what is committed.

void TdmPrzelewy::OpenPayeeSearch(data::DataSet& ds, const PayeeSearch& search) {
    // Builds one of several statements from the typed text and opens it in the window's own data
    // set. The text "0" lists the special payees; otherwise the search runs over contractors, over
    // the payee book, or over the payees from P_BENEFFAKTURY for the given dates.
    const QString text = search.text.trimmed();
    // The pattern is in capitals because the columns are compared through UPPER: "kow" becomes
    // "%KOW%" and matches anywhere in the name or address.
    const QString upper = u'%' + text.toUpper() + u'%';
    bool isCode = false;
    const qint64 code = text.toLongLong(&isCode);
    // A text can start with a digit without being a code. For "12a" a null is bound to KOD, which
    // equals no row, so a payee search finds nothing, while a contractor search can still match
    // the start of a NIP.
    const bool startsWithDigit = !text.isEmpty() && text.at(0).isDigit();
    QString sql;
    fb::Params params;
    // Must be tested before the other branches: "0" also starts with a digit and would otherwise
    // be searched as an ordinary code.
    if (text == u"0") {
        sql = QStringLiteral(
            "select KONTO,NAZWABANKU as NAZWA,KIEDY,NIP,KOD from BENEF_KD where KOD=0 order by 2");
    } else if (search.contractors) {
        sql = QStringLiteral("SELECT KOD,NAZWA,NAZWA2,NIP,ULICA,NIEAKTYWNY FROM KARTOD ");
        if (startsWithDigit) {
            sql += QStringLiteral("Where (KOD=:KOD or NIP like :NIP) and NIEAKTYWNY=0 ");
            params = {{QStringLiteral("KOD"), isCode ? fb::Value(code) : fb::Value()},
                      {QStringLiteral("NIP"), text + u'%'}};
        } else if (!text.isEmpty()) {
            sql += QStringLiteral("Where (UPPER(NAZWA) LIKE :T OR UPPER(ULICA) LIKE :T) and NIEAKTYWNY=0 ");
            params = {{QStringLiteral("T"), upper}};
        }
        sql += QStringLiteral("ORDER BY 2");
    } else {
        const bool approved = search.approvedInvoicesOnly;
        sql = approved ? QStringLiteral("SELECT ") + kPayeeSearchColumns +
                             QStringLiteral(",NIEAKTYWNY From P_BENEFFAKTURY(:D1,:D2) B ")
                       : QStringLiteral("SELECT ") + kPayeeSearchColumns +
                             QStringLiteral(",K.NIEAKTYWNY FROM BENEF B LEFT JOIN KARTOD K ON B.KOD=K.KOD ");
        // The null case matters for payees without a contractor card: the left join gives them a
        // null NIEAKTYWNY, and without this test they would be missing from the list.
        const QString active = approved ? QStringLiteral("(NIEAKTYWNY<>1 or NIEAKTYWNY is null)")
                                        : QStringLiteral("(K.NIEAKTYWNY<>1 or K.NIEAKTYWNY is null)");
        QString condition;
        if (startsWithDigit) {
            condition = QStringLiteral("B.KOD=:KOD");
            params.append({QStringLiteral("KOD"), isCode ? fb::Value(code) : fb::Value()});
        } else if (!text.isEmpty()) {
            condition = QStringLiteral("(UPPER(B.NAZWA) LIKE :T OR UPPER(B.ADRES) LIKE :T)");
            params.append({QStringLiteral("T"), upper});
        }
        sql += QStringLiteral("Where ") +
               (condition.isEmpty() ? active : condition + QStringLiteral(" and ") + active);
        sql += QStringLiteral(" ORDER BY B.KOD");
        // The dates are bound only here because only the procedure's statement contains D1 and D2.
        if (approved) {
            params.append({QStringLiteral("D1"), search.from});
            params.append({QStringLiteral("D2"), search.to});
        }
    }
    // The set is closed before its database and statement change, and the values are bound after
    // setSql because they belong to the parameters of the new statement.
    ds.close();
    ds.setDatabase(&db_, &dm_.IBTransactionZORV());
    ds.setSql(sql);
    data::bind(ds, params);
    ds.open();
}

// Works in two steps: P_SZUKNIP turns the NIP into contractor codes, then the payee book is listed
// for those codes. The inner block ends the first transaction before the list is opened.
void TdmPrzelewy::OpenPayeeNipSearch(data::DataSet& ds, const QString& nip) {
    QString bare = nip;
    bare.remove(u'-');
    QList<qint64> codes;
    {
        fb::Transaction tr(db_, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db_, tr);
        q.setSql(QStringLiteral("Select KOD, NIEAKTYWNY from P_SZUKNIP(:PNIP)"));
        q.setParam(QStringLiteral("PNIP"), fb::Value(bare));
        // A code of 0 or less names no contractor, and inactive ones are left out already at this
        // step.
        for (q.open(); !q.eof(); q.next())
            if (q.field(0).toInt() > 0 && q.field(1).toInt() != 1) codes << q.field(0).toInt();
    }
    // No contractor with the NIP: nothing is listed.
    QStringList terms;
    fb::Params params;
    // Each code gets its own numbered parameter: codes 7 and 12 give "(B.KOD=:K0 OR B.KOD=:K1)".
    // The brackets added below keep the later test for inactive payees valid for every code, not
    // just the last.
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QString name = QStringLiteral("K%1").arg(i);
        terms << QStringLiteral("B.KOD=:") + name;
        params.append({name, codes.at(i)});
    }
    ds.close();
    ds.setDatabase(&db_, &dm_.IBTransactionZORV());
    // With no codes the condition 1=0 still opens a valid but empty list, so the grid keeps its
    // columns.
    ds.setSql(QStringLiteral("SELECT ") + kPayeeSearchColumns +
              QStringLiteral(",K.NIEAKTYWNY FROM BENEF B LEFT JOIN KARTOD K ON B.KOD=K.KOD Where ") +
              (terms.isEmpty() ? QStringLiteral("1=0") : u'(' + terms.join(QStringLiteral(" OR ")) + u')') +
              QStringLiteral(" and (K.NIEAKTYWNY<>1 or K.NIEAKTYWNY is null) ORDER BY B.KOD"));
    data::bind(ds, params);
    ds.open();
}

bool TdmPrzelewy::SortPayeeSearch(data::DataSet& ds, const QString& field, bool descending) {
    // The columns the search lists may be ordered by; the order names the
    // column by its place, so no text of the grid reaches the statement.
    static const QStringList sortable = {
        QStringLiteral("KOD"),      QStringLiteral("NAZWA"),      QStringLiteral("NAZWA2"),
        QStringLiteral("NAZWA_CD"), QStringLiteral("NIP"),        QStringLiteral("ULICA"),
        QStringLiteral("TYP"),      QStringLiteral("ADRES"),      QStringLiteral("ADRES_CD"),
        QStringLiteral("NR_BANKU"), QStringLiteral("NAZWABANKU"), QStringLiteral("KONTO"),
        QStringLiteral("UWAGI"),    QStringLiteral("NIEAKTYWNY"), QStringLiteral("KIEDY")};
    // Refuses a closed set, one that is not a query and any column outside the list above. The
    // next test refuses a permitted column that this particular search does not select, as NAZWA2
    // in the payee search.
    if (!ds.active() || !ds.isQuery() || !sortable.contains(field.trimmed().toUpper())) return false;
    const int at = ds.fieldIndex(field.trimmed());
    if (at < 0) return false;
    // The old order is taken off first, so repeated sorting replaces it instead of adding a second
    // ORDER BY.
    QStringList lines = data::withoutOrderBy(ds.sql());
    // Field indexes start at 0 and SQL column places at 1: the field with index 3 is ordered by
    // column 4.
    lines << QStringLiteral("ORDER BY ") + QString::number(at + 1) +
                 (descending ? QStringLiteral(" DESC") : QString());
    ds.setSql(lines);
    ds.open();
    return true;
}

// ---- the open-invoice list ----

data::FieldFilter TdmPrzelewy::InvoiceListFilter(const QString& column, data::FieldKind kind,
                                                 const QString& value, const QString& op) {
    // Builds a condition on one column of the invoice list and adds the table alias that
    // OpenInvoiceList uses. The result belongs to that statement only, because the aliases B and Z
    // exist there.
    const QString field = column.trimmed().toUpper();
    QString typed = value;
    // A decimal comma is accepted for the value column: "12,50" becomes "12.50". Other columns
    // keep their commas, since in a name or an invoice number they are part of the text.
    if (field == u"WARTOSC") typed.replace(u',', u'.');
    data::FieldFilter f = data::BuildFieldFilter(field, kind, typed, op, QStringLiteral("FLT"));
    if (f.isEmpty()) return f;
    const QString prefix =
        field == u"NAZWA" || field == u"KONTO" ? QStringLiteral("B.") : QStringLiteral("Z.");
    // The alias is put directly before the first occurrence of the column name, so it also lands
    // correctly inside a function call: UPPER(NUMFAK) would become UPPER(Z.NUMFAK).
    const qsizetype at = f.condition.indexOf(field);
    if (at >= 0) f.condition.insert(at, prefix);
    return f;
}

// Sums the entries in ZAPLATY per invoice and lists the invoices that are not settled, with value,
// paid amount and balance.
void TdmPrzelewy::OpenInvoiceList(data::DataSet& ds, const data::FieldFilter& filter) {
    QString sql = QStringLiteral(
        "Select Z.KOD,B.NAZWA,Z.NUMFAK,Z.DATA_FAKTURY,Z.DATA_WPLYWU,Z.TERM_ZAPL,B.KONTO,"
        "SUM(Z.WARTOSC) As WARTOSC,SUM(Z.ZAPLATA) As ZAPLATA,SUM(Z.WARTOSC-Z.ZAPLATA) As SALDOFA "
        "From ZAPLATY Z LEFT JOIN BENEF B ON Z.KOD=B.KOD WHERE ROBR=1");
    // The filter acts on single rows before they are summed, so a condition on WARTOSC tests each
    // entry and not the invoice's total. The brackets keep an OR inside the filter from getting
    // past ROBR=1.
    if (!filter.isEmpty()) sql += QStringLiteral(" AND (") + filter.condition + u')';
    // A balance within 0.001 of zero counts as settled, so a rounding remainder of 0.0005 does not
    // keep an invoice open, while 100 with 40 paid stays listed with 60. The null test is needed
    // for invoices without any payment: their sum is null, and the comparison alone would drop
    // them.
    sql += QStringLiteral(
        " GROUP BY Z.KOD,B.NAZWA,Z.NUMFAK,Z.DATA_FAKTURY,Z.DATA_WPLYWU,Z.TERM_ZAPL,B.KONTO "
        "Having ( not (sum(Z.wartosc)-sum(Z.zaplata) BETWEEN -0.001 and 0.001) OR (sum(Z.zaplata) is null) ) "
        "ORDER BY Z.KOD");
    ds.close();
    ds.setDatabase(&db_, &dm_.IBTransactionZORV());
    ds.setSql(sql);
    data::bind(ds, filter.params);
    ds.open();
}

} // namespace transfers
