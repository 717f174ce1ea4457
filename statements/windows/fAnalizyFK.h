#pragma once
// The analyses hub: one button per statement or analysis window, each enabled
// by its right. Whether balance sheet and income statement are served by the
// statement engine or by the older definition windows follows the
// installation (FinancialStatementsEnabled).
//
// The older windows and the cost analysis are opened by name: the older
// balance window with AnalysisKind "K" and the definition number 9999 as its
// first argument, the older income window with "R" and 1; a button whose
// window is not in this build stays disabled.

#include <QWidget>

class QPushButton;

namespace statements {

class TfmAnalizyFK : public QWidget {
public:
    explicit TfmAnalizyFK(QWidget* parent = nullptr);
    ~TfmAnalizyFK() override;

    // The one hub; an open one is brought to the front.
    static TfmAnalizyFK* Pokaz();

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct Button {
        QPushButton* button;
        int tag;
        bool (*available)(); // its window can be opened in this build
    };
    void arrange();
    void incomeStatement();
    void balanceStatement();

    QList<Button> buttons_;
    QPushButton* turnoverAnalysis_ = nullptr;
    QPushButton* eStatements_ = nullptr;
};

} // namespace statements
