// The settlement rows of a saved invoice (ZAPLATY), the payment at entry
// with its cash document, and the transfer order of a purchase invoice.
#include "registers/save/InvoiceSave.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/db/StoredProc.h"
#include "registers/entry/InvoiceEntry.h"
#include "registers/entry/PaymentDetails.h"

namespace registers::save {

namespace {

// An invalid date goes to the database as core::ZeroDate(), not as NULL, so a header date left
// blank still gives the date columns a value. A valid date is bound as it is.
fb::Value dateOrZero(const QDate& d) {
    return d.isValid() ? fb::Value(d) : fb::Value(core::ZeroDate());
}

// Reads one global parameter as an integer. QVariant::toLongLong gives 0 for a value that is empty
// or cannot be converted, and the callers here test for 1 or for non-zero, so such a value counts
// as switched off.
qint64 globalInteger(const QString& name, const QString& section = QStringLiteral("FK")) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(name, section, 0, core::KindInteger, v);
    return v.toLongLong();
}

// Builds the statement from the same ordered list that is later bound to it: a list holding A and
// B for table T gives "INSERT INTO T(A,B) VALUES (:A,:B)". The caller has to pass the same list to
// fb::execute, or the placeholders and the values part ways. Table and column names go into the
// text as they stand; the values do not.
QString insertSql(const QString& table, const fb::Params& p) {
    QStringList names, params;
    for (const auto& [name, value] : p) {
        names << name;
        params << u':' + name;
    }
    return QStringLiteral("INSERT INTO ") + table + u'(' + names.join(u',') + QStringLiteral(") VALUES (") +
           params.join(u',') + u')';
}

} // namespace

