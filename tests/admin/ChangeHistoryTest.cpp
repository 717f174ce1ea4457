// "Historia poprawiania": the change-history tables listed whole, or
// narrowed once by the value typed for the grid's current column.
#include "admin/logs/ChangeHistory.h"
#include "admin/windows/fViewLogi.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/TestDb.h"
#include "tests/support/typing/Typing.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Seeds two of the history tables and works the window as a user would: pick a table by its
// button, click a cell to make its column current, then type a value and press Enter. Tests judge
// the outcome by the record count of the window's own data set.
class ChangeHistoryTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // JAN appears twice and NIP once, on ANNA's row, so each filter below leaves a different
        // count.
        for (const auto& [kod, op, opis] :
             {std::tuple{1, "JAN", "NAZWA"}, std::tuple{2, "ANNA", "NIP"}, std::tuple{3, "JAN", "ULICA"}})
            exec(QStringLiteral("INSERT INTO LOG_KARTOD (KOD, OPERATOR, OPIS) VALUES (%1, '%2', '%3')")
                     .arg(kod)
                     .arg(QString::fromLatin1(op), QString::fromLatin1(opis)));
        exec(QStringLiteral("INSERT INTO COROBIL (OPERATOR, OPERACJA, OPIS) VALUES ('X', 'Y', 'Z')"));
    }
    // The position in the table list doubles as the button id in RG1.
    int table(const QString& name) { return admin::ChangeHistoryTables().indexOf(name); }
    void chooseTable(admin::TfmViewLogi& w, const QString& name) {
        typing::click(w.RG1->button(table(name)));
    }
    // Clicks into the first row's cell of column and types value with Enter into the filter edit.
    void filter(admin::TfmViewLogi& w, const QString& column, const QString& value) {
        QTableView* grid = w.DBGrid1->view();
        // The click has to come before the focus moves to the edit, because the filter takes the
        // grid's current column when Enter is pressed.
        typing::clickCell(grid, 0, column);
        typing::focusOn(QStringLiteral("edFiltr"), &w);
        typing::retype(value, &w);
        typing::enter(&w);
    }
    int rows(admin::TfmViewLogi& w) { return w.history().dataSet().recordCount(); }
};

TEST_F(ChangeHistoryTest, AFilterAppliesOnceToTheColumnCurrentAtEnter) {
    admin::TfmViewLogi w;
    typing::activate(&w);
    chooseTable(w, QStringLiteral("LOG_KARTOD"));
    EXPECT_EQ(rows(w), 3);

    // Lower-case jan finds both JAN rows, so letter case does not matter here.
    filter(w, QStringLiteral("OPERATOR"), QStringLiteral("jan"));
    EXPECT_EQ(rows(w), 2);
    EXPECT_EQ(w.lbFiltr->text(), QStringLiteral("FILTR: OPERATOR"));
    EXPECT_EQ(w.DBGrid1->view()->currentIndex().column(),
              typing::columnOf(w.DBGrid1->view(), QStringLiteral("OPERATOR")));
    EXPECT_GE(
        int(scalar(QStringLiteral("SELECT COUNT(*) FROM COROBIL WHERE OPERACJA = 'Historia poprawiania' "
                                  "AND OPIS CONTAINING 'OPERATOR'"))
                .toInt()),
        1);

    // The only NIP row belongs to ANNA. Had the OPERATOR filter for jan still been in force, the
    // two together would leave 0 rows instead of 1.
    filter(w, QStringLiteral("OPIS"), QStringLiteral("nip"));
    EXPECT_EQ(rows(w), 1);
    EXPECT_EQ(w.history().dataSet().value(QStringLiteral("KOD")).toInt(), 2);

    // Another table, and this one again, come whole.
    chooseTable(w, QStringLiteral("COROBIL"));
    // Only a lower bound is checked, since the program writes its own entries to COROBIL beside
    // the seeded one.
    EXPECT_GE(rows(w), 1);
    chooseTable(w, QStringLiteral("LOG_KARTOD"));
    EXPECT_EQ(rows(w), 3);
    filter(w, QStringLiteral("OPERATOR"), QStringLiteral("anna"));
    EXPECT_EQ(rows(w), 1);
    typing::pressButton(QStringLiteral("POKAŻ"), &w);
    EXPECT_EQ(rows(w), 3);
    typing::pressButton(QStringLiteral("Wyjscie"), &w);
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
}

TEST_F(ChangeHistoryTest, AConditionTheServerRefusesGivesTheWholeTable) {
    admin::ChangeHistory history(dm());
    data::FieldFilter bad;
    bad.condition = QStringLiteral("NO_SUCH_COLUMN = :V");
    bad.params = {{QStringLiteral("V"), fb::Value(1)}};
    EXPECT_FALSE(history.Load(QStringLiteral("LOG_KARTOD"), bad));
    // RDB$RELATIONS exists in every Firebird database, so this refusal cannot come from a missing
    // table.
    EXPECT_FALSE(history.Load(QStringLiteral("RDB$RELATIONS"), {}));
    // The same object loads normally after two refusals, so a failed Load does not spoil it.
    EXPECT_TRUE(history.Load(QStringLiteral("LOG_KARTOD"), {}));
    EXPECT_EQ(history.dataSet().recordCount(), 3);

    admin::TfmViewLogi w;
    typing::activate(&w);
    chooseTable(w, QStringLiteral("LOG_KARTOD"));
    // A value longer than the column holds is refused by the server.
    filter(w, QStringLiteral("OPERATOR"), QString(40, u'J'));
    // The user gets the message and the window falls back to all three rows rather than an empty
    // grid.
    EXPECT_TRUE(ui().shown(QStringLiteral("Źle wpisany warunek")));
    EXPECT_EQ(rows(w), 3);
}

} // namespace
