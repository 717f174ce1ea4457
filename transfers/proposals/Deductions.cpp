/*
 * Moves part of a purchase invoice from payment to a fund account, and takes it back, keeping the
 * register entry, the yearly ledger table and the payment row in step. The booking and cancelling
 * entry points are thin wrappers: guarded picks the save the work runs on, and with it whether a
 * failure is thrown on or shown and answered with false. Booking first removes the invoice's
 * earlier deduction lines in that fiscal year, then numbers and writes the new ones. Every ledger
 * line written or deleted goes with a matching turnover change. Checks that fail throw, so
 * statements already executed stay in the transaction until the caller rolls it back.
 */
#include "transfers/proposals/Deductions.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QDateTime>
#include <stdexcept>
#include <utility>

namespace transfers {

namespace {

// A failure whose text is shown as it stands (by the save seam too).
class DeductionError : public core::SaveRefused {
public:
    explicit DeductionError(const QString& text) : core::SaveRefused(text) {}
};

// Gives the ROKMC form with a two-digit month: 5 March 2024 becomes "2024.03". Ledger lines and
// payment rows store this text, and the closed-month check takes it too.
QString periodOf(const QDate& d) {
    return QStringLiteral("%1.%2").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0'));
}

// The fiscal year of the date's month, checked against the ledger tables.
QString fiscalYearOf(fb::Database& db, fb::Transaction& tr, const QDate& d) {
    // FinancialYearOf takes the month first and without a separator, unlike periodOf: 5 March 2024
    // is passed as "032024".
    const QString month = QStringLiteral("%1%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
    const QString year = core::FinancialYearOf(month);
    try {
        // The year becomes part of a table name, which SQL cannot bind as a parameter, so it has
        // to pass this check before any statement is built from it.
        return core::checkedYear(db, tr, year);
    } catch (const std::invalid_argument&) {
        // Turned into a DeductionError so that the operator reads which ledger table is absent,
        // for example "Brak tabeli FK_2024", instead of the text of the invalid_argument.
        throw DeductionError(QStringLiteral("Brak tabeli FK_") + year);
    }
}

// Reads the whole result into memory and closes the query before returning, so callers can delete
// or update the same rows without a cursor still open on them.
std::vector<std::vector<fb::Value>> readRows(fb::Database& db, fb::Transaction& tr, const QString& sql,
                                             const fb::Params& params) {
    fb::Query q(db, tr);
    q.setSql(sql);
    fb::bind(q, params);
    std::vector<std::vector<fb::Value>> out;
    for (q.open(); !q.eof(); q.next())
        out.push_back(q.row());
    q.close();
    return out;
}

// The monthly balance of the year through the save seam; throws what the server says.
void turnover(core::Save& save, const QString& year, const QString& rokMc, core::Money ma, core::Money wn,
              const QString& account) {
    // The parameters come as Ma then Wn, but addToMonthBalance is given Wn then Ma. Both are
    // Money, so the compiler will not notice a swap; keep the order in mind when adding a call.
    save.addToMonthBalance(year, rokMc, 1, account, wn, ma);
}

// Picks the operator's text by the type of the failure. The typed errors are tried first because
// what() is only the fallback, read as UTF-8.
QString failureText(const std::exception& e) {
    if (const auto* d = dynamic_cast<const DeductionError*>(&e)) return d->text();
    if (dynamic_cast<const core::ClosedMonthError*>(&e)) return core::ClosedMonthText();
    if (const auto* b = dynamic_cast<const core::BusyError*>(&e)) return b->text();
    if (const auto* f = dynamic_cast<const fb::Error*>(&e)) return f->text();
    return QString::fromUtf8(e.what());
}

// Runs work in byHand, a save never run, for a caller that starts and
// finishes the transaction itself: a failure is shown here (after abandon,
// when given) and answers false.
template <typename Work> bool byHandSave(core::Save& byHand, Work&& work, core::TdmZapis* zapis) {
    try {
        work(byHand);
        return true;
    } catch (const std::exception& e) {
        // The text is taken first, then the writer's save is abandoned, and only then is the
        // message shown, so the save is not left pending while the operator reads it.
        const QString text = failureText(e);
        if (zapis) zapis->AbandonSave();
        core::interaction().message(text);
        return false;
    }
}

// Runs work inside the save running on tr: a failure is thrown on to that
// save, which rolls back, repeats a conflict and shows the failure once.
// Called by hand outside a save (the caller starting and finishing the
// transaction), work gets a save of its own over tr (byHandSave).
template <typename Work> bool guarded(fb::Database& db, fb::Transaction& tr, Work&& work) {
    // Inside a running save the answer can only be true, since a failure leaves as an exception. A
    // caller there must let it pass and not count on false.
    if (core::Save* running = core::Save::runningOn(tr)) {
        work(*running);
        return true;
    }
    core::Save byHand(db, tr);
    return byHandSave(byHand, std::forward<Work>(work), nullptr);
}

// The same over the writer's transaction.
template <typename Work> bool guarded(core::TdmZapis& zapis, Work&& work) {
    // Here the running save is looked up by the writer module. Without one, the writer is handed
    // to byHandSave so that its save is abandoned on failure.
    if (core::Save* running = core::Save::runningOn(zapis)) {
        work(*running);
        return true;
    }
    core::Save byHand(zapis);
    return byHandSave(byHand, std::forward<Work>(work), &zapis);
}

// The ledger lines of the package's deduction in the year: removed, their
// turnovers taken back.
void removeLines(core::Save& save, const QString& year, const QString& condition, const fb::Params& params) {
    // The condition is pasted into the SQL as text, so it must be a fixed string from this code,
    // with its values bound through params.
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    const QString table = QStringLiteral("FK_") + year;
    const auto lines = readRows(db, tr,
                                QStringLiteral("SELECT KLUCZ, ROKMC, KONTO, KWOTA_WN, KWOTA_MA FROM ") +
                                    table + QStringLiteral(" WHERE ") + condition,
                                params);
    for (const auto& line : lines) {
        const QString rokMc = line.at(1).toString();
        // Checked for each line before its deletion, because the old lines may lie in another
        // month than the new deduction. One line in a closed month throws and stops the whole
        // removal.
        save.refuseClosed(rokMc);
        fb::execute(db, tr, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), line.at(0)}});
        // Both amounts are negated: a line with Wn 100.00 and Ma 0 adds -100.00 to the Wn turnover
        // of its own month and account.
        turnover(save, year, rokMc, -line.at(4).toMoney(), -line.at(3).toMoney(), line.at(2).toString());
    }
}

