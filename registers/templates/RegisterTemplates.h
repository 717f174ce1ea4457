#pragma once
// The account templates of the purchase and sales registers (RZVAT, RZVATI,
// RSVAT): which table a register's template lives in, the rows a window
// edits, the copy of a template from the pattern (register 0) or another
// register, and the cost-text variants (register × 10000 + text id).

#include "platform/data/OwnedList.h"

#include <QString>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace registers {

// "RSVAT" for the sales kind "S"; otherwise "RZVATI" when the register's TYP
// holds "I" (imports), else "RZVAT".
QString TemplateTableFor(const QString& kind, const QString& registerType);
// The same for a register, its TYP read from REJESTRY.
QString TemplateTableOf(fb::Database& db, const QString& kind, int registerNo);

// The owner key of a cost-text variant of a register's template.
constexpr int CostTextVariantKey(int registerNo, int costTextId) {
    return registerNo * 10000 + costTextId;
}

// Sets ds (on db and tr) to the rows of one owner key of a template table,
// in LP order, with its insert, update and delete statements by KLUCZ. The
// caller opens it.
void SetUpTemplateRows(data::DataSet& ds, const QString& table, int owner);

// The rows of one owner key of a template table as an editing window shows
// them: read in a read-only list, each row posted or deleted written at once
// by a save of its own, so no writing transaction stays open while the
// window does.
class TemplateRows {
public:
    explicit TemplateRows(fb::Database& db);
    data::DataSet& dataSet() { return list_.dataSet(); }
    // Reopens the rows of owner in table; a database error is thrown with the list closed.
    void Open(const QString& table, int owner);
    void Close() { list_.close(); }

private:
    data::OwnedList list_;
};

// A choice list of the template windows (the cost texts, the other
// registers), read in a read-only list of its own.
class TemplateChoice {
public:
    explicit TemplateChoice(fb::Database& db) : list_(db) {}
    data::DataSet& dataSet() { return list_.dataSet(); }
    // OpenCostTexts and OpenOtherRegisters over the list; errors are thrown.
    void OpenCostTexts();
    void OpenOtherRegisters(const QString& kind, int registerNo);
    void Close() { list_.close(); }

private:
    data::OwnedList list_;
};

// The LP a new row of the template is offered: the highest LP + 1.
int NextTemplateLp(fb::Database& db, const QString& table, int owner);
// A new row of the template with that LP, committed.
void AppendTemplateRow(fb::Database& db, const QString& table, int owner, int lp);

// The copy of a template into a register's template. Answers an empty text
// when copied, else the reason it was refused (nothing was changed).
inline QString TemplateSourceNotNumber() {
    return QStringLiteral("Numer rejestru musi być liczbą całkowitą");
}
inline QString TemplateSourceEmpty(int source) {
    return QStringLiteral("Rejestr %1 nie ma definicji kont do wkopiowania").arg(source);
}
// sourceText: the register number typed ("0" is the pattern). The
// register's accounts are kept for every KOL_REJ it had with an account;
// everything else comes from the source, one row per LP. One transaction.
QString CopyTemplate(fb::Database& db, const QString& table, int registerNo, const QString& sourceText);

// A cost-text variant without rows is filled once from the register's
// editable rows (EDYCJA "T"), in KOL_REJ order; answers whether rows were copied.
bool EnsureCostTextVariant(fb::Database& db, const QString& table, int registerNo, int variantKey);
// Replaces the rows of a variant with those of another register's variant
// (sourceTable may differ from table), in KOL_REJ order. One transaction.
void CopyCostTextVariant(fb::Database& db, const QString& table, int variantKey, const QString& sourceTable,
                         int sourceKey);
// A new row at the end of a variant: LP and KOL_REJ one above the last row's
// (1 for an empty variant), EDYCJA "T"; answers its LP.
int AppendVariantRow(fb::Database& db, const QString& table, int variantKey);

// The cost texts that may have variants (ID_SZABLON other than 0), and the
// other registers of a kind ("Z" or "S"), opened on ds (its database set).
void OpenCostTexts(data::DataSet& ds);
void OpenOtherRegisters(data::DataSet& ds, const QString& kind, int registerNo);

} // namespace registers
