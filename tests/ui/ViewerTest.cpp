// The query viewers: the modes the callers switch on, the filter, the column
// sum, the writes of the editing modes and the administrator's actions.
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/TestDb.h"
#include "tests/support/export/XlsxReader.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fViewQuery.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using core::Answer;

namespace {

// Shared ground for the viewer tests: a small table T_VQ, one data set with its transaction, and
// the single viewer that works on them. A test sets the mode in the globals, calls show(), drives
// the viewer's methods directly and then looks at the table, the recorded messages or the viewer's
// widgets.
class ViewerTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Built after the base SetUp because it needs the open database. The data set is tied to
        // this transaction and cannot outlive it in an open state, which decides the order in
        // TearDown.
        tr_ = std::make_unique<fb::Transaction>(dm().IBDatabaseZORV());
        ds_.setDatabase(&dm().IBDatabaseZORV(), tr_.get());
        // The amounts cover a negative value and a NULL. They add up to 10.25 + 20.50 - 0.75 = 30,
        // the figure the column sum test expects.
        exec(QStringLiteral("CREATE TABLE T_VQ (ID INTEGER, NAZWA VARCHAR(20), KWOTA NUMERIC(12,2))"));
        for (const char* row :
             {"1, 'Alfa', 10.25", "2, 'Beta', 20.50", "3, 'Gamma', -0.75", "4, 'Delta', NULL"})
            exec(QStringLiteral("INSERT INTO T_VQ VALUES (") + QString::fromLatin1(row) + u')');
    }
    void TearDown() override {
        // The viewer goes first because it still uses ds_. A test may already have closed it, in
        // which case instance() is null. After that the data set is closed, its transaction is
        // ended and only then the base tears down the database.
        if (ui::TfmViewQuery* v = ui::TfmViewQuery::instance()) v->close();
        QCoreApplication::processEvents();
        ds_.close();
        tr_->end();
        DbTest::TearDown();
    }
    // Set the globals that choose the mode before calling this, since Pokaz receives nothing but
    // the data set. The failing ASSERT leaves only this helper, not the test that called it.
    void show(const QStringList& sql) {
        ds_.setSql(sql);
        ds_.open();
        // While a viewer is open Pokaz returns that same one, so a test that wants another mode
        // must close the first.
        viewer_ = ui::TfmViewQuery::Pokaz(ds_);
        ASSERT_NE(viewer_, nullptr);
    }
    // Reads the rows the viewer currently shows, as both share ds_, and leaves the cursor on the
    // first row.
    QStringList names() {
        QStringList out;
        for (ds_.first(); !ds_.eof(); ds_.next())
            out << ds_.value(QStringLiteral("NAZWA")).toString();
        ds_.first();
        return out;
    }

    std::unique_ptr<fb::Transaction> tr_;
    data::DataSet ds_;
    // Not owned: the viewer disposes of itself after close(), so this pointer must not be used
    // until the next show().
    ui::TfmViewQuery* viewer_ = nullptr;
};

