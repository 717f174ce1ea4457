#pragma once
// A plain ini file ("firma.ini"): [sections] of key=value lines, keys and
// sections found without regard to case, written back whole through a
// temporary file. Backslashes in values are kept as they are.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace core {

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString& path) { open(path); }

    void open(const QString& path); // a missing or unreadable file reads as empty
    const QString& path() const { return path_; }
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& def) const;
    // Every key=value line of a section, in file order (empty for a missing section).
    std::vector<std::pair<QString, QString>> entries(const QString& section) const;
    // Sets the value and writes the file at once; throws std::runtime_error when it cannot be written.
    void setValue(const QString& section, const QString& key, const QString& value);
    void reload() { open(path_); }

private:
    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> entries;
    };
    void save() const;
    QString path_;
    std::vector<Section> sections_;
};

// Writes a file through a temporary name renamed when complete; false (and no
// partial file) when it cannot be written.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace core
