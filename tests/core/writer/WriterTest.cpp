/*
 * Runs the writer against a test database and checks the rows it leaves in the ledger, the monthly
 * balances, the purchase register, the counters and the error logs. Writes are mostly made inside
 * RunSave, which commits when its body returns and undoes the work and returns false when the body
 * throws. Balances kept up line by line through addToMonthBalance are compared with two other ways
 * to the same figures, RebuildMonthBalances and the procedure P_AKTUFKMIES. The tests also read
 * the scripted operator's messages, since some failures must be shown and others must stay silent.
 */
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/Save.h"
#include "platform/data/DataSet.h"
#include "tests/support/writer/WriterFixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using core::Money;
using writertest::WriterTest;
using writertest::year;

// The argument is in hundredths: zl(12345) is 123.45.
Money zl(qint64 cents) {
    return Money::fromCents(cents);
}

class Writer : public WriterTest {
protected:
    // The tests work in March of the fixture's year; April serves as the neighbouring month that
    // has to stay apart.
    QString period() const { return year() + QStringLiteral(".03"); }
    // The synthetic account and the kind come back as the last two parts of a balance row, as in
    // "201|R" for 201-00012.
    void addAccount(const QString& account, const QString& name, const QString& synthetic,
                    const QString& kind) {
        exec(QStringLiteral(
                 "INSERT INTO KONTA%1 (KONTO, NAZWA, K_SYNT, RO_KONTA) VALUES ('%2', '%3', '%4', '%5')")
                 .arg(year(), account, name, synthetic, kind));
    }
    // The number fills both places of %1, so register 3 is named 'Rejestr 3'. An empty account
    // means that postings in this register get no opposite side.
    void addRegister(int reg, const QString& account) {
        exec(QStringLiteral(
                 "INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (%1, 'Rejestr %1', 'D', '%2')")
                 .arg(reg)
                 .arg(account));
    }
    // One ledger line written in the running save, with its monthly balance.
    void postLine(int reg, const QString& account, qint64 debit, qint64 credit) {
        // The line goes through the writer's own query and so belongs to the transaction of the
        // running save; a failed save takes it back together with the balance.
        fb::Query& q = zapis().IBSQLZapis();
        q.setSql(
            QStringLiteral("INSERT INTO FK_") + year() +
            QStringLiteral(" (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, DATA) "
                           "VALUES (0, :ROKMC, :REJ, 1, :KONTO, :WN, :MA, '1', 'D1', :DATA)"));
        q.setParam(QStringLiteral("ROKMC"), period());
        q.setParam(QStringLiteral("REJ"), reg);
        q.setParam(QStringLiteral("KONTO"), account);
        q.setParam(QStringLiteral("WN"), zl(debit));
        q.setParam(QStringLiteral("MA"), zl(credit));
        q.setParam(QStringLiteral("DATA"), QDate(year().toInt(), 3, 10));
        q.execute();
        // Save::running needs a save in progress, so postLine may only be called from inside
        // RunSave. Register 0 holds opening entries and changes the opening columns; any other
        // register changes the month's turnover.
        core::Save::running(zapis()).addToMonthBalance(year().toInt(), 3, reg == 0 ? 0 : 1, reg, account,
                                                       zl(debit), zl(credit));
    }
    int count(const QString& sql) { return static_cast<int>(scalar(sql).toInt()); }
};

