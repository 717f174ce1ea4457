// The RR invoice register by due, receipt or payment date: the rows of the
// block for each choice, the deduction split, the payments marked RP, the
// printout read back as PDF text against a reviewed reference, two logins
// at once, an ordinary user, and the window driven from the menu's registry.
#include "tests/support/vatreg/VatRegFixture.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Binding.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Render.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NamedWidgets.h"
#include "schema/procedures/Grants.h"
#include "tests/support/DataTestSupport.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"
#include "ui/fNewWybZlisty.h"
#include "vat/printout/RegisterChoices.h"
#include "vat/rr/RrRegister.h"
#include "vat/windows/fWydrRejVatRR.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace vattest::rr {
namespace {

using testsupport::dec;

// Tests the printout of RR invoices chosen by due, receipt or payment date, from the rows read up
// to the window that starts it. Invoices and payments are inserted into a test database, a set of
// choices picks a period, registers and payment forms, and the printout object turns these into
// rows. Most tests compare the rows as short text lines; others read the PDF text or query the row
// block directly. The example data is shared, so a change to one of its invoices alters the
// expectations of several tests. The window tests build on the same fixture and data.
class RrRegister : public testsupport::VatRegTest {
protected:
    // Receives the reports the code prints. Tests that print install their own handler.
    testsupport::RecordingPrintPort printPort_;
    // The register most tests choose. The other one holds a single RR invoice, which must not show
    // up under this one.
    static constexpr int kRegister = 61;
    static constexpr int kOther = 62;

    void SetUp() override {
        VatRegTest::SetUp();
        // An ASSERT that fails in the base set-up leaves that function only, so without this check
        // the inserts would go on without a usable database.
        if (HasFatalFailure()) return;
        insert(QStringLiteral("REJESTRY"), {{"REJ", kRegister}, {"NAZWA", "SKUP ZBÓŻ"}, {"TYP", "Z"}});
        insert(QStringLiteral("REJESTRY"), {{"REJ", kOther}, {"NAZWA", "SKUP MLEKA"}, {"TYP", "Z"}});
        // This contractor has every part of name and address, so the joined forms can be checked:
        // "Rolnik Jan" and "Polna 3 m 2".
        insert(QStringLiteral("KARTOD"), {{"KOD", 30},
                                          {"NAZWA", "Rolnik"},
                                          {"NAZWA2", "Jan"},
                                          {"MIEJSCE", "Wola"},
                                          {"ULICA", "Polna"},
                                          {"NR_DOMU", "3"},
                                          {"NR_LOKALU", "2"},
                                          {"NIP", "1112223344"}});
        // The sparse counterpart: no second name, flat number or tax number, and a street that
        // already begins with "ul.".
        insert(QStringLiteral("KARTOD"), {{"KOD", 31},
                                          {"NAZWA", "Kowalska"},
                                          {"MIEJSCE", "Lipno"},
                                          {"ULICA", "ul. Długa"},
                                          {"NR_DOMU", "7"}});
        // Form 1 is the transfer, which can give a direct deduction; form 2 is cash, which cannot.
        // One test uses form 7, which has no row here.
        insert(QStringLiteral("FZAPL"), {{"JAKPLACI", 1}, {"OPIS", "Przelew"}, {"SZ", 2}});
        insert(QStringLiteral("FZAPL"), {{"JAKPLACI", 2}, {"OPIS", "Gotówka"}, {"SZ", 1}});
        printPort_.onReport = nullptr;
    }
    void TearDown() override {
        // Takes back the option set by the RP test, so that it does not carry over into the tests
        // that run after it.
        core::clearProfileOverrides();
        VatRegTest::TearDown();
    }

