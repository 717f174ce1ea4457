#pragma once
// The take-over of the older DOS program's data: the state one opening of the
// take-over window keeps, the mechanics every item shares (the data folder
// and its monthly folders, source tables opened by name in any letter case,
// the conversion of dBase texts from their DOS code page); the item list and
// its dispatcher are in takeover/run/Dispatcher.h.
//
// Every item empties its target and writes its rows in one save of its own
// (SaveItem, takeover/common/Writing.h): a row the server refuses rolls the
// whole item back, so the target keeps the rows it had, and nothing is
// reported done.

#include "core/desktop/LocalTable.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace core {
class TdmBazaFB;
}

namespace takeover {

// The source kind chosen in "RGDbf".
enum class SourceKind { Dbase = 0, Paradox = 1 };
// The DOS code page of dBase texts chosen in "RGlitery".
enum class DosLetters { Mazovia = 0, Latin = 1 };

class TakeOver {
public:
    explicit TakeOver(core::TdmBazaFB& dm);

    core::TdmBazaFB& dm() const { return dm_; }

    // The folder text as the user typed or chose it ("SciezkaDoDos").
    QString FolderText;
    SourceKind Source = SourceKind::Dbase;
    DosLetters Letters = DosLetters::Mazovia;

    // State of a run.
    QString CurrentPeriod;       // "YYYY.MM" of the month being taken over
    QString LedgerYear;          // the fiscal year whose per-year tables are written
    int CurrentRegister = 0;     // register of the per-register loops; 0 = all
    bool StockCardsOnly = false; // "Tylko KAMA"
    bool NoKapac = false;        // "Brak KAPAC (VarMem100=2)": stock totals instead of the cost-price file
    int RelinkProcedureBuilt = 0;
    QString RelinkText;    // the month re-linking block built at its first use
    QString ProgramFolder; // where "pro.sql" goes; empty: the program folder

    // Progress of the running step: the row's code or name, rows done and in all.
    std::function<void(const QString& label, int done, int total)> Progress;
    // The step and month shown above the progress ("MAGA: maj").
    std::function<void(const QString& text)> StepInfo;
    // The one-day dialog under the prompt InfoMessage, starting at and
    // answering RangeDateFrom; false when cancelled. Unset: cancelled.
    std::function<bool()> AskDay;
    // The registers ticked among items (the "ZEZAKI" items): selection gets
    // the ticked lines; false when the choice was left. Unset: none ticked.
    std::function<bool(const QStringList& items, QStringList& selection)> PickRegisters;
    // The month range of the run ("Od miesiaca", "Do miesiaca").
    int RangeFrom = 0;
    int RangeTo = 0;

    // The text of a source field in Windows-1250: a dBase text converted from
    // the chosen DOS page; a Paradox text as its table's header says.
    QString ConvertDosText(const QByteArray& text) const;
    // The same for a cell of an opened source table.
    QString ConvertDosText(const core::LocalTable& t, int row, const QString& column) const;
    // A cell of an opened source table as the file keeps it (not converted).
    static QString AsRead(const core::LocalTable& t, int row, const QString& column);

    // The folder of this machine the folder text names (a stored Windows
    // path mapped like every stored path); nothing when it is refused.
    std::optional<QString> LocalFolder() const;
    // A file under the data folder ("WYKAZY\NAZCENY.DB"), each part found in
    // any letter case; nothing when the folder is refused.
    std::optional<QString> SourceFile(const QString& relative) const;
    // The folder of one month of the active month's year, relative to the
    // data folder: dBase "DANE_05.10", Paradox "ROK2010\DANE05".
    QString MonthFolder(int month) const;

    // Opens a source table: "Brak pliku " + the file shown and false when it
    // does not exist; MAGA.DBF and KAMA_.DBF without rows of an empty Asort;
    // then ordered by order (empty: as stored).
    bool OpenSourceTable(const QString& relative, const QString& order, core::LocalTable& t) const;
    // The same after checking that the table has every column the item reads:
    // a missing one is named with its file, and the answer is false.
    bool OpenSourceTableWithColumns(const QString& relative, const QString& order, const QStringList& columns,
                                    core::LocalTable& t) const;
    // Whether a source file exists (nothing said).
    bool SourceExists(const QString& relative) const;
    // Shows "Brak pliku " + the file when it does not exist.
    bool RequireSource(const QString& relative) const;

    // A goods group number as its code: zeros on the left to the goods-group length.
    static QString GoodsGroupCode(qint64 group);
    // A column (GRUPA, JM or TYPASORT) of an item on the stock card of the
    // active month's year; empty when the item is not there.
    QString StockCardValue(const QString& item, const QString& column);

private:
    core::TdmBazaFB& dm_;
    QString cardYear_;
    QHash<QString, QStringList> cards_; // ASORT -> GRUPA, JM, TYPASORT
};

// The parameters the window keeps.
QString StoredFolderText();
void StoreFolderText(const QString& text);
int StoredSourceKind();
int StoredDosLetters();
void StoreChoices(int sourceKind, int dosLetters);

} // namespace takeover
