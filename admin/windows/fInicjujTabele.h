#pragma once
// The structure check: every table of the system with its key sequence and
// insert trigger, the tables of the active fiscal year and its neighbours,
// the auxiliary tables, the procedures, triggers and views, the grants, and
// the removal of temporary procedures. It runs unattended when the
// administrator starts the program on a new or older database, and piecemeal
// from the window "Inicjowanie tabel" of the administration tools.
//
// The operations need no window: the unattended path runs them without one.

#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QPushButton;

namespace core {
class TdmBazaFB;
}

namespace admin {

class TfmInicjujTabele : public QWidget {
    Q_OBJECT
public:
    explicit TfmInicjujTabele(QWidget* parent = nullptr);
    // Shows the single window, creating it when it is not open.
    static TfmInicjujTabele* Pokaz(QWidget* parent);

    // ---- the operations ----
    // The full check, ending with the message "Tabele i procedury przygotowane".
    static void CheckStructure(core::TdmBazaFB& dm);
    // The year tables of the full check for year y, in its order.
    static QStringList FullCheckYearTables(int y);
    // The tables offered by the table check, sorted.
    static QStringList OfferedTables();
    // The year tables offered by the table check for year y, sorted.
    static QStringList OfferedYearTables(int y);
    // The table check: the given (ticked) tables, MYUSERS, the auxiliary tables when
    // asked, the grants, "START_ROK" of the year and the semaphore counters.
    static void CheckTables(core::TdmBazaFB& dm, const QStringList& tables, const QStringList& yearTables,
                            bool auxiliaryTables);
    // The procedure stage for the year of the active month.
    static void CheckProcedures(core::TdmBazaFB& dm);
    // Year tables and procedures of each year from `from` to `to`; the active
    // month is restored afterwards.
    static void CheckYearRange(core::TdmBazaFB& dm, int from, int to);

    // ---- the window ----
    QCheckBox* CB1 = nullptr;
    QCheckBox* CB2 = nullptr;
    QCheckBox* CB4 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace admin

// Opens the window "Inicjowanie tabel" (the main menu's administration tools).
void OpenStructureCheckWindow(QWidget* parent);
