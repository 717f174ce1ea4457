// The contractor search, the date dialogs and the delivery place window.
#include "tests/support/masterdata/MasterDataFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "masterdata/DeliveryPlaces.h"
#include "masterdata/windows/fMiejsceDostawy.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "ui/fGetDaty.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace mdtest;

// Drives dialogs against a test database and the shared globals in core::g(): a test places its
// inputs there, constructs or runs a dialog, then reads the outcome back from the globals or the
// tables. Where a dialog runs modally, answerModal has to be given its script before the call that
// opens the dialog, and what the script returns stands as the dialog's result. The search tests
// share one set of seeded contractors, and the date test has no fixture, so it resets the globals
// itself. The delivery place is tested first through its window and then through the functions
// that read and write the row.
class ContractorSearch : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        // The rows are picked for the cases below: KOWAL and KOWALSKI share a prefix, O'NEIL
        // carries an apostrophe into the search text, and the tax numbers are stored with dashes.
        addContractor(10, QStringLiteral("ALFA"), QStringLiteral("Alfa"), QStringLiteral("111-222-33-44"));
        addContractor(50, QStringLiteral("KOWAL"), QStringLiteral("Kowal Piotr"));
        addContractor(123, QStringLiteral("KOWALSKI"), QStringLiteral("Kowalski Jan"),
                      QStringLiteral("526-000-12-46"));
        addContractor(200, QStringLiteral("O'NEIL"), QStringLiteral("O'Neil i syn"));
        // The trailing 1 makes this contractor inactive, so its tax number exists in the table but
        // must not be found in tax number mode.
        addContractor(300, QStringLiteral("STARY"), QStringLiteral("Stary"), QStringLiteral("999-888-77-66"),
                      1);
    }
    // The code the search stands on when shown with these globals.
    int shownOn(const QString& formCommand, const QString& sharedText, int pickedCode) {
        // The globals are the dialog's only input and must be set before it is constructed. It is
        // never executed here, so the position read below is reached without any event loop.
        core::g().FormCommand = formCommand;
        core::g().SharedText = sharedText;
        core::g().PickedCode = pickedCode;
        ui::TfmSzukKontrah d;
        data::DataSet& ds = d.list();
        // An inactive list or one without a current row gives -1, which cannot be mistaken for a
        // seeded code.
        return ds.active() && ds.recNo() >= 0 ? int(ds.value(QStringLiteral("KOD")).toInt()) : -1;
    }
};

