// Booking the transfer orders of one own bank and day into the current report.

#include "cash/imports/ReportImports.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/cash/imports/ImportsFixture.h"

#include <chrono>
#include <thread>

namespace cashtest {
namespace {

// Supplies the own banks, the contractor and the document pattern for booking transfers. A test
// queues a bank and then a day, and afterwards compares the ledger with the WCZYT_KASA marks.
class TransferLoad : public CashImportsTest {
protected:
    void SetUp() override {
        CashImportsTest::SetUp();
        if (HasFatalFailure()) return;
        run("INSERT INTO NASZBANK (NR, NAZWA, KONTO, NIEAKTYWNY) VALUES (1, 'Bank A', '11 1111', 0)");
        run("INSERT INTO NASZBANK (NR, NAZWA, KONTO, NIEAKTYWNY) VALUES (2, 'Bank B', '22 2222', 1)");
        // NIEAKTYWNY is left out and stays null. The bank is still offered next to bank 1, so null
        // counts as active, while bank 2 with a 1 is left off the list.
        run("INSERT INTO NASZBANK (NR, NAZWA, KONTO) VALUES (3, 'Bank C', '33 3333')");
        run("INSERT INTO KARTOD (KOD, NAZWA) VALUES (7, 'ALFA SA')");
        run("INSERT INTO DOK_KASY (SYMBOL, WZOR) VALUES ('KW', 'KW/LICZ4/REJ')");
    }
    QDate date(int month, int d) const { return QDate(yearNo(), month, d); }
    // The amount is fixed at 100 and the contractor at 7, the row added in SetUp. WCZYT_KASA is 0
    // for a transfer still to be booked and 1 for one booked already.
    void transfer(const char* number, const QDate& executed, int bank = 1, int booked = 0) {
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("INSERT INTO PRZELEWY (NPRZEL, KOD, KWOTA, DATATRAN, NASZBANK, WCZYT_KASA) "
                           "VALUES (:N, 7, 100, :D, :B, :W)"),
            {{QStringLiteral("N"), QString::fromLatin1(number)},
             {QStringLiteral("D"), executed},
             {QStringLiteral("B"), bank},
             {QStringLiteral("W"), booked}});
    }
    QStringList transfers() {
        return rowsOf(QStringLiteral("SELECT NPRZEL, WCZYT_KASA FROM PRZELEWY ORDER BY NPRZEL"));
    }
    QStringList ledger() {
        return rowsOf(
            QStringLiteral("SELECT REJ, LP_REJ, NR_DOWODU, DATA, KWOTA_WN FROM FK_{Y} ORDER BY KLUCZ"));
    }
    QString dmy(const QDate& d) const { return d.toString(QStringLiteral("dd.MM.yyyy")); }
};

// Five days before 3 March falls in February, so the offer starts on 1 February. P2 lies exactly
// on that limit and P1 is one day too early.
TEST_F(TransferLoad, OffersDaysFromTheFirstOfTheMonthFiveDaysBackAndBooksTheChosenOne) {
    report(QStringLiteral("RB 1"), 3);
    transfer("P1", date(1, 31));
    transfer("P2", date(2, 1));
    transfer("P3", date(3, 2));
    transfer("P4", date(3, 1), 1, 1); // booked already
    transfer("P5", date(3, 1), 2);    // another own bank
    // Queued in the order of the questions, the bank before the day, since the picker does not
    // look at captions.
    pick(QStringLiteral("NR"), 1);
    pick(QStringLiteral("DATATRAN"), date(2, 1));
    ASSERT_TRUE(imports().LoadTransfers()) << ui().messages().join(u'\n').toStdString();
    // The days come newest first, and neither the day of the booked P4 nor that of P5 from the
    // other bank is offered.
    EXPECT_EQ(pickLists, (QStringList{QString::fromUtf8("Wybór banku z którego wczytać przelewy: 1, 3"),
                                      QStringLiteral("Z jakiego dnia wczytać przelewy: ") + dmy(date(3, 2)) +
                                          QStringLiteral(", ") + dmy(date(2, 1))}));
    EXPECT_EQ(transfers(), (QStringList{"P1|0", "P2|1", "P3|0", "P4|1", "P5|0"}));
    // The ledger line carries the report's date, 3 March, and not the transfer's own 1 February.
    EXPECT_EQ(ledger(), QStringList{"3|1|RB 1|03.03|100.00"});
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Przelewy z dnia ") + dmy(date(2, 1)) +
                                           QStringLiteral(" doczytane !")});
    // The open report must show the new line without being opened again.
    EXPECT_EQ(module_->Lines().recordCount(), 1);
}

// Five days are taken off first, and then the first of that month is used. 6 March gives 1 March
// and so stays in its month, 5 March falls back into February, and 2 January gives 28 December and
// so 1 December of the year before.
TEST_F(TransferLoad, ReportsOfTheSixthOnOfferOnlyTheirOwnMonth) {
    EXPECT_EQ(cash::ReportImports::TransferDatesFrom(day(5)), date(2, 1));
    EXPECT_EQ(cash::ReportImports::TransferDatesFrom(day(6)), date(3, 1));
    EXPECT_EQ(cash::ReportImports::TransferDatesFrom(QDate(yearNo(), 1, 2)), QDate(yearNo() - 1, 12, 1));
}

