/*
 * Builds a row of formatting controls bound to one QTextEdit and keeps the two in step. A control
 * that the user changes builds a QTextCharFormat holding just that attribute and passes it to
 * mergeFormat, while alignment and bullets act on the editor's paragraphs directly. In the other
 * direction fill() copies the format at the caret into the controls. Setting a control from code
 * emits the same signals as a user's change, so the handlers share the updating_ flag and do
 * nothing while fill() runs.
 */
#include "printing/windows/RtfFormatBar.h"

#include <QActionGroup>
#include <QApplication>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>

namespace ui {

namespace {

// Draws the 20 by 12 pixel swatch of a menu entry. The frame is 19 by 11 because drawRect with a
// one pixel pen covers one pixel more than the given width and height. An invalid colour gives an
// empty frame.
QIcon sample(const QColor& c) {
    QPixmap pm(20, 12);
    pm.fill(c.isValid() ? c : QColor(Qt::transparent));
    QPainter p(&pm);
    p.setPen(QApplication::palette().color(QPalette::WindowText));
    p.drawRect(0, 0, 19, 11);
    return QIcon(pm);
}

} // namespace

RtfFormatBar::RtfFormatBar(QTextEdit* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName(QStringLiteral("FormatBar"));
    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(0, 0, 0, 0);
    fontName_ = new QFontComboBox(this);
    fontName_->setObjectName(QStringLiteral("FontName"));
    fontSize_ = new QSpinBox(this);
    fontSize_->setObjectName(QStringLiteral("FontSize"));
    // Zero is in the range so that the box can show a font without a point size; the valueChanged
    // handler does not apply it.
    fontSize_->setRange(0, 96);
    bar->addWidget(fontName_);
    bar->addWidget(fontSize_);
    auto tool = [&](const QString& name, const QString& text, bool checkable) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(name);
        b->setCheckable(checkable);
        bar->addWidget(b);
        return b;
    };
    bold_ = tool(QStringLiteral("Bold"), QStringLiteral("B"), true);
    italic_ = tool(QStringLiteral("Italic"), QStringLiteral("I"), true);
    underline_ = tool(QStringLiteral("Underline"), QStringLiteral("U"), true);
    left_ = tool(QStringLiteral("Align Left"), QStringLiteral("L"), true);
    center_ = tool(QStringLiteral("Center"), QStringLiteral("C"), true);
    right_ = tool(QStringLiteral("Align Right"), QStringLiteral("R"), true);
    bullets_ = tool(QStringLiteral("Bullets"), QStringLiteral("•"), true);
    auto* color = tool(QStringLiteral("Color"), QStringLiteral("A"), false);
    auto* background = tool(QStringLiteral("Background"), QStringLiteral("▇"), false);
    colorMenu_ = buildColorMenu(false);
    backgroundMenu_ = buildColorMenu(true);
    color->setMenu(colorMenu_);
    color->setPopupMode(QToolButton::InstantPopup);
    background->setMenu(backgroundMenu_);
    background->setPopupMode(QToolButton::InstantPopup);
    bar->addStretch();

    // toggled is emitted by setChecked as well as by a click, hence the updating_ test here and in
    // the handlers below.
    connect(bold_, &QToolButton::toggled, this, [this](bool on) {
        if (updating_) return;
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(f);
    });
    connect(italic_, &QToolButton::toggled, this, [this](bool on) {
        if (updating_) return;
        QTextCharFormat f;
        f.setFontItalic(on);
        mergeFormat(f);
    });
    connect(underline_, &QToolButton::toggled, this, [this](bool on) {
        if (updating_) return;
        QTextCharFormat f;
        f.setFontUnderline(on);
        mergeFormat(f);
    });
    // The three buttons are checkable but form no exclusive group, so a click changes only the
    // clicked one and could even uncheck the active alignment. Calling fill() afterwards sets all
    // three again from the editor's real alignment.
    auto align = [this](QToolButton* b, Qt::Alignment a) {
        connect(b, &QToolButton::clicked, this, [this, a] {
            if (updating_) return;
            editor_->setAlignment(a);
            fill();
        });
    };
    align(left_, Qt::AlignLeft);
    align(center_, Qt::AlignHCenter);
    align(right_, Qt::AlignRight);
    connect(bullets_, &QToolButton::toggled, this, [this](bool on) {
        if (updating_) return;
        QTextCursor c = editor_->textCursor();
        if (on) {
            c.createList(QTextListFormat::ListDisc);
        } else if (QTextList* list = c.currentList()) {
            // Leaving a list hands the list's indent over to the block. The block format is
            // therefore read after the removal and its indent set to 0, otherwise the paragraph
            // would stay shifted to the right without its bullet.
            list->remove(c.block());
            QTextBlockFormat bf = c.blockFormat();
            bf.setIndent(0);
            c.setBlockFormat(bf);
        }
    });
    connect(fontName_, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        if (updating_) return;
        QTextCharFormat f;
        f.setFontFamilies(QStringList{font.family()});
        mergeFormat(f);
    });
    connect(fontSize_, &QSpinBox::valueChanged, this, [this](int size) {
        // While the user clears the box or steps down to 0 there is no usable size, so the text
        // keeps the one it has.
        if (updating_ || size <= 0) return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        mergeFormat(f);
    });
    // The first fill comes last, when all the controls it writes to exist.
    fill();
}

