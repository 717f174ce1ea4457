// Posting notes of other systems: the files of the list's entries, the DBF
// note read into the active month (a repeated reading replaces the earlier
// one, the values taken from the file or the entry, the balance question,
// refusals that keep the earlier reading), CSV notes and the register check.
#include "ledger/notes/OtherSystemNotes.h"

#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/CodePages.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/dbase/Dbase.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/DataTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

using ledger::notes::NoteEntry;

using Fields = std::vector<dbase::FieldDef>;
using Rows = std::vector<std::vector<QByteArray>>;

// The columns of a usual note.
Fields noteFields() {
    // Each column is a name, a dBase type, a width and a number of decimals. Rows written with
    // these columns must give seven values in this order, with an empty value for a missing one.
    return {{"KONTO", 'C', 20, 0}, {"KWOTA_WN", 'N', 12, 2},  {"KWOTA_MA", 'N', 12, 2},
            {"TRESC", 'C', 60, 0}, {"NR_DOWODU", 'C', 20, 0}, {"DATA", 'D', 8, 0},
            {"KOD", 'N', 6, 0}};
}

// The text becomes Windows-1250 bytes first, because the conversion works on bytes and not on
// Unicode text.
QByteArray cp852(const QString& text) {
    return core::ConvertCodePage(core::encodeWin1250(text), 2, 3);
}

class OtherNotes : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        core::clearProfileOverrides();
        // Stored paths of drive C: lie in the test's folder "c".
        QDir(folder()).mkpath(QStringLiteral("c/DANE"));
        core::ParamStore().Ini().setValue(QStringLiteral("SCIEZKI"), QStringLiteral("C:\\"),
                                          folder() + QStringLiteral("c"));
        // RereadQuestion returns a reference to a replaceable function shared by the whole
        // program. The replacement captures this fixture, so TearDown must put the old one back
        // before the fixture is gone.
        savedQuestion_ = ledger::notes::RereadQuestion();
        ledger::notes::RereadQuestion() = [this](const QString& q) {
            questions_ << q;
            return rereadAnswer_;
        };
    }
    void TearDown() override {
        ledger::notes::RereadQuestion() = savedQuestion_;
        core::clearProfileOverrides();
        LedgerTest::TearDown();
    }
    // Writes C:\DANE\<name>.dbf.
    void writeNote(const QString& name, const Fields& fields, const Rows& rows) {
        // Writing a name again replaces the earlier file, which the tests use to change a note
        // between two readings. The function returns void because the ASSERT macros need that.
        dbase::Writer w;
        ASSERT_TRUE(
            w.create(folder() + QStringLiteral("c/DANE/") + name + QStringLiteral(".dbf"), {}, fields))
            << w.error().toStdString();
        for (const auto& r : rows)
            ASSERT_TRUE(w.append(r));
        ASSERT_TRUE(w.finish());
    }
    // TRESC matters beyond the lines: a register that is created for the entry takes its name from
    // it.
    NoteEntry entry(int key, int reg, const QString& file, int robr = 0, const QString& document = {}) {
        NoteEntry e;
        e.KLUCZ = key;
        e.OPIS = QStringLiteral("Nota ") + QString::number(key);
        e.ROBR = robr;
        e.REJ = reg;
        e.SCIEZKA = QStringLiteral("C:\\DANE\\") + file;
        e.TRESC = QStringLiteral("Rejestr z noty ") + QString::number(key);
        e.NR_DOWODU = document;
        return e;
    }
    // Without a key the entry is saved as a new one. The test of faulty notes passes the key
    // instead to overwrite a stored entry.
    void addEntry(const NoteEntry& e) { ledger::notes::SaveEntry(dm().IBDatabaseZORV(), e, std::nullopt); }
    // The list line holds only the key, the description and the file, so the entry must have been
    // saved before. The result does not say that lines were read: it is also true after a refused
    // balance, a faulty file or a closed month, and false when the entry stays ticked in the list.
    bool read(const NoteEntry& e) {
        const QString file = ledger::notes::EntryFileName(e.SCIEZKA, core::g().ActiveMonth);
        return ledger::notes::ReadListedFile(dm(), zapis(), ledger::notes::ListLine(e.KLUCZ, e.OPIS, file));
    }
    QStringList lines(int reg, const QString& cols = QStringLiteral("LP_REJ, KONTO, KWOTA_WN, KWOTA_MA")) {
        return datatest::queryRows(dm().IBDatabaseZORV(),
                                   QStringLiteral("SELECT ") + cols + QStringLiteral(" FROM FK_") + year() +
                                       QStringLiteral(" WHERE REJ = ") + QString::number(reg) +
                                       QStringLiteral(" ORDER BY LP_REJ, KLUCZ"));
    }
    // A balanced note of three lines.
    static Rows balanced() {
        // One debit of 100.00 stands against credits of 60.00 and 40.00. The values follow the
        // columns of noteFields(), with KOD last.
        return {{"201", "100.00", "0", "wpłata", "D1", "20240510", "12"},
                {"700", "0", "60.00", "sprzedaż", "D1", "20240511", "12"},
                {"701", "0", "40.00", "sprzedaż", "D2", "20240512", "0"}};
    }
    void closeMonth() {
        exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES ('%1', 'JAN', 1)")
                 .arg(period(5)));
    }

    // Questions about reading a note again land here and not in the messages of ui(), so the tests
    // count the two kinds of question separately.
    QStringList questions_;
    bool rereadAnswer_ = true;
    std::function<bool(const QString&)> savedQuestion_;
};

