// The VAT-27 form: for each set, its first page (the taxpayer's part and
// rows 1 to 19 of part C), its second page (rows 20 to 30 and the part C
// total) and part D with the signature part; the totals are those of every
// set together, printed on the last set only.

#include "platform/report/PrintPort.h"
#include "vat/declarations/FormDrawing.h"
#include "vat/declarations/Vat27.h"

#include "core/helpers/Periods.h"
#include "platform/db/Database.h"
#include "platform/report/DataSource.h"
#include "platform/report/Mask.h"
#include "platform/report/Report.h"

#include <deque>
#include <utility>

namespace vat::declarations {

namespace {

using report::Band;
using report::mm;
using report::Style;

const QString kAmountMask = QStringLiteral("### ### ##0.00");
// The columns of the rows: left edge and width, in millimetres.
constexpr std::pair<qreal, qreal> kColumnsVat27Form[] = {{0, 10}, {10, 18}, {28, 82}, {110, 35}, {145, 45}};

// An amount as printed: empty for zero.
QString amount(const core::Money& m) {
    // Filler rows carry a zero value, so they print with an empty amount instead of 0.00.
    return m.isZero() ? QString() : report::formatNumber(m.toDecimal(), kAmountMask);
}

// The text spans the full 190 mm of the form; only its top, height and font size vary.
void wrappedText(Band& b, const QString& text, qreal y, qreal h, qreal size = 7) {
    b.addLabel(text, QRectF(0, mm(y), mm(190), mm(h)), wrapped(size));
}

// Title and legal basis share one frame of 10 mm, and the column heads start at 11 mm and fill the
// 22 mm band to its end. Parts C and D both use it, so a change here affects all three reports of
// a set.
void columnHeads(Band& h, const QString& title, const QString& basis) {
    h.height = mm(22);
    frame(h, 0, 0, 190, 10);
    label(h, title, 1, 0, 188, 5, font(9, true));
    label(h, basis, 1, 5, 188, 5, font(8));
    const QStringList heads = {QStringLiteral("Lp."), QString(), QStringLiteral("Nazwa nabywcy"),
                               QStringLiteral("NIP nabywcy"), QStringLiteral("Kwota")};
    // Counts along with the columns to pick the matching head. The second entry of heads is empty
    // because that narrow column gets its three-line head drawn separately below.
    int i = 0;
    for (auto [x, w] : kColumnsVat27Form) {
        frame(h, x, 11, w, 11);
        if (i == 1) {
            label(h, QStringLiteral("Nastąpiła"), x, 11, w, 4, font(6, true, Qt::AlignCenter));
            label(h, QStringLiteral("zmiana"), x, 14.5, w, 4, font(6, true, Qt::AlignCenter));
            label(h, QStringLiteral("danych"), x, 18, w, 4, font(6, true, Qt::AlignCenter));
        } else {
            label(h, heads[i], x, 11, w, 11, font(7, true, Qt::AlignCenter));
        }
        ++i;
    }
}

// Binds the detail band to the rows of one page. The report receives the address of data, so Impl
// keeps the sources alongside the reports.
void rowBand(report::Report& r, report::MemoryDataSource& data, const std::vector<Vat27FormRow>& rows) {
    data.addField(QStringLiteral("LP"), report::FieldType::Integer);
    data.addField(QStringLiteral("NAZWA"), report::FieldType::Text);
    data.addField(QStringLiteral("NIP"), report::FieldType::Text);
    // A text column, unlike a plain number field, because amount has already formatted the value
    // and turns zero into an empty string.
    data.addField(QStringLiteral("KWOTA"), report::FieldType::Text);
    for (const Vat27FormRow& row : rows)
        data.addRow({row.lp, row.name, row.nip, amount(row.value)});
    r.setDataSource(&data);
    Band& d = r.detail();
    d.height = mm(7);
    d.addField(QStringLiteral("LP"), QRectF(0, 0, mm(9), mm(7)), {}, font(8, false, Qt::AlignRight));
    label(d, QStringLiteral("Tak"), 10, 0, 18, 7, font(8, false, Qt::AlignCenter));
    d.addField(QStringLiteral("NAZWA"), QRectF(mm(29), 0, mm(80), mm(7)), {}, font(8));
    d.addField(QStringLiteral("NIP"), QRectF(mm(111), 0, mm(33), mm(7)), {}, font(8));
    d.addField(QStringLiteral("KWOTA"), QRectF(mm(146), 0, mm(43), mm(7)), {},
               font(8, false, Qt::AlignRight));
    // Rows and heads draw their frames from the same column table, while the fields above have
    // their own numbers, set in about 1 mm from the frames. A changed width has to be carried over
    // to them by hand.
    for (auto [x, w] : kColumnsVat27Form)
        frame(d, x, 0, w, 7);
}

// Draws the taxpayer's part for one set; set counts from 1. All positions are measured from the
// top of the title band, and the lowest frame ends at 107 mm, inside the height of 122 mm.
void formTitle(Band& t, const Vat27FormRequest& r, int set) {
    t.height = mm(122);
    label(t, QStringLiteral("VAT-27"), 0, 0, 35, 9, font(16, true));
    label(t, QStringLiteral("INFORMACJA PODSUMOWUJĄCA / KOREKTA INFORMACJI PODSUMOWUJĄCEJ"), 35, 0, 155, 5,
          font(10, true, Qt::AlignCenter));
    label(t, QStringLiteral("W OBROCIE KRAJOWYM"), 35, 5, 155, 5, font(10, true, Qt::AlignCenter));
    frame(t, 0, 11, 95, 10);
    label(t, QStringLiteral("Identyfikator podatkowy NIP podatnika"), 1, 11, 93, 4, font(7));
    value(t, r.companyNip, 2, 15, 90, 6);
    frame(t, 95, 11, 95, 10);
    label(t, QStringLiteral("4. Miesiąc / Kwartał"), 96, 11, 50, 4, font(7));
    // Month and quarter never appear together: Vat27Month is empty for a quarterly form and
    // Vat27Quarter for any other. A form that is not quarterly and spans several months shows
    // neither.
    value(t, Vat27Month(r), 100, 15, 20, 6);
    label(t, QStringLiteral("/"), 121, 15, 4, 6, font(9));
    value(t, Vat27Quarter(r), 126, 15, 20, 6);
    label(t, QStringLiteral("6. Rok"), 150, 11, 30, 4, font(7));
    value(t, QString::number(r.from.year()), 152, 15, 30, 6);
    frame(t, 0, 21, 95, 10);
    label(t, QStringLiteral("6. Numer załącznika (1)"), 1, 21, 93, 4, font(7));
    // Number of this set and of all sets, for example "2 / 3". The second figure comes from the
    // request, while the loop in the constructor runs over the sets actually read.
    value(t, QStringLiteral("%1 / %2").arg(set).arg(r.sets), 2, 25, 40, 6);
    wrappedText(
        t,
        QStringLiteral("Podstawa prawna:   Art.101a ust.1,4 albo 5  ustawy z dnia  11 marca 2004 r.  o "
                       "podatku od towarów i usług(Dz.U.z 2011r. Nr 177.poz.1054, z późn. zm.), zwanej "
                       "dalej \"ustawą\". Składający: podatnicy dokonujący dostaw towarów lub świadczący "
                       "usługi, dla których podatnikiem jest nabywca. Termin składania:    Do 25 dnia "
                       "miesiąca po okresie, za który składana jest informacja. Miejsce składania:  Urząd "
                       "skarbowy właściwy dla podatnika"),
        32, 14, 7);
    frame(t, 0, 47, 190, 12);
    label(t, QStringLiteral("8. Cel złożenia formularza (zaznaczyć właściwy kwadrat)"), 1, 47, 120, 4,
          font(7));
    frame(t, 10, 52, 5, 5);
    // The same flag drives both boxes with opposite results, so exactly one of them is marked.
    value(t, r.correction ? QString() : QStringLiteral("X"), 10, 52, 5, 5, font(9, true, Qt::AlignCenter));
    label(t, QStringLiteral("1.złożenie informacji"), 17, 52, 60, 5, font(7));
    frame(t, 90, 52, 5, 5);
    value(t, r.correction ? QStringLiteral("X") : QString(), 90, 52, 5, 5, font(9, true, Qt::AlignCenter));
    label(t, QStringLiteral("2. korekta informacji"), 97, 52, 60, 5, font(7));
    frame(t, 0, 61, 190, 14);
    label(t, QStringLiteral("A. MIEJSCE SKŁADANIA INFORMACJI"), 1, 61, 188, 5, font(9, true));
    value(t, r.person.urzad, 2, 67, 186, 6);
    frame(t, 0, 77, 190, 30);
    label(t, QStringLiteral("B. DANE IDENTYFIKACYJNE PODATNIKA"), 1, 77, 188, 5, font(9, true));
    frame(t, 10, 84, 5, 5);
    value(t, QStringLiteral("X"), 10, 84, 5, 5, font(9, true, Qt::AlignCenter));
    label(t, QStringLiteral("1. podatnik nie będący osobą fizyczną"), 17, 84, 70, 5, font(7));
    frame(t, 90, 84, 5, 5);
    label(t, QStringLiteral("2. osoba fizyczna"), 97, 84, 60, 5, font(7));
    label(t, QStringLiteral("Nazwa pełna / Nazwisko, pierwsze imię"), 2, 91, 100, 4, font(7));
    value(t, r.companyName, 2, 96, 186, 7);
}

// The amount arrives as finished text. An empty string leaves the box blank but still framed,
// which is how the sets before the last one are printed.
void totalLine(Band& s, const QString& number, const QString& printed) {
    frame(s, 110, 0, 80, 8);
    label(s, QStringLiteral("Razem 3)"), 111, 0, 20, 8, font(8, true));
    label(s, number, 131, 0, 10, 8, font(7));
    value(s, printed, 146, 0, 43, 8, font(8, true, Qt::AlignRight));
}

// Everything is placed relative to top, so the block can be moved as a whole. Its last text ends
// 80 mm below top, and the band that holds it has to be at least that much higher than top.
void signaturePart(Band& s, const Vat27FormRequest& r, qreal top) {
    frame(s, 0, top, 190, 32);
    label(s, QStringLiteral("E. PODPIS PODATNIKA LUB OSOBY REPREZENTUJĄCEJ PODATNIKA"), 1, top, 188, 5,
          font(9, true));
    label(s, QStringLiteral("Imię"), 2, top + 6, 40, 4, font(7));
    value(s, r.person.imie, 2, top + 10, 60, 6);
    label(s, QStringLiteral("Nazwisko"), 65, top + 6, 40, 4, font(7));
    value(s, r.person.nazwisko, 65, top + 10, 60, 6);
    label(s, QStringLiteral("Telefon"), 130, top + 6, 40, 4, font(7));
    value(s, r.person.telefon, 130, top + 10, 58, 6);
    label(s, QStringLiteral("Data wypełnienia"), 2, top + 18, 40, 4, font(7));
    // This is the date given in the request, not the current day.
    value(s, core::FormatDateDMY(r.filled), 2, top + 22, 40, 6);
    label(s, QStringLiteral("Podpis"), 65, top + 18, 40, 4, font(7));
    frame(s, 0, top + 34, 190, 14);
    label(s, QStringLiteral("F. ADNOTACJE URZĘDU SKARBOWEGO"), 1, top + 34, 188, 5, font(9, true));
    wrappedText(s,
                QStringLiteral("Oświadczam,że są mi znane [przepisy Kodeksu karnego skarbowego o "
                               "odpowiedzialności za podanie danych niezgodnych z rzeczywistością."),
                top + 50, 8);
    wrappedText(
        s,
        QStringLiteral("Za podanie nieprawdy lub zatajenie prawdy grozi odpowiedzialność przewidziana w "
                       "Kodeksie karnym skarbowym"),
        top + 58, 8);
    wrappedText(
        s,
        QStringLiteral("Objaśnienia: 1) W przypadku większej liczby dostaw lub usług składa się kolejne "
                       "załączniki z numerem kolejnym. 2) W korekcie informacji wypełnia się wiersze, w "
                       "których nastąpiła zmiana danych. 3) Sumy kwot wypełnia się na ostatnim załączniku "
                       "i obejmują one wszystkie załączniki."),
        top + 66, 14);
}

} // namespace

// Owns the reports and their data sources; composite only points to the reports. Its address is
// fixed on the heap, and the unique_ptr in Vat27Form prevents copies that would share those
// pointers.
struct Vat27Form::Impl {
    // Deques because appending to one never moves its existing elements. The composite and the
    // reports hold addresses of earlier entries, and the constructor keeps using references
    // returned by add; a vector could move its elements while growing and leave all of these
    // dangling.
    std::deque<report::Report> reports;
    std::deque<report::MemoryDataSource> sources;
    report::CompositeReport composite;

