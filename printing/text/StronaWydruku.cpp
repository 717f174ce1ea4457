#include "printing/text/StronaWydruku.h"

#include "base/types/Win1250.h"

#include <QDir>
#include <QFileInfo>

namespace printing {

TStronaWydruku::~TStronaWydruku() {
    // A printout abandoned by an error keeps what it wrote so far.
    try {
        closePage();
    } catch (const TextIoError&) {
    }
}

QString TStronaWydruku::PageFileName(const QString& baseName, int page) {
    return baseName + u'.' + QStringLiteral("%1").arg(page, 3, 10, QLatin1Char('0'));
}

QString TStronaWydruku::MarginText() const {
    return Margines > 0 ? QString(Margines, u' ') : QString();
}

void TStronaWydruku::put(const QString& text) {
    if (!file_) throw TextIoError("Brak otwartej strony wydruku " + NazwaPliku.toStdString());
    const QByteArray line = core::encodeWin1250(text) + QByteArrayLiteral("\r\n");
    if (file_->write(line) != line.size())
        throw TextIoError(
            ("Błąd zapisu pliku " + file_->fileName() + ": " + file_->errorString()).toStdString());
}

void TStronaWydruku::closePage() {
    if (!file_) return;
    // A plain file, not a save-and-rename one: a printout writes hundreds of
    // pages, and waiting for the disk to confirm each of them made the text
    // printout many times slower than reading its rows. A page cut short by a
    // crash is printed again anyway; a failed write is still reported here.
    std::unique_ptr<QFile> f = std::move(file_);
    const bool flushed = f->flush();
    f->close();
    if (!flushed || f->error() != QFileDevice::NoError)
        throw TextIoError(("Błąd zapisu pliku " + f->fileName() + ": " + f->errorString()).toStdString());
}

void TStronaWydruku::DeleteOldPages() {
    const QFileInfo fi(NazwaPliku);
    if (!fi.fileName().contains(u'.')) {
        const QDir dir = fi.absoluteDir();
        for (const QString& name : dir.entryList({fi.fileName() + QStringLiteral(".*")}, QDir::Files))
            QFile::remove(dir.filePath(name));
    } else if (fi.exists()) {
        QFile::remove(NazwaPliku);
    }
}

void TStronaWydruku::OpenNextPage() {
    lines_ = 0;
    ++page_;
    const QString name = PageFileName(NazwaPliku, page_);
    file_ = std::make_unique<QFile>(name);
    if (!file_->open(QIODevice::WriteOnly)) {
        const QString err = file_->errorString();
        file_.reset();
        throw TextIoError(("Nie można utworzyć pliku " + name + ": " + err).toStdString());
    }
}

void TStronaWydruku::BeginPrint() {
    closePage();
    lines_ = 0;
    page_ = 0;
    DeleteOldPages();
    OpenNextPage();
}

void TStronaWydruku::WriteHeader() {
    if (DrukujNumeryStron) put(MarginText() + QStringLiteral("Strona: ") + QString::number(page_));
    ++lines_; // the page-number line keeps its place even when it is not printed
    for (const QString& line : Naglowek) {
        put(MarginText() + line);
        ++lines_;
    }
}

void TStronaWydruku::WriteFooter() {
    for (const QString& line : Stopka)
        if (!line.isEmpty()) put(MarginText() + line);
    Stopka.clear();
}

int TStronaWydruku::PageLength() const {
    return page_ >= 2 ? DlStr2 : DlStr1;
}

void TStronaWydruku::EnsureRoom(int lines) {
    if (lines_ + lines <= PageLength()) return;
    WriteFooter();
    closePage();
    OpenNextPage();
    WriteHeader();
}

void TStronaWydruku::WriteLine(const QString& text) {
    EnsureRoom(1);
    ++lines_;
    put(MarginText() + text);
}

void TStronaWydruku::SkipLines(int count) {
    for (int i = 0; i < count; ++i) {
        ++lines_;
        if (lines_ > PageLength()) {
            EnsureRoom(1);
            return;
        }
        put(QStringLiteral(" "));
    }
}

void TStronaWydruku::EndPrint() {
    closePage();
}

} // namespace printing
