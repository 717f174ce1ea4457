// The entry window's work: its account box, the ZUS and tax accounts, the
// save of a typed transfer with its checks and messages, the list of chosen
// invoices saved instead of a transfer, and the remembered titles.
#include "transfers/data/dPrzelewy.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/TaxNumbers.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "masterdata/dFBKartoteki.h"
#include "transfers/data/InvoiceAllocation.h"
#include "transfers/data/TransferTitle.h"

namespace transfers {

namespace {

// Two parts of an address joined by a blank; nothing when both are empty.
QString joinedAddress(const QString& first, const QString& second) {
    // The outer trim removes the joining blank when one part is empty: an empty code and "Town"
    // give "Town", not " Town".
    return (first.trimmed() + u' ' + second.trimmed()).trimmed();
}

// Shows the refusal of an account a bank file could not carry; true when refused.
bool refusedAccount(const QString& account) {
    if (AccountCharactersAllowed(account)) return false;
    core::interaction().message(AccountCharactersRefusal(), {}, core::MsgIcon::Error);
    return true;
}

} // namespace

// Reopens the own-bank list in the master-data module's data set. The list is shared:
// OwnBankExportCode reads the current row of this same set. Without the module nothing happens.
void TdmPrzelewy::OpenOwnBanks(bool activeOnly) {
    if (!masterdata::hasDmFBKartoteki()) return;
    masterdata::TdmFBKartoteki& md = masterdata::dmFBKartoteki();
    data::DataSet& banks = md.dataset(QStringLiteral("IBTblNaszBank"));
    banks.close();
    // The test for null is needed because in SQL null<>1 is not true; without it a bank whose
    // NIEAKTYWNY was never filled would disappear from the active list.
    banks.setSql(activeOnly
                     ? QStringLiteral("select * from NASZBANK where NIEAKTYWNY is null or NIEAKTYWNY<>1 "
                                      "ORDER BY NR")
                     : QStringLiteral("select * from NASZBANK ORDER BY NR"));
    md.Open(QStringLiteral("IBTblNaszBank"));
}

// Puts the payee's data on the issued row and returns the NIP of the contractor card, uncut, or an
// empty text when there is no card. A database error is not caught here and reaches the caller.
QString TdmPrzelewy::ApplyContractor(int kod, const QString& nipShown) {
    const auto card =
        fb::readRow(db_,
                    QStringLiteral("select NIP, NAZWA, NAZWA2, K_POCZTY, MIEJSCE, ULICA, NR_DOMU "
                                   "from KARTOD where KOD=:KOD"),
                    {{QStringLiteral("KOD"), kod}});
    // A missing card reads as empty texts, so for a code without a card the name and NIP on the
    // row are blanked instead of keeping those of the payee before.
    const auto value = [&](size_t i) { return card ? card->at(i).toString() : QString(); };
    data::DataSet& t = *issued_;
    t.edit();
    t.setValue(QStringLiteral("KOD"), kod);
    // Code 0 takes the NIP shown in the window, not the card's. The second name and the address
    // lines are not written here, so they keep what the row already holds.
    if (kod == 0) {
        t.setValue(QStringLiteral("NIP"), nipShown.left(15));
        t.setValue(QStringLiteral("NAZWA_1W"), value(1).left(70));
    } else {
        t.setValue(QStringLiteral("NIP"), value(0).left(15));
        t.setValue(QStringLiteral("NAZWA_1W"), value(1).left(70));
        t.setValue(QStringLiteral("NAZWA_2W"), value(2).left(70));
        // The payee's address as the payee book keeps it: postal code and
        // town on the first line, street and house number on the second,
        // each where the bank files put them.
        QString postal = joinedAddress(value(3), value(4));
        QString street = joinedAddress(value(5), value(6));
        // The payee book's address wins where it has one: it is what the
        // payee dialog shows and keeps.
        const auto payee =
            fb::readRow(db_, QStringLiteral("select ADRES, ADRES_CD from BENEF where KOD=:KOD"),
                        {{QStringLiteral("KOD"), kod}});
        // The two address lines are replaced as a pair as soon as one of them has text. With ADRES
        // filled and ADRES_CD blank the street becomes empty; the card's street is not mixed in
        // with the payee book's town.
        if (payee &&
            !(payee->at(0).toString().trimmed().isEmpty() && payee->at(1).toString().trimmed().isEmpty())) {
            postal = payee->at(0).toString().trimmed();
            street = payee->at(1).toString().trimmed();
        }
        t.setValue(QStringLiteral("ADRES_1W"), postal.left(40));
        t.setValue(QStringLiteral("ADRES_2W"), street.left(40));
    }
    t.post();
    return value(0);
}

bool TdmPrzelewy::ContractorSplitPayment(int kod) {
    try {
        const auto row = fb::readRow(db_, QStringLiteral("select SPLIT from KARTOD where KOD=:KOD"),
                                     {{QStringLiteral("KOD"), kod}});
        return row && row->at(0).toInt() == 1;
    } catch (const fb::Error&) {
        // A card without the column is no split payment.
        return false;
    }
}

// The code comes from the row the own-bank list stands on, so it follows the user's selection. An
// empty answer means that the module is absent, the list is closed or empty, or the bank has no
// code.
QString TdmPrzelewy::OwnBankExportCode() const {
    if (!masterdata::hasDmFBKartoteki()) return {};
    data::DataSet& banks = masterdata::dmFBKartoteki().dataset(QStringLiteral("IBTblNaszBank"));
    if (!banks.active() || banks.isEmpty()) return {};
    return banks.value(QStringLiteral("ID_EXP")).toString().trimmed();
}

// Keeps the order of BeneficiaryAccounts and drops repeats. The comparison is exact, so the same
// number written once with blanks and once without gives two entries.
QStringList TdmPrzelewy::AccountBoxEntries(int kod) {
    QStringList out;
    for (const QString& account : BeneficiaryAccounts(kod))
        if (!out.contains(account)) out << account;
    return out;
}

QString TdmPrzelewy::FirmNip() {
    QString nip = core::ParamStore().CompanyNip();
    nip.remove(u'-');
    return nip;
}

// Special payees are kept in BENEF_KD under code 0 and told apart by NIP. An empty result means
// that no account is stored yet.
QString TdmPrzelewy::SpecialAccount(const SpecialPayee& payee) {
    const auto row = fb::readRow(db_, QStringLiteral("select KONTO from BENEF_KD where KOD=0 and NIP=:NIP"),
                                 {{QStringLiteral("NIP"), payee.nip}});
    return row ? row->at(0).toString() : QString();
}

// Returns the stored account, or asks for one and stores it so that the next transfer finds it
// without asking. An empty result covers a cancelled or blank input, a refused account and a
// database error; in the last two cases the user has already seen a message.
QString TdmPrzelewy::SpecialAccountAsked(const SpecialPayee& payee) {
    QString account;
    try {
        account = SpecialAccount(payee);
        if (!account.isEmpty()) return account;
        const auto typed = core::interaction().inputBox(
            QStringLiteral("Podaj rachunek bankowy dla ") + payee.nip, payee.nip, QString());
        // The order of the tests matters: a cancelled input has no value to trim, and the refusal
        // must come before the insert so that a refused account is not stored.
        if (!typed || typed->trimmed().isEmpty() || refusedAccount(typed->trimmed())) return {};
        account = typed->trimmed();
        fb::execute(
            db_,
            QStringLiteral("insert into BENEF_KD (KOD,NIP,NAZWABANKU,KONTO) values (0,:NIP,:NAZWA,:KONTO)"),
            {{QStringLiteral("NIP"), payee.nip},
             {QStringLiteral("NAZWA"), payee.name},
             {QStringLiteral("KONTO"), account}});
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return {};
    }
    return account;
}

// Settles the paying account, writes the typed data to the issued row, saves, then reads the
// transfer back by its number. Cancelled and Specification are returned before the issued row is
// edited or a title remembered, though ChosenPayingAccount may already have changed by then and a
// typed ZUS or tax account may already be stored.
EntrySaveResult TdmPrzelewy::SaveEnteredTransfer(core::TdmZapis& zapis, const EnteredTransfer& in,
                                                 QString& number) {
    number.clear();
    core::Interaction& ui = core::interaction();
    QString taxTitle;
    if (IsZusType(in.typeText)) {
        const QString account = SpecialAccountAsked(ZusPayee());
        // The characters are checked again here because an account that was already stored comes
        // back from SpecialAccountAsked without that check.
        if (account.isEmpty() || refusedAccount(account)) return EntrySaveResult::Cancelled;
        ChosenPayingAccount = account;
    } else if (IsTaxType(in.typeText)) {
        const QString account = SpecialAccountAsked(TaxPayee());
        if (account.isEmpty() || refusedAccount(account)) return EntrySaveResult::Cancelled;
        ChosenPayingAccount = TaxAccount(account);
        // The tax fields are copied because the entry is read-only here, and the firm's own NIP
        // replaces whatever NIP the entry carried before the title is built.
        TaxFields tax = in.tax;
        tax.firmNip = FirmNip();
        taxTitle = TaxTitle(tax);
    } else {
        if (!in.chosenAccount.isEmpty()) ChosenPayingAccount = in.chosenAccount;
        // Characters a bank file could not carry refuse the transfer outright, while a failed
        // account check below can be overruled by the user. With no chosen account the one already
        // on the row is tested.
        if (refusedAccount(ChosenPayingAccount.isEmpty()
                               ? issued_->value(QStringLiteral("KONTO_W")).toString()
                               : ChosenPayingAccount))
            return EntrySaveResult::Cancelled;
        if (!core::IsValidBankAccount(ChosenPayingAccount) &&
            !ui.confirm(ChosenPayingAccount + QStringLiteral(": Niepoprawny rachunek bankowy") + u'\n' +
                        QStringLiteral("Czy zapamiętać dane ?")))
            return EntrySaveResult::Cancelled;
        if (in.specificationOffered) {
            const int what =
                ui.choice(QStringLiteral("Twój wybór ?"), QStringLiteral("Co zrobić z przelewem ?"),
                          {QStringLiteral("&1 Zapamiętaj jako przelew do banku"),
                           QStringLiteral("&2 Zapisz jako specyfikację przelewu")},
                          -1);
            // Index 1 gives the decision back to the caller without saving anything, index 0 goes
            // on with the save, and anything else, such as the default -1, cancels.
            if (what == 1) return EntrySaveResult::Specification;
            if (what != 0) return EntrySaveResult::Cancelled;
        }
    }

    data::DataSet& t = *issued_;
    const int kod = static_cast<int>(t.value(QStringLiteral("KOD")).toInt());
    // The title is remembered before the save and on its own, so it stays remembered even if the
    // transfer is not saved. A failure to remember is shown but does not stop the transfer.
    if (in.rememberTitle) RememberTitle(kod, in.title);
    t.edit();
    for (int i = 0; i < 4; ++i)
        t.setValue(QStringLiteral("TYTULEM%1").arg(i + 1), in.title[static_cast<size_t>(i)]);
    // A title line holds 40 characters, as the column does.
    if (!taxTitle.isEmpty()) t.setValue(QStringLiteral("TYTULEM1"), taxTitle.left(kTitleLineWidth));
    if (IsTaxType(in.typeText)) {
        t.setValue(QStringLiteral("ROK"), in.tax.year.left(2));
        t.setValue(QStringLiteral("TYP_OKRESU"), TaxPeriodValue(in.tax.periodType));
        t.setValue(QStringLiteral("NR_OKRES1"), in.tax.periodNumber.left(2));
        t.setValue(QStringLiteral("SYMBOL"), in.tax.symbol.toUpper().left(6));
    }
    t.setValue(QStringLiteral("DATA"), in.issueDate);
    t.setValue(QStringLiteral("DATATRAN"), in.executionDate);
    const int type = TransferTypeNumber(in.typeText);
    t.setValue(QStringLiteral("TYP_TRAN"), type);
    // TP is written only for type 120; for other types the row keeps the value it had.
    if (type == 120) t.setValue(QStringLiteral("TP"), in.zusKind.left(1));
    t.post();

    // VAT and invoice number are passed on only for a split payment, so values left in the entry
    // do not reach an ordinary transfer. The flag is 1 only when split and oneTransfer are both
    // set.
    SaveTransfers(zapis, QString(), QString(), number, in.split && in.oneTransfer ? 1 : 0,
                  in.split ? in.splitVat : 0, in.split ? in.invoiceNumber : QString(), in.split,
                  invoices_.get(), core::RecordSemaphore::Ledger);

    // The number was cleared at the start, so an empty one here means the save did not assign any,
    // and there is nothing to read back.
    if (number.isEmpty()) {
        ui.message(QStringLiteral("Przelew nie został zapamiętany"),
                   QStringLiteral("Przelew nie został zapamiętany:"));
        return EntrySaveResult::NotSaved;
    }
    // Proof that the transfer is really in the table. If the read itself fails, found stays empty,
    // differs from the number, and the result is NotFound after both messages.
    QString found;
    try {
        const auto row = fb::readRow(db_, QStringLiteral("select NPRZEL from PRZELEWY where NPRZEL=:N"),
                                     {{QStringLiteral("N"), number}});
        if (row) found = row->at(0).toString().trimmed();
    } catch (const fb::Error& e) {
        ui.message(e.text());
    }
    // Both sides are trimmed, so blanks padding the column do not count as a difference.
    if (found != number.trimmed()) {
        dm_.LogOperation(QStringLiteral("FKp"), QStringLiteral("PRZELEWY"),
                         number + QStringLiteral("<>") + found);
        ui.message(QStringLiteral("Nie udało się"));
        return EntrySaveResult::NotFound;
    }
    ui.message((in.split ? QStringLiteral("SPLIT-") : QString()) + QStringLiteral("Przelew zapamiętany "),
               QStringLiteral("Przelew zapamiętany:") + number);
    const QString account = in.chosenAccount;
    // Remembers a newly chosen account for the payee. The search is by KONTO alone, so an account
    // already kept under another code is not added again. An error is only shown: the transfer is
    // already stored, and the result remains Saved.
    if (!account.isEmpty()) {
        try {
            if (!fb::exists(db_, QStringLiteral("select KONTO from BENEF_KD where KONTO=:KONTO"),
                            {{QStringLiteral("KONTO"), account}}))
                fb::execute(db_,
                            QStringLiteral("insert into BENEF_KD (KOD,NIP,KONTO,RACHUNEK,PRIORYTET) "
                                           "values (:KOD,:NIP,:KONTO,:KONTO,1)"),
                            {{QStringLiteral("KOD"), kod},
                             {QStringLiteral("NIP"), in.nipShown.left(15)},
                             {QStringLiteral("KONTO"), account}});
        } catch (const fb::Error& e) {
            ui.message(e.text());
        }
    }
    return EntrySaveResult::Saved;
}

// The variant for a transfer to be printed. Unlike SaveEnteredTransfer it has no separate ZUS or
// tax account, does not read the transfer back and does not add the chosen account to BENEF_KD.
// The checks and the specification question again come before the row is edited.
EntrySaveResult TdmPrzelewy::SaveEnteredTransferToPrint(core::TdmZapis& zapis, const EnteredTransfer& in,
                                                        QString& number) {
    number.clear();
    core::Interaction& ui = core::interaction();
    data::DataSet& t = *issued_;
    // The account chosen in the box is the one the transfer is written with.
    if (!in.chosenAccount.isEmpty()) ChosenPayingAccount = in.chosenAccount;
    // Both account checks use this one value: the chosen account, or the account on the row when
    // none was chosen.
    const QString account =
        ChosenPayingAccount.isEmpty() ? t.value(QStringLiteral("KONTO_W")).toString() : ChosenPayingAccount;
    if (refusedAccount(account)) return EntrySaveResult::Cancelled;
    if (!core::IsValidBankAccount(account) &&
        !ui.confirm(QStringLiteral("Suma kontrolna rachunku bankowego jest nieprawidłowa") + u'\n' +
                    QStringLiteral("Czy zapamiętać dane ?")))
        return EntrySaveResult::Cancelled;
    if (in.specificationOffered) {
        const int what = ui.choice(QStringLiteral("Twój wybór ?"), QStringLiteral("Co zrobić z przelewem ?"),
                                   {QStringLiteral("&1 Zapisz jako przelew do banku"),
                                    QStringLiteral("&2 Zapisz jako specyfikację przelewu")},
                                   -1);
        if (what == 1) return EntrySaveResult::Specification;
        if (what != 0) return EntrySaveResult::Cancelled;
    }

    const int kod = static_cast<int>(t.value(QStringLiteral("KOD")).toInt());
    if (in.rememberTitle) RememberTitle(kod, in.title);
    t.edit();
    for (int i = 0; i < 4; ++i)
        t.setValue(QStringLiteral("TYTULEM%1").arg(i + 1), in.title[static_cast<size_t>(i)]);
    const int type = TransferTypeNumber(in.typeText);
    t.setValue(QStringLiteral("TYP_TRAN"), type);
    if (type == 120) t.setValue(QStringLiteral("TP"), in.zusKind.left(1));
    // The index is stored as two characters with a leading zero: 3 becomes "03" and 12 stays "12".
    // An index below 1 means no payment title was picked, and TP is left alone.
    if (type == 210 && in.paymentTitleIndex >= 1)
        t.setValue(QStringLiteral("TP"), QStringLiteral("%1").arg(in.paymentTitleIndex, 2, 10, QChar(u'0')));
    t.setValue(QStringLiteral("DATA"), in.issueDate);
    t.setValue(QStringLiteral("DATATRAN"), in.executionDate);
    t.post();

    // The split flag is passed on, but VAT and invoice number are not, so they go in as 0 and
    // empty even for a split payment.
    SaveTransfers(zapis, QStringLiteral("T"), QStringLiteral("T"), number, 0, 0, QString(), in.split,
                  invoices_.get(), core::RecordSemaphore::Ledger);
    // Without a number the save has said why.
    if (number.isEmpty()) return EntrySaveResult::NotSaved;
    ui.message(QStringLiteral("Przelew został zapamiętany"), QStringLiteral("Przelew zapamiętany:") + number);
    return EntrySaveResult::Saved;
}

// Stores the chosen rows of both lists in FADOPRZEL under one new number instead of issuing a
// transfer. Returns that number, or 0 when the save failed. Both lists are closed in either case,
// so another attempt needs the invoices chosen again.
qint64 TdmPrzelewy::SaveAsSpecification(core::TdmZapis& zapis, int kod) {
    qint64 number = 0;
    fb::Database& db = zapis.database();
    core::SaveOptions options;
    options.semaphore = core::RecordSemaphore::Ledger;
    options.dm = &dm_;
    core::Save save(zapis, options);
    // Key and inserts share the save's transaction, so the list is written as a whole or not at
    // all. The number is set inside the work but counts only if run reports success.
    const bool saved = save.run([&] {
        // The invoice list's number is a key, drawn in the save's own transaction.
        number = save.newKey();
        for (data::DataSet* set : {invoices_.get(), offsets_.get()}) {
            if (!set->active()) continue;
            for (set->first(); !set->eof(); set->next()) {
                // Rows with amount 0 were not chosen and are left out; if no row has an amount,
                // the number is drawn but no line is written for it.
                if (Units(set->value(QStringLiteral("KWOTA"))) == 0) continue;
                fb::execute(
                    db, save.transaction(),
                    QStringLiteral("INSERT INTO FADOPRZEL(NPRZEL,ROBR,NUMFAK,DATA_FAKTURY,KOD,KWOTA,"
                                   "RO_PRZELEWU) VALUES(:NPRZEL,:ROBR,:NUMFAK,:DATA_FAKTURY,:KOD,:KWOTA,99)"),
                    {{QStringLiteral("NPRZEL"), QString::number(number)},
                     {QStringLiteral("ROBR"), set->value(QStringLiteral("ROBR"))},
                     {QStringLiteral("NUMFAK"), set->value(QStringLiteral("NUMFAK"))},
                     {QStringLiteral("DATA_FAKTURY"), set->value(QStringLiteral("DATA"))},
                     {QStringLiteral("KOD"), kod},
                     {QStringLiteral("KWOTA"), FromUnits(Units(set->value(QStringLiteral("KWOTA"))))}});
            }
        }
    });
    invoices_->close();
    offsets_->close();
    return saved ? number : 0;
}

// Adds a new row to the payee's remembered titles, each line cut to 35 characters. An error is
// shown here, so the false answer needs no further message from the caller.
bool TdmPrzelewy::RememberTitle(int kod, const std::array<QString, 4>& lines) {
    try {
        fb::execute(db_,
                    QStringLiteral("insert into TYTULEM (KOD,TYTULEM1,TYTULEM2,TYTULEM3,TYTULEM4) "
                                   "values (:KOD,:T1,:T2,:T3,:T4)"),
                    {{QStringLiteral("KOD"), kod},
                     {QStringLiteral("T1"), lines[0].left(35)},
                     {QStringLiteral("T2"), lines[1].left(35)},
                     {QStringLiteral("T3"), lines[2].left(35)},
                     {QStringLiteral("T4"), lines[3].left(35)}});
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
    return true;
}

// Lists the payee's remembered titles by ascending KLUCZ. A failed open throws instead of showing
// a message, unlike RememberTitle, so the caller has to deal with it.
void TdmPrzelewy::OpenTitles(int kod) {
    titlesList_.openOrThrow(
        QStringLiteral("Select TYTULEM1,TYTULEM2,TYTULEM3,TYTULEM4,KLUCZ from TYTULEM Where KOD=:KOD "
                       "order by KLUCZ"),
        {{QStringLiteral("KOD"), kod}});
}

} // namespace transfers
