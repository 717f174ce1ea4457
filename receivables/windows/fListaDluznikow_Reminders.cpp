// The reminder templates' panel of the debtors list and the reminder mails.
#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/writer/dZapis.h"
#include "net/Outcome.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "receivables/windows/fListaDluznikow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace receivables {

// Every control is a child of panelEmail_, so hiding the panel hides them together, and it starts
// hidden. The X button only hides it: nothing is stored, and the typed text stays in the fields.
void TfmListaDluznikow::buildPanel() {
    panelEmail_ = new QWidget(this);
    panelEmail_->setObjectName(QStringLiteral("PanelEmail"));
    auto* l = new QGridLayout(panelEmail_);
    auto field = [&](int row, const QString& caption, QWidget* w) {
        l->addWidget(new QLabel(caption, panelEmail_), row, 0);
        l->addWidget(w, row, 1);
    };
    edit1_ = new QLineEdit(panelEmail_);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    memo3_ = new QPlainTextEdit(panelEmail_);
    memo3_->setObjectName(QStringLiteral("Memo3"));
    memo4_ = new QPlainTextEdit(panelEmail_);
    memo4_->setObjectName(QStringLiteral("Memo4"));
    // The texts given here are starting values only; ApplyTemplate overwrites both offsets and the
    // side with those of the chosen template.
    eTermin_ = new QLineEdit(QStringLiteral("+5"), panelEmail_);
    eTermin_->setObjectName(QStringLiteral("eTermin"));
    eTermin_->setToolTip(
        QStringLiteral("0: Termin płatności, +2: termin plus 2 dni, -5: termin minus 5 dni"));
    eTermin2_ = new QLineEdit(QStringLiteral("+7"), panelEmail_);
    eTermin2_->setObjectName(QStringLiteral("eTermin2"));
    eTermin2_->setToolTip(
        QStringLiteral("Jeżeli wybieramy płatności w okresie: 0: Termin płatności, +2: termin "
                       "plus 2 dni, -5: termin minus 5 dni"));
    cbZS_ = new QLineEdit(QStringLiteral("S"), panelEmail_);
    cbZS_->setObjectName(QStringLiteral("cbZS"));
    cbZS_->setToolTip(QStringLiteral("Z: zobowizania, S: należności"));
    ePriorytet_ = new QLineEdit(panelEmail_);
    ePriorytet_->setObjectName(QStringLiteral("ePriorytet"));
    field(0, QStringLiteral("Tytuł"), edit1_);
    field(1, QStringLiteral("Nagłówek"), memo3_);
    field(2, QStringLiteral("Stopka"), memo4_);
    field(3, QString(), eTermin_);
    field(4, QString(), eTermin2_);
    field(5, QString(), cbZS_);
    field(6, QStringLiteral("Priorytet"), ePriorytet_);
    auto* save = widgets::button(panelEmail_, QStringLiteral("Zapisz"), "btnZapisz");
    auto* remove = widgets::button(panelEmail_, QStringLiteral("Skasuj"), "btnSkasuj");
    auto* hide = widgets::button(panelEmail_, QStringLiteral("X"), "btnX");
    l->addWidget(save, 7, 0);
    l->addWidget(remove, 7, 1);
    l->addWidget(hide, 0, 2);
    connect(save, &QPushButton::clicked, this, &TfmListaDluznikow::SaveTemplateClick);
    connect(remove, &QPushButton::clicked, this, &TfmListaDluznikow::DeleteTemplateClick);
    connect(hide, &QPushButton::clicked, panelEmail_, &QWidget::hide);
    panelEmail_->hide();
}

// Fills the box from the database and ends by applying the chosen template, which also rebuilds
// the debtors list. keep matters only to the title field; the row to choose comes from
// lastTemplate_, so a caller must set that first.
void TfmListaDluznikow::LoadReminderTemplates(int keep) {
    cbWezwania_->clear();
    slots_.Load(list_.database());
    cbWezwania_->addItems(slots_.Titles());
    if (edit1_->text().isEmpty() || keep == 0) edit1_->setText(slots_.DefaultTitle());
    // The last template is kept by its number and chosen again by its title.
    const int last = lastTemplate_ >= 0 && lastTemplate_ < debtors::kTemplateSlots ? lastTemplate_ : 0;
    // A title no longer in the box falls back to the first row, and an empty box gets -1, meaning
    // no choice.
    const int index = cbWezwania_->findText(slots_.title(last));
    cbWezwania_->setCurrentIndex(index >= 0 ? index : (cbWezwania_->count() > 0 ? 0 : -1));
    ApplyTemplate();
}

