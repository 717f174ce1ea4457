// "Zamiana FIFO1->FIFO2" as the administrator chooses it: a warehouse of
// the second method is left alone without a word, one of the first is
// switched after the question.
#include "admin/windows/fAdminSQLa.h"
#include "tests/support/masterdata/MasterDataFixture.h"
#include "ui/fWyborM.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

// Prepares two warehouses that differ only in their method and hold the same stock: two pieces at
// 1.255. Whatever differs between them after the menu item has run is due to the method. The
// choice of warehouse and the answer are queued first, then the item is triggered.
class ValuationSwitch : public mdtest::MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        // Takes the year from the newest yearly stock table: characters 5 to 8 of MAGA2024 would
        // give 2024. This keeps the test tied to a table that exists and not to the calendar.
        year_ = scalar(QStringLiteral("SELECT MAX(SUBSTRING(TRIM(RDB$RELATION_NAME) FROM 5 FOR 4)) FROM "
                                      "RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH 'MAGA2'"))
                    .toString();
        core::g().ActiveMonth = QStringLiteral("03") + year_;
        core::g().IsAdministrator = true;
        addWarehouse(QStringLiteral("M1"), QStringLiteral("Pierwsza metoda"), QStringLiteral("M"));
        addWarehouse(QStringLiteral("M2"), QStringLiteral("Druga metoda"), QStringLiteral("M"));
        exec(QStringLiteral("UPDATE KIERUNKI SET METODA = 1 WHERE KIERUNEK = 'M1'"));
        exec(QStringLiteral("UPDATE KIERUNKI SET METODA = 2 WHERE KIERUNEK = 'M2'"));
        // The year is used twice, in the table name and in the period, so for 2024 the row goes
        // into MAGA2024 with ROKMC 2024.03. WART_ZAK and PARTIA are not supplied.
        for (const char* w : {"M1", "M2"})
            exec(QStringLiteral("INSERT INTO MAGA%1 (ROKMC, MAGAZYN, ROBR, TYPM, CENA, ILOSC) "
                                "VALUES ('%1.03', '%2', 1, 1, 1.255, 2)")
                     .arg(year_, QString::fromLatin1(w)));
    }
    // Must be called before the menu item is triggered. The cast relies on the warehouse list
    // being the next dialog to open.
    void choose(const char* warehouse) {
        ui().answerModal([warehouse](QDialog& d) {
            auto& w = static_cast<ui::TfmWyborM&>(d);
            EXPECT_TRUE(
                w.list().locate(QStringLiteral("KIERUNEK"), {fb::Value(QString::fromLatin1(warehouse))}));
            return mdtest::press(d, "button1");
        });
    }
    // Joins value and batch into one string for comparison. An absent batch is turned into empty
    // text, because a null would make the whole concatenation null.
    QString line(const char* warehouse) {
        return scalar(QStringLiteral(
                          "SELECT CAST(WART_ZAK AS VARCHAR(20)) || '|' || COALESCE(PARTIA, '') FROM MAGA") +
                      year_ + QStringLiteral(" WHERE MAGAZYN = '%1'").arg(QString::fromLatin1(warehouse)))
            .toString();
    }
    QString year_;
};

TEST_F(ValuationSwitch, OnlyAWarehouseOfTheFirstMethodIsSwitched) {
    admin::TfmAdminSQLa w;
    auto* item = w.findChild<QAction*>(QStringLiteral("mFifo12"));
    ASSERT_NE(item, nullptr);
    const QString before = line("M2");

    choose("M2");
    item->trigger();
    // No reply left over means the list really was opened and M2 chosen, so the silence checked
    // next is not that of an item that did nothing.
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty());
    EXPECT_EQ(line("M2"), before);

    choose("M1");
    ui().answer(core::Answer::Yes);
    item->trigger();
    EXPECT_TRUE(ui().shown(QStringLiteral("Przepisać cene zakupu z metody 1 na 2")));
    EXPECT_EQ(ui().messages(),
              QStringList{
                  QStringLiteral("KONIEC\n1. Przestawić w kierunkach FIFO->FIFO2\n2 Zrobić autotestowanie")});
    // The value is 2 × 1.255 = 2.51, shown with four decimals, and the batch is the letter P
    // followed by the purchase price.
    EXPECT_EQ(line("M1"), QStringLiteral("2.5100|P1.255"));
    EXPECT_EQ(line("M2"), before);
}

} // namespace
