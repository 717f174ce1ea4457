// Other notes loaded from a workbook: the general sheet with its skipped rows,
// the sales summary with its lines in the typed register and in register 5,
// a summary longer than a thousand rows, and the reading of a summary that
// packs each invoice, codes its columns and rebuilds the sales register.
#include "ledger/notes/SheetNotes.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "export/Sheet.h"
#include "ledger/notes/NoteReading.h"
#include "ledger/windows/fDoczytajNote.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/DataTestSupport.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

using ledger::notes::LoadSheetNote;
using ledger::notes::NoteKind;

// One row of a sales summary.
struct SummaryRow {
    QString invoice;
    // Cell values as given: nothing checks that net and vat add up to gross, so a test must choose
    // them so, as in 100.00 + 23.00 = 123.00. A row with gross 0 loads no lines.
    double gross, net, vat;
    // An empty value leaves cell E unwritten, and the row then gives no lines in register 5; FV/3
    // in the second test uses this.
    QString summaryAccount = QStringLiteral("100-1"); // E
    QString marker = QStringLiteral("x");             // B
};

// Seeds the accounts and registers the loads need, so that a missing-account message can be
// expected for "999" alone. The workbook, the register and the document number have defaults, so a
// test names them only when they matter.
class SheetNotes : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        core::clearProfileOverrides();
        core::setProfileOption(QStringLiteral("UsesSheetNotes"), true);
        // The year is part of the table name. Both placeholders are filled in one arg() call, so
        // the account text is not searched for placeholders itself.
        for (const char* account : {"201-1", "700-1", "249-1", "732-1", "732-5", "100-1", "221-00000"})
            exec(QStringLiteral("INSERT INTO KONTA%1 (KONTO, NAZWA) VALUES ('%2', 'k')")
                     .arg(year(), QLatin1String(account)));
        // The single argument fills both places of %1, so 5 gives the register number 5 and the
        // name 'R5'.
        for (int reg : {5, 10, 11})
            exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (%1, 'R%1', 'D')").arg(reg));
    }
    void TearDown() override {
        // A failed ASSERT leaves a test before its own delete, so a window still open is removed
        // here, ahead of the options and the base fixture. Deleting a null pointer does nothing.
        delete ledger::TfmDoczytajNote::instance();
        core::clearProfileOverrides();
        LedgerTest::TearDown();
    }
    QString path() const { return folder() + QStringLiteral("nota.xlsx"); }
    // A sales summary: the header row ("m-c" in B1), then one row each.
    void writeSummary(const std::vector<SummaryRow>& rows) {
        // Sheet rows and columns count from 0 here: row 0 is the header and index 9 is column J.
        dataexport::Sheet s;
        // ASSERT needs a void function and leaves only this helper; the calling test runs on after
        // a failure here.
        ASSERT_TRUE(s.start(path()));
        s.text(0, 0, QStringLiteral("lp"));
        // In the general sheet this cell holds "opis" instead, and the load then reports
        // salesSummary as false.
        s.text(0, 1, QStringLiteral("m-c"));
        // The first SummaryRow lands in sheet row 1, and the tests expect that same number as its
        // LP_REJ. A skipped row keeps its number: FV/3 is still position 3 after FV/2 was left
        // out.
        int r = 1;
        for (const SummaryRow& row : rows) {
            if (!row.marker.isEmpty()) s.text(r, 1, row.marker);
            s.text(r, 2, QStringLiteral("Sprzedaż ") + row.invoice);
            // Accounts of the two registers are mixed in one row: 732-5 here and 100-1 in E come
            // back in register 5, while 732-1 in F and 249-1 in G come back in register 10.
            s.text(r, 3, QStringLiteral("732-5"));
            if (!row.summaryAccount.isEmpty()) s.text(r, 4, row.summaryAccount);
            s.text(r, 5, QStringLiteral("732-1"));
            s.text(r, 6, QStringLiteral("249-1"));
            s.text(r, 8, row.invoice);
            // Net is written to J and R, and VAT to N and O, so a row of this helper is wholly at
            // 23 %. That is why N23 equals N and V23 equals V in the expected note.
            s.number(r, 9, row.net);  // J: net at 23 %
            s.number(r, 13, row.vat); // N: VAT
            s.number(r, 14, row.vat); // O: VAT at 23 %
            s.number(r, 17, row.net); // R: net
            s.number(r, 18, row.gross);
            ++r;
        }
        ASSERT_TRUE(s.save()) << s.error().toStdString();
    }
    // Returns the optional unchecked, because ASSERT cannot be used in a function with a result;
    // each caller asserts it.
    std::optional<ledger::notes::SheetLoad> load(int reg = 10, const QString& doc = QStringLiteral("RK/5")) {
        return LoadSheetNote(dm().IBDatabaseZORV(), path(), reg, doc);
    }
    QStringList noteRows(int reg, const QString& cols = QStringLiteral("LP_REJ, KONTO, KWOTA_WN, KWOTA_MA")) {
        // Within a position the debit lines come first and the credit lines follow by account
        // text, whatever order they were inserted in: 249-1 with 123.00, then 221-00000, then
        // 732-1. The arg() call belongs to the last literal only, so cols is never scanned for
        // placeholders.
        return datatest::queryRows(dm().IBDatabaseZORV(),
                                   QStringLiteral("SELECT ") + cols +
                                       QStringLiteral(" FROM NOTA_FK WHERE TYP = 9 AND REJ = %1 ORDER BY "
                                                      "LP_REJ, KWOTA_WN DESC, KONTO")
                                           .arg(reg));
    }
    QStringList ledgerLines(int reg, const QString& cols) {
        // Lines of one position are ordered by their key, not by side or account as in noteRows(),
        // so the expected lists of the two helpers differ in order.
        return datatest::queryRows(dm().IBDatabaseZORV(),
                                   QStringLiteral("SELECT ") + cols + QStringLiteral(" FROM FK_") + year() +
                                       QStringLiteral(" WHERE REJ = %1 ORDER BY LP_REJ, KLUCZ").arg(reg));
    }
    bool read(int reg, const QString& doc = QStringLiteral("RK/5")) {
        // The same month is given as first and last period, so one month is read. The document
        // number and the summary flag are set apart, since the window also supplies them from what
        // was typed and loaded.
        ledger::notes::NoteRequest rq{NoteKind::Other, reg, period(5), period(5), year()};
        rq.typedDocument = doc;
        rq.salesSummary = true;
        return ledger::notes::ReadNote(dm(), zapis(), rq);
    }
};

