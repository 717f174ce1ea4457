// Change-log triggers of master data (one history row per changed field),
// the contractor deletion guard and the change queue for an outside program.
#include "platform/db/Statements.h"
#include "schema/procedures/ScriptSubmission.h"
#include "schema/procedures/Triggers.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/ObjectRegistry.h"
#include "schema/procedures/TriggerText.h"

namespace schema {

using namespace trg;

namespace {

// When a field's change is logged.
enum class When {
    // The test is IS DISTINCT FROM, so a change from NULL to a value, or back to NULL, counts and
    // is logged.
    Changed,      // any change
    // The first filling of an empty field leaves no row: a NULL old text makes the comparison
    // unknown, which an IF takes as false.
    OldTextSet,   // the old text was not blank
    // A step from 0 or NULL to a number leaves no row; 5 to 0 or 5 to 7 does.
    OldNumberSet, // the old number was not 0
};

// One column to watch in an update trigger. fields() fills it by position, so the order of the
// members matters.
struct LoggedField {
    QString column;
    QString logName; // POLE as logged; the column's name when empty
    When when = When::Changed;
    // 0 means no cut. The cut applies to the values written, not to the comparison: a change
    // beyond the width still makes a row, whose old and new value then look the same.
    int textWidth = 0; // text columns longer than the log's value column are cut to it
};

// One history table of master data: where its rows go and what keys them.
struct FieldLog {
    QString table;   // LOG_...
    // Pasted into the SQL as they stand, so keyCols and keyVals must name the same number of items
    // in the same order.
    QString keyCols; // key columns of the history table, comma-separated
    QString keyVals; // their values
    // False for a history table that is written without OPIS; logRow then drops both the column
    // and its value.
    bool hasOpis = true;
};

// Builds the SQL expression for one side of a change: WZOR with width 100 and prefix NEW becomes
// SUBSTRING(NEW.WZOR FROM 1 FOR 100), a column without a width just NEW.WZOR.
QString valueOf(const QString& prefix, const LoggedField& f) {
    const QString v = prefix + u'.' + f.column;
    if (f.textWidth > 0)
        return QStringLiteral("SUBSTRING(") + v + QStringLiteral(" FROM 1 FOR ") +
               QString::number(f.textWidth) + u')';
    return v;
}

// Writes one INSERT into a history table. opis and pole are put between quotes without escaping,
// so they must hold no apostrophe; newValue and oldValue are SQL expressions and must bring their
// own quotes where they are literals.
QString logRow(const FieldLog& log, const QString& opis, const QString& pole, const QString& newValue,
               const QString& oldValue, const QString& indent) {
    QString s = indent + QStringLiteral("INSERT INTO ") + log.table + QStringLiteral(" (") + log.keyCols +
                QStringLiteral(", OPERATOR, KIEDY, ") + (log.hasOpis ? QStringLiteral("OPIS, ") : QString()) +
                QStringLiteral("POLE, WARTOSC, OLD_WART)\n") + indent + QStringLiteral("VALUES (") +
                log.keyVals + QStringLiteral(", ") + kUser + QStringLiteral(", CURRENT_TIMESTAMP, ");
    // Has to follow the same flag as the column list above, or the values shift against their
    // columns and the server refuses the trigger.
    if (log.hasOpis) s += u'\'' + opis + QStringLiteral("', ");
    return s + u'\'' + pole + QStringLiteral("', ") + newValue + QStringLiteral(", ") + oldValue +
           QStringLiteral(");\n");
}

// Gives every field an IF of its own rather than an ELSE chain, so an update that changes three
// logged fields writes three history rows, in the order of the list.
QString fieldChecks(const FieldLog& log, const QList<LoggedField>& fields,
                    const QString& opis = QStringLiteral("MODYFIKACJA")) {
    QString s;
    for (const LoggedField& f : fields) {
        // A plain <> would be unknown when either side is NULL, and the filling or clearing of a
        // field would pass unlogged.
        QString cond =
            QStringLiteral("OLD.") + f.column + QStringLiteral(" IS DISTINCT FROM NEW.") + f.column;
        if (f.when == When::OldTextSet)
            cond += QStringLiteral(" AND OLD.") + f.column + QStringLiteral(" <> ''");
        if (f.when == When::OldNumberSet)
            cond += QStringLiteral(" AND OLD.") + f.column + QStringLiteral(" <> 0");
        // Only the logged name may differ from the column; the condition and both values go on
        // using the real column name.
        s += QStringLiteral("  IF (") + cond + QStringLiteral(") THEN\n") +
             logRow(log, opis, f.logName.isEmpty() ? f.column : f.logName, valueOf(QStringLiteral("NEW"), f),
                    valueOf(QStringLiteral("OLD"), f), QStringLiteral("    "));
    }
    return s;
}

// Turns a blank-separated list of column names into fields that share one logging rule and one
// width. Fields needing a different logged name or width are appended singly by the callers.
QList<LoggedField> fields(const char* names, When when = When::Changed, int textWidth = 0) {
    QList<LoggedField> l;
    for (const QString& c : cols(names))
        l.append(LoggedField{c, QString(), when, textWidth});
    return l;
}

// Writes one row of the change queue. table is quoted here, while id and status are SQL
// expressions, so a status may be a number or a trigger variable such as :XSTATUS. The triggers
// below use 1 for a new row, 2 for a changed one and 3 for a removed one, apart from the
// exceptions noted where they occur.
QString queueRow(const QString& table, const QString& id, const QString& status,
                 const QString& indent = QStringLiteral("  ")) {
    return indent + QStringLiteral("INSERT INTO ZMIANY_ELSE (TABELA, ID, STATUS, CZAS) VALUES ('") + table +
           QStringLiteral("', ") + id + QStringLiteral(", ") + status +
           QStringLiteral(", CURRENT_TIMESTAMP);\n");
}

// A contractor code as queue text; wide enough for any code.
QString codeText(const QString& expr) {
    return QStringLiteral("CAST(") + expr + QStringLiteral(" AS VARCHAR(11))");
}

// ---- price names and promotions ----

QString nazcenyTriggers(bool update) {
    // Keyed by the old ID, which is itself a logged field: renumbering 4 to 9 is filed under 4,
    // with WARTOSC 9 and OLD_WART 4.
    const FieldLog log{QStringLiteral("LOG_NAZCENY"), QStringLiteral("ID"), QStringLiteral("OLD.ID")};
    // A deletion has no new value, so the row carries a blank as WARTOSC and the removed key as
    // OLD_WART. The other columns of the deleted row are not kept.
    if (!update)
        return head(QStringLiteral("TRI_ADELNAZCENY"), QStringLiteral("NAZCENY"),
                    QStringLiteral("AFTER DELETE"), 0) +
               QStringLiteral("BEGIN\n") +
               logRow(log, QStringLiteral("SKASOWANIE"), QStringLiteral("ID"), QStringLiteral("' '"),
                      QStringLiteral("OLD.ID"), QStringLiteral("  ")) +
               QStringLiteral("END");
    QList<LoggedField> f = fields("ID LP NAZWA SYM_WALUTY");
    // The history holds this column as CZYZVAT, so a search of POLE by the column's own name finds
    // nothing.
    f.append(LoggedField{QStringLiteral("CZYVAT"), QStringLiteral("CZYZVAT")});
    f += fields("PROMOCJA CGRUPA");
    f.append(LoggedField{QStringLiteral("WZOR"), QString(), When::Changed, 100});
    f += fields("CENADOS CENABDG CENABDGI");
    return head(QStringLiteral("TRI_UPDNAZCENY"), QStringLiteral("NAZCENY"), QStringLiteral("AFTER UPDATE"),
                1) +
           QStringLiteral("BEGIN\n") + fieldChecks(log, f) + QStringLiteral("END");
}

// Uses OLD throughout because a delete trigger has no NEW row.
QString promocjeDelete() {
    const FieldLog log{QStringLiteral("LOG_PROMOCJE"), QStringLiteral("ASORT, ID"),
                       QStringLiteral("OLD.ASORT, OLD.ID")};
    return head(QStringLiteral("TRI_ADELPROMOCJE"), QStringLiteral("PROMOCJE"),
                QStringLiteral("AFTER DELETE"), 0) +
           QStringLiteral("BEGIN\n") +
           logRow(log, QStringLiteral("SKASOWANIE"), QStringLiteral("ID"), QStringLiteral("' '"),
                  QStringLiteral("OLD.ID"), QStringLiteral("  ")) +
           QStringLiteral("END");
}

// Only the price and the two dates are compared; a change of ASORT or ID alone writes no row here.
QString promocjeUpdate() {
    // A promotion's history follows its new item and price number.
    const FieldLog log{QStringLiteral("LOG_PROMOCJE"), QStringLiteral("ASORT, ID"),
                       QStringLiteral("NEW.ASORT, NEW.ID")};
    return head(QStringLiteral("TRI_UPDPROMOCJE"), QStringLiteral("PROMOCJE"), QStringLiteral("AFTER UPDATE"),
                1) +
           QStringLiteral("BEGIN\n") + fieldChecks(log, fields("CENA OD_DNIA DO_DNIA")) +
           QStringLiteral("END");
}

// ---- contractors ----

const FieldLog& kartodLog() {
    // Shared by the delete and the update trigger, so both file under the code the contractor had
    // before the statement. A change of code from 100 to 200 is therefore found under 100, as POLE
    // KOD with WARTOSC 200 and OLD_WART 100.
    static const FieldLog log{QStringLiteral("LOG_KARTOD"), QStringLiteral("KOD"), QStringLiteral("OLD.KOD")};
    return log;
}

QString kartodDelete() {
    QString s =
        head(QStringLiteral("TRI_ADELKARTOD"), QStringLiteral("KARTOD"), QStringLiteral("AFTER DELETE"), 0) +
        QStringLiteral("BEGIN\n") +
        logRow(kartodLog(), QStringLiteral("SKASOWANIE"), QStringLiteral("KOD"), QStringLiteral("0"),
               QStringLiteral("OLD.KOD"), QStringLiteral("  "));
    // The option is read while the text is built, not when the trigger fires, so a changed option
    // takes effect only after the trigger is created again. A contractor whose name is blank or
    // NULL is not queued, in line with the insert and update side, which queue a contractor as new
    // only once it has a name.
    if (changeQueue())
        s += QStringLiteral("  IF (OLD.NAZWA <> '') THEN\n") +
             queueRow(QStringLiteral("KARTOD"), codeText(QStringLiteral("OLD.KOD")), QStringLiteral("3"),
                      QStringLiteral("    "));
    return s + QStringLiteral("END");
}

// Assembles the history checks in groups by logging rule and then, if the queue is on, the queue
// part. The order of the groups is also the order in which one update writes its rows.
QString kartodUpdate() {
    QList<LoggedField> f = fields("KOD");
    f.append(LoggedField{QStringLiteral("STATUS_VAT"), QStringLiteral("status_vat")});
    f += fields("PLATNIK NASZBANK STATUS_UE GRUPA TRASA TRASA_LOG TELEFON");
    // "BIALA LISTA" marks the white-list status; it is logged apart below.
    QList<LoggedField> any, rest;
    // Despite the names, any receives all the fields but STATUS_VAT, and rest receives that one
    // alone, so that it can be logged with a different OPIS.
    for (const LoggedField& x : f)
        (x.column == u"STATUS_VAT" ? rest : any).append(x);
    // These are logged only when an earlier text is overwritten, and both values are cut to 50
    // characters.
    QList<LoggedField> texts =
        fields("NAZWA NAZWA2 MIEJSCE ULICA NIP K_POCZTY POCZTA NR_DOMU NR_LOKALU NRCENY PESEL "
               "NR_DOWODU MA_WZ SYM_WAL EAN TRAVIK KOD_SIECI MAKAUCJE KIER",
               When::OldTextSet, 50);
    QList<LoggedField> numbers =
        fields("JAKPLACI TERM_ZAPL VAT KAN_DYSTR REGION PLATFORMA RODZ_KTH STATUS1 CASOR "
               "DOST_ZYW KREDYT",
               When::OldNumberSet);
    QString s =
        head(QStringLiteral("TRI_UPDKARTOD"), QStringLiteral("KARTOD"), QStringLiteral("AFTER UPDATE"), 1);
    // PSQL wants its variables declared before BEGIN, and only the queue part uses this one, so
    // both places must test the same option.
    if (changeQueue()) s += QStringLiteral("DECLARE VARIABLE XSTATUS INTEGER;\n");
    s += QStringLiteral("BEGIN\n") + fieldChecks(kartodLog(), any) +
         fieldChecks(kartodLog(), rest, QStringLiteral("BIALA LISTA")) + fieldChecks(kartodLog(), texts) +
         fieldChecks(kartodLog(), numbers);
    // These columns enter the trigger only under the EDI option. The server checks column names
    // when it creates a trigger, and a single unknown one would cost the whole trigger, not just
    // its own check.
    if (core::UsesEdiXml())
        s += fieldChecks(kartodLog(), fields("XML")) +
             fieldChecks(kartodLog(), fields("GLN GLN_DOST GLN_PLAT", When::OldTextSet, 50));
    // A change of code is queued as a removal plus an addition: 10 to 20 gives 10 with status 3
    // and 20 with status 1. Otherwise a named contractor gets one row on any update, whichever
    // column changed. The first matching test wins: a blank name before gives 1 even if NIEAKTYWNY
    // is 1, then NIEAKTYWNY = 1 gives 3, and the rest give 2. An unnamed contractor whose code
    // stays is not queued.
    if (changeQueue())
        s += QStringLiteral("  IF (OLD.KOD IS DISTINCT FROM NEW.KOD) THEN\n  BEGIN\n") +
             queueRow(QStringLiteral("KARTOD"), codeText(QStringLiteral("OLD.KOD")), QStringLiteral("3"),
                      QStringLiteral("    ")) +
             queueRow(QStringLiteral("KARTOD"), codeText(QStringLiteral("NEW.KOD")), QStringLiteral("1"),
                      QStringLiteral("    ")) +
             QStringLiteral("  END\n  ELSE IF (NEW.NAZWA <> '') THEN\n  BEGIN\n"
                            "    IF (COALESCE(OLD.NAZWA, '') = '') THEN XSTATUS = 1;\n"
                            "    ELSE IF (NEW.NIEAKTYWNY = 1) THEN XSTATUS = 3;\n"
                            "    ELSE XSTATUS = 2;\n") +
             queueRow(QStringLiteral("KARTOD"), codeText(QStringLiteral("NEW.KOD")),
                      QStringLiteral(":XSTATUS"), QStringLiteral("    ")) +
             QStringLiteral("  END\n");
    return s + QStringLiteral("END");
}

// A contractor with a settlement row (its own, or its payer's) of an invoice
// from the last five years stays, except in the transaction of the take-over
// that replaces the contractors. The variable guards the data against an
// accidental delete, not a right: any connection may set it.
QString kartodDeletionGuard() {
    // Works by calendar years, not by days: during 2024 the test is year > 2018, so any invoice
    // dated from 1 January 2019 on blocks the deletion. The payer's settlements count only when
    // PLATNIK is above 0. An unset context variable is NULL, which IS NOT DISTINCT FROM '1' takes
    // as false, so the check runs by default. The exception must exist before this trigger is
    // created.
    return head(QStringLiteral("TRI_DEL_KARTOD"), QStringLiteral("KARTOD"), QStringLiteral("BEFORE DELETE"),
                -1) +
           QStringLiteral(
               "BEGIN\n"
               "  /* The take-over that replaces the contractors says so in its own transaction. */\n"
               "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'KARTOD_TAKEOVER') IS NOT DISTINCT FROM '1') THEN\n"
               "    EXIT;\n"
               "  IF (EXISTS (SELECT 1 FROM ZAPLATY Z\n"
               "      WHERE (Z.KOD = OLD.KOD OR (OLD.PLATNIK > 0 AND Z.KOD = OLD.PLATNIK))\n"
               "        AND EXTRACT(YEAR FROM Z.DATA_FAKTURY) > EXTRACT(YEAR FROM CURRENT_DATE) - 6)) THEN\n"
               "    EXCEPTION E_DEL_KARTOD;\n"
               "END");
}

// ---- payees ----

QString benefTrigger(bool update) {
    // Filed under the old KOD, as with the contractors, so a changed code is found under its
    // former value.
    const FieldLog log{QStringLiteral("LOG_BENEF"), QStringLiteral("KOD"), QStringLiteral("OLD.KOD")};
    if (!update)
        return head(QStringLiteral("TRI_ADELBENEF"), QStringLiteral("BENEF"), QStringLiteral("AFTER DELETE"),
                    0) +
               QStringLiteral("BEGIN\n") +
               logRow(log, QStringLiteral("SKASOWANIE"), QStringLiteral("KOD"), QStringLiteral("0"),
                      QStringLiteral("OLD.KOD"), QStringLiteral("  ")) +
               QStringLiteral("END");
    // Unlike the contractor texts, these are logged even when the old value was blank, so the
    // first entry of an account number leaves a row too. KOD and NUMER_BRE are written uncut.
    return head(QStringLiteral("TRI_UPDBENEF"), QStringLiteral("BENEF"), QStringLiteral("AFTER UPDATE"), 1) +
           QStringLiteral("BEGIN\n") +
           fieldChecks(log, fields("KOD") +
                                fields("NAZWA NAZWA_CD NIP ADRES ADRES_CD NR_BANKU NAZWABANKU KONTO TYP_TRAN "
                                       "TYP_RACH RO_PRZEKAZ",
                                       When::Changed, 50) +
                                fields("NUMER_BRE")) +
           QStringLiteral("END");
}

// ---- discounts ----

QString rabatyUpdate() {
    // Writes one wide row per update with the new and old values side by side, not one row per
    // field; fields that did not change appear with equal values. A change of KOD or ID_AKCJI also
    // triggers the row, but only their new values are stored.
    QString s =
        head(QStringLiteral("TRI_UPDRABATY"), QStringLiteral("RABATY"), QStringLiteral("AFTER UPDATE"), 1) +
        QStringLiteral("BEGIN\n  IF ") +
        anyChanged(cols("ID_AKCJI KOD ASORT GRUPA UPUST CENA OD_DNIA DO_DNIA NR_GRP")) +
        QStringLiteral(
            " THEN\n"
            "    INSERT INTO LOG_RABATY (KOD, ID_AKCJI, OPERATOR, KIEDY, OPIS, ASORT, OLD_ASORT, UPUST,\n"
            "      OLD_UPUST, CENA, OLD_CENA, OD_DNIA, OLD_OD_DNIA, DO_DNIA, OLD_DO_DNIA, NR_GRP, "
            "OLD_NR_GRP,\n"
            "      GRUPA, OLD_GRUPA)\n"
            "    VALUES (NEW.KOD, NEW.ID_AKCJI, ") +
        kUser +
        QStringLiteral(
            ", CURRENT_TIMESTAMP, 'MODYFIKACJA', NEW.ASORT, OLD.ASORT,\n"
            "      NEW.UPUST, OLD.UPUST, NEW.CENA, OLD.CENA, NEW.OD_DNIA, OLD.OD_DNIA, NEW.DO_DNIA,\n"
            "      OLD.DO_DNIA, NEW.NR_GRP, OLD.NR_GRP, NEW.GRUPA, OLD.GRUPA);\n");
    // A general discount is one with '*' for both item and group. The card follows only if no
    // general discount of the same contractor starts later: with discounts from 1 January and 1
    // June, editing the June one updates KARTOD and editing the January one does not. The update
    // fires TRI_UPDKARTOD in turn; neither UPUST nor DO_DNIA is logged there, but with the queue
    // on a named contractor is queued. The SQL remark runs to the end of its line, so its line
    // break must stay.
    if (core::MirrorsGeneralDiscount())
        s += QStringLiteral(
            "  -- the contractor card shows the latest general discount\n"
            "  IF (NEW.ASORT = '*' AND TRIM(NEW.GRUPA) = '*' AND\n"
            "      (NEW.UPUST IS DISTINCT FROM OLD.UPUST OR NEW.DO_DNIA IS DISTINCT FROM OLD.DO_DNIA)) THEN\n"
            "    IF (NOT EXISTS (SELECT 1 FROM RABATY R WHERE R.KOD = NEW.KOD AND R.ASORT = '*'\n"
            "        AND TRIM(R.GRUPA) = '*' AND R.OD_DNIA > NEW.OD_DNIA)) THEN\n"
            "      UPDATE KARTOD SET UPUST = NEW.UPUST, DO_DNIA = NEW.DO_DNIA WHERE KOD = NEW.KOD;\n");
    return s + QStringLiteral("END");
}

// Covers the insert side of the mirror, which the update trigger cannot see. As there, the write
// to KARTOD sets off that table's own update trigger.
QString rabatyInsert() {
    return head(QStringLiteral("TRI_AINSRABATY"), QStringLiteral("RABATY"), QStringLiteral("AFTER INSERT"),
                1) +
           QStringLiteral(
               "BEGIN\n  IF (NEW.ASORT = '*' AND TRIM(NEW.GRUPA) = '*') THEN\n"
               "    UPDATE KARTOD SET UPUST = NEW.UPUST, DO_DNIA = NEW.DO_DNIA WHERE KOD = NEW.KOD;\nEND");
}

// Fills the same wide row as the update trigger. The new side of ASORT is empty and that of UPUST
// and CENA is 0, while the dates and both group columns repeat the old value on either side. The
// values match the columns by position alone, so the two lists have to change together.
QString rabatyDelete() {
    return head(QStringLiteral("TRI_ADELRABATY"), QStringLiteral("RABATY"), QStringLiteral("AFTER DELETE"),
                0) +
           QStringLiteral("BEGIN\n"
                          "  INSERT INTO LOG_RABATY (KOD, ID_AKCJI, OPERATOR, KIEDY, OPIS, ASORT, OLD_ASORT, "
                          "UPUST, OLD_UPUST,\n"
                          "    CENA, OLD_CENA, OD_DNIA, OLD_OD_DNIA, DO_DNIA, OLD_DO_DNIA, NR_GRP, "
                          "OLD_NR_GRP, GRUPA, OLD_GRUPA)\n"
                          "  VALUES (OLD.KOD, OLD.ID_AKCJI, ") +
           kUser +
           QStringLiteral(", CURRENT_TIMESTAMP, 'SKASOWANIE', '', OLD.ASORT, 0, OLD.UPUST,\n"
                          "    0, OLD.CENA, OLD.OD_DNIA, OLD.OD_DNIA, OLD.DO_DNIA, OLD.DO_DNIA, OLD.NR_GRP, "
                          "OLD.NR_GRP,\n"
                          "    OLD.GRUPA, OLD.GRUPA);\n"
                          "END");
}

// Clears the discount on the card when the latest general discount goes; DO_DNIA is left as it is.
// The row being deleted is still in the table at this point, and the strict > on OD_DNIA keeps it
// from counting as its own successor.
QString rabatyBeforeDelete() {
    return head(QStringLiteral("TRI_BDELRABATY"), QStringLiteral("RABATY"), QStringLiteral("BEFORE DELETE"),
                -1) +
           QStringLiteral(
               "BEGIN\n"
               "  IF (OLD.ASORT = '*' AND OLD.GRUPA = '*') THEN\n"
               "    IF (NOT EXISTS (SELECT 1 FROM RABATY R WHERE R.KOD = OLD.KOD AND R.ASORT = '*'\n"
               "        AND R.GRUPA = '*' AND R.OD_DNIA > OLD.OD_DNIA)) THEN\n"
               "      UPDATE KARTOD SET UPUST = 0 WHERE KOD = OLD.KOD;\n"
               "END");
}

// ---- rights and accounts ----

QString prawaUserUpdate() {
    // One row holds the right before and after. It is written when either NPRAWO or CPRAWO
    // changes, so an update that leaves both alone adds nothing.
    return head(QStringLiteral("TRI_UPDPRAWA_USER"), QStringLiteral("PRAWA_USER"),
                QStringLiteral("AFTER UPDATE"), 1) +
           QStringLiteral("BEGIN\n  IF ") + anyChanged(cols("NPRAWO CPRAWO")) +
           QStringLiteral(" THEN\n"
                          "    INSERT INTO LOG_PRAWAUSR (IDUZ, NR_PROGRAMU, IDPRAWA, OPERATOR, KIEDY, "
                          "NPRAWO_BYLO, NPRAWO_JEST,\n"
                          "      CPRAWO_BYLO, CPRAWO_JEST)\n"
                          "    VALUES (NEW.IDUZ, NEW.NR_PROGRAMU, NEW.IDPRAWA, ") +
           kUser +
           QStringLiteral(", CURRENT_TIMESTAMP, OLD.NPRAWO, NEW.NPRAWO,\n"
                          "      OLD.CPRAWO, NEW.CPRAWO);\nEND");
}

// The accounts table exists once per year but the history is shared, so the year goes into the key
// as a literal: for 2024 the table is KONTA2024, the trigger TRI_UPDKONTA2024 and the key values
// "2024, OLD.KONTO". The year is pasted unquoted and must be digits only.
QString kontaTrigger(const QString& year, bool update) {
    const FieldLog log{QStringLiteral("LOG_KONTA"), QStringLiteral("ROK, KONTO"),
                       year + QStringLiteral(", OLD.KONTO")};
    const QString table = QStringLiteral("KONTA") + year;
    if (!update)
        return head(QStringLiteral("TRI_ADELKONTA") + year, table, QStringLiteral("AFTER DELETE"), 0) +
               QStringLiteral("BEGIN\n") +
               logRow(log, QStringLiteral("SKASOWANIE"), QStringLiteral("KONTO"), QStringLiteral("''"),
                      QStringLiteral("OLD.KONTO"), QStringLiteral("  ")) +
               QStringLiteral("END");
    // Three rules meet here: KONTO, NAZWA and TYP log any change, K_SYNT and RO_KONTA only the
    // replacement of a text that was set, K_D and K_K only a change away from a number other than
    // 0.
    return head(QStringLiteral("TRI_UPDKONTA") + year, table, QStringLiteral("AFTER UPDATE"), 1) +
           QStringLiteral("BEGIN\n") +
           fieldChecks(log, fields("KONTO NAZWA TYP", When::Changed, 50) +
                                fields("K_SYNT RO_KONTA", When::OldTextSet, 50) +
                                fields("K_D K_K", When::OldNumberSet)) +
           QStringLiteral("END");
}

// ---- foreign item codes and operators ----

QString obcyasTrigger(bool update) {
    // The one list supplies the compared columns, the column list of the INSERT and its values, so
    // a column added here reaches all three in step.
    static const QStringList c = cols("KOD ASORT KOD_ODB NAZWA_ODB KOD_EAN");
    // Both callers must declare and set XID first; the colon marks it as a trigger variable inside
    // the INSERT.
    auto rows = [](const QString& remark, const QString& prefix) {
        return QStringLiteral("    INSERT INTO LOG_OBCYAS (ID, OPERATOR, KIEDY, UWAGI, ") +
               c.join(QStringLiteral(", ")) + QStringLiteral(")\n    VALUES (:XID, ") + kUser +
               QStringLiteral(", CURRENT_TIMESTAMP, '") + remark + QStringLiteral("', ") + values(prefix, c) +
               QStringLiteral(");\n");
    };
    if (!update)
        return head(QStringLiteral("TRI_ADELOBCYAS"), QStringLiteral("OBCYAS"),
                    QStringLiteral("AFTER DELETE"), 0) +
               QStringLiteral("DECLARE VARIABLE XID INTEGER;\nBEGIN\n  XID = GEN_ID(GEN_HIST, 1);\n") +
               rows(QStringLiteral("SKASOWANO"), QStringLiteral("OLD")) + QStringLiteral("END");
    // The old and the new state go in as two rows with the same ID, marked BYLO and TERAZ JEST,
    // and that shared number is what pairs them. It is drawn inside the IF, so an update touching
    // none of the five columns uses up no number.
    return head(QStringLiteral("TRI_UPDOBCYAS"), QStringLiteral("OBCYAS"), QStringLiteral("AFTER UPDATE"),
                1) +
           QStringLiteral("DECLARE VARIABLE XID INTEGER;\nBEGIN\n  IF ") + anyChanged(c) +
           QStringLiteral(" THEN\n  BEGIN\n    XID = GEN_ID(GEN_HIST, 1);\n") +
           rows(QStringLiteral("BYLO"), QStringLiteral("OLD")) +
           rows(QStringLiteral("TERAZ JEST"), QStringLiteral("NEW")) + QStringLiteral("  END\nEND");
}

// Overwrites whatever IDUZ the INSERT supplies, so a caller cannot choose the user number and has
// to read it back. The four LOG_ columns start at 0 regardless of the values given.
QString myusersInsert() {
    return head(QStringLiteral("TRI_MYUSERS"), QStringLiteral("MYUSERS"), QStringLiteral("BEFORE INSERT"),
                -1) +
           QStringLiteral("BEGIN\n  NEW.IDUZ = GEN_ID(GEN_IDUZ, 1);\n"
                          "  NEW.LOG_HA = 0;\n  NEW.LOG_FK = 0;\n  NEW.LOG_ST = 0;\n  NEW.LOG_KO = 0;\nEND");
}

// The history row is keyed by place, section and name, and is written without OPIS, hence the
// false. The integer column is logged in the mixed spelling Pinteger, which matters to a
// case-sensitive search of POLE.
QString parametryUpdate() {
    const FieldLog log{QStringLiteral("LOG_PARAMETRY"), QStringLiteral("LOKALIZACJA, SEKCJA, NAZWA"),
                       QStringLiteral("OLD.LOKALIZACJA, OLD.SEKCJA, OLD.NAZWA"), false};
    QList<LoggedField> f = fields("PSTRING");
    f.append(LoggedField{QStringLiteral("PINTEGER"), QStringLiteral("Pinteger")});
    f += fields("PFLOAT PDATA");
    return head(QStringLiteral("TRI_UPDPARAMETRY"), QStringLiteral("PARAMETRY"),
                QStringLiteral("AFTER UPDATE"), 1) +
           QStringLiteral("BEGIN\n") + fieldChecks(log, f) + QStringLiteral("END");
}

// ---- the change queue ----

QString queueTrigger(const QString& name, const QString& table, const QString& event,
                     const QString& queueTable, const QString& id, int status,
                     const QString& condition = {}) {
    // Builds a trigger that does nothing but add one queue row, either always or under the given
    // SQL condition. The caller must choose OLD or NEW in id to suit the event, since an insert
    // has no OLD row and a delete no NEW row.
    QString s = head(name, table, event, 6) + QStringLiteral("BEGIN\n");
    if (condition.isEmpty())
        return s + queueRow(queueTable, id, QString::number(status)) + QStringLiteral("END");
    return s + QStringLiteral("  IF (") + condition + QStringLiteral(") THEN\n") +
           queueRow(queueTable, id, QString::number(status), QStringLiteral("    ")) + QStringLiteral("END");
}

// A group is not queued under its own name but through a discount that uses it: the one with the
// lowest KLUCZ. If group 7 is used by discounts 12 and 30, a change of it queues RABATY 12; a
// group no discount uses queues nothing. XKLUCZ is set to NULL beforehand because a SELECT INTO
// that finds no row leaves its variable unchanged.
QString kgrupyQueue() {
    return head(QStringLiteral("TRI_KGRUPY_KQ"), QStringLiteral("KGRUPY"),
                QStringLiteral("AFTER INSERT OR UPDATE OR DELETE"), 6) +
           QStringLiteral(
               "DECLARE VARIABLE XNR INTEGER;\n"
               "DECLARE VARIABLE XSTATUS INTEGER;\n"
               "DECLARE VARIABLE XKLUCZ INTEGER;\n"
               "BEGIN\n"
               "  IF (DELETING) THEN\n  BEGIN\n    XNR = OLD.NR;\n    XSTATUS = 3;\n  END\n"
               "  ELSE\n  BEGIN\n    XNR = NEW.NR;\n    IF (INSERTING) THEN XSTATUS = 1; ELSE XSTATUS = 2;\n "
               " END\n"
               "  XKLUCZ = NULL;\n"
               "  SELECT FIRST 1 KLUCZ FROM RABATY WHERE NR_GRP = :XNR ORDER BY KLUCZ INTO :XKLUCZ;\n"
               "  IF (XKLUCZ IS NOT NULL) THEN\n") +
           queueRow(QStringLiteral("RABATY"), QStringLiteral(":XKLUCZ"), QStringLiteral(":XSTATUS"),
                    QStringLiteral("    ")) +
           QStringLiteral("END");
}

} // namespace

namespace trg {

// Sets up the history triggers in two steps: generic ones for tables where a key column is enough,
// then hand-written ones with their own log layout. Those passed to run are replaced on each pass,
// so an edit of their text reaches existing databases; those passed to runGuarded keep the text
// they were first created with.
void masterDataLogTriggers(core::TdmBazaFB& dm, const QString& year) {
    struct Generic {
        QString table, key;
        bool on;
    };
    // Each entry pairs a table with the column that identifies its rows in the history. An entry
    // switched off is merely not requested; triggers already made for it are not removed here.
    const Generic generic[] = {
        {QStringLiteral("REJESTRY"), QStringLiteral("REJ"), true},
        {QStringLiteral("KIERUNKI"), QStringLiteral("KIERUNEK"), true},
        {QStringLiteral("RODZDOK"), QStringLiteral("RODZ_DOK"), true},
        {QStringLiteral("DOK_KASY"), QStringLiteral("SYMBOL"), true},
        {QStringLiteral("KARTAS") + year, QStringLiteral("ASORT"), !core::SkipsProductChangeLog()},
        {QStringLiteral("REJMAG"), QStringLiteral("NR_PACZKI"), true},
        {QStringLiteral("FZAPL"), QStringLiteral("JAKPLACI"), true},
        {QStringLiteral("GRUPYAS"), QStringLiteral("GRUPA"), true},
        {QStringLiteral("GRUPYAS2"), QStringLiteral("GRUPA2"), true},
        {QStringLiteral("GRUPYK"), QStringLiteral("GRUPA"), true},
        {QStringLiteral("JM"), QStringLiteral("KOD"), true},
        {QStringLiteral("NASZBANK"), QStringLiteral("NR"), true},
        {QStringLiteral("STOPY"), QStringLiteral("DATA"), true},
        {QStringLiteral("STVAT"), QStringLiteral("KOD"), true},
        {QStringLiteral("TKR"), QStringLiteral("KONTO"), true},
        {QStringLiteral("TRASY"), QStringLiteral("TRASA"), true},
        {QStringLiteral("TRASY_LOG"), QStringLiteral("TRASA"), true},
        {QStringLiteral("ETYKIETY"), QStringLiteral("ASORT"), true},
        {QStringLiteral("Z_REKLA"), QStringLiteral("NR_PACZKI"), core::UsesComplaints()},
    };
    for (const Generic& g : generic)
        if (g.on) EnsureChangeLogTriggers(dm, g.table, g.key);

    run(dm, nazcenyTriggers(false));
    run(dm, nazcenyTriggers(true));
    // The option leaves out both promotion triggers together, so the history never shows deletions
    // without changes.
    if (!core::SkipsPromotionAndOrderLog()) {
        runGuarded(dm, QStringLiteral("TRI_ADELPROMOCJE"), promocjeDelete());
        runGuarded(dm, QStringLiteral("TRI_UPDPROMOCJE"), promocjeUpdate());
    }
    run(dm, kartodDelete());
    run(dm, kartodUpdate());
    // Comes before the guard because the server refuses a trigger that names an unknown exception.
    // CREATE EXCEPTION fails if the name is taken, hence the look-up; an existing guard trigger
    // already implies its exception.
    if (!TriggerExists(dm, QStringLiteral("TRI_DEL_KARTOD")) &&
        !ExceptionExists(dm, QStringLiteral("E_DEL_KARTOD")))
        SubmitScript(
            dm,
            QStringLiteral(
                "CREATE EXCEPTION E_DEL_KARTOD 'Nie można usunąć kontrahenta który ma faktury (5 lat)';#"));
    run(dm, kartodDeletionGuard());
    runGuarded(dm, QStringLiteral("TRI_UPDBENEF"), benefTrigger(true));
    runGuarded(dm, QStringLiteral("TRI_ADELBENEF"), benefTrigger(false));
    run(dm, rabatyUpdate());
    // The insert and the delete side of the card mirror depend on the same option that
    // rabatyUpdate reads while building its text, so the three go together.
    if (core::MirrorsGeneralDiscount()) run(dm, rabatyInsert());
    run(dm, rabatyDelete());
    if (core::MirrorsGeneralDiscount()) run(dm, rabatyBeforeDelete());
    runGuarded(dm, QStringLiteral("TRI_UPDPRAWA_USER"), prawaUserUpdate());
    // The stamp of a new right shares the table's key trigger.
    runGuarded(dm, QStringLiteral("TRI_PRAWA_USER"), [] {
        // The key script ends in the terminator '#', whereas the other texts passed to runGuarded
        // end at END. Trimming comes first so that a trailing line break does not hide the '#'.
        QString s = TdmStartBazy::KeyTriggerScript(QStringLiteral("PRAWA_USER")).trimmed();
        if (s.endsWith(u'#')) s.chop(1);
        return s;
    }());
    // The accounts table of a year may be missing, and a trigger cannot be created on a table that
    // does not exist.
    if (tableExists(dm, QStringLiteral("KONTA") + year)) {
        run(dm, kontaTrigger(year, true));
        runGuarded(dm, QStringLiteral("TRI_ADELKONTA") + year, kontaTrigger(year, false));
    }
}

// Both item-code triggers draw their numbers from GEN_HIST, and the user trigger draws from
// GEN_IDUZ.
void otherMasterDataTriggers(core::TdmBazaFB& dm) {
    run(dm, obcyasTrigger(true));
    run(dm, obcyasTrigger(false));
    runGuarded(dm, QStringLiteral("TRI_MYUSERS"), myusersInsert());
}

void parameterLogTrigger(core::TdmBazaFB& dm) {
    runGuarded(dm, QStringLiteral("TRI_UPDPARAMETRY"), parametryUpdate());
}

} // namespace trg

void EnsureChangeLogTriggers(core::TdmBazaFB& dm, const QString& table, const QString& keyField) {
    // Any other name is passed over silently, with no trigger and no message, because the table
    // name becomes part of object names and script text.
    if (!fb::isPlainIdentifier(table)) return;
    // The look-up uses the upper-case name, so a table given in lower case still finds its
    // existing trigger.
    if (TriggerExists(dm, QStringLiteral("TRHUPD_") + table.toUpper())) {
        // Its delete twin came with it: also one of ours.
        dm.NoteStageObject(kKindTrigger, QStringLiteral("TRHADEL_") + table.toUpper());
        return;
    }
    dm.CreateChangeLogTriggers(table, keyField);
}

void CreateChangeQueueTriggers(core::TdmBazaFB& dm, const QString& year) {
    // Has to precede the test of changeQueue() below, so that the test sees the settled state.
    settleChangeQueue(dm);
    if (!changeQueue()) return;
    const QString kartas = QStringLiteral("KARTAS") + year;
    const QString ins = QStringLiteral("AFTER INSERT"), upd = QStringLiteral("AFTER UPDATE"),
                  del = QStringLiteral("AFTER DELETE");
    // Looked up once; the item triggers are added further down only if the year's item table is
    // there.
    const bool items = tableExists(dm, kartas);
    // KARTOD appears only with its insert, since TRI_UPDKARTOD and TRI_ADELKARTOD already queue
    // changes and deletions; a second trigger here would queue them twice. A new contractor
    // without a name is held back until the update trigger sees the name filled in. A changed
    // ZZAMSPRZ row is queued only while WYSLANE is 0 and a DYSPONENT row with a status other than
    // 4 exists, but its deletion is queued unconditionally.
    QStringList texts = {
        queueTrigger(QStringLiteral("TRI_AINSKARTOD_KQ"), QStringLiteral("KARTOD"), ins,
                     QStringLiteral("KARTOD"), QStringLiteral("CAST(NEW.KOD AS VARCHAR(11))"), 1,
                     QStringLiteral("TRIM(NEW.NAZWA) <> ''")),
        queueTrigger(QStringLiteral("TRI_AINSKIERUNKI_KQ"), QStringLiteral("KIERUNKI"), ins,
                     QStringLiteral("KIERUNKI"), QStringLiteral("NEW.KIERUNEK"), 1),
        queueTrigger(QStringLiteral("TRI_UPDKIERUNKI_KQ"), QStringLiteral("KIERUNKI"), upd,
                     QStringLiteral("KIERUNKI"), QStringLiteral("NEW.KIERUNEK"), 2),
        queueTrigger(QStringLiteral("TRI_ADELKIERUNKI_KQ"), QStringLiteral("KIERUNKI"), del,
                     QStringLiteral("KIERUNKI"), QStringLiteral("OLD.KIERUNEK"), 3),
        queueTrigger(QStringLiteral("TRI_AINSTRASY_KQ"), QStringLiteral("TRASY"), ins,
                     QStringLiteral("TRASY"), QStringLiteral("NEW.TRASA"), 1),
        queueTrigger(QStringLiteral("TRI_UPDTRASY_KQ"), QStringLiteral("TRASY"), upd, QStringLiteral("TRASY"),
                     QStringLiteral("NEW.TRASA"), 2),
        queueTrigger(QStringLiteral("TRI_AINSNAZCENY_KQ"), QStringLiteral("NAZCENY"), ins,
                     QStringLiteral("NAZCENY"), QStringLiteral("NEW.ID"), 1),
        queueTrigger(QStringLiteral("TRI_UPDNAZCENY_KQ"), QStringLiteral("NAZCENY"), upd,
                     QStringLiteral("NAZCENY"), QStringLiteral("NEW.ID"), 2),
        kgrupyQueue(),
        queueTrigger(QStringLiteral("TRI_AINSGRUPYK_KQ"), QStringLiteral("GRUPYK"), ins,
                     QStringLiteral("GRUPYK"), QStringLiteral("NEW.GRUPA"), 1),
        queueTrigger(QStringLiteral("TRI_UPDGRUPYK_KQ"), QStringLiteral("GRUPYK"), upd,
                     QStringLiteral("GRUPYK"), QStringLiteral("NEW.GRUPA"), 2),
        queueTrigger(QStringLiteral("TRI_AINSGRUPYAS_KQ"), QStringLiteral("GRUPYAS"), ins,
                     QStringLiteral("GRUPYAS"), QStringLiteral("NEW.GRUPA"), 1),
        queueTrigger(QStringLiteral("TRI_UPDGRUPYAS_KQ"), QStringLiteral("GRUPYAS"), upd,
                     QStringLiteral("GRUPYAS"), QStringLiteral("NEW.GRUPA"), 2),
        queueTrigger(QStringLiteral("TRI_AINSGRUPYAS2_KQ"), QStringLiteral("GRUPYAS2"), ins,
                     QStringLiteral("GRUPYAS2"), QStringLiteral("NEW.GRUPA2"), 1),
        queueTrigger(QStringLiteral("TRI_UPDGRUPYAS2_KQ"), QStringLiteral("GRUPYAS2"), upd,
                     QStringLiteral("GRUPYAS2"), QStringLiteral("NEW.GRUPA2"), 2),
        queueTrigger(QStringLiteral("TRI_ADELZZASPRZ_KQ"), QStringLiteral("ZZAMSPRZ"), del,
                     QStringLiteral("ZZAMSPRZ"), QStringLiteral("OLD.NR_PACZKI"), 3),
        queueTrigger(
            QStringLiteral("TRI_UPDZZAMSPRZ_KQ"), QStringLiteral("ZZAMSPRZ"), upd, QStringLiteral("ZZAMSPRZ"),
            QStringLiteral("NEW.NR_PACZKI"), 2,
            QStringLiteral("NEW.WYSLANE = 0 AND EXISTS (SELECT 1 FROM DYSPONENT D WHERE D.NR_PACZKI = "
                           "NEW.NR_PACZKI AND D.STATUS <> 4)")),
        queueTrigger(QStringLiteral("TRI_AINSRABATY_KQ"), QStringLiteral("RABATY"), ins,
                     QStringLiteral("RABATY"), QStringLiteral("NEW.KLUCZ"), 1),
        queueTrigger(QStringLiteral("TRI_UPDRABATY_KQ"), QStringLiteral("RABATY"), upd,
                     QStringLiteral("RABATY"), QStringLiteral("NEW.KLUCZ"), 2),
        queueTrigger(QStringLiteral("TRI_AINSETYKIETY_KQ"), QStringLiteral("ETYKIETY"), ins,
                     QStringLiteral("ETYKIETY"), QStringLiteral("NEW.ASORT"), 1),
        queueTrigger(QStringLiteral("TRI_UPDETYKIETY_KQ"), QStringLiteral("ETYKIETY"), upd,
                     QStringLiteral("ETYKIETY"), QStringLiteral("NEW.ASORT"), 2),
        // The outside program takes a removed label as a change of the item's labels.
        queueTrigger(QStringLiteral("TRI_ADELETYKIETY_KQ"), QStringLiteral("ETYKIETY"), del,
                     QStringLiteral("ETYKIETY"), QStringLiteral("OLD.ASORT"), 2),
    };
    if (items) {
        // The queue row names the table with its year, for example KARTAS2024, not a bare KARTAS.
        texts.insert(1, queueTrigger(QStringLiteral("TRI_AINSKARTAS") + year + QStringLiteral("_KQ"), kartas,
                                     ins, kartas, QStringLiteral("NEW.ASORT"), 1));
        texts.insert(2, queueTrigger(QStringLiteral("TRI_ADELKARTAS") + year + QStringLiteral("_KQ"), kartas,
                                     del, kartas, QStringLiteral("OLD.ASORT"), 3));
    }
    for (const QString& t : texts)
        run(dm, t);
}

} // namespace schema
