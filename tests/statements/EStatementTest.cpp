// The e-financial statement of a micro unit: the file of a stored balance
// sheet and income statement compared with a reviewed reference, checked
// against the ministry's schema and read back by a namespace-aware reader;
// the code list and "Pomijaj zera" deciding which rows reach it; the policy
// texts kept among the definition rows; the window writing the file under the
// program folder or refusing to.
#include "statements/engine/EStatement.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"
#include "statements/engine/StatementComputation.h"
#include "statements/windows/fEsprawozdania.h"
#include "statements/windows/fWprDefBilRaWyn.h"
#include "tests/statements/StatementFixture.h"
#include "tests/support/typing/Typing.h"
#include "tests/support/xml/XmlSchema.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace statementtest {
namespace {

// Serves as both ROKMC and NRRAP of the stored rows and as the period of the request, so builder
// and rows agree on one report number. The window tests type the same value into edRokMc; its
// year, 2024, is also the one in the file names they look for.
const QString kPeriod = QStringLiteral("2024.12");
const QString kMicroSchema =
    QStringLiteral("https://www.gov.pl/documents/2034621/2182793/JednostkaMikroWZlotych(1)_v1-2.xsd");
// Ends in a slash because the tests append the structure name directly, as in kStructures +
// "JednostkaInnaStruktury", to get the namespace whose amounts amountsOf collects.
const QString kStructures =
    QStringLiteral("http://www.mf.gov.pl/schematy/SF/DefinicjeTypySprawozdaniaFinansowe/2018/07/09/");
const QString kJmi =
    QStringLiteral("http://www.mf.gov.pl/schematy/SF/DefinicjeTypySprawozdaniaFinansowe/2018/07/09/"
                   "JednostkaMikroStruktury");
const QString kTns =
    QStringLiteral("http://www.mf.gov.pl/schematy/SF/DefinicjeTypySprawozdaniaFinansowe/2018/07/09/"
                   "JednostkaMikroWZlotych");

// The code list of the micro pattern; "BIL;Aktywa_A" must not let "Aktywa_A_1" in.
const QString kCodes =
    QStringLiteral("<!-- kody -->\nBIL;Aktywa\nBIL;Aktywa_A\nBIL;Aktywa_B\nBIL;Aktywa_B_1\nBIL;Aktywa_C\n"
                   "BIL;Pasywa\nBIL;Pasywa_A\nBIL;Pasywa_B_2\nRWP;A\nRWP;B\nRWP;F\n");

// The code list of the small and other units: their codes keep the Roman numerals.
const QString kOtherCodes =
    QStringLiteral("BIL;Aktywa\nBIL;Aktywa_A\nBIL;Aktywa_B\nBIL;Aktywa_B_I\nBIL;Aktywa_C\nBIL;Pasywa\n"
                   "BIL;Pasywa_A\nBIL;Pasywa_B_II\nRWP;A\nRWP;B\nRWP;F\nRWP;G\nRWP;J\n");

// Saved as the first policy text in SetUp. It holds "<", ">" and "&", so reading it back unchanged
// shows that the writer escapes markup characters.
const QString kPolicy1 = QStringLiteral("Uproszczenia <art. 28> & wycena");

// Returns the validator's findings as text, so the tests compare with an empty QString: a document
// that validates gives no text, and a failing comparison prints the findings themselves.
QString schemaErrors(const QByteArray& xml, const QString& schema = kMicroSchema) {
    return testsupport::SchemaErrors(
        xml, schema, QStringLiteral(ZORV_ESTATEMENT_XSD_DIR) + QStringLiteral("/catalog.xml"));
}

// The pattern, its published root schema, its structures' namespace and its reference file.
struct OtherPattern {
    const char* pattern;
    const char* schema;
    const char* structures;
    const char* reference;
};
// The order counts: the window test for the chosen pattern takes the INNA schema from index 0, so
// a new pattern belongs after the existing entries.
const OtherPattern kOtherPatterns[] = {
    {"INNA", "https://www.mf.gov.pl/documents/764034/6464789/JednostkaInnaWZlotych(1)_v1-0.xsd",
     "JednostkaInnaStruktury", "estatement-inna.xml"},
    {"MALA", "https://www.mf.gov.pl/documents/764034/6464789/JednostkaMalaWZlotych(1)_v1-0.xsd",
     "JednostkaMalaStruktury", "estatement-mala.xml"},
};

// Stores the produced file first and compares afterwards, so a missing or differing reference
// still leaves the new file on disk to look at. Both sides are trimmed, which makes a final
// newline irrelevant. The ASSERT inside leaves this helper alone; the calling test goes on with
// its next statement.
void expectReference(const QByteArray& xml, const QString& name) {
    QDir().mkpath(QStringLiteral(ZORV_REPORT_ACTUAL_DIR));
    QFile actual(QStringLiteral(ZORV_REPORT_ACTUAL_DIR) + u'/' + name);
    if (actual.open(QIODevice::WriteOnly)) actual.write(xml);
    QFile reference(QStringLiteral(ZORV_REPORT_REFERENCE_DIR) + u'/' + name);
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly)) << "missing reference " << name.toStdString();
    EXPECT_EQ(QString::fromUtf8(xml).trimmed(), QString::fromUtf8(reference.readAll()).trimmed())
        << name.toStdString();
}

// "element:KwotaA|KwotaB" of every jmi element in the order written, with the
// parent's path ("Aktywa/Aktywa_B/Aktywa_B_1:800.00|800.00").
QStringList amountsOf(const QByteArray& xml, const QString& structures = kJmi) {
    // Names of the open statement items from the outermost inwards. Joined with "/", they form the
    // label put before the amounts, for example "Aktywa/Aktywa_B/Aktywa_B_1".
    QStringList path;
    // One entry per statement item, added at its start tag and completed when its amounts are
    // read. Entries stay after the item closes, so the list keeps document order and ends up as
    // the result.
    QStringList pending;
    // The namespaces of the open elements: the amounts of the notes are no statement item's.
    QStringList open;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const bool amount = r.name() == QStringLiteral("KwotaA") || r.name() == QStringLiteral("KwotaB");
            // An amount counts when its direct parent lies in the wanted namespace, whatever the
            // namespace of the amount itself. Looking at the parent is what keeps the amounts of
            // the notes out.
            if (amount && !open.isEmpty() && open.last() == structures) {
                const bool first = r.name() == QStringLiteral("KwotaA");
                // readElementText also consumes the amount's end tag. The amount was not pushed on
                // "open" and its end never reaches the branch below, so pushes and removals stay
                // paired.
                const QString text = r.readElementText();
                // Amounts go to the item started last, which relies on an item's own amounts
                // coming before its child items. "Aktywa:" grows to "Aktywa:1000.50" with KwotaA
                // and to "Aktywa:1000.50|900.00" with KwotaB.
                if (!pending.isEmpty()) pending.last() += first ? text : u'|' + text;
                continue;
            }
            open << r.namespaceUri().toString();
            // Three elements of the namespace are kept out of the path because they are not amount
            // rows. Leaving out RZiSPor makes a row inside it read "A:500.00|400.00" instead of
            // "RZiSPor/A:500.00|400.00".
            if (r.namespaceUri() == structures && r.name() != QStringLiteral("KodSprawozdania") &&
                r.name() != QStringLiteral("WariantSprawozdania") && r.name() != QStringLiteral("RZiSPor")) {
                path << r.name().toString();
                pending << path.join(u'/') + u':';
            }
        } else if (r.isEndElement()) {
            open.removeLast();
            // The name is compared because the elements skipped above share the namespace but were
            // not put on the path. Without the comparison the end tag of RZiSPor, for instance,
            // could remove the name of an item still open.
            if (r.namespaceUri() == structures && !path.isEmpty() && r.name() == path.last())
                path.removeLast();
        }
    }
    // The reader reports atEnd after a parse error too, so a broken document would otherwise pass
    // as a shorter list of amounts.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return pending;
}

