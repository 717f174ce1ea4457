// Sales document numbers drawn by the database: patterns, yearly and monthly
// counters, counters per register and per warehouse, missing patterns,
// counters past five digits, many workstations at once, and the counters'
// unique index that takes the month of sales counters into its key.
#include "platform/db/Query.h"
#include "schema/procedures/BaseProcedures.h"
#include "tests/server/trade/discounts/DiscountsTest.h"
#include "tests/support/ConcurrentDraws.h"

#include <algorithm>

using discountstest::DiscountsTest;

namespace {

// Each document kind has its own pattern and numbering mode in PARAMETRY, so a test picks a
// behaviour by picking a kind. The counter rows in LICZNIKDOK are not prepared here: the first
// draw of a kind makes its row.
class DocumentNumbering : public DiscountsTest {
protected:
    void SetUp() override {
        DiscountsTest::SetUp();
        // Without a prepared database the parameters below could not be stored, so SetUp stops
        // here.
        if (HasFatalFailure()) return;
        // Kind, pattern (NULL: none), numbering mode (NULL: none)
        const char* const kinds[][3] = {
            {"FV", "'FV/[LICZ5]/[MC]/[ROK2]'", "0"}, // yearly
            {"FM", "'FM/[LICZ5]/[MC]'", "1"},        // monthly
            {"FN", "'FN/[LICZ5]/[MC]'", nullptr},    // no mode: monthly
            {"FR", "'R[REJ]/[LICZ5]'", "0"},
            {"FW", "'[MAG]/[LICZ5]'", "0"},
            {"FE", "''", "0"},
            {"FX", nullptr, "0"},
            {"FB", "'B/[LICZ5]'", "0"},
        };
        // A missing pattern and an empty one are kept apart: FX gets no WZOR_ row at all, while FE
        // gets a row with an empty text. They draw different results, null and an empty string.
        for (const auto& k : kinds) {
            const QString kind = QString::fromLatin1(k[0]);
            if (k[1])
                exec(QStringLiteral(
                         "INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PSTRING) VALUES ('GLOBAL', "
                         "'SPRZEDAZ', 'WZOR_") +
                     kind + QStringLiteral("', ") + QLatin1String(k[1]) + u')');
            // FN gets no RN_ row, and the draws below show that it then numbers by month, like
            // mode 1.
            if (k[2])
                exec(QStringLiteral(
                         "INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PINTEGER) VALUES ('GLOBAL', "
                         "'SPRZEDAZ', 'RN_") +
                     kind + QStringLiteral("', ") + QLatin1String(k[2]) + u')');
        }
    }
    // Draws a number in a transaction of its own.
    QString number(const QString& date, const char* kind, int reg = 1, const char* warehouse = "M1") {
        // The select changes data: each call moves the counter on, so a repeated or added call
        // shifts the numbers that later checks expect.
        return one(QStringLiteral("SELECT NUMFAK FROM P_USTALNUMFAK(") + date +
                   QStringLiteral(", '%1', %2, '%3')")
                       .arg(QLatin1String(kind))
                       .arg(reg)
                       .arg(QLatin1String(warehouse)));
    }
    // Shows a kind's counters as month:value in one text, for example "3:2 4:2" for a March and an
    // April row that both stand at 2.
    QString counter(const char* kind) {
        return rows(QStringLiteral(
                        "SELECT LIST(MC || ':' || LICZNIK, ' ') FROM (SELECT MC, LICZNIK FROM LICZNIKDOK "
                        "WHERE RDOK = '%1' ORDER BY KLUCZ)")
                        .arg(QLatin1String(kind)))
            .value(0);
    }
    // The last two digits of the year, as [ROK2] prints them.
    QString y2() const { return year().right(2); }
    bool indexed(const char* name) {
        return one(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'")
                       .arg(QLatin1String(name))) == QStringLiteral("1");
    }
};

// The draws build on one another, so their order is part of the test: a new row in the table
// shifts the later numbers of its kind and the counter values checked at the end.
TEST_F(DocumentNumbering, PatternsAndCounters) {
    struct Draw {
        const char* what;
        QString date;
        const char* kind;
        int reg;
        const char* warehouse;
        QString expected;
    };
    const QString march = QStringLiteral("/03/") + y2();
    // FV counts through the year: after two March draws the April one gets 3, while the printed
    // month follows the document's date. FM has a counter for each month, and March goes on at 2
    // even after April has begun. FR separates the registers and ignores the warehouse; FW does
    // the reverse.
    const Draw draws[] = {
        {"the first number of the year", d(3, 15), "FV", 1, "M1", QStringLiteral("FV/00001") + march},
        {"the next one", d(3, 16), "FV", 2, "M2", QStringLiteral("FV/00002") + march},
        {"the same counter in April", d(4, 2), "FV", 1, "M1", QStringLiteral("FV/00003/04/") + y2()},
        {"the first monthly number", d(3, 15), "FM", 1, "M1", QStringLiteral("FM/00001/03")},
        {"the first April number", d(4, 1), "FM", 1, "M1", QStringLiteral("FM/00001/04")},
        {"March's counter goes on", d(3, 31), "FM", 1, "M1", QStringLiteral("FM/00002/03")},
        {"April's too", d(4, 30), "FM", 1, "M2", QStringLiteral("FM/00002/04")},
        {"no mode numbers monthly", d(3, 15), "FN", 1, "M1", QStringLiteral("FN/00001/03")},
        {"... in April again from 1", d(4, 15), "FN", 1, "M1", QStringLiteral("FN/00001/04")},
        {"register 1", d(3, 15), "FR", 1, "M1", QStringLiteral("R1/00001")},
        {"register 2", d(3, 15), "FR", 2, "M1", QStringLiteral("R2/00001")},
        {"register 1 again", d(3, 16), "FR", 1, "M2", QStringLiteral("R1/00002")},
        {"warehouse M1", d(3, 15), "FW", 1, "M1", QStringLiteral("M1/00001")},
        {"warehouse M2", d(3, 15), "FW", 1, "M2", QStringLiteral("M2/00001")},
        {"warehouse M1 again", d(3, 16), "FW", 2, "M1", QStringLiteral("M1/00002")},
        {"an empty pattern", d(3, 15), "FE", 1, "M1", QString()},
        {"an empty pattern again", d(3, 15), "FE", 1, "M1", QString()},
        {"no pattern", d(3, 15), "FX", 1, "M1", QStringLiteral("<null>")},
        {"no pattern again", d(3, 15), "FX", 1, "M1", QStringLiteral("<null>")},
        {"no parameter at all", d(3, 15), "ZZ", 1, "M1", QStringLiteral("<null>")},
    };
    for (const Draw& dr : draws)
        EXPECT_EQ(number(dr.date, dr.kind, dr.reg, dr.warehouse), dr.expected) << dr.what;

    // Month:counter per counter row, in the order they were made.
    struct Counter {
        const char* kind;
        const char* expected;
    };
    // The yearly FV row keeps the month of its first draw, so three draws, the last one in April,
    // leave "3:3". FE, FX and ZZ show that a counter is made and moved even when no number text
    // comes back.
    for (const Counter& c : std::initializer_list<Counter>{{"FV", "3:3"},
                                                           {"FM", "3:2 4:2"},
                                                           {"FN", "3:1 4:1"},
                                                           {"FR", "3:2 3:1"},
                                                           {"FW", "3:2 3:1"},
                                                           {"FE", "3:2"},
                                                           {"FX", "3:2"},
                                                           {"ZZ", "3:1"}})
        EXPECT_EQ(counter(c.kind), QString::fromLatin1(c.expected)) << c.kind;
    // The rows of the sales counters: kind and year in the name, their register and warehouse.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT ROK, NAZWA, REJ, MAG, TYP, TYPLICZ, CAST(DATA AS VARCHAR(10)) FROM LICZNIKDOK "
                  "WHERE RDOK IN ('FV', 'FM', 'FR', 'FW') ORDER BY KLUCZ")),
              (QStringList{
                  year() + QStringLiteral("|FV") + year() + QStringLiteral("|0||S|R|") + year() +
                      QStringLiteral("-03-15"),
                  year() + QStringLiteral("|FM") + year() + QStringLiteral("|0|M1|S|R|") + year() +
                      QStringLiteral("-03-15"),
                  year() + QStringLiteral("|FM") + year() + QStringLiteral("|0|M1|S|R|") + year() +
                      QStringLiteral("-04-01"),
                  year() + QStringLiteral("|FR") + year() + QStringLiteral("|1||S|R|") + year() +
                      QStringLiteral("-03-15"),
                  year() + QStringLiteral("|FR") + year() + QStringLiteral("|2||S|R|") + year() +
                      QStringLiteral("-03-15"),
                  year() + QStringLiteral("|FW") + year() + QStringLiteral("|0|M1|S|R|") + year() +
                      QStringLiteral("-03-15"),
                  year() + QStringLiteral("|FW") + year() + QStringLiteral("|0|M2|S|R|") + year() +
                      QStringLiteral("-03-15"),
              }));
}

