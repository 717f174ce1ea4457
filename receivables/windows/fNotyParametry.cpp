/*
 * Maintains the settings of interest notes on five tabs: general parameters, interest rates, the
 * header and closing texts, and days off. Each kind is stored at its own moment. General
 * parameters stay in the controls until done writes them on OK, while rates and days off are
 * edited directly in their datasets through the grids. The texts are only displayed here and are
 * changed in a separate editor, after which both are read again. The window keeps a reference to
 * the data module, which must therefore outlive it.
 */
#include "receivables/windows/fNotyParametry.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "platform/data/DataSet.h"
#include "platform/data/DateMask.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "printing/windows/fEdytorRTF.h"
#include "receivables/PrintoutSupport.h"
#include "receivables/interest/NotePrintouts.h"
#include "receivables/interest/dNotyOdsetkowe.h"
#include "ui/fGetDaty.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace receivables {

namespace {

// Adds, deletes and stores rows of a grid's dataset.
QLayout* navigator(QWidget* parent, widgets::DBGrid* grid, const char* prefix,
                   const std::function<void()>& remove) {
    // The prefix keeps the button names of the two grids apart: "btnStopy" gives btnStopyDodaj,
    // btnStopyUsun and btnStopyZapisz.
    const QString p = QString::fromLatin1(prefix);
    QPushButton* add = widgets::button(parent, QStringLiteral("+"), (p + QStringLiteral("Dodaj")));
    add->setToolTip(QStringLiteral("Wstaw rekord"));
    QPushButton* del = widgets::button(parent, QStringLiteral("-"), (p + QStringLiteral("Usun")));
    del->setToolTip(QStringLiteral("Usuń rekord"));
    QPushButton* post = widgets::button(parent, QStringLiteral("✓"), (p + QStringLiteral("Zapisz")));
    post->setToolTip(QStringLiteral("Zapisz zmiany"));
    // The page is the context object, so the connection ends with it. The dataset is looked up at
    // each click, which allows the grid to be given its data after the buttons are made.
    QObject::connect(add, &QPushButton::clicked, parent, [grid] {
        if (data::DataSet* ds = grid->dataSet(); ds && ds->active()) ds->append();
    });
    // Deleting is left to the caller, because it needs the module's confirmation, which this free
    // function cannot reach.
    QObject::connect(del, &QPushButton::clicked, parent, remove);
    QObject::connect(post, &QPushButton::clicked, parent, [grid] {
        data::DataSet* ds = grid->dataSet();
        // In the Browse state no row is being edited, so there is nothing to store.
        if (!ds || ds->state() == data::DataSet::State::Browse || !ds->active()) return;
        try {
            ds->post();
        } catch (const std::exception& e) {
            core::interaction().message(core::ErrorText(e));
        }
    });
    return widgets::buttonRow({add, del, post});
}

QTextBrowser* textView(QWidget* parent, const char* name) {
    auto* v = new QTextBrowser(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setReadOnly(true);
    return v;
}

} // namespace

// Without the data module no window opens, since the constructor needs it for the rates and the
// database.
void TfmNotyParametry::Pokaz() {
    if (!hasDmNotyOdsetkowe()) return;
    TfmNotyParametry w(dmNotyOdsetkowe(), QApplication::activeWindow());
    core::interaction().execModal(w);
}

// The days off are bound to the same database as the module. The tabs are filled during
// construction, so the rates and days off are opened here, before the window is shown.
TfmNotyParametry::TfmNotyParametry(TdmNotyOdsetkowe& module, QWidget* parent)
    : QDialog(parent), module_(module), daysOff_(module.central().IBDatabaseZORV()) {
    setObjectName(QStringLiteral("fmNotyParametry"));
    setWindowTitle(QStringLiteral("Noty odsetkowe - Parametry"));
    auto* main = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    main->addWidget(tabs_);

    const NoteParameters p = ReadNoteParameters();
    auto* general = new QWidget(tabs_);
    auto* form = new QFormLayout(general);
    edNumer_ = new QLineEdit(p.counter, general);
    edNumer_->setObjectName(QStringLiteral("edNumer"));
    edDataPocz_ = new widgets::DateEdit(general);
    edDataPocz_->setObjectName(QStringLiteral("edDataPocz"));
    edDataPocz_->setDate(p.invoiceStart);
    edTermin_ = new QLineEdit(p.paymentDays, general);
    edTermin_->setObjectName(QStringLiteral("edTermin"));
    form->addRow(QStringLiteral("Numer ostatniej noty"), edNumer_);
    form->addRow(QStringLiteral("Data początkowa faktur"), edDataPocz_);
    form->addRow(QStringLiteral("Termin zapłaty dla not odsetkowych"), edTermin_);
    // Kept and written back, not offered.
    edKonto_ = new QLineEdit(p.account, general);
    edKonto_->setObjectName(QStringLiteral("edKonto"));
    edKonto_->hide();
    auto* method = new QGroupBox(QStringLiteral("Metoda liczenia"), general);
    auto* ml = new QVBoxLayout(method);
    rgMetoda_ = new QButtonGroup(method);
    for (const QString& caption : {QStringLiteral("W skali dnia"), QStringLiteral("W skali roku")}) {
        auto* b = new QRadioButton(caption, method);
        // The size is taken before the button joins the group, so the ids come out as 0 for the
        // daily scale and 1 for the yearly one. done relies on this when it tests for 0.
        rgMetoda_->addButton(b, rgMetoda_->buttons().size());
        ml->addWidget(b);
    }
    rgMetoda_->button(p.dailyRates ? 0 : 1)->setChecked(true);
    // The method is not offered, but its buttons still carry the stored value, which done writes
    // back.
    method->hide();
    tabs_->addTab(general, QStringLiteral("Parametry ogólne"));

    auto* rates = new QWidget(tabs_);
    auto* rl = new QVBoxLayout(rates);
    gridStopy_ = new widgets::DBGrid(rates);
    gridStopy_->setObjectName(QStringLiteral("gridStopy"));
    // Opened before the formats and the date mask, which are set on the fields of the dataset.
    module_.OpenRates();
    core::FormatFields(module_.IBDSStopy());
    if (data::Field* f = module_.IBDSStopy().findField(QStringLiteral("DATA")))
        f->editMask = data::dateTypingMask();
    gridStopy_->setDataSet(&module_.IBDSStopy());
    // The filter sits on the inner view, and eventFilter compares against that same object to tell
    // the grids apart.
    gridStopy_->view()->installEventFilter(this);
    rl->addWidget(gridStopy_);
    rl->addLayout(navigator(rates, gridStopy_, "btnStopy", [this] { deleteRow(module_.IBDSStopy()); }));
    tabs_->addTab(rates, QStringLiteral("Stopy procentowe"));

    // Both text tabs come from one loop; the template number decides which member receives the
    // view and what the button is called.
    for (const auto& [number, caption, name] :
         {std::tuple{kNoteHeaderTemplate, "Nagłówek noty", "memNaglowek"},
          std::tuple{kNoteClosingTemplate, "Podpis pod notą", "memPodpis"}}) {
        auto* page = new QWidget(tabs_);
        auto* l = new QVBoxLayout(page);
        QTextBrowser* view = textView(page, name);
        (number == kNoteHeaderTemplate ? naglowek_ : podpis_) = view;
        l->addWidget(view);
        QPushButton* edit =
            widgets::button(page, QStringLiteral("Edycja"),
                            number == kNoteHeaderTemplate ? "btnEdycjaNaglowka" : "btnEdycjaPodpisu");
        // A plain copy for the lambda, as C++17 does not allow a structured binding to be
        // captured.
        const int nr = number;
        connect(edit, &QPushButton::clicked, this, [this, nr] { EditText(nr); });
        l->addWidget(edit, 0, Qt::AlignLeft);
        tabs_->addTab(page, QString::fromUtf8(caption));
    }

    auto* days = new QWidget(tabs_);
    auto* dl = new QVBoxLayout(days);
    gridDni_ = new widgets::DBGrid(days);
    gridDni_->setObjectName(QStringLiteral("gridDniWolne"));
    daysOff_.Open();
    if (data::Field* f = daysOff_.rows().findField(QStringLiteral("DATA")))
        f->editMask = data::dateTypingMask();
    gridDni_->setDataSet(&daysOff_.rows());
    gridDni_->view()->installEventFilter(this);
    dl->addWidget(gridDni_);
    dl->addLayout(navigator(days, gridDni_, "btnDni", [this] { deleteRow(daysOff_.rows()); }));
    QPushButton* sundays = widgets::button(days, QStringLiteral("Wczytaj Niedziele"), "btnNiedziele");
    QPushButton* saturdays = widgets::button(days, QStringLiteral("Wczytaj Soboty"), "btnSoboty");
    QPushButton* holidays = widgets::button(days, QStringLiteral("Wczytaj Święta"), "btnSwieta");
    dl->addLayout(widgets::buttonRow({sundays, saturdays, holidays}));
    // Days are numbered from Sunday as 1 to Saturday as 7, unlike QDate::dayOfWeek, where 7 is
    // Sunday.
    connect(sundays, &QPushButton::clicked, this, [this] { LoadWeekdays(1); });
    connect(saturdays, &QPushButton::clicked, this, [this] { LoadWeekdays(7); });
    connect(holidays, &QPushButton::clicked, this, &TfmNotyParametry::LoadHolidays);
    tabs_->addTab(days, QStringLiteral("Dni wolne"));
    tabs_->setCurrentIndex(0);

    QPushButton* ok = widgets::button(this, QStringLiteral("OK"), "btnOK");
    QPushButton* cancel = widgets::button(this, QStringLiteral("Anuluj"), "btnAnuluj");
    main->addLayout(widgets::buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Must come after the loop above, which creates both views.
    readTexts();
}

TfmNotyParametry::~TfmNotyParametry() = default;

void TfmNotyParametry::readTexts() {
    fb::Database& db = module_.central().IBDatabaseZORV();
    naglowek_->setHtml(TemplateHtml(db, kNoteHeaderTemplate));
    podpis_->setHtml(TemplateHtml(db, kNoteClosingTemplate));
}

// The editor learns which template to open from the globals, so they are set before it is shown.
// The pick list query is cleared so that none left by an earlier use is in force.
void TfmNotyParametry::EditText(int number) {
    core::g().PickListQuery.clear();
    core::g().TemplateNumber = number;
    ui::TfmEdytorRTF::Pokaz();
    readTexts();
}

// Adds one weekday's dates within a period the user can change. The globals carry the period: they
// are preset to the whole active year, for 2024 from 1 January to 31 December, and read again
// after the dialog is accepted. Cancelling adds no days, but the globals keep what was set.
void TfmNotyParametry::LoadWeekdays(int dayOfWeek) {
    core::Globals& g = core::g();
    const int year = ActiveMonthYear();
    g.RangeDateFrom = QDate(year, 1, 1);
    g.RangeDateTo = QDate(year, 12, 31);
    ui::TfmGetDaty dialog(this);
    dialog.setWindowTitle(QStringLiteral("Za jaki okres"));
    if (core::interaction().execModal(dialog) != QDialog::Accepted) return;
    try {
        AddMissingDaysOff(module_.central().IBDatabaseZORV(),
                          WeekdaysBetween(g.RangeDateFrom, g.RangeDateTo, dayOfWeek));
        // The days are added through the database and not through the grid's dataset, so the list
        // must be read again to show them.
        daysOff_.Reload();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

// Takes the whole active year without asking for a period. The return in the error branch keeps
// the closing message for a successful load.
void TfmNotyParametry::LoadHolidays() {
    try {
        StoreDaysOff(module_.central().IBDatabaseZORV(), HolidaysOf(ActiveMonthYear()));
        daysOff_.Reload();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    core::interaction().message(QStringLiteral("Wczytane"));
}

// Shared by the minus buttons and the Delete key, so both ask the same question. A failed removal
// is reported and the window stays open.
void TfmNotyParametry::deleteRow(data::DataSet& ds) {
    // An empty list asks nothing and deletes nothing.
    if (!ds.active() || ds.isEmpty() || !module_.ConfirmDelete(ds)) return;
    try {
        ds.remove();
    } catch (const std::exception& e) {
        core::interaction().message(core::ErrorText(e));
    }
}

// Gives the Delete key in either grid the effect of its minus button. Returning true stops the
// view from handling the key as well; other keys and objects go on to QDialog.
bool TfmNotyParametry::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        data::DataSet* ds = o == gridStopy_->view() ? &module_.IBDSStopy()
                            : o == gridDni_->view() ? &daysOff_.rows()
                                                    : nullptr;
        if (ds) {
            deleteRow(*ds);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// OK, Anuluj, Escape and closing the window all lead here, which makes it the one place for
// storing on exit.
void TfmNotyParametry::done(int r) {
    if (r == QDialog::Accepted) {
        NoteParameters p;
        p.counter = edNumer_->text();
        p.invoiceStart = edDataPocz_->date();
        p.paymentDays = edTermin_->text();
        p.account = edKonto_->text();
        p.dailyRates = rgMetoda_->checkedId() == 0;
        // A refused write leaves the window open with the typed values, and the rates are not
        // committed yet.
        if (!WriteNoteParameters(p)) return;
    }
    // Rate changes stay whichever way the window closes.
    try {
        // A failed commit is reported but does not hold the window open.
        module_.CommitRates();
    } catch (const std::exception& e) {
        core::interaction().message(core::ErrorText(e));
    }
    QDialog::done(r);
}

} // namespace receivables
