// The debt balance for a line printer: the lines of both layouts, the page
// files at the printer's page length, and what happens without a printer or
// without a folder to write to.
#include "tests/receivables/balance/BalanceFixture.h"

#include "base/types/Win1250.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Edits.h"
#include "printing/text/TextPrinter.h"
#include "printing/windows/fViewTxtWydruk.h"
#include "receivables/balance/BalanceText.h"
#include "receivables/windows/fSaldoDlug.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <gtest/gtest.h>

namespace balancetest {
namespace {

using receivables::BalanceChoices;
using receivables::BalanceTextRow;
using receivables::BuildBalanceText;

// The text must be a number that Money::parse accepts, because the result is dereferenced without
// a check.
core::Money m(const char* text) {
    return *core::Money::parse(QString::fromLatin1(text));
}

// Builds a per-invoice row in memory. Code 1 is Alfa with a flat number, any other code is Beta
// without one. The default robr of 2 makes the row a sale (S in the printout), and 1 makes it a
// purchase (Z).
BalanceTextRow invoice(int kod, const char* nr, QDate invoiced, QDate due, const char* value,
                       const char* paid, int robr = 2, int rej = 0) {
    BalanceTextRow r;
    r.kod = kod;
    r.name = kod == 1 ? QStringLiteral("Alfa sp. z o.o.") : QStringLiteral("Beta sp. z o.o.");
    r.town = kod == 1 ? QStringLiteral("Łódź") : QStringLiteral("Warszawa");
    // The trailing blank after Polna must not double in the printout: the heading is expected as
    // "Polna 5 m 2", spaced just like "Długa 1".
    r.street = kod == 1 ? QStringLiteral("Polna ") : QStringLiteral("Długa");
    r.houseNo = kod == 1 ? QStringLiteral("5") : QStringLiteral("1");
    // The null flat number covers the address without the " m 2" part.
    r.flatNo = kod == 1 ? QStringLiteral("2") : QString();
    r.numfak = QString::fromLatin1(nr);
    r.invoiceDate = invoiced;
    r.dueDate = due;
    r.value = m(value);
    r.payment = m(paid);
    // The balance is a field of its own in the row, so it has to be kept in step with the other
    // two amounts: 100.00 less 30.00 gives 70.00.
    r.balance = r.value - r.payment;
    r.robr = robr;
    r.rej = rej;
    return r;
}

// Checks the line building alone, from rows made by hand, with no database behind it.
class BalanceTextLines : public ::testing::Test {
protected:
    // An active printer would put its bold codes around the title, and the exact comparisons of
    // header[1] below would then fail.
    void SetUp() override { printing::ResetActivePrinter(); }
    // Side 0 is liabilities, 1 receivables and 2 both. Layout 0 prints a line per invoice, layout
    // 1 a line per contractor.
    BalanceChoices choices(int side, bool withRegister = false, int layout = 0) const {
        BalanceChoices c;
        c.side = side;
        c.date = B;
        c.printRegister = withRegister;
        c.layout = layout;
        return c;
    }
    const QDate B{2024, 3, 12};
};

TEST_F(BalanceTextLines, PerInvoiceOfSales) {
    // The running balance goes 70.00, then 70.00 + 1250.50 = 1320.50 for the first contractor and
    // starts again at 50.00 for the second. The grand total adds both: 1320.50 + 50.00 = 1370.50.
    const auto t = BuildBalanceText(choices(1),
                                    {invoice(1, "FS/1", {2024, 3, 1}, B, "100.00", "30.00"),
                                     invoice(1, "FS/2", {2024, 3, 2}, B.addDays(-1), "1250.50", "0"),
                                     invoice(2, "FS/3", {2024, 3, 5}, {2024, 3, 20}, "50.00", "0")},
                                    QStringLiteral("HEAD"));
    // 105 characters is the line width without the register column.
    const QString eq(105, u'='), dash(105, u'-');
    // The header is compared whole. The 36-character title is padded to 65, so the side text
    // begins at the same column whatever the length of the date line before it.
    EXPECT_EQ(
        t.header,
        (QStringList{
            QStringLiteral("HEAD"),
            QStringLiteral("SALDO ZADŁUŻENIA NA DZIEŃ 12.03.2024").leftJustified(65) +
                QStringLiteral("NALEŻNOŚCI"),
            eq,
            QStringLiteral(" Numer          |  Data    |    Wartość   |    Zapłata  | Termin   | Dni  |    "
                           "Saldo     |     Saldo    |"),
            QStringLiteral(" faktury        | faktury  |              |             | zapłaty  |po ter|   "
                           "faktury    |  narastające |"),
            eq}));
    // A due date on the balance date is 0 days late, a day earlier 1; the
    // second contractor's single invoice gets no total, only the dashes.
    EXPECT_EQ(t.body,
              (QStringList{
                  QStringLiteral("1 Alfa sp. z o.o. Łódź Polna 5 m 2"),
                  QStringLiteral(
                      " FS/1           | 01.03.24 |       100.00 |       30.00 | 12.03.24 |    0 |       "
                      " 70.00 |        70.00 |"),
                  QStringLiteral(
                      " FS/2           | 02.03.24 |     1 250.50 |        0.00 | 11.03.24 |    1 |     1 "
                      "250.50 |     1 320.50 |"),
                  QStringLiteral(
                      " RAZEM 1                         1 350.50 |       30.00 |          |      |       "
                      "       |     1 320.50 |"),
                  dash,
                  QStringLiteral("2 Beta sp. z o.o. Warszawa Długa 1"),
                  QStringLiteral(
                      " FS/3           | 05.03.24 |        50.00 |        0.00 | 20.03.24 |    0 |       "
                      " 50.00 |        50.00 |"),
                  dash,
                  eq,
                  QStringLiteral(
                      " OGÓŁEM                          1 400.50 |       30.00 |          |      |       "
                      "       |     1 370.50 |"),
                  eq,
                  QStringLiteral("Koniec wydruku"),
              }));
}

// Both sides with the register printed: every line five characters wider and
// aligned; purchases count negatively in the running balance and the totals,
// and the two subtotals stand under the same columns.
TEST_F(BalanceTextLines, BothSidesWithTheRegister) {
    // The purchase comes first, so the running balance must go below zero before the sale lifts
    // it: -100.00, then -100.00 + 300.00 = 200.00.
    const auto t = BuildBalanceText(choices(2, true),
                                    {invoice(1, "FZ/9", {2024, 3, 1}, {2024, 3, 15}, "100.00", "0", 1, 3),
                                     invoice(1, "FS/4", {2024, 3, 2}, {2024, 3, 16}, "300.00", "0", 2, 71)},
                                    QStringLiteral("HEAD"));
    // With both sides chosen there is no side to name, and a single blank stands where NALEŻNOŚCI
    // would be.
    EXPECT_EQ(t.header[1], QStringLiteral("SALDO ZADŁUŻENIA NA DZIEŃ 12.03.2024").leftJustified(65) + u' ');
    // Index 27 is the bar that closes the date column. The register column follows it with four
    // characters and a bar, which are the five extra ones.
    EXPECT_EQ(t.header[3].mid(27, 6), QStringLiteral("|REJ |"));
    // Starts at 2 because the printout heading and the title are free text and not padded to the
    // table's width.
    for (int i = 2; i < t.header.size(); ++i)
        EXPECT_EQ(t.header[i].size(), 110) << t.header[i].toStdString();
    // Fatal on a mismatch, because fixed indexes follow: heading, two invoices, RAZEM, dashes,
    // rule, OGÓŁEM, two subtotals, rule and end line make 11.
    ASSERT_EQ(t.body.size(), 11);
    // The invoice's own balance stays positive, and only the running column carries the minus
    // sign. The side letter stands past the 110 columns of the table.
    EXPECT_EQ(t.body[1],
              QStringLiteral(" FZ/9           | 01.03.24 |  3 |       100.00 |        0.00 | 15.03.24 |    0 "
                             "|       100.00 |      -100.00 | Z"));
    EXPECT_EQ(t.body[2],
              QStringLiteral(" FS/4           | 02.03.24 | 71 |       300.00 |        0.00 | 16.03.24 |    0 "
                             "|       300.00 |       200.00 | S"));
    const QString razem = t.body[3], ogolem = t.body[6], zakup = t.body[7], sprzedaz = t.body[8];
    EXPECT_TRUE(razem.startsWith(QStringLiteral(" RAZEM 1"))) << razem.toStdString();
    EXPECT_TRUE(zakup.startsWith(QStringLiteral(" W tym zakup "))) << zakup.toStdString();
    EXPECT_TRUE(sprzedaz.startsWith(QStringLiteral(" W tym sprzedaż "))) << sprzedaz.toStdString();
    // Total lines and rules carry no side letter, so they end exactly at the table's edge.
    for (const QString& line : {razem, t.body[4], t.body[5], ogolem, zakup, sprzedaz, t.body[9]})
        EXPECT_EQ(line.size(), 110) << line.toStdString();
    // The balance column: the last 15 characters of a total line.
    EXPECT_EQ(razem.right(15), QStringLiteral("       200.00 |"));
    EXPECT_EQ(ogolem.right(15), QStringLiteral("       200.00 |"));
    // Each subtotal is printed as a positive amount. The sign is applied only where the sides are
    // combined: 300.00 - 100.00 = 200.00.
    EXPECT_EQ(zakup.right(15), QStringLiteral("       100.00 |"));
    EXPECT_EQ(sprzedaz.right(15), QStringLiteral("       300.00 |"));
    // The value column starts at index 28 without the register and at 33 with it, and 15
    // characters take in its closing bar.
    EXPECT_EQ(razem.mid(33, 15), QStringLiteral("       200.00 |")); // value: 300.00 - 100.00
    EXPECT_EQ(zakup.mid(33, 15), QStringLiteral("       100.00 |"));
    EXPECT_EQ(sprzedaz.mid(33, 15), QStringLiteral("       300.00 |"));
}

TEST_F(BalanceTextLines, PerContractorOfBothSides) {
    // Only what this layout prints is filled in, plus the side. Invoice number, dates, value and
    // payment keep their defaults.
    BalanceTextRow longName;
    longName.kod = 123;
    // Ten characters longer than the name column, so the expected line keeps 50 of them and the
    // columns after it stay in place.
    longName.name = QString(60, u'N');
    longName.town = QStringLiteral("Gdańsk");
    longName.street = QStringLiteral("Morska");
    longName.houseNo = QStringLiteral("7");
    longName.phone = QStringLiteral("58 123");
    longName.balance = m("300.00");
    // Both rows have the same code and differ in side and amount: one contractor who both owes and
    // is owed gets two lines.
    BalanceTextRow purchase = longName;
    purchase.robr = 1;
    purchase.balance = m("100.00");
    BalanceTextRow sale = longName;
    sale.robr = 2;
    const auto t = BuildBalanceText(choices(2, false, 1), {purchase, sale}, QStringLiteral("HEAD"));
    // The columns up to the bar after the telephone take 126 characters and the balance with its
    // bar 14, together 140.
    const QString eq(140, u'=');
    // Skips the printout heading and the title, which the per-invoice test compares.
    EXPECT_EQ(t.header.mid(2),
              (QStringList{
                  eq,
                  QStringLiteral(" Kod  | Nazwa kontrahenta                                |      Miasto     "
                                 "   |         Ulica                |   telefon     |    Saldo    |"),
                  eq}));
    // The fillers bring each text to its column's width: Gdańsk 6 + 14 = 20, Morska 7 is 8 + 22 =
    // 30, the telephone 6 + 9 = 15.
    const QString row = QStringLiteral("  123 |") + QString(50, u'N') + QStringLiteral("|Gdańsk") +
                        QString(14, u' ') + QStringLiteral("|Morska 7") + QString(22, u' ') +
                        QStringLiteral("|58 123") + QString(9, u' ') + u'|';
    // Labels are padded to 126 so that the totals line up with the balance column. The purchase is
    // subtracted in the grand total only: 300.00 - 100.00 = 200.00.
    EXPECT_EQ(t.body,
              (QStringList{
                  row + QStringLiteral("       100.00| Z"), row + QStringLiteral("       300.00| S"), eq,
                  QStringLiteral(" OGÓŁEM ").leftJustified(126) + QStringLiteral("       200.00|"),
                  QStringLiteral("  w tym zakup ").leftJustified(126) + QStringLiteral("       100.00|"),
                  QStringLiteral("  w tym sprzedaż ").leftJustified(126) + QStringLiteral("       300.00|"),
                  eq, QStringLiteral("Koniec wydruku")}));
}

// The side changes the wording of the expected kind (what = 1) between income and outlay, while
// the debt title (what = 0) is the same for both sides.
TEST_F(BalanceTextLines, TitlesBySideAndKind) {
    struct Case {
        int side, what;
        const char* title;
        const char* sideText;
    };
    for (const Case& c : {Case{0, 0, "SALDO ZADŁUŻENIA NA DZIEŃ ", "ZOBOWIĄZANIA"},
                          Case{1, 0, "SALDO ZADŁUŻENIA NA DZIEŃ ", "NALEŻNOŚCI"},
                          Case{1, 1, "SALDO SPODZIEWANYCH PRZYCHODÓW NA DZIEŃ ", "NALEŻNOŚCI"},
                          Case{0, 1, "SALDO SPODZIEWANYCH ROZCHODÓW NA DZIEŃ ", "ZOBOWIĄZANIA"}}) {
        BalanceChoices ch = choices(c.side);
        ch.what = c.what;
        // The table holds Polish letters in plain char strings, so they are read as UTF-8.
        // Latin-1, as used for the digits in m(), would garble them.
        EXPECT_EQ(receivables::BalanceTitle(ch), QString::fromUtf8(c.title) + QStringLiteral("12.03.2024"));
        EXPECT_EQ(receivables::BalanceSideText(ch), QString::fromUtf8(c.sideText));
    }
}

// Page files on a database: the active printer, its page length, the folder.
class BalanceTextFiles : public DebtBalanceTest {
protected:
    // Three sales of two contractors. In the per-invoice layout they give the 12 body lines on
    // which the page counts below rest.
    void SetUp() override {
        DebtBalanceTest::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so it has to be
        // asked for here before the database is used.
        if (HasFatalFailure()) return;
        printing::ResetActivePrinter();
        contractor(1, QStringLiteral("Alfa"));
        contractor(2, QStringLiteral("Beta"));
        item({1, 2, "FS/1", d(3, 1), "100.00"});
        item({1, 2, "FS/2", d(3, 2), "40.00"});
        item({2, 2, "FS/3", d(3, 3), "250.50"});
    }
    void TearDown() override {
        // The window goes before the base class takes down what it was opened on. In a test that
        // opened none this deletes a null pointer, which does nothing.
        delete receivables::TfmSaldoDlug::instance();
        printing::ResetActivePrinter();
        DebtBalanceTest::TearDown();
    }
    // Adds the printer and then makes it the active one through a station parameter. The bold
    // codes are written as decimal character numbers: #27 #69 comes out as ESC and E in front of
    // the title. pageLines is the whole page, header included.
    void activePrinter(int pageLines) {
        exec(QStringLiteral("INSERT INTO DRUKARKA (NAZWA_DR, TYP_DR, PORT, BOLD_ON, BOLD_OFF, "
                            "ILOSC_LINI_SP_NORMAL, POLSKIE_ZN) VALUES ('IGLA', 'TEXT', 'LPT1', '#27 #69', "
                            "'#27 #70', %1, '')")
                 .arg(pageLines));
        core::ParamStore().WriteValue(QStringLiteral("AKTYWNA_DRUKARKA"), QStringLiteral("IGLA"),
                                      core::KindString, core::ScopeStation);
    }
    // BalanceTextPreviewFiles gives the folder first and the name pattern second. Sorting by name
    // puts the pages in order, and a folder that does not exist gives an empty list.
    QStringList pageFiles() const {
        const QStringList files = receivables::BalanceTextPreviewFiles();
        return QDir(files[0]).entryList({files[1]}, QDir::Files, QDir::Name);
    }
    // An unreadable file yields the word "missing", so a failed comparison tells it apart from an
    // empty page.
    static QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }
    // The bytes a page file must hold: Windows-1250 text with CR LF after each line, the last one
    // included.
    static QByteArray lines(const QStringList& l) {
        QByteArray out;
        for (const QString& s : l)
            out += core::encodeWin1250(s) + "\r\n";
        return out;
    }
};

TEST_F(BalanceTextFiles, PagesFollowThePrintersLength) {
    activePrinter(12);
    BalanceChoices c = sales();
    // Prepares the query that the printout and the expected text both read.
    ASSERT_TRUE(queries->PrepareBalanceQueries(c, 1));
    ASSERT_TRUE(receivables::PrintBalanceAsText(c, queries->QueryDane()));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();

    // The expected text comes from the same builder, whose lines the tests above check, so this
    // test is about paging, encoding and files. It needs the printer still active, or the title
    // would lack its bold codes.
    const auto expected = BuildBalanceText(c, receivables::ReadBalanceTextRows(queries->QueryDane(), false),
                                           core::PrintoutHeader());
    // The title carries the printer's bold codes.
    EXPECT_TRUE(expected.header[1].startsWith(QStringLiteral("\x1b"
                                                             "E"
                                                             "SALDO ZADŁUŻENIA NA DZIEŃ ")));
    ASSERT_EQ(expected.header.size(), 6);
    // 12 lines a page: the page number and six header lines, then five of the body.
    const QString base = receivables::BalanceTextFileBase();
    const QStringList body = expected.body;
    // Alfa takes 5 lines (heading, two invoices, total, dashes), Beta 3 and the closing block 4.
    // At five a page that makes pages of 5, 5 and 2 lines.
    ASSERT_EQ(body.size(), 12);
    EXPECT_EQ(pageFiles(), (QStringList{QFileInfo(base).fileName() + QStringLiteral(".001"),
                                        QFileInfo(base).fileName() + QStringLiteral(".002"),
                                        QFileInfo(base).fileName() + QStringLiteral(".003")}));
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(bytes(base + QStringLiteral(".00%1").arg(page)),
                  lines(QStringList{QStringLiteral("Strona: %1").arg(page)} + expected.header +
                        body.mid((page - 1) * 5, 5)));
    }
    EXPECT_TRUE(bytes(base + QStringLiteral(".003")).endsWith("Koniec wydruku\r\n"));

