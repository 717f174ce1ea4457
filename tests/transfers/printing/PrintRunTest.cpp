// Print runs of transfer forms: the print tables in the temporary database,
// the layout and variant chosen, the PDFs of the forms against reviewed
// texts, and the four-per-sheet marks that follow only a delivered preview.
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "tests/support/DataTestSupport.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/transfers/printing/PrintingFixture.h"

#include <gtest/gtest.h>

namespace printingtest {

namespace {

using transfers::printing::TransferPrint;

// Drives TransferPrint through its two paths: the ordinary forms, and the sheets with four
// transfers each. What came out is read from the shown list of the fixture and from the two
// databases.
class TransferPrintRun : public PrintingTest {
protected:
    // One print run of the transfers of the keys, in their order.
    bool printRun(const QList<int>& keys, int copiesChoice = 3) {
        TransferPrint& p = print();
        // The table has to be prepared before rows are added, so that each run starts from its own
        // transfers.
        p.PreparePrintTable();
        // transferSet reopens the one shared data set on the given key, so each transfer is added
        // before the next key is opened.
        for (int key : keys)
            p.AddTransferToPrintTable(transferSet(key));
        return p.PrintTransferForms(copiesChoice);
    }
    QList<int> fourPerSheet(const QList<int>& keys) {
        TransferPrint& p = print();
        p.PrepareFourPerPageTable();
        // Sheets and places on them both count from 1. The fifth key has n = 4 and goes to sheet 4
        // / 4 + 1 = 2, place 4 % 4 + 1 = 1. The returned list holds the keys that were printed.
        for (int n = 0; n < keys.size(); ++n)
            p.AddTransferToFourPerPageTable(transferSet(keys[n]), n / 4 + 1, n % 4 + 1);
        return p.PrintFourPerPage();
    }
    // Reads the temporary database with the print tables, whereas rows() is used for the transfers
    // themselves.
    QStringList tempRows(const QString& sql) { return datatest::queryRows(temp_->IBDatabaseTemp(), sql); }
    // Counts the visible elements whose name starts with the prefix. The fixture records only
    // names starting with "bar", "kod" or "code"; another prefix would count 0.
    int visibleCount(const Shown& s, const QString& prefix) {
        int n = 0;
        for (auto it = s.visible.begin(); it != s.visible.end(); ++it)
            if (it.key().startsWith(prefix) && it.value()) ++n;
        return n;
    }
};

TEST_F(TransferPrintRun, PrintTableRowAndFourCouponPdf) {
    transfer(1, QStringLiteral("P24/00001"), 110, "1234.56");
    pdfName = QStringLiteral("four_coupon");
    EXPECT_TRUE(printRun({1}));
    // KW1 and KD1 are the first digits of the two accounts, 6 from 6110... and 1 from 1110..., so
    // an undashed account of 26 digits starts in the first box on both sides.
    EXPECT_EQ(
        tempRows(QStringLiteral("SELECT KLUCZ, NPRZEL, CKWOTA, KWOTA1, KWOTA12, STATUS, STATUS2, NAZWA_1D, "
                                "ADRES_1D, BANK_D, KONTO_D2, NIP, KW1, KD1 FROM TEMP_DRPRZEL1")),
        // (texts come back trimmed: the blank twelfth box reads as empty)
        QStringList{"1|P24/00001|**1234,56**|*||1|1|Firma Testowa sp. z o.o.|00-950 Warszawa|Bank "
                    "Własny|11102010260000190201234567|7250001234|6|1"});
    // The fatal assertion stops the test before shown[0] is read from an empty list.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, QStringLiteral("TfmQrNowyPrzelew"));
    EXPECT_EQ(shown[0].pageCount, 1);
    EXPECT_EQ(visibleCount(shown[0], QStringLiteral("barW")), 4) << "a 110 transfer crosses out W";
    EXPECT_EQ(visibleCount(shown[0], QStringLiteral("barP")), 0);
    // lastPdf is the file written because pdfName was set before the run; the reference is
    // compared with the text taken back out of that PDF.
    EXPECT_TRUE(reporttest::matchesReference(shown[0].pdf, QStringLiteral("four_coupon.txt"), lastPdf));
    // A print on this layout changes nothing in the transfer.
    EXPECT_EQ(rows(QStringLiteral("SELECT DRUK, WYBOR FROM PRZELEWY")), QStringList{"N|1"});
}

// Type 300 goes to the tax form although the copies choice stays at 3, which gives a 110 transfer
// the four-coupon form. The same transfer is then printed again as an overprint.
TEST_F(TransferPrintRun, TaxFormPdfAndItsOverprint) {
    transfer(1, QStringLiteral("P24/00002"), 300, "250.00",
             {{QStringLiteral("NIP"), QStringLiteral("1234567890")},
              {QStringLiteral("NAZWA_1W"), QStringLiteral("Urząd Skarbowy Łódź-Bałuty")},
              {QStringLiteral("KONTO_W"), QStringLiteral("40101013710020502222000000")},
              {QStringLiteral("ROK"), QStringLiteral("24")},
              {QStringLiteral("TYP_OKRESU"), QStringLiteral("M")},
              {QStringLiteral("NR_OKRES1"), QStringLiteral("04")},
              {QStringLiteral("SYMBOL"), QStringLiteral("VAT7")},
              {QStringLiteral("TYTULEM1"), QStringLiteral("VAT za kwiecień")}});
    pdfName = QStringLiteral("tax_form");
    EXPECT_TRUE(printRun({1}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, QStringLiteral("TfmQrPPodatek"));
    EXPECT_EQ(visibleCount(shown[0], QStringLiteral("barW")), 4) << "the tax form keeps its W bars";
    EXPECT_TRUE(reporttest::matchesReference(shown[0].pdf, QStringLiteral("tax_form.txt"), lastPdf));
    // "1234567890" fills the first ten of the fourteen NIP boxes: each
    // character prints on its own, the last four boxes stay empty.
    EXPECT_TRUE(shown[0].pages[0].contains(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n0\n")));

    // Overprint: the captions and frames go, the data stay and the right
    // coupon's data move to where the pre-printed form's right coupon starts.
    setting(QStringLiteral("NadrukPrzelewu"), 1, core::KindInteger, core::ScopeGlobal);
    // The preview handler only appends, so the list is cleared to make shown[0] the overprint. The
    // first preview used up pdfName, and this run therefore writes no PDF.
    shown.clear();
    EXPECT_TRUE(printRun({1}));
    ASSERT_EQ(shown.size(), 1u);
    // Three things are told apart: the caption of the form has to go, while "DATA:" and the name
    // of the payee have to stay.
    EXPECT_FALSE(shown[0].pages[0].contains(QStringLiteral("01. nazwa i adres organu podatkowego")));
    EXPECT_TRUE(shown[0].pages[0].contains(QStringLiteral("DATA:")));
    EXPECT_TRUE(shown[0].pages[0].contains(QStringLiteral("Urząd Skarbowy Łódź-Bałuty")));
    EXPECT_EQ(visibleCount(shown[0], QStringLiteral("bar")), 0);
}

// The run gives one preview for each form, not for each transfer. The tax form comes first
// although its key is second, and the two 110 transfers share the other preview with a page each.
TEST_F(TransferPrintRun, MixedRunPrintsEachGroupOnItsOwnLayout) {
    transfer(1, QStringLiteral("P24/00001"), 110, "10.00");
    transfer(2, QStringLiteral("P24/00002"), 300, "20.00");
    transfer(3, QStringLiteral("P24/00003"), 110, "30.00");
    EXPECT_TRUE(printRun({1, 2, 3}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].name, QStringLiteral("TfmQrPPodatek"));
    EXPECT_EQ(shown[0].pageCount, 1);
    EXPECT_EQ(shown[1].name, QStringLiteral("TfmQrNowyPrzelew"));
    EXPECT_EQ(shown[1].pageCount, 2);
}

TEST_F(TransferPrintRun, VariantQuestionBarsAndContractorCode) {
    transfer(1, QStringLiteral("P24/00001"), 210, "99.00");
    // The answer is queued before the run because the question is put during it. Answer 1 crosses
    // out P and prints the amount in words on the four coupons; answer 0 below crosses out W and
    // leaves the words out.
    ui().answerChoice(1); // "WPŁATA GOTÓWKOWA"
    EXPECT_TRUE(printRun({1}));
    ASSERT_EQ(ui().texts(core::ScriptedInteraction::Kind::Choice).size(), 1);
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Choice)[0].contains(
        QStringLiteral("Jaki wariant przelewu ?")));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(visibleCount(shown[0], QStringLiteral("barP")), 4);
    EXPECT_EQ(visibleCount(shown[0], QStringLiteral("barW")), 0);
    EXPECT_EQ(shown[0].pages[0].count(QStringLiteral("dziewięćdziesiąt dziewięć złotych")), 4)
        << shown[0].pages[0].toStdString();

    ui().answerChoice(0); // "POLECENIE PRZELEWU"
    shown.clear();
    EXPECT_TRUE(printRun({1}));
    EXPECT_EQ(visibleCount(shown.at(0), QStringLiteral("barW")), 4);
    EXPECT_EQ(shown[0].pages[0].count(QStringLiteral("dziewięćdziesiąt dziewięć złotych")), 0);

    transfer(2, QStringLiteral("P24/00002"), 110, "5.00");
    setting(QStringLiteral("PrzekreslacLitere"), false, core::KindBoolean);
    setting(QStringLiteral("DrukujKodNaPrzelewie"), true, core::KindBoolean);
    // The digits name the coupons that get the contractor code: "13" shows the caption and the
    // code on coupons 1 and 3 and hides both on 2 and 4.
    setting(QStringLiteral("ODCINKI"), QStringLiteral("13"), core::KindString);
    shown.clear();
    EXPECT_TRUE(printRun({2}));
    EXPECT_EQ(visibleCount(shown.at(0), QStringLiteral("bar")), 0) << "no bar without PrzekreslacLitere";
    const QMap<QString, bool> expected{{"kodCaption1", true},  {"kodCaption2", false}, {"kodCaption3", true},
                                       {"kodCaption4", false}, {"kod1", true},         {"kod2", false},
                                       {"kod3", true},         {"kod4", false}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(shown[0].visible.value(it.key()), it.value()) << it.key().toStdString();
    // The count covers the whole test. The two runs of the 210 transfer asked once each, and the
    // 110 run added nothing.
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Choice).size() == 2) << "110 is not asked";
}

TEST_F(TransferPrintRun, FourPerSheetMarksOnlyWhatThePreviewDelivered) {
    // The third goes to a payee without a contractor (code 0): its sheet
    // still prints the lower band.
    for (int key = 1; key <= 5; ++key)
        transfer(key, QStringLiteral("P24/0000%1").arg(key), 110, "100.00",
                 {{QStringLiteral("NAZWA_1W"), QStringLiteral("Odbiorca %1").arg(key)},
                  {QStringLiteral("KOD"), key == 3 ? 0 : 501}});
    // The first pass stands for a preview closed without printing. The returned list is empty and
    // the transfers keep DRUK N and WYBOR 1.
    previewAnswer = false;
    EXPECT_TRUE(fourPerSheet({1, 2, 3, 4, 5}).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT DRUK, WYBOR FROM PRZELEWY")), QStringList{"N|1"})
        << "a preview closed without printing marks nothing";
    // The table is filled before the preview and keeps its rows after a refusal. Five transfers
    // give two rows: sheet 1 with keys 1 to 4, sheet 2 with key 5 in the first place, zeros for
    // the free places and an empty name in the fourth.
    EXPECT_EQ(
        tempRows(QStringLiteral("SELECT KLUCZ, KLUCZ1, KLUCZ2, KLUCZ3, KLUCZ4, NAZWA4W, AKW1, ACKWOTA FROM "
                                "TEMP_DRPRZEL4K ORDER BY KLUCZ")),
        (QStringList{"1|1|2|3|4|Odbiorca 4|6|**100,00**", "2|5|0|0|0||6|**100,00**"}));

    previewAnswer = true;
    // Set only after the refused preview, since the handler would otherwise have spent the name on
    // that one.
    pdfName = QStringLiteral("four_per_sheet");
    const QList<int> printed = fourPerSheet({1, 2, 3, 4, 5});
    EXPECT_EQ(printed, (QList<int>{1, 2, 3, 4, 5}));
    // One distinct row for the whole table means that the five transfers were marked together:
    // DRUK becomes T and WYBOR drops to 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT DRUK, WYBOR FROM PRZELEWY")), QStringList{"T|0"});
    ASSERT_EQ(shown.size(), 2u);
    // The list was not cleared between the passes, so index 0 is the refused preview and index 1
    // the accepted one.
    EXPECT_EQ(shown[1].name, QStringLiteral("TfmQrNowyPrzelew4"));
    EXPECT_EQ(shown[1].pageCount, 2);
    EXPECT_TRUE(reporttest::matchesReference(shown[1].pdf, QStringLiteral("four_per_sheet.txt"), lastPdf));
}

} // namespace

} // namespace printingtest
