/*
 * Lets the user tick which operators a record is assigned to and keeps the choice as text in one
 * column of that record. PokazfmNadOper builds the dialog on the caller's dataset; FormShow turns
 * the stored text into ticks, and done calls Zapisz, which turns the ticks back into text. The
 * text is ";3;17;" for chosen operators, "*;3;17;" for chosen ones plus the rest, "*;" for the
 * rest alone, and empty when none is listed. The global form command decides which column is used.
 */
#include "core/windows/fNadOper.h"

#include "core/users/Operators.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "ui/alert.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace admin {

using core::PadRightCut;

// The semicolons on both sides keep ids apart: id 1 looks for ";1;" and is not found in ";12;21;".
// In "*;3;" the semicolon after the star serves as the left one.
bool OperatorAssigned(const QString& listText, int iduz) {
    return listText.contains(u';' + QString::number(iduz) + u';');
}

bool OperatorListHasRest(const QString& listText) {
    return listText.contains(QStringLiteral("*;"));
}

// Ids 3 and 17 give ";3;17;", and with rest "*;3;17;". The leading semicolon is needed so that
// OperatorAssigned finds the first id too. Nothing ticked and no rest gives an empty text.
QString OperatorListText(const QList<int>& ticked, bool rest) {
    QString text;
    if (!ticked.isEmpty()) {
        text = QStringLiteral(";");
        for (int id : ticked)
            text += QString::number(id) + u';';
    }
    if (rest) text = text.isEmpty() ? QStringLiteral("*;") : u'*' + text;
    return text;
}

