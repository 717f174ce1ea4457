#pragma once
// A masked edit that moves the focus on Enter (UseEnter) and on the Up and
// Down keys (UseCursors), so data entry runs from field to field from the
// keyboard. With both off it is the plain masked edit.

#include <QLineEdit>

namespace core {

class TMaskEnterEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool UseEnter MEMBER UseEnter)
    Q_PROPERTY(bool UseCursors MEMBER UseCursors)

public:
    explicit TMaskEnterEdit(QWidget* parent = nullptr);

    bool UseEnter = false;
    bool UseCursors = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Moves the focus after the key has been handled.
    void postFocusMove(bool next);
};

} // namespace core
