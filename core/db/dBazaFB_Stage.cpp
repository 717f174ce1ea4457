// Object stages of the structure check: procedures and triggers signed with a
// hash of their statement, so that a repeated check skips what has not
// changed; and the switch of forced writes after a new database is filled.
#include "core/db/CatalogueSnapshot.h"
#include "core/db/ScriptText.h"
#include "core/db/dBazaFB.h"

#include "platform/db/Statements.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace core {

namespace {

struct StageStatement {
    bool object = false; // a procedure or a trigger
    TdmBazaFB::StageObject what;
    bool wantInactive = false;
};

StageStatement classify(const QString& statement) {
    static const QRegularExpression head(
        QStringLiteral(
            "^(?:CREATE\\s+OR\\s+ALTER|RECREATE|CREATE)\\s+(PROCEDURE|TRIGGER)\\s+(\"[^\"]+\"|[A-Z0-9_$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression inactive(QStringLiteral("\\bINACTIVE\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression as(QStringLiteral("\\bAS\\b"), QRegularExpression::CaseInsensitiveOption);
    StageStatement s;
    const QRegularExpressionMatch m = head.match(statement);
    if (!m.hasMatch()) return s;
    s.object = true;
    const bool procedure = m.captured(1).compare(QStringLiteral("PROCEDURE"), Qt::CaseInsensitive) == 0;
    s.what.kind = procedure ? QStringLiteral("PR") : QStringLiteral("TR");
    const QString name = m.captured(2);
    s.what.name = name.startsWith(u'"') ? name.mid(1, name.size() - 2) : name.toUpper();
    if (!procedure) {
        const qsizetype end = as.match(statement).capturedStart();
        s.wantInactive = inactive.match(end < 0 ? statement : statement.left(end)).hasMatch();
    }
    return s;
}

QString signatureOf(const QString& statement) {
    return QStringLiteral("/*sig:") +
           QString::fromLatin1(
               QCryptographicHash::hash(statement.toUtf8(), QCryptographicHash::Md5).toHex()) +
           QStringLiteral("*/");
}

} // namespace

QString SignedStatement(const QString& statement) {
    if (!classify(statement).object) return statement;
    // The server keeps the text up to the end of the statement but not a
    // closing ";", so the signature goes in its place.
    QString s = statement.trimmed();
    while (s.endsWith(u';'))
        s = s.chopped(1).trimmed();
    return s + u'\n' + signatureOf(statement);
}

void TdmBazaFB::BeginObjectStage() {
    if (stageDepth_++ == 0) {
        stageObjects_.clear();
        stageRun_ = stageSkipped_ = 0;
        snapshot_.reset();
        snapshotGone_ = false;
    }
}

std::vector<TdmBazaFB::StageObject> TdmBazaFB::EndObjectStage() {
    if (stageDepth_ == 0 || --stageDepth_ > 0) return {};
    WritePendingRegistrations();
    snapshot_.reset();
    snapshotGone_ = false;
    trStageRead_->end();
    std::vector<StageObject> objects;
    objects.swap(stageObjects_);
    return objects;
}

TdmBazaFB::CatalogueReader::CatalogueReader(TdmBazaFB& dm) : dm_(dm), db_(dm.db_) {
    if (dm.InObjectStage()) {
        shared_ = dm.trStageRead_.get();
        shared_->start();
    } else {
        own_ = std::make_unique<fb::Transaction>(db_, fb::ReadOnlyOptions());
    }
}

fb::Catalogue TdmBazaFB::CatalogueReader::catalogue() {
    return fb::Catalogue(db_, transaction());
}

const CatalogueSnapshot* TdmBazaFB::CatalogueReader::snapshot() {
    if (!shared_ || dm_.snapshotGone_) return nullptr;
    if (!dm_.snapshot_) {
        try {
            dm_.snapshot_ = std::make_unique<CatalogueSnapshot>(CatalogueSnapshot::read(db_, *shared_));
        } catch (const fb::Error&) {
            dm_.snapshotGone_ = true; // each question goes to the server
            return nullptr;
        }
    }
    return dm_.snapshot_.get();
}

bool TdmBazaFB::CatalogueReader::table(const QString& name) {
    if (const CatalogueSnapshot* s = snapshot()) return s->relations.contains(name.trimmed().toUpper());
    return catalogue().table(name);
}

bool TdmBazaFB::CatalogueReader::sequence(const QString& name) {
    if (const CatalogueSnapshot* s = snapshot()) return s->sequences.contains(name.trimmed().toUpper());
    return catalogue().sequence(name);
}

void TdmBazaFB::catalogueChanged() {
    if (!InObjectStage()) return;
    snapshot_.reset();
    snapshotGone_ = true;
}

void TdmBazaFB::NoteStageObject(const QString& kind, const QString& name) {
    if (!InObjectStage()) return;
    const QString n = name.trimmed().toUpper();
    for (const StageObject& o : stageObjects_)
        if (o.kind == kind && o.name == n) return;
    stageObjects_.push_back({kind, n});
}

bool TdmBazaFB::stageSkips(const QString& statement, QString* toRun) {
    // Every procedure and trigger the runners create carries its signature,
    // so that the text in the catalogue is the same whichever road made it.
    const StageStatement s = classify(statement);
    *toRun = s.object ? SignedStatement(statement) : statement;
    if (!s.object || !InObjectStage()) return false;
    const QString signature = signatureOf(statement);
    // The object as the catalogue holds it now: its text must end with the
    // same signature, it must still compile (a changed table or procedure it
    // uses clears RDB$VALID_BLR), and a trigger must be as active as asked.
    bool unchanged = false;
    try {
        CatalogueReader read(*this);
        if (const CatalogueSnapshot* snapshot = read.snapshot()) {
            const auto& objects = s.what.kind == u"PR" ? snapshot->procedures : snapshot->triggers;
            const auto o = objects.constFind(s.what.name);
            unchanged = o != objects.cend() && o->valid && o->tail.endsWith(signature) &&
                        o->inactive == s.wantInactive;
        } else {
            fb::Query q(db_, read.transaction());
            q.setSql(s.what.kind == u"PR"
                         ? QStringLiteral(
                               "SELECT COALESCE(RDB$VALID_BLR, 1), CAST(RIGHT(RDB$PROCEDURE_SOURCE, 60) "
                               "AS VARCHAR(60)), 0 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N")
                         : QStringLiteral(
                               "SELECT COALESCE(RDB$VALID_BLR, 1), CAST(RIGHT(RDB$TRIGGER_SOURCE, 60) AS "
                               "VARCHAR(60)), COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM RDB$TRIGGERS "
                               "WHERE RDB$TRIGGER_NAME = :N"));
            q.setParam(QStringLiteral("N"), s.what.name);
            q.open();
            unchanged = !q.eof() && q.field(0).toInt() == 1 && q.field(1).toString().endsWith(signature) &&
                        (q.field(2).toInt() != 0) == s.wantInactive;
            q.unprepare();
        }
    } catch (const fb::Error&) {
        unchanged = false; // run it: the server reports what is wrong
    }
    if (!unchanged) return false;
    ++stageSkipped_;
    NoteStageObject(s.what.kind, s.what.name);
    return true;
}

void TdmBazaFB::stageStatementDone(const QString& statement) {
    if (!InObjectStage()) return;
    const StageStatement s = classify(statement);
    if (!s.object) return;
    ++stageRun_;
    NoteStageObject(s.what.kind, s.what.name);
}

void TdmBazaFB::reattach(int forcedWrites) {
    const QString name = db_.name();
    fb::ConnectParams params = db_.params();
    // With forced writes on, every page is on the disk already: a second
    // attachment held meanwhile keeps the embedded engine from closing the
    // database and opening it again, which costs more than a repeated check.
    // After a fill without forced writes the engine must close the file, so
    // that what it wrote reaches the disk.
    fb::Database keeper;
    try {
        if (db_.isAttached() && db_.forcedWrites()) keeper.attach(name, params);
    } catch (const fb::Error&) {
        // the reconnection goes on without it
    }
    Disconnect();
    params.forcedWrites = forcedWrites;
    try {
        db_.attach(name, params);
    } catch (const fb::Error&) {
        // Only the owner or an administrator may change the setting; connect as before.
        params.forcedWrites = -1;
        db_.attach(name, params);
    }
}

bool TdmBazaFB::SwitchOnForcedWrites() {
    if (!connected()) return false;
    if (db_.forcedWrites()) return true;
    reattach(1);
    return db_.forcedWrites();
}

} // namespace core
