// The exchange with the e-invoice library as the KSeF window runs it: status
// answers written to the sales register, invoices read into FA_KSEF, goods
// mapped, documents confirmed and written into the purchase register.
#include "core/helpers/Periods.h"
#include "tests/vat/ksef/KsefFixture.h"
#include "vat/ksef/KsefExchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vattest {
namespace {

using KsefExchange = KsefTest;
using vat::ksef::KsefSession;

// Sorted by name so that the result can be compared with a fixed list. A folder that does not
// exist gives an empty list too, so an isEmpty() check also passes when the folder was never
// created.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// The register code has two characters, so one-digit rates are padded: "8" gives "08" and 8. The
// three kinds of zero rate share "00", while "np", "np I", "np II" and "oo" share "NP" with rate
// 0. Outer blanks, letter case and doubled inner blanks do not matter, as " 0 " and "np  ii" show.
TEST(KsefTexts, RateTextsGiveCodeAndRate) {
    // Every rate code of both invoice schemas becomes a code of the register.
    const struct {
        const char* text;
        const char* code;
        int rate;
    } known[] = {{"23", "23", 23},   {"22", "22", 22},    {"8", "08", 8},     {"7", "07", 7},
                 {"5", "05", 5},     {"4", "04", 4},      {"3", "03", 3},     {"0", "00", 0},
                 {" 0 ", "00", 0},   {"0 KR", "00", 0},   {"0 WDT", "00", 0}, {"0 EX", "00", 0},
                 {"zw", "ZW", 0},    {"ZW", "ZW", 0},     {"np", "NP", 0},    {"np I", "NP", 0},
                 {"np II", "NP", 0}, {"np  ii", "NP", 0}, {"oo", "NP", 0}};
    for (const auto& c : known) {
        const auto r = vat::ksef::RateOfText(QString::fromUtf8(c.text));
        // ASSERT rather than EXPECT, because the next lines dereference the optional and an empty
        // one must not get that far.
        ASSERT_TRUE(r.has_value()) << c.text;
        EXPECT_EQ(r->first, QString::fromUtf8(c.code)) << c.text;
        EXPECT_EQ(r->second, c.rate) << c.text;
    }
    // Texts that only look like a rate are no rate: the line is refused, never 0 %.
    for (const char* text : {"", "15", "235", "0KR", "np III", "8%", "o o"})
        EXPECT_FALSE(vat::ksef::RateOfText(QString::fromUtf8(text)).has_value()) << text;
}

// Two answer forms are split here. A status answer is a count, then "!!!", then JSON; a document
// answer is a status text, then {dokID:...} and {mesID:...}, then the XML. Quotes around an id are
// dropped, so "M-7" in quotes comes out as M-7.
TEST(KsefTexts, AnswersAreTakenApart) {
    const auto s =
        vat::ksef::ReadStatusAnswer(QStringLiteral("3!!!{\"documentId\":\"KS-1\",\"status\":\"SENT\"}"));
    EXPECT_EQ(s.count, QStringLiteral("3"));
    EXPECT_EQ(s.documentId, QStringLiteral("KS-1"));

    const auto d =
        vat::ksef::ReadDocumentAnswer(QStringLiteral("200 OK{dokID:KS-7}{mesID:\"M-7\"}<Faktura/>"));
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.documentId, QStringLiteral("KS-7"));
    EXPECT_EQ(d.messageId, QStringLiteral("M-7"));
    EXPECT_EQ(d.xml, QStringLiteral("<Faktura/>"));
    EXPECT_EQ(d.label(), QStringLiteral("200 OK: KS-7- M-7"));
    // An error text from the library has neither of the braces, so it must not pass for a
    // document.
    EXPECT_FALSE(vat::ksef::ReadDocumentAnswer(QStringLiteral("Błąd qvPEF.dll")).found);