// Five is the least width of [LICZ5], not a limit: a longer counter is printed in full instead of
// being cut or starting again.
TEST_F(DocumentNumbering, ACounterPastFiveDigitsKeepsAllItsDigits) {
    EXPECT_EQ(number(d(3, 15), "FB"), QStringLiteral("B/00001"));
    // The row must exist already, which is why a number is drawn first; an update on a missing row
    // would change nothing.
    exec(QStringLiteral("UPDATE LICZNIKDOK SET LICZNIK = 99998 WHERE RDOK = 'FB'"));
    EXPECT_EQ(number(d(3, 15), "FB"), QStringLiteral("B/99999"));
    EXPECT_EQ(number(d(3, 15), "FB"), QStringLiteral("B/100000"));
    EXPECT_EQ(number(d(3, 15), "FB"), QStringLiteral("B/100001"));
}

// Eight workstations draw at once, each number in a transaction of its own
// that is repeated when the server refuses the draw as a conflict; the first
// draws also race to make the counter.
TEST_F(DocumentNumbering, EightConnectionsNeverGetOneNumberTwice) {
    // Eight stations with five draws each must use up the numbers 1 to 40 exactly.
    constexpr int kStations = 8;
    constexpr int kDraws = 5;
    // The two rounds join a yearly counter with read committed and a monthly one with snapshot.
    // The kinds differ, so the second round starts from a counter of its own at 1.
    struct Round {
        const char* kind;
        fb::Isolation isolation;
    } rounds[] = {{"FV", fb::Isolation::ReadCommitted}, {"FM", fb::Isolation::Snapshot}};
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.kind);
        std::vector<std::unique_ptr<fb::Database>> stations;
        // Each station needs its own connection, so that the draws compete in the server as
        // separate clients.
        for (int i = 0; i < kStations; ++i)
            stations.push_back(secondConnection());
        // All stations ask for the same date, register and warehouse, so they contend for a single
        // counter row.
        const QString sql = QStringLiteral("SELECT NUMFAK FROM P_USTALNUMFAK(") + d(6, 10) +
                            QStringLiteral(", '%1', 1, 'M1')").arg(QLatin1String(round.kind));
        const testsupport::ConcurrentDraws r =
            testsupport::DrawConcurrently(stations, sql, kDraws, round.isolation);
        // A conflict is repeated rather than reported, so any entry here is a different error or a
        // draw that never succeeded.
        EXPECT_EQ(r.failures, QStringList());
        QStringList all;
        for (const QStringList& d : r.drawn)
            all << d;
        // The order in which the stations finish is not fixed. The numbers are padded with zeros,
        // so sorting them as text also sorts them by value.
        all.sort();
        QStringList expected;
        // The full list is compared, which catches gaps as well as repeats. The yearly FV also
        // prints the year: FV/00040/06 is followed by its two digits, while FM ends with the
        // month.
        for (int k = 1; k <= kStations * kDraws; ++k)
            expected << QString::fromLatin1(round.kind) + u'/' +
                            QStringLiteral("%1").arg(k, 5, 10, QLatin1Char('0')) + QStringLiteral("/06") +
                            (QLatin1String(round.kind) == QLatin1String("FV") ? u'/' + y2() : QString());
        EXPECT_EQ(all, expected);
        // The counter must stand at 40, in month 6 of the date used, so the refused draws have
        // left no step behind.
        EXPECT_EQ(counter(round.kind), QStringLiteral("6:%1").arg(kStations * kDraws));
    }
}

