/*
 * Turns the choices made in a filter dialog into the active filter of a dataset. Execute falls
 * back on the grid's dataset when none was set, fills the dialog through Prepare and hands its
 * answers to Apply. The dataset and the grid are held by guarded pointers, which become null when
 * the objects are destroyed.
 */
#include "ui/DBFiltrowanie.h"
#include "ui/fFiltruj.h"

#include "base/interaction/Interaction.h"
#include "core/helpers/ErrorTexts.h"
#include "platform/widgets/DBGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

namespace ui {

TDBFiltrowanie::TDBFiltrowanie(QObject* parent) : QObject(parent) {}

// Needs a dataset already set: unlike Execute and Apply, it does not check for one.
void TDBFiltrowanie::Prepare(TfmFiltruj& dlg) {
    if (!title_.isEmpty()) dlg.setWindowTitle(title_);
    QStringList fields;
    if (allFields_) {
        for (int i = 0; i < ds_->fieldCount(); ++i)
            fields << ds_->field(i).name;
    } else {
        fields = fieldsToFilter_;
    }
    dlg.lsPole->addItems(fields);
    // The first field is the fallback; the grid's selected column replaces it when it is among the
    // offered fields, whatever its letter case.
    int at = 0;
    if (grid_) {
        const QString sel = grid_->selectedField();
        for (int i = 0; i < fields.size(); ++i)
            if (!sel.isEmpty() && fields[i].compare(sel, Qt::CaseInsensitive) == 0) at = i;
    }
    if (!fields.isEmpty()) dlg.lsPole->setCurrentIndex(at);
    dlg.lsOperator->setCurrentIndex(0);
    dlg.lsBooleanOperator->setCurrentIndex(0);
    dlg.lsBooleanOperator->setEnabled(false);
    const data::FilterOptions o = ds_->filterOptions();
    dlg.cbPartialCompare->setChecked(!o.noPartialCompare);
    dlg.cbCaseSensitive->setChecked(!o.caseInsensitive);
}

bool TDBFiltrowanie::Execute() {
    if (!ds_ && grid_ && grid_->dataSet()) ds_ = grid_->dataSet();
    if (!ds_) return false;
    TfmFiltruj dlg(QApplication::activeWindow());
    Prepare(dlg);
    if (core::interaction().execModal(dlg) != QDialog::Accepted) return false;
    return Apply(dlg.FilterText(), dlg.cbCaseSensitive->isChecked(), dlg.cbPartialCompare->isChecked());
}

bool TDBFiltrowanie::Apply(const QString& filterText, bool caseSensitive, bool partialCompare) {
    if (!ds_) return false;
    data::FilterOptions o;
    o.caseInsensitive = !caseSensitive;
    o.noPartialCompare = !partialCompare;
    try {
        // Filtering goes off first, so the options and the text are not changed under a running
        // filter.
        if (ds_->filtered()) ds_->setFiltered(false);
        ds_->setFilterOptions(o);
        ds_->setFilterText(filterText);
        ds_->setFiltered(true);
        return true;
    } catch (const data::DataError&) {
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
    }
    // Reached only after a data or database error; other exceptions have already left the method.
    ds_->setFiltered(false);
    return false;
}

} // namespace ui
