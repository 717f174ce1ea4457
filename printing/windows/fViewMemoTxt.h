#pragma once
// The text viewer of one file (ExportFileName, caption SharedText): shown in
// an editable memo, printed as stored on the active text printer, saved under
// another name, and saved over the file on "&Wyjście".

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ui {

class TfmViewMemoTxt : public QDialog {
    Q_OBJECT
public:
    explicit TfmViewMemoTxt(QWidget* parent = nullptr);
    static void Pokaz();

    QPlainTextEdit* memo() const { return memo_; }
    QRadioButton* lpt() const { return lpt_; }
    QRadioButton* usb() const { return usb_; }
    QPushButton* exitButton() const { return exit_; }

    void PrintClick();
    void SaveClick();
    void ExitClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QPlainTextEdit* memo_;
    QRadioButton *lpt_, *usb_;
    QPushButton* exit_;
};

} // namespace ui
