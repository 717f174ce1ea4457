#pragma once
// The auxiliary step of the structure check builds the definitions of its
// tables on the spot and hands each straight to the create-or-alter engine,
// with the key script of the few tables that have one.

#include "schema/tables/TableBuilder.h"

#include <QString>

namespace core {
class TdmBazaFB;
}

namespace schema {

class AuxiliaryStep {
public:
    AuxiliaryStep(const TdmStartBazy& module, core::TdmBazaFB& dm);

    // A fresh definition of a table of the step.
    TableBuilder table(const char* name, const char* listing) const;
    // Creates the table or adds what it lacks; for an existing table only the
    // trigger of the key script is run again.
    void ensure(const TableBuilder& table, const QString& keyScript = QString());

    core::TdmBazaFB& dm() { return dm_; }
    const WidthRules& widths() const { return widths_; }

    // The script of a key filled on insert: the sequence created and restarted
    // at 0 (unless it belongs to another table), and the trigger setting KLUCZ from it.
    static QString keyScript(const QString& table, const QString& sequence, const QString& trigger,
                             bool createSequence = true);

private:
    core::TdmBazaFB& dm_;
    WidthRules widths_;
};

// The report, analysis and document work tables, the last group of the step.
void ensureReportWorkTables(AuxiliaryStep& s);
// The batches an issue is split over while a buffered stock movement is posted.
void ensureStockIssueWorkTables(AuxiliaryStep& s);

} // namespace schema
