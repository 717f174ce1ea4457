// What the list windows show around their grids: the earlier choices of the
// multi-select list, its sum and legend, the filter labels, and the record
// picker's look when it becomes active.
#include "tests/support/masterdata/MasterDataFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "platform/widgets/DBGrid.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborM.h"
#include "ui/fWyborRekordu.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace mdtest;

namespace {

// Walks the whole data set and leaves it past its last row, so a caller that needs a current row
// must call first() again. Values are compared as trimmed text: a KOD of 10 comes back as "10".
QStringList keys(data::DataSet& ds, const QString& field) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.value(field).toString().trimmed();
    return out;
}

// Looks only at the menu's own actions, not into submenus, and matches the objectName, not the
// visible text. The result is nullptr when no action has that name.
QAction* action(QMenu* menu, const char* name) {
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String(name)) return a;
    return nullptr;
}

TEST_F(MasterDataTest, MultiSelectShowsTheEarlierChoicesAndDropsOneOnDelete) {
    addContractor(10, QStringLiteral("ALFA"), QStringLiteral("Alfa"));
    addContractor(20, QStringLiteral("O'NEIL"), QStringLiteral("O'Neil i syn"));
    addContractor(30, QStringLiteral("BETA"), QStringLiteral("Beta"));
    // Declared before the data set that reads through it, so it is destroyed after it.
    fb::Transaction tr(dm().IBDatabaseZORV());
    data::DataSet ds;
    ds.setDatabase(&dm().IBDatabaseZORV(), &tr);
    ds.setSql(QStringList{QStringLiteral("SELECT KOD, NAZWA_SKR FROM KARTOD"), QStringLiteral("WHERE KOD>0"),
                          QStringLiteral("ORDER BY KOD")});
    // ChooseMany gets only the data set; the kind of list and the field whose values are collected
    // travel through these globals, so they are set before the window is built. With NAZWA_SKR as
    // the field, ChosenValues holds names, not codes.
    core::g().PickListQuery = QStringLiteral("QUERYLISTA");
    core::g().LookupField = QStringLiteral("NAZWA_SKR");
    // Only queued here: the lambda runs when ChooseMany opens its window further down. The cast is
    // unchecked and relies on that window being a TfmNewWybZlisty.
    ui().answerModal([&](QDialog& d) {
        auto& w = static_cast<ui::TfmNewWybZlisty&>(d);
        QAction* earlierItem = action(w.PM1(), "PokazWczesniejWybrane");
        EXPECT_TRUE(earlierItem && earlierItem->isVisible());
        // Nothing chosen yet: nothing to show.
        w.ShowEarlierChosen();
        EXPECT_FALSE(w.PanelWybrane()->isVisibleTo(&w));
        // The apostrophe in O'NEIL would end a text literal if the name were pasted unescaped into
        // SQL, so this value shows whether the lookup of earlier choices copes with it.
        for (const char* name : {"ALFA", "O'NEIL"}) {
            EXPECT_TRUE(ds.locate(QStringLiteral("NAZWA_SKR"), {fb::Value(QString::fromLatin1(name))}));
            ds.setMarked(true);
        }
        // Marks count as earlier choices only once they are taken, hence this order. After it the
        // panel lists codes 10 and 20; BETA, code 30, was not marked.
        w.TakeMarks();
        w.ShowEarlierChosen();
        EXPECT_TRUE(w.PanelWybrane()->isVisibleTo(&w));
        EXPECT_EQ(keys(w.EarlierChosen(), QStringLiteral("KOD")), (QStringList{"10", "20"}));
        // Delete asks first; No keeps the value.
        w.EarlierChosen().first();
        // The reply has to be queued before the key press, because keyClick delivers the key at
        // once and the question comes up inside that call.
        ui().answer(core::Answer::No);
        QTest::keyClick(w.GridWybrane()->view(), Qt::Key_Delete);
        EXPECT_EQ(dm().ChosenValues, (QStringList{"ALFA", "O'NEIL"}));
        // Puts the cursor back on ALFA, so the confirmed delete takes code 10 and leaves O'NEIL
        // with code 20.
        w.EarlierChosen().first();
        ui().answer(core::Answer::Yes);
        QTest::keyClick(w.GridWybrane()->view(), Qt::Key_Delete);
        EXPECT_EQ(dm().ChosenValues, QStringList{QStringLiteral("O'NEIL")});
        EXPECT_EQ(keys(w.EarlierChosen(), QStringLiteral("KOD")), QStringList{QStringLiteral("20")});
        // The value returned here becomes the result of the modal window, and ChooseMany reports
        // it as true.
        return press(d, "btnWybierz");
    });
    EXPECT_TRUE(ui::ChooseMany(ds));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              (QStringList{"Skasować ten rekord: ", "Skasować ten rekord: "}));

    // A list of goods groups keeps its choices in sets instead.
    core::g().PickListQuery = QStringLiteral("QUERYLISTA");
    // PickListQuery is the same as before, so the hidden menu item must follow from the query on
    // GRUPYAS itself.
    data::DataSet groups;
    groups.setDatabase(&dm().IBDatabaseZORV(), &tr);
    groups.setSql(
        QStringList{QStringLiteral("SELECT GRUPA, NAZWA FROM GRUPYAS"), QStringLiteral("ORDER BY GRUPA")});
    ui::TfmNewWybZlisty w(groups);
    EXPECT_FALSE(action(w.PM1(), "PokazWczesniejWybrane")->isVisible());
}

