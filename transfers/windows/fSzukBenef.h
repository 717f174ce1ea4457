#pragma once
// "Szukanie": a payee or a contractor found by code, name, address or NIP;
// answers the code chosen in ChosenContractorCode (0 for none).

#include "platform/data/DataSet.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace transfers {

class TdmPrzelewy;

class TfmSzukBenef : public QDialog {
    Q_OBJECT
public:
    explicit TfmSzukBenef(TdmPrzelewy& dm, QWidget* parent = nullptr);
    ~TfmSzukBenef() override;

    QLineEdit* edSzukaj() const { return szukaj_; }
    QLineEdit* edNip() const { return nip_; }
    QCheckBox* cbKontrahenci() const { return kontrahenci_; }
    QPushButton* btnWybor() const { return wybor_; }
    QPushButton* btnSzukaj() const { return szukajBtn_; }
    widgets::DBGrid* grid() const { return grid_; }
    data::DataSet& list() { return list_; }

public slots:
    void Search();
    void SearchByNip();
    void Choose();
    // "Szukaj": on the NIP column asks for a NIP and lists its payees,
    // on another column looks for a row of the list.
    void btnSzukajClick();
    // A click on a column title: ascending, and descending on a second click.
    void SortByColumn(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void searchNip(const QString& nip);
    void listOpened();

    TdmPrzelewy& dm_;
    data::DataSet list_;
    QLineEdit* szukaj_;
    QLineEdit* nip_;
    QCheckBox* kontrahenci_;
    QPushButton* wybor_;
    QPushButton* szukajBtn_;
    widgets::DBGrid* grid_;
    QString sortField_; // the column the list is ordered by; empty for the search's own order
    bool sortDescending_ = false;
};

} // namespace transfers
