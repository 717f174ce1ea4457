// Proposed transfers: the login's open purchase invoices grouped by payee and
// account, the payee data of a proposal, and paying a proposal's invoices.
#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/lookups/RegisterType.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "transfers/data/InvoiceAllocation.h"
#include "transfers/data/dPrzelewy.h"
#include "transfers/proposals/ProposalTitle.h"

namespace transfers {

namespace {

int sessionDPrzelewyProposals() {
    return core::g().SessionNumber;
}

// The cut comes before the trim, so blanks at the edge of a part are lost. A start beyond the end
// of the text gives an empty string.
QString nameOf(const QString& text, int from, int width) {
    return text.mid(from, width).trimmed();
}

// The login's invoice items as the proposal detail and the choice sets read them.
QString itemColumns() {
    QString c = QStringLiteral("KWOTA,TERM_ZAPL,DOZAPLATY,NUMFAK,DATA,WARTOSC,ZAPLATA,TRESC,KOD,ROBR,FV,"
                               "DATA_WPLYWU,DATA_ZAKUPU,KLUCZYK,KOMPUTER,NPRZEL,REJ,KWOTA_VAT");
    // CZY_POTR lands in the middle of the list and shifts the columns after it, so the result has
    // to be read by column name, not by position.
    if (core::UsesPromotionFundDeductions()) c += QStringLiteral(",CZY_POTR");
    return c + QStringLiteral(",KONTO_BANK,SPLIT,PODATEK");
}

} // namespace

// One chooser is shared by the whole process and handed out by reference, so it is installed by
// assigning to the result. Until then it is empty and has to be tested before it is called.
std::function<std::optional<QList<int>>(data::DataSet&)>& TdmPrzelewy::RegisterChooser() {
    static std::function<std::optional<QList<int>>(data::DataSet&)> chooser;
    return chooser;
}

// The data set reads within the caller's transaction, so the caller must close it before that
// transaction ends, as ComputeProposals does.
void TdmPrzelewy::OpenProposalRegisterChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringLiteral("Select Rej,Nazwa from REJESTRY where ") +
              core::RegisterTypeCondition(core::RegisterKind::Purchase, QStringLiteral("TYP"),
                                          core::RegisterLetterAt::First) +
              QStringLiteral(" Order by REJ "));
    ds.open();
}

// Binds the values for the placeholders that registerCondition writes. Both number the same list
// from 0, so they must change together: registers 3 and 0 give REJ0=3 and REJ1=0.
fb::Params TdmPrzelewy::registerParams() const {
    fb::Params p;
    for (qsizetype i = 0; i < ProposalRegisters.size(); ++i)
        p.append({QStringLiteral("REJ%1").arg(i), ProposalRegisters[i]});
    return p;
}

// Two registers give " AND (REJ=:REJ0 OR REJ=:REJ1)". The brackets are needed because AND binds
// tighter than OR, and the leading AND means the text can only follow an existing condition. An
// empty list sets no limit, which means the invoices of all registers.
QString TdmPrzelewy::registerCondition() const {
    if (ProposalRegisters.isEmpty()) return {};
    QStringList terms;
    for (qsizetype i = 0; i < ProposalRegisters.size(); ++i)
        terms << QStringLiteral("REJ=:REJ%1").arg(i);
    return QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + u')';
}

// Filter 1 keeps the split invoices and 2 the others; other values set no limit. The null test in
// the second is needed because SPLIT<>1 is not true for a null.
QString TdmPrzelewy::splitCondition() const {
    if (ProposalSplitFilter == 1) return QStringLiteral(" AND SPLIT=1");
    if (ProposalSplitFilter == 2) return QStringLiteral(" AND (SPLIT<>1 OR SPLIT IS NULL)");
    return {};
}

