/*
 * Reads and maintains the MYUSERS table, which holds operators (TYP 0) and rights profiles (TYP 1)
 * side by side, along with the catalogue of rights. An operator's PROFIL column carries the name
 * of a profile, and that text is the link between the two kinds of row. Some functions run their
 * statement at once, while the SetUp ones only prepare a data set. All of them work on the main
 * database connection or on a data set handed in.
 */
#include "core/users/Operators.h"

#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "core/users/Login.h"
#include "core/users/Rights.h"
#include "core/users/dDM.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QDateTime>

namespace core {

namespace {

fb::Database& db() {
    return dmBazaFB().IBDatabaseZORV();
}

QStringList column(const QString& sql) {
    QStringList out;
    for (const fb::Value& v : fb::readColumn(db(), sql))
        out << v.toString();
    return out;
}

} // namespace

// The empty choice comes first; WorkingRoleOf later reads it as "ROLA_SELECT". The administrator
// and working roles follow, even if the server does not list them.
QStringList OperatorRoleChoices() {
    const QString admin = AdminRoleName(), working = WorkingRoleName();
    QStringList roles{QString(), admin, working};
    for (const QString& r : column(QStringLiteral("SELECT RTRIM(RDB$ROLE_NAME) As ROLA FROM RDB$ROLES"))) {
        // Names are folded to capitals before comparing, and the two roles already in the list are
        // skipped below so that they do not appear twice.
        const QString role = r.trimmed().toUpper();
        // The server's own roles are never an operator's working role.
        if (role == admin || role == working || role == StartupRoleName() ||
            role.startsWith(QStringLiteral("RDB$")))
            continue;
        roles << role;
    }
    return roles;
}

QStringList ProfileNames() {
    return column(QStringLiteral("SELECT PROFIL FROM MYUSERS WHERE TYP=1 ORDER BY PROFIL"));
}

// The comparison is exact, so the login must be spelled and cased as it is stored. Profile rows
// are left out of the search.
bool OperatorLoginTaken(const QString& login) {
    return fb::exists(db(), QStringLiteral("SELECT 1 FROM MYUSERS WHERE TYP=0 AND LOGUZ=:L"),
                      {{QStringLiteral("L"), login}});
}

// Writes an operator row, hence TYP 0. Every placeholder in the statement has an entry of the same
// name in the list, so a new column needs a change in the column list, the values and the
// parameters.
void InsertOperatorRow(const NewOperatorRow& row) {
    fb::execute(
        db(),
        QStringLiteral(
            "INSERT INTO "
            "MYUSERS(NAZWISKO,IMIE,NAZUZ,LOGUZ,TYP,PROFIL,DATAHAS,STATUS,EMAIL,UWAGI,HANDEL,FK,ST,KONTAKTY,"
            "USRADMIN,ZAKLAD,AKWIZYTOR,OP_SWR,WARUN_ASORT,ID_OBCE,ROLA,CENY,KIERUNKI,REJESTRY,PEF_LOGIN)"
            "VALUES(:NAZWISKO,:IMIE,:NAZUZ,:LOGUZ,:TYP,:PROFIL,:DATAHAS,:STATUS,:EMAIL,:UWAGI,:HANDEL,:FK,:"
            "ST,:KONTAKTY,"
            ":USRADMIN,:ZAKLAD,:AKWIZYTOR,:OP_SWR,:WARUN_ASORT,:ID_OBCE,:ROLA,:CENY,:KIERUNKI,:REJESTRY,:PEF_"
            "LOGIN)"),
        {{QStringLiteral("NAZWISKO"), row.surname},
         {QStringLiteral("IMIE"), row.firstName},
         {QStringLiteral("NAZUZ"), row.surname + u' ' + row.firstName},
         {QStringLiteral("LOGUZ"), row.login},
         {QStringLiteral("TYP"), 0},
         {QStringLiteral("PROFIL"), row.profile},
         {QStringLiteral("DATAHAS"), QDateTime::currentDateTime().date()},
         {QStringLiteral("STATUS"), row.status},
         {QStringLiteral("EMAIL"), row.email},
         {QStringLiteral("UWAGI"), row.notes},
         {QStringLiteral("HANDEL"), row.trade},
         {QStringLiteral("FK"), row.ledger},
         {QStringLiteral("ST"), 0},
         {QStringLiteral("KONTAKTY"), 0},
         {QStringLiteral("USRADMIN"), row.administrator},
         {QStringLiteral("ZAKLAD"), row.plant},
         {QStringLiteral("AKWIZYTOR"), QString()},
         {QStringLiteral("OP_SWR"), row.salesRegisterOperator},
         {QStringLiteral("WARUN_ASORT"), row.goodsCondition},
         {QStringLiteral("ID_OBCE"), QStringLiteral("0")},
         {QStringLiteral("ROLA"), row.role},
         {QStringLiteral("CENY"), 0},
         {QStringLiteral("KIERUNKI"), 0},
         {QStringLiteral("REJESTRY"), row.registers},
         {QStringLiteral("PEF_LOGIN"), row.pefLogin}});
}

// A new profile becomes a row of TYP 1; an existing one is found by oldName, which is not used for
// a new one.
void SaveProfile(bool isNew, const QString& name, const QString& oldName, bool warehouse, bool ledger) {
    fb::Params params{{QStringLiteral("PROFIL"), name},
                      {QStringLiteral("HANDEL"), warehouse ? 1 : 0},
                      {QStringLiteral("FK"), ledger ? 1 : 0}};
    if (isNew) {
        // A profile is no person, so the personal columns get empty texts and the numeric ones
        // below get zeros.
        for (const char* c : {"NAZWISKO", "IMIE", "NAZUZ", "LOGUZ", "STATUS", "EMAIL", "UWAGI"})
            params.append({QLatin1String(c), QString()});
        for (const char* c : {"ST", "KONTAKTY", "USRADMIN"})
            params.append({QLatin1String(c), 0});
        params.append({QStringLiteral("DATAHAS"), QDate::currentDate()});
        fb::execute(db(),
                    QStringLiteral(
                        "INSERT INTO MYUSERS(NAZWISKO,IMIE,NAZUZ,LOGUZ,TYP,PROFIL,DATAHAS,STATUS,EMAIL,UWAGI,"
                        "HANDEL,FK,ST,KONTAKTY,USRADMIN)VALUES(:NAZWISKO,:IMIE,:NAZUZ,:LOGUZ,1,:PROFIL,"
                        ":DATAHAS,:STATUS,:EMAIL,:UWAGI,:HANDEL,:FK,:ST,:KONTAKTY,:USRADMIN)"),
                    params);
    } else {
        // The UPDATE has no condition on TYP on purpose of the link by name: renaming "A" to "B"
        // changes the profile's row and every operator whose PROFIL is "A". The two module flags
        // are copied to those operators as well.
        params.append({QStringLiteral("OLDPROFIL"), oldName});
        fb::execute(
            db(),
            QStringLiteral("UPDATE MYUSERS SET PROFIL=:PROFIL,HANDEL=:HANDEL,FK=:FK WHERE PROFIL=:OLDPROFIL"),
            params);
    }
}

// Leaves :PROFIL unset and the data set closed; the caller sets the profile's name before opening
// it.
void SetUpProfileMembers(data::DataSet& ds) {
    ds.setSql(QStringList{QStringLiteral("Select LOGUZ,NAZWISKO,IMIE,DATAHAS,IDUZ,PROFIL"),
                          QStringLiteral(" from MYUSERS WHERE TYP=0 AND PROFIL=:PROFIL"),
                          QStringLiteral(" ORDER BY NAZWISKO")});
}

// Choice 0 shows operators, 1 profiles, and any other value both. The conditions all use
// :NR_PROGRAMU, because it is set once after the switch for whichever was chosen.
void SetUpRightsHistory(data::DataSet& ds, int which) {
    QString where;
    switch (which) {
    case 0:
        where = QStringLiteral("WHERE TYP=0 AND NR_PROGRAMU=:NR_PROGRAMU");
        break;
    case 1:
        where = QStringLiteral("WHERE TYP=1 AND NR_PROGRAMU=:NR_PROGRAMU");
        break;
    default:
        where = QStringLiteral("WHERE NR_PROGRAMU=:NR_PROGRAMU");
        break;
    }
    ds.setSql(
        QStringList{QStringLiteral("select * from VPRAWA_USER"), where, QStringLiteral("ORDER BY IDUZ")});
    // Set after setSql, since the parameter belongs to the statement given there.
    ds.setParam(QStringLiteral("NR_PROGRAMU"), fb::Value(TDM::ProgramNumber));
}

std::optional<HolderNames> ReadHolderNames(int iduz) {
    const auto row =
        fb::readRow(db(), QStringLiteral("select LOGUZ, NAZUZ, PROFIL from MYUSERS where IDUZ=:ID"),
                    {{QStringLiteral("ID"), iduz}});
    // No value means that no such row exists, which differs from a row with empty names.
    if (!row) return std::nullopt;
    return HolderNames{(*row)[0].toString(), (*row)[1].toString(), (*row)[2].toString()};
}

// The two forms return different columns, but both include IDUZ and leave out the holder given in
// exceptIduz.
void SetUpOtherHolders(data::DataSet& ds, bool profiles, int exceptIduz) {
    ds.setSql(
        profiles ? QStringLiteral("Select PROFIL,IDUZ From MYUSERS Where TYP=1 AND IDUZ<>:ID Order by PROFIL")
                 : QStringLiteral("Select LOGUZ,NAZWISKO,IMIE,IDUZ From MYUSERS Where TYP=0 AND IDUZ<>:ID "
                                  "Order by nazwisko"));
    ds.setParam(QStringLiteral("ID"), exceptIduz);
}

OtherHolders::OtherHolders(bool profiles, int exceptIduz) : list_(dmBazaFB().IBDatabaseZORV()) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        SetUpOtherHolders(ds, profiles, exceptIduz);
        ds.open();
    });
    // The key is hidden, not dropped from the SELECT, so the chosen row can still be identified by
    // it.
    if (data::Field* f = list_.dataSet().findField(QStringLiteral("IDUZ"))) f->visible = false;
}