TEST_F(TransferLoad, NoChoiceEndsWithoutBooking) {
    report(QStringLiteral("RB 1"), 10);
    transfer("P1", day(9));
    EXPECT_FALSE(imports().LoadTransfers()); // no bank chosen
    // This one pick answers the bank list, so it is the day list that is closed without a choice.
    pick(QStringLiteral("NR"), 1);
    EXPECT_FALSE(imports().LoadTransfers()); // no day chosen
    EXPECT_EQ(transfers(), QStringList{"P1|0"});
    // Closing a list is the user's own decision and brings no message.
    EXPECT_TRUE(ui().messages().isEmpty());
}

// A bank register kept without its account books no transfer: each would
// post its counter side alone.
TEST_F(TransferLoad, ARegisterWithoutItsAccountBooksNothing) {
    report(QStringLiteral("RB 1"), 10);
    transfer("P1", day(9));
    // Emptied after the report was created, so it is the loading of transfers that has to notice
    // the missing account.
    run("UPDATE REJESTRY SET KONTO = '' WHERE REJ = 3");
    EXPECT_FALSE(imports().LoadTransfers());
    // No picks are queued, but closing a list brings no message, so this text shows that the
    // missing account caused the refusal.
    EXPECT_EQ(ui().messages(),
              QStringList{QStringLiteral("Rejestr 3 Kasa nie ma konta rejestru.\nPozycja "
                                         "zaksięgowałaby tylko konto przeciwstawne. Wpisz konto "
                                         "rejestru w \"Wykaz rejestrów\".")});
    EXPECT_TRUE(ledger().isEmpty());
    EXPECT_EQ(transfers(), QStringList{"P1|0"});
}

TEST_F(TransferLoad, ADatabaseErrorRollsBackAndShowsItsText) {
    report(QStringLiteral("RB 1"), 10);
    transfer("P1", day(9));
    run("CREATE EXCEPTION E_PRZELEW_ZABLOKOWANY 'Przelew zablokowany'");
    // Fires when the booking updates the transfer, that is, in the middle of its work, so whatever
    // was written before has to be rolled back.
    run("CREATE TRIGGER T_PRZELEW_ZABLOKOWANY FOR PRZELEWY BEFORE UPDATE AS "
        "BEGIN EXCEPTION E_PRZELEW_ZABLOKOWANY; END");
    pick(QStringLiteral("NR"), 1);
    pick(QStringLiteral("DATATRAN"), day(9));
    EXPECT_FALSE(imports().LoadTransfers());
    ASSERT_EQ(ui().messages().size(), 1);
    // Looks for the text inside the message, because the database may put further details around
    // it.
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("Przelew zablokowany")))
        << ui().messages().first().toStdString();
    EXPECT_TRUE(ledger().isEmpty());
    EXPECT_EQ(transfers(), QStringList{"P1|0"});
}

// Two workstations write to register 3 at once. The booking has to wait for the other's lock
// before it takes its line number, or both lines would be numbered 1.
TEST_F(TransferLoad, WaitsForALineSavedMeanwhileAndNumbersAfterIt) {
    report(QStringLiteral("RB 1"), 10);
    transfer("P1", day(9));
    auto other = secondConnection();
    auto saving = std::make_unique<fb::Transaction>(*other);
    saving->start();
    // Locks the register's row until the transaction ends, as a save on another workstation would.
    ASSERT_TRUE(
        fb::exists(*other, *saving, QStringLiteral("SELECT REJ FROM REJESTRY WHERE REJ = 3 WITH LOCK")));
    fb::execute(
        *other, *saving,
        y("INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, TYP_FK, WSK) "
          "VALUES (:P, 3, 1, '740', 0, 5, 'RB 1', :D, '1', 0)"),
        {{QStringLiteral("P"), core::ActivePeriod()}, {QStringLiteral("D"), day(10)}});
    // The other workstation's save ends while the booking waits for the register.
    std::thread finish([&saving] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        saving->commit();
    });
    pick(QStringLiteral("NR"), 1);
    pick(QStringLiteral("DATATRAN"), day(9));
    // The result is kept and checked after the join, because a thread that is destroyed unjoined
    // ends the program.
    const bool booked = imports().LoadTransfers();
    finish.join();
    EXPECT_TRUE(booked) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT LP_REJ, KWOTA_WN, KWOTA_MA FROM FK_{Y} ORDER BY LP_REJ")),
              (QStringList{"1|0.00|5.00", "2|100.00|0.00"}));
}

TEST_F(TransferLoad, AMonthClosedMeanwhileIsRefusedAndNothingWritten) {
    report(QStringLiteral("RB 1"), 10);
    transfer("P1", day(9));
    pick(QStringLiteral("NR"), 1);
    pick(QStringLiteral("DATATRAN"), day(9));
    // Closed after the report was opened and the picks were queued, so the refusal cannot be
    // mistaken for a missing choice and the booking has to check the month itself.
    closeMonthElsewhere(core::ActivePeriod());
    EXPECT_FALSE(imports().LoadTransfers());
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_TRUE(ledger().isEmpty());
    EXPECT_EQ(transfers(), QStringList{"P1|0"});
}

} // namespace
} // namespace cashtest