// One ledger line still to be written. Booking fills either wn or ma and leaves the other at zero.
struct Line {
    QString account;
    core::Money wn, ma;
    int fund = 1; // 1 to 3: whose title and symbol the line carries
};

// Writes a deduction in a fixed order: total and fund, checks, register entry, removal of old
// lines, new lines with turnovers, payment row. The checks on fund, month and year come before the
// first write.
void book(core::Save& save, const DeductionInvoice& inv, const QDate& date) {
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    core::Money total;
    int fund = inv.fund;
    const bool twoFunds = core::UsesTwoFundDeductions();
    if (twoFunds) {
        // With several funds the total is the sum of the parts, and the fund recorded on the
        // register entry and payment row is the last one with a non-zero part. Parts of 100, 0 and
        // 50 give a total of 150 and fund 3.
        fund = 0;
        for (int i = 0; i < 3; ++i) {
            const core::Money part = inv.parts[static_cast<size_t>(i)].value_or(core::Money());
            total += part;
            if (!part.isZero()) fund = i + 1;
        }
    } else {
        total = inv.deduction;
    }
    // Comes before the fund check, so an invoice with nothing to deduct passes even when its fund
    // is 0.
    if (total.isZero()) return;
    // The fund number indexes the titles and symbols at fund - 1 and names the account setting, so
    // a value outside 1 to 3 must not get further.
    if (fund < 1 || fund > 3)
        throw DeductionError(QStringLiteral("Nieprawidłowy numer funduszu: ") + QString::number(fund));

    const QString period = periodOf(date);
    save.refuseClosed(period);
    const QString year = fiscalYearOf(db, tr, date);
    const QString table = QStringLiteral("FK_") + year;
    const core::TParamWejProg& texts = core::g().InputParams;
    const auto title = [&](int f) { return texts.DeductionTitle.value(f - 1); };
    const auto symbol = [&](int f) { return texts.DeductionSymbol.value(f - 1); };

    // The entry is found by register, invoice number, contractor and invoice date, not by package
    // number as in cancel. Entries with WARTOSC 0 are left untouched.
    fb::execute(db, tr,
                QStringLiteral("UPDATE REJZAK SET RO_POTRAC=:RO_POTRAC, POTRACENIE=:POTRACENIE, "
                               "DATA_POTR=:DATA_POTR WHERE REJ=:REJ AND NUMFAK=:NUMFAK AND KOD=:KOD AND "
                               "DATA_FAKTURY=:DATA_FAKTURY AND WARTOSC<>0"),
                {{QStringLiteral("RO_POTRAC"), fund},
                 {QStringLiteral("POTRACENIE"), inv.deduction},
                 {QStringLiteral("DATA_POTR"), date},
                 {QStringLiteral("REJ"), inv.registerNo},
                 {QStringLiteral("NUMFAK"), inv.invoiceNumber},
                 {QStringLiteral("KOD"), inv.kod},
                 {QStringLiteral("DATA_FAKTURY"), inv.invoiceDate}});

    // Runs before the new lines are inserted, since they would match the same condition. Old lines
    // are recognised by NR_DOWODU, which is filled from the DeductionSymbol settings, so those
    // symbols have to begin with "POTR." for a repeated booking to replace its lines.
    removeLines(save, year, QStringLiteral("NR_PACZKI=:NR_PACZKI AND NR_DOWODU LIKE 'POTR.%'"),
                {{QStringLiteral("NR_PACZKI"), inv.package}});

    core::TParam& p = core::ParamStore();
    // Each fund has its own account in the global settings, under KontoPotrRR followed by the fund
    // number, such as KontoPotrRR2. The default passed is an empty account.
    const auto fundAccount = [&](int f) {
        return p.ReadString(QStringLiteral("KontoPotrRR") + QString::number(f), QString(), core::ScopeGlobal);
    };
    QList<Line> lines;
    bool paymentRow = true;
    if (twoFunds) {
        const auto partOf = [&](int f) {
            return inv.parts[static_cast<size_t>(f - 1)].value_or(core::Money());
        };
        // The single debit line carries the title and symbol of fund 3 if it has a part, else fund
        // 1, else fund 2. This can differ from the fund chosen above: parts of 100, 50 and 0 give
        // debit fund 1, while the register entry and payment row get fund 2.
        const int debitFund = !partOf(3).isZero() ? 3 : (!partOf(1).isZero() ? 1 : 2);
        lines.append({inv.account, total, {}, debitFund});
        // One credit line per fund with a part. Together they equal the debit line, so the entry
        // balances: 150 debited against 100 and 50 credited.
        for (int f = 1; f <= 3; ++f)
            if (!partOf(f).isZero()) lines.append({fundAccount(f), {}, partOf(f), f});
    } else {
        QString debitAccount = inv.account;
        // Deductions on this account are booked to the other one and leave
        // the invoice without a payment row.
        if (debitAccount.trimmed() == QLatin1String("202-000-345")) {
            debitAccount = QStringLiteral("250-000-000");
            paymentRow = false;
        }
        // With one fund the entry is a pair, the same total debited to the invoice's account, or
        // its substitute, and credited to the fund's account.
        lines.append({debitAccount, total, {}, fund});
        lines.append({fundAccount(fund), {}, total, fund});
    }

    // Tells the save where positions already in use are found: the highest LP_REJ of this register
    // and month in the year's ledger table.
    core::PositionSource positions;
    positions.statements.append(
        {QStringLiteral("SELECT MAX(LP_REJ) FROM ") + table +
             QStringLiteral(" WHERE ROKMC=:PROKMC AND REJ=:PREJ"),
         {{QStringLiteral("PROKMC"), period}, {QStringLiteral("PREJ"), inv.registerNo}}});
    // Asked for once, after the old lines are gone, and then counted up per line. If it answers
    // 17, a two-line entry takes 17 and 18.
    int position = save.nextPosition(inv.registerNo, positions);

    // Read once so that all lines of the entry carry the same entry time.
    const QDateTime now = QDateTime::currentDateTime();
    const int station = p.StationNumber;
    for (const Line& l : lines) {
        // KOL_REJ 5555 marks the line as a deduction, and cancel deletes by that mark together
        // with package and contractor. Changing the number here means changing it there too.
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO ") + table +
                QStringLiteral(
                    " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, TYP_FK, "
                    "NR_DOWODU, NUMFAK, NUMPOFAK, NR_DOK, ZLECENIE, DATA, DATA_FAKTURY, DATA_WPLYWU, "
                    "DATA_FAKOR, DATA_ZAPL, TERM_ZAPL, DATA_WPISU, TRESC, KOD, KOMPUTER, OPERATOR, KOL_REJ, "
                    "NR_PACZKI, WSK, ROBR, SYMBOL_DOK, RODZ_REK) VALUES (:ROKMC, :REJ, :LP_REJ, :KONTO, "
                    ":KWOTA_WN, :KWOTA_MA, 0, 0, '', '1', :NR_DOWODU, :NUMFAK, '', '', '', :DATA, "
                    ":DATA_FAKTURY, :DATA_WPLYWU, :DATA_FAKOR, :DATA_ZAPL, :TERM_ZAPL, :DATA_WPISU, :TRESC, "
                    ":KOD, :KOMPUTER, :OPERATOR, 5555, :NR_PACZKI, 0, 1, 'KW', 0)"),
            {{QStringLiteral("ROKMC"), period},
             {QStringLiteral("REJ"), inv.registerNo},
             {QStringLiteral("LP_REJ"), position++},
             {QStringLiteral("KONTO"), l.account},
             {QStringLiteral("KWOTA_WN"), l.wn},
             {QStringLiteral("KWOTA_MA"), l.ma},
             {QStringLiteral("NR_DOWODU"), symbol(l.fund)},
             {QStringLiteral("NUMFAK"), inv.invoiceNumber},
             {QStringLiteral("DATA"), date},
             {QStringLiteral("DATA_FAKTURY"), inv.invoiceDate},
             {QStringLiteral("DATA_WPLYWU"), inv.receiptDate},
             {QStringLiteral("DATA_FAKOR"), core::ZeroDate()},
             {QStringLiteral("DATA_ZAPL"), date},
             {QStringLiteral("TERM_ZAPL"), inv.dueDate},
             {QStringLiteral("DATA_WPISU"), now},
             {QStringLiteral("TRESC"), title(l.fund)},
             {QStringLiteral("KOD"), inv.kod},
             {QStringLiteral("KOMPUTER"), station},
             {QStringLiteral("OPERATOR"), core::g().UserLogin.left(12)},
             {QStringLiteral("NR_PACZKI"), inv.package}});
        // Follows each insert, so the balance gains exactly what removeLines would later take back
        // for this line.
        turnover(save, year, period, l.ma, l.wn, l.account);
    }
    if (!paymentRow) return;

    // The invoice's deduction payment: updated in place when it has one.
    const auto rows =
        readRows(db, tr,
                 QStringLiteral("SELECT KLUCZ, NUMFAK, KONTO FROM ZAPLATY WHERE "
                                "NR_PACZKI=:NR_PACZKI AND DOW_ZAPL LIKE 'POTR.%' ORDER BY KLUCZ"),
                 {{QStringLiteral("NR_PACZKI"), inv.package}});
    for (const auto& row : rows) {
        // A package can hold rows of other invoice numbers, so the trimmed numbers must agree. The
        // first match in KLUCZ order is updated and ends the booking; with no match a new row is
        // inserted below.
        if (row.at(1).toString().trimmed() != inv.invoiceNumber.trimmed() || row.at(0).toInt() == 0) continue;
        // An account already on the payment row is kept; only a blank one is filled from the
        // invoice. The parameter is added only when the SQL names it, so the two stay matched.
        const bool noAccount = row.at(2).toString().trimmed().isEmpty();
        fb::Params params{{QStringLiteral("ROKMC"), period},      {QStringLiteral("ZAPLATA"), total},
                          {QStringLiteral("DATA_ZAPL"), date},    {QStringLiteral("DOW_ZAPL"), symbol(fund)},
                          {QStringLiteral("TRESC"), title(fund)}, {QStringLiteral("RP"), fund},
                          {QStringLiteral("KLUCZ"), row.at(0)}};
        if (noAccount) params.append({QStringLiteral("KONTO"), inv.account});
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ZAPLATY SET ROKMC=:ROKMC, ZAPLATA=:ZAPLATA, DATA_ZAPL=:DATA_ZAPL, "
                                   "DOW_ZAPL=:DOW_ZAPL, TRESC=:TRESC, RP=:RP") +
                        (noAccount ? QStringLiteral(", KONTO=:KONTO") : QString()) +
                        QStringLiteral(" WHERE KLUCZ=:KLUCZ"),
                    params);
        return;
    }
    // The new row takes its key columns from the invoice and the total as ZAPLATA. STATION and D0
    // each appear twice in the statement but are supplied once, as they are bound by name.
    fb::execute(
        db, tr,
        QStringLiteral(
            "INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, KOD2, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, "
            "DATA_WPLYWU, DATA_DWP, TERM_ZAPL, WARTOSC, NETTO, PODATEK, ZAPLATA, NR_KASY, DATA_ZAPL, "
            "DOW_ZAPL, KOMP_ZAPL, KURS, WART_WALUTA, ZAPLATA_WALUTA, KURS_ZAPLATA, SYM_WAL, NR_PACZKI2, "
            "ROZNICA_KURS, TRASA, KOMPUTER, JAKPLACI, FV, FANO, D_PRZEL, D_KASY, DO_KASY, DO_PRZEL, "
            "KONTO, TRESC, RP) VALUES (:NR_PACZKI, :ROKMC, :REJ, :KOD, 0, 1, :NUMFAK, '', :DATA_FAKTURY, "
            ":DATA_WPLYWU, :DATA_DWP, :TERM_ZAPL, 0, 0, 0, :ZAPLATA, 0, :DATA_ZAPL, :DOW_ZAPL, :STATION, "
            "0, 0, 0, 0, '', 0, 0, 0, :STATION, 0, :FV, :FANO, :D0, :D0, 'X', 'T', :KONTO, :TRESC, :RP)"),
        {{QStringLiteral("NR_PACZKI"), inv.package},
         {QStringLiteral("ROKMC"), period},
         {QStringLiteral("REJ"), inv.registerNo},
         {QStringLiteral("KOD"), inv.kod},
         {QStringLiteral("NUMFAK"), inv.invoiceNumber},
         {QStringLiteral("DATA_FAKTURY"), inv.invoiceDate},
         {QStringLiteral("DATA_WPLYWU"), inv.receiptDate},
         {QStringLiteral("DATA_DWP"), inv.purchaseDate},
         {QStringLiteral("TERM_ZAPL"), inv.dueDate},
         {QStringLiteral("ZAPLATA"), total},
         {QStringLiteral("DATA_ZAPL"), date},
         {QStringLiteral("DOW_ZAPL"), symbol(fund)},
         {QStringLiteral("STATION"), station},
         {QStringLiteral("FV"), inv.fv},
         {QStringLiteral("FANO"), inv.fano},
         {QStringLiteral("D0"), core::ZeroDate()},
         {QStringLiteral("KONTO"), inv.account},
         {QStringLiteral("TRESC"), title(fund)},
         {QStringLiteral("RP"), fund}});
}

