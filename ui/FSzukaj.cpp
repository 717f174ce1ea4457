/*
 * Builds two search dialogs that only gather input: one takes a value and a field, the other a
 * table of fields and values. Both use the same helpers for the option boxes and the button row,
 * which hand the created widgets back through reference arguments into the public members. The
 * buttons end the dialog with accept or reject and no search is run here; the answers stay in the
 * members for the caller to read.
 */
#include "ui/FSzukaj.h"
#include "platform/widgets/Buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {
// The partial box gets no object name here; each constructor names it after the call, once its
// pointer has been set.
QGroupBox* optionsBox(QWidget* parent, const QString& partialCaption, QCheckBox*& caseSensitive,
                      QCheckBox*& partial) {
    auto* box = new QGroupBox(QStringLiteral("Opcje"), parent);
    auto* l = new QVBoxLayout(box);
    caseSensitive = new QCheckBox(QStringLiteral("Uwzględniaj wielkość liter"), box);
    caseSensitive->setObjectName(QStringLiteral("cbCaseSensitive"));
    partial = new QCheckBox(partialCaption, box);
    l->addWidget(caseSensitive);
    l->addWidget(partial);
    return box;
}

QHBoxLayout* buttonRow(QDialog* dlg, QPushButton*& ok, QPushButton*& cancel) {
    auto* row = new QHBoxLayout;
    ok = widgets::button(dlg, QStringLiteral("&Szukaj"), "btnSzukaj");
    // Enter in a field presses the default button and so accepts the dialog.
    ok->setDefault(true);
    cancel = widgets::button(dlg, QStringLiteral("Anuluj"), "btnAnuluj");
    QObject::connect(ok, &QPushButton::clicked, dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
} // namespace

TfmSzukaj::TfmSzukaj(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmSzukaj"));
    setWindowTitle(QStringLiteral("Szukanie rekordu"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edWartosc = new QLineEdit(this);
    edWartosc->setObjectName(QStringLiteral("edWartosc"));
    cbPole = new QComboBox(this);
    cbPole->setObjectName(QStringLiteral("cbPole"));
    cbPole->setEditable(false);
    form->addRow(QStringLiteral("Wartość"), edWartosc);
    form->addRow(QStringLiteral("Pole"), cbPole);
    lay->addLayout(form);
    lay->addWidget(optionsBox(this, QStringLiteral("Szukanie przybliżone"), cbCaseSensitive, cbPartialKey));
    cbPartialKey->setObjectName(QStringLiteral("cbPartialKey"));
    cbPartialKey->setChecked(true);
    lay->addLayout(buttonRow(this, btnSzukaj, btnAnuluj));
    // The decimal point of a typed number is a full stop, whatever key gave it.
    connect(edWartosc, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!t.contains(u',')) return;
        // setText moves the cursor to the end, hence the saved position, which stays valid because
        // the length is unchanged: "1,5" with the cursor at 2 becomes "1.5" with the cursor at 2.
        // setText does not emit textEdited, so the handler does not call itself.
        const int pos = edWartosc->cursorPosition();
        QString fixed = t;
        fixed.replace(u',', u'.');
        edWartosc->setText(fixed);
        edWartosc->setCursorPosition(pos);
    });
    edWartosc->setFocus();
}

TfmSzukajPoIndeksie::TfmSzukajPoIndeksie(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmSzukajPoIndeksie"));
    setWindowTitle(QStringLiteral("Szukanie rekordu"));
    auto* lay = new QVBoxLayout(this);
    // The table starts with its two columns and no rows; the rows have to be added from outside.
    sgWarunek = new QTableWidget(0, 2, this);
    sgWarunek->setObjectName(QStringLiteral("sgWarunek"));
    sgWarunek->setHorizontalHeaderLabels({QStringLiteral("Pole"), QStringLiteral("Wartość")});
    sgWarunek->setColumnWidth(0, 170);
    sgWarunek->setColumnWidth(1, 170);
    sgWarunek->verticalHeader()->hide();
    lay->addWidget(sgWarunek);
    lay->addWidget(optionsBox(this, QStringLiteral("Szukanie przybliżone"), cbCaseSensitive, cbPartialKey));
    cbPartialKey->setObjectName(QStringLiteral("cbPartialKey"));
    cbPartialKey->setChecked(true);
    lay->addLayout(buttonRow(this, btnSzukaj, btnAnuluj));
}

} // namespace ui
