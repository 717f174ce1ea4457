// The settlement of the invoice a report line pays: the contractor's invoice
// list it is chosen from, and the payment written to ZAPLATY in the line's
// save transaction.

#include "base/types/DateText.h"
#include "cash/lines/SettlementAmounts.h"
#include "cash/lines/dRap1Poz.h"
#include "cash/reports/dRaportKasa.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/Save.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

namespace cash {

namespace {

using amounts::decimal;
using amounts::four;
using amounts::kScale;

// Both an invalid date and the program's own zero date stand for "no date"; dateOrNull turns
// either into a database NULL.
bool isZeroDate(const QDate& d) {
    return !d.isValid() || d == core::ZeroDate();
}

fb::Value dateOrNull(const QDate& d) {
    return isZeroDate(d) ? fb::Value() : fb::Value(d);
}

} // namespace

// Fills Invoices() with the contractor's invoices in two steps: the procedure runs for this
// session number and returns the total, then the session's rows of TEMP_KILKAFA are loaded into
// the list, which ends on its first row with the transfer rows prepared.
void TdmRap1Poz::ZapakujFakturyKontrahenta(int contractor, const QString& number, int method,
                                           const QDate& invoiceDate, int side) {
    InvoicesTotal = core::Money();
    // Without a contractor the total is reset to zero but the list keeps the rows it had.
    if (contractor == 0) return;
    int procMethod = method;
    int procSide = side;
    // Kinds above 70 override both the method and the side passed in. Otherwise only method 0 is
    // replaced: with an invoice number it becomes 2, without one but with a side 111, with neither
    // 1.
    if (LineKind > 70) {
        procMethod = 7;
        procSide = 3;
    } else if (procMethod == 0) {
        procMethod = !number.isEmpty() ? 2 : (side != 0 ? 111 : 1);
    }
    fb::Database& db = dm_.IBDatabaseZORV();
    const int session = core::g().SessionNumber;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const auto row = fb::readRow(
            db, tr,
            QStringLiteral(
                "SELECT SUMAFAKTUR FROM P_ZAPAKUJFAKTURY(:PMETODA, :PKOD, :PROBR, :PNUMFAK, :PDATA, "
                ":PKASA, :PREJWYBORU, :PKOMP)"),
            {{QStringLiteral("PMETODA"), procMethod},
             {QStringLiteral("PKOD"), contractor},
             {QStringLiteral("PROBR"), procSide},
             {QStringLiteral("PNUMFAK"), number.isEmpty() ? QStringLiteral("XXXXX") : number},
             {QStringLiteral("PDATA"), dateOrNull(invoiceDate)},
             {QStringLiteral("PKASA"), Register},
             {QStringLiteral("PREJWYBORU"), 0},
             {QStringLiteral("PKOMP"), session}});
        // No row or a NULL sum leaves the total at the zero set on entry.
        if (row && !row->at(0).isNull()) InvoicesTotal = row->at(0).toMoney();
    });
    data::DataSet source;
    // A second transaction, opened after the procedure's own has ended, reads the rows. Source and
    // transaction are both local, so the rows must be in the list before they go, and the source
    // is closed before the commit.
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    source.setDatabase(&db, &tr);
    source.setSql(QStringLiteral("SELECT * FROM TEMP_KILKAFA WHERE KOMPUTER=:PKOMP ORDER BY LP"));
    source.setParam(QStringLiteral("PKOMP"), session);
    data::DataSet& list = Invoices();
    list.close();
    list.loadFrom(source);
    source.close();
    tr.commit();
    list.first();
    PrepareTransferRows();
}

// Turns the line's two columns into one signed payment for the chosen invoice. For ROBR 2 a
// receipt of 40 gives 40 and a payment of 40 gives -40; for ROBR 1 the signs are the other way
// round. Another ROBR gives zero.
core::Money TdmRap1Poz::PaymentBySide() const {
    const core::Money r = F.receipt;
    const core::Money w = F.payment;
    switch (ChosenInvoice.ROBR) {
    case 1:
        // The sign of the invoice's value matters only when both columns are filled: with payment
        // 100 and receipt 30, a positive value yields 100, any other value -30.
        if (ChosenInvoice.WARTOSC > core::Money()) return !w.isZero() ? w : -r;
        return !r.isZero() ? -r : w;
    case 2:
        return !r.isZero() ? r : -w;
    default:
        return core::Money();
    }
}

