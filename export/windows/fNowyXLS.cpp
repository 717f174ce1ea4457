/*
 * Runs the export dialog around dataexport::Export(). The constructor builds the controls and
 * fills them from the stored folder, the global file name and the dataset's fields; a format click
 * adapts the file name and the semicolon box. Start() turns the state of the controls into
 * Options, exports and reports the result, and can run several times while the window is open.
 * Closing passes through done(), which stores the folder once. Calling code steers the window
 * through core::g(), whose PickListQuery and FormCommand affect the preset format and the export
 * options.
 */
#include "export/windows/fNowyXLS.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "export/Export.h"
#include "export/windows/fUstalDir.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace ui {

namespace {

// Indexed by the button ids of the format group, so the order has to match the captions in the
// constructor: id 3 is CSV in both.
const dataexport::Format kFormats[] = {dataexport::Format::Xlsx, dataexport::Format::Xls,
                                       dataexport::Format::Dbf, dataexport::Format::Csv,
                                       dataexport::Format::Txt};

// Gives the radio buttons their positions in items as ids, from 0, and checks the first; items
// must not be empty, because button(0) is used untested. Start() reads the choices back by these
// ids.
QButtonGroup* choiceGroup(QWidget* parent, QGroupBox* box, const QStringList& items, bool horizontal) {
    auto* group = new QButtonGroup(parent);
    QBoxLayout* lay = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        group->addButton(b, i);
        lay->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return group;
}

const QString kSection = QStringLiteral("EXCEL");
const QString kFolderSetting = QStringLiteral("SciezkaDoXLS");

} // namespace

std::function<bool(const QString&)>& TfmNowyXLS::OpenFile() {
    // One function object for the whole process, handed out by reference, so an assignment
    // replaces the opener for later windows too.
    static std::function<bool(const QString&)> f = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return f;
}

std::function<QString(const QString&)>& TfmNowyXLS::PeriodHeadings() {
    static std::function<QString(const QString&)> f;
    return f;
}

