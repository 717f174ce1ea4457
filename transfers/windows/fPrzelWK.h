#pragma once
// "Wykaz kontrahentów dla których wystawiane są przelewy": the payees' accounts
// with their contractors; new, edit and delete, the white list's data, the
// repair of stored accounts, payees made from contractors, and a transfer
// started for the current row.

#include <QWidget>

namespace widgets {
class DBGrid;
}
namespace ui {
class TIBDBGridPopupMenu;
}

namespace transfers {

class TdmPrzelewy;

class TfmPrzelWK : public QWidget {
    Q_OBJECT
public:
    explicit TfmPrzelWK(TdmPrzelewy& dm, QWidget* parent = nullptr);
    ~TfmPrzelWK() override;
    static TfmPrzelWK* Pokaz();

    widgets::DBGrid* grid() const { return grid_; }

public slots:
    void Reload();
    // The payee dialog for the current row.
    void EditBeneficiary();
    void btnNowyClick();
    void btnSkasujClick();
    void btnWystawClick();
    void btnSzukajClick();
    void btnBialaListaClick();
    void PoprawKonta();
    void UzupelnijKontrahentow();
    // "Export kartoteki do banku": asks the bank's code, then ExportPayeeFile.
    void btnExportKartotekiClick();
    // The payees written as the address book of the bank the code names.
    void ExportPayeeFile(const QString& typed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runPayeeDialog(int code, const QString& account);

    TdmPrzelewy& dm_;
    widgets::DBGrid* grid_;
    ui::TIBDBGridPopupMenu* popup_;
    bool closed_ = false;
};

} // namespace transfers
