/*
 * Shows a modal dialog with the stored two-line text and a list of users to tick, then hands both
 * to SendBroadcast. The constructor loads everything once through fill(), and Send() reads the
 * values back from the same widgets. Grid rows and ids_ share one index, which is how a row finds
 * its user id, so the two must be filled and ordered together.
 */
#include "admin/windows/fPrzygKomunikat.h"

#include "admin/messages/Broadcast.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/ErrorTexts.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/NamedWidgets.h"

#include <QApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace admin {

TfmPrzygKomunikat::TfmPrzygKomunikat(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmPrzygKomunikat"));
    setWindowTitle(QStringLiteral("Wyślij komunikat do użytkowników programu"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Edit1 = widgets::lineEdit(this, QString(), "Edit1");
    Edit2 = widgets::lineEdit(this, QString(), "Edit2");
    // As wide as the stored texts.
    Edit1->setMaxLength(70);
    Edit2->setMaxLength(70);
    form->addRow(QStringLiteral("Komunikat"), Edit1);
    form->addRow(QString(), Edit2);
    root->addLayout(form);
    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Wybór"), QStringLiteral("NAZWISKO"), QStringLiteral("Imie")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    root->addWidget(DBGrid1, 1);
    btnWyslij = widgets::button(this, QStringLiteral("Wyślij komunikat do użytkowników"), "btnWyslij");
    root->addWidget(btnWyslij);
    connect(btnWyslij, &QPushButton::clicked, this, &TfmPrzygKomunikat::Send);
    fill();
    resize(560, 480);
}

TfmPrzygKomunikat::~TfmPrzygKomunikat() = default;

void TfmPrzygKomunikat::Pokaz() {
    TfmPrzygKomunikat w(QApplication::activeWindow());
    core::interaction().execModal(w);
}

// A database error is shown and ends the loading, so the dialog still opens; any other exception
// goes on to the caller.
void TfmPrzygKomunikat::fill() {
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    try {
        const BroadcastText text = StoredBroadcast(db);
        Edit1->setText(text.line1.trimmed());
        Edit2->setText(text.line2.trimmed());
        // Read before the grid is sized: if this fails, the grid keeps zero rows and ids_ stays
        // empty, although the two text lines are already set.
        const auto users = BroadcastRecipients(db);
        DBGrid1->setRowCount(int(users.size()));
        ids_.clear();
        for (int r = 0; r < int(users.size()); ++r) {
            const BroadcastRecipient& u = users.at(size_t(r));
            ids_.push_back(u.id);
            auto* tick = new QTableWidgetItem;
            // ItemIsUserCheckable lets a click flip the mark. NoEditTriggers on the grid only
            // keeps text editors from opening.
            tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            tick->setCheckState(u.chosen ? Qt::Checked : Qt::Unchecked);
            DBGrid1->setItem(r, 0, tick);
            DBGrid1->setItem(r, 1, new QTableWidgetItem(u.surname));
            DBGrid1->setItem(r, 2, new QTableWidgetItem(u.firstName));
        }
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

// Sends every row, ticked or not, with its state in the last value. With three users and only the
// second ticked, SendBroadcast gets three records, of which the middle one is chosen. The dialog
// stays open afterwards, so the text can be changed and sent again.
void TfmPrzygKomunikat::Send() {
    std::vector<BroadcastRecipient> recipients;
    recipients.reserve(size_t(DBGrid1->rowCount()));
    for (int r = 0; r < DBGrid1->rowCount(); ++r)
        recipients.push_back({ids_.at(size_t(r)), DBGrid1->item(r, 1)->text(), DBGrid1->item(r, 2)->text(),
                              DBGrid1->item(r, 0)->checkState() == Qt::Checked});
    try {
        SendBroadcast(core::dmBazaFB().IBDatabaseZORV(), {Edit1->text(), Edit2->text()}, recipients);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

} // namespace admin
