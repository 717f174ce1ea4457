#pragma once
// Cash register 1 ("Kasa 1", account 100) beside the printouts' registers,
// the symbols KP and KW numbered "KP/[LICZ1]", monthly KP/KW numbering, and
// ledger rows written with every column the browser reads.

#include "tests/cash/printouts/PrintoutsFixture.h"

namespace cashtest {

struct LedgerRow {
    int reg = 1;
    int lp = 1;
    int day = 1;
    const char* symbol = "KP";
    const char* nrDok = "";
    const char* konto = "100";
    const char* wn = "0";
    const char* ma = "0";
    int wsk = 0;
    const char* typFk = "1";
    int kod = 0;
    const char* numfak = "";
    QString report = QStringLiteral("R1");
    QString op = QStringLiteral("ADAM");
    QString text;
    int month = 3;
    // Days of March; 0 leaves the date empty.
    int invoiceDay = 0;
    int dueDay = 0;
    int paidDay = 0;
    const char* numpofak = "";
    int robr = 1;
};

class RegisterBrowsingTest : public PrintoutsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void ledger(const LedgerRow& r);
    // A counter row of LICZNIKDOK (MAG "_", kind "RK", monthly).
    void counter(const QString& name, const char* symbol, int reg, int month, int value);
    int counterValue(const QString& name);
    // The picker of DOK_KASY answers with the symbol; empty: cancelled.
    void pickSymbol(const QString& symbol);
    QStringList pickCaptions;

private:
    QString picked_;
};

} // namespace cashtest
