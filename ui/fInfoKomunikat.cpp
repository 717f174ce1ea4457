/*
 * A frameless modal box that shows the shared InfoMessage text and beeps until it is closed. The
 * caller fills InfoMessage and calls Pokaz; showing the box loads the text and starts the timer,
 * closing it stops the timer.
 */
#include "ui/fInfoKomunikat.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "platform/widgets/Buttons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

TfmInfoKomunikat::TfmInfoKomunikat(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TfmInfoKomunikat"));
    setWindowTitle(QStringLiteral("KOMUNIKAT"));
    resize(536, 122);
    auto* lay = new QVBoxLayout(this);
    panel_ = new QLabel(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setAlignment(Qt::AlignCenter);
    panel_->setWordWrap(true);
    QFont f = panel_->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    panel_->setFont(f);
    lay->addWidget(panel_, 1);
    auto* bottom = new QHBoxLayout;
    auto* ok = widgets::button(this, QStringLiteral("&OK"), "btnOK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addStretch();
    lay->addLayout(bottom);
    // Only prepared here; showEvent starts it, so a box that was built but not shown stays silent.
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [] { QApplication::beep(); });
}

// The text is read on showing, not on building, so InfoMessage may still be set in between.
void TfmInfoKomunikat::showEvent(QShowEvent* e) {
    panel_->setText(core::g().InfoMessage);
    timer_->start();
    QDialog::showEvent(e);
}

// QDialog sends both accept() and reject() through done(), so Escape ends the beeping as well as
// the button.
void TfmInfoKomunikat::done(int r) {
    timer_->stop();
    QDialog::done(r);
}

void TfmInfoKomunikat::Pokaz() {
    TfmInfoKomunikat dlg(QApplication::activeWindow());
    core::interaction().execModal(dlg);
}

} // namespace ui
