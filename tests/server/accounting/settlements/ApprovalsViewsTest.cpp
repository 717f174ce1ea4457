// Approval lists, prepayments, compensation candidates, deduction notes and
// the views of invoices with their payments.

#include "tests/support/settlements/SettlementsFixture.h"

#include "core/params/InstallationProfile.h"
#include "server/accounting/SettlementProcedures.h"

namespace testsupport {
namespace {

// Keeps null apart from an empty mark: "przel  kasa " in the expected lines below stands for two
// empty marks, whereas nulls would print as dashes.
QString mark(const fb::Value& v) {
    return v.isNull() ? QStringLiteral("-") : v.toString().trimmed();
}

class Lists : public SettlementsTest {
protected:
    // One settlement row; unnamed amounts are 0 and the row is current.
    void row(int kod, int robr, const char* nr, Columns more) {
        // A column named in more replaces its default, and an unknown one is appended, so the
        // INSERT does not name a column twice. If more itself repeats a column, the later value
        // wins.
        Columns c{{"KOD", kod},    {"ROBR", robr},        {"NUMFAK", nr},
                  {"WSK_ARCH", 0}, {"WARTOSC", dec("0")}, {"ZAPLATA", dec("0")}};
        for (auto& m : more) {
            auto it = std::find_if(c.begin(), c.end(), [&](const auto& p) { return p.first == m.first; });
            if (it != c.end())
                it->second = m.second;
            else
                c.push_back(m);
        }
        insert(QStringLiteral("ZAPLATY"), c);
    }
};

TEST_F(Lists, ApprovalForPaymentByMethodAndMarks) {
    insert(QStringLiteral("KARTOD"),
           {{"KOD", 11}, {"NAZWA", "Alfa"}, {"MIEJSCE", "Kraków"}, {"ULICA", "Długa 1"}});
    insert(QStringLiteral("STAT_FA"), {{"STATUS", "Z"}, {"OPIS", "Zatwierdzona"}});
    // ZK/1 is the one invoice with a purchase register row. ZK/2 has none, which shows later that
    // an invoice missing there is still listed, with empty date and status.
    insert(QStringLiteral("REJZAK"),
           {{"NR_PACZKI", 1}, {"KOD", 11}, {"NUMFAK", "ZK/1"}, {"STATUS", "Z"}, {"DATA_DWP", d(3, 2)}});
    row(11, 1, "ZK/1",
        {{"REJ", 1},
         {"DATA_FAKTURY", d(3, 1)},
         {"TERM_ZAPL", d(3, 10)},
         {"WARTOSC", dec("100.00")},
         {"DO_PRZEL", "T"},
         {"D_PRZEL", d(3, 5)}});
    // The payment has its own due date, 12 March, and an empty mark. It is judged apart from the
    // invoice row, so one invoice can appear among the approved and the not approved rows at once.
    row(11, 1, "ZK/1",
        {{"REJ", 1},
         {"DATA_FAKTURY", d(3, 1)},
         {"TERM_ZAPL", d(3, 12)},
         {"ZAPLATA", dec("40.00")},
         {"DO_PRZEL", ""}});
    row(11, 1, "ZK/2",
        {{"REJ", 1},
         {"DATA_FAKTURY", d(3, 2)},
         {"TERM_ZAPL", d(3, 15)},
         {"WARTOSC", dec("50.00")},
         {"DO_PRZEL", "X"},
         {"D_PRZEL", d(3, 6)}});
    row(11, 1, "ZK/3",
        {{"REJ", 1},
         {"DATA_FAKTURY", d(3, 3)},
         {"TERM_ZAPL", d(3, 20)},
         {"WARTOSC", dec("70.00")},
         {"DO_KASY", "T"},
         {"D_KASY", d(3, 18)}});
    // Due on 20 April, after the period asked for, so it appears in no case below. ZK/5 has a due
    // date inside the period and drops out through WSK_ARCH 9.
    row(11, 1, "ZK/4", {{"REJ", 1}, {"TERM_ZAPL", d(4, 20)}, {"WARTOSC", dec("10.00")}});
    row(11, 1, "ZK/5", {{"REJ", 1}, {"TERM_ZAPL", d(3, 10)}, {"WARTOSC", dec("20.00")}, {"WSK_ARCH", 9}});
    row(11, 3, "TT/1", {{"REJ", 2}, {"TERM_ZAPL", d(3, 10)}, {"WARTOSC", dec("30.00")}, {"DO_PRZEL", "T"}});

    // The second argument picks rows by mark: 0 those without "T", 1 those with "T", 2 both. A
    // mark of "X" therefore counts as not approved.
    const auto call = [&](int method, int which) {
        return rows(QStringLiteral("SELECT * FROM P_ZATWDOPLACENIA(:M, :K, :D1, :D2)"),
                    [](const fb::Query& q) {
                        return QStringLiteral("%1 %2 %3 przel %4 kasa %5")
                            .arg(q.field("NUMFAK").toString(), money(q.field("WARTOSC")),
                                 money(q.field("ZAPLATA")), mark(q.field("DO_PRZEL")),
                                 mark(q.field("DO_KASY")));
                    },
                    {{"M", method}, {"K", which}, {"D1", d(3, 1)}, {"D2", d(3, 31)}});
    };
    // Each name describes one stored row. The 40.00 paid on ZK/1 is not deducted from the 100.00;
    // the two rows are listed side by side.
    const QString paidPart = "ZK/1 0.00 40.00 przel  kasa ";
    const QString approved = "ZK/1 100.00 0.00 przel T kasa ";
    const QString revoked = "ZK/2 50.00 0.00 przel X kasa ";
    const QString cash = "ZK/3 70.00 0.00 przel  kasa T";
    struct Case {
        int method, which;
        QStringList expected;
    };
    // Methods 0 and 1 read the same purchase rows but test different marks, DO_PRZEL and DO_KASY:
    // ZK/3 is approved for method 1 and not for method 0. Method 2 returns the ROBR 3 row, whose
    // "T" leaves the list for 0 empty.
    const Case cases[] = {
        {0, 0, {paidPart, revoked, cash}},
        {0, 1, {approved}},
        {0, 2, {paidPart, approved, revoked, cash}},
        {1, 0, {paidPart, approved, revoked}},
        {1, 1, {cash}},
        {2, 1, {"TT/1 30.00 0.00 przel T kasa "}},
        {2, 0, {}},
    };
    for (const Case& c : cases) {
        // The expected lines are sorted in a copy because the rows are compared in text order; the
        // order in which the procedure returns them is not tested.
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(call(c.method, c.which), expected) << "method " << c.method << " which " << c.which;
    }
    // The contractor's data, the purchase register's date and the status description.
    EXPECT_EQ(rows(QStringLiteral(
                       "SELECT * FROM P_ZATWDOPLACENIA(0, 2, :D1, :D2) WHERE NUMFAK IN ('ZK/1', 'ZK/2')"),
                   [](const fb::Query& q) {
                       return QStringList{q.field("NUMFAK").toString(),      q.field("NAZWA").toString(),
                                          q.field("MIEJSCE").toString(),     q.field("ULICA").toString(),
                                          q.field("DATA_ZAKUPU").toString(), q.field("STATUS").toString(),
                                          q.field("TERM_ZAPL").toString()}
                           .join(u'|');
                   },
                   {{"D1", d(3, 1)}, {"D2", d(3, 31)}}),
              (QStringList{"ZK/1|Alfa|Kraków|Długa 1|" + d(3, 2).toString("dd.MM.yyyy") + "|Zatwierdzona|" +
                               d(3, 10).toString("dd.MM.yyyy"),
                           "ZK/1|Alfa|Kraków|Długa 1|" + d(3, 2).toString("dd.MM.yyyy") + "|Zatwierdzona|" +
                               d(3, 12).toString("dd.MM.yyyy"),
                           "ZK/2|Alfa|Kraków|Długa 1|||" + d(3, 15).toString("dd.MM.yyyy")}));
}

// The balance here is paid minus value, so money received is positive: ZAL/1 gives 300.00 and PP/7
// gives 0 - 50.00 = -50.00.
TEST_F(Lists, OpenPrepaymentsAndNotes) {
    insert(QStringLiteral("KARTOD"), {{"KOD", 12}, {"NAZWA", "Beta"}});
    row(12, 2, "ZAL/1", {{"FANO", 5}, {"ZAPLATA", dec("300.00")}});
    row(12, 2, "PP/7", {{"FANO", 7}, {"WARTOSC", dec("50.00")}});
    // The two rows numbered "*" are added into one line, 5.00 - 20.00 = -15.00, with the value
    // 20.00 shown beside it.
    row(12, 2, "*", {{"FANO", 7}, {"WARTOSC", dec("20.00")}});
    row(12, 2, "*", {{"FANO", 7}, {"ZAPLATA", dec("5.00")}});
    // Has the same FANO as PP/7 and "*" but another kind of number, so it stays out of the lists
    // until the profile option is switched on further down.
    row(12, 2, "ODS/1", {{"FANO", 7}, {"WARTOSC", dec("10.00")}});
    row(12, 2, "NOTA/1", {{"FANO", 6}, {"ZAPLATA", dec("40.00")}});
    row(12, 2, "FV/1", {{"FANO", 0}, {"WARTOSC", dec("100.00")}});
    // Value and payment cancel out, and a zero balance is not listed. ZAL/3 is open but belongs to
    // ROBR 1, while the call asks for 2.
    row(12, 2, "ZAL/2", {{"FANO", 5}, {"WARTOSC", dec("200.00")}, {"ZAPLATA", dec("200.00")}});
    row(12, 1, "ZAL/3", {{"FANO", 5}, {"ZAPLATA", dec("30.00")}});
    const auto call = [&](int kind) {
        return rows(QStringLiteral("SELECT * FROM P_SALDOPP(:F, 2)"),
                    [](const fb::Query& q) {
                        return QStringLiteral("%1 %2 %3 %4")
                            .arg(q.field("NUMFAK").toString(), money(q.field("WARTOSC")),
                                 money(q.field("ILE_ZOSTALO")), q.field("NAZWA").toString());
                    },
                    {{"F", kind}});
    };
    const QString zal = "ZAL/1 0.00 300.00 Beta", pp = "PP/7 50.00 -50.00 Beta", star = "* 20.00 -15.00 Beta",
                  note = "NOTA/1 0.00 40.00 Beta", other = "ODS/1 10.00 -10.00 Beta";
    EXPECT_EQ(call(5), QStringList{zal});
    // Kind 56 takes in FANO 5, 6 and 7 together; the FANO 0 invoice FV/1 stays out of it.
    QStringList all{zal, pp, star, note};
    all.sort();
    EXPECT_EQ(call(56), all);
    QStringList interest{pp, star};
    interest.sort();
    EXPECT_EQ(call(7), interest);

    core::setProfileOption(QStringLiteral("UsesPolcardImport"), true);
    // The option is set first and the procedure is then built anew from P_SALDOPP(), so the next
    // call works with the changed setting. The same kind 56 now returns ODS/1 as well.
    recreate(server::settlements::P_SALDOPP());
    all << other;
    all.sort();
    EXPECT_EQ(call(56), all);
}

// What remains is value minus paid, the reverse of the sign in P_SALDOPP: the payment of 30.00 on
// Z/1 shows as -30.00 and the 15.00 on N/1 as -15.00.
TEST_F(Lists, CompensationCandidates) {
    row(13, 1, "F/1", {{"WARTOSC", dec("100.00")}});
    row(13, 1, "F/1", {{"ZAPLATA", dec("100.00")}});
    row(13, 1, "F/2", {{"WARTOSC", dec("200.00")}});
    row(13, 1, "F/2", {{"ZAPLATA", dec("50.00")}});
    // K/1 corrects an invoice paid in full and K/2 one with 150.00 still open. That difference
    // separates the first two procedures: K/1 is in P_KOMPENKOR and missing from P_KOMPENKOR1.
    row(13, 1, "K/1", {{"FANO", 2}, {"NUMPOFAK", "F/1"}, {"WARTOSC", dec("-10.00")}});
    row(13, 1, "K/2", {{"FANO", 1}, {"NUMPOFAK", "F/2"}, {"WARTOSC", dec("-20.00")}});
    // FV 7 keeps this correction out of all four lists. K/4, with WSK_ARCH 1, is missing from
    // P_KOMPENKOR alone among the three lists of corrections.
    row(13, 1, "K/3", {{"FANO", 2}, {"NUMPOFAK", "F/2"}, {"WARTOSC", dec("-5.00")}, {"FV", 7}});
    row(13, 1, "K/4", {{"FANO", 2}, {"NUMPOFAK", "F/2"}, {"WARTOSC", dec("-7.00")}, {"WSK_ARCH", 1}});
    row(13, 1, "Z/1", {{"FANO", 5}, {"ZAPLATA", dec("30.00")}});
    row(13, 1, "N/1", {{"FANO", 6}, {"ZAPLATA", dec("15.00")}});
    // The same kind of correction on the side of ROBR 2; the first argument 1 in the calls must
    // exclude it.
    row(13, 2, "K/9", {{"FANO", 2}, {"NUMPOFAK", "F/2"}, {"WARTOSC", dec("-9.00")}});
    const auto text = [](const fb::Query& q) {
        return QStringLiteral("%1>%2 %3 %4")
            .arg(q.field("NUMFAK").toString(), q.field("NUMPOFAK").toString(), money(q.field("WARTOSC")),
                 money(q.field("ILE_ZOSTALO")));
    };
    struct Case {
        const char* sql;
        QStringList expected;
    };
    // The second argument of PWM_KOMP chooses the side: 0 gives the invoice still open, F/2 with
    // 200.00 - 50.00 = 150.00, and 5 gives the corrections, the prepayment and the note. F/1 has
    // nothing left and is in neither.
    const Case cases[] = {
        {"SELECT * FROM P_KOMPENKOR(1)", {"K/1>F/1 -10.00 -10.00", "K/2>F/2 -20.00 -20.00"}},
        {"SELECT * FROM P_KOMPENKOR1(1)", {"K/2>F/2 -20.00 -20.00", "K/4>F/2 -7.00 -7.00"}},
        {"SELECT * FROM PWM_KOMP(1, 0)", {"F/2> 200.00 150.00"}},
        {"SELECT * FROM PWM_KOMP(1, 5)",
         {"K/1>F/1 -10.00 -10.00", "K/2>F/2 -20.00 -20.00", "K/4>F/2 -7.00 -7.00", "N/1> 0.00 -15.00",
          "Z/1> 0.00 -30.00"}},
    };
    for (const Case& c : cases) {
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(rows(QString::fromLatin1(c.sql), text), expected) << c.sql;
    }
}

TEST_F(Lists, DeductionNotesNotYetEnteredAsInvoices) {
    row(14, 1, "N/5",
        {{"FANO", 6},
         {"ZAPLATA", dec("12.00")},
         {"NR_KASY", 2},
         {"DOW_ZAPL", "KP/1"},
         {"DATA_ZAPL", d(3, 1)}});
    row(14, 1, "N/6", {{"FANO", 6}, {"ZAPLATA", dec("8.00")}});
    // A FANO 0 row with the same number and a value means the note has been entered as an invoice,
    // so N/6 is not listed.
    row(14, 1, "N/6", {{"FANO", 0}, {"WARTOSC", dec("8.00")}});
    // No amount was deducted, so there is nothing to enter. N/8 has an amount but is dropped for
    // WSK_ARCH 9.
    row(14, 1, "N/7", {{"FANO", 6}});
    row(14, 1, "N/8", {{"FANO", 6}, {"ZAPLATA", dec("5.00")}, {"WSK_ARCH", 9}});
    row(14, 1, "N/9", {{"FANO", 6}, {"ZAPLATA", dec("6.00")}});
    // This FANO 0 row has no value and so does not count as an entered invoice: N/9 stays in the
    // list, unlike N/6.
    row(14, 1, "N/9", {{"FANO", 0}});
    row(14, 2, "N/10", {{"FANO", 6}, {"ZAPLATA", dec("4.00")}});
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM P_DANE6POTRACENIA(14, 1)"),
                   [](const fb::Query& q) {
                       return QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(q.field("NR_NOTY").toString(), money(q.field("ZAPLATA")),
                                q.field("DOW_ZAPL").toString(), q.field("NR_KASY").toString(),
                                q.field("DATA_ZAPL").toString());
                   }),
              (QStringList{"N/5 12.00 KP/1 2 " + d(3, 1).toString("dd.MM.yyyy"), "N/9 6.00  0 "}));
}