TEST_F(OtherNotes, EntryFilesTakeTheMonthAndAreFoundInAnyLetterCase) {
    writeNote(QStringLiteral("NK03"), noteFields(), {});
    // The active month is written as month and year without a point, for example 032024, unlike
    // the 2024.03 of a period.
    const QString march = QStringLiteral("03") + year();
    // Blanks around the stored path are dropped, the two signs become the month's digits and the
    // extension is added, so NK## gives NK03.dbf.
    const QString name = ledger::notes::EntryFileName(QStringLiteral(" C:\\DANE\\NK## "), march);
    EXPECT_EQ(name, QStringLiteral("C:\\DANE\\NK03.dbf"));
    EXPECT_EQ(ledger::notes::ExistingNoteFile(name), folder() + QStringLiteral("c/DANE/NK03.dbf"));
    // The extension is now in capitals while the name asked for stays the same. The path returned
    // must be that of the real file.
    ASSERT_TRUE(QFile::rename(folder() + QStringLiteral("c/DANE/NK03.dbf"),
                              folder() + QStringLiteral("c/DANE/NK03.DBF")));
    EXPECT_EQ(ledger::notes::ExistingNoteFile(name), folder() + QStringLiteral("c/DANE/NK03.DBF"));
    // Without "##" only the extension is added.
    EXPECT_EQ(ledger::notes::EntryFileName(QStringLiteral("C:\\DANE\\NOTA"), march),
              QStringLiteral("C:\\DANE\\NOTA.dbf"));
    // A path that climbs out of its folder is refused even where a file lies.
    QFile outside(folder() + QStringLiteral("NK03.dbf"));
    // C:\..\NK03.dbf would lead from the folder c to this very file. As it exists, the refusal
    // below must come from the path and not from a missing file.
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    EXPECT_FALSE(
        ledger::notes::ExistingNoteFile(ledger::notes::EntryFileName(QStringLiteral("C:\\..\\NK##"), march)));

    // The list keeps every entry; only those whose file exists are offered.
    addEntry(entry(1, 30, QStringLiteral("NK##")));
    // No BRAK03.dbf is written, so this entry is stored but not offered for March.
    addEntry(entry(2, 31, QStringLiteral("BRAK##")));
    EXPECT_EQ(ledger::notes::LoadEntries(dm().IBDatabaseZORV()).size(), 2);
    EXPECT_EQ(ledger::notes::OfferedLines(ledger::notes::LoadEntries(dm().IBDatabaseZORV()), march),
              QStringList{QStringLiteral("  1 Nota 1                         C:\\DANE\\NK03.dbf")});
}

TEST_F(OtherNotes, AListLineGivesBackItsKeyAndFile) {
    // The key takes three places and the description is cut to 30 characters. The file name
    // contains a blank, so it has to be found by its position and not by splitting at blanks.
    const QString line = ledger::notes::ListLine(12, QStringLiteral("Opis dłuższy niż trzydzieści znaków"),
                                                 QStringLiteral("C:\\DANE\\A B.dbf"));
    EXPECT_EQ(line, QStringLiteral(" 12 Opis dłuższy niż trzydzieści z C:\\DANE\\A B.dbf"));
    EXPECT_EQ(ledger::notes::KeyOfListLine(line), 12);
    EXPECT_EQ(ledger::notes::FileOfListLine(line), QStringLiteral("C:\\DANE\\A B.dbf"));
}