TEST_F(ViewerTest, ModesDecideWhatTheViewerOffers) {
    // Four inputs, then the five things expected to be on offer. DROPPOWIAZANIA and the table
    // count list are tried with and without the administrator right, and only the first of each
    // pair offers its action. The table count list is recognised by its title, with PickListQuery
    // left empty.
    struct Case {
        QString pickList, formCommand, info;
        bool admin;
        bool filter, offer, drop, empty, stanPocz;
    } cases[] = {
        {"", "", "Lista", false, false, false, false, false, false},
        {"HUPRAW", "", "Historia praw", false, true, false, false, false, false},
        {"OFERTA", "", "Oferta", false, false, true, false, false, false},
        {"TEMP_OFPSFW", "", "Porównanie", false, false, false, false, false, true},
        {"DROPPOWIAZANIA", "", "Zależności", true, false, false, true, false, false},
        {"DROPPOWIAZANIA", "", "Zależności", false, false, false, false, false, false},
        {"", "", "ILOŚĆ REKORDÓW W TABELACH", true, false, false, false, true, false},
        {"", "", "ILOŚĆ REKORDÓW W TABELACH", false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // All four globals are set on every pass, so no case inherits a mode from the one before.
        core::g().PickListQuery = c.pickList;
        core::g().FormCommand = c.formCommand;
        core::g().InfoMessage = c.info;
        core::g().IsAdministrator = c.admin;
        show({"SELECT ID, NAZWA, KWOTA FROM T_VQ", "WHERE ID > 0", "ORDER BY ID"});
        const std::string at = (c.pickList + u'/' + c.info).toStdString();
        EXPECT_EQ(viewer_->LabelTytul()->text(), c.info) << at;
        EXPECT_EQ(viewer_->PanelFiltr()->isVisibleTo(viewer_), c.filter) << at;
        // Only the filter mode keeps the second SQL line, which it later needs to get back from a
        // filtered list to the full one.
        EXPECT_EQ(viewer_->keptWhereLine(), c.filter ? QStringLiteral("WHERE ID > 0") : QString()) << at;
        EXPECT_EQ(viewer_->btnPopraw()->isVisibleTo(viewer_), c.offer) << at;
        if (c.offer) {
            EXPECT_EQ(viewer_->btnPopraw()->text(), QStringLiteral("Wyślij ofertę"));
        }
        EXPECT_EQ(viewer_->mDropPowiazania()->isVisible(), c.drop) << at;
        EXPECT_EQ(viewer_->emptyTable()->isVisible(), c.empty) << at;
        EXPECT_EQ(viewer_->UsuSTANPOCZ1()->isVisible(), c.stanPocz) << at;
        EXPECT_FALSE(viewer_->compensatedInvoices()->isVisible());
        // Closing and letting the events run makes instance() null; without both, the next Pokaz
        // could hand back this viewer with its old mode.
        viewer_->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(ui::TfmViewQuery::instance(), nullptr);
    }
}

TEST_F(ViewerTest, OneViewerAtATimeAndItsModesComeBackWhenItIsActivated) {
    core::g().PickListQuery = QStringLiteral("TEMP_OFPSFW");
    core::g().FormCommand = QStringLiteral("KILKAZAPL");
    core::g().ChoiceContext = QStringLiteral("KONTEKST");
    show({"SELECT ID, NAZWA FROM T_VQ", "ORDER BY ID"});
    // A data set that is not even opened: the second call must ignore it and leave the open viewer
    // on ds_.
    data::DataSet other;
    EXPECT_EQ(ui::TfmViewQuery::Pokaz(other), viewer_);
    EXPECT_EQ(&viewer_->query(), &ds_);

    // Stands for another window that changed the globals while the viewer lay in the background.
    // Activation must write the viewer's own mode back, or its next action would run with the
    // other window's settings.
    core::g().FormCommand = QStringLiteral("INNY");
    core::g().ChoiceContext.clear();
    viewer_->Activated();
    EXPECT_EQ(core::g().FormCommand, QStringLiteral("KILKAZAPL"));
    EXPECT_EQ(core::g().ChoiceContext, QStringLiteral("KONTEKST"));

    viewer_->close();
    // Closing clears PickListQuery and ChoiceContext but leaves FormCommand as it was, and it also
    // closes the caller's data set.
    EXPECT_TRUE(core::g().PickListQuery.isEmpty());
    EXPECT_TRUE(core::g().ChoiceContext.isEmpty());
    EXPECT_EQ(core::g().FormCommand, QStringLiteral("KILKAZAPL"));
    EXPECT_FALSE(ds_.active());
}

TEST_F(ViewerTest, FilterNarrowsTheRowsAndFallsBackToTheUnfilteredList) {
    core::g().PickListQuery = QStringLiteral("HUPRAW");
    // The WHERE clause stands on a line of its own because the filter works by exchanging that
    // line. PODWOJNE is a computed column for the refused condition below.
    show({"SELECT ID, NAZWA, KWOTA, ID * 2 AS PODWOJNE FROM T_VQ", "WHERE ID > 0", "ORDER BY ID"});
    // The text is set after the column, since a change of column can empty the edit box, as the
    // end of this test shows.
    auto filter = [&](const QString& field, const QString& op, const QString& text) {
        viewer_->DBGrid2()->setSelectedField(field);
        viewer_->cbZnak()->setCurrentText(op);
        viewer_->edFiltr()->setText(text);
        viewer_->ApplyFilter();
        return names();
    };
    // The comparison is strict, so Alfa with exactly 10.25 is left out, and Delta's NULL does not
    // match either.
    EXPECT_EQ(filter("KWOTA", ">", "10.25"), QStringList{"Beta"});
    // Had the second condition been added to the first one, KWOTA > 10.25 would still hold and
    // only Beta would be left.
    EXPECT_EQ(filter("ID", "<=", "2"), (QStringList{"Alfa", "Beta"})); // the kept line, not the filtered one
    // Applying a filter reopens the query, and the user's column must survive that.
    EXPECT_EQ(viewer_->DBGrid2()->selectedField(), QStringLiteral("ID"));
    // An empty text means no condition at all, not a search for empty values, so all four rows
    // return.
    EXPECT_EQ(filter("ID", "=", ""), (QStringList{"Alfa", "Beta", "Gamma", "Delta"}));
    // PODWOJNE is no column of the table: the server refuses the condition.
    EXPECT_EQ(filter("PODWOJNE", "=", "4"), (QStringList{"Alfa", "Beta", "Gamma", "Delta"}));

    viewer_->edFiltr()->setText(QStringLiteral("x"));
    viewer_->DBGrid2()->setSelectedField(QStringLiteral("NAZWA"));
    viewer_->GridRepainted();
    EXPECT_EQ(viewer_->lbFiltr()->text(), QStringLiteral("FILTR: NAZWA"));
    EXPECT_TRUE(viewer_->edFiltr()->text().isEmpty());
}

TEST_F(ViewerTest, ColumnSumOnlyForNumericColumns) {
    // The parameter is given before the SQL text and must still be there when show() opens the
    // query.
    ds_.setParam(QStringLiteral("MIN"), 0);
    show({"SELECT ID, NAZWA, KWOTA, CAST(KWOTA AS DOUBLE PRECISION) AS KF FROM T_VQ", "WHERE ID > :MIN",
          "ORDER BY ID"});
    // KWOTA and its floating point copy KF are summed. ID is a number too, but an integer column
    // gives no message, just like the text column NAZWA.
    struct Case {
        QString field;
        QStringList shown;
    } cases[] = {{"KWOTA", {"SUMA=30"}}, {"KF", {"SUMA=30"}}, {"ID", {}}, {"NAZWA", {}}};
    for (const Case& c : cases) {
        ui().clear();
        // Positions count from 0, so this is Beta's row. Summing has to visit every row and then
        // come back here, or the user would lose their place.
        ds_.moveTo(1);
        viewer_->DBGrid2()->setSelectedField(c.field);
        viewer_->SumaKolumny();
        EXPECT_EQ(ui().messages(), c.shown) << c.field.toStdString();
        EXPECT_EQ(ds_.recNo(), 1); // back on its row
    }
    // A new parameter value takes effect only when the query is opened again. No ID is above 100,
    // so the list is empty, and the sum is then reported as 0 instead of being left out.
    ds_.close();
    ds_.setParam(QStringLiteral("MIN"), 100);
    ds_.open();
    ui().clear();
    viewer_->DBGrid2()->setSelectedField(QStringLiteral("KWOTA"));
    viewer_->SumaKolumny();
    EXPECT_EQ(ui().messages(), QStringList{"SUMA=0"});
}

TEST_F(ViewerTest, DuplicatedPaymentEntriesGoExceptTheFirst) {
    // Payments of one invoice, keys 1 to 5 in this order: the first three are
    // the same entry (the amounts round alike), the second of them carries
    // the invoice value and is cleared instead of deleted; the fourth has
    // another receipt number and the fifth another amount.
    const char* rows[] = {"0, 100.004, 'K1'", "250, 100.00, 'K1'", "0, 100.001, 'K1'", "0, 100.00, 'K2'",
                          "0, 99.99, 'K1'"};
    for (const char* r : rows)
        exec(QStringLiteral(
                 "INSERT INTO ZAPLATY (WARTOSC, ZAPLATA, NRKPKW, ROBR, KOD, NUMFAK, DATA_FAKTURY, DATA_ZAPL, "
                 "NR_KASY, DOW_ZAPL) VALUES (") +
             QString::fromLatin1(r) +
             QStringLiteral(", 2, 7, 'FV/1', '2024-01-10', '2024-02-01', 3, 'KP 5')"));
    // The keys are given by the database. The checks below name rows by key, so the test stops
    // here if the numbering is not 1 to 5.
    ASSERT_EQ(
        scalar(QStringLiteral("SELECT LIST(KLUCZ, ',') FROM (SELECT KLUCZ FROM ZAPLATY ORDER BY KLUCZ)"))
            .toString(),
        QStringLiteral("1,2,3,4,5"));
    // In this mode Enter offers to remove duplicates of the current row.
    core::g().FormCommand = QStringLiteral("KILKAZAPL");
    // Grouping is by the exact amount, so 100.004, 100.00 and 100.001 are separate rows although
    // they count as the same payment. The order puts K1 first with its highest amount on top,
    // which makes 100.0040 the current row.
    show({"SELECT ROBR, NUMFAK, KOD, DATA_FAKTURY, DATA_ZAPL, DOW_ZAPL, NR_KASY, NRKPKW, ZAPLATA, COUNT(*) "
          "AS ILEPOZ",
          "FROM ZAPLATY WHERE ZAPLATA <> 0 GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9",
          "ORDER BY NRKPKW, ZAPLATA DESC"});
    ASSERT_EQ(ds_.value(QStringLiteral("ZAPLATA")).toString(), QStringLiteral("100.0040"));
    // A refusal must leave all five payments with their amounts.
    ui().answer(Answer::No);
    viewer_->EnterPressed();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE ZAPLATA <> 0")).toInt(), 5);

    ui().answer(Answer::Yes);
    viewer_->EnterPressed();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).last(),
              QStringLiteral("Usunć zdublowany wpis ?"));
    // Key 3 is deleted. Key 2 stays because its WARTOSC is 250: deleting it would lose the invoice
    // value, so only its payment part is emptied.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT LIST(KLUCZ, ',') FROM (SELECT KLUCZ FROM ZAPLATY ORDER BY KLUCZ)"))
            .toString(),
        QStringLiteral("1,2,4,5"));
    // A cleared payment has amount 0, empty text and the date 1899-12-30. None of the three may
    // become NULL, because joining a NULL with || would make the whole result NULL.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT ZAPLATA || '|' || DOW_ZAPL || '|' || DATA_ZAPL FROM ZAPLATY WHERE KLUCZ=2"))
                  .toString(),
              QStringLiteral("0.0000||1899-12-30"));
    // The entry that is kept retains its unrounded amount.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ZAPLATA FROM ZAPLATY WHERE KLUCZ=1")).toDouble(), 100.004);
    // The refreshed list, on the invoice of the row that followed.
    EXPECT_EQ(ds_.value(QStringLiteral("NUMFAK")).toString(), QStringLiteral("FV/1"));
    // Keys 1, 4 and 5 remain: key 3 is gone, and key 2 now has amount 0, which the query's WHERE
    // leaves out.
    EXPECT_EQ(ds_.recordCount(), 3);
}

