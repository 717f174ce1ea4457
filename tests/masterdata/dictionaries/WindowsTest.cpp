// The dictionary windows offscreen: reached from the menu and the ledger
// parameters, and the behaviour that lives in the windows themselves.
#include "tests/masterdata/dictionaries/DictFixture.h"

#include "app/fGlMenu.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/users/dDM.h"
#include "core/windows/fParamFK.h"
#include "core/writer/dFBDane.h"
#include "masterdata/ExchangeRates.h"
#include "masterdata/windows/fFZAPL.h"
#include "masterdata/windows/fSlowKartod.h"
#include "masterdata/windows/fWykazGRupAso.h"
#include "masterdata/windows/fWykazyDlg.h"
#include "masterdata/windows/fWykazyFB.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <gtest/gtest.h>

using namespace masterdata;

namespace {

// Drives the dictionary windows against the fixture's database and checks both their widgets and
// the rows they leave behind. What a window shows is chosen beforehand through the globals of
// core::g(), chiefly DictionaryTable and FormCommand, so a test sets these before it opens the
// window. Some windows are built on the stack, some are opened by name through the menu windows,
// and TfmWykazyFB is one shared instance reached by pokaz() and instance(). A modal window runs
// inside the call that opens it, so its answerModal handler is queued first and passes its
// findings out through captured locals.
class DictionaryWindows : public dicttest::DictTest {
protected:
    // A test that stops at a failed ASSERT never reaches its close(), so a TfmWykazyFB still open
    // is deleted here, or the next pokaz() would hand it to another test. The menu windows are
    // reset because a handler set by a test captures that test's locals by reference. Both happen
    // before the base class takes the fixture down.
    void TearDown() override {
        if (TfmWykazyFB* w = TfmWykazyFB::instance()) delete w;
        core::ResetMenuWindows();
        DictTest::TearDown();
    }
    static void enter(QWidget* w) { key(w, Qt::Key_Return); }
    // Sends the key press straight to the widget and returns once it is handled, so the receiver
    // needs no focus and the effect can be checked on the next line. No release follows.
    static void key(QWidget* w, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // The contractor groups as a web-shop installation has them: the
    // option on and the group table with its web-shop settings.
    void webShopGroups() {
        // Call this before the INSERT that names the added columns and before pokaz(), which has
        // to find the option, the columns and the globals below in place.
        core::setProfileOption(QStringLiteral("UsesWebShopColumns"), true);
        exec(QStringLiteral(
            "ALTER TABLE GRUPYK ADD TYPG_WWW SMALLINT, ADD TYPC_WWW VARCHAR(10), ADD SRCENA_WWW VARCHAR(10), "
            "ADD ZAKUPC_WWW VARCHAR(10), ADD POKAZC_WWW VARCHAR(10), ADD POKAZCGDY0_WWW VARCHAR(10), "
            "ADD BLZAKUP_WWW VARCHAR(10), ADD BLZAKZACH_WWW VARCHAR(10), ADD BLGDY0_WWW VARCHAR(10), "
            "ADD BLCGDY0_WWW VARCHAR(10), ADD BLZACH_WWW SMALLINT, ADD BLPOWDOST_WWW VARCHAR(10), "
            "ADD STANEM0_WWW VARCHAR(10), ADD STAN_WWW SMALLINT, ADD STATUSG_WWW SMALLINT, ADD LUPDAT "
            "INTEGER"));
        core::g().DictionaryTable = QStringLiteral("GRUPYK");
        core::g().FormCommand = QStringLiteral("VGRK");
        core::g().InfoMessage = QStringLiteral("Grupy kontrahentów");
    }
};

TEST_F(DictionaryWindows, MenuItemsOfTheDictionariesAreEnabled) {
    core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
    core::g().IsAdministrator = true;
    core::g().ActiveMonth = QStringLiteral("012023");
    core::TDM rights(dm());
    // The global keeps a pointer to a local object. The inner block destroys the menu first, then
    // setDM(nullptr) drops the pointer before rights goes out of scope.
    core::setDM(&rights);
    {
        core::TfmGlMenu w;
        w.show();
        for (const char* item :
             {"Forma zapłaty", "Wykaz urzędów", "Grupy kontrahentów", "Grupy asortymentowe", "Wykaz KRAJ",
              "Wykaz tras (akwizytorzy)", "Symbole walut", "Kursy walut", "DZIALY"}) {
            // The path is matched with the ampersand of the menu caption, so "KONFI&GURACJA" is
            // written with it.
            QAction* a = w.itemAt({"KONFI&GURACJA", "Wykazy", QString::fromUtf8(item)});
            ASSERT_NE(a, nullptr) << item;
            // Hidden items are disabled by Qt; what counts is that they have their window.
            EXPECT_NE(a->toolTip(), QStringLiteral("Funkcja niedostępna w tej wersji")) << item;
            if (a->isVisible()) EXPECT_TRUE(a->isEnabled()) << item;
        }
        // "Wykaz KRAJ" opens the editor modally on its key.
        QString caption;
        // Queued before trigger(), because the editor opens and closes within that call. The
        // caption is copied out since the dialog cannot be asked afterwards.
        ui().answerModal([&](QDialog& d) {
            caption = d.windowTitle();
            return QDialog::Accepted;
        });
        w.itemAt({"KONFI&GURACJA", "Wykazy", "Wykaz KRAJ"})->trigger();
        EXPECT_EQ(caption, QStringLiteral("WYKAZ KRAJÓW"));
    }
    core::setDM(nullptr);
}

TEST_F(DictionaryWindows, ContraAccountTableIsOfferedOnlyUnderItsOption) {
    core::TdmFBDane dane(dm().IBDatabaseZORV());
    core::setDmFBDane(&dane);
    core::g().UserId = 7;
    core::g().UserLogin = QStringLiteral("JANEK");
    core::g().IsAdministrator = true;
    QStringList opened;
    // A handler takes the place of the real window and notes the table and the message as they
    // stand at the moment of opening, which shows that the button sets both globals first.
    core::SetMenuWindow(QStringLiteral("TfmWykazGRupAso"), [&](const QVariantList&) {
        opened << core::g().DictionaryTable + u'|' + core::g().InfoMessage;
    });
    // The window is built anew in each pass, after the option is set. The button is clicked only
    // in the second pass, so opened ends with exactly one entry.
    for (bool on : {false, true}) {
        core::setProfileOption(QStringLiteral("OffersContraAccountTable"), on);
        admin::TFmParamFK w;
        w.FormShow();
        // isHidden() asks about the button itself. The window is never shown, so isVisible() would
        // be false in both passes and prove nothing.
        EXPECT_EQ(!w.btnKontaPrzeciwstawne->isHidden(), on);
        if (on) w.btnKontaPrzeciwstawne->click();
    }
    EXPECT_EQ(opened, (QStringList{"TKP|Tabela kont przeciwstawnych"}));
    core::setDmFBDane(nullptr);
}

TEST_F(DictionaryWindows, SearchThatStopsOnAGreaterValueKeepsTheFocusInTheBox) {
    for (const char* k : {"AT", "DE", "PL"})
        exec(QStringLiteral("INSERT INTO KRAJ(KOD_KRAJU,NAZWA) VALUES('%1','x')").arg(QLatin1String(k)));
    core::g().DictionaryTable = QStringLiteral("KRAJ");
    TfmWykazGRupAso w(dm().IBDatabaseZORV());
    ASSERT_TRUE(w.SetUp());
    w.show();
    // A widget reports hasFocus() only inside the active window, so without this line the focus
    // checks below could not succeed.
    QApplication::setActiveWindow(&w);
    w.edSzukaj()->setFocus();
    // No code equals "B". In the order AT, DE, PL the first greater one is DE, so the list stops
    // there, and the focus stays for the user to type on.
    w.edSzukaj()->setText(QStringLiteral("B"));
    enter(w.edSzukaj());
    EXPECT_EQ(w.editor().list().value(QStringLiteral("KOD_KRAJU")).toString().trimmed(),
              QStringLiteral("DE"));
    EXPECT_TRUE(w.edSzukaj()->hasFocus());
    // An exact match ends the search: the focus leaves the box.
    w.edSzukaj()->setText(QStringLiteral("PL"));
    enter(w.edSzukaj());
    EXPECT_FALSE(w.edSzukaj()->hasFocus());
    EXPECT_FALSE(w.panelWybor()->isVisibleTo(&w));
    w.Finish();
}

TEST_F(DictionaryWindows, PickClosesTheEditorWithTheText) {
    exec(QStringLiteral("INSERT INTO SLWTRESC(TRESC) VALUES('Zaliczka')"));
    core::g().DictionaryTable = QStringLiteral("SLWTRESC");
    ui().answerModal([](QDialog& d) {
        auto& w = static_cast<TfmWykazGRupAso&>(d);
        EXPECT_TRUE(w.panelWybor()->isVisibleTo(&w));
        w.Choose();
        // Choose() sets the dialog's own result. Returning that, and not a fixed code, lets the
        // opening call end as it would after a user's choice.
        return d.result();
    });
    core::OpenMenuWindow(QStringLiteral("TfmWykazGRupAso"));
    // The chosen text comes back through this global, not through a return value.
    EXPECT_EQ(core::g().ExportFileName, QStringLiteral("Zaliczka"));
}

TEST_F(DictionaryWindows, PaymentFormsWindowFillsAnEmptyTable) {
    // The window adds its default rows only if it has something to fill, so the rows the fixture
    // may have brought are removed first.
    exec(QStringLiteral("DELETE FROM FZAPL"));
    ui().answerModal([](QDialog& d) {
        // The ten rows are already in the grid when the dialog is handed to the handler, so the
        // filling belongs to the opening and needs no action by the user.
        EXPECT_EQ(static_cast<TfmFZAPL&>(d).grid()->dataSet()->recordCount(), 10);
        return QDialog::Accepted;
    });
    core::OpenMenuWindow(QStringLiteral("TfmFZAPL"));
    // Counted in the table and not in the grid. All ten rows must carry SZ=1 and REJ=0 for the
    // count to be 10.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FZAPL WHERE SZ=1 AND REJ=0")).toInt(), 10);
}

TEST_F(DictionaryWindows, CollectionStatusesOpenOnTheirTableAndClearTheCommand) {
    // The command alone selects the statuses: no DictionaryTable is set here.
    core::g().FormCommand = QStringLiteral("STAT_WIND");
    QString caption;
    ui().answerModal([&](QDialog& d) {
        caption = d.windowTitle();
        return QDialog::Accepted;
    });
    core::OpenMenuWindow(QStringLiteral("TfmWykazyDlg"));
    EXPECT_EQ(caption, QStringLiteral("Status klienta-windykacje"));
    // The command is a global that other windows read too, so one left behind could steer the next
    // window opened.
    EXPECT_TRUE(core::g().FormCommand.isEmpty());
}

TEST_F(DictionaryWindows, ContractorDictionariesKeepThePanelOpenOnADuplicate) {
    // TYP=1 is the dictionary of the first tab, index 0, so this row is the one record the window
    // starts with.
    exec(QStringLiteral("INSERT INTO SLOW_KART(TYP,KOD,NAZWA) VALUES(1,5,'Sklepy')"));
    TfmSlowKartod w(dm().IBDatabaseZORV());
    EXPECT_EQ(w.tabs()->currentIndex(), 0);
    EXPECT_EQ(w.dictionaries().list().recordCount(), 1);
    w.OpenPanel(true);
    // Code 5 is taken within TYP=1. Save() returns false, shows the message, and leaves both the
    // panel and the single record as they were.
    w.edKod()->setValue(5);
    w.edNazwa()->setText(QStringLiteral("Drugie"));
    EXPECT_FALSE(w.Save());
    EXPECT_TRUE(ui().shown(QStringLiteral("Taki rekord już istnieje ")));
    EXPECT_TRUE(w.panel()->isVisibleTo(&w));
    EXPECT_EQ(w.dictionaries().list().recordCount(), 1);
    // Only the code is changed. The panel stayed open with the name still in it, so the second
    // Save() stores 6 with "Drugie" and closes the panel.
    w.edKod()->setValue(6);
    EXPECT_TRUE(w.Save());
    EXPECT_FALSE(w.panel()->isVisibleTo(&w));
    // The ID field shows only on "Typ kontrah".
    w.ChangeTab(9);
    // isVisibleTo(&w) is false when a parent between the field and the window is hidden, so the
    // panel is opened on each tab before the field is checked.
    w.OpenPanel(true);
    EXPECT_TRUE(w.edId()->isVisibleTo(&w));
    w.ChangeTab(0);
    w.OpenPanel(true);
    EXPECT_FALSE(w.edId()->isVisibleTo(&w));
    w.Finish();
    // Codes 5 and 6: the refused duplicate left nothing in the table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SLOW_KART WHERE TYP=1")).toInt(), 2);
}

TEST_F(DictionaryWindows, RatesWindowImportsTheCurrencyOfTheBox) {
    FolderRateSource source(QStringLiteral(ZORV_DICT_TEST_DATA "/rates"));
    // The source is a local object known by pointer only, so it is taken back with
    // setRateSource(nullptr) as soon as the import is done.
    setRateSource(&source);
    // The active month is written as month and year: "032024" is March 2024.
    core::g().ActiveMonth = QStringLiteral("032024");
    core::g().FormCommand = QStringLiteral("VKWALUT");
    core::g().DictionaryTable = QStringLiteral("KURSY");
    TfmWykazyFB* w = TfmWykazyFB::pokaz();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("K U R S Y  W A L U T"));
    EXPECT_TRUE(w->importButton()->isVisibleTo(w));
    // The box opens on EUR. Writing HUF over it before ImportRates() shows that the import takes
    // the currency from the box and not the default.
    EXPECT_EQ(w->currencyBox()->text(), QStringLiteral("EUR"));
    w->currencyBox()->setText(QStringLiteral("HUF"));
    w->ImportRates();
    setRateSource(nullptr);
    EXPECT_EQ(w->list().recordCount(), 3);
    EXPECT_EQ(w->list().value(QStringLiteral("SYM_WAL")).toString().trimmed(), QStringLiteral("HUF"));
    // A second opening brings the same window forward.
    core::g().DictionaryTable = QStringLiteral("SYMWAL");
    // The table named just above is SYMWAL, yet the same pointer comes back and the window stays
    // on KURSY: a second pokaz() does not switch the open window to another table.
    EXPECT_EQ(TfmWykazyFB::pokaz(), w);
    EXPECT_EQ(w->table(), QStringLiteral("KURSY"));

