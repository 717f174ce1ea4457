// The settlement rows a saved invoice leaves in ZAPLATY, the payment at
// entry with its cash document, and the transfer order of a purchase invoice.
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "tests/registers/save/SaveFixture.h"

namespace regtest {
namespace {

using registers::save::InvoiceSave;
using registers::save::SaveResult;

// Each test drives an invoice through save() and saved(), then reads the result back with SQL, so
// it checks stored rows rather than the state of the save object. A correction follows a fixed
// order: correct() with the package of the first save, then a new save(), then saved(). Dialog
// callbacks and scripted answers must be in place before saved(), because the save calls on them
// while it runs.
class SettlementSaveTest : public CashRegisterSaveTest {
protected:
    // Gives one line per settlement row of the package, with fields separated by a bar, in KLUCZ
    // order. ABS lets the same call return rows that a correction has moved under the negated
    // package, so their sign shows in the text. The result is an empty string when the package has
    // no rows.
    QString settlement(int package) {
        return rows(
                   QStringLiteral("SELECT NR_PACZKI, KOD, CAST(WARTOSC AS NUMERIC(15,2)), "
                                  "CAST(PODATEK AS NUMERIC(15,2)), CAST(ZAPLATA AS NUMERIC(15,2)), DOW_ZAPL, "
                                  "NR_KASY FROM ZAPLATY WHERE ABS(NR_PACZKI)=") +
                   QString::number(package) + QStringLiteral(" ORDER BY KLUCZ"))
            .join(u'\n');
    }
};

// With the same 123.00 invoice, the payment form alone changes the row: form 2 leaves it unpaid, 8
// and 5 mark the whole 123.00 as paid with different document texts, and 3 makes no row at all.
TEST_F(SettlementSaveTest, PaymentFormDecidesHowTheItemIsBorn) {
    const struct {
        int sz;
        const char* expected; // after the package key
    } cases[] = {
        {2, "|1|123.00|23.00|0.00||0"},
        {8, "|1|123.00|23.00|123.00|GOT|5"},
        {5, "|1|123.00|23.00|123.00|ROZL.FAKT|0"},
        {3, ""},
    };
    int n = 0;
    // The entry is shared by all the cases, so the header is reset before each one. The growing n
    // gives each invoice its own number, from Z/1 to Z/4.
    for (const auto& c : cases) {
        entry().ResetHeaderForNewInvoice(QDateTime::currentDateTime());
        const SaveResult r =
            saved(save(QStringLiteral("1"), QStringLiteral("Z/") + QString::number(++n), c.sz));
        // The package key is known only after the save, so it is put in front here. An empty
        // expected text means no row, and then the key must be left out too: settlement() returns
        // nothing at all, not a bare package number.
        const QString expected =
            *c.expected ? QString::number(r.package) + QLatin1String(c.expected) : QString();
        EXPECT_EQ(settlement(r.package), expected) << c.sz;
    }
}

// Both contractors are saved with the option on, but only contractor 1 carries TO_SKLEP. The
// single row in SLOW_KASY shows that the flag on the contractor is needed as well as the option.
TEST_F(SettlementSaveTest, ShopContractorsInvoiceNumberIsKeptForTheShop) {
    core::setProfileOption(QStringLiteral("UsesShopContractorFlag"), true);
    exec(QStringLiteral("UPDATE KARTOD SET TO_SKLEP=1 WHERE KOD=1"));
    saved(save(QStringLiteral("1"), QStringLiteral("FV/S1")));
    saved(save(QStringLiteral("2"), QStringLiteral("FV/S2")));
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, NUMER FROM SLOW_KASY")),
              QStringList{QStringLiteral("1|FV/S1")});
}

// The settlement keeps the gross 123.00 but has tax 0.00, although the document has a PODATEK row
// of 23. The register row holds the net 100.00 instead, so the two tables differ on purpose in
// this test.
TEST_F(SettlementSaveTest, EuImportCarriesNoTax) {
    exec(QStringLiteral("UPDATE KARTOD SET STATUS_UE=1, SYM_WAL='EUR' WHERE KOD=2"));
    InvoiceSave& s = save(QStringLiteral("2"), QStringLiteral("IMP/1"));
    s.kindText = QStringLiteral("FAKTURA IMPORTOWA");
    s.kindItem = 7;
    // These rows replace the ones save() prepared. The amounts balance: 123 on 202-2 against 100
    // on 301 plus 23 on 221.
    s.rows = {row("WARTOSC", "", "202-2", "123", 1), row("NETTO", "301", "", "100", 2),
              row("PODATEK", "221", "", "23", 3)};
    const SaveResult r = saved(s);
    EXPECT_EQ(settlement(r.package), QString::number(r.package) + QStringLiteral("|2|123.00|0.00|0.00||0"));
    EXPECT_EQ(one(QStringLiteral("SELECT FV, STATUS_UE, CAST(WARTOSC AS NUMERIC(15,2)) FROM REJZAK")),
              QStringLiteral("7|1|100.00"));
}

// Four corrections run in turn on three documents. The second and third share package b, so the
// third starts from the rows the second left: an invoice row of 246.00 and a payment row of 50.00.
TEST_F(SettlementSaveTest, CorrectionsKeepPaymentsAndDetachThemFromAnotherContractor) {
    // Unpaid: a changed contractor updates the row in place.
    const SaveResult a = saved(save());
    correct(a.package);
    InvoiceSave& ca = save();
    // The contractor is changed after save() has prepared the correction and before saved() runs
    // it, so the save meets a header that differs from the stored settlement.
    entry().header.set(QStringLiteral("KOD"), QStringLiteral("2"));
    saved(ca);
    EXPECT_EQ(settlement(a.package), QString::number(a.package) + QStringLiteral("|2|123.00|23.00|0.00||0"));

    // Paid by a cash report on a payment row: the invoice row takes the new
    // amounts, the payment row keeps its payment at value 0.
    entry_.reset();
    const SaveResult b = saved(save(QStringLiteral("1"), QStringLiteral("FV/2")));
    // The payment is a separate row of the same package with value 0, so the invoice amount is not
    // counted twice. Its 50 is less than the 123.00 due, which makes the invoice partly paid.
    insert(QStringLiteral("ZAPLATY"), {{"NR_PACZKI", b.package},
                                       {"KOD", 1},
                                       {"ROBR", 1},
                                       {"NUMFAK", QStringLiteral("FV/2")},
                                       {"WARTOSC", 0},
                                       {"ZAPLATA", 50},
                                       {"DOW_ZAPL", QStringLiteral("1003/40")},
                                       {"NR_KASY", 40}});
    correct(b.package);
    InvoiceSave& cb = save();
    // The invoice is doubled: 246 is 200 net plus 46 tax. The changed amounts show that the
    // invoice row is rewritten, while the 50.00 on the payment row must come through untouched.
    cb.rows = {row("WARTOSC", "", "202-1", "246", 1), row("WAR_23", "401", "", "200", 2),
               row("VAT_23", "221", "", "46", 3), row("NETTO", "", "", "200", 4)};
    saved(cb);
    const QString pb = QString::number(b.package);
    EXPECT_EQ(settlement(b.package), pb + QStringLiteral("|1|246.00|46.00|0.00||0\n") + pb +
                                         QStringLiteral("|1|0.00|0.00|50.00|1003/40|40"));

    // Paid, then the contractor changed: the old rows go under the negated
    // package with no value, a new invoice row is made.
    correct(b.package);
    InvoiceSave& cc = save();
    entry().header.set(QStringLiteral("KOD"), QStringLiteral("2"));
    saved(cc);
    // KLUCZ order puts the two old rows first, now under the negated package, and the new row for
    // contractor 2 last. The payment of 50.00 with its document and cash number stays with
    // contractor 1, and the new row starts with nothing paid.
    EXPECT_EQ(settlement(b.package), u'-' + pb + QStringLiteral("|1|0.00|0.00|0.00||0\n-") + pb +
                                         QStringLiteral("|1|0.00|0.00|50.00|1003/40|40\n") + pb +
                                         QStringLiteral("|2|123.00|23.00|0.00||0"));

    // A document without settlement rows gets none in its correction.
    entry_.reset();
    const SaveResult d = saved(save(QStringLiteral("1"), QStringLiteral("FV/4"), 3));
    correct(d.package);
    // Payment form 3 left no settlement at the first save. Changing the form in the correction
    // must not create one afterwards, so the result stays empty.
    entry().header.set(QStringLiteral("JAKPLACI"), QStringLiteral("12"));
    saved(save());
    EXPECT_EQ(settlement(d.package), QString());
}

// A correction saved with an amount paid at the save takes back only that
// payment, and cancels every settlement by invoices the operator marks.
TEST_F(SettlementSaveTest, CorrectionPaidAtSaveClearsOnlyItsOwnPayment) {
    const SaveResult r = saved(save());
    const int p = r.package;
    // Adds a payment row of 10 to the invoice's package. The rows differ only in document text,
    // NR_PACZKI2 and cash number, so these are what the correction has to tell them apart by.
    const auto payment = [&](const char* document, int nrPaczki2, int cash) {
        insert(QStringLiteral("ZAPLATY"), {{"NR_PACZKI", p},
                                           {"KOD", 1},
                                           {"ROBR", 1},
                                           {"WARTOSC", 0},
                                           {"ZAPLATA", 10},
                                           {"DOW_ZAPL", QString::fromLatin1(document)},
                                           {"NR_PACZKI2", nrPaczki2},
                                           {"NR_KASY", cash}});
    };
    // NR_PACZKI2 equal to the invoice's own package sets this payment apart from the next three,
    // which point to 777, 555 and 556.
    payment("GOT", p, 0);         // paid at the earlier save
    payment("1003/40", 777, 40);  // a cash report's payment
    payment("ROZL.FAKT", 555, 0); // settled by invoices: cancelled on Yes
    payment("ROZL.FAKT", 556, 0);
    // Paid immediately into the cash, recorded by the save itself.
    core::setProfileOption(QStringLiteral("RecordsCashPaymentOnSave"), true);
    core::ParamStore().WriteValue(QStringLiteral("WpiszZaplateDoKasy"), 1, core::KindInteger,
                                  core::ScopeGlobal);
    correct(p);
    entry().header.set(QStringLiteral("JAKPLACI"), QStringLiteral("10"));
    InvoiceSave& c = save();
    // The answers are queued before the save because the questions come up while saved() runs.
    ui().answer(core::Answer::Yes);
    ui().answer(core::Answer::Yes);
    saved(c);
    // The list follows KLUCZ: the invoice row first, now paid in full with GOT, then the four
    // payments in the order they were inserted. Cleared payments stay as rows with 0.00 and no
    // document, so five rows remain, and only the cash report's 10.00 survives.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT CAST(ZAPLATA AS NUMERIC(15,2)), DOW_ZAPL, NR_KASY FROM ZAPLATY WHERE "
                            "NR_PACZKI=") +
             QString::number(p) + QStringLiteral(" ORDER BY KLUCZ")),
        (QStringList{"123.00|GOT|0", "0.00||0", "10.00|1003/40|40", "0.00||0", "0.00||0"}));
}

