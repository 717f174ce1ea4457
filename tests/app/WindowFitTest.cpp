// Every registered window on the smallest screen the program supports
// (1280 x 800, less the main window's bars): its frame lies within the work
// area, each of its buttons is on the screen or inside a scroll area that
// brings it there, and its Alt letters work; the windows that Escape closes close with it wherever the
// keyboard is. No window leaves a read-write transaction of the session open,
// while it is open or after it closes.
#include "app/fGlMenu.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "receivables/interest/dNotyOdsetkowe.h"
#include "statements/departments/dRWDzial.h"
#include "statements/older/dWydruki.h"
#include "tests/app/RegisteredWindows.h"
#include "tests/support/Mnemonics.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/TestDb.h"
#include "tests/support/typing/MenuRoad.h"
#include "transfers/data/dPrzelewy.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Windows that need what their caller hands them (a dataset, a document) or
// that act on the installation itself: not opened alone.
const QStringList kNeedTheirCaller = {
    "ProgramUpdate", "LibraryUpdate",  "RemoteSupportTV", "RemoteSupportAD",  "PokazfmNadOper",
    "PrintInvoice",  "TfmInicPthBaza", "TfmObrMagaKontr", "TfmPoprawPrzelew", "TfmQRWydrPK",
};

// Windows that still underline one letter twice: each is to be mended and
// taken off the list (the test fails for a listed window that passes).
const QStringList kLettersStillTwice = {};

// Whether the button can be brought on the screen: it lies within `room`
// (in the coordinates of `screen`), or a scroll area of its window holds it.
bool reachable(QAbstractButton* b, QWidget* window, QWidget* screen, const QRect& room) {
    for (QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QScrollArea*>(p)) return true;
    const QRect at(b->mapTo(screen, QPoint(0, 0)), b->size());
    return room.contains(at);
}

QStringList unreachableButtons(QWidget* window, QWidget* screen, const QRect& room) {
    QStringList out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(window) && !b->text().isEmpty() && !reachable(b, window, screen, room))
            out << b->text();
    return out;
}

