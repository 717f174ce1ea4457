/*
 * Edits one account of the chart in a dialog that works straight on the ledger module's shared
 * dataset, so nothing is held in a copy. EditAccount prepares the row, runs the window modally and
 * afterwards posts whatever the window left pending. Text fields are bound edits, while the radio
 * groups and combos are joined by hand: a user's choice writes to the dataset, and the dataset's
 * signals bring the stored value back through refreshRadios. Typed text has to pass through
 * WriteEdits before the row is posted or left, which Save, Next, Prior and the navigator buttons
 * do first.
 */
#include "masterdata/windows/fEdycjaKonta.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dFBDane.h"
#include "masterdata/AccountSuggestion.h"
#include "masterdata/ChartOfAccounts.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/AccountEntry.h"
#include "masterdata/windows/fSzukPracWbazieSQL.h"
#include "masterdata/windows/fWykazGRupAso.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace masterdata {

namespace {

// The two lists run in parallel: the button at position i shows items[i] and stores values[i].
struct RadioField {
    const char* field;
    const char* caption;
    QStringList items;
    QStringList values;
};

// Built once and walked both by the constructor, which makes the groups, and by refreshRadios,
// which sets them, so a field added here is handled in both places.
const QList<RadioField>& radioFields() {
    // Shared by K_D and K_K. The stored number equals the button's position, so "TAK  (Saldo)",
    // the fourth button, has id 3 and stores 3.
    static const QStringList flags = {"NIE", "TAK  (Strona Wn)", "TAK  (Strona MA)", "TAK  (Saldo)",
                                      "TAK  ( - Saldo)"};
    static const QStringList flagValues = {"0", "1", "2", "3", "4"};
    static const QList<RadioField> fields = {
        {"RO_KONTA", "RODZAJ KONTA", {"BILANSOWE", "POZABILANSOWE", "ROZRACHUNKOWE"}, {"B", "P", "R"}},
        {"K_D", "Czy jest to konto dochodowe", flags, flagValues},
        {"K_K", "Czy jest to konto kosztowe", flags, flagValues},
        {"TYP", "TYP KONTA", {"ANALITYCZNE", "SYNTETYCZNE"}, {"A", "S"}},
    };
    return fields;
}

// True while the row has a change that can still be posted or cancelled, be it an existing row or
// a new one.
bool editingFEdycjaKonta(const data::DataSet& ds) {
    return ds.state() == data::DataSet::State::Edit || ds.state() == data::DataSet::State::Insert;
}

// An edit whose typed letters become capitals.
void upperCaseFEdycjaKonta(QLineEdit* e) {
    // textEdited comes from the user's typing and not from setText, so the setText below doesn't
    // call this again and values shown from the row keep their case.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t == t.toUpper()) return;
        // setText moves the cursor to the end; without the saved position, a letter typed in the
        // middle of a name would throw the user out of place.
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
        // setText also clears the modified flag, which has to stand for text the user has typed.
        e->setModified(true);
    });
}

} // namespace

