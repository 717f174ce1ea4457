#pragma once
// "DZIENNIK ZAPISÓW W FK": prints the register journal of one chosen
// register or the general-ledger journal, of the active month or of the
// fiscal year up to it.

#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;

namespace ledger_reports {

class TfmDziennik : public QWidget {
    Q_OBJECT
public:
    TfmDziennik();
    ~TfmDziennik() override;

    // Opens the window, or brings the open one to the front.
    static void pokaz();
    static TfmDziennik* instance();

    QRadioButton* rbRejestry() const { return registers_; }
    QRadioButton* rbKsiegaGlowna() const { return ledger_; }
    QRadioButton* rbJedenMc() const { return oneMonth_; }
    QRadioButton* rbOdPoczatku() const { return wholeYear_; }
    QPushButton* btnPrzygotuj() const { return prepare_; }

public slots:
    void btnPrzygotujClick();
    // The general-ledger journal of the chosen range.
    void WydrKsiegaGlowna();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QRadioButton* registers_;
    QRadioButton* ledger_;
    QRadioButton* oneMonth_;
    QRadioButton* wholeYear_;
    QPushButton* prepare_;
    QLabel* activity_;
};

} // namespace ledger_reports