// Needs a save already running on zapis_ and works in its transaction. It first settles the
// amounts, the payer and the payment date, then sets aside paid rows of a former contractor. After
// that it takes one of two ways: a new document, or one whose rows were set aside, gets a fresh
// ZAPLATY row, while any other correction updates the rows of its package in place. Errors are
// passed on to the caller.
void InvoiceSave::WriteSettlement(const QString& settlementAccount) {
    core::Globals& g = core::g();
    core::Save& save = core::Save::running(zapis_);
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    const int code = entry_.InvoiceContractorCode;
    const int reg = g.ActiveRegister.trimmed().toInt();
    const int sz = paymentKind();

    core::Money gross = gross_, net = net_;
    core::Decimal wartWaluta = wartWaluta_;
    // The symbol depends on the currency amount as entered, before the branch below may replace
    // that amount with the net one. Without a currency amount the symbol stays empty.
    const QString symWal = wartWaluta != core::Decimal() ? contractor_.symWal : QString();
    // For such a purchase the tax is dropped by making gross equal to net. Gross 123 and net 100
    // with statusUe 1 become 100 and 100. If supplier_ is then 80, and neither the setting nor
    // register 23 prevents it, both become 80.
    if (!sales() && codes_.fv == 7) {
        if (contractor_.statusUe == 1) {
            gross = net; // reverse charge: no tax
            wartWaluta = nettoWaluta_;
        }
        if (!core::KeepsImportGrossAsEntered() && reg != 23 && !supplier_.isZero()) gross = net = supplier_;
    }
    // Tax is derived after the adjustments above, so gross = net + tax holds for whatever amounts
    // reach the rows. In the cases where the two were made equal, it is zero.
    const core::Money tax = gross - net;

    // When the parameter is 1 and the contractor has a payer, the settlement is kept under the
    // payer, and the contractor of the invoice moves to kod2. Contractor 15 with payer 40 gives
    // kod 40 and kod2 15; otherwise kod is 15 and kod2 is 0.
    int kod = code, kod2 = 0;
    if (globalInteger(QStringLiteral("JakWindykowacFaktury"), QStringLiteral("Windykacje")) == 1 &&
        contractor_.platnik > 0) {
        kod = contractor_.platnik;
        kod2 = code;
    }
    const QDate invoiceDate = headerDate(QStringLiteral("DATA_FAKTURY"));
    QDate payDate = sales() ? invoiceDate : headerDate(QStringLiteral("DATA_WPLYWU"));
    QString payDocument;
    // A payment made with the save is dated by the invoice, also on a purchase, where payDate
    // would otherwise be the date of receipt.
    if (!paidAtSave_.isZero()) {
        payDocument = QStringLiteral("GOT");
        payDate = invoiceDate;
    }

    // Both reads have to come before any row changes, as they describe the package as it was last
    // saved. Over an empty package the sum is NULL, but oldKod then holds no row, and the test
    // below stops there.
    const auto paid =
        fb::readRow(db, tr, QStringLiteral("select sum(zaplata) from ZAPLATY where nr_paczki=:P"),
                    {{QStringLiteral("P"), package_}});
    // The rows of a package are few: they are sorted, never read in key
    // order ("+0"), which would walk the key index of every settlement.
    const auto oldKod = fb::readRow(
        db, tr, QStringLiteral("select first 1 kod from ZAPLATY where nr_paczki=:P order by klucz+0"),
        {{QStringLiteral("P"), package_}});
    bool detached = false;
    // The stored contractor is compared with kod, the payer if there is one, since that is what
    // the KOD column holds. If the contractor changed but nothing was paid, the rows are not set
    // aside and simply get the new code in the update further down.
    if (oldKod && (*oldKod)[0].toInt() != kod && paid && !(*paid)[0].toMoney().isZero()) {
        // Paid rows of another contractor stay in the table under the negated package.
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ZAPLATY SET WARTOSC=0,WART_WALUTA=0,NETTO=0,PODATEK=0,"
                                   "NR_PACZKI=-NR_PACZKI WHERE NR_PACZKI=:P"),
                    {{QStringLiteral("P"), package_}});
        // The negated rows no longer match package_, so the statements below cannot touch them.
        // Their payments stay on the old contractor with a zero amount due, and the invoice needs
        // a new row even though this is a correction.
        detached = true;
    }
    // Cuts trailing spaces but keeps leading ones, which QString::trimmed would remove as well.
    const QString bankAccount = [&] {
        QString s = bankAccountText;
        while (s.endsWith(u' '))
            s.chop(1);
        return s;
    }();
    const auto text = [&](const char* name) { return headerText(QLatin1String(name)); };
    const auto date = [&](const char* name) { return dateOrZero(headerDate(QLatin1String(name))); };
    // The invoice's numbers and dates, as every row of the document carries them.
    const auto invoiceFields = [&] {
        // The list is built anew on each call, so DATA_WPISU is the moment of that call. The names
        // have to equal the column names of ZAPLATY, because the INSERT and the SET list of a
        // correction are both generated from them.
        return fb::Params{{QStringLiteral("NUMFAK"), text("NUMFAK")},
                          {QStringLiteral("NUMPOFAK"), text("NUMPOFAK")},
                          {QStringLiteral("DATA_FAKTURY"), date("DATA_FAKTURY")},
                          {QStringLiteral("DATA_WPLYWU"), date("DATA_WPLYWU")},
                          {QStringLiteral("DATA_DWP"), dateOrZero(entry_.purchaseDate)},
                          {QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime()},
                          {QStringLiteral("TERM_ZAPL"), date("TERM_ZAPL")}};
    };
    // How and in what currency the invoice is paid, on the rows of its package.
    const auto paymentTerms = [&] {
        // WART_WALUTA is read when the lambda is called, so it already carries the net currency
        // amount if the branch for purchases replaced it.
        return fb::Params{{QStringLiteral("JAKPLACI"), text("JAKPLACI").trimmed().toInt()},
                          {QStringLiteral("FV"), codes_.fv},
                          {QStringLiteral("FANO"), codes_.fano},
                          {QStringLiteral("WART_WALUTA"), wartWaluta},
                          {QStringLiteral("KURS"), kurs_},
                          {QStringLiteral("SYM_WAL"), symWal}};
    };
    const QString status = entry::StatusCodeOf(text("STATUS"));

    // Pairing is done when the document is first saved. A correction leaves the advance alone, as
    // its row by then belongs to the invoice's settlement.
    const bool paired = advanceKey_ > 0 && !correcting();
    if (paired) {
        // The paired advance becomes a payment of this invoice.
        fb::execute(db, tr,
                    QStringLiteral(
                        "UPDATE ZAPLATY SET REJ=:REJ,KOD=:KOD,KOD2=:KOD2,NUMFAK=:NUMFAK,NUMPOFAK=:NUMPOFAK,"
                        "DATA_FAKTURY=:DATA_FAKTURY,DATA_WPLYWU=:DATA_WPLYWU,DATA_DWP=:DATA_DWP,"
                        "DATA_WPISU=:DATA_WPISU,TERM_ZAPL=:TERM_ZAPL,JAKPLACI=:JAKPLACI,FV=:FV,"
                        "SYM_WAL=:SYM_WAL,KONTO=:KONTO WHERE KLUCZ=:xklucz "),
                    fb::Params{{QStringLiteral("REJ"), reg},
                               {QStringLiteral("KOD"), kod},
                               {QStringLiteral("KOD2"), kod2}} +
                        invoiceFields() +
                        fb::Params{{QStringLiteral("JAKPLACI"), text("JAKPLACI").trimmed().toInt()},
                                   {QStringLiteral("FV"), codes_.fv},
                                   {QStringLiteral("SYM_WAL"), symWal},
                                   {QStringLiteral("KONTO"), settlementAccount},
                                   {QStringLiteral("xklucz"), advanceKey_}});
        // If the advance has a second package number, its ledger rows get the invoice's number and
        // dates too, so they agree with the ZAPLATY row just changed. They lie in the table of the
        // advance's year, which may differ from the active one. A table name cannot be a bound
        // parameter, so the year goes through checkedYear before it enters the text.
        if (advancePackage2_ != 0)
            fb::execute(
                db, tr,
                QStringLiteral("UPDATE FK_") + core::checkedYear(db, tr, advanceYear_) +
                    QStringLiteral(" SET NUMFAK=:NUMFAK,DATA_FAKTURY=:DATA_FAKTURY,DATA_WPLYWU=:DATA_WPLYWU,"
                                   "TERM_ZAPL=:TERM_ZAPL WHERE NR_PACZKI2=:PPACZKA2 AND KOD=:KOD"),
                {{QStringLiteral("NUMFAK"), text("NUMFAK")},
                 {QStringLiteral("DATA_FAKTURY"), date("DATA_FAKTURY")},
                 {QStringLiteral("DATA_WPLYWU"), date("DATA_WPLYWU")},
                 {QStringLiteral("TERM_ZAPL"), date("TERM_ZAPL")},
                 {QStringLiteral("PPACZKA2"), advancePackage2_},
                 {QStringLiteral("KOD"), kod}});
    }
    // One row is inserted for the whole document. The payment fields start as unpaid, and the
    // three cases below fill them in turn, a later case overwriting an earlier one.
    if (!correcting() || detached) {
        core::Money zaplata;
        fb::Value dataZapl = core::ZeroDate();
        QString dowZapl;
        int nrKasy = 0;
        // A payment made with the save may be smaller than the gross; the row then stays partly
        // open. The document text is cut to 18 characters here and in the other places that store
        // it.
        if (!paidAtSave_.isZero()) {
            zaplata = paidAtSave_;
            dataZapl = dateOrZero(payDate);
            dowZapl = payDocument.left(18);
        }
        // The installation's one contractor settled by invoices is settled as sz 5 is.
        const bool settledByInvoices =
            sz == 5 || (core::AutoSettlesFixedContractor() &&
                        code == core::profileValue(QStringLiteral("AutoSettlesFixedContractor"), 0));
        // The full gross is entered as paid. A paired invoice is left out, because the advance
        // already became its payment above and the amount would count twice. The fixed contractor
        // is matched by the code on the invoice, not by the payer's.
        if (settledByInvoices && !paired) {
            zaplata = gross;
            dataZapl = dateOrZero(payDate);
            dowZapl = QStringLiteral("ROZL.FAKT");
        }
        // This comes last, so it wins: if the fixed contractor's invoice has kind 8, the row ends
        // with GOT and the number of the invoice register, not with ROZL.FAKT.
        if (sz == 8 && !paired) {
            zaplata = gross;
            dataZapl = dateOrZero(payDate);
            dowZapl = QStringLiteral("GOT");
            nrKasy = reg;
        }
        // NR_PACZKI2 gets the document's own package. Together with GOT it marks a payment made by
        // this save, which is how a later correction finds the payment it may take back and how
        // recordCashPayment knows its own. DO_PRZEL is marked X when an advance was paired.
        const fb::Params p =
            fb::Params{{QStringLiteral("NR_PACZKI"), package_},
                       {QStringLiteral("ROKMC"), core::ActivePeriod()},
                       {QStringLiteral("REJ"), reg},
                       {QStringLiteral("KOD"), kod},
                       {QStringLiteral("KOD2"), kod2},
                       {QStringLiteral("TRASA"), contractor_.trasa},
                       {QStringLiteral("ROBR"), robr()}} +
            invoiceFields() +
            fb::Params{{QStringLiteral("WARTOSC"), gross},
                       {QStringLiteral("NETTO"), net},
                       {QStringLiteral("PODATEK"), tax},
                       {QStringLiteral("ZAPLATA"), zaplata},
                       {QStringLiteral("DATA_ZAPL"), dataZapl},
                       {QStringLiteral("DOW_ZAPL"), dowZapl},
                       {QStringLiteral("NR_KASY"), nrKasy},
                       {QStringLiteral("NR_PACZKI2"), package_},
                       {QStringLiteral("KONTO"), settlementAccount},
                       {QStringLiteral("KONTO_BANK"), bankAccount},
                       {QStringLiteral("KOMPUTER"), core::ParamStore().StationNumber},
                       {QStringLiteral("OPERATOR"), g.UserLogin.left(12)}} +
            paymentTerms() +
            fb::Params{{QStringLiteral("ROZNICA_KURS"), 0},
                       {QStringLiteral("ZAPLATA_WALUTA"), 0},
                       {QStringLiteral("KURS_ZAPLATA"), 0},
                       {QStringLiteral("WSK_ARCH"), 0},
                       {QStringLiteral("STATUS"), status},
                       {QStringLiteral("D_PRZEL"), core::ZeroDate()},
                       {QStringLiteral("D_KASY"), core::ZeroDate()},
                       {QStringLiteral("DO_KASY"), QStringLiteral("X")},
                       {QStringLiteral("DO_PRZEL"), paired ? QStringLiteral("X") : QString()}};
        // step() is given the name of the failed statement, and the error then goes on, so the
        // running save learns of the failure.
        try {
            fb::execute(db, tr, insertSql(QStringLiteral("ZAPLATY"), p), p);
        } catch (...) {
            step(QStringLiteral("1Insert ZAPLATY"));
            throw;
        }
        // With a fresh row there is nothing to bring in step, so the update part below is reached
        // by corrections whose rows were not set aside.
        return;
    }

    // A correction: the rows of the package are brought in step in place.
    try {
        // This must run before the rows are read: a row cleared here comes back with a zero
        // payment and can take the new payment as payRow.
        if (!paidAtSave_.isZero())
            // Only the payment this save made before is taken back; payments
            // of cash reports and statements stay.
            fb::execute(db, tr,
                        QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=0,DATA_ZAPL=NULL,DOW_ZAPL='',NR_KASY=0,"
                                       "NR_PACZKI2=0,WCZYTANO=0 WHERE KOD=:KOD AND NR_PACZKI=:PACZKA AND "
                                       "DOW_ZAPL='GOT' AND NR_PACZKI2=:PACZKA"),
                        {{QStringLiteral("KOD"), kod}, {QStringLiteral("PACZKA"), package_}});
        struct Row {
            qint64 klucz;
            core::Money zaplata;
            QString dowZapl;
        };
        // The rows are copied to a list, and the query goes out of scope before the updates begin,
        // so no cursor is open on the settlements while they change. The order by key matters: the
        // first row gets the amounts, and the first unpaid one gets the payment.
        QList<Row> rowsOfPackage;
        {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("Select klucz,nr_paczki,nr_paczki2,zaplata,Dow_zapl from "
                                    "P_ZAPLATY1KOD(:PPACZKA,:PKOD) ORDER BY klucz"));
            q.setParam(QStringLiteral("PPACZKA"), package_);
            q.setParam(QStringLiteral("PKOD"), 0);
            for (q.open(); !q.eof(); q.next())
                rowsOfPackage.append(
                    {q.field(0).toInt(), q.field(3).toMoney(), q.field(4).toString().trimmed()});
        }
        // The key of the first row without a payment; 0 means that none was found or that nothing
        // was paid with this save.
        qint64 payRow = 0;
        QList<qint64> cancelled;
        // The first row takes the amounts and the rest get zero, so sums over the package still
        // give the invoice once. With gross 123, net 100, tax 23 and three rows, the rows hold
        // 123, 0 and 0 as WARTOSC. PayAtEntry and IssueTransferOrder rely on these sums.
        core::Money rowGross = gross, rowNet = net, rowTax = tax;
        for (const Row& r : rowsOfPackage) {
            if (!paidAtSave_.isZero() && payRow == 0 && r.zaplata.isZero()) payRow = r.klucz;
            // A settlement by invoices is cancelled if the operator agrees, one by card or voucher
            // without asking. The keys are merely collected here; the payments are cleared after
            // the loop, so the general update of the rows cannot undo it.
            if (r.dowZapl == u"ROZL.FAKT") {
                if (say().confirm(QStringLiteral("Czy anulować zapłate z windykacji?"))) cancelled << r.klucz;
            } else if (r.dowZapl == u"KARTY_BONY") {
                cancelled << r.klucz;
            }
            fb::Params p = fb::Params{{QStringLiteral("REJ"), reg},
                                      {QStringLiteral("KOD"), kod},
                                      {QStringLiteral("KOD2"), kod2},
                                      {QStringLiteral("TRASA"), contractor_.trasa}} +
                           invoiceFields() +
                           fb::Params{{QStringLiteral("WARTOSC"), rowGross},
                                      {QStringLiteral("NETTO"), rowNet},
                                      {QStringLiteral("PODATEK"), rowTax}} +
                           paymentTerms() + fb::Params{{QStringLiteral("KONTO"), settlementAccount}};
            // For kind 8 the payment follows the corrected gross, so the update also sets the
            // payment columns, which it otherwise leaves as they are.
            if (sz == 8) {
                p.append({QStringLiteral("ZAPLATA"), gross});
                p.append({QStringLiteral("DATA_ZAPL"), date("DATA_WPLYWU")});
                p.append({QStringLiteral("DOW_ZAPL"), QStringLiteral("GOT")});
                p.append({QStringLiteral("NR_KASY"), reg});
            }
            p.append({QStringLiteral("KONTO_BANK"), bankAccount});
            // The SET list is made before xklucz is appended, so the key serves in the WHERE
            // clause and is not taken for a column to change.
            QStringList sets;
            for (const auto& [name, value] : p)
                sets << name + QStringLiteral("=:") + name;
            p.append({QStringLiteral("xklucz"), r.klucz});
            fb::execute(db, tr,
                        QStringLiteral("UPDATE ZAPLATY SET ") + sets.join(u',') +
                            QStringLiteral(" WHERE KLUCZ=:xklucz "),
                        p);
            // Only the first row carries the document's amounts.
            rowGross = rowNet = rowTax = core::Money();
        }
        // One statement serves both uses below: it enters the payment made with the save, and it
        // clears a cancelled one by writing zero, an empty document and package 0.
        const QString setPayment = QStringLiteral(
            "UPDATE ZAPLATY SET ZAPLATA=:ZAPLATA,DATA_ZAPL=:DATA_ZAPL,DOW_ZAPL=:DOW_ZAPL,NR_KASY=:NR_KASY,"
            "NR_PACZKI2=:NR_PACZKI2,WCZYTANO=0 WHERE KLUCZ=:xKLUCZ");
        // The payment goes in after the general update and carries package_ in NR_PACZKI2, the
        // mark by which the next correction will take it back.
        if (payRow != 0)
            fb::execute(db, tr, setPayment,
                        {{QStringLiteral("ZAPLATA"), paidAtSave_},
                         {QStringLiteral("DATA_ZAPL"), dateOrZero(payDate)},
                         {QStringLiteral("DOW_ZAPL"), payDocument.left(18)},
                         {QStringLiteral("NR_KASY"), 0},
                         {QStringLiteral("NR_PACZKI2"), package_},
                         {QStringLiteral("xKLUCZ"), payRow}});
        // Every row the operator chose to cancel is cancelled.
        for (qint64 klucz : cancelled)
            fb::execute(db, tr, setPayment,
                        {{QStringLiteral("ZAPLATA"), 0},
                         {QStringLiteral("DATA_ZAPL"), core::ZeroDate()},
                         {QStringLiteral("DOW_ZAPL"), QString()},
                         {QStringLiteral("NR_KASY"), 0},
                         {QStringLiteral("NR_PACZKI2"), 0},
                         {QStringLiteral("xKLUCZ"), klucz}});
    } catch (...) {
        // The label covers the whole correction, from taking back the old payment to cancelling;
        // the error is passed on unchanged.
        step(QStringLiteral("1Update ZAPLATY"));
        throw;
    }
}

