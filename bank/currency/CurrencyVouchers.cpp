/*
 * Prints the cash voucher (KP or KW) of one package of a currency register from the year's
 * accounting table. GatherCurrencyVoucher reads the rows and settles the voucher's kind and the
 * signs of its amounts; PrintCurrencyVoucher supplies the options, runs it in a transaction of its
 * own and passes the rows through the form to the preview.
 */
#include "bank/currency/CurrencyVouchers.h"

#include "base/interaction/Interaction.h"
#include "cash/printouts/CashPrintouts.h"
#include "cash/printouts/VoucherLayouts.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/db/ValueOf.h"
#include "platform/report/PrintPort.h"

namespace bank {

CurrencyVoucher GatherCurrencyVoucher(fb::Database& db, fb::Transaction& tr, const QString& period,
                                      int registerNo, int package, const CurrencyVoucherOptions& options) {
    CurrencyVoucher v;
    fb::Query q(db, tr);
    // The table name carries the active year, whatever period is passed, and cannot be a bound
    // parameter, hence checkedYear. The field numbers in the loop follow this select list, so a
    // column added in the middle shifts them.
    q.setSql(
        QStringLiteral("SELECT LP_REJ, KOD, NUMFAK, DATA_FAKTURY, TRESC, SYMBOL_DOK, KWOTA_WN, KWOTA_MA, "
                       "KONTO, KWOTA_WALUTA, KURS, SYM_WAL, NR_DOK, DATA, NR_DOWODU FROM ") +
        QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear()) +
        QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ AND NR_PACZKI=:NR_PACZKI AND LP_REJ>0 "
                       "AND (WSK=0 OR WSK=3) ORDER BY KLUCZ"));
    fb::bind(q, {{QStringLiteral("ROKMC"), period},
                 {QStringLiteral("REJ"), registerNo},
                 {QStringLiteral("NR_PACZKI"), package}});
    core::Money debit, credit;
    QString lastName;
    for (q.open(); !q.eof(); q.next()) {
        cash::VoucherRow r;
        r.line = static_cast<int>(q.field(0).toInt());
        const int code = fb::intValue(q.field(1));
        const QString invoice = q.field(2).toString().trimmed();
        const QString text = q.field(4).toString();
        // A row with a contractor code shows its invoice number and date, or its text when there
        // is no invoice. A row without a code shows only its text and a blank place.
        if (code != 0) {
            if (!invoice.isEmpty())
                r.forWhat = invoice + QStringLiteral("  z dnia ") +
                            q.field(3).toDate().toString(QStringLiteral("dd.MM.yyyy"));
            else
                r.forWhat = text;
            // The callback is optional; without it the name and place stay as the row was created.
            if (options.contractor) options.contractor(code, r.name, r.place);
        } else {
            r.forWhat = text.trimmed();
            r.place = QStringLiteral(" ");
        }
        // Overwritten on each row, so the last row's name alone decides smallNames.
        lastName = r.name;
        r.symbol = q.field(5).toString().trimmed();
        r.debit = q.field(6).toMoney();
        r.credit = q.field(7).toMoney();
        // Credit wins whenever it is not zero; debit is used only without it.
        r.amount = r.credit.isZero() ? r.debit : r.credit;
        if (options.accountOnVoucher) r.account = q.field(8).toString();
        r.currencyAmount = q.field(9).toMoney();
        r.rate = q.field(10).toDecimal();
        r.currency = q.field(11).toString();
        r.number = q.field(12).toString();
        r.date = q.field(13).toDate();
        r.reportNumber = q.field(14).toString();
        r.reportLine = r.line;
        r.code = code < 1 ? QStringLiteral("  ") : QString::number(code);
        debit += r.debit;
        credit += r.credit;
        v.rows << r;
    }
    q.close();
    // A tie gives KW, and so does a package with no rows, where both sums are zero.
    v.kind = debit >= credit ? cash::VoucherKW : cash::VoucherKP;
    // Lines of the other side (exchange differences) reduce the voucher's total.
    const int firstLine = v.rows.isEmpty() ? 0 : v.rows.first().line;
    for (cash::VoucherRow& r : v.rows) {
        // Only rows with the same line number as the first row can change sign.
        if (r.line != firstLine) continue;
        // On a KP with credit 100 and debit 2 the amounts become 100 and -2, so they add up to 98.
        // The debit and credit fields keep their values.
        const bool otherSide = v.kind == cash::VoucherKP ? !r.debit.isZero() : !r.credit.isZero();
        if (otherSide) r.amount = -r.amount;
    }
    v.smallNames = lastName.size() > 50;
    return v;
}

// Returns true once the preview call has returned. A database error or other standard exception is
// shown as a message and gives false.
bool PrintCurrencyVoucher(core::TdmBazaFB& dm, schema::TdmBazaFBTemp& temp, int registerNo, int package) {
    try {
        CurrencyVoucherOptions options;
        QVariant onVoucher = false;
        core::ParamStore().ReadGlobalValue(QStringLiteral("CzyKontoNaKP"), QStringLiteral("FK"), false,
                                           core::KindBoolean, onVoucher);
        options.accountOnVoucher = onVoucher.toBool();
        options.contractor = [](int code, QString& name, QString& place) {
            core::ContractorNameAndPlace(code, name, place);
        };
        // Declared outside the lambda so that the gathered rows outlive the transaction; the form
        // and the preview work from this copy.
        CurrencyVoucher v;
        fb::inOwnTransaction(dm.IBDatabaseZORV(), [&](fb::Transaction& tr) {
            v = GatherCurrencyVoucher(dm.IBDatabaseZORV(), tr, core::ActivePeriod(), registerNo, package,
                                      options);
        });
        cash::TFmKpKw form(temp);
        form.UtworzMemTabela();
        for (cash::VoucherRow& r : v.rows)
            form.Append(r);
        form.VoucherKind = v.kind;
        cash::VoucherPrintSettings settings = cash::VoucherPrintSettings::current(dm, registerNo);
        // The general settings are read first and then adjusted to this voucher, before Single
        // receives them.
        settings.smallNames = v.smallNames;
        const auto print = cash::VoucherPrint::Single(form.Rows(), form.VoucherKind, settings);
        report::showPreview(print->composite());
        return true;
    } catch (const fb::Error& e) {
        // Database errors are shown without the first line of their text; the handler below shows
        // the whole message.
        core::interaction().message(e.textFromSecondLine());
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace bank
