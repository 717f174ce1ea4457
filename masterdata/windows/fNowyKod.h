#pragma once
// "Nowy kod kontrahenta": the code of a new contractor, proposed or typed,
// and its NIP checked against the known contractors; the confirmed code gets
// its row at once and is handed back in CurrentContractorCode.

#include "masterdata/NewContractorCode.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace masterdata {

class TfmNowyKod : public QDialog {
    Q_OBJECT
public:
    explicit TfmNowyKod(QWidget* parent = nullptr);
    // Shows the dialog modally; CurrentContractorCode is 0 unless a row was made.
    static void Run();

    QLineEdit* codeEdit() const { return kod_; }
    QLineEdit* nipEdit() const { return nip_; }
    QLineEdit* fromEdit() const { return od_; }
    QLineEdit* toEdit() const { return do_; }
    QListWidget* freeList() const { return lista_; }

    void LastPlusOne();
    void FirstFree();
    void FirstFreeInRange();
    void ShowFreeCodes();
    void CheckNip();
    void Confirm();

protected:
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void readRange();
    void saveRange();
    void takeListed();

    ContractorCodeRanges ranges_;
    QLineEdit *kod_, *nip_, *od_, *do_;
    QListWidget* lista_;
    bool stopListing_ = false;
};

} // namespace masterdata