// Clears the payment and register entry first and removes the ledger lines last. A closed month is
// therefore discovered after the two updates, and undoing them depends on the rollback.
void cancel(core::Save& save, const DeductedEntry& entry) {
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    // A missing deduction date may arrive as an invalid date or as the zero date. Both fall back
    // to the receipt date, which then decides the fiscal year whose ledger table is searched.
    const QDate dated = entry.deductionDate.isValid() && entry.deductionDate != core::ZeroDate()
                            ? entry.deductionDate
                            : entry.receiptDate;
    const QString year = fiscalYearOf(db, tr, dated);
    const fb::Params package{{QStringLiteral("NR_PACZKI"), entry.package},
                             {QStringLiteral("D0"), core::ZeroDate()}};
    // RP 1 to 3 singles out the deduction rows, so other payments of the package keep their
    // amounts. Clearing DOW_ZAPL also means a later booking no longer finds this row and inserts a
    // new one.
    fb::execute(db, tr,
                QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=0, DOW_ZAPL='', DATA_ZAPL=:D0, RP=0 WHERE "
                               "NR_PACZKI=:NR_PACZKI AND (RP=1 OR RP=2 OR RP=3)"),
                package);
    fb::execute(db, tr,
                QStringLiteral("UPDATE REJZAK SET POTRACENIE=0, RO_POTRAC=0, DATA_POTR=:D0 WHERE "
                               "NR_PACZKI=:NR_PACZKI"),
                package);
    // Lines are matched by contractor and the 5555 mark, not by the document symbol that booking
    // uses to find them.
    removeLines(save, year, QStringLiteral("NR_PACZKI=:NR_PACZKI AND KOD=:KOD AND KOL_REJ=5555"),
                {{QStringLiteral("NR_PACZKI"), entry.package}, {QStringLiteral("KOD"), entry.kod}});
}

} // namespace

