// The numbers a report line draws: its line number in the report (also with
// two workstations past a forced semaphore) and its cash document number.

#include "tests/cash/lines/ReportLineFixture.h"

#include "cash/lines/CashSymbolCounters.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

#include <chrono>
#include <thread>

namespace cashtest {

using cash::TdmRap1Poz;
using Outcome = TdmRap1Poz::Outcome;

// Report kinds 0 and 1 number the lines within the report, so the empty R1 starts at 1. Kind 2
// goes on from the highest line of the register in the month: R0 holds 6 and 7, so R1 starts at 8.
TEST_F(ReportLineTest, TheLineNumberContinuesTheReportOrTheRegistersMonth) {
    // Earlier reports of the register in the month.
    line(3, 6, QStringLiteral("R0"), 3, "740", "0.00", "10.00");
    line(3, 7, QStringLiteral("R0"), 5, "740", "0.00", "10.00");
    struct Case {
        int reportKind;
        int expected;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 8}}) {
        SCOPED_TRACE(c.reportKind);
        core::ParamStore().WriteValue(QStringLiteral("RodzajRaportuKasowego"), c.reportKind,
                                      core::KindInteger, core::ScopeGlobal);
        // Removes the lines the previous pass saved in R1. Those of R0 stay, as kind 2 counts from
        // them.
        run(QStringLiteral("DELETE FROM FK_{Y} WHERE NR_DOWODU='R1'"));
        TdmRap1Poz& e = entry();
        // Asking for the number does not use it up: the save below writes the same one.
        EXPECT_EQ(e.NextLineNumber(), c.expected);
        receipt(e, "10.00");
        EXPECT_EQ(e.ValidateAndSave(), Outcome::Written);
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT LP_REJ FROM FK_{Y} WHERE NR_DOWODU='R1'")),
                  QStringList{QString::number(c.expected)});
        // The next line of the same report follows it.
        TdmRap1Poz& next = entry();
        // This entry() destroyed the line behind e, so the number can come only from the saved row
        // or from the reports.
        EXPECT_EQ(next.NextLineNumber(), c.expected + 1);
        // The saves also draw document numbers; without their counters the next pass starts from
        // the same state as the first.
        run(QStringLiteral("DELETE FROM LICZNIKDOK"));
    }
}

// A report reads its next line number from the line it saved last on: lines
// another workstation added since then are counted, and lines taken away
// since then send the read back to the whole report.
TEST_F(ReportLineTest, TheNextLineCountsWhatOthersAddedOrTookAwaySinceTheLastSave) {
    // Called for its side effects: it opens register 3 and adds R1. The line itself is not used.
    entry();
    // The lines of one report window, one after another.
    cash::TdmRaportKasa& reports = *module_;
    // The line dies at the end of each call while reports lives on, so whatever is remembered from
    // one save to the next is not kept in the line. entry() would not do here, as it opens the
    // reports again.
    const auto save = [&] {
        TdmRap1Poz e(dm(), *dane_, reports, 1);
        e.FormShow();
        receipt(e, "10.00");
        EXPECT_EQ(e.ValidateAndSave(), Outcome::Written);
    };
    const auto positions = [&] {
        return rowsOf(QStringLiteral("SELECT LP_REJ FROM FK_{Y} WHERE NR_DOWODU='R1' ORDER BY LP_REJ"));
    };
    save();
    save();
    EXPECT_EQ(positions(), (QStringList{"1", "2"}));
    // These rows go into the ledger past the reports module, whose last saved line is 2.
    // Continuing from that memory alone would give 3 again; the save has to arrive at 5.
    line(3, 3, QStringLiteral("R1"), 10, "740", "0.00", "5.00");
    line(3, 4, QStringLiteral("R1"), 10, "740", "0.00", "5.00");
    save();
    EXPECT_EQ(positions(), (QStringList{"1", "2", "3", "4", "5"}));
    run(QStringLiteral("DELETE FROM FK_{Y} WHERE NR_DOWODU='R1' AND LP_REJ>=2"));
    save();
    EXPECT_EQ(positions(), (QStringList{"1", "2"}));
    EXPECT_EQ(ui().messages(), QStringList());
}

