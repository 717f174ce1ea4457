/*
 * Prints the register of intra-Community supplies (sales) or acquisitions (purchases). The choices
 * become one SQL statement with named parameters, or a refusal text when the contractor codes are
 * unusable. Prepare runs the statement in a read-only transaction, copies the rows with some
 * computed fields into rows_, and has build lay out a landscape report over them; Run then prints
 * or previews it. The field names in the layout must match the column names and aliases of the
 * statement. The sales flag decides the source table, the extra columns and the positions on the
 * page, so a change to one kind has to be checked in the SQL and in the layout.
 */
#include "vat/eu/EuRegister.h"

#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "core/helpers/Periods.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/data/DataSet.h"
#include "platform/db/Binding.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/PrintPort.h"
#include "platform/report/StandardPageHeader.h"

namespace vat {

namespace {

const QString kAmountMaskEuRegister = QStringLiteral("0.00");

report::Style euStyle(qreal size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    report::Style st;
    st.size = size;
    st.bold = bold;
    st.align = align;
    return st;
}

// "R.X=:P0 OR R.X=:P1 ..." with the values bound.
template <typename T>
QString anyOf(const QString& column, const QString& prefix, const QList<T>& values, fb::Params& params) {
    // Column R.REJ with prefix REJ and values 3 and 5 gives "R.REJ=:REJ0 OR R.REJ=:REJ1", with
    // REJ0=3 and REJ1=5 added to params. An empty list gives an empty text, which the caller takes
    // as no restriction. Calls that share params need different prefixes, or their names would
    // collide.
    QStringList parts;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = prefix + QString::number(i);
        parts << column + QStringLiteral("=:") + name;
        params.append({name, fb::Value(values[i])});
    }
    return parts.join(QStringLiteral(" OR "));
}

// Outer blanks are allowed, so " 12 " gives 12. An empty text or a number too large for int fails
// in toInt, while "+5" passes toInt and is turned down by the digit check. On false the value left
// in code must not be used.
bool readCode(const QString& text, int& code) {
    bool ok = false;
    const QString t = text.trimmed();
    code = t.toInt(&ok);
    // Only plain digits: a sign or blanks inside are no contractor code.
    for (const QChar ch : t)
        if (ch < u'0' || ch > u'9') ok = false;
    return ok;
}

} // namespace

