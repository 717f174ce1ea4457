// Generators, their start values and the tables' row counts.
#include "admin/server/Generators.h"

#include "admin/server/ServerObjects.h"
#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/SmallHelpers.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace admin {

namespace {

// Looks for "FK_" anywhere in the name and in capitals only. The answer decides both the added
// step and the update of WERSJA.
bool isLedgerGenerator(const QString& name) {
    return name.contains(QStringLiteral("FK_"));
}

// The generator's value now, or nothing when it cannot be read.
std::optional<qint64> currentValue(core::TdmBazaFB& dm, const QString& generator) {
    try {
        // A step of 0 reads the generator without moving it, and rdb$database holds exactly one
        // row, so the function is called once.
        const auto row =
            fb::readRow(dm.IBDatabaseZORV(), QStringLiteral("Select Gen_ID(") + QuotedName(generator) +
                                                 QStringLiteral(", 0) AS ID from rdb$database"));
        if (row) return row->at(0).toInt();
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
    }
    return std::nullopt;
}

void setOne(core::TdmBazaFB& dm, const QString& generator, qint64 value) {
    // Each statement ends in ";#", the "#" closing a piece of the script. For a ledger generator
    // the same value also goes into INIC_GEN_FK, and as the UPDATE has no WHERE it reaches every
    // row of WERSJA.
    QString script = QStringLiteral("ALTER SEQUENCE ") + QuotedName(generator) +
                     QStringLiteral(" RESTART WITH ") + QString::number(value) + QStringLiteral(";#");
    if (isLedgerGenerator(generator))
        script += QStringLiteral("\nUPDATE WERSJA SET INIC_GEN_FK=") + QString::number(value) +
                  QStringLiteral(";#");
    dm.RunScript(script);
}

bool administrator() {
    return core::g().IsAdministrator;
}

} // namespace

QStringList ProgramGenerators(core::TdmBazaFB& dm) {
    return fb::readNames(
        dm.IBDatabaseZORV(),
        QStringLiteral("Select DISTINCT TRIM(RDB$GENERATOR_NAME) AS NAZWA FROM RDB$GENERATORS "
                       "WHERE RDB$GENERATOR_NAME NOT STARTING WITH 'RDB' "
                       "AND RDB$GENERATOR_NAME STARTING WITH 'G' ORDER BY 1"));
}

