/*
 * Gives the definition windows their common connection, error message, row buttons, busy state and
 * tree filling. Nothing here keeps state between calls. The widgets and tree nodes made here
 * belong to the caller's window or tree, and a BusyButtons object changes the buttons and the
 * cursor just for its own lifetime.
 */
#include "statements/windows/DefinitionWindowParts.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/SmallHelpers.h"
#include "platform/data/DataSet.h"
#include "statements/indicators/Indicators.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace statements {

fb::Database& definitionDatabase() {
    return core::dmBazaFB().IBDatabaseZORV();
}

void showDefinitionError(const std::exception& e) {
    // The bare throw passes on the exception being handled, so this must be called from inside a
    // catch block; elsewhere it would end the program.
    if (!core::IsDatabaseError(e)) throw;
    core::interaction().message(core::ErrorText(e));
}

QHBoxLayout* RowNavigator(QWidget* owner, const std::function<data::DataSet&()>& rows) {
    auto* nav = new QHBoxLayout;
    const QStringList glyphs = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                                QStringLiteral(">|")};
    for (int i = 0; i < glyphs.size(); ++i) {
        auto* b = new QToolButton(owner);
        b->setText(glyphs.at(i));
        b->setObjectName(QStringLiteral("nb%1").arg(i));
        b->setToolTip(core::NavigatorHints().value(i));
        b->setFocusPolicy(Qt::NoFocus);
        // The callback is copied into the lambda, because the parameter is a reference that may be
        // gone by the time of a click.
        QObject::connect(b, &QToolButton::clicked, owner, [rows, i] {
            data::DataSet& set = rows();
            if (i == 0) set.first();
            if (i == 1) set.prior();
            if (i == 2) set.next();
            if (i == 3) set.last();
        });
        nav->addWidget(b);
    }
    nav->addStretch();
    return nav;
}

BusyButtons::BusyButtons(std::initializer_list<QPushButton*> buttons) : buttons_(buttons) {
    for (QPushButton* b : buttons_)
        b->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyButtons::~BusyButtons() {
    QApplication::restoreOverrideCursor();
    // The buttons are enabled whatever their state was before, so pass only ones that should be
    // usable afterwards.
    for (QPushButton* b : buttons_)
        b->setEnabled(true);
}

void FillIndicatorTree(QTreeWidget* tree, const QList<indicators::TreeRow>& rows, int selectKey) {
    tree->clear();
    QList<QTreeWidgetItem*> items;
    for (const indicators::TreeRow& r : rows) {
        // The parent is a position in rows, not a key, so a parent has to come before its
        // children: parents -1, 0, 0 give one root with two children.
        QTreeWidgetItem* item =
            r.parent < 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(items.at(r.parent));
        item->setText(0, r.text);
        item->setData(0, Qt::UserRole, r.key);
        item->setData(0, Qt::UserRole + 1, r.lp);
        items << item;
        // Key 0 selects nothing; if several rows carry the key, the last of them ends up current.
        if (selectKey != 0 && r.key == selectKey) tree->setCurrentItem(item);
    }
    tree->expandAll();
}

} // namespace statements
