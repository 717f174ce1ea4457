/*
 * Runs the tax-number and e-invoice calls against answers kept as files in a temporary directory
 * and checks the text that comes back. A library looks below its own directory for a folder named
 * after the function and a file named after the arguments, where .txt holds an answer and .err a
 * failure. Tables pair a library with a call and the expected text, and ScopedLibraries puts that
 * library in place for one case. The database test goes a step further: it hands the lines of an
 * iNIP answer to the account store and reads BENEF_KD back.
 */
#include "taxid/NipService.h"
#include "taxid/Library.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using taxid::FileAnswerLibrary;

// A failed ASSERT_TRUE leaves only this helper, so the calling test goes on without the file. The
// QFile destructor closes the file, which flushes the content before a library reads it.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// Installs a library for the life of the object.
struct ScopedLibraries {
    // Both slots are set every time, so nullptr for one clears what was there. The pointers are
    // not owned: a library has to be declared before this object and outlive it.
    ScopedLibraries(taxid::Library* nip, taxid::Library* pef) {
        taxid::setNipLibrary(nip);
        taxid::setPefLibrary(pef);
    }
    // Resets to nullptr and not to the libraries installed before, so these objects must not be
    // nested.
    ~ScopedLibraries() {
        taxid::setNipLibrary(nullptr);
        taxid::setPefLibrary(nullptr);
    }
};

// What a call answers, or the text of the error it throws.
QString outcome(const QString& identifier, const QString& function) {
    // The prefix keeps a thrown text apart from the same text returned as an answer. Exceptions of
    // other types pass through and fail the test.
    try {
        return taxid::CallNipService(identifier, function);
    } catch (const taxid::ServiceError& e) {
        return QStringLiteral("throws ") + e.text();
    }
}

// The lines after KONTA: have 26, 25 and 26 characters; the database test expects rows for the
// first and the third alone.
const QByteArray kINipAnswer = "NAZWA:Firma Testowa\r\nNIP:5260250274\r\n"
                               "KONTA:\r\n61109010140000071219812874\r\n"
                               "2710901014000007121981287\r\n" // 25 characters: no account
                               "83101010100001234567890123\r\n";

class NipServiceFiles : public ::testing::Test {
protected:
    // Prepares three kinds of place to ask: full_ with a folder per function, bare_ which exists
    // but has none of those folders, and plainfile, a file where a library expects a directory.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        full_ = dir_.path() + QStringLiteral("/full");
        bare_ = dir_.path() + QStringLiteral("/bare");
        writeFile(full_ + QStringLiteral("/statusUE/DE123456789.txt"), "VAT UE: aktywny");
        writeFile(full_ + QStringLiteral("/iCZYNNY/5260250274.txt"), "Czynny");
        // The expected message has no line feed at its end, so this also checks that the error
        // text is trimmed.
        writeFile(full_ + QStringLiteral("/iCZYNNY/1111111111.err"), "Przekroczony czas\n");
        writeFile(full_ + QStringLiteral("/iNIP/5260250274.txt"), kINipAnswer);
        writeFile(full_ + QStringLiteral("/iKONTO/5260250274.txt"), "TAK");
        writeFile(full_ + QStringLiteral("/zRegon/5260250274.txt"), "F1:Firma Testowa\nF2:Warszawa");
        // The bytes CE A9 are a Greek capital omega in UTF-8, which the expected answer shows as a
        // question mark. As the file name carries PL, the identifier has to reach the library with
        // its prefix.
        writeFile(full_ + QStringLiteral("/zRegon/PL5260250274.txt"), "F1:Firma z prefiksem \xce\xa9");
        // A library that has none of the functions asked.
        QDir().mkpath(bare_ + QStringLiteral("/other"));
        writeFile(dir_.path() + QStringLiteral("/plainfile"), "x");
    }
    // Googletest builds a new fixture for each test, so every test writes into its own directory,
    // which is deleted together with this member.
    QTemporaryDir dir_;
    QString full_, bare_;
};