TEST_F(OtherNotes, ReadingTwiceLeavesOneCopyAndTheBalancesOfOneReading) {
    writeNote(QStringLiteral("NOTA05"), noteFields(), balanced());
    NoteEntry e = entry(1, 30, QStringLiteral("NOTA##"));
    // The text is longer than the 40 characters of a register name, so the cut can be checked
    // further down.
    e.TRESC = QStringLiteral("Nota z systemu płacowego działu kadr i płac oddziału");
    addEntry(e);
    ASSERT_TRUE(read(e));
    EXPECT_TRUE(questions_.isEmpty());
    ASSERT_TRUE(read(e));
    // The two blanks enclose the place of the document number, which is empty here. With notes
    // keyed by document number the same question shows NA/1 there.
    EXPECT_EQ(questions_, QStringList{QStringLiteral("Ta nota  była już doczytana.Czy doczytać ponownie ?")});
    EXPECT_EQ(lines(30), (QStringList{"1|201|100.00|0.00", "2|700|0.00|60.00", "3|701|0.00|40.00"}));
    // DISTINCT folds the three lines into one row only if they agree in all these columns. The
    // dates print as day and month, and those the note does not give come out as 30.12.
    EXPECT_EQ(
        lines(30, QStringLiteral("DISTINCT ROKMC, TYP_FK, RODZ_REK, SYMBOL_DOK, KOMPUTER, OPERATOR, ROBR, "
                                 "KWOTA_WALUTA, KURS, KOL_REJ, WSK, DATA_FAKOR, DATA_ZAPL")),
        QStringList{period(5) + QStringLiteral("|1|5|PK|3|JAN|0|0.00|0.00|0|0|30.12|30.12")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT NR_PACZKI) FROM FK_") + year() +
                    QStringLiteral(" WHERE REJ = 30")),
              1);
    // Had the second reading been added to the first, the debit would be 20000.
    EXPECT_EQ(balance(QStringLiteral("201"), period(5)), (std::vector<qint64>{0, 0, 10000, 0}));
    EXPECT_EQ(balance(QStringLiteral("700"), period(5)), (std::vector<qint64>{0, 0, 0, 6000}));
    // The register read into for the first time was made, named by the entry within its 40 characters.
    EXPECT_EQ(datatest::queryRows(dm().IBDatabaseZORV(),
                                  QStringLiteral("SELECT NAZWA, TYP FROM REJESTRY WHERE REJ = 30")),
              QStringList{e.TRESC.left(40) + QStringLiteral("|D")});
    EXPECT_TRUE(ui().messages().isEmpty());

    // NIE to the question leaves the reading as it was and the line ticked.
    rereadAnswer_ = false;
    // The file now holds a different note of one line, so a reading made in spite of the NO would
    // change the three lines.
    writeNote(QStringLiteral("NOTA05"), noteFields(), {{"202", "5.00", "5.00", "x", "", "", ""}});
    EXPECT_FALSE(read(e));
    EXPECT_EQ(lines(30).size(), 3);
}

TEST_F(OtherNotes, ValuesMissingFromTheFileComeFromTheEntryOrTheMonth) {
    // DATA without DATAF; a document number on one row only.
    writeNote(QStringLiteral("DATY"),
              {{"KONTO", 'C', 20, 0},
               {"KWOTA_WN", 'N', 12, 2},
               {"KWOTA_MA", 'N', 12, 2},
               {"TRESC", 'C', 40, 0},
               {"NR_DOWODU", 'C', 20, 0},
               {"DATA", 'D', 8, 0},
               {"TERMZAPLA", 'D', 8, 0},
               {"NUMFAK", 'C', 20, 0},
               {"NRDOK", 'C', 20, 0}},
              {{"201", "10.00", "0", "a", "W/1", "20240507", "20240620", "FV/9", "K/1"},
               {"201", "0", "10.00", "b", "", "20240508", "", "", ""}});
    // Neither DATA nor NR_DOWODU.
    writeNote(
        QStringLiteral("BEZDAT"),
        {{"KONTO", 'C', 20, 0}, {"KWOTA_WN", 'N', 12, 2}, {"KWOTA_MA", 'N', 12, 2}, {"TRESC", 'C', 40, 0}},
        {{"202", "1.00", "1.00", "c"}});
    // The document number of this entry stands in only where the row has none: the first line
    // keeps W/1 and the second gets PK/5.
    const NoteEntry withDocument = entry(1, 30, QStringLiteral("DATY"), 0, QStringLiteral("PK/5"));
    const NoteEntry without = entry(2, 31, QStringLiteral("BEZDAT"));
    addEntry(withDocument);
    addEntry(without);
    ASSERT_TRUE(read(withDocument));
    ASSERT_TRUE(read(without));
    const QString cols =
        QStringLiteral("NR_DOWODU, DATA, DATA_FAKTURY, DATA_WPLYWU, TERM_ZAPL, NUMFAK, NR_DOK, KOD");
    // DATA also fills the invoice and the receipt date, as the file has no column of its own for
    // them. TERMZAPLA gives the payment term, and the row that leaves it empty gets 30.12.
    EXPECT_EQ(lines(30, cols),
              (QStringList{"W/1|07.05|07.05|07.05|20.06|FV/9|K/1|0", "PK/5|08.05|08.05|08.05|30.12|||0"}));
    // The month's last day, and one blank for a document number nobody gives.
    EXPECT_EQ(lines(31, cols), QStringList{"|31.05|31.05|31.05|30.12|||0"});
    // A null would not match this comparison, so the count also shows that a value was stored.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year() +
                    QStringLiteral(" WHERE REJ = 31 AND NR_DOWODU = ' '")),
              1);
}