// Copies the stored template into the panel and then sets the list's own due date and side from
// it. LoadDebtors has to stay last, after both are in place.
void TfmListaDluznikow::ApplyTemplate() {
    const QString text = cbWezwania_->currentText();
    // With an empty box the number used last stays in force, and the title is then taken from the
    // stored template.
    if (!text.isEmpty()) lastTemplate_ = slots_.NumberOf(text);
    const debtors::ReminderTemplate t = debtors::ReadTemplate(list_.database(), lastTemplate_);
    edit1_->setText(text.isEmpty() ? t.title : text);
    memo3_->setPlainText(t.header);
    memo4_->setPlainText(t.footer);
    // A blank first offset is replaced before the date is worked out, because the date below is
    // computed from this field and not from the template.
    eTermin_->setText(t.firstOffset.trimmed().isEmpty() ? QStringLiteral("0") : t.firstOffset);
    eTermin2_->setText(t.secondOffset);
    cbZS_->setText(t.side);
    ePriorytet_->setText(t.priority);
    // The offset counts from today: if OffsetDays gives 5 on 10 March, the picker shows 15 March.
    dTermin_->setDate(QDate::currentDate().addDays(debtors::OffsetDays(eTermin_->text())));
    // Case and surrounding spaces do not matter, so " s " checks button 1; any other text, an
    // empty one included, checks button 0.
    rg1_->button(t.side.trimmed().toUpper() == u"S" ? 1 : 0)->setChecked(true);
    LoadDebtors();
}

// The title decides the slot: a known title overwrites its own slot, while a changed one takes a
// free slot and leaves the earlier template as it was. When the box of templates is not visible,
// slot 0 is written.
void TfmListaDluznikow::SaveTemplateClick() {
    int number = 0;
    const QString title = edit1_->text();
    if (cbWezwania_->isVisible()) number = slots_.Has(title) ? slots_.NumberOf(title) : slots_.FreeSlot();
    panelEmail_->hide();
    debtors::ReminderTemplate t;
    t.title = title;
    t.header = memo3_->toPlainText();
    t.footer = memo4_->toPlainText();
    t.firstOffset = eTermin_->text();
    t.side = cbZS_->text();
    t.secondOffset = eTermin2_->text();
    // A blank priority is stored as 99, so the field shows 99 after the reload.
    t.priority = ePriorytet_->text().trimmed().isEmpty() ? QStringLiteral("99") : ePriorytet_->text();
    if (!debtors::SaveTemplate(list_.database(), number, t)) return;
    // Must precede the reload, which picks the row by lastTemplate_.
    lastTemplate_ = number;
    LoadReminderTemplates(number);
}

// Goes by the title typed in the panel, not by the row chosen in the box. The slots are read again
// at the end so that later title and free-slot lookups follow the database.
void TfmListaDluznikow::DeleteTemplateClick() {
    const QString title = edit1_->text();
    if (!debtors::DeleteTemplate(list_.database(), title)) return;
    const int index = cbWezwania_->findText(title);
    if (index >= 0) cbWezwania_->removeItem(index);
    slots_.Load(list_.database());
}

// Builds and sends one reminder. The title, header and footer come from the panel's fields, so
// edits not yet saved to a template are sent too.
void TfmListaDluznikow::sendTo(int kod, const QString& email) {
    debtors::DueRule rule;
    rule.allPayments = rgPlat_->checkedId() == 0;
    rule.pickerDate = dTermin_->date();
    rule.today = QDate::currentDate();
    try {
        const QString body =
            debtors::ReminderBody(list_.database(), kod, memo3_->toPlainText(), memo4_->toPlainText(), rule);
        debtors::SendReminder(core::dmZapis(), email, edit1_->text(), body);
    } catch (const std::exception& e) {
        // A database error is shown and ends here, which lets SendAll go on with the next
        // contractor; any other exception passes through and stops the run.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

// Works on the current row; a negative record number means there is none.
void TfmListaDluznikow::SendOne() {
    data::DataSet& ds = list_.dataSet();
    if (!ds.active() || ds.recNo() < 0) return;
    sendTo(int(ds.value(QStringLiteral("KOD")).toInt()), ds.value(QStringLiteral("EMAIL")).toString());
}

// Moves the list's own cursor from the first row to the end, one sendTo per row.
void TfmListaDluznikow::SendAll() {
    data::DataSet& ds = list_.dataSet();
    if (!ds.active()) return;
    for (ds.first(); !ds.eof(); ds.next())
        sendTo(int(ds.value(QStringLiteral("KOD")).toInt()), ds.value(QStringLiteral("EMAIL")).toString());
}

} // namespace receivables
