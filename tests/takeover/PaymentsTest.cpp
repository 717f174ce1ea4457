// The settlement items of the older program: registers, dates and due dates
// of dBase rows, Paradox rows, the archive of one year, and a run that keeps
// ZAPLATY as it was when a row is refused.
#include "tests/takeover/TakeOverFixture.h"

#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "takeover/items/Payments.h"

#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using desktopdb::FieldType;
using takeover::PaymentsMode;
using takeover::SourceKind;

// A leading space is dropped (" 7" gives 7), while one non-digit anywhere makes the whole text 0:
// "7x" does not become 7. The offset is added after the conversion, so "7" gives 107 and an empty
// register gives 0 + 100 = 100.
TEST(PaymentRegisters, TextRegistersBecomeNumbers) {
    struct Case {
        const char* rej;
        bool offset;
        int expected;
    };
    for (const Case& c : {Case{" 7", false, 7}, Case{"A3", false, 0}, Case{"", false, 0},
                          Case{"7x", false, 0}, Case{"7", true, 107}, Case{"", true, 100}}) {
        // Set anew for each case, because the option decides between 7 and 107 for the same text.
        core::setProfileOption(QStringLiteral("OffsetsLegacyRegisterNumbers"), c.offset);
        EXPECT_EQ(takeover::PaymentRegister(QString::fromLatin1(c.rej)), c.expected)
            << c.rej << ' ' << c.offset;
    }
    // The override is not tied to this test's scope; left in place, the last case's offset would
    // still be in force for later tests in the same process.
    core::clearProfileOverrides();
}

// The column order here is the order in which zaplata() returns its values; a column added or
// moved in one must be added or moved in the other, or values land under the wrong names.
const std::vector<dbase::FieldDef> kZaplaty{
    {"KOD", 'N', 6, 0},     {"ROBR", 'N', 1, 0},      {"FV", 'N', 2, 0},       {"REJ", 'C', 3, 0},
    {"NUMFAK", 'C', 20, 0}, {"NUMPOFAK", 'C', 20, 0}, {"DWP", 'C', 20, 0},     {"DATA", 'D', 8, 0},
    {"DATADWP", 'D', 8, 0}, {"DATAZKP", 'D', 8, 0},   {"TERM_ZAP", 'N', 3, 0}, {"WARTOSC", 'N', 12, 2},
    {"NETTO", 'N', 12, 2},  {"ZAPLATA", 'N', 12, 2},  {"NR_NOTY", 'C', 40, 0}};

// KOD, ROBR, FV, NUMFAK, NUMPOFAK, DWP, DATA, DATADWP, DATAZKP.
std::vector<QByteArray> zaplata(const QByteArray& kod, const QByteArray& robr, const QByteArray& fv,
                                const QByteArray& numfak, const QByteArray& numpofak, const QByteArray& data,
                                const QByteArray& dataDwp, const QByteArray& dataZkp = "",
                                const QByteArray& note = "") {
    // Whatever the parameters leave out is the same for every row: register 7, a term of 14 days,
    // 123.00 gross and 100.00 net. That is where the tax of 23.0000 in the expected rows comes
    // from. The DWP number is built from the invoice number so that it can be recognised when it
    // shows up in NUMPOFAK.
    return {kod,     robr, fv,       " 7",     numfak, numpofak, "DWP/" + numfak, data, dataDwp,
            dataZkp, "14", "123.00", "100.00", "0.00", note};
}

class Payments : public TakeOverYearsTest {
protected:
    // The base set-up has to run first, since t is used here. Source is preset to dBase; a Paradox
    // test must switch it before its run.
    void SetUp() override {
        TakeOverYearsTest::SetUp();
        activeMonth(3, 2010);
        t->Source = SourceKind::Dbase;
    }
    // Stores a due-date rule as a global integer parameter. It has to be called before the
    // take-over, which works out the dates while it reads.
    void basis(const char* key, int value) {
        core::ParamStore().WriteValue(QString::fromLatin1(key), value, core::KindInteger, core::ScopeGlobal);
    }
    // Sorting by invoice number makes the result independent of the order of insertion, so an
    // expected list must be in NUMFAK order and not in file order.
    QStringList payments() {
        return rows(
            QStringLiteral("SELECT NUMFAK, ROKMC, REJ, NUMPOFAK, DATA_FAKTURY, DATA_DWP, TERM_ZAPL, PODATEK, "
                           "WSK_ARCH, KOMP_ZAPL FROM ZAPLATY ORDER BY NUMFAK"));
    }
};

