/*
 * Builds the queries behind the pick lists of registers, warehouses, employees and account codes.
 * Typed text is bound as a parameter, while conditions and table names are joined into the SQL.
 * Warehouses take two steps: the rows are first written to TEMP_KIER and then selected from it in
 * the same transaction. SetUpRegisterChoice leaves the dataset unopened, whereas the Open
 * functions open it themselves.
 */
#include "core/lookups/PickLists.h"

#include "core/db/SqlNames.h"
#include "core/lookups/RegisterType.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace core {

void SetUpRegisterChoice(data::DataSet& ds, const QString& kind, const QString& extra) {
    QString sql;
    // Only the general branch below contains :KIND. This flag must name the same exceptions as the
    // branches, so that the parameter is set exactly when the statement has it.
    const bool bound = !(kind == u"W" || kind == u"D" || kind == u"DN");
    if (kind == u"W")
        sql = QStringLiteral("select * from Rejestry Where NIEAKTYWNY=0 ");
    else if (kind == u"D" || kind == u"DN")
        sql = QStringLiteral("select * from Rejestry Where NIEAKTYWNY=0 AND ") +
              RegisterTypeCondition(RegisterKind::AdditionalOrNote);
    else
        sql = QStringLiteral("select * from Rejestry Where NIEAKTYWNY=0 AND TYP LIKE :KIND");
    // Each branch already has a WHERE, so the addition can start with AND. It is inserted as SQL
    // text and must therefore be a complete condition without a leading AND.
    if (!extra.isEmpty()) sql += QStringLiteral(" AND ") + extra;
    ds.setSql(sql + QStringLiteral(" ORDER BY REJ"));
    if (bound) ds.setParam(QStringLiteral("KIND"), fb::Value(RegisterType::Pattern(kind)));
}

bool RegisterAllowed(const QString& uprawnieni, int userId, bool isAdministrator) {
    const QString u = uprawnieni.trimmed();
    // An empty list restricts nobody.
    if (u.isEmpty()) return true;
    // The number is searched with its semicolons, so user 2 does not match ";12;5;" but user 12
    // does. This needs a semicolon before the first number as well. An entry "*;" admits
    // everybody.
    if (u.contains(u';' + QString::number(userId) + u';') || u.contains(QStringLiteral("*;"))) return true;
    return isAdministrator;
}

data::FieldFilter OfferedWarehouses(bool goodsAndServicesOnly) {
    data::FieldFilter where;
    where.condition = goodsAndServicesOnly ? QStringLiteral("NIEAKTYWNY=0 AND (WSK='M' OR WSK='U') ")
                                           : QStringLiteral("NIEAKTYWNY=0");
    return where;
}

void WriteWarehouseChoice(fb::Transaction& tr, const QList<WarehouseChoiceRow>& rows) {
    fb::Query ins(tr.database(), tr);
    ins.setSql(QStringLiteral(
        "INSERT INTO TEMP_KIER(KIERUNEK,NAZWA,KIER_SORT) VALUES(:KIERUNEK,:NAZWA,:KIER_SORT)"));
    // One statement serves all rows; every parameter is set anew before each execution, so nothing
    // carries over from the row before.
    for (const WarehouseChoiceRow& r : rows) {
        ins.setParam(QStringLiteral("KIERUNEK"), fb::Value(r.code));
        ins.setParam(QStringLiteral("NAZWA"), r.name);
        ins.setParam(QStringLiteral("KIER_SORT"), fb::Value(r.sortKey));
        ins.execute();
    }
}

void OpenWarehouseChoice(data::DataSet& ds, const data::FieldFilter& filter) {
    // An empty filter leaves an empty line in place of the WHERE clause. The order comes from
    // KIER_SORT, which the caller supplied with the rows.
    ds.setSql(QStringList{QStringLiteral("Select * from TEMP_KIER"),
                          filter.isEmpty() ? QString() : QStringLiteral("Where ") + filter.condition,
                          QStringLiteral("ORDER BY KIER_SORT")});
    data::bind(ds, filter.params);
    ds.open();
}

