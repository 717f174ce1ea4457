// The import of the bank's average rates: which files are read, what is
// written into KURSY, the failures, and the HTTP road against a local server.
#include "tests/masterdata/dictionaries/DictFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/params/Param.h"
#include "masterdata/ExchangeRates.h"
#include "platform/db/Query.h"
#include "tests/support/OpenTransactions.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace masterdata;

namespace {

// ZORV_DICT_TEST_DATA must be a string literal, because the compiler joins it with the "/" beside
// it.
QString fixtures(const char* folder) {
    return QStringLiteral(ZORV_DICT_TEST_DATA "/") + QLatin1String(folder);
}

// The fixture folder, recording the names asked for.
class RecordingSource : public FolderRateSource {
public:
    using FolderRateSource::FolderRateSource;
    // The name is noted before the fetch, so names that could not be fetched are listed as well.
    std::optional<QByteArray> fetch(const QString& name) override {
        asked << name;
        return FolderRateSource::fetch(name);
    }
    QStringList asked;
};

TEST(RateFiles, DirectoryFileFollowsTheYearOfThePeriod) {
    // The current date is an argument, so the results do not depend on the day the test runs. A
    // period in the year of that date uses dir.txt, an earlier year its own file.
    const QDate today(2024, 5, 10);
    EXPECT_EQ(RateDirectoryFile(QStringLiteral("2024.03"), today), QStringLiteral("dir.txt"));
    EXPECT_EQ(RateDirectoryFile(QStringLiteral("2023.12"), today), QStringLiteral("dir2023.txt"));
    // December 2024 asked for in January 2025 already belongs to a past year, hence dir2024.txt.
    EXPECT_EQ(RateDirectoryFile(QStringLiteral("2024.12"), QDate(2025, 1, 2)), QStringLiteral("dir2024.txt"));
}

TEST(RateFiles, AverageTablesOfTheMonthAreTaken) {
    // The six digits after "z" are the date as yymmdd, so 231228 belongs to 2023.12 and 231130
    // does not. Names starting with b or c and the empty line drop out, and a trailing carriage
    // return is cut. A capital A counts and is kept, since the name is later used to fetch the
    // file.
    const QStringList lines{"a248z231130", "a249z231228\r", "b250z231229", "A250z231229", "c250z231229", "",
                            "a001z240102"};
    EXPECT_EQ(AverageRateTables(lines, QStringLiteral("2023.12")),
              (QStringList{"a249z231228", "A250z231229"}));
    EXPECT_EQ(AverageRateTables(lines, QStringLiteral("2024.01")), (QStringList{"a001z240102"}));
}

TEST(RateFiles, RatePerUnitIsExact) {
    // The average is divided by the converter: 3.9912 / 100 = 0.039912. A converter of 0 leaves
    // the average undivided, and a quotient without end, 1 / 3, stops at ten decimals. Decimal
    // values make an exact comparison possible.
    struct Case {
        const char* average;
        const char* converter;
        const char* perUnit;
    } cases[] = {
        {"3.9912", "100", "0.039912"}, {"4.3480", "1", "4.348"},   {"1.2", "0", "1.2"},
        {"2.5", "10000", "0.00025"},   {"1", "3", "0.3333333333"},
    };
    for (const Case& c : cases) {
        const auto r = RatePerUnit(*core::Decimal::parse(QString::fromLatin1(c.average)),
                                   *core::Decimal::parse(QString::fromLatin1(c.converter)));
        EXPECT_EQ(r, *core::Decimal::parse(QString::fromLatin1(c.perUnit)))
            << c.average << "/" << c.converter;
    }
}

// Runs the import against a source given by the test and reads back what reached KURSY.
class RateImportTest : public dicttest::DictTest {
protected:
    // Today is fixed at 10 May 2024, so periods of 2023 read dir2023.txt and those of 2024 read
    // dir.txt. Downloaded files go under the test's own folder.
    RateImportResult run(RateSource& source, const QString& period, const QString& currency) {
        return ImportAverageRates(dm().IBDatabaseZORV(), source, period, currency, folder(),
                                  QDate(2024, 5, 10));
    }
    // Gives one text per row: currency, date, rate, average rate, quantity, table and KURS_UE. The
    // casts fix the number of decimals. In SQL a NULL makes the whole concatenation NULL, so
    // KURS_UE is wrapped in COALESCE.
    QStringList rates() {
        return column(QStringLiteral(
            "SELECT TRIM(SYM_WAL)||' '||DATA||' '||CAST(KURS AS NUMERIC(12,6))||' '||"
            "CAST(KURS_SREDNI AS NUMERIC(12,6))||' '||CAST(ILOSC AS INTEGER)||' '||TRIM(TABELA)||' '||"
            "COALESCE(CAST(CAST(KURS_UE AS NUMERIC(9,1)) AS VARCHAR(12)),'') FROM KURSY ORDER "
            "BY SYM_WAL, DATA"));
    }
};

TEST_F(RateImportTest, DecemberOfTheYearBeforeReadsItsDirectoryAndTheAverageTables) {
    RecordingSource source(fixtures("rates"));
    const auto r = run(source, QStringLiteral("2023.12"), QStringLiteral("EUR"));
    EXPECT_TRUE(r.ok);
    // The directory comes first, then its average tables in the order listed, with the case of
    // their names unchanged.
    EXPECT_EQ(source.asked, (QStringList{"dir2023.txt", "a249z231228.xml", "A250z231229.xml"}));
    EXPECT_EQ(rates(), (QStringList{"EUR 2023-12-28 4.348000 4.348000 1 249/A/NBP/2023 0.0",
                                    "EUR 2023-12-29 4.348000 4.348000 1 250/A/NBP/2023 0.0"}));
    EXPECT_TRUE(ui().shown(QStringLiteral("KURSY WALUT UAKTUALNIONE")));
    // The files are kept whole in "Kursy".
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("Kursy/dir.htm")));
    // A table is stored under the name it was fetched by, whereas the directory, fetched as
    // dir2023.txt, is stored as dir.htm.
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("Kursy/A250z231229.xml")));

    RecordingSource current(fixtures("rates"));
    run(current, QStringLiteral("2024.03"), QStringLiteral("EUR"));
    EXPECT_EQ(current.asked.value(0), QStringLiteral("dir.txt"));
    // The directory and three tables.
    EXPECT_EQ(current.asked.size(), 4);
}