// The two date columns change places with the side. In the ROBR 1 rows DATADWP becomes
// DATA_FAKTURY and DATA becomes DATA_DWP; in the ROBR 2 rows DATA is the invoice date and DATADWP
// the other one. The rows use different dates in the two columns so that a mix-up would show.
TEST_F(Payments, DbaseRowsTakeTheirDueDatesByTheBasisOfTheirSide) {
    basis("TermZaplZakup", 2);
    basis("TermZaplSprzedaz", 2);
    basis("TermZaplZakupRR", 1);
    dbf(QStringLiteral("ZAPLATY.DBF"), kZaplaty,
        {// A purchase without a receipt date: DATA_DWP is DATA, due DATA + 14.
         zaplata("5", "1", "1", "A-ZAK", "", "20100310", "20100305"),
         // With one: due from it.
         zaplata("5", "1", "1", "B-ZAK", "NR/2", "20100310", "20100305", "20100320"),
         // A sale of basis 2: no due date.
         zaplata("6", "2", "1", "C-SPRZ", "", "20100301", "20100302"),
         // An RR invoice takes its own basis (1: DATADWP for a sale) even on the sales side.
         zaplata("6", "2", "6", "D-RR", "", "20100301", "20100302")});
    ASSERT_TRUE(takeover::TakeOverPayments(*t, PaymentsMode::Current))
        << ui().messages().join(u'\n').toStdString();
    // B-ZAK: 20.03 from DATAZKP plus 14 days is 03.04. C-SPRZ gets 30.12.1899, the value that
    // stands for no date. D-RR: 02.03 plus 14 days is 16.03, although the sales basis is 2. An
    // empty NUMPOFAK is filled from DWP, while NR/2 in B-ZAK is kept.
    EXPECT_EQ(payments(), QStringList({
                              "A-ZAK|2010.03|7|DWP/A-ZAK|05.03.2010|10.03.2010|24.03.2010|23.0000|0|0",
                              "B-ZAK|2010.03|7|NR/2|05.03.2010|20.03.2010|03.04.2010|23.0000|0|0",
                              "C-SPRZ|2010.03|7|DWP/C-SPRZ|01.03.2010|02.03.2010|30.12.1899|23.0000|0|0",
                              "D-RR|2010.03|7|DWP/D-RR|01.03.2010|02.03.2010|16.03.2010|23.0000|0|0",
                          }));
    // Each invoice one package of its own.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(DISTINCT NR_PACZKI) FROM ZAPLATY WHERE NR_PACZKI>0")),
              QStringList({"4"}));
}

