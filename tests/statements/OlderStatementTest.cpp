// The older balance statement, the other reports and the older income
// statement: the lines computed over the monthly balances by side code and
// period, the printouts with their row expressions and the change of the
// month, the spreadsheet of the lines printed, and the two windows as a
// bookkeeper drives them from the analyses hub and the list of other reports.
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "statements/engine/StatementPrintout.h"
#include "statements/older/OlderStatements.h"
#include "statements/older/dWydruki.h"
#include "statements/windows/RegisterWindows.h"
#include "statements/windows/fAnalizyFK.h"
#include "tests/statements/StatementFixture.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/support/typing/Typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

namespace statementtest {
namespace {

using statements::older::OlderStatement;
using statements::older::ReportPeriod;

// Fixture for the lines, printouts and spreadsheets. It posts a small ledger into the year's
// balances and owns the report module. A print port callback turns a composite printout into a PDF
// and its text, which the tests then read. Definitions are not posted here: a test calls
// balanceRows(), incomeRows() or row() before it prepares anything.
class OlderStatements : public StatementTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    // The base SetUp goes first, because dm(), year() and folder() are used right after it.
    // ensureBalances() has to precede the put() calls, which insert into the balances table of
    // that year.
    void SetUp() override {
        StatementTest::SetUp();
        ensureBalances(year());
        core::ParamStore().SetCompanyName(QStringLiteral("Spółdzielnia Źródło"));
        module_ = std::make_unique<statements::older::TdmWydruki>(dm());
        // The global holds a plain pointer while module_ keeps the ownership, so TearDown clears
        // the global before it destroys the module.
        statements::older::setDmWydruki(module_.get());
        // Runs inside the preparing call when a composite report reaches the port, so text_ and
        // previews_ are current once PrepareOlderStatement() or the button press returns.
        printPort_.onComposite = [this](const report::CompositeReport& doc) {
            // The print time is fixed so that a printed clock cannot make the text differ from the
            // stored reference between runs.
            for (report::Report* r : doc.reports)
                r->printTime = QDateTime(QDate(2024, 12, 13), QTime(10, 5));
            pdf_ = folder() + QStringLiteral("/older.pdf");
            QString error;
            EXPECT_TRUE(report::writePdf(doc, pdf_, &error)) << error.toStdString();
            // The working year becomes YYYY in the extracted text, so the references and the
            // expected captions hold whatever year the fixture uses.
            text_ = reporttest::pdfText(pdf_).replace(year(), QStringLiteral("YYYY"));
            ++previews_;
        };
        // Fixed assets with an opening balance, an account without movement,
        // a revenue account with an opening credit, two cost accounts.
        put(QStringLiteral("010"), 1, 1000, 0, 0, 0);
        // WN0 and MA0 carry the state before the month, WN and MA its own movement. Account 010
        // therefore opens the year with 1000 and stands at 1200 + 300 = 1500 at the end of March.
        put(QStringLiteral("010"), 3, 1200, 0, 300, 0);
        put(QStringLiteral("011"), 3, 0, 0, 0, 0);
        // The three months of 700 form a chain: 30 + 100 = 130 opens February, 130 + 50 = 180
        // opens March, and 180 + 70 = 250 closes it. A changed amount has to be carried into the
        // following months by hand.
        put(QStringLiteral("700"), 1, 0, 30, 0, 100);
        put(QStringLiteral("700"), 2, 0, 130, 0, 50);
        put(QStringLiteral("700"), 3, 0, 180, 0, 70);
        put(QStringLiteral("401"), 1, 0, 0, 100, 0);
        put(QStringLiteral("401"), 3, 100, 0, 150, 0);
        put(QStringLiteral("402"), 3, 0, 0, 30, 0);
        // Another login's lines stay as they are.
        exec(QStringLiteral("INSERT INTO TEMP_TRAWYN (KOMPUTER, KLUCZYK, KONTO) VALUES (99, 1, 'obcy')"));
    }
    void TearDown() override {
        // The global is cleared while the module still exists, so it never points at a destroyed
        // one. The base TearDown comes last.
        statements::older::setDmWydruki(nullptr);
        module_.reset();
        StatementTest::TearDown();
    }
    // Posts one month of one account. The name becomes "Konto " plus the account number, which is
    // the description the expected lines show where a definition row has none of its own.
    void put(const QString& account, int month, double wn0, double ma0, double wn, double ma) {
        // The year is part of the table's name and cannot be bound as a parameter, so it is joined
        // into the SQL text while the values are bound.
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("INSERT INTO FKMIES") + year() +
                QStringLiteral(" (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, NAZWA, TYP) "
                               "VALUES (:K, :R, :WN0, :MA0, :WN, :MA, :N, 'B')"),
            {{QStringLiteral("K"), account},
             {QStringLiteral("R"), period(year(), month)},
             {QStringLiteral("WN0"), wn0},
             {QStringLiteral("MA0"), ma0},
             {QStringLiteral("WN"), wn},
             {QStringLiteral("MA"), ma},
             {QStringLiteral("N"), QStringLiteral("Konto ") + account}});
    }
    // Adds one definition row: nr picks the definition, lp its place, str the side code, and zA
    // and zB the signs feeding the running sums A and B. An empty czySuma is stored as NULL,
    // unlike the other texts, which are passed on as they are.
    void row(const char* table, int nr, double lp, const QString& dane, const QString& str,
             const QString& druk = QStringLiteral("T"), const QString& opis = {}, const QString& czySuma = {},
             const QString& zA = {}, const QString& zB = {}) {
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("INSERT INTO %1 (NR, LP, DANE, STR, OPIS, DRUK, CZY_SUMA, Z_A, Z_B) VALUES "
                           "(:NR, :LP, :D, :S, :O, :P, :CS, :ZA, :ZB)")
                .arg(QLatin1String(table)),
            {{QStringLiteral("NR"), nr},
             {QStringLiteral("LP"), lp},
             {QStringLiteral("D"), dane},
             {QStringLiteral("S"), str},
             {QStringLiteral("O"), opis},
             {QStringLiteral("P"), druk},
             {QStringLiteral("CS"), czySuma.isEmpty() ? fb::Value() : fb::Value(czySuma)},
             {QStringLiteral("ZA"), zA},
             {QStringLiteral("ZB"), zB}});
    }
    // Definition 9999 with one row for each case: a heading, two accounts feeding A, an unknown
    // side code, a summed mask feeding B, an expression over both sums, and a rule.
    void balanceRows() {
        row("FKDEFBIL", 9999, 1, QStringLiteral("AKTYWA"), {}, QStringLiteral("B"), QStringLiteral("Aktywa"));
        row("FKDEFBIL", 9999, 2, QStringLiteral("010"), QStringLiteral("SA"), QStringLiteral("T"), {}, {},
            QStringLiteral("+"));
        row("FKDEFBIL", 9999, 3, QStringLiteral("011"), QStringLiteral("SA"), QStringLiteral("T"), {}, {},
            QStringLiteral("+"));
        row("FKDEFBIL", 9999, 4, QStringLiteral("010"), QStringLiteral("BW"));
        // With CZY_SUMA "T" the mask gives one total line instead of a line per account. DRUK is
        // empty, so the total stays out of the printed lines but still feeds B.
        row("FKDEFBIL", 9999, 5, QStringLiteral("0%"), QStringLiteral("SA"), QString(),
            QStringLiteral("Razem 0"), QStringLiteral("T"), {}, QStringLiteral("+"));
        row("FKDEFBIL", 9999, 6, QStringLiteral("[ZA]+[ZB]"), {}, QStringLiteral("T"),
            QStringLiteral("Suma"));
        row("FKDEFBIL", 9999, 7, QStringLiteral("--"), {});
    }
    // Definition 1 of the income statement. The first mask expands to a line per cost account and
    // feeds no sum. A collects only 402 and 700, so it becomes 30 + 220 = 250 for the year and 30
    // + 70 = 100 for March.
    void incomeRows() {
        row("FKDEFRAWY", 1, 1, QStringLiteral("4%"), QStringLiteral("WN"), QStringLiteral("T"),
            QStringLiteral("Koszty działalności"));
        row("FKDEFRAWY", 1, 2, QStringLiteral("402"), QStringLiteral("WN"), QStringLiteral("N"), {}, {},
            QStringLiteral("+"));
        row("FKDEFRAWY", 1, 3, QStringLiteral("700"), QStringLiteral("MA"), QStringLiteral("T"), {}, {},
            QStringLiteral("+"));
        row("FKDEFRAWY", 1, 4, QStringLiteral("[ZA]"), {}, QStringLiteral("T"), QStringLiteral("Razem A"));
    }
    // Computes the lines into TEMP_TRAWYN under the current session number. lines() and sheet()
    // read session 11, so the fixture's session has to be that one for the tests to find them.
    void prepare(OlderStatement kind, int nr, ReportPeriod p = ReportPeriod::YearToDate) {
        statements::older::PrepareOlderLines(dm().IBDatabaseZORV(), kind, nr, p,
                                             statements::older::ActiveOlderPeriod(), core::g().SessionNumber);
    }
    // "TYP|KONTO|OPIS|KWOTA_WN|KWOTA_MA|KRESKA" of the login's lines in the order produced.
    QStringList lines(int session = 11) {
        // PROCENT follows KRESKA as a seventh value. Texts are trimmed and amounts go through
        // amount(), so the expected strings can be compared exactly.
        QStringList out;
        fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
            fb::Query q(dm().IBDatabaseZORV(), tr);
            q.setSql(QStringLiteral(
                "SELECT TYP, KONTO, OPIS, KWOTA_WN, KWOTA_MA, KRESKA, PROCENT FROM TEMP_TRAWYN "
                "WHERE KOMPUTER = :K ORDER BY KLUCZYK"));
            q.setParam(QStringLiteral("K"), session);
            for (q.open(); !q.eof(); q.next())
                out << QStringList{q.field(0).toString(),           q.field(1).toString().trimmed(),
                                   q.field(2).toString().trimmed(), amount(q.field(3).toDouble()),
                                   amount(q.field(4).toDouble()),   q.field(5).toString().trimmed(),
                                   amount(q.field(6).toDouble())}
                           .join(u'|');
        });
        return out;
    }
    // The spreadsheet's columns and rows, as the export window gets them.
    QStringList sheet(OlderStatement kind) {
        data::OwnedList sheet;
        // Reads what an earlier preparation left for session 11; it prepares nothing itself, so a
        // statement must have been prepared first.
        statements::older::OpenOlderSpreadsheet(*module_, sheet, kind, 11);
        data::DataSet& ds = sheet.dataSet();
        QStringList names;
        for (int i = 0; i < ds.fieldCount(); ++i)
            names << ds.field(i).name;
        // The column names form the first entry, so a caller interested in the values alone skips
        // it with mid(1).
        QStringList out{names.join(u'|')};
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList r;
            // LP is printed as a bare number, so 1.0 reads "1". The next two columns are trimmed
            // text, and from the fourth on they are amounts with two decimals.
            for (int i = 0; i < ds.fieldCount(); ++i)
                r << (i == 0   ? QString::number(ds.value(names.at(i)).toDouble())
                      : i >= 3 ? amount(ds.value(names.at(i)).toDouble())
                               : ds.value(names.at(i)).toString().trimmed());
            out << r.join(u'|');
        }
        ds.close();
        return out;
    }

    std::unique_ptr<statements::older::TdmWydruki> module_;
    // Path of the last PDF written and its text with the year replaced. A new printout overwrites
    // both.
    QString pdf_, text_;
    // Number of composite printouts received, so a window test can tell that one press printed
    // exactly once.
    int previews_ = 0;
};

