// The intra-community acquisition and supply registers: EU documents of the
// purchase and sales register tables printed and read back as PDF text
// against reviewed references, the running sums at the foot of each page,
// and the button of the register printout window as a user drives it.
#include "tests/support/vatreg/VatRegFixture.h"

#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/report/Render.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NamedWidgets.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"
#include "ui/fWyborL.h"
#include "vat/eu/EuRegister.h"
#include "vat/windows/fWydrRejZak.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace vattest::eu {
namespace {

using testsupport::dec;

// Runs the EU register printout against a test database and checks what comes out, either as PDF
// text or as the prepared rows. SetUp() stores two registers and two contractors, example() adds
// documents and settlements, and choices() builds the selection that each test then alters.
// print() runs the printout, catches the report at the print port, writes it to a PDF and returns
// its text. It also leaves the file's path in pdfPath, which matches() and the page test read, so
// print() has to come first. EuRegisterButton reuses the same data but starts the printout from
// the window, answering the register dialog in advance.
class EuRegister : public testsupport::VatRegTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    // SetUp() stores these two registers, document() files rows under them and choices() selects
    // them, all by the same sales flag.
    static constexpr int kPurchase = 41;
    static constexpr int kSales = 51;

    void SetUp() override {
        VatRegTest::SetUp();
        // A failed ASSERT in the base SetUp() returns only from that function, so without this
        // check the inserts would run on a half-built fixture.
        if (HasFatalFailure()) return;
        insert(QStringLiteral("REJESTRY"), {{"REJ", kPurchase}, {"NAZWA", "ZAKUP UE"}, {"TYP", "Z"}});
        insert(QStringLiteral("REJESTRY"), {{"REJ", kSales}, {"NAZWA", "SPRZEDAŻ UE"}, {"TYP", "S"}});
        // The name is split over two columns and the second part starts with a blank, so the two
        // can be joined as they stand.
        insert(QStringLiteral("KARTOD"), {{"KOD", 10},
                                          {"NAZWA", "Gamma Handelsgesellschaft"},
                                          {"NAZWA2", " mbH Niederlassung Ost"},
                                          {"MIEJSCE", "Berlin"},
                                          {"ULICA", "Ostweg 4"},
                                          {"NIP", "DE123456789"},
                                          {"GRUPA", "UE"}});
        // The only contractor in group CZ, with neither a second name nor a street; the group and
        // code range cases tell it from contractor 10.
        insert(QStringLiteral("KARTOD"), {{"KOD", 20},
                                          {"NAZWA", "Delta"},
                                          {"MIEJSCE", "Praha"},
                                          {"NIP", "CZ7001011234"},
                                          {"GRUPA", "CZ"}});
        printPort_.onReport = nullptr;
    }
    void TearDown() override { VatRegTest::TearDown(); }

