/*
 * Finds a row by typed values and moves the dataset to it. Two searches share a base class that
 * holds the dataset, the callback and the record of the last search. In each, Execute shows a
 * dialog and passes the answers to Search, which can also be called directly. TDBSzukanie converts
 * the text according to the kind of one field, while TDBSzukaniePoIndeksie takes its fields from
 * the query's ORDER BY and locates on them together. Both record fields and options before the
 * callback runs, so the callback can read them.
 */
#include "ui/DBSzukanie.h"
#include "ui/FSzukaj.h"

#include "base/interaction/Interaction.h"
#include "core/helpers/ErrorTexts.h"
#include "platform/data/SqlText.h"
#include "platform/widgets/DBGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

namespace ui {

QStringList OrderByFieldList(const data::DataSet& query) {
    return data::orderByEntries(query.sql());
}

TCustomDBSzukanie::TCustomDBSzukanie(QObject* parent) : QObject(parent) {}

QString TCustomDBSzukanie::dialogTitle() const {
    return title_.isEmpty() ? QStringLiteral("Szukanie rekordu") : title_;
}

// ---------------------------------------------------------------- TDBSzukanie

TDBSzukanie::TDBSzukanie(QObject* parent) : TCustomDBSzukanie(parent) {}

QStringList TDBSzukanie::offeredFields() const {
    // A list given by the caller is offered as it stands; WYBOR is left out only when the fields
    // come from the dataset.
    if (!allFields_) return fieldsToSearch_;
    QStringList out;
    if (ds_)
        for (int i = 0; i < ds_->fieldCount(); ++i)
            if (ds_->field(i).name.toUpper() != u"WYBOR") out << ds_->field(i).name;
    return out;
}

bool TDBSzukanie::Execute() {
    // The grid's dataset is remembered, so later calls keep using it until another is set or it is
    // destroyed.
    if (!ds_ && grid_ && grid_->dataSet()) ds_ = grid_->dataSet();
    if (!ds_) return false;
    TfmSzukaj dlg(QApplication::activeWindow());
    dlg.setWindowTitle(dialogTitle());
    dlg.edWartosc->setText(lastValue_);
    const QStringList fields = offeredFields();
    dlg.cbPole->addItems(fields);
    QString pre = defaultField_;
    // An explicit default field comes before the grid's selected column.
    if (pre.isEmpty() && grid_) pre = grid_->selectedField();
    int at = -1;
    for (int i = 0; i < fields.size() && !pre.isEmpty(); ++i)
        if (fields[i].compare(pre, Qt::CaseInsensitive) == 0) at = i;
    // With KOD and NAZWA offered, "nazwa" selects index 1; an unknown name gives -1, raised to 0.
    // An empty list keeps -1, meaning no selection.
    dlg.cbPole->setCurrentIndex(fields.isEmpty() ? -1 : std::max(at, 0));
    if (core::interaction().execModal(dlg) != QDialog::Accepted) return false;
    return Search(dlg.cbPole->currentText(), dlg.edWartosc->text(), dlg.cbCaseSensitive->isChecked(),
                  dlg.cbPartialKey->isChecked());
}

bool TDBSzukanie::Search(const QString& fieldName, const QString& value, bool caseSensitive,
                         bool partialKey) {
    if (!ds_ || !ds_->active()) return false;
    lastOptions_.caseInsensitive = !caseSensitive;
    lastOptions_.partialKey = partialKey;
    lastValue_ = value;
    lastFields_ = fieldName;
    if (beforeSearch_) beforeSearch_(this);
    // Looked up after the callback, so a callback that reopens the dataset does not leave a stale
    // field pointer here.
    data::Field* f = ds_->findField(fieldName);
    if (!f) return false;
    const data::FieldKind kind = f->kind;
    const QString name = f->name;
    try {
        if (data::isTextKind(kind)) return ds_->locate(name, {value}, lastOptions_);

        if (data::isNumericKind(kind)) {
            const bool integer = data::isIntegerKind(kind);
            auto typed = core::Decimal::parse(value);
            // For an integer field 12.00 passes, since dropping the decimals changes nothing, but
            // 12.50 is refused. The exception ends in the catch below and becomes a plain false.
            if (!typed || (integer && typed->scale() > 0 && typed->rescaled(0) != *typed))
                throw data::ConversionError(QStringLiteral("„%1” nie jest liczbą").arg(value));
            // Non-integer keys are brought to four decimals, as are the row values in the scan, so
            // 2.5 is compared as 2.5000 on both sides.
            const core::Decimal key = integer ? typed->rescaled(0) : typed->rescaled(4);
            if (ds_->locate(name, {key}, lastOptions_)) return true;
            // No row holds the number: stop on the first row that holds at least it.
            const data::DataSet::Bookmark was = ds_->bookmark();
            const int col = ds_->fieldIndex(name);
            // Keeps attached controls from following every step of the scan. It must be paired
            // with enableControls on each way out, hence the catch that re-enables and rethrows.
            ds_->disableControls();
            bool found = false;
            try {
                // Goes in the dataset's own order: with rows 3, 12, 7 and key 5 it stops on 12, so
                // the nearest value is found only under an ascending sort. Rows without a number
                // are passed over.
                for (ds_->first(); !ds_->eof(); ds_->next()) {
                    auto v = data::decimalOf(ds_->value(col));
                    if (v && (integer ? *v : v->rescaled(4)) >= key) {
                        found = true;
                        break;
                    }
                }
                // A failed scan has run to the end, so the user is put back on the row where the
                // search began.
                if (!found) ds_->gotoBookmark(was);
            } catch (...) {
                ds_->enableControls();
                throw;
            }
            ds_->enableControls();
            return found;
        }

        if (kind == data::FieldKind::Date || kind == data::FieldKind::DateTime) {
            // Day, month and year stand at fixed places of the typed text.
            bool okD = false, okM = false, okY = false;
            // "31.12.2024" gives 31, 12 and 2024, whatever the separators are. "1.2.2024" is
            // refused, because its first two characters, "1.", are not a number.
            const int d = value.mid(0, 2).toInt(&okD), m = value.mid(3, 2).toInt(&okM),
                      y = value.mid(6, 4).toInt(&okY);
            const QDate date(y, m, d);
            if (!okD || !okM || !okY || !date.isValid())
                throw data::ConversionError(QStringLiteral("„%1” nie jest datą").arg(value));
            return ds_->locate(name, {date}, lastOptions_);
        }
    } catch (const data::ConversionError&) {
        return false;
    }
    // Fields of other kinds are not searched at all.
    return false;
}

// ---------------------------------------------------------------- TDBSzukaniePoIndeksie

TDBSzukaniePoIndeksie::TDBSzukaniePoIndeksie(QObject* parent) : TCustomDBSzukanie(parent) {}

QStringList TDBSzukaniePoIndeksie::keyFields() const {
    if (!ds_ || !ds_->isQuery()) return {};
    QStringList out;
    for (QString entry : OrderByFieldList(*ds_)) {
        // A qualified column (K.KOD) is the dataset's field KOD.
        if (qsizetype dot = entry.lastIndexOf(u'.'); dot >= 0) entry = entry.mid(dot + 1);
        // The prefix is already gone, so K."KOD" arrives as "KOD" with quotes and leaves as KOD.
        // The size check leaves a lone quote mark alone, as it both starts and ends with one.
        if (entry.startsWith(u'"') && entry.endsWith(u'"') && entry.size() > 1)
            entry = entry.mid(1, entry.size() - 2);
        out << entry;
    }
    return out;
}

void TDBSzukaniePoIndeksie::Execute() {
    const QStringList keys = keyFields();
    if (keys.isEmpty()) return;
    TfmSzukajPoIndeksie dlg(QApplication::activeWindow());
    dlg.setWindowTitle(dialogTitle());
    dlg.sgWarunek->setRowCount(static_cast<int>(keys.size()));
    for (int r = 0; r < keys.size(); ++r) {
        auto* name = new QTableWidgetItem(keys[r]);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        dlg.sgWarunek->setItem(r, 0, name);
        // Earlier values return by their position in the key, not by field name; rows beyond them
        // start empty.
        dlg.sgWarunek->setItem(
            r, 1, new QTableWidgetItem(r < lastKeyValues_.size() ? lastKeyValues_[r] : QString()));
    }
    if (core::interaction().execModal(dlg) != QDialog::Accepted) return;
    QStringList values;
    for (int r = 0; r < keys.size(); ++r)
        values << (dlg.sgWarunek->item(r, 1) ? dlg.sgWarunek->item(r, 1)->text() : QString());
    Search(keys, values, dlg.cbCaseSensitive->isChecked(), dlg.cbPartialKey->isChecked());
}

bool TDBSzukaniePoIndeksie::Search(const QStringList& fields, const QStringList& values, bool caseSensitive,
                                   bool partialKey) {
    if (!ds_ || !ds_->active()) return false;
    lastOptions_.caseInsensitive = !caseSensitive;
    lastOptions_.partialKey = partialKey;
    lastKeyValues_ = values;
    QStringList taken;
    QList<fb::Value> keyValues;
    for (int r = 0; r < fields.size() && r < values.size(); ++r) {
        const data::Field* f = ds_->findField(fields[r]);
        const bool text = f && data::isTextKind(f->kind);
        // With KOD numeric and empty and NAZWA given as "AB", only NAZWA is searched. An empty
        // text value stays in the key and is searched as empty text.
        if (values[r].isEmpty() && !text) continue;
        taken << fields[r];
        keyValues << fb::Value(values[r]);
    }
    // Names and keyValues were filled in step, so the n-th name in a list such as "KOD;NAZWA"
    // belongs to the n-th value.
    lastFields_ = taken.join(u';');
    if (beforeSearch_) beforeSearch_(this);
    // Checked after the callback, which therefore also runs for a search with nothing to look for.
    if (taken.isEmpty()) return false;
    try {
        return ds_->locate(lastFields_, keyValues, lastOptions_);
    } catch (const data::DataError&) {
        return false;
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        return false;
    }
}

} // namespace ui