// Checks the stored lines before any printing. Headings and rules get TYP 0 and are told apart by
// KRESKA 2 and 1.
TEST_F(OlderStatements, BalanceLinesByTheSideCodeOfEveryRow) {
    balanceRows();
    prepare(OlderStatement::Balance, 9999);
    // The total of the mask 0% keeps the last account it met, 011, beside its own description. The
    // expression line still holds zeros here, because its text is evaluated only when the
    // statement is laid out.
    EXPECT_EQ(lines(), (QStringList{
                           "0|AKTYWA|Aktywa|0.00|0.00|2|0.00",
                           "1|010|Konto 010|1000.00|1500.00||0.00",
                           // No movement: the line still prints, with zeros.
                           "1|011|Konto 011|0.00|0.00||0.00",
                           // A side code the server does not know gives zeros.
                           "1|010|Konto 010|0.00|0.00||0.00",
                           "1|011|Razem 0|1000.00|1500.00||0.00",
                           "1|[ZA]+[ZB]|Suma|0.00|0.00||0.00",
                           "0|||0.00|0.00|1|0.00",
                       }));
    // The line stored for session 99 in SetUp must survive, which shows that preparing replaces
    // only the lines of its own session.
    EXPECT_EQ(lines(99).size(), 1);
}

// The same row is stored under two definition numbers, so the differences come from the kind and
// the period alone. The balance closes at 250, the other report gives 250 - 30 = 220 for the year
// and 70 for March, and the opening 30 stays in the first amount throughout.
TEST_F(OlderStatements, AnOtherReportTakesTheMonthOrTheYearWithoutTheOpeningBalance) {
    row("FKDEFBIL", 9999, 1, QStringLiteral("700"), QStringLiteral("MA"));
    row("FKDEFBIL", 5, 1, QStringLiteral("700"), QStringLiteral("MA"));
    struct Case {
        OlderStatement kind;
        int nr;
        ReportPeriod period;
        const char* line;
    };
    const Case cases[] = {
        // The end of the active month, opening balance included.
        {OlderStatement::Balance, 9999, ReportPeriod::YearToDate, "1|700|Konto 700|30.00|250.00||0.00"},
        {OlderStatement::OtherReport, 5, ReportPeriod::YearToDate, "1|700|Konto 700|30.00|220.00||0.00"},
        {OlderStatement::OtherReport, 5, ReportPeriod::ActiveMonth, "1|700|Konto 700|30.00|70.00||0.00"},
    };
    // The cases share one session, so finding a single line after each pass also shows that a new
    // preparation replaces the previous lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        prepare(c.kind, c.nr, c.period);
        EXPECT_EQ(lines(), QStringList{QString::fromUtf8(c.line)});
    }
}