// Builds the controls for the installation's profile. The chart's row should already be current,
// since the closing refreshRadios shows what it holds at that moment.
TfmEdycjaKonta::TfmEdycjaKonta(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmEdycjaKonta"));
    setWindowTitle(QStringLiteral("Edycja konta"));
    data::DataSet& ds = chart();
    auto* layout = new QGridLayout(this);
    int row = 0;
    // Places a label and its edit in grid row `row` and then moves on by one, which is why a
    // button meant to stand beside the edit is added at row - 1. The field name becomes the key in
    // edits_ by which the other methods find the control.
    const auto addEdit = [&](const char* field, const QString& caption, bool upper) {
        auto* e = new widgets::DBEdit(this);
        e->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
        e->setDataField(&ds, QString::fromLatin1(field));
        if (upper) upperCaseFEdycjaKonta(e);
        layout->addWidget(new QLabel(caption, this), row, 0);
        layout->addWidget(e, row++, 1);
        edits_.insert(QString::fromLatin1(field), e);
        return e;
    };
    widgets::DBEdit* number = addEdit("KONTO", QStringLiteral("KONTO"), false);
    QFont large = number->font();
    large.setPointSize(large.pointSize() + 4);
    large.setBold(true);
    number->setFont(large);
    widgets::DBEdit* name = addEdit("NAZWA", QStringLiteral("NAZWA KONTA"), true);
    addEdit("K_SYNT", QStringLiteral("KONTO SYNTETYCZNE"), false);
    widgets::DBEdit* english = addEdit("NAZWAA", QStringLiteral("NAZWA KONTA w j. angielskim"), true);
    // Where account names are 130 wide, both name edits get at least 450 pixels; otherwise the
    // layout decides.
    if (core::AccountNameWidth() == 130) {
        name->setMinimumWidth(450);
        english->setMinimumWidth(450);
    }
    if (core::WritesAccountComponentSymbol()) addEdit("SYM_SKL", QStringLiteral("Wyróżnik sklepu"), true);
    if (core::IsAgriProcessingProfile()) {
        widgets::DBEdit* group = addEdit("RO_KO1", QStringLiteral("RO_KO1"), false);
        // The indicators are kept in a dictionary of their own, edited from here.
        auto* dictionary = widgets::button(this, QStringLiteral("..."), "btnWskazniki");
        dictionary->setToolTip(QStringLiteral("Wskazniki"));
        layout->addWidget(dictionary, row - 1, 2);
        connect(dictionary, &QPushButton::clicked, this, &TfmEdycjaKonta::EditIndicators);
        // Stays null outside this profile; LoadAgriLists and refreshRadios take that as the sign
        // that there is no indicator list to fill.
        indicator_ = new QComboBox(this);
        indicator_->setObjectName(QStringLiteral("cbWskaznik"));
        indicator_->view()->setMinimumWidth(400);
        widgets::DBEdit* indicatorCode = addEdit("WSKAZNIK", QStringLiteral("Wskaźnik"), false);
        layout->addWidget(indicator_, row - 1, 2);
        // activated is sent for the user's choice and not for setCurrentIndex, so refreshRadios
        // can position the list without writing to the row. The edit takes its text back from the
        // dataset, after setField has stored the code.
        connect(indicator_, &QComboBox::activated, this, [this, indicatorCode](int index) {
            setField(QStringLiteral("WSKAZNIK"), indicator_->itemData(index));
            indicatorCode->setText(chart().text(QStringLiteral("WSKAZNIK")));
        });
        // Edits in which Enter moves to the next control. POZ1 to POZ4 join them below, POZ5 does
        // not.
        QList<QWidget*> onEnter = {group, indicatorCode};
        for (int i = 1; i <= 5; ++i) {
            widgets::DBEdit* e = addEdit(QStringLiteral("POZ%1").arg(i).toLatin1().constData(),
                                         QStringLiteral("POZ %1").arg(i), false);
            if (i < 5) onEnter << e;
        }
        addEdit("MARZA", QStringLiteral("MARŻA"), false);
        addEdit("NAZWAMARZY", QStringLiteral("NAZWA MARŻY"), false);
        addEdit("LP", QStringLiteral("LP"), false);
        // An editable combo that isn't bound to the dataset: a picked item and typed text arrive
        // by two different signals, and both are written at once by setField. NoInsert keeps typed
        // texts from being added to the list.
        const auto addCombo = [&](const char* field, const QString& caption) {
            auto* c = new QComboBox(this);
            c->setObjectName(QStringLiteral("cb") + QString::fromLatin1(field));
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            layout->addWidget(new QLabel(caption, this), row, 0);
            layout->addWidget(c, row++, 1);
            const QString name = QString::fromLatin1(field);
            connect(c, &QComboBox::textActivated, this,
                    [this, name](const QString& t) { setField(name, t); });
            connect(c->lineEdit(), &QLineEdit::textEdited, this,
                    [this, name](const QString& t) { setField(name, t); });
            combos_.insert(name, c);
            return c;
        };
        QComboBox* department = addCombo("NAZWADZIALU", QStringLiteral("NAZWA DZIAŁU"));
        QComboBox* secondName = addCombo("NAZWA2", QStringLiteral("NAZWA KONTA2"));
        secondName->setMaxVisibleItems(15);
        // Each of the three slots pairs OSOBA with KOD of the same number: the edit shows the
        // name, and PickPerson writes both.
        for (int i = 1; i <= 3; ++i) {
            widgets::DBEdit* person = addEdit(QStringLiteral("OSOBA%1").arg(i).toLatin1().constData(),
                                              QStringLiteral("Osoba odp.%1").arg(i), false);
            // A person is picked with its code, never typed.
            person->setReadOnly(true);
            auto* pick = widgets::button(this, QStringLiteral("..."),
                                         QStringLiteral("btnOsoba%1").arg(i).toLatin1().constData());
            layout->addWidget(pick, row - 1, 2);
            // The name is read back from the row, so the edit shows what the row holds whether or
            // not somebody was picked.
            connect(pick, &QPushButton::clicked, this, [this, i, person] {
                PickPerson(i);
                person->setText(chart().text(QStringLiteral("OSOBA%1").arg(i)));
            });
        }
        firstPerson_ = edits_.value(QStringLiteral("OSOBA1"));
        for (QWidget* w : onEnter)
            w->installEventFilter(this);
        // The two combos below get the filter too but stay out of this list, because eventFilter
        // sends each of them to a fixed next control.
        enterMoves_ = onEnter;
        department->installEventFilter(this);
        secondName->installEventFilter(this);
        // Has to follow the addCombo calls: it takes both combos from combos_ and uses them
        // without a null test.
        LoadAgriLists();
    }

    auto* radios = new QVBoxLayout;
    for (const RadioField& f : radioFields()) {
        auto* box = new QGroupBox(QString::fromUtf8(f.caption), this);
        auto* boxLayout = new QGridLayout(box);
        auto* group = new QButtonGroup(box);
        // With two columns the TYP buttons stand side by side (i = 1 gives row 0, column 1); with
        // one, button 3 gives row 3, column 0.
        const int columns = QLatin1String(f.field) == QLatin1String("TYP") ? 2 : 1;
        for (int i = 0; i < f.items.size(); ++i) {
            auto* r = new QRadioButton(f.items[i], box);
            // The id is the position in items and values; the click handler, refreshRadios and
            // analytic() all rely on that.
            group->addButton(r, i);
            boxLayout->addWidget(r, i / columns, i % columns);
        }
        const QString field = QString::fromLatin1(f.field);
        // idClicked is sent for a user's click and not for setChecked, so showing a row in
        // refreshRadios never writes to it.
        connect(group, &QButtonGroup::idClicked, this, [this, field, values = f.values](int id) {
            data::DataSet& d = chart();
            if (!d.active() || d.fieldIndex(field) < 0) return;
            // A row that is merely being looked at is put into edit first; a row already in edit
            // or insert stays as it is.
            if (d.state() == data::DataSet::State::Browse) d.edit();
            // These two flags are stored as numbers and the other radio fields as text: button 2
            // of K_D writes the number 2, button 1 of RO_KONTA the text "P".
            if (field == u"K_D" || field == u"K_K")
                d.setValue(field, fb::Value(values[id].toInt()));
            else
                d.setValue(field, fb::Value(values[id]));
        });
        radios_.insert(field, group);
        radios->addWidget(box);
    }
    layout->addLayout(radios, 0, 2, row + 1, 1);

    auto* save = widgets::button(this, QStringLiteral("Zatwierdz"), "btnZatwierdz");
    auto* next = widgets::button(this, QStringLiteral("&Nastepny"), "btnNastepny");
    auto* prior = widgets::button(this, QStringLiteral("&Poprzedni"), "btnPoprzedni");
    auto* leave = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    auto* toNumber = widgets::button(this, QStringLiteral("&Edycja"), "btnEdycja");
    layout->addLayout(widgets::buttonRow({save, next, prior, leave, toNumber}), row + 1, 0, 1, 3);
    connect(save, &QPushButton::clicked, this, &TfmEdycjaKonta::Save);
    connect(next, &QPushButton::clicked, this, &TfmEdycjaKonta::Next);
    connect(prior, &QPushButton::clicked, this, &TfmEdycjaKonta::Prior);
    connect(leave, &QPushButton::clicked, this, &TfmEdycjaKonta::Leave);
    connect(toNumber, &QPushButton::clicked, this, [number] { number->setFocus(); });
    // Buttons on which Escape keeps the typed values and closes with OK, as eventFilter does.
    // "Zatwierdz" is not one of them.
    escapeButtons_ = {next, prior, leave, toNumber};

    // The navigator.
    struct Nav {
        const char* name;
        const char* caption;
        const char* hint;
    };
    // The order counts: the connections below address the buttons by position.
    const Nav navs[] = {{"btnPierwsze", "|<", "Pierwsze konto w wykazie"},
                        {"btnPoprzednie", "<", "Poprzednie konto"},
                        {"btnNastepne", ">", "Nastepne konto"},
                        {"btnOstatnie", ">|", "Ostatnie konto w wykazie"}};
    QList<QPushButton*> navButtons;
    for (const Nav& n : navs) {
        auto* b = widgets::button(this, QString::fromLatin1(n.caption), n.name);
        b->setToolTip(QString::fromLatin1(n.hint));
        navButtons << b;
    }
    // The typed text goes into the row first, then the pending change is posted, and the move
    // happens only if PostPending agrees. Otherwise the user stays on the row.
    connect(navButtons[0], &QPushButton::clicked, this, [this] {
        WriteEdits();
        if (TChartOfAccounts(core::dmFBDane()).PostPending()) chart().first();
    });
    connect(navButtons[1], &QPushButton::clicked, this, &TfmEdycjaKonta::Prior);
    connect(navButtons[2], &QPushButton::clicked, this, &TfmEdycjaKonta::Next);
    connect(navButtons[3], &QPushButton::clicked, this, [this] {
        WriteEdits();
        if (TChartOfAccounts(core::dmFBDane()).PostPending()) chart().last();
    });
    layout->addLayout(widgets::buttonRow({navButtons[0], navButtons[1], navButtons[2], navButtons[3]}),
                      row + 2, 0, 1, 3);

    // The number completes by its template only for analytic accounts.
    InstallAccountCompletion(number, [this] { return analytic(); });
    // Qt runs the filter installed last first, so this one sees the number's keys ahead of a
    // filter set on the edit earlier.
    number->installEventFilter(this);
    for (QPushButton* b : escapeButtons_)
        b->installEventFilter(this);
    // Radio groups and combos don't follow the dataset by themselves, so they are set anew
    // whenever its current row, its rows or its state change.
    connect(&ds, &data::DataSet::currentChanged, this, &TfmEdycjaKonta::refreshRadios);
    connect(&ds, &data::DataSet::rowsReset, this, &TfmEdycjaKonta::refreshRadios);
    connect(&ds, &data::DataSet::stateChanged, this, &TfmEdycjaKonta::refreshRadios);
    // The row was made current before the window existed, so no signal will announce it; this call
    // shows it.
    refreshRadios();
    number->setFocus();
}

