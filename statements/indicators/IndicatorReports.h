#pragma once
// What the indicators print: the value list of the active month or of
// several months (TfmQrWydrWskFK), and the user's rich-text reports (DWWFK)
// in which "[group.number]" and "[group.number:field]" stand for values of
// the active month.

#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QTextDocument;

namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace statements::indicators {

// ---- the value printout ----

// The title of the active month's printout: the group caption, " za miesiąc:",
// the month's name, "." and the year.
QString MonthTitle(const QString& groupCaption, const QString& period);

// The list of values with one amount column per field (KWOTA, or KWOTA_mm
// per month): ID indented by its level in the tree, rows of the first level
// of each ten thousand in bold.
class TfmQrWydrWskFK {
public:
    // Copies LP, ID, OPIS and the amount fields of every row of the dataset.
    TfmQrWydrWskFK(data::DataSet& rows, const QStringList& amountFields, const QString& title,
                   const QString& company);
    report::Report& layout() { return report_; }

private:
    report::MemoryDataSource source_;
    report::Report report_;
};

// The indentation of an ID by the level of its number.
QString IndentedId(int lp, const QString& id);
// Whether a row prints bold: a number of 10000 or more whose second digit is 0.
bool PrintedBold(int lp);

// The amount fields of a list of several months ("KWOTA_" + mm), in their order.
QStringList AmountFieldsOf(data::DataSet& rows);
// Prints the rows through the statements' preview; a failure is shown.
void PrintIndicators(data::DataSet& rows, const QStringList& amountFields, const QString& title);

// ---- rich-text reports ----

// The text that replaces one reference (its content without the brackets),
// read from the group's values of the period.
QString ReferenceText(fb::Database& db, const QString& period, const QString& content);
// Replaces every reference of every line of the document by what
// reference(content) gives; the rest of each line is kept with its look.
void FillReportTemplate(QTextDocument& doc, const std::function<QString(const QString&)>& reference);

struct Template {
    int key = 0;
    int nr = 0;
    QString opis;
    QString tresc; // the RTF text as stored
};
// The template of a key; key 0 in the answer when there is none.
Template ReadTemplate(fb::Database& db, int key);
// Inserts (key 0) or updates the template in one transaction and answers
// its key; throws on a refusal.
int SaveTemplate(fb::Database& db, const Template& t);
void DeleteTemplate(fb::Database& db, int key);

// The workstation's template file ("WFK" + workstation + ".RTF" in its temporary folder).
QString TemplateFile();
// Writes the template of the key, its references filled for the period, to
// the template file; false after showing why it could not.
bool WriteFilledTemplate(fb::Database& db, int key, const QString& period);

// Fills the template of the key for the period and hands the file to the preview.
void PrintReport(fb::Database& db, int key, const QString& period);

// The text "Wstaw wskaźnik" inserts for an indicator.
QString InsertedReference(const QString& group, int lp, const QString& opis);

} // namespace statements::indicators
