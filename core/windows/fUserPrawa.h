#pragma once
// The rights window "Przydział uprawnień": the rights of one holder (a user
// or a profile) as a tree of the guarded menu items and further guarded
// actions, toggled one at a time, with the letter rights of a few master-data
// windows beside it. The copy dialog "Wykaz operatorow" takes over all rights
// of another holder of the same kind.
//
// The operator list has already set UserId to the holder, loaded its rights
// into the rights module and set RightsHolderKind. The window is modal, so
// the holder cannot change under it while it is open.

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class QWidget;

namespace data {
class DataSet;
}
namespace core {
class OtherHolders;
}
namespace widgets {
class DBGrid;
}

namespace admin {

class TfmUserPrawa : public QDialog {
    Q_OBJECT
public:
    // menu: the menu bar whose items give the captions of the menu rights;
    // without one the main window's menu is used.
    explicit TfmUserPrawa(QWidget* menu = nullptr, QWidget* parent = nullptr);
    ~TfmUserPrawa() override;
    // Shows the window modally over the holder loaded in the rights module.
    static void Pokaz(QWidget* menu = nullptr);

    QLabel* lbTytul;
    QTreeWidget* tvPrawa;
    QPushButton* btnKopiuj; // "&Kopiuj prawa"
    QPushButton* btnWyjscie;
    // The letter-right edits by right id (hidden ones carried for the trade program).
    QMap<QString, QLineEdit*> letterEdits;

    // Keeps and clears the administrator flag, sets the title and builds the tree.
    void FormShow();
    // Builds the tree and the catalogue lines from the rights module.
    void ZaladujPrawa();
    // Enter or Space on the selected node.
    void ToggleSelectedRight();
    // Brings PRAWA_ID up to date with the catalogue lines.
    void RefreshRightsCatalogue();
    // Stores the letter rights, commits, gives the administrator flag back
    // and updates the catalogue (the closing of the window).
    void Zamknij();
    // The copy dialog, then the tree again.
    void KopiujPrawa();

    // The node of a right number (nullptr when the tree has none).
    QTreeWidgetItem* node(int number) const;
    bool granted(const QTreeWidgetItem* item) const;
    const QStringList& catalogueLines() const { return lines_; }

    // The letter rights stored when the window closes, in their order.
    static const QStringList& StoredLetterRights();

    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, class QEvent* e) override;

private:
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, int number, const QString& caption, int level,
                             bool underMenu);
    void setGranted(QTreeWidgetItem* item, bool on);
    void store(QTreeWidgetItem* item);
    void loadLetters();
    QString menuCaption(int tag) const;
    QWidget* menu_;
    QTreeWidgetItem* menuRoot_ = nullptr;
    QTreeWidgetItem* otherRoot_ = nullptr;
    QStringList lines_;
    bool keptAdministrator_ = false;
    bool closed_ = false;
};

// "Wykaz operatorow": the other holders of the same kind; "&Skopiuj prawa"
// copies the chosen holder's rights onto the holder of the rights module.
class TfmWyborUser : public QDialog {
    Q_OBJECT
public:
    explicit TfmWyborUser(QWidget* parent = nullptr);
    ~TfmWyborUser() override;

    data::DataSet& holders();
    widgets::DBGrid* grid;
    QPushButton* btnSkopiuj;
    void SkopiujPrawa();

private:
    std::unique_ptr<core::OtherHolders> holders_;
};

} // namespace admin
