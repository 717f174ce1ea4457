// Connection, creation and the work-row clean-up of the central module.
#include "core/db/dBazaFB.h"
#include "core/db/CatalogueSnapshot.h"
#include "core/db/CreationScript.h"
#include "core/db/FieldFormats.h"
#include "core/db/PageCache.h"
#include "core/globals/ModuleInstance.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace core {

namespace {
ModuleInstance<TdmBazaFB> g_instance("dmBazaFB not created");
// Whether the database still waits for its first structure check: the
// version row holds no schema date yet (or the table is not there).
bool firstCheckPending(fb::Database& db) {
    try {
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM WERSJA WHERE DATA IS NOT NULL"));
        q.open();
        const bool pending = q.field(0).toInt() == 0;
        q.unprepare();
        tr.commit();
        return pending;
    } catch (const fb::Error&) {
        return true;
    }
}
} // namespace

QString AttachRefusalText(const fb::Error& e, const QString& database) {
    // The embedded engine of another copy of the program holds the file.
    constexpr long kInstanceConflict = 335544984L; // isc_instance_conflict
    if (e.hasCode(kInstanceConflict))
        return QStringLiteral("Baza danych %1 jest używana przez inną kopię programu uruchomioną na tym "
                              "komputerze. Zamknij tamten program i uruchom go ponownie.")
            .arg(database);
    return e.textFromSecondLine();
}

TdmBazaFB& dmBazaFB() {
    return g_instance.get();
}
bool hasDmBazaFB() {
    return g_instance.has();
}
void setDmBazaFB(TdmBazaFB* instance) {
    g_instance.set(instance);
}

TdmBazaFB::TdmBazaFB() {
    auto mk = [this](fb::TransactionOptions o = {}) { return std::make_unique<fb::Transaction>(db_, o); };
    // The session's default transaction stays open from login to logout, so it
    // only reads: an open read-write transaction would keep the whole
    // database's old record versions from being collected while the program
    // runs. Every write runs in a short transaction of its own.
    trDefault_ = mk(fb::ReadOnlyOptions());
    trCreate_ = mk();
    trDelete_ = mk();
    trWynik_ = mk();
    trTemp_ = mk();
    trLista_ = mk(fb::ReadOnlyOptions()); // the shared list stays open while it is shown
    trParam_ = mk();
    trParamWrite_ = mk();
    trLog_ = mk();
    trKeys_ = mk();
    trRtf_ = mk();
    trStageRead_ = mk(fb::ReadOnlyOptions());
    trKept_ = mk(fb::ReadOnlyOptions());
    // Datasets opened from now on take the system's display formats.
    InstallFieldFormatRule();
    qLista_ = std::make_unique<fb::Query>(db_, *trLista_);
    SemaphoreSleep = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            interaction().processEvents();
            QThread::msleep(static_cast<unsigned long>(
                std::min<qint64>(20, ms - t.elapsed() > 0 ? ms - t.elapsed() : 0)));
        }
    };
    if (QCoreApplication::instance())
        ProgramFileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    g_instance.claim(this);
}

TdmBazaFB::~TdmBazaFB() {
    try {
        CleanUpWorkRows();
    } catch (...) {
        // Clean-up at exit reports nothing.
    }
    Disconnect();
    g_instance.release(this);
}

const QStringList& WorkTablesClearedAtExit() {
    static const QStringList tables = {
        QStringLiteral("TEMP_KILKAFA"),  QStringLiteral("TEMP_FAPRZEL1"), QStringLiteral("T_PIZZW"),
        QStringLiteral("TEMP_TRAWYN"),   QStringLiteral("TEMP_WEZWA"),    QStringLiteral("TEMP_WFKAKIP1"),
        QStringLiteral("TEMP_WFKAKIP2"), QStringLiteral("T_FAODS"),       QStringLiteral("T_ODSSTZ"),
        QStringLiteral("TEMP_WYDRFK1"),  QStringLiteral("TEMP_S4I5"),     QStringLiteral("TEMP_POJ1"),
        QStringLiteral("TEMP_RAPS1")};
    return tables;
}

void TdmBazaFB::CleanUpWorkRows() {
    if (!connected()) return;
    if (QFileInfo::exists(ParamStore().ProgramDir() + QStringLiteral("bdestr.dat"))) return;
    DeleteCurrentUserRows(QStringLiteral("REZERWAS"));
    for (const QString& t : WorkTablesClearedAtExit())
        DeleteOwnRows(t);
}

void TdmBazaFB::RenewKeptReads() {
    // A read-only transaction keeps its number on a commit with retaining, so
    // each is ended and started again: the look-ups' one when next needed.
    trKept_->end();
    if (!trDefault_->active()) return;
    trDefault_->end();
    try {
        trDefault_->start();
    } catch (const fb::Error&) {
        // A lost connection: the next use starts it again and reports it.
    }
}

void TdmBazaFB::Disconnect() {
    qLista_->unprepare();
    for (auto* t : {trDefault_.get(), trCreate_.get(), trDelete_.get(), trWynik_.get(), trTemp_.get(),
                    trLista_.get(), trParam_.get(), trParamWrite_.get(), trLog_.get(), trKeys_.get(),
                    trRtf_.get(), trStageRead_.get(), trKept_.get()})
        t->end();
    CloseParameterCache();
    central_.detach();
    db_.detach();
}

