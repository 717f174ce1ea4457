// The create-or-alter table engine: brings one table of the shared database up
// to its in-memory definition. It creates a missing table, or adds what an
// existing one lacks (columns, indexes, the primary key); it never drops or
// retypes a column, never drops an index and touches rows only through the
// fixed fix-up updates below.
#include "core/db/TableScripts.h"
#include "core/db/dBazaFB.h"

#include "base/model/IndexKinds.h"
#include "core/db/CatalogueSnapshot.h"

#include "base/interaction/Interaction.h"
#include "base/model/DefinicjaTabeli.h"
#include "core/db/SqlNames.h"
#include "core/helpers/Conversions.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"

#include <QSet>

namespace core {

namespace {

// Columns whose addition selects fix-ups of their table.
struct Marker {
    const char* table;
    const char* column;
    int marker;
};
constexpr Marker kMarkers[] = {
    {"KARTOD", "GMINA", 5},      {"KARTOD", "SORT_ZAM", 5},    {"KARTOD", "PARTHDI", 555},
    {"KARTOD", "INFO", 552},     {"KARTOD", "FAPDF", 551},     {"KARTOD", "FAKILKAWZ", 553},
    {"KARTOD", "KTO_PLACI", 55}, {"KARTOD", "TO_SKLEP", 55},   {"KARTOD", "CZY_DOSTAWCA", 55},
    {"REJSPRZ", "ZATW_POP", 1},  {"REJSPRZ", "PDF", 3},        {"REJSPRZ", "ANUL1", 11},
    {"REJSPRZ", "MOBLVAT", 2},   {"ZZAMSPRZ", "DATAWYSL", 22}, {"LRECEPT", "NCP", 31},
    {"RECEPTUR", "NCE", 31},     {"WS_ROBOTA", "TYPR", 5},
};

int markerOf(const QString& table, const QString& column) {
    for (const Marker& m : kMarkers)
        if (table == QLatin1String(m.table) && column == QLatin1String(m.column)) return m.marker;
    return 0;
}

// One fix-up group: its statements run together after columns were added.
struct FixUp {
    QStringList statements;
    QStringList dropPrefixes; // procedures dropped instead of an update
};

// The fix-ups of a table, in their fixed order. A group with a marker runs
// only when a column of that marker was added in this call; every marker
// added counts, not only the last one.
std::vector<FixUp> fixUpsFor(const QString& t, const QSet<int>& markers) {
    std::vector<FixUp> out;
    auto add = [&](bool cond, QStringList sts) {
        if (cond) out.push_back(FixUp{std::move(sts), {}});
    };
    const auto has = [&](int m) { return markers.contains(m); };
    const auto S = [](const char* s) { return QString::fromLatin1(s); };
    add(t == u"FKDEKR", {S("UPDATE FKDEKR SET AKTYWNY=1 WHERE AKTYWNY IS NULL")});
    add(t == u"FKMDEKR", {S("UPDATE FKMDEKR SET AKTYWNY=1 WHERE AKTYWNY IS NULL")});
    add(t == u"FKMDEKR", {S("UPDATE FKMDEKR SET REJ=0 WHERE REJ IS NULL")});
    add(t == u"FKMDEKR1", {S("UPDATE FKMDEKR1 SET REJ=0 WHERE REJ IS NULL")});
    add(t == u"ZL_CIECIE", {S("UPDATE ZL_CIECIE SET WSK=0 WHERE WSK IS NULL")});
    add(t == u"ZZAMSPRZ" && UsesWeeklyOrderPlanning() && has(22),
        {S("UPDATE ZZAMSPRZ SET DATAWYSL=DATA WHERE DATAWYSL IS NULL")});
    add(t == u"LRECEPT" && UsesRecipeCostPrices() && has(31),
        {S("UPDATE LRECEPT SET NCP=0 WHERE NCP IS NULL"), S("UPDATE LRECEPT SET SCP=0 WHERE SCP IS NULL")});
    add(t == u"RECEPTUR" && UsesRecipeCostPrices() && has(31),
        {S("UPDATE RECEPTUR SET NCE=0 WHERE NCE IS NULL"), S("UPDATE RECEPTUR SET SCE=0 WHERE SCE IS NULL"),
         S("UPDATE RECEPTUR SET WSK_ZC=0 WHERE WSK_ZC IS NULL")});
    add(t == u"MOB_WIZYTY", {S("UPDATE MOB_WIZYTY SET STATUS=0 WHERE STATUS IS NULL")});
    add(t == u"KIERUNKI", {S("UPDATE KIERUNKI SET NIEAKTYWNY=0 WHERE NIEAKTYWNY IS NULL")});
    add(t == u"REJESTRY", {S("UPDATE REJESTRY SET NIEAKTYWNY=0 WHERE NIEAKTYWNY IS NULL")});
    add(t == u"ZZAMSPRZ", {S("UPDATE ZZAMSPRZ SET WSK_ARCH=0 WHERE WSK_ARCH IS NULL")});
    add(t == u"ZZAMZAK", {S("UPDATE ZZAMZAK SET WSK_ARCH=0 WHERE WSK_ARCH IS NULL")});
    add(t == u"DEFBILRA", {S("UPDATE DEFBILRA SET BRAC0=0 WHERE BRAC0 IS NULL")});
    add(t == u"FADOPRZEL", {S("UPDATE FADOPRZEL SET ZREAL=0 WHERE ZREAL IS NULL")});
    add(t == u"WS_ROBOTA" && has(5), {S("UPDATE WS_ROBOTA SET TYPR='UF' WHERE TYPR IS NULL")});
    add(t == u"ZLEC_PR" && UsesRestitchingFlag(),
        {S("UPDATE ZLEC_PR SET PRZESZYCIE=0 WHERE PRZESZYCIE IS NULL")});
    add(t == u"ZAPLATY" && UsesMultiPlantMode(),
        {S("UPDATE ZAPLATY SET KLUCZ_CENTR=0 WHERE KLUCZ_CENTR IS NULL")});
    add(t == u"WAGA",
        {S("UPDATE WAGA SET KODW=0 WHERE KODW IS NULL"), S("UPDATE WAGA SET WSK_R=0 WHERE WSK_R IS NULL")});
    add(t == u"NAZCENY", {S("UPDATE NAZCENY SET IMPP=2 WHERE IMPP IS NULL")});
    add(t == u"FKMDEKR", {S("UPDATE FKMDEKR SET WARUN_KIER='' WHERE WARUN_KIER IS NULL"),
                          S("UPDATE FKMDEKR SET WARUN_GRUPY='' WHERE WARUN_GRUPY IS NULL")});
    add(t == u"MAGPART", {S("UPDATE MAGPART SET WSK_ARCH=0 WHERE WSK_ARCH IS NULL")});
    if (t == u"REJSPRZ") {
        // The sales-register fix-ups share one group.
        QStringList sts;
        if (has(1)) sts << S("UPDATE REJSPRZ SET ZATW_POP=0 WHERE ZATW_POP IS NULL");
        if (has(2)) sts << S("UPDATE REJSPRZ SET MOBLVAT=0 WHERE MOBLVAT IS NULL");
        if (has(11)) sts << S("UPDATE REJSPRZ SET ANUL1=0 WHERE ANUL1 IS NULL");
        if (has(3)) sts << S("UPDATE REJSPRZ SET PDF=0 WHERE PDF IS NULL");
        add(!sts.isEmpty(), sts);
    }
    if (t == u"KARTOD") {
        add(has(5), {S("UPDATE KARTOD SET SORT_ZAM=0 WHERE SORT_ZAM IS NULL")});
        QStringList m55{S("UPDATE KARTOD SET KTO_PLACI=0 WHERE KTO_PLACI IS NULL")};
        if (UsesContractorTradeTerms()) m55 << S("UPDATE KARTOD SET TO_SKLEP=0 WHERE TO_SKLEP IS NULL");
        add(has(55), m55);
        add(has(555), {S("UPDATE KARTOD SET RDHDI=0 WHERE RDHDI IS NULL"),
                       S("UPDATE KARTOD SET PARTHDI=0 WHERE PARTHDI IS NULL")});
        add(has(551), {S("UPDATE KARTOD SET FAPDF=0 WHERE FAPDF IS NULL")});
        add(has(553), {S("UPDATE KARTOD SET FAKILKAWZ=0 WHERE FAKILKAWZ IS NULL")});
        if (has(552)) out.push_back(FixUp{{}, {S("P_TSPRZ"), S("P_BODYFA")}});
    }
    return out;
}

// The DEFAULT that lets a required column be added to a table with rows:
// existing rows take it instead of a NULL the server would refuse.
QString defaultForRequired(const QString& type) {
    const QString t = type.trimmed().toUpper();
    if (t.contains(QStringLiteral("DEFAULT"))) return {};
    if (t.startsWith(QStringLiteral("VARCHAR")) || t == u"DOM_KONTO" || t == u"DOM_ASORT" ||
        t == u"DOM_MAG" || t == u"DOM_GRAS" || t == u"DOM_NRFA" || t == u"DOM_OPERATOR" || t == u"DOM_MEMO")
        return QStringLiteral(" DEFAULT ''");
    // The zero date stands for a missing date.
    if (t == u"DATE") return QStringLiteral(" DEFAULT '1899-12-30'");
    if (t == u"TIMESTAMP") return QStringLiteral(" DEFAULT '1899-12-30 00:00:00'");
    return QStringLiteral(" DEFAULT 0");
}

QString defaultByCode(int code) {
    if (code == schema::ftString) return QStringLiteral(" DEFAULT ''");
    if (code == schema::ftInteger || code == schema::ftFloat || code == schema::ftCurrency)
        return QStringLiteral(" DEFAULT 0");
    return {};
}

// The index's field names, upper case, each in double quotes, joined by commas.
QString quotedFieldList(const QString& fields) {
    QStringList pieces;
    SplitString(fields.toUpper(), u';', pieces);
    QStringList quoted;
    for (const QString& p : pieces) {
        const QString f = p.trimmed();
        if (f.isEmpty()) continue;
        quoted << u'"' + checkedIdentifier(f) + u'"';
    }
    return quoted.join(u',');
}

QStringList fieldNames(const QString& fields) {
    QStringList pieces, out;
    SplitString(fields.toUpper(), u';', pieces);
    for (const QString& p : pieces)
        if (!p.trimmed().isEmpty()) out << p.trimmed();
    return out;
}

// One column of an existing table as the catalogue has it.
struct ColumnInfo {
    bool required = false;
};

// Reads the table's columns; empty when the table does not exist.
std::map<QString, ColumnInfo> readColumns(TdmBazaFB& dm, const QString& table) {
    std::map<QString, ColumnInfo> cols;
    TdmBazaFB::CatalogueReader read(dm);
    if (const CatalogueSnapshot* s = read.snapshot()) {
        const QHash<QString, bool> columns = s->columns.value(table);
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            cols[it.key()].required = it.value();
        return cols;
    }
    fb::Query q(read.database(), read.transaction());
    q.setSql(QStringLiteral(
        "SELECT UPPER(TRIM(RF.RDB$FIELD_NAME)) AS NAZWA, COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) AS "
        "WYM "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = :N"));
    q.setParam(QStringLiteral("N"), table);
    for (q.open(); !q.eof(); q.next())
        cols[q.field(QStringLiteral("NAZWA")).toString()].required =
            q.field(QStringLiteral("WYM")).toInt() != 0;
    return cols;
}

bool tableExists(TdmBazaFB& dm, const QString& table) {
    return TdmBazaFB::CatalogueReader(dm).table(table);
}

// A connection work table that an older check made as a table of the
// database is dropped, so that it is made again as a global temporary table.
// Its rows are only logins' work rows, made again on every run. While another
// connection uses it the drop fails quietly and the table stays as it is.
void dropSharedWorkTable(TdmBazaFB& dm, const QString& name) {
    bool shared = false;
    {
        TdmBazaFB::CatalogueReader read(dm);
        fb::Query q(read.database(), read.transaction());
        // RDB$RELATION_TYPE 0 is a table of the database; 4 and 5 are temporary ones.
        q.setSql(QStringLiteral("SELECT COALESCE(RDB$RELATION_TYPE, 0) FROM RDB$RELATIONS "
                                "WHERE RDB$RELATION_NAME = :N"));
        q.setParam(QStringLiteral("N"), name.trimmed().toUpper());
        q.open();
        shared = !q.eof() && q.field(0).toInt() == 0;
        q.unprepare();
    }
    if (!shared) return;
    // The procedures that read the table hold it: they go first and are made
    // again by the procedure stage of the same check.
    QStringList readers;
    {
        TdmBazaFB::CatalogueReader read(dm);
        fb::Query q(read.database(), read.transaction());
        q.setSql(QStringLiteral("SELECT DISTINCT TRIM(RDB$DEPENDENT_NAME) FROM RDB$DEPENDENCIES "
                                "WHERE RDB$DEPENDED_ON_NAME = :N AND RDB$DEPENDENT_TYPE = 5"));
        q.setParam(QStringLiteral("N"), name.trimmed().toUpper());
        for (q.open(); !q.eof(); q.next())
            readers << q.field(0).toString();
        q.unprepare();
    }
    for (const QString& p : readers)
        dm.ExecSQL(QStringLiteral("DROP PROCEDURE ") + checkedIdentifier(p).toUpper());
    dm.ExecSQL(QStringLiteral("DROP TABLE ") + checkedIdentifier(name).toUpper());
}

QSet<QString> readIndexNames(TdmBazaFB& dm) {
    TdmBazaFB::CatalogueReader read(dm);
    if (const CatalogueSnapshot* s = read.snapshot()) return s->indexes;
    QSet<QString> names;
    fb::Query q(read.database(), read.transaction());
    q.setSql(QStringLiteral(
        "select Upper(Trim(rdb$index_name)) as nazwa from rdb$indices where rdb$index_name not like 'RDB%'"));
    for (q.open(); !q.eof(); q.next())
        names.insert(q.field(0).toString());
    return names;
}

bool hasPrimaryKey(TdmBazaFB& dm, const QString& table) {
    TdmBazaFB::CatalogueReader read(dm);
    if (const CatalogueSnapshot* s = read.snapshot()) return s->primaryKeys.contains(table);
    fb::Query q(read.database(), read.transaction());
    q.setSql(
        QStringLiteral("Select rdb$relation_name from rdb$relation_constraints where rdb$relation_name = :N "
                       "and rdb$constraint_type = 'PRIMARY KEY'"));
    q.setParam(QStringLiteral("N"), table);
    q.open();
    return !q.eof();
}

} // namespace

bool NeedsPolishCollation(const QString& column) {
    const QString c = column.toUpper();
    return c.contains(QStringLiteral("NAZWA")) || c.contains(QStringLiteral("MIEJSCE")) ||
           c.contains(QStringLiteral("ULICA"));
}

bool HasContractorGroupColumn(const QString& table) {
    return table == u"KARTOD" || table == u"ODSETKI" || table == u"BLOKADY" || table == u"GRUPYK";
}

bool UsesLedgerAccountDomain(const QString& table) {
    static const QStringList others = {
        QStringLiteral("NASZBANK"), QStringLiteral("SZABLONY"),   QStringLiteral("PARAG_KONTA"),
        QStringLiteral("DEFPRZEL"), QStringLiteral("TKR"),        QStringLiteral("BENEF"),
        QStringLiteral("BENEF_KD"), QStringLiteral("DEFWYCIAGI"), QStringLiteral("FA_KSEF")};
    return !others.contains(table);
}

QString ColumnType(const QString& table, const QString& field, int code, int size, bool newTable) {
    QString type;
    switch (code) {
    case schema::ftString:
        type = QStringLiteral("VARCHAR(%1)").arg(size);
        break;
    case schema::ftInteger:
        type = newTable ? QStringLiteral("dom_INT") : QStringLiteral("INTEGER");
        break;
    case schema::ftFloat:
    case schema::ftCurrency:
        type = QStringLiteral("DOM_FLOAT");
        break;
    case schema::ftDate:
        type = QStringLiteral("DATE ");
        break;
    case schema::ftDateTime:
        type = QStringLiteral("TIMESTAMP ");
        break;
    case schema::ftSmallint:
    case schema::ftBoolean:
        type = QStringLiteral("SMALLINT DEFAULT 0");
        break;
    case schema::ftMemo:
        type = QStringLiteral("DOM_MEMO");
        break;
    default:
        break;
    }
    const QString n = field.toUpper();
    const QString groupAdded = QStringLiteral("VARCHAR(%1)").arg(ParamStore().GoodsGroupLength());
    if (n == u"ASORT") type = QStringLiteral("DOM_ASORT");
    if (n == u"KONTO" && UsesLedgerAccountDomain(table)) type = QStringLiteral("DOM_KONTO");
    if (n == u"STAWKA_VAT") type = QStringLiteral("DOM_STVAT");
    if ((n == u"MAGAZYN" || n == u"KIERUNEK") && !KeepsWarehouseColumnTypes())
        type = QStringLiteral("DOM_MAG");
    if (n == u"KIER" || n == u"KIER_ZWR") type = QStringLiteral("DOM_MAG");
    if (n == u"GPS_X" || n == u"GPS_Y") type = QStringLiteral("NUMERIC(15,8)");
    if (n == u"KURS" || n.startsWith(QStringLiteral("KURS_")) || n == u"PRZELICZ" || n == u"PRZEL_KG")
        type = QStringLiteral("NUMERIC(15,6)");
    if (newTable && n == u"CZAS_PRZEL") type = QStringLiteral("NUMERIC(18,10)");
    if (newTable && n == u"GODZ" && table == u"PLAN_GRUPY") type = QStringLiteral("NUMERIC(18,10)");
    if (n == u"GRUPA" && !HasContractorGroupColumn(table))
        type = newTable ? QStringLiteral("DOM_GRAS") : groupAdded;
    if (n == u"GRUPA_AS") type = newTable ? QStringLiteral("DOM_GRAS") : groupAdded;
    if (n == u"NR_DOK" || n == u"DOK_ZAK" || n == u"NR_ZAMOW" || n == u"NUMFAK" || n == u"NUMPOFAK" ||
        n == u"PARTIA")
        type = QStringLiteral("DOM_NRFA");
    if (n == u"OPERATOR" && table != u"KORFAMK") type = QStringLiteral("DOM_OPERATOR");
    return type;
}

bool IsConnectionWorkTable(const QString& table) {
    static const QSet<QString> tables{
        QStringLiteral("TEMP_WYDRFK1"), QStringLiteral("TEMP_S4I5"),  QStringLiteral("TEMP_SPRZ1"),
        QStringLiteral("TEMP_ANAL"),    QStringLiteral("TEMP_AZOB"),  QStringLiteral("TEMP_PSALDO"),
        QStringLiteral("TEMP_PSFW"),    QStringLiteral("TEMP_FAKNP"), QStringLiteral("TEMP_FAKNP1"),
        QStringLiteral("TEMP_AUTOKS2"), QStringLiteral("TEMP_PSFK"),  QStringLiteral("TEMP_KOD")};
    return tables.contains(table.trimmed().toUpper());
}

bool IsTransactionWorkTable(const QString& table) {
    static const QSet<QString> tables{QStringLiteral("TEMP_PORFAPZ"), QStringLiteral("TEMP_PORRZWIND"),
                                      QStringLiteral("TEMP_DDEK"), QStringLiteral("TEMP_KIER"),
                                      QStringLiteral("TEMP_ALN")};
    return tables.contains(table.trimmed().toUpper());
}

// "CREATE INDEX", or "CREATE DESCENDING INDEX" for an index of that kind.
static QString indexVerb(const schema::TIndex& ix) {
    return ix.Kind == schema::ixDescending ? QStringLiteral("CREATE DESCENDING INDEX")
                                           : QStringLiteral("CREATE INDEX");
}

QString NewTableScript(const QString& name, const schema::TDefinicjaTabeli& def, QString* error) {
    checkedIdentifier(name);
    const bool transactionRows = IsTransactionWorkTable(name);
    const bool connectionRows = IsConnectionWorkTable(name) || transactionRows;
    // A global temporary table keeps its rows until the connection or the
    // transaction ends.
    const QString end = transactionRows  ? QStringLiteral(") ON COMMIT DELETE ROWS;#")
                        : connectionRows ? QStringLiteral(") ON COMMIT PRESERVE ROWS;#")
                                         : QStringLiteral(");#");
    QStringList lines;
    lines << (connectionRows ? QStringLiteral("CREATE GLOBAL TEMPORARY TABLE \"")
                             : QStringLiteral("CREATE TABLE \"")) +
                 name + QStringLiteral("\" (");
    const auto& fields = def.Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        const schema::Tpole& f = fields[i];
        const QString fname = checkedIdentifier(f.Name).toUpper();
        const QString type = ColumnType(name, fname, f.FieldType, f.Size, true);
        if (type.isEmpty()) {
            if (error)
                *error = QStringLiteral("Nie jest zdefiniowany typ pola dla :") + f.Name +
                         QStringLiteral("  w tabeli ") + name;
            return {};
        }
        QString line = u'"' + fname + QStringLiteral("\" ") + type;
        line += f.Required ? QStringLiteral(" NOT NULL ") : defaultByCode(f.FieldType);
        if (f.FieldType == schema::ftString && NeedsPolishCollation(fname))
            line += QStringLiteral(" COLLATE PXW_PLK");
        if (i + 1 < fields.size()) line += u',';
        lines << line;
    }
    bool closed = false;
    bool first = true;
    for (const schema::TIndex& ix : def.Indexes()) {
        if (first && ix.Kind == schema::ixPrimaryKey) {
            lines << QStringLiteral(", PRIMARY KEY (") + quotedFieldList(ix.Fields) + u')' + end;
            closed = true;
        } else {
            if (!closed) {
                lines << (connectionRows ? end : QStringLiteral(")#"));
                closed = true;
            }
            lines << indexVerb(ix) + QStringLiteral(" \"") + checkedIdentifier(ix.Name.trimmed()) +
                         QStringLiteral("\" ON \"") + name + QStringLiteral("\" (") +
                         quotedFieldList(ix.Fields) + QStringLiteral(");#");
        }
        first = false;
    }
    if (!closed) lines << end;
    return lines.join(u'\n');
}

void TdmBazaFB::CreateOrAlterTable(const QString& name, const schema::TDefinicjaTabeli& def,
                                   const QString& extraScript) {
    checkedIdentifier(name);
    if (IsConnectionWorkTable(name) || IsTransactionWorkTable(name)) dropSharedWorkTable(*this, name);
    if (!tableExists(*this, name)) {
        QString error;
        const QString script = NewTableScript(name, def, &error);
        if (!error.isEmpty()) {
            interaction().message(error);
            return;
        }
        RunScript(script);
        if (!extraScript.trimmed().isEmpty()) RunScript(extraScript);
        if (name == u"NAZCENY")
            RunScript(QStringLiteral("INSERT INTO NAZCENY(LP,ID,NAZWA) VALUES(1,'1','CENA_1');#"));
        RegisterTable(name);
        return;
    }

    // Missing columns, in definition order, as one statement. A name defined
    // twice is added once.
    std::map<QString, ColumnInfo> columns = readColumns(*this, name);
    QString addition;
    QSet<int> markers;
    for (const schema::Tpole& f : def.Fields()) {
        const QString fname = checkedIdentifier(f.Name).toUpper();
        if (columns.count(fname)) continue;
        columns[fname].required = f.Required != 0;
        const QString type = ColumnType(name, fname, f.FieldType, f.Size, false);
        QString clause = QStringLiteral(" ADD ") + fname + u' ' + type;
        if (f.Required) {
            clause += defaultForRequired(type) + QStringLiteral(" NOT NULL ");
        } else {
            clause += defaultByCode(f.FieldType);
            if (f.FieldType == schema::ftString && NeedsPolishCollation(fname))
                clause += QStringLiteral(" COLLATE PXW_PLK");
        }
        addition += (addition.isEmpty() ? QString() : QStringLiteral(",")) + clause;
        if (int m = markerOf(name, fname)) markers.insert(m);
    }
    if (!addition.isEmpty()) {
        // A refused addition is reported by the runner; the rest of the
        // table's upgrade still runs.
        RunScript(QStringLiteral("ALTER TABLE ") + name + addition + QStringLiteral(";#"));
        for (const FixUp& fx : fixUpsFor(name, markers)) {
            if (!fx.statements.isEmpty())
                RunScript(fx.statements.join(QStringLiteral(";#\n")) + QStringLiteral(";#"));
            for (const QString& prefix : fx.dropPrefixes)
                DropProceduresByPrefix(prefix);
        }
        columns = readColumns(*this, name);
    }

    // Missing indexes: a name taken anywhere in the database is not created again.
    QSet<QString> indexNames = readIndexNames(*this);
    for (const schema::TIndex& ix : def.Indexes()) {
        if (ix.Kind == schema::ixPrimaryKey) continue;
        const QString ixName = checkedIdentifier(ix.Name.trimmed());
        if (indexNames.contains(ixName.toUpper())) continue;
        indexNames.insert(ixName.toUpper());
        try {
            RunScript(indexVerb(ix) + u' ' + ixName + QStringLiteral(" ON ") + name + QStringLiteral(" (") +
                      quotedFieldList(ix.Fields) + QStringLiteral(");#"));
        } catch (const std::exception&) {
            // Anything the runner does not report itself must not stop the walk.
        }
    }

    // The primary key, when the table has none. Its columns must be required
    // before the server accepts it.
    for (const schema::TIndex& ix : def.Indexes()) {
        if (ix.Kind != schema::ixPrimaryKey) continue;
        if (hasPrimaryKey(*this, name)) continue;
        QString script;
        for (const QString& col : fieldNames(ix.Fields)) {
            auto it = columns.find(col);
            if (it != columns.end() && !it->second.required)
                script += QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" ALTER ") +
                          checkedIdentifier(col) + QStringLiteral(" SET NOT NULL;#\n");
        }
        script += QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" ADD PRIMARY KEY (") +
                  quotedFieldList(ix.Fields) + QStringLiteral(");#");
        RunScript(script);
    }