    // Letters are replaced one for one and keep their case, so ż becomes z and Ł becomes L; blanks
    // stay as they are.
    EXPECT_EQ(vat::ksef::WithBaseLetters(QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ")),
              QStringLiteral("Zazolc gesla jazn ACELNOSZZ"));
    // The id becomes a file name (KS-7 is stored as KS-7.xml), hence the narrow set: letters,
    // digits, hyphen and underscore pass here, while a slash, a dot, a blank or an empty id is
    // refused.
    for (const char* id : {"KS-1", "a_b-9"})
        EXPECT_TRUE(vat::ksef::IsSafeDocumentId(QString::fromUtf8(id))) << id;
    for (const char* id : {"../x", "a/b", "a b", "", "x.xml"})
        EXPECT_FALSE(vat::ksef::IsSafeDocumentId(QString::fromUtf8(id))) << id;
}

// Each state is tried on a register with two rows of which the answer names one. KS-1 must take
// the state and KS-2 must stay blank, which shows that the update is limited by PEF_ID.
TEST_F(KsefExchange, StatusAnswersMarkTheSalesRegisterRows) {
    const struct { const char* state; } cases[] = {{"SENT"}, {"RECEIVED"}};
    int package = 1;
    for (const auto& c : cases) {
        const QString state = QString::fromUtf8(c.state);
        // The rows of the previous state are removed; otherwise the second round would find four
        // rows, one of them already marked SENT.
        exec(QStringLiteral("DELETE FROM REJSPRZ"));
        registerRow(QStringLiteral("REJSPRZ"), package++,
                    {{QStringLiteral("PEF_ID"), QStringLiteral("KS-1")}});
        registerRow(QStringLiteral("REJSPRZ"), package++,
                    {{QStringLiteral("PEF_ID"), QStringLiteral("KS-2")}});
        answerFetch(QStringLiteral("3!!!{\"documentId\":\"KS-1\",\"status\":\"%1\"}").arg(state));
        KsefSession s;
        s.open();
        s.fetchOrRead();
        EXPECT_EQ(s.label(), QStringLiteral("Ilość pozycji do pobrania: 3"));
        // Column values are joined by a blank, so "KS-2 " with its trailing blank is a row with an
        // empty PEF_STATUS.
        EXPECT_EQ(columns(QStringLiteral("SELECT * FROM REJSPRZ"),
                          {QStringLiteral("PEF_ID"), QStringLiteral("PEF_STATUS")}),
                  QStringList({QStringLiteral("KS-1 ") + state, QStringLiteral("KS-2 ")}))
            << c.state;
        EXPECT_TRUE(s.log().contains(state + QStringLiteral(": KS-1"))) << s.log().join(u'\n').toStdString();
        // A status answer carries no invoice, so FA_KSEF has to stay empty.
        EXPECT_EQ(ksefCount(), 0);
    }
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

// The answer is a normal document answer whose first three characters, the status number, are cut
// off by mid(3) and replaced by 404. It still holds a complete invoice, so an empty FA_KSEF shows
// that the status alone stops the reading.
TEST_F(KsefExchange, A404AnswerIsConfirmedAndNothingRead) {
    answerFetch(QStringLiteral("404") + documentAnswer(QStringLiteral("KS-9"), QStringLiteral("M404"),
                                                       invoiceXml(QStringLiteral("FV/9"), supplierNip()))
                                            .mid(3));
    // The confirmation answer is filed under the message id, so it is found only if the session
    // confirms with M404 taken from the fetched text.
    answerConfirm(QStringLiteral("M404"), QStringLiteral("OK-odebrano"));
    KsefSession s;
    s.open();
    s.fetchOrRead();
    EXPECT_TRUE(s.label().startsWith(QStringLiteral("404: KS-9- M404"))) << s.label().toStdString();
    // Two entries are expected, the second ending with the reply to the confirmation. The size is
    // asserted first because at(1) must not run on a shorter log.
    ASSERT_EQ(s.log().size(), 2);
    EXPECT_TRUE(s.log().at(1).endsWith(QStringLiteral(" OK-odebrano"))) << s.log().at(1).toStdString();
    EXPECT_EQ(ksefCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(vat::ksef::NewInvoiceFile()));
    EXPECT_TRUE(filesIn(vat::ksef::PefInFolder()).isEmpty());
}

// Follows one invoice through the whole path: fetched answer, new-invoice file, rows in FA_KSEF,
// copy in the in-folder, move to the history. The same session then fetches once more to show that
// nothing is taken twice.
TEST_F(KsefExchange, FetchedInvoiceBecomesLinesOfOnePackage) {
    const QString account = QStringLiteral("PL61109010140000071");
    answerFetch(
        documentAnswer(QStringLiteral("KS-7"), QStringLiteral("M7"),
                       invoiceXml(QStringLiteral("FV/7/05"), supplierNip(), account, QStringLiteral("6"))));
    KsefSession s;
    s.open();
    // Set before fetchOrRead(), because the number is written into the REJ column of the rows as
    // they are read.
    s.registerNo = 6;
    s.fetchOrRead();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(s.label(), QStringLiteral("200: KS-7- M7"));
    const QString y = QString::number(year());
    EXPECT_EQ(ksefRows({QStringLiteral("LP"), QStringLiteral("KOD_VAT"), QStringLiteral("STAWKA_VAT"),
                        QStringLiteral("ILOSC"), QStringLiteral("CENA"), QStringLiteral("WARTOSC"),
                        QStringLiteral("PODATEK"), QStringLiteral("JM"), QStringLiteral("NAZWA")}),
              QStringList({QStringLiteral("1 23 23.00 10.00 1.55 15.50 3.57 szt Sruba zolta"),
                           QStringLiteral("2 05 5.00 2.50 13.33 33.33 1.67 kg Ksiazka")}));
    // The values follow the order of the column list, so a column added or moved there needs the
    // same change in the expected text. KOD 100 is the contractor found by the supplier's NIP, and
    // the year comes from the fixture, so the test does not depend on a fixed one.
    EXPECT_EQ(
        ksefRows({QStringLiteral("NUMFAK"), QStringLiteral("NIP"), QStringLiteral("KOD"),
                  QStringLiteral("PKWIU"), QStringLiteral("FV"), QStringLiteral("FANO"),
                  QStringLiteral("BYLO"), QStringLiteral("ARCH"), QStringLiteral("REJ"),
                  QStringLiteral("DOKID"), QStringLiteral("MESID"), QStringLiteral("ASORT_KLIENTA"),
                  QStringLiteral("KONTO"), QStringLiteral("JAKPLACI"), QStringLiteral("TERM_ZAPL"),
                  QStringLiteral("DATA_FAKTURY"), QStringLiteral("DATA_DWP")},
                 QStringLiteral("WHERE LP=1")),
        QStringList({QStringLiteral("FV/7/05 5260250274 100 zKSeF 1 0 1 0 6 KS-7 M7 ABC-1 %1 6 %2-05-24 "
                                    "%2-05-10 %2-05-10")
                         .arg(account, y)}));
    // The account belongs to the invoice and not to a line, so both rows of the package must carry
    // it.
    EXPECT_EQ(ksefRows({QStringLiteral("KONTO")}, QStringLiteral("WHERE PACZKA=%1").arg(s.package())),
              QStringList({account, account}));
    // The copy under the document's id; the reading moved to the history.
    EXPECT_EQ(filesIn(vat::ksef::PefInFolder()), QStringList({QStringLiteral("KS-7.xml")}));
    EXPECT_FALSE(QFileInfo::exists(vat::ksef::NewInvoiceFile()));
    // The name has a further part after the id, so it is matched by its beginning; the filter also
    // leaves out other files of the history folder.
    const QStringList history = filesIn(vat::ksef::HistoryFolder()).filter(QStringLiteral("newFa_KS-7_"));
    EXPECT_EQ(history.size(), 1);

    // A second press with nothing pending reads nothing again.
    answerFetch(QStringLiteral("0!!!"));
    s.fetchOrRead();
    // The count stays at the two lines read before: the new-invoice file has been moved away, so
    // the second call finds nothing to read.
    EXPECT_EQ(ksefCount(), 2);
    EXPECT_EQ(s.label(), QStringLiteral("Ilość pozycji do pobrania: 0"));
}

// The same invoice number from the same supplier is placed twice, then a different invoice from a
// NIP that is not the known supplier's. Each reading gets its own package number, which is how the
// rows are told apart.
TEST_F(KsefExchange, AnInvoiceReadTwiceIsMarkedArchivedUnderTheSecondPackage) {
    placeInvoice(invoiceXml(QStringLiteral("FV/1"), supplierNip()));
    KsefSession s;
    s.open();
    s.fetchOrRead();
    const int first = s.package();
    placeInvoice(invoiceXml(QStringLiteral("FV/1"), supplierNip()));
    s.fetchOrRead();
    const int second = s.package();
    ASSERT_NE(first, second);
    placeInvoice(invoiceXml(QStringLiteral("FV/2"), QStringLiteral("9999999999")));
    s.fetchOrRead();
    // The first reading keeps ARCH 0 and the repeat gets 2, so a duplicate is stored and marked,
    // not dropped. KOD is 100 for the known supplier and 111 for the unknown NIP. The double blank
    // is an empty KONTO, and a missing due date is stored as null.
    EXPECT_EQ(ksefRows({QStringLiteral("NUMFAK"), QStringLiteral("PACZKA"), QStringLiteral("ARCH"),
                        QStringLiteral("KOD"), QStringLiteral("KONTO"), QStringLiteral("TERM_ZAPL")},
                       QStringLiteral("WHERE LP=1")),
              QStringList({QStringLiteral("FV/1 %1 0 100  null").arg(first),
                           QStringLiteral("FV/1 %1 2 100  null").arg(second),
                           QStringLiteral("FV/2 %1 0 111  null").arg(s.package())}));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

// The id would be used as a file name, and "../x" would climb out of the in-folder. For that
// reason pef/x.xml is checked as well as the in-folder itself, and neither the invoice file nor
// any row may appear.
TEST_F(KsefExchange, ADocumentIdThatIsNoPlainNameIsLoggedAndNotSaved) {
    answerFetch(documentAnswer(QStringLiteral("../x"), QStringLiteral("M1"),
                               invoiceXml(QStringLiteral("FV/1"), supplierNip())));
    KsefSession s;
    s.open();
    s.fetchOrRead();
    EXPECT_EQ(ksefCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(vat::ksef::NewInvoiceFile()));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("pef/x.xml")));
    EXPECT_TRUE(filesIn(vat::ksef::PefInFolder()).isEmpty());
    ASSERT_EQ(s.log().size(), 1);
    EXPECT_TRUE(s.log().at(0).contains(QStringLiteral("{dokID:../x}")));
    // The refused answer must also reach the log file on disk and not just the list kept by the
    // session, since that list ends with the session.
    QFile log(s.logFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("{dokID:../x}")));
}

