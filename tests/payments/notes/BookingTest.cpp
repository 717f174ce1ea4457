// Booking transfer-payment notes: the ledger lines and their sides, the
// settlement rows of the invoices and of the partner, the question on a sum
// that differs, refusals that leave nothing behind, corrections and deletions
// that give back what the note wrote, and positions drawn by two stations.

#include "core/helpers/Periods.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/payments/notes/NotesFixture.h"

#include <thread>

namespace notestest {
namespace {

namespace nt = payments::notes;
using Kind = core::ScriptedInteraction::Kind;

// Drives the note functions against a real database and checks the stored rows as text. A test
// seeds invoices with item, builds a header and its lines under the negative scratch package of
// operator 7, and books them; a positive result is the new package number, 0 a refusal. What was
// written is then read back through ledger, balances, settlement and transferRows and compared
// with whole strings. Scripted answers have to be queued before the call that asks. Bookings go
// into March, the active month, unless a test closes it first.
class NoteBooking : public NotesTest {};

TEST_F(NoteBooking, ScratchRowsBelongToTheirOperatorAndAreNeverListed) {
    // The scratch package is -10000 minus the operator number, so operator 7 gets -10007. Being
    // negative, it cannot meet a booked package, whose number is positive.
    EXPECT_EQ(nt::ScratchPackage(7), -10007);
    EXPECT_EQ(nt::ScratchPackage(8), -10008);
    item(1, 2, QStringLiteral("FV/1"), d(2, 1), "100.00", "0.00");
    nt::NoteHeader mine = newNote(QStringLiteral("N/1"), "10.00");
    addLine(mine, 1, QStringLiteral("FV/1"), "10.00");
    nt::NoteHeader other = mine;
    other.package = nt::ScratchPackage(8);
    addLine(other, 1, QStringLiteral("FV/1"), "5.00");
    EXPECT_EQ(transferRows(-10007), 1);

    // A scratch note is not listed, a booked one is.
    fb::Database& db = dm().IBDatabaseZORV();
    // Every call opens a new read-only transaction, so the second call can see the package booked
    // after the first. The data set is closed while its transaction still exists.
    const auto listed = [&] {
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        data::DataSet ds;
        nt::SetUpNotesList(ds, db, tr, d(3, 1), d(3, 31), kRegister);
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("NR_PACZKI")).toString();
        ds.close();
        return out;
    };
    EXPECT_EQ(listed(), QStringList());
    // The header goes in by const reference, so mine still carries package -10007 afterwards. That
    // is why another line can be added to it below and ends up in scratch, not in the booked
    // package.
    const int package = book(mine);
    ASSERT_GT(package, 0);
    EXPECT_EQ(listed(), QStringList{QString::number(package)});