    // A rate typed in the panel with a decimal comma.
    w->AddNew();
    // Typed in lower case on purpose. The query below looks for 'USD', so it finds the row only if
    // the symbol was stored in capitals.
    w->rateEdit(QStringLiteral("SYM_WAL"))->setText(QStringLiteral("usd"));
    w->rateEdit(QStringLiteral("KURS"))->setText(QStringLiteral("3,987654"));
    ASSERT_TRUE(w->SaveRate());
    // Closing also ends the instance, as the next check shows, so w must not be used after this
    // line.
    w->close();
    EXPECT_EQ(TfmWykazyFB::instance(), nullptr);
    // The cast fixes the result at six decimals, so the typed "3,987654" can be compared as the
    // exact text "3.987654".
    EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(KURS AS NUMERIC(12,6)) FROM KURSY WHERE SYM_WAL='USD'"))
                  .toString(),
              QStringLiteral("3.987654"));
    EXPECT_TRUE(core::g().DictionaryTable.isEmpty());
}

TEST_F(DictionaryWindows, WebShopGroupsShowTheirSettingsAsPickListsAndCheckBoxes) {
    webShopGroups();
    // Columns left out here, POKAZC_WWW among them, stay null. The check box part below relies on
    // that to test a click on an empty value.
    exec(QStringLiteral(
        "INSERT INTO GRUPYK(GRUPA,NAZWA,TYPG_WWW,TYPC_WWW,SRCENA_WWW,ZAKUPC_WWW,BLZAKZACH_WWW,"
        "BLZACH_WWW,STAN_WWW,STATUSG_WWW) VALUES('7','Sklepy',1,'brutto','true','false','0',2,3,0)"));
    TfmWykazyFB* w = TfmWykazyFB::pokaz();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(w->permissionsButton()->isVisibleTo(w));
    widgets::DBGrid* grid = w->grid();
    QStringList fields;
    for (int i = 0; i < grid->columnCount(); ++i)
        fields << grid->column(i).fieldName.toUpper();
    // The grid is expected to show GRUPA and NAZWA and then the added columns in the order
    // webShopGroups() created them.
    EXPECT_EQ(fields, (QStringList{"GRUPA", "NAZWA", "TYPG_WWW", "TYPC_WWW", "SRCENA_WWW", "ZAKUPC_WWW",
                                   "POKAZC_WWW", "POKAZCGDY0_WWW", "BLZAKUP_WWW", "BLZAKZACH_WWW",
                                   "BLGDY0_WWW", "BLCGDY0_WWW", "BLZACH_WWW", "BLPOWDOST_WWW", "STANEM0_WWW",
                                   "STAN_WWW", "STATUSG_WWW", "LUPDAT"}));
    QTableView* view = grid->view();
    auto* model = view->model();
    // The names were gathered from the grid column by column, so a name's position in fields is
    // also its column number in the view and the model.
    const auto col = [&](const char* name) { return int(fields.indexOf(QLatin1String(name))); };
    // Row 0 is the only row, as one group was inserted.
    const auto cell = [&](const char* name) { return model->index(0, col(name)); };

    // Pick lists show the text of the stored value.
    const struct {
        const char* column;
        const char* shown;
    } picks[] = {
        {"TYPG_WWW", "klienci posiadający konto"},
        {"TYPC_WWW", "klient widzi ceny brutto"},
        {"BLZAKZACH_WWW", "wyłączona sprzedaż"},
        {"BLZACH_WWW", "wyłączona sprzedaż dla stan 0, a zapytaj o produkt dla cena 0"},
        {"STAN_WWW", "stan z podziałem na magazyny / w czasie rzeczywistym (klient mus posiadać uaktywnione "
                     "uprawnienie na połączenie w czasie rzeczywistym dla grupy i kontrahenta)"},
        {"STATUSG_WWW", "blokada dostępu dla grupy"},
    };
    for (const auto& p : picks) {
        auto* d = qobject_cast<QStyledItemDelegate*>(view->itemDelegateForColumn(col(p.column)));
        ASSERT_NE(d, nullptr) << p.column;
        // The delegate is asked for its text directly with the raw cell value, so nothing has to
        // be painted.
        EXPECT_EQ(d->displayText(cell(p.column).data(Qt::DisplayRole), QLocale()), QString::fromUtf8(p.shown))
            << p.column;
    }

    // The drop-down offers the texts and stores the value of the one chosen.
    QAbstractItemDelegate* typc = view->itemDelegateForColumn(col("TYPC_WWW"));
    QStyleOptionViewItem option;
    std::unique_ptr<QWidget> editor(typc->createEditor(view->viewport(), option, cell("TYPC_WWW")));
    auto* box = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), QStringLiteral("klient widzi ceny netto"));
    typc->setEditorData(box, cell("TYPC_WWW"));
    // The row holds 'brutto', which is the second entry. Choosing entry 0 and calling
    // setModelData() must then store 'netto', the value, and not the sentence shown in the list.
    EXPECT_EQ(box->currentIndex(), 1);
    box->setCurrentIndex(0);
    typc->setModelData(box, model, cell("TYPC_WWW"));
    EXPECT_EQ(w->list().value(QStringLiteral("TYPC_WWW")).toString().trimmed(), QStringLiteral("netto"));

    // A click in a check box column stores the other of "true" and "false".
    const struct {
        const char* column;
        const char* after;
    } checks[] = {{"SRCENA_WWW", "false"}, {"ZAKUPC_WWW", "true"}, {"POKAZC_WWW", "true"}};
    for (const auto& c : checks) {
        QAbstractItemDelegate* d = view->itemDelegateForColumn(col(c.column));
        ASSERT_NE(d, nullptr) << c.column;
        // These columns give no editor. The value changes through editorEvent() alone, on the
        // release of the left button.
        EXPECT_EQ(d->createEditor(view->viewport(), option, cell(c.column)), nullptr) << c.column;
        QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        EXPECT_TRUE(d->editorEvent(&click, model, option, cell(c.column))) << c.column;
        EXPECT_EQ(w->list().value(QString::fromLatin1(c.column)).toString().trimmed(), QLatin1String(c.after))
            << c.column;
    }
    w->close();
    // Read after closing, so it shows what reached the table. In SQL a null in any part makes the
    // whole joined text null, so the match also proves that POKAZC_WWW was written.
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT TYPC_WWW||':'||SRCENA_WWW||':'||ZAKUPC_WWW||':'||POKAZC_WWW FROM GRUPYK")),
              (QStringList{"netto:false:true:true"}));
}

