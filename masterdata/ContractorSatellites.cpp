/*
 * Reads and writes the tables that hang on a contractor's code: addresses, delivery places,
 * contracts, notes, e-mails, the XML path, portal rights and bank accounts. The lists come as
 * pairs of overloads: one sets up a data set in a transaction it is given, the other hands that
 * work to an OwnedList. Single edits such as a note or a changed account go through reported,
 * which turns the server's refusal into a message and false. Two pairs depend on order:
 * AddMissingWebRights creates the rows that OpenWebRights lists, and EnsurePayee creates the BENEF
 * row that SetMainBankAccount updates.
 */
#include "masterdata/ContractorSatellites.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/writer/SavedEdits.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/data/DateMask.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

#include <QDateTime>

namespace masterdata {

namespace {

// The one parameter that the statements keyed by contractor share; their SQL has to call it :KOD.
fb::Params kod(int code) {
    return {{QStringLiteral("KOD"), fb::Value(code)}};
}

// The text of a column, or an empty string when the data set has no such column, so callers can
// pass rows from queries with different column lists.
QString textContractorSatellites(const data::DataSet& ds, const char* column) {
    const QString name = QString::fromLatin1(column);
    return ds.fieldIndex(name) >= 0 ? ds.value(name).toString() : QString();
}

// Runs work in a transaction of its own; a refusal of the server is shown and answers false.
bool reported(fb::Database& db, const std::function<void(fb::Transaction&)>& work) {
    const fb::Outcome o = fb::tryInOwnTransaction(db, work);
    if (!o) core::interaction().message(o.error, QString(), core::MsgIcon::Error);
    return o.ok;
}

} // namespace

// ---- correspondence address ----

CorrespondenceAddress ReadCorrespondenceAddress(fb::Database& db, int code) {
    // Returned as it is, with nothing filled in, when the contractor has no row with LP=1; a
    // caller cannot tell this from a stored address whose fields are all blank.
    CorrespondenceAddress a;
    const auto row = fb::readRow(
        db,
        QStringLiteral(
            "Select NAZWA,NAZWA2,K_POCZTY,POCZTA,MIEJSCE,ULICA,ADRES FROM ADRESY WHERE KOD=:KOD AND LP=1"),
        kod(code));
    if (!row) return a;
    const auto& r = *row;
    // Filled by position: the order of the SELECT list has to match the order of the members, and
    // a column added to one must be added to the other at the same place.
    a = {r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
         r[4].toString(), r[5].toString(), r[6].toString()};
    return a;
}

// Works in the caller's transaction and does not commit, so the address can be saved or dropped
// together with the caller's other changes. Only the row with LP=1 is touched; further addresses
// of the contractor stay as they are.
void StoreCorrespondenceAddress(fb::Database& db, fb::Transaction& tr, int code,
                                const CorrespondenceAddress& a) {
    // One list serves both statements below, since the UPDATE and the INSERT each name all eight
    // parameters. A new column has to go into this list and into both texts.
    const fb::Params values = {
        {QStringLiteral("KOD"), fb::Value(code)},        {QStringLiteral("NAZWA"), fb::Value(a.nazwa)},
        {QStringLiteral("NAZWA2"), fb::Value(a.nazwa2)}, {QStringLiteral("K_POCZTY"), fb::Value(a.kPoczty)},
        {QStringLiteral("POCZTA"), fb::Value(a.poczta)}, {QStringLiteral("MIEJSCE"), fb::Value(a.miejsce)},
        {QStringLiteral("ULICA"), fb::Value(a.ulica)},   {QStringLiteral("ADRES"), fb::Value(a.adres)}};
    // The check runs in the same transaction as the write, so it also sees a row that the caller
    // has just inserted there and not yet committed.
    if (fb::exists(db, tr, QStringLiteral("SELECT KOD FROM ADRESY  WHERE KOD=:KOD AND LP=1"), kod(code)))
        fb::execute(
            db, tr,
            QStringLiteral("UPDATE ADRESY SET NAZWA=:NAZWA,NAZWA2=:NAZWA2,K_POCZTY=:K_POCZTY,POCZTA=:POCZTA,"
                           "MIEJSCE=:MIEJSCE,ULICA=:ULICA,ADRES=:ADRES WHERE KOD=:KOD AND LP=1"),
            values);
    else
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO ADRESY(KOD,LP,OPIS,NAZWA,NAZWA2,K_POCZTY,POCZTA,MIEJSCE,ULICA,ADRES)"
                           "VALUES(:KOD,1,'ADRES',:NAZWA,:NAZWA2,:K_POCZTY,:POCZTA,:MIEJSCE,:ULICA,:ADRES)"),
            values);
}