// Copies the invoice out of the current row, so the dataset may move on afterwards.
DeductionInvoice DeductionInvoice::FromRow(data::DataSet& row) {
    DeductionInvoice inv;
    const auto v = [&](const char* name) {
        const QString n = QString::fromLatin1(name);
        // The column is looked up first because the sets passed in do not all have to carry every
        // one; an absent column is treated like a null value.
        return row.findField(n) ? row.value(n) : fb::Value();
    };
    inv.registerNo = static_cast<int>(v("REJ").toInt());
    inv.invoiceNumber = v("NUMFAK").toString();
    inv.kod = static_cast<int>(v("KOD").toInt());
    inv.invoiceDate = v("DATA").toDate();
    inv.receiptDate = v("DATA_WPLYWU").toDate();
    inv.purchaseDate = v("DATA_ZAKUPU").toDate();
    inv.dueDate = v("TERM_ZAPL").toDate();
    inv.package = static_cast<int>(v("ZPACZKA").toInt());
    inv.account = v("KONTO").toString();
    inv.deduction = v("POTRACENIE").toMoney();
    inv.fund = static_cast<int>(v("RO_POTRAC").toInt());
    inv.fv = static_cast<int>(v("FV").toInt());
    inv.fano = static_cast<int>(v("FANO").toInt());
    for (int i = 0; i < 3; ++i) {
        // Part i is read from the column numbered i + 1, so POTRACENIE1 lands in parts[0]. A null
        // leaves the part empty, which booking counts as zero.
        const fb::Value part = v(QStringLiteral("POTRACENIE%1").arg(i + 1).toLatin1().constData());
        if (!part.isNull()) inv.parts[static_cast<size_t>(i)] = part.toMoney();
    }
    return inv;
}