// Takes a payment for an invoice whose rows are already in ZAPLATY. It asks for a cash register,
// works out the amount still open, lets the dialog confirm it, and then runs a save that writes
// the cash document and the payment together. The amount and register are reset at the start, so a
// way out before the dialog leaves both at zero.
void InvoiceSave::PayAtEntry() {
    core::Globals& g = core::g();
    g.PaidAtEntryAmount = core::Money();
    cashRegister_ = 0;
    // Keeps the active register and its kind, and puts them back on every way out, including an
    // exception. The reference has to stay the first member, because the two copies are
    // initialised from it.
    struct Restore {
        core::Globals& g;
        QString reg = g.ActiveRegister, kind = g.RegisterKind;
        ~Restore() {
            g.ActiveRegister = reg;
            g.RegisterKind = kind;
        }
    } restore{g};
    if (g.ChoiceContext == u"FA_REJESTRACJA") return;
    // Goes on for payment kind 0, and then if the parameter is 0 or not set.
    if (paymentKind() != 0 || globalInteger(QStringLiteral("WpiszZaplateDoKasy")) != 0) return;
    int cash = 0;
    {
        // FormCommand is changed just for the choice of the register and put back at once, before
        // the payment dialog opens. If no dialog is attached, the result is 0, as if no register
        // had been chosen.
        const QString command = g.FormCommand;
        g.FormCommand = QStringLiteral("ZDORK");
        cash = dialogs.chooseCashRegister ? dialogs.chooseCashRegister() : 0;
        g.FormCommand = command;
    }
    // The chosen register is the active one for the rest of the method, the save included; Restore
    // switches back afterwards. A negative answer is brought to 0, so the tests below need to tell
    // just two cases apart.
    if (cash > 0) {
        g.ActiveRegister = QString::number(cash);
        g.RegisterKind = QStringLiteral("K");
    } else {
        cash = 0;
    }
    // Without a cash register the installation may still take the amount to
    // debt collection: proposed, asked for, or neither.
    core::Money open;
    // The amount is read in a transaction of its own that ends before the dialog opens, so none
    // stays open while the operator thinks. If neither condition holds, the proposal is zero.
    if (cash > 0 || core::ProposesDebtCollectionAmount())
        fb::inOwnTransaction(zapis_.database(), [&](fb::Transaction& tr) {
            fb::Query q(zapis_.database(), tr);
            q.setSql(QStringLiteral("Select NR_KASY,WARTOSC,ZAPLATA from ZAPLATY WHERE NR_PACZKI=:P"));
            q.setParam(QStringLiteral("P"), package_);
            for (q.open(); !q.eof(); q.next()) {
                // With WARTOSC 100 and ZAPLATA 30 taken by register 2, paying at register 2 again
                // proposes 100, since the old 30 will be replaced. Paying at register 5 proposes
                // 70.
                open += q.field(1).toMoney();
                // A payment this cash register took already is replaced, not added to.
                if (q.field(0).toInt() != cash) open -= q.field(2).toMoney();
            }
        });
    g.PaidAtEntryDate = QDate();
    if (cash == 0 && !core::AsksDebtCollectionAmount()) return;
    // The dialog starts from the open amount and may change it together with the date. If it is
    // refused or not attached, the amount becomes zero and nothing is saved.
    core::Money amount = open;
    QDate date;
    if (!dialogs.cashPayment || !dialogs.cashPayment(cash, amount, date)) amount = core::Money();
    // The globals are set before the save, because recordCashPayment takes the payment date from
    // them and not from an argument.
    g.PaidAtEntryAmount = amount;
    g.PaidAtEntryDate = date;
    cashRegister_ = cash;
    if (amount.isZero()) return;
    // Both writes belong to one save, so the cash document and the settlement stand or fall
    // together. The closed period is checked before anything is written. Without a cash register
    // there is no cash document, and just the payment is recorded.
    zapis_.RunSave([&](core::Save& save) {
        if (cash > 0) {
            save.refuseClosed(core::ActivePeriod());
            writeCashDocument(cash, amount);
        }
        recordCashPayment(cash, amount);
    });
}