// The order of the checks matters here. The identifier "12" is too short, yet with the absent
// directory the answer is Brak and the path, so the library is checked before the identifier.
// There is no zCEIDG folder either: full answers that function from zRegon.
TEST_F(NipServiceFiles, CallNipServiceRoutesAndReports) {
    FileAnswerLibrary full(QStringLiteral("qvNip.dll"), full_);
    FileAnswerLibrary bare(QStringLiteral("qvNip.dll"), bare_);
    const QString nowhere = dir_.path() + QStringLiteral("/nowhere");
    FileAnswerLibrary missing(QStringLiteral("qvNip.dll"), nowhere);
    FileAnswerLibrary broken(QStringLiteral("qvNip.dll"), dir_.path() + QStringLiteral("/plainfile"));
    taxid::HttpLibrary noEndpoint(QStringLiteral("qvNip.dll"), QStringLiteral("AdresUslugiNIP"),
                                  [] { return QString(); });
    // An address is set, but its scheme is not HTTP. The expected answer is the same text as for a
    // directory that turns out to be a plain file.
    taxid::HttpLibrary notHttp(QStringLiteral("qvNip.dll"), QStringLiteral("AdresUslugiNIP"),
                               [] { return QStringLiteral("file:///etc/passwd"); });

    // A null QString equals an empty one, so cases expecting QString() accept both. For a foreign
    // number, a library without statusUE and one without that number's file give the same Brak
    // text.
    struct Case {
        taxid::Library* library;
        const char* identifier;
        const char* function;
        QString expected;
    } cases[] = {
        // Short identifiers are refused before anything is asked.
        {&full, "1234", "iNIP", QStringLiteral("Błędny NIP: 1234")},
        {&full, "", "iCZYNNY", QStringLiteral("Błędny NIP: ")},
        // A foreign number gets its EU status whatever the function.
        {&full, "DE123456789", "iNIP", QStringLiteral("VAT UE: aktywny")},
        {&full, "DE999999999", "iNIP", QStringLiteral("Brak DE999999999")},
        {&bare, "DE123456789", "S", QStringLiteral("Brak DE123456789")},
        // Domestic numbers by function.
        {&full, "5260250274", "S", QString()},
        {&full, "5260250274", "iCZYNNY", QStringLiteral("Czynny")},
        {&full, "5260250274", "iNIP", QString::fromUtf8(kINipAnswer)},
        {&full, "5260250274", "iKONTO", QStringLiteral("TAK")},
        {&full, "5260250274", "zRegon", QStringLiteral("F1:Firma Testowa\nF2:Warszawa")},
        {&full, "5260250274", "zCEIDG", QStringLiteral("F1:Firma Testowa\nF2:Warszawa")},
        {&full, "PL5260250274", "", QStringLiteral("F1:Firma z prefiksem ?")},
        // Functions the library lacks.
        {&bare, "5260250274", "iKONTO", QString()},
        {&bare, "5260250274", "iNIP", QString()},
        {&bare, "5260250274", "zCEIDG", QStringLiteral("brak")},
        // Failures of a domestic call reach the caller.
        {&full, "1111111111", "iCZYNNY", QStringLiteral("throws 1111111111-Błąd: Przekroczony czas")},
        {&full, "7770001112", "iCZYNNY",
         QStringLiteral("throws 7770001112-Błąd: Brak odpowiedzi iCZYNNY 7770001112")},
        // An identifier never names a file outside the answers.
        {&full, "P/../../plainfile", "iNIP",
         QStringLiteral("throws P/../../plainfile-Błąd: Niedozwolone znaki w zapytaniu")},
        // Nowhere to ask, or nothing usable there.
        {&missing, "5260250274", "iNIP", QStringLiteral("Brak ") + nowhere},
        {&missing, "12", "iNIP", QStringLiteral("Brak ") + nowhere},
        {&broken, "5260250274", "iNIP", QStringLiteral("Błąd qvNip.dll")},
        // The message names the setting to fill in, not a library file.
        {&noEndpoint, "5260250274", "iNIP",
         QStringLiteral("Brak adresu usługi: nie ustawiono parametru AdresUslugiNIP (sekcja USLUGI)")},
        {&notHttp, "5260250274", "iNIP", QStringLiteral("Błąd qvNip.dll")},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so both slots are empty again before the next case.
        ScopedLibraries installed(c.library, nullptr);
        EXPECT_EQ(outcome(QString::fromUtf8(c.identifier), QString::fromUtf8(c.function)), c.expected)
            << c.identifier << " " << c.function;
    }
}