    // One register document; the month of its dates is March unless said.
    void document(bool sales, int package, int lp, int kod, const char* number, int day, int ue,
                  testsupport::Columns amounts, int month = 3) {
        // The invoice date is the day before receipt, but never earlier than the 1st: day 5 gives
        // the 4th, day 1 stays the 1st. ROBR is 2 for sales and 1 for purchases, the same values
        // payment() takes.
        testsupport::Columns row{{"REJ", sales ? kSales : kPurchase},
                                 {"LP_REJ", lp},
                                 {"KOD", kod},
                                 {"ROBR", sales ? 2 : 1},
                                 {"FV", 1},
                                 {"FANO", 0},
                                 {"NUMFAK", number},
                                 {"DATA_FAKTURY", d(month, day > 1 ? day - 1 : 1)},
                                 {"DATA_WPLYWU", d(month, day)},
                                 {"DATA_POP", d(month, day)},
                                 {"ROKMC", period(month)},
                                 {"STATUS_UE", ue},
                                 {"ANUL", 0},
                                 {"RF", 0}};
        // The amounts are appended, not merged, so a column already set above must not be passed
        // again or it would stand in the row twice.
        row.insert(row.end(), amounts.begin(), amounts.end());
        registerRow(sales ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK"), package, row);
    }
    // Adds one settlement row carrying the document's package, contractor, ROBR and number. A
    // sales document needs robr 2 passed, as the default is for purchases; the date and month are
    // March whatever the document's month.
    void payment(int package, int kod, const char* number, const char* paid, const char* difference, int day,
                 const char* document, int robr = 1) {
        insert(QStringLiteral("ZAPLATY"), {{"NR_PACZKI", package},
                                           {"KOD", kod},
                                           {"ROBR", robr},
                                           {"NUMFAK", number},
                                           {"ZAPLATA", dec(paid)},
                                           {"ROZNICA_KURS", dec(difference)},
                                           {"DATA_ZAPL", d(3, day)},
                                           {"DOW_ZAPL", document},
                                           {"ROKMC", period(3)}});
    }
    // The worked example: two EU purchases (one without settlement rows),
    // a domestic purchase and an EU purchase of April; an EU supply and a
    // supply of kind 9.
    void example() {
        // The amounts agree with each other: 100.00 + 50.00 = 150.00 net, plus 23.00 tax = 173.00
        // gross, and 150.00 / 4.3000 = 34.88 in the currency.
        document(false, 801, 7, 10, "WNT/1", 5, 1,
                 {{"WAR_23", dec("100.00")},
                  {"VAT_23", dec("23.00")},
                  {"WAR_ZW", dec("50.00")},
                  {"NETTO", dec("150.00")},
                  {"PODATEK", dec("23.00")},
                  {"WARTOSC", dec("173.00")},
                  {"WAR_BEZ_POTRAC", dec("10.00")},
                  {"SYM_WAL", "EUR"},
                  {"KURS", dec("4.3000")},
                  {"NETTO_WALUTA", dec("34.88")}});
        payment(801, 10, "WNT/1", "100.00", "0.00", 10, "KP/1");
        // The second part payment brings an exchange difference: 100.00 + 73.00 + 0.50 = 173.50,
        // the paid amount WholeMonthTakesTheRegisterRowsMonth expects.
        payment(801, 10, "WNT/1", "73.00", "0.50", 15, "KP/2");
        // No payment() follows for this one, so its paid amount must come out null and the
        // document must still be listed.
        document(false, 802, 9, 20, "WNT/2", 20, 1,
                 {{"WAR_08", dec("200.00")},
                  {"VAT_08", dec("16.00")},
                  {"NETTO", dec("200.00")},
                  {"PODATEK", dec("16.00")},
                  {"WARTOSC", dec("216.00")}});
        // Dated in March like the others, so only its STATUS_UE of 0 can keep it out of the EU
        // register.
        document(false, 803, 10, 10, "FZ/KRAJ", 6, 0,
                 {{"WAR_23", dec("1.00")}, {"NETTO", dec("1.00")}, {"WARTOSC", dec("1.23")}});
        // The reverse case: an EU document whose dates and ROKMC are both April.
        document(false, 804, 11, 10, "WNT/4", 6, 1,
                 {{"WAR_23", dec("2.00")}, {"NETTO", dec("2.00")}, {"WARTOSC", dec("2.46")}}, 4);
        document(true, 851, 3, 10, "WDT/1", 8, 1,
                 {{"WAR_00", dec("500.00")},
                  {"NETTO", dec("500.00")},
                  {"PODATEK", dec("0.00")},
                  {"WARTOSC", dec("500.00")},
                  {"SYM_WAL", "EUR"},
                  {"KURS", dec("4.3000")},
                  {"WART_WALUTA", dec("116.28")}});
        payment(851, 10, "WDT/1", "500.00", "0.00", 18, "WB/3", 2);
        document(true, 852, 4, 10, "WDT/9", 9, 1,
                 {{"WAR_00", dec("5.00")}, {"NETTO", dec("5.00")}, {"WARTOSC", dec("5.00")}});
        // document() gives each sales row ROBR 2, so the other kind has to be set afterwards.
        execute(QStringLiteral("UPDATE REJSPRZ SET ROBR=9 WHERE NR_PACZKI=852"));
    }
    // Runs one statement in its own transaction and commits it, so that transactions started later
    // see the change.
    void execute(const QString& sql) {
        fb::Transaction tr(dm().IBDatabaseZORV());
        tr.start();
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(sql);
        q.execute();
        tr.commit();
    }

    // Selects one register and the whole of March, both by dates and by period. Tests change the
    // returned copy, so no setting carries over to another test.
    vat::RegisterChoices choices(bool sales) const {
        vat::RegisterChoices c;
        c.sales = sales;
        c.registers = {sales ? kSales : kPurchase};
        c.from = d(3, 1);
        c.to = d(3, 31);
        c.period = period(3);
        c.companyName = QStringLiteral("Firma Testowa");
        return c;
    }

    // The printout's text ("YYYY" for the year), empty when nothing was previewed.
    QString print(const vat::RegisterChoices& c, const QString& name, const QList<int>& contractors = {}) {
        // The path is set before anything is printed, so after a refused printout pdfPath names a
        // file that was not written.
        pdfPath = QDir(folder()).filePath(name + QStringLiteral(".pdf"));
        bool shownOnce = false;
        printPort_.onReport = [&](report::Report& r) {
            // A fixed print time keeps the text the same from run to run, as the references
            // require.
            r.printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
            QString error;
            EXPECT_TRUE(report::writePdf(r, pdfPath, &error)) << error.toStdString();
            shownOnce = true;
        };
        vat::EuRegisterPrintout p(dm().IBDatabaseZORV(), c, contractors);
        p.Run();
        // The callback refers to local variables of this method and must not outlive it.
        printPort_.onReport = nullptr;
        // Without a preview there is no PDF to read; the empty text is how callers recognise a
        // refusal.
        if (!shownOnce) return {};
        // The year is replaced wherever its digits occur in the text, so the references hold for
        // whichever year the fixture uses.
        return reporttest::pdfText(pdfPath).replace(QString::number(year()), QStringLiteral("YYYY"));
    }
    ::testing::AssertionResult matches(const QString& text, const QString& name) {
        // pdfPath belongs to the latest print(), so a text has to be compared before the next one
        // is printed.
        return reporttest::matchesReferenceIn(text, name, pdfPath,
                                              QStringLiteral(ZORV_REPORT_REFERENCE_DIR "/eu"),
                                              QStringLiteral(ZORV_REPORT_ACTUAL_DIR "/eu"));
    }

    QString pdfPath;
};

TEST_F(EuRegister, PurchaseAndSalesRegistersMatchTheirReferences) {
    example();
    // Purchases: the 23 % and exempt document reads "0 %", numbered 1 and 2
    // whatever their register positions, domestic and April documents left out.
    const QString purchase = print(choices(false), QStringLiteral("wnt.txt"));
    EXPECT_TRUE(matches(purchase, QStringLiteral("wnt.txt")));
    EXPECT_TRUE(purchase.contains(QStringLiteral("0 %")));
    EXPECT_FALSE(purchase.contains(QStringLiteral("FZ/KRAJ")));
    EXPECT_FALSE(purchase.contains(QStringLiteral("WNT/4")));
    EXPECT_TRUE(purchase.contains(QStringLiteral("SUMA OGÓŁEM")));

    // Sales: no non-deductible or input-VAT column, "Data sprz." and "należności";
    // the supply of kind 9 left out.
    const QString sales = print(choices(true), QStringLiteral("wdt.txt"));
    EXPECT_TRUE(matches(sales, QStringLiteral("wdt.txt")));
    for (const char* gone : {"nie podleg.", "naliczony", "WDT/9", "zobowiązania", "Data wpływu"})
        EXPECT_FALSE(sales.contains(QString::fromUtf8(gone))) << gone;
    for (const char* shown : {"Data sprz.", "należności", "REJESTR SPRZEDAŻY - WEWNĄTRZWSPÓLNOTOWA DOSTAWA"})
        EXPECT_TRUE(sales.contains(QString::fromUtf8(shown))) << shown;
}

TEST_F(EuRegister, WholeMonthTakesTheRegisterRowsMonth) {
    example();
    vat::RegisterChoices c = choices(false);
    c.wholeMonth = true;
    // The dates of the window no longer matter; the document without
    // settlement rows is printed with the other one.
    c.from = d(3, 20);
    // WNT/1 is dated 4 and 5 March, outside a window of 20 March alone, so its presence in the
    // result shows that the period decides.
    c.to = d(3, 20);
    vat::EuRegisterPrintout p(dm().IBDatabaseZORV(), c);
    ASSERT_TRUE(p.Prepare());
    QStringList numbers;
    const report::MemoryDataSource& rows = p.rows();
    const int nr = rows.fieldIndex(QStringLiteral("NUMFAK"));
    const int paid = rows.fieldIndex(QStringLiteral("ZAPLATA"));
    // rows is a const reference, so the loop steps through a copy. A null payment is written as
    // "-" to tell it from a payment of zero.
    for (report::MemoryDataSource all = rows; !all.eof(); all.next())
        numbers << all.value(nr).toString().trimmed() + u'=' +
                       (all.value(paid).isNull() ? QStringLiteral("-") : all.value(paid).toString());
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("WNT/1=173.5000"), QStringLiteral("WNT/2=-")}));
}

