// The invoices one report line may settle, by method, and the compensation run.

#include "tests/support/transfers/TransfersFixture.h"

namespace testsupport {
namespace {

// Tests two stored procedures on the settlements: P_ZAPAKUJFAKTURY, which fills a login's
// TEMP_KILKAFA list with invoices and returns their open sum, and P_KOMPENWIND, which sets
// overpayments against unpaid invoices. SetUp adds a cash and a bank register, because the
// approval cases depend on the kind of register. The first test seeds contractor 7 once and runs a
// table of methods over the same invoices, checking both sum and list. The second runs the
// compensation twice and compares the rows it wrote into ZAPLATY.
class InvoicePackageTest : public TransfersTest {
protected:
    void SetUp() override {
        TransfersTest::SetUp();
        if (HasFatalFailure()) return;
        insert(
            QStringLiteral("REJESTRY"),
            {{QStringLiteral("REJ"), 10}, {QStringLiteral("NAZWA"), "KASA"}, {QStringLiteral("TYP"), "KP"}});
        insert(
            QStringLiteral("REJESTRY"),
            {{QStringLiteral("REJ"), 11}, {QStringLiteral("NAZWA"), "BANK"}, {QStringLiteral("TYP"), "KB"}});
    }
};

TEST_F(InvoicePackageTest, MethodsBuildTheLoginsList) {
    // DO_PRZEL T marks FZ/1, and N/1 below, as approved for transfer, which the approval cases
    // turn on. The open amounts are 100.00 on FZ/1, 200.00 - 50.00 = 150.00 on FS/1 and nothing on
    // FS/PAID.
    item(7, 1, QStringLiteral("FZ/1"), d(3, 1), "100.00", "0", {{QStringLiteral("DO_PRZEL"), "T"}});
    item(7, 2, QStringLiteral("FS/1"), d(3, 2), "200.00", "0");
    item(7, 2, QStringLiteral("FS/1"), d(3, 2), "0", "50.00");
    item(7, 2, QStringLiteral("FS/PAID"), d(3, 3), "70.00", "70.00");
    item(7, 3, QStringLiteral("N/1"), d(3, 4), "40.00", "0", {{QStringLiteral("DO_PRZEL"), "T"}});
    item(7, 3, QStringLiteral("N/2"), d(3, 5), "30.00", "0");
    // Another login's list is neither emptied nor summed.
    insert(QStringLiteral("TEMP_KILKAFA"), {{QStringLiteral("KOMPUTER"), 2},
                                            {QStringLiteral("KLUCZYK"), 1},
                                            {QStringLiteral("WARTOSC"), dec("1000")},
                                            {QStringLiteral("ZAPLATA"), dec("0")}});
    struct Case {
        const char* name;
        int method;
        int side;
        const char* number;
        int day; // of March
        int cash;
        int approval;
        int before;       // a method run first for the same invoice, 0 for none
        QStringList list; // "KLUCZYK NUMFAK ROBR", the closing row with ROBR 0
        const char* total;
    };
    // The closing row has an empty number, hence two blanks in its text; method 7 writes no such
    // row, and XXXXX makes it take the notes whatever their number. Method 22 continues the list
    // that method 2 began: keys 1 and 2 are taken, so FS/1 comes again as 3 and the sum is 150.00
    // + 150.00 = 300.00.
    const Case cases[] = {
        {"1: open invoices of all sides but 3",
         1,
         0,
         "",
         1,
         10,
         0,
         0,
         {"1 FZ/1 1", "2 FS/1 2", "3  0"},
         "250.00"},
        {"111: one side", 111, 2, "", 1, 10, 0, 0, {"1 FS/1 2", "2  0"}, "150.00"},
        {"7: every open note", 7, 3, "XXXXX", 1, 10, 0, 0, {"1 N/1 3", "2 N/2 3"}, "70.00"},
        {"7: the one note", 7, 3, "N/2", 1, 10, 0, 0, {"1 N/2 3"}, "30.00"},
        {"2: one open invoice", 2, 2, "FS/1", 2, 10, 0, 0, {"1 FS/1 2", "2  0"}, "150.00"},
        {"2: a paid invoice gives the closing row only", 2, 2, "FS/PAID", 3, 10, 0, 0, {"1  0"}, "0.00"},
        {"21: paid or not", 21, 2, "FS/PAID", 3, 10, 0, 0, {"1 FS/PAID 2", "2  0"}, "0.00"},
        {"22 appends and numbers on", 22, 2, "FS/1", 2, 10, 0, 2, {"1 FS/1 2", "2  0", "3 FS/1 2"}, "300.00"},
        {"222 empties the list", 222, 0, "", 1, 10, 0, 2, {}, "0.00"},
        {"approval, cash register: transfer-approved purchase left out",
         1,
         0,
         "",
         1,
         10,
         1,
         0,
         {"1 FS/1 2", "2  0"},
         "150.00"},
        {"approval, bank register: transfer-approved purchase taken",
         1,
         0,
         "",
         1,
         11,
         1,
         0,
         {"1 FZ/1 1", "2 FS/1 2", "3  0"},
         "250.00"},
        {"approval, notes approved for transfer only", 7, 3, "XXXXX", 1, 10, 1, 0, {"1 N/1 3"}, "40.00"},
    };
    // The method is passed beside the case, so that the preparing method runs with the same side,
    // number, date and register as the tested one.
    const auto pack = [&](int method, const Case& c) {
        return rows(QStringLiteral("SELECT SUMAFAKTUR FROM P_ZAPAKUJFAKTURY(:M, 7, :R, :N, :D, :K, 0, 1)"),
                    [](const fb::Query& q) { return money(q.field("SUMAFAKTUR")); },
                    {{QStringLiteral("M"), method},
                     {QStringLiteral("R"), c.side},
                     {QStringLiteral("N"), c.number},
                     {QStringLiteral("D"), d(3, c.day)},
                     {QStringLiteral("K"), c.cash}});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, an approval case would pass its setting on to the cases after it.
        exec(QStringLiteral("DELETE FROM PARAMETRY WHERE NAZWA = 'ZATWFADOPLACENIA'"));
        if (c.approval) fkSetting(QStringLiteral("ZATWFADOPLACENIA"), 1);
        if (c.before) pack(c.before, c);
        // The list is not emptied between cases, so a method that starts afresh has to drop the
        // rows left by the case before, or its keys would not begin at 1.
        EXPECT_EQ(pack(c.method, c), QStringList{c.total});
        EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZYK, NUMFAK, ROBR FROM TEMP_KILKAFA WHERE KOMPUTER = 1"),
                       [](const fb::Query& q) {
                           return QStringLiteral("%1 %2 %3")
                               .arg(q.field("KLUCZYK").toInt())
                               .arg(q.field("NUMFAK").toString())
                               .arg(q.field("ROBR").toInt());
                       }),
                  c.list);
    }
    // The row of login 2 has to outlast the whole table, method 222 included.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_KILKAFA WHERE KOMPUTER = 2")).toInt(), 1);
}

