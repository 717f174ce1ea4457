#pragma once
// "Przegladanie dekretów w rejestrze": the invoices of the active register
// and month with the ledger lines of the one under the cursor, their sums
// and difference; the deletion of a wrong line, the invoice's decree
// printout, and the doors to the balancing, the unbalanced documents, the
// register note, an account's history and the duplicate test.

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace widgets {
class DBEdit;
class DBGrid;
} // namespace widgets

namespace registers {

namespace decrees {
class DecreeBrowser;
}

class TfmVRejZakDekrety : public QWidget {
    Q_OBJECT
public:
    explicit TfmVRejZakDekrety(QWidget* parent = nullptr);
    ~TfmVRejZakDekrety() override;
    static TfmVRejZakDekrety* pokaz();
    static TfmVRejZakDekrety* instance();

    decrees::DecreeBrowser& browser() { return *browser_; }
    widgets::DBGrid* registerGrid() const { return grid1_; }
    widgets::DBGrid* decreeGrid() const { return grid2_; }
    QLineEdit* debitSum() const { return edWn_; }
    QLineEdit* creditSum() const { return edMa_; }
    QLineEdit* difference() const { return edRoznica_; }
    QLabel* kindLabel() const { return lbInfoFa_; }
    QLabel* statusLabel() const { return lbStatFa_; }
    QLabel* monthLabel() const { return lbInfo_; }
    QPushButton* deleteButton() const { return btnSkasuj_; }

    // (Re)opens the invoices and the lines of the first one.
    void WlozDoQuery();
    // The labels and the sums of the current invoice.
    void NapiszSumyFaDekr();
    // "Skasuj" on the current line.
    void DeleteLine();
    void ChangeRegister();
    void PrintDecrees();
    void ShowAccountHistory();
    // Runs when the window becomes the active one.
    void Activated();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void openOther(const QString& name, const QVariantList& args = {});
    std::unique_ptr<decrees::DecreeBrowser> browser_;
    bool reload_ = true;
    QPushButton *sbtnRej_, *btnSkasuj_, *btnWydrukFa_, *btnNiezbil_, *btnTest_, *btnBilans_, *btnNota_,
        *btnWyjscie_;
    QLabel *lbNazwaRej_, *lbInfoFa_, *lbStatFa_, *lbInfo_;
    widgets::DBGrid *grid1_, *grid2_;
    QList<widgets::DBEdit*> rowFields_;
    QLineEdit *edWn_, *edMa_, *edRoznica_;
};

} // namespace registers
