// The choice of the invoice a report line pays: the search by number and the
// contractor's list, the proposal by side, the questions and refusals of a
// choice, and the currency fields with the rate difference.

#include "tests/cash/payments/InvoicePaymentFixture.h"

#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"

namespace cashtest {

using cash::TdmRap1Poz;

namespace {

// The numbers of a dataset's rows, in order, the cursor kept.
QStringList numbers(data::DataSet& ds) {
    QStringList out;
    // Walking the rows moves the cursor, so the position is noted here and put back after the
    // loop. The list dialog relies on this: it calls numbers() first and then reads NUMFAK from
    // the current row to learn where the list was opened.
    const int at = ds.recNo();
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.value(QStringLiteral("NUMFAK")).toString().trimmed();
    ds.moveTo(at);
    return out;
}

} // namespace

// Runs a report line's invoice choice against real settlement rows, with scripted answers and
// dialogs in place of a user. A test inserts invoices, takes an entry from line(), sets what the
// user typed and picks, and calls the entry's method. It then compares what the dialogs were
// offered and what ended up in the entry's fields.
class InvoiceChoiceTest : public InvoicePaymentTest {
protected:
    void SetUp() override {
        InvoicePaymentTest::SetUp();
        // A second contractor beside number 5, so that tests can tell a search across contractors
        // from one contractor's list.
        run("INSERT INTO KARTOD (KOD, NAZWA, STATUS) VALUES (6, 'Sklep Beta', 0)");
    }
    void TearDown() override {
        // The transfer warning test sets a profile option through a free function, outside the
        // fixture's own members. Clearing it here also covers a test that stopped early on a
        // failed assertion, so the option does not reach the next test.
        core::clearProfileOverrides();
        InvoicePaymentTest::TearDown();
    }

    // A line entry whose dialogs record what they were offered and pick the row of the number given.
    TdmRap1Poz& line(const char* symbol = "KP") {
        // The dialogs capture the fixture and read pick and pickCode when they are opened. A test
        // can therefore set its pick after calling line(), as long as it does so before the choice
        // itself.
        TdmRap1Poz& e = entry();
        e.F.symbol = QString::fromLatin1(symbol);
        e.Dialogs.invoiceList = [this](data::DataSet& ds, const QString& caption) {
            offered << caption + u':' + numbers(ds).join(u',');
            // Read before locate() moves the cursor, so this is the row the list was opened at and
            // not the row picked.
            at = ds.value(QStringLiteral("NUMFAK")).toString().trimmed();
            // An empty pick accepts the row the list opened at. A number that is not in the list
            // makes locate() fail, and the dialog then returns false.
            return pick.isEmpty() || ds.locate(QStringLiteral("NUMFAK"), {pick});
        };
        e.Dialogs.searchRows = [this](data::DataSet& ds) {
            // Rows are recorded as contractor/number, for example 6/FS/12/B, because this search
            // can return several contractors' invoices and the number alone would not say whose it
            // is.
            QStringList rows;
            for (ds.first(); !ds.eof(); ds.next())
                rows << QString::number(ds.value(QStringLiteral("KOD")).toInt()) + u'/' +
                            ds.value(QStringLiteral("NUMFAK")).toString().trimmed();
            offered << QStringLiteral("search:") + rows.join(u',');
            ds.first();
            // Both fields are matched, so a test using the search must set pickCode together with
            // pick. The default code 0 belongs to none of the contractors used here.
            return ds.locate(QStringLiteral("KOD;NUMFAK"), {pickCode, pick});
        };
        return e;
    }

    QStringList questions() { return ui().texts(core::ScriptedInteraction::Kind::Question); }