TEST_F(Writer, BalancesWrittenWithTheLinesEqualAMonthRebuild) {
    addAccount(QStringLiteral("100"), QStringLiteral("Kasa"), QStringLiteral("100"), QStringLiteral("B"));
    addAccount(QStringLiteral("201-00012"), QStringLiteral("Dostawca"), QStringLiteral("201"),
               QStringLiteral("R"));
    addRegister(3, QString());
    // Eight lines make four documents of two lines each, and the two sides of each document are
    // equal.
    const std::tuple<int, const char*, qint64, qint64> lines[] = {
        {0, "100", 50000, 0},       {0, "201-00012", 0, 50000}, {3, "100", 12345, 0},
        {3, "201-00012", 0, 12345}, {3, "402-7", 999, 0},       {3, "100", 0, 999},
        {3, "201-00012", 20000, 0}, {3, "100", 0, 20000},
    };
    for (int doc = 0; doc < 4; ++doc) {
        ASSERT_TRUE(zapis().RunSave([&] {
            for (int i = doc * 2; i < doc * 2 + 2; ++i) {
                const auto& [reg, account, wn, ma] = lines[i];
                postLine(reg, QString::fromLatin1(account), wn, ma);
            }
        }));
    }
    const QStringList written = balanceRows(period());
    // Account 100 has 500.00 from the opening entry, 123.45 in debits, and 9.99 + 200.00 = 209.99
    // in credits. Account 402-7 is not in the chart of accounts and still gets a row, with
    // synthetic account 402 and kind B.
    EXPECT_EQ(written, (QStringList{QStringLiteral("100|500.00|0.00|123.45|209.99|100|B"),
                                    QStringLiteral("201-00012|0.00|500.00|200.00|123.45|201|R"),
                                    QStringLiteral("402-7|0.00|0.00|9.99|0.00|402|B")}));
    // The rebuild starts from the ledger lines alone, so equal rows show that the step-by-step
    // balances have not drifted.
    zapis().RebuildMonthBalances(period(), year());
    EXPECT_EQ(balanceRows(period()), written);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
}

TEST_F(Writer, RegisterAccountTakesTheOppositeSide) {
    addRegister(5, QStringLiteral("131-1"));
    ASSERT_TRUE(zapis().RunSave([&](core::Save& save) {
        save.addToMonthBalance(year().toInt(), 3, 1, 5, QStringLiteral("402"), zl(10000), zl(0));
    }));
    // The four figures are opening debit, opening credit, debit and credit. The 100.00 debited to
    // 402 appears as a credit on 131-1, the account of register 5, without a second call.
    EXPECT_EQ(balance(QStringLiteral("402"), period()), (std::vector<qint64>{0, 0, 10000, 0}));
    EXPECT_EQ(balance(QStringLiteral("131-1"), period()), (std::vector<qint64>{0, 0, 0, 10000}));
}

TEST_F(Writer, BalanceChangesMatchTheProcedure) {
    // The writer changes a row that exists by a statement of its own and
    // leaves a missing row to the procedure: each case is run both ways, the
    // writer's in March and the procedure's in April, from the same row.
    struct Case {
        // 0 changes the opening columns and 1 the turnover. 2 is neither, and there the writer
        // only has to do what the procedure does.
        int robr;
        bool add;
        const char* row; // the row before, as "WN0, MA0, WN, MA"; nullptr for none
    };
    // Besides full rows the cases cover NULL amounts, which must count the same on both ways, and
    // missing rows, which one of the two sides has to create.
    const Case cases[] = {
        {1, true, "1, 2, 3, 4"},  {1, false, "1, 2, 3, 4"},      {0, true, "1, 2, 3, 4"},
        {0, false, "1, 2, 3, 4"}, {1, true, "1, 2, NULL, NULL"}, {0, true, "NULL, NULL, 3, 4"},
        {1, true, nullptr},       {0, false, nullptr},           {2, true, "1, 2, 3, 4"},
        {2, true, nullptr},
    };
    const QString april = year() + QStringLiteral(".04");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Each case has its own account, 402-0 to 402-9, so no case sees the result of another.
        const QString account = QStringLiteral("402-%1").arg(i);
        if (c.row)
            for (const QString& p : {period(), april})
                exec(QStringLiteral(
                         "INSERT INTO FKMIES%1 (KONTO, NAZWA, ROKMC, K_SYNT, TYP, KWOTA_WN0, "
                         "KWOTA_MA0, KWOTA_WN, KWOTA_MA) VALUES ('%2', 'Koszty', '%3', '402', 'W', %4)")
                         .arg(year(), account, p, QString::fromLatin1(c.row)));
        ASSERT_TRUE(zapis().RunSave([&](core::Save& save) {
            // The amounts equal the 12.34 and -5.67 written out in the procedure call below; the
            // negative one checks that signs are kept. No register is set up in this test, so no
            // opposite side is added.
            save.addToMonthBalance(year().toInt(), 3, c.robr, 0, account, zl(1234), zl(-567), c.add);
        }));
        exec(QStringLiteral("EXECUTE PROCEDURE P_AKTUFKMIES%1('%2', '%3', %4, 12.34, -5.67, %5)")
                 .arg(year(), account, april)
                 .arg(c.robr)
                 .arg(c.add ? 1 : 0));
    }
    // The rows carry no month in their text, so March and April can be compared directly.
    EXPECT_EQ(balanceRows(period()), balanceRows(april));
    // Ten cases give nine rows: one that started without a row also ends without one. The count
    // also keeps two empty lists from passing as equal.
    EXPECT_EQ(balanceRows(period()).size(), 9);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
}

