/*
 * Edits one transfer in a two-page dialog built from a table of columns. The same table drives
 * creating the editors, filling them from the current row and comparing them with it on closing,
 * so screen and record stay in step. Values are written back when the dialog ends, through done
 * and Post, and a field goes into the data set if it differs from the stored value. The data set
 * belongs to the BrowseSets object, which must outlive the dialog.
 */
#include "transfers/windows/fPoprPrzel.h"

#include "base/interaction/Interaction.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "transfers/data/TransferBrowse.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace transfers {

namespace {

// The kind decides which editor is made, how a value is shown, how it is read back and how it is
// compared.
enum class Kind { Text, Amount, Date, Number };

struct Column {
    const char* field;
    const char* caption;
    Kind kind;
    // The longest text for Text. For Number it just tells 1, which allows 0 to 9, from other
    // lengths, which allow up to 999999999. Amount and Date ignore it.
    int length;
    bool payeePage;
};

// The order here is the order on the form, and an empty caption continues the row above. The field
// name also serves as the editor's object name and its key in edits_, so it must be unique. EXPORT
// is absent because a check box handles it.
const Column kColumns[] = {
    {"DATA", "Data", Kind::Date, 10, false},
    {"DATATRAN", "Data transakcji", Kind::Date, 10, false},
    {"KWOTA", "Kwota przekazu", Kind::Amount, 20, false},
    {"KWOTA_VAT", "Kwota VAT", Kind::Amount, 20, false},
    {"TYTULEM1", "Tytułem", Kind::Text, 40, false},
    {"TYTULEM2", "", Kind::Text, 40, false},
    {"TYTULEM3", "", Kind::Text, 40, false},
    {"TYTULEM4", "", Kind::Text, 40, false},
    {"DRUK", "Przelew już drukowany", Kind::Text, 1, false},
    {"INFO", "Info", Kind::Text, 30, false},
    {"NASZBANK", "Nasz bank", Kind::Number, 4, false},
    {"RO_PRZEKAZ", "Typ transferu", Kind::Number, 1, false},
    {"KOD", "Kod", Kind::Number, 10, true},
    {"NAZWA_1W", "Nazwa", Kind::Text, 70, true},
    {"NAZWA_2W", "Nazwa cd", Kind::Text, 70, true},
    {"ADRES_1W", "Adres", Kind::Text, 40, true},
    {"ADRES_2W", "Adres cd", Kind::Text, 40, true},
    {"BANK_W", "Bank", Kind::Text, 40, true},
    {"KONTO_W", "Konto", Kind::Text, 40, true},
};

// Turns a stored value into editor text. Null amounts, null numbers and invalid dates become empty
// text, so a missing number is not shown as 0.
QString shown(const fb::Value& v, Kind kind) {
    switch (kind) {
    case Kind::Amount:
        return v.isNull() ? QString() : widgets::CurrencyEdit::format(v.toMoney());
    case Kind::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    case Kind::Number:
        return v.isNull() ? QString() : QString::number(v.toInt());
    case Kind::Text:
        break;
    }
    return v.toString();
}

// The typed value as the column keeps it.
fb::Value typed(QLineEdit* e, Kind kind) {
    switch (kind) {
    case Kind::Amount:
        // The cast relies on the constructor making a CurrencyEdit for each Amount column; the
        // Date case relies on DateEdit in the same way.
        if (auto m = static_cast<widgets::CurrencyEdit*>(e)->value()) return *m;
        return fb::Value();
    case Kind::Date:
        if (const QDate d = static_cast<widgets::DateEdit*>(e)->date(); d.isValid()) return d;
        return fb::Value();
    case Kind::Number: {
        bool ok = false;
        const qint64 n = e->text().trimmed().toLongLong(&ok);
        // An empty or unreadable number becomes 0, whereas an empty amount or date becomes null.
        return ok ? fb::Value(n) : fb::Value(qint64(0));
    }
    case Kind::Text:
        break;
    }
    return e->text();
}

} // namespace

