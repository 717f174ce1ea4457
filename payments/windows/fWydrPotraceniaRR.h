/*
 * Declares a window whose printout settings live in its own widgets. Const getters hand those
 * widgets out as plain pointers, so a caller can change a setting through them as well as read it.
 * The per-fund controls sit in arrays of three, addressed by a fund number that starts at 1.
 */
#pragma once
// "Wydruk potrąceń": the promotion-fund deductions of a period as letters to
// the suppliers or as one statement.

#include <QWidget>
#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

namespace widgets {
class DateEdit;
}
namespace payments::deductions {
class PrintChoices;
}

namespace payments {

class TfmWydrPotraceniaRR : public QWidget {
    Q_OBJECT
public:
    TfmWydrPotraceniaRR();
    ~TfmWydrPotraceniaRR() override;

    static void Pokaz();
    static TfmWydrPotraceniaRR* instance();

    // The fund number runs from 1 to 3: cbFund(1) gives element 0 and cbFund(3) element 2. The
    // index is not range-checked, and 0 would wrap to a huge size_t.
    QCheckBox* cbFund(int fund) const { return cbFund_[static_cast<size_t>(fund - 1)]; }
    QCheckBox* cbKilkuRej() const { return cbKilkuRej_; }
    QCheckBox* cbNowaStr() const { return cbNowaStr_; }
    QCheckBox* cbTermin() const { return cbTermin_; }
    QButtonGroup* rgKontrahenci() const { return rgKontrahenci_; }
    QButtonGroup* rgWgDaty() const { return rgWgDaty_; }
    QButtonGroup* rgJakiWydruk() const { return rgJakiWydruk_; }
    widgets::DateEdit* edOd() const { return edOd_; }
    widgets::DateEdit* edDo() const { return edDo_; }
    widgets::DateEdit* edTerminOd() const { return edTerminOd_; }
    widgets::DateEdit* edTerminDo() const { return edTerminDo_; }
    widgets::DateEdit* edDataWydruku() const { return edDataWydruku_; }
    QPushButton* btnCoverPage(int fund) const { return btnCover_[static_cast<size_t>(fund - 1)]; }

    void PickDeductionRegister();
    void PrintDeductions(); // "Wydruk"

protected:
    void closeEvent(class QCloseEvent* e) override;

private:
    // PrintChoices is just forward declared here, so the destructor has to be defined where the
    // full type is visible, or the unique_ptr cannot delete it.
    std::unique_ptr<deductions::PrintChoices> choices_;
    // Unlike the two arrays, the plain pointers have no initialiser; the constructor has to assign
    // them before a getter is used.
    QPushButton* btnRejestr_;
    QLabel* lbRejestr_;
    QCheckBox *cbKilkuRej_, *cbNowaStr_, *cbTermin_;
    std::array<QCheckBox*, 3> cbFund_{};
    std::array<QPushButton*, 3> btnCover_{};
    QButtonGroup *rgKontrahenci_, *rgWgDaty_, *rgJakiWydruk_;
    widgets::DateEdit *edOd_, *edDo_, *edTerminOd_, *edTerminDo_, *edDataWydruku_;
};

} // namespace payments