// Register 3 and report "12" give "3-12", cut to 20 characters. A report with Special filled in
// gets the fixed card text instead, without register or number.
QString TdmRap1Poz::UstalDowodZaplaty() const {
    if (!reports_.Special.trimmed().isEmpty()) return QStringLiteral("KARTA PL");
    QString reg = QString::number(Register);
    reg.remove(u' ');
    return (reg + u'-' + F.reportNumber.trimmed()).left(20);
}

// Reads the invoice from the current row of Invoices(), so the caller must have located it first.
// The update runs in the save transaction and therefore stands or falls with the payment.
void TdmRap1Poz::LiftSalesBlock(const core::Decimal& remaining) {
    if (ChosenInvoice.ROBR != 2 || !core::UsesSalesBlocking() || noActiveBlocks_) return;
    // The remainder is compared at two places, so a rest of 0.004 counts as paid; an overpaid
    // invoice is released too.
    if (remaining.rescaled(2) > core::Decimal()) return;
    data::DataSet& list = Invoices();
    // The condition STATUS=1 leaves blocks that were lifted earlier with the date they already
    // have.
    fb::execute(dm_.IBDatabaseZORV(), dane_.IBTRFK(),
                QStringLiteral("UPDATE BLOKADY SET STATUS=2, DATA_ZDJECIA=:DATA_ZDJECIA "
                               "WHERE KOD=:KOD AND DATA_FAKTURY=:DATA_FAKTURY AND NR_FAKTURY=:NUMFAK "
                               "AND STATUS=1"),
                {{QStringLiteral("DATA_ZDJECIA"), F.paymentDate},
                 {QStringLiteral("KOD"), list.value(QStringLiteral("KOD"))},
                 {QStringLiteral("DATA_FAKTURY"), list.value(QStringLiteral("DATA_FAKTURY"))},
                 {QStringLiteral("NUMFAK"), list.value(QStringLiteral("NUMFAK"))}});
}

