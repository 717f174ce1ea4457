/*
 * Sets up the databases and settings for the printing tests and catches each report at the point
 * where a preview would open. SetUp starts the temporary database, writes the firm and its bank
 * and installs a handler that turns a delivered report into a Shown entry with its page texts,
 * recorded visibility flags and, on request, the text of a PDF. A test inserts transfers,
 * positions the shared data set on each of them and hands it to the printing object, which is
 * built on first use. Changing a setting discards that object, so settings and prints may
 * alternate within a test. TearDown takes things apart in the order their references demand.
 */
#include "tests/transfers/printing/PrintingFixture.h"

#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/report/Page.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "tests/support/report/ReportTestUtil.h"

namespace printingtest {

void PrintingTest::SetUp() {
    TransferModuleTest::SetUp();
    core::g().UserId = 1;
    core::g().DbUserName = QStringLiteral("JANEK");
    // The folder has to be written before Start() is called below, which opens the temporary
    // database by this setting.
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                  core::ScopeIni);
    temp_ = std::make_unique<schema::TdmBazaFBTemp>();
    ASSERT_TRUE(temp_->Start()) << ui().messages().join('\n').toStdString();
    // Registered globally only after a successful start, since the fatal assertion above leaves
    // SetUp on failure.
    schema::setDmBazaFBTemp(temp_.get());
    core::ParamStore().SetCompanyName(QStringLiteral("Firma Testowa sp. z o.o."));
    core::ParamStore().SetCompanyPostCode(QStringLiteral("00-950"));
    core::ParamStore().SetCompanyCity(QStringLiteral("Warszawa"));
    core::ParamStore().SetCompanyStreet(QStringLiteral("Prosta 1"));
    // NR 1 is the bank that transfer() refers to in NASZBANK. Its name and account are what the
    // tests find on the ordering side of the print.
    insert(QStringLiteral("NASZBANK"),
           {{QStringLiteral("NR"), 1},
            {QStringLiteral("NAZWA"), QStringLiteral("Bank Własny")},
            {QStringLiteral("KONTO"), QStringLiteral("11102010260000190201234567")}});
    // Variant questions come through the scripted interaction.
    savedChooser_ = transfers::printing::VariantChooser();
    // The chooser is reached by reference, so this assignment changes it for the whole program;
    // the saved one is put back in TearDown.
    transfers::printing::VariantChooser() = nullptr;
    // Stands in for the preview window. It renders the report itself, and its return value tells
    // the caller whether the preview ended in printing.
    printPort_.onDelivered = [this](report::Report& r) {
        // A fixed time keeps the printed text the same from run to run, which the comparison with
        // the reference texts relies on.
        r.printTime = QDateTime(QDate(2024, 5, 20), QTime(9, 0));
        Shown s;
        s.name = r.name;
        // The texts of a page are joined with line breaks, so characters printed in separate boxes
        // appear as "1\n2\n3" and a caption printed as one text stays whole.
        for (const report::Page& p : report::preparePages(report::CompositeReport{r.title, {&r}}))
            s.pages << p.texts().join(u'\n');
        s.pageCount = static_cast<int>(s.pages.size());
        // Flags are kept by element name over the bands of the report; if a name occurs twice, the
        // later element decides.
        for (report::Band* band : r.allBands())
            for (const auto& e : band->elements())
                if (e->name.startsWith(QStringLiteral("bar")) || e->name.startsWith(QStringLiteral("kod")) ||
                    e->name.startsWith(QStringLiteral("code")))
                    s.visible[e->name] = e->visible;
        if (!pdfName.isEmpty()) {
            lastPdf = folder() + u'/' + pdfName + QStringLiteral(".pdf");
            QString error;
            EXPECT_TRUE(report::writePdf(r, lastPdf, &error)) << error.toStdString();
            s.pdf = reporttest::pdfText(lastPdf);
            // A name serves for one PDF. Without this a second preview in the same test would
            // overwrite the file and lastPdf.
            pdfName.clear();
        }
        shown.push_back(s);
        // Read at the time of the preview, so a test can refuse one print and accept the next by
        // changing the field.
        return previewAnswer;
    };
}

// The printing object holds a reference to the temporary database and is destroyed before it. The
// global pointer is cleared before the database goes, so that it does not dangle.
void PrintingTest::TearDown() {
    transfers::printing::VariantChooser() = savedChooser_;
    core::clearProfileOverrides();
    print_.reset();
    schema::setDmBazaFBTemp(nullptr);
    temp_.reset();
    TransferModuleTest::TearDown();
}