// Two workstations save into one report at once: the second one waits for
// the first's save (its semaphore is not forced open while the first is
// still saving) and takes the next number.
TEST_F(ReportLineTest, TwoWorkstationsSavingAtOnceGetDifferentLineNumbers) {
    // Receipts of the register keep their typed numbers: only line numbers are drawn.
    run(QStringLiteral("UPDATE REJESTRY SET NIENUM_KP=1 WHERE REJ=3"));
    // The register is changed before the line is opened, so the line finds the setting in place.
    TdmRap1Poz& first = entry();
    receipt(first, "10.00");
    // A typed number for each station tells the two rows apart in the final check.
    first.F.documentNumber = QStringLiteral("A1");

    // Comes after entry(), because the second station copies the number and date of the report
    // from module_.
    const auto other = otherWorkstation(QString(), dbPath());
    ASSERT_TRUE(other);
    TdmRap1Poz& second = *other->line;
    // Waits for the first to give the semaphore back after its commit.
    other->dm.SemaphoreSleep = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
    receipt(second, "20.00");
    second.F.documentNumber = QStringLiteral("B1");

    // Declared outside the callback so that the thread can be joined once the first save has
    // returned.
    std::thread station;
    first.ShowSaveStep = [&](const QString& step) {
        // The first station holds its line number under the register's lock.
        if (step != QStringLiteral("Kolejne Kp/Kw")) return;
        // The second save runs on its own connection. Its outcome is not taken here; the command
        // and the rows checked below show how it ended.
        station = std::thread([&] { second.ValidateAndSave(); });
        // Holds the first save open long enough for the second to reach the semaphore and ask for
        // it several times: 400 ms leaves room for about eight waits of 50 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    };
    EXPECT_EQ(first.ValidateAndSave(), Outcome::Written);
    // Shows that the step was reached. Without it no thread would have been started, and joining
    // would throw.
    ASSERT_TRUE(station.joinable());
    station.join();

    EXPECT_EQ(core::g().FormCommand, QStringLiteral("BYLANOWAPOZYCJA"));
    EXPECT_EQ(other->command, QStringLiteral("BYLANOWAPOZYCJA"));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT NR_DOK, LP_REJ, KWOTA_MA FROM FK_{Y} ORDER BY LP_REJ")),
              (QStringList{"A1|1|10.00", "B1|2|20.00"}));
    // Both saves add to the same balance row: 10.00 + 20.00 = 30.00, so neither overwrote the
    // other's turnover.
    EXPECT_EQ(monthRows(), QStringList{"740|0.00|30.00"});
    EXPECT_EQ(semaphore(), 0);
    // No unlocking was logged, so the second station got its turn by waiting and not by force.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM COROBIL WHERE OPIS STARTING WITH 'Odblokowanie'"))
                  .toInt(),
              0);
    EXPECT_EQ(ui().messages(), QStringList());
}

// The method decides how far a counter reaches and thereby its name: 0 a year, 1 a month, 2 a day.
// For register 2 on 17 May of 2024 the names would be KP2_2024, KP2_202405 and KP2_202405_17.
TEST_F(ReportLineTest, CashDocumentCountersFollowTheNumberingMethod) {
    struct Case {
        int method;
        const char* counterAfterYear;
        const char* period;
    };
    TdmRap1Poz& e = entry();
    // Set directly on the line, although the reports are those of register 3: the counter takes
    // its register from this field.
    e.Register = 2;
    e.F.symbol = QStringLiteral("KP");
    e.F.operationDate = QDate(yearNo(), 5, 17);
    for (const Case& c : {Case{0, "", "R"}, Case{1, "05", "M"}, Case{2, "05_17", "D"}}) {
        SCOPED_TRACE(c.method);
        core::ParamStore().WriteValue(QStringLiteral("MetodaNrKpKw"), c.method, core::KindInteger,
                                      core::ScopeGlobal);
        // The symbol's pattern wins over the typed text, and [LICZ4] pads the number to four
        // digits. Each pass gets 0001 because the one before was rolled back.
        EXPECT_EQ(e.NextCashDocumentNumber(QStringLiteral("typed")), QStringLiteral("KP/0001"));
        // Read in the line's own transaction, since the drawn counter row has not been committed.
        const auto row =
            fb::readRow(dm().IBDatabaseZORV(), dane_->IBTRFK(),
                        QStringLiteral("SELECT NAZWA, TYPLICZ, TYP, REJ, ROK, LICZNIK FROM LICZNIKDOK"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->at(0).toString(),
                  QStringLiteral("KP2_") + year + QString::fromLatin1(c.counterAfterYear));
        EXPECT_EQ(row->at(1).toString(), QString::fromLatin1(c.period));
        EXPECT_EQ(row->at(2).toString(), QStringLiteral("RK"));
        EXPECT_EQ(row->at(3).toInt(), 2);
        EXPECT_EQ(row->at(4).toInt(), yearNo());
        // Undoes the draw, so the next method finds no counter row and the single-row read above
        // stays unambiguous.
        dane_->IBTRFK().rollback();
    }
    // A symbol without a pattern draws nothing.
    e.F.symbol = QStringLiteral("BO");
    EXPECT_EQ(e.NextCashDocumentNumber(QStringLiteral("typed")), QStringLiteral("typed"));
    dane_->IBTRFK().rollback();
    // Each draw was rolled back, so the table ends empty.
    EXPECT_EQ(counterRows(), QStringList());
}

// The register's setting covers receipts alone: KP keeps the typed 77, while KW replaces 78 with a
// drawn number. BO has no pattern to draw from and keeps X1.
TEST_F(ReportLineTest, SavedLinesKeepOrDrawTheirDocumentNumbers) {
    run(QStringLiteral("UPDATE REJESTRY SET NIENUM_KP=1 WHERE REJ=3"));
    struct Case {
        const char* symbol;
        const char* typed;
        const char* saved;
    };
    for (const Case& c : {Case{"KP", "77", "77"}, Case{"KW", "78", "KW/0001"}, Case{"BO", "X1", "X1"}}) {
        SCOPED_TRACE(c.symbol);
        TdmRap1Poz& e = entry();
        receipt(e, "10.00");
        e.F.symbol = QString::fromLatin1(c.symbol);
        // receipt() fills the receipt side. Under KW that would be refused as a wrong symbol, so
        // the amount changes sides.
        if (e.F.symbol == QStringLiteral("KW")) std::swap(e.F.receipt, e.F.payment);
        e.F.documentNumber = QString::fromLatin1(c.typed);
        EXPECT_EQ(e.ValidateAndSave(), Outcome::Written);
        EXPECT_EQ(ui().messages(), QStringList());
        // The highest key is the row just saved; the rows of earlier cases stay in the ledger.
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT NR_DOK FROM FK_{Y} ORDER BY KLUCZ DESC ROWS 1")),
                  QStringList{QString::fromLatin1(c.saved)});
    }
    // One counter for the three lines: those that kept their typed number created none.
    EXPECT_EQ(counterRows(), QStringList{"KW3_" + year + "|1"});
}

