// A transfer-payment note of 500 lines booked (a ledger line per row with its
// monthly balance, the payment on each invoice's settlement row, the
// partner's item), against inserting the same ledger and settlement rows and
// updating the same monthly balances raw in one transaction (goal: at most
// twice as long).
#include "bench/BenchDbMain.h"
#include "bench/WriterCopy.h"
#include "core/globals/Globals.h"
#include "core/writer/dZapis.h"
#include "payments/notes/TransferNotes.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/db/StoredProc.h"
#include "tests/support/writer/WriterFixture.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Compares booking one transfer note through payments::notes::BookNote with writing similar rows
// by plain prepared statements. The small functions below derive each line's date, amount, number
// and contractor from its index alone, so the invoices, the note's lines and the raw rows agree
// without sharing a list. Copy writes the invoices once, and its reset, run with the clock
// stopped, restores the unbooked state before each iteration. Both benchmarks depend on that
// reset, since a booking moves the lines out of the scratch package.
constexpr int kLines = 500;
constexpr int kRegister = 30;
// Package number the unbooked lines carry. reset writes it, and both the note header and the raw
// UPDATE look the lines up by it, so the three must agree.
constexpr int kScratch = -10001;

// Year first with a dot, such as 2025.05: the form the ROKMC column of the ledger takes here.
QString period() {
    return writertest::year() + QStringLiteral(".05");
}

QString ledgerTable() {
    return QStringLiteral("FK_") + writertest::year();
}

QDate invoiceDate(int i) {
    return QDate(writertest::year().toInt(), 4, i % 28 + 1);
}

core::Money amountOf(int i) {
    return core::Money::fromCents(1000 + (i % 97) * 100);
}

QString invoiceNumber(int i) {
    return QStringLiteral("FV/%1").arg(i);
}

// Contractors 1 to 50 in turn, so each has ten of the 500 invoices and its account, 201-1 to
// 201-50, is posted to ten times.
int contractorOf(int i) {
    return 1 + i % 50;
}

// A database copy with one unpaid invoice per line. The constructor also adds up the line amounts,
// because the note header needs their total: 28,385.00 for 500 lines.
struct Copy : benchsupport::WriterMonthCopy {
    core::Money total;
    Copy() {
        fb::Database& db = dm.IBDatabaseZORV();
        // The 30 here and in the statements below is kRegister written out; changing the constant
        // means changing them too.
        fb::execute(db, QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (30, 'Noty', 'D')"));
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral(
                "INSERT INTO ZAPLATY (KOD, ROBR, REJ, NUMFAK, DATA_FAKTURY, WARTOSC, ZAPLATA, "
                "FANO, FV, TP, PACZKA_TP) VALUES (:KOD, 2, 2, :NUMFAK, :DATA, 1000, 0, 0, 0, 0, "
                "0)"));
            for (int i = 0; i < kLines; ++i) {
                q.setParam(QStringLiteral("KOD"), contractorOf(i));
                q.setParam(QStringLiteral("NUMFAK"), invoiceNumber(i));
                q.setParam(QStringLiteral("DATA"), invoiceDate(i));
                q.execute();
                total = total + amountOf(i);
            }
        });
    }
    // The invoices unpaid again, the note's lines under the scratch package, no ledger line of the register.
    void reset() {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr,
                        QStringLiteral("DELETE FROM ") + ledgerTable() + QStringLiteral(" WHERE REJ=30"));
            // The constructor gives every invoice the value 1000, so this removes settlement rows
            // of other values that a booking added and keeps the invoices.
            fb::execute(db, tr, QStringLiteral("DELETE FROM ZAPLATY WHERE WARTOSC<>1000"));
            fb::execute(db, tr, QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=0, TP=0, PACZKA_TP=0"));
            fb::execute(db, tr, QStringLiteral("DELETE FROM TRANSFER"));
            fb::Query q(db, tr);
            // Partner 900, note N/1 and the date of 10 May repeat what BM_BookNote puts in the
            // note header. KS starts at 0; the raw run sets it to 1 when it books the lines.
            q.setSql(
                QStringLiteral("INSERT INTO TRANSFER (NR_PACZKI, TYP, DATA, REJ, KODP, NR_NOTY, DATA_NOTY, "
                               "KWOTA, KOD, KOD2, ROBR, DATA_FAKTURY, NUMFAK, ZAPLATA, KONTO, KS) VALUES "
                               "(:P, 2, :D, 30, 900, 'N/1', :D, 0, :KOD, 0, 2, :DATA, :NUMFAK, :ZAPLATA, "
                               ":KONTO, 0)"));
            for (int i = 0; i < kLines; ++i) {
                q.setParam(QStringLiteral("P"), kScratch);
                q.setParam(QStringLiteral("D"), QDate(writertest::year().toInt(), 5, 10));
                q.setParam(QStringLiteral("KOD"), contractorOf(i));
                q.setParam(QStringLiteral("DATA"), invoiceDate(i));
                q.setParam(QStringLiteral("NUMFAK"), invoiceNumber(i));
                q.setParam(QStringLiteral("ZAPLATA"), amountOf(i));
                q.setParam(QStringLiteral("KONTO"), QStringLiteral("201-%1").arg(contractorOf(i)));
                q.execute();
            }
        });
    }
};

