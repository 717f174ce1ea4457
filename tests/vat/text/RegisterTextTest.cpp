// The VAT register on a text printer: page files of each style compared byte
// for byte with reviewed references, the columns the rate choices give, and
// the printout with no printer or no folder for its pages.
#include "tests/vat/printout/PrintoutFixture.h"

#include "base/types/Win1250.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/text/TextPrinter.h"
#include "ui/fWyborL.h"
#include "vat/text/RegisterText.h"
#include "vat/windows/fWydrRejZak.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
#include <QTest>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vattest::text {
namespace {

// Runs the register text writer on the printout fixture's documents. The active printer and the
// page length are global state, so both are set before a test and put back after it.
class RegisterText : public RegisterPrintoutTest {
protected:
    void SetUp() override {
        RegisterPrintoutTest::SetUp();
        if (HasFatalFailure()) return;
        printing::ResetActivePrinter();
        // The page length decides where pages break, so the references hold for 60 lines only.
        core::g().TextPrinterPageLines = 60;
    }
    void TearDown() override {
        printing::ResetActivePrinter();
        // The global outlives the test, so the tests that follow in the same process get 85 again.
        core::g().TextPrinterPageLines = 85;
        RegisterPrintoutTest::TearDown();
    }

    // Writes the page files of the choices under base "name" and compares
    // each with its reference; returns the pages' text.
    QStringList pages(const vat::RegisterChoices& c, const QString& name) {
        const QString dir = QDir(folder()).filePath(QStringLiteral("pages"));
        QDir().mkpath(dir);
        const QString base = QDir(dir).filePath(name);
        // The heading is a fixed text because a real print date would change the bytes of the
        // pages.
        vat::WriteRegisterText(dm().IBDatabaseZORV(), c, vat::BuildSelection(c),
                               QStringLiteral(">> TEST << Druk DN:06.05.2024     Firma Testowa"), base);
        QStringList out;
        const QString refDir = QStringLiteral(ZORV_REPORT_REFERENCE_DIR "/text");
        const QString actualDir = QStringLiteral(ZORV_REPORT_ACTUAL_DIR "/text");
        QDir().mkpath(actualDir);
        // The pages are numbered in the extension with leading zeros, as in ".001", so sorting by
        // name gives them in page order.
        for (const QString& file :
             QDir(dir).entryList({name + QStringLiteral(".*")}, QDir::Files, QDir::Name)) {
            QFile f(QDir(dir).filePath(file));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            QByteArray bytes = f.readAll();
            // The full year is masked first, then the short one: in 2024 "2024" becomes "YYYY" and
            // ".24|" becomes ".YY|". Each mask is as long as what it replaces, so the columns stay
            // aligned.
            bytes.replace(QByteArray::number(year()), "YYYY");
            // The short dates of the one-row form.
            const QByteArray yy = QByteArray::number(year() % 100).rightJustified(2, '0');
            bytes.replace("." + yy + "|", ".YY|");
            // Written before the reference is opened, so a missing or differing reference still
            // leaves the masked page to compare by hand.
            QFile actual(QDir(actualDir).filePath(file));
            if (actual.open(QIODevice::WriteOnly)) actual.write(bytes);
            QFile ref(QDir(refDir).filePath(file));
            EXPECT_TRUE(ref.open(QIODevice::ReadOnly)) << "no reference " << file.toStdString();
            // Compared as a plain condition, so a failure names the file instead of dumping two
            // whole pages.
            EXPECT_TRUE(ref.readAll() == bytes) << file.toStdString() << " differs from its reference";
            // Decoded so that tests can search for Polish text; the year in it is already masked.
            out << core::decodeWin1250(bytes);
        }
        return out;
    }
    vat::RegisterChoices purchase(vat::PrintStyle style) const {
        vat::RegisterChoices c = choices(false, {kPurchase, kPurchase2});
        c.style = style;
        c.oneRegister = false;
        return c;
    }
};

TEST_F(RegisterText, DetailedRegistersStartTheirOwnPageFiles) {
    const QStringList p = pages(purchase(vat::PrintStyle::Detailed), QStringLiteral("detailed"));
    // Invoices, corrections and RR invoices of the first register, invoices of the second.
    ASSERT_EQ(p.size(), 4);
    // Each group's file names its register first; the text ends once.
    EXPECT_TRUE(p[1].section(QStringLiteral("\r\n"), 1, 1).startsWith(QStringLiteral("41  ZAKUP TOWARÓW")));
    // Sections count from 0, so 1 is the second line of the page.
    EXPECT_TRUE(p[3].section(QStringLiteral("\r\n"), 1, 1).startsWith(QStringLiteral("42  ZAKUP USŁUG")));
    EXPECT_TRUE(p[3].endsWith(QStringLiteral("Koniec wydruku\r\n")));
    EXPECT_FALSE(p[0].contains(QStringLiteral("Koniec wydruku")));
    // The 04 rate has its own column with its amount.
    EXPECT_TRUE(p[0].contains(QStringLiteral("WARTOŚĆ 04%|")));
    // Amounts are right-aligned in cells of 11 characters before the bar; the spaces are part of
    // the check.
    EXPECT_TRUE(p[0].contains(QStringLiteral("     100.00|")));
    EXPECT_TRUE(p[0].contains(QStringLiteral("SUMA DNIA")));
}

TEST_F(RegisterText, DailyTotalsAndOneRowFormsMatchTheirReferences) {
    // The result is dropped because pages() itself compares the files with their references.
    pages(purchase(vat::PrintStyle::Daily), QStringLiteral("daily"));

    // Totals without the split into kinds: the grand total carries every row.
    vat::RegisterChoices totals = purchase(vat::PrintStyle::Totals);
    totals.splitKinds = false;
    const QStringList t = pages(totals, QStringLiteral("totals"));
    ASSERT_EQ(t.size(), 1);
    // The first section cuts everything up to the heading, the second keeps the one line after it.
    const QString grand =
        t[0].section(QStringLiteral("OGÓŁEM REJESTRY\r\n"), 1).section(QStringLiteral("\r\n"), 0, 0);
    // 187 + 314 - 12.30 + 49.20 + 70 + 216 + 369.
    EXPECT_TRUE(grand.startsWith(QStringLiteral("          |    1192.90|"))) << grand.toStdString();

    vat::RegisterChoices oneRow = choices(true, {kSales});
    // This form prints short dates, which the two-digit mask in pages() is for.
    oneRow.rates = vat::RateLayout::OneRow;
    const QStringList o = pages(oneRow, QStringLiteral("onerow"));
    ASSERT_EQ(o.size(), 2);
    EXPECT_TRUE(o[0].contains(QStringLiteral("|SUMA DNIA ")));
}

TEST_F(RegisterText, SortByNumberHasGroupTotalsButNoDaySums) {
    vat::RegisterChoices c = purchase(vat::PrintStyle::Detailed);
    c.registers = {kPurchase};
    c.oneRegister = true;
    c.sort = 3;
    const QStringList p = pages(c, QStringLiteral("bynumber"));
    // The three groups of register 41; the fourth file of the detailed test belonged to register
    // 42.
    ASSERT_EQ(p.size(), 3);
    for (const QString& page : p) {
        // The same style prints day sums in the detailed test, so it is the sort that removes them
        // here.
        EXPECT_FALSE(page.contains(QStringLiteral("SUMA DNIA")));
        EXPECT_TRUE(page.contains(QStringLiteral("RAZEM ")));
    }
}

TEST_F(RegisterText, RateChoicesGiveTheirColumns) {
    // Codes are run together without a separator. The columns follow a fixed order, not that of
    // the codes: "0405" gives 05 before 04, and "ZW00" gives 00 before ZW. "VNM" is one code with
    // two columns, and an empty VAT caption means a column without a VAT heading.
    const struct {
        const char* name;
        QString codes;
        bool noVatOo;
        QStringList captions; // value captions after WARTOŚĆ and NETTO
        QStringList vatCaptions;
    } cases[] = {
        {"next month alone",
         QStringLiteral("VNM"),
         false,
         {"W.DO ROZL", "W.W NAST.MC"},
         {"V. DO ROZL", "V.W NAST.MC"}},
        {"reverse charge", QStringLiteral("oo"), false, {"Odwr.Obciąż"}, {"VAT OO"}},
        {"reverse charge, no VAT", QStringLiteral("oo"), true, {"Odwr.Obciąż"}, {""}},
        {"05 then 04", QStringLiteral("0405"), false, {"WARTOŚĆ 05%", "WARTOŚĆ 04%"}, {"VAT 05%", "VAT 04%"}},
        {"exempt and 00", QStringLiteral("ZW00"), false, {"WARTOŚĆ 00%", "WARTOŚĆ ZW"}, {"", ""}},
    };
    for (const auto& tc : cases) {
        vat::RegisterChoices c = choices(false, {kPurchase});
        c.rateCodes = tc.codes;
        c.noVatOo = tc.noVatOo;
        const QList<vat::TextSlot> columns = vat::TextSlots(c);
        QStringList captions, vatCaptions;
        // The first two slots, WARTOŚĆ and NETTO, are there for each choice and are skipped. With
        // fewer slots the lists stay empty and the comparison fails.
        for (int i = 2; i < columns.size(); ++i) {
            captions << columns[i].caption;
            vatCaptions << columns[i].vatCaption;
        }
        EXPECT_EQ(captions, tc.captions) << tc.name;
        EXPECT_EQ(vatCaptions, tc.vatCaptions) << tc.name;
    }
}

TEST_F(RegisterText, WithoutVatOoTheReverseChargeVatCellIsBlank) {
    vat::RegisterChoices c = choices(false, {kPurchase});
    c.rateCodes = QStringLiteral("oo");
    // The VAT line of the first document: its reverse-charge cell last.
    const auto vatLineOf = [&](bool noVatOo) {
        c.noVatOo = noVatOo;
        const QString dir =
            QDir(folder()).filePath(noVatOo ? QStringLiteral("without") : QStringLiteral("with"));
        QDir().mkpath(dir);
        vat::WriteRegisterText(dm().IBDatabaseZORV(), c, vat::BuildSelection(c), QStringLiteral("H"),
                               QDir(dir).filePath(QStringLiteral("oo")));
        QFile f(QDir(dir).filePath(QStringLiteral("oo.001")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = core::decodeWin1250(f.readAll()).split(QStringLiteral("\r\n"));
        // The bound keeps lines[i + 1] in range. The space after FZ/1 keeps numbers such as FZ/10
        // from matching; if the document is not found, the empty result fails the checks below.
        for (int i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].contains(QStringLiteral("|FZ/1 "))) return lines[i + 1];
        return QString();
    };
    EXPECT_TRUE(vatLineOf(false).endsWith(QStringLiteral("       0.00|"))) << vatLineOf(false).toStdString();
    const QString blank = vatLineOf(true);
    // The 27.00 in the cell before shows that the line still has its last column and that its
    // content is blank, rather than the column being dropped.
    EXPECT_TRUE(blank.endsWith(QStringLiteral("      27.00|           |"))) << blank.toStdString();
}

TEST_F(RegisterText, NoPrinterNoPreviewAndUnwritablePagesAreSaid) {
    // Pages of an earlier printout are never shown as this one.
    const QStringList files = vat::RegisterTextPreviewFiles();
    QDir().mkpath(files[0]);
    // The name has to be the one the printout gives its first page: folder, "wRZ", station number
    // and ".001". The file is empty, so text found in it later must come from the new printout.
    QFile old(files[0] + QStringLiteral("wRZ") + core::ParamStore().StationNoText() + QStringLiteral(".001"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    vat::RegisterChoices c = choices(false, {kPurchase});
    EXPECT_FALSE(vat::PrintRegisterAsText(dm().IBDatabaseZORV(), c, vat::BuildSelection(c)));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Brak domyslnej drukarki!")});

    // The bold codes are stored as decimal numbers in text: '#27 #69' must reach the page as the
    // bytes 0x1B and 'E'.
    exec(QStringLiteral(
        "INSERT INTO DRUKARKA (NAZWA_DR, TYP_DR, PORT, BOLD_ON, BOLD_OFF, ILOSC_LINI_SP_NORMAL, "
        "POLSKIE_ZN) VALUES ('IGLA', 'TEXT', 'LPT1', '#27 #69', '#27 #70', 60, '')"));
    core::ParamStore().WriteValue(QStringLiteral("AKTYWNA_DRUKARKA"), QStringLiteral("IGLA"),
                                  core::KindString, core::ScopeStation);
    // Drops the message of the first attempt, so the emptiness check below concerns this printout
    // alone.
    ui().clear();
    ASSERT_TRUE(vat::PrintRegisterAsText(dm().IBDatabaseZORV(), c, vat::BuildSelection(c)));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'|').toStdString();
    QFile page(old.fileName());
    // The expected text is written as two literals because a hex escape takes in as many hex
    // digits as follow: in "\x1bE41" the characters E41 would become part of the escape.
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The title in the printer's bold codes.
    EXPECT_TRUE(page.readAll().contains("\x1b"
                                        "E41  ZAKUP TOWAR"));

    // "Wydruki" is a regular file: the pages cannot be made, and it is said.
    QDir(files[0]).removeRecursively();
    // cleanPath removes the separator at the end of the folder name, which is needed to create a
    // regular file under that name.
    QFile blocker(QDir::cleanPath(files[0]));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui().clear();
    EXPECT_FALSE(vat::PrintRegisterAsText(dm().IBDatabaseZORV(), c, vat::BuildSelection(c)));
    ASSERT_EQ(ui().messages().size(), 1);
    // The message has to name the folder, so the operator can see which path is blocked.
    EXPECT_TRUE(ui().messages()[0].contains(QDir::cleanPath(files[0]))) << ui().messages()[0].toStdString();
}

// Adds what the register window itself needs: the master data module behind its global pointer,
// and mouse clicks on its buttons.
class RegisterTextWindow : public RegisterText {
protected:
    void SetUp() override {
        RegisterText::SetUp();
        if (HasFatalFailure()) return;
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
    }
    void TearDown() override {
        // Closing may merely schedule the deletion, so the deferred deletes are delivered right
        // away. The window is then gone before the master data module it may use is destroyed.
        if (vat::TfmWydrRejZak* w = vat::TfmWydrRejZak::instance()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        // Profile options set by a test are global and would otherwise reach the next one.
        core::clearProfileOverrides();
        RegisterText::TearDown();
    }
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
    static void click(QAbstractButton* b) {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible()) << b->text().toStdString();
        // Clicks near the left edge at mid-height, where a check box or radio button has its
        // indicator; the point lies on a push button as well.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }
};

TEST_F(RegisterTextWindow, TextPrinterWithoutAPrinterSaysSoAndShowsNothing) {
    // Set before the window opens, because the text printer, index 1, is expected to be selected
    // without a click.
    core::setProfileOption(QStringLiteral("UsesTextModePrinters"), true);
    bool previewed = false;
    printPort_.onReport = [&](report::Report&) { previewed = true; };
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmWydrRejZak"), {QStringLiteral("Z")}));
    vat::TfmWydrRejZak* w = vat::TfmWydrRejZak::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(widgets::checkedIndex(w->RgJakaDrukarka()), 1);
    click(w->BtnPrzygotuj());
    // Set up before btnWydruk is clicked, which opens the chooser. Choose() ends the dialog
    // itself, so its own result is passed on.
    ui().answerModal([](QDialog& d) {
        auto& chooser = static_cast<ui::TfmWyborZlisty&>(d);
        chooser.JumpTo(QString::number(kPurchase));
        chooser.Choose();
        return d.result();
    });
    click(w->btnWydruk());
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Brak domyslnej drukarki!")});
    EXPECT_FALSE(previewed);
    // No page files may be left behind either; a folder that does not exist also gives an empty
    // list.
    EXPECT_TRUE(QDir(vat::RegisterTextPreviewFiles()[0]).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace vattest::text
