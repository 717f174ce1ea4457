/*
 * Finds widgets by caption or name, sends them mouse and key events through QTest, and lets the
 * posted events run with settle before returning. Calls that take a within argument search that
 * widget, or the window of the active MDI frame when it is null. Lookups record the test failure
 * themselves, so the actions built on them just pass on false or null. Focus ties the calls
 * together: focusOn, click and clickCell decide where the keys of type, press and retype go
 * afterwards.
 */
#include "tests/support/typing/Typing.h"

#include "app/fGlMenu.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/WindowRules.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace typing {

namespace {

// Searches the menu tree depth first, at being the index of the caption wanted on this level. For
// {"KASA", "Wydruki kasowe"} level 0 looks for KASA and the call on its submenu looks for Wydruki
// kasowe with at = 1. A path of one caption keeps at = 0 on the way down, so it matches on any
// level.
QAction* findRow(const QList<QAction*>& actions, const QStringList& path, int at) {
    const QString wanted = plainCaption(path[at]);
    const bool last = at == path.size() - 1;
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        QMenu* sub = a->menu();
        if (plainCaption(a->text()) == wanted) {
            if (last) return a;
            // When the rest of the path is not below this menu, the loop goes on, so a later
            // sibling with the same caption still gets its turn.
            if (sub)
                if (QAction* found = findRow(sub->actions(), path, at + 1)) return found;
        }
        // A single caption is looked for anywhere in the tree; a path starts at the top.
        if (path.size() == 1 && sub)
            if (QAction* found = findRow(sub->actions(), path, at)) return found;
    }
    return nullptr;
}

QWidget* windowOrActive(QWidget* within) {
    return within ? within : activeWindow();
}

} // namespace

// Turns "Save && &Close" into "Save & Close": the doubled sign gives one '&' and the single one is
// dropped. A lone '&' at the end is dropped too.
QString plainCaption(const QString& caption) {
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            // The extra step of i skips the second '&' of the pair, which would otherwise be read
            // as the start of another mnemonic.
            if (i + 1 < caption.size() && caption[i + 1] == u'&') plain += u'&', ++i;
            continue;
        }
        plain += caption[i];
    }
    return plain.simplified();
}

QMdiArea* mdiArea() {
    return core::MainMdiArea();
}

QWidget* activeWindow() {
    QMdiArea* mdi = mdiArea();
    if (!mdi) return nullptr;
    QMdiSubWindow* sub = mdi->activeSubWindow();
    // Without an active frame the choice falls on the one created last, hence the creation order
    // asked for here. The result can still be null when that frame holds no widget.
    if (!sub) {
        const QList<QMdiSubWindow*> subs = mdi->subWindowList(QMdiArea::CreationOrder);
        if (subs.isEmpty()) return nullptr;
        sub = subs.last();
    }
    return sub->widget();
}

QStringList frameCaptions() {
    QStringList captions;
    if (QMdiArea* mdi = mdiArea())
        for (QMdiSubWindow* sub : mdi->subWindowList(QMdiArea::CreationOrder))
            captions << sub->windowTitle();
    return captions;
}

// Compares the text exactly as given, without plainCaption. The class name is matched by its end,
// so "TfmGlMenu" fits "core::TfmGlMenu"; a shorter ending would fit as well.
bool hasFrame(const QString& nameOrCaption) {
    QMdiArea* mdi = mdiArea();
    if (!mdi) return false;
    for (QMdiSubWindow* sub : mdi->subWindowList()) {
        if (sub->windowTitle() == nameOrCaption) return true;
        if (QWidget* w = sub->widget())
            if (w->objectName() == nameOrCaption ||
                QString::fromLatin1(w->metaObject()->className()).endsWith(nameOrCaption))
                return true;
    }
    return false;
}

