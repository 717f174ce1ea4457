#pragma once
// "ROLE": the roles of the shared database and the table rights of each;
// a new role, and grants and revokes of the four table rights for one
// table or for the tables marked in the list.

#include "admin/roles/Roles.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QWidget;

namespace admin {

class TfmROLE : public QDialog {
    Q_OBJECT
public:
    explicit TfmROLE(QWidget* parent = nullptr);
    ~TfmROLE() override;
    static void Pokaz();

    QListWidget* DBGrid2;  // roles
    QTableWidget* DBGrid1; // the chosen role's tables
    QWidget* PanelWybor;
    QLabel* Label1;
    QCheckBox *cbSel, *cbUpd, *cbIns, *cbDel;
    QTableWidget* GridLista; // the same tables with the mark "Wybór"
    QPushButton *btnNowaRola, *btnPlus, *btnMinus, *btnGrantTabela, *btnGrantLista, *btnRevokeLista,
        *btnWyjscie;

    void OpenRoles();
    // Fills the table list for the current role, positioned on the table.
    void FillTables(const QString& positionOn = {});
    void NewRole();
    void ShowPanel();
    void GrantThisTable();
    void GrantMarked();
    void RevokeMarked();
    QString currentRole() const;
    QString currentTable() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    RightsChoice chosenRights() const;
    QStringList markedTables() const;
    void markAll(bool on);
    void afterListChange(const QString& positionOn);

    RoleRights rights_;
    std::vector<TableRights> rows_;
    QString role_;
};

} // namespace admin
