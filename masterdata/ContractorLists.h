#pragma once
// The contractor lists of the search window and the multi-select: what each
// mode lists, the tax-number search, and the chosen codes written for the
// callers (TEMP_KOD) or kept as a typed list (MTEKSTY).

#include "platform/data/FieldFilter.h"

#include <QList>
#include <QString>
#include <optional>

namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace fb {
class Transaction;
}

namespace masterdata {

class TdmFBKartoteki;

// The field list of the contractor query of the search.
QString ContractorSearchFields();
// The codes of the active contractors P_SZUKNIP finds for a tax number.
QList<int> ActiveContractorsByNip(const QString& nip);
// The tax number, as KARTOD keeps it, of the first contractor with a code
// above 0 that P_SZUKNIP finds for the typed one; nothing when there is none.
std::optional<QString> ContractorNipFound(const QString& typedNip);

// The module's contractor query (search fields) of the names beginning with the text.
void OpenContractorsByNamePrefix(TdmFBKartoteki& m, const QString& prefix);
// ... of the active contractors (Status 0) whose PESEL begins with the text.
void OpenContractorsByPeselPrefix(TdmFBKartoteki& m, const QString& prefix);
// ... of the active contractors among the codes; none when the list is empty.
void OpenContractorsByCodes(TdmFBKartoteki& m, const QList<int>& codes);
// The condition of the names holding the text anywhere, in any case.
data::FieldFilter ContractorNameContains(const QString& text);

// A list of the active contractors of its own (code, payer, NIP, name, town,
// street): all of them, or, filtered, those the filter keeps (with WYRKONTA).
void OpenLocalContractors(data::DataSet& ds, fb::Transaction& tr);
void OpenLocalContractors(data::DataSet& ds, fb::Transaction& tr, const data::FieldFilter& filter);
// The same in a list's own fresh transaction; the server's refusal is thrown.
void OpenLocalContractors(data::OwnedList& list);
void OpenLocalContractors(data::OwnedList& list, const data::FieldFilter& filter);

// The multi-select's list: contractors with a code above 0 that are not
// inactive, only those who owe (a payment row with WARTOSC above ZAPLATA)
// when debtorsOnly, narrowed by the typed filter, ordered by the sort column
// (a plain identifier). A statement the server refuses falls back to every
// code above 0. The transaction is restarted.
void OpenContractorChoiceList(data::DataSet& ds, fb::Transaction& tr, bool debtorsOnly,
                              const data::FieldFilter& typed, const QString& sortField);
// The same in a list's own fresh transaction; a refused fallback is thrown.
void OpenContractorChoiceList(data::OwnedList& list, bool debtorsOnly, const data::FieldFilter& typed,
                              const QString& sortField);
// The saved sets of chosen contractors (RAPDOWOLNY of type "YK"), by title.
void OpenContractorSets(data::OwnedList& list);
// Replaces this login's TEMP_KOD rows by the codes (each once); false
// (nothing changed, the error shown) on a database error.
bool WriteChosenContractors(const QList<int>& codes);
// Keeps a typed list of codes as the text of that number (MTEKSTY); a
// refusal leaves nothing changed.
void SaveCodeListText(int number, const QString& text);

} // namespace masterdata