// When refusal is set, sql is still empty, so the caller has to look at refusal before running
// anything. Each condition adds its values to params as it is built, which keeps the names in the
// text and the bound values together.
EuRegisterQuery EuRegisterSql(const RegisterChoices& c, const QList<int>& chosenContractors) {
    EuRegisterQuery out;
    // Stays empty, which means every contractor, when no range or table is chosen, and also when
    // the table is chosen but nothing in it is picked.
    QString contractorCondition;
    if (c.contractors == ContractorRange::Range) {
        int from = 0, to = 0;
        if (!readCode(c.codeFrom, from) || !readCode(c.codeTo, to)) {
            out.refusal = QStringLiteral("Kody kontrahentów zakresu muszą być liczbami !");
            return out;
        }
        // Both ends belong to the range: 10 to 20 takes in contractors 10 and 20.
        contractorCondition = QStringLiteral("R.KOD>=:KOD_OD AND R.KOD<=:KOD_DO");
        out.params.append({QStringLiteral("KOD_OD"), fb::Value(from)});
        out.params.append({QStringLiteral("KOD_DO"), fb::Value(to)});
    } else if (c.contractors == ContractorRange::Table && !chosenContractors.isEmpty()) {
        contractorCondition =
            anyOf(QStringLiteral("R.KOD"), QStringLiteral("KOD"), chosenContractors, out.params);
    }
    const QString registerCondition =
        anyOf(QStringLiteral("R.REJ"), QStringLiteral("REJ"), c.registers, out.params);
    const QString groupCondition =
        anyOf(QStringLiteral("K.GRUPA"), QStringLiteral("GR"), c.groups, out.params);

    QString s = QStringLiteral(
        "Select R.LP_REJ,R.KOD,R.NUMFAK,R.DATA_FAKTURY,R.DATA_WPLYWU,R.DATA_POP,K.NAZWA,K.NAZWA2,K.MIEJSCE,"
        "K.ULICA,K.NIP,K.GRUPA"
        ",R.WARTOSC,R.NETTO,R.PODATEK,R.WAR_23,R.WAR_22,R.WAR_08,R.WAR_07,R.WAR_05,R.WAR_ZW,R.WAR_NP,R.WAR_00"
        ",R.SYM_WAL,R.KURS");
    // Purchases keep the currency amount in NETTO_WALUTA; the alias lets the layout and its sums
    // use WART_WALUTA for both kinds.
    s += c.sales ? QStringLiteral(",R.WART_WALUTA")
                 : QStringLiteral(",R.WAR_BEZ_POTRAC,R.NETTO_WALUTA As WART_WALUTA");
    // The join to ZAPLATY gives one row per payment, and the grouping folds them back into one per
    // document: payments of 100 and 50 without exchange differences print as 150. The two maxima
    // are taken separately, so the date and the payment document may come from different payments.
    // A document without payments has null in all three.
    s += QStringLiteral(",SUM(Z.ZAPLATA+Z.ROZNICA_KURS) As ZAPLATA,MAX(Z.DATA_ZAPL) As "
                        "DATA_ZAPL,MAX(Z.DOW_ZAPL) AS DOW_ZAPL ");
    s += c.sales ? QStringLiteral("FROM REJSPRZ R LEFT JOIN KARTOD K ON R.KOD=K.KOD ")
                 : QStringLiteral("FROM REJZAK R LEFT JOIN KARTOD K ON R.KOD=K.KOD ");
    s += QStringLiteral("LEFT JOIN ZAPLATY Z ON R.NR_PACZKI=Z.NR_PACZKI ");
    const bool byPop = c.dateChoice == 1;
    // For purchases 1 means DATA_POP, 2 means DATA_FAKTURY and any other value DATA_WPLYWU; for
    // sales everything but 1 means DATA_FAKTURY. The two flags also pick the sort order, even when
    // a whole month is selected and no date is filtered.
    const bool byInflow = !c.sales && !byPop && c.dateChoice != 2;
    if (c.wholeMonth) {
        // The register row's own month: a document without settlement rows
        // belongs to its month as well.
        s += QStringLiteral("WHERE R.ROKMC=:ROKMC ");
        out.params.append({QStringLiteral("ROKMC"), fb::Value(c.period)});
    } else {
        if (byPop)
            s += QStringLiteral("WHERE R.DATA_POP>=:D1 AND R.DATA_POP<=:D2 ");
        else if (byInflow)
            s += QStringLiteral("WHERE R.DATA_WPLYWU>=:D1 AND R.DATA_WPLYWU<=:D2 ");
        else
            s += QStringLiteral("WHERE R.DATA_FAKTURY>=:D1 AND R.DATA_FAKTURY<=:D2 ");
        out.params.append({QStringLiteral("D1"), fb::Value(c.from)});
        out.params.append({QStringLiteral("D2"), fb::Value(c.to)});
    }
    s += QStringLiteral("AND R.STATUS_UE=1 ");
    // In SQL a null ROBR does not satisfy <>, so such rows would be left out as well.
    if (c.sales) s += QStringLiteral("AND R.ROBR<>9 ");
    // The brackets hold each OR chain together. Without them "AND R.REJ=3 OR R.REJ=5" would let in
    // rows of register 5 from any date.
    for (const QString& cond : {contractorCondition, registerCondition, groupCondition})
        if (!cond.isEmpty()) s += QStringLiteral("AND (") + cond + QStringLiteral(") ");
    // Grouping goes by position: 25 columns are common to both kinds, sales add one (26) and
    // purchases two (27). A plain column added to the select list has to be counted here too, and
    // it must stay ahead of the aggregates, whose positions cannot be grouped.
    s += QStringLiteral("GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26");
    if (!c.sales) s += QStringLiteral(",27");
    if (byPop)
        s += QStringLiteral(" ORDER BY R.DATA_POP,R.NUMFAK");
    else if (byInflow)
        s += QStringLiteral(" ORDER BY R.DATA_WPLYWU,R.NUMFAK");
    else
        s += QStringLiteral(" ORDER BY R.DATA_FAKTURY,R.NUMFAK");
    out.sql = s;
    return out;
}