TEST_F(ViewerTest, EuVatValueIsEditedInPlace) {
    // The table may already exist in the test database, and a second CREATE TABLE would fail.
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='TEMP_VAT_UE'"))
            .toInt() == 0)
        exec(
            QStringLiteral("CREATE TABLE TEMP_VAT_UE (ROBR INTEGER, KOD INTEGER, LP INTEGER, NGRUPA INTEGER, "
                           "NIP_UE VARCHAR(15), KOD_KRAJU VARCHAR(4), WARTOSC NUMERIC(15,4))"));
    exec(QStringLiteral("INSERT INTO TEMP_VAT_UE (ROBR, KOD, LP, NGRUPA, NIP_UE, KOD_KRAJU, WARTOSC) VALUES "
                        "(1, 7, 1, 2, 'DE1', 'DE', 100)"));
    // The same as the row before except for LP and the amount, so a write that does not take LP
    // into account would change both rows.
    exec(QStringLiteral("INSERT INTO TEMP_VAT_UE (ROBR, KOD, LP, NGRUPA, NIP_UE, KOD_KRAJU, WARTOSC) VALUES "
                        "(1, 7, 2, 2, 'DE1', 'DE', 50)"));
    // A rule of the server that refuses negative values, for the refused write below.
    exec(QStringLiteral("ALTER TABLE TEMP_VAT_UE ADD CONSTRAINT CH_VQ_WARTOSC CHECK (WARTOSC >= 0)"));
    core::g().FormCommand = QStringLiteral("VATUE");
    show({"SELECT ROBR, KOD, LP, KOD_KRAJU, NIP_UE, WARTOSC, NGRUPA FROM TEMP_VAT_UE", "ORDER BY LP"});
    ds_.moveTo(1);
    // Typed as users write it, with a space between thousands and a decimal comma. It must arrive
    // as 1234.5678 with all four decimals of the column.
    ui().answerInput(QStringLiteral("1 234,5678"));
    viewer_->EnterPressed();
    EXPECT_EQ(scalar(QStringLiteral("SELECT WARTOSC FROM TEMP_VAT_UE WHERE LP=2")).toString(),
              QStringLiteral("1234.5678"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT WARTOSC FROM TEMP_VAT_UE WHERE LP=1")).toString(),
              QStringLiteral("100.0000"));
    // After the write the list shows the new value and is still on the edited row, not back on the
    // first one.
    EXPECT_EQ(ds_.value(QStringLiteral("LP")).toInt(), 2);
    EXPECT_EQ(ds_.value(QStringLiteral("WARTOSC")).toDouble(), 1234.5678);
    // NGRUPA has to be in the query but is of no use to the reader, so the grid hides it.
    bool ngrupaShown = false;
    for (int c = 0; c < viewer_->DBGrid2()->columnCount(); ++c)
        if (viewer_->DBGrid2()->column(c).fieldName == u"NGRUPA")
            ngrupaShown = viewer_->DBGrid2()->column(c).visible;
    EXPECT_FALSE(ngrupaShown);
    // No value stands for a cancelled input box, and that must not write anything.
    ui().answerInput(std::nullopt);
    viewer_->EnterPressed();
    EXPECT_EQ(scalar(QStringLiteral("SELECT WARTOSC FROM TEMP_VAT_UE WHERE LP=2")).toString(),
              QStringLiteral("1234.5678"));

    // A write the server refuses is reported, not thrown out of the grid's key handler.
    ui().clear();
    ui().answerInput(QStringLiteral("-1"));
    // The value -1 breaks the CHECK constraint above. The single message has to contain the
    // constraint's name, so that the user learns which rule refused the write, and the stored
    // value stays 1234.5678.
    EXPECT_NO_THROW(viewer_->EnterPressed());
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("CH_VQ_WARTOSC")))
        << ui().messages().first().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT WARTOSC FROM TEMP_VAT_UE WHERE LP=2")).toString(),
              QStringLiteral("1234.5678"));
}

