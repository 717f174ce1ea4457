/*
 * Builds and previews two bookkeeping journals, one listing the lines of a single register and one
 * summing the whole ledger by register and synthetic account. In each, a prepare function reads
 * the ledger in a read-only transaction and fills work tables in the temporary database; a layout
 * class then turns the result into report bands, and a print function hands them to the preview.
 * The layouts keep their sums in members that change while the report runs: detail lines add to
 * them and page headers clear the page sums, so a printed sum depends on when its band comes. A
 * one-month journal also carries in the turnover of the earlier months of the fiscal year, while
 * one from the start of the year has those months among its own lines.
 */
#include "ledger_reports/printouts/Journals.h"

#include "base/model/DefinicjaTabeli.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/RegisterType.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/texts/PrintoutCaptions.h"
#include "ledger_reports/MoneyValue.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/PrintPort.h"
#include "platform/report/StandardPageHeader.h"

#include <QMap>
#include <QRegularExpression>
#include <stdexcept>

namespace ledger_reports::printouts {

namespace {

using ledger::printouts::AddFinancialYearCaption;
using ledger::printouts::AddProgramSignature;
using ledger::printouts::Amount;
using ledger::printouts::Dmy;
using ledger::printouts::font;
using report::Band;
using report::FieldType;
using report::mm;
using report::PrintContext;
using report::TextElement;

const QString kRegisterTable = QStringLiteral("TEMP_WYDRDZ1");
const QString kAccountTable = QStringLiteral("TEMP_WYDRDZ2");

// Sums kept exact: the journal's totals must agree with FKSUREJ to the grosz.
schema::TDefinicjaTabeli registerDefinition() {
    schema::TDefinicjaTabeli t;
    t.AddField(QStringLiteral("REJ"), schema::ftInteger, 0, 0);
    // The width of 30 is the length to which WorkTableName cuts names; change the two together, or
    // a longer name will not fit the column.
    t.AddField(QStringLiteral("NAZWA"), schema::ftString, 30, 0);
    t.AddField(QStringLiteral("KWOTA_WN"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("KWOTA_MA"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("SUMA_WN"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("SUMA_MA"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("IDREJ"), schema::ftString, 1, 0);
    return t;
}

schema::TDefinicjaTabeli accountDefinition() {
    schema::TDefinicjaTabeli t;
    t.AddField(QStringLiteral("REJ"), schema::ftInteger, 0, 0);
    // The account column takes its width from the parameters, so the table's shape can differ
    // between installations and is built on each call, not kept as a constant.
    t.AddField(QStringLiteral("KONTO"), schema::ftString, core::ParamStore().AccountLength(), 0);
    t.AddField(QStringLiteral("NAZWA"), schema::ftString, 30, 0);
    t.AddField(QStringLiteral("KWOTA_WN"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("KWOTA_MA"), schema::ftCurrency, 0, 0);
    return t;
}

// The register's turnover of the months before the active one in the range's fiscal year.
std::pair<core::Money, core::Money> earlierTurnover(fb::Database& db, fb::Transaction& tr, int registerNo,
                                                    const JournalRange& range) {
    // The period bound is strict, so the active month stays out: in a year that starts in January
    // with March active, January and February are summed. In the first month of the year no row
    // matches, yet an aggregate without GROUP BY still returns one row, with both sums null.
    const auto row =
        fb::readRow(db, tr,
                    QStringLiteral("SELECT SUM(KWOTA_WN), SUM(KWOTA_MA) FROM FKSUREJ WHERE REJ=:REJ "
                                   "AND ROKMC<:P AND ROKMC>=:Y0"),
                    {{QStringLiteral("REJ"), registerNo},
                     {QStringLiteral("P"), range.period},
                     {QStringLiteral("Y0"), range.firstMonth}});
    if (!row) return {};
    return {moneyOf(row->at(0)), moneyOf(row->at(1))};
}

// The line's debit and credit at xWn and xMa in the detail band; every line
// printed is added to each of the debit and credit sums given.
void addAmountFields(Band& d, qreal xWn, qreal xMa, qreal wAmount, qreal fontSize,
                     std::vector<std::pair<core::Money*, core::Money*>> sums) {
    d.addField(QStringLiteral("KWOTA_WN"), QRectF(xWn, 0, wAmount, 11), ledger::printouts::kAmountMask,
               font(fontSize, false, Qt::AlignRight));
    d.addField(QStringLiteral("KWOTA_MA"), QRectF(xMa, 0, wAmount, 11), ledger::printouts::kAmountMask,
               font(fontSize, false, Qt::AlignRight));
    // The hook owns the list of pointers but not the sums behind them. They point at members of
    // the layout object, which therefore has to stay at its address for as long as the band can be
    // printed. Assigning afterPrint here also takes the place of a hook set on this band before.
    d.afterPrint = [sums = std::move(sums)](const PrintContext& c) {
        const core::Money wn = moneyOf(c.value(QStringLiteral("KWOTA_WN")));
        const core::Money ma = moneyOf(c.value(QStringLiteral("KWOTA_MA")));
        for (const auto& [debit, credit] : sums) {
            *debit += wn;
            *credit += ma;
        }
    };
}

QString registerName(int registerNo, const QString& stored) {
    // The name held in REJESTRY comes first and the lookup by number serves when there is none;
    // either way the result is cut to the work table's width, so the heading and the stored row
    // show the same text.
    return WorkTableName(stored.isEmpty() ? core::RegisterName(registerNo) : stored);
}

void addCarriedPair(Band& b, qreal x, qreal w, const std::function<core::Money()>& debit,
                    const std::function<core::Money()>& credit, qreal y = 1) {
    // The amounts come in as functions and not as values, because the bands are built before a
    // single line is printed; each text asks for its sum at the moment it is drawn. The credit
    // stands at x + w + 2 mm, the same gap the callers use between xWn and xMa, so sums line up
    // under the columns.
    b.addFunction([debit](const PrintContext&) { return Amount(debit()); }, QRectF(x, y, w, 11),
                  font(8, true, Qt::AlignRight));
    b.addFunction([credit](const PrintContext&) { return Amount(credit()); }, QRectF(x + w + mm(2), y, w, 11),
                  font(8, true, Qt::AlignRight));
}

} // namespace

JournalRange JournalRange::Current(bool wholeYear) {
    JournalRange r;
    r.year = core::GetActiveYear();
    r.period = core::ActivePeriod();
    r.firstMonth = core::FinancialYearFirstMonth();
    const QString active = core::g().ActiveMonth;
    // ActiveMonth holds two digits of the month and then four of the year: "032024" gives month 3
    // and calendar year "2024". The calendar year serves the titles, while r.year, the active
    // financial year, picks the yearly tables.
    r.month = active.left(2).toInt();
    r.calendarYear = active.mid(2, 4);
    r.wholeYear = wholeYear;
    return r;
}

QString WorkTableName(const QString& name) {
    // The second trim is needed because the cut itself can leave a space at the end: a
    // 35-character name with a space in position 30 comes out with 29 characters.
    return name.trimmed().left(30).trimmed();
}

QString RegisterJournal::title() const {
    if (range.wholeYear)
        return QStringLiteral("DZIENNIK ZAPISÓW W KSIĘDZE POMOCNICZEJ ZA MIESIĄCE :") + range.firstMonth +
               QStringLiteral(" - ") + range.period;
    return QStringLiteral("DZIENNIK ZAPISÓW W KSIĘDZE POMOCNICZEJ ZA MIESIĄC ") +
           core::MonthName(range.month) + u' ' + range.calendarYear;
}

QString RegisterJournalLinesSql(const QString& year, const QString& letters, bool registerKnown,
                                bool wholeYear) {
    // The year comes checked against the catalogue (checkedYear); only its digits reach the text.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // A table name cannot be bound as a query parameter, so the year is joined into the statement:
    // "2024" gives FK_2024 and FKMIES2024. A text that does not match the four-digit pattern
    // throws before any SQL is put together.
    if (!fourDigits.match(year).hasMatch()) throw std::invalid_argument("not a year: " + year.toStdString());
    const QString& y = year;
    QString sql =
        QStringLiteral("SELECT F.LP_DZIENNIK, F.LP_REJ, F.KONTO, F.DATA, F.NR_DOWODU, F.TRESC, F.NR_DOK, "
                       "F.NUMFAK, F.DATA_FAKTURY, F.KWOTA_WN, F.KWOTA_MA, M.NAZWA FROM FK_") +
        y + QStringLiteral(" F LEFT JOIN FKMIES") + y +
        QStringLiteral(" M ON F.KONTO=M.KONTO AND F.ROKMC=M.ROKMC WHERE ");
    // The whole-year form has the parameter :Y0 and the one-month form does not, so the caller
    // must bind it under the same condition.
    sql += wholeYear ? QStringLiteral("F.ROKMC>=:Y0 AND F.ROKMC<=:P") : QStringLiteral("F.ROKMC=:P");
    // The test for a null M.TYP keeps lines whose account has no FKMIES row for that month. The
    // left join gives them null there, and M.TYP<>'P' alone would not be true for null, so they
    // would drop out of the journal and its totals.
    sql += QStringLiteral(" AND F.TYP_FK='1' AND F.REJ=:REJ AND (M.TYP IS NULL OR M.TYP<>'P') ");
    if (!registerKnown)
        sql += QStringLiteral("ORDER BY F.LP_DZIENNIK, F.DATA, F.LP_REJ");
    else if (core::RegisterType(letters).purchase() || core::RegisterType(letters).sales())
        sql += QStringLiteral("ORDER BY F.LP_DZIENNIK, F.LP_REJ, F.DATA, F.NR_DOWODU, F.KONTO");
    else
        sql += QStringLiteral("ORDER BY F.LP_DZIENNIK, F.DATA, F.LP_REJ, F.NR_DOWODU, F.KONTO");
    return sql;
}

bool PrintsInvoiceDate(const QString& letters, const QString& account) {
    const core::RegisterType type(letters);
    if (type.sales() || type.purchase()) return true;
    // In a money register the account decides line by line: 201-5 gets its invoice date, 401 does
    // not. The account is trimmed first, so leading blanks do not hide the prefix.
    return type.money() && account.trimmed().startsWith(QStringLiteral("20"));
}

// Gathers all that the layout needs: the register's letters and name, the earlier turnover and the
// lines. The lines come straight from the ledger; the work table receives a single row with the
// register and its opening sums.
RegisterJournal PrepareRegisterJournal(fb::Database& db, schema::TdmBazaFBTemp& temp, int registerNo,
                                       const JournalRange& range) {
    RegisterJournal j;
    j.range = range;
    j.registerNo = registerNo;
    // These three stand outside the transaction's function because the name, the work table row
    // and the query for the lines still need them after it has ended.
    bool known = false;
    QString stored, y;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            y = core::checkedYear(db, tr, range.year);
            core::checkedYear(db, tr, range.year, QStringLiteral("FKMIES"));
            const auto reg =
                fb::readRow(db, tr, QStringLiteral("SELECT TYP, NAZWA FROM REJESTRY WHERE REJ=:REJ"),
                            {{QStringLiteral("REJ"), registerNo}});
            known = reg.has_value();
            // A missing register and one with a null TYP both get the letter D, but known stays
            // true for the second, so its lines are still sorted by the longer list.
            j.letters = known && !reg->at(0).isNull() ? reg->at(0).toString().trimmed() : QStringLiteral("D");
            if (known && !reg->at(1).isNull()) stored = reg->at(1).toString();
            std::tie(j.earlierDebit, j.earlierCredit) = earlierTurnover(db, tr, registerNo, range);
        },
        fb::ReadOnlyOptions());
    j.name = registerName(registerNo, stored);
    const bool additional = core::RegisterType(j.letters).additionalOnly();

    temp.PrepareTempTable(kRegisterTable, registerDefinition());
    fb::Database& tdb = temp.IBDatabaseTemp();
    fb::inOwnTransaction(tdb, [&](fb::Transaction& tr) {
        // Clearing before the insert leaves this register's row as the sole one, whatever an
        // earlier printout put there.
        fb::execute(tdb, tr, QStringLiteral("DELETE FROM TEMP_WYDRDZ1"));
        // The amounts and the running sums start from the same figures, which is why :WN and :MA
        // each stand twice in the statement and are bound once.
        fb::execute(
            tdb, tr,
            QStringLiteral("INSERT INTO TEMP_WYDRDZ1 (REJ, NAZWA, KWOTA_WN, KWOTA_MA, SUMA_WN, SUMA_MA, "
                           "IDREJ) VALUES (:REJ, :NAZWA, :WN, :MA, :WN, :MA, :IDREJ)"),
            {{QStringLiteral("REJ"), registerNo},
             {QStringLiteral("NAZWA"), j.name},
             {QStringLiteral("WN"), j.earlierDebit},
             {QStringLiteral("MA"), j.earlierCredit},
             {QStringLiteral("IDREJ"), additional ? QStringLiteral("D") : QString()}});
    });

    fb::Params params{{QStringLiteral("P"), range.period}, {QStringLiteral("REJ"), registerNo}};
    // Bound just when the statement built below contains :Y0; both places test range.wholeYear.
    if (range.wholeYear) params.push_back({QStringLiteral("Y0"), range.firstMonth});
    j.lines = ledger::printouts::ReadRows(db, RegisterJournalLinesSql(y, j.letters, known, range.wholeYear),
                                          params);
    return j;
}

// Copies the lines into the report's data source and lays out the bands. The bands' functions
// capture this object and composite_ holds a pointer to report_, so the layout must not be moved
// or destroyed while the composite is in use.
TfmQRdziennik::TfmQRdziennik(const RegisterJournal& journal) : journal_(journal) {
    report_.name = QStringLiteral("TfmQRdziennik");
    report_.title = journal_.title();
    report_.page.orientation = QPageLayout::Landscape;
    // A report can be run more than once, for the preview and again for paper. Without the reset
    // at each start, the second run would add its lines to the totals of the first.
    report_.onStart = [this](report::Report&) { reset(); };
    const qreal pw = report_.printableWidth();
    const bool oneMonth = !journal_.range.wholeYear;

    const QStringList fields{
        QStringLiteral("LP_DZIENNIK"), QStringLiteral("LP_REJ"),    QStringLiteral("KONTO"),
        QStringLiteral("DATA"),        QStringLiteral("NR_DOWODU"), QStringLiteral("NR_DOK"),
        QStringLiteral("TRESC"),       QStringLiteral("NUMFAK"),    QStringLiteral("DATA_FAKTURY"),
        QStringLiteral("KWOTA_WN"),    QStringLiteral("KWOTA_MA")};
    // Only the two amounts are numbers, so that they can be masked and summed; the dates are
    // formatted to text before they enter the source and are declared as text.
    for (const QString& f : fields)
        source_.addField(f, f.startsWith(QStringLiteral("KWOTA")) ? FieldType::Number : FieldType::Text);
    const Rows& l = journal_.lines;
    for (size_t i = 0; i < l.rows.size(); ++i) {
        const QString account = l.text(i, QStringLiteral("KONTO"));
        const QString name = l.text(i, QStringLiteral("NAZWA"));
        const QString invoiceDate = PrintsInvoiceDate(journal_.letters, account)
                                        ? Dmy(l.at(i, QStringLiteral("DATA_FAKTURY")))
                                        : QString();
        // Values go in by position, so their order must follow the list of fields above. The
        // account's name is not a field of its own: it is joined to the account with two spaces
        // and the pair goes into KONTO.
        source_.addRow({fb::Value(l.text(i, QStringLiteral("LP_DZIENNIK"))),
                        fb::Value(l.text(i, QStringLiteral("LP_REJ"))),
                        fb::Value(name.isEmpty() ? account : account + QStringLiteral("  ") + name),
                        fb::Value(Dmy(l.at(i, QStringLiteral("DATA")))),
                        fb::Value(l.text(i, QStringLiteral("NR_DOWODU"))),
                        fb::Value(l.text(i, QStringLiteral("NR_DOK"))),
                        fb::Value(l.text(i, QStringLiteral("TRESC"))),
                        fb::Value(l.text(i, QStringLiteral("NUMFAK"))), fb::Value(invoiceDate),
                        fb::Value(l.money(i, QStringLiteral("KWOTA_WN"))),
                        fb::Value(l.money(i, QStringLiteral("KWOTA_MA")))});
    }
    report_.setDataSource(&source_);

    const qreal wAmount = mm(26);
    // The amount columns are placed from the right edge inwards: credit last, debit to its left
    // with 2 mm between. The labels of the sums end 2 mm before the debit column and move along
    // with it.
    const qreal xMa = pw - wAmount, xWn = xMa - wAmount - mm(2);

    Band& ph = report_.pageHeader();
    ph.height = 36;
    const QString firm = core::ParamStore().CompanyName() + u' ' + core::ParamStore().CompanyCity() + u' ' +
                         core::ParamStore().CompanyStreet();
    report::StandardPageHeader{.dateAt = QRectF(0, 0, pw * 0.2, 12),
                               .dateStyle = font(7),
                               .firm = firm.trimmed(),
                               .firmAt = QRectF(pw * 0.2, 0, pw * 0.55, 12),
                               .firmStyle = font(8, true),
                               .pageAt = QRectF(pw * 0.75, 0, pw * 0.15, 12),
                               .pageStyle = font(7, false, Qt::AlignRight),
                               .pagePrefix = QStringLiteral("Strona nr.")}
        .addTo(ph);
    ph.addSystem(TextElement::Source::PageCount, QStringLiteral(" z "), QRectF(pw * 0.9, 0, pw * 0.1, 12),
                 font(7));
    AddProgramSignature(ph, pw, 12);
    // The carried line: the earlier months on page 1 of the one-month journal,
    // nothing on page 1 of the journal from the start of the year, then what
    // the earlier pages brought.
    ph.addFunction(
        [oneMonth](const PrintContext& c) {
            if (c.page > 1) return QStringLiteral("Z przeniesienia");
            return oneMonth ? QStringLiteral("Suma obrotów z poprzednich miesięcy") : QString();
        },
        QRectF(xWn - mm(80), 22, mm(78), 11), font(8, true, Qt::AlignRight));
    // The header is printed before the page's own lines, so the cumulative sum still stands where
    // the page before left it. With 1000.00 from earlier months and 250.00 on page 1, a one-month
    // journal shows 1000.00 at the top of page 1 and 1250.00 at the top of page 2. The journal
    // from the start of the year shows nothing on page 1 and 250.00 on page 2.
    ph.addFunction(
        [this, oneMonth](const PrintContext& c) {
            return c.page > 1 || oneMonth ? Amount(cumulativeDebit_) : QString();
        },
        QRectF(xWn, 22, wAmount, 11), font(8, true, Qt::AlignRight));
    ph.addFunction(
        [this, oneMonth](const PrintContext& c) {
            return c.page > 1 || oneMonth ? Amount(cumulativeCredit_) : QString();
        },
        QRectF(xMa, 22, wAmount, 11), font(8, true, Qt::AlignRight));
    // Each header opens a new page's sums. The clearing belongs here and not in the footer, whose
    // own child band and texts still read the sums of the page being closed.
    ph.afterPrint = [this](const PrintContext&) {
        pageDebit_ = core::Money();
        pageCredit_ = core::Money();
    };

    Band& t = report_.titleBand();
    t.height = 20;
    t.addLabel(journal_.title(), QRectF(0, 0, pw, 16), font(11, true, Qt::AlignHCenter));
    Band& tc = t.addChild(14);
    AddFinancialYearCaption(tc, pw, 1, 2);

    struct Column {
        QString caption, field;
        qreal width;
    };
    // The ten widths add up to 232 mm, and the two amounts with their gap take 54 mm from the
    // right edge, so the layout counts on a printable width of about 286 mm. Widening a column
    // means taking the space from another one.
    const QList<Column> cols{{QStringLiteral("LP.DZ"), QStringLiteral("LP_DZIENNIK"), mm(12)},
                             {QStringLiteral("LP REJ"), QStringLiteral("LP_REJ"), mm(11)},
                             {QStringLiteral("KONTO"), QStringLiteral("KONTO"), mm(30)},
                             {QStringLiteral("NAZWA"), {}, mm(24)},
                             {QStringLiteral("DATA"), QStringLiteral("DATA"), mm(18)},
                             {QStringLiteral("NR DOWODU"), QStringLiteral("NR_DOWODU"), mm(22)},
                             {QStringLiteral("NR DOK"), QStringLiteral("NR_DOK"), mm(18)},
                             {QStringLiteral("Treść"), QStringLiteral("TRESC"), mm(55)},
                             {QStringLiteral("NR FAKTURY"), QStringLiteral("NUMFAK"), mm(24)},
                             {QStringLiteral("DATA FAKT."), QStringLiteral("DATA_FAKTURY"), mm(18)}};
    Band& ch = report_.columnHeader();
    ch.height = 30;
    ch.addLabel(QStringLiteral("Rejestr: ") + QString::number(journal_.registerNo) + u' ' + journal_.name,
                QRectF(0, 1, pw, 12), font(9, true));
    Band& d = report_.detail();
    d.height = 12;
    d.stretch = true;
    qreal x = 0;
    for (const Column& c : cols) {
        // The account and its name share one text; the NAZWA caption heads its second half.
        if (!c.field.isEmpty()) {
            // KONTO stretches over the column after it: 30 mm plus 24 mm gives 54 mm. The index 3
            // is the place of NAZWA in the list, so a column inserted or moved ahead of it must
            // change the index too.
            const qreal w = c.field == QStringLiteral("KONTO") ? c.width + cols[3].width : c.width;
            report::Style s = font(7);
            // Only the description and the joined account text may wrap; the detail band stretches
            // to hold them, while the other fields keep to one line.
            s.wordWrap = c.field == QStringLiteral("TRESC") || c.field == QStringLiteral("KONTO");
            d.addField(c.field, QRectF(x, 0, w - mm(1), 11), {}, s);
        }
        ch.addLabel(c.caption, QRectF(x, 15, c.width - mm(1), 12), font(7, true));
        // The position moves on for NAZWA too, though it has no field, so DATA starts at 12 + 11 +
        // 30 + 24 = 77 mm, clear of the widened account text.
        x += c.width;
    }
    ch.addLabel(QStringLiteral("KWOTA WN"), QRectF(xWn, 15, wAmount, 12), font(7, true, Qt::AlignRight));
    ch.addLabel(QStringLiteral("KWOTA MA"), QRectF(xMa, 15, wAmount, 12), font(7, true, Qt::AlignRight));
    ch.addLine(QRectF(0, 28, pw, 0), 0.5);
    // One line feeds three pairs with different lives: the page pair is cleared by every page
    // header, the total pair starts from zero, and the cumulative pair starts from the earlier
    // months in a one-month journal.
    addAmountFields(d, xWn, xMa, wAmount, 7,
                    {{&pageDebit_, &pageCredit_},
                     {&cumulativeDebit_, &cumulativeCredit_},
                     {&totalDebit_, &totalCredit_}});

    // The sums are passed as pointers to members, not as amounts, so the same builder serves the
    // page, register and cumulative rows and each reads its member when it is printed.
    const auto sumLine = [&](Band& b, const QString& label, core::Money TfmQRdziennik::*debit,
                             core::Money TfmQRdziennik::*credit) {
        b.height = 14;
        b.addLabel(label, QRectF(xWn - mm(80), 1, mm(78), 11), font(8, true, Qt::AlignRight));
        addCarriedPair(
            b, xWn, wAmount, [this, debit] { return this->*debit; },
            [this, credit] { return this->*credit; });
    };
    Band& s = report_.summary();
    sumLine(s, QStringLiteral("RAZEM REJESTR ") + QString::number(journal_.registerNo),
            &TfmQRdziennik::totalDebit_, &TfmQRdziennik::totalCredit_);
    s.addLine(QRectF(0, 0, pw, 0), 0.5);
    Band& sc = s.addChild(14);
    sumLine(sc, QStringLiteral("Suma strony"), &TfmQRdziennik::pageDebit_, &TfmQRdziennik::pageCredit_);
    // Printed for one month only, because from the start of the year it would repeat the
    // register's total. With 1000.00 from earlier months and 400.00 in the active one, the total
    // shows 400.00 and this row 1400.00.
    if (oneMonth)
        sumLine(sc.addChild(14), QStringLiteral("Razem narastająco od początku roku"),
                &TfmQRdziennik::cumulativeDebit_, &TfmQRdziennik::cumulativeCredit_);

    Band& pf = report_.pageFooter();
    sumLine(pf, QStringLiteral("Suma strony"), &TfmQRdziennik::pageDebit_, &TfmQRdziennik::pageCredit_);
    pf.addLine(QRectF(0, 0, pw, 0), 0.5);
    if (oneMonth)
        sumLine(pf.addChild(14), QStringLiteral("Razem narastająco od początku roku"),
                &TfmQRdziennik::cumulativeDebit_, &TfmQRdziennik::cumulativeCredit_);

    reset();
    composite_.title = report_.title;
    composite_.reports.push_back(&report_);
}

void TfmQRdziennik::reset() {
    pageDebit_ = pageCredit_ = totalDebit_ = totalCredit_ = core::Money();
    // The one-month journal carries the earlier months in; the journal from the start of the year holds them.
    cumulativeDebit_ = journal_.range.wholeYear ? core::Money() : journal_.earlierDebit;
    cumulativeCredit_ = journal_.range.wholeYear ? core::Money() : journal_.earlierCredit;
}

// The journal is declared before the layout and so outlives it, and both exist until the preview
// call returns. The result true says that the preview was shown, not that anything went to paper.
bool PrintRegisterJournal(fb::Database& db, schema::TdmBazaFBTemp& temp, int registerNo, bool wholeYear) {
    return ledger::printouts::Shielded([&] {
        const RegisterJournal journal =
            PrepareRegisterJournal(db, temp, registerNo, JournalRange::Current(wholeYear));
        TfmQRdziennik layout(journal);
        report::showPreview(layout.composite());
        return true;
    });
}

// ---------------------------------------------------------------------------
// The general-ledger journal

QString GeneralLedgerJournal::title() const {
    if (range.wholeYear)
        return QStringLiteral("DZIENNIK KSIĘGI GŁÓWNEJ ZA MIESIĄCE: ") + range.firstMonth +
               QStringLiteral(" - ") + range.period;
    return QStringLiteral("DZIENNIK KSIĘGI GŁÓWNEJ ZA MIESIĄC ") + core::MonthName(range.month) + u' ' +
           range.calendarYear;
}

// Works in two passes: the ledger is summed into memory in a read-only transaction, then the sums
// are written to both work tables and read back as the result. What gets printed is thus the
// stored form, with names cut to the table's width and registers in order of number.
GeneralLedgerJournal PrepareGeneralLedgerJournal(fb::Database& db, schema::TdmBazaFBTemp& temp,
                                                 const JournalRange& range) {
    struct Source {
        int reg;
        QString name;
        core::Money earlierDebit, earlierCredit;
        QMap<QString, std::pair<core::Money, core::Money>> turnover; // by synthetic account
    };
    QList<Source> sources;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            const QString y = core::checkedYear(db, tr, range.year);
            core::checkedYear(db, tr, range.year, QStringLiteral("FKMIES"));
            QList<std::pair<int, QString>> registers;
            {
                fb::Query q(db, tr);
                q.setSql(QStringLiteral("SELECT REJ, NAZWA FROM REJESTRY ORDER BY REJ"));
                for (q.open(); !q.eof(); q.next())
                    registers.push_back({static_cast<int>(q.field(0).toInt()),
                                         q.field(1).isNull() ? QString() : q.field(1).toString()});
                q.close();
            }
            // The conditions match those of RegisterJournalLinesSql, so a register's sums here
            // cover the same lines as its own journal. A condition changed in one place has to
            // change in the other, or the two printouts will disagree.
            const QString sql =
                QStringLiteral("SELECT F.KONTO, SUM(F.KWOTA_WN), SUM(F.KWOTA_MA) FROM FK_") + y +
                QStringLiteral(" F LEFT JOIN FKMIES") + y +
                QStringLiteral(" M ON F.KONTO=M.KONTO AND F.ROKMC=M.ROKMC WHERE ") +
                (range.wholeYear ? QStringLiteral("F.ROKMC>=:Y0 AND F.ROKMC<=:P")
                                 : QStringLiteral("F.ROKMC=:P")) +
                QStringLiteral(" AND F.REJ=:REJ AND F.TYP_FK='1' AND (M.TYP IS NULL OR M.TYP<>'P') "
                               "GROUP BY F.KONTO ORDER BY F.KONTO");
            for (const auto& [reg, name] : registers) {
                Source s{reg, WorkTableName(name), {}, {}, {}};
                fb::Query q(db, tr);
                q.setSql(sql);
                q.setParam(QStringLiteral("P"), range.period);
                q.setParam(QStringLiteral("REJ"), reg);
                if (range.wholeYear) q.setParam(QStringLiteral("Y0"), range.firstMonth);
                for (q.open(); !q.eof(); q.next()) {
                    // Analytic accounts that lead to the same synthetic account share one entry,
                    // created at zero on first use: debits of 100.00 and 50.00 become a single
                    // 150.00. The map keeps its keys sorted, so the inserts below follow the order
                    // of accounts.
                    auto& sums = s.turnover[core::SyntheticAccountOf(q.field(0).toString().trimmed())];
                    sums.first += moneyOf(q.field(1));
                    sums.second += moneyOf(q.field(2));
                }
                q.close();
                std::tie(s.earlierDebit, s.earlierCredit) = earlierTurnover(db, tr, reg, range);
                // A register is left out when it has no lines in the range and no earlier
                // turnover. One that had 500.00 in January and nothing in March stays in the March
                // journal, without accounts, because its 500.00 belongs to the carried sums.
                if (!s.turnover.isEmpty() || !s.earlierDebit.isZero() || !s.earlierCredit.isZero())
                    sources.push_back(std::move(s));
            }
        },
        fb::ReadOnlyOptions());

    temp.PrepareTempTable(kRegisterTable, registerDefinition());
    temp.PrepareTempTable(kAccountTable, accountDefinition());
    GeneralLedgerJournal out;
    out.range = range;
    fb::Database& tdb = temp.IBDatabaseTemp();
    fb::inOwnTransaction(tdb, [&](fb::Transaction& tr) {
        // Both tables are emptied before the loop writes to them; rows left from an earlier
        // printout would otherwise be read back below together with the new ones.
        fb::execute(tdb, tr, QStringLiteral("DELETE FROM TEMP_WYDRDZ1"));
        fb::execute(tdb, tr, QStringLiteral("DELETE FROM TEMP_WYDRDZ2"));
        for (const Source& s : sources) {
            fb::execute(
                tdb, tr,
                QStringLiteral("INSERT INTO TEMP_WYDRDZ1 (REJ, NAZWA, KWOTA_WN, KWOTA_MA, SUMA_WN, SUMA_MA) "
                               "VALUES (:REJ, :NAZWA, :WN, :MA, :WN, :MA)"),
                {{QStringLiteral("REJ"), s.reg},
                 {QStringLiteral("NAZWA"), s.name},
                 {QStringLiteral("WN"), s.earlierDebit},
                 {QStringLiteral("MA"), s.earlierCredit}});
            for (auto it = s.turnover.cbegin(); it != s.turnover.cend(); ++it)
                fb::execute(tdb, tr,
                            QStringLiteral("INSERT INTO TEMP_WYDRDZ2 (REJ, KONTO, NAZWA, KWOTA_WN, KWOTA_MA) "
                                           "VALUES (:REJ, :KONTO, :NAZWA, :WN, :MA)"),
                            {{QStringLiteral("REJ"), s.reg},
                             {QStringLiteral("KONTO"), it.key()},
                             {QStringLiteral("NAZWA"), WorkTableName(core::AccountName(it.key()))},
                             {QStringLiteral("WN"), it.value().first},
                             {QStringLiteral("MA"), it.value().second}});
        }
        fb::Query q(tdb, tr);
        q.setSql(QStringLiteral("SELECT REJ, NAZWA, KWOTA_WN, KWOTA_MA FROM TEMP_WYDRDZ1 ORDER BY REJ"));
        for (q.open(); !q.eof(); q.next())
            out.registers.push_back({static_cast<int>(q.field(0).toInt()),
                                     q.field(1).toString().trimmed(),
                                     moneyOf(q.field(2)),
                                     moneyOf(q.field(3)),
                                     {}});
        q.close();
        fb::Query a(tdb, tr);
        a.setSql(QStringLiteral(
            "SELECT KONTO, NAZWA, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM TEMP_WYDRDZ2 WHERE REJ=:REJ "
            "GROUP BY KONTO, NAZWA ORDER BY KONTO"));
        // The statement is set once and reopened for each register with a new :REJ, closed before
        // the next round. The loop takes the register by reference, since the accounts are added
        // to the element already in the result.
        for (LedgerJournalRegister& r : out.registers) {
            a.setParam(QStringLiteral("REJ"), r.registerNo);
            for (a.open(); !a.eof(); a.next())
                r.accounts.push_back({a.field(0).toString().trimmed(), a.field(1).toString().trimmed(),
                                      moneyOf(a.field(2)), moneyOf(a.field(3))});
            a.close();
        }
    });
    return out;
}

// Flattens registers and accounts into one row source, groups it by register and builds the sums
// for register, ledger and page. As with the register journal, the bands' functions and composite_
// point into this object, so it must stay in place while they are used.
TfmQRdzKG::TfmQRdzKG(const GeneralLedgerJournal& journal) : journal_(journal) {
    report_.name = QStringLiteral("TfmQRdzKG");
    report_.title = journal_.title();
    report_.page.orientation = QPageLayout::Portrait;
    report_.onStart = [this](report::Report&) { reset(); };
    const qreal pw = report_.printableWidth();
    const bool oneMonth = !journal_.range.wholeYear;

    // One row per account, and one without an account for a register that has none.
    source_.addField(QStringLiteral("REJ"), FieldType::Integer);
    source_.addField(QStringLiteral("NAZWAREJ"), FieldType::Text);
    source_.addField(QStringLiteral("WN0"), FieldType::Number);
    source_.addField(QStringLiteral("MA0"), FieldType::Number);
    source_.addField(QStringLiteral("KONTO"), FieldType::Text);
    source_.addField(QStringLiteral("NAZWA"), FieldType::Text);
    source_.addField(QStringLiteral("KWOTA_WN"), FieldType::Number);
    source_.addField(QStringLiteral("KWOTA_MA"), FieldType::Number);
    for (const LedgerJournalRegister& r : journal_.registers) {
        const fb::Value reg(static_cast<qint64>(r.registerNo)), name(r.name), wn0(r.earlierDebit),
            ma0(r.earlierCredit);
        // The row without an account makes the group exist, so the register still gets its heading
        // and its sums; the detail band recognises the null KONTO and does not print an empty
        // line.
        if (r.accounts.isEmpty()) source_.addRow({reg, name, wn0, ma0, {}, {}, {}, {}});
        for (const LedgerJournalAccount& a : r.accounts)
            source_.addRow({reg, name, wn0, ma0, fb::Value(a.account), fb::Value(a.name), fb::Value(a.debit),
                            fb::Value(a.credit)});
    }
    report_.setDataSource(&source_);

    const qreal wAmount = mm(30);
    const qreal xMa = pw - wAmount, xWn = xMa - wAmount - mm(2);
    const qreal xLabel = xWn - mm(92), wLabel = mm(90);

    Band& ph = report_.pageHeader();
    ph.height = 24;
    report::StandardPageHeader{.dateAt = QRectF(0, 0, pw * 0.25, 12),
                               .dateStyle = font(7),
                               .firm = core::ParamStore().CompanyName(),
                               .firmAt = QRectF(pw * 0.25, 0, pw * 0.5, 12),
                               .firmStyle = font(8, true),
                               .pageAt = QRectF(pw * 0.75, 0, pw * 0.15, 12),
                               .pageStyle = font(7, false, Qt::AlignRight),
                               .pagePrefix = QStringLiteral("Str. ")}
        .addTo(ph);
    ph.addSystem(TextElement::Source::PageCount, QStringLiteral(" z "), QRectF(pw * 0.9, 0, pw * 0.1, 12),
                 font(7));
    AddProgramSignature(ph, pw, 12);
    ph.addLine(QRectF(0, 22, pw, 0), 0.5);
    ph.afterPrint = [this](const PrintContext&) {
        pageDebit_ = core::Money();
        pageCredit_ = core::Money();
    };

    Band& t = report_.titleBand();
    t.height = 20;
    t.addLabel(journal_.title(), QRectF(0, 0, pw, 16), font(11, true, Qt::AlignHCenter));
    AddFinancialYearCaption(t.addChild(14), pw, 1, 2);

    // A group begins when REJ changes, so the rows of one register must stand together. They do,
    // because the registers were read in order of number and their accounts are added one register
    // at a time.
    report::Group& g = report_.addGroup({QStringLiteral("REJ")});
    Band& h = g.header;
    h.height = 30;
    h.minRoomBelow = 60;
    h.addFunction(
        [](const PrintContext& c) {
            return QStringLiteral("Rejestr: ") + QString::number(c.value(QStringLiteral("REJ")).toInt()) +
                   u' ' + c.value(QStringLiteral("NAZWAREJ")).toString();
        },
        QRectF(0, 2, pw, 12), font(9, true));
    h.addLabel(QStringLiteral("KONTO"), QRectF(0, 16, mm(25), 12), font(8, true));
    h.addLabel(QStringLiteral("NAZWA KONTA"), QRectF(mm(26), 16, xWn - mm(27), 12), font(8, true));
    h.addLabel(QStringLiteral("KWOTA WN"), QRectF(xWn, 16, wAmount, 12), font(8, true, Qt::AlignRight));
    h.addLabel(QStringLiteral("KWOTA MA"), QRectF(xMa, 16, wAmount, 12), font(8, true, Qt::AlignRight));
    // WN0 and MA0 repeat on every row of the register, so they are taken in with the heading and
    // not with the lines: 100.00 added on each of three account lines would carry 300.00. The
    // register's sums also start afresh here, before its first line is added. The carried figures
    // are printed for one month only.
    h.afterPrint = [this](const PrintContext& c) {
        const core::Money wn0 = moneyOf(c.value(QStringLiteral("WN0")));
        const core::Money ma0 = moneyOf(c.value(QStringLiteral("MA0")));
        registerDebit_ = registerCredit_ = core::Money();
        registerCumDebit_ = wn0;
        registerCumCredit_ = ma0;
        ledgerCarriedDebit_ += wn0;
        ledgerCarriedCredit_ += ma0;
    };

    Band& d = report_.detail();
    d.height = 12;
    d.stretch = true;
    d.beforePrint = [](const PrintContext& c) { return !c.value(QStringLiteral("KONTO")).isNull(); };
    d.addField(QStringLiteral("KONTO"), QRectF(0, 0, mm(25), 11), {}, font(8));
    report::Style wrap = font(8);
    wrap.wordWrap = true;
    d.addField(QStringLiteral("NAZWA"), QRectF(mm(26), 0, xWn - mm(27), 11), {}, wrap);
    // Each account line goes into five pairs. The heading restarts the two register pairs and the
    // page header the page pair, while the ledger and running pairs grow through the whole report.
    // Those last two take the same lines; the ledger pair serves the summary and the running pair
    // the page footer.
    addAmountFields(d, xWn, xMa, wAmount, 8,
                    {{&registerDebit_, &registerCredit_},
                     {&registerCumDebit_, &registerCumCredit_},
                     {&ledgerDebit_, &ledgerCredit_},
                     {&pageDebit_, &pageCredit_},
                     {&runningDebit_, &runningCredit_}});

    const auto sumLine = [&](Band& b, const QString& label, const std::function<core::Money()>& debit,
                             const std::function<core::Money()>& credit, qreal y = 1) {
        // Several sums can share a band at different heights, and the band grows to fit the
        // lowest: y of 1, 14 and 27 gives heights of 14, 27 and 40. The height never shrinks here,
        // which is why the bands that use it are set to 0 first.
        b.height = std::max(b.height, y + 13);
        b.addLabel(label, QRectF(xLabel, y, wLabel, 11), font(8, true, Qt::AlignRight));
        addCarriedPair(b, xWn, wAmount, debit, credit, y);
    };
    Band& f = g.footer;
    f.height = 0;
    f.addLine(QRectF(0, 0, pw, 0), 0.5);
    sumLine(
        f, QStringLiteral("RAZEM OBROTY REJESTRU"), [this] { return registerDebit_; },
        [this] { return registerCredit_; });
    if (oneMonth) {
        Band& fc = f.addChild(0);
        // The register's cumulative pair already holds the active month, so the earlier part is
        // found by subtraction: 1000.00 carried in and 250.00 of the month make 1250.00, and
        // 1250.00 less 250.00 gives back 1000.00.
        sumLine(
            fc, QStringLiteral("Suma obrotów z poprzednich miesięcy"),
            [this] { return registerCumDebit_ - registerDebit_; },
            [this] { return registerCumCredit_ - registerCredit_; });
        sumLine(
            fc, QStringLiteral("Razem narastająco "), [this] { return registerCumDebit_; },
            [this] { return registerCumCredit_; }, 14);
    }

    Band& s = report_.summary();
    s.height = 0;
    s.addLine(QRectF(0, 0, pw, 0), 0.5);
    s.addLabel(QStringLiteral("PODSUMOWANIE KSIĘGI GłÓWNEJ"), QRectF(0, 3, pw, 12), font(9, true));
    sumLine(
        s, QStringLiteral("RAZEM OBROTY KSIĘGI GŁÓWNEJ"), [this] { return ledgerDebit_; },
        [this] { return ledgerCredit_; }, 16);
    // Marks the band under which the closing line will hang. It moves to the child with the
    // carried sums when there is one, so that the closing line comes last in both kinds of
    // journal.
    Band* last = &s;
    if (oneMonth) {
        Band& sc = s.addChild(0);
        sumLine(
            sc, QStringLiteral("Suma obrotów z poprzednich miesięcy"), [this] { return ledgerCarriedDebit_; },
            [this] { return ledgerCarriedCredit_; });
        // Unlike the register's cumulative pair, the carried pair of the ledger holds the earlier
        // months alone, so the active range is added here. The row above can print it without a
        // subtraction.
        sumLine(
            sc, QStringLiteral("Razem narastająco "), [this] { return ledgerCarriedDebit_ + ledgerDebit_; },
            [this] { return ledgerCarriedCredit_ + ledgerCredit_; }, 14);
        last = &sc;
    }
    Band& end = last->addChild(16);
    // The page count is simply the number of the page on which this line is printed, which works
    // because the line closes the summary.
    end.addFunction(
        [](const PrintContext& c) {
            return QStringLiteral("Koniec wydruku. Wydrukowano stron:") + QString::number(c.page);
        },
        QRectF(0, 3, pw, 12), font(8));

    Band& pf = report_.pageFooter();
    pf.height = 0;
    pf.addLine(QRectF(0, 0, pw, 0), 0.5);
    // The three rows satisfy page + brought forward = running. With 300.00 on page 1 and 200.00 on
    // page 2, the second footer shows 200.00, 300.00 and 500.00. The turnover of earlier months is
    // not part of the running sum, so these rows cover the printed lines alone.
    sumLine(
        pf, QStringLiteral("Suma strony"), [this] { return pageDebit_; }, [this] { return pageCredit_; });
    sumLine(
        pf, QStringLiteral("Z przeniesienia"), [this] { return runningDebit_ - pageDebit_; },
        [this] { return runningCredit_ - pageCredit_; }, 14);
    sumLine(
        pf, QStringLiteral("Narastająco"), [this] { return runningDebit_; },
        [this] { return runningCredit_; }, 27);

    reset();
    composite_.title = report_.title;
    composite_.reports.push_back(&report_);
}

// The register and carried pairs start from zero here and get their opening amounts from the
// headings as they are printed. If the carried pair were not cleared, a second run of the report
// would count the earlier months twice.
void TfmQRdzKG::reset() {
    pageDebit_ = pageCredit_ = runningDebit_ = runningCredit_ = core::Money();
    registerDebit_ = registerCredit_ = registerCumDebit_ = registerCumCredit_ = core::Money();
    ledgerDebit_ = ledgerCredit_ = ledgerCarriedDebit_ = ledgerCarriedCredit_ = core::Money();
}

// Takes the range from the active period at the time of the call, then prepares, lays out and
// previews. The journal and the layout are local, so both last until the preview call returns.
bool WydrKsiegaGlowna(fb::Database& db, schema::TdmBazaFBTemp& temp, bool wholeYear) {
    return ledger::printouts::Shielded([&] {
        const GeneralLedgerJournal journal =
            PrepareGeneralLedgerJournal(db, temp, JournalRange::Current(wholeYear));
        TfmQRdzKG layout(journal);
        report::showPreview(layout.composite());
        return true;
    });
}

} // namespace ledger_reports::printouts