TEST_F(Writer, SwitchedOffBalancesChangeNothing) {
    // With this parameter on, addToMonthBalance does nothing, yet the save still succeeds.
    core::ParamStore().WriteValue(QStringLiteral("BezAktFkMies"), true, core::KindBoolean, core::ScopeGlobal);
    addRegister(5, QStringLiteral("131-1"));
    ASSERT_TRUE(zapis().RunSave([&](core::Save& save) {
        save.addToMonthBalance(year().toInt(), 3, 1, 5, QStringLiteral("402"), zl(10000), zl(0));
    }));
    // Register 5 has an account, so the zero covers the opposite side on 131-1 as well as 402.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FKMIES") + year()), 0);
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(Writer, FailureInTheMiddleOfASaveLeavesNothingOfIt) {
    addRegister(5, QStringLiteral("131-1"));
    exec(QStringLiteral("INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, LICZNIK) VALUES "
                        "(2023, 'NRPP2023', 'PP', 5, '_', 10)"));
    // The balance of account 999 cannot be written.
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_FKMIES 'zapis salda zablokowany'"));
    // The trigger lets the save fail late, after the counter, the register row and the first
    // posting have been written, so there is something of each kind to undo.
    exec(QStringLiteral("CREATE TRIGGER T_TEST_FKMIES FOR FKMIES%1 BEFORE INSERT AS BEGIN "
                        "IF (NEW.KONTO = '999') THEN EXCEPTION E_TEST_FKMIES; END")
             .arg(year()));
    core::g().ActiveRegister = QStringLiteral("5");
    core::g().RegisterKind = QStringLiteral("Z");

    bool balanceFailed = false;
    EXPECT_FALSE(zapis().RunSave([&] {
        // The request is one shared object handed out by reference. It is reset before it is
        // filled, so no field from an earlier numbering remains.
        core::TDaneLicznika& r = core::DocNumberRequest();
        r = core::TDaneLicznika{};
        r.TYP = r.RDOK = QStringLiteral("PP");
        r.REJ = 5;
        r.ROK = 2023;
        // The counter stands at 10, so the next number is 0011, followed by the register 5 and the
        // year 23.
        EXPECT_EQ(zapis().NextDocumentNumber(QStringLiteral("NRPP2023"), QString()),
                  QStringLiteral("PP/0011/5/23"));
        fb::Query& q = zapis().IBSQLZapis();
        q.setSql(QStringLiteral(
            "INSERT INTO REJZAK (NR_PACZKI, REJ, ROKMC, NUMFAK) VALUES (77, 5, :P, 'PP/0011/5/23')"));
        q.setParam(QStringLiteral("P"), period());
        q.execute();
        // This posting succeeds and writes a ledger line, the balance of 402 and the opposite side
        // on 131-1.
        postLine(5, QStringLiteral("402"), 10000, 0);
        try {
            // Here the ledger line is accepted and the balance that follows is refused by the
            // trigger.
            postLine(5, QStringLiteral("999"), 0, 10000);
        } catch (const core::WriteError&) {
            balanceFailed = true;
            // The error must travel on to RunSave: if it ended here, the body would return
            // normally and the half-written document would be committed.
            throw;
        }
    }));
    // RunSave returns false for other errors too, so the flag shows that it was the balance that
    // failed.
    EXPECT_TRUE(balanceFailed);
    EXPECT_FALSE(zapis().IBTRZapis().active());

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year()), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FKMIES") + year()), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REJZAK")), 0);
    // The counter is back at 10, so the number 0011 is given out again and leaves no gap.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LICZNIK FROM LICZNIKDOK WHERE NAZWA='NRPP2023'")).toInt(), 10);
    // The log entry must outlive the undone save, so it cannot be part of the same transaction. It
    // names the balance that failed, FKMIES:999.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM COROBIL WHERE PROGRAM='ZORV' AND OPERACJA='TEST_FAKTURA' "
                             "AND OPIS='Przerwana transakcja FKMIES:999'")),
        1);
    // The operator hears of the failure once, and the message carries the text of the database
    // exception.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("zapis salda zablokowany")));
}

