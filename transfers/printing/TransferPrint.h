#pragma once
// A print run of transfer orders: the print table TEMP_DRPRZEL1 (or the
// four-per-sheet table TEMP_DRPRZEL4K) in the per-user temporary database,
// filled transfer by transfer, then shown on its layout in the preview.

#include "base/model/DefinicjaTabeli.h"
#include "transfers/printing/PrintRows.h"

#include <QList>
#include <functional>
#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}
namespace report {
class Report;
}
namespace schema {
class TdmBazaFBTemp;
}

namespace transfers::printing {

// "Jaki wariant przelewu ?": 1 transfer, 2 cash deposit. The windows set the
// dialog; without it the question goes through the interaction layer.
std::function<int()>& VariantChooser();
int AskVariant();

schema::TDefinicjaTabeli PrintTableDefinition();
schema::TDefinicjaTabeli FourPerPageTableDefinition();

class TransferPrint {
public:
    TransferPrint(fb::Database& db, schema::TdmBazaFBTemp& temp);
    ~TransferPrint();

    // The settings the run prints with (read when the run is made).
    PrintSettings Settings;
    FirmData Firm;

    // TEMP_DRPRZEL1 made or emptied.
    void PreparePrintTable();
    // One print row from the current transfer of a set over PRZELEWY.
    void AddTransferToPrintTable(const data::DataSet& transfer);
    // Chooses the layout and shows the rows. Tax transfers print on the tax
    // form and the others on the layout of the copies choice, each group on
    // its own layout. False when nothing was printed.
    bool PrintTransferForms(int copiesChoice);

    // TEMP_DRPRZEL4K made anew; a transfer into slot 1 to 4 of a sheet.
    void PrepareFourPerPageTable();
    void AddTransferToFourPerPageTable(const data::DataSet& transfer, int sheet, int slot);
    // Shows the sheets; when the preview printed or saved them, the transfers
    // of every sheet are marked printed (DRUK "T", WYBOR 0) and their keys
    // answered; otherwise nothing is marked.
    QList<int> PrintFourPerPage();

    // "Wy&Drukuj zaznaczone przelewy": the chosen transfers in their order,
    // unapproved ones left out unless approval is off (BEZ_ZATW_PRZEL); on
    // the four-per-sheet form for copies code 3 under the installation
    // option, else on the forms of the run. "Nie wybrano żadnego przelewu"
    // when none is left. Answers how many were put on the forms.
    int PrintChosen(const QList<int>& keys, int copiesCode, bool fourPerSheetOption);

    // The print of one transfer (the entry and browse windows).
    bool PrintTransfers(int copiesChoice, const data::DataSet& transfer);
    // The transfer saved under that number as PRZELEWY holds it (the entry
    // window's save and print); false when there is none or nothing printed.
    bool PrintSavedTransfer(int copiesChoice, const QString& number);

    int RowsAdded() const { return added_; }

private:
    OwnBank ownBank(int nr);
    QString contractorNip(int kod);
    bool printGroup(bool tax, int copiesChoice);

    fb::Database& db_;
    schema::TdmBazaFBTemp& temp_;
    int added_ = 0;
};

// The copies code of "Ile przelewów na stronie" ("1", "2", "4") in a print run: 1, 2 or 3.
inline int CopiesCode(int index) {
    return index + 1;
}

} // namespace transfers::printing
