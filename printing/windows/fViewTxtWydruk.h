#pragma once
// "Podgląd wydruku": the page files of a text printout (PrintoutFiles: folder
// and mask) shown page by page and printed, all of them, a range or the
// current page, on the active text printer. Printing through an external
// program does not exist here: every page is sent in turn.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

namespace ui {

class TfmViewTxtWydruk : public QDialog {
    Q_OBJECT
public:
    explicit TfmViewTxtWydruk(QWidget* parent = nullptr);
    static void Pokaz();

    const QStringList& pages() const { return pages_; }
    int currentPage() const { return current_; } // 0-based, -1 when there are none
    QPlainTextEdit* memo() const { return memo_; }
    QLineEdit* pageNumber() const { return nrStrony_; }
    QRadioButton* all() const { return rbAll_; }
    QRadioButton* range() const { return rbRange_; }
    QRadioButton* current() const { return rbCurrent_; }
    QSpinBox* rangeFrom() const { return from_; }
    QSpinBox* rangeTo() const { return to_; }
    QCheckBox* condensed() const { return zageszczony_; }
    QLineEdit* delay() const { return delay_; }

    void showPage(int index);
    void nextPage();
    void priorPage();
    void firstPage();
    void lastPage();
    // Enter in "Nr strony": the page with the number typed there.
    void goToTypedPage();
    void PrintClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    bool printPage(int index, const QString& queue, bool usb);
    void rangeChanged();

    QStringList pages_;
    int current_ = -1;
    QPlainTextEdit* memo_;
    QLineEdit* nrStrony_;
    QRadioButton *rbAll_, *rbRange_, *rbCurrent_;
    QSpinBox *from_, *to_;
    QCheckBox* zageszczony_;
    QLineEdit* delay_;
};

} // namespace ui
