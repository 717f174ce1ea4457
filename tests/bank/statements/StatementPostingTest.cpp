// Posting a batch into its report from the import window and taking it back:
// only ready lines, posting again, internal documents, learned accounts,
// renumbering by payment date, refusals and failures, and two postings
// into one report at once under direct booking.
#include "tests/bank/statements/StatementFixture.h"

#include "bank/statements/StatementText.h"
#include "bank/windows/fImportujWyciag.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dZapis.h"
#include "core/writer/detail/SaveRoutines.h"
#include "platform/db/Plans.h"
#include "platform/db/Statements.h"
#include "server/accounting/DebtorProcedures.h"
#include "tests/support/Plans.h"

#include <QPushButton>
#include <future>
#include <thread>

namespace banktest {
namespace {

const QString kAccountX = QStringLiteral("11112222333344445555666677");

// Holds one batch whose lines stand in different states, with the open invoices and allocations
// they refer to, and posts it through import().Post with a scripted answer for the statement
// number. Results are compared as table rows: the ledger, the settlements, the turnover and the
// lines' own status, where 3 means posted.
class StatementPosting : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        if (HasFatalFailure()) return;
        zapis_ = std::make_unique<core::TdmZapis>(db());
        core::setDmZapis(zapis_.get());
        insert(QStringLiteral("DOK_KASY"),
               {{QStringLiteral("SYMBOL"), "KP"}, {QStringLiteral("WZOR"), "KP[LICZ4]"}});
        insert(QStringLiteral("DOK_KASY"),
               {{QStringLiteral("SYMBOL"), "KW"}, {QStringLiteral("WZOR"), "KW[LICZ4][REJ]"}});
        contractor(7, QStringLiteral("ALFA"));
        contractor(8, QStringLiteral("BETA"));
        for (const auto& [numfak, robr, value, paid] :
             {std::tuple{"F1", 2, "100.00", "0"}, std::tuple{"F2", 2, "50.00", "0"},
              std::tuple{"P1", 1, "300.00", "100.00"}})
            item(7, robr, QString::fromLatin1(numfak), d(3, 1), value, paid,
                 {{QStringLiteral("ROKMC"), period(3)}, {QStringLiteral("TERM_ZAPL"), d(3, 15)}});
        // A fee booked to its account, with a second debit row on 402.
        insert(QStringLiteral("DEFWYCIAGI"), {{QStringLiteral("TYP"), 3},
                                              {QStringLiteral("TRESC"), "PROWIZJA"},
                                              {QStringLiteral("KONTO"), "404-01;402WN;"}});
        import().batch = 5;
        line(1, "111", "150.00", 7, 1, "LA", kAccountX);
        line(2, "222", "200.00", 7, 2, "LB");
        line(3, "111", "10.00", 0, 0, "LC");
        line(4, "222", "30.00", 999999, 1, "PROWIZJA BANKOWA", {}, "404-01");
        line(5, "222", "7.00", 999999, 1, "PODATEK", {}, ""); // no account found by the keywords
        // allocate looks up the line's key, so the lines have to be inserted first and
        // import().batch set before that.
        allocate(1, "F1", 2, "100.00", "201-00007");
        allocate(1, "F2", 2, "50.00", "201-00007");
        allocate(2, "P1", 1, "200.00", "202-7");
    }
    // The profile options and the administrator flag are shared by the whole process, so a test
    // that set them would otherwise change the ones run after it.
    void TearDown() override {
        core::clearProfileOverrides();
        core::g().IsAdministrator = false;
        core::setDmZapis(nullptr);
        zapis_.reset();
        StatementTest::TearDown();
    }
    void line(int lp, const char* side, const char* amount, int kod, int status, const QString& title,
              const QString& account = {}, const QString& konto = {}) {
        insert(QStringLiteral("TEMP_WYCIAG"), {{QStringLiteral("NR_PACZKI"), 5},
                                               {QStringLiteral("NR_WYCIAGU"), "WB 7"},
                                               {QStringLiteral("LP"), lp},
                                               {QStringLiteral("STRONA"), side},
                                               {QStringLiteral("DATA"), d(3, 20)},
                                               {QStringLiteral("DATA_WPLATY"), d(3, 20)},
                                               {QStringLiteral("KOD"), kod},
                                               {QStringLiteral("KWOTA"), dec(amount)},
                                               {QStringLiteral("SUMA_WPL"), dec(status == 1 ? amount : "0")},
                                               {QStringLiteral("TYTULEM"), title},
                                               {QStringLiteral("RACHUNEK"), account},
                                               {QStringLiteral("KONTO"), konto},
                                               {QStringLiteral("PLIKBANK"), "Elixir_5.txt"},
                                               {QStringLiteral("STATUS"), status}});
    }
    void allocate(int lp, const char* numfak, int robr, const char* amount, const char* account) {
        insert(QStringLiteral("TEMP_FADOWYCIAGU"), {{QStringLiteral("KLUCZP"), lineKey(lp)},
                                                    {QStringLiteral("NR_PACZKI"), 5},
                                                    {QStringLiteral("KOD"), 7},
                                                    {QStringLiteral("NUMFAK"), numfak},
                                                    {QStringLiteral("DATA_FAKTURY"), d(3, 1)},
                                                    {QStringLiteral("KWOTA_PRZEL"), dec(amount)},
                                                    {QStringLiteral("ROBR"), robr},
                                                    {QStringLiteral("KONTO"), account},
                                                    {QStringLiteral("TRESC"), "F-ra:ALFA"},
                                                    {QStringLiteral("FANO"), 0}});
    }
    // The answer has to be queued before Post runs, because the call asks for the number and takes
    // the scripted reply at once.
    bool post(const QString& statement = QStringLiteral("W/1")) {
        ui().answerInput(statement);
        return import().Post(*zapis_, QString(), QStringLiteral("Elixir_5.txt"));
    }
    QStringList ledger() {
        return table(QStringLiteral("SELECT * FROM FK_%1").arg(year()), {"KONTO", "KWOTA_WN", "KWOTA_MA"});
    }
    QStringList settlements() {
        return table(QStringLiteral("SELECT * FROM ZAPLATY WHERE KOD = 7"), {"NUMFAK", "WARTOSC", "ZAPLATA"});
    }
    QStringList turnover() {
        return table(QStringLiteral("SELECT * FROM FKMIES%1").arg(year()), {"KONTO", "KWOTA_WN", "KWOTA_MA"});
    }
    QStringList statuses() {
        return table(QStringLiteral("SELECT * FROM TEMP_WYCIAG WHERE NR_PACZKI = 5"),
                     {"TYTULEM", "STATUS", "WYCIAG"});
    }
    QStringList inputCaptions() {
        QStringList c;
        for (const auto& e : ui().log())
            if (e.kind == core::ScriptedInteraction::Kind::Input) c << e.caption;
        return c;
    }
    // Makes the year's posting procedure fail after it changed the batch.
    void breakPosting() {
        // The batch is changed before the division by zero, so a posting whose work was not rolled
        // back would show STATUS 0.
        exec(QStringLiteral("CREATE OR ALTER PROCEDURE P_KSIEGUJWYCIAG%1 (PROKMC VARCHAR(7), PREJ INTEGER, "
                            "PNR_PACZKI INTEGER, PNR_DOWODU VARCHAR(30), PKASUJ INTEGER, PDATA0 DATE, "
                            "PNR_WYCIAG VARCHAR(30) = '') AS DECLARE VARIABLE X INTEGER; BEGIN "
                            "UPDATE TEMP_WYCIAG SET STATUS = 0 WHERE NR_PACZKI = :PNR_PACZKI; X = 1 / 0; END")
                 .arg(year()));
    }