QString CreationScript(int accountLength, int warehouseCodeLength, int goodsCodeLength,
                       int goodsGroupLength) {
    QString s;
    s += QStringLiteral("CREATE ROLE ROLA_STARTOWA#\n");
    s += QStringLiteral("CREATE ROLE ") + AdminRoleName() + QStringLiteral("#\n");
    s += QStringLiteral("CREATE ROLE ROLA_SELECT#\n");
    s += QStringLiteral("CREATE DOMAIN DOM_INT as INTEGER default 0#\n");
    s += QStringLiteral("CREATE DOMAIN DOM_KONTO AS VARCHAR(%1 )#\n").arg(accountLength);
    s += QStringLiteral("CREATE DOMAIN DOM_MAG AS VARCHAR(%1)#\n").arg(warehouseCodeLength);
    s += QStringLiteral("CREATE DOMAIN DOM_ASORT AS VARCHAR(%1)#\n").arg(goodsCodeLength);
    s += QStringLiteral("CREATE DOMAIN DOM_FLOAT AS NUMERIC(15,4)#\n");
    s += QStringLiteral("CREATE DOMAIN DOM_NRFA AS VARCHAR(33)#\n");
    s += QStringLiteral("CREATE DOMAIN DOM_GRAS AS VARCHAR(%1)#\n").arg(goodsGroupLength);
    s += QStringLiteral("CREATE DOMAIN DOM_STVAT AS NUMERIC(5,2)#\n");
    s += QStringLiteral("CREATE DOMAIN DOM_MEMO AS BLOB SUB_TYPE TEXT SEGMENT SIZE 80#\n");
    s += QStringLiteral("CREATE DOMAIN DOM_OPERATOR AS VARCHAR(12)#\n");
    s += QStringLiteral("CREATE SEQUENCE GEN_KLUCZYK#\n");
    s += QStringLiteral("ALTER SEQUENCE GEN_KLUCZYK RESTART WITH 0#\n");
    s += QStringLiteral("CREATE SEQUENCE GNKL_MAGA#\n");
    s += QStringLiteral("ALTER SEQUENCE GNKL_MAGA RESTART WITH 0#\n");
    return s;
}

bool TdmBazaFB::OpenDatabase(const QString& server, const QString& path, const QString& role,
                             bool showProgress) {
    Globals& gl = g();
    WaitNote note(QStringLiteral("Otwieranie bazy ") + server + path, showProgress);
    trDefault_->end();
    Disconnect();

    const QString name = fb::Database::joinName(server, path);
    const bool local = server.trimmed().isEmpty() || server.startsWith(QStringLiteral("127"));
    const bool create = ParamStore().StationNumber == TParam::kCreateDatabaseStation ||
                        QFileInfo::exists(ParamStore().ProgramDir() + QStringLiteral("Ib.dat")) ||
                        (local && !QFileInfo::exists(path));
    if (create) {
        try {
            fb::CreateParams cp;
            cp.user = gl.DbUserName;
            cp.password = gl.ConnectionPassword;
            cp.pageSize = 4096;
            cp.defaultCharset = QStringLiteral("WIN1250");
            cp.dialect = 3;
            // Until its first structure check has filled it (then the
            // reconnection switches them on), a new database commits without
            // waiting for the disk: the check makes thousands of commits.
            cp.forcedWrites = false;
            db_.create(name, cp);
        } catch (const fb::Error& e) {
            note.close();
            interaction().message(e.textFromSecondLine());
            return false;
        }
        TParam& p = ParamStore();
        RunScript(CreationScript(p.AccountLength(), p.WarehouseCodeLength(), p.GoodsCodeLength(),
                                 p.GoodsGroupLength()));
        Disconnect();
    }

    fb::ConnectParams cp;
    cp.user = gl.DbUserName;
    cp.password = gl.ConnectionPassword;
    if (gl.DbUserName.compare(QStringLiteral("SYSDBA"), Qt::CaseInsensitive) != 0)
        cp.role = role.isEmpty() ? AdminRoleName() : role;
    try {
        db_.attach(name, cp);
    } catch (const fb::Error& e) {
        const bool unattended = ProgramFileName.contains(QStringLiteral("LACZ_ZAM.EXE"), Qt::CaseInsensitive);
        if (!unattended) interaction().message(AttachRefusalText(e, name));
        if (!unattended) gl.StopStartup = true;
        note.close();
        if (!unattended) interaction().message(QStringLiteral("Brak dostępu do bazy ") + name);
        return false;
    }

    if (create) {
        if (DeclareStandardUdfsHook) DeclareStandardUdfsHook(*this, false);
        Disconnect();
        gl.StopStartup = true;
        // A new database is used from the next start on: this one ends here,
        // not in the login window.
        gl.TerminateRequested = true;
        note.close();
        interaction().message(QStringLiteral("Baza została założona.Uruchom ponownie program"));
        return false;
    }

    // A database whose first check was cut short (the program ended during
    // it) is not left without forced writes: once its version row holds a
    // schema date, they are switched on.
    try {
        if (!db_.forcedWrites() && !firstCheckPending(db_)) reattach(1);
    } catch (const fb::Error&) {
    }

    // A database that has grown large gets a page cache of its own at every
    // open. The engine takes the header's size only when it opens the file,
    // so a database this program alone holds is opened once more, before the
    // session starts anything in it, to work with that cache from now on.
    if (FitPageCache(db_) == PageCacheFit::Written && OnlyAttachment(db_)) {
        const QString opened = db_.name();
        const fb::ConnectParams params = db_.params();
        Disconnect();
        try {
            db_.attach(opened, params);
        } catch (const fb::Error& e) {
            note.close();
            interaction().message(AttachRefusalText(e, opened));
            return false;
        }
    }

    gl.InvoiceNumberType = InvoiceNumberWidthFromDomain()
                               ? QStringLiteral("VARCHAR(%1)").arg(ParamStore().InvoiceNumberLength())
                               : QStringLiteral(" DOM_NRFA");
    trDefault_->start();
    note.close();
    return true;
}

} // namespace core