void BM_BookNote(benchmark::State& state) {
    auto copy = std::make_unique<Copy>();
    // Built on the copy's database and declared after the copy, so it is destroyed before the
    // database it works on.
    core::TdmZapis zapis(copy->dm.IBDatabaseZORV());
    payments::notes::NoteHeader note;
    note.package = kScratch;
    note.reportNo = QStringLiteral("R/1");
    note.reportDate = QDate(writertest::year().toInt(), 5, 10);
    note.noteDate = note.reportDate;
    note.registerNo = kRegister;
    note.partnerText = QStringLiteral("900");
    note.noteNo = QStringLiteral("N/1");
    // The header carries the sum of the lines that reset writes, so note and lines balance.
    note.amount = copy->total;
    note.partnerAccount = QStringLiteral("203-900");
    for (auto _ : state) {
        state.PauseTiming();
        copy->reset();
        state.ResumeTiming();
        // A result of zero or less counts as a failed booking.
        if (payments::notes::BookNote(zapis, note) <= 0) state.SkipWithError("the note was not booked");
    }
}

void BM_RawRows(benchmark::State& state) {
    auto copy = std::make_unique<Copy>();
    fb::Database& db = copy->dm.IBDatabaseZORV();
    for (auto _ : state) {
        state.PauseTiming();
        copy->reset();
        state.ResumeTiming();
        fb::Transaction tr(db);
        tr.start();
        // Takes the lines out of the scratch package into package 77, the number the ledger and
        // settlement rows below carry as well. It can be the same in each iteration because reset
        // clears the earlier rows.
        fb::execute(db, tr,
                    QStringLiteral("UPDATE TRANSFER SET NR_PACZKI=77, KS=1 WHERE NR_PACZKI=:P AND TYP=2"),
                    {{QStringLiteral("P"), kScratch}});
        // The statements are set up once and run 500 times with new values. The named :DATA stands
        // in two columns and is set once per row.
        fb::Query fk(db, tr);
        fk.setSql(
            QStringLiteral("INSERT INTO ") + ledgerTable() +
            QStringLiteral(" (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, "
                           "TYP_FK, NR_DOWODU, NUMFAK, ZLECENIE, DATA, DATA_FAKTURY, TRESC, KOD, KOMPUTER, "
                           "NR_PACZKI, WSK, ROBR, SYMBOL_DOK, RODZ_REK) VALUES (:ROKMC, 30, :LP, :KONTO, 0, "
                           ":MA, 0, 0, '', '1', 'N/1', :NUMFAK, 'TP', :DATA, :DATA, 'Transfer', :KOD, 1, 77, "
                           "0, 2, 'PK', 0)"));
        fb::Query pay(db, tr);
        // Number, contractor and invoice date together pick out the invoice, with the same index
        // functions that wrote it.
        pay.setSql(
            QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=:ZAPLATA, DOW_ZAPL='N/1', DATA_ZAPL=:DATA, TP=1, "
                           "PACZKA_TP=77 WHERE NUMFAK=:NUMFAK AND KOD=:KOD AND DATA_FAKTURY=:DF"));
        fb::StoredProc sp(db, tr);
        sp.setName(QStringLiteral("P_AKTUFKMIES") + writertest::year());
        for (int i = 0; i < kLines; ++i) {
            fk.setParam(QStringLiteral("ROKMC"), period());
            fk.setParam(QStringLiteral("LP"), i + 1);
            fk.setParam(QStringLiteral("KONTO"), QStringLiteral("201-%1").arg(contractorOf(i)));
            fk.setParam(QStringLiteral("MA"), amountOf(i));
            fk.setParam(QStringLiteral("NUMFAK"), invoiceNumber(i));
            fk.setParam(QStringLiteral("DATA"), invoiceDate(i));
            fk.setParam(QStringLiteral("KOD"), contractorOf(i));
            fk.execute();
            pay.setParam(QStringLiteral("ZAPLATA"), amountOf(i));
            pay.setParam(QStringLiteral("DATA"), QDate(writertest::year().toInt(), 5, 10));
            pay.setParam(QStringLiteral("NUMFAK"), invoiceNumber(i));
            pay.setParam(QStringLiteral("KOD"), contractorOf(i));
            pay.setParam(QStringLiteral("DF"), invoiceDate(i));
            pay.execute();
            sp.setParam(QStringLiteral("PKONTO"), QStringLiteral("201-%1").arg(contractorOf(i)));
            sp.setParam(QStringLiteral("PROKMC"), period());
            sp.setParam(QStringLiteral("PROBR"), 1);
            // The debit is zero and the line's amount goes to the credit side, as in the ledger
            // row above. Both are passed with four decimals, so 10.00 goes as 10.0000.
            sp.setParam(QStringLiteral("PWN"), core::Money().toDecimal().rescaled(4));
            sp.setParam(QStringLiteral("PMA"), amountOf(i).toDecimal().rescaled(4));
            sp.setParam(QStringLiteral("PDODAJ"), 1);
            sp.execute();
        }
        // The ledger and settlement statements are released while their transaction is still open;
        // the commit is part of the timed work.
        fk.unprepare();
        pay.unprepare();
        tr.commit();
    }
}

BENCHMARK(BM_BookNote)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
