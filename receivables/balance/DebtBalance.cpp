// One run of the debt balance, the zero-balance filter, the status file and
// the choosers' lists with the read-back of what was chosen.
#include "receivables/balance/DebtBalance.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/RegisterType.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

#include <QFile>

namespace receivables {

namespace {

// "COLUMN=:P0 OR COLUMN=:P1 ...", each value bound; empty for no values.
fb::Params oneOf(const QString& column, const QList<fb::Value>& values, QString& condition) {
    // For the column KOD and the values 3 and 7 the condition is "KOD=:P0 OR KOD=:P1" with P0 = 3
    // and P1 = 7. The name takes the number of terms before its own is added, so names and values
    // stay paired.
    fb::Params params;
    QStringList terms;
    for (const fb::Value& v : values) {
        const QString name = QStringLiteral("P%1").arg(terms.size());
        terms << column + QStringLiteral("=:") + name;
        params << std::make_pair(name, v);
    }
    condition = terms.join(QStringLiteral(" OR "));
    return params;
}

// The texts are bound as they are, without trimming.
QList<fb::Value> texts(const QStringList& l) {
    QList<fb::Value> out;
    for (const QString& s : l)
        out << fb::Value(s);
    return out;
}

// Blanks around a number are allowed; text that is no number becomes 0 and is looked up as such.
QList<fb::Value> integers(const QStringList& l) {
    QList<fb::Value> out;
    for (const QString& s : l)
        out << fb::Value(s.trimmed().toInt());
    return out;
}

// The rows of "select + WHERE condition" for the chosen values; nothing is
// read when nothing was chosen, so no statement ends in "WHERE ".
template <class F>
void readChosen(fb::Database& db, const QString& select, const QString& column,
                const QList<fb::Value>& values, F&& row) {
    // The empty check comes before the transaction, so an empty choice costs no access to the
    // database. The query is declared after the transaction and is therefore destroyed before it.
    QString condition;
    const fb::Params params = oneOf(column, values, condition);
    if (condition.isEmpty()) return;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    fb::Query q(db, tr);
    q.setSql(select + QStringLiteral(" WHERE ") + condition);
    fb::bind(q, params);
    for (q.open(); !q.eof(); q.next())
        row(q);
}

// Closing first lets the same dataset be opened again with another statement. The transaction
// belongs to the caller and has to outlive the open list.
void openList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& sql) {
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(sql);
    ds.open();
}

// Accepts " 12 "; refuses empty text, "12.5" and numbers beyond the range of int.
bool wholeNumberDebtBalance(const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

// The folder is joined without a separator, so ProgramDir() has to end in one.
QString StatusFilePath() {
    return core::ParamStore().ProgramDir() + QStringLiteral("DEFIN/StatFa.dat");
}

// A file that cannot be opened gives the same empty list as one without lines. Only the carriage
// return is taken off a line: leading blanks stay, because the first character is the status code.
QStringList ReadStatusFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    for (const QString& line : core::decodeWin1250(f.readAll()).split(u'\n')) {
        QString l = line;
        if (l.endsWith(u'\r')) l.chop(1);
        if (!l.trimmed().isEmpty()) out << l;
    }
    return out;
}

void OpenGroupChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
    openList(ds, db, tr, QStringLiteral("SELECT GRUPA, NAZWA FROM GRUPYK ORDER BY GRUPA"));
}

void OpenPaymentFormChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
    openList(ds, db, tr, QStringLiteral("SELECT JAKPLACI, OPIS FROM FZAPL ORDER BY JAKPLACI"));
}

void OpenRouteChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, bool logistic) {
    openList(ds, db, tr,
             logistic ? QStringLiteral("SELECT TRASA, NAZWA FROM TRASY_LOG ORDER BY 1")
                      : QStringLiteral("SELECT TRASA, NAZWA FROM TRASY ORDER BY TRASA"));
}

void OpenRegisterChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int side) {
    // Any side other than 0 and 1 leaves the condition out, so both kinds of registers are
    // offered.
    const QString kind =
        side == 0   ? QStringLiteral(" WHERE ") + core::RegisterTypeCondition(core::RegisterKind::Purchase)
        : side == 1 ? QStringLiteral(" WHERE ") + core::RegisterTypeCondition(core::RegisterKind::Sales)
                    : QString();
    openList(ds, db, tr,
             QStringLiteral("SELECT REJ, NAZWA, TYP FROM REJESTRY") + kind + QStringLiteral(" ORDER BY REJ"));
}

void OpenAgentChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
    openList(ds, db, tr, QStringLiteral("SELECT ID, NAZWISKO, IMIE FROM AKWIZYTOR ORDER BY ID"));
}

// This and the overloads below only pass the list's own dataset and transaction on to the function
// of the same name above, so each statement is kept in one place.
void OpenGroupChoice(data::OwnedList& list) {
    list.openOrThrow(
        [](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) { OpenGroupChoice(ds, db, tr); });
}

void OpenPaymentFormChoice(data::OwnedList& list) {
    list.openOrThrow(
        [](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) { OpenPaymentFormChoice(ds, db, tr); });
}

void OpenRouteChoice(data::OwnedList& list, bool logistic) {
    list.openOrThrow([logistic](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenRouteChoice(ds, db, tr, logistic);
    });
}

void OpenRegisterChoice(data::OwnedList& list, int side) {
    list.openOrThrow([side](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenRegisterChoice(ds, db, tr, side);
    });
}

void OpenAgentChoice(data::OwnedList& list) {
    list.openOrThrow(
        [](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) { OpenAgentChoice(ds, db, tr); });
}

// The rows come back in the server's order, not in the order of choosing, and a group chosen twice
// still matches its row only once.
QStringList ReadChosenGroups(fb::Database& db, const QStringList& groups) {
    QStringList out;
    readChosen(db, QStringLiteral("SELECT GRUPA, NAZWA FROM GRUPYK"), QStringLiteral("GRUPA"), texts(groups),
               [&](const fb::Query& q) { out << q.field(0).toString().trimmed(); });
    return out;
}

// Only the first column is used, so KOD has to stay first in the select.
QList<int> ReadChosenContractors(fb::Database& db, const QStringList& codes) {
    QList<int> out;
    readChosen(db, QStringLiteral("SELECT KOD, NAZWA, NIP, MIEJSCE, ULICA FROM KARTOD"),
               QStringLiteral("KOD"), integers(codes),
               [&](const fb::Query& q) { out << q.field(0).toInt(); });
    return out;
}

QList<int> ReadChosenPaymentForms(fb::Database& db, const QStringList& codes) {
    QList<int> out;
    readChosen(db, QStringLiteral("SELECT JAKPLACI, OPIS FROM FZAPL"), QStringLiteral("JAKPLACI"),
               integers(codes), [&](const fb::Query& q) { out << q.field(0).toInt(); });
    return out;
}

// Number and name are taken by position and returned as the pairs that TakeChosenRegisters
// expects.
QList<std::pair<int, QString>> ReadChosenRegisters(fb::Database& db, const QStringList& numbers) {
    QList<std::pair<int, QString>> out;
    readChosen(db, QStringLiteral("SELECT REJ, NAZWA FROM REJESTRY"), QStringLiteral("REJ"),
               integers(numbers),
               [&](const fb::Query& q) { out << std::make_pair(q.field(0).toInt(), q.field(1).toString()); });
    return out;
}

// ---- the run ----

DebtBalanceQueries::DebtBalanceQueries(fb::Database& db) : dane_(db), zero_(db) {}

// The sums in zeroSums_ survive this; a new run clears them itself.
void DebtBalanceQueries::Close() {
    dane_.close();
    zero_.close();
}

// Called before the statement is opened, so a statement the server refuses can be looked up too.
// The file holds the parameter names, not their values, and a failed write only warns while the
// run goes on.
void DebtBalanceQueries::saveStatement(const QString& file, const BalanceStatement& st) {
    // The statement as run, for an administrator to look into.
    if (!core::g().IsAdministrator) return;
    QString error;
    if (!core::writeFileAtomically(core::ParamStore().ProgramDir() + file, st.text().toUtf8(), &error))
        core::interaction().message(error, QString(), core::MsgIcon::Warning);
}

