// The company shop list: the templates that number a new shop's contractor,
// registers and warehouse, the save that creates what the shop lacks, the
// FTP account only an administrator sees and changes, and the delete - all
// driven through the window as the bookkeeper does.
#include "trade/shops/ShopList.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/TestDb.h"
#include "tests/support/typing/Typing.h"
#include "trade/windows/fLSklepy.h"
#include "trade/windows/fSubiekt.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <gtest/gtest.h>

namespace shoplisttest {
namespace {

using trade::TfmLSklepy;

TEST(ShopTemplates, TheShopNumberTakesThePlaceOfTheMarks) {
    const struct {
        const char* pattern;
        int shop;
        const char* text;
        int number;
    } cases[] = {
        {"3??", 7, "307", 307}, {"3??", 12, "312", 312},      {"5", 7, "5", 5},
        {"S??", 7, "S07", 0},   {"100-0??", 7, "100-007", 0}, {"50??", 123, "50123", 50123},
        {"", 7, "", 0},         {"2????", 4, "204??", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(trade::shops::FillTemplate(QString::fromLatin1(c.pattern), c.shop),
                  QString::fromLatin1(c.text));
        EXPECT_EQ(trade::shops::TemplateNumber(QString::fromLatin1(c.pattern), c.shop), c.number);
    }
}

// Gives each test its own card module and administrator rights, and closes the windows a test left
// open. The helpers act on the window that open() returns, and rows() then reads what was saved
// straight from the database.
class ShopListWindow : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so this check stops
        // before dm() is used without a database.
        if (HasFatalFailure()) return;
        cards_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(cards_.get());
        core::g().IsAdministrator = true;
    }
    // Windows go first, while the card module and the database still exist; then the global
    // pointer is cleared, then the object behind it is freed, and the base tears down last.
    void TearDown() override {
        if (QPointer<TfmLSklepy> w = TfmLSklepy::instance()) {
            w->close();
            typing::settle();
        }
        if (QPointer<trade::TfmSubiekt> w = trade::TfmSubiekt::instance()) {
            w->close();
            typing::settle();
        }
        masterdata::setDmFBKartoteki(nullptr);
        cards_.reset();
        core::clearProfileOverrides();
        DbTest::TearDown();
    }
    TfmLSklepy* open() {
        TfmLSklepy::Pokaz();
        TfmLSklepy* w = TfmLSklepy::instance();
        // EXPECT is used since ASSERT does not compile in a function that returns a value; callers
        // check the result for null themselves.
        EXPECT_NE(w, nullptr);
        if (w) typing::activate(w);
        return w;
    }
    // Returns nothing so that ASSERT can be used; a failure ends this helper but not the test that
    // called it.
    void typeInto(const char* field, const QString& text, QWidget* w) {
        ASSERT_NE(typing::focusOn(QString::fromLatin1(field), w), nullptr) << field;
        ASSERT_TRUE(typing::retype(text, w)) << field;
    }
    // Sets a template through the grid's popup menu and its input box.
    void setTemplate(TfmLSklepy* w, const QString& item, const QString& value) {
        auto* grid = w->findChild<widgets::DBGrid*>();
        ASSERT_NE(grid, nullptr);
        for (QAction* a : grid->popupMenu()->actions())
            if (a->text() == item) {
                // The answer is queued first, because the input box opens while trigger() runs.
                ui().answerInput(value);
                a->trigger();
                return;
            }
        // Reached only when no menu entry has this text, since a match returns from inside the
        // loop.
        FAIL() << item.toStdString();
    }
    // Takes one column of each row, so the queries below join several columns with '|' and compare
    // a whole row as one string. Trimming removes the padding of fixed-length text.
    QStringList rows(const QString& sql) {
        QStringList out;
        for (const fb::Value& v : fb::readColumn(dm().IBDatabaseZORV(), sql))
            out << v.toString().trimmed();
        return out;
    }

