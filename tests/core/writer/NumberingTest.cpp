/*
 * Checks how document numbers are built and drawn. ExpandNumberPattern turns a pattern and a
 * filled TDaneLicznika into text, and the NumberPatterns tests call it with no database behind
 * them. The Numbering tests go through a save: prepare fills the shared request, StartSave opens
 * the save, NextDocumentNumber raises the counter in LICZNIKDOK and expands the pattern, and
 * FinishSave commits. Because the counter moves in the save's own transaction, a number belongs to
 * a document only once that save commits. The last test draws from one counter on several
 * connections at once.
 */
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/Save.h"
#include "tests/support/writer/WriterFixture.h"

#include <QSet>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using core::TDaneLicznika;
using writertest::WriterTest;

// Builds a request with the counter value already set, so expansion can be tested without drawing.
// The defaults give register 7 and 15 March 2023; year 0 stands for a request without a year.
TDaneLicznika request(qint64 counter, int reg = 7, int year = 2023, QDate date = QDate(2023, 3, 15)) {
    TDaneLicznika r;
    r.LICZNIK = counter;
    r.REJ = reg;
    r.ROK = year;
    r.DATA = date;
    r.RDOK = QStringLiteral("NKF");
    r.MAG = QStringLiteral("M01");
    r.KIER = QStringLiteral("K1");
    return r;
}

// Globals are reset both before and after each test, because the expansion reads them and other
// tests in the process share them.
class NumberPatterns : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetGlobals();
        // [OP] expands to this login, and the cash key takes its first two letters.
        core::g().UserLogin = QStringLiteral("ANNA");
        core::g().ActiveMonth = QStringLiteral("032023");
        core::g().ActiveYear = QStringLiteral("2023");
        // [K3OP] expands to this value.
        core::g().ChoiceContext = QStringLiteral("KTX");
    }
    void TearDown() override { testsupport::resetGlobals(); }
    core::ScriptedInteraction& ui() { return ui_; }
    core::ScopedScriptedInteraction ui_;
};

