#pragma once
// The cost and revenue analysis of the active month: the font size and the
// orientation of its printout (the size remembered for every workstation),
// a gauge while the accounts are walked, and the preparation itself.

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace statements {

class TfmAKiP : public QWidget {
public:
    explicit TfmAKiP(QWidget* parent = nullptr);
    ~TfmAKiP() override;

    // The one window; an open one is brought to the front.
    static TfmAKiP* pokaz();

    // The font sizes offered, in the order of the choice.
    static constexpr int kFontSizes[] = {9, 8, 7, 6};
    int fontSize() const;
    bool landscape() const;
    void Przygotuj();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QRadioButton* sizes_[4] = {};
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QProgressBar* gauge_ = nullptr;
    QLabel* label_ = nullptr;
    QPushButton* prepare_ = nullptr;
    QPushButton* exit_ = nullptr;
};

} // namespace statements
