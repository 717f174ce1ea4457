#pragma once
// "Zawartość faktury": the lines of one invoice as the stock documents of its
// year hold them and, when the caller hands them over, its payments. Shown
// modally; the heading names the invoice.

#include <QDate>
#include <QDialog>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QPlainTextEdit;

namespace data {
class DataSet;
}
namespace receivables::contractor {
class InvoiceContents;
}
namespace widgets {
class DBGrid;
}

namespace receivables {

class TfmTrescFa : public QDialog {
    Q_OBJECT
public:
    // The invoice whose payments the box shows.
    struct Payments {
        int kod = 0;
        QDate invoiceDate;
        QString numfak;
    };
    TfmTrescFa(int kod, const QString& numfak, const QDate& invoiceDate,
               const std::optional<Payments>& payments = std::nullopt, QWidget* parent = nullptr);
    ~TfmTrescFa() override;

    // Shows the window modally and frees it when closed.
    static void ShowModal(int kod, const QString& numfak, const QDate& invoiceDate,
                          const std::optional<Payments>& payments = std::nullopt);
    // Opened by name: the contractor in ChosenContractorCode, the number in
    // ExportFileName, the date in RangeDateFrom.
    static void Pokaz();

    QLabel* Heading() const { return heading_; }
    widgets::DBGrid* DBGrid1() const { return grid_; }
    QGroupBox* PaymentsBox() const { return paymentsBox_; }
    QPlainTextEdit* Memo() const { return memo_; }
    data::DataSet& Lines();
    bool hasLines() const { return hasLines_; }

private:
    std::unique_ptr<contractor::InvoiceContents> contents_;
    QLabel* heading_;
    widgets::DBGrid *grid_, *paymentsGrid_;
    QGroupBox* paymentsBox_;
    QPlainTextEdit* memo_;
    bool hasLines_ = false;
};

} // namespace receivables
