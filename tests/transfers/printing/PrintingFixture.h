#pragma once
// Transfers in PRZELEWY, the per-user temporary database for the print
// tables, an own bank, the firm's data, and a preview that keeps what it was
// shown (the layout's name, its page texts, the visibility of named elements
// and, on request, the text of its PDF) and answers as the test says.

#include "core/tempdb/dBazaFBTemp.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/transfers/TransferModuleFixture.h"
#include "transfers/printing/TransferPrint.h"

#include <QMap>
#include <memory>

namespace report {
class Report;
}

namespace printingtest {

struct Shown {
    QString name;
    QStringList pages;
    QMap<QString, bool> visible; // named elements: bars, codes, "Kod" captions
    QString pdf;                 // the PDF's text when pdfName was set
    int pageCount = 0;
};

class PrintingTest : public testsupport::TransferModuleTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override;
    void TearDown() override;

    // A transfer of PRZELEWY with the columns given over these defaults; answers
    // the key it was given (the table's trigger draws it).
    int transfer(int key, const QString& number, int type, const char* amount,
                 const testsupport::Values& extra = {});
    // The module's transfer set on one transfer.
    data::DataSet& transferSet(int key);
    transfers::printing::TransferPrint& print();
    void run(const QString& sql);
    void setting(const QString& name, const QVariant& value, int kind, int scope = 1);

    std::unique_ptr<schema::TdmBazaFBTemp> temp_;
    std::unique_ptr<transfers::printing::TransferPrint> print_;
    std::vector<Shown> shown;
    bool previewAnswer = true;
    QString pdfName; // set: the next preview is also written to this PDF
    QString lastPdf;

private:
    std::function<int()> savedChooser_;
};

} // namespace printingtest
