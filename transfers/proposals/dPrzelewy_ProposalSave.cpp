// "Zapamiętaj zaznaczone": the marked proposals, or the invoices waiting with
// their due dates, written as transfer orders.
#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "transfers/data/dPrzelewy.h"

namespace transfers {

namespace {

int session() {
    return core::g().SessionNumber;
}

QString savedCaption() {
    return QStringLiteral("Przelewy zapamiętane");
}

} // namespace

// Writes one transfer for each waiting invoice of this session with a positive amount, ordered by
// payee, due date and number. PayProposal puts the rows into TEMP_FAPRZEL2 when due dates are
// kept, and SaveProposals calls this in the same mode. The result is the one RunSave gives.
bool TdmPrzelewy::saveDueDateTransfers(core::TdmZapis& zapis, int ownBank, const QDate& issueDate) {
    // Numbers are drawn and the transfers written with their ties in one unit
    // of work, and the waiting rows go with it: a second save finds none.
    fb::Database& db = zapis.database();
    return zapis.RunSave([&](core::Save& save) {
        fb::Transaction& tr = save.transaction();
        data::DataSet waiting;
        waiting.setDatabase(&db, &tr);
        // The left join keeps an invoice whose payee has no KARTOD card; NIP and NAZWA are then
        // null, but the transfer is still written.
        waiting.setSql(QStringLiteral(
            "select W.KOD, W.ROBR, W.NUMFAK, W.DATA, W.KWOTA, W.PODATEK, W.TERM_ZAPL, W.KONTO_BANK, K.NIP, "
            "K.NAZWA "
            "from TEMP_FAPRZEL2 W left join KARTOD K on K.KOD=W.KOD where W.KOMPUTER=:K and W.ROBR=1 "
            "order by W.KOD, W.TERM_ZAPL, W.NUMFAK"));
        waiting.setParam(QStringLiteral("K"), session());
        waiting.open();
        waiting.fetchAll();
        for (waiting.first(); !waiting.eof(); waiting.next()) {
            const core::Money amount = waiting.value(QStringLiteral("KWOTA")).toMoney();
            // The test comes before the number is drawn, so a zero or negative row uses up no
            // transfer number.
            if (amount <= core::Money()) continue;
            const QString number = NextTransferNumber(zapis, issueDate);
            // The return leaves before the remaining rows and before the delete at the end, so the
            // waiting rows are not removed on this path.
            if (number.isEmpty()) {
                // The pattern gave nothing (a failure of the counter has been thrown).
                zapis.AbandonSave();
                core::interaction().message(
                    QStringLiteral("Nie można nadać numeru przelewu. Przelew nie został zapisany."));
                return;
            }
            const core::Money vat = waiting.value(QStringLiteral("PODATEK")).toMoney();
            const fb::Value kod = waiting.value(QStringLiteral("KOD"));
            const fb::Value numfak = waiting.value(QStringLiteral("NUMFAK"));
            const fb::Value invoiceDate = waiting.value(QStringLiteral("DATA"));
            // NUMFAK is bound once and used twice, as NR_FAKTURY and as the title. DATA is the
            // common issue date, DATATRAN the invoice's own due date. NETTO is derived: an amount
            // of 123.00 with 23.00 VAT gives 100.00.
            fb::execute(
                db, tr,
                QStringLiteral(
                    "insert into PRZELEWY (NPRZEL, TYP_TRAN, DATA, DATATRAN, KOD, NIP, NR_FAKTURY, KWOTA, "
                    "KWOTA_VAT, NETTO, NAZWA_1W, NASZBANK, TYTULEM1, KONTO_W, ZATW, BLOK, LP, WYBOR, "
                    "EXPORT, INFO, RO_PRZELEWU) values (:NPRZEL, 110, :DATA, :DATATRAN, :KOD, :NIP, "
                    ":NUMFAK, :KWOTA, :KWOTA_VAT, :NETTO, :NAZWA, :NASZBANK, :NUMFAK, :KONTO_W, 'T', 0, 0, "
                    "0, 0, 'FAKTURA', 1)"),
                {{QStringLiteral("NPRZEL"), number},
                 {QStringLiteral("DATA"), issueDate},
                 {QStringLiteral("DATATRAN"), waiting.value(QStringLiteral("TERM_ZAPL"))},
                 {QStringLiteral("KOD"), kod},
                 {QStringLiteral("NIP"), waiting.value(QStringLiteral("NIP")).toString().left(15)},
                 {QStringLiteral("NUMFAK"), numfak},
                 {QStringLiteral("KWOTA"), amount},
                 {QStringLiteral("KWOTA_VAT"), vat},
                 {QStringLiteral("NETTO"), amount - vat},
                 {QStringLiteral("NAZWA"), waiting.value(QStringLiteral("NAZWA")).toString().left(70)},
                 {QStringLiteral("NASZBANK"), ownBank},
                 {QStringLiteral("KONTO_W"), waiting.value(QStringLiteral("KONTO_BANK"))}});
            // Ties the transfer to the invoice it pays. Number, payee and date are the same values
            // as in the transfer and in the ZAPLATY update below, so the three records agree.
            fb::execute(
                db, tr,
                QStringLiteral("insert into FADOPRZEL (NPRZEL, KOD, ROBR, NUMFAK, DATA_FAKTURY, KWOTA, "
                               "KWOTA_VAT, RO_PRZELEWU) values (:NPRZEL, :KOD, 1, :NUMFAK, :DATA, :KWOTA, "
                               ":KWOTA_VAT, 1)"),
                {{QStringLiteral("NPRZEL"), number},
                 {QStringLiteral("KOD"), kod},
                 {QStringLiteral("NUMFAK"), numfak},
                 {QStringLiteral("DATA"), invoiceDate},
                 {QStringLiteral("KWOTA"), amount},
                 {QStringLiteral("KWOTA_VAT"), vat}});
            // The invoice number alone could repeat between payees or years, so the match also
            // takes the payee, ROBR and the invoice date.
            fb::execute(db, tr,
                        QStringLiteral("update ZAPLATY set NPRZEL=:NPRZEL where KOD=:KOD and ROBR=1 and "
                                       "DATA_FAKTURY=:DATA and NUMFAK=:NUMFAK"),
                        {{QStringLiteral("NPRZEL"), number},
                         {QStringLiteral("KOD"), kod},
                         {QStringLiteral("DATA"), invoiceDate},
                         {QStringLiteral("NUMFAK"), numfak}});
        }
        waiting.close();
        // Clears the session's waiting rows as a whole, including those skipped above for a zero
        // or negative amount.
        fb::execute(db, tr, QStringLiteral("delete from TEMP_FAPRZEL2 where KOMPUTER=:K"),
                    {{QStringLiteral("K"), session()}});
    });
}

// Saves the marked proposals one at a time through SaveTransfers and deletes each from
// TEMP_FAPRZEL3 only once it is saved. A failed one stays in the list, the rest are still tried,
// and one failure makes the whole result Failed even if others went through. With keepDueDates the
// marks are not looked at; the waiting invoices are written instead.
TdmPrzelewy::ProposalSave TdmPrzelewy::SaveProposals(core::TdmZapis& zapis, int ownBank,
                                                     const QDate& issueDate, bool keepDueDates) {
    core::Interaction& ui = core::interaction();
    if (ownBank == 0) {
        ui.message(QStringLiteral("Przed zapamiętaniem przelewów należy wybrać bank"),
                   QStringLiteral("Nie wybrano banku"));
        return ProposalSave::NoBank;
    }
    if (keepDueDates)
        return saveDueDateTransfers(zapis, ownBank, issueDate) ? ProposalSave::Saved : ProposalSave::Failed;

    // The marked proposals, read before any is written and deleted.
    struct Marked {
        // klucz is the proposal's key within the session and is needed again to delete its row
        // after the save.
        int klucz = 0, kod = 0;
        bool split = false;
        // Column names with their values; the names are the same in the proposal and in the issued
        // transfer, so one loop can carry them over, apart from TERM_ZAPL.
        std::vector<std::pair<QString, fb::Value>> values;
    };
    std::vector<Marked> marked;
    {
        fb::Transaction tr(db_, fb::ReadOnlyOptions());
        data::DataSet rows;
        rows.setDatabase(&db_, &tr);
        // Transfers are written in the order the list is shown in. proposalOrder_ becomes part of
        // the SQL text, so it must hold only what checkedColumnList returned in OpenProposals.
        rows.setSql(QStringLiteral("select * from TEMP_FAPRZEL3 where KOMPUTER=:K and WYBOR=1 order by ") +
                    proposalOrder_);
        rows.setParam(QStringLiteral("K"), session());
        rows.open();
        for (rows.first(); !rows.eof(); rows.next()) {
            Marked m;
            m.klucz = static_cast<int>(rows.value(QStringLiteral("KLUCZ")).toInt());
            m.kod = static_cast<int>(rows.value(QStringLiteral("KOD")).toInt());
            m.split = rows.value(QStringLiteral("SPLIT")).toInt() == 1;
            for (const char* c : {"KWOTA", "NAZWA_1W", "NAZWA_2W", "ADRES_1W", "ADRES_2W", "TYTULEM1",
                                  "TYTULEM2", "TYTULEM3", "TYTULEM4", "BANK_W", "KONTO_W", "TERM_ZAPL"})
                m.values.emplace_back(QString::fromLatin1(c), rows.value(QString::fromLatin1(c)));
            marked.push_back(std::move(m));
        }
        rows.close();
    }

    bool failed = false;
    // Both are reset once for the run; this loop does not clear them again between proposals.
    ChosenPayingAccount.clear();
    InactiveContractorAccepted = false;
    for (const Marked& m : marked) {
        QString account;
        fb::Value due;
        NewIssuedTransfer();
        issued_->edit();
        for (const auto& [name, value] : m.values) {
            // The proposal's due date has another name in the transfer: it is held back here and
            // set as DATATRAN below.
            if (name == QLatin1String("TERM_ZAPL")) {
                due = value;
                continue;
            }
            // The account is also needed below, to pick the invoices that belong to this proposal.
            if (name == QLatin1String("KONTO_W")) account = value.toString();
            issued_->setValue(name, name == QLatin1String("KWOTA") ? fb::Value(value.toMoney()) : value);
        }
        issued_->setValue(QStringLiteral("KLUCZ"), m.klucz);
        issued_->setValue(QStringLiteral("NASZBANK"), ownBank);
        issued_->setValue(QStringLiteral("TYP_TRAN"), 110);
        issued_->setValue(QStringLiteral("KOD"), m.kod);
        issued_->setValue(QStringLiteral("DATA"), issueDate);
        issued_->setValue(QStringLiteral("DATATRAN"), due);
        issued_->setValue(QStringLiteral("NR_BANKU"), QString());
        issued_->setValue(QStringLiteral("INFO"), QStringLiteral("FAKTURA"));
        issued_->setValue(QStringLiteral("SPLIT"), m.split ? 1 : 0);
        issued_->post();

        // Deductions are looked up by payee alone, payable invoices by payee and account, hence
        // two parameter sets.
        const fb::Params own{{QStringLiteral("K"), session()}, {QStringLiteral("KOD"), m.kod}};
        fb::Params payable = own;
        payable.append({QStringLiteral("KONTO"), account});
        // "is not distinct from" treats two nulls as equal, where "=" would match no invoice
        // without an account. Both selections have to be opened before SaveTransfers, which is
        // handed invoices_.
        OpenInvoiceSelection(
            QStringLiteral("select * from TEMP_FAPRZEL1 where KOMPUTER=:K and KOD=:KOD and "
                           "KONTO_BANK is not distinct from :KONTO and ROBR=1 order by TERM_ZAPL"),
            payable);
        OpenDeductionInvoices(
            QStringLiteral(
                "select * from TEMP_FAPRZEL1 where KOMPUTER=:K and KOD=:KOD and ROBR=2 order by TERM_ZAPL"),
            own);
        QString number;
        // On failure the delete below is skipped, so the proposal keeps its mark and its data for
        // another attempt.
        if (!SaveTransfers(zapis, QString(), QString(), number, 0, 0, QString(), m.split, invoices_.get())) {
            failed = true;
            continue;
        }
        // KLUCZ is numbered from 1 for each session, so the row is identified only together with
        // KOMPUTER.
        fb::execute(db_, QStringLiteral("delete from TEMP_FAPRZEL3 where KOMPUTER=:K and KLUCZ=:KLUCZ"),
                    {{QStringLiteral("K"), session()}, {QStringLiteral("KLUCZ"), m.klucz}});
    }
    // Reopened after failures too, so that the list shows what is left, in the order used before.
    OpenProposals(proposalOrder_);
    // Tested before the closing messages, so a partly failed run does not announce success.
    if (failed) return ProposalSave::Failed;
    if (marked.empty()) {
        ui.message(QStringLiteral("Nie wybrano żadnego przelewu"), savedCaption());
        return ProposalSave::NothingMarked;
    }
    ui.message(QStringLiteral("Przelewy zostały zapamiętane"), savedCaption());
    return ProposalSave::Saved;
}

} // namespace transfers