QAction* menuRow(const QStringList& path) {
    core::TfmGlMenu* main = core::fmGlMenu();
    if (!main) {
        ADD_FAILURE() << "no main window";
        return nullptr;
    }
    // An empty path is kept away from findRow, which reads path[at] at once, and is reported as a
    // missing row.
    QAction* row = path.isEmpty() ? nullptr : findRow(main->menuBar()->actions(), path, 0);
    if (!row) {
        ADD_FAILURE() << "no menu row " << path.join(QStringLiteral(" > ")).toStdString();
        return nullptr;
    }
    // Checked here because trigger() on a disabled action does nothing, and the scenario would go
    // on as if the command had run.
    if (!row->isVisible() || !row->isEnabled()) {
        ADD_FAILURE() << "the menu row " << path.join(QStringLiteral(" > ")).toStdString()
                      << " is hidden or disabled";
        return nullptr;
    }
    return row;
}

bool chooseMenu(const QStringList& path) {
    QAction* row = menuRow(path);
    if (!row) return false;
    row->trigger();
    settle();
    return true;
}

QWidget* focused(QWidget* within) {
    QWidget* w = QApplication::focusWidget();
    QWidget* window = windowOrActive(within);
    // The application's focus widget counts only when it is the window or lies inside it.
    // Otherwise the window's own remembered focus widget is taken, which may be null. With no
    // window at all, the application's answer stands.
    if (window && (!w || (w != window && !window->isAncestorOf(w)))) w = window->focusWidget();
    return w;
}

bool type(const QString& text, QWidget* within) {
    QWidget* w = focused(within);
    if (!w) {
        ADD_FAILURE() << "nothing has the focus to type \"" << text.toStdString() << "\" into";
        return false;
    }
    // Key by key into whatever has the focus then: the first key may open an
    // editor (a grid cell) that takes the rest.
    for (const QChar c : text) {
        // Asked again for each character, with the widget that had the focus at the start as the
        // fallback when nothing has it now.
        QWidget* now = focused(within);
        if (!now) now = w;
        // For the letter ą (U+0105) the key code sent is that of Ą (U+0104), while the text of the
        // event stays ą.
        if (c.unicode() < 128) {
            QTest::keyClicks(now, QString(c));
        } else {
            // A letter beyond ASCII (Polish ones) comes with its upper-case code as the key.
            QTest::sendKeyEvent(QTest::Click, now, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
        }
        QCoreApplication::processEvents();
    }
    settle();
    return true;
}

bool press(Qt::Key key, Qt::KeyboardModifiers modifiers, QWidget* within) {
    QWidget* w = focused(within);
    if (!w) {
        ADD_FAILURE() << "nothing has the focus to press key " << key << " in";
        return false;
    }
    QTest::keyClick(w, key, modifiers);
    settle();
    return true;
}

// Only prepares the selection; type then replaces it with the first character. With an empty text
// no key is sent, so the old content stays.
bool retype(const QString& text, QWidget* within) {
    QWidget* w = focused(within);
    if (!w) {
        ADD_FAILURE() << "nothing has the focus to type \"" << text.toStdString() << "\" into";
        return false;
    }
    if (qobject_cast<widgets::CurrencyEdit*>(w)) {
        // An amount is typed over as a person does it: the click or key that
        // brought the cursor in selected it (focusOn clicks into it), nothing else.
    } else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->selectAll();
    else
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    return type(text, within);
}

// Where a person clicks a widget: a radio button or check box on its mark
// (one stretched across a layout takes a click only on its mark and its
// text, never in the empty middle), any other widget in its middle.
static QPoint whereTheMouseHits(QWidget* w) {
    QStyleOptionButton option;
    // Copies the widget's rectangle and state into the option, from which the style works out
    // where the mark is drawn.
    option.initFrom(w);
    if (qobject_cast<QRadioButton*>(w))
        return w->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, w).center();
    if (qobject_cast<QCheckBox*>(w))
        return w->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, w).center();
    return w->rect().center();
}

