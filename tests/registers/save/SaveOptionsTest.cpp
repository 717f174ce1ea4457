// What the installation options change in the save of an invoice: amounts
// and settlement rows, the payment at entry and the transfer order, the
// questions after the save, and the links to cost orders and receipts.
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "tests/registers/save/SaveFixture.h"

namespace regtest {
namespace {

using registers::save::InvoiceSave;
using registers::save::SaveResult;

// Runs complete invoice saves against the test database and checks how each installation option
// changes the rows written and the questions asked. A test sets its options first, then prepares a
// save with fresh() or save(), replaces the dialog callbacks it needs, runs it through saved() or
// Save(), and reads the tables back by the package number in the result. All saves of a test share
// one entry and one database, so rows of earlier invoices stay visible and each invoice gets its
// own number. The fixture holds a single saver, so preparing the next save ends the life of the
// previous one.
class SaveOptionsTest : public CashRegisterSaveTest {
protected:
    // The window handlers a test installs capture its local variables by reference. They are
    // dropped here, before the rest of the fixture goes, so that no handler outlives the variables
    // it writes to.
    void TearDown() override {
        core::ResetMenuWindows();
        CashRegisterSaveTest::TearDown();
    }
    // Resets the header before preparing the save, which lets one test enter several invoices in
    // turn. The returned reference is to the saver owned by the fixture and is valid only until
    // the next fresh() or save() call.
    InvoiceSave& fresh(const QString& kod, const QString& number, int sz = 2) {
        entry().ResetHeaderForNewInvoice(QDateTime::currentDateTime());
        return save(kod, number, sz);
    }
    // Gives the settlement rows of a package as gross|tax|paid|DOW_ZAPL|NR_KASY, one row per line
    // in key order. The casts fix two decimals, so amounts compare as text, and an expectation of
    // a single line also fails when a second row was written. A package without rows gives an
    // empty string.
    QString settlement(int package) {
        return rows(QStringLiteral("SELECT CAST(WARTOSC AS NUMERIC(15,2)), CAST(PODATEK AS NUMERIC(15,2)), "
                                   "CAST(ZAPLATA AS NUMERIC(15,2)), DOW_ZAPL, NR_KASY FROM ZAPLATY WHERE "
                                   "NR_PACZKI=") +
                    QString::number(package) + QStringLiteral(" ORDER BY KLUCZ"))
            .join(u'\n');
    }
    // This is a stored parameter and not a profile option, so the cases that switch profile
    // overrides leave it alone and one call before the loop is enough.
    static void immediatePaymentsIntoCash() {
        core::ParamStore().WriteValue(QStringLiteral("WpiszZaplateDoKasy"), 1, core::KindInteger,
                                      core::ScopeGlobal);
    }
    QStringList questions() { return ui().texts(core::ScriptedInteraction::Kind::Question); }
};

// Amounts and settlement rows of the new invoice.
TEST_F(SaveOptionsTest, OptionsShapeTheSettlementItem) {
    // Contractor 2 becomes an EU contractor for the whole test. That is why even the case with the
    // ordinary purchase rows expects 100.00 as the register gross for this contractor, while the
    // same rows give 123.00 for contractor 1.
    exec(QStringLiteral("UPDATE KARTOD SET STATUS_UE=1, SYM_WAL='EUR' WHERE KOD=2"));
    // An import of 123 (100 + 23) where the whole gross is owed to contractor 2. Without the
    // option the register takes the net, 100.00; with EuGrossIncludesTax it takes 123.00. The
    // settlement row is 123.00 with no tax both times.
    const auto euImport = [](InvoiceSave& s) {
        s.kindText = QStringLiteral("FAKTURA IMPORTOWA");
        s.kindItem = 7;
        s.rows = {row("WARTOSC", "", "202-2", "123", 1), row("NETTO", "301", "", "100", 2),
                  row("PODATEK", "221", "", "23", 3)};
    };
    // The gross row has no account here; the debt to the supplier sits in its own row,
    // KWOTA_DOSTAWCY, of 110. By default the settlement row takes that 110.00 with no tax while
    // the register keeps 123.00. KeepsImportGrossAsEntered brings the settlement back to 123.00
    // with the tax of 23.00.
    const auto supplierImport = [](InvoiceSave& s) {
        s.kindText = QStringLiteral("FAKTURA IMPORTOWA");
        s.kindItem = 7;
        s.rows = {row("WARTOSC", "", "", "123", 1), row("KWOTA_DOSTAWCY", "", "202-1", "110", 2),
                  row("NETTO", "301", "", "100", 3), row("PODATEK", "221", "", "23", 4)};
    };
    // A null option means the case runs on the profile without overrides, and an empty prepare
    // keeps the purchase rows set by save(). Settlement kind 0 is the immediate payment: it stays
    // unpaid at 0.00 unless RecordsCashPaymentOnSave is on, which records 123.00 with GOT. With
    // AutoSettlesFixedContractor at 1, contractor 1 is paid in full with ROZL.FAKT and contractor
    // 2 is left at 0.00.
    const struct {
        const char* name;
        const char* option;
        int profileValue;
        const char* kod;
        int sz;
        std::function<void(InvoiceSave&)> prepare;
        const char* registerGross;
        const char* settlement;
    } cases[] = {
        {"EU gross is the net", nullptr, 0, "2", 2, euImport, "100.00", "123.00|0.00|0.00||0"},
        {"EU gross with the tax", "EuGrossIncludesTax", 1, "2", 2, euImport, "123.00", "123.00|0.00|0.00||0"},
        {"supplier amount is the gross", nullptr, 0, "1", 2, supplierImport, "123.00", "110.00|0.00|0.00||0"},
        {"import gross as entered", "KeepsImportGrossAsEntered", 1, "1", 2, supplierImport, "123.00",
         "123.00|23.00|0.00||0"},
        {"other contractor not settled",
         "AutoSettlesFixedContractor",
         1,
         "2",
         2,
         {},
         "100.00",
         "123.00|23.00|0.00||0"},
        {"fixed contractor settled by invoices",
         "AutoSettlesFixedContractor",
         1,
         "1",
         2,
         {},
         "123.00",
         "123.00|23.00|123.00|ROZL.FAKT|0"},
        {"immediate payment left to the cash", nullptr, 0, "1", 0, {}, "123.00", "123.00|23.00|0.00||0"},
        {"immediate payment recorded at save",
         "RecordsCashPaymentOnSave",
         1,
         "1",
         0,
         {},
         "123.00",
         "123.00|23.00|123.00|GOT|0"},
    };
    immediatePaymentsIntoCash();
    int n = 0;
    for (const auto& c : cases) {
        // Clears the option of the previous case, so each case is judged with at most one override
        // in force.
        core::clearProfileOverrides();
        if (c.option) core::setProfileValue(QLatin1String(c.option), c.profileValue);
        InvoiceSave& s = fresh(QLatin1String(c.kod), QStringLiteral("O/") + QString::number(++n), c.sz);
        if (c.prepare) c.prepare(s);
        const SaveResult r = saved(s);
        EXPECT_EQ(one(QStringLiteral("SELECT CAST(WARTOSC AS NUMERIC(15,2)) FROM REJZAK WHERE NR_PACZKI=") +
                      QString::number(r.package)),
                  QLatin1String(c.registerGross))
            << c.name;
        EXPECT_EQ(settlement(r.package), QLatin1String(c.settlement)) << c.name;
    }
}

// Without a cash register the amount may go to debt collection, proposed or asked for.
TEST_F(SaveOptionsTest, PaymentAtEntryWithoutCashRegisterForDebtCollection) {
    // With both options off the dialog must not appear and nothing is paid. When it appears, the
    // proposal is 0.00 or the full 123.00, yet the payment is 50.00 both times, because the amount
    // returned by the dialog counts and not the one proposed.
    const struct {
        bool proposes, asks;
        const char* proposed; // nullptr: no dialog
        const char* settlement;
    } cases[] = {
        {false, false, nullptr, "123.00|23.00|0.00||0"},
        {false, true, "0.00", "123.00|23.00|50.00|GOT|0"},
        {true, true, "123.00", "123.00|23.00|50.00|GOT|0"},
    };
    int n = 0;
    for (const auto& c : cases) {
        core::setProfileOption(QStringLiteral("ProposesDebtCollectionAmount"), c.proposes);
        core::setProfileOption(QStringLiteral("AsksDebtCollectionAmount"), c.asks);
        InvoiceSave& s = fresh(QStringLiteral("1"), QStringLiteral("W/") + QString::number(++n), 0);
        // Register 0 means that no cash register was chosen; the payment dialog then receives 0 as
        // its register.
        s.dialogs.chooseCashRegister = [] { return 0; };
        // Stays empty when the dialog is not called, which tells that case apart from a dialog
        // that proposes 0.00.
        QString proposed;
        s.dialogs.cashPayment = [&](int cash, core::Money& amount, QDate&) {
            EXPECT_EQ(cash, 0);
            proposed = amount.toString();
            amount = *core::Money::parse(QStringLiteral("50"));
            return true;
        };
        const SaveResult r = saved(s);
        EXPECT_EQ(proposed, c.proposed ? QLatin1String(c.proposed) : QString()) << n;
        EXPECT_EQ(settlement(r.package), QLatin1String(c.settlement)) << n;
    }
    // Money for debt collection shows up in the settlement row only: no ledger line may appear for
    // register 0, nor for register 40, which exists but was not chosen.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ") + fk() + QStringLiteral(" WHERE REJ IN (0, 40)")),
              QStringLiteral("0"));
}

// Each document is made twice, before and after the options are switched on, so the two sets of
// dates can be compared within one database.
TEST_F(SaveOptionsTest, DatesOfTheCashDocumentAndTheTransfer) {
    insert(QStringLiteral("NASZBANK"),
           {{"NR", 3}, {"NAZWA", QStringLiteral("Bank")}, {"KONTO", QStringLiteral("1")}});
    // The dialog is accepted without touching amount or date, so the date found in the ledger is
    // the one the save itself proposed.
    const auto pay = [&](const QString& number) -> SaveResult {
        InvoiceSave& s = fresh(QStringLiteral("1"), number, 0);
        s.dialogs.chooseCashRegister = [] { return 40; };
        s.dialogs.cashPayment = [](int, core::Money&, QDate&) { return true; };
        return saved(s);
    };
    // The order is issued by a separate call on the same saver once the invoice is saved, with
    // bank 3 from the row inserted above.
    const auto transfer = [&](const QString& number) {
        InvoiceSave& s = fresh(QStringLiteral("1"), number);
        saved(s);
        s.dialogs.chooseBank = [] { return 3; };
        EXPECT_TRUE(s.IssueTransferOrder());
    };
    const QString cashDate = QStringLiteral("SELECT DATA, DATA_FAKTURY FROM ") + fk() +
                             QStringLiteral(" WHERE REJ=40 AND NR_PACZKI=");
    const QString invoiceDay = day(10).toString(QStringLiteral("dd.MM.yyyy"));
    // The fixture uses the 12th both as the receipt date and as the booking date, so this text
    // serves for the cash document and for the transfer below.
    const QString receiptDay = day(12).toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(one(cashDate + QString::number(pay(QStringLiteral("K/1")).package)),
              invoiceDay + u'|' + invoiceDay);
    transfer(QStringLiteral("P/1"));

    core::setProfileOption(QStringLiteral("DatesCashDocumentByReceipt"), true);
    core::setProfileOption(QStringLiteral("DatesTransferByBookingDate"), true);
    EXPECT_EQ(one(cashDate + QString::number(pay(QStringLiteral("K/2")).package)),
              receiptDay + u'|' + invoiceDay);
    transfer(QStringLiteral("P/2"));
    // Only DATA moves with the option, from the payment term on the 24th to the 12th; DATATRAN
    // keeps the 24th in both orders.
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_FAKTURY, DATA, DATATRAN FROM PRZELEWY ORDER BY NPRZEL")),
              (QStringList{"P/1|" + day(24).toString("dd.MM.yyyy") + "|" + day(24).toString("dd.MM.yyyy"),
                           "P/2|" + receiptDay + "|" + day(24).toString("dd.MM.yyyy")}));
}