// A download can take long: no read-write transaction may be open meanwhile.
TEST_F(RateImportTest, NothingIsHeldOpenWhileTheTablesDownload) {
    // Counts the open writing transactions at the moment the import asks for a file, the point
    // where a slow download would hold them.
    class WatchingSource : public RecordingSource {
    public:
        WatchingSource(const QString& folder, fb::Database& db) : RecordingSource(folder), db_(db) {}
        std::optional<QByteArray> fetch(const QString& name) override {
            // The maximum keeps the worst count, so one bad moment among the three fetches is not
            // hidden by a later good one.
            writingWhileFetching = std::max(writingWhileFetching, testsupport::openWritingTransactions(db_));
            return RecordingSource::fetch(name);
        }
        int writingWhileFetching = 0;

    private:
        fb::Database& db_;
    };
    for (int round = 0; round < 2; ++round) { // the first import inserts, the second updates
        WatchingSource source(fixtures("rates"), dm().IBDatabaseZORV());
        EXPECT_TRUE(run(source, QStringLiteral("2023.12"), QStringLiteral("EUR")).ok);
        EXPECT_EQ(source.asked.size(), 3);
        EXPECT_EQ(source.writingWhileFetching, 0) << "round " << round;
        EXPECT_EQ(testsupport::openWritingTransactions(dm().IBDatabaseZORV()), 0);
        // Still two rows after the second round, so it updated the rows of the first instead of
        // adding to them.
        EXPECT_EQ(rates().size(), 2);
    }
}

TEST_F(RateImportTest, ConvertedRateIsPerUnitAndASecondImportOnlyUpdates) {
    // An old row, quoted per 100 units, with a KURS_UE of 0.5 that the import does not supply and
    // must not lose.
    exec(QStringLiteral("INSERT INTO KURSY(SYM_WAL,DATA,ILOSC,KURS,KURS_SREDNI,KURS_UE,TABELA) "
                        "VALUES('HUF','2023-12-28',100,9,9,0.5,'stara')"));
    FolderRateSource source(fixtures("rates"));
    // The currency is given in small letters but matched and stored as HUF.
    EXPECT_TRUE(run(source, QStringLiteral("2023.12"), QStringLiteral("huf")).ok);
    const QStringList first = rates();
    // On the 28th the rate, quantity and table name are replaced and 0.5 stays; the 29th is a new
    // row and starts with 0.0. The quantity becomes 1 because the rate is now per unit.
    EXPECT_EQ(first, (QStringList{"HUF 2023-12-28 0.039912 0.039912 1 249/A/NBP/2023 0.5",
                                  "HUF 2023-12-29 0.011340 0.011340 1 250/A/NBP/2023 0.0"}));
    EXPECT_TRUE(run(source, QStringLiteral("2023.12"), QStringLiteral("HUF")).ok);
    EXPECT_EQ(rates(), first);
}

