/*
 * Gathers what a fund deduction on a supplier invoice needs and books it. The invoice is read by
 * package number into a DeductedInvoice, which then feeds both the search for the supplier's
 * ledger account and the save. Percentages, rounding and accounts come from the parameter store
 * through FundSettings; the amount calculation takes them as plain arguments and touches no
 * database. Reads go straight to the database, while cancelling and booking run together inside
 * one RunSave call. Nothing is cached here between calls.
 */
#include "payments/deductions/FundDeduction.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "transfers/proposals/Deductions.h"

#include <QVariant>
#include <stdexcept>

namespace payments::deductions {

namespace {

// Joins month and year without a separator, the month padded to two digits, so March 2024 is
// passed on as "032024".
QString yearOfReceipt(const QDate& d) {
    return core::FinancialYearOf(
        QStringLiteral("%1%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year()));
}

// The last account beginning "20" among the invoice's ledger lines of the year.
std::optional<QString> bookedAccount(fb::Database& db, const QString& year, const DeductedInvoice& inv,
                                     int registerNo) {
    QString checked;
    // The year becomes part of the table name, which cannot be a bound parameter, so it has to
    // pass checkedYear first. A rejected year gives the same answer as an invoice with no matching
    // ledger line.
    try {
        checked = core::checkedYear(db, year);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    std::optional<QString> found;
    const auto accounts = fb::readColumn(
        db,
        QStringLiteral("Select KONTO from FK_") + checked +
            QStringLiteral(" Where NUMFAK=:NUMFAK AND DATA_FAKTURY=:DATA_FAKTURY AND KOD=:KOD AND REJ=:REJ"),
        {{QStringLiteral("NUMFAK"), inv.invoiceNumber},
         {QStringLiteral("DATA_FAKTURY"), inv.invoiceDate},
         {QStringLiteral("KOD"), inv.kod},
         {QStringLiteral("REJ"), registerNo}});
    for (const fb::Value& a : accounts)
        if (a.toString().startsWith(QLatin1String("20"))) found = a.toString().trimmed();
    return found;
}

// SUM over no rows still returns one row, holding NULL, so both a missing row and a NULL become
// zero. The SQL must have the sum as its first column and NR_PACZKI as its parameter.
core::Money sumOf(fb::Database& db, const QString& sql, int package) {
    const auto row = fb::readRow(db, sql, {{QStringLiteral("NR_PACZKI"), package}});
    return row && !row->at(0).isNull() ? row->at(0).toMoney() : core::Money();
}

} // namespace

bool RequiresBookedInvoice() {
    return core::RequiresBookedInvoiceForDeduction();
}

FundSettings FundSettings::Load() {
    core::TParam& p = core::ParamStore();
    FundSettings s;
    for (int f = 0; f < 3; ++f) {
        QVariant v;
        p.ReadValue(QStringLiteral("ProcentPotrRR%1").arg(f + 1), 0.0, core::KindFloat, core::ScopeGlobal, v);
        s.percent[static_cast<size_t>(f)] = v.toDouble();
        s.account[static_cast<size_t>(f)] =
            p.ReadString(QStringLiteral("KontoPotrRR%1").arg(f + 1), QString(), core::ScopeGlobal).trimmed();
    }
    // With the flag set amounts are rounded to whole units, otherwise to cents; FundDeduction
    // tells the two apart by digits.
    s.digits = p.ReadBool(QStringLiteral("FunduszFP_Round"), false, core::ScopeGlobal) ? 0 : 2;
    s.debitTemplate = p.ReadString(QStringLiteral("KontoDlaVatRR"), QString(), core::ScopeGlobal);
    return s;
}

// Integer arithmetic keeps the product exact until the single rounding, half away from zero. For
// 0.5 percent of 1234.56 the rate is 5000 and the product 123456 * 5000 = 617280000; divided by
// 1000000 that gives 617 cents, or 6.17.
core::Money FundDeduction(double percent, core::Money net, int digits) {
    // The percentage keeps four decimals; net in cents times it, over 100 and the scale.
    const core::Decimal rate = core::Decimal::fromDouble(percent, 4);
    const __int128 product = static_cast<__int128>(net.cents()) * rate.unscaled();
    const __int128 den = static_cast<__int128>(100) * core::pow10i(4);
    // Whole units are rounded directly from the exact product, not from the cents, which would
    // round twice: 617280000 / 100000000 gives 6, stored as 600 cents.
    if (digits <= 0) return core::Money::fromCents(core::divRoundHalfAway(product, den * 100) * 100);
    return core::Money::fromCents(core::divRoundHalfAway(product, den));
}

std::optional<DeductedInvoice> ReadDeductedInvoice(fb::Database& db, int package) {
    // The fields below are taken by position, so the column list and the indexes must change
    // together. The left join keeps an invoice whose KOD has no row in KARTOD.
    const auto row = fb::readRow(
        db,
        QStringLiteral(
            "Select R.KOD,K.NAZWA,R.LP_REJ,R.NUMFAK,R.NR_PZ,R.NR_DOK,R.DATA_FAKTURY,R.DATA_WPLYWU,"
            "R.DATA_DWP AS DATA_ZAKUPU,R.TERM_ZAPL,R.WARTOSC,R.NETTO,R.POTRACENIE,R.RO_POTRAC,R.DATA_POTR,"
            "R.FV,R.NR_PACZKI,R.ROKMCFK,R.ROKMC FROM REJZAK R LEFT JOIN KARTOD K ON R.KOD=K.KOD "
            "WHERE NR_PACZKI=:NR_PACZKI"),
        {{QStringLiteral("NR_PACZKI"), package}});
    if (!row) return std::nullopt;
    const auto& r = *row;
    DeductedInvoice inv;
    inv.kod = static_cast<int>(r.at(0).toInt());
    inv.name = r.at(1).toString().trimmed();
    inv.position = static_cast<int>(r.at(2).toInt());
    inv.invoiceNumber = r.at(3).toString();
    inv.formNumber = r.at(4).toString();
    inv.documentNumber = r.at(5).toString();
    inv.invoiceDate = r.at(6).toDate();
    inv.receiptDate = r.at(7).toDate();
    inv.purchaseDate = r.at(8).toDate();
    inv.dueDate = r.at(9).toDate();
    inv.value = r.at(10).toMoney();
    inv.net = r.at(11).toMoney();
    inv.deduction = r.at(12).toMoney();
    inv.fund = static_cast<int>(r.at(13).toInt());
    inv.deductionDate = r.at(14).toDate();
    inv.fv = static_cast<int>(r.at(15).toInt());
    inv.package = static_cast<int>(r.at(16).toInt());
    inv.ledgerPeriod = r.at(17).toString().trimmed();
    inv.period = r.at(18).toString().trimmed();
    return inv;
}

core::Money PaidSoFar(fb::Database& db, int package) {
    return sumOf(db, QStringLiteral("Select SUM(ZAPLATA) As ZAPLATA FROM ZAPLATY WHERE NR_PACZKI=:NR_PACZKI"),
                 package);
}

// These rows are a subset of those PaidSoFar adds up, so its total already contains this one and
// the two must not be summed.
core::Money DeductedSoFar(fb::Database& db, int package) {
    return sumOf(db,
                 QStringLiteral("Select SUM(ZAPLATA) As ZAPLATA FROM ZAPLATY WHERE NR_PACZKI=:NR_PACZKI "
                                "AND (RP=1 OR RP=2 OR RP=3)"),
                 package);
}

std::array<core::Money, 3> FundNets(fb::Database& db, int package, const QDate& purchaseDate) {
    std::array<core::Money, 3> nets{};
    QString year;
    try {
        // Both table names carry the calendar year of the purchase date, and each is checked under
        // its own prefix before it goes into the SQL.
        year = core::checkedYear(db, QString::number(purchaseDate.year()), QStringLiteral("MAGA"));
        core::checkedYear(db, year, QStringLiteral("KARTAS"));
    } catch (const std::invalid_argument&) {
        return nets; // no stock tables of that year: no goods, no nets
    }
    const QString sql = QStringLiteral("Select M.ASORT,M.WARTOSC,K.NR_FP FROM MAGA") + year +
                        QStringLiteral(" M LEFT JOIN KARTAS") + year +
                        QStringLiteral(" K ON M.ASORT=K.ASORT Where M.NR_PACZKI=:NR_PACZKI AND M.TYPZ=1");
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(sql);
        q.setParam(QStringLiteral("NR_PACZKI"), package);
        for (q.open(); !q.eof(); q.next()) {
            const fb::Value& fp = q.field(QStringLiteral("NR_FP"));
            // Goods with no KARTAS row or no NR_FP count as fund 0 and are left out, as is any
            // number outside 1 to 3. The three nets can therefore add up to less than the goods'
            // total.
            const qint64 fund = fp.isNull() ? 0 : fp.toInt();
            if (fund >= 1 && fund <= 3)
                nets[static_cast<size_t>(fund - 1)] += q.field(QStringLiteral("WARTOSC")).toMoney();
        }
        q.close();
    });
    return nets;
}

// The year of receipt is tried first. If nothing is booked there and booking is not required, the
// account is built from the contractor template; only when booking is required is a second year
// searched.
std::optional<QString> FindSupplierAccount(fb::Database& db, const DeductedInvoice& inv, int registerNo) {
    if (auto a = bookedAccount(db, yearOfReceipt(inv.receiptDate), inv, registerNo)) return a;
    if (!RequiresBookedInvoice())
        return core::BuildContractorAccount(inv.kod, core::ContractorAccountTemplate(QStringLiteral("Z")));
    // The ledger period takes precedence over the invoice's own, and its first four characters are
    // used as the year: "202403" searches 2024.
    const QString period = inv.ledgerPeriod.isEmpty() ? inv.period : inv.ledgerPeriod;
    if (auto a = bookedAccount(db, period.left(4), inv, registerNo)) return a;
    // The operator is told here, so an empty result has already been explained on screen.
    core::interaction().message(
        QStringLiteral("Faktura niezaksięgowana!\nniemożliwe wykonanie zapłaty i potrącenia"));
    return std::nullopt;
}

// A template of blanks counts as none and leaves the found account in place; otherwise the
// template replaces it.
QString DebitAccount(const QString& found, int kod, const FundSettings& s) {
    if (s.debitTemplate.trimmed().isEmpty()) return found;
    return core::FillQuestionMarks(s.debitTemplate.trimmed(), kod);
}

bool SaveDeduction(core::TdmZapis& zapis, const DeductedInvoice& inv, const DeductionRequest& r) {
    transfers::DeductionInvoice book;
    book.registerNo = r.registerNo;
    book.invoiceNumber = inv.invoiceNumber;
    book.kod = inv.kod;
    book.invoiceDate = inv.invoiceDate;
    book.receiptDate = inv.receiptDate;
    book.purchaseDate = inv.purchaseDate;
    book.dueDate = inv.dueDate;
    book.package = inv.package;
    book.account = r.debitAccount;
    book.deduction = r.total;
    book.fund = r.fund;
    book.fv = inv.fv;
    // Without a split by fund, book.parts keeps its initial values and only the total and the fund
    // are set.
    if (r.parts)
        for (size_t i = 0; i < 3; ++i)
            book.parts[i] = (*r.parts)[i];
    return zapis.RunSave([&] {
        // The cancel knows only the package, which the new booking shares, so it must come first.
        // A refusal from either step throws, so a failed cancel never reaches the booking.
        if (r.replacesEarlier && !transfers::CancelInvoiceDeduction(zapis, inv.package))
            throw core::SaveAbandoned();
        if (!transfers::BookDeduction(zapis, book, r.date)) throw core::SaveAbandoned();
    });
}

} // namespace payments::deductions