TEST_F(OlderStatements, BalancePrintoutAndSpreadsheetOfThePrintedLines) {
    balanceRows();
    // Kind and definition keep the request's defaults, which the result shows to be the balance
    // under 9999, the only definition stored here.
    statements::older::TdmWydruki::OlderRequest r;
    r.title = QStringLiteral("BILANS SPORZĄDZONY NA DZIEŃ 31.03.") + year();
    r.valueCaption = QStringLiteral("Stan na 31.03.") + year();
    r.spreadsheet = true;
    ASSERT_TRUE(module_->PrepareOlderStatement(r)) << ui().messages().join(u'|').toStdString();
    EXPECT_TRUE(reporttest::matchesReference(text_, QStringLiteral("older-balance.txt"), pdf_));
    // Only lines printed "T" or "B"; the expression line with its computed values.
    EXPECT_EQ(sheet(OlderStatement::Balance), (QStringList{
                                                  "LP|KONTO|OPIS|POCZ_ROKU|STAN_OBECNY",
                                                  "1|AKTYWA|Aktywa|0.00|0.00",
                                                  "2|010|Konto 010|1000.00|1500.00",
                                                  "3|011|Konto 011|0.00|0.00",
                                                  "4|010|Konto 010|0.00|0.00",
                                                  "6||Suma|2000.00|3000.00",
                                                  "7|||0.00|0.00",
                                              }));
}

