// The product-group options of the dictionary editor: numbered groups in
// numeric order, the market-entry dates from three years of sales, and the
// web-shop group panel (placement, save, main groups, pictures).
#include "tests/support/masterdata/MasterDataFixture.h"

#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "masterdata/DictionaryEditor.h"
#include "masterdata/ProductGroups.h"
#include "masterdata/windows/fWykazGRupAso.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/StructureCheck.h"

#include <QBuffer>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace {

using masterdata::TDictionaryEditor;
using masterdata::TfmWykazGRupAso;

// Both settings are profile overrides that stay in force until core::clearProfileOverrides(), so
// whoever calls this has to see to the clearing. The numbered groups and the web-shop panel each
// depend on one of the two.
void groupOptions() {
    core::setProfileOption(QStringLiteral("UsesProductCollections"), true);
    core::setProfileOption(QStringLiteral("UsesWebShopColumns"), true);
}

// Builds the database file the fixture starts from. The options have to be on before TdmStartBazy
// and ensureStructureTables run, because the structure is created under them, and the current year
// is passed on as the year of that structure.
void buildGroups(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        groupOptions();
        schema::TdmStartBazy start;
        testsupport::ensureStructureTables(dm, start, QDate::currentDate().year());
        // The overrides were needed only for the build. Left on, they would reach whatever runs
        // next in the same process.
        core::clearProfileOverrides();
    });
}

class ProductGroups : public mdtest::MasterDataTest {
protected:
    // Hands buildGroups over as a callback under a file name of its own, so this fixture does not
    // share a template with tests that need other options.
    QString templatePath() override {
        return testsupport::databaseBuiltOnce(QStringLiteral("productgroups.fdb"), buildGroups);
    }
    // The order matters: the globals are reset first, then the options are set so that the base
    // set-up runs under them. They are set once more afterwards, so that a test begins with both
    // on whatever the base set-up did to them.
    void SetUp() override {
        testsupport::resetGlobals();
        groupOptions();
        MasterDataTest::SetUp();
        groupOptions();
        year = QDate::currentDate().year();
        // The active month is written as month and year in one string, "03" followed by four
        // digits of the year.
        core::g().ActiveMonth = QStringLiteral("03") + QString::number(year);
        // TDictionaryEditor gets only a database in its constructor, so the table it edits has to
        // be named here before a test creates one.
        core::g().DictionaryTable = QStringLiteral("GRUPYAS");
        core::g().UserLogin = QStringLiteral("ANNA");
        // Rows that came with the template would disturb the numbering and the lists compared
        // below, so each test starts with no groups at all.
        exec(QStringLiteral("DELETE FROM GRUPYAS"));
    }
    // Undoes SetUp in reverse: the base class lets go of the database first, and only then are the
    // overrides and globals dropped, so that they do not reach the next test.
    void TearDown() override {
        MasterDataTest::TearDown();
        core::clearProfileOverrides();
        testsupport::resetGlobals();
    }
    // Inserts one group with bound values, which is why a code such as A'B can be passed as it is.
    // Without an entry date a null is stored; otherwise the text must be an ISO date, year first.
    void group(const QString& code, const QString& name, const QString& entryDate = {}) {
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("INSERT INTO GRUPYAS (GRUPA, NAZWA, DATA_WR) VALUES (:G, :N, :D)"),
            {{QStringLiteral("G"), fb::Value(code)},
             {QStringLiteral("N"), fb::Value(name)},
             {QStringLiteral("D"),
              entryDate.isEmpty() ? fb::Value() : fb::Value(QDate::fromString(entryDate, Qt::ISODate))}});
    }
    // The warehouse table of a year with the columns the computation reads.
    void salesTable(int y) {
        const QString t = QStringLiteral("MAGA") + QString::number(y);
        // A table that the template already has is used as it stands, so inserts must name their
        // columns and not count on the four listed here.
        if (!fb::Catalogue(dm().IBDatabaseZORV()).table(t))
            exec(QStringLiteral(
                     "CREATE TABLE %1 (KLUCZ INTEGER, GRUPA_AS VARCHAR(3), TYPS SMALLINT, DATA_FAKTURY DATE)")
                     .arg(t));
    }
    // Books one line in the table of year y. The date is independent of y, so a test can put a
    // sale of 1985 into the table of two years ago. In the tests TYPS 1 stands for a sale and 2
    // for something that must not count.
    void sale(int y, const QString& grp, int typs, const QDate& date) {
        salesTable(y);
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("INSERT INTO MAGA%1 (GRUPA_AS, TYPS, DATA_FAKTURY) VALUES (:G, :T, :D)").arg(y),
            {{QStringLiteral("G"), fb::Value(grp)},
             {QStringLiteral("T"), fb::Value(typs)},
             {QStringLiteral("D"), fb::Value(date)}});
    }
    // Reads the stored date past the editor, straight from the table. A null comes back as an
    // invalid QDate. The code is pasted into the SQL text, so it must not contain an apostrophe.
    QDate entryDate(const QString& grp) {
        return scalar(QStringLiteral("SELECT DATA_WR FROM GRUPYAS WHERE GRUPA='%1'").arg(grp)).toDate();
    }
    // Collects the codes in the order the list shows them. It leaves the cursor past the last row,
    // so anything to be read from the current row must be read before this call.
    QStringList listed(data::DataSet& ds) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("GRUPA")).toString().trimmed();
        return out;
    }
    // The year in which the test runs, set in SetUp. Table names and sale dates are derived from
    // it, so the three years examined move along with the calendar.
    int year = 0;
};