    // One RR invoice of kind 6 (the month and day of its invoice date).
    void invoice(int package, int lp, int kod, const char* number, int month, int day, int dueDay, int form,
                 const char* net, const char* vat, int cancelled = 0, int reg = kRegister, int fv = 6) {
        // The gross is worked out, not passed in, so it agrees with its parts: 1000.00 + 70.00 =
        // 1070.00.
        const core::Money gross = dec(net).toMoney() + dec(vat).toMoney();
        // Receipt falls one day after the invoice date and the due day lies in the same month, so
        // both dates pick the same March invoices. The day passed in must not be the last of its
        // month, or the receipt date would not exist.
        registerRow(QStringLiteral("REJZAK"), package,
                    {{"REJ", reg},
                     {"LP_REJ", lp},
                     {"KOD", kod},
                     {"ROBR", 1},
                     {"FV", fv},
                     {"FANO", 0},
                     {"RF", 0},
                     {"NUMFAK", number},
                     {"DATA_FAKTURY", d(month, day)},
                     {"DATA_WPLYWU", d(month, day + 1)},
                     {"DATA_DWP", d(month, day + 1)},
                     {"TERM_ZAPL", d(month, dueDay)},
                     {"ROKMC", period(month)},
                     {"JAKPLACI", form},
                     {"ANUL", cancelled},
                     {"WAR_07", dec(net)},
                     {"VAT_07", dec(vat)},
                     {"NETTO", dec(net)},
                     {"PODATEK", dec(vat)},
                     {"WARTOSC", fb::Value(gross)},
                     {"TRESC", "skup"}});
    }
    // Payments are dated in March whatever the month of the invoice. One belongs to an invoice
    // through contractor, number and invoice date, so these have to repeat the values given to
    // invoice().
    void payment(int kod, const char* number, int invoiceMonth, int invoiceDay, int day, const char* paid,
                 const char* document, int rp = 0) {
        insert(QStringLiteral("ZAPLATY"), {{"KOD", kod},
                                           {"ROBR", 1},
                                           {"NUMFAK", number},
                                           {"DATA_FAKTURY", d(invoiceMonth, invoiceDay)},
                                           {"ZAPLATA", dec(paid)},
                                           {"DATA_ZAPL", d(3, day)},
                                           {"DOW_ZAPL", document},
                                           {"RP", rp},
                                           {"ROKMC", period(3)}});
    }
    // Paid by transfer on its due date; paid by transfer one day late; a
    // cancelled one never paid; a January one paid in March; one paid only
    // by a payment marked RP; an ordinary invoice and an RR of another register.
    void example() {
        invoice(601, 1, 30, "RR/1", 3, 2, 10, 1, "1000.00", "70.00");
        payment(30, "RR/1", 3, 2, 10, "1070.00", "WB/10");
        invoice(602, 2, 30, "RR/2", 3, 3, 12, 1, "500.00", "35.00");
        payment(30, "RR/2", 3, 3, 13, "535.00", "WB/13");
        // The 1 at the end cancels it. It still gets a row, with no payment and both VAT parts at
        // 0.00.
        invoice(603, 3, 31, "RR/3", 3, 4, 15, 2, "200.00", "14.00", 1);
        invoice(604, 1, 31, "RR/4", 1, 20, 31, 1, "100.00", "7.00");
        payment(31, "RR/4", 1, 20, 5, "107.00", "WB/5");
        invoice(605, 4, 31, "RR/5", 3, 5, 20, 2, "300.00", "21.00");
        // The final 1 marks the payment RP. Unless the profile option is on, RR/5 counts as
        // unpaid.
        payment(31, "RR/5", 3, 5, 8, "321.00", "KP/8", 1);
        // Kind 1 instead of 6. It shares the register and the month with the RR invoices, so its
        // kind is what keeps it out of the rows.
        invoice(606, 5, 30, "FV/1", 3, 6, 20, 1, "50.00", "4.00", 0, kRegister, 1);
        invoice(607, 1, 30, "RR/M1", 3, 7, 21, 1, "40.00", "2.80", 0, kOther);
    }

