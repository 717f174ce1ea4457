// The contractor list's main-menu items that open other windows by name:
// "Dane do przelewów" (the payee book's row made from the card before the
// payee dialog), "Słowniki" and "Gminy,Powiaty".
#include "tests/masterdata/contractors/ContractorListFixture.h"

#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "masterdata/ContractorTransferData.h"
#include "masterdata/windows/fKontrahent.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace cltest;

namespace {

const QString kPayeeDialog = QStringLiteral("TfmPrzelNK");

class ListMenuWindows : public ContractorListTest {
protected:
    void SetUp() override {
        ContractorListTest::SetUp();
        addContractor(101, QStringLiteral("OBRIEN"), QStringLiteral("O'Brien i wspólnicy"),
                      QStringLiteral("525-000-11-22"));
        addContractor(102, QStringLiteral("BETA"), QStringLiteral("Beta"), QStringLiteral("7010020030"));
    }
    void TearDown() override {
        // The callbacks set by the tests capture this fixture or a test's locals, so the registry
        // is reset here before a later test could run one of them.
        core::ResetMenuWindows();
        ContractorListTest::TearDown();
    }
    static QAction* item(masterdata::TfmKontrahent& w, const char* name) {
        return w.findChild<QAction*>(QString::fromLatin1(name));
    }
    // What the payee dialog saw when it was opened.
    struct Opened {
        QVariantList args;
        QString pickList;
        int chosenCode = -1;
    };
    // The globals are copied while the dialog is being opened: PickListQuery is empty again once
    // the trigger returns, so reading it afterwards would be too late.
    void recordPayeeDialog() {
        core::SetMenuWindow(kPayeeDialog, [this](const QVariantList& args) {
            payeeDialog_.append({args, core::g().PickListQuery, core::g().ChosenContractorCode});
        });
    }
    // Leaves the list on the first row with the code. FAIL returns from this helper only, so the
    // calling test goes on after a missing row.
    void standOn(int code) {
        data::DataSet& ds = md().IBQueryKartod();
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.value(QStringLiteral("KOD")).toInt() == code) return;
        FAIL() << "no row " << code;
    }
    QList<Opened> payeeDialog_;
};

TEST_F(ListMenuWindows, TransferDataMakesThePayeeFromTheCardAndOpensTheDialogOnIt) {
    // Only the postal code and the flat are set here; the town and "Długa 5" come from the row
    // addContractor made. The NULL in NAZWA2 has to come out as the empty third part of the joined
    // text below, since in SQL a NULL anywhere in a || chain makes the whole result NULL.
    exec(QStringLiteral("UPDATE KARTOD SET NAZWA2=NULL, K_POCZTY='30-001', NR_LOKALU='12' WHERE KOD=101"));
    // These NULLs sit on contractor 102 although the item is used on 101, which shows that the
    // tidying covers more than the chosen card.
    exec(QStringLiteral("UPDATE KARTOD SET ULICA=NULL, NR_DOMU=NULL, MIEJSCE=NULL WHERE KOD=102"));
    exec(QStringLiteral("INSERT INTO BENEF_KD (KOD, KONTO) VALUES (102, '11112222333344445555666677')"));
    recordPayeeDialog();
    // Any value but 0 will do, so that the 0 the dialog sees proves it was reset.
    core::g().ChosenContractorCode = 55;
    masterdata::TfmKontrahent& w = openList();
    QAction* a = item(w, "DaneDoPrzelewow");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), QStringLiteral("Dane do przelewów"));
    ASSERT_TRUE(a->isEnabled());
    standOn(101);
    a->trigger();

    // The name with an apostrophe goes in as it is; the flat follows the street.
    EXPECT_EQ(text(QStringLiteral("SELECT NAZWA || '|' || NIP || '|' || NAZWA_CD || '|' || ADRES || '|' || "
                                  "ADRES_CD FROM BENEF WHERE KOD=101")),
              QStringLiteral("O'Brien i wspólnicy|525-000-11-22||30-001 Kraków|Długa 5 m 12"));
    // The texts left NULL on any contractor are empty now, and so are the priorities.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE NAZWA2 IS NULL OR MIEJSCE IS NULL OR "
                                    "K_POCZTY IS NULL OR NR_DOMU IS NULL OR ULICA IS NULL"))
                  .toInt(),
              0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT PRIORYTET FROM BENEF_KD WHERE KOD=102")).toInt(), 0);

    ASSERT_EQ(payeeDialog_.size(), 1);
    EXPECT_EQ(payeeDialog_[0].args, (QVariantList{101, QStringLiteral("Edycja danych kontrahenta")}));
    EXPECT_EQ(payeeDialog_[0].pickList, QStringLiteral("1BENEF"));
    EXPECT_EQ(payeeDialog_[0].chosenCode, 0);
    EXPECT_TRUE(core::g().PickListQuery.isEmpty());

    // A payee the book already holds is opened as it is, not rewritten from the card.
    exec(QStringLiteral("UPDATE BENEF SET NAZWA='Zmieniony', ADRES_CD='Inna 1' WHERE KOD=101"));
    // The list has not been moved by the test, so this works on 101 again. The changed name and
    // address must survive and no second BENEF row may appear, while the dialog opens once more.
    a->trigger();
    EXPECT_EQ(text(QStringLiteral("SELECT NAZWA || '|' || ADRES_CD FROM BENEF WHERE KOD=101")),
              QStringLiteral("Zmieniony|Inna 1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BENEF WHERE KOD=101")).toInt(), 1);
    EXPECT_EQ(payeeDialog_.size(), 2);
}

