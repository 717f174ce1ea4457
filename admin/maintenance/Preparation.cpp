#include "admin/maintenance/Preparation.h"

#include "admin/server/ServerObjects.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"
#include "update/ProgramUpdate.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace admin {

namespace {

QString ident(const QString& name) {
    return QuotedName(name.toUpper());
}

} // namespace

TablePreparation::TablePreparation(core::TdmBazaFB& dm, QString year) : dm_(dm), year_(std::move(year)) {}

void TablePreparation::exec(const QString& sql) {
    issued_ << sql;
    dm_.ExecSQL(sql);
}

bool TablePreparation::tryExec(const QStringList& statements) {
    for (const QString& sql : statements) {
        issued_ << sql;
        if (!fb::tryInOwnTransaction(dm_.IBDatabaseZORV(), [&](fb::Transaction& tr) {
                fb::execute(dm_.IBDatabaseZORV(), tr, sql);
            }))
            return false;
    }
    return true;
}

int TablePreparation::count(const QString& sql) {
    issued_ << sql;
    try {
        const auto row = fb::readRow(dm_.IBDatabaseZORV(), sql);
        return row ? static_cast<int>(row->at(0).toInt()) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

QStringList TablePreparation::Run() {
    issued_.clear();
    const QString y = year_;
    exec(QStringLiteral("update mdostawy set nr=klucz where nr is null"));
    exec(QStringLiteral("ALTER TABLE benef ALTER COLUMN konto TYPE varchar(40)"));
    exec(QStringLiteral("ALTER TABLE fa_pef ALTER COLUMN konto TYPE varchar(30)"));
    exec(QStringLiteral("ALTER TABLE obcyas ALTER COLUMN kod_odb TYPE DOM_ASORT"));
    exec(QStringLiteral("ALTER TABLE log_obcyas ALTER COLUMN kod_odb TYPE DOM_ASORT"));
    exec(QStringLiteral("UPDATE kartas") + y + QStringLiteral(" SET nazwa2='' where nazwa2 is null"));
    if (count(QStringLiteral("select nr_skrypt from wersja where lp=1")) >= 5) return issued_;
    oneTimeCorrections();
    return issued_;
}

void TablePreparation::oneTimeCorrections() {
    const QString y = year_;
    auto& ui = core::interaction();
    exec(QStringLiteral("update split_hist set operator='' where operator is null"));
    if (core::UsesMultiplePriceNumbers()) {
        const QStringList relations =
            fb::readNames(dm_.IBDatabaseZORV(),
                          QStringLiteral("SELECT DISTINCT TRIM(RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS "
                                         "WHERE RDB$FIELD_NAME = 'NRCENY' ORDER BY 1"));
        for (const QString& r : relations)
            exec(QStringLiteral("ALTER TABLE ") + ident(r) +
                 QStringLiteral(" ALTER COLUMN NRCENY TYPE VARCHAR(5)"));
    }
    if (count(QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'DOM_INT'")) == 0)
        exec(QStringLiteral("CREATE DOMAIN DOM_INT AS INTEGER default 0"));
    ui.processEvents();

    const int numberLength = count(QStringLiteral(
        "SELECT COALESCE(MAX(RDB$CHARACTER_LENGTH), 0) FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'DOM_NRFA'"));
    const QString numberType =
        numberLength <= 32 ? QStringLiteral("varchar(33)") : QStringLiteral("DOM_NRFA");
    exec(QStringLiteral("alter table COROBIL alter program type varchar(8)"));
    for (const QString& t : {QStringLiteral("NR_FAPK"), QStringLiteral("HISTKASA"), QStringLiteral("FK_") + y,
                             QStringLiteral("L_NOTA"), QStringLiteral("NOTA_FK"), QStringLiteral("NOTA_FKGM"),
                             QStringLiteral("LOG_FK")})
        exec(QStringLiteral("alter table ") + t + QStringLiteral(" alter nr_dowodu type ") + numberType);

    // The fixed text marks the level of these corrections for the support desk.
    exec(QStringLiteral("UPDATE WERSJA SET dataexe='16.01.2023 16:08:19',czas='") +
         QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) +
         QStringLiteral("' Where LP=1 "));

    const int bankFileWidth =
        count(QStringLiteral("SELECT COALESCE(MAX(F.RDB$CHARACTER_LENGTH), 0) FROM RDB$RELATION_FIELDS RF "
                             "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                             "WHERE RF.RDB$RELATION_NAME = 'FK_") +
              y + QStringLiteral("' AND RF.RDB$FIELD_NAME = 'PLIKBANK'"));
    if (bankFileWidth < 30) {
        exec(QStringLiteral("ALTER TABLE FK_") + y +
             QStringLiteral(" ALTER COLUMN PLIKBANK TYPE varchar(30)"));
        exec(QStringLiteral("ALTER TABLE ZAPLATY ALTER COLUMN PLIKBANK TYPE varchar(30)"));
        exec(QStringLiteral("ALTER TABLE KARTOD ALTER COLUMN STATUS_VAT TYPE VARCHAR(35)"));
        exec(QStringLiteral("UPDATE KARTAS") + y + QStringLiteral(" SET split=0 WHERE split IS NULL"));
        exec(QStringLiteral("UPDATE KARTOD SET split=0 WHERE split IS NULL"));
        exec(QStringLiteral("UPDATE rejestry SET rej_vat=0 WHERE rej_vat IS NULL"));
        exec(QStringLiteral("ALTER TABLE obcyas ALTER COLUMN nazwa_odb TYPE VARCHAR(60)"));
        exec(QStringLiteral("ALTER TABLE log_obcyas ALTER COLUMN nazwa_odb TYPE VARCHAR(60)"));
        exec(QStringLiteral("ALTER TABLE KARTOD ALTER COLUMN mdostawy TYPE VARCHAR(60)"));
        exec(QStringLiteral("ALTER TABLE MAGA") + y +
             QStringLiteral(" ALTER COLUMN nr_sad TYPE varchar(20)"));
        exec(QStringLiteral("ALTER TABLE temp_sprz ALTER COLUMN nr_sad TYPE varchar(20)"));
    }

    if (count(QStringLiteral("SELECT COUNT(*) FROM naszbank")) == 1)
        exec(QStringLiteral("update kartod set naszbank=1 where naszbank=0"));

    DropNotNull(QStringLiteral("KINTRA"), QStringLiteral("GTU"));
    exec(QStringLiteral("UPDATE KARTOD SET powiazanie=0 WHERE powiazanie IS NULL"));
    exec(QStringLiteral("ALTER TABLE LOG_FK ALTER COLUMN tresc TYPE VARCHAR(100)"));
    exec(QStringLiteral("ALTER TABLE FK_") + y + QStringLiteral(" ALTER COLUMN tresc TYPE VARCHAR(100)"));
    exec(QStringLiteral("ALTER TABLE NOTA_FK ALTER COLUMN nr_dowodu TYPE VARCHAR(33)"));
    exec(QStringLiteral("ALTER TABLE TEMP_ANAL ALTER COLUMN ULICA TYPE VARCHAR(60)"));
    exec(QStringLiteral("ALTER TABLE TEMP_AZOB ALTER COLUMN ULICA TYPE VARCHAR(60)"));
    exec(QStringLiteral("ALTER TABLE TEMP_KIER ALTER COLUMN NAZWA TYPE VARCHAR(60)"));
    exec(QStringLiteral("ALTER TABLE kintra ALTER gtu position 2"));

    if (core::WidensOrderInfoText())
        exec(QStringLiteral("ALTER TABLE ZZAMSPRZ ALTER COLUMN info1 TYPE VARCHAR(100)"));
    if (core::WidensSalesRegisterText())
        exec(QStringLiteral("ALTER TABLE REJSPRZ ALTER COLUMN tresc TYPE VARCHAR(200)"));
    if (core::WidensWarehouseGoodsCondition())
        exec(QStringLiteral("ALTER TABLE KIERUNKI ALTER COLUMN WARUN_ASORT TYPE VARCHAR(100)"));
    // The goods-feature tables exist where the catalogue numbers are used.
    if (core::UsesCatalogueNumbers()) goodsFeatureCorrections();

    ReloadGtuDictionary();

    if (core::WidensForeignOrderNumber())
        exec(QStringLiteral("ALTER TABLE rejsprz ALTER COLUMN nr_zamobce TYPE VARCHAR(22)"));
    exec(QStringLiteral("update wersja set nr_skrypt=5 where lp=1"));
}

void TablePreparation::goodsFeatureCorrections() {
    const QString y = year_;
    exec(QStringLiteral("UPDATE KAMA") + y + QStringLiteral(" SET cenasr=0 WHERE cenasr IS NULL"));
    SetDefault(QStringLiteral("KAMA") + y, QStringLiteral("CENASR"), QStringLiteral("0"));
    SetDefault(QStringLiteral("GRCECH"), QStringLiteral("NAZWA_GRCECH"), QStringLiteral("''"));
    SetDefault(QStringLiteral("CECHY"), QStringLiteral("NAZWA_CECHY"), QStringLiteral("''"));
    SetDefault(QStringLiteral("CECHY"), QStringLiteral("STATUS_CECHY"), QStringLiteral("1"));
    SetDefault(QStringLiteral("CECHYVAL"), QStringLiteral("NAZWA_CECHYVAL"), QStringLiteral("''"));
    SetDefault(QStringLiteral("CECHYVAL"), QStringLiteral("STATUS_CECHYVAL"), QStringLiteral("1"));
    exec(QStringLiteral("ALTER TABLE CECHYAS DROP NAZWA_CECHYAS"));
    DropNotNull(QStringLiteral("INSELUPR"), QStringLiteral("POWLIB_INSELUPR"));
    SetCollation(QStringLiteral("INSELUPR"), QStringLiteral("OPIS_INSELUPR"), 3);
    SetNotNull(QStringLiteral("INSELUPR"), QStringLiteral("OPIS_INSELUPR"), QStringLiteral("''"));
    SetDefault(QStringLiteral("INSELUPR"), QStringLiteral("LP_INSELUPR"), QStringLiteral("1"));
    DropNotNull(QStringLiteral("UPR_KTODGK"), QStringLiteral("POWUSGK_KTODGK"));
    DropNotNull(QStringLiteral("UPR_KTODGK"), QStringLiteral("POWLIB_KTODGK"));
    SetCollation(QStringLiteral("UPR_KTODGK"), QStringLiteral("VAL_KTODGK"), 3);
    SetDefault(QStringLiteral("UPR_KTODGK"), QStringLiteral("VAL_KTODGK"), QStringLiteral("''"));
    SetNotNull(QStringLiteral("UPR_KTODGK"), QStringLiteral("VAL_KTODGK"), QStringLiteral("''"));
    for (const auto& [column, value] :
         {std::pair{"NAZWA_LIBUPR", "''"}, std::pair{"OPIS_LIBUPR", "''"}, std::pair{"TYPP_LIBUPR", "1"},
          std::pair{"TYPG_LIBUPR", "1"}, std::pair{"LP_LIBUPR", "1"}, std::pair{"COLG_LIBUPR", "''"}})
        SetDefault(QStringLiteral("LIBUPR"), QString::fromLatin1(column), QString::fromLatin1(value));
    SetCollation(QStringLiteral("LIBUPR"), QStringLiteral("OPIS_LIBUPR"), 3);
    SetCollation(QStringLiteral("LIBUPR"), QStringLiteral("COLG_LIBUPR"), 3);
}

bool TablePreparation::DropNotNull(const QString& table, const QString& column) {
    return tryExec({QStringLiteral("ALTER TABLE ") + ident(table) + QStringLiteral(" ALTER ") +
                    ident(column) + QStringLiteral(" DROP NOT NULL")});
}

bool TablePreparation::SetNotNull(const QString& table, const QString& column,
                                  const QString& defaultLiteral) {
    const QString t = ident(table), c = ident(column);
    return tryExec({QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + c + QStringLiteral(" = ") +
                        defaultLiteral + QStringLiteral(" WHERE ") + c + QStringLiteral(" IS NULL"),
                    QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ALTER ") + c +
                        QStringLiteral(" SET NOT NULL")});
}

bool TablePreparation::SetDefault(const QString& table, const QString& column,
                                  const QString& defaultLiteral) {
    return tryExec({QStringLiteral("ALTER TABLE ") + ident(table) + QStringLiteral(" ALTER ") +
                    ident(column) + QStringLiteral(" SET DEFAULT ") + defaultLiteral});
}

bool TablePreparation::SetCollation(const QString& table, const QString& column, int collationId) {
    fb::Database& db = dm_.IBDatabaseZORV();
    const QString t = table.toUpper(), c = column.toUpper();
    std::optional<std::vector<fb::Value>> field;
    try {
        field = fb::readRow(
            db,
            QStringLiteral(
                "SELECT F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, TRIM(CS.RDB$CHARACTER_SET_NAME), "
                "TRIM(CO.RDB$COLLATION_NAME), RF.RDB$FIELD_POSITION, COALESCE(RF.RDB$NULL_FLAG, 0), "
                "COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0), "
                "CAST(RF.RDB$DEFAULT_SOURCE AS VARCHAR(200)) "
                "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                "JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                "JOIN RDB$COLLATIONS CO ON CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                "AND CO.RDB$COLLATION_ID = :C "
                "WHERE RF.RDB$RELATION_NAME = :T AND RF.RDB$FIELD_NAME = :F"),
            {{QStringLiteral("C"), fb::Value(qint64(collationId))},
             {QStringLiteral("T"), fb::Value(t)},
             {QStringLiteral("F"), fb::Value(c)}});
    } catch (const std::exception&) {
        return false;
    }
    if (!field) return false;
    const int type = static_cast<int>(field->at(0).toInt());
    if (type != 37 && type != 14) return false; // only texts have collations
    if (field->at(6).toInt() == collationId) return true;
    const QString typeText = (type == 37 ? QStringLiteral("VARCHAR(") : QStringLiteral("CHAR(")) +
                             QString::number(field->at(1).toInt()) + QStringLiteral(") CHARACTER SET ") +
                             field->at(2).toString() + QStringLiteral(" COLLATE ") + field->at(3).toString();
    const int position = static_cast<int>(field->at(4).toInt()) + 1;
    const bool required = field->at(5).toInt() == 1;
    const QString defaultSource = field->at(7).toString().trimmed(); // "DEFAULT ''" as the catalogue keeps it
    const QString tq = ident(t), cq = ident(c);
    const QString temp = ident(c.left(58) + QStringLiteral("_NEW$"));
    QStringList steps;
    steps << QStringLiteral("ALTER TABLE ") + tq + QStringLiteral(" ADD ") + temp + u' ' + typeText +
                 (defaultSource.isEmpty() ? QString() : u' ' + defaultSource);
    steps << QStringLiteral("UPDATE ") + tq + QStringLiteral(" SET ") + temp + QStringLiteral(" = ") + cq;
    steps << QStringLiteral("ALTER TABLE ") + tq + QStringLiteral(" DROP ") + cq;
    steps << QStringLiteral("ALTER TABLE ") + tq + QStringLiteral(" ALTER ") + temp + QStringLiteral(" TO ") +
                 cq;
    steps << QStringLiteral("ALTER TABLE ") + tq + QStringLiteral(" ALTER ") + cq +
                 QStringLiteral(" POSITION ") + QString::number(position);
    if (!tryExec(steps)) return false;
    if (required)
        return SetNotNull(t, c,
                          defaultSource.isEmpty() ? QStringLiteral("''") : defaultSource.mid(8).trimmed());
    return true;
}

bool TablePreparation::ReloadGtuDictionary() {
    const QString dir = core::WithTrailingSeparator(core::ParamStore().ProgramDir());
    if (!QFileInfo::exists(dir + QStringLiteral("gtu.sql"))) return false;
    if (count(QStringLiteral("select count(*) from slow_jpk")) >= 34) return false;
    const QString script = dir + QStringLiteral("new/gtu.sql");
    QFile file(script);
    if (!file.open(QIODevice::ReadOnly)) {
        core::interaction().message(QStringLiteral("Nie można odczytać pliku ") + script);
        return false;
    }
    QList<update::JpkRow> rows;
    QString refused;
    if (!update::ParseJpkScript(update::DecodeScriptText(file.readAll()), rows, refused)) {
        core::interaction().message(QStringLiteral("Niedozwolona instrukcja w pliku ") + script +
                                    QStringLiteral(": ") + refused.left(200));
        return false;
    }
    QString error;
    issued_ << QStringLiteral("delete from slow_jpk");
    if (!update::ReplaceJpkRows(dm_, rows, error)) {
        core::interaction().message(error);
        return false;
    }
    return true;
}

} // namespace admin