TEST_F(ViewerTest, AnInvoiceIsSkippedOnceHoweverOftenItIsDoubleClicked) {
    core::g().PickListQuery = QStringLiteral("TEMP_OFPSFW");
    // These two globals supply KOD and ROBR of the stored row; the invoice number comes from the
    // current row of the list.
    core::g().ChosenContractorCode = 7;
    core::g().PickedCode = 2;
    show({"SELECT NAZWA AS NUMFAK FROM T_VQ", "ORDER BY ID"});
    // Replies are used up in the order they are queued: two for Alfa, then the refusal for Beta.
    ui().answer(Answer::Yes);
    ui().answer(Answer::Yes);
    ui().answer(Answer::No);
    viewer_->DoubleClicked();
    viewer_->DoubleClicked();
    ds_.next();
    viewer_->DoubleClicked();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).first(),
              QStringLiteral("Opuścić fakturę przy następnej analizie ?"));
    // LIST joins all stored rows with commas, so a second Alfa row or a row for Beta would show up
    // in this text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(KOD || ':' || ROBR || ':' || NUMFAK) FROM TEMP_OFPSFW"))
                  .toString(),
              QStringLiteral("7:2:Alfa"));
}

// Ledger lines of an invoice go only by the administrator's hand and after
// the question; the ledger of the fiscal year is the one named.
TEST_F(ViewerTest, AnOpeningInvoiceIsRemovedOnlyByTheAdministratorWhoConfirms) {
    // The ledger table carries the year in its name. The arg() call below replaces every %1, so
    // the table name, both dates and the month all get this one year.
    const QString y = QString::number(QDate::currentDate().year());
    exec(QStringLiteral(
             "INSERT INTO FK_%1 (KOD, NUMFAK, DATA_FAKTURY, ROKMC, REJ, KONTO, KWOTA_WN, KWOTA_MA, "
             "TYP_FK, NR_DOWODU) VALUES (7, 'Alfa', '%1-01-02', '%1.01', 0, '201-00007', 10, 0, '1', "
             "'STAN POCZ')")
             .arg(y));
    core::Globals& g = core::g();
    g.PickListQuery = QStringLiteral("TEMP_OFPSFW");
    g.ChosenContractorCode = 7;
    // Decides which year's ledger is searched; it has to match the table filled above.
    g.ActiveYear = y;
    show({QStringLiteral("SELECT NAZWA AS NUMFAK, CAST('%1-01-02' AS DATE) AS DATA_FAKTURY FROM T_VQ").arg(y),
          "ORDER BY ID"});
    const auto lines = [&] {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM FK_%1 WHERE KOD = 7").arg(y)).toInt();
    };
    // The right is tested before the question: no reply is queued, and the only trace is the
    // message.
    g.IsAdministrator = false;
    viewer_->UsunStanPocz();
    EXPECT_EQ(ui().messages(), QStringList{"Usuwać zapisy księgowe może tylko administrator"});
    EXPECT_EQ(lines(), 1);
    g.IsAdministrator = true;
    // Drops the administrator message, so the question and the final message below are the only
    // ones recorded.
    ui().clear();
    ui().answer(Answer::No);
    viewer_->UsunStanPocz();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{"Usunąć z księgi zapisy faktury Alfa ?"});
    EXPECT_EQ(lines(), 1);
    ui().answer(Answer::Yes);
    viewer_->UsunStanPocz();
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(ui().messages(), QStringList{"usunięta faktura Alfa"});
}

