#pragma once
// The users and rights module: the rights of one holder (the logged user, or
// the profile whose rights that user takes) and every question whether the
// user may do something. Administrators pass every check without any row.
//
// Nothing here keeps a transaction open: the rights are read into memory and
// their changes wait in memory until CommitRights writes them in one save;
// the operators and profiles are lists in read-only transactions of their
// own whose posted rows are written each by a save. The writes (CommitRights,
// DeleteOperator, DeleteProfile and the opening of the editable operator
// lists) are saves of the writer library (dDM_Saves.cpp, built into
// core_writer): a program that calls them links core_writer.

#include "platform/data/FieldFilter.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

namespace data {
class DataSet;
class OwnedList;
} // namespace data

namespace core {

class TdmBazaFB;

// One row of PRAWA_USER of the current holder.
struct TRightRow {
    // Negative while the row waits for CommitRights to insert it.
    qint64 klucz = 0;
    QString idPrawa;
    int nPrawo = 0;
    QString cPrawo;
    QString operatorName;
    QDateTime dataWpisu;
};

class TDM {
public:
    // The program number under which this system keeps its rights.
    static constexpr int ProgramNumber = 2;

    // Loads the rights of the logged user (UserId).
    explicit TDM(TdmBazaFB& dm);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Reads the rights of the holder of UserId: the user's own, or all of the
    // profile named in the user's PROFIL when such a profile exists. Changes
    // not yet committed are dropped.
    void LoadUserRights();
    int Holder() const { return holder_; }
    const std::vector<TRightRow>& Rights() const { return rows_; }
    // The row of that id (case-insensitive); nullptr when none.
    const TRightRow* FindRight(const QString& rightId) const;

    // 1 for administrators, else NPRAWO of the row (0 when there is none).
    int RightLevel(const QString& rightId) const;
    // Sets NPRAWO of the current holder and writes the change log.
    void SetRightLevel(const QString& rightId, int level);
    // Sets CPRAWO of the current holder.
    void SetRightText(const QString& rightId, const QString& letters);
    // The rights changes wait in memory, in the order they were made, until
    // CommitRights writes them all in one save (nothing when none waits); a
    // failure is thrown to the caller after the rollback and the changes keep
    // waiting. RollbackRights drops them and shows the stored rights again.
    void CommitRights();
    void RollbackRights();

    // "Tak" for 1, two blanks otherwise.
    static QString IntGetText(const QVariant& value);

    // Deletes an operator after the question, with his server account; false
    // when answered No. Profiles are deleted after their own question. The
    // row goes in a save of its own; a failure is thrown to the caller.
    bool DeleteOperator(int iduz);
    bool DeleteProfile(int iduz);

    // ---- operators and profiles (dDM_Operators.cpp) ----
    // The operators (tblFirUz) and profiles (tblProfile), as the operator
    // windows show and edit them: each a list in a read-only transaction of
    // its own, each posted or deleted row written by a save of its own (a
    // failure thrown to the code that posted, the row keeping its edits).
    // The e-invoice service password and the old password text are hidden
    // fields: no grid or export shows them.
    data::DataSet& tblFirUz();
    data::DataSet& tblProfile();
    // Opens the operators and the profiles (ST 0) afresh with the list's
    // filter (FK or HANDEL set; empty for all), its values bound.
    void OpenOperators(const data::FieldFilter& filter);
    // The operators sorted by a column of MYUSERS (without filter), then the
    // profiles; a name that is not a column of the operators is refused.
    void OpenOperatorsSortedBy(const QString& field, const data::FieldFilter& profileFilter);
    // The operators again with the statement they were last opened with (all
    // operators by surname when they never were), to show a new row.
    void ReopenOperators();
    // Closes the operators and the profiles.
    void CloseOperators();
    // The list's filter: 1 operators with access to FK, 2 with access to the
    // warehouse program (HANDEL), anything else none.
    static data::FieldFilter OperatorFilter(int which);
    // The values of a new operator row: no trade, FK, contacts, ST,
    // administrator flag, TYP 0 and no plant.
    static void NewUserDefaults(data::DataSet& ds);
    // Replaces every right of the current holder by the rights of another
    // holder (same ids, letters and levels), waiting for CommitRights as the
    // other changes do; no change log.
    void CopyRightsFrom(int sourceIduz);

private:
    // One change of a row of the holder, as CommitRights replays it.
    struct PendingRight {
        enum Kind { Insert, Update, Delete } kind;
        TRightRow row;
    };
    void prepareOperatorSets();
    void makeOperatorListsEditable();
    TRightRow* find(const QString& rightId);
    // Changes a row of the holder, or appends a new one (the id as given),
    // in memory; the change waits for CommitRights.
    void writeRow(TRightRow& row);
    void appendRow(const QString& rightId, int level, const QString& letters);
    TdmBazaFB& dm_;
    std::vector<TRightRow> rows_;
    std::vector<TRightRow> stored_; // the rows as the database holds them
    std::vector<PendingRight> pending_;
    qint64 lastNewKey_ = 0;
    int holder_ = 0;
    std::unique_ptr<data::OwnedList> operators_; // tblFirUz
    std::unique_ptr<data::OwnedList> profiles_;  // tblProfile
    bool listsEditable_ = false;
};

// The single instance (DM), created after the start-up check.
TDM& DM();
bool hasDM();
void setDM(TDM* instance);

// True for an administrator, else when the right's row has NPRAWO 1.
bool UserRightGranted(const QString& rightId);

} // namespace core