    // Opening the list deletes operator 7's scratch rows only.
    addLine(mine, 1, QStringLiteral("FV/1"), "1.00");
    // Operator 8's line has to survive, since that operator may still be entering a note. The
    // booked package keeps two rows: the one for the header and the one for its line.
    nt::DeleteScratchRows(db, 7);
    EXPECT_EQ(transferRows(-10007), 0);
    EXPECT_EQ(transferRows(-10008), 1);
    EXPECT_EQ(transferRows(package), 2);
}

// Runs four bookings through one database, crossing the invoice's ROBR with the side of the
// header. The expected strings follow the column order of ledger: account, KWOTA_WN, KWOTA_MA,
// ROBR, KOD, NUMFAK, ROKMC.
TEST_F(NoteBooking, SidesOfTheLedgerLinesInTheActiveYearAndPeriod) {
    struct Case {
        const char* side;
        int kod;
        int robr;
        // A signed amount, while the ledger holds it unsigned: for ROBR 2, 50.00 is expected in
        // KWOTA_MA and -20.00 as 20.00 in KWOTA_WN. For ROBR 1 the columns are the other way
        // round, so 30.00 goes to KWOTA_WN and -40.00 to KWOTA_MA as 40.00.
        const char* amount;
        QString header; // the partner's ledger line
        QString line;   // the invoice's ledger line
    };
    const QString p = period(3);
    // A WN header comes with positive line amounts and an MA header with negative ones. The
    // partner's row carries the header's 75.00 in the column named by the side, with ROBR 2 for WN
    // and 1 for MA.
    const Case cases[] = {
        {"WN", 1, 2, "50.00", "203-100 75.00 0.00 2 100 N/1 " + p, "201-1 0.00 50.00 2 1 FV/1 " + p},
        {"MA", 1, 2, "-20.00", "203-100 0.00 75.00 1 100 N/2 " + p, "201-1 20.00 0.00 2 1 FV/2 " + p},
        {"WN", 2, 1, "30.00", "203-100 75.00 0.00 2 100 N/3 " + p, "202-2 30.00 0.00 1 2 FZ/3 " + p},
        {"MA", 2, 1, "-40.00", "203-100 0.00 75.00 1 100 N/4 " + p, "202-2 0.00 40.00 1 2 FZ/4 " + p},
    };
    int n = 0;
    // Each pass books one header and one line, hence two ledger rows. Four passes give the eight
    // distinct LP_REJ values expected at the end.
    for (const Case& c : cases) {
        ++n;
        SCOPED_TRACE(n);
        // The running number gives each case an invoice of its own, because the rows of earlier
        // cases stay in the database.
        const QString numfak =
            (c.robr == 2 ? QStringLiteral("FV/") : QStringLiteral("FZ/")) + QString::number(n);
        // Invoices of last year and a note dated in January still book into March of this year.
        item(c.kod, c.robr, numfak, QDate(year() - 1, 12, 1), "500.00", "0.00");
        nt::NoteHeader note = newNote(QStringLiteral("N/") + QString::number(n), "75.00");
        note.side = QString::fromLatin1(c.side);
        note.noteDate = d(1, 20);
        addLine(note, c.kod, numfak, c.amount);
        ui().answer(core::Answer::Yes); // the sum differs from the amount
        const int package = book(note);
        ASSERT_GT(package, 0) << ui().messages().join(u'\n').toStdString();
        // The invoice's row comes first because accounts 201 and 202 sort before the partner's
        // 203.
        EXPECT_EQ(ledger(package), (QStringList{c.line, c.header})); // sorted
        // The partner's item is on the header's side.
        EXPECT_EQ(count(QStringLiteral("SELECT ROBR FROM ZAPLATY WHERE KOD=100 AND PACZKA_TP=") +
                        QString::number(package)),
                  std::string_view(c.side) == "MA" ? 1 : 2);
    }
    // Looks at the whole ledger table of the year, so a row that took its period from the December
    // invoice or the January note would be counted here.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + fk() + QStringLiteral(" WHERE ROKMC<>'") + p +
                    QStringLiteral("'")),
              0);
    // Each booked row has a position of its own.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(DISTINCT LP_REJ) FROM ") + fk() + QStringLiteral(" WHERE REJ=40")),
        8);
}

