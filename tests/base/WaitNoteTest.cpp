// The waiting note of the real dialogs never covers a question or a message:
// it steps aside while the program asks, the dialog has the keyboard, and the
// note comes back for the rest of the work.
#include "base/interaction/windows/QtInteraction.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct Seen {
    bool noteShown = true;
    bool dialogHasFocus = false;
    QString text;
};

// Looks at the dialog the interaction shows once it is up, then presses its
// button with this caption (the first one when no caption is given).
void answerWhenShown(Seen& seen, const QString& caption) {
    QTimer::singleShot(0, [&seen, caption] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // Not the dialog looked for: closed, so that the test reports instead of hanging.
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        seen.text = box->text();
        // The window system makes the dialog the active window as it comes up.
        QTest::qWaitForWindowActive(box, 2000);
        QWidget* focus = QApplication::focusWidget();
        seen.dialogHasFocus = focus && (focus == box || box->isAncestorOf(focus));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == u"Zaczekaj") seen.noteShown = w->isVisible();
        QPushButton* button = nullptr;
        for (QAbstractButton* b : box->buttons())
            if (!button && (caption.isEmpty() || b->text().remove(u'&') == caption))
                button = qobject_cast<QPushButton*>(b);
        if (!button) {
            box->close();
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

TEST(WaitNote, StepsAsideForEveryQuestionAndMessage) {
    struct Case {
        const char* what;
        const char* press; // the caption of the button pressed, empty: the first
        std::function<void(core::QtInteraction&)> ask;
    } cases[] = {
        {"a question", "Yes",
         [](core::QtInteraction& ui) {
             EXPECT_EQ(ui.question(
                           QStringLiteral("Plik zawiera dane z innego miesiąca. Czy przerwać doczytywanie ?"),
                           QStringLiteral("Plik"), {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                           core::Answer::No),
                       core::Answer::Yes);
         }},
        {"a message", "",
         [](core::QtInteraction& ui) {
             ui.message(QStringLiteral("Plik zawiera dane z innego miesiąca."), {},
                        core::MsgIcon::Information);
         }},
        {"a choice", "Drugi",
         [](core::QtInteraction& ui) {
             EXPECT_EQ(ui.choice(QStringLiteral("Twój wybór "), QStringLiteral("Jaki wydruk ?"),
                                 {QStringLiteral("Pierwszy"), QStringLiteral("Drugi")}, 0),
                       1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::QtInteraction ui;
        ui.waitOpen(QStringLiteral("Trwa wczytywanie pliku"));
        ASSERT_TRUE(ui.waitShown());
        Seen seen;
        answerWhenShown(seen, QString::fromLatin1(c.press));
        c.ask(ui);
        EXPECT_FALSE(seen.text.isEmpty());
        EXPECT_FALSE(seen.noteShown) << "the note lay over the dialog";
        EXPECT_TRUE(seen.dialogHasFocus);
        // The work goes on under the note.
        EXPECT_TRUE(ui.waitShown());
        ui.waitClose();
        EXPECT_FALSE(ui.waitShown());
    }
}

} // namespace
