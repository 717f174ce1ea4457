// Product groups: numbering, the market-entry dates, the web-shop panel's
// placement, main groups, save and picture.
#include "masterdata/ProductGroups.h"

#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"

#include <QBuffer>
#include <QImageReader>

namespace masterdata {

QStringList ProductGroupSalesTypes() {
    // leftJustified pads and does not cut: "N Nowość" gets ten blanks, while a text longer than 18
    // characters would keep its length.
    auto padded = [](const QString& s) { return s.leftJustified(18, u' '); };
    return {QStringLiteral(" "), padded(QStringLiteral("N Nowość")), padded(QStringLiteral("P Promocja")),
            padded(QStringLiteral("W Wyprzedaż"))};
}

QString NextProductGroupNumber(fb::Database& db, int length) {
    // The cast makes the maximum numeric; compared as text, "9" would come after "10".
    const auto row =
        fb::readRow(db, QStringLiteral("SELECT MAX(CAST(GRUPA AS INTEGER)) As GRUPA FROM GRUPYAS "));
    qint64 highest = 0;
    if (row && !row->at(0).isNull()) highest = row->at(0).toInt();
    // A highest group of "0041" with length 4 gives "0042". The padding does not cut, so "99" with
    // length 2 gives "100".
    return QString::number(highest + 1).rightJustified(length, u'0');
}

// Builds a block that walks through GRUPYAS and keeps in DATAMIN the smallest date found for the
// group across the tables. Minimums of 2022-03-05 and 2021-06-01 in two tables give 2021-06-01.
// The two "?" inputs are bound by position, D1 first. The group variable is at least one character
// long, since the server accepts no VARCHAR(0).
QString MarketEntryBlock(const QStringList& tables, int groupLength) {
    QString body;
    // Each table adds its own fragment, with its name passed through checkedIdentifier because a
    // table name cannot be bound. The fragments are complete before they enter the frame, whose
    // own %1 is filled before %2 takes them in.
    for (const QString& t : tables)
        body += QStringLiteral("    DATA = NULL;\n"
                               "    SELECT MIN(DATA_FAKTURY) FROM %1 WHERE GRUPA_AS = :GRUPA AND TYPS = 1 "
                               "INTO :DATA;\n"
                               "    IF (DATA IS NOT NULL) THEN BEGIN\n"
                               "      JEST = 1;\n"
                               "      IF (DATA > D1 AND DATA < DATAMIN) THEN DATAMIN = DATA;\n"
                               "    END\n")
                    .arg(core::checkedIdentifier(t));
    // A group whose only dates lie on or before D1 keeps its date: DATAMIN
    // still holds the far sentinel then.
    return QStringLiteral("EXECUTE BLOCK (D1 DATE = ?, DFAR DATE = ?) AS\n"
                          "DECLARE VARIABLE GRUPA VARCHAR(%1);\n"
                          "DECLARE VARIABLE DATA DATE;\n"
                          "DECLARE VARIABLE DATAMIN DATE;\n"
                          "DECLARE VARIABLE JEST INTEGER;\n"
                          "BEGIN\n"
                          "  FOR SELECT GRUPA FROM GRUPYAS INTO :GRUPA DO BEGIN\n"
                          "    DATAMIN = DFAR;\n"
                          "    JEST = 0;\n"
                          "%2"
                          "    IF (JEST = 1 AND DATAMIN < DFAR) THEN\n"
                          "      UPDATE GRUPYAS SET DATA_WR = :DATAMIN WHERE GRUPA = :GRUPA;\n"
                          "  END\n"
                          "END")
        .arg(std::max(1, groupLength))
        .arg(body);
}

QStringList ComputeMarketEntryDates(fb::Database& db, int year) {
    QStringList tables;
    // The look at the catalogue and the update share one transaction, so a refusal by the server
    // leaves no group half done.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Catalogue catalogue(db, tr);
        // The year 2024 looks for MAGA2024, MAGA2023 and MAGA2022; the answer keeps this order,
        // newest first.
        for (int y = year; y >= year - 2; --y) {
            const QString t = QStringLiteral("MAGA") + QString::number(y);
            if (catalogue.table(t)) tables << t;
        }
        // Without a table the block would have no dates to compare, so nothing is run and the
        // caller gets an empty list.
        if (tables.isEmpty()) return;
        fb::Query block(db, tr);
        // The block contains ":GRUPA", ":DATA" and ":DATAMIN" as its own variables. With the
        // parameter check on, they would be taken for named parameters of the query.
        block.setParamCheck(false);
        block.setSql(MarketEntryBlock(tables, core::ParamStore().GoodsGroupLength()));
        // Position 0 is D1, position 1 is DFAR, in the order of the block's header. DFAR is the
        // starting minimum, so a sale on or after it would never be stored.
        block.setParam(0, QDate(1990, 1, 1));
        block.setParam(1, QDate(2050, 1, 1));
        block.execute();
        block.unprepare();
    });
    return tables;
}

