/*
 * Carries what the settlement readers share: the remembered file key, the choice of the reader,
 * the removal of a file's old rows, the completion of a read, and the upkeep of the posting plan
 * in POLCARD_PUNKTY. A reader sets key, replaces the rows of TEMP_POLCARD under it in one
 * transaction and hands that transaction to finishRead, which commits and then learns new plan
 * rows from the stored data. The members key and mode link the steps: key selects the rows, while
 * mode selects the stored parameter, the reader and the kinds of rows learnt from. Both must
 * therefore be right before these methods are called.
 */
#include "bank/cards/CardSettlement.h"

#include "bank/cards/CardFiles.h"
#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"

namespace bank::cards {

namespace {

// Keeps a separate key for each register and for MT940 against the other formats: with
// ActiveRegister reading 3 the names are POLCARD_MT_PLIK3 and POLCARD_PLIK3.
QString storedKeyName(bool mt940) {
    return (mt940 ? QStringLiteral("POLCARD_MT_PLIK") : QStringLiteral("POLCARD_PLIK")) +
           core::g().ActiveRegister;
}

} // namespace

CardSettlement::CardSettlement(fb::Database& db) : db_(db), tab_(db), gaps_(db) {}
CardSettlement::~CardSettlement() = default;

// mode must be set before this call, since it decides which of the two stored keys is loaded; a
// key never stored comes back empty.
void CardSettlement::LoadStoredState() {
    key = core::ParamStore().ReadString(storedKeyName(mode == 1), QString(), core::ScopeGlobal);
    LoadSecondRegister();
}

void CardSettlement::LoadSecondRegister() {
    secondRegister = static_cast<int>(
        core::ParamStore().ReadInteger(QStringLiteral("POLCARD_REJ2"), 0, core::ScopeGlobal));
}

QString CardSettlement::YearDigits() {
    // Takes the third and fourth characters of the period, so 2024.05 gives 24.
    return core::ActivePeriod().mid(2, 2);
}

// Deletes under the current key, so key must already name the file being read. With mtOnly the
// rows of other TYP values under the same key stay. The caller's transaction decides whether the
// deletion lasts.
void CardSettlement::deleteRows(fb::Transaction& tr, bool mtOnly) {
    fb::execute(db_, tr,
                mtOnly ? QStringLiteral("DELETE FROM TEMP_POLCARD WHERE PLIK=:PLIK AND TYP='MT'")
                       : QStringLiteral("DELETE FROM TEMP_POLCARD WHERE PLIK=:PLIK"),
                {{QStringLiteral("PLIK"), key}});
}

// Commits a read, keeps its key, marks the file processed, learns the plan
// and reports.
bool CardSettlement::finishRead(fb::Transaction& tr, const QString& path, int kind, const QString& message) {
    // The commit comes first because the learning below opens its own transactions and has to find
    // the new rows. Nothing after this point can undo the read.
    tr.commit();
    const auto fileKind = static_cast<FileKind>(kind);
    // The parameter follows the kind of file just read, not mode.
    core::ParamStore().WriteValue(storedKeyName(fileKind == FileKind::Mt940), key, core::KindString,
                                  core::ScopeGlobal);
    // A file that cannot be marked is only reported; its rows are committed, so the read still
    // counts as completed.
    if (MarkProcessed(path, fileKind).isEmpty())
        core::interaction().message(QStringLiteral("Nie można zmienić nazwy pliku ") + path);
    // A workbook supplies its own TYP_REK values for the plan, while the other formats get a fixed
    // set of three types for each point.
    if (fileKind == FileKind::Xml)
        LearnPointsOfSaleXml();
    else
        LearnPointsOfSale();
    if (refreshed) refreshed();
    core::interaction().message(message);
    return true;
}

// Under the BLIK profile the file extension plays no part: mode 1 without the blik tick reads
// MT940 and everything else goes to the CSV reader. Otherwise a workbook extension is looked for
// first, and another file is read as CSV only if the profile admits any file. False can thus also
// mean that no reader was run.
bool CardSettlement::ReadChosenFile(const CardReadOptions& options) {
    if (core::UsesPolcardBlikImport()) {
        if (mode == 1 && !options.blik) return ReadMt940File(options);
        return ReadCsvFile(options);
    }
    const QString up = options.path.toUpper();
    // The path is in upper case here, so stan.xml and STAN.XML are treated alike.
    if (up.contains(QStringLiteral(".XML")) || up.contains(QStringLiteral(".XMX")))
        return ReadXmlFile(options);
    if (core::UsesPolcardAnyFile()) return ReadCsvFile(options);
    return false;
}

void CardSettlement::StoreSecondRegister() {
    core::ParamStore().WriteValue(QStringLiteral("POLCARD_REJ2"), secondRegister, core::KindInteger,
                                  core::ScopeGlobal);
}

QString CardSettlement::RegisterName(int registerNo) {
    const auto row = fb::readRow(db_, QStringLiteral("SELECT NAZWA FROM REJESTRY WHERE REJ=:R"),
                                 {{QStringLiteral("R"), registerNo}});
    // A missing register and a NULL name both give the empty string.
    return row && !row->at(0).isNull() ? row->at(0).toString().trimmed() : QString();
}

// ---- the posting plan ----

bool CardSettlement::PointOfSaleExists(const QString& number, const QString& type) {
    const auto row = fb::readRow(
        db_, QStringLiteral("SELECT NR_PUNKTU FROM POLCARD_PUNKTY WHERE NR_PUNKTU=:NR AND TYP_REK=:TYP"),
        {{QStringLiteral("NR"), number}, {QStringLiteral("TYP"), type}});
    // Compared again in code because SQL equality can disregard trailing blanks, while the QString
    // comparison is exact.
    return row && row->at(0).toString() == number;
}

QString CardSettlement::PointOfSaleAddress(const QString& number) {
    // Not limited to the current key, so the address may come from the rows of another file that
    // names the same point.
    const auto row = fb::readRow(
        db_, QStringLiteral("SELECT FIRST 1 ADRES FROM TEMP_POLCARD WHERE NR_PUNKTU=:NR AND TYP_REK='DK'"),
        {{QStringLiteral("NR"), number}});
    return row && !row->at(0).isNull() ? row->at(0).toString() : QString();
}

// Makes sure that each point of the current file has its BRUT, NETTO and PROW rows in the plan.
// Existing rows are left alone, so accounts already entered survive a repeated read.
void CardSettlement::LearnPointsOfSale() {
    const QString kinds =
        mode == 1 ? QStringLiteral("TYP='MT'") : QStringLiteral("(TYP='ZB' OR TYP='TRANS')");
    fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
        const QStringList points = fb::readNames(
            db_, tr,
            QStringLiteral("SELECT DISTINCT NR_PUNKTU, TYP_REK FROM TEMP_POLCARD WHERE PLIK=:PLIK AND ") +
                kinds + QStringLiteral(" AND NR_PUNKTU IS NOT NULL ORDER BY NR_PUNKTU"),
            {{QStringLiteral("PLIK"), key}});
        QString last;
        for (const QString& point : points) {
            // DISTINCT runs over number and TYP_REK together, so a point with two record types
            // comes twice in a row; the ORDER BY makes this comparison with the previous one
            // enough. As last starts empty, an empty number is skipped too.
            if (point == last) continue;
            last = point;
            const auto street = fb::readRow(
                db_, tr,
                QStringLiteral("SELECT FIRST 1 ADRES FROM TEMP_POLCARD WHERE NR_PUNKTU=:NR AND TYP_REK='TR'"),
                {{QStringLiteral("NR"), point}});
            for (const char* type : {"BRUT", "NETTO", "PROW"}) {
                const fb::Params p{{QStringLiteral("NR"), point},
                                   {QStringLiteral("TYP"), QString::fromLatin1(type)}};
                if (fb::exists(
                        db_, tr,
                        QStringLiteral("SELECT 1 FROM POLCARD_PUNKTY WHERE NR_PUNKTU=:NR AND TYP_REK=:TYP"),
                        p))
                    continue;
                fb::Params insert = p;
                // The accounts are not part of the insert; only the street is filled in, or an
                // empty value when no TR row has the point.
                insert.append({QStringLiteral("ULICA"), street ? street->at(0) : fb::Value()});
                fb::execute(db_, tr,
                            QStringLiteral("INSERT INTO POLCARD_PUNKTY (NR_PUNKTU, TYP_REK, ULICA) "
                                           "VALUES (:NR, :TYP, :ULICA)"),
                            insert);
            }
        }
    });
}