    // The common starting point: the whole of March and one register. The payment forms stay
    // empty, which means no restriction by form.
    vat::RrChoices choices(vat::RrDateKind by) const {
        vat::RrChoices c;
        c.from = d(3, 1);
        c.to = d(3, 31);
        c.by = by;
        c.registers = {kRegister};
        c.companyName = QStringLiteral("Firma Testowa");
        return c;
    }

    // "NUMFAK paid-date paid direct-VAT VAT-without" of each row read.
    static QStringList rowsOf(const vat::RrRegisterPrintout& p) {
        report::MemoryDataSource all = p.rows();
        // Null becomes "-", so a missing payment can be told from an amount of 0.00. Dates lose
        // their year, which keeps the expected lines valid whichever year the fixture works in.
        const auto text = [&all](const char* f) {
            const fb::Value& v = all.value(all.fieldIndex(QLatin1String(f)));
            if (v.isNull()) return QStringLiteral("-");
            if (v.toDate().isValid()) return v.toDate().toString(QStringLiteral("MM-dd"));
            return v.toString().trimmed();
        };
        QStringList out;
        for (all.first(); !all.eof(); all.next())
            out << QStringList{text("NUMFAK"), text("DATA_ZAPL"), text("ZAPLATA"), text("VAT_POTR_BEZPO"),
                               text("VAT_BEZ_POTRAC")}
                       .join(u' ');
        return out;
    }
    QStringList rowsFor(const vat::RrChoices& c) {
        // Prepare reads the rows without printing, so no handler is needed here.
        vat::RrRegisterPrintout p(dm().IBDatabaseZORV(), c);
        EXPECT_TRUE(p.Prepare());
        return rowsOf(p);
    }

