/*
 * Prints the purchase invoices with FV = 6 for the chosen registers, each register on its own
 * pages with sums by month. RrRowsBlock writes a server-side block that collects the contractor,
 * the payments and the split of the VAT for each invoice. Prepare runs it once per register with
 * RrRowsParams, sorts the rows in memory, adds a running number and the register's name, and then
 * calls build for the layout. Run does all this and shows the preview. The block, the parameters
 * and the layout are tied together only by field and parameter names, so a rename must reach all
 * three.
 */
#include "vat/rr/RrRegister.h"
#include "platform/db/Binding.h"
#include "platform/report/PrintPort.h"

#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/RegisterType.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/StandardPageHeader.h"
#include "vat/printout/RegisterChoices.h"

#include <algorithm>

namespace vat {

namespace {

const QString kAmountMask = QStringLiteral("### ### ##0.00");
const QString kPaidMask = QStringLiteral("# ##0.00");

report::Style rrStyle(qreal size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    report::Style st;
    st.size = size;
    st.bold = bold;
    st.align = align;
    return st;
}

// A date as printed; nothing for no date or the zero date of the old tables.
QString rrDate(const fb::Value& v) {
    const QDate d = v.toDate();
    // Everything up to and including 1 January 1900 counts as no date and is left blank.
    if (!d.isValid() || d <= QDate(1900, 1, 1)) return {};
    return core::FormatDateDMY(d);
}

} // namespace

// The text depends on the kind of date and on the number of payment forms, while the values
// themselves are bound later. Two forms declare PJP0 and PJP1 in the block's head, and the
// condition below becomes "AND (JAKPLACI = :PJP0 OR JAKPLACI = :PJP1)".
QString RrRowsBlock(const RrChoices& c) {
    // This type is put straight after names such as NUMFAK, so it has to begin with a space, just
    // as money does.
    const QString nr = core::g().InvoiceNumberType;
    const QString money = QStringLiteral(" NUMERIC(12,2)");
    QString s =
        QStringLiteral("EXECUTE BLOCK (PDATA1 DATE = :PDATA1, PDATA2 DATE = :PDATA2, PREJ INTEGER = :PREJ");
    for (int i = 0; i < c.paymentForms.size(); ++i)
        s += QStringLiteral(", PJP%1 INTEGER = :PJP%1").arg(i);
    // The street with its house and flat numbers and the payment document
    // get room for what they hold, so that a long one cannot stop the printout.
    s += QStringLiteral(")\nRETURNS (ROKMC VARCHAR(7), REJ INTEGER, LP_REJ INTEGER, KOD INTEGER, NUMFAK") +
         nr + QStringLiteral(", NUMPOFAK") + nr +
         QStringLiteral(", DATA_FAKTURY DATE, DATA_WPLYWU DATE, DATA_DWP DATE, WARTOSC") + money +
         QStringLiteral(", NETTO") + money + QStringLiteral(", PODATEK") + money +
         QStringLiteral(", WAR_06") + money + QStringLiteral(", VAT_06") + money +
         QStringLiteral(", WAR_07") + money + QStringLiteral(", VAT_07") + money +
         QStringLiteral(", CJAKPLACI VARCHAR(40), JAKPLACI INTEGER, FV INTEGER, FANO INTEGER, RF INTEGER, "
                        "TRESC VARCHAR(%1), NIP VARCHAR(20), NAZWA VARCHAR(101), MIEJSCE VARCHAR(30), "
                        "ULICA VARCHAR(%2)")
             .arg(core::DescriptionWidth())
             .arg(core::StreetFieldWidth() + 24);
    // Amounts that the block works out itself for each invoice, as opposed to those copied from
    // REJZAK above.
    for (const char* f : {"WAR_POTR_BEZPO", "VAT_POTR_BEZPO", "WAR_DO_ROZLICZ", "VAT_DO_ROZLICZ",
                          "WAR_BEZ_POTRAC", "VAT_BEZ_POTRAC", "ZAPLATA"})
        s += QStringLiteral(", ") + QLatin1String(f) + money;
    s += QStringLiteral(", DOW_ZAPL") + nr +
         QStringLiteral(", DATA_ZAPL DATE, TERM_ZAPL DATE, ANUL INTEGER)\nAS\n");
    // SZ, NR_DOMU and NR_LOKALU are working variables: they feed the VAT split and the address but
    // are not returned.
    s += QStringLiteral(
        "DECLARE VARIABLE SZ INTEGER;\n"
        "DECLARE VARIABLE NR_DOMU VARCHAR(10);\n"
        "DECLARE VARIABLE NR_LOKALU VARCHAR(10);\n"
        "BEGIN\n"
        "  FOR SELECT ROKMC, REJ, LP_REJ, KOD, NUMFAK, NUMPOFAK, DATA_FAKTURY, DATA_WPLYWU, DATA_DWP,\n"
        "      TERM_ZAPL, WARTOSC, NETTO, PODATEK, WAR_06, VAT_06, WAR_07, VAT_07, JAKPLACI, FV,\n"
        "      FANO, RF, TRESC, ANUL\n"
        "    FROM REJZAK WHERE REJ = :PREJ AND FV = 6");
    // Due date and inflow are columns of REJZAK, so they can be filtered here, with both ends
    // included. The payment date is known only after ZAPLATY has been read, so its filter stands
    // at the end of the block.
    if (c.by == RrDateKind::DueDate)
        s += QStringLiteral(" AND TERM_ZAPL >= :PDATA1 AND TERM_ZAPL <= :PDATA2");
    else if (c.by == RrDateKind::Inflow)
        s += QStringLiteral(" AND DATA_WPLYWU >= :PDATA1 AND DATA_WPLYWU <= :PDATA2");
    // No payment form chosen means no condition at all, so invoices with every form are taken.
    if (!c.paymentForms.isEmpty()) {
        QStringList forms;
        for (int i = 0; i < c.paymentForms.size(); ++i)
            forms << QStringLiteral("JAKPLACI = :PJP%1").arg(i);
        s += QStringLiteral("\n    AND (") + forms.join(QStringLiteral(" OR ")) + u')';
    }
    // Extra condition for the payments, put in at %1. That marker stands in both queries on
    // ZAPLATY, and the single arg call replaces both. The first query takes the latest payment
    // date, the highest document number and the sum. For FANO = 0 the second reads date and number
    // again from positive payments only, while the sum stays as it was.
    const QString rp = core::CountsRpPaymentsInRrRegister() ? QString() : QStringLiteral(" AND RP = 0");
    // The VAT starts as not deducted, taken from the 07 fields for invoices from 2011 on and from
    // the 06 fields before. It moves to deducted when the payment form has SZ = 2 and the last
    // payment came by the due date, and then the year of payment picks the fields. An invoice of
    // December 2010 paid on time in January 2011 starts with VAT_06 as not deducted and ends with
    // VAT_07 as deducted and 0 as not deducted. Without a payment date the test fails and nothing
    // moves. ANUL = 1 clears both sides last, so it overrides the rest.
    s +=
        QStringLiteral(
            "\n    INTO :ROKMC, :REJ, :LP_REJ, :KOD, :NUMFAK, :NUMPOFAK, :DATA_FAKTURY, :DATA_WPLYWU, "
            ":DATA_DWP,\n"
            "      :TERM_ZAPL, :WARTOSC, :NETTO, :PODATEK, :WAR_06, :VAT_06, :WAR_07, :VAT_07, :JAKPLACI, "
            ":FV,\n"
            "      :FANO, :RF, :TRESC, :ANUL\n"
            "  DO BEGIN\n"
            // A contractor or payment form that is missing leaves nothing of the previous invoice.
            "    NAZWA = NULL; MIEJSCE = NULL; ULICA = NULL; NIP = NULL; NR_DOMU = NULL; NR_LOKALU = NULL;\n"
            "    SELECT NAZWA || ' ' || TRIM(COALESCE(NAZWA2, '')), MIEJSCE, ULICA, NIP, NR_DOMU, NR_LOKALU\n"
            "      FROM KARTOD WHERE KOD = :KOD\n"
            "      INTO :NAZWA, :MIEJSCE, :ULICA, :NIP, :NR_DOMU, :NR_LOKALU;\n"
            "    IF (ULICA IS NOT NULL) THEN BEGIN\n"
            "      ULICA = TRIM(ULICA) || ' ' || TRIM(COALESCE(NR_DOMU, ''));\n"
            "      IF (TRIM(COALESCE(NR_LOKALU, '')) <> '') THEN ULICA = ULICA || ' m ' || TRIM(NR_LOKALU);\n"
            "    END\n"
            "    SELECT MAX(DATA_ZAPL), MAX(DOW_ZAPL), SUM(ZAPLATA) FROM ZAPLATY\n"
            "      WHERE KOD = :KOD AND ROBR = 1 AND DATA_FAKTURY = :DATA_FAKTURY AND NUMFAK = :NUMFAK%1\n"
            "      INTO :DATA_ZAPL, :DOW_ZAPL, :ZAPLATA;\n"
            "    IF (FANO = 0) THEN\n"
            "      SELECT MAX(DATA_ZAPL), MAX(DOW_ZAPL) FROM ZAPLATY\n"
            "        WHERE KOD = :KOD AND ROBR = 1 AND DATA_FAKTURY = :DATA_FAKTURY AND NUMFAK = :NUMFAK\n"
            "          AND ZAPLATA > 0%1\n"
            "        INTO :DATA_ZAPL, :DOW_ZAPL;\n"
            "    WAR_POTR_BEZPO = 0; VAT_POTR_BEZPO = 0; WAR_DO_ROZLICZ = 0; VAT_DO_ROZLICZ = 0;\n"
            "    IF (EXTRACT(YEAR FROM DATA_FAKTURY) >= 2011) THEN BEGIN\n"
            "      WAR_BEZ_POTRAC = WAR_07; VAT_BEZ_POTRAC = VAT_07;\n"
            "    END ELSE BEGIN\n"
            "      WAR_BEZ_POTRAC = WAR_06; VAT_BEZ_POTRAC = VAT_06;\n"
            "    END\n"
            "    SZ = NULL; CJAKPLACI = NULL;\n"
            "    SELECT SZ, OPIS FROM FZAPL WHERE JAKPLACI = :JAKPLACI INTO :SZ, :CJAKPLACI;\n"
            "    IF (SZ = 2 AND EXTRACT(YEAR FROM DATA_ZAPL) > 2000 AND DATA_ZAPL <= TERM_ZAPL) THEN BEGIN\n"
            "      IF (EXTRACT(YEAR FROM DATA_ZAPL) >= 2011) THEN BEGIN\n"
            "        WAR_POTR_BEZPO = WAR_07; VAT_POTR_BEZPO = VAT_07;\n"
            "      END ELSE BEGIN\n"
            "        WAR_POTR_BEZPO = WAR_06; VAT_POTR_BEZPO = VAT_06;\n"
            "      END\n"
            "      WAR_BEZ_POTRAC = 0; VAT_BEZ_POTRAC = 0;\n"
            "    END\n"
            "    IF (ANUL = 1) THEN BEGIN\n"
            "      WAR_POTR_BEZPO = 0; VAT_POTR_BEZPO = 0; WAR_DO_ROZLICZ = 0; VAT_DO_ROZLICZ = 0;\n"
            "      WAR_BEZ_POTRAC = 0; VAT_BEZ_POTRAC = 0;\n"
            "    END\n")
            .arg(rp);
    // SUSPEND is what returns the row. An invoice without a payment date fails the comparison with
    // NULL and is left out, so this choice lists paid invoices only.
    if (c.by == RrDateKind::Payment)
        s += QStringLiteral("    IF (DATA_ZAPL >= PDATA1 AND DATA_ZAPL <= PDATA2) THEN SUSPEND;\n");
    else
        s += QStringLiteral("    SUSPEND;\n");
    s += QStringLiteral("  END\nEND");
    return s;
}

// The names must match those declared by RrRowsBlock for the same choices. The register is passed
// separately, so one statement serves all registers in turn.
fb::Params RrRowsParams(const RrChoices& c, int rej) {
    fb::Params p;
    p.append({QStringLiteral("PDATA1"), fb::Value(c.from)});
    p.append({QStringLiteral("PDATA2"), fb::Value(c.to)});
    p.append({QStringLiteral("PREJ"), fb::Value(rej)});
    for (int i = 0; i < c.paymentForms.size(); ++i)
        p.append({QStringLiteral("PJP%1").arg(i), fb::Value(c.paymentForms[i])});
    return p;
}

// Any kind other than due date and inflow is labelled as payment date, in step with RrRowsBlock,
// where only Payment filters on DATA_ZAPL.
QString RrPeriodLabel(const RrChoices& c) {
    const QString what = c.by == RrDateKind::DueDate  ? QStringLiteral("Termin zapłaty : od ")
                         : c.by == RrDateKind::Inflow ? QStringLiteral("Data wpływu : od ")
                                                      : QStringLiteral("Data zapłaty : od ");
    return what + core::FormatDateDMY(c.from) + QStringLiteral(" do ") + core::FormatDateDMY(c.to);
}

void SetUpRrRegisterList(data::DataSet& ds) {
    ds.setSql(QStringLiteral("Select Rej,Nazwa from REJESTRY where ") +
              core::RegisterTypeCondition(core::RegisterKind::Purchase, QStringLiteral("TYP"),
                                          core::RegisterLetterAt::First) +
              QStringLiteral(" Order by REJ "));
}

void SetUpPaymentFormList(data::DataSet& ds) {
    ds.setSql(QStringLiteral("Select Jakplaci,Opis from FZAPL Order by Jakplaci "));
}

RrRegisterPrintout::RrRegisterPrintout(fb::Database& db, RrChoices choices)
    : db_(db), c_(std::move(choices)) {}

RrRegisterPrintout::~RrRegisterPrintout() = default;

// Returns false only when no register is chosen. A register without invoices adds no rows and does
// not stop the others. Call it once per object, since rows_ is added to and not emptied first.
bool RrRegisterPrintout::Prepare() {
    if (c_.registers.isEmpty()) return false;
    // Works on a sorted copy without duplicates: 7, 3, 7 becomes 3, 7. A register given twice
    // would otherwise have its invoices printed and summed twice.
    QList<int> registers = c_.registers;
    std::sort(registers.begin(), registers.end());
    registers.erase(std::unique(registers.begin(), registers.end()), registers.end());
    fb::Transaction tr(db_, fb::ReadOnlyOptions());
    fb::Query q(db_, tr);
    q.setSql(RrRowsBlock(c_));
    bool fieldsAdded = false;
    int rokmc = -1, dateField = -1;
    for (const int rej : registers) {
        fb::bindPresent(q, RrRowsParams(c_, rej));
        q.open();
        // The columns are known only once the query is open, and they are the same for each
        // register, so they are declared on the first pass, even if that register is empty. Names
        // are put in upper case, as the layout asks for them. LP and REJ_NAZWA come last because
        // their values are appended to the end of each row.
        if (!fieldsAdded) {
            for (int i = 0; i < q.fieldCount(); ++i)
                rows_.addField(q.fieldInfo(i).name.toUpper(),
                               report::QueryDataSource::typeOf(fb::columnKind(q.fieldInfo(i))));
            rows_.addField(QStringLiteral("LP"), report::FieldType::Integer);
            rows_.addField(QStringLiteral("REJ_NAZWA"), report::FieldType::Text);
            rokmc = q.fieldIndex(QStringLiteral("ROKMC"));
            // Only the payment choice sorts by payment date. Due date and inflow filter the rows
            // but still sort by invoice date.
            dateField = q.fieldIndex(c_.by == RrDateKind::Payment ? QStringLiteral("DATA_ZAPL")
                                                                  : QStringLiteral("DATA_FAKTURY"));
            fieldsAdded = true;
        }
        std::vector<std::vector<fb::Value>> rows;
        for (; !q.eof(); q.next())
            rows.push_back(q.row());
        q.close();
        // By month, then by payment or invoice date (no date first).
        std::stable_sort(rows.begin(), rows.end(), [rokmc, dateField](const auto& a, const auto& b) {
            const QString ma = a[rokmc].toString(), mb = b[rokmc].toString();
            // The month is compared as text, which is also the order in time, because the year
            // comes first and the month has two digits: "2012.12" comes before "2013.01".
            if (ma != mb) return ma < mb;
            const QDate da = a[dateField].toDate(), db = b[dateField].toDate();
            // Two rows without a date count as equal here and, the sort being stable, keep the
            // order in which they were read.
            if (da.isValid() != db.isValid()) return !da.isValid();
            return da < db;
        });
        const QString name = core::RegisterName(rej);
        // Numbered after the sort, so the numbers follow the printed order. They start again at 1
        // in each register but run on across its months.
        int lp = 0;
        for (auto& row : rows) {
            // Number first, then name, in the order in which the two extra fields were declared.
            row.emplace_back(++lp);
            row.emplace_back(name);
            rows_.addRow(std::move(row));
        }
    }
    // All rows are in rows_ by now, so neither the layout nor the preview needs the database for
    // them.
    tr.commit();
    build();
    return true;
}

bool RrRegisterPrintout::Run() {
    if (!Prepare()) return false;
    report::showPreview(*report_);
    return true;
}

// Builds the layout over the rows that Prepare has gathered. The functions given to the bands run
// later, during printing, so they capture small copies and not the local references of this
// method.
void RrRegisterPrintout::build() {
    report_ = std::make_unique<report::Report>();
    report::Report& r = *report_;
    r.name = QStringLiteral("QRrejZakRR");
    r.title = QStringLiteral("ZESTAWIENIE FAKTUR VAT RR");
    r.page.orientation = QPageLayout::Portrait;
    r.page.marginsMm = QMarginsF(8, 8, 8, 8);
    // The report is given a pointer to the member, so this object must live for as long as the
    // report is shown.
    r.setDataSource(&rows_);

    const qreal line = 11;
    const report::Style text = rrStyle(7);
    const report::Style bold = rrStyle(7, true);
    const report::Style num = rrStyle(7, false, Qt::AlignRight);
    const report::Style boldNum = rrStyle(7, true, Qt::AlignRight);
    // Right edge of the layout. The last column ends exactly there: 668 + 62 = 730.
    const qreal end = 730;

    report::Band& ph = r.pageHeader();
    ph.height = 16;
    ph.addSystem(report::TextElement::Source::PageNumber, QStringLiteral("Strona nr. "),
                 QRectF(0, 0, 100, 12), text);
    report::StandardPageHeader{.dateAt = QRectF(110, 0, 180, 12),
                               .dateStyle = text,
                               .firm = c_.companyName,
                               .firmAt = QRectF(300, 0, 430, 12),
                               .firmStyle = rrStyle(8, true)}
        .addTo(ph);

    // Second-line columns: left edge and width.
    struct Col {
        qreal x, w;
    };
    // Captions, detail cells and sums all take their place from these, so moving a column here
    // moves it everywhere. Neighbours are kept at least 2 units apart: due ends at 356 + 56 = 412
    // and paidOn starts at 414.
    const Col date{0, 60}, number{62, 74}, gross{138, 66}, net{206, 60}, rate{268, 30}, vat{300, 54},
        due{356, 56}, paidOn{414, 56}, paid{472, 56}, form{530, 62}, direct{594, 72}, without{668, 62};
    const auto second = [line](const Col& c) { return QRectF(c.x, 1 + line, c.w, line); };

    report::Band& ch = r.columnHeader();
    ch.height = 14 + 2 * line + 4;
    ch.addLabel(QStringLiteral("ZESTAWIENIE FAKTUR VAT RR"), QRectF(0, 0, end, 13), rrStyle(10, true));
    ch.addLine(QRectF(0, 14, end, 0));
    const qreal top = 15;
    ch.addLabel(QStringLiteral("LP rej"), QRectF(0, top, 40, line), bold);
    ch.addLabel(QStringLiteral("KOD"), QRectF(42, top, 40, line), bold);
    ch.addLabel(QStringLiteral("NIP"), QRectF(84, top, 80, line), bold);
    ch.addLabel(QStringLiteral("NAZWA KONTRAHENTA"), QRectF(166, top, 200, line), bold);
    // Upper half of a two-line heading. Its lower half is set with the captions below and reads on
    // from here: "VAT potr." over "bezpośrednio", "VAT bez" over "potrącenia".
    ch.addLabel(QStringLiteral("VAT potr."), QRectF(direct.x, top, direct.w, line), boldNum);
    ch.addLabel(QStringLiteral("VAT bez"), QRectF(without.x, top, without.w, line), boldNum);
    // Takes a copy of the style, because the smaller size must not reach the shared bold and
    // boldNum.
    const auto caption = [&](const Col& c, const QString& t, const report::Style& st) {
        report::Style small = st;
        small.size = 6;
        ch.addLabel(t, QRectF(c.x, top + line, c.w, line), small);
    };
    caption(date, QStringLiteral("Data faktury"), bold);
    caption(number, QStringLiteral("Nr faktury"), bold);
    caption(gross, QStringLiteral("Wart.Brutto"), boldNum);
    caption(net, QStringLiteral("NETTO "), boldNum);
    caption(rate, QStringLiteral("% VAT"), boldNum);
    caption(vat, QStringLiteral("Podatek"), boldNum);
    caption(due, QStringLiteral("Term.zapl"), bold);
    caption(paidOn, QStringLiteral("Data zapl"), bold);
    caption(paid, QStringLiteral("Zapłata"), boldNum);
    caption(form, QStringLiteral("Forma zapl."), bold);
    caption(direct, QStringLiteral("bezpośrednio"), boldNum);
    caption(without, QStringLiteral("potrącenia"), boldNum);
    ch.addLine(QRectF(0, ch.height - 1, end, 0));

    // Each register on a page of its own, with its month groups.
    report::Group& reg = r.addGroup({QStringLiteral("REJ")});
    reg.header.height = 16;
    reg.header.newPageBefore = true;
    reg.header.addField(QStringLiteral("REJ"), QRectF(0, 2, 30, 12), {}, rrStyle(9, true));
    reg.header.addField(QStringLiteral("REJ_NAZWA"), QRectF(34, 2, 300, 12), {}, rrStyle(9, true));
    reg.header.addLabel(RrPeriodLabel(c_), QRectF(340, 2, 390, 12), rrStyle(9, true));
    // REJ is repeated in the key, so the same month in two registers gives two groups.
    report::Group& month = r.addGroup({QStringLiteral("REJ"), QStringLiteral("ROKMC")});
    const auto monthText = [](const report::PrintContext& ctx) {
        // "2013.05" gives the name of month 5, two spaces and "2013". The month's header and its
        // sum line share this function.
        const QString rokmc = ctx.value(QStringLiteral("ROKMC")).toString().trimmed();
        return core::MonthName(rokmc.mid(5, 2).toInt()) + QStringLiteral("  ") + rokmc.left(4);
    };
    month.header.height = 14;
    month.header.addFunction(monthText, QRectF(0, 1, 300, 12), rrStyle(8, true));

    report::Band& det = r.detail();
    det.height = 2 * line + 3;
    det.addField(QStringLiteral("LP"), QRectF(0, 1, 30, line), {}, num);
    det.addField(QStringLiteral("KOD"), QRectF(42, 1, 40, line), {}, text);
    det.addField(QStringLiteral("NIP"), QRectF(84, 1, 80, line), {}, text);
    // Joins name, place and street into one line. " ul." is put before the street unless it
    // already begins with "UL." in any case: "Polna 5" prints as " ul.Polna 5", "Ul.Polna 5" stays
    // as it is. An empty street adds nothing, not even the prefix.
    det.addFunction(
        [](const report::PrintContext& ctx) {
            const QString street = ctx.value(QStringLiteral("ULICA")).toString().trimmed();
            QString s = ctx.value(QStringLiteral("NAZWA")).toString().trimmed() + QStringLiteral("  ") +
                        ctx.value(QStringLiteral("MIEJSCE")).toString().trimmed() + QStringLiteral("  ");
            if (!street.isEmpty())
                s +=
                    (street.startsWith(QStringLiteral("UL."), Qt::CaseInsensitive) ? QString()
                                                                                   : QStringLiteral(" ul.")) +
                    street;
            return s;
        },
        QRectF(166, 1, end - 166, line), text);
    // Makes a print function that owns its copy of the field name, and sends the date through
    // rrDate so that a zero date stays blank.
    const auto dateOf = [](const char* field) {
        return [name = QString::fromLatin1(field)](const report::PrintContext& ctx) {
            return rrDate(ctx.value(name));
        };
    };
    det.addFunction(dateOf("DATA_FAKTURY"), second(date), text);
    det.addField(QStringLiteral("NUMFAK"), second(number), {}, text);
    det.addField(QStringLiteral("WARTOSC"), second(gross), kAmountMask, num);
    det.addField(QStringLiteral("NETTO"), second(net), kAmountMask, num);
    // The rate is not stored but follows from the year of the invoice: 6 up to 2010, 7 from 2011.
    // The block uses the same boundary for the VAT not deducted, so the two must change together.
    det.addFunction(
        [](const report::PrintContext& ctx) {
            return ctx.value(QStringLiteral("DATA_FAKTURY")).toDate().year() < 2011 ? QStringLiteral("6")
                                                                                    : QStringLiteral("7");
        },
        second(rate), num);
    det.addField(QStringLiteral("PODATEK"), second(vat), kAmountMask, num);
    det.addFunction(dateOf("TERM_ZAPL"), second(due), text);
    det.addFunction(dateOf("DATA_ZAPL"), second(paidOn), text);
    det.addField(QStringLiteral("ZAPLATA"), second(paid), kPaidMask, num);
    det.addField(QStringLiteral("CJAKPLACI"), second(form), {}, text);
    // Used both to print the cancellation text and to blank the amounts beneath it, so the two
    // cannot disagree.
    const auto cancelled = [](const report::PrintContext& ctx) {
        return ctx.value(QStringLiteral("ANUL")).toInt() != 0;
    };
    // The text reaches across both VAT columns, which is why their amounts have to be cleared for
    // a cancelled invoice.
    report::TextElement& cancelText = det.addFunction(
        [cancelled](const report::PrintContext& ctx) {
            return cancelled(ctx) ? QStringLiteral("F A K T U R A   A N U L O W A  N A  ") : QString();
        },
        QRectF(direct.x - 60, 1 + line, 60 + direct.w + without.w, line), bold);
    (void)cancelText;
    for (const auto& [field, col] :
         {std::pair{"VAT_POTR_BEZPO", direct}, std::pair{"VAT_BEZ_POTRAC", without}}) {
        report::TextElement& e = det.addField(QLatin1String(field), second(col), kAmountMask, num);
        // The block already returns 0 for these two, but the mask would still print 0.00 over the
        // cancellation text. WARTOSC, NETTO and PODATEK are not cleared here, so they are printed
        // and summed as stored.
        e.onPrint = [cancelled](const report::PrintContext& ctx, QString& t, report::Style&) {
            if (cancelled(ctx)) t.clear();
        };
    }
    det.addLine(QRectF(0, det.height - 1, end, 0), 0.3);

    // Lays out a sum line for a month or a register. The caption is either a fixed text or a
    // function, and fromCaption says which of the two is used while the other is passed empty. The
    // month needs a function because its text changes from group to group.
    const auto sums = [&](report::Band& b, const QString& caption, bool fromCaption,
                          const std::function<QString(const report::PrintContext&)>& captionFn) {
        b.height = line + 6;
        b.addLine(QRectF(0, 0, end, 0));
        if (fromCaption)
            b.addLabel(caption, QRectF(0, 2, 140, line), bold);
        else
            b.addFunction(captionFn, QRectF(0, 2, 140, line), bold);
        for (const auto& [field, col] :
             {std::pair{"WARTOSC", gross}, std::pair{"NETTO", net}, std::pair{"PODATEK", vat},
              std::pair{"VAT_POTR_BEZPO", direct}, std::pair{"VAT_BEZ_POTRAC", without}})
            b.addExpression(QStringLiteral("SUM(") + QLatin1String(field) + u')',
                            QRectF(col.x, 2, col.w, line), kAmountMask, boldNum);
    };
    sums(month.footer, {}, false,
         [monthText](const report::PrintContext& ctx) { return QStringLiteral("RAZEM ") + monthText(ctx); });
    sums(reg.footer, QStringLiteral("OGÓŁEM"), true, {});
    // Added as a child of the register's footer, so the closing line belongs to each register and
    // not just to the end of the printout.
    report::Band& endLine = reg.footer.addChild(line + 4);
    endLine.addLabel(QStringLiteral("Koniec wydruku"), QRectF(0, 2, 200, line), text);
}

} // namespace vat