// The index as databases made before the month joined the key have it.
const char* const kFormerIndex = R"(CREATE UNIQUE INDEX LICZNIKDOK_LICZNIK_UNQ ON LICZNIKDOK COMPUTED BY (
  COALESCE(CAST(ROK AS VARCHAR(11)), 'N') || '|' ||
  COALESCE(CHAR_LENGTH(TRIM(TRAILING FROM NAZWA)) || ':' || TRIM(TRAILING FROM NAZWA), 'N') || '|' ||
  COALESCE(CHAR_LENGTH(TRIM(TRAILING FROM RDOK)) || ':' || TRIM(TRAILING FROM RDOK), 'N') || '|' ||
  COALESCE('R' || REJ, 'N') || '|' ||
  COALESCE('M' || TRIM(TRAILING FROM MAG), 'N')))";

// The test puts the former index back, shows that it blocks monthly counters, and lets
// CreateBaseProcedures replace it. The March row drawn before the change must survive it.
TEST_F(DocumentNumbering, TheCheckGivesAnOldDatabaseTheMonthInTheCounterKey) {
    exec(QStringLiteral("DROP INDEX ") + QString::fromLatin1(schema::kCounterIndexName));
    exec(QString::fromLatin1(kFormerIndex));
    EXPECT_EQ(number(d(3, 15), "FM"), QStringLiteral("FM/00001/03"));
    // Under the former key April's first number repeats March's counter.
    try {
        // The April row would differ from the March one only in MC, which the former key does not
        // contain, so the server refuses it.
        number(d(4, 1), "FM");
        ADD_FAILURE() << "the former index let a second row of the counter in";
    } catch (const fb::Error& e) {
        // Any database error would land here, so the check makes sure it is the refusal of a
        // repeated counter.
        EXPECT_TRUE(schema::IsCounterConflict(e)) << e.text().toStdString();
    }

    schema::CreateBaseProcedures(dm(), year());
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_TRUE(indexed(schema::kCounterIndexName));
    EXPECT_FALSE(indexed("LICZNIKDOK_LICZNIK_UNQ"));
    // April starts at 1, so the refused draw above left no row behind.
    EXPECT_EQ(number(d(4, 1), "FM"), QStringLiteral("FM/00001/04"));
    // March continues from the row made under the former index, so changing the index did not
    // reset its counter.
    EXPECT_EQ(number(d(3, 20), "FM"), QStringLiteral("FM/00002/03"));
    // The new key still refuses a second row of one month's counter.
    try {
        // Copies the April row with the same key fields and month and sets only the counter to 1.
        // As LICZNIK is not part of the key, this must collide.
        exec(QStringLiteral(
            "INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, MC, LICZNIK, TYP) "
            "SELECT ROK, NAZWA, RDOK, REJ, MAG, MC, 1, TYP FROM LICZNIKDOK WHERE RDOK = 'FM' AND MC = 4"));
        ADD_FAILURE() << "a second row of April's counter was let in";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(schema::IsCounterConflict(e)) << e.text().toStdString();
    }
    // A second check changes nothing.
    schema::CreateBaseProcedures(dm(), year());
    // The list is still empty after both runs, so the second check had nothing to report either.
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_TRUE(indexed(schema::kCounterIndexName));
}