TEST_F(NumberPatterns, TokensAndLiterals) {
    // The digit after LICZ is the padding width, so 42 in [LICZ4] is 0042. An unknown token such
    // as [ABC] vanishes but its separators stay, giving FV/42//03. Blanks around the whole text
    // and before the token are dropped, except in a pattern without tokens, which comes back as it
    // was. [LICZ12] does not pad to twelve places. A bracket without its partner gives an empty
    // number.
    const std::pair<const char*, const char*> cases[] = {
        {"PP/[LICZ4]/[REJ]/[ROK2]", "PP/0042/7/23"},
        {"[licz3]", "042"},
        {"NKS/[LICZ5]/[MC]/[ROK4]", "NKS/00042/03/2023"},
        {"[LICZ2]-[DZIEN].[MC]-[ROK1]", "42-15.03-3"},
        {"FV/[LICZ2]/[ABC]/[MC]", "FV/42//03"},
        {"[MAG]/[KIER]/[RDOK]/[OP]/[K3OP]/[VZ]/[RZL]", "M01/K1/NKF/ANNA/KTX/1/0"},
        {"[IDZ][AKWI][KW]x", "x"},
        {"  A [LICZ1] B  ", "A42 B"},
        {"  bez znaczników  ", "  bez znaczników  "},
        {"[LICZ12]", "42"},
        {"[ROKO4]/[ROKO2]", "2023/23"},
        {"AB[LICZ4", ""},
        {"[LICZ4]/[MC", ""},
        {"AB]LICZ4", ""},
    };
    const TDaneLicznika r = request(42);
    for (const auto& [pattern, number] : cases)
        EXPECT_EQ(core::ExpandNumberPattern(QString::fromUtf8(pattern), r), QString::fromUtf8(number))
            << pattern;
    // Unpaired brackets give an empty result silently, unlike the patterns in
    // PatternThatCannotBeConsumedSaysSo, which also show a message.
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(NumberPatterns, YearAndQuarterTokens) {
    // Year 0 makes [ROK4] fall back to the year of the date, 2024.
    TDaneLicznika r = request(5, 1, 0, QDate(2024, 8, 2));
    EXPECT_EQ(core::ExpandNumberPattern(QStringLiteral("[ROK4]/[KW]"), r), QStringLiteral("2024/"));
    // [KW] is filled for this kind and empty for NKF; August falls in quarter 3.
    r.RDOK = QStringLiteral("ZLPP");
    EXPECT_EQ(core::ExpandNumberPattern(QStringLiteral("[ROK4]/[KW]"), r), QStringLiteral("2024/3"));
    // For this kind [ROK2] does not fall back to the date, so year 0 leaves it empty.
    r.RDOK = QStringLiteral("PEW");
    EXPECT_EQ(core::ExpandNumberPattern(QStringLiteral("P[ROK2]/[LICZ5]"), r), QStringLiteral("P/00005"));
    // The width is a minimum: a five-digit counter in [LICZ3] is written in full, since cutting it
    // could repeat numbers.
    r.LICZNIK = 12345;
    EXPECT_EQ(core::ExpandNumberPattern(QStringLiteral("[LICZ3]"), r), QStringLiteral("12345"));
}

TEST_F(NumberPatterns, PatternThatCannotBeConsumedSaysSo) {
    for (const char* pattern : {"A[]B", "X[LICZ2]]Y[MC]"}) {
        // Messages pile up in the shared interaction, so they are cleared to let each pattern be
        // checked for exactly one.
        ui().clear();
        EXPECT_EQ(core::ExpandNumberPattern(QString::fromLatin1(pattern), request(1)), QString()) << pattern;
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Blad skladni wzoru faktury")}) << pattern;
    }
    // A width that is not a digit throws instead of showing the message, so callers can meet both
    // kinds of failure.
    EXPECT_THROW(core::ExpandNumberPattern(QStringLiteral("[LICZX]"), request(1)), std::invalid_argument);
}

TEST_F(NumberPatterns, PerOperatorCashKeys) {
    core::setProfileOption(QStringLiteral("NumbersCashDocumentsPerOperator"), true);
    TDaneLicznika r = request(3);
    // The option acts only together with this type: [RDOK] becomes KP/AN, from the login ANNA.
    // With type PP the same pattern gives a plain KP.
    r.TYP = QStringLiteral("RK");
    r.RDOK = QStringLiteral("KP");
    EXPECT_EQ(core::ExpandNumberPattern(QStringLiteral("[RDOK]-[LICZ2]"), r), QStringLiteral("KP/AN-03"));
    r.TYP = QStringLiteral("PP");
    EXPECT_EQ(core::ExpandNumberPattern(QStringLiteral("[RDOK]-[LICZ2]"), r), QStringLiteral("KP-03"));
}

// Works on the shared request and the test database, so each test calls prepare before it draws.
class Numbering : public WriterTest {
protected:
    void prepare(const QString& kind, int reg, int year, const QString& mag = QString()) {
        TDaneLicznika& r = core::DocNumberRequest();
        // Clears the whole request first, so that a counter or warehouse left by an earlier draw
        // cannot leak into the next.
        r = TDaneLicznika{};
        r.TYP = kind;
        r.RDOK = kind;
        r.REJ = reg;
        r.ROK = year;
        r.MC = 3;
        r.DATA = QDate(year, 3, 15);
        r.MAG = mag;
        r.TYPLICZ = QStringLiteral("R");
    }
    // Searches by name alone, without year, register or warehouse, so it suits only tests in which
    // the name has a single row.
    qint64 counter(const QString& name) {
        return scalar(QStringLiteral("SELECT LICZNIK FROM LICZNIKDOK WHERE NAZWA='") + name + u'\'').toInt();
    }
};

TEST_F(Numbering, DefaultPatternAndCounterInTheSave) {
    // The row is stored under warehouse '_', the value that an empty MAG in the request is turned
    // into; the draw finds it and goes from 41 to 42.
    exec(QStringLiteral("INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, LICZNIK) VALUES "
                        "(2023, 'NRPP2023', 'PP', 7, '_', 41)"));
    prepare(QStringLiteral("PP"), 7, 2023);
    zapis().StartSave();
    // An empty pattern argument means the default pattern of the document kind.
    EXPECT_EQ(zapis().NextDocumentNumber(QStringLiteral("NRPP2023"), QString()),
              QStringLiteral("PP/0042/7/23"));
    EXPECT_TRUE(zapis().FinishSave());
    EXPECT_EQ(counter(QStringLiteral("NRPP2023")), 42);
    // The drawn value is also written back into the shared request.
    EXPECT_EQ(core::DocNumberRequest().LICZNIK, 42);

    // A save that rolls back gives its number back.
    zapis().StartSave();
    EXPECT_EQ(zapis().NextDocumentNumber(QStringLiteral("NRPP2023"), QString()),
              QStringLiteral("PP/0043/7/23"));
    zapis().IBTRZapis().rollback();
    EXPECT_EQ(counter(QStringLiteral("NRPP2023")), 42);
    zapis().StartSave();
    EXPECT_EQ(zapis().NextDocumentNumber(QStringLiteral("NRPP2023"), QString()),
              QStringLiteral("PP/0043/7/23"));
    EXPECT_TRUE(zapis().FinishSave());
}

TEST_F(Numbering, NewCounterUnderNoWarehouseAndEmptyPattern) {
    prepare(QStringLiteral("XYZ"), 2, 2024);
    zapis().StartSave();
    // No pattern for the kind: nothing is drawn.
    EXPECT_EQ(zapis().NextDocumentNumber(QStringLiteral("CNT"), QString()), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LICZNIKDOK WHERE NAZWA='CNT'")).toInt(), 0);
    // With a pattern passed in, a counter that does not exist yet is created and starts at 1. The
    // empty warehouse becomes "_" in the printed number, the new row and the request.
    EXPECT_EQ(zapis().NextDocumentNumber(QStringLiteral("CNT"), QStringLiteral("W/[MAG]/[LICZ3]")),
              QStringLiteral("W/_/001"));
    EXPECT_TRUE(zapis().FinishSave());
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAG FROM LICZNIKDOK WHERE NAZWA='CNT'")).toString(),
              QStringLiteral("_"));
    EXPECT_EQ(core::DocNumberRequest().MAG, QStringLiteral("_"));
}

TEST_F(Numbering, FailureToDrawStopsTheSave) {
    prepare(QStringLiteral("PP"), 7, 2023);
    bool drawFailed = false;
    EXPECT_FALSE(zapis().RunSave([&] {
        // Writes a ledger row first, so that the test can tell whether a failed draw also undoes
        // the work done before it.
        zapis().IBSQLZapis().setSql(
            QStringLiteral("INSERT INTO FK_") + writertest::year() +
            QStringLiteral(" (KLUCZ, ROKMC, REJ, KONTO, TYP_FK) VALUES (0, '2023.03', 7, '100', '1')"));
        zapis().IBSQLZapis().execute();
        // A counter name the counter table cannot hold: the draw fails in the server.
        try {
            zapis().NextDocumentNumber(QStringLiteral("NAZWA_ZA_DLUGA_LICZNIKA"), QString());
        } catch (const core::WriteError&) {
            // The flag proves that the draw failed and not the insert above it. The exception must
            // go on, as otherwise the body would end normally.
            drawFailed = true;
            throw;
        }
    }));
    EXPECT_TRUE(drawFailed);
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FK_") + writertest::year()).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LICZNIKDOK")).toInt(), 0);
    // The log entry about the failed draw is still there although the save's own rows are gone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM COROBIL WHERE OPERACJA='nrDok' AND PROGRAM='ZORV'"))
                  .toInt(),
              1);
}