TEST_F(ContractorSearch, PositionsOnTheCodeOrShortNameHandedIn) {
    // Digits are matched as a code, other text as the start of a short name in either case. "KOW"
    // fits both 50 and 123 and stops on 50, while "kowals" fits only 123. With no text the picked
    // code decides, and with neither the list stands on its first row, 10.
    struct Case {
        const char* text;
        int picked;
        int on;
    } cases[] = {
        {"123", 0, 123}, {"KOW", 0, 50}, {"kowals", 0, 123}, {"", 0, 10}, {"", 200, 200}, {"O'N", 0, 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownOn(QString(), QString::fromUtf8(c.text), c.picked), c.on) << c.text;
    EXPECT_EQ(core::g().PickedCode, 0);
}

TEST_F(ContractorSearch, TaxNumberModeListsActiveContractorsOnly) {
    // Separators do not count on either side: "5260001246" finds the stored 526-000-12-46, and
    // "111 222 33 44" finds 111-222-33-44.
    struct Case {
        const char* nip;
        QStringList codes;
    } cases[] = {
        {"5260001246", {"123"}},
        {"111 222 33 44", {"10"}},
        {"9998887766", {}}, // only an inactive contractor carries it: nothing
    };
    for (const Case& c : cases) {
        core::g().FormCommand = QStringLiteral("SZUKNIP");
        core::g().SharedText = QString::fromLatin1(c.nip);
        ui::TfmSzukKontrah d;
        QStringList got;
        // The whole list is walked, so a surplus row fails the comparison just as a missing one
        // does.
        for (d.list().first(); !d.list().eof(); d.list().next())
            got << d.list().value(QStringLiteral("KOD")).toString();
        EXPECT_EQ(got, c.codes) << c.nip;
    }
}

TEST_F(ContractorSearch, TheFilterWaitsForTheThirdCharacterAndChoiceHandsBack) {
    // The marker is stored with blanks around it, as ' 7 ', so that the "7" expected after the
    // choice also proves the trimming.
    core::g().AccountMarkerEnabled = true;
    exec(QStringLiteral("UPDATE KARTOD SET WYRKONTA=' 7 ' WHERE KOD=200"));
    ui().answerModal([](QDialog& d) {
        auto& w = static_cast<ui::TfmSzukKontrah&>(d);
        w.DBGrid1()->setSelectedField(QStringLiteral("NAZWA"));
        // Taken before typing as the baseline: two characters must leave this count unchanged, and
        // the third cuts it to the single row 200.
        const int all = w.list().recordCount();
        QTest::keyClicks(w.edFiltr(), QStringLiteral("O'"));
        EXPECT_EQ(w.list().recordCount(), all);
        QTest::keyClicks(w.edFiltr(), QStringLiteral("n"));
        EXPECT_EQ(w.list().recordCount(), 1);
        EXPECT_EQ(w.list().value(QStringLiteral("KOD")).toInt(), 200);
        // Return in the grid accepts the current row and closes the dialog, so the result is read
        // only after the key.
        QTest::keyClick(w.DBGrid1()->view(), Qt::Key_Return);
        return d.result();
    });
    ASSERT_TRUE(ui::PickContractorFromSearch());
    // A choice comes back through three globals: the code, the full name rather than the short
    // one, and the account marker.
    EXPECT_EQ(core::g().PickedCode, 200);
    EXPECT_EQ(core::g().SharedText, QStringLiteral("O'Neil i syn"));
    EXPECT_EQ(core::g().ExportFileName, QStringLiteral("7"));

    // Leaving without a choice: false, and the code handed in was cleared on showing.
    core::g().PickedCode = 123;
    ui().answerModal([](QDialog& d) { return press(d, "BitBtn6"); });
    EXPECT_FALSE(ui::PickContractorFromSearch());
    EXPECT_EQ(core::g().PickedCode, 0);
    // The local list keeps it.
    core::g().FormCommand = QStringLiteral("LOKALKARTOD");
    core::g().PickedCode = 123;
    ui().answerModal([](QDialog& d) {
        // Under this command the list opens on the code handed in, and leaving without a choice
        // keeps that code instead of zeroing it.
        EXPECT_EQ(static_cast<ui::TfmSzukKontrah&>(d).list().value(QStringLiteral("KOD")).toInt(), 123);
        return press(d, "BitBtn6");
    });
    EXPECT_FALSE(ui::PickContractorFromSearch());
    EXPECT_EQ(core::g().PickedCode, 123);
}

TEST(DateDialogs, PeriodDialogProposesTheActiveMonth) {
    // Needed because a plain TEST has no SetUp, and values left by an earlier test would change
    // what the dialogs propose.
    testsupport::resetGlobals();
    core::ScopedScriptedInteraction script;
    // Month first, then year: 022024 gives 1 to 29 February 2024, a leap year, so a fixed 28-day
    // end would fail.
    core::g().ActiveMonth = QStringLiteral("022024");
    // Only an empty first date brings in the active month. With 4 May 2023 given, an empty last
    // date stays empty, and a last date of 1 January 2023 is shown although it lies before the
    // first.
    struct Case {
        QDate from, to;
        const char* mode;
        const char* caption;
        QDate shownFrom, shownTo;
    } cases[] = {
        {{}, {}, "VRR", "Faktury niezapłacone w okresie", {2024, 2, 1}, {2024, 2, 29}},
        {{2023, 5, 4}, {}, "", "Za jaki okres", {2023, 5, 4}, {}},
        {{2023, 5, 4}, {2023, 1, 1}, "ZATFA", "Faktury zatwierdzone ", {2023, 5, 4}, {2023, 1, 1}},
    };
    for (const Case& c : cases) {
        core::g().RangeDateFrom = c.from;
        core::g().RangeDateTo = c.to;
        // This global acts as the mode here and selects the window caption; an empty one gives the
        // general question.
        core::g().PickListQuery = QString::fromLatin1(c.mode);
        script.answerModal([&](QDialog& d) {
            auto& w = static_cast<ui::TfmGetDaty&>(d);
            EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(w.edOdDnia()->date(), c.shownFrom);
            EXPECT_EQ(w.edDoDnia()->date(), c.shownTo);
            return press(d, "btnRezygnuj");
        });
        EXPECT_FALSE(ui::AskPeriod());
        // Cancelling leaves the proposed bounds.
        EXPECT_EQ(core::g().RangeDateFrom, c.shownFrom);
    }
    // Enter, Enter confirms the proposed dates; a first date after the last is taken as typed.
    core::g().RangeDateFrom = QDate();
    script.answerModal([](QDialog& d) {
        auto& w = static_cast<ui::TfmGetDaty&>(d);
        w.edOdDnia()->setDate(QDate(2024, 3, 31));
        QTest::keyClick(w.edOdDnia(), Qt::Key_Return);
        QTest::keyClick(w.edDoDnia(), Qt::Key_Return);
        return d.result();
    });
    EXPECT_TRUE(ui::AskPeriod());
    EXPECT_EQ(core::g().RangeDateFrom, QDate(2024, 3, 31));
    // The last case of the loop had set the end to 1 January 2023, yet 29 February comes back: an
    // empty first date has both bounds proposed anew, not just the missing one.
    EXPECT_EQ(core::g().RangeDateTo, QDate(2024, 2, 29));

    // The single-date dialog takes its caption from InfoMessage and uses RangeDateFrom both for
    // the date proposed and for the answer.
    core::g().InfoMessage = QStringLiteral("Jaka data ?");
    core::g().RangeDateFrom = QDate(2024, 6, 1);
    script.answerModal([](QDialog& d) {
        auto& w = static_cast<ui::TfmGetData&>(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Jaka data ?"));
        EXPECT_EQ(w.edData()->date(), QDate(2024, 6, 1));
        w.edData()->setDate(QDate(2024, 6, 2));
        return press(d, "btnOk");
    });
    EXPECT_TRUE(ui::AskDate());
    EXPECT_EQ(core::g().RangeDateFrom, QDate(2024, 6, 2));
    testsupport::resetGlobals();
}

TEST_F(MasterDataTest, DeliveryPlaceSavesCountryAndNumber) {
    exec(QStringLiteral("INSERT INTO KRAJ(KOD_KRAJU, NAZWA) VALUES('PL', 'Polska')"));
    exec(QStringLiteral("INSERT INTO KRAJ(KOD_KRAJU, NAZWA) VALUES('DE', 'Niemcy')"));
    // The heading is built from these two globals, and the code is also the contractor the places
    // are saved under.
    core::g().SharedCode = 77;
    core::g().ExportFileName = QStringLiteral("Alfa");
    // The index counts countries ordered by code, so 1 is PL even though PL was inserted first. An
    // empty number is accepted and stored as 0; "x1" is refused and nothing is written.
    struct Case {
        int countryIndex; // -1 none
        const char* nr;
        bool saved;
        const char* code;
        const char* country;
    } cases[] = {
        {1, "3", true, "PL", "Polska"},
        {-1, "", true, "", ""},
        {0, "x1", false, "", ""},
    };
    for (const Case& c : cases) {
        // Zero asks for a new place, a key for an existing one. It is set again on each round,
        // before the window is constructed.
        core::g().SharedNumber = 0;
        ui::TfmMiejsceDostawy w;
        EXPECT_EQ(w.heading()->text(), QStringLiteral("77 Alfa"));
        w.edit("edNazwa")->setText(QStringLiteral("Magazyn 'Północ'"));
        w.edit("edNr")->setText(QString::fromLatin1(c.nr));
        w.cbKraj()->setCurrentIndex(c.countryIndex);
        // Drops earlier messages so that the check below sees only what this Save reports.
        ui().clear();
        EXPECT_EQ(w.Save(), c.saved);
        // A number that is not one is refused in Polish.
        EXPECT_EQ(ui().messages(),
                  c.saved ? QStringList() : QStringList{"'x1' nie jest poprawną liczbą całkowitą"});
    }
    // Three cases ran, but the refused one left no row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MDOSTAWY WHERE KOD=77")).toInt(), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT KOD_KRAJU || '|' || KRAJ FROM MDOSTAWY WHERE NR=3")),
              QStringLiteral("PL|Polska"));
    // Without a country both columns hold empty text, not NULL; a NULL on either side would make
    // the whole concatenation NULL and lose the bar.
    EXPECT_EQ(text(QStringLiteral("SELECT KOD_KRAJU || '|' || KRAJ FROM MDOSTAWY WHERE NR=0")),
              QStringLiteral("|"));

    // A place stored without a number shows its key, and saves it unless changed.
    exec(QStringLiteral("UPDATE MDOSTAWY SET NR=NULL WHERE NR=3"));
    const int key = int(scalar(QStringLiteral("SELECT KLUCZ FROM MDOSTAWY WHERE NR IS NULL")).toInt());
    // The global now carries the row's key, KLUCZ, not its place number, so the window opens the
    // stored row for editing.
    core::g().SharedNumber = key;
    ui::TfmMiejsceDostawy w;
    EXPECT_EQ(w.edit("edNr")->text(), QString::number(key));
    EXPECT_EQ(w.edit("edNazwa")->text(), QStringLiteral("Magazyn 'Północ'"));
    EXPECT_EQ(w.cbKraj()->currentText(), QStringLiteral("PL : Polska"));
    ASSERT_TRUE(w.Save());
    EXPECT_EQ(scalar(QStringLiteral("SELECT NR FROM MDOSTAWY WHERE KLUCZ=") + QString::number(key)).toInt(),
              key);
}

// The delivery-place logic without the window: a new place of a contractor,
// read back field by field, then changed under its key.
TEST_F(MasterDataTest, DeliveryPlaceRoundTripWithoutTheWindow) {
    // Inserted in the reverse of the expected order, so the DE-first list below shows that
    // CountryLines sorts.
    exec(QStringLiteral("INSERT INTO KRAJ(KOD_KRAJU, NAZWA) VALUES('PL', 'Polska')"));
    exec(QStringLiteral("INSERT INTO KRAJ(KOD_KRAJU, NAZWA) VALUES('DE', 'Niemcy')"));
    fb::Database& db = dm().IBDatabaseZORV();
    EXPECT_EQ(masterdata::CountryLines(db),
              QStringList({QStringLiteral("DE : Niemcy"), QStringLiteral("PL : Polska")}));

    masterdata::DeliveryPlace place;
    place.number = 4;
    place.texts = {{QStringLiteral("NAZWA"), QStringLiteral("Skład 'Południe'")},
                   {QStringLiteral("MIEJSCE"), QStringLiteral("Łódź")},
                   {QStringLiteral("EMAIL"), QStringLiteral("a@b.pl")}};
    place.countryCode = QStringLiteral("PL");
    place.countryName = QStringLiteral("Polska");
    // Key 0 inserts a new row for contractor 77; a real key, as in the second save, updates that
    // row.
    masterdata::SaveDeliveryPlace(db, 0, 77, place);
    const int key = int(scalar(QStringLiteral("SELECT KLUCZ FROM MDOSTAWY WHERE KOD=77")).toInt());

    // ULICA is requested although the place was given no street, to check that an omitted text
    // reads back as blank.
    const QStringList columns = {QStringLiteral("NR"),      QStringLiteral("NAZWA"),
                                 QStringLiteral("MIEJSCE"), QStringLiteral("ULICA"),
                                 QStringLiteral("EMAIL"),   QStringLiteral("KOD_KRAJU"),
                                 QStringLiteral("KRAJ")};
    auto row = masterdata::ReadDeliveryPlace(db, key, columns);
    // Stops the test here if the row is absent, since the checks below dereference the result.
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->at(QStringLiteral("NR")).toInt(), 4);
    EXPECT_EQ(row->at(QStringLiteral("NAZWA")).toString().trimmed(), QStringLiteral("Skład 'Południe'"));
    EXPECT_EQ(row->at(QStringLiteral("MIEJSCE")).toString().trimmed(), QStringLiteral("Łódź"));
    EXPECT_EQ(row->at(QStringLiteral("ULICA")).toString().trimmed(), QString());
    EXPECT_EQ(row->at(QStringLiteral("EMAIL")).toString().trimmed(), QStringLiteral("a@b.pl"));
    EXPECT_EQ(row->at(QStringLiteral("KOD_KRAJU")).toString().trimmed(), QStringLiteral("PL"));
    EXPECT_EQ(row->at(QStringLiteral("KRAJ")).toString().trimmed(), QStringLiteral("Polska"));

    place.number = 5;
    place.countryCode = QStringLiteral("DE");
    place.countryName = QStringLiteral("Niemcy");
    masterdata::SaveDeliveryPlace(db, key, 99, place); // the key decides; the contractor stays
    row = masterdata::ReadDeliveryPlace(db, key, columns);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->at(QStringLiteral("NR")).toInt(), 5);
    EXPECT_EQ(row->at(QStringLiteral("KOD_KRAJU")).toString().trimmed(), QStringLiteral("DE"));
    // Still one row under 77: the second save neither added a row nor moved the place to
    // contractor 99.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MDOSTAWY WHERE KOD=77")).toInt(), 1);
    // A key that matches no row yields an empty result instead of a row of blanks.
    EXPECT_FALSE(masterdata::ReadDeliveryPlace(db, key + 1000, columns).has_value());
}
