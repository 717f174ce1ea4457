#pragma once
// The e-financial statement of a micro unit: the stored balance sheet ("BIL")
// and comparative income statement ("RWP") of one report number, with the
// firm's general information and accounting-policy texts kept among the
// definition rows, written as the ministry's XML structure of 2018-07-09
// (schema revision 1-2 in złoty).

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace fb {
class Database;
}

namespace statements {

// The codes of the definition rows that carry the general information.
inline constexpr const char* kPolicyCodes[] = {"P_7A", "P_7B", "P_7C", "P_7D"};

// The texts of the general information as the definition rows hold them.
struct EStatementInfo {
    QString nameAndSeat;       // "P_1A": firm name, voivodeship, county, commune, town (one a line)
    QString address;           // "P_1B": country, voivodeship, county, commune, street, house, flat, town,
                               // postal code, post office
    QString goingConcern;      // "P_5A": empty or "true"/"tak" means yes
    QString noThreats;         // "P_5B": likewise
    QString threatDescription; // "P_5C"
    QStringList policies;      // "P_7A" .. "P_7D"
};
EStatementInfo ReadEStatementInfo(fb::Database& db);

// Writes the four policy texts (captions: the labels they are entered under)
// and, the first time, the rows of the general information; one row per code.
void SavePolicyTexts(fb::Database& db, const QStringList& texts, const QStringList& captions);

struct EStatementRequest {
    QString pattern = QStringLiteral("MIKRO");
    QString period; // "YYYY.MM": the report number of both statements
    QDate from;
    QDate to;
    QDate drawnUp;
    QString nip;
    QString companyName; // the name when "P_1A" holds none
    bool skipZeros = false;
    // The code list of the pattern as text: a code of a statement part is
    // written only when it holds part + ";" + code; empty writes no amounts.
    QString codeList;
};

// The file's name under the program folder: "xml/spra" + pattern + "_" + year + ".xml".
QString EStatementFileName(const QString& pattern, const QString& period);
// The code a statement row is written under in a pattern.
QString EStatementCode(const QString& pattern, const QString& code);

// The whole XML document (UTF-8). Throws fb::Error when a query is refused.
QByteArray BuildEStatementXml(fb::Database& db, const EStatementRequest& request);

} // namespace statements
