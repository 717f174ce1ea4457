#pragma once
// The reader of one file into the database, in the mode its caller put into
// FormCommand: the DOS program's employee list as a dBase ("CZYTPRAC") or
// Paradox file ("CZYTPRAC_DB"), an employee list exported from SAP
// ("CZYT_PRACSAP") and the opening balances of settlements ("CZYTFKBO").
// Shown modally; it keeps nothing between openings but the file parameters.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace takeover {

class TfmCzytajFaktury : public QDialog {
    Q_OBJECT
public:
    explicit TfmCzytajFaktury(QWidget* parent = nullptr);

    static void Pokaz();

    const QString& mode() const { return mode_; }
    QLineEdit* FileNameEdit() const { return file_; }
    QPushButton* btnOpenDlg() const { return openDlg_; }
    QPushButton* btnStart() const { return start_; }
    QButtonGroup* RGLitery() const { return letters_; }
    QButtonGroup* RG1() const { return kind_; }
    QCheckBox* CB1() const { return replace_; }
    QProgressBar* Gauge1() const { return gauge_; }

    // "Start": reads the file of the mode.
    void btnStartClick();
    // The file button: the file dialog for the mode's kind of file.
    void btnOpenDlgClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The page of "Standard polskich liter" (core/helpers/CodePages.h numbers).
    int SourceCodePage() const;
    QString fileFilter() const;
    void readEmployees(int source);
    void readOpeningBalances();
    void step(int done, int total);

    QString mode_;
    QLineEdit* file_;
    QPushButton* openDlg_;
    QPushButton* start_;
    QButtonGroup* letters_;
    QButtonGroup* kind_;
    QCheckBox* replace_;
    QProgressBar* gauge_;
};

} // namespace takeover
