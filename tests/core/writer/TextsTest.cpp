/*
 * Checks the Polish titles, names, captions and document numbers that the core builds from global
 * state, the installation profile and stored parameters. The functions under test take few
 * arguments and read the rest from that state, so each test sets globals or parameters first and
 * calls afterwards. DocumentKinds touches only the globals and resets them around each test, while
 * Captions stands on the database fixture because it writes parameters through ParamStore. Within
 * a test, later expectations build on values written earlier, so the order of the steps matters.
 */
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/texts/DocumentKindNames.h"
#include "core/texts/PrintoutCaptions.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the arguments and the two globals that go in, then the expected group
// title and single-document name. activeMonth is month then year, so "062014" is June 2014.
struct KindCase {
    int kind, variant, eu;
    const char* registerKind;
    const char* activeMonth;
    const char* documentText;
    const char* title;
    const char* name;
};

class DocumentKinds : public ::testing::Test {
protected:
    void SetUp() override { testsupport::resetGlobals(); }
    // Resetting after the test as well keeps a register kind or month from leaking into tests of
    // other fixtures.
    void TearDown() override { testsupport::resetGlobals(); }
};

TEST_F(DocumentKinds, TitlesAndNames) {
    const KindCase cases[] = {
        {3, 1, 0, "S", "062014", "", "PARAGONY ZWROT-KOREKTA ", "PARAGON ZWROT"},
        {1, 2, 0, "S", "062014", "", "FAKTURY VAT-KOREKTA ", "FAKTURA VAT - KOREKTA "},
        {1, 0, 1, "S", "062013", "", "FAKTURY WEWNĘTRZNE (UE)", "FAKTURA WEWNĘTRZNA (UE)"},
        {1, 0, 1, "Z", "012014", "", "DOKUMENTY WEWNĘTRZNE (UE)", "DOKUMENT WEWNĘTRZNY (UE)"},
        {7, 0, 0, "S", "062014", "", "FAKTURY-EXPORT", "FAKTURA Z IMPORTU"},
        {7, 0, 0, "Z", "062014", "", "FAKTURY Z IMPORTU", "FAKTURA Z IMPORTU"},
        {9, 0, 0, "S", "062014", "", "RACHUNKI WEWNĘTRZNE", "RACHUNEK WEWNĘTRZNY"},
        {99, 0, 0, "S", "062014", "", "DOWÓD DOSTAWY", ""},
        {8, 0, 0, "S", "062014", "", "RACHUNKI ", "RACHUNEK "},
        {111, 92, 0, "Z", "062014", "", "DOKUMENTY WZ-KOREKTA", "DOKUMENT WZ-KOREKTA"},
        {5, 0, 0, "S", "062014", "", "", ""},
        {1, 0, 0, "S", "062014", "FP/12/RO", "FAKTURY VAT", "FAKTURA VAT - PARAGON (RO)"},
        {1, 0, 0, "S", "062014", "FP/12", "FAKTURY VAT", "FAKTURA DO PARAGONU"},
    };
    for (const auto& c : cases) {
        // Neither function receives the register side or the month, so both globals must be in
        // place before the calls. Kind 7 shows the effect: its title is FAKTURY-EXPORT on side S
        // and FAKTURY Z IMPORTU on side Z.
        core::g().RegisterKind = QString::fromLatin1(c.registerKind);
        core::g().ActiveMonth = QString::fromLatin1(c.activeMonth);
        EXPECT_EQ(core::DocumentKindGroupTitle(c.kind, c.variant, c.eu), QString::fromUtf8(c.title))
            << c.kind;
        // Only the name looks at the document text. For kind 1 the title stays FAKTURY VAT, while
        // "FP/12" names the document FAKTURA DO PARAGONU and "FP/12/RO" names it FAKTURA VAT -
        // PARAGON (RO).
        EXPECT_EQ(core::DocumentKindName(c.kind, c.variant, c.eu, QString::fromLatin1(c.documentText)),
                  QString::fromUtf8(c.name))
            << c.kind << " " << c.documentText;
    }
}

TEST_F(DocumentKinds, IntraCommunityTitlesBySide) {
    core::setProfileOption(QStringLiteral("UsesWdtWntTitles"), true);
    core::g().ActiveMonth = QStringLiteral("052020");
    core::g().RegisterKind = QStringLiteral("S");
    EXPECT_EQ(core::DocumentKindGroupTitle(1, 1, 1), QStringLiteral("FAKTURY WDT-KOREKTA "));
    core::g().RegisterKind = QStringLiteral("Z");
    EXPECT_EQ(core::DocumentKindGroupTitle(1, 0, 1), QStringLiteral("FAKTURY WNT"));
    // The profile option changes the group title only; the single document keeps the name it has
    // in the table above for side Z.
    EXPECT_EQ(core::DocumentKindName(1, 0, 1, QString()), QStringLiteral("DOKUMENT WEWNĘTRZNY (UE)"));
}

