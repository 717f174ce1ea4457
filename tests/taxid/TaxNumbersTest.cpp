/*
 * Checks the rules for tax numbers and bank accounts first on plain values, then with a scripted
 * user, then against a database. The first test passes every input in directly and asks no
 * questions. The interaction test queues an answer before each call that should ask, and
 * afterwards reads the log of questions. The database tests cover what depends on stored data: the
 * country prefix, which follows a global parameter, and the filter that finds contractors by NIP.
 */
#include "core/helpers/TaxNumbers.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/params/Param.h"
#include "taxid/NipService.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// 5260250274 is a valid NIP; 1234567890's first nine digits weigh to a
// remainder of 10, which no tenth digit can match.
// 61 1090 1014 0000 0712 1981 2874 is a valid Polish account.
TEST(TaxNumbers, NipAndBankAccountChecks) {
    // Check digit of 526025027: 5*6 + 2*5 + 6*7 + 0*2 + 2*3 + 5*4 + 0*5 + 2*6 + 7*7 = 169, and 169
    // mod 11 = 4, the tenth digit. allowEmpty applies to what is left without prefix and
    // separators, so "PL" counts as empty.
    struct NipCase {
        const char* nip;
        bool allowEmpty;
        bool valid;
    } nips[] = {
        {"5260250274", false, true},
        {"526-025-02-74", false, true},
        {"PL 526-025-02-74", false, true},
        {"5260250275", false, false}, // check digit off by one
        {"1234567890", false, false}, // remainder 10
        {"1234567891", false, false},
        {"526025027", false, false},   // nine digits
        {"52602502744", false, false}, // eleven digits
        {"PL", true, true},
        {"PL", false, false},
        {"", true, true},
        {"  - ", false, false},
    };
    // The second argument is false, so an invalid number is just refused; the next test passes
    // true and gets a question.
    for (const NipCase& c : nips)
        EXPECT_EQ(core::CheckNip(QString::fromUtf8(c.nip), false, c.allowEmpty), c.valid)
            << c.nip << c.allowEmpty;

    // Only Polish accounts are verified. The German number passes even with its check digits
    // replaced by 00, while a Polish one fails after one changed digit or two swapped neighbours.
    struct AccountCase {
        const char* account;
        bool valid;
    } accounts[] = {
        {"61109010140000071219812874", true},
        {"61 1090 1014 0000 0712 1981 2874", true},
        {"61-1090-1014-0000-0712-1981-2874", true},
        {"PL61109010140000071219812874", true},
        {"PL 61 1090 1014 0000 0712 1981 2874", true},
        {"61109010140000071219812875", false}, // one digit changed
        {"PL61109010140000071219812875", false},
        {"61109010140000071219812784", false}, // two digits swapped
        {"DE89370400440532013000", true},      // foreign: not checked
        {"DE00370400440532013000", true},
        {"", false},
        {" - ", false},
        {"PL61109010140000071219X12874", false}, // a letter inside
    };
    for (const AccountCase& c : accounts)
        EXPECT_EQ(core::IsValidBankAccount(QString::fromUtf8(c.account)), c.valid) << c.account;

    // The digits are 98 minus the remainder modulo 97: 98 - 89 = 9, which must come back as "09"
    // with its leading zero. The account is passed with 00 in their place.
    struct DigitsCase {
        const char* account;
        const char* digits;
    } checkDigits[] = {
        {"00109010140000071219810027", "09"}, // remainder 89
        {"00109010140000071219812874", "61"},
        {"PL00109010140000071219812874", "61"},
        {"00 1090 1014 0000 0712 1981 2874", "61"},
    };
    for (const DigitsCase& c : checkDigits)
        EXPECT_EQ(core::BankAccountCheckDigits(QString::fromUtf8(c.account)), QString::fromUtf8(c.digits))
            << c.account;

    // The code is put in front only in modes 1 and 2 with the setting on. Otherwise the number is
    // just trimmed. A blank number stays empty and does not turn into a bare "DE".
    struct CountryCase {
        const char* code;
        const char* nip;
        int mode;
        bool setting;
        const char* result;
    } countries[] = {
        {"DE", "  123456789", 1, true, "DE 123456789"}, {"DE", "123456789", 2, true, "DE 123456789"},
        {"DE", "DE123456789", 1, true, "DE123456789"}, // already prefixed
        {"DE", "  123456789", 3, true, "123456789"},    {"DE", "  123456789", 0, true, "123456789"},
        {"DE", "  123456789", 1, false, "123456789"},   {"DE", "   ", 1, true, ""},
    };
    for (const CountryCase& c : countries)
        EXPECT_EQ(
            core::NipWithCountryCode(QString::fromUtf8(c.code), QString::fromUtf8(c.nip), c.mode, c.setting),
            QString::fromUtf8(c.result))
            << c.nip << c.mode << c.setting;
}

