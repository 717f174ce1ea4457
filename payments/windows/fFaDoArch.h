#pragma once
// "ARCHIWOWANIE FAKTUR": the settled invoices of a period moved to the
// archive as wholes, by contractors and registers chosen; administrators
// bring the invoices of a period back. One window at a time.

#include "payments/archive/InvoiceArchive.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class DateEdit;
} // namespace widgets

namespace payments {

class TfmFaDoArch : public QWidget {
    Q_OBJECT
public:
    TfmFaDoArch();
    ~TfmFaDoArch() override;

    static TfmFaDoArch* instance();
    static void pokaz();

    // "Rozpocznij archiwowanie faktur".
    void StartArchiving();
    // "Powrót faktur z archiwum".
    void ReturnFromArchive();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    archive::ArchiveChoice choice() const;
    // The lists of "Wybrani z listy" and "Wybrane z listy"; false ends the command.
    bool pickContractors(archive::ArchiveChoice& c);
    bool pickRegisters(archive::ArchiveChoice& c);
    void setButtonsEnabled(bool on);

    QButtonGroup* rgtfTyp_ = nullptr;
    widgets::DateEdit* dateEdit1_ = nullptr;
    widgets::DateEdit* dateEdit2_ = nullptr;
    widgets::DateEdit* edDataZapl_ = nullptr;
    QButtonGroup* rg2_ = nullptr;
    QLineEdit* edK1_ = nullptr;
    QLineEdit* edK2_ = nullptr;
    QLineEdit* edWarunek_ = nullptr;
    QButtonGroup* rgtf_ = nullptr;
    QButtonGroup* rg3_ = nullptr;
    QLabel* lbKod_ = nullptr;
    QPushButton* btnStart_ = nullptr;
    QPushButton* btnPowrot_ = nullptr;
    QPushButton* btnWyjscie_ = nullptr;
};

} // namespace payments