TEST_F(ViewerTest, DependentObjectsAreDroppedByTheAdministratorOnlyWhenTheCatalogueHasThem) {
    // Empty bodies are enough, as only the presence of the procedure and the trigger in the
    // catalogue matters.
    exec(QStringLiteral("CREATE PROCEDURE P_VQ AS BEGIN END"));
    exec(QStringLiteral("CREATE TRIGGER TR_VQ FOR T_VQ BEFORE INSERT AS BEGIN END"));
    exec(QStringLiteral("CREATE TABLE T_LISTA (NAZWA VARCHAR(60))"));
    // Two names that can be dropped, one that does not exist, one with a second statement
    // attached, and the name of a table. The last three must be passed over.
    for (const char* n : {"TR_VQ", "P_VQ", "P_NIE_MA", "P_VQ; DROP TABLE T_VQ", "T_VQ"})
        exec(QStringLiteral("INSERT INTO T_LISTA VALUES ('") + QString::fromLatin1(n) + QStringLiteral("')"));
    core::g().PickListQuery = QStringLiteral("DROPPOWIAZANIA");
    core::g().IsAdministrator = true;
    show({"SELECT NAZWA FROM T_LISTA"});
    // The objects are picked in a multi-select window. Marking every row sends the unsuitable
    // names along too, so they are turned down after the choice and not by it.
    ui().answerModal([](QDialog& d) {
        auto& list = static_cast<ui::TfmNewWybZlisty&>(d);
        list.MarkAll(true);
        list.Wybierz();
        return list.result();
    });
    viewer_->DropPowiazania();
    // Names passed over are not reported, and no DROP reaches the server only to fail.
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME='P_VQ'")).toInt(),
        0);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME='TR_VQ'")).toInt(),
        0);
    // The table survives both its own entry in the list and the DROP TABLE attached to P_VQ.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='T_VQ'")).toInt(),
        1);

    // Without the administrator right nothing is offered or done.
    exec(QStringLiteral("CREATE PROCEDURE P_VQ AS BEGIN END"));
    // Taken away while the viewer is open, so the action must test the right itself and not rely
    // on its menu item having been hidden earlier.
    core::g().IsAdministrator = false;
    // An unchanged count of queued replies shows that no question or window came up.
    const int queued = ui().pendingReplies();
    viewer_->DropPowiazania();
    EXPECT_EQ(ui().pendingReplies(), queued);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME='P_VQ'")).toInt(),
        1);
}

