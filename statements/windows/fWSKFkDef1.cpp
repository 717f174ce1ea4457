/*
 * Edits one indicator definition on two pages: its fields, formula and account condition on the
 * first, its procedure script on the second. The constructor only builds the controls; the first
 * showEvent reads the stored definition or, for key 0, fills in the proposed number. The choice of
 * data source decides whether the account condition or the button for referring to another
 * indicator is shown. Save stores the first page and closes the window, while the script is stored
 * and run by its own two buttons, which leave it open. The key in key_ ties these steps together
 * and is what Pokaz returns.
 */
#include "statements/windows/fWSKFkDef1.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/NamedWidgets.h"
#include "statements/indicators/Indicators.h"
#include "statements/windows/DefinitionWindowParts.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborRekordu.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace statements {

using namespace indicators;

namespace {

QPlainTextEdit* memo(QWidget* parent, const char* name) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    // Tab moves on to the next control, so the memos can be passed through by keyboard; the script
    // memo turns this off again.
    m->setTabChangesFocus(true);
    return m;
}

// Cuts white space, line breaks included, from the end only; the start and the inner layout of the
// text stay as typed. An empty or all-blank text gives an empty one.
QString rightTrimmed(QString s) {
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

} // namespace

TfmWSKFkDef1::TfmWSKFkDef1(const QString& groupCaption, int key, int proposal, QWidget* parent)
    : QDialog(parent), caption_(groupCaption), key_(key), proposal_(proposal) {
    setObjectName(QStringLiteral("TfmWSKFkDef1"));
    setWindowTitle(QStringLiteral("Definicja wskaźnika"));
    resize(760, 620);
    auto* lay = new QVBoxLayout(this);
    group_ = new QLabel(caption_, this);
    group_->setObjectName(QStringLiteral("lbGrupa"));
    lay->addWidget(group_);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(pages_, 1);

    auto* page = new QWidget(pages_);
    auto* pl = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    id_ = widgets::lineEdit(page, {}, "edIdent");
    id_->setMaxLength(5);
    opis_ = widgets::lineEdit(page, {}, "edOpis");
    opis_->setMaxLength(80);
    lp_ = widgets::lineEdit(page, {}, "edLp");
    // The range keeps both numbers within an int, so toInt in Save cannot overflow; an emptied
    // field becomes 0 there.
    lp_->setValidator(new QIntValidator(0, 999999999, lp_));
    order_ = widgets::lineEdit(page, {}, "edKolejnosc");
    order_->setValidator(new QIntValidator(0, 999999999, order_));
    form->addRow(QStringLiteral("Ident"), id_);
    form->addRow(QStringLiteral("Opis"), opis_);
    form->addRow(QStringLiteral("Lp"), lp_);
    form->addRow(QStringLiteral("Kolejność obliczeń"), order_);
    pl->addLayout(form);
    auto* radios = new QHBoxLayout;
    source_ = widgets::radioBox(page, QStringLiteral("Zródło danych"), "rgZrodlo",
                                {QStringLiteral("Obroty na kontach"), QStringLiteral("Inny wskaźnik")});
    kind_ = widgets::radioBox(page, QStringLiteral("Rodzaj wskaźnika"), "rgRodzaj",
                              {QStringLiteral("Wynikowy"), QStringLiteral("Pomocniczy")});
    period_ = widgets::radioBox(
        page, QStringLiteral("Okres wyboru danych"), "rgOkres",
        {QStringLiteral("Aktualny miesiąc"), QStringLiteral("Narastająco od początku roku")});
    for (QButtonGroup* g : {source_, kind_, period_})
        radios->addWidget(widgets::boxOf(g));
    pl->addLayout(radios);

    pl->addWidget(new QLabel(QStringLiteral("Formuła obliczeniowa (select)"), page));
    formula_ = memo(page, "mFormula");
    pl->addWidget(formula_, 2);
    other_ = widgets::button(page, QStringLiteral("Inny wskaźnik"), "btnInnyWskaznik");
    pl->addWidget(other_, 0, Qt::AlignLeft);
    // The label, the memo and the account button share one panel, so sourceChanged can hide all
    // three with a single call.
    conditionPanel_ = new QWidget(page);
    auto* cl = new QVBoxLayout(conditionPanel_);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(new QLabel(QStringLiteral("Warunek wyboru kont (Where)"), conditionPanel_));
    condition_ = memo(conditionPanel_, "mWarunek");
    cl->addWidget(condition_, 1);
    accounts_ = widgets::button(conditionPanel_, QStringLiteral("Lista kont"), "btnListaKont");
    cl->addWidget(accounts_, 0, Qt::AlignLeft);
    pl->addWidget(conditionPanel_, 2);
    pl->addWidget(new QLabel(QStringLiteral("Komentarz"), page));
    comment_ = memo(page, "mUwagi");
    pl->addWidget(comment_, 1);
    auto* save = widgets::button(page, QStringLiteral("Zapisz wskaźnik"), "btnZapisz");
    pl->addWidget(save, 0, Qt::AlignRight);
    pages_->addTab(page, QStringLiteral("Wskaźnik"));

    auto* scriptPage = new QWidget(pages_);
    auto* sl = new QVBoxLayout(scriptPage);
    script_ = memo(scriptPage, "mProcedura");
    // In a script Tab is part of the text, so here it types a tab instead of leaving the memo.
    script_->setTabChangesFocus(false);
    sl->addWidget(script_, 1);
    auto* sb = new QHBoxLayout;
    auto* saveScript = widgets::button(scriptPage, QStringLiteral("&Zapisz procedurę"), "btnZapiszProcedure");
    install_ = widgets::button(scriptPage, QStringLiteral("Zainstaluj procedure"), "btnZainstaluj");
    // Running a script changes the schema: an administrator's power.
    install_->setEnabled(core::g().IsAdministrator);
    sb->addWidget(saveScript);
    sb->addWidget(install_);
    sb->addStretch();
    sl->addLayout(sb);
    pages_->addTab(scriptPage, QStringLiteral("Procedura składowana"));

    for (QPushButton* b : {save, other_, accounts_, saveScript, install_})
        b->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TfmWSKFkDef1::Save);
    connect(other_, &QPushButton::clicked, this, &TfmWSKFkDef1::ChooseIndicator);
    connect(accounts_, &QPushButton::clicked, this, &TfmWSKFkDef1::ChooseAccounts);
    connect(saveScript, &QPushButton::clicked, this, &TfmWSKFkDef1::SaveScript);
    connect(install_, &QPushButton::clicked, this, &TfmWSKFkDef1::InstallScript);
    // idClicked answers a click by the user, not a choice set from code, which is why showEvent
    // calls sourceChanged itself after loading.
    connect(source_, &QButtonGroup::idClicked, this, [this] { sourceChanged(); });
}

