#pragma once
// One laid-out page: what is drawn where, in report units from the paper's
// top-left corner. The preview keeps these; PDF and printer output draw each
// page as soon as it is laid out and let it go.

#include "platform/report/Style.h"

#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class QImage;
class QTextDocument;

namespace report {

struct PageItem {
    enum class Kind : quint8 { Text, Line, Frame, RichText, Picture, Oval };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text; // one line, already fitted to its width
    Style style;
    std::shared_ptr<QTextDocument> document; // rich text, laid out on the reference resolution
    std::shared_ptr<const QImage> image;     // a picture, scaled to rect when drawn
};

struct Page {
    int number = 0;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<PageItem> items;

    QSizeF sizeUnits() const;  // the paper in report units, turned as the orientation says
    QStringList texts() const; // the texts in drawing order
};

} // namespace report
