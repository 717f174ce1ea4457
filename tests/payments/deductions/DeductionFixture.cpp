/*
 * Seeds a database with one deduction register, its supplier, the fund parameters and whatever
 * invoices, goods and ledger lines a test asks for, then reads back what a deduction left behind.
 * SetUp has to run first, because the later inserts refer to the register and supplier it creates.
 * The readers share one helper that turns each row into a single string with its columns joined by
 * '|', so a test compares whole rows at once.
 */
#include "tests/payments/deductions/DeductionFixture.h"

#include "core/globals/Globals.h"
#include "core/lookups/AccountMasks.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <gtest/gtest.h>

namespace deductionstest {

using testsupport::dec;

void DeductionTest::SetUp() {
    PaymentsTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the flag is tested
    // here before anything is written.
    if (HasFatalFailure()) return;
    core::TParam& p = core::ParamStore();
    // On a net of 1000.00 these percentages give 125.00, 100.00 and 50.00, the figures the tests
    // build on.
    setPercent(1, 12.5);
    setPercent(2, 10);
    setPercent(3, 5);
    for (int f = 1; f <= 3; ++f)
        p.WriteValue(QStringLiteral("KontoPotrRR%1").arg(f), QStringLiteral("845-0%1").arg(f),
                     core::KindString, core::ScopeGlobal);
    core::LoadFundTexts();
    // A row already numbered 7 would clash with the insert or leave a second register 7 behind.
    exec(QStringLiteral("DELETE FROM REJESTRY WHERE REJ=%1").arg(kRegister));
    insert(QStringLiteral("REJESTRY"),
           {{"REJ", kRegister}, {"NAZWA", "Skup RR"}, {"TYP", "Z"}, {"CZY_POTR", 1}});
    contractor(kSupplier, QStringLiteral("Rolnik Jan Żuk"));
}

// The net goes into both WARTOSC and NETTO, and the entry starts undeducted. Callers use extra to
// vary single facts, often columns that already have a value here, such as RF or ROKMC.
void DeductionTest::invoice(int package, const QString& numfak, const char* net, testsupport::Columns extra) {
    testsupport::Columns c{{"NR_PACZKI", package},
                           {"REJ", kRegister},
                           {"KOD", kSupplier},
                           {"NUMFAK", numfak},
                           {"NR_DOK", QString()},
                           {"NR_PZ", QString()},
                           {"DATA_DWP", d(3, 4)},
                           {"DATA_FAKTURY", d(3, 5)},
                           {"DATA_WPLYWU", d(3, 6)},
                           {"TERM_ZAPL", d(3, 20)},
                           {"WARTOSC", dec(net)},
                           {"NETTO", dec(net)},
                           {"POTRACENIE", 0},
                           {"RO_POTRAC", 0},
                           {"RF", 0},
                           {"FV", 0},
                           {"ROKMC", period(3)},
                           {"ROKMCFK", QString()}};
    insert(QStringLiteral("REJZAK"), testsupport::withColumns(std::move(c), extra));
}

// The card is created once per item, so the fund of a later call for the same item is ignored. Two
// ZBOZE calls give one card and two warehouse lines, whose values the dialog adds up.
void DeductionTest::goods(int package, const QString& item, int fund, const char* value) {
    const QString y = QString::number(year());
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM KARTAS%1 WHERE ASORT='%2'").arg(y, item)).toInt() == 0) {
        testsupport::Columns card{{"ASORT", item}};
        if (fund > 0) card.push_back({QStringLiteral("NR_FP"), fund});
        insert(QStringLiteral("KARTAS") + y, card);
    }
    insert(
        QStringLiteral("MAGA") + y,
        {{"KLUCZ", ++key_}, {"NR_PACZKI", package}, {"TYPZ", 1}, {"ASORT", item}, {"WARTOSC", dec(value)}});
}

