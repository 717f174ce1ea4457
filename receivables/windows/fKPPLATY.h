#pragma once
// "Kompesata przedplat": the open prepayments (mode 5) or corrections
// (mode 2) of one side, the proposed spread of the chosen one over the
// contractor's unsettled items, editable before the set-off is recorded, and
// the set-off of many at once. One window at a time.

#include "receivables/interest/SetOff.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace widgets {
class DBGrid;
class DateEdit;
} // namespace widgets

namespace receivables {

class TfmKPPLATY : public QWidget {
    Q_OBJECT
public:
    // Opens the window in the mode (5 prepayments, 2 corrections) for the
    // register the menu chose (ActiveRegister); an open one takes the mode
    // and is brought to the front.
    static TfmKPPLATY* pokaz(int mode);
    static TfmKPPLATY* instance();

    explicit TfmKPPLATY(int mode);
    ~TfmKPPLATY() override;

    TdmSetOff& module() { return *module_; }
    QLabel* Title() const { return title_; }
    QLabel* NoLedgerLabel() const { return noLedger_; }
    QComboBox* TypFaktur() const { return side_; }
    widgets::DateEdit* OdDnia() const { return fromDate_; }
    widgets::DateEdit* DataKompensaty() const { return date_; }
    QPushButton* RegisterButton() const { return btnRegister_; }
    QLabel* RegisterNameLabel() const { return registerName_; }
    widgets::DBGrid* List() const { return list_; }
    QWidget* CorrectedPanel() const { return correctedPanel_; }
    QPushButton* SetOffButton() const { return btnSetOff_; }
    QPushButton* BatchButton() const { return btnBatch_; }
    QPushButton* MatchButton() const { return btnMatch_; }
    QWidget* AllocationPanel() const { return allocation_; }
    widgets::DBGrid* WorkGrid() const { return work_; }
    QLabel* AvailableLabel() const { return available_; }
    QLabel* SumLabel() const { return sum_; }

    // The list reloaded with the window's choices.
    void LoadItems();
    // The proposal for the list's current row, shown in the allocation panel.
    void ProposeCurrent();
    // "&Rozksięguj kompensatę".
    void PostCurrent();
    // "Wyzeruj".
    void ZeroAll();
    // The batch button.
    void SetOffMany();
    // "Dobierz przedpłaty do faktury".
    void MatchToInvoices();
    // "REJ".
    void ChangeRegister();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The register (ActiveRegister) and the no-ledger switch (WindowVariant 555) the menu set.
    void takeMenuChoices();
    void showRegister();
    void updateSum();
    void showCorrected();
    void setMode(int mode);
    // The sources of every row, or of the chosen rows (bookmarks).
    static QList<SetOffSource> sourcesOf(data::DataSet& rows, const QList<qint64>* chosen);
    // Proposes and posts each source without messages, then says it ended and reloads.
    void postAll(const QList<SetOffSource>& sources,
                 const std::optional<QStringList>& invoices = std::nullopt);

    std::unique_ptr<TdmSetOff> module_;
    QLabel* title_;
    QLabel* noLedger_;
    QComboBox* side_;
    QWidget* fromBox_;
    widgets::DateEdit* fromDate_;
    widgets::DateEdit* date_;
    QPushButton* btnRegister_;
    QLabel* registerName_;
    widgets::DBGrid* list_;
    QWidget* correctedPanel_;
    widgets::DBGrid* corrected_;
    QPushButton* btnSetOff_;
    QPushButton* btnBatch_;
    QPushButton* btnMatch_;
    QWidget* allocation_;
    widgets::DBGrid* work_;
    QLabel* available_;
    QLabel* sum_;
};

} // namespace receivables
