// The layouts of the entered-documents printouts.

#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "ledger_reports/MoneyValue.h"
#include "ledger_reports/documents/EnteredDocuments.h"
#include "platform/report/StandardPageHeader.h"

#include <QHash>

namespace ledger_reports::documents {

namespace {

using core::Money;
using ledger::printouts::Amount;
using ledger::printouts::Dmy;
using ledger::printouts::font;
using report::Band;
using report::FieldType;
using report::mm;
using report::PrintContext;
using report::TextElement;

// Lays out the header rows for both printouts below. With firmFirst the firm takes the left 45 %
// of the width and the date the next 30 %; otherwise the date takes the left 30 % and the firm the
// next 45 %. Either way the page number gets the remaining quarter.
void pageHeader(report::Report& r, const QString& operatorLabel, bool firmFirst) {
    const qreal pw = r.printableWidth();
    Band& ph = r.pageHeader();
    ph.height = 24;
    const QString firm = core::ParamStore().CompanyName();
    if (firmFirst) {
        report::StandardPageHeader{.dateAt = QRectF(pw * 0.45, 0, pw * 0.3, 12),
                                   .dateStyle = font(7),
                                   .firm = firm,
                                   .firmAt = QRectF(0, 0, pw * 0.45, 12),
                                   .firmStyle = font(8, true),
                                   .firmFirst = true}
            .addTo(ph);
    } else {
        report::StandardPageHeader{.dateAt = QRectF(0, 0, pw * 0.3, 12),
                                   .dateStyle = font(7),
                                   .firm = firm,
                                   .firmAt = QRectF(pw * 0.3, 0, pw * 0.45, 12),
                                   .firmStyle = font(8, true)}
            .addTo(ph);
    }
    ph.addSystem(TextElement::Source::PageNumber, QStringLiteral("Strona nr "),
                 QRectF(pw * 0.75, 0, pw * 0.25, 12), font(7, false, Qt::AlignRight));
    // The operator goes on a second row, 12 units down, below the three cells above; an empty
    // label adds nothing.
    if (!operatorLabel.isEmpty()) ph.addLabel(operatorLabel, QRectF(0, 12, pw * 0.4, 10), font(7));
    ledger::printouts::AddProgramSignature(ph, pw, 12);
}

// Dates as printed, each formatted once: a month's lines share a few dozen dates.
class DateTexts {
public:
    // Null gives an empty text. An invalid date has no usable day number to serve as a key, so it
    // is formatted directly and left out of the cache.
    QString text(const fb::Value& v) {
        if (v.isNull()) return {};
        const QDate d = v.toDate();
        if (!d.isValid()) return Dmy(v);
        auto it = texts_.constFind(d.toJulianDay());
        if (it == texts_.cend()) it = texts_.insert(d.toJulianDay(), Dmy(v));
        return *it;
    }

private:
    QHash<qint64, QString> texts_;
};

} // namespace

// One register: its lines with the group sums, the register total and its subtotal rows.
struct TfmQRwDokFk::Page {
    report::Report report;
    report::MemoryDataSource source;
    // Three levels of running sums: inner for the GKEY group, outer for the OKEY group, reg for
    // the whole register. The detail band adds to them and the footers and the summary read them.
    Money innerWn, innerMa, outerWn, outerMa, regWn, regMa;