// The text of the first element of a name (in a namespace when given).
QString textOf(const QByteArray& xml, const QString& ns, const QString& name) {
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && (ns.isEmpty() || r.namespaceUri() == ns) && r.name() == name)
            return r.readElementText();
    }
    // A marker rather than an empty string, so that a missing element and an empty one give
    // different failures.
    return QStringLiteral("<none>");
}

// Compares the local name without the namespace, so the caller needs to know neither prefix nor
// pattern.
bool hasElement(const QByteArray& xml, const QString& name) {
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == name) return true;
    }
    return false;
}

// Fixture with one set of stored rows whose amounts differ enough to show where a figure in the
// file came from. Tests change texts with info(), add rows with stored(), and pass a request to
// build(), which returns the document without going through the window or the disk.
class EStatement : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        // The four texts belong to the codes P_7A to P_7D, in that order, and the second list
        // holds their captions. The tests later find the first text in element P_4 of the micro
        // file and in P_7A of the other unit's file.
        statements::SavePolicyTexts(dm().IBDatabaseZORV(),
                                    {kPolicy1, QStringLiteral("Według cen nabycia."),
                                     QStringLiteral("Wariant porównawczy."),
                                     QStringLiteral("Załącznik nr 4.")},
                                    {QStringLiteral("Omówienie"), QStringLiteral("metod"),
                                     QStringLiteral("wyniku"), QStringLiteral("sposobu")});
        // The meaning of a line depends on its position: the company's name comes first and the
        // province of the seat second. A line left out in the middle would shift those after it.
        info(QStringLiteral("P_1A"),
             QStringLiteral(
                 "Przykładowa Spółka & Syn sp. z o.o.\nMAZOWIECKIE\nwarszawski\nWarszawa\nWarszawa"));
        // Ten lines, again read by position; the street is the fifth and the house number the
        // sixth. The first and the seventh are empty here, so empty lines have to keep their
        // place. The breaks are "\r\n" while P_1A uses "\n", which covers both line endings.
        info(QStringLiteral("P_1B"),
             QStringLiteral("\r\nMAZOWIECKIE\r\nwarszawski\r\nWarszawa\r\nProsta\r\n1\r\n"
                            "\r\nWarszawa\r\n00-001\r\nWarszawa"));
        // Both sides coded: the totals and row 2.
        stored(QStringLiteral("BIL"), 1, {}, QStringLiteral("Aktywa"), QStringLiteral("Pasywa"), 900, 1000.5,
               900, 1000.5);
        // Four different amounts show which column goes where. The assets side comes from KWOTA1_2
        // and KWOTA1_1 and is expected as "Aktywa_A:200.00|100.00"; the liabilities side comes
        // from KWOTA2_2 and KWOTA2_1 and is expected as "Pasywa_A:400.00|300.00". KwotaA is thus
        // the second stored amount, KwotaB the first.
        stored(QStringLiteral("BIL"), 2, {}, QStringLiteral("Aktywa_A"), QStringLiteral("Pasywa_A"), 100, 200,
               300, 400);
        // Coded on the assets side only: never in the liabilities part.
        stored(QStringLiteral("BIL"), 3, {}, QStringLiteral("Aktywa_B_I"), {}, 800, 800.5, 5, -5);
        // Amounts that cancel.
        stored(QStringLiteral("BIL"), 4, {}, QStringLiteral("Aktywa_C"), {}, 5, -5, 0, 0);
        // Not in the code list, also not as the tail of a listed code.
        stored(QStringLiteral("BIL"), 5, {}, QStringLiteral("Aktywa_D"), {}, 1, 1, 0, 0);
        stored(QStringLiteral("BIL"), 6, {}, QStringLiteral("Aktywa_A_1"), {}, 1, 1, 0, 0);
        // A zero liabilities row under a parent without a row of its own.
        stored(QStringLiteral("BIL"), 7, {}, {}, QStringLiteral("Pasywa_B_II"), 0, 0, 0, 0);
        // E_SPR goes before E_SPR1.
        stored(QStringLiteral("RWP"), 1, QStringLiteral("A"), QStringLiteral("G"), {}, 400, 500, 0, 0);
        // E_SPR is empty here, so the code has to come from E_SPR1. With both amounts zero, this
        // is also the income statement row that disappears when zeros are skipped.
        stored(QStringLiteral("RWP"), 2, {}, QStringLiteral("B"), {}, 0, 0, 0, 0);
        // A stored result has to win over a computed one: A - B would give 500 and 400, yet the
        // micro file is expected to show F as 100.00 and 80.00.
        stored(QStringLiteral("RWP"), 3, QStringLiteral("F"), {}, {}, 80, 100, 0, 0);
        // Absent from kCodes but present in kOtherCodes, so this row stays out of the micro file
        // and appears as "G:1.00|1.00" in the other two patterns.
        stored(QStringLiteral("RWP"), 4, QStringLiteral("G"), {}, {}, 1, 1, 0, 0);
        // Another report number is not taken.
        exec(QStringLiteral(
            "INSERT INTO BILRAWYN (KLUCZ, TYPRAP, ROKMC, NRRAP, LP, E_SPR1, KWOTA1_1, KWOTA1_2) "
            "VALUES (99, 'BIL', '2023.12', '2023.12', 1, 'Aktywa_C', 7, 7)"));
    }

    // An UPDATE, so the definition row with this code must already exist; for an unknown code
    // nothing is changed and nothing is reported here.
    void info(const QString& code, const QString& text) {
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("UPDATE DEFBILRA SET FORMULA = :F WHERE TYPRAP = 'BIL' AND E_SPR = :E"),
                    {{QStringLiteral("F"), text}, {QStringLiteral("E"), code}});
    }

    // Stores one computed row for kPeriod. The code arguments follow the columns E_SPR, E_SPR1 and
    // E_SPR2; k11 and k12 are the amounts of the first side, k21 and k22 those of the second.
    void stored(const QString& type, int lp, const QString& code, const QString& code1, const QString& code2,
                double k11, double k12, double k21, double k22) {
        // The key is the highest one present plus one, and COALESCE makes it 1 in an empty table.
        // SetUp ends by inserting key 99 by hand, so the first row a test adds afterwards gets
        // 100.
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("INSERT INTO BILRAWYN (KLUCZ, TYPRAP, ROKMC, NRRAP, LP, KOLUMNA, E_SPR, E_SPR1, "
                           "E_SPR2, KWOTA1_1, KWOTA1_2, KWOTA2_1, KWOTA2_2) VALUES ((SELECT "
                           "COALESCE(MAX(KLUCZ), 0) + 1 FROM BILRAWYN), :T, :R, :R, :LP, 1, :E, :E1, :E2, "
                           ":K11, :K12, :K21, :K22)"),
            {{QStringLiteral("T"), type},
             {QStringLiteral("R"), kPeriod},
             {QStringLiteral("LP"), lp},
             {QStringLiteral("E"), code},
             {QStringLiteral("E1"), code1},
             {QStringLiteral("E2"), code2},
             {QStringLiteral("K11"), k11},
             {QStringLiteral("K12"), k12},
             {QStringLiteral("K21"), k21},
             {QStringLiteral("K22"), k22}});
    }

    // Leaves the pattern at its default, which gives the micro file. A test of another pattern has
    // to replace both the pattern and the code list, because kCodes spells sub-items with Arabic
    // digits and kOtherCodes with Roman numerals.
    statements::EStatementRequest request(bool skipZeros) const {
        statements::EStatementRequest r;
        r.period = kPeriod;
        r.from = QDate(2024, 1, 1);
        r.to = QDate(2024, 12, 31);
        r.drawnUp = QDate(2025, 3, 10);
        // Written with dashes on purpose; the file is expected to carry the bare digits
        // 5260250274.
        r.nip = QStringLiteral("526-025-02-74");
        // Differs from the name in row P_1A, so the text found in the file tells which of the two
        // sources was used.
        r.companyName = QStringLiteral("Firma z parametrów");
        r.skipZeros = skipZeros;
        r.codeList = kCodes;
        return r;
    }

    QByteArray build(const statements::EStatementRequest& r) {
        return statements::BuildEStatementXml(dm().IBDatabaseZORV(), r);
    }
};

