#pragma once
// The dictionary editor by table key ("Grupy asortymentowe" and the other
// small dictionaries): the caller names the table in DictionaryTable and
// shows the window modally; results travel in the globals.

#include "masterdata/DictionaryEditor.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace widgets {
class DBGrid;
}

namespace masterdata {

class TfmWykazGRupAso : public QDialog {
    Q_OBJECT
public:
    explicit TfmWykazGRupAso(fb::Database& db, QWidget* parent = nullptr);
    ~TfmWykazGRupAso() override;

    // The set-up by key; false (the error shown) when the list cannot open.
    bool SetUp();
    // Shows the window modally on DictionaryTable, then reopens the module's dictionaries.
    static void Run();

    TDictionaryEditor& editor() { return editor_; }
    widgets::DBGrid* DBGrid1() const { return grid_; }
    QLineEdit* edSzukaj() const { return edSzukaj_; }
    QLineEdit* edFiltr() const { return edFiltr_; }
    QWidget* panelWybor() const { return panelWybor_; }
    QMenu* popup() const { return popup_; }

    void Search();
    void Filter();
    void SortByColumn(int gridColumn);
    void NewRow();
    void EditRow();
    void DeleteRow();
    void Choose();
    // "Dopisz z csv(kod;asort;stan)" with the file already chosen.
    void ImportCsv(const QString& path);
    void ShowAll();
    // Posts, commits and closes the list.
    void Finish();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void afterOpen();
    void chooseCsv();
    TDictionaryEditor editor_;
    widgets::DBGrid* grid_;
    QLineEdit *edSzukaj_, *edFiltr_;
    QLabel *lbSzukaj_, *lbFiltr_;
    QWidget* panelWybor_;
    QMenu* popup_;
    bool finished_ = false;
};

} // namespace masterdata