    // Runs from the report's onStart. Without it a second run of the same report would start from
    // the register total of the first.
    void reset() { innerWn = innerMa = outerWn = outerMa = regWn = regMa = Money(); }
};

// Builds one report per register and chains them in composite_ in the order of
// printout_.registers. A register's lines go into its own memory source, then the bands get
// callbacks that add up and print the sums while the report runs. The lines are not sorted here,
// so they have to arrive in the order that printout_.sorting names.
TfmQRwDokFk::TfmQRwDokFk(FullPrintout printout) : printout_(std::move(printout)) {
    composite_.title = printout_.title;
    const Sorting sorting = printout_.sorting;
    bool first = true;
    DateTexts dates;
    for (const RegisterPage& reg : printout_.registers) {
        // The page lives on the heap because the callbacks and composite_ keep its address; moving
        // the unique_ptr into pages_ leaves the object where it is.
        auto page = std::make_unique<Page>();
        Page* pg = page.get();
        report::Report& r = pg->report;
        r.name = QStringLiteral("TfmQRwDokFk");
        r.title = printout_.title;
        r.page.orientation = QPageLayout::Landscape;
        r.onStart = [pg](report::Report&) { pg->reset(); };
        const qreal pw = r.printableWidth();

        const bool additional = IsAdditionalRegister(reg.letters);
        report::MemoryDataSource& src = pg->source;
        // The order of the fields is the order in which a row is filled below: nine texts, then
        // two amounts, eleven values together. A field added here needs a value at the same place
        // there.
        for (const char* f :
             {"KONTO", "NAZWA", "DATA", "NR_DOWODU", "NR_DOK", "NUMFAK", "DATA_FAKTURY", "GKEY", "OKEY"})
            src.addField(QLatin1String(f), FieldType::Text);
        src.addField(QStringLiteral("KWOTA_WN"), FieldType::Number);
        src.addField(QStringLiteral("KWOTA_MA"), FieldType::Number);
        const Rows& l = reg.lines;
        // The columns are found once; the lines of a register run to tens of thousands.
        const int iKonto = l.index(QStringLiteral("KONTO")), iNazwa = l.index(QStringLiteral("NAZWA")),
                  iData = l.index(QStringLiteral("DATA")), iDowod = l.index(QStringLiteral("NR_DOWODU")),
                  iDok = l.index(QStringLiteral("NR_DOK")), iFaktura = l.index(QStringLiteral("NUMFAK")),
                  iDataFakt = l.index(QStringLiteral("DATA_FAKTURY")),
                  iTresc = l.index(QStringLiteral("TRESC")), iWn = l.index(QStringLiteral("KWOTA_WN")),
                  iMa = l.index(QStringLiteral("KWOTA_MA"));
        for (const std::vector<fb::Value>& row : l.rows) {
            // A column missing from the query has a negative index and reads as null. That null is
            // static because the lambda returns a reference, which has to outlive the call.
            const auto value = [&row](int i) -> const fb::Value& {
                static const fb::Value none;
                return i < 0 ? none : row[static_cast<size_t>(i)];
            };
            // Trimming matters for more than looks: some of these texts become group keys, and
            // trailing blanks would set equal accounts apart.
            const auto text = [&value](int i) {
                const fb::Value& v = value(i);
                return v.isNull() ? QString() : v.toString().trimmed();
            };
            const auto amount = [&value](int i) {
                const fb::Value& v = value(i);
                return v.isNull() ? Money() : v.toMoney();
            };
            const QString account = text(iKonto);
            const QString date = dates.text(value(iData));
            const QString voucher = text(iDowod);
            const QString document = text(iDok);
            QString key;
            // The key becomes GKEY, by which the inner group sums the lines. DateDocument uses the
            // date alone, so its sums are per day and not per document.
            switch (sorting) {
            case Sorting::Voucher:
                key = voucher;
                break;
            case Sorting::Document:
                key = document;
                break;
            case Sorting::Account:
                key = account;
                break;
            case Sorting::DateDocument:
                key = date;
                break;
            case Sorting::Invoice:
                // The same invoice number on two dates gives two keys and so two sums; the bar
                // keeps the parts apart.
                key = dates.text(value(iDataFakt)) + u'|' + text(iFaktura);
                break;
            }
            // Built in place and handed over: a register holds thousands of lines.
            std::vector<fb::Value> out;
            out.reserve(11);
            out.emplace_back(account);
            out.emplace_back(text(iNazwa));
            out.emplace_back(date);
            out.emplace_back(voucher);
            // In an additional register this column shows the TRESC text and the two invoice
            // columns stay blank. The key was taken before this, so sorting by document still
            // groups by the NR_DOK value.
            out.emplace_back(additional ? text(iTresc) : document);
            out.emplace_back(additional ? QString() : text(iFaktura));
            out.emplace_back(additional ? QString() : dates.text(value(iDataFakt)));
            out.emplace_back(std::move(key));
            // The three-character group exists only by account.
            out.push_back(sorting == Sorting::Account ? fb::Value(account.left(3)) : fb::Value());
            out.emplace_back(amount(iWn));
            out.emplace_back(amount(iMa));
            src.addRow(std::move(out));
        }
        r.setDataSource(&src);

        pageHeader(r, printout_.operatorLabel, true);
        if (first) {
            Band& t = r.titleBand();
            t.height = 18;
            t.addLabel(printout_.title, QRectF(0, 0, pw, 16), font(11, true, Qt::AlignHCenter));
        }
        first = false;

        const qreal wAmount = mm(26);
        const qreal xMa = pw - wAmount, xWn = xMa - wAmount - mm(2);
        struct Column {
            QString caption, field;
            qreal width;
        };
        // These columns run from the left edge and add up to 218 mm. The amounts are measured from
        // the right edge and take 26 + 2 + 26 = 54 mm, so the row needs 272 mm; widening a column
        // means checking the printable width.
        const QList<Column> cols{{QStringLiteral("KONTO"), QStringLiteral("KONTO"), mm(30)},
                                 {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), mm(50)},
                                 {QStringLiteral("DATA"), QStringLiteral("DATA"), mm(20)},
                                 {QStringLiteral("NR DOWODU"), QStringLiteral("NR_DOWODU"), mm(25)},
                                 {QStringLiteral("NR DOK"), QStringLiteral("NR_DOK"), mm(45)},
                                 {QStringLiteral("NR FAKTURY"), QStringLiteral("NUMFAK"), mm(28)},
                                 {QStringLiteral("DATA FAKT."), QStringLiteral("DATA_FAKTURY"), mm(20)}};
        Band& ch = r.columnHeader();
        ch.height = 30;
        Band& d = r.detail();
        d.height = 11;
        qreal x = 0;
        for (const Column& c : cols) {
            ch.addLabel(c.caption, QRectF(x, 1, c.width - mm(1), 12), font(7, true));
            d.addField(c.field, QRectF(x, 0, c.width - mm(1), 10), {}, font(7));
            x += c.width;
        }
        ch.addLabel(QStringLiteral("KWOTA WN"), QRectF(xWn, 1, wAmount, 12), font(7, true, Qt::AlignRight));
        ch.addLabel(QStringLiteral("KWOTA MA"), QRectF(xMa, 1, wAmount, 12), font(7, true, Qt::AlignRight));
        ch.addLabel(QString::number(reg.registerNo) + QStringLiteral("  ") + reg.name, QRectF(0, 15, pw, 12),
                    font(9, true));
        ch.addLine(QRectF(0, 28, pw, 0), 0.5);
        d.addField(QStringLiteral("KWOTA_WN"), QRectF(xWn, 0, wAmount, 10), ledger::printouts::kAmountMask,
                   font(7, false, Qt::AlignRight));
        d.addField(QStringLiteral("KWOTA_MA"), QRectF(xMa, 0, wAmount, 10), ledger::printouts::kAmountMask,
                   font(7, false, Qt::AlignRight));
        // One printed line adds to three levels at once, so a footer has no need to go back over
        // its lines. Outside Sorting::Account the outer pair still grows, but no band prints it.
        d.afterPrint = [pg](const PrintContext& c) {
            const Money wn = moneyOf(c.value(QStringLiteral("KWOTA_WN")));
            const Money ma = moneyOf(c.value(QStringLiteral("KWOTA_MA")));
            pg->innerWn += wn;
            pg->innerMa += ma;
            pg->outerWn += wn;
            pg->outerMa += ma;
            pg->regWn += wn;
            pg->regMa += ma;
        };

        // The pointers to members choose which pair of sums the band shows. The functions read the
        // sum when the band prints, not now, when it is still zero. They capture pg by value
        // because they outlive this pass of the loop.
        const auto sums = [&](Band& b, Money Page::*wn, Money Page::*ma) {
            b.addFunction([pg, wn](const PrintContext&) { return Amount(pg->*wn); },
                          QRectF(xWn, 1, wAmount, 11), font(8, true, Qt::AlignRight));
            b.addFunction([pg, ma](const PrintContext&) { return Amount(pg->*ma); },
                          QRectF(xMa, 1, wAmount, 11), font(8, true, Qt::AlignRight));
        };
        // Sorting by account gives two levels: accounts 201-1 and 201-2 have their own sums and
        // then share one for 201. The outer group is added first so that it encloses the inner
        // one. An empty register gets no groups, just the summary.
        if (sorting == Sorting::Account && !l.rows.empty()) {
            report::Group& outer = r.addGroup({QStringLiteral("OKEY")});
            outer.header.height = 12;
            outer.header.addField(QStringLiteral("OKEY"), QRectF(0, 1, mm(30), 11), {}, font(8, true));
            outer.footer.height = 14;
            outer.footer.addFunction(
                [](const PrintContext& c) {
                    return QStringLiteral("RAZEM ") + c.value(QStringLiteral("OKEY")).toString();
                },
                QRectF(xWn - mm(60), 1, mm(58), 11), font(8, true, Qt::AlignRight));
            sums(outer.footer, &Page::outerWn, &Page::outerMa);
            outer.footer.addLabel(QStringLiteral("=="), QRectF(pw - mm(5), 1, mm(5), 11), font(8, true));
            // Cleared after the footer has printed: clearing earlier would print zeros, and not
            // clearing would carry this group's sums into the next.
            outer.footer.afterPrint = [pg](const PrintContext&) { pg->outerWn = pg->outerMa = Money(); };
        }
        if (!l.rows.empty()) {
            report::Group& inner = r.addGroup({QStringLiteral("GKEY")});
            inner.footer.height = 13;
            inner.footer.addLabel(GroupFooterLabel(sorting), QRectF(xWn - mm(60), 1, mm(58), 11),
                                  font(8, true, Qt::AlignRight));
            sums(inner.footer, &Page::innerWn, &Page::innerMa);
            inner.footer.afterPrint = [pg](const PrintContext&) { pg->innerWn = pg->innerMa = Money(); };
        }

        Band& s = r.summary();
        s.height = 14;
        s.addLabel(QStringLiteral("RAZEM REJ"), QRectF(xWn - mm(60), 1, mm(58), 11),
                   font(8, true, Qt::AlignRight));
        sums(s, &Page::regWn, &Page::regMa);
        Band* last = &s;
        // The subtotal rows arrive ready computed and are not taken from the running sums. Each
        // becomes a child of the band before it, which chains them below the register total in the
        // order of reg.subtotals.
        for (const SubtotalRow& row : reg.subtotals) {
            Band& b = last->addChild(11);
            b.addLabel(row.description, QRectF(xWn - mm(80), 0, mm(78), 10), font(7));
            b.addLabel(Amount(row.debit), QRectF(xWn, 0, wAmount, 10), font(7, false, Qt::AlignRight));
            b.addLabel(Amount(row.credit), QRectF(xMa, 0, wAmount, 10), font(7, false, Qt::AlignRight));
            last = &b;
        }
        composite_.reports.push_back(&r);
        pages_.push_back(std::move(page));
    }
}

