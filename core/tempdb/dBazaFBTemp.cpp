/*
 * Manages the scratch database in which work tables are built, emptied and dropped. Start opens or
 * creates the file, makes two fixed tables and starts a timer whose query keeps the connection in
 * use. Table creation goes through CreateTable, which has CreateTableScript write the SQL and
 * RunScript execute it one committed statement at a time. Errors in table work are mostly
 * swallowed, so a caller gets no sign that a table could not be made or emptied.
 */
#include "core/tempdb/dBazaFBTemp.h"
#include "base/model/IndexKinds.h"
#include "core/db/ScriptText.h"
#include "core/globals/ModuleInstance.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QFileInfo>
#include <QTimer>

namespace schema {

namespace {

core::ModuleInstance<TdmBazaFBTemp> gTemp("the temporary database module does not exist");

const QString kAdmin = QStringLiteral("SYSDBA");

// A string of size 0 becomes VARCHAR(1), since Firebird has no zero-length VARCHAR, and booleans
// are stored as SMALLINT. A field type without a case here yields an empty type, so a new type
// needs its own case before it can be used in a work table.
QString sqlType(const Tpole& f) {
    switch (f.FieldType) {
    case ftString:
        return QStringLiteral("VARCHAR(%1)").arg(f.Size > 0 ? f.Size : 1);
    case ftSmallint:
    case ftBoolean:
        return QStringLiteral("SMALLINT");
    case ftInteger:
        return QStringLiteral("INTEGER");
    case ftFloat:
        return QStringLiteral("DOUBLE PRECISION");
    case ftCurrency:
        return QStringLiteral("NUMERIC(18,4)");
    case ftDate:
        return QStringLiteral("DATE");
    case ftDateTime:
        return QStringLiteral("TIMESTAMP");
    case ftMemo:
        return QStringLiteral("BLOB SUB_TYPE TEXT");
    default:
        return QString();
    }
}

QStringList fieldList(const QString& fields) {
    QStringList out;
    for (const QString& f : fields.split(u';', Qt::SkipEmptyParts))
        out << core::checkedIdentifier(f.trimmed().toUpper());
    return out;
}

// Swallows whatever derives from std::exception, the database errors included; the caller has to
// judge the outcome by other means, as CreateTable does with its exists flag.
void ignoreErrors(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception&) {
    }
}

} // namespace

TdmBazaFBTemp& dmBazaFBTemp() {
    return gTemp.get();
}
bool hasDmBazaFBTemp() {
    return gTemp.has();
}
void setDmBazaFBTemp(TdmBazaFBTemp* instance) {
    gTemp.set(instance);
}

// Construction neither registers the object nor opens a file; setDmBazaFBTemp and Start are
// separate steps.
TdmBazaFBTemp::TdmBazaFBTemp() = default;

TdmBazaFBTemp::~TdmBazaFBTemp() {
    // The timer goes first because its callback holds this object's address and uses db_.
    timer_.reset();
    gTemp.release(this);
    db_.detach();
}

QString TdmBazaFBTemp::TempDatabasePath() {
    core::TParam& p = core::ParamStore();
    const QString folder =
        core::WithTrailingSeparator(p.ReadIniString(QStringLiteral("SciezkaDoBazyTemp"), p.ProgramDir()));
    // The logged user's id must already be in the globals, or the path points to another file.
    return folder + QStringLiteral("tempik") + QString::number(core::g().UserId) + QStringLiteral(".gdb");
}

QString TdmBazaFBTemp::TakenMessage(const QString& path) {
    return QStringLiteral("Baza tymczasowa ") + path +
           QStringLiteral(" jest zajęta: ten użytkownik ma już uruchomiony program. "
                          "Zamknij tamten program albo zaloguj się jako inny użytkownik.");
}

