#pragma once
// The report preview: every printout is shown here before it goes to paper,
// a PDF file or an e-mail. Pages are laid out once when the window opens
// and drawn at the chosen zoom.

#include "platform/report/Page.h"
#include "platform/report/Report.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace printing {

class PageView;

class TfmPodglad : public QDialog {
    Q_OBJECT
public:
    // Lays the report out; throws report::ReportError for a layout that cannot print.
    explicit TfmPodglad(report::Report& report, QWidget* parent = nullptr);
    explicit TfmPodglad(const report::CompositeReport& reports, QWidget* parent = nullptr);
    ~TfmPodglad() override;

    // Shows the preview of a report modally; a layout that cannot print is
    // reported. Answers whether the pages were printed or saved to a PDF file.
    static bool Pokaz(report::Report& report);
    static bool Pokaz(const report::CompositeReport& reports);
    // Prints a report on the default printer without showing it; a failure is
    // reported. Answers whether it was printed.
    static bool PrintDirectly(report::Report& report);
    // The pages went to a printer or a PDF file while the preview was open.
    bool delivered() const { return delivered_; }

    const QString& documentName() const { return documentName_; }
    // The layouts shown.
    const report::CompositeReport& reports() const { return reports_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<report::Page>& pages() const { return pages_; }
    int currentPage() const { return page_; } // 0-based
    void setCurrentPage(int index);
    int zoom() const { return zoom_; }
    // The printer the print actions use (kept between them).
    QPrinter& printer();

public slots:
    void PrintClick();
    void PrintSetupClick();
    void SaveClick();
    void btnEmailClick();
    void ToolButton2Click(); // zoom in
    void ToolButton3Click(); // zoom out
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();

private:
    void FormCreate();
    void showPage();
    bool printOn(QPrinter& printer);
    void applyDuplex();

    report::CompositeReport reports_;
    std::vector<report::Page> pages_;
    QString documentName_;
    int page_ = 0;
    int zoom_ = 100;
    bool delivered_ = false;
    std::unique_ptr<QPrinter> printer_;

    QScrollArea* scroll_ = nullptr;
    PageView* view_ = nullptr;
    QLabel* pagePanel_ = nullptr;
    QLabel* namePanel_ = nullptr;
};

} // namespace printing
