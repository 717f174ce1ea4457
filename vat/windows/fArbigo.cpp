/*
 * Edits the settings of four import sources, lists the files found for them and imports the listed
 * files. The four rows of edits are turned into source records by sourcesOf, which listing,
 * importing and saving share, so all three work on what is typed now. An import takes its files
 * from the list widget and lists them afresh when it ends. Two flags decide whether the list
 * survives a loss of focus: one marks a running import, the other a return from a dialog.
 */
#include "vat/windows/fArbigo.h"

#include "base/interaction/Interaction.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"
#include "vat/imports/ArbigoImport.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace vat {

using namespace vat::imports;

namespace {

core::SingleWindow<TfmArbigo>& theTfmArbigo() {
    static core::SingleWindow<TfmArbigo> w(core::SingleWindowOptions{false});
    return w;
}

} // namespace

// A window of its own, opened in the middle of its screen's free area.
void TfmArbigo::Pokaz() {
    // A window already open is brought forward and no second one is built.
    if (theTfmArbigo().raised()) return;
    auto* w = new TfmArbigo;
    // The size has to be settled before the centring, which computes the position from it.
    w->adjustSize();
    if (QScreen* screen = w->screen()) {
        QRect placed(QPoint(), w->size());
        // For a free area of 1920 by 1040 at the origin and a window of 800 by 600, the top left
        // corner comes to 560, 220.
        placed.moveCenter(screen->availableGeometry().center());
        w->move(placed.topLeft());
    }
    theTfmArbigo().open(w);
}

TfmArbigo::TfmArbigo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmArbigo"));
    setWindowTitle(QStringLiteral("Import z ARBIGO"));
    auto* top = new QVBoxLayout(this);
    registers_ = new QComboBox(this);
    registers_->setObjectName(QStringLiteral("cbRejestry"));
    top->addWidget(registers_);

    auto* grid = new QGridLayout;
    const QStringList heads{QString(), QStringLiteral("R.SP."), QStringLiteral("R.ZA."),
                            QStringLiteral("MAG."), QStringLiteral("Ścieżka do ARBIGO")};
    for (int c = 0; c < heads.size(); ++c)
        grid->addWidget(new QLabel(heads[c], this), 0, c);
    // Grid row 0 holds the headings, so source i sits in row i + 1: index 2 is labelled W3 and
    // stands in row 3.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QStringLiteral("W") + QString::number(i + 1), this), i + 1, 0);
        rs_[i] = new QLineEdit(this);
        rz_[i] = new QLineEdit(this);
        mag_[i] = new QLineEdit(this);
        sc_[i] = new QLineEdit(this);
        grid->addWidget(rs_[i], i + 1, 1);
        grid->addWidget(rz_[i], i + 1, 2);
        grid->addWidget(mag_[i], i + 1, 3);
        grid->addWidget(sc_[i], i + 1, 4);
    }
    grid->setColumnStretch(4, 1);
    top->addLayout(grid);

    files_ = new QListWidget(this);
    files_->setObjectName(QStringLiteral("lbPliki"));
    top->addWidget(files_, 1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lbStatus"));
    top->addWidget(status_);

    auto* buttons = new QHBoxLayout;
    btnPokaz_ = widgets::button(this, QStringLiteral("Pokaż pliki do wczytania"), "btnPokaz");
    bImport_ = widgets::button(this, QStringLiteral("Importuj"), "bImport");
    button3_ = widgets::button(this, QStringLiteral("Zapamiętaj ustawienia"), "Button3");
    btnClose_ = widgets::button(this, QStringLiteral("Zamknij"), "BtnClose");
    for (QPushButton* b : {btnPokaz_, bImport_, button3_, btnClose_})
        buttons->addWidget(b);
    top->addLayout(buttons);

    connect(btnPokaz_, &QPushButton::clicked, this, &TfmArbigo::btnPokazClick);
    connect(bImport_, &QPushButton::clicked, this, &TfmArbigo::bImportClick);
    connect(button3_, &QPushButton::clicked, this, &TfmArbigo::Button3Click);
    connect(btnClose_, &QPushButton::clicked, this, &QWidget::close);

    // Comes last because it writes into the edits, the register box and the file list.
    loadSettings();
}