TEST(TaxNumbers, InvalidNipAsksAndContinuesOnlyOnTheFirstButton) {
    core::ScopedScriptedInteraction ui;
    // The answer has to be queued before the call that asks for it. Index 0 is the first button,
    // the only one that lets the invalid number through.
    ui.answerChoice(0);
    EXPECT_TRUE(core::CheckNip(QStringLiteral("526-025-02-75"), true, false));
    ui.answerChoice(1);
    EXPECT_FALSE(core::CheckNip(QStringLiteral("526-025-02-75"), true, false));
    ui.answerChoice(-1); // closed: the default answer stands
    EXPECT_FALSE(core::CheckNip(QStringLiteral("PL"), true, false));
    // A valid number asks nothing.
    EXPECT_TRUE(core::CheckNip(QStringLiteral("5260250274"), true, false));

    // Four calls but three questions, as the valid number asks none. This is an ASSERT because the
    // entries are read by index below.
    ASSERT_EQ(ui.log().size(), 3u);
    EXPECT_EQ(ui.log()[0].caption, QStringLiteral("Twój wybór "));
    EXPECT_EQ(ui.log()[0].text, QStringLiteral("Błędny numer NIP:\r\n526-025-02-75!!!"));
    EXPECT_EQ(ui.log()[2].text, QStringLiteral("Błędny numer NIP:\r\nPL!!!"));
}

class TaxNumbersDb : public testsupport::DbTest {};

// The three-argument call takes the setting from the stored parameters. The same call gives a
// different result right after the write, so the value must not be kept from the first call.
TEST_F(TaxNumbersDb, CountryPrefixFollowsTheSalesSetting) {
    const QString code = QStringLiteral("DE"), nip = QStringLiteral(" 123456789");
    EXPECT_EQ(core::NipWithCountryCode(code, nip, 1), QStringLiteral("123456789")); // off by default
    core::ParamStore().WriteGlobalValue(QStringLiteral("CzyDodacKrajDoNipu"), QStringLiteral("SPRZEDAZ"),
                                        true, core::KindBoolean);
    EXPECT_EQ(core::NipWithCountryCode(code, nip, 1), QStringLiteral("DE 123456789"));
    EXPECT_EQ(core::NipWithCountryCode(code, nip, 3), QStringLiteral("123456789"));
}

// Contractors 11 and 12 hold the same NIP with and without dashes, and both must be found, so the
// comparison ignores the dashes.
TEST_F(TaxNumbersDb, ContractorsByNipFilterJoinsTheCodesFound) {
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, NIP, STATUS) VALUES (11, 'a', '526-025-02-74', 0)"));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, NIP, STATUS) VALUES (12, 'b', '5260250274', 0)"));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, NIP, STATUS) VALUES (13, 'c', '7770001112', 0)"));
    const QString filter = taxid::ContractorsByNipFilter(QStringLiteral("526-025-02-74"));
    // The order of the codes in the filter is not part of the check, so the terms are split and
    // sorted first.
    QStringList terms = filter.split(QStringLiteral(" OR "));
    terms.sort();
    EXPECT_EQ(terms, (QStringList{QStringLiteral("KOD=11"), QStringLiteral("KOD=12")}));
    // No match still gives a condition on the code, not an empty text.
    EXPECT_EQ(taxid::ContractorsByNipFilter(QStringLiteral("999")), QStringLiteral("kod=-9999"));
    // The number is a bound value: a quote is only a character of it.
    EXPECT_EQ(taxid::ContractorsByNipFilter(QStringLiteral("1' OR '1'='1")), QStringLiteral("kod=-9999"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE KOD IN (11, 12, 13)")).toInt(), 3);
}

} // namespace
