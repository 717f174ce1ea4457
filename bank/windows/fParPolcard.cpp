/*
 * Asks for the document numbers of a posting, offering the given texts as a start, and hands them
 * back through texts(). The button copies the fields into accepted_ and sets confirmed_, which
 * decides what texts() returns; Enter leads from field to field and then to that button.
 */
#include "bank/windows/fParPolcard.h"

#include "platform/widgets/Buttons.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace bank {

TfmParPolcard::TfmParPolcard(const cards::PostingTexts& texts, const QString& caption1,
                             const QString& caption2, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("fmParPolcard"));
    setWindowTitle(QStringLiteral("Parametry"));
    auto* lay = new QVBoxLayout(this);
    // Each field gets the event filter here, which is what brings its Enter key to eventFilter.
    const auto edit = [this](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        return e;
    };
    gb1_ = new QGroupBox(caption1, this);
    gb1_->setObjectName(QStringLiteral("GB1"));
    auto* f1 = new QFormLayout(gb1_);
    f1->addRow(QStringLiteral("Nr dowodu księgowego"), edDowod1_ = edit("edDowod1", texts.document));
    f1->addRow(QStringLiteral("Nr dokumentu"), edDok1_ = edit("edDok1", texts.kpkw));
    lay->addWidget(gb1_);
    gb2_ = new QGroupBox(caption2, this);
    gb2_->setObjectName(QStringLiteral("GB2"));
    auto* f2 = new QFormLayout(gb2_);
    f2->addRow(QStringLiteral("Nr dowodu księgowego"), edDowod2_ = edit("edDowod2", texts.document2));
    lay->addWidget(gb2_);
    zatwierdz_ = widgets::button(this, QStringLiteral("&Zatwierdź"), "btnZatwierdz");
    zatwierdz_->setAutoDefault(false);
    lay->addWidget(zatwierdz_);
    // The second document number is shown, then emptied for the user to type.
    edDowod2_->clear();
    // The values are positional and follow PostingTexts: document, kpkw, document2.
    connect(zatwierdz_, &QPushButton::clicked, this, [this] {
        confirmed_ = true;
        accepted_ = {edDowod1_->text(), edDok1_->text(), edDowod2_->text()};
        accept();
    });
}

// Without confirmation a second number already typed is dropped, while edits to the first two
// fields still count.
cards::PostingTexts TfmParPolcard::texts() const {
    if (confirmed_) return accepted_;
    return {edDowod1_->text(), edDok1_->text(), QString()};
}

bool TfmParPolcard::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == edDowod1_)
                edDok1_->setFocus();
            else if (o == edDok1_)
                edDowod2_->setFocus();
            else if (o == edDowod2_)
                zatwierdz_->setFocus();
            // Enter is consumed in the fields, so it only moves the focus and does not reach the
            // dialog's own handling of the key.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace bank
