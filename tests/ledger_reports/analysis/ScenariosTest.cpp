// Saved layouts of the turnover analysis: what a restored one ticks and
// lists, that an operator's own identical layout is refused with words (one
// of another operator is not), the conditions kept once, and the list
// window's deletion question and edits.
#include "ledger_reports/analysis/Scenarios.h"
#include "core/globals/Globals.h"
#include "ledger_reports/windows/fListaScenar.h"
#include "platform/db/Statements.h"
#include "tests/ledger_reports/analysis/AnalysisFixture.h"
#include "tests/support/typing/Typing.h"

#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace analysistest {
namespace {

using namespace ledger_reports::analysis;

class Scenarios : public AnalysisTest {
protected:
    // Inserts a scenario for any operator directly, past the checks of RememberScenario(), and
    // returns its key. The database gives out the key, so it is read back as the highest one,
    // which holds as long as keys grow. The sort key is always KONTO, a value the list test relies
    // on.
    qint64 store(const QString& op, const QString& title, const QString& pola, const QString& gr,
                 const QString& sumy, const QString& kryterium = {}) {
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("INSERT INTO ANKRYTER (LP, TYP, TYTUL, POLA, GRUPOWANIE, SUMY, KLUCZ_ORDER, "
                           "KRYTERIUM, OPERATOR) VALUES (0, 'FK', :T, :P, :G, :S, 'KONTO', :K, :O)"),
            {{QStringLiteral("T"), title},
             {QStringLiteral("P"), pola},
             {QStringLiteral("G"), gr},
             {QStringLiteral("S"), sumy},
             {QStringLiteral("K"), kryterium},
             {QStringLiteral("O"), op}});
        return scalar(QStringLiteral("SELECT MAX(KLUCZ) FROM ANKRYTER")).toInt();
    }
    // Counts the scenarios of all operators, so a refused save shows as an unchanged number.
    int count() { return scalar(QStringLiteral("SELECT COUNT(*) FROM ANKRYTER")).toInt(); }
    static Layout layout(const QString& pola, const QString& gr, const QStringList& sums) {
        Layout l;
        // Skipping empty parts turns an empty text into an empty list, where a plain split would
        // give one field without a name.
        l.fields = pola.split(u',', Qt::SkipEmptyParts);
        l.levels = gr.split(u',', Qt::SkipEmptyParts);
        l.sums = sums;
        l.sortKey = QStringLiteral("REJ");
        return l;
    }
};

TEST_F(Scenarios, ARestoredScenarioGivesItsFieldsLevelsAmountsAndConditions) {
    struct Case {
        QString sumy;
        QStringList ticked;
    };
    // Amounts are matched without regard to case and come back in the spelling of the captions:
    // kwota_ma ticks Kwota_Ma. The whole name counts, so Kwota_WNX ticks nothing although it
    // begins with a known one.
    const Case cases[] = {
        {QStringLiteral("Kwota_WN"), {QStringLiteral("Kwota_WN")}},
        {QStringLiteral("kwota_ma"), {QStringLiteral("Kwota_Ma")}},
        {QStringLiteral("Kwota_WN,Kwota_Ma"), AmountCaptions()},
        {QStringLiteral("Kwota_WNX"), {}},
    };
    for (const Case& k : cases) {
        Scenario s;
        s.pola = QStringLiteral("REJ,KONTO,KOD");
        s.grupowanie = QStringLiteral("KONTO,REJ");
        s.sumy = k.sumy;
        s.kluczOrder = QStringLiteral("KOD");
        // One condition per line. This text splits into four parts, two of them empty, and only
        // the other two may come back, in their order.
        s.kryterium = QStringLiteral("KONTO LIKE '2%'\n\nREJ=3\n");
        const Layout l = LayoutOf(s);
        EXPECT_EQ(l.sums, k.ticked) << k.sumy.toStdString();
        EXPECT_EQ(l.fields, (QStringList{"REJ", "KONTO", "KOD"}));
        EXPECT_EQ(l.levels, (QStringList{"KONTO", "REJ"}));
        EXPECT_EQ(l.sortKey, QStringLiteral("KOD"));
        EXPECT_EQ(ConditionsOf(s), (QStringList{"KONTO LIKE '2%'", "REJ=3"}));
    }
}

