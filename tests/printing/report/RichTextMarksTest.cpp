// The rich-text printout with the veterinary picture and the oval "PL"
// mark: the engine's picture (scaled to its box) and oval elements, the
// layout's parameters, and the PDF page rendered by poppler compared with a
// reviewed reference image.

#include "core/params/Param.h"
#include "platform/report/Render.h"
#include "printing/windows/fQRRichTekst.h"
#include "tests/support/TestDb.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Pages of a PDF rendered by pdftoppm at the given resolution, in colour.
QImage pdfPageImage(const QString& pdf, int page, int dpi, const QString& outBase) {
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), pdf, outBase});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm failed: " << p.readAllStandardError().toStdString()
                      << " (poppler-utils must be installed)";
        return {};
    }
    return QImage(outBase + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The share of pixels whose grey levels differ by more than a quarter.
double differingShare(const QImage& a, const QImage& b) {
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64) ++differing;
    return double(differing) / double(a.width() * a.height());
}

class RichTextMarks : public testsupport::DbTest {
protected:
    void setGlobal(const char* name, const char* section, const QVariant& v, int kind = core::KindInteger) {
        core::ParamStore().WriteGlobalValue(QString::fromLatin1(name), QString::fromLatin1(section), v, kind);
    }
    // The picture: red left half, blue right half, so that its scaling shows.
    void writePicture() {
        QImage img(70, 70, QImage::Format_RGB32);
        img.fill(Qt::red);
        QPainter(&img).fillRect(35, 0, 35, 70, Qt::blue);
        const QString dir = QDir(core::ParamStore().ProgramDir()).filePath(QStringLiteral("defin"));
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(img.save(dir + QStringLiteral("/nrWet.bmp"), "BMP"));
    }
    QString writeRtf() {
        const QString path = QDir(folder()).filePath(QStringLiteral("umowa.rtf"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Umowa o wsp\\'f3\\'b3prac\\'ea nr "
                "7\\par}");
        return path;
    }
};

TEST_F(RichTextMarks, PictureAndOvalStandWhereTheParametersPutThem) {
    writePicture();
    setGlobal("imWet_TOP", "nrWet", 200);
    setGlobal("imWet_LEFT", "nrWet", 400);
    setGlobal("imWet_WIDTH", "nrWet", 200);
    setGlobal("imWet_HEIGHT", "nrWet", 100);
    setGlobal("TopShapePLHDI", "HDI", 400);
    setGlobal("LeftShapePLHDI", "HDI", 100);
    setGlobal("NR_WETERYNARYJNY", "Dane o firmie", QStringLiteral("PL14610301WE"), core::KindString);

    printing::TfmQRRichTekst r;
    ASSERT_TRUE(r.LoadFromFile(writeRtf()));
    r.BeforePrint();
    r.BeforePrint(); // a second call places the marks once
    const auto pages = report::preparePages(r);
    ASSERT_FALSE(pages.empty());
    const report::Page& page = pages.back();
    int pictures = 0, ovals = 0;
    for (const report::PageItem& it : page.items) {
        pictures += it.kind == report::PageItem::Kind::Picture;
        ovals += it.kind == report::PageItem::Kind::Oval;
    }
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(ovals, 1);
    const QStringList texts = page.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("PL")));
    EXPECT_TRUE(texts.contains(QStringLiteral("14610301")));
    EXPECT_TRUE(texts.contains(QStringLiteral("WE")));

    const QString pdf = QDir(folder()).filePath(QStringLiteral("umowa.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(r, pdf, &error)) << error.toStdString();
    const int count = reporttest::pdfPageCount(pdf);
    ASSERT_GE(count, 1);
    // 24 dots per inch: a report unit (1/96 inch) is a quarter of a dot.
    const QImage actual = pdfPageImage(pdf, count, 24, QDir(folder()).filePath(QStringLiteral("page")));
    ASSERT_FALSE(actual.isNull());
    const QString actualDir = QStringLiteral(ZORV_REPORT_ACTUAL_DIR);
    QDir().mkpath(actualDir);
    actual.save(actualDir + QStringLiteral("/richtext-marks.png"));

    // Where the layout puts them: the page margin (10 mm) plus the band's
    // offsets (the summary band starts under the 10-unit page header), in
    // dots of 1/24 inch.
    const qreal margin = 10.0 / 25.4 * 24;
    auto x = [margin](qreal units) { return int(margin + units / 4.0); };
    auto y = [margin](qreal units) { return int(margin + (10 + units) / 4.0); };
    // The picture fills 400..600 x 200..300: red on its left half, blue on its right.
    const QRgb left = actual.pixel(x(440), y(250)), right = actual.pixel(x(560), y(250));
    EXPECT_GT(qRed(left), 200);
    EXPECT_LT(qBlue(left), 80);
    EXPECT_GT(qBlue(right), 200);
    EXPECT_LT(qRed(right), 80);
    EXPECT_GT(qGray(actual.pixel(x(620), y(250))), 230) << "nothing right of the box";
    EXPECT_GT(qGray(actual.pixel(x(500), y(180))), 230) << "nothing above the box";
    // The oval 100..250 x 400..500: its outline is dark at the left and right
    // ends of its middle line, white inside them and in the corners of its box.
    // The outline is thin at this resolution: grey where it crosses a dot.
    auto darkNear = [&actual](int px, int py) {
        for (int d = -2; d <= 2; ++d)
            if (qGray(actual.pixel(px + d, py)) < 180) return true;
        return false;
    };
    EXPECT_TRUE(darkNear(x(100), y(450)));
    EXPECT_TRUE(darkNear(x(250), y(450)));
    EXPECT_GT(qGray(actual.pixel(x(125), y(470))), 200);
    EXPECT_GT(qGray(actual.pixel(x(104), y(408))), 200) << "an oval, not a frame";

    // The whole page against the reviewed reference.
    const QImage reference(QStringLiteral(ZORV_REPORT_REFERENCE_DIR) + QStringLiteral("/richtext-marks.png"));
    ASSERT_FALSE(reference.isNull()) << "no reference image; this run's page is in "
                                     << actualDir.toStdString();
    ASSERT_EQ(reference.size(), actual.size());
    EXPECT_LT(differingShare(reference.convertToFormat(QImage::Format_RGB32), actual), 0.002);
}

TEST_F(RichTextMarks, WithoutTheFileAndTheTopNeitherIsPrinted) {
    printing::TfmQRRichTekst r;
    ASSERT_TRUE(r.LoadFromFile(writeRtf()));
    r.BeforePrint();
    for (const report::Page& page : report::preparePages(r))
        for (const report::PageItem& it : page.items) {
            EXPECT_NE(it.kind, report::PageItem::Kind::Picture);
            EXPECT_NE(it.kind, report::PageItem::Kind::Oval);
        }
}

} // namespace
