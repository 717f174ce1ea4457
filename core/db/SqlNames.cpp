#include "core/db/SqlNames.h"

#include <QDate>
#include <QRegularExpression>
#include <stdexcept>

namespace core {

bool isPlainIdentifier(const QString& name) {
    static const QRegularExpression ident(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_$]{0,62}")));
    return ident.match(name).hasMatch();
}

const QString& checkedIdentifier(const QString& name) {
    if (!isPlainIdentifier(name))
        throw std::invalid_argument(("not a plain identifier: " + name).toStdString());
    return name;
}

QDate ZeroDate() { return QDate(1899, 12, 30); }

} // namespace core
