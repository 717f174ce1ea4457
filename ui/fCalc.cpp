/*
 * Runs a calculator that works strictly from left to right, without operator precedence: 2 + 3 * 4
 * gives 20. Buttons and keyboard both end in TfCalc::pressKey(), which passes the key to
 * TCalcEngine and then shows the engine's display text. The engine keeps the number being typed as
 * text and folds it into an accumulator when the next operator arrives. The result key publishes
 * the amount through the globals before the dialog closes, because closing writes the remembered
 * caller's amount back.
 */
#include "ui/fCalc.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/widgets/Buttons.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>

namespace ui {

// ---- the arithmetic ----

QString TCalcEngine::numberText(double v) {
    if (v == 0) return QStringLiteral("0");
    // Twelve decimals are written and the trailing zeros cut: 2.5 becomes "2.500000000000" and
    // then "2.5".
    QString s = QString::number(v, 'f', 12);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    // A tiny negative such as -1e-13 rounds to "-0.000000000000" and is cut down to "-0", which is
    // shown as plain zero.
    return s == u"-0" ? QStringLiteral("0") : s;
}

double TCalcEngine::textNumber(const QString& text) {
    QString s = text;
    s.remove(u' ');
    // Only the first separator becomes the point, so "1,5" reads as 1.5, while "1,234.5" turns
    // into "1.234.5", fails to parse and counts as 0.
    const qsizetype p = s.indexOf(QRegularExpression(QStringLiteral("[.,]")));
    if (p >= 0) s[p] = u'.';
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : 0;
}

// Leaves the accumulator and the last operand alone; clearAll() zeroes them itself.
void TCalcEngine::reset() {
    decimal_ = false;
    count_ = 0;
    state_ = QStringLiteral("NONE");
    pending_ = u' ';
    display_ = QStringLiteral("0");
}

double TCalcEngine::displayValue() const {
    return textNumber(display_);
}

void TCalcEngine::digit(int d) {
    // Any state other than NUMS means the display holds a result, a lone sign or a cleared entry,
    // so the digit starts a new number.
    if (state_ != u"NUMS") {
        display_ = QStringLiteral("0");
        decimal_ = false;
    }
    // After the point, digits are appended as text, since numberText() would cut "1.0" to "1" and
    // 1.05 could not be typed. Before it, the round trip drops the leading zero: "07" becomes "7".
    if (decimal_)
        display_ += QString::number(d);
    else
        display_ = numberText(textNumber(display_ + QString::number(d)));
    if (state_ == u"NEG") display_.prepend(u'-');
    state_ = QStringLiteral("NUMS");
}

void TCalcEngine::decimalPoint() {
    if (state_ != u"NUMS") display_ = QStringLiteral("0");
    if (!decimal_) display_ += u'.';
    decimal_ = true;
    state_ = QStringLiteral("NUMS");
}

void TCalcEngine::op(QChar c) {
    const QString operandText = display_;
    // count_ is the number of operands at hand. It rises only after typed digits, so pressing a
    // second operator such as "*" after "+" replaces the pending one instead of calculating.
    if (state_ == u"NUMS") ++count_;
    if (count_ == 1) {
        acc_ = textNumber(display_);
        // A minus right after another operator is the sign of the next operand: 6 * - 2 = gives
        // -12. After "=" it is an ordinary subtraction from the result.
        if (c == u'-' && state_ != u"NUMS" && pending_ != u'=') {
            display_ = QStringLiteral("-");
            state_ = QStringLiteral("NEG");
        }
    } else if (count_ == 2) {
        operand_ = textNumber(operandText);
        // The operator applied is the one pressed before this operand; c only becomes pending
        // below. In 2 + 3 =, the "=" key carries out the "+" and shows 5.
        switch (pending_.unicode()) {
        case '*':
        case '%':
            acc_ *= operand_;
            break;
        case '+':
            acc_ += operand_;
            break;
        case '-':
            acc_ -= operand_;
            break;
        case '/':
            if (operand_ == 0)
                core::interaction().message(QStringLiteral("Can not Divide by zero"));
            else
                acc_ /= operand_;
            break;
        case '=':
            // A number typed after a result replaces it and starts a new calculation.
            acc_ = operand_;
            break;
        default:
            break;
        }
        display_ = numberText(static_cast<double>(acc_));
        // The result serves as the first operand of whatever follows.
        count_ = 1;
    } else if (count_ == 0 && c == u'-' && state_ != u"NEG") {
        // A minus before any number: the display reads "-0" until the first digit replaces it, so
        // 5 gives "-5".
        display_.prepend(u'-');
        state_ = QStringLiteral("NEG");
    }
    // While a sign waits for its digits, the earlier operator must stay pending.
    if (state_ != u"NEG") {
        state_ = QStringLiteral("None");
        pending_ = c;
    }
}

void TCalcEngine::percent() {
    display_ = numberText(textNumber(display_) / 100);
    state_ = QStringLiteral("None");
    pending_ = u'%';
    // The state is no longer NUMS, so op() would not count this operand; it is counted here. With
    // 200 * 10 the display becomes 0.1, and op() multiplies 200 by it to get 20.
    ++count_;
    decimal_ = true;
    op(u'=');
}

void TCalcEngine::plusMinus() {
    // Changes the text rather than the number, so typed zeros survive: "1.50" becomes "-1.50".
    const double v = textNumber(display_);
    if (v > 0)
        display_.prepend(u'-');
    else if (v < 0)
        display_.remove(0, 1);
    else
        display_ = QStringLiteral("0");
}

void TCalcEngine::clearEntry() {
    // The accumulator and pending operator stay, so 2 + 9 CE 3 = gives 5.
    display_ = QStringLiteral("0");
    decimal_ = false;
    state_ = QStringLiteral("CE");
}

void TCalcEngine::clearAll() {
    acc_ = operand_ = 0;
    reset();
}

// ---- the window ----

TfCalc::TfCalc(QWidget* parent) : QDialog(parent), callerAmount_(core::g().SharedAmount) {
    setObjectName(QStringLiteral("TfCalc"));
    setWindowTitle(QStringLiteral("Kalkulator"));
    setWindowFlags(Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    display_ = new QLineEdit(this);
    display_->setObjectName(QStringLiteral("eDisplay"));
    display_->setReadOnly(true);
    display_->setAlignment(Qt::AlignRight);
    grid->addWidget(display_, 0, 0, 1, 4);
    struct B {
        const char* name;
        const char* caption;
        int row, col;
    };
    const B buttons[] = {
        {"btn7", "7", 1, 0},        {"btn8", "8", 1, 1},          {"btn9", "9", 1, 2},
        {"btnDivide", " / ", 1, 3}, {"btn4", "4", 2, 0},          {"btn5", "5", 2, 1},
        {"btn6", "6", 2, 2},        {"btnMultiply", "*", 2, 3},   {"btn1", "1", 3, 0},
        {"btn2", "2", 3, 1},        {"btn3", "3", 3, 2},          {"btnMinus", " - ", 3, 3},
        {"btn0", "0", 4, 0},        {"btnDecimal", ".", 4, 1},    {"btnPlusMinus", "+/-", 4, 2},
        {"btnPlus", " + ", 4, 3},   {"btnClear", "C", 5, 0},      {"btnCancelEntry", "CE", 5, 1},
        {"btnPercent", "%", 5, 2},  {"btnEquals", "WYNIK", 5, 3}, {"Button1", "Wyjscie", 6, 3},
    };
    for (const B& b : buttons) {
        auto* btn = widgets::button(this, QString::fromLatin1(b.caption), b.name);
        // A focused auto-default button would take Enter for itself instead of leaving it to
        // keyPressEvent() as the result key.
        btn->setAutoDefault(false);
        grid->addWidget(btn, b.row, b.col);
        const QString caption = btn->text();
        connect(btn, &QPushButton::clicked, this, [this, caption] { pressKey(caption); });
        if (QByteArray(b.name) == "btnPercent") btn->setEnabled(false); // reachable from the keyboard
        if (caption.trimmed().size() == 1 && QStringLiteral("+-*/").contains(caption.trimmed()))
            operatorButtons_ << btn;
    }
    refresh();
}

void TfCalc::refresh() {
    display_->setText(engine_.display());
}

void TfCalc::pressKey(const QString& caption) {
    // Captions such as " + " carry blanks; trimmed, they match the keys typed on the keyboard.
    const QString k = caption.trimmed();
    bool resetColours = false;
    if (k.size() == 1 && k[0].isDigit())
        engine_.digit(k[0].digitValue());
    else if (k == u"." || k == u",")
        engine_.decimalPoint();
    else if (k == u"+" || k == u"-" || k == u"*" || k == u"/") {
        engine_.op(k[0]);
        // Marks the last operator pressed in red. Digits leave the mark alone; clearing, the sign
        // key and the result remove it.
        for (QPushButton* b : operatorButtons_)
            b->setStyleSheet(b->text().trimmed() == k ? QStringLiteral("color: red") : QString());
    } else if (k == u"%")
        engine_.percent();
    else if (k == u"+/-") {
        engine_.plusMinus();
        resetColours = true;
    } else if (k == u"CE") {
        engine_.clearEntry();
        resetColours = true;
    } else if (k == u"C") {
        engine_.clearAll();
        resetColours = true;
    } else if (k == u"WYNIK" || k == u"=") {
        resetColours = true;
        onResult();
    } else if (k == u"Wyjscie") {
        reject();
    }
    if (resetColours)
        for (QPushButton* b : operatorButtons_)
            b->setStyleSheet(QString());
    refresh();
}

void TfCalc::onResult() {
    engine_.op(u'=');
    core::g().SharedAmount = engine_.displayValue();
    core::g().SharedText4 = engine_.display();
    // Must precede accept(): that call reaches done(), which writes callerAmount_ into
    // SharedAmount and would otherwise undo the result.
    callerAmount_ = core::g().SharedAmount;
    refresh();
    accept();
}

void TfCalc::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Backspace:
        pressKey(QStringLiteral("CE"));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pressKey(QStringLiteral("WYNIK"));
        return;
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Delete:
        pressKey(QStringLiteral("C"));
        return;
    // The N key enters the decimal point, just as "." and "," do.
    case Qt::Key_N:
        pressKey(QStringLiteral("."));
        return;
    default:
        break;
    }
    const QString t = e->text();
    if (t.size() == 1 && (t[0].isDigit() || QStringLiteral("%*+-/.,=").contains(t[0]))) {
        pressKey(t);
        return;
    }
    QDialog::keyPressEvent(e);
}

// Accepting and rejecting both pass through here, so the amount is settled and the window position
// stored on either way out. The position is written only while the database is connected.
void TfCalc::done(int r) {
    // Without "WYNIK" the caller's amount stays as it was.
    core::g().SharedAmount = callerAmount_;
    core::TParam& p = core::ParamStore();
    if (core::hasDmBazaFB() && core::dmBazaFB().connected()) {
        p.WriteGlobalValue(QStringLiteral("KLAWIATURA_CALCLEFT"), QStringLiteral("KLAWIATURA"), x(),
                           core::KindInteger);
        p.WriteGlobalValue(QStringLiteral("KLAWIATURA_CALCTOP"), QStringLiteral("KLAWIATURA"), y(),
                           core::KindInteger);
    }
    QDialog::done(r);
}

} // namespace ui
