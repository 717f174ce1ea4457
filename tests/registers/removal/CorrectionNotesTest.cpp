// Correction notes: numbering by kind and method, the sides of the company
// and the contractor, saving again, the counter set by hand, the list of a
// register and the letterhead read from its stored RTF.
#include "registers/removal/CorrectionNotes.h"
#include "platform/data/DataSet.h"
#include "platform/rtf/Rtf.h"
#include "tests/registers/removal/RemovalFixture.h"

#include <QTextDocument>

namespace regtest {
namespace {

using namespace registers::notes;

// Works on contractor 1, whose address is completed here because the notes build the seller or
// buyer text from it.
class Notes : public RemovalTest {
protected:
    void SetUp() override {
        RemovalTest::SetUp();
        core::g().DbUserName = QStringLiteral("SYSDBA");
        exec(QStringLiteral("UPDATE KARTOD SET NAZWA2='Oddział', K_POCZTY='00-950', MIEJSCE='Warszawa', "
                            "ULICA='Długa', NR_DOMU='5', NR_LOKALU='12' WHERE KOD=1"));
    }
    // Takes an invoice through the whole path: load it, prepare the note, fill in both texts and
    // save. The returned note carries its number. The table decides the kind, "S" for REJSPRZ and
    // "Z" otherwise.
    CorrectionNote saved(const QString& table, int package, const QDate& date) {
        const auto inv = LoadNoteInvoice(dm().IBDatabaseZORV(), table == u"REJSPRZ" ? "S" : "Z", package);
        // This check does not stop the function and the invoice is dereferenced next, so the
        // packet must have been added with doc() beforehand.
        EXPECT_TRUE(inv.has_value());
        CorrectionNote n = NewNote(dm().IBDatabaseZORV(), *inv, {"Firma Łąka", "ul. Źródlana 1"},
                                   QStringLiteral("1111111111"), date);
        n.corrected = QStringLiteral("Nabywca: Kowalsky");
        n.correct = QStringLiteral("Nabywca: Kowalski");
        EXPECT_TRUE(SaveNote(*zapis_, *inv, n));
        return n;
    }
};

TEST_F(Notes, NumberedByKindAndMethod) {
    doc("REJSPRZ", 8001, 8, 1, "S/1");
    doc("REJZAK", 5001, 5, 1, "Z/1");
    // Method 0 counts by month, so the month appears in both the counter name and the number.
    // Method 1 counts by year and leaves the month out. %1 stands for the year.
    const struct {
        const char* table;
        int package, method;
        const char *counter, *number;
    } cases[] = {
        {"REJSPRZ", 8001, 0, "NKFS%1_03", "NKS/00001/03/%1"},
        {"REJZAK", 5001, 1, "NKFZ%1", "NKZ/00001/%1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // The method is stored for the kind before saving, since the number is formed according to
        // it.
        SetNoteNumbering(QLatin1String(c.table) == u"REJSPRZ" ? "S" : "Z", c.method);
        const CorrectionNote n = saved(QLatin1String(c.table), c.package, day(15));
        EXPECT_EQ(n.number, QString::fromLatin1(c.number).arg(year));
        // The first note leaves the counter at 1, with TYPLICZ "M" for the monthly and "R" for the
        // yearly method.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT NAZWA, LICZNIK, TYPLICZ FROM LICZNIKDOK WHERE NAZWA STARTING 'NKF' "
                                "AND NAZWA='") +
                 QString::fromLatin1(c.counter).arg(year) + u'\''),
            QStringList{QString::fromLatin1(c.counter).arg(year) + (c.method ? "|1|R" : "|1|M")});
    }
}

TEST_F(Notes, TheContractorIsTheSellerOfAPurchase) {
    doc("REJSPRZ", 8001, 8, 1, "S/1");
    doc("REJZAK", 5001, 5, 1, "Z/1");
    saved("REJSPRZ", 8001, day(15));
    saved("REJZAK", 5001, day(15));
    const QString contractor = QStringLiteral("Kowalski i syn\nOddział\n00-950 Warszawa\nul.Długa 5 m 12");
    const QString company = QStringLiteral("Firma Łąka\nul. Źródlana 1");
    // NIP_S belongs to the seller and NIP_N to the buyer. The two rows therefore hold the same
    // pair of numbers in opposite order.
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI, TYP, NIP_S, NIP_N FROM NOTA_KOR ORDER BY 1")),
              (QStringList{"5001|Z|5260250274|1111111111", "8001|S|1111111111|5260250274"}));
    const auto purchase = LoadNote(dm().IBDatabaseZORV(), 5001);
    ASSERT_TRUE(purchase.has_value());
    EXPECT_EQ(purchase->seller, contractor);
    EXPECT_EQ(purchase->buyer, company);
    const auto sale = LoadNote(dm().IBDatabaseZORV(), 8001);
    EXPECT_EQ(sale->seller, company);
    EXPECT_EQ(sale->buyer, contractor);
}

