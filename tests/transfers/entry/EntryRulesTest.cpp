// The entry window's rules that need no window: type lists, ZUS and tax
// types, title length, the tax title, the white-list result line and the
// confirmation number of a payee's account.

#include "taxid/NipService.h"
#include "transfers/data/TransferEntry.h"

#include <gtest/gtest.h>

namespace {

using namespace transfers;

// Format "1" has a list of its own, in which ZUS and tax both carry number 110. The other codes
// tried, the empty one included, share the second list. "11" shows that the code is compared as a
// whole and not by its first character.
TEST(TransferEntryRules, TypeListsFollowTheExportFormat) {
    EXPECT_EQ(TransferTypes(QStringLiteral("1")),
              (QStringList{"110 Polecenie przelewu", "110 Płatność ZUS", "110 Przelew-PODATEK"}));
    const QStringList others{"110 Polecenie przelewu", "210 Polecenie zapłaty", "300 Przelew-PODATEK",
                             "310 Wpłata-PODATEK"};
    for (const char* code : {"6", "M", "", "11"})
        EXPECT_EQ(TransferTypes(QString::fromLatin1(code)), others) << code;
    EXPECT_EQ(TitleLineLength(QStringLiteral("6")), 40);
    EXPECT_EQ(TitleLineLength(QStringLiteral("1")), 35);
    // A null code gets the 35 characters of format "1", although its type list is the general one.
    EXPECT_EQ(TitleLineLength(QString()), 35);
}

// Each row runs one type text through the number, kind and save rules. Kind can't be derived from
// the number, since 110 stands for an ordinary, a ZUS and a tax transfer alike, so the words
// decide.
TEST(TransferEntryRules, TypeNumberKindAndSaving) {
    struct Case {
        const char* type;
        int number;
        bool zus, tax;
        bool alone;     // may be saved without payee and own bank
        bool payeeOnly; // with the payee but without the own bank
    } cases[] = {
        {"110 Polecenie przelewu", 110, false, false, false, false},
        {"110 Płatność ZUS", 110, true, false, true, true},
        {"110 Przelew-PODATEK", 110, false, true, false, false},
        {"310 Wpłata-PODATEK", 310, false, true, false, false},
        {"120 ZUS", 120, true, false, true, true},
        {"Polecenie przelewu", 110, false, false, false, false}, // no number: 110
        {"", 110, false, false, false, false},
    };
    for (const Case& c : cases) {
        const QString t = QString::fromUtf8(c.type);
        EXPECT_EQ(TransferTypeNumber(t), c.number) << c.type;
        EXPECT_EQ(IsZusType(t), c.zus) << c.type;
        EXPECT_EQ(IsTaxType(t), c.tax) << c.type;
        // The two flags are payee present and own bank present. In this table only ZUS types may
        // lack either, and with both present each type can be saved.
        EXPECT_EQ(SaveAllowed(t, false, false), c.alone) << c.type;
        EXPECT_EQ(SaveAllowed(t, true, false), c.payeeOnly) << c.type;
        EXPECT_TRUE(SaveAllowed(t, true, true)) << c.type;
    }
}

// The title is put together from the fields: the NIP loses its dashes, and year 24, period letter
// M and number 05 become 24M05. With no description the symbol is repeated after /TXT/.
TEST(TransferEntryRules, TaxTitleAndAccount) {
    TaxFields f;
    f.firmNip = QStringLiteral("526-025-02-74");
    f.year = QStringLiteral("24");
    f.periodType = TaxPeriodTypes().at(0);
    f.periodNumber = QStringLiteral("05");
    f.symbol = QStringLiteral("VAT7");
    EXPECT_EQ(TaxTitle(f), QStringLiteral("/TI/N5260250274/OKR/24M05/SFP/VAT7/TXT/VAT7"));
    f.description = QStringLiteral("zaliczka");
    // Only the leading letter of the period type enters the title, so this gives 24K05.
    f.periodType = QStringLiteral("K- kwartał");
    EXPECT_EQ(TaxTitle(f), QStringLiteral("/TI/N5260250274/OKR/24K05/SFP/VAT7/TXT/zaliczka"));

    // The PL prefix is added just once; an account that already has it comes back unchanged.
    EXPECT_EQ(TaxAccount(QStringLiteral("10101010")), QStringLiteral("PL10101010"));
    EXPECT_EQ(TaxAccount(QStringLiteral("PL10101010")), QStringLiteral("PL10101010"));
}

// The account is 26 characters long. A hit shows its first six and last four digits. The status
// line is cut to 18 characters, as in "STATUSVAT:Czynny p".
TEST(TransferEntryRules, WhiteListResultLine) {
    const QString account = QStringLiteral("61109010140000071219812874");
    struct Case {
        QString account, answer;
        // `checked` says that the account was long enough to be looked up, `ok` that the answer
        // confirmed it. A service error is therefore checked but not ok.
        bool checked, ok;
        QString text;
    } cases[] = {
        {account, "NAZWA:Firma\nSTATUSVAT:Czynny podatnik\nKONTA:\n" + account, true, true,
         "Konto 611090...2874 O.K. STATUSVAT:Czynny p"},
        {account, "NAZWA:Firma\nSTATUSVAT:Zwolniony\nBrak konta", true, false,
         "STATUSVAT:Zwolnion Brak konta " + account},
        {account, "Błąd usługi", true, false, "Błąd usługi"},
        // 25 characters or less: not checked at all.
        {account.left(25), "NAZWA:Firma\nKONTA:\n" + account.left(25), false, false, ""},
    };
    for (const Case& c : cases) {
        const WhiteListLine line = AccountCheckLine(c.account, c.answer);
        EXPECT_EQ(line.checked, c.checked) << c.answer.toStdString();
        EXPECT_EQ(line.ok, c.ok) << c.answer.toStdString();
        EXPECT_EQ(line.text, c.text);
    }
}

// Counts the lines after a line that is exactly "KONTA:", so "KONTA: stare" does not start the
// list and a trailing line break adds nothing. Without such a line the result is -2, not 0.
TEST(TransferEntryRules, WhiteListAccountCount) {
    EXPECT_EQ(WhiteListAccountCount(QStringLiteral("NAZWA:A\nKONTA:\n111\n222\n")), 2);
    EXPECT_EQ(WhiteListAccountCount(QStringLiteral("KONTA: stare\nKONTA:\n111")), 1);
    EXPECT_EQ(WhiteListAccountCount(QStringLiteral("Brak danych")), -2);
}

TEST(WhiteListConfirmation, NumberOfTheDayUnknownAccountsAndInactivePayers) {
    const QString account = QStringLiteral("61109010140000071219812874");
    const QDate day(2026, 5, 5);
    const QString active = QStringLiteral("STATUSVAT:Czynny\nKONTA:\n") + account;
    struct Case {
        QString answer;
        // The sign tells whether the payer is active, and the size is the day when the account is
        // listed or 19 when it is not. An empty or failed answer confirms neither and gives -19.
        int kiedy;
    } cases[] = {
        {active, 260505},
        {QStringLiteral("STATUSVAT:Czynny\nKONTA:\n83101010100001234567890123"), 19},
        {QStringLiteral("STATUSVAT:Czynny\nBrak konta ") + account, 19},
        {QStringLiteral("STATUSVAT:Zwolniony\nKONTA:\n") + account, -260505},
        {QStringLiteral("5260250274-Błąd: Przekroczony czas"), -19}, // a failed call
        {QString(), -19},
    };
    for (const Case& c : cases)
        EXPECT_EQ(taxid::WhiteListConfirmation(c.answer, account, day), c.kiedy) << c.answer.toStdString();
    // The day is packed as yymmdd: 30 * 10000 + 12 * 100 + 31 = 301231.
    EXPECT_EQ(taxid::ConfirmationDay(QDate(2030, 12, 31)), 301231);
}

TEST(WhiteListConfirmation, AccountsOfAnAnswerAfterTheLastKontaLine) {
    // One line may hold several accounts separated by commas. Duplicates are dropped and the order
    // of first appearance is kept.
    EXPECT_EQ(taxid::WhiteListAccounts({"NAZWA:A", "KONTA:", "111", "222,333", "111"}),
              (QStringList{"111", "222", "333"}));
    EXPECT_EQ(taxid::WhiteListAccounts({"KONTA: stare", "999", "KONTA:", "111"}), QStringList{"111"});
    EXPECT_TRUE(taxid::WhiteListAccounts({"Brak konta"}).isEmpty());
}

} // namespace
