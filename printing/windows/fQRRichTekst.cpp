#include "printing/windows/fQRRichTekst.h"

#include "base/interaction/Interaction.h"
#include "platform/rtf/Rtf.h"
#include "printing/windows/fPodglad.h"

#include <QFile>
#include <QTextDocument>

namespace printing {

TfmQRRichTekst::TfmQRRichTekst() {
    name = QStringLiteral("fmQRRichTekst");
    title = name;
    page.size = QPageSize::A4;
    page.orientation = QPageLayout::Portrait;
    pageHeader().height = 10;
    summary().newPageBefore = true;
    summary().stretch = true;
    summary().height = 20;
    rich_ = &summary().addRichText(QString(), QRectF(0, 0, printableWidth(), 20));
    rich_->name = QStringLiteral("QRRichText1");
}

bool TfmQRRichTekst::LoadFromFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QTextDocument doc;
    rtf::ReadRtf(f.readAll(), doc);
    rich_->html = doc.toHtml();
    return true;
}

void TfmQRRichTekst::Preview(const QString& rtfFile) {
    TfmQRRichTekst r;
    if (!r.LoadFromFile(rtfFile)) {
        core::interaction().message(QStringLiteral("Nie ma zbioru ") + rtfFile);
        return;
    }
    TfmPodglad::Pokaz(r);
}

} // namespace printing