// An advance paid before the invoice, paired at the save, becomes a payment
// of it: its settlement row and ledger lines carry the invoice's number.
TEST_F(SettlementSaveTest, PairedAdvanceBecomesAPaymentOfTheInvoice) {
    core::setProfileOption(QStringLiteral("PairsInvoicesWithAdvances"), true);
    paidAdvance();
    // A ledger line of the advance, still under the number ZAL. The test finds it again through
    // NR_PACZKI2 901, since the save is expected to overwrite NUMFAK.
    insert(fk(), {{"ROKMC", period()},
                  {"REJ", 40},
                  {"LP_REJ", 1},
                  {"KONTO", QStringLiteral("202-1")},
                  {"KWOTA_WN", 40},
                  {"KWOTA_MA", 0},
                  {"KOD", 1},
                  {"NR_PACZKI2", 901},
                  {"NUMFAK", QStringLiteral("ZAL")}});
    InvoiceSave& s = save();
    QString offered;
    // Stands in for the operator's choice: returning true accepts the record the list is on. The
    // number is kept in a variable outside the callback, so the later check also fails if the
    // dialog never opened.
    s.dialogs.pickRecord = [&](data::DataSet& list, const QString& caption) {
        offered = list.value(QStringLiteral("NR_NOTY")).toString().trimmed();
        EXPECT_EQ(caption, QStringLiteral("Czy chcesz do tej faktury dobrać potrącenie?"));
        return true;
    };
    ui().answer(core::Answer::Yes); // "Zapamiętać fakturę ?"
    const SaveResult r = saved(s);
    EXPECT_EQ(offered, QStringLiteral("fv/1"));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT NR_PACZKI, NUMFAK, CAST(WARTOSC AS NUMERIC(15,2)), CAST(ZAPLATA AS "
                            "NUMERIC(15,2)), KONTO, COALESCE(DO_PRZEL, '') FROM ZAPLATY ORDER BY KLUCZ")),
        (QStringList{"900|FV/1|0.00|40.00|202-1|",
                     QString::number(r.package) + "|FV/1|123.00|0.00|202-1|X"}));
    EXPECT_EQ(one(QStringLiteral("SELECT NUMFAK, DATA_FAKTURY FROM ") + fk() +
                  QStringLiteral(" WHERE NR_PACZKI2=901")),
              QStringLiteral("FV/1|") + day(10).toString(QStringLiteral("dd.MM.yyyy")));
}

