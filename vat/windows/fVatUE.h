#pragma once
// "INFORMACJA VAT-UE": the period, the services register, the computation
// of the summary information over the chosen registers, its rows in the
// query viewer, the form and the taxpayer's data.

#include <QWidget>
#include <memory>

class QLineEdit;
class QPushButton;

namespace widgets {
class DateEdit;
}
namespace vat::declarations {
class EuSummaryView;
}

namespace vat {

class TfmVatUE : public QWidget {
    Q_OBJECT
public:
    TfmVatUE();
    ~TfmVatUE() override;

    static TfmVatUE* pokaz();
    static TfmVatUE* instance();

    widgets::DateEdit* d1Fa() const { return d1Fa_; }
    widgets::DateEdit* d2Fa() const { return d2Fa_; }
    QLineEdit* Edit1() const { return edit1_; }
    QPushButton* btnWydruk() const { return print_; }
    QPushButton* btnPrzeglad() const { return view_; }

    void Obliczenia();
    void WydrukDeklaracji();
    void PrzegladanieDanych();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    widgets::DateEdit* d1Fa_;
    widgets::DateEdit* d2Fa_;
    widgets::DateEdit* edDataInfo_;
    QLineEdit* edit1_;
    QPushButton* print_;
    QPushButton* view_;
    std::unique_ptr<declarations::EuSummaryView> rows_;
};

} // namespace vat