TEST_F(MasterDataTest, MultiSelectSumsTheMarkedAmountsAndMarksExportedRows) {
    // This data set lives in memory: fields are defined first, then it is opened, then rows are
    // appended, with no database or transaction behind it.
    data::DataSet ds;
    ds.addFieldDef(QStringLiteral("NUMFAK"), data::FieldKind::String, 20);
    ds.addFieldDef(QStringLiteral("ILE_ZOSTALO"), data::FieldKind::Fixed, 0, 2);
    ds.addFieldDef(QStringLiteral("WCZYTANO"), data::FieldKind::Integer);
    ds.open();
    struct Row {
        const char* invoice;
        double left;
        int exported;
    } rows[] = {{"FV/1", 1000.25, 0}, {"FV/2", 234.25, 1}, {"FV/3", 0.01, 0}};
    for (const Row& r : rows) {
        ds.append();
        ds.setValue(QStringLiteral("NUMFAK"), QString::fromLatin1(r.invoice));
        ds.setValue(QStringLiteral("ILE_ZOSTALO"), r.left);
        ds.setValue(QStringLiteral("WCZYTANO"), r.exported);
        ds.post();
    }
    // One case turns the sum, the legend and the red rows on, the other turns them off. The
    // context and the profile option are both set before the window is built.
    struct Case {
        const char* context;
        bool exportMarks;
        bool sumShown;
        bool legendShown;
    } cases[] = {
        {"WYB_FADOPP2", true, true, true},
        {"WYB_FADOPP1", false, false, false},
    };
    for (const Case& c : cases) {
        core::g().ChoiceContext = QString::fromLatin1(c.context);
        core::setProfileOption(QStringLiteral("MarksExportedRows"), c.exportMarks);
        ui::TfmNewWybZlisty w(ds);
        EXPECT_EQ(w.gbSuma()->isVisibleTo(&w), c.sumShown) << c.context;
        EXPECT_EQ(w.Legenda()->isVisibleTo(&w), c.legendShown) << c.context;
        // Row 1 is FV/2, the only exported invoice. Column 1 is the first data column, since
        // column 0 holds the ticks.
        const QVariant colour =
            w.DBGrid11()->model()->data(w.DBGrid11()->model()->index(1, 1), Qt::ForegroundRole);
        EXPECT_EQ(colour.isValid() && colour.value<QColor>() == QColor(Qt::red), c.legendShown) << c.context;
        if (!c.sumShown) continue;
        EXPECT_EQ(w.gbSuma()->title(), QStringLiteral("Suma wartosci"));
        ds.markAll();
        // setMarked works on the current row, so FV/1 is unmarked only after first(). What stays
        // marked is 234.25 + 0.01 = 234.26; with FV/1 back it is 1234.51, shown with its thousands
        // set apart.
        ds.first();
        ds.setMarked(false);
        w.UpdateSum();
        EXPECT_EQ(w.edSuma()->text(), QStringLiteral("234.26"));
        ds.markAll();
        w.UpdateSum();
        EXPECT_EQ(w.edSuma()->text(), QStringLiteral("1 234.51"));
    }
    // Profile overrides are global and would otherwise reach the windows built after this point.
    core::clearProfileOverrides();

    // Exported rows are marked only when WCZYTANO is not the list's first field.
    data::DataSet first;
    first.addFieldDef(QStringLiteral("WCZYTANO"), data::FieldKind::Integer);
    first.open();
    core::setProfileOption(QStringLiteral("MarksExportedRows"), true);
    ui::TfmNewWybZlisty w(first);
    EXPECT_FALSE(w.Legenda()->isVisibleTo(&w));
    core::clearProfileOverrides();
}