    std::unique_ptr<core::TdmZapis> zapis_;
};

TEST_F(StatementPosting, OnlyReadyLinesArePostedAndPostingAgainCountsOnce) {
    ASSERT_TRUE(post()) << ui().messages().join('\n').toStdString();
    EXPECT_EQ(inputCaptions(), QStringList{"Wprowadź nr wyciągu"});
    // The posting says what it wrote: the three ready lines, in and out.
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Wyciąg nr W/1 zaksięgowany.\nPozycji: 3, wpływy: "
                                                          "150.00 zł, wydatki: 37.00 zł.")});
    // Line 2 (located) and line 3 (unmatched) write nothing; the fee adds its
    // definition's debit row; the line without an account is posted without one.
    EXPECT_EQ(ledger(), (QStringList{"201-00007|0.00|100.00", "201-00007|0.00|50.00", "402|30.00|0.00",
                                     "404-01|30.00|0.00", "|0.00|150.00", "|7.00|0.00"}));
    EXPECT_EQ(settlements(), (QStringList{"F1|0.00|100.00", "F1|100.00|0.00", "F2|0.00|50.00",
                                          "F2|50.00|0.00", "P1|300.00|100.00"}));
    // Posted lines carry 3 and the number entered; the lines passed over keep their status and an
    // empty number.
    EXPECT_EQ(statuses(),
              (QStringList{"LA|3|W/1", "LB|2|", "LC|0|", "PODATEK|3|W/1", "PROWIZJA BANKOWA|3|W/1"}));

    // Line 2 becomes ready; posting again replaces the first posting.
    exec(QStringLiteral("UPDATE TEMP_WYCIAG SET STATUS = 1, SUMA_WPL = KWOTA WHERE TYTULEM = 'LB'"));
    ASSERT_TRUE(post());
    const QStringList twice = ledger();
    // The one new row is 202-7 with 200.00; a posting added on top of the first would show the
    // others twice.
    EXPECT_EQ(twice, (QStringList{"201-00007|0.00|100.00", "201-00007|0.00|50.00", "202-7|200.00|0.00",
                                  "402|30.00|0.00", "404-01|30.00|0.00", "|0.00|150.00", "|7.00|0.00"}));
    EXPECT_EQ(settlements(), (QStringList{"F1|0.00|100.00", "F1|100.00|0.00", "F2|0.00|50.00",
                                          "F2|50.00|0.00", "P1|0.00|200.00", "P1|300.00|100.00"}));
    const QStringList turnedOver = turnover();
    // The first four rows are those with an account; 100.00 + 50.00 are joined as 150.00 and have
    // not grown to 300.00 by the second posting.
    EXPECT_EQ(turnedOver.mid(0, 4), (QStringList{"201-00007|0.00|150.00", "202-7|200.00|0.00",
                                                 "402|30.00|0.00", "404-01|30.00|0.00"}));
    // The same as one posting of these lines into an empty report.
    const QStringList paid = settlements();
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(import().Unpost(*zapis_));
    ASSERT_TRUE(post());
    // Posting, posting again, taking back and posting once more must end in the same three tables;
    // the turnover is compared in full this time.
    EXPECT_EQ(ledger(), twice);
    EXPECT_EQ(settlements(), paid);
    EXPECT_EQ(turnover(), turnedOver);
}