TfmEdycjaKonta::~TfmEdycjaKonta() = default;

// The ledger module owns this dataset. EditAccount uses the same one, so a change left pending
// here is found there.
data::DataSet& TfmEdycjaKonta::chart() {
    return core::dmFBDane().IBtblKonta();
}

// Null when no button of the window has that object name.
QPushButton* TfmEdycjaKonta::btn(const char* objectName) const {
    return findChild<QPushButton*>(QString::fromLatin1(objectName));
}

// Button 1 of TYP is "SYNTETYCZNE". Anything else counts as analytic, including no choice at all
// (checkedId -1), so the number's completion also works on a row without a type.
bool TfmEdycjaKonta::analytic() const {
    const QButtonGroup* typ = radios_.value(QStringLiteral("TYP"));
    return !typ || typ->checkedId() != 1;
}

// Brings combos, indicator list and radio groups in line with the current row. With no row, or
// with a column the chart lacks, they are cleared instead of keeping the previous account's
// values.
void TfmEdycjaKonta::refreshRadios() {
    data::DataSet& ds = chart();
    // A row in edit or insert counts as present even while recNo is below 0.
    const bool onRow = ds.active() && (ds.recNo() >= 0 || editingFEdycjaKonta(ds));
    for (auto it = combos_.cbegin(); it != combos_.cend(); ++it) {
        const QString value = onRow && ds.fieldIndex(it.key()) >= 0 ? ds.text(it.key()).trimmed() : QString();
        const QSignalBlocker block(it.value());
        // A stored text missing from the list gives index -1, and setEditText then shows it all
        // the same, so an unlisted department name isn't lost from view.
        it.value()->setCurrentIndex(it.value()->findText(value));
        it.value()->setEditText(value);
    }
    if (indicator_) {
        const QSignalBlocker block(indicator_);
        const QString code = onRow && ds.fieldIndex(QStringLiteral("WSKAZNIK")) >= 0
                                 ? ds.text(QStringLiteral("WSKAZNIK"))
                                 : QString();
        // The items carry their codes as numbers, so the field's text is converted before the
        // search. Blank is caught first, as it would otherwise be looked up as code 0.
        indicator_->setCurrentIndex(code.isEmpty() ? -1 : indicator_->findData(code.toInt()));
    }
    for (const RadioField& f : radioFields()) {
        QButtonGroup* group = radios_.value(QString::fromLatin1(f.field));
        if (!group) continue; // the lists are read before the radio groups are made
        const QString field = QString::fromLatin1(f.field);
        QString value;
        if (ds.active() && ds.recNo() >= 0 && ds.fieldIndex(field) >= 0)
            value = ds.value(field).toString().trimmed();
        // The position found is the button's id: "P" in RO_KONTA gives 1, "POZABILANSOWE". An
        // unknown or blank value gives -1 and clears the group.
        const int id = int(f.values.indexOf(value));
        if (id >= 0) {
            group->button(id)->setChecked(true);
        } else if (QAbstractButton* checked = group->checkedButton()) {
            // An exclusive group doesn't let its checked button be unchecked, so exclusivity is
            // lifted for that one step.
            group->setExclusive(false);
            checked->setChecked(false);
            group->setExclusive(true);
        }
    }
}

