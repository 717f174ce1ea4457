#pragma once
// "Historia logowań": the log of logins and the blocked accounts of the
// login log database; the administrator unblocks accounts and deletes old
// entries.

#include <QWidget>
#include <memory>

class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace admin {

class LoginHistory;

class TfmHistLogin : public QWidget {
    Q_OBJECT
public:
    TfmHistLogin();
    ~TfmHistLogin() override;
    static TfmHistLogin* Pokaz();
    static TfmHistLogin* instance();

    LoginHistory& history() { return *history_; }
    QButtonGroup* RG1;
    QLineEdit* edWarunek;
    QPushButton *btnWydruk, *btnXls, *btnKasuj, *btnWyjscie;
    widgets::DBGrid* DBGrid1;
    QMenu* popup;
    QAction* mOdblokuj;
    QLabel* lbBlad;

    void Reload();
    void Unblock();
    // "&Kasuj " (askCondition) or the Delete key on a login entry.
    void DeleteEntries(bool askCondition);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool blockedMode() const;
    std::unique_ptr<LoginHistory> history_;
};

} // namespace admin
