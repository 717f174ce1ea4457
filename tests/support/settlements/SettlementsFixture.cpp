/*
 * Installs the settlement procedures for the fixture's year and gives tests short ways to insert
 * rows, read them back as text and run PSQL blocks. Each fixture method that queries the database
 * opens and commits its own transaction, so its changes are visible to the next call. The free
 * insertRow works inside the caller's transaction instead, and rows are described as lists of
 * column and value pairs that can be combined before inserting.
 */
#include "tests/support/settlements/SettlementsFixture.h"

#include "server/accounting/SettlementProcedures.h"

namespace testsupport {

void SettlementsTest::SetUp() {
    DbTest::SetUp();
    // A failed ASSERT in the base set-up only leaves that function, so it has to be checked here
    // before dm() is used.
    if (HasFatalFailure()) return;
    server::CreateProceduresSettlements(dm(), QString::number(year()));
    ASSERT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

void SettlementsTest::insert(const QString& table, const Columns& values) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    fb::Query q(dm().IBDatabaseZORV(), tr);
    insertRow(q, table, values);
    q.unprepare();
    // The settlement insert trigger makes every new row current; an archived
    // row is archived afterwards, as the archiving does.
    for (const auto& [name, value] : values)
        if (table == u"ZAPLATY" && name == u"WSK_ARCH" && value.toInt() != 0) {
            // GEN_ID with step 0 reads the generator without advancing it, so the update finds the
            // row just inserted, provided its KLUCZ came from GNKL_ZAPLATY.
            q.setSql(
                QStringLiteral("UPDATE ZAPLATY SET WSK_ARCH = :A WHERE KLUCZ = GEN_ID(GNKL_ZAPLATY, 0)"));
            q.setParam(QStringLiteral("A"), value);
            q.execute();
            q.unprepare();
        }
    tr.commit();
}

QStringList SettlementsTest::rows(const QString& sql, const std::function<QString(const fb::Query&)>& text,
                                  const Columns& params) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(sql);
    for (const auto& [name, value] : params)
        q.setParam(name, value);
    QStringList out;
    for (q.open(); !q.eof(); q.next())
        out << text(q);
    q.unprepare();
    tr.commit();
    // Sorted as text, so an ORDER BY in the statement has no effect on the result and "10" comes
    // before "9".
    out.sort();
    return out;
}

fb::Value SettlementsTest::block(const QString& psql) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    fb::Query q(dm().IBDatabaseZORV(), tr);
    // Must come before setSql: PSQL marks its own variables with colons, which would otherwise be
    // taken for parameters.
    q.setParamCheck(false);
    q.setSql(psql);
    q.open();
    fb::Value v = q.eof() ? fb::Value() : q.field(0);
    q.unprepare();
    tr.commit();
    return v;
}

void SettlementsTest::recreate(const QString& procedureText) {
    // The # ends the statement for the script runner, as the procedure body has semicolons of its
    // own; the text is passed in without it.
    dm().RunScript(procedureText + QStringLiteral("#\n"));
    ASSERT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

// Columns A and B give INSERT INTO T (A,B) VALUES (:A,:B), with the values bound by name. The
// query stays prepared and nothing is committed; both are left to the caller.
void insertRow(fb::Query& q, const QString& table, const Columns& values) {
    QStringList names, params;
    for (const auto& [name, value] : values) {
        names << name;
        params << u':' + name;
    }
    q.setSql(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), params.join(u',')));
    for (const auto& [name, value] : values)
        q.setParam(name, value);
    q.execute();
}

// Values in extra win: A=1, B=2 with extra B=5, C=3 gives A=1, B=5, C=3. Replaced columns keep
// their position and new ones go to the end.
Columns withColumns(Columns columns, const Columns& extra) {
    for (const auto& e : extra) {
        bool replaced = false;
        for (auto& c : columns)
            if (c.first == e.first) {
                c.second = e.second;
                replaced = true;
            }
        if (!replaced) columns.push_back(e);
    }
    return columns;
}

fb::Value dec(const char* text) {
    // The text must be a valid decimal, because the parse result is dereferenced directly.
    return fb::Value(*core::Decimal::parse(QString::fromLatin1(text)));
}

QString money(const fb::Value& v) {
    return v.isNull() ? QStringLiteral("null") : v.toMoney().toString();
}

} // namespace testsupport
