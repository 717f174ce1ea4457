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

enum Toggle { Bold, Italic, Underline, Strike };

QByteArray storedRtf(const QString& text) {
    return core::encodeWin1250(text);
}

QIcon sample(const QColor& c) {
    QPixmap pm(20, 12);
    pm.fill(c.isValid() ? c : QColor(Qt::transparent));
    QPainter p(&pm);
    p.setPen(QApplication::palette().color(QPalette::WindowText));
    p.drawRect(0, 0, 19, 11);
    return QIcon(pm);
}

} // namespace

TfmEdytorRTF::TfmEdytorRTF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmEdytorRTF"));
    setWindowTitle(QStringLiteral("Edytor"));
    resize(900, 650);
    auto* lay = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    fontName_ = new QFontComboBox(this);
    fontName_->setObjectName(QStringLiteral("FontName"));
    fontSize_ = new QSpinBox(this);
    fontSize_->setObjectName(QStringLiteral("FontSize"));
    fontSize_->setRange(0, 96);
    bar->addWidget(fontName_);
    bar->addWidget(fontSize_);
    auto tool = [&](const QString& name, const QString& text, bool checkable) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(name);
        b->setCheckable(checkable);
        bar->addWidget(b);
        return b;
    };
    bold_ = tool(QStringLiteral("Bold"), QStringLiteral("B"), true);
    italic_ = tool(QStringLiteral("Italic"), QStringLiteral("I"), true);
    underline_ = tool(QStringLiteral("Underline"), QStringLiteral("U"), true);
    left_ = tool(QStringLiteral("Align Left"), QStringLiteral("L"), true);
    center_ = tool(QStringLiteral("Center"), QStringLiteral("C"), true);
    right_ = tool(QStringLiteral("Align Right"), QStringLiteral("R"), true);
    bullets_ = tool(QStringLiteral("Bullets"), QStringLiteral("•"), true);
    auto* color = tool(QStringLiteral("Color"), QStringLiteral("A"), false);
    auto* background = tool(QStringLiteral("Background"), QStringLiteral("▇"), false);
    colorMenu_ = buildColorMenu(false);
    backgroundMenu_ = buildColorMenu(true);
    color->setMenu(colorMenu_);
    color->setPopupMode(QToolButton::InstantPopup);
    background->setMenu(backgroundMenu_);
    background->setPopupMode(QToolButton::InstantPopup);
    bar->addStretch();
    lay->addLayout(bar);

    editor_ = new QTextEdit(this);
    editor_->setObjectName(QStringLiteral("Editor"));
    editor_->setAcceptRichText(true);
    editor_->setTabChangesFocus(false);
    editor_->installEventFilter(this);
    lay->addWidget(editor_, 1);

    auto* bottom = new QHBoxLayout;
    auto* save = widgets::button(this, QStringLiteral("&Zapisz"), "BitBtn2");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    for (QPushButton* b : {save, exit})
        b->setAutoDefault(false);
    bottom->addStretch();
    bottom->addWidget(save);
    bottom->addWidget(exit);
    lay->addLayout(bottom);
    connect(save, &QPushButton::clicked, this, &TfmEdytorRTF::SaveClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    connect(bold_, &QToolButton::toggled, this, [this](bool on) {
        if (updating_) return;
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(f);
    });
    connect(italic_, &QToolButton::toggled, this, [this](bool on) {
        if (updating_) return;
        QTextCharFormat f;
        f.setFontItalic(on);
        mergeFormat(f);
    });
    connect(underline_, &QToolButton::toggled, this, [this](bool on) {
        if (updating_) return;
        QTextCharFormat f;
        f.setFontUnderline(on);
        mergeFormat(f);
    });
    auto align = [this](QToolButton* b, Qt::Alignment a) {
        connect(b, &QToolButton::clicked, this, [this, a] {
            if (updating_) return;
            editor_->setAlignment(a);
            fillFormatBar();
        });
    };
    align(left_, Qt::AlignLeft);
    align(center_, Qt::AlignHCenter);
    align(right_, Qt::AlignRight);
    connect(bullets_, &QToolButton::toggled, this, [this](bool on) {
        if (updating_) return;
        QTextCursor c = editor_->textCursor();
        if (on) {
            c.createList(QTextListFormat::ListDisc);
        } else if (QTextList* list = c.currentList()) {
            list->remove(c.block());
            QTextBlockFormat bf = c.blockFormat();
            bf.setIndent(0);
            c.setBlockFormat(bf);
        }
    });
    connect(fontName_, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        if (updating_) return;
        QTextCharFormat f;
        f.setFontFamilies(QStringList{font.family()});
        mergeFormat(f);
    });
    connect(fontSize_, &QSpinBox::valueChanged, this, [this](int size) {
        if (updating_ || size <= 0) return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        mergeFormat(f);
    });
    fillFormatBar();
}