TEST_F(Writer, MaxLineNumberOfADocument) {
    // The lines go in as 1, 3, 2, so the highest number is not that of the line inserted last.
    for (int lp : {1, 3, 2})
        exec(QStringLiteral(
                 "INSERT INTO FK_%1 (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, TYP_FK, NR_DOWODU, DATA) VALUES "
                 "(0, '%2', 4, %3, '100', '1', 'KP/1', '%1-03-10')")
                 .arg(year(), period())
                 .arg(lp));
    // This save is opened by hand instead of by RunSave, so the test itself has to end the
    // transaction with the rollback at the bottom.
    zapis().StartSave();
    const QDate day10(year().toInt(), 3, 10), day12(year().toInt(), 3, 12);
    EXPECT_EQ(zapis().MaxLineNumber(4, QStringLiteral("KP/1"), day10), 3);
    // No match gives 0, whether the date or the document number differs.
    EXPECT_EQ(zapis().MaxLineNumber(4, QStringLiteral("KP/1"), day12), 0);
    EXPECT_EQ(zapis().MaxLineNumber(4, QStringLiteral("KP/2"), day10), 0);
    core::ParamStore().WriteValue(QStringLiteral("RodzajRaportuKasowego"), 1, core::KindInteger,
                                  core::ScopeGlobal);
    // With cash report kind 1 the day no longer has to match: the lines of the 10th are found for
    // the 12th.
    EXPECT_EQ(zapis().MaxLineNumber(4, QStringLiteral("KP/1"), day12), 3);
    zapis().IBTRZapis().rollback();
}

