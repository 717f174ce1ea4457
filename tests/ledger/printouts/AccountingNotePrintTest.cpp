// The accounting note of one document: accounts of group 20 only, a line
// without amounts, the note without accounts, the formal note netting to a
// credit, and a preview whose PDF cannot be written.
#include "ledger/printouts/AccountingNotePrint.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/texts/AmountInWords.h"
#include "ledger/printouts/RegisterNotePrint.h"
#include "platform/db/Statements.h"
#include "printing/PdfService.h"
#include "printing/windows/fPodglad.h"
#include "tests/ledger/printouts/PrintoutsFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace ledgertest {
namespace {

using namespace ledger::printouts;

// Prints the accounting note of a small posted document and compares the captured output with
// expected texts. SetUp posts NK/1 as four lines on two accounts; then note() prints it with the
// chosen options, or a test opens the formal note by name. Both paths leave their result among the
// fixture's captured prints, which texts() splits into single strings. The row-text test needs no
// database and stays outside the fixture, while the PDF test builds layout and preview by hand.
class AccountingNotePrint : public PrintoutsTest {
protected:
    void SetUp() override {
        PrintoutsTest::SetUp();
        account(QStringLiteral("201-5"), QStringLiteral("Hurtownia Żuraw"));
        // KOD 5 is what the lines below refer to with .code = 5, and JAKPLACI 1 is the key for
        // which the formal note test adds its FZAPL row.
        run("INSERT INTO KARTOD (KOD, NAZWA, NAZWA2, NIP, STATUS, MIEJSCE, ULICA, NR_DOMU, K_POCZTY, "
            "TERM_ZAPL, "
            "JAKPLACI) VALUES (5, 'Hurtownia Żuraw', 'Sp. j.', '5260250274', 0, 'Łódź', 'Piotrkowska', '12', "
            "'90-001', 14, 1)");
        line({.position = 1,
              .account = "201-5",
              .debit = "50.00",
              .document = "NK/1",
              .day = 12,
              .text = "Obciążenie za transport",
              .code = 5});
        line({.position = 2,
              .account = "402-1",
              .credit = "50.00",
              .document = "NK/1",
              .day = 12,
              .text = "Koszty transportu",
              .code = 5});
        line({.position = 3,
              .account = "201-5",
              .credit = "173.45",
              .document = "NK/1",
              .day = 12,
              .text = "Uznanie za zwrot towaru",
              .code = 5});
        // Neither .debit nor .credit is set, so this line carries a text alone. The first test
        // depends on it for the absent "0.00" and for the number of account prints.
        line({.position = 4,
              .account = "201-5",
              .document = "NK/1",
              .day = 12,
              .text = "Uwaga bez kwot",
              .code = 5});
    }

