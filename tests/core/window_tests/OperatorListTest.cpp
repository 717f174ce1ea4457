// The operator list of a master-data row: which operators the text names,
// what the dialog ticks when it opens and what it stores when it closes.
#include "core/globals/Globals.h"
#include "core/windows/fNadOper.h"
#include "platform/data/DataSet.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

// Checks the text that lists a row's operators, first through the functions that read and write
// it, then through the dialog that edits it. The text closes every id with a semicolon and starts
// with ";" or, when the remaining operators are included, with "*;"; an empty text names nobody.
// The fixture seeds five operators and a small dataset, and run() takes a text through one full
// opening and closing of the dialog. It records what the dialog showed before the test's changes
// and what the row holds afterwards.
TEST(OperatorListText, NamesOnlyWholeIdsAndTheRestMarker) {
    struct Case {
        const char* text;
        int id;
        bool assigned;
    } cases[] = {
        {";12;15;", 12, true},   {";12;15;", 15, true}, {";12;15;", 1, false}, {";12;15;", 2, false},
        {";12;15;", 112, false}, {"*;12;", 12, true},   {"*;", 12, false},     {"", 12, false},
    };
    // An id counts only between its separators: ";12;15;" names 12 and 15, but not 1 or 2, which
    // are mere digits of 12, nor 112, which contains it. The marker does not make an id named:
    // "*;" gives false for 12.
    for (const auto& c : cases)
        EXPECT_EQ(admin::OperatorAssigned(QString::fromLatin1(c.text), c.id), c.assigned)
            << c.text << " " << c.id;
    EXPECT_TRUE(admin::OperatorListHasRest(QStringLiteral("*;12;")));
    EXPECT_TRUE(admin::OperatorListHasRest(QStringLiteral("*;")));
    EXPECT_FALSE(admin::OperatorListHasRest(QStringLiteral(";12;")));
    EXPECT_EQ(admin::OperatorListText({12, 15}, false), QStringLiteral(";12;15;"));
    EXPECT_EQ(admin::OperatorListText({12, 15}, true), QStringLiteral("*;12;15;"));
    EXPECT_EQ(admin::OperatorListText({}, true), QStringLiteral("*;"));
    // Nobody and no marker gives an empty text, not a lone ";".
    EXPECT_EQ(admin::OperatorListText({}, false), QString());
}

// The ids 1, 2, 12, 15 and 112 share digits on purpose, so a match on part of an id would tick the
// wrong line.
class OperatorAssignment : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Logins in the order of the ids, so the list shows 1, 2, 12, 15, 112.
        const std::pair<int, const char*> operators[] = {
            {1, "A"}, {2, "B"}, {12, "C"}, {15, "D"}, {112, "E"}};
        // The key trigger draws every new IDUZ: the ids are set afterwards.
        for (const auto& [id, login] : operators) {
            const QString name = QLatin1String(login);
            exec(QStringLiteral(
                     "INSERT INTO MYUSERS (TYP, LOGUZ, NAZUZ, PROFIL) VALUES (0, '%1', 'Nazwa %1', '')")
                     .arg(name));
            // The row is found by its login, since the id the trigger gave it is not known here.
            exec(QStringLiteral("UPDATE MYUSERS SET IDUZ = %1 WHERE LOGUZ = '%2'").arg(id).arg(name));
        }
        // A profile row, TYP 1, in the same table. It must not appear among the operators: the
        // test that ticks everybody would otherwise store its id as well.
        exec(QStringLiteral("INSERT INTO MYUSERS (TYP, PROFIL) VALUES (1, 'PROFIL')"));
        // One column for each mode of the dialog: UPRAWNIENI normally, MOZEBLOK in lock mode.
        rows_.addFieldDef(QStringLiteral("UPRAWNIENI"), data::FieldKind::String, 200);
        rows_.addFieldDef(QStringLiteral("MOZEBLOK"), data::FieldKind::String, 200);
        rows_.open();
    }
    void TearDown() override {
        // run() leaves FormCommand set, and as a global it would reach the next test.
        core::g().FormCommand.clear();
        DbTest::TearDown();
    }

    // Everything but stored is taken while the dialog is open and before act runs; stored is read
    // from the row after closing.
    struct Seen {
        QList<int> ticked;
        bool allWithout = false, rest = false, listEnabled = false, panelShown = false;
        QString stored;
    };
    // Opens the dialog on a row holding text, lets act change it, closes it
    // with "&Wyjście" and answers what was shown and what was stored.
    Seen run(const QString& text, bool lockMode, const std::function<void(admin::TfmNadOper&)>& act = {}) {
        core::g().FormCommand = lockMode ? QStringLiteral("BLOKADAMAG") : QString();
        const QString col = lockMode ? QStringLiteral("MOZEBLOK") : QStringLiteral("UPRAWNIENI");
        // Each run gets a row of its own, which stays current, so several runs in one test do not
        // see each other's text.
        rows_.append();
        rows_.setValue(col, text);
        rows_.post();
        Seen seen;
        // Answers the question about the sort order that comes before the list.
        ui().answerChoice(0);
        ui().answerModal([&](QDialog& d) {
            auto& w = static_cast<admin::TfmNadOper&>(d);
            for (int i = 0; i < w.clbOperatorzy->count(); ++i)
                if (w.clbOperatorzy->item(i)->checkState() == Qt::Checked)
                    seen.ticked << admin::TfmNadOper::LineId(w.clbOperatorzy->item(i)->text());
            seen.allWithout = w.cbWszyscy->isChecked();
            seen.rest = w.cbReszta->isChecked();
            seen.listEnabled = w.clbOperatorzy->isEnabled();
            // isHidden() tells whether the panel itself was hidden; isVisible() would also be
            // false if a parent were not on screen.
            seen.panelShown = !w.panelWszyscy->isHidden();
            if (act) act(w);
            // This click makes the dialog store the list, so act has to come before it.
            w.btnWyjscie->click();
            return w.result();
        });
        admin::PokazfmNadOper(&rows_);
        seen.stored = rows_.value(col).toString();
        return seen;
    }
    // Looks the line up by the id in its text, because positions differ from ids: 112 is the fifth
    // line. An id that is not listed changes nothing.
    static void tick(admin::TfmNadOper& w, int id, bool on) {
        for (int i = 0; i < w.clbOperatorzy->count(); ++i)
            if (admin::TfmNadOper::LineId(w.clbOperatorzy->item(i)->text()) == id)
                w.clbOperatorzy->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    data::DataSet rows_;
};

