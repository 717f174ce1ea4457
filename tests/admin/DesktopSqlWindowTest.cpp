// The "SQL" window over desktop files: a dBase and a Paradox table listed
// through a condition and an order, and "Exec SQL", which leaves the file as
// it was.
#include "admin/import/DesktopRows.h"
#include "admin/windows/fSQLBDE.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/menu/MenuWindows.h"
#include "platform/data/DataSet.h"
#include "platform/desktopdb/Paradox.h"
#include "tests/admin/ImportFixture.h"
#include "tests/support/typing/Typing.h"

#include <QFile>
#include <QTableView>

using namespace importtest;

namespace {

// Checks the desktop SELECT parser on its own, then the SQL window driven by typed input. The
// window test writes the same three codes and quantities as a dBase and as a Paradox file and
// sends both through one loop, comparing the file's bytes from bytesOf before and after "Exec
// SQL". bytesOf gives an empty array when a file cannot be opened, the same as for an empty file.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DesktopSqlWindowTest : public ImportTest {};

TEST(DesktopSelect, TheStatementShapesTheWindowReads) {
    // One statement mixes keyword case, a line break, a space inside the quoted path and a closing
    // semicolon. Column names are expected in upper case, while the condition and the order keep
    // the case they were typed in.
    const auto s =
        admin::ParseDesktopSelect("select kod, ile FROM '/d/a b.dbf'\nWhere ILE >= 5 and KOD <> 'x'\n"
                                  "order by ILE desc;");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->path, "/d/a b.dbf");
    EXPECT_EQ(s->columns, (QStringList{"KOD", "ILE"}));
    EXPECT_EQ(s->condition, "ILE >= 5 and KOD <> 'x'");
    EXPECT_EQ(s->orderBy, "ILE desc");
    const auto all = admin::ParseDesktopSelect("Select * from 'c.db'");
    ASSERT_TRUE(all);
    // A star comes back as an empty column list, so empty here does not mean that no column was
    // asked for.
    EXPECT_TRUE(all->columns.isEmpty());
    EXPECT_TRUE(all->condition.isEmpty());
    EXPECT_FALSE(admin::ParseDesktopSelect("delete from 'c.db'"));
    EXPECT_FALSE(admin::ParseDesktopSelect("select * from c.db"));
}

TEST_F(DesktopSqlWindowTest, ListsADbfAndAParadoxTableThroughACondition) {
    const QString dbf = file("towary.dbf");
    writeDbf(dbf, {{"KOD", 'C', 10, 0}, {"ILE", 'N', 5, 0}, {"NAZWA", 'C', 20, 0}},
             {{"A", "3", "mało"}, {"B", "7", "dużo"}, {"C", "5", "średnio"}});
    const QString db = file("towary.db");
    {
        desktopdb::ParadoxWriter w;
        ASSERT_TRUE(w.create(db,
                             {{"KOD", desktopdb::FieldType::Alpha, 10},
                              {"ILE", desktopdb::FieldType::Short, 2},
                              {"NAZWA", desktopdb::FieldType::Alpha, 20}},
                             1250));
        for (const auto& r :
             std::vector<std::vector<QByteArray>>{{"A", "3", "x"}, {"B", "7", "y"}, {"C", "5", "z"}})
            ASSERT_TRUE(w.append(r)) << w.error().toStdString();
        ASSERT_TRUE(w.finish()) << w.error().toStdString();
    }
    for (const QString& path : {dbf, db}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray before = bytesOf(path);
        QStringList listed;
        // Queued before OpenMenuWindow below, because the window is modal and the handler has to
        // be waiting when it opens. The cells are copied into listed before escape closes the
        // window.
        ui().answerModal(typing::inDialog([&](QDialog& w) {
            EXPECT_EQ(w.windowTitle(), "SQL");
            typing::focusOn("Memo1", &w);
            typing::type("Select KOD, ILE from '" + path + "' where ILE >= 5 order by KOD desc", &w);
            typing::pressButton("Otworz SQL", &w);
            QTableView* grid = typing::gridOf(&w);
            for (int r = 0; r < typing::rowCount(grid); ++r)
                listed << typing::cellText(grid, r, "KOD") + "|" + typing::cellText(grid, r, "ILE");
            typing::pressButton("Exec SQL", &w);
            typing::escape(&w);
        }));
        ASSERT_TRUE(core::OpenMenuWindow("TfmSQLBDE"));
        // Of A 3, B 7 and C 5 the condition ILE >= 5 leaves B and C, and the descending order puts
        // C first.
        EXPECT_EQ(listed, (QStringList{"C|5", "B|7"}));
        ASSERT_EQ(ui().messages().size(), 1);
        EXPECT_TRUE(ui().messages().front().contains("nie są tu wykonywane"));
        EXPECT_EQ(bytesOf(path), before);
        // Without this the Paradox round would still count the dBase round's message and fail the
        // size check.
        ui().clear();
    }
}

TEST_F(DesktopSqlWindowTest, AStatementItCannotReadIsToldAndListsNothing) {
    admin::TfmSQLBDE w;
    // brak.dbf is never created, so the first statement fails on the file, while the second is
    // refused because it is no select.
    typing::focusOn("Memo1", &w);
    typing::type("Select NIEMA from '" + file("brak.dbf") + "'", &w);
    typing::pressButton("Otworz SQL", &w);
    typing::focusOn("Memo1", &w);
    typing::retype("update 'x.dbf' set A = 1", &w);
    typing::pressButton("Otworz SQL", &w);
    ASSERT_EQ(ui().messages().size(), 2) << ui().messages().join(" # ").toStdString();
    EXPECT_EQ(ui().messages().front(), "Brak pliku " + file("brak.dbf"));
    EXPECT_TRUE(ui().messages().back().startsWith("Pliki DBF i DB czyta się poleceniem"));
    // Either a closed data set or an open one without rows passes.
    EXPECT_FALSE(w.rows().active() && w.rows().recordCount() > 0);
}

} // namespace
