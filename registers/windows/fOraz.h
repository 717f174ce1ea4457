#pragma once
// "Kontrahent jednorazowy": the name, address and identifiers of a
// contractor without a card, written into the invoice header on
// "&Zatwierdz".

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace registers::entry {
class InvoiceHeader;
}

namespace registers {

class TfmOraz : public QDialog {
    Q_OBJECT
public:
    explicit TfmOraz(entry::InvoiceHeader& header, QWidget* parent = nullptr);
    // Shown modally through the interaction layer; true when the data were taken.
    static bool Edit(entry::InvoiceHeader& header, QWidget* parent = nullptr);

    QLineEdit* field(int i) const { return edits_[i]; }
    QPushButton* acceptButton() const { return btnOk_; }
    QPushButton* cancelButton() const { return btnCancel_; }
    void Accept(); // NOLINT(bugprone-virtual-near-miss): the dialog's own "OK", not QDialog::accept

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    entry::InvoiceHeader& header_;
    QLineEdit* edits_[7];
    QPushButton *btnOk_, *btnCancel_;
};

} // namespace registers