TEST_F(ListMenuWindows, WithoutThePayeeDialogTheTransferDataItemIsDisabledAndWritesNothing) {
    // An empty callback counts as having no window under this name.
    core::SetMenuWindow(kPayeeDialog, {});
    exec(QStringLiteral("UPDATE KARTOD SET NAZWA2=NULL WHERE KOD=101"));
    masterdata::TfmKontrahent& w = openList();
    QAction* a = item(w, "DaneDoPrzelewow");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isEnabled());
    standOn(101);
    // Called directly and not through the item, so it is the method's own check that keeps BENEF
    // empty, not the disabled state of the action.
    w.ShowTransferData();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BENEF")).toInt(), 0);
    // The NULL is still there, so the check comes before the tidying of KARTOD.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE NAZWA2 IS NULL")).toInt(), 1);
}

TEST_F(ListMenuWindows, ThePayeesAddressLinesAreCutToTheBooksColumns) {
    // This is 35 characters long; with " 120 m 14" the line reaches 44, so the cut at 40 keeps the
    // house number and a trailing space and drops "m 14".
    const QString longStreet = QStringLiteral("Aleja Marszałka Józefa Piłsudskiego");
    const struct {
        const char* street;
        const char* house;
        const char* flat;
        QString expected;
    } cases[] = {
        {"Długa", "5", "", QStringLiteral("Długa 5")},
        {"Długa", "5", "  ", QStringLiteral("Długa 5")},
        {"Długa", "5", "3a", QStringLiteral("Długa 5 m 3a")},
        {"", "7", "", QStringLiteral(" 7")},
    };
    // Street and house are joined by a space even when the street is empty, hence " 7". The flat
    // follows after " m " unless it is empty or blank.
    for (const auto& c : cases)
        EXPECT_EQ(masterdata::PayeeStreet(QString::fromUtf8(c.street), QString::fromUtf8(c.house),
                                          QString::fromUtf8(c.flat)),
                  c.expected)
            << c.street << "|" << c.flat;

    // Longer than the payee's 40 characters: the row is still written, cut.
    exec(QStringLiteral("UPDATE KARTOD SET ULICA='%1', NR_DOMU='120', NR_LOKALU='14' WHERE KOD=102")
             .arg(longStreet));
    ASSERT_TRUE(masterdata::PrepareTransferData(dm().IBDatabaseZORV(), 102));
    EXPECT_EQ(text(QStringLiteral("SELECT ADRES_CD FROM BENEF WHERE KOD=102")),
              (longStreet + QStringLiteral(" 120 m 14")).left(40));
}

// Each item opens the window registered under its name, and that window is
// one the master data registers (a name that drifts leaves a dead item).
TEST_F(ListMenuWindows, TheDictionaryAndMunicipalityItemsOpenTheirWindows) {
    const struct {
        const char* item;
        const char* caption;
        const char* window;
    } cases[] = {
        {"Slowniki", "Słowniki", "TfmSlowKartod"},
        {"Gminy", "Gminy,Powiaty", "TfmGminy"},
    };
    QStringList opened;
    for (const auto& c : cases) {
        const QString window = QString::fromLatin1(c.window);
        // Asked before SetMenuWindow puts the recorder under the same name; after that the check
        // would no longer tell whether the master data registers the window.
        EXPECT_TRUE(core::MenuWindowExists(window)) << c.window;
        // The name is captured by value because the variable ends with this pass of the loop, long
        // before the item is triggered.
        core::SetMenuWindow(window, [&opened, window](const QVariantList&) { opened << window; });
    }
    masterdata::TfmKontrahent& w = openList();
    for (const auto& c : cases) {
        QAction* a = item(w, c.item);
        ASSERT_NE(a, nullptr) << c.item;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption));
        EXPECT_TRUE(a->isEnabled());
        opened.clear();
        a->trigger();
        EXPECT_EQ(opened, QStringList{QString::fromLatin1(c.window)});
    }
}

} // namespace
