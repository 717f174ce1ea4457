#pragma once
// The definition of the department cost analysis: the rows in an editable
// grid (Insert adds a row with the next LP, Ctrl+Delete removes one), the
// choice of the variant ("działy liczone automatycznie?", kept in firma.ini),
// copying a row, renumbering, the management costs ("Koszty &zarządu") and
// the preparation of the page files.

#include <QWidget>

class QCheckBox;
class QMenu;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace statements {

class TfmAKDz : public QWidget {
public:
    explicit TfmAKDz(QWidget* parent = nullptr);
    ~TfmAKDz() override;

    // The one window; an open one is brought to the front.
    static TfmAKDz* Pokaz();

    void CopyCurrentRow();
    void Renumber();
    void Prepare();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    widgets::DBGrid* grid_ = nullptr;
    QMenu* popup_ = nullptr;
    QCheckBox* automatic_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* prepare_ = nullptr;
    QPushButton* exit_ = nullptr;
};

} // namespace statements
