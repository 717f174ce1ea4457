/*
 * Shows one register's note with its debit, credit and difference, and reads it, or several
 * registers at once, into the ledger. A register is picked first; SetRegister records it,
 * request() gathers it with the kind, periods and typed fields, and ShowNote opens the rows and
 * totals from that one request. Both reading actions build the request before they close the shown
 * note, and reopen it afterwards. On installations with sheet notes an extra row loads a workbook.
 * When the accruals card opens the window, the register is preset and the note appears at once.
 */
#include "ledger/windows/fDoczytajNote.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dZapis.h"
#include "ledger/notes/SheetNotes.h"
#include "ledger/printouts/PrintoutSupport.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborL.h"
#include "ui/fWyborRekordu.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledger {

namespace {

// Created on first use and shared by Pokaz and instance(), so both refer to the same window.
core::SingleWindow<TfmDoczytajNote>& theTfmDoczytajNote() {
    static core::SingleWindow<TfmDoczytajNote> w(core::SingleWindowOptions{true, true, false, {}});
    return w;
}

fb::Database& databaseFDoczytajNote() {
    return core::dmBazaFB().IBDatabaseZORV();
}

// The workbook chosen last, kept until the program ends.
QString& lastSheet() {
    static QString path;
    return path;
}

bool fromAccrualsCard() {
    return core::g().PickListQuery == QLatin1String("NOTA_RMK");
}

} // namespace

TfmDoczytajNote* TfmDoczytajNote::Pokaz() {
    TfmDoczytajNote* w = theTfmDoczytajNote().show([] { return new TfmDoczytajNote; });
    // Each showing starts without a loaded sales summary.
    if (w) w->salesSummary_ = false;
    return w;
}

TfmDoczytajNote* TfmDoczytajNote::instance() {
    return theTfmDoczytajNote().instance();
}

TfmDoczytajNote::TfmDoczytajNote() {
    // Closing destroys the window, so a pointer got from Pokaz must not be kept past that. Typed
    // fields and the chosen register go with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Doczytywanie noty"));
    // A RegisterKind that KindOf does not recognise falls back to Sales; the accruals hand-over
    // further down overrides either result.
    kind_ = notes::KindOf(core::g().RegisterKind).value_or(notes::NoteKind::Sales);

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    register_ = new QLabel(this);
    top->addWidget(register_, 1);
    auto* periodCaption = new QLabel(QStringLiteral("Rok.MC "), this);
    notePeriod_ = new QLineEdit(core::ActivePeriod(), this);
    notePeriod_->setObjectName(QStringLiteral("edRokMc"));
    notePeriod_->setMaxLength(7);
    top->addWidget(periodCaption);
    top->addWidget(notePeriod_);
    // The period field is built on every installation and merely hidden here; request() makes the
    // same test before it uses the text.
    periodCaption->setVisible(core::UsesExtendedTradeNotes());
    notePeriod_->setVisible(core::UsesExtendedTradeNotes());
    root->addLayout(top);

    note_ = std::make_unique<notes::ShownNote>(databaseFDoczytajNote());
    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    grid_->setDataSet(&note());
    root->addWidget(grid_, 1);

    auto* totals = new QGridLayout;
    totals->addWidget(new QLabel(QStringLiteral("BILANS NOTY"), this), 0, 0, 1, 3);
    totals->addWidget(new QLabel(QStringLiteral("Winien"), this), 1, 0);
    totals->addWidget(new QLabel(QStringLiteral("Ma"), this), 1, 1);
    totals->addWidget(new QLabel(QStringLiteral("Różnica"), this), 1, 2);
    debit_ = new QLabel(this);
    credit_ = new QLabel(this);
    difference_ = new QLabel(this);
    totals->addWidget(debit_, 2, 0);
    totals->addWidget(credit_, 2, 1);
    totals->addWidget(difference_, 2, 2);
    root->addLayout(totals);

    // The sheet controls exist only inside this branch. Other methods test document_,
    // typedRegister_ or loadSheet_ for null before touching them, and new code must do the same.
    if (core::UsesSheetNotes()) {
        const QString hint =
            QStringLiteral("Jeśli pozostanie pusty to pobierze z noty\r\nUWAGA! Przy ponownym doczytaniu nie "
                           "można zmienić numeru noty");
        auto* sheet = new QHBoxLayout;
        document_ = new QLineEdit(this);
        document_->setObjectName(QStringLiteral("edNR_DOWODU"));
        document_->setToolTip(hint);
        typedRegister_ = new QLineEdit(this);
        typedRegister_->setObjectName(QStringLiteral("edREJ"));
        typedRegister_->setToolTip(hint);
        // The validator restrains typing, but an empty or half-typed field can still occur, so
        // Button1Click parses the text again.
        typedRegister_->setValidator(new QIntValidator(0, 999999, typedRegister_));
        loadSheet_ = widgets::button(this, QStringLiteral("Wczytaj .XLSX"), "Button1");
        loaded_ = new QLabel(this);
        sheet->addWidget(new QLabel(QStringLiteral("Numer dowodu:"), this));
        sheet->addWidget(document_, 1);
        sheet->addWidget(new QLabel(QStringLiteral("Rejestr"), this));
        sheet->addWidget(typedRegister_);
        sheet->addWidget(loadSheet_);
        sheet->addWidget(loaded_, 1);
        root->addLayout(sheet);
        connect(document_, &QLineEdit::textChanged, this, &TfmDoczytajNote::edNR_DOWODUChange);
        connect(typedRegister_, &QLineEdit::textChanged, this, &TfmDoczytajNote::edNR_DOWODUChange);
        connect(loadSheet_, &QPushButton::clicked, this, &TfmDoczytajNote::Button1Click);
        // No textChanged has fired yet, so this call sets the first state: both fields are empty
        // and the load button starts disabled.
        edNR_DOWODUChange();
    }

    start_ = widgets::button(this, QStringLiteral("Pokaż notę"), "btnStart");
    read_ = widgets::button(this, QStringLiteral("Zgadzam się na doczytanie do FK"), "btnDoczytaj");
    several_ = widgets::button(this, QStringLiteral("Doczytanie wskazanych rejestrów do FK"), "BitBtn1");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn2");
    connect(start_, &QPushButton::clicked, this, &TfmDoczytajNote::btnStartClick);
    connect(read_, &QPushButton::clicked, this, &TfmDoczytajNote::btnDoczytajClick);
    connect(several_, &QPushButton::clicked, this, &TfmDoczytajNote::BitBtn1Click);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    root->addLayout(widgets::buttonRow({start_, read_, several_, exit}));

    // In a closed month only the several-registers reading stays (it refuses the month itself).
    read_->setVisible(!core::IsMonthClosed(core::ActivePeriod()));
    if (fromAccrualsCard()) {
        // The card's hand-over is taken once; the menu's next opening reads its own kind.
        core::g().PickListQuery.clear();
        // The kind must be set before the two calls below: SetRegister checks it, and ShowNote
        // puts it into the request.
        kind_ = notes::NoteKind::Accruals;
        start_->hide();
        several_->hide();
        SetRegister(notes::AccrualsRegister());
        ShowNote();
    }
}