// No statement of a batch's posting, nor a procedure body or trigger it
// reaches, reads the ledger, the settlements or the report lines from end to
// end (the server's plans; tests/support/Plans.h).
TEST_F(StatementPosting, PostingScansNoHistory) {
    QStringList statements;
    fb::setPrepareTrace([&](fb::Database& on, const QString& sql) {
        if (&on == &db() && !statements.contains(sql)) statements << sql;
    });
    const bool posted = post();
    // The callback refers to a local list, so it is removed before an ASSERT can leave the test.
    fb::setPrepareTrace({});
    ASSERT_TRUE(posted) << ui().messages().join('\n').toStdString();

    fb::inOwnTransaction(db(), [&](fb::Transaction& tr) {
        QStringList visited;
        const QStringList found = testsupport::historyScans(db(), tr, statements, &visited);
        // Shows that the search went into the posting procedure's body; otherwise an empty list of
        // scans could mean that nothing was examined.
        EXPECT_FALSE(visited.filter(QStringLiteral("procedure P_KSIEGUJWYCIAG")).isEmpty())
            << visited.join(u'\n').toStdString();
        EXPECT_EQ(found, QStringList()) << statements.join(u'\n').toStdString();
    });
}

// A batch taken back from a register month already posted to the general
// ledger leaves that ledger's sums as the lines still posted make them; the
// sums of another register stay.
TEST_F(StatementPosting, TakingBackFromAPostedMonthBringsTheLedgersSumsInStep) {
    ASSERT_TRUE(post()) << ui().messages().join('\n').toStdString();
    const QString y = QString::number(year());
    // Marks the register's ledger rows as posted to the general ledger, the state in which taking
    // back has to correct the sums too.
    exec(QStringLiteral("UPDATE FK_%1 SET KSIEGOWANE = 'T' WHERE REJ = 3").arg(y));
    exec(QStringLiteral(
             "INSERT INTO KS_GL%1 (ROKMC, REJ, KONTO, KWOTA_WN, KWOTA_MA) SELECT ROKMC, REJ, KONTO, "
             "SUM(KWOTA_WN), SUM(KWOTA_MA) FROM FK_%1 WHERE REJ = 3 AND TYP_FK = '1' AND KONTO <> '' "
             "GROUP BY ROKMC, REJ, KONTO")
             .arg(y));
    // Register 1 has a sum on 402 as well, the account the fee used in register 3, so a correction
    // that looked at the account alone would change the 5.
    exec(QStringLiteral(
             "INSERT INTO KS_GL%1 (ROKMC, REJ, KONTO, KWOTA_WN, KWOTA_MA) VALUES ('%2', 1, '402', 5, 0)")
             .arg(y, period(3)));
    exec(QStringLiteral("INSERT INTO FKSUREJ (ROKMC, REJ, LP, KWOTA_WN, KWOTA_MA) SELECT ROKMC, 3, 0, "
                        "SUM(KWOTA_WN), SUM(KWOTA_MA) FROM KS_GL%1 WHERE REJ = 3 GROUP BY ROKMC")
             .arg(y));
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(import().Unpost(*zapis_)) << ui().messages().join('\n').toStdString();
    // The batch was all that register 3 had, so its rows must be gone and not left at zero.
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM KS_GL%1").arg(y), {"REJ", "KONTO", "KWOTA_WN", "KWOTA_MA"}),
              QStringList{"1|402|5.00|0.00"});
    EXPECT_TRUE(table(QStringLiteral("SELECT * FROM FKSUREJ"), {"REJ"}).isEmpty());
}