    std::unique_ptr<masterdata::TdmFBKartoteki> cards_;
};

TEST_F(ShopListWindow, ANewShopGetsWhatItsTemplatesName) {
    // Register 307 exists already and is left as it is.
    exec(QStringLiteral(
        "INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (307, 'Zakupy stare', 'Z', '')"));
    TfmLSklepy* w = open();
    ASSERT_NE(w, nullptr);
    // With shop 7 these templates give contractor 5007, registers 307, 207 and 107, account
    // 100-007 and warehouse S07.
    setTemplate(w, QStringLiteral("Szablon kodu kontrahenta"), QStringLiteral("50??"));
    setTemplate(w, QStringLiteral("Szablon rejestru zakupu"), QStringLiteral("3??"));
    setTemplate(w, QString::fromUtf8("Szablon rejestru sprzedaży"), QStringLiteral("2??"));
    setTemplate(w, QStringLiteral("Szablon rejestru KASA"), QStringLiteral("1??"));
    setTemplate(w, QStringLiteral("Szablon konta kasowego"), QStringLiteral("100-0??"));
    setTemplate(w, QStringLiteral("Szablon magazynu"), QStringLiteral("S??"));
    setTemplate(w, QString::fromUtf8("Forma zapłaty"), QStringLiteral("3"));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Input).size(), 7);

    ASSERT_TRUE(typing::pressButton(QStringLiteral("1 Nowy"), w));
    typeInto("edNr", QStringLiteral("7"), w);
    ASSERT_TRUE(typing::enter(w));
    // The fields are expected to be filled as soon as the shop number is entered, before anything
    // is saved.
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("edRejZ"))->property("value").toInt(), 307);
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("edKod"))->property("value").toInt(), 5007);
    typeInto("edNazwa", QStringLiteral("Sklep Rynek"), w);
    typeInto("edMiasto", QString::fromUtf8("Łódź"), w);
    ASSERT_TRUE(typing::pressButton(QString::fromUtf8("Zatwierdź"), w));
    EXPECT_EQ(ui().messages(), QStringList());

    EXPECT_EQ(rows(QStringLiteral("SELECT NR || '|' || TRIM(NAZWA) || '|' || KOD || '|' || REJ_ZAK || '|' || "
                                  "REJ_SPRZ || '|' || REJ_KASA || '|' || TRIM(MAGAZYN) FROM LSKLEPY")),
              QStringList{QStringLiteral("7|Sklep Rynek|5007|307|207|107|S07")});
    // In SQL a NULL makes the whole joined text NULL, hence the COALESCE on KONTO. The old name in
    // row 307 shows that an existing register is not overwritten, and of the two new registers
    // only the cash one gets an account.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT REJ || '|' || TRIM(TYP) || '|' || TRIM(NAZWA) || '|' || "
                  "TRIM(COALESCE(KONTO, '')) FROM REJESTRY WHERE REJ IN (107, 207, 307) ORDER BY REJ")),
              (QStringList{QStringLiteral("107|K|KASA - SKLEP 7|100-007"),
                           QString::fromUtf8("207|S|REJESTR SPRZEDAŻY - SKLEP 7|"),
                           QStringLiteral("307|Z|Zakupy stare|")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(KIERUNEK) || '|' || TRIM(NAZWA) || '|' || WSK FROM KIERUNKI "
                                  "WHERE KIERUNEK = 'S07'")),
              QStringList{QStringLiteral("S07|MAGAZYN - SKLEP 7|M")});
    // JAKPLACI 3 comes from the payment template, while VAT 9 was neither typed nor set by a
    // template: the save writes it.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT TRIM(NAZWA) || '|' || TRIM(MIEJSCE) || '|' || JAKPLACI || '|' || VAT "
                            "FROM KARTOD WHERE KOD = 5007")),
        QStringList{QString::fromUtf8("Sklep Rynek|Łódź|3|9")});

    ASSERT_TRUE(typing::pressButton(QString::fromUtf8("Wyjście"), w));
    typing::settle();
    EXPECT_EQ(TfmLSklepy::instance(), nullptr);
}