TEST_F(RateImportTest, FailuresAreReportedAndNothingIsSaidToBeDone) {
    // No directory: the import ends at once.
    RecordingSource none(folder());
    auto r = run(none, QStringLiteral("2024.03"), QStringLiteral("EUR"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Błąd podczas ściągania pliku : wykaz tabel NBP"));
    EXPECT_TRUE(rates().isEmpty());
    // Clears the messages of the first import, so that the checks below see those of the second
    // alone.
    ui().clear();

    // A table name that is no plain name is never a file name; a missing
    // table is named; the tables read are written.
    RecordingSource bad(fixtures("rates_bad"));
    r = run(bad, QStringLiteral("2024.03"), QStringLiteral("EUR"));
    EXPECT_FALSE(r.ok);
    // The entry "a/../240313" was in the directory but never asked for; the two plain names were.
    EXPECT_EQ(bad.asked, (QStringList{"dir.txt", "a050z240313.xml", "a051z240314.xml"}));
    // Both kinds of failure are listed, by table name without the extension.
    EXPECT_EQ(r.failedTables, (QStringList{"a/../240313", "a051z240314"}));
    EXPECT_TRUE(ui().shown(QStringLiteral("Błąd podczas ściągania pliku ") +
                           bad.address(QStringLiteral("a051z240314.xml"))));
    EXPECT_FALSE(ui().shown(QStringLiteral("KURSY WALUT UAKTUALNIONE")));
    EXPECT_TRUE(r.message.contains(QStringLiteral("a051z240314")));
    // The table that did arrive is written, although the import as a whole reports failure.
    EXPECT_EQ(rates().size(), 1);
}

TEST_F(RateImportTest, RatesFolderThatCannotBeMadeStopsTheImport) {
    // A plain file takes the name, so a folder "Kursy" cannot be made beside it.
    QFile blocker(folder() + QStringLiteral("Kursy"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RecordingSource source(fixtures("rates"));
    const auto r = run(source, QStringLiteral("2024.03"), QStringLiteral("EUR"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_TRUE(ui().shown(r.message));
    // The folder is made before the first fetch, so a failure there costs no download.
    EXPECT_TRUE(source.asked.isEmpty());
    EXPECT_TRUE(rates().isEmpty());
}

// ---- HTTP ----

// A plain HTTP server on 127.0.0.1 in a thread of its own: every path gets
// the body queued for it, others 404; the paths asked are recorded.
class HttpStub {
public:
    explicit HttpStub(std::map<std::string, QByteArray> files) : files_(std::move(files)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the system picks a free one and parallel runs do not collide.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The order matters: getsockname can report the chosen port only after bind. Listening
        // starts before the constructor returns, so an early client waits in the queue instead of
        // being refused.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("the local HTTP stub could not listen");
        port_ = ntohs(a.sin_port);
        // Started last, in the body, when the members serve() uses are built. In the initialiser
        // list it would run before m_ and paths_, which are declared after thread_.
        thread_ = std::thread([this] { serve(); });
    }
    ~HttpStub() {
        // The thread sees the flag within about 50 ms, the poll timeout, when it is idle. The
        // socket is closed after the join, so serve() does not work on a closed descriptor.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    // Ends with a slash because file names are appended to it; the keys of the file map must begin
    // with the same /kursy/xml/.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/kursy/xml/").arg(port_); }
    QStringList paths() {
        // The server thread may be appending at this moment, so the list is copied under the lock.
        std::lock_guard l(m_);
        return paths_;
    }

private:
    // Serves one connection at a time: reads a request, notes its path, answers and closes.
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string request;
            char buf[2048];
            // A request may arrive in several pieces, so it is gathered up to the blank line that
            // ends the headers. A GET has no body to wait for.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            // Skips the four characters of "GET " and takes what stands before the next space:
            // "GET /kursy/xml/dir.txt HTTP/1.1" gives "/kursy/xml/dir.txt".
            const std::string path = request.substr(4, request.find(' ', 4) - 4);
            {
                // Noted before the answer is sent, so a client that has its reply also finds its
                // path in the list.
                std::lock_guard l(m_);
                paths_ << QString::fromStdString(path);
            }
            const auto it = files_.find(path);
            const QByteArray body = it == files_.end() ? QByteArray("brak") : it->second;
            // The length tells the client where the body ends, and "Connection: close" makes it
            // open a new connection for the next file, as the loop answers one request per
            // connection.
            const QByteArray head = (it == files_.end() ? QByteArray("HTTP/1.1 404 Not Found\r\n")
                                                        : QByteArray("HTTP/1.1 200 OK\r\n")) +
                                    "Content-Length: " + QByteArray::number(body.size()) +
                                    "\r\nConnection: close\r\n\r\n";
            ::send(c, head.constData(), static_cast<size_t>(head.size()), MSG_NOSIGNAL);
            ::send(c, body.constData(), static_cast<size_t>(body.size()), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    std::map<std::string, QByteArray> files_;
    int fd_ = -1;
    int port_ = 0;
    // Written by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Guards paths_ alone; files_ is not changed once the thread runs.
    std::mutex m_;
    QStringList paths_;
};

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST_F(RateImportTest, RatesComeOverHttpFromTheConfiguredAddress) {
    // The directory names two tables but the server holds just the first, so one import shows both
    // a success and a 404.
    HttpStub server(
        {{"/kursy/xml/dir.txt", QByteArray("a050z240313\r\na051z240314\r\n")},
         {"/kursy/xml/a050z240313.xml", fileBytes(fixtures("rates") + QStringLiteral("/a050z240313.xml"))}});
    // The address comes from a function because the port is known only at run time. An address
    // given this way may be plain http, while one from the setting may not, as the last test
    // shows.
    HttpRateSource source([&] { return server.base(); }, 5);
    const auto r = run(source, QStringLiteral("2024.03"), QStringLiteral("EUR"));
    EXPECT_EQ(server.paths(), (QStringList{"/kursy/xml/dir.txt", "/kursy/xml/a050z240313.xml",
                                           "/kursy/xml/a051z240314.xml"}));
    // The missing table (404) is a failed download.
    EXPECT_EQ(r.failedTables, (QStringList{"a051z240314"}));
    EXPECT_TRUE(ui().shown(QStringLiteral("Błąd podczas ściągania pliku ") + server.base() +
                           QStringLiteral("a051z240314.xml")));
    // The table that arrived is written in spite of the missing one.
    EXPECT_EQ(rates(), (QStringList{"EUR 2024-03-13 4.320000 4.320000 1 050/A/NBP/2024 0.0"}));

    // The default address is the bank's, over HTTPS, unless the setting names another.
    EXPECT_EQ(HttpRateSource().address(QStringLiteral("dir.txt")),
              HttpRateSource::DefaultAddress() + QStringLiteral("dir.txt"));
    EXPECT_TRUE(HttpRateSource::DefaultAddress().startsWith(QStringLiteral("https://")));
}

// The rates feed the postings: the address of the setting is https://. The
// server refuses another one from anybody; one stored before that guard is
// refused by the program, which then asks that server for nothing.
TEST_F(RateImportTest, APlainRateAddressIsRefusedByTheServerAndByTheProgram) {
    HttpStub server({{"/kursy/xml/dir.txt", QByteArray("a050z240313\r\n")}});
    core::TParam& p = core::ParamStore();
    // Reaching ADD_FAILURE means the write went through. The exception is caught so that the test
    // can go on to the program's own check.
    try {
        p.WriteGlobalValue(QStringLiteral("AdresKursowNBP"), QStringLiteral("USLUGI"), server.base(),
                           core::KindString);
        ADD_FAILURE() << "the server took a plain rate address";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Adres usługi musi zaczynać się od https://")))
            << e.text().toStdString();
    }
    // A database from before the guard.
    exec(QStringLiteral("ALTER TRIGGER TRG_PARAMETRY_ADMIN INACTIVE"));
    // The same write as before now succeeds, with the trigger off.
    p.WriteGlobalValue(QStringLiteral("AdresKursowNBP"), QStringLiteral("USLUGI"), server.base(),
                       core::KindString);
    // Without arguments the source takes its address from the setting just written.
    HttpRateSource source;
    const auto r = run(source, QStringLiteral("2024.03"), QStringLiteral("EUR"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Adres kursów NBP ") + server.base() +
                             QStringLiteral(" musi zaczynać się od https://"));
    EXPECT_TRUE(ui().shown(r.message));
    // The stub notes whatever path it is asked for, so an empty list proves that the address was
    // refused before the directory was requested.
    EXPECT_EQ(server.paths(), QStringList());
    EXPECT_TRUE(rates().isEmpty());
}

} // namespace
