#include "vat/fapz/InvoiceReceiptList.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/PrintPort.h"
#include "vat/fapz/InvoiceReceiptReport.h"

#include <stdexcept>

namespace vat::fapz {

namespace {

void showError(const std::exception& e) {
    if (!core::IsDatabaseError(e) && !dynamic_cast<const std::invalid_argument*>(&e)) throw;
    core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
}

} // namespace

AnalysisList::AnalysisList(fb::Database& db)
    : db_(db), tr_(std::make_unique<fb::Transaction>(db)), ds_(std::make_unique<data::DataSet>()) {
    ds_->setDatabase(&db_, tr_.get());
}

AnalysisList::~AnalysisList() {
    ds_->close();
    tr_->end();
}

void AnalysisList::Close() {
    ds_->close();
    if (tr_->active()) tr_->rollback();
}

bool AnalysisList::Open(const QString& year, const QString& fromPeriod) {
    Close();
    try {
        tr_->start();
        ds_->setSql(AnalysisSql(core::checkedYear(db_, *tr_, year)));
        ds_->setParam(QStringLiteral("ROKMC"), fb::Value(fromPeriod));
        ds_->open();
        core::FormatFields(*ds_);
        const std::pair<const char*, int> widths[] = {
            {"NR_ROZLICZ", 20}, {"KOD", 5}, {"NR_PZ", 15}, {"NR_FAKTURY", 15}};
        for (const auto& [name, width] : widths)
            if (data::Field* f = ds_->findField(QString::fromLatin1(name))) f->displayWidth = width;
    } catch (const std::exception& e) {
        Close();
        showError(e);
        return false;
    }
    return true;
}

void AnalysisList::Print(const QString& companyName) {
    if (!ds_->active() || !report::printPort()) return;
    report::DataSetSource rows(*ds_);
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
