#pragma once
// "Wprowadzanie noty": one transfer-payment note, its header and the invoices
// it settles; adds lines, books the note, corrects and deletes lines and
// deletes the whole note. Shown modally by the notes list.

#include "payments/notes/TransferNotes.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}
namespace widgets {
class CurrencyEdit;
class DateEdit;
} // namespace widgets

namespace payments {

class TfmTransfer2 : public QDialog {
    Q_OBJECT
public:
    // package 0 opens a new note under the operator's scratch package.
    TfmTransfer2(int package, int registerNo, QWidget* parent = nullptr);
    ~TfmTransfer2() override;

    int package() const { return header_.package; }
    const QList<notes::NoteLine>& lines() const { return lines_; }

    void SearchContractor(int kind); // 1 the partner, 2 the invoice contractor
    bool FindInvoice();
    bool CompleteAccount();
    void AddLine();        // "&Zapisz"
    void Book();           // "&Zaksięguj notę"
    void DeleteNote();     // "Wykasuj &Całą notę"
    void CorrectPayment(); // "&Popraw zapłatę"
    void DeleteLine();     // "&Skasuj fakturę"
    void Exit();           // "&Wyjscie"

    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool completingAccount_ = false;
    void loadHeader();
    void loadLines();
    void showTotals();
    void showContractor(int code, int kind);
    void takeInvoice(const notes::PickedInvoice& invoice);
    void clearInvoiceFields();
    notes::NoteHeader typedHeader() const;
    const notes::NoteLine* currentLine() const;
    void onEnter(QWidget* w);

    notes::NoteHeader header_;
    QList<notes::NoteLine> lines_;
    notes::PickedInvoice invoice_;
    bool exiting_ = false;

    QLineEdit *edNrRaportu_, *edPartner_, *edNrNoty_, *edKonto_P_, *edKod_, *edNumfak_, *edKonto_;
    widgets::DateEdit *edDataRaportu_, *edDataNoty_;
    widgets::CurrencyEdit *edKwotaNoty_, *edZaplata_, *edSumaFa_, *edRoznica_;
    QComboBox* cbStrona_;
    QCheckBox* cbUregulowane_;
    QLabel *lbPartner_, *lbPartnerAdres_, *lbNazwa_, *lbAdres_, *lbNip_, *lbInfo_, *lbF5_;
    QGroupBox* gbInfo_;
    QTableWidget* grid_;
    QPushButton *btnZapisz_, *btnZaksieguj_, *btnKasujNote_, *btnPopraw_, *btnSkasuj_, *btnWyjscie_;
};

} // namespace payments
