#pragma once
// The interest note as it is sent to the debtor (Tqr_NotyOds) and the
// summaries of a date's proposed or issued notes, by invoice or as sums per
// contractor and note (TfmQrNotyProp), laid out on the report engine. The
// note's texts are the rich-text templates 203 (the sender's stamp), 210 (the
// header) and 211 (the closing text).

#include "platform/data/FieldFilter.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "receivables/interest/dNotyOdsetkowe.h"

namespace receivables {

constexpr int kNoteStampTemplate = 203;
constexpr int kNoteHeaderTemplate = 210;
constexpr int kNoteClosingTemplate = 211;

// One printed line of a note: result rows that agree in the date, the
// invoice, its due date, the days of delay and the payment date print as one
// line with summed amounts.
struct NoteRow {
    QDate invoiceDate;
    QString invoice;
    QDate due;
    int days = 0;
    QDate paidOn;
    core::Decimal value, paid, interest;
};
QList<NoteRow> ReadNoteRows(fb::Database& db, InterestSide side, const QDate& date, int contractor,
                            const QString& number);

struct NoteLetter {
    QString number;
    QDate date;
    int kod = 0;
    QString nip, nazwa, nazwa2;
    QString postalLine, streetLine;
    // The templates as HTML (empty: nothing printed).
    QString stampHtml, headerHtml, closingHtml;
};

// "Słownie: " and the first line of the amount in Polish words.
QString NoteTotalInWords(const core::Decimal& total);

class Tqr_NotyOds : public report::Report {
public:
    Tqr_NotyOds(const QList<NoteRow>& rows, const NoteLetter& letter);
    const core::Decimal& total() const { return total_; }

private:
    report::MemoryDataSource source_;
    core::Decimal total_{0, 2};
};

// The statement of the per-contractor sums over the side's result rows under
// a row condition ("where ..."): one row per date, contractor, name, group
// and note number, each invoice's value counted once.
QString PerContractorSumsSql(InterestSide side, const QString& rowCondition);
// "Where DATA=:xData", with " and nr_noty<>''" for issued notes and
// " And (" + the filter + ")" when there is one.
QString SummaryRowCondition(TdmNotyOdsetkowe::SummaryKind kind, const data::FieldFilter& filter);
// The summary's title with the date of its first row (blank without rows).
QString SummaryTitle(TdmNotyOdsetkowe::SummaryKind kind, const QDate& firstRowDate);

class TfmQrNotyProp : public report::Report {
public:
    // Reads the open rows as they stand: the result rows (by invoice) or the
    // per-contractor sums (QrSumy).
    TfmQrNotyProp(data::DataSet& rows, TdmNotyOdsetkowe::SummaryLayout layout, const QString& titleText,
                  const QString& companyName);

private:
    void byInvoice(const QString& titleText, const QString& companyName);
    void perContractor(const QString& titleText, const QString& companyName);
    void pageHeading(const QString& titleText, const QString& companyName);

    report::MemoryDataSource source_;
};

} // namespace receivables