TEST_F(EuRegister, ContractorGroupAndRegisterConditionsNarrowTheDocuments) {
    example();
    // An empty choice of contractors or registers narrows nothing, so both documents stay.
    // Register 51 yields none because the sales flag remains false and no purchase is filed under
    // it.
    const struct {
        const char* name;
        std::function<void(vat::RegisterChoices&)> set;
        QList<int> chosen;
        QStringList expected;
    } cases[] = {
        {"range",
         [](vat::RegisterChoices& c) {
             // The range 15 to 20 leaves out contractor 10 and includes its upper end, 20; the
             // blank typed before that code must do no harm.
             c.contractors = vat::ContractorRange::Range;
             c.codeFrom = QStringLiteral("15");
             c.codeTo = QStringLiteral(" 20");
         },
         {},
         {"WNT/2"}},
        {"table",
         [](vat::RegisterChoices& c) { c.contractors = vat::ContractorRange::Table; },
         {10},
         {"WNT/1"}},
        {"table, nothing chosen",
         [](vat::RegisterChoices& c) { c.contractors = vat::ContractorRange::Table; },
         {},
         {"WNT/1", "WNT/2"}},
        {"group", [](vat::RegisterChoices& c) { c.groups = {QStringLiteral("CZ")}; }, {}, {"WNT/2"}},
        {"other register", [](vat::RegisterChoices& c) { c.registers = {kSales}; }, {}, {}},
        {"no register chosen", [](vat::RegisterChoices& c) { c.registers.clear(); }, {}, {"WNT/1", "WNT/2"}},
    };
    for (const auto& tc : cases) {
        vat::RegisterChoices c = choices(false);
        tc.set(c);
        vat::EuRegisterPrintout p(dm().IBDatabaseZORV(), c, tc.chosen);
        // Prepare() must succeed even where no document fits: the "other register" case expects
        // true together with an empty list.
        ASSERT_TRUE(p.Prepare()) << tc.name;
        QStringList numbers;
        report::MemoryDataSource all = p.rows();
        for (all.first(); !all.eof(); all.next())
            numbers << all.value(all.fieldIndex(QStringLiteral("NUMFAK"))).toString().trimmed();
        EXPECT_EQ(numbers, tc.expected) << tc.name;
    }
}

