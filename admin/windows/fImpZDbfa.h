#pragma once
// "Import z dbfa": a dBase, Paradox or semicolon-separated file copied into a
// chosen table, charts of accounts merged; a typed script run; the
// column-mapped import opened from its menu.

#include <QDialog>

class QAction;
class QButtonGroup;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace admin {

// "Lista tabel": the database's user tables; the chosen name is put into edit.
void ChooseUserTable(QLineEdit* edit);
// Keeps what is typed into edit in upper case.
void KeepUpperCase(QLineEdit* edit);

class TfmImpZDbfa : public QDialog {
    Q_OBJECT
public:
    explicit TfmImpZDbfa(QWidget* parent = nullptr);
    ~TfmImpZDbfa() override;
    static void Pokaz();

    QMenuBar* menuBar;
    QAction* mImportXls;
    QLineEdit *FileNameEdit, *edTabelaSQL, *edWarunek;
    QPushButton *btnOpenDlg, *BitBtn7, *BitBtn1, *btnZatwierdz, *btnWyjscie;
    QButtonGroup *RGJakiFormat, *RGlitery;
    QPlainTextEdit* Memo1;
    QProgressBar* Gauge;

    void ChooseFile();
    void Importuj();
    void RunScript();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

} // namespace admin
