#pragma once
// "Wykaz definicji SQL": the stored turnover-sheet definitions, edited in a
// panel over the list; "Przepisz konta z listy" writes the condition from
// ticked accounts and "Uruchom SQL" runs the current definition for a look.

#include <QWidget>
#include <memory>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

namespace widgets {
class DBGrid;
}

namespace ledger_reports {

class BrowserList;

class TfmTabSQL : public QWidget {
    Q_OBJECT
public:
    explicit TfmTabSQL(QWidget* parent = nullptr);
    ~TfmTabSQL() override;

    static TfmTabSQL* Pokaz();
    static TfmTabSQL* instance();

    // Enter ("ENTER - popraw"), Insert ("INS - nowy rekord"), Delete ("DEL - Skasuj", asks nothing).
    void EditCurrent();
    void AppendNew();
    void DeleteCurrent();
    // "&Zatwierdź" and "Anuluj" of the edit panel.
    bool PostEdits();
    void CancelEdits();
    // "Przepisz konta z listy".
    void CopyAccountsFromList();
    // "Uruchom SQL" and its "Zamknij".
    bool RunCurrent();
    void CloseResult();

    widgets::DBGrid* grid = nullptr;
    QGroupBox* pnEdycja = nullptr;
    QLineEdit* edLP = nullptr;
    QLineEdit* edOpis = nullptr;
    QLineEdit* edSortowanie = nullptr;
    QPlainTextEdit* memoWarunek = nullptr;
    QGroupBox* pnWynik = nullptr;
    widgets::DBGrid* gridWynik = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void showEdits();
    std::unique_ptr<BrowserList> result_;
};

} // namespace ledger_reports
