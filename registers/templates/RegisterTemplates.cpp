/*
 * Picks the table that holds a register's template rows, opens those rows for editing, and adds or
 * copies rows between owners. An owner is the number stored in REJ: a register number, or a
 * variant key for the cost text variants. The copying functions share one path: readRows loads the
 * source into memory, the target's old rows are deleted where a replacement is wanted, and
 * appendRows writes the copies, all inside one transaction. The order matters, because the rows
 * must be in memory before the delete runs. The last functions fill the lists a user can choose
 * from.
 */
#include "registers/templates/RegisterTemplates.h"

#include "core/lookups/RegisterType.h"
#include "core/writer/SavedEdits.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

#include <QHash>
#include <QSet>
#include <limits>
#include <stdexcept>

namespace registers {

namespace {

// Table names go into statement text: only the three template tables pass.
const QString& checkedTable(const QString& table) {
    static const QStringList tables = {QStringLiteral("RZVAT"), QStringLiteral("RZVATI"),
                                       QStringLiteral("RSVAT")};
    // The match is exact and case-sensitive. The function returns a reference to its own argument,
    // so the caller's string must outlive the result.
    if (!tables.contains(table)) throw std::invalid_argument("not a register template table");
    return table;
}

// The columns a copy carries over, besides REJ, KWOTA and the accounts.
const QStringList& layoutColumns() {
    static const QStringList c = {QStringLiteral("LP"),      QStringLiteral("OPIS"),
                                  QStringLiteral("WZOR"),    QStringLiteral("POLE_REJ"),
                                  QStringLiteral("KOL_REJ"), QStringLiteral("EDYCJA"),
                                  QStringLiteral("TRESC")};
    return c;
}

// One template row held in memory, keyed by column name, so it outlives the query and the deletion
// of the row it came from.
struct Row {
    QHash<QString, fb::Value> v;
};

// The statement must return the layout columns and both accounts, which is why callers use SELECT
// *. REJ and KWOTA are not read, since appendRows sets them itself. The order of the result
// matters to callers: the first of several duplicates wins later on.
QList<Row> readRows(fb::Database& db, fb::Transaction& tr, const QString& sql, const fb::Params& params) {
    QList<Row> rows;
    fb::Query q(db, tr);
    q.setSql(sql);
    fb::bind(q, params);
    for (q.open(); !q.eof(); q.next()) {
        Row r;
        for (const QString& c :
             layoutColumns() + QStringList{QStringLiteral("KONTO_WN"), QStringLiteral("KONTO_MA")})
            r.v.insert(c, q.field(c));
        rows << r;
    }
    q.close();
    return rows;
}

// Appends the rows under owner, one per LP (a later row of an LP already
// written is skipped); the accounts of a KOL_REJ in keep replace the source's.
void appendRows(fb::Database& db, fb::Transaction& tr, const QString& table, int owner,
                const QList<Row>& rows, const QHash<int, Row>& keep, bool withText) {
    fb::Query insert(db, tr);
    QString columns = QStringLiteral("REJ,KWOTA,KONTO_WN,KONTO_MA,LP,OPIS,WZOR,POLE_REJ,KOL_REJ,EDYCJA");
    QString values = QStringLiteral(":REJ,0,:KONTO_WN,:KONTO_MA,:LP,:OPIS,:WZOR,:POLE_REJ,:KOL_REJ,:EDYCJA");
    // Without text, TRESC is missing from both the column list and the values, and the parameter
    // loop below must skip it under the same condition.
    if (withText) {
        columns += QStringLiteral(",TRESC");
        values += QStringLiteral(",:TRESC");
    }
    insert.setSql(QStringLiteral("INSERT INTO ") + checkedTable(table) + u'(' + columns +
                  QStringLiteral(") VALUES(") + values + u')');
    QSet<qint64> written;
    for (const Row& r : rows) {
        const fb::Value& lp = r.v.value(QStringLiteral("LP"));
        // A null LP gets a key of its own, so several rows without an LP also shrink to one. With
        // LPs 1, 1, 2, null, null, three rows are written.
        const qint64 lpKey = lp.isNull() ? std::numeric_limits<qint64>::min() : lp.toInt();
        if (written.contains(lpKey)) continue;
        written.insert(lpKey);
        // The accounts come from the row itself unless keep has an entry for its KOL_REJ. The pair
        // is taken whole from one row: if the kept row has only KONTO_WN filled, the source's
        // KONTO_MA is not used to complete it.
        const Row* accounts = &r;
        const fb::Value& column = r.v.value(QStringLiteral("KOL_REJ"));
        if (!column.isNull()) {
            const auto it = keep.constFind(static_cast<int>(column.toInt()));
            if (it != keep.constEnd()) accounts = &it.value();
        }
        insert.setParam(QStringLiteral("REJ"), owner);
        insert.setParam(QStringLiteral("KONTO_WN"), accounts->v.value(QStringLiteral("KONTO_WN")));
        insert.setParam(QStringLiteral("KONTO_MA"), accounts->v.value(QStringLiteral("KONTO_MA")));
        for (const QString& c : layoutColumns())
            if (c != u"TRESC" || withText) insert.setParam(c, r.v.value(c));
        insert.execute();
    }
}

} // namespace

// Kind S decides alone, and the register type is then not looked at. For any other kind the type
// chooses between the two remaining tables.
QString TemplateTableFor(const QString& kind, const QString& registerType) {
    if (kind.trimmed() == u"S") return QStringLiteral("RSVAT");
    return core::RegisterType(registerType).imports() ? QStringLiteral("RZVATI") : QStringLiteral("RZVAT");
}

QString TemplateTableOf(fb::Database& db, const QString& kind, int registerNo) {
    return TemplateTableFor(kind, core::RegisterType::Read(db, registerNo).letters());
}

// Prepares the dataset but leaves opening to the caller. It closes first because the statements
// are being replaced.
void SetUpTemplateRows(data::DataSet& ds, const QString& table, int owner) {
    const QString& t = checkedTable(table);
    ds.close();
    ds.setSql(QStringLiteral("select * from ") + t + QStringLiteral(" where REJ=:REJ ORDER BY LP"));
    ds.setParam(QStringLiteral("REJ"), owner);
    static const QStringList columns = {"REJ",      "LP",     "OPIS",    "KWOTA",  "KONTO_WN",
                                        "KONTO_MA", "WZOR",   "KOL_REJ", "EDYCJA", "POLE_REJ",
                                        "REK_WN",   "REK_MA", "TRESC"};
    QStringList sets, params;
    // Builds both lists from the same columns, giving "REJ=:REJ,LP=:LP,..." for the update and
    // ":REJ,:LP,..." for the insert. KLUCZ is absent from them: update and delete use it, through
    // OLD_KLUCZ, to find the row.
    for (const QString& c : columns) {
        sets << c + QStringLiteral("=:") + c;
        params << u':' + c;
    }
    ds.setModifySql(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + sets.join(u',') +
                    QStringLiteral(" WHERE KLUCZ=:OLD_KLUCZ"));
    ds.setInsertSql(QStringLiteral("INSERT INTO ") + t + u'(' + columns.join(u',') +
                    QStringLiteral(") VALUES(") + params.join(u',') + u')');
    ds.setDeleteSql(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE KLUCZ=:OLD_KLUCZ"));
}

TemplateRows::TemplateRows(fb::Database& db) : list_(db) {
    list_.dataSet().setRowWriter(core::SavedEdits(db));
}

// The lambda captures its arguments by reference and sets the statements before it opens the
// dataset.
void TemplateRows::Open(const QString& table, int owner) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        SetUpTemplateRows(ds, table, owner);
        ds.open();
    });
}

