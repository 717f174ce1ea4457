#pragma once
// The printout of a rich text (a contractor's contract, the indicator texts):
// A4 portrait, the text in a summary band that starts a new page and grows
// with its text, loaded from an RTF file; the veterinary picture and the
// oval "PL" mark over it.

#include "platform/report/Report.h"

namespace printing {

class TfmQRRichTekst : public report::Report {
public:
    TfmQRRichTekst();
    // Loads the RTF file into the rich text; false when the file cannot be read.
    bool LoadFromFile(const QString& fileName);
    const QString& html() const { return rich_->html; }
    // Before printing: the picture "defin/nrWet.bmp" of the program folder
    // where the "nrWet" parameters place it, and the oval identification
    // mark with "PL" and the veterinary number where the "HDI" parameters
    // place it (none while its top is 0).
    void BeforePrint();

    // Loads the file and previews the printout.
    static void Preview(const QString& rtfFile);

private:
    report::RichTextElement* rich_;
};

} // namespace printing
