/*
 * Turns a stored Windows path into a local one in three steps: unify the slashes and refuse "..",
 * pick the longest mapped prefix, then walk the remaining parts from the chosen base folder. The
 * disk is consulted only for the letter case of names, so a path that does not exist yet still
 * gets a result.
 */
#include "core/helpers/PathMapping.h"

#include "core/params/Param.h"

#include <QDir>
#include <QFileInfo>

namespace core {

namespace {

QString slashed(const QString& windowsPath) {
    QString s = windowsPath.trimmed();
    s.replace(u'\\', u'/');
    return s;
}

QString withSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool climbs(const QStringList& parts) {
    for (const QString& p : parts)
        if (p.trimmed() == QStringLiteral("..")) return true;
    return false;
}

// "C:" at the start of a Windows path.
bool hasDrive(const QString& s) {
    return s.size() >= 2 && s.at(1) == u':' && s.at(0).isLetter();
}

// The entry of folder named name in any letter case; name itself when none exists.
QString existingName(const QString& folder, const QString& name) {
    // An exact match wins and saves reading the folder.
    if (name.isEmpty() || QFileInfo::exists(folder + name)) return name;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    return name;
}

} // namespace

QList<PathPrefix> WorkstationPathMappings() {
    QList<PathPrefix> out;
    for (const auto& [key, value] : ParamStore().Ini().entries(QStringLiteral("SCIEZKI")))
        out.append({key, value.trimmed()});
    return out;
}

std::optional<QString> MapStoredPath(const QString& stored, const QList<PathPrefix>& mappings,
                                     const QString& workingFolder) {
    const QString path = slashed(stored);
    if (climbs(path.split(u'/'))) return std::nullopt;

    // The longest prefix that covers the path up to a separator.
    const PathPrefix* best = nullptr;
    qsizetype bestLength = -1;
    for (const PathPrefix& m : mappings) {
        QString prefix = slashed(m.prefix);
        // Trailing slashes go, so that "C:\BANK\" and "C:\BANK" act as the same prefix.
        while (prefix.endsWith(u'/'))
            prefix.chop(1);
        if (prefix.isEmpty() || !path.startsWith(prefix, Qt::CaseInsensitive)) continue;
        // The prefix has to end where a path part ends: "C:/BANK" must not cover "C:/BANKI/x".
        if (path.size() > prefix.size() && path.at(prefix.size()) != u'/') continue;
        if (prefix.size() > bestLength) {
            best = &m;
            bestLength = prefix.size();
        }
    }
    QString base = withSlash(workingFolder);
    QString rest = path;
    if (best) {
        if (climbs(slashed(best->folder).split(u'/'))) return std::nullopt;
        // withSlash() would turn an empty folder into "/", the root, so an empty one keeps the
        // working folder.
        if (!best->folder.isEmpty()) base = withSlash(best->folder);
        rest = path.mid(bestLength);
    } else if (hasDrive(rest)) {
        rest = rest.mid(2);
    }
    QString out = base;
    const QStringList parts = rest.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // The name found becomes part of the folder searched for the next one, so parts must be
        // resolved from left to right.
        out += existingName(out, parts.at(i));
        if (i + 1 < parts.size()) out += u'/';
    }
    // A stored folder ("C:\BANK\") stays a folder.
    if (!parts.isEmpty() && path.endsWith(u'/')) out += u'/';
    return out;
}

std::optional<QString> MapStoredPath(const QString& stored) {
    return MapStoredPath(stored, WorkstationPathMappings(), ParamStore().ProgramDir());
}

// A colon is refused too, since it could bring in a drive. Only the text is checked, not whether
// the entry exists.
std::optional<QString> PathWithPart(const QString& folder, const QString& part) {
    const QString p = part.trimmed();
    if (p.isEmpty() || p == QStringLiteral(".") || p == QStringLiteral("..") || p.contains(u'/') ||
        p.contains(u'\\') || p.contains(u':'))
        return std::nullopt;
    return withSlash(folder) + p;
}

} // namespace core