TEST_F(StatementPosting, InternalDocumentsAllocateTheWholeAmountToTheLinesAccount) {
    exec(QStringLiteral("UPDATE TEMP_WYCIAG SET STATUS = 0, SUMA_WPL = 0 WHERE KOD = 999999"));
    import().ConfirmInternalDocuments(QStringLiteral("Elixir_5.txt"));
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM TEMP_FADOWYCIAGU WHERE KOD = 999999"),
                    {"NUMFAK", "ROBR", "KWOTA_PRZEL", "KONTO", "STRONA", "TRESC"}),
              (QStringList{"|0|30.00|404-01|222|PROWIZJA BANKOWA", "|0|7.00||222|PODATEK"}));
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM TEMP_WYCIAG WHERE KOD = 999999"), {"STATUS", "SUMA_WPL"}),
              (QStringList{"1|30.00", "1|7.00"}));
}

TEST_F(StatementPosting, UnpostingRestoresInvoicesAndRemovesPrepayments) {
    // SUMA_WPL is left at 0 here; that LB later shows the number W/1 means that the status alone
    // lets the line be posted.
    exec(QStringLiteral("UPDATE TEMP_WYCIAG SET STATUS = 1 WHERE TYTULEM = 'LB'"));
    ASSERT_TRUE(post());
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(import().Unpost(*zapis_)) << ui().messages().join('\n').toStdString();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{"Wykasować wyciąg z obrotów FK ?"});
    EXPECT_TRUE(ledger().isEmpty());
    // The payment rows are gone and the invoices' own rows remain. P1 keeps 100.00, which was paid
    // before the batch and is no part of it.
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM ZAPLATY WHERE KOD = 7"),
                    {"NUMFAK", "WARTOSC", "ZAPLATA", "PACZKA_WB"}),
              (QStringList{"F1|100.00|0.00|0", "F2|50.00|0.00|0", "P1|300.00|100.00|0"}));
    // Lines return to ready, 1, and keep the number W/1; LC was not posted and has none.
    EXPECT_EQ(statuses(),
              (QStringList{"LA|1|W/1", "LB|1|W/1", "LC|0|", "PODATEK|1|W/1", "PROWIZJA BANKOWA|1|W/1"}));

    // No to the question leaves the posting alone.
    ASSERT_TRUE(post());
    ui().answer(core::Answer::No);
    EXPECT_FALSE(import().Unpost(*zapis_));
    EXPECT_FALSE(ledger().isEmpty());
}

