#pragma once
// The general-ledger browser ("KSIĘGA GŁÓWNA"): the ledger's turnover in the
// active month, in the earlier months of the fiscal year and cumulated; the
// turnover of each register; the accounts of one register; the lines of one
// account in one register. Posted figures come from the general-ledger book
// of the year and FKSUREJ, the other source reads the ledger lines as they
// stand before posting.

#include "base/types/Money.h"
#include "ledger_reports/browsers/BrowserList.h"

namespace ledger_reports {

enum class LedgerSource { Posted = 0, BeforePosting = 1 };

struct DebitCredit {
    core::Money wn;
    core::Money ma;
};

class GeneralLedgerBrowser {
public:
    GeneralLedgerBrowser(fb::Database& db, LedgerSource source);

    LedgerSource source() const { return source_; }
    // "KSIĘGA GŁÓWNA", or "KSIĘGA GŁÓWNA - PRZED ZAMKNIĘCIEM MIESIACA" before posting.
    QString Caption() const;

    // Reads the three rows of totals and opens the register list; failures shown.
    bool Load();
    const DebitCredit& earlier() const { return earlier_; }       // "Suma obrotów z poprzednich miesięcy"
    const DebitCredit& month() const { return month_; }           // "Obroty księgi głownej w miesiącu"
    const DebitCredit& cumulative() const { return cumulative_; } // "Razem narastająco"

    data::DataSet& registers() { return registers_.dataSet(); }
    data::DataSet& accounts() { return accounts_.dataSet(); }
    data::DataSet& lines() { return lines_.dataSet(); }
    // The accounts of the register on the current row of the register list.
    bool OpenAccounts();
    // The lines of the current account in the current register ("Operacje na koncie").
    bool OpenLines();
    // The two headings of the lines window: "REJESTR:" + name, "KONTO:" + account + " " + name.
    QString RegisterHeading();
    QString AccountHeading();

private:
    DebitCredit sumOf(const QString& condition, const fb::Params& params);

    fb::Database& db_;
    LedgerSource source_;
    QString year_;
    DebitCredit earlier_, month_, cumulative_;
    BrowserList registers_, accounts_, lines_;
};

} // namespace ledger_reports