// Counts on from the highest LP, so gaps are not refilled: rows 1, 2 and 7 give 8. MAX returns a
// row even for an owner without rows, with a null in it.
int NextTemplateLp(fb::Database& db, const QString& table, int owner) {
    const auto row = fb::readRow(
        db, QStringLiteral("SELECT MAX(LP) FROM ") + checkedTable(table) + QStringLiteral(" WHERE REJ=:REJ"),
        {{QStringLiteral("REJ"), owner}});
    return row ? static_cast<int>(row->at(0).toInt()) + 1 : 1;
}

// Takes lp as given, without checking whether the owner already has it.
void AppendTemplateRow(fb::Database& db, const QString& table, int owner, int lp) {
    fb::execute(db,
                QStringLiteral("INSERT INTO ") + checkedTable(table) +
                    QStringLiteral("(REJ,LP,KWOTA) VALUES(:REJ,:LP,0)"),
                {{QStringLiteral("REJ"), owner}, {QStringLiteral("LP"), lp}});
}

// Replaces the register's template with a copy of another's, keeping the register's own accounts
// where the column numbers match. Returns an empty string on success, otherwise the message saying
// why nothing was changed. Spaces around the number are accepted, so " 12 " reads as 12.
QString CopyTemplate(fb::Database& db, const QString& table, int registerNo, const QString& sourceText) {
    const QString& t = checkedTable(table);
    bool ok = false;
    const int source = sourceText.trimmed().toInt(&ok);
    if (!ok) return TemplateSourceNotNumber();
    QString refusal;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const QList<Row> rows = readRows(
            db, tr, QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" WHERE REJ=:REJ ORDER BY LP"),
            {{QStringLiteral("REJ"), source}});
        // A source without rows would leave the register without a template.
        if (rows.isEmpty()) {
            refusal = TemplateSourceEmpty(source);
            return;
        }
        // Must be filled before the delete below, which removes the rows it comes from. If the
        // register has accounts 402/202 in column 3 and the source has 401/201 there, the copy
        // gets 402/202. Accounts in a column that the source lacks are lost with the delete.
        QHash<int, Row> keep;
        for (const Row& r : readRows(db, tr,
                                     QStringLiteral("SELECT * FROM ") + t +
                                         QStringLiteral(" WHERE REJ=:REJ AND (KONTO_WN<>'' OR KONTO_MA<>'') "
                                                        "ORDER BY KOL_REJ"),
                                     {{QStringLiteral("REJ"), registerNo}})) {
            const fb::Value& column = r.v.value(QStringLiteral("KOL_REJ"));
            // The first row read for a column wins, and rows without a KOL_REJ cannot be matched,
            // so they are left out.
            if (!column.isNull() && !keep.contains(static_cast<int>(column.toInt())))
                keep.insert(static_cast<int>(column.toInt()), r);
        }
        fb::execute(db, tr, QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE REJ=:REJ"),
                    {{QStringLiteral("REJ"), registerNo}});
        appendRows(db, tr, t, registerNo, rows, keep, true);
    });
    return refusal;
}

