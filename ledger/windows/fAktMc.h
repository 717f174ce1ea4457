#pragma once
// "Ustawienie aktywnego miesiąca": the month and year of the active month,
// with steps to the month before and after, December of the year before and
// the month of today. Opened modally by the main window's month button.

#include <QDialog>

class QComboBox;
class QSpinBox;
class QPushButton;

namespace ledger {

class TfmAktMc : public QDialog {
    Q_OBJECT
public:
    explicit TfmAktMc(QWidget* parent = nullptr);

    // The dialog through the interaction layer.
    static void Run();

    QComboBox* cbxMC() const { return month_; }
    QSpinBox* edRok() const { return year_; }
    QPushButton* btnPrior() const { return prior_; }
    QPushButton* btnNext() const { return next_; }
    QPushButton* btnXII() const { return december_; }
    QPushButton* btnAkt_Mc() const { return today_; }
    QPushButton* btnZatwierdz() const { return confirm_; }

    void FormActivate();
    void btnZatwierdzClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString chosen() const;
    void choose(const QString& monthText);

    QComboBox* month_;
    QSpinBox* year_;
    QPushButton* prior_;
    QPushButton* next_;
    QPushButton* december_;
    QPushButton* today_;
    QPushButton* confirm_;
};

} // namespace ledger
