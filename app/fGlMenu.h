#pragma once
// The main window: the MDI frame in which the windows of every subsystem
// open, with the main menu, the active-month button, the status bar and the
// information memo. Creating it reads the geometry and the active month;
// its first show applies the menu's visibility by rights and options and
// runs a structure check that the start-up check scheduled.

#include <QMainWindow>
#include <QStringList>
#include <QVariantList>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace core {

class TfmGlMenu : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmGlMenu(QWidget* parent = nullptr);
    ~TfmGlMenu() override;

    // The password-age check that precedes the window: an expired password
    // forces the password window; false when it was not changed (the program
    // then ends).
    static bool CheckPasswordAge();

    QMdiArea* mdiArea() const { return mdi_; }
    QMenuBar* menuGl() const { return menuBar(); }
    QPushButton* btnAktywnyMiesiac() const { return btnAktywnyMiesiac_; }
    QPushButton* btnKWAL() const { return btnKWAL_; }
    QPushButton* BitBtn4() const { return btnKsef_; }
    QPlainTextEdit* Memo1() const { return memo_; }

    // The first item of the menu tree with this caption (as written, "&"
    // included); nullptr when there is none.
    QAction* item(const QString& caption) const;
    // The item reached through captions of its menus: {"&DANE", "&1 Rejestry Zakupu", ...}.
    QAction* itemAt(const QStringList& path) const;

    // The active month on the button; sets ActiveYear.
    void RefreshActiveMonth();
    // "Wprowadzanie bilansu otwarcia" only in the first month of the fiscal year.
    void UpdateOpeningBalanceItem();

    // The structure check that the start-up check scheduled (UpgradeMarker
    // 7777), under its progress note; it clears the marker. The start runs it
    // before the window exists, since on a new database the window's show
    // would read tables that only the check creates.
    static void RunDueStructureCheck();
    // The first show: a structure check still due, then caption, flags,
    // colour and the menu's visibility.
    void FormShow();
    // The status bar's three panels.
    void FormActivate();
    // "Koniec programu?": on Yes stores the geometry and ends the program.
    bool ConfirmExit();
    // The end of "Koniec programu" without its question (the geometry kept,
    // the event loops ended): the end asked for by a signal.
    void EndWithoutQuestion();

    // The guards of the commands that need an empty desktop: false (after
    // the warning) while any window is open in the frame.
    bool GuardW1();
    bool GuardW2();
    // Opens a window of the menu's window table (see MenuWindows.h).
    void Open(const QString& window, const QVariantList& args = {});

private:
    void buildMenu();
    void buildToolBar();
    void readGeometry();
    void storeGeometry();
    void setShown(const QString& caption, bool visible);
    void btnAktywnyMiesiacClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QMdiArea* mdi_;
    QPushButton* btnAktywnyMiesiac_;
    QPushButton* btnKWAL_;
    QPushButton* btnKsef_;
    QPlainTextEdit* memo_;
    QList<QLabel*> panels_;
    bool shownOnce_ = false;
    bool exiting_ = false;
};

// One command row of the menu tree: the captions from the bar down to the
// item, and the windows its command opens (empty for a row whose command
// opens no registered window).
struct MenuCommandRow {
    QStringList path;
    QStringList windows;
    bool hasCommand = false;
};
// Every item row of the menu tree (not the menus themselves, not separators).
QList<MenuCommandRow> MenuCommandRows();

// The main window while it exists (fmGlMenu); nullptr otherwise.
TfmGlMenu* fmGlMenu();

} // namespace core
