#pragma once
// The text page writer: a printout written as numbered page files
// (base name + ".001", ".002"...), with page numbers, a header on every page
// and a footer at the first page break. The files are Windows-1250 text with
// CR LF line ends, ready for a text printer.

#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace printing {

// A page file that could not be written.
class TextIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TStronaWydruku {
public:
    TStronaWydruku() = default;
    ~TStronaWydruku();
    TStronaWydruku(const TStronaWydruku&) = delete;
    TStronaWydruku& operator=(const TStronaWydruku&) = delete;

    QStringList Naglowek; // header lines of every page, after the page-number line
    QStringList Stopka;   // footer lines, written at the first page break only
    int DlStr1 = 70;      // lines on the first page
    int DlStr2 = 70;      // lines on every further page
    int Margines = 0;     // blanks before every written line
    bool DrukujNumeryStron = true;
    QString NazwaPliku; // base name of the page files

    // Deletes the old page files and opens page 1 (the caller writes its header).
    void BeginPrint();
    void WriteHeader();
    void WriteLine(const QString& text);
    void SkipLines(int count);
    // Breaks the page when that many lines would not fit on it.
    void EnsureRoom(int lines);
    void EndPrint();

    // The page file of a page: base name + "." + the number with at least three digits.
    static QString PageFileName(const QString& baseName, int page);

private:
    QString MarginText() const;
    int PageLength() const; // lines on the current page
    void WriteFooter();
    void OpenNextPage();
    void DeleteOldPages();
    void closePage();
    void put(const QString& text);

    std::unique_ptr<QFile> file_;
    int lines_ = 0;
    int page_ = 0;
};

} // namespace printing