TfmArbigo::~TfmArbigo() {
    theTfmArbigo().forget(this);
}

// Coming back to the window from another one empties the list, so that an
// import never runs on files listed before something else changed them; coming
// back from a dialog of the window itself (the messages of a running import,
// the error that ended one) keeps the list it shows.
void TfmArbigo::changeEvent(QEvent* e) {
    // Leaving the window notes whether a modal dialog or a running import was the cause, and
    // coming back reads the note and resets it, so it excuses one return only. After a message box
    // the list stays; after a visit to another window the flag is false and the list is cleared.
    if (e->type() == QEvent::ActivationChange) {
        if (!isActiveWindow())
            leftForDialog_ = QApplication::activeModalWidget() != nullptr || importing_;
        else if (!std::exchange(leftForDialog_, false) && !importing_)
            files_->clear();
    }
    QWidget::changeEvent(e);
}

// Fills all four rows by index, so LoadArbigoSources has to deliver at least four entries.
void TfmArbigo::loadSettings() {
    const QList<ArbigoSource> sources = LoadArbigoSources();
    for (int i = 0; i < 4; ++i) {
        rs_[i]->setText(sources[i].salesRegister);
        rz_[i]->setText(sources[i].purchaseRegister);
        mag_[i]->setText(sources[i].warehouse);
        sc_[i]->setText(sources[i].folder);
    }
    try {
        // The register names are read after the edits are filled, so a database error is shown but
        // leaves the settings usable. Other exceptions go on.
        registers_->addItems(ArbigoRegisterList());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    files_->clear();
}

namespace {

// Builds the records W1 to W4 from the edits, trimmed; each array must have four entries. The
// values are placed by position, with the folder before the warehouse, which is not the order of
// the parameters.
QList<ArbigoSource> sourcesOf(QLineEdit* const* rs, QLineEdit* const* rz, QLineEdit* const* mag,
                              QLineEdit* const* sc) {
    QList<ArbigoSource> out;
    for (int i = 0; i < 4; ++i)
        out << ArbigoSource{QStringLiteral("W") + QString::number(i + 1), rs[i]->text().trimmed(),
                            rz[i]->text().trimmed(), sc[i]->text().trimmed(), mag[i]->text().trimmed()};
    return out;
}

} // namespace

void TfmArbigo::btnPokazClick() {
    files_->clear();
    files_->addItems(ListArbigoFiles(sourcesOf(rs_, rz_, mag_, sc_)));
}

void TfmArbigo::bImportClick() {
    // The names are copied out first, so the run works on a fixed list whatever happens to the
    // widget meanwhile.
    QStringList files;
    for (int i = 0; i < files_->count(); ++i)
        files << files_->item(i)->text();
    importing_ = true;
    // The guard resets the flag on every way out, including an exception passed on below.
    const auto done = qScopeGuard([this] { importing_ = false; });
    ArbigoImport run(sourcesOf(rs_, rz_, mag_, sc_), core::ActivePeriod());
    // Handling events here repaints the status during the long run. It also lets activation
    // changes arrive in the middle of it, which is why changeEvent looks at importing_.
    run.status = [this](const QString& text) {
        status_->setText(text);
        core::interaction().processEvents();
    };
    try {
        run.ImportAll(files);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    // Lists the folders again after a finished run and after a reported database error alike, so
    // the list shows what is waiting now.
    btnPokazClick();
}

void TfmArbigo::Button3Click() {
    SaveArbigoSources(sourcesOf(rs_, rz_, mag_, sc_));
}

} // namespace vat