// Sales invoices of contractor 15 due 10 March, with their payments.
class Views : public Lists {
protected:
    void SetUp() override {
        Lists::SetUp();
        if (HasFatalFailure()) return;
        // The zero date 30 December 1899 stands for no second due date. A/1 uses it while A/3 to
        // A/6 store null, and both must fall back to TERM_ZAPL, seen as 10.03/10.03 in the tests.
        const QDate none(1899, 12, 30);
        // Columns given in more follow the common ones, and row() lets the later one win, so an
        // invoice may override these dates.
        const auto inv = [&](const char* nr, int day, QDate term2, Columns more) {
            Columns c{{"DATA_FAKTURY", d(3, day)},
                      {"TERM_ZAPL", d(3, 10)},
                      {"TERM_ZAPL2", term2.isValid() ? fb::Value(term2) : fb::Value()},
                      {"REJ", 4}};
            c.insert(c.end(), more.begin(), more.end());
            row(15, 2, nr, c);
        };
        inv("A/1", 1, none, {{"WARTOSC", dec("100.00")}});
        inv("A/1", 1, none, {{"ZAPLATA", dec("100.00")}, {"DATA_ZAPL", d(3, 15)}});
        inv("A/2", 2, d(3, 25), {{"WARTOSC", dec("100.00")}});
        // Paid in two halves, one before the first due date and one between the two due dates, so
        // the tests can show which payment counts as late and against which date.
        inv("A/2", 2, d(3, 25), {{"ZAPLATA", dec("50.00")}, {"DATA_ZAPL", d(3, 5)}});
        inv("A/2", 2, d(3, 25), {{"ZAPLATA", dec("50.00")}, {"DATA_ZAPL", d(3, 20)}});
        inv("A/3", 3, {}, {{"WARTOSC", dec("100.00")}});
        // 98.00 paid plus an exchange difference of 2.00 makes up the 100.00; without the
        // difference A/3 would look unsettled.
        inv("A/3", 3, {}, {{"ZAPLATA", dec("98.00")}, {"ROZNICA_KURS", dec("2.00")}, {"DATA_ZAPL", d(3, 8)}});
        inv("A/4", 4, {}, {{"WARTOSC", dec("100.00")}});
        // Leaves 40.00 open, so A/4 must appear neither among the late nor among the timely
        // settled invoices.
        inv("A/4", 4, {}, {{"ZAPLATA", dec("60.00")}, {"DATA_ZAPL", d(3, 8)}});
        inv("A/5", 5, {}, {{"WARTOSC", dec("100.00")}});
        inv("A/5", 5, {}, {{"ZAPLATA", dec("97.00")}, {"DATA_ZAPL", d(3, 9)}});
        // The RP 1 row covers the last 3.00 of A/5. The settled list reports it in WART_FP on the
        // invoice row instead of giving it a line of its own.
        inv("A/5", 5, {}, {{"ZAPLATA", dec("3.00")}, {"DATA_ZAPL", d(3, 9)}, {"RP", 1}});
        inv("A/6", 6, {}, {{"WARTOSC", dec("10.00")}, {"WSK_ARCH", 9}});
        // Paid late in full but archived: P_ZAPLATY_ZAPLACONE leaves A/6 out, while
        // P_WIDOK_ZAPLATY still shows it.
        inv("A/6", 6, {}, {{"ZAPLATA", dec("10.00")}, {"DATA_ZAPL", d(3, 16)}, {"WSK_ARCH", 9}});
        // A payable with the number and date of the receivable A/1. Its register 99 gets no row in
        // REJESTRY, so its account comes out empty.
        row(15, 1, "A/1", {{"REJ", 99}, {"WARTOSC", dec("5.00")}, {"DATA_FAKTURY", d(3, 1)}});
        insert(QStringLiteral("REJESTRY"), {{"REJ", 4}, {"KONTO", "200-1"}});
    }
    static QString date(const fb::Value& v) {
        return v.isNull() ? QStringLiteral("-") : v.toDate().toString("dd.MM");
    }
};