    // Grows with each dialog opened, so a test that chooses twice clears it in between to see the
    // second list alone.
    QStringList offered;
    QString at;
    QString pick;
    int pickCode = 0;
};

TEST_F(InvoiceChoiceTest, AnEmptyNumberListsTheContractorsOpenInvoicesByDateAndNumber) {
    // The arguments are side (1 purchase, 2 sale), number, day, value, amount paid and further
    // columns. FS/1 is fully paid and FS/5 belongs to contractor 6, so neither is listed. FS/9 of
    // day 2 comes before the two invoices of day 5, and those follow their numbers although FS/3
    // was inserted first.
    invoice(2, "FS/9", 2, "100");
    invoice(2, "FS/3", 5, "100");
    invoice(2, "FS/2", 5, "100");
    invoice(2, "FS/1", 1, "100", "100");
    invoice(2, "FS/5", 1, "100", "0", {"KOD=6"});
    TdmRap1Poz& e = line();
    e.F.contractor = QStringLiteral("5");
    pick = QStringLiteral("FS/3");
    ASSERT_TRUE(e.WybierzFaktureDoZaplaty());
    // The comma at the end comes from the list's blank row, which numbers() records as an empty
    // string.
    EXPECT_EQ(offered, QStringList{QString::fromUtf8("Wybierz fakturę do zapłaty :FS/9,FS/2,FS/3,")});
    EXPECT_EQ(e.ChosenInvoice.NUMFAK, QStringLiteral("FS/3"));
    EXPECT_EQ(e.ChosenInvoice.KOD, 5);
    EXPECT_EQ(e.ChosenInvoice.DATA_FAKTURY, day(5));
    EXPECT_EQ(e.F.invoiceNumber, QStringLiteral("FS/3"));
    EXPECT_EQ(e.F.receipt, money("100"));
    EXPECT_EQ(e.F.text, QStringLiteral("F-ra:Hurtownia Alfa"));
    EXPECT_TRUE(e.ListChoice);

    // Settled invoices are listed too when asked for.
    offered.clear();
    // The first choice wrote FS/3 into the field, and it is the empty number that asks for the
    // whole list. FS/1 of day 1 then comes first, since settled rows take their place by date like
    // the others.
    e.F.invoiceNumber.clear();
    e.ShowSettled = true;
    ASSERT_TRUE(e.WybierzFaktureDoZaplaty());
    EXPECT_EQ(offered, QStringList{QString::fromUtf8("Wybierz fakturę do zapłaty :FS/1,FS/9,FS/2,FS/3,")});
}

TEST_F(InvoiceChoiceTest, PartOfANumberSearchesEveryContractorAndThePickSetsTheContractor) {
    invoice(2, "FS/12/A", 1, "100");
    invoice(2, "FS/12/B", 2, "250", "0", {"KOD=6"});
    invoice(2, "FS/13", 2, "70", "0", {"KOD=6"});
    TdmRap1Poz& e = line();
    // The text may stand anywhere in the number: 12/ is found inside FS/12/A and FS/12/B but not
    // in FS/13. No contractor is typed, so the pick has to supply code 6 as well as the number.
    e.F.invoiceNumber = QStringLiteral("12/");
    pick = QStringLiteral("FS/12/B");
    pickCode = 6;
    ASSERT_TRUE(e.WybierzFaktureDoZaplaty());
    EXPECT_EQ(offered, QStringList{"search:5/FS/12/A,6/FS/12/B"});
    EXPECT_EQ(e.F.contractor, QStringLiteral("6"));
    EXPECT_EQ(e.ChosenInvoice.KOD, 6);
    EXPECT_EQ(e.ChosenInvoice.NUMFAK, QStringLiteral("FS/12/B"));
    EXPECT_EQ(e.F.receipt, money("250"));
    EXPECT_EQ(e.F.text, QStringLiteral("F-ra:Sklep Beta"));
    // Only the picked invoice is in the contractor's list, with its blank row.
    EXPECT_EQ(numbers(e.Invoices()), (QStringList{"FS/12/B", ""}));
}

TEST_F(InvoiceChoiceTest, ANumberInTwoPackagesOpensTheListAtIt) {
    invoice(2, "FS/1", 1, "100");
    invoice(2, "FS/7", 2, "100", "0", {"NR_PACZKI=78"});
    invoice(2, "FS/7", 3, "40", "0", {"NR_PACZKI=79"});
    invoice(2, "FS/8", 4, "100");
    TdmRap1Poz& e = line();
    e.F.contractor = QStringLiteral("5");
    e.F.invoiceNumber = QStringLiteral("FS/7");
    // FS/7 exists in packages 78 and 79, so the number alone does not settle which invoice is
    // meant. That is why entering it opens the list instead of taking a row directly.
    EXPECT_EQ(e.CountInvoicePackages(5, QStringLiteral("FS/7")), 2);
    e.InvoiceNumberEnter();
    EXPECT_EQ(offered, QStringList{QString::fromUtf8("Wybierz fakturę do zapłaty :FS/1,FS/7,FS/7,FS/8,")});
    // The list still holds the other open invoices; only its starting row depends on the typed
    // number. As pick is empty, the dialog accepts that starting row, so the chosen FS/7 also
    // proves the positioning.
    EXPECT_EQ(at, QStringLiteral("FS/7"));
    EXPECT_EQ(e.ChosenInvoice.NUMFAK, QStringLiteral("FS/7"));
}

TEST_F(InvoiceChoiceTest, ThePaymentProposedBySide) {
    struct Case {
        const char* name;
        int side;
        const char* value;
        const char* paid;
        const char* receipt;
        const char* payment;
        bool receiptOpen;
        bool paymentOpen;
    };
    // The proposal is value less paid, and its sign decides the direction. A purchase with 30 of
    // 100 paid leaves 70 to pay out; with 130 paid the balance is -30, so 30 is received back.
    // Sales mirror this, and just the field of the proposed direction is open for typing.
    const Case cases[] = {
        {"a purchase paid in part", 1, "100", "30", "0", "70", false, true},
        {"an overpaid purchase is received back", 1, "100", "130", "30", "0", true, false},
        {"a sale paid in part", 2, "100", "30", "70", "0", true, false},
        {"an overpaid sale is paid back", 2, "100", "130", "0", "30", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses the number F/1 again, so the previous row must go or the list would hold
        // two invoices of that number.
        run("DELETE FROM ZAPLATY");
        invoice(c.side, "F/1", 1, c.value, c.paid);
        // Under BO all four directions are proposed with no answer scripted. An overpaid purchase
        // under KW would instead raise the question tested next.
        TdmRap1Poz& e = line("BO");
        e.F.contractor = QStringLiteral("5");
        ASSERT_TRUE(e.WybierzFaktureDoZaplaty());
        EXPECT_EQ(e.F.receipt, money(c.receipt));
        EXPECT_EQ(e.F.payment, money(c.payment));
        EXPECT_EQ(e.ReceiptEnabled, c.receiptOpen);
        EXPECT_EQ(e.PaymentEnabled, c.paymentOpen);
    }
}

TEST_F(InvoiceChoiceTest, AnOverpaidInvoiceUnderAWrongSideSymbolAsksToChangeIt) {
    invoice(1, "FZ/1", 1, "100", "130");
    // Kept: the amounts are left to be typed.
    TdmRap1Poz& e = line("KW");
    e.F.invoiceNumber = QStringLiteral("FZ/1");
    e.F.contractor = QStringLiteral("5");
    // Answers are queued before the call that asks, because the question is raised and answered
    // inside WybierzFaktureDoZaplaty().
    ui().answer(core::Answer::No);
    ASSERT_TRUE(e.WybierzFaktureDoZaplaty());
    EXPECT_EQ(questions(),
              QStringList{QString::fromUtf8(
                  "Slado faktury jest ujemne:-30.00\nCzy chcesz zmienić symbol dokumentu kasowego ?")});
    EXPECT_EQ(e.F.symbol, QStringLiteral("KW"));
    EXPECT_TRUE(e.F.receipt.isZero());
    EXPECT_TRUE(e.F.payment.isZero());

    // Changed: the symbol picker gives KP and the refund is proposed.
    ui().clear();
    e.F.invoiceNumber = QStringLiteral("FZ/1");
    QStringList pickerOpened;
    // The symbol is passed by reference: it comes in as the current KW, which is recorded, and
    // goes out as KP. With a receipt symbol the balance of 100 - 130 = -30 can be proposed as a
    // receipt of 30.
    e.Dialogs.symbol = [&pickerOpened](QString& symbol) {
        pickerOpened << symbol;
        symbol = QStringLiteral("KP");
        return true;
    };
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(e.WybierzFaktureDoZaplaty());
    EXPECT_EQ(pickerOpened, QStringList{"KW"});
    EXPECT_EQ(e.F.symbol, QStringLiteral("KP"));
    EXPECT_EQ(e.F.receipt, money("30"));
}

TEST_F(InvoiceChoiceTest, ASettledInvoiceAsksForAnOverpayment) {
    invoice(2, "FS/1", 1, "100", "100");
    for (const core::Answer answer : {core::Answer::No, core::Answer::Yes}) {
        TdmRap1Poz& e = line();
        // Lets settled invoices into the choice. RefusedChoices leaves this flag alone and sees an
        // equally settled FS/1 turned down with a message instead of a question.
        e.ShowSettled = true;
        e.F.contractor = QStringLiteral("5");
        e.F.invoiceNumber = QStringLiteral("FS/1");
        ui().clear();
        ui().answer(answer);
        // The return value follows the answer, and RefundFlag records a Yes, so the line is known
        // to be a deliberate overpayment or refund.
        EXPECT_EQ(e.DobrzeWybranaFaktura(5, QStringLiteral("FS/1")), answer == core::Answer::Yes);
        EXPECT_EQ(
            questions(),
            QStringList{QString::fromUtf8(
                "UWAGA!!\nFaktura jest już uregulowna.\nCzy chcesz dokonać nadpłaty lub zwrot zapłaty")});
        EXPECT_EQ(e.RefundFlag, answer == core::Answer::Yes);
    }
}

TEST_F(InvoiceChoiceTest, RefusedChoices) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* typed;
        QStringList messages;
    };
    const Case cases[] = {
        {"an unapproved purchase",
         [&] {
             core::ParamStore().WriteValue(QStringLiteral("ZatwFaDoPlacenia"), true, core::KindBoolean,
                                           core::ScopeGlobal);
             invoice(1, "FZ/1", 1, "100");
         },
         "FZ/1",
         {QString::fromUtf8("TA FAKTURA NIE JEST ZATWIERDZONA DO ZAPŁATY")}},
        {"the exact number of a settled invoice",
         [&] { invoice(2, "FS/1", 1, "100", "100"); },
         "FS/1",
         {QString::fromUtf8("Ta faktura jest już zapłacona ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("DELETE FROM ZAPLATY");
        // Runs after the table is emptied and before the entry is taken, so the parameter and the
        // invoice are in place when the choice starts.
        c.setUp();
        TdmRap1Poz& e = line();
        ui().clear();
        e.F.contractor = QStringLiteral("5");
        e.F.invoiceNumber = QString::fromLatin1(c.typed);
        EXPECT_FALSE(e.WybierzFaktureDoZaplaty());
        EXPECT_EQ(ui().messages(), c.messages);
        // A KLUCZYK of -1 means no invoice is chosen; a refusal must not leave the refused one
        // behind.
        EXPECT_EQ(e.ChosenInvoice.KLUCZYK, -1);
        // The parameter is stored, not held by the entry, so it is switched off after each case.
        // Otherwise the settled sale would run with approval still demanded.
        core::ParamStore().WriteValue(QStringLiteral("ZatwFaDoPlacenia"), false, core::KindBoolean,
                                      core::ScopeGlobal);
    }
}

TEST_F(InvoiceChoiceTest, ApprovalIsAskedOfPurchasesOnly) {
    core::ParamStore().WriteValue(QStringLiteral("ZatwFaDoPlacenia"), true, core::KindBoolean,
                                  core::ScopeGlobal);
    // FZ/1 lacks the DO_KASY mark and is refused, FZ/2 has it, and the sale FS/1 passes without
    // one. Three calls therefore leave a single message.
    invoice(1, "FZ/1", 1, "100");
    invoice(1, "FZ/2", 1, "100", "0", {"DO_KASY='T'"});
    invoice(2, "FS/1", 1, "100");
    TdmRap1Poz& e = entry();
    EXPECT_FALSE(e.IsInvoiceApprovedForPayment(5, 1, day(1), QStringLiteral("FZ/1")));
    EXPECT_TRUE(e.IsInvoiceApprovedForPayment(5, 1, day(1), QStringLiteral("FZ/2")));
    EXPECT_TRUE(e.IsInvoiceApprovedForPayment(5, 2, day(1), QStringLiteral("FS/1")));
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8("TA FAKTURA NIE JEST ZATWIERDZONA DO ZAPŁATY")});
}

TEST_F(InvoiceChoiceTest, APurchaseOnAnUnexecutedTransferWithOtherInvoicesWarns) {
    // All three items sit on transfer P/1 with ZREAL 0, not executed. FS/9 has side 2, a sale
    // among purchases, so the warning lists it as a deduction.
    run(y("INSERT INTO FADOPRZEL (KLUCZ, NPRZEL, NUMFAK, KOD, ROBR, DATA_FAKTURY, KWOTA, ZREAL, RO_PRZELEWU) "
          "VALUES (1, 'P/1', 'FZ/1', 5, 1, '{Y}-03-01', 100, 0, 1)"));
    run(y("INSERT INTO FADOPRZEL (KLUCZ, NPRZEL, NUMFAK, KOD, ROBR, DATA_FAKTURY, KWOTA, ZREAL, RO_PRZELEWU) "
          "VALUES (2, 'P/1', 'FZ/2', 5, 1, '{Y}-03-02', 50, 0, 1)"));
    run(y("INSERT INTO FADOPRZEL (KLUCZ, NPRZEL, NUMFAK, KOD, ROBR, DATA_FAKTURY, KWOTA, ZREAL, RO_PRZELEWU) "
          "VALUES (3, 'P/1', 'FS/9', 5, 2, '{Y}-03-03', 20, 0, 1)"));
    TdmRap1Poz& e = entry();
    const QString list = QStringLiteral("UWAGA !!!\nNa przelewie P/1  były też inne faktury\n"
                                        "Lepiej wybrać opcję F5(zPrzelewu)\n");
    e.WarnInvoiceOnTransfer(QStringLiteral("FZ/1"), 5);
    const QString d1 = core::FormatDateDMY(day(1));
    const QString d2 = core::FormatDateDMY(day(2));
    const QString d3 = core::FormatDateDMY(day(3));
    EXPECT_EQ(ui().messages(),
              QStringList{QString::fromUtf8(list.toUtf8()) + "FZ/1 z dnia " + d1 + "\nFZ/2 z dnia " + d2 +
                          QString::fromUtf8("\nPotrącenie z :FS/9 z dnia ") + d3 + "\n"});

    ui().clear();
    // The short form drops the dates of the purchases, while the deduction line keeps its own.
    core::setProfileOption(QStringLiteral("ShortTransferInvoiceList"), true);
    e.WarnInvoiceOnTransfer(QStringLiteral("FZ/1"), 5);
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(list.toUtf8()) + "FZ/1\nFZ/2\n" +
                                           QString::fromUtf8("Potrącenie z :FS/9 z dnia ") + d3 + "\n"});

    // Executed, or alone on its transfer: nothing to say.
    ui().clear();
    // FZ/1 itself stays unexecuted, so the silence comes from having no other open item beside it.
    run("UPDATE FADOPRZEL SET ZREAL=1 WHERE NUMFAK<>'FZ/1'");
    e.WarnInvoiceOnTransfer(QStringLiteral("FZ/1"), 5);
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(InvoiceChoiceTest, TheInformationSearchShowsEverySettlementRowOfTheNumber) {
    // Two rows share the number, one with the value and one with a payment of 40, and both must be
    // shown. FZ/21 does not contain the searched S/1.
    invoice(2, "FS/1", 1, "100");
    invoice(2, "FS/1", 1, "0", "40");
    invoice(1, "FZ/21", 2, "70");
    TdmRap1Poz& e = entry();
    // A value set beforehand shows that the command is INFOFA just while the dialog is open and is
    // put back afterwards.
    core::g().FormCommand = QStringLiteral("ZAPIS_RK");
    QStringList shown;
    e.Dialogs.information = [&shown](data::DataSet& rows, QString& picked) {
        shown << core::g().FormCommand + u':' + numbers(rows).join(u',');
        picked = QStringLiteral("FS/1");
        return true;
    };
    e.F.contractor = QStringLiteral("5");
    EXPECT_TRUE(e.ShowInvoiceInformation(QStringLiteral("S/1")));
    EXPECT_EQ(shown, QStringList{"INFOFA:FS/1,FS/1"});
    EXPECT_EQ(e.F.invoiceNumber, QStringLiteral("FS/1"));
    EXPECT_EQ(core::g().FormCommand, QStringLiteral("ZAPIS_RK"));

    // A quote in the text is only a character the numbers do not hold.
    shown.clear();
    // If this text were joined into the SQL as it stands, its OR would match all rows and the
    // dialog would open. The empty record of shown lists proves it did not.
    EXPECT_FALSE(e.ShowInvoiceInformation(QStringLiteral("' OR ''='")));
    EXPECT_EQ(shown, QStringList());
    EXPECT_EQ(ui().messages(), QStringList{"Nie ma takiej faktury"});
}

