// Stored turnover-sheet definitions: the shown amount columns, the synthetic
// sums, the "?" wildcard, a condition the server refuses or that writes, the
// condition written from ticked accounts and the list window's deletion.
#include "core/db/dBazaFB.h"
#include "ledger_reports/browsers/BrowserList.h"
#include "ledger_reports/browsers/TurnoverDefinitions.h"
#include "ledger_reports/windows/fTabSQL.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "tests/ledger_reports/browsers/BrowserFixture.h"
#include "tests/support/OpenTransactions.h"
#include "ui/fWybZListy.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace browsertest {
namespace {

using ledger_reports::BrowserList;
using ledger_reports::RunTurnoverDefinition;
using ledger_reports::ShownAmountColumns;
using ledger_reports::TurnoverDefinition;

TEST(BrowserDefinitionColumns, PolaNamesTheShownAmountColumns) {
    const QStringList all = {"SALDO_WN",  "SALDO_MA",  "KWOTA_WN", "KWOTA_MA",
                             "OBROTY_WN", "OBROTY_MA", "BO_WN",    "BO_MA"};
    const struct {
        const char* pola;
        QStringList shown;
    } cases[] = {
        {"", all},
        {"  ", all},
        {"KWOTA_WN,SALDO_WN,", {"SALDO_WN", "KWOTA_WN"}},
        {"kwota_wn, saldo_wn", {"SALDO_WN", "KWOTA_WN"}},
        {"BO_MA", {"BO_MA"}},
        {"NAZWA,", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownAmountColumns(QString::fromLatin1(c.pola)), c.shown) << c.pola;
}

class BrowserDefinitions : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        balance(QStringLiteral("201-01"), 5, 10000, 0, QStringLiteral("201"));
        balance(QStringLiteral("201-02"), 5, 2550, 1000, QStringLiteral("201"));
        balance(QStringLiteral("400-131-001"), 5, 700, 0, QStringLiteral("400"));
        balance(QStringLiteral("400-141-001"), 5, 900, 0, QStringLiteral("400"));
        list_ = std::make_unique<BrowserList>(dm().IBDatabaseZORV());
    }
    void TearDown() override {
        list_.reset();
        if (ledger_reports::TfmTabSQL* w = ledger_reports::TfmTabSQL::instance()) {
            w->close();
            delete w;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BrowserTest::TearDown();
    }
    static TurnoverDefinition def(const QString& pola, const QString& warunek, const QString& rodzaj = {},
                                  const QString& order = QStringLiteral("KONTO,")) {
        TurnoverDefinition d;
        d.pola = pola;
        d.warunek = warunek;
        d.rodzaj = rodzaj;
        d.kluczOrder = order;
        return d;
    }
    void storeDefinition(int lp, const QString& opis, const QString& rodzaj = QStringLiteral("A")) {
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("INSERT INTO DEFSQLFK (KLUCZ, LP, OPIS, AKTYWNY_MC, RODZAJ) VALUES "
                           "(NEXT VALUE FOR GNKL_DEFSQLFK, :LP, :OPIS, 1, :R)"),
            {{QStringLiteral("LP"), lp}, {QStringLiteral("OPIS"), opis}, {QStringLiteral("R"), rodzaj}});
    }
    std::unique_ptr<BrowserList> list_;
};

TEST_F(BrowserDefinitions, EmptyPolaShowsEveryAmountAndTwoWidenTheName) {
    ASSERT_TRUE(RunTurnoverDefinition(*list_, def({}, {}))) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(visibleFields(list_->dataSet()),
              QStringList({"KONTO", "NAZWA", "SALDO_WN", "SALDO_MA", "KWOTA_WN", "KWOTA_MA", "OBROTY_WN",
                           "OBROTY_MA", "BO_WN", "BO_MA"}));
    EXPECT_NE(list_->dataSet().fieldByName(QStringLiteral("NAZWA")).displayWidth, 40);

    ASSERT_TRUE(RunTurnoverDefinition(*list_, def(QStringLiteral("KWOTA_WN,SALDO_WN,"), {})));
    EXPECT_EQ(visibleFields(list_->dataSet()), QStringList({"KONTO", "NAZWA", "SALDO_WN", "KWOTA_WN"}));
    EXPECT_EQ(list_->dataSet().fieldByName(QStringLiteral("NAZWA")).displayWidth, 40);
    EXPECT_EQ(rowsOf(list_->dataSet(), {"KONTO", "KWOTA_WN"}),
              QStringList({"201-01|100.00", "201-02|25.50", "400-131-001|7.00", "400-141-001|9.00"}));
}

