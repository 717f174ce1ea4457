#pragma once
// Choosing the code of a new contractor: the ranges the firm and the user
// allow, the proposals (last + 1, the first free code, the list of free
// codes), the check of a typed NIP against the known contractors, and the
// confirmation that inserts the new row.

#include <QList>
#include <QString>
#include <functional>

namespace fb {
class Database;
}

namespace masterdata {

class TdmFBKartoteki;

struct ContractorCodeRanges {
    qint64 allowedLow = 1; // GLOBAL "ZAKRESKOD1KONTR"
    qint64 allowedHigh = 9999999;
    qint64 searchLow = 1; // USER "INCIKOD1_NOWYKONTR"
    qint64 searchHigh = 9999999;
    qint64 highestInUse = 0;        // the highest code above 0
    qint64 highestByLength = 99999; // "9" repeated as many times as a code has digits
};

// The ranges as the dialog opens: the stored search range, its upper bound
// replaced by the highest code in use when that is not below the lower bound.
ContractorCodeRanges LoadCodeRanges(fb::Database& db);
// Stores the user's search range for the next new contractor.
void SaveSearchRange(qint64 low, qint64 high);

// 1 + the highest code inside the allowed range; 1 when the range holds none.
qint64 LastCodePlusOne(fb::Database& db, const ContractorCodeRanges& r);
// The lowest unused code from low upward, looking at the codes up to high
// (high + 1 when every one is used).
qint64 FirstFreeCode(fb::Database& db, qint64 low, qint64 high);
// The first free code of the search range narrowed to the allowed one.
qint64 FirstFreeInSearchRange(fb::Database& db, const ContractorCodeRanges& r);
// The free codes of the search range as typed, capped at the highest code in
// use; the last one may lie just above it. stop() is asked between the steps.
QList<qint64> FreeCodes(fb::Database& db, const ContractorCodeRanges& r,
                        const std::function<bool()>& stop = {});

// Confirms a code: a code of 0 or less closes without a new contractor; a
// code outside the allowed range, in use, or longer than a code may be is
// refused with its message (false: the dialog stays); otherwise the row is
// inserted with the NIP and CurrentContractorCode set when that succeeds.
bool ConfirmNewContractorCode(TdmFBKartoteki& md, qint64 code, const QString& nip,
                              const ContractorCodeRanges& r);

// Tells whether contractors with that NIP are known (the first five by code);
// false when the NIP is empty.
bool ShowContractorsWithNip(fb::Database& db, const QString& nip);

} // namespace masterdata
