// Creating the accounting-side tables on an empty embedded database, as the
// structure check does it for a default installation: the definitions loaded,
// then each table ensured with its key sequence and trigger. For comparison,
// the whole table part of the structure check (every table of the schema).
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Udfs.h"
#include "server/accounting/KeysAndSemaphores.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times how long the structure check takes to make its tables, once for a fixed list and once for
// the whole schema. Both benchmarks pass a function that supplies the names to run, which copies
// the prepared empty database, loads the definitions and ensures each table in turn. The prepared
// database and the message collector live in one shared Fixture. The year is fixed because names
// such as KONTA2024 and FK_2023 are written out in the list, so the two must be changed together.
constexpr int kYear = 2024;

// The accounting-side tables the structure check makes for a default installation.
const char* const kAccountingTables =
    "ADRESY ALGSUM ANKRYTER ARCHPRZEL ASORTWAL AUTO_FK AUTO_FKNEW BANKI BANKWAL BENEF BENEF_KD BILRAWYN "
    "COM_DEF COROBIL DEFBILRA DEFSQLFK DEFWYCIAGI DINFOFA DNIWOLNE DOK_KASY DPBANK DRUKARKA DWWFK DWYDRFA "
    "DWYDRUKI DZIALY EAN_KODY EAN_PREF ENDMCAFK ETYKIETY FADOPRZEL FKARTOD FKDEFBIL FKDEFOB FKDEFOBR "
    "FKDEFRAWY FKDEKR FKMDEKR FKMDEKR1 FKMIES2024 FKSUREJ FK_2024 FK_2023 FZAPL GMINY GRUPYRAP GRWFK HAPROW "
    "HAPROWIZJA HISTDM HISTFA HISTFAP HISTKASA IMPORT INFOFA INFO_OK INW2024 INW_KOP INW_SKAN JEZYKI KARTOD "
    "KARTOD_DOD KARTOD_PLUS KBILRA KBILRA_NEW KGRUPY KONTA2024 KONTRAKTY KRAJ KS_GL2024 KURSY LATA "
    "LICZNIKDOK LOG_BENEF LOG_FK LOG_HASLA LOG_KARTOD LOG_KONTA LOG_NAKT LOG_PARAMETRY LOG_PRAWAUSR "
    "LOG_REJSPRZ LOG_REJZAK LOG_TBL LOG_ZMIANY LRBIL LSKLEPY LTOP_30 LWFK LWYDRFA LWYDRUKI L_NOTA MDOSTAWY "
    "MTEKSTY MTEKSTY_QR MYUSERS NASZBANK NOTA_FK NOTA_FKGM NOTA_KOR NR_FAPK NR_WZFA ODSETKI ODSETKI_ZAK "
    "ORAZ PARAGRAF PARAG_KONTA PGRID PRACOW PRAWA_EXT PRAWA_ID PRAWA_USER PRZECMAG PRZELEWY RAPDOWOLNY "
    "REJESTRY REJMAG REJSPRZ REJWZ REJZAK REJ_BLOK REZERWAS RFSPRZ RFZAKU RFZAKU_KK RFZAKU_KKM RFZAKU_KVAT "
    "ROZDZIAL RSVAT RZVAT RZVATI SKL_DOK SKL_OBR SLFVTRESC SLOW_IH SLOW_JPK SLOW_KART SLOW_ROKO SLOW_ROKO1 "
    "SLOW_ROKO2 SLOW_UZAM SLWTRESC SOKRESY STAT_FA STAT_WIND STOPY STVAT SYMWAL SZABLONY TBL_ROLE TEKSTYM1M2 "
    "TEMP_R_WSKFK TKP TKR TRANSP TYP_AUTO_FK TYTULEM T_ERROR URZEDY WOJEW WPGRID WSK_FK ZADANIA ZAKLADY "
    "ZAPLATY ZAPLATY_RATY ZOKRESY";