TEST_F(BrowserDefinitions, SyntheticDefinitionSumsBySyntheticAccount) {
    ASSERT_TRUE(RunTurnoverDefinition(*list_, def({}, {}, QStringLiteral("S"))));
    EXPECT_EQ(rowsOf(list_->dataSet(), {"KONTO", "NAZWA", "KWOTA_WN", "KWOTA_MA", "SALDO_WN"}),
              QStringList({"201|201|125.50|10.00|115.50", "400|400|16.00|0.00|16.00"}));
}

TEST_F(BrowserDefinitions, QuestionMarksBecomeOneCharacterWildcards) {
    ASSERT_TRUE(RunTurnoverDefinition(*list_, def({}, QStringLiteral("KONTO LIKE '400-?3?-???'"))));
    EXPECT_EQ(rowsOf(list_->dataSet(), {"KONTO"}), QStringList({"400-131-001"}));
    EXPECT_TRUE(ledger_reports::DefinitionStatement(def({}, QStringLiteral("KONTO LIKE '4?'")), year())
                    .contains(QStringLiteral("WHERE KONTO LIKE '4_'")));
}

TEST_F(BrowserDefinitions, BadConditionShowsTheSettingErrorAndLeavesTheListClosed) {
    for (const QString& bad : {QStringLiteral("KONTO LIKE"), QStringLiteral("NIEMA_KOLUMNY = 1")}) {
        ui().clear();
        EXPECT_FALSE(RunTurnoverDefinition(*list_, def({}, bad)));
        EXPECT_FALSE(list_->dataSet().active());
        const auto& log = ui().log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().text, QStringLiteral("Błąd ustawienia SQL"));
        EXPECT_EQ(log.back().caption, QStringLiteral("Błąd"));
    }
    // A bad order list is a setting error too.
    ui().clear();
    EXPECT_FALSE(RunTurnoverDefinition(*list_, def({}, {}, {}, QStringLiteral("NIEMA,"))));
    EXPECT_TRUE(ui().shown(QStringLiteral("Błąd ustawienia SQL")));
}

TEST_F(BrowserDefinitions, ConditionThatWritesIsRefusedAndLoggedWhole) {
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("CREATE PROCEDURE P_TEST_ZAPIS RETURNS (K VARCHAR(25)) AS BEGIN "
                               "UPDATE DEFSQLFK SET OPIS = 'zmienione'; K = '201-01'; SUSPEND; END"));
    storeDefinition(1, QStringLiteral("Bez zmian"));
    const QString condition =
        QStringLiteral("KONTO IN (SELECT K FROM P_TEST_ZAPIS) AND KONTO NOT LIKE '999-%' AND KONTO NOT LIKE "
                       "'998-%' AND KONTO NOT LIKE '997-%'");
    EXPECT_FALSE(RunTurnoverDefinition(*list_, def({}, condition)));
    EXPECT_TRUE(ui().shown(QStringLiteral("Błąd ustawienia SQL")));
    EXPECT_EQ(
        fb::readRow(dm().IBDatabaseZORV(), QStringLiteral("SELECT OPIS FROM DEFSQLFK"))->at(0).toString(),
        QStringLiteral("Bez zmian"));

    const QString logged = loggedText(QStringLiteral("DEFSQLFK"));
    EXPECT_TRUE(logged.startsWith(QStringLiteral("SELECT KONTO,NAZWA")));
    EXPECT_TRUE(logged.endsWith(condition + QStringLiteral(" ORDER BY KONTO"))) << logged.toStdString();
}

// The tick list window: ticks the listed accounts, then OK (or cancel).
core::ScriptedInteraction::ModalScript tick(const QStringList& accounts, bool ok = true) {
    return [accounts, ok](QDialog& d) {
        auto& w = dynamic_cast<ui::TfmWybZListy&>(d);
        data::DataSet* ds = w.DBGrid1()->dataSet();
        for (const QString& account : accounts) {
            EXPECT_TRUE(ds->locate(QStringLiteral("KONTO"), {fb::Value(account)}));
            w.Toggle();
        }
        return ok ? QDialog::Accepted : QDialog::Rejected;
    };
}