// Copies the name and address columns of a row over the current address. Only the fields not
// assigned here, such as adres, keep their current content; a column that the row lacks empties
// its field instead of leaving the old text.
CorrespondenceAddress AddressFromRow(const data::DataSet& ds, const CorrespondenceAddress& current) {
    CorrespondenceAddress a = current;
    a.nazwa = textContractorSatellites(ds, "NAZWA");
    a.nazwa2 = textContractorSatellites(ds, "NAZWA2");
    a.kPoczty = textContractorSatellites(ds, "K_POCZTY");
    a.miejsce = textContractorSatellites(ds, "MIEJSCE");
    a.poczta = a.miejsce; // the town is the post office the letters go to
    a.ulica = textContractorSatellites(ds, "ULICA");
    return a;
}

// ---- delivery places ----

void OpenDeliveryPlaces(data::DataSet& ds, fb::Transaction& tr, int code) {
    // The data set may still be open from an earlier contractor, so it is closed before its
    // transaction and SQL are replaced.
    ds.close();
    ds.setDatabase(&tr.database(), &tr);
    ds.setSql(QStringList{
        QStringLiteral("Select KRAJ,NR,NAZWA,MIEJSCE,ULICA,NR_DOMU,NR_LOKALU,KOD_KRAJU,TELEFON,EMAIL,"
                       "KLUCZ,KOD"),
        QStringLiteral("from MDOSTAWY"), QStringLiteral("WHERE KOD=:KOD"), QStringLiteral("Order by KLUCZ")});
    ds.setParam(QStringLiteral("KOD"), fb::Value(code));
    // The caller may pass a transaction that is already running; it is then used as it is and not
    // started again.
    if (!tr.active()) tr.start();
    ds.open();
    // KLUCZ and KOD are hidden but must stay in the SELECT: KLUCZ is the key that
    // DeleteDeliveryPlace needs for the chosen row.
    for (const char* hidden : {"KLUCZ", "KOD"})
        if (data::Field* f = ds.findField(QString::fromLatin1(hidden))) f->visible = false;
    if (data::Field* f = ds.findField(QStringLiteral("NAZWA"))) f->displayWidth = 30;
    if (data::Field* f = ds.findField(QStringLiteral("KRAJ"))) f->displayWidth = 10;
}

void OpenDeliveryPlaces(data::OwnedList& list, int code) {
    list.openOrThrow(
        [code](data::DataSet& ds, fb::Database&, fb::Transaction& tr) { OpenDeliveryPlaces(ds, tr, code); });
}

bool DeleteDeliveryPlace(core::TdmBazaFB& dm, qint64 key, const QString& name) {
    // The key is a number of the table itself, never typed text.
    return dm.ExecSQLConfirmed(QStringLiteral("DELETE FROM MDOSTAWY WHERE KLUCZ=") + QString::number(key),
                               name);
}

// ---- customer notes ----

