// Purchase invoices as the national e-invoice system sends them (FA(2) and
// FA(3): each line directly under "Fa", the payment inside "Fa", the
// supplier in Podmiot1), each fixture first checked against its published
// schema; and the files that give nothing stay in the in-folder with the
// reason told.
#include "tests/support/xml/XmlSchema.h"
#include "tests/vat/ksef/KsefFixture.h"
#include "vat/ksef/KsefExchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vattest {
namespace {

using vat::ksef::KsefSession;

// EXPECT is used because ASSERT cannot stand in a function that returns a value. If the file does
// not open, the result is an empty array, which then fails at the schema check or the parsing of
// the caller.
QByteArray invoiceFixture(const QString& name) {
    QFile f(QStringLiteral(ZORV_KSEF_DATA_DIR "/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// An empty result means that the document is valid; otherwise the text holds the errors, which
// gtest prints when the comparison with QString() fails.
QString schemaErrorsOf(const QByteArray& xml, const QString& schemaFile) {
    return testsupport::SchemaErrors(xml, QStringLiteral(ZORV_KSEF_XSD_DIR "/") + schemaFile,
                                     QStringLiteral(ZORV_KSEF_XSD_DIR "/catalog.xml"));
}

// Holds what the parser should give for one fixture. The values are texts as they stand in the
// XML, before any rounding or mapping: a price stays 13.332 and a rate stays "0 WDT", though the
// register later gets 13.33 and 00.
struct PublishedInvoice {
    const char* file;
    const char* schema;
    QString address, number, issueDate, dueDate, form, account;
    QStringList lines; // number|name|unit|quantity|price|net|rate
};

// The two invoices carry 14 different rate texts between them. The addresses differ in form, one
// line with a comma and one without, so the parser's joining of address parts is covered for both
// schemas.
QList<PublishedInvoice> publishedInvoices() {
    return {
        {"fa2_zakup.xml",
         "FA2/schemat_FA(2)_v1-0E.xsd",
         QStringLiteral("ul. Składowa 7 00-950 Warszawa"),
         QStringLiteral("FV/2026/05/117"),
         QStringLiteral("2026-05-10"),
         QStringLiteral("2026-05-24"),
         QStringLiteral("6"),
         QStringLiteral("61109010140000071219812874"),
         {QStringLiteral("1|Śruba żółta ocynkowana M8|szt.|10|1.55|15.50|23"),
          QStringLiteral("2|Książka|kg|2.5|13.332|33.33|5"),
          QStringLiteral("3|Kawa ziarnista|op|4|25|100.00|8"),
          QStringLiteral("4|Szkolenie BHP|usł|1|200|200.00|zw")}},
        {"fa3_zakup.xml",
         "FA3/schemat_FA(3)_v1-0E.xsd",
         QStringLiteral("ul. Składowa 7, 00-950 Warszawa"),
         QStringLiteral("FS 88/05/2026"),
         QStringLiteral("2026-05-12"),
         QStringLiteral("2026-06-11"),
         QStringLiteral("6"),
         QStringLiteral("PL27114020040000300201355387"),
         {QStringLiteral("1|Wkręt stalowy z łbem sześciokątnym|szt.|100|1|100.00|23"),
          QStringLiteral("2|Kabel miedziany|m|10|1|10.00|22"), QStringLiteral("3|Nasiona|kg|10|1|10.00|7"),
          QStringLiteral("4|Przewóz|usł|1|10|10.00|4"), QStringLiteral("5|Płody rolne|kg|10|1|10.00|3"),
          QStringLiteral("6|Statek morski|szt.|1|20|20.00|0 KR"),
          QStringLiteral("7|Części zamienne|szt.|3|10|30.00|0 WDT"),
          QStringLiteral("8|Maszyna|szt.|1|40|40.00|0 EX"),
          QStringLiteral("9|Usługa poza krajem|usł|1|50|50.00|np I"),
          QStringLiteral("10|Usługa art. 100|usł|1|60|60.00|np II"),
          QStringLiteral("11|Złom stalowy|t|1|70|70.00|oo")}},
    };
}

TEST(KsefLayouts, PublishedInvoicesGiveEveryLineThePaymentAndTheSupplier) {
    for (const PublishedInvoice& c : publishedInvoices()) {
        SCOPED_TRACE(c.file);
        const QByteArray xml = invoiceFixture(QString::fromLatin1(c.file));
        // Checked before parsing and with ASSERT: a fixture that breaks its schema would prove
        // nothing about real invoices.
        ASSERT_EQ(schemaErrorsOf(xml, QString::fromLatin1(c.schema)), QString());
        const vat::ksef::KsefInvoice inv = vat::ksef::ParseKsefXml(xml);
        // An empty otherKind means that the document was taken for an invoice of the expected
        // kind; for another kind it is not empty.
        EXPECT_EQ(inv.otherKind, QString());
        EXPECT_EQ(inv.nip, QStringLiteral("5260250274"));
        EXPECT_EQ(inv.buyerNip, QStringLiteral("7010002137"));
        EXPECT_EQ(inv.supplierName, QStringLiteral("Hurtownia Śrubex Sp. z o.o."));
        EXPECT_EQ(inv.supplierAddress, c.address);
        EXPECT_EQ(inv.number, c.number);
        EXPECT_EQ(inv.issueDate, c.issueDate);
        EXPECT_EQ(inv.dueDate, c.dueDate);
        EXPECT_EQ(inv.paymentForm, c.form);
        EXPECT_EQ(inv.account, c.account);
        QStringList lines;
        // The seven fields of a line are joined in the order given at PublishedInvoice::lines, so
        // a failed comparison shows at once which field of which line differs.
        for (const vat::ksef::KsefLine& l : inv.lines)
            lines << QStringList{l.number, l.name, l.unit, l.quantity, l.price, l.net, l.rateText}.join(u'|');
        EXPECT_EQ(lines, c.lines);
    }
}

// The same elements are written with a tns: prefix. A parser that compared full names such as
// tns:NIP with NIP would return an invoice without a supplier or lines.
TEST(KsefLayouts, NamesAreComparedWithoutTheirPrefix) {
    const QByteArray xml = "<?xml version=\"1.0\"?>\n"
                           "<tns:Faktura xmlns:tns=\"http://crd.gov.pl/wzor/2023/06/29/12648/\">"
                           "<tns:Podmiot1><tns:DaneIdentyfikacyjne><tns:NIP>5260250274</tns:NIP>"
                           "</tns:DaneIdentyfikacyjne></tns:Podmiot1>"
                           "<tns:Fa><tns:P_1>2026-05-10</tns:P_1><tns:P_2>FV/1</tns:P_2>"
                           "<tns:FaWiersz><tns:NrWierszaFa>1</tns:NrWierszaFa><tns:P_11>5.00</tns:P_11>"
                           "<tns:P_12>23</tns:P_12></tns:FaWiersz></tns:Fa></tns:Faktura>";
    const vat::ksef::KsefInvoice inv = vat::ksef::ParseKsefXml(xml);
    EXPECT_EQ(inv.nip, QStringLiteral("5260250274"));
    // The number of lines is asserted first, because at(0) on an empty list would abort the whole
    // run.
    ASSERT_EQ(inv.lines.size(), 1);
    EXPECT_EQ(inv.lines.at(0).net, QStringLiteral("5.00"));
}

using KsefPublished = KsefTest;

// The complete path with eleven lines: parsed values become register codes and amounts, the header
// data is repeated on the rows, and the file ends up in the history.
TEST_F(KsefPublished, AnFa3InvoiceIsWrittenWithTheRegisterCodesAndLeavesTheInFolder) {
    placeInvoice(QString::fromUtf8(invoiceFixture(QStringLiteral("fa3_zakup.xml"))));
    KsefSession s;
    s.open();
    s.registerNo = 6;
    s.fetchOrRead();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    // The rows come sorted by LP as text, hence 1, 10, 11, 2. Units lose their final dot ("szt."
    // becomes "szt"). The tax follows the rate, for example 22 % of 10.00 is 2.20, and the 00 and
    // NP lines have none.
    EXPECT_EQ(ksefRows({QStringLiteral("LP"), QStringLiteral("KOD_VAT"), QStringLiteral("STAWKA_VAT"),
                        QStringLiteral("WARTOSC"), QStringLiteral("PODATEK"), QStringLiteral("JM"),
                        QStringLiteral("NAZWA")}),
              QStringList({QStringLiteral("1 23 23.00 100.00 23.00 szt Wkręt stalowy z łbem sześciokątnym"),
                           QStringLiteral("10 NP 0.00 60.00 0.00 usł Usługa art. 100"),
                           QStringLiteral("11 NP 0.00 70.00 0.00 t Złom stalowy"),
                           QStringLiteral("2 22 22.00 10.00 2.20 m Kabel miedziany"),
                           QStringLiteral("3 07 7.00 10.00 0.70 kg Nasiona"),
                           QStringLiteral("4 04 4.00 10.00 0.40 usł Przewóz"),
                           QStringLiteral("5 03 3.00 10.00 0.30 kg Płody rolne"),
                           QStringLiteral("6 00 0.00 20.00 0.00 szt Statek morski"),
                           QStringLiteral("7 00 0.00 30.00 0.00 szt Części zamienne"),
                           QStringLiteral("8 00 0.00 40.00 0.00 szt Maszyna"),
                           QStringLiteral("9 NP 0.00 50.00 0.00 usł Usługa poza krajem")}));
    // The supplier of Podmiot1 is the known contractor; the payment of "Fa" goes to every line.
    EXPECT_EQ(ksefRows({QStringLiteral("NUMFAK"), QStringLiteral("NIP"), QStringLiteral("KOD"),
                        QStringLiteral("KONTO"), QStringLiteral("JAKPLACI"), QStringLiteral("TERM_ZAPL")},
                       QStringLiteral("WHERE LP IN (1, 11)")),
              QStringList(2, QStringLiteral("FS 88/05/2026 5260250274 100 PL27114020040000300201355387 6 "
                                            "2026-06-11")));
    // The file must be gone from the in-folder and present once in the history; if it stayed, the
    // next call would read the same invoice again.
    EXPECT_FALSE(QFileInfo::exists(vat::ksef::NewInvoiceFile()));
    EXPECT_EQ(QDir(vat::ksef::HistoryFolder()).entryList({QStringLiteral("newFa_*.xml")}, QDir::Files).size(),
              1);
    EXPECT_TRUE(s.readInfo().startsWith(QStringLiteral("Wczytano plik ") + vat::ksef::NewInvoiceFile()))
        << s.readInfo().toStdString();
    EXPECT_TRUE(s.readInfo().contains(QStringLiteral("NIP dostawcy 5260250274")));
    EXPECT_TRUE(s.readInfo().endsWith(QStringLiteral("pozycji: 11"))) << s.readInfo().toStdString();
}

// Each case must leave the file in place and give one reason that is the same in the last message,
// in readInfo() and at the end of the log. The unknown rate also shows that the good lines are
// still written: 3 of 4.
TEST_F(KsefPublished, AFileThatGivesNotEveryLineStaysAndTheReasonIsTold) {
    const QString fa2 = QString::fromUtf8(invoiceFixture(QStringLiteral("fa2_zakup.xml")));
    // Most cases change one thing in the valid FA(2) fixture, so the reason told can come from
    // that change alone. QString(fa2) makes a copy first, because replace() and remove() work in
    // place. The broken file is cut just before Platnosc, which leaves Fa and Faktura open.
    const struct {
        const char* what;
        QString xml;
        const char* told; // in the message and in the window's line about the file
        // Rows expected in FA_KSEF afterwards; above 0 just for the unknown rate, where one line
        // is refused and the others stay.
        int written;
    } cases[] = {
        {"no line with a rate", QString(fa2).remove(QRegularExpression(QStringLiteral("<P_12>[^<]*</P_12>"))),
         "nie ma pozycji ze stawką VAT", 0},
        {"an unknown rate",
         QString(fa2).replace(QStringLiteral("<P_12>8</P_12>"), QStringLiteral("<P_12>15</P_12>")),
         "zapisano pozycji: 3 z 4", 3},
        {"another kind",
         QStringLiteral("<?xml version=\"1.0\"?><FakturaRR><Naglowek><KodFormularza>FA_RR"
                        "</KodFormularza></Naglowek><Fa><P_2>RR/1</P_2></Fa></FakturaRR>"),
         "dokument rodzaju FA_RR nie jest fakturą KSeF FA", 0},
        {"an FA_RR code under Faktura",
         QString(fa2).replace(QStringLiteral(">FA</KodFormularza>"),
                              QStringLiteral(">FA_RR</KodFormularza>")),
         "dokument rodzaju FA_RR", 0},
        {"a broken file", fa2.left(fa2.indexOf(QStringLiteral("<Platnosc>"))), "plik jest uszkodzony", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one database and one message list, so both are emptied before each; the
        // count and the last message then belong to this case.
        exec(QStringLiteral("DELETE FROM FA_KSEF"));
        ui().clear();
        placeInvoice(c.xml);
        KsefSession s;
        s.open();
        s.fetchOrRead();
        EXPECT_TRUE(QFileInfo::exists(vat::ksef::NewInvoiceFile()));
        EXPECT_EQ(ksefCount(), c.written);
        ASSERT_FALSE(ui().messages().isEmpty());
        // The last message is the one about the file. A case may give others before it, as the
        // unknown rate does.
        EXPECT_TRUE(ui().messages().last().contains(QString::fromUtf8(c.told)))
            << ui().messages().join(u'\n').toStdString();
        EXPECT_TRUE(ui().messages().last().endsWith(QStringLiteral("Plik pozostaje w katalogu KSeF/in.")));
        EXPECT_EQ(s.readInfo(), ui().messages().last());
        EXPECT_TRUE(s.log().last().endsWith(ui().messages().last()));
    }
    // The unknown rate was named in a message of its own.
    ui().clear();
    // The case is taken by its position, so the unknown rate has to stay second in the table.
    placeInvoice(cases[1].xml);
    KsefSession again;
    again.open();
    again.fetchOrRead();
    // Two messages in a fixed order: first the one naming rate 15 and position 3, the coffee line
    // whose rate was changed from 8, then the one about the file as a whole.
    ASSERT_EQ(ui().messages().size(), 2);
    EXPECT_TRUE(
        ui().messages().at(0).startsWith(QStringLiteral("Nieznana stawka VAT '15' w pozycji 3 faktury "
                                                        "FV/2026/05/117")))
        << ui().messages().at(0).toStdString();
}

// A line priced from gross (unit price P_9B, value P_11A, no net) is written
// with the net taken out of the gross at its rate.
TEST_F(KsefPublished, ALinePricedFromGrossIsWrittenWithItsNet) {
    const QString fa2 = QString::fromUtf8(invoiceFixture(QStringLiteral("fa2_zakup.xml")));
    const QString grossOnly =
        QString(fa2).replace(QRegularExpression(QStringLiteral("<P_9A>1.55</P_9A>\\s*<P_11>15.50</P_11>")),
                             QStringLiteral("<P_9B>1.907</P_9B>"));
    // Guards the replacement: if the fixture changed and the pattern no longer matched, the test
    // would run on the untouched net prices and pass with the same figures.
    ASSERT_NE(grossOnly, fa2);
    // The edited invoice is checked again, so that the case stands for a document the schema
    // allows.
    EXPECT_EQ(schemaErrorsOf(grossOnly.toUtf8(), QStringLiteral("FA2/schemat_FA(2)_v1-0E.xsd")), QString());
    placeInvoice(grossOnly);
    KsefSession s;
    s.open();
    s.fetchOrRead();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(ksefRows({QStringLiteral("WARTOSC"), QStringLiteral("PODATEK"), QStringLiteral("CENA")},
                       QStringLiteral("WHERE LP = 1")),
              QStringList{QStringLiteral("15.50 3.57 1.55")});
}

TEST_F(KsefPublished, AnInvoiceUnderAnotherNameIsNamedNotRead) {
    // QFile does not create folders, so the in-folder has to exist before the file is opened;
    // mkpath() also succeeds when it is already there.
    QDir().mkpath(vat::ksef::KsefFolder() + QStringLiteral("in"));
    QFile other(vat::ksef::KsefFolder() + QStringLiteral("in/faktura_maj.xml"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(invoiceFixture(QStringLiteral("fa2_zakup.xml")));
    other.close();
    // Nothing is pending in the library, so the session goes on to look for newFa.xml and finds
    // just the file with the other name.
    answerFetch(QStringLiteral("0!!!"));
    KsefSession s;
    s.open();
    s.fetchOrRead();
    EXPECT_EQ(ksefCount(), 0);
    // The text names both the path that was looked for and the file that was found, so the user
    // can see that a rename is needed.
    EXPECT_EQ(s.readInfo(), QStringLiteral("Nie znaleziono pliku ") + vat::ksef::NewInvoiceFile() +
                                QStringLiteral("; pliki w katalogu KSeF/in: faktura_maj.xml (czytany jest "
                                               "tylko plik newFa.xml)"));
    // The foreign file must stay where it was: it is reported, not read, moved or renamed.
    EXPECT_TRUE(other.exists());
}

} // namespace
} // namespace vattest