    // The key sequence and trigger of an existing table are not created or
    // restarted again; only its CREATE OR ALTER statements run.
    if (!extraScript.trimmed().isEmpty()) RunCreateOrAlterScript(extraScript);
    RegisterTable(name);
}

void TdmBazaFB::DropProceduresByPrefix(const QString& prefix) {
    QStringList names;
    try {
        fb::Transaction tr(db_);
        fb::Query q(db_, tr);
        q.setSql(QStringLiteral("Select DISTINCT RDB$PROCEDURE_NAME AS NAZWA  from RDB$PROCEDURES WHERE "
                                "Upper(RDB$PROCEDURE_NAME) LIKE :PP"));
        q.setParam(QStringLiteral("PP"), prefix + u'%');
        for (q.open(); !q.eof(); q.next())
            names << q.field(0).toString().trimmed().toUpper();
        tr.commit();
    } catch (const fb::Error& e) {
        interaction().message(e.text());
        return;
    }
    // LIKE only narrows the list ("_" is a wildcard there); the exact prefix decides.
    for (const QString& n : names)
        if (n.startsWith(prefix) && fb::isPlainIdentifier(n))
            RunScript(QStringLiteral("DROP PROCEDURE ") + n + QStringLiteral(";#"));
}

void TdmBazaFB::RegisterTable(const QString& name) {
    try {
        // Most tables are registered already: only a missing row costs a write.
        {
            CatalogueReader read(*this);
            if (const CatalogueSnapshot* s = read.snapshot(); s && s->registeredTables)
                if (s->registeredTables->contains(name.toUpper())) return;
            if (pendingRegistrations_.contains(name.toUpper())) return;
            if (fb::exists(db_, read.transaction(),
                           QStringLiteral("SELECT 1 FROM LPROC WHERE KTO = 'MA' AND TYP = 'TB' AND "
                                          "UPPER(NAZWA) = UPPER(:N)"),
                           {{QStringLiteral("N"), name}}))
                return;
        }
    } catch (const std::exception&) {
        // The registry is a convenience of the grant script: a failure to
        // register (no LPROC yet, a name too long for it) changes nothing else.
        return;
    }
    // A stage writes its tables' rows together, at its end or before the grants read them.
    pendingRegistrations_ << name.toUpper();
    if (!InObjectStage()) WritePendingRegistrations();
}

