// Windows of which one is open at a time, how they fit the MDI area and
// close with Escape, and the keys every pick list answers alike.
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/PickListKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Runs the deletions a close has asked for, and the closes that a deletion
// asks for in turn.
void settle() {
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

class SingleWindows : public ::testing::Test {
protected:
    void SetUp() override {
        area_ = new QMdiArea;
        area_->resize(800, 600);
        area_->show();
        core::SetMainMdiArea(area_);
    }
    void TearDown() override {
        core::SetMainMdiArea(nullptr);
        delete area_;
        settle();
    }
    QWidget* make() {
        ++made_;
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("okno%1").arg(made_));
        return w;
    }
    QMdiSubWindow* frameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

    QMdiArea* area_ = nullptr;
    int made_ = 0;
};

TEST_F(SingleWindows, ASecondShowBringsTheOpenWindowBackInsteadOfMakingAnother) {
    core::SingleWindow<QWidget> kind;
    EXPECT_EQ(kind.instance(), nullptr);
    EXPECT_EQ(kind.raised(), nullptr);
    QWidget* first = kind.show([this] { return make(); });
    ASSERT_NE(frameOf(first), nullptr) << "opened as a child of the main window";
    EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(frameOf(first)->testAttribute(Qt::WA_DeleteOnClose));

    // Another window in front, ours minimized: showing ours again restores and activates it.
    QMdiSubWindow* other = area_->addSubWindow(new QWidget);
    other->show();
    area_->setActiveSubWindow(other);
    frameOf(first)->showMinimized();
    EXPECT_EQ(kind.show([this] { return make(); }), first);
    EXPECT_EQ(made_, 1);
    EXPECT_EQ(area_->subWindowList().size(), 2);
    EXPECT_FALSE(frameOf(first)->isMinimized());
    EXPECT_TRUE(frameOf(first)->isVisible());
    EXPECT_EQ(area_->activeSubWindow(), frameOf(first));

    // Closed, it is gone: the next show makes a new one.
    frameOf(first)->close();
    settle();
    EXPECT_EQ(kind.instance(), nullptr);
    QWidget* second = kind.show([this] { return make(); });
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(made_, 2);
    EXPECT_EQ(kind.instance(), second);

    // A window that is closing no longer counts, though not yet deleted.
    kind.forget(second);
    EXPECT_EQ(kind.instance(), nullptr);
}

TEST_F(SingleWindows, TheActivationHookAndMaximizingFollowTheOptions) {
    int activations = 0;
    core::SingleWindow<QWidget> kind({.maximizeWhenActivated = true, .activated = [&] { ++activations; }});
    QWidget* w = kind.show([this] { return make(); });
    QMdiSubWindow* frame = frameOf(w);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isMaximized());
    const int afterOpen = activations;

    QMdiSubWindow* other = area_->addSubWindow(new QWidget);
    other->show();
    area_->setActiveSubWindow(other);
    frame->showNormal();
    area_->setActiveSubWindow(frame);
    EXPECT_EQ(activations, afterOpen + 1);
    EXPECT_TRUE(frame->isMaximized());

    // Raised again, the window is restored to its normal state first.
    core::SingleWindow<QWidget> plain({.maximized = true});
    QWidget* p = plain.show([this] { return make(); });
    EXPECT_TRUE(frameOf(p)->isMaximized());
    plain.raised();
    EXPECT_FALSE(frameOf(p)->isMaximized());
}

// A form of `rows` edits and a button row under them, as tall as its rows make it.
QWidget* formOf(int rows, QPushButton** save = nullptr) {
    auto* w = new QWidget;
    auto* lay = new QVBoxLayout(w);
    for (int i = 0; i < rows; ++i) {
        auto* e = new QLineEdit(w);
        e->setMinimumHeight(40);
        lay->addWidget(e);
    }
    auto* b = new QPushButton(QStringLiteral("&Zapisz"), w);
    lay->addWidget(b);
    if (save) *save = b;
    return w;
}

