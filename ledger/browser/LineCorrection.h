#pragma once
// The correction of one unposted line of an additional register: the ledger
// line editor of the ledger-data module (TdmFBDane::IBtblFk) is opened on the
// line in the module's ledger transaction IBTRFK, the dialog edits its
// fields, and the save takes the old amounts off the old account's monthly
// turnover, writes the line and adds the new amounts to the new account, all
// in that one transaction.

#include "base/types/Money.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace core {
class TdmFBDane;
}
namespace data {
class DataSet;
}

namespace ledger::browser {

// The columns the editor's update statement writes (by KLUCZ); the optional
// ones only where the installation keeps them.
QStringList CorrectedColumns(bool textContinuation, bool extraCostTypes);

class LineCorrection {
public:
    explicit LineCorrection(core::TdmFBDane& dane);
    ~LineCorrection();
    LineCorrection(const LineCorrection&) = delete;
    LineCorrection& operator=(const LineCorrection&) = delete;

    // Starts IBTRFK afresh and opens the editor on the line of the key, in
    // edit state; the account, debit and credit are remembered. A month closed
    // in ENDMCAFK is refused with its message. False when there is nothing to edit.
    bool Open(qint64 key);
    data::DataSet& line();

    // The register by document number: never the text continuation, the
    // cost types also where the documents show them.
    bool ByDocumentNumber = false;

    QString OldAccount;
    core::Money OldDebit, OldCredit;

    // "&Zatwierdź": writes the edited line and moves the turnovers in IBTRFK
    // and commits. A closed month, a line posted meanwhile or a database error
    // is shown and rolled back, changing neither the line nor the balances.
    bool Save();
    // "&Rezygnuj" and closing: the edit is dropped and IBTRFK rolled back.
    void Cancel();

private:
    void abandon();
    // Called only while a failure of Open or Save is being handled: abandons
    // the correction and shows the failure, a closed month by its own text.
    void abandonShowingFailure();
    static void showFailure(const std::exception& e);
    core::TdmFBDane& dane_;
    QString period_;
};

} // namespace ledger::browser
