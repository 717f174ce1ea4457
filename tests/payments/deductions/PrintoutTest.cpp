// The deductions printout: the lines of each mode (stored deductions, or
// recomputed per fund from the goods), the refusals before anything prints,
// the statement and the supplier letters as printed (placeholders filled
// once, a missing template, a template file that cannot be written).
#include "tests/payments/deductions/DeductionFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "payments/deductions/DeductionPrintout.h"
#include "payments/windows/fWydrPotraceniaRR.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/widgets/Edits.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/support/typing/Typing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <gtest/gtest.h>

using payments::TfmWydrPotraceniaRR;
using payments::deductions::DeductionPrintRequest;
using Kind = core::ScriptedInteraction::Kind;

namespace deductionstest {
namespace {

// Each report handed to the print port is rendered to a PDF and read back as text, so the tests
// check what lands on paper rather than the fields of the report. A test adds invoices, then
// either calls ReadDeductionLines directly with request() or drives the window and looks at
// printed.
class DeductionPrintout : public DeductionTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        DeductionTest::SetUp();
        if (HasFatalFailure()) return;
        core::ParamStore().SetTempDir(folder() + QStringLiteral("/temp/"));
        contractor(8, QStringLiteral("Gospodarstwo Łąka"),
                   {{"K_POCZTY", "80-001"}, {"ULICA", "Polna"}, {"NR_DOMU", "5"}, {"NR_LOKALU", "2"}});
        // Runs while the window prints. The print time is pinned before rendering and the year
        // replaced by YYYY afterwards, so the reference texts hold on any day and for any year of
        // the fixture.
        printPort_.onReport = [this](report::Report& r) {
            const QString pdf = folder() + u'/' + r.name + QStringLiteral(".pdf");
            r.printTime = QDateTime(QDate(year(), 4, 2), QTime(7, 8));
            QString error;
            EXPECT_TRUE(report::writePdf(r, pdf, &error)) << error.toStdString();
            printed << reporttest::pdfText(pdf).replace(QString::number(year()), QStringLiteral("YYYY"));
        };
        QDir().mkpath(QStringLiteral(ZORV_REPORT_ACTUAL_DIR "/deductions"));
    }
    void TearDown() override {
        // The window has to go before the base fixture is torn down. Tests that delete it
        // themselves rely on instance() being null by now, which delete accepts.
        delete TfmWydrPotraceniaRR::instance();
        DeductionTest::TearDown();
    }
    // Two suppliers with deducted invoices of March, one with goods of two funds.
    void deductedInvoices() {
        // The stored 125.00 is 12.5% of the whole 1000.00, while the goods of funds 1, 2 and 3
        // recompute to 100.00 + 15.00 + 2.50 = 117.50. The difference lets a test tell the two
        // modes apart.
        invoice(501, QStringLiteral("RR/1"), "1000.00",
                {{"RO_POTRAC", 1},
                 {"POTRACENIE", testsupport::dec("125.00")},
                 {"DATA_POTR", d(3, 10)},
                 {"NR_PZ", "F-1"}});
        goods(501, QStringLiteral("ZBOZE"), 1, "800.00");
        goods(501, QStringLiteral("MLEKO"), 2, "150.00");
        goods(501, QStringLiteral("JAJA"), 3, "50.00");
        invoice(502, QStringLiteral("RR/2"), "200.00",
                {{"KOD", 8},
                 {"RO_POTRAC", 3},
                 {"POTRACENIE", testsupport::dec("10.00")},
                 {"DATA_POTR", d(3, 11)},
                 {"NR_DOK", "D-2"},
                 {"DATA_DWP", d(3, 2)}});
        goods(502, QStringLiteral("JAJA"), 3, "200.00");
        // At 12.5% its goods would give 37.50. No RO_POTRAC is given, so neither mode may list
        // them.
        invoice(503, QStringLiteral("RR/3"), "300.00", {{"DATA_DWP", d(3, 3)}}); // not deducted
        goods(503, QStringLiteral("ZBOZE"), 1, "300.00");
    }
    // The rates stand in fund order: 12.5% for fund 1, 10% for fund 2, 5% for fund 3. twoFunds and
    // digits keep their defaults until a test sets them.
    DeductionPrintRequest request() const {
        DeductionPrintRequest r;
        r.registers = {kRegister};
        r.funds = {true, true, true};
        r.from = d(3, 1);
        r.to = d(3, 31);
        r.percent = {12.5, 10, 5};
        r.printDate = QDateTime(QDate(year(), 4, 2), QTime(7, 8));
        r.fundDescriptions = core::g().InputParams.FundDescription;
        return r;
    }
    static QStringList shown(const std::vector<payments::deductions::DeductionLine>& lines) {
        QStringList out;
        for (const auto& l : lines)
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(l.kod)
                       .arg(l.invoiceNumber, l.net.toString(), l.deduction.toString())
                       .arg(l.fund);
        return out;
    }
    void templateText(int nr, const QString& rtf) {
        insert(QStringLiteral("MTEKSTY"), {{"NR", nr}, {"TYP", ""}, {"LP", 1}, {"WSK", 0}, {"TEKST", rtf}});
    }
    // The register is set before the window opens, so a test that wants another one must overwrite
    // it after this call. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    TfmWydrPotraceniaRR& window() {
        core::g().ActiveRegister = QString::number(kRegister);
        core::OpenMenuWindow(QStringLiteral("TfmWydrPotraceniaRR"));
        TfmWydrPotraceniaRR* w = TfmWydrPotraceniaRR::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // A click toggles the box, so clicking one that is already in the wanted state would reverse
    // it.
    static void tick(QCheckBox* box, bool on) {
        if (box->isChecked() != on) typing::click(box);
    }
    // One entry per report, not per letter or page. A test that prints in a loop must clear it
    // between the cases.
    QStringList printed;
};

