// The save of a report line: its rows, turnovers and report totals, the
// checks that refuse it, and the roads that roll it back.

#include "tests/cash/lines/ReportLineFixture.h"

#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "platform/data/DataSet.h"
#include "platform/db/Plans.h"
#include "platform/db/Statements.h"
#include "tests/support/Plans.h"

#include <functional>
#include <thread>

namespace cashtest {

using cash::TdmRap1Poz;
using Outcome = TdmRap1Poz::Outcome;
using Focus = TdmRap1Poz::Focus;

TEST_F(ReportLineTest, AReceiptWritesItsRowTurnoverAndReportTotal) {
    TdmRap1Poz& e = entry();
    receipt(e, "100.00");
    QStringList steps;
    // Empty step texts are skipped, so the list holds just the named steps.
    e.ShowSaveStep = [&steps](const QString& s) {
        if (!s.isEmpty()) steps << s;
    };
    EXPECT_EQ(e.ValidateAndSave(), Outcome::Written);
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(core::g().FormCommand, QStringLiteral("BYLANOWAPOZYCJA"));
    // The order matters to the tests below, which hook into these steps: the line number comes
    // before the document number, both before the ledger row, and the balance comes last.
    EXPECT_EQ(steps, (QStringList{"Open semafor", "Kolejne lp", "Kolejne Kp/Kw", "Ustalone Kp/Kw",
                                  "Zapis do FK", "Zapis do FKMIES"}));

    // The receipt lands on the credit side of account 740, as KWOTA_MA.
    EXPECT_EQ(ledgerRows(), QStringList{"3|1|KP|KP/0001|740|0.00|100.00|0|1"});
    const qint64 package = e.Package;
    // Checked first because the expected row below is built from this number.
    ASSERT_GT(package, 0);
    // Both package columns carry the line's package. No invoice was chosen, so DATA_WPLYWU and
    // TERM_ZAPL show 30.12, while DATA and DATA_ZAPL have the report's day.
    EXPECT_EQ(
        rowsOf(QStringLiteral("SELECT NR_PACZKI, NR_PACZKI2, NR_DOWODU, DATA, ROBR, DATA_WPLYWU, TERM_ZAPL, "
                              "DATA_ZAPL, KWOTA_WALUTA FROM FK_{Y}")),
        QStringList{QStringLiteral("%1|%1|R1|10.03|0|30.12|30.12|10.03|0.00").arg(package)});
    EXPECT_EQ(monthRows(), QStringList{"740|0.00|100.00"});
    // Read from the report list itself, so the save has also brought the list up to date.
    EXPECT_EQ(module_->ReportList().value(QStringLiteral("PRZYCHOD")).toMoney(), money("100.00"));
    EXPECT_EQ(core::g().RegisterFilter, QStringLiteral("KP/0001"));
    // The semaphore has been given back and the write transaction is closed, so nothing holds up
    // the next line.
    EXPECT_EQ(semaphore(), 0);
    EXPECT_FALSE(dane_->IBTRFK().active());
}

// Every case starts from a receipt that would be saved and spoils it in one respect. The refusal
// must give exactly one message, name the field to return to, and leave no ledger row, counter or
// semaphore behind.
TEST_F(ReportLineTest, RefusedLinesWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(TdmRap1Poz&)> set;
        QString message;
        Focus focus;
    };
    const Case cases[] = {
        {"no register", [](TdmRap1Poz& e) { e.Register = 0; }, QString::fromUtf8("Zły numer rejestru 0"),
         Focus::None},
        // A bank register kept without its account: the line would post its counter side alone.
        {"register without its account", [](TdmRap1Poz& e) { e.Register = 5; },
         QString::fromUtf8("Rejestr 5 Bank bez konta nie ma konta rejestru.\nPozycja zaksięgowałaby tylko "
                           "konto przeciwstawne. Wpisz konto rejestru w \"Wykaz rejestrów\"."),
         Focus::None},
        {"invoice number changed after the choice",
         [](TdmRap1Poz& e) {
             // The choice says FV/1 and the field FV/2. The contractor and a number are both
             // present, so this is not the refusal for a missing invoice number.
             e.ChosenInvoice.NUMFAK = QStringLiteral("FV/1");
             e.F.contractor = QStringLiteral("5");
             e.F.invoiceNumber = QStringLiteral("FV/2");
         },
         QString::fromUtf8("Zmieniłeś numery faktury.Zatwierdź klawiszem ENTER numer faktury "),
         Focus::InvoiceNumber},
        {"unresolved account template", [](TdmRap1Poz& e) { e.F.account = QStringLiteral("74X-1"); },
         QString::fromUtf8("Nieprawidłowe konto !!"), Focus::Account},
        {"prepayment without its side", [](TdmRap1Poz& e) { e.LineKind = cash::LinePrepayment; },
         QString::fromUtf8("Określ rodzaj przedpłaty: ZAKUP czy SPRZEDAŻ"), Focus::None},
        {"contractor without invoice number", [](TdmRap1Poz& e) { e.F.contractor = QStringLiteral("5"); },
         QString::fromUtf8("Musi być coś wpisane do pola numer faktury !!"), Focus::InvoiceNumber},
        {"no account", [](TdmRap1Poz& e) { e.F.account.clear(); },
         QString::fromUtf8("Nie wprowadzono konta !!"), Focus::Account},
        {"receipt under a payment symbol", [](TdmRap1Poz& e) { e.F.symbol = QStringLiteral("KW"); },
         QString::fromUtf8("UWAGA!!\nZły symbol dokumentu"), Focus::Symbol},
    };
    // Messages and command are cleared and the line is rebuilt for each case, so an expectation
    // cannot be met by the previous one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().clear();
        core::g().FormCommand.clear();
        TdmRap1Poz& e = entry();
        receipt(e, "100.00");
        // Applied after receipt(), which would otherwise write over an account or symbol the case
        // has changed.
        c.set(e);
        EXPECT_EQ(e.ValidateAndSave(), Outcome::Refused);
        EXPECT_EQ(ui().messages(), QStringList{c.message});
        EXPECT_EQ(e.RefusalFocus, c.focus);
        // A refusal leaves the command empty, whereas a save that began and failed sets
        // BYLROLLBACK.
        EXPECT_EQ(core::g().FormCommand, QString());
        EXPECT_EQ(ledgerRows(), QStringList());
        // No document number was drawn, so a refused line leaves no gap in the numbering.
        EXPECT_EQ(counterRows(), QStringList());
        EXPECT_EQ(semaphore(), 0);
    }

    // The account of a several-invoices line is not checked here.
    ui().clear();
    TdmRap1Poz& several = entry();
    // The line's own amount is zero; the 50.00 comes from SeveralReceipts.
    receipt(several, "0");
    // The same account template that was refused above.
    several.F.account = QStringLiteral("74X-1");
    several.LineKind = cash::LineSeveralInvoices;
    several.SingleLinePage = false;
    several.SeveralReceipts = money("50.00");
    EXPECT_EQ(several.ValidateAndSave(), Outcome::Written);
    EXPECT_EQ(ui().messages(), QStringList());
}

