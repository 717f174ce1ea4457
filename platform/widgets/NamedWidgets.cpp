/*
 * Builds small input widgets that carry an object name, and reads or sets the choice of a radio
 * group by position. The radio functions rest on one convention: a button's id in its group is its
 * index in the item list, so checkedIndex and setCheckedIndex work only with groups numbered that
 * way.
 */
#include "platform/widgets/NamedWidgets.h"

#include "platform/widgets/Edits.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace widgets {

QCheckBox* checkBox(QWidget* parent, const QString& caption, const char* objectName, bool checked) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(objectName));
    c->setChecked(checked);
    return c;
}

QLineEdit* lineEdit(QWidget* parent, const QString& text, const char* objectName) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(objectName));
    return e;
}

DateEdit* dateEdit(QWidget* parent, const char* objectName) {
    auto* e = new DateEdit(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    return e;
}

QButtonGroup* radioButtons(QGroupBox* box, const char* objectName, const QStringList& items, int checked,
                           Qt::Orientation orientation) {
    // The box owns the group, which is what lets boxOf find the box through the group's parent.
    auto* g = new QButtonGroup(box);
    g->setObjectName(QString::fromLatin1(objectName));
    QBoxLayout* l =
        orientation == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        // The id is given explicitly because Qt would otherwise assign negative ids, which are not
        // positions.
        g->addButton(b, i);
        l->addWidget(b);
        // A position outside the list, such as -1, leaves every button unchecked.
        if (i == checked) b->setChecked(true);
    }
    return g;
}

QButtonGroup* radioBox(QWidget* parent, const QString& caption, const char* objectName,
                       const QStringList& items, int checked, Qt::Orientation orientation) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Box"));
    return radioButtons(box, objectName, items, checked, orientation);
}

QGroupBox* boxOf(const QButtonGroup* group) {
    return qobject_cast<QGroupBox*>(group->parent());
}

int checkedIndex(const QButtonGroup* group) {
    // Qt reports -1 when nothing is checked; that becomes 0, so a caller cannot tell it from the
    // first item.
    return std::max(0, group->checkedId());
}

void setCheckedIndex(QButtonGroup* group, int index) {
    if (QAbstractButton* b = group->button(index)) b->setChecked(true);
}

} // namespace widgets