TEST_F(MasterDataTest, FilterLabelsNameTheSelectedColumn) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    data::DataSet ds;
    ds.setDatabase(&dm().IBDatabaseZORV(), &tr);
    ds.setSql(QStringList{QStringLiteral("SELECT GRUPA, NAZWA FROM GRUPYAS"),
                          QStringLiteral("WHERE GRUPA<>'-11'"), QStringLiteral("ORDER BY GRUPA")});
    exec(QStringLiteral("INSERT INTO GRUPYAS(GRUPA, NAZWA) VALUES('A1', 'Mięso')"));
    core::g().PickListQuery = QStringLiteral("QUERYLISTA");
    ui::TfmNewWybZlisty w(ds);
    // Leftover text from another column; choosing NAZWA must empty it, or it would filter the
    // wrong field.
    w.edFiltr()->setText(QStringLiteral("stare"));
    w.DBGrid11()->setSelectedField(QStringLiteral("NAZWA"));
    EXPECT_EQ(w.lbFiltr()->text(), QStringLiteral("FILTR: NAZWA"));
    EXPECT_EQ(w.edFiltr()->text(), QString());
    EXPECT_TRUE(w.edFiltr()->isVisibleTo(&w));
    // The tick column has no field behind it, so there is nothing to filter by and the edit box
    // goes away.
    w.DBGrid11()->setSelectedIndex(0); // the tick column
    EXPECT_FALSE(w.edFiltr()->isVisibleTo(&w));

    addWarehouse(QStringLiteral("1"), QStringLiteral("Główny"), QStringLiteral("M"));
    ui::TfmWyborM m(QStringLiteral("M"), QString());
    ASSERT_TRUE(m.Fill());
    m.DBGrid1()->setSelectedField(QStringLiteral("NAZWA"));
    EXPECT_EQ(m.lbFiltr()->text(), QStringLiteral("FILTR:NAZWA"));
}

TEST_F(MasterDataTest, RecordPickerWidensDescriptionsAndMaximisesListsOfRecipients) {
    // NAZWA_ODB or ZAMIENNIK beyond the first column makes the window open maximised; OPIS alone
    // does not.
    struct Case {
        QStringList fields;
        bool maximised;
    } cases[] = {
        {{"KOD", "NAZWA_ODB", "OPIS", "SYM_WAL"}, true},
        {{"KOD", "ZAMIENNIK"}, true},
        {{"NAZWA_ODB", "OPIS"}, false}, // only past the first column
        {{"KOD", "OPIS"}, false},
    };
    for (const Case& c : cases) {
        data::DataSet ds;
        // Every field starts at size 20, so the widths 500 and 10 checked below can only come from
        // the window.
        for (const QString& f : c.fields)
            ds.addFieldDef(f, data::FieldKind::String, 20);
        ds.open();
        ui::TfmWyborRekordu w(ds, QStringLiteral("Odbiorcy"));
        // Called directly, so the layout work is tested without the window system activating
        // anything.
        w.Activated();
        EXPECT_EQ(w.isMaximized() || (w.windowState() & Qt::WindowMaximized), c.maximised)
            << c.fields.join(u',').toStdString();
        if (data::Field* f = ds.findField(QStringLiteral("OPIS"))) EXPECT_EQ(f->displayWidth, 500);
        if (data::Field* f = ds.findField(QStringLiteral("SYM_WAL"))) EXPECT_EQ(f->displayWidth, 10);
        EXPECT_NE(w.PopupMenu1(), nullptr);
    }
}

TEST_F(MasterDataTest, RecordPickerOrdersByAClickedTitle) {
    // The names are chosen so that the three orders differ: by KOD 1, 2, 3; by name upwards
    // ADAMSKI, KOWAL, NOWAK, which is 2, 3, 1; downwards 1, 3, 2.
    exec(QStringLiteral("INSERT INTO PRACOW(KOD, NAZWISKO, IMIE) VALUES(1, 'NOWAK', 'ADAM')"));
    exec(QStringLiteral("INSERT INTO PRACOW(KOD, NAZWISKO, IMIE) VALUES(2, 'ADAMSKI', 'JAN')"));
    exec(QStringLiteral("INSERT INTO PRACOW(KOD, NAZWISKO, IMIE) VALUES(3, 'KOWAL', 'PIOTR')"));
    fb::Transaction tr(dm().IBDatabaseZORV());
    data::DataSet ds;
    ds.setDatabase(&dm().IBDatabaseZORV(), &tr);
    ds.setSql(QStringLiteral("Select KOD,NAZWISKO from PRACOW ORDER BY KOD"));
    ds.open();
    ui::TfmWyborRekordu w(ds, QStringLiteral("Wybór pracownika"));
    struct Case {
        QString title;
        QStringList order;
    } cases[] = {
        {QStringLiteral("+NAZWISKO"), {"2", "3", "1"}},
        {QStringLiteral("-NAZWISKO"), {"1", "3", "2"}},
    };
    // The cases share one window and depend on their order: the first click sorts upwards and the
    // second reverses it. Section 1 is NAZWISKO, as this grid has no tick column.
    for (const Case& c : cases) {
        emit w.DBGrid1()->view()->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(w.DBGrid1()->column(1).title, c.title);
        // Reads the caller's own data set, which the window reorders in place.
        EXPECT_EQ(keys(ds, QStringLiteral("KOD")), c.order) << c.title.toStdString();
    }
}

} // namespace
