// The save of a booking order: numbers, positions, packages, settlement rows,
// the refusals and the rollback of a failed save.
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "ledger/BookingOrder.h"
#include "platform/db/Plans.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/DataTestSupport.h"
#include "tests/support/Plans.h"

#include <functional>
#include <thread>

namespace ledgertest {
namespace {

// Saves booking orders into a test database and compares the ledger, settlement and counter rows,
// together with the messages shown, against exact expectations. Most tests build work lines, pass
// them to save() and read the tables back through the helpers here; the concurrency test also
// writes through a second connection. The using declarations make the inherited helpers public,
// because the case table's lambdas call them through a BookingSave reference. Amounts are given in
// cents and read back with two decimals, so 5000 appears as 50.00.
class BookingSave : public LedgerTest {
public:
    using LedgerTest::addLedgerLine;
    using LedgerTest::count;
    using LedgerTest::exec;
    using LedgerTest::ledgerRows;
    using LedgerTest::ui;

    QStringList settlementRows() {
        return datatest::queryRows(
            dm().IBDatabaseZORV(),
            QStringLiteral("SELECT NR_PACZKI, KOD, KOD2, NUMFAK, WARTOSC, ZAPLATA, NR_KASY, "
                           "DOW_ZAPL, FV, JAKPLACI, KONTO FROM ZAPLATY ORDER BY NR_PACZKI"));
    }
    // Ordered by position in the register, so index 0 is the package of the first line saved.
    QStringList packages() {
        return datatest::queryRows(dm().IBDatabaseZORV(), QStringLiteral("SELECT NR_PACZKI FROM FK_") +
                                                              year() + QStringLiteral(" ORDER BY LP_REJ"));
    }
    // A counter with no row reads as 0, so 0 also means that no number was ever drawn from it.
    qint64 counter(const QString& name) {
        return count(QStringLiteral("SELECT COALESCE(MAX(LICZNIK), 0) FROM LICZNIKDOK WHERE NAZWA='") + name +
                     u'\'');
    }
    // Inserts a row and never updates one, so it belongs before the first draw. The value is the
    // last number used: after 11 the save draws 12.
    void setCounter(const QString& name, int value) {
        exec(QStringLiteral("INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, LICZNIK) VALUES (%1, '%2', "
                            "'NRPK', 7, '_', %3)")
                 .arg(year())
                 .arg(name)
                 .arg(value));
    }
};

TEST_F(BookingSave, NumbersPositionsAndMessages) {
    struct Case {
        const char* name;
        std::function<void(BookingSave&)> before;
        std::vector<ledger::WorkLine> lines;
        // The expected contents of the whole ledger table after the save, including any line the
        // case put there beforehand.
        QStringList rows; // REJ|LP_REJ|KONTO|WN|MA|NR_DOWODU
        QString message;
        // May be left empty when the rows and the message say enough; the loop tests it before
        // calling.
        std::function<void(BookingSave&)> after;
    };
    const QString y = year();
    const std::vector<Case> cases = {
        {"typed numbers are kept line by line",
         [](BookingSave&) {},
         {line("100", 5000, 0, "PK/A"), line("200", 0, 5000, "PK/B")},
         {"7|1|100|50.00|0.00|PK/A", "7|2|200|0.00|50.00|PK/B"},
         "Polecenie zapamietane !\rPozycje w rejestrze: od 1 do 2",
         {}},
        {"method 1 draws the next number of the yearly counter",
         [y](BookingSave& t) {
             setGlobal(QStringLiteral("MetodaNrPK"), 1);
             // With 11 already used the order gets 12, padded to four digits and followed by the
             // register and the two-digit month: 0012/7/05. Both lines carry it because neither
             // has a typed number.
             t.setCounter(QStringLiteral("NRPK") + y, 11);
         },
         {line("100", 5000, 0), line("200", 0, 5000)},
         {"7|1|100|50.00|0.00|0012/7/05", "7|2|200|0.00|50.00|0012/7/05"},
         "Polecenie zapamietane !\rNr PK:0012/7/05\rPozycje w rejestrze: od 1 do 2",
         [y](BookingSave& t) {
             EXPECT_EQ(t.counter(QStringLiteral("NRPK") + y), 12);
             // The number drawn also becomes the register filter.
             EXPECT_EQ(core::g().RegisterFilter, QStringLiteral("0012/7/05"));
         }},
        {"a monthly counter carries the month without a leading zero",
         [](BookingSave&) {
             setGlobal(QStringLiteral("MetodaNrPK"), 1);
             setGlobal(QStringLiteral("MetodaNrPKRM"), 1);
         },
         {line("100", 5000, 0), line("200", 0, 5000)},
         {"7|1|100|50.00|0.00|0001/7/05", "7|2|200|0.00|50.00|0001/7/05"},
         "Polecenie zapamietane !\rNr PK:0001/7/05\rPozycje w rejestrze: od 1 do 2",
         [y](BookingSave& t) {
             // The counter's name ends in _5 while the printed number says 05. The yearly counter
             // beside it must stay untouched, hence the 0 on the next line.
             EXPECT_EQ(t.counter(QStringLiteral("NRPK") + y + QStringLiteral("_5")), 1);
             EXPECT_EQ(t.counter(QStringLiteral("NRPK") + y), 0);
         }},
        {"no line with an account writes nothing, even with settlement data, and still draws a number",
         [y](BookingSave& t) {
             setGlobal(QStringLiteral("MetodaNrPK"), 1);
             t.setCounter(QStringLiteral("NRPK") + y, 4);
             t.addLedgerLine(period(5), 7, QStringLiteral("300"), 100, 0);
             // Moves the existing line to position 3, so the next free position is 4. With nothing
             // written the last position stays 3, which gives the message its odd range, from 4 to
             // 3.
             t.exec(QStringLiteral("UPDATE FK_%1 SET LP_REJ=3").arg(y));
         },
         {[] {
             // The account is empty but the settlement fields are filled in, so the case shows
             // that a missing account also holds back the ZAPLATY row.
             ledger::WorkLine l = line(QString(), 0, 0, "W/1");
             l.KOD = 5;
             l.RODZ_REK = 20;
             l.WARTOSC = zl(1000);
             return l;
         }()},
         {"7|3|300|1.00|0.00|D1"},
         "Polecenie zapamietane !\rNr PK:0005/7/05\rPozycje w rejestrze: od 4 do 3",
         [y](BookingSave& t) {
             EXPECT_EQ(t.counter(QStringLiteral("NRPK") + y), 5);
             EXPECT_EQ(t.count(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY")), 0);
         }},
        {"an unbalanced order is saved after the second question",
         [](BookingSave&) {},
         {line("100", 1000, 0)},
         {"7|1|100|10.00|0.00|PK1"},
         "Polecenie zapamietane !\rPozycje w rejestrze: od 1 do 1",
         [](BookingSave& t) {
             // The question is looked up with shown(), since messages() holds just the closing
             // message for this case.
             EXPECT_TRUE(t.ui().shown(QStringLiteral(
                 "Polecenie księgowania nie bilansuje się \r Czy zapamietać polecenie księgowania?")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fixture, so counters, globals and ledger rows from the one
        // before cannot leak in. The framework has already run SetUp once, so tearing down first
        // keeps the calls paired.
        TearDown();
        SetUp();
        c.before(*this);
        ledger::TWorkLines l;
        for (const ledger::WorkLine& x : c.lines)
            l.append(x);
        // Drops whatever was shown during preparation, so the messages compared below come from
        // this save alone.
        ui().clear();
        const ledger::SaveOutcome out = save(l);
        EXPECT_TRUE(out.committed);
        EXPECT_EQ(ledgerRows(), c.rows);
        EXPECT_EQ(ui().messages(), QStringList{c.message});
        if (c.after) c.after(*this);
    }
}

TEST_F(BookingSave, EachLineHasItsPackageAndItsSettlementRowSharesIt) {
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, VAT, JAKPLACI) VALUES (5, 'Odbiorca', 1, 2)"));
    // Automatic numbering is switched on to show that a typed number wins: the settlement row must
    // hold WB/17 and not a drawn number.
    setGlobal(QStringLiteral("MetodaNrPK"), 1);
    ledger::WorkLine settled = line("201-5", 0, 4000, "WB/17");
    settled.KOD = 5;
    settled.KOD2 = 6;
    settled.RODZ_REK = 20;
    settled.ROBR = 2;
    settled.NUMFAK = QStringLiteral("FV/9");
    settled.WARTOSC = zl(10000);
    settled.ZAPLATA = zl(4000);
    ASSERT_TRUE(save(lines({line("100", 4000, 0, "WB/17"), settled})).committed);

    const QStringList pk = packages();
    // Asserted because the lines below index both packages.
    ASSERT_EQ(pk.size(), 2);
    EXPECT_NE(pk.at(0), pk.at(1));
    // The settlement row takes the package of its own line and the line's typed number.
    EXPECT_EQ(settlementRows(),
              QStringList{pk.at(1) + QStringLiteral("|5|6|FV/9|100.00|40.00|7|WB/17|1|2|201-5")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE NR_PACZKI2=NR_PACZKI")), 1);
}

TEST_F(BookingSave, AFailedSettlementRowUndoesTheWholeSave) {
    setGlobal(QStringLiteral("MetodaNrPK"), 1);
    setCounter(QStringLiteral("NRPK") + year(), 11);
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_ZAPLATY 'rozrachunek zablokowany'"));
    // The trigger rejects every insert into ZAPLATY, so the save fails at its settlement row.
    // Nothing of the order may then remain in the database.
    exec(QStringLiteral("CREATE TRIGGER T_TEST_ZAPLATY FOR ZAPLATY BEFORE INSERT AS BEGIN "
                        "EXCEPTION E_TEST_ZAPLATY; END"));
    ledger::WorkLine settled = line("201-5", 0, 4000);
    settled.KOD = 5;
    settled.RODZ_REK = 20;
    settled.WARTOSC = zl(4000);
    // Held in a named variable so that the lines can be inspected after the failed save.
    const ledger::TWorkLines order = lines({line("100", 4000, 0), settled});
    const ledger::SaveOutcome out = save(order);

    EXPECT_FALSE(out.committed);
    const QStringList shown = ui().messages();
    // The database error comes first, then the notice that the transaction was broken off.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(0).contains(QStringLiteral("rozrachunek zablokowany")));
    EXPECT_EQ(shown.at(1), QStringLiteral("Przerwanie transakcji- dokument nie został zapamiętany"));
    EXPECT_TRUE(ledgerRows().isEmpty());
    // The monthly balances must be undone along with the ledger lines, or they would count an
    // order that does not exist.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FKMIES") + year()), 0);
    // The drawn number is given back as well: the counter stands at 11 again, so the next save can
    // use 12 and no gap appears.
    EXPECT_EQ(counter(QStringLiteral("NRPK") + year()), 11);
    // The lines stay for another attempt.
    EXPECT_EQ(order.size(), 2);
    EXPECT_EQ(order.at(1).KONTO, QStringLiteral("201-5"));
}

TEST_F(BookingSave, AMonthClosedAfterTheWindowOpenedRefusesTheSave) {
    // The session still thinks the month open; another workstation closed it.
    core::g().ActiveMonthClosed = false;
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1)").arg(period(5)));
    // The order balances, 1.00 on each side, so the only message to expect is the one about the
    // closed month.
    const ledger::SaveOutcome out = save(lines({line("100", 100, 0), line("200", 0, 100)}));
    EXPECT_FALSE(out.committed);
    EXPECT_TRUE(ledgerRows().isEmpty());
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
}

TEST_F(BookingSave, TwoWorkstationsSavingIntoOneRegisterNeverShareAPosition) {
    // Another workstation is in the middle of its save into register 7 and
    // holds the semaphore, which this one forces open after its tries: the
    // register row lock alone keeps the positions apart.
    auto other = secondConnection();
    core::TdmZapis otherWriter(*other);
    ledger::SaveRequest rq;
    rq.registerNo = 7;
    rq.bookingDate = QDateTime(QDate(year().toInt(), 5, 14), QTime(9, 0));
    qint64 key = 900000;
    // Hands out package keys from 900001 upwards. It captures key by reference, so key must
    // outlive the write below.
    rq.newPackage = [&key] { return ++key; };
    ledger::SaveOutcome theirs;
    core::Save station(otherWriter);
    // Opens the other station's save, which stays open until FinishSave further down; its two
    // positions are therefore written but not yet committed when this station starts.
    otherWriter.StartSave();
    ASSERT_NO_THROW(ledger::WriteBookingOrder(station, otherWriter, rq,
                                              lines({line("100", 100, 0, "B"), line("200", 0, 100, "B")}),
                                              theirs, false));
    ASSERT_FALSE(theirs.writeFailed);
    ASSERT_TRUE(dm().Semaphore(2, 1));

    ledger::SaveOutcome ours;
    // The second save runs in its own thread because it has to wait for the first, which this
    // thread finishes. ours is read only after the join.
    std::thread mine([&] { ours = save(lines({line("300", 100, 0, "A"), line("400", 0, 100, "A")})); });
    // Gives the thread time to run into the open save; finishing at once could let the two run one
    // after the other with no contention.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // An EXPECT and not an ASSERT: returning here with the thread still joinable would end the
    // whole test program.
    EXPECT_TRUE(otherWriter.FinishSave());
    mine.join();

    EXPECT_TRUE(ours.committed);
    EXPECT_EQ(theirs.first, 1);
    // Positions 1 and 2 belong to the other station, so this order starts at 3. Had it read the
    // last position before the other's commit, both would have begun at 1.
    EXPECT_EQ(ours.first, 3);
    EXPECT_EQ(ledgerRows(), (QStringList{"7|1|100|1.00|0.00|B", "7|2|200|0.00|1.00|B", "7|3|300|1.00|0.00|A",
                                         "7|4|400|0.00|1.00|A"}));
    // Exactly one forced unlocking is logged, which confirms that the save went past the held
    // semaphore and did not simply find it free.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM COROBIL WHERE OPIS STARTING WITH 'Odblokowanie semafora'")),
              1);
}

// No statement of the save, nor a procedure body or trigger it reaches, reads
// the ledger or the settlements from end to end (the server's plans on a
// register month with orders; tests/support/Plans.h).
TEST_F(BookingSave, ScansNoHistory) {
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, VAT, JAKPLACI) VALUES (5, 'Odbiorca', 1, 2)"));
    setGlobal(QStringLiteral("MetodaNrPK"), 1);
    const auto order = [&](int n) {
        ledger::WorkLine settled = line("201-5", 0, 4000, "WB/17");
        settled.KOD = 5;
        settled.RODZ_REK = 20;
        settled.ROBR = 2;
        // Each order gets its own invoice number, so no save repeats the settlement of the one
        // before.
        settled.NUMFAK = QStringLiteral("FV/") + QString::number(n);
        settled.WARTOSC = zl(10000);
        settled.ZAPLATA = zl(4000);
        return lines({line("100", 4000, 0, "WB/17"), settled});
    };
    // Collected from the first save on: a statement the writer keeps prepared
    // from save to save (the monthly balance) is prepared by the first alone.
    QStringList statements;
    fb::setPrepareTrace([&](fb::Database& on, const QString& sql) {
        // Keeps statements prepared on this test's database only, each text once however often it
        // is prepared.
        if (&on == &dm().IBDatabaseZORV() && !statements.contains(sql)) statements << sql;
    });
    bool committed = true;
    // Stops at the first failed save. A full run leaves 21 orders of two lines, 42 ledger rows,
    // for the plans to be judged on.
    for (int n = 1; n <= 21 && committed; ++n)
        committed = save(order(n)).committed;
    // Removed before the assertion, which may leave the function: the trace refers to local
    // variables. It also keeps the statements of the plan check itself out of the list.
    fb::setPrepareTrace({});
    ASSERT_TRUE(committed);

    fb::Database& db = dm().IBDatabaseZORV();
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        QStringList visited;
        const QStringList found = testsupport::historyScans(db, tr, statements, &visited);
        // Shows that the check went into procedure bodies. Without it, an empty list of scans
        // could just mean that nothing beyond the outer statements was looked at.
        EXPECT_TRUE(visited.contains(QStringLiteral("procedure P_AKTUFKMIES") + year()));
        // On failure the collected statements are printed, so the one that scans can be found.
        EXPECT_EQ(found, QStringList()) << statements.join(u'\n').toStdString();
    });
}

} // namespace
} // namespace ledgertest