// PROCENT compares the active month with the average of the months before it. For 401 that is (250
// - 150) / 2 = 50, and 150 is 200 percent above it. For 700 it is (220 - 70) / 2 = 75, and 70 lies
// 6.67 percent below.
TEST_F(OlderStatements, IncomeStatementComparesTheMonthWithTheAverage) {
    incomeRows();
    statements::older::TdmWydruki::OlderRequest r;
    r.kind = OlderStatement::Income;
    r.definition = 1;
    r.spreadsheet = true;
    ASSERT_TRUE(module_->PrepareOlderStatement(r)) << ui().messages().join(u'|').toStdString();
    EXPECT_TRUE(reporttest::matchesReference(text_, QStringLiteral("older-income.txt"), pdf_));
    // The mask's description on every account; the line printed "N" left out.
    EXPECT_EQ(sheet(OlderStatement::Income), (QStringList{
                                                 "LP|KONTO|OPIS|WART_NARA|WART_AKT|PROCENT",
                                                 "1|401|Koszty działalności|250.00|150.00|200.00",
                                                 "1|402|Koszty działalności|30.00|30.00|0.00",
                                                 "3|700|Konto 700|220.00|70.00|-6.67",
                                                 "4||Razem A|250.00|100.00|33.33",
                                             }));

    // The first month of the year computes no change.
    activate(1);
    // The same request is prepared again after the active month changed. January has no earlier
    // months to average, so the change column has to be zero on every line.
    ASSERT_TRUE(module_->PrepareOlderStatement(r));
    for (const QString& l : sheet(OlderStatement::Income).mid(1))
        EXPECT_TRUE(l.endsWith(QStringLiteral("|0.00"))) << l.toStdString();
}

