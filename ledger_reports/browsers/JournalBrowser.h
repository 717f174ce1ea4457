#pragma once
// The journal browser ("Przeglądanie obrotów w dzienniku"): the ledger lines
// of one register in the active month from P_VDZIENNIKFK of the year, sorted
// by any column, filtered by the beginning of the account; under the
// installation option EditsJournalBrowserLines the account, the position
// and the text of a line are corrected, the monthly turnover following the
// account in the same save.

#include "base/types/Money.h"
#include "ledger_reports/browsers/BrowserList.h"

namespace ledger_reports {

// The columns the list may be sorted by and shown in.
const QStringList& JournalColumns();

// What Enter does to a typed account: one trailing "-" dropped, trimmed.
QString JournalAccountEntered(const QString& typed);
// A typed account that holds "X", "Y" or "--" ("Nieprawidłowo wpisane konto !!").
bool JournalAccountMalformed(const QString& typed);

struct JournalCorrection {
    int key = 0; // KLUCZ of the line
    QString account;
    int position = 0; // LP_REJ
    QString text;     // TRESC
};

class JournalBrowser {
public:
    explicit JournalBrowser(fb::Database& db);

    data::DataSet& list() { return list_.dataSet(); }

    int registerNo() const { return register_; }
    void setRegister(int reg) { register_ = reg; }
    QString filter;
    // The select list ("*" at first) and the sort column ("KONTO" at first).
    const QString& selectList() const { return selectList_; }
    const QString& sortColumn() const { return sortColumn_; }

    // The list's statement and its bound values.
    QString ListStatement() const;
    fb::Params ListParams() const;
    // Rebuilds the list and stands on the line of keepKey (0: the first).
    bool Load(int keepKey = 0);
    // A click on a column title: the columns in the grid's order become the
    // select list (with KLUCZ), the clicked one the sort column; the list
    // reloads at the current line. Names outside JournalColumns are refused.
    bool Resort(const QStringList& gridColumns, const QString& sortField);
    // The current line's key, 0 without one.
    int CurrentKey();

    // "&Zatwierdź zmiany": the line's turnover leaves its old account, the
    // line takes the new account, position and text, the turnover enters the
    // new account, in one save refused in a closed month. An empty account
    // and a posted line are refused too. The list reloads at the line in
    // every case; answers whether the correction was written.
    bool Correct(const JournalCorrection& c);

private:
    BrowserList list_;
    QString year_;
    int register_ = 0;
    QString selectList_ = QStringLiteral("*");
    QString sortColumn_ = QStringLiteral("KONTO");
};

} // namespace ledger_reports