TEST_F(NoteBooking, PaymentsOnTheInvoicesAndThePartnersItem) {
    item(1, 2, QStringLiteral("FV/1"), d(2, 1), "100.00", "0.00");
    item(1, 2, QStringLiteral("FV/2"), d(2, 2), "100.00", "30.00");
    item(1, 2, QStringLiteral("FV/3"), d(2, 3), "100.00", "0.00");
    // The four lines make 60.00 + 50.00 + 20.00 + 30.00 = 160.00, equal to the header, so no
    // answer is queued. The two lines on FV/3 both count towards this sum.
    nt::NoteHeader note = newNote(QStringLiteral("N/1"), "160.00");
    addLine(note, 1, QStringLiteral("FV/1"), "60.00");
    addLine(note, 1, QStringLiteral("FV/2"), "50.00");
    addLine(note, 1, QStringLiteral("FV/3"), "20.00");
    addLine(note, 1, QStringLiteral("FV/3"), "30.00");
    const int package = book(note);
    ASSERT_GT(package, 0) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(ui().texts(Kind::Question), QStringList()); // 160.00 to the cent
    // The settlement strings below read WARTOSC, ZAPLATA, DOW_ZAPL, TP, PACZKA_TP, FANO. An empty
    // DOW_ZAPL shows as two blanks in a row, so the spacing in the expected text matters.
    const QString pkg = QString::number(package);
    // The only, unpaid row takes the payment.
    EXPECT_EQ(settlement(1, QStringLiteral("FV/1")), QStringList{"100.00 60.00 N/1 1 " + pkg + " 0"});
    // Paid in part elsewhere: a payment row of its own.
    EXPECT_EQ(settlement(1, QStringLiteral("FV/2")),
              (QStringList{"100.00 30.00  0 0 0", "0.00 50.00 N/1 1 " + pkg + " 0"}));
    // The same invoice twice: the row the note marked is updated.
    EXPECT_EQ(settlement(1, QStringLiteral("FV/3")), QStringList{"100.00 30.00 N/1 1 " + pkg + " 0"});
    // The partner's item of the note.
    EXPECT_EQ(settlement(kPartner, QStringLiteral("N/1")), QStringList{"160.00 0.00  1 " + pkg + " 66"});
    const auto paidOn = fb::readRow(dm().IBDatabaseZORV(),
                                    QStringLiteral("SELECT DATA_ZAPL FROM ZAPLATY WHERE NUMFAK='FV/1'"));
    // Has to be fatal, as the next line dereferences the optional.
    ASSERT_TRUE(paidOn.has_value());
    EXPECT_EQ(paidOn->at(0).toDate(), d(3, 10)); // the report date
    // The header and lines are booked under the new package.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANSFER WHERE KS=1 AND NR_PACZKI=") + pkg), 5);
    // Booking moves the rows out of scratch instead of copying them. The five rows counted above
    // are the header's and the four lines.
    EXPECT_EQ(transferRows(nt::ScratchPackage(7)), 0);
}

TEST_F(NoteBooking, ADifferingSumIsBookedOnlyAfterTheQuestion) {
    item(1, 2, QStringLiteral("FV/1"), d(2, 1), "100.00", "0.00");
    nt::NoteHeader note = newNote(QStringLiteral("N/1"), "80.00");
    addLine(note, 1, QStringLiteral("FV/1"), "60.00");
    const QString question = QString::fromUtf8("Suma faktur <> Kwota noty \nCzy chcesz zaksięgować notę ?");
    // The sum of 60.00 against 80.00 raises the question. After No the result is 0, the same value
    // as for any other refusal, and no message number tells them apart.
    ui().answer(core::Answer::No);
    EXPECT_EQ(book(note), 0);
    EXPECT_EQ(ui().texts(Kind::Question), QStringList{question});
    // Scratch packages are negative, so the condition counts booked rows and leaves out the line
    // still waiting under -10007.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANSFER WHERE NR_PACZKI>0")), 0);
    ui().answer(core::Answer::Yes);
    // Books the same header again without adding a line. This works because the declined attempt
    // left the scratch line in place, as the 60.00 of KWOTA_FAKTUR confirms below.
    const int package = book(note);
    EXPECT_GT(package, 0);

    // The list draws the difference: the note's amount minus what its lines applied.
    fb::Database& db = dm().IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    data::DataSet ds;
    nt::SetUpNotesList(ds, db, tr, d(3, 1), d(3, 31), kRegister);
    ASSERT_FALSE(ds.isEmpty());
    EXPECT_EQ(testsupport::money(ds.value(QStringLiteral("KWOTA_NOTY"))), QStringLiteral("80.00"));
    EXPECT_EQ(testsupport::money(ds.value(QStringLiteral("KWOTA_FAKTUR"))), QStringLiteral("60.00"));
    EXPECT_EQ(testsupport::money(ds.value(QStringLiteral("ROZNICA"))), QStringLiteral("20.00"));
    ds.close();
    // Pins the limit of the mark: one cent in either direction is a difference, while 0.004 passed
    // through toMoney is not.
    const struct {
        const char* difference;
        bool red;
    } marks[] = {{"20.00", true}, {"0.01", true}, {"-0.01", true}, {"0.00", false}, {"0.004", false}};
    for (const auto& m : marks)
        EXPECT_EQ(nt::DiffersFromAmount(dec(m.difference).toMoney()), m.red) << m.difference;
}

