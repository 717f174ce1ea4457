#pragma once
// Payment demands in English over TEMP_WALR3: one letter per contractor with
// his unsettled invoices, a total per currency, and either the fixed texts
// or the firm's own heading and closing (rich texts kept as RTF) with the
// contractor's data put in place of their placeholders.

#include "platform/report/Report.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>

class QTextDocument;

namespace fb {
class Database;
class Value;
} // namespace fb

namespace payments {

struct DemandRequest {
    int kod = 0;                // 0: every contractor of the work table
    QStringList invoiceNumbers; // the chosen invoices, or all
    QString operatorName;
    QString topMargin = QStringLiteral("45"), bottomMargin = QStringLiteral("30");
    QString companyName;
    bool blankSender = false;
    QDate today;
    bool definedTexts = false;   // the heading and closing below instead of the fixed texts
    QByteArray heading, closing; // RTF
};

// "Pages:" of a letter of n invoice lines with the default margins; blank otherwise.
QString PageEstimate(int lines, bool defaultMargins);
// The margins are the defaults when their texts begin with "45" and "30".
bool DefaultMargins(const QString& top, const QString& bottom);
// A margin text as millimetres; nullopt when it is no number.
std::optional<double> MarginMm(const QString& text);

// Puts the contractor's data (KARTOD's columns by upper-case name) in place of
// the first occurrence of each placeholder.
void FillDemandPlaceholders(QTextDocument& doc, const QHash<QString, fb::Value>& contractor);

// The letters; the contractors' rows are read from main, the invoices from temp.
std::unique_ptr<report::Report> MakeDemandLetters(fb::Database& main, fb::Database& temp,
                                                  const DemandRequest& r);

} // namespace payments
