/*
 * Reads a stored transfer, compares it with its edited fields and saves the correction. The caller
 * keeps the StoredTransfer from ReadTransferForCorrection as the state before, since the save
 * compares against it to decide on the approval. When the amount was lowered,
 * AdditionalForLowerAmount proposes a second transfer for the difference. SaveTransferCorrection
 * then runs the UPDATE, the numbering and the INSERT of that second transfer inside one save, and
 * writes the log entry only once that save has succeeded.
 */
#include "transfers/data/TransferCorrection.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/db/ValueOf.h"
#include "transfers/data/dPrzelewy.h"

namespace transfers {

namespace {

// Lets accounts be compared by their characters alone: "12 3456-78" and "12345678" become equal.
QString withoutBlanks(QString text) {
    return text.remove(u' ').remove(u'-');
}

// The payee's name, address, bank and account cut to their columns, and our bank.
fb::Params payeeParams(const TransferFields& t) {
    // Shared by the UPDATE and the INSERT, so both transfers get the same payee, cut to the same
    // lengths.
    return {{QStringLiteral("NAZWA_1W"), t.name1.left(70)},
            {QStringLiteral("NAZWA_2W"), t.name2.left(70)},
            {QStringLiteral("ADRES_1W"), t.address1.left(40)},
            {QStringLiteral("ADRES_2W"), t.address2.left(40)},
            {QStringLiteral("BANK_W"), t.bank.left(40)},
            {QStringLiteral("KONTO_W"), t.account.left(40)},
            {QStringLiteral("NASZBANK"), t.ownBank}};
}

} // namespace

// Any mode other than ArchivedTransfers means the issued transfers. The result goes into SQL text,
// so it must remain one of these fixed names.
QString TransferTable(int mode) {
    return mode == ArchivedTransfers ? QStringLiteral("ARCHPRZEL") : QStringLiteral("PRZELEWY");
}

// The values are taken by position, so the order of the select list and the r.at() numbers must
// change together.
std::optional<StoredTransfer> ReadTransferForCorrection(fb::Database& db, int mode, int key) {
    std::optional<StoredTransfer> out;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const auto row = fb::readRow(
            db, tr,
            QStringLiteral(
                "select NPRZEL,ZATW,TYP_TRAN,NR_BANKU,RO_PRZELEWU,DATA,DATATRAN,KOD,KWOTA,KWOTA_VAT,"
                "NAZWA_1W,NAZWA_2W,ADRES_1W,ADRES_2W,BANK_W,KONTO_W,NASZBANK,TYTULEM1,TYTULEM2,"
                "EXPORT,SPLIT,NIP,NR_FAKTURY from ") +
                TransferTable(mode) + QStringLiteral(" where KLUCZ=:KLUCZ"),
            {{QStringLiteral("KLUCZ"), key}});
        // Leaves only the lambda; the function then answers an empty optional for a key that is
        // not in the table.
        if (!row) return;
        const auto& r = *row;
        StoredTransfer t;
        t.key = key;
        t.mode = mode;
        t.number = fb::trimmedText(r.at(0));
        t.approved = fb::trimmedText(r.at(1)) == u"T";
        t.type = static_cast<int>(r.at(2).toInt());
        t.bankNumber = r.at(3).toString();
        t.kind = static_cast<int>(r.at(4).toInt());
        TransferFields& f = t.fields;
        f.issueDate = r.at(5).toDate();
        f.executionDate = r.at(6).toDate();
        f.kod = static_cast<int>(r.at(7).toInt());
        f.amount = r.at(8).toMoney();
        f.vat = r.at(9).toMoney();
        f.name1 = r.at(10).toString();
        f.name2 = r.at(11).toString();
        f.address1 = r.at(12).toString();
        f.address2 = r.at(13).toString();
        f.bank = r.at(14).toString();
        f.account = r.at(15).toString();
        f.ownBank = static_cast<int>(r.at(16).toInt());
        f.title1 = r.at(17).toString();
        f.title2 = r.at(18).toString();
        f.exported = r.at(19).toInt() == 1;
        f.split = r.at(20).toInt() == 1;
        f.nip = fb::trimmedText(r.at(21));
        f.invoiceNumber = r.at(22).toString();
        // A NIP shorter than ten characters is treated as missing and taken from the contractor's
        // record, in the same transaction. If the contractor is found, its NIP replaces the stored
        // one even when it is blank; if not, the stored one stays.
        if (f.nip.size() < 10) {
            const auto nip = fb::readRow(db, tr, QStringLiteral("select NIP from KARTOD where KOD=:KOD"),
                                         {{QStringLiteral("KOD"), f.kod}});
            if (nip) f.nip = fb::trimmedText(nip->at(0));
        }
        out = t;
    });
    return out;
}

QStringList OwnBankEntries(fb::Database& db) {
    QStringList entries;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("Select Nr,Nazwa from NASZBANK ORDER BY NR"));
        // Gives entries such as "3 : Name"; OwnBankNumberOfEntry relies on the number standing
        // first.
        for (q.open(); !q.eof(); q.next())
            entries << QString::number(q.field(0).toInt()) + QStringLiteral(" : ") +
                           q.field(1).toString().trimmed();
        q.close();
    });
    return entries;
}

