#pragma once
// The ledger journals of the active month or of the fiscal year up to it:
// the register journal (every ledger line of one register in journal order,
// page sums and the turnover carried from page to page) and the
// general-ledger journal (each register's turnover by synthetic account with
// register and ledger totals). Their work rows are kept in TEMP_WYDRDZ1 and
// TEMP_WYDRDZ2 of the workstation's temporary database.

#include "base/types/Money.h"
#include "ledger/printouts/PrintoutSupport.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QList>
#include <QString>

namespace fb {
class Database;
}
namespace schema {
class TdmBazaFBTemp;
}

namespace ledger_reports::printouts {

using ledger::printouts::Rows;

// The months a journal covers.
struct JournalRange {
    QString year;       // the fiscal year of the per-year tables
    QString period;     // the active period "YYYY.MM"
    QString firstMonth; // the fiscal year's first month "YYYY.MM"
    int month = 0;      // month and calendar year of the active month
    QString calendarYear;
    bool wholeYear = false; // from the first month up to the active one

    // The range of the active month; wholeYear counts from the fiscal year's first month.
    static JournalRange Current(bool wholeYear);
};

// Names written into the 30-character NAZWA of the work tables.
QString WorkTableName(const QString& name);

// The register journal of one register, its work row written.
struct RegisterJournal {
    JournalRange range;
    int registerNo = 0;
    QString name;    // as written into TEMP_WYDRDZ1
    QString letters; // the register's kind letters; "D" when it is not in REJESTRY
    core::Money earlierDebit, earlierCredit;
    Rows lines;

    QString title() const;
};

// The statement of a register's journal lines: lines of TYP_FK '1' in the
// range, without those on off-balance accounts; a line whose account has no
// monthly-balance row of its month counts as a balance-account line.
QString RegisterJournalLinesSql(const QString& year, const QString& letters, bool registerKnown,
                                bool wholeYear);
// Whether a line's invoice date prints: purchase and sales registers, and
// cash registers on accounts of group 20.
bool PrintsInvoiceDate(const QString& letters, const QString& account);

// Empties TEMP_WYDRDZ1, writes the register's row with its turnover of the
// earlier months of the fiscal year and reads its lines.
RegisterJournal PrepareRegisterJournal(fb::Database& db, schema::TdmBazaFBTemp& temp, int registerNo,
                                       const JournalRange& range);

// The register journal's layout: A4 landscape, the carried line in the page
// header, page sums in the page footer.
class TfmQRdziennik {
public:
    explicit TfmQRdziennik(const RegisterJournal& journal);
    report::CompositeReport& composite() { return composite_; }
    report::Report& report() { return report_; }

private:
    void reset();

    RegisterJournal journal_;
    report::Report report_;
    report::CompositeReport composite_;
    report::MemoryDataSource source_;
    core::Money pageDebit_, pageCredit_, cumulativeDebit_, cumulativeCredit_, totalDebit_, totalCredit_;
};

// Prepares and previews the register journal; errors are shown and print nothing.
bool PrintRegisterJournal(fb::Database& db, schema::TdmBazaFBTemp& temp, int registerNo, bool wholeYear);

// One register of the general-ledger journal with its synthetic accounts.
struct LedgerJournalAccount {
    QString account, name;
    core::Money debit, credit;
};
struct LedgerJournalRegister {
    int registerNo = 0;
    QString name;
    core::Money earlierDebit, earlierCredit;
    QList<LedgerJournalAccount> accounts;
};
struct GeneralLedgerJournal {
    JournalRange range;
    QList<LedgerJournalRegister> registers;

    QString title() const;
};

// Rolls every register's turnover up to synthetic accounts in TEMP_WYDRDZ2,
// writes TEMP_WYDRDZ1 rows for registers with turnover or earlier sums and
// reads both back.
GeneralLedgerJournal PrepareGeneralLedgerJournal(fb::Database& db, schema::TdmBazaFBTemp& temp,
                                                 const JournalRange& range);

// The general-ledger journal's layout: A4 portrait, a group per register,
// running totals of the account rows in the page footer.
class TfmQRdzKG {
public:
    explicit TfmQRdzKG(const GeneralLedgerJournal& journal);
    report::CompositeReport& composite() { return composite_; }
    report::Report& report() { return report_; }

private:
    void reset();

    GeneralLedgerJournal journal_;
    report::Report report_;
    report::CompositeReport composite_;
    report::MemoryDataSource source_;
    core::Money pageDebit_, pageCredit_, runningDebit_, runningCredit_;
    core::Money registerDebit_, registerCredit_, registerCumDebit_, registerCumCredit_;
    core::Money ledgerDebit_, ledgerCredit_, ledgerCarriedDebit_, ledgerCarriedCredit_;
};

// Prepares and previews the general-ledger journal.
bool WydrKsiegaGlowna(fb::Database& db, schema::TdmBazaFBTemp& temp, bool wholeYear);

} // namespace ledger_reports::printouts