// Gives the variant its first rows, copied from the register's rows marked EDYCJA 'T', without
// TRESC. Returns true only if rows were copied now: a variant that already has rows is left
// untouched and gives false, as does a register with no marked rows.
bool EnsureCostTextVariant(fb::Database& db, const QString& table, int registerNo, int variantKey) {
    const QString& t = checkedTable(table);
    bool copied = false;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        if (fb::exists(db, tr, QStringLiteral("SELECT 1 FROM ") + t + QStringLiteral(" WHERE REJ=:REJ"),
                       {{QStringLiteral("REJ"), variantKey}}))
            return;
        const QList<Row> rows =
            readRows(db, tr,
                     QStringLiteral("SELECT * FROM ") + t +
                         QStringLiteral(" WHERE REJ=:REJ AND EDYCJA='T' ORDER BY KOL_REJ"),
                     {{QStringLiteral("REJ"), registerNo}});
        // The empty keep means that accounts come from the register's rows. As these are sorted by
        // KOL_REJ, the lowest column wins when two share an LP.
        appendRows(db, tr, t, variantKey, rows, {}, false);
        copied = !rows.isEmpty();
    });
    return copied;
}

// Replaces the variant's rows with those of another key, possibly from another template table,
// again without TRESC. Unlike CopyTemplate, it does not refuse an empty source: the variant then
// ends up with no rows.
void CopyCostTextVariant(fb::Database& db, const QString& table, int variantKey, const QString& sourceTable,
                         int sourceKey) {
    const QString& t = checkedTable(table);
    const QString& s = checkedTable(sourceTable);
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // Reading before the delete also keeps the rows when source and target are the same.
        const QList<Row> rows = readRows(
            db, tr, QStringLiteral("SELECT * FROM ") + s + QStringLiteral(" WHERE REJ=:REJ ORDER BY KOL_REJ"),
            {{QStringLiteral("REJ"), sourceKey}});
        fb::execute(db, tr, QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE REJ=:REJ"),
                    {{QStringLiteral("REJ"), variantKey}});
        appendRows(db, tr, t, variantKey, rows, {}, false);
    });
}

