#pragma once
// The export files of the ARBIGO sales system: contractors (KTRH), sales and
// purchase documents (TRNS) and the lines of sales documents (OBRT) of up to
// four sources, each with its folder, registers and warehouse in the ini
// sections "impArW1" to "impArW4". Each file is one save; a file becomes
// ".BAK" only after its import, and each run is told in the yearly log
// "raport" + year + ".txt" of the program folder.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vat::imports {

struct ArbigoSource {
    QString tag; // "W1" .. "W4"
    QString salesRegister, purchaseRegister, folder, warehouse;
};

// The four sources from "firma.ini" (defaults where a key is missing).
QList<ArbigoSource> LoadArbigoSources();
// Writes the sixteen values back; false when the file cannot be written (shown).
bool SaveArbigoSources(const QList<ArbigoSource>& sources);

// A line without its double quotes.
QString StripQuotes(const QString& line);
// The n-th field (from 1) of a line split at TAB characters; empty past the last.
QString TabField(const QString& line, int n);
// The contractor code of a record: the last character of field 1, then
// field 2 padded with "0" to 8 characters; 0 when that is no number.
int ArbigoContractorCode(const QString& field1, const QString& field2);
// The "*.csv" files of the sources' folders, each folder listed once, in the order W1 .. W4.
QStringList ListArbigoFiles(const QList<ArbigoSource>& sources);
// "raport" + year + ".txt" in the program folder.
QString ArbigoLogPath(int year);
// Every register as its number, a blank and its name, for reference.
QStringList ArbigoRegisterList();

class ArbigoImport {
public:
    // period: the active month "YYYY.MM".
    ArbigoImport(QList<ArbigoSource> sources, QString period);

    // Imports the files, contractors first, then documents, then lines; each
    // file done becomes ".BAK". A failure ends the run (told). The log file
    // gets the run's lines in any case; answers whether every file was imported.
    bool ImportAll(const QStringList& files);
    // One file; false when it failed (told).
    bool ImportFile(const QString& path);

    // The run's log lines.
    const QStringList& logLines() const { return log_; }
    // The status line while a file is read ("TRNS: file 3/10").
    std::function<void(const QString&)> status;

private:
    struct Source {
        QString tag, warehouse;
        int salesRegister = 0, purchaseRegister = 0;
    };
    Source sourceOf(const QString& firstRecord) const;
    void say(const QString& text);
    void logLine(const QString& text);
    bool importContractors(const QString& name, const QStringList& records);
    bool importDocuments(const QString& name, const QStringList& records, const Source& src);
    bool importLines(const QString& name, const QStringList& records, const Source& src);
    bool inPeriod(const QDate& d) const;

    QList<ArbigoSource> sources_;
    QString period_;
    QStringList log_;
    QString label_;
};

} // namespace vat::imports
