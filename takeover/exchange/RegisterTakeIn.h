#pragma once
// One register of a DOS take-in as one save of the writer: the active month
// refused when closed, the rows written in the save's transaction, a failure
// rolled back and told with the row it stopped at, the inactive-contractor
// log written only after the commit.

#include "takeover/exchange/DosPurchases.h"
#include "takeover/exchange/DosSource.h"

#include <QString>
#include <functional>

namespace core {
class Save;
class TdmBazaFB;
class TdmZapis;
} // namespace core

namespace takeover::exchange {

class RegisterRun {
public:
    RegisterRun(core::Save& save, InactiveLog& log, const TakeInProgress& progress)
        : save_(save), log_(log), progress_(progress) {}

    fb::Database& database();
    fb::Transaction& transaction();
    core::Save& save() { return save_; }
    InactiveLog& log() { return log_; }

    // The row being read, named by a failure.
    void naming(const QString& invoice, const QString& code) {
        invoice_ = invoice;
        code_ = code;
    }
    const QString& invoice() const { return invoice_; }
    const QString& code() const { return code_; }
    // Shows the row and lets the window breathe.
    void showRow(const QString& text, int done, int total);

private:
    core::Save& save_;
    InactiveLog& log_;
    const TakeInProgress& progress_;
    QString invoice_, code_;
};

// Runs body for the register in one save; true when it committed.
bool RunRegisterTakeIn(core::TdmBazaFB& dm, core::TdmZapis& zapis, int registerNo, const QString& logSource,
                       const QString& logDescription, const TakeInProgress& progress,
                       const std::function<void(RegisterRun&)>& body);

} // namespace takeover::exchange