// Besides the reference and schema comparison, this pins the change of numerals for the micro
// pattern: the stored codes Aktywa_B_I and Pasywa_B_II come out as Aktywa_B_1 and Pasywa_B_2.
// Their parents Aktywa_B and Pasywa_B have no stored row and get 800.50|800.00 and 0.00|0.00 from
// those children.
TEST_F(EStatement, TheMicroFileMatchesItsReferenceAndTheSchema) {
    const QByteArray xml = build(request(false));
    EXPECT_EQ(schemaErrors(xml), QString());

    QFile reference(QStringLiteral(ZORV_REPORT_REFERENCE_DIR) + QStringLiteral("/estatement-mikro.xml"));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly)) << "missing reference";
    const QByteArray expected = reference.readAll();
    EXPECT_EQ(QString::fromUtf8(xml).trimmed(), QString::fromUtf8(expected).trimmed());
    // EXPECT_EQ does not end the test, so this point is reached after a mismatch too and the
    // differing file can be compared with the reference by hand.
    QDir().mkpath(QStringLiteral(ZORV_REPORT_ACTUAL_DIR));
    QFile actual(QStringLiteral(ZORV_REPORT_ACTUAL_DIR) + QStringLiteral("/estatement-mikro.xml"));
    if (actual.open(QIODevice::WriteOnly)) actual.write(xml);

    // Both coded sides in their parts; a one-sided code only where it belongs;
    // a parent without a row of its own carries the sums of its children.
    EXPECT_EQ(
        amountsOf(xml),
        (QStringList{"Aktywa:1000.50|900.00", "Aktywa/Aktywa_A:200.00|100.00",
                     "Aktywa/Aktywa_B:800.50|800.00", "Aktywa/Aktywa_B/Aktywa_B_1:800.50|800.00",
                     "Aktywa/Aktywa_C:-5.00|5.00", "Pasywa:1000.50|900.00", "Pasywa/Pasywa_A:400.00|300.00",
                     "Pasywa/Pasywa_B:0.00|0.00", "Pasywa/Pasywa_B/Pasywa_B_2:0.00|0.00", "A:500.00|400.00",
                     "B:0.00|0.00", "F:100.00|80.00"}));
    // Texts with "&" and "<" come back as typed.
    EXPECT_EQ(textOf(xml, kTns, QStringLiteral("P_4")), kPolicy1);
    EXPECT_EQ(textOf(xml, kTns, QStringLiteral("P_1C")), QStringLiteral("5260250274"));
}

TEST_F(EStatement, TheSmallAndOtherUnitFilesMatchTheirReferencesAndSchemas) {
    // Deliberately untidy: an empty line in the middle, spaces around the second entry and a
    // trailing line break. The resulting file still has to satisfy both schemas and match the
    // references.
    info(QStringLiteral("P_1C"), QStringLiteral("6201Z\n\n 6202Z \n"));
    info(QStringLiteral("P_5A"), QStringLiteral("tak"));
    info(QStringLiteral("P_5B"), QStringLiteral("nie"));
    info(QStringLiteral("P_5C"), QStringLiteral("Utrata głównego odbiorcy."));
    // J becomes "20.00|10.00" in both patterns but has a different role in each: the other unit
    // subtracts it from the gross result to reach L, while in the small unit it is the net result
    // itself.
    stored(QStringLiteral("RWP"), 5, QStringLiteral("J"), {}, {}, 10, 20, 0, 0);
    // Each pass builds three files from the same rows: complete, without zero rows, and without a
    // code list. skipZeros stays set for the third one. The first is also compared with the
    // reference.
    for (const OtherPattern& p : kOtherPatterns) {
        SCOPED_TRACE(p.pattern);
        statements::EStatementRequest r = request(false);
        r.pattern = QString::fromLatin1(p.pattern);
        r.codeList = kOtherCodes;
        const QByteArray xml = build(r);
        EXPECT_EQ(schemaErrors(xml, QString::fromLatin1(p.schema)), QString());
        expectReference(xml, QString::fromLatin1(p.reference));
        // The same file with the zero rows left out stays valid.
        r.skipZeros = true;
        EXPECT_EQ(schemaErrors(build(r), QString::fromLatin1(p.schema)), QString());
        // Neither the codes nor a code list of one part reach the other.
        r.codeList.clear();
        EXPECT_EQ(schemaErrors(build(r), QString::fromLatin1(p.schema)), QString());
    }

    // The other unit: Roman numerals kept; the required gross (F + G - H) and
    // net (I - J - K) results made of the rows written, in the order of their
    // letters; the tax note carries the gross result and the tax.
    statements::EStatementRequest r = request(false);
    r.pattern = QStringLiteral("INNA");
    r.codeList = kOtherCodes;
    QByteArray xml = build(r);
    EXPECT_EQ(amountsOf(xml, kStructures + QStringLiteral("JednostkaInnaStruktury")),
              (QStringList{
                  "Aktywa:1000.50|900.00", "Aktywa/Aktywa_A:200.00|100.00", "Aktywa/Aktywa_B:800.50|800.00",
                  "Aktywa/Aktywa_B/Aktywa_B_I:800.50|800.00", "Aktywa/Aktywa_C:-5.00|5.00",
                  "Pasywa:1000.50|900.00", "Pasywa/Pasywa_A:400.00|300.00", "Pasywa/Pasywa_B:0.00|0.00",
                  "Pasywa/Pasywa_B/Pasywa_B_II:0.00|0.00", "A:500.00|400.00", "B:0.00|0.00", "F:100.00|80.00",
                  "G:1.00|1.00", "I:101.00|81.00", "J:20.00|10.00", "L:81.00|71.00"}));
    EXPECT_EQ(textOf(xml, QString(), QStringLiteral("P_7A")), kPolicy1);
    // The tax number sits in an element called NIP here, whereas the micro file carries it in
    // P_1C.
    EXPECT_EQ(textOf(xml, QString(), QStringLiteral("NIP")), QStringLiteral("5260250274"));

    // The small unit: gross H = A - B + D - E + F - G; its own net result J.
    r.pattern = QStringLiteral("MALA");
    xml = build(r);
    // mid(9) skips the nine balance sheet entries, five for assets and four for liabilities. H has
    // no stored row: 500 - 0 + 0 - 0 + 100 - 1 = 599 and 400 - 0 + 0 - 0 + 80 - 1 = 479. G is
    // subtracted here, while the other unit adds it.
    EXPECT_EQ(amountsOf(xml, kStructures + QStringLiteral("JednostkaMalaStruktury")).mid(9),
              (QStringList{"A:500.00|400.00", "B:0.00|0.00", "F:100.00|80.00", "G:1.00|1.00",
                           "H:599.00|479.00", "J:20.00|10.00"}));
    // The tax note is no part of the small unit's file, although the same rows were used to build
    // the other unit's file just before.
    EXPECT_FALSE(hasElement(xml, QStringLiteral("InformacjaDodatkowaDotyczacaPodatkuDochodowego")));
}

