/*
 * Takes one imported statement line from TEMP_WYCIAG to its stored allocations in
 * TEMP_FADOWYCIAGU. Load comes first, since it sets the line, the shown side and the contractor
 * code on which the later steps work; LoadInvoices then prepares the contractor's invoices, kept
 * in TEMP_KILKAFA under the session number. Payments are typed, matched by title or spread over
 * that working list, with the rows read afresh for each operation. They reach the line only when
 * ConfirmOne or ConfirmSeveral replaces its allocations and sets its status in one transaction.
 */
#include "bank/statements/LineConfirmation.h"

#include "bank/statements/StatementImport.h"
#include "bank/statements/StatementText.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "core/lookups/AccountMasks.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "platform/db/ValueOf.h"

namespace bank::statements {

namespace {

// The side value tested throughout for an incoming line; a side with another value is handled as
// outgoing.
const QString kIn = QStringLiteral("111");

// The invoice search by number: open invoices of every contractor. The typed
// text is bound; it keeps its "anywhere in the number" meaning.
data::FieldFilter numberFilter(const QString& text) {
    return data::BuildFieldFilter(QStringLiteral("NUMFAK"), data::FieldKind::String, text,
                                  QStringLiteral("="), QStringLiteral("NUMER"));
}

// Rows of one invoice are summed, so parts of 60 and 40 with 60 paid give one balance of 40. The
// HAVING clause drops balances within 0.001 of zero but keeps negative ones. GROUP BY counts
// columns by position, so a column inserted among the first five changes the grouping.
QStringList foundInvoicesSql(const data::FieldFilter& f) {
    return {
        QStringLiteral("Select Z.KOD,K.NAZWA,Z.NUMFAK,Z.DATA_FAKTURY,Z.ROBR,MAX(Z.TERM_ZAPL) As TERM_ZAPL,"
                       "SUM(Z.WARTOSC) As WARTOSC,SUM(Z.ZAPLATA) As ZAPLATA,"
                       "SUM(Z.WARTOSC-Z.ZAPLATA) AS SALDO_FA"),
        QStringLiteral("FROM ZAPLATY Z LEFT JOIN KARTOD K ON Z.KOD=K.KOD"),
        QStringLiteral("WHERE ") + f.condition, QStringLiteral("GROUP BY 1,2,3,4,5"),
        QStringLiteral("Having NOT ( (sum(Z.wartosc)-sum(Z.zaplata) BETWEEN -0.001 and 0.001) )")};
}

} // namespace

// Gives the sign with which a payment counts towards the line's amount. On side 111 a row of robr
// 2 adds and one of robr 1 subtracts; on the other side it is the reverse. Payments of 100 (robr
// 2) and 20 (robr 1) on an incoming line therefore make 80.
int PaymentSign(const QString& side, int robr) {
    const bool in = side.trimmed() == kIn;
    return (in && robr == 1) || (!in && robr == 2) ? -1 : 1;
}

// The arithmetic form of the same rule, matching the expressions in the SQL of allocated(). For
// robr 1 the outgoing weight is 3-2=1, for robr 2 it is 3-4=-1, and side 111 negates both. It
// agrees with PaymentSign for these two values.
int AllocationWeight(const QString& side, int robr) {
    const int out = 3 - 2 * robr;
    return side.trimmed() == kIn ? -out : out;
}

// Text that begins like a code but cannot be read as one is malformed: "12a" is, while "123" is a
// whole number and passes. A plus, a minus or ten and more characters exempt the text, because
// SearchesByTaxNumber may take such input as a tax number.
ContractorText KindOfContractorText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return ContractorText::Empty;
    bool integer = false;
    t.toLongLong(&integer);
    if (t[0].isDigit() && !t.contains(u'-') && !t.contains(u'+') && t.size() < 10 && !integer)
        return ContractorText::Malformed;
    return ContractorText::Other;
}

// A leading plus is enough by itself. Otherwise the text must start with a digit and be longer
// than nine characters or hold a hyphen: "123456789" is not a tax number search, "1234567890" and
// "12-3" are.
bool SearchesByTaxNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.startsWith(u'+')) return true;
    return !t.isEmpty() && t[0].isDigit() && (t.size() > 9 || t.contains(u'-'));
}

QString DirectLineAccount(const QString& description, const QString& account) {
    // Without keyword accounts the description plays no part: the given account is kept and a
    // blank one gets the fixed default.
    if (!core::UsesKeywordBankAccounts())
        return account.trimmed().isEmpty() ? QStringLiteral("139-001-000") : account;
    const QString upper = description.toUpper();
    const auto has = [&](const char* word) { return upper.contains(QString::fromUtf8(word)); };
    QString result = account;
    // The tests are not exclusive and the last match wins, so their order is the priority. A
    // description with both PROWIZJA and UTARG ends with 140-00000. When no word matches, the
    // given account is returned, even if it is empty.
    if (has("PROWIZJA") || has("OPŁATA")) result = QStringLiteral("413-11900");
    if (has("PRZEKSI")) result = QStringLiteral("143-00000");
    if (has("WYNAGRODZ") || has("UMOWA-ZLECENIE")) result = QStringLiteral("234-20000");
    if (has("PRZELEW WEW")) result = QStringLiteral("141-00000");
    if (has("UTARG")) result = QStringLiteral("140-00000");
    return result;
}