// Runs P_FAPRZELPROP for the given method and dates, then groups the session's TEMP_FAPRZEL1 rows
// by payee and account into one TEMP_FAPRZEL3 row each. The register choice stays in
// ProposalRegisters, where the item and invoice queries find it later. Returns false when the user
// gives up, no register is chosen or the database reports an error.
bool TdmPrzelewy::ComputeProposals(int method, const QDate& date1, const QDate& date2) {
    core::Interaction& ui = core::interaction();
    ProposalRegisters.clear();
    // The answer counts from 0: 0 takes all registers, 1 asks for a choice and 2 gives up.
    const int which = ui.choice(QString(), QStringLiteral("Jakie faktury analizować ?"),
                                {QStringLiteral("&1 Z wszystkich rejestrów"),
                                 QStringLiteral("&2 Z wybranych rejestrów"), QStringLiteral("&3 Rezygnacja")},
                                0);
    if (which == 2) return false;
    if (which == 1) {
        try {
            fb::Transaction tr(db_, fb::ReadOnlyOptions());
            data::DataSet registers;
            OpenProposalRegisterChoice(registers, db_, tr);
            // Without a chooser, or when it returns no list, ProposalRegisters stays empty and
            // only register 0 can still be added below.
            if (RegisterChooser())
                if (const auto chosen = RegisterChooser()(registers)) ProposalRegisters = *chosen;
            registers.close();
        } catch (const fb::Error& e) {
            ui.message(e.text());
            return false;
        }
        if (ui.confirm(QStringLiteral("Uwzględnić też rejestr 0(przedpłaty)"))) ProposalRegisters << 0;
        // Going on with an empty list would analyse all registers, because registerCondition then
        // adds no limit.
        if (ProposalRegisters.isEmpty()) return false;
    }

    const int paymentForms =
        core::ParamStore().ReadInteger(QStringLiteral("JAKIEFAKTURYDOPRZEL"), 0, core::ScopeGlobal) == 1 ? 2
                                                                                                         : 0;
    // Closed before their rows are replaced; OpenProposals reopens them both after success and
    // after an error. The returns above this point leave the earlier list open.
    proposals_->close();
    proposalItems_->close();
    try {
        fb::execute(
            db_,
            QStringLiteral("EXECUTE PROCEDURE P_FAPRZELPROP(:PKOMP, :METODA, :PDATA1, :PDATA2, :JAKIE_SZ)"),
            {{QStringLiteral("PKOMP"), sessionDPrzelewyProposals()},
             {QStringLiteral("METODA"), method},
             {QStringLiteral("PDATA1"), date1},
             {QStringLiteral("PDATA2"), date2},
             {QStringLiteral("JAKIE_SZ"), paymentForms}});

        // A payee with invoices on two accounts gets two proposals. max(TERM_ZAPL) takes the
        // latest due date in the group, and max(SPLIT) lets one split invoice mark the whole
        // proposal as split.
        QString sql = QStringLiteral(
            "select KOD, KONTO_BANK, max(UWAGI) as UWAGI, max(TERM_ZAPL) as TERM_ZAPL, sum(WARTOSC) as "
            "WARTOSC, "
            "sum(ZAPLATA) as ZAPLATA, max(SPLIT) as SPLIT from TEMP_FAPRZEL1 where KOMPUTER=:K and ROBR=1");
        sql += splitCondition() + registerCondition() + QStringLiteral(" group by 1, 2 ");
        // The second form also keeps overpaid groups and ignores differences within 0.001. Its
        // null test is needed because a group without payments has a null sum, which makes the
        // comparison unknown and would drop the group.
        sql += SkipNegativeBalances
                   ? QStringLiteral("having sum(WARTOSC)-sum(ZAPLATA) > 0")
                   : QStringLiteral("having (not (sum(WARTOSC)-sum(ZAPLATA) between -0.001 and "
                                    "0.001) or sum(ZAPLATA) is null)");
        sql += QStringLiteral(" order by KOD, TERM_ZAPL");
        // registerParams has to go with registerCondition in the same query, or the REJ
        // placeholders stay unbound.
        fb::Params params = registerParams();
        params.append({QStringLiteral("K"), sessionDPrzelewyProposals()});

        fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
            data::DataSet groups;
            groups.setDatabase(&db_, &tr);
            groups.setSql(sql);
            data::bind(groups, params);
            groups.open();
            // The key starts over with each computation and counts only the rows written, so it
            // identifies a proposal only together with KOMPUTER.
            int key = 0;
            for (groups.first(); !groups.eof(); groups.next()) {
                const core::Money value = groups.value(QStringLiteral("WARTOSC")).toMoney();
                const core::Money paid = groups.value(QStringLiteral("ZAPLATA")).toMoney();
                // A second test after the one in SQL, this time on Money values: a group whose
                // difference comes to nothing there gets no proposal and no key.
                if ((value - paid).isZero()) continue;
                const int kod = static_cast<int>(groups.value(QStringLiteral("KOD")).toInt());
                QString account = groups.value(QStringLiteral("KONTO_BANK")).toString();
                const ProposalPayee payee = FillProposalPayee(kod);
                // The account on the invoices goes first; the one from BENEF only fills in when
                // they carry none.
                if (account.isEmpty()) account = payee.account;
                // A new proposal starts unmarked and with amount 0, and its title lines are not
                // set. PayProposal fills these in once its invoices are settled.
                fb::execute(
                    db_, tr,
                    QStringLiteral(
                        "insert into TEMP_FAPRZEL3 (KOMPUTER, KOD, TERM_ZAPL, WARTOSC, ZAPLATA, "
                        "DO_ZAPLATY, KWOTA, WYBOR, BANK_W, KONTO_W, UWAGI, SPLIT, NAZWA_1W, NAZWA_2W, "
                        "ADRES_1W, ADRES_2W, KLUCZ) values (:K, :KOD, :TERM_ZAPL, :WARTOSC, :ZAPLATA, "
                        ":DO_ZAPLATY, 0, 0, :BANK_W, :KONTO_W, :UWAGI, :SPLIT, :NAZWA_1W, :NAZWA_2W, "
                        ":ADRES_1W, :ADRES_2W, :KLUCZ)"),
                    {{QStringLiteral("K"), sessionDPrzelewyProposals()},
                     {QStringLiteral("KOD"), kod},
                     {QStringLiteral("TERM_ZAPL"), groups.value(QStringLiteral("TERM_ZAPL"))},
                     {QStringLiteral("WARTOSC"), value},
                     {QStringLiteral("ZAPLATA"), paid},
                     {QStringLiteral("DO_ZAPLATY"), value - paid},
                     {QStringLiteral("BANK_W"), groups.value(QStringLiteral("KONTO_BANK"))},
                     {QStringLiteral("KONTO_W"), account},
                     {QStringLiteral("UWAGI"), groups.value(QStringLiteral("UWAGI"))},
                     {QStringLiteral("SPLIT"), groups.value(QStringLiteral("SPLIT"))},
                     {QStringLiteral("NAZWA_1W"), payee.name1},
                     {QStringLiteral("NAZWA_2W"), payee.name2},
                     {QStringLiteral("ADRES_1W"), payee.address1},
                     {QStringLiteral("ADRES_2W"), payee.address2},
                     {QStringLiteral("KLUCZ"), ++key}});
            }
            groups.close();
        });
    } catch (const fb::Error& e) {
        ui.message(e.text());
        OpenProposals();
        return false;
    }
    OpenProposals();
    return true;
}

