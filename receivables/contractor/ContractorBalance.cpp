// The views of the contractor's settlement items, their totals and the way
// the grid shows them.

#include "receivables/contractor/ContractorBalance.h"

#include "base/types/DateText.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"

namespace receivables::contractor {

// Builds the statement of a contractor's settlement grid, loads its rows and turns them into
// totals and shown text. SetContractor has to come first, because Choice and LoadItems work from
// the contractor it stores. Choice settles the switches, ItemsSql makes the statement from them,
// and LoadItems opens it, sets the formats and sums the rows. Totals and formats find their
// columns by alias, such as WART_SPRZ or TZ, so renaming one in a statement breaks both. The lower
// grid is a single list that the detail loads refill. The inputs returned here are one
// process-wide object, which Choice also reads.
BalanceInputs& balanceInputs() {
    static BalanceInputs inputs;
    return inputs;
}

namespace {

// The factors sort an amount into its side without a CASE: ROBR 2 gives 1 and 0, so a sale of 100
// lands in WART_SPRZ and adds 0 to WART_ZAK; ROBR 1 gives 0 and 1, the reverse. The marker %1
// stands for the paid expression, and one arg() call fills both places.
const QString kSums = QStringLiteral("SUM((Z.ROBR-1)*Z.Wartosc) As WART_SPRZ,"
                                     "SUM((Z.ROBR-1)*%1) As Zapl_Sprz,"
                                     "SUM((2-Z.ROBR)*Z.Wartosc) As WART_ZAK,"
                                     "SUM((2-Z.ROBR)*%1) As Zapl_Zak");

// The purchase register's own document number of an item (NR_PACZKI is the
// register's key: at most one row joins).
const QString kDocNumberJoin = QStringLiteral(" LEFT JOIN REJZAK R ON Z.Nr_paczki=R.NR_PACZKI ");

// One statement per row view, with three shapes tried in order: currency, grouped, plain. The
// currency shape returns first, so grouping and the key column have no effect there.
QString rowViewSql(const ItemsChoice& c, bool docNumber) {
    const QString side = QString::number(c.side);
    QString where;
    // In the archive view with both sides shown, a WSK_ARCH of 1 counts as archived next to 9;
    // with a single side only 9 does. The live view takes 0 alone.
    if (c.view == BalanceView::ArchivedOnly)
        where = c.side == 3 ? QStringLiteral("((Z.WSK_ARCH=9 or wsk_arch=1) and Z.kod=:xkod)")
                            : QStringLiteral("(Z.WSK_ARCH=9 and Z.kod=:xkod AND Z.ROBR=") + side + u')';
    else
        where = c.side == 3 ? QStringLiteral("(Z.WSK_ARCH=0 and Z.kod=:xkod)")
                            : QStringLiteral("(Z.WSK_ARCH=0 and Z.kod=:xkod AND Z.ROBR=") + side + u')';
    // The currency rows are picked by FV=7 when STATUS_UE is 0 or less; for a higher status, a
    // currency value or a currency payment other than zero decides.
    if (c.currency)
        where += c.statusUe <= 0 ? QStringLiteral(" and Z.FV=7")
                                 : QStringLiteral(" and (Z.WART_WALUTA<>0 OR Z.ZAPLATA_WALUTA<>0)");
    const QString from =
        docNumber ? QStringLiteral(" from ZAPLATY Z") + kDocNumberJoin : QStringLiteral(" from ZAPLATY Z ");
    // The currency amounts take the same aliases as the home-currency ones, which lets
    // ComputeTotals and formatItems handle both without knowing the mode.
    if (c.currency)
        return QStringLiteral(
                   "select Z.Numfak,Z.Data_faktury,Z.Term_zapl,Z.Term_zapl As TZ,"
                   "(Z.ROBR-1)*Z.Wart_waluta As WART_SPRZ,(Z.ROBR-1)*Z.Zaplata_waluta As Zapl_Sprz,"
                   "(2-Z.ROBR)*Z.Wart_waluta As WART_ZAK,(2-Z.ROBR)*Z.Zaplata_waluta As Zapl_Zak,"
                   "Z.Sym_wal,Z.Data_zapl,Z.Dow_zapl,Z.NR_KASY,Z.REJ,Z.Numpofak,Z.Kod,Z.Robr,Z.Fano") +
               from + QStringLiteral("where ") + where +
               QStringLiteral(" order by Z.data_faktury,Z.numfak,Z.Data_zapl");
    // Folds the payments of an invoice into one row, but rows that differ in another grouped
    // column, such as NR_KASY or REJ, stay apart. The order "2,1,10" goes by position: invoice
    // date, number, then the latest Dow_zapl, so a column added before the tenth would change the
    // sorting.
    if (c.groupedVat3) {
        QString cols = QStringLiteral("Z.Numfak,Z.Data_faktury,Z.Term_zapl,Z.Term_zapl As TZ,") +
                       kSums.arg(QStringLiteral("Z.Zaplata")) +
                       QStringLiteral(",MAX(Z.Data_zapl) As Data_zapl,Max(Z.Dow_zapl) As Dow_ZAPL,");
        // NR_DOK is not among the grouped columns, so it has to be wrapped in an aggregate.
        if (docNumber) cols += QStringLiteral("MAX(R.NR_DOK) As NR_DOK,");
        cols += QStringLiteral("Z.NR_KASY,Z.REJ,Z.Numpofak,Z.kod,Z.Robr,Z.Fano");
        return QStringLiteral("select ") + cols + from + QStringLiteral("where ") + where +
               QStringLiteral(
                   " group by Z.Numfak,Z.Data_faktury,Z.Term_zapl,Z.NR_KASY,Z.REJ,Z.Numpofak,Z.kod,"
                   "Z.Robr,Z.Fano order by 2,1,10");
    }
    // With a currency choice, the exchange difference counts as paid: a payment of 98 with a
    // difference of 2 settles an invoice of 100.
    const QString paid =
        c.currencyChoiceVisible ? QStringLiteral("(Z.Zaplata+Z.Roznica_Kurs)") : QStringLiteral("Z.Zaplata");
    QString cols = QStringLiteral("Z.Numfak,Z.Data_faktury,Z.Term_zapl,Z.Term_zapl As TZ,Z.jakplaci,"
                                  "(Z.ROBR-1)*Z.Wartosc As WART_SPRZ,(Z.ROBR-1)*%1 As Zapl_Sprz,"
                                  "(2-Z.ROBR)*Z.Wartosc As WART_ZAK,(2-Z.ROBR)*%1 As Zapl_Zak,"
                                  "Z.Data_zapl,Z.Dow_zapl,")
                       .arg(paid);
    // Shows the two parts of the paid sum separately as well. The result then has a ZAPLATA
    // column, which is why ComputeTotals cannot take that name as the sign of the transfer view.
    if (c.currencyChoiceVisible) cols += QStringLiteral("Z.Zaplata,Z.Roznica_Kurs,");
    cols += QStringLiteral("Z.NR_KASY,Z.REJ,Z.Numpofak,Z.kod,Z.Robr,Z.Fano");
    if (c.keyColumn && !c.currencyChoiceVisible) cols += QStringLiteral(",Z.klucz");
    if (docNumber) cols += QStringLiteral(",R.NR_DOK");
    return QStringLiteral("select ") + cols + from + QStringLiteral("where ") + where +
           QStringLiteral(" order by Z.data_faktury,Z.numfak,Z.Data_zapl");
}

// Lists invoices rather than rows: payments are summed per invoice and side, and HAVING drops
// those whose rest is under a cent either way. A value of 100.00 with 99.99 paid leaves 0.01 and
// stays; with 60 and 40 paid it drops out.
QString unsettledSql(const ItemsChoice& c, bool docNumber) {
    const QString side = QString::number(c.side);
    // Interest rows (FANO 7) are left out here whatever withInterest says. The seven grouped
    // positions are the columns before the first SUM, so a new plain column there needs the GROUP
    // BY and "order by 4,2" checked.
    if (c.currency) {
        QString where = QStringLiteral("where wsk_arch<>9 and kod=:xkod and fano<>7");
        if (c.side != 3) where += QStringLiteral(" and ROBR=") + side;
        return QStringLiteral(
                   "select kod,numfak,robr,data_faktury,term_zapl,Term_zapl As TZ,FANO,"
                   "SUM((ROBR-1)*Wart_Waluta) As WART_SPRZ,SUM((ROBR-1)*Zaplata_waluta) As Zapl_Sprz,"
                   "SUM((2-ROBR)*Wart_Waluta) As WART_ZAK,SUM((2-ROBR)*Zaplata_waluta) As Zapl_Zak,"
                   "MAX(SYM_WAL) As SYM_WAL,MAX(DATA_ZAPL) As DATA_ZAPL,MAX(REJ) As REJ "
                   "from ZAPLATY ") +
               where +
               QStringLiteral(
                   " group by 1,2,3,4,5,6,7"
                   " having not ((sum(wart_waluta)-sum(zaplata_waluta)) between -0.00999999 and 0.0099999)"
                   " order by 4,2 ");
    }
    const QString paid =
        c.currencyChoiceVisible ? QStringLiteral("(Z.Zaplata+Z.Roznica_Kurs)") : QStringLiteral("Z.Zaplata");
    // The first six columns are the ones "group by 1, 2, 3,4,5,6" refers to; whatever is appended
    // after them must be an aggregate.
    QString cols = QStringLiteral("Z.KOD,Z.Numfak,Z.ROBR,Z.Data_faktury,Z.Term_zapl,Z.Term_zapl AS TZ,") +
                   kSums.arg(paid);
    if (c.currencyChoiceVisible)
        cols += QStringLiteral(",SUM(Z.Zaplata) As Zaplata,SUM(Z.Roznica_Kurs) As Roznica_Kurs");
    // DNI carries the due date only to give the grid a column; formatItems replaces its text with
    // the days of delay.
    cols += QStringLiteral(",MAX(Z.DATA_ZAPL) As DATA_ZAPL,MAX(Z.REJ) As REJ,MAX(Z.fano) As FANO,"
                           "MAX(Z.TERM_ZAPL) As DNI");
    if (docNumber) cols += QStringLiteral(",MAX(R.NR_DOK) As NR_DOK");
    cols += QStringLiteral(",max(Z.data_wplywu) as DATA_WPLYWU,MAX(Z.NUMPOFAK) As DOTYCZY,"
                           "MAX(z.jakplaci) AS jakplaci");
    // Each piece of the condition ends in a blank because the GROUP BY text that follows starts
    // without one.
    QString where = c.side == 3 ? QStringLiteral("Z.WSK_ARCH<>9 and z.wsk_arch<>1 and Z.kod=:xkod ")
                                : QStringLiteral("(Z.WSK_ARCH<>9 and Z.kod=:xkod and Z.ROBR=") + side +
                                      QStringLiteral(") ");
    if (!c.withInterest) where += QStringLiteral(" and Z.fano<>7 ");
    const QString from =
        docNumber ? QStringLiteral(" from ZAPLATY Z") + kDocNumberJoin : QStringLiteral(" from ZAPLATY Z ");
    // HAVING repeats the paid expression used in the columns, so an invoice is judged settled by
    // the same sum the grid shows, exchange difference included.
    return QStringLiteral("select ") + cols + from + QStringLiteral("where ") + where +
           QStringLiteral("group by 1, 2, 3,4,5,6 having not ((sum(Z.wartosc)-sum(") + paid +
           QStringLiteral(")) between -0.00999999 and 0.0099999) order by 4,2 ");
}

// Side 4 of the choice reads rows with ROBR=3, not 4. The amounts keep the plain names WARTOSC and
// ZAPLATA, and the missing WART_SPRZ is how ComputeTotals recognises this view.
QString transferSql(const ItemsChoice& c) {
    if (c.view == BalanceView::Unsettled)
        return QStringLiteral("select kod, numfak, robr,data_faktury,term_zapl,SUM(Wartosc) As WARTOSC,"
                              "SUM(Zaplata) As Zaplata,MAX(Data_zapl) As DATA_ZAPL,MAX(REJ) As REJ "
                              "from ZAPLATY Where WSK_ARCH<>9 and kod=:xkod AND ROBR=3 "
                              "group by kod, numfak, robr,data_faktury,term_zapl "
                              "having not ((sum(wartosc)-sum(zaplata)) between -0.00999999 and 0.0099999) "
                              "order by data_faktury,numfak ");
    const QString flag = c.view == BalanceView::ArchivedOnly ? QStringLiteral("9") : QStringLiteral("0");
    return QStringLiteral("select Numfak,Data_faktury,Term_zapl,Wartosc,Zaplata,"
                          "Data_zapl,Dow_zapl,NR_KASY,REJ,Numpofak,kod,robr,fano from ZAPLATY "
                          "where WSK_ARCH=") +
           flag + QStringLiteral(" and kod=:xkod AND ROBR=3 order by data_faktury,numfak,Data_zapl");
}

// A column's value at four decimal places, the scale of the settlement amounts.
std::int64_t units(data::DataSet& ds, int field) {
    // An absent column (index below 0) or a NULL counts as zero, so the transfer view can be
    // summed without its two purchase columns.
    if (field < 0 || ds.value(field).isNull()) return 0;
    // Whole units keep the running sum exact: 12.34 becomes 123400.
    return ds.value(field).toDecimal().rescaled(4).unscaled();
}

// Applied to the finished sum, not to each row, so any rounding by Money happens once.
core::Money rounded(std::int64_t unitsOf4) {
    return core::Money::fromDecimal(core::Decimal(unitsOf4, 4));
}

} // namespace

// Side 4 is tested before the view because transferSql handles all three views itself and ignores
// the currency and grouping switches.
QString ItemsSql(const ItemsChoice& c) {
    if (c.side == 4) return transferSql(c);
    // The purchase register's document number is wanted in the PLN view.
    const bool docNumber = !c.currency;
    if (c.view == BalanceView::Unsettled) return unsettledSql(c, docNumber);
    return rowViewSql(c, docNumber);
}

QString ContractorInfo::headingLine() const {
    return QString::number(kod) + QStringLiteral("  ") + nazwa + u' ' + nazwa2;
}

QString ContractorInfo::addressLine() const {
    // ReadContractor leaves street, house and flat number untrimmed, so they are trimmed here; a
    // flat number of blanks adds no " m " part.
    QString s = miejsce + u' ' + ulica.trimmed() + u' ' + nrDomu.trimmed();
    if (!nrLokalu.trimmed().isEmpty()) s += QStringLiteral(" m ") + nrLokalu.trimmed();
    return s + QStringLiteral("  tel.") + telefon;
}

// For an unknown code the result still carries the code, with empty texts, zero VAT and status,
// and found false; callers must test found.
ContractorInfo ReadContractor(fb::Database& db, int kod) {
    ContractorInfo c;
    c.kod = kod;
    const auto row = fb::readRow(
        db,
        QStringLiteral("select NAZWA,NAZWA2,MIEJSCE,ULICA,NR_DOMU,NR_LOKALU,TELEFON,NIP,SYM_WAL,EMAIL,"
                       "K_POCZTY,POCZTA,VAT,STATUS_UE from KARTOD where KOD=:KOD"),
        {{QStringLiteral("KOD"), kod}});
    if (!row) return c;
    const auto& r = *row;
    // The indexes follow the order of the SELECT list, so a column inserted in the middle shifts
    // the ones after it.
    auto text = [&](int i) { return r[static_cast<size_t>(i)].toString().trimmed(); };
    c.nazwa = text(0);
    c.nazwa2 = text(1);
    c.miejsce = text(2);
    c.ulica = r[3].toString();
    c.nrDomu = r[4].toString();
    c.nrLokalu = r[5].toString();
    c.telefon = text(6);
    c.nip = text(7);
    c.symWal = text(8);
    c.email = text(9);
    c.kPoczty = text(10);
    c.poczta = text(11);
    c.vat = static_cast<int>(r[12].toInt());
    c.statusUe = static_cast<int>(r[13].toInt());
    c.found = true;
    return c;
}

QString AmountText(core::Money m) {
    return data::formatNumber(m.toDecimal(), QStringLiteral("0.00"));
}

// The strict comparison sends equal rests to the right side. Rests of 150 and 100 give "50.00"
// here and nothing on the right.
QString BalanceTotals::saldoLeft() const {
    const core::Money r = receivableRest(), p = payableRest();
    return r > p ? AmountText(r - p) : QString();
}

// Also takes a negative receivable rest: with -20 against 0 it shows "20.00", so the amount is
// never written with a minus.
QString BalanceTotals::saldoRight() const {
    const core::Money r = receivableRest(), p = payableRest();
    return r > p ? QString() : AmountText(p - r);
}

// Moves the dataset's own cursor through the rows and puts it back at the end. A closed dataset
// gives zero totals.
BalanceTotals ComputeTotals(data::DataSet& ds) {
    BalanceTotals t;
    if (!ds.active()) return t;
    const int keep = ds.recNo();
    const int ws = ds.fieldIndex(QStringLiteral("WART_SPRZ"));
    // The transfer view is told by its lack of WART_SPRZ; its value and payment then go into the
    // first two sums, and the other two stay zero.
    t.transfer = ws < 0;
    const int zs = ds.fieldIndex(t.transfer ? QStringLiteral("ZAPLATA") : QStringLiteral("ZAPL_SPRZ"));
    const int wz = ds.fieldIndex(QStringLiteral("WART_ZAK"));
    const int zz = ds.fieldIndex(QStringLiteral("ZAPL_ZAK"));
    const int wt = t.transfer ? ds.fieldIndex(QStringLiteral("WARTOSC")) : ws;
    std::int64_t sums[4] = {0, 0, 0, 0};
    for (ds.first(); !ds.eof(); ds.next()) {
        sums[0] += units(ds, wt);
        sums[1] += units(ds, zs);
        sums[2] += units(ds, wz);
        sums[3] += units(ds, zz);
    }
    t.wartSprz = rounded(sums[0]);
    t.zaplSprz = rounded(sums[1]);
    t.wartZak = rounded(sums[2]);
    t.zaplZak = rounded(sums[3]);
    // On an empty dataset there may be no row to return to, hence the test for a negative number.
    if (keep >= 0) ds.moveTo(keep);
    return t;
}

// Dates up to and including core::ZeroDate() stand for "no date", as do invalid ones.
bool IsZeroDate(const QDate& d) {
    return !d.isValid() || d <= core::ZeroDate();
}

// An invoice of 1 March due on 15 March gives 14; a due date before the invoice, or either date
// missing, gives 0.
int TermDays(const QDate& invoiceDate, const QDate& due) {
    if (IsZeroDate(invoiceDate) || IsZeroDate(due)) return 0;
    return static_cast<int>(std::max<qint64>(0, invoiceDate.daysTo(due)));
}

// Due on 10 March and paid on the 13th gives 3; paid on the 10th or earlier gives 0. Unpaid, it
// runs to today, and the final clamp turns a due date still ahead into 0.
int DelayDays(const QDate& due, const QDate& paid, const QDate& today) {
    if (IsZeroDate(due)) return 0;
    qint64 days = 0;
    if (IsZeroDate(paid))
        days = due.daysTo(today);
    else if (due < paid)
        days = due.daysTo(paid);
    return static_cast<int>(std::max<qint64>(0, days));
}

// ---- the window's data ----

ContractorBalance::ContractorBalance(fb::Database& db) : db_(db), items_(db), detail_(db) {}

// The stored contractor is replaced even when the code is not found, while the grid keeps its
// earlier rows until LoadItems runs.
bool ContractorBalance::SetContractor(int kod) {
    contractor_ = ReadContractor(db_, kod);
    return contractor_.found;
}

ItemsChoice ContractorBalance::Choice(int side, BalanceView view, bool currency, bool withInterest) const {
    ItemsChoice c;
    c.side = side;
    c.view = view;
    c.currency = currency;
    // A caller's request for the currency view turns this on even for a contractor without a
    // currency choice, which also makes the home-currency statements add the exchange difference
    // to the paid sum.
    c.currencyChoiceVisible = contractor_.hasCurrencyChoice() || balanceInputs().BalanceCurrencyRequest == 1;
    c.withInterest = withInterest;
    // Grouping is limited to the home-currency row views; the unsettled view already sums per
    // invoice and the transfer rows have their own statement.
    c.groupedVat3 = side != 4 && !currency && view != BalanceView::Unsettled &&
                    core::GroupsInvoicesForVatKind3() && contractor_.vat == 3;
    c.keyColumn = core::ShowsSettlementKeyColumn();
    c.statusUe = contractor_.statusUe;
    return c;
}

namespace {

// The grid's titles, widths and shown texts.
void formatItems(data::DataSet& ds) {
    // Runs before the loop, so that the settings made there win where both touch the same field.
    data::applyFieldFormats(ds);
    // Taken once and captured by the DNI text, so all rows are measured against the same day until
    // the list is loaded again.
    const QDate today = QDate::currentDate();
    const int dataFaktury = ds.fieldIndex(QStringLiteral("DATA_FAKTURY"));
    const int term = ds.fieldIndex(QStringLiteral("TERM_ZAPL"));
    const int dataZapl = ds.fieldIndex(QStringLiteral("DATA_ZAPL"));
    const int robr = ds.fieldIndex(QStringLiteral("ROBR"));
    for (int i = 0; i < ds.fieldCount(); ++i) {
        data::Field& f = ds.field(i);
        const QString n = f.name.toUpper();
        // Hidden fields stay readable: the DATA_ZAPL text still looks up ROBR in its row.
        if (n == u"KOD" || n == u"ROBR" || n == u"FANO") f.visible = false;
        if (n == u"NUMFAK") f.displayLabel = QStringLiteral("NR FAKTURY");
        if (n == u"WART_SPRZ") f.displayLabel = QStringLiteral("Wartość SPRZ");
        if (n == u"WART_ZAK") f.displayLabel = QStringLiteral("Wartość ZAK");
        // The trailing underscore matters: it matches ZAPL_SPRZ and ZAPL_ZAK but not TERM_ZAPL,
        // DATA_ZAPL or DOW_ZAPL.
        if (n.contains(QStringLiteral("ZAPL_"))) f.displayLabel = QStringLiteral("Zapłata");
        if (n == u"WART_SPRZ" || n == u"ZAPL_SPRZ" || n == u"ZAPLATA" || n == u"WART_ZAK" ||
            n == u"ZAPL_ZAK" || n == u"WARTOSC") {
            f.displayWidth = 12;
            f.onGetText = [](const fb::Value& v) {
                // Zero shows as blank, so the column of the other side, which the ROBR factors set
                // to 0, looks empty.
                if (v.isNull() || v.toMoney().isZero()) return QString();
                return data::formatNumber(v.toDecimal(), QStringLiteral("#######0.00"));
            };
        }
        if (n == u"REJ") f.displayWidth = 4;
        if (n == u"DATA_FAKTURY" || n == u"TERM_ZAPL")
            f.onGetText = [](const fb::Value& v) {
                return IsZeroDate(v.toDate()) ? QString() : v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
            };
        if (n == u"DATA_ZAPL")
            f.onGetRowText = [robr, i](const data::DataSet& d, int row) {
                const QDate date = d.valueAt(row, i).toDate();
                if (IsZeroDate(date) || (robr >= 0 && d.valueAt(row, robr).toInt() == 9)) return QString();
                return date.toString(QStringLiteral("dd.MM.yyyy"));
            };
        if (n == u"TZ") {
            f.displayWidth = 3;
            // The column itself holds a copy of the due date; the number of days is worked out
            // from the row's two dates when it is shown.
            f.onGetRowText = [dataFaktury, term](const data::DataSet& d, int row) {
                if (dataFaktury < 0 || term < 0) return QString();
                return QString::number(
                    TermDays(d.valueAt(row, dataFaktury).toDate(), d.valueAt(row, term).toDate()));
            };
        }
        if (n == u"DNI")
            f.onGetRowText = [term, dataZapl, today](const data::DataSet& d, int row) {
                if (term < 0) return QString();
                // In the unsettled view DATA_ZAPL is the latest date among the invoice's rows, so
                // the delay is measured to that one.
                const QDate paid = dataZapl < 0 ? QDate() : d.valueAt(row, dataZapl).toDate();
                return QString::number(DelayDays(d.valueAt(row, term).toDate(), paid, today));
            };
    }
}

} // namespace

// The lower grid is closed first, as it belongs to a row of the old list. The contractor comes
// from contractor_, not from the choice, so the choice should have been made for the same
// contractor.
BalanceTotals ContractorBalance::LoadItems(const ItemsChoice& c) {
    detail_.close();
    items_.openOrThrow(ItemsSql(c), {{QStringLiteral("xKod"), fb::Value(contractor_.kod)}});
    data::DataSet& items = items_.dataSet();
    formatItems(items);
    items.fetchAll();
    BalanceTotals t = ComputeTotals(items);
    items.first();
    return t;
}

void ContractorBalance::LoadInstalments(int kod, const QString& numfak) {
    detail_.openOrThrow(
        QStringLiteral("Select kwota,termin FROM ZAPLATY_raty WHERE KOD=:KOD AND NUMFAK=:NUMFAK"),
        {{QStringLiteral("KOD"), fb::Value(kod)}, {QStringLiteral("NUMFAK"), fb::Value(numfak)}});
}

// The invoice date is part of the key next to the number, and ZAPLATA<>0 keeps out rows that carry
// no payment.
void ContractorBalance::LoadInvoicePayments(int kod, const QDate& invoiceDate, const QString& numfak) {
    detail_.openOrThrow(QStringLiteral("Select ZAPLATA,DOW_ZAPL,DATA_ZAPL,NR_KASY,ROZNICA_KURS,KURS_ZAPLATA "
                                       "FROM ZAPLATY WHERE KOD=:KOD AND DATA_FAKTURY=:DATA_FAKTURY AND "
                                       "NUMFAK=:NUMFAK AND ZAPLATA<>0 Order by DATA_ZAPL"),
                        {{QStringLiteral("KOD"), fb::Value(kod)},
                         {QStringLiteral("DATA_FAKTURY"), fb::Value(invoiceDate)},
                         {QStringLiteral("NUMFAK"), fb::Value(numfak)}});
}

// Works on the caller's dataset and transaction. The dataset is closed first since it may still
// hold another invoice, and the statement is set before its parameters. There is no ORDER BY, so
// the row order is not fixed, unlike in LoadInvoicePayments.
void OpenPaymentsOfInvoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int kod,
                           const QDate& invoiceDate, const QString& numfak) {
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringLiteral("Select ZAPLATA,DOW_ZAPL,DATA_ZAPL FROM ZAPLATY WHERE KOD=:KOD AND "
                             "DATA_FAKTURY=:DATA_FAKTURY AND NUMFAK=:NUMFAK AND ZAPLATA<>0"));
    ds.setParam(QStringLiteral("KOD"), kod);
    ds.setParam(QStringLiteral("DATA_FAKTURY"), invoiceDate);
    ds.setParam(QStringLiteral("NUMFAK"), numfak);
    ds.open();
}

bool InvoiceContents::OpenLines(int kod, const QString& numfak, const QDate& invoiceDate) {
    bool found = false;
    // The answer comes back through the captured flag, so the callback has to run inside
    // openOrThrow; when that throws, no answer is returned.
    lines_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        found = OpenInvoiceContents(ds, db, tr, kod, numfak, invoiceDate);
    });
    return found;
}

void InvoiceContents::OpenPayments(int kod, const QDate& invoiceDate, const QString& numfak) {
    payments_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenPaymentsOfInvoice(ds, db, tr, kod, invoiceDate, numfak);
    });
}

// Uses the same statement as the invoice contents but fills the shared lower grid, replacing any
// instalments or payments shown there.
void ContractorBalance::LoadGroupedPayments(int kod, const QDate& invoiceDate, const QString& numfak) {
    detail_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenPaymentsOfInvoice(ds, db, tr, kod, invoiceDate, numfak);
    });
}

} // namespace receivables::contractor
