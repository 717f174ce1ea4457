#pragma once
// The export window "Eksport do XLS": the fields of a dataset to tick, a
// format (XLSX, XLS, DBF, CSV, TXT), the folder and file name, and for the
// flat files the code page of the Polish letters and a closing ";".

#include <QDialog>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace data {
class DataSet;
}

namespace ui {

class TfmNowyXLS : public QDialog {
    Q_OBJECT
public:
    explicit TfmNowyXLS(data::DataSet& ds, QWidget* parent = nullptr);
    ~TfmNowyXLS() override;

    // Shows the window modally for the dataset; answers 0.
    static int Pokaz(data::DataSet& ds);
    // The same on a window of its own.
    static int MyShow(data::DataSet& ds);

    // Opens a finished file with its program (tests replace it); false when that failed.
    static std::function<bool(const QString& path)>& OpenFile();
    // The heading of a period column by the LP its name carries ("OKRES3" -> "3"),
    // from the period list the caller opened (mode "OKRESYNAL" and the invoice analysis).
    static std::function<QString(const QString& lp)>& PeriodHeadings();

    QLineEdit* edPlik() const { return edPlik_; }
    QLineEdit* edKat() const { return edKat_; }
    QButtonGroup* RGJakiFormat() const { return format_; }
    QButtonGroup* RGlitery() const { return letters_; }
    QButtonGroup* RgSrednik() const { return semicolon_; }
    QGroupBox* RgSrednikBox() const { return semicolonBox_; }
    QListWidget* CLBListaPol() const { return list_; }
    QLabel* lbSlad() const { return lbSlad_; }

    void SetFormat(int index); // 0 XLSX ... 4 TXT, as a click on the choice
    void TickAll(bool on);     // "Zaznacz", "Odznacz"
    void ChooseFolder();       // the button beside the folder (F2)
    // "Start kopiowania"; true when a file was written.
    bool Start();

protected:
    void keyPressEvent(class QKeyEvent* e) override;
    void done(int r) override;

private:
    void formatClicked(int index);
    void storeSettings();

    data::DataSet& ds_;
    QLineEdit* edPlik_;
    QLineEdit* edKat_;
    QButtonGroup* format_;
    QButtonGroup* letters_;
    QButtonGroup* semicolon_;
    QGroupBox* semicolonBox_;
    QListWidget* list_;
    QLabel* lbSlad_;
    bool stored_ = false;
};

} // namespace ui
