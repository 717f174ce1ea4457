#pragma once
// "PARAMETRY FK": the ledger settings in one window — company data, folders,
// settlement accounts, numbering methods and the last numbers of the
// document counters, payment-term and VAT-month rules, the fiscal-year
// calendar, the own bank accounts, invoice statuses and transfer printing.
// Ordinary users see the company page only. Everything is read when the
// window is made and written by "&Zapamiętaj wszystkie parametry i zamknij
// okna parametrów"; while the window is open parameter writes do not reload
// the parameter cache, which is reloaded once when it closes.

#include "admin/ParamFK.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace widgets {
class DBGrid;
}

namespace admin {

class TFmParamFK : public QDialog {
    Q_OBJECT
public:
    explicit TFmParamFK(QWidget* parent = nullptr); // FormCreate
    ~TFmParamFK() override;
    // Creates the window, shows it modally and frees it.
    static void Pokaz();

    void FormShow();
    void FormClose();
    void BBtnOKClick();
    void BBtnAnulujClick();
    void CBRokObrachClick();

    // A setting's control value (as ReadFkSetting answers it) and setting it as the user would.
    QVariant controlValue(const QString& key) const;
    void setControlValue(const QString& key, const QVariant& value);
    QWidget* control(const QString& key) const { return controls_.value(key); }
    QWidget* page(const QString& name) const;

    // ---- calendar panel ----
    data::DataSet& Lata();
    QWidget* PanelLata = nullptr;
    QWidget* PanelEdycjaLata = nullptr;
    QLabel* lbEdycjaLata = nullptr;
    QLineEdit *edRok = nullptr, *edMc = nullptr, *edRokObrach = nullptr, *edNrMc = nullptr;
    void CalendarNew();    // Insert in the grid
    void CalendarEdit();   // Enter in the grid
    void CalendarStore();  // Enter in the month-number field
    void CalendarCancel(); // Esc in the panel
    void CalendarDelete(); // the navigator's delete: refused, the row stays

    // ---- counters panel ----
    TCounterRows& Counters() { return *counters_; }
    QWidget* PanelLiczniki = nullptr;
    QLabel* lbLiczniki = nullptr;
    QLabel* lbRokLiczniki = nullptr;
    QPushButton* btnNrKpKw = nullptr;
    QPushButton* btnNrWewn = nullptr;
    QPushButton* btnNrPK = nullptr;
    QPushButton* btnNrPrzelewu = nullptr;
    QPushButton* btnNrPrzedplaty = nullptr;
    void CounterButtonClick(CounterButton button);
    void CloseCounters(); // "Zamknij okno"
    void PrepaymentCounterClick();

    // ---- other grids ----
    data::DataSet& NaszeBanki() { return banks_->dataSet(); }
    // The own banks' grid and its navigator (first, prior, next, last, add,
    // delete, edit, post, cancel, refresh: the buttons' hints say so).
    widgets::DBGrid* DBCtrlGridBanki = nullptr;
    QList<QWidget*> bankNavigator;
    void BankNavigate(int button);
    data::DataSet& StatFa() { return statFa_->dataSet(); }
    data::DataSet& AlgSum() { return algSum_->dataSet(); } // tblAlgSum: the account subtotal patterns
    void ShowGrid(data::DataSet& ds);                      // the grid panel of the buttons
    widgets::DBGrid* GridPanel = nullptr;

    // ---- special fields ----
    QTabWidget* PageControl = nullptr;
    QLineEdit* edPrzylaczonaBaza = nullptr;
    QLineEdit *edNazwaFirmy = nullptr, *edKodPocztowy = nullptr, *edMiasto = nullptr, *edUlica = nullptr,
              *edNip = nullptr;
    QLineEdit* edKatalogProgramu = nullptr;
    QLineEdit* edKatalogTymczasowy = nullptr;
    QComboBox* cbKolorTla = nullptr;
    QCheckBox* cbKatalogSieciowy = nullptr;
    QLineEdit* edDlKoduKontrahenta = nullptr;
    QLineEdit* edDlKonta = nullptr;     // hidden; checked, not stored
    QLineEdit* edDlNrFaktury = nullptr; // hidden; checked, not stored
    QPushButton* btnStempelFirmy = nullptr;
    QPushButton* btnStempelKP = nullptr;
    QPushButton* btnKontaPrzeciwstawne = nullptr;
    QLabel* lbIdEksport = nullptr;
    // The colour box's colour as the settings keep it (blue, green, red bytes).
    qint64 backgroundColour() const;
    void setBackgroundColour(qint64 bgr);

protected:
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildPages();
    QWidget* makeControl(const FkSetting& s, QWidget* page);
    void readSettings();
    bool fieldSizesValid() const;
    void writeSettings();
    void folderChoice(); // F2 in "W którym katalogu umieszczać pliki PDF"

    QHash<QString, QWidget*> controls_;
    QHash<QString, QWidget*> pages_;
    std::unique_ptr<EditedTable> banks_, statFa_, algSum_, calendar_;
    std::unique_ptr<TCounterRows> counters_;
    bool calendarNewRow_ = false;
    bool noDateCheckAtOpen_ = false; // "FaBezKontroliDaty" as the window opened
    bool shown_ = false;
    bool closed_ = false;
};

// The colour a setting keeps (blue, green, red bytes) as a colour and back.
QColor ColourOfSetting(qint64 bgr);
qint64 SettingOfColour(const QColor& c);
// The colour box: the standard colours, and any other colour selected in it.
void FillColourBox(QComboBox* box);
void SelectColour(QComboBox* box, qint64 bgr);
// The main window's background as a setting (its default without a main window).
qint64 MainWindowColour();
void SetMainWindowColour(qint64 bgr);

} // namespace admin
