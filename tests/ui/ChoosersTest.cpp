// The choosers: registers, warehouses, the record picker, the multi-select
// lists with their saved sets and the contractor multi-select.
#include "tests/support/masterdata/MasterDataFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/db/dBazaFB.h"
#include "core/lookups/ChoiceSets.h"
#include "masterdata/windows/fWybKontrZListy.h"
#include "platform/widgets/DBGrid.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborL.h"
#include "ui/fWyborM.h"
#include "ui/fWyborRekordu.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace mdtest;

namespace {
// Runs the choice windows against a test database, with handlers queued on ui() playing the user.
// The choosers read much of their input from core::g(), such as the user, the kind of register and
// the lookup field, so a test sets these before it opens a window. Results come back as a return
// value, as the position of a dataset, in dm().ChosenValues or as work rows of the user. The tests
// therefore check both the answer and what is left behind in the globals and tables.
QStringList lines(QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}
} // namespace

TEST_F(MasterDataTest, RegisterChooserOffersTheRegistersOfAKindTheUserMayUse) {
    // The arguments after the code and name are the kind, the list of users admitted and the
    // inactive flag. Without a list the register is open to everyone.
    addRegister(1, QStringLiteral("Zakupy"), QStringLiteral("Z"));
    // A kind of two letters belongs to both, so this register is offered for "Z" as well.
    addRegister(2, QStringLiteral("Zakupy i sprzedaż"), QStringLiteral("ZS"), QStringLiteral(";7;"));
    addRegister(3, QStringLiteral("Sprzedaż"), QStringLiteral("S"));
    addRegister(4, QStringLiteral("Dodatkowy"), QStringLiteral("D"), QStringLiteral(";17;"));
    addRegister(5, QStringLiteral("Nieaktywny"), QStringLiteral("Z"), {}, 1);
    addRegister(6, QStringLiteral("Wszyscy"), QStringLiteral("N"), QStringLiteral("*;"));
    // The kind may carry a condition after a colon: "Z:REJ>1" leaves out register 1. For "W" and
    // user 1 registers 1, 3 and 6 remain, because 2 and 4 admit other users and 5 is inactive.
    struct Case {
        const char* kind;
        int userId;
        bool admin;
        QStringList shown;
    } cases[] = {
        {"Z", 7, false, {"1 : Zakupy", "2 : Zakupy i sprzedaż"}},
        {"Z", 8, false, {"1 : Zakupy"}},
        {"Z", 8, true, {"1 : Zakupy", "2 : Zakupy i sprzedaż"}},
        {"D", 7, false, {"6 : Wszyscy"}}, // ";17;" does not admit user 7
        {"D", 17, false, {"4 : Dodatkowy", "6 : Wszyscy"}},
        {"W", 1, false, {"1 : Zakupy", "3 : Sprzedaż", "6 : Wszyscy"}},
        {"Z:REJ>1", 7, false, {"2 : Zakupy i sprzedaż"}},
    };
    for (const Case& c : cases) {
        // The chooser takes the user, the administrator flag and the kind from the globals, so all
        // three are set before Fill.
        core::g().UserId = c.userId;
        core::g().IsAdministrator = c.admin;
        core::g().RegisterKind = QString::fromLatin1(c.kind);
        ui::TfmWyborZlisty d({});
        ASSERT_TRUE(d.Fill()) << c.kind;
        EXPECT_EQ(lines(d.ListBox1()), c.shown) << c.kind << " user " << c.userId;
    }
    // The last case ran with "Z:REJ>1", so a plain "Z" shows that the condition was cut off.
    EXPECT_EQ(core::g().RegisterKind, QStringLiteral("Z")); // the condition is taken off the kind

    // Registers of the kind exist but this operator may use none: the rights
    // message, and -1. Where none of the kind exists (only an inactive one, or
    // none at all as on a new database) the message says so and where
    // registers are made, whoever asks.
    const QString where =
        QStringLiteral(".\nRejestry zakłada się w menu KONFIGURACJA, Wykazy, \"Wykaz rejestrów\".");
    // The one active register of kind K admits user 17 alone, so user 8 gets the message about
    // rights.
    addRegister(7, QStringLiteral("Kasa"), QStringLiteral("K"), QStringLiteral(";17;"));
    addRegister(8, QStringLiteral("Stara kasa"), QStringLiteral("K"), {}, 1);
    // The conditions narrow each kind until no active register is left. "K:REJ=8" leaves the
    // inactive register 8, and "DN:REJ>6" passes over registers 4 and 6. Being an administrator
    // doesn't change the message then.
    struct Refusal {
        const char* kind;
        bool admin;
        QString message;
    } refusals[] = {
        {"K", false, QStringLiteral("Brak uprawnień do wyboru rejestru ")},
        {"K:REJ=8", false, QStringLiteral("Nie ma jeszcze żadnego aktywnego rejestru kasowego") + where},
        {"DN:REJ>6", true, QStringLiteral("Nie ma jeszcze żadnego aktywnego rejestru dodatkowego") + where},
        {"Z:REJ>5", true, QStringLiteral("Nie ma jeszcze żadnego aktywnego rejestru zakupu") + where},
        {"S:REJ>5", false, QStringLiteral("Nie ma jeszcze żadnego aktywnego rejestru sprzedaży") + where},
    };
    core::g().UserId = 8;
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.kind);
        core::g().IsAdministrator = r.admin;
        // The comparison is with the whole list of messages, so those of the case before have to
        // go.
        ui().clear();
        EXPECT_EQ(ui::ChooseRegister(QString::fromLatin1(r.kind)), -1);
        EXPECT_EQ(ui().messages(), QStringList{r.message});
    }
}

