/*
 * Reads one chosen file into the database, either an employee list or the opening balances. The
 * constructor takes the mode from the global FormCommand, which the caller must set before Pokaz,
 * and shows just the choices that mode uses. Start branches on the same mode and hands the file
 * and a progress callback to the exchange functions. They report back through step, which moves
 * the gauge and lets the window repaint. In a mode without a branch Start reads nothing.
 */
#include "takeover/windows/fCzytajFaktury.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/SmallHelpers.h"
#include "core/writer/dZapis.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/NamedWidgets.h"
#include "takeover/exchange/EmployeeLists.h"
#include "takeover/exchange/OpeningBalances.h"
#include "ui/fWyborL.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace takeover {

using exchange::EmployeeSource;

namespace {
// kEmployees is a prefix of kEmployeesDb but not of kSap, which has an underscore after CZYT. The
// prefix test in btnStartClick rests on this, so a new mode name must not begin with CZYTPRAC by
// accident.
const QString kEmployees = QStringLiteral("CZYTPRAC");
const QString kEmployeesDb = QStringLiteral("CZYTPRAC_DB");
const QString kSap = QStringLiteral("CZYT_PRACSAP");
const QString kBalances = QStringLiteral("CZYTFKBO");

// The items of "Standard polskich liter" and "Dbf"/"Xls", in order.
enum Letters { Mazovia = 0, Latin2 = 1, Win1250 = 2 };
enum SapKind { SapDbf = 0, SapXls = 1 };
} // namespace