TEST_F(EuRegister, CodesThatAreNoNumbersAreRefusedWithAMessage) {
    example();
    // A quote inside the lower code, a letter in the upper one and an empty lower one: either end
    // being no number is enough for a refusal.
    for (const auto& [from, to] : {std::pair{"1'0", "20"}, std::pair{"10", "2x"}, std::pair{"", "20"}}) {
        // Messages pile up across the passes, and the check below wants exactly the one from this
        // pass.
        ui().clear();
        vat::RegisterChoices c = choices(false);
        c.contractors = vat::ContractorRange::Range;
        c.codeFrom = QString::fromUtf8(from);
        c.codeTo = QString::fromUtf8(to);
        EXPECT_TRUE(print(c, QStringLiteral("refused")).isEmpty()) << from << " " << to;
        EXPECT_EQ(ui().messages(),
                  QStringList{QStringLiteral("Kody kontrahentów zakresu muszą być liczbami !")});
    }
}

TEST_F(EuRegister, RunningSumsFootEveryPageUntilTheGrandTotal) {
    // Forty documents of 10.00 fill several pages and add up to 400.00. The days run from 1 to 28
    // and then start again, so each date stays inside March.
    for (int i = 0; i < 40; ++i)
        document(false, 700 + i, 100 + i, 10, qPrintable(QStringLiteral("WNT/%1").arg(100 + i)), 1 + i % 28,
                 1,
                 {{"WAR_23", dec("10.00")},
                  {"NETTO", dec("10.00")},
                  {"PODATEK", dec("0.00")},
                  {"WARTOSC", dec("10.00")}});
    // The text is not needed here; the call is made for the PDF it leaves at pdfPath.
    print(choices(false), QStringLiteral("pages"));
    const QStringList pages = reporttest::pdfPageTexts(pdfPath);
    // Three pages give at least two running sums, so one of them has to include an amount carried
    // over from an earlier page.
    ASSERT_GE(pages.size(), 3);
    // Matches the ordinal at the start of a document's line. The blank after WNT keeps numbers
    // such as WNT/100 from matching.
    static const QRegularExpression lp(QStringLiteral("(?m)^(\\d+) WNT "));
    for (int i = 0; i < pages.size(); ++i) {
        const bool last = i + 1 == pages.size();
        EXPECT_EQ(pages[i].contains(QStringLiteral("Suma narastająco")), !last) << "page " << i + 1;
        EXPECT_EQ(pages[i].contains(QStringLiteral("SUMA OGÓŁEM")), last) << "page " << i + 1;
        if (last) continue;
        // Every document is worth 10.00: the running sum is ten times the last number on the page.
        int lastNumber = 0;
        // The last match wins, so a page ending with document 15 expects 150.00.
        for (auto it = lp.globalMatch(pages[i]); it.hasNext();)
            lastNumber = it.next().captured(1).toInt();
        const QString expected = QStringLiteral("%1.00").arg(lastNumber * 10);
        // The search starts at the label, because the documents above it show amounts of their
        // own.
        const qsizetype at = pages[i].indexOf(QStringLiteral("Suma narastająco"));
        EXPECT_TRUE(pages[i].mid(at).contains(expected))
            << "page " << i + 1 << pages[i].mid(at).toStdString();
    }
    EXPECT_TRUE(pages.last().contains(QStringLiteral("400.00")));
}

