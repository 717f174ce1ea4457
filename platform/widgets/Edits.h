#pragma once
// Edits for dates and amounts, and an edit bound to a field of a dataset.

#include "base/types/Money.h"
#include "platform/data/DataSet.h"

#include <QDate>
#include <QLineEdit>

namespace widgets {

// A date typed as dd.mm.yyyy; an empty edit is no date.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    QDate date() const; // invalid when empty or not a date
    void setDate(const QDate& d);
    bool isBlank() const;
};

// An amount with two decimals: "," or "." is the point, blanks group the
// thousands; it is shown as "1 234.50" once the edit is left.
class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget* parent = nullptr);
    std::optional<core::Money> value() const; // nullopt when empty or not a number
    void setValue(const core::Money& m);
    static QString format(const core::Money& m);

protected:
    // An amount the cursor is put into, by a key, by the window or by a click,
    // is selected, so that what is typed replaces it. The first character
    // typed after coming in replaces the amount shown even when the cursor
    // stands among its digits (a second click put it there, say): typed
    // digits never merge with the shown amount into another one. A key the
    // amount cannot take (a second decimal point, a third decimal) is refused
    // with the warning sound.
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool selectOnClick_ = false; // the focus came by a click that is still to come in
    bool fresh_ = false;         // nothing typed since the focus came in
};

// An edit that shows a field of a dataset's current row and writes what it
// shows into it when left after the user changed it (putting the dataset into
// edit mode), also when the window reshaped the typed text; a text that only
// came from the dataset is not written back.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    void setDataField(data::DataSet* ds, const QString& field);
    data::DataSet* dataSet() const { return ds_; }
    const QString& dataField() const { return field_; }
    // Writes the typed text into the field; false (with the message shown) when it does not fit.
    bool updateRecord();

private:
    void refresh();
    data::DataSet* ds_ = nullptr;
    QString field_;
    QList<QMetaObject::Connection> links_;
    bool typed_ = false; // typed into since the field was last shown or written
};

} // namespace widgets
