#pragma once
// The printout of a correction note: one page holding two identical copies,
// one under the other, each with the issuer's letterhead, the addressee, the
// note's number and date, the invoice it concerns, the seller and buyer
// blocks, the corrected and the correct content and the signature fields.

#include "platform/report/Report.h"
#include "registers/removal/CorrectionNotes.h"

namespace registers::notes {

struct NotePrintData {
    CorrectionNote note;
    NoteInvoice invoice;
    QString contractorName, contractorName2, contractorNip;
    QString addressLine1, addressLine2; // the contractor's two address lines
    QString letterheadHtml;             // the issuer block
    QString companyNip, companyCity;
    QString userFullName; // "Surname First"

    // The contractor of the invoice, the letterhead text number, the
    // company's NIP and city and the operator's name as they stand.
    static NotePrintData Gather(fb::Database& db, const NoteInvoice& invoice, const CorrectionNote& note,
                                int letterheadText);
};

// The letterhead text number as HTML (empty when there is none).
QString LetterheadHtml(int textNumber);

class TfmQrNotaDavUz : public report::Report {
public:
    explicit TfmQrNotaDavUz(const NotePrintData& data);
};

// Writes the printout as PDF; a failure is shown and leaves no file.
bool SaveNotePdf(TfmQrNotaDavUz& report, const QString& path);

} // namespace registers::notes
