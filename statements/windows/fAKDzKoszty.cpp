/*
 * Edits the management cost accounts and the departments' percentages on copies held in two
 * in-memory data sets. The constructor fills the sets from the data module, the grids change only
 * these copies, and Save() reads them back and hands both lists over in one call. Cancelling
 * therefore leaves the module's data as it was.
 */
#include "statements/windows/fAKDzKoszty.h"

#include "base/interaction/Interaction.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "statements/departments/dRWDzial.h"
#include "statements/windows/DefinitionWindowParts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace statements {

using departments::dmRWDzial;

TfmAKDzKoszty::TfmAKDzKoszty(QWidget* parent)
    : QDialog(parent), accounts_(std::make_unique<data::DataSet>()),
      keys_(std::make_unique<data::DataSet>()) {
    setObjectName(QStringLiteral("TfmAKDzKoszty"));
    setWindowTitle(QStringLiteral("Koszty zarządu"));
    // The order of these definitions fixes the field numbers 0 to 2 that the loading below and
    // Save() use; a field put in between shifts them.
    accounts_->addFieldDef(QStringLiteral("KONTO"), data::FieldKind::String, 20);
    keys_->addFieldDef(QStringLiteral("KONTO"), data::FieldKind::String, 20);
    keys_->addFieldDef(QStringLiteral("DZIAL"), data::FieldKind::Integer);
    keys_->addFieldDef(QStringLiteral("PROCENT"), data::FieldKind::Fixed, 8, 2);
    accounts_->open();
    keys_->open();
    try {
        for (const QString& konto : dmRWDzial().ManagementAccounts()) {
            accounts_->append();
            accounts_->setValue(0, konto);
            accounts_->post();
        }
        for (const departments::ManagementKey& k : dmRWDzial().ManagementKeys()) {
            keys_->append();
            keys_->setValue(0, k.konto);
            keys_->setValue(1, k.dzial);
            // The percentage arrives as a double and is brought to the two places of the field, so
            // 33.333 is held as 33.33.
            keys_->setValue(2, core::Decimal::fromDouble(k.procent, 2));
            keys_->post();
        }
    } catch (const departments::AnalysisError& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
    }
    // Appending leaves each set on its last row; the grids should open at the top.
    accounts_->first();
    keys_->first();

    auto* lay = new QVBoxLayout(this);
    // Both grids are built alike, with the key filter on the inner view. The filter is therefore
    // active before accountGrid_ and keyGrid_ are assigned.
    const auto grid = [&](data::DataSet& ds, const char* name, const QString& caption) {
        lay->addWidget(new QLabel(caption, this));
        auto* g = new widgets::DBGrid(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setDataSet(&ds);
        g->view()->installEventFilter(this);
        lay->addWidget(g, 1);
        return g;
    };
    accountGrid_ = grid(*accounts_, "dbgKonta", QStringLiteral("Konta kosztów zarządu"));
    keyGrid_ = grid(*keys_, "dbgKlucze", QStringLiteral("Procent kosztów zarządu działu"));
    QPushButton* save = widgets::button(this, QStringLiteral("&Zapisz"), "btnZapisz");
    QPushButton* cancel = widgets::button(this, QStringLiteral("&Anuluj"), "btnAnuluj");
    // In a dialog, push buttons answer Enter by default; switched off, Enter typed in a grid
    // neither saves nor cancels.
    for (QPushButton* b : {save, cancel})
        b->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    lay->addLayout(widgets::buttonRow({save, cancel}));
}

// Defined here and not in the header, because unique_ptr needs the complete DataSet type to delete
// it and the header only declares the class.
TfmAKDzKoszty::~TfmAKDzKoszty() = default;

void TfmAKDzKoszty::Edit() {
    // The dialog lives on the stack and is gone when the modal run ends. Its result is not needed,
    // since Save() has written the data by then.
    TfmAKDzKoszty editor;
    core::interaction().execModal(editor);
}

void TfmAKDzKoszty::Save() {
    // A row still being typed is posted first, so that the loops below read its new values.
    for (data::DataSet* ds : {accounts_.get(), keys_.get()})
        if (ds->state() != data::DataSet::State::Browse) ds->post();
    QStringList accounts;
    for (int r = 0; r < accounts_->fetchedCount(); ++r)
        accounts << accounts_->valueAt(r, 0).toString().trimmed();
    std::vector<departments::ManagementKey> keys;
    for (int r = 0; r < keys_->fetchedCount(); ++r) {
        departments::ManagementKey k;
        k.konto = keys_->valueAt(r, 0).toString().trimmed();
        k.dzial = static_cast<int>(keys_->valueAt(r, 1).toInt());
        k.procent = keys_->valueAt(r, 2).toDouble();
        keys.push_back(k);
    }
    // The dialog closes only when the module reports success; otherwise it stays open with
    // everything the user entered.
    if (dmRWDzial().SaveManagementCosts(accounts, keys)) accept();
}

bool TfmAKDzKoszty::eventFilter(QObject* o, QEvent* e) {
    // The type is tested first for a reason: other events can arrive while the constructor runs
    // and the grid pointers are still null.
    if (e->type() == QEvent::KeyPress) {
        for (widgets::DBGrid* g : {accountGrid_, keyGrid_}) {
            if (o != g->view()) continue;
            data::DataSet& ds = *g->dataSet();
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Insert) {
                ds.append();
                // The blank row is posted at once, so the set is back in Browse state and the user
                // fills the row in afterwards.
                ds.post();
                return true;
            }
            // Delete goes without a question, as the change reaches only the copy until it is
            // saved. On an empty grid the key passes on to the base class.
            if (key == Qt::Key_Delete && !ds.isEmpty()) {
                ds.remove();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace statements