bool TdmBazaFBTemp::Start() {
    if (!OpenTempDatabase(
            core::ParamStore().ReadIniString(QStringLiteral("SerwerBazyTemp"), QStringLiteral("127.0.0.1")),
            TempDatabasePath()))
        return false;
    TDefinicjaTabeli w;
    // WERSJA is the table that KeepAlive queries. It is only emptied when it exists, whereas
    // TEMP_WPRZPOJ below is dropped and rebuilt so that its columns match this definition.
    w.AddField(QStringLiteral("WERSJA"), ftInteger, 0, 0);
    CreateTable(QStringLiteral("WERSJA"), false, w);
    TDefinicjaTabeli t;
    t.AddField(QStringLiteral("NR_WZ"), ftString, 20, 0);
    t.AddField(QStringLiteral("DATA"), ftDate, 0, 0);
    for (const char* n : {"IL_WYD", "IL_ZWR", "ILE_POZOST", "ZWR_DOBRE", "ZWR_USZK", "CENA"})
        t.AddField(QString::fromLatin1(n), ftFloat, 0, 0);
    t.AddField(QStringLiteral("kod2"), ftInteger, 0, 0);
    t.AddField(QStringLiteral("NR_ZAMOW"), ftString, 20, 0);
    t.AddField(QStringLiteral("NR_ZAMOBCE"), ftString, 20, 0);
    t.AddField(QStringLiteral("BRAC0"), ftInteger, 0, 0);
    CreateTable(QStringLiteral("TEMP_WPRZPOJ"), true, t);
    auto* timer = new QTimer;
    timer->setInterval(180000);
    QObject::connect(timer, &QTimer::timeout, [this] { KeepAlive(); });
    timer->start();
    // A shared_ptr<void> keeps QTimer out of the header, and the deleter casts back to the real
    // type so that its destructor runs. Calling Start again replaces the pointer and so deletes
    // the earlier timer.
    timer_ = std::shared_ptr<void>(timer, [](void* p) { delete static_cast<QTimer*>(p); });
    return true;
}

bool TdmBazaFBTemp::OpenTempDatabase(const QString& server, const QString& path) {
    (void)server; // the private file is always opened by the embedded engine
    // Lets go of an earlier file first, so the method can be called again with another path.
    db_.detach();
    // The file holds only work tables that each printout builds anew, so it
    // does not wait for the disk at every page write: a file lost in a crash
    // is simply made again. Files made with forced writes are switched off here.
    fb::ConnectParams cp;
    cp.user = kAdmin;
    cp.forcedWrites = 0;
    // An existing file gets two attempts, the first switching forced writes off and the second
    // leaving the setting alone. Both paths return, so the creation code below runs only when
    // there is no file.
    if (QFileInfo::exists(path)) {
        try {
            db_.attach(path, cp);
            return true;
        } catch (const fb::Error&) {
            // A file whose setting may not be changed is still used as it is.
        }
        try {
            cp.forcedWrites = -1;
            db_.attach(path, cp);
            return true;
        } catch (const fb::Error& e) {
            // The engine of another program holds the file.
            core::interaction().message(TakenMessage(path) + u'\n' + e.textFromSecondLine());
            return false;
        }
    }
    try {
        fb::CreateParams create;
        create.user = kAdmin;
        create.pageSize = 4096;
        create.defaultCharset = QStringLiteral("WIN1250");
        create.dialect = 3;
        create.forcedWrites = false;
        db_.create(path, create);
        // The new file is closed and attached again with cp, so that it is opened with the same
        // parameters as an existing one.
        db_.detach();
        db_.attach(path, cp);
    } catch (const fb::Error& e) {
        core::interaction().message(e.textFromSecondLine());
        // Leaves the object detached after a failed creation, so connected() answers false.
        db_.detach();
        return false;
    }
    return true;
}

