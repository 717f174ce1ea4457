// The window "Inicjowanie tabel": the table check without ticked boxes, the
// year range, and the dropping of old-year objects, on copies of the template.
#include "admin/StructureCheck.h"
#include "admin/windows/fInicjujTabele.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QDate>
#include <QRegularExpression>

using schematest::rows;

namespace {

class StructureWindow : public testsupport::DbTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    // Gives back the names for which the query finds a row, in the order asked. A result equal to
    // the list passed in therefore means that all exist, and an empty one that none do. The query
    // must take the name as its parameter :N.
    QStringList existing(const QString& catalogueSql, const QStringList& names) {
        QStringList found;
        for (const QString& n : names)
            if (!rows(db(), catalogueSql, n).isEmpty()) found << n;
        return found;
    }
    QStringList existingTables(const QStringList& names) {
        return existing(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"), names);
    }
};

TEST_F(StructureWindow, TheTableCheckWithoutTickedBoxesStillGrantsMarksTheYearAndResetsTheSemaphores) {
    core::g().ActiveMonth = QStringLiteral("052024");
    // The two generators are moved away from zero, to 5 and 7, so that the reset by the table
    // check can be seen.
    exec(QStringLiteral("ALTER SEQUENCE GEN_SEMAFA RESTART WITH 5"));
    exec(QStringLiteral("ALTER SEQUENCE GEN_SEMAFK RESTART WITH 7"));
    admin::TfmInicjujTabele w;
    // The window is never shown here, so its show handler is called by hand before the caption of
    // CB2 is read.
    w.FormShow();
    EXPECT_EQ(w.CB2->text(), QStringLiteral("Tabele na rok 2024"));
    w.BitBtn1Click();
    EXPECT_EQ(ui().messages(), QStringList{"Tabele przygotowane"});
    // GEN_ID with a step of 0 reads a generator without moving it, and RDB$DATABASE has exactly
    // one row, so one line such as "0/0" comes back.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT GEN_ID(GEN_SEMAFA, 0) || '/' || GEN_ID(GEN_SEMAFK, 0) "
                                        "FROM RDB$DATABASE")),
              QStringList{"0/0"});
    // The default is 0, so a 1 can come only from a value that was really stored for 2024.
    EXPECT_EQ(core::ParamStore().ReadInteger(QStringLiteral("START_ROK2024"), 0, core::ScopeGlobal), 1);
    // The empty field name restricts the search to rights on the whole table; "S" is the right to
    // select.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES WHERE "
                                        "RDB$USER = 'ROLA_SELECT' AND RDB$RELATION_NAME = 'MYUSERS' "
                                        "AND RDB$FIELD_NAME IS NULL")),
              QStringList{"S"});
}

// The statement batch mode switched on for a database made without it is
// told until the administrator's table check has added its columns.
TEST_F(StructureWindow, ABatchModeSwitchedOnLaterIsToldUntilTheTableCheckRuns) {
    core::g().ActiveMonth = QStringLiteral("05") + QString::number(QDate::currentDate().year());
    // A database made with the batch mode off: no batch column in ZAPLATY,
    // nor the procedures that read it.
    core::setProfileValue(QStringLiteral("StatementBatchMode"), 0);
    for (const QString& p :
         rows(db(), QStringLiteral("SELECT DISTINCT TRIM(RDB$DEPENDENT_NAME) FROM "
                                   "RDB$DEPENDENCIES WHERE RDB$DEPENDED_ON_NAME = 'ZAPLATY' "
                                   "AND RDB$FIELD_NAME = 'PACZKA_WB' AND RDB$DEPENDENT_TYPE = 5")))
        exec(QStringLiteral("DROP PROCEDURE ") + p);
    // The order matters: procedures first, then indices, then the column, since the server refuses
    // to drop a column that other objects still use.
    for (const QString& ix : rows(db(), QStringLiteral("SELECT DISTINCT TRIM(S.RDB$INDEX_NAME) FROM "
                                                       "RDB$INDEX_SEGMENTS S JOIN RDB$INDICES I ON "
                                                       "I.RDB$INDEX_NAME = S.RDB$INDEX_NAME WHERE "
                                                       "I.RDB$RELATION_NAME = 'ZAPLATY' AND "
                                                       "S.RDB$FIELD_NAME = 'PACZKA_WB'")))
        exec(QStringLiteral("DROP INDEX \"") + ix + u'"');
    exec(QStringLiteral("ALTER TABLE ZAPLATY DROP PACZKA_WB"));
    // If the column were still there, the empty text expected next would prove nothing, so the
    // test stops here.
    ASSERT_TRUE(rows(db(), QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                          "'ZAPLATY' AND RDB$FIELD_NAME = 'PACZKA_WB'"))
                    .isEmpty());
    // With the batch mode off the missing column is not reported. Nothing in the database changes
    // before the next call, so the text that follows comes from the profile value alone.
    EXPECT_EQ(admin::PendingStructureText(dm(), true), QString());
    core::setProfileValue(QStringLiteral("StatementBatchMode"), 1);
    // The variable has the name of the namespace, but a name before "::" is looked up among
    // namespaces and types only, so the call still finds admin::PendingStructureText.
    const QString admin = admin::PendingStructureText(dm(), true);
    EXPECT_TRUE(admin.contains(QStringLiteral("„Serwis SQL” → „Przygotuj tabele i procedury”")))
        << admin.toStdString();
    // The second argument chooses the reader: the administrator is told which menu to use, anyone
    // else to ask the administrator.
    EXPECT_TRUE(admin::PendingStructureText(dm(), false).contains(QStringLiteral("poproś administratora")));
    // "Sprawdź wszystko (1+2+3)", as the administrator runs it.
    admin::TfmInicjujTabele w;
    w.FormShow();
    w.BitBtn4Click();
    EXPECT_EQ(admin::PendingStructureText(dm(), true), QString())
        << ui().messages().join(u'\n').toStdString();
    // Ends the overrides of StatementBatchMode made above, so that they do not last beyond this
    // test.
    core::clearProfileOverrides();
}

