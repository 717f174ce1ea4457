#pragma once
// Check boxes, edits and radio choices with the object names tests and
// rights find them by, and the position of a radio group's choice.

#include <QString>
#include <QStringList>
#include <Qt>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace widgets {

class DateEdit;

QCheckBox* checkBox(QWidget* parent, const QString& caption, const char* objectName, bool checked = false);
QLineEdit* lineEdit(QWidget* parent, const QString& text, const char* objectName);
DateEdit* dateEdit(QWidget* parent, const char* objectName);

// One radio button per item, laid out in box along orientation, in a button
// group named objectName whose ids are the items' positions; the item at
// checked is checked.
QButtonGroup* radioButtons(QGroupBox* box, const char* objectName, const QStringList& items, int checked = 0,
                           Qt::Orientation orientation = Qt::Vertical);
// The same in a new box with the caption, named objectName + "Box"; the box
// is the group's parent.
QButtonGroup* radioBox(QWidget* parent, const QString& caption, const char* objectName,
                       const QStringList& items, int checked = 0, Qt::Orientation orientation = Qt::Vertical);

// The box radioBox made for a group.
QGroupBox* boxOf(const QButtonGroup* group);

// The position of the checked item of a group whose ids are positions; 0 when none is checked.
int checkedIndex(const QButtonGroup* group);
// Checks the item at a position; nothing when there is none.
void setCheckedIndex(QButtonGroup* group, int index);

} // namespace widgets
