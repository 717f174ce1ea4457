// Transfer numbers and the saving of the transfer being issued with the
// invoices it pays and the invoices offset against it.
#include "transfers/data/dPrzelewy.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "transfers/data/InvoiceAllocation.h"

namespace transfers {

namespace {

// Columns of a new transfer copied from the transfer being issued.
const char* const kCopiedColumns[] = {
    "TYP_TRAN",  "DATA",       "DATATRAN",   "KOD",        "NIP",      "INFO",     "NAZWA_1W", "NAZWA_2W",
    "ADRES_1W",  "ADRES_2W",   "BANK_W",     "NASZBANK",   "TYTULEM1", "TYTULEM2", "TYTULEM3", "TYTULEM4",
    "KOD_IBS90", "RA_IBS90",   "RO_PRZEKAZ", "REFERENCJE", "NR_BANKU", "TP",       "PLIK",     "TYP_ID",
    "ROK",       "TYP_OKRESU", "NR_OKRES1",  "NR_OKRES2",  "SYMBOL",   "ZRODLO"};

// Entries gathered inside the save body and written to the log only once the save has succeeded,
// so a failed save leaves none of them behind.
struct InactiveLogRow {
    QDate invoiceDate;
    int registerNo = 0;
    QString number;
    QString invoiceNumber;
};

QString noNumberText() {
    return QStringLiteral("Nie można nadać numeru przelewu. Przelew nie został zapisany.");
}

} // namespace

// Fills the shared numbering request and then asks the counter, which is keyed by the active year:
// "2024" gives the key "PEW2024". The year comes from the program's active year and not from
// issueDate, while the month does come from issueDate and is 0 when that date is invalid.
QString TdmPrzelewy::NextTransferNumber(core::TdmZapis& zapis, const QDate& issueDate) {
    const QString year = core::GetActiveYear();
    core::TDaneLicznika& r = core::DocNumberRequest();
    // The request is a reference to shared state, so it is reset first; otherwise fields left by
    // an earlier numbering could carry over into this one.
    r = core::TDaneLicznika{};
    r.RDOK = QStringLiteral("PEW");
    r.REJ = 0;
    r.MAG = QStringLiteral("_");
    r.ROK = year.toInt();
    r.MC = issueDate.isValid() ? issueDate.month() : 0;
    r.DATA = issueDate;
    r.TYP = QStringLiteral("PEW");
    r.TYPLICZ = QStringLiteral("R");
    return zapis.NextDocumentNumber(QStringLiteral("PEW") + year, QStringLiteral("P[ROK2]/[LICZ5]"));
}

// Writes the whole issue in one save: transfers, invoice links and settlement marks share its
// transaction. On success it returns true and number holds the last number drawn, which with one
// transfer per invoice is that of the last invoice. On failure it returns false and number stays
// empty. The caller's invoices set is closed on success, and its cursor is moved in any case where
// the loop runs.
bool TdmPrzelewy::SaveTransfers(core::TdmZapis& zapis, const QString& druk, const QString& zatw,
                                QString& number, int oneTransfer, qint64 vatAmount,
                                const QString& invoiceText, bool split, data::DataSet* invoices,
                                core::RecordSemaphore semaphore) {
    number.clear();
    data::DataSet& t = *issued_;
    // Edits still pending in the issued transfer are posted before its fields are read below.
    if (t.state() == data::DataSet::State::Edit || t.state() == data::DataSet::State::Insert) t.post();
    const int kod = static_cast<int>(t.value(QStringLiteral("KOD")).toInt());
    const QDate issueDate = t.value(QStringLiteral("DATA")).toDate();
    const fb::Value executionDate = t.value(QStringLiteral("DATATRAN"));
    const bool approvalNotRequired =
        core::ParamStore().ReadBool(QStringLiteral("BEZ_ZATW_PRZEL"), false, core::ScopeGlobal);
    // Each invoice gets its own transfer only when split is set and oneTransfer is 0. In every
    // other combination the invoices accumulate in a single transfer.
    const bool perInvoice = split && oneTransfer == 0;
    const int mode = core::g().TransferMode;

    QList<InactiveLogRow> inactiveLog;
    QString current;
    core::SaveOptions options;
    options.semaphore = semaphore;
    options.dm = &dm_;
    core::Save save(zapis, options);
    fb::Database& db = save.database();

    // Draws a number and reports failure in two ways. A counter error is logged and rethrown. An
    // empty number is logged, abandons the save, tells the user and comes back as an empty string,
    // so the caller must leave the save body at once instead of writing rows under it.
    const auto draw = [&](const QString& logTag) {
        QString n;
        try {
            n = NextTransferNumber(zapis, issueDate);
        } catch (const core::WriteError&) {
            // No number, no transfer: the counter's failure is shown by the save.
            dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("Przelew"), logTag);
            throw;
        }
        if (n.isEmpty()) {
            dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("Przelew"), logTag);
            // The pattern itself gave nothing.
            zapis.AbandonSave();
            core::interaction().message(noNumberText());
        }
        return n;
    };
    // Inserts one PRZELEWY row from three sources: the arguments, settings of this save, and
    // columns copied from the issued transfer. An account in ChosenPayingAccount takes precedence
    // over the transfer's own KONTO_W, and the approval flag is forced to "T" when approval is not
    // required.
    const auto insertTransfer = [&](const QString& nprzel, int blok, const fb::Value& amount,
                                    const fb::Value& vat, const fb::Value& net, const QString& invoiceNumber,
                                    const QString& nameOverride) {
        fb::Params p{{QStringLiteral("NPRZEL"), nprzel},
                     {QStringLiteral("BLOK"), blok},
                     {QStringLiteral("DRUK"), druk},
                     {QStringLiteral("LP"), 0},
                     {QStringLiteral("KONTO_W"), ChosenPayingAccount.isEmpty()
                                                     ? t.value(QStringLiteral("KONTO_W"))
                                                     : fb::Value(ChosenPayingAccount)},
                     {QStringLiteral("WYBOR"), 0},
                     {QStringLiteral("EXPORT"), 0},
                     {QStringLiteral("SPLIT"), split ? 1 : 0},
                     {QStringLiteral("RO_PRZELEWU"), mode},
                     {QStringLiteral("ZATW"), approvalNotRequired ? QStringLiteral("T") : zatw},
                     {QStringLiteral("OPERATOR"), core::g().DbUserName.left(12)},
                     {QStringLiteral("KWOTA"), amount},
                     {QStringLiteral("KWOTA_VAT"), vat},
                     {QStringLiteral("NETTO"), net},
                     {QStringLiteral("NR_FAKTURY"), invoiceNumber}};
        // A column must not be both in this list and in the parameters above, since the INSERT
        // would then name it twice. The override replaces NAZWA_1W alone, and only when it is not
        // empty.
        for (const char* c : kCopiedColumns) {
            const QString name = QString::fromLatin1(c);
            if (name == QLatin1String("NAZWA_1W") && !nameOverride.isEmpty())
                p.append({name, nameOverride});
            else
                p.append({name, t.value(name)});
        }
        // Column names and placeholders are built from the same list, so they cannot get out of
        // step when a column is added.
        QStringList columns, params;
        for (const auto& [name, value] : p) {
            columns << name;
            params << u':' + name;
        }
        fb::execute(db, save.transaction(),
                    QStringLiteral("INSERT INTO PRZELEWY (") + columns.join(u',') +
                        QStringLiteral(") VALUES (") + params.join(u',') + u')',
                    p);
    };
    // Runs in the save's own transaction, so it also sees a transfer inserted earlier in the same
    // save. DATATRAN may be null, and "is not distinct from" matches null with null, where a plain
    // "=" would find nothing.
    const auto transferExists = [&](const QString& nprzel) {
        return fb::exists(db, save.transaction(),
                          QStringLiteral("select NPRZEL from PRZELEWY where KOD=:KOD and "
                                         "DATATRAN is not distinct from :DATATRAN and NPRZEL=:NPRZEL"),
                          {{QStringLiteral("KOD"), kod},
                           {QStringLiteral("DATATRAN"), executionDate},
                           {QStringLiteral("NPRZEL"), nprzel}});
    };
    // Adds to an existing transfer; offsets pass negative values. A row of 1230 units with 230 VAT
    // and 1000 net, given 615 and 115, becomes 1845, 345 and 1500. NR_FAKTURY is cleared because
    // the row no longer stands for one invoice alone.
    const auto addToTransfer = [&](const QString& nprzel, qint64 amount, qint64 vat) {
        fb::execute(
            db, save.transaction(),
            QStringLiteral("update PRZELEWY set KWOTA=KWOTA+:KWOTA, KWOTA_VAT=KWOTA_VAT+:KWOTA_VAT, "
                           "NETTO=NETTO+:NETTO, NR_FAKTURY=:NR_FAKTURY "
                           "where KOD=:KOD and DATATRAN is not distinct from :DATATRAN and NPRZEL=:NPRZEL"),
            {{QStringLiteral("KWOTA"), FromUnits(amount)},
             {QStringLiteral("KWOTA_VAT"), FromUnits(vat)},
             {QStringLiteral("NETTO"), FromUnits(amount - vat)},
             {QStringLiteral("NR_FAKTURY"), QString()},
             {QStringLiteral("KOD"), kod},
             {QStringLiteral("DATATRAN"), executionDate},
             {QStringLiteral("NPRZEL"), nprzel}});
    };
    // Writes the transfer number on the settlements of one invoice, found by contractor, ROBR,
    // invoice date and invoice number. The number of rows changed is not checked, so an invoice
    // without settlements passes silently.
    const auto markSettlements = [&](const QString& nprzel, const data::DataSet& row) {
        fb::execute(db, save.transaction(),
                    QStringLiteral("UPDATE ZAPLATY SET NPRZEL=:NPRZEL WHERE KOD=:KOD AND ROBR=:ROBR AND "
                                   "DATA_FAKTURY=:XDATA AND NUMFAK=:NUMFAK"),
                    {{QStringLiteral("NPRZEL"), nprzel},
                     {QStringLiteral("KOD"), kod},
                     {QStringLiteral("ROBR"), row.value(QStringLiteral("ROBR"))},
                     {QStringLiteral("XDATA"), row.value(QStringLiteral("DATA"))},
                     {QStringLiteral("NUMFAK"), row.value(QStringLiteral("NUMFAK"))}});
    };
    // Links one invoice to a transfer in FADOPRZEL. Without withVat the KWOTA_VAT column is left
    // out of the INSERT altogether and takes the column's default. The amount keeps the sign it
    // has in the source row, for offsets too.
    const auto tieInvoice = [&](const QString& nprzel, const data::DataSet& row, bool withVat) {
        fb::Params p{{QStringLiteral("NPRZEL"), nprzel},
                     {QStringLiteral("ROBR"), row.value(QStringLiteral("ROBR"))},
                     {QStringLiteral("NUMFAK"), row.value(QStringLiteral("NUMFAK"))},
                     {QStringLiteral("DATA_FAKTURY"), row.value(QStringLiteral("DATA"))},
                     {QStringLiteral("KOD"), kod},
                     {QStringLiteral("KWOTA"), FromUnits(Units(row.value(QStringLiteral("KWOTA"))))},
                     {QStringLiteral("RO_PRZELEWU"), mode}};
        if (withVat)
            p.append({QStringLiteral("KWOTA_VAT"), FromUnits(Units(row.value(QStringLiteral("KWOTA_VAT"))))});
        QStringList columns, params;
        for (const auto& [name, value] : p) {
            columns << name;
            params << u':' + name;
        }
        fb::execute(db, save.transaction(),
                    QStringLiteral("INSERT INTO FADOPRZEL (") + columns.join(u',') +
                        QStringLiteral(") VALUES (") + params.join(u',') + u')',
                    p);
    };

    const bool saved = save.run([&] {
        // Both variables outlive the save body, so they are reset here; if the body is run again,
        // log entries from the earlier pass would otherwise be written twice.
        inactiveLog.clear();
        current.clear();
        try {
            current = draw(QStringLiteral("dok0"));
            if (current.isEmpty()) return;
            int counter = 0;
            bool invoiceWritten = false;
            if (invoices && invoices->active()) {
                for (invoices->first(); !invoices->eof(); invoices->next()) {
                    const qint64 amount = Units(invoices->value(QStringLiteral("KWOTA")));
                    // A zero amount means the invoice is not paid here: it draws no number, gets
                    // no link and does not count as written.
                    if (amount == 0) continue;
                    const qint64 vat = Units(invoices->value(QStringLiteral("KWOTA_VAT")));
                    const QString numfak = invoices->value(QStringLiteral("NUMFAK")).toString();
                    invoiceWritten = true;
                    ++counter;
                    if (perInvoice) {
                        current = draw(QStringLiteral("dok1"));
                        if (current.isEmpty()) return;
                    }
                    // Recorded after the draw, so that the entry carries the number this invoice
                    // is really paid under.
                    if (InactiveContractorAccepted)
                        inactiveLog.append({invoices->value(QStringLiteral("DATA")).toDate(),
                                            static_cast<int>(invoices->value(QStringLiteral("REJ")).toInt()),
                                            current, numfak});
                    tieInvoice(current, *invoices, true);
                    markSettlements(current, *invoices);
                    // A freshly drawn number always gets a new row. With a shared number the first
                    // invoice inserts the row and later ones add to it: 100, 50 and 25 units end
                    // as one transfer of 175. A single invoice keeps its number in NR_FAKTURY.
                    if (perInvoice || !transferExists(current))
                        insertTransfer(current, 0, FromUnits(amount), FromUnits(vat), FromUnits(amount - vat),
                                       numfak, QString());
                    else
                        addToTransfer(current, amount, vat);
                }
            }
            // Offsets come after the invoices because they reduce the transfer those have built
            // up, the one under the last number drawn. With no such transfer yet they are only
            // linked and marked, and the amount is left to the insert below.
            if (offsets_->active()) {
                for (offsets_->first(); !offsets_->eof(); offsets_->next()) {
                    const qint64 amount = Units(offsets_->value(QStringLiteral("KWOTA")));
                    if (amount == 0) continue;
                    const qint64 vat = Units(offsets_->value(QStringLiteral("KWOTA_VAT")));
                    const bool found = transferExists(current);
                    ++counter;
                    tieInvoice(current, *offsets_, false);
                    if (found) addToTransfer(current, -amount, -vat);
                    markSettlements(current, *offsets_);
                }
            }
            // No invoice produced a transfer, so one is written from the issued transfer's own
            // amounts.
            if (!invoiceWritten) {
                const fb::Value amount = t.value(QStringLiteral("KWOTA"));
                fb::Value vat = t.value(QStringLiteral("KWOTA_VAT"));
                fb::Value net = t.value(QStringLiteral("NETTO"));
                // A nonzero vatAmount replaces the stored VAT and net is recomputed from it: 1230
                // units with 230 VAT gives 1000. Zero keeps both stored values.
                if (vatAmount != 0) {
                    vat = FromUnits(vatAmount);
                    net = FromUnits(Units(amount) - vatAmount);
                }
                QString name;
                // Only a nameless transfer with contractor code 0 looks its name up by account. If
                // no row is found the name stays empty and insertTransfer copies NAZWA_1W as it
                // is.
                if (t.value(QStringLiteral("NAZWA_1W")).toString().isEmpty() && kod == 0) {
                    const auto row = fb::readRow(
                        db, save.transaction(),
                        QStringLiteral("select NAZWABANKU from BENEF_KD where KOD=0 and KONTO=:KONTO"),
                        {{QStringLiteral("KONTO"), ChosenPayingAccount}});
                    if (row) name = row->at(0).toString();
                }
                // BLOK is 9 when neither an invoice nor an offset was counted, and 0 when there
                // were offsets only.
                insertTransfer(current, counter == 0 ? 9 : 0, amount, vat, net,
                               invoiceText.isEmpty() ? t.value(QStringLiteral("NR_FAKTURY")).toString()
                                                     : invoiceText,
                               name);
            }
        } catch (const fb::Error& e) {
            // Update conflicts are left out of the log, but every database error is rethrown so
            // that the save does not take the body as completed.
            if (!e.isUpdateConflict())
                dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("Przelew"),
                                 QStringLiteral("FKp3 ") + e.text());
            throw;
        }
    });
    if (!saved) return false;
    number = current;
    for (const InactiveLogRow& r : inactiveLog)
        dm_.LogInvoiceChange(QStringLiteral("PRZELEWY"),
                             QStringLiteral("Przelew dla kontrahenta nieaktywnego "), r.invoiceDate,
                             r.registerNo, kod, r.number, r.invoiceNumber);
    // Reached only after a successful save; after a failure both sets stay open with their rows.
    if (invoices) invoices->close();
    offsets_->close();
    return true;
}

} // namespace transfers
