// The interest note and the summaries of a date's notes drawn to PDF and
// compared with reviewed texts.
#include "tests/receivables/interest/notes/NotesFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "receivables/interest/NotePrintouts.h"

namespace interesttest {
namespace {

using Kind = receivables::TdmNotyOdsetkowe::SummaryKind;
using Layout = receivables::TdmNotyOdsetkowe::SummaryLayout;

// Prints one note out of rows chosen to show what belongs on it and what does not. The rows are
// written directly, so the expected figures do not depend on how interest is calculated.
class NotePrintout : public NoteFixture {
protected:
    void SetUp() override {
        NoteFixture::SetUp();
        // A fatal failure inside the base SetUp leaves just that function, so it has to be checked
        // before the tables are used.
        if (HasFatalFailure()) return;
        exec(QStringLiteral("UPDATE KARTOD SET NIP='5250001009', NAZWA2='Oddział Łódź', MIEJSCE='Łódź', "
                            "ULICA='Piotrkowska', NR_DOMU='12', NR_LOKALU='3', K_POCZTY='90-001', "
                            "POCZTA='Łódź' WHERE KOD=1"));
        text(203, "{\\rtf1\\ansi Firma Testowa Sp. z o.o.\\par ul. Prosta 1\\par}");
        text(210, "{\\rtf1\\ansi Naliczyli\\u347?my odsetki za zw\\u322?ok\\u281?:\\par}");
        text(211, "{\\rtf1\\ansi {\\b Prosimy o wp\\u322?at\\u281? w terminie.}\\par}");
        // FV/1 paid in two parts on different dates; FV/2's row has no payment date.
        result({1, "FV/1", d(3, 1), "1000", d(3, 15), "400", d(3, 20), 5, "2.00", "N_0007/00"});
        // The same invoice and value again. The note prints a line for each payment, so the 1000
        // appears on both.
        result({1, "FV/1", d(3, 1), "1000", d(3, 15), "600", d(3, 25), 10, "6.00", "N_0007/00"});
        result({1, "FV/2", d(3, 5), "250.50", d(3, 19), "250.50", {}, 0, "1.25", "N_0007/00"});
        // Another note of the contractor and a proposed row: not on this note.
        result({1, "FV/3", d(3, 6), "80", d(3, 20), "80", d(3, 30), 10, "0.80", "N_0008/00"});
        // No note number is given, so the default empty one makes this a proposed row.
        result({1, "FV/4", d(3, 7), "90", d(3, 21), "90", d(3, 30), 9, "0.81"});
        // The note is printed for the date held in the globals, which here must be the one the
        // rows were written for.
        core::g().InterestCalculationDate = C;
    }
};

TEST_F(NotePrintout, TheNoteOfAContractor) {
    ASSERT_TRUE(module->PrintNote(1, QStringLiteral("N_0007/00")));
    ASSERT_EQ(previews(), 1);
    const QString t = printed();
    // The words spell the sum of the three lines: 2.00 + 6.00 + 1.25 = 9.25. Had FV/3 or FV/4 been
    // counted, the words would differ.
    for (const QString& part :
         {QStringLiteral("NADAWCA"), QStringLiteral("ADRESAT"), QStringLiteral("NOTA ODSETKOWA NrN_0007/00"),
          QStringLiteral("Z DNIA:30.04.YYYY"), QStringLiteral("ILOŚĆ DNI"), QStringLiteral("RAZEM:"),
          QStringLiteral("Słownie: dziewięć złotych dwadzieścia pięć groszy")})
        EXPECT_TRUE(t.contains(part)) << part.toStdString();
    // Two lines for FV/1, each with the invoice's value; blanks for FV/2's payment date.
    EXPECT_TRUE(t.contains(QStringLiteral("01.03.YYYY FV/1 1 000.00 400.00 15.03.YYYY 20.03.YYYY 5 2.00")));
    EXPECT_TRUE(t.contains(QStringLiteral("01.03.YYYY FV/1 1 000.00 600.00 15.03.YYYY 25.03.YYYY 10 6.00")));
    // The empty payment date leaves no text, so the 0 days follow the due date directly.
    EXPECT_TRUE(t.contains(QStringLiteral("05.03.YYYY FV/2 250.50 250.50 19.03.YYYY 0 1.25")));
    EXPECT_FALSE(t.contains(QStringLiteral("FV/3")));
    EXPECT_FALSE(t.contains(QStringLiteral("FV/4")));
    // The whole text is compared last, after the named parts have given more telling failures.
    EXPECT_TRUE(matches(t, "note.txt"));
}

TEST_F(NotePrintout, AnEmptyNoteNumberIsRefused) {
    // Two spaces count as empty: the number is judged without its blanks. The refusal returns
    // false before a report reaches the preview.
    EXPECT_FALSE(module->PrintNote(1, QStringLiteral("  ")));
    EXPECT_EQ(previews(), 0);
    ASSERT_EQ(ui().log().size(), 1u);
    EXPECT_EQ(ui().log()[0].text, QStringLiteral("Należy wybrać fakture z notą!"));
    EXPECT_EQ(ui().log()[0].caption, QStringLiteral("UWAGA"));
}

TEST(InterestNoteWords, TheTotalInWords) {
    // Polish nouns change with the number: 4 takes "złote", while the 9 of the note above takes
    // "złotych". The single digit in .05 is read as five groszy, not fifty.
    EXPECT_EQ(receivables::NoteTotalInWords(*core::Decimal::parse(QStringLiteral("1234.05"))),
              QStringLiteral("Słownie: jeden tysiąc dwieście trzydzieści cztery złote pięć groszy"));
}

// Contractor 1 has a note on three payments of one invoice and contractor 2 has a proposed row.
// This separates the two kinds of summary and exposes a value counted three times.
class NoteSummary : public NoteFixture {
protected:
    void SetUp() override {
        NoteFixture::SetUp();
        if (HasFatalFailure()) return;
        core::ParamStore().SetCompanyName(QStringLiteral("Firma Testowa"));
        // FV/1 of 1000.00 charged on three payments, on a note; FV/9 proposed.
        result({1, "FV/1", d(3, 1), "1000", d(3, 15), "300", d(3, 20), 5, "3.00", "N_0005/00"});
        // The one row with a correction. The sums expected for this contractor are not changed by
        // the -20.
        result({1, "FV/1", d(3, 1), "1000", d(3, 15), "300", d(3, 25), 10, "4.50", "N_0005/00", "-20"});
        result({1, "FV/1", d(3, 1), "1000", d(3, 15), "400", d(4, 5), 21, "8.00", "N_0005/00"});
        result({2, "FV/9", d(3, 2), "200", d(3, 16), "200", d(3, 30), 14, "1.10"});
        core::g().InterestCalculationDate = C;
    }
    // Returns the text of the printout it has just made. The counter must grow by exactly one,
    // otherwise printed() could hand back the text of an earlier summary.
    QString print(Kind kind, Layout layout) {
        module->PrintSummary(kind, layout);
        EXPECT_EQ(previews(), ++expected_);
        return printed();
    }
    int expected_ = 0;
};

TEST_F(NoteSummary, ProposedNotesByInvoiceAndPerContractor) {
    const QString byInvoice = print(Kind::Proposed, Layout::ByInvoice);
    EXPECT_TRUE(
        byInvoice.contains(QStringLiteral("Zestawienie proponowanych not odsetkowych na dzień 30.04.YYYY")));
    // The issued rows are among the proposed ones, with their numbers; three lines for FV/1.
    EXPECT_TRUE(byInvoice.contains(QStringLiteral("N_0005/00")));
    // By invoice, the three payments stay separate lines; they are joined in the sums per
    // contractor.
    EXPECT_EQ(byInvoice.count(QStringLiteral("FV/1")), 3);
    EXPECT_TRUE(matches(byInvoice, "summary-proposed-invoices.txt"));

    // Paid is 300 + 300 + 400 = 1000.00 and interest 3.00 + 4.50 + 8.00 = 15.50, while the value
    // is taken once.
    const QString sums = print(Kind::Proposed, Layout::PerContractor);
    // FV/1's value once: 1 000.00, not 3 000.00.
    EXPECT_TRUE(sums.contains(QStringLiteral("1 Alfa N_0005/00 1 000.00 1 000.00 15.50")));
    // A proposed row has no note number, so the name is followed directly by the amounts.
    EXPECT_TRUE(sums.contains(QStringLiteral("2 Beta 200.00 200.00 1.10")));
    EXPECT_TRUE(matches(sums, "summary-proposed-sums.txt"));
}

TEST_F(NoteSummary, IssuedNotesAndTheWindowFilter) {
    const QString issued = print(Kind::Issued, Layout::PerContractor);
    EXPECT_TRUE(issued.contains(QStringLiteral("1 Alfa N_0005/00")));
    // FV/9 carries no number and so is not among the issued notes.
    EXPECT_FALSE(issued.contains(QStringLiteral("Beta")));

    // The notes window's filter limits both layouts.
    module->NotesFilter = data::BuildFieldFilter(QStringLiteral("KOD"), data::FieldKind::Integer,
                                                 QStringLiteral("2"), QStringLiteral("="));
    // The filter stays set in the module, so it applies to both passes and to the issued summary
    // after them.
    for (Layout layout : {Layout::ByInvoice, Layout::PerContractor}) {
        const QString t = print(Kind::Proposed, layout);
        // Either text will do, because one layout names the invoice and the other the contractor.
        EXPECT_TRUE(t.contains(QStringLiteral("FV/9")) || t.contains(QStringLiteral("2 Beta")));
        EXPECT_FALSE(t.contains(QStringLiteral("Alfa")));
    }
    // Issued notes of contractor 2: none, and no date in the title.
    const QStringList lines = print(Kind::Issued, Layout::ByInvoice).split(u'\n');
    // A list is searched for a whole line, so a date after "na dzień" would make this fail.
    // Searching the joined text would let it pass.
    EXPECT_TRUE(lines.contains(QStringLiteral("Zestawienie wystawionych not odsetkowych na dzień")));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("FV/")));
}

TEST_F(NoteSummary, ADateWithoutIssuedNotesPrintsEmpty) {
    // The rows stay but lose their numbers, so all of them become proposed. Here the data leaves
    // the summary empty, not a filter.
    exec(QStringLiteral("UPDATE ODSETKI SET NR_NOTY=''"));
    const QStringList lines = print(Kind::Issued, Layout::ByInvoice).split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Zestawienie wystawionych not odsetkowych na dzień")));
    // The title is still printed, without a date, and no invoice line follows it.
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("FV/")));
}

} // namespace
} // namespace interesttest