// The same payment is booked on opposite sides: a Z invoice gives a KW document with 50.00 in
// KWOTA_WN, an S invoice a KP document with 50.00 in KWOTA_MA. Both go into cash register 40, so
// the second takes position 2.
TEST_F(SettlementSaveTest, PaymentAtEntryBooksTheCashDocument) {
    const struct {
        const char *kind, *reg, *symbol, *wn, *ma, *position;
    } cases[] = {{"Z", "5", "KW", "50.00", "0.00", "1"}, {"S", "6", "KP", "0.00", "50.00", "2"}};
    for (const auto& c : cases) {
        // Register kind and number are globals, so they are set before the old entry is dropped
        // and save() prepares the next document.
        core::g().RegisterKind = QLatin1String(c.kind);
        core::g().ActiveRegister = QLatin1String(c.reg);
        entry_.reset();
        InvoiceSave& s = save(QStringLiteral("1"), QStringLiteral("G/") + QLatin1String(c.kind), 0);
        if (*c.kind == 'S') s.rows = salesRows();
        int offered = 0;
        s.dialogs.chooseCashRegister = [&] {
            EXPECT_EQ(core::g().FormCommand, QStringLiteral("ZDORK"));
            return 40;
        };
        // The dialog is handed the full 123.00 and changes it to 50 through the reference. The
        // ledger and the settlement must then show 50.00, which proves the operator's amount is
        // used and not the one proposed.
        s.dialogs.cashPayment = [&](int cash, core::Money& amount, QDate&) {
            ++offered;
            EXPECT_EQ(cash, 40);
            EXPECT_EQ(amount.toString(), QStringLiteral("123.00"));
            amount = *core::Money::parse(QStringLiteral("50"));
            return true;
        };
        const SaveResult r = saved(s);
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(core::g().ActiveRegister, QLatin1String(c.reg)); // restored after the payment
        EXPECT_EQ(one(QStringLiteral("SELECT SYMBOL_DOK, KONTO, CAST(KWOTA_WN AS NUMERIC(15,2)), "
                                     "CAST(KWOTA_MA AS NUMERIC(15,2)), LP_REJ FROM ") +
                      fk() + QStringLiteral(" WHERE REJ=40 AND NR_PACZKI=") + QString::number(r.package)),
                  QLatin1String(c.symbol) + QStringLiteral("|202-1|") + QLatin1String(c.wn) + u'|' +
                      QLatin1String(c.ma) + u'|' + QLatin1String(c.position));
        EXPECT_EQ(one(QStringLiteral(
                          "SELECT CAST(ZAPLATA AS NUMERIC(15,2)), NR_KASY FROM ZAPLATY WHERE NR_PACZKI=") +
                      QString::number(r.package)),
                  QStringLiteral("50.00|40"));
    }
}