// Failures of these calls come back as text marked with "!!!" and are not thrown, so no outcome()
// is needed. A missing or unusable library directory is reported without that mark. Arguments are
// joined by underscores: CallPefFetch(1, "tok", "sesja") reads dajF/1_tok_sesja.txt.
TEST_F(NipServiceFiles, EInvoiceCallsAnswerTextAndMarkErrors) {
    const QString pef = dir_.path() + QStringLiteral("/pef");
    writeFile(pef + QStringLiteral("/dajF/1_tok_sesja.txt"), "<Faktura>Zażółć</Faktura>");
    writeFile(pef + QStringLiteral("/dajF/2_tok_sesja.err"), "Sesja wygasła");
    writeFile(pef + QStringLiteral("/dajOK/7_A_B_C.txt"), "OK \xce\xa9");
    writeFile(pef + QStringLiteral("/dajF/4_tok_sesja.txt"), "Zaż\xce\xa9");
    FileAnswerLibrary library(QStringLiteral("qvPEF.dll"), pef);
    // The directory exists but has no dajOK folder, which gives the message about a missing
    // function and not the one about a missing library.
    FileAnswerLibrary noConfirm(QStringLiteral("qvPEF.dll"), dir_.path() + QStringLiteral("/full"));
    FileAnswerLibrary missing(QStringLiteral("qvPEF.dll"), dir_.path() + QStringLiteral("/nowhere"));
    FileAnswerLibrary broken(QStringLiteral("qvPEF.dll"), dir_.path() + QStringLiteral("/plainfile"));
    const QString a = QStringLiteral("tok"), b = QStringLiteral("sesja");

    struct Case {
        taxid::Library* library;
        // The call is wrapped because the table is built before any library is installed; it must
        // run only inside the loop below.
        std::function<QString()> call;
        QString expected;
    } cases[] = {
        {&library, [&] { return taxid::CallPefFetch(1, a, b); }, QStringLiteral("<Faktura>Zażółć</Faktura>")},
        {&library, [&] { return taxid::CallPefFetch(4, a, b); }, QStringLiteral("Zaż?")},
        {&library, [&] { return taxid::CallPefFetch(2, a, b); }, QStringLiteral("!!!Sesja wygasła")},
        {&library, [&] { return taxid::CallPefFetch(3, a, b); },
         QStringLiteral("!!!Brak odpowiedzi dajF 3_tok_sesja")},
        {&library,
         [] {
             return taxid::CallPefConfirm(7, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"));
         },
         QString::fromUtf8("OK \xce\xa9")}, // the confirmation is not converted
        {&noConfirm,
         [] {
             return taxid::CallPefConfirm(7, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"));
         },
         QStringLiteral("!!!Brak funkcji dajOK")},
        {&missing, [&] { return taxid::CallPefFetch(1, a, b); },
         QStringLiteral("Brak ") + dir_.path() + QStringLiteral("/nowhere")},
        {&broken, [&] { return taxid::CallPefFetch(1, a, b); }, QStringLiteral("Błąd qvPEF.dll")},
    };
    for (const Case& c : cases) {
        ScopedLibraries installed(nullptr, c.library);
        EXPECT_EQ(c.call(), c.expected);
    }
}

class NipServiceDb : public testsupport::DbTest {};

// Contractor 11 starts with one of the two valid accounts. That row must get the account as its
// RACHUNEK, the NIP and today's date while its bank name stays, and the other account becomes a
// new row with an empty bank name.
TEST_F(NipServiceDb, WhiteListAnswerStoresTheContractorsAccounts) {
    QTemporaryDir dir;
    writeFile(dir.path() + QStringLiteral("/iNIP/5260250274.txt"), kINipAnswer);
    FileAnswerLibrary library(QStringLiteral("qvNip.dll"), dir.path());
    ScopedLibraries installed(&library, nullptr);
    // A known account gets its confirmation date renewed, not a second row.
    exec(QStringLiteral("INSERT INTO BENEF_KD (KOD, KONTO, RACHUNEK, NIP, KIEDY, NAZWABANKU) "
                        "VALUES (11, '61109010140000071219812874', 'stary', '', 200101, 'Bank')"));

    const QString answer = taxid::CallNipService(QStringLiteral("5260250274"), QStringLiteral("iNIP"));
    taxid::StoreContractorBankAccounts(taxid::AnswerLines(answer), 11);

    const QDate d = QDate::currentDate();
    // KIEDY holds the date as the number yymmdd: 1 March 2024 gives 24 * 10000 + 3 * 100 + 1 =
    // 240301.
    const QString today = QString::number(d.year() % 100 * 10000 + d.month() * 100 + d.day());
    fb::Query q(dm().IBDatabaseZORV(), dm().IBTransactionZORV());
    // The calls above may have left the transaction active, so it is started only when it is not.
    if (!dm().IBTransactionZORV().active()) dm().IBTransactionZORV().start();
    q.setSql(
        QStringLiteral("SELECT KOD, KONTO, RACHUNEK, NIP, KIEDY, NAZWABANKU FROM BENEF_KD ORDER BY KONTO"));
    QStringList rows;
    for (q.open(); !q.eof(); q.next()) {
        QStringList row;
        // The bound equals the number of columns in the SELECT above; change both together, along
        // with the expected texts.
        for (int i = 0; i < 6; ++i)
            row << q.field(i).toString();
        rows << row.join(u'|');
    }
    EXPECT_EQ(rows,
              (QStringList{
                  "11|61109010140000071219812874|61109010140000071219812874|5260250274|" + today + "|Bank",
                  "11|83101010100001234567890123|83101010100001234567890123|5260250274|" + today + "|",
              }));
}

} // namespace