QAbstractButton* buttonOf(const QString& caption, QWidget* within) {
    QWidget* window = windowOrActive(within);
    if (!window) {
        ADD_FAILURE() << "no window to press \"" << caption.toStdString() << "\" in";
        return nullptr;
    }
    const QString wanted = plainCaption(caption);
    QList<QAbstractButton*> found;
    // Visibility is judged relative to the window, so a button on a hidden page is left out, while
    // a window that is itself not shown does not hide its buttons.
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(window) && plainCaption(b->text()) == wanted) found << b;
    // Two matches are refused rather than the first one taken, since the caption alone does not
    // tell which button is meant.
    if (found.size() != 1) {
        ADD_FAILURE() << (found.isEmpty() ? "no button \"" : "more than one button \"")
                      << caption.toStdString() << "\" in " << window->metaObject()->className();
        return nullptr;
    }
    return found.first();
}

bool pressButton(const QString& caption, QWidget* within) {
    QAbstractButton* b = buttonOf(caption, within);
    if (!b) return false;
    // A disabled button would swallow the click without a trace, so it is reported before the
    // mouse is used.
    if (!b->isEnabled()) {
        ADD_FAILURE() << "the button \"" << caption.toStdString() << "\" is disabled";
        return false;
    }
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, whereTheMouseHits(b));
    settle();
    return true;
}

void click(QWidget* w) {
    // Pending layout work has to run first, because the click position is computed from the
    // widget's current size.
    QCoreApplication::processEvents();
    QTest::mouseClick(w, Qt::LeftButton, {}, whereTheMouseHits(w));
    settle();
}

bool activate(QWidget* w) {
    // Works on the top-level window of w: for a widget inside an MDI frame that is the main
    // window, not the frame.
    QWidget* window = w->window();
    window->show();
    window->activateWindow();
    // A dialog counts as active for its window system while its parent is, so
    // the wait is for the application's own active window.
    const bool active = QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    EXPECT_TRUE(active) << window->objectName().toStdString();
    return active;
}

bool chooseTab(const QString& caption, QWidget* within) {
    QWidget* window = windowOrActive(within);
    if (!window) {
        ADD_FAILURE() << "no window to choose the page \"" << caption.toStdString() << "\" in";
        return false;
    }
    const QString wanted = plainCaption(caption);
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!bar->isVisibleTo(window)) continue;
        for (int i = 0; i < bar->count(); ++i)
            if (plainCaption(bar->tabText(i)) == wanted) {
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
                // The click can miss, for example when the tab is scrolled out of the bar's
                // visible part. The page is then set directly.
                if (bar->currentIndex() != i) bar->setCurrentIndex(i);
                settle();
                return true;
            }
    }
    ADD_FAILURE() << "no page \"" << caption.toStdString() << "\" in " << window->metaObject()->className();
    return false;
}

bool tickItem(const QString& text, QWidget* within) {
    QWidget* window = windowOrActive(within);
    if (!window) {
        ADD_FAILURE() << "no window to tick \"" << text.toStdString() << "\" in";
        return false;
    }
    const QString wanted = plainCaption(text);
    for (QListWidget* list : window->findChildren<QListWidget*>()) {
        if (!list->isVisibleTo(window)) continue;
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            // The first item that begins with the text wins, so a text shared by several items
            // needs enough of its ending to tell them apart.
            if (!plainCaption(item->text()).startsWith(wanted)) continue;
            list->setFocus(Qt::MouseFocusReason);
            list->setCurrentItem(item);
            // The state is compared before and after the key, which works for ticking and clearing
            // alike. An item that cannot be checked keeps its state and is reported.
            const Qt::CheckState before = item->checkState();
            QTest::keyClick(list, Qt::Key_Space);
            settle();
            if (item->checkState() == before) {
                ADD_FAILURE() << "the item \"" << text.toStdString() << "\" takes no tick";
                return false;
            }
            return true;
        }
    }
    ADD_FAILURE() << "no list item \"" << text.toStdString() << "\" in " << window->metaObject()->className();
    return false;
}