TEST_F(Scenarios, OnlyTheOperatorsOwnSameLayoutStopsASave) {
    store(QStringLiteral("ANNA"), QStringLiteral("Anny"), QStringLiteral("REJ,KONTO"), QStringLiteral("REJ"),
          QStringLiteral("Kwota_WN,Kwota_Ma"));
    // RememberScenario() adds to this list as well as reading it, so after the first call it also
    // holds the typed condition, trimmed and in capitals.
    QStringList conditions{QStringLiteral("REJ=3")};

    // The same layout as another operator's is saved, with the typed condition once.
    ui().answerInput(QStringLiteral("Moje konta"));
    EXPECT_TRUE(RememberScenario(dm().IBDatabaseZORV(), layout("REJ,KONTO", "REJ", AmountCaptions()),
                                 QStringLiteral("  konto like '2%' "), conditions));
    EXPECT_EQ(conditions, (QStringList{"REJ=3", "KONTO LIKE '2%'"}));
    // Only the rows of SYSDBA, the operator set by the fixture, so ANNA's scenario does not count
    // here.
    const std::vector<Scenario> mine =
        OperatorScenarios(dm().IBDatabaseZORV(), QStringLiteral("SYSDBA"), ScenarioOrder::ByKey);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].tytul, QStringLiteral("Moje konta"));
    EXPECT_EQ(mine[0].pola, QStringLiteral("REJ,KONTO"));
    EXPECT_EQ(mine[0].sumy, QStringLiteral("Kwota_WN,Kwota_Ma"));
    EXPECT_EQ(mine[0].kluczOrder, QStringLiteral("REJ"));
    // The stored text has to give back the same list that the caller now holds.
    EXPECT_EQ(ConditionsOf(mine[0]), conditions);
    EXPECT_TRUE(ui().messages().isEmpty());

    // His own again: refused with words, nothing asked or saved.
    ui().clear();
    // The layout now equals the one just saved by the same operator. The check comes before the
    // question for a title, so no input is prepared here.
    EXPECT_FALSE(RememberScenario(dm().IBDatabaseZORV(), layout("REJ,KONTO", "REJ", AmountCaptions()),
                                  QString(), conditions));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Taki scenariusz już istnieje")});
    // ANNA's scenario and the one saved above.
    EXPECT_EQ(count(), 2);

    // Other amounts make another layout; no fields, no layout; a cancelled name, no save.
    ui().clear();
    // An empty answer stands for a cancelled question. The call below needs it, because with only
    // one amount the layout is new and gets as far as asking for a title.
    ui().answerInput(std::nullopt);
    EXPECT_FALSE(RememberScenario(dm().IBDatabaseZORV(),
                                  layout("REJ,KONTO", "REJ", {QStringLiteral("Kwota_WN")}), QString(),
                                  conditions));
    EXPECT_FALSE(
        RememberScenario(dm().IBDatabaseZORV(), layout("", "", AmountCaptions()), QString(), conditions));
    // One message for two failed calls: cancelling the title is silent, only the missing fields
    // are reported.
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie wybrano żadnych pól do wydruku")});
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(OperatorScenarios(dm().IBDatabaseZORV(), QStringLiteral("ANNA"), ScenarioOrder::ByLp).size(),
              1u);
}