void TfmWSKFkDef1::showEvent(QShowEvent* e) {
    // Loading happens at the first showing only. The flag is set first, so hiding and showing the
    // window again cannot overwrite what the user has typed.
    if (!loaded_) {
        loaded_ = true;
        if (key_ == 0) {
            if (proposal_ != 0) lp_->setText(QString::number(proposal_));
            // SaveScript needs the key of a stored definition, which a new indicator does not have
            // yet, so its script page is hidden.
            pages_->setTabVisible(1, false);
        } else {
            try {
                const Definition d = ReadDefinition(definitionDatabase(), key_);
                id_->setText(d.id);
                opis_->setText(d.opis);
                lp_->setText(QString::number(d.lp));
                order_->setText(QString::number(d.kolejnosc));
                widgets::setCheckedIndex(source_, d.metoda);
                widgets::setCheckedIndex(kind_, d.typ);
                widgets::setCheckedIndex(period_, d.okres);
                formula_->setPlainText(d.formula);
                condition_->setPlainText(d.warunek);
                comment_->setPlainText(d.uwagi);
                script_->setPlainText(d.txtProc);
            } catch (const std::exception& ex) {
                // A database error is shown and the window still opens, with the fields as far as
                // they were filled; any other exception passes on.
                if (!core::IsDatabaseError(ex)) throw;
                core::interaction().message(core::ErrorText(ex), {}, core::MsgIcon::Error);
            }
        }
        sourceChanged();
        id_->setFocus();
    }
    QDialog::showEvent(e);
}

// Index 0 is the account turnover source and shows the condition panel; the other choice shows the
// button that picks an indicator. Hiding the panel does not clear its text.
void TfmWSKFkDef1::sourceChanged() {
    const bool accounts = widgets::checkedIndex(source_) == 0;
    conditionPanel_->setVisible(accounts);
    other_->setVisible(!accounts);
}

// Collects the first page into a Definition and stores it. The window closes only after success; a
// refusal or a database error is shown and leaves it open with everything typed still in place.
void TfmWSKFkDef1::Save() {
    Definition d;
    d.key = key_;
    // The group comes from the caption given to the window, so an indicator cannot be moved to
    // another group here.
    d.group = GroupCodeOf(caption_);
    d.lp = lp_->text().trimmed().toInt();
    d.id = id_->text();
    d.opis = opis_->text();
    d.typ = widgets::checkedIndex(kind_);
    d.metoda = widgets::checkedIndex(source_);
    d.kolejnosc = order_->text().trimmed().toInt();
    d.okres = widgets::checkedIndex(period_);
    d.formula = formula_->toPlainText();
    // Taken whatever the source is, so a condition typed before switching to another indicator is
    // passed on even though its panel is hidden.
    d.warunek = condition_->toPlainText();
    d.uwagi = comment_->toPlainText();
    try {
        // key_ changes only when SaveDefinition returns, so for a new indicator savedKey() stays 0
        // until a save succeeds.
        key_ = SaveDefinition(definitionDatabase(), d);
    } catch (const std::invalid_argument& refusal) {
        core::interaction().message(QString::fromUtf8(refusal.what()), {}, core::MsgIcon::Warning);
        return;
    } catch (const std::exception& ex) {
        if (!core::IsDatabaseError(ex)) throw;
        core::interaction().message(core::ErrorText(ex), {}, core::MsgIcon::Error);
        return;
    }
    accept();
}

