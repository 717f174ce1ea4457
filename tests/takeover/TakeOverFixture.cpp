/*
 * Builds the surroundings of a take-over test: a database, a folder DOS/ beside it for the source
 * tables, and a TakeOver object that is pointed at that same folder. A test writes dBase or
 * Paradox files there, runs the take-over and reads the result back as plain text in a transaction
 * of its own, so it sees what has been committed. The active month and year are globals; SetUp
 * fills them with May of the current year, and a test of another year must set them again.
 */
#include "tests/takeover/TakeOverFixture.h"

#include "base/types/Win1250.h"
#include "core/globals/Globals.h"
#include "core/helpers/CodePages.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "takeover/windows/fCzytajDoFB.h"
#include "tests/support/typing/Typing.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace takeovertest {

QString year() {
    return QString::number(QDate::currentDate().year());
}

QByteArray mazovia(const QString& text) {
    return core::TextToMazovia(core::encodeWin1250(text));
}

QByteArray cp852(const QString& text) {
    return core::TextToCp852(core::encodeWin1250(text));
}

void TakeOverTest::SetUp() {
    DbTest::SetUp();
    core::g().ActiveMonth = QStringLiteral("05") + year();
    core::g().ActiveYear = year();
    QDir().mkpath(dos());
    t = std::make_unique<takeover::TakeOver>(dm());
    t->FolderText = dos();
}

// The take-over was built on dm(), so it goes before the database is torn down.
void TakeOverTest::TearDown() {
    t.reset();
    core::clearProfileOverrides();
    DbTest::TearDown();
}

QString TakeOverTest::dos() const {
    return folder() + QStringLiteral("DOS/");
}

// A file already at the path is replaced, which tests use to offer a month twice. A failed ASSERT
// leaves only this helper: the test is marked as failed but runs on.
void TakeOverTest::dbf(const QString& relative, const std::vector<dbase::FieldDef>& fields,
                       const Rows& rows) {
    const QString path = dos() + relative;
    QDir().mkpath(QFileInfo(path).path());
    dbase::Writer w;
    ASSERT_TRUE(w.create(path, {}, fields)) << w.error().toStdString();
    for (const auto& r : rows)
        ASSERT_TRUE(w.append(r));
    ASSERT_TRUE(w.finish()) << w.error().toStdString();
}

void TakeOverTest::paradox(const QString& relative, const std::vector<desktopdb::FieldDef>& fields,
                           const Rows& rows, int codePage) {
    const QString path = dos() + relative;
    QDir().mkpath(QFileInfo(path).path());
    desktopdb::ParadoxWriter w;
    ASSERT_TRUE(w.create(path, fields, codePage)) << w.error().toStdString();
    for (const auto& r : rows)
        ASSERT_TRUE(w.append(r)) << w.error().toStdString();
    ASSERT_TRUE(w.finish());
}

QStringList TakeOverTest::rows(const QString& sql) {
    QStringList out;
    fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(sql);
        q.open();
        while (!q.eof()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i)
                cells << q.field(i).toString().trimmed();
            out << cells.join(u'|');
            q.next();
        }
    });
    return out;
}

void TakeOverTest::exec(const QString& sql, const fb::Params& params) {
    fb::execute(dm().IBDatabaseZORV(), sql, params);
}

// Only the first word of a definition is compared, in its exact case, so table and column names
// must be given in capitals, as the system tables hold them.
void TakeOverTest::addMissingColumns(const QString& table, const QStringList& definitions) {
    QStringList present;
    for (const fb::Value& v : fb::readColumn(
             dm().IBDatabaseZORV(),
             QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T"),
             {{QStringLiteral("T"), table}}))
        present << v.toString().trimmed();
    for (const QString& d : definitions)
        if (!present.contains(d.section(u' ', 0, 0)))
            exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + d);
}

void TakeOverTest::activeMonth(int month, int year) {
    core::g().ActiveMonth = QStringLiteral("%1").arg(month, 2, 10, QChar(u'0')) + QString::number(year);
    core::g().ActiveYear = QString::number(year);
}

// The work on the window is handed over before the window opens, because the opener does not come
// back until the dialog is closed. The flag driven catches a window that never appeared or was of
// another class.
void TakeOverTest::inWindow(const std::function<void(takeover::TfmCzytajDoFB&)>& drive) {
    bool driven = false;
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        auto* w = qobject_cast<takeover::TfmCzytajDoFB*>(&d);
        ASSERT_TRUE(w);
        typing::activate(w);
        driven = true;
        drive(*w);
    }));
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmCzytajDoFB")));
    EXPECT_TRUE(driven);
}

namespace {

// Three years with six tables each; the file name in templatePath() lists the same years, so the
// two belong together.
void buildYears(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        for (const char* y : {"2004", "2009", "2010"})
            for (const char* prefix : {"FK_", "FKMIES", "MAGA", "KAMA", "KARTAS", "KONTA"})
                start.EnsureTable(dm, QString::fromLatin1(prefix) + QString::fromLatin1(y));
    });
}

} // namespace

QString TakeOverYearsTest::templatePath() {
    return testsupport::databaseBuiltOnce(QStringLiteral("takeover_2004_2009_2010.fdb"), buildYears);
}

// Queues a single Yes, for the confirmation of the run. An item that asks more needs its further
// answers queued by the test.
bool TakeOverTest::run(int item, takeover::SourceKind source, int fromMonth, int toMonth) {
    t->Source = source;
    ui().answer(core::Answer::Yes);
    return takeover::RunChosenItem(*t, item, fromMonth, toMonth);
}

} // namespace takeovertest