// Adds the registered windows to the ledger and print port of the base fixture, so a test can
// start at the hub and press buttons by their captions.
class OlderStatementWindows : public OlderStatements {
protected:
    void SetUp() override {
        OlderStatements::SetUp();
        core::ResetMenuWindows();
        statements::RegisterWindows();
        QFile(folder() + QStringLiteral("nieDavuv.dat")).open(QIODevice::WriteOnly);
    }
    // Windows are closed and their pending events handled while the report module and the database
    // still exist; the base TearDown removes those afterwards.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        typing::settle();
        core::ResetMenuWindows();
        QFile::remove(folder() + QStringLiteral("nieDavuv.dat"));
        OlderStatements::TearDown();
    }
    // Finds a window by its object name among the visible widgets only, so a closed one that has
    // not been deleted yet is not picked up. Gives nullptr when there is none.
    static QWidget* shown(const QString& objectName) {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == objectName && w->isVisible()) return w;
        return nullptr;
    }
    // Opens the hub, presses the button with the given caption and returns the window that
    // appears, already activated. The result is null when the window did not open, so callers
    // assert it before use.
    QWidget* fromHub(const QString& caption, const QString& window) {
        QWidget* hub = statements::TfmAnalizyFK::Pokaz();
        typing::activate(hub);
        EXPECT_TRUE(typing::pressButton(caption, hub));
        typing::settle();
        QWidget* w = shown(window);
        if (w) typing::activate(w);
        return w;
    }
};