TEST_F(InvoiceChoiceTest, AContractorsPayerAndCurrency) {
    run("INSERT INTO KARTOD (KOD, NAZWA, STATUS, PLATNIK) VALUES (7, 'Oddział', 0, 5)");
    run("INSERT INTO KARTOD (KOD, NAZWA, STATUS, SYM_WAL) VALUES (8, 'Importer', 0, 'EUR')");
    TdmRap1Poz& e = entry();
    ui().answer(core::Answer::Yes);
    // Yes replaces the code with payer 5 and returns false, so false here does not mean that
    // nothing changed. After No, code 7 stays and the call returns true.
    EXPECT_FALSE(e.TakeContractor(7));
    EXPECT_EQ(questions(),
              QStringList{QString::fromUtf8("Ten kontrahent ma platnika:5\nCzy chcesz zmienić kod ?")});
    EXPECT_EQ(e.F.contractor, QStringLiteral("5"));

    ui().clear();
    ui().answer(core::Answer::No);
    EXPECT_TRUE(e.TakeContractor(7));
    EXPECT_EQ(e.F.contractor, QStringLiteral("7"));
    EXPECT_FALSE(e.F.inCurrency);

    // Contractor 8 has no payer, so no answer is queued; its SYM_WAL switches the line to
    // currency.
    EXPECT_TRUE(e.TakeContractor(8));
    EXPECT_TRUE(e.F.inCurrency);
    EXPECT_EQ(e.F.currencySymbol, QStringLiteral("EUR"));
}

