/*
 * Builds the e-statement XML and maintains the data it draws on, in three tabs: the statement
 * itself, the accounting policy texts, and the settings that match definition rows with codes. The
 * settings tab pairs the dataset of mapping_ with lines_, the code list shown in codeList_;
 * changes to a row go through changeCurrentRow, which closes the dataset, writes and opens it
 * again. CreateXml collects the fields into a request, builds the XML, checks it and only then
 * writes the file. The period and the pattern are remembered for the user between openings, read
 * in the constructor and written in closeEvent.
 */
#include "statements/windows/fEsprawozdania.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/MainFrame.h"
#include "schema/checks/dStartBazy.h"
#include "statements/engine/EStatement.h"
#include "statements/engine/EStatementSchema.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace statements {

namespace {

core::SingleWindow<TfmEsprawozdania>& theTfmEsprawozdania() {
    static core::SingleWindow<TfmEsprawozdania> w(core::SingleWindowOptions{true, true, false, {}});
    return w;
}

// Section of the remembered values "rokmc" and "jakaFirma". The constructor reads them and
// closeEvent writes them, so both must use the same section and names.
const QString kSection = QStringLiteral("Espr");
// "jakaFirma" numbers the patterns as `kPatterns` lists them.
constexpr int kMicroPattern = 2;

// One caption for each policy field, in the order of EStatementInfo::policies. SavePolicies passes
// these texts on together with the policies, so a new wording here also changes what is handed to
// SavePolicyTexts.
const char* const kPolicyCaptions[] = {
    "Omówienie przyjętych zasad (polityki) rachunkowości, w zakresie w jakim ustawa pozostawia "
    "jednostce prawo wyboru",
    "metod wyceny aktywów i pasywów (także amortyzacji)",
    "ustalenia wyniku finansowego",
    "ustalenia sposobu sporządzenia sprawozdania finansowego",
};

// Reads a value under the login of the current user, so users do not share their period and
// pattern.
QVariant readUserValue(const QString& name, const QVariant& def, int kind) {
    QVariant v;
    core::ParamStore().ReadLocationValue(core::g().UserLogin, name, kSection, def, kind, v);
    return v;
}

} // namespace

TfmEsprawozdania* TfmEsprawozdania::Pokaz() {
    return theTfmEsprawozdania().show([] { return new TfmEsprawozdania; });
}

TfmEsprawozdania* TfmEsprawozdania::instance() {
    return theTfmEsprawozdania().instance();
}