// The limit covers the contractor's lines of the day together with the new amount. Contractor 5
// already has 6000 + 4000 = 10000, so 5000.00 reaches exactly 15000 and passes, and 5000.01 goes
// over. Contractor 6 has no lines and may use the whole limit. Contractor 0 stands for none and is
// not limited, hence the 99999.00 passes.
TEST_F(ReportLineTest, TheDaysCashWithOneContractorKeepsToTheLimit) {
    core::ParamStore().WriteValue(QStringLiteral("LIMIT_OPERGOT"), 15000.0, core::KindFloat,
                                  core::ScopeGlobal);
    // Two rows instead of one, so the check has to add them up. They carry the date of the report
    // the line is entered on.
    for (const char* amount : {"6000.00", "4000.00"})
        run(QStringLiteral(
                "INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, "
                "KOD, TYP_FK, WSK) VALUES ('{Y}.03', 3, 1, '740', 0, %1, 'R1', '{Y}-03-10', 5, '1', 0)")
                .arg(QString::fromLatin1(amount)));
    TdmRap1Poz& e = entry();
    struct Case {
        int contractor;
        const char* amount;
        bool passes;
    };
    for (const Case& c : {Case{5, "5000.00", true}, Case{5, "5000.01", false}, Case{6, "15000.00", true},
                          Case{0, "99999.00", true}}) {
        SCOPED_TRACE(c.amount);
        ui().clear();
        // The check takes its contractor and amount as arguments, so the fields of the line can
        // stay empty here.
        EXPECT_EQ(e.CheckCashLimit(c.contractor, money(c.amount)), c.passes);
        EXPECT_EQ(ui().messages().size(), c.passes ? 0 : 1);
    }
    ui().clear();
    // Repeated on a cleared list to compare the full text, where the loop counts messages only.
    EXPECT_FALSE(e.CheckCashLimit(5, money("5000.01")));
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(
                                   "UWAGA!!!\nSuma dziennej operacji   =15000.01 zł \n"
                                   "Limit operacji gotówkowej=15000 zł \n"
                                   "Przekroczono kwotę limitu operacji gotówkowej określonej w ustawie\n"
                                   "Należy przjąć mniejszą kwotę")});

    // The whole save stops on it.
    ui().clear();
    receipt(e, "5000.01");
    e.F.contractor = QStringLiteral("5");
    // A contractor without an invoice number is refused for that reason alone, which would hide
    // the limit.
    e.F.invoiceNumber = QStringLiteral("FV/5");
    EXPECT_EQ(e.ValidateAndSave(), Outcome::Refused);
    // Just the two rows inserted at the start.
    EXPECT_EQ(ledgerRows().size(), 2);

    // A register whose account is not a cash account is never limited.
    TdmRap1Poz& bank = entry(6);
    // Contractor 5 is far over the limit with this amount, so only the kind of register can let it
    // pass.
    EXPECT_TRUE(bank.CheckCashLimit(5, money("90000.00")));
}

