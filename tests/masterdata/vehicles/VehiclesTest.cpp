// The vehicle list and the vehicle form: a confirmed form without changes
// writes every column back as it was, registration numbers are stored in
// upper case, a duplicate number is refused by the server and saves nothing,
// a delete asks first, the carrier field of the short record, and the list's
// printout against its reviewed text.
#include "tests/masterdata/contractors/ContractorListFixture.h"

#include "core/params/InstallationProfile.h"
#include "masterdata/ContractorList.h"
#include "masterdata/Vehicles.h"
#include "masterdata/windows/fDanePojazdu.h"
#include "masterdata/windows/fKontrahent.h"
#include "masterdata/windows/fPojazdy.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

namespace {

using masterdata::TfmDanePojazdu;
using masterdata::TfmPojazdy;

// The tests start from an empty POJAZDY table, so the counts and the full row comparisons cover
// nothing but the vehicles they add.
class Vehicles : public cltest::ContractorListTest {
protected:
    void SetUp() override {
        ContractorListTest::SetUp();
        exec(QStringLiteral("DELETE FROM POJAZDY"));
    }
    void TearDown() override {
        // The profile overrides outlive a single test object, so they are dropped here; otherwise
        // a narrowed list or the short record would carry over into the next test.
        core::clearProfileOverrides();
        ContractorListTest::TearDown();
    }
    void addVehicle(const QString& nr, int kod, const QString& marka, const QString& kierowca) {
        // All columns get a value that is neither empty nor zero, also those that a form does not
        // show, such as J_TR with 3 and TW with 1. A save that forgot one would then show as a
        // difference.
        exec(QStringLiteral("INSERT INTO POJAZDY (NR_REJ,KOD,MARKA,LADOWNOSC,NR_SILNIKA,KIEROWCA,DATA_PRZ,"
                            "NZ_PALIWA,KOSZT_RBH,LAD_TOW,J_TR,DZIAL,WLASNOSC,TW) VALUES ('%1',%2,'%3',12.3,"
                            "'S-77/1','%4','2024-03-05',31.7,45.25,8.1,3,'Transport','Firma',1)")
                 .arg(nr)
                 .arg(kod)
                 .arg(marka, kierowca));
    }
    // Every column of every vehicle, as text, in key order.
    QStringList rows() {
        QStringList out;
        // The rows are read in a transaction of their own, so they show what was committed and not
        // a change still pending in the list's dataset.
        fb::Transaction tr(dm().IBDatabaseZORV());
        tr.start();
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT * FROM POJAZDY ORDER BY NR_REJ"));
        for (q.open(); !q.eof(); q.next()) {
            QStringList cells;
            // Each cell carries its column name, and null has its own mark, so a null turned into
            // an empty text counts as a change.
            for (int i = 0; i < q.fieldCount(); ++i)
                cells << q.fieldInfo(i).name + u'=' +
                             (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).toString());
            out << cells.join(u'|');
        }
        return out;
    }
    int vehicleCount() { return int(scalar(QStringLiteral("SELECT COUNT(*) FROM POJAZDY")).toInt()); }
};

TEST_F(Vehicles, ConfirmingAnUnchangedVehicleKeepsEveryColumnHiddenOnesIncluded) {
    addVehicle(QStringLiteral("KR 1"), 7, QStringLiteral("Star"), QStringLiteral("Nowak"));
    addVehicle(QStringLiteral("WA 2"), 8, QStringLiteral("Jelcz"), QStringLiteral("Kowal"));
    const QStringList before = rows();
    TfmPojazdy list(md());
    // The second vehicle is chosen on purpose: a form that loaded the first row instead of the
    // current one would fail the checks below.
    list.grid()->dataSet()->locate(QStringLiteral("NR_REJ"), {fb::Value(QStringLiteral("WA 2"))});
    // The reply is queued before the key is pressed, because the form runs modally and the key
    // press returns once it has closed.
    ui().answerModal([](QDialog& d) {
        auto& form = static_cast<TfmDanePojazdu&>(d);
        EXPECT_EQ(form.edNrRej()->text(), QStringLiteral("WA 2"));
        EXPECT_EQ(form.edLadownosc()->text(), QStringLiteral("12.3"));
        EXPECT_EQ(form.edKod()->value(), 8);
        return mdtest::press(d, "btnZatwierdz");
    });
    // Enter in the grid edits the current vehicle.
    QTest::keyClick(list.grid()->view(), Qt::Key_Return);
    // No reply left over proves that the form really opened. Without this check the unchanged rows
    // would also pass if Return had done nothing.
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_EQ(rows(), before);
}

