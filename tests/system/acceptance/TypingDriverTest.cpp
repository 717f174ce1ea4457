// The typing driver presses what a person's mouse would: a radio button or a
// check box stretched across its layout takes the click on its mark, as the
// button takes it, so a choice "pressed" on the road is the choice made.
#include "tests/support/typing/Typing.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(TypingDriver, PressesAWideRadioButtonOrCheckBoxOnItsMark) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* sales = new QRadioButton(QStringLiteral("Sprzedaż"), &window);
    auto* purchases = new QRadioButton(QStringLiteral("Zakup"), &window);
    auto* omit = new QCheckBox(QStringLiteral("Opuścić kontrahentów z 0 saldem"), &window);
    for (QWidget* w :
         {static_cast<QWidget*>(sales), static_cast<QWidget*>(purchases), static_cast<QWidget*>(omit)})
        layout->addWidget(w);
    sales->setChecked(true);
    window.resize(900, 200); // each button far wider than its mark and text
    window.show();

    ASSERT_TRUE(typing::pressButton(QStringLiteral("Zakup"), &window));
    EXPECT_TRUE(purchases->isChecked());
    EXPECT_FALSE(sales->isChecked());
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Opuścić kontrahentów z 0 saldem"), &window));
    EXPECT_TRUE(omit->isChecked());
    typing::click(omit);
    EXPECT_FALSE(omit->isChecked());
}

} // namespace
