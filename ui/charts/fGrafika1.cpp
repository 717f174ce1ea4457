/*
 * Shows a bar chart built from the chart records in the globals, and lets the user retitle it,
 * print it or save it as a bitmap. The caller fills the records first and then calls pokaz(); the
 * constructor builds the widgets and ends in draw(), which copies the records into content_ and
 * fills the chart from that copy. Later changes to the records therefore do not reach an open
 * window. The title button works as a two-step switch whose step is kept in a property of the
 * button itself.
 */
#include "ui/charts/fGrafika1.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

namespace ui {

namespace {
// A window of its own, one at a time.
core::SingleWindow<TfmGrafika1>& theChart() {
    static core::SingleWindow<TfmGrafika1> w({.mdiChild = false});
    return w;
}
} // namespace

// Indexes 1 to 12 have fixed colours, with 5 and 7 sharing one; any other index gets a computed
// colour, so no index is invalid.
QColor ChartColor(int index) {
    switch (index) {
    case 1:
        return QColor(0, 128, 0); // green
    case 2:
        return QColor(0, 0, 255); // blue
    case 3:
        return QColor(0, 0, 0); // the default colour
    case 4:
        return QColor(0, 255, 255); // aqua
    case 5:
    case 7:
        return QColor(128, 0, 128); // purple
    case 6:
        return QColor(0, 0, 128); // navy
    case 8:
        return QColor(128, 128, 0); // olive
    case 9:
        return QColor(0, 255, 0); // lime
    case 10:
        return QColor(255, 0, 255); // fuchsia
    case 11:
        return QColor(128, 128, 128); // grey
    case 12:
        return QColor(255, 0, 0); // red
    default: {
        // A colour value as the records keep it: blue in the high byte, red in the low one.
        const int v = 2 * index + 8421504;
        // Index 13 gives 8421530, which is 0x80809A, and so red 154, green 128 and blue 128. The
        // largest index used here is 52 (bar 50 of the second series); it raises red to 232, still
        // without a carry into green.
        return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    }
    }
}

ChartContent ChartContentFromGlobals() {
    core::Globals& g = core::g();
    ChartContent c;
    struct ZeroSecond {
        // Runs on leaving the function, by return or by exception, and so after the second series
        // has been copied.
        ~ZeroSecond() { core::g().ChartData2.Count = 0; }
    } zero;
    if (!g.SharedText4.isEmpty()) {
        c.year1 = g.SharedText3;
        c.year2 = g.SharedText4;
    }
    // The loops read entries 0 to count - 1, so the clamp keeps them within 50 entries: a count of
    // 60 draws 50 bars, and a negative one draws none.
    const int count = std::clamp(g.ChartData1.Count, 0, 50);
    for (int i = 1; i <= count; ++i)
        c.series1.push_back({g.ChartData1.Values[i - 1], g.ChartData1.Labels[i - 1], ChartColor(i)});
    if (g.ChartSource == 2) {
        // The second series takes its length from the first, so both fill the same categories. Its
        // colours are shifted by two: bar 1 has colour 3.
        for (int i = 1; i <= count; ++i)
            c.series2.push_back({g.ChartData2.Values[i - 1], g.ChartData1.Labels2[i - 1], ChartColor(i + 2)});
        c.legendVisible = false;
    }
    c.title = g.ChartData1.Title;
    c.foot = g.ChartData1.Foot;
    return c;
}

TfmGrafika1* TfmGrafika1::instance() {
    return theChart().instance();
}

TfmGrafika1* TfmGrafika1::pokaz() {
    // The constructor is private, so the holder gets a function made inside the class instead of
    // creating the window itself.
    return theChart().show([] { return new TfmGrafika1(); });
}

TfmGrafika1::TfmGrafika1() {
    setObjectName(QStringLiteral("TfmGrafika1"));
    setWindowTitle(QStringLiteral("Sprzedaż"));
    // Closing deletes the window, which is why closeEvent() has to make the holder forget it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* lay = new QVBoxLayout(this);
    gb1_ = new QWidget(this);
    auto* gl = new QHBoxLayout(gb1_);
    lRok1_ = new QLabel(gb1_);
    lRok2_ = new QLabel(gb1_);
    gl->addWidget(lRok1_);
    gl->addWidget(lRok2_);
    gb1_->hide();
    lay->addWidget(gb1_);
    chart_ = new QChart();
    chart_->setBackgroundBrush(Qt::white);
    // The view takes ownership of the chart.
    view_ = new QChartView(chart_, this);
    lay->addWidget(view_);
    edTytul_ = new QPlainTextEdit(this);
    edTytul_->setObjectName(QStringLiteral("edTytul"));
    edTytul_->hide();
    lay->addWidget(edTytul_);
    auto* row = new QHBoxLayout;
    auto* print = widgets::button(this, QStringLiteral("&Wydruk"), "btnWydruk");
    btnTytul_ = widgets::button(this, QStringLiteral("Wpisz inny &Tytuł"), "btnTytul");
    // State 1 means the title is only shown, 2 that it is being edited; ToggleTitleEdit() switches
    // between them.
    btnTytul_->setProperty("state", 1);
    auto* save = widgets::button(this, QStringLiteral("Zapisz wykres"), "btnZapisz");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    cb3D_ = new QCheckBox(QStringLiteral("3D"), this);
    cb3D_->setChecked(true);
    for (QWidget* w :
         {static_cast<QWidget*>(print), static_cast<QWidget*>(btnTytul_), static_cast<QWidget*>(save),
          static_cast<QWidget*>(cb3D_), static_cast<QWidget*>(exit)})
        row->addWidget(w);
    lay->addLayout(row);
    connect(btnTytul_, &QPushButton::clicked, this, &TfmGrafika1::ToggleTitleEdit);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(print, &QPushButton::clicked, this, [this] {
        QPrinter printer;
        QPrintDialog dlg(&printer, this);
        // A cancelled dialog returns before a painter is opened on the printer, so no print job is
        // started.
        if (core::interaction().execModal(dlg) != QDialog::Accepted) return;
        QPainter p(&printer);
        view_->render(&p);
    });
    connect(save, &QPushButton::clicked, this, [this] {
        QFileDialog dlg(this, QStringLiteral("Gdzie zapisac wykres"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("bmp"));
        if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
        SaveChart(dlg.selectedFiles().constFirst());
    });
    // Has to come after the widgets are built, since draw() writes to the labels and the chart.
    draw();
    resize(800, 600);
}

TfmGrafika1::~TfmGrafika1() = default;

void TfmGrafika1::closeEvent(QCloseEvent* e) {
    theChart().forget(this);
    QWidget::closeEvent(e);
}

void TfmGrafika1::draw() {
    content_ = ChartContentFromGlobals();
    if (!content_.year2.isEmpty()) {
        gb1_->show();
        lRok1_->setText(content_.year1);
        lRok2_->setText(content_.year2);
    }
    // Old series and axes go first, so a repeated call would not pile them up.
    chart_->removeAllSeries();
    for (QAbstractAxis* a : chart_->axes())
        chart_->removeAxis(a);
    QStringList categories;
    for (const ChartBar& b : content_.series1)
        categories << b.label;
    auto* axisX = new QBarCategoryAxis(chart_);
    axisX->append(categories);
    axisX->setTitleText(content_.foot);
    auto* axisY = new QValueAxis(chart_);
    chart_->addAxis(axisX, Qt::AlignBottom);
    chart_->addAxis(axisY, Qt::AlignLeft);
    // A set per bar, so that every bar has its own colour.
    auto addSeries = [&](const std::vector<ChartBar>& bars, const QString& name) {
        auto* s = new QStackedBarSeries(chart_);
        s->setName(name);
        s->setLabelsVisible(true);
        s->setLabelsFormat(QStringLiteral("@value"));
        for (size_t i = 0; i < bars.size(); ++i) {
            // Each set holds its own value at its own position and zeros elsewhere: values 5, 7, 9
            // become (5,0,0), (0,7,0), (0,0,9). Stacked, they leave one coloured bar per category.
            auto* set = new QBarSet(bars[i].label);
            for (size_t j = 0; j < bars.size(); ++j)
                *set << (i == j ? bars[i].value : 0.0);
            set->setColor(bars[i].color);
            s->append(set);
        }
        // A series can be attached only to axes of the chart it belongs to, so it is added before
        // the two calls below, and the axes were added earlier still.
        chart_->addSeries(s);
        s->attachAxis(axisX);
        s->attachAxis(axisY);
        return s;
    };
    addSeries(content_.series1, QStringLiteral("Series1"));
    if (!content_.series2.empty()) addSeries(content_.series2, QStringLiteral("Series2"));
    chart_->legend()->setVisible(content_.legendVisible);
    chart_->setTitle(content_.title);
}

QString TfmGrafika1::chartTitle() const {
    return chart_->title();
}
bool TfmGrafika1::is3D() const {
    return cb3D_->isChecked();
}

void TfmGrafika1::ToggleTitleEdit() {
    // The first press copies the title into the editor, the second puts the edited text back; the
    // chart keeps its old title in between.
    if (btnTytul_->property("state").toInt() == 1) {
        edTytul_->setPlainText(chart_->title());
        edTytul_->show();
        edTytul_->setFocus();
        btnTytul_->setText(QStringLiteral("Podstaw &Tytuł"));
        btnTytul_->setProperty("state", 2);
    } else {
        chart_->setTitle(edTytul_->toPlainText());
        edTytul_->hide();
        btnTytul_->setText(QStringLiteral("Wpisz inny &Tytuł"));
        btnTytul_->setProperty("state", 1);
    }
}

bool TfmGrafika1::SaveChart(const QString& fileName) {
    // Grabs the view as it is on screen, so the picture has the window's current size. The format
    // is fixed, so a name ending in another suffix still receives bitmap data.
    const QPixmap pm = view_->grab();
    if (!pm.save(fileName, "BMP")) {
        core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + fileName);
        return false;
    }
    return true;
}

} // namespace ui
