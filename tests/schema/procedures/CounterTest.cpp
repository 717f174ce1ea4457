// Document counters: the next number of a counter, setting a counter, one
// row per counter kept by the unique index, repeated counters of an old
// database reported, and eight workstations drawing from one counter at once.
#include "core/db/dBazaFB.h"
#include "platform/db/Query.h"
#include "schema/procedures/BaseProcedures.h"
#include "tests/support/ConcurrentDraws.h"
#include "tests/support/ProcTest.h"

#include <algorithm>

using proctest::ProcDbTest;

namespace {

class Counters : public ProcDbTest {
protected:
    // Draws the next number of a counter in a transaction of its own.
    QString draw(const QString& args) {
        return one(QStringLiteral("SELECT LICZNIK FROM P_LICZNIKDOK(") + args + u')');
    }
    QStringList counterRows() {
        return rows(
            QStringLiteral("SELECT ROK, NAZWA, RDOK, REJ, MAG, LICZNIK FROM LICZNIKDOK ORDER BY KLUCZ"));
    }
};

TEST_F(Counters, DrawAndSet) {
    struct Step {
        const char* call; // a draw (P_LICZNIKDOK arguments) or "=" and P_LICZNIKDOK_ZAPISZ arguments
        const char* expected;
    };
    const Step steps[] = {
        {"2024, 'FV', 'FV', 1, '_', 5, '2024-05-10', 'S', 'R'", "1"}, // a new counter starts at 1
        {"2024, 'FV', 'FV', 1, '_', 5, '2024-05-11', 'S', 'R'", "2"},
        {"2024, 'FV ', 'FV', 1, '_ ', 6, NULL, 'S', 'R'", "3"},    // trailing blanks name the same counter
        {"2024, 'FV', 'FV', 2, '_', 5, NULL, 'S', 'R'", "1"},      // another register, another counter
        {"2024, 'FV', 'FV', 1, 'M1', 5, NULL, 'S', 'R'", "1"},     // another warehouse too
        {"2023, 'FV', 'FV', 1, '_', 5, NULL, 'S', 'R'", "1"},      // and another year
        {"2024, 'KP', 'KP', NULL, NULL, 5, NULL, 'RK', 'R'", "1"}, // no register and no warehouse
        {"2024, 'KP', 'KP', NULL, NULL, 5, NULL, 'RK', 'R'", "2"}, // ... is still one counter
        {"2024, 'KP', 'KP', 0, NULL, 5, NULL, 'RK', 'R'", "1"},    // register 0 is not "none"
        {"=2024, 'FV', 'FV', 1, '_', 5, NULL, 'S', 'R', 40", ""},  // set a running counter
        {"2024, 'FV', 'FV', 1, '_', 5, NULL, 'S', 'R'", "41"},
        {"=2024, 'PZ', 'PZ', 0, 'M1', 5, NULL, 'M', 'R', 7", ""}, // set a counter that did not exist
        {"2024, 'PZ', 'PZ', 0, 'M1', 5, NULL, 'M', 'R'", "8"},
    };
    for (const Step& s : steps) {
        const QString call = QString::fromLatin1(s.call);
        if (call.startsWith(u'=')) {
            exec(QStringLiteral("EXECUTE PROCEDURE P_LICZNIKDOK_ZAPISZ(") + call.mid(1) + u')');
            continue;
        }
        EXPECT_EQ(draw(call), QString::fromLatin1(s.expected)) << s.call;
    }
    EXPECT_EQ(counterRows(), (QStringList{
                                 QStringLiteral("2024|FV|FV|1|_|41"),
                                 QStringLiteral("2024|FV|FV|2|_|1"),
                                 QStringLiteral("2024|FV|FV|1|M1|1"),
                                 QStringLiteral("2023|FV|FV|1|_|1"),
                                 QStringLiteral("2024|KP|KP|<null>|<null>|2"),
                                 QStringLiteral("2024|KP|KP|0|<null>|1"),
                                 QStringLiteral("2024|PZ|PZ|0|M1|8"),
                             }));
    // The first row keeps what was recorded when the counter was made.
    EXPECT_EQ(rows(QStringLiteral("SELECT MC, CAST(DATA AS VARCHAR(10)), TYP, TYPLICZ FROM LICZNIKDOK "
                                  "ORDER BY KLUCZ ROWS 1")),
              QStringList{QStringLiteral("5|2024-05-10|S|R")});
}

TEST_F(Counters, UniqueIndexRefusesASecondRowOfOneCounter) {
    exec(QStringLiteral(
        "INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, LICZNIK) VALUES (2024, 'KP', 'KP', NULL, "
        "NULL, 3)"));
    struct Insert {
        const char* values; // ROK, NAZWA, RDOK, REJ, MAG
        bool refused;
    } inserts[] = {
        {"2024, 'KP', 'KP', NULL, NULL", true},  // a missing register and warehouse count as equal
        {"2024, 'KP ', 'KP', NULL, NULL", true}, // trailing blanks do not count
        {"2024, 'KP', 'KP', NULL, ''", false},   // an empty warehouse is a warehouse
        {"2024, 'KP', 'KP', 0, NULL", false},
        {"2024, 'KPX', 'KP', NULL, NULL", false},
        {"2024, 'KP', 'KPX', NULL, NULL", false},
        {"2024, 'K', 'PKP', NULL, NULL", false}, // the name and kind are told apart whatever their split
    };
    for (const Insert& i : inserts) {
        bool refused = false;
        try {
            exec(QStringLiteral("INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, LICZNIK) VALUES (") +
                 QString::fromLatin1(i.values) + QStringLiteral(", 1)"));
        } catch (const fb::Error& e) {
            refused = schema::IsCounterConflict(e);
        }
        EXPECT_EQ(refused, i.refused) << i.values;
    }
}

TEST_F(Counters, RepeatedCountersOfAnOldDatabaseAreReportedNotMerged) {
    exec(QStringLiteral("DROP INDEX ") + QString::fromLatin1(schema::kCounterIndexName));
    for (const char* values : {"2024, 'FV', 'FV', 1, '_', 10", "2024, 'FV', 'FV', 1, '_ ', 12",
                               "2024, 'KP', 'KP', NULL, NULL, 3", "2024, 'KP', 'KP', NULL, NULL, 4",
                               "2024, 'KP', 'KP', NULL, NULL, 5", "2024, 'PZ', 'PZ', 0, 'M1', 1"})
        exec(QStringLiteral("INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, LICZNIK) VALUES (") +
             QString::fromLatin1(values) + u')');
    const QStringList before = counterRows();

    schema::CreateBaseProcedures(dm(), year());
    EXPECT_EQ(ui().messages(),
              QStringList{QStringLiteral(
                  "Tabela LICZNIKDOK zawiera powtórzone liczniki dokumentów (ROK, NAZWA, RDOK, "
                  "REJ, MAG):\n2024, FV, FV, 1, _ (wierszy: 2)\n2024, KP, KP, NULL, NULL "
                  "(wierszy: 3)\nIndeks unikalny liczników nie został założony. Usuń "
                  "powtórzenia i sprawdź procedury ponownie.")});
    EXPECT_EQ(counterRows(), before);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '") +
                  QString::fromLatin1(schema::kCounterIndexName) + u'\''),
              QStringLiteral("0"));

    // Once the repeats are put right, the next check makes the index.
    exec(QStringLiteral("DELETE FROM LICZNIKDOK WHERE NAZWA = 'KP' AND LICZNIK < 5"));
    exec(QStringLiteral("DELETE FROM LICZNIKDOK WHERE NAZWA = 'FV' AND LICZNIK < 12"));
    ui().clear();
    schema::CreateBaseProcedures(dm(), year());
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '") +
                  QString::fromLatin1(schema::kCounterIndexName) + u'\''),
              QStringLiteral("1"));
}

