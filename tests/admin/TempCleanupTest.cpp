// "Usuń bazy tymczasowe": whose temporary databases a user may clear, what
// is left in them, the change log, the shared work tables, and the module
// serving the user's own database afterwards.
#include "admin/maintenance/TempCleanup.h"
#include "admin/windows/fAdminSQLa.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"
#include "ui/FDoWyboru.h"

#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include <QFile>
#include <algorithm>

namespace {

// The fixture sets up two operators: Jan, 7, whose temporary database exists and holds a work
// table, and Anna, 123456, who has none yet. The tests clear them through the window or through
// TempCleanup directly, then open the databases on separate connections to see what is left.
class TempCleanupTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                      core::ScopeIni);
        exec(QStringLiteral(
            "INSERT INTO MYUSERS (IDUZ, LOGUZ, NAZWISKO, IMIE) VALUES (7, 'JAN', 'Kowalski', 'Jan')"));
        exec(QStringLiteral("INSERT INTO MYUSERS (IDUZ, LOGUZ, NAZWISKO, IMIE) VALUES (123456, 'ANNA', "
                            "'Nowakowska-Wiśniewska', 'Anna')"));
        // The insert trigger numbers new operators; these keep the ids of an older database.
        exec(QStringLiteral("UPDATE MYUSERS SET IDUZ = 7 WHERE LOGUZ = 'JAN'"));
        exec(QStringLiteral("UPDATE MYUSERS SET IDUZ = 123456 WHERE LOGUZ = 'ANNA'"));
        // One row in a shared work table tells the two kinds of user apart: it is gone after the
        // administrator's cleanup and still there after an ordinary user's.
        exec(QStringLiteral("INSERT INTO TEMP_TRAWYN (KOMPUTER, KLUCZYK) VALUES (1, 1)"));
        // The program reaches the module through this global pointer, which refers to a member of
        // the fixture and must be reset before the fixture goes.
        schema::setDmBazaFBTemp(&temp_);
        // Jan's database holds a work table of his.
        ASSERT_TRUE(temp_.OpenTempDatabase(QString(), admin::TempDatabaseOf(7)));
        temp_.RunScript(QStringLiteral("CREATE TABLE TEMP_RAPORT (A INTEGER);#"));
    }
    // The module is detached first and the pointer withdrawn next, so nothing refers to temp_ when
    // the base class takes the test database down.
    void TearDown() override {
        temp_.IBDatabaseTemp().detach();
        schema::setDmBazaFBTemp(nullptr);
        DbTest::TearDown();
    }
    // Uses a connection of its own, since the module may be serving another database by then.
    // System tables are filtered out, with a null flag counting as not system, and the names are
    // trimmed of their padding.
    QStringList tablesOf(qint64 id) {
        fb::Database db;
        db.attach(admin::TempDatabaseOf(id),
                  fb::ConnectParams{QStringLiteral("SYSDBA"), QString(), QString()});
        return fb::readNames(db, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    }
    qint64 count(const QString& sql) { return scalar(sql).toInt(); }
    std::vector<admin::CleanupUser> chosen(const std::vector<admin::CleanupUser>& all,
                                           const std::vector<qint64>& ids) {
        std::vector<admin::CleanupUser> out;
        for (const auto& u : all)
            if (std::find(ids.begin(), ids.end(), u.id) != ids.end()) out.push_back(u);
        return out;
    }
    schema::TdmBazaFBTemp temp_;
};

// Drives the cleanup from the menu item, ticking Jan and Anna but not SYSDBA in the first row.
TEST_F(TempCleanupTest, AdministratorClearsChosenUsersAndTheSharedTables) {
    QStringList offered;
    ui().answerModal([&](QDialog& d) {
        auto& pick = static_cast<ui::TFmDoWyboru&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Dla kogo usunąć tabele pomocnicze ?"));
        for (int i = 0; i < pick.CheckLista()->count(); ++i)
            offered << pick.CheckLista()->item(i)->text();
        pick.CheckLista()->item(1)->setCheckState(Qt::Checked);
        pick.CheckLista()->item(2)->setCheckState(Qt::Checked);
        d.findChild<QPushButton*>(QStringLiteral("btnZatwierdz"))->click();
        return d.result();
    });
    admin::TfmAdminSQLa w;
    w.mUsunBazyTymczasowe->trigger();
    ASSERT_EQ(offered.size(), 3);
    // Each line has 40 characters of name followed by the operator's number, filled with zeros to
    // five digits.
    EXPECT_EQ(offered.at(0), QStringLiteral("SYSDBA").leftJustified(40, u' ') + QStringLiteral("00000"));
    EXPECT_EQ(offered.at(1), QStringLiteral("Kowalski            Jan                 00007"));
    // Surname and first name take 20 characters each, so this surname of 21 letters loses its last
    // one and touches the first name. A number of six digits is shown whole, not cut to five.
    EXPECT_EQ(offered.at(2), QStringLiteral("Nowakowska-WiśniewskAnna                123456"));

    // WERSJA is what a cleared database contains, so TEMP_RAPORT has been removed and the version
    // table kept or made anew.
    EXPECT_EQ(tablesOf(7), QStringList{QStringLiteral("WERSJA")});
    EXPECT_EQ(tablesOf(123456), QStringList{QStringLiteral("WERSJA")}) << "made where there was none";
    // The dropped table is logged by name, under an operation that carries the number of its
    // owner.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM COROBIL WHERE PROGRAM = 'TEMP' AND "
                                   "OPERACJA = 'TYMCZAS_7' AND OPIS = 'TEMP_RAPORT'")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TEMP_TRAWYN")), 0);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Tabele tymczasowe usunięte")});
    // The module serves the administrator's own database again.
    EXPECT_TRUE(temp_.connected());
    EXPECT_EQ(temp_.IBDatabaseTemp().name(), admin::TempDatabaseOf(core::g().UserId));
}

// The rights and the identity come from the globals, so they are set before the cleanup object is
// made.
TEST_F(TempCleanupTest, AnOrdinaryUserClearsOnlyHisOwnDatabase) {
    core::g().IsAdministrator = false;
    core::g().UserLogin = QStringLiteral("JAN");
    core::g().UserId = 7;
    admin::TempCleanup cleanup(dm());
    const std::vector<admin::CleanupUser> offered = cleanup.Candidates();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered.front().id, 7);

    // Even a list naming someone else clears only his own.
    const std::vector<qint64> cleared =
        cleanup.Clear({offered.front(), {123456, QStringLiteral("X"), QString()}});
    EXPECT_EQ(cleared, std::vector<qint64>{7});
    // The previous test shows that clearing a user without a database creates one. Its absence
    // here therefore proves that Anna was passed over, not merely that she had nothing to clear.
    EXPECT_FALSE(QFile::exists(admin::TempDatabaseOf(123456)));
    EXPECT_EQ(tablesOf(7), QStringList{QStringLiteral("WERSJA")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TEMP_TRAWYN")), 1);
    EXPECT_TRUE(ui().messages().isEmpty());
}

} // namespace
