/*
 * Edits one report definition in a modal dialog, in one of three modes that decide what the memo
 * holds and what saving does. The constructor builds the form and fills it, with the next free LP
 * in mode 1 or with the stored definition otherwise. Save then either runs the memo as a script
 * (mode 3) or gathers the fields into a Definition and inserts or updates it. The LP left in
 * saved_ is what Pokaz returns, so the caller can find the row again. The event filter links the
 * memo with the two line-number fields.
 */
#include "sqlreports/windows/fDefRapDow.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/NamedWidgets.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

namespace sqlreports {

namespace {

const QString kMacroHint = QStringLiteral(
    "Makra: :PD1, :PD2 (daty), :PROK1, :PROK2 (lata), :PROKMC (okres), :PPROCENT (procent), :TEKST, :TEKST% "
    "(tekst), :REJ, :SREJ, :ZREJ (rejestr), :MAG, :KIER (magazyn, kierunek), :LGRK, :LMAG, :LKIER, :LTRASA, "
    ":LGRAS, :LGR2AS, :LKGRAS, :LKD, :LREGION, :LAS, :LOPERATOR, :NR_MOD, :LREJS, :LREJZ, :LREJK, :LREJW, "
    ":LKONTR (listy), MAGA2%, KARTAS2%, FK_2% (tabele bieżącego roku)");

} // namespace

// The result code of the dialog is not needed: Save sets saved_ just before it accepts, so closing
// the window any other way leaves the 0 it started with.
int TfmDefRapDow::Pokaz(int mode, int key, const QString& kind) {
    TfmDefRapDow d(mode, key, kind, QApplication::activeWindow());
    core::interaction().execModal(d);
    return d.savedNumber();
}

TfmDefRapDow::TfmDefRapDow(int mode, int key, const QString& kind, QWidget* parent)
    : QDialog(parent), mode_(mode), kind_(kind) {
    setObjectName(QStringLiteral("fmDefRapDow"));
    setWindowTitle(QStringLiteral("Definicja raportu"));
    auto* top = new QVBoxLayout(this);

    panelTitle_ = new QWidget(this);
    auto* tl = new QFormLayout(panelTitle_);
    edLp_ = widgets::lineEdit(panelTitle_, QString(), "edLp");
    edTytul_ = widgets::lineEdit(panelTitle_, QString(), "edTytul");
    edTytul_->setMaxLength(60);
    tl->addRow(QStringLiteral("LP"), edLp_);
    tl->addRow(QStringLiteral("Tytuł\r\nwydruku"), edTytul_);
    top->addWidget(panelTitle_);

    top->addWidget(new QLabel(QStringLiteral("Tresc definicji"), this));
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    // The dialog filters the memo's events to follow the caret; the two line fields below get the
    // same filter for Enter.
    memo_->installEventFilter(this);
    top->addWidget(memo_, 1);

    panelFields_ = new QWidget(this);
    auto* fl = new QFormLayout(panelFields_);
    edGrupowanie_ = widgets::lineEdit(panelFields_, QString(), "edGrupowanie");
    edGrupowanie_->setMaxLength(100);
    edWykres_ = widgets::lineEdit(panelFields_, QString(), "edWykres");
    edWykres_->setMaxLength(50);
    edPrzestaw_ = widgets::lineEdit(panelFields_, QString(), "edPrzestaw");
    edPrzestaw_->setMaxLength(50);
    edPodsumy_ = widgets::lineEdit(panelFields_, QString(), "edPodsumy");
    edPodsumy_->setMaxLength(50);
    edPodsumy2_ = widgets::lineEdit(panelFields_, QString(), "edPodsumy2");
    edPodsumy2_->setMaxLength(70);
    fl->addRow(QStringLiteral("Pola do grupowania na wydruku "), edGrupowanie_);
    fl->addRow(QStringLiteral("Pola do wykresu"), edWykres_);
    fl->addRow(QStringLiteral("Pola do tabeli przestawnej"), edPrzestaw_);
    fl->addRow(QStringLiteral("Pola do podsum na gridzie"), edPodsumy_);
    fl->addRow(QStringLiteral("Pola do podsum na wydruku"), edPodsumy2_);
    top->addWidget(panelFields_);

    auto* lines = new QFormLayout;
    edL_ = widgets::lineEdit(this, QString(), "edL");
    edLproc_ = widgets::lineEdit(this, QString(), "edLproc");
    edL_->installEventFilter(this);
    edLproc_->installEventFilter(this);
    lines->addRow(QStringLiteral("Nr wiersza"), edL_);
    lines->addRow(QStringLiteral("Skok do wiersz procedury"), edLproc_);
    top->addLayout(lines);

    auto* buttons = new QHBoxLayout;
    btnSave_ = widgets::button(this, QStringLiteral("&Zatwierdź zmiany"), "btnZatwierdz");
    btnClose_ = widgets::button(this, QStringLiteral("&Zamknij okno"), "btnZamknij");
    buttons->addWidget(btnSave_);
    buttons->addStretch();
    buttons->addWidget(btnClose_);
    top->addLayout(buttons);
    connect(btnSave_, &QPushButton::clicked, this, &TfmDefRapDow::Save);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);

    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    try {
        // Mode 1 never reads key, so callers may pass 0. An exception from either query is shown
        // and the dialog still opens, with the fields not yet reached left blank.
        if (mode_ == 1) {
            edLp_->setText(QString::number(NextNumber(db, kind_)));
        } else if (std::optional<Definition> d = ReadDefinition(db, key)) {
            // The whole row is kept, not just what the form shows: Save starts from d_ and needs
            // its KLUCZ.
            d_ = *d;
            edLp_->setText(QString::number(d_.LP));
            edTytul_->setText(d_.TYTUL);
            edGrupowanie_->setText(d_.GRUPOWANIE);
            edWykres_->setText(d_.POLA_WYKRESU);
            edPrzestaw_->setText(d_.POLA_PRZESTAW);
            edPodsumy_->setText(d_.POLA_PODSUMY);
            edPodsumy2_->setText(d_.POLA_PODSUMY2);
            // One memo serves two texts. Save must branch on the same mode, or a script would end
            // up in TRESC.
            memo_->setPlainText(mode_ == 3 ? d_.TXT_PROC : d_.TRESC);
        }
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromStdString(e.what()), QString(), core::MsgIcon::Error);
    }
    if (d_.TYP != u"X9" && mode_ != 3) memo_->setToolTip(kMacroHint);
    // Mode 3 works on the script alone, so the title and field panels are hidden; Save does not
    // read them in that mode.
    panelTitle_->setVisible(mode_ != 3);
    panelFields_->setVisible(mode_ != 3);
}