TEST_F(StructureWindow, AYearRangeChecksEachYearAndKeepsTheActiveMonth) {
    core::g().ActiveMonth = QStringLiteral("052024");
    core::g().ActiveYear = QStringLiteral("2024");
    // The month is stored as a user parameter as well as in the globals, because the range check
    // must leave both as they were.
    core::ParamStore().SaveActiveMonth(QStringLiteral("052024"));
    admin::TfmInicjujTabele w;

    // The year 2021 is accepted as a start further down, so "2021 2031" is refused because of its
    // end or its length.
    for (const char* bad : {"1999 2000", "2021 2031", "rok"}) {
        ui().clear();
        ui().answerInput(QString::fromLatin1(bad));
        w.BitBtn5Click();
        EXPECT_EQ(ui().messages(), QStringList{"Zly rok"}) << bad;
    }
    // The refusal has to come before any work: even the first year of the range "2021 2031" must
    // not have its tables.
    EXPECT_EQ(existingTables({"FK_2021"}), QStringList());

    ui().clear();
    ui().answerInput(QStringLiteral("2021 2022"));
    w.BitBtn5Click();
    EXPECT_EQ(ui().messages(), QStringList{"Sprawdzone"});
    const QStringList made = {"KARTAS2021", "MAGA2021",   "MAGA2020",  "MAGA2019",   "KAMA2021",
                              "INW2021",    "FK_2021",    "KS_GL2021", "FKMIES2021", "KONTA2021",
                              "KARTAS2022", "MAGA2022",   "KAMA2022",  "INW2022",    "FK_2022",
                              "KS_GL2022",  "FKMIES2022", "KONTA2022"};
    // The first year also brings the warehouse tables of the two years before it, MAGA2020 and
    // MAGA2019. For 2022 these would be 2021 and 2020, which the range already has.
    EXPECT_EQ(existingTables(made), made);
    // The older warehouse tables come only for the first year; the range
    // check makes no neighbouring year of its own.
    EXPECT_EQ(existingTables({"MAGA2018", "KAMA2023", "KINW2021", "FK_2020"}), QStringList());
    for (const char* y : {"2021", "2022"})
        EXPECT_FALSE(rows(db(),
                          QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE TRIM(RDB$PROCEDURE_NAME) "
                                         "LIKE '%' || :N"),
                          QString::fromLatin1(y))
                         .isEmpty())
            << "procedures of " << y;
    EXPECT_EQ(core::g().ActiveMonth, QStringLiteral("052024"));
    EXPECT_EQ(core::g().ActiveYear, QStringLiteral("2024"));
    // The default is empty, so a parameter lost during the check would show as a difference.
    EXPECT_EQ(core::ParamStore().ReadString(QStringLiteral("AktywnyMiesiac"), QString(), core::ScopeUser),
              QStringLiteral("052024"));
}

TEST(StructureWindowNames, AnObjectIsOfTheYearOrOlderByItsLastFourDigitsOrTheYearAndAnUnderscore) {
    struct Case {
        const char* name;
        bool old;
    } cases[] = {
        {"TRS_2018", true},  {"TRS_2019", true},  {"TRS_2019_X", true}, {"TRS_2020", false},
        {"TRS_ABCD", false}, {"TRS_10_A", false}, {"P_RAPS1X", false},
    };
    // With 2019 as the limit, 2018 and 2019 count as old and 2020 does not. TRS_2019_X qualifies
    // by the year before an underscore; TRS_10_A has digits there too, but not a four-digit year.
    for (const Case& c : cases)
        EXPECT_EQ(admin::IsOldYearObject(QString::fromLatin1(c.name), QStringLiteral("2019")), c.old)
            << c.name;
}

// The template with the tables and the procedure stage of the year before
// last as well, made by the year-range check (button 5) of the window.
void buildYearBeforeLast(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        // The range begins and ends with the same year, so just that one is checked.
        // CheckYearRange is static and needs no window.
        const int old = QDate::currentDate().year() - 2;
        admin::TfmInicjujTabele::CheckYearRange(dm, old, old);
    });
}