TEST_F(StatementPosting, LearningMovesAnAccountToThePostedLinesContractor) {
    insert(QStringLiteral("BENEF_KD"), {{QStringLiteral("KOD"), 8},
                                        {QStringLiteral("KONTO"), kAccountX},
                                        {QStringLiteral("RACHUNEK"), kAccountX},
                                        {QStringLiteral("NR_BANKU"), "wyciag"}});
    ASSERT_TRUE(post());
    // One row is expected, so the existing one is changed and no second is added. KIEDY holds the
    // day as a number: 5 March 2024 is 240305.
    EXPECT_EQ(
        table(QStringLiteral("SELECT * FROM BENEF_KD"), {"KOD", "KONTO", "RACHUNEK", "KIEDY", "NR_BANKU"}),
        QStringList{"7|" + kAccountX + "|" + kAccountX + "|" +
                    QString::number(QDate::currentDate().toString(QStringLiteral("yyMMdd")).toInt()) +
                    "|wyciag"});
}

TEST_F(StatementPosting, RefusalsAndFailuresLeaveTheBatchAsItWas) {
    const QStringList before = statuses();
    // Cancelled number.
    ui().answerInput(std::nullopt);
    EXPECT_FALSE(import().Post(*zapis_, QString(), QStringLiteral("Elixir_5.txt")));
    // A closed month.
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', '1')").arg(period(3)));
    EXPECT_FALSE(post());
    // The single message also shows that the cancelled posting before it said nothing.
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(import().Unpost(*zapis_));
    EXPECT_EQ(ui().messages().last(), core::ClosedMonthText());
    exec(QStringLiteral("DELETE FROM ENDMCAFK"));
    EXPECT_TRUE(ledger().isEmpty());
    EXPECT_EQ(statuses(), before);

    // The procedure fails: its message is shown, and for an administrator logged.
    ASSERT_TRUE(post());
    // A successful posting comes first, so that the failing one has ledger rows and statuses it
    // could damage.
    const QStringList posted = ledger();
    const QStringList postedStatuses = statuses();
    breakPosting();
    core::g().IsAdministrator = true;
    ui().clear();
    EXPECT_FALSE(post());
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages()[0].contains(QStringLiteral("divide by zero"), Qt::CaseInsensitive) ||
                ui().messages()[0].contains(QStringLiteral("division by zero"), Qt::CaseInsensitive))
        << ui().messages()[0].toStdString();
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM COROBIL WHERE OPERACJA = 'ksWyc'"), {"PROGRAM"}),
              QStringList{"FK"});
    // Taking back fails as loudly.
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(import().Unpost(*zapis_));
    EXPECT_EQ(ui().messages().size(), 2);
    EXPECT_EQ(ledger(), posted);
    // The broken procedure sets STATUS to 0 before it fails, so statuses still at 3 show that its
    // work was rolled back.
    EXPECT_EQ(statuses(), postedStatuses);
}

TEST_F(StatementPosting, LinesDatedByPaymentAreNumberedWithinEachDate) {
    // The option is set before recreate, so the procedure is made again with the option on.
    core::setProfileOption(QStringLiteral("StatementLinesDatedByPayment"), true);
    recreate(server::debtors::P_KSIEGUJWYCIAG(QString::number(year())));
    call(QStringLiteral("UPDATE TEMP_WYCIAG SET DATA_WPLATY = :D WHERE TYTULEM IN ('LC', 'PODATEK')"),
         {{QStringLiteral("D"), d(3, 22)}});
    ASSERT_TRUE(post());
    // Numbering starts at 1 for each date: 20 March has the fee 1, LB 2 and LA 3, and 22 March has
    // PODATEK 1 and LC 2. LB and LC are numbered too, although they are not posted.
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM TEMP_WYCIAG"), {"TYTULEM", "LP"}),
              (QStringList{"LA|3", "LB|2", "LC|2", "PODATEK|1", "PROWIZJA BANKOWA|1"}));
}