// The main row keeps the gross 123.00 in register 3. The VAT of 23.00 is then booked twice on
// account 221: as a KP credit in VAT register 7 and as a KW debit in register 3. The pair takes
// the VAT out of one register and puts it into the other.
TEST_F(ReportLineTest, SplitPaymentMovesTheVatThroughTheVatRegister) {
    for (bool julyYear : {false, true}) {
        SCOPED_TRACE(julyYear ? "fiscal year from July" : "calendar year");
        run(QStringLiteral("DELETE FROM FK_{Y}"));
        run(QStringLiteral("DELETE FROM FKMIES{Y}"));
        // The active month changes here, so the row inserted below has to take its period and date
        // from the globals and not from fixed text.
        if (julyYear) fiscalYearFromJuly();
        // Set before entry(), since the line picks up its VAT register when it is opened.
        run(QStringLiteral("UPDATE REJESTRY SET REJ_VAT=7 WHERE REJ=3"));
        // The VAT register's lines of the month go on from its last one.
        run(QStringLiteral(
                "INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, "
                "TYP_FK, WSK) VALUES ('%1', 7, 4, '130', 0, 0, 'B1', '%2', '1', 0)")
                .arg(core::ActivePeriod(),
                     core::PeriodFirstDate(core::g().ActiveMonth).toString(Qt::ISODate)));
        TdmRap1Poz& e = entry();
        // Taken from the REJ_VAT of the register the line is entered in.
        EXPECT_EQ(e.VatRegister, 7);
        receipt(e, "123.00");
        e.F.invoiceNumber = QStringLiteral("FV/9");
        e.F.split = true;
        e.F.vat = money("23.00");
        e.F.vatAccount = QStringLiteral("221");
        EXPECT_EQ(e.ValidateAndSave(), Outcome::Written);
        EXPECT_EQ(ui().messages(), QStringList());
        EXPECT_EQ(ledgerRows(),
                  (QStringList{"7|4|||130|0.00|0.00|0|1", "3|1|KP|KP/0001|740|0.00|123.00|0|1",
                               "7|5|KP|KP/0001|221|0.00|23.00|0|1", "3|1|KW|KP/0001|221|23.00|0.00|0|1"}));
        // Both VAT rows carry the same text, built from the invoice number.
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT TRESC FROM FK_{Y} WHERE KONTO='221'")),
                  QStringList(2, QString::fromUtf8("FV/9 - Przeksięgowanie VAT")));
        // Account 221 has no balance row: its debit and credit of 23.00 cancel out.
        EXPECT_EQ(monthRows(), QStringList{"740|0.00|123.00"});
        // The typed VAT account is kept as a global parameter.
        EXPECT_EQ(core::ParamStore().ReadString(QStringLiteral("kontoVat"), QString(), core::ScopeGlobal),
                  QStringLiteral("221"));
        // The report counts the whole receipt; the VAT that moved out does not lower it.
        EXPECT_EQ(module_->ReportList().value(QStringLiteral("PRZYCHOD")).toMoney(), money("123.00"));
        // Lets the second pass draw KP/0001 again.
        run(QStringLiteral("DELETE FROM LICZNIKDOK"));
    }
}

