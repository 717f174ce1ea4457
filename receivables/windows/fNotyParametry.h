#pragma once
// "Noty odsetkowe - Parametry": the note counter and the other parameters of
// interest notes, the interest rates, the header and closing texts of a note
// and the days off, on five tabs. Modal; OK writes the parameters, rate
// changes stay whichever way it closes.

#include "receivables/interest/NoteParameters.h"

#include <QDialog>

class QButtonGroup;
namespace data {
class DataSet;
}
class QLineEdit;
class QTabWidget;
class QTextBrowser;

namespace widgets {
class DBGrid;
class DateEdit;
} // namespace widgets

namespace receivables {

class TdmNotyOdsetkowe;

class TfmNotyParametry : public QDialog {
    Q_OBJECT
public:
    explicit TfmNotyParametry(TdmNotyOdsetkowe& module, QWidget* parent = nullptr);
    ~TfmNotyParametry() override;
    static void Pokaz();

    QTabWidget* tabs() const { return tabs_; }
    QLineEdit* edNumer() const { return edNumer_; }
    widgets::DateEdit* edDataPocz() const { return edDataPocz_; }
    QLineEdit* edTermin() const { return edTermin_; }
    widgets::DBGrid* gridStopy() const { return gridStopy_; }
    widgets::DBGrid* gridDniWolne() const { return gridDni_; }
    QTextBrowser* naglowek() const { return naglowek_; }
    QTextBrowser* podpis() const { return podpis_; }
    DaysOffList& daysOff() { return daysOff_; }

    // "Wczytaj Niedziele" (1) and "Wczytaj Soboty" (7).
    void LoadWeekdays(int dayOfWeek);
    // "Wczytaj Święta".
    void LoadHolidays();
    // "Edycja" of text 210 or 211.
    void EditText(int number);

    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void readTexts();
    void deleteRow(data::DataSet& ds);

    TdmNotyOdsetkowe& module_;
    DaysOffList daysOff_;
    QTabWidget* tabs_;
    QLineEdit *edNumer_, *edTermin_, *edKonto_;
    widgets::DateEdit* edDataPocz_;
    QButtonGroup* rgMetoda_;
    widgets::DBGrid *gridStopy_, *gridDni_;
    QTextBrowser *naglowek_, *podpis_;
};

} // namespace receivables