// The window is held by a QPointer because leaving it deletes the widget; the last check relies on
// the pointer turning null by itself.
TEST_F(OlderStatementWindows, TheBalanceWindowPreparesItsStatementAndHandsTheLinesToTheSpreadsheet) {
    balanceRows();
    QPointer<QWidget> w = fromHub(QStringLiteral("&4 ZESTAWIENIE BILANSU"), QStringLiteral("TfmZBDef"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("Definiowanie wydruku zestawienia bilansu")));
    // The grid shows definition rows, one for each of the seven that balanceRows() stored, not
    // computed lines.
    EXPECT_EQ(typing::rowCount(typing::gridOf(w)), 7);
    QStringList exported;
    // The answer has to be queued before the button is pressed, since the export dialog opens
    // within that press. The handler only notes the offered columns, and its cast requires that
    // dialog to be a TfmNowyXLS.
    ui().answerModal([&exported](QDialog& d) {
        auto* list = static_cast<ui::TfmNowyXLS&>(d).CLBListaPol();
        for (int i = 0; i < list->count(); ++i)
            exported << list->item(i)->text();
        return 0;
    });
    typing::click(typing::buttonOf(QStringLiteral("Zapisz też do Excela"), w));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Przygotowanie danych "), w));
    EXPECT_EQ(previews_, 1);
    EXPECT_TRUE(text_.contains(QStringLiteral("BILANS SPORZĄDZONY NA DZIEŃ 31.03.YYYY")));
    EXPECT_TRUE(text_.contains(QStringLiteral("Stan na 31.03.YYYY")));
    EXPECT_EQ(exported, (QStringList{"LP", "KONTO", "OPIS", "POCZ_ROKU", "STAN_OBECNY"}));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjście"), w));
    typing::settle();
    EXPECT_TRUE(w.isNull());
}

