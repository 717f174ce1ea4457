#pragma once
// "WYCENA WALUTY NA RACHUNKU BANKOWYM": the inflows or outflows of one
// currency register in a period valued at the bank, invoice and NBP rates,
// with the tax and balance differences.

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace widgets {
class DateEdit;
}

namespace bank {

class TfmWycWaluta : public QWidget {
    Q_OBJECT
public:
    explicit TfmWycWaluta(QWidget* parent = nullptr);
    ~TfmWycWaluta() override;

    static void Pokaz(const QVariantList& args = {});
    static TfmWycWaluta* instance();

    void FormShow();
    // "&Wydruk": false when nothing was printed.
    bool Print();

    widgets::DateEdit* edOdDnia() const { return from_; }
    widgets::DateEdit* edDoDnia() const { return to_; }
    QRadioButton* Wplywy() const { return inflows_; }
    QRadioButton* Wydatki() const { return outflows_; }
    QRadioButton* WszystkieWaluty() const { return all_; }
    QRadioButton* JednaWaluta() const { return one_; }
    QComboBox* cbxWaluta() const { return currency_; }
    QPushButton* btnWydruk() const { return print_; }
    QLabel* lblNazwa() const { return name_; }

private:
    widgets::DateEdit *from_, *to_;
    QRadioButton *inflows_, *outflows_, *all_, *one_;
    QComboBox* currency_;
    QLabel* name_;
    QProgressBar* progress_;
    QPushButton *print_, *exit_;
};

} // namespace bank
