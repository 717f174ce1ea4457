#pragma once
// The formatting bar of a rich-text editor: font name and size, bold,
// italic, underline, text and background colour menus of 17 colours,
// alignment and bullets. The attributes apply to the selection, or to the
// text typed next when nothing is selected; the bar follows the caret.

#include <QWidget>

class QFontComboBox;
class QMenu;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

namespace ui {

class RtfFormatBar : public QWidget {
    Q_OBJECT
public:
    RtfFormatBar(QTextEdit* editor, QWidget* parent);

    QToolButton* boldButton() const { return bold_; }
    QMenu* colorMenu() const { return colorMenu_; }
    QMenu* backgroundMenu() const { return backgroundMenu_; }

    // Shows the attributes at the caret.
    void fill();
    // Applies the attributes to the selection and to what is typed next.
    void mergeFormat(const QTextCharFormat& f);

private:
    QMenu* buildColorMenu(bool background);

    QTextEdit* editor_;
    QFontComboBox* fontName_;
    QSpinBox* fontSize_;
    QToolButton *bold_, *italic_, *underline_, *left_, *center_, *right_, *bullets_;
    QMenu *colorMenu_, *backgroundMenu_;
    bool updating_ = false; // the bar is being filled from the text
};

} // namespace ui
