/*
 * Lets the user pick which notes to summarise and in what layout, then has the interest module
 * print the summary. The two radio groups hold the whole state: Prepare reads their checked ids
 * and translates them into the module's enums. Nothing is computed or stored here, and one shared
 * holder keeps track of the open window.
 */
#include "receivables/windows/fNotyZestawienie.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"
#include "receivables/interest/dNotyOdsetkowe.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace receivables {

namespace {

core::SingleWindow<TfmNotyZestawienie>& theTfmNotyZestawienie() {
    static core::SingleWindow<TfmNotyZestawienie> w;
    return w;
}

// Builds a captioned box of radio buttons and adds it to the given layout. Each button's id is its
// position in the list, so reordering the captions changes what Prepare asks for. The group
// belongs to the box and goes with it.
QButtonGroup* radios(QWidget* parent, QVBoxLayout* into, const QString& caption, const char* name,
                     const QStringList& items) {
    auto* box = new QGroupBox(caption, parent);
    auto* l = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    group->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        group->addButton(b, i);
        l->addWidget(b);
    }
    // One button is checked from the start, so checkedId() does not return -1. The list must hold
    // at least one caption, since button(0) is null for an empty group.
    group->button(0)->setChecked(true);
    into->addWidget(box);
    return group;
}

} // namespace

TfmNotyZestawienie* TfmNotyZestawienie::instance() {
    return theTfmNotyZestawienie().instance();
}

void TfmNotyZestawienie::Pokaz() {
    theTfmNotyZestawienie().show([] { return new TfmNotyZestawienie; });
}

TfmNotyZestawienie::TfmNotyZestawienie(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmNotyZestawienie"));
    setWindowTitle(QStringLiteral("Wydruk zestawienia not"));
    auto* l = new QVBoxLayout(this);
    kind_ = radios(this, l, QStringLiteral("Rodzaj zestawienia"), "rgRodzaj",
                   {QStringLiteral("Noty proponowane do wystawienia"), QStringLiteral("Noty wystawione")});
    layout_ = radios(this, l, QString(), "rgUklad",
                     {QStringLiteral("Numery faktur"), QStringLiteral("Sumy na kontrahenta")});
    QPushButton* prepare =
        widgets::button(this, QStringLiteral("&Przygotowanie wydruku"), "btnPrzygotowanie");
    // Kept for its place on the window; it has no action.
    QPushButton* preview = widgets::button(this, QStringLiteral("Pod&gląd wydruku"), "btnPodglad");
    preview->hide();
    QPushButton* quit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    l->addLayout(widgets::buttonRow({prepare, preview, quit}));
    connect(prepare, &QPushButton::clicked, this, &TfmNotyZestawienie::Prepare);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
}

TfmNotyZestawienie::~TfmNotyZestawienie() {
    // Drops the holder's pointer, so instance() does not return a destroyed window.
    theTfmNotyZestawienie().forget(this);
}

// The module is checked on each click because it is fetched anew and not held by the window. In
// both groups id 1 picks the second option and any other id the first: kind 1 with layout 0 prints
// the issued notes by invoice.
void TfmNotyZestawienie::Prepare() {
    if (!hasDmNotyOdsetkowe()) return;
    dmNotyOdsetkowe().PrintSummary(kind_->checkedId() == 1 ? TdmNotyOdsetkowe::SummaryKind::Issued
                                                           : TdmNotyOdsetkowe::SummaryKind::Proposed,
                                   layout_->checkedId() == 1 ? TdmNotyOdsetkowe::SummaryLayout::PerContractor
                                                             : TdmNotyOdsetkowe::SummaryLayout::ByInvoice);
}

} // namespace receivables