// Takes the payee from BENEF or, if there is no such row, from the KARTOD card. The two are not
// mixed: a BENEF row with empty fields is used as it is. The card supplies no account, and with
// neither source the result stays empty.
TdmPrzelewy::ProposalPayee TdmPrzelewy::FillProposalPayee(int kod) {
    ProposalPayee p;
    const auto payee = fb::readRow(
        db_, QStringLiteral("select NAZWA, NAZWA_CD, ADRES, ADRES_CD, KONTO from BENEF where KOD=:KOD"),
        {{QStringLiteral("KOD"), kod}});
    if (payee) {
        p.name1 = payee->at(0).toString();
        p.name2 = payee->at(1).toString();
        p.address1 = payee->at(2).toString();
        p.address2 = payee->at(3).toString();
        p.account = payee->at(4).toString();
        return p;
    }
    // In SQL, joining text with a null gives null, so without coalesce one missing part, such as
    // NAZWA2, would blank the whole name or address.
    const auto card = fb::readRow(
        db_,
        QStringLiteral(
            "select coalesce(NAZWA,'')||' '||coalesce(NAZWA2,''), coalesce(ULICA,'')||' '||"
            "coalesce(NR_DOMU,'')||' '||coalesce(K_POCZTY,'')||' '||coalesce(MIEJSCE,'') from KARTOD "
            "where KOD=:KOD"),
        {{QStringLiteral("KOD"), kod}});
    if (card) {
        const QString name = card->at(0).toString();
        const QString address = card->at(1).toString();
        // A 60-character name puts 50 characters in the first line and 10 in the second; anything
        // beyond 100, or beyond 80 in the address, is lost.
        p.name1 = nameOf(name, 0, 50);
        p.name2 = nameOf(name, 50, 50);
        p.address1 = nameOf(address, 0, 40);
        p.address2 = nameOf(address, 40, 40);
    }
    return p;
}