// As text the codes would sort 001, 010, 9; by value they are 1, 9, 10. The highest value is
// therefore 10, and the new group gets 11, filled up to three characters as 011.
TEST_F(ProductGroups, ANewNumberedGroupTakesTheNextNumberAndTheListSortsByValue) {
    group(QStringLiteral("010"), QStringLiteral("Dziesiąta"));
    group(QStringLiteral("001"), QStringLiteral("Pierwsza"));
    group(QStringLiteral("9"), QStringLiteral("Dziewiąta"));
    TDictionaryEditor editor(dm().IBDatabaseZORV());
    editor.SetUp();
    EXPECT_EQ(listed(editor.list()), (QStringList{"001", "9", "010"}));
    ASSERT_TRUE(editor.NewNumberedGroup());
    // The new row must be current right after the call. This is checked before listed() moves the
    // cursor away.
    EXPECT_EQ(editor.list().value(QStringLiteral("GRUPA")).toString().trimmed(), QStringLiteral("011"));
    EXPECT_EQ(listed(editor.list()), (QStringList{"001", "9", "010", "011"}));
    // Clicking the title of GRUPA keeps the numeric order.
    editor.SortBy(QStringLiteral("NAZWA"));
    // Sorting by name first makes this call do real work. A plain text sort would put 9 after 011
    // here.
    editor.SortBy(QStringLiteral("GRUPA"));
    EXPECT_EQ(listed(editor.list()), (QStringList{"001", "9", "010", "011"}));
    for (const char* hidden : {"BEZ_UPUSTU", "NAZWA_ETYK", "SKLAD_1", "SKLAD_5", "IKONA"})
        EXPECT_TRUE(editor.hiddenColumns().contains(QString::fromLatin1(hidden))) << hidden;
    // The hidden store columns reach up to SKLAD_5, so the sixth marks the other side of that
    // limit.
    EXPECT_FALSE(editor.hiddenColumns().contains(QStringLiteral("SKLAD_6")));
    editor.Close();
}

// Sorting by value needs a number in each code. ABC has none, and the error has to come out of
// SetUp instead of the list opening in some other order.
TEST_F(ProductGroups, TheFirstGroupOfAnEmptyTableIsOneAndAGroupThatIsNoNumberIsRefused) {
    // The 3 is the width of the code: with no groups the next number is 1, which is returned as
    // 001.
    EXPECT_EQ(masterdata::NextProductGroupNumber(dm().IBDatabaseZORV(), 3), QStringLiteral("001"));
    group(QStringLiteral("ABC"), QStringLiteral("Litery"));
    TDictionaryEditor editor(dm().IBDatabaseZORV());
    EXPECT_THROW(editor.SetUp(), fb::Error);
}

