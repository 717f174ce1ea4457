#pragma once
// Text templates of table MTEKSTY (by number, and by number and type code
// where a type code is in use) and the contractors' cooperation contracts of
// table UMOWY_RR: reading, saving, and the contract's numbered tokens
// (%01, %02...) filled from the contractor's card.

#include <QDate>
#include <QString>

class QTextDocument;
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace printing {

// Template number of the default contract text.
constexpr int DefaultContractTemplate = 24;

// The type code of a signature block: the four characters after "XXPODP_", else empty.
QString TemplateTypeCode(const QString& pickListQuery);

// TEKST of template nr (and typ when not empty); false when there is no such row.
bool ReadTemplate(fb::Database& db, fb::Transaction& tr, int nr, const QString& typ, QString& text);
// Updates the template's rows, or inserts one (TYP := typ), in tr; the caller's save commits.
// Errors reach the caller.
void SaveTemplate(fb::Database& db, fb::Transaction& tr, int nr, const QString& typ, const QString& text);
// The plain-text editor's save: the rows of nr whatever their type, or a new row without one,
// in tr; the caller's save commits.
void SavePlainTemplate(fb::Database& db, fb::Transaction& tr, int nr, const QString& text);

// The contractor's stored contract; false when he has none.
bool ReadContract(fb::Database& db, fb::Transaction& tr, int kod, QString& text);
// Updates the contractor's contract, or inserts it dated today, in tr; the caller's save commits.
// Errors reach the caller.
void SaveContract(fb::Database& db, fb::Transaction& tr, int kod, const QString& text, const QDate& today);

// What a new contract takes from the contractor's card.
struct ContractorData {
    QString Nazwa, Nazwa2, Miejsce, Ulica, NrDomu, NrLokalu, TermZapl, Nip, Regon, Pesel, NrDowodu, Wydany,
        KPoczty, Poczta, NrGosp, Telefon, NrUmowy;
    QDate DataWydania, DataUmowy;
};
ContractorData ReadContractorData(fb::Database& db, fb::Transaction& tr, int kod);

// A date as the contract writes it: dd.mm.yyyy, ten blanks for none.
QString ContractDateText(const QDate& date);
// Fills the tokens of a new contract, each replacement acting on the first
// remaining occurrence of its token and keeping the token's formatting.
void FillContractTokens(QTextDocument& doc, const ContractorData& c, const QDate& contractDate,
                        const QString& sharedText4);

} // namespace printing
