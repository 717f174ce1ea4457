#pragma once
// Card-acquirer settlement files: the readers that put a file's items into
// TEMP_POLCARD under the file's key, the learning of the posting plan
// POLCARD_PUNKTY, the plan's edits, the statements of the settlement
// window's tabs, and the posting of a read file to the ledger and its
// removal through the year's card-posting procedure.
//
// One object carries the state of one settlement window (its mode, the
// current key, the report's number and date); the window fills it and calls
// the operations, which show their messages through the interaction layer.

#include "platform/data/OwnedList.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace bank::cards {

// The tabs of the settlement window, in their order.
enum class CardTab { Transfers, Sales, Transactions, TransactionSums, Plan };

// What the reader reads: the file-name box and the two ticks.
struct CardReadOptions {
    QString path;
    bool blik = false;    // "BLIK/CSV"
    bool replace = false; // "zamień": read a copy without the zero bytes
};

// The texts of one posting.
struct PostingTexts {
    QString document;  // the report number
    QString kpkw;      // the KP/KW number handed over
    QString document2; // the second document number
};

// A plan row as the edit panel holds it.
struct PlanRow {
    QString number, type, debit, credit, street;
};

class CardSettlement {
public:
    explicit CardSettlement(fb::Database& db);
    ~CardSettlement();

    fb::Database& database() { return db_; }

    // ---- state ----
    int mode = 1;           // 1 for the cash report, 2 for an additional register
    QString key;            // the file key of the current read
    QString reportNumber;   // the cash report's number
    QDate reportDate;       // the report's date
    QString lineDocument;   // the KP/KW number of the report's current line
    int activeRegister = 0; // the register of the cash report
    int secondRegister = 0; // the additional register ("POLCARD_REJ2")
    int packageNumber = 0;  // written into the rows read, used by nothing
    bool errorFlag = false;
    // Called after a completed read, before "Wczytano" (the window's grid).
    std::function<void()> refreshed;

    // Reads the current key and the additional register from the parameter
    // store (the key of "POLCARD_MT_PLIK" in mode 1, else of "POLCARD_PLIK").
    void LoadStoredState();
    void LoadSecondRegister();
    void StoreSecondRegister();
    // The name of a register (REJESTRY.NAZWA), empty when there is none.
    QString RegisterName(int registerNo);
    // The last two digits of the active year.
    static QString YearDigits();

    // ---- readers: true when the read was completed and committed ----
    bool ReadMt940File(const CardReadOptions& options);
    bool ReadCsvFile(const CardReadOptions& options);
    bool ReadXmlFile(const CardReadOptions& options);
    // The reader the window's "Wczytaj plik z POLCARD" runs for the options and profile.
    bool ReadChosenFile(const CardReadOptions& options);

    // ---- the posting plan ----
    void LearnPointsOfSale();
    void LearnPointsOfSaleXml();
    bool PointOfSaleExists(const QString& number, const QString& type);
    QString PointOfSaleAddress(const QString& number);
    // Updates the accounts and street of (number, type), or inserts the row.
    void SavePlanRow(const PlanRow& row, bool isNew);
    void DeletePlanRow(const QString& number, const QString& type);
    // Moves the plan rows of point from to point to. Answers the rows moved;
    // a clash of number and type moves none and throws the server's error.
    int RenumberPoint(const QString& from, const QString& to);

    // ---- the window's grid ----
    // The rows of the tab the window shows.
    data::DataSet& dataSet() { return tab_.dataSet(); }
    // Opens the statement of the tab (bound to the current key) afresh; the
    // server's refusal is thrown on.
    void OpenTab(CardTab tab, bool blik);
    // Points of the key whose plan account is saved empty (planGaps()); true when any.
    bool CheckPostingPlan();
    data::DataSet& planGaps() { return gaps_.dataSet(); }

    // ---- posting ----
    // The name of the year's card-posting procedure.
    static QString PostingProcedure();
    // The texts PostSettlement starts from (before any question).
    PostingTexts InitialPostingTexts() const;
    // Runs the procedure with PKASUJ 1 (post) or 2 (remove) in one
    // transaction that first refuses a closed month and locks the registers
    // the posting numbers lines in. Shows a refusal or the server's text;
    // true when committed.
    bool RunPosting(int takeBack, const PostingTexts& texts);
    bool PostSettlement(const PostingTexts& texts) { return RunPosting(1, texts); }
    bool RemovePosting() { return RunPosting(2, {}); }

private:
    struct TextRow;
    struct TextRead;
    void deleteRows(fb::Transaction& tr, bool mtOnly);
    void InsertCsvRow(fb::Transaction& tr, const TextRow& row, TextRead& read);
    bool finishRead(fb::Transaction& tr, const QString& path, int kind, const QString& message);
    bool readTextLines(fb::Transaction& tr, const QStringList& lines, const QString& fileName,
                       TextRead& read);
    void ReadXmlWorksheet(fb::Transaction& tr, const QString& kind, const QList<QStringList>& rows);

    fb::Database& db_;
    data::OwnedList tab_, gaps_;
};

} // namespace bank::cards
