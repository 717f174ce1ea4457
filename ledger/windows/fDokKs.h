#pragma once
// "Księgowanie dokumentów do księgi głównej": posting the documents of the
// active month's checked registers to the general ledger or taking postings
// back, the list of unposted (or posted) documents, and the month close with
// its reopening (F12 on "Zamknij miesiąc").

#include "ledger/posting/Posting.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace widgets {
class DBGrid;
}

namespace ledger {

class TfmDokKs : public QWidget {
    Q_OBJECT
public:
    TfmDokKs();
    ~TfmDokKs() override;

    static TfmDokKs* pokaz();
    static TfmDokKs* instance();

    QListWidget* registers() const { return registers_; }
    QRadioButton* RGwszystko(int i) const { return scope_[i]; }
    QCheckBox* cbxOdksieguj() const { return unpost_; }
    QCheckBox* cbNota() const { return notes_; }
    QPushButton* btnZaksieguj() const { return post_; }
    QPushButton* btnPokazNiezaksiegowane() const { return list_; }
    QPushButton* btnZamknijMc() const { return close_; }
    QLabel* lbZamkniety() const { return closedLabel_; }
    widgets::DBGrid* DBGrid1() const { return grid_; }
    data::DataSet& documents();

    // The register buttons: "Z", "S", "K", "D", "W".
    void ChooseKind(const QString& kind);
    void CheckAll(bool on);
    void btnZaksiegujClick();
    void btnPokazNiezaksiegowaneClick();
    void cbxOdksiegujClick();
    void RGwszystkoClick();
    void btnZamknijMcClick();
    void ReopenMonth();
    void HideDocuments();
    // "wy&Druk": the preview of the document list.
    void BtnPrzegladajClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QList<int> checkedRegisters() const;
    posting::Scope scope() const;
    bool chooseDocuments(const QList<int>& regs);
    void showClosedState();
    void showDocuments();

    QListWidget* registers_;
    QRadioButton* scope_[3];
    QCheckBox* unpost_;
    QCheckBox* notes_;
    QPushButton* post_;
    QPushButton* list_;
    QPushButton* close_;
    QLabel* closedLabel_;
    widgets::DBGrid* grid_;
    QWidget* gridPanel_;
    // Read in a read-only transaction of its own, started afresh at each showing.
    std::unique_ptr<data::OwnedList> documents_;
    posting::ChosenDocuments chosen_;
    bool documentsChosen_ = false;
    bool closing_ = false;
    bool listsPosted_ = false;
};

} // namespace ledger