// The assignment is made once by hand, then has to work by itself for later invoices: first
// through the item id, then through the item name after the id has been spoilt.
TEST_F(KsefExchange, AssignedGoodsAreRememberedForLaterInvoices) {
    const QString y = QString::number(year());
    exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT, NAZWA, JM) VALUES ('SR1', 'SRUBA NASZA', 'szt')")
             .arg(y));
    placeInvoice(invoiceXml(QStringLiteral("FV/1"), supplierNip()));
    KsefSession s;
    s.open();
    s.fetchOrRead();
    // The item id and name are passed in mixed case on purpose; OBCYAS must hold them in capitals,
    // Polish letters included (żółta becomes ŻÓŁTA).
    ASSERT_TRUE(s.assignGoods(kSupplier, QStringLiteral("SR1"), QStringLiteral("abc-1"),
                              QStringLiteral("Śruba żółta")));
    EXPECT_EQ(ksefRows({QStringLiteral("LP"), QStringLiteral("ASORT")}),
              QStringList({QStringLiteral("1 SR1"), QStringLiteral("2 ")}));
    EXPECT_EQ(columns(QStringLiteral("SELECT * FROM OBCYAS"),
                      {QStringLiteral("KOD"), QStringLiteral("ASORT"), QStringLiteral("KOD_ODB"),
                       QStringLiteral("NAZWA_ODB")}),
              QStringList({QStringLiteral("100 SR1 ABC-1 ŚRUBA ŻÓŁTA")}));

    // Found by the item's id; an id longer than the mapping keeps is found by the name.
    placeInvoice(invoiceXml(QStringLiteral("FV/2"), supplierNip()));
    // No assignGoods() call follows this reading, so the SR1 expected in ASORT and EAN can come
    // only from the stored mapping.
    s.fetchOrRead();
    EXPECT_EQ(ksefRows({QStringLiteral("ASORT"), QStringLiteral("EAN")},
                       QStringLiteral("WHERE NUMFAK='FV/2' AND LP=1")),
              QStringList({QStringLiteral("SR1 SR1")}));
    // With KOD_ODB changed, the id ABC-1 of the next invoice matches nothing and NAZWA_ODB is the
    // only way left to SR1.
    exec(QStringLiteral("UPDATE OBCYAS SET KOD_ODB='INNY'"));
    placeInvoice(invoiceXml(QStringLiteral("FV/3"), supplierNip()));
    s.fetchOrRead();
    EXPECT_EQ(ksefRows({QStringLiteral("ASORT")}, QStringLiteral("WHERE NUMFAK='FV/3' AND LP=1")),
              QStringList({QStringLiteral("SR1")}));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