TEST_F(Writer, RebuildDropsStaleRowsAndNamesUnknownAccounts) {
    addAccount(QStringLiteral("100"), QStringLiteral("Kasa"), QStringLiteral("100"), QString());
    // Account 300 has no ledger lines, so its March row is stale and must go. The same account
    // gets an April row below, which must stay.
    exec(QStringLiteral("INSERT INTO FKMIES%1 (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, TYP) "
                        "VALUES ('300', '%2', 0, 0, 5, 0, 'B')")
             .arg(year(), period()));
    exec(QStringLiteral("INSERT INTO FKMIES%1 (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, TYP) "
                        "VALUES ('300', '%1.04', 0, 0, 5, 0, 'B')")
             .arg(year()));
    addLedgerLine(period(), 2, QStringLiteral("100"), 700, 0);
    addLedgerLine(period(), 2, QStringLiteral("777-55"), 0, 700);
    // A line of another month, which must not be added to March.
    addLedgerLine(year() + QStringLiteral(".04"), 2, QStringLiteral("100"), 1, 0);
    // A line without a register. Its 1000.00 must not reach the balance, and the rebuild removes
    // the line itself.
    exec(QStringLiteral(
             "INSERT INTO FK_%1 (KLUCZ, ROKMC, REJ, KONTO, KWOTA_WN, TYP_FK) VALUES (0, '%2', NULL, '100', "
             "1000, '1')")
             .arg(year(), period()));
    // The missing debit must become 0 without losing the credit of 0.03 on the same line.
    exec(QStringLiteral(
             "INSERT INTO FK_%1 (KLUCZ, ROKMC, REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK) VALUES (0, '%2', 2, "
             "'100', NULL, 0.03, '1')")
             .arg(year(), period()));
    addLedgerLine(period(), 2, QStringLiteral("100"), 40000, 0);
    // Turns the 400.00 line just added into type 0, which the rebuild does not count. No other
    // line has that debit, so no other line changes.
    exec(QStringLiteral("UPDATE FK_%1 SET TYP_FK='0' WHERE KWOTA_WN=400").arg(year()));

    zapis().RebuildMonthBalances(period(), year());
    // Account 100 keeps only 7.00 and 0.03: the 1000.00, the 400.00 and the April amount are left
    // out. 777-55 is not in the chart of accounts and gets synthetic account 777 and kind B.
    EXPECT_EQ(balanceRows(period()), (QStringList{QStringLiteral("100|0.00|0.00|7.00|0.03|100|B"),
                                                  QStringLiteral("777-55|0.00|0.00|0.00|7.00|777|B")}));
    // Other months stay as they were; lines without a register are gone, empty amounts are 0.
    EXPECT_EQ(balance(QStringLiteral("300"), year() + QStringLiteral(".04")),
              (std::vector<qint64>{0, 0, 500, 0}));
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year() + QStringLiteral(" WHERE REJ IS NULL")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year() +
                    QStringLiteral(" WHERE KWOTA_WN IS NULL")),
              0);
    // Picks the texts of the opened wait windows out of the log of all interactions.
    const std::vector<QString> waits = [&] {
        std::vector<QString> w;
        for (const auto& e : ui().log())
            if (e.kind == core::ScriptedInteraction::Kind::WaitOpen) w.push_back(e.text);
        return w;
    }();
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits.front(), QStringLiteral("Zaczekaj chwilę. Trwają obliczenia (Marzec ) "));
    // Depth 0 means that the wait window was closed again.
    EXPECT_EQ(ui().waitDepth(), 0);
}

TEST_F(Writer, RebuildRefusesAYearWithoutLedger) {
    // The year becomes part of table names, so it has to be a plain year that has a ledger. A year
    // without tables and a year with SQL after it are both refused with an exception.
    EXPECT_THROW(zapis().RebuildMonthBalances(QStringLiteral("1990.03"), QStringLiteral("1990")),
                 std::invalid_argument);
    EXPECT_THROW(zapis().RebuildMonthBalances(period(), year() + QStringLiteral(" WHERE 1=1")),
                 std::invalid_argument);
}

