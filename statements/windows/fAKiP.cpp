/*
 * Runs the cost and revenue printout from a small window. The constructor builds the choices and
 * restores the stored font choice, Przygotuj hands the size and orientation to
 * RunCostRevenueAnalysis, and closeEvent stores the font choice again. During the run a callback
 * moves the gauge and lets Qt handle waiting events. The radio buttons and kFontSizes are tied by
 * index, and that index, not the size, is what gets stored.
 */
#include "statements/windows/fAKiP.h"

#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"
#include "statements/older/dWydruki.h"
#include "statements/windows/DefinitionWindowParts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace statements {

namespace {

core::SingleWindow<TfmAKiP>& theTfmAKiP() {
    static core::SingleWindow<TfmAKiP> w;
    return w;
}

// Holds the index into kFontSizes, so a stored 1 means size 8. Reordering kFontSizes would change
// the meaning of values already stored.
const QString kFontParam = QStringLiteral("FK_AKIP_Font");

} // namespace

TfmAKiP* TfmAKiP::pokaz() {
    return theTfmAKiP().show([] { return new TfmAKiP; });
}

TfmAKiP::TfmAKiP(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmAKiP"));
    setWindowTitle(core::ActiveMonthCaption() + QStringLiteral("Analiza Kosztow i Przychodów"));
    auto* lay = new QVBoxLayout(this);

    auto* choices = new QHBoxLayout;
    lay->addLayout(choices);
    auto* sizeBox = new QGroupBox(QStringLiteral("Jaka czcionka"), this);
    sizeBox->setObjectName(QStringLiteral("rgCzcionka"));
    auto* sizeLay = new QVBoxLayout(sizeBox);
    auto* sizeGroup = new QButtonGroup(this);
    // The bound 4 must match both sizes_ and kFontSizes. The object names carry the size, not the
    // index: rbCzcionka9 down to rbCzcionka6.
    for (int i = 0; i < 4; ++i) {
        sizes_[i] = new QRadioButton(QString::number(kFontSizes[i]), sizeBox);
        sizes_[i]->setObjectName(QStringLiteral("rbCzcionka%1").arg(kFontSizes[i]));
        sizeGroup->addButton(sizes_[i], i);
        sizeLay->addWidget(sizes_[i]);
    }
    choices->addWidget(sizeBox);
    auto* pageBox = new QGroupBox(QStringLiteral("Jaka czcionka"), this);
    pageBox->setObjectName(QStringLiteral("rgOrientacja"));
    auto* pageLay = new QVBoxLayout(pageBox);
    portrait_ = new QRadioButton(QStringLiteral("Pionowa"), pageBox);
    portrait_->setObjectName(QStringLiteral("rbPionowa"));
    landscape_ = new QRadioButton(QStringLiteral("Pozioma"), pageBox);
    landscape_->setObjectName(QStringLiteral("rbPozioma"));
    // Portrait is preset whenever the window is built, because closeEvent does not store the
    // orientation.
    portrait_->setChecked(true);
    pageLay->addWidget(portrait_);
    pageLay->addWidget(landscape_);
    choices->addWidget(pageBox);

    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge"));
    gauge_->setVisible(false);
    lay->addWidget(gauge_);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lblPostep"));
    label_->setVisible(false);
    lay->addWidget(label_);

    prepare_ = widgets::button(this, QStringLiteral("Przygotowanie danych "), "btnPrzygotowanie");
    exit_ = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    for (QPushButton* b : {prepare_, exit_})
        b->setAutoDefault(false);
    connect(prepare_, &QPushButton::clicked, this, [this] { Przygotuj(); });
    connect(exit_, &QPushButton::clicked, this, [this] { close(); });
    lay->addLayout(widgets::buttonRow({prepare_, exit_}));

    QVariant v;
    core::ParamStore().ReadValue(kFontParam, 0, core::KindInteger, core::ScopeGlobal, v);
    // The stored number is clamped before it is used as an index: 7 becomes 3 (size 6), -1 becomes
    // 0 (size 9). A value that is no number reads as 0.
    sizes_[std::clamp(v.toInt(), 0, 3)]->setChecked(true);
}

TfmAKiP::~TfmAKiP() = default;

int TfmAKiP::fontSize() const {
    for (int i = 0; i < 4; ++i)
        if (sizes_[i]->isChecked()) return kFontSizes[i];
    // Reached when no button is checked; the answer is then 9, the first size.
    return kFontSizes[0];
}

bool TfmAKiP::landscape() const {
    return landscape_->isChecked();
}

void TfmAKiP::closeEvent(QCloseEvent* e) {
    int index = 0;
    for (int i = 0; i < 4; ++i)
        if (sizes_[i]->isChecked()) index = i;
    core::ParamStore().WriteValue(kFontParam, index, core::KindInteger, core::ScopeGlobal);
    QWidget::closeEvent(e);
}

void TfmAKiP::Przygotuj() {
    // The guard object spans the whole run and ends with the function. That matters because the
    // callback below processes events, so user input is handled while the analysis is still under
    // way.
    BusyButtons busy({prepare_, exit_});
    gauge_->setVisible(true);
    label_->setVisible(true);
    older::dmWydruki().RunCostRevenueAnalysis(fontSize(), landscape(),
                                              [this](const QString& label, int position, int maximum) {
                                                  label_->setText(label);
                                                  // The maximum goes first because QProgressBar
                                                  // ignores a value outside its range: with the
                                                  // default maximum of 100, position 150 of 500 would
                                                  // be dropped if it were set before the new maximum.
                                                  gauge_->setMaximum(maximum);
                                                  gauge_->setValue(position);
                                                  // Lets the label and the gauge repaint while the
                                                  // analysis keeps this thread busy.
                                                  QCoreApplication::processEvents();
                                              });
    gauge_->setVisible(false);
    label_->clear();
    label_->setVisible(false);
}

} // namespace statements