TEST_F(NoteBooking, AnInvoiceWithoutSettlementRowCancelsTheWholeBooking) {
    item(1, 2, QStringLiteral("FV/1"), d(2, 1), "100.00", "0.00");
    // Equals 60.00 + 10.00, so the question on a differing sum does not arise and the missing row
    // is the sole reason for the refusal.
    nt::NoteHeader note = newNote(QStringLiteral("N/1"), "70.00");
    addLine(note, 1, QStringLiteral("FV/1"), "60.00");
    // Built by hand because the addLine helper asserts that the invoice has a ZAPLATY row, which
    // is exactly what FV/BRAK lacks. AddLine itself accepts such a line; the lack is reported at
    // booking.
    nt::NewLine lost;
    lost.kod = 1;
    lost.invoice.kod = 1;
    lost.invoice.invoiceDate = d(2, 5);
    lost.numfak = QStringLiteral("FV/BRAK");
    lost.amount = dec("10.00").toMoney();
    lost.account = QStringLiteral("201-1");
    ASSERT_TRUE(nt::AddLine(*zapis_, note, lost));
    // Taken after the lines are entered and before the booking, so any balance left over from the
    // cancelled booking would show as a difference.
    const QStringList before = balances();
    EXPECT_EQ(book(note), 0);
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(
                                   "Nie znaleziono w tabeli ZAPLATY faktury nr:FV/BRAK\nZapis anulowany !")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + fk()), 0);
    EXPECT_EQ(balances(), before);
    EXPECT_EQ(settlement(1, QStringLiteral("FV/1")), QStringList{"100.00 0.00  0 0 0"});
    EXPECT_EQ(settlement(kPartner, QStringLiteral("N/1")), QStringList());
    // Both lines remain in scratch with KS=0, so the operator can correct the note and does not
    // have to enter it again.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANSFER WHERE KS=0 AND NR_PACZKI=-10007")), 2);
}

TEST_F(NoteBooking, RefusalsWriteNothing) {
    item(1, 2, QStringLiteral("FV/1"), d(2, 1), "100.00", "0.00");
    nt::NoteHeader note = newNote(QStringLiteral("N/1"), "60.00");
    addLine(note, 1, QStringLiteral("FV/1"), "60.00");

    // A partner code that is no number.
    nt::NoteHeader typo = note;
    // Changes a copy, so note keeps its valid partner for the closed month check that follows.
    typo.partnerText = QStringLiteral("12a");
    EXPECT_EQ(book(typo), 0);
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8("Kod partnera nie jest liczbą: 12a")});

    // A closed active month.
    ui().clear();
    // The month is closed only now, because addLine above needs it open for nothing else to
    // interfere with the first refusal. From here on the same note that was otherwise complete is
    // refused for the period alone.
    closeMonth(period(3));
    EXPECT_EQ(book(note), 0);
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + fk()), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANSFER WHERE NR_PACZKI>0")), 0);
    EXPECT_EQ(settlement(1, QStringLiteral("FV/1")), QStringList{"100.00 0.00  0 0 0"});

    // No line of 0, no line outside the active month.
    nt::NewLine zero;
    zero.kod = 1;
    zero.numfak = QStringLiteral("FV/1");
    // The amount has not been set yet, which makes this the line of 0. It gets 5.00 further down
    // so that the April attempt can fail on its date alone.
    EXPECT_FALSE(nt::AddLine(*zapis_, note, zero));
    nt::NoteHeader april = note;
    april.reportDate = d(4, 1);
    zero.amount = dec("5.00").toMoney();
    ui().clear();
    EXPECT_FALSE(nt::AddLine(*zapis_, april, zero));
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8("Data raportu nie jest z aktywnego miesiąca")});
    // The one row is the line entered at the start. Neither the refused bookings removed it nor
    // did the refused lines add to it.
    EXPECT_EQ(transferRows(-10007), 1);
}

