// The trigger stage in its order, the login-number sequence and the ledger,
// register and settlement triggers with their history pairs.
#include "schema/procedures/Triggers.h"
#include "schema/procedures/ScriptSubmission.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/ObjectRegistry.h"
#include "schema/procedures/TriggerText.h"
#include "schema/procedures/Udfs.h"

#include <QRegularExpression>

namespace schema {

using namespace trg;

namespace {

// The whole string must be four digits, so an empty one fails too. The year is glued unquoted into
// table, trigger and procedure names, and this test keeps anything else out of those texts.
bool isYear(const QString& year) {
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
    return digits.match(year).hasMatch();
}

// The eight name and address columns a register row takes from its contractor.
const QStringList& addressColumns() {
    static const QStringList c = cols("NAZWA NAZWA2 MIEJSCE ULICA K_POCZTY NIP NR_DOMU NR_LOKALU");
    return c;
}

// Each variable is named X plus a name from addressColumns(), which is how readContractor() and
// copyContractor() address it. A column added to that list needs its declaration here, or the
// server refuses the triggers built from it. Only the street's width depends on the installation.
QString declareAddressVariables() {
    const int street = core::StreetFieldWidth();
    return QStringLiteral("DECLARE VARIABLE XNAZWA VARCHAR(50);\n"
                          "DECLARE VARIABLE XNAZWA2 VARCHAR(50);\n"
                          "DECLARE VARIABLE XMIEJSCE VARCHAR(30);\n"
                          "DECLARE VARIABLE XULICA VARCHAR(%1);\n"
                          "DECLARE VARIABLE XK_POCZTY VARCHAR(10);\n"
                          "DECLARE VARIABLE XNIP VARCHAR(20);\n"
                          "DECLARE VARIABLE XNR_DOMU VARCHAR(10);\n"
                          "DECLARE VARIABLE XNR_LOKALU VARCHAR(10);\n")
        .arg(street);
}

// Reads the contractor's columns into the X variables; nothing is read for a
// code that names no contractor, so the variables stay null.
QString readContractor(const QString& code) {
    // values() with an empty prefix gives ".NAZWA, .NAZWA2, ...", and replacing each dot with ":X"
    // turns that into ":XNAZWA, :XNAZWA2, ...". The target list therefore keeps the order of the
    // selected columns.
    return QStringLiteral("  SELECT ") + addressColumns().join(QStringLiteral(", ")) +
           QStringLiteral(" FROM KARTOD WHERE KOD = ") + code + QStringLiteral("\n  INTO ") +
           values(QString(), addressColumns()).replace(QStringLiteral("."), QStringLiteral(":X")) +
           QStringLiteral(";\n");
}

// Copies all eight columns, nulls included, over what the row holds. The callers put it inside an
// IF on XNAZWA; without that test an unknown contractor would wipe the address given by the
// writer.
QString copyContractor() {
    QString s;
    for (const QString& c : addressColumns())
        s += QStringLiteral("    NEW.") + c + QStringLiteral(" = :X") + c + QStringLiteral(";\n");
    return s;
}

// Plant code of a new row: the installation's NR_ZAKLADU, else the register's.
QString plantFromRegister(bool plantParameter) {
    // When the SELECT finds no row, NEW.ZAKLAD keeps the value the writer gave, because a PSQL
    // SELECT INTO without a row leaves its target alone.
    if (plantParameter)
        return QStringLiteral(
            "  SELECT SUBSTRING(TRIM(PSTRING) FROM 1 FOR 3) FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL'\n"
            "    AND SEKCJA = 'DANE O FIRMIE' AND NAZWA = 'NR_ZAKLADU' INTO NEW.ZAKLAD;\n");
    return QStringLiteral("  SELECT ZAKLAD FROM REJESTRY WHERE REJ = NEW.REJ INTO NEW.ZAKLAD;\n");
}

// A history pair (old values "BYLO", new values "TERAZ JEST") or one deleted row.
QString historyRows(const QString& logTable, const QString& idExpr, const QStringList& columns, bool pair) {
    // The shared start of each INSERT stops before the UWAGI value, which the branches below add
    // with the row's values. idExpr is repeated in both inserts of a pair, so a caller that wants
    // a pair passes a variable such as :XID; a GEN_ID call there would give the two rows different
    // numbers.
    const QString into = QStringLiteral("  INSERT INTO ") + logTable +
                         QStringLiteral(" (ID, OPERATOR, KIEDY, UWAGI, ") +
                         columns.join(QStringLiteral(", ")) + QStringLiteral(")\n  VALUES (") + idExpr +
                         QStringLiteral(", ") + kUser + QStringLiteral(", CURRENT_TIMESTAMP, ");
    if (!pair)
        return into + QStringLiteral("'SKASOWANO', ") + values(QStringLiteral("OLD"), columns) +
               QStringLiteral(");\n");
    return into + QStringLiteral("'BYLO', ") + values(QStringLiteral("OLD"), columns) +
           QStringLiteral(");\n") + into + QStringLiteral("'TERAZ JEST', ") +
           values(QStringLiteral("NEW"), columns) + QStringLiteral(");\n");
}

// ---- purchase register ----

const QStringList& purchaseLogColumns() {
    // These names serve both as the target columns of LOG_REJZAK and as the OLD and NEW columns of
    // REJZAK, so a name added here must exist in both tables.
    static const QStringList c = cols("ROKMC REJ KOD PLATNIK NUMFAK NUMPOFAK NR_DOK DATA_FAKTURY DATA_WPLYWU "
                                      "TERM_ZAPL JAKPLACI WARTOSC NETTO "
                                      "PODATEK WAR_POTR_BEZPO VAT_POTR_BEZPO WAR_DO_ROZLICZ VAT_DO_ROZLICZ "
                                      "WAR_WNMCU VAT_WNMCU WAR_BEZ_POTRAC "
                                      "VAT_BEZ_POTRAC");
    return c;
}

// The columns that are tested and the columns that are logged are two separate lists: LP_REJ
// starts a history pair but is not stored in it, while ROKMC is stored but does not start one.
// When WARTOSC goes from 100 to 120, one number is drawn into XID and two rows carry it, "BYLO"
// with 100 and "TERAZ JEST" with 120.
QString updRejZak() {
    QString s =
        head(QStringLiteral("TRI_UPDREJZAK"), QStringLiteral("REJZAK"), QStringLiteral("AFTER UPDATE"), 1) +
        QStringLiteral("DECLARE VARIABLE XID INTEGER;\nBEGIN\n  IF ") +
        anyChanged(cols("REJ LP_REJ KOD NUMFAK NR_DOK DATA_FAKTURY DATA_WPLYWU TERM_ZAPL JAKPLACI WARTOSC "
                        "WAR_POTR_BEZPO WAR_DO_ROZLICZ WAR_WNMCU WAR_BEZ_POTRAC")) +
        QStringLiteral(" THEN\n  BEGIN\n  XID = GEN_ID(GEN_REJZAK, 1);\n") +
        historyRows(QStringLiteral("LOG_REJZAK"), QStringLiteral(":XID"), purchaseLogColumns(), true) +
        QStringLiteral("  END\n");
    // This stands after the END of the history block with a test of its own. The serial numbers
    // are found by OLD.NR_PACZKI and take over the new invoice number and date.
    if (core::UsesCatalogueNumbers())
        s += QStringLiteral("  IF ") + anyChanged(cols("NUMFAK DATA_FAKTURY")) +
             QStringLiteral(
                 " THEN\n    UPDATE NRSERYJNY SET NUMFAK = NEW.NUMFAK, DATA_FAKTURY = NEW.DATA_FAKTURY\n"
                 "    WHERE NR_PACZKI = OLD.NR_PACZKI;\n");
    return s + QStringLiteral("END");
}

QString delRejZak() {
    QStringList c = purchaseLogColumns();
    // c is a copy, so the removal does not touch the shared static list that updRejZak() logs
    // with. The row of a deleted invoice leaves NR_DOK unset.
    c.removeAll(QStringLiteral("NR_DOK"));
    QString s =
        head(QStringLiteral("TRI_ADELREJZAK"), QStringLiteral("REJZAK"), QStringLiteral("AFTER DELETE"), 0) +
        QStringLiteral("BEGIN\n") +
        historyRows(QStringLiteral("LOG_REJZAK"), QStringLiteral("GEN_ID(GEN_REJZAK, 1)"), c, false);
    if (core::UsesCatalogueNumbers())
        s += QStringLiteral("  DELETE FROM NRSERYJNY WHERE NR_PACZKI = OLD.NR_PACZKI;\n");
    return s + QStringLiteral("END");
}

// The plant code comes from the register in NEW.REJ and WCZYTANO is set to 0 whatever the writer
// sent. The address is then taken from the contractor; for a code that names none XNAZWA stays
// null and the writer's address remains.
QString biRejZak() {
    return head(QStringLiteral("TRI_BIREJZAK"), QStringLiteral("REJZAK"), QStringLiteral("BEFORE INSERT"),
                1) +
           declareAddressVariables() + QStringLiteral("BEGIN\n") + plantFromRegister(false) +
           QStringLiteral("  NEW.WCZYTANO = 0;\n") + readContractor(QStringLiteral("NEW.KOD")) +
           QStringLiteral("  IF (XNAZWA IS NOT NULL) THEN\n  BEGIN\n") + copyContractor() +
           QStringLiteral("  END\nEND");
}

// The address is read again only when the contractor code changes. An update that keeps KOD leaves
// the row's address as it is, even if the contractor's own data has changed since.
QString bupdRejZak() {
    return head(QStringLiteral("TRI_BUPD_REJZAK"), QStringLiteral("REJZAK"), QStringLiteral("BEFORE UPDATE"),
                1) +
           declareAddressVariables() +
           QStringLiteral("BEGIN\n  IF (OLD.KOD IS DISTINCT FROM NEW.KOD) THEN\n  BEGIN\n") +
           readContractor(QStringLiteral("NEW.KOD")) +
           QStringLiteral("  IF (XNAZWA IS NOT NULL) THEN\n  BEGIN\n") + copyContractor() +
           QStringLiteral("  END\n  END\nEND");
}

// ---- sales register ----

const QStringList& salesLogColumns() {
    // As with the purchase list, each name must exist both in REJSPRZ and in LOG_REJSPRZ.
    static const QStringList c =
        cols("ROKMC NR_PACZKI REJ KOD PLATNIK TRASA TRASA_LOG NUMFAK NR_DOK DATA_FAKTURY "
             "DATA_WPLYWU TERM_ZAPL JAKPLACI WARTOSC NETTO PODATEK KURS WART_WALUTA ANUL");
    return c;
}

// The history numbers come from GEN_REJZAK, the sequence the purchase register uses too, so the
// numbers in LOG_REJSPRZ have gaps where purchases drew theirs. The loyalty text is added after
// the END of the history block, so the column test above it does not govern it.
QString updRejSprz() {
    return head(QStringLiteral("TRI_UPDREJSPRZ"), QStringLiteral("REJSPRZ"), QStringLiteral("AFTER UPDATE"),
                1) +
           QStringLiteral("DECLARE VARIABLE XID INTEGER;\nBEGIN\n  IF ") +
           anyChanged(
               cols("REJ ANUL LP_REJ KOD TRASA TRASA_LOG PLATNIK NUMFAK NR_DOK DATA_FAKTURY DATA_WPLYWU "
                    "TERM_ZAPL JAKPLACI WARTOSC NETTO KURS WART_WALUTA")) +
           QStringLiteral(" THEN\n  BEGIN\n  XID = GEN_ID(GEN_REJZAK, 1);\n") +
           historyRows(QStringLiteral("LOG_REJSPRZ"), QStringLiteral(":XID"), salesLogColumns(), true) +
           QStringLiteral("  END\n") + loyaltyOnSalesUpdate() + QStringLiteral("END");
}

// One row is written, so the GEN_ID call can stand directly in the VALUES list and no XID is
// declared. NR_DOK is taken out of a copy, as in delRejZak().
QString delRejSprz() {
    QStringList c = salesLogColumns();
    c.removeAll(QStringLiteral("NR_DOK"));
    return head(QStringLiteral("TRI_ADELREJSPRZ"), QStringLiteral("REJSPRZ"), QStringLiteral("AFTER DELETE"),
                0) +
           QStringLiteral("BEGIN\n") +
           historyRows(QStringLiteral("LOG_REJSPRZ"), QStringLiteral("GEN_ID(GEN_REJZAK, 1)"), c, false) +
           loyaltyOnSalesDelete() + QStringLiteral("END");
}

// The comparison XNAZWA <> '' is not true for a null either, so an unknown contractor and one with
// an empty name both leave the writer's address. COALESCE makes a missing tax number count as
// different from "BRAK"; a plain comparison with null would stop the copy.
QString biRejSprz() {
    return head(QStringLiteral("TRI_BIREJSPRZ"), QStringLiteral("REJSPRZ"), QStringLiteral("BEFORE INSERT"),
                -1) +
           declareAddressVariables() + QStringLiteral("BEGIN\n") + plantFromRegister(core::UsesPlantIds()) +
           QStringLiteral("  NEW.WCZYTANO = 0;\n  NEW.ZATW_POP = 0;\n") +
           readContractor(QStringLiteral("NEW.KOD")) +
           // A contractor without a tax number ("BRAK") keeps what the writer gave.
           QStringLiteral("  IF (XNAZWA <> '' AND COALESCE(XNIP, '') <> 'BRAK') THEN\n  BEGIN\n") +
           copyContractor() + QStringLiteral("  END\nEND");
}

// Works like bupdRejZak(), but the name must also be non-empty: a new code whose contractor has a
// blank name leaves the old address on the row.
QString bupdRejSprz() {
    return head(QStringLiteral("TRI_BUPD_REJSPRZ"), QStringLiteral("REJSPRZ"),
                QStringLiteral("BEFORE UPDATE"), 1) +
           declareAddressVariables() +
           QStringLiteral("BEGIN\n  IF (OLD.KOD IS DISTINCT FROM NEW.KOD) THEN\n  BEGIN\n") +
           readContractor(QStringLiteral("NEW.KOD")) + QStringLiteral("  IF (XNAZWA <> '') THEN\n  BEGIN\n") +
           copyContractor() + QStringLiteral("  END\n  END\nEND");
}

// A stock register row takes its plant code from the KIERUNKI row of its warehouse, not from
// REJESTRY as the other registers do. A warehouse not found there leaves ZAKLAD as written.
QString biRejMag() {
    return head(QStringLiteral("TRI_BIREJMAG"), QStringLiteral("REJMAG"), QStringLiteral("BEFORE INSERT"),
                -1) +
           QStringLiteral(
               "BEGIN\n  SELECT ZAKLAD FROM KIERUNKI WHERE KIERUNEK = NEW.MAGAZYN INTO NEW.ZAKLAD;\n"
               "  NEW.WCZYTANO = 0;\nEND");
}

// ---- ledger of the year ----

QString biFk(const QString& year) {
    // The year is part of both the trigger's name and the table's, so each yearly ledger has its
    // own trigger and making one leaves the other years alone.
    return head(QStringLiteral("TRI_BIFK") + year, QStringLiteral("FK_") + year,
                QStringLiteral("BEFORE INSERT"), -1) +
           QStringLiteral("BEGIN\n") + plantFromRegister(false) + QStringLiteral("END");
}

// Each update of a ledger row is stamped with time and user, whether or not a value really
// changed. Being a BEFORE trigger, it can still set the NEW columns.
QString bupdFk(const QString& year) {
    return head(QStringLiteral("TRI_BUPDFK") + year, QStringLiteral("FK_") + year,
                QStringLiteral("BEFORE UPDATE"), 1) +
           QStringLiteral("BEGIN\n  NEW.DATA_AKT = CURRENT_TIMESTAMP;\n  NEW.KTO_AKT = ") + kUser +
           QStringLiteral(";\nEND");
}

// Builds the history trigger of the year's ledger. One list of logged columns gives both the
// column names of LOG_FK and the values, so the two stay in step by position; only KLUCZ and
// OPERATOR are treated apart.
QString updFk(const QString& year) {
    static const QStringList logged = cols(
        "ROKMC KLUCZ OPERATOR DATA REJ LP_REJ NR_DOWODU NR_DOK KONTO KWOTA_WN KWOTA_MA NUMFAK DATA_FAKTURY "
        "DATA_WPLYWU DATA_ZAPL TERM_ZAPL SYMBOL_DOK KOD NR_PACZKI ROBR WSK RODZ_REK KOL_REJ TYP_FK RO_KO");
    // The entry's own key goes into KLUCZ_FK, because the log row has its own number in ID.
    QStringList target;
    for (const QString& c : logged)
        target << (c == u"KLUCZ" ? QStringLiteral("KLUCZ_FK") : c);
    // Gives one INSERT of the pair. OPERATOR is the user making the change in both rows, not the
    // operator stored in the entry, so the "BYLO" row does not tell who wrote the old values. The
    // loaded text becomes the value of WCZYTANO.
    auto row = [&](const QString& prefix, const QString& remark, const QString& loaded) {
        QStringList v;
        for (const QString& c : logged)
            v << (c == u"OPERATOR" ? kUser : prefix + u'.' + c);
        return QStringLiteral("    INSERT INTO LOG_FK (ID, KIEDY, TRESC, UWAGI, WCZYTANO, ") +
               target.join(QStringLiteral(", ")) +
               QStringLiteral(")\n    VALUES (:XID, CURRENT_TIMESTAMP, :MTRESC, '") + remark +
               QStringLiteral("', ") + loaded + QStringLiteral(", ") + v.join(QStringLiteral(", ")) +
               QStringLiteral(");\n");
    };
    // XTYP and XKONTO are emptied before the register is read, so an entry whose register is not
    // found does not pass for a cash line and is logged. XWCZ marks an entry zeroed on both sides:
    // if KWOTA_WN goes from 500 to 0, KWOTA_MA is 0 and OLD.KOD is 17, the "BYLO" row gets
    // WCZYTANO 1 and the "TERAZ JEST" row 0. In other cases both get 0.
    return head(QStringLiteral("TRI_UPDFK") + year, QStringLiteral("FK_") + year,
                QStringLiteral("AFTER UPDATE"), 1) +
           QStringLiteral("DECLARE VARIABLE XID INTEGER;\n"
                          "DECLARE VARIABLE XTYP VARCHAR(5);\n"
                          "DECLARE VARIABLE XKONTO ") +
           core::g().AccountNumberType +
           QStringLiteral(";\n"
                          "DECLARE VARIABLE MTRESC VARCHAR(100);\n"
                          "DECLARE VARIABLE XWCZ INTEGER;\n"
                          "BEGIN\n"
                          "  -- entries of the ledger proper (register 0) are not logged\n"
                          "  IF (OLD.REJ <> 0 AND ") +
           anyChanged(cols(
               "LP_REJ KONTO KWOTA_WN KWOTA_MA DATA DATA_FAKTURY NR_DOWODU NR_DOK NUMFAK TRESC SYMBOL_DOK")) +
           QStringLiteral(
               ") THEN\n  BEGIN\n"
               "    XTYP = '';\n    XKONTO = '';\n"
               "    SELECT TYP, TRIM(TRAILING FROM KONTO) FROM REJESTRY WHERE REJ = OLD.REJ INTO :XTYP, "
               ":XKONTO;\n"
               "    -- the balancing line of a cash register on the own account of the register is not "
               "logged\n"
               "    IF (NOT (COALESCE(XTYP, '') STARTING WITH 'K' AND OLD.KONTO = XKONTO)) THEN\n    BEGIN\n"
               "    MTRESC = SUBSTRING(NEW.TRESC FROM 1 FOR 100);\n"
               "    XWCZ = 0;\n"
               "    IF (NEW.KWOTA_WN = 0 AND NEW.KWOTA_MA = 0 AND OLD.KOD <> 0) THEN XWCZ = 1;\n"
               "    XID = GEN_ID(GEN_LOG_FK, 1);\n") +
           row(QStringLiteral("OLD"), QStringLiteral("BYLO"), QStringLiteral(":XWCZ")) +
           row(QStringLiteral("NEW"), QStringLiteral("TERAZ JEST"), QStringLiteral("0")) +
           QStringLiteral("    END\n  END\nEND");
}

// ---- settlements ----

// The transfer order that paid a purchase invoice with the old amount and date
// counts as not carried out once the payment changes.
QString resetTransferLink() {
    // Shared by the update and the delete trigger of ZAPLATY. All comparisons use OLD values,
    // since the transfer was made out for the payment as it stood: if 500 becomes 400, the row
    // looked for in FADOPRZEL is the one with KWOTA 500. The test on ROBR limits this to
    // settlements with ROBR 1.
    return QStringLiteral(
        "  IF (OLD.ROBR = 1) THEN\n"
        "    UPDATE FADOPRZEL SET ZREAL = 0\n"
        "    WHERE NUMFAK = OLD.NUMFAK AND KOD = OLD.KOD AND ROBR = 1 AND DATA_FAKTURY = OLD.DATA_FAKTURY\n"
        "      AND KWOTA = OLD.ZAPLATA AND DATA_ZREAL = OLD.DATA_ZAPL AND NPRZEL = OLD.NPRZEL;\n");
}

// The two parts are independent. A changed amount resets the transfer link; a changed contractor
// on a non-zero payment is noted in LOG_TBL. Moving a payment of 250 from KOD 17 to 23 stores 250
// in POLE, 17 in OLD_WARTOSC and 23 in WARTOSC. The INSERT names neither ID, OPERATOR nor KIEDY,
// because TRI_LOG_TBL from logTblKey() fills them in.
QString updZaplatyLink() {
    return head(QStringLiteral("TR_UPDZAPLATY"), QStringLiteral("ZAPLATY"), QStringLiteral("AFTER UPDATE"),
                1) +
           QStringLiteral("BEGIN\n  IF (OLD.ZAPLATA IS DISTINCT FROM NEW.ZAPLATA) THEN\n  BEGIN\n") +
           resetTransferLink() +
           QStringLiteral(
               "  END\n"
               "  IF (OLD.KOD IS DISTINCT FROM NEW.KOD AND OLD.ZAPLATA <> 0) THEN\n"
               "    INSERT INTO LOG_TBL (TABELA, POLE_KLUCZ, KLUCZ, POLE, OLD_WARTOSC, WARTOSC, TYP)\n"
               "    VALUES ('ZAPLATY', 'ZAPLATA<>0', SUBSTRING(NEW.NUMFAK FROM 1 FOR 25), OLD.ZAPLATA, "
               "OLD.KOD, NEW.KOD, 99);\n"
               "END");
}

// A deleted payment resets the link whatever its amount was. Position 5 places this after the
// table's AFTER DELETE triggers with lower positions.
QString delZaplaty() {
    return head(QStringLiteral("TRI_ADELZAPLATY"), QStringLiteral("ZAPLATY"), QStringLiteral("AFTER DELETE"),
                5) +
           QStringLiteral("BEGIN\n") + resetTransferLink() + QStringLiteral("END");
}

// IS DISTINCT FROM makes a null WCZYTANO count as "not 2", so such rows are stamped; with a plain
// <> they would be passed over. The test looks at the new row, so an update that leaves WCZYTANO
// at 2 keeps the old stamp as well.
QString updZaplatyStamp() {
    return head(QStringLiteral("TRI_UPDZAPLATY"), QStringLiteral("ZAPLATY"), QStringLiteral("BEFORE UPDATE"),
                1) +
           QStringLiteral("BEGIN\n  -- rows read back from another system (WCZYTANO 2) keep their stamp\n"
                          "  IF (NEW.WCZYTANO IS DISTINCT FROM 2) THEN\n  BEGIN\n"
                          "    NEW.DATA_WPISU = CURRENT_TIMESTAMP;\n    NEW.OPERATOR = ") +
           kUser + QStringLiteral(";\n  END\nEND");
}

// Only a settlement with ROBR 2 that points to a sale by a positive NR_PACZKI takes the agent of
// that sale. Other rows, and those whose sale is not found, keep the AKWIZYTOR they came with.
QString biZaplaty() {
    return head(QStringLiteral("TRI_BIZAPLATY"), QStringLiteral("ZAPLATY"), QStringLiteral("BEFORE INSERT"),
                -1) +
           QStringLiteral(
               "BEGIN\n  IF (NEW.ROBR = 2 AND NEW.NR_PACZKI > 0) THEN\n"
               "    SELECT AKWIZYTOR FROM REJSPRZ WHERE NR_PACZKI = NEW.NR_PACZKI INTO NEW.AKWIZYTOR;\nEND");
}

// Sets the number, user and time of each LOG_TBL row and overrides whatever the writer supplied,
// so triggers such as TR_UPDZAPLATY can leave these columns out of their INSERT.
QString logTblKey() {
    return head(QStringLiteral("TRI_LOG_TBL"), QStringLiteral("LOG_TBL"), QStringLiteral("BEFORE INSERT"),
                -1) +
           QStringLiteral("BEGIN\n  NEW.ID = GEN_ID(GEN_HIST, 1);\n  NEW.OPERATOR = ") + kUser +
           QStringLiteral(";\n  NEW.KIEDY = CURRENT_TIMESTAMP;\nEND");
}

// The key trigger text the schema engine gives the table, without the "#" that ends it.
QString keyTrigger(const QString& table) {
    // One closing "#" is cut off because run() adds its own. The second trim removes the blanks or
    // line ends that stood before it.
    QString s = TdmStartBazy::KeyTriggerScript(table).trimmed();
    if (s.endsWith(u'#')) s.chop(1);
    return s.trimmed();
}

} // namespace

// Asks the system table directly and so does not need the generator list that CreateTriggers()
// loads. A sequence that is already there is not restarted, and its numbering goes on.
void EnsureSessionSequence(core::TdmBazaFB& dm) {
    const QString found = dm.QueryString(
        QStringLiteral("Select DISTINCT TRIM(RDB$GENERATOR_NAME) AS NAZWA  from RDB$GENERATORS WHERE "
                       "TRIM(RDB$GENERATOR_NAME)='GEN_LWPMA' ORDER BY 1"),
        QStringLiteral("NAZWA"));
    if (found != u"GEN_LWPMA")
        SubmitScript(dm,
                     QStringLiteral("CREATE SEQUENCE GEN_LWPMA;#ALTER SEQUENCE GEN_LWPMA RESTART WITH 0;#"));
}

void CreateTriggers(core::TdmBazaFB& dm, const QString& yearIn) {
    // Four characters from the third on are taken as the year, so an active month of "032024"
    // gives "2024". Anything that does not come out as four digits ends the stage on the next
    // line, before any object is touched.
    const QString year = yearIn.isEmpty() ? core::ParamStore().ActiveMonth().mid(2, 4) : yearIn;
    if (!isYear(year)) return;
    // Both lists and the queue setting must be ready before the first builder runs:
    // ensureSequence() and runGuarded() ask whether an object exists, and changeQueue() answers
    // false until it is settled.
    LoadGeneratorNames(dm);
    LoadTriggerNames(dm);
    settleChangeQueue(dm);

    masterDataLogTriggers(dm, year);

    // The sequences come before the triggers below that draw from them, since the server refuses a
    // trigger text that names an unknown sequence. GEN_HIST serves logTblKey() and GEN_LOG_FK
    // serves updFk().
    for (const char* seq : {"GEN_PEF", "GEN_LOG_FK", "GEN_KAS_RAB", "GEN_RAB_KLCENTR", "GEN_HIST"})
        ensureSequence(dm, QString::fromLatin1(seq));

    runGuarded(dm, QStringLiteral("TRI_LOG_TBL"), logTblKey());
    runGuarded(dm, QStringLiteral("TRI_ZAPLATY"), keyTrigger(QStringLiteral("ZAPLATY")));
    if (!core::SkipsSettlementEditStamp())
        runGuarded(dm, QStringLiteral("TRI_UPDZAPLATY"), updZaplatyStamp());

    // The ledger's key trigger is the schema engine's, so the table never gets two.
    // A year whose ledger does not exist yet gets its triggers with the table.
    const bool ledger = tableExists(dm, QStringLiteral("FK_") + year);
    // These go through run(), not runGuarded(), so the history and stamp triggers of an existing
    // ledger are replaced with the present text on each pass.
    if (ledger) {
        run(dm, keyTrigger(QStringLiteral("FK_") + year));
        run(dm, updFk(year));
        run(dm, bupdFk(year));
    }

    otherMasterDataTriggers(dm);
    CreateRegisterAndStockTriggers(dm, year);

    if (changeQueue()) CreateChangeQueueTriggers(dm, year);
    if (core::ImportsProductionTasks()) CreateProductionTaskTriggers(dm, year);
}

namespace {

// The shop receipt of a sale to a company shop: numbered from the "PW"
// counter of the year and warehouse, written by the year's receipt procedure.
// A sale whose lines are not in this year's stock table is another year's
// trigger's business, so each year's trigger answers for its own sales.
QString shopReceiptTrigger(const QString& year) {
    // The trigger leaves early for a contractor without KIER, for a sale without lines in the
    // year's stock table, and for documents that are "PW", "SP" or a "WZ" with an "SP" number. The
    // date is the sale's DATA_DWP, then the stock line's, then the invoice date. A counter number
    // is drawn only when PACZKA_PW is empty or 0; otherwise the sale's NR_DOK is the receipt
    // number.
    QString s =
        head(QStringLiteral("TRI_REJSPRZ_PW") + year, QStringLiteral("REJSPRZ"),
             QStringLiteral("AFTER INSERT"), 0) +
        QStringLiteral(
            "DECLARE VARIABLE XKIER VARCHAR(3);\n"
            "DECLARE VARIABLE XRODZ VARCHAR(4);\n"
            "DECLARE VARIABLE XNUMFAK VARCHAR(40);\n"
            "DECLARE VARIABLE XMAG VARCHAR(20);\n"
            "DECLARE VARIABLE XDATA DATE;\n"
            "DECLARE VARIABLE XLICZNIK INTEGER;\n"
            "DECLARE VARIABLE XNUMER VARCHAR(40);\n"
            "DECLARE VARIABLE XPACZKA_PW INTEGER;\n"
            "DECLARE VARIABLE XP INTEGER;\n"
            "DECLARE VARIABLE XI INTEGER;\n"
            "BEGIN\n"
            "  XKIER = NULL;\n"
            "  SELECT FIRST 1 KIER FROM KARTOD WHERE KOD = NEW.KOD INTO :XKIER;\n"
            "  IF (TRIM(COALESCE(XKIER, '')) = '') THEN EXIT;\n"
            "  XRODZ = NULL;\n"
            "  SELECT FIRST 1 RODZ_DOK, NUMFAK, MAGAZYN, DATA_DWP FROM MAGA$Y WHERE NR_PACZKI = "
            "NEW.NR_PACZKI\n"
            "    ORDER BY KLUCZ INTO :XRODZ, :XNUMFAK, :XMAG, :XDATA;\n"
            "  IF (XRODZ IS NULL) THEN EXIT;\n"
            "  XRODZ = TRIM(XRODZ);\n"
            "  IF (XRODZ IN ('PW', 'SP') OR (XRODZ = 'WZ' AND COALESCE(XNUMFAK, '') STARTING WITH 'SP')) "
            "THEN "
            "EXIT;\n"
            "  XDATA = COALESCE(NEW.DATA_DWP, XDATA, NEW.DATA_FAKTURY);\n"
            "  XPACZKA_PW = COALESCE(NEW.PACZKA_PW, 0);\n"
            "  IF (XPACZKA_PW = 0) THEN\n"
            "  BEGIN\n"
            "    SELECT LICZNIK FROM P_LICZNIKDOK($Y, 'PW$Y', 'PW', 0, :XMAG, EXTRACT(MONTH FROM :XDATA), "
            ":XDATA, 'M', 'R')\n"
            "      INTO :XLICZNIK;\n"
            "    XNUMER = 'PW/' || TRIM(XMAG) || '/' || LPAD(CAST(XLICZNIK AS VARCHAR(11)), 5, '0') || "
            "'$YY';\n"
            "  END\n"
            "  ELSE\n"
            "    XNUMER = NEW.NR_DOK;\n"
            "  EXECUTE PROCEDURE PWM_PISZ_PW_ZMAGA$Y(NEW.NR_PACZKI, :XNUMER) RETURNING_VALUES :XP, :XI;\n"
            "END");
    // The longer mark must go first: replacing "$Y" before it would turn "$YY" into "2024Y". For
    // 2024 the text then names MAGA2024 and PW2024, and counter 37 in warehouse 01 gives the
    // number "PW/01/0003724".
    s.replace(QStringLiteral("$YY"), year.right(2)).replace(QStringLiteral("$Y"), year);
    return s;
}

// The name is compared exactly with the catalogue, so it must be given in capitals, as unquoted
// names are stored. A query that fails counts as "not there", and the shop receipt trigger is then
// left out.
bool procedureInCatalogue(core::TdmBazaFB& dm, const QString& name) {
    try {
        return !dm.QueryString(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) AS NAZWA FROM RDB$PROCEDURES "
                                              "WHERE RDB$PROCEDURE_NAME = '") +
                                   name + QStringLiteral("'"),
                               QStringLiteral("NAZWA"))
                    .isEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// The year is tested here again because this function can also be called by itself, without the
// check in CreateTriggers().
void CreateRegisterAndStockTriggers(core::TdmBazaFB& dm, const QString& year) {
    if (!isYear(year)) return;
    // Needed before the four history triggers of REJZAK and REJSPRZ below, which all take their
    // log numbers from this sequence.
    ensureSequence(dm, QStringLiteral("GEN_REJZAK"));
    run(dm, updRejZak());
    run(dm, delRejZak());
    // The shop receipt runs the year's receipt procedure, which the
    // procedure stage makes before this one; without it the trigger would be refused.
    if (core::CreatesShopReceiptsFromSales() && tableExists(dm, QStringLiteral("MAGA") + year) &&
        procedureInCatalogue(dm, QStringLiteral("PWM_PISZ_PW_ZMAGA") + year))
        run(dm, shopReceiptTrigger(year));
    if (core::UsesLoyaltyCards()) loyaltyCardTriggers(dm);
    run(dm, updRejSprz());
    run(dm, delRejSprz());
    parameterLogTrigger(dm);
    stockLineAndOrderTriggers(dm, year);
    // The trigger can be made only on a ledger table that exists. For a later year it is made once
    // the stage runs with that table in place.
    if (tableExists(dm, QStringLiteral("FK_") + year))
        runGuarded(dm, QStringLiteral("TRI_BIFK") + year, biFk(year));
    run(dm, biRejSprz());
    run(dm, bupdRejSprz());
    run(dm, bupdRejZak());
    run(dm, biRejZak());
    runGuarded(dm, QStringLiteral("TRI_BIREJMAG"), biRejMag());
    // The option only decides whether the trigger is made now; nothing here drops one made earlier
    // while the option was on.
    if (core::CopiesSalesAgentToSettlements()) run(dm, biZaplaty());
    run(dm, updZaplatyLink());
    run(dm, delZaplaty());
    priceHistoryTrigger(dm, year);
    if (core::UsesProductionOrders()) productionOrderTriggers(dm);
    DeclareStandardUdfs(dm, true);
}

// The list is empty for any year. The shop receipt trigger, which does need a year's procedure, is
// not put off but left out until a run finds that procedure in the catalogue.
QStringList TriggersWaitingForTradeProcedures(const QString& year) {
    (void)year;
    return {};
}

} // namespace schema