// Takes the number back from the first two characters: "3 : Name" gives "3 " and so 3, "12 : Name"
// gives 12. Text that does not begin with a number, or an empty entry, gives 0.
int OwnBankNumberOfEntry(const QString& entry) {
    bool ok = false;
    const int nr = entry.left(2).trimmed().toInt(&ok);
    return ok ? nr : 0;
}

// Lowering 1000.00 to 700.00 proposes a transfer of 300.00 with the dates and titles of the
// corrected one; an equal or higher amount proposes nothing. The issue mark is not set here, and
// without it SaveTransferCorrection inserts nothing.
std::optional<AdditionalTransfer> AdditionalForLowerAmount(core::Money formerAmount,
                                                           const TransferFields& now) {
    if (now.amount >= formerAmount) return std::nullopt;
    AdditionalTransfer a;
    a.amount = formerAmount - now.amount;
    a.issueDate = now.issueDate;
    a.executionDate = now.executionDate;
    a.title1 = now.title1;
    a.title2 = now.title2;
    return a;
}

// Address and bank name are left out of the comparison, so changing only those does not count as
// another payee. Outer spaces in the names and the grouping of the account do not count either.
bool SamePayeeAndAccount(const TransferFields& before, const TransferFields& after) {
    return before.kod == after.kod && before.name1.trimmed() == after.name1.trimmed() &&
           before.name2.trimmed() == after.name2.trimmed() &&
           withoutBlanks(before.account) == withoutBlanks(after.account);
}

// Raising an approved 500.00 to 600.00 withdraws the approval; lowering it to 400.00 for the same
// payee and account does not. A transfer that was not approved has nothing to withdraw.
bool CorrectionWithdrawsApproval(const StoredTransfer& before, const TransferFields& after) {
    if (!before.approved) return false;
    return after.amount > before.fields.amount || !SamePayeeAndAccount(before.fields, after);
}

