#pragma once
// The chart window "Sprzedaż": a bar chart of up to two series that the
// caller puts into ChartData1 (and, with ChartSource 2, ChartData2).

#include <QColor>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QLabel;
class QWidget;

class QChart;
class QChartView;

namespace ui {

// The colour of the bar of a 1-based index.
QColor ChartColor(int index);

struct ChartBar {
    double value = 0;
    QString label;
    QColor color;
};
// What the chart draws, taken from the chart records.
struct ChartContent {
    std::vector<ChartBar> series1, series2;
    bool legendVisible = true;
    QString title, foot;
    QString year1, year2; // the year labels, shown when year2 is set
};
// Reads the records (and empties ChartData2's count, also on error).
ChartContent ChartContentFromGlobals();

class TfmGrafika1 : public QWidget { // NOLINT(cppcoreguidelines-virtual-class-destructor): one instance,
                                     // destroyed by itself
    Q_OBJECT
public:
    // Shows the window: an open one comes to the front as it is.
    static TfmGrafika1* pokaz();
    static TfmGrafika1* instance();

    const ChartContent& content() const { return content_; }
    QChart* Chart1() const { return chart_; }
    QString chartTitle() const;
    bool is3D() const;
    void ToggleTitleEdit(); // "Wpisz inny &Tytuł"
    QPlainTextEdit* edTytul() const { return edTytul_; }
    QPushButton* btnTytul() const { return btnTytul_; }
    // "Zapisz wykres" to the given file (a bitmap).
    bool SaveChart(const QString& fileName);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    TfmGrafika1();
    ~TfmGrafika1() override;
    void draw();
    ChartContent content_;
    QChart* chart_;
    QChartView* view_;
    QPlainTextEdit* edTytul_;
    QPushButton* btnTytul_;
    QCheckBox* cb3D_;
    QWidget* gb1_;
    QLabel *lRok1_, *lRok2_;
};

} // namespace ui
