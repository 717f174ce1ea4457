#pragma once
// "DEKRETY": the ledger postings of one currency entry with the invoice it
// settles; adds postings, changes a posting's account, deletes a posting and
// prints the postings. Modal over the currency register window.

#include "bank/currency/EntryPostings.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace bank {

class TfmDekr1Wal : public QDialog {
    Q_OBJECT
public:
    TfmDekr1Wal(const PostingsInput& in, QWidget* parent = nullptr);
    ~TfmDekr1Wal() override;

    // Shows the postings of the entry modally.
    static void Pokaz(const PostingsInput& in);

    void LoadData();
    void AddPosting();    // "&Dopisz dodatkowy dekret"
    void ChangeAccount(); // "Popraw konto"
    void Save();          // "Zapisz"
    void DeleteCurrent(); // "Skasuj dekret"
    void PrintPostings(); // "Wydruk"

    data::DataSet& postings() { return list_.dataSet(); }
    QWidget* EditPanel() const { return panel_; }
    QLineEdit* edKonto() const { return account_; }
    QLineEdit* edKwotaWn() const { return debit_; }
    QLineEdit* edKwotaMa() const { return credit_; }
    QLabel* header(int i) const { return header_[i]; }
    QPushButton* button(const QString& objectName) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int currentKey();
    PostingsInput in_;
    int tag_ = 0;
    PostingsList list_;
    widgets::DBGrid* grid_ = nullptr;
    QWidget* panel_ = nullptr;
    QLineEdit *account_ = nullptr, *debit_ = nullptr, *credit_ = nullptr;
    QLabel* header_[7] = {};
};

} // namespace bank