TfmCzytajFaktury::TfmCzytajFaktury(QWidget* parent) : QDialog(parent), mode_(core::g().FormCommand) {
    setObjectName(QStringLiteral("TfmCzytajFaktury"));
    setWindowTitle(QStringLiteral("Doczytywanie faktur do zbioru ZAPLATY"));
    auto* root = new QVBoxLayout(this);
    auto* fileLabel = new QLabel(QStringLiteral("Nazwa zbioru do przeczytania"), this);
    root->addWidget(fileLabel);
    auto* fileRow = new QHBoxLayout;
    file_ = widgets::lineEdit(this, QString(), "FileNameEdit");
    fileLabel->setBuddy(file_);
    fileRow->addWidget(file_, 1);
    openDlg_ = widgets::button(this, QStringLiteral("F2"), "btnOpenDlg");
    fileRow->addWidget(openDlg_);
    root->addLayout(fileRow);

    auto* options = new QHBoxLayout;
    letters_ = widgets::radioBox(
        this, QStringLiteral("Standard polskich liter"), "RGLitery",
        {QStringLiteral("MAZOVIA"), QStringLiteral("LATIN 2"), QStringLiteral("Win 1250")}, Latin2);
    options->addWidget(widgets::boxOf(letters_));
    kind_ = widgets::radioBox(this, QString(), "RG1", {QStringLiteral("Dbf"), QStringLiteral("Xls")}, SapXls);
    options->addWidget(widgets::boxOf(kind_));
    root->addLayout(options);
    replace_ = widgets::checkBox(this, QStringLiteral("Import całego wykazu do nowej tabeli"), "CB1");
    root->addWidget(replace_);
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    gauge_->setVisible(false);
    root->addWidget(gauge_);

    start_ = widgets::button(this, QStringLiteral("Start"), "btnStart");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn2");
    // Push buttons in a dialog are auto-default, so without this Enter in the file field would
    // click one of them.
    for (QPushButton* b : {openDlg_, start_, exit})
        b->setAutoDefault(false);
    root->addLayout(widgets::buttonRow({start_, exit}));

    connect(start_, &QPushButton::clicked, this, &TfmCzytajFaktury::btnStartClick);
    connect(openDlg_, &QPushButton::clicked, this, &TfmCzytajFaktury::btnOpenDlgClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    // What the mode shows.
    widgets::boxOf(letters_)->setVisible(mode_ == kEmployees);
    widgets::boxOf(kind_)->setVisible(mode_ == kSap);
    replace_->setVisible(mode_ == kSap);
    // Just these two modes open with a remembered file; for SAP lists and opening balances the
    // field starts empty.
    if (mode_ == kEmployees || mode_ == kEmployeesDb) {
        setWindowTitle(QStringLiteral("Doczytywanie wykazu pracowników"));
        file_->setText(exchange::RememberedEmployeeFile(mode_ == kEmployees ? EmployeeSource::DosDbase
                                                                            : EmployeeSource::DosParadox));
    } else if (mode_ == kBalances) {
        setWindowTitle(QStringLiteral("Doczytywanie BO"));
    }
}

void TfmCzytajFaktury::Pokaz() {
    TfmCzytajFaktury w(QApplication::activeWindow());
    core::interaction().execModal(w);
}

// The cases follow the order of the radio buttons: MAZOVIA gives 4, LATIN 2 gives 3, and Win 1250
// or no checked button gives 0.
int TfmCzytajFaktury::SourceCodePage() const {
    switch (widgets::checkedIndex(letters_)) {
    case Mazovia:
        return 4;
    case Latin2:
        return 3;
    default:
        return 0;
    }
}

QString TfmCzytajFaktury::fileFilter() const {
    if (mode_ == kEmployees) return QStringLiteral("Prac.dbf (prac*.dbf)");
    if (mode_ == kEmployeesDb) return QStringLiteral("Prac.db (prac*.db)");
    if (mode_ == kSap)
        return widgets::checkedIndex(kind_) == SapDbf ? QStringLiteral("(*.db?)") : QStringLiteral("(*.xl*)");
    return QStringLiteral(" (*.dbf)");
}

void TfmCzytajFaktury::btnOpenDlgClick() {
    QFileDialog dlg(this);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilter(fileFilter());
    // A name typed without an extension gets the one of the checked kind, in line with fileFilter.
    if (mode_ == kSap) dlg.setDefaultSuffix(widgets::checkedIndex(kind_) == SapDbf ? "DBF" : "XLS");
    if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    file_->setText(dlg.selectedFiles().constFirst());
}

// The maximum goes first because QProgressBar ignores a value outside its range: after a run of
// 10, step(50, 500) would lose the 50. A total of 0 becomes 1, since a range of 0 to 0 would show
// the busy animation instead of a bar.
void TfmCzytajFaktury::step(int done, int total) {
    gauge_->setMaximum(std::max(total, 1));
    gauge_->setValue(done);
    core::interaction().processEvents();
}

// The code page is passed for every source. Where the letters box is hidden it keeps its initial
// LATIN 2, so a Paradox or SAP reading gets 3. The replace box counts just in the SAP mode, the
// one that shows it.
void TfmCzytajFaktury::readEmployees(int source) {
    exchange::EmployeeReading r;
    r.source = static_cast<EmployeeSource>(source);
    r.file = file_->text();
    r.codePage = SourceCodePage();
    r.replaceAll = mode_ == kSap && replace_->isChecked();
    gauge_->setValue(0);
    gauge_->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    exchange::ReadEmployees(core::dmZapis(), r, [this](int done, int total) { step(done, total); });
    QApplication::restoreOverrideCursor();
    gauge_->setVisible(false);
}

void TfmCzytajFaktury::readOpeningBalances() {
    const QString file = file_->text().trimmed();
    // Both ways out, the file check and a negative register, come before the gauge and the wait
    // cursor are turned on, so nothing has to be undone.
    if (core::FileMissingMessage(file)) return;
    const int reg = ui::ChooseRegister(QStringLiteral("D"));
    if (reg < 0) return;
    gauge_->setValue(0);
    gauge_->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    exchange::ReadOpeningBalances(core::dmZapis(), file, reg,
                                  [this](int done, int total) { step(done, total); });
    QApplication::restoreOverrideCursor();
    gauge_->setVisible(false);
}

void TfmCzytajFaktury::btnStartClick() {
    // The prefix covers the dBase and the Paradox mode together; the exact comparisons below then
    // tell them apart. SAP sets its own title in its branch.
    if (mode_.startsWith(kEmployees)) setWindowTitle(QStringLiteral("Doczytywanie pracowników"));
    if (mode_ == kEmployees)
        readEmployees(static_cast<int>(EmployeeSource::DosDbase));
    else if (mode_ == kEmployeesDb)
        readEmployees(static_cast<int>(EmployeeSource::DosParadox));
    else if (mode_ == kBalances)
        readOpeningBalances();
    else if (mode_ == kSap) {
        setWindowTitle(QStringLiteral("Doczytywanie pracowników - SAP"));
        readEmployees(static_cast<int>(widgets::checkedIndex(kind_) == SapDbf ? EmployeeSource::Sap
                                                                              : EmployeeSource::SapSheet));
    }
}

void TfmCzytajFaktury::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2) {
        btnOpenDlgClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace takeover