// Two separate reasons keep the dialog away: T/1 has payment form 2, and T/2 has form 0, which is
// otherwise offered a payment, but is saved with WpiszZaplateDoKasy set to 1. The counter is
// shared, so a single offer in either save fails the test.
TEST_F(SettlementSaveTest, PaymentAtEntryIsOfferedOnlyForImmediatePayment) {
    int offered = 0;
    const auto prepared = [&](InvoiceSave& s) -> InvoiceSave& {
        s.dialogs.chooseCashRegister = [&] {
            ++offered;
            return 40;
        };
        return s;
    };
    saved(prepared(save(QStringLiteral("1"), QStringLiteral("T/1"), 2))); // a transfer
    core::ParamStore().WriteValue(QStringLiteral("WpiszZaplateDoKasy"), 1, core::KindInteger,
                                  core::ScopeGlobal);
    entry().ResetHeaderForNewInvoice(QDateTime::currentDateTime());
    saved(prepared(save(QStringLiteral("1"), QStringLiteral("T/2"), 0)));
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ") + fk() + QStringLiteral(" WHERE REJ=40")),
              QStringLiteral("0"));
}

// The second payment must replace the first in both places: 70.00 and not 120.00 in the
// settlement, and one ledger line in register 40. Comparing the whole row list also catches a
// leftover line of 50.00.
TEST_F(SettlementSaveTest, SecondPaymentIntoOneCashRegisterReplacesTheFirst) {
    const auto pay = [&](const char* amount) -> InvoiceSave& {
        InvoiceSave& s = save(QStringLiteral("1"), QStringLiteral("FV/1"), 0);
        s.dialogs.chooseCashRegister = [] { return 40; };
        // The amount is captured by value because the callback runs inside saved(), after pay()
        // has returned and its parameter is gone.
        s.dialogs.cashPayment = [amount](int, core::Money& a, QDate&) {
            a = *core::Money::parse(QLatin1String(amount));
            return true;
        };
        return s;
    };
    const SaveResult r = saved(pay("50"));
    correct(r.package);
    saved(pay("70"));
    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(WARTOSC AS NUMERIC(15,2)), CAST(ZAPLATA AS NUMERIC(15,2)), "
                                  "NR_KASY FROM ZAPLATY WHERE NR_PACZKI=") +
                   QString::number(r.package)),
              QStringList{QStringLiteral("123.00|70.00|40")});
    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(KWOTA_WN AS NUMERIC(15,2)) FROM ") + fk() +
                   QStringLiteral(" WHERE REJ=40 AND NR_PACZKI=") + QString::number(r.package)),
              QStringList{QStringLiteral("70.00")});
}