// Adds an empty row after the last one and returns its LP. The lookup and the insert share a
// transaction.
int AppendVariantRow(fb::Database& db, const QString& table, int variantKey) {
    const QString& t = checkedTable(table);
    int lp = 1;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const auto last = fb::readRow(db, tr,
                                      QStringLiteral("SELECT FIRST 1 LP, KOL_REJ FROM ") + t +
                                          QStringLiteral(" WHERE REJ=:REJ ORDER BY LP DESC"),
                                      {{QStringLiteral("REJ"), variantKey}});
        int column = 1;
        if (last) {
            lp = static_cast<int>(last->at(0).toInt()) + 1;
            // Continues from the KOL_REJ of the row with the highest LP, which need not be the
            // highest KOL_REJ. With LP 3 in column 12 and LP 4 in column 9, the new row gets LP 5
            // and column 10.
            column = static_cast<int>(last->at(1).toInt()) + 1;
        }
        fb::execute(db, tr,
                    QStringLiteral("INSERT INTO ") + t +
                        QStringLiteral("(REJ,LP,KOL_REJ,EDYCJA,KWOTA) VALUES(:REJ,:LP,:KOL,'T',0)"),
                    {{QStringLiteral("REJ"), variantKey},
                     {QStringLiteral("LP"), lp},
                     {QStringLiteral("KOL"), column}});
    });
    return lp;
}

void OpenCostTexts(data::DataSet& ds) {
    ds.close();
    ds.setSql(
        QStringLiteral("Select ID_SZABLON,TRESC FROM SLFVTRESC WHERE ID_SZABLON<>0 ORDER BY ID_SZABLON"));
    ds.open();
}

// Lists the registers other than registerNo, limited to purchase registers for kind Z and sales
// registers for S. Any other kind adds no condition, so registers of all types are listed.
void OpenOtherRegisters(data::DataSet& ds, const QString& kind, int registerNo) {
    ds.close();
    QString sql = QStringLiteral("Select Rej,NAZWA,TYP from REJESTRY WHERE REJ<>:REJ");
    if (kind.trimmed() == u"Z")
        sql += QStringLiteral(" AND ") + core::RegisterTypeCondition(core::RegisterKind::Purchase);
    else if (kind.trimmed() == u"S")
        sql += QStringLiteral(" AND ") + core::RegisterTypeCondition(core::RegisterKind::Sales);
    ds.setSql(sql + QStringLiteral(" order by REJ"));
    ds.setParam(QStringLiteral("REJ"), registerNo);
    ds.open();
}

void TemplateChoice::OpenCostTexts() {
    // The registers:: prefix is needed because the member function of the same name hides the free
    // one here.
    list_.openOrThrow(
        [](data::DataSet& ds, fb::Database&, fb::Transaction&) { registers::OpenCostTexts(ds); });
}

void TemplateChoice::OpenOtherRegisters(const QString& kind, int registerNo) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        registers::OpenOtherRegisters(ds, kind, registerNo);
    });
}

} // namespace registers