// Members and child widgets are destroyed after this body, so the note is closed while the grid
// bound to it still exists.
TfmDoczytajNote::~TfmDoczytajNote() {
    note_->close();
}

// Loading a workbook needs kind Other and both fields filled; blanks alone count as empty. Runs on
// each change of either field, including changes made by SetRegister and ShowNote.
void TfmDoczytajNote::edNR_DOWODUChange() {
    if (!loadSheet_) return;
    loadSheet_->setEnabled(kind_ == notes::NoteKind::Other && !document_->text().trimmed().isEmpty() &&
                           !typedRegister_->text().trimmed().isEmpty());
}

void TfmDoczytajNote::Button1Click() {
    // Repeats the button's own condition, so a direct call cannot get round the required fields.
    if (!loadSheet_ || !loadSheet_->isEnabled()) return;
    const std::optional<int> reg = notes::TypedRegister(typedRegister_->text());
    if (!reg) return;
    QFileDialog dlg(this);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilter(QStringLiteral("(*.xlsx)"));
    if (core::interaction().execModal(dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        lastSheet() = dlg.selectedFiles().constFirst();
    // Cancelling the chooser leaves the earlier path in place, so a workbook chosen before is
    // loaded again. Without an earlier choice the path is empty and nothing happens.
    if (lastSheet().isEmpty()) return;
    std::optional<notes::SheetLoad> done;
    {
        // The inner block limits the busy cursor to the load itself; done is declared outside so
        // that the result survives it.
        core::WaitCursor busy;
        done = notes::LoadSheetNote(databaseFDoczytajNote(), lastSheet(), *reg, document_->text().trimmed(),
                                    [this](const QString& t) { loaded_->setText(t); });
    }
    if (!done) return;
    // The flag is only switched on here. It stays on for later requests until Pokaz shows the
    // window again.
    if (done->salesSummary) salesSummary_ = true;
    loaded_->setText(done->label);
}

// Makes reg the current register everywhere it is kept: the member used by request(), the global
// ActiveRegister, the caption and, for kind Other, the typed field. Call it before ShowNote, which
// would otherwise query the previous register.
void TfmDoczytajNote::SetRegister(int reg) {
    if (typedRegister_ && kind_ == notes::NoteKind::Other) typedRegister_->setText(QString::number(reg));
    registerNo_ = reg;
    core::g().ActiveRegister = QString::number(reg);
    register_->setText(QStringLiteral("Rejestr: ") + QString::number(reg) + QStringLiteral("  ") +
                       notes::RegisterName(databaseFDoczytajNote(), reg));
}

// Collects the window's state into one value. An empty result means the note period was malformed
// and the user has been told, so callers just stop.
std::optional<notes::NoteRequest> TfmDoczytajNote::request() {
    notes::NoteRequest rq;
    rq.kind = kind_;
    rq.registerNo = registerNo_;
    rq.activePeriod = core::ActivePeriod();
    rq.year = core::GetActiveYear();
    // The note period equals the active one unless the installation shows the period field; then
    // the typed text replaces it below.
    rq.notePeriod = rq.activePeriod;
    if (document_ && kind_ == notes::NoteKind::Other) {
        rq.typedDocument = document_->text().trimmed();
        rq.salesSummary = salesSummary_;
    }
    if (core::UsesExtendedTradeNotes()) {
        rq.notePeriod = notePeriod_->text().trimmed();
        if (!notes::IsNotePeriod(rq.notePeriod)) {
            core::interaction().message(QStringLiteral("Okres noty należy podać jako RRRR.MM"));
            return std::nullopt;
        }
    }
    return rq;
}

void TfmDoczytajNote::btnStartClick() {
    // Stays -1 when the warehouse pick is cancelled, so the single reg <= 0 test below covers both
    // ways of choosing.
    int reg = -1;
    if (kind_ == notes::NoteKind::Warehouse) {
        if (!notes::HasWarehouseRegisters(databaseFDoczytajNote())) {
            core::interaction().message(QStringLiteral("Nie ma rejestrów do przejęcia "));
            return;
        }
        data::OwnedList list(databaseFDoczytajNote());
        notes::OpenWarehouseRegisters(list);
        if (ui::PickRecord(list.dataSet(), QStringLiteral("Jaki rejestr wybierasz ?")))
            reg = static_cast<int>(list.dataSet().value(QStringLiteral("REJ")).toInt());
        list.close();
    } else {
        reg = ui::ChooseRegister(core::g().RegisterKind.trimmed().toUpper());
    }
    if (reg <= 0) return;
    SetRegister(reg);
    ShowNote();
}

// Opens the rows and refreshes the totals for the current register. Returns false for a bad period
// or a database error, each already reported to the user.
bool TfmDoczytajNote::ShowNote() {
    const auto rq = request();
    if (!rq) return false;
    try {
        note_->open(*rq);
        data::DataSet& rows = note();
        // The FLAGA column is not taken for granted: a negative index means the opened rows lack
        // it, and then there is nothing to hide.
        if (rows.fieldIndex(QStringLiteral("FLAGA")) >= 0)
            rows.fieldByName(QStringLiteral("FLAGA")).visible = false;
        grid_->setDataSet(&rows);
        // Fills in the document number only when the field is blank, so a typed one is kept. The
        // request was built earlier, so the number found here first counts in the next request.
        if (document_ && kind_ == notes::NoteKind::Other && document_->text().trimmed().isEmpty())
            document_->setText(notes::FirstNoteDocument(databaseFDoczytajNote(), *rq));
        const notes::NoteTotals t = notes::ReadTotals(databaseFDoczytajNote(), *rq);
        debit_->setText(printouts::Amount(t.debit));
        credit_->setText(printouts::Amount(t.credit));
        difference_->setText(printouts::Amount(t.difference()));
        return true;
    } catch (const std::exception& e) {
        // Database errors become a message; any other exception is passed on unchanged.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return false;
    }
}

void TfmDoczytajNote::btnDoczytajClick() {
    if (registerNo_ <= 0) return;
    const auto rq = request();
    if (!rq) return;
    if (!core::interaction().confirm(QStringLiteral("Doczytać notę "))) return;
    // The shown rows are closed before the reading starts and reopened by ShowNote, which then
    // displays the state after it.
    note_->close();
    notes::ReadNote(core::dmBazaFB(), core::dmZapis(), *rq);
    ShowNote();
}

void TfmDoczytajNote::BitBtn1Click() {
    auto rq = request();
    if (!rq) return;
    // An empty statement means this kind has no reading of several registers, so the click does
    // nothing.
    if (notes::SeveralRegistersSql(kind_).isEmpty()) return;
    QList<int> chosen;
    {
        data::OwnedList list(databaseFDoczytajNote());
        notes::OpenSeveralRegisters(list, kind_);
        // A list shared through the database module, through which the chooser returns its ticks.
        // It is cleared first so that values left from another choice are not read as registers.
        QStringList& values = core::dmBazaFB().ChosenValues;
        values.clear();
        if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru rejestrów"),
                                 QStringLiteral("REJ")))
            return;
        // Text that is not a number converts to 0 and is dropped together with zero and negative
        // values: " 7 " gives 7, "abc" gives nothing.
        for (const QString& v : values)
            if (v.trimmed().toInt() > 0) chosen << v.trimmed().toInt();
        values.clear();
    }
    if (chosen.isEmpty()) return;
    note_->close();
    const int count = notes::ReadRegisters(core::dmBazaFB(), core::dmZapis(), *rq, chosen);
    // ShowNote does not touch this label, so the count stays visible until a register is next set.
    register_->setText(notes::ReadCountText(count));
    // Without a register chosen earlier there is no single note to return to, and the grid's note
    // stays closed.
    if (registerNo_ > 0) ShowNote();
}

} // namespace ledger
