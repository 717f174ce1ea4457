/*
 * Cuts an account template into typed fields by the positions of its placeholder letters and joins
 * the fields again; SplitAccountTemplate() decides the form, and its flags tell BuildAccount()
 * which separators to add.
 */
#include "ledger/AccountTemplate.h"

namespace ledger {

XYParts SplitAccountTemplate(const QString& t) {
    XYParts p;
    if (const int xx = t.indexOf(QStringLiteral("XX")); xx >= 0) {
        p.xxForm = true;
        p.yVisible = false;
        p.prefix = t.left(xx);
        p.x = QStringLiteral("XX");
        // Skips XX and its separator: 201-XX-5 gives prefix 201- and rest 5.
        p.rest = t.mid(xx + 3);
        return p;
    }
    const int xAt = t.indexOf(u'X');
    const int x = xAt >= 0 ? xAt : 4;
    p.prefix = t.left(x);
    p.x = t.mid(x, 1);
    int q = t.indexOf(u'Y');
    const int z = t.indexOf(u'Z');
    if (q < 0 && z < 0) {
        // Neither Y nor Z: the rest follows the X as it stands.
        p.yVisible = false;
        p.rest = t.mid(x + 1);
        return p;
    }
    if (q >= 0) p.y = t.mid(q, 1);
    if (z >= 0) {
        // The rest then starts after Z: 201-X-Y-Z-1 leaves -1.
        q = z;
        p.z = t.mid(z, 1);
        p.zVisible = true;
    }
    p.rest = t.mid(q + 1);
    return p;
}

QString BuildAccount(const XYParts& p) {
    // Here the rest kept its own separator, as in 201-X-5, so none is added.
    if (!p.yVisible && !p.xxForm) return p.prefix + p.x + p.rest;
    QString s = p.prefix + p.x + u'-' + p.y;
    if (p.zVisible) s += u'-' + p.z;
    return s + p.rest;
}

bool StartsInY(const XYParts& p) {
    return p.yVisible && p.x != QStringLiteral("X") && p.x != QStringLiteral("0");
}

} // namespace ledger