// Each group covers one rule. 001 has sales in two years and the earlier one wins, 002 has no line
// of type 1, 003 has only dates that are too old, and 004 starts without a date. Groups without a
// usable sale keep the date they had.
TEST_F(ProductGroups, TheMarketEntryDateIsTheEarliestSaleAfter1990InThreeYears) {
    group(QStringLiteral("001"), QStringLiteral("Z zeszłego roku"), QStringLiteral("2000-01-01"));
    group(QStringLiteral("002"), QStringLiteral("Bez sprzedaży"), QStringLiteral("2001-02-03"));
    group(QStringLiteral("003"), QStringLiteral("Stare daty"), QStringLiteral("2002-03-04"));
    group(QStringLiteral("004"), QStringLiteral("Sprzedaż sprzed dwóch lat"));
    sale(year, QStringLiteral("001"), 1, QDate(year, 2, 1));
    sale(year - 1, QStringLiteral("001"), 1, QDate(year - 1, 6, 15));
    sale(year - 1, QStringLiteral("001"), 1, QDate(year - 1, 9, 1));
    // This January date is earlier than the expected 15 June, so the result would change if lines
    // of type 2 were counted.
    sale(year - 1, QStringLiteral("001"), 2, QDate(year - 1, 1, 10)); // not a sale
    // The first day of 1990 is itself still too old. Together with 1985 it leaves group 003
    // without a valid sale, so its date of 2002 stays.
    sale(year - 2, QStringLiteral("003"), 1, QDate(1990, 1, 1));
    sale(year - 2, QStringLiteral("003"), 1, QDate(1985, 5, 5));
    sale(year - 2, QStringLiteral("004"), 1, QDate(year - 2, 11, 30));
    sale(year - 1, QStringLiteral("002"), 2, QDate(year - 1, 3, 3));

    TDictionaryEditor editor(dm().IBDatabaseZORV());
    editor.SetUp();
    // The answer is laid down beforehand, because ComputeMarketEntry asks its question and waits
    // inside the call.
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(editor.ComputeMarketEntry()) << ui().messages().join(u'\n').toStdString();
    EXPECT_TRUE(ui().shown(QStringLiteral("Obliczyć datę wejścia na rynek")));
    EXPECT_TRUE(ui().shown(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !")));
    // The waiting notice was shown, and a depth of zero means that it was also taken down again.
    EXPECT_EQ(ui().waitDepth(), 0);
    EXPECT_EQ(entryDate(QStringLiteral("001")), QDate(year - 1, 6, 15));
    EXPECT_EQ(entryDate(QStringLiteral("002")), QDate(2001, 2, 3));
    EXPECT_EQ(entryDate(QStringLiteral("003")), QDate(2002, 3, 4));
    EXPECT_EQ(entryDate(QStringLiteral("004")), QDate(year - 2, 11, 30));
    // The list must be open again after the computation, ready for the user to go on.
    EXPECT_TRUE(editor.list().active());

    // Without the table of year - 2 the other years still count.
    exec(QStringLiteral("UPDATE GRUPYAS SET DATA_WR = NULL"));
    // The list is closed before the table is dropped and opened anew afterwards. With the dates
    // set to null above, any date found later comes from the second run alone.
    editor.Close();
    // The next year's stock procedures read this table, so a database
    // without it cannot hold them either: they go with it.
    const QString oldStock = QStringLiteral("MAGA%1").arg(year - 2);
    // Firebird keeps a dependency row for each column used, hence DISTINCT, and type 5 is a stored
    // procedure. It refuses to drop a table while a procedure still depends on it. The system
    // names come padded with blanks, so they are trimmed.
    for (const QString& procedure :
         fb::readNames(dm().IBDatabaseZORV(),
                       QStringLiteral("SELECT DISTINCT RDB$DEPENDENT_NAME FROM "
                                      "RDB$DEPENDENCIES WHERE RDB$DEPENDED_ON_NAME = :T "
                                      "AND RDB$DEPENDENT_TYPE = 5"),
                       {{QStringLiteral("T"), fb::Value(oldStock)}}))
        exec(QStringLiteral("DROP PROCEDURE ") + procedure.trimmed());
    exec(QStringLiteral("DROP TABLE ") + oldStock);
    editor.SetUp();
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(editor.ComputeMarketEntry());
    EXPECT_EQ(entryDate(QStringLiteral("001")), QDate(year - 1, 6, 15));
    // Group 004 was sold only in the dropped year and so stays without a date, while 001 still
    // finds its June sale of last year.
    EXPECT_FALSE(entryDate(QStringLiteral("004")).isValid());

    // No only re-reads the list.
    exec(QStringLiteral("UPDATE GRUPYAS SET DATA_WR = NULL"));
    ui().answer(core::Answer::No);
    // The false result and the date that is still null show together that refusing leaves the
    // table alone.
    EXPECT_FALSE(editor.ComputeMarketEntry());
    EXPECT_FALSE(entryDate(QStringLiteral("001")).isValid());
    editor.Close();
}

// The text reads left.top.height. A lone 0 means a floating panel, a missing height is filled from
// the default, and an empty part is skipped: 20..30.250 gives left 20, top 30 and height 250.
TEST(ProductGroupPanel, ThePositionTextPlacesOrFloatsThePanel) {
    struct Case {
        const char* text;
        int defaultHeight;
        bool floating;
        int left, top, height;
    } cases[] = {
        {"0", 400, true, 0, 0, 0},
        {"100.100.275", 400, false, 100, 100, 275},
        {"20.30", 400, false, 20, 30, 400},
        {"20.30", 274, false, 20, 30, 274},
        {"20..30.250", 400, false, 20, 30, 250},
    };
    for (const Case& c : cases) {
        const auto p = masterdata::ParseGroupPanelPlacement(QString::fromLatin1(c.text), c.defaultHeight);
        EXPECT_EQ(p.floating, c.floating) << c.text;
        // A floating panel has no place of its own to compare, so the zeros in its case row are
        // only fillers.
        if (c.floating) continue;
        EXPECT_EQ(QList<int>({p.left, p.top, p.height}), QList<int>({c.left, c.top, c.height})) << c.text;
    }
    // The entries after the blank one are filled up to 18 characters, and the letter in front is
    // what gets stored, as the next test shows.
    EXPECT_EQ(masterdata::ProductGroupSalesTypes(),
              (QStringList{" ", "N Nowość          ", "P Promocja        ", "W Wyprzedaż       "}));
}

// Drives the column's delegate by hand, the way the grid would: create the editor, choose an item,
// write it to the model, then open a second editor and see which item it shows. The table has one
// row, so model row 0 is also the current record of the list.
TEST_F(ProductGroups, TheSalesTypeListStoresTheChosenLetterAndShowsTheStoredOne) {
    group(QStringLiteral("001"), QStringLiteral("Pierwsza"));
    TfmWykazGRupAso w(dm().IBDatabaseZORV());
    ASSERT_TRUE(w.SetUp());
    widgets::DBGrid* grid = w.DBGrid1();
    int col = -1;
    // The column is looked up by its field name, so the test does not depend on the order of
    // columns in the grid.
    for (int i = 0; i < grid->columnCount(); ++i)
        if (grid->column(i).fieldName.compare(QStringLiteral("TYP_SP"), Qt::CaseInsensitive) == 0) col = i;
    ASSERT_GE(col, 0);
    QAbstractItemView* view = grid->view();
    QAbstractItemDelegate* list = view->itemDelegateForColumn(col);
    // Qt returns null here when no delegate was set for this very column, which would mean that
    // the cell has no list of its own.
    ASSERT_NE(list, nullptr);
    struct Case {
        int item;
        const char* stored;
    } cases[] = {{1, "N"}, {3, "W"}, {2, "P"}, {0, ""}};
    // The blank item comes last on purpose. By then P is stored, so an empty result proves that
    // the choice cleared it; as the first case it would find the field empty anyway.
    for (const Case& c : cases) {
        // The index is fetched anew in each round, since a model index must not be kept across
        // changes to the model.
        const QModelIndex at = view->model()->index(0, col);
        // createEditor leaves the widget to the caller, although the viewport is its parent. The
        // unique_ptr deletes it at the end of the round, and Qt then takes it off its parent.
        std::unique_ptr<QWidget> editor(list->createEditor(view->viewport(), QStyleOptionViewItem(), at));
        auto* box = qobject_cast<QComboBox*>(editor.get());
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(c.item);
        list->setModelData(box, view->model(), at);
        EXPECT_TRUE(ui().messages().isEmpty()) << c.item << ": " << ui().messages().join(u'\n').toStdString();
        ui().clear();
        EXPECT_EQ(w.editor().list().value(QStringLiteral("TYP_SP")).toString().trimmed(),
                  QString::fromUtf8(c.stored))
            << c.item;
        // Opened again on the stored value, the list shows that item.
        std::unique_ptr<QWidget> again(
            list->createEditor(view->viewport(), QStyleOptionViewItem(), view->model()->index(0, col)));
        list->setEditorData(again.get(), view->model()->index(0, col));
        EXPECT_EQ(qobject_cast<QComboBox*>(again.get())->currentIndex(), c.item);
    }
}

// The same edit is made twice, with numbering on and off. The name is changed together with the
// flag: it must be saved both times, so a flag of 0 in the second round means that only the flag
// was left out.
TEST_F(ProductGroups, ThePromotionFlagIsStoredOnlyWhereGroupsAreNumbered) {
    // The group panel would take over "&Nowy"; the grid is the subject here.
    core::setProfileOption(QStringLiteral("UsesWebShopColumns"), false);
    struct Case {
        bool numbered;
        int stored;
    } cases[] = {{true, 1}, {false, 0}};
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM GRUPYAS"));
        group(QStringLiteral("001"), QStringLiteral("Pierwsza"));
        group(QStringLiteral("002"), QStringLiteral("Druga"));
        // One group has the flag and the other has not, so both ways of showing it can be checked.
        // The edit then goes to 001, where the flag is not yet set.
        exec(QStringLiteral("UPDATE GRUPYAS SET CZY_PROM=IIF(GRUPA='002', 1, 0)"));
        core::setProfileOption(QStringLiteral("UsesProductCollections"), c.numbered);
        // Stays at -1 if the handler below never runs, and the check for Accepted then fails.
        int result = -1;
        // Run blocks until the window is closed, so everything done inside the window is
        // registered beforehand as a handler. The cast in it relies on Run opening a
        // TfmWykazGRupAso.
        ui().answerModal([&](QDialog& d) {
            auto& w = static_cast<TfmWykazGRupAso&>(d);
            w.findChild<QPushButton*>(QStringLiteral("btnEdycja"))->click();
            QAbstractItemModel* model = w.DBGrid1()->view()->model();
            int name = -1, promotion = -1;
            for (int i = 0; i < w.DBGrid1()->columnCount(); ++i) {
                const QString f = w.DBGrid1()->column(i).fieldName.toUpper();
                if (f == u"NAZWA") name = i;
                if (f == u"CZY_PROM") promotion = i;
            }
            EXPECT_GE(name, 0);
            EXPECT_GE(promotion, 0);
            // The flag reads as a word: "Tak" where set, a blank where not.
            EXPECT_EQ(model->data(model->index(0, promotion)).toString(), QStringLiteral(" "));
            EXPECT_EQ(model->data(model->index(1, promotion)).toString(), QStringLiteral("Tak"));
            EXPECT_TRUE(model->setData(model->index(0, name), QStringLiteral("Promocyjna")));
            // The grid accepts the flag with numbering on and off alike; the difference appears
            // only in the table, after the window has been closed.
            EXPECT_TRUE(model->setData(model->index(0, promotion), 1));
            w.findChild<QPushButton*>(QStringLiteral("btnWyjscie"))->click();
            // The result is copied out here because the window lives only as long as Run does.
            result = d.result();
            return result;
        });
        TfmWykazGRupAso::Run();
        EXPECT_EQ(result, QDialog::Accepted) << c.numbered;
        EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT NAZWA FROM GRUPYAS WHERE GRUPA='001'")).toString().trimmed(),
                  QStringLiteral("Promocyjna"))
            << c.numbered;
        EXPECT_EQ(scalar(QStringLiteral("SELECT CZY_PROM FROM GRUPYAS WHERE GRUPA='001'")).toInt(), c.stored)
            << c.numbered;
    }
}