    // The next printout replaces every page of the last one.
    exec(QStringLiteral("UPDATE DRUKARKA SET ILOSC_LINI_SP_NORMAL=40"));
    // Page number, header and body are 1 + 6 + 12 = 19 lines and now fit on one page, so .002 and
    // .003 must be gone. The new length has to be picked up without choosing the printer again.
    ASSERT_TRUE(receivables::PrintBalanceAsText(c, queries->QueryDane()));
    EXPECT_EQ(pageFiles(), QStringList{QFileInfo(base).fileName() + QStringLiteral(".001")});
}

TEST_F(BalanceTextFiles, NothingIsWrittenWithoutAPrinterOrAFolder) {
    BalanceChoices c = sales();
    ASSERT_TRUE(queries->PrepareBalanceQueries(c, 1));
    // SetUp has reset the printer and no AKTYWNA_DRUKARKA is stored yet, so the printout is
    // refused.
    EXPECT_FALSE(receivables::PrintBalanceAsText(c, queries->QueryDane()));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Brak domyslnej drukarki!")});
    EXPECT_TRUE(pageFiles().isEmpty());

    // "Wydruki" is a regular file: the page files cannot be made.
    ui().clear();
    activePrinter(60);
    const QString folder = receivables::BalanceTextPreviewFiles()[0];
    QFile blocker(folder);
    // A directory cannot be opened for writing, so this also requires that the refused printout
    // above made no folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(receivables::PrintBalanceAsText(c, queries->QueryDane()));
    ASSERT_EQ(ui().messages().size(), 1);
    // The message has to name the folder, so the user can see which path failed.
    EXPECT_TRUE(ui().messages()[0].contains(folder)) << ui().messages()[0].toStdString();
}