// Works in two steps on one save object: the order is first given up at the choice of bank during
// the save, then issued by a direct call to IssueTransferOrder().
TEST_F(SettlementSaveTest, TransferOrderTakesTheOpenRest) {
    insert(QStringLiteral("NASZBANK"),
           {{"NR", 3}, {"NAZWA", QStringLiteral("Bank")}, {"KONTO", QStringLiteral("1")}});
    entry().TransferFlag = true;
    InvoiceSave& s = save();
    s.bankAccountText = QStringLiteral("12 1020 1026 0000 0102 0000 0001");
    // Bank 0 means no choice. The save itself still succeeds, but neither order table may get a
    // row.
    s.dialogs.chooseBank = [] { return 0; }; // cancelled
    ui().answer(core::Answer::Yes);
    const SaveResult r = saved(s);
    EXPECT_TRUE(
        ui().texts(core::ScriptedInteraction::Kind::Question).contains(QStringLiteral("Wystawić przelew ?")));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM FADOPRZEL")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM PRZELEWY")), QStringLiteral("0"));
    // GEN_ID with step 0 reads the generator without moving it. It must stand at 0 after the
    // cancelled order, and again after the issued one at the end.
    EXPECT_EQ(one(QStringLiteral("SELECT GEN_ID(GEN_SEMAFK, 0) FROM RDB$DATABASE")), QStringLiteral("0"));

    // Partly paid: the order is for the rest.
    exec(QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=23"));
    s.dialogs.chooseBank = [] { return 3; };
    // The open rest is 123.00 less 23, so both order tables must show 100.00. The number ends in
    // 00001, which shows that the cancelled attempt used none up.
    ASSERT_TRUE(s.IssueTransferOrder());
    const QString number = QStringLiteral("P") + year.right(2) + QStringLiteral("/00001");
    EXPECT_EQ(one(QStringLiteral("SELECT NPRZEL, NUMFAK, KOD, CAST(KWOTA AS NUMERIC(15,2)), RO_PRZELEWU FROM "
                                 "FADOPRZEL")),
              number + QStringLiteral("|FV/1|1|100.00|1"));
    EXPECT_EQ(
        one(QStringLiteral("SELECT NPRZEL, KOD, CAST(KWOTA AS NUMERIC(15,2)), NASZBANK, TYP_TRAN, TYTULEM1, "
                           "TYTULEM2, KONTO_W, NAZWA_1W FROM PRZELEWY")),
        number + QStringLiteral("|1|100.00|3|110|Za fakt.:FV/1|z dnia:") +
            day(10).toString(QStringLiteral("dd.MM.yyyy")) +
            QStringLiteral("|12 1020 1026 0000 0102 0000 0001|Kowalski i syn"));
    // The settlement row carries the order's number as well, which ties the invoice to its
    // transfer.
    EXPECT_EQ(one(QStringLiteral("SELECT NPRZEL FROM ZAPLATY WHERE NR_PACZKI=") + QString::number(r.package)),
              number);
    EXPECT_EQ(one(QStringLiteral("SELECT GEN_ID(GEN_SEMAFK, 0) FROM RDB$DATABASE")), QStringLiteral("0"));
}

} // namespace
} // namespace regtest