// The MDI area of a small screen: a window taller than the area scrolls, its
// frame stays inside, the keyboard starts on its first field and its button
// is reached by scrolling; one that fits stays as it was made.
TEST_F(SingleWindows, AWindowTallerThanTheAreaScrollsWithinIt) {
    area_->resize(900, 500);
    settle();
    const QRect room = area_->viewport()->rect();
    struct Case {
        int rows;
        bool maximized;
        bool scrolls;
    } cases[] = {{20, false, true}, {20, true, true}, {3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + (c.maximized ? " maximized" : ""));
        core::SingleWindow<QWidget> kind({.maximized = c.maximized});
        QPushButton* save = nullptr;
        QWidget* w = kind.show([&] { return formOf(c.rows, &save); });
        settle();
        QMdiSubWindow* frame = frameOf(w);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(room.contains(frame->geometry()));
        auto* scroll = w->findChild<QScrollArea*>();
        EXPECT_EQ(scroll != nullptr, c.scrolls);
        EXPECT_TRUE(scroll == nullptr || scroll->isAncestorOf(save));
        EXPECT_TRUE(qobject_cast<QLineEdit*>(w->focusWidget())) << "the keyboard starts on the first field";
        if (scroll) {
            scroll->ensureWidgetVisible(save);
            const QRect at(save->mapTo(area_->viewport(), QPoint(0, 0)), save->size());
            EXPECT_TRUE(room.contains(at));
        }
        frame->close();
        settle();
    }
}

// Escape closes a window that closes with it wherever the keyboard is in it,
// unless the field takes the key for itself; other windows stay.
TEST_F(SingleWindows, EscapeClosesTheWindowsThatCloseWithIt) {
    struct Case {
        bool escapeCloses;
        const char* focusOn; // the kind of control with the keyboard
        bool closes;
    } cases[] = {{true, "radio", true},
                 {true, "button", true},
                 {true, "edit", true},
                 {true, "takes it", false},
                 {false, "radio", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focusOn) + (c.escapeCloses ? "" : ", a window Escape does not close"));
        core::SingleWindow<QWidget> kind({.escapeCloses = c.escapeCloses});
        auto* made = new QWidget;
        auto* lay = new QVBoxLayout(made);
        auto* edit = new QLineEdit(made);
        auto* own = new QLineEdit(made); // cancels its own typing on Escape
        auto* radio = new QRadioButton(QStringLiteral("Wszystkie"), made);
        auto* button = new QPushButton(QStringLiteral("&Drukuj"), made);
        for (QWidget* x : {static_cast<QWidget*>(edit), static_cast<QWidget*>(own),
                           static_cast<QWidget*>(radio), static_cast<QWidget*>(button)})
            lay->addWidget(x);
        struct TakesEscape : QObject {
            bool eventFilter(QObject*, QEvent* e) override {
                return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
            }
        } takes;
        own->installEventFilter(&takes);
        QPointer<QWidget> w = kind.show([&] { return made; });
        settle();
        const QString on = QString::fromLatin1(c.focusOn);
        QWidget* target = on == u"radio"    ? static_cast<QWidget*>(radio)
                          : on == u"button" ? static_cast<QWidget*>(button)
                          : on == u"edit"   ? static_cast<QWidget*>(edit)
                                            : static_cast<QWidget*>(own);
        target->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(target, Qt::Key_Escape);
        settle();
        EXPECT_EQ(w.isNull(), c.closes);
        if (w) frameOf(w)->close();
        settle();
    }
}

// A window whose contents scroll as a whole opens at the size they want, and
// opening it over a maximized window leaves that one maximized.
TEST_F(SingleWindows, AScrolledWindowOpensAtItsWorkingSizeOverAMaximizedOne) {
    core::SingleWindow<QWidget> list({.maximized = true});
    QWidget* l = list.show([this] { return make(); });
    ASSERT_TRUE(frameOf(l)->isMaximized());

    core::SingleWindow<QWidget> invoice;
    QWidget* inv = invoice.show([] {
        auto* w = new QWidget;
        auto* outer = new QVBoxLayout(w);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(w);
        scroll->setWidgetResizable(true);
        auto* body = new QWidget;
        body->setMinimumSize(700, 450);
        scroll->setWidget(body);
        outer->addWidget(scroll);
        return w;
    });
    settle();
    EXPECT_GE(inv->width(), 700);
    EXPECT_GE(inv->height(), 450);
    EXPECT_FALSE(frameOf(inv)->isMaximized());
    EXPECT_TRUE(frameOf(l)->isMaximized());
}