void OpenFarmerContracts(data::DataSet& ds, fb::Transaction& tr, int code) {
    // The list can be edited, so besides the SELECT it needs its own insert, update and delete
    // statements. These must be in place before the rows are edited, and each binds :PKOD, the
    // value set once for the SELECT.
    ds.close();
    ds.setDatabase(&tr.database(), &tr);
    ds.setSql(
        QStringLiteral("Select KOD,NR_KAT,DATA_UMOWY,NR_UMOWY,RODZ_DOK,DATA_KONCA,OBROT,JM,OKRES,OPIS,TEKST "
                       "from UMOWY_RR WHERE KOD=:PKOD ORDER BY DATA_UMOWY"));
    ds.setParam(QStringLiteral("PKOD"), fb::Value(code));
    // The rows are the contractor's only, and a new row's own KOD stays empty:
    // every statement binds the contractor's code.
    ds.setInsertSql(QStringLiteral(
        "INSERT INTO UMOWY_RR(KOD,DATA_UMOWY,NR_UMOWY,DATA_KONCA,OBROT,JM,OKRES,OPIS,NR_KAT,RODZ_DOK) "
        "VALUES(:PKOD,:DATA_UMOWY,:NR_UMOWY,:DATA_KONCA,:OBROT,:JM,:OKRES,:OPIS,:NR_KAT,:RODZ_DOK)"));
    // A contract is found by contractor and contract date. OLD_DATA_UMOWY is the date before the
    // edit, which lets the user change the date itself: moving a contract from 1 March to 5 March
    // searches for 1 March and writes 5 March.
    ds.setModifySql(QStringLiteral("UPDATE UMOWY_RR SET DATA_UMOWY=:DATA_UMOWY,NR_UMOWY=:NR_UMOWY,"
                                   "DATA_KONCA=:DATA_KONCA,OBROT=:OBROT,JM=:JM,OKRES=:OKRES,OPIS=:OPIS,"
                                   "NR_KAT=:NR_KAT,RODZ_DOK=:RODZ_DOK WHERE KOD=:PKOD AND "
                                   "DATA_UMOWY=:OLD_DATA_UMOWY"));
    ds.setDeleteSql(QStringLiteral("DELETE FROM UMOWY_RR WHERE KOD=:PKOD AND DATA_UMOWY=:OLD_DATA_UMOWY"));
    if (!tr.active()) tr.start();
    ds.open();
    // Both dates are typed into the grid, so they get the mask for typing dates; the other columns
    // take free input.
    for (const char* name : {"DATA_UMOWY", "DATA_KONCA"})
        if (data::Field* f = ds.findField(QString::fromLatin1(name))) f->editMask = data::dateTypingMask();
}

// Besides opening the list, this overload gives the data set a row writer on the list's database.
// A caller of the overload with a transaction has to set one itself if it wants the same.
void OpenFarmerContracts(data::OwnedList& list, int code) {
    list.openOrThrow([code](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        ds.setRowWriter(core::SavedEdits(db));
        OpenFarmerContracts(ds, tr, code);
    });
}

void OpenCustomerNotes(data::OwnedList& list, int code) {
    list.openOrThrow(
        [code](data::DataSet& ds, fb::Database&, fb::Transaction& tr) { OpenCustomerNotes(ds, tr, code); });
}

// Reads all columns, oldest note first. Among them are the key that the functions below take to
// change, delete or mark a note, and the STATUS that SetCustomerNoteShown writes.
void OpenCustomerNotes(data::DataSet& ds, fb::Transaction& tr, int code) {
    ds.close();
    ds.setDatabase(&tr.database(), &tr);
    ds.setSql(QStringList{QStringLiteral("Select * "), QStringLiteral("FROM INFO_OK WHERE KOD=:KOD"),
                          QStringLiteral("ORDER BY DATA")});
    ds.setParam(QStringLiteral("KOD"), fb::Value(code));
    if (!tr.active()) tr.start();
    ds.open();
}

// Stores the note under today's date in DATA and the full time of writing in DATA_WPISU. Both come
// from this computer's clock and not from the server's.
bool AddCustomerNote(fb::Database& db, int code, const QString& note) {
    return reported(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr,
                    QStringLiteral("INSERT INTO INFO_OK(KOD,DATA,INFO_OK,OPERATOR,DATA_WPISU)"
                                   "VALUES(:KOD,:DATA,:INFO_OK,:OPERATOR,:DATA_WPISU)"),
                    {{QStringLiteral("KOD"), fb::Value(code)},
                     {QStringLiteral("DATA"), fb::Value(QDate::currentDate())},
                     {QStringLiteral("INFO_OK"), fb::Value(note)},
                     {QStringLiteral("OPERATOR"), fb::Value(LoginName())},
                     {QStringLiteral("DATA_WPISU"), fb::Value(QDateTime::currentDateTime())}});
    });
}

// Replaces the text together with the operator and the time of writing, so these two name the last
// person to change the note. DATA keeps the day on which the note was added, and with it the
// note's place in the list.
bool ChangeCustomerNote(fb::Database& db, qint64 key, const QString& note) {
    return reported(db, [&](fb::Transaction& tr) {
        fb::execute(
            db, tr,
            QStringLiteral("UPDATE INFO_OK SET INFO_OK=:INFO_OK,OPERATOR=:OPERATOR,DATA_WPISU=:DATA_WPISU "
                           "WHERE klucz=:kl"),
            {{QStringLiteral("INFO_OK"), fb::Value(note)},
             {QStringLiteral("OPERATOR"), fb::Value(LoginName())},
             {QStringLiteral("DATA_WPISU"), fb::Value(QDateTime::currentDateTime())},
             {QStringLiteral("kl"), fb::Value(key)}});
    });
}

