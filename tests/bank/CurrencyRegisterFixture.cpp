/*
 * Helpers fill one register month of a test database and read it back. Rows go in through
 * opening() for tranches and through entry() followed by write() for turnovers; entry() only
 * builds a row in memory, while the others each run in a transaction of their own. The tests call
 * rebuild() between changing rows and looking at tranches, so that the tranche state reflects
 * those rows.
 */
#include "tests/bank/CurrencyRegisterFixture.h"
#include "tests/bank/BankTestValues.h"

#include "platform/db/Statements.h"

namespace banktest {

void CurrencyRegisterTest::opening(int tranche, int day, const char* amount, const char* rate) {
    bank::BankRow row;
    row.ROKMC = period();
    row.REJ = kRegister;
    row.ROBR = 1;
    row.TYP = bank::TypeOpening;
    row.NPARTIA = tranche;
    row.DATA = march(day);
    row.WART_WALUTA = dec(amount);
    row.KURS_NBP = dec(rate);
    row.KONTO_WAL = QStringLiteral("132-EUR");
    fb::inOwnTransaction(db(), [&](fb::Transaction& tr) { bank::InsertBankRows(db(), tr, {row}); });
}

void CurrencyRegisterTest::write(const bank::BankRow& e, const std::vector<bank::TrancheShare>& shares) {
    fb::inOwnTransaction(
        db(), [&](fb::Transaction& tr) { bank::InsertBankRows(db(), tr, bank::EntryRows(e, shares)); });
}

bank::BankRow CurrencyRegisterTest::entry(bank::Turnover turnover, int package, int line, int day,
                                          const char* amount, const char* rate) const {
    bank::BankRow e;
    e.ROKMC = period();
    e.REJ = kRegister;
    e.NR_PACZKI = package;
    // Package and tranche start equal; bank::EntryRows decides what is stored, as the inflow test
    // shows by setting the tranche to 0.
    e.NPARTIA = package;
    e.LP = line;
    e.DATA = march(day);
    e.ROBR = static_cast<int>(turnover);
    e.WART_WALUTA = dec(amount);
    e.KURS_NBP = dec(rate);
    e.KURS_BANKU = dec(rate);
    e.KONTO_WAL = QStringLiteral("132-EUR");
    e.NR_DOWODU = QStringLiteral("WB 7/2026");
    e.NR_TABELI = QStringLiteral("045/A/NBP/2026");
    e.SYM_WAL = QStringLiteral("EUR");
    e.OPERATOR = QStringLiteral("ANNA");
    e.KONTO = QStringLiteral("202-17");
    e.KOD = 17;
    e.NR_FAKTURY = QStringLiteral("FV 12/2026");
    return e;
}

void CurrencyRegisterTest::rebuild() {
    bool ok = false;
    fb::inOwnTransaction(
        db(), [&](fb::Transaction& tr) { ok = bank::RebuildTrancheState(db(), tr, period(), kRegister); });
    // A failed ASSERT returns from this helper only, so the calling test goes on after it.
    ASSERT_TRUE(ok);
}

QStringList CurrencyRegisterTest::states() {
    QStringList out;
    fb::inOwnTransaction(db(), [&](fb::Transaction& tr) {
        for (const bank::BankRow& r : bank::ReadRegisterMonth(db(), tr, period(), kRegister))
            if (r.kind() == bank::BankRowKind::TrancheState)
                out << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(r.NPARTIA)
                           .arg(r.WAL_SP.rescaled(2).toString(), r.WAL_P.rescaled(2).toString(),
                                r.WAL_R.rescaled(2).toString(), r.WAL_SK.rescaled(2).toString());
    });
    // The order is that of text: numbers with equally many digits sort by value, but "99 ..."
    // would come after "101 ...".
    out.sort();
    return out;
}

std::vector<bank::Tranche> CurrencyRegisterTest::openTranches() {
    std::vector<bank::Tranche> t;
    fb::inOwnTransaction(
        db(), [&](fb::Transaction& tr) { t = bank::ReadOpenTranches(db(), tr, period(), kRegister); });
    return t;
}

// The order of the read is kept, which lets a test expect the entry row at index 0 and its
// allocations behind it.
std::vector<bank::BankRow> CurrencyRegisterTest::rows(int package) {
    std::vector<bank::BankRow> out;
    fb::inOwnTransaction(db(), [&](fb::Transaction& tr) {
        for (const bank::BankRow& r : bank::ReadRegisterMonth(db(), tr, period(), kRegister))
            if (r.NR_PACZKI == package) out.push_back(r);
    });
    return out;
}

} // namespace banktest