    QString pdfPath;
};

TEST_F(RrRegister, EachDateKindPicksItsInvoicesAndSplitsTheirVat) {
    example();
    // Paid by transfer on the due date itself, 10 March, so the whole VAT of 70.00 is deducted
    // directly.
    const QString rr1 = QStringLiteral("RR/1 03-10 1070.00 70.00 0.00");
    // Due on 12 March and paid on the 13th: one day late moves the whole 35.00 to the other
    // column.
    const QString rr2 = QStringLiteral("RR/2 03-13 535.00 0.00 35.00");
    const QString rr3 = QStringLiteral("RR/3 - - 0.00 0.00");
    // Due on 31 January and paid on 5 March, so late, although the invoice comes first in the
    // payment-date list.
    const QString rr4 = QStringLiteral("RR/4 03-05 107.00 0.00 7.00");
    // The payment of 8 March is marked RP and does not count, so the row shows none and its 21.00
    // stays undeducted.
    const QString rr5 = QStringLiteral("RR/5 - - 0.00 21.00");
    // In each case the date kind and the payment forms vary; the period and the register stay the
    // same. Naming both forms gives the same rows as naming none, since the invoices chosen use no
    // other.
    const struct {
        const char* name;
        vat::RrDateKind by;
        QList<int> forms;
        QStringList expected;
    } cases[] = {
        // Due in March, in the order of their invoice dates.
        {"due date", vat::RrDateKind::DueDate, {}, {rr1, rr2, rr3, rr5}},
        {"receipt date", vat::RrDateKind::Inflow, {}, {rr1, rr2, rr3, rr5}},
        // Whatever the invoice date, the latest payment in March; by payment date.
        {"payment date", vat::RrDateKind::Payment, {}, {rr4, rr1, rr2}},
        {"cash only", vat::RrDateKind::DueDate, {2}, {rr3, rr5}},
        {"transfer or cash", vat::RrDateKind::DueDate, {1, 2}, {rr1, rr2, rr3, rr5}},
    };
    for (const auto& tc : cases) {
        vat::RrChoices c = choices(tc.by);
        c.paymentForms = tc.forms;
        EXPECT_EQ(rowsFor(c), tc.expected) << tc.name;
    }
    // The January invoice by its receipt date in January.
    vat::RrChoices january = choices(vat::RrDateKind::Inflow);
    // Received on 21 January. The period limits the choice of invoices and not their payments, so
    // the row still shows the payment of 5 March.
    january.from = d(1, 1);
    january.to = d(1, 31);
    EXPECT_EQ(rowsFor(january), QStringList{rr4});
}

// Runs the same choices twice, with the option off and then on. Each call builds a new printout,
// so the second one works under the changed setting.
TEST_F(RrRegister, PaymentsMarkedRpCountOnlyUnderTheProfileOption) {
    example();
    vat::RrChoices c = choices(vat::RrDateKind::Payment);
    EXPECT_FALSE(rowsFor(c).join(u'|').contains(QStringLiteral("RR/5")));
    core::setProfileOption(QStringLiteral("CountsRpPaymentsInRrRegister"), true);
    // Paid in cash: no direct deduction whatever the date.
    EXPECT_TRUE(rowsFor(c).contains(QStringLiteral("RR/5 03-08 321.00 0.00 21.00")));
}

// Puts an invoice with a known contractor, form and payment just ahead of one that has none of
// these, since a value carried over can show only on a later row.
TEST_F(RrRegister, LatePaymentsFormsAndMissingContractorsDoNotLeak) {
    // A transfer on the due date, one without its form and one of a contractor
    // who is not in the table: nothing is carried over from the row before.
    invoice(611, 1, 30, "RR/A", 3, 2, 10, 1, "100.00", "7.00");
    payment(30, "RR/A", 3, 2, 10, "107.00", "WB/1");
    // Neither contractor 99 nor payment form 7 is in its table, and no payment follows.
    invoice(612, 2, 99, "RR/B", 3, 3, 10, 7, "100.00", "7.00");
    vat::RrRegisterPrintout p(dm().IBDatabaseZORV(), choices(vat::RrDateKind::DueDate));
    ASSERT_TRUE(p.Prepare());
    report::MemoryDataSource all = p.rows();
    all.first();
    // Moves to RR/B, the row after the one whose fields were all filled.
    all.next();
    ASSERT_FALSE(all.eof());
    // The fields must be null and not merely blank, so that a missing match cannot be taken for an
    // empty text.
    for (const char* f : {"NAZWA", "MIEJSCE", "ULICA", "NIP", "CJAKPLACI", "DATA_ZAPL"})
        EXPECT_TRUE(all.value(all.fieldIndex(QLatin1String(f))).isNull()) << f;
    // With no payment there is nothing to deduct directly, so the full 7.00 lands here.
    EXPECT_EQ(all.value(all.fieldIndex(QStringLiteral("VAT_BEZ_POTRAC"))).toString(), QStringLiteral("7.00"));
    // Back to the first row, to check that its name and address were put together from their
    // parts.
    all.first();
    EXPECT_EQ(all.value(all.fieldIndex(QStringLiteral("ULICA"))).toString().trimmed(),
              QStringLiteral("Polna 3 m 2"));
    EXPECT_EQ(all.value(all.fieldIndex(QStringLiteral("NAZWA"))).toString().trimmed(),
              QStringLiteral("Rolnik Jan"));
}

// Prints both registers in one report, compares the PDF text with its reference and counts the
// pages.
TEST_F(RrRegister, PrintoutMatchesItsReference) {
    example();
    vat::RrChoices c = choices(vat::RrDateKind::DueDate);
    c.registers = {kOther, kRegister};
    pdfPath = QDir(folder()).filePath(QStringLiteral("rr.pdf"));
    int shown = 0;
    // The handler writes to local variables by reference, which works because the report is
    // printed during Run, further down in this test. The fixed print time keeps the text the same
    // from run to run.
    printPort_.onReport = [&](report::Report& r) {
        r.printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
        QString error;
        EXPECT_TRUE(report::writePdf(r, pdfPath, &error)) << error.toStdString();
        ++shown;
    };
    vat::RrRegisterPrintout p(dm().IBDatabaseZORV(), c);
    ASSERT_TRUE(p.Run());
    ASSERT_EQ(shown, 1);
    const QString text =
        reporttest::pdfText(pdfPath).replace(QString::number(year()), QStringLiteral("YYYY"));
    EXPECT_TRUE(reporttest::matchesReferenceIn(text, QStringLiteral("rr-termin.txt"), pdfPath,
                                               QStringLiteral(ZORV_REPORT_REFERENCE_DIR "/rr"),
                                               QStringLiteral(ZORV_REPORT_ACTUAL_DIR "/rr")));
    // Each register on a page of its own.
    EXPECT_EQ(reporttest::pdfPageCount(pdfPath), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("F A K T U R A A N U L O W A N A")));
    // The cancelled invoice's amounts are summed: 1070 + 535 + 214 + 321.
    EXPECT_TRUE(text.contains(QStringLiteral("2 140.00")));
}