// The first two cases decide by the bank account: a full number of 26 digits brings the question,
// one of 8 digits does not. The last two decide by the payment form and contradict the account on
// purpose: kind 2 asks with no account at all, kind 5 does not ask even with a full one.
TEST_F(SaveOptionsTest, TransferQuestionByBankAccountOrPaymentForm) {
    const struct {
        bool byPaymentForm;
        int sz;
        const char* account;
        bool asked;
    } cases[] = {
        {false, 2, "12 1020 1026 0000 0102 0000 0001", true},
        {false, 2, "1020 1026", false},
        {true, 2, "", true},
        {true, 5, "12 1020 1026 0000 0102 0000 0001", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        core::setProfileOption(QStringLiteral("OffersTransferByPaymentForm"), c.byPaymentForm);
        entry().TransferFlag = true;
        InvoiceSave& s = fresh(QStringLiteral("1"), QStringLiteral("T/") + QString::number(++n), c.sz);
        s.bankAccountText = QLatin1String(c.account);
        s.dialogs.chooseBank = [] { return 0; };
        // Drops the questions of the previous turn, so that the check sees only those of this
        // save.
        ui().clear();
        saved(s);
        EXPECT_EQ(questions().contains(QStringLiteral("Wystawić przelew ?")), c.asked) << n;
    }
}

// The data of a saved invoice is offered for the next one, but never twice in a row.
TEST_F(SaveOptionsTest, InvoiceDataCarriedOverOnceInARow) {
    const QString question = QStringLiteral("Czy zaproponować dane tej faktury do następnej faktury ?");
    EXPECT_FALSE(saved(fresh(QStringLiteral("1"), QStringLiteral("C/1"))).keepHeader);
    EXPECT_FALSE(questions().contains(question));

    core::setProfileOption(QStringLiteral("OffersInvoiceDataCarryOver"), true);
    ui().answer(core::Answer::Yes);
    const SaveResult kept = saved(fresh(QStringLiteral("1"), QStringLiteral("C/2")));
    EXPECT_TRUE(kept.keepHeader);
    // The carried number gets an "x" appended, so the next invoice does not start with the very
    // same number.
    EXPECT_EQ(entry().header.text(QStringLiteral("NUMFAK")), QStringLiteral("C/2x"));
    ui().clear();
    // The kept header saved as it is: no offer this time.
    InvoiceSave next(dm(), *zapis_, entry());
    // These fields are filled by hand because save() would clear the header of a new invoice and
    // put its own number in place of the carried "C/2x".
    next.kindText = QStringLiteral("FAKTURA VAT");
    next.kindItem = 0;
    next.rows = purchaseRows();
    EXPECT_FALSE(saved(next).keepHeader);
    EXPECT_FALSE(questions().contains(question));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM REJZAK WHERE NUMFAK='C/2x'")), QStringLiteral("1"));
    // No (the default) clears the header.
    EXPECT_FALSE(saved(fresh(QStringLiteral("1"), QStringLiteral("C/3"))).keepHeader);
    // The offer is back after one save without it. No answer is scripted for C/3, so the default
    // applies and the header is not kept.
    EXPECT_TRUE(questions().contains(question));
}

// A question is asked only if its window has a handler and, for the deduction and the invoice
// printout, if the register allows it through CZY_POTR and TYP. The first save has the register
// ready but no handlers, the second has both, and the third has handlers but a register that
// allows neither of those two.
TEST_F(SaveOptionsTest, QuestionsAfterTheSaveOpenOnlyExistingWindows) {
    QVariantList printed, deduction;
    int decrees = 0;
    core::setProfileOption(QStringLiteral("AsksToPrintAfterSave"), true);
    core::setProfileOption(QStringLiteral("OffersPromotionFundDeductionOnSave"), true);
    exec(QStringLiteral("UPDATE REJESTRY SET CZY_POTR=1, TYP='ZI' WHERE REJ=5"));
    const QStringList asked = {QStringLiteral("Czy chcesz dokonać potrącenia na fundusz promocji ?"),
                               QStringLiteral("Czy wydrukować fakturę ?"),
                               QStringLiteral("Wydrukować dekrety to faktury ?")};
    // Nothing to open: nothing asked.
    core::SetMenuWindow(QStringLiteral("TfmQRWydrPK"), {});
    core::SetMenuWindow(QStringLiteral("PrintInvoice"), {});
    core::SetMenuWindow(QStringLiteral("TfmWprPotrac1Fa"), {});
    saved(fresh(QStringLiteral("1"), QStringLiteral("D/1")));
    for (const QString& q : asked)
        EXPECT_FALSE(questions().contains(q)) << q.toStdString();

    // This window gets no arguments; it learns the invoice from the global CurrentInvoicePackage.
    // The handler appends that value to whatever it was given, so the comparison with a list of
    // just the package proves both points.
    core::SetMenuWindow(QStringLiteral("TfmWprPotrac1Fa"), [&](const QVariantList& a) {
        deduction = a;
        deduction << core::g().CurrentInvoicePackage;
    });
    core::SetMenuWindow(QStringLiteral("PrintInvoice"), [&](const QVariantList& a) { printed = a; });
    core::SetMenuWindow(QStringLiteral("TfmQRWydrPK"), [&](const QVariantList&) { ++decrees; });
    const SaveResult r = saved(fresh(QStringLiteral("1"), QStringLiteral("D/2")));
    for (const QString& q : asked)
        EXPECT_TRUE(questions().contains(q)) << q.toStdString();
    EXPECT_EQ(deduction, QVariantList{r.package});
    EXPECT_EQ(printed, (QVariantList{r.package, QStringLiteral("Z")}));
    EXPECT_EQ(decrees, 1);

    // A purchase register without "I" prints no invoice; one without deductions offers none.
    exec(QStringLiteral("UPDATE REJESTRY SET CZY_POTR=0, TYP='Z' WHERE REJ=5"));
    // Needed here because the questions of D/2 would still be listed. Before D/2 no clearing was
    // needed, as all three had just been shown to be absent.
    ui().clear();
    saved(fresh(QStringLiteral("1"), QStringLiteral("D/3")));
    EXPECT_FALSE(questions().contains(asked[0]));
    EXPECT_FALSE(questions().contains(asked[1]));
    EXPECT_TRUE(questions().contains(asked[2]));
}

// Of the two orders of contractor 1 only package 700, with WSK 0, may be offered; 701 already has
// WSK 1. Linking sets WSK to 1 and copies the invoice number and date into the order. The number
// is entered with spaces around it and must arrive trimmed, as "ZK/1".
TEST_F(SaveOptionsTest, CostOrderIsLinkedInTheSave) {
    core::setProfileOption(QStringLiteral("LinksInvoicesToCostOrders"), true);
    insert(QStringLiteral("ZZAMZAK"),
           {{"NR_PACZKI", 700}, {"KOD", 1}, {"TYP", 5}, {"WSK", 0}, {"DATA", day(1)}});
    insert(QStringLiteral("ZZAMZAK"),
           {{"NR_PACZKI", 701}, {"KOD", 1}, {"TYP", 5}, {"WSK", 1}, {"DATA", day(2)}});
    InvoiceSave& s = save(QStringLiteral("1"), QStringLiteral(" ZK/1 "));
    int offered = 0;
    s.dialogs.pickRecord = [&](data::DataSet& list, const QString& caption) {
        offered = list.recordCount();
        EXPECT_EQ(caption, QStringLiteral("Czy chcesz fakturę powiązać z zamówieniem kosztowym ?"));
        return true;
    };
    ui().answer(core::Answer::Yes); // "Zapamiętać fakturę ?"
    saved(s);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(one(QStringLiteral("SELECT WSK, NUMFAK, DATA_FAKTURY FROM ZZAMZAK WHERE NR_PACZKI=700")),
              "1|ZK/1|" + day(10).toString("dd.MM.yyyy"));

    // "Zapamiętać fakturę ?" answered No: nothing is written.
    exec(QStringLiteral("UPDATE ZZAMZAK SET WSK=0, NUMFAK=NULL WHERE NR_PACZKI=700"));
    InvoiceSave& again = fresh(QStringLiteral("1"), QStringLiteral("ZK/2"));
    again.dialogs.pickRecord = [](data::DataSet&, const QString&) { return true; };
    ui().answer(core::Answer::No);
    // The order was accepted in the dialog, so WSK staying 0 shows that picking it writes nothing
    // by itself when the save is stopped.
    EXPECT_EQ(again.Save().outcome, SaveResult::Stopped);
    EXPECT_EQ(one(QStringLiteral("SELECT WSK FROM ZZAMZAK WHERE NR_PACZKI=700")), QStringLiteral("0"));
}

// Linking works in both directions: each receipt gets the invoice number in NRFAPZ, while the
// invoice keeps only the first receipt, PZ/1. NR_WZFA holds one row per receipt with that
// receipt's own net amount, here 100.00 and 50.00.
TEST_F(SaveOptionsTest, ReceiptLinksAreWrittenWithTheInvoice) {
    const auto receipt = [&](int package, const char* number, int net) {
        insert(QStringLiteral("REJZAK"), {{"NR_PACZKI", package},
                                          {"ROKMC", period()},
                                          {"REJ", 9},
                                          {"LP_REJ", package},
                                          {"KOD", 1},
                                          {"ROBR", 1},
                                          {"RF", 1},
                                          {"NUMFAK", QString::fromLatin1(number)},
                                          {"DATA_FAKTURY", day(3)},
                                          {"NETTO", net}});
    };
    receipt(801, "PZ/1", 100);
    receipt(802, "PZ/2", 50);
    entry().ChosenReceiptDocuments = {801, 802};
    const SaveResult r = saved(save(QStringLiteral("1"), QStringLiteral("FZ/1")));
    const QString p = QString::number(r.package);
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, NRFAPZ FROM REJZAK ORDER BY NUMFAK")),
              (QStringList{"FZ/1|PZ/1", "PZ/1|FZ/1", "PZ/2|FZ/1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI, NR_WZ, PACZKA_WZ, CAST(WARTOSC AS NUMERIC(15,2)), ROBR, "
                                  "ROKMC FROM NR_WZFA ORDER BY PACZKA_WZ")),
              (QStringList{p + "|PZ/1|801|100.00|1|" + period(), p + "|PZ/2|802|50.00|1|" + period()}));

    // A link that cannot be written takes the whole invoice back.
    entry().ResetHeaderForNewInvoice(QDateTime::currentDateTime());
    // Receipt 801 exists and 999 does not, so a good link comes before the failing one. The list
    // is set between the header reset and save(), an order that fresh() does not allow.
    entry().ChosenReceiptDocuments = {801, 999};
    InvoiceSave& s = save(QStringLiteral("1"), QStringLiteral("FZ/2"));
    EXPECT_EQ(s.Save().outcome, SaveResult::RolledBack);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM REJZAK WHERE NUMFAK='FZ/2'")), QStringLiteral("0"));
    // The two rows are those of FZ/1. A third would mean that the link to 801 had survived the
    // rollback, and the receipt must likewise still name FZ/1.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM NR_WZFA")), QStringLiteral("2"));
    EXPECT_EQ(one(QStringLiteral("SELECT NRFAPZ FROM REJZAK WHERE NR_PACZKI=801")), QStringLiteral("FZ/1"));
}