void WarehouseChoice::open(const data::FieldFilter& filter) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction& tr) {
        // The rows must be written before the select opens, and through the same transaction,
        // which sees its own uncommitted inserts.
        WriteWarehouseChoice(tr, rows_);
        OpenWarehouseChoice(ds, filter);
    });
}

data::FieldFilter WarehouseCodeStartsWith(const QString& text) {
    data::FieldFilter f;
    // An empty filter rather than the pattern "%" makes OpenWarehouseChoice omit the WHERE
    // altogether.
    if (text.isEmpty()) return f;
    f.condition = QStringLiteral("UPPER(KIERUNEK) LIKE :FLT_KIERUNEK");
    // The parameter name must match the one in the condition. The typed "ma" becomes "MA%", which
    // finds codes beginning with MA in any case.
    f.params.append({QStringLiteral("FLT_KIERUNEK"), fb::Value(text.toUpper() + u'%')});
    return f;
}

void OpenEmployeePick(data::DataSet& ds, const QString& surnameFragment) {
    QStringList sql{QStringLiteral("Select KOD,NAZWISKO,IMIE from PRACOW ")};
    if (!surnameFragment.isEmpty()) sql << QStringLiteral("WHERE Upper(Nazwisko) like :SZUKAJ");
    sql << QStringLiteral("ORDER BY KOD");
    ds.setSql(sql);
    // Repeats the test that added the WHERE line, since :SZUKAJ exists only then. The fragment may
    // stand anywhere in the surname: "kow" is sought as "%KOW%".
    if (!surnameFragment.isEmpty())
        ds.setParam(QStringLiteral("SZUKAJ"), fb::Value(u'%' + surnameFragment.trimmed().toUpper() + u'%'));
    ds.open();
}

// The kind selects the table and its code and name columns; the rest of the statement is built the
// same way for all three. An unknown kind returns false before the dataset is touched.
bool OpenCodePick(data::DataSet& ds, const QString& kind, const QString& year, const QString& typed,
                  bool digits) {
    QString first, codeCol, nameCol;
    bool codeExact = false;
    if (kind == u"KONTA1") {
        // The year is part of the table name and cannot be bound, so the whole name passes through
        // checkedIdentifier.
        first =
            QStringLiteral("Select KONTO,NAZWA from ") + checkedIdentifier(QStringLiteral("KONTA") + year);
        codeCol = QStringLiteral("KONTO");
        nameCol = QStringLiteral("NAZWA");
    } else if (kind == u"KONTA2") {
        first = QStringLiteral("Select KONTO,OPIS_PL from HDKON");
        codeCol = QStringLiteral("KONTO");
        nameCol = QStringLiteral("OPIS_PL");
    } else if (kind == u"KONTA3") {
        first = QStringLiteral("Select MPKHD,NMPKPL from HDMPK");
        codeCol = QStringLiteral("MPKHD");
        nameCol = QStringLiteral("NMPKPL");
        // This code is compared as a whole number, not by its beginning.
        codeExact = true;
    } else {
        return false;
    }
    QStringList sql{first};
    fb::Value v;
    // With digits set the text is sought in the code column: "201" becomes "201%" for accounts,
    // but "12" for KONTA3 finds only code 12. Otherwise it is sought anywhere in the name, in any
    // case.
    if (!typed.isEmpty() && digits) {
        sql << QStringLiteral("WHERE ") + codeCol +
                   (codeExact ? QStringLiteral("=:SZUKAJ") : QStringLiteral(" LIKE :SZUKAJ"));
        v = codeExact ? fb::Value(typed.trimmed().toLongLong()) : fb::Value(typed + u'%');
    } else if (!typed.isEmpty()) {
        sql << QStringLiteral("WHERE UPPER(") + nameCol + QStringLiteral(") LIKE :SZUKAJ");
        v = fb::Value(u'%' + typed.trimmed().toUpper() + u'%');
    }
    sql << QStringLiteral("Order by ") + codeCol;
    ds.setSql(sql);
    // The value stays null when nothing was typed; the statement then has no :SZUKAJ to set and
    // lists the whole table.
    if (!v.isNull()) ds.setParam(QStringLiteral("SZUKAJ"), v);
    ds.open();
    return true;
}

} // namespace core