// The order of construction matters: loadCodeLines needs pattern_ and codeList_, and the signals
// are connected after the widgets their slots use have been created.
TfmEsprawozdania::TfmEsprawozdania(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmEsprawozdania"));
    setWindowTitle(QStringLiteral("eSprawozdania"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pcZakladki"));
    layout->addWidget(tabs, 1);

    auto* statement = new QWidget(tabs);
    auto* form = new QFormLayout(statement);
    pattern_ = new QComboBox(statement);
    pattern_->setObjectName(QStringLiteral("cbWzorzec"));
    for (const char* pattern : kPatterns)
        pattern_->addItem(QString::fromLatin1(pattern));
    const int chosen = readUserValue(QStringLiteral("jakaFirma"), kMicroPattern, core::KindInteger).toInt();
    // A stored index outside the list, such as -1 or one past the end, falls back to the micro
    // pattern. The signal of the box is not connected yet, so this does not call loadCodeLines
    // before codeList_ exists.
    pattern_->setCurrentIndex(chosen >= 0 && chosen < pattern_->count() ? chosen : kMicroPattern);
    // Without a period of his own the user starts from the year he works in.
    period_ = new QLineEdit(readUserValue(QStringLiteral("rokmc"),
                                          core::GetActiveYear() + QStringLiteral(".12"), core::KindString)
                                .toString(),
                            statement);
    period_->setObjectName(QStringLiteral("edRokMc"));
    from_ = new QDateEdit(statement);
    from_->setObjectName(QStringLiteral("edOd"));
    to_ = new QDateEdit(statement);
    to_->setObjectName(QStringLiteral("edDo"));
    for (QDateEdit* date : {from_, to_}) {
        date->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    nip_ = new QLineEdit(core::ParamStore().CompanyNip(), statement);
    nip_->setObjectName(QStringLiteral("edNIP"));
    skipZeros_ = new QCheckBox(QStringLiteral("Pomijaj zera"), statement);
    skipZeros_->setObjectName(QStringLiteral("cbPomijajZera"));
    form->addRow(QStringLiteral("Wzorzec"), pattern_);
    form->addRow(QStringLiteral("rokmc"), period_);
    form->addRow(QStringLiteral("od"), from_);
    form->addRow(QStringLiteral("do"), to_);
    form->addRow(QStringLiteral("NIP"), nip_);
    form->addRow(skipZeros_);
    auto* create = widgets::button(statement, QStringLiteral("Twórz XML"), "btnTworzXML");
    form->addRow(create);
    result_ = new QLabel(statement);
    result_->setObjectName(QStringLiteral("lblPlik"));
    form->addRow(result_);
    files_ = new QListWidget(statement);
    files_->setObjectName(QStringLiteral("lbPliki"));
    form->addRow(files_);
    tabs->addTab(statement, QStringLiteral("Sprawozdanie"));

    auto* policy = new QWidget(tabs);
    auto* policyLayout = new QVBoxLayout(policy);
    // If the policies cannot be read, the user sees the error and the window still opens, with
    // four empty texts in their place.
    const EStatementInfo info = [] {
        try {
            return ReadEStatementInfo(core::dmBazaFB().IBDatabaseZORV());
        } catch (const std::exception& e) {
            core::interaction().message(core::ErrorText(e));
            EStatementInfo none;
            none.policies = QStringList(4);
            return none;
        }
    }();
    for (int i = 0; i < 4; ++i) {
        auto* caption = new QLabel(QString::fromUtf8(kPolicyCaptions[i]), policy);
        caption->setWordWrap(true);
        // value(i) yields an empty string when the list holds fewer than four entries, where at(i)
        // would fail.
        auto* text = new QPlainTextEdit(info.policies.value(i), policy);
        text->setObjectName(QStringLiteral("mePolityka%1").arg(i + 1));
        caption->setBuddy(text);
        policyLayout->addWidget(caption);
        policyLayout->addWidget(text, 1);
        policyCaptions_ << caption;
        policies_ << text;
    }
    auto* save = widgets::button(policy, QStringLiteral("Zapisz"), "btnZapisz");
    policyLayout->addLayout(widgets::buttonRow({save}));
    tabs->addTab(policy, QStringLiteral("Polityka rachunkowości"));

    auto* settings = new QWidget(tabs);
    auto* settingsLayout = new QVBoxLayout(settings);
    auto* lists = new QHBoxLayout;
    mapping_ = std::make_unique<CodeMappingList>(core::dmBazaFB().IBDatabaseZORV());
    grid_ = new widgets::DBGrid(settings);
    grid_->setObjectName(QStringLiteral("DBGridKody"));
    grid_->setReadOnly(true);
    codeList_ = new QListWidget(settings);
    codeList_->setObjectName(QStringLiteral("lbKody"));
    // Called by hand for the first fill, since the connection to the pattern box is made further
    // down. The pattern has already been chosen by now.
    loadCodeLines();
    lists->addWidget(grid_, 3);
    lists->addWidget(codeList_, 2);
    settingsLayout->addLayout(lists, 1);
    group_ = new QLabel(settings);
    group_->setObjectName(QStringLiteral("lblGrupa"));
    settingsLayout->addWidget(group_);
    auto* search = widgets::button(settings, QStringLiteral("szukaj"), "btnSzukaj");
    auto* mark = widgets::button(settings, QStringLiteral("zaznacz"), "btnZaznacz");
    auto* copy = widgets::button(settings, QStringLiteral("przepisz"), "btnPrzepisz");
    auto* codeOnly = widgets::button(settings, QStringLiteral("tylko E_SPR"), "btnTylkoEspr");
    auto* add = widgets::button(settings, QStringLiteral("DOPISZ"), "btnDopisz");
    settingsLayout->addLayout(widgets::buttonRow({search, mark, copy, codeOnly, add}));
    tabs->addTab(settings, QStringLiteral("Ustawienia"));
    // Colours a row by comparing it with the whole code list, not just the marked group. Yellow
    // means that the code does not occur; grey means that the code occurs but the description does
    // not; no colour means that both do. These are substring tests, so a row with an empty code
    // counts as found and can at most turn grey.
    grid_->model()->setRowBackground([this](const data::DataSet& ds, int row) -> QColor {
        if (!colouring_) return {};
        const QString text = lines_.join(u'\n');
        const QString code = ds.textAt(row, ds.fieldIndex(QStringLiteral("E_SPR"))).trimmed();
        const QString description = ds.textAt(row, ds.fieldIndex(QStringLiteral("OPIS"))).trimmed();
        if (!text.contains(code)) return QColor(Qt::yellow);
        if (!text.contains(description)) return QColor(0xC0, 0xC0, 0xC0);
        return {};
    });
    grid_->setDataSet(&mapping_->dataSet());
    // A failure to open the mapping is shown and the window carries on without these rows; the
    // other two tabs stay usable.
    try {
        mapping_->open();
    } catch (const std::exception& e) {
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
    connect(search, &QPushButton::clicked, this, &TfmEsprawozdania::Search);
    connect(mark, &QPushButton::clicked, this, &TfmEsprawozdania::MarkGroup);
    connect(copy, &QPushButton::clicked, this, &TfmEsprawozdania::CopyCodeAndDescription);
    connect(codeOnly, &QPushButton::clicked, this, &TfmEsprawozdania::CopyCodeOnly);
    connect(add, &QPushButton::clicked, this, &TfmEsprawozdania::AddCodedRow);
    connect(grid_->view(), &QTableView::clicked, this, &TfmEsprawozdania::cellClicked);
    auto* popup = new QMenu(this);
    QAction* fields = popup->addAction(QStringLiteral("ustal pola"), this, &TfmEsprawozdania::CheckFields);
    fields->setObjectName(QStringLiteral("actUstalPola"));
    // Hides the action from other users; CheckFields tests the same right again itself.
    fields->setVisible(core::g().IsAdministrator);
    grid_->setPopupMenu(popup);

    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    layout->addLayout(widgets::buttonRow({exit}));

    connect(create, &QPushButton::clicked, this, &TfmEsprawozdania::CreateXml);
    connect(save, &QPushButton::clicked, this, &TfmEsprawozdania::SavePolicies);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(period_, &QLineEdit::editingFinished, this, &TfmEsprawozdania::periodChanged);
    connect(pattern_, &QComboBox::currentIndexChanged, this, &TfmEsprawozdania::loadCodeLines);
    // Filling the line edit in code does not emit editingFinished, so the dates are derived once
    // by hand. Otherwise they would keep the defaults of QDateEdit until the user edits the
    // period.
    periodChanged();
}

// The members are destroyed before the child widgets, so mapping_ and its dataset go while the
// grid still exists. The grid therefore has to let go of the dataset first.
TfmEsprawozdania::~TfmEsprawozdania() {
    grid_->setDataSet(nullptr);
}

// With nothing selected the first line counts as selected, which gives the searches a starting
// point. Code that writes to the database checks currentRow itself instead of relying on this.
int TfmEsprawozdania::selectedLine() const {
    return codeList_->currentRow() < 0 ? 0 : codeList_->currentRow();
}

// Returns 0 for "no row": closed dataset, cursor past the end or no record. Callers take 0 as the
// sign to do nothing.
int TfmEsprawozdania::currentKey() const {
    data::DataSet& ds = mapping_->dataSet();
    if (!ds.active() || ds.eof() || ds.recNo() < 0) return 0;
    return static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt());
}

// Looks in the grid for the row whose description equals that of the selected code line, and moves
// the cursor there. Without a match the cursor stays where it is.
void TfmEsprawozdania::Search() {
    if (lines_.isEmpty()) return;
    const QString wanted = ParseCodeLine(lines_.value(selectedLine())).description;
    data::DataSet& ds = mapping_->dataSet();
    if (!ds.active()) return;
    // From the row after the current one; from the first when on the last.
    const int from = ds.recNo() + 1;
    // Every row is fetched before counting, since the count limits the loop and must cover rows
    // the grid has not loaded yet.
    ds.fetchAll();
    const int count = ds.recordCount();
    const int opis = ds.fieldIndex(QStringLiteral("OPIS"));
    // With 10 rows and the cursor on record 4 the search covers 5 to 9. On record 9 the start
    // would be 10, which is not below the count, so it covers 0 to 9. It does not wrap round from
    // the middle.
    for (int i = from < count ? from : 0; i < count; ++i)
        if (ds.textAt(i, opis).trimmed() == wanted) {
            ds.moveTo(i);
            return;
        }
}

void TfmEsprawozdania::MarkGroup() {
    const int from = selectedLine();
    const int end = GroupEnd(lines_, from);
    // A negative end means that no group was found. That switches the colouring off again and
    // writes no file.
    colouring_ = end >= 0;
    if (end >= 0) {
        QString error;
        const QString path = QDir(core::ParamStore().ProgramDir()).filePath(QStringLiteral("xx.csv"));
        if (!core::writeFileAtomically(path, GroupFileText(lines_, from, end), &error))
            core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + path +
                                            QStringLiteral(": ") + error,
                                        QString(), core::MsgIcon::Error);
    }
    // The colours are worked out while painting and the data have not changed, so the view must be
    // told to repaint.
    grid_->view()->viewport()->update();
}

// Follows a click in the grid by selecting the first code line that contains the description of
// the row. The walk runs from the selected line downwards. On its way it puts each line with an
// asterisk into the group label, so at a match the label shows the nearest such line passed, or
// the matched line itself if it has one.
void TfmEsprawozdania::cellClicked() {
    data::DataSet& ds = mapping_->dataSet();
    const QString description = ds.value(QStringLiteral("OPIS")).toString().trimmed();
    for (int i = selectedLine(); i < lines_.size(); ++i) {
        if (lines_.at(i).contains(u'*')) group_->setText(lines_.at(i));
        // The test for an empty description is needed because every string contains the empty one,
        // which would make the first line match.
        if (!description.isEmpty() && lines_.at(i).contains(description)) {
            codeList_->setCurrentRow(i);
            return;
        }
    }
}

// Common frame for the changes to the current mapping row. It needs both a current grid row and a
// truly selected code line; if either is missing nothing happens. The key and the parsed line are
// taken before the dataset is closed, because currentKey gives 0 afterwards.
void TfmEsprawozdania::changeCurrentRow(const std::function<void(int key, const CodeLine& line)>& change) {
    const int key = currentKey();
    if (key == 0 || codeList_->currentRow() < 0) return;
    const CodeLine line = ParseCodeLine(lines_.at(codeList_->currentRow()));
    // The rows are read again afterwards, on the same row.
    mapping_->close();
    // An error is shown but not passed on, so the dataset is opened again below whether or not the
    // change succeeded.
    try {
        change(key, line);
    } catch (const std::exception& e) {
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
    mapping_->open(key);
}

void TfmEsprawozdania::CopyCodeAndDescription() {
    changeCurrentRow([](int key, const CodeLine& line) {
        SetRowCodeAndDescription(core::dmBazaFB().IBDatabaseZORV(), key, line.code, line.description);
    });
}

// Differs from CopyCodeAndDescription in passing the code alone, so no description from the list
// is handed over.
void TfmEsprawozdania::CopyCodeOnly() {
    changeCurrentRow(
        [](int key, const CodeLine& line) { SetRowCode(core::dmBazaFB().IBDatabaseZORV(), key, line.code); });
}

void TfmEsprawozdania::AddCodedRow() {
    data::DataSet& ds = mapping_->dataSet();
    if (currentKey() == 0) return;
    // Type and column are copied out first, because changeCurrentRow closes the dataset before it
    // calls the function. The references in the lambda stay valid, as it is called before this
    // method returns.
    const QString type = ds.value(QStringLiteral("TYPRAP")).toString().trimmed();
    const int column = static_cast<int>(ds.value(QStringLiteral("KOLUMNA")).toInt());
    // The key is ignored, since a row is added rather than changed. Afterwards the cursor returns
    // to the row it was on, not to the new one.
    changeCurrentRow([&](int, const CodeLine& line) {
        statements::AddCodedRow(core::dmBazaFB().IBDatabaseZORV(), type, column, line.code, line.description);
    });
}

void TfmEsprawozdania::CheckFields() {
    if (!core::g().IsAdministrator) return;
    // The descriptions and codes are widened by the structure check of their
    // tables, as at every start; the window changes no table itself.
    mapping_->close();
    try {
        // The definitions are loaded before EnsureTable is called for the two tables. On an error
        // the mapping is opened again and the window stays; on success the window closes.
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        start.EnsureTable(core::dmBazaFB(), QStringLiteral("DEFBILRA"));
        start.EnsureTable(core::dmBazaFB(), QStringLiteral("BILRAWYN"));
    } catch (const std::exception& e) {
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        mapping_->open();
        return;
    }
    close();
}

void TfmEsprawozdania::loadCodeLines() {
    // A list of the user's own in the program folder, else the items of the
    // chosen pattern as the ministry's schema describes them.
    lines_.clear();
    // The file takes precedence over the pattern: while it can be opened, choosing another pattern
    // loads the same list again.
    QFile list(QDir(core::ParamStore().ProgramDir()).filePath(QStringLiteral("eSPR.csv")));
    if (list.open(QIODevice::ReadOnly)) {
        for (QString line : QString::fromUtf8(list.readAll()).split(u'\n')) {
            // Carriage returns are removed so that files with Windows line ends give the same
            // lines, and blank lines are skipped. Other spaces in a line are kept.
            line.remove(u'\r');
            if (!line.trimmed().isEmpty()) lines_ << line;
        }
    } else {
        lines_ = EStatementCodeLines(pattern_->currentText());
    }
    // The widget is filled from lines_ in one go, so row n of codeList_ is lines_[n]. The other
    // methods use the row number as an index into lines_ and rely on this. Refilling also drops
    // the selection.
    codeList_->clear();
    codeList_->addItems(lines_);
}

void TfmEsprawozdania::periodChanged() {
    // The statement covers the calendar year of the report number.
    const int year = period_->text().left(4).toInt();
    // A period of "2023.12" gives 2023, hence 1 January to 31 December 2023. Text that does not
    // begin with a number gives 0, and the dates stay as they were.
    if (year <= 0) return;
    from_->setDate(QDate(year, 1, 1));
    to_->setDate(QDate(year, 12, 31));
}

void TfmEsprawozdania::CreateXml() {
    const QString folder = core::ParamStore().ProgramDir();
    EStatementRequest r;
    r.pattern = pattern_->currentText();
    r.period = period_->text().trimmed();
    // The dates come from their own fields, so a range the user changed after entering the period
    // is the one used.
    r.from = from_->date();
    r.to = to_->date();
    r.drawnUp = QDate::currentDate();
    r.nip = nip_->text();
    r.companyName = core::ParamStore().CompanyName();
    r.skipZeros = skipZeros_->isChecked();
    r.codeList = EStatementCodeList(r.pattern);

    QByteArray xml;
    // If building fails the method ends here, before anything is written to disk.
    try {
        xml = BuildEStatementXml(core::dmBazaFB().IBDatabaseZORV(), r);
    } catch (const std::exception& e) {
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    // The registry refuses a statement its schema does not accept: such a
    // file is not written, and the user learns which data are missing.
    const QStringList problems = EStatementProblems(xml, r.pattern);
    if (!problems.isEmpty()) {
        core::interaction().message(
            QStringLiteral("Plik e-sprawozdania nie powstał, bo sprawozdanie nie spełnia schematu "
                           "Ministerstwa Finansów:\n") +
                problems.join(u'\n'),
            QString(), core::MsgIcon::Error);
        // Clears the path of an earlier file, so that it is not taken for the result of this
        // attempt.
        result_->clear();
        return;
    }
    const QString path = QDir(folder).filePath(EStatementFileName(r.pattern, r.period));
    // The folder of the target file is created if it does not exist, because writing the file
    // needs it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!core::writeFileAtomically(path, xml, &error)) {
        core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + path + QStringLiteral(": ") +
                                        error,
                                    QString(), core::MsgIcon::Error);
        return;
    }
    result_->setText(QStringLiteral("Powstał plik ") + path);
    // result_ names the latest file only, while the list collects the files written since the
    // window was created.
    files_->addItem(path);
}

// Texts and captions are gathered in the same order, so entry i of one belongs to entry i of the
// other. On an error the texts stay in the editors and can be saved again.
void TfmEsprawozdania::SavePolicies() {
    QStringList texts;
    QStringList captions;
    for (int i = 0; i < 4; ++i) {
        texts << policies_[i]->toPlainText();
        captions << policyCaptions_[i]->text();
    }
    try {
        SavePolicyTexts(core::dmBazaFB().IBDatabaseZORV(), texts, captions);
    } catch (const std::exception& e) {
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

// Stores the period as typed and the pattern as its position in kPatterns. Inserting or reordering
// patterns would therefore make stored values point to a different one.
void TfmEsprawozdania::closeEvent(QCloseEvent* event) {
    core::ParamStore().WriteLocationValue(core::g().UserLogin, QStringLiteral("rokmc"), kSection,
                                          period_->text(), core::KindString);
    core::ParamStore().WriteLocationValue(core::g().UserLogin, QStringLiteral("jakaFirma"), kSection,
                                          pattern_->currentIndex(), core::KindInteger);
    mapping_->close();
    QWidget::closeEvent(event);
}

} // namespace statements