// The year picks both the FK table and ROKMC, while the invoice date stays in the template's year.
// KOL_REJ 1 keeps these lines out of deductionLines, which filters on 5555.
void DeductionTest::bookedOn(const QString& numfak, const QString& account, int ledgerYear) {
    insert(QStringLiteral("FK_%1").arg(ledgerYear), {{"ROKMC", QStringLiteral("%1.03").arg(ledgerYear)},
                                                     {"REJ", kRegister},
                                                     {"KOD", kSupplier},
                                                     {"NUMFAK", numfak},
                                                     {"DATA_FAKTURY", d(3, 5)},
                                                     {"KONTO", account},
                                                     {"KWOTA_WN", 0},
                                                     {"KWOTA_MA", 0},
                                                     {"KOL_REJ", 1}});
}

void DeductionTest::setPercent(int fund, double percent) {
    core::ParamStore().WriteValue(QStringLiteral("ProcentPotrRR%1").arg(fund), percent, core::KindFloat,
                                  core::ScopeGlobal);
}

void DeductionTest::setFlag(const QString& name, bool on) {
    core::ParamStore().WriteValue(name, on, core::KindBoolean, core::ScopeGlobal);
}

void DeductionTest::closeMonth(int month) {
    insert(QStringLiteral("ENDMCAFK"), {{"ROKMC", period(month)}, {"ZAMKNIETY", "1"}});
}

namespace {
// A null becomes the word "null", so expected rows can tell it from an empty text. Values are
// trimmed because fixed-length columns come back padded with blanks.
QStringList textRows(fb::Database& db, const QString& sql) {
    QStringList out;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(sql);
        for (q.open(); !q.eof(); q.next()) {
            QStringList cols;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const fb::Value& v = q.field(i);
                cols << (v.isNull() ? QStringLiteral("null") : v.toString().trimmed());
            }
            out << cols.join(u'|');
        }
        q.close();
    });
    return out;
}
} // namespace

// The cast fixes two decimals, so a row reads like "1|125.00|04.03." plus the year. A package
// without an entry gives an empty string, not a failed index.
QString DeductionTest::registerEntry(int package) {
    return textRows(
               dm().IBDatabaseZORV(),
               QStringLiteral("SELECT RO_POTRAC, CAST(POTRACENIE AS NUMERIC(15,2)), DATA_POTR FROM REJZAK "
                              "WHERE NR_PACZKI=%1")
                   .arg(package))
        .value(0);
}

// Nothing here filters by invoice: the lines of every deduction in that ledger year come back, in
// LP_REJ order.
QStringList DeductionTest::deductionLines(int ledgerYear) {
    return textRows(
        dm().IBDatabaseZORV(),
        QStringLiteral("SELECT KONTO, CAST(KWOTA_WN AS NUMERIC(15,2)), CAST(KWOTA_MA AS NUMERIC(15,2)) "
                       "FROM FK_%1 WHERE KOL_REJ=5555 ORDER BY LP_REJ")
            .arg(ledgerYear));
}

QStringList DeductionTest::deductionPayments(int package) {
    return textRows(dm().IBDatabaseZORV(),
                    QStringLiteral("SELECT CAST(ZAPLATA AS NUMERIC(15,2)), RP, DOW_ZAPL FROM ZAPLATY WHERE "
                                   "NR_PACZKI=%1 ORDER BY KLUCZ")
                        .arg(package));
}

// Rows whose two amounts are zero are left out, so balances taken back to zero compare equal to
// ones that were never booked.
QStringList DeductionTest::turnovers() {
    return textRows(dm().IBDatabaseZORV(),
                    QStringLiteral("SELECT KONTO, ROKMC, CAST(KWOTA_WN AS NUMERIC(15,2)), "
                                   "CAST(KWOTA_MA AS NUMERIC(15,2)) FROM FKMIES%1 WHERE KWOTA_WN<>0 OR "
                                   "KWOTA_MA<>0 ORDER BY KONTO, ROKMC")
                        .arg(year()));
}

// The balances must be read before the rebuild, which replaces them. Only March is rebuilt, the
// month the invoices belong to by default.
void DeductionTest::expectTurnoversRebuildTheSame() {
    const QStringList kept = turnovers();
    ASSERT_TRUE(zapis_->RebuildMonthBalances(period(3), QString::number(year())));
    EXPECT_EQ(turnovers(), kept);
}

QString DeductionTest::supplierAccount() const {
    return core::BuildContractorAccount(kSupplier, core::ContractorAccountTemplate(QStringLiteral("Z")));
}

} // namespace deductionstest