TEST_F(SheetNotes, GeneralSheetLoadsNumberedRowsOfKnownAccounts) {
    // An earlier load of the register goes; another register's note stays.
    exec(QStringLiteral("INSERT INTO NOTA_FK (TYP, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA) VALUES "
                        "(9, '%1', 10, 1, 'old', 1, 0)")
             .arg(period(5)));
    // Same type and month as the row above, so only the register number separates the row that
    // must go from the one that must stay.
    exec(QStringLiteral("INSERT INTO NOTA_FK (TYP, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA) VALUES "
                        "(9, '%1', 11, 1, 'other', 1, 0)")
             .arg(period(5)));
    dataexport::Sheet s;
    ASSERT_TRUE(s.start(path()));
    s.text(0, 0, QStringLiteral("konto"));
    s.text(0, 1, QStringLiteral("opis"));
    // Rows 1, 2 and 6 load. Row 3 has amount zero, row 4 a text that is no number and row 5 an
    // unknown account. Row 6 shows that the text "7.5" is read as 7.50 and that an empty side goes
    // to credit.
    const struct {
        const char* account;
        const char* amountText; // a text cell when set
        double amount;
        const char* side;
    } rows[] = {
        {"201-1", nullptr, 123.45, "WN"}, {"700-1", nullptr, 123.45, "MA"}, {"201-1", nullptr, 0, "WN"},
        {"201-1", "abc", 0, "WN"},        {"999", nullptr, 5, "WN"},        {"700-1", "7.5", 0, ""},
    };
    int r = 1;
    for (const auto& row : rows) {
        s.text(r, 0, QLatin1String(row.account));
        s.text(r, 1, QStringLiteral("Wiersz ") + QString::number(r));
        if (row.amountText)
            s.text(r, 2, QLatin1String(row.amountText));
        else
            s.number(r, 2, row.amount);
        s.text(r, 3, QLatin1String(row.side));
        s.text(r, 5, QStringLiteral("FV/") + QString::number(r));
        s.date(r, 6, QDate(year().toInt(), 5, 3));
        ++r;
    }
    ASSERT_TRUE(s.save());

    QStringList labels;
    // The callback receives each progress text. It is expected once per row added, not per row
    // read, and once more with the total, so three added rows of six give four texts.
    const auto done = LoadSheetNote(dm().IBDatabaseZORV(), path(), 10, QString(40, u'N'),
                                    [&](const QString& t) { labels << t; });
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->salesSummary);
    EXPECT_EQ(done->label, QStringLiteral("Dopisane 3 z 6 poz."));
    EXPECT_EQ(labels, (QStringList{"Dopisane 1", "Dopisane 2", "Dopisane 3", "Dopisane 3 z 6 poz."}));
    // Only the unknown account is reported; the zero amount and the text "abc" are passed over
    // without a message.
    EXPECT_EQ(ui().messages(), QStringList{"Brak konta 999"});
    // LP_REJ is the row's place in the sheet, so the numbers run 1, 2, 6 with no closing of the
    // gap. K_SYNT is the account up to the dash: 201-1 gives 201.
    EXPECT_EQ(
        noteRows(10, QStringLiteral("LP_REJ, KOD, KONTO, K_SYNT, KWOTA_WN, KWOTA_MA, NUMFAK, TRESC, "
                                    "CAST(DATA AS VARCHAR(10)), NUMPOFAK, FLAGA, ROKMC")),
        (QStringList{
            QStringLiteral("1|0|201-1|201|123.45|0.00|FV/1|Wiersz 1|%1-05-03||0|%2").arg(year(), period(5)),
            QStringLiteral("2|0|700-1|700|0.00|123.45|FV/2|Wiersz 2|%1-05-03||0|%2").arg(year(), period(5)),
            QStringLiteral("6|0|700-1|700|0.00|7.50|FV/6|Wiersz 6|%1-05-03||0|%2").arg(year(), period(5))}));
    // The typed document number is cut to the column's 33 characters.
    EXPECT_EQ(noteRows(10, QStringLiteral("DISTINCT NR_DOWODU")), QStringList{QString(33, u'N')});
    EXPECT_EQ(noteRows(11, QStringLiteral("KONTO")), QStringList{"other"});
}