// Inserts a transfer that is ready to print: approved (ZATW T), chosen (WYBOR 1) and not yet
// printed (DRUK N). The values in extra change or add single columns.
int PrintingTest::transfer(int key, const QString& number, int type, const char* amountText,
                           const testsupport::Values& extra) {
    testsupport::Values v{{QStringLiteral("KLUCZ"), key},
                          {QStringLiteral("NPRZEL"), number},
                          {QStringLiteral("TYP_TRAN"), type},
                          {QStringLiteral("DATA"), QDate(2024, 5, 10)},
                          {QStringLiteral("DATATRAN"), QDate(2024, 5, 14)},
                          {QStringLiteral("KOD"), 501},
                          {QStringLiteral("KWOTA"), testsupport::amount(amountText)},
                          {QStringLiteral("KWOTA_VAT"), testsupport::amount("0")},
                          {QStringLiteral("NAZWA_1W"), QStringLiteral("Hurtownia Łódź")},
                          {QStringLiteral("NAZWA_2W"), QString()},
                          {QStringLiteral("ADRES_1W"), QStringLiteral("90-001 Łódź")},
                          {QStringLiteral("ADRES_2W"), QStringLiteral("Piotrkowska 10")},
                          {QStringLiteral("BANK_W"), QStringLiteral("Bank Odbiorcy")},
                          {QStringLiteral("KONTO_W"), QStringLiteral("61109010140000071219812874")},
                          {QStringLiteral("NIP"), QStringLiteral("7250001234")},
                          {QStringLiteral("NASZBANK"), 1},
                          {QStringLiteral("TYTULEM1"), QStringLiteral("Zapłata za fakturę FV/1/2024")},
                          {QStringLiteral("TYTULEM2"), QString()},
                          {QStringLiteral("TYTULEM3"), QString()},
                          {QStringLiteral("TYTULEM4"), QString()},
                          {QStringLiteral("WYBOR"), 1},
                          {QStringLiteral("EXPORT"), 0},
                          {QStringLiteral("DRUK"), QStringLiteral("N")},
                          {QStringLiteral("ZATW"), QStringLiteral("T")},
                          {QStringLiteral("BLOK"), 0},
                          {QStringLiteral("RO_PRZELEWU"), 1}};
    // A column already in the list has its value replaced, since naming it twice would break the
    // INSERT; ZATW is handled this way. A column without a default, such as ROK for the tax form,
    // is appended.
    for (const auto& [name, value] : extra) {
        bool replaced = false;
        for (auto& [n, val] : v)
            if (n == name) {
                val = value;
                replaced = true;
            }
        if (!replaced) v.push_back({name, value});
    }
    insert(QStringLiteral("PRZELEWY"), v);
    // Reads the key back from the table by the transfer's number. If several rows share the
    // number, the highest key is returned.
    return static_cast<int>(fb::readRow(dm().IBDatabaseZORV(),
                                        QStringLiteral("SELECT MAX(KLUCZ) FROM PRZELEWY WHERE NPRZEL=:N"),
                                        {{QStringLiteral("N"), number}})
                                ->at(0)
                                .toInt());
}

// The result is the shared data set, not a copy: the next call reopens it on another key, so a
// caller has to finish with one transfer before asking for the next.
data::DataSet& PrintingTest::transferSet(int key) {
    przelewy().RestartTransferSet(transfers::IssuedTransfers, key);
    return przelewy().tblPrzelewy();
}

// Built on first use, after the test has had its chance to write settings, and then kept for the
// runs that follow.
transfers::printing::TransferPrint& PrintingTest::print() {
    if (!print_) print_ = std::make_unique<transfers::printing::TransferPrint>(dm().IBDatabaseZORV(), *temp_);
    return *print_;
}

void PrintingTest::run(const QString& sql) {
    fb::execute(dm().IBDatabaseZORV(), sql);
}

// Dropping the printing object makes the next print() build a new one, so no value taken from the
// old setting can linger in it. References obtained from print() earlier are no longer valid after
// this.
void PrintingTest::setting(const QString& name, const QVariant& value, int kind, int scope) {
    core::ParamStore().WriteValue(name, value, kind, scope);
    print_.reset();
}

} // namespace printingtest