TEST_F(Views, SettledLateAndSettledInTime) {
    const auto call = [&](int method, int wgtz2) {
        return rows(QStringLiteral("SELECT * FROM P_ZAPLATY_ZAPLACONE(2, :M, :D1, :D2, :W)"),
                    [](const fb::Query& q) {
                        return QStringLiteral("%1 w %2 z %3 saldo %4 fp %5 paid %6 due %7/%8")
                            .arg(q.field("NUMFAK").toString(), money(q.field("WARTOSC")),
                                 money(q.field("ZAPLATA")), money(q.field("SALDO")),
                                 money(q.field("WART_FP")), date(q.field("DATA_ZAPL")),
                                 date(q.field("TERM_ZAPL")), date(q.field("TERM_ZAPL2")));
                    },
                    {{"M", method}, {"D1", d(3, 1)}, {"D2", d(3, 31)}, {"W", wgtz2}});
    };
    struct Case {
        const char* what;
        int method, wgtz2;
        QStringList expected;
    };
    // Lateness is judged by the first due date even when the second is shown: A/2's payment of 20
    // March is listed in both late cases although its second date is 25 March. The late list puts
    // the invoice value on the payment line; the timely list keeps value and payment on separate
    // lines.
    const Case cases[] = {
        {"paid late: the late payments of settled invoices",
         1,
         0,
         {"A/1 w 100.00 z 100.00 saldo 0.00 fp 0.00 paid 15.03 due 10.03/10.03",
          "A/2 w 100.00 z 50.00 saldo 0.00 fp 0.00 paid 20.03 due 10.03/25.03"}},
        {"paid late, shown by the second due date",
         1,
         1,
         {"A/1 w 100.00 z 100.00 saldo 0.00 fp 0.00 paid 15.03 due 10.03/10.03",
          "A/2 w 100.00 z 50.00 saldo 0.00 fp 0.00 paid 20.03 due 25.03/25.03"}},
        // The exchange difference settles A/3; A/5's deduction row is not listed but counted.
        {"settled in time with all their rows",
         2,
         0,
         {"A/3 w 100.00 z 0.00 saldo 0.00 fp 0.00 paid - due 10.03/10.03",
          "A/3 w 0.00 z 98.00 saldo 0.00 fp 0.00 paid 08.03 due 10.03/10.03",
          "A/5 w 100.00 z 0.00 saldo 0.00 fp 3.00 paid - due 10.03/10.03",
          "A/5 w 0.00 z 97.00 saldo 0.00 fp 0.00 paid 09.03 due 10.03/10.03"}},
    };
    for (const Case& c : cases) {
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(call(c.method, c.wgtz2), expected) << c.what;
    }
}

