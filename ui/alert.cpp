#include "ui/alert.h"

#include "base/interaction/Interaction.h"

namespace ui {

QString AlertText(const QString& text) {
    QString out = text;
    for (qsizetype at = out.indexOf(u';'); at >= 0; at = out.indexOf(u';', at + 1))
        out.replace(at, 2, u'\n');
    return out;
}

int ShowAlert(int /*left*/, int /*top*/, const QString& caption, const QString& text,
              const QStringList& buttons, int defaultIndex) {
    // The interaction layer places its dialogs over the active window.
    return core::interaction().choice(caption, AlertText(text), buttons, defaultIndex);
}

} // namespace ui
