// The VAT-UE form: the taxpayer's part and section C, then sections D and E,
// then the signature part, as four reports printed one after another with
// the pages counted through.

#include "platform/report/PrintPort.h"
#include "vat/declarations/EuSummary.h"
#include "vat/declarations/FormDrawing.h"

#include "platform/db/Database.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <utility>

namespace vat::declarations {

namespace {

using report::Band;
using report::mm;
using report::Style;
using report::TextElement;

// The values are in whole złoty, so the mask has no decimal places. It is applied by the WARTOSC
// field itself, which keeps that column a Number in the data source instead of a ready-made text.
const QString kAmountMaskEuSummaryForm = QStringLiteral("### ### ##0");
// The columns of a section's table: left edge and width, in millimetres.
constexpr std::pair<qreal, qreal> kColumns[] = {{0, 12}, {12, 22}, {34, 76}, {110, 50}, {160, 30}};

// "VAT-UE (4)" and "Strona n z m" at the foot of every page.
void footer(report::Report& r) {
    // Fills only the page footer band and touches no other part of the report, so the constructor
    // can call it for all four reports before it builds their individual content.
    Band& f = r.pageFooter();
    f.height = mm(8);
    f.addLine(QRectF(0, 0, mm(190), 0), 0.5);
    label(f, QStringLiteral("VAT-UE"), 0, 1, 20, 5, font(9, true));
    label(f, QStringLiteral("(4)"), 20, 1, 10, 5, font(8));
    // The page number is right-aligned and ends at 165 mm, while the page count is left-aligned
    // and starts at 166 mm. The two separate fields therefore read as one phrase, such as "Strona
    // 2 z 5". Moving one of them means moving the other.
    f.addSystem(TextElement::Source::PageNumber, QStringLiteral("Strona "),
                QRectF(mm(140), mm(1), mm(25), mm(5)), font(8, false, Qt::AlignRight));
    f.addSystem(TextElement::Source::PageCount, QStringLiteral("z "), QRectF(mm(166), mm(1), mm(24), mm(5)),
                font(8));
}

// The heading and the column heads of a section, at the top of each of its pages.
void sectionHeads(report::Report& r, const QString& title) {
    // The section title takes the top 7 mm, then come a gap of 1 mm and heads 8 mm high, which end
    // at 16 mm inside the band's 17 mm. The head frames use the same kColumns as the rows in
    // sectionRows, so both stay in line when a width changes there.
    Band& h = r.columnHeader();
    h.height = mm(17);
    frame(h, 0, 0, 190, 7);
    label(h, title, 1, 0, 188, 7, font(9, true));
    label(h, QStringLiteral("Lp."), 0, 8, 12, 8, font(7, true, Qt::AlignCenter));
    label(h, QStringLiteral("Kod kraju"), 12, 8, 22, 8, font(7, true, Qt::AlignCenter));
    label(h, QStringLiteral("Numer identyfikacyjny VAT kontrahenta"), 34, 8, 76, 8,
          font(7, true, Qt::AlignCenter));
    label(h, QStringLiteral("Kwota transakcji w zł"), 110, 8, 50, 8, font(7, true, Qt::AlignCenter));
    // The last head is too long for one line in 30 mm, so it is split into two labels of 4 mm each
    // that together fill the 8 mm frame.
    label(h, QStringLiteral("Transakcje "), 160, 8, 30, 4, font(7, true, Qt::AlignCenter));
    label(h, QStringLiteral("trójstronne"), 160, 12, 30, 4, font(7, true, Qt::AlignCenter));
    for (auto [x, w] : kColumns)
        frame(h, x, 8, w, 8);
}

// Loads the rows of one section into data and binds the detail band to them by field name. The
// report is given the address of data, so the caller has to keep the two together; Impl does that
// by owning both.
void sectionRows(report::Report& r, report::MemoryDataSource& data, const std::vector<EuFormRow>& rows) {
    data.addField(QStringLiteral("LP"), report::FieldType::Integer);
    data.addField(QStringLiteral("KOD_KRAJU"), report::FieldType::Text);
    data.addField(QStringLiteral("NIP_UE"), report::FieldType::Text);
    data.addField(QStringLiteral("WARTOSC"), report::FieldType::Number);
    // The values are listed in the order of the addField calls above: LP, KOD_KRAJU, NIP_UE,
    // WARTOSC. A column added in one place has to be added at the same position in the other.
    for (const EuFormRow& row : rows)
        data.addRow({row.lp, row.country, row.nip, row.value});
    r.setDataSource(&data);
    Band& d = r.detail();
    d.height = mm(6);
    // Each field is set in slightly from its column's frame so that the text does not touch the
    // line: NIP_UE, for example, runs from 36 to 108 mm inside a column that spans 34 to 110 mm.
    // These numbers are written out here and do not follow kColumns on their own.
    d.addField(QStringLiteral("LP"), QRectF(0, 0, mm(11), mm(6)), {}, font(8, false, Qt::AlignRight));
    d.addField(QStringLiteral("KOD_KRAJU"), QRectF(mm(13), 0, mm(20), mm(6)), {},
               font(9, false, Qt::AlignCenter));
    d.addField(QStringLiteral("NIP_UE"), QRectF(mm(36), 0, mm(72), mm(6)), {}, font(9));
    d.addField(QStringLiteral("WARTOSC"), QRectF(mm(111), 0, mm(47), mm(6)), kAmountMaskEuSummaryForm,
               font(9, false, Qt::AlignRight));
    // All five columns get a frame, but only the first four have a field, so the column for
    // triangular transactions prints as an empty box.
    for (auto [x, w] : kColumns)
        frame(d, x, 0, w, 6);
}

// Draws everything above section C at fixed positions measured from the top of the band. The last
// label ends at 111 mm and the band is 112 mm high, so content added below it needs a larger
// height as well.
void taxpayerPart(Band& t, const EuFormData& data) {
    const Payer& p = data.payer;
    t.height = mm(112);
    label(t, QStringLiteral("VAT-UE"), 0, 0, 40, 9, font(16, true));
    label(t, QStringLiteral("INFORMACJA PODSUMOWUJĄCA O DOKONANYCH "), 45, 0, 145, 5,
          font(11, true, Qt::AlignCenter));
    label(t, QStringLiteral("WEWNĄTRZWSPÓLNOTOWYCH TRANSAKCJACH"), 45, 5, 145, 5,
          font(11, true, Qt::AlignCenter));
    t.addLabel(QStringLiteral("Podstawa prawna: Art.100 ustawy z dnia 11 marca 2004 o podatku od towarów i "
                              "usług(Dz.U.z 2016r.poz.710,z późn.zm.),zwanej dalej \"ustawą\". Składający: "
                              "podatnicy podatku od towarów i usług oraz osoby prawne zarejestrowane jako "
                              "podatnicy VAT UE, dokonujący wewnątrzwspólnotowych dostaw towarów, "
                              "wewnątrzwspólnotowych nabyć towarów lub świadczenia usług."),
               QRectF(0, mm(12), mm(190), mm(12)), wrapped(7));
    frame(t, 0, 26, 95, 10);
    label(t, QStringLiteral("1.Numer Identyfikacji Podatkowej płatnika"), 1, 26, 93, 4, font(7));
    value(t, QStringLiteral("PL"), 2, 30, 8, 6);
    value(t, p.text(QStringLiteral("NIP")), 12, 30, 80, 6);
    frame(t, 95, 26, 95, 10);
    label(t, QStringLiteral("2.Nr dokumentu"), 96, 26, 40, 4, font(7));
    label(t, QStringLiteral("3. Status"), 140, 26, 40, 4, font(7));
    frame(t, 0, 36, 95, 10);
    label(t, QStringLiteral("4. Miesiąc"), 1, 36, 40, 4, font(7));
    // The month is printed only when the period lies within a single calendar month. From 1 to 31
    // March gives "03", padded to two digits; from 1 January to 31 March leaves the box empty. The
    // year below is taken from the start date alone.
    const bool oneMonth = data.from.year() == data.to.year() && data.from.month() == data.to.month();
    value(t, oneMonth ? QStringLiteral("%1").arg(data.from.month(), 2, 10, QLatin1Char('0')) : QString(), 2,
          40, 20, 6);
    frame(t, 95, 36, 95, 10);
    label(t, QStringLiteral("6. Rok"), 96, 36, 40, 4, font(7));
    value(t, QString::number(data.from.year()), 97, 40, 30, 6);
    frame(t, 0, 48, 190, 14);
    label(t, QStringLiteral("A. MIEJSCE SKŁADANIA INFORMACJI"), 1, 48, 188, 5, font(9, true));
    value(t, p.text(QStringLiteral("USKARBOWY")), 2, 54, 186, 6);
    frame(t, 0, 64, 190, 34);
    label(t, QStringLiteral("B. DANE IDENTYFIKACYJNE PODATNIKA"), 1, 64, 188, 5, font(9, true));
    label(t, QStringLiteral("7.Rodzaj podatnika"), 2, 70, 40, 5, font(7));
    // Exactly one of the two boxes gets an X: the first when rodzaj is 1, the second for every
    // other value.
    const bool legal = p.rodzaj == 1;
    frame(t, 45, 70, 5, 5);
    value(t, legal ? QStringLiteral("X") : QString(), 45, 70, 5, 5, font(9, true, Qt::AlignCenter));
    label(t, QStringLiteral("1. podatnik nie będący osobą fizyczną"), 52, 70, 70, 5, font(7));
    frame(t, 125, 70, 5, 5);
    value(t, legal ? QString() : QStringLiteral("X"), 125, 70, 5, 5, font(9, true, Qt::AlignCenter));
    label(t, QStringLiteral("2. osoba fizyczna"), 132, 70, 50, 5, font(7));
    label(t, QStringLiteral("8. Nazwa pełna / Nazwisko, pierwsze imię"), 2, 78, 100, 4, font(7));
    value(t, p.text(QStringLiteral("NAZWA")), 2, 83, 186, 7);
    t.addLabel(
        QStringLiteral("1) przez urząd do którego jest adresowana informacja rozumie się urząd "
                       "skarbowy,przy pomocy którego właściwy dla podatnika naczelnik urzędu skarbowego "
                       "wykonuje swoje zadania.  "),
        QRectF(0, mm(99), mm(190), mm(8)), wrapped(6));
    label(t, QStringLiteral("Wiersze w częsci C,D i E stanowią listę rozwijałną"), 0, 107, 190, 4, font(7));
}

// Draws captions and empty boxes only. It takes no form data, so fields 9 to 13 come out blank on
// the printed page.
void signaturePartEuSummaryForm(Band& t) {
    t.height = mm(130);
    frame(t, 0, 0, 190, 40);
    label(t, QStringLiteral("F. POPIS PODATNIKA LUB OSOBY REPREZENRUJĄCEJ PODATNIKA"), 1, 0, 188, 6,
          font(9, true));
    frame(t, 0, 7, 95, 10);
    label(t, QStringLiteral("9. Imię"), 1, 7, 90, 4, font(7));
    frame(t, 95, 7, 95, 10);
    label(t, QStringLiteral("10. Nazwisko"), 96, 7, 90, 4, font(7));
    frame(t, 0, 17, 95, 10);
    label(t, QStringLiteral("11. Telefon kontaktowy"), 1, 17, 90, 4, font(7));
    frame(t, 95, 17, 95, 10);
    label(t, QStringLiteral("12. Data wypełnienia (dzień-miesiąc-rok )"), 96, 17, 90, 4, font(7));
    frame(t, 0, 27, 190, 13);
    label(t, QStringLiteral("13. Podpis podatnika lub osoby reprezentującej podatnika"), 1, 27, 188, 4,
          font(7));
    label(t, QStringLiteral("POUCZENIE"), 0, 44, 190, 5, font(9, true, Qt::AlignCenter));
    t.addLabel(
        QStringLiteral("Za podanie nieprawdy lub zatajenie prawdy grozi odpowiedzialność przewidziana w "
                       "Kodeksie karnym skarbowym."),
        QRectF(0, mm(50), mm(190), mm(8)), wrapped(7));
    label(t, QStringLiteral("OBJAŚNIENIA"), 0, 60, 190, 5, font(9, true, Qt::AlignCenter));
    t.addLabel(QStringLiteral("Kwoty transakcji podaje się w zaokrągleniu do pełnych złotych. W kolumnie d "
                              "zaznacza się transakcje trójstronne."),
               QRectF(0, mm(66), mm(190), mm(8)), wrapped(7));
}

} // namespace

// Owns everything the composite points to. The reports are named members, so their addresses stay
// fixed for as long as the form exists, and the unique_ptr in EuSummaryForm keeps the form from
// being copied, which would otherwise leave a second composite pointing into the first form.
struct EuSummaryForm::Impl {
    report::Report title, acquisitions, services, signature;
    report::MemoryDataSource suppliesRows, acquisitionsRows, servicesRows;
    report::CompositeReport composite;
};

// Builds the whole form at once; afterwards composite() only hands out the result. The name, title
// and footer common to all reports are set first, then each report gets its own bands.
EuSummaryForm::EuSummaryForm(const EuFormData& data) : d_(std::make_unique<Impl>()) {
    Impl& d = *d_;
    for (report::Report* r : {&d.title, &d.acquisitions, &d.services, &d.signature}) {
        r->name = QStringLiteral("TfmQRVatUE_NEW");
        r->title = QStringLiteral("VAT-UE");
        footer(*r);
    }
    // The taxpayer's part shares a report with section C: it goes into the title band, while the
    // section uses the column header and detail bands of the same report.
    taxpayerPart(d.title.titleBand(), data);
    sectionHeads(d.title, QStringLiteral("C. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH DOSTAWACH TOWARU"));
    sectionRows(d.title, d.suppliesRows, data.supplies);
    sectionHeads(d.acquisitions, QStringLiteral("D. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH NABYCIACH TOWARU"));
    sectionRows(d.acquisitions, d.acquisitionsRows, data.acquisitions);
    sectionHeads(d.services, QStringLiteral("E. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYM ŚWIADCZENIU USŁUG"));
    sectionRows(d.services, d.servicesRows, data.services);
    // This report has no data source and no detail fields; its whole content sits in the title
    // band.
    signaturePartEuSummaryForm(d.signature.titleBand());
    d.composite.title = QStringLiteral("VAT-UE");
    // The order of this list is the order of printing, so sections C, D and E and the signature
    // part follow each other as on the form.
    d.composite.reports = {&d.title, &d.acquisitions, &d.services, &d.signature};
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
EuSummaryForm::~EuSummaryForm() = default;

// The reference and the report pointers inside it are valid only while this form exists.
const report::CompositeReport& EuSummaryForm::composite() const {
    return d_->composite;
}

// The form is a named local, so the reports its composite points to exist for the whole
// showPreview call. The data read from the database is a temporary that is already gone by then.
void PrintEuSummary(fb::Database& db, const QDate& from, const QDate& to) {
    const EuSummaryForm form(ReadEuFormData(db, from, to));
    report::showPreview(form.composite());
}

} // namespace vat::declarations
