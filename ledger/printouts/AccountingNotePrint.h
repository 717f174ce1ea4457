#pragma once
// The accounting note ("NOTA KSIĘGOWA") of one document of an additional
// register: its ledger lines as debits ("Obciążyliśmy") and credits
// ("Uznaliśmy") with their texts, and the formal note with seller, buyer,
// payment data and the amount to pay in words.

#include "base/types/Money.h"
#include "ledger/printouts/PrintoutSupport.h"

namespace ledger::printouts {

struct RegisterNoteContext;

// The installation's choices of the note's detail rows.
struct NoteOptions {
    bool amountsInTextAfterFirstLine = false; // the amount moves into the text after the first row
    bool appendDocumentNumbers = false;       // "(Nr dowodu:...)" and "(Nr faktury:...)" after the text
    bool formalRowsGrow = false;              // formal note: a row as high as its text's lines
    bool foreignCurrencies = true;            // the currency columns are read
    static NoteOptions Current();
};

// The document's lines of TYP_FK "1" by position: LP_REJ, KONTO, KWOTA_WN,
// KWOTA_MA, TRESC, NR_DOWODU, DATA, KOD, NUMFAK, and with currencies also
// KWOTA_WALUTA, KURS, SYM_WAL; only 20... accounts when group20.
Rows AccountingNoteLines(fb::Database& db, const RegisterNoteContext& c, bool group20, bool currencyColumns);

struct NoteLayoutChoice {
    bool withoutAccounts = false; // "Wydruk bez kont"
    bool currency = false;        // "WALUTA"
};

// What the title prints besides the lines.
struct NoteHeader {
    QString stampHtml;
    QString contractorLine;    // the name of the first line's account
    QString contractorAddress; // of the first line's contractor; empty for 0
};
NoteHeader LoadNoteHeader(core::TdmBazaFB& dm, const RegisterNoteContext& c, const Rows& lines);

// The seller, buyer and payment data of the formal note.
struct FormalNoteData {
    QString sellerHtml;
    QString companyNip;
    QString issuePlace;
    QString buyerName, buyerName2, address1, address2;
    QString bankAccount;
    QString paymentMethod;
    QString paymentDate;
};
FormalNoteData LoadFormalNote(core::TdmBazaFB& dm, const Rows& lines);
// Debit minus credit over the lines.
core::Money NoteBalance(const Rows& lines);

class TfmQrWydrNotaKS {
public:
    // The note.
    TfmQrWydrNotaKS(const Rows& lines, const NoteHeader& header, const NoteLayoutChoice& choice,
                    const NoteOptions& options);
    // The formal note.
    TfmQrWydrNotaKS(const Rows& lines, const FormalNoteData& formal, const NoteOptions& options);
    const report::CompositeReport& composite() const { return composite_; }

private:
    // Both notes: the report's name and page, the numbered lines as its
    // source, the report as the only one of the composite.
    void setUp(const Rows& lines);

    Rows rows_; // the lines, numbered, read again while printing
    report::MemoryDataSource source_;
    report::Report report_;
    report::CompositeReport composite_;
    bool firstLine_ = true;
};

// The detail text of a note row under the options (first: the first row).
QString NoteRowText(const Rows& lines, size_t row, bool first, bool currency, const NoteOptions& options);

// The formal note of the context's document, always of its 20... lines.
bool PrintContractorNote(core::TdmBazaFB& dm, const RegisterNoteContext& c);

} // namespace ledger::printouts