TEST_F(EStatement, SkippedZerosAndAMissingCodeListLeaveRowsOut) {
    const QByteArray skipped = build(request(true));
    EXPECT_EQ(schemaErrors(skipped), QString());
    // A row counts as zero when its two amounts add up to nothing, so Aktywa_C with -5.00 and 5.00
    // goes as well. Pasywa_B disappears together with Pasywa_B_2, since the parent existed only
    // through that child.
    EXPECT_EQ(amountsOf(skipped),
              (QStringList{"Aktywa:1000.50|900.00", "Aktywa/Aktywa_A:200.00|100.00",
                           "Aktywa/Aktywa_B:800.50|800.00", "Aktywa/Aktywa_B/Aktywa_B_1:800.50|800.00",
                           "Pasywa:1000.50|900.00", "Pasywa/Pasywa_A:400.00|300.00", "A:500.00|400.00",
                           "F:100.00|80.00"}))
        << "5 and -5 cancel; zero rows go";

    statements::EStatementRequest none = request(false);
    // An empty list admits no row at all; it does not mean "no restriction".
    none.codeList.clear();
    const QByteArray bare = build(none);
    EXPECT_EQ(schemaErrors(bare), QString());
    EXPECT_EQ(amountsOf(bare), (QStringList{"Aktywa:0.00|0.00", "Pasywa:0.00|0.00", "F:0.00|0.00"}))
        << "only the parts the schema requires";

    // Without a row of its own the net result is A - B + C - D - E of the rows written.
    statements::EStatementRequest noResult = request(false);
    // The line is removed with its newline, so no empty line stays in the list. The stored F row
    // of 80 and 100 remains in the table but is no longer admitted, which forces the result to be
    // computed.
    noResult.codeList.remove(QStringLiteral("RWP;F\n"));
    noResult.codeList += QStringLiteral("RWP;D\n");
    stored(QStringLiteral("RWP"), 5, QStringLiteral("D"), {}, {}, 30, 20, 0, 0);
    const QByteArray derived = build(noResult);
    EXPECT_EQ(schemaErrors(derived), QString());
    // F is 500 - 0 - 20 = 480 and 400 - 0 - 30 = 370; C and E have no row and count as zero. D was
    // added at the end of the code list and stored last, yet it is expected between B and F.
    EXPECT_EQ(amountsOf(derived).mid(9),
              (QStringList{"A:500.00|400.00", "B:0.00|0.00", "D:20.00|30.00", "F:480.00|370.00"}));
}

TEST_F(EStatement, TheNameAndSeatFollowTheLinesOfTheirRow) {
    // One line with spaces around it: the name has to come out trimmed, and no line is left for
    // the seat.
    info(QStringLiteral("P_1A"), QStringLiteral("  Jednolinijkowa  "));
    QByteArray xml = build(request(false));
    QXmlStreamReader r(xml);
    QStringList inName;
    bool inside = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QStringLiteral("P_1A")) inside = true;
        if (r.isEndElement() && r.name() == QStringLiteral("P_1A")) inside = false;
        // Siedziba is noted by name alone because it can hold child elements, and readElementText
        // raises an error when it meets one. Any such child would then get an entry of its own, so
        // the expected list also shows that the seat is empty.
        if (inside && r.isStartElement() && r.name() != QStringLiteral("P_1A"))
            inName << r.name().toString() + u'=' +
                          (r.name() == QStringLiteral("Siedziba") ? QString() : r.readElementText());
    }
    EXPECT_EQ(inName, (QStringList{"NazwaFirmy=Jednolinijkowa", "Siedziba="}));

    info(QStringLiteral("P_1A"), QString());
    xml = build(request(false));
    EXPECT_TRUE(xml.contains("Firma z parametrów")) << "the company's name when the row holds none";
    // With an empty row the seat element is left out altogether, unlike the case above, where a
    // single line still produces an empty one.
    EXPECT_FALSE(hasElement(xml, QStringLiteral("Siedziba")));
}

TEST_F(EStatement, SavingThePoliciesTwiceKeepsOneRowPerCode) {
    const QStringList texts{QStringLiteral("jeden"), QStringLiteral("dwa"), QStringLiteral("trzy"),
                            QStringLiteral("cztery")};
    // Longer than the 80 characters expected in OPIS. The letter takes two bytes in UTF-8, so the
    // check below also shows that the caption is cut by characters and not by bytes.
    const QString longCaption(120, u'ś');
    statements::SavePolicyTexts(dm().IBDatabaseZORV(), texts, {longCaption, {}, {}, {}});
    statements::SavePolicyTexts(dm().IBDatabaseZORV(), texts, {longCaption, {}, {}, {}});
    // Four policy rows plus seven others whose code starts with "P_". SetUp has already saved
    // once, so this is the count after three saves. The underscore is escaped because LIKE treats
    // it as a wildcard; unescaped, the pattern would match codes such as "Pasywa" too.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM DEFBILRA WHERE TYPRAP = 'BIL' AND E_SPR LIKE 'P\\_%' "
                              "ESCAPE '\\'"))
            .toInt(),
        11);
    // Together with the count above this rules out duplicates: eleven rows with one code repeated
    // would give ten distinct codes.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(DISTINCT E_SPR) FROM DEFBILRA WHERE TYPRAP = 'BIL' AND E_SPR "
                              "LIKE 'P\\_%' ESCAPE '\\'"))
            .toInt(),
        11);
    EXPECT_EQ(statements::ReadEStatementInfo(dm().IBDatabaseZORV()).policies, texts);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT LP || '|' || OPIS FROM DEFBILRA WHERE E_SPR = 'P_7A'")).toString(),
        QStringLiteral("900|") + longCaption.left(80));
    // The policy rows take consecutive positions from 900, so the fourth one lands on 903.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LP FROM DEFBILRA WHERE E_SPR = 'P_7D'")).toInt(), 903);
    // The general information keeps its texts.
    EXPECT_TRUE(statements::ReadEStatementInfo(dm().IBDatabaseZORV()).nameAndSeat.startsWith(u'P'));
}

