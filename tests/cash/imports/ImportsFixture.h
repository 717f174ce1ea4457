#pragma once
// The cash reports database with the booking of transfer orders and the
// table of statements already read, a writer module, a scripted record
// picker and recorders in place of the statement and card windows.

#include "cash/imports/ReportImports.h"
#include "core/writer/dZapis.h"
#include "tests/cash/reports/CashReportsFixture.h"

#include <QVariantList>
#include <functional>
#include <memory>

namespace cashtest {

class CashImportsTest : public CashReportsTest {
protected:
    QString templatePath() override;
    void SetUp() override;
    void TearDown() override;

    cash::ReportImports imports() { return cash::ReportImports(*module_, dm(), *writer_); }
    // The reports of register 3 with report number on the day of March current.
    cash::TdmRaportKasa& report(const QString& number, int d);

    // The picker chooses the row whose field holds the value; with no pick
    // queued it is closed without a choice. Each list shown is kept as
    // "caption: v1, v2" (first column, dates dd.MM.yyyy).
    void pick(const QString& field, const fb::Value& value) { picks_.append({field, value}); }
    QStringList pickLists;

    // A window opened by name, with the values handed over as it saw them.
    struct Opened {
        QString name;
        QVariantList args;
        QString registerFilter, fileFilter, listMode, reportNumber, activeRegister, accountText;
        QDate reportDate, cardDate;
        int sharedNumber = 0, package = 0, cardMode = 0;
        QStringList reportList; // the report list while the window was open
    };
    QList<Opened> opened;
    QStringList openedNames() const;
    // Puts a recorder in place of the window; action runs while it is "open".
    void record(const QString& name, std::function<void()> action = {});

    void statementRead(int package, const QString& number, int d, const QString& fileKey);

    std::unique_ptr<core::TdmZapis> writer_;

private:
    QList<std::pair<QString, fb::Value>> picks_;
};

} // namespace cashtest