// One package is saved twice: first with its month closed, then with the month open again. The
// refusal must leave the package as it was, or the second attempt could not succeed.
TEST_F(KsefExchange, SavedToThePurchaseRegisterUnlessTheMonthIsClosed) {
    const QString y = QString::number(year());
    exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT, NAZWA, JM) VALUES ('SR1', 'SRUBA NASZA', 'szt')")
             .arg(y));
    placeInvoice(invoiceXml(QStringLiteral("FV/1"), supplierNip()));
    KsefSession s;
    s.open();
    s.fetchOrRead();
    const int package = s.package();

    // The month closed is the one the invoice is booked in: REJZAK is expected to hold the same
    // may() value in ROKMC.
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', '1')").arg(may()));
    EXPECT_FALSE(s.saveToRegister(package, 6, QStringLiteral("M1"), QStringLiteral("K1")));
    EXPECT_EQ(ui().messages(), QStringList({core::ClosedMonthText()}));
    // The refusal has to come before the first insert; a count above 0 would mean a half-written
    // document in a closed month.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM REJZAK")).toInt(), 0);

    exec(QStringLiteral("DELETE FROM ENDMCAFK"));
    EXPECT_TRUE(s.saveToRegister(package, 6, QStringLiteral("M1"), QStringLiteral("K1")));
    // The invoice has two lines but gives one row in REJZAK, tied to them by PEF_PACZKA. Both
    // lines were read under that package number.
    EXPECT_EQ(columns(QStringLiteral("SELECT * FROM REJZAK"),
                      {QStringLiteral("REJ"), QStringLiteral("ROKMC"), QStringLiteral("NUMFAK"),
                       QStringLiteral("KOD"), QStringLiteral("PEF_PACZKA")}),
              QStringList({QStringLiteral("6 %1 FV/1 100 %2").arg(may()).arg(package)}));
    // The goods go to the MAGA table of the year, under the warehouse passed as the third
    // argument. The exact number of rows is left open; at least one must exist.
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM MAGA%1 WHERE PEF_PACZKA=%2 AND MAGAZYN='M1'")
                         .arg(y)
                         .arg(package))
                  .toInt(),
              0);
}

