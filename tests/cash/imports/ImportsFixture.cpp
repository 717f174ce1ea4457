/*
 * Prepares what the import tests run on. A template database is built with the objects an import
 * needs; SetUp then repeats the profile options, creates the writer and hooks in a record picker
 * that answers from a queue. record() replaces a named window with a recorder that copies the
 * global values at the moment of opening. A test queues its picks and recorders first, runs an
 * import, and then compares pickLists, opened and the database.
 */
#include "tests/cash/imports/ImportsFixture.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "server/stage/ProceduresFk.h"
#include "tests/support/procs/ProcFixture.h"

namespace cashtest {

namespace {

// Called while the template is built and again in SetUp, so the database objects and the code
// under test see the same two settings.
void importOptions() {
    core::setProfileOption(QStringLiteral("BooksTransferOrdersToReport"), true);
    core::setProfileValue(QStringLiteral("StatementBatchMode"), 1);
}

// The procedures with the booking of transfer orders, and the auxiliary
// tables with TEMP_WYCIAG.
void buildImportsTemplate(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        // Has to precede CreateProceduresFk, which would otherwise create the procedures without
        // the booking of transfer orders.
        core::setProfileOption(QStringLiteral("BooksTransferOrdersToReport"), true);
        server::CreateProceduresFk(dm, accprocs::templateYear());
        // Sets the statement batch mode before EnsureAuxiliaryTables, because TEMP_WYCIAG belongs
        // to a profile with statement batches.
        importOptions();
        schema::TdmStartBazy start;
        start.EnsureAuxiliaryTables(dm);
    });
}

// Trimming drops the blanks that pad fixed-width columns, so expected lists can be written without
// them.
QString cellText(const fb::Value& v) {
    if (v.type() == fb::Value::Type::Date) return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString().trimmed();
}

} // namespace

QString CashImportsTest::templatePath() {
    return testsupport::databaseBuiltOnce(QStringLiteral("cash_imports.fdb"), buildImportsTemplate);
}

void CashImportsTest::SetUp() {
    CashReportsTest::SetUp();
    // A fatal assertion leaves just the function it stands in, so the base SetUp can fail and
    // still return here; going on would use a database that may not be open.
    if (HasFatalFailure()) return;
    importOptions();
    writer_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    dm().PickRecordHook = [this](data::DataSet& ds, const QString& caption) {
        QStringList values;
        // Walks the whole set before a pick is looked at, so a list closed without a choice is
        // recorded too.
        for (ds.first(); !ds.eof(); ds.next())
            values << cellText(ds.value(ds.field(0).name));
        pickLists << caption + QStringLiteral(": ") + values.join(QStringLiteral(", "));
        if (picks_.isEmpty()) return false;
        // Picks are used up in the order queued, one per list shown, whatever the list's caption.
        const auto [field, value] = picks_.takeFirst();
        // A pick for a row that is not on the list returns false, which the caller sees as a list
        // closed without a choice.
        return ds.locate(field, {value});
    };
}

void CashImportsTest::TearDown() {
    // The recorders and the picker capture this fixture, so they are removed before its members
    // go.
    core::ResetMenuWindows();
    dm().PickRecordHook = nullptr;
    module_.reset();
    writer_.reset();
    CashReportsTest::TearDown();
}

cash::TdmRaportKasa& CashImportsTest::report(const QString& number, int d) {
    cash::TdmRaportKasa& m = open(3);
    // The report is added unless open(3) has already settled on it, so a repeated call does not
    // add it twice.
    if (m.ReportNumber != number || m.ReportDate != day(d)) {
        EXPECT_TRUE(m.AddNewReport(number, day(d))) << ui().messages().join(u'\n').toStdString();
    }
    return m;
}

QStringList CashImportsTest::openedNames() const {
    QStringList names;
    for (const Opened& o : opened)
        names << o.name;
    return names;
}

void CashImportsTest::record(const QString& name, std::function<void()> action) {
    // The values are copied while the window is "open", since an import may clear them afterwards,
    // as it does with RegisterFilter.
    core::SetMenuWindow(name, [this, name, action](const QVariantList& args) {
        const core::Globals& gl = core::g();
        Opened o;
        o.name = name;
        o.args = args;
        o.registerFilter = gl.RegisterFilter;
        o.fileFilter = gl.ImportFileFilter;
        o.listMode = gl.ListModeCode;
        o.reportNumber = gl.ImportReportNumber;
        o.reportDate = gl.ImportReportDate;
        o.activeRegister = gl.ActiveRegister;
        o.accountText = gl.ImportAccountText;
        o.cardDate = gl.CardReportDate;
        o.sharedNumber = gl.SharedNumber;
        o.package = gl.StatementPackageNumber;
        o.cardMode = gl.CardImportMode;
        // A window may be opened with no register open; the report list then stays empty.
        if (module_) o.reportList = listRows();
        // Stored before action runs, so a record shows what the window was given and not what it
        // handed back. The file chooser's record holds the filter "(*.txt)|Elix*.txt", while the
        // path its action writes shows up in the next window's record.
        opened << o;
        if (action) action();
    });
}

// Stores a one-line statement as already read. An import can find it by the report's number and
// day or by the file key, and passes its package number on.
void CashImportsTest::statementRead(int package, const QString& number, int d, const QString& fileKey) {
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO TEMP_WYCIAG (NR_PACZKI, NR_WYCIAGU, LP, DATA, PLIKBANK, STRONA, "
                               "KWOTA, STATUS, KS) VALUES (:P, :N, 1, :D, :K, '111', 10, 0, 0)"),
                {{QStringLiteral("P"), package},
                 {QStringLiteral("N"), number},
                 {QStringLiteral("D"), day(d)},
                 {QStringLiteral("K"), fileKey}});
}

} // namespace cashtest
