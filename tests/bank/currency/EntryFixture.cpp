/*
 * Builds bank entries of one currency register for the tests, saves them and reads back what was
 * written. SetUp() makes March and the register active and creates the writer module that save()
 * and settle() share. An entry begins in entry() or contractorEntry(), may then get invoices from
 * choose() or tranches from allocate(), and both of these overwrite fields of its record, so
 * changes made by hand belong after them. The reading helpers turn table rows into short texts
 * that a test can compare in one step.
 */
#include "tests/bank/currency/EntryFixture.h"

#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"

namespace banktest {

using testsupport::dec;
using testsupport::money;

void CurrencyEntryTest::SetUp() {
    TransfersTest::SetUp();
    // A fatal failure in the base class does not stop this function by itself; without the check
    // the code below would work on a database that is not ready.
    if (HasFatalFailure()) return;
    core::Globals& gl = core::g();
    gl.ActiveMonth = QStringLiteral("03") + QString::number(year());
    gl.ActiveYear = QString::number(year());
    gl.ActiveRegister = QString::number(kRegister);
    // Replaces the wait with a function that returns at once, so a save that has to wait for the
    // semaphore does not slow the tests.
    dm().SemaphoreSleep = [](int) {};
    insert(QStringLiteral("REJESTRY"), {{QStringLiteral("REJ"), kRegister},
                                        {QStringLiteral("NAZWA"), "Rachunek EUR"},
                                        {QStringLiteral("KONTO"), ledgerAccount()},
                                        {QStringLiteral("KONTO_WAL"), currencyAccount()},
                                        {QStringLiteral("SYM_WAL"), "EUR"}});
    // The writer is built on the test's connection, which the base SetUp() has to open first.
    zapis_ = std::make_unique<core::TdmZapis>(db());
}

// The writer goes before the base class takes down the database it works on.
void CurrencyEntryTest::TearDown() {
    zapis_.reset();
    TransfersTest::TearDown();
}

bank::CurrencyEntry CurrencyEntryTest::entry(bank::Turnover turnover, const char* amount, const char* rate,
                                             int day) {
    bank::CurrencyEntry e;
    bank::BankRow& r = e.record;
    // The number of the Turnover value is stored directly as ROBR.
    r.ROBR = static_cast<int>(turnover);
    r.TYP = bank::TypeEntry;
    r.REJ = kRegister;
    r.KONTO_WAL = currencyAccount();
    r.SYM_WAL = QStringLiteral("EUR");
    r.ROKMC = period(3);
    r.NR_DOWODU = QStringLiteral("WB 1");
    r.NR_TABELI = QStringLiteral("050/A/NBP");
    r.DATA = d(3, day);
    r.DATA_FAKTURY = d(3, day);
    // A new key for each entry, used as the package and also as the tranche number, so entries of
    // one test do not mix.
    r.NR_PACZKI = static_cast<int>(dm().NewKey());
    r.NPARTIA = r.NR_PACZKI;
    r.WART_WALUTA = dec(amount).toDecimal();
    // Both rates start equal. A test that needs them to differ has to change the record
    // afterwards.
    r.KURS_NBP = r.KURS_BANKU = dec(rate).toDecimal();
    // Multiplied exactly and rounded once at the end, for example 1000 x 4.30 = 4300.00.
    r.WART_PLN = bank::AsAmount(bank::R2(bank::Exact(r.WART_WALUTA) * bank::Exact(r.KURS_BANKU)));
    // A plain account for entries without a contractor; contractorEntry() replaces it.
    r.KONTO = QStringLiteral("700");
    e.accounts.RegisterLedgerAccount = ledgerAccount();
    return e;
}

// Passes log_ along, so a test can look at the log after the save. The entry is handed over by
// reference and may be changed by the save.
bank::SaveResult CurrencyEntryTest::save(bank::CurrencyEntry& e, const bank::CurrencyOptions& options) {
    return bank::SaveEntry(dm(), zapis(), e, options, log_);
}

// Writes the row directly, without the save code. WART_PLN is not set, so a test that needs it
// cannot rely on this row, and the tranche number serves as the package too.
void CurrencyEntryTest::opening(int tranche, int day, const char* amount, const char* rate) {
    insert(QStringLiteral("BANKWAL"), {{QStringLiteral("ROKMC"), period(3)},
                                       {QStringLiteral("REJ"), kRegister},
                                       {QStringLiteral("ROBR"), 1},
                                       {QStringLiteral("TYP"), bank::TypeOpening},
                                       {QStringLiteral("NPARTIA"), tranche},
                                       {QStringLiteral("NR_PACZKI"), tranche},
                                       {QStringLiteral("DATA"), d(3, day)},
                                       {QStringLiteral("KONTO_WAL"), currencyAccount()},
                                       {QStringLiteral("WART_WALUTA"), dec(amount)},
                                       {QStringLiteral("KURS_NBP"), dec(rate)},
                                       {QStringLiteral("KURS_BANKU"), dec(rate)},
                                       {QStringLiteral("LP"), 0}});
}

// The PLN value is worked out from the currency amount and the rate, so the two always agree: 1000
// at 4.30 gives 4300.00. The two paid amounts default to zero, which leaves the whole invoice
// open.
void CurrencyEntryTest::invoice(int robr, const char* number, int month, int day, const char* currency,
                                const char* rate, const char* paidPln, const char* paidCurrency) {
    const core::Decimal value =
        bank::AsAmount(bank::R2(bank::Exact(dec(currency).toDecimal()) * bank::Exact(dec(rate).toDecimal())));
    // The text made from the value is a temporary that lives until the end of this call, so the
    // pointer passed on stays valid throughout it.
    item(kContractor, robr, QString::fromLatin1(number), d(month, day),
         value.toString().toLatin1().constData(), paidPln,
         {{QStringLiteral("WART_WALUTA"), dec(currency)},
          {QStringLiteral("ZAPLATA_WALUTA"), dec(paidCurrency)},
          {QStringLiteral("KURS"), dec(rate)},
          {QStringLiteral("SYM_WAL"), "EUR"}});
}

// Does what confirming the invoice panel does, without a window: loads the contractor's open
// invoices, confirms the marked ones and copies the result into the entry. The numbers in marked
// are positions in that loaded list, counted from 0.
void CurrencyEntryTest::choose(bank::CurrencyEntry& e, int listSide, const std::vector<int>& marked) {
    fb::inOwnTransaction(db(), [&](fb::Transaction& tr) {
        e.invoices = bank::LoadOpenInvoices(db(), tr, kContractor, listSide, false);
    });
    e.marked = marked;
    // The first marked invoice is the current one; with nothing marked it is row 0.
    e.currentInvoice = marked.empty() ? 0 : marked.front();
    const bank::InvoiceChoice c =
        bank::ConfirmInvoiceChoice(e.invoices, marked, e.currentInvoice,
                                   e.outflow() ? bank::Turnover::Outflow : bank::Turnover::Inflow, listSide);
    // A refusal fails the test with its reason and leaves the entry unconfirmed. It returns only
    // from this helper, so the caller still goes on.
    ASSERT_TRUE(c.confirmed()) << c.refusal.toStdString();
    e.SelectionConfirmed = true;
    e.MultiInvoiceMode = c.MultiInvoiceMode;
    e.InvoiceSide = c.InvoiceSide;
    // The number, rate and date of the main invoice replace those set by entry().
    e.record.NR_FAKTURY = c.mainNumber;
    e.record.KURS_FA = c.mainRate;
    e.record.DATA_FAKTURY = c.mainDate;
}

bank::CurrencyEntry CurrencyEntryTest::contractorEntry(bank::Turnover t, const char* amount, const char* rate,
                                                       const char* account) {
    bank::CurrencyEntry e = entry(t, amount, rate);
    e.record.KOD = kContractor;
    e.record.KONTO = QString::fromLatin1(account);
    return e;
}

// The tranche state is rebuilt before it is read, so tranches added by the test just before are
// taken in. Filling and totalling then work on the list in memory.
void CurrencyEntryTest::allocate(bank::CurrencyEntry& e, const char* amount) {
    fb::inOwnTransaction(db(), [&](fb::Transaction& tr) {
        ASSERT_TRUE(bank::RebuildTrancheState(db(), tr, period(3), kRegister));
        e.tranches = bank::ReadOpenTranches(db(), tr, period(3), kRegister);
    });
    bank::FillFifo(e.tranches, dec(amount).toDecimal());
    e.fifo = bank::ComputeFifoTotals(e.tranches);
    // The amounts given to entry() are replaced by the FIFO totals, so the PLN value follows the
    // tranches used and not the entry's own rate.
    e.record.WART_WALUTA = e.fifo.FifoPaidCurrency;
    e.record.WART_PLN = e.fifo.FifoPaidPln;
}

// Runs only the settling of invoices inside one writer save, without the rest of SaveEntry(). The
// result is that of RunSave().
bool CurrencyEntryTest::settle(bank::CurrencyEntry& e, const bank::CurrencyOptions& o) {
    return zapis().RunSave([&] { bank::SettleEntryInvoices(zapis(), e, o); });
}

// The ledger table has the year in its name. Accounts are trimmed, as fixed-width columns come
// back padded with blanks.
QStringList CurrencyEntryTest::ledger() {
    return rows(QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA, WSK, LP_REJ FROM FK_") +
                    QString::number(year()),
                [](const fb::Query& q) {
                    return QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(q.field("KONTO").toString().trimmed(), money(q.field("KWOTA_WN")),
                             money(q.field("KWOTA_MA")))
                        .arg(q.field("WSK").toInt())
                        .arg(q.field("LP_REJ").toInt());
                });
}

// More than one row for the same account and month would show up as texts joined by ";", so a
// duplicate fails the comparison instead of being hidden.
QString CurrencyEntryTest::month(const QString& account) {
    const QStringList r =
        rows(QStringLiteral("SELECT KWOTA_WN, KWOTA_MA FROM FKMIES") + QString::number(year()) +
                 QStringLiteral(" WHERE KONTO=:K AND ROKMC=:P"),
             [](const fb::Query& q) { return money(q.field(0)) + u' ' + money(q.field(1)); },
             {{QStringLiteral("K"), account}, {QStringLiteral("P"), period(3)}});
    return r.isEmpty() ? QStringLiteral("none") : r.join(u';');
}

// Opening tranches, TYP 1, are left out, so rows made by opening() do not disturb the expected
// list. A row reads, for example, "2 1 1 500 100.00 430.00".
QStringList CurrencyEntryTest::bankRows() {
    return rows(QStringLiteral("SELECT TYP, ROBR, LP, NPARTIA, WART_WALUTA, WART_PLN FROM BANKWAL "
                               "WHERE TYP IN (0, 2) AND REJ=:R"),
                [](const fb::Query& q) {
                    return QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(q.field("TYP").toInt())
                        .arg(q.field("ROBR").toInt())
                        .arg(q.field("LP").toInt())
                        .arg(q.field("NPARTIA").toInt())
                        .arg(money(q.field("WART_WALUTA")), money(q.field("WART_PLN")));
                },
                {{QStringLiteral("R"), kRegister}});
}

// Reads the whole table with no filter, so settlements of any contractor would appear.
QStringList CurrencyEntryTest::settlements() {
    return rows(
        QStringLiteral("SELECT NUMFAK, WARTOSC, ZAPLATA, ZAPLATA_WALUTA, KURS_ZAPLATA, FANO FROM ZAPLATY"),
        [](const fb::Query& q) {
            return QStringLiteral("%1 %2 %3 %4 %5 %6")
                .arg(q.field("NUMFAK").toString().trimmed(), money(q.field("WARTOSC")),
                     money(q.field("ZAPLATA")), money(q.field("ZAPLATA_WALUTA")),
                     money(q.field("KURS_ZAPLATA")))
                .arg(q.field("FANO").toInt());
        });
}

// A step of 0 reads the generator without moving it, and RDB$DATABASE gives exactly one row.
qint64 CurrencyEntryTest::semaphore() {
    return scalar(QStringLiteral("SELECT GEN_ID(GEN_SEMAFK, 0) FROM RDB$DATABASE")).toInt();
}

} // namespace banktest