// The number at the start of the answer decides: 204 and 404 are stored as STATUS, while 410
// leaves it at 0. The second invoice, which has no id, must stay at 0 in each case, or the update
// would be reaching rows of other documents.
TEST_F(KsefExchange, ConfirmationSetsTheStatusOfTheDocument) {
    answerFetch(documentAnswer(QStringLiteral("KS-7"), QStringLiteral("M7"),
                               invoiceXml(QStringLiteral("FV/7"), supplierNip())));
    KsefSession s;
    s.open();
    s.fetchOrRead();
    placeInvoice(invoiceXml(QStringLiteral("FV/8"), supplierNip()));
    s.fetchOrRead(); // another document (no id of its own)
    const struct {
        const char* answer;
        int status;
    } cases[] = {{"410 odrzucono", 0}, {"204 potwierdzono", 204}, {"404 nie ma", 404}};
    for (const auto& c : cases) {
        answerConfirm(QStringLiteral("M7"), QString::fromUtf8(c.answer));
        EXPECT_EQ(s.confirm(QStringLiteral("KS-7"), QStringLiteral("M7"), QStringLiteral("FV/7")),
                  QString::fromUtf8(c.answer));
        EXPECT_EQ(
            ksefRows({QStringLiteral("NUMFAK"), QStringLiteral("STATUS")}, QStringLiteral("WHERE LP=1")),
            QStringList({QStringLiteral("FV/7 %1").arg(c.status), QStringLiteral("FV/8 0")}))
            << c.answer;
        // Each confirmation adds two entries, one with the invoice number and one with the message
        // id. Just the last two are compared because the log keeps growing through the loop.
        EXPECT_EQ(s.log().mid(s.log().size() - 2),
                  QStringList({QString::fromUtf8(c.answer) + QStringLiteral(": FV/7"),
                               QStringLiteral("M7: ") + QString::fromUtf8(c.answer)}));
        // Back to 0, so that a later case cannot pass on the status left by an earlier one.
        exec(QStringLiteral("UPDATE FA_KSEF SET STATUS=0"));
    }
}