// The list entry and the definition rows are tied by number: LP 5 in LRBIL opens the rows stored
// with NR 5.
TEST_F(OlderStatementWindows, AnOtherReportOpensFromItsListWithItsPeriod) {
    exec(QStringLiteral("INSERT INTO LRBIL (LP, NAZWA, TYPRAP, TYTUL) VALUES (5, 'Przychody', '', '')"));
    row("FKDEFBIL", 5, 1, QStringLiteral("700"), QStringLiteral("MA"));
    QWidget* list = fromHub(QStringLiteral("&6 INNE RAPORTY"), QStringLiteral("TfmInneRap"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(typing::clickCell(typing::gridOf(list), 0, QStringLiteral("Nazwa raportu")));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Zawartość definicji"), list));
    typing::settle();
    // An other report opens in the same window class as the balance, so the title is what tells
    // the two uses apart.
    QWidget* w = shown(QStringLiteral("TfmZBDef"));
    ASSERT_NE(w, nullptr);
    typing::activate(w);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("Inne raporty")));
    auto* period = w->findChild<QComboBox*>(QStringLiteral("cbZaOkres"));
    ASSERT_NE(period, nullptr);
    // The period is changed from the keyboard as a user would do it; one step down leads from the
    // initial choice to the active month.
    period->setFocus();
    typing::press(Qt::Key_Down, Qt::NoModifier, w);
    EXPECT_EQ(period->currentText(), QStringLiteral("Aktywny MC"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Przygotowanie danych "), w));
    // With the active month chosen, the second amount is the movement of March, 70, instead of the
    // 220 of the year so far.
    EXPECT_EQ(lines(), QStringList{"1|700|Konto 700|30.00|70.00||0.00"});
    // TYTUL was stored empty, and the title shown is built from the report's name and the active
    // month.
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edTytul"))->text(),
              QStringLiteral("Przychody  - MC:03.") + year());
    EXPECT_FALSE(text_.contains(QStringLiteral("POCZĄTEK ROKU")));
}

// Each other report is written as it is posted and deleted with its rows
// after both questions, each seen at once by another station; the list
// holds no writing transaction while it is open.
TEST_F(OlderStatementWindows, OtherReportsAreWrittenAsTheyArePostedAndDeletedWithTheirRows) {
    exec(QStringLiteral("INSERT INTO LRBIL (LP, NAZWA, TYPRAP, TYTUL) VALUES (5, 'Przychody', '', '')"));
    row("FKDEFBIL", 5, 1, QStringLiteral("700"), QStringLiteral("MA"));
    // A second connection sees only what has been committed, so reading through it proves that a
    // change did not stay in an open transaction of the list.
    std::unique_ptr<fb::Database> station = secondConnection();
    const auto seen = [&](const char* sql) {
        QStringList out;
        for (const fb::Value& v : fb::readColumn(*station, QString::fromLatin1(sql)))
            out << v.toString().trimmed();
        return out;
    };
    const auto writing = [&] { return testsupport::openWritingTransactions(dm().IBDatabaseZORV()); };
    QPointer<QWidget> list = fromHub(QStringLiteral("&6 INNE RAPORTY"), QStringLiteral("TfmInneRap"));
    ASSERT_TRUE(list);
    EXPECT_EQ(writing(), 0);

    // Only the name is typed. The number 6, checked below, is supplied by the window as the next
    // one after 5.
    typing::click(list->findChild<QToolButton*>(QStringLiteral("nbInsert")));
    typing::type(QStringLiteral("Koszty"), list);
    typing::enter(list);
    typing::click(list->findChild<QToolButton*>(QStringLiteral("nbPost")));
    EXPECT_EQ(seen("SELECT LP || '|' || NAZWA FROM LRBIL ORDER BY LP"),
              (QStringList{QStringLiteral("5|Przychody"), QStringLiteral("6|Koszty")}));
    EXPECT_EQ(writing(), 0);

    QTableView* grid = typing::gridOf(list);
    ASSERT_TRUE(typing::clickCell(grid, 0, QStringLiteral("Nazwa raportu")));
    // Both answers are queued before the key press, in the order of the questions: first the
    // record itself, then the rows of its definition.
    ui().answer(core::Answer::Yes);
    ui().answer(core::Answer::Yes);
    typing::press(Qt::Key_Delete, Qt::NoModifier, list);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              (QStringList{QStringLiteral("Skasowac ten rekord: "),
                           QStringLiteral("Czy wykasować też zawartość tej definicji raportu? ")}));
    EXPECT_EQ(seen("SELECT LP || '|' || NAZWA FROM LRBIL ORDER BY LP"),
              QStringList{QStringLiteral("6|Koszty")});
    EXPECT_TRUE(seen("SELECT LP FROM FKDEFBIL WHERE NR = 5").isEmpty());
    EXPECT_EQ(typing::rowCount(grid), 1);
    EXPECT_EQ(writing(), 0);
    // Escape closes the list.
    typing::escape(list);
    typing::settle();
    // Either outcome counts as closed: the window may be deleted already or merely hidden.
    EXPECT_TRUE(list.isNull() || !list->isVisible());
    EXPECT_EQ(writing(), 0);
}

// Drives the income window through one preparation with the spreadsheet box left alone, so no
// answer for an export dialog is queued.
TEST_F(OlderStatementWindows, TheIncomeWindowPreparesItsStatement) {
    incomeRows();
    QPointer<QWidget> w = fromHub(QStringLiteral("&3 RACHUNEK ZYSKÓW I STRAT"), QStringLiteral("TfmRWDef"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("RACHUNEK WYNIKÓW")));
    // Four definition rows, although the mask 4% will expand to two accounts once the lines are
    // computed.
    EXPECT_EQ(typing::rowCount(typing::gridOf(w)), 4);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Przygotowanie danych "), w));
    EXPECT_EQ(previews_, 1);
    EXPECT_TRUE(text_.contains(QStringLiteral("ANALIZA KOSZTÓW I PRZYCHODÓW NA DZIEŃ 31.03.YYYY")));
    EXPECT_TRUE(text_.contains(QStringLiteral("MC 1- 3")));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjście"), w));
    typing::settle();
    EXPECT_TRUE(w.isNull());
}

} // namespace
} // namespace statementtest
