#pragma once
// "Dokonaj wyboru faktury": one invoice picked from rows the caller opened
// (the number search, the invoices added by number, the information
// search); and "Dokonaj wyboru właściwego symbolu dokumentu", the cash
// document symbols.

#include <QDialog>

class QLineEdit;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace cash {

class TfmFaDoKasy : public QDialog {
    Q_OBJECT
public:
    explicit TfmFaDoKasy(data::DataSet& rows, QWidget* parent = nullptr);

    widgets::DBGrid* grid() const { return grid_; }
    QLineEdit* edSzukaj() const { return search_; }
    // The number picked in the information mode (FormCommand "INFOFA").
    QString PickedNumber;

public slots:
    // Enter in "&Szukaj nr faktury": the first number beginning with the text, any case.
    void Search();
    // Enter, a double click or "ENTER - WYBÓR". A settled invoice is chosen
    // only after the question; its contractor goes to ChosenContractorCode.
    void Choose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    data::DataSet& rows_;
    widgets::DBGrid* grid_;
    QLineEdit* search_;
};

// Shows the picker modally; true when a row was chosen (the rows stay on it).
// picked: the number chosen in the information mode.
bool ChooseInvoiceFromList(data::DataSet& rows, QString* picked = nullptr);

class TfmWybSymDokKasy : public QDialog {
    Q_OBJECT
public:
    explicit TfmWybSymDokKasy(data::DataSet& symbols, QWidget* parent = nullptr);
    widgets::DBGrid* grid() const { return grid_; }

private:
    widgets::DBGrid* grid_;
};

// The symbol picker over the symbols' rows placed on symbol; symbol becomes
// the row last stood on, also when the picker was left. True when picked.
bool ChooseCashSymbol(data::DataSet& symbols, QString& symbol);

} // namespace cash