TEST_F(OperatorAssignment, OpeningTicksTheNamedOperatorsAndClosingStoresTheList) {
    Seen s = run(QStringLiteral(";12;15;"), false);
    EXPECT_EQ(s.ticked, (QList<int>{12, 15}));
    EXPECT_FALSE(s.allWithout);
    EXPECT_FALSE(s.rest);
    EXPECT_TRUE(s.listEnabled);
    // Opening and closing without a change gives back the same text.
    EXPECT_EQ(s.stored, QStringLiteral(";12;15;"));
    // The sort order is asked once per opening, and this was the first.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Choice), QStringList{"Jak posortować wykaz?"});

    s = run(QStringLiteral("*;12;"), false);
    EXPECT_EQ(s.ticked, QList<int>{12});
    EXPECT_TRUE(s.rest);
    EXPECT_EQ(s.stored, QStringLiteral("*;12;"));

    // Empty: open to everybody, the list disabled; unticking and naming nobody stores empty again.
    s = run(QString(), false, [](admin::TfmNadOper& w) { w.cbWszyscy->setChecked(false); });
    EXPECT_TRUE(s.ticked.isEmpty());
    EXPECT_TRUE(s.allWithout);
    EXPECT_FALSE(s.listEnabled);
    EXPECT_EQ(s.stored, QString());

    // The "rest" box is ticked without touching the "everybody" box, and the marker alone is
    // stored.
    s = run(QString(), false, [](admin::TfmNadOper& w) { w.cbReszta->setChecked(true); });
    EXPECT_EQ(s.stored, QStringLiteral("*;"));

    // "Zaznacz wszystkich" then unticking two, in the list's order.
    s = run(QStringLiteral(";2;"), false, [](admin::TfmNadOper& w) {
        w.rbZaznacz->click();
        tick(w, 1, false);
        tick(w, 112, false);
    });
    EXPECT_EQ(s.stored, QStringLiteral(";2;12;15;"));
    // Unticking everybody stores an empty text, the same value that opens the row to all.
    s = run(QStringLiteral(";2;"), false, [](admin::TfmNadOper& w) { w.rbOdznacz->click(); });
    EXPECT_EQ(s.stored, QString());
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(OperatorAssignment, TheLockModeWritesMozeblokWithoutTheOpenToAllBoxes) {
    // An empty text means something else here: nobody is named, the "everybody" box stays unticked
    // and the list can be used at once.
    Seen s = run(QString(), true);
    EXPECT_FALSE(s.panelShown);
    EXPECT_FALSE(s.allWithout);
    EXPECT_TRUE(s.listEnabled);
    EXPECT_TRUE(s.ticked.isEmpty());
    EXPECT_EQ(s.stored, QString());

    s = run(QString(), true, [](admin::TfmNadOper& w) { tick(w, 15, true); });
    EXPECT_EQ(s.stored, QStringLiteral(";15;"));
    // The other column of the same row stays empty, so the mode alone decides where the list goes.
    EXPECT_EQ(rows_.value(QStringLiteral("UPRAWNIENI")).toString(), QString());
}

TEST_F(OperatorAssignment, WithoutADatasetNothingOpens) {
    // A null dataset is reported in a message, and the call returns without opening a dialog.
    admin::PokazfmNadOper(nullptr);
    EXPECT_EQ(
        ui().messages(),
        QStringList{"Zgłoszenie:\rFunkcja: PokazfmNadOper\rModuł: fnadoper; Parametr wskazujący tabele ma "
                    "wartość NIL"});
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Modal).isEmpty());
}

} // namespace