TEST_F(BrowserDefinitions, CopyAccountsWritesTheConditionAndKeepsTheChartMarks) {
    for (const char* a : {"201-01", "201-02", "300-1"})
        chart(QString::fromLatin1(a), QStringLiteral("Konto"), QString::fromLatin1(a).left(3));
    storeDefinition(1, QStringLiteral("Rozrachunki"));
    storeDefinition(2, QStringLiteral("Syntetyka"), QStringLiteral("S"));
    auto* w = ledger_reports::TfmTabSQL::Pokaz();
    data::DataSet& defs = dane_->tblDefSQL();
    ASSERT_TRUE(defs.active());

    w->EditCurrent();
    w->memoWarunek->setPlainText(QStringLiteral("KONTO LIKE '1%'"));
    ui().answerModal(tick({"201-01", "300-1"}));
    w->CopyAccountsFromList();
    EXPECT_EQ(w->memoWarunek->toPlainText(), QStringLiteral("(konto='201-01' OR konto='300-1')"));
    ASSERT_TRUE(w->PostEdits());

    // Nothing ticked: told, the condition stays; a cancelled list changes nothing either.
    w->EditCurrent();
    ui().answerModal(tick({}));
    w->CopyAccountsFromList();
    EXPECT_TRUE(ui().shown(QStringLiteral("Nie wybrano żadnego konta")));
    EXPECT_EQ(w->memoWarunek->toPlainText(), QStringLiteral("(konto='201-01' OR konto='300-1')"));
    ui().answerModal(tick({"201-02"}, false));
    w->CopyAccountsFromList();
    EXPECT_EQ(w->memoWarunek->toPlainText(), QStringLiteral("(konto='201-01' OR konto='300-1')"));
    w->CancelEdits();

    // A synthetic definition takes the synthetic accounts, each once.
    defs.next();
    w->EditCurrent();
    ui().answerModal(tick({"201-01", "201-02"}));
    w->CopyAccountsFromList();
    EXPECT_EQ(w->memoWarunek->toPlainText(), QStringLiteral("(k_SYNT='201')"));
    w->CancelEdits();
    w->close();

    EXPECT_EQ(datatestRows(QStringLiteral("SELECT COUNT(*) FROM KONTA") + year() +
                           QStringLiteral(" WHERE WYBOR = 1")),
              QStringList({"0"}));
    EXPECT_EQ(datatestRows(QStringLiteral("SELECT WARUNEK FROM DEFSQLFK ORDER BY LP")),
              QStringList({"(konto='201-01' OR konto='300-1')", "null"}));
}

TEST_F(BrowserDefinitions, DeletingAsksNothingAndTheWindowsCloseKeepsIt) {
    storeDefinition(1, QStringLiteral("Pierwsza"));
    storeDefinition(2, QStringLiteral("Druga"));
    auto* w = ledger_reports::TfmTabSQL::Pokaz();
    w->DeleteCurrent();
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty());
    w->close();
    EXPECT_EQ(datatestRows(QStringLiteral("SELECT OPIS FROM DEFSQLFK")), QStringList({"Druga"}));
}

TEST_F(BrowserDefinitions, NewDefinitionGetsItsDefaultsAndTheTestRunShowsIt) {
    auto* w = ledger_reports::TfmTabSQL::Pokaz();
    w->AppendNew();
    w->edLP->setText(QStringLiteral("5"));
    w->edOpis->setText(QStringLiteral("Rozrachunki"));
    w->memoWarunek->setPlainText(QStringLiteral("KONTO LIKE '201%'"));
    ASSERT_TRUE(w->PostEdits());
    // Written as it is posted; the open list holds no read-write transaction.
    EXPECT_EQ(testsupport::openWritingTransactions(dm().IBDatabaseZORV()), 0);
    EXPECT_EQ(fb::readRow(*secondConnection(), QStringLiteral("SELECT OPIS FROM DEFSQLFK"))->at(0).toString(),
              QStringLiteral("Rozrachunki"));
    ASSERT_TRUE(w->RunCurrent());
    EXPECT_EQ(rowsOf(*w->gridWynik->dataSet(), {"KONTO"}), QStringList({"201-01", "201-02"}));
    w->close();
    EXPECT_EQ(datatestRows(QStringLiteral("SELECT LP, OPIS, AKTYWNY_MC, RODZAJ FROM DEFSQLFK")),
              QStringList({"5|Rozrachunki|1|A"}));
}

} // namespace
} // namespace browsertest