TfmPoprPrzel::TfmPoprPrzel(BrowseSets& sets, QWidget* parent) : QDialog(parent), sets_(sets) {
    setObjectName(QStringLiteral("TfmPoprPrzel"));
    setWindowTitle(QStringLiteral("POPRAWIANIE"));
    auto* root = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* transferPage = new QWidget(tabs);
    auto* payeePage = new QWidget(tabs);
    auto* transferForm = new QFormLayout(transferPage);
    auto* payeeForm = new QFormLayout(payeePage);
    tabs->addTab(transferPage, QStringLiteral("Przelew"));
    tabs->addTab(payeePage, QStringLiteral("Dane wierzyciela"));
    root->addWidget(tabs);

    bankName_ = new QLabel(this);
    bankName_->setObjectName(QStringLiteral("lblNaszBank"));
    for (const Column& c : kColumns) {
        QWidget* page = c.payeePage ? payeePage : transferPage;
        QLineEdit* e = nullptr;
        if (c.kind == Kind::Amount)
            e = new widgets::CurrencyEdit(page);
        else if (c.kind == Kind::Date)
            e = new widgets::DateEdit(page);
        else
            e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(c.field));
        if (c.kind == Kind::Text) e->setMaxLength(c.length);
        if (c.kind == Kind::Number) e->setValidator(new QIntValidator(0, c.length == 1 ? 9 : 999999999, e));
        edits_.insert(QString::fromLatin1(c.field), e);
        QFormLayout* form = c.payeePage ? payeeForm : transferForm;
        if (qstrcmp(c.field, "NASZBANK") == 0) {
            auto* row = new QHBoxLayout;
            row->addWidget(e);
            row->addWidget(bankName_, 1);
            form->addRow(QString::fromUtf8(c.caption), row);
            // textChanged is emitted for setText as well as for typing, so the bank name follows
            // both fill and the user.
            connect(e, &QLineEdit::textChanged, this, [this] { showBankName(); });
        } else {
            form->addRow(QString::fromUtf8(c.caption), e);
        }
    }
    export_ = new QCheckBox(QStringLiteral("Przelew wysłany do banku"), transferPage);
    export_->setObjectName(QStringLiteral("cbExport"));
    transferForm->addRow(QString(), export_);

    auto* close = widgets::button(this, QStringLiteral("&Zamknij"), "btnZamknij");
    root->addLayout(widgets::buttonRow({close}));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it needs each editor and the check box to exist.
    fill();
}

// Leaves the editors blank when there is no current transfer; Post makes the same test and returns
// false.
void TfmPoprPrzel::fill() {
    data::DataSet& ds = sets_.transfer();
    if (!ds.active() || ds.isEmpty()) return;
    for (const Column& c : kColumns)
        edits_.value(QString::fromLatin1(c.field))
            ->setText(shown(ds.value(QString::fromLatin1(c.field)), c.kind));
    export_->setChecked(ds.value(QStringLiteral("EXPORT")).toInt() == 1);
    showBankName();
}

void TfmPoprPrzel::showBankName() {
    // Empty or non-numeric text converts to 0, which clears the name instead of looking it up.
    const int nr = edits_.value(QStringLiteral("NASZBANK"))->text().trimmed().toInt();
    bankName_->setText(nr >= 1 ? OwnBankName(nr) : QString());
}

// Compares each editor with the stored field, sets those that differ and returns the result of
// PostTransfer. PostTransfer is called even when nothing changed.
bool TfmPoprPrzel::Post() {
    data::DataSet& ds = sets_.transfer();
    if (!ds.active() || ds.isEmpty()) return false;
    // Writes a field if its value really differs: two nulls are equal, and two present values are
    // compared as text. The data set enters edit state at the first difference, so an untouched
    // transfer stays in Browse.
    const auto change = [&](const QString& field, const fb::Value& value) {
        const fb::Value& old = ds.value(field);
        if (old.isNull() && value.isNull()) return;
        if (!old.isNull() && !value.isNull() && old.toString() == value.toString()) return;
        if (ds.state() == data::DataSet::State::Browse) ds.edit();
        ds.setValue(field, value);
    };
    for (const Column& c : kColumns) {
        const QString field = QString::fromLatin1(c.field);
        const fb::Value value = typed(edits_.value(field), c.kind);
        // Amounts compare as amounts: 12.5 typed is the stored 12.5000.
        if (c.kind == Kind::Amount && !value.isNull() && !ds.value(field).isNull() &&
            value.toMoney() == ds.value(field).toMoney())
            continue;
        // Two invalid dates are equal, so an empty editor over a missing date counts as unchanged.
        if (c.kind == Kind::Date && value.toDate() == ds.value(field).toDate()) continue;
        if (c.kind == Kind::Number && !ds.value(field).isNull() && value.toInt() == ds.value(field).toInt())
            continue;
        change(field, value);
    }
    change(QStringLiteral("EXPORT"), export_->isChecked() ? 1 : 0);
    return sets_.PostTransfer();
}

void TfmPoprPrzel::done(int result) {
    // Closing in any way keeps what was typed, as the bound edits did.
    if (!posted_) {
        // Set before Post, so that another call of done does not post again. The dialog closes
        // whatever Post returns.
        posted_ = true;
        Post();
    }
    QDialog::done(result);
}

} // namespace transfers