TEST_F(ReportLineTest, TheLastNumberSetForASymbolIsContinued) {
    for (bool julyYear : {false, true}) {
        SCOPED_TRACE(julyYear ? "fiscal year from July" : "calendar year");
        // Emptied before the year is switched, so both passes start without rows and counters and
        // expect the same numbers.
        run(QStringLiteral("DELETE FROM FK_{Y}"));
        run(QStringLiteral("DELETE FROM LICZNIKDOK"));
        if (julyYear) fiscalYearFromJuly();
        TdmRap1Poz& e = entry();
        receipt(e, "10.00");
        EXPECT_EQ(e.ValidateAndSave(), Outcome::Written);
        EXPECT_EQ(cash::LastCashDocumentNumber(dm(), QStringLiteral("KP")), QStringLiteral("1"));

        // Moves the counter of register 3 from 1 to 10. The next line then becomes KP/0011 instead
        // of KP/0002.
        EXPECT_TRUE(cash::SetLastCashDocumentNumber(dm(), QStringLiteral("KP"), QStringLiteral("3"),
                                                    QStringLiteral("10")));
        EXPECT_EQ(cash::LastCashDocumentNumber(dm(), QStringLiteral("KP")), QStringLiteral("10"));
        TdmRap1Poz& next = entry();
        receipt(next, "10.00");
        EXPECT_EQ(next.ValidateAndSave(), Outcome::Written);
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT NR_DOK FROM FK_{Y} ORDER BY KLUCZ")),
                  (QStringList{"KP/0001", "KP/0011"}));
        EXPECT_EQ(ui().messages(), QStringList());
    }

    // No register: no counter changes; a number that is not whole is refused.
    EXPECT_FALSE(cash::SetLastCashDocumentNumber(dm(), QStringLiteral("KP"), QString(), QStringLiteral("5")));
    // Refused with a message, unlike the call without a register, which returns false silently:
    // one message is expected for the two calls.
    EXPECT_FALSE(cash::SetLastCashDocumentNumber(dm(), QStringLiteral("KP"), QStringLiteral("3"),
                                                 QStringLiteral("5a")));
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8("'5a' nie jest poprawną liczbą całkowitą")});
    // Still the number drawn by the last save of the second pass, so neither refused call touched
    // the counter.
    EXPECT_EQ(cash::LastCashDocumentNumber(dm(), QStringLiteral("KP")), QStringLiteral("11"));
}

TEST_F(ReportLineTest, ARowAddedToALineTakesItsNumbers) {
    TdmRap1Poz& first = entry();
    receipt(first, "10.00");
    ASSERT_EQ(first.ValidateAndSave(), Outcome::Written);
    module_->OpenReportLines();
    module_->Lines().first();
    core::g().AddToLineNumber = 1;
    core::g().AddToLineDocNumber = QStringLiteral("KP/0001");
    // Built directly on module_, because entry() would open the reports again and lose the row
    // made current above.
    auto added = std::make_unique<TdmRap1Poz>(dm(), *dane_, *module_, 1);
    added->FormShow();
    EXPECT_EQ(core::g().AddToLineNumber, 0);
    // The number of the joined line, where an ordinary new line would get 2.
    EXPECT_EQ(added->NextLineNumber(), 1);
    receipt(*added, "5.00");
    EXPECT_EQ(added->ValidateAndSave(), Outcome::Written);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT LP_REJ, NR_DOK, KWOTA_MA FROM FK_{Y} ORDER BY KLUCZ")),
              (QStringList{"1|KP/0001|10.00", "1|KP/0001|5.00"}));
    // The counter stays at 1: the added row took its document number over and drew none.
    EXPECT_EQ(counterRows(), QStringList{"KP3_" + year + "|1"});
}

} // namespace cashtest