    // Starts from wholeMay() and overrides two options, so the other settings stay as that helper
    // gives them. The document number has to match the one posted in SetUp.
    bool note(bool group20, bool withoutAccounts) {
        RegisterNotePrintouts p(dm());
        p.context = context(7, QStringLiteral("D"), QStringLiteral("WNKS"));
        p.context.documentNumber = QStringLiteral("NK/1");
        p.settings = wholeMay();
        p.settings.group20 = group20;
        p.settings.withoutAccounts = withoutAccounts;
        return p.Print();
    }
    // Each element is one line of the joined pages, so contains() and count() on this list compare
    // whole strings: "50.00" does not count as "0.00".
    QStringList texts() const { return last().pages.join(u'\n').split(u'\n'); }
};

// Account 201-5 stands on three of the four lines but only two of them have an amount, hence the
// expected count of 2: once for the debit of 50.00 and once for the credit of 173.45.
TEST_F(AccountingNotePrint, NoteMatchesItsReferenceAndZeroLinesPrintTheirTextOnly) {
    ASSERT_TRUE(note(false, false)) << ui().messages().join('\n').toStdString();
    const QStringList t = texts();
    EXPECT_TRUE(t.contains(QStringLiteral("Uwaga bez kwot")));
    EXPECT_FALSE(t.contains(QStringLiteral("0.00")));
    // The account prints only on the side of its amount.
    EXPECT_EQ(t.count(QStringLiteral("201-5")), 2);
    EXPECT_TRUE(matches(last(), QStringLiteral("accounting-note.txt")));
}

TEST_F(AccountingNotePrint, GroupTwentyPrintsOnlyTheTwentyLines) {
    ASSERT_TRUE(note(true, false));
    const QStringList t = texts();
    EXPECT_FALSE(t.contains(QStringLiteral("402-1")));
    EXPECT_FALSE(t.contains(QStringLiteral("Koszty transportu")));
    EXPECT_TRUE(t.contains(QStringLiteral("Obciążenie za transport")));
    EXPECT_TRUE(t.contains(QStringLiteral("173.45")));
}

TEST_F(AccountingNotePrint, NoteWithoutAccountsShowsAmountsAndTexts) {
    ASSERT_TRUE(note(false, true));
    const QStringList t = texts();
    // The option hides account numbers, not lines: "402-1" goes, while its text "Koszty
    // transportu" stays.
    for (const char* gone : {"Konto", "Kwota", "201-5", "402-1"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(gone))) << gone;
    for (const char* kept : {"Obciążyliśmy", "Treść", "Uznaliśmy", "50.00", "173.45", "Koszty transportu"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(kept))) << kept;
}

TEST_F(AccountingNotePrint, FormalNoteNettingToACreditPrintsThePositiveAmountAndItsWords) {
    run("INSERT INTO FZAPL (JAKPLACI, OPIS) VALUES (1, 'przelew')");
    // The opener passes only the document number, so the register is handed over through this
    // global, set before the window opens.
    core::g().ActiveRegister = QStringLiteral("7");
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmQrWydrNotaKS"), {QStringLiteral("NK/1")}));
    ASSERT_EQ(printed.size(), 1u) << ui().messages().join('\n').toStdString();
    const QStringList t = texts();
    // On 201-5 the credit of 173.45 less the debit of 50.00 leaves 123.45, printed without a sign.
    // Counting the 402-1 credit as well would give 173.45.
    EXPECT_TRUE(t.contains(QStringLiteral("Do zapłaty / zwrotu: 123.45")))
        << last().pages.join(u'\n').toStdString();
    // The expected words come from core::AmountInWords itself, so this checks which amount the
    // note spells out, not the spelling. Only the first returned piece is compared.
    const QString words =
        core::AmountInWords(100, *core::Decimal::parse(QStringLiteral("123.45"))).first().trimmed();
    EXPECT_TRUE(t.contains(QStringLiteral("słownie: ") + words)) << words.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Koszty transportu")))
        << "the formal note has the 20... lines only";
    EXPECT_TRUE(matches(last(), QStringLiteral("formal-note.txt")));
}

// GoogleTest does not let TEST and TEST_F share a suite name, so this test without a fixture has a
// suite of its own.
TEST(AccountingNoteText, OptionsMoveTheAmountIntoTheTextOrAppendTheNumbers) {
    Rows lines;
    lines.names = {QStringLiteral("TRESC"),        QStringLiteral("KWOTA_WN"),  QStringLiteral("KWOTA_MA"),
                   QStringLiteral("KWOTA_WALUTA"), QStringLiteral("NR_DOWODU"), QStringLiteral("NUMFAK")};
    lines.types.assign(6, report::FieldType::Text);
    const auto money = [](const char* t) { return fb::Value(*core::Decimal::parse(QString::fromLatin1(t))); };
    // Values follow the order of lines.names, one per name. The stray spaces and empty numbers
    // matter: the expected strings are trimmed, and an empty number brings no label.
    lines.rows = {{fb::Value(QStringLiteral(" Zwrot kosztów ")), money("0"), money("12.50"), money("3.10"),
                   fb::Value(QStringLiteral("NK/1 ")), fb::Value(QStringLiteral(""))},
                  {fb::Value(QStringLiteral("Odsetki")), money("-4.05"), money("0"), money("0"),
                   fb::Value(QStringLiteral("")), fb::Value(QStringLiteral("FV/2"))}};
    NoteOptions inText;
    inText.amountsInTextAfterFirstLine = true;
    NoteOptions numbers;
    numbers.appendDocumentNumbers = true;
    const struct {
        size_t row;
        bool first, currency;
        NoteOptions options;
        const char* text;
    } cases[] = {
        {0, true, false, {}, "Zwrot kosztów"},
        {0, true, false, inText, "Zwrot kosztów"},
        {0, false, false, inText, "Zwrot kosztów:12.50"},
        {0, false, true, inText, "Zwrot kosztów:3.10"},
        {1, false, false, inText, "Odsetki:4.05"},
        {0, true, false, numbers, "Zwrot kosztów  (Nr dowodu:NK/1)"},
        {1, true, false, numbers, "Odsetki  (Nr faktury:FV/2)"},
    };
    // With inText, row 0 gives its credit of 12.50, since its debit is zero, or 3.10 when currency
    // is set; with first set the amount is left out. Row 1 turns a debit of -4.05 into "4.05",
    // without the sign.
    for (const auto& c : cases)
        EXPECT_EQ(NoteRowText(lines, c.row, c.first, c.currency, c.options), QString::fromUtf8(c.text))
            << c.text;
}

TEST_F(AccountingNotePrint, PdfThatCannotBeWrittenIsReportedAndLeavesNoFile) {
    // A regular file takes the place of a parent folder, so the PDF folder set below it cannot be
    // created, whatever rights the test runs with.
    QFile blocker(folder() + QStringLiteral("/zajety"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RegisterNoteContext c = context(7, QStringLiteral("D"), QStringLiteral("WNKS"));
    c.documentNumber = QStringLiteral("NK/1");
    const Rows lines = AccountingNoteLines(dm().IBDatabaseZORV(), c, false, true);
    TfmQrWydrNotaKS layout(lines, LoadNoteHeader(dm(), c, lines), {}, NoteOptions{});
    printing::TfmPodglad preview(layout.composite());
    preview.show();
    printing::pdfState().PdfFolder = folder() + QStringLiteral("/zajety/PDF");
    const auto files = [this] {
        QStringList out;
        for (QDirIterator it(folder(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            out << it.next();
        // QDirIterator promises no order, so the lists are sorted before they are compared.
        out.sort();
        return out;
    };
    // The snapshot already includes the blocking file, and the messages are cleared right before
    // SaveClick, so both checks see only the effect of saving.
    const QStringList before = files();
    ui().clear();
    preview.SaveClick();
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages()[0].startsWith(QStringLiteral("Nie udało się zapisać pliku PDF:")))
        << ui().messages()[0].toStdString();
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(files(), before);
}

} // namespace
} // namespace ledgertest
