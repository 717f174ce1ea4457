// Payment forms, the territorial division, collection statuses, contractor
// dictionaries and the permissions of contractor groups.
#include "tests/masterdata/dictionaries/DictFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "masterdata/DictionaryEditor.h"
#include "masterdata/SmallDictionaries.h"
#include "platform/db/Query.h"

#include <functional>
#include <gtest/gtest.h>

using namespace masterdata;

namespace {

using SmallDictionariesTest = dicttest::DictTest;

// OpenPaymentForms returns how many forms it added. It fills the table only when it finds it
// empty, so the second call returns 0 and leaves the ten rows as they were.
TEST_F(SmallDictionariesTest, EmptyPaymentFormsGetTenFormsOnce) {
    exec(QStringLiteral("DELETE FROM FZAPL"));
    EXPECT_EQ(OpenPaymentForms(md()), 10);
    // The list opened by the first call is closed, so that the second call opens it again from the
    // start.
    md().dataset(QStringLiteral("IBTblWykazy")).close();
    const QString rows =
        QStringLiteral("SELECT JAKPLACI||':'||SZ||':'||REJ||':'||WYBOR||':'||COALESCE(OPIS,'') FROM FZAPL "
                       "ORDER BY JAKPLACI");
    // Each row is joined into one text, for instance 3:1:0:0: for the third form. In SQL a null
    // makes the whole joined text null, so a match also proves that the number fields are filled;
    // only OPIS may be null.
    QStringList expected;
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("%1:1:0:0:").arg(i);
    EXPECT_EQ(column(rows), expected);
    EXPECT_EQ(OpenPaymentForms(md()), 0);
    EXPECT_EQ(column(rows), expected);
}

// TYP gives the level: 1 for a voivodeship, 2 for a county and 3 for a commune. WOJ and KOD_POW
// tie the lower levels to the upper ones, and the three lists follow one another along these
// codes.
TEST_F(SmallDictionariesTest, CountiesAndCommunesAreFoundByAPartOfTheirName) {
    const char* rows[] = {
        "1,1,'12','','','','','MAŁOPOLSKIE'",         "2,1,'14','','','','','MAZOWIECKIE'",
        "3,2,'12','','','1201','','BOCHEŃSKI'",       "4,2,'12','','','1206','','KRAKOWSKI'",
        "5,2,'14','','','1401','','BIAŁOBRZESKI'",    "6,3,'12','','','1206','120601','CZERNICHÓW'",
        "7,3,'12','','','1206','120602','IWANOWICE'", "8,3,'14','','','1401','140101','BIAŁOBRZEGI'",
    };
    for (const char* r : rows)
        exec(QStringLiteral("INSERT INTO GMINY(KLUCZ,TYP,WOJ,POW,GM,KOD_POW,KOD_GM,NAZWA) VALUES(%1)")
                 .arg(QString::fromUtf8(r)));
    TCommunes c(dm().IBDatabaseZORV());
    c.Open();
    EXPECT_EQ(c.voivodeships().value(QStringLiteral("WOJ")).toString(), QStringLiteral("12"));
    // Three counties were inserted, but only the two of voivodeship 12, the current one, are
    // listed.
    EXPECT_EQ(c.counties().recordCount(), 2);

    // The blanks around the text are dropped and upper and lower case are alike, so this finds
    // KRAKOWSKI.
    data::DataSet& found = c.FindCounties(QStringLiteral(" krak "));
    ASSERT_EQ(found.recordCount(), 1);
    c.GoToFoundCounty();
    EXPECT_EQ(c.counties().value(QStringLiteral("KOD_POW")).toString(), QStringLiteral("1206"));
    // Going to the county has also moved the list below it: both communes of 1206 are there.
    EXPECT_EQ(c.communes().recordCount(), 2);

    // The lists still stand in voivodeship 12 while the match lies in 14, so going to it has to
    // move all three levels. The county BIAŁOBRZESKI contains the same letters but is not counted,
    // since only communes are searched.
    data::DataSet& communes = c.FindCommunes(QStringLiteral("białob"));
    ASSERT_EQ(communes.recordCount(), 1);
    c.GoToFoundCommune();
    EXPECT_EQ(c.voivodeships().value(QStringLiteral("WOJ")).toString(), QStringLiteral("14"));
    EXPECT_EQ(c.counties().value(QStringLiteral("KOD_POW")).toString(), QStringLiteral("1401"));
    EXPECT_EQ(c.communes().value(QStringLiteral("KOD_GM")).toString(), QStringLiteral("140101"));
}

// Takes one status through a refused deletion, a duplicate key and a confirmed deletion. Each
// answer is laid down before the call that asks for it.
TEST_F(SmallDictionariesTest, CollectionStatusIsDeletedOnlyAfterConfirmation) {
    exec(QStringLiteral("INSERT INTO STAT_WIND(WSK_WIND,OPIS) VALUES('W1','wezwanie')"));
    TTableEditor e(dm().IBDatabaseZORV(), QStringLiteral("STAT_WIND"));
    e.Open();
    ui().answer(core::Answer::No);
    EXPECT_FALSE(e.Delete());
    EXPECT_TRUE(ui().shown(QStringLiteral("Skasować ten rekord: ")));
    e.list().append();
    e.list().setValue(QStringLiteral("WSK_WIND"), QStringLiteral("W1"));
    EXPECT_FALSE(e.Post());
    EXPECT_TRUE(ui().shown(QStringLiteral("Taki rekord już istnieje ")));
    // The refused row is still being entered, so correcting the key is enough and no second append
    // is needed.
    e.list().setValue(QStringLiteral("WSK_WIND"), QStringLiteral("W2"));
    EXPECT_TRUE(e.Post());
    // The cursor is on the new W2 after posting, so W1 must be found again before Delete, which
    // works on the current row.
    ASSERT_TRUE(e.list().locate(QStringLiteral("WSK_WIND"), {fb::Value(QStringLiteral("W1"))}));
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(e.Delete());
    EXPECT_EQ(column(QStringLiteral("SELECT WSK_WIND FROM STAT_WIND")), (QStringList{"W2"}));
}

// One editor serves several tables, and the tab decides which one and which TYP. The tests go
// through tabs that share SLOW_KART and then through those with tables of their own.
TEST_F(SmallDictionariesTest, ContractorDictionariesByTab) {
    TContractorDictionaries d(dm().IBDatabaseZORV());
    d.OpenTab(0);
    EXPECT_EQ(QString::fromUtf8(d.current().caption), QStringLiteral("&Kanały"));
    EXPECT_EQ(d.list().param(QStringLiteral("TYP")).toInt(), 1);

    // Tab 9 stores the short code HURT, while on tab 1 the code XX given in the row is dropped and
    // the stored text has nothing between the colons.
    struct Case {
        int tab;
        ContractorDictionaryRow row;
        const char* table;
        const char* stored;
    } cases[] = {
        {9,
         {3, {}, QStringLiteral("HURT"), QStringLiteral("Hurtownia")},
         "SLOW_KART WHERE TYP=14",
         "14:3:HURT:Hurtownia:"},
        {1,
         {4, {}, QStringLiteral("XX"), QStringLiteral("Południe")},
         "SLOW_KART WHERE TYP=2",
         "2:4::Południe:"},
    };
    for (const Case& c : cases) {
        d.OpenTab(c.tab);
        ASSERT_TRUE(d.Save(c.row, true));
        d.OpenTab(0); // the tab change commits
        EXPECT_EQ(
            column(QStringLiteral(
                       "SELECT TYP||':'||KOD||':'||COALESCE(ID,'')||':'||NAZWA||':'||COALESCE(KONTO,'') "
                       "FROM ") +
                   QLatin1String(c.table)),
            QStringList{QString::fromUtf8(c.stored)});
    }

    // A duplicate code: the message, the list as it was.
    d.OpenTab(1);
    // Code 4 was saved on this tab by the loop above, so the next Save repeats it.
    const int before = d.list().recordCount();
    EXPECT_FALSE(d.Save({4, {}, {}, QStringLiteral("Drugi")}, true));
    EXPECT_TRUE(ui().shown(QStringLiteral("Taki rekord już istnieje ")));
    EXPECT_EQ(d.list().recordCount(), before);
    // Unlike the status editor above, a refused Save abandons the row it had begun, and the list
    // is back to browsing.
    EXPECT_EQ(d.list().state(), data::DataSet::State::Browse);

    // Groups and routes.
    d.OpenTab(5);
    // Here the key is the text G1 in the second member, while the routes on tab 7 use the number
    // in the first member and the driver in the last.
    ASSERT_TRUE(d.Save({0, QStringLiteral("G1"), {}, QStringLiteral("Grupa")}, true));
    d.OpenTab(7);
    ASSERT_TRUE(d.Save({12, {}, {}, QStringLiteral("Trasa"), QStringLiteral("Kowalski")}, true));
    // No further tab change follows that would commit the route, so closing has to do it before
    // the tables are read.
    d.Close();
    EXPECT_EQ(column(QStringLiteral("SELECT GRUPA||':'||NAZWA||':'||WYBOR FROM GRUPYK")),
              (QStringList{"G1:Grupa:0"}));
    EXPECT_EQ(column(QStringLiteral("SELECT TRASA||':'||KIEROWCA FROM TRASY_LOG")),
              (QStringList{"12:Kowalski"}));
}

// The dictionary editors write each row posted or deleted by a save of its
// own: a fresh read sees it at once, and no writing transaction stays open
// while the editor does.
TEST_F(SmallDictionariesTest, EditorsCommitEachRowAsItIsPostedOrDeleted) {
    // All three editors live through the whole test and are captured by reference in the cases, so
    // they have to be declared before them.
    TTableEditor statuses(dm().IBDatabaseZORV(), QStringLiteral("STAT_WIND"));
    TContractorDictionaries routes(dm().IBDatabaseZORV());
    // The editor of countries takes its table from this global, so it is set before the editor is
    // created.
    core::g().DictionaryTable = QStringLiteral("KRAJ");
    TDictionaryEditor countries(dm().IBDatabaseZORV());
    // Each editor opened, a row with the key added and posted; then the row found and deleted.
    const auto typed = [](data::DataSet& list, const char* field, const QString& key) {
        // NewRow has already begun a row in the countries list, so a second append is made only
        // when the list is merely browsing.
        if (list.state() == data::DataSet::State::Browse) list.append();
        list.setValue(QString::fromLatin1(field), key);
    };
    const auto found = [](data::DataSet& list, const char* field, const fb::Value& key) {
        return list.locate(QString::fromLatin1(field), {key});
    };
    struct Case {
        const char* name;
        std::function<bool()> add;
        std::function<bool()> remove;
        const char* stored;
    } cases[] = {
        {"collection statuses",
         [&] {
             statuses.Open();
             typed(statuses.list(), "WSK_WIND", QStringLiteral("W9"));
             return statuses.Post();
         },
         [&] {
             // Delete acts on the current row, so it is called only if the key was found;
             // otherwise some other row would go.
             return found(statuses.list(), "WSK_WIND", fb::Value(QStringLiteral("W9"))) && statuses.Delete();
         },
         "SELECT COUNT(*) FROM STAT_WIND WHERE WSK_WIND='W9'"},
        {"routes",
         [&] {
             routes.OpenTab(6);
             return routes.Save({77, {}, {}, QStringLiteral("Trasa")}, true);
         },
         [&] { return found(routes.list(), "TRASA", fb::Value(77)) && routes.Delete(); },
         "SELECT COUNT(*) FROM TRASY WHERE TRASA=77"},
        {"countries",
         [&] {
             countries.SetUp();
             countries.NewRow();
             typed(countries.list(), "KOD_KRAJU", QStringLiteral("QQ"));
             return countries.Post();
         },
         [&] {
             return found(countries.list(), "KOD_KRAJU", fb::Value(QStringLiteral("QQ"))) &&
                    countries.Delete();
         },
         "SELECT COUNT(*) FROM KRAJ WHERE KOD_KRAJU='QQ'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew in each round and before the editor opens, so transactions that are open
        // already do not matter; only one left behind by this editor would raise the number.
        const int writingBefore = writingTransactions();
        ASSERT_TRUE(c.add());
        // This read does not go through the editor, so it sees the row only if the row has been
        // committed.
        EXPECT_EQ(scalar(QString::fromLatin1(c.stored)).toInt(), 1);
        EXPECT_EQ(writingTransactions(), writingBefore);
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(c.remove());
        EXPECT_EQ(scalar(QString::fromLatin1(c.stored)).toInt(), 0);
        EXPECT_EQ(writingTransactions(), writingBefore);
        EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    }
}

// Right 1 has a list of choices, netto for 0 and brutto for 1, while right 2 holds free text.
// Group 7 has one value stored for each.
TEST_F(SmallDictionariesTest, GroupPermissionValuesAreBound) {
    exec(QStringLiteral("INSERT INTO GRUPYK(GRUPA,NAZWA) VALUES('7','Sklepy')"));
    exec(QStringLiteral(
        "INSERT INTO LIBUPR(ID_LIBUPR,NAZWA_LIBUPR,OPIS_LIBUPR,TYPG_LIBUPR,COLG_LIBUPR,LP_LIBUPR) "
        "VALUES(1,'ceny','Ceny',1,'c',1)"));
    exec(QStringLiteral(
        "INSERT INTO LIBUPR(ID_LIBUPR,NAZWA_LIBUPR,OPIS_LIBUPR,TYPG_LIBUPR,COLG_LIBUPR,LP_LIBUPR) "
        "VALUES(2,'opis','Opis',1,'o',2)"));
    exec(QStringLiteral("INSERT INTO INSELUPR(ID_INSELUPR,POWLIB_INSELUPR,OPIS_INSELUPR,VAL_INSELUPR) "
                        "VALUES(1,1,'netto',0)"));
    exec(QStringLiteral("INSERT INTO INSELUPR(ID_INSELUPR,POWLIB_INSELUPR,OPIS_INSELUPR,VAL_INSELUPR) "
                        "VALUES(2,1,'brutto',1)"));
    exec(QStringLiteral(
        "INSERT INTO UPR_KTODGK(ID_KTODGK,POWUSGK_KTODGK,POWLIB_KTODGK,VAL_KTODGK) VALUES(10,7,1,'0')"));
    exec(QStringLiteral(
        "INSERT INTO UPR_KTODGK(ID_KTODGK,POWUSGK_KTODGK,POWLIB_KTODGK,VAL_KTODGK) VALUES(11,7,2,'true')"));

    fb::Transaction tr(dm().IBDatabaseZORV());
    data::DataSet ds;
    tr.start();
    // The caller owns both the transaction and the data set: the transaction is started before the
    // call, and the set is closed before the commit.
    OpenGroupPermissions(dm().IBDatabaseZORV(), tr, ds, QStringLiteral("7"));
    EXPECT_EQ(ds.recordCount(), 2);
    // The list carries the stored value itself; turning 0 into netto is left to the functions
    // checked next.
    EXPECT_EQ(ds.value(QStringLiteral("PARAMETRY")).toString(), QStringLiteral("0"));
    ds.close();
    tr.commit();

    // The two functions are each other's opposite: one turns the stored value into its
    // description, the other the description into the value.
    EXPECT_EQ(PermissionValueText(dm().IBDatabaseZORV(), 1, QStringLiteral("1")), QStringLiteral("brutto"));
    EXPECT_EQ(PermissionValueOf(dm().IBDatabaseZORV(), 1, QStringLiteral("netto")), QStringLiteral("0"));
    EXPECT_EQ(PermissionDescriptions(dm().IBDatabaseZORV(), 1), (QStringList{"netto", "brutto"}));
    // The key trigger numbers the rows.
    const int id = static_cast<int>(
        scalar(QStringLiteral("SELECT ID_KTODGK FROM UPR_KTODGK WHERE POWLIB_KTODGK=2")).toInt());
    // The apostrophe gets through only because the value is bound and not part of the SQL text.
    // The other row keeping its 0 shows that just the row with this key was changed.
    EXPECT_TRUE(StorePermissionValue(dm().IBDatabaseZORV(), id, QStringLiteral("it's")));
    EXPECT_EQ(column(QStringLiteral("SELECT VAL_KTODGK FROM UPR_KTODGK ORDER BY ID_KTODGK")),
              (QStringList{"0", "it's"}));
}

} // namespace