// Eight workstations draw from one counter at once, each number in a
// transaction of its own that is tried again when the server refuses the
// draw as a conflict. Every number from the first to the last is handed out
// once.
TEST_F(Counters, EightWorkstationsDrawEveryNumberOnce) {
    constexpr int kStations = 8;
    constexpr int kDraws = 6;
    struct Round {
        const char* name;
        fb::Isolation isolation;
        int start; // the counter's value before the round; 0: no counter yet
    } rounds[] = {
        {"new counter, read committed", fb::Isolation::ReadCommitted, 0},
        {"new counter, snapshot", fb::Isolation::Snapshot, 0},
        {"running counter, read committed", fb::Isolation::ReadCommitted, 120},
        {"running counter, snapshot", fb::Isolation::Snapshot, 57},
    };
    int roundNo = 0;
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.name);
        const QString name = QStringLiteral("R%1").arg(++roundNo);
        if (round.start > 0)
            exec(QStringLiteral(
                     "EXECUTE PROCEDURE P_LICZNIKDOK_ZAPISZ(2024, '%1', 'FV', 3, NULL, 5, NULL, 'S', 'R', "
                     "%2)")
                     .arg(name)
                     .arg(round.start));
        std::vector<std::unique_ptr<fb::Database>> stations;
        for (int i = 0; i < kStations; ++i)
            stations.push_back(secondConnection());
        const QString sql =
            QStringLiteral("SELECT LICZNIK FROM P_LICZNIKDOK(2024, '%1', 'FV', 3, NULL, 5, NULL, "
                           "'S', 'R')")
                .arg(name);
        const testsupport::ConcurrentDraws r =
            testsupport::DrawConcurrently(stations, sql, kDraws, round.isolation);
        EXPECT_EQ(r.failures, QStringList());

        std::vector<int> all;
        for (const QStringList& d : r.drawn)
            for (const QString& n : d)
                all.push_back(n.toInt());
        std::sort(all.begin(), all.end());
        std::vector<int> expected(kStations * kDraws);
        for (size_t k = 0; k < expected.size(); ++k)
            expected[k] = round.start + 1 + static_cast<int>(k);
        EXPECT_EQ(all, expected);
        EXPECT_EQ(rows(QStringLiteral("SELECT LICZNIK FROM LICZNIKDOK WHERE NAZWA = '%1'").arg(name)),
                  QStringList{QString::number(round.start + kStations * kDraws)});
    }
}

} // namespace