// Reads fixed-width lines: the right's identifier stands in the first 15 characters and its
// description in 45 characters from offset 25, while offsets 15 to 24 are ignored. Rights missing
// from the lines stay in the table, as nothing is deleted, and a repeated identifier keeps its
// last description.
void RefreshRightsCatalogue(const QStringList& lines) {
    fb::inOwnTransaction(db(), [&](fb::Transaction& tr) {
        // One statement prepared once: the catalogue's key is the program and the right.
        fb::Query write(db(), tr);
        write.setSql(QStringLiteral("UPDATE OR INSERT INTO PRAWA_ID(NR_PROGRAMU,IDPRAWA,OPIS) "
                                    "VALUES(:NR_PROGRAMU,:IDPRAWA,:OPIS) MATCHING(NR_PROGRAMU,IDPRAWA)"));
        for (const QString& line : lines) {
            // Lines that do not start with "P_" after any blanks are skipped, so headings and
            // empty lines do no harm.
            if (!line.trimmed().startsWith(QStringLiteral("P_"))) continue;
            write.setParam(QStringLiteral("NR_PROGRAMU"), TDM::ProgramNumber);
            // The cut counts from the start of the untrimmed line, so leading blanks use up part
            // of the 15 characters.
            write.setParam(QStringLiteral("IDPRAWA"), line.left(15).trimmed());
            write.setParam(QStringLiteral("OPIS"), line.mid(25, 45));
            write.execute();
        }
        write.unprepare();
    });
}

QList<OperatorListRow> OperatorsSorted(int order) {
    static const char* const orders[] = {" Order BY LOGUZ", " Order by NazUZ", " Order by PROFIL,NazUz"};
    // An unknown order falls back to sorting by login, which also keeps the index within the
    // array.
    if (order < 0 || order > 2) order = 0;
    QList<OperatorListRow> rows;
    fb::inOwnTransaction(db(), [&](fb::Transaction& tr) {
        fb::Query q(db(), tr);
        q.setSql(QStringLiteral("Select IDUZ,LOGUZ,PROFIL,NAZUZ,IMIE FROM MYUSERS WHERE TYP=0") +
                 QLatin1String(orders[order]));
        // Fields are read by position: id, login, profile, full name. The order must match both
        // the SELECT and the members of OperatorListRow.
        for (q.open(); !q.eof(); q.next())
            rows.append({static_cast<int>(q.field(0).toInt()), q.field(1).toString(), q.field(2).toString(),
                         q.field(3).toString()});
        q.unprepare();
    });
    return rows;
}

} // namespace core