TEST_F(DictionaryWindows, PermissionValuesAreShownAndChosenByTheirDescriptions) {
    webShopGroups();
    exec(QStringLiteral("INSERT INTO GRUPYK(GRUPA,NAZWA) VALUES('7','Sklepy')"));
    // Two kinds of permission are set up. Permission 1 has descriptions in INSELUPR, 0 as 'netto'
    // and 1 as 'brutto'; permission 2 has none. Group 7 holds '0' for the first and 'true' for the
    // second.
    exec(QStringLiteral(
        "INSERT INTO LIBUPR(ID_LIBUPR,NAZWA_LIBUPR,OPIS_LIBUPR,TYPG_LIBUPR,COLG_LIBUPR,LP_LIBUPR) "
        "VALUES(1,'ceny','Ceny',1,'c',1)"));
    exec(QStringLiteral(
        "INSERT INTO LIBUPR(ID_LIBUPR,NAZWA_LIBUPR,OPIS_LIBUPR,TYPG_LIBUPR,COLG_LIBUPR,LP_LIBUPR) "
        "VALUES(2,'koszyk','Koszyk',1,'k',2)"));
    exec(QStringLiteral("INSERT INTO INSELUPR(ID_INSELUPR,POWLIB_INSELUPR,OPIS_INSELUPR,VAL_INSELUPR) "
                        "VALUES(1,1,'netto',0)"));
    exec(QStringLiteral("INSERT INTO INSELUPR(ID_INSELUPR,POWLIB_INSELUPR,OPIS_INSELUPR,VAL_INSELUPR) "
                        "VALUES(2,1,'brutto',1)"));
    exec(QStringLiteral(
        "INSERT INTO UPR_KTODGK(ID_KTODGK,POWUSGK_KTODGK,POWLIB_KTODGK,VAL_KTODGK) VALUES(10,7,1,'0')"));
    exec(QStringLiteral(
        "INSERT INTO UPR_KTODGK(ID_KTODGK,POWUSGK_KTODGK,POWLIB_KTODGK,VAL_KTODGK) VALUES(11,7,2,'true')"));
    // Ordered by permission, so the first entry belongs to the described one and the second to the
    // yes/no one.
    const QString values = QStringLiteral("SELECT VAL_KTODGK FROM UPR_KTODGK ORDER BY POWLIB_KTODGK");

    TfmWykazyFB* w = TfmWykazyFB::pokaz();
    ASSERT_NE(w, nullptr);
    w->permissionsButton()->click();
    ASSERT_TRUE(w->permissionsPanel()->isVisibleTo(w));
    data::DataSet& perms = *w->permissionsGrid()->dataSet();
    ASSERT_EQ(perms.recordCount(), 2);
    // The stored '0' is matched with the INSELUPR row of permission 1 whose value is 0, giving
    // "netto". Permission 2 has no such rows, so its raw value is shown.
    EXPECT_EQ(w->PermissionShown(0), QStringLiteral("netto"));
    EXPECT_EQ(w->PermissionShown(1), QStringLiteral("true"));

    // A click on a described value opens the drop-down of the descriptions in the cell.
    QTableView* view = w->permissionsGrid()->view();
    // TogglePermission() works on the current record of the data set, so the row is chosen by
    // moving there first.
    ASSERT_TRUE(perms.moveTo(0));
    w->TogglePermission();
    // The drop-down sits in the value cell, column 2, as the view's index widget.
    auto* box = qobject_cast<QComboBox*>(view->indexWidget(view->model()->index(0, 2)));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentText(), QStringLiteral("netto"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("brutto"));
    // Qt emits activated() for a choice by the user and not for setCurrentIndex(), so the signal
    // is emitted by hand.
    emit box->activated(1);
    // The new value is in the table at once, before the window is closed, and the other permission
    // is untouched.
    EXPECT_EQ(column(values), (QStringList{"1", "true"}));
    EXPECT_EQ(w->PermissionShown(0), QStringLiteral("brutto"));
    // Storing the value must leave the data set on the same permission.
    EXPECT_EQ(perms.value(QStringLiteral("POWLIB_KTODGK")).toInt(), 1);

    // A yes/no value swaps without a drop-down.
    ASSERT_TRUE(perms.moveTo(1));
    w->TogglePermission();
    EXPECT_EQ(view->indexWidget(view->model()->index(1, 2)), nullptr);
    EXPECT_EQ(column(values), (QStringList{"1", "false"}));
    w->close();
}