// Adds the window to the stored rows. The window is a single instance reached through instance(),
// so a test that wants to see it opened afresh must close the old one and let its deletion run
// first.
class EStatementWindow : public EStatement {
protected:
    void SetUp() override {
        EStatement::SetUp();
        // Set before any test opens the window: the xml folder, the optional list eSPR.csv and the
        // group file xx.csv are all expected under this directory.
        core::ParamStore().SetProgramDir(folder());
        core::ParamStore().SetCompanyNip(QStringLiteral("5260250274"));
        // The code list is the schema's: all micro items, the net result G
        // too, which a statement showing F must not carry as well.
        exec(QStringLiteral("UPDATE BILRAWYN SET E_SPR = '' WHERE TYPRAP = 'RWP' AND LP = 4"));
    }
    // Closes the window while the database of the test still exists, and only then lets the base
    // class clean up.
    void TearDown() override {
        if (auto* w = statements::TfmEsprawozdania::instance()) {
            typing::pressButton(QStringLiteral("&Wyjście"), w);
            // Runs the pending deletion at once. Objects released with deleteLater otherwise wait
            // for an event loop, and the old window could still be there when the next test
            // starts.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EStatement::TearDown();
    }
    statements::TfmEsprawozdania* open() {
        auto* w = statements::TfmEsprawozdania::Pokaz();
        typing::settle();
        typing::activate(w);
        return w;
    }
    // Holds for the micro pattern and the year of kPeriod; the test of another pattern builds its
    // own path.
    QString written() const { return QDir(folder()).filePath(QStringLiteral("xml/spraMIKRO_2024.xml")); }
};

TEST_F(EStatementWindow, TheFileIsWrittenUnderTheProgramFolderOnlyWhenItCanBe) {
    auto* w = open();
    typing::focusOn(QStringLiteral("edRokMc"), w);
    typing::retype(kPeriod, w);
    // Leaving the field completes the entry of the period. The dates checked below follow from it:
    // 2024.12 gives the whole year, 01.01.2024 to 31.12.2024.
    typing::tab(w);
    typing::pressButton(QStringLiteral("Twórz XML"), w);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    QFile file(written());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_EQ(schemaErrors(xml), QString());
    // The file carries the date in ISO order, while the window shows the same day as 01.01.2024.
    EXPECT_EQ(textOf(xml, QString(), QStringLiteral("OkresOd")), QStringLiteral("2024-01-01"));
    EXPECT_EQ(w->findChild<QDateEdit*>(QStringLiteral("edOd"))->text(), QStringLiteral("01.01.2024"));
    EXPECT_EQ(w->findChild<QDateEdit*>(QStringLiteral("edDo"))->text(), QStringLiteral("31.12.2024"));
    auto* label = w->findChild<QLabel*>(QStringLiteral("lblPlik"));
    EXPECT_EQ(label->text(), QStringLiteral("Powstał plik ") + written());

    // A refused query writes nothing.
    QFile::remove(written());
    // Emptied so that any text found after the failed attempt must come from that attempt and not
    // from the successful one.
    label->clear();
    // With the table gone the query for the rows fails, which stands for a database error in the
    // middle of writing.
    exec(QStringLiteral("DROP TABLE BILRAWYN"));
    typing::pressButton(QStringLiteral("Twórz XML"), w);
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(QFile::exists(written()));
    EXPECT_TRUE(label->text().isEmpty());
}

// A statement the registry would refuse is not written: the user reads which
// data are missing, where he enters them, and finds no file; once mended, it is written.
TEST_F(EStatementWindow, AStatementWithoutRequiredDataIsRefusedByNameAndLeavesNoFile) {
    auto* w = open();
    typing::focusOn(QStringLiteral("edRokMc"), w);
    typing::retype(kPeriod, w);
    typing::tab(w);
    // Reads a definition text as it stands in the database, so that a case can put back exactly
    // what it changed.
    auto formula = [&](const char* code) {
        return scalar(QStringLiteral("SELECT FORMULA FROM DEFBILRA WHERE TYPRAP = 'BIL' AND E_SPR = '%1'")
                          .arg(QString::fromLatin1(code)))
            .toString();
    };
    // Selects and deletes the old number before typing, so an empty argument leaves the field
    // empty and "526" is not appended to the number already there.
    auto setNip = [&](const QString& nip) {
        typing::focusOn(QStringLiteral("edNIP"), w);
        typing::press(Qt::Key_A, Qt::ControlModifier, w);
        typing::press(Qt::Key_Delete, Qt::NoModifier, w);
        typing::type(nip, w);
    };
    // One missing or wrong item per case: breakIt causes it, mend restores the former state, and
    // named is the complete message line expected for it.
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        std::function<void()> mend;
        const char* named;
    };
    // Read before any case runs, as these are the values the mend functions write back. The
    // lambdas hold them by reference, so they have to live as long as the array of cases.
    const QString seat = formula("P_1A");
    const QString address = formula("P_1B");
    const QString policy = formula("P_7A");
    const Case cases[] = {
        {"a seat of one line", [&] { info(QStringLiteral("P_1A"), QStringLiteral("Spółka")); },
         [&] { info(QStringLiteral("P_1A"), seat); },
         "brak danych: województwo siedziby (wiersz P_1A, 2. linia)"},
        {"no address", [&] { info(QStringLiteral("P_1B"), QString()); },
         [&] { info(QStringLiteral("P_1B"), address); }, "brak danych: adres jednostki (wiersz P_1B)"},
        {"an address that stops at the street",
         [&] {
             info(QStringLiteral("P_1B"), QStringLiteral("PL\nMAZOWIECKIE\nwarszawski\nWarszawa\nProsta"));
         },
         [&] { info(QStringLiteral("P_1B"), address); },
         "brak danych: numer domu adresu (wiersz P_1B, 6. linia)"},
        {"an empty policy text", [&] { info(QStringLiteral("P_7A"), QString()); },
         [&] { info(QStringLiteral("P_7A"), policy); },
         "brak danych: zasady (polityka) rachunkowości (zakładka „Polityka rachunkowości”, 1. pole)"},
        {"no tax number", [&] { setNip(QString()); }, [&] { setNip(QStringLiteral("5260250274")); },
         "brak danych: NIP"},
        {"a tax number too short", [&] { setNip(QStringLiteral("526")); },
         [&] { setNip(QStringLiteral("5260250274")); }, "nieprawidłowe dane: NIP („526”)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row changes while the window stays open, so pressing the button has to read the
        // definition rows afresh; texts remembered from the opening would let the broken state
        // through.
        c.breakIt();
        // Drops the messages of the previous case, so the count of one below belongs to this
        // press.
        ui().clear();
        typing::pressButton(QStringLiteral("Twórz XML"), w);
        ASSERT_EQ(ui().messages().size(), 1);
        const QString shown = ui().messages().first();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Plik e-sprawozdania nie powstał")))
            << shown.toStdString();
        // Splitting first makes this a comparison of whole lines: text added before or after the
        // expected wording within its line would fail the check.
        EXPECT_TRUE(shown.split(u'\n').contains(QString::fromUtf8(c.named))) << shown.toStdString();
        EXPECT_FALSE(QFileInfo::exists(written()));
        EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("lblPlik"))->text().isEmpty());
        // Has to undo the change completely; otherwise the next case would break two things at
        // once, and the final write after the loop would be refused.
        c.mend();
    }
    ui().clear();
    typing::pressButton(QStringLiteral("Twórz XML"), w);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(written()));
}

