#pragma once
// "WYDRUK RAPORTU BANKOWEGO": the period bank report of one currency
// register, plain or with the FIFO values and exchange differences, and the
// month's balance figures up to the period's last day.

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace widgets {
class DateEdit;
}

namespace bank {

class TfrmWydrRapBank : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWydrRapBank(QWidget* parent = nullptr);
    ~TfrmWydrRapBank() override;

    // The menu's and the register window's opener: one window, brought to the front when open.
    static void Pokaz(const QVariantList& args = {});
    static TfrmWydrRapBank* instance();

    void FormShow();
    void ChangeRegister();
    // "&Wydruk": false when nothing was printed (no register, or an error).
    bool Print();

    widgets::DateEdit* edOdDnia() const { return from_; }
    widgets::DateEdit* edDoDnia() const { return to_; }
    QCheckBox* CB2() const { return differences_; }
    QCheckBox* cbSumy() const { return dailySums_; }
    QCheckBox* CheckBox1() const { return fifoLines_; }
    QPushButton* SbtnRej() const { return rej_; }
    QPushButton* btnWydruk() const { return print_; }
    QLabel* lblNazwa() const { return name_; }

private:
    void showRegister(const QString& account);
    QPushButton* rej_;
    QLabel* name_;
    widgets::DateEdit *from_, *to_;
    QCheckBox *differences_, *dailySums_, *fifoLines_;
    QPushButton *print_, *exit_;
    QString registerName_;
};

} // namespace bank