// Tries four ways in turn: object name, label with a buddy, label followed by a field in the same
// layout, and caption of a form row. The first visible candidate wins, so an object name goes
// before any label with the same text.
QWidget* focusOn(const QString& nameOrLabel, QWidget* within) {
    QWidget* window = windowOrActive(within);
    if (!window) {
        ADD_FAILURE() << "no window to find \"" << nameOrLabel.toStdString() << "\" in";
        return nullptr;
    }
    // Fields of pages not shown are not what the user sees: the first visible one counts.
    QWidget* target = nullptr;
    // Once a target is set, further candidates are ignored. The searches below can therefore all
    // run without a check of their own, and their order is the order of preference.
    const auto take = [&](QWidget* candidate) {
        if (!target && candidate && candidate->isVisibleTo(window)) target = candidate;
    };
    // findChild gives a single widget; when that one is hidden, the search goes on by caption and
    // not to another widget of the same name.
    take(window->findChild<QWidget*>(nameOrLabel));
    const QString wanted = plainCaption(nameOrLabel);
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() && label->isVisibleTo(window) && plainCaption(label->text()) == wanted)
            take(label->buddy());
    // A caption in a row of widgets: the field that follows it in the row.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() || !label->isVisibleTo(window) || plainCaption(label->text()) != wanted) continue;
        QLayout* row = label->parentWidget() ? label->parentWidget()->layout() : nullptr;
        QList<QLayout*> rows;
        // Layouts nested in the parent's layout are collected too, since the label may sit in an
        // inner row. indexOf sees only direct items, so it answers -1 for the layouts that merely
        // contain that row.
        if (row) rows << row << row->findChildren<QLayout*>();
        for (QLayout* l : rows) {
            // In a form, the item after the label by index need not be its field, so forms are
            // left to the search by role below.
            if (qobject_cast<QFormLayout*>(l)) continue;
            const int at = l->indexOf(label);
            if (at < 0) continue;
            // Spacers and nested layouts have no widget, and plain labels take no focus, so both
            // are passed over: in caption, spacer, label, edit the edit is taken.
            for (int i = at + 1; i < l->count(); ++i)
                if (QWidget* next = l->itemAt(i)->widget(); next && next->focusPolicy() != Qt::NoFocus) {
                    take(next);
                    break;
                }
        }
    }
    for (QFormLayout* form : window->findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row) {
            // Either item is null when the row lacks that role, as with a widget spanning the
            // whole row, hence the null checks before use.
            QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            auto* text = label ? qobject_cast<QLabel*>(label->widget()) : nullptr;
            if (!text || !field || !text->isVisibleTo(window) || plainCaption(text->text()) != wanted)
                continue;
            if (field->widget()) {
                take(field->widget());
            } else if (QLayout* inner = field->layout()) {
                // A row of several widgets: the first that takes the keyboard.
                for (int i = 0; i < inner->count(); ++i) {
                    QWidget* part = inner->itemAt(i)->widget();
                    if (part && part->focusPolicy() != Qt::NoFocus) {
                        take(part);
                        break;
                    }
                }
            }
        }
    if (!target || !target->isVisibleTo(window)) {
        ADD_FAILURE() << "no field \"" << nameOrLabel.toStdString() << "\" in "
                      << window->metaObject()->className();
        return nullptr;
    }
    // Into an amount or another number the mouse clicks, as a person does
    // before typing one; the click itself must select what it shows.
    auto* edit = qobject_cast<QLineEdit*>(target);
    if (edit && edit->isEnabled() &&
        (qobject_cast<widgets::CurrencyEdit*>(edit) || widgets::ShowsNumber(*edit))) {
        click(edit);
        // When the click did not bring the focus, control falls through to setFocus below, so the
        // focus is asked for in either case.
        if (edit->hasFocus() || QApplication::focusWidget() == edit) return target;
    }
    // With the mouse as the reason a line edit does not select its whole text, as it would when
    // entered with Tab.
    target->setFocus(Qt::MouseFocusReason);
    settle();
    return target;
}