// A new database as a first start leaves it, made once; each run works on a fresh copy.
struct Fixture {
    QTemporaryDir dir;
    QString empty, work;
    core::ScopedScriptedInteraction ui;
    Fixture() {
        qputenv("ZORV_DIR", dir.path().toUtf8());
        core::ResetParamStore(dir.path() + QStringLiteral("/firma"));
        core::g().DbUserName = QStringLiteral("SYSDBA");
        core::ParamStore().StationNumber = 1;
        empty = dir.path() + QStringLiteral("/empty.fdb");
        work = dir.path() + QStringLiteral("/work.fdb");
        core::TdmBazaFB dm;
        dm.DeclareStandardUdfsHook = schema::DeclareStandardUdfs;
        dm.OpenDatabase(QString(), empty, QString(), false); // creates, then stops as a first start does
        // The first opening leaves the stop flag set, and it is cleared here so that the second
        // opening can go through as a normal start.
        core::g().StopStartup = false;
        if (!dm.OpenDatabase(QString(), empty, QString(), false))
            throw std::runtime_error("database did not open");
        schema::TdmStartBazy start;
        start.EnsureStartupTables(dm);
        server::CreateKeysAndSemaphores(dm);
        // The connection is closed before run copies the file, so the copy is taken from a
        // finished database and not from one in use.
        dm.Disconnect();
    }
};

// Built at the first call and shared by both benchmarks. The call in run stands before the loop,
// so the preparation is not timed, and the temporary folder lasts until the program ends.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void run(benchmark::State& state, const QStringList& (*tables)(const schema::TdmStartBazy&)) {
    Fixture& f = fixture();
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy does not overwrite an existing file, so the previous working copy has to go
        // first. In the very first run there is nothing to remove and the result is ignored.
        QFile::remove(f.work);
        QFile::copy(f.empty, f.work);
        QFile(f.work).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        core::TdmBazaFB dm;
        if (!dm.OpenDatabase(QString(), f.work, QString(), false))
            throw std::runtime_error("copy did not open");
        // Messages from opening the copy are dropped here, so whatever is found after the loop
        // over the tables comes from the measured work.
        f.ui.clear();
        state.ResumeTiming();

        schema::TdmStartBazy start;
        start.LoadDefinitions();
        // The names are asked for after LoadDefinitions because structureCheckTables reads
        // CheckedTables from this object. Loading and building the list are part of the measured
        // time.
        const QStringList& names = tables(start);
        for (const QString& name : names)
            start.EnsureTable(dm, name);

        state.PauseTiming();
        // This is the number of names requested, not a count of tables found in the database
        // afterwards.
        made = static_cast<int>(names.size());
        if (!f.ui.messages().isEmpty()) state.SkipWithError("the structure check reported an error");
        dm.Disconnect();
        // The timer must be running again when the iteration ends, since the library stops it
        // itself after the last one.
        state.ResumeTiming();
    }
    state.counters["tables"] = made;
}

const QStringList& accountingTables(const schema::TdmStartBazy&) {
    static const QStringList names = QString::fromLatin1(kAccountingTables).split(u' ', Qt::SkipEmptyParts);
    return names;
}

// The list is static so that the returned reference outlives the call, but each call overwrites
// it. The checked names are sorted, then ten more follow unsorted: eight prefixes with the year,
// such as KARTAS2024, then FK_2023 and MYUSERS.
const QStringList& structureCheckTables(const schema::TdmStartBazy& start) {
    static QStringList names;
    names = start.CheckedTables;
    std::sort(names.begin(), names.end());
    for (const char* prefix : {"KARTAS", "MAGA", "KAMA", "INW", "FK_", "KS_GL", "FKMIES", "KONTA"})
        names << QString::fromLatin1(prefix) + QString::number(kYear);
    names << QStringLiteral("FK_") + QString::number(kYear - 1) << QStringLiteral("MYUSERS");
    return names;
}

void BM_AccountingTablesOnAnEmptyDatabase(benchmark::State& state) {
    run(state, accountingTables);
}
void BM_AllStructureCheckTablesOnAnEmptyDatabase(benchmark::State& state) {
    run(state, structureCheckTables);
}

BENCHMARK(BM_AccountingTablesOnAnEmptyDatabase)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_AllStructureCheckTablesOnAnEmptyDatabase)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