// Writes or corrects the cash register's ledger row for this package and moves the month balance
// to match. It needs a running save and an amount other than zero; PayAtEntry sees to both. The
// sign of the amount decides the symbol and the side.
void InvoiceSave::writeCashDocument(int cash, core::Money amount) {
    core::Globals& g = core::g();
    core::Save& save = core::Save::running(zapis_);
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    const QString period = core::ActivePeriod();
    // The checked year becomes the ending of the table and procedure names below, which cannot be
    // passed as bound parameters.
    const QString y = core::checkedYear(db, tr, core::GetActiveYear());
    try {
        // The account is taken from the first settlement row of the package, so cash and
        // settlement meet on the same account. If that is missing or blank, the contractor's
        // settlement account is used.
        QString account;
        if (const auto row =
                fb::readRow(db, tr,
                            QStringLiteral("Select first 1 KONTO from zaplaty where NR_PACZKI=:P "
                                           "order by klucz+0"),
                            {{QStringLiteral("P"), package_}}))
            account = (*row)[0].toString().trimmed();
        if (account.isEmpty())
            account = core::ContractorSettlementAccount(robr(), entry_.InvoiceContractorCode);
        const QDate date = headerDate(core::DatesCashDocumentByReceipt() ? QStringLiteral("DATA_WPLYWU")
                                                                         : QStringLiteral("DATA_FAKTURY"));
        QString symbol;
        core::Money wn, ma;
        // The sign turns into a symbol and a side, and the amount itself is stored without it. A
        // purchase of 100 gives KW with 100 in wn, and one of -100 gives KP with 100 in ma. A sale
        // is the mirror image: 100 gives KP in ma, -100 gives KW in wn.
        const core::Money whole = amount < core::Money() ? -amount : amount;
        const bool positive = amount > core::Money();
        if (!sales()) {
            symbol = positive ? QStringLiteral("KW") : QStringLiteral("KP");
            (positive ? wn : ma) = whole;
        } else {
            symbol = positive ? QStringLiteral("KP") : QStringLiteral("KW");
            (positive ? ma : wn) = whole;
        }
        // Looks for a row this register already holds for the package. If there is one, it is
        // changed in place, so paying again does not add a second cash entry.
        const auto old =
            fb::readRow(db, tr,
                        QStringLiteral("Select first 1 KLUCZ, NR_DOK, NR_DOWODU, KONTO, KWOTA_WN, "
                                       "KWOTA_MA from P_FK1REK") +
                            y + QStringLiteral("(:PPACZKA,:PKLUCZ) Where REJ=:REJ"),
                        {{QStringLiteral("PPACZKA"), package_},
                         {QStringLiteral("PKLUCZ"), 0},
                         {QStringLiteral("REJ"), cash}});
        // The period has a four-character year, one separator and a two-character month: "2024.03"
        // would give 2024 and 3.
        const int year = period.left(4).toInt(), month = period.mid(5, 2).toInt();
        QString reportNumber;
        if (old) {
            const auto& o = *old;
            reportNumber = o[2].toString().trimmed();
            // The old amounts leave the balance of the old account first, and the new ones are
            // added after the branches. Changing 100 on account A to 80 on account B takes 100 off
            // A and puts 80 on B. This has to use the values read before the update.
            save.addToMonthBalance(year, month, 1, cash, o[3].toString().trimmed(), -o[4].toMoney(),
                                   -o[5].toMoney(), true);
            fb::execute(db, tr,
                        QStringLiteral("UPDATE FK_") + y +
                            QStringLiteral(" SET KONTO=:KONTO,KWOTA_WN=:KWOTA_WN,KWOTA_MA=:KWOTA_MA,KOD=:KOD,"
                                           "nr_dok=:nrDok WHERE KLUCZ=:KLUCZ"),
                        {{QStringLiteral("KONTO"), account},
                         {QStringLiteral("KWOTA_WN"), wn},
                         {QStringLiteral("KWOTA_MA"), ma},
                         {QStringLiteral("KOD"), entry_.InvoiceContractorCode},
                         {QStringLiteral("nrDok"), headerText(QStringLiteral("NR_DOK"))},
                         {QStringLiteral("KLUCZ"), o[0]}});
        } else {
            // The report number comes from the register and the date, and the line position within
            // that report depends on it, so the order of these two calls is fixed.
            reportNumber = core::CashReportNumber(cash, date);
            const int lp = zapis_.NextLinePosition(cash, reportNumber, date);
            // The request is a shared object held by reference. It is reset first so that no field
            // of an earlier request remains, and filled before NextDocumentNumber, which does not
            // get it as an argument.
            core::TDaneLicznika& r = core::DocNumberRequest();
            r = core::TDaneLicznika{};
            r.RDOK = symbol;
            r.REJ = cash;
            r.DATA = date;
            r.MC = date.month();
            r.ROK = date.year();
            r.TYP = QStringLiteral("RK");
            // The counter's name decides where numbering starts afresh. For KP, register 3 and a
            // date in March it is "KP3_" and four characters of ActiveMonth, with "03" added when
            // numbering is monthly, so each month then has its own counter.
            const bool monthly = globalInteger(QStringLiteral("MetodaNrKpKw")) == 1;
            r.TYPLICZ = monthly ? QStringLiteral("M") : QStringLiteral("R");
            QString counter = symbol + QString::number(cash) + u'_' + g.ActiveMonth.mid(2, 4);
            if (monthly) counter += QString::number(date.month()).rightJustified(2, u'0');
            QString number = zapis_.NextDocumentNumber(counter, QString());
            // If the counter yields no number, the invoice's own document number is used, so the
            // row is not left without one on that account.
            if (number.isEmpty()) number = headerText(QStringLiteral("NR_DOK"));
            // Without a contractor code the name comes from the invoice header. In TRESC the
            // prefix takes 5 of the 50 characters, so at most 45 of the name remain.
            const QString name = entry_.InvoiceContractorCode > 0
                                     ? contractor_.nazwa
                                     : headerText(QStringLiteral("NAZWA1")).trimmed();
            const fb::Params p = {
                {QStringLiteral("ROKMC"), period},
                {QStringLiteral("REJ"), cash},
                {QStringLiteral("LP_REJ"), lp},
                {QStringLiteral("KONTO"), account},
                {QStringLiteral("KWOTA_WN"), wn},
                {QStringLiteral("KWOTA_MA"), ma},
                {QStringLiteral("KWOTA_WALUTA"), 0},
                {QStringLiteral("KURS"), 0},
                {QStringLiteral("SYM_WAL"), QString()},
                {QStringLiteral("TYP_FK"), QStringLiteral("1")},
                {QStringLiteral("NR_DOWODU"), reportNumber},
                {QStringLiteral("NUMFAK"), headerText(QStringLiteral("NUMFAK"))},
                {QStringLiteral("NUMPOFAK"), headerText(QStringLiteral("NUMPOFAK"))},
                {QStringLiteral("NR_DOK"), number},
                {QStringLiteral("ZLECENIE"), QString()},
                {QStringLiteral("DATA"), dateOrZero(date)},
                {QStringLiteral("DATA_FAKTURY"), dateOrZero(headerDate(QStringLiteral("DATA_FAKTURY")))},
                {QStringLiteral("DATA_WPLYWU"), dateOrZero(date)},
                {QStringLiteral("DATA_FAKOR"), core::ZeroDate()},
                {QStringLiteral("DATA_ZAPL"), dateOrZero(date)},
                {QStringLiteral("TERM_ZAPL"), dateOrZero(headerDate(QStringLiteral("TERM_ZAPL")))},
                {QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime()},
                {QStringLiteral("TRESC"), (QStringLiteral("F-ra:") + name).left(50).trimmed()},
                {QStringLiteral("KOD"), entry_.InvoiceContractorCode},
                {QStringLiteral("KOMPUTER"), core::ParamStore().StationNumber},
                {QStringLiteral("OPERATOR"), g.UserLogin.left(12)},
                {QStringLiteral("KOL_REJ"), 0},
                {QStringLiteral("NR_PACZKI"), package_},
                {QStringLiteral("WSK"), 0},
                {QStringLiteral("ROBR"), robr()},
                {QStringLiteral("SYMBOL_DOK"), symbol},
                {QStringLiteral("RODZ_REK"), 0}};
            fb::execute(db, tr, insertSql(QStringLiteral("FK_") + y, p), p);
        }
        // Runs for a new row and a changed one alike; in the latter case the old amounts were
        // taken off above, so the balance moves by the difference.
        save.addToMonthBalance(year, month, 1, cash, account, wn, ma, true);
        // The procedure is called last and in the same transaction, so it finds the ledger row and
        // the balance already changed. It gets the report number of the existing row if there was
        // one, otherwise the new one.
        const QString registerAccount = zapis_.RegisterOwnAccount(cash);
        fb::StoredProc sp(db, tr);
        sp.setName(QStringLiteral("P_VER1RAP") + y);
        sp.setParam(QStringLiteral("PROKMC"), period);
        sp.setParam(QStringLiteral("PREJ"), cash);
        sp.setParam(QStringLiteral("PDOWOD"), reportNumber);
        sp.setParam(QStringLiteral("PDATA"), dateOrZero(date));
        sp.setParam(QStringLiteral("PKONTOREJ"), registerAccount);
        sp.setParam(QStringLiteral("PTYP_FK"), QStringLiteral("1"));
        sp.execute();
    } catch (...) {
        step(QStringLiteral("Brak zapisu KASA"));
        throw;
    }
}