TEST_F(EStatementWindow, ThePatternChosenIsWrittenAndKeptForTheNextOpening) {
    info(QStringLiteral("P_1C"), QStringLiteral("6201Z"));
    auto* w = open();
    // focusOn returns a general widget, and the cast gives null if it is no combo box; the ASSERT
    // stops the test before the pointer is used.
    auto* pattern = qobject_cast<QComboBox*>(typing::focusOn(QStringLiteral("cbWzorzec"), w));
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->currentText(), QStringLiteral("MIKRO"));
    // Typing into the focused combo box selects the pattern, as a user would do it from the
    // keyboard.
    typing::type(QStringLiteral("INNA"), w);
    typing::focusOn(QStringLiteral("edRokMc"), w);
    typing::retype(kPeriod, w);
    typing::tab(w);
    typing::pressButton(QStringLiteral("Twórz XML"), w);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    const QString file = QDir(folder()).filePath(QStringLiteral("xml/spraINNA_2024.xml"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray xml = written.readAll();
    EXPECT_EQ(schemaErrors(xml, QString::fromLatin1(kOtherPatterns[0].schema)), QString());
    // Index 3 is the first sub-item, whose code differs between the patterns. With the micro list
    // it would read Aktywa_B_1 or be missing. value() returns an empty string for a short list, so
    // the test fails here without crashing.
    EXPECT_EQ(amountsOf(xml, kStructures + QStringLiteral("JednostkaInnaStruktury")).value(3),
              QStringLiteral("Aktywa/Aktywa_B/Aktywa_B_I:800.50|800.00"))
        << "the code list of the chosen pattern";
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblPlik"))->text(),
              QStringLiteral("Powstał plik ") + file);

    typing::pressButton(QStringLiteral("&Wyjście"), w);
    // The first window has to be destroyed before open() runs again; otherwise the check below
    // could look at the old window and its old combo box instead of a restored choice.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = open();
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("cbWzorzec"))->currentText(), QStringLiteral("INNA"));
}

TEST_F(EStatementWindow, AFolderThatIsAFileStopsTheWriteWithAMessage) {
    // Occupies the name of the output folder with a plain file, so the folder cannot be created
    // and nothing can be written inside it.
    QFile blocker(folder() + QStringLiteral("/xml"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto* w = open();
    typing::focusOn(QStringLiteral("edRokMc"), w);
    typing::retype(kPeriod, w);
    typing::tab(w);
    typing::pressButton(QStringLiteral("Twórz XML"), w);
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Nie można zapisać pliku ")));
    EXPECT_FALSE(QFileInfo(written()).exists());
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("lblPlik"))->text().isEmpty());
}