// The registered windows' database, measured on a small screen.
class SmallScreen : public apptest::RegisteredWindowsDb {
protected:
    // Closes every frame and window of its own that opened since `before`.
    void closeAll(QMdiArea* mdi, QWidget* main, const QList<QPointer<QWidget>>& before) {
        for (QMdiSubWindow* frame : mdi->subWindowList()) {
            if (frame->widget()) frame->widget()->close();
            frame->close();
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != main &&
                std::none_of(before.begin(), before.end(),
                             [w](const QPointer<QWidget>& b) { return b == w; }))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QList<QPointer<QWidget>> topLevelsNow() {
    QList<QPointer<QWidget>> l;
    for (QWidget* w : QApplication::topLevelWidgets())
        l << w;
    return l;
}

TEST_F(SmallScreen, EveryWindowFitsTheWorkAreaOrScrolls) {
    testsupport::MenuRoad road(dm(), month_);
    road.window().resize(1280, 800);
    QApplication::processEvents();
    QMdiArea* mdi = road.window().mdiArea();
    const QRect area = mdi->viewport()->rect();
    ASSERT_LT(area.height(), 800);
    // A dialog of its own has the screen less its title bar.
    const QRect screen(0, 0, 1280, 800 - road.window().style()->pixelMetric(QStyle::PM_TitleBarHeight));

    QSet<QString> stillTwice;
    for (const QString& window : core::RegisteredMenuWindows()) {
        if (kNeedTheirCaller.contains(window)) continue;
        SCOPED_TRACE(window.toStdString());
        ui().clear();
        const QList<QPointer<QWidget>> before = topLevelsNow();
        // Dialogs on the way are checked as they are shown, then answered: a
        // register chooser with its first register, any other with its escape.
        for (int i = 0; i < 3; ++i)
            ui().answerModal([&](QDialog& d) {
                SCOPED_TRACE(d.objectName().toStdString());
                d.show();
                QApplication::processEvents();
                // A maximized dialog has the whole screen, its title bar inside.
                const QSize room = d.isMaximized() ? QSize(1280, 800) : screen.size();
                const QStringList out =
                    unreachableButtons(&d, &d, QRect(QPoint(0, 0), d.size().boundedTo(room)));
                const bool fits = d.width() <= room.width() && d.height() <= room.height() && out.isEmpty();
                EXPECT_TRUE(fits) << d.width() << "x" << d.height()
                                  << ", out of reach: " << out.join(u'|').toStdString();
                d.hide();
                if (auto* choose = d.findChild<QPushButton*>(QStringLiteral("btnWybor")))
                    choose->click();
                else
                    d.reject();
                return d.result();
            });
        try {
            apptest::prepare(window);
            core::OpenMenuWindow(window, apptest::argumentsOf(window));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "error: " << e.what();
        }
        QApplication::processEvents();
        // An open window keeps its lists in read-only transactions: a
        // read-write one left open would hold back every station's garbage.
        EXPECT_EQ(testsupport::openWritingTransactions(dm().IBDatabaseZORV()), 0) << "open";
        for (QMdiSubWindow* frame : mdi->subWindowList()) {
            QWidget* w = frame->widget();
            if (!w || !frame->isVisible()) continue;
            SCOPED_TRACE(w->metaObject()->className());
            EXPECT_TRUE(area.contains(frame->geometry()))
                << "frame " << frame->geometry().width() << "x" << frame->geometry().height() << " at "
                << frame->geometry().x() << "," << frame->geometry().y();
            const QStringList out = unreachableButtons(w, mdi->viewport(), area);
            EXPECT_TRUE(out.isEmpty()) << "out of reach: " << out.join(u'|').toStdString();
            // Each Alt letter works: not taken twice in the window (the
            // window's letters come before the main menu's).
            const QStringList clashes = testsupport::mnemonicClashes(w);
            if (kLettersStillTwice.contains(window)) {
                if (!clashes.isEmpty()) stillTwice << window;
            } else {
                EXPECT_TRUE(clashes.isEmpty()) << clashes.join(u'\n').toStdString();
            }
        }
        closeAll(mdi, &road.window(), before);
        EXPECT_EQ(testsupport::openWritingTransactions(dm().IBDatabaseZORV()), 0) << "closed";
    }
    for (const QString& w : kLettersStillTwice)
        EXPECT_TRUE(stillTwice.contains(w))
            << w.toStdString() << " has its letters once now: take it off the list";
}

// The windows that Escape closes, with the arguments they open with.
struct EscapeCase {
    const char* window;
    QVariantList arguments;
};

TEST_F(SmallScreen, EscapeClosesTheWindowsItClosesWhereverTheKeyboardIs) {
    const EscapeCase cases[] = {
        {"TfmPrzelPrzeg", {1}}, // issued transfers
        {"TfmPrzelPrzeg", {2}}, // archived transfers
        {"TfmPrzelDruk", {1}},  // printing transfers
        {"TfmPrzelDruk", {2}},  // the transfer archive
        {"TfmZatwDoPlacenia", {}},
        {"TfmKontrahent", {QString(), QString(), QStringLiteral("1")}},
        {"TfmPlanKont", {2, QString()}},
        {"TfmWykazRejestrow", {}},
        {"TfmViewRejZak", {}},
        {"ShowLedgerRegister", {1}},
        {"TfmRaportKasa", {}},
        {"TfmViewKasa", {}},
        {"TfmDok_kasy", {}},
        {"TfrmRaportBankowy", {2}},
        {"TfmKPPLATY", {}},
        {"TfmViewQuery",
         {QStringList{QStringLiteral("SELECT REJ, NAZWA FROM REJESTRY")}, QVariantMap(),
          QStringLiteral("Rejestry"), QStringList()}},
        {"TfmTabSQL", {}},
        {"TfrmBoBank", {}},
        {"TfmWODef", {}},
        {"TfmPrzelWK", {}},
    };
    testsupport::MenuRoad road(dm(), month_);
    QMdiArea* mdi = road.window().mdiArea();
    for (const EscapeCase& c : cases) {
        const QString window = QString::fromLatin1(c.window);
        // Where the keyboard starts: where the window put it, then on each
        // kind of control a person may have moved it to.
        for (int start = 0; start < 4; ++start) {
            SCOPED_TRACE(std::string(c.window) + " start " + std::to_string(start));
            ui().clear();
            const QList<QPointer<QWidget>> before = topLevelsNow();
            for (int i = 0; i < 3; ++i)
                ui().answerModal([](QDialog& d) {
                    if (auto* choose = d.findChild<QPushButton*>(QStringLiteral("btnWybor")))
                        choose->click();
                    else
                        d.reject();
                    return d.result();
                });
            core::OpenMenuWindow(window, c.arguments);
            QApplication::processEvents();
            QMdiSubWindow* frame = mdi->activeSubWindow();
            ASSERT_NE(frame, nullptr);
            QPointer<QWidget> w = frame->widget();
            ASSERT_TRUE(w);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus && w->isAncestorOf(focus)) << "the keyboard is not in the window";
            QWidget* target = focus;
            if (start > 0) {
                QList<QWidget*> kind;
                for (QWidget* x : w->findChildren<QWidget*>())
                    if (x->isVisible() && x->isEnabled() && x->focusPolicy() != Qt::NoFocus &&
                        ((start == 1 && qobject_cast<QPushButton*>(x)) ||
                         (start == 2 && (qobject_cast<QRadioButton*>(x) || qobject_cast<QCheckBox*>(x))) ||
                         (start == 3 && x->metaObject()->className() == QByteArray("QTableView"))))
                        kind << x;
                if (kind.isEmpty()) {
                    closeAll(mdi, &road.window(), before);
                    continue;
                }
                target = kind.first();
                target->setFocus(Qt::MouseFocusReason);
            }
            QTest::keyClick(target, Qt::Key_Escape);
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(w.isNull() || !w->isVisible())
                << "still open; the key went to " << target->metaObject()->className();
            closeAll(mdi, &road.window(), before);
        }
    }
}

} // namespace