TEST_F(OtherNotes, TextsAreReadFromCodePage852AndTrimmed) {
    // Blanks at both ends must go while those between the words stay. The Polish letters have
    // other codes in page 852 than in Windows-1250, so a wrong code page would show in the text.
    writeNote(QStringLiteral("PL"), noteFields(),
              {{"201", "1.00", "1.00", cp852(QStringLiteral("  Zażółć gęślą jaźń ")), "", "", ""}});
    const NoteEntry e = entry(1, 30, QStringLiteral("PL"));
    addEntry(e);
    ASSERT_TRUE(read(e));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TRESC FROM FK_") + year() + QStringLiteral(" WHERE REJ = 30"))
                  .toString(),
              QStringLiteral("Zażółć gęślą jaźń"));
}

TEST_F(OtherNotes, LinesTakeTheEntryKindOnlyForTurnoverKinds) {
    writeNote(QStringLiteral("R"), noteFields(), {{"201", "1.00", "1.00", "r", "", "", ""}});
    // Each pair is the kind of the entry and the ROBR expected in the line. Kinds 1 and 2 pass
    // through; 5, 0 and 99 all give 0.
    const std::vector<std::pair<int, int>> cases{{5, 0}, {2, 2}, {1, 1}, {0, 0}, {99, 0}};
    // Every case has its own key and register, so no case finds an earlier reading to replace.
    int reg = 40;
    for (const auto& [kind, robr] : cases) {
        const NoteEntry e = entry(reg, reg, QStringLiteral("R"), kind);
        addEntry(e);
        ASSERT_TRUE(read(e)) << kind;
        EXPECT_EQ(lines(reg, QStringLiteral("ROBR")), QStringList{QString::number(robr)}) << kind;
        ++reg;
    }
}

TEST_F(OtherNotes, AnUnbalancedNoteIsReadOnlyOnOk) {
    writeNote(QStringLiteral("NB"), noteFields(), balanced());
    const NoteEntry e = entry(1, 30, QStringLiteral("NB"));
    addEntry(e);
    ASSERT_TRUE(read(e));
    const QStringList before = lines(30);
    const auto balanceBefore = balance(QStringLiteral("201"), period(5));

    // The credits are one cent short, 100.00 against 99.99, which is already enough to ask.
    writeNote(QStringLiteral("NB"), noteFields(),
              {{"201", "100.00", "0", "a", "", "", ""}, {"700", "0", "99.99", "b", "", "", ""}});
    ui().answer(core::Answer::Cancel);
    // Cancelling still counts as handled, so the result is true although nothing was read.
    EXPECT_TRUE(read(e));
    const QStringList asked = ui().texts(core::ScriptedInteraction::Kind::Question);
    // The question about reading again goes to the fixture's own function, so the balance question
    // is the only one here.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), QStringLiteral("KWOTA WN =          100.00\nKWOTA MA =           99.99\n"
                                            "Roznica  =            0.01 Czy doczytać notę !"));
    EXPECT_EQ(ui().log().back().text, QStringLiteral("Nota nie została doczytana"));
    // The earlier lines may not be lost before the answer is known: after Cancel both they and the
    // balance stand as before.
    EXPECT_EQ(lines(30), before);
    EXPECT_EQ(balance(QStringLiteral("201"), period(5)), balanceBefore);

    ui().answer(core::Answer::Ok);
    EXPECT_TRUE(read(e));
    EXPECT_EQ(lines(30), (QStringList{"1|201|100.00|0.00", "2|700|0.00|99.99"}));
    // The 60.00 of the first reading is gone from the balance and only the new 99.99 remains.
    EXPECT_EQ(balance(QStringLiteral("700"), period(5)), (std::vector<qint64>{0, 0, 0, 9999}));
}

