/*
 * Edits one row of an older statement definition in a modal dialog. The text fields are bound to
 * the dataset of the definition set, while the side code sits in a separate combo box that is
 * loaded in the constructor and written back in Save. chain_ gives the order in which Enter moves
 * through the fields, and edits_ lists the fields whose text Save must flush. The dialog ends
 * either with a successful PostRow or through reject, which cancels the pending row.
 */
#include "statements/windows/fEditDefFK.h"

#include "base/interaction/Interaction.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace statements {

using older::DefinitionSet;

TfmEditDefFK::TfmEditDefFK(older::TdmWydruki& dm, DefinitionSet set, double rememberedLp, QWidget* parent)
    : QDialog(parent), dm_(dm), set_(set), rememberedLp_(rememberedLp) {
    setObjectName(QStringLiteral("TfmEditDefFK"));
    setWindowTitle(QStringLiteral("Edycja"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lay->addLayout(form);
    data::DataSet& rows = dm_.rowsOf(set_);

    form->addRow(QStringLiteral("LP"), edit(QStringLiteral("LP")));
    widgets::DBEdit* dane = edit(QStringLiteral("DANE"));
    dane->setToolTip(
        QStringLiteral("Mozna wpisać konto\r\nMożna wpisać maskę konta np 401%     ( wszystkie konta "
                       "z grupy 401)\r\nMożna wpisać maskę konta np 401-?-4-%     "));
    form->addRow(QStringLiteral("Dane"), dane);
    side_ = new QComboBox(this);
    side_->setObjectName(QStringLiteral("STR"));
    side_->setEditable(true);
    side_->addItems({QStringLiteral("WN"), QStringLiteral("MA"), QStringLiteral("SA"), QStringLiteral("SW"),
                     QStringLiteral("SM"), QStringLiteral("-S")});
    // The combo box is not bound to the dataset, so the stored code is copied in once here, and
    // Save copies it back.
    side_->setCurrentText(rows.value(QStringLiteral("STR")).toString().trimmed());
    side_->installEventFilter(this);
    chain_ << side_;
    auto* sideLabel = new QLabel(QStringLiteral("Strona"), this);
    form->addRow(sideLabel, side_);
    // The turnover statements do not use the side code.
    if (set_ == DefinitionSet::Turnover) {
        sideLabel->setVisible(false);
        side_->setVisible(false);
        // The hidden box must leave the chain, or Enter would stop at a field that cannot take the
        // focus.
        chain_.removeOne(side_);
    }
    form->addRow(QStringLiteral("Opis"), edit(QStringLiteral("OPIS")));
    widgets::DBEdit* druk = edit(QStringLiteral("DRUK"));
    druk->setToolTip(
        QStringLiteral("Gdy T to nastąpi druk tej lini\r\nGdy B to nastąpi druk tej lini (BOLD)\r\n"
                       "Gdy N lub pusto to mozna wynik zapamietac w zmiennych sumujących bez "
                       "drukowania"));
    form->addRow(QStringLiteral("Druk (T/N)"), druk);
    widgets::DBEdit* total = edit(QStringLiteral("CZY_SUMA"));
    total->setToolTip(
        QStringLiteral("Gdy będzie T to wydrukuje się suma zbiorcza na podstawie wpisu z pola DANE\r\n"
                       "gdy bedzie N lub pusto to wydrukują sie szczególowo konta na podstawie wpisu "
                       "w polu DANE"));
    form->addRow(QStringLiteral("Czy suma(T/N)"), total);
    for (const QString& z : {QStringLiteral("Z_A"), QStringLiteral("Z_B"), QStringLiteral("Z_C"),
                             QStringLiteral("Z_D"), QStringLiteral("Z_E")}) {
        widgets::DBEdit* e = edit(z);
        if (z == u"Z_A") e->setToolTip(QStringLiteral("Mozna wpisac +"));
        form->addRow(QStringLiteral("Suma ") + z, e);
    }
    QPushButton* save = widgets::button(this, QStringLiteral("Zapisz"), "btnZapisz");
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    lay->addWidget(save);
    if (!chain_.isEmpty()) chain_.first()->setFocus();
}

// Creates a bound field and appends it to both lists. The order of the calls in the constructor is
// therefore the order of the Enter key.
widgets::DBEdit* TfmEditDefFK::edit(const QString& field) {
    auto* e = new widgets::DBEdit(this);
    e->setObjectName(field);
    e->setDataField(&dm_.rowsOf(set_), field);
    e->installEventFilter(this);
    chain_ << e;
    edits_ << e;
    return e;
}

void TfmEditDefFK::Edit(older::TdmWydruki& dm, DefinitionSet set, double rememberedLp) {
    TfmEditDefFK editor(dm, set, rememberedLp);
    core::interaction().execModal(editor);
}

void TfmEditDefFK::Save() {
    data::DataSet& rows = dm_.rowsOf(set_);
    // F10 leaves the focus where it is, so the text of the current field may not have reached the
    // dataset yet. Each field is flushed here, and the first one that refuses stops the save with
    // the dialog still open.
    for (widgets::DBEdit* e : edits_)
        if (!e->updateRecord()) return;
    // For turnover statements the box is hidden and STR keeps its value. Elsewhere a typed " wn "
    // is stored as "WN".
    if (side_->isVisible() || set_ != DefinitionSet::Turnover)
        rows.setValue(QStringLiteral("STR"), side_->currentText().trimmed().toUpper());
    // If PostRow returns false the dialog stays open, with the row still there to correct.
    if (dm_.PostRow(set_)) accept();
}

void TfmEditDefFK::reject() {
    data::DataSet& rows = dm_.rowsOf(set_);
    // The state is read before cancel, which ends the insert; afterwards a new row could no longer
    // be told from an edited one.
    const bool inserting = rows.state() == data::DataSet::State::Insert;
    if (rows.state() != data::DataSet::State::Browse) rows.cancel();
    // Only a dropped insert needs the cursor put back, since a cancelled edit concerns a row that
    // is still there.
    if (inserting) rows.locate(QStringLiteral("LP"), {rememberedLp_});
    QDialog::reject();
}

bool TfmEditDefFK::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_F10) {
        Save();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const qsizetype at = chain_.indexOf(qobject_cast<QWidget*>(o));
        if (at >= 0) {
            // The remainder wraps the walk round: with 10 fields, Enter on index 9 gives 10 % 10 =
            // 0, the LP field. Enter never saves from a field in the chain.
            chain_.at((at + 1) % chain_.size())->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace statements