TEST_F(ReportLineTest, ACurrencyLineBooksItsExchangeDifference) {
    run(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO, SYM_WAL) VALUES (8, 'Kasa EUR', 'KW', "
                       "'102', 'EUR')"));
    TdmRap1Poz& e = entry(8);
    // The currency symbol of register 8 turns this on when the line is shown. The rest of the test
    // depends on it, so it stops here otherwise.
    ASSERT_TRUE(e.F.inCurrency);
    EXPECT_EQ(e.F.currencySymbol, QStringLiteral("EUR"));
    // The amounts are set straight into the fields and must agree by themselves: 100.00 * 4.3000 =
    // 430.00.
    receipt(e, "430.00");
    e.F.rate = *core::Decimal::parse(QStringLiteral("4.3000"));
    e.F.receiptInCurrency = money("100.00");
    e.F.difference = money("12.34");
    e.F.differenceDebitAccount = QStringLiteral("750");
    e.F.differenceCreditAccount = QStringLiteral("751");
    // Both difference accounts are filled, so the save writes two extra rows. With this flag the
    // credit one takes the amount with a minus: 12.34 on debit of 750 and -12.34 on credit of 751.
    e.F.creditDifferenceNegated = true;
    EXPECT_EQ(e.ValidateAndSave(), Outcome::Written);
    EXPECT_EQ(ui().messages(), QStringList());
    // The difference rows share the line and document number of the main row and differ from it by
    // WSK 1.
    EXPECT_EQ(ledgerRows(),
              (QStringList{"8|1|KP|KP/0001|740|0.00|430.00|0|1", "8|1|KP|KP/0001|750|12.34|0.00|1|1",
                           "8|1|KP|KP/0001|751|0.00|-12.34|1|1"}));
    // The currency amount stands on the main row alone, so summing the line does not count the
    // 100.00 more than once. The rate and the symbol are repeated on all three rows.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT KWOTA_WALUTA, KURS, SYM_WAL FROM FK_{Y} ORDER BY KLUCZ")),
              (QStringList{"100.00|4.30|EUR", "0.00|4.30|EUR", "0.00|4.30|EUR"}));
    // Unlike the report total below, the balances take in the difference rows too.
    EXPECT_EQ(monthRows(), (QStringList{"740|0.00|430.00", "750|12.34|0.00", "751|0.00|-12.34"}));
    // Only the main row counts in the report.
    EXPECT_EQ(module_->ReportList().value(QStringLiteral("PRZYCHOD")).toMoney(), money("430.00"));
}

TEST_F(ReportLineTest, AFailedTurnoverRollsTheWholeLineBack) {
    // The trigger fails the last named step of the save, when the ledger row and both numbers are
    // already written, so the rollback has something to undo.
    run(QStringLiteral("CREATE EXCEPTION E_SALDO_ZAJETE 'Saldo konta zablokowane'"));
    run(QStringLiteral("CREATE TRIGGER T_SALDO_ZAJETE FOR FKMIES{Y} BEFORE INSERT OR UPDATE AS "
                       "BEGIN EXCEPTION E_SALDO_ZAJETE; END"));
    TdmRap1Poz& e = entry();
    receipt(e, "100.00");
    // Written is returned here although nothing stays in the database. The command, BYLROLLBACK
    // instead of BYLANOWAPOZYCJA, is what tells the two endings apart.
    EXPECT_EQ(e.ValidateAndSave(), Outcome::Written);
    const QStringList shown = ui().messages();
    // An ASSERT, since the lines below read both entries. The database's error comes first, the
    // notice that the save was broken off second.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(0).contains(QStringLiteral("Saldo konta zablokowane"))) << shown.at(0).toStdString();
    EXPECT_EQ(shown.at(1), QStringLiteral("Zapis przerwany (P)"));
    EXPECT_EQ(core::g().FormCommand, QStringLiteral("BYLROLLBACK"));
    EXPECT_EQ(ledgerRows(), QStringList());
    // The counter went back together with the row, so the failed line used up no document number.
    EXPECT_EQ(counterRows(), QStringList());
    EXPECT_EQ(semaphore(), 0);
    EXPECT_EQ(module_->ReportList().value(QStringLiteral("PRZYCHOD")).toMoney(), core::Money());
}