// Lets the user pick an indicator from the list opened for this group and adds a reference to it
// at the end of the formula, wherever the cursor stands.
void TfmWSKFkDef1::ChooseIndicator() {
    try {
        IndicatorList list(definitionDatabase());
        list.openReferences(GroupCodeOf(caption_));
        if (!ui::PickRecord(list.dataSet(), QStringLiteral("Jaki wskaźnik wybiersz ?"))) return;
        // A row with GRUPA A and LP 7 gives [A.7].
        const QString reference = u'[' + list.dataSet().value(QStringLiteral("GRUPA")).toString().trimmed() +
                                  u'.' + list.dataSet().value(QStringLiteral("LP")).toString().trimmed() +
                                  u']';
        const QString current = formula_->toPlainText();
        // A blank formula is replaced by the reference; otherwise it is joined with a plus, so
        // [A.3] becomes [A.3] + [A.7]. Another operator has to be typed by hand.
        formula_->setPlainText(current.trimmed().isEmpty() ? reference
                                                           : current + QStringLiteral(" + ") + reference);
    } catch (const std::exception& ex) {
        if (!core::IsDatabaseError(ex)) throw;
        core::interaction().message(core::ErrorText(ex), {}, core::MsgIcon::Error);
    }
}

// Turns the accounts picked from the chart of the active year into SQL terms and adds them to the
// condition. Nothing is stored until Save.
void TfmWSKFkDef1::ChooseAccounts() {
    core::TdmBazaFB& dm = core::dmBazaFB();
    QStringList accounts;
    try {
        IndicatorList list(definitionDatabase());
        // The first four characters of the active period are its year, which selects the chart and
        // is named in the message when there is none.
        list.openChart(core::ActivePeriod().left(4));
        // ChosenValues belongs to the shared data module, so it is emptied before picking, to keep
        // out earlier choices, and again once the result has been copied.
        dm.ChosenValues.clear();
        const bool chosen = ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru"),
                                                QStringLiteral("KONTO"), QStringLiteral("QUERYLISTA"));
        accounts = dm.ChosenValues;
        dm.ChosenValues.clear();
        if (!chosen) return;
    } catch (const std::invalid_argument&) {
        core::interaction().message(QStringLiteral("Brak planu kont roku ") + core::ActivePeriod().left(4),
                                    {}, core::MsgIcon::Error);
        return;
    } catch (const std::exception& ex) {
        if (!core::IsDatabaseError(ex)) throw;
        core::interaction().message(core::ErrorText(ex), {}, core::MsgIcon::Error);
        return;
    }
    // Blanks and line breaks at the end are cut so that OR follows the text directly, and a
    // condition of blanks alone counts as empty.
    QString condition = rightTrimmed(condition_->toPlainText());
    for (const QString& a : accounts) {
        // A quote inside an account is doubled, as SQL requires within a literal; otherwise it
        // would end the literal early.
        const QString term =
            QStringLiteral("KONTO='") + a.trimmed().replace(u'\'', QStringLiteral("''")) + u'\'';
        // With an empty condition, the accounts 100 and 201 give KONTO='100' OR KONTO='201'. An
        // existing condition is kept in front, and accounts already named in it are not looked
        // for, so picking one again repeats its term.
        condition = condition.isEmpty() ? term : condition + QStringLiteral(" OR ") + term;
    }
    condition_->setPlainText(condition);
}

// Stores the text of the script under key_, apart from Save, which does not fill in txtProc. It
// does nothing while the indicator has no key.
void TfmWSKFkDef1::SaveScript() {
    if (key_ == 0) return;
    try {
        SaveProcedureText(definitionDatabase(), key_, script_->toPlainText());
    } catch (const std::exception& ex) {
        if (!core::IsDatabaseError(ex)) throw;
        core::interaction().message(core::ErrorText(ex), {}, core::MsgIcon::Error);
    }
}

void TfmWSKFkDef1::InstallScript() {
    // The button is already disabled for other users, but the method is public and can be called
    // without it, so the right is checked here too.
    if (!core::g().IsAdministrator) return;
    if (core::interaction().question(QStringLiteral("Zainstalować procedurę "), {},
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    // Runs the text as it stands in the memo, whether or not it has been saved. The namespace must
    // be written out, because inside the class the plain name means this method.
    const bool done = indicators::InstallScript(core::dmBazaFB(), script_->toPlainText());
    core::interaction().message(done ? QStringLiteral("Skrypt wykonany")
                                     : QStringLiteral("Skrypt nie został wykonany"));
}

int TfmWSKFkDef1::Pokaz(const QString& groupCaption, int key, int proposal) {
    TfmWSKFkDef1 dlg(groupCaption, key, proposal, QApplication::activeWindow());
    core::interaction().execModal(dlg);
    // The result of the dialog is not looked at: after leaving without saving, savedKey() is still
    // the key passed in, or 0 for a new indicator.
    return dlg.savedKey();
}

} // namespace statements
