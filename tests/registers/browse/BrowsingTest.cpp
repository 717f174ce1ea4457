// The register list and its totals, the document-kind choice, the typed
// filter, and the preparation of a register for invoice entry.
#include "core/lookups/AccountMasks.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "registers/browse/RegisterBrowsing.h"
#include "tests/registers/RegistersFixture.h"

namespace regtest {
namespace {

// Checks the SQL condition that DocumentKindCondition gives for each register kind, Z and S, and
// each choice. A choice that has no condition of its own under a kind, such as "Faktury FW" under
// Z or "Dok PZ" under S, yields the same empty string as "Wszystko", so it narrows nothing.
TEST(DocumentKinds, EachChoiceHasItsCondition) {
    const struct {
        // The kind matters as much as the choice: "Faktury VAT" leaves out FV 111, 8 and 13 under
        // Z, but 3, 9, 8 and 13 under S.
        const char *kind, *choice, *condition;
    } cases[] = {
        {"Z", "Wszystko", ""},
        {"Z", "Faktury VAT", "R.FANO=0 AND R.FV NOT IN (111,8,13)"},
        {"Z", "Korekty VAT", "R.FANO<>0 AND R.FV NOT IN (111,8,13)"},
        {"Z", "Rachunki", "R.FV=8"},
        {"Z", "Dok PZ", "R.FV=111"},
        {"Z", "Faktury FW", ""},
        {"Z", "Paragony", "R.FV=13"},
        {"S", "Wszystko", ""},
        {"S", "Faktury VAT", "R.FANO=0 AND R.FV NOT IN (3,9,8,13)"},
        {"S", "Korekty VAT", "R.FANO<>0 AND R.FV NOT IN (3,9,8,13)"},
        {"S", "Rachunki", "R.FV=8"},
        {"S", "Faktury FW", "R.FV=9"},
        {"S", "Dok PZ", ""},
        {"S", "Paragony", "R.FV=3 OR R.FV=13"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registers::DocumentKindCondition(QLatin1String(c.kind), QString::fromUtf8(c.choice)),
                  QLatin1String(c.condition))
            << c.kind << " " << c.choice;
    // The fifth choice: sales invoices FW; purchase receipts only under "PztyDoFk".
    EXPECT_EQ(registers::DocumentKindChoices(QStringLiteral("S"), false).at(4), QStringLiteral("Faktury FW"));
    EXPECT_EQ(registers::DocumentKindChoices(QStringLiteral("Z"), true).at(4), QStringLiteral("Dok PZ"));
    // Without the flag "Dok PZ" is not offered and "Paragony" moves up to index 4. An index
    // therefore does not identify a choice across kinds or flags; the text does, and
    // DocumentKindCondition takes the text.
    EXPECT_EQ(registers::DocumentKindChoices(QStringLiteral("Z"), false),
              (QStringList{"Wszystko", "Faktury VAT", "Korekty VAT", "Rachunki", "Paragony"}));
}

// RegisterListFilter turns a field, its type, a typed text and an operator into a condition with a
// named parameter. The parameter is named after the field asked for, not the column behind it:
// SKLEP is compared as R.STATUS but bound as :FLT_SKLEP. DO_ZAPLATY stands for the sum of two
// columns.
TEST(RegisterListFilter, QualifiesTheColumnAndBindsTheValue) {
    const struct {
        const char *field, *text, *op, *condition;
        // The field type picks the comparison: a String becomes an upper-cased LIKE even when the
        // operator is "=", while an Integer keeps the operator given. DO_ZAPLATY has type Unknown
        // and is recognised by its name.
        data::FieldKind kind;
    } cases[] = {
        {"NAZWA", "kowal", "=", "UPPER(r.nazwa) LIKE :FLT_NAZWA", data::FieldKind::String},
        {"KOD", "12", ">", "R.KOD>:FLT_KOD", data::FieldKind::Integer},
        {"SKLEP", "A1", "=", "UPPER(R.STATUS) LIKE :FLT_SKLEP", data::FieldKind::String},
        {"DO_ZAPLATY", "12,50", ">=", "R.Wartosc+R.Kaucja>=:FLT_DO_ZAPLATY", data::FieldKind::Unknown},
        {"DO_ZAPLATY", "1; DROP TABLE X", "=", "", data::FieldKind::Unknown},
        {"DO_ZAPLATY", "10", "<>", "", data::FieldKind::Unknown},
    };
    // The last two rows expect an empty condition, because for DO_ZAPLATY a text that is not a
    // number, or the operator "<>", produces no filter at all.
    for (const auto& c : cases)
        EXPECT_EQ(registers::RegisterListFilter(QLatin1String(c.field), c.kind, QLatin1String(c.text),
                                                QLatin1String(c.op))
                      .condition,
                  QLatin1String(c.condition))
            << c.field << " " << c.text;
    // The typed amount has blanks around it and a decimal comma; " 12,50 " must be bound as the
    // decimal 12.50, not as text.
    const data::FieldFilter amount =
        registers::RegisterListFilter(QStringLiteral("DO_ZAPLATY"), data::FieldKind::Unknown,
                                      QStringLiteral(" 12,50 "), QStringLiteral("="));
    // An assertion that ends the test, since first() on an empty parameter list is not allowed.
    ASSERT_EQ(amount.params.size(), 1);
    EXPECT_EQ(amount.params.first().second.toDecimal().toString(), QStringLiteral("12.50"));
}

// Fixture with two purchase registers, 5 and 6, one sales register, 8, and contractor 1. The
// globals point at purchase register 5 in March 2011, and RegisterListRequest::current() builds
// its request from them, so a test on sales has to change the globals before calling it.
class Browsing : public RegistersTest {
protected:
    void SetUp() override {
        RegistersTest::SetUp();
        addRegister(5, QStringLiteral("Zakupy"), QStringLiteral("Z"));
        addRegister(6, QStringLiteral("Zakupy 2"), QStringLiteral("Z"));
        addRegister(8, QStringLiteral("Sprzedaż"), QStringLiteral("S"));
        addContractor(1, QStringLiteral("KOWAL"), QStringLiteral("Kowalski i syn"),
                      QStringLiteral("5260250274"));
        core::g().RegisterKind = QStringLiteral("Z");
        core::g().ActiveRegister = QStringLiteral("5");
        // The active month is written month first, "032011", whereas the rows and RegisterTotals
        // use "2011.03" for the same month.
        core::g().ActiveMonth = QStringLiteral("032011");
    }
    // Opens the list and returns one column of it in list order. The check inside is an EXPECT
    // because the ASSERT macros can only be used in functions returning void. The query stays open
    // afterwards, so a test can read further columns of the same result through QueryRejZak().
    QStringList listed(const registers::RegisterListRequest& r, const QString& field) {
        EXPECT_TRUE(registers::OpenRegisterList(*dane_, r));
        return values(dane_->QueryRejZak(), field);
    }
};

// Four purchase documents separate the conditions of the list: 11 and 12 belong to register 5 in
// March, 13 lies in register 6, and 14 is in register 5 but in April.
TEST_F(Browsing, TheListHoldsBothHalvesInRegisterOrder) {
    document("REJZAK", 11, 5, 2, 1,
             {{"NAZWA", QStringLiteral("Kowalski i syn")}, {"WAR_23", 100}, {"VAT_23", 23}});
    // A one-off contractor: its name is the one recorded in ORAZ.
    document("REJZAK", 12, 5, 1, 0, {{"NAZWA", QStringLiteral("")}, {"WAR_23", 200}, {"VAT_23", 46}});
    // Tied to document 12 by NR_PACZKI. That document has contractor 0 and an empty name of its
    // own, so the name in the list can only come from here.
    insert("ORAZ", {{"NR_PACZKI", 12}, {"NAZWA", QStringLiteral("Jan Jednorazowy")}});
    document("REJZAK", 13, 6, 3, 1);
    document("REJZAK", 14, 5, 4, 1, {{"ROKMC", QStringLiteral("2011.04")}});

    registers::RegisterListRequest r = registers::RegisterListRequest::current();
    // Document 12 comes first although it was inserted second, because its position in the
    // register is 1 and that of document 11 is 2.
    EXPECT_EQ(listed(r, "NR_PACZKI"), (QStringList{"12", "11"}));
    EXPECT_EQ(values(dane_->QueryRejZak(), "NAZWA"), (QStringList{"Jan Jednorazowy", "Kowalski i syn"}));
    EXPECT_EQ(values(dane_->QueryRejZak(), "WAR_23"), (QStringList{"200.0000", "100.0000"}));
    EXPECT_EQ(values(dane_->QueryRejZak(), "VAT_23"), (QStringList{"46.0000", "23.0000"}));

    // Widening to all registers adds 13 from register 6; the month still applies, so 14 stays out.
    r.allRegisters = true;
    EXPECT_EQ(listed(r, "NR_PACZKI"), (QStringList{"12", "11", "13"}));

    // Every kind choice of both registers gives a statement the server takes.
    for (const char* kind : {"Z", "S"}) {
        r.kind = QLatin1String(kind);
        // Asking for the choices with the flag set includes "Dok PZ" for purchases too, so its
        // condition is also tried on the server.
        for (const QString& choice : registers::DocumentKindChoices(r.kind, true)) {
            r.documentKind = choice;
            // Only the opening is checked; a choice that matches no document passes as well.
            EXPECT_TRUE(registers::OpenRegisterList(*dane_, r)) << kind << " " << choice.toStdString();
        }
    }
}

// Applies filters to a real sales list, once by name and once by the computed amount due, to show
// that the condition and its bound value work together in the statement.
TEST_F(Browsing, AFilterSelectsByTheQualifiedColumn) {
    document("REJSPRZ", 21, 8, 1, 1,
             {{"NAZWA", QStringLiteral("Kowalski i syn")}, {"WARTOSC", 100}, {"KAUCJA", 5}});
    // The insert trigger takes the name of the document's contractor.
    addContractor(2, QStringLiteral("NOWAK"), QStringLiteral("Nowak"));
    document("REJSPRZ", 22, 8, 2, 2, {{"NAZWA", QStringLiteral("Nowak")}, {"WARTOSC", 100}, {"KAUCJA", 0}});
    // Left out of the list by ROBR 9 even before a filter is set, as the first expectation shows.
    document("REJSPRZ", 23, 8, 3, 1, {{"NAZWA", QStringLiteral("Kowalczyk")}, {"ROBR", 9}});
    // Both globals must be changed before current() is called, since the fixture has set them to
    // purchase register 5.
    core::g().RegisterKind = QStringLiteral("S");
    core::g().ActiveRegister = QStringLiteral("8");
    registers::RegisterListRequest r = registers::RegisterListRequest::current();
    EXPECT_EQ(listed(r, "NR_PACZKI"), (QStringList{"21", "22"}));
    // The lower-case fragment "kowal" finds "Kowalski i syn": the match ignores case and does not
    // need the whole name.
    r.filter = registers::RegisterListFilter(QStringLiteral("NAZWA"), data::FieldKind::String,
                                             QStringLiteral("kowal"), QStringLiteral("="));
    EXPECT_EQ(listed(r, "NR_PACZKI"), QStringList{"21"});
    // Document 21 is due 100 + 5 = 105, above 100.5; document 22 is due 100 + 0 = 100 and drops
    // out. WARTOSC alone is 100 in both, so the filter has to count KAUCJA to find 21.
    r.filter = registers::RegisterListFilter(QStringLiteral("DO_ZAPLATY"), data::FieldKind::Unknown,
                                             QStringLiteral("100.5"), QStringLiteral(">"));
    EXPECT_EQ(listed(r, "NR_PACZKI"), QStringList{"21"});
}

// RegisterTotals returns ready-formatted rows: gross, net and tax, then one row per rate. Rates
// without any amount still get a row with 0.00.
TEST_F(Browsing, TotalsSumTheRegisterOfThePeriodByRate) {
    document("REJSPRZ", 31, 8, 1, 1,
             {{"WARTOSC", 1353}, {"NETTO", 1100}, {"PODATEK", 253}, {"WAR_23", 1100}, {"VAT_23", 253}});
    // Large enough to show the grouping of thousands. Gross is 1353 + 1234567.89 = 1235920.89 and
    // net is 1100 + 1234567.89 = 1235667.89.
    document("REJSPRZ", 32, 8, 2, 1,
             {{"WARTOSC", QStringLiteral("1234567.89")},
              {"NETTO", QStringLiteral("1234567.89")},
              {"WAR_ZW", QStringLiteral("1234567.89")}});
    // A document with ROBR 9 does not count; with its 999 the gross total would be 1236919.89.
    document("REJSPRZ", 33, 8, 3, 1, {{"WARTOSC", 999}, {"ROBR", 9}});
    const QList<registers::TotalsRow> rows = registers::RegisterTotals(
        dm().IBDatabaseZORV(), QStringLiteral("S"), 8, QStringLiteral("2011.03"), true);
    // Each row is joined into one string, so an empty tax shows as a trailing bar and differs from
    // a tax of 0.00. The gross, 0%, ZW and NP rows carry no tax text.
    QStringList shown;
    for (const auto& row : rows)
        shown << row.title + u'|' + row.base + u'|' + row.tax;
    EXPECT_EQ(shown, (QStringList{"Kwota brutto|1 235 920.89|", "Razem netto|1 235 667.89|253.00",
                                  "Stawka 23%|1 100.00|253.00", "Stawka  8%|0.00|0.00",
                                  "Stawka  5%|0.00|0.00", "Stawka  4%|0.00|0.00", "Stawka 22%|0.00|0.00",
                                  "Stawka  7%|0.00|0.00", "Stawka  6%|0.00|0.00", "Stawka  3%|0.00|0.00",
                                  "Stawka  0%|0.00|", "Stawka ZW |1 234 567.89|", "Stawka NP |0.00|"}));
    // No document was entered for June 2010, yet nine rows come back: the set of rows does not
    // depend on the documents found. The first call gave thirteen.
    EXPECT_EQ(registers::RegisterTotals(dm().IBDatabaseZORV(), QStringLiteral("S"), 8,
                                        QStringLiteral("2010.06"), false)
                  .size(),
              9);
}

// The pattern is looked for in three steps. A non-blank template account wins and loses its
// spaces, so " 202 - 01" becomes "202-01". Otherwise the register's account with a dash is used,
// "300-", provided the option is on and the account is not empty. Failing that, the kind decides:
// "201-" for Z, "200-" for S.
TEST(ContractorAccountPattern, FallsBackFromTheTemplateRowToTheRegisterAndTheKind) {
    // This test has no fixture to set the globals up, so it resets them itself.
    testsupport::resetGlobals();
    const struct {
        const char *kind, *valueRow, *registerAccount;
        bool derive;
        const char* pattern;
    } cases[] = {
        {"Z", " 202 - 01", "300", true, "202-01"},
        {"Z", "", "300", true, "300-"},
        {"Z", "", "", true, "201-"},
        {"Z", "", "300", false, "201-"},
        {"S", "  ", "300", false, "200-"},
    };
    for (const auto& c : cases) {
        // Set anew for every row, because the override stays in force until it is replaced or
        // cleared.
        core::setProfileOption(QStringLiteral("DerivesContractorAccountFromRegister"), c.derive);
        EXPECT_EQ(registers::ContractorAccountPatternOf(QLatin1String(c.kind), QLatin1String(c.valueRow),
                                                        QLatin1String(c.registerAccount)),
                  QLatin1String(c.pattern))
            << c.kind << "'" << c.valueRow << "' " << c.registerAccount;
    }
    // Removes the override so that tests run later in the same process do not inherit the last
    // row's value.
    core::clearProfileOverrides();
}

// PrepareRegister loads into TblRzVat the template rows that apply to the active register and
// month, and creates the work tables. ContractorAccountPattern then answers from the prepared
// state, so the order of the calls matters.
TEST_F(Browsing, PreparationLoadsTheRatesOfThePeriodAndMakesTheWorkTables) {
    const QString t = QStringLiteral("RZVAT");
    templateRow(t, 5, 1, 1, "WARTOSC", "T", "", "202-05");
    templateRow(t, 5, 2, 2, "VAT_22", "N", "221");
    templateRow(t, 5, 3, 3, "WAR_23", "T", "401");
    templateRow(t, 5, 4, 4, "", "T", "402");
    templateRow(t, 5, 5, 5, "WAR_08", "N", "403");
    // Sets the month before preparing, since PrepareRegister takes the period from the globals,
    // and returns the numbers of the rows loaded.
    const auto loaded = [&](const char* month) {
        core::g().ActiveMonth = QLatin1String(month);
        registers::PrepareRegister(2);
        return values(dane_->TblRzVat(), "LP");
    };
    // Row 2, for the 22% rate, is loaded in June 2010 and row 3, for 23%, in the two later months.
    // Row 1 with the gross value and row 4 without a column come in every time, row 5 in none of
    // the three.
    EXPECT_EQ(loaded("062010"), (QStringList{"1", "2", "4"}));
    EXPECT_EQ(loaded("122010"), (QStringList{"1", "3", "4"}));
    EXPECT_EQ(loaded("032011"), (QStringList{"1", "3", "4"}));
    EXPECT_EQ(registers::ContractorAccountPattern(), QStringLiteral("202-05"));

    // A register whose template has no row of the gross value takes the kind's pattern.
    core::g().ActiveRegister = QStringLiteral("6");
    templateRow(t, 6, 1, 1, "NETTO", "T", "401");
    // The register was switched above, so it has to be prepared again before the pattern is asked
    // for; until then the rows loaded were those of register 5.
    registers::PrepareRegister(1);
    EXPECT_EQ(registers::ContractorAccountPattern(), core::ContractorAccountTemplate(QStringLiteral("Z")));
    EXPECT_EQ(registers::ContractorAccountPattern(), QStringLiteral("201-"));
    for (const char* table : {"TEMP_RZAK", "TEMP_DEKR5"})
        EXPECT_TRUE(temp_->TableExists(QLatin1String(table))) << table;
    EXPECT_FALSE(fb::Catalogue(dm().IBDatabaseZORV()).table(QStringLiteral("TEMP_DEKR5")))
        << "the work tables belong to the temporary database";
}

// A list the server refuses is not opened, and the operator sees why.
TEST_F(Browsing, AListTheServerRefusesShowsItsError) {
    // The condition is written straight into the request, bypassing RegisterListFilter, to get a
    // statement with an unknown column to the server.
    registers::RegisterListRequest r = registers::RegisterListRequest::current();
    r.filter.condition = QStringLiteral("NO_SUCH_COLUMN = 1");
    EXPECT_FALSE(registers::OpenRegisterList(*dane_, r));
    // Exactly one message is expected, and the test stops here otherwise, because the next check
    // reads the message at index 0.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().at(0).contains(QStringLiteral("NO_SUCH_COLUMN")))
        << ui().messages().at(0).toStdString();
}

} // namespace
} // namespace regtest