// The order matters: check the input, ask, drop the previous run, sum the zero-balance list, then
// open the main list filtered by those sums. A wrong code bound stops before Close(), so the lists
// of the previous run stay open.
bool DebtBalanceQueries::PrepareBalanceQueries(BalanceChoices& c, int kind) {
    core::Interaction& ui = core::interaction();
    // The bounds are only checked for a code range, the lower one first, and the first wrong one
    // ends the run.
    if (c.contractors == 1) {
        for (const auto& [caption, text] : {std::pair{QStringLiteral("Od kodu"), c.codeFrom},
                                            std::pair{QStringLiteral("Do kodu"), c.codeTo}})
            if (!wholeNumberDebtBalance(text)) {
                ui.message(
                    QStringLiteral("Pole \"%1\" musi zawierać liczbę całkowitą: \"%2\"").arg(caption, text),
                    QString(), core::MsgIcon::Warning);
                return false;
            }
    }
    // 10.02.2024 becomes 29.02.2024. The caller's choices are changed, so titles made from them
    // afterwards show the same date the statements used.
    if (c.side == 0 && c.dateBasis == 2) c.date = core::LastDayOfMonth(c.date);
    bool overdue = false;
    if (kind == 2)
        overdue = ui.question(QStringLiteral("Czy uwzględniać też faktury przeterminowane?"), QString(),
                              {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                              core::Answer::No) == core::Answer::Yes;

    // Shown only after the question has been answered, and closed again before the message about a
    // refused list.
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
    Close();
    zeroSums_.clear();
    data::DataSet& dane = dane_.dataSet();
    // The dataset is reused between runs, so the old filter has to go; otherwise it would still be
    // in force when this run keeps all contractors.
    dane.setFiltered(false);
    dane.setRecordFilter({});

    const BalanceList main = MainList(c);
    if (c.omitZeroContractors) {
        const BalanceStatement zero =
            ZeroBalanceStatement(c, BalanceModeCode(c, BalanceList::ZeroBalance, kind, overdue));
        saveStatement(QStringLiteral("zzw.sql"), zero);
        zero_.openOrThrow(zero.text(), zero.params);
        // Sales add, purchases subtract: both sides cancel out per contractor.
        data::DataSet& z = zero_.dataSet();
        const int kod = z.fieldIndex(QStringLiteral("KOD"));
        const int robr = z.fieldIndex(QStringLiteral("ROBR"));
        const int saldo = z.fieldIndex(QStringLiteral("SALDO"));
        // The loop goes by row index up to fetchedCount(), so all rows must have been fetched
        // first.
        z.fetchAll();
        for (int r = 0; r < z.fetchedCount(); ++r) {
            const core::Money m = z.valueAt(r, saldo).toMoney();
            // A contractor met for the first time starts at zero. A sale of 100 and a purchase of
            // 100 leave 0 and hide the contractor; with a purchase of 40 the sum is 60 and the
            // contractor stays.
            core::Money& sum = zeroSums_[z.valueAt(r, kod).toInt()];
            sum = z.valueAt(r, robr).toInt() == 1 ? sum - m : sum + m;
        }
        z.first();
    }

    const BalanceStatement st = MainStatement(c, BalanceModeCode(c, main, kind, overdue));
    // The per-contractor list shares its file name with the zero-balance statement, so after such
    // a run the file holds the main statement.
    saveStatement(main == BalanceList::PerContractor ? QStringLiteral("zzw.sql") : QStringLiteral("zz.sql"),
                  st);
    // The filter reads zeroSums_ through this object, so the sums have to be complete before it is
    // turned on and the object must outlive its use.
    if (c.omitZeroContractors)
        dane.setRecordFilter([this](const data::DataSet& ds, const std::vector<fb::Value>& row) {
            return QueryDaneFilterRecord(ds, row);
        });
    if (main == BalanceList::PerContractor) {
        // A refusal here is shown as the statement's text and ends the run with false, whereas the
        // per-invoice list throws.
        if (!dane_.open(st.text(), st.params)) {
            wait.close();
            ui.message(st.text());
            return false;
        }
    } else {
        dane_.openOrThrow(st.text(), st.params);
    }
    // Turned on only once the list is open; first() then puts the cursor at the start of the
    // filtered list.
    if (c.omitZeroContractors) dane.setFiltered(true);
    dane.first();
    return true;
}

// Hides a row only when its contractor was summed and the sum is exactly zero. A contractor
// without a sum stays, and so does each row of a list that has no KOD column.
bool DebtBalanceQueries::QueryDaneFilterRecord(const data::DataSet& ds,
                                               const std::vector<fb::Value>& row) const {
    const int kod = ds.fieldIndex(QStringLiteral("KOD"));
    if (kod < 0) return true;
    const auto it = zeroSums_.constFind(row.at(static_cast<size_t>(kod)).toInt());
    return it == zeroSums_.cend() || !it->isZero();
}

// Moves the main list's cursor to its first row. A list that is not open gives 0, just like an
// empty one.
int DebtBalanceQueries::FirstContractor() {
    data::DataSet& dane = dane_.dataSet();
    if (!dane.active()) return 0;
    dane.first();
    if (dane.eof()) return 0;
    return dane.value(QStringLiteral("KOD")).toInt();
}

} // namespace receivables