TEST_F(DeductionPrintout, EachModeGivesItsLines) {
    deductedInvoices();
    // A correction's goods: the half cent of a negative deduction rounds away from zero.
    invoice(504, QStringLiteral("RR/4"), "-1.00", {{"RO_POTRAC", 1}, {"DATA_DWP", d(3, 5)}});
    // 12.5% of -1.00 is -0.125, shown as -0.13. The invoice has no stored deduction, so the stored
    // mode lists it with 0.00.
    goods(504, QStringLiteral("ZBOZE"), 1, "-1.00");
    struct Case {
        const char* name;
        bool twoFunds;
        int digits;
        std::array<bool, 3> funds;
        QStringList lines;
    };
    // In whole units -0.125 becomes 0 and the line of RR/4 drops out, whereas the stored mode
    // keeps its 0.00 line. Fund 3 is off in that case, which removes RR/2 and the 2.50 of RR/1.
    // The lists also fix the order: supplier, invoice, fund.
    const std::vector<Case> cases{
        {"stored",
         false,
         2,
         {true, true, true},
         {"7 RR/1 1000.00 125.00 1", "7 RR/4 -1.00 0.00 1", "8 RR/2 200.00 10.00 3"}},
        {"stored, fund 3 only", false, 2, {false, false, true}, {"8 RR/2 200.00 10.00 3"}},
        {"per fund",
         true,
         2,
         {true, true, true},
         {"7 RR/1 800.00 100.00 1", "7 RR/1 150.00 15.00 2", "7 RR/1 50.00 2.50 3", "7 RR/4 -1.00 -0.13 1",
          "8 RR/2 200.00 10.00 3"}},
        {"per fund, whole units",
         true,
         0,
         {true, true, false},
         {"7 RR/1 800.00 100.00 1", "7 RR/1 150.00 15.00 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeductionPrintRequest r = request();
        r.twoFunds = c.twoFunds;
        r.digits = c.digits;
        r.funds = c.funds;
        EXPECT_EQ(shown(payments::deductions::ReadDeductionLines(dm().IBDatabaseZORV(), r)), c.lines);
    }
    // Due dates and chosen suppliers narrow the lines.
    DeductionPrintRequest r = request();
    // A range of a single day finds RR/2 only if both of its ends are inclusive.
    r.byDueDate = true;
    r.dueFrom = d(3, 20);
    r.dueTo = d(3, 20);
    r.suppliers = QList<int>{8};
    EXPECT_EQ(shown(payments::deductions::ReadDeductionLines(dm().IBDatabaseZORV(), r)),
              QStringList{"8 RR/2 200.00 10.00 3"});
}

TEST_F(DeductionPrintout, RefusalsStopThePrintoutBeforeAnythingIsRead) {
    deductedInvoices();
    struct Case {
        const char* name;
        bool twoFunds;
        QString activeRegister;
        QDate from, to;
        const char* message;
    };
    // The dates of the second case are neighbouring days, so the refusal comes from the change of
    // calendar year and not from the length of the range.
    const std::vector<Case> cases{
        {"no register", false, QStringLiteral("0"), d(3, 1), d(3, 31), "Nie wybrano rejestru"},
        {"two years", true, QString::number(kRegister), QDate(2022, 12, 31), QDate(2023, 1, 1),
         "Wydruk potrąceń może dotyczyć jednego roku"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().clear();
        core::ParamStore().WriteValue(QStringLiteral("FunduszFP_JL"), c.twoFunds ? 1 : 0, core::KindInteger,
                                      core::ScopeGlobal);
        TfmWydrPotraceniaRR& w = window();
        // Replaced only now, because window() itself sets a valid register.
        core::g().ActiveRegister = c.activeRegister;
        tick(w.cbFund(1), true);
        w.edOd()->setDate(c.from);
        w.edDo()->setDate(c.to);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wydruk"), &w));
        EXPECT_EQ(ui().texts(Kind::Message), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(printed, QStringList());
        // Deleted so that the next case opens a window under its own parameters. If an ASSERT
        // leaves the test early, TearDown deletes it instead.
        delete &w;
    }
}

TEST_F(DeductionPrintout, TheStatementOfFundsOneAndThreeIsTitledAfterFundThree) {
    core::setProfileOption(QStringLiteral("UsesFundDeductionCoverPage"), true);
    deductedInvoices();
    TfmWydrPotraceniaRR& w = window();
    tick(w.cbFund(1), true);
    tick(w.cbFund(2), false);
    tick(w.cbFund(3), true);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wydruk zbiorczy"), &w));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wydruk"), &w));
    ASSERT_EQ(printed.size(), 1);
    // value(2) counts from zero, so this is the description of fund 3, the highest one ticked,
    // although RR/1 is stored under fund 1.
    EXPECT_TRUE(printed.first().contains(QStringLiteral("Zestawienie potrąceń na ") +
                                         core::g().InputParams.FundDescription.value(2)));
    EXPECT_TRUE(reporttest::matchesReference(printed.first(), QStringLiteral("deductions/statement.txt")));
}

TEST_F(DeductionPrintout, LettersFillTheTemplateOfTheHighestFundOncePerPlaceholder) {
    core::setProfileOption(QStringLiteral("UsesFundDeductionCoverPage"), true);
    deductedInvoices();
    // A decoy: fund 1 is ticked as well and has a template, yet its text must not appear, since
    // fund 3 decides.
    templateText(25, QStringLiteral("{\\rtf1\\ansi\\ansicpg1250 Szablon pierwszego funduszu\\par}"));
    // The hexadecimal escapes are bytes of code page 1250, so the first word reads Gdańsk only if
    // the code page in the header is honoured. %02 stands first in a bold run and again later in
    // plain text, and %99 has no value to fill in.
    templateText(27,
                 QStringLiteral("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\f0 Gda\\'f1sk, %01\\par "
                                "Pan(i) {\\b %02}\\par %04\\par %03\\par Kod: %30, drugi raz: %02, "
                                "nieznany: %99\\par Potr\\'b9cenia za okres %11 \\'bf\\'f3\\'b3w\\par}"));
    TfmWydrPotraceniaRR& w = window();
    tick(w.cbFund(1), true);
    tick(w.cbFund(2), false);
    tick(w.cbFund(3), true);
    tick(w.cbNowaStr(), false);
    w.edDataWydruku()->setDate(QDate(year(), 4, 2));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wydruk dla klienta"), &w));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wydruk"), &w));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(ui().texts(Kind::Message), QStringList());
    EXPECT_FALSE(printed.first().contains(QStringLiteral("Szablon pierwszego")));
    EXPECT_TRUE(reporttest::matchesReference(printed.first(), QStringLiteral("deductions/letters.txt")));
}