TEST_F(OtherNotes, AFaultyNoteKeepsTheEarlierReading) {
    writeNote(QStringLiteral("OK"), noteFields(), balanced());
    const NoteEntry e = entry(1, 30, QStringLiteral("OK"));
    addEntry(e);
    ASSERT_TRUE(read(e));
    // The package number is compared too. Removing the lines and writing equal ones again would
    // give the same amounts, but could be told by a new package.
    const QStringList before = lines(30, QStringLiteral("LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_PACZKI"));
    const auto balanceBefore = balanceRows(period(5));

    struct Case {
        const char* what;
        Fields fields;
        Rows rows;
        QString order;
    };
    // In the cases of the amount and the account the first row is good and the second is faulty,
    // so a partial reading would be noticed. In the order case KONTO exists and only the second
    // column is missing.
    const std::vector<Case> cases{
        {"no KONTO column",
         {{"KONTA", 'C', 20, 0}, {"KWOTA_WN", 'N', 12, 2}, {"KWOTA_MA", 'N', 12, 2}, {"TRESC", 'C', 20, 0}},
         {{"201", "1.00", "1.00", "x"}},
         {}},
        {"an amount that is no number",
         {{"KONTO", 'C', 20, 0}, {"KWOTA_WN", 'C', 12, 0}, {"KWOTA_MA", 'N', 12, 2}, {"TRESC", 'C', 20, 0}},
         {{"201", "1.00", "1.00", "x"}, {"202", "12a", "0", "y"}},
         {}},
        {"an account the ledger cannot hold",
         {{"KONTO", 'C', 30, 0}, {"KWOTA_WN", 'N', 12, 2}, {"KWOTA_MA", 'N', 12, 2}, {"TRESC", 'C', 20, 0}},
         {{"201", "1.00", "0", "x"}, {"2010000000000000000000001", "0", "1.00", "y"}},
         {}},
        {"an order by a column the file lacks", noteFields(), balanced(), QStringLiteral("KONTO, BRAK DESC")},
    };
    for (const Case& c : cases) {
        writeNote(QStringLiteral("ZLA"), c.fields, c.rows);
        // The copy keeps the key and the register of the good entry, so a successful reading would
        // replace exactly the lines being guarded.
        NoteEntry bad = e;
        bad.SCIEZKA = QStringLiteral("C:\\DANE\\ZLA");
        bad.SORTOWANIE = c.order;
        ledger::notes::SaveEntry(dm().IBDatabaseZORV(), bad, e.KLUCZ);
        ui().clear();
        EXPECT_TRUE(read(bad)) << c.what;
        // Only the last two messages are compared, as others may come before them.
        EXPECT_EQ(ui().messages().mid(ui().messages().size() - 2),
                  (QStringList{"Blad w strukturze pliku wejsciowego", "Nota nie została doczytana"}))
            << c.what;
        EXPECT_EQ(lines(30, QStringLiteral("LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_PACZKI")), before)
            << c.what;
        EXPECT_EQ(balanceRows(period(5)), balanceBefore) << c.what;
    }
}

TEST_F(OtherNotes, TheEntryOrderDecidesThePositions) {
    writeNote(QStringLiteral("ORD"), noteFields(),
              {{"201", "1.00", "0", "a", "B", "", ""},
               {"202", "3.00", "0", "b", "A", "", ""},
               {"203", "3.00", "0", "c", "C", "", ""},
               {"700", "0", "7.00", "d", "A", "", ""}});
    NoteEntry e = entry(1, 30, QStringLiteral("ORD"));
    // Column names and the direction may be in small letters. The debits of 3.00 come first, where
    // A puts 202 before 203; then 201 with 1.00 and 700 with none. Positions 1 to 4 are given
    // after sorting.
    e.SORTOWANIE = QStringLiteral("kwota_wn desc, NR_DOWODU");
    addEntry(e);
    ASSERT_TRUE(read(e));
    EXPECT_EQ(lines(30, QStringLiteral("LP_REJ, KONTO")), (QStringList{"1|202", "2|203", "3|201", "4|700"}));
}