std::optional<qint64> ShopStartValue(int shop) {
    // The text is "1", the shop in at least two digits and seven zeros, so shops lie 10 000 000
    // apart: shop 5 gives 1050000000 and shop 6 gives 1060000000. Shop 99 gives 1990000000, which
    // still fits an int. Shop 100 gives 11000000000, which does not, and the answer is empty.
    const QString text = QStringLiteral("1") + QStringLiteral("%1").arg(shop, 2, 10, QLatin1Char('0')) +
                         QStringLiteral("0000000");
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

qint64 GeneratorStartValue(const QString& generator, qint64 start, qint64 ledgerStep) {
    // With shop 5 and a step of 5000000 a ledger generator starts at 1055000000, halfway to the
    // start of the next shop.
    return isLedgerGenerator(generator) ? start + ledgerStep : start;
}

void SetGeneratorStarts(core::TdmBazaFB& dm, const QStringList& generators, qint64 start, qint64 ledgerStep) {
    for (const QString& g : generators) {
        // This generator keeps its value even when it is in the list, however its name is spelled
        // in case.
        if (g.trimmed().compare(kOperatorIdGenerator, Qt::CaseInsensitive) == 0) continue;
        setOne(dm, g.trimmed(), GeneratorStartValue(g, start, ledgerStep));
    }
}

bool AskGeneratorStarts(core::TdmBazaFB& dm,
                        const std::function<std::optional<QStringList>(const QStringList&)>& choose) {
    if (!administrator()) return false;
    QStringList generators;
    try {
        // The names are read before anything is asked, so a database error ends the matter with no
        // question shown.
        generators = ProgramGenerators(dm);
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
    qint64 start = 0;
    // This step serves the first two cases below, which also take the whole list of generators;
    // the last case replaces both.
    qint64 ledgerStep = 5000000;
    if (core::IsMultiDatabaseGroup()) {
        start = 500000000;
        if (!core::AskInteger(QStringLiteral("Startowy licznik generatorów"),
                              QStringLiteral("Wprowadź licznik generatorów(>100 000 000)"), start))
            return false;
    } else if (core::UsesShops()) {
        // The question starts from 0, and 0 is no shop: leaving it there ends without a message,
        // like a cancel.
        qint64 shop = 0;
        if (!core::AskInteger(QStringLiteral("Numer sklepu "), QStringLiteral("Numer sklepu(1 .. n)"),
                              shop) ||
            shop == 0)
            return false;
        const std::optional<qint64> value = ShopStartValue(static_cast<int>(shop));
        if (!value) {
            core::interaction().message(QStringLiteral("Numer sklepu ") + QString::number(shop) +
                                            QStringLiteral(" daje licznik poza zakresem liczb całkowitych"),
                                        QString(), core::MsgIcon::Error);
            return false;
        }
        start = *value;
    } else {
        start = 200000000;
        if (!core::AskInteger(QStringLiteral("Startowy licznik generatorów"),
                              QStringLiteral("Wprowadź licznik generatorów(>100 000 000)"), start))
            return false;
        // Without a chooser nothing counts as chosen, so this case then always ends here with no
        // generator changed.
        const std::optional<QStringList> chosen = choose ? choose(generators) : std::nullopt;
        if (!chosen || chosen->isEmpty()) return false;
        generators = *chosen;
        // With the proposed start of 200000000 the ledger generators begin at 250000000.
        ledgerStep = 50000000;
    }
    {
        // The inner block ends the wait cursor before the closing message appears.
        core::WaitCursor busy;
        SetGeneratorStarts(dm, generators, start, ledgerStep);
    }
    core::interaction().message(QStringLiteral("Generatory ustawione"));
    return true;
}

bool AskGeneratorValue(core::TdmBazaFB& dm, const QString& generator) {
    if (!administrator()) return false;
    const QString name = generator.trimmed();
    const std::optional<qint64> now = currentValue(dm, name);
    if (!now) return false;
    qint64 value = *now;
    if (!core::AskInteger(QStringLiteral("Ustawianie generatora"),
                          QStringLiteral("Wprowadź nową wartość generatora dla ") + name + u'(' +
                              QString::number(*now) + u')',
                          value))
        return false;
    // The entered value is used as it stands, with no ledger step added and no generator left out.
    // For a ledger generator setOne still updates WERSJA.
    setOne(dm, name, value);
    core::interaction().message(QStringLiteral("Generator ustawiony"));
    return true;
}

QStringList LaggingGenerators(core::TdmBazaFB& dm, const QStringList& generators, const QStringList& tables) {
    QStringList lines;
    const QString prefix = QStringLiteral("GNKL_");
    for (const QString& g : generators) {
        const QString name = g.trimmed().toUpper();
        if (!name.startsWith(prefix)) continue;
        // The table is what follows the prefix, 20 characters at most: "GNKL_TOWAR" gives "TOWAR".
        // It is compared in capitals, so the names in tables must be in capitals too.
        const QString table = name.mid(prefix.size(), 20).trimmed().toUpper();
        if (!tables.contains(table)) continue;
        const std::optional<qint64> value = currentValue(dm, name);
        if (!value) continue;
        qint64 highest = 0;
        try {
            const auto row = fb::readRow(
                dm.IBDatabaseZORV(), QStringLiteral("Select MAX(KLUCZ) As KLUCZ FROM ") + QuotedName(table));
            // MAX over an empty table gives a row with null: there is no key to compare with.
            if (!row || row->at(0).isNull()) continue;
            highest = row->at(0).toInt();
        } catch (const fb::Error&) {
            continue; // a table without KLUCZ has nothing to lag behind
        }
        // Equal values are in order, as the next key drawn is one higher. With the generator at 95
        // and the highest key at 100, the next key would be 96, which may already be taken, so the
        // table is listed.
        if (*value < highest)
            lines << table.rightJustified(15, u' ') + QStringLiteral("->  KLUCZ_TBL:") +
                         QString::number(highest) + QStringLiteral("   KLUCZ_GEN:") +
                         QString::number(*value) + QStringLiteral("   ") + name;
    }
    return lines;
}

QString WriteLaggingReport(const QStringList& lines) {
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    return WriteTempTextFile(QStringLiteral("ZleGen.TXT"), text);
}

void GrantGeneratorUsage(core::TdmBazaFB& dm, const QStringList& generators,
                         const std::function<void(const QString&)>& status) {
    if (!administrator()) return;
    for (const QString& g : generators) {
        if (status) status(g);
        // Each grant has its own try, so one that fails does not keep the following generators
        // from theirs.
        try {
            dm.ExecSQL(QStringLiteral("GRANT USAGE ON SEQUENCE ") + QuotedName(g) +
                       QStringLiteral(" to ROLE ADMINISTRATOR"));
        } catch (const std::exception&) {
            // Silent: a grant held already is no news.
        }
    }
}

// A null parameter counts all tables. The bars on both sides make a name match whole: with
// "|TOWARY|" the table TOWAR is not found. Views are left out, and so is TABELA1 even when chosen.
// Only tables with rows are returned, because SUSPEND is reached only for a count other than 0.
QString RecordCountBlock() {
    // Names are quoted into the counting statement whatever their length; a
    // chosen list comes as one text, each name between "|".
    return QStringLiteral("EXECUTE BLOCK (WYBRANE BLOB SUB_TYPE TEXT = ?)\n"
                          "RETURNS (NAZWA VARCHAR(63), IL_REK BIGINT)\n"
                          "AS\n"
                          "BEGIN\n"
                          "  FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS\n"
                          "      WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL\n"
                          "      ORDER BY RDB$RELATION_NAME INTO :NAZWA DO\n"
                          "  BEGIN\n"
                          "    IF (UPPER(NAZWA) <> 'TABELA1' AND (WYBRANE IS NULL\n"
                          "        OR POSITION('|' || NAZWA || '|' IN WYBRANE) > 0)) THEN\n"
                          "    BEGIN\n"
                          "      EXECUTE STATEMENT 'SELECT COUNT(*) FROM \"' || REPLACE(NAZWA, '\"', '\"\"') "
                          "|| '\"' INTO :IL_REK;\n"
                          "      IF (IL_REK <> 0) THEN SUSPEND;\n"
                          "    END\n"
                          "  END\n"
                          "END");
}

bool CountRecords(core::TdmBazaFB& dm, const QStringList& chosen, data::DataSet& into) {
    // Earlier rows and fields of the data set are dropped. The two fields defined here must keep
    // the order of the block's output, as the values are copied by position.
    into.close();
    into.clearFieldDefs();
    into.addFieldDef(QStringLiteral("NAZWA"), data::FieldKind::String, 63);
    into.addFieldDef(QStringLiteral("IL_REK"), data::FieldKind::LargeInt);
    into.open();
    core::WaitCursor busy;
    fb::Database& db = dm.IBDatabaseZORV();
    try {
        fb::inOwnTransaction(
            db,
            [&](fb::Transaction& tr) {
                fb::Query q(db, tr);
                q.setSql(RecordCountBlock());
                // An empty choice means every table, not none.
                if (chosen.isEmpty()) {
                    q.setParam(0, fb::Value());
                } else {
                    QStringList names;
                    for (const QString& c : chosen)
                        names << c.trimmed();
                    // The list A and B becomes "|A|B|"; the outer bars let the first and last
                    // names match as well.
                    q.setParam(0, fb::Value(u'|' + names.join(u'|') + u'|'));
                }
                for (q.open(); !q.eof(); q.next()) {
                    into.append();
                    into.setValue(0, q.field(0));
                    into.setValue(1, q.field(1));
                    into.post();
                }
                q.close();
            },
            fb::ReadOnlyOptions());
    } catch (const fb::Error& e) {
        // Closing takes away rows already copied before the error, so no partial count is left to
        // be shown.
        into.close();
        core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
        return false;
    }
    // Appending leaves the last row current, so the set is moved back to its start for the caller.
    into.first();
    return true;
}

QString ProcedureCreationText(qint64 count) {
    return QStringLiteral("Było już wykonanych ") + QString::number(count) +
           QStringLiteral(" CREATE PROCEDURE\r\n Limit jest 32839");
}

qint64 ProcedureCreations(core::TdmBazaFB& dm) {
    // The step of 0 only reads, so asking does not raise the count. The unquoted alias Ile comes
    // back from the server in capitals, hence "ILE".
    return dm.QueryInteger(QStringLiteral(" select gen_id(rdb$procedures,0) As Ile from rdb$database "),
                           QStringLiteral("ILE"));
}

} // namespace admin