// Both invoices have settlement kind 0, so a payment at entry is due, and the number of cash
// register choices shows whether that step was reached. Pairing the advance skips it for FV/1;
// FV/2 is saved without pairing and reaches it once.
TEST_F(SaveOptionsTest, NoPaymentAtEntryAfterAPairedDeduction) {
    core::setProfileOption(QStringLiteral("PairsInvoicesWithAdvances"), true);
    core::setProfileOption(QStringLiteral("SkipsPaymentAtEntryAfterDeduction"), true);
    paidAdvance();
    int chosen = 0;
    const auto prepared = [&](InvoiceSave& s, bool pair) -> InvoiceSave& {
        // The flag is captured by value because the callback runs after this helper has returned;
        // the counter lives in the test body and can be captured by reference.
        s.dialogs.pickRecord = [pair](data::DataSet&, const QString&) { return pair; };
        s.dialogs.chooseCashRegister = [&] {
            ++chosen;
            return 0;
        };
        return s;
    };
    saved(prepared(save(QStringLiteral("1"), QStringLiteral("FV/1"), 0), true));
    EXPECT_EQ(chosen, 0);
    saved(prepared(fresh(QStringLiteral("1"), QStringLiteral("FV/2"), 0), false));
    EXPECT_EQ(chosen, 1);
}

} // namespace
} // namespace regtest
