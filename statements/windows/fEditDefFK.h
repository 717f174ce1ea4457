#pragma once
// The row editor of the older statement definitions ("Edycja"): one row of
// the definition set its caller put into insert or edit state. F10 or
// "Zapisz" posts the row and closes; Escape cancels it (a new row is dropped
// and the cursor goes back to the row the caller remembered).

#include "statements/older/dWydruki.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;

namespace widgets {
class DBEdit;
}

namespace statements {

class TfmEditDefFK : public QDialog {
public:
    // rememberedLp: the LP of the row the cursor was on before an insert.
    TfmEditDefFK(older::TdmWydruki& dm, older::DefinitionSet set, double rememberedLp,
                 QWidget* parent = nullptr);

    // Shows the editor modally over the row in editing.
    static void Edit(older::TdmWydruki& dm, older::DefinitionSet set, double rememberedLp = 0);

    void Save();
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    widgets::DBEdit* edit(const QString& field);

    older::TdmWydruki& dm_;
    older::DefinitionSet set_;
    double rememberedLp_;
    QList<QWidget*> chain_;
    QList<widgets::DBEdit*> edits_;
    QComboBox* side_ = nullptr;
};

} // namespace statements