// "Tekstowa" in the window: the preview shows the pages just written, and
// with no printer no preview opens over the pages of an earlier printout.
TEST_F(BalanceTextFiles, TheWindowPreviewsOnlyWhatItWrote) {
    // Set before the window is opened, so that it is built with the printer choice showing.
    core::setProfileOption(QStringLiteral("DebtBalanceOffersTextPrinter"), true);
    const QString base = receivables::BalanceTextFileBase();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(base).absolutePath()));
    // Plants a page of an earlier printout, which a preview opened after a failed run would show.
    QFile old(base + QStringLiteral(".001"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stara strona\r\n");
    old.close();

    receivables::ShowDebtBalance();
    receivables::TfmSaldoDlug* w = receivables::TfmSaldoDlug::instance();
    ASSERT_NE(w, nullptr);
    w->DateEdit1()->setDate(B);
    ASSERT_TRUE(w->box(w->RgJakaDrukarka())->isVisibleTo(w));
    // Button 1 is the text printer.
    w->RgJakaDrukarka()->button(1)->click();
    w->btnObliczeniaClick();
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Brak domyslnej drukarki!")});
    // The refusal must come before any clearing of old pages: the planted file keeps its content.
    EXPECT_EQ(bytes(base + QStringLiteral(".001")), QByteArray("stara strona\r\n"));

    // The printer is added while the window stays open, and the next run has to find it.
    activePrinter(60);
    QStringList shown;
    // The reply is queued now and runs inside the click below, so capturing the local by reference
    // holds.
    ui().answerModal([&](QDialog& d) {
        // A cast to a reference throws if some other dialog opens, so the wrong window cannot pass
        // for the preview.
        auto& preview = dynamic_cast<ui::TfmViewTxtWydruk&>(d);
        shown = preview.pages();
        return 0;
    });
    w->btnObliczeniaClick();
    ASSERT_EQ(shown.size(), 1);
    // Canonical paths make the comparison independent of how the path was spelled.
    EXPECT_EQ(QFileInfo(shown[0]).canonicalFilePath(),
              QFileInfo(base + QStringLiteral(".001")).canonicalFilePath());
    EXPECT_TRUE(bytes(base + QStringLiteral(".001")).endsWith("Koniec wydruku\r\n"));
    // Nothing left in the queue shows that the preview really opened and used the reply.
    EXPECT_EQ(ui().pendingReplies(), 0);
}

} // namespace
} // namespace balancetest