TEST_F(ViewerTest, EmptyingATableAsksFirstAndIsLogged) {
    exec(QStringLiteral("CREATE TABLE T_ILE (NAZWA VARCHAR(40), ILE INTEGER)"));
    exec(QStringLiteral("INSERT INTO T_ILE VALUES ('T_VQ', 4)"));
    // The quotation mark would close a quoted table name and let the rest be read as SQL. No table
    // has this name, so it must be refused before any statement is built from it.
    exec(QStringLiteral("INSERT INTO T_ILE VALUES ('T_VQ\" CASCADE', 0)"));
    core::g().InfoMessage = QStringLiteral("ILOŚĆ REKORDÓW W TABELACH");
    core::g().IsAdministrator = true;
    // Sorting by ILE downwards makes T_VQ, with 4, the current row and the odd name the next one.
    show({"SELECT NAZWA, ILE FROM T_ILE", "ORDER BY ILE DESC"});
    ui().answer(Answer::No);
    viewer_->OproznijTabele();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList{"Opróżnić tabelę T_VQ ?"});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_VQ")).toInt(), 4);

    ui().answer(Answer::Yes);
    viewer_->OproznijTabele();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_VQ")).toInt(), 0);
    // Emptying a table cannot be undone from the list, so an entry naming the table is left in
    // COROBIL.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT OPIS FROM COROBIL WHERE OPERACJA='OPRÓŻNIENIE TABELI'")).toString(),
        QStringLiteral("Opróżniono tabelę T_VQ"));

    // A name the catalogue does not hold is not asked about.
    ds_.next();
    ui().clear();
    viewer_->OproznijTabele();
    // An empty log covers both questions and messages.
    EXPECT_TRUE(ui().log().empty());
    core::g().IsAdministrator = false;
    // Back on a table that does exist, so this time only the lack of the administrator right can
    // stop the action.
    ds_.first();
    viewer_->OproznijTabele();
    EXPECT_TRUE(ui().log().empty());
}