// Another workstation changes the month's balance row while the line waits
// for it: the line is saved again from what was typed, once, with no message.
TEST_F(ReportLineTest, AnUpdateConflictRepeatsTheLineFromWhatWasTyped) {
    // This first save creates the balance row of account 740 that the other connection locks
    // below.
    TdmRap1Poz& e = entry();
    receipt(e, "100.00");
    ASSERT_EQ(e.ValidateAndSave(), Outcome::Written);

    // The line is reused without FormShow, so the dates and the report number have to be filled
    // again by hand.
    e.F = cash::TLineFields{};
    receipt(e, "20.00");
    e.F.operationDate = e.reports().ReportDate;
    e.F.reportNumber = e.reports().ReportNumber;
    e.F.paymentDate = e.F.operationDate;
    auto other = secondConnection();
    fb::Transaction held(*other);
    held.start();
    // Sets the column to its own value: the balance does not change, but the uncommitted update
    // still blocks other writers of the row.
    fb::execute(*other, held,
                QStringLiteral("UPDATE FKMIES") + year +
                    QStringLiteral(" SET KWOTA_MA=KWOTA_MA WHERE KONTO='740'"));
    std::thread committer;
    int lineNumbers = 0;
    e.ShowSaveStep = [&](const QString& step) {
        // Counts how many times the save starts numbering, which is how the repeat becomes
        // visible.
        if (step == QStringLiteral("Kolejne lp")) ++lineNumbers;
        // A joinable committer means the other transaction is already being finished, so the
        // repeated save passes this step without starting a second thread.
        if (step != QStringLiteral("Zapis do FKMIES") || committer.joinable()) return;
        // The commit comes 300 ms after the step is announced, while the save is at the held row.
        // The wait then ends in a conflict, because the row has changed since the save's
        // transaction began.
        committer = std::thread([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            held.commit();
        });
    };
    EXPECT_EQ(e.ValidateAndSave(), Outcome::Written);
    // The thread exists only if the balance step was reached; a failed save must not turn into a
    // failed join.
    if (committer.joinable()) committer.join();
    // The repeat starts again from drawing the line number and not from the statement that failed.
    EXPECT_EQ(lineNumbers, 2);
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(core::g().FormCommand, QStringLiteral("BYLANOWAPOZYCJA"));
    // The abandoned attempt left no gap: the line still gets 2 and KP/0002.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT LP_REJ, NR_DOK, KWOTA_MA FROM FK_{Y} ORDER BY LP_REJ")),
              (QStringList{"1|KP/0001|100.00", "2|KP/0002|20.00"}));
    // 100.00 + 20.00, with the repeated line counted once.
    EXPECT_EQ(monthRows(), QStringList{"740|0.00|120.00"});
    EXPECT_EQ(module_->ReportList().value(QStringLiteral("PRZYCHOD")).toMoney(), money("120.00"));
    EXPECT_EQ(semaphore(), 0);
}

TEST_F(ReportLineTest, AMonthClosedSinceTheWindowOpenedIsRefused) {
    TdmRap1Poz& e = entry();
    receipt(e, "100.00");
    // Closed after the line was opened, so only a check made during the save can notice it.
    closeMonthElsewhere(core::ActivePeriod());
    // As with other rollbacks the outcome is Written, and the command shows that the line was
    // undone.
    EXPECT_EQ(e.ValidateAndSave(), Outcome::Written);
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(core::g().FormCommand, QStringLiteral("BYLROLLBACK"));
    EXPECT_EQ(ledgerRows(), QStringList());
    EXPECT_EQ(counterRows(), QStringList());
    EXPECT_EQ(semaphore(), 0);
}