// Contractor 5 has 130.00 - 100.00 = 30.00 to move: B takes 20.00 and C the remaining 10.00. For
// contractor 6, 100.00 leaves X, Y takes 40.00, and the 60.00 left over returns to X as a row of
// its own. The new rows carry the date of the overpaid invoice's last payment.
TEST_F(InvoicePackageTest, CompensationMovesOverpaymentsToTheOldestUnpaidInvoices) {
    // Contractor 5: A overpaid by 30.00 (last paid 5 May), B open 20.00, C open 50.00.
    item(5, 2, QStringLiteral("A"), d(2, 1), "100.00", "0");
    item(5, 2, QStringLiteral("A"), d(2, 1), "0", "130.00", {{QStringLiteral("DATA_ZAPL"), d(5, 5)}});
    item(5, 2, QStringLiteral("B"), d(3, 1), "20.00", "0");
    item(5, 2, QStringLiteral("C"), d(4, 1), "50.00", "0");
    // Contractor 6: 100.00 overpaid, one open invoice of 40.00.
    item(6, 2, QStringLiteral("X"), d(1, 10), "50.00", "0");
    item(6, 2, QStringLiteral("X"), d(1, 10), "0", "150.00", {{QStringLiteral("DATA_ZAPL"), d(6, 6)}});
    item(6, 2, QStringLiteral("Y"), d(2, 10), "40.00", "0");
    // A payment read from another system's note carries the run's marker too.
    item(9, 2, QStringLiteral("NOTE"), d(1, 5), "10.00", "0");
    // This row shares KOMPUTER 666 with the compensation and differs in DOW_ZAPL, so clearing old
    // rows by KOMPUTER alone would lose it.
    item(9, 2, QStringLiteral("NOTE"), d(1, 5), "0", "10.00",
         {{QStringLiteral("KOMPUTER"), 666}, {QStringLiteral("DOW_ZAPL"), "NOTA 1"}});
    insert(QStringLiteral("TEMP_FAPRZEL1"),
           {{QStringLiteral("KOMPUTER"), 2}, {QStringLiteral("KLUCZYK"), 1}});

    const QStringList expected{
        "5 A -30.00 " + d(5, 5).toString(Qt::ISODate), "5 B 20.00 " + d(5, 5).toString(Qt::ISODate),
        "5 C 10.00 " + d(5, 5).toString(Qt::ISODate),  "6 X -100.00 " + d(6, 6).toString(Qt::ISODate),
        "6 X 60.00 " + d(6, 6).toString(Qt::ISODate),  "6 Y 40.00 " + d(6, 6).toString(Qt::ISODate)};
    const auto compensation = [&] {
        return rows(QStringLiteral("SELECT KOD, NUMFAK, ZAPLATA, DATA_ZAPL FROM ZAPLATY "
                                   "WHERE KOMPUTER = 666 AND DOW_ZAPL = 'KOMPENSATA'"),
                    [](const fb::Query& q) {
                        return QStringLiteral("%1 %2 %3 %4")
                            .arg(q.field("KOD").toInt())
                            .arg(q.field("NUMFAK").toString(), money(q.field("ZAPLATA")),
                                 q.field("DATA_ZAPL").toDate().toString(Qt::ISODate));
                    });
    };
    // The second run must end with the same six rows, so those of the first may neither stay
    // beside the new ones nor count as payments.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        call(QStringLiteral("EXECUTE PROCEDURE P_KOMPENWIND(2, 1)"));
        EXPECT_EQ(compensation(), expected);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE DOW_ZAPL = 'NOTA 1'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_FAPRZEL1 WHERE KOMPUTER = 2")).toInt(), 1);
}

} // namespace
} // namespace testsupport