// Adds a plan row for each pair of point and TYP_REK in the current file that the plan lacks; the
// query itself leaves out the pairs already there.
void CardSettlement::LearnPointsOfSaleXml() {
    fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
        fb::Query q(db_, tr);
        q.setSql(QStringLiteral(
            "SELECT DISTINCT K.NR_PUNKTU, K.TYP_REK FROM TEMP_POLCARD K WHERE K.PLIK=:PLIK "
            "AND (K.TYP='ZB' OR K.TYP='TRANS') AND K.NR_PUNKTU IS NOT NULL AND K.TYP_REK IS NOT NULL "
            "AND NOT EXISTS (SELECT 1 FROM POLCARD_PUNKTY P WHERE P.NR_PUNKTU=K.NR_PUNKTU AND "
            "P.TYP_REK=K.TYP_REK) "
            "ORDER BY 1, 2"));
        q.setParam(QStringLiteral("PLIK"), key);
        // The pairs are collected and the query closed before the inserts, which change the very
        // table its NOT EXISTS tests.
        QList<std::pair<QString, QString>> missing;
        for (q.open(); !q.eof(); q.next())
            missing.append({q.field(0).toString(), q.field(1).toString()});
        q.close();
        for (const auto& [point, type] : missing) {
            const auto street = fb::readRow(
                db_, tr,
                QStringLiteral("SELECT FIRST 1 ADRES FROM TEMP_POLCARD WHERE NR_PUNKTU=:NR AND TYP_REK='DK'"),
                {{QStringLiteral("NR"), point}});
            // Only the TR type starts with a debit account; other types get an empty one to be
            // filled in through SavePlanRow.
            fb::execute(
                db_, tr,
                QStringLiteral("INSERT INTO POLCARD_PUNKTY (NR_PUNKTU, TYP_REK, KONTO_WN, ULICA) "
                               "VALUES (:NR, :TYP, :WN, :ULICA)"),
                {{QStringLiteral("NR"), point},
                 {QStringLiteral("TYP"), type},
                 {QStringLiteral("WN"), type == QLatin1String("TR") ? fb::Value("202-22082") : fb::Value()},
                 {QStringLiteral("ULICA"), street ? street->at(0) : fb::Value()}});
        }
    });
}