TEST_F(ReportLineTest, AFailedSettlementRollsTheLineBack) {
    // The settlement writer has logged its failure and throws.
    TdmRap1Poz::hooks().AktualizujZaplaty = [](TdmRap1Poz&, int, qint64) { throw core::WriteError(); };
    // The hook is static and so applies to any line until it is taken off again.
    TdmRap1Poz& e = entry();
    receipt(e, "100.00");
    EXPECT_EQ(e.ValidateAndSave(), Outcome::Written);
    // Removed right after the save and before the checks, so that later tests do not run into it.
    TdmRap1Poz::hooks().AktualizujZaplaty = nullptr;
    // One message only: the exception says that its cause has been logged, so just the
    // interruption is shown, here with the letter Z.
    EXPECT_EQ(ui().messages(), QStringList{"Zapis przerwany (Z)"});
    EXPECT_EQ(core::g().FormCommand, QStringLiteral("BYLROLLBACK"));
    EXPECT_EQ(ledgerRows(), QStringList());
    EXPECT_EQ(counterRows(), QStringList());
    EXPECT_EQ(semaphore(), 0);
}

// The paid invoice's side and dates stay with its own line.
TEST_F(ReportLineTest, ALineWithoutAnInvoiceCarriesNothingOfThePreviousOne) {
    // The same line object saves twice: first a payment of the chosen invoice, then a plain
    // receipt.
    TdmRap1Poz& e = entry();
    const QDate invoiceDate = day(2);
    // A transfer order paid that purchase invoice.
    run(QStringLiteral("INSERT INTO FADOPRZEL (KLUCZ, NPRZEL, KOD, ROBR, NUMFAK, DATA_FAKTURY, KWOTA, ZREAL) "
                       "VALUES (1, 'P1', 5, 1, 'FZ/1', '{Y}-03-02', 80, 0)"));
    // Filled by hand as if the invoice had been picked. NUMFAK has to equal the number typed in
    // the field below, or the save is refused.
    e.ChosenInvoice.NUMFAK = QStringLiteral("FZ/1");
    e.ChosenInvoice.KOD = 5;
    e.ChosenInvoice.ROBR = 1;
    e.ChosenInvoice.DATA_FAKTURY = invoiceDate;
    e.ChosenInvoice.DATA_WPLYWU = day(3);
    e.ChosenInvoice.TERM_ZAPL = day(16);
    e.F.symbol = QStringLiteral("KW");
    e.F.payment = money("80.00");
    e.F.account = QStringLiteral("202-5");
    e.F.contractor = QStringLiteral("5");
    e.F.invoiceNumber = QStringLiteral("FZ/1");
    // One day after the report's date, so the check at the end can tell which of the two dates
    // reached the transfer order.
    e.F.paymentDate = day(11);
    EXPECT_EQ(e.ValidateAndSave(), Outcome::Written);

    // Only the typed fields are reset. ChosenInvoice is not touched here, so it is up to the save
    // to keep it out of the next line.
    e.F = cash::TLineFields{};
    receipt(e, "20.00");
    e.F.operationDate = e.reports().ReportDate;
    e.F.reportNumber = e.reports().ReportNumber;
    e.F.paymentDate = e.F.operationDate;
    EXPECT_EQ(e.ValidateAndSave(), Outcome::Written);
    EXPECT_EQ(ui().messages(), QStringList());
    // The first row has the invoice's side and its three dates. The second shows zeros and 30.12
    // in the same columns.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT LP_REJ, NR_DOK, KOD, ROBR, DATA_FAKTURY, DATA_WPLYWU, TERM_ZAPL "
                                    "FROM FK_{Y} ORDER BY KLUCZ")),
              (QStringList{"1|KW/0001|5|1|02.03|03.03|16.03", "2|KP/0001|0|0|30.12|30.12|30.12"}));
    // Paying the invoice marked its transfer order as done, with the payment date of the 11th and
    // not the report's 10th.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT ZREAL, DATA_ZREAL FROM FADOPRZEL")), QStringList{"1|11.03"});
}