QMenu* TfmEdytorRTF::buildColorMenu(bool background) {
    auto* menu = new QMenu(this);
    auto* group = new QActionGroup(menu);
    struct Named {
        const char* name;
        QColor color;
    };
    const Named colors[] = {
        {"Black", QColor(0, 0, 0)},       {"Maroon", QColor(128, 0, 0)},    {"Green", QColor(0, 128, 0)},
        {"Olive", QColor(128, 128, 0)},   {"Navy", QColor(0, 0, 128)},      {"Purple", QColor(128, 0, 128)},
        {"Teal", QColor(0, 128, 128)},    {"Gray", QColor(128, 128, 128)},  {"Silver", QColor(192, 192, 192)},
        {"Red", QColor(255, 0, 0)},       {"Lime", QColor(0, 255, 0)},      {"Yellow", QColor(255, 255, 0)},
        {"Blue", QColor(0, 0, 255)},      {"Fuchsia", QColor(255, 0, 255)}, {"Aqua", QColor(0, 255, 255)},
        {"White", QColor(255, 255, 255)}, {"Automatic", QColor()}};
    for (const Named& n : colors) {
        QAction* a = menu->addAction(
            sample(n.color.isValid()
                       ? n.color
                       : QApplication::palette().color(background ? QPalette::Base : QPalette::Text)),
            QString::fromLatin1(n.name));
        a->setCheckable(true);
        a->setData(n.color);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, background, c = n.color] {
            QTextCharFormat f;
            if (background) {
                if (c.isValid())
                    f.setBackground(c);
                else
                    f.setBackground(Qt::NoBrush);
            } else {
                if (c.isValid())
                    f.setForeground(c);
                else
                    f.setForeground(QApplication::palette().color(QPalette::Text));
            }
            mergeFormat(f);
        });
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu, background] {
        const QTextCharFormat f = editor_->currentCharFormat();
        const bool has =
            f.hasProperty(background ? QTextFormat::BackgroundBrush : QTextFormat::ForegroundBrush);
        const QColor current =
            has ? (background ? f.background().color() : f.foreground().color()) : QColor();
        for (QAction* a : menu->actions())
            a->setChecked(a->data().value<QColor>() == current);
    });
    return menu;
}

void TfmEdytorRTF::mergeFormat(const QTextCharFormat& f) {
    // The selection when there is one, else the attributes of what is typed next.
    QTextCursor c = editor_->textCursor();
    if (c.hasSelection()) c.mergeCharFormat(f);
    editor_->mergeCurrentCharFormat(f);
}

void TfmEdytorRTF::fillFormatBar() {
    updating_ = true;
    const QTextCharFormat f = editor_->currentCharFormat();
    bold_->setChecked(f.fontWeight() >= QFont::Bold);
    italic_->setChecked(f.fontItalic());
    underline_->setChecked(f.fontUnderline());
    bullets_->setChecked(editor_->textCursor().currentList() != nullptr);
    fontSize_->setValue(qRound(f.font().pointSizeF()));
    fontName_->setCurrentFont(f.font());
    const Qt::Alignment a = editor_->alignment() & Qt::AlignHorizontal_Mask;
    left_->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
    center_->setChecked(a & Qt::AlignHCenter);
    right_->setChecked(a & Qt::AlignRight);
    updating_ = false;
}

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
    mergeFormat(f);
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
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfmEdytorRTF::showEvent(QShowEvent* e) {
    const core::Globals& g = core::g();
    if (g.PickListQuery == u"UMOWY_RR") {
        contract_ = true;
        setWindowState(windowState() | Qt::WindowMaximized);
        loadContract();
    } else {
        typeCode_ = printing::TemplateTypeCode(g.PickListQuery);
        loadTemplate();
    }
    editor_->setFocus();
    editor_->document()->setModified(false);
    fillFormatBar();
    QDialog::showEvent(e);
}

void TfmEdytorRTF::loadTemplate() {
    const int nr = core::g().TemplateNumber;
    if (nr == 0) return;
    fb::Database& db = core::dmZapis().database();
    fb::Transaction tr(db);
    QString text;
    try {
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
        const bool stored = printing::ReadContract(db, tr, kod, text);
        if (!stored) printing::ReadTemplate(db, tr, printing::DefaultContractTemplate, QString(), text);
        rtf::ReadRtf(storedRtf(text), *editor_->document());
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
    const QString text = QString::fromLatin1(rtf::WriteRtf(*editor_->document()));
    const int nr = core::g().TemplateNumber;
    // A failed save leaves the editor open with its text.
    core::SaveOptions options;
    options.report = [](const std::exception&) {};
    core::Save save(zapis, options);
    const bool saved = save.run([&] {
        if (contract_)
            printing::SaveContract(zapis.database(), zapis.IBTRZapis(), nr, text, QDate::currentDate());
        else
            printing::SaveTemplate(zapis.database(), zapis.IBTRZapis(), nr, typeCode_, text);
    });
    if (!saved) return;
    editor_->document()->setModified(false);
    if (!contract_) return;
    if (core::interaction().question(QStringLiteral("Wydrukować na drukarce ?"), QString(),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    QString stored;
    fb::Transaction tr(zapis.database());
    try {
        printing::ReadContract(zapis.database(), tr, nr, stored);
        tr.commit();
    } catch (const std::exception& ex) {
        core::interaction().message(QString::fromUtf8(ex.what()));
        return;
    }
    const QString file = core::dmBazaFB().StationTemplateFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QString err;
    if (!core::writeFileAtomically(file, storedRtf(stored), &err)) {
        core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + file + u'\n' + err);
        return;
    }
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
        if (printing::ReadTemplate(db, tr, core::g().TemplateNumber, QString(), text))
            memo_->setPlainText(text);
        tr.commit();
    } catch (const std::exception& ex) {
        core::interaction().message(QString::fromUtf8(ex.what()));
    }
    QDialog::showEvent(e);
}

void TfmParRtf::done(int r) {
    // The text is stored however the window is closed; a failure is rolled back silently.
    core::TdmZapis& zapis = core::dmZapis();
    core::SaveOptions options;
    options.report = [](const std::exception&) {};
    core::Save save(zapis, options);
    save.run([&] {
        printing::SavePlainTemplate(zapis.database(), zapis.IBTRZapis(), core::g().TemplateNumber,
                                    memo_->toPlainText());
    });
    QDialog::done(r);
}

void TfmParRtf::Pokaz() {
    TfmParRtf dlg(QApplication::activeWindow());
    core::interaction().execModal(dlg);
}

} // namespace ui