TEST_F(ViewerTest, PkwiuListIsExportedUnderItsOwnName) {
    core::g().InfoMessage = QStringLiteral("Wykaz PKWIU z rejestrów");
    show({"SELECT ID, NAZWA FROM T_VQ", "ORDER BY ID"});
    QString offered;
    // Notes the file name offered and then rejects the window, so the test ends without an export.
    ui().answerModal([&](QDialog& d) {
        offered = static_cast<ui::TfmNowyXLS&>(d).edPlik()->text();
        return static_cast<int>(QDialog::Rejected);
    });
    viewer_->EksportXls();
    EXPECT_EQ(offered, QStringLiteral("PKWIU.XLS"));
}

TEST_F(ViewerTest, ModalTwinWritesItsListToAWorkbook) {
    exec(QStringLiteral(
        "CREATE TABLE T_OBR (KONTO VARCHAR(10), KWOTA NUMERIC(12,2), DATA DATE, NAZWAKIER VARCHAR(10))"));
    exec(QStringLiteral("INSERT INTO T_OBR VALUES ('201', 12.5, '2024-05-06', 'Północ')"));
    // The date 1900-01-01 plays the part of an empty date; see the cell check below.
    exec(QStringLiteral("INSERT INTO T_OBR VALUES ('202', 1, '1900-01-01', 'Południe')"));
    core::g().InfoMessage = QStringLiteral("Obroty kontrahenta");
    ds_.setSql(QStringLiteral("SELECT KONTO, KWOTA, DATA, NAZWAKIER FROM T_OBR ORDER BY KONTO"));
    ds_.open();
    // Built directly on the data set, unlike the viewer that Pokaz hands out, so several parts of
    // the fixture such as viewer_ are not involved.
    ui::TfmViewQueryModal w(ds_);
    EXPECT_EQ(w.LabelTytul()->text(), QStringLiteral("Obroty kontrahenta"));
    QStringList opened;
    // OpenFile() gives access to a replaceable function. The test's own one notes the path, so no
    // outside program is started. It refers to a local list and must be removed before the test
    // returns.
    ui::TfmNowyXLS::OpenFile() = [&](const QString& p) {
        opened << p;
        return true;
    };
    ui().answer(Answer::Yes);
    w.Xls();
    ui::TfmNowyXLS::OpenFile() = nullptr;
    // The file is named after the first word of the title "Obroty kontrahenta".
    const QString file = folder() + QStringLiteral("XLS/Obroty.xls");
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Plik XLS (") + file +
                          QStringLiteral(") został utworzony.Pokazać XLS ?")});
    EXPECT_EQ(opened, QStringList{file});
    // The name ends in .xls, yet the content is read as an XLSX workbook. Row 0 holds the field
    // names and the data start in row 1.
    const auto wb = exporttest::ReadXlsx(file);
    ASSERT_TRUE(wb.has_value());
    EXPECT_EQ(wb->text(0, 0), QStringLiteral("KONTO"));
    EXPECT_EQ(wb->text(0, 3), QStringLiteral("NAZWAKIER"));
    EXPECT_EQ(wb->text(1, 0), QStringLiteral("201"));
    // Amounts and dates must be real cell values that a spreadsheet can calculate with, not text.
    EXPECT_EQ(wb->at(1, 1)->number, 12.5);
    EXPECT_EQ(wb->at(1, 2)->date(), QDate(2024, 5, 6));
    // The empty date is written as ten spaces, the length of a written date.
    EXPECT_EQ(wb->text(2, 2), QString(10, u' '));
    // NAZWAKIER keeps its heading, but its values are not written.
    EXPECT_FALSE(wb->at(1, 3).has_value());
}

} // namespace