// Writes the line's payment in the save transaction. Special kinds are handed on first; for a
// chosen invoice the amount is worked out from the line or the list, the invoice's own ZAPLATY row
// is looked up, and then either that row is updated or a further one inserted. The sales block
// comes last, when the payment has been written.
void TdmRap1Poz::AktualizujZaplaty(int mode, qint64 package) {
    // A blank or "0" contractor has no settlements, so the line is saved without one.
    if (F.contractor.trimmed().isEmpty() || F.contractor.trimmed() == u"0") return;
    step(QStringLiteral("Aktualizuj zaplaty"));
    // Prepayments, compensation notes and transfers between registers open
    // an item of their own.
    if (LineKind == LinePrepayment || LineKind == LineCompensationNote) {
        WpiszPrzedplate(LineKind == LinePrepayment ? 5 : 6);
        return;
    }
    if (LineKind == LineTransferIn) {
        WpiszTransfer();
        return;
    }
    // No invoice was chosen, which is no error: the line simply settles nothing.
    if (ChosenInvoice.KLUCZYK <= 0) return;
    // A failure is logged where it happens and thrown once the settlement has ended.
    bool failed = false;
    // The outer block covers the work on the invoice list and logs as Zapl2; the inner one covers
    // the database work and logs as Zapl, which tells the two apart in the log.
    try {
        data::DataSet& list = Invoices();
        const bool listOpen = list.active();
        // Amounts are held as integers in ten-thousandths, so 12.50 is 125000 and sums and
        // differences stay exact.
        std::int64_t p = 0; // the payment, four places
        if (listOpen) {
            // Besides finding the invoice, this makes it the current row, which listValue and
            // LiftSalesBlock rely on below. An invoice no longer in the list ends the call with
            // nothing written and no error.
            if (!list.locate(QStringLiteral("KLUCZYK"), {ChosenInvoice.KLUCZYK})) return;
            // In mode 1 the amount comes from the line's fields, and the line's account is put
            // into the list row because the KONTO parameter is read from there later. In other
            // modes the row's own WPLATA and KONTO are used.
            if (mode == 1) {
                list.edit();
                list.setValue(QStringLiteral("KONTO"), F.account);
                list.post();
                p = four(PaymentBySide());
            } else {
                p = four(list.value(QStringLiteral("WPLATA")));
                // A transfer out enters with the opposite sign: a WPLATA of 80.00 is written as
                // -80.00.
                if (LineKind == LineTransferOut) p = -p;
            }
        }
        std::int64_t inCurrency = 0;
        if (F.inCurrency) {
            // The two columns are added, so the filled one counts whichever it is. A negative
            // payment forces the currency amount negative as well, keeping both amounts of the row
            // on the same side.
            inCurrency = four(F.receiptInCurrency) + four(F.paymentInCurrency);
            if (p < 0) inCurrency = -std::abs(inCurrency);
        }
        const auto listValue = [&list](const char* name) {
            const fb::Value v = list.value(QString::fromLatin1(name));
            return v;
        };
        try {
            fb::Database& db = dm_.IBDatabaseZORV();
            fb::Transaction& tr = dane_.IBTRFK();
            // With the list closed p was never set, and going on would record a payment of zero.
            if (!listOpen) throw data::DataError(QStringLiteral("Lista faktur nie jest otwarta"));
            // The invoice's own settlement row.
            std::optional<std::vector<fb::Value>> own;
            // The values are read back by position through ownValue, from 0 for KLUCZ to 24 for
            // KURS. A new column belongs at the end; anywhere else it shifts the numbers used
            // below.
            const QString ownColumns = QStringLiteral("SELECT KLUCZ, ZAPLATA, JAKPLACI, ROKMC, KOD2, TRASA, "
                                                      "TRASA_LOG, NUMPOFAK, NR_NOTY, DATA_WPLYWU, "
                                                      "DATA_DWP, TERM_ZAPL2, FV, STATUS, SYM_WAL, TRESC, "
                                                      "IMPORTMK, NPRZEL, DRUK_PRZEL, DO_KASY, D_KASY, "
                                                      "DO_PRZEL, D_PRZEL, FANO, KURS FROM ZAPLATY ");
            // A missing key counts as 0, and the row is then looked for by invoice number,
            // contractor and invoice date.
            const qint64 ownKey = listValue("KLUCZ_ZAPL").isNull() ? 0 : listValue("KLUCZ_ZAPL").toInt();
            // For a new invoice the lookup is skipped, so own stays empty, target becomes 0 and
            // the insert branch is taken.
            if (newInvoicePayment_) {
                // The invoice was written by this save: a payment row of its own.
            } else if (ownKey != 0)
                own = fb::readRow(db, tr, ownColumns + QStringLiteral("WHERE KLUCZ=:KLUCZ"),
                                  {{QStringLiteral("KLUCZ"), ownKey}});
            else
                own = fb::readRow(
                    db, tr,
                    ownColumns + QStringLiteral("WHERE NUMFAK=:NUMFAK AND KOD=:KOD AND DATA_FAKTURY=:D1"),
                    {{QStringLiteral("NUMFAK"), listValue("NUMFAK")},
                     {QStringLiteral("KOD"), listValue("KOD")},
                     {QStringLiteral("D1"), listValue("DATA_FAKTURY")}});
            // Without an own row every column reads as NULL, so the insert below needs no separate
            // case for it.
            const auto ownValue = [&own](int i) { return own ? own->at(i) : fb::Value(); };
            // The own row is reused only while nothing is paid on it. If it already carries 50.00,
            // it keeps that payment and the new one gets a row of its own.
            const qint64 target = own && four(ownValue(1)) == 0 ? ownValue(0).toInt() : 0;

            // The currency columns.
            core::Decimal rate;
            std::int64_t paidInCurrency = 0;
            std::int64_t difference = 0;
            // A line not in currency leaves the paid amount and the difference at zero.
            if (F.inCurrency) {
                rate = F.rate.rescaled(kScale);
                // Currency amounts typed in the line take precedence, together with the difference
                // the line holds.
                if (inCurrency != 0) {
                    paidInCurrency = inCurrency;
                    difference = four(F.difference);
                } else {
                    // Otherwise both come from the list row. Paid 100.00 at a list rate of 4.5000
                    // and a line rate of 4.3000: 1000000 * (45000 - 43000) / 10000 = 200000, a
                    // difference of 20.00.
                    paidInCurrency = four(listValue("ZAPLATA_WALUTA"));
                    const std::int64_t listRate = four(listValue("KURS"));
                    // Both factors are scaled by ten thousand, so the product carries the scale
                    // twice; the wide type holds it and the division takes one scale away again.
                    difference = core::divRoundHalfAway(
                        static_cast<__int128>(paidInCurrency) * (listRate - rate.unscaled()), 10000);
                }
            }
            // These parameters serve both statements. Each branch adds its own, so a name changed
            // here must change in the UPDATE and in the INSERT.
            fb::Params params = {
                {QStringLiteral("ZAPLATA"), decimal(p)},
                {QStringLiteral("DATA_ZAPL"), dateOrNull(ChosenInvoice.DATA_ZAPL)},
                {QStringLiteral("DOW_ZAPL"), UstalDowodZaplaty()},
                {QStringLiteral("NR_KASY"), Register},
                {QStringLiteral("NR_PACZKI2"), package},
                {QStringLiteral("KOMP_ZAPL"), core::g().SessionNumber},
                {QStringLiteral("ZAPLATA_WALUTA"), decimal(paidInCurrency)},
                {QStringLiteral("KURS_ZAPLATA"), rate},
                {QStringLiteral("ROZNICA_KURS"), decimal(difference)},
                {QStringLiteral("KONTO"), listValue("KONTO")},
            };
            if (target != 0) {
                params.append({QStringLiteral("xKlucz"), target});
                fb::execute(db, tr,
                            QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=:ZAPLATA, DATA_ZAPL=:DATA_ZAPL, "
                                           "DOW_ZAPL=:DOW_ZAPL, NR_KASY=:NR_KASY, NR_PACZKI2=:NR_PACZKI2, "
                                           "KOMP_ZAPL=:KOMP_ZAPL, ZAPLATA_WALUTA=:ZAPLATA_WALUTA, "
                                           "KURS_ZAPLATA=:KURS_ZAPLATA, ROZNICA_KURS=:ROZNICA_KURS, "
                                           "KONTO=:KONTO, WCZYTANO=0 WHERE KLUCZ=:xKlucz"),
                            params);
            } else {
                // The new row takes the payment method of the own row, or 0 without one. A method
                // whose SZ in FZAPL is 7 is not carried over but replaced by 1.
                qint64 method = own && !ownValue(2).isNull() ? ownValue(2).toInt() : 0;
                const auto sz = fb::readRow(db, tr, QStringLiteral("SELECT SZ FROM FZAPL WHERE JAKPLACI=:J"),
                                            {{QStringLiteral("J"), method}});
                if (sz && !sz->at(0).isNull() && sz->at(0).toInt() == 7) method = 1;
                const int side = listValue("ROBR").isNull() ? 0 : static_cast<int>(listValue("ROBR").toInt());
                QString period = ownValue(3).isNull() ? QString() : ownValue(3).toString().trimmed();
                // Without a period on the own row it is made from a date, the arrival date for
                // side 1 and the invoice date otherwise. The month is padded to two digits: March
                // 2024 gives "2024.03".
                if (period.isEmpty()) {
                    const QDate d =
                        (side == 1 ? listValue("DATA_WPLYWU") : listValue("DATA_FAKTURY")).toDate();
                    period = QStringLiteral("%1.%2").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0'));
                }
                // The list does not have to contain this column, so its presence is tested before
                // the value is read; 9876 is written when it is absent.
                const bool hasPackage = list.findField(QStringLiteral("NR_PACZKI")) != nullptr;
                // A transfer out is marked 71 whatever the own row holds; other kinds inherit
                // FANO, with NULL taken as 0.
                const int fano =
                    LineKind == LineTransferOut ? 71 : (ownValue(23).isNull() ? 0 : ownValue(23).toInt());
                // The invoice's identity comes from the list row and the remaining details from
                // the own row. The statement itself sets WARTOSC, NETTO, PODATEK, KAUCJA and
                // WART_WALUTA to 0, so this row adds a payment without adding the invoice's value
                // a second time.
                params += {
                    {QStringLiteral("NR_PACZKI"), hasPackage ? listValue("NR_PACZKI") : fb::Value(9876)},
                    {QStringLiteral("ROKMC"), period},
                    {QStringLiteral("REJ"), listValue("REJ")},
                    {QStringLiteral("KOD"), listValue("KOD")},
                    {QStringLiteral("ROBR"), listValue("ROBR")},
                    {QStringLiteral("NUMFAK"), listValue("NUMFAK")},
                    {QStringLiteral("DATA_FAKTURY"), listValue("DATA_FAKTURY")},
                    {QStringLiteral("TERM_ZAPL"), listValue("TERM_ZAPL")},
                    {QStringLiteral("KOD2"), ownValue(4)},
                    {QStringLiteral("TRASA"), ownValue(5)},
                    {QStringLiteral("TRASA_LOG"), ownValue(6)},
                    {QStringLiteral("NUMPOFAK"), ownValue(7)},
                    {QStringLiteral("NR_NOTY"), ownValue(8)},
                    {QStringLiteral("DATA_WPLYWU"), ownValue(9)},
                    {QStringLiteral("DATA_DWP"), ownValue(10)},
                    {QStringLiteral("TERM_ZAPL2"), ownValue(11)},
                    {QStringLiteral("FV"), ownValue(12)},
                    {QStringLiteral("STATUS"), ownValue(13)},
                    {QStringLiteral("SYM_WAL"), ownValue(14)},
                    {QStringLiteral("TRESC"), ownValue(15)},
                    {QStringLiteral("IMPORTMK"), ownValue(16)},
                    {QStringLiteral("NPRZEL"), ownValue(17)},
                    {QStringLiteral("DRUK_PRZEL"), ownValue(18)},
                    {QStringLiteral("DO_KASY"), ownValue(19)},
                    {QStringLiteral("D_KASY"), ownValue(20)},
                    {QStringLiteral("DO_PRZEL"), ownValue(21)},
                    {QStringLiteral("D_PRZEL"), ownValue(22)},
                    {QStringLiteral("FANO"), fano},
                    {QStringLiteral("KURS"), ownValue(24)},
                    {QStringLiteral("KOMPUTER"), core::g().SessionNumber},
                    {QStringLiteral("JAKPLACI"), method},
                    {QStringLiteral("NRKPKW"), F.documentNumber.trimmed()},
                };
                // KLUCZ, WSK_ARCH, DATA_WPISU, OPERATOR and WCZYTANO come from the insert trigger.
                fb::execute(
                    db, tr,
                    QStringLiteral(
                        "INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, KOD2, TRASA, ROBR, NUMFAK, "
                        "NUMPOFAK, "
                        "NR_NOTY, DATA_FAKTURY, DATA_WPLYWU, DATA_DWP, TERM_ZAPL, TERM_ZAPL2, WARTOSC, "
                        "NETTO, "
                        "PODATEK, KAUCJA, ZAPLATA, DATA_ZAPL, DOW_ZAPL, NR_KASY, NR_PACZKI2, KOMPUTER, "
                        "KOMP_ZAPL, "
                        "JAKPLACI, FV, FANO, WART_WALUTA, KURS, SYM_WAL, STATUS, KONTO, ZAPLATA_WALUTA, "
                        "KURS_ZAPLATA, ROZNICA_KURS, TRASA_LOG, NRKPKW, TRESC, IMPORTMK, NPRZEL, DRUK_PRZEL, "
                        "DO_KASY, D_KASY, DO_PRZEL, D_PRZEL) VALUES (:NR_PACZKI, :ROKMC, :REJ, :KOD, :KOD2, "
                        ":TRASA, :ROBR, :NUMFAK, :NUMPOFAK, :NR_NOTY, :DATA_FAKTURY, :DATA_WPLYWU, "
                        ":DATA_DWP, "
                        ":TERM_ZAPL, :TERM_ZAPL2, 0, 0, 0, 0, :ZAPLATA, :DATA_ZAPL, :DOW_ZAPL, :NR_KASY, "
                        ":NR_PACZKI2, :KOMPUTER, :KOMP_ZAPL, :JAKPLACI, :FV, :FANO, 0, :KURS, :SYM_WAL, "
                        ":STATUS, "
                        ":KONTO, :ZAPLATA_WALUTA, :KURS_ZAPLATA, :ROZNICA_KURS, :TRASA_LOG, :NRKPKW, :TRESC, "
                        ":IMPORTMK, :NPRZEL, :DRUK_PRZEL, :DO_KASY, :D_KASY, :DO_PRZEL, :D_PRZEL)"),
                    params);
            }
            // What is left is the value less earlier payments less this one: 100.00 - 60.00 -
            // 40.00 = 0 lifts the block, while a payment of 30.00 leaves 10.00 and keeps it.
            LiftSalesBlock(decimal(four(listValue("WARTOSC")) - four(listValue("ZAPLATA")) - p));
        } catch (const fb::Error& e) {
            // Errors that repeatsSave accepts leave unchanged, with no log entry and no
            // WriteError, so the caller can still recognise them.
            if (repeatsSave(e)) throw;
            dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("Zapl"), e.text());
            failed = true;
        } catch (const std::exception& e) {
            dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("Zapl"), QString::fromUtf8(e.what()));
            failed = true;
        }
    } catch (const fb::Error& e) {
        // An error rethrown by the inner block arrives here as well, and needs the same test to
        // pass through instead of being logged and replaced.
        if (repeatsSave(e)) throw;
        dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("Zapl2"), e.text());
        failed = true;
    } catch (const std::exception& e) {
        dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("Zapl2"), QString::fromUtf8(e.what()));
        failed = true;
    }
    // The handlers only log and set the flag, so this throw is what keeps the caller from taking
    // the settlement as written.
    if (failed) throw core::WriteError();
}

} // namespace cash