TEST_F(DocumentNumbering, CountersRepeatedUnderTheNewKeyAreReportedNotMerged) {
    // With the unique index in place the repeated April rows below could not be inserted.
    exec(QStringLiteral("DROP INDEX ") + QString::fromLatin1(schema::kCounterIndexName));
    const QString name = QStringLiteral("'FM") + year() + u'\'';
    // ROK, NAZWA, RDOK, REJ, MAG, MC, LICZNIK, TYP: two April rows of one
    // counter repeat; March and April of one counter do not.
    for (const QString& values : {QStringLiteral("%1, %2, 'FM', 0, 'M1', 3, 7, 'S'"),
                                  QStringLiteral("%1, %2, 'FM', 0, 'M1', 4, 2, 'S'"),
                                  QStringLiteral("%1, %2, 'FM', 0, 'M1', 4, 3, 'S'")})
        exec(
            QStringLiteral("INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, MC, LICZNIK, TYP) VALUES (") +
            values.arg(year(), name) + u')');
    // The check meets rows that the unique index cannot accept. It must leave them as they are,
    // since it cannot know which of the counters 2 and 3 is the right one.
    schema::CreateBaseProcedures(dm(), year());
    // One message names the repeated key with its month and number of rows: April with two. The
    // March row shares the other fields but not the month, so it is not listed.
    EXPECT_EQ(
        ui().messages(),
        QStringList{
            QStringLiteral("Tabela LICZNIKDOK zawiera powtórzone liczniki dokumentów (ROK, NAZWA, RDOK, "
                           "REJ, MAG):\n") +
            year() + QStringLiteral(", FM") + year() +
            QStringLiteral(", FM, 0, M1, MC 4 (wierszy: 2)\nIndeks unikalny liczników nie został "
                           "założony. Usuń powtórzenia i sprawdź procedury ponownie.")});
    // Neither the new index nor the former one may exist, because the rows still repeat.
    EXPECT_FALSE(indexed(schema::kCounterIndexName));
    EXPECT_FALSE(indexed("LICZNIKDOK_LICZNIK_UNQ"));
    // All three rows keep their values, so nothing was merged or deleted.
    EXPECT_EQ(counter("FM"), QStringLiteral("3:7 4:2 4:3"));
}

} // namespace
