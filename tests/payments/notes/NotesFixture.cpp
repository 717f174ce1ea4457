/*
 * Sets up operator, register and contractors for the note tests, and gives them short ways to
 * enter, book and read back notes. A note passes through newNote, addLine and book, and booked
 * loads it again under its package number. The readers turn each database row into one string
 * joined by blanks, so a test compares whole rows at once. The scratch package in newNote and the
 * operator set in SetUp have to agree on the number 7.
 */
#include "tests/payments/notes/NotesFixture.h"

#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/db/Statements.h"

namespace notestest {

namespace nt = payments::notes;

void NotesTest::SetUp() {
    PaymentsTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the inserts would run on a half-prepared database.
    if (HasFatalFailure()) return;
    core::Globals& g = core::g();
    g.UserId = 7;
    g.SessionNumber = 3;
    g.ActiveRegister = QString::number(kRegister);
    // Adding a column that exists is an error, hence the look into the catalogue. It has to happen
    // before the partner is inserted below, as that row fills KONTO_TRANSF.
    if (!fb::Catalogue(dm().IBDatabaseZORV())
             .column(QStringLiteral("KARTOD"), QStringLiteral("KONTO_TRANSF")))
        exec(QStringLiteral("ALTER TABLE KARTOD ADD KONTO_TRANSF VARCHAR(20)"));
    insert(QStringLiteral("REJESTRY"),
           {{"REJ", kRegister}, {"NAZWA", QStringLiteral("Noty transferowe")}, {"TYP", QStringLiteral("D")}});
    contractor(kPartner, QStringLiteral("Partner"),
               {{"KONTO_TRANSF", QStringLiteral("203-???")}, {"TERM_ZAPL", 7}, {"JAKPLACI", 2}, {"VAT", 1}});
    contractor(1, QStringLiteral("Odbiorca"), {{"TERM_ZAPL", 14}});
    contractor(2, QStringLiteral("Dostawca"), {{"TERM_ZAPL", 30}});
}

// Makes a header for March that has no rows in the database yet. The side keeps the default of
// NoteHeader unless a test sets it. Report date (10 March) and note date (8 March) differ on
// purpose of comparison: a test can tell which of them ended up in a row.
nt::NoteHeader NotesTest::newNote(const QString& noteNo, const char* amount) {
    nt::NoteHeader h;
    h.package = nt::ScratchPackage(7);
    h.reportNo = QStringLiteral("R/1");
    h.reportDate = d(3, 10);
    h.registerNo = kRegister;
    h.partnerText = QString::number(kPartner);
    h.noteNo = noteNo;
    h.noteDate = d(3, 8);
    h.amount = dec(amount).toMoney();
    h.partnerAccount = QStringLiteral("203-100");
    return h;
}

// Needs an invoice created with item beforehand, since key, ROBR, date and KOD2 are copied from
// its ZAPLATY row. A failed assertion leaves this helper but not the calling test.
void NotesTest::addLine(const nt::NoteHeader& note, int kod, const QString& numfak, const char* amount) {
    // An invoice can have several rows once a note has added a payment row; the lowest KLUCZ picks
    // the earliest key.
    const auto row = fb::readRow(
        dm().IBDatabaseZORV(),
        QStringLiteral("SELECT FIRST 1 KLUCZ, ROBR, DATA_FAKTURY, KOD2 FROM ZAPLATY WHERE KOD=:K AND "
                       "NUMFAK=:N ORDER BY KLUCZ"),
        {{QStringLiteral("K"), kod}, {QStringLiteral("N"), numfak}});
    ASSERT_TRUE(row.has_value()) << numfak.toStdString();
    nt::NewLine l;
    l.kod = kod;
    l.invoice.kod = kod;
    l.invoice.settlementKey = row->at(0).toInt();
    l.invoice.robr = int(row->at(1).toInt());
    l.invoice.invoiceDate = row->at(2).toDate();
    l.invoice.kod2 = int(row->at(3).toInt());
    l.numfak = numfak;
    l.amount = dec(amount).toMoney();
    // ROBR 1 takes the 202 accounts and anything else 201, followed by the code: KOD 2 with ROBR 1
    // gives 202-2.
    l.account = l.invoice.robr == 1 ? QStringLiteral("202-") + QString::number(kod)
                                    : QStringLiteral("201-") + QString::number(kod);
    ASSERT_TRUE(nt::AddLine(*zapis_, note, l)) << ui().messages().join(u'\n').toStdString();
}

int NotesTest::book(const nt::NoteHeader& note) {
    return nt::BookNote(*zapis_, note);
}

nt::NoteHeader NotesTest::booked(int package) {
    auto h = nt::LoadHeader(dm().IBDatabaseZORV(), package);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a missing header is
    // recorded as a failure and an empty one is returned.
    EXPECT_TRUE(h.has_value());
    return h.value_or(nt::NoteHeader{});
}

// The ledger table carries the year in its name: 2031 would give FK_2031. The balance table below
// is named without the underscore.
QString NotesTest::fk() const {
    return QStringLiteral("FK_") + QString::number(year());
}

QString NotesTest::fkmies() const {
    return QStringLiteral("FKMIES") + QString::number(year());
}

// Text fields are trimmed so that padding from the database does not enter the comparison. There
// is no ORDER BY; the tests write the expected rows in text order.
QStringList NotesTest::ledger(int package) {
    return rows(QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA, ROBR, KOD, NUMFAK, ROKMC FROM ") + fk() +
                    QStringLiteral(" WHERE NR_PACZKI=:P"),
                [](const fb::Query& q) {
                    return QStringList{q.field(0).toString().trimmed(), testsupport::money(q.field(1)),
                                       testsupport::money(q.field(2)),  q.field(3).toString(),
                                       q.field(4).toString(),           q.field(5).toString().trimmed(),
                                       q.field(6).toString().trimmed()}
                        .join(u' ');
                },
                {{QStringLiteral("P"), package}});
}

// Rows with zero or NULL on both sides are skipped, so an account that was booked and then fully
// given back looks the same as one never used.
QStringList NotesTest::balances() {
    return rows(QStringLiteral("SELECT KONTO, ROKMC, KWOTA_WN, KWOTA_MA FROM ") + fkmies() +
                    QStringLiteral(" WHERE COALESCE(KWOTA_WN, 0)<>0 OR COALESCE(KWOTA_MA, 0)<>0"),
                [](const fb::Query& q) {
                    return QStringList{q.field(0).toString().trimmed(), q.field(1).toString().trimmed(),
                                       testsupport::money(q.field(2)), testsupport::money(q.field(3))}
                        .join(u' ');
                });
}

// Ordering by KLUCZ makes the position of each row predictable when an invoice has more than one.
// An invoice without rows gives an empty list, which the tests use to show that the partner's item
// is gone.
QStringList NotesTest::settlement(int kod, const QString& numfak) {
    QStringList out;
    fb::Database& db = dm().IBDatabaseZORV();
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(
            QStringLiteral("SELECT WARTOSC, ZAPLATA, DOW_ZAPL, TP, PACZKA_TP, FANO FROM ZAPLATY WHERE KOD=:K "
                           "AND NUMFAK=:N ORDER BY KLUCZ"));
        q.setParam(QStringLiteral("K"), kod);
        q.setParam(QStringLiteral("N"), numfak);
        for (q.open(); !q.eof(); q.next())
            out << QStringList{testsupport::money(q.field(0)),  testsupport::money(q.field(1)),
                               q.field(2).toString().trimmed(), q.field(3).toString(),
                               q.field(4).toString(),           q.field(5).toString()}
                       .join(u' ');
    });
    return out;
}

// Counts header and line rows alike, whatever their KS: a booked note with one line gives 2, while
// its scratch package gave 1.
qint64 NotesTest::transferRows(int package) {
    return scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSFER WHERE NR_PACZKI=") + QString::number(package))
        .toInt();
}

// Takes the period in the form stored in ROKMC. Lines and notes needed by a test are entered
// before this call, because booking, correcting and deleting are refused afterwards.
void NotesTest::closeMonth(const QString& period) {
    insert(QStringLiteral("ENDMCAFK"), {{"ROKMC", period}, {"ZAMKNIETY", 1}});
}

} // namespace notestest
