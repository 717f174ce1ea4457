#pragma once
// A test database with a data folder of the older program beside it, files
// written into it as dBase or Paradox tables, and a take-over over it.

#include "platform/db/Statements.h"
#include "platform/dbase/Dbase.h"
#include "platform/desktopdb/Paradox.h"
#include "takeover/common/TakeOver.h"
#include "takeover/run/Dispatcher.h"
#include "tests/support/TestDb.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace takeover {
class TfmCzytajDoFB;
}

namespace takeovertest {

using Rows = std::vector<std::vector<QByteArray>>;

// The year of the template database.
QString year();
// A text as the older program's Mazovia or CP852 bytes.
QByteArray mazovia(const QString& text);
QByteArray cp852(const QString& text);

class TakeOverTest : public testsupport::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The data folder (ends with "/").
    QString dos() const;
    // A dBase table at a path relative to the data folder ("DANE_05.10/MAGA.DBF").
    void dbf(const QString& relative, const std::vector<dbase::FieldDef>& fields, const Rows& rows);
    // A Paradox table, its texts in the header's code page.
    void paradox(const QString& relative, const std::vector<desktopdb::FieldDef>& fields, const Rows& rows,
                 int codePage = 852);
    // The rows of a select, each as its columns joined by "|", trimmed.
    QStringList rows(const QString& sql);
    // "Doczytaj" with the run confirmed.
    bool run(int item, takeover::SourceKind source, int fromMonth = 5, int toMonth = 5);

    // One statement with its values bound, committed.
    void exec(const QString& sql, const fb::Params& params = {});
    // Adds the columns ("NAME TYPE") the table lacks: those the structure
    // check makes only for the installations whose options name them.
    void addMissingColumns(const QString& table, const QStringList& definitions);
    // Makes the active month "MMYYYY" (and its year the active year).
    static void activeMonth(int month, int year);
    // Opens "Przejęcie danych" from its menu opener; drive does the user's
    // work in it and closes it with its own button.
    void inWindow(const std::function<void(takeover::TfmCzytajDoFB&)>& drive);

    std::unique_ptr<takeover::TakeOver> t;
};

// The same over a database that holds the tables of 2004, 2009 and 2010 as
// well, for the cases of those years.
class TakeOverYearsTest : public TakeOverTest {
protected:
    QString templatePath() override;
};

} // namespace takeovertest