GroupPanelPlacement ParseGroupPanelPlacement(const QString& text, int defaultHeight) {
    GroupPanelPlacement p;
    // Only the whole text "0" means floating, and the other fields then stay 0. A text such as
    // "0.0.300" is a placement at the top left corner.
    if (text.trimmed() == u"0") {
        p.floating = true;
        return p;
    }
    // A field that is missing or not a number takes its default: "100.100.275" gives left 100, top
    // 100 and height 275, while "100.50" gives left 100, top 50 and defaultHeight. The fields are
    // counted from 1.
    auto number = [&](int index, int def) {
        bool ok = false;
        const int v = core::NthField(text, index, u'.').trimmed().toInt(&ok);
        return ok ? v : def;
    };
    p.left = number(1, 0);
    p.top = number(2, 0);
    p.height = number(3, defaultHeight);
    return p;
}

namespace {
QString userLocation() {
    return core::g().UserLogin;
}
} // namespace

QString ReadGroupPanelPosition(const QString& key) {
    QVariant v;
    // The default has the form that ParseGroupPanelPlacement reads. Each key has a position of its
    // own.
    core::ParamStore().ReadLocationValue(userLocation(), key, QStringLiteral("le_top"),
                                         QStringLiteral("100.100.275"), core::KindString, v);
    return v.toString();
}

void WriteGroupPanelPosition(const QString& key, const QString& text) {
    // Location, name and section must match those in ReadGroupPanelPosition, or the saved text is
    // not found again.
    core::ParamStore().WriteLocationValue(userLocation(), key, QStringLiteral("le_top"), text,
                                          core::KindString);
}

int ReadGroupGridWidth() {
    QVariant v;
    core::ParamStore().ReadLocationValue(userLocation(), QStringLiteral("GRUPYAS"), QStringLiteral("split"),
                                         600, core::KindInteger, v);
    return v.toInt();
}

void WriteGroupGridWidth(int width) {
    // Written under the same name and section that ReadGroupGridWidth reads, as an integer in
    // both.
    core::ParamStore().WriteLocationValue(userLocation(), QStringLiteral("GRUPYAS"), QStringLiteral("split"),
                                          width, core::KindInteger);
}

QStringList MainGroupLines(fb::Database& db) {
    QStringList lines;
    // The table need not exist; without this test the select below would be refused.
    if (!fb::Catalogue(db).table(QStringLiteral("GRUPYGL"))) return lines;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("select * from grupyGL order by nazwa"));
            for (q.open(); !q.eof(); q.next()) {
                // The two numbers stand before the name, so a "-" inside the name does not disturb
                // MainGroupOfLine.
                const QString line = q.field(QStringLiteral("GRUPAGL")).toString().trimmed() + u'-' +
                                     q.field(QStringLiteral("LP")).toString().trimmed() + u'-' +
                                     q.field(QStringLiteral("NAZWA")).toString().trimmed();
                // A repeated line is dropped and the first one keeps its place in the name order.
                if (!lines.contains(line)) lines << line;
            }
        },
        fb::ReadOnlyOptions());
    return lines;
}

std::pair<int, int> MainGroupOfLine(const QString& line) {
    const QStringList parts = line.split(u'-');
    // "3-2-Napoje" gives 3 and 2. A missing or non-numeric part counts as 0, so an empty line
    // gives 0 and 0 instead of failing.
    return {parts.value(0).trimmed().toInt(), parts.value(1).trimmed().toInt()};
}