TEST_F(Vehicles, ANewVehicleTypedInLowerCaseIsStoredInUpperCase) {
    TfmPojazdy list(md());
    // The flag true opens the form for a new vehicle, so nothing is loaded from the list's current
    // row.
    TfmDanePojazdu form(md(), true, &list);
    QTest::keyClicks(form.edNrRej(), QStringLiteral("kr 5a"));
    form.edMarka()->setText(QStringLiteral("Żuk"));
    // The capacity is typed with a decimal comma and must be stored as 1.5.
    form.edLadownosc()->setText(QStringLiteral("1,5"));
    ASSERT_TRUE(form.Confirm());
    EXPECT_EQ(text(QStringLiteral("SELECT NR_REJ FROM POJAZDY")), QStringLiteral("KR 5A"));
    EXPECT_EQ(text(QStringLiteral("SELECT MARKA FROM POJAZDY")), QStringLiteral("Żuk"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT LADOWNOSC FROM POJAZDY")).toDouble(), 1.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TW FROM POJAZDY")).toInt(), 0);
}

TEST_F(Vehicles, ASecondVehicleWithTheSameNumberShowsTheServersErrorAndSavesNothing) {
    addVehicle(QStringLiteral("KR 1"), 7, QStringLiteral("Star"), QStringLiteral("Nowak"));
    const QStringList before = rows();
    TfmPojazdy list(md());
    TfmDanePojazdu form(md(), true, &list);
    // Typed in lower case, the number becomes "KR 1" and so collides with the stored one; a
    // comparison of the raw texts would not have found the duplicate.
    QTest::keyClicks(form.edNrRej(), QStringLiteral("kr 1"));
    form.edMarka()->setText(QStringLiteral("Inna"));
    EXPECT_FALSE(form.Confirm());
    ASSERT_EQ(ui().messages().size(), 1);
    // The server's text names the table, which tells its error apart from a message of the form's
    // own.
    EXPECT_TRUE(ui().messages().constFirst().contains(QStringLiteral("POJAZDY")))
        << ui().messages().constFirst().toStdString();
    EXPECT_EQ(rows(), before);
    data::DataSet& ds = *list.grid()->dataSet();
    // After the refusal the dataset must be back in browsing with its one row. A half-made insert
    // left in it would show as a second vehicle and get in the way of the next save.
    EXPECT_EQ(ds.state(), data::DataSet::State::Browse);
    EXPECT_EQ(ds.recordCount(), 1);
    // The window stays open for a correction, which then saves.
    form.edNrRej()->setText(QStringLiteral("KR 2"));
    // The same form is confirmed a second time, so the failed attempt must not have used up its
    // state as a new record.
    EXPECT_TRUE(form.Confirm());
    EXPECT_EQ(vehicleCount(), 2);
}

TEST_F(Vehicles, DeletingAsksFirstAndKeepsTheVehicleOnNo) {
    addVehicle(QStringLiteral("KR 1"), 7, QStringLiteral("Star"), QStringLiteral("Nowak"));
    TfmPojazdy list(md());
    // The answer is set before the call because DeleteVehicle asks at once. After the No the same
    // vehicle is still current, so the second call needs no new choice.
    ui().answer(core::Answer::No);
    list.DeleteVehicle();
    EXPECT_TRUE(ui().shown(QStringLiteral("Skasować ten rekord: ")));
    EXPECT_EQ(vehicleCount(), 1);
    ui().answer(core::Answer::Yes);
    list.DeleteVehicle();
    EXPECT_EQ(vehicleCount(), 0);
}

TEST_F(Vehicles, TheListStandsOnTheChosenNumberAndResetsTheSharedCodeOnClose) {
    addVehicle(QStringLiteral("KR 1"), 7, QStringLiteral("Star"), QStringLiteral("Nowak"));
    addVehicle(QStringLiteral("WA 2"), 8, QStringLiteral("Jelcz"), QStringLiteral("Kowal"));
    // "WA" is just the beginning of a number, and the list must still stand on "WA 2". That is the
    // second row, so simply staying on the first would not pass.
    core::g().ChosenAccount = QStringLiteral("WA");
    // A value other than zero, so that the reset on closing can be seen.
    core::g().SharedNumber = 5;
    {
        TfmPojazdy list(md());
        EXPECT_EQ(list.grid()->dataSet()->value(QStringLiteral("NR_REJ")).toString(), QStringLiteral("WA 2"));
        // The list is closed through accept and then destroyed at the end of the block. The
        // dataset belongs to the module, which lives on, so its closed state can be checked
        // afterwards.
        list.accept();
    }
    EXPECT_EQ(core::g().SharedNumber, 0);
    EXPECT_FALSE(md().dataset(QStringLiteral("tblPojazdy")).active());
}

