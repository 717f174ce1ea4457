/*
 * Builds and shows the modal about box. ShowAboutBox creates the dialog, calls FormActivate and
 * then FormShow by hand, and hands it to the interaction layer. FormActivate fills the company and
 * version labels from the parameter store. FormShow fills the rest, compares the build stamp
 * stored in the database with the running one, and fixes the window size last, so both methods
 * must have set their texts by then.
 */
#include "core/windows/fInfProg.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/BuildStamp.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/Login.h"
#include "platform/widgets/Buttons.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace admin {

namespace {
// Contact data of the vendor box; the installation's vendor puts its own here.
const QString kVendorEmail = QStringLiteral("pomoc@zorv.example");
const QString kVendorWeb = QStringLiteral("https://www.zorv.example");
} // namespace

TfmInfProg::TfmInfProg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("fmInfProg"));
    setWindowTitle(QStringLiteral("Informacje o programie "));
    // palette() gives a copy to work on; the tooltip background reaches the window only through
    // setPalette, and autoFillBackground makes the dialog paint it.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    setPalette(pal);
    setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(this);
    // Takes the member pointer by reference, so one call creates the label, names it, stores it in
    // the member and returns it for the layout.
    auto label = [&](QLabel*& l, const char* name) {
        l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lay->addWidget(label(lbTytul, "lbTytul"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nazwa firmy:"), label(lbNazwaFirmy, "lbNazwaFirmy"));
    form->addRow(QStringLiteral("Adres firmy:"), label(lbAdresFirmy, "lbAdresFirmy"));
    form->addRow(QStringLiteral("Wersja:"), label(lbWersja, "lbWersja"));
    lay->addLayout(form);
    lay->addWidget(label(lbDataAktualizacji, "lbDataAktualizacji"));
    lay->addWidget(label(lbPlik, "lbPlik"));
    auto* vendor = new QGroupBox(this);
    auto* vl = new QVBoxLayout(vendor);
    vl->addWidget(new QLabel(QStringLiteral("ZORV"), vendor));
    lbEmail = new QLabel(kVendorEmail, vendor);
    lbEmail->setObjectName(QStringLiteral("lbEmail"));
    lbWww = new QLabel(kVendorWeb, vendor);
    lbWww->setObjectName(QStringLiteral("lbWww"));
    // Opening them is a courtesy: a desktop without a mail program or browser is no error.
    connect(lbEmail, &QLabel::linkActivated, this,
            [this] { QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + lbEmail->text())); });
    connect(lbWww, &QLabel::linkActivated, this, [this] { QDesktopServices::openUrl(QUrl(lbWww->text())); });
    lbEmail->setText(QStringLiteral("<a href=\"m\">%1</a>").arg(kVendorEmail));
    lbWww->setText(QStringLiteral("<a href=\"w\">%1</a>").arg(kVendorWeb));
    vl->addWidget(lbEmail);
    vl->addWidget(lbWww);
    lay->addWidget(vendor);
    lay->addWidget(label(lbAktualnaWersja, "lbAktualnaWersja"));
    // Hidden until FormShow finds a differing build stamp; a hidden widget takes no room in the
    // layout.
    lbAktualnaWersja->setVisible(false);
    auto* out = widgets::button(this, QStringLiteral("&Wyjście"), "BitBtn1");
    connect(out, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(out);
}

void TfmInfProg::FormActivate() {
    core::TParam& p = core::ParamStore();
    lbNazwaFirmy->setText(p.CompanyName());
    lbAdresFirmy->setText(p.CompanyCity() + QStringLiteral(" ul.") + p.CompanyStreet());
    lbWersja->setText(core::ProgramVersionText() + QStringLiteral(" (wydanie ") + core::ProgramRelease() +
                      QStringLiteral(")"));
}

void TfmInfProg::FormShow() {
    lbTytul->setText(QStringLiteral("SYSTEM QartoFK"));
    lbDataAktualizacji->setText(QStringLiteral("Data ostatniej aktualizacji: ") + core::BuildStamp());
    lbPlik->setText(QCoreApplication::applicationFilePath());
    setWindowTitle(QStringLiteral("Wersja: ") + core::ProgramVersionText() +
                   core::PadLeft(core::AboutTextParameter(), QStringLiteral(" "), 60));
    // A database that holds no stamp yet names no other version: nothing to say.
    const QString stored = core::StoredBuildStamp(core::dmBazaFB().IBDatabaseZORV()).trimmed();
    // The test is plain inequality, with no notion of older or newer: an empty stamp is passed
    // over, an equal one says nothing, any other one shows the note.
    if (!stored.isEmpty() && stored != core::BuildStamp()) {
        const QString line =
            QStringLiteral("Aktualna wersja: ") + stored + QStringLiteral(", używasz ") + core::BuildStamp();
        lbAktualnaWersja->setText(line);
        lbAktualnaWersja->setVisible(true);
        // The operation log gets the same sentence as the label, once for each FormShow that finds
        // a difference.
        core::dmBazaFB().LogOperation(QStringLiteral("WERSJA"), QStringLiteral("LOGOWANIE FK"), line);
    }
    // A program-wide setting, not one of this dialog: it stays "S" after the box is closed.
    core::g().RegisterKind = QStringLiteral("S");
    // Fixed at the size of what it now says, the path of the program included.
    setMinimumSize(0, 0);
    // setFixedSize sets both the minimum and the maximum, so the limits are lifted first;
    // otherwise a repeated FormShow would be held to the previous size. The width is at least 480:
    // a hint of 300x200 gives 480x200, a hint of 700x200 stays as it is.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    setFixedSize(sizeHint().expandedTo(QSize(480, 0)));
}

void ShowAboutBox() {
    // Lives on the stack, so it is gone once the modal run returns. With no active window the
    // parent is null and the box stands alone.
    TfmInfProg w(QApplication::activeWindow());
    w.FormActivate();
    w.FormShow();
    core::interaction().execModal(w);
}

} // namespace admin
