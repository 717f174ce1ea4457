// Who paid and what: the contractor of a line by its title or account, and
// the allocation of the batch's lines to the open invoices their titles name.
#include "bank/statements/StatementImport.h"
#include "bank/statements/StatementLookups.h"
#include "bank/statements/StatementText.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/AccountMasks.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "taxid/NipService.h"

namespace bank::statements {

namespace {

// The first column of the first row as a number, 0 when there is none.
int firstInt(fb::Query& q) {
    // An empty result and a null column both give 0, so a caller cannot tell a missing row from a
    // stored zero. The query is closed again, so the same prepared statement can be opened with
    // the next parameters.
    q.open();
    const int v = q.eof() || q.field(0).isNull() ? 0 : static_cast<int>(q.field(0).toInt());
    q.close();
    return v;
}

// Both sums are brought to four decimals and subtracted as whole numbers, a null counting as 0.
// For 123.45 against 23.40 that is 1234500 - 234000 = 1000500, which is 100.05. The balance is
// negative when more was paid than the invoice is worth.
core::Money openBalance(const fb::Value& value, const fb::Value& paid) {
    const qint64 w = value.isNull() ? 0 : value.toDecimal().rescaled(4).unscaled();
    const qint64 z = paid.isNull() ? 0 : paid.toDecimal().rescaled(4).unscaled();
    return core::Money::fromDecimal(core::Decimal(w - z, 4));
}

} // namespace

// KMIN picks one row of each invoice, the one with the lowest KLUCZ, and that row gives KONTO. The
// sum Z is null when no row of the invoice has a ZAPLATA, hence the IS NULL branch in HAVING. The
// outer ROUND drops what is below a grosz: a rest of 0.004 passes the 0.001 limit but rounds to
// 0.00. openInvoicesOf reads the columns by position, so their order must not change.
QString OpenInvoicesOfContractorSql() {
    return QStringLiteral(
        "SELECT G.FANO, G.ROBR, G.NUMFAK, G.DATA_FAKTURY, Z1.KONTO, G.W AS WARTOSC, COALESCE(G.Z, 0) AS "
        "ZAPLATA "
        "FROM (SELECT ROBR, NUMFAK, DATA_FAKTURY, FANO, MIN(KLUCZ) AS KMIN, SUM(COALESCE(WARTOSC, 0)) AS W, "
        "SUM(ZAPLATA + COALESCE(ROZNICA_KURS, 0)) AS Z FROM ZAPLATY "
        "WHERE KOD = :PKOD AND WSK_ARCH = 0 AND ROBR <> 3 "
        "GROUP BY ROBR, NUMFAK, DATA_FAKTURY, FANO "
        "HAVING SUM(ZAPLATA + COALESCE(ROZNICA_KURS, 0)) IS NULL "
        "OR ABS(SUM(COALESCE(WARTOSC, 0)) - SUM(ZAPLATA + COALESCE(ROZNICA_KURS, 0))) > 0.001) G "
        "JOIN ZAPLATY Z1 ON Z1.KLUCZ = G.KMIN "
        "WHERE ROUND(G.W - COALESCE(G.Z, 0), 2) <> 0 "
        "ORDER BY G.FANO DESC, G.DATA_FAKTURY, G.ROBR, G.NUMFAK, Z1.KONTO");
}

// All the statements are bound to one transaction, so one Lookups serves one unit of work. The
// answers it remembers belong to that work and are gone with the object.
StatementImport::Lookups::Lookups(fb::Database& db, fb::Transaction& tr)
    : insertLine(db, tr), invoice(db, tr), account(db, tr), taxNumber(db, tr), inactive(db, tr),
      paymentAccount(db, tr), name(db, tr), invoices(db, tr), allocationOwner(db, tr), allocate(db, tr),
      lineSum(db, tr), lineTotal(db, tr), accountLineReady(db, tr), insertAccountLine(db, tr),
      definitionText(db, tr), storedAccount(db, tr) {
    insertLine.setSql(QStringLiteral(
        "INSERT INTO TEMP_WYCIAG(NR_PACZKI,NR_WYCIAGU,LP,DATA,DATA_WPLATY,KOD,KWOTA,NAZWA_BKONTR,RACHUNEK,"
        "TYTULEM,PLIKBANK,KS,STRONA,STATUS) VALUES(:NR_PACZKI,:NR_WYCIAGU,:LP,:DATA,:DATA_WPLATY,:KOD,:KWOTA,"
        ":NAZWA_BKONTR,:RACHUNEK,:TYTULEM,:PLIKBANK,0,:STRONA,:STATUS)"));
    // The same insert as insertLine with KONTO added, for lines that already know the account they
    // are booked to.
    insertAccountLine.setSql(QStringLiteral(
        "INSERT INTO TEMP_WYCIAG(NR_PACZKI,NR_WYCIAGU,LP,DATA,DATA_WPLATY,KOD,KWOTA,NAZWA_BKONTR,RACHUNEK,"
        "TYTULEM,PLIKBANK,KS,STRONA,STATUS,KONTO) VALUES(:NR_PACZKI,:NR_WYCIAGU,:LP,:DATA,:DATA_WPLATY,:KOD,"
        ":KWOTA,:NAZWA_BKONTR,:RACHUNEK,:TYTULEM,:PLIKBANK,0,:STRONA,:STATUS,:KONTO)"));
    definitionText.setSql(QStringLiteral("select FIRST 1 1 from defWyciagi where tresc=:TRESC"));
    invoice.setSql(QStringLiteral("Select FIRST 1 KOD,NUMFAK FROM ZAPLATY WHERE NUMFAK=:NUMFAK"));
    // BENEF before BENEF_KD, so that the last row read is the learned account.
    account.setSql(QStringLiteral(
        "Select B.KOD,B.RACHUNEK,K.NAZWA,1 AS ZRODLO FROM BENEF B LEFT JOIN KARTOD K ON B.KOD=K.KOD "
        "WHERE B.RACHUNEK=:RACHUNEK AND K.NIEAKTYWNY=0 "
        "UNION ALL "
        "Select B1.KOD,B1.RACHUNEK,K.NAZWA,2 AS ZRODLO FROM BENEF_KD B1 LEFT JOIN KARTOD K ON B1.KOD=K.KOD "
        "WHERE B1.RACHUNEK=:RACHUNEK AND K.NIEAKTYWNY=0 "
        "ORDER BY 2,4"));
    // The card keeps the account as typed (blanks, dashes, a country prefix)
    // in KONTO; RACHUNEK holds it only once a transfer or a statement wrote it.
    storedAccount.setSql(
        QStringLiteral("Select B.KOD,B.KONTO,1 AS ZRODLO FROM BENEF B JOIN KARTOD K ON B.KOD=K.KOD "
                       "WHERE K.NIEAKTYWNY=0 AND REPLACE(REPLACE(B.KONTO,' ',''),'-','') IN (:A1,:P1) "
                       "UNION ALL "
                       "Select B1.KOD,B1.KONTO,2 AS ZRODLO FROM BENEF_KD B1 JOIN KARTOD K ON B1.KOD=K.KOD "
                       "WHERE K.NIEAKTYWNY=0 AND REPLACE(REPLACE(B1.KONTO,' ',''),'-','') IN (:A2,:P2) "
                       "ORDER BY 3,1"));
    taxNumber.setSql(QStringLiteral("select FIRST 1 kod from P_SZUKNIP(:NIP)"));
    // Read through firstInt, so a null flag counts as active here, while the two account queries
    // above take a contractor only when the flag is exactly 0.
    inactive.setSql(QStringLiteral("select nieaktywny from kartod where kod=:KOD"));
    paymentAccount.setSql(QStringLiteral("select FIRST 1 kod from KARTOD where vKonto=:KONTO"));
    // An inactive contractor gives no row and so an empty name.
    name.setSql(QStringLiteral("Select NAZWA FROM KARTOD WHERE KOD=:KOD and nieaktywny=0"));
    invoices.setSql(OpenInvoicesOfContractorSql());
    // Looks for another line of the batch that already holds the invoice; KLUCZP<>:KLUCZP leaves
    // out the line now being allocated. IS NOT DISTINCT FROM lets two null invoice dates match,
    // which a plain = would not.
    allocationOwner.setSql(QStringLiteral(
        "SELECT FIRST 1 KLUCZP FROM TEMP_FADOWYCIAGU WHERE NR_PACZKI=:NR_PACZKI AND NUMFAK=:NUMFAK "
        "AND DATA_FAKTURY IS NOT DISTINCT FROM :DATA_FAKTURY AND KOD=:KOD AND KLUCZP<>:KLUCZP"));
    // The matching columns allow one allocation of an invoice within a batch. When the row exists,
    // KLUCZP is overwritten with the new line's key, so the allocation moves from one line to the
    // other instead of being doubled.
    allocate.setSql(QStringLiteral(
        "update or INSERT INTO "
        "TEMP_FADOWYCIAGU(KLUCZP,NR_PACZKI,KOD,ROBR,NUMFAK,DATA_FAKTURY,WARTOSC,SALDO_FA,"
        "KWOTA_PRZEL,KONTO,STRONA,TRESC) VALUES(:KLUCZP,:NR_PACZKI,:KOD,:ROBR,:NUMFAK,:DATA_FAKTURY,:WARTOSC,"
        ":SALDO_FA,:KWOTA_PRZEL,:KONTO,:STRONA,:TRESC)matching(NR_PACZKI,NUMFAK,DATA_FAKTURY,kod)"));
    lineSum.setSql(QStringLiteral("UPDATE TEMP_WYCIAG SET SUMA_WPL=:SUMA,STATUS=:STATUS WHERE KLUCZ=:KLUCZ"));
    accountLineReady.setSql(
        QStringLiteral("UPDATE TEMP_WYCIAG SET STATUS=1,SUMA_WPL=kwota,kod=999999 WHERE KLUCZ=:KLUCZ"));
    // The minus for side 111 with ROBR 1 must stay the same as in allocateLine, or a recomputed
    // line would get another sum than a freshly allocated one. The sum is null when the line has
    // no allocations.
    lineTotal.setSql(QStringLiteral(
        "SELECT W.KWOTA, (SELECT SUM(IIF(W.STRONA='111' AND F.ROBR=1, -F.KWOTA_PRZEL, F.KWOTA_PRZEL)) "
        "FROM TEMP_FADOWYCIAGU F WHERE F.KLUCZP=W.KLUCZ) FROM TEMP_WYCIAG W WHERE W.KLUCZ=:KLUCZ"));
}

// Takes the queries one by one, so a query added to the constructor has to be added to this list
// too.
void StatementImport::Lookups::close() {
    for (fb::Query* q : {&insertLine, &invoice, &account, &taxNumber, &inactive, &paymentAccount, &name,
                         &invoices, &allocationOwner, &allocate, &lineSum, &lineTotal, &accountLineReady,
                         &insertAccountLine, &definitionText, &storedAccount})
        q->unprepare();
}

int StatementImport::Lookups::contractorOfPaymentAccount(const QString& konto) {
    // After one refusal by the server the flag stays set, and the statement is not tried again for
    // the rest of this object's life.
    if (paymentAccountMissing || konto.isEmpty()) return 0;
    paymentAccount.setParam(QStringLiteral("KONTO"), konto);
    try {
        return firstInt(paymentAccount);
    } catch (const fb::Error&) {
        // A database without the individual collection accounts finds nobody.
        paymentAccountMissing = true;
        return 0;
    }
}

// An empty name is remembered like any other, so an unknown or inactive contractor costs one query
// as well.
const QString& StatementImport::Lookups::nameOf(int contractor) {
    auto known = names_.find(contractor);
    if (known != names_.end()) return known->second;
    name.setParam(QStringLiteral("KOD"), contractor);
    name.open();
    QString text = name.eof() ? QString() : name.field(0).toString().trimmed();
    name.close();
    return names_.emplace(contractor, std::move(text)).first->second;
}

// The allocation writes to the TEMP tables and not to ZAPLATY, so one reading per contractor
// serves all his lines in the batch. A contractor without open invoices is remembered with an
// empty list.
const std::vector<OpenInvoice>& StatementImport::Lookups::openInvoicesOf(int contractor) {
    auto known = openInvoices_.find(contractor);
    if (known != openInvoices_.end()) return known->second;
    std::vector<OpenInvoice> list;
    invoices.setParam(QStringLiteral("PKOD"), contractor);
    // The number is upper-cased and trimmed here. allocateLine compares it with the normalised
    // title in this form and also writes it to NUMFAK in this form, so the search for an earlier
    // owner finds the rows written before.
    for (invoices.open(); !invoices.eof(); invoices.next())
        list.push_back({static_cast<int>(invoices.field(1).toInt()), invoices.field(3), invoices.field(5),
                        invoices.field(2).toString().toUpper().trimmed(),
                        invoices.field(4).toString().trimmed(),
                        openBalance(invoices.field(5), invoices.field(6))});
    invoices.close();
    return openInvoices_.emplace(contractor, std::move(list)).first->second;
}

// Builds a Lookups for a single question, so nothing is remembered between calls. A loop over many
// lines should share one Lookups and call the private method.
int StatementImport::ContractorOfInvoiceInTitle(fb::Transaction& tr, const QString& title) {
    Lookups q(database(), tr);
    return contractorOfInvoiceInTitle(q, title);
}

int StatementImport::ContractorOfAccount(fb::Transaction& tr, const QString& account) {
    Lookups q(database(), tr);
    return contractorOfAccount(q, account);
}

int StatementImport::contractorOfInvoiceInTitle(Lookups& q, const QString& title) {
    const QString number = InvoiceNumberInTitle(title);
    if (number.isEmpty()) return 0;
    // A number that names nobody is remembered as 0, so repeated titles do not ask the database
    // again.
    if (const auto known = q.contractorByInvoice.constFind(number); known != q.contractorByInvoice.cend())
        return *known;
    q.invoice.setParam(QStringLiteral("NUMFAK"), number);
    q.invoice.open();
    int code = 0;
    // The number is compared once more in code, after trimming the stored one, so a looser match
    // by the column's collation is not accepted.
    if (!q.invoice.eof() && q.invoice.field(1).toString().trimmed() == number)
        code = static_cast<int>(q.invoice.field(0).toInt());
    q.invoice.close();
    q.contractorByInvoice.insert(number, code);
    return code;
}

// Remembering the answer, 0 included, matters most for accounts unknown to the database: each of
// them would otherwise call the tax service again on every line.
int StatementImport::contractorOfAccount(Lookups& q, const QString& account) {
    if (const auto known = q.contractorByAccount.constFind(account); known != q.contractorByAccount.cend())
        return *known;
    const int code = findContractorOfAccount(q, account);
    q.contractorByAccount.insert(account, code);
    return code;
}

// Three sources are asked in turn, and the first that names a contractor ends the search: the
// RACHUNEK columns, the account as typed in KONTO, then the tax service. The stored account is
// stripped of blanks before the comparison, so the account passed in must have none.
int StatementImport::findContractorOfAccount(Lookups& q, const QString& account) {
    q.account.setParam(QStringLiteral("RACHUNEK"), account);
    int found = 0;
    for (q.account.open(); !q.account.eof(); q.account.next())
        if (q.account.field(1).toString().remove(u' ') == account)
            found = static_cast<int>(q.account.field(0).toInt());
    q.account.close();
    if (found) return found;
    // The account typed on the contractor's card, in any of its written forms.
    if (!account.isEmpty()) {
        // A1 and P1 belong to the BENEF half of the union, A2 and P2 to the BENEF_KD half. The P
        // values carry the country prefix: a card with "PL 12-3456" becomes "PL123456" once blanks
        // and dashes are removed, and so matches account "123456" through P1.
        for (const char* name : {"A1", "A2"})
            q.storedAccount.setParam(QString::fromLatin1(name), account);
        for (const char* name : {"P1", "P2"})
            q.storedAccount.setParam(QString::fromLatin1(name), QStringLiteral("PL") + account);
        // There is no early exit, so the last row decides: BENEF_KD wins over BENEF, and within
        // one table the highest KOD wins.
        for (q.storedAccount.open(); !q.storedAccount.eof(); q.storedAccount.next())
            found = static_cast<int>(q.storedAccount.field(0).toInt());
        q.storedAccount.close();
        if (found) return found;
    }

    // The taxpayer the tax service names for the account; a service that
    // fails or is missing names nobody.
    QString answer;
    try {
        answer = taxid::CallNipService(account, QStringLiteral("iKONTO"));
    } catch (const taxid::ServiceError&) {
        return 0;
    }
    // The number is the ten characters after the label: with "NIP:" found at position 20,
    // positions 24 to 33 are taken. An answer without the label names nobody.
    const qsizetype at = answer.indexOf(QStringLiteral("NIP:"));
    if (at < 0) return 0;
    const QString nip = answer.mid(at + 4, 10).trimmed();
    if (nip.isEmpty()) return 0;
    q.taxNumber.setParam(QStringLiteral("NIP"), nip);
    const int code = firstInt(q.taxNumber);
    // The taxpayer may be known to the service and still have no contractor here.
    if (!code) return 0;
    q.inactive.setParam(QStringLiteral("KOD"), code);
    return firstInt(q.inactive) == 1 ? 0 : code;
}

void StatementImport::MatchBatchInvoices() {
    fb::Database& db = database();
    // Allocations with a zero amount go first, in a transaction of their own; the ones with an
    // amount stay and are updated in place or moved by allocateLine.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(
            db, tr,
            QStringLiteral("DELETE FROM TEMP_FADOWYCIAGU WHERE NR_PACZKI=:NR_PACZKI and kwota_przel=0"),
            {{QStringLiteral("NR_PACZKI"), batch}});
    });
    struct Line {
        int key, contractor;
        QString side, title;
        core::Money amount;
    };
    // The lines are copied to memory and the reading ends before anything is written, because the
    // allocation updates the same TEMP_WYCIAG rows that this query reads.
    std::vector<Line> lines;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("Select KLUCZ,KOD,STRONA,KWOTA,TYTULEM from TEMP_WYCIAG "
                                "WHERE NR_PACZKI=:PACZKA and status<>3 AND KOD>0 ORDER BY LP"));
        q.setParam(QStringLiteral("PACZKA"), batch);
        for (q.open(); !q.eof(); q.next())
            lines.push_back({static_cast<int>(q.field(0).toInt()), static_cast<int>(q.field(1).toInt()),
                             q.field(2).toString().trimmed(), q.field(4).toString(), q.field(3).toMoney()});
    });
    if (lines.empty()) return;
    // One Lookups serves the whole batch, so a contractor's name and invoices are read once,
    // however many lines he has. The LP order of the lines matters: an invoice named by two lines
    // ends up with the later one.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        Lookups q(db, tr);
        for (const Line& l : lines)
            allocateLine(q, l.key, l.contractor, l.side, l.amount, l.title);
        // The statements are released while their transaction is still open.
        q.close();
    });
}