// The dates printed are from and to even when the rows are selected by period, so for a whole
// month the caller has to fill in both.
QString EuRegisterTitle(const RegisterChoices& c) {
    return (c.sales ? QStringLiteral("REJESTR SPRZEDAŻY - WEWNĄTRZWSPÓLNOTOWA DOSTAWA TOWARÓW ZA OKRES: ")
                    : QStringLiteral("REJESTR ZAKUPU - WEWNĄTRZWSPÓLNOTOWE NABYCIE TOWARÓW ZA OKRES: ")) +
           core::FormatDateDMY(c.from) + QStringLiteral(" - ") + core::FormatDateDMY(c.to);
}

// Every field is looked at and the last one that is neither null nor zero wins: WAR_23=100 with
// WAR_08=50 gives "08 %", and a non-zero WAR_ZW after them gives "0 %". The order of the table is
// therefore the order of precedence. Negative amounts count as well, and a document with no amount
// in these fields gets an empty rate.
QString EuDocumentRate(const std::function<fb::Value(const QString&)>& value) {
    static const struct {
        const char* field;
        const char* rate;
    } kRates[] = {{"WAR_23", "23 %"}, {"WAR_22", "22 %"}, {"WAR_08", "08 %"}, {"WAR_07", "07 %"},
                  {"WAR_05", "05 %"}, {"WAR_00", "0 %"},  {"WAR_ZW", "0 %"},  {"WAR_NP", "0 %"}};
    QString rate;
    for (const auto& r : kRates) {
        const fb::Value v = value(QLatin1String(r.field));
        if (!v.isNull() && !(v.toDecimal() == core::Decimal())) rate = QLatin1String(r.rate);
    }
    return rate;
}