TfmNadOper::TfmNadOper(data::DataSet& ds, QWidget* parent) : QDialog(parent), ds_(ds) {
    setObjectName(QStringLiteral("TfmNadOper"));
    setWindowTitle(QStringLiteral("Przypisanie operatora do wybranej pozycji"));
    // Read once, here: the command must be set before the dialog is created, and changing it later
    // has no effect on the column.
    lockMode_ = core::g().FormCommand == u"BLOKADAMAG";
    column_ = lockMode_ ? QStringLiteral("MOZEBLOK") : QStringLiteral("UPRAWNIENI");
    auto* lay = new QVBoxLayout(this);
    lbInfo = new QLabel(QStringLiteral("Wybrana pozycja"), this);
    lay->addWidget(lbInfo);
    lay->addWidget(new QLabel(QStringLiteral("Lista użytkowników"), this));
    lay->addWidget(new QLabel(PadRightCut(QStringLiteral("Nr.  Identyfikator"), QStringLiteral(" "), 20) +
                                  PadRightCut(QStringLiteral("Profil"), QStringLiteral(" "), 21) +
                                  QStringLiteral("Nazwa"),
                              this));
    clbOperatorzy = new QListWidget(this);
    clbOperatorzy->setObjectName(QStringLiteral("clbOperatorzy"));
    lay->addWidget(clbOperatorzy, 1);
    connect(clbOperatorzy, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    rgZaznaczanie = new QGroupBox(QStringLiteral("Zaznaczanie"), this);
    auto* rl = new QHBoxLayout(rgZaznaczanie);
    rbZaznacz = new QRadioButton(QStringLiteral("Zaznacz wszystkich"), rgZaznaczanie);
    rbOdznacz = new QRadioButton(QStringLiteral("Odznacz wszystkich"), rgZaznaczanie);
    rl->addWidget(rbZaznacz);
    rl->addWidget(rbOdznacz);
    lay->addWidget(rgZaznaczanie);
    auto tickAll = [this](Qt::CheckState state) {
        for (int i = 0; i < clbOperatorzy->count(); ++i)
            clbOperatorzy->item(i)->setCheckState(state);
    };
    // clicked, not toggled: a click on the button already chosen ticks the whole list again after
    // single lines were changed by hand.
    connect(rbZaznacz, &QRadioButton::clicked, this, [tickAll] { tickAll(Qt::Checked); });
    connect(rbOdznacz, &QRadioButton::clicked, this, [tickAll] { tickAll(Qt::Unchecked); });
    panelWszyscy = new QWidget(this);
    auto* pl = new QHBoxLayout(panelWszyscy);
    cbWszyscy = new QCheckBox(QStringLiteral("W&szyscy bez przydzielania"), panelWszyscy);
    cbReszta = new QCheckBox(QStringLiteral("Wybrani+Reszta"), panelWszyscy);
    pl->addWidget(cbWszyscy);
    pl->addWidget(cbReszta);
    lay->addWidget(panelWszyscy);
    connect(cbWszyscy, &QCheckBox::toggled, this, [this](bool on) { setAllWithout(on); });
    // Ticking the rest switches "everyone" off, but not the other way round. With both on, Zapisz
    // looks at "everyone" first and ignores the rest.
    connect(cbReszta, &QCheckBox::toggled, this, [this](bool on) {
        if (on) cbWszyscy->setChecked(false);
    });
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    connect(btnWyjscie, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(btnWyjscie);
    // The hidden box has to stay off, because Zapisz stores an empty text whenever it is on.
    if (lockMode_) {
        panelWszyscy->hide();
        cbWszyscy->setChecked(false);
    }
}

// Takes the number after the last colon, so a colon inside a name does no harm: "A:B:12" gives 12.
// FormShow must keep the id at the end of the line. Text that is no number gives 0.
int TfmNadOper::LineId(const QString& line) {
    return line.mid(line.lastIndexOf(u':') + 1).trimmed().toInt();
}

void TfmNadOper::setAllWithout(bool on) {
    clbOperatorzy->setEnabled(!on);
    rgZaznaczanie->setEnabled(!on);
    if (!on) clbOperatorzy->setFocus();
}

void TfmNadOper::FormShow() {
    int order = ui::ShowAlert(
        0, 0, QStringLiteral("Jak posortować wykaz ?"), QStringLiteral("Jak posortować wykaz?"),
        {QStringLiteral(" &1Login "), QStringLiteral(" &2Nazwisko "), QStringLiteral(" &3Profil+Nazwisko ")},
        0);
    // An answer outside the three buttons falls back to 0, the order by login.
    if (order < 0 || order > 2) order = 0;
    const QString text = ds_.value(column_).toString();
    clbOperatorzy->clear();
    const QString blank = QStringLiteral(" ");
    for (const core::OperatorListRow& op : core::OperatorsSorted(order)) {
        auto* item =
            new QListWidgetItem(PadRightCut(op.login, blank, 20) + PadRightCut(op.profile, blank, 20) +
                                    blank + PadRightCut(op.name, blank, 30) + u':' + QString::number(op.iduz),
                                clbOperatorzy);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(!text.isEmpty() && OperatorAssigned(text, op.iduz) ? Qt::Checked : Qt::Unchecked);
    }
    if (text.isEmpty()) {
        cbReszta->setChecked(false);
        cbWszyscy->setChecked(!lockMode_);
        // Called directly because toggled fires only on a change: a box that was already in the
        // wanted state would leave the list and the tick buttons as they were.
        setAllWithout(!lockMode_);
    } else {
        cbWszyscy->setChecked(false);
        cbReszta->setChecked(OperatorListHasRest(text));
        setAllWithout(false);
    }
}

void TfmNadOper::Zapisz() {
    if (stored_) return;
    // Set before the write, so a second done does not store again and a failed write is not
    // repeated.
    stored_ = true;
    QString text;
    if (!cbWszyscy->isChecked()) {
        QList<int> ticked;
        for (int i = 0; i < clbOperatorzy->count(); ++i)
            if (clbOperatorzy->item(i)->checkState() == Qt::Checked)
                ticked << LineId(clbOperatorzy->item(i)->text());
        text = OperatorListText(ticked, cbReszta->isChecked());
    }
    try {
        ds_.edit();
        ds_.setValue(column_, text);
        ds_.post();
    } catch (const std::exception&) {
        // A failed post may leave the dataset in editing; cancel brings it back to browsing. In
        // the Browse state there is nothing to cancel.
        if (ds_.state() != data::DataSet::State::Browse) ds_.cancel();
        core::interaction().message(QStringLiteral("Blad:2"));
    }
}

// accept and reject both end in done, so Escape stores the ticks just as the exit button does;
// there is no way out that drops them.
void TfmNadOper::done(int r) {
    // Leaving the dialog in any way stores the list.
    Zapisz();
    QDialog::done(r);
}

void PokazfmNadOper(data::DataSet* ds, const QString& caption, const QString& info) {
    if (!ds) {
        core::interaction().message(QStringLiteral("Zgłoszenie:\rFunkcja: PokazfmNadOper\rModuł: fnadoper; "
                                                   "Parametr wskazujący tabele ma wartość NIL"));
        return;
    }
    TfmNadOper dialog(*ds);
    // An empty caption or info keeps the text set by the constructor.
    if (!caption.isEmpty()) dialog.setWindowTitle(caption);
    if (!info.isEmpty()) dialog.lbInfo->setText(info);
    dialog.FormShow();
    core::interaction().execModal(dialog);
}

} // namespace admin