// Both statements take the same five parameters. In the update, number and type only locate the
// row, so a changed number has to go through RenumberPoint; an update that matches no row changes
// nothing.
void CardSettlement::SavePlanRow(const PlanRow& row, bool isNew) {
    const fb::Params p{{QStringLiteral("NR"), row.number},
                       {QStringLiteral("TYP"), row.type},
                       {QStringLiteral("WN"), row.debit},
                       {QStringLiteral("MA"), row.credit},
                       {QStringLiteral("ULICA"), row.street}};
    fb::execute(db_,
                isNew
                    ? QStringLiteral("INSERT INTO POLCARD_PUNKTY(NR_PUNKTU,TYP_REK,KONTO_WN,KONTO_MA,ULICA) "
                                     "VALUES(:NR,:TYP,:WN,:MA,:ULICA)")
                    : QStringLiteral("UPDATE POLCARD_PUNKTY SET KONTO_WN=:WN,KONTO_MA=:MA,ULICA=:ULICA "
                                     "WHERE NR_PUNKTU=:NR AND TYP_REK=:TYP"),
                p);
}

void CardSettlement::DeletePlanRow(const QString& number, const QString& type) {
    fb::execute(db_, QStringLiteral("DELETE FROM POLCARD_PUNKTY WHERE NR_PUNKTU=:NR AND TYP_REK=:TYP"),
                {{QStringLiteral("NR"), number}, {QStringLiteral("TYP"), type}});
}

int CardSettlement::RenumberPoint(const QString& from, const QString& to) {
    if (from == to) return 0;
    // One statement moves the rows of all types of the point, so they change number together.
    return static_cast<int>(
        fb::execute(db_, QStringLiteral("UPDATE POLCARD_PUNKTY SET NR_PUNKTU=:NOWY WHERE NR_PUNKTU=:STARY"),
                    {{QStringLiteral("NOWY"), to}, {QStringLiteral("STARY"), from}}));
}

} // namespace bank::cards
