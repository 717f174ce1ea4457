// Small window and system helpers: the Enter-key edit, idle time, number
// prompts, starting programs, colour codes and file clean-up.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/helpers/SmallHelpers.h"
#include "core/windows/MaskEnterEdit.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace core;

namespace {

// Drives widgets with synthetic events and prompts with scripted replies, so focus moves, idle
// seconds, number input and file clean-up can be checked without a person at the screen. The key
// helper delivers one press straight to the widget and then turns the event loop five times before
// the caller looks at the focus. The prompt and file tests hold a scoped interaction for their
// whole body, queue answers before a call and read texts or messages back after it. The system
// test changes the shared globals, so it resets them before and after.
void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(); // the focus moves after the key
}

TEST(MaskEnterEdit, EnterAndArrowsMoveTheFocusOnlyWhenAsked) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new TMaskEnterEdit;
    auto* second = new TMaskEnterEdit;
    auto* third = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(third);
    window.show();
    QApplication::setActiveWindow(&window);
    first->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), first);

    // Both properties off: the plain masked edit.
    first->setInputMask(QStringLiteral("99-999"));
    pressKey(first, Qt::Key_Return);
    pressKey(first, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), first);
    for (QChar c : QStringLiteral("00950")) {
        // The key code is 0 and the event's text carries the digit, as the edit inserts by text.
        // The mask supplies the hyphen, so the five digits 00950 read back as 00-950.
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(first, &k);
    }
    EXPECT_EQ(first->text(), QStringLiteral("00-950"));

    first->UseEnter = true;
    pressKey(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);

    // Each flag covers its own keys: the first edit has only UseEnter set and the second only
    // UseCursors.
    second->UseCursors = true;
    pressKey(second, Qt::Key_Down, Qt::ShiftModifier); // a modifier held: no move
    EXPECT_EQ(QApplication::focusWidget(), second);
    pressKey(second, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), first);
    first->setFocus();
    // The keypad's Enter arrives with a modifier of its own, which must not block the move as
    // Shift does above.
    pressKey(first, Qt::Key_Enter, Qt::KeypadModifier); // the keypad's Enter
    EXPECT_EQ(QApplication::focusWidget(), second);
    pressKey(second, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), third);
}

TEST(IdleTime, CountsFromTheApplicationsLastInput) {
    qint64 now = 0;
    // The tracker takes its time from the lambda, so the test sets the milliseconds by hand.
    // Fractions are cut off: 5500 ms after the start counts as 5 seconds.
    InputIdleTracker tracker([&now] { return now; });
    now = 5500;
    EXPECT_EQ(tracker.idleSeconds(), 5);
    QWidget target;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(&target, &key);
    now = 7000;
    EXPECT_EQ(tracker.idleSeconds(), 1);
    QEvent repaint(QEvent::UpdateRequest); // not an input
    QApplication::sendEvent(&target, &repaint);
    // The last input is still the key at 5500, so 3500 ms give 3. Had the repaint at 7000 counted,
    // the answer would be 2.
    now = 9000;
    EXPECT_EQ(tracker.idleSeconds(), 3);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&target, &click);
    EXPECT_EQ(tracker.idleSeconds(), 0);
    EXPECT_GE(IdleSeconds(), 0);
}

TEST(Prompts, NumbersAreAskedUntilTheyConvert) {
    ScopedScriptedInteraction ui;
    qint64 n = 5;
    // The first reply is no number, so the prompt comes again; the second loses its grouping space
    // and gives 1000. That makes two recorded inputs.
    ui.answerInput(QStringLiteral("pięć"));
    ui.answerInput(QStringLiteral("1 000"));
    EXPECT_TRUE(AskInteger(QStringLiteral("Licznik"), QStringLiteral("Podaj numer"), n));
    EXPECT_EQ(n, 1000);
    EXPECT_EQ(ui.texts(ScriptedInteraction::Kind::Input).size(), 2);
    // An empty optional stands for a cancelled prompt: the call returns false and n keeps its
    // 1000.
    ui.answerInput(std::nullopt);
    EXPECT_FALSE(AskInteger(QStringLiteral("Licznik"), QStringLiteral("Podaj numer"), n));
    EXPECT_EQ(n, 1000);

    double x = 1;
    ui.answerInput(QStringLiteral("12,5"));
    EXPECT_TRUE(AskFloat(QStringLiteral("Kurs"), QStringLiteral("Podaj kurs"), x));
    EXPECT_DOUBLE_EQ(x, 12.5);
    // Unlike the integer prompt, this one does not ask again: text that does not convert is
    // accepted as 0.
    ui.answerInput(QStringLiteral("dużo"));
    EXPECT_TRUE(AskFloat(QStringLiteral("Kurs"), QStringLiteral("Podaj kurs"), x));
    EXPECT_DOUBLE_EQ(x, 0);
    EXPECT_EQ(ui.pendingReplies(), 0);
}

TEST(Files, MissingFilesAndCleanUp) {
    ScopedScriptedInteraction ui;
    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    for (const char* name : {"ST1.RTF", "ST2.txt", "XST.RTF"}) {
        QFile f(d + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(d).mkdir(QStringLiteral("ST_katalog"));
    EXPECT_FALSE(FileMissingMessage(d + QStringLiteral("ST1.RTF")));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(FileMissingMessage(d + QStringLiteral("brak.txt")));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Nie ma zbioru ") + d + QStringLiteral("brak.txt")});

    DeleteFilesByMask(d, QStringLiteral("../"));
    // The text matches the start of a file name with whatever extension: ST1.RTF and ST2.txt go,
    // XST.RTF stays, and so does the folder ST_katalog.
    DeleteFilesByMask(d, QStringLiteral("ST"));
    EXPECT_EQ(QDir(d).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("ST_katalog"), QStringLiteral("XST.RTF")}));
}

TEST(SystemHelpers, ProgramsStartWithoutAShell) {
    // Quotes hold an argument with spaces together and are dropped. The semicolon has no special
    // meaning, so it stays inside "x;rm".
    EXPECT_EQ(SplitCommandLine(QStringLiteral("pokaz \"C:/Moje dane/a b.pdf\" x;rm -rf /")),
              QStringList({QStringLiteral("pokaz"), QStringLiteral("C:/Moje dane/a b.pdf"),
                           QStringLiteral("x;rm"), QStringLiteral("-rf"), QStringLiteral("/")}));
    EXPECT_FALSE(
        RunProgram(QStringLiteral("true"), QStringLiteral("SW_HIDE"))); // an unknown mode does nothing
    EXPECT_FALSE(RunProgram(QString(), QStringLiteral("SW_SHOW")));
    EXPECT_FALSE(LocalIpAddress().isEmpty());

    g() = Globals{};
    g().BankExportFormat = QStringLiteral("1");
    EXPECT_TRUE(IsBankExportFormat(QStringLiteral("1")));
    EXPECT_FALSE(IsBankExportFormat(QString()));
    g().BankExportFormat = QStringLiteral("3");
    EXPECT_FALSE(IsBankExportFormat(QStringLiteral("1")));
    g() = Globals{};

    EXPECT_EQ(ColorFromCode(17), QColor(Qt::white));
    EXPECT_EQ(ColorFromCode(0), QColor(Qt::white));
    EXPECT_EQ(ColorFromCode(6), ColorFromCode(4));
    EXPECT_EQ(ColorFromCode(14), QColor(Qt::red));
    EXPECT_EQ(NavigatorHints().size(), 10);
}

} // namespace
