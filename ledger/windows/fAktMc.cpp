/*
 * Lets the user pick the accounting month and confirms it as the active one. A month travels as
 * text, two month digits followed by four year digits, so 032024 is March 2024. FormActivate reads
 * the active month into the two fields, chosen builds a month text back from them, and choose
 * writes a computed one into them. The confirm button and the four shortcut buttons end in
 * btnZatwierdzClick, which hands the text to the posting code and closes the dialog.
 */
#include "ledger/windows/fAktMc.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "ledger/posting/ActiveMonth.h"
#include "platform/widgets/Buttons.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ledger {

TfmAktMc::TfmAktMc(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Ustawienie aktywnego miesiąca"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    month_ = new QComboBox(this);
    month_->setObjectName(QStringLiteral("cbxMC"));
    month_->addItems({QStringLiteral("STYCZEŃ"), QStringLiteral("LUTY"), QStringLiteral("MARZEC"),
                      QStringLiteral("KWIECIEŃ"), QStringLiteral("MAJ"), QStringLiteral("CZERWIEC"),
                      QStringLiteral("LIPIEC"), QStringLiteral("SIERPIEŃ"), QStringLiteral("WRZESIEŃ"),
                      QStringLiteral("PAZDZIERNIK"), QStringLiteral("LISTOPAD"), QStringLiteral("GRUDZIEŃ"),
                      QStringLiteral("13 MC DODATEK")});
    form->addRow(QStringLiteral("Miesiąc"), month_);
    year_ = new QSpinBox(this);
    year_->setObjectName(QStringLiteral("edRok"));
    year_->setRange(1980, 2099);
    year_->setToolTip(QStringLiteral("Wprowadz rok obrachunkowy"));
    // Changed by its arrows only.
    if (auto* edit = year_->findChild<QLineEdit*>()) edit->setReadOnly(true);
    form->addRow(QStringLiteral("Rok"), year_);
    root->addLayout(form);

    prior_ = widgets::button(this, QStringLiteral("<-"), "btnPrior");
    prior_->setToolTip(QStringLiteral("Miesiąc wcześniej"));
    next_ = widgets::button(this, QStringLiteral("->"), "btnNext");
    next_->setToolTip(QStringLiteral("Miesiąc później"));
    december_ = widgets::button(this, QStringLiteral("XII"), "btnXII");
    december_->setToolTip(QStringLiteral("Grudzień poprzedniego roku"));
    today_ = widgets::button(this, QString(), "btnAkt_Mc");
    today_->setToolTip(QStringLiteral("Ustaw mc wg bieżącej daty"));
    root->addLayout(widgets::buttonRow({prior_, next_, december_, today_}));
    confirm_ = widgets::button(this, QStringLiteral("&Zatwierdź"), "btnZatwierdz");
    auto* cancel = widgets::button(this, QStringLiteral("&Rezygnuj"), "btnRezygnuj");
    root->addLayout(widgets::buttonRow({confirm_, cancel}));

    connect(prior_, &QPushButton::clicked, this, [this] { choose(posting::PriorMonthText(chosen())); });
    connect(next_, &QPushButton::clicked, this, [this] { choose(posting::NextMonthText(chosen())); });
    connect(december_, &QPushButton::clicked, this,
            [this] { choose(posting::DecemberBeforeText(chosen())); });
    connect(today_, &QPushButton::clicked, this,
            [this] { choose(posting::MonthTextOfDate(QDate::currentDate())); });
    connect(confirm_, &QPushButton::clicked, this, &TfmAktMc::btnZatwierdzClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    month_->installEventFilter(this);
    year_->installEventFilter(this);
    // Runs last, because FormActivate writes to widgets created above.
    FormActivate();
}

void TfmAktMc::Run() {
    TfmAktMc dialog;
    core::interaction().execModal(dialog);
}

void TfmAktMc::FormActivate() {
    const QString active = core::g().ActiveMonth;
    // toInt gives 0 for an empty or non-numeric text, and the clamp turns the resulting -1 into
    // January. Text 132024 gives index 12, the extra thirteenth entry.
    month_->setCurrentIndex(qBound(0, active.left(2).toInt() - 1, 12));
    // The spin box pulls a year outside 1980 to 2099 to the nearer bound, so an empty active month
    // shows 1980.
    year_->setValue(active.mid(2, 4).toInt());
    prior_->setText(QStringLiteral("<-"));
    next_->setText(QStringLiteral("->"));
}

// The combo index counts from 0 and months from 1, hence the added one: March is index 2 and goes
// out as month 3.
QString TfmAktMc::chosen() const {
    return posting::MonthText(month_->currentIndex() + 1, year_->value());
}

// A shortcut button needs no separate confirmation. The confirming call reads the month back from
// the fields, so both must be set before it.
void TfmAktMc::choose(const QString& monthText) {
    month_->setCurrentIndex(monthText.left(2).toInt() - 1);
    year_->setValue(monthText.mid(2, 4).toInt());
    btnZatwierdzClick();
}

void TfmAktMc::btnZatwierdzClick() {
    posting::ConfirmActiveMonth(chosen());
    accept();
}

bool TfmAktMc::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == month_)
                year_->setFocus();
            else if (o == year_)
                confirm_->setFocus();
            // Enter is consumed here; otherwise it would reach QDialog, which answers Enter by
            // clicking its default button.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace ledger