// Opens the row block from two connections with different choices at the same time, then prints as
// an ordinary user and looks in the database for a stored procedure.
TEST_F(RrRegister, TwoLoginsAtOnceReadTheirOwnRowsAndNoProcedureIsMade) {
    example();
    // The rights go to the role and the role to the user, so JAN can read the tables once he
    // connects with it.
    schema::GrantTableRights(dm());
    exec(QStringLiteral("GRANT ROLA_SELECT TO JAN"));
    core::TdmBazaFB jan;
    // The login name is global. It is switched just for the opening of the second connection, then
    // put back so that later work runs as the owner again.
    const QString owner = core::g().DbUserName;
    core::g().DbUserName = QStringLiteral("JAN");
    ASSERT_TRUE(jan.OpenDatabase(QString(), dbPath(), QStringLiteral("ROLA_SELECT"), false))
        << ui().messages().join(u'|').toStdString();
    core::g().DbUserName = owner;
    // Both blocks are open before either is read.
    vat::RrChoices mine = choices(vat::RrDateKind::Payment);
    vat::RrChoices his = choices(vat::RrDateKind::DueDate);
    his.registers = {kOther};
    fb::Database& a = dm().IBDatabaseZORV();
    fb::Database& b = jan.IBDatabaseZORV();
    // Each query gets its own read-only transaction on its own connection, since a Firebird
    // transaction started on one connection does not serve the other.
    fb::Transaction ta(a, fb::ReadOnlyOptions()), tb(b, fb::ReadOnlyOptions());
    fb::Query qa(a, ta), qb(b, tb);
    // The SQL text is made from the choices, so the two logins run different statements, and the
    // register number is handed over separately with the parameters.
    qa.setSql(vat::RrRowsBlock(mine));
    qb.setSql(vat::RrRowsBlock(his));
    fb::bindPresent(qa, vat::RrRowsParams(mine, kRegister));
    fb::bindPresent(qb, vat::RrRowsParams(his, kOther));
    qa.open();
    qb.open();
    QStringList ra, rb;
    // Read in the opposite order to the opening, so the first block waits, open, while the second
    // is read to its end.
    for (; !qb.eof(); qb.next())
        rb << qb.field(QStringLiteral("NUMFAK")).toString().trimmed();
    for (; !qa.eof(); qa.next())
        ra << qa.field(QStringLiteral("NUMFAK")).toString().trimmed();
    // The queries are closed before the transactions they run in are committed.
    qa.close();
    qb.close();
    ta.commit();
    tb.commit();
    // These are the block's own rows, before the printout arranges them: RR/4 comes last here but
    // first in the payment-date case above.
    EXPECT_EQ(ra, (QStringList{"RR/1", "RR/2", "RR/4"}));
    EXPECT_EQ(rb, QStringList{"RR/M1"});
    // The ordinary user's printout.
    vat::RrRegisterPrintout p(b, his);
    EXPECT_TRUE(p.Prepare());
    // The one invoice of the other register, unpaid, so its VAT of 2.80 is not deducted directly.
    EXPECT_EQ(rowsOf(p), QStringList{"RR/M1 - - 0.00 2.80"});
    jan.Disconnect();
    fb::Transaction tr(a, fb::ReadOnlyOptions());
    // Firebird lists its stored procedures in this system table, with unquoted names in capitals,
    // so a count of 0 shows that no procedure of this name exists.
    const auto found = fb::readRow(a, tr,
                                   QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE "
                                                  "RDB$PROCEDURE_NAME = 'P_REJZAKRR'"));
    tr.commit();
    // Checked with ASSERT because the next line reads through the optional.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->at(0).toInt(), 0);
}