TEST_F(DeductionPrintout, AMissingOrUnwritableTemplateLeavesTheLetterEmptyAndTheTableStill) {
    deductedInvoices();
    templateText(25, QStringLiteral("{\\rtf1\\ansi Tekst listu\\par}"));
    struct Case {
        const char* name;
        int fund;        // the one fund ticked
        bool unwritable; // the temporary folder lies under a regular file
        bool letterShown;
    };
    const std::vector<Case> cases{
        {"template there", 1, false, true},
        {"no template", 2, false, false},
        {"unwritable folder", 1, true, false},
    };
    // No folder can be created below a regular file, whatever rights the user has, so the write
    // fails even where permission bits would be ignored.
    QFile blocker(folder() + QStringLiteral("/plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().clear();
        printed.clear();
        core::ParamStore().SetTempDir(c.unwritable ? folder() + QStringLiteral("/plik/temp/")
                                                   : folder() + QStringLiteral("/temp/"));
        // The invoice carries a deduction of the ticked fund.
        exec(QStringLiteral("UPDATE REJZAK SET RO_POTRAC=%1 WHERE NR_PACZKI=501").arg(c.fund));
        TfmWydrPotraceniaRR& w = window();
        for (int f = 1; f <= 3; ++f)
            tick(w.cbFund(f), f == c.fund);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wydruk"), &w));
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(printed.first().contains(QStringLiteral("Tekst listu")), c.letterShown);
        EXPECT_TRUE(printed.first().contains(QStringLiteral("RR/1")));
        EXPECT_TRUE(printed.first().contains(QStringLiteral("RAZEM")));
        const QStringList messages = ui().texts(Kind::Message);
        // The message opens with the template number, 25 for fund 1, and names the file that could
        // not be written. A template that does not exist is passed over without a message.
        if (c.unwritable)
            EXPECT_EQ(messages, QStringList{QStringLiteral("25 Problem z zapisem do pliku:") + folder() +
                                            QStringLiteral("/plik/temp/ST") +
                                            core::ParamStore().StationNoText() + QStringLiteral(".RTF")});
        else
            EXPECT_EQ(messages, QStringList());
        delete &w;
    }
}

TEST(DeductionLetterText, APlaceholderIsFilledWhereItFirstOccurs) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("%02 i %02, %99, %04, %11, %30"));
    payments::deductions::Supplier s;
    s.kod = 8;
    s.name = QStringLiteral("Łąka");
    s.street = QStringLiteral("Polna");
    s.house = QStringLiteral("5");
    // A flat number made only of spaces counts as none, so %04 becomes "Polna 5" with nothing
    // after the house number.
    s.flat = QStringLiteral(" ");
    DeductionPrintRequest r;
    r.from = QDate(2024, 3, 1);
    r.to = QDate(2024, 3, 31);
    payments::deductions::FillLetter(doc, s, r);
    // The second %02 and the unknown %99 stay as they are. %11 becomes the whole period phrase,
    // with two spaces before "do", and %30 the supplier's number 8.
    EXPECT_EQ(doc.toPlainText(),
              QStringLiteral("Łąka i %02, %99, Polna 5, od dnia 01.03.2024  do dnia 31.03.2024, 8"));
}

} // namespace
} // namespace deductionstest