// Leaves the editor open on a refused script, a bad LP or a failed write, so the typed text is not
// lost.
void TfmDefRapDow::Save() {
    if (mode_ == 3) {
        if (!core::g().IsAdministrator) {
            core::interaction().message(QStringLiteral("Skrypt może uruchomić tylko administrator."),
                                        QString(), core::MsgIcon::Error);
            return;
        }
        RunDefinitionScript(core::dmBazaFB(), d_.KLUCZ, memo_->toPlainText());
        saved_ = d_.LP;
        accept();
        return;
    }
    bool ok = false;
    // Empty text fails the conversion too, so a definition cannot be saved without a number; " 12
    // " is trimmed and gives 12.
    const int lp = edLp_->text().trimmed().toInt(&ok);
    if (!ok) {
        core::interaction().message(QStringLiteral("LP musi być liczbą całkowitą."), QString(),
                                    core::MsgIcon::Error);
        return;
    }
    // Starting from a copy keeps the members that have no field here, such as KLUCZ and TXT_PROC,
    // and leaves d_ unchanged if the write fails.
    Definition d = d_;
    d.TYP = kind_;
    d.LP = lp;
    d.TYTUL = edTytul_->text();
    d.TRESC = memo_->toPlainText();
    d.GRUPOWANIE = edGrupowanie_->text();
    d.POLA_WYKRESU = edWykres_->text();
    d.POLA_PRZESTAW = edPrzestaw_->text();
    d.POLA_PODSUMY = edPodsumy_->text();
    d.POLA_PODSUMY2 = edPodsumy2_->text();
    if (!(mode_ == 1 ? InsertDefinition(d) : UpdateDefinition(d))) return; // told; the editor stays open
    saved_ = lp;
    accept();
}

// Block numbers start at 0 and the field shows lines from 1, hence the + 1.
void TfmDefRapDow::showCaretLine() {
    edL_->setText(QString::number(memo_->textCursor().blockNumber() + 1));
}

void TfmDefRapDow::GoToLine(int line) {
    QTextBlock b = memo_->document()->findBlockByNumber(std::max(0, line - 1));
    if (!b.isValid()) b = memo_->document()->lastBlock();
    QTextCursor c(b);
    c.movePosition(QTextCursor::EndOfBlock);
    memo_->setTextCursor(c);
    memo_->ensureCursorVisible();
    memo_->setFocus();
}

void TfmDefRapDow::GoToProcedureLine(int line) {
    const QStringList lines = memo_->toPlainText().split(u'\n');
    int start = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString up = lines[i].toUpper();
        if (up.contains(QStringLiteral("CREATE PROCE")) ||
            up.contains(QStringLiteral("CREATE OR ALTER PROCE"))) {
            start = i;
            break;
        }
    }
    if (start < 0) return;
    // The server counts the procedure's lines from its CREATE line as 1; the
    // caret goes to the end of the line before the one it names.
    GoToLine(start + line - 1);
}

bool TfmDefRapDow::eventFilter(QObject* o, QEvent* e) {
    // The release is used because the caret has already moved by then; on the key press the old
    // line would be shown.
    if (e->type() == QEvent::KeyRelease && o == memo_) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) showCaretLine();
    }
    if (e->type() == QEvent::KeyPress && (o == edL_ || o == edLproc_)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            bool ok = false;
            const int n = static_cast<QLineEdit*>(o)->text().trimmed().toInt(&ok);
            if (ok && o == edL_) GoToLine(n);
            if (ok && o == edLproc_) GoToProcedureLine(n);
            // Enter is consumed even when the text is no number. Passed on, it could press a
            // default button of the dialog and save or close it.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace sqlreports
