/*
 * Shows a text of several lines in a read-only memo inside a modal dialog. Pokaz creates the
 * window, has FormShow split the text into the memo, and runs it until the button, or Enter in the
 * memo, closes it.
 */
#include "core/windows/fKomunikat.h"

#include "base/interaction/Interaction.h"
#include "platform/widgets/Buttons.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

TfmKomunikat::TfmKomunikat(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmKomunikat"));
    setWindowTitle(QStringLiteral("KOMUNIKAT"));
    auto* lay = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Key presses go to the memo while it has the focus, so the dialog watches them here to let
    // Enter close the window.
    Memo1->installEventFilter(this);
    lay->addWidget(Memo1, 1);
    auto* ok = widgets::button(this, QStringLiteral("&OK"), "BitBtn1");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(ok);
}

void TfmKomunikat::Pokaz(const QString& text) {
    TfmKomunikat w(QApplication::activeWindow());
    w.FormShow(text);
    core::interaction().execModal(w);
}

void TfmKomunikat::FormShow(const QString& text) {
    Memo1->clear();
    // Empty parts are kept: "a\n\nb" gives three lines, the middle one blank.
    for (const QString& line : text.split(u'\n'))
        Memo1->appendPlainText(line);
}

bool TfmKomunikat::eventFilter(QObject* o, QEvent* e) {
    if (o == Memo1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Key_Return is the main key, Key_Enter the one on the numeric keypad. Returning true
        // keeps the key from the memo.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace admin