// Enters the payment on the first row of the package that is unpaid or was paid earlier by this
// same register for this package. If other payments hold all the rows, it adds one. It needs a
// running save, and the payment date in PaidAtEntryDate.
void InvoiceSave::recordCashPayment(int cash, core::Money amount) {
    core::Save& save = core::Save::running(zapis_);
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    const QString document =
        cash <= 0 ? QStringLiteral("GOT") : core::CashReportNumber(cash, core::ZeroDate());
    const QDate paidOn = core::g().PaidAtEntryDate;
    // A missing date, or one before 2001, counts as not entered, and the invoice date is used: 31
    // December 2000 is replaced, 1 January 2001 is kept.
    const QDate date =
        paidOn.isValid() && paidOn.year() >= 2001 ? paidOn : headerDate(QStringLiteral("DATA_FAKTURY"));
    // The rows are kept whole, under upper-case column names, since the first may serve as the
    // pattern for an added row. Reading ends before the update of the same table starts.
    QList<QHash<QString, fb::Value>> rowsOfPackage;
    {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("Select * from zaplaty where NR_PACZKI=:P order by klucz+0"));
        q.setParam(QStringLiteral("P"), package_);
        for (q.open(); !q.eof(); q.next()) {
            QHash<QString, fb::Value> r;
            for (int i = 0; i < q.fieldCount(); ++i)
                r.insert(q.fieldInfo(i).name.toUpper(), q.field(i));
            rowsOfPackage.append(r);
        }
    }
    // An empty package has no row to pay and none to copy from; first() further down needs at
    // least one element.
    if (rowsOfPackage.isEmpty()) return;
    for (const auto& r : rowsOfPackage) {
        const core::Money paid = r.value(QStringLiteral("ZAPLATA")).toMoney();
        const bool free = paid.isZero();
        // Register and second package must both match. A payment by another register, or one that
        // came from another document, is passed over and keeps its amount.
        const bool ours = !free && r.value(QStringLiteral("NR_KASY")).toInt() == cash &&
                          r.value(QStringLiteral("NR_PACZKI2")).toInt() == package_;
        if (!free && !ours) continue;
        // The amount replaces what the row held and is not added to it. That fits PayAtEntry,
        // which leaves this register's earlier payment out when it works out the open amount.
        fb::execute(
            db, tr,
            QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=:ZAPLATA,DATA_ZAPL=:DATA_ZAPL,DOW_ZAPL=:DOW_ZAPL,"
                           "NR_KASY=:NR_KASY,NR_PACZKI2=:NR_PACZKI2,WCZYTANO=0 WHERE KLUCZ=:KLUCZ"),
            {{QStringLiteral("ZAPLATA"), amount},
             {QStringLiteral("DATA_ZAPL"), date},
             {QStringLiteral("DOW_ZAPL"), document.left(18)},
             {QStringLiteral("NR_KASY"), cash},
             {QStringLiteral("NR_PACZKI2"), package_},
             {QStringLiteral("KLUCZ"), r.value(QStringLiteral("KLUCZ"))}});
        // One row takes the whole payment; going on would enter the same amount again on the next
        // free row.
        return;
    }
    const auto& first = rowsOfPackage.first();
    fb::Params p;
    // The added row takes its identity from the first one, so it counts as part of the same
    // invoice, contractor and package.
    for (const char* c :
         {"NR_PACZKI", "ROKMC", "REJ", "KOD", "KOD2", "ROBR", "NUMFAK", "NUMPOFAK", "DATA_FAKTURY",
          "DATA_WPLYWU", "DATA_DWP", "TERM_ZAPL", "KONTO", "JAKPLACI", "FV", "FANO", "SYM_WAL", "STATUS"})
        p.append({QLatin1String(c), first.value(QLatin1String(c))});
    // The amounts are zero because the first row already carries them. With 100 due and 70 paid on
    // it, a payment of 30 adds a row with 0 due and 30 paid, and the package sums to 100 due and
    // 100 paid.
    p << std::pair<QString, fb::Value>{QStringLiteral("WARTOSC"), 0}
      << std::pair<QString, fb::Value>{QStringLiteral("NETTO"), 0}
      << std::pair<QString, fb::Value>{QStringLiteral("PODATEK"), 0}
      << std::pair<QString, fb::Value>{QStringLiteral("WART_WALUTA"), 0}
      << std::pair<QString, fb::Value>{QStringLiteral("KURS"), 0}
      << std::pair<QString, fb::Value>{QStringLiteral("ZAPLATA"), amount}
      << std::pair<QString, fb::Value>{QStringLiteral("DATA_ZAPL"), date}
      << std::pair<QString, fb::Value>{QStringLiteral("DOW_ZAPL"), document.left(18)}
      << std::pair<QString, fb::Value>{QStringLiteral("NR_KASY"), cash}
      << std::pair<QString, fb::Value>{QStringLiteral("NR_PACZKI2"), first.value(QStringLiteral("NR_PACZKI"))}
      << std::pair<QString, fb::Value>{QStringLiteral("KOMPUTER"), core::ParamStore().StationNumber}
      << std::pair<QString, fb::Value>{QStringLiteral("OPERATOR"), core::g().UserLogin.left(12)}
      << std::pair<QString, fb::Value>{QStringLiteral("D_PRZEL"), core::ZeroDate()}
      << std::pair<QString, fb::Value>{QStringLiteral("D_KASY"), core::ZeroDate()}
      << std::pair<QString, fb::Value>{QStringLiteral("DO_PRZEL"), QString()}
      << std::pair<QString, fb::Value>{QStringLiteral("DO_KASY"), QStringLiteral("X")}
      << std::pair<QString, fb::Value>{QStringLiteral("TRASA"), 0};
    fb::execute(db, tr, insertSql(QStringLiteral("ZAPLATY"), p), p);
}