TEST_F(MasterDataTest, RegisterChooserRemembersTheLastChoicePerLoginAndKind) {
    addRegister(1, QStringLiteral("Zakupy"), QStringLiteral("Z"));
    addRegister(12, QStringLiteral("Zakupy 2"), QStringLiteral("Z"));
    addRegister(13, QStringLiteral("Zakupy 3"), QStringLiteral("Z"));
    // -1 stands for no active register.
    core::g().ActiveRegister = QStringLiteral("-1");
    // Typing S, then 12 and Enter selects register 12; Enter in the list chooses it.
    QString preselected;
    ui().answerModal([&](QDialog& d) {
        auto& w = static_cast<ui::TfmWyborZlisty&>(d);
        // Read before the first key, so it is the line the window opened on.
        preselected = w.ListBox1()->currentItem()->text();
        QTest::keyClick(w.ListBox1(), Qt::Key_S);
        QTest::keyClicks(w.edRej(), QStringLiteral("12"));
        QTest::keyClick(w.edRej(), Qt::Key_Return);
        QTest::keyClick(w.ListBox1(), Qt::Key_Return);
        return d.result();
    });
    // The choice is returned as a number and also becomes the active register, kept as text.
    EXPECT_EQ(ui::ChooseRegister(QStringLiteral("Z")), 12);
    EXPECT_EQ(preselected, QStringLiteral("1 : Zakupy"));
    EXPECT_EQ(core::g().ActiveRegister, QStringLiteral("12"));

    // With no active register the next call opens on the remembered one.
    core::g().ActiveRegister = QStringLiteral("-1");
    ui().answerModal([&](QDialog& d) {
        preselected = static_cast<ui::TfmWyborZlisty&>(d).ListBox1()->currentItem()->text();
        return press(d, "btnRezygnacja");
    });
    // Cancelling returns -1 and, as checked below, leaves the active register alone.
    EXPECT_EQ(ui::ChooseRegister(QStringLiteral("Z")), -1);
    EXPECT_EQ(preselected, QStringLiteral("12 : Zakupy 2"));
    EXPECT_EQ(core::g().ActiveRegister, QStringLiteral("-1"));

    // Another login has its own memory; a register no longer listed leaves the first line.
    core::g().UserLogin = QStringLiteral("OLA");
    ui().answerModal([&](QDialog& d) {
        preselected = static_cast<ui::TfmWyborZlisty&>(d).ListBox1()->currentItem()->text();
        return QDialog::Rejected;
    });
    ui::ChooseRegister(QStringLiteral("Z"));
    EXPECT_EQ(preselected, QStringLiteral("1 : Zakupy"));

    // The active register is of another kind (not listed): the register this
    // login chose last for the kind is offered, not the first line.
    ui().answerModal([&](QDialog& d) {
        auto& w = static_cast<ui::TfmWyborZlisty&>(d);
        // End goes to the last line, register 13, so the remembered choice differs from the first
        // line.
        QTest::keyClick(w.ListBox1(), Qt::Key_End);
        QTest::keyClick(w.ListBox1(), Qt::Key_Return);
        return d.result();
    });
    // Asserted because the last part relies on 13 being remembered for this login.
    ASSERT_EQ(ui::ChooseRegister(QStringLiteral("Z")), 13);
    core::g().ActiveRegister = QStringLiteral("7");
    ui().answerModal([&](QDialog& d) {
        preselected = static_cast<ui::TfmWyborZlisty&>(d).ListBox1()->currentItem()->text();
        return QDialog::Rejected;
    });
    EXPECT_EQ(ui::ChooseRegister(QStringLiteral("Z")), -1);
    EXPECT_EQ(preselected, QStringLiteral("13 : Zakupy 3"));
    // The remembered register was offered but not chosen, so the active one is still 7.
    EXPECT_EQ(core::g().ActiveRegister, QStringLiteral("7"));
}

