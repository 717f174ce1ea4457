// The error log, the invoice-change log and the generated change-history triggers.
#include "core/db/ChangeLogTriggers.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Statements.h"

#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"

#include <algorithm>

namespace core {

// Records errors, invoice changes and deleted interest days as table rows, and has the database
// log record changes itself through triggers. The two log writers share trLog_: each ends what is
// left in it, starts it anew, and on a std::exception ends it and returns, so a failed entry does
// not stop the work being logged. For the triggers, CreateChangeLogTriggers settles table, key and
// columns, with pick windows when no key is given, then reads column types and log widths from the
// catalogue. ChangeLogTriggersScript turns these into text without touching the database, and
// RunScript receives the result.
void TdmBazaFB::LogError(const QString& operation, const QString& description) {
    trLog_->end();
    fb::Query q(db_, *trLog_);
    try {
        trLog_->start();
        q.setSql(QStringLiteral("INSERT INTO T_ERROR(OPERATOR,KIEDY,PROGRAM,OPERACJA,OPIS) "
                                "VALUES(:Operator,CURRENT_TIMESTAMP,:PROG,:OPERACJA,:OPIS)"));
        q.setParam(QStringLiteral("Operator"), g().DbUserName);
        q.setParam(QStringLiteral("PROG"), QStringLiteral("FK") + ProgramVersionText());
        q.setParam(QStringLiteral("OPERACJA"), operation.left(100));
        q.setParam(QStringLiteral("OPIS"), description);
        q.execute();
        q.unprepare();
        trLog_->commit();
    } catch (const std::exception&) {
        q.unprepare();
        trLog_->end();
    }
}

// Follows the same pattern as LogError, so a failed insert is dropped and the caller gets no sign
// of it. KIEDY comes from the clock of this program, whereas LogError takes the server's
// CURRENT_TIMESTAMP.
void TdmBazaFB::LogInvoiceChange(const QString& table, const QString& description, const QDate& invoiceDate,
                                 int registerNo, int contractor, const QString& transferNumber,
                                 const QString& invoiceNumber) {
    trLog_->end();
    fb::Query q(db_, *trLog_);
    try {
        trLog_->start();
        q.setSql(QStringLiteral(
            "INSERT INTO "
            "LOG_NAKT(OPERATOR,KIEDY,TABELA,OPIS,KOD,REJ,DATA_FAKTURY,NUMFAK,NPRZEL,ROKMC,STATUS) "
            "VALUES(:Operator,:KIEDY,:TABELA,:OPIS,:KOD,:REJ,:DATA_FAKTURY,:NUMFAK,:NPRZEL,:ROKMC,1)"));
        q.setParam(QStringLiteral("Operator"), g().DbUserName);
        q.setParam(QStringLiteral("KIEDY"), QDateTime::currentDateTime());
        q.setParam(QStringLiteral("TABELA"), table);
        q.setParam(QStringLiteral("OPIS"), description);
        q.setParam(QStringLiteral("KOD"), contractor);
        q.setParam(QStringLiteral("REJ"), registerNo);
        // An invalid date goes in as null, so a change to an invoice without a date can still be
        // logged.
        q.setParam(QStringLiteral("DATA_FAKTURY"),
                   invoiceDate.isValid() ? fb::Value(invoiceDate) : fb::Value());
        q.setParam(QStringLiteral("NUMFAK"), invoiceNumber);
        q.setParam(QStringLiteral("NPRZEL"), transferNumber);
        q.setParam(QStringLiteral("ROKMC"), ActivePeriod());
        q.execute();
        q.unprepare();
        trLog_->commit();
    } catch (const std::exception&) {
        q.unprepare();
        trLog_->end();
    }
}

// The deletion and its trace in COROBIL share one transaction with a single commit at the end, so
// no day is deleted for good without its trace. Nothing is caught here: a failure reaches the
// caller before the commit. Rows are selected by day, while dayText only goes into the trace, so
// both must name the same day.
void TdmBazaFB::DeleteInterestDay(bool purchases, const QDate& day, const QString& dayText) {
    fb::Transaction tr(db_);
    tr.start();
    fb::Query q(db_, tr);
    q.setSql(purchases ? QStringLiteral("DELETE FROM ODSETKI_ZAK WHERE DATA=:DATA")
                       : QStringLiteral("DELETE FROM ODSETKI WHERE DATA=:DATA"));
    q.setParam(QStringLiteral("DATA"), day);
    q.execute();
    q.unprepare();
    q.setSql(QStringLiteral("INSERT INTO COROBIL(OPERATOR,KIEDY,PROGRAM,OPERACJA,OPIS) "
                            "VALUES(:Operator,:KIEDY,:PROG,:OPERACJA,:OPIS)"));
    q.setParam(QStringLiteral("Operator"), g().DbUserName);
    q.setParam(QStringLiteral("KIEDY"), QDateTime::currentDateTime());
    q.setParam(QStringLiteral("PROG"), QStringLiteral("FK"));
    q.setParam(QStringLiteral("OPERACJA"), QStringLiteral("KASOWANIE ODSETEK"));
    // The cut covers prefix and date together: the prefix takes 16 characters, which leaves 84 for
    // dayText.
    q.setParam(QStringLiteral("OPIS"), (QStringLiteral("Skasowano dzien ") + dayText).left(100));
    q.execute();
    q.unprepare();
    tr.commit();
}

namespace {

// Type codes as RDB$FIELDS keeps them, compared with the fieldType and subType of a LoggedColumn,
// so they must stay equal to Firebird's own numbers.
enum : int {
    kChar = 14,
    kVarchar = 37,
    kCString = 40,
    kBlob = 261,
    kTextBlob = 1,
    kNumberWidth = 64, // text of any number, date or time
};

// A column of the catalogue in statement text: plain upper-case names as
// they are, any other name quoted.
QString columnRef(const QString& name) {
    // Firebird folds unquoted names to upper case, so KOD can stand bare, but a column created as
    // Kod is found only as "Kod". A quote inside a name is doubled.
    if (fb::isPlainIdentifier(name) && name == name.toUpper()) return name;
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Cuts before doubling the quotes, so the width counts stored characters and no doubled pair is
// split. With width 3, AB'C is cut to AB' and becomes 'AB''' in the statement.
QString literal(const QString& text, int width) {
    return u'\'' + text.left(width).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The value of a column cut to a log column's width, so that a long value is
// logged shortened instead of failing the user's own statement.
QString cutValue(const QString& expr, const LoggedColumn& c, int width) {
    // A blob is cut whatever it holds, since the catalogue gives no length that could show it
    // fits.
    if (c.fieldType == kBlob) return QStringLiteral("SUBSTRING(%1 FROM 1 FOR %2)").arg(expr).arg(width);
    const bool text = c.fieldType == kChar || c.fieldType == kVarchar || c.fieldType == kCString;
    const int length = text ? c.charLength : kNumberWidth;
    // A text column of 30 characters passes bare into a width of 50, one of 200 gets SUBSTRING. A
    // number counts as 64 characters, so for a width of 50 it is first cast to VARCHAR(64) and
    // then cut.
    if (length <= width) return expr;
    const QString asText =
        text ? expr : QStringLiteral("CAST(%1 AS VARCHAR(%2))").arg(expr).arg(kNumberWidth);
    return QStringLiteral("SUBSTRING(%1 FROM 1 FOR %2)").arg(asText).arg(width);
}

// Applies to ticked columns too. The two lists differ: INFO_MEMO and the OLDCENA_ and DATAZMIA_
// columns can be logged when ticked, while DATA_AKT and KTO_AKT are logged only when no choice was
// made. Names are compared with case.
bool excludedColumn(const QString& name, bool chosen) {
    if (chosen) {
        static const QStringList names = {QStringLiteral("WCZYTANO"), QStringLiteral("KLUCZ"),
                                          QStringLiteral("DATA_AKT"), QStringLiteral("KTO_AKT"),
                                          QStringLiteral("WYBOR")};
        return names.contains(name);
    }
    static const QStringList names = {QStringLiteral("WCZYTANO"), QStringLiteral("KLUCZ"),
                                      QStringLiteral("WYBOR"), QStringLiteral("INFO_MEMO")};
    return names.contains(name) || name.startsWith(QStringLiteral("OLDCENA_")) ||
           name.startsWith(QStringLiteral("DATAZMIA_"));
}

// Keeps the mode globals of the shared list as they were.
class ListModes {
public:
    ListModes() : g_(g()), pick_(g_.PickListQuery), context_(g_.ChoiceContext), lookup_(g_.LookupField) {}
    ~ListModes() {
        g_.PickListQuery = pick_;
        g_.ChoiceContext = context_;
        g_.LookupField = lookup_;
    }
    // A copy would write the saved modes back a second time, at a moment of its own.
    ListModes(const ListModes&) = delete;
    ListModes& operator=(const ListModes&) = delete;

private:
    // Must stay declared before the strings: members are initialised in declaration order, and the
    // strings are read through this reference.
    Globals& g_;
    QString pick_, context_, lookup_;
};

} // namespace

// Builds one update and one delete trigger, each closed by # on a line of its own because the
// bodies contain semicolons. The table name enters the text unquoted, so the caller must pass a
// plain identifier. An empty chosen list means that each column which is not excluded gets logged.
QString ChangeLogTriggersScript(const QString& table, const QString& keyColumn,
                                const QList<LoggedColumn>& columns, bool ledgerTable, const LogTableWidths& w,
                                const QStringList& chosen) {
    const bool chosenColumns = !chosen.isEmpty();
    const QString& t = table;
    const QString& k = keyColumn;
    const LoggedColumn* key = nullptr;
    for (const LoggedColumn& c : columns)
        if (c.name == k) key = &c;
    // A key that is not among the columns is treated as text exactly as wide as the log's key
    // column, so cutValue leaves it uncut there.
    const LoggedColumn keyInfo = key ? *key : LoggedColumn{k, kVarchar, 0, w.key};
    const QString insert =
        QStringLiteral("INSERT INTO LOG_TBL(TABELA,POLE_KLUCZ,KLUCZ,POLE,OLD_WARTOSC,WARTOSC,TYP) VALUES (");

    // CREATE or ALTER lets the script run again for the same table, for example with other
    // columns, and replace the earlier trigger.
    QString s = QStringLiteral("CREATE or ALTER TRIGGER TRHUPD_") + t + QStringLiteral(" FOR ") + t +
                QStringLiteral(" ACTIVE AFTER UPDATE POSITION 10 AS\nBEGIN\n");
    for (const LoggedColumn& c : columns) {
        if (chosenColumns && !chosen.contains(c.name)) continue;
        if (excludedColumn(c.name, chosenColumns)) continue;
        // Binary blobs are no text for the log.
        if (c.fieldType == kBlob && c.subType != kTextBlob) continue;
        const QString col = columnRef(c.name);
        // For REJMAG, setting nr_paczki2 to 0 is undone by writing the old value back. That update
        // fires the trigger again, but its new value is not 0, so the condition fails and the
        // recursion stops after one round.
        if (t == QStringLiteral("REJMAG") && c.name == QStringLiteral("NR_PACZKI2"))
            s += QStringLiteral(
                "IF( (OLD.nr_paczki2<>NEW.nr_paczki2) and (NEW.nr_paczki2=0)) then update rejmag set "
                "nr_paczki2=old.nr_paczki2 where nr_paczki=new.nr_paczki;\n");
        // IS DISTINCT FROM: a value cleared to null is a change too.
        const QString changed =
            QStringLiteral("(OLD.") + col + QStringLiteral(" IS DISTINCT FROM NEW.") + col + u')';
        // In the ledger table a row is logged only if its REJ was non-zero before the change; a
        // null REJ fails the test as well.
        s += ledgerTable ? QStringLiteral("IF( (OLD.REJ<>0) AND ") + changed + QStringLiteral(") THEN ")
                         : QStringLiteral("IF") + changed + QStringLiteral(" THEN ");
        // The values must follow the column order of the INSERT text above. The key is taken from
        // NEW, so when the key itself changes, the entry is filed under the new key. The closing 1
        // in TYP marks an update, and the delete trigger writes 2.
        s += insert + literal(t, w.table) + u',' + literal(k, w.keyField) + u',' +
             cutValue(QStringLiteral("NEW.") + columnRef(k), keyInfo, w.key) + u',' +
             literal(c.name, w.field) + u',' + cutValue(QStringLiteral("OLD.") + col, c, w.value) +
             QStringLiteral(", ") + cutValue(QStringLiteral("NEW.") + col, c, w.value) +
             QStringLiteral(",1);\n");
    }
    s += QStringLiteral("END\n#\n");

    s += QStringLiteral("CREATE or alter TRIGGER TRHADEL_") + t + QStringLiteral(" FOR ") + t +
         QStringLiteral(" AFTER DELETE POSITION 10 AS \nBEGIN\n");
    s += ledgerTable ? QStringLiteral(" IF(OLD.REJ<>0) THEN ") : QStringLiteral("    ");
    // A deletion gives one log row for the whole record, not one per column. The key value appears
    // twice, as KLUCZ and as OLD_WARTOSC, each cut to the width of its own column.
    s += insert + literal(t, w.table) + u',' + literal(k, w.keyField) + u',' +
         cutValue(QStringLiteral("OLD.") + columnRef(k), keyInfo, w.key) + u',' + literal(k, w.field) + u',' +
         cutValue(QStringLiteral("OLD.") + columnRef(k), keyInfo, w.value) +
         QStringLiteral(",'skasowane',2);\n");
    s += QStringLiteral("END\n#\n");
    return s;
}

// Asks for the columns to log and then for the key column. False stands for missing hooks, a
// closed window, a database error or an empty choice; columns may already be filled by then, so
// the caller must not use it.
bool TdmBazaFB::chooseLoggedColumns(const QString& table, QStringList& columns, QString& key) {
    if (!ChooseManyHook || !PickRecordHook) return false;
    // Created before the globals are changed, so the earlier modes come back on each return below
    // and on an exception.
    ListModes kept;
    fb::Transaction tr(db_, fb::ReadOnlyOptions());
    data::DataSet list;
    list.setDatabase(&db_, &tr);
    list.setParam(QStringLiteral("T"), table);
    try {
        list.setSql(QStringLiteral("SELECT DISTINCT TRIM(RDB$FIELD_NAME) As POLE FROM RDB$RELATION_FIELDS "
                                   "WHERE RDB$RELATION_NAME=:T AND TRIM(RDB$FIELD_NAME)<>'UPRAWNIENI'"));
        list.open();
        g().PickListQuery = QStringLiteral("QUERYLISTA");
        g().ChoiceContext = QStringLiteral("LOG_TBL");
        g().LookupField = QStringLiteral("POLE");
        // Empties the shared result first, so that picks from an earlier list cannot be taken for
        // columns of this table.
        ChosenValues.clear();
        if (!ChooseManyHook(list)) return false;
        columns.clear();
        for (const QString& c : ChosenValues)
            if (!c.trimmed().isEmpty()) columns << c.trimmed().toUpper();
        list.close();
        // The second list leaves out the UPRAWNIENI condition, so that column can serve as key
        // although it is not offered for logging.
        list.setSql(QStringLiteral("SELECT DISTINCT TRIM(RDB$FIELD_NAME) As POLE FROM RDB$RELATION_FIELDS "
                                   "WHERE RDB$RELATION_NAME=:T"));
        list.open();
        if (!PickRecordHook(list, QStringLiteral("Jakie pole jest polem kluczowym ?"))) return false;
        key = list.value(QStringLiteral("POLE")).toString().trimmed().toUpper();
        list.close();
    } catch (const fb::Error& e) {
        showDbError(e);
        return false;
    }
    return !columns.isEmpty() && !key.isEmpty();
}

// Returns true once the script has been handed to RunScript; the outcome of the script is not part
// of the answer. An empty keyColumn switches to choosing by hand.
bool TdmBazaFB::CreateChangeLogTriggers(const QString& table, const QString& keyColumn) {
    const QString t = table.trimmed().toUpper();
    QString k = keyColumn.trimmed().toUpper();
    if (!fb::isPlainIdentifier(t)) return false;
    // Without a key column the columns and the key are chosen in the pick windows.
    QStringList chosen;
    const bool choosing = k.isEmpty();
    if (choosing && !chooseLoggedColumns(t, chosen, k)) return false;
    // Checked only now, because the key may have come from the pick window rather than from the
    // caller.
    if (!fb::isPlainIdentifier(k)) return false;

    QList<LoggedColumn> columns;
    QHash<QString, int> logColumns;
    try {
        fb::Transaction tr(db_, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db_, tr);
        // The join is needed because RDB$RELATION_FIELDS only names the field definition, while
        // type, sub-type and length are kept in RDB$FIELDS.
        q.setSql(QStringLiteral(
            "SELECT DISTINCT TRIM(RF.RDB$FIELD_NAME) AS POLE, F.RDB$FIELD_TYPE AS TYP, F.RDB$FIELD_SUB_TYPE "
            "AS PODTYP, "
            "F.RDB$CHARACTER_LENGTH AS DLUGOSC FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME = :TABELA AND TRIM(RF.RDB$FIELD_NAME) <> 'UPRAWNIENI'"));
        // One prepared statement serves both the logged table and LOG_TBL; the cursor is closed
        // after each pass so the next can bind another name.
        auto read = [&q](const QString& relation) {
            QList<LoggedColumn> out;
            q.setParam(QStringLiteral("TABELA"), relation);
            for (q.open(); !q.eof(); q.next())
                out.append(LoggedColumn{q.field(QStringLiteral("POLE")).toString().trimmed(),
                                        static_cast<int>(q.field(QStringLiteral("TYP")).toInt()),
                                        static_cast<int>(q.field(QStringLiteral("PODTYP")).toInt()),
                                        static_cast<int>(q.field(QStringLiteral("DLUGOSC")).toInt())});
            q.close();
            return out;
        };
        columns = read(t);
        // Columns without a character length are left out of the map, so the defaults in
        // LogTableWidths stay in force for them.
        for (const LoggedColumn& c : read(QStringLiteral("LOG_TBL")))
            if (c.charLength > 0) logColumns.insert(c.name, c.charLength);
        q.unprepare();
        tr.commit();
    } catch (const fb::Error& e) {
        showDbError(e);
        return false;
    }
    LogTableWidths widths;
    widths.table = logColumns.value(QStringLiteral("TABELA"), widths.table);
    widths.keyField = logColumns.value(QStringLiteral("POLE_KLUCZ"), widths.keyField);
    widths.key = logColumns.value(QStringLiteral("KLUCZ"), widths.key);
    widths.field = logColumns.value(QStringLiteral("POLE"), widths.field);
    // Old and new value are cut to one common width, the smaller of the two: with 100 and 80 both
    // are cut to 80.
    widths.value = std::min(logColumns.value(QStringLiteral("OLD_WARTOSC"), widths.value),
                            logColumns.value(QStringLiteral("WARTOSC"), widths.value));
    if (columns.isEmpty()) return false;
    // Only ticked columns that the catalogue lists for the table reach the text.
    if (choosing && std::none_of(columns.begin(), columns.end(),
                                 [&chosen](const LoggedColumn& c) { return chosen.contains(c.name); }))
        return false;
    // Only the ledger of the active year counts: for period 2024.03 that is FK_2024.
    const bool ledger = t == QStringLiteral("FK_") + ActivePeriod().left(4);
    RunScript(ChangeLogTriggersScript(t, k, columns, ledger, widths, chosen));
    return true;
}

} // namespace core