void SaveGroupPanel(fb::Database& db, const GroupPanelValues& v) {
    // OLDGRUPA belongs to the catalogue numbers; without them the table has no such column.
    const bool old = fb::Catalogue(db).column(QStringLiteral("GRUPYAS"), QStringLiteral("OLDGRUPA"));
    // The names must match the placeholders of both statements below.
    fb::Params params{
        {QStringLiteral("gr"), fb::Value(v.grupa)},   {QStringLiteral("na"), fb::Value(v.nazwa)},
        {QStringLiteral("ty"), fb::Value(v.typ)},     {QStringLiteral("bu"), fb::Value(v.bezUpustu)},
        {QStringLiteral("gl"), fb::Value(v.grupaGL)}, {QStringLiteral("lp"), fb::Value(v.grupaLP)},
        {QStringLiteral("wt"), fb::Value(v.wwwTyp)},  {QStringLiteral("ww"), fb::Value(v.www)},
        {QStringLiteral("wf"), fb::Value(v.wwwFiltr)}};
    // Added under the same condition that picks the statement with ":og"; the parameter and the
    // placeholder have to appear together.
    if (old) params << std::pair{QStringLiteral("og"), fb::Value(v.oldGrupa)};
    // With no MATCHING clause the server finds the row by the table's primary key. An existing
    // group has the listed columns overwritten, while those not listed, such as DATA_WR and IKONA,
    // keep their values.
    fb::execute(
        db,
        old ? QStringLiteral("update or insert into GRUPYAS "
                             "(grupa,nazwa,typ,oldGrupa,bez_upustu,grupaGL,grupaLP,www_typ,www,www_filtr)"
                             "values(:gr,:na,:ty,:og,:bu,:gl,:lp,:wt,:ww,:wf)")
            : QStringLiteral("update or insert into GRUPYAS "
                             "(grupa,nazwa,typ,bez_upustu,grupaGL,grupaLP,www_typ,www,www_filtr)"
                             "values(:gr,:na,:ty,:bu,:gl,:lp,:wt,:ww,:wf)"),
        params);
}

void StoreGroupPicture(fb::Database& db, const QString& group, const QByteArray& bytes) {
    // The cast marks the value as binary, so that the bytes are not treated as text in some
    // character set. This is a plain update: for a group without a row it changes nothing and adds
    // none, so the group has to be saved first.
    fb::execute(db,
                QStringLiteral("update GRUPYAS set ikona=CAST(:logo AS BLOB SUB_TYPE BINARY) "
                               "where grupa=:grupa"),
                {{QStringLiteral("logo"), fb::Value(bytes)}, {QStringLiteral("grupa"), fb::Value(group)}});
}

void ClearGroupPicture(fb::Database& db, const QString& group) {
    // Not every GRUPYAS table has the LOGO column, and naming a missing one would make the server
    // refuse. Where it exists it is emptied together with IKONA, although StoreGroupPicture fills
    // IKONA alone.
    const bool logo = fb::Catalogue(db).column(QStringLiteral("GRUPYAS"), QStringLiteral("LOGO"));
    fb::execute(db,
                logo ? QStringLiteral("update GRUPYAS set ikona=null, logo=null where grupa=:grupa")
                     : QStringLiteral("update GRUPYAS set ikona=null where grupa=:grupa"),
                {{QStringLiteral("grupa"), fb::Value(group)}});
}

QByteArray ReadGroupPicture(fb::Database& db, const QString& group) {
    const auto row = fb::readRow(db,
                                 QStringLiteral("select CAST(ikona AS BLOB SUB_TYPE BINARY) from GRUPYAS "
                                                "where grupa=:grupa"),
                                 {{QStringLiteral("grupa"), fb::Value(group)}});
    // A group without a row gives an empty array, for which IsDisplayablePicture answers false.
    return row ? row->at(0).toBytes() : QByteArray();
}

bool IsDisplayablePicture(const QByteArray& bytes) {
    QBuffer buffer;
    // The data must be set before the buffer is opened, because QBuffer ignores setData while it
    // is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // With no file name to go by, the reader tells the format from the bytes themselves. A PNG is
    // refused by the list of names even though Qt could read it; canRead then also turns away data
    // that the reader cannot handle.
    const QByteArray format = reader.format().toLower();
    return (format == "jpeg" || format == "jpg" || format == "bmp") && reader.canRead();
}

} // namespace masterdata
