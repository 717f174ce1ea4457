#pragma once
// What the settlement diagnostics window does when its buttons are pressed:
// the questions of each check and repair (through the interaction layer),
// the check run under the waiting note, and the result it shows. The mode
// is the one the caller hands at each press (the window reads FormCommand
// then); a repair acts only on a result of its own mode.

#include "payments/diagnostics/SettlementDiagnostics.h"
#include "platform/data/OwnedList.h"

#include <memory>

namespace payments::diagnostics {

class DiagnosticsSession {
public:
    DiagnosticsSession(fb::Database& db, core::TdmZapis& writer);
    ~DiagnosticsSession();
    DiagnosticsSession(const DiagnosticsSession&) = delete;
    DiagnosticsSession& operator=(const DiagnosticsSession&) = delete;

    data::DataSet& result() { return *result_; }
    // The "FK" and "Windykacje" lists under the current "VKASA" row.
    data::DataSet& ledgerDetail() { return ledger_.dataSet(); }
    data::DataSet& itemDetail() { return items_.dataSet(); }
    // Reads both lists anew for the current row (closed for another mode).
    void FollowRow();
    // The mode whose result is shown (None before the first check).
    Mode shownMode() const { return shown_; }

    // "Start sprawdzania": answers whether a check ran (a declined question
    // or another mode runs nothing and keeps the result shown).
    bool Start(Mode mode);
    // "Dokonaj naprawy".
    void Repair(Mode mode);
    // Enter in the result grid: the payment of the row ("VKASA") or its payer ("TESTPLATNIKA").
    void RepairRow(Mode mode);
    // "Naprawa wszystkich wpłat".
    void RepairAll(Mode mode);

    // "Uwzględniać datę zapłaty" (read by "VKASA" when the match is flexible).
    void setAlsoPaymentDate(bool on) { alsoPaymentDate_ = on; }
    // Whether "VKASA" matches by the trimmed invoice number (CashOptions::flexible).
    bool flexibleCashMatch = false;
    // The status line: the register being read by "VKASA", cleared after a check.
    std::function<void(const QString&)> status;

private:
    bool run(Mode mode, const std::function<void()>& check);
    bool checkMissing(const QString& kind);

    fb::Database& db_;
    core::TdmZapis& writer_;
    std::unique_ptr<data::DataSet> result_;
    data::OwnedList ledger_, items_;
    Mode shown_ = Mode::None;
    QString kind_; // the register kind of the shown result
    bool alsoPaymentDate_ = false;
    bool busy_ = false; // a check or a repair of many rows moves the cursor
};

} // namespace payments::diagnostics
