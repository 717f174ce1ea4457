/*
 * Two modal date prompts that exchange their values with the caller through the shared globals.
 * The caller sets the proposed dates and the title or mode first, then calls AskPeriod or AskDate,
 * and reads the typed dates from the globals after a true result. The constructors read the
 * globals, so changes made to them later don't reach an open dialog. Event filters on the edits
 * give Enter its own meaning, ahead of the dialog's usual handling of that key.
 */
#include "ui/fGetDaty.h"
#include "base/types/DateText.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace ui {

namespace {
// The type is tested first because the cast is valid for key events only. Qt reports the main
// Enter and the keypad one as different keys, so both are compared.
bool isEnter(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}
// ZeroDate is a valid QDate that stands for "not set", so a validity test alone would let it
// through.
bool noDate(const QDate& d) {
    return !d.isValid() || d == core::ZeroDate();
}
} // namespace

// A mode not listed here, the empty one included, gets the general question about the period.
QString TfmGetDaty::CaptionFor(const QString& mode) {
    if (mode == u"ZATFA") return QStringLiteral("Faktury zatwierdzone ");
    if (mode == u"VRR") return QStringLiteral("Faktury niezapłacone w okresie");
    if (mode == u"FWALTZ") return QStringLiteral("Faktury - termin zapłaty w okresie");
    if (mode == u"FWAL_DF") return QStringLiteral("Faktury - wystawione w okresie");
    return QStringLiteral("Za jaki okres");
}

TfmGetDaty::TfmGetDaty(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmGetDaty"));
    auto* form = new QFormLayout(this);
    od_ = new widgets::DateEdit(this);
    od_->setObjectName(QStringLiteral("edOdDnia"));
    do_ = new widgets::DateEdit(this);
    do_->setObjectName(QStringLiteral("edDoDnia"));
    form->addRow(QStringLiteral("Od dnia"), od_);
    form->addRow(QStringLiteral("Do dnia"), do_);
    auto* ok = widgets::button(this, QStringLiteral("&Zatwierdź"), "btnZatwierdz");
    auto* cancel = widgets::button(this, QStringLiteral("&Rezygnuj"), "btnRezygnuj");
    form->addRow(widgets::buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &TfmGetDaty::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    od_->installEventFilter(this);
    do_->installEventFilter(this);

    // What showing does: the caption, the month's bounds for no proposed date, the edits.
    core::Globals& g = core::g();
    setWindowTitle(CaptionFor(g.PickListQuery));
    // The start date alone decides: when it is missing, both bounds are replaced, even if an end
    // date was proposed. The month's bounds go into the globals themselves, so they stay there
    // after a cancel too.
    if (noDate(g.RangeDateFrom)) {
        const QString month = g.ActiveMonth.isEmpty() ? core::ParamStore().ActiveMonth() : g.ActiveMonth;
        g.RangeDateFrom = core::PeriodFirstDate(month);
        g.RangeDateTo = core::PeriodLastDate(month);
    }
    od_->setDate(g.RangeDateFrom);
    // An unset end date goes to the edit as a null QDate, not as ZeroDate.
    do_->setDate(noDate(g.RangeDateTo) ? QDate() : g.RangeDateTo);
    od_->setFocus();
}

// Reached from the button and from Enter in the second edit. The globals are written before
// accept() closes the dialog, so the caller finds them filled.
void TfmGetDaty::confirm() {
    core::g().RangeDateFrom = od_->date();
    core::g().RangeDateTo = do_->date();
    accept();
}

// Enter walks from the first date to the second and confirms there. Returning true swallows the
// key, so the dialog doesn't handle the same press again.
bool TfmGetDaty::eventFilter(QObject* o, QEvent* e) {
    if (isEnter(e)) {
        if (o == od_) {
            do_->setFocus();
            return true;
        }
        if (o == do_) {
            confirm();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

TfmGetData::TfmGetData(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmGetData"));
    auto* form = new QFormLayout(this);
    data_ = new widgets::DateEdit(this);
    data_->setObjectName(QStringLiteral("edData"));
    form->addRow(data_);
    ok_ = widgets::button(this, QStringLiteral("&Zatwierdź"), "btnOk");
    auto* cancel = widgets::button(this, QStringLiteral("&Rezygnuj"), "btnRezygnuj");
    form->addRow(widgets::buttonRow({ok_, cancel}));
    connect(ok_, &QPushButton::clicked, this, [this] {
        core::g().RangeDateFrom = data_->date();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    data_->installEventFilter(this);

    const core::Globals& g = core::g();
    if (g.FormCommand == u"BLOKADY") resize(400, height());
    data_->setDate(g.RangeDateFrom);
    setWindowTitle(g.InfoMessage);
    data_->setFocus();
}

bool TfmGetData::eventFilter(QObject* o, QEvent* e) {
    // Here Enter moves on to the button instead of confirming, so the date isn't taken by the same
    // key press.
    if (o == data_ && isEnter(e)) {
        ok_->setFocus();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

bool AskPeriod() {
    TfmGetDaty d(QApplication::activeWindow());
    return core::interaction().execModal(d) == QDialog::Accepted;
}

bool AskDate() {
    TfmGetData d(QApplication::activeWindow());
    return core::interaction().execModal(d) == QDialog::Accepted;
}

} // namespace ui
