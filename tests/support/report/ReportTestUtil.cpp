/*
 * Turns a PDF into text, page counts and page sizes by running the poppler tools, and compares
 * report text with stored references. The PDF readers share one function that runs a program,
 * records a test failure when it goes wrong and returns an empty string, which each reader then
 * parses as usual. The comparison writes this run's output before it looks at the reference, so
 * there is something to inspect even when no reference exists.
 */
#include "tests/support/report/ReportTestUtil.h"

#include "platform/report/Render.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace reporttest {

namespace {
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A program that cannot be started also ends here, because waitForFinished then returns false.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString()
                      << " (poppler-utils must be installed)";
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QString pdfText(const QString& pdfPath) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                             QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
}

QStringList pdfPageTexts(const QString& pdfPath) {
    // The form feed ends each page rather than separating pages, so a two-page PDF splits into
    // three parts, the last one blank. Only that last part is dropped; a blank page in the middle
    // keeps its place.
    QStringList pages = pdfText(pdfPath).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

int pdfPageCount(const QString& pdfPath) {
    const QString info = run(QStringLiteral("pdfinfo"), {pdfPath});
    const auto m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(info);
    // -1 tells output without a page count, as after a failed run, from a real number.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList pdfPageSizes(const QString& pdfPath) {
    // With a page range pdfinfo prints a numbered size line for each page, which is the form the
    // pattern below expects.
    const QString info =
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                        QStringLiteral("9999"), pdfPath});
    QStringList out;
    static const QRegularExpression re(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+ x [\\d.]+)"),
                                       QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(info); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

::testing::AssertionResult matchesReferenceIn(const QString& actual, const QString& name,
                                              const QString& pdfPath, const QString& referenceDir,
                                              const QString& actualDir) {
    QDir().mkpath(actualDir);
    if (!pdfPath.isEmpty()) {
        // QFile::copy does not overwrite, so the PDF of an earlier run has to be removed first.
        QFile::remove(actualDir + u'/' + name + QStringLiteral(".pdf"));
        QFile::copy(pdfPath, actualDir + u'/' + name + QStringLiteral(".pdf"));
    }
    QFile out(actualDir + u'/' + name);
    if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8());
    out.close();
    QFile ref(referenceDir + u'/' + name);
    if (!ref.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "no reference " << ref.fileName().toStdString()
                                             << "; this run's text is in " << out.fileName().toStdString();
    const QString expected = QString::fromUtf8(ref.readAll());
    if (expected == actual) return ::testing::AssertionSuccess();
    const QStringList e = expected.split(u'\n'), a = actual.split(u'\n');
    qsizetype i = 0;
    while (i < e.size() && i < a.size() && e[i] == a[i])
        ++i;
    return ::testing::AssertionFailure()
           << name.toStdString() << " differs from its reference at line " << i + 1
           << ":\n  expected: " << (i < e.size() ? e[i].toStdString() : std::string("<end>"))
           << "\n  actual:   " << (i < a.size() ? a[i].toStdString() : std::string("<end>"))
           << "\nthis run's text is in " << out.fileName().toStdString();
}

QString savePageImageIn(const report::Page& page, const QString& name, qreal dpi, const QString& actualDir) {
    const QString& dir = actualDir;
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name;
    report::renderPageImage(page, dpi).save(path);
    return path;
}

// Works on the digits without floating point: "1 234.50" loses its space and gives 1234 * 100 + 50
// = 123450. The sign is taken off first, since the whole part of "-0.05" is 0 and could not carry
// it; the result is -5. A single decimal is padded, "12.5" to 1250, and digits after the second
// are cut, not rounded.
qint64 centsOf(const QString& printed) {
    QString s = printed;
    s.remove(u' ');
    const bool neg = s.startsWith(u'-');
    if (neg) s.remove(0, 1);
    const qsizetype dot = s.indexOf(u'.');
    const qint64 whole = (dot < 0 ? s : s.left(dot)).toLongLong();
    const qint64 frac = dot < 0 ? 0 : s.mid(dot + 1).leftJustified(2, u'0').left(2).toLongLong();
    const qint64 v = whole * 100 + frac;
    return neg ? -v : v;
}

} // namespace reporttest