TEST_F(Vehicles, TheNarrowerListLeavesOutTheTransportUnitAndKeepsItOnSaving) {
    addVehicle(QStringLiteral("KR 1"), 7, QStringLiteral("Star"), QStringLiteral("Nowak"));
    for (const bool narrow : {false, true}) {
        // The option is set before OpenVehicles, since it decides which columns the opened dataset
        // has. Each pass closes the dataset again, so the next one opens with the other value.
        core::setProfileOption(QStringLiteral("HidesVehicleTransportUnit"), narrow);
        masterdata::OpenVehicles(md());
        data::DataSet& ds = md().dataset(QStringLiteral("tblPojazdy"));
        EXPECT_EQ(ds.fieldIndex(QStringLiteral("J_TR")) < 0, narrow);
        // In the narrow pass the form is filled from a dataset without J_TR and cannot know its
        // value. The save must therefore leave the column alone, and the 3 stays in the table.
        masterdata::VehicleForm form = masterdata::VehicleFormOf(ds);
        form.marka = QStringLiteral("Star 28");
        ASSERT_TRUE(masterdata::SaveVehicle(md(), form, false)) << narrow;
        EXPECT_EQ(scalar(QStringLiteral("SELECT J_TR FROM POJAZDY")).toInt(), 3) << narrow;
        EXPECT_EQ(text(QStringLiteral("SELECT MARKA FROM POJAZDY")), QStringLiteral("Star 28"));
        masterdata::CloseVehicles(md());
    }
}

// The short record: the carrier panel writes the four columns of the short
// statements, and the carrier field takes contractor codes.
class CarrierVehicles : public Vehicles {
protected:
    void SetUp() override {
        Vehicles::SetUp();
        // The option has to be set before the module below is made; a module made earlier would
        // keep the statements of the full record.
        core::setProfileOption(QStringLiteral("UsesTextVehicleCapacity"), true);
        addContractor(12, QStringLiteral("TRANS"), QStringLiteral("Trans-Pol"));
        addContractor(200, QStringLiteral("KOWAL"), QStringLiteral("Kowalski Przewozy"));
        // The module takes its statements when it is made.
        masterdata::setDmFBKartoteki(nullptr);
        // The assignment destroys the old module, which is why the global pointer was cleared
        // first and is set again right after. In another order it would point to a destroyed
        // object for a while.
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
    }
    // Return in the field starts the check of the carrier; setting the text alone is not taken as
    // input.
    void enterCarrier(TfmPojazdy& list, const QString& typed) {
        list.edPrzewoznik()->setFocus();
        list.edPrzewoznik()->setText(typed);
        QTest::keyClick(list.edPrzewoznik(), Qt::Key_Return);
    }
};