TEST_F(MasterDataTest, WarehouseChooserListsAllowedWarehousesOfTheKind) {
    addWarehouse(QStringLiteral("10"), QStringLiteral("Dziesiąty"), QStringLiteral("M"));
    addWarehouse(QStringLiteral("2"), QStringLiteral("Drugi"), QStringLiteral("U"));
    // Kind K is left out for "M" and included for "W", while kind U is listed for both.
    addWarehouse(QStringLiteral("A"), QStringLiteral("Kierunek"), QStringLiteral("K"));
    addWarehouse(QStringLiteral("3"), QStringLiteral("Tylko 3 i 7"), QStringLiteral("M"),
                 QStringLiteral(";3;7;"));
    addWarehouse(QStringLiteral("4"), QStringLiteral("Wszyscy"), QStringLiteral("M"), QStringLiteral("*;"));
    addWarehouse(QStringLiteral("5"), QStringLiteral("Nieczynny"), QStringLiteral("M"), {}, 1);
    // The order of the codes is part of the check. Plain text order would put 10 before 2, but the
    // shorter codes come first here: 2, 4, A, 10.
    struct Case {
        const char* kind;
        int userId;
        bool admin;
        QStringList codes;
    } cases[] = {
        {"M", 7, false, {"2", "3", "4", "10"}},
        {"M", 8, false, {"2", "4", "10"}},
        {"M", 8, true, {"2", "3", "4", "10"}},
        {"W", 8, false, {"2", "4", "A", "10"}},
    };
    for (const Case& c : cases) {
        core::g().UserId = c.userId;
        core::g().IsAdministrator = c.admin;
        ui::TfmWyborM d(QString::fromLatin1(c.kind), QStringLiteral("4"));
        ASSERT_TRUE(d.Fill());
        QStringList got;
        // Walks the window's own dataset. The codes are trimmed so that padding doesn't spoil the
        // comparison.
        for (d.list().first(); !d.list().eof(); d.list().next())
            got << d.list().value(QStringLiteral("KIERUNEK")).toString().trimmed();
        EXPECT_EQ(got, c.codes) << c.kind << " " << c.userId;
    }
    // The choice positions the module's warehouse table on the code; the work rows go with the window.
    core::g().UserId = 7;
    // User 7 is on the list of warehouse 3, so the code handed to PickWarehouse can be found and
    // the window opens on it.
    ui().answerModal([](QDialog& d) {
        auto& w = static_cast<ui::TfmWyborM&>(d);
        EXPECT_EQ(w.list().value(QStringLiteral("KIERUNEK")).toString().trimmed(), QStringLiteral("3"));
        return press(d, "button1");
    });
    EXPECT_EQ(ui::PickWarehouse(QStringLiteral("M"), QStringLiteral("3")).trimmed(), QStringLiteral("3"));
    EXPECT_EQ(md().dataset(QStringLiteral("IBtblKierunki")).value(QStringLiteral("NAZWA")).toString(),
              QStringLiteral("Tylko 3 i 7"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_KIER")).toInt(), 0);

    // Every warehouse now admits user 99 alone. The administrator flag is still off from the last
    // case, so nothing is left to choose.
    exec(QStringLiteral("UPDATE KIERUNKI SET UPRAWNIENI=';99;'"));
    // A refusal gives an empty code along with the message.
    EXPECT_EQ(ui::PickWarehouse(QStringLiteral("W")), QString());
    EXPECT_TRUE(ui().shown(QStringLiteral("Brak uprawnień do wyboru magazynu ")));
}

TEST_F(MasterDataTest, RecordPickerConfirmsARowAndFindsTheRateOfADay) {
    exec(QStringLiteral("INSERT INTO PRACOW(KOD, NAZWISKO, IMIE) VALUES(12, 'KOWALSKI', 'JAN')"));
    exec(QStringLiteral("INSERT INTO PRACOW(KOD, NAZWISKO, IMIE) VALUES(13, 'NOWAK', 'ADAM')"));
    // The doubled quote stores the name O'KOWAL, which both searches below rely on.
    exec(QStringLiteral("INSERT INTO PRACOW(KOD, NAZWISKO, IMIE) VALUES(14, 'O''KOWAL', 'PIOTR')"));
    fb::Transaction tr(dm().IBDatabaseZORV());
    data::DataSet ds;
    ds.setDatabase(&dm().IBDatabaseZORV(), &tr);
    ds.setSql(QStringLiteral("Select KOD,NAZWISKO,IMIE from PRACOW ORDER BY KOD"));
    ds.open();

    // Tells the picker which search to use, so it is set before PickRecord.
    core::g().PickListQuery = QStringLiteral("PRAC");
    ui().answerModal([](QDialog& d) {
        auto& w = static_cast<ui::TfmWyborRekordu&>(d);
        // Matches inside the surname and in any case: KOWALSKI and O'KOWAL, two rows.
        w.Search(QStringLiteral("kow"));
        EXPECT_EQ(w.DBGrid1()->dataSet()->recordCount(), 2);
        w.Search(QStringLiteral("'")); // a quote is a searched character, not statement text
        EXPECT_EQ(w.DBGrid1()->dataSet()->recordCount(), 1);
        // An empty text takes the search off before the next one.
        w.Search(QString());
        // Digits find the worker by code.
        w.Search(QStringLiteral("13"));
        QTest::keyClick(w.DBGrid1()->view(), Qt::Key_Return);
        return d.result();
    });
    // Confirming leaves ds itself on the chosen row, and the caller reads the record from there.
    ASSERT_TRUE(ui::PickRecord(ds, QStringLiteral("Wybór pracownika")));
    EXPECT_EQ(ds.value(QStringLiteral("NAZWISKO")).toString(), QStringLiteral("NOWAK"));
    ui().answerModal([](QDialog& d) {
        QTest::keyClick(static_cast<ui::TfmWyborRekordu&>(d).DBGrid1()->view(), Qt::Key_Escape);
        return d.result();
    });
    EXPECT_FALSE(ui::PickRecord(ds, QStringLiteral("Wybór pracownika")));

    // Rates of the 10th and the 3rd, newest first: a payment on the 8th takes the rate of the 3rd.
    data::DataSet rates;
    rates.addFieldDef(QStringLiteral("DATA"), data::FieldKind::Date);
    rates.open();
    for (int day : {10, 3}) {
        rates.append();
        rates.setValue(QStringLiteral("DATA"), QDate(2024, 5, day));
        rates.post();
    }
    // PickDate follows the rate found: asked for the 7th, the row and PickDate both end on the
    // 3rd. With no rate on or before the 1st the cursor goes to the first row, the 10th, but
    // PickDate keeps the 1st.
    struct Case {
        QDate pick;
        QDate on;
        QDate pickAfter;
    } cases[] = {
        {QDate(2024, 5, 7), QDate(2024, 5, 3), QDate(2024, 5, 3)},
        {QDate(2024, 5, 10), QDate(2024, 5, 10), QDate(2024, 5, 10)},
        {QDate(2024, 5, 1), QDate(2024, 5, 10), QDate(2024, 5, 1)}, // none before: the first row
    };
    for (const Case& c : cases) {
        // Set anew for each case, because the call may move it.
        core::g().PickDate = c.pick;
        ui::LocateRateOnOrBefore(rates);
        EXPECT_EQ(rates.value(QStringLiteral("DATA")).toDate(), c.on);
        EXPECT_EQ(core::g().PickDate, c.pickAfter);
    }
}

TEST_F(MasterDataTest, MultiSelectReturnsLookupValuesAndKeepsNamedSets) {
    // Fields are defined by hand and no database is set, so the rows live in memory.
    data::DataSet ds;
    ds.addFieldDef(QStringLiteral("REJ"), data::FieldKind::Integer);
    ds.addFieldDef(QStringLiteral("NR_DOWODU"), data::FieldKind::Integer);
    ds.open();
    for (auto [rej, nr] : {std::pair{3, 15}, std::pair{4, 16}}) {
        ds.append();
        ds.setValue(QStringLiteral("REJ"), rej);
        ds.setValue(QStringLiteral("NR_DOWODU"), nr);
        ds.post();
    }
    // Several fields are separated by semicolons, and a chosen row returns its values joined in
    // the same order: REJ 3 and NR_DOWODU 15 give "3;15".
    core::g().LookupField = QStringLiteral("REJ;NR_DOWODU");
    ui().answerModal([&](QDialog& d) {
        ds.first();
        // The mark is set on ds itself, the dataset the window works on.
        ds.setMarked(true);
        return press(d, "btnWybierz");
    });
    EXPECT_TRUE(ui::ChooseMany(ds));
    EXPECT_EQ(dm().ChosenValues, QStringList{QStringLiteral("3;15")});
    EXPECT_EQ(core::g().LookupField, QString()); // cleared when the window closes

    // Nothing marked and nothing chosen: Cancel.
    ui().answerModal([](QDialog& d) { return press(d, "btnWybierz"); });
    EXPECT_FALSE(ui::ChooseMany(ds));

    // Sets: a name that exists for the type (in any case) is overwritten.
    ASSERT_TRUE(core::SaveChoiceSet(QStringLiteral("YK"), QStringLiteral("Stali"), {"1", "2"}));
    // The same name under another type is a separate set, which the last check shows by still
    // finding G9.
    ASSERT_TRUE(core::SaveChoiceSet(QStringLiteral("YG"), QStringLiteral("STALI"), {"G9"}));
    ASSERT_TRUE(core::SaveChoiceSet(QStringLiteral("YK"), QStringLiteral("stali"), {"7"}));
    // "Stali" and "stali" count as one name within YK, so the second save replaced the first and
    // one row remains.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RAPDOWOLNY WHERE TYP='YK'")).toInt(), 1);
    EXPECT_EQ(core::LoadChoiceSet(QStringLiteral("YK"), QStringLiteral("Stali")),
              QStringList{QStringLiteral("7")});
    EXPECT_EQ(core::LoadChoiceSet(QStringLiteral("YG"), QStringLiteral("stali")),
              QStringList{QStringLiteral("G9")});
}

TEST_F(MasterDataTest, MultiSelectFilterReplacesTheListConditionAndKeepsEarlierChoices) {
    // Left out by the list's own WHERE, so its appearance further down shows that the filter
    // replaced that condition.
    exec(QStringLiteral("INSERT INTO GRUPYAS(GRUPA, NAZWA) VALUES('-11', 'Ukryta grupa')"));
    exec(QStringLiteral("INSERT INTO GRUPYAS(GRUPA, NAZWA) VALUES('A1', 'Mięso')"));
    exec(QStringLiteral("INSERT INTO GRUPYAS(GRUPA, NAZWA) VALUES('A2', 'Mięso drobiowe')"));
    exec(QStringLiteral("INSERT INTO GRUPYAS(GRUPA, NAZWA) VALUES('B1', 'Wędliny')"));
    fb::Transaction tr(dm().IBDatabaseZORV());
    data::DataSet ds;
    ds.setDatabase(&dm().IBDatabaseZORV(), &tr);
    // The statement is given line by line, with the condition on a line of its own.
    ds.setSql(QStringList{QStringLiteral("SELECT GRUPA, NAZWA FROM GRUPYAS"),
                          QStringLiteral("WHERE GRUPA<>'-11'"), QStringLiteral("ORDER BY GRUPA")});
    ds.open();
    // With this value the window shows its filter panel and keeps its sets under type YG.
    core::g().PickListQuery = QStringLiteral("QUERYLISTA");
    ui().answerModal([&](QDialog& d) {
        auto& w = static_cast<ui::TfmNewWybZlisty&>(d);
        // The panel is asked about relative to its window, because isVisible() would be false
        // while the window itself is not shown.
        EXPECT_TRUE(w.PanelFiltr()->isVisibleTo(&w));
        EXPECT_EQ(w.setType(), QStringLiteral("YG"));
        EXPECT_TRUE(ds.locate(QStringLiteral("GRUPA"), {fb::Value(QStringLiteral("A1"))}));
        ds.setMarked(true);
        // The filter searches the selected column, so it is set before ApplyFilter.
        w.DBGrid11()->setSelectedField(QStringLiteral("NAZWA"));
        w.ApplyFilter(QStringLiteral("grupa"));
        // The list's own condition gave way: the hidden group can appear.
        EXPECT_EQ(ds.recordCount(), 1);
        EXPECT_EQ(ds.value(QStringLiteral("GRUPA")).toString(), QStringLiteral("-11"));
        w.DBGrid11()->setSelectedField(QStringLiteral("NAZWA"));
        // Matches "Mięso" and "Mięso drobiowe", two rows. A1 is among them again after being
        // absent from the "grupa" list.
        w.ApplyFilter(QStringLiteral("so"));
        EXPECT_EQ(ds.recordCount(), 2);
        // A1 chosen before is marked again; marking it again returns it once.
        EXPECT_EQ(ds.markedCount(), 1);
        return press(d, "btnWybierz");
    });
    EXPECT_TRUE(ui::ChooseMany(ds));
    // The choice outlived a filter that didn't list it, and it is returned once.
    EXPECT_EQ(dm().ChosenValues, QStringList{QStringLiteral("A1")});
}

TEST_F(MasterDataTest, ContractorMultiSelectKeepsEachLoginsRows) {
    addContractor(5, QStringLiteral("A"), QStringLiteral("A"));
    addContractor(100, QStringLiteral("B"), QStringLiteral("B"));
    addContractor(150, QStringLiteral("C"), QStringLiteral("C"));
    // The last argument makes this contractor inactive, and the lists below must leave it out.
    addContractor(200, QStringLiteral("D"), QStringLiteral("D"), {}, 1);
    // Sets the login, queues the typed codes and then opens the window. The handler uses typed by
    // reference, which holds because execModal runs it before the lambda returns.
    auto chooseTyped = [&](const QString& login, int userId, const QString& typed) {
        core::g().UserLogin = login;
        core::g().UserId = userId;
        ui().answerModal([&](QDialog& d) {
            auto& w = static_cast<ui::TfmWybKontrZListy&>(d);
            // Switches the window to the typed codes, one on each line.
            w.cbListaReczna()->setChecked(true);
            w.memoKody()->setPlainText(typed);
            return press(d, "btnWybierz");
        });
        ui::TfmWybKontrZListy w;
        return core::interaction().execModal(w) == QDialog::Accepted;
    };
    // Two logins beginning with the same three letters keep their own rows.
    ASSERT_TRUE(chooseTyped(QStringLiteral("KOWAL1"), 21, QStringLiteral("5\n100\n")));
    // The four lines give two codes: 150 is taken once although typed twice, "abc" becomes 0 and
    // the blank line adds nothing.
    ASSERT_TRUE(chooseTyped(QStringLiteral("KOWAL2"), 22, QStringLiteral("150\nabc\n\n150")));
    EXPECT_EQ(dm().ChosenValues, (QStringList{"150", "0"})); // a line that is not a number adds code 0

    struct Who {
        int userId;
        QStringList codes;
    } who[] = {{21, {"5", "100"}}, {22, {"0", "150"}}};
    // User 21 is checked after user 22 has chosen, so rows overwritten by the second login would
    // show.
    for (const Who& w : who) {
        core::g().UserId = w.userId;
        // Built after UserId is set, since the condition has to pick out the rows of the current
        // user.
        const data::FieldFilter cond = masterdata::TdmFBKartoteki::ChosenContractorsCondition();
        fb::Transaction tr(dm().IBDatabaseZORV());
        tr.start();
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT DISTINCT KOD FROM TEMP_KOD WHERE ") + cond.condition +
                 QStringLiteral(" ORDER BY KOD"));
        // The condition brings its own parameter values, which can be bound once the statement
        // containing them is set.
        cond.bind(q);
        QStringList got;
        for (q.open(); !q.eof(); q.next())
            got << q.field(0).toString();
        EXPECT_EQ(got, w.codes) << w.userId;
    }

    // Choosing by marks fills the rows as the typed list does; a filter typed as >100 lists the codes above.
    core::g().UserId = 21;
    ui().answerModal([&](QDialog& d) {
        auto& w = static_cast<ui::TfmWybKontrZListy&>(d);
        // Unticked so that the three active contractors are listed. A change in the controls takes
        // effect with the next LoadList.
        w.cbDluznicy()->setChecked(false);
        w.LoadList();
        EXPECT_EQ(w.list().recordCount(), 3); // the inactive one is left out
        w.edFiltr()->setText(QStringLiteral(">100"));
        w.LoadList();
        // Only 150 remains: 100 is not above 100, and 200 is inactive.
        EXPECT_EQ(w.list().recordCount(), 1);
        // A number without a sign asks for exactly that code.
        w.edFiltr()->setText(QStringLiteral("100"));
        w.LoadList();
        EXPECT_EQ(w.list().recordCount(), 1);
        // Marks what the filtered list holds, here the single row of contractor 100.
        w.list().markAll();
        return press(d, "btnWybierz");
    });
    ui::TfmWybKontrZListy w;
    EXPECT_EQ(core::interaction().execModal(w), QDialog::Accepted);
    // KLUCZ holds the user number. The codes 5 and 100 typed earlier by user 21 have been replaced
    // by the new choice, not added to.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(KOD) FROM TEMP_KOD WHERE KLUCZ=21")).toString(),
              QStringLiteral("100"));
}