bool DeleteCustomerNote(core::TdmBazaFB& dm, qint64 key, const QString& description) {
    // The key is a number of the table itself, never typed text.
    return dm.ExecSQLConfirmed(QStringLiteral("DELETE FROM INFO_OK WHERE KLUCZ=") + QString::number(key),
                               description);
}

// Writes only STATUS, 1 for shown and 0 for not shown; the operator and the time of writing stay
// with whoever last wrote the text.
bool SetCustomerNoteShown(fb::Database& db, qint64 key, bool shown) {
    return reported(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("UPDATE INFO_OK SET STATUS=:STATUS WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("STATUS"), fb::Value(shown ? 1 : 0)},
                     {QStringLiteral("KLUCZ"), fb::Value(key)}});
    });
}

// ---- e-mail list and XML path ----

QStringList ReadInvoiceEmails(fb::Database& db, int code) {
    QStringList out;
    // The cast delivers mem as plain text of at most 500 characters. Each row of the contractor
    // becomes one entry, and no row gives an empty list.
    for (const fb::Value& v : fb::readColumn(
             db, QStringLiteral("select cast(mem as varchar(500)) as emaile from kartod_plus where kod=:KOD"),
             kod(code)))
        out << v.toString();
    return out;
}

bool StoreInvoiceEmails(fb::Database& db, int code, const QString& list) {
    return reported(db, [&](fb::Transaction& tr) {
        // Without a MATCHING clause Firebird finds the row to update by the table's primary key,
        // so whether this replaces the stored list or adds a row depends on that key. The row is
        // always written with typ 2.
        fb::execute(db, tr,
                    QStringLiteral("update or insert into kartod_plus (kod,typ,mem)values(:KOD,2,:MEM)"),
                    {{QStringLiteral("KOD"), fb::Value(code)}, {QStringLiteral("MEM"), fb::Value(list)}});
    });
}

// An empty result means that no path is stored, which is also the state StoreXmlPath leaves behind
// for an empty path.
QString ReadXmlPath(fb::Database& db, int code) {
    const auto row =
        fb::readRow(db, QStringLiteral("select scXML from kartod_dod where kod=:KOD"), kod(code));
    return row ? (*row)[0].toString() : QString();
}

bool StoreXmlPath(fb::Database& db, int code, const QString& path) {
    const QString trimmed = path.trimmed();
    return reported(db, [&](fb::Transaction& tr) {
        // An empty path, or one of blanks only, deletes the row instead of storing an empty text.
        // Any other path is stored without its outer blanks.
        if (trimmed.isEmpty())
            fb::execute(db, tr, QStringLiteral("delete from kartod_dod where kod=:KOD"), kod(code));
        else
            fb::execute(
                db, tr, QStringLiteral("update or insert into kartod_dod (kod,scXML)values(:KOD,:SCXML)"),
                {{QStringLiteral("KOD"), fb::Value(code)}, {QStringLiteral("SCXML"), fb::Value(trimmed)}});
    });
}

// ---- web portal ----

bool WebLoginAcceptable(fb::Database& db, const QString& login, const QString& password) {
    const QString l = login.trimmed();
    if (password.trimmed().isEmpty()) return false;
    const qsizetype at = l.indexOf(u'@');
    const qsizetype dot = l.indexOf(u'.');
    if (at < 0 || dot < 0) return false;
    if (l.indexOf(u'.', at) < 0) return false;
    if (dot == l.size() - 1) return false;
    // POSITION compares the login as a plain text, so "%" or "_" in it mean themselves.
    return !fb::exists(db, QStringLiteral("select email from kartod where position(:LOGIN in email) > 0"),
                       {{QStringLiteral("LOGIN"), fb::Value(login)}});
}

