/*
 * Offers two ways of booking the same purchase invoice, so that a benchmark can time one against
 * the other. PrepareInvoiceRegister must have run on the source database first, because both ways
 * refer to its register, payment method and contractor 1. InvoiceSession then opens a copy of that
 * database and sets the process-wide globals to match. SaveInvoice takes the session together with
 * an entry and decree lines that the caller makes once and reuses, while WriteRawInvoice needs
 * only the open database. Both take the date from InvoiceDay.
 */
#pragma once
// What the invoice-save benchmarks share: a purchase register with two
// contractors, a session in the register's month, one purchase invoice of
// four decree lines saved through the invoice save, and the same invoice's
// register, ledger and settlement rows written raw with the monthly balances
// updated by bound statements, one commit per invoice.

#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/writer/dZapis.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "registers/entry/InvoiceEntry.h"
#include "registers/save/InvoiceSave.h"

#include <QDate>
#include <memory>
#include <vector>

namespace benchsupport {

// Returned as text because it is also joined into the names of the yearly tables, FK_ and FKMIES
// followed by the year.
inline QString InvoiceYear() {
    return QString::number(QDate::currentDate().year());
}

// The day of March every invoice bears.
inline QDate InvoiceDay() {
    // The month must agree with the "03" set in InvoiceSession and the ".03" period in
    // WriteRawInvoice.
    return QDate(InvoiceYear().toInt(), 3, 10);
}

// Register 5 (purchases), payment by transfer (12) and contractors 1 and 2.
inline void PrepareInvoiceRegister(fb::Database& db) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr,
                    QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (5, 'Zakupy', 'Z')"));
        // Code 12 is the one SaveInvoice puts in the header and WriteRawInvoice writes in the
        // register row.
        fb::execute(db, tr,
                    QStringLiteral("INSERT INTO FZAPL (JAKPLACI, OPIS, SZ) VALUES (12, 'Przelew', 2)"));
        for (int kod = 1; kod <= 2; ++kod)
            fb::execute(
                db, tr,
                QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA_SKR, NAZWA) VALUES (:K, 'K', 'Dostawca')"),
                {{QStringLiteral("K"), kod}});
    });
}

// SYSDBA in purchase register 5 in March, on a copy of source named name.
struct InvoiceSession : Session {
    // Belongs to the derived struct, so it is destroyed before the base session and the dm it was
    // built on.
    std::unique_ptr<core::TdmZapis> zapis;
    InvoiceSession(const QString& source, const QString& name) {
        // Comes first, so that the reset cannot overwrite the values assigned below.
        ResetLoginGlobals();
        core::Globals& g = core::g();
        g.UserLogin = QStringLiteral("SYSDBA");
        // Kind and number match the TYP 'Z' and REJ 5 inserted by PrepareInvoiceRegister.
        g.RegisterKind = QStringLiteral("Z");
        g.ActiveRegister = QStringLiteral("5");
        SetActiveMonth(InvoiceYear(), QStringLiteral("03"));
        // A wait that goes through this hook returns at once and adds nothing to the measured
        // time. It is set before OpenCopy so that it already holds during the opening.
        dm.SemaphoreSleep = [](int) {};
        OpenCopy(source, name);
        zapis = std::make_unique<core::TdmZapis>(dm.IBDatabaseZORV());
    }
};

// Gross 123, net 100 at 23%, VAT 23.
inline std::vector<registers::save::SaveRow> InvoiceDecree() {
    // The parsed amount is dereferenced without a test, so every amount passed in must be a valid
    // number.
    const auto row = [](const char* column, const char* wn, const char* ma, const char* amount, int kol) {
        registers::save::SaveRow r;
        r.poleRej = QLatin1String(column);
        r.kontoWn = QLatin1String(wn);
        r.kontoMa = QLatin1String(ma);
        r.kwota = *core::Money::parse(QLatin1String(amount));
        r.kolRej = kol;
        return r;
    };
    // The sides balance: 123 on the Ma side of 202-1 against 100 on the Wn side of 401 plus 23 on
    // the Wn side of 221. The WAR_23 line names no account on either side, so its 100 does not
    // count twice.
    return {row("WARTOSC", "", "202-1", "123", 1), row("NETTO", "401", "", "100", 2),
            row("WAR_23", "", "", "100", 3), row("VAT_23", "221", "", "23", 4)};
}

// Invoice "FV/<number>" of contractor 1 saved through the invoice save.
inline bool SaveInvoice(InvoiceSession& s, registers::entry::InvoiceEntry& entry,
                        const std::vector<registers::save::SaveRow>& rows, int number) {
    const QDate day = InvoiceDay();
    entry.mode = registers::entry::InvoiceEntry::NewInvoice;
    // The entry is reused from one invoice to the next, so the header is emptied to keep fields of
    // the previous invoice out of this one.
    entry.header.clear();
    entry.header.set(QStringLiteral("KOD"), QStringLiteral("1"));
    entry.header.set(QStringLiteral("NUMFAK"), QStringLiteral("FV/") + QString::number(number));
    entry.header.set(QStringLiteral("DATA_FAKTURY"), day);
    entry.header.set(QStringLiteral("DATA_WPLYWU"), day);
    entry.header.set(QStringLiteral("TERM_ZAPL"), day);
    entry.header.set(QStringLiteral("JAKPLACI"), QStringLiteral("12"));
    entry.purchaseDate = day;
    // A new save object is made for each invoice, after the header is complete. It works on the
    // caller's entry, whose settings the benchmarks read once with ReadSettings before the first
    // call.
    registers::save::InvoiceSave save(s.dm, *s.zapis, entry);
    save.kindText = QStringLiteral("FAKTURA VAT");
    save.kindItem = 0;
    save.rows = rows;
    // Any outcome other than Saved counts as failure, and the calling benchmarks then stop.
    return save.Save().outcome == registers::save::SaveResult::Saved;
}