TEST_F(CarrierVehicles, ThePanelWritesOnlyTheShortColumnsAndFindsTheTypedNumber) {
    addVehicle(QStringLiteral("KR 1"), 7, QStringLiteral("Star"), QStringLiteral("Nowak"));
    addVehicle(QStringLiteral("WA 2"), 8, QStringLiteral("Jelcz"), QStringLiteral("Kowal"));
    TfmPojazdy list(md());
    list.grid()->dataSet()->locate(QStringLiteral("NR_REJ"), {fb::Value(QStringLiteral("KR 1"))});
    list.EditVehicle();
    // The list itself is not shown here, so isVisible would be false for the panel in any case;
    // isVisibleTo asks whether it would appear together with the list.
    ASSERT_TRUE(list.panel()->isVisibleTo(&list));
    EXPECT_EQ(list.edPrzewoznik()->text(), QStringLiteral("7"));
    list.edMarka()->setText(QStringLiteral("Star 200"));
    // The field accepts 99, but the short statement does not write it, so the table must still
    // hold 31.7 after the save.
    list.edNzPaliwa()->setText(QStringLiteral("99"));
    list.edPrzewoznik()->setText(QStringLiteral("12"));
    ASSERT_TRUE(list.ConfirmPanel());
    EXPECT_FALSE(list.panel()->isVisibleTo(&list));
    EXPECT_EQ(text(QStringLiteral("SELECT MARKA FROM POJAZDY WHERE NR_REJ='KR 1'")),
              QStringLiteral("Star 200"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT KOD FROM POJAZDY WHERE NR_REJ='KR 1'")).toInt(), 12);
    // The fuel norm is not among the short statement's columns.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT NZ_PALIWA FROM POJAZDY WHERE NR_REJ='KR 1'")).toDouble(),
                     31.7);

    list.NewVehicle();
    // The leading blanks are dropped and the letters raised, giving "PO 33". The list must then
    // find the row by this stored form and not by the text as typed.
    list.edNrRej()->setText(QStringLiteral("  po 33"));
    list.edMarka()->setText(QStringLiteral("Man"));
    ASSERT_TRUE(list.ConfirmPanel());
    EXPECT_EQ(list.grid()->dataSet()->value(QStringLiteral("NR_REJ")).toString(), QStringLiteral("PO 33"));
    EXPECT_EQ(vehicleCount(), 3);
}

TEST_F(CarrierVehicles, TheCarrierFieldTakesCodesSearchesNamesAndKeepsDeclinedCodes) {
    TfmPojazdy list(md());
    list.NewVehicle();

    // An existing code stays and the F5 hint goes.
    enterCarrier(list, QStringLiteral("12"));
    EXPECT_EQ(list.edPrzewoznik()->text(), QStringLiteral("12"));
    EXPECT_FALSE(list.lbF5()->isVisibleTo(&list));

    // An unknown code whose search is declined (-2): the field keeps its text and the focus.
    ui().answer(core::Answer::No);
    // No contractor has the code 999, so the search is offered and declined; the contractor list
    // must not have been opened, which the missing instance confirms.
    enterCarrier(list, QStringLiteral("999"));
    EXPECT_EQ(list.edPrzewoznik()->text(), QStringLiteral("999"));
    EXPECT_EQ(masterdata::TfmKontrahent::instance(), nullptr);

    // A name (-1) opens the contractor list searching it, in mode "2".
    enterCarrier(list, QStringLiteral("Kowal"));
    ASSERT_NE(masterdata::TfmKontrahent::instance(), nullptr);
    EXPECT_EQ(masterdata::ContractorList().CallMode, QStringLiteral("2"));
    // The typed text is no number, so the list is set to search by name, and the field keeps what
    // was typed until a contractor is chosen.
    EXPECT_EQ(masterdata::ContractorList().KeyField, QStringLiteral("NAZWA"));
    EXPECT_EQ(list.edPrzewoznik()->text(), QStringLiteral("Kowal"));

    // F5 puts the chosen contractor's code into the field.
    ui().answerModal([](QDialog& d) {
        // Plays the part of the user: the chosen code is handed over through the shared
        // PickedCode, and accepting the dialog makes the field take it. "KOW" is replaced by
        // "200".
        core::g().PickedCode = 200;
        (void)d;
        return int(QDialog::Accepted);
    });
    list.edPrzewoznik()->setText(QStringLiteral("KOW"));
    QTest::keyClick(list.edPrzewoznik(), Qt::Key_F5);
    EXPECT_EQ(list.edPrzewoznik()->text(), QStringLiteral("200"));
    // Empty and "0" are left alone.
    for (const char* typed : {"", "0"}) {
        // The check function is called directly, without the window. It asks for no action in both
        // cases, so a vehicle can be left without a carrier.
        EXPECT_EQ(masterdata::CheckCarrierText(QString::fromLatin1(typed)).action,
                  masterdata::CarrierCheck::Action::None);
    }
}

TEST_F(Vehicles, TheListPrintoutMatchesItsReviewedText) {
    addVehicle(QStringLiteral("KR 1"), 7, QStringLiteral("Star"), QStringLiteral("Nowak"));
    addVehicle(QStringLiteral("WA 2"), 8, QStringLiteral("Jelcz"), QStringLiteral("Źdźbło"));
    masterdata::OpenVehicles(md());
    auto report = masterdata::VehicleListReport(md().dataset(QStringLiteral("tblPojazdy")));
    // The print time is fixed because a report stamped with the current time would differ from the
    // reference on every run.
    report->printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
    const QString pdf = folder() + QStringLiteral("pojazdy.pdf");
    QString error;
    ASSERT_TRUE(report::writePdf(*report, pdf, &error)) << error.toStdString();
    // The text taken out of the PDF is compared, not the file's bytes. The second driver's name is
    // full of Polish letters, so a font or encoding that loses them changes this text.
    EXPECT_TRUE(
        reporttest::matchesReference(reporttest::pdfText(pdf), QStringLiteral("vehicle-list.txt"), pdf));
}

} // namespace