class Captions : public testsupport::DbTest {};

TEST_F(Captions, MonthAndYearCaptions) {
    // The month lies in 2024 and the year is 2025 on purpose, so each caption shows which of the
    // two globals it was built from: the month until INNY_ROK_OBRACHUNKOWY is true, the year
    // afterwards.
    core::g().ActiveMonth = QStringLiteral("032024");
    core::g().ActiveYear = QStringLiteral("2025");
    EXPECT_EQ(core::ActiveMonthCaption(), QStringLiteral(">> MARZEC 2024 << "));
    EXPECT_EQ(core::FinancialYearCaption(1), QStringLiteral("ROK OBRACHUNKOWY:2024"));
    EXPECT_EQ(core::FinancialYearCaption(2),
              QStringLiteral("ROK OBRACHUNKOWY:2024  OKRES SPRAWOZDAWCZY:Marzec 2024"));
    core::ParamStore().WriteValue(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), true, core::KindBoolean,
                                  core::ScopeGlobal);
    EXPECT_EQ(core::FinancialYearCaption(1), QStringLiteral("ROK OBRACHUNKOWY:2025"));
    core::ParamStore().SetCompanyName(QStringLiteral("Firma Żak"));
    // Only the two ends are compared, so the text between them may vary from run to run.
    EXPECT_TRUE(core::PrintoutHeader().startsWith(QStringLiteral(">> Qarto FK << Druk DN:")));
    EXPECT_TRUE(core::PrintoutHeader().endsWith(QStringLiteral("     Firma Żak")));
}

TEST_F(Captions, CashReportNumbersByKind) {
    // Kind 0 numbers by day and month, kind 2 by month and year, and kind 3 gives no number. Kind
    // 1 splits the month into three parts: 10 May is still part 1, 11 May opens part 2 and 21 May
    // falls in part 3.
    const std::tuple<int, QDate, QString> cases[] = {
        {0, QDate(2024, 5, 10), QStringLiteral("1005/7")},
        {1, QDate(2024, 5, 10), QStringLiteral("1-05/7")},
        {1, QDate(2024, 5, 11), QStringLiteral("2-05/7")},
        {1, QDate(2024, 5, 21), QStringLiteral("3-05/7")},
        {2, QDate(2024, 5, 31), QStringLiteral("052024/7")},
        {3, QDate(2024, 5, 31), QString()},
    };
    for (const auto& [kind, date, number] : cases) {
        core::ParamStore().WriteValue(QStringLiteral("RodzajRaportuKasowego"), kind, core::KindInteger,
                                      core::ScopeGlobal);
        EXPECT_EQ(core::CashReportNumber(7, date), number) << kind;
    }
}

TEST_F(Captions, StampNumbers) {
    EXPECT_EQ(core::StampNumber(1), 1);
    EXPECT_EQ(core::CashStampNumber(1), 3);
    core::setProfileOption(QStringLiteral("UsesWorkstationStamps"), true);
    const QString station = QStringLiteral("KOMP_") + core::ParamStore().StationNoText();
    // A stored 0 counts as no stamp of the workstation's own, so StampNumber still returns its
    // argument.
    core::ParamStore().WriteLocationValue(station, QStringLiteral("NR_STEMPLA_NAFA"),
                                          QStringLiteral("SPRZEDAZ"), 0, core::KindInteger);
    EXPECT_EQ(core::StampNumber(1), 1);
    core::ParamStore().WriteLocationValue(station, QStringLiteral("NR_STEMPLA_NAFA"),
                                          QStringLiteral("SPRZEDAZ"), 5, core::KindInteger);
    // Stored stamp 5 becomes 305, and the cash stamp then agrees with it instead of returning 3.
    EXPECT_EQ(core::StampNumber(1), 305);
    EXPECT_EQ(core::CashStampNumber(1), 305);

    core::setProfileOption(QStringLiteral("UsesStampChangeDate"), true);
    const QDate change(2024, 4, 1);
    // The change date is stored as a count of days from ZeroDate, not as date text.
    core::ParamStore().WriteGlobalValue(QStringLiteral("OdKiedyNowyStempel"), QStringLiteral("SPRZEDAZ"),
                                        core::ZeroDate().daysTo(change), core::KindInteger);
    // The new stamp holds from the change date itself: 31 March gives 302, 1 April gives 305. An
    // invalid date is treated like one after the change.
    EXPECT_EQ(core::InvoiceStampNumber(1, change.addDays(-1)), 302);
    EXPECT_EQ(core::InvoiceStampNumber(1, change), 305);
    EXPECT_EQ(core::InvoiceStampNumber(1, QDate()), 305);
}

} // namespace