    // Creates a report with its own data source and appends it to the composite, so the order of
    // the calls is the order of printing. The returned reference lets the caller add the bands
    // that differ from page to page.
    report::Report& add(const std::vector<Vat27FormRow>& rows) {
        report::Report& r = reports.emplace_back();
        r.name = QStringLiteral("TfmQrVat27");
        r.title = QStringLiteral("VAT-27");
        rowBand(r, sources.emplace_back(), rows);
        composite.reports.push_back(&r);
        return r;
    }
};

// Adds three reports per set, in the order first page, second page, part D, so two sets give six
// reports. Without any sets the composite stays empty.
Vat27Form::Vat27Form(const Vat27FormData& data) : d_(std::make_unique<Impl>()) {
    const Vat27FormRequest& req = data.request;
    d_->composite.title = QStringLiteral("VAT-27");
    const int count = static_cast<int>(data.sets.size());
    for (int i = 0; i < count; ++i) {
        const Vat27FormSet& set = data.sets[static_cast<size_t>(i)];
        // The totals cover all sets together, so only the last one shows them; on the earlier sets
        // the total boxes stay blank.
        const bool last = i + 1 == count;
        const QString basisC = QStringLiteral("do których ma zastosowanie art.17 ust. 1 pkt 7 ustawy");
        report::Report& page1 = d_->add(set.page1);
        formTitle(page1.titleBand(), req, i + 1);
        columnHeads(page1.columnHeader(), QStringLiteral("C. INFORMACJA O DOSTAWACH TOWARÓW,"), basisC);
        report::Report& page2 = d_->add(set.page2);
        columnHeads(page2.columnHeader(), QStringLiteral("C. INFORMACJA O DOSTAWACH TOWARÓW,"), basisC);
        Band& sum2 = page2.summary();
        // Room for the 8 mm total line and the 6 mm caption under it.
        sum2.height = mm(16);
        totalLine(sum2, QStringLiteral("11."), last ? amount(data.goodsTotal) : QString());
        label(sum2, QStringLiteral("Suma kwot z kolumny d."), 111, 8, 78, 6, font(7));
        report::Report& partD = d_->add(set.services);
        columnHeads(partD.columnHeader(), QStringLiteral("D. INFORMACJA O ŚWIADCZONYCH USŁUGACH"),
                    QStringLiteral("do których ma zastosowanie art.17 ust. 1 pkt 8 ustawy"));
        Band& sumD = partD.summary();
        // The signature block starts at 12 mm, clear of the 8 mm total line, and its texts end at
        // 92 mm. It is repeated for each set, since every set has its own part D.
        sumD.height = mm(145);
        totalLine(sumD, QStringLiteral("12."), last ? amount(data.servicesTotal) : QString());
        signaturePart(sumD, req, 12);
    }
}

// Impl is complete only in this source file, and the unique_ptr needs it complete to destroy it.
Vat27Form::~Vat27Form() = default;

// Valid only as long as the form itself, because the pointers in it lead to the reports held by
// Impl.
const report::CompositeReport& Vat27Form::composite() const {
    return d_->composite;
}

// Prints what the last ComputeVat27 left in the tables and computes nothing itself. The form is
// kept in a local variable so that its reports exist throughout the showPreview call.
void PrintVat27(fb::Database& db, const Vat27FormRequest& r) {
    const Vat27Form form(ReadVat27FormData(db, r));
    report::showPreview(form.composite());
}

} // namespace vat::declarations