void TdmBazaFB::WritePendingRegistrations() {
    QStringList names;
    names.swap(pendingRegistrations_);
    if (names.isEmpty()) return;
    const auto insert = [this](const QStringList& batch) {
        fb::Transaction tr(db_);
        fb::Query known(db_, tr), add(db_, tr);
        known.setSql(QStringLiteral(
            "SELECT 1 FROM LPROC WHERE KTO = 'MA' AND TYP = 'TB' AND UPPER(NAZWA) = UPPER(:N)"));
        add.setSql(QStringLiteral("INSERT INTO LPROC (KTO, TYP, NAZWA) VALUES ('MA', 'TB', :N)"));
        for (const QString& n : batch) {
            known.setParam(QStringLiteral("N"), n);
            known.open();
            const bool there = !known.eof();
            known.close();
            if (there) continue;
            add.setParam(QStringLiteral("N"), n);
            add.execute();
        }
        known.unprepare();
        add.unprepare();
        tr.commit();
        // A row of the registry is no change of the catalogue: the stage's copy keeps standing.
        if (snapshot_ && snapshot_->registeredTables)
            for (const QString& n : batch)
                snapshot_->registeredTables->insert(n);
    };
    try {
        insert(names);
        return;
    } catch (const std::exception&) {
        // One refused row (a name too long for the registry) must not keep the others out.
    }
    for (const QString& n : names) {
        try {
            insert({n});
        } catch (const std::exception&) {
        }
    }
}

} // namespace core
