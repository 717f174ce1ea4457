#pragma once
// "ADMINISTRATOR SERWERA SQL": the server objects of the shared database
// (tables and their fields, indexes, procedures, triggers, generators), the
// server's state and the connected users, with the actions on single
// objects; its menu "&Narzędzia" opens the other administration tools.

#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace admin {

class ServerObjects;

class TfmAdminSQLa : public QWidget {
    Q_OBJECT
public:
    TfmAdminSQLa();
    ~TfmAdminSQLa() override;

    static TfmAdminSQLa* Pokaz();
    static TfmAdminSQLa* instance();

    ServerObjects& objects() { return *objects_; }
    widgets::DBGrid *DBGrid1, *DBGrid2, *DBGrid3, *DBGrid4, *DBGrid5, *DBGrid6, *XDBGrid1;
    QListWidget* SqlListInfo;
    QLabel* lbStatus;
    QMenuBar* menuBar;
    QMenu *mNarzedzia, *mDiagnostyka, *PM_tab, *PM_PROC, *PM_TR, *PM_GEN, *PMUser;
    QAction *mBackup, *mSkrypt, *mImportDbf, *mLogPoprawiania, *mHistoriaLogowan, *mRole, *mLiczbaRekordow,
        *mProcedurNaprawczych, *mUsunBazyTymczasowe, *mWyjscie;
    QPushButton *btnWyjscie, *btn1, *btn2, *btnTabele;

    // The key of the grids, as the table of keys says (administrator keys
    // only for administrators).
    bool GridKey(widgets::DBGrid* grid, int key, Qt::KeyboardModifiers modifiers);
    void RefreshLists();
    void ShowInformation();

    // Actions of the menus and popups.
    void RunScript();
    void CountRecords();
    // "Przygotuj tabele i procedury": the structure check's window, the
    // reconnect step, then the corrections the check does not make.
    void PrepareTables();
    // "Usuń bazy tymczasowe" for the users chosen from the check list.
    void RemoveTempDatabases();
    void Dependencies(widgets::DBGrid* grid);
    void TrackChanges(bool ask);
    void GrantExecute();
    void ProcedureCreations();
    void SetGenerator();
    void LaggingGenerators();
    void GrantUsage();
    void LogOffOperator();
    void ShowDefinition(widgets::DBGrid* grid);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QString current(widgets::DBGrid* grid) const;
    QAction* opener(QMenu* menu, const QString& caption, const QString& window);

    std::unique_ptr<ServerObjects> objects_;
};

} // namespace admin
