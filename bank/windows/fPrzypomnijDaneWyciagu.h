#pragma once
// "Dane wyciągu": the number and date of a statement read before, offered
// by the cash report for confirmation or correction. They come from and go
// back to ImportReportNumber and ImportReportDate; the dialog closes only on
// a date inside the active month.

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace bank {

class TfmPrzypomnijDaneWyciagu : public QDialog {
    Q_OBJECT
public:
    static void Pokaz(const QVariantList& args = {});
    explicit TfmPrzypomnijDaneWyciagu(QWidget* parent = nullptr);

    QLineEdit* ed1() const { return ed1_; }
    QDateEdit* DateEdit1() const { return date_; }
    QPushButton* btn1() const { return btn1_; }

    void FormShow();
    void ed1KeyDown(int key);
    void btn1Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* ed1_;
    QDateEdit* date_;
    QPushButton* btn1_;
};

} // namespace bank