// Produces script text only and runs nothing. A required integer ID and a string NAZWA of size 20
// in table T give "CREATE TABLE T (ID INTEGER NOT NULL, NAZWA VARCHAR(20));#". The "#" after each
// statement is where RunScript cuts. Names pass through checkedIdentifier because they are placed
// directly in the SQL.
QString TdmBazaFBTemp::CreateTableScript(const QString& name, const TDefinicjaTabeli& definition) {
    const QString table = core::checkedIdentifier(name.toUpper());
    QStringList columns;
    for (const Tpole& f : definition.Fields()) {
        QString c = core::checkedIdentifier(f.Name.toUpper()) + u' ' + sqlType(f);
        if (f.Required) c += QStringLiteral(" NOT NULL");
        columns << c;
    }
    QString s = QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") +
                columns.join(QStringLiteral(", ")) + QStringLiteral(");#\n");
    bool first = true;
    for (const TIndex& ix : definition.Indexes()) {
        const QString fields = fieldList(ix.Fields).join(QStringLiteral(", "));
        // Only the first index of the definition can become the primary key. A later one of that
        // kind is made as an ordinary index if it has a name, and an index without a name is
        // otherwise left out.
        if (first && ix.Kind == ixPrimaryKey) {
            s += QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD PRIMARY KEY (") + fields +
                 QStringLiteral(");#\n");
        } else if (!ix.Name.trimmed().isEmpty()) {
            s += (ix.Kind == schema::ixDescending ? QStringLiteral("CREATE DESCENDING INDEX ")
                                                  : QStringLiteral("CREATE INDEX ")) +
                 core::checkedIdentifier(ix.Name.trimmed().toUpper()) + QStringLiteral(" ON ") + table +
                 QStringLiteral(" (") + fields + QStringLiteral(");#\n");
        }
        first = false;
    }
    return s;
}

bool TdmBazaFBTemp::TableExists(const QString& name) {
    return fb::Catalogue(db_).table(name);
}

void TdmBazaFBTemp::CreateTable(const QString& name, bool dropExisting, const TDefinicjaTabeli& definition) {
    // The name is joined into the SQL text below, so anything but a plain identifier is turned
    // away, without a message.
    if (!fb::isPlainIdentifier(name)) return;
    bool exists = false;
    // When the lookup itself fails, exists stays false and the creation is tried anyway.
    ignoreErrors([&] { exists = TableExists(name); });
    if (exists) {
        if (!dropExisting) {
            ignoreErrors([&] { RunScript(QStringLiteral("DELETE FROM ") + name + QStringLiteral(";#")); });
            return;
        }
        try {
            RunScript(QStringLiteral("DROP TABLE ") + name + QStringLiteral(";#"));
        } catch (const std::exception&) {
            // A table that cannot be dropped is at least emptied; it then keeps its old columns,
            // not those of the definition.
            ignoreErrors([&] { RunScript(QStringLiteral("DELETE FROM ") + name + QStringLiteral(";#")); });
            return;
        }
    }
    // The statements are committed one by one, so a failing index leaves the table and the indexes
    // made before it in place; the statements after it are not run.
    ignoreErrors([&] { RunScript(CreateTableScript(name, definition)); });
}

void TdmBazaFBTemp::RecreateKeyedTable(const QString& name, const TDefinicjaTabeli& definition) {
    CreateTable(name, true, definition);
}

void TdmBazaFBTemp::PrepareTempTable(const QString& name, const TDefinicjaTabeli& definition) {
    CreateTable(name, false, definition);
}

void TdmBazaFBTemp::ClearTempTable(const QString& name) {
    if (!fb::isPlainIdentifier(name)) return;
    ignoreErrors([&] {
        fb::Transaction tr(db_);
        fb::Query q(db_, tr);
        q.setSql(QStringLiteral("Delete from ") + name);
        q.execute();
        q.unprepare();
        tr.commit();
    });
}

void TdmBazaFBTemp::DropTempTable(const QString& name) {
    try {
        fb::Transaction tr(db_);
        fb::Query q(db_, tr);
        q.setSql(QStringLiteral("SELECT DISTINCT UPPER(TRIM(RDB$RELATION_NAME)) AS N FROM RDB$relations "
                                "WHERE RDB$SYSTEM_FLAG = 0 AND UPPER(TRIM(RDB$RELATION_NAME))=:T"));
        q.setParam(QStringLiteral("T"), name);
        q.open();
        // The catalogue name arrives in upper case and is compared with the name as given, so a
        // name in lower case finds nothing and no table is dropped.
        const bool found = !q.eof() && q.field(0).toString() == name;
        // The same query object runs the DROP next, so it gives up the catalogue statement first.
        q.unprepare();
        if (found) {
            q.setSql(QStringLiteral("Drop table ") + core::checkedIdentifier(name));
            q.execute();
            q.unprepare();
        }
        tr.commit();
    } catch (const std::exception&) {
        // The change log belongs to the main database module; when that is not registered, the
        // failure goes unrecorded.
        if (core::hasDmBazaFB())
            core::dmBazaFB().LogOperation(QString(), QStringLiteral("temp"),
                                          QStringLiteral("Nie można usunąć tabeli ") + name);
    }
}

// Each statement gets its own transaction because Firebird carries out table changes at commit:
// the ALTER TABLE and CREATE INDEX statements need the new table already committed. An exception
// goes to the caller, and the statements before it stay done.
void TdmBazaFBTemp::RunScript(const QString& script) {
    for (const QString& piece : core::SplitScript(script)) {
        const QString sql = piece.trimmed();
        // A script ending in "#" and a line break leaves a blank last piece, which is not a
        // statement.
        if (sql.isEmpty()) continue;
        fb::Transaction tr(db_);
        fb::Query q(db_, tr);
        q.setParamCheck(false);
        q.setSql(sql);
        q.execute();
        q.unprepare();
        tr.commit();
    }
}

void TdmBazaFBTemp::KeepAlive() {
    // The timer keeps running whether or not a file is attached, so a tick without a connection
    // does nothing. After a failed query the next tick simply tries again.
    if (!db_.isAttached()) return;
    ignoreErrors([&] {
        fb::Transaction tr(db_);
        fb::Query q(db_, tr);
        q.setSql(QStringLiteral("select * from WERSJA"));
        q.open();
        q.unprepare();
        tr.commit();
    });
}

} // namespace schema