TEST_F(NoteBooking, CorrectionsAndDeletionsGiveBackWhatTheNoteWrote) {
    item(1, 2, QStringLiteral("FV/1"), d(2, 1), "100.00", "0.00");
    item(1, 2, QStringLiteral("FV/2"), d(2, 2), "100.00", "30.00");
    item(2, 1, QStringLiteral("FZ/1"), d(2, 3), "80.00", "0.00");
    const QStringList balancesBefore = balances();
    // The sum is 60.00 + 50.00 + 30.00 = 140.00: the ROBR 1 line is added like the others. No
    // question comes up here, which the later check for a single question text relies on.
    nt::NoteHeader note = newNote(QStringLiteral("N/1"), "140.00");
    addLine(note, 1, QStringLiteral("FV/1"), "60.00");
    addLine(note, 1, QStringLiteral("FV/2"), "50.00");
    addLine(note, 2, QStringLiteral("FZ/1"), "30.00");
    const int package = book(note);
    ASSERT_GT(package, 0);
    const QString pkg = QString::number(package);
    // Read back from the database because note still holds the scratch package, while corrections
    // and deletions need the booked one.
    const nt::NoteHeader head = booked(package);
    QList<nt::NoteLine> lines = nt::LoadLines(dm().IBDatabaseZORV(), package);
    ASSERT_EQ(lines.size(), 3);

    // A correction moves the ledger line, its balance and the payment.
    ASSERT_TRUE(nt::CorrectPayment(*zapis_, head, lines[0], dec("70.00").toMoney()));
    EXPECT_TRUE(ledger(package).contains("201-1 0.00 70.00 2 1 FV/1 " + period(3)));
    EXPECT_EQ(settlement(1, QStringLiteral("FV/1")), QStringList{"100.00 70.00 N/1 1 " + pkg + " 0"});
    // FV/1 at 70.00 beside FV/2 at 50.00.
    EXPECT_TRUE(balances().contains("201-1 " + period(3) + " 0.00 120.00"))
        << balances().join(u'\n').toStdString();

    // Deleting a receivable line gives the invoice row back.
    ASSERT_TRUE(nt::DeleteLine(*zapis_, head, lines[0]));
    EXPECT_EQ(settlement(1, QStringLiteral("FV/1")), QStringList{"100.00 0.00  0 0 0"});
    EXPECT_EQ(ledger(package).filter(QStringLiteral("FV/1")), QStringList());

    // Deleting the note, after the question, takes back everything else.
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(nt::DeleteNote(*zapis_, package));
    EXPECT_EQ(ui().texts(Kind::Question), QStringList{QString::fromUtf8("Skasować całą notę ?")});
    EXPECT_EQ(ledger(package), QStringList());
    // Accounts whose sums fell back to zero do not disturb this, since balances leaves out rows
    // with zero on both sides.
    EXPECT_EQ(balances(), balancesBefore);
    // The separate 50.00 payment row is gone and the 30.00 paid elsewhere is untouched.
    EXPECT_EQ(settlement(1, QStringLiteral("FV/2")), QStringList{"100.00 30.00  0 0 0"});
    EXPECT_EQ(settlement(2, QStringLiteral("FZ/1")), QStringList{"80.00 0.00  0 0 0"});
    EXPECT_EQ(settlement(kPartner, QStringLiteral("N/1")), QStringList());
    EXPECT_EQ(transferRows(package), 0);
    EXPECT_TRUE(allLogged().contains(QStringLiteral("N/1"))) << allLogged().toStdString();

    // Declining the question keeps the note.
    addLine(note, 1, QStringLiteral("FV/1"), "10.00");
    ui().answer(core::Answer::No);
    // Here note.package is still the scratch package -10007, so an unbooked note also goes through
    // the question.
    EXPECT_FALSE(nt::DeleteNote(*zapis_, note.package));
    EXPECT_EQ(transferRows(note.package), 1);
}

