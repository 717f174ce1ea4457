#pragma once
// "Przeglądanie not korygujących": the correction notes of the active
// register, of the active month or all, with their numbering method, the
// note counter set by hand, editing and deletion.

#include <QWidget>

#include <memory>

class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace data {
class DataSet;
}
namespace registers::notes {
class NoteList;
}
namespace widgets {
class DBGrid;
}

namespace registers {

class TfmViewNotaDavUz : public QWidget {
    Q_OBJECT
public:
    explicit TfmViewNotaDavUz(QWidget* parent = nullptr);
    ~TfmViewNotaDavUz() override;
    static TfmViewNotaDavUz* Pokaz();
    static TfmViewNotaDavUz* instance();

    // Reopens the list, positioned on package when it is not 0.
    void LoadNoteList(int package);
    void EditNote();   // "Edycja noty"
    void DeleteNote(); // "s&Kasuj notę"
    void SetCounter(); // "Ostatni numer noty"

    data::DataSet& notes();
    QRadioButton* activeMonth() const { return rbAktywny_; }
    QRadioButton* allNotes() const { return rbWszystkie_; }
    QRadioButton* monthly() const { return rbMiesieczna_; }
    QRadioButton* yearly() const { return rbRoczna_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    int method() const;
    void showMemos();
    QString kind_;
    std::unique_ptr<notes::NoteList> list_;
    data::DataSet* notes_;
    widgets::DBGrid* grid_;
    QRadioButton *rbAktywny_, *rbWszystkie_, *rbMiesieczna_, *rbRoczna_;
    QPlainTextEdit* memos_[4];
};

} // namespace registers