// The slot and the person's present code go to the pick window through the globals, and the answer
// returns the same way. A code of 0 or less leaves KOD and OSOBA untouched.
void TfmEdycjaKonta::PickPerson(int slot) {
    core::Globals& g = core::g();
    const QString n = QString::number(slot);
    g.SharedNumber = slot;
    g.ChosenContractorCode = chart().value(QStringLiteral("KOD") + n).toInt();
    TfmSzukPracWbazieSQL::Pokaz();
    if (g.ChosenContractorCode > 0) {
        setField(QStringLiteral("KOD") + n, g.ChosenContractorCode);
        setField(QStringLiteral("OSOBA") + n, g.PickResult);
    }
    // Reset so that the code isn't taken for a fresh choice by whoever reads this shared global
    // next.
    g.ChosenContractorCode = 0;
}

// Writes one value into the current row, putting it into edit when needed. With the chart closed,
// the column missing or no row to edit it does nothing, so the callers needn't test for that.
void TfmEdycjaKonta::setField(const QString& field, const QVariant& value) {
    data::DataSet& ds = chart();
    if (!ds.active() || ds.fieldIndex(field) < 0) return;
    if (ds.state() == data::DataSet::State::Browse) {
        if (ds.recNo() < 0) return;
        ds.edit();
    }
    // An int stays a number; every other kind of value is written as text.
    if (value.typeId() == QMetaType::Int)
        ds.setValue(field, fb::Value(value.toInt()));
    else
        ds.setValue(field, value.toString());
}

