#pragma once
// "Wydruk wprowadzonych dokumentów": the ledger lines entered in the active
// month, register by register, with group sums and account subtotals, or
// only the subtotals.

#include "ledger_reports/documents/EnteredDocuments.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace ledger_reports {

class TfmWydrukDok : public QWidget {
    Q_OBJECT
public:
    TfmWydrukDok();
    ~TfmWydrukDok() override;

    static void pokaz();
    static TfmWydrukDok* instance();

    // The choice the window's controls make, the register and account lists
    // as last chosen.
    documents::Choices choices() const;

    QSpinBox* edOd;
    QSpinBox* edDo;
    QCheckBox* CbCalyMc;
    QList<QRadioButton*> rgSortowanie, rgRejestry, RGkonta;
    QLineEdit* edOdKonta;
    QLineEdit* edDoKonta;
    QLineEdit* edWybor;
    QLineEdit* edOperator;
    QCheckBox* CBtylkoSumy;
    QPushButton* btnPrzygotowanieWydruku;
    QLabel* czynnosc;
    QProgressBar* progress;

    // The multi-choices of registers and accounts (tests answer them): the
    // chosen values, or nothing when cancelled.
    std::function<std::optional<QStringList>(bool accounts)> chooser;

public slots:
    void btnPrzygotowanieWydrukuClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::optional<QStringList> choose(bool accounts);
    static int checked(const QList<QRadioButton*>& group);

    QWidget* rangePanel_;
    QList<int> registers_;
    QStringList accounts_;
};

} // namespace ledger_reports