TEST_F(SheetNotes, SummaryRowGivesLinesInTheTypedRegisterAndInRegisterFive) {
    writeSummary({{QStringLiteral("FV/1"), 123.00, 100.00, 23.00},
                  {QStringLiteral("FV/2"), 0, 0, 0},                                         // gross 0
                  {QStringLiteral("FV/3"), 50, 50, 0, QString()},                            // no VAT, no E
                  {QStringLiteral("FV/4"), 10, 10, 0, QStringLiteral("100-1"), QString()}}); // no marker
    const auto done = load();
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->salesSummary);
    // The count is of sheet rows that gave lines, here FV/1 and FV/3, not of the nine lines
    // written.
    EXPECT_EQ(done->label, QStringLiteral("Dopisane 2 poz."));
    // FV/1 debits the gross 123.00 and credits net 100.00 and VAT 23.00. FV/3 has VAT 0, so its
    // VAT line is left out and 50.00 stands against 50.00.
    EXPECT_EQ(noteRows(10), (QStringList{"1|249-1|123.00|0.00", "1|221-00000|0.00|23.00",
                                         "1|732-1|0.00|100.00", "3|249-1|50.00|0.00", "3|732-1|0.00|50.00"}));
    // Only FV/1 has an account in E. Its four lines balance at 146.00 a side: debits 123.00 +
    // 23.00, credits 23.00 + 123.00.
    EXPECT_EQ(noteRows(5), (QStringList{"1|100-1|123.00|0.00", "1|342-00000|23.00|0.00", "1|100-1|0.00|23.00",
                                        "1|732-5|0.00|123.00"}));
    // Every line of a row carries the row's invoice, date and VAT columns.
    const QDate monthEnd(year().toInt(), 5, 31);
    // DISTINCT gives a single row only if all four lines agree in these columns. The summary
    // written here has no date cell, so the date expected is the last day of the month.
    EXPECT_EQ(
        noteRows(5, QStringLiteral(
                        "DISTINCT KOD, NUMFAK, TRESC, CAST(DATA AS VARCHAR(10)), N23, V23, N, V, NR_DOWODU")),
        QStringList{QStringLiteral("1|FV/1|Sprzedaż FV/1|%1|100.00|23.00|100.00|23.00|RK/5")
                        .arg(monthEnd.toString(Qt::ISODate))});
}