TEST_F(OtherNotes, EntriesThatAreNotReadStayTicked) {
    writeNote(QStringLiteral("X"), noteFields(), balanced());
    const NoteEntry noRegister = entry(1, 0, QStringLiteral("X"));
    // This entry has a register and an existing file; its kind alone keeps it from being read
    // here.
    const NoteEntry branch = entry(2, 30, QStringLiteral("X"), ledger::notes::kBranchCash);
    addEntry(noRegister);
    addEntry(branch);
    EXPECT_FALSE(read(noRegister));
    EXPECT_FALSE(read(branch));
    ASSERT_EQ(ui().messages().size(), 2);
    EXPECT_EQ(ui().messages().first(), QStringLiteral("Dla noty Nota 1 nie ma ustalonego rejestru"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year()), 0);
    // The active register is set to that of the branch entry even though no lines were read.
    EXPECT_EQ(core::g().ActiveRegister, QStringLiteral("30"));
}

TEST_F(OtherNotes, AClosedMonthRefusesEveryReading) {
    writeNote(QStringLiteral("X"), noteFields(), balanced());
    const NoteEntry e = entry(1, 30, QStringLiteral("X"));
    addEntry(e);
    QFile csv(folder() + QStringLiteral("n.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("KONTO\n201-1;100,50;0;Zaplata;x;7;\n");
    csv.close();
    closeMonth();
    EXPECT_TRUE(read(e));
    // Nothing is returned for a refusal. An optional holding 0 would count as true here, so a
    // refusal differs from a file without lines.
    EXPECT_FALSE(ledger::notes::ReadCsvNote(dm(), zapis(), csv.fileName()));
    // The listed note gives two messages, the closed month and the note not read, while the CSV
    // note gives only the first.
    EXPECT_EQ(ui().messages(),
              (QStringList{core::ClosedMonthText(), "Nota nie została doczytana", core::ClosedMonthText()}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year()), 0);
    // The missing register is not created either, so the refusal leaves no trace of the attempt.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REJESTRY WHERE REJ = 30")), 0);
}

TEST_F(OtherNotes, NotesKeyedByDocumentNumberShareARegister) {
    core::setProfileOption(QStringLiteral("NotesKeyedByDocumentNumber"), true);
    writeNote(QStringLiteral("A"), noteFields(), {{"201", "1.00", "1.00", "a", "", "", ""}});
    writeNote(QStringLiteral("B"), noteFields(), {{"202", "2.00", "2.00", "b", "", "", ""}});
    // Both entries use register 30, so the document number is the only thing that separates their
    // lines.
    const NoteEntry a = entry(1, 30, QStringLiteral("A"), 0, QStringLiteral("NA/1"));
    const NoteEntry b = entry(2, 30, QStringLiteral("B"), 0, QStringLiteral("NB/1"));
    addEntry(a);
    addEntry(b);
    ASSERT_TRUE(read(a));
    // This reading must neither ask nor remove the lines of NA/1; only the second reading of the
    // first note asks.
    ASSERT_TRUE(read(b));
    ASSERT_TRUE(read(a));
    EXPECT_EQ(questions_,
              QStringList{QStringLiteral("Ta nota NA/1 była już doczytana.Czy doczytać ponownie ?")});
    // Sorting the texts makes the check independent of the positions the two notes got in the
    // shared register.
    QStringList both = lines(30, QStringLiteral("KONTO, NR_DOWODU"));
    both.sort();
    EXPECT_EQ(both, (QStringList{"201|NA/1", "202|NB/1"}));
    // Read twice, the first note still counts once: 1.00 on each side.
    EXPECT_EQ(balance(QStringLiteral("201"), period(5)), (std::vector<qint64>{0, 0, 100, 100}));
}

TEST(OtherNotesCsvLine, FieldsAndRegisterFollowTheSemicolons) {
    struct Case {
        const char* line;
        std::optional<int> registerNo; // nothing: refused
        qint64 debit = 0, credit = 0;
        const char* text = "";
    };
    // The sixth field is the register only when a semicolon closes it: x;7; gives 7, but x;7 gives
    // 22. A line that ends with its fifth field needs a number there, so 5 is accepted and x
    // refused. Amounts take a comma or a point, 100,50 being 10050 cents and 3.5 being 350, and
    // text after the closed register is ignored.
    const std::vector<Case> cases{
        {"201-1;100,50;0;Zaplata;x;7;", 7, 10050, 0, "Zaplata"},
        {"201-1;100,50;0;Zaplata;x;7", 22, 10050, 0, "Zaplata"},
        {"201-1;100,50;0;Zaplata;5", 22, 10050, 0, "Zaplata"},
        {"201-1;0;3.5;Zwrot;x;8;dalej", 8, 0, 350, "Zwrot"},
        {"201-1;100,50;0;Zaplata;x", std::nullopt},
        {"201-1;100,50;0;Zaplata;5;", std::nullopt},
        {"201-1;100,50;0;Zaplata;x;y;", std::nullopt},
        {"201-1;;0;Zaplata;5", std::nullopt},
        {"201-1;1 0;0;Zaplata;5", std::nullopt},
        {"201-1;100;0;Zaplata", std::nullopt},
        // Amounts no line can hold: 19 digits, digits of other scripts, nothing.
        {"201-1;1234567890123456789;0;Zaplata;5", std::nullopt},
        {"201-1;0;99999999999999999999;Zaplata;5", std::nullopt},
        {"201-1;\uFF11\uFF10\uFF10,\uFF15\uFF10;0;Zaplata;5", std::nullopt},
        {"201-1;\u0661\u0660\u0660;0;Zaplata;5", std::nullopt},
        {"201-1; ;0;Zaplata;5", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<ledger::notes::CsvLine> l;
        // An amount too long for the type must be refused quietly. The result is declared outside
        // the macro because the checks below need it.
        EXPECT_NO_THROW(l = ledger::notes::ParseCsvLine(QString::fromUtf8(c.line))) << c.line;
        ASSERT_EQ(l.has_value(), c.registerNo.has_value()) << c.line;
        // A refused line ends here, since both the result and the expected register are empty and
        // may not be dereferenced.
        if (!l) continue;
        EXPECT_EQ(l->registerNo, *c.registerNo) << c.line;
        EXPECT_EQ(l->account, QStringLiteral("201-1")) << c.line;
        EXPECT_EQ(l->debit.cents(), c.debit) << c.line;
        EXPECT_EQ(l->credit.cents(), c.credit) << c.line;
        EXPECT_EQ(l->text, QString::fromUtf8(c.text)) << c.line;
    }
}

class OtherNotesCsv : public OtherNotes {
protected:
    // The same file name is used on every call, so a second call in one test would overwrite the
    // first file.
    QString csv(const QByteArray& content) {
        const QString path = folder() + QStringLiteral("nota.csv");
        QFile f(path);
        // EXPECT is used because the function returns a path, and the ASSERT macros work only in
        // functions returning void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        return path;
    }
};

TEST_F(OtherNotesCsv, LinesGoToTheirRegistersWithTheirBalances) {
    // The lines end with a carriage return and a line feed here, while other tests use the line
    // feed alone. Two of the lines differ only in the last semicolon, which sends them to
    // registers 7 and 22.
    const QString path =
        csv("KONTO;WN;MA;TRESC;X;REJ\r\n201-1;100,50;0;Zaplata;x;7;\r\n201-1;100,50;0;Zaplata;x;7\r\n"
            "201-1;0;201;Zwrot;5\r\n");
    EXPECT_EQ(ledger::notes::ReadCsvNote(dm(), zapis(), path), 3);
    // Positions run through the whole file and do not start again in each register: 1 in register
    // 7, then 2 and 3 in register 22. ROBR is 11 on all three lines.
    EXPECT_EQ(
        datatest::queryRows(
            dm().IBDatabaseZORV(),
            QStringLiteral("SELECT REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TRESC, ROBR, NR_DOWODU, "
                           "KOD, DATA, DATA_FAKTURY, DATA_WPLYWU, TERM_ZAPL, TYP_FK, RODZ_REK FROM FK_") +
                year() + QStringLiteral(" ORDER BY LP_REJ")),
        (QStringList{"7|1|201-1|100.50|0.00|Zaplata|11||0|30.12|30.12|30.12|30.12|1|5",
                     "22|2|201-1|100.50|0.00|Zaplata|11||0|30.12|30.12|30.12|30.12|1|5",
                     "22|3|201-1|0.00|201.00|Zwrot|11||0|30.12|30.12|30.12|30.12|1|5"}));
    // The balance is kept by account across registers: two debits of 100.50 make 20100 cents,
    // equal to the one credit of 201.00.
    EXPECT_EQ(balance(QStringLiteral("201-1"), period(5)), (std::vector<qint64>{0, 0, 20100, 20100}));
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(OtherNotesCsv, AFaultyLineLeavesNothingOfTheFile) {
    // The good line comes first, so it would stay in the ledger if lines were kept one by one.
    const QString path = csv("NR_DOWODU;DATA\n201-1;100,50;0;Zaplata;x;7;\n201-1;100,50;0;Zaplata;x\n");
    EXPECT_FALSE(ledger::notes::ReadCsvNote(dm(), zapis(), path));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Blad w strukturze pliku wejsciowego")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year()), 0);
    EXPECT_TRUE(balanceRows(period(5)).isEmpty());
}

TEST_F(OtherNotesCsv, AnAmountThatDoesNotFitLeavesNothingOfTheFile) {
    const QString path =
        csv("KONTO;WN;MA\n201-1;100,50;0;Zaplata;x;7;\n201-1;1234567890123456789;0;Zaplata;5\n");
    // The start value 0 makes the optional true, so the check below passes only if the call really
    // returned nothing.
    std::optional<int> read = 0;
    EXPECT_NO_THROW(read = ledger::notes::ReadCsvNote(dm(), zapis(), path));
    EXPECT_FALSE(read);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Blad w strukturze pliku wejsciowego")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year()), 0);
}

TEST_F(OtherNotesCsv, TheMarkWordsOfAFileCarryNoValues) {
    // The heading names columns that the data line does not fill. The line is read by position, as
    // account, debit, credit, text and the closing number.
    const QString path = csv("NR_DOWODU;NUMFAK;NRDOK;DATA\n201-1;1;0;t;5\n");
    EXPECT_EQ(ledger::notes::ReadCsvNote(dm(), zapis(), path), 1);
    // The brackets make the single blank stored as the document number visible.
    EXPECT_EQ(
        datatest::queryRows(
            dm().IBDatabaseZORV(),
            QStringLiteral("SELECT '[' || NR_DOWODU || ']', NUMFAK, NR_DOK, DATA, DATA_WPLYWU FROM FK_") +
                year()),
        QStringList{"[ ]|||30.12|30.12"});
}

TEST_F(OtherNotesCsv, AHeadingAloneReadsNothing) {
    const QString path = csv("KONTO;WN;MA\n");
    const auto n = ledger::notes::ReadCsvNote(dm(), zapis(), path);
    // Zero is a successful reading of no lines, unlike the empty result of a refused file, and the
    // count can therefore be dereferenced below.
    ASSERT_EQ(n, 0);
    EXPECT_EQ(ledger::notes::CsvReadText(*n), QStringLiteral("Doczytane 0 poz."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year()), 0);
}

TEST_F(OtherNotes, TheRegisterCheckAddsEachMissingRegisterOnce) {
    NoteEntry named = entry(1, 40, QStringLiteral("A"));
    named.TRESC = QStringLiteral("Rejestr noty z bardzo długą nazwą przekraczającą czterdzieści znaków");
    addEntry(named);
    // A second entry for register 40 must not add it again, and the name comes from the first
    // entry.
    addEntry(entry(2, 40, QStringLiteral("B")));
    addEntry(entry(3, 7, QStringLiteral("C")));
    addEntry(entry(4, 0, QStringLiteral("D"), ledger::notes::kBranchCustomers));
    addLedgerLine(period(5), 42, QStringLiteral("201"), 100, 0);
    // This line lies in another month than the active one, so its register 43 is not added.
    addLedgerLine(period(4), 43, QStringLiteral("201"), 100, 0);
    // Registers 40, from the entries, and 42, from the ledger line of month 5, make two. Register
    // 7 and the 0 of the branch entry do not count as missing.
    EXPECT_EQ(ledger::notes::CheckRegisters(dm(), zapis()), 2);
    // The registers added by the first check are now found, so running it again changes nothing.
    EXPECT_EQ(ledger::notes::CheckRegisters(dm(), zapis()), 0);
    EXPECT_EQ(datatest::queryRows(
                  dm().IBDatabaseZORV(),
                  QStringLiteral("SELECT REJ, NAZWA, TYP FROM REJESTRY WHERE REJ > 7 ORDER BY REJ")),
              (QStringList{QStringLiteral("40|") + named.TRESC.left(40) + QStringLiteral("|N"), "42||N"}));
}

} // namespace
} // namespace ledgertest
