/*
 * Lets names into statement text once they match a strict pattern, and throws
 * std::invalid_argument otherwise. Year checks also look up the resulting table in the catalogue,
 * while column lists are rebuilt from the matched pieces rather than passed through.
 */
#include "core/db/SqlNames.h"

#include "platform/db/Statements.h"

#include <QDate>
#include <QRegularExpression>
#include <stdexcept>

namespace core {

// Returns the argument itself, so a result made from a temporary must be copied within the same
// expression, as yearOf does.
const QString& checkedIdentifier(const QString& name) {
    if (!fb::isPlainIdentifier(name))
        throw std::invalid_argument(("not a plain identifier: " + name).toStdString());
    return name;
}

namespace {

bool fourDigits(const QString& year) {
    if (year.size() != 4) return false;
    for (QChar c : year)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString yearOf(fb::Catalogue&& catalogue, const QString& year, const QString& tablePrefix) {
    if (!fourDigits(year)) throw std::invalid_argument(("Zły rok tabel: " + year).toStdString());
    const QString table = checkedIdentifier(tablePrefix + year);
    if (!catalogue.table(table)) throw std::invalid_argument(("Nie ma tabeli " + table).toStdString());
    return year;
}

} // namespace

QString checkedYear(fb::Database& db, fb::Transaction& tr, const QString& year, const QString& tablePrefix) {
    return yearOf(fb::Catalogue(db, tr), year, tablePrefix);
}

QString checkedYear(fb::Database& db, const QString& year, const QString& tablePrefix) {
    return yearOf(fb::Catalogue(db), year, tablePrefix);
}

QString checkedColumnList(const QString& list, bool withDirections) {
    // This pattern has no second group, so captured(2) below is empty and the bare name is kept.
    static const QRegularExpression column(
        QRegularExpression::anchoredPattern(QStringLiteral("([A-Za-z_][A-Za-z0-9_$]{0,62})")));
    static const QRegularExpression ordered(QRegularExpression::anchoredPattern(QStringLiteral(
                                                "([A-Za-z_][A-Za-z0-9_$]{0,62})(?:[ ]+(ASC|DESC))?")),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString& part : list.split(u',')) {
        // Empty parts fail too: "A,,B" or an empty list throws.
        const QRegularExpressionMatch m = (withDirections ? ordered : column).match(part.trimmed());
        if (!m.hasMatch()) throw std::invalid_argument(("not a list of columns: " + list).toStdString());
        // With directions, "a, b  desc" comes back as "a,b DESC": names keep their case.
        out << (m.captured(2).isEmpty() ? m.captured(1) : m.captured(1) + u' ' + m.captured(2).toUpper());
    }
    return out.join(u',');
}

} // namespace core