TfmNowyXLS::TfmNowyXLS(data::DataSet& ds, QWidget* parent) : QDialog(parent), ds_(ds) {
    setObjectName(QStringLiteral("TfmNowyXLS"));
    setWindowTitle(QStringLiteral("Eksport do XLS"));
    resize(720, 520);
    auto* lay = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Nazwa pliku"), this));
    edPlik_ = new QLineEdit(this);
    edPlik_->setObjectName(QStringLiteral("edPlik"));
    fileRow->addWidget(edPlik_);
    lay->addLayout(fileRow);
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(new QLabel(QStringLiteral("Do jakiego katalogu"), this));
    edKat_ = new QLineEdit(this);
    edKat_->setObjectName(QStringLiteral("edKat"));
    dirRow->addWidget(edKat_);
    auto* dirButton = widgets::button(this, QStringLiteral("..."), "btnKatalog");
    dirButton->setToolTip(QStringLiteral("F2"));
    // Keeps Enter in a text field from pressing the button.
    dirButton->setAutoDefault(false);
    dirRow->addWidget(dirButton);
    lay->addLayout(dirRow);

    auto* choices = new QHBoxLayout;
    auto* formatBox = new QGroupBox(QStringLiteral("Jaki format"), this);
    formatBox->setObjectName(QStringLiteral("RGJakiFormat"));
    format_ = choiceGroup(this, formatBox, {"XLSX", "XLS", "DBF", "CSV", "TXT"}, false);
    auto* lettersBox = new QGroupBox(QStringLiteral("Polskie litery"), this);
    lettersBox->setObjectName(QStringLiteral("RGlitery"));
    letters_ = choiceGroup(this, lettersBox, {"Win1250", "MAZOVIA", "LATIN"}, false);
    semicolonBox_ = new QGroupBox(QStringLiteral("Dodać ; na końcu"), this);
    semicolonBox_->setObjectName(QStringLiteral("RgSrednik"));
    semicolon_ = choiceGroup(this, semicolonBox_, {"Nie ", "Tak"}, false);
    semicolonBox_->hide();
    choices->addWidget(formatBox);
    choices->addWidget(lettersBox);
    choices->addWidget(semicolonBox_);
    choices->addStretch();
    lay->addLayout(choices);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("CLBListaPol"));
    list_->setFlow(QListView::TopToBottom);
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    lay->addWidget(list_, 1);

    lbSlad_ = new QLabel(this);
    lbSlad_->setObjectName(QStringLiteral("lbSlad"));
    lay->addWidget(lbSlad_);
    auto* buttons = new QHBoxLayout;
    auto add = [&](const char* name, const QString& caption) {
        auto* b = widgets::button(this, caption, name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(add("BtnPlus", QStringLiteral("Zaznacz")), &QPushButton::clicked, this,
            [this] { TickAll(true); });
    connect(add("btnMinus", QStringLiteral("Odznacz")), &QPushButton::clicked, this,
            [this] { TickAll(false); });
    buttons->addStretch();
    connect(add("runBTN", QStringLiteral("Start kopiowania")), &QPushButton::clicked, this,
            [this] { Start(); });
    connect(add("btnWyjscie", QStringLiteral("&Wyjscie")), &QPushButton::clicked, this, &QDialog::reject);
    lay->addLayout(buttons);
    connect(dirButton, &QPushButton::clicked, this, &TfmNowyXLS::ChooseFolder);
    // idClicked comes from a user's click and not from setChecked(), so code that checks a button
    // has to do the rest itself.
    connect(format_, &QButtonGroup::idClicked, this, &TfmNowyXLS::formatClicked);

    // Showing: the user's folder, the offered name, the fields.
    core::Globals& g = core::g();
    QVariant folder;
    core::ParamStore().ReadLocationValue(g.DbUserName, kFolderSetting, kSection, QString(), core::KindString,
                                         folder);
    edKat_->setText(folder.toString());
    edPlik_->setText(g.ExportFileName);
    // The format is preset without formatClicked(): the offered file name stays as it is, and the
    // semicolon box has to be shown here.
    if (g.PickListQuery == u"CSV_FAKTORING") {
        format_->button(3)->setChecked(true);
        semicolonBox_->show();
    }
    // The item text is the field name itself, which Start() passes on for the ticked rows.
    for (const QString& f : dataexport::OfferedFields(ds_)) {
        auto* item = new QListWidgetItem(f, list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

TfmNowyXLS::~TfmNowyXLS() = default;

int TfmNowyXLS::Pokaz(data::DataSet& ds) {
    return MyShow(ds);
}

int TfmNowyXLS::MyShow(data::DataSet& ds) {
    TfmNowyXLS w(ds);
    core::interaction().execModal(w);
    // Does nothing when done() has already stored the settings; it covers a modal run that ended
    // without done().
    w.storeSettings();
    return 0;
}

// index must be 0 to 4: the button is used untested, and kFormats has five entries.
void TfmNowyXLS::SetFormat(int index) {
    format_->button(index)->setChecked(true);
    formatClicked(index);
}

void TfmNowyXLS::formatClicked(int index) {
    const dataexport::Format f = kFormats[index];
    // An empty name is left alone. The semicolon choice itself is kept while its box is hidden.
    if (!edPlik_->text().isEmpty()) edPlik_->setText(dataexport::NameForFormat(edPlik_->text(), f));
    semicolonBox_->setVisible(f == dataexport::Format::Csv || f == dataexport::Format::Txt);
}

void TfmNowyXLS::TickAll(bool on) {
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TfmNowyXLS::ChooseFolder() {
    // The ui:: qualifier reaches the free function; the plain name would find this member again. A
    // cancelled chooser gives back the same text.
    edKat_->setText(ui::ChooseFolder(edKat_->text()));
}

void TfmNowyXLS::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2) {
        ChooseFolder();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Checks the name, gathers the options, exports, then tells the user. The answer depends on the
// export alone: it is true also when the user declines to open the file or opening it fails.
bool TfmNowyXLS::Start() {
    core::Interaction& ui = core::interaction();
    core::Globals& g = core::g();
    // checkedId() is -1 when nothing is checked; max turns that into 0, XLSX, and keeps the array
    // index valid.
    const int index = std::max(0, format_->checkedId());
    const dataexport::Format f = kFormats[index];
    QString name = edPlik_->text();
    const QString refused = dataexport::CheckFileName(f, name);
    if (!refused.isEmpty()) {
        ui.message(refused, QString(), core::MsgIcon::Warning);
        return false;
    }
    edPlik_->setText(name);

    dataexport::Options o;
    o.format = f;
    o.letters = static_cast<dataexport::Letters>(std::max(0, letters_->checkedId()));
    o.trailingSemicolon = semicolon_->checkedId() == 1;
    o.folder = edKat_->text().trimmed();
    o.fileName = name.trimmed();
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked) o.fields << list_->item(i)->text();
    o.formCommand = g.FormCommand;
    o.pickListQuery = g.PickListQuery;
    o.periodHeading = PeriodHeadings();
    // Export() holds this call until it ends, so events are processed here to let the label
    // repaint with each reported row.
    o.progress = [this, &ui](int row) {
        lbSlad_->setText(QString::number(row));
        ui.processEvents();
    };
    // Lookups need the database module; PickResult is handed over for ANALIZAFA, and an empty
    // string for other commands.
    if (core::hasDmBazaFB())
        dataexport::UseDatabaseLookups(o, g.FormCommand == u"ANALIZAFA" ? g.PickResult : QString());

    const bool spreadsheet = f == dataexport::Format::Xlsx || f == dataexport::Format::Xls;
    dataexport::Result r;
    {
        // The enclosing block ends the wait note and the cursor before a message box appears. An
        // exception becomes a failed result, so both kinds of failure are reported in one place.
        core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"), spreadsheet);
        core::WaitCursor cursor;
        try {
            r = dataexport::Export(ds_, o);
        } catch (const std::exception& e) {
            r.ok = false;
            r.error = QString::fromUtf8(e.what());
        }
    }
    if (!r.ok) {
        // No file was left; the user learns why.
        ui.message(r.error, QString(), core::MsgIcon::Error);
        return false;
    }
    const QString path = QDir::toNativeSeparators(r.path);
    if (spreadsheet) {
        lbSlad_->setText(QStringLiteral("Plik ") + path + QStringLiteral(" został utworzony"));
        // The order of the conditions matters: the opener runs after a Yes, and the error appears
        // when it answers false. The opener gets r.path, while the messages show native
        // separators.
        if (ui.question(QStringLiteral("Plik ") + path + QStringLiteral(" został utworzony.Pokazać?"),
                        QString(), {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                        core::Answer::No) == core::Answer::Yes &&
            !OpenFile()(r.path))
            ui.message(QStringLiteral("Wystąpił błąd:") + path, QString(), core::MsgIcon::Error);
    } else {
        ui.message(f == dataexport::Format::Csv ? QStringLiteral("Koniec eksportu")
                                                : QStringLiteral("Koniec"));
    }
    return true;
}

void TfmNowyXLS::storeSettings() {
    // Reached from done() and again from MyShow(); the flag keeps the second call from writing the
    // setting and clearing the globals again.
    if (stored_) return;
    stored_ = true;
    core::Globals& g = core::g();
    core::ParamStore().WriteLocationValue(g.DbUserName, kFolderSetting, kSection, edKat_->text(),
                                          core::KindString);
    if (core::hasDmBazaFB()) core::dmBazaFB().OpenParameterCache();
    g.InfoMessage.clear();
    if (g.FormCommand == u"FKPIONOWE") g.FormCommand.clear();
}

// Accepting, rejecting and Escape end here, so the folder is stored however the window is left,
// also when nothing was exported.
void TfmNowyXLS::done(int r) {
    storeSettings();
    QDialog::done(r);
}

} // namespace ui
