// The SPX codes as one table, and the sales and purchase workbooks through
// the window in its SPX mode.

#include "tests/vat/imports/ImportFixture.h"

#include "core/params/InstallationProfile.h"
#include "vat/imports/FuelCardImport.h"
#include "vat/imports/SpxRules.h"
#include "vat/windows/fimpDKV.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace vattest {
namespace {

using namespace vat::imports;

// K1 and L1 depend on the NIP: register 27 without one, 29 with one. The endings v1 and v2
// override this, so K1v1 stays in 27 with a NIP and K1v2 goes to 29 without. D codes give register
// 21 with EU status 1, and B1 gives 22 with status 2. Unknown, empty and blank codes give register
// -2 instead of an error, and D1x shows that a code is not matched by its beginning alone.
TEST(SpxRules, RegisterKindAndStatusOfSalesCodes) {
    struct Case {
        const char* code;
        const char* nip;
        int reg, fv, statusUe;
    };
    const Case cases[] = {
        {"K1", "", 27, 1, 0},
        {"K1", "5260250274", 29, 1, 0},
        {"L1", "", 27, 1, 0},
        {"L1", "5260250274", 29, 1, 0},
        {"K1v1", "5260250274", 27, 1, 0},
        {"K1v2", "", 29, 1, 0},
        {"D1", "", 21, 7, 1},
        {"D0", "DE1", 21, 7, 1},
        {"B1", "", 22, 7, 2},
        {"I1", "", 23, 1, 0},
        {"EF", "", 11, 1, 0},
        {"U1", "", 11, 1, 0},
        {"A3", "", 2, 1, 0},
        {"D1x", "", -2, 1, 0},
        {"aX", "", -2, 1, 0},
        {"", "", -2, 1, 0},
        {"  ", "5260250274", -2, 1, 0},
    };
    for (const Case& c : cases) {
        const SpxSalesKind k = SpxSalesKindOf(QString::fromUtf8(c.code), QString::fromUtf8(c.nip));
        // The three results are compared as one tuple, so a failure prints the whole combination
        // together with the code and NIP that caused it.
        EXPECT_EQ(std::make_tuple(k.reg, k.fv, k.statusUe), std::make_tuple(c.reg, c.fv, c.statusUe))
            << "'" << c.code << "' nip '" << c.nip << "'";
    }
}

// The same code can mean different things on the two sides: K1 has no rate column in sales but
// belongs to 23% in purchases, and U1 is a zero rate in sales but has none in purchases. For
// purchases the register is decided separately from the rate; a code that is not known, or is
// empty, falls into register 1.
TEST(SpxRules, RateColumnsAndPurchaseRegisters) {
    const std::pair<const char*, SpxRate> sales[] = {
        {"A3", SpxRate::Rate23}, {"G7", SpxRate::Rate23}, {"F2", SpxRate::Rate08}, {"EF", SpxRate::NotTaxed},
        {"F1", SpxRate::Rate05}, {"U1", SpxRate::Rate00}, {"K1", SpxRate::None},   {"", SpxRate::None}};
    for (const auto& [code, rate] : sales)
        EXPECT_EQ(SpxSalesRate(QString::fromUtf8(code)), rate) << code;
    const std::pair<const char*, SpxRate> purchases[] = {{"J1", SpxRate::Rate23}, {"K1", SpxRate::Rate23},
                                                         {"F2", SpxRate::Rate08}, {"F9", SpxRate::NotTaxed},
                                                         {"F1", SpxRate::Rate05}, {"U1", SpxRate::None}};
    for (const auto& [code, rate] : purchases)
        EXPECT_EQ(SpxPurchaseRate(QString::fromUtf8(code)), rate) << code;
    const std::pair<const char*, int> registers[] = {{"J1", 40}, {"G3", 40}, {"N1", 40}, {"K1", 42},
                                                     {"F1", 42}, {"G7", 40}, {"Z9", 1},  {"", 1}};
    for (const auto& [code, reg] : registers)
        EXPECT_EQ(SpxPurchaseRegister(QString::fromUtf8(code)), reg) << code;
}

// Runs the fuel card window in its other mode, which a profile option switches on. The tests
// therefore create the window in their own bodies, after SetUp has set the option.
class SpxImportTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        core::setProfileOption(QStringLiteral("UsesSpxImport"), true);
    }
    void TearDown() override {
        // Profile overrides live outside the test database, so without this the SPX mode would
        // carry over into later tests.
        core::clearProfileOverrides();
        ImportTest::TearDown();
    }
    // The kind is chosen first because the button that selects a file is disabled until then. Item
    // 0 stands for purchases and item 1 for sales.
    void choose(vat::TfimpDKV& w, int item, const QString& file) {
        w.rgS()->button(item)->click();
        const QString path = copyData(file);
        ui().answerModal([path](QDialog& d) {
            dynamic_cast<QFileDialog&>(d).selectFile(path);
            return QDialog::Accepted;
        });
        w.btnWskaz()->click();
    }
};

