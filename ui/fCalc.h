#pragma once
// The four-function calculator "Kalkulator": an entry window opens it next
// to an amount field; "WYNIK" hands the result back in SharedAmount and
// SharedText4. Closed without "WYNIK" it leaves the caller's amount as it was.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace ui {

// The calculator's arithmetic, apart from the window: keys in, display out.
class TCalcEngine {
public:
    TCalcEngine() { reset(); }
    void reset(); // the state when the window becomes active
    void digit(int d);
    void decimalPoint();
    // '+', '-', '*', '/' or '=' ("WYNIK"); a division by zero is reported
    // through the interaction layer and leaves the accumulator.
    void op(QChar c);
    void percent();
    void plusMinus();
    void clearEntry(); // "CE"
    void clearAll();   // "C"
    const QString& display() const { return display_; }
    // The display read as a number: blanks removed, "." or "," as the point, 0 when not a number.
    double displayValue() const;
    QChar lastOperator() const { return pending_; }

    // Display text of a number: a point, no thousands separators, no trailing zeros.
    static QString numberText(double v);
    static double textNumber(const QString& text);

private:
    QString display_;
    long double acc_ = 0, operand_ = 0;
    int count_ = 0;
    QString state_;
    QChar pending_ = u' ';
    bool decimal_ = false;
};

class TfCalc : public QDialog {
    Q_OBJECT
public:
    explicit TfCalc(QWidget* parent = nullptr);
    TCalcEngine& engine() { return engine_; }
    QLineEdit* eDisplay() const { return display_; }
    // Presses a button by its caption ("7", " + ", "WYNIK", "C"...).
    void pressKey(const QString& caption);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void refresh();
    void onResult();
    TCalcEngine engine_;
    QLineEdit* display_;
    double callerAmount_;
    QList<QPushButton*> operatorButtons_;
};

} // namespace ui