// For an approved 1000.00 lowered to 700.00 with the same payee, the UPDATE leaves ZATW alone and,
// if the server keeps the mark, the additional 300.00 is inserted with "T". If the account changes
// too, the UPDATE clears ZATW and the additional transfer is inserted without approval.
bool SaveTransferCorrection(core::TdmZapis& zapis, core::TdmBazaFB& dm, TdmPrzelewy& module,
                            const StoredTransfer& before, const TransferFields& after,
                            const AdditionalTransfer& additional, QString* newNumber) {
    if (!AccountCharactersAllowed(after.account)) {
        core::interaction().message(AccountCharactersRefusal(), {}, core::MsgIcon::Error);
        return false;
    }
    const bool withdraw = CorrectionWithdrawsApproval(before, after);
    // The mark alone is not enough: an additional transfer of zero or less is not inserted.
    const bool issueAdditional = additional.issue && additional.amount > core::Money();
    // The part taken off keeps the approval of the transfer it came from,
    // unless it now goes to another payee or account.
    const QString additionalApproval = before.approved && SamePayeeAndAccount(before.fields, after)
                                           ? QStringLiteral("T")
                                           : QStringLiteral(" ");
    fb::Database& db = zapis.database();
    QString number;
    bool withdrawn = false;
    const bool saved = zapis.RunSave([&](core::Save& save) {
        // Both results are reset inside the block, so that the values used after the save come
        // from its latest run.
        number.clear();
        withdrawn = false;
        fb::Transaction& tr = save.transaction();
        QString update =
            QStringLiteral("UPDATE ") + TransferTable(before.mode) +
            QStringLiteral(" SET DATA=:DATA,DATATRAN=:DATATRAN,KOD=:KOD,KWOTA=:KWOTA,INFO=:Info,"
                           "NAZWA_1W=:NAZWA_1W,NAZWA_2W=:NAZWA_2W,ADRES_1W=:ADRES_1W,ADRES_2W=:ADRES_2W,"
                           "BANK_W=:BANK_W,KONTO_W=:KONTO_W,NASZBANK=:NASZBANK,TYTULEM1=:TYTULEM1,"
                           "TYTULEM2=:TYTULEM2,EXPORT=:EXPORT,kwota_vat=:vat,nr_faktury=:fak,nip=:nip,"
                           "split=:split");
        // Clearing the mark in the same UPDATE means the changed payment data is never stored with
        // the old approval.
        if (withdraw) update += QStringLiteral(",ZATW=' '");
        update += QStringLiteral(" WHERE KLUCZ=:KLUCZ");
        fb::execute(db, tr, update,
                    fb::Params{{QStringLiteral("DATA"), after.issueDate},
                               {QStringLiteral("DATATRAN"), after.executionDate},
                               {QStringLiteral("KOD"), after.kod},
                               {QStringLiteral("KWOTA"), after.amount},
                               {QStringLiteral("Info"), fb::Value()},
                               {QStringLiteral("TYTULEM1"), after.title1.left(40)},
                               {QStringLiteral("TYTULEM2"), after.title2.left(40)},
                               {QStringLiteral("EXPORT"), after.exported ? 1 : 0},
                               {QStringLiteral("vat"), after.vat},
                               {QStringLiteral("fak"), after.invoiceNumber.left(33)},
                               {QStringLiteral("nip"), after.nip.left(15)},
                               {QStringLiteral("split"), after.split ? 1 : 0},
                               {QStringLiteral("KLUCZ"), before.key}} +
                        payeeParams(after));
        // The server also withdraws the approval when an operator without the
        // approval right changes other fields the bank reads (titles, dates,
        // split-payment fields): the stored mark decides the log.
        if (before.approved) {
            // This has to follow the UPDATE in the same transaction to see what the server did to
            // the mark. A row that is no longer found counts as withdrawn.
            const auto kept = fb::readRow(db, tr,
                                          QStringLiteral("SELECT ZATW FROM ") + TransferTable(before.mode) +
                                              QStringLiteral(" WHERE KLUCZ=:KLUCZ"),
                                          {{QStringLiteral("KLUCZ"), before.key}});
            withdrawn = !kept || kept->at(0).toString().trimmed() != u"T";
        }
        // Ends the block normally, so the UPDATE is saved alone and the number stays empty.
        if (!issueAdditional) return;
        number = module.NextTransferNumber(zapis, additional.issueDate);
        // Giving up here covers the UPDATE as well, so the lowered amount is not stored without
        // the transfer for the rest.
        if (number.isEmpty()) {
            // The pattern gave nothing (a failure of the counter has been thrown).
            zapis.AbandonSave();
            core::interaction().message(
                QStringLiteral("Nie można nadać numeru przelewu. Przelew nie został zapisany."));
            return;
        }
        // The new row goes to PRZELEWY whatever table the corrected one is in. Its type, bank
        // number and kind come from the stored transfer, its payee and split mark from the
        // corrected fields, and its amount, dates and titles from the additional transfer. A
        // withdrawn approval overrides additionalApproval, so the part taken off cannot stay
        // approved when the server has just withdrawn the mark of its source.
        fb::execute(
            db, tr,
            QStringLiteral(
                "INSERT INTO PRZELEWY(NPRZEL,Druk,LP,TYP_TRAN,DATA,DATATRAN,KOD,KWOTA,Info,NAZWA_1W,NAZWA_2W,"
                "ADRES_1W,ADRES_2W,BANK_W,KONTO_W,NASZBANK,TYTULEM1,TYTULEM2,TYTULEM3,TYTULEM4,"
                "WYBOR,EXPORT,KOD_IBS90,RA_IBS90,RO_PRZEKAZ,REFERENCJE,NR_BANKU,TP,split,"
                "PLIK,TYP_ID,ROK,TYP_OKRESU,NR_OKRES1,NR_OKRES2,SYMBOL,Zrodlo,Zatw,Operator,BLOK,RO_PRZELEWU)"
                "VALUES(:NPRZEL,'',0,:TYP_TRAN,:DATA,:DATATRAN,:KOD,:KWOTA,'',:NAZWA_1W,:NAZWA_2W,"
                ":ADRES_1W,:ADRES_2W,:BANK_W,:KONTO_W,:NASZBANK,:TYTULEM1,:TYTULEM2,'','',"
                "0,0,0,'',0,'',"
                ":NR_BANKU,'',:split,'','','','','','','','',:ZATW,:Operator,0,:RO_PRZELEWU)"),
            fb::Params{{QStringLiteral("NPRZEL"), number},
                       {QStringLiteral("TYP_TRAN"), before.type},
                       {QStringLiteral("DATA"), additional.issueDate},
                       {QStringLiteral("DATATRAN"), additional.executionDate},
                       {QStringLiteral("KOD"), after.kod},
                       {QStringLiteral("KWOTA"), additional.amount},
                       {QStringLiteral("TYTULEM1"), additional.title1.left(40)},
                       {QStringLiteral("TYTULEM2"), additional.title2.left(40)},
                       {QStringLiteral("NR_BANKU"), before.bankNumber},
                       {QStringLiteral("split"), after.split ? 1 : 0},
                       {QStringLiteral("ZATW"), withdrawn ? QStringLiteral(" ") : additionalApproval},
                       {QStringLiteral("Operator"), core::g().DbUserName.left(12)},
                       {QStringLiteral("RO_PRZELEWU"), before.kind}} +
                payeeParams(after));
    });
    if (!saved) return false;
    // Reached only after a successful save, so a failed one leaves no withdrawal in the log. A
    // transfer without a number is not logged.
    if (withdrawn && !before.number.isEmpty())
        dm.LogOperation(QStringLiteral("FK"), QStringLiteral("PRZELEWY"),
                        QStringLiteral("Wycofanie zatwierdzenia przelewu:") + before.number);
    // The caller gets an empty text when no additional transfer was issued; after a failed save
    // its variable is left untouched.
    if (newNumber) *newNumber = number;
    return true;
}

} // namespace transfers
