/*
 * Lays out a correction note twice on one page and writes it as PDF. Gather first collects the
 * texts from the contractor table, the parameters and the globals into one plain struct; the
 * report's constructor then draws from that struct and reads no table itself. SaveNotePdf takes
 * the finished report. Gather also changes shared state: it leaves the chosen contractor code in
 * the globals set to the invoice's contractor.
 */
#include "registers/removal/NotePrintout.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/params/Param.h"
#include "platform/report/Render.h"
#include "platform/rtf/Rtf.h"

#include <QTextDocument>

namespace registers::notes {

// Goes through a text document to turn the stored text into HTML. Without the data module, or with
// a blank text, the answer is an empty string, which makes the constructor leave the letterhead
// out.
QString LetterheadHtml(int textNumber) {
    if (!core::hasDmBazaFB()) return {};
    QString rtf;
    core::dmBazaFB().ReadText(textNumber, rtf);
    if (rtf.trimmed().isEmpty()) return {};
    QTextDocument doc;
    // A text the RTF reader refuses is taken as plain text, so a letterhead stored without RTF
    // codes still comes out.
    if (!rtf::ReadRtf(core::encodeWin1250(rtf), doc)) doc.setPlainText(rtf);
    return doc.toHtml();
}

NotePrintData NotePrintData::Gather(fb::Database& db, const NoteInvoice& invoice, const CorrectionNote& note,
                                    int letterheadText) {
    NotePrintData d;
    d.note = note;
    d.invoice = invoice;
    const auto row = fb::readRow(db, QStringLiteral("SELECT NAZWA, NAZWA2, NIP FROM KARTOD WHERE KOD=:K"),
                                 {{QStringLiteral("K"), invoice.kod}});
    // With no such contractor the three fields stay empty; their labels are still laid out, so
    // nothing below them shifts.
    if (row) {
        d.contractorName = row->at(0).toString().trimmed();
        d.contractorName2 = row->at(1).toString().trimmed();
        d.contractorNip = row->at(2).toString().trimmed();
    }
    // The address call is given no contractor code, just the places for its two results, so the
    // code goes into the globals right before it. Keep this order.
    core::g().ChosenContractorCode = invoice.kod;
    core::ContractorAddressLines(d.addressLine1, d.addressLine2);
    d.letterheadHtml = LetterheadHtml(letterheadText);
    d.companyNip = core::ParamStore().CompanyNip();
    d.companyCity = core::ParamStore().CompanyCity();
    d.userFullName = core::g().UserFullName;
    return d;
}

TfmQrNotaDavUz::TfmQrNotaDavUz(const NotePrintData& d) {
    name = QStringLiteral("QrNotaDavUz");
    title = QStringLiteral("Nota korygująca ") + d.note.number;
    const qreal pw = printableWidth();
    const qreal half = pw / 2;
    const qreal lh = 10;
    report::Style plain;
    plain.size = 7;
    report::Style bold = plain;
    bold.bold = true;
    report::Style heading = bold;
    heading.size = 10;
    heading.align = Qt::AlignHCenter;
    report::Style wrapped = plain;
    wrapped.wordWrap = false;
    const auto [surname, firstName] = SurnameAndFirstName(d.userFullName);
    const qreal copyHeight = 380;

    report::Band& t = titleBand();
    t.height = 2 * copyHeight;
    // An empty text still splits into one empty line, so a block takes up at least one line.
    const auto lines = [](const QString& text) { return text.split(u'\n'); };
    for (int copy = 0; copy < 2; ++copy) {
        const qreal top = copy * copyHeight;
        qreal y = top;
        // issuer and addressee
        t.addLabel(QStringLiteral("W Y S T A W C A"), QRectF(0, y, half - 10, lh), bold);
        t.addLabel(QStringLiteral("A D R E S A T"), QRectF(half, y, half, lh), bold);
        // The letterhead has a fixed box of five lines, from 10 to 60 below the copy's top. The
        // NIP under it stands at 60 with or without a letterhead.
        if (!d.letterheadHtml.isEmpty())
            t.addRichText(d.letterheadHtml, QRectF(0, y + lh, half - 10, 5 * lh));
        t.addLabel(QStringLiteral("NIP ") + d.companyNip, QRectF(0, y + 6 * lh, half - 10, lh), plain);
        // Counted from the copy's top, the addressee's names stand at 10 and 20, the address at 30
        // and 40 and the NIP at 50. The left column ends at 70, so the step of 80 below clears
        // both.
        qreal ay = y + lh;
        for (const QString& s : {d.contractorName, d.contractorName2})
            t.addLabel(s, QRectF(half, ay, half, lh), plain), ay += lh;
        // the first line carries its own "ul."
        t.addLabel(d.addressLine1, QRectF(half, ay, half, lh), plain);
        t.addLabel(d.addressLine2, QRectF(half, ay += lh, half, lh), plain);
        t.addLabel(QStringLiteral("NIP ") + d.contractorNip, QRectF(half, ay += lh, half, lh), plain);
        y += 8 * lh;
        t.addLabel(QStringLiteral("NOTA KORYGUJĄCA Nr ") + d.note.number, QRectF(0, y, pw, 14), heading);
        y += 16;
        t.addLabel(QStringLiteral("Miejscowość , data wystawienia  ") + d.companyCity +
                       QStringLiteral(" , ") + core::FormatDateDMY(d.note.date),
                   QRectF(0, y, pw, lh), plain);
        y += lh + 4;
        t.addLabel(QStringLiteral("DANE ZAWARTE W FAKTURZE KTÓREJ DOTYCZY NOTA KORYGUJĄCA"),
                   QRectF(0, y, pw, lh), bold);
        y += lh;
        t.addLabel(QStringLiteral("Numer faktury/faktury korygującej  ") + d.invoice.number,
                   QRectF(0, y, pw, lh), plain);
        t.addLabel(QStringLiteral("Data wystawienia faktury  ") + core::FormatDateDMY(d.invoice.invoiceDate),
                   QRectF(0, y += lh, pw, lh), plain);
        t.addLabel(QStringLiteral(
                       "Data dokonania lub zakończenia dostawy towarów lub wykonania usługi(zaliczki)*  ") +
                       core::FormatDateDMY(d.invoice.deliveryDate),
                   QRectF(0, y += lh, pw, lh), plain);
        y += lh + 4;
        // seller and buyer
        t.addLabel(QStringLiteral("S P R Z E D A W C A"), QRectF(0, y, half - 10, lh), bold);
        t.addLabel(QStringLiteral("N A B Y W C A"), QRectF(half, y, half, lh), bold);
        // Two cursors, because the blocks may differ in length. With 3 seller lines and 5 buyer
        // lines they end at y + 40 and y + 60; the larger one is taken, so both NIP labels share a
        // line below the longer block.
        qreal sy = y + lh, by = y + lh;
        for (const QString& s : lines(d.note.seller))
            t.addLabel(s, QRectF(0, sy, half - 10, lh), wrapped), sy += lh;
        for (const QString& s : lines(d.note.buyer))
            t.addLabel(s, QRectF(half, by, half, lh), wrapped), by += lh;
        y = std::max(sy, by);
        t.addLabel(QStringLiteral("NIP ") + d.note.nipS, QRectF(0, y, half - 10, lh), plain);
        t.addLabel(QStringLiteral("NIP ") + d.note.nipN, QRectF(half, y, half, lh), plain);
        y += lh + 4;
        // contents
        t.addLabel(QStringLiteral("TREŚĆ KORYGOWANA"), QRectF(0, y, half - 10, lh), bold);
        t.addLabel(QStringLiteral("TREŚĆ PRAWIDŁOWA"), QRectF(half, y, half, lh), bold);
        sy = by = y + lh;
        for (const QString& s : lines(d.note.corrected))
            t.addLabel(s, QRectF(0, sy, half - 10, lh), wrapped), sy += lh;
        for (const QString& s : lines(d.note.correct))
            t.addLabel(s, QRectF(half, by, half, lh), wrapped), by += lh;
        // signatures at the foot of the copy
        y = top + copyHeight - 5 * lh;
        // The place is counted from the foot of the copy, not from the contents above: 380 - 5 *
        // 10 gives 330 in the first copy and 710 in the second.
        t.addLabel(QStringLiteral("Osoba uprawniona do wystawienia noty korygującej"),
                   QRectF(0, y, half - 10, lh), bold);
        t.addLabel(QStringLiteral("Akceptuję treści zawarte w nocie korygującej"), QRectF(half, y, half, lh),
                   bold);
        const QString dots = QStringLiteral("podpis  .  .  .  .  .  .  .  .  .  .  .  .");
        for (const qreal x : {qreal(0), half}) {
            t.addLabel(QStringLiteral("Imię ") + firstName, QRectF(x, y + lh, half - 10, lh), plain);
            t.addLabel(QStringLiteral("Nazwisko ") + surname, QRectF(x, y + 2 * lh, half - 10, lh), plain);
            t.addLabel(dots, QRectF(x, y + 3 * lh, half - 10, lh), plain);
        }
        // Drawn once, at 376, which is 4 above the top of the second copy.
        if (copy == 0) t.addLine(QRectF(0, top + copyHeight - 4, pw, 0));
    }
}

bool SaveNotePdf(TfmQrNotaDavUz& report, const QString& path) {
    QString error;
    if (report::writePdf(report, path, &error)) return true;
    core::interaction().message(QStringLiteral("Nie zapisano pliku ") + path + QStringLiteral(": ") + error);
    return false;
}

} // namespace registers::notes
