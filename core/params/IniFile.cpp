/*
 * Reads an ini file into sections of key and value pairs, answers lookups from memory and writes
 * the whole text back after a change. open replaces what was held before, and setValue changes one
 * pair and saves at once. Comments, blank lines and lines before the first section are not kept by
 * open, so a save writes the file without them. Both save and the public writer go through
 * writeAtomically, which puts the text under its final name only when it is complete.
 */
#include "core/params/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace core {

namespace {

// permissions, when given, are the file's rights from its first byte on.
bool writeAtomically(const QString& path, const QByteArray& data, QString* error,
                     QFileDevice::Permissions permissions) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    // Set on the temporary file before anything is written into it, so that
    // the text is never readable with wider rights, not even for a moment.
    if (permissions && !f.setPermissions(permissions)) {
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    // A short write, as on a full disk, counts as a failure too; the temporary file is discarded
    // and the file under path stays as it was.
    if (f.write(data) != data.size()) {
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error) {
    // Empty permissions skip the setPermissions step and leave the rights to QSaveFile.
    return writeAtomically(path, data, error, {});
}

void IniFile::open(const QString& path) {
    path_ = path;
    sections_.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QString text = QString::fromUtf8(f.readAll());
    Section* current = nullptr;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            sections_.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            // Taken again after each push_back, which may move the sections in memory.
            current = &sections_.back();
            continue;
        }
        // Only the first = separates: a=b=c gives key a and value b=c, while =b has no key and is
        // skipped.
        qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || !current) continue;
        current->entries.emplace_back(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    for (const auto& s : sections_) {
        // When a section occurs twice, both are searched and the first match wins; entries()
        // returns just the first of them.
        if (s.name.compare(section, Qt::CaseInsensitive) != 0) continue;
        for (const auto& [k, v] : s.entries)
            if (k.compare(key, Qt::CaseInsensitive) == 0) return v;
    }
    return std::nullopt;
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const {
    auto v = value(section, key);
    return v ? *v : def;
}

std::vector<std::pair<QString, QString>> IniFile::entries(const QString& section) const {
    for (const auto& s : sections_)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) return s.entries;
    return {};
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    Section* target = nullptr;
    // The first section of that name is changed. value() searches it first too, so a key added
    // here is found before the same key in a later section.
    for (auto& s : sections_)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) {
            target = &s;
            break;
        }
    if (!target) {
        sections_.push_back({section, {}});
        target = &sections_.back();
    }
    bool set = false;
    for (auto& [k, v] : target->entries)
        if (k.compare(key, Qt::CaseInsensitive) == 0) {
            v = value;
            set = true;
            break;
        }
    if (!set) target->entries.emplace_back(key, value);
    save();
}

void IniFile::save() const {
    QString out;
    for (const auto& s : sections_) {
        out += u'[' + s.name + QStringLiteral("]\n");
        for (const auto& [k, v] : s.entries)
            out += k + u'=' + v + u'\n';
        out += u'\n';
    }
    QString err;
    // Ini files hold passwords of other servers (SMTP, the central database,
    // updates): only the owner reads them.
    if (!writeAtomically(path_, out.toUtf8(), &err, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw std::runtime_error(
            QStringLiteral("Nie można zapisać pliku %1: %2").arg(path_, err).toStdString());
}

} // namespace core
