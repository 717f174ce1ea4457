/*
 * Shows one dictionary table in a modal dialog where rows can be added, changed and deleted. Run
 * takes the table name from the global FormCommand, builds the dialog, executes it and then calls
 * Finish. The work goes through editor_: its list feeds the grid, the navigation buttons move that
 * list, and saving, deleting and refreshing call the editor itself.
 */
#include "masterdata/windows/fWykazyDlg.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace masterdata {

namespace {
// The tables this window edits, with their captions.
QString captionOf(const QString& table) {
    // A table without a caption here is refused by Run, so a new table has to be added to this
    // function before it can be opened.
    if (table == u"STAT_WIND") return QStringLiteral("Status klienta-windykacje");
    return {};
}
} // namespace

TfmWykazyDlg::TfmWykazyDlg(fb::Database& db, const QString& table, QWidget* parent)
    : QDialog(parent), editor_(db, table) {
    setObjectName(QStringLiteral("TfmWykazyDlg"));
    setWindowTitle(captionOf(table));
    auto* layout = new QVBoxLayout(this);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(grid_, 1);
    auto* first = widgets::button(this, QStringLiteral("|<"), "btnFirst");
    auto* prior = widgets::button(this, QStringLiteral("<"), "btnPrior");
    auto* next = widgets::button(this, QStringLiteral(">"), "btnNext");
    auto* last = widgets::button(this, QStringLiteral(">|"), "btnLast");
    auto* insert = widgets::button(this, QStringLiteral("+"), "btnInsert");
    auto* del = widgets::button(this, QStringLiteral("-"), "btnDelete");
    auto* post = widgets::button(this, QStringLiteral("Zapisz"), "btnPost");
    auto* cancel = widgets::button(this, QStringLiteral("Anuluj"), "btnCancel");
    auto* refresh = widgets::button(this, QStringLiteral("Odśwież"), "btnRefresh");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    layout->addLayout(
        widgets::buttonRow({first, prior, next, last, insert, del, post, cancel, refresh, exit}));
    data::DataSet& ds = editor_.list();
    // These lambdas keep a reference to the list obtained from the member editor_, so they must
    // not outlive the dialog; passing this as the context drops the connections together with it.
    connect(first, &QPushButton::clicked, this, [&ds] { ds.first(); });
    connect(prior, &QPushButton::clicked, this, [&ds] { ds.prior(); });
    connect(next, &QPushButton::clicked, this, [&ds] { ds.next(); });
    connect(last, &QPushButton::clicked, this, [&ds] { ds.last(); });
    connect(insert, &QPushButton::clicked, this, [&ds] { ds.append(); });
    connect(del, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(post, &QPushButton::clicked, this, [this] { editor_.Post(); });
    connect(cancel, &QPushButton::clicked, this, [&ds] { ds.cancel(); });
    connect(refresh, &QPushButton::clicked, this, [this] { editor_.Open(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    editor_.Open();
    grid_->setDataSet(&ds);
    // A row changed in the grid is posted by the same Post as the "Zapisz" button, and the result
    // is handed back to the grid.
    grid_->model()->setRowPoster([this](data::DataSet&) { return editor_.Post(); });
    // A table without WSK_WIND gives a negative index and keeps its own labels.
    if (const int i = ds.fieldIndex(QStringLiteral("WSK_WIND")); i >= 0) {
        ds.field(i).displayLabel = QStringLiteral("WSK");
        ds.field(i).displayWidth = 5;
    }
    grid_->setColumns({});
    grid_->view()->installEventFilter(this);
}

TfmWykazyDlg::~TfmWykazyDlg() = default;

void TfmWykazyDlg::Run() {
    core::Globals& g = core::g();
    const QString table = g.FormCommand.trimmed().toUpper();
    // The name is trimmed and upper-cased first, so " stat_wind " opens STAT_WIND. An unknown name
    // returns here and leaves FormCommand as it was.
    if (captionOf(table).isEmpty()) return;
    {
        TfmWykazyDlg w(core::dmBazaFB().IBDatabaseZORV(), table);
        core::interaction().execModal(w);
        // Called after the modal loop, so the editor is closed whether the user left by the button
        // or by Escape.
        w.Finish();
    }
    g.FormCommand.clear();
}

void TfmWykazyDlg::DeleteRow() {
    editor_.Delete();
}

void TfmWykazyDlg::Finish() {
    // The flag makes a second call do nothing.
    if (finished_) return;
    finished_ = true;
    editor_.Close();
}

bool TfmWykazyDlg::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Returning true keeps the key from the grid view, which would otherwise handle it as
        // well.
        if (key == Qt::Key_Escape) {
            accept();
            return true;
        }
        if (key == Qt::Key_Insert) {
            editor_.list().append();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace masterdata
