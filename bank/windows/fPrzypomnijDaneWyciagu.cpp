/*
 * Shows a small modal dialog that takes a statement number and date from two globals, lets the
 * user correct them and writes them back on confirmation. Pokaz builds the window, fills it
 * through FormShow and runs it. The number field's event filter handles Enter, and btn1Click
 * stores the values and closes the dialog if the date passes the month check.
 */
#include "bank/windows/fPrzypomnijDaneWyciagu.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/widgets/Buttons.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace bank {

void TfmPrzypomnijDaneWyciagu::Pokaz(const QVariantList&) {
    TfmPrzypomnijDaneWyciagu w(QApplication::activeWindow());
    w.FormShow();
    core::interaction().execModal(w);
}

TfmPrzypomnijDaneWyciagu::TfmPrzypomnijDaneWyciagu(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPrzypomnijDaneWyciagu"));
    setWindowTitle(QStringLiteral("Dane wyciągu"));
    auto* lay = new QFormLayout(this);
    ed1_ = new QLineEdit(this);
    ed1_->setObjectName(QStringLiteral("ed1"));
    ed1_->installEventFilter(this);
    date_ = new QDateEdit(this);
    date_->setObjectName(QStringLiteral("DateEdit1"));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    btn1_ = widgets::button(this, QStringLiteral("&Zatwierdź"), QStringLiteral("btn1"));
    lay->addRow(QStringLiteral("Numer wyciągu"), ed1_);
    lay->addRow(QStringLiteral("Data raportu"), date_);
    lay->addRow(btn1_);
    connect(btn1_, &QPushButton::clicked, this, [this] { btn1Click(); });
}

void TfmPrzypomnijDaneWyciagu::FormShow() {
    const core::Globals& gl = core::g();
    ed1_->setText(gl.ImportReportNumber);
    // An invalid stored date is skipped, so the field keeps the date it was built with.
    if (gl.ImportReportDate.isValid()) date_->setDate(gl.ImportReportDate);
    btn1_->setFocus();
}

void TfmPrzypomnijDaneWyciagu::ed1KeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) date_->setFocus();
}

void TfmPrzypomnijDaneWyciagu::btn1Click() {
    core::Globals& gl = core::g();
    // Both globals are written before the month check, so a refused date stays in them while the
    // dialog remains open.
    gl.ImportReportNumber = ed1_->text();
    gl.ImportReportDate = date_->date();
    if (core::CheckDateInActiveMonth(date_->date())) accept();
}

bool TfmPrzypomnijDaneWyciagu::eventFilter(QObject* o, QEvent* e) {
    if (o == ed1_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ed1KeyDown(key);
            // Returning true stops Enter here; passed on, it could press the dialog's default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace bank
