#pragma once
// The date dialogs: TfmGetDaty asks for a period, TfmGetData for one day.
// Both take the proposed dates from the globals RangeDateFrom/RangeDateTo
// (the one-day title from InfoMessage) and, when confirmed, leave the typed
// dates there.

#include <QDialog>

class QPushButton;

namespace widgets {
class DateEdit;
}

namespace ui {

class TfmGetDaty : public QDialog {
    Q_OBJECT
public:
    explicit TfmGetDaty(QWidget* parent = nullptr);
    // The caption for a title mode of PickListQuery.
    static QString CaptionFor(const QString& pickListQuery);
    widgets::DateEdit* edOdDnia() const { return od_; }
    widgets::DateEdit* edDoDnia() const { return do_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void confirm();
    widgets::DateEdit *od_, *do_;
};

class TfmGetData : public QDialog {
    Q_OBJECT
public:
    explicit TfmGetData(QWidget* parent = nullptr);
    widgets::DateEdit* edData() const { return data_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    widgets::DateEdit* data_;
    QPushButton* ok_;
};

// Shows a dialog on a fresh instance; true when it closed confirmed.
bool AskPeriod();
bool AskDate();

} // namespace ui