TEST_F(Numbering, CounterSetByHand) {
    core::g().ActiveYear = QStringLiteral("2023");
    // The blank inside the typed number is dropped, so "1 00" is read as 100.
    ui().answerInput(QStringLiteral("1 00"));
    zapis().SetRegisterCounterManually(4);
    const QStringList prompts = ui().texts(core::ScriptedInteraction::Kind::Input);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts.first(), QStringLiteral("Wprowadź numer licznika dla REJESTRU :4"));
    EXPECT_EQ(counter(QStringLiteral("NRPP2023")), 100);

    prepare(QStringLiteral("PP"), 4, 2023);
    zapis().StartSave();
    // The value set by hand counts as the last number used, so the next draw gives 101.
    EXPECT_EQ(zapis().NextDocumentNumber(QStringLiteral("NRPP2023"), QString()),
              QStringLiteral("PP/0101/4/23"));
    EXPECT_TRUE(zapis().FinishSave());

    // Cancel writes nothing.
    ui().answerInput(std::nullopt);
    zapis().SetRegisterCounterManually(4);
    EXPECT_EQ(counter(QStringLiteral("NRPP2023")), 101);
}

// Eight workstations draw from one new counter, each save in its own
// transaction, retrying on an update conflict: every number is used once.
TEST_F(Numbering, ConcurrentSavesNumberWithoutGapsOrRepeats) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 150; // enough collisions to show a lost update, short enough for a 2-core CI
    const QString table = QStringLiteral("FK_") + writertest::year();
    const QString path = dbPath();
    // Atomic because the worker threads may raise it at the same time.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value, since the loop changes it while threads run; the rest is
        // captured by reference and outlives the threads because they are joined below.
        threads.emplace_back([&, t] {
            try {
                // Each thread attaches its own connection, so the draws meet only in the server,
                // as those of separate workstations do.
                fb::Database db;
                db.attach(path, fb::ConnectParams{QStringLiteral("SYSDBA"), QString(), QString()});
                // A save that meets another one's lock fails at once and is repeated.
                fb::TransactionOptions noWait;
                noWait.wait = false;
                fb::Transaction tr(db, noWait);
                fb::Query insert(db, tr);
                insert.setSql(
                    QStringLiteral("INSERT INTO ") + table +
                    QStringLiteral(
                        " (KLUCZ, ROKMC, REJ, NR_DOWODU, KONTO, TYP_FK) VALUES (0, '2023.03', :REJ, "
                        ":NR, '100', '1')"));
                // The index moves on only after a commit, so a save that met a conflict is
                // repeated and each thread ends with exactly 150 committed rows.
                for (int i = 0; i < kPerThread;) {
                    // A fresh request for each attempt, because drawing writes into it. REJ is the
                    // same in all threads, which makes them share one counter.
                    TDaneLicznika r;
                    r.TYP = QStringLiteral("X");
                    r.RDOK = QStringLiteral("X");
                    r.ROK = 2023;
                    r.REJ = 1;
                    try {
                        tr.start();
                        const QString number = core::DrawDocumentNumber(db, tr, r, QStringLiteral("WSPOLNY"),
                                                                        QStringLiteral("[LICZ1]"), false);
                        // The row's register tells the threads apart, and values from 100 up let
                        // the check below pick out these rows.
                        insert.setParam(QStringLiteral("REJ"), 100 + t);
                        insert.setParam(QStringLiteral("NR"), number);
                        insert.execute();
                        tr.commit();
                        ++i;
                    } catch (const fb::Error& e) {
                        // The failed transaction has to be ended before the next attempt can start
                        // it again. Errors other than lock conflicts leave the loop.
                        tr.end();
                        if (e.category() != fb::ErrorCategory::LockConflict) throw;
                    }
                }
                // The statement is released while the connection is still attached; its destructor
                // would run only after the detach.
                insert.unprepare();
                db.detach();
            } catch (const std::exception& e) {
                // An exception that left the thread function would terminate the process, so it is
                // counted and reported here.
                ++failures;
                ADD_FAILURE() << "thread " << t << ": " << e.what();
            }
        });
    }
    // Joining comes before the assertion, because a failed ASSERT returns from the test and
    // destroying a joinable thread terminates the program.
    for (auto& th : threads)
        th.join();
    ASSERT_EQ(failures.load(), 0);

    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(QStringLiteral("SELECT NR_DOWODU FROM ") + table + QStringLiteral(" WHERE REJ >= 100"));
    QSet<int> numbers;
    int rows = 0;
    for (q.open(); !q.eof(); q.next(), ++rows)
        numbers.insert(q.field(0).toString().toInt());
    q.close();
    tr.commit();
    // 1200 rows show that no save was lost, as many distinct numbers show no repeats, and the loop
    // below shows that they run from 1 to 1200 without a gap.
    EXPECT_EQ(rows, kThreads * kPerThread);
    EXPECT_EQ(numbers.size(), kThreads * kPerThread);
    for (int n = 1; n <= kThreads * kPerThread; ++n)
        if (!numbers.contains(n)) {
            ADD_FAILURE() << "missing number " << n;
            break;
        }
    // Several first draws may try to create the counter at once; a single row must come out of it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LICZNIKDOK WHERE NAZWA='WSPOLNY'")).toInt(), 1);
    EXPECT_EQ(counter(QStringLiteral("WSPOLNY")), kThreads * kPerThread);
}

} // namespace