TEST_F(EStatementWindow, PolicyTextsTypedAndSavedAreThereOnTheNextOpening) {
    auto* w = open();
    typing::chooseTab(QStringLiteral("Polityka rachunkowości"), w);
    typing::focusOn(QStringLiteral("mePolityka2"), w);
    // Moves the cursor to the end of the text, so the typed words follow the stored sentence
    // instead of being put in front of it.
    typing::press(Qt::Key_End, Qt::ControlModifier, w);
    typing::type(QStringLiteral(" Amortyzacja liniowa."), w);
    typing::pressButton(QStringLiteral("Zapisz"), w);
    typing::pressButton(QStringLiteral("&Wyjście"), w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The second field is index 1 of the policies. Reading the database directly separates the
    // saving from the loading, which the reopened window checks next.
    EXPECT_EQ(statements::ReadEStatementInfo(dm().IBDatabaseZORV()).policies.value(1),
              QStringLiteral("Według cen nabycia. Amortyzacja liniowa."));

    w = open();
    EXPECT_EQ(w->findChild<QPlainTextEdit*>(QStringLiteral("mePolityka2"))->toPlainText(),
              QStringLiteral("Według cen nabycia. Amortyzacja liniowa."));
    // Filled by the call below. If nothing were found for this user and location it would give an
    // empty string, and the comparison would fail.
    QVariant stored;
    core::ParamStore().ReadLocationValue(core::g().UserLogin, QStringLiteral("rokmc"), QStringLiteral("Espr"),
                                         QString(), core::KindString, stored);
    EXPECT_EQ(stored.toString(), period(year(), 12)) << "the active year when nothing was chosen";
}

// Without a list of the user's own the code-mapping tab offers the chosen
// pattern's items with the schema's own descriptions, a head line per part.
TEST_F(EStatementWindow, WithoutAListOfItsOwnTheTabOffersThePatternsSchemaItems) {
    // No eSPR.csv is written to the program folder here, which is what makes the window fall back
    // on the items of the schema.
    auto* w = open();
    auto* lines = w->findChild<QListWidget*>(QStringLiteral("lbKody"));
    // Copies the lines currently shown, so the micro list taken first remains available after the
    // pattern has changed the widget's contents.
    auto texts = [&] {
        QStringList out;
        for (int i = 0; i < lines->count(); ++i)
            out << lines->item(i)->text();
        return out;
    };
    QStringList micro = texts();
    ASSERT_FALSE(micro.isEmpty());
    EXPECT_EQ(micro.first(), QStringLiteral("*BIL;Bilans"));
    EXPECT_TRUE(micro.contains(QStringLiteral("Aktywa_A;Aktywa trwałe, w tym środki trwałe")));
    EXPECT_TRUE(micro.contains(QStringLiteral("*RWP;Rachunek zysków i strat")));
    EXPECT_TRUE(micro.filter(QRegularExpression(QStringLiteral("^PozycjaUszczegolawiajaca"))).isEmpty());
    // The semicolon ends the code in the pattern; without it the expression would match
    // Aktywa_A_II as well. The same expression must find something after the switch to INNA, so
    // the two checks together show that the list was exchanged.
    EXPECT_TRUE(micro.filter(QRegularExpression(QStringLiteral("^Aktywa_A_I;"))).isEmpty());

    typing::focusOn(QStringLiteral("cbWzorzec"), w);
    typing::type(QStringLiteral("INNA"), w);
    const QStringList other = texts();
    EXPECT_FALSE(other.filter(QRegularExpression(QStringLiteral("^Aktywa_A_I;"))).isEmpty())
        << "the other unit's items";
}

TEST_F(EStatementWindow, CodesAndDescriptionsComeFromTheListOntoDefinitionRows) {
    // Written and closed before the window opens, because its four lines are expected in the list
    // right after opening.
    QFile list(folder() + QStringLiteral("/eSPR.csv"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // In this list a group head is marked by a "*" at the end of its description, unlike the
    // schema's own list, where the head line starts with "*". The lines end in "\r\n", as does the
    // group file checked further down.
    list.write(
        QStringLiteral("Aktywa;AKTYWA RAZEM *\r\nAktywa_A;Aktywa trwałe\r\nAktywa_B;Aktywa obrotowe\r\n"
                       "Pasywa;PASYWA RAZEM *\r\n")
            .toUtf8());
    list.close();
    const int first = row(QStringLiteral("BIL"), 1, 1, QString());
    const int second = row(QStringLiteral("BIL"), 1, 2, QString());
    // Gives the second row the description of the list's second line; row and line are matched by
    // this text, since neither row has a code yet.
    exec(QStringLiteral("UPDATE DEFBILRA SET OPIS = 'Aktywa trwałe' WHERE KLUCZ = %1").arg(second));
    auto* w = open();
    typing::chooseTab(QStringLiteral("Ustawienia"), w);
    auto* lines = w->findChild<QListWidget*>(QStringLiteral("lbKody"));
    ASSERT_EQ(lines->count(), 4);
    // COALESCE is needed because joining NULL with "||" gives NULL in SQL, which would hide the
    // description of a row without a code.
    auto definition = [&](int key) {
        return scalar(QStringLiteral(
                          "SELECT TRIM(COALESCE(E_SPR, '')) || '|' || OPIS FROM DEFBILRA WHERE KLUCZ = %1")
                          .arg(key))
            .toString();
    };

    // A click on a row selects the list line holding its description and
    // shows the group heads passed on the way.
    lines->setCurrentRow(0);
    QTableView* grid = typing::gridOf(w, QStringLiteral("DBGridKody"));
    int described = 0;
    // The row is searched by its text because its position in the grid is not fixed by the test.
    // If it is not found, the index ends at the row count, which is no valid row to click on.
    while (described < typing::rowCount(grid) &&
           typing::cellText(grid, described, QStringLiteral("OPIS")).trimmed() !=
               QStringLiteral("Aktywa trwałe"))
        ++described;
    ASSERT_TRUE(typing::clickCell(grid, described, QStringLiteral("OPIS")));
    EXPECT_EQ(lines->currentRow(), 1);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblGrupa"))->text(),
              QStringLiteral("Aktywa;AKTYWA RAZEM *"));
    // Moves the grid away from the described row, so that "szukaj" has to find it again and cannot
    // succeed by standing on it already.
    ASSERT_TRUE(typing::clickCell(grid, 0, QStringLiteral("OPIS")));

    // "szukaj" finds the row described as the chosen line; "przepisz" gives it code and description.
    lines->setCurrentRow(1);
    typing::pressButton(QStringLiteral("szukaj"), w);
    typing::pressButton(QStringLiteral("przepisz"), w);
    EXPECT_EQ(definition(second), QStringLiteral("Aktywa_A|Aktywa trwałe"));
    // The row clicked before the search keeps its empty code and its description, which shows that
    // "przepisz" wrote to the row found and not to the row clicked.
    EXPECT_EQ(definition(first), QStringLiteral("|Wiersz 1"));
    // "tylko E_SPR" changes the code alone; "DOPISZ" adds a row of the same type and column.
    lines->setCurrentRow(2);
    typing::pressButton(QStringLiteral("tylko E_SPR"), w);
    // The chosen line describes "Aktywa obrotowe", but the row keeps "Aktywa trwałe": code and
    // description now come from different lines.
    EXPECT_EQ(definition(second), QStringLiteral("Aktywa_B|Aktywa trwałe"));
    typing::pressButton(QStringLiteral("DOPISZ"), w);
    // The condition on KLUCZ counts rows newer than the second definition. That row already
    // carries the code Aktywa_B, so the code alone would not prove that one was added.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DEFBILRA WHERE TYPRAP = 'BIL' AND KOLUMNA = 1 AND "
                                    "E_SPR = 'Aktywa_B' AND OPIS = 'Aktywa obrotowe' AND KLUCZ > %1")
                         .arg(second))
                  .toInt(),
              1);

    // "zaznacz" writes the group up to the next "*" line under the chosen line's code.
    lines->setCurrentRow(0);
    typing::pressButton(QStringLiteral("zaznacz"), w);
    QFile group(folder() + QStringLiteral("/xx.csv"));
    ASSERT_TRUE(group.open(QIODevice::ReadOnly));
    // The closing "*" line is part of the group, and every line gets the code of the chosen one:
    // "Aktywa_B;Aktywa obrotowe" becomes "Aktywa;Aktywa obrotowe".
    EXPECT_EQ(QString::fromUtf8(group.readAll()),
              QStringLiteral("Aktywa;AKTYWA RAZEM *\r\nAktywa;Aktywa trwałe\r\nAktywa;Aktywa obrotowe\r\n"
                             "Aktywa;PASYWA RAZEM *\r\n"));
    EXPECT_TRUE(w->colouring());
    lines->setCurrentRow(3);
    typing::pressButton(QStringLiteral("zaznacz"), w);
    EXPECT_FALSE(w->colouring()) << "no group after the last line";
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