// Gives the contractor a row for each portal right that is still missing and leaves existing rows
// alone, so it can be called again without undoing settings. An empty group or "0" means there is
// nothing to add. All inserts share one transaction.
void AddMissingWebRights(fb::Database& db, int code, const QString& grupa) {
    if (grupa.trimmed().isEmpty() || grupa.trimmed() == u"0") return;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query rights(db, tr);
        rights.setSql(QStringLiteral("SELECT ID_LIBUPR, TYPP_LIBUPR FROM LIBUPR WHERE TYPG_LIBUPR=2 AND "
                                     "TRIM(COALESCE(COLG_LIBUPR,''))<>'' ORDER BY LP_LIBUPR"));
        // The rights are read completely and the query closed before the loop starts its own reads
        // and inserts in the same transaction.
        QList<std::pair<qint64, int>> list;
        for (rights.open(); !rights.eof(); rights.next())
            list.append({rights.field(0).toInt(), int(rights.field(1).toInt())});
        rights.close();
        for (const auto& [right, kind] : list) {
            const fb::Params who = {{QStringLiteral("KOD"), fb::Value(code)},
                                    {QStringLiteral("PRAWO"), fb::Value(right)}};
            if (fb::exists(db, tr,
                           QStringLiteral(
                               "SELECT 1 FROM UPR_KTODGK WHERE POWUSGK_KTODGK=:KOD AND POWLIB_KTODGK=:PRAWO"),
                           who))
                continue;
            // The starting value depends on the kind. Kind 1 is a yes/no right and starts as
            // "false", one of the two texts ToggledRightValue swaps.
            QString value = QStringLiteral("false");
            if (kind != 1) {
                const QList<fb::Value> values =
                    fb::readColumn(db, tr,
                                   QStringLiteral("SELECT VAL_INSELUPR FROM INSELUPR WHERE "
                                                  "POWLIB_INSELUPR=:PRAWO ORDER BY LP_INSELUPR"),
                                   {{QStringLiteral("PRAWO"), fb::Value(right)}});
                // Other kinds start with the second value in LP_INSELUPR order: A, B, C gives B.
                // With a single value or none the right is stored with an empty text.
                value = values.size() > 1 ? values.at(1).toString() : QString();
            }
            fb::Params p = who;
            p.append({QStringLiteral("VAL"), fb::Value(value)});
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO UPR_KTODGK (POWUSGK_KTODGK, POWLIB_KTODGK, VAL_KTODGK) "
                                       "VALUES (:KOD, :PRAWO, :VAL)"),
                        p);
        }
    });
}

void OpenWebRights(data::DataSet& ds, fb::Transaction& tr, int code) {
    ds.close();
    ds.setDatabase(&tr.database(), &tr);
    // Lists only rights the contractor already has a row for, in the order of the rights' own
    // table. The id columns serve the edits: id_ktodgk is the key for StoreWebRight, and id_libupr
    // the right for RightDescriptions and RightValueByDescription.
    ds.setSql(QStringLiteral(
        "SELECT nazwa_libUpr,opis_libUPR, VAL_KTODGK as PARAMETRY,id_ktodgk,id_libupr,"
        "powlib_ktodgk FROM UPR_KTODGK A INNER JOIN LIBUPR B ON A.POWLIB_KTODGK=B.ID_LIBUPR AND "
        "TYPG_LIBUPR=2 WHERE POWUSGK_KTODGK=:KOD ORDER BY LP_LIBUPR ASC"));
    ds.setParam(QStringLiteral("KOD"), fb::Value(code));
    if (!tr.active()) tr.start();
    ds.open();
}

void OpenWebRights(data::OwnedList& list, int code) {
    list.openOrThrow(
        [code](data::DataSet& ds, fb::Database&, fb::Transaction& tr) { OpenWebRights(ds, tr, code); });
}

// The way back from a description, as listed by RightDescriptions, to the value StoreWebRight
// should write. The description has to match the stored text; when no row fits, the result is
// empty.
QString RightValueByDescription(fb::Database& db, qint64 right, const QString& description) {
    const auto row = fb::readRow(
        db,
        QStringLiteral("select val_inselupr as v from inselupr where powlib_inselupr=:PRAWO "
                       "and opis_inselupr=:OPIS"),
        {{QStringLiteral("PRAWO"), fb::Value(right)}, {QStringLiteral("OPIS"), fb::Value(description)}});
    return row ? (*row)[0].toString() : QString();
}

QStringList RightDescriptions(fb::Database& db, qint64 right) {
    return fb::readNames(
        db,
        QStringLiteral(
            "select opis_inselupr from inselupr where powlib_inselupr=:PRAWO ORDER BY LP_INSELUPR"),
        {{QStringLiteral("PRAWO"), fb::Value(right)}});
}

bool StoreWebRight(fb::Database& db, qint64 key, const QString& value) {
    return reported(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("update UPR_KTODGK set val_ktodgk=:VAL where id_KTODGK=:KLUCZ"),
                    {{QStringLiteral("VAL"), fb::Value(value)}, {QStringLiteral("KLUCZ"), fb::Value(key)}});
    });
}

