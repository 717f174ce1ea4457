#pragma once
// The users and rights module: the rights of one holder (the logged user, or
// the profile whose rights that user takes) and every question whether the
// user may do something. Administrators pass every check without any row.

#include "platform/data/FieldFilter.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

namespace data {
class DataSet;
}

namespace core {

class TdmBazaFB;

// One row of PRAWA_USER of the current holder.
struct TRightRow {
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
    // profile named in the user's PROFIL when such a profile exists. Ends the
    // rights transaction first (uncommitted changes are dropped).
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
    // The rights changes are kept in this transaction until committed.
    void CommitRights();
    void RollbackRights();

    // "Tak" for 1, two blanks otherwise.
    static QString IntGetText(const QVariant& value);

    // Deletes an operator after the question, with his server account; false
    // when answered No. Profiles are deleted after their own question.
    bool DeleteOperator(int iduz);
    bool DeleteProfile(int iduz);

    // ---- operators and profiles (dDM_Operators.cpp) ----
    // The operators (tblFirUz) and profiles (tblProfile) in IBTRUsers, as the
    // operator windows show and edit them. The e-invoice service password and
    // the old password text are hidden fields: no grid or export shows them.
    fb::Transaction& IBTRUsers() { return *trUsers_; }
    data::DataSet& tblFirUz() { return *tblFirUz_; }
    data::DataSet& tblProfile() { return *tblProfile_; }
    // Starts IBTRUsers afresh and opens the operators and the profiles (ST 0)
    // with the list's filter (FK or HANDEL set; empty for all), its values bound.
    void OpenOperators(const data::FieldFilter& filter);
    // The operators sorted by a column of MYUSERS (without filter), then the
    // profiles; a name that is not a column of the operators is refused.
    void OpenOperatorsSortedBy(const QString& field, const data::FieldFilter& profileFilter);
    // Closes the operators and the profiles and ends IBTRUsers, whose changes
    // were committed as they were posted: once the list is gone nothing keeps
    // a read-write transaction open for the rest of the session.
    void CloseOperators();
    // The list's filter: 1 operators with access to FK, 2 with access to the
    // warehouse program (HANDEL), anything else none.
    static data::FieldFilter OperatorFilter(int which);
    // The values of a new operator row: no trade, FK, contacts, ST,
    // administrator flag, TYP 0 and no plant.
    static void NewUserDefaults(data::DataSet& ds);
    // Replaces every right of the current holder by the rights of another
    // holder (same ids, letters and levels), in IBTRPrawa; no change log.
    void CopyRightsFrom(int sourceIduz);

private:
    void prepareOperatorSets();
    TRightRow* find(const QString& rightId);
    // Writes a changed row of the holder, or appends a new one (the id as
    // given), in IBTRPrawa.
    void writeRow(TRightRow& row);
    void appendRow(const QString& rightId, int level, const QString& letters);
    void ensureTransaction();
    TdmBazaFB& dm_;
    std::unique_ptr<fb::Transaction> trPrawa_; // IBTRPrawa
    std::vector<TRightRow> rows_;
    int holder_ = 0;
    std::unique_ptr<fb::Transaction> trUsers_; // IBTRUsers
    std::unique_ptr<data::DataSet> tblFirUz_;
    std::unique_ptr<data::DataSet> tblProfile_;
};

// The single instance (DM), created after the start-up check.
TDM& DM();
bool hasDM();
void setDM(TDM* instance);

// True for an administrator, else when the right's row has NPRAWO 1.
bool UserRightGranted(const QString& rightId);

} // namespace core
