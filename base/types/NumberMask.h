#pragma once
// The one number-mask formatter of the system, over exact decimals.
//
// A mask has up to three sections "positive;negative;zero". In a section "0"
// is a digit always shown, "#" a digit shown when there is one, "." the
// decimal point, "," in the integer part (or a blank between digit places)
// asks for thousands grouping, with the mask's own character unless the
// caller names a separator; text in quotes and other characters are copied.
// The value is rounded half away from zero to the places the mask gives. An
// empty mask gives the plain decimal text without trailing zeros.

#include "base/types/Money.h"

#include <QChar>
#include <QString>

namespace core {

struct NumberMaskSeparators {
    QChar decimal = u'.';
    QChar thousands; // none: the grouping character of the mask (',' or ' ')
};

QString FormatNumberMask(const Decimal& value, const QString& mask, NumberMaskSeparators separators = {});

} // namespace core