TEST_F(Scenarios, AConditionIsKeptOnceWithTheRestoredScenario) {
    const qint64 key = store(QStringLiteral("SYSDBA"), QStringLiteral("Kasa"), QStringLiteral("KONTO"), {},
                             QStringLiteral("Kwota_WN"), QStringLiteral("REJ=3"));
    // The row is found by its key, and the returned list has the stored conditions first and the
    // new one last.
    EXPECT_EQ(RememberCondition(dm().IBDatabaseZORV(), key, QStringLiteral("konto like '2%'")),
              (QStringList{"REJ=3", "KONTO LIKE '2%'"}));
    // Blanks at the ends, and in the next call small letters, do not make a new condition, since
    // the text is trimmed and put in capitals before it is compared.
    EXPECT_EQ(RememberCondition(dm().IBDatabaseZORV(), key, QStringLiteral("  KONTO LIKE '2%'  ")),
              (QStringList{"REJ=3", "KONTO LIKE '2%'"}));
    EXPECT_EQ(RememberCondition(dm().IBDatabaseZORV(), key, QStringLiteral(" rej=3")),
              (QStringList{"REJ=3", "KONTO LIKE '2%'"}));
    // The conditions are stored in one column with a line break between them, the form that
    // ConditionsOf() splits. The query needs no key because the test stored a single row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT KRYTERIUM FROM ANKRYTER")).toString(),
              QStringLiteral("REJ=3\nKONTO LIKE '2%'"));
}

TEST_F(Scenarios, TheListAsksBeforeADeletionAndWritesItsEditsWhenClosed) {
    store(QStringLiteral("SYSDBA"), QStringLiteral("Pierwszy"), QStringLiteral("KONTO"), {},
          QStringLiteral("Kwota_WN"));
    store(QStringLiteral("SYSDBA"), QStringLiteral("Drugi"), QStringLiteral("REJ"), {},
          QStringLiteral("Kwota_Ma"));
    store(QStringLiteral("ANNA"), QStringLiteral("Obcy"), QStringLiteral("REJ"), {},
          QStringLiteral("Kwota_Ma"));

    QStringList listed;
    // Pokaz() runs the list as a modal dialog, so everything done in it is prepared here and takes
    // place during the call further down.
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        auto& w = dynamic_cast<ledger_reports::TfmListaScenar&>(d);
        for (int i = 0; i < w.lbTytuly->count(); ++i)
            listed << w.lbTytuly->item(i)->text();
        // "No" keeps the first, "Yes" deletes it.
        ui().answer(core::Answer::No);
        // Nothing is selected first: the list opens on its first title, and after "No" the same
        // title is still current for the second press.
        typing::pressButton(QStringLiteral("Skasuj scenariusz"), &d);
        ui().answer(core::Answer::Yes);
        typing::pressButton(QStringLiteral("Skasuj scenariusz"), &d);
        // The second is edited.
        typing::focusOn(QStringLiteral("Klucz sortowania"), &d);
        typing::retype(QStringLiteral("REJ DESC"), &d);
        // Closing the window is what writes the edit; no other button is pressed for it.
        typing::pressButton(QStringLiteral("&Wyjscie"), &d);
    }));
    ledger_reports::TfmListaScenar::Pokaz();
    EXPECT_EQ(listed, (QStringList{"Pierwszy", "Drugi"}));
    const QStringList questions = ui().texts(core::ScriptedInteraction::Kind::Question);
    // Both questions name Pierwszy, which shows that the first answer left it in place.
    EXPECT_EQ(questions, (QStringList{"Skasowac ten rekord: Pierwszy", "Skasowac ten rekord: Pierwszy"}));
    // Three stored less one deleted. LIST joins the titles with commas, so counting the parts
    // works while no title contains one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(TYTUL) FROM ANKRYTER")).toString().split(u',').size(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KLUCZ_ORDER FROM ANKRYTER WHERE TYTUL='Drugi'")).toString(),
              QStringLiteral("REJ DESC"));
    // Still the value given by store(), so the edit reached only the current row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT KLUCZ_ORDER FROM ANKRYTER WHERE TYTUL='Obcy'")).toString(),
              QStringLiteral("KONTO"));
}

} // namespace
} // namespace analysistest