TEST_F(ReportLineTest, ACorrectionUpdatesItsRowAndDrawsNothing) {
    // Inserted straight into the ledger with a debit of 5.00 and WSK 1. No balance row is written
    // with it, which explains the turnover expected at the end.
    line(3, 4, QStringLiteral("R1"), 10, "740", "5.00", "0.00", 1);
    run(QStringLiteral("UPDATE FK_{Y} SET SYMBOL_DOK='KP', NR_DOK='KP/7', TRESC='ANULOWANO'"));
    cash::TdmRaportKasa& reports = open(3);
    reports.ReportNumber = QStringLiteral("R1");
    reports.ReportDate = day(10);
    reports.OpenReportLines();
    // The correction needs a current report with lines to work on.
    ASSERT_FALSE(reports.EmptyReport);
    // The key tells a line opened in mode 2 which row it corrects.
    core::g().EditedLineKey =
        static_cast<int>(scalar(QStringLiteral("SELECT KLUCZ FROM FK_") + year).toInt());
    // A semaphore held elsewhere: a correction does not wait for it.
    run(QStringLiteral("SET GENERATOR GEN_SEMAKFK TO 1"));
    // Counts the waits instead of sleeping, so that a single attempt to wait would show.
    int waits = 0;
    dm().SemaphoreSleep = [&waits](int) { ++waits; };

    // Built directly, since entry() would open the reports again after they were set up by hand
    // above.
    entry_ = std::make_unique<TdmRap1Poz>(dm(), *dane_, reports, 2);
    TdmRap1Poz& e = *entry_;
    e.FormShow();
    // A decree row shows its debit as the receipt.
    EXPECT_EQ(e.F.receipt, money("5.00"));
    EXPECT_EQ(e.F.payment, core::Money());
    EXPECT_EQ(e.F.documentNumber, QStringLiteral("KP/7"));
    EXPECT_EQ(e.F.lineNumber, QStringLiteral("4"));

    e.F.receipt = money("50.00");
    e.F.text = QStringLiteral("Poprawione");
    EXPECT_EQ(e.ValidateAndSave(), Outcome::Written);
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(core::g().FormCommand, QStringLiteral("BYLANOWAPOZYCJA"));
    // Amount and text change in place: line number, document number and WSK stay, and the new
    // receipt goes back to the debit column it was read from.
    EXPECT_EQ(ledgerRows(), QStringList{"3|4|KP|KP/7|740|50.00|0.00|1|1"});
    // No package was drawn for the row either.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT TRESC, NR_PACZKI2 FROM FK_{Y}")), QStringList{"Poprawione|0"});
    // The row's old amounts leave the turnover, the new ones enter it.
    EXPECT_EQ(monthRows(), QStringList{"740|45.00|0.00"});
    EXPECT_EQ(counterRows(), QStringList());
    EXPECT_EQ(waits, 0);
    // Still held by the other side: the correction neither waited for the semaphore nor gave it
    // back.
    EXPECT_EQ(semaphore(), 1);
}

// No statement of a line's save, nor a procedure body or trigger it reaches,
// reads the ledger, the balances or the settlements from end to end (the
// server's plans on a report with lines; tests/support/Plans.h).
TEST_F(ReportLineTest, ALinesSaveScansNoHistory) {
    // Collected from the first save on: a statement the module keeps prepared
    // from save to save (the monthly balance) is prepared by the first alone.
    QStringList statements;
    // The trace sees statements of other connections too, so it keeps those of the database under
    // test, and each text once.
    fb::setPrepareTrace([&](fb::Database& on, const QString& sql) {
        if (&on == &dm().IBDatabaseZORV() && !statements.contains(sql)) statements << sql;
    });
    bool written = true;
    // Repeating the save gives the report lines to plan against and catches statements that first
    // appear on a later save. The loop ends at the first save that fails.
    for (int n = 1; n <= 21 && written; ++n) {
        TdmRap1Poz& e = entry();
        receipt(e, "10.00");
        written = e.ValidateAndSave() == Outcome::Written;
    }
    // Taken off before the ASSERT may leave the test, because the callback refers to local
    // variables, and before the plans are read, so that their own statements are not collected.
    fb::setPrepareTrace({});
    ASSERT_TRUE(written) << ui().messages().join(u'\n').toStdString();

    fb::Database& db = dm().IBDatabaseZORV();
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        QStringList visited;
        const QStringList found = testsupport::historyScans(db, tr, statements, &visited);
        // Guards against an empty success: it shows that the search really went into the procedure
        // bodies and did not stop at the statements themselves.
        EXPECT_FALSE(visited.filter(QStringLiteral("procedure P_AKTUFKMIES")).isEmpty());
        EXPECT_EQ(found, QStringList()) << statements.join(u'\n').toStdString();
    });
}

} // namespace cashtest