// The rows of invoice "R/<n>" at register position lp written raw in one transaction.
inline void WriteRawInvoice(fb::Database& db, int n, int lp) {
    const QString year = InvoiceYear();
    const QString period = year + QStringLiteral(".03");
    const QDate day = InvoiceDay();
    // Wn adds up to 100 + 23 = 123, equal to Ma. The second 221 line has zero on both sides: it
    // changes no total but still costs a ledger insert and a balance update, which keeps the count
    // at four lines.
    const struct {
        const char *konto, *wn, *ma;
    } lines[] = {{"202-1", "0", "123"}, {"401", "100", "0"}, {"221", "23", "0"}, {"221", "0", "0"}};
    // One transaction spans the register row, the ledger lines, the balances and the settlement.
    // If a statement throws, the commit at the end is not reached.
    fb::Transaction tr(db);
    tr.start();
    // The number 1000000 + n goes into the register, ledger and settlement rows alike and ties
    // them together; n = 7 gives 1000007. The position lp comes from the caller, who must continue
    // after the invoices already in the month.
    fb::execute(
        db, tr,
        QStringLiteral("INSERT INTO REJZAK (NR_PACZKI, NR_PACZKI2, ROKMC, ROKMCFK, REJ, LP_REJ, KOD, "
                       "ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, WARTOSC, NETTO, WAR_23, VAT_23, FV, "
                       "FANO, KOMPUTER, RF, WSK, ANUL, JAKPLACI) VALUES (:P, 0, :R, :R, 5, :LP, 1, 1, "
                       ":F, :D, :D, 123, 100, 100, 23, 1, 0, 1, 2, 0, 0, 12)"),
        {{QStringLiteral("P"), 1000000 + n},
         {QStringLiteral("R"), period},
         {QStringLiteral("LP"), lp},
         {QStringLiteral("F"), QStringLiteral("R/") + QString::number(n)},
         {QStringLiteral("D"), day}});
    for (const auto& l : lines) {
        fb::execute(db, tr,
                    QStringLiteral("INSERT INTO FK_") + year +
                        QStringLiteral(" (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, "
                                       "NUMFAK, DATA, KOD, NR_PACZKI, ROBR, SYMBOL_DOK) VALUES (:R, 5, :LP, "
                                       ":K, :WN, :MA, '1', :F, :F, :D, 1, :P, 1, 'PK')"),
                    {{QStringLiteral("R"), period},
                     {QStringLiteral("LP"), lp},
                     {QStringLiteral("K"), QString::fromLatin1(l.konto)},
                     {QStringLiteral("WN"), *core::Decimal::parse(QLatin1String(l.wn))},
                     {QStringLiteral("MA"), *core::Decimal::parse(QLatin1String(l.ma))},
                     {QStringLiteral("F"), QStringLiteral("R/") + QString::number(n)},
                     {QStringLiteral("D"), day},
                     {QStringLiteral("P"), 1000000 + n}});
        // One parameter set serves both the update and the insert below, so the two statements
        // must keep the same parameter names.
        const fb::Params balance = {{QStringLiteral("K"), QString::fromLatin1(l.konto)},
                                    {QStringLiteral("R"), period},
                                    {QStringLiteral("WN"), *core::Decimal::parse(QLatin1String(l.wn))},
                                    {QStringLiteral("MA"), *core::Decimal::parse(QLatin1String(l.ma))}};
        // Zero updated rows means the account has no balance for the month yet, and the insert
        // creates it with this line's amounts. With no balances at the start, the first invoice
        // inserts 202-1, 401 and 221, and its last line finds the new 221 row and adds 0. The
        // second invoice only updates, taking Ma of 202-1 from 123 to 246.
        if (fb::execute(db, tr,
                        QStringLiteral("UPDATE FKMIES") + year +
                            QStringLiteral(" SET KWOTA_WN=KWOTA_WN+:WN, KWOTA_MA=KWOTA_MA+:MA WHERE "
                                           "KONTO=:K AND ROKMC=:R"),
                        balance) == 0)
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO FKMIES") + year +
                            QStringLiteral(" (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA) VALUES "
                                           "(:K, :R, 0, 0, :WN, :MA)"),
                        balance);
    }
    // The settlement opens with nothing paid: ZAPLATA is 0 against a value of 123, which is net
    // 100 plus tax 23. Unlike the register row, it repeats the packet number in NR_PACZKI2.
    fb::execute(
        db, tr,
        QStringLiteral("INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, ROBR, NUMFAK, DATA_FAKTURY, "
                       "WARTOSC, NETTO, PODATEK, ZAPLATA, NR_PACZKI2, KONTO, FV, FANO) VALUES (:P, :R, "
                       "5, 1, 1, :F, :D, 123, 100, 23, 0, :P, '202-1', 1, 0)"),
        {{QStringLiteral("P"), 1000000 + n},
         {QStringLiteral("R"), period},
         {QStringLiteral("F"), QStringLiteral("R/") + QString::number(n)},
         {QStringLiteral("D"), day}});
    tr.commit();
}

} // namespace benchsupport
