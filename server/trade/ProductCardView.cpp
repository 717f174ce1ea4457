// The product card view: every column of the year's product table, with the
// stock of one warehouse in place of the stored stock and the latest quality
// certificate in place of the stored one. Its result columns follow the
// columns the installation's product table has, read from the catalogue when
// the text is built.
#include "core/db/dBazaFB.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "server/trade/StockProcedureTexts.h"

#include <exception>

namespace server::trade {

namespace {

// A name as it can be written into the text.
QString writtenName(const QString& name) {
    // Any other name is put in double quotes with inner quotes doubled, so a"b becomes "a""b". The
    // same written form serves in the result list, the SELECT and the INTO.
    if (fb::isPlainIdentifier(name)) return name;
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

// Derives the declared type in three steps: by parts of the storage type's name, then by its exact
// name if nothing matched, and last by column name. In the first step a later match replaces an
// earlier one. A TIMESTAMP column becomes a DATE and so loses its time of day.
QString CardViewColumnType(const CardColumn& col) {
    const QString t = col.storageType.trimmed().toUpper();
    QString type;
    if (t.contains(u"VAR")) type = Varchar(col.length);
    if (t.contains(u"INT64")) type = QStringLiteral("NUMERIC(10,4)");
    if (t.contains(u"LONG")) type = QStringLiteral("DOM_INT");
    if (t.contains(u"SHORT")) type = QStringLiteral("DOM_INT");
    if (t.contains(u"DATE")) type = QStringLiteral("DATE");
    if (t.contains(u"TIMESTAMP")) type = QStringLiteral("DATE");
    // The kinds the mapping leaves out keep their own type, so that a table
    // with a memo column still gets its procedure.
    if (type.isEmpty()) {
        if (t == u"TEXT")
            type = QStringLiteral("CHAR(%1)").arg(col.length);
        else if (t == u"DOUBLE")
            type = QStringLiteral("DOUBLE PRECISION");
        else if (t == u"FLOAT")
            type = QStringLiteral("FLOAT");
        else if (t == u"TIME")
            type = QStringLiteral("TIME");
        else if (t == u"BOOLEAN")
            type = QStringLiteral("BOOLEAN");
        else if (t == u"BLOB")
            type = col.subType == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("BLOB");
        else if (t == u"INT128")
            type = QStringLiteral("NUMERIC(18,4)");
    }
    // These run last so that the column name wins over the storage type. ATEST needs the extra
    // width because P_VKARTAS composes it from a date of 10 characters, a number of up to 40 and a
    // description of up to 30, with two separators of 2: 84 in all.
    const QString upper = col.name.toUpper();
    if (col.name == u"GRUPA") type = QStringLiteral("VARCHAR(3)");
    if (upper == u"PRZEL_KG") type = QStringLiteral("NUMERIC(15,8)");
    if (upper == u"ATEST") type = QStringLiteral("VARCHAR(85)");
    return type;
}

// The SELECT, the RETURNS list and the INTO are built from the same pass over columns, so their
// order matches. Each card row is read straight into the output variables, and stock, reservation
// and certificate are then overwritten before SUSPEND. columns must not be empty, and it must
// contain ASORT, which the subqueries use to find the current item.
QString P_VKARTAS(const Context& c, const QList<CardColumn>& columns, bool certificates) {
    QStringList names, lines;
    bool hasStock = false, hasCertificate = false, hasReservation = false;
    for (const CardColumn& col : columns) {
        const QString upper = col.name.toUpper();
        hasStock |= upper == u"ZAPAS";
        hasCertificate |= upper == u"ATEST";
        hasReservation |= upper == u"REZERWACJA";
        names << writtenName(col.name);
        lines << (lines.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" ,")) + writtenName(col.name) +
                     u' ' + CardViewColumnType(col);
    }
    // A table that has its own REZERWACJA column has already declared it, and a second declaration
    // would be a duplicate. In both cases the body sets it to 0.
    if (!hasReservation) lines << QStringLiteral(",REZERWACJA NUMERIC(12,3)");
    QString into;
    for (const QString& n : names)
        into += (into.isEmpty() ? QStringLiteral(":") : QStringLiteral(", :")) + n;

    QStringList text;
    text << QStringLiteral("CREATE OR ALTER PROCEDURE ") + c.yearName(QStringLiteral("P_VKARTAS")) +
                QStringLiteral("(PROKMC VARCHAR(7),PMAG VARCHAR(4),PKOD DOM_INT=0)")
         << QStringLiteral("RETURNS (") << lines << QStringLiteral(")") << QStringLiteral("AS")
         << QStringLiteral("DECLARE VARIABLE XATEST VARCHAR(40);")
         << QStringLiteral("DECLARE VARIABLE XDATA DATE;")
         << QStringLiteral("DECLARE VARIABLE XOPIS VARCHAR(30);")
         << QStringLiteral("DECLARE VARIABLE XZAPAS NUMERIC(15,4);") << QStringLiteral("BEGIN")
         << QStringLiteral("  FOR SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                c.yearName(QStringLiteral("KARTAS"))
         << QStringLiteral("    INTO ") + into << QStringLiteral("  DO") << QStringLiteral("  BEGIN");
    // SUM over no rows is null, so an item without stock records gets 0. The inner COALESCEs keep
    // one null field from voiding its row: SP 10, receipts 5 and null issues count as 15.
    if (hasStock)
        text << WithYearTables(
            c,
            "    XZAPAS = NULL;\n"
            "    SELECT SUM(COALESCE(SP, 0) + COALESCE(PRZYCHODY, 0) - COALESCE(ROZCHODY, 0)) FROM $KAMA\n"
            "      WHERE ROKMC = :PROKMC AND TYPM = 1 AND ASORT = :ASORT AND MAGAZYN = :PMAG INTO :XZAPAS;\n"
            "    ZAPAS = COALESCE(XZAPAS, 0);");
    text << QStringLiteral("    REZERWACJA = 0;");
    // Both conditions are needed: the result must have an ATEST column to assign, and a procedure
    // naming a table that does not exist would not compile. The variables are cleared for each
    // card, or an item without certificates would show the previous item's. If the latest
    // certificate has a blank number, the stored ATEST stays.
    if (hasCertificate && certificates)
        text << QStringLiteral(
            "    XDATA = NULL; XATEST = NULL; XOPIS = NULL;\n"
            "    SELECT FIRST 1 DATA, ATEST, OPIS FROM ATESTY WHERE ASORT = :ASORT ORDER BY DATA DESC\n"
            "      INTO :XDATA, :XATEST, :XOPIS;\n"
            "    IF (COALESCE(TRIM(XATEST), '') <> '') THEN\n"
            "      ATEST = CAST(XDATA AS VARCHAR(10)) || '  ' || TRIM(TRAILING FROM XATEST) || '  ' ||\n"
            "        TRIM(TRAILING FROM COALESCE(XOPIS, ''));");
    text << QStringLiteral("    SUSPEND;") << QStringLiteral("  END") << QStringLiteral("END;#");
    return text.join(u'\n');
}

// Does nothing for an invalid year. The reader and the query live inside the try block, so both
// are destroyed before the new procedure is submitted.
void CreateProcedureStockCardView(core::TdmBazaFB& dm, const QString& year) {
    if (!IsYear(year)) return;
    const QString card = YearName(QStringLiteral("KARTAS"), year);
    QList<CardColumn> columns;
    bool certificates = false;
    try {
        core::TdmBazaFB::CatalogueReader reader(dm);
        certificates = reader.table(QStringLiteral("ATESTY"));
        fb::Query q(reader.database(), reader.transaction());
        // Length is taken from field 3, in characters, not from field 2, in bytes: a VARCHAR(40)
        // in UTF8 occupies 160 bytes but must be declared as 40. The LEFT JOIN keeps a column
        // whose type has no name in RDB$TYPES. Columns come in order of name, which becomes the
        // order of the view's results.
        q.setSql(QStringLiteral(
            "SELECT TRIM(RF.RDB$FIELD_NAME), TRIM(T.RDB$TYPE_NAME), F.RDB$FIELD_LENGTH,\n"
            "    COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH), COALESCE(F.RDB$FIELD_SUB_TYPE, 0)\n"
            "  FROM RDB$RELATION_FIELDS RF\n"
            "  JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME\n"
            "  JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
            "  LEFT JOIN RDB$TYPES T ON T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE' AND T.RDB$TYPE = "
            "F.RDB$FIELD_TYPE\n"
            "  WHERE RF.RDB$RELATION_NAME = :R AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0\n"
            "  ORDER BY RF.RDB$FIELD_NAME"));
        q.setParam(QStringLiteral("R"), card);
        q.open();
        while (!q.eof()) {
            CardColumn col;
            col.name = q.field(0).toString().trimmed();
            col.storageType = q.field(1).toString().trimmed();
            col.length = static_cast<int>(q.field(3).toInt());
            col.subType = static_cast<int>(q.field(4).toInt());
            columns << col;
            q.next();
        }
        q.unprepare();
    } catch (const std::exception&) {
        // A failed read submits nothing, so a half-read column list never reaches the procedure
        // and an existing one stays as it was.
        return;
    }
    // A year without a product table gets no view.
    if (columns.isEmpty()) return;
    // This stands outside the try block, so an exception thrown while submitting reaches the
    // caller.
    Submit(dm, P_VKARTAS(Context::forYear(year), columns, certificates));
}

} // namespace server::trade
