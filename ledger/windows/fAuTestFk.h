#pragma once
// "AUTOTESTOWANIE OBROTÓW W FK": a month of the fiscal year chosen from a
// list; its balances rebuilt from the ledger lines, the year's empty amounts
// repaired, or the cash-balance check opened for it.

#include <QDialog>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ledger {

class TfmAuTestFk : public QWidget {
    Q_OBJECT
public:
    TfmAuTestFk();
    ~TfmAuTestFk() override;

    static TfmAuTestFk* Pokaz();
    static TfmAuTestFk* instance();

    // The month items in their order, and the chosen one (empty when none).
    QStringList items() const;
    QString chosenItem() const;
    void choose(int index);

    void btnStartClick();
    void btnSprSaldaClick();
    void SprawdzNull();

private:
    QButtonGroup* months_;
    QList<QRadioButton*> buttons_;
};

// "Sprawdzenie sald w kasach": the counter-lines of every cash register
// rebuilt for the period handed over.
class TfmSprSaldaKasy : public QDialog {
    Q_OBJECT
public:
    explicit TfmSprSaldaKasy(const QString& period, QWidget* parent = nullptr);

    QLabel* label1() const { return label1_; }
    QLabel* label2() const { return label2_; }
    void btnSprSaldaClick();

private:
    QString period_;
    QLabel* label1_;
    QLabel* label2_;
    QPushButton* check_;
    QPushButton* exit_;
};

} // namespace ledger