// Opens the session's proposals and remembers the order, so that later calls can reopen the list
// unchanged by passing proposalOrder_. The order becomes SQL text, hence checkedColumnList first.
// The list ends on its first row with that row's items open; to stay on another row, keep its
// KLUCZ and call locateProposalKey afterwards.
void TdmPrzelewy::OpenProposals(const QString& orderBy) {
    proposalOrder_ = core::checkedColumnList(orderBy, true);
    proposalList_.openOrThrow(
        QStringLiteral(
            "select WYBOR, KOD, NAZWA_1W, UWAGI, KWOTA, DO_ZAPLATY, TERM_ZAPL, WARTOSC, ZAPLATA, "
            "DATATRAN, NAZWA_2W, ADRES_1W, ADRES_2W, TYTULEM1, TYTULEM2, TYTULEM3, BANK_W, KONTO_W, "
            "NR_BANKU, KLUCZ, KOMPUTER, TYTULEM4, SPLIT, KWOTA_VAT from TEMP_FAPRZEL3 where "
            "KOMPUTER=:K order by ") +
            proposalOrder_,
        {{QStringLiteral("K"), sessionDPrzelewyProposals()}});
    proposals_->fetchAll();
    FormatProposalColumns(*proposals_);
    proposals_->first();
    OpenProposalItems();
}

// A column the set does not have is skipped. Only the shown text of WYBOR changes, to TAK or three
// blanks; code reading the value still gets the number.
void TdmPrzelewy::FormatProposalColumns(data::DataSet& proposals) {
    for (const char* name : {"KWOTA", "WARTOSC", "ZAPLATA"})
        if (data::Field* f = proposals.findField(QString::fromLatin1(name)))
            f->displayFormat = QStringLiteral("### ### ##0.00");
    if (data::Field* f = proposals.findField(QStringLiteral("WYBOR")))
        f->onGetText = [](const fb::Value& v) {
            return v.toInt() == 1 ? QStringLiteral("TAK") : QStringLiteral("   ");
        };
}

// Shows the items behind the current proposal, or nothing when there is none. The split and
// register limits repeat those of ComputeProposals so that the items fit the totals. Account and
// ROBR are not limited, so two proposals of one payee show the same items, deductions included.
void TdmPrzelewy::OpenProposalItems() {
    proposalItemList_.close();
    if (!proposals_->active() || proposals_->isEmpty()) return;
    fb::Params params{{QStringLiteral("K"), sessionDPrzelewyProposals()},
                      {QStringLiteral("KOD"), proposals_->value(QStringLiteral("KOD"))}};
    params += registerParams();
    proposalItemList_.openOrThrow(QStringLiteral("select ") + itemColumns() +
                                      QStringLiteral(" from TEMP_FAPRZEL1 where KOMPUTER=:K and KOD=:KOD") +
                                      splitCondition() + registerCondition() +
                                      QStringLiteral(" order by TERM_ZAPL, DATA"),
                                  params);
}

// Opens the two sets that PayProposal works on: the payable invoices (ROBR=1), limited by register
// and by account if one is given, and the payee's deductions (ROBR=2), limited by neither.
void TdmPrzelewy::LoadProposalInvoices(int kod, const QString& account) {
    fb::Params params = registerParams();
    params.append({QStringLiteral("K"), sessionDPrzelewyProposals()});
    params.append({QStringLiteral("KOD"), kod});
    QString order = QStringLiteral("TERM_ZAPL, DATA");
    if (core::UsesTransferSpecifications()) {
        // The entries must stay in the same order as the choices offered below, since the answer
        // is used as an index.
        static const QStringList orders = {QStringLiteral("TERM_ZAPL, DATA"), QStringLiteral("NUMFAK"),
                                           QStringLiteral("DATA, NUMFAK"), QStringLiteral("WARTOSC")};
        const int i = core::interaction().choice(
            QStringLiteral("Jaki posortować faktury ?"), QStringLiteral("Jak posortować faktury ?"),
            {QStringLiteral("&1 TERM_ZAPL+DATA"), QStringLiteral("&2 Nr faktury"),
             QStringLiteral("&3 DATA+NrFaktury"), QStringLiteral("&4 Wartość")},
            2);
        // An answer outside the list falls back to the first order, by due date and invoice date.
        order = orders.value(i, orders.front());
    }
    QString payable = QStringLiteral("select ") + itemColumns() +
                      QStringLiteral(" from TEMP_FAPRZEL1 where KOMPUTER=:K and KOD=:KOD");
    // The condition and its parameter are added together, so the query and its bindings stay
    // matched. An empty account means no limit by account.
    if (!account.isEmpty()) {
        payable += QStringLiteral(" and KONTO_BANK=:KONTO");
        params.append({QStringLiteral("KONTO"), account});
    }
    payable += QStringLiteral(" and ROBR=1") + registerCondition() + QStringLiteral(" order by ") + order;
    OpenInvoiceSelection(payable, params);
    // Gets its own parameters, because this query has no register or account placeholders.
    OpenDeductionInvoices(QStringLiteral("select ") + itemColumns() +
                              QStringLiteral(" from TEMP_FAPRZEL1 where KOMPUTER=:K and KOD=:KOD and ROBR=2 "
                                             "order by TERM_ZAPL"),
                          {{QStringLiteral("K"), sessionDPrzelewyProposals()}, {QStringLiteral("KOD"), kod}});
}