TEST_F(ShopListWindow, EditingTakesTheContractorsNameAndDeleteKeepsWhatWasMade) {
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, MIEJSCE, ULICA, K_POCZTY) "
                        "VALUES (5003, 'Sklep Dworzec', 'Radom', 'Kolejowa 1', '26-600')"));
    // Shop 3 has a contractor but no name, so what the edit shows must come from card 5003. Shop 4
    // has no contractor and stays behind to show that the delete takes one row.
    exec(QStringLiteral("INSERT INTO LSKLEPY (NR, KOD, REJ_ZAK) VALUES (3, 5003, 303)"));
    exec(QStringLiteral("INSERT INTO LSKLEPY (NR, NAZWA) VALUES (4, 'Sklep 4')"));
    TfmLSklepy* w = open();
    ASSERT_NE(w, nullptr);
    QTableView* grid = typing::gridOf(w);
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    ASSERT_TRUE(typing::enter(w)); // edits the first shop
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edNazwa"))->text(), QStringLiteral("Sklep Dworzec"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edKPoczty"))->text(), QStringLiteral("26-600"));
    ASSERT_TRUE(typing::pressButton(QString::fromUtf8("Zatwierdź"), w));
    // Nothing was typed: confirming alone copies the card's name and city into the shop's row.
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NAZWA) || '|' || TRIM(MIEJSCE) FROM LSKLEPY WHERE NR = 3")),
              QStringList{QStringLiteral("Sklep Dworzec|Radom")});
    // The purchase register the shop names is made; the card is brought up to date.
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NAZWA) FROM REJESTRY WHERE REJ = 303")),
              QStringList{QStringLiteral("REJESTR ZAKUPU - SKLEP 3")});
    EXPECT_EQ(rows(QStringLiteral("SELECT VAT FROM KARTOD WHERE KOD = 5003")),
              QStringList{QStringLiteral("9")});

    grid->setFocus();
    // Queued before the click, as the question is asked while the button press is handled.
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("3. Kasuj"), w));
    EXPECT_TRUE(ui().shown(QStringLiteral("Skasować ten rekord ? ")));
    EXPECT_EQ(rows(QStringLiteral("SELECT NR FROM LSKLEPY")), QStringList{QStringLiteral("4")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM REJESTRY WHERE REJ = 303")),
              QStringList{QStringLiteral("1")});
}

TEST_F(ShopListWindow, OnlyTheAdministratorSeesAndChangesTheFtpAccount) {
    trade::shops::StoreFtpAccount({QStringLiteral("sklepy"), QStringLiteral("tajne")});
    exec(QStringLiteral("INSERT INTO LSKLEPY (NR, NAZWA) VALUES (1, 'Sklep 1')"));
    // The order matters: the pass without rights must leave "tajne" stored for the administrator's
    // pass to read. Each pass opens a new window after the flag is set.
    for (const bool admin : {false, true}) {
        SCOPED_TRACE(admin);
        core::g().IsAdministrator = admin;
        TfmLSklepy* w = open();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("2. Edycja"), w));
        auto* password = w->findChild<QLineEdit*>(QStringLiteral("edHaslo"));
        ASSERT_NE(password, nullptr);
        EXPECT_EQ(password->isVisible(), admin);
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        if (admin) {
            EXPECT_EQ(password->text(), QStringLiteral("tajne"));
            typeInto("edHaslo", QStringLiteral("nowe"), w);
        } else {
            // The password is not merely hidden: the field holds nothing for a user without
            // rights.
            EXPECT_EQ(password->text(), QString());
        }
        ASSERT_TRUE(typing::pressButton(QString::fromUtf8("Zatwierdź"), w));
        // The user without rights saves with an empty field, and the stored password must survive
        // that.
        EXPECT_EQ(trade::shops::ReadFtpAccount().password,
                  admin ? QStringLiteral("nowe") : QStringLiteral("tajne"));
        EXPECT_EQ(trade::shops::ReadFtpAccount().user, QStringLiteral("sklepy"));
        ASSERT_TRUE(typing::pressButton(QString::fromUtf8("Wyjście"), w));
        typing::settle();
    }
}

TEST_F(ShopListWindow, TheImportWindowOpensIt) {
    // TearDown clears this override, so it does not reach other tests.
    core::setProfileOption(QStringLiteral("OffersShopDataImport"), true);
    trade::TfmSubiekt::Pokaz();
    trade::TfmSubiekt* import = trade::TfmSubiekt::instance();
    ASSERT_NE(import, nullptr);
    typing::activate(import);
    // The window is registered only when its name is missing, so an entry made earlier is left in
    // place.
    if (!core::MenuWindowExists(QStringLiteral("TfmLSklepy")))
        core::RegisterMenuWindow(QStringLiteral("TfmLSklepy"),
                                 [](const QVariantList&) { TfmLSklepy::Pokaz(); });
    ASSERT_TRUE(typing::pressButton(QString::fromUtf8("Wykaz sklepów"), import));
    EXPECT_NE(TfmLSklepy::instance(), nullptr);
}

} // namespace
} // namespace shoplisttest
