#pragma once
// "Wykaz faktur": the open purchase invoices of every payee, with a column
// filter; the caller takes KOD of the current row after the answer Yes.

#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace widgets {
class DBGrid;
}

namespace transfers {

class TdmPrzelewy;

class TfmWykazFa : public QDialog {
    Q_OBJECT
public:
    explicit TfmWykazFa(TdmPrzelewy& dm, QWidget* parent = nullptr);
    ~TfmWykazFa() override;
    // Shows the list maximised; the code of the chosen row, 0 when none was chosen.
    static int PickPayee(TdmPrzelewy& dm);

    data::DataSet& list() { return list_; }
    widgets::DBGrid* grid() const { return grid_; }
    QLineEdit* edWarunek() const { return warunek_; }
    QComboBox* cbZnak() const { return znak_; }
    QLabel* lblFiltr() const { return filtr_; }

public slots:
    void ApplyFilter();
    void Choose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload(const data::FieldFilter& filter);

    TdmPrzelewy& dm_;
    data::DataSet list_;
    widgets::DBGrid* grid_;
    QLineEdit* warunek_;
    QComboBox* znak_;
    QLabel* filtr_;
};

} // namespace transfers