TEST_F(InvoiceChoiceTest, ContractorTexts) {
    using Kind = TdmRap1Poz::ContractorText;
    // Surrounding spaces are ignored. Ten digits count as a tax number, with or without dashes or
    // a leading plus, while the shorter 15 is a code. A letter makes the text a name, even after
    // digits, and 12.5 fits none of these.
    const std::pair<const char*, Kind> cases[] = {
        {"", Kind::Empty},
        {"  15 ", Kind::Code},
        {"+5260250274", Kind::TaxNumber},
        {"5260250274", Kind::TaxNumber},
        {"526-025-02-74", Kind::TaxNumber},
        {"Alfa", Kind::Name},
        {"12ab", Kind::Name},
        {"12.5", Kind::Malformed},
    };
    for (const auto& [typed, kind] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(TdmRap1Poz::KindOfContractorText(QString::fromLatin1(typed)), kind);
    }
}

TEST_F(InvoiceChoiceTest, CurrencyAmountsAndTheRateDifference) {
    TdmRap1Poz& e = entry();
    e.F.inCurrency = true;
    // Rates are scaled integers with four decimals: 45000 is 4.5000, so 10 in currency becomes 45
    // PLN.
    e.F.rate = core::Decimal(45000, 4);
    e.F.receiptInCurrency = money("10");
    e.ConvertCurrencyAmounts();
    EXPECT_EQ(e.F.receipt, money("45"));

    struct Case {
        const char* name;
        int side;
        std::int64_t invoiceRate;
        std::int64_t lineRate;
        const char* amount;
        const char* difference;
        bool negated;
    };
    // The difference is the amount times invoice rate less line rate: 10 x (4.6000 - 4.5000) =
    // 1.00. The second gives 1 x (4.3000 - 4.3050) = -0.005, which must round to -0.01 and not to
    // zero.
    const Case cases[] = {
        {"a receipt below the invoice rate", 2, 46000, 45000, "10", "1.00", false},
        {"a payment above it, a negative half away from zero", 1, 43000, 43050, "1", "-0.01", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One entry serves both cases, so the flags are reset, and below the amount of the unused
        // side is set to zero.
        e.F.debitDifferenceNegated = e.F.creditDifferenceNegated = false;
        e.ChosenInvoice.ROBR = c.side;
        e.ChosenInvoice.KURS = core::Decimal(c.invoiceRate, 4);
        e.F.rate = core::Decimal(c.lineRate, 4);
        e.F.receiptInCurrency = c.side == 2 ? money(c.amount) : core::Money();
        e.F.paymentInCurrency = c.side == 1 ? money(c.amount) : core::Money();
        e.ComputeRateDifference();
        EXPECT_EQ(e.F.difference, money(c.difference));
        EXPECT_EQ(e.F.debitDifferenceNegated, c.negated);
    }
}

TEST_F(InvoiceChoiceTest, PayingTheCurrencyRestClosesThePlnBalance) {
    struct Case {
        const char* name;
        int side;
        const char* registerRow;
        const char* difference;
    };
    // 100 EUR at 4.2000 (420.00), 60 EUR paid for 250.00; 40 EUR paid now at 4.3000 (172.00).
    const Case cases[] = {
        {"a purchase", 1, nullptr, "-2.00"},
        {"an EU purchase keeps its difference", 1, "INSERT INTO REJZAK (NR_PACZKI, STATUS_UE) VALUES (77, 3)",
         "-4.00"},
        {"a sale", 2, nullptr, "-2.00"},
        {"an EU sale with the movement flag keeps its difference", 2,
         "INSERT INTO REJSPRZ (NR_PACZKI, STATUS_UE, MOBLVAT) VALUES (77, 3, 1)", "-4.00"},
        {"an EU sale without it", 2, "INSERT INTO REJSPRZ (NR_PACZKI, STATUS_UE, MOBLVAT) VALUES (77, 3, 0)",
         "-2.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("DELETE FROM ZAPLATY");
        // The register rows carry package number 77 in several cases, so one case's EU status
        // would otherwise decide the next one's result.
        run("DELETE FROM REJZAK");
        run("DELETE FROM REJSPRZ");
        if (c.registerRow) run(c.registerRow);
        invoice(c.side, "F/1", 1, "420", "250", {"WART_WALUTA=100", "ZAPLATA_WALUTA=60", "KURS=4.2000"});
        TdmRap1Poz& e = entry();
        e.F.inCurrency = true;
        e.F.account = QStringLiteral("201-5");
        choose(e, "F/1");
        e.F.rate = core::Decimal(43000, 4);
        (c.side == 2 ? e.F.receiptInCurrency : e.F.paymentInCurrency) = money("40");
        e.ConvertCurrencyAmounts();
        e.ComputeRateDifference();
        // By rates alone the difference is 40 x (4.2000 - 4.3000) = -4.00, which the EU cases
        // keep. Elsewhere the 40 EUR closes the currency rest (100 - 60), so the PLN rest must
        // close too: 420 - 250 = 170 against 172 paid gives -2.00.
        EXPECT_EQ(e.F.difference, money(c.difference));
    }
}

TEST_F(InvoiceChoiceTest, ThePrepaymentKeyTogglesAndNeedsAContractor) {
    TdmRap1Poz& e = line("KW");
    EXPECT_FALSE(e.BtnF4Click());
    EXPECT_EQ(ui().messages(),
              QStringList{QString::fromUtf8("Nie można robić przepłaty bez wpisania kodu kontrahenta")});
    EXPECT_EQ(e.LineKind, cash::LineOneInvoice);

    e.F.contractor = QStringLiteral("5");
    e.F.invoiceNumber = QStringLiteral("PP/7");
    e.F.payment = money("10");
    EXPECT_TRUE(e.BtnF4Click());
    EXPECT_EQ(e.LineKind, cash::LinePrepayment);
    EXPECT_EQ(e.ChosenInvoice.NUMFAK, QStringLiteral("PP/7"));
    EXPECT_EQ(e.F.prepaymentSide, 0); // a payment symbol: a purchase
    EXPECT_TRUE(e.F.payment.isZero());

    // The second press leaves prepayment mode and also returns false, so the result tells whether
    // the mode is now on, not whether the key was refused.
    EXPECT_FALSE(e.BtnF4Click());
    EXPECT_EQ(e.LineKind, cash::LineOneInvoice);
    EXPECT_TRUE(e.F.invoiceNumber.isEmpty());
}

TEST_F(InvoiceChoiceTest, TheTransferKeyChoosesTheDirection) {
    invoice(3, "TR/1", 1, "500");
    invoice(2, "FS/1", 1, "100");
    TdmRap1Poz& e = line();
    e.F.contractor = QStringLiteral("5");
    // The scripted number is the position of the option chosen: 0 gives a transfer in, which opens
    // no invoice list, and 1 a transfer out, which lists the side 3 items.
    ui().answerChoice(0);
    e.BtnF7Click();
    EXPECT_EQ(e.LineKind, cash::LineTransferIn);
    EXPECT_FALSE(e.Invoices().active());

    ui().answerChoice(1);
    e.BtnF7Click();
    EXPECT_EQ(e.LineKind, cash::LineTransferOut);
    // Only the open transfer items, without a blank row.
    EXPECT_EQ(numbers(e.Invoices()), QStringList{"TR/1"});
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Choice).size(), 2);
}