// Each open invoice whose number fits the title gets an allocation row, and the line's sum and
// status follow. A line of 100.00 with one fitting invoice open for 80.00 gets 80.00 and becomes
// Located; with 150.00 open it gets 100.00 and becomes ReadyToPost. When nothing fits, the line is
// not updated and keeps its earlier sum and status.
void StatementImport::allocateLine(Lookups& q, int lineKey, int contractor, const QString& side,
                                   core::Money amount, const QString& title) {
    if (contractor == kAccountContractor) {
        // Booked straight to its account: ready as it stands.
        q.accountLineReady.setParam(QStringLiteral("KLUCZ"), lineKey);
        q.accountLineReady.execute();
        return;
    }
    // Under direct booking, only the lines booked straight to an account are handled here; the
    // others get no allocations.
    if (core::DirectStatementBooking()) return;

    const std::vector<OpenInvoice>& invoices = q.openInvoicesOf(contractor);
    const QString normalised = NormalisedTitle(title);
    const QString tresc = (QStringLiteral("F-ra:") + q.nameOf(contractor)).left(50);
    core::Money sum;
    for (const OpenInvoice& inv : invoices) {
        if (!(amount > core::Money()) || !InvoiceFitsTitle(inv.number, normalised)) continue;
        const core::Money paid = std::min(amount, inv.open);
        const QString konto =
            inv.konto.isEmpty() ? core::ContractorSettlementAccount(inv.robr, contractor) : inv.konto;

        // The allocation row is keyed by the invoice: a row that an earlier
        // line held moves to this one, and that line's sum follows.
        q.allocationOwner.setParam(QStringLiteral("NR_PACZKI"), batch);
        q.allocationOwner.setParam(QStringLiteral("NUMFAK"), inv.number);
        q.allocationOwner.setParam(QStringLiteral("DATA_FAKTURY"), inv.date);
        q.allocationOwner.setParam(QStringLiteral("KOD"), contractor);
        q.allocationOwner.setParam(QStringLiteral("KLUCZP"), lineKey);
        // The earlier owner has to be found before the row is written, since afterwards KLUCZP
        // already names the present line.
        const int earlierLine = firstInt(q.allocationOwner);

        const core::Money value = inv.value.isNull() ? core::Money() : inv.value.toMoney();
        q.allocate.setParam(QStringLiteral("KLUCZP"), lineKey);
        q.allocate.setParam(QStringLiteral("NR_PACZKI"), batch);
        q.allocate.setParam(QStringLiteral("KOD"), contractor);
        q.allocate.setParam(QStringLiteral("ROBR"), inv.robr);
        q.allocate.setParam(QStringLiteral("NUMFAK"), inv.number);
        q.allocate.setParam(QStringLiteral("DATA_FAKTURY"), inv.date);
        q.allocate.setParam(QStringLiteral("WARTOSC"), inv.value);
        q.allocate.setParam(QStringLiteral("SALDO_FA"), value - paid);
        q.allocate.setParam(QStringLiteral("KWOTA_PRZEL"), paid);
        q.allocate.setParam(QStringLiteral("KONTO"), konto);
        q.allocate.setParam(QStringLiteral("STRONA"), side);
        q.allocate.setParam(QStringLiteral("TRESC"), tresc);
        q.allocate.execute();
        // Done after the move, so that the earlier line's total no longer contains this invoice.
        if (earlierLine) recomputeLine(q, earlierLine);

        // On the incoming side an invoice with ROBR 1 lowers the sum: 100.00 on an ordinary
        // invoice and 30.00 on one with ROBR 1 give 70.00.
        sum += side == u"111" && inv.robr == 1 ? -paid : paid;
        q.lineSum.setParam(QStringLiteral("SUMA"), sum);
        q.lineSum.setParam(QStringLiteral("STATUS"), sum == amount ? ReadyToPost : Located);
        q.lineSum.setParam(QStringLiteral("KLUCZ"), lineKey);
        q.lineSum.execute();
    }
}

// Sums the line's allocations again from the table, because the line was handled earlier and its
// running sum is no longer in memory. A line that lost its only allocation gets sum 0 and, its
// amount not being 0, status Located, since it still has its contractor.
void StatementImport::recomputeLine(Lookups& q, int lineKey) {
    q.lineTotal.setParam(QStringLiteral("KLUCZ"), lineKey);
    q.lineTotal.open();
    if (q.lineTotal.eof()) {
        q.lineTotal.close();
        return;
    }
    const core::Money amount = q.lineTotal.field(0).toMoney();
    const core::Money sum = q.lineTotal.field(1).isNull() ? core::Money() : q.lineTotal.field(1).toMoney();
    q.lineTotal.close();
    q.lineSum.setParam(QStringLiteral("SUMA"), sum);
    q.lineSum.setParam(QStringLiteral("STATUS"), sum == amount ? ReadyToPost : Located);
    q.lineSum.setParam(QStringLiteral("KLUCZ"), lineKey);
    q.lineSum.execute();
}

} // namespace bank::statements