class RrRegisterWindow : public RrRegister {
protected:
    void TearDown() override {
        // The window is gone already if the test closed it, so the instance is asked for first.
        if (vat::TfmWydrRejVatRR* w = vat::TfmWydrRejVatRR::instance()) w->close();
        // Qt carries out a deferred deletion once control returns to the event loop, which a test
        // does not do by itself. Sending the events here destroys the window before the database
        // is taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RrRegister::TearDown();
    }
    static void click(QAbstractButton* b) {
        ASSERT_NE(b, nullptr);
        // Aims near the left edge, at half height. A radio button reacts only to its mark and
        // caption, so a click in the middle of a wide one could miss.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }
    // Answers the next multi-choice list with the rows of these keys marked (none: cancel).
    void chooseRows(const QString& field, const QList<int>& keys) {
        // The values are captured by copy, because the handler runs later, when the list opens.
        ui().answerModal([=](QDialog& d) {
            if (keys.isEmpty()) return int(QDialog::Rejected);
            data::DataSet* ds = static_cast<ui::TfmNewWybZlisty&>(d).DBGrid11()->dataSet();
            for (int k : keys) {
                // locate moves to the row with this key, and the mark is then set on that current
                // row.
                EXPECT_TRUE(ds->locate(field, {fb::Value(k)}));
                ds->setMarked(true);
            }
            return datatest::press(d, "btnWybierz");
        });
    }
};

// Goes the operator's way: opens from the menu, types the period, gives up at the register list
// once, then prints with a payment form chosen.
TEST_F(RrRegisterWindow, MenuOpensItAndTheChosenRegistersArePrinted) {
    example();
    QStringList shown;
    // The report's name is enough here; the content is checked against the reference elsewhere.
    printPort_.onReport = [&](report::Report& r) { shown << r.name; };
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmWydrRejVatRR"), {}));
    vat::TfmWydrRejVatRR* w = vat::TfmWydrRejVatRR::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Wydruk rejestru faktur VAT RR"));
    // The window opens with the first kind of date chosen.
    EXPECT_EQ(widgets::checkedIndex(w->RgJakaData()), 0);
    for (widgets::DateEdit* e : {w->DateEdit1(), w->DateEdit2()}) {
        e->setFocus();
        // Selecting the content first makes the typed date replace it and not mix with it.
        e->selectAll();
        QTest::keyClicks(e,
                         (e == w->DateEdit1() ? d(3, 1) : d(3, 31)).toString(QStringLiteral("dd.MM.yyyy")));
    }
    // No register chosen: nothing is printed.
    chooseRows(QStringLiteral("REJ"), {});
    click(w->BtnPrzygotuj());
    EXPECT_TRUE(shown.isEmpty());

    click(w->RgJakaData()->button(2));
    click(w->RgFormy()->button(1));
    // Queued in the order in which the window asks: first the registers, then the payment forms,
    // which come up because the second button of that group was clicked.
    chooseRows(QStringLiteral("REJ"), {kRegister});
    chooseRows(QStringLiteral("JAKPLACI"), {1});
    click(w->BtnPrzygotuj());
    // Exactly one name, so the cancelled attempt added nothing and the two registers lists led to
    // a single report.
    EXPECT_EQ(shown, QStringList{QStringLiteral("QRrejZakRR")});
    click(w->BitBtn2());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the deferred deletion has run, no instance is left, so the window is destroyed and not
    // just hidden.
    EXPECT_EQ(vat::TfmWydrRejVatRR::instance(), nullptr);
}

} // namespace
} // namespace vattest::rr
