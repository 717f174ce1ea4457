// The reading of SmallBiznes document files: which registers become rows,
// signs of returns, dates and payment terms, addresses, amounts by rate, and
// files or values that stop the reading.
#include "trade/shopimport/SmallBiznesReader.h"
#include "base/types/DateText.h"

#include <gtest/gtest.h>

namespace smallbizneststest {
namespace {

using trade::shopimport::ReadSmallBiznes;
using trade::shopimport::ShopDocument;
using trade::shopimport::SmallBiznesSettings;

// The three numbers come back in the documents read: a purchase gets 301 as REJ and keeps NKOD at
// 0, a receipt gets 201 as REJ and 5007 as NKOD.
const SmallBiznesSettings kSettings{301, 201, 5007};

// Empty parts are kept, so a text that ends in a line break yields one more, empty line, which the
// reader has to accept.
QStringList lines(const char* text) {
    return QString::fromUtf8(text).split(u'\n');
}

// The reference points into c, so callers keep the contents in a named variable for as long as
// they use the document.
const ShopDocument& only(const trade::shopimport::SmallBiznesContents& c) {
    EXPECT_EQ(c.documents.size(), 1U);
    return c.documents.front();
}

core::Money zl(double v) {
    return core::Money::fromDouble(v);
}

TEST(SmallBiznesReader, ReceiptReturnIsNegatedButItsRateAmountsAreNot) {
    // Netto uses a decimal comma and Brutto a point, and both must be read. The Netto=99 under
    // [ZawartoscDokumentu] is outside the header section, so it must not replace the 10,00.
    const auto c =
        ReadSmallBiznes(lines("[Dokument]\nRejestr=ParagonyZwrot\nNrPar=PZ/1\nDataZwrotu=24-03-07\n"
                              "Netto=10,00\nBrutto=12.30\nVat=2,30\nStw1_Procent=23\n"
                              "Stw1_Netto=10,00\nStw1_Vat=2,30\n[ZawartoscDokumentu]\nNetto=99"),
                        kSettings);
    const ShopDocument& d = only(c);
    EXPECT_EQ(d.TYP, "PA");
    EXPECT_EQ(d.ROBR, 2);
    EXPECT_EQ(d.FV, 3);
    EXPECT_EQ(d.NKOD, 5007);
    EXPECT_EQ(d.REJ, 201);
    EXPECT_EQ(d.NUMFAK, "PZ/1");
    // The document totals change sign: Netto 10,00 becomes -10 here, while Stw1_Netto 10,00 stays
    // 10 in WAR_23.
    EXPECT_EQ(d.NETTO, zl(-10));
    EXPECT_EQ(d.WARTOSC, zl(-12.3));
    EXPECT_EQ(d.PODATEK, zl(-2.3));
    EXPECT_EQ(d.WAR_23, zl(10));
    EXPECT_EQ(d.VAT_23, zl(2.3));
    // Only purchases carry the deductible amounts.
    EXPECT_EQ(d.WAR_POTR_BEZPO, core::Money());
}

TEST(SmallBiznesReader, PurchaseInvoiceDatesTermAndDeductibleSums) {
    // The blanks in " 1 4" drop out, so the term is 14 days and 5 March becomes 19 March. A rate
    // comes as a number in Stw1_Procent or as a word in Stw4_Stawka, and the digit in the key ties
    // it to its amounts.
    const auto c = ReadSmallBiznes(lines("[Dokument]\nRejestr=FakturyZak\nNrDok=FZ 7/24\nNrDowKsieg=K/9\n"
                                         "DataWyst=24-03-05\nTermin= 1 4\nVat=30\n"
                                         "Stw1_Procent=23\nStw1_Netto=100\nStw1_Vat=23\n"
                                         "Stw2_Procent=8\nStw2_Netto=50\nStw2_Vat=4\n"
                                         "Stw3_Procent=0\nStw3_Netto=20\n"
                                         "Stw4_Stawka=zwol\nStw4_Netto=7\n"
                                         "Stw5_Procent=22\nStw5_Netto=9\nStw5_Vat=2"),
                                   kSettings);
    const ShopDocument& d = only(c);
    EXPECT_EQ(d.TYP, "FZ");
    EXPECT_EQ(d.ROBR, 1);
    EXPECT_EQ(d.FANO, 0);
    EXPECT_EQ(d.NKOD, 0);
    EXPECT_EQ(d.REJ, 301);
    EXPECT_EQ(d.NUMFAK, "FZ 7/24");
    // NrDok goes to NUMFAK, while NRDOK takes the number from NrDowKsieg.
    EXPECT_EQ(d.NRDOK, "K/9");
    EXPECT_EQ(d.DATA, QDate(2024, 3, 5));
    EXPECT_EQ(d.TERM_ZAPL, QDate(2024, 3, 19));
    EXPECT_EQ(d.TERM_ZAP, 14);
    EXPECT_EQ(d.DATA_WPLYWU, QDate(2024, 3, 5));
    EXPECT_EQ(d.WAR_08, zl(50));
    EXPECT_EQ(d.VAT_08, zl(4));
    EXPECT_EQ(d.WAR_00, zl(20));
    EXPECT_EQ(d.WAR_ZW, zl(7));
    // The 22 % slot stays empty although Stw5 was read; its net of 9 shows only in the deductible
    // sum, 100 + 50 + 9 = 159.
    EXPECT_EQ(d.WAR_22, core::Money());
    EXPECT_EQ(d.VAT_22, core::Money());
    // Taxed nets only, the old 22 % rate included; exempt and 0 % are not deductible.
    EXPECT_EQ(d.WAR_POTR_BEZPO, zl(159));
    // This is the header's Vat=30; the VAT of the rates would add up to 23 + 4 + 2 = 29.
    EXPECT_EQ(d.VAT_POTR_BEZPO, zl(30));
}

TEST(SmallBiznesReader, CorrectionTakesItsDatesFromTheReceiptDate) {
    // The three dates use a hyphen, a slash and a point. DataWyst, 1 March, gives way to
    // DataOtrzymania, 9 March, in the document's own dates, while the corrected invoice keeps its
    // separate date.
    const auto c = ReadSmallBiznes(lines("[Dokument]\nRejestr=FakturyZakKor\nDataWyst=24-03-01\n"
                                         "DataOtrzymania=24/03/09\nNrDokKorygowanego=FZ 1\n"
                                         "DataWystDokKorygowanego=24.02.20"),
                                   kSettings);
    const ShopDocument& d = only(c);
    EXPECT_EQ(d.FANO, 2);
    EXPECT_EQ(d.DATA, QDate(2024, 3, 9));
    EXPECT_EQ(d.DATADWP, QDate(2024, 3, 9));
    EXPECT_EQ(d.DATA_WPLYWU, QDate(2024, 3, 9));
    EXPECT_EQ(d.NUMPOFAK, "FZ 1");
    EXPECT_EQ(d.DATA_FAKOR, QDate(2024, 2, 20));
}

TEST(SmallBiznesReader, Addresses) {
    struct Case {
        const char* value;
        const char* street;
        const char* postal;
        const char* city;
    };
    // Text before the comma is the street, and the rest is split into postal code and city. The
    // code keeps its trailing blank, as in "00-950 "; without a comma the whole value is the city.
    const Case cases[] = {
        {"ul. Polna 3, 00-950 Warszawa", "ul. Polna 3", "00-950 ", "Warszawa"},
        {"Rynek 1,Kraków", "Rynek 1", "", "Kraków"},
        {"Gdańsk", "", "", "Gdańsk"},
    };
    for (const Case& k : cases) {
        const QString text =
            QStringLiteral("[Dokument]\nRejestr=Paragony\nAdresKontrahenta=") + QString::fromUtf8(k.value);
        const auto c = ReadSmallBiznes(text.split(u'\n'), kSettings);
        const ShopDocument& d = only(c);
        EXPECT_EQ(d.ULICA, QString::fromUtf8(k.street)) << k.value;
        EXPECT_EQ(d.K_POCZTY, QString::fromUtf8(k.postal)) << k.value;
        EXPECT_EQ(d.MIASTO, QString::fromUtf8(k.city)) << k.value;
    }
}

TEST(SmallBiznesReader, EachDocumentStartsEmptyAndOtherRegistersAreSkipped) {
    // The line before the first [Dokument] belongs to no document. The RW section counts in
    // sections but gives no row, hence three sections and two documents.
    const auto c =
        ReadSmallBiznes(lines("naglowek=1\n[Dokument]\nRejestr=FakturyZak\nNazwaKontrahenta=Hurt Sp. z o.o.\n"
                              "Nip=123-456-78-90\nDataWyst=24-03-05\n"
                              "[Dokument]\nRejestr=RW\nNrDok=RW 1\nNetto=5\n"
                              "[Dokument]\nRejestr=Paragony\nNrDok=D 3\nNrPar=P 3\nDataWyst=24-03-06\n"
                              "Stw1_Netto=4\nStw1_Procent=23\n"),
                        kSettings);
    EXPECT_EQ(c.sections, 3);
    ASSERT_EQ(c.documents.size(), 2U);
    EXPECT_EQ(c.documents[0].NAZWA, "Hurt Sp. z o.o.");
    EXPECT_EQ(c.documents[0].NIP, "123-456-78-90");
    const ShopDocument& receipt = c.documents[1];
    EXPECT_TRUE(receipt.NAZWA.isEmpty());
    EXPECT_TRUE(receipt.NIP.isEmpty());
    // A receipt is numbered by its receipt number, never by NrDok.
    EXPECT_EQ(receipt.NUMFAK, "P 3");
    // A net written before any rate goes nowhere.
    EXPECT_EQ(receipt.WAR_23, core::Money());
    // The 0 % slot is checked as well, since a rate not yet read must not pass for a rate of 0.
    EXPECT_EQ(receipt.WAR_00, core::Money());
}

TEST(SmallBiznesReader, UnreadableFilesStopTheReading) {
    const char* files[] = {
        "Rejestr=Paragony\nNetto=5",                                  // no document at all
        "[Dokument]\nRejestr=FakturyZak\nDataWyst=24-3-5",            // date too short
        "[Dokument]\nRejestr=FakturyZak\nDataWyst=24-13-05",          // no such month
        "[Dokument]\nRejestr=FakturyZak\nDataWyst=2a-03-05",          // letters
        "[Dokument]\nRejestr=FakturyZak\nTermin=14 dni",              // no whole number
        "[Dokument]\nRejestr=FakturyZak\nNetto=99999999999999999999", // no amount holds it
    };
    for (const char* f : files)
        EXPECT_THROW(ReadSmallBiznes(lines(f), kSettings), core::ConversionError) << f;
}

} // namespace
} // namespace smallbizneststest