TEST_F(InvoiceChoiceTest, AnAccountTemplateIsCompletedOrRefused) {
    struct Case {
        const char* name;
        const char* typed;
        const char* fromDialog; // nullptr: no X/Y dialog
        const char* account;
        bool accepted;
    };
    // An empty fromDialog still installs a dialog, one that would return an empty account. The
    // unchanged 201-5 and 201--5 thus show that the dialog is not used without an X or Y.
    const Case cases[] = {
        {"a plain account", "201-5", "", "201-5", true},
        {"a double dash", "201--5", "", "201--5", false},
        {"completed in the dialog", "201-X", "201-7", "201-7", true},
        {"left incomplete in the dialog", "201-X", "201-X", "201-X", false},
        {"no dialog to complete it", "201-Y", nullptr, "201-Y", false},
    };
    TdmRap1Poz& e = entry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().clear();
        e.Dialogs.xy = nullptr;
        if (c.fromDialog)
            e.Dialogs.xy = [&c](const QString&, QString& y) {
                y = QStringLiteral("7");
                return QString::fromLatin1(c.fromDialog);
            };
        e.F.account = QString::fromLatin1(c.typed);
        EXPECT_EQ(e.AccountLeft(), c.accepted);
        EXPECT_EQ(e.F.account, QString::fromLatin1(c.account));
        EXPECT_EQ(ui().messages(), c.accepted
                                       ? QStringList()
                                       : QStringList{QString::fromUtf8("Nieprawidłowo wpisane konto !!")});
    }
    // The Y given in the dialog cases is kept; the last case has no dialog and leaves it as it
    // was.
    EXPECT_EQ(e.RememberedY, QStringLiteral("7"));
}

