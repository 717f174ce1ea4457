#pragma once
// The turnover statement definitions: the list of definitions, a new one,
// its deletion with its rows, the editor of one definition, the preparation
// of the statement with its printout, and the take-over of the older
// programs' definitions while there are none.

#include <QWidget>

class QPushButton;

namespace widgets {
class DBGrid;
}

namespace statements {

class TfmWODef : public QWidget {
public:
    explicit TfmWODef(QWidget* parent = nullptr);
    ~TfmWODef() override;

    // The one window; an open one is brought to normal size and to the front.
    static TfmWODef* Pokaz();

    void NewDefinition();
    void DeleteDefinition();
    void EditDefinition();
    void PrzygotujWydruk();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    widgets::DBGrid* grid_ = nullptr;
    QPushButton* prepare_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* dos_ = nullptr;
    QPushButton* paradox_ = nullptr;
};

} // namespace statements