TEST_F(EStatementWindow, OnlyAnAdministratorWidensTheFieldsByTheStructureCheck) {
    exec(QStringLiteral("DROP TABLE BILRAWYN"));
    // A table with narrow description fields, 80 characters each, so that the structure check has
    // something to widen.
    exec(QStringLiteral("CREATE TABLE BILRAWYN (KLUCZ INTEGER NOT NULL PRIMARY KEY, TYPRAP VARCHAR(4), "
                        "OPIS1 VARCHAR(80), OPIS2 VARCHAR(80))"));
    // Builds a new catalogue at each call, so the width is read again after the structure may have
    // changed.
    auto width = [&] {
        return fb::Catalogue(dm().IBDatabaseZORV())
            .characterLength(QStringLiteral("BILRAWYN"), QStringLiteral("OPIS1"));
    };
    // Set before the window opens, since the visibility of the action is checked right after
    // opening.
    core::g().IsAdministrator = false;
    auto* w = open();
    EXPECT_FALSE(w->findChild<QAction*>(QStringLiteral("actUstalPola"))->isVisible());
    // Called directly because the action is hidden from this user; the width of 80 below shows
    // that the method itself refuses, beyond the missing menu entry.
    w->CheckFields();
    EXPECT_EQ(width(), 80);
    typing::pressButton(QStringLiteral("&Wyjście"), w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    core::g().IsAdministrator = true;
    w = open();
    auto* fields = w->findChild<QAction*>(QStringLiteral("actUstalPola"));
    EXPECT_TRUE(fields->isVisible());
    fields->trigger();
    // The successful check closes the window, and this completes its deletion. From here on w and
    // fields must not be used; the checks below go through instance() and the database.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(width(), 100);
    EXPECT_EQ(statements::TfmEsprawozdania::instance(), nullptr) << "the window closes";
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

// A micro unit's statement made wholly in the program: ledger balances, the
// definition rows with their codes, the computation, the policy texts typed
// in the window and the firm's seat and address typed line by line into the
// row editor; the file written validates against the ministry's schema.
class EStatementMadeHere : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        activate(12);
        ensureBalances(yearBefore());
        core::ParamStore().SetProgramDir(folder());
        // Given with dashes, so the window has to accept this form and still write a file that
        // fits the schema.
        core::ParamStore().SetCompanyNip(QStringLiteral("526-025-02-74"));
    }
    void TearDown() override {
        if (auto* w = statements::TfmEsprawozdania::instance()) {
            typing::pressButton(QStringLiteral("&Wyjście"), w);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        StatementTest::TearDown();
    }
    // Creates the definition row first and sets the code by its key, as the row helper takes no
    // E_SPR value.
    void coded(const QString& type, int column, int lp, const QString& formula, const QString& code) {
        const int key = row(type, column, lp, formula, QStringLiteral("SA"));
        exec(QStringLiteral("UPDATE DEFBILRA SET E_SPR = '%1' WHERE KLUCZ = %2").arg(code).arg(key));
    }
    // Types the lines into the formula of a general-information row, one Enter between them.
    void typeLines(const QString& code, const QStringList& lines) {
        // The row must exist already: with no row of this code the conversion gives key 0, and the
        // editor would be opened for a key that belongs to none.
        const int key =
            scalar(
                QStringLiteral("SELECT KLUCZ FROM DEFBILRA WHERE TYPRAP = 'BIL' AND E_SPR = '%1'").arg(code))
                .toInt();
        // The answer is registered before the editor opens, because Pokaz does not return while
        // the modal dialog is up. For the same reason the lambda may hold "lines" by reference.
        ui().answerModal(typing::inDialog([&](QDialog& d) {
            typing::activate(&d);
            typing::focusOn(QStringLiteral("edFormula"), &d);
            for (int i = 0; i < lines.size(); ++i) {
                // For n lines Enter is pressed n - 1 times, so the text does not end in an extra
                // break. An empty string, such as the seventh line of the address, leaves an empty
                // line and keeps the later ones in place.
                if (i > 0) typing::enter(&d);
                typing::type(lines.at(i), &d);
            }
            typing::pressButton(QStringLiteral("&Zapisz"), &d);
        }));
        statements::TfmWprDefBilRaWyn::Pokaz(QStringLiteral("BIL"), 1, key);
    }
};

TEST_F(EStatementMadeHere, AMicroStatementMadeInTheProgramValidates) {
    // Three accounts are enough for the smallest statement: 500 on account 100 for the assets, 500
    // on account 800 for the liabilities and 300 on account 700 for the income item A.
    balance(year(), QStringLiteral("100"), period(year(), 12), 0, 0, 500, 0);
    balance(year(), QStringLiteral("800"), period(year(), 12), 0, 0, 0, 500);
    balance(year(), QStringLiteral("700"), period(year(), 12), 0, 0, 0, 300);
    // In the balance sheet, column 1 holds the assets and column 2 the liabilities. The
    // definitions have to be complete before the computation below, which turns them into stored
    // rows.
    coded(QStringLiteral("BIL"), 1, 1, QStringLiteral("[K:100]"), QStringLiteral("Aktywa"));
    coded(QStringLiteral("BIL"), 2, 1, QStringLiteral("[K:800]"), QStringLiteral("Pasywa"));
    coded(QStringLiteral("RWP"), 1, 1, QStringLiteral("[K:700]"), QStringLiteral("A"));
    statements::ComputationRequest balanceSheet;
    balanceSheet.type = QStringLiteral("BIL");
    // The file is made from computed rows, so both computations must succeed before the window is
    // opened; the ASSERTs end the test if one does not.
    ASSERT_TRUE(statements::ComputeBalanceSheet(dm(), balanceSheet));
    statements::ComputationRequest income;
    income.type = QStringLiteral("RWP");
    ASSERT_TRUE(statements::ComputeIncomeStatement(dm(), income));

    auto* w = statements::TfmEsprawozdania::Pokaz();
    typing::settle();
    typing::activate(w);
    typing::chooseTab(QStringLiteral("Polityka rachunkowości"), w);
    const char* const policies[] = {"Uproszczenia ustawy dla jednostek mikro.", "Według cen nabycia.",
                                    "Wariant porównawczy.", "Bilans i rachunek zysków i strat."};
    // The fields are numbered from 1 and the array from 0, hence i + 1. The bound of 4 equals the
    // number of texts in the array.
    for (int i = 0; i < 4; ++i) {
        typing::focusOn(QStringLiteral("mePolityka%1").arg(i + 1), w);
        typing::type(QString::fromUtf8(policies[i]), w);
    }
    // The texts typed must reach the definition rows before the file is made, as an empty policy
    // text there makes the window refuse to write.
    typing::pressButton(QStringLiteral("Zapisz"), w);

    const QStringList seat{QStringLiteral("Przykładowa Spółka sp. z o.o."), QStringLiteral("MAZOWIECKIE"),
                           QStringLiteral("warszawski"), QStringLiteral("Warszawa"),
                           QStringLiteral("Warszawa")};
    typeLines(QStringLiteral("P_1A"), seat);
    typeLines(QStringLiteral("P_1B"),
              {QStringLiteral("PL"), QStringLiteral("MAZOWIECKIE"), QStringLiteral("warszawski"),
               QStringLiteral("Warszawa"), QStringLiteral("Prosta"), QStringLiteral("1"), QString(),
               QStringLiteral("Warszawa"), QStringLiteral("00-001"), QStringLiteral("Warszawa")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT FORMULA FROM DEFBILRA WHERE E_SPR = 'P_1A'")).toString(),
              seat.join(u'\n'))
        << "the lines are kept whole";

    // Returns to the tab with the period field after the policy tab was used, so that the field is
    // on show when it gets the focus.
    typing::chooseTab(QStringLiteral("Sprawozdanie"), w);
    typing::focusOn(QStringLiteral("edRokMc"), w);
    typing::retype(period(year(), 12), w);
    typing::tab(w);
    typing::pressButton(QStringLiteral("Twórz XML"), w);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    QFile file(QDir(folder()).filePath(QStringLiteral("xml/spraMIKRO_") + year() + QStringLiteral(".xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_EQ(schemaErrors(xml), QString());
    EXPECT_EQ(textOf(xml, QString(), QStringLiteral("Gmina")), QStringLiteral("Warszawa"));
    EXPECT_EQ(textOf(xml, QString(), QStringLiteral("KodPocztowy")), QStringLiteral("00-001"));
    const QStringList amounts = amountsOf(xml);
    // value(0) gives an empty string when no amounts were found, and the whole list is printed on
    // failure. The second amount is zero because nothing was booked for the comparison column.
    EXPECT_EQ(amounts.value(0), QStringLiteral("Aktywa:500.00|0.00")) << amounts.join(u' ').toStdString();
    // Either sign is accepted, so this pins the magnitude of 300 and the place of the amount, not
    // the sign the formula gives to a balance of account 700.
    EXPECT_TRUE(amounts.contains(QStringLiteral("A:300.00|0.00")) ||
                amounts.contains(QStringLiteral("A:-300.00|0.00")))
        << amounts.join(u' ').toStdString();
}

} // namespace
} // namespace statementtest
