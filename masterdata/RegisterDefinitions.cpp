/*
 * Does the database work of the register list: opens and closes REJESTRY through the shared
 * module, answers small lookups for the edit panel and fills the rights report. Opening and
 * closing work on the same module dataset, IBTblWykazy, so a close belongs to an earlier open on
 * the same module. The report splits the user list of each register with RegisterUserPieces and
 * writes one TEMP_RUR row per piece. The plant and bank account lookups turn a failed read into an
 * empty result, while the report lets its errors through.
 */
#include "masterdata/RegisterDefinitions.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/users/Rights.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/db/Statements.h"

namespace masterdata {

void OpenRegisterDefinitions(TdmFBKartoteki& md) {
    const QString component = QStringLiteral("IBTblWykazy");
    md.OpenTable(QStringLiteral("REJESTRY"));
    // The dataset has to be closed before its select is replaced by the one sorted by REJ; the
    // module then opens it again.
    md.dataset(component).close();
    md.dataset(component).setSql(QStringLiteral("select * from REJESTRY order by REJ"));
    md.Open(component);
}

void CloseRegisterDefinitions(TdmFBKartoteki& md) {
    const QString component = QStringLiteral("IBTblWykazy");
    data::DataSet& ds = md.dataset(component);
    // A row still being edited or inserted is dropped, not posted, so unposted input is lost on
    // closing. The active check comes first because a closed dataset has nothing to cancel.
    if (ds.active() && ds.state() != data::DataSet::State::Browse) ds.cancel();
    md.OpenRegisters(0);
}

QStringList PlantCodes(core::TdmBazaFB& dm) {
    try {
        return fb::readNames(dm.IBDatabaseZORV(),
                             QStringLiteral("Select ZAKLAD from Zaklady order by zaklad"));
    } catch (const std::exception&) {
        // A failed read looks the same to the caller as an empty Zaklady table.
        return {};
    }
}

bool OffersRegisterPrefixXX() {
    const auto pattern = [](const char* name, const char* def) {
        return core::ParamStore().ReadString(QString::fromLatin1(name), QString::fromLatin1(def),
                                             core::ScopeGlobal);
    };
    // The defaults "200-" and "201-" hold no XX, so the offer depends on a configured pattern. The
    // match is case-sensitive: "200-XX" counts, "200-xx" does not.
    return pattern("KontoOdbiorcy", "200-").contains(QStringLiteral("XX")) ||
           pattern("KontoDostawcy", "201-").contains(QStringLiteral("XX"));
}

std::optional<int> RegisterNumberFromText(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Empty text, "12a" and numbers beyond the int range fail to parse; 0 and -3 parse but are
    // refused here. " 7 " gives 7.
    if (!ok || n <= 0) return std::nullopt;
    return n;
}

RegisterListRights CurrentRegisterListRights() {
    // The braces fill add, edit, remove and administration in the order the struct declares them,
    // so reordering its fields would swap rights without a compile error.
    if (core::g().IsAdministrator) return {true, true, true, true};
    const QString right = QStringLiteral("P_DREJESTRY");
    return {core::UserHasRight(right, QStringLiteral("D")), core::UserHasRight(right, QStringLiteral("P")),
            core::UserHasRight(right, QStringLiteral("K")), false};
}

QString RegisterBankAccount(core::TdmBazaFB& dm, int registerNo) {
    try {
        const auto row =
            fb::readRow(dm.IBDatabaseZORV(), QStringLiteral("select konto from naszbank where rejestr=:REJ"),
                        {{QStringLiteral("REJ"), registerNo}});
        return row ? row->at(0).toString().trimmed() : QString();
    } catch (const std::exception&) {
        return {};
    }
}

// Worked example: "*;12;" first yields "*", then ";12;" is split and yields "12"; ";3;7;" yields
// "3" and "7".
QStringList RegisterUserPieces(const QString& list) {
    QString rest = list.trimmed();
    QStringList pieces;
    // The assignment dialog writes the mark in front ("*;12;"); a mark
    // between the ids (";3;*;") is taken where it stands.
    if (rest.startsWith(u'*')) pieces << QStringLiteral("*");
    // The first character is removed unread, so a stored list must begin with the mark or a
    // semicolon.
    rest = rest.mid(1);
    for (const QString& piece : rest.split(u';')) {
        const QString p = piece.trimmed();
        if (!p.isEmpty()) pieces << p;
    }
    // An empty list, or one made of semicolons alone, still yields one piece, so the register does
    // not drop out of the report.
    if (pieces.isEmpty()) pieces << QStringLiteral("0");
    return pieces;
}

void BuildRegisterRightsReport(core::TdmBazaFB& dm, int lockTimeout) {
    fb::Database& db = dm.IBDatabaseZORV();
    fb::TransactionOptions options;
    options.lockTimeout = lockTimeout;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            // The shared report table is filled by one workstation at a time: a
            // second one waits here for the first one's commit.
            fb::exists(db, tr, QStringLiteral("SELECT LP FROM WERSJA WHERE LP=1 WITH LOCK"));
            // Runs after the lock and in the same transaction as the inserts, so other connections
            // see the old report until the new one is committed whole.
            fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_RUR"));
            fb::Query registers(db, tr);
            registers.setSql(QStringLiteral("SELECT REJ, NAZWA, TYP, UPRAWNIENI FROM REJESTRY ORDER BY REJ"));
            // The user lookup and the insert get their SQL once, before the loop; inside it they
            // just receive new parameter values.
            fb::Query user(db, tr);
            user.setSql(QStringLiteral("Select IDUZ,LOGUZ,NAZWISKO,IMIE from MYUSERS WHERE IDUZ=:IDUZ"));
            fb::Query insert(db, tr);
            insert.setSql(QStringLiteral("INSERT INTO TEMP_RUR (REJ,NAZWA,TYP,LOGIN,NAZWISKO,IMIE) "
                                         "VALUES (:REJ,:NAZWA,:TYP,:LOGIN,:NAZWISKO,:IMIE)"));
            for (registers.open(); !registers.eof(); registers.next()) {
                for (const QString& piece : RegisterUserPieces(registers.field(3).toString())) {
                    // These stay blank when a piece is not a number or no user has that id; the
                    // row is still written.
                    QString login, surname, name;
                    if (piece == u"0") {
                        login = surname = name = QStringLiteral("WSZYSCY");
                    } else if (piece == u"*") {
                        login = surname = name = QStringLiteral("*");
                    } else {
                        bool ok = false;
                        const int id = piece.toInt(&ok);
                        if (ok) {
                            user.setParam(QStringLiteral("IDUZ"), id);
                            user.open();
                            if (!user.eof()) {
                                login = user.field(1).toString().trimmed();
                                surname = user.field(2).toString().trimmed();
                                name = user.field(3).toString().trimmed();
                            }
                            // Closed after each lookup so that the next piece can open it with
                            // another IDUZ.
                            user.close();
                        }
                    }
                    insert.setParam(QStringLiteral("REJ"), registers.field(0));
                    insert.setParam(QStringLiteral("NAZWA"), registers.field(1));
                    insert.setParam(QStringLiteral("TYP"), registers.field(2));
                    // The cuts bound the texts to 20 and 25 characters. Firebird refuses a string
                    // longer than its column, and such an error would end the whole report.
                    insert.setParam(QStringLiteral("LOGIN"), login.left(20));
                    insert.setParam(QStringLiteral("NAZWISKO"), surname.left(25));
                    insert.setParam(QStringLiteral("IMIE"), name.left(25));
                    insert.execute();
                }
            }
            registers.close();
        },
        options);
}

} // namespace masterdata
