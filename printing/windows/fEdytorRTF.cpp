/*
 * Edits texts kept in the database, in a rich-text window for templates and contracts and in a
 * plain-text window for a template's raw lines. Both take their subject from the globals:
 * TemplateNumber is the key, and in the rich-text editor PickListQuery chooses between contract
 * and template. Loading happens in showEvent, so the globals must be set before the window is
 * shown, and TemplateNumber must stay the same until the text is saved, because it is read again
 * then. The rich-text editor saves on its button and can then print a contract; the plain one
 * saves in done().
 */
#include "printing/windows/fEdytorRTF.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/rtf/Rtf.h"
#include "platform/widgets/Buttons.h"
#include "printing/text/TextTemplates.h"
#include "printing/windows/RtfFormatBar.h"
#include "printing/windows/fQRRichTekst.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// The values are what eventFilter passes to toggle(); they start at 0, which leaves -1 free to
// mean that the key is no shortcut.
enum Toggle { Bold, Italic, Underline, Strike };

// ReadRtf and the contract file take bytes, while the database text arrives as a QString; both get
// it in the same encoding through here.
QByteArray storedRtf(const QString& text) {
    return core::encodeWin1250(text);
}

} // namespace

TfmEdytorRTF::TfmEdytorRTF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmEdytorRTF"));
    setWindowTitle(QStringLiteral("Edytor"));
    resize(900, 650);
    auto* lay = new QVBoxLayout(this);
    editor_ = new QTextEdit(this);
    editor_->setObjectName(QStringLiteral("Editor"));
    editor_->setAcceptRichText(true);
    // Tab types a tab character into the text instead of moving the focus to the next control.
    editor_->setTabChangesFocus(false);
    // The filter lets the dialog see key presses before the editor handles them, which the Ctrl
    // shortcuts depend on.
    editor_->installEventFilter(this);
    bar_ = new RtfFormatBar(editor_, this);
    lay->addWidget(bar_);
    lay->addWidget(editor_, 1);
    auto* bottom = new QHBoxLayout;
    auto* save = widgets::button(this, QStringLiteral("&Zapisz"), "BitBtn2");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    // In a dialog Enter presses an auto-default button, so without this Enter in the font size box
    // could save or close.
    for (QPushButton* b : {save, exit})
        b->setAutoDefault(false);
    bottom->addStretch();
    bottom->addWidget(save);
    bottom->addWidget(exit);
    lay->addLayout(bottom);
    connect(save, &QPushButton::clicked, this, &TfmEdytorRTF::SaveClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

QToolButton* TfmEdytorRTF::boldButton() const {
    return bar_->boldButton();
}

QMenu* TfmEdytorRTF::colorMenu() const {
    return bar_->colorMenu();
}

QMenu* TfmEdytorRTF::backgroundMenu() const {
    return bar_->backgroundMenu();
}

// Flips one attribute according to the format at the caret. With a selection of mixed text that
// one format decides for the whole: if it is bold, everything selected becomes normal.
void TfmEdytorRTF::toggle(int which) {
    const QTextCharFormat cur = editor_->currentCharFormat();
    QTextCharFormat f;
    switch (which) {
    case Bold:
        f.setFontWeight(cur.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
        break;
    case Italic:
        f.setFontItalic(!cur.fontItalic());
        break;
    case Underline:
        f.setFontUnderline(!cur.fontUnderline());
        break;
    case Strike:
        f.setFontStrikeOut(!cur.fontStrikeOut());
        break;
    }
    bar_->mergeFormat(f);
}

bool TfmEdytorRTF::eventFilter(QObject* o, QEvent* e) {
    if (o == editor_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & Qt::ControlModifier) {
            const int which = k->key() == Qt::Key_B   ? Bold
                              : k->key() == Qt::Key_I ? Italic
                              : k->key() == Qt::Key_S ? Strike
                              : k->key() == Qt::Key_U ? Underline
                                                      : -1;
            if (which >= 0) {
                toggle(which);
                // Returning true ends the key press here; a key with no match goes on to the
                // editor as usual.
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

// Picks the mode, loads the text and only then clears the modified mark and fills the bar. Loading
// changes the document, so an earlier reset would be lost, and the bar was last filled from the
// empty editor in the constructor.
void TfmEdytorRTF::showEvent(QShowEvent* e) {
    const core::Globals& g = core::g();
    if (g.PickListQuery == u"UMOWY_RR") {
        // Nothing sets this flag back to false, so an instance serves one opening; Pokaz makes a
        // new one each time.
        contract_ = true;
        setWindowState(windowState() | Qt::WindowMaximized);
        loadContract();
    } else {
        // The code is kept because SaveClick has to store the template under the same key it was
        // read with.
        typeCode_ = printing::TemplateTypeCode(g.PickListQuery);
        loadTemplate();
    }
    editor_->setFocus();
    editor_->document()->setModified(false);
    bar_->fill();
    QDialog::showEvent(e);
}

void TfmEdytorRTF::loadTemplate() {
    const int nr = core::g().TemplateNumber;
    // Number 0 means that no template is chosen, and the editor opens empty.
    if (nr == 0) return;
    fb::Database& db = core::dmZapis().database();
    fb::Transaction tr(db);
    QString text;
    try {
        // When no template is found the document is left untouched. A failed read is reported and
        // the window still opens.
        if (printing::ReadTemplate(db, tr, nr, typeCode_, text))
            rtf::ReadRtf(storedRtf(text), *editor_->document());
        tr.commit();
    } catch (const std::exception& ex) {
        core::interaction().message(QString::fromUtf8(ex.what()));
    }
}

void TfmEdytorRTF::loadContract() {
    const int kod = core::g().TemplateNumber;
    fb::Database& db = core::dmZapis().database();
    fb::Transaction tr(db);
    try {
        QString text;
        // The result decides two later steps: a contract with no stored text starts from the
        // default template and gets its tokens filled, while a stored one is shown as it was
        // saved, so edits made by hand are kept.
        const bool stored = printing::ReadContract(db, tr, kod, text);
        if (!stored) printing::ReadTemplate(db, tr, printing::DefaultContractTemplate, QString(), text);
        rtf::ReadRtf(storedRtf(text), *editor_->document());
        // The tokens are replaced in the document, not in the RTF source, so this must follow
        // ReadRtf. The contractor's data is read in the same transaction, which is why the commit
        // comes last.
        if (!stored)
            printing::FillContractTokens(*editor_->document(), printing::ReadContractorData(db, tr, kod),
                                         core::g().RangeDateFrom, core::g().SharedText4);
        tr.commit();
    } catch (const std::exception& ex) {
        core::interaction().message(QString::fromUtf8(ex.what()));
    }
}

void TfmEdytorRTF::SaveClick() {
    core::TdmZapis& zapis = core::dmZapis();
    // The text is taken before the transaction starts, so the lambda only writes a finished
    // string.
    const QString text = QString::fromLatin1(rtf::WriteRtf(*editor_->document()));
    const int nr = core::g().TemplateNumber;
    // A failed save leaves the editor open with its text.
    core::SaveOptions options;
    options.report = [](const std::exception&) {};
    core::Save save(zapis, options);
    const bool saved = save.run([&] {
        if (contract_)
            printing::SaveContract(save.database(), save.transaction(), nr, text, QDate::currentDate());
        else
            printing::SaveTemplate(save.database(), save.transaction(), nr, typeCode_, text);
    });
    if (!saved) return;
    editor_->document()->setModified(false);
    // Only contracts go on to printing; after a template is saved the editor stays open for more
    // work.
    if (!contract_) return;
    if (core::interaction().question(QStringLiteral("Wydrukować na drukarce ?"), QString(),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    QString stored;
    fb::Transaction tr(zapis.database());
    try {
        // The contract is read back in a new transaction, so what gets printed is the text the
        // database holds and not the state of the editor.
        printing::ReadContract(zapis.database(), tr, nr, stored);
        tr.commit();
    } catch (const std::exception& ex) {
        core::interaction().message(QString::fromUtf8(ex.what()));
        return;
    }
    const QString file = core::dmBazaFB().StationTemplateFile();
    // The file cannot be created while its folder is missing, so the path is made first.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QString err;
    if (!core::writeFileAtomically(file, storedRtf(stored), &err)) {
        core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + file + u'\n' + err);
        return;
    }
    // The preview works from the file, which must be complete by now. The window closes only after
    // it; declining to print or failing on the way leaves the editor open, with the contract
    // already saved.
    printing::TfmQRRichTekst::Preview(file);
    accept();
}

void TfmEdytorRTF::Pokaz() {
    TfmEdytorRTF dlg(QApplication::activeWindow());
    core::interaction().execModal(dlg);
}

// ---- TfmParRtf ----

TfmParRtf::TfmParRtf(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmParRtf"));
    setWindowTitle(QStringLiteral("Zbiór z parametrami"));
    resize(700, 500);
    auto* lay = new QVBoxLayout(this);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    // Without wrapping, one row on screen is exactly one line of the template.
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setFont(QFont(QStringLiteral("Monospace")));
    lay->addWidget(memo_, 1);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(exit, 0, Qt::AlignRight);
}

void TfmParRtf::showEvent(QShowEvent* e) {
    fb::Database& db = core::dmZapis().database();
    fb::Transaction tr(db);
    QString text;
    try {
        // With no stored template the memo stays empty, and closing the window then stores
        // whatever it holds.
        if (printing::ReadTemplate(db, tr, core::g().TemplateNumber, QString(), text))
            memo_->setPlainText(text);
        tr.commit();
    } catch (const std::exception& ex) {
        core::interaction().message(QString::fromUtf8(ex.what()));
    }
    QDialog::showEvent(e);
}

// accept(), reject() and the window's close button all pass through done(), which makes it the one
// place that covers every way out.
void TfmParRtf::done(int r) {
    // The text is stored however the window is closed; a failure is rolled back silently.
    core::TdmZapis& zapis = core::dmZapis();
    core::SaveOptions options;
    options.report = [](const std::exception&) {};
    core::Save save(zapis, options);
    save.run([&] {
        printing::SavePlainTemplate(save.database(), save.transaction(), core::g().TemplateNumber,
                                    memo_->toPlainText());
    });
    QDialog::done(r);
}

void TfmParRtf::Pokaz() {
    TfmParRtf dlg(QApplication::activeWindow());
    core::interaction().execModal(dlg);
}

} // namespace ui
