/*
 * Prints a text read from an RTF file, with an optional picture and an oval mark placed by global
 * parameters. The constructor sets up the page and an empty rich text element, LoadFromFile fills
 * it, and BeforePrint adds the marks to the same summary band. Preview runs these steps in that
 * order, because the preview lays its pages out as it opens.
 */
#include "printing/windows/fQRRichTekst.h"

#include "base/interaction/Interaction.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/rtf/Rtf.h"
#include "printing/windows/fPodglad.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

namespace printing {

using report::Band;

TfmQRRichTekst::TfmQRRichTekst() {
    name = QStringLiteral("fmQRRichTekst");
    title = name;
    page.size = QPageSize::A4;
    page.orientation = QPageLayout::Portrait;
    pageHeader().height = 10;
    summary().newPageBefore = true;
    summary().stretch = true;
    summary().height = 20;
    // The band holds the element and rich_ only points to it. BeforePrint removes elements by
    // name, so this one must not share a name with the marks.
    rich_ = &summary().addRichText(QString(), QRectF(0, 0, printableWidth(), 20));
    rich_->name = QStringLiteral("QRRichText1");
}

// The RTF is converted to HTML through a temporary document. If the file cannot be opened, the
// text loaded earlier is kept.
bool TfmQRRichTekst::LoadFromFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QTextDocument doc;
    rtf::ReadRtf(f.readAll(), doc);
    rich_->html = doc.toHtml();
    return true;
}

namespace {

int globalInt(const char* name, const char* section, int def) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QString::fromLatin1(name), QString::fromLatin1(section), def,
                                       core::KindInteger, v);
    return v.toInt();
}

// The oval mark's size; its labels sit at fixed offsets inside it.
constexpr qreal kOvalWidth = 150;
constexpr qreal kOvalHeight = 100;

} // namespace

void TfmQRRichTekst::BeforePrint() {
    Band& band = summary();
    // Marks from an earlier call are removed first, so repeated calls do not stack them up.
    for (const char* name : {"imWet", "QRShapePL", "qrlPL", "qrlNumer", "qrlWE"})
        if (report::Element* e = band.find(QString::fromLatin1(name))) band.removeElement(e);

    const QString picture = QDir(core::ParamStore().ProgramDir()).filePath(QStringLiteral("defin/nrWet.bmp"));
    if (QFileInfo::exists(picture)) {
        const QRectF box(globalInt("imWet_LEFT", "nrWet", 130), globalInt("imWet_TOP", "nrWet", 110),
                         globalInt("imWet_WIDTH", "nrWet", 70), globalInt("imWet_HEIGHT", "nrWet", 70));
        band.addPicture(picture, box).name = QStringLiteral("imWet");
    }

    const int top = globalInt("TopShapePLHDI", "HDI", 0);
    const int left = globalInt("LeftShapePLHDI", "HDI", 0);
    if (top <= 0) return;
    band.addOval(QRectF(left, top, kOvalWidth, kOvalHeight), 2).name = QStringLiteral("QRShapePL");
    report::Style big;
    big.size = 14;
    big.bold = true;
    report::Style small;
    small.size = 10;
    band.addLabel(QStringLiteral("PL"), QRectF(left + 60, top + 10, 40, 24), big).name =
        QStringLiteral("qrlPL");
    // Characters 2 to 9 go on the middle line and up to five from position 10 below:
    // "XX12345678WE" gives "12345678" and "WE". A shorter number just leaves a label empty, as
    // mid() past the end returns no text.
    const QString number = core::GetVeterinaryNumber();
    band.addLabel(number.mid(2, 8), QRectF(left + 15, top + 40, 120, 20), small).name =
        QStringLiteral("qrlNumer");
    band.addLabel(number.mid(10, 5).trimmed(), QRectF(left + 40, top + 70, 70, 20), small).name =
        QStringLiteral("qrlWE");
}

void TfmQRRichTekst::Preview(const QString& rtfFile) {
    TfmQRRichTekst r;
    if (!r.LoadFromFile(rtfFile)) {
        core::interaction().message(QStringLiteral("Nie ma zbioru ") + rtfFile);
        return;
    }
    r.BeforePrint();
    TfmPodglad::Pokaz(r);
}

} // namespace printing