// The main window's menu bar underlines letters that MDI windows underline
// too: Alt and the letter presses the button of the window in front.
TEST_F(SingleWindows, AltLettersOfTheWindowInFrontComeBeforeTheMenuBars) {
    QMainWindow main;
    QMenu* prints = main.menuBar()->addMenu(QStringLiteral("&WYDRUKI"));
    prints->addAction(QStringLiteral("Zestawienie"));
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    core::SetMainMdiArea(area);
    main.resize(900, 600);
    main.show();
    QApplication::setActiveWindow(&main);

    core::SingleWindow<QWidget> kind;
    int printed = 0;
    QPointer<QWidget> w = kind.show([&] {
        auto* made = new QWidget;
        auto* lay = new QVBoxLayout(made);
        auto* edit = new QLineEdit(made);
        auto* print = new QPushButton(QStringLiteral("&Drukuj"), made);
        auto* exit = new QPushButton(QStringLiteral("&Wyjście"), made);
        lay->addWidget(edit);
        lay->addWidget(print);
        lay->addWidget(exit);
        QObject::connect(print, &QPushButton::clicked, [&] { ++printed; });
        QObject::connect(exit, &QPushButton::clicked, made, &QWidget::close);
        return made;
    });
    settle();
    QWidget* edit = w->findChild<QLineEdit*>();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(printed, 1);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_W, Qt::AltModifier);
    settle();
    EXPECT_TRUE(w.isNull()) << "Alt+W went to the menu bar";
    EXPECT_FALSE(prints->isVisible());
    core::SetMainMdiArea(area_);
}

TEST_F(SingleWindows, WindowsOfTheirOwnOpenOutsideTheMainWindow) {
    struct Case {
        bool mainWindow;
        bool mdiChild;
    } cases[] = {{false, true}, {true, false}, {false, false}};
    for (const Case& c : cases) {
        core::SetMainMdiArea(c.mainWindow ? area_ : nullptr);
        core::SingleWindow<QWidget> kind({.mdiChild = c.mdiChild});
        QWidget* w = kind.show([this] { return make(); });
        EXPECT_TRUE(w->isWindow()) << c.mainWindow << c.mdiChild;
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(frameOf(w), nullptr);
        w->showMinimized();
        EXPECT_EQ(kind.show([this] { return make(); }), w);
        EXPECT_FALSE(w->isMinimized());
        w->close();
        settle();
        EXPECT_EQ(kind.instance(), nullptr);
    }
    EXPECT_TRUE(area_->subWindowList().isEmpty());
}

// A window that may refuse to close, as one with unsaved changes does.
class Refusing : public QWidget {
public:
    explicit Refusing(int& asked) : asked_(asked) {}
    bool allow = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        ++asked_;
        if (allow)
            e->accept();
        else
            e->ignore();
    }

private:
    int& asked_;
};

TEST_F(SingleWindows, AWindowClosedByItsOwnButtonTakesItsFrameAlong) {
    for (const bool maximized : {false, true}) {
        // The list below, refreshed each time it becomes the active window again.
        int listActivations = 0;
        core::SingleWindow<QWidget> lists({.activated = [&] { ++listActivations; }});
        QWidget* list = lists.show([this] { return make(); });
        core::SingleWindow<QWidget> cards({.maximized = maximized});
        QWidget* card = cards.show([this] { return make(); });
        auto* exit = new QPushButton(QStringLiteral("&Wyjście"), card);
        QObject::connect(exit, &QPushButton::clicked, card, &QWidget::close);
        QPointer<QMdiSubWindow> frame = frameOf(card);
        ASSERT_EQ(area_->activeSubWindow(), frame.data());
        const int before = listActivations;

        exit->click();
        EXPECT_TRUE(frame.isNull() || !frame->isVisible()) << "no empty frame is left on screen";
        settle();
        EXPECT_TRUE(frame.isNull()) << maximized;
        EXPECT_EQ(cards.instance(), nullptr);
        EXPECT_EQ(area_->subWindowList(), QList<QMdiSubWindow*>{frameOf(list)}) << maximized;
        EXPECT_EQ(area_->activeSubWindow(), frameOf(list));
        EXPECT_GT(listActivations, before) << "the window below learns it is in front again";
        frameOf(list)->close();
        settle();
        EXPECT_TRUE(area_->subWindowList().isEmpty());
    }
}

TEST_F(SingleWindows, AFrameGoesWithADeletedWindowAndStaysWithARefusingOne) {
    core::SingleWindow<QWidget> kind;
    QWidget* w = kind.show([this] { return make(); });
    QPointer<QMdiSubWindow> frame = frameOf(w);
    delete w;
    settle();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(area_->subWindowList().isEmpty());

    core::SingleWindow<Refusing> refusing;
    int asked = 0;
    Refusing* r = refusing.show([&] { return new Refusing(asked); });
    frame = frameOf(r);
    // Neither the window's own close nor the frame's X closes what refuses,
    // and a frame minimized after a refused close is no close either.
    r->close();
    frame->showMinimized();
    settle();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(asked, 1);
    frame->showNormal();
    frame->close();
    settle();
    EXPECT_EQ(asked, 2);
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(area_->subWindowList().size(), 1);

    // Allowed, the frame's X closes both, asking the window once.
    r->allow = true;
    frame->close();
    settle();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(area_->subWindowList().isEmpty());
    EXPECT_EQ(refusing.instance(), nullptr);
    EXPECT_EQ(asked, 3);
}

