#pragma once
// Edits of the entry windows: Enter moves to the next field (UseEnter), Up
// and Down to the previous and next (UseCursors). The move is posted, so it
// happens after the edit has handled the key itself.

#include "platform/widgets/Edits.h"

#include <QLineEdit>

namespace ui {

// Posts the focus move that the key asks for; false when it asks none.
// An edit that is not placed on a window posts nothing.
bool PostEnterNavigation(QWidget* edit, const QKeyEvent* key, bool useEnter, bool useCursors);

class TEnterEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEnterEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    bool UseEnter = false;
    bool UseCursors = false;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The same over a field of a dataset.
class TDBEnterEdit : public widgets::DBEdit {
    Q_OBJECT
public:
    explicit TDBEnterEdit(QWidget* parent = nullptr) : widgets::DBEdit(parent) {}
    bool UseEnter = false;
    bool UseCursors = false;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace ui
