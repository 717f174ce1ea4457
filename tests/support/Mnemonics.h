#pragma once
// Alt-key clashes of a window: two captions that underline the same letter
// and are on screen together. Qt gives an ambiguous Alt+letter to neither
// (it only moves the focus between them), so each must be free within its
// window, and an MDI child's also against the letters of the main menu bar,
// which shares its top-level window. Header-only.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace testsupport {

// The underlined letter of a caption ("&Zapisz" gives "Z", "Wy&jście" "J"),
// upper-cased; empty without one ("&&" is a plain ampersand).
inline QString mnemonicOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&') continue;
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return caption.at(i + 1).toUpper();
    }
    return {};
}

// Letter -> the captions that use it.
using MnemonicUse = QMap<QString, QStringList>;

inline void addMnemonic(MnemonicUse& use, const QString& caption) {
    const QString letter = mnemonicOf(caption);
    if (!letter.isEmpty() && !use[letter].contains(caption)) use[letter] << caption;
}

// The letters of the main menu bar's visible menus.
inline MnemonicUse menuBarMnemonics(const QMenuBar* bar) {
    MnemonicUse use;
    for (const QAction* a : bar->actions())
        if (a->isVisible()) addMnemonic(use, a->text());
    return use;
}

// The captions of window's widgets on screen now (buttons, titled groups,
// labels with a buddy, tabs).
inline MnemonicUse shownMnemonics(QWidget* window) {
    MnemonicUse use;
    const auto shown = [window](const QWidget* w) { return w == window || w->isVisibleTo(window); };
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (shown(b)) addMnemonic(use, b->text());
    for (const QGroupBox* g : window->findChildren<QGroupBox*>())
        if (shown(g)) addMnemonic(use, g->title());
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() && shown(l)) addMnemonic(use, l->text());
    for (const QTabBar* t : window->findChildren<QTabBar*>())
        if (shown(t))
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i)) addMnemonic(use, t->tabText(i));
    return use;
}

inline QStringList clashesOf(const MnemonicUse& use, const MnemonicUse& reserved, const QString& where) {
    QStringList out;
    for (auto it = use.cbegin(); it != use.cend(); ++it) {
        QStringList all = it.value();
        for (const QString& r : reserved.value(it.key()))
            if (!all.contains(r)) all << r;
        if (all.size() > 1)
            out << where + QStringLiteral(" Alt+") + it.key() + QStringLiteral(": ") + all.join(" | ");
    }
    return out;
}

// Every clash of window: with each page of each tab widget shown in turn,
// the captions on screen together, and the reserved letters (the main menu
// bar's for an MDI child) counted as taken.
inline QStringList mnemonicClashes(QWidget* window, const MnemonicUse& reserved = {}) {
    const QString name = window->objectName();
    QStringList out = clashesOf(shownMnemonics(window), reserved, name);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(window)) continue;
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            for (const QString& c :
                 clashesOf(shownMnemonics(window), reserved, name + u'/' + tabs->tabText(i)))
                if (!out.contains(c)) out << c;
        }
        tabs->setCurrentIndex(current);
    }
    return out;
}

// Clashes within each menu of a menu bar (its items and sub-menus).
inline QStringList menuClashes(const QMenu* menu) {
    MnemonicUse use;
    QStringList out;
    for (const QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator()) continue;
        addMnemonic(use, a->text());
        if (a->menu()) out << menuClashes(a->menu());
    }
    return clashesOf(use, {}, menu->title()) + out;
}

} // namespace testsupport