QTableView* gridOf(QWidget* within, const QString& name) {
    QWidget* window = windowOrActive(within);
    if (!window) {
        ADD_FAILURE() << "no window to find a grid in";
        return nullptr;
    }
    QList<QTableView*> found;
    // The parent's name is accepted as well, so a grid wrapped in a named widget can be found by
    // the name of its wrapper. An empty name matches every visible grid, which works only where
    // there is exactly one.
    for (QTableView* v : window->findChildren<QTableView*>())
        if (v->isVisibleTo(window) && (name.isEmpty() || v->objectName() == name ||
                                       (v->parentWidget() && v->parentWidget()->objectName() == name)))
            found << v;
    if (found.size() != 1) {
        ADD_FAILURE() << (found.isEmpty() ? "no grid " : "more than one grid ") << name.toStdString()
                      << " in " << window->metaObject()->className();
        return nullptr;
    }
    return found.first();
}

int columnOf(QTableView* grid, const QString& title) {
    // A null grid gives -1 without a new failure, as gridOf has already reported it.
    if (!grid || !grid->model()) return -1;
    const QString wanted = plainCaption(title);
    // Hidden columns are skipped, so the index returned is one the user can see. It is the model's
    // column number, which stays the same when header sections are moved.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c) && plainCaption(grid->model()->headerData(c, Qt::Horizontal).toString())
                                                .compare(wanted, Qt::CaseInsensitive) == 0)
            return c;
    ADD_FAILURE() << "no column \"" << title.toStdString() << "\" in the grid "
                  << grid->objectName().toStdString();
    return -1;
}

bool clickCell(QTableView* grid, int row, const QString& columnTitle) {
    const int column = columnOf(grid, columnTitle);
    if (column < 0) return false;
    if (row < 0 || row >= grid->model()->rowCount()) {
        ADD_FAILURE() << "no row " << row << " in the grid " << grid->objectName().toStdString();
        return false;
    }
    const QModelIndex index = grid->model()->index(row, column);
    // The scroll has to come before visualRect, which gives the cell's place for the current
    // scroll position. That place is in viewport coordinates, so the click goes to the viewport
    // and not to the grid.
    grid->scrollTo(index);
    const QPoint at = grid->visualRect(index).center();
    grid->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
    if (grid->currentIndex() != index) {
        // Offscreen a click may fall outside a view that was never laid out:
        // the cell is made current as the click would have made it.
        grid->setCurrentIndex(index);
        settle();
    }
    return true;
}

// A row out of range gives an empty text without a failure, unlike in clickCell, so an empty
// answer alone does not prove that the cell exists.
QString cellText(QTableView* grid, int row, const QString& columnTitle) {
    const int column = columnOf(grid, columnTitle);
    if (column < 0 || row < 0 || row >= grid->model()->rowCount()) return {};
    return grid->model()->index(row, column).data(Qt::DisplayRole).toString().trimmed();
}

int rowCount(QTableView* grid) {
    return grid && grid->model() ? grid->model()->rowCount() : 0;
}

core::ScriptedInteraction::ModalScript inDialog(std::function<void(QDialog&)> drive) {
    // The returned script owns drive, which is moved into it, and can outlive this call. The
    // dialog must still exist after drive, because its result is read once settle has run the
    // posted events and deferred deletes.
    return [drive = std::move(drive)](QDialog& dialog) {
        drive(dialog);
        settle();
        return dialog.result();
    };
}

// The first pass runs handlers that may call deleteLater. Deferred deletes are then sent
// explicitly, because processEvents alone does not always deliver them. The last pass handles what
// the destruction posted in turn.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace typing
