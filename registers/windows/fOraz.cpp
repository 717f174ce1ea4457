/*
 * Edits the name, address and tax numbers of a one-off contractor directly in an invoice header.
 * The constructor fills seven fields from the header columns, and Accept writes them back before
 * closing the dialog. An event filter on the fields lets Enter walk through them to the confirm
 * button.
 */
#include "registers/windows/fOraz.h"

#include "base/interaction/Interaction.h"
#include "platform/widgets/Buttons.h"
#include "registers/entry/InvoiceEntry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace registers {

namespace {
// The fields in tab order and the header columns they show.
const char* const kCaptions[7] = {"Nazwa", "Nazwa cd", "Kod pocztowy", "Miasto", "Ulica", "NIP", "Regon"};
// The three arrays share one index with edits_: entry 2 is "Kod pocztowy", EditPoczta and
// KOD_POCZTA. Reordering one alone would put values into the wrong column.
const char* const kNames[7] = {"EditNazwa", "EditNazwaCd", "EditPoczta", "EditMiasto",
                               "EditUlica", "EditNIP",     "EditRegon"};
const char* const kColumns[7] = {"NAZWA1", "NAZWA2", "KOD_POCZTA", "MIASTO", "ULICA", "NIP", "REGON"};
} // namespace

TfmOraz::TfmOraz(entry::InvoiceHeader& header, QWidget* parent) : QDialog(parent), header_(header) {
    setWindowTitle(QStringLiteral("Kontrahent jednorazowy"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (int i = 0; i < 7; ++i) {
        edits_[i] = new QLineEdit(this);
        edits_[i]->setObjectName(QLatin1String(kNames[i]));
        edits_[i]->setText(header_.text(QLatin1String(kColumns[i])));
        edits_[i]->installEventFilter(this);
        form->addRow(QString::fromUtf8(kCaptions[i]), edits_[i]);
    }
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnOk_ = widgets::button(this, QStringLiteral("&Zatwierdz"), "BitBtn1");
    btnCancel_ = widgets::button(this, QStringLiteral("&Rezygnuj"), "BitBtn2");
    buttons->addWidget(btnOk_);
    buttons->addWidget(btnCancel_);
    root->addLayout(buttons);
    connect(btnOk_, &QPushButton::clicked, this, &TfmOraz::Accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// False means the header was left as it was, since only Accept writes to it.
bool TfmOraz::Edit(entry::InvoiceHeader& header, QWidget* parent) {
    TfmOraz dialog(header, parent);
    return core::interaction().execModal(dialog) == QDialog::Accepted;
}

// Differs from QDialog::accept by its capital letter alone. Calling accept() directly would close
// the dialog as accepted without writing the fields.
void TfmOraz::Accept() { // NOLINT(bugprone-virtual-near-miss)
    for (int i = 0; i < 7; ++i)
        header_.set(QLatin1String(kColumns[i]), edits_[i]->text());
    accept();
}

bool TfmOraz::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        for (int i = 0; i < 7; ++i) {
            if (o != edits_[i]) continue;
            // Escape is handled here for the first field only; from the others it goes on to the
            // normal handling.
            if (key == Qt::Key_Escape && i == 0) {
                reject();
                return true;
            }
            // Field 2 passes the focus to field 3, and the last one, 6, to the confirm button.
            // Answering true consumes the key, which would otherwise reach the dialog and could
            // press its default button.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The postal code moves on to the town, every field to the next.
                (i + 1 < 7 ? static_cast<QWidget*>(edits_[i + 1]) : btnOk_)->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace registers
