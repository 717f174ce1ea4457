#pragma once
// Lets the user put together a filter for a grid's dataset and switches it on.

#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"

#include <QObject>
#include <QPointer>

namespace ui {

class TfmFiltruj;

class TDBFiltrowanie : public QObject {
    Q_OBJECT
public:
    explicit TDBFiltrowanie(QObject* parent = nullptr);

    void setFieldsToFilter(const QStringList& f) { fieldsToFilter_ = f; }
    void setAllFieldsToFilter(bool on) { allFields_ = on; }
    void setTitle(const QString& t) { title_ = t; }
    void setDataSet(data::DataSet* ds) { ds_ = ds; }
    data::DataSet* dataSet() const { return ds_; }
    void setDBGrid(widgets::DBGrid* g) { grid_ = g; }

    // Shows "Filtrowanie"; on OK sets the condition as the dataset's filter
    // and switches filtering on. Answers whether the filter was applied: a
    // condition the dataset cannot read leaves filtering off.
    bool Execute();
    // What OK does with the dialog's result.
    bool Apply(const QString& filterText, bool caseSensitive, bool partialCompare);
    // Fills a dialog as Execute shows it.
    void Prepare(TfmFiltruj& dlg);

private:
    QStringList fieldsToFilter_;
    bool allFields_ = true;
    QString title_;
    QPointer<data::DataSet> ds_;
    QPointer<widgets::DBGrid> grid_;
};

} // namespace ui