// For "/IDC/123/INV/FV 7/TXT/x" the marks stand at 0, 8 and 17. The number is the 17-8-5=4
// characters from 13, "FV 7", and the tax number the 8-0-5=3 characters from 5, "123". Without
// /TXT/ the number runs to the end of the title.
SplitPaymentParts SplitPaymentTitle(const QString& title) {
    SplitPaymentParts parts;
    const qsizetype inv = title.indexOf(QStringLiteral("/INV/"));
    // Without /INV/ both parts stay empty, even when the title has an /IDC/ part.
    if (inv < 0) return parts;
    const qsizetype txt = title.indexOf(QStringLiteral("/TXT/"), inv);
    parts.invoiceNumber = (txt < 0 ? title.mid(inv + 5) : title.mid(inv + 5, txt - inv - 5)).trimmed();
    const qsizetype idc = title.indexOf(QStringLiteral("/IDC/"));
    // A tax number is taken only from before the invoice mark; otherwise the length computed here
    // would be negative.
    if (idc >= 0 && idc < inv) parts.taxNumber = title.mid(idc + 5, inv - idc - 5).trimmed();
    return parts;
}

LineConfirmation::LineConfirmation(core::TdmBazaFB& dm, core::TdmFBDane& dane)
    : dm_(dm), dane_(dane), invoices_(dm.IBDatabaseZORV()), found_(dm.IBDatabaseZORV()) {}
LineConfirmation::~LineConfirmation() = default;

fb::Database& LineConfirmation::database() {
    return dm_.IBDatabaseZORV();
}

// Runs the work in a transaction of its own and shows the error if it fails. Variables set inside
// the work may then describe changes that were undone, so callers test the answer before using
// them.
bool LineConfirmation::inTransaction(const std::function<void(fb::Transaction&)>& work) {
    const fb::Outcome done = fb::tryInOwnTransaction(database(), work);
    if (!done) core::interaction().message(done.error, QString(), core::MsgIcon::Error);
    return done.ok;
}

bool LineConfirmation::Load(int lineKey) {
    const auto row = fb::readRow(
        database(),
        QStringLiteral("Select KLUCZ,NR_PACZKI,LP,KOD,STRONA,KWOTA,TYTULEM,NAZWA_BKONTR,RACHUNEK,DATA "
                       "from TEMP_WYCIAG WHERE KLUCZ=:KLUCZ"),
        {{QStringLiteral("KLUCZ"), lineKey}});
    // When the key is not found, the line loaded before stays in place with its side, code and
    // chosen invoice.
    if (!row) return false;
    const std::vector<fb::Value>& r = *row;
    // The values are taken by position: the order of the SELECT columns and of the fields of
    // ConfirmedLine must be changed together.
    line_ =
        ConfirmedLine{fb::intValue(r[0]),        fb::intValue(r[1]), fb::intValue(r[2]), fb::intValue(r[3]),
                      r[4].toString().trimmed(), r[5].toMoney(),     r[6].toString(),    r[7].toString(),
                      r[8].toString().trimmed(), r[9].toDate()};
    // The state of the former line is dropped here. A chosen invoice left over would lend its date
    // and value to the next line's allocation.
    shownSide = line_.side;
    code = line_.code;
    chosen.reset();
    return true;
}

// Changes only the side shown. Signs are still worked out from line_.side until ConfirmOne has
// stored the switch.
void LineConfirmation::SwitchSide() {
    shownSide = shownSide == kIn ? QStringLiteral("222") : kIn;
}