// Writes a transfer order for what is still open on the package and returns true if it was
// committed. Unlike the methods above it starts its own save. One number ties together the rows in
// FADOPRZEL, ZAPLATY and PRZELEWY.
bool InvoiceSave::IssueTransferOrder() {
    core::Globals& g = core::g();
    // Nothing is held while the operator chooses the bank.
    const int bank = dialogs.chooseBank ? dialogs.chooseBank() : 0;
    if (bank <= 0) return false;
    // A save can end well without having written anything, when the package has no rows. The flag
    // keeps that case apart, so the result is true only if both hold.
    bool written = false;
    core::SaveOptions options;
    options.semaphore = core::RecordSemaphore::Ledger;
    options.dm = &dm_;
    core::Save save(zapis_, options);
    // A failure is shown with the server's text; nothing of the order stays.
    const bool committed = save.run([&] {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // The rows of the package are summed per contractor, number and dates. Rows with 123 due
        // and 23 paid, and 0 due and 50 paid, give 50 to transfer. Net and VAT are summed without
        // regard to payments. Because of the grouping, an empty package gives no row at all, and
        // the order is dropped.
        const auto open = fb::readRow(
            db, tr,
            QStringLiteral(
                "Select KOD,NUMFAK,DATA_FAKTURY,TERM_ZAPL,SUM(WARTOSC-ZAPLATA) As Wartosc,sum(netto) as "
                "netto,sum(podatek) as vat from ZAPLATY WHERE NR_PACZKI=:P GROUP BY 1,2,3,4"),
            {{QStringLiteral("P"), package_}});
        if (!open) return;
        const auto& o = *open;
        const int kod = static_cast<int>(o[0].toInt());
        const QDate due = o[3].toDate();
        // The shared request is cleared and filled again before the number is drawn. The month
        // follows the due date, but the year and the counter's name follow the active year.
        core::TDaneLicznika& r = core::DocNumberRequest();
        r = core::TDaneLicznika{};
        r.RDOK = r.TYP = QStringLiteral("PEW");
        r.REJ = 0;
        r.DATA = due;
        r.MC = due.month();
        r.ROK = core::GetActiveYear().toInt();
        r.TYPLICZ = QStringLiteral("R");
        const QString number = zapis_.NextDocumentNumber(QStringLiteral("PEW") + core::GetActiveYear(),
                                                         QStringLiteral("P[ROK2]/[LICZ5]"));
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO FADOPRZEL(NPRZEL,ROBR,NUMFAK,DATA_FAKTURY,KOD,KWOTA,RO_PRZELEWU)"
                           "VALUES(:NPRZEL,:ROBR,:NUMFAK,:DATA_FAKTURY,:KOD,:KWOTA,:RO_PRZELEWU)"),
            {{QStringLiteral("NPRZEL"), number},
             {QStringLiteral("ROBR"), 1},
             {QStringLiteral("NUMFAK"), o[1]},
             {QStringLiteral("DATA_FAKTURY"), o[2]},
             {QStringLiteral("KOD"), kod},
             {QStringLiteral("KWOTA"), o[4]},
             {QStringLiteral("RO_PRZELEWU"), 1}});
        // The rows are matched by contractor, number and date, not by package, so other settlement
        // rows with the same values get the order's number as well.
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ZAPLATY SET NPRZEL=:NPRZEL WHERE KOD=:KOD AND ROBR=:ROBR AND "
                                   "DATA_FAKTURY=:XDATA AND NUMFAK=:NUMFAK "),
                    {{QStringLiteral("NPRZEL"), number},
                     {QStringLiteral("KOD"), kod},
                     {QStringLiteral("ROBR"), 1},
                     {QStringLiteral("XDATA"), o[2]},
                     {QStringLiteral("NUMFAK"), o[1]}});
        // In SQL, joining text with NULL gives NULL, so a single empty part would lose the whole
        // name or address; coalesce prevents this. If the contractor is not found, both stay
        // empty.
        const auto names = fb::readRow(
            db, tr,
            QStringLiteral("select coalesce(nazwa,'')||' '||coalesce(nazwa2,''), coalesce(ulica,'')||' '||"
                           "coalesce(nr_domu,'')||' '||coalesce(k_poczty,'')||' '||coalesce(miejsce,'') "
                           "from kartod where kod=:KOD"),
            {{QStringLiteral("KOD"), kod}});
        const QString name = names ? (*names)[0].toString() : QString();
        const QString address = names ? (*names)[1].toString() : QString();
        const QDate invoiceDate = o[2].toDate();
        const bool noApproval =
            core::ParamStore().ReadBool(QStringLiteral("BEZ_ZATW_PRZEL"), false, core::ScopeGlobal);
        // Long texts are split by position, not by words: a name of 85 characters gives lines of
        // 70 and 15, and what exceeds 140 is cut off. The address is split at 40 in the same way.
        // For a short text, mid() gives an empty second line.
        fb::Params p = {
            {QStringLiteral("NPRZEL"), number},
            {QStringLiteral("BLOK"), 0},
            {QStringLiteral("LP"), 0},
            {QStringLiteral("KOD_IBS90"), 0},
            {QStringLiteral("RO_PRZEKAZ"), 0},
            {QStringLiteral("TYP_TRAN"), 110},
            {QStringLiteral("DATA"), core::DatesTransferByBookingDate()
                                         ? fb::Value(headerDate(QStringLiteral("DATA_WPISU")))
                                         : fb::Value(due)},
            {QStringLiteral("DATATRAN"), due},
            {QStringLiteral("KOD"), kod},
            {QStringLiteral("KWOTA"), o[4]},
            {QStringLiteral("NAZWA_1W"), name.mid(0, 70)},
            {QStringLiteral("NAZWA_2W"), name.mid(70, 70)},
            {QStringLiteral("ADRES_1W"), address.mid(0, 40)},
            {QStringLiteral("ADRES_2W"), address.mid(40, 40)},
            {QStringLiteral("KONTO_W"), bankAccountText.trimmed().left(40)},
            {QStringLiteral("NASZBANK"), bank},
            {QStringLiteral("TYTULEM1"), (QStringLiteral("Za fakt.:") + o[1].toString()).left(40)},
            {QStringLiteral("TYTULEM2"), QStringLiteral("z dnia:") + core::FormatDateDMY(invoiceDate)},
            {QStringLiteral("RO_PRZELEWU"), 1},
            {QStringLiteral("ZATW"), noApproval ? QStringLiteral("T") : QString()},
            {QStringLiteral("OPERATOR"), g.DbUserName.left(12)},
            {QStringLiteral("NR_FAKTURY"), o[1]},
            {QStringLiteral("NETTO"), o[5]},
            {QStringLiteral("KWOTA_VAT"), o[6]},
            {QStringLiteral("NIP"), nip.left(15)},
            {QStringLiteral("WYBOR"), 0},
            {QStringLiteral("EXPORT"), 0}};
        // The remaining text columns are written as empty strings and not left out of the INSERT.
        for (const char* c :
             {"DRUK", "INFO", "TYTULEM3", "TYTULEM4", "RA_IBS90", "REFERENCJE", "TP", "PLIK", "TYP_ID", "ROK",
              "TYP_OKRESU", "NR_OKRES1", "NR_OKRES2", "SYMBOL", "ZRODLO", "BANK_W", "NR_BANKU"})
            p.append({QLatin1String(c), QString()});
        fb::execute(db, tr, insertSql(QStringLiteral("PRZELEWY"), p), p);
        // Set after the last statement, so an error on the way leaves it false.
        written = true;
    });
    return committed && written;
}

} // namespace registers::save