// Defined here because destroying pages_ needs the complete Page type, which this source defines.
TfmQRwDokFk::~TfmQRwDokFk() = default;

// Builds a single report of finished sums: a group per register and a detail line per row. Nothing
// is added up here, and the rows are taken in the order they come, so those of one register have
// to stand together.
TfmQRDokFkTS::TfmQRDokFkTS(SumsPrintout printout) : printout_(std::move(printout)) {
    report_.name = QStringLiteral("TfmQRDokFkTS");
    report_.title = printout_.title;
    composite_.title = printout_.title;
    const qreal pw = report_.printableWidth();
    for (const char* f : {"REJ", "NAZWA", "OPIS", "GKEY"})
        source_.addField(QLatin1String(f), FieldType::Text);
    source_.addField(QStringLiteral("KWOTA_WN"), FieldType::Number);
    source_.addField(QStringLiteral("KWOTA_MA"), FieldType::Number);
    // GKEY keeps the register number even where REJ is left blank: rows for kAllRegisters show no
    // number but still form their own group.
    for (const SubtotalRow& row : printout_.rows)
        source_.addRow(
            {fb::Value(row.registerNo == kAllRegisters ? QString() : QString::number(row.registerNo)),
             fb::Value(row.name), fb::Value(row.description), fb::Value(QString::number(row.registerNo)),
             fb::Value(row.debit), fb::Value(row.credit)});
    report_.setDataSource(&source_);

    // The operator is left out of the page header because the title band prints it.
    pageHeader(report_, QString(), false);
    Band& t = report_.titleBand();
    t.height = 30;
    t.addLabel(printout_.title, QRectF(0, 0, pw, 16), font(10, true, Qt::AlignHCenter));
    t.addLabel(printout_.operatorLabel, QRectF(0, 17, pw, 11), font(8));

    const qreal wAmount = mm(30);
    const qreal xMa = pw - wAmount, xWn = xMa - wAmount - mm(2);
    report::Group& g = report_.addGroup({QStringLiteral("GKEY")});
    g.header.height = 16;
    g.header.addField(QStringLiteral("REJ"), QRectF(0, 3, mm(15), 12), {}, font(9, true));
    g.header.addField(QStringLiteral("NAZWA"), QRectF(mm(15), 3, xWn - mm(17), 12), {}, font(9, true));
    g.header.addLabel(QStringLiteral("Kwota WN"), QRectF(xWn, 3, wAmount, 12), font(8, true, Qt::AlignRight));
    g.header.addLabel(QStringLiteral("Kwota MA"), QRectF(xMa, 3, wAmount, 12), font(8, true, Qt::AlignRight));
    Band& d = report_.detail();
    d.height = 11;
    d.addField(QStringLiteral("OPIS"), QRectF(mm(15), 0, xWn - mm(17), 10), {}, font(8));
    d.addField(QStringLiteral("KWOTA_WN"), QRectF(xWn, 0, wAmount, 10), ledger::printouts::kAmountMask,
               font(8, false, Qt::AlignRight));
    d.addField(QStringLiteral("KWOTA_MA"), QRectF(xMa, 0, wAmount, 10), ledger::printouts::kAmountMask,
               font(8, false, Qt::AlignRight));
    composite_.reports.push_back(&report_);
}

} // namespace ledger_reports::documents
