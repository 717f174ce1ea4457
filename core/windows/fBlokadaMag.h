#pragma once
// Locking and unlocking data entry into a register for the active period:
// one REJ_BLOK row per period and register. A user sees the registers whose
// MOZEBLOK lists his id between semicolons; an administrator sees them all.

#include <QDialog>

class QListWidget;
class QPushButton;

namespace admin {

class TfmBlokadaMag : public QDialog {
    Q_OBJECT
public:
    explicit TfmBlokadaMag(QWidget* parent = nullptr);
    ~TfmBlokadaMag() override;
    // Shows the window modally in the mode of PickListQuery ("BLOKADAREJ").
    static void Pokaz();

    // Fills the list in the mode "BLOKADAREJ"; false when the user may lock no register.
    bool FormShow();
    // Builds the list and selects the row of the given register; false (after
    // the message, the window closed with cancel) when the user may lock none.
    bool FillList(int key);
    // "ZABLOKUJ/ODBLOKUJ": toggles the lock of the selected register.
    void button1Click();
    void button2Click();

    // The register of a list line (the four characters after ": ").
    static int RegisterOfLine(const QString& line);
    // Whether MOZEBLOK lets the user lock.
    static bool MayLock(const QString& mozeBlok, int userId);

    QListWidget* ListBox1 = nullptr;
    QPushButton* button1 = nullptr;
    QPushButton* button2 = nullptr;
};

} // namespace admin