// Fills the three lists again from the database. Outside the agricultural profile they don't exist
// and the call returns at once.
void TfmEdycjaKonta::LoadAgriLists() {
    if (!indicator_) return;
    indicator_->clear();
    // The user sees description and code, for example "Marża;12", while the code alone travels as
    // the item's data.
    for (const AccountIndicator& i : ReadAccountIndicators(*chart().database()))
        indicator_->addItem(QStringLiteral("%1;%2").arg(i.description).arg(i.code), i.code);
    QComboBox* department = combos_.value(QStringLiteral("NAZWADZIALU"));
    department->clear();
    department->addItems(ReadDepartmentNames(core::dmBazaFB()));
    QComboBox* secondName = combos_.value(QStringLiteral("NAZWA2"));
    secondName->clear();
    secondName->addItems(ReadSecondAccountNames(*chart().database()));
    // Clearing the lists lost their selections; this puts the current row's values back.
    refreshRadios();
}

// The globals tell the dictionary window which table to edit, so they are set before Run. The
// lists are read again afterwards, whether or not anything was changed.
void TfmEdycjaKonta::EditIndicators() {
    core::Globals& g = core::g();
    g.InfoMessage = QStringLiteral("Wskazniki");
    g.DictionaryTable = QStringLiteral("SLOW_IH");
    g.ChoiceContext = QStringLiteral("IH_99");
    TfmWykazGRupAso::Run();
    LoadAgriLists();
}

