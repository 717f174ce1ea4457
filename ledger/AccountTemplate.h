#pragma once
// Completing an account template that still holds the placeholders X, Y, Z
// or XX: the template split into the fields the user types, and the account
// built back from them.

#include <QString>

namespace ledger {

struct XYParts {
    QString prefix;
    QString x; // one character; two in the XX form
    QString y;
    QString z;
    QString rest;
    bool xxForm = false;   // X takes two characters, no Y field
    bool yVisible = true;  // false in the XX form and for a template with a single X
    bool zVisible = false; // the template holds Z
};

// Splits the template: "XX" gives the two-character form (the separator after
// it dropped); otherwise the first X (the fifth character when there is none),
// the first Y and the first Z. A template with an X but neither Y nor XX keeps
// everything after its X as the rest.
XYParts SplitAccountTemplate(const QString& account);
// prefix + X + "-" + Y (+ "-" + Z) + rest; prefix + X + rest without a Y field.
QString BuildAccount(const XYParts& parts);
// Whether typing starts in the Y field (X already holds something other than "X" and "0").
bool StartsInY(const XYParts& parts);

} // namespace ledger