// A pick list with its search box, recording what the keys did.
struct PickList {
    QDialog window;
    QListWidget* list = new QListWidget(&window);
    QLineEdit* search = new QLineEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
    QStringList done;
    PickList(int focusKey, bool downToList) {
        auto* lay = new QVBoxLayout(&window);
        lay->addWidget(list);
        lay->addWidget(search);
        lay->addWidget(other);
        list->addItems({QStringLiteral("a"), QStringLiteral("b")});
        widgets::InstallPickListKeys(
            {.list = list,
             .search = search,
             .choose = [this] { done << QStringLiteral("choose"); },
             .cancel = [this] { done << QStringLiteral("cancel"); },
             .find = [this](const QString& t) { done << QStringLiteral("find ") + t; },
             .focusSearchKey = focusKey,
             .downToList = downToList});
        window.show();
    }
};

TEST(PickListKeys, EnterEscapeAndTheSearchBoxDoWhatEveryListDoes) {
    PickList p(Qt::Key_F2, true);
    QTest::keyClick(p.list, Qt::Key_Return);
    QTest::keyClick(p.list, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(p.list, Qt::Key_Escape);
    EXPECT_EQ(p.done,
              (QStringList{QStringLiteral("choose"), QStringLiteral("choose"), QStringLiteral("cancel")}));
    EXPECT_TRUE(p.window.isVisible()) << "Esc is the list's, not the dialog's";

    p.done.clear();
    QTest::keyClicks(p.search, QStringLiteral("kow"));
    QTest::keyClick(p.search, Qt::Key_Return);
    EXPECT_EQ(p.search->text(), QStringLiteral("kow")) << "typing goes on into the box";
    EXPECT_EQ(p.done, QStringList{QStringLiteral("find kow")});
    // Enter elsewhere in the window is not the list's.
    p.done.clear();
    QTest::keyClick(p.other, Qt::Key_Return);
    EXPECT_TRUE(p.done.isEmpty());
}

TEST(PickListKeys, TheWindowsKeyMovesToTheSearchBoxAndDownBackToTheList) {
    struct Case {
        const char* what;
        int focusKey;
        const char* from; // where the key is pressed: "list", "other" or "search"
        int key;
        Qt::KeyboardModifiers modifiers;
        bool searchHidden;
        bool downToList;
        const char* focusAfter; // "search", "list" or "from"
    } cases[] = {
        {"F2 on the list", Qt::Key_F2, "list", Qt::Key_F2, Qt::NoModifier, false, false, "search"},
        {"F2 in another box", Qt::Key_F2, "other", Qt::Key_F2, Qt::NoModifier, false, false, "search"},
        {"a letter as the key", Qt::Key_S, "list", Qt::Key_S, Qt::NoModifier, false, false, "search"},
        {"Ctrl with the key", Qt::Key_F2, "list", Qt::Key_F2, Qt::ControlModifier, false, false, "from"},
        {"no key set", 0, "list", Qt::Key_F2, Qt::NoModifier, false, false, "from"},
        {"the box hidden", Qt::Key_F2, "list", Qt::Key_F2, Qt::NoModifier, true, false, "from"},
        {"Down in the box", Qt::Key_F2, "search", Qt::Key_Down, Qt::NoModifier, false, true, "list"},
        {"Down without the road", Qt::Key_F2, "search", Qt::Key_Down, Qt::NoModifier, false, false, "from"},
    };
    for (const Case& c : cases) {
        PickList p(c.focusKey, c.downToList);
        const QByteArray from(c.from), after(c.focusAfter);
        QWidget* start = from == "other"    ? static_cast<QWidget*>(p.other)
                         : from == "search" ? static_cast<QWidget*>(p.search)
                                            : static_cast<QWidget*>(p.list);
        if (c.searchHidden) p.search->hide();
        start->setFocus();
        ASSERT_EQ(p.window.focusWidget(), start) << c.what;
        QTest::keyClick(start, static_cast<Qt::Key>(c.key), c.modifiers);
        QWidget* expected = after == "search" ? static_cast<QWidget*>(p.search)
                            : after == "list" ? static_cast<QWidget*>(p.list)
                                              : start;
        EXPECT_EQ(p.window.focusWidget(), expected) << c.what;
        EXPECT_TRUE(p.done.isEmpty()) << c.what;
    }
}

} // namespace
