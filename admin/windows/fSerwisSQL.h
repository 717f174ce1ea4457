#pragma once
// "SQL": the tables of the shared database, a statement composed from a
// table's fields, run in mode "Open" (a select) or, for an administrator,
// "ExecSql"; the texts run are kept and offered again; the result goes to a
// spreadsheet or a printout.

#include <QWidget>
#include <memory>

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace admin {

class SqlConsole;

class TfmSerwisSQL : public QWidget {
    Q_OBJECT
public:
    TfmSerwisSQL();
    ~TfmSerwisSQL() override;

    static TfmSerwisSQL* Pokaz();
    static TfmSerwisSQL* instance();

    SqlConsole& console() { return *console_; }
    widgets::DBGrid *DBGrid1, *DBGrid2, *DBGrid3;
    QListWidget* ListBoxWybranePola;
    QPlainTextEdit* Memo1;
    QPlainTextEdit* overlay; // a long text of a result cell
    QLineEdit *edWarunek, *edSort;
    QButtonGroup* RG1;
    QMenu* PopupMemo;
    QPushButton *btnUruchom, *btnXls, *btnWydruk, *btnZapamietaj, *btnPrzegladaj, *btnSkladnia, *btnWyjscie;

    void UruchomClick();
    void SkladniaClick();
    void ZapamietajClick();
    void PrzegladajClick();
    void XlsClick();
    void WydrukClick();
    void PasteFromClipboard();
    // The table list: Enter, a double click, Ctrl+F.
    void ShowFieldNames();
    void ShowFieldDetails();
    void ShowAllTables();
    // The field list: the current field joins the chosen ones.
    void ChooseField();
    void ModeChanged();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString currentTable() const;
    void showCellText(const QModelIndex& index);

    std::unique_ptr<SqlConsole> console_;
    bool allTables_ = false;
    QString fieldsTable_;
};

} // namespace admin
