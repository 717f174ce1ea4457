#pragma once
// The dictionary editor by table key ("Grupy asortymentowe" and the other
// small dictionaries): the caller names the table in DictionaryTable and
// shows the window modally; results travel in the globals.

#include "masterdata/DictionaryEditor.h"
#include "masterdata/ProductGroups.h"

#include <QDialog>

class QAbstractItemDelegate;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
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

    // ---- product groups ----
    // "Oblicz datę wejścia na rynek" (numbered groups).
    void ComputeMarketEntry();
    // The web-shop group panel: opened for a new group or the current one,
    // saved ("Zapisz"), placed by its position text.
    QWidget* groupPanel() const { return panel5_; }
    QLineEdit* edPozycja() const { return edPozycja_; }
    QLineEdit* edNazwa() const { return edNazwa_; }
    QLineEdit* edGrupa() const { return edGrupa_; }
    QListWidget* mainGroups() const { return lbGrupyGl_; }
    QSpinBox* edGrupaGl() const { return edGrupaGl_; }
    QSpinBox* edGrupaLp() const { return edGrupaLp_; }
    QLabel* picture() const { return picture_; }
    void OpenGroupPanel(bool isNew);
    bool SaveGroupPanel();
    void SetDefaultPanelPosition();
    // A main-group line chosen by a double click.
    void ChooseMainGroup(const QString& line);
    // "&Zdjęcie" with the file chosen, and "Zdjęcie" (remove).
    void AddPicture(const QString& path);
    void RemovePicture();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void afterOpen();
    void chooseCsv();
    void buildGroupPanel();
    void placeGroupPanel(int defaultHeight);
    void showPicture();
    void reopenOnRow(int row);
    fb::Database& db_;
    TDictionaryEditor editor_;
    widgets::DBGrid* grid_;
    QLineEdit *edSzukaj_, *edFiltr_;
    QLabel *lbSzukaj_, *lbFiltr_;
    QWidget* panelWybor_;
    QMenu* popup_;
    QMenu* groupPopup_ = nullptr;
    QWidget* panel5_ = nullptr;
    QLineEdit *edPozycja_ = nullptr, *edNazwa_ = nullptr, *edGrupa_ = nullptr, *edTyp_ = nullptr,
              *edBezUpustu_ = nullptr, *edOldGrupa_ = nullptr;
    QSpinBox *edGrupaGl_ = nullptr, *edGrupaLp_ = nullptr;
    QComboBox *cbWww_ = nullptr, *cbWwwTyp_ = nullptr, *cbWwwFiltr_ = nullptr;
    QListWidget* lbGrupyGl_ = nullptr;
    QLabel* picture_ = nullptr;
    QWidget* pictureButtons_ = nullptr;
    QAbstractItemDelegate* salesType_ = nullptr;
    bool finished_ = false;
};

} // namespace masterdata
