#include "platform/widgets/Edits.h"

#include "base/interaction/Interaction.h"
#include "platform/data/DateMask.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QValidator>

namespace widgets {

// ---------------------------------------------------------------- DateEdit

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(data::dateTypingMask());
}

bool DateEdit::isBlank() const {
    QString digits = text();
    digits.remove(u'.');
    return digits.trimmed().isEmpty();
}

QDate DateEdit::date() const {
    if (isBlank()) return {};
    return QDate::fromString(text(), QStringLiteral("dd.MM.yyyy"));
}

void DateEdit::setDate(const QDate& d) {
    setText(d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString());
}

// ---------------------------------------------------------------- CurrencyEdit

CurrencyEdit::CurrencyEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    static const QRegularExpression re(QStringLiteral("^-?[0-9 ]*([.,][0-9]{0,2})?$"));
    setValidator(new QRegularExpressionValidator(re, this));
}

std::optional<core::Money> CurrencyEdit::value() const {
    QString t = text();
    t.remove(u' ');
    if (t.isEmpty()) return std::nullopt;
    return core::Money::parse(t);
}

QString CurrencyEdit::format(const core::Money& m) {
    return data::formatNumber(m.toDecimal(), QStringLiteral("### ### ### ##0.00"));
}

void CurrencyEdit::setValue(const core::Money& m) {
    setText(format(m));
}

void CurrencyEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (e->reason() == Qt::PopupFocusReason) return; // back from a menu of the edit: as it was
    fresh_ = true;
    selectAll();
    // The click's own press comes after this and would put the cursor among the digits.
    selectOnClick_ = e->reason() == Qt::MouseFocusReason;
}

void CurrencyEdit::mousePressEvent(QMouseEvent* e) {
    if (selectOnClick_ && e->button() == Qt::LeftButton) {
        selectOnClick_ = false;
        selectAll();
        return;
    }
    selectOnClick_ = false;
    QLineEdit::mousePressEvent(e);
}

void CurrencyEdit::keyPressEvent(QKeyEvent* e) {
    const QString typed = e->text();
    const bool character = !typed.isEmpty() && typed.at(0).isPrint() &&
                           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!character) {
        // Moving about or deleting within the amount is editing it, not starting a new one.
        if (e->key() != Qt::Key_Shift && e->key() != Qt::Key_Control && e->key() != Qt::Key_Alt)
            fresh_ = false;
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (fresh_ && selectedText() != text()) selectAll();
    fresh_ = false;
    // What the key would make of the amount: refused aloud, never silently.
    QString would = text();
    int at = cursorPosition();
    if (hasSelectedText()) {
        at = selectionStart();
        would.remove(at, static_cast<int>(selectedText().size()));
    }
    would.insert(at, typed);
    if (const QValidator* v = validator(); v && v->validate(would, at) == QValidator::Invalid) {
        core::interaction().beep();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void CurrencyEdit::focusOutEvent(QFocusEvent* e) {
    if (auto v = value()) setValue(*v);
    QLineEdit::focusOutEvent(e);
}

// ---------------------------------------------------------------- DBEdit

namespace {
// A masked edit keeps its separators when cleared: nothing typed is no value.
bool holdsNothing(const QLineEdit& e) {
    if (e.inputMask().isEmpty()) return false;
    for (QChar c : e.text())
        if (c.isLetterOrNumber()) return false;
    return true;
}
} // namespace

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
    // Connected before any window's own handler: a window that reshapes what
    // is typed (upper case, say) with setText clears isModified(), yet what
    // it shows is still the user's change and must be written.
    connect(this, &QLineEdit::textEdited, this, [this] { typed_ = true; });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (isModified() || typed_) updateRecord();
    });
}

void DBEdit::setDataField(data::DataSet* ds, const QString& field) {
    for (const auto& c : links_)
        disconnect(c);
    links_.clear();
    ds_ = ds;
    field_ = field;
    if (ds_) {
        links_ << connect(ds_, &data::DataSet::currentChanged, this, [this] { refresh(); });
        links_ << connect(ds_, &data::DataSet::rowsReset, this, [this] { refresh(); });
        links_ << connect(ds_, &data::DataSet::rowChanged, this, [this](int row) {
            if (row == ds_->recNo()) refresh();
        });
        links_ << connect(ds_, &QObject::destroyed, this, [this] {
            links_.clear();
            ds_ = nullptr;
        });
    }
    refresh();
}

void DBEdit::refresh() {
    const int i = ds_ && ds_->active() ? ds_->fieldIndex(field_) : -1;
    if (i < 0) {
        setText(QString());
        return;
    }
    // The field's mask shapes what is typed (a date as day.month.year).
    const QString& mask = ds_->field(i).editMask;
    if (inputMask() != mask) setInputMask(mask);
    setText(ds_->text(field_));
    setModified(false);
    typed_ = false;
}

bool DBEdit::updateRecord() {
    if (!ds_ || !ds_->active()) return false;
    try {
        if (ds_->state() == data::DataSet::State::Browse) ds_->edit();
        ds_->setValue(field_, holdsNothing(*this) ? fb::Value() : fb::Value(text()));
        setModified(false);
        typed_ = false;
        return true;
    } catch (const data::DataError& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
        return false;
    }
}

} // namespace widgets