core::Money LineConfirmation::allocated(fb::Transaction& tr) {
    // The side as the line holds it now: a confirmed switch has changed it.
    const auto side =
        fb::readRow(database(), tr, QStringLiteral("Select STRONA from TEMP_WYCIAG WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), line_.key}});
    // If the line's row is gone, the side in memory decides.
    const QString s = side ? side->at(0).toString().trimmed() : line_.side;
    const QString sql = s == kIn ? QStringLiteral("Select SUM( (2*ROBR-3)*KWOTA_PRZEL) As KWOTA_PRZEL")
                                 : QStringLiteral("Select SUM((3-2*ROBR)*KWOTA_PRZEL) As KWOTA_PRZEL");
    const auto row =
        fb::readRow(database(), tr, sql + QStringLiteral(" from TEMP_FADOWYCIAGU WHERE KLUCZP=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), line_.key}});
    return row ? row->at(0).toMoney() : core::Money();
}

core::Money LineConfirmation::Allocated() {
    core::Money sum;
    fb::inOwnTransaction(
        database(), [&](fb::Transaction& tr) { sum = allocated(tr); }, fb::ReadOnlyOptions());
    return sum;
}

// Falls below zero when more is allocated than the line amounts to.
core::Money LineConfirmation::Remaining() {
    return line_.amount - Allocated();
}

LineConfirmation::ContractorLabel LineConfirmation::Contractor(int contractor) {
    const auto row =
        fb::readRow(database(), QStringLiteral("Select NAZWA,MIEJSCE,ULICA from KARTOD WHERE KOD=:KOD"),
                    {{QStringLiteral("KOD"), contractor}});
    if (!row) return {};
    // The outer trim removes the joining space when the place or the street is blank.
    return {row->at(0).toString().trimmed(),
            (row->at(1).toString().trimmed() + u' ' + row->at(2).toString().trimmed()).trimmed()};
}

void LineConfirmation::LoadInvoices(int contractor) {
    // The code is set before the procedure runs and stays set if it fails, so RowAccount and the
    // confirmations work with this contractor from here on.
    code = contractor;
    inTransaction([&](fb::Transaction& tr) {
        fb::execute(
            database(), tr,
            QStringLiteral("EXECUTE PROCEDURE P_WPAKUJFAKTURYWYCIAGU(2, :PACZKA, :KOD, :KLUCZ, :KOMP)"),
            {{QStringLiteral("PACZKA"), line_.batch},
             {QStringLiteral("KOD"), contractor},
             {QStringLiteral("KLUCZ"), line_.key},
             {QStringLiteral("KOMP"), core::g().SessionNumber}});
    });
}

void LineConfirmation::OpenInvoices() {
    // Uses the same filter and order as Rows(), so the shown list and the calculations follow one
    // sequence. An error here goes to the caller rather than into a message.
    invoices_.openOrThrow(QStringLiteral("Select * from TEMP_KILKAFA WHERE KOMPUTER=:PKOMP\n"
                                         "ORDER BY TERM_ZAPL,NUMFAK"),
                          {{QStringLiteral("PKOMP"), core::g().SessionNumber}});
}

// Returns a copy of the session's working list, read in a transaction of its own. It shows
// committed payments only, so the methods below take it before they begin to write.
std::vector<InvoiceRow> LineConfirmation::Rows() {
    std::vector<InvoiceRow> rows;
    fb::inOwnTransaction(
        database(),
        [&](fb::Transaction& tr) {
            fb::Query q(database(), tr);
            q.setSql(QStringLiteral("Select KLUCZYK,LP,ROBR,NUMFAK,RODZAJ,KONTO,TRESC,DATA_FAKTURY,TERM_ZAPL,"
                                    "WARTOSC,ZAPLATA,ROZNICA,WPLATA from TEMP_KILKAFA WHERE KOMPUTER=:PKOMP "
                                    "ORDER BY TERM_ZAPL,NUMFAK"));
            q.setParam(QStringLiteral("PKOMP"), core::g().SessionNumber);
            for (q.open(); !q.eof(); q.next())
                rows.push_back({fb::intValue(q.field(0)), fb::intValue(q.field(1)), fb::intValue(q.field(2)),
                                q.field(3).toString().trimmed(), q.field(4).toString().trimmed(),
                                q.field(5).toString().trimmed(), q.field(6).toString(), q.field(7).toDate(),
                                q.field(8).toDate(), q.field(9).toMoney(), q.field(10).toMoney(),
                                q.field(11).toMoney(), q.field(12).toMoney()});
        },
        fb::ReadOnlyOptions());
    return rows;
}

ListSums LineConfirmation::Sums() {
    ListSums s;
    const bool invoiceInTitle = line_.title.contains(QStringLiteral("/INV/"));
    for (const InvoiceRow& r : Rows()) {
        // The stored side is used here, not the one shown, so SwitchSide alone does not change the
        // total.
        const core::Money signedPayment = r.payment * PaymentSign(line_.side, r.robr);
        s.sum += signedPayment;
        if (!r.payment.isZero()) {
            ++s.paidRows;
            // Each paid row overwrites these fields; they hold good only when exactly one row was
            // paid, and are cleared after the loop otherwise.
            s.onlyPaidRow = r.kluczyk;
            s.onlyNumber = r.numfak;
            s.onlyPayment = signedPayment;
        } else if (invoiceInTitle && !r.numfak.isEmpty() && line_.title.contains(r.numfak)) {
            // Suggests an unpaid row whose number occurs in the title, but only if the title has
            // an /INV/ part. With several such rows the last one is kept.
            s.placeOn = r.kluczyk;
        }
    }
    if (s.paidRows != 1) {
        s.onlyPaidRow = 0;
        s.onlyNumber.clear();
        s.onlyPayment = core::Money();
    }
    return s;
}

// An account already on the row wins; a blank one is derived from robr and the current contractor
// code, so LoadInvoices has to set the code first.
QString LineConfirmation::RowAccount(int robr, const QString& konto) const {
    return konto.trimmed().isEmpty() ? core::ContractorSettlementAccount(robr, code) : konto.trimmed();
}

std::vector<FoundInvoice> LineConfirmation::FindInvoices(const QString& text) {
    std::vector<FoundInvoice> found;
    const data::FieldFilter f = numberFilter(text);
    // A text that gives no condition finds nothing and sends no query.
    if (f.isEmpty()) return found;
    fb::inOwnTransaction(
        database(),
        [&](fb::Transaction& tr) {
            fb::Query q(database(), tr);
            q.setSql(foundInvoicesSql(f).join(u' '));
            f.bind(q);
            // Fields 4 and 5 are read in swapped order: FoundInvoice takes the due date before
            // robr, while the query must keep robr among its grouped columns.
            for (q.open(); !q.eof(); q.next())
                found.push_back({fb::intValue(q.field(0)), q.field(1).toString().trimmed(),
                                 q.field(2).toString().trimmed(), q.field(3).toDate(), q.field(5).toDate(),
                                 fb::intValue(q.field(4)), q.field(6).toMoney(), q.field(7).toMoney(),
                                 q.field(8).toMoney()});
        },
        fb::ReadOnlyOptions());
    return found;
}

void LineConfirmation::OpenFoundInvoices(const QString& text) {
    const data::FieldFilter f = numberFilter(text);
    found_.openOrThrow(foundInvoicesSql(f).join(u'\n'), f.params);
}

QString LineConfirmation::ChooseInvoice(const FoundInvoice& invoice) {
    QString konto;
    for (const InvoiceRow& r : Rows())
        if (r.numfak == invoice.numfak && r.invoiceDate == invoice.invoiceDate) konto = r.konto;
    konto = RowAccount(invoice.robr, konto);
    inTransaction([&](fb::Transaction& tr) {
        fb::execute(
            database(), tr,
            QStringLiteral("UPDATE TEMP_KILKAFA SET WPLATA=:WPLATA,KONTO=:KONTO WHERE KOMPUTER=:PKOMP AND "
                           "NUMFAK=:NUMFAK AND DATA_FAKTURY=:DATA"),
            {{QStringLiteral("WPLATA"), invoice.open},
             {QStringLiteral("KONTO"), konto},
             {QStringLiteral("PKOMP"), core::g().SessionNumber},
             {QStringLiteral("NUMFAK"), invoice.numfak},
             {QStringLiteral("DATA"), invoice.invoiceDate}});
    });
    // The choice is remembered even when the invoice is not in the working list and the update
    // touches no row. ConfirmOne takes robr, date, value and balance from it.
    chosen = invoice;
    return konto;
}

// Proposes the amount for a row. With value 100 and 40 paid the balance is 60: a difference of 25
// proposes 25, one of 80 proposes 60, and zero or less also proposes 60. A correction with a
// negative balance is proposed whole, because a positive difference is never below it.
core::Money LineConfirmation::DefaultPayment(const InvoiceRow& row, core::Money difference) const {
    if (!row.payment.isZero()) return row.payment;
    const core::Money open = row.value - row.paid;
    if (difference > core::Money() && difference < open) return difference;
    return open;
}

// Works in the caller's transaction, so a series of payments is kept or undone as a whole.
void LineConfirmation::writePayment(fb::Transaction& tr, int kluczyk, core::Money amount,
                                    const QString& konto) {
    fb::execute(database(), tr,
                QStringLiteral("UPDATE TEMP_KILKAFA SET WPLATA=:KWOTA,KONTO=:KONTO WHERE KOMPUTER=:PKOMP AND "
                               "KLUCZYK=:KLUCZYK"),
                {{QStringLiteral("KWOTA"), amount},
                 {QStringLiteral("KONTO"), konto},
                 {QStringLiteral("PKOMP"), core::g().SessionNumber},
                 {QStringLiteral("KLUCZYK"), kluczyk}});
}

// The list is read first because the row's robr and account are needed for the booking account. A
// key not in the list answers false without a message. An amount of zero makes the row count as
// unpaid again.
bool LineConfirmation::SetPayment(int kluczyk, core::Money amount) {
    for (const InvoiceRow& r : Rows()) {
        if (r.kluczyk != kluczyk) continue;
        const QString konto = RowAccount(r.robr, r.konto);
        return inTransaction([&](fb::Transaction& tr) { writePayment(tr, kluczyk, amount, konto); });
    }
    return false;
}

int LineConfirmation::PayInvoicesOfDate(const QDate& date) {
    int paid = 0;
    const std::vector<InvoiceRow> rows = Rows();
    const bool ok = inTransaction([&](fb::Transaction& tr) {
        paid = 0;
        for (const InvoiceRow& r : rows) {
            if (r.invoiceDate != date) continue;
            // A payment already entered is kept, but the row still gets its account and is counted
            // in the answer.
            writePayment(tr, r.kluczyk, r.payment.isZero() ? r.value - r.paid : r.payment,
                         RowAccount(r.robr, r.konto));
            ++paid;
        }
    });
    // After a failure nothing was stored, so the count reached inside the work is not reported.
    return ok ? paid : 0;
}

int LineConfirmation::AllocateByTitle() {
    const std::vector<InvoiceRow> rows = Rows();
    core::Money listed;
    for (const InvoiceRow& r : rows)
        listed += r.payment;
    const core::Money left = listed.isZero() ? line_.amount : line_.amount - listed;
    // What is left only decides whether matching starts; it does not limit the payments. Each
    // fitting row without a payment takes its full balance, so the total may pass the line's
    // amount. With 100 on the line and 100 listed nothing is matched.
    if (!(left > core::Money())) return 0;
    const QString title = NormalisedTitle(line_.title);
    int last = 0;
    const bool ok = inTransaction([&](fb::Transaction& tr) {
        last = 0;
        for (const InvoiceRow& r : rows) {
            if (!r.payment.isZero() || r.numfak.isEmpty() || !InvoiceFitsTitle(r.numfak, title)) continue;
            writePayment(tr, r.kluczyk, r.value - r.paid, RowAccount(r.robr, r.konto));
            last = r.kluczyk;
        }
    });
    // Answers the key of the last row filled; zero means no match, nothing left to allocate, or a
    // failed save.
    return ok ? last : 0;
}

// Covers the rows in due date order until the difference is used up. With 100 and balances of 60,
// -10 and 80 the payments are 60, -10 and 50: what is left goes 40, 50, 0. True means that the
// work was committed, even if no row could take a payment.
bool LineConfirmation::SpreadDifference(core::Money difference) {
    core::Money v = difference;
    if (!(v > core::Money())) return false;
    const std::vector<InvoiceRow> rows = Rows();
    return inTransaction([&](fb::Transaction& tr) {
        core::Money left = v;
        for (const InvoiceRow& r : rows) {
            if (!(left > core::Money())) break;
            const core::Money open = r.value - r.paid;
            // Settled rows, rows with a payment and rows that count against the line are passed
            // over; paying one of the last kind would widen the difference.
            if (open.isZero() || !r.payment.isZero() || PaymentSign(line_.side, r.robr) < 0) continue;
            // A correction's negative balance is taken whole and raises what is left.
            const core::Money pay = left > open ? open : left;
            writePayment(tr, r.kluczyk, pay, RowAccount(r.robr, r.konto));
            left -= pay;
        }
    });
}

bool LineConfirmation::AddOverpayment(core::Money difference) {
    const std::vector<InvoiceRow> rows = Rows();
    // The row has a fixed key, so the working list can hold one overpayment at a time. A second
    // one is refused before a number is drawn.
    for (const InvoiceRow& r : rows)
        if (r.kluczyk == kOverpaymentRow) {
            core::interaction().message(QStringLiteral("Nadpłata tej pozycji wyciągu jest już założona."));
            return false;
        }
    const auto kind = core::interaction().inputBox(
        QStringLiteral("Nadpłata dotyczy "), QStringLiteral("1:Zakupu 2:Sprzedaży"),
        line_.side == kIn ? QStringLiteral("2") : QStringLiteral("1"));
    // Cancelling this question abandons the overpayment, while cancelling the note below only
    // leaves the note empty.
    if (!kind) return false;
    // Only one of the two kinds makes a settlement side.
    const QString k = kind->trimmed();
    if (k != u"1" && k != u"2") return false;
    const int robr = k.toInt();
    const QString note =
        core::interaction()
            .inputBox(QStringLiteral("Tresc(uwagi)"), QStringLiteral("Treść(uwagi)"), QString())
            .value_or(QString());

    // The new row shares the LP of the last listed row, or takes 0 in an empty list.
    const int lp = rows.empty() ? 0 : rows.back().lp;
    const QString konto = core::ContractorSettlementAccount(robr, code);

    const QString activeYear = core::GetActiveYear();
    core::TDaneLicznika& request = core::DocNumberRequest();
    // The request is a shared object: it is reset before filling so that no field of an earlier
    // numbering remains in it.
    request = core::TDaneLicznika{};
    request.RDOK = QStringLiteral("PP");
    request.REJ = core::g().ActiveRegister.toInt();
    request.MC = line_.date.month();
    request.ROK = activeYear.toInt();
    request.DATA = line_.date;
    request.TYP = QStringLiteral("PP");
    request.TYPLICZ = QStringLiteral("R");
    request.MAG.clear();

    // The number is drawn in the ledger module's transaction and the row
    // written in it too, so that a row that cannot be written gives it back.
    // A transaction the module holds open for its lists is kept open.
    fb::Transaction& tr = dane_.IBTRFK();
    // Decides who ends the transaction. One started here is fully committed or rolled back; one
    // already active gets the retaining forms, which keep it open.
    const bool own = !tr.active();
    try {
        if (own) tr.start();
        const QString number = dane_.NextDocumentNumberInDataModule(
            QStringLiteral("NRPP") + activeYear, core::DefaultNumberPattern(QStringLiteral("PP")));
        // A missing number is thrown so that it takes the same path of rollback and message as a
        // database error.
        if (number.isEmpty())
            throw fb::Error(fb::ErrorCategory::Other, QStringLiteral("Nie nadano numeru nadpłaty."));
        // Value, paid and balance are zero and only WPLATA carries the amount, so SpreadDifference
        // passes over this row. ConfirmSeveral recognises it by the '#PP' kind.
        fb::execute(
            database(), tr,
            QStringLiteral(
                "INSERT INTO TEMP_KILKAFA(KOMPUTER,Kluczyk,LP,Kolejnosc,Kod_gmina,REJ,KOD,KOD2,DATA_FAKTURY,"
                "TERM_ZAPL,DATA_WPLYWU,DATA_DWP,DATA_ZAPL,NUMFAK,ROBR,WARTOSC,ZAPLATA,ROZNICA,WPLATA,SYM_WAL,"
                "WART_WALUTA,ZAPLATA_WALUTA,ROZNICA_WALUTA,KURS,KURS_ZAPLATA,Rodzaj,KONTO,TRESC,NR_PACZKI,FV,"
                "JAKPLACI,FANO,STATUS,NUMPOFAK,NR_NOTY,NAZWAREJ,IDENT,KLUCZ_ZAPL) "
                "VALUES(:KOMPUTER,:KLUCZYK,:LP,"
                ":LP,0,0,:KOD,0,:DATA,:DATA,:DATA,:DATA,:DATA,:NUMFAK,:ROBR,0,0,0,:WPLATA,'',0,0,0,0,0,'#PP',"
                ":KONTO,:TRESC,0,1,1,5,'','','','','',0)"),
            {{QStringLiteral("KOMPUTER"), core::g().SessionNumber},
             {QStringLiteral("KLUCZYK"), kOverpaymentRow},
             {QStringLiteral("LP"), lp},
             {QStringLiteral("KOD"), code},
             {QStringLiteral("DATA"), line_.date},
             {QStringLiteral("NUMFAK"), number},
             {QStringLiteral("ROBR"), robr},
             {QStringLiteral("WPLATA"), difference},
             {QStringLiteral("KONTO"), konto},
             {QStringLiteral("TRESC"), note.left(50)}});
        own ? tr.commit() : tr.commitRetaining();
    } catch (const std::exception& e) {
        // The start itself may have failed, in which case there is nothing to roll back.
        if (tr.active()) own ? tr.rollback() : tr.rollbackRetaining();
        const auto* dbError = dynamic_cast<const fb::Error*>(&e);
        core::interaction().message(dbError ? dbError->text() : QString::fromUtf8(e.what()), QString(),
                                    core::MsgIcon::Error);
        return false;
    }
    return true;
}

// Stores the line's account for the contractor unless some contractor already has it in BENEF or
// BENEF_KD, so a confirmation does not take an account from its present holder. It writes in the
// caller's transaction and is undone with it.
void LineConfirmation::LearnAccount(fb::Database& db, fb::Transaction& tr, int contractor,
                                    const QString& account) {
    if (contractor <= 0) return;
    const QString a = account.trimmed();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("Select KOD,RACHUNEK FROM BENEF WHERE RACHUNEK=:RACHUNEK UNION ALL "
                            "Select KOD,RACHUNEK FROM BENEF_KD WHERE RACHUNEK=:RACHUNEK ORDER BY 2"));
    q.setParam(QStringLiteral("RACHUNEK"), a);
    for (q.open(); !q.eof(); q.next())
        if (q.field(1).toString().trimmed() == a) return;
    q.close();
    // The account typed on the contractor's card may already be its row
    // (KOD, KONTO) without RACHUNEK: that row is completed, not doubled.
    fb::execute(
        db, tr,
        QStringLiteral("UPDATE OR INSERT INTO BENEF_KD(KOD,KONTO,RACHUNEK) VALUES(:KOD,:KONTO,:RACHUNEK) "
                       "MATCHING (KOD,KONTO)"),
        {{QStringLiteral("KOD"), contractor}, {QStringLiteral("KONTO"), a}, {QStringLiteral("RACHUNEK"), a}});
}

Confirmed LineConfirmation::ConfirmOne(const SinglePayment& p) {
    bool keepOpen = false;
    if (p.payment != line_.amount) {
        const int answer = core::interaction().choice(
            QStringLiteral("Twój wybór "),
            QStringLiteral("Wpisana kwota nie zgadza sie z przelewem !!!\nCzy napewno zaksiegować ?"),
            {QStringLiteral(" &1 NIE"), QStringLiteral(" &2 TAK-będą dopisane kolejne faktury")}, 0);
        // Only the second button, index 1, goes on; the first one and any other answer leave
        // everything unchanged, including the chosen invoice.
        if (answer != 1) return Confirmed::Not;
        keepOpen = true;
    }
    if (p.account.trimmed().isEmpty()) {
        core::interaction().message(QStringLiteral("Nie wprowadzono konta"));
        return Confirmed::Not;
    }
    fb::Database& db = database();
    const QString number = p.number.trimmed();
    const bool ok = inTransaction([&](fb::Transaction& tr) {
        // An earlier allocation of the same number and contractor is removed first, so confirming
        // again replaces it instead of counting it twice. A payment of zero stops at this removal
        // and adds no row.
        fb::execute(db, tr,
                    QStringLiteral(
                        "DELETE FROM TEMP_FADOWYCIAGU WHERE KLUCZP=:KLUCZP AND KOD=:KOD AND NUMFAK=:NUMFAK"),
                    {{QStringLiteral("KLUCZP"), line_.key},
                     {QStringLiteral("KOD"), code},
                     {QStringLiteral("NUMFAK"), number}});
        if (!p.payment.isZero()) {
            fb::Value robr = 0, date, value = core::Money(), open = core::Money();
            // The invoice's data come from the chosen invoice if there is one. Otherwise they are
            // looked up by number and contractor in the highest batch, which leaves the balance at
            // zero.
            if (chosen) {
                robr = chosen->robr;
                date = chosen->invoiceDate;
                value = chosen->value;
                open = chosen->open;
            } else if (code != kAccountContractor && !number.isEmpty()) {
                const auto batch = fb::readRow(
                    db, tr,
                    QStringLiteral(
                        "select max(nr_paczki) as pa from zaplaty where numfak=:NUMFAK and kod=:KOD"),
                    {{QStringLiteral("NUMFAK"), number}, {QStringLiteral("KOD"), code}});
                // MAX gives a row even when nothing matches, with NULL in it, so the presence of a
                // row is not enough.
                if (batch && !batch->at(0).isNull()) {
                    const auto inv = fb::readRow(
                        db, tr,
                        QStringLiteral("select FIRST 1 robr,(select max(data_faktury) from zaplaty where "
                                       "nr_paczki=:PA),wartosc from zaplaty where nr_paczki=:PA"),
                        {{QStringLiteral("PA"), batch->at(0)}});
                    if (inv) {
                        robr = fb::intValue(inv->at(0));
                        date = inv->at(1);
                        value = inv->at(2).toMoney();
                    }
                }
            }
            fb::execute(
                db, tr,
                QStringLiteral("INSERT INTO TEMP_FADOWYCIAGU(KLUCZP,NR_PACZKI,KOD,ROBR,NUMFAK,DATA_FAKTURY,"
                               "WARTOSC,SALDO_FA,KWOTA_PRZEL,KONTO,STRONA,TRESC) VALUES(:KLUCZP,:NR_PACZKI,"
                               ":KOD,:ROBR,:NUMFAK,:DATA_FAKTURY,:WARTOSC,:SALDO_FA,:KWOTA_PRZEL,:KONTO,"
                               ":STRONA,:TRESC)"),
                {{QStringLiteral("KLUCZP"), line_.key},
                 {QStringLiteral("NR_PACZKI"), line_.batch},
                 {QStringLiteral("KOD"), code},
                 {QStringLiteral("ROBR"), robr},
                 {QStringLiteral("NUMFAK"), number},
                 {QStringLiteral("DATA_FAKTURY"), date},
                 {QStringLiteral("WARTOSC"), value},
                 {QStringLiteral("SALDO_FA"), open},
                 {QStringLiteral("KWOTA_PRZEL"), p.payment},
                 {QStringLiteral("KONTO"), p.account.trimmed()},
                 {QStringLiteral("STRONA"), line_.side},
                 {QStringLiteral("TRESC"), p.description.left(50)}});
        }
        // A payment equal to the line settles it without a sum. In the other case the allocations
        // are added up: on a line of 100 with 60 already stored, a further 40 that counts
        // positively gives 100 and the status ReadyToPost.
        if (p.payment == line_.amount) {
            fb::execute(
                db, tr,
                QStringLiteral("UPDATE TEMP_WYCIAG SET STATUS=1,KOD=:KOD,SUMA_WPL=:SUMA WHERE KLUCZ=:KLUCZ"),
                {{QStringLiteral("KOD"), code},
                 {QStringLiteral("SUMA"), p.payment},
                 {QStringLiteral("KLUCZ"), line_.key}});
        } else {
            // The side shown reaches the line here, and only here.
            const core::Money s = allocated(tr);
            fb::execute(
                db, tr,
                QStringLiteral("UPDATE TEMP_WYCIAG SET STATUS=:STATUS,KOD=:KOD,SUMA_WPL=:SUMA,strona=:strona "
                               "WHERE KLUCZ=:KLUCZ"),
                {{QStringLiteral("STATUS"), s == line_.amount ? ReadyToPost : Located},
                 {QStringLiteral("KOD"), code},
                 {QStringLiteral("SUMA"), s},
                 {QStringLiteral("strona"), shownSide},
                 {QStringLiteral("KLUCZ"), line_.key}});
        }
        LearnAccount(db, tr, code, line_.account);
    });
    if (!ok) return Confirmed::Not;
    // The side in memory follows only after the commit, so a failed save leaves it equal to the
    // stored one.
    if (p.payment != line_.amount) line_.side = shownSide;
    // Cleared so that the next invoice added to a line kept open is not stored with the data of
    // this one.
    chosen.reset();
    return keepOpen ? Confirmed::KeepOpen : Confirmed::Closed;
}

// Turns the whole working list into allocations of the line. The list total is compared with
// signs, so a correction lowers it; a mismatch needs the user's consent but, unlike in ConfirmOne,
// does not keep the window open.
Confirmed LineConfirmation::ConfirmSeveral(const QString& contractorName) {
    const std::vector<InvoiceRow> rows = Rows();
    core::Money listed;
    for (const InvoiceRow& r : rows)
        listed += r.payment * PaymentSign(line_.side, r.robr);
    if (listed != line_.amount) {
        const int answer = core::interaction().choice(
            QStringLiteral("Twój wybór "),
            QStringLiteral("Wpisane faktury nie zgadzają sie z przelewem !!!\nCzy napewno zaksiegować ?"),
            {QStringLiteral(" &1 NIE"), QStringLiteral(" &2 TAK-będą dopisane kolejne faktury")}, 0);
        if (answer != 1) return Confirmed::Not;
    }
    fb::Database& db = database();
    const QString description = (QStringLiteral("F-ra:") + contractorName).left(50);
    const bool ok = inTransaction([&](fb::Transaction& tr) {
        // All deletions come before the insertions. Were they paired row by row, a second row with
        // the same number would delete the allocation just written for the first. Rows without a
        // payment are included, so a withdrawn payment also loses its earlier allocation.
        for (const InvoiceRow& r : rows)
            fb::execute(
                db, tr,
                QStringLiteral("DELETE FROM TEMP_FADOWYCIAGU WHERE KLUCZP=:KLUCZP  AND NUMFAK=:NUMFAK"),
                {{QStringLiteral("KLUCZP"), line_.key}, {QStringLiteral("NUMFAK"), r.numfak}});
        core::Money s;
        for (const InvoiceRow& r : rows) {
            if (r.payment.isZero()) continue;
            // An overpayment row keeps its own note, if it has one, and is marked with FANO 5;
            // other rows get the common description and 0.
            const bool overpayment = r.rodzaj == u"#PP";
            const QString note = r.tresc.trimmed();
            fb::execute(
                db, tr,
                QStringLiteral("INSERT INTO TEMP_FADOWYCIAGU(KLUCZP,NR_PACZKI,KOD,ROBR,NUMFAK,DATA_FAKTURY,"
                               "WARTOSC,SALDO_FA,KWOTA_PRZEL,KONTO,STRONA,TRESC,FANO) VALUES(:KLUCZP,"
                               ":NR_PACZKI,:KOD,:ROBR,:NUMFAK,:DATA_FAKTURY,:WARTOSC,:SALDO_FA,:KWOTA_PRZEL,"
                               ":KONTO,:STRONA,:TRESC,:FANO)"),
                {{QStringLiteral("KLUCZP"), line_.key},
                 {QStringLiteral("NR_PACZKI"), line_.batch},
                 {QStringLiteral("KOD"), code},
                 {QStringLiteral("ROBR"), r.robr},
                 {QStringLiteral("NUMFAK"), r.numfak},
                 {QStringLiteral("DATA_FAKTURY"), r.invoiceDate},
                 {QStringLiteral("WARTOSC"), r.value},
                 {QStringLiteral("SALDO_FA"), r.open},
                 {QStringLiteral("KWOTA_PRZEL"), r.payment},
                 {QStringLiteral("KONTO"), RowAccount(r.robr, r.konto)},
                 {QStringLiteral("STRONA"), line_.side},
                 {QStringLiteral("TRESC"), overpayment && !note.isEmpty() ? note.left(50) : description},
                 {QStringLiteral("FANO"), overpayment ? 5 : 0}});
            s += r.payment * PaymentSign(line_.side, r.robr);
        }
        // Other allocations of the line stay: the status follows all of them.
        const core::Money all = s == line_.amount ? s : allocated(tr);
        fb::execute(db, tr,
                    QStringLiteral(
                        "UPDATE TEMP_WYCIAG SET STATUS=:STATUS,KOD=:KOD,SUMA_WPL=:SUMA WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("STATUS"), all == line_.amount ? ReadyToPost : Located},
                     {QStringLiteral("KOD"), code},
                     {QStringLiteral("SUMA"), all},
                     {QStringLiteral("KLUCZ"), line_.key}});
        LearnAccount(db, tr, code, line_.account);
    });
    return ok ? Confirmed::Closed : Confirmed::Not;
}

// Needs a loaded line with an account and a positive contractor code; otherwise it answers false
// without a message.
bool LineConfirmation::AssignAccountToContractor(int contractor) {
    const QString account = line_.account.trimmed();
    if (contractor <= 0 || account.isEmpty()) return false;
    return inTransaction([&](fb::Transaction& tr) {
        fb::execute(database(), tr,
                    QStringLiteral(
                        "update or insert into benef_kd (kod,konto,rachunek) values(:KOD,:KONTO,:RACHUNEK)"),
                    {{QStringLiteral("KOD"), contractor},
                     {QStringLiteral("KONTO"), account},
                     {QStringLiteral("RACHUNEK"), account}});
        // Reaches every line with this account, not just the loaded one, except those of status 3.
        // The line in memory is not changed, so it has to be loaded again to show the new
        // contractor.
        fb::execute(
            database(), tr,
            QStringLiteral("UPDATE TEMP_WYCIAG SET KOD=:KOD,STATUS=2 WHERE RACHUNEK=:RACHUNEK AND STATUS<>3"),
            {{QStringLiteral("KOD"), contractor}, {QStringLiteral("RACHUNEK"), account}});
    });
}

} // namespace bank::statements