// Works in two passes. All differing texts are collected before the first is written, so if
// writing one field redraws the other edits from the row, what was typed in them is already held
// and is put back before its own write.
void TfmEdycjaKonta::WriteEdits() {
    data::DataSet& ds = chart();
    if (!ds.active()) return;
    QList<std::pair<widgets::DBEdit*, QString>> typed;
    // Edits that equal the row are left out, so a window in which nothing was typed doesn't put
    // the row into edit.
    for (widgets::DBEdit* e : edits_)
        if (ds.fieldIndex(e->dataField()) >= 0 && (editingFEdycjaKonta(ds) || ds.recNo() >= 0) &&
            e->text() != ds.text(e->dataField()))
            typed.append({e, e->text()});
    for (const auto& [e, text] : typed) {
        e->setText(text);
        e->updateRecord();
    }
}

void TfmEdycjaKonta::Save() {
    // Cleared first, so that the test for 7 below can't see the answer to an earlier post.
    core::g().AccountPostAnswer = 0;
    data::DataSet& ds = chart();
    // Without a number there is no account: a pending change is cancelled, a row that isn't being
    // edited is removed, and the window closes as rejected.
    if (edits_.value(QStringLiteral("KONTO"))->text().trimmed().isEmpty()) {
        core::interaction().message(QStringLiteral("Nie moze byc puste konto"));
        if (editingFEdycjaKonta(ds))
            ds.cancel();
        else if (ds.active() && ds.recNo() >= 0)
            ds.remove();
        NewAccountMode = false;
        done(QDialog::Rejected);
        return;
    }
    WriteEdits();
    bool saved = true;
    try {
        // If WriteEdits found nothing to write and the row isn't in edit, there is nothing to
        // post; saved stays true and the window closes with OK.
        if (editingFEdycjaKonta(ds)) saved = core::dmFBDane().PostAccount();
    } catch (const std::exception& e) {
        // A database error is shown and the window stays open at the number, with the typed
        // values; any other exception goes on to the caller.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
        edits_.value(QStringLiteral("KONTO"))->setFocus();
        return;
    }
    // Of the refusals, the one with answer 7 keeps the window open for another number; any other
    // closes it as rejected.
    if (!saved && core::g().AccountPostAnswer == 7) {
        edits_.value(QStringLiteral("KONTO"))->setFocus();
        return;
    }
    NewAccountMode = false;
    done(saved ? QDialog::Accepted : QDialog::Rejected);
}

// Closes with OK in every case, so acceptance alone doesn't mean that something was saved. After
// the cancel the dataset is no longer in edit, and EditAccount finds nothing to post.
void TfmEdycjaKonta::Leave() {
    data::DataSet& ds = chart();
    if (editingFEdycjaKonta(ds))
        ds.cancel();
    else if (ds.active() && ds.recNo() >= 0 &&
             edits_.value(QStringLiteral("KONTO"))->text().trimmed().isEmpty())
        ds.remove();
    accept();
}

// The text still in the edits belongs to the account being left, so it is written to that row
// before the move.
void TfmEdycjaKonta::Next() {
    WriteEdits();
    TChartOfAccounts(core::dmFBDane()).NextAccount();
}

