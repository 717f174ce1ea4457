/*
 * Asks a yes/no question in a modal dialog and hands the answer back as a bool. AskQuestion builds
 * the dialog on the stack, runs it through the interaction layer and compares the result with
 * Accepted, which the TAK button gives. The button that starts with the focus depends on the
 * shared text in core::g(), so that text has to be set before the dialog is built.
 */
#include "ledger/windows/fPTN.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "platform/widgets/Buttons.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledger {

TfmPTN::TfmPTN(const QString& question, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPTN"));
    setWindowTitle(QStringLiteral("Pytanie"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* root = new QVBoxLayout(this);
    label_ = new QLabel(question, this);
    label_->setObjectName(QStringLiteral("Pytanie"));
    label_->setAlignment(Qt::AlignCenter);
    root->addWidget(label_);
    yes_ = widgets::button(this, QStringLiteral("&TAK"), "TAK");
    no_ = widgets::button(this, QStringLiteral("&NIE"), "NIE");
    // The buttons stand at one third and two thirds of the width.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(yes_);
    row->addStretch(1);
    row->addWidget(no_);
    row->addStretch(1);
    root->addLayout(row);
    // A long question widens the dialog to the text.
    setMinimumWidth(std::max(300, QFontMetrics(label_->font()).horizontalAdvance(question) + 40));
    connect(yes_, &QPushButton::clicked, this, &QDialog::accept);
    connect(no_, &QPushButton::clicked, this, &QDialog::reject);
    // Capital "NIE" anywhere in the shared text makes NIE the default, so a plain Enter answers
    // no; other text, also an empty one, favours TAK.
    QPushButton* focused = core::g().SharedText.contains(QStringLiteral("NIE")) ? no_ : yes_;
    focused->setDefault(true);
    focused->setFocus();
}

bool AskQuestion(const QString& question) {
    TfmPTN dialog(question);
    return core::interaction().execModal(dialog) == QDialog::Accepted;
}

} // namespace ledger
