#pragma once
// Finding a row of a grid's dataset by a typed value: in one field chosen
// from a list (TDBSzukanie), or on all the fields of the sort key at once
// (TDBSzukaniePoIndeksie).

#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace ui {

class TCustomDBSzukanie : public QObject {
    Q_OBJECT
public:
    using TBeforeSearchEvent = std::function<void(QObject* sender)>;
    explicit TCustomDBSzukanie(QObject* parent = nullptr);

    void setTitle(const QString& t) { title_ = t; }
    const QString& title() const { return title_; }
    void setDataSet(data::DataSet* ds) { ds_ = ds; }
    data::DataSet* dataSet() const { return ds_; }
    void setBeforeSearch(TBeforeSearchEvent e) { beforeSearch_ = std::move(e); }

    // What the last search used.
    const QString& lastFields() const { return lastFields_; }
    data::LocateOptions lastOptions() const { return lastOptions_; }

protected:
    QString dialogTitle() const;
    QString title_;
    QPointer<data::DataSet> ds_;
    TBeforeSearchEvent beforeSearch_;
    QString lastFields_;
    data::LocateOptions lastOptions_;
};

class TDBSzukanie : public TCustomDBSzukanie {
    Q_OBJECT
public:
    explicit TDBSzukanie(QObject* parent = nullptr);

    void setFieldsToSearch(const QStringList& f) { fieldsToSearch_ = f; }
    void setAllFieldsToSearch(bool on) { allFields_ = on; }
    void setDefaultField(const QString& f) { defaultField_ = f; }
    void setDBGrid(widgets::DBGrid* g) { grid_ = g; }

    // Asks for the value and the field, then searches. Answers whether a row was found.
    bool Execute();
    // The fields offered in "Pole".
    QStringList offeredFields() const;
    // The search itself, as confirmed in the dialog.
    bool Search(const QString& field, const QString& value, bool caseSensitive, bool partialKey);

private:
    QStringList fieldsToSearch_;
    bool allFields_ = true;
    QString defaultField_;
    QPointer<widgets::DBGrid> grid_;
    QString lastValue_;
};

class TDBSzukaniePoIndeksie : public TCustomDBSzukanie {
    Q_OBJECT
public:
    explicit TDBSzukaniePoIndeksie(QObject* parent = nullptr);
    // Shows the key fields with a value each; nothing happens for a dataset without a sort key.
    void Execute();
    // The fields of the dataset's sort key: those of its statement's ORDER BY.
    QStringList keyFields() const;
    // One value per key field, in order; empty values of non-text fields are skipped.
    bool Search(const QStringList& fields, const QStringList& values, bool caseSensitive, bool partialKey);

private:
    QStringList lastKeyValues_;
};

// The fields of a statement's ORDER BY ("KOD, NAZWA DESC" gives KOD and NAZWA).
QStringList OrderByFieldList(const data::DataSet& query);

} // namespace ui
