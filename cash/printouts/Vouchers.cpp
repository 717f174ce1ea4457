/*
 * Turns the lines of a cash report into vouchers and keeps their rows in a temporary table for
 * printing. VoucherSourceRows copies a dataset into plain rows, GatherVouchers builds a voucher
 * with its kind and signed amounts from each chosen line, and FillVoucherTable stores the result
 * through TFmKpKw, whose Rows reads it back in print order. UtworzMemTabela has to run before the
 * first Append, since it creates the table and restarts the row counter that Append uses.
 */
#include "cash/printouts/Vouchers.h"

#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace cash {

namespace {

const QString kTableVouchers = QStringLiteral("TEMP_KPKW");

// A column the dataset doesn't have gives an empty text instead of an error, so datasets with
// fewer columns can be read too. The three helpers below do the same and also take null as empty:
// zero for money and integers, an invalid date for dates.
QString textVouchers(data::DataSet& ds, const char* field) {
    const int i = ds.fieldIndex(QString::fromLatin1(field));
    return i < 0 ? QString() : ds.value(i).toString();
}

core::Money money(data::DataSet& ds, const char* field) {
    const int i = ds.fieldIndex(QString::fromLatin1(field));
    return i < 0 || ds.value(i).isNull() ? core::Money() : ds.value(i).toMoney();
}

int integer(data::DataSet& ds, const char* field) {
    const int i = ds.fieldIndex(QString::fromLatin1(field));
    return i < 0 || ds.value(i).isNull() ? 0 : static_cast<int>(ds.value(i).toInt());
}

QDate date(data::DataSet& ds, const char* field) {
    const int i = ds.fieldIndex(QString::fromLatin1(field));
    return i < 0 || ds.value(i).isNull() ? QDate() : ds.value(i).toDate();
}

} // namespace

