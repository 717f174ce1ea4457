// The browsing of a cash register: the renumbering of KP/KW numbers over a
// month and the DBF export for the DOS program.

#include "base/types/Win1250.h"
#include "cash/printouts/CashRegisterBrowsing.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"
#include "platform/dbase/Dbase.h"
#include "tests/cash/printouts/RegisterBrowsingFixture.h"
#include "tests/support/DataTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace cashtest {
namespace {

using core::Answer;

class CashRenumbering : public RegisterBrowsingTest {
protected:
    // KP lines of register 1 in March: line 1 on the 3rd, line 5 on the 4th,
    // line 2 (a several-invoices payment: two invoice rows and its sum row)
    // and line 3 on the 5th; a KW line, a register total row, a KP line of
    // register 3 and a settlement row beside them.
    void SetUp() override {
        RegisterBrowsingTest::SetUp();
        if (HasFatalFailure()) return;
        ledger({.lp = 2, .day = 5, .nrDok = "KP/9", .konto = "201-1", .ma = "30", .wsk = 3});
        ledger({.lp = 2, .day = 5, .nrDok = "KP/9", .konto = "201-2", .ma = "20", .wsk = 3});
        ledger({.lp = 2, .day = 5, .nrDok = "KP/9", .wn = "50", .wsk = 5, .typFk = "0"});
        ledger({.lp = 1, .day = 3, .nrDok = "KP/7", .wn = "10"});
        ledger({.lp = 3, .day = 5, .nrDok = "KP/8", .wn = "11"});
        ledger({.lp = 5, .day = 4, .nrDok = "KP/6", .wn = "12"});
        ledger({.lp = 4, .day = 4, .symbol = "KW", .nrDok = "KW/1", .ma = "5"});
        ledger({.lp = 0, .day = 5, .nrDok = "KP/0", .wn = "83"});
        ledger({.reg = 3, .lp = 1, .day = 3, .nrDok = "KP/5", .wn = "1"});
        run("INSERT INTO ZAPLATY (NUMFAK, KOD, WARTOSC, ZAPLATA, NR_KASY, DOW_ZAPL) "
            "VALUES ('F/1', 7, 30, 30, 1, '1-R1')");
        // 40 is far from the four lines to be numbered, so a restarted counter (4) and an
        // untouched one (40) are easy to tell apart.
        counter(counterName(), "KP", 1, 3, 40);
    }
    // For the year 2024 this would be KP1_202403.
    QString counterName() const { return QStringLiteral("KP1_") + year + QStringLiteral("03"); }
    QStringList numbers() {
        return rowsOf("SELECT REJ, LP_REJ, EXTRACT(DAY FROM DATA), SYMBOL_DOK, NR_DOK, WSK FROM FK_{Y} "
                      "ORDER BY REJ, DATA, LP_REJ, WSK, KONTO");
    }
    // All columns are read, so a change to any part of the settlement row would show.
    QStringList settlements() { return rowsOf("SELECT * FROM ZAPLATY"); }
    // Takes the user's way, with the picker and the question. Tests that call
    // RenumberCashDocuments directly skip both.
    bool renumber() { return cash::RenumberCashDocumentsAsked(dm(), *dane_, 1); }
};

TEST_F(CashRenumbering, NumbersTheLinesOfTheSymbolInOrderOfDateAndLine) {
    EXPECT_EQ(counterName(), QStringLiteral("KP1_") + year + QStringLiteral("03"));
    // The blank after KP must not get into the counter name.
    EXPECT_EQ(cash::MonthCounterName(QStringLiteral("KP "), 1, year, 3), counterName());
    const QStringList before = numbers();
    const QStringList paid = settlements();

    // Declining the question, or choosing no symbol, changes nothing.
    pickSymbol({});
    // No answer is prepared here, because the cancelled picker should end the command before the
    // question.
    EXPECT_FALSE(renumber());
    pickSymbol(QStringLiteral("KP"));
    ui().answer(Answer::No);
    EXPECT_FALSE(renumber());
    EXPECT_EQ(numbers(), before);
    EXPECT_EQ(pickCaptions.value(0), QString::fromUtf8("Który symbol przenumerować ?"));

    // The messages are compared as a whole list below, so those of the declined runs have to go
    // first.
    ui().clear();
    ui().answer(Answer::Yes);
    ASSERT_TRUE(renumber()) << ui().messages().join('\n').toStdString();
    EXPECT_TRUE(ui().shown(QString::fromUtf8("Rozpocząć przenumerowanie KP w całym miesiącu")));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Koniec")});
    EXPECT_EQ(numbers(), (QStringList{
                             "1|1|3|KP|KP/1|0",
                             "1|4|4|KW|KW/1|0",
                             "1|5|4|KP|KP/2|0",
                             "1|0|5|KP|KP/0|0",
                             "1|2|5|KP|KP/3|3",
                             "1|2|5|KP|KP/3|3",
                             "1|2|5|KP|KP/3|5",
                             "1|3|5|KP|KP/4|0",
                             "3|1|3|KP|KP/5|0",
                         }));
    // The counter ends at the last number given. It counts lines and not rows: six KP rows make
    // four lines.
    EXPECT_EQ(counterValue(counterName()), 4);
    EXPECT_EQ(settlements(), paid);
}

// Each operator numbers his cash documents from a counter of his own: the
// renumbering draws from the operator's counter, so that one starts again
// and the lines begin at 1; the plain symbol's counter and another
// operator's stay as they were.
TEST_F(CashRenumbering, PerOperatorNumberingRestartsTheOperatorsOwnCounter) {
    core::setProfileOption(QStringLiteral("NumbersCashDocumentsPerOperator"), true);
    const QString login = core::g().UserLogin;
    core::g().UserLogin = QStringLiteral("JANEK");
    // The counter of an operator has the symbol, a slash and the first two letters of the login in
    // RDOK, so JANEK draws from KP/JA.
    counter(counterName(), "KP/JA", 1, 3, 25);
    counter(counterName(), "KP/EW", 1, 3, 17);
    // The result is kept and checked after the option and the login are restored. An ASSERT before
    // that would leave the test on failure with both still changed for the tests that follow.
    const bool done = cash::RenumberCashDocuments(*dane_, dm().IBDatabaseZORV(), 1, QStringLiteral("KP"));
    core::clearProfileOverrides();
    core::g().UserLogin = login;
    ASSERT_TRUE(done) << ui().messages().join('\n').toStdString();
    EXPECT_EQ(rowsOf("SELECT NR_DOK FROM FK_{Y} WHERE REJ=1 AND SYMBOL_DOK='KP' AND LP_REJ>0 AND WSK<>5 "
                     "ORDER BY DATA, LP_REJ, KONTO"),
              (QStringList{"KP/1", "KP/2", "KP/3", "KP/3", "KP/4"}));
    // Three counters share this name and differ in RDOK, so the table is read directly instead of
    // through counterValue. The operator's own goes from 25 to 4.
    EXPECT_EQ(
        rowsOf("SELECT RDOK, LICZNIK FROM LICZNIKDOK WHERE NAZWA='" + counterName() + "' ORDER BY RDOK"),
        (QStringList{"KP|40", "KP/EW|17", "KP/JA|4"}));
}

TEST_F(CashRenumbering, AFailureLeavesCounterAndNumbersAsTheyWere) {
    run("CREATE EXCEPTION E_RENUM_TEST 'Numer odrzucony'");
    run("CREATE TRIGGER T_RENUM_TEST FOR FK_{Y} BEFORE UPDATE AS BEGIN "
        "IF (NEW.NR_DOK = 'KP/3') THEN EXCEPTION E_RENUM_TEST; END");
    const QStringList before = numbers();
    pickSymbol(QStringLiteral("KP"));
    ui().answer(Answer::Yes);
    EXPECT_FALSE(renumber());
    EXPECT_EQ(numbers(), before);
    EXPECT_EQ(counterValue(counterName()), 40);
    // The user gets one message, which carries the database's own text, and no closing message.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("Numer odrzucony")));
    EXPECT_FALSE(ui().shown(QStringLiteral("Koniec")));
}

TEST_F(CashRenumbering, AClosedMonthIsRefused) {
    closeMonthElsewhere(year + QStringLiteral(".03"));
    const QStringList before = numbers();
    // The symbol and the Yes are prepared, so the refusal can come neither from a cancelled picker
    // nor from a declined question.
    pickSymbol(QStringLiteral("KP"));
    ui().answer(Answer::Yes);
    EXPECT_FALSE(renumber());
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(numbers(), before);
    EXPECT_EQ(counterValue(counterName()), 40);
}

// The deletion removes the one KW row of the fixture. With nothing to number the call still
// succeeds, and the KW counter of February stays at 9 instead of starting again.
TEST_F(CashRenumbering, ASymbolWithoutLinesResetsNothing) {
    const QString kw = QStringLiteral("KW1_") + year + QStringLiteral("02");
    counter(kw, "KW", 1, 2, 9);
    run("DELETE FROM FK_{Y} WHERE SYMBOL_DOK = 'KW'");
    EXPECT_TRUE(cash::RenumberCashDocuments(*dane_, dm().IBDatabaseZORV(), 1, QStringLiteral("KW")));
    EXPECT_EQ(counterValue(kw), 9);
    EXPECT_EQ(counterValue(counterName()), 40);
}

TEST_F(CashRenumbering, IsOfferedForMonthlyNumberingWithTheRight) {
    struct Case {
        int method;
        bool right;
        bool offered;
    };
    // Method 1 appears with and without the right, so the last case shows that the method alone is
    // not enough.
    for (const Case c :
         {Case{0, true, false}, Case{1, true, true}, Case{2, true, false}, Case{1, false, false}}) {
        core::ParamStore().WriteValue(QStringLiteral("MetodaNrKpKw"), c.method, core::KindInteger,
                                      core::ScopeGlobal);
        // The right is granted through the administrator flag.
        core::g().IsAdministrator = c.right;
        EXPECT_EQ(cash::RenumberingOffered(), c.offered) << c.method << ' ' << c.right;
    }
    // The button does nothing under another numbering.
    core::ParamStore().WriteValue(QStringLiteral("MetodaNrKpKw"), 2, core::KindInteger, core::ScopeGlobal);
    pickSymbol(QStringLiteral("KP"));
    ui().answer(Answer::Yes);
    EXPECT_FALSE(renumber());
    // The command has to give up before the picker opens, not just after a choice.
    EXPECT_TRUE(pickCaptions.isEmpty());
}

// ---- the DBF export ----

class CashDosExport : public RegisterBrowsingTest {
protected:
    // Asks for March of register 1. The station number 7 comes back in the KOMPUTER field, and the
    // test's own folder serves as the program directory.
    cash::CashDosRequest request() const {
        cash::CashDosRequest r;
        r.year = year;
        r.period = year + QStringLiteral(".03");
        r.registerNo = 1;
        r.station = 7;
        r.programDir = folder();
        return r;
    }
    QString target() const { return QDir(folder()).filePath(QStringLiteral("NOTY/KASAFK1.dbf")); }
    // Returns the raw bytes of the field, so the comparisons see the code page and not decoded
    // text.
    QByteArray cell(const dbase::Table& t, int record, const char* field) {
        return t.value(record, QByteArray(field));
    }
};

TEST_F(CashDosExport, WritesTheFieldsInTheirOrderAndTypes) {
    QString path, error;
    ASSERT_TRUE(cash::WriteCashDosFile(dm().IBDatabaseZORV(), request(), &path, &error))
        << error.toStdString();
    EXPECT_EQ(path, target());
    dbase::Table t;
    ASSERT_TRUE(t.open(path)) << t.error().toStdString();
    // An empty month gives a file without records.
    EXPECT_EQ(t.recordCount(), 0);
    // Each field is flattened to name, type, length and decimals, as in "KWOTA_WN N 19.2", so one
    // comparison covers the layout and the order together.
    QStringList fields;
    for (const dbase::FieldDef& f : t.fields())
        fields << QStringLiteral("%1 %2 %3.%4")
                      .arg(QString::fromLatin1(f.name))
                      .arg(QLatin1Char(f.type))
                      .arg(f.length)
                      .arg(f.decimals);
    EXPECT_EQ(fields, (QStringList{
                          "NR_PK N 11.0",     "KONTO C 15.0",     "KWOTA_WN N 19.2", "KWOTA_MA N 19.2",
                          "NR_DOWODU C 20.0", "NUMFAK C 20.0",    "NUMPOFAK C 20.0", "NRDOK C 20.0",
                          "Data D 8.0",       "DataF D 8.0",      "Data_ZAPL D 8.0", "TRESC C 50.0",
                          "KOD N 11.0",       "LP N 11.0",        "KOMPUTER N 11.0", "TERMZAPLA D 8.0",
                          "KOMPENSATA C 5.0", "SYMBOL_DOK C 4.0", "OPERATOR C 2.0",  "RODZ_REK N 11.0",
                          "RO_KONTA C 1.0",   "KOLREJ N 11.0",    "TEMP C 5.0",      "DATA_WPISU D 8.0",
                          "DZIENNIK N 11.0",  "END N 11.0",       "VER N 11.0",      "ROBR N 11.0",
                          "WSK N 11.0",       "TYP_FK N 11.0",    "REJ N 11.0",
                      }));
}

TEST_F(CashDosExport, WritesOneRecordPerRowOfTheMonthByDateAndLine) {
    // Two rows of one payment on the 6th are entered before the KW line of the 2nd, so the file
    // has to sort them by date itself.
    ledger({.lp = 2,
            .day = 6,
            .nrDok = "KP/2",
            .konto = "201-1",
            .ma = "12.5",
            .wsk = 3,
            .kod = 7,
            .numfak = "FV/2",
            .report = QStringLiteral("RK12345"),
            .op = QStringLiteral("KASJER"),
            .text = QString::fromUtf8("Wpłata za fakturę"),
            .invoiceDay = 1,
            .dueDay = 15,
            .paidDay = 6,
            .numpofak = "Żółw"});
    ledger({.lp = 2,
            .day = 6,
            .nrDok = "KP/2",
            .wn = "12.5",
            .wsk = 5,
            .typFk = "0",
            .report = QStringLiteral("RK12345")});
    ledger({.lp = 1, .day = 2, .symbol = "KW", .nrDok = "KW/1", .ma = "3", .report = QStringLiteral("R1")});
    ledger({.lp = 1, .day = 2, .month = 2}); // February: not exported
    ledger({.reg = 3, .lp = 1, .day = 2});   // another register
    QString path, error;
    ASSERT_TRUE(cash::WriteCashDosFile(dm().IBDatabaseZORV(), request(), &path, &error))
        << error.toStdString();
    dbase::Table t;
    ASSERT_TRUE(t.open(path)) << t.error().toStdString();
    ASSERT_EQ(t.recordCount(), 3);
    // The KW line was entered third but has the earliest date.
    EXPECT_EQ(cell(t, 0, "NRDOK"), "KW/1");
    // The file does not repeat the ledger's TYP_FK: the invoice row, stored with "1", comes out as
    // 0, and the sum row, stored with "0", as 9.
    EXPECT_EQ(cell(t, 1, "TYP_FK"), "0");
    EXPECT_EQ(cell(t, 2, "TYP_FK"), "9");

    // This local name hides the y() that the fixtures use for their SQL.
    const QByteArray y = year.toLatin1();
    // Record 1 is the invoice row. Some values are shortened although the field is wider or the
    // source longer: report RK12345 becomes RK12 in a field of 20, and operator KASJER becomes KA.
    // 12.5 is written with two decimals, the entry time loses its hour, and REJ stays blank.
    const std::pair<const char*, QByteArray> expected[] = {
        {"NR_PK", "1"},
        {"KONTO", "201-1"},
        {"KWOTA_WN", "0.00"},
        {"KWOTA_MA", "12.50"},
        {"NR_DOWODU", "RK12"},
        {"NUMFAK", "FV/2"},
        {"NUMPOFAK", core::encodeWin1250(QString::fromUtf8("Żółw"))},
        {"NRDOK", "KP/2"},
        {"Data", y + "0306"},
        {"DataF", y + "0301"},
        {"Data_ZAPL", y + "0306"},
        {"TRESC", core::encodeWin1250(QString::fromUtf8("Wpłata za fakturę"))},
        {"KOD", "7"},
        {"LP", "2"},
        {"KOMPUTER", "7"},
        {"TERMZAPLA", y + "0315"},
        {"KOMPENSATA", ""},
        {"SYMBOL_DOK", "KP"},
        {"OPERATOR", "KA"},
        {"DATA_WPISU", y + "0306"},
        {"VER", "2"},
        {"ROBR", "1"},
        {"WSK", "3"},
        {"TYP_FK", "0"},
        {"REJ", ""},
    };
    for (const auto& [field, value] : expected)
        EXPECT_EQ(cell(t, 1, field), value) << field;
    // The texts are the code page's bytes, not UTF-8.
    EXPECT_EQ(cell(t, 1, "TRESC").at(2), char(0xB3));
}

TEST_F(CashDosExport, TheCommandAsksAndTellsThePath) {
    core::g().ActiveRegister = QStringLiteral("1");
    // The command receives just the database and the register, so the program directory that
    // decides the target path has to come from the parameters.
    core::ParamStore().SetProgramDir(folder());
    ui().answer(Answer::No);
    EXPECT_FALSE(cash::ExportCashToDos(dm().IBDatabaseZORV(), 1));
    EXPECT_TRUE(ui().shown(QStringLiteral("Eksport kasy do programu ZORV DOS ?")));
    EXPECT_FALSE(QFile::exists(target()));

    // Drops the declined run, since the message list is compared whole below.
    ui().clear();
    ui().answer(Answer::Yes);
    EXPECT_TRUE(cash::ExportCashToDos(dm().IBDatabaseZORV(), 1));
    EXPECT_EQ(ui().messages(),
              QStringList{QString::fromUtf8("Powstał plik :") + QDir::toNativeSeparators(target())});
    EXPECT_TRUE(QFile::exists(target()));
}

TEST_F(CashDosExport, AFolderThatCannotBeMadeIsToldAndLeavesNoFile) {
    ledger({.lp = 1, .day = 2, .wn = "5"});
    // An ordinary file called plik takes the place of a directory, so no folder can be created
    // beneath it.
    QFile blocker(QDir(folder()).filePath(QStringLiteral("plik")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    cash::CashDosRequest r = request();
    r.programDir = QDir(folder()).filePath(QStringLiteral("plik/program"));
    // The command does not receive the request; r merely holds the path that is set here and
    // checked again at the end.
    core::ParamStore().SetProgramDir(r.programDir);
    ui().answer(Answer::Yes);
    EXPECT_FALSE(cash::ExportCashToDos(dm().IBDatabaseZORV(), 1));
    ASSERT_EQ(ui().messages().size(), 1);
    // The text of the failure is left open; it just must not be the success message.
    EXPECT_FALSE(ui().messages().first().startsWith(QString::fromUtf8("Powstał plik")));
    EXPECT_FALSE(QFile::exists(QDir(r.programDir).filePath(QStringLiteral("NOTY/KASAFK1.dbf"))));
    // Nothing was left beside the target either.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::NoDotAndDotDot).filter(QStringLiteral("KASAFK")),
              QStringList());
}

} // namespace
} // namespace cashtest