// An invoice number may appear with several codes: S/1 has a K1 row and an A3 row, and both are
// kept. Reading the file again must still leave four rows.
TEST_F(SpxImportTest, SalesFileGivesOneRowPerNumberAndCode) {
    // This card is found through its recipient mark ID1 in ODBIERA. The highest code is read only
    // after this insert, so the new contractor is expected at last + 1.
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, ODBIERA) VALUES (900001, 'Znany odbiorca', 'ID1')"));
    const int last = static_cast<int>(scalar(QStringLiteral("SELECT MAX(KOD) FROM KARTOD")).toInt());
    vat::TfimpDKV w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Import SPX"));
    EXPECT_FALSE(w.btnWskaz()->isEnabled());
    EXPECT_FALSE(w.btnWeryfikuj()->isVisibleTo(&w));
    EXPECT_FALSE(w.btnUsun()->isVisibleTo(&w));
    choose(w, 1, QStringLiteral("spx_sprzedaz.xlsx"));
    w.btnWczytaj()->click();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
    // Net 100 + 100 + 50 + 10 = 260 and tax 23 + 23 = 46, so the value is 306.
    EXPECT_EQ(w.Label3()->text(), QStringLiteral("Wartość: 306, Netto: 260, VAT: 46"));
    // The rules tested above show up in the rows: K1 has no rate column, so its 100.00 net stands
    // only in NETTO, while A3 fills WAR_23 and VAT_23 as well. S/3 has no code and is kept in
    // register -2, not dropped.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT NUMFAK, TRESC, KOD, REJ, FV, STATUS_UE, NETTO, PODATEK, WAR_23, VAT_23, "
                            "NUMPOFAK, ZRODLO, SR_TRANS FROM REJSPRZ ORDER BY ZRODLO")),
        (QStringList{"S/1|K1|900001|27|1|0|100.0000|23.0000|0.0000|0.0000||2|spx_sprzedaz.xlsx",
                     "S/1|A3|900001|2|1|0|100.0000|23.0000|100.0000|23.0000||3|spx_sprzedaz.xlsx",
                     "S/2|D1|" + QString::number(last + 1) +
                         "|21|7|1|50.0000|0.0000|0.0000|0.0000|S/0|4|spx_sprzedaz.xlsx",
                     "S/3||900001|-2|1|0|10.0000|0.0000|0.0000|0.0000||5|spx_sprzedaz.xlsx"}));
    // The unknown recipient ID2 gets a card of its own. For the German contractor it carries VAT 7
    // and EU status 1.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT NAZWA, NIP, ODBIERA, KOD_KRAJU, VAT, STATUS_UE FROM KARTOD WHERE KOD=%1")
                 .arg(last + 1)),
        QStringList{"Kunde Zwei|DE111|ID2|DE|7|1"});

    w.btnWczytaj()->click();
    EXPECT_EQ(w.Label4()->text(), QStringLiteral("Był doczytany plik spx_sprzedaz.xlsx (4 poz.)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM REJSPRZ")), QStringList{"4"});
}

// J1 goes to register 40 and K1 to 42. Both are 23% purchases, so net and tax are repeated in the
// rate columns and again in the columns for direct deduction, for example 200.00 and 46.00 in Z/2.
// The sales register must stay empty.
TEST_F(SpxImportTest, PurchaseFileRegistersAndDirectDeduction) {
    vat::TfimpDKV w;
    choose(w, 0, QStringLiteral("spx_zakup.xlsx"));
    w.btnWczytaj()->click();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT NUMFAK, REJ, FV, RF, ROBR, NETTO, PODATEK, WARTOSC, WAR_23, VAT_23, "
                            "WAR_POTR_BEZPO, VAT_POTR_BEZPO, WYBOR, TRESC FROM REJZAK ORDER BY NUMFAK")),
        (QStringList{"Z/1|40|1|2|1|100.0000|23.0000|123.0000|100.0000|23.0000|100.0000|23.0000|2|J1",
                     "Z/2|42|1|2|1|200.0000|46.0000|246.0000|200.0000|46.0000|200.0000|46.0000|3|K1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM REJSPRZ")), QStringList{"0"});
}

// With no kind checked the reading has to end without writing, because it could not tell sales
// from purchases.
TEST_F(SpxImportTest, NothingIsReadBeforeAKindIsChosen) {
    vat::TfimpDKV w;
    EXPECT_EQ(w.rgS()->checkedId(), -1);
    w.btnWczytaj()->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM REJSPRZ")), QStringList{"0"});
    EXPECT_EQ(ui().pendingReplies(), 0);
}

} // namespace
} // namespace vattest
