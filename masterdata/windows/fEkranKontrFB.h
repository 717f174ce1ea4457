#pragma once
// "KARTOTEKA KONTRAHENTA": one contractor's row of the master-data module's
// edit dataset with the records of other tables that belong to it, on pages
// whose panels follow the installation profile. The checks and writes are
// the card's logic (ContractorCard, ContractorSatellites, ContractorLookups);
// the window shows them.

#include "masterdata/ContractorCard.h"

#include <QHash>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace widgets {
class DBEdit;
class DBGrid;
} // namespace widgets

namespace masterdata {

class TfmEkranKontrFB : public QWidget {
    Q_OBJECT
public:
    // Brings an open card forward (its mode unchanged), else opens one in
    // that mode on the row the caller opened in the module's edit dataset.
    static TfmEkranKontrFB* Pokaz(int mode);
    static TfmEkranKontrFB* instance();
    ~TfmEkranKontrFB() override;

    int mode() const { return mode_; }
    QTabWidget* pages() const { return pages_; }
    // The edit bound to a column, nullptr when the card shows none.
    widgets::DBEdit* edit(const QString& column) const { return edits_.value(column.toUpper()); }
    QCheckBox* check(const QString& column) const { return checks_.value(column.toUpper()); }
    // The look-up list a column is typed or chosen from; nullptr when it has none.
    QComboBox* list(const QString& column) const { return lists_.value(column.toUpper()); }
    // Leaving the currency: our bank chosen among the banks of that currency.
    void CurrencyLeft();
    // Opens the dictionary of collection statuses and re-reads their list.
    void EditCollectionStatuses();
    QComboBox* vatKind() const { return vatKind_; }
    QComboBox* voivodeship() const { return voivodeship_; }
    QComboBox* container() const { return container_; }
    QComboBox* language() const { return language_; }
    QLabel* nameCaption() const { return nameCaption_; }
    QLabel* name2Caption() const { return name2Caption_; }
    QLabel* payerLabel() const { return payerLabel_; }
    QLabel* statusVat() const { return statusVat_; }
    QLineEdit* address(const char* part) const;
    QPlainTextEdit* addressMemo() const { return adresMemo_; }
    QListWidget* accounts() const { return konta_; }
    QListWidget* emails() const { return emaile_; }
    QLineEdit* xmlPath() const { return xmlPath_; }
    QLineEdit* webLogin() const { return webLogin_; }
    QLineEdit* webPassword() const { return webPassword_; }
    QComboBox* webStatus() const { return webStatus_; }
    QPushButton* bankEditButton() const { return bankEdit_; }
    QComboBox* source() const { return source_; }
    QListWidget* firms() const { return firms_; }
    QLabel* collectionAccount() const { return vkonto_; }