// Settles the invoices of the current proposal and writes its amount, title and mark. In mode 1
// the user picks the amounts through InvoiceChooser; in other modes each invoice is taken at its
// unpaid balance. Either way EditedLineKey 9 is the signal to write, and with another value only
// the item list is reopened. keepDueDates also queues the payee's invoices for
// saveDueDateTransfers.
void TdmPrzelewy::PayProposal(int mode, const QDate& issueDate, bool keepDueDates, int ownBank) {
    if (!proposals_->active() || proposals_->isEmpty()) return;
    data::DataSet& prop = *proposals_;
    const int kod = static_cast<int>(prop.value(QStringLiteral("KOD")).toInt());
    // Kept in a variable because OpenProposals later returns to the first row, and this key leads
    // back to the current one.
    const int klucz = static_cast<int>(prop.value(QStringLiteral("KLUCZ")).toInt());
    const QString proposalAccount = prop.value(QStringLiteral("KONTO_W")).toString();
    core::Interaction& ui = core::interaction();
    core::Globals& gl = core::g();

    if (keepDueDates) {
        // The payee's invoices wait for a transfer each, due on their own date.
        fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
            const fb::Params own{{QStringLiteral("K"), sessionDPrzelewyProposals()},
                                 {QStringLiteral("KOD"), kod}};
            // Removing the payee's earlier rows first keeps a repeated call from queuing an
            // invoice twice. Rows of other payees stay.
            fb::execute(db_, tr, QStringLiteral("delete from TEMP_FAPRZEL2 where KOMPUTER=:K and KOD=:KOD"),
                        own);
            // DOZAPLATY, the amount still to pay, goes into both KWOTA and DOZAPLATY, and
            // KWOTA_VAT into PODATEK. saveDueDateTransfers reads KWOTA and PODATEK back as the
            // transfer's amount and VAT.
            fb::execute(
                db_, tr,
                QStringLiteral("insert into TEMP_FAPRZEL2 (KOMPUTER, KOD, ROBR, WYBOR, KONTO_BANK, NUMFAK, "
                               "TRESC, PODATEK, KWOTA, DOZAPLATY, DATA, TERM_ZAPL) select KOMPUTER, KOD, "
                               "ROBR, 1, KONTO_BANK, NUMFAK, NUMFAK, KWOTA_VAT, DOZAPLATY, DOZAPLATY, DATA, "
                               "TERM_ZAPL from TEMP_FAPRZEL1 where KOMPUTER=:K and KOD=:KOD and ROBR=1"),
                own);
        });
    }

    LoadProposalInvoices(kod, proposalAccount);
    gl.InfoMessage = prop.value(QStringLiteral("NAZWA_1W")).toString() + u' ' +
                     prop.value(QStringLiteral("ADRES_1W")).toString() + u' ' +
                     prop.value(QStringLiteral("ADRES_2W")).toString();
    // Reset so that a 9 left from an earlier choice is not taken for a confirmation of this one.
    gl.EditedLineKey = 0;
    // Only a message: the steps below still run with an empty set.
    if (invoices_->isEmpty()) ui.message(QStringLiteral("Brak faktur"));
    gl.ChosenContractorCode = kod;

    if (mode == 1) {
        gl.PickResult.clear();
        // The transfer row is prepared before the chooser opens, with the payer's bank, amount 0
        // and then the payee's data.
        NewIssuedTransfer();
        issued_->edit();
        issued_->setValue(QStringLiteral("KWOTA"), 0);
        issued_->setValue(QStringLiteral("NASZBANK"), ownBank);
        issued_->post();
        OpenBeneficiary(kod);
        ApplyBeneficiary();
        // Posts only if ApplyBeneficiary left the row being edited, so the chooser starts with a
        // stored row.
        if (issued_->state() != data::DataSet::State::Browse) issued_->post();
        // The first call returns the installed function, the second runs it. It answers through
        // the globals, EditedLineKey and PickResult; with no chooser installed the key stays 0 and
        // nothing is written.
        if (InvoiceChooser()) InvoiceChooser()();
    } else {
        // No choice is made here, so the signal is set directly, and the empty PickResult leaves
        // the proposal's account as it is.
        gl.PickResult.clear();
        gl.EditedLineKey = 9;
    }
    if (gl.EditedLineKey == 9) {
        core::Money running;
        fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
            // Writes a row's amount back to TEMP_FAPRZEL1, found by its KLUCZYK, because
            // SaveProposals later reads the invoices from that table. Only deductions also write
            // their VAT.
            const auto setAmount = [&](const data::DataSet& row, bool withVat) {
                fb::Params p{{QStringLiteral("KWOTA"), row.value(QStringLiteral("KWOTA"))},
                             {QStringLiteral("K"), sessionDPrzelewyProposals()},
                             {QStringLiteral("KLUCZYK"), row.value(QStringLiteral("KLUCZYK"))}};
                if (withVat) p.append({QStringLiteral("KWOTA_VAT"), row.value(QStringLiteral("KWOTA_VAT"))});
                fb::execute(db_, tr,
                            QStringLiteral("update TEMP_FAPRZEL1 set KWOTA=:KWOTA") +
                                (withVat ? QStringLiteral(", KWOTA_VAT=:KWOTA_VAT") : QString()) +
                                QStringLiteral(" where KOMPUTER=:K and KLUCZYK=:KLUCZYK"),
                            p);
            };
            // Deductions go first and lower the total: a deduction of 30 and invoices of 100 leave
            // 70 to transfer.
            if (offsets_->active())
                for (offsets_->first(); !offsets_->eof(); offsets_->next()) {
                    const core::Money amount = offsets_->value(QStringLiteral("KWOTA")).toMoney();
                    if (amount.isZero()) continue;
                    setAmount(*offsets_, true);
                    running -= amount;
                }
            ProposalTitleRequest rq = ProposalTitleRequest::Current(kod);
            for (invoices_->first(); !invoices_->eof(); invoices_->next()) {
                // Mode 1 takes the amount entered for the invoice. Otherwise it is the open
                // balance: a value of 500 with 200 paid gives 300.
                const core::Money amount = mode == 1
                                               ? invoices_->value(QStringLiteral("KWOTA")).toMoney()
                                               : invoices_->value(QStringLiteral("WARTOSC")).toMoney() -
                                                     invoices_->value(QStringLiteral("ZAPLATA")).toMoney();
                // Has to be read before the edit below overwrites KWOTA; the title request gets
                // this earlier amount, not the new one.
                const qint64 loaded = Units(invoices_->value(QStringLiteral("KWOTA")));
                invoices_->edit();
                invoices_->setValue(QStringLiteral("KWOTA"), amount);
                invoices_->post();
                setAmount(*invoices_, false);
                running += amount;
                // Comes after the write, so an invoice set to zero is stored as zero but is not
                // named in the title.
                if (amount.isZero()) continue;
                TitleInvoice inv;
                inv.number = invoices_->value(QStringLiteral("NUMFAK")).toString();
                inv.fv = static_cast<int>(invoices_->value(QStringLiteral("FV")).toInt());
                inv.receiptDate = invoices_->value(QStringLiteral("DATA_WPLYWU")).toDate();
                inv.invoiceDate = invoices_->value(QStringLiteral("DATA")).toDate();
                inv.purchaseDate = invoices_->value(QStringLiteral("DATA_ZAKUPU")).toDate();
                inv.amount = loaded;
                rq.invoices << inv;
            }
            const std::array<QString, 4> title = BuildProposalTitle(rq);

            fb::Params p{{QStringLiteral("K"), sessionDPrzelewyProposals()},
                         {QStringLiteral("KLUCZ"), klucz}};
            QString accountSet;
            // A picked account is used only if it is one of the payee's own in BENEF or BENEF_KD,
            // compared without regard to case. If it is not found, the bank and account columns
            // stay out of the update.
            if (!gl.PickResult.isEmpty()) {
                const auto account = fb::readRow(
                    db_, tr,
                    QStringLiteral(
                        "select KONTO, NAZWABANKU from BENEF where KOD=:KOD and upper(KONTO)=upper(:KONTO) "
                        "union all select KONTO, NAZWABANKU from BENEF_KD where KOD=:KOD and "
                        "upper(KONTO)=upper(:KONTO) order by 1"),
                    {{QStringLiteral("KOD"), kod}, {QStringLiteral("KONTO"), gl.PickResult}});
                if (account) {
                    accountSet = QStringLiteral(", BANK_W=:BANK_W, KONTO_W=:KONTO_W");
                    p.append({QStringLiteral("BANK_W"), account->at(1)});
                    p.append({QStringLiteral("KONTO_W"), account->at(0)});
                }
            }
            // Deductions can outweigh the invoices: 100 less 120 gives -20, so the proposal is
            // stored with amount 0 and unmarked, and SaveProposals passes it over.
            const bool marked = running > core::Money();
            // The parameters T1 to T4 match title indexes 0 to 3. Each line is cut to the column's
            // working width here, since BuildProposalTitle sets no limit on single invoices.
            for (int i = 0; i < 4; ++i)
                p.append(
                    {QStringLiteral("T%1").arg(i + 1), title[static_cast<size_t>(i)].left(kTitleLineWidth)});
            p.append({QStringLiteral("KWOTA"), marked ? running : core::Money()});
            p.append({QStringLiteral("WYBOR"), marked ? 1 : 0});
            fb::execute(db_, tr,
                        QStringLiteral("update TEMP_FAPRZEL3 set TYTULEM1=:T1, TYTULEM2=:T2, TYTULEM3=:T3, "
                                       "TYTULEM4=:T4, KWOTA=:KWOTA, WYBOR=:WYBOR") +
                            accountSet + QStringLiteral(" where KOMPUTER=:K and KLUCZ=:KLUCZ"),
                        p);
        });
        // Runs after the transaction has ended, so the reopened list shows the new amount and
        // mark.
        OpenProposals(proposalOrder_);
        locateProposalKey(klucz);
        return;
    }
    OpenProposalItems();
}

