/*
 * Settlement file paths become read keys and marked names by plain cuts of the text, so making a
 * key does not need the file to exist. Only MarkProcessed and StripControlBytes touch the disk.
 * MarkProcessed takes the wanted name from ProcessedName and reads an unchanged path as already
 * marked. LenientAmount rests on CardAmount, and no state is kept between calls.
 */
#include "bank/cards/CardFiles.h"

#include "core/params/IniFile.h"

#include <QFile>
#include <QFileInfo>

namespace bank::cards {

// A name shorter than 14 characters is taken whole: "/in/ab.mt940" with yy "24" gives "ab_24_MT".
QString Mt940FileKey(const QString& path, const QString& yy) {
    return QFileInfo(path).completeBaseName().right(14) + u'_' + yy + QStringLiteral("_MT");
}

QString TextFileKey(const QString& path, const QString& yy) {
    return path.right(27) + u'_' + yy;
}

QString XmlFileKey(const QString& path, const QString& yy) {
    return QFileInfo(path).completeBaseName() + u'_' + yy;
}

QString ProcessedName(const QString& path, FileKind kind) {
    switch (kind) {
    case FileKind::Mt940:
        if (path.toUpper().contains(QStringLiteral(".MT94X"))) return path;
        // The six characters cut are the dot and a five-character extension: "a.mt940" becomes
        // "a.MT94X".
        return path.left(path.size() - 6) + QStringLiteral(".MT94X");
    case FileKind::Text:
        if (path.endsWith(u'X', Qt::CaseInsensitive)) return path;
        return path.left(path.size() - 1) + u'X';
    case FileKind::Xml:
        if (path.toUpper().contains(QStringLiteral(".XMX"))) return path;
        return path.left(path.size() - 4) + QStringLiteral(".xmx");
    }
    return path;
}

QString MarkProcessed(const QString& path, FileKind kind) {
    const QString marked = ProcessedName(path, kind);
    if (marked == path) return path;
    QString target = marked;
    const QFileInfo info(marked);
    const QString stem = info.path() + u'/' + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    // With "a.xmx" and "a_1.xmx" taken, the file becomes "a_2.xmx". QFile::rename does not
    // overwrite, so a name taken after this check ends in the empty text.
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = stem + u'_' + QString::number(n) + suffix;
    return QFile::rename(path, target) ? target : QString();
}

bool StripControlBytes(const QString& source, const QString& target, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    QByteArray bytes = in.readAll();
    bytes.removeIf([](char c) { return c == '\0' || c == '\x01'; });
    return core::writeFileAtomically(target, bytes, error);
}

std::optional<core::Decimal> CardAmount(const QString& text) {
    QString t = text;
    t.remove(u' ');
    t.remove(QChar(0xA0));
    // Without a dot the comma is the decimal point: "1 234,50" is parsed as "1234.50".
    if (!t.contains(u'.')) t.replace(u',', u'.');
    const auto d = core::Decimal::parse(t);
    if (!d) return std::nullopt;
    // The rows keep four places: an amount that cannot have them is none.
    if (d->scale() < 4 && d->unscaled() != 0) {
        // The product is formed in 128 bits because it may exceed 64: 10^15 at scale 0 would need
        // 10^19, above the limit of about 9.2 * 10^18, and gives nothing. It serves this check
        // alone; the amount keeps its own scale.
        const __int128 kept = static_cast<__int128>(d->unscaled()) * core::pow10i(4 - d->scale());
        if (kept > INT64_MAX || kept < INT64_MIN) return std::nullopt;
    }
    return d;
}

core::Decimal LenientAmount(const QString& text) {
    return CardAmount(text).value_or(core::Decimal());
}

QString MaskCardNumber(const QString& number) {
    QString n = number.trimmed();
    if (n.size() <= 4) return n;
    return QString(n.size() - 4, u'*') + n.right(4);
}

} // namespace bank::cards