TEST_F(NoteBooking, DeletingABookedNoteWithANewLineLeavesNothingBehind) {
    item(1, 2, QStringLiteral("FV/1"), d(2, 1), "100.00", "0.00");
    item(1, 2, QStringLiteral("FV/2"), d(2, 2), "100.00", "0.00");
    const QStringList balancesBefore = balances();
    nt::NoteHeader note = newNote(QStringLiteral("N/1"), "60.00");
    addLine(note, 1, QStringLiteral("FV/1"), "60.00");
    const int package = book(note);
    ASSERT_GT(package, 0);
    // The note is opened again and receives a line not booked yet: the first the grid shows.
    const nt::NoteHeader again = booked(package);
    // The header read back has a positive package, so the new row joins the booked one without
    // having a ledger row or a payment. Deletion has to cope with both kinds of line in one
    // package.
    addLine(again, 1, QStringLiteral("FV/2"), "5.00");
    ASSERT_EQ(nt::UnbookedLines(dm().IBDatabaseZORV(), package), 1);
    // With false as the last argument no answer is queued, unlike the deletions that ask first.
    ASSERT_TRUE(nt::DeleteNote(*zapis_, package, false));
    EXPECT_EQ(ledger(package), QStringList());
    EXPECT_EQ(balances(), balancesBefore);
    EXPECT_EQ(settlement(kPartner, QStringLiteral("N/1")), QStringList());
    EXPECT_EQ(settlement(1, QStringLiteral("FV/1")), QStringList{"100.00 0.00  0 0 0"});
    EXPECT_EQ(transferRows(package), 0);
}

TEST_F(NoteBooking, AClosedMonthRefusesDeletionAndChangesNothing) {
    item(1, 2, QStringLiteral("FV/1"), d(2, 1), "100.00", "0.00");
    nt::NoteHeader note = newNote(QStringLiteral("N/1"), "60.00");
    addLine(note, 1, QStringLiteral("FV/1"), "60.00");
    const int package = book(note);
    ASSERT_GT(package, 0);
    // Both snapshots are taken before the month is closed and hold the booked state that the three
    // refusals must leave alone.
    const QStringList ledgerBooked = ledger(package);
    const QStringList balancesBooked = balances();
    closeMonth(period(3));
    const nt::NoteHeader head = booked(package);
    const QList<nt::NoteLine> lines = nt::LoadLines(dm().IBDatabaseZORV(), package);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(nt::DeleteNote(*zapis_, package, false));
    EXPECT_FALSE(nt::DeleteLine(*zapis_, head, lines[0]));
    EXPECT_FALSE(nt::CorrectPayment(*zapis_, head, lines[0], dec("1.00").toMoney()));
    // One message for each of the three refused calls.
    EXPECT_EQ(ui().messages(), QStringList(3, core::ClosedMonthText()));
    EXPECT_EQ(ledger(package), ledgerBooked);
    EXPECT_EQ(balances(), balancesBooked);
    EXPECT_EQ(transferRows(package), 2);
    // With value(0) a missing row gives an empty string and a failed comparison, where indexing an
    // empty list would be invalid.
    EXPECT_EQ(settlement(1, QStringLiteral("FV/1")).value(0),
              "100.00 60.00 N/1 1 " + QString::number(package) + " 0");
}

TEST_F(NoteBooking, TwoStationsBookingIntoOneRegisterGetDistinctPositions) {
    // Declared before zapis2, so the connection is destroyed after the object that uses it.
    auto second = secondConnection();
    core::TdmZapis zapis2(*second);
    const int perStation = 6;
    QStringList failures[2];
    // Each thread writes to its own element of failures, so no lock is needed, and the list is
    // compared after both joins. Scratch packages differ as well: -10007 for station 0 and -10008
    // for station 1.
    const auto station = [&](core::TdmZapis& z, int id) {
        for (int i = 0; i < perStation; ++i) {
            // Notes without lines (amount 0): nothing to ask.
            nt::NoteHeader h = newNote(QStringLiteral("S%1/%2").arg(id).arg(i), "0.00");
            h.package = nt::ScratchPackage(7 + id);
            if (nt::BookNote(z, h) <= 0) failures[id] << h.noteNo;
        }
    };
    std::thread a([&] { station(*zapis_, 0); });
    std::thread b([&] { station(zapis2, 1); });
    a.join();
    b.join();
    EXPECT_EQ(failures[0], QStringList());
    EXPECT_EQ(failures[1], QStringList());
    // A note without lines writes just the partner's row, so six notes from each of two stations
    // make 12 rows. The distinct count below must also be 12, which a position given out twice
    // would lower.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + fk() + QStringLiteral(" WHERE REJ=40")),
              2 * perStation);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(DISTINCT LP_REJ) FROM ") + fk() + QStringLiteral(" WHERE REJ=40")),
        2 * perStation);
}

} // namespace
} // namespace notestest
