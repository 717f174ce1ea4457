#pragma once
// The window "WYKAZ OPERATORÓW PROGRAMU": the operators and the profiles of
// the system, with the operator dialog, the profile panel, the rights
// window, the grants refresh and the history of rights changes.
//
// It keeps the UserId of the logged user and puts it back (with his rights)
// whenever it is activated or closed, since the operator dialog and the
// rights window work on another holder's id.

#include "platform/data/FieldFilter.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace widgets {
class DBGrid;
}

namespace admin {

class TfmUserLista : public QWidget {
    Q_OBJECT
public:
    // Brings the open window to the front, or creates it.
    static TfmUserLista* pokaz();
    static TfmUserLista* instance();
    ~TfmUserLista() override;

    QRadioButton* rbWszystko;
    QRadioButton* rbFK;
    QRadioButton* rbMAG;
    QTabWidget* pcZakladki; // "Użytkownicy", "Grupy(profile)"
    widgets::DBGrid* dbgUzytkownicy;
    widgets::DBGrid* dbgProfile;
    widgets::DBGrid* dbgCzlonkowie; // the users of the selected profile
    QPushButton* btnNowy;
    QPushButton* btnEdycja;
    QPushButton* btnKasuj;
    QPushButton* btnPrawa;
    QPushButton* btnGranty;
    QPushButton* btnHistoria;
    QPushButton* btnWyjscie;
    QWidget* panelProfil;
    QLineEdit* edProfil;
    QCheckBox* cbProfilFK;
    QCheckBox* cbProfilMAG;
    QPushButton* btnZapiszProfil;
    QPushButton* btnAnulujProfil;

    bool onProfiles() const;
    // The filter condition of the radio group.
    data::FieldFilter filterText() const;
    // Reopens both lists and the profile members.
    void Odswiez();
    void btnNowyClick();
    void btnEdycjaClick();
    void btnKasujClick();
    void btnPrawaClick();
    void btnGrantyClick();
    void btnHistoriaClick();
    void btnZapiszProfilClick();
    // A click on a column title of the users grid.
    void TitleClick(int column);
    // Puts the logged user's id and rights back.
    void Activated();

protected:
    void closeEvent(class QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    TfmUserLista();
    void openMembers();
    void positionOn(data::DataSet& ds, int iduz);
    int keptUserId_ = 0;
    bool newProfile_ = false;
    QString oldProfile_;
    // The users of the current profile, in a read-only list of their own.
    std::unique_ptr<data::OwnedList> members_;
};

} // namespace admin