class EuRegisterButton : public EuRegister {
protected:
    void SetUp() override {
        EuRegister::SetUp();
        if (HasFatalFailure()) return;
        // The global pointer does not own the module; md_ does, and must live as long as the
        // window may use it.
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
        // Only the report's name is recorded, as these tests ask whether a preview came and not
        // what it shows.
        printPort_.onReport = [this](report::Report& r) { shown << r.name; };
    }
    void TearDown() override {
        // The order matters: the window is closed and pending deletions are carried out while the
        // data module still exists, then the global pointer is cleared, and only then is the
        // module destroyed.
        if (vat::TfmWydrRejZak* w = vat::TfmWydrRejZak::instance()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        EuRegister::TearDown();
    }
    // Prepares the answer to the modal register dialog, so it must be called before the click that
    // opens it, once for each click. A negative number cancels the dialog.
    void chooseRegister(int reg) {
        ui().answerModal([reg](QDialog& dlg) {
            if (reg < 0) return int(QDialog::Rejected);
            // The cast is unchecked: the next modal dialog has to be the register list.
            auto& w = static_cast<ui::TfmWyborZlisty&>(dlg);
            w.JumpTo(QString::number(reg));
            w.Choose();
            return dlg.result();
        });
    }
    static void click(QAbstractButton* b) {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible()) << b->text().toStdString();
        // Clicks near the left edge, where check boxes and radio buttons have their indicator; the
        // middle of a wide widget could miss it.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }
    vat::TfmWydrRejZak* open(const char* kind) {
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmWydrRejZak"), {QString::fromLatin1(kind)}));
        vat::TfmWydrRejZak* w = vat::TfmWydrRejZak::instance();
        // Types 1 and 31 March over whatever the fields hold; selecting the text first makes the
        // typing replace it.
        for (widgets::DateEdit* e : {w->EDOdDnia(), w->EdDoDnia()}) {
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(
                e, (e == w->EDOdDnia() ? d(3, 1) : d(3, 31)).toString(QStringLiteral("dd.MM.yyyy")));
        }
        return w;
    }

    QStringList shown;
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
};

TEST_F(EuRegisterButton, PrintsTheChosenRegisterAndStopsWithoutOne) {
    example();
    vat::TfmWydrRejZak* w = open("S");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->btnWNT()->text(), QStringLiteral("Wydruk rejestru WDT"));
    // Cancelling the register list must end quietly, with neither a preview nor a message.
    chooseRegister(-1);
    click(w->btnWNT());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(ui().messages().isEmpty());

    chooseRegister(kSales);
    click(w->btnWNT());
    EXPECT_EQ(shown, QStringList{QStringLiteral("fmQrWydrRejWNT")});
    // The chosen register is also kept in the global state, as text.
    EXPECT_EQ(core::g().ActiveRegister, QString::number(kSales));

    // "Wydruk bezpośredni" sends it to the printer without a preview.
    QStringList printed;
    printPort_.onPrint = [&printed](report::Report& r) { printed << r.name; };
    shown.clear();
    click(w->chPrint());
    // The earlier answer went to the earlier click, so the dialog needs a new one.
    chooseRegister(kSales);
    click(w->btnWNT());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(printed, QStringList{QStringLiteral("fmQrWydrRejWNT")});
    // The callback refers to the local list, which ends with this test.
    printPort_.onPrint = nullptr;
}

TEST_F(EuRegisterButton, TypedCodesThatAreNoNumbersAreSaid) {
    example();
    vat::TfmWydrRejZak* w = open("Z");
    ASSERT_NE(w, nullptr);
    click(w->RGKontr()->button(1));
    QTest::keyClicks(w->edOdKodu(), QStringLiteral("10 OR 1=1"));
    QTest::keyClicks(w->edDoKOdu(), QStringLiteral("20"));
    // A valid register is chosen so that only the typed codes can stop the printout.
    chooseRegister(kPurchase);
    click(w->btnWNT());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Kody kontrahentów zakresu muszą być liczbami !")});
}

} // namespace
} // namespace vattest::eu