// The tests start from a database that already holds the tables, procedures and triggers of two
// years ago, so that button 6 has something to remove.
class YearBeforeLast : public StructureWindow {
protected:
    QString templatePath() override {
        return testsupport::databaseBuiltOnce(QStringLiteral("year_before_last.fdb"), buildYearBeforeLast);
    }
    void SetUp() override {
        StructureWindow::SetUp();
        // The current year is made the active one, so the year being dropped is never the active
        // year.
        core::g().ActiveMonth = QStringLiteral("01") + QString::number(current);
        core::g().ActiveYear = QString::number(current);
    }
    // The procedures and triggers whose names end in the year or hold it followed by "_".
    QStringList objectsOf(int year) {
        const QString y = QString::number(year);
        // The prefixes "P " and "T " keep a procedure and a trigger of the same name apart. In
        // CONTAINING the underscore is an ordinary character, while in LIKE it would stand for any
        // one character.
        QStringList names = rows(db(),
                                 QStringLiteral("SELECT 'P ' || TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
                                                "WHERE TRIM(RDB$PROCEDURE_NAME) LIKE '%' || :N "
                                                "OR RDB$PROCEDURE_NAME CONTAINING :N || '_'"),
                                 y);
        names += rows(db(),
                      QStringLiteral("SELECT 'T ' || TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS "
                                     "WHERE TRIM(RDB$TRIGGER_NAME) LIKE '%' || :N "
                                     "OR RDB$TRIGGER_NAME CONTAINING :N || '_'"),
                      y);
        // Sorting makes the lists taken before and after the drop comparable, whatever order the
        // server returns.
        names.sort();
        return names;
    }
    // Button 6 for the year before last: what it leaves of that year, and
    // the objects of the current year before and after.
    void dropYearBeforeLast() {
        // P_RAPS1X and the P_OBCY procedure of that year must exist before this call. A failed
        // ASSERT leaves only this helper and not the test, which is why both tests call it last.
        const QStringList currentBefore = objectsOf(current);
        // With an empty list the comparison after the drop would pass even if nothing had been
        // protected.
        ASSERT_FALSE(currentBefore.isEmpty());
        const QStringList oldBefore = objectsOf(current - 2);
        // The builders made the year's procedures ("P_...YYYY") and triggers ("TRI_..._YYYY").
        ASSERT_FALSE(
            oldBefore.filter(QRegularExpression(QStringLiteral("^P P_\\w+%1$").arg(current - 2))).isEmpty());
        ASSERT_FALSE(oldBefore.filter(QRegularExpression(QStringLiteral("^T TRI?_\\w+_%1$").arg(current - 2)))
                         .isEmpty());

        admin::TfmInicjujTabele w;
        ui().answerInput(QString::number(current - 2));
        w.BitBtn6Click();
        EXPECT_EQ(ui().messages(), QStringList{"KONIEC"});
        // P_OBCY ends in the year like the system's own procedures, yet it alone may remain. The
        // name is therefore not enough for dropping an object; it also has to be registered.
        EXPECT_EQ(objectsOf(current - 2), QStringList{QStringLiteral("P P_OBCY%1").arg(current - 2)});
        EXPECT_EQ(objectsOf(current), currentBefore);
        // This name holds no year, so objectsOf() would not list it and its survival needs a query
        // of its own.
        EXPECT_EQ(rows(db(), QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
                                            "WHERE RDB$PROCEDURE_NAME = 'P_RAPS1X'")),
                  QStringList{"P_RAPS1X"});
    }
    // Taken once for each test object and ready before SetUp() uses it, so one test works with the
    // same year throughout.
    const int current = QDate::currentDate().year();
};

TEST_F(YearBeforeLast, ButtonSixRemovesTheSystemsObjectsOfThatYearAndKeepsAnotherProgramsAndTheCurrentYears) {
    // Another program's procedures: one of any name, one named like a year's.
    exec(QStringLiteral("CREATE PROCEDURE P_RAPS1X AS BEGIN END"));
    exec(QStringLiteral("CREATE PROCEDURE P_OBCY%1 AS BEGIN END").arg(current - 2));
    dropYearBeforeLast();
}

TEST_F(YearBeforeLast, TheCheckRegistersTheObjectsOfADatabaseMadeBeforeTheRegistryKnewThem) {
    // Without these rows the system's procedures and triggers look like another program's. The
    // check has to register them again, including those of two years ago, although it runs for the
    // current year.
    exec(QStringLiteral("DELETE FROM LPROC WHERE TYP IN ('PR', 'TR')"));
    exec(QStringLiteral("CREATE PROCEDURE P_RAPS1X AS BEGIN END"));
    // Made before the check, so the check meets both foreign procedures and must not register them
    // as the system's; otherwise the drop would remove P_OBCY too.
    exec(QStringLiteral("CREATE PROCEDURE P_OBCY%1 AS BEGIN END").arg(current - 2));
    // The full check, for the active (current) year.
    admin::TfmInicjujTabele::CheckStructure(dm());
    ASSERT_EQ(ui().messages(), QStringList());
    // dropYearBeforeLast() compares the complete message list with "KONIEC", so nothing from
    // before may be left in it.
    ui().clear();
    dropYearBeforeLast();
}

} // namespace