TEST_F(Views, RowsByInvoiceDateOrPaymentDate) {
    const auto call = [&](int wgtz2, const QDate& from, const QDate& to) {
        return rows(QStringLiteral("SELECT * FROM P_WIDOK_ZAPLATY(2, :W, :D1, :D2)"),
                    [](const fb::Query& q) {
                        return QStringLiteral("%1 %2 %3 due %4/%5")
                            .arg(q.field("NUMFAK").toString(), money(q.field("WARTOSC")),
                                 money(q.field("ZAPLATA")), date(q.field("TERM_ZAPL")),
                                 date(q.field("TERM_ZAPL2")));
                    },
                    {{"W", wgtz2}, {"D1", from}, {"D2", to}});
    };
    struct Case {
        int wgtz2;
        QDate from, to;
        QStringList expected;
    };
    // WGTZ2 sets two things at once. With 11 and 12 the period applies to the payment date, with 0
    // and 1 to the invoice date; 1 and 11 show the second due date in place of the first. A/2's
    // payment of 5 March thus disappears for 11 but returns for 1, where the two equal payments
    // must both be present.
    const Case cases[] = {
        {11,
         d(3, 14),
         d(3, 20),
         {"A/1 0.00 100.00 due 10.03/10.03", "A/2 0.00 50.00 due 25.03/25.03",
          "A/6 0.00 10.00 due 10.03/10.03"}},
        {12,
         d(3, 14),
         d(3, 20),
         {"A/1 0.00 100.00 due 10.03/10.03", "A/2 0.00 50.00 due 10.03/25.03",
          "A/6 0.00 10.00 due 10.03/10.03"}},
        {1,
         d(3, 2),
         d(3, 2),
         {"A/2 100.00 0.00 due 25.03/25.03", "A/2 0.00 50.00 due 25.03/25.03",
          "A/2 0.00 50.00 due 25.03/25.03"}},
        {0, d(3, 1), d(3, 1), {"A/1 100.00 0.00 due 10.03/10.03", "A/1 0.00 100.00 due 10.03/10.03"}},
    };
    for (const Case& c : cases) {
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(call(c.wgtz2, c.from, c.to), expected) << "WGTZ2 " << c.wgtz2;
    }
}

