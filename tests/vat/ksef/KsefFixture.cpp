/*
 * Sets up and takes down the database state for the e-invoice tests and supplies the files that
 * stand in for the remote service. SetUp lays the supplier, the register and two global hooks over
 * the base fixture, and TearDown takes the hooks back before the objects behind them go. A test
 * writes its answers first and then lets the program call the library, which reads them from the
 * "answers" folder. An invoice can also skip the library and be placed straight into the file the
 * program reads.
 */
#include "tests/vat/ksef/KsefFixture.h"

#include "core/globals/Globals.h"
#include "vat/ksef/KsefExchange.h"

#include <QDir>
#include <QFile>

namespace vattest {

namespace {

// ASSERT_TRUE returns from this helper alone, so a caller runs on after a failed open, though the
// test is marked failed. Truncate makes a second answer under the same name replace the first.
void writeAnswerFile(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text.toUtf8());
}

} // namespace

void KsefTest::SetUp() {
    VatRegTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before the database is used.
    if (HasFatalFailure()) return;
    core::g().ActiveMonth = QStringLiteral("05%1").arg(year());
    core::g().ActiveYear = QString::number(year());
    zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    core::setDmZapis(zapis_.get());
    QDir().mkpath(folder() + QStringLiteral("answers"));
    pef_ = std::make_unique<taxid::FileAnswerLibrary>(QStringLiteral("qvPEF.dll"),
                                                      folder() + QStringLiteral("answers"));
    // The global takes a raw pointer; pef_ keeps the ownership.
    taxid::setPefLibrary(pef_.get());
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (6, 'Zakupy', 'ZV')"));
    insert(QStringLiteral("KARTOD"), {{QStringLiteral("KOD"), kSupplier},
                                      {QStringLiteral("NAZWA"), QStringLiteral("Hurtownia")},
                                      {QStringLiteral("NIP"), supplierNip()},
                                      {QStringLiteral("PLATNIK"), 0},
                                      {QStringLiteral("VAT"), 1}});
}

// The globals are cleared first, so that nothing reaches the writer module through them once it is
// deleted. The module goes before the base TearDown because it was built on the base fixture's
// database.
void KsefTest::TearDown() {
    taxid::setPefLibrary(nullptr);
    core::setDmZapis(nullptr);
    zapis_.reset();
    VatRegTest::TearDown();
}

void KsefTest::answerFetch(const QString& text) {
    writeAnswerFile(folder() + QStringLiteral("answers/dajF/0__.txt"), text);
}

// The message id is part of the file name: M7 is answered from answers/dajOK/0___M7.txt.
void KsefTest::answerConfirm(const QString& messageId, const QString& text) {
    writeAnswerFile(folder() + QStringLiteral("answers/dajOK/0___") + messageId + QStringLiteral(".txt"),
                    text);
}

// KS-7 and M7 give 200{dokID:KS-7}{mesID:"M7"} followed directly by the XML; only the message id
// stands in quotes.
QString KsefTest::documentAnswer(const QString& documentId, const QString& messageId, const QString& xml) {
    return QStringLiteral("200{dokID:") + documentId + QStringLiteral("}{mesID:\"") + messageId +
           QStringLiteral("\"}") + xml;
}

QString KsefTest::invoiceXml(const QString& number, const QString& nip, const QString& account,
                             const QString& paymentForm) {
    const QString y = QString::number(year());
    QString payment;
    if (!account.isEmpty())
        payment = QStringLiteral("<Platnosc><TerminyPlatnosci><TerminPlatnosci>%1-05-24</TerminPlatnosci>"
                                 "</TerminyPlatnosci><FormaPlatnosci>%2</FormaPlatnosci><RachunekBankowy>"
                                 "<NrRBPL>%3</NrRBPL></RachunekBankowy></Platnosc>")
                      .arg(y, paymentForm, account);
    // The four values go in with one arg call, so a percent sign inside one of them is not taken
    // for a placeholder. Without an account %4 becomes an empty line.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<Faktura xmlns=\"http://crd.gov.pl/wzor/2023/06/29/12648/\">\n"
               "<Podmiot1><DaneIdentyfikacyjne><NIP>%1</NIP><Nazwa>Hurtownia</Nazwa></DaneIdentyfikacyjne>"
               "</Podmiot1>\n"
               "<Podmiot2><DaneIdentyfikacyjne><NIP>1111111111</NIP><Nazwa>Firma Łąka</Nazwa>"
               "</DaneIdentyfikacyjne></Podmiot2>\n"
               "<Fa><KodWaluty>PLN</KodWaluty><P_1>%2-05-10</P_1><P_2>%3</P_2><FaWiersze>\n"
               "<FaWiersz><NrWierszaFa>1</NrWierszaFa><UU_ID>ABC-1</UU_ID><P_7>Śruba żółta</P_7>"
               "<P_8A>szt.</P_8A><P_8B>10</P_8B><P_9A>1.55</P_9A><P_11>15.50</P_11><P_12>23</P_12></"
               "FaWiersz>\n"
               "<FaWiersz><NrWierszaFa>2</NrWierszaFa><UU_ID>XYZ-2</UU_ID><P_7>Książka</P_7>"
               "<P_8A>kg</P_8A><P_8B>2.5</P_8B><P_9A>13.332</P_9A><P_11>33.33</P_11><P_12>5</P_12></"
               "FaWiersz>\n"
               "<FaWiersz><NrWierszaFa>3</NrWierszaFa><UU_ID>Q-3</UU_ID><P_7>Opis</P_7>"
               "<P_11>1.00</P_11></FaWiersz>\n"
               "</FaWiersze></Fa>\n%4\n</Faktura>\n")
        .arg(nip, y, number, payment);
}

void KsefTest::placeInvoice(const QString& xml) {
    writeAnswerFile(vat::ksef::NewInvoiceFile(), xml);
}

// The condition is appended as it stands, so it must bring its own WHERE.
QStringList KsefTest::ksefRows(const QStringList& names, const QString& where) {
    return columns(QStringLiteral("SELECT * FROM FA_KSEF") + (where.isEmpty() ? QString() : u' ' + where),
                   names);
}

int KsefTest::ksefCount() {
    return static_cast<int>(scalar(QStringLiteral("SELECT COUNT(*) FROM FA_KSEF")).toInt());
}

} // namespace vattest
