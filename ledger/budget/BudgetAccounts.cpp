/*
 * Builds account numbers from a synthetic part and budget classification codes, and checks the
 * codes and the finished account against the database. HasTasks tells from PARAG_KONTA whether a
 * synthetic part takes a task, which is the answer ComposeAccount needs as withTask.
 * ComposeAccount does no lookup of its own, so CodeExists and AccountExists have to be asked
 * separately. The CodeList mappings give the chooser, dataset and column names that belong to one
 * list.
 */
#include "ledger/budget/BudgetAccounts.h"

#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "platform/db/Statements.h"

namespace ledger::budget {

QString ChooserMode(CodeList list) {
    switch (list) {
    case CodeList::Chapter:
        return QStringLiteral("RD");
    case CodeList::Paragraph:
        return QStringLiteral("PAR");
    case CodeList::Task:
        return QStringLiteral("ZAD");
    }
    return {};
}

QString ListDataset(CodeList list) {
    switch (list) {
    case CodeList::Chapter:
        return QStringLiteral("tblRozdzial");
    case CodeList::Paragraph:
        return QStringLiteral("tblParagraf");
    case CodeList::Task:
        return QStringLiteral("tblZadania");
    }
    return {};
}

QString CodeColumn(CodeList list) {
    switch (list) {
    case CodeList::Chapter:
        return QStringLiteral("ROZDZIAL");
    case CodeList::Paragraph:
        return QStringLiteral("PARAGRAF");
    case CodeList::Task:
        return QStringLiteral("NR");
    }
    return {};
}

bool HasTasks(fb::Database& db, const QString& synthetic) {
    const auto row = fb::readRow(db, QStringLiteral("SELECT CZLONY FROM PARAG_KONTA WHERE KONTO=:KONTO"),
                                 {{QStringLiteral("KONTO"), synthetic.trimmed()}});
    // A synthetic part with no row in PARAG_KONTA counts as one without tasks, and so does a
    // CZLONY without the character "3".
    return row && row->at(0).toString().contains(u'3');
}

bool CodeExists(fb::Database& db, CodeList list, const QString& code) {
    // These are database tables, not the dataset names of ListDataset. Table and column come from
    // fixed text, so just the code has to be a parameter.
    const QString table = list == CodeList::Chapter     ? QStringLiteral("ROZDZIAL")
                          : list == CodeList::Paragraph ? QStringLiteral("PARAGRAF")
                                                        : QStringLiteral("ZADANIA");
    return fb::exists(db,
                      QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") +
                          CodeColumn(list) + QStringLiteral("=:KOD"),
                      {{QStringLiteral("KOD"), code.trimmed()}});
}

QString ComposeAccount(const QString& synthetic, const QString& chapter, const QString& paragraph,
                       const QString& task, bool withTask) {
    // "130", "75011" and "4010" give "130-75011-4010", and with task "7" "130-75011-4010-7". An
    // empty part still leaves its dash.
    QString account = synthetic.trimmed() + u'-' + chapter.trimmed() + u'-' + paragraph.trimmed();
    if (withTask) account += u'-' + task.trimmed();
    return account;
}

bool AccountExists(fb::Database& db, const QString& account) {
    // Each year has its own chart table, and a table name cannot be a parameter, so the year
    // passes through checkedYear before it joins the SQL.
    const QString table =
        QStringLiteral("KONTA") + core::checkedYear(db, core::g().ActiveYear, QStringLiteral("KONTA"));
    return fb::exists(db, QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE KONTO=:KONTO"),
                      {{QStringLiteral("KONTO"), account}});
}

} // namespace ledger::budget