TEST_F(Views, RowsOfOneInvoiceAndTheirRegisterAccount) {
    // The date parameter is the invoice date, 2 March, not a payment date; payments made on other
    // days are returned with the invoice row.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM P_1FAZAPL(15, 2, :D, 'A/2')"),
                   [&](const fb::Query& q) {
                       return QStringLiteral("%1 %2 %3")
                           .arg(money(q.field("WARTOSC")), money(q.field("ZAPLATA")),
                                date(q.field("DATA_ZAPL")));
                   },
                   {{"D", d(3, 2)}}),
              (QStringList{"0.00 50.00 05.03", "0.00 50.00 20.03", "100.00 0.00 -"}));
    // No ROBR is passed, so the payable and the receivable A/1 are both returned. The row of
    // register 99 is kept although it has no account, which shows as two spaces in the expected
    // line.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM P_FASUBKONTO(15, 'A/1')"),
                   [](const fb::Query& q) {
                       return QStringLiteral("%1 %2 %3 %4")
                           .arg(q.field("ROBR").toString(), q.field("REJ").toString(),
                                q.field("KONTO").toString(), money(q.field("WARTOSC")));
                   }),
              (QStringList{"1 99  5.00", "2 4 200-1 0.00", "2 4 200-1 100.00"}));
}

} // namespace
} // namespace testsupport