TEST_F(InvoiceChoiceTest, ATextIsRememberedInTheDictionaryOnce) {
    TdmRap1Poz& e = entry();
    // The typed text is looked for in upper case and kept as typed.
    for (const char* typed : {"CZYNSZ", "Czynsz", "Zapłata za towar"}) {
        e.F.text = QString::fromUtf8(typed);
        e.RememberTextInDictionary();
    }
    // Czynsz becomes CZYNSZ in upper case, which is already stored, so no second row is added.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT TRESC FROM SLWTRESC ORDER BY TRESC")),
              (QStringList{"CZYNSZ", QString::fromUtf8("Zapłata za towar")}));
}

TEST_F(InvoiceChoiceTest, SeveralInvoicesFitTheSymbolBySums) {
    struct Case {
        const char* receipts;
        const char* payments;
        bool receiptSymbol;
        bool paymentSymbol;
    };
    // The larger sum decides: 100 against 40 fits the receipt symbol KP, and the reverse fits KW.
    // Equal sums fit both, but two zeros fit neither, as there is nothing to settle.
    const Case cases[] = {
        {"100", "100", true, true},
        {"0", "0", false, false},
        {"100", "40", true, false},
        {"40", "100", false, true},
    };
    TdmRap1Poz& e = entry();
    e.LineKind = cash::LineSeveralInvoices;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.receipts) + "/" + c.payments);
        e.SeveralReceipts = money(c.receipts);
        e.SeveralPayments = money(c.payments);
        e.F.symbol = QStringLiteral("KP");
        EXPECT_EQ(e.CheckSymbolAgainstAmounts(), c.receiptSymbol);
        e.F.symbol = QStringLiteral("KW");
        EXPECT_EQ(e.CheckSymbolAgainstAmounts(), c.paymentSymbol);
    }
}

} // namespace cashtest