// A library that is there but cannot be used.
class BrokenLibrary : public taxid::Library {
public:
    QString name() const override { return QStringLiteral("qvPEF.dll"); }
    QString location() const override { return QStringLiteral("/nic"); }
    // This value, with name(), leads to the expected label "Błąd qvPEF.dll". A library whose
    // folder is absent gives "Brak" and its path instead.
    Readiness readiness() const override { return Readiness::Broken; }
    taxid::Reply call(const QString&, const QStringList&) override { return taxid::Reply::failure({}); }
};

// Both failures must end the same way: the reason in the label, the same text at the end of the
// last log entry, and no rows read.
TEST_F(KsefExchange, LibraryFailuresReadNothingAndAreShown) {
    taxid::FileAnswerLibrary missing(QStringLiteral("qvPEF.dll"), folder() + QStringLiteral("brak"));
    BrokenLibrary broken;
    const struct {
        taxid::Library* library;
        QString label;
    } cases[] = {{&missing, QStringLiteral("Brak ") + folder() + QStringLiteral("brak")},
                 {&broken, QStringLiteral("Błąd qvPEF.dll")}};
    for (const auto& c : cases) {
        // The library is set before the session is opened, so that the session works with the one
        // under test from its first step.
        taxid::setPefLibrary(c.library);
        KsefSession s;
        s.open();
        s.fetchOrRead();
        EXPECT_EQ(s.label(), c.label);
        ASSERT_FALSE(s.log().isEmpty());
        EXPECT_TRUE(s.log().last().endsWith(c.label)) << s.log().last().toStdString();
        EXPECT_EQ(ksefCount(), 0);
    }
}

// Four separate failures and limits in one test. The messages are cleared between the steps
// because most of them count the messages exactly.
TEST_F(KsefExchange, FileAndLogErrorsAreShown) {
    // The Fa element is never closed. The text is a single line, so the parser's message has to
    // name "wiersz 1".
    placeInvoice(QStringLiteral("<Faktura><Fa><P_2>FV/1</P_2></Faktura>"));
    KsefSession s;
    s.open();
    s.fetchOrRead();
    EXPECT_EQ(ksefCount(), 0);
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().at(0).contains(QStringLiteral("wiersz 1")))
        << ui().messages().at(0).toStdString();
    // The file that failed stays where it is.
    EXPECT_TRUE(QFileInfo::exists(vat::ksef::NewInvoiceFile()));
    ui().clear();

    // A payment form that is no number is refused; the lines stay.
    QFile::remove(vat::ksef::NewInvoiceFile());
    placeInvoice(
        invoiceXml(QStringLiteral("FV/2"), supplierNip(), QStringLiteral("123"), QStringLiteral("1 OR 1=1")));
    // Neither "123" as an account nor "1 OR 1=1" as a payment form is stored. Two empty columns
    // joined by a blank read as " ", and two such rows show that both lines were still written.
    s.fetchOrRead();
    EXPECT_EQ(ksefRows({QStringLiteral("KONTO"), QStringLiteral("JAKPLACI")},
                       QStringLiteral("WHERE NUMFAK='FV/2'")),
              QStringList({QStringLiteral(" "), QStringLiteral(" ")}));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().at(0).contains(QStringLiteral("Forma płatności")));
    ui().clear();

    // A whole domestic account number is kept whole.
    placeInvoice(
        invoiceXml(QStringLiteral("FV/3"), supplierNip(), QStringLiteral("61109010140000071219812874")));
    // The account has 26 digits and no country prefix; it must come back unchanged in both rows,
    // without a cut or an added PL.
    s.fetchOrRead();
    EXPECT_EQ(ksefRows({QStringLiteral("KONTO")}, QStringLiteral("WHERE NUMFAK='FV/3'")),
              QStringList({QStringLiteral("61109010140000071219812874"),
                           QStringLiteral("61109010140000071219812874")}));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    ui().clear();

    // The log's folder path runs through a regular file.
    QDir(vat::ksef::HistoryFolder()).removeRecursively();
    // A regular file takes the name of the history folder just removed. The folder can then not be
    // created again, and opening the log inside it fails.
    QFile blocker(folder() + QStringLiteral("KSeF/hist"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    answerFetch(QStringLiteral("1!!!"));
    KsefSession blocked;
    blocked.open();
    blocked.fetchOrRead();
    // The user is told once, even though the log could not be written; a message for every entry
    // would break this count.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().at(0).startsWith(QStringLiteral("Nie można zapisać dziennika")))
        << ui().messages().at(0).toStdString();
}

} // namespace
} // namespace vattest