// Compares exactly: "true" and "false" change places, while anything else, "True" or a value from
// a list included, comes back unchanged.
QString ToggledRightValue(const QString& value) {
    if (value == u"true") return QStringLiteral("false");
    if (value == u"false") return QStringLiteral("true");
    return value;
}

// ---- bank accounts ----

BankAccount MainBankAccount(fb::Database& db, int code) {
    const auto row =
        fb::readRow(db, QStringLiteral("Select KONTO,NAZWABANKU from BENEF WHERE KOD=:KOD"), kod(code));
    return row ? BankAccount{(*row)[0].toString(), (*row)[1].toString()} : BankAccount{};
}

// Collects the main account from BENEF and the further ones from BENEF_KD, without blanks around
// them and without repeats, in a read-only transaction.
QList<BankAccount> ContractorBankAccounts(fb::Database& db, int code) {
    QList<BankAccount> out;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // The constant third column sorts the BENEF account, marked 0, before those of
            // BENEF_KD, marked 1. It also keeps the UNION from merging an account found in both
            // tables, so repeats are left to the loop below.
            q.setSql(
                QStringLiteral("Select KONTO,NAZWABANKU,0 AS KOLEJ from BENEF WHERE KOD=:KOD "
                               "union select KONTO,NAZWABANKU,1 from BENEF_kd WHERE KOD=:KOD ORDER BY 3"));
            q.setParam(QStringLiteral("KOD"), fb::Value(code));
            for (q.open(); !q.eof(); q.next()) {
                const QString account = q.field(0).toString().trimmed();
                if (account.isEmpty()) continue;
                // Compares the trimmed number only. An account held in both tables, even under
                // different bank names, appears once, with the bank name of the row read first,
                // which is the one from BENEF.
                const bool known = std::any_of(out.cbegin(), out.cend(),
                                               [&](const BankAccount& a) { return a.account == account; });
                if (!known) out.append({account, q.field(1).toString()});
            }
        },
        fb::ReadOnlyOptions());
    return out;
}

bool SetMainBankAccount(fb::Database& db, int code, const QString& account) {
    // Only an UPDATE: with no BENEF row for the contractor it changes nothing and still answers
    // true, so EnsurePayee has to come first. The bank name in the row is left as it was.
    return reported(db, [&](fb::Transaction& tr) {
        fb::execute(
            db, tr, QStringLiteral("update benef set konto=:KONTO where kod=:KOD"),
            {{QStringLiteral("KONTO"), fb::Value(account)}, {QStringLiteral("KOD"), fb::Value(code)}});
    });
}

// Creates the contractor's BENEF row from the card's current row when there is none, and never
// changes an existing one. The account is not among the columns it fills; that is left to
// SetMainBankAccount.
void EnsurePayee(fb::Database& db, const data::DataSet& ds) {
    const int code = int(ds.value(QStringLiteral("KOD")).toInt());
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        if (fb::exists(db, tr, QStringLiteral("select KOD from BENEF where kod=:KOD"), kod(code))) return;
        // The NIP is cut to 15 characters and both address lines to 40. The first line joins
        // postal code and town, the second street and house number: "00-001" and "Warszawa" give
        // "00-001 Warszawa".
        fb::execute(db, tr,
                    QStringLiteral("INSERT INTO BENEF (KOD,NAZWA,NIP,NAZWA_CD,ADRES,ADRES_CD) "
                                   "VALUES (:KOD,:NAZWA,:NIP,:NAZWA_CD,:ADRES,:ADRES_CD)"),
                    {{QStringLiteral("KOD"), fb::Value(code)},
                     {QStringLiteral("NAZWA"), fb::Value(textContractorSatellites(ds, "NAZWA"))},
                     {QStringLiteral("NIP"), fb::Value(textContractorSatellites(ds, "NIP").left(15))},
                     {QStringLiteral("NAZWA_CD"), fb::Value(textContractorSatellites(ds, "NAZWA2"))},
                     {QStringLiteral("ADRES"), fb::Value((textContractorSatellites(ds, "K_POCZTY") + u' ' +
                                                          textContractorSatellites(ds, "MIEJSCE"))
                                                             .left(40))},
                     {QStringLiteral("ADRES_CD"), fb::Value((textContractorSatellites(ds, "ULICA") + u' ' +
                                                             textContractorSatellites(ds, "NR_DOMU"))
                                                                .left(40))}});
    });
}

} // namespace masterdata
