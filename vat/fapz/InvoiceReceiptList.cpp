/*
 * Opens and previews the receipts-against-invoices analysis and remembers its start month: Open
 * fills the list from the year's procedure, Print lays the report over those same open rows, and
 * the month is read and written as a global setting.
 */
#include "vat/fapz/InvoiceReceiptList.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/PrintPort.h"
#include "vat/fapz/InvoiceReceiptReport.h"

namespace vat::fapz {

bool AnalysisList::Open(const QString& year, const QString& fromPeriod) {
    const bool opened = list_.open([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        // The year becomes part of the procedure's name, which cannot be bound as a parameter, so
        // it goes through checkedYear first.
        ds.setSql(AnalysisSql(core::checkedYear(db, tr, year)));
        ds.setParam(QStringLiteral("ROKMC"), fb::Value(fromPeriod));
        ds.open();
        core::FormatFields(ds);
        const std::pair<const char*, int> widths[] = {
            {"NR_ROZLICZ", 20}, {"KOD", 5}, {"NR_PZ", 15}, {"NR_FAKTURY", 15}};
        // A column the rows do not have is skipped.
        for (const auto& [name, width] : widths)
            if (data::Field* f = ds.findField(QString::fromLatin1(name))) f->displayWidth = width;
    });
    if (!opened) core::interaction().message(list_.failure().text, QString(), core::MsgIcon::Error);
    return opened;
}

void AnalysisList::Print(const QString& companyName) {
    // The report reads the rows of the open list, so a closed list or a missing print port ends
    // here without a preview.
    if (!list_.isOpen() || !report::printPort()) return;
    report::DataSetSource rows(list_.dataSet());
    std::unique_ptr<report::Report> r = AnalysisReport(rows, companyName);
    report::showPreview(*r);
}

QString StoredPeriod() {
    return core::ParamStore().ReadString(QString::fromLatin1(kPeriodSetting), core::ActivePeriod(),
                                         core::ScopeGlobal);
}

void StorePeriod(const QString& period) {
    core::ParamStore().WriteValue(QString::fromLatin1(kPeriodSetting), period, core::KindString,
                                  core::ScopeGlobal);
}

} // namespace vat::fapz