// Builds one fixed-width line per proposal. The code must stay in the first 7 characters, because
// CodeOfProposalLine reads it back from there. The name is cut to 30 characters and padded to 45.
// Walking the list moves the current row, which ends on the first.
QStringList TdmPrzelewy::ProposalPickLines() {
    QStringList lines;
    const core::FormatSettings& fs = core::formatSettings();
    const core::NumberMaskSeparators separators{fs.DecimalSeparator, fs.ThousandSeparator};
    data::DataSet& prop = *proposals_;
    if (!prop.active()) return lines;
    for (prop.first(); !prop.eof(); prop.next()) {
        const QString amount =
            core::FormatNumberMask(prop.value(QStringLiteral("DO_ZAPLATY")).toMoney().toDecimal(),
                                   QStringLiteral("### ### ##0.00"), separators);
        lines << QString::number(prop.value(QStringLiteral("KOD")).toInt()).leftJustified(7) +
                     prop.value(QStringLiteral("NAZWA_1W")).toString().left(30).leftJustified(45) +
                     QStringLiteral("  ") + amount.leftJustified(15);
    }
    prop.first();
    return lines;
}

// A line beginning "123    " gives 123. Text that is not a number gives 0, and a code has to fit
// in 7 characters to come back whole.
int TdmPrzelewy::CodeOfProposalLine(const QString& line) {
    return line.left(7).trimmed().toInt();
}

