/*
 * Fills a database with purchase documents and times reading them back through P_REJZAK.
 * buildRegisters writes the rows, Session opens a copy and sets its choices to the same registers
 * and month, and RawRegisterFetch runs the timed query on such a session. The three are tied by
 * the register numbers 61 and 62, by March of year() and by kDocuments, so a change to the data
 * has to be carried into the choices, the SQL text and the row check.
 */
#pragma once
// Two purchase registers of 20,000 documents over 200 contractors in March of
// the current year, shared by the VAT register printout benchmarks, with the
// raw fetch of their P_REJZAK rows they are measured against.
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"
#include "vat/printout/RegisterChoices.h"

#include <QDate>
#include <QString>
#include <benchmark/benchmark.h>

namespace benchvatreg {

constexpr int kDocuments = 20000;
constexpr int kContractors = 200;

inline int year() {
    return QDate::currentDate().year();
}
// Year, dot, two-digit month: in 2024 this gives "2024.03". The rows are stored under it and the
// queries ask for it, so both sides must build it here.
inline QString period() {
    return QStringLiteral("%1.03").arg(year());
}

// Registers, contractors and documents go in through one transaction, in that order, so the
// documents refer to codes already written.
inline void buildRegisters(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            for (int reg : {61, 62})
                fb::execute(
                    db, tr, QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (:R, :N, 'Z')"),
                    {{QStringLiteral("R"), reg}, {QStringLiteral("N"), QStringLiteral("ZAKUP %1").arg(reg)}});
            fb::Query k(db, tr);
            k.setSql(
                QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, MIEJSCE, ULICA, NIP) VALUES (:K, :N, 'Łódź', "
                               "'Długa', '1234563218')"));
            k.prepare();
            for (int i = 1; i <= kContractors; ++i) {
                k.setParam(QStringLiteral("K"), i);
                k.setParam(QStringLiteral("N"), QStringLiteral("Dostawca %1").arg(i));
                k.execute();
            }
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("INSERT INTO REJZAK (NR_PACZKI, REJ, LP_REJ, KOD, ROBR, FV, FANO, RF, "
                                    "STATUS_UE, ANUL, WSK_DEKR, "
                                    "NUMFAK, NR_DOK, DATA_FAKTURY, DATA_WPLYWU, DATA_POP, ROKMC, ROKMCFK, "
                                    "WAR_23, VAT_23, WAR_08, "
                                    "VAT_08, NETTO, PODATEK, WARTOSC, OPERATOR) VALUES (:P, :R, :LP, :K, 1, "
                                    "1, 0, 0, 0, 0, 0, :NR, :NR, "
                                    ":D, :D, :D, :OKRES, :OKRES, 100, 23, 50, 4, 150, 27, 177, 'JAN')"));
            q.prepare();
            // Even i goes to register 61 and odd i to 62, and i / 2 + 1 numbers each register from
            // 1 without gaps: i = 0 and 1 both get LP 1, i = 19999 gets 10000 in register 62. As
            // 200 and 28 are even, register 61 sees only odd contractor codes and odd days,
            // register 62 only even ones.
            for (int i = 0; i < kDocuments; ++i) {
                q.setParam(QStringLiteral("P"), 100000 + i);
                q.setParam(QStringLiteral("R"), i % 2 ? 62 : 61);
                q.setParam(QStringLiteral("LP"), i / 2 + 1);
                q.setParam(QStringLiteral("K"), i % kContractors + 1);
                q.setParam(QStringLiteral("NR"), QStringLiteral("F/%1").arg(i));
                // The day stays within 1 to 28, so each date is valid and falls inside the range
                // Session chooses.
                q.setParam(QStringLiteral("D"), QDate(year(), 3, i % 28 + 1));
                q.setParam(QStringLiteral("OKRES"), period());
                q.execute();
            }
        });
    });
}

struct Session : benchsupport::Session {
    vat::RegisterChoices choices;
    // A copy of the database built once under the file name given.
    explicit Session(const QString& fileName) {
        const QString source = testsupport::databaseBuiltOnce(fileName, buildRegisters);
        benchsupport::ResetStationLoginGlobals();
        OpenCopy(source);
        choices.registers = {61, 62};
        choices.oneRegister = false;
        choices.from = QDate(year(), 3, 1);
        choices.to = QDate(year(), 3, 31);
        choices.paymentDate = choices.to;
        choices.period = period();
        choices.rateCodes = QStringLiteral("23080500ZW");
        choices.mpFrom = QDate(2120, 1, 1);
    }
};

// A raw fetch of the same P_REJZAK rows.
inline void RawRegisterFetch(benchmark::State& state, const QString& fileName) {
    // Opened before the loop, so making and attaching the copy is not timed.
    Session s(fileName);
    fb::Database& db = s.dm.IBDatabaseZORV();
    int rows = 0;
    for (auto _ : state) {
        // Reset on each pass, so the check after the loop compares one pass, not the sum of three,
        // with kDocuments.
        rows = 0;
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        fb::Query q(db, tr);
        q.setSql(
            QStringLiteral("SELECT * FROM P_REJZAK(1, :D1, :D2, 0, 99999999, :D2, :D0, 0, :P) WHERE REJ IN "
                           "(61, 62) ORDER BY REJ, DATA_WPLYWU, LP_REJ"));
        q.setParam(QStringLiteral("D1"), s.choices.from);
        q.setParam(QStringLiteral("D2"), s.choices.to);
        q.setParam(QStringLiteral("D0"), QDate(1899, 12, 30));
        q.setParam(QStringLiteral("P"), period());
        for (q.open(); !q.eof(); q.next()) {
            // Hands the row to the benchmark library so that the compiler cannot drop the read as
            // unused.
            benchmark::DoNotOptimize(q.row());
            ++rows;
        }
        q.close();
        tr.commit();
    }
    if (rows != kDocuments) state.SkipWithError("not every document was read");
}

} // namespace benchvatreg