// Offers only contractors that occur in the register with STATUS_UE=1, sorted by code. The left
// join keeps a code that has no KARTOD entry; its name and address are then null.
void SetUpEuContractorList(data::DataSet& ds, bool sales) {
    ds.setSql(QStringLiteral("Select DISTINCT R.KOD,K.NAZWA,K.MIEJSCE,K.ULICA FROM ") +
              (sales ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK")) +
              QStringLiteral(" R LEFT JOIN KARTOD K ON R.KOD=K.KOD WHERE R.STATUS_UE=1 ORDER BY 1"));
}

EuRegisterPrintout::EuRegisterPrintout(fb::Database& db, RegisterChoices choices,
                                       QList<int> chosenContractors)
    : db_(db), c_(std::move(choices)), chosen_(std::move(chosenContractors)) {}

EuRegisterPrintout::~EuRegisterPrintout() = default;

// False means the choices were refused and the operator has been told; nothing has been read by
// then. Fields and rows are added to rows_ without clearing it first, so call this once per
// object.
bool EuRegisterPrintout::Prepare() {
    const EuRegisterQuery q = EuRegisterSql(c_, chosen_);
    if (!q.refusal.isEmpty()) {
        core::interaction().message(q.refusal);
        return false;
    }
    fb::Transaction tr(db_, fb::ReadOnlyOptions());
    fb::Query query(db_, tr);
    query.setSql(q.sql);
    fb::bindPresent(query, q.params);
    query.open();
    // The columns of the query come first, in select order, then the six computed fields. The loop
    // below appends its values in that same order, so a new computed field needs a place in both.
    // LP is the only one starting with "L", which is how it gets the integer type.
    for (int i = 0; i < query.fieldCount(); ++i)
        rows_.addField(query.fieldInfo(i).name.toUpper(),
                       report::QueryDataSource::typeOf(fb::columnKind(query.fieldInfo(i))));
    // The running number, the joined name cut into its lines and the rate.
    for (const char* f : {"LP", "NAME1", "NAME2", "ADDRESS", "IDS", "STAWKA"})
        rows_.addField(QLatin1String(f), f[0] == 'L' ? report::FieldType::Integer : report::FieldType::Text);
    const auto text = [&query](const char* name) { return query.field(QLatin1String(name)).toString(); };
    int lp = 0;
    for (; !query.eof(); query.next()) {
        std::vector<fb::Value> row = query.row();
        // The two parts are joined with no blank between them, as one running text that is cut by
        // length alone.
        const QString name = text("NAZWA").trimmed() + text("NAZWA2").trimmed();
        row.emplace_back(++lp);
        // A name of 40 characters prints 34 on the first line and 6 on the second; anything past
        // 134 characters is dropped.
        row.emplace_back(name.left(34));
        row.emplace_back(name.mid(34, 100));
        row.emplace_back(text("MIEJSCE").trimmed() + u' ' + text("ULICA").trimmed());
        row.emplace_back(QStringLiteral("NIP:") + text("NIP").trimmed() + QStringLiteral("  KOD:") +
                         text("KOD").trimmed());
        // The rate is read from the query's current row, so it has to be worked out before next()
        // moves on.
        row.emplace_back(EuDocumentRate([&query](const QString& f) { return query.field(f); }));
        rows_.addRow(std::move(row));
    }
    // The report works from the copied rows, so the transaction ends before the layout is built
    // and is not held open while a preview is on screen.
    query.close();
    tr.commit();
    build();
    return true;
}

// The result tells only whether Prepare accepted the choices; how the printing or the preview
// ended is not reported.
bool EuRegisterPrintout::Run(bool direct) {
    if (!Prepare()) return false;
    if (direct)
        report::printDirectly(*report_);
    else
        report::showPreview(*report_);
    return true;
}

void EuRegisterPrintout::build() {
    report_ = std::make_unique<report::Report>();
    report::Report& r = *report_;
    r.name = QStringLiteral("fmQrWydrRejWNT");
    r.title = c_.sales ? QStringLiteral("Wydruk rejestru WDT") : QStringLiteral("Wydruk rejestru WNT");
    r.page.orientation = QPageLayout::Landscape;
    r.page.marginsMm = QMarginsF(8, 8, 8, 8);
    // The report gets the address of rows_, so this object has to outlive any use of the report.
    r.setDataSource(&rows_);
    const bool purchase = !c_.sales;
    // The callbacks hold their own share of the flag instead of reaching through this object.
    // Clearing it at the start lets a repeated run of the same report print its running sums
    // again.
    const std::shared_ptr<bool> summaryDone = summaryDone_;
    r.onStart = [summaryDone](report::Report&) { *summaryDone = false; };

    const qreal line = 11;
    const report::Style text = euStyle(7);
    const report::Style bold = euStyle(7, true);
    const report::Style num = euStyle(7, false, Qt::AlignRight);
    const report::Style boldNum = euStyle(7, true, Qt::AlignRight);

    // Columns: left edge and width.
    struct Col {
        qreal x, w;
    };
    // Neighbouring columns leave a gap of 2 (lp ends at 22, rd starts at 24), and the vertical
    // rules are drawn at x - 1, in the middle of it. Keep the gap when changing a width, or the
    // rules will cut into the text.
    const Col lp{0, 22}, rd{24, 26}, nr{52, 80}, who{134, 180}, dates{316, 62}, value{380, 80}, rate{462, 34},
        base{498, 68}, vat{568, 62}, noDeduction{632, 66};
    // Sales have no non-deductible column, so liability and paid move left by 68 to close the
    // space.
    const Col liability = purchase ? Col{700, 70} : Col{632, 70};
    const Col paid = purchase ? Col{772, 96} : Col{704, 96};
    const Col inputVat{870, 64};
    // The right edge is 934 for purchases and 800 for sales; the horizontal rules and the title
    // take their width from it.
    const qreal end = purchase ? inputVat.x + inputVat.w : paid.x + paid.w;
    // Gives the cell of a column in a text row counted from 0: with a line of 11, row 2 starts at
    // 23. The header and detail bands are sized for four rows, so 3 is the last one that fits.
    const auto at = [line](const Col& c, int row) { return QRectF(c.x, 1 + row * line, c.w, line); };

    report::Band& ph = r.pageHeader();
    ph.height = 28;
    ph.addSystem(report::TextElement::Source::PageNumber, QStringLiteral("Strona nr. "),
                 QRectF(0, 0, 120, 12), text);
    report::StandardPageHeader{.dateAt = QRectF(130, 0, 200, 12),
                               .dateStyle = text,
                               .firm = c_.companyName,
                               .firmAt = QRectF(340, 0, 400, 12),
                               .firmStyle = euStyle(8, true)}
        .addTo(ph);
    ph.addLabel(core::ProgramSignature(), QRectF(340, 13, 400, 12), text);

    report::Band& title = r.titleBand();
    title.height = 20;
    title.addLabel(EuRegisterTitle(c_), QRectF(0, 2, end, 14), euStyle(9, true));

    report::Band& ch = r.columnHeader();
    ch.height = 4 * line + 4;
    ch.addLine(QRectF(0, 0, end, 0));
    const report::Style captionStyle = euStyle(6, true);
    // Captions use the same column and row cells as the detail fields, so each heading stands over
    // its value; move the two together.
    const auto caption = [&](const Col& c, int row, const QString& t) {
        ch.addLabel(t, at(c, row), captionStyle);
    };
    caption(lp, 0, QStringLiteral("LP"));
    caption(rd, 0, QStringLiteral("R.D"));
    caption(nr, 0, QStringLiteral("Numer faktury"));
    caption(who, 0, QStringLiteral("Kod,nazwa,NIP wierzyciela"));
    caption(dates, 0, QStringLiteral("Data wyst."));
    caption(dates, 1, purchase ? QStringLiteral("Data wpływu") : QStringLiteral("Data sprz."));
    caption(dates, 2, QStringLiteral("Data POP"));
    caption(value, 0, QStringLiteral("Wartość brutto"));
    caption(value, 1, QStringLiteral("Kod waluty"));
    caption(value, 2, QStringLiteral("Wart. w walucie"));
    caption(value, 3, QStringLiteral("Kurs"));
    caption(rate, 0, QStringLiteral("St.vat"));
    caption(base, 0, QStringLiteral("Podstawa"));
    caption(base, 1, QStringLiteral("opodatkowa-"));
    caption(base, 2, QStringLiteral("nia"));
    caption(vat, 0, QStringLiteral("Wart VAT"));
    if (purchase) {
        caption(noDeduction, 0, QStringLiteral("W tym wart"));
        caption(noDeduction, 1, QStringLiteral("NETTO"));
        caption(noDeduction, 2, QStringLiteral("nie podleg."));
        caption(noDeduction, 3, QStringLiteral("odliczeniu"));
    }
    caption(liability, 0, QStringLiteral("Kwota "));
    caption(liability, 1, purchase ? QStringLiteral("zobowiązania") : QStringLiteral("należności"));
    caption(paid, 0, QStringLiteral("Kwota zapł."));
    caption(paid, 1, QStringLiteral("Data zapłaty"));
    caption(paid, 2, QStringLiteral("Dok.zapłaty"));
    if (purchase) {
        caption(inputVat, 0, QStringLiteral("Podatek"));
        caption(inputVat, 1, QStringLiteral("naliczony"));
    }
    for (const Col& c : {rd, nr, who, dates, value, rate, base, vat, liability, paid})
        ch.addLine(QRectF(c.x - 1, 0, 0, ch.height), 0.5);
    if (purchase)
        for (const Col& c : {noDeduction, inputVat})
            ch.addLine(QRectF(c.x - 1, 0, 0, ch.height), 0.5);
    ch.addLine(QRectF(0, ch.height - 1, end, 0));

    report::Band& det = r.detail();
    det.height = 4 * line + 3;
    det.addField(QStringLiteral("LP"), at(lp, 0), {}, num);
    det.addLabel(QStringLiteral("WNT"), at(rd, 0), text);
    det.addField(QStringLiteral("NUMFAK"), at(nr, 0), {}, text);
    const report::Style nameStyle = euStyle(6.5);
    det.addField(QStringLiteral("NAME1"), at(who, 0), {}, nameStyle);
    det.addField(QStringLiteral("NAME2"), at(who, 1), {}, nameStyle);
    det.addField(QStringLiteral("ADDRESS"), at(who, 2), {}, text);
    det.addField(QStringLiteral("IDS"), at(who, 3), {}, text);
    det.addField(QStringLiteral("DATA_FAKTURY"), at(dates, 0), QStringLiteral("dd.mm.yyyy"), text);
    // Both kinds print this field here; for sales its caption reads "Data sprz.".
    det.addField(QStringLiteral("DATA_WPLYWU"), at(dates, 1), QStringLiteral("dd.mm.yyyy"), text);
    det.addField(QStringLiteral("DATA_POP"), at(dates, 2), QStringLiteral("dd.mm.yyyy"), text);
    det.addField(QStringLiteral("WARTOSC"), at(value, 0), kAmountMaskEuRegister, num);
    det.addField(QStringLiteral("SYM_WAL"), at(value, 1), {}, num);
    det.addField(QStringLiteral("WART_WALUTA"), at(value, 2), kAmountMaskEuRegister, num);
    det.addField(QStringLiteral("KURS"), at(value, 3), QStringLiteral("0.0000"), num);
    det.addField(QStringLiteral("STAWKA"), at(rate, 0), {}, num);
    det.addField(QStringLiteral("NETTO"), at(base, 0), kAmountMaskEuRegister, num);
    det.addField(QStringLiteral("PODATEK"), at(vat, 0), kAmountMaskEuRegister, num);
    if (purchase)
        det.addField(QStringLiteral("WAR_BEZ_POTRAC"), at(noDeduction, 0), kAmountMaskEuRegister, num);
    // The liability is the net value, the same field as the tax base. Purchases likewise show
    // PODATEK twice, as VAT and as input VAT, and the sums below repeat both pairs.
    det.addField(QStringLiteral("NETTO"), at(liability, 0), kAmountMaskEuRegister, num);
    det.addField(QStringLiteral("ZAPLATA"), at(paid, 0), kAmountMaskEuRegister, num);
    det.addField(QStringLiteral("DATA_ZAPL"), at(paid, 1), QStringLiteral("dd.mm.yyyy"), num);
    det.addField(QStringLiteral("DOW_ZAPL"), at(paid, 2), {}, num);
    if (purchase) det.addField(QStringLiteral("PODATEK"), at(inputVat, 0), kAmountMaskEuRegister, num);
    det.addLine(QRectF(0, det.height - 1, end, 0), 0.5);

    // The sums under their columns: value (PLN), currency value (WAL), base,
    // VAT, non-deductible value, liability and input VAT.
    const auto sums = [&](report::Band& b, report::TextElement::Accumulation acc, bool currency) {
        const auto sum = [&](const char* field, const Col& c) {
            b.addExpression(QStringLiteral("SUM(") + QLatin1String(field) + u')', at(c, 0),
                            kAmountMaskEuRegister, boldNum, acc);
        };
        sum("WARTOSC", value);
        // The currency sum takes a second text row, so the band must be high enough: the summary
        // has 26, while the page footer, with 15, has room for one row and passes false.
        if (currency) {
            b.addLabel(QStringLiteral("PLN"), QRectF(value.x + value.w + 1, 1, 24, line), bold);
            b.addExpression(QStringLiteral("SUM(WART_WALUTA)"), at(value, 1), kAmountMaskEuRegister, boldNum,
                            acc);
            b.addLabel(QStringLiteral("WAL"), QRectF(value.x + value.w + 1, 1 + line, 24, line), bold);
        }
        sum("NETTO", base);
        sum("PODATEK", vat);
        if (purchase) sum("WAR_BEZ_POTRAC", noDeduction);
        sum("NETTO", liability);
        if (purchase) sum("PODATEK", inputVat);
    };
    report::Band& summary = r.summary();
    summary.height = 2 * line + 4;
    summary.addLabel(QStringLiteral("SUMA OGÓŁEM"), QRectF(who.x, 1, who.w, line), bold);
    sums(summary, report::TextElement::Accumulation::ResetAfterPrint, true);
    // The flag is set once the grand total is printed, so the footer that closes that page is left
    // out and the totals do not appear twice.
    summary.afterPrint = [summaryDone](const report::PrintContext&) { *summaryDone = true; };

    // The running sums from the first page on, on every page until the grand total.
    report::Band& pf = r.pageFooter();
    pf.height = line + 4;
    pf.addLine(QRectF(0, 0, end, 0));
    pf.addLabel(QStringLiteral("Suma narastająco"), QRectF(who.x, 1, who.w, line), bold);
    // Running carries the sums on from page to page: pages adding 100 and 50 show 100 and then
    // 150.
    sums(pf, report::TextElement::Accumulation::Running, false);
    pf.beforePrint = [summaryDone](const report::PrintContext&) { return !*summaryDone; };
}

} // namespace vat