TEST_F(Notes, SavingAgainKeepsTheNumber) {
    doc("REJSPRZ", 8001, 8, 1, "S/1");
    CorrectionNote n = saved("REJSPRZ", 8001, day(15));
    // Puts in an operator and a date that cannot come from the second save, so finding new ones
    // proves that both are written again.
    exec(QStringLiteral("UPDATE NOTA_KOR SET OPERATOR='X', DATA_WPISU='2000-01-01 00:00:00'"));
    core::g().DbUserName = QStringLiteral("ANNA");
    n.correct = QStringLiteral("Poprawione");
    const auto inv = LoadNoteInvoice(dm().IBDatabaseZORV(), "S", 8001);
    // The note already has its number from the first save, so this changes the existing row; the
    // query below finds a single one.
    ASSERT_TRUE(SaveNote(*zapis_, *inv, n));
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT NR_NOTY, OPERATOR, TRESC_POPR, EXTRACT(YEAR FROM DATA_WPISU) FROM NOTA_KOR")),
        QStringList{
            QStringLiteral("NKS/00001/03/%1|ANNA|Poprawione|%2").arg(year).arg(QDate::currentDate().year())});
    // A sum of 1 over the note counters shows that the second save did not use up another number.
    EXPECT_EQ(one(QStringLiteral("SELECT SUM(LICZNIK) FROM LICZNIKDOK WHERE NAZWA STARTING 'NKF'")),
              QStringLiteral("1"));
}

TEST_F(Notes, LastNumberSetByHand) {
    doc("REJZAK", 5001, 5, 1, "Z/1");
    // Besides the counter this stores the numbering method, which the next line reads back.
    ASSERT_TRUE(SetLastNoteNumber(*zapis_, "Z", 1, period(), 41));
    EXPECT_EQ(NoteNumbering("Z"), 1);
    EXPECT_EQ(LastNoteNumber(dm().IBDatabaseZORV(), "Z", 1, period()), 41);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT NAZWA, LICZNIK, TYPLICZ FROM LICZNIKDOK WHERE NAZWA STARTING 'NKF'")),
        QStringList{QStringLiteral("NKFZ%1|41|R").arg(year)});
    // The counter holds the last number used, so after 41 the next note gets 42 and the counter
    // moves along with it.
    EXPECT_EQ(saved("REJZAK", 5001, day(15)).number, QStringLiteral("NKZ/00042/%1").arg(year));
    EXPECT_EQ(rows(QStringLiteral("SELECT NAZWA, LICZNIK FROM LICZNIKDOK WHERE NAZWA STARTING 'NKF'")),
              QStringList{QStringLiteral("NKFZ%1|42").arg(year)});
}

TEST_F(Notes, ListOfTheActiveMonthOrTheWholeRegister) {
    // Packets 1 and 2 share register 5 but lie in different months, and packet 3 is in register 7.
    // The month list should hold A, the whole register A and B, and C should appear in neither.
    doc("REJZAK", 1, 5, 1, "A");
    doc("REJZAK", 2, 5, 2, "B", {{"ROKMC", year + QStringLiteral(".02")}});
    doc("REJZAK", 3, 7, 1, "C");
    for (int p : {1, 2, 3})
        saved("REJZAK", p, day(15));
    data::DataSet ds;
    fb::Transaction tr(dm().IBDatabaseZORV());
    // The last argument limits the list to the given month; with false the period no longer
    // narrows it.
    OpenNoteList(ds, tr, "Z", 5, period(), true);
    EXPECT_EQ(values(ds, "NUMFAK"), QStringList{"A"});
    OpenNoteList(ds, tr, "Z", 5, period(), false);
    EXPECT_EQ(values(ds, "NUMFAK"), (QStringList{"A", "B"}));
    // The list is closed before the deletion, which is given the database and not the transaction
    // of the list.
    ds.close();
    ASSERT_TRUE(DeleteNote(dm().IBDatabaseZORV(), 1));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM NOTA_KOR")), QStringLiteral("2"));
}

TEST_F(Notes, LetterheadLinesKeepPolishLetters) {
    QTextDocument d;
    d.setPlainText(QStringLiteral("Zakład Łąkowy sp. z o.o.\nul. Żółta 3, Łódź"));
    // fromLatin1 turns each byte of the RTF into one character, so the encoded Polish letters
    // reach the table unchanged.
    insert(QStringLiteral("MTEKSTY"), {{"NR", 1}, {"TEKST", QString::fromLatin1(rtf::WriteRtf(d))}});
    EXPECT_EQ(LetterheadLines(1), (QStringList{"Zakład Łąkowy sp. z o.o.", "ul. Żółta 3, Łódź"}));
}

TEST(NoteNames, SurnameUpToItsBlank) {
    // The blank stays at the end of the surname, so joining the two parts gives back the full
    // name. Without a blank the whole text is the surname and the first name is empty.
    EXPECT_EQ(SurnameAndFirstName(QStringLiteral("Kowalska Anna")),
              std::make_pair(QStringLiteral("Kowalska "), QStringLiteral("Anna")));
    EXPECT_EQ(SurnameAndFirstName(QStringLiteral("Nowak")),
              std::make_pair(QStringLiteral("Nowak"), QString()));
}

} // namespace
} // namespace regtest