// Builds one colour menu, for the background when the flag is true and for the text otherwise. The
// invalid QColor of "Automatic" stands for no explicit colour, and each place that uses an entry's
// colour tests for it or relies on it.
QMenu* RtfFormatBar::buildColorMenu(bool background) {
    auto* menu = new QMenu(this);
    auto* group = new QActionGroup(menu);
    struct Named {
        const char* name;
        QColor color;
    };
    const Named colors[] = {
        {"Black", QColor(0, 0, 0)},       {"Maroon", QColor(128, 0, 0)},    {"Green", QColor(0, 128, 0)},
        {"Olive", QColor(128, 128, 0)},   {"Navy", QColor(0, 0, 128)},      {"Purple", QColor(128, 0, 128)},
        {"Teal", QColor(0, 128, 128)},    {"Gray", QColor(128, 128, 128)},  {"Silver", QColor(192, 192, 192)},
        {"Red", QColor(255, 0, 0)},       {"Lime", QColor(0, 255, 0)},      {"Yellow", QColor(255, 255, 0)},
        {"Blue", QColor(0, 0, 255)},      {"Fuchsia", QColor(255, 0, 255)}, {"Aqua", QColor(0, 255, 255)},
        {"White", QColor(255, 255, 255)}, {"Automatic", QColor()}};
    for (const Named& n : colors) {
        // "Automatic" has no colour of its own to show, so its swatch takes the palette's base or
        // text colour.
        QAction* a = menu->addAction(
            sample(n.color.isValid()
                       ? n.color
                       : QApplication::palette().color(background ? QPalette::Base : QPalette::Text)),
            QString::fromLatin1(n.name));
        a->setCheckable(true);
        a->setData(n.color);
        group->addAction(a);
        // The colour is captured by value because the colors array is gone once this method
        // returns.
        connect(a, &QAction::triggered, this, [this, background, c = n.color] {
            QTextCharFormat f;
            if (background) {
                if (c.isValid())
                    f.setBackground(c);
                else
                    f.setBackground(Qt::NoBrush);
            } else {
                if (c.isValid())
                    f.setForeground(c);
                else
                    f.setForeground(QApplication::palette().color(QPalette::Text));
            }
            mergeFormat(f);
        });
    }
    // The check marks are worked out each time the menu opens, since the caret may have moved to
    // text of another colour. Text without a colour property yields an invalid QColor, which
    // equals the data of "Automatic"; a colour outside the list matches no entry.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, background] {
        const QTextCharFormat f = editor_->currentCharFormat();
        const bool has =
            f.hasProperty(background ? QTextFormat::BackgroundBrush : QTextFormat::ForegroundBrush);
        const QColor current =
            has ? (background ? f.background().color() : f.foreground().color()) : QColor();
        for (QAction* a : menu->actions())
            a->setChecked(a->data().value<QColor>() == current);
    });
    return menu;
}

void RtfFormatBar::mergeFormat(const QTextCharFormat& f) {
    // The selection when there is one, else the attributes of what is typed next.
    QTextCursor c = editor_->textCursor();
    // Merging changes only the properties set in the given format, so making a selection bold
    // leaves its differing fonts and colours as they were.
    if (c.hasSelection()) c.mergeCharFormat(f);
    editor_->mergeCurrentCharFormat(f);
}

// Must run after the document is loaded or replaced from code for the controls to show the new
// text. Without the flag, setting them would write the caret's attributes back over a whole
// selection.
void RtfFormatBar::fill() {
    updating_ = true;
    const QTextCharFormat f = editor_->currentCharFormat();
    bold_->setChecked(f.fontWeight() >= QFont::Bold);
    italic_->setChecked(f.fontItalic());
    underline_->setChecked(f.fontUnderline());
    bullets_->setChecked(editor_->textCursor().currentList() != nullptr);
    // The spin box holds whole points, so 10.5 is shown as 11. A font sized in pixels reports -1,
    // which the range turns into 0.
    fontSize_->setValue(qRound(f.font().pointSizeF()));
    fontName_->setCurrentFont(f.font());
    const Qt::Alignment a = editor_->alignment() & Qt::AlignHorizontal_Mask;
    // Left is the remaining case: justified text, being neither centred nor right-aligned, also
    // lights this button.
    left_->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
    center_->setChecked(a & Qt::AlignHCenter);
    right_->setChecked(a & Qt::AlignRight);
    updating_ = false;
}

} // namespace ui