TEST_F(SheetNotes, LongSummaryIsReadToItsLastRow) {
    std::vector<SummaryRow> rows;
    // The empty account in E keeps register 5 out of it, leaving three lines a row: gross, net and
    // VAT. 1500 rows therefore make the 4500 lines counted below.
    for (int i = 1; i <= 1500; ++i)
        rows.push_back({QStringLiteral("FV/%1").arg(i), 12.30, 10.00, 2.30, QString()});
    writeSummary(rows);
    const auto done = load();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->added, 1500);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NOTA_FK WHERE TYP = 9 AND REJ = 10")), 4500);
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(LP_REJ) FROM NOTA_FK WHERE TYP = 9 AND REJ = 10")), 1500);
}

TEST_F(SheetNotes, ReadingASummaryPacksInvoicesCodesColumnsAndRebuildsTheSalesRegister) {
    writeSummary(
        {{QStringLiteral("FV/1"), 123.00, 100.00, 23.00}, {QStringLiteral("FV/2"), 61.50, 50.00, 11.50}});
    ASSERT_TRUE(load());
    // The document number of a shown note comes from its first row.
    EXPECT_EQ(ledger::notes::FirstNoteDocument(dm().IBDatabaseZORV(),
                                               {NoteKind::Other, 10, period(5), period(5), year()}),
              QStringLiteral("RK/5"));
    // Read twice on purpose: the second reading must replace the first. If it only added, the
    // lists below would hold each line twice.
    ASSERT_TRUE(read(10));
    ASSERT_TRUE(read(10));
    EXPECT_EQ(ledgerLines(10, QStringLiteral("LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KOL_REJ, NR_DOWODU")),
              (QStringList{"1|249-1|123.00|0.00|909|RK/5", "1|732-1|0.00|100.00|906|RK/5",
                           "1|221-00000|0.00|23.00|907|RK/5", "2|249-1|61.50|0.00|909|RK/5",
                           "2|732-1|0.00|50.00|906|RK/5", "2|221-00000|0.00|11.50|907|RK/5"}));
    // Register 5 is read too; its first line has no code yet, later ones keep the last.
    EXPECT_EQ(ledgerLines(5, QStringLiteral("LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KOL_REJ")),
              (QStringList{"1|100-1|123.00|0.00|0", "1|100-1|0.00|23.00|0", "1|732-5|0.00|123.00|906",
                           "1|342-00000|23.00|0.00|906", "2|100-1|61.50|0.00|906", "2|100-1|0.00|11.50|906",
                           "2|732-5|0.00|61.50|906", "2|342-00000|11.50|0.00|906"}));
    // One package per invoice.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT NR_PACZKI) FROM FK_") + year() +
                    QStringLiteral(" WHERE REJ = 10")),
              2);
    // HAVING keeps only invoices spread over several packages. There are none, so the query
    // returns no row and the count is 0; with the two packages counted above, that makes one for
    // each invoice.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT NR_PACZKI) FROM FK_") + year() +
                    QStringLiteral(" WHERE REJ = 10 GROUP BY NUMFAK HAVING COUNT(DISTINCT NR_PACZKI) > 1")),
              0);
    // The sales register holds the document's invoices once, from the second reading's packages.
    EXPECT_EQ(
        datatest::queryRows(
            dm().IBDatabaseZORV(),
            QStringLiteral(
                "SELECT R.NUMFAK, R.NR_DOK, R.WARTOSC, R.NETTO, R.DO_OPODAT, R.PODATEK, R.WAR_23, R.VAT_23, "
                "R.LP_REJ, R.ROBR, R.FV, R.FANO, R.RF, R.KOD, R.PROC_JPK, R.KOMPUTER, R.NIP, R.NAZWA, "
                "R.TRESC, "
                "R.ROKMCFK, (SELECT COUNT(*) FROM FK_%1 F WHERE F.NR_PACZKI = R.NR_PACZKI) FROM REJSPRZ R "
                "WHERE R.REJ = 10 ORDER BY R.NUMFAK")
                .arg(year())),
        (QStringList{QStringLiteral("FV/1|RK/5|123.00|100.00|100.00|23.00|100.00|23.00|1|2|1|0|2|1|RO,|432|"
                                    "BRAK|BRAK|Sprzedaż FV/1|%1|3")
                         .arg(period(5)),
                     QStringLiteral("FV/2|RK/5|61.50|50.00|50.00|11.50|50.00|11.50|2|2|1|0|2|1|RO,|432|"
                                    "BRAK|BRAK|Sprzedaż FV/2|%1|3")
                         .arg(period(5))}));
    // Register 5 gets ledger lines from the reading but no rows in the sales register.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REJSPRZ WHERE REJ = 5")), 0);
    // One message per reading, although each reading covers registers 10 and 5.
    EXPECT_EQ(ui().messages(), (QStringList{"Nota została doczytana", "Nota została doczytana"}));
}