// Turns the chosen menu item into a date kind and range. Item 0 is a single day, so both ends are
// the first date. Item 4 means due up to the first date: the start 5000 days earlier, over 13
// years, stands in for an open beginning. Item 1 has no case of its own and falls to the default.
TdmPrzelewy::ProposalRange TdmPrzelewy::ProposalRangeOf(int item, const QDate& first, const QDate& second) {
    switch (item) {
    case 0:
        return {DueOn, first, first};
    case 2:
        return {ApprovedBetween, first, second};
    case 3:
        return {IssuedBetween, first, second};
    case 4:
        return {DueBetween, first.addDays(-5000), first};
    default:
        return {DueBetween, first, second};
    }
}

// The line number becomes part of the column name, so the check for 1 to 4 also keeps the SQL to
// existing title columns. Text over kTitleLineWidth is cut, and the list is then reopened on the
// same proposal.
void TdmPrzelewy::SetProposalTitleLine(int line, const QString& text) {
    if (line < 1 || line > 4 || !proposals_->active() || proposals_->isEmpty()) return;
    const int klucz = static_cast<int>(proposals_->value(QStringLiteral("KLUCZ")).toInt());
    fb::execute(
        db_,
        QStringLiteral("update TEMP_FAPRZEL3 set TYTULEM%1=:T where KOMPUTER=:K and KLUCZ=:KLUCZ").arg(line),
        {{QStringLiteral("T"), text.left(kTitleLineWidth)},
         {QStringLiteral("K"), sessionDPrzelewyProposals()},
         {QStringLiteral("KLUCZ"), klucz}});
    OpenProposals(proposalOrder_);
    locateProposalKey(klucz);
}

