#pragma once
// "Gminy,Powiaty": voivodeships, counties and communes side by side, with a
// search of a county or a commune by a part of its name.

#include "masterdata/SmallDictionaries.h"

#include <QDialog>

class QLineEdit;

namespace widgets {
class DBGrid;
}

namespace masterdata {

class TfmGminy : public QDialog {
    Q_OBJECT
public:
    explicit TfmGminy(fb::Database& db, QWidget* parent = nullptr);
    ~TfmGminy() override;
    static void Run();
    TCommunes& communes() { return communes_; }
    QLineEdit* edSzukajPowiat() const { return edPowiat_; }
    QLineEdit* edSzukajGmine() const { return edGmina_; }
    widgets::DBGrid* grid(int i) const { return grids_[i]; }
    // Enter in the search boxes: the found rows to choose from; the three
    // lists follow the choice, a cancelled choice leaves them as they were.
    void SearchCounty();
    void SearchCommune();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TCommunes communes_;
    widgets::DBGrid* grids_[3];
    QLineEdit *edPowiat_, *edGmina_;
};

} // namespace masterdata