TEST_F(SheetNotes, TheWindowLoadsASheetForOtherNotesOnlyAndReadsItAsASummary) {
    writeSummary({{QStringLiteral("FV/1"), 123.00, 100.00, 23.00}});
    struct Case {
        const char* kind;
        const char* document;
        const char* reg;
        bool enabled;
    };
    // Each of the first three cases lacks one condition: the kind "D", a register, a document
    // number that is not blank. The last meets all three.
    for (const Case& c : {Case{"S", "RK/5", "10", false}, Case{"D", "RK/5", "", false},
                          Case{"D", " ", "10", false}, Case{"D", "RK/5", "10", true}}) {
        core::g().RegisterKind = QLatin1String(c.kind);
        auto* w = ledger::TfmDoczytajNote::Pokaz();
        ASSERT_NE(w->Button1(), nullptr);
        w->edNR_DOWODU()->setText(QLatin1String(c.document));
        w->edREJ()->setText(QLatin1String(c.reg));
        EXPECT_EQ(w->Button1()->isEnabled(), c.enabled) << c.kind << c.document << c.reg;
        // Deleted inside the loop so that the next case opens a window under its own RegisterKind.
        delete w;
    }
    // Without the option the controls do not exist.
    core::setProfileOption(QStringLiteral("UsesSheetNotes"), false);
    auto* plain = ledger::TfmDoczytajNote::Pokaz();
    EXPECT_EQ(plain->Button1(), nullptr);
    delete plain;
    core::setProfileOption(QStringLiteral("UsesSheetNotes"), true);

    core::g().RegisterKind = QStringLiteral("D");
    auto* w = ledger::TfmDoczytajNote::Pokaz();
    w->edNR_DOWODU()->setText(QStringLiteral("RK/5"));
    w->edREJ()->setText(QStringLiteral("10"));
    // The answer must be in place before the click, which opens the dialog and waits for it. The
    // cast is unchecked, so the next modal dialog has to be the file dialog.
    ui().answerModal([&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(path());
        return QDialog::Accepted;
    });
    w->Button1Click();
    EXPECT_EQ(w->lblDopisane()->text(), QStringLiteral("Dopisane 1 poz."));
    EXPECT_TRUE(w->salesSummary());
    // Choosing the register shows the note; its reading takes register 5 along.
    w->SetRegister(10);
    ASSERT_TRUE(w->ShowNote());
    ui().answer(core::Answer::Yes);
    w->btnDoczytajClick();
    // The single invoice makes one sales register row, and its four register 5 lines are counted
    // below.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REJSPRZ WHERE REJ = 10 AND NR_DOK = 'RK/5'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year() + QStringLiteral(" WHERE REJ = 5")),
              4);
    delete w;
    // A window shown again has no summary loaded; a cancelled dialog loads the file chosen before.
    w = ledger::TfmDoczytajNote::Pokaz();
    EXPECT_FALSE(w->salesSummary());
    w->edNR_DOWODU()->setText(QStringLiteral("RK/6"));
    w->edREJ()->setText(QStringLiteral("11"));
    ui().answerModal([](QDialog&) { return QDialog::Rejected; });
    w->Button1Click();
    // The three lines are gross, net and VAT of FV/1, from the file picked in the earlier window,
    // now under register 11 and RK/6.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NOTA_FK WHERE REJ = 11 AND NR_DOWODU = 'RK/6'")), 3);
    delete w;
}

TEST(SheetNoteRegister, TypedRegisterIsAWholeNumber) {
    // Spaces around the number are accepted. A text that only begins with a number is refused
    // whole: "1.5" does not become 1, nor "5;DROP" 5.
    const struct {
        const char* text;
        std::optional<int> reg;
    } cases[] = {{"12", 12},
                 {" 7 ", 7},
                 {"1.5", std::nullopt},
                 {"abc", std::nullopt},
                 {"", std::nullopt},
                 {"5;DROP", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ledger::notes::TypedRegister(QLatin1String(c.text)), c.reg) << c.text;
}

} // namespace
} // namespace ledgertest
