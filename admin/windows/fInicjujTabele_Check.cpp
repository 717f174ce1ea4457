// The operations of the structure check, run by the window's buttons and,
// without any window, by the unattended check of the main window.
#include "admin/windows/fInicjujTabele.h"

#include "admin/StructureCheck.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/PageCache.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Grants.h"
#include "schema/procedures/LedgerViewProcedures.h"
#include "schema/procedures/ObjectRegistry.h"
#include "schema/procedures/SecurityObjects.h"
#include "server/stage/AllProcedures.h"
#include "ui/fInfoBaza.h"
#include "ui/fInfoKomunikat.h"

#include <optional>

namespace admin {

namespace {

const QString kWaitTables = QStringLiteral("Zaczekaj chwilę. Trwa sprawdzanie tabel !");

// The script runner's mode for the length of a stage; restored on every way out.
class ScopedScriptMode {
public:
    // The guard sets the mode at once and puts back 0 at the end, not the value found before.
    // Guards must therefore not be nested: the end of an inner one would also end the outer one's
    // mode.
    explicit ScopedScriptMode(int mode) { core::g().ScriptMode = mode; }
    ~ScopedScriptMode() { core::g().ScriptMode = 0; }
    ScopedScriptMode(const ScopedScriptMode&) = delete;
    ScopedScriptMode& operator=(const ScopedScriptMode&) = delete;
};

// The schema module of the program, or one of our own when none exists (a
// check run from a tool without the start-up's module).
class SchemaModule {
public:
    SchemaModule() {
        // The choice is made once, here. A module created for this object is destroyed with it, so
        // nothing may keep a reference into it beyond the operation.
        if (!schema::hasDmStartBazy()) own_.emplace();
    }
    schema::TdmStartBazy& operator*() { return own_ ? *own_ : schema::dmStartBazy(); }
    // Goes through operator*, so both ways of access reach the same module.
    schema::TdmStartBazy* operator->() { return &**this; }

private:
    std::optional<schema::TdmStartBazy> own_;
};

// The year of the active month; 0 when the month names none.
int activeYear() {
    // "122024" gives 2024. An empty month fails the conversion, and a cut one such as "12202"
    // gives 202, below 1000; both return 0, which callers take as "skip the year's work".
    bool ok = false;
    const int y = core::g().ActiveMonth.mid(2, 4).toInt(&ok);
    return ok && y >= 1000 ? y : 0;
}

QString yearTable(const char* prefix, int year) {
    // The year is appended without a separator: "MAGA" and 2024 make "MAGA2024", while "FK_"
    // brings its own underscore.
    return QString::fromLatin1(prefix) + QString::number(year);
}

void markYearPrepared(int year) {
    // One global integer parameter per year, for example START_ROK2024 with the value 1.
    core::ParamStore().WriteValue(QStringLiteral("START_ROK") + QString::number(year), 1, core::KindInteger,
                                  core::ScopeGlobal);
}

} // namespace

// Some tables are also needed for neighbouring years. For 2024 the list holds MAGA2024, MAGA2023
// and MAGA2022, but KAMA2024 and KAMA2025. Unlike the offered list it includes KARTAS of the year
// before and MAGA of two years before.
QStringList TfmInicjujTabele::FullCheckYearTables(int y) {
    return {yearTable("KARTAS", y),   yearTable("KARTAS", y - 1), yearTable("MAGA", y),
            yearTable("MAGA", y - 1), yearTable("MAGA", y - 2),   yearTable("KAMA", y),
            yearTable("KAMA", y + 1), yearTable("INW", y),        yearTable("KINW", y),
            yearTable("FK_", y),      yearTable("FK_", y - 1),    yearTable("KS_GL", y),
            yearTable("FKMIES", y),   yearTable("KONTA", y)};
}

QStringList TfmInicjujTabele::OfferedTables() {
    SchemaModule start;
    // A copy is sorted, so the module's own order stays as it is and the result outlives a module
    // created just for this call.
    QStringList t = start->CheckedTables;
    t.sort();
    return t;
}

QStringList TfmInicjujTabele::OfferedYearTables(int y) {
    QStringList t = {yearTable("KARTAS", y), yearTable("MAGA", y),     yearTable("MAGA", y - 1),
                     yearTable("KAMA", y),   yearTable("KAMA", y + 1), yearTable("INW", y),
                     yearTable("KINW", y),   yearTable("FK_", y),      yearTable("FK_", y - 1),
                     yearTable("KS_GL", y),  yearTable("FKMIES", y),   yearTable("KONTA", y)};
    t.sort();
    return t;
}

// Temporary procedures go first, then tables, procedures and grants, since procedures and rights
// refer to tables that must already exist. The inner block closes the progress window and the
// object stage before the final message appears. With no active year, the year tables and the
// START_ROK mark are left out and the procedures get an empty year.
void TfmInicjujTabele::CheckStructure(core::TdmBazaFB& dm) {
    core::Globals& gl = core::g();
    DropTemporaryProcedures(dm);
    {
        schema::ObjectStage stage(dm);
        ui::TfmInfoBaza wait(kWaitTables);
        SchemaModule start;
        start->LoadDefinitions();
        EnsureIntegerDomain(dm);

        QStringList tables = start->CheckedTables;
        tables.sort();
        const int y = activeYear();
        // Appended after the sort, so the year tables keep their own order behind the general
        // ones.
        if (y) tables += FullCheckYearTables(y);
        tables << QStringLiteral("MYUSERS");
        // The bar counts the tables and the auxiliary group; the procedures,
        // which cannot be counted ahead, show a busy bar and their names.
        const int steps = static_cast<int>(tables.size()) + 1;
        for (int i = 0; i < tables.size(); ++i) {
            wait.setText(QStringLiteral("Zaczekaj chwilę.Sprawdzanie tabeli ") + tables[i]);
            // Progress counts finished tables. With 40 tables there are 41 steps: the loop shows 0
            // to 39, the auxiliary group 40, and the grants the full 41.
            wait.setProgress(i, steps);
            start->EnsureTable(dm, tables[i]);
        }
        wait.setText(QStringLiteral("Zaczekaj chwilę.Sprawdzanie tabel pomocniczych "));
        wait.setProgress(steps - 1, steps);
        start->EnsureAuxiliaryTables(dm);

        {
            // The block limits the script mode and the wait cursor to the procedure stage; both
            // end before the grants.
            ScopedScriptMode mode(-3);
            core::WaitCursor busy;
            wait.setProgress(0, 0);
            server::CreateAllProcedures(dm, y ? QString::number(y) : QString());
            schema::CreateViewVPrawaUser(dm);
            schema::EnsureSecurityObjects(dm);
        }
        // Written only after tables and procedures are through, so an exception in either leaves
        // the year unmarked.
        if (y) markYearPrepared(y);
        wait.setText(QStringLiteral("Zaczekaj chwilę.Sprawdzanie grantów"));
        wait.setProgress(steps, steps);
        GrantRolesToAllUsers(dm);
        core::FitPageCache(dm.IBDatabaseZORV());
    }
    gl.FormCommand.clear();
    // The message window is given no text as an argument, so InfoMessage has to be set before it
    // is opened.
    gl.InfoMessage = QStringLiteral("Tabele i procedury przygotowane");
    ui::TfmInfoKomunikat::Pokaz();
}

// Empty lists are allowed: MYUSERS, the rights, the year mark and the counters are handled in any
// case. No procedures are created here; that is the task of CheckProcedures. The rights follow the
// tables so that newly created ones are covered.
void TfmInicjujTabele::CheckTables(core::TdmBazaFB& dm, const QStringList& tables,
                                   const QStringList& yearTables, bool auxiliaryTables) {
    schema::ObjectStage stage(dm);
    ui::TfmInfoBaza wait(kWaitTables);
    SchemaModule start;
    start->LoadDefinitions();
    for (const QString& name : tables) {
        wait.setText(QStringLiteral("Zaczekaj chwilę.Sprawdzanie tabeli ") + name);
        start->EnsureTable(dm, name);
    }
    for (const QString& name : yearTables) {
        wait.setText(QStringLiteral("Sprawdzanie tabeli ") + name);
        start->EnsureTable(dm, name);
    }
    start->EnsureTable(dm, QStringLiteral("MYUSERS"));
    if (auxiliaryTables) {
        wait.setText(QStringLiteral("Sprawdzanie tabel pomocniczych "));
        start->EnsureAuxiliaryTables(dm);
    }
    schema::GrantTableRights(dm);
    if (const int y = activeYear()) markYearPrepared(y);
    GrantRolesToAllUsers(dm);
    RestartSemaphoreCounters(dm);
    core::g().FormCommand.clear();
}

void TfmInicjujTabele::CheckProcedures(core::TdmBazaFB& dm) {
    ScopedScriptMode mode(-3);
    core::WaitCursor busy;
    const int y = activeYear();
    // Without an active year the procedures are created with an empty year text, as in the full
    // check.
    server::CreateAllProcedures(dm, y ? QString::number(y) : QString());
    schema::CreateViewVPrawaUser(dm);
}

void TfmInicjujTabele::CheckYearRange(core::TdmBazaFB& dm, int from, int to) {
    core::Globals& gl = core::g();
    core::TParam& p = core::ParamStore();
    // Both values are kept because the loop moves the whole program to each year in turn, in the
    // parameter store as well as in the globals.
    const QString month = gl.ActiveMonth;
    const QString year = gl.ActiveYear;
    {
        schema::ObjectStage stage(dm);
        ui::TfmInfoBaza wait(kWaitTables);
        SchemaModule start;
        start->LoadDefinitions();
        for (int y = from; y <= to; ++y) {
            // December stands for the year: 2023 becomes "122023", the same layout activeYear()
            // reads. The month is switched before the tables and procedures, so code that reads
            // the active month sees the year being checked.
            const QString m = QStringLiteral("12") + QString::number(y);
            p.SaveActiveMonth(m);
            gl.ActiveMonth = m;
            gl.ActiveYear = core::FinancialYearOf(m);
            QStringList tables = {yearTable("KARTAS", y), yearTable("MAGA", y)};
            // Only the first year needs the two earlier MAGA tables. For 2022 to 2024 the first
            // pass takes MAGA2022, MAGA2021 and MAGA2020; in later passes the earlier ones have
            // already been done.
            if (y == from) tables << yearTable("MAGA", y - 1) << yearTable("MAGA", y - 2);
            tables << yearTable("KAMA", y) << yearTable("INW", y) << yearTable("FK_", y)
                   << yearTable("KS_GL", y) << yearTable("FKMIES", y) << yearTable("KONTA", y);
            for (const QString& name : tables) {
                wait.setText(QStringLiteral("Sprawdzanie tabeli ") + name);
                start->EnsureTable(dm, name);
            }
            wait.setText(QStringLiteral("Sprawdzanie procedur (") + QString::number(y) + u')');
            server::CreateAllProcedures(dm, QString::number(y));
        }
        // The store and both globals are put back together, so they agree again. The year is the
        // saved text, not one worked out anew from the month.
        p.SaveActiveMonth(month);
        gl.ActiveMonth = month;
        gl.ActiveYear = year;
    }
    gl.FormCommand.clear();
}

} // namespace admin