// The widths of SYMBOL, ZACO, KOMU1 and KOMU2 are repeated in Append, which cuts its texts to 4,
// 160 and 100 characters; change both together.
schema::TDefinicjaTabeli VoucherTableDefinition() {
    // Document numbers and accounts take their widths from parameters, so the definition is built
    // on each call.
    const int numberWidth = core::ParamStore().InvoiceNumberLength();
    schema::TDefinicjaTabeli t;
    t.AddField(QStringLiteral("LP_REJ"), schema::ftInteger, 0, 1);
    t.AddField(QStringLiteral("KLUCZ"), schema::ftInteger, 0, 1);
    t.AddField(QStringLiteral("SYMBOL"), schema::ftString, 4, 0);
    t.AddField(QStringLiteral("ZACO"), schema::ftString, 160, 0);
    // Amounts are kept exact: the vouchers add them up and print them in words.
    t.AddField(QStringLiteral("KWOTA"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("NUMER"), schema::ftString, static_cast<quint16>(numberWidth), 0);
    t.AddField(QStringLiteral("ROBR"), schema::ftSmallint, 0, 0);
    t.AddField(QStringLiteral("KOMU1"), schema::ftString, 100, 0);
    t.AddField(QStringLiteral("KOMU2"), schema::ftString, 100, 0);
    t.AddField(QStringLiteral("KOMU3"), schema::ftString, 100, 0);
    t.AddField(QStringLiteral("DATA"), schema::ftDate, 0, 0);
    t.AddField(QStringLiteral("NRRAP"), schema::ftString, static_cast<quint16>(numberWidth), 0);
    t.AddField(QStringLiteral("POZRAP"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("KWOTA_WN"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("KWOTA_MA"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("KASJER"), schema::ftString, 50, 0);
    t.AddField(QStringLiteral("DUPLIKAT"), schema::ftString, 20, 0);
    t.AddField(QStringLiteral("KOD"), schema::ftString, 10, 0);
    t.AddField(QStringLiteral("KWOTA_WALUTA"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("KURS"), schema::ftFloat, 0, 0);
    t.AddField(QStringLiteral("SYM_WAL"), schema::ftString, 3, 0);
    t.AddField(QStringLiteral("KONTO"), schema::ftString,
               static_cast<quint16>(core::ParamStore().AccountLength()), 0);
    return t;
}

TFmKpKw::TFmKpKw(schema::TdmBazaFBTemp& temp) : temp_(temp) {}

// Resetting the counter together with the table makes the first row of each new filling get KLUCZ
// 1.
void TFmKpKw::UtworzMemTabela() {
    temp_.RecreateKeyedTable(kTableVouchers, VoucherTableDefinition());
    counter_ = 0;
}

// Overwrites r.key, which is why the row is taken by non-const reference. Keys grow in the order
// of the calls, and Rows uses them to keep that order within a line.
void TFmKpKw::Append(VoucherRow& r) {
    r.key = ++counter_;
    fb::Database& db = temp_.IBDatabaseTemp();
    // Texts are cut to their columns because Firebird refuses a string that is too long. An
    // invalid date is stored as null, and KOMU3, KASJER and DUPLIKAT are written empty.
    fb::execute(
        db,
        QStringLiteral(
            "INSERT INTO TEMP_KPKW (LP_REJ, KLUCZ, SYMBOL, ZACO, KWOTA, NUMER, KOMU1, KOMU2, KOMU3, DATA, "
            "NRRAP, POZRAP, KWOTA_WN, KWOTA_MA, KASJER, DUPLIKAT, KOD, KWOTA_WALUTA, KURS, SYM_WAL, "
            "KONTO) VALUES (:LP, :KLUCZ, :SYMBOL, :ZACO, :KWOTA, :NUMER, :KOMU1, :KOMU2, '', :DATA, "
            ":NRRAP, :POZRAP, :WN, :MA, '', '', :KOD, :WAL, :KURS, :SYM, :KONTO)"),
        {{QStringLiteral("LP"), r.line},
         {QStringLiteral("KLUCZ"), r.key},
         {QStringLiteral("SYMBOL"), r.symbol.left(4)},
         {QStringLiteral("ZACO"), r.forWhat.left(160)},
         {QStringLiteral("KWOTA"), r.amount},
         {QStringLiteral("NUMER"), r.number},
         {QStringLiteral("KOMU1"), r.name.left(100)},
         {QStringLiteral("KOMU2"), r.place.left(100)},
         {QStringLiteral("DATA"), r.date.isValid() ? fb::Value(r.date) : fb::Value()},
         {QStringLiteral("NRRAP"), r.reportNumber},
         {QStringLiteral("POZRAP"), r.reportLine},
         {QStringLiteral("WN"), r.debit},
         {QStringLiteral("MA"), r.credit},
         {QStringLiteral("KOD"), r.code},
         {QStringLiteral("WAL"), r.currencyAmount},
         {QStringLiteral("KURS"), r.rate},
         {QStringLiteral("SYM"), r.currency},
         {QStringLiteral("KONTO"), r.account}});
}

QList<VoucherRow> TFmKpKw::Rows() {
    QList<VoucherRow> out;
    fb::Database& db = temp_.IBDatabaseTemp();
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        // The order is part of the contract: the printouts mark the first row of a voucher and
        // group by LP_REJ, and both need the rows of a line together.
        q.setSql(
            QStringLiteral("SELECT LP_REJ, KLUCZ, SYMBOL, ZACO, KWOTA, NUMER, KOMU1, KOMU2, DATA, NRRAP, "
                           "POZRAP, KWOTA_WN, KWOTA_MA, KOD, KWOTA_WALUTA, KURS, SYM_WAL, KONTO "
                           "FROM TEMP_KPKW ORDER BY LP_REJ, KLUCZ"));
        for (q.open(); !q.eof(); q.next()) {
            VoucherRow r;
            // Fields are read by their position in the SELECT above, so a column added or moved
            // there shifts the numbers here.
            r.line = static_cast<int>(q.field(0).toInt());
            r.key = static_cast<int>(q.field(1).toInt());
            r.symbol = q.field(2).toString();
            r.forWhat = q.field(3).toString();
            r.amount = q.field(4).toMoney();
            r.number = q.field(5).toString();
            r.name = q.field(6).toString();
            r.place = q.field(7).toString();
            r.date = q.field(8).isNull() ? QDate() : q.field(8).toDate();
            r.reportNumber = q.field(9).toString();
            r.reportLine = static_cast<int>(q.field(10).toInt());
            r.debit = q.field(11).toMoney();
            r.credit = q.field(12).toMoney();
            r.code = q.field(13).toString();
            r.currencyAmount = q.field(14).toMoney();
            // KURS is a floating-point column, so the rate is brought back to a decimal of 4
            // places, as many as the voucher prints. Null becomes a default Decimal.
            r.rate =
                q.field(15).isNull() ? core::Decimal() : core::Decimal::fromDouble(q.field(15).toDouble(), 4);
            r.currency = q.field(16).toString();
            r.account = q.field(17).toString();
            out << r;
        }
        q.close();
    });
    return out;
}

QList<VoucherSourceRow> VoucherSourceRows(data::DataSet& lines) {
    QList<VoucherSourceRow> out;
    if (!lines.active()) return out;
    // The walk moves the dataset's cursor, so the position is kept and restored at the end.
    // Controls are disabled meanwhile, so that attached views don't follow every step; each path
    // past this point must enable them again.
    const int at = lines.recNo();
    lines.disableControls();
    for (lines.first(); !lines.eof(); lines.next()) {
        VoucherSourceRow r;
        r.line = integer(lines, "LP_REJ");
        r.code = integer(lines, "KOD");
        r.invoice = textVouchers(lines, "NUMFAK");
        r.invoiceDate = date(lines, "DATA_FAKTURY");
        r.text = textVouchers(lines, "TRESC");
        r.package = integer(lines, "NR_PACZKI");
        r.kind = integer(lines, "WSK");
        r.debit = money(lines, "KWOTA_WN");
        r.credit = money(lines, "KWOTA_MA");
        r.account = textVouchers(lines, "KONTO");
        r.symbol = textVouchers(lines, "SYMBOL_DOK");
        r.docNumber = textVouchers(lines, "NR_DOK");
        r.date = date(lines, "DATA");
        r.reportNumber = textVouchers(lines, "NR_DOWODU");
        r.currencyAmount = money(lines, "KWOTA_WALUTA");
        // A rate that is absent or null leaves r.rate at its initial value.
        const int rate = lines.fieldIndex(QStringLiteral("KURS"));
        if (rate >= 0 && !lines.value(rate).isNull()) r.rate = lines.value(rate).toDecimal();
        r.currency = textVouchers(lines, "SYM_WAL");
        out << r;
    }
    // A negative record number means there was no position to go back to.
    if (at >= 0) lines.moveTo(at);
    lines.enableControls();
    return out;
}

// The sum respects signs: GatherVouchers has made the rows of the opposite side negative, so this
// is the voucher's net amount.
core::Money Voucher::total() const {
    core::Money sum;
    for (const VoucherRow& r : rows)
        sum += r.amount;
    return sum;
}

// Builds one voucher for each entry of lines, in that order, scanning all source rows each time. A
// line with no source row is left out, and a line listed twice gives two vouchers.
VoucherBatch GatherVouchers(fb::Database& db, const QList<VoucherSourceRow>& source, const QList<int>& lines,
                            const VoucherOptions& options) {
    VoucherBatch batch;
    QString lastName;
    for (int line : lines) {
        Voucher v;
        v.line = line;
        bool found = false;
        core::Money debit, credit;
        for (const VoucherSourceRow& s : source) {
            if (s.line != line) continue;
            found = true;
            VoucherRow r;
            // A non-zero code stands for a contractor, whose name and place come from the callback
            // when one is set. Otherwise the name stays empty and the place is a single blank.
            if (s.code != 0) {
                if (options.contractor) options.contractor(s.code, r.name, r.place);
                if (!s.invoice.trimmed().isEmpty()) {
                    r.forWhat = s.invoice.trimmed() + QStringLiteral(" z dnia ") +
                                s.invoiceDate.toString(QStringLiteral("dd.MM.yyyy"));
                    // An invoice row normally shows just its number and date. Its own text is
                    // added only when the ZAPLATY row found for this contractor and package has
                    // FANO 5; no row or a null leaves the text as it is.
                    const auto fano =
                        fb::readRow(db,
                                    QStringLiteral("SELECT FIRST 1 FANO FROM ZAPLATY WHERE KOD=:KOD AND "
                                                   "NR_PACZKI2=:PACZKA"),
                                    {{QStringLiteral("KOD"), s.code}, {QStringLiteral("PACZKA"), s.package}});
                    if (fano && !fano->at(0).isNull() && fano->at(0).toInt() == 5)
                        r.forWhat += QStringLiteral("  ") + s.text;
                } else {
                    r.forWhat = s.text;
                }
            } else {
                r.place = QStringLiteral(" ");
                r.forWhat = s.text.trimmed();
            }
            // Set before the check on kind, so a row that is then skipped can still decide
            // smallNames at the end.
            lastName = r.name;
            // found is already true here, so a line that has only skipped rows still gives a
            // voucher, one without rows. Its totals are both zero, which makes it a KW.
            if (s.kind != 0 && s.kind != 3) continue;
            r.line = s.line;
            r.symbol = s.symbol.trimmed();
            // The credit is taken when there is one, else the debit; the sign is settled below,
            // once the voucher's kind is known.
            r.amount = s.credit.isZero() ? s.debit : s.credit;
            if (options.accountOnVoucher) r.account = s.account;
            r.debit = s.debit;
            r.credit = s.credit;
            if (options.currencies) {
                r.currencyAmount = s.currencyAmount;
                r.rate = s.rate;
                r.currency = s.currency;
            }
            r.number = s.docNumber;
            r.date = s.date;
            r.reportNumber = s.reportNumber;
            r.reportLine = s.line;
            r.code = s.code < 1 ? QStringLiteral("  ") : QString::number(s.code);
            debit += s.debit;
            credit += s.credit;
            v.rows << r;
        }
        if (!found) continue;
        // The larger side names the voucher: debits of 100.00 against credits of 30.00 make a KW.
        // Equal sides also give a KW.
        v.kind = debit >= credit ? VoucherKW : VoucherKP;
        for (VoucherRow& r : v.rows) {
            // Rows on the smaller side turn negative so that the amounts add up to the net. In the
            // KW of 100.00 against 30.00 the rows become 100.00 and -30.00, and total() gives
            // 70.00.
            const bool otherSide = v.kind == VoucherKP ? !r.debit.isZero() : !r.credit.isZero();
            if (otherSide) r.amount = -r.amount;
        }
        batch.vouchers << v;
    }
    // Only the last name met in the whole batch counts: 50 characters keep the normal size, 51 ask
    // for the small one.
    batch.smallNames = lastName.size() > 50;
    return batch;
}

// Recreates the table first, so it holds this batch alone. The batch is not const because Append
// writes the new key into each of its rows.
void FillVoucherTable(TFmKpKw& form, VoucherBatch& batch) {
    form.UtworzMemTabela();
    for (Voucher& v : batch.vouchers)
        for (VoucherRow& r : v.rows)
            form.Append(r);
}

} // namespace cash
