#pragma once
// "Wymiana danych": the exchange of data files with the older DOS program
// and the sibling trade program. Each tab shows under its right and the
// installation's options; the DOS purchase registers and sales invoices are
// read in by their tabs, with the list of invoices read for inactive
// contractors beside them. One window, an MDI child maximised on activation;
// its parameters are read when it opens and written when it closes.

#include "takeover/exchange/ContractorExport.h"
#include "takeover/exchange/CreditLimits.h"
#include "takeover/exchange/DosPurchases.h"
#include "takeover/exchange/DosSource.h"
#include "takeover/exchange/Exchange.h"

#include <QWidget>
#include <memory>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace widgets {
class DBGrid;
class DateEdit;
} // namespace widgets

namespace takeover {

class TfmEksportDos : public QWidget {
    Q_OBJECT
public:
    explicit TfmEksportDos(QWidget* parent = nullptr);
    ~TfmEksportDos() override;

    static void Pokaz();
    static TfmEksportDos* Instance();

    // The contractor export: "Start eksportu danych", "Zapamiętaj zaznaczone",
    // "Zaznacz wszystkie", and the column list of the current target.
    void BitBtn1Click();
    void BitBtn7Click();
    void BitBtn31Click();
    void FillFieldList();

    // "Start doczytywania" of the purchase registers and of the sales invoices.
    void BitBtn5Click();
    void BitBtn8Click();
    // "Start doczytywania" of the trade program's invoices, of its
    // corrections and of the DOS warehouse corrections.
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn6Click();
    // The orders: "Start doczytywania", the credit-limit list, the absent
    // customers, "XLS" and "wy&Druk" of the list.
    void BitBtn17Click();
    void BitBtn18Click();
    void BitBtn19Click();
    void BitBtn20Click();
    void BitBtn21Click();
    // "Pokaż" and "XLS" of a log panel, by its source.
    void ShowInactiveContractorLog(const QString& source);
    void ExportLog(const QString& source);

    QTabWidget* PageControl1() const { return pages_; }
    QButtonGroup* RgGdzie() const { return target_; }
    QLineEdit* edPlik() const { return fileName_; }
    QLineEdit* edKatKartod() const { return exportFolder_; }
    QButtonGroup* RGJakiWybor() const { return exportChoice_; }
    QButtonGroup* Rg1() const { return exportFormat_; }
    widgets::DateEdit* edData() const { return exportSince_; }
    QLineEdit* edOdKodu() const { return exportFrom_; }
    QLineEdit* edDoKodu() const { return exportTo_; }
    QLineEdit* edWarunek() const { return exportCondition_; }
    QListWidget* CLBListaPol() const { return columns_; }
    QLabel* LabelInfo() const { return exportInfo_; }
    QLineEdit* edKatRejzaki() const { return purchaseFolder_; }
    widgets::DBGrid* XDBGrid1() const { return folders_; }
    QLabel* lbDoczytano() const { return done_; }
    QProgressBar* Gauge1() const { return gauge_; }
    exchange::DosFolderList& folderList() { return *folderList_; }
    exchange::InactiveLogList& logList() { return *log_; }
    exchange::LimitLists& limitLists() { return *limits_; }
    widgets::DBGrid* DBGrid4() const { return limitGrid_; }
    QButtonGroup* RGKontr() const { return customers_; }
    QLineEdit* edWarun() const { return condition_; }
    QLineEdit* odKod() const { return fromCode_; }
    QLineEdit* DoKod() const { return toCode_; }
    widgets::DateEdit* edTerm1() const { return term1_; }
    widgets::DateEdit* edTerm2() const { return term2_; }
    QLineEdit* edKatMaga(int i) const { return warehouse_[i]; }
    // The grid of the log panel on a tab (the purchase or the sales one).
    widgets::DBGrid* logGrid(exchange::Tab tab) const;
    QWidget* logPanel(exchange::Tab tab) const;

protected:
    void closeEvent(class QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void FormShow();
    void FormClose();
    void targetChanged(int target);
    exchange::ExportTarget currentTarget() const;
    void chooseFolder(QLineEdit* edit, bool exportFolder);
    QWidget* buildContractorTab();
    QWidget* buildPurchaseTab();
    QWidget* buildSalesTab();
    QWidget* buildTradeTab(exchange::Tab tab);
    QWidget* buildWarehouseTab();
    QWidget* buildOrdersTab();
    void customerChoiceChanged(int id);
    // The list in DBGrid4 with the display formats of its fields.
    void showLimitList();
    QWidget* buildLogPanel(exchange::Tab tab, const QString& source);
    exchange::TakeInProgress progress();

    exchange::TabRules rules_;
    exchange::Parameters params_;
    std::unique_ptr<exchange::DosFolderList> folderList_;
    std::unique_ptr<exchange::InactiveLogList> log_;
    std::unique_ptr<exchange::LimitLists> limits_;
    bool closed_ = false;
    QTabWidget* pages_;
    QProgressBar* gauge_;
    QLabel* info_;
    QButtonGroup* target_;
    QLineEdit* fileName_;
    QLineEdit* exportFolder_;
    QButtonGroup* exportChoice_ = nullptr;
    QButtonGroup* exportFormat_ = nullptr;
    widgets::DateEdit* exportSince_ = nullptr;
    QLineEdit* exportFrom_ = nullptr;
    QLineEdit* exportTo_ = nullptr;
    QLineEdit* exportCondition_ = nullptr;
    QListWidget* columns_ = nullptr;
    QWidget* columnsPanel_ = nullptr;
    QLabel* exportInfo_ = nullptr;
    QLineEdit* purchaseFolder_;
    QLabel* fileInfo_;
    QLabel* rowInfo_;
    QLabel* done_;
    QLabel* salesInfo_;
    widgets::DBGrid* folders_;
    widgets::DBGrid* tradeLog_ = nullptr;
    QWidget* tradeLogPanel_ = nullptr;
    widgets::DateEdit* term1_ = nullptr;
    widgets::DateEdit* term2_ = nullptr;
    QLineEdit* warehouse_[4] = {};
    QLabel* orderInfo_ = nullptr;
    QButtonGroup* customers_ = nullptr;
    QLineEdit* fromCode_ = nullptr;
    QLineEdit* toCode_ = nullptr;
    QLineEdit* condition_ = nullptr;
    widgets::DBGrid* limitGrid_ = nullptr;
    widgets::DBGrid* purchaseLog_ = nullptr;
    widgets::DBGrid* salesLog_ = nullptr;
    QWidget* purchaseLogPanel_ = nullptr;
    QWidget* salesLogPanel_ = nullptr;
};

} // namespace takeover
