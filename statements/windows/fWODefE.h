#pragma once
// The editor of one turnover statement definition: its title and layout, its
// rows (Insert adds one, Enter edits one in the row editor, Delete removes
// one), renumbering, the copy of a row and the copy of another definition's
// rows.

#include <QDialog>

class QComboBox;
class QMenu;

namespace widgets {
class DBEdit;
class DBGrid;
} // namespace widgets

namespace statements {

namespace older {
class TdmWydruki;
}

class TfmWODefE : public QDialog {
public:
    explicit TfmWODefE(older::TdmWydruki& dm, QWidget* parent = nullptr);
    ~TfmWODefE() override;

    void InsertRow();
    void EditRow();
    void DeleteRow();
    void CopyCurrentRow();
    void CopyDefinition(int index);

    // Writes what was typed into the title and layout before the editor ends.
    void done(int result) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int definitionNumber() const;

    older::TdmWydruki& dm_;
    widgets::DBGrid* grid_ = nullptr;
    widgets::DBEdit* title_ = nullptr;
    widgets::DBEdit* layout_ = nullptr;
    QComboBox* copyDefinition_ = nullptr;
    QMenu* popup_ = nullptr;
};

} // namespace statements