TEST_F(DictionaryWindows, RatePanelKeysWalkItsFieldsAndEscapeHidesIt) {
    core::g().FormCommand = QStringLiteral("VKWALUT");
    core::g().DictionaryTable = QStringLiteral("KURSY");
    TfmWykazyFB* w = TfmWykazyFB::pokaz();
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::setActiveWindow(w);
    w->AddNew();
    ASSERT_TRUE(w->ratePanel()->isVisibleTo(w));
    // The order Enter must follow: symbol, date, the rates, table, quantity, and last the save
    // button.
    QWidget* const order[] = {
        w->rateEdit(QStringLiteral("SYM_WAL")), w->rateDate(),
        w->rateEdit(QStringLiteral("KURS")),    w->rateEdit(QStringLiteral("KURS_SREDNI")),
        w->rateEdit(QStringLiteral("KURS_UE")), w->rateEdit(QStringLiteral("TABELA")),
        w->rateEdit(QStringLiteral("ILOSC")),   w->findChild<QPushButton*>("btnZapisz")};
    EXPECT_TRUE(order[0]->hasFocus());
    // Seven steps for eight widgets. Enter is not sent to the last one, the save button, as it has
    // no successor to check.
    for (int i = 0; i + 1 < int(std::size(order)); ++i) {
        enter(order[i]);
        EXPECT_TRUE(order[i + 1]->hasFocus()) << i;
        EXPECT_TRUE(w->ratePanel()->isVisibleTo(w));
    }
    // Escape hides the panel only from the symbol.
    key(order[2], Qt::Key_Escape);
    EXPECT_TRUE(w->ratePanel()->isVisibleTo(w));
    key(order[0], Qt::Key_Escape);
    EXPECT_FALSE(w->ratePanel()->isVisibleTo(w));
    // Entering the grid hides it too.
    w->ratePanel()->show();
    w->grid()->view()->setFocus();
    EXPECT_FALSE(w->ratePanel()->isVisibleTo(w));
}

} // namespace
