// Payees: opening one (made from the contractor's card when missing), its
// further accounts, and copying a payee into the transfer being issued.
#include "transfers/data/dPrzelewy.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "transfers/data/InvoiceAllocation.h"
#include "transfers/data/PendingRowEdits.h"

namespace transfers {

namespace {

// Keeps decimal digits only, so blanks, hyphens and a letter prefix all go: "PL 123-456-32-18"
// becomes "1234563218". A text without digits gives an empty string.
QString digitsOnly(const QString& s) {
    QString out;
    for (QChar c : s)
        if (c.isDigit()) out += c;
    return out;
}

// The index is the column's position in the select list, so reordering that list means renumbering
// the calls. A position past the end throws through at().
QString textDPrzelewyBeneficiary(const std::vector<fb::Value>& row, size_t i) {
    return row.at(i).toString();
}

} // namespace

// Works in up to two passes: it opens the set and, when a single payee is missing, writes a BENEF
// row from the KARTOD card and opens again. The new row gets names, NIP and address but no
// account. Errors of the opens and of the card read reach the caller; only a failed write is
// caught here.
void TdmPrzelewy::OpenBeneficiary(int kod) {
    const auto openSet = [&] {
        // Opening a payee forgets the edits not yet written.
        payeeEdits_->clear();
        // ApplyBeneficiary reads whatever further accounts are open without comparing KOD, so
        // those of the previous payee must not stay open. OpenBeneficiaryAccounts has to be called
        // again after this method.
        accountsList_.close();
        if (kod == 0)
            payeeList_.openOrThrow(QStringLiteral("select * from BENEF ORDER BY KOD"));
        else
            payeeList_.openOrThrow(QStringLiteral("select * from BENEF Where KOD=:KOD"),
                                   {{QStringLiteral("KOD"), kod}});
    };
    openSet();
    // For code 0 an empty list is a valid result, as there is no single card to build a payee
    // from.
    if (!payees_->isEmpty() || kod == 0) return;
    const auto card =
        fb::readRow(db_,
                    QStringLiteral("select NAZWA, NIP, NAZWA2, K_POCZTY, MIEJSCE, ULICA, NR_DOMU "
                                   "from KARTOD where KOD=:KOD"),
                    {{QStringLiteral("KOD"), kod}});
    // Without a card the set stays open but empty, and ApplyBeneficiary then leaves the transfer
    // untouched.
    if (!card) return;
    const auto& c = *card;
    // Texts go in bound and cut to the payee's columns, so that a name with an
    // apostrophe or a long address is written as it is.
    const fb::Params values{
        {QStringLiteral("KOD"), kod},
        {QStringLiteral("NAZWA"), textDPrzelewyBeneficiary(c, 0).left(50)},
        {QStringLiteral("NIP"), textDPrzelewyBeneficiary(c, 1).left(15)},
        {QStringLiteral("NAZWA_CD"), textDPrzelewyBeneficiary(c, 2).left(50)},
        {QStringLiteral("ADRES"),
         (textDPrzelewyBeneficiary(c, 3) + u' ' + textDPrzelewyBeneficiary(c, 4)).left(40)},
        {QStringLiteral("ADRES_CD"),
         (textDPrzelewyBeneficiary(c, 5) + u' ' + textDPrzelewyBeneficiary(c, 6)).left(40)},
    };
    try {
        // MATCHING (KOD) turns the insert into an update if a row with this code has appeared
        // since the first open; columns not listed, such as KONTO, then keep their values.
        fb::execute(
            db_,
            QStringLiteral("UPDATE OR INSERT INTO BENEF (KOD, NAZWA, NIP, NAZWA_CD, ADRES, ADRES_CD) "
                           "VALUES (:KOD, :NAZWA, :NIP, :NAZWA_CD, :ADRES, :ADRES_CD) MATCHING (KOD)"),
            values);
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
    }
    // The set opened earlier does not hold the row just written, so it is read again. After a
    // failed write this leaves it open, normally still empty.
    openSet();
}

// Accounts of equal priority follow by KONTO, which keeps the order stable. The pick list in
// ApplyBeneficiary shows them in this same order.
void TdmPrzelewy::OpenBeneficiaryAccounts(int kod) {
    accountsList_.openOrThrow(
        QStringLiteral("select * from BENEF_KD where KOD=:KOD order by PRIORYTET desc, KONTO"),
        {{QStringLiteral("KOD"), kod}});
}

bool TdmPrzelewy::PostBeneficiaryAccount() {
    // With no edit under way there is nothing to post, and that counts as success: true does not
    // prove that a row was written.
    if (accounts_->state() == data::DataSet::State::Browse ||
        accounts_->state() == data::DataSet::State::Inactive)
        return true;
    QString account = accounts_->value(QStringLiteral("KONTO")).toString();
    if (!AccountCharactersAllowed(account)) {
        core::interaction().message(AccountCharactersRefusal(), {}, core::MsgIcon::Error);
        accounts_->cancel();
        return false;
    }
    // Only the local copy loses its blanks. KONTO keeps the text as typed and hyphens stay in
    // both: "12 34-56" gives RACHUNEK "1234-56".
    account.remove(u' ');
    accounts_->setValue(QStringLiteral("RACHUNEK"), account);
    accounts_->post();
    return true;
}

// Needs a row in the issued set, so NewIssuedTransfer comes first. The row is left in edit state
// here; posting it is up to the caller.
void TdmPrzelewy::ApplyBeneficiary() {
    if (!payees_->active() || payees_->isEmpty()) return;
    QStringList lines;
    // The " : " and " ! " marks are not just for display: the chosen line is split at them again
    // below, so both places must change together.
    lines << payees_->value(QStringLiteral("KONTO")).toString() + QStringLiteral(" : ") +
                 payees_->value(QStringLiteral("NAZWABANKU")).toString() + QStringLiteral(" ! ") +
                 payees_->value(QStringLiteral("NR_BANKU")).toString();
    // Counts the further accounts that are not blank. With none there is nothing to choose, and
    // the main account is taken without a question.
    int further = 0;
    if (accounts_->active()) {
        for (accounts_->first(); !accounts_->eof(); accounts_->next()) {
            const QString konto = accounts_->value(QStringLiteral("KONTO")).toString();
            if (konto.trimmed().isEmpty()) continue;
            ++further;
            lines << konto + QStringLiteral(" : ") +
                         accounts_->value(QStringLiteral("NAZWABANKU")).toString() + QStringLiteral(" ! ") +
                         accounts_->value(QStringLiteral("NR_BANKU")).toString();
        }
        accounts_->first();
    }
    // The NIP is looked up by the globally chosen contractor, not by the payee's KOD, so that
    // global must be set before the call. No matching card gives an empty NIP.
    const auto nipRow = fb::readRow(db_, QStringLiteral("select nip from kartod where kod=:KOD"),
                                    {{QStringLiteral("KOD"), core::g().ChosenContractorCode}});
    const QString nip = nipRow ? digitsOnly(nipRow->at(0).toString()) : QString();

    data::DataSet& t = *issued_;
    t.edit();
    t.setValue(QStringLiteral("KOD"), payees_->value(QStringLiteral("KOD")));
    t.setValue(QStringLiteral("NIP"), nip);
    t.setValue(QStringLiteral("NAZWA_1W"), payees_->value(QStringLiteral("NAZWA")));
    t.setValue(QStringLiteral("NAZWA_2W"), payees_->value(QStringLiteral("NAZWA_CD")));
    t.setValue(QStringLiteral("ADRES_1W"), payees_->value(QStringLiteral("ADRES")));
    t.setValue(QStringLiteral("ADRES_2W"), payees_->value(QStringLiteral("ADRES_CD")));
    if (further > 0) {
        // A cancelled list leaves the bank and the account empty.
        const QString line = PickFromList(lines, QStringLiteral("Które konto wybierasz ?"));
        // For "123 : ABC ! 45" the colon is at 4 and the mark at 10, so KONTO_W gets the first 4
        // characters and BANK_W the 5 between the two marks, blanks included.
        const qsizetype colon = line.indexOf(u':');
        const qsizetype bang = line.indexOf(u'!');
        t.setValue(QStringLiteral("KONTO_W"), colon >= 0 ? line.left(colon) : QString());
        t.setValue(QStringLiteral("BANK_W"),
                   colon >= 0 && bang > colon ? line.mid(colon + 1, bang - colon - 1) : QString());
    } else {
        t.setValue(QStringLiteral("BANK_W"), payees_->value(QStringLiteral("NAZWABANKU")));
        t.setValue(QStringLiteral("KONTO_W"), payees_->value(QStringLiteral("KONTO")));
        t.setValue(QStringLiteral("NR_BANKU"), payees_->value(QStringLiteral("NR_BANKU")));
    }
}

// Sorting by the second column puts the main account first as long as further priorities stay
// below 100000: with 3 and 7 the order is main, 7, 3. Duplicates are kept. A failed read gives an
// empty list, the same answer as for a payee without accounts.
QStringList TdmPrzelewy::BeneficiaryAccounts(int kod) {
    QStringList out;
    try {
        const QList<fb::Value> column = fb::readColumn(
            db_,
            QStringLiteral("select KONTO, 100000 as PRIORYTET from BENEF where KOD=:KOD "
                           "union all select KONTO, PRIORYTET from BENEF_KD where KOD=:KOD order by 2 desc"),
            {{QStringLiteral("KOD"), kod}});
        for (const fb::Value& v : column)
            if (!v.toString().trimmed().isEmpty()) out << v.toString();
    } catch (const fb::Error&) {
        // The list stays as far as it was read.
    }
    return out;
}

QString TdmPrzelewy::PickFromList(const QStringList& items, const QString& caption) {
    // The picker is an empty std::function until one is assigned, and calling it then would throw;
    // the plain choice dialog stands in. An index outside the list becomes an empty string, which
    // callers take as nothing chosen.
    if (ListPicker()) return ListPicker()(items, caption);
    const int picked = core::interaction().choice(caption, QString(), items, -1);
    return picked >= 0 && picked < items.size() ? items.at(picked) : QString();
}

// Returns a reference to one function-local static, so assigning to the result installs the picker
// for every later call.
std::function<QString(const QStringList&, const QString&)>& TdmPrzelewy::ListPicker() {
    static std::function<QString(const QStringList&, const QString&)> picker;
    return picker;
}

// Checks the account first, then writes the database, and only after that touches the sets in
// memory, so a refused or failed change leaves those as they were. An invoice number that matches
// no row is not an error and still answers true.
bool TdmPrzelewy::ChangeInvoiceAccount(int kod, const QString& invoiceNumber, const QString& account) {
    if (account.size() < kMinimumAccountLength) {
        core::interaction().message(WrongAccountText());
        return false;
    }
    if (!AccountCharactersAllowed(account)) {
        core::interaction().message(AccountCharactersRefusal(), {}, core::MsgIcon::Error);
        return false;
    }
    // The key is noted before anything changes, because reopening the proposals below loses the
    // current row.
    const bool proposal = proposals_->active() && !proposals_->isEmpty();
    const int klucz = proposal ? static_cast<int>(proposals_->value(QStringLiteral("KLUCZ")).toInt()) : 0;
    try {
        // Both updates share one transaction, so the settlement rows and the proposal cannot end
        // up with different accounts.
        fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
            fb::execute(
                db_, tr,
                QStringLiteral("update ZAPLATY set KONTO_BANK=:KONTO where KOD=:KOD and NUMFAK=:NUMFAK"),
                {{QStringLiteral("KONTO"), account},
                 {QStringLiteral("KOD"), kod},
                 {QStringLiteral("NUMFAK"), invoiceNumber}});
            // The proposal being paid goes to the account now chosen.
            if (proposal)
                fb::execute(db_, tr,
                            QStringLiteral("update TEMP_FAPRZEL3 set KONTO_W=:KONTO where KOMPUTER=:K and "
                                           "KLUCZ=:KLUCZ"),
                            {{QStringLiteral("KONTO"), account},
                             {QStringLiteral("K"), core::g().SessionNumber},
                             {QStringLiteral("KLUCZ"), klucz}});
        });
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
    // The chosen invoices show the account their settlement rows now have,
    // and the choice hands it on when it is accepted.
    data::DataSet& chosen = *invoices_;
    if (chosen.active() && !chosen.isEmpty()) {
        // An edit still open is posted before the loop moves the cursor; the bookmark then brings
        // the user back to the same row.
        if (chosen.state() != data::DataSet::State::Browse) chosen.post();
        const auto at = chosen.bookmark();
        for (chosen.first(); !chosen.eof(); chosen.next()) {
            if (chosen.value(QStringLiteral("NUMFAK")).toString() != invoiceNumber) continue;
            chosen.edit();
            chosen.setValue(QStringLiteral("KONTO_BANK"), account);
            chosen.post();
        }
        chosen.gotoBookmark(at);
    }
    if (proposal) {
        // The open list still shows the old KONTO_W, so it is read again in the order last used
        // and put back on the proposal being paid.
        OpenProposals(proposalOrder_);
        locateProposalKey(klucz);
    }
    return true;
}

} // namespace transfers
