/*
 * Builds the date range and the closing button row that currency printout windows have in common.
 * addPeriodEdits comes first and sets the caller's two date pointers; addPrintButtons then needs
 * them to chain the Enter key. The print button is handed back unconnected, so its action is left
 * to the caller.
 */
#include "bank/windows/CurrencyPrintForm.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bank {

void addPeriodEdits(QWidget* window, QVBoxLayout* outer, widgets::DateEdit*& from, widgets::DateEdit*& to) {
    auto* dates = new QGridLayout;
    from = new widgets::DateEdit(window);
    from->setObjectName(QStringLiteral("edOdDnia"));
    to = new widgets::DateEdit(window);
    to->setObjectName(QStringLiteral("edDoDnia"));
    dates->addWidget(new QLabel(QStringLiteral("Od dnia"), window), 0, 0);
    dates->addWidget(from, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("Do dnia"), window), 1, 0);
    dates->addWidget(to, 1, 1);
    outer->addLayout(dates);
}

void addPrintButtons(QWidget* window, QVBoxLayout* outer, widgets::DateEdit* from, widgets::DateEdit* to,
                     QPushButton*& print, QPushButton*& exit) {
    auto* buttons = new QHBoxLayout;
    print = widgets::button(window, QStringLiteral("Wy&druk"), "btnWydruk");
    exit = widgets::button(window, QStringLiteral("&Wyjscie"), "btnWyjscie");
    buttons->addWidget(print);
    buttons->addWidget(exit);
    outer->addLayout(buttons);
    // The stretch takes the spare height, so the rows above stay at the top.
    outer->addStretch(1);
    QObject::connect(exit, &QPushButton::clicked, window, &QWidget::close);
    // qOverload<> picks the setFocus slot without arguments from its overloads.
    QObject::connect(from, &QLineEdit::returnPressed, to, qOverload<>(&QWidget::setFocus));
    QObject::connect(to, &QLineEdit::returnPressed, print, qOverload<>(&QWidget::setFocus));
}

} // namespace bank