TEST_F(StatementPosting, TwoDirectPostingsIntoOneReportAtOnceGetTheirOwnPositions) {
    core::setProfileOption(QStringLiteral("DirectStatementBooking"), true);
    recreate(server::debtors::P_KSIEGUJWYCIAG(QString::number(year())));
    // A second batch of the same report, posted by another workstation.
    for (int lp = 1; lp <= 2; ++lp)
        insert(QStringLiteral("TEMP_WYCIAG"), {{QStringLiteral("NR_PACZKI"), 6},
                                               {QStringLiteral("LP"), lp},
                                               {QStringLiteral("STRONA"), "111"},
                                               {QStringLiteral("DATA"), d(3, 20)},
                                               {QStringLiteral("DATA_WPLATY"), d(3, 20)},
                                               {QStringLiteral("KOD"), 8},
                                               {QStringLiteral("KWOTA"), dec("5.00")},
                                               {QStringLiteral("STATUS"), 1}});
    // holding tells the test that the other posting has written its rows and not yet committed;
    // release lets it commit.
    std::promise<void> holding;
    std::promise<void> release;
    QString otherError;
    std::thread other([&] {
        try {
            const auto station = secondConnection();
            fb::Transaction tr(*station);
            tr.start();
            // The register's row is locked before the procedure runs, and the lock is held until
            // the commit below, so a second posting that takes it must wait.
            core::LockRegisterRow(*station, tr, kRegister);
            fb::execute(*station, tr,
                        QStringLiteral(
                            "EXECUTE PROCEDURE P_KSIEGUJWYCIAG%1(:P, :R, 6, 'WB 7', 1, '1899-12-30', 'W/2')")
                            .arg(year()),
                        {{QStringLiteral("P"), period(3)}, {QStringLiteral("R"), kRegister}});
            holding.set_value();
            // The timeout prevents a deadlock: the test signals release after post() has returned,
            // and post() may itself be waiting for this transaction to end. After 500 ms the
            // commit goes ahead anyway.
            release.get_future().wait_for(std::chrono::milliseconds(500));
            tr.commit();
        } catch (const std::exception& e) {
            // An exception leaving the thread would end the whole program, so its text is kept for
            // the assertion after join.
            otherError = QString::fromUtf8(e.what());
            // Without this the test would wait for holding without end if the posting failed
            // early.
            holding.set_value();
        }
    });
    holding.get_future().wait();
    const bool posted = post();
    release.set_value();
    // join comes before the assertions: leaving the test with a joinable thread would terminate
    // the program, and otherError may be read only after the thread has ended.
    other.join();
    ASSERT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    ASSERT_TRUE(posted) << ui().messages().join('\n').toStdString();
    const QList<fb::Value> positions = fb::readColumn(
        db(), QStringLiteral("SELECT LP_REJ FROM FK_%1 WHERE REJ = :R ORDER BY LP_REJ").arg(year()),
        {{QStringLiteral("R"), kRegister}});
    ASSERT_EQ(positions.size(), 7); // two lines of the other batch, five of this one
    // Positions run from 1 to 7 without a gap or a repeat; two postings that had both read the
    // same last position would show one twice.
    for (qsizetype i = 0; i < positions.size(); ++i)
        EXPECT_EQ(positions[i].toInt(), i + 1);
}

TEST_F(StatementPosting, TheWindowsCommands) {
    core::Globals& gl = core::g();
    // The window takes its report, date, file and batch from the globals, so they are set before
    // it is made.
    gl.RegisterFilter = QStringLiteral("WB 7");
    gl.ImportReportDate = d(3, 20);
    gl.SharedNumber = bank::statements::ElixirFile;
    gl.ImportFileFilter = folder() + QStringLiteral("/Elixir_5.txt");
    gl.StatementPackageNumber = 5;
    {
        bank::TfmImportujWyciag w;
        // The posting button becomes usable through FormShow, not on construction.
        EXPECT_FALSE(w.btnZaksieguj()->isEnabled());
        w.FormShow();
        ASSERT_TRUE(w.btnZaksieguj()->isEnabled());
        // The number offered: the report's, the current line having none.
        w.btnZaksieguj()->click();
        EXPECT_EQ(statuses(),
                  (QStringList{"LA|3|WB 7", "LB|2|", "LC|0|", "PODATEK|3|WB 7", "PROWIZJA BANKOWA|3|WB 7"}));
        ui().answer(core::Answer::Yes);
        w.BitBtn2()->click();
        EXPECT_TRUE(ledger().isEmpty());
    }
    gl.RegisterFilter.clear();
    gl.StatementPackageNumber = 0;
    gl.ImportFileFilter.clear();
}

} // namespace
} // namespace banktest
