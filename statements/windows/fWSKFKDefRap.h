#pragma once
// "Lista raportów": the rich-text report templates of the indicators, and
// "Edytor", the editor of one template.

#include <QDialog>
#include <memory>

class QLineEdit;
class QTextEdit;

namespace widgets {
class DBGrid;
}
namespace ui {
class RtfFormatBar;
}

namespace statements {

namespace indicators {
class IndicatorList;
}

class TfmWSKFKDefRap : public QDialog {
    Q_OBJECT
public:
    explicit TfmWSKFKDefRap(QWidget* parent = nullptr);
    ~TfmWSKFKDefRap() override;
    static void Pokaz();

    widgets::DBGrid* grid() const { return grid_; }
    void New();
    void Edit();
    void Delete();

private:
    void reopen(int key);

    widgets::DBGrid* grid_;
    std::unique_ptr<indicators::IndicatorList> list_;
};

class TfmEdytorRTFWFK : public QDialog {
    Q_OBJECT
public:
    // key 0 for a new template.
    explicit TfmEdytorRTFWFK(int key, QWidget* parent = nullptr);
    static void Pokaz(int key);

    int key() const { return key_; }
    QTextEdit* Editor() const { return editor_; }
    ui::RtfFormatBar* formatBar() const { return bar_; }

    // "&Zapisz": the window stays open; a failure is shown.
    bool Save();
    // "Wstaw wskaźnik".
    void InsertIndicator();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int key_;
    bool loaded_ = false;
    QLineEdit *nr_, *opis_;
    QTextEdit* editor_;
    ui::RtfFormatBar* bar_;
};

} // namespace statements