// Takes Ma before Wn, as turnover does. Unlike booking, it makes no closed-month check of its own
// here.
bool UpdateMonthlyTurnover(fb::Database& db, fb::Transaction& tr, const QString& year, const QString& rokMc,
                           core::Money ma, core::Money wn, const QString& account) {
    return guarded(db, tr, [&](core::Save& save) { turnover(save, year, rokMc, ma, wn, account); });
}

bool BookDeduction(fb::Database& db, fb::Transaction& tr, const DeductionInvoice& invoice,
                   const QDate& date) {
    return guarded(db, tr, [&](core::Save& save) { book(save, invoice, date); });
}

bool BookDeduction(core::TdmZapis& zapis, const DeductionInvoice& invoice, const QDate& date) {
    return guarded(zapis, [&](core::Save& save) { book(save, invoice, date); });
}

bool CancelDeduction(fb::Database& db, fb::Transaction& tr, const DeductedEntry& entry) {
    return guarded(db, tr, [&](core::Save& save) { cancel(save, entry); });
}

bool CancelDeduction(core::TdmZapis& zapis, const DeductedEntry& entry) {
    return guarded(zapis, [&](core::Save& save) { cancel(save, entry); });
}

namespace {
// Builds the DeductedEntry from the register row and passes it to cancel. It returns without a
// change when promotion-fund deductions are switched off, when no row has the package number, or
// when RO_POTRAC is 0 or less.
void cancelInvoice(core::Save& save, int package) {
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    if (!core::UsesPromotionFundDeductions()) return;
    const auto row =
        fb::readRow(db, tr,
                    QStringLiteral("SELECT NR_PACZKI, KOD, DATA_POTR, DATA_WPLYWU, RO_POTRAC FROM "
                                   "REJZAK WHERE NR_PACZKI=:NR_PACZKI"),
                    {{QStringLiteral("NR_PACZKI"), package}});
    if (!row || row->at(4).toInt() <= 0) return;
    DeductedEntry entry;
    entry.package = static_cast<int>(row->at(0).toInt());
    entry.kod = static_cast<int>(row->at(1).toInt());
    entry.deductionDate = row->at(2).toDate();
    entry.receiptDate = row->at(3).toDate();
    entry.fund = static_cast<int>(row->at(4).toInt());
    cancel(save, entry);
}
} // namespace

// Suits callers already inside a save on this transaction: the cancellation joins that save, and
// its failure stops the caller's work as well.
bool CancelInvoiceDeduction(fb::Database& db, fb::Transaction& tr, int package) {
    return guarded(db, tr, [&](core::Save& save) { cancelInvoice(save, package); });
}

bool CancelInvoiceDeduction(core::TdmZapis& zapis, int package) {
    return guarded(zapis, [&](core::Save& save) { cancelInvoice(save, package); });
}

} // namespace transfers