// Runs the window with the web-shop columns on and numbering off, and adds helpers that put real
// picture files on disk, since AddPicture takes a path and not bytes.
class ProductGroupWindow : public ProductGroups {
protected:
    // The option can be switched off only after the base set-up, which turns both on.
    void SetUp() override {
        ProductGroups::SetUp();
        // Numbering would take over "&Nowy"; the panel is the subject here.
        core::setProfileOption(QStringLiteral("UsesProductCollections"), false);
    }
    // Writes the bytes into the test's folder and returns the full path. The QFile closes as it
    // goes out of scope, so the content is complete on disk before the caller opens it.
    QString file(const QString& name, const QByteArray& bytes) {
        QString path = folder() + u'/' + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Encodes a small red picture of 4 by 3 pixels in memory. The test keeps the bytes and can
    // compare them with what the database returns.
    static QByteArray image(const char* format) {
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        img.save(&b, format);
        return bytes;
    }
};

// Covers how the saved position is read when the window is set up and which heights are used. The
// position belongs to user ANNA, the login set in the fixture, and to the table GRUPYAS.
TEST_F(ProductGroupWindow, APositionOfZeroFloatsAndAMissingHeightGives400ThenAfterSaving274) {
    core::ParamStore().WriteLocationValue(QStringLiteral("ANNA"), QStringLiteral("GRUPYAS"),
                                          QStringLiteral("le_top"), QStringLiteral("0"), core::KindString);
    {
        // This window lives in a block of its own, so it is gone before the next position is
        // written; the second window then reads the new value in its SetUp.
        TfmWykazGRupAso w(dm().IBDatabaseZORV());
        ASSERT_TRUE(w.SetUp());
        EXPECT_TRUE(w.groupPanel()->isWindow());
    }
    core::ParamStore().WriteLocationValue(QStringLiteral("ANNA"), QStringLiteral("GRUPYAS"),
                                          QStringLiteral("le_top"), QStringLiteral("30.40"),
                                          core::KindString);
    TfmWykazGRupAso w(dm().IBDatabaseZORV());
    ASSERT_TRUE(w.SetUp());
    EXPECT_FALSE(w.groupPanel()->isWindow());
    EXPECT_EQ(w.groupPanel()->geometry().topLeft(), QPoint(30, 40));
    // The text 30.40 gives only left and top, so the height falls back to 400.
    EXPECT_EQ(w.groupPanel()->height(), 400);

    w.NewRow();
    // The window itself is never shown in this test, so isVisible would be false in any case.
    // isVisibleTo asks whether the panel would appear once its window did.
    EXPECT_TRUE(w.groupPanel()->isVisibleTo(&w));
    w.edGrupa()->setText(QStringLiteral("007"));
    w.edNazwa()->setText(QStringLiteral("Siódma"));
    w.edGrupaGl()->setValue(4);
    w.edGrupaLp()->setValue(2);
    ASSERT_TRUE(w.SaveGroupPanel());
    // Saving hides the panel and sets it to the lower height of 274.
    EXPECT_EQ(w.groupPanel()->height(), 274);
    EXPECT_FALSE(w.groupPanel()->isVisibleTo(&w));
    const auto row = fb::readRow(
        dm().IBDatabaseZORV(),
        QStringLiteral(
            "SELECT NAZWA, TYP, BEZ_UPUSTU, GRUPAGL, GRUPALP, WWW FROM GRUPYAS WHERE GRUPA='007'"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at(0).toString(), QStringLiteral("Siódma"));
    EXPECT_EQ(row->at(1).toString(), QStringLiteral("0"));
    // BEZ_UPUSTU and WWW were never entered on the panel and read as 0, while 4 and 2 are the main
    // group and position typed above.
    EXPECT_EQ(QList<qint64>({row->at(2).toInt(), row->at(3).toInt(), row->at(4).toInt(), row->at(5).toInt()}),
              QList<qint64>({0, 4, 2, 0}));
    // The change of height belongs to the open window alone: the stored text still has no height
    // in it.
    EXPECT_EQ(masterdata::ReadGroupPanelPosition(QStringLiteral("GRUPYAS")), QStringLiteral("30.40"));
    w.SetDefaultPanelPosition();
    EXPECT_EQ(masterdata::ReadGroupPanelPosition(QStringLiteral("GRUPYAS")), QStringLiteral("100.100.300"));
}

// A line is put together as GRUPAGL-LP-NAZWA, so the row with LP 2 and GRUPAGL 4 becomes
// 4-2-Narzędzia. The first two rows differ only in ID and give a single line. The order is that of
// text, which is why 12 stands before 4.
TEST_F(ProductGroupWindow, MainGroupLinesAreListedOnceAndAChosenLineFillsNumberAndPosition) {
    exec(QStringLiteral(
        "CREATE TABLE GRUPYGL (ID SMALLINT, LP SMALLINT, GRUPAGL SMALLINT, NAZWA VARCHAR(40))"));
    exec(QStringLiteral("INSERT INTO GRUPYGL VALUES (1, 2, 4, 'Narzędzia')"));
    exec(QStringLiteral("INSERT INTO GRUPYGL VALUES (2, 2, 4, 'Narzędzia')"));
    exec(QStringLiteral("INSERT INTO GRUPYGL VALUES (3, 1, 12, 'Farby')"));
    EXPECT_EQ(masterdata::MainGroupLines(dm().IBDatabaseZORV()),
              (QStringList{QStringLiteral("12-1-Farby"), QStringLiteral("4-2-Narzędzia")}));
    TfmWykazGRupAso w(dm().IBDatabaseZORV());
    ASSERT_TRUE(w.SetUp());
    // The chosen line is taken apart again: 12 goes to the group number and 1 to the position.
    w.ChooseMainGroup(QStringLiteral("12-1-Farby"));
    EXPECT_EQ(w.edGrupaGl()->value(), 12);
    EXPECT_EQ(w.edGrupaLp()->value(), 1);
}

// Two main-group rows share number 4 and position 2 under different names, so the group 001 must
// have both lines selected, not just the first match.
TEST_F(ProductGroupWindow, ShowingTheMainGroupsSelectsEveryLineOfTheEditedGroup) {
    exec(QStringLiteral(
        "CREATE TABLE GRUPYGL (ID SMALLINT, LP SMALLINT, GRUPAGL SMALLINT, NAZWA VARCHAR(40))"));
    exec(QStringLiteral("INSERT INTO GRUPYGL VALUES (1, 2, 4, 'Narzędzia')"));
    exec(QStringLiteral("INSERT INTO GRUPYGL VALUES (2, 2, 4, 'Kleje')"));
    exec(QStringLiteral("INSERT INTO GRUPYGL VALUES (3, 1, 12, 'Farby')"));
    exec(QStringLiteral("INSERT INTO GRUPYAS (GRUPA, NAZWA, GRUPAGL, GRUPALP) VALUES ('001', 'A', 4, 2)"));
    exec(QStringLiteral("INSERT INTO GRUPYAS (GRUPA, NAZWA, GRUPAGL, GRUPALP) VALUES ('002', 'B', 12, 1)"));
    TfmWykazGRupAso w(dm().IBDatabaseZORV());
    ASSERT_TRUE(w.SetUp());
    auto* show = w.findChild<QPushButton*>(QStringLiteral("btnPokazGrupyGl"));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->toolTip(), QStringLiteral("Pokaż grupy gł."));
    // The texts are sorted before the comparison, because selectedItems promises no particular
    // order.
    auto selected = [&] {
        QStringList out;
        for (QListWidgetItem* item : w.mainGroups()->selectedItems())
            out << item->text();
        out.sort();
        return out;
    };
    struct Case {
        const char* group;
        QStringList lines;
    } cases[] = {
        {"001", {QStringLiteral("4-2-Kleje"), QStringLiteral("4-2-Narzędzia")}},
        {"002", {QStringLiteral("12-1-Farby")}},
    };
    for (const Case& c : cases) {
        // The edit takes the current row of the list, so the group is located first. In the second
        // round this also shows that the lines selected for 001 do not stay selected for 002.
        ASSERT_TRUE(
            w.editor().list().locate(QStringLiteral("GRUPA"), {fb::Value(QString::fromLatin1(c.group))}));
        w.EditRow();
        show->click();
        EXPECT_TRUE(w.mainGroups()->isVisibleTo(&w)) << c.group;
        EXPECT_EQ(selected(), c.lines) << c.group;
    }
}

// Follows one group through a JPG, a BMP, a WMF, a missing file and the removal. The code with an
// apostrophe would break any statement that pasted it into its text, and group ZZZ shows that no
// other row is touched.
TEST_F(ProductGroupWindow, PicturesAreStoredByTheGroupAnApostropheIncluded) {
    group(QStringLiteral("A'B"), QStringLiteral("Z apostrofem"));
    group(QStringLiteral("ZZZ"), QStringLiteral("Inna"));
    TfmWykazGRupAso w(dm().IBDatabaseZORV());
    ASSERT_TRUE(w.SetUp());
    ASSERT_TRUE(w.editor().list().locate(QStringLiteral("GRUPA"), {fb::Value(QStringLiteral("A'B"))}));
    const QByteArray jpg = image("JPG");
    w.AddPicture(file(QStringLiteral("a.jpg"), jpg));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    // The comparison is byte for byte, so the file must be stored as it was read and not encoded
    // again.
    EXPECT_EQ(masterdata::ReadGroupPicture(dm().IBDatabaseZORV(), QStringLiteral("A'B")), jpg);
    EXPECT_TRUE(masterdata::ReadGroupPicture(dm().IBDatabaseZORV(), QStringLiteral("ZZZ")).isEmpty());
    // Storing the picture must leave the list on the same group, or the next picture would go to
    // another one.
    EXPECT_EQ(w.editor().list().value(QStringLiteral("GRUPA")).toString(), QStringLiteral("A'B"));
    EXPECT_TRUE(w.picture()->isVisibleTo(&w));
    // Moving to another group hides the picture, coming back shows it again.
    ASSERT_TRUE(w.editor().list().locate(QStringLiteral("GRUPA"), {fb::Value(QStringLiteral("ZZZ"))}));
    EXPECT_FALSE(w.picture()->isVisibleTo(&w));
    ASSERT_TRUE(w.editor().list().locate(QStringLiteral("GRUPA"), {fb::Value(QStringLiteral("A'B"))}));
    EXPECT_TRUE(w.picture()->isVisibleTo(&w));

    // A bitmap is kept as it is and shown too.
    const QByteArray bmp = image("BMP");
    w.AddPicture(file(QStringLiteral("a.bmp"), bmp));
    // The bitmap has taken the place of the JPG; a group holds one picture.
    EXPECT_EQ(masterdata::ReadGroupPicture(dm().IBDatabaseZORV(), QStringLiteral("A'B")), bmp);
    EXPECT_TRUE(w.picture()->isVisibleTo(&w));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();

    // A WMF file is kept but cannot be shown here.
    const QByteArray wmf("\xd7\xcd\xc6\x9a\x00\x00placeable", 15);
    // The array above is given its length, 6 + 9 = 15, because it contains zero bytes and would
    // otherwise end at the first of them.
    w.AddPicture(file(QStringLiteral("a.wmf"), wmf));
    EXPECT_EQ(masterdata::ReadGroupPicture(dm().IBDatabaseZORV(), QStringLiteral("A'B")), wmf);
    // No message had been shown up to here, so the single one belongs to this file. Messages add
    // up from now on, which is why the next check looks at the last.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().constFirst().startsWith(
        QStringLiteral("Zdjęcie zapisane, ale nie można go wyświetlić")));
    EXPECT_FALSE(w.picture()->isVisibleTo(&w));

    // No file of this name was written, so the call must end with a message naming the full path.
    w.AddPicture(folder() + QStringLiteral("/brak.jpg"));
    EXPECT_EQ(ui().messages().constLast(),
              QStringLiteral("brak pliku ") + folder() + QStringLiteral("/brak.jpg"));

    w.RemovePicture();
    EXPECT_TRUE(masterdata::ReadGroupPicture(dm().IBDatabaseZORV(), QStringLiteral("A'B")).isEmpty());
    // Only the picture is removed: the group's row remains and is still the current one.
    EXPECT_EQ(w.editor().list().value(QStringLiteral("GRUPA")).toString(), QStringLiteral("A'B"));
}

} // namespace
