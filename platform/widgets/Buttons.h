#pragma once

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>

#include <initializer_list>

namespace widgets {

// A push button with the object name tests and rights find it by.
inline QPushButton* button(QWidget* parent, const QString& caption, const char* objectName) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    return b;
}
inline QPushButton* button(QWidget* parent, const QString& caption, const QString& objectName) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    return b;
}

// The buttons side by side, in the order given.
inline QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace widgets