// Ends the session's work on proposals. The lists are closed before their rows go, and both tables
// are cleared in one transaction. TEMP_FAPRZEL2 is left alone, so invoices waiting with their due
// dates remain for saveDueDateTransfers.
void TdmPrzelewy::EndProposals() {
    proposalList_.close();
    proposalItemList_.close();
    restartChoice();
    fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
        const fb::Params own{{QStringLiteral("K"), sessionDPrzelewyProposals()}};
        fb::execute(db_, tr, QStringLiteral("delete from TEMP_FAPRZEL1 where KOMPUTER=:K"), own);
        fb::execute(db_, tr, QStringLiteral("delete from TEMP_FAPRZEL3 where KOMPUTER=:K"), own);
    });
}

// Searches by payee, who may have several proposals, one per account. Unlike locateProposalKey it
// does not reload the items, so that is left to the caller.
bool TdmPrzelewy::LocateProposal(int kod) {
    return proposals_->active() && proposals_->locate(QStringLiteral("KOD"), {kod});
}

// Used after OpenProposals, which has opened the items of the first row; they are reloaded here
// for the row found.
void TdmPrzelewy::locateProposalKey(int klucz) {
    if (proposals_->active() && proposals_->locate(QStringLiteral("KLUCZ"), {klucz})) OpenProposalItems();
}

// Summed in the database rather than over the open list, so the current row does not move.
core::Money TdmPrzelewy::MarkedProposalSum() {
    const auto row =
        fb::readRow(db_, QStringLiteral("select sum(KWOTA) from TEMP_FAPRZEL3 where KOMPUTER=:K and WYBOR=1"),
                    {{QStringLiteral("K"), sessionDPrzelewyProposals()}});
    return row ? row->at(0).toMoney() : core::Money();
}

// Changes the account in the invoices, the waiting rows and the proposals in one transaction. They
// have to agree, because SaveProposals finds a proposal's invoices by comparing their account with
// KONTO_W. The change covers the payee as a whole, so proposals split by account all get the same
// one.
void TdmPrzelewy::SetProposalAccount(int kod, const QString& account) {
    const fb::Params p{{QStringLiteral("K"), sessionDPrzelewyProposals()},
                       {QStringLiteral("KOD"), kod},
                       {QStringLiteral("A"), account}};
    fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
        fb::execute(db_, tr,
                    QStringLiteral("update TEMP_FAPRZEL1 set KONTO_BANK=:A where KOMPUTER=:K and KOD=:KOD"),
                    p);
        fb::execute(db_, tr,
                    QStringLiteral("update TEMP_FAPRZEL2 set KONTO_BANK=:A where KOMPUTER=:K and KOD=:KOD"),
                    p);
        fb::execute(db_, tr,
                    QStringLiteral("update TEMP_FAPRZEL3 set KONTO_W=:A where KOMPUTER=:K and KOD=:KOD"), p);
    });
    // Read before the list is reopened. 0 stands for no current row and matches no proposal, as
    // keys start at 1.
    const int klucz = proposals_->active() && !proposals_->isEmpty()
                          ? static_cast<int>(proposals_->value(QStringLiteral("KLUCZ")).toInt())
                          : 0;
    OpenProposals(proposalOrder_);
    locateProposalKey(klucz);
}

} // namespace transfers