TEST_F(Payments, ArchiveOfAYearIsKeptApartFromTheCurrentFile) {
    // The file is named by the last two digits of the year that is typed in: 2004 leads to
    // AZAPL04. It also holds a row of December 2003, which the later steps rely on.
    dbf(QStringLiteral("ZAPLATY/AZAPL04.dbf"), kZaplaty,
        {zaplata("5", "2", "1", "ARCH-04", "", "20040310", "20040310"),
         zaplata("5", "2", "1", "ARCH-03", "", "20031210", "20031210")});
    // The answer must be queued before the run that asks for it; each archive run below gets its
    // own.
    ui().answerInput(QStringLiteral("2004"));
    ASSERT_TRUE(takeover::TakeOverPayments(*t, PaymentsMode::Archive))
        << ui().messages().join(u'\n').toStdString();
    // ROKMC comes from the row's date and not from the year asked for, so ARCH-03 is stored under
    // 2003.12. The closing 9 and 500 are WSK_ARCH and KOMP_ZAPL, and the 9 is what later queries
    // select archived rows by.
    const QStringList archived{
        "ARCH-03|2003.12|7|DWP/ARCH-03|10.12.2003|10.12.2003|24.12.2003|23.0000|9|500",
        "ARCH-04|2004.03|7|DWP/ARCH-04|10.03.2004|10.03.2004|24.03.2004|23.0000|9|500"};
    EXPECT_EQ(payments(), archived);

    // The current file replaces only rows that are not archived.
    dbf(QStringLiteral("ZAPLATY.DBF"), kZaplaty, {zaplata("5", "2", "1", "CUR", "", "20100310", "20100310")});
    ASSERT_TRUE(takeover::TakeOverPayments(*t, PaymentsMode::Current));
    // The two archived rows and CUR.
    EXPECT_EQ(payments().size(), 3);

    // A refused row changes nothing.
    dbf(QStringLiteral("ZAPLATY/AZAPL04.dbf"), kZaplaty,
        {zaplata("5", "2", "1", "ARCH-NEW", "", "20040310", "20040310"),
         zaplata("8", "2", "1", "BAD", "", "20040310", "20040310", "",
                 "A note number longer than its column")});
    ui().answerInput(QStringLiteral("2004"));
    // ARCH-NEW is a good row and stands before the refused one, so this also proves that rows
    // already written in the run are undone, together with the removal of the old 2004 rows.
    EXPECT_FALSE(takeover::TakeOverPayments(*t, PaymentsMode::Archive));
    ASSERT_FALSE(ui().messages().isEmpty());
    // Only the start is compared: the KOD and invoice that lead the user to the row. What follows
    // is the reason, whose wording is not fixed here.
    EXPECT_TRUE(ui().messages().back().startsWith(QStringLiteral("BLAD->ZAPLATY\nKOD:8 Fa:BAD\n")))
        << ui().messages().back().toStdString();
    EXPECT_EQ(payments().size(), 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM ZAPLATY WHERE WSK_ARCH=9 ORDER BY NUMFAK")),
              QStringList({"ARCH-03", "ARCH-04"}));

    // Another run for 2004 leaves the rows of other years it once brought.
    dbf(QStringLiteral("ZAPLATY/AZAPL04.dbf"), kZaplaty,
        {zaplata("5", "2", "1", "ARCH-04B", "", "20040311", "20040311")});
    ui().answerInput(QStringLiteral("2004"));
    // ARCH-04 is replaced by ARCH-04B, but ARCH-03 stays: its month is 2003.12, outside the year
    // being replaced, even though the first 2004 file brought it.
    ASSERT_TRUE(takeover::TakeOverPayments(*t, PaymentsMode::Archive));
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM ZAPLATY WHERE WSK_ARCH=9 ORDER BY NUMFAK")),
              QStringList({"ARCH-03", "ARCH-04B"}));

    // The prompt names the archive's files; cancelling changes nothing.
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Input)
                    .back()
                    .endsWith(QStringLiteral("\\ZAPLATY\\AZAPL??.dbf")));
    ui().answerInput(std::nullopt);
    // Cancelling the prompt counts as success, not failure, so a caller cannot tell it from a
    // finished run by the result.
    EXPECT_TRUE(takeover::TakeOverPayments(*t, PaymentsMode::Archive));
    EXPECT_EQ(payments().size(), 3);
}

// Without a TERM_ZAPL column the due date is DATA_FAKTURY, 11.03, and not DATA_WPLYWU, 12.03; the
// dates differ by a day to tell the two apart. The row also keeps package number 0, unlike the
// dBase rows above.
TEST_F(Payments, ParadoxRowsAreDueOnTheInvoiceDateWithoutTheColumn) {
    t->Source = SourceKind::Paradox;
    paradox(QStringLiteral("DANE/ZAPLATY.DB"),
            {{"REJ", FieldType::Short, 2},
             {"KOD", FieldType::Long, 4},
             {"ROBR", FieldType::Short, 2},
             {"NUMFAK", FieldType::Alpha, 20},
             {"DATA_FAKTURY", FieldType::Date, 4},
             {"DATA_WPLYWU", FieldType::Date, 4},
             {"WARTOSC", FieldType::Currency, 8},
             {"OPERATOR", FieldType::Alpha, 10}},
            {{"3", "5", "2", "PX/1", "20100311", "20100312", "12.30", "ADMIN"}});
    ASSERT_TRUE(takeover::TakeOverPayments(*t, PaymentsMode::Current))
        << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, REJ, TERM_ZAPL, NR_PACZKI FROM ZAPLATY")),
              QStringList({"PX/1|3|11.03.2010|0"}));
}

} // namespace
} // namespace takeovertest