    // "&Zatwierdź zmiany i wyjdź", "&Zatwierdź zmiany ", "&Rezygnuj".
    void SaveAndClose();
    void SaveAndStay();
    void Cancel();
    // "&Następny", "&Poprzedni".
    void Next();
    void Prior();
    // Leaving the payer field.
    void PayerLeft();
    // "Zmiana daty wprowadzenia kontrahenta do systemu" (right P_193).
    void ChangeEntryDateClick();
    QLabel* entryDate() const { return entryDate_; }
    QLabel* updateDate() const { return updateDate_; }
    void InitAddress();
    // F2 and Delete on "Gmina".
    void PickCommune();
    void ClearCommune();
    void FetchData();
    void TakeFirm(int index);
    void CheckWhiteList();
    void GenerateAccount();
    void EditEmails();
    void StoreXmlPathClick();
    void MakeMainAccount(int row);
    void EditBankAccounts();
    void WebRights();
    void ChangeWebLogin();
    void SaveWebLogin();
    void CancelWebLogin();
    // Insert, Enter and Delete on the delivery places.
    void EditDeliveryPlace(bool newPlace);
    void DeleteDeliveryPlaceClick();
    widgets::DBGrid* deliveryPlaces() const { return placesGrid_; }
    // "&Nowy", "&Edycja": the note is typed in the memo; "&Zatwierdź zmiany "
    // writes it, "&Rezygnuj" drops it.
    void NewNote();
    void EditNote();
    void SaveNote();
    void CancelNote();
    QPlainTextEdit* noteText() const { return noteText_; }
    // "&Umowa o współpracy": the contractor's cooperation contract in the text editor.
    void EditAgreement();
    widgets::DBGrid* farmerContracts() const { return contractsGrid_; }
    void AddNote(const QString& text);
    void ChangeNote(const QString& text);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit TfmEkranKontrFB(int mode);
    data::DataSet& row();
    int code();
    void build();
    void loadRow();
    void loadSatellites();
    void loadAccounts();
    void loadNotes();
    void loadPlaces(qint64 key = 0);
    void loadWeb();
    void showPayer();
    void flushEdits();
    CardInput input();
    // The whole save; false when it did not go through (the card stays).
    bool save();
    void moveBy(int step);
    void markMissing(const QStringList& columns);
    void focusColumn(const QString& column);

    int mode_;
    bool cancelled_ = false;
    bool closeSave_ = false;
    QTabWidget* pages_ = nullptr;
    QHash<QString, widgets::DBEdit*> edits_;
    QHash<QString, QCheckBox*> checks_;
    QHash<QString, QComboBox*> lists_;
    QHash<QString, QList<CodedItem>> listItems_;
    void showListItem(const QString& column);
    void fillList(const QString& column);
    QComboBox *vatKind_ = nullptr, *euStatus_ = nullptr, *voivodeship_ = nullptr, *container_ = nullptr,
              *language_ = nullptr, *country_ = nullptr, *source_ = nullptr, *webStatus_ = nullptr;
    QLabel *nameCaption_ = nullptr, *name2Caption_ = nullptr, *payerLabel_ = nullptr, *statusVat_ = nullptr,
           *vkonto_ = nullptr, *mainAccount_ = nullptr, *entryDate_ = nullptr, *updateDate_ = nullptr;
    // "Kto wpr:"/"Kto akt:" with their dates; the user's name shows on hovering.
    void showAuthors();
    QHash<QString, QLineEdit*> address_;
    QPlainTextEdit* adresMemo_ = nullptr;
    QListWidget *konta_ = nullptr, *emaile_ = nullptr, *firms_ = nullptr;
    QLineEdit *xmlPath_ = nullptr, *webLogin_ = nullptr, *webPassword_ = nullptr;
    QPushButton *bankEdit_ = nullptr, *webChange_ = nullptr, *webSave_ = nullptr, *webCancel_ = nullptr;
    QStringList languages_;
    QStringList countryCodes_;
    QStringList answerLines_;
    QString communeName_;
    std::unique_ptr<data::OwnedList> notesList_, rightsList_, placesList_, banksList_;
    data::DataSet *notes_, *rights_, *places_; // the lists' datasets
    widgets::DBGrid *notesGrid_ = nullptr, *rightsGrid_ = nullptr, *placesGrid_ = nullptr;
    QPlainTextEdit* noteText_ = nullptr;
    // Farmer contracts: each row committed as it is posted or deleted.
    std::unique_ptr<data::OwnedList> contractsList_;
    data::DataSet* contracts_;
    widgets::DBGrid* contractsGrid_ = nullptr;
    void loadContracts();
    void storeContracts();
    QPushButton *noteSave_ = nullptr, *noteCancel_ = nullptr;
    QList<QPushButton*> cardButtons_;
    enum class NoteEdit { None, New, Change };
    NoteEdit noteEdit_ = NoteEdit::None;
    qint64 noteKey_ = 0;
    void editNote(NoteEdit kind);
};

} // namespace masterdata
