#pragma once
// "Lista sklepów firmowych": the company shops with their registers, cash
// accounts and FTP data. A saved shop gets the contractor, registers and
// warehouse it names and lacks. One window at a time, maximised.

#include "platform/data/OwnedList.h"
#include "trade/shops/ShopList.h"

#include <QWidget>
#include <memory>

class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace trade {

class TfmLSklepy : public QWidget {
    Q_OBJECT
public:
    TfmLSklepy();
    ~TfmLSklepy() override;

    static TfmLSklepy* instance();
    static void Pokaz();

    void New();    // "&1 Nowy "
    void Edit();   // "&2. Edycja"
    void Delete(); // "&3. Kasuj"
    void Save();   // "&Zatwierdź"
    void Cancel(); // "&Rezygnuj"

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void openList(int nr);
    void showPanel(bool on);
    void fill(const shops::ShopRow& r);
    shops::ShopRow edited() const;
    void takeContractorAddress();
    void numberLeft();
    void editTemplate(int index);
    void choosePrices(QLineEdit* into);

    // The shops, read in a transaction of the list's own, not the session's:
    // the session renews its read transaction when a statement lets the
    // engine collect its work rows.
    data::OwnedList shops_;
    widgets::DBGrid* grid_;
    QMenu* popup_;
    QWidget* panel_;
    bool adding_ = false;
    QSpinBox *edNr_, *edKod_, *edRejZ_, *edRejS_, *edRejK_, *edRejRW_;
    QLineEdit *edNazwa_, *edKPoczty_, *edMiasto_, *edUlica_, *edTelefon_, *edMag_, *edNrCeny_, *edNrCenyZ_;
    QLineEdit *edKontoKP_, *edKontoKW_, *edFtpAdres_, *edFtpKat_, *edKatLokalny_, *edUser_, *edHaslo_;
    QPlainTextEdit* edUwagi_;
    QGroupBox* hasla_;
    QPushButton *btnNowy_, *btnEdycja_, *btnKasuj_, *btnWyjscie_, *btnZatwierdz_, *btnRezygnuj_;
    QPushButton *btnCeny_, *btnCenyZ_;
};

} // namespace trade