TEST_F(Writer, FailedStockCardWriteStopsTheSave) {
    // A warehouse code no stock card can hold: the save ends without a word to the operator.
    EXPECT_FALSE(zapis().RunSave([&] {
        zapis().UpdateStockCard(1, QStringLiteral("MAGAZYN_ZA_DLUGI_XYZ"), QStringLiteral("TOWAR-1"),
                                QString(), QDate(2024, 3, 5), core::Decimal(1250, 2), core::Decimal(3, 0),
                                core::Decimal(0, 0), 1, QStringLiteral("PZ/7"), core::Decimal(0, 0),
                                core::Decimal(0, 0), core::Decimal(0, 0));
    }));
    EXPECT_TRUE(ui().messages().isEmpty());
    // The details go to a file in the fixture's folder instead of to the operator. The line starts
    // with the user, the active period and the date of the stock movement.
    QFile file(folder() + QStringLiteral("HERRORAktuKama.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(line.startsWith(QStringLiteral("SYSDBA ") + period() + QStringLiteral(" 05.03.2024 ")))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(" : MAGAZYN_ZA_DLUGI_XYZ  TOWAR-1 PZ/7  ")))
        << line.toStdString();
    // The same failure is also recorded in T_ERROR, and the row is there although the save was
    // undone.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM T_ERROR WHERE OPERACJA='ZAPIS DO KAMA:PZ/7 05.03.2024 TOWAR-1 "
                  "MAGAZYN_ZA_DLUGI_XYZ'")),
              1);
}

TEST_F(Writer, TextLinesAreInsertedThenReplaced) {
    zapis().SaveTextLine(12, 1, 0, QStringLiteral("A"), QStringLiteral("Pierwsza wersja"));
    zapis().SaveTextLine(12, 1, 1, QStringLiteral("B"), QStringLiteral("Druga wersja żółć"));
    zapis().SaveTextLine(12, 2, 0, QStringLiteral("A"), QStringLiteral("Linia 2"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTEKSTY WHERE NR=12")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TEKST FROM MTEKSTY WHERE NR=12 AND LP=1")).toString(),
              QStringLiteral("Druga wersja żółć"));
    // The value is trimmed because a fixed-length column returns padding blanks.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TYP FROM MTEKSTY WHERE NR=12 AND LP=1")).toString().trimmed(),
              QStringLiteral("B"));
}

TEST_F(Writer, RegisterDocumentRoundTrip) {
    core::g().RegisterKind = QStringLiteral("Z");
    core::g().ActiveRegister = QStringLiteral("2");
    // Opening with packet 0 gives the dataset for a new document; a real packet number, as further
    // down, loads the stored one.
    zapis().OpenRegisterDocument(0, 0);
    data::DataSet& ds = zapis().IBTblRejZak();
    ds.append();
    const int packet = 501;
    ds.setValue(QStringLiteral("NR_PACZKI"), packet);
    // append() has already filled the active period and a zero amount, so a new document holds
    // these values before anything is entered.
    EXPECT_EQ(ds.value(QStringLiteral("ROKMC")).toString(), period());
    EXPECT_EQ(ds.value(QStringLiteral("WARTOSC")).toMoney(), Money());
    ds.setValue(QStringLiteral("REJ"), 2);
    ds.setValue(QStringLiteral("NUMFAK"), QStringLiteral("FV/1/2024"));
    ds.setValue(QStringLiteral("WARTOSC"), zl(12300));
    ds.post();
    // The document is reopened only after the save is finished, so the next step reads what was
    // really stored.
    ASSERT_TRUE(zapis().FinishSave());

    zapis().OpenRegisterDocument(packet, 0);
    // edit() needs a current row, so the test stops here if the document was not found.
    ASSERT_FALSE(ds.isEmpty());
    EXPECT_EQ(ds.value(QStringLiteral("NUMFAK")).toString().trimmed(), QStringLiteral("FV/1/2024"));
    ds.edit();
    ds.setValue(QStringLiteral("WARTOSC"), zl(45600));
    ds.post();
    ASSERT_TRUE(zapis().FinishSave());
    EXPECT_EQ(scalar(QStringLiteral("SELECT WARTOSC FROM REJZAK WHERE NR_PACZKI=%1").arg(packet)).toMoney(),
              zl(45600));
    // The test never sets ROKMCFK; the writer fills it with the document's period.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ROKMCFK FROM REJZAK WHERE NR_PACZKI=%1").arg(packet)).toString(),
              period());
}

} // namespace