void TfmEdycjaKonta::Prior() {
    WriteEdits();
    TChartOfAccounts(core::dmFBDane()).PriorAccount();
}

// Returning true ends the key here, so that QDialog doesn't also act on Enter or Escape.
bool TfmEdycjaKonta::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (o == edits_.value(QStringLiteral("KONTO"))) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                edits_.value(QStringLiteral("NAZWA"))->setFocus();
                return true;
            }
            if (key == Qt::Key_Escape) {
                // Escape in the number gives up the change and rejects, unlike Escape on one of
                // the buttons, which keeps it.
                data::DataSet& ds = chart();
                if (editingFEdycjaKonta(ds)) ds.cancel();
                reject();
                return true;
            }
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (enterMoves_.contains(qobject_cast<QWidget*>(o))) {
                focusNextChild();
                return true;
            }
            // Enter leads from department to second name to the first person. Without the
            // agricultural profile these look-ups give null, which never equals the object that
            // got the key.
            if (o == combos_.value(QStringLiteral("NAZWADZIALU"))) {
                combos_.value(QStringLiteral("NAZWA2"))->setFocus();
                return true;
            }
            if (o == combos_.value(QStringLiteral("NAZWA2")) && firstPerson_) {
                firstPerson_->setFocus();
                return true;
            }
        }
        if (key == Qt::Key_Escape && escapeButtons_.contains(qobject_cast<QPushButton*>(o))) {
            // Left this way the typed values stay: EditAccount posts them.
            WriteEdits();
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Runs the window on the shared row and settles what it leaves behind. After Save the row is
// already posted and after Leave cancelled, while Escape on a button leaves it in edit, to be
// posted here.
bool EditAccount(int mode, const QString& account) {
    core::TdmFBDane& dane = core::dmFBDane();
    data::DataSet& ds = dane.IBtblKonta();
    // Just a new account opens the chart by itself; an edit works on the row the caller has made
    // current.
    if (mode == 1 && !ds.active()) OpenChartForNewAccount(dane);
    if (mode == 1) {
        ds.append();
        ds.setValue(QStringLiteral("KONTO"), account);
        ds.setValue(QStringLiteral("TYP"), QStringLiteral("A"));
    }
    // Made once the row is there, the window shows its values.
    TfmEdycjaKonta w(QApplication::activeWindow());
    w.NewAccountMode = mode == 1;
    // The number field becomes the active control with its text selected, so
    // what the user types replaces the proposed number (two blanks for a new
    // account) instead of being appended to it.
    w.edit(QStringLiteral("KONTO"))->setFocus();
    w.edit(QStringLiteral("KONTO"))->selectAll();
    const bool ok = core::interaction().execModal(w) == QDialog::Accepted;
    // Taken before the post or cancel below can change what the edit shows; the pick list is
    // placed on it at the end.
    const QString typed = w.edit(QStringLiteral("KONTO"))->text().trimmed();
    bool posted = true;
    if (editingFEdycjaKonta(ds)) {
        try {
            posted = dane.PostAccount();
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
            core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
            posted = false;
        }
        // The dataset is shared, so a row that couldn't be posted is given up instead of staying
        // in edit for its next user.
        if (!posted && editingFEdycjaKonta(ds)) ds.cancel();
    }
    core::Globals& g = core::g();
    // When the account was added from a pick list, that list is reopened and placed on the number,
    // ignoring case. The command is then cleared so that a later call doesn't repeat this.
    if (g.PickListQuery == u"DODAJKONTO" && hasDmFBKartoteki()) {
        TdmFBKartoteki& md = dmFBKartoteki();
        md.OpenAccounts();
        data::LocateOptions o;
        o.caseInsensitive = true;
        md.dataset(QStringLiteral("IBQueryKonta")).locate(QStringLiteral("KONTO"), {fb::Value(typed)}, o);
        g.PickListQuery.clear();
    }
    // OK from the window isn't enough: a post refused here turns the result into false.
    return ok && posted;
}

} // namespace masterdata
