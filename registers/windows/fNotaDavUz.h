#pragma once
// "Nota korygująca": the correction note of the invoice CurrentInvoicePackage
// of the register kind RegisterKind, written, numbered, saved and printed.

#include "registers/removal/CorrectionNotes.h"

#include <QWidget>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QDateEdit;

namespace registers {

class TfmNotaDavUz : public QWidget {
    Q_OBJECT
public:
    explicit TfmNotaDavUz(QWidget* parent = nullptr);
    static TfmNotaDavUz* Pokaz();
    static TfmNotaDavUz* instance();

    // Reads the invoice and its note (or fills a new one) into the fields.
    void LoadNote();
    // "Zapisz": numbers a new note and stores it.
    bool Save();
    // "&Drukuj notę": the printout in the preview.
    void Print();
    // "Popraw numer noty".
    void EditNumber();

    QLineEdit* numberEdit() const { return edNrNoty_; }
    QLineEdit* sellerNip() const { return edNipS_; }
    QLineEdit* buyerNip() const { return edNipN_; }
    QPlainTextEdit* seller() const { return memo1_; }
    QPlainTextEdit* buyer() const { return memo2_; }
    QPlainTextEdit* corrected() const { return memo3_; }
    QPlainTextEdit* correct() const { return memo4_; }
    QDateEdit* dateEdit() const { return edData_; }
    QPushButton* printButton() const { return btnDrukuj_; }

private:
    void show(const notes::CorrectionNote& n);
    void loadNote();
    notes::NoteInvoice invoice_;
    notes::CorrectionNote note_;
    QLineEdit *edNrNoty_, *edNumfak_, *edDataFaktury_, *edDataDwp_, *edNipS_, *edNipN_;
    QDateEdit* edData_;
    QPlainTextEdit *memo1_, *memo2_, *memo3_, *memo4_;
    QPushButton* btnDrukuj_;
    QAction* fixNumber_;
};

} // namespace registers
