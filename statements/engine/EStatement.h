#pragma once
// The e-financial statement: the stored balance sheet ("BIL") and comparative
// income statement ("RWP") of one report number, with the firm's general
// information and accounting-policy texts kept among the definition rows,
// written as the ministry's XML structure of 2018-07-09 in złoty for a micro
// unit ("MIKRO", schema revision 1-2), a small unit ("MALA") or an other
// unit ("INNA", both revision 1-0).

#include "platform/data/OwnedList.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace statements {

// The codes of the definition rows that carry the general information.
inline constexpr const char* kPolicyCodes[] = {"P_7A", "P_7B", "P_7C", "P_7D"};

// The texts of the general information as the definition rows hold them.
struct EStatementInfo {
    QString nameAndSeat;       // "P_1A": firm name, voivodeship, county, commune, town (one a line)
    QString address;           // "P_1B": country, voivodeship, county, commune, street, house, flat, town,
                               // postal code, post office
    QString activities;        // "P_1C": one activity code (PKD) a line
    QString goingConcern;      // "P_5A": empty or "true"/"tak" means yes
    QString noThreats;         // "P_5B": likewise
    QString threatDescription; // "P_5C"
    QStringList policies;      // "P_7A" .. "P_7D"
};
EStatementInfo ReadEStatementInfo(fb::Database& db);

// Writes the four policy texts (captions: the labels they are entered under)
// and, the first time, the rows of the general information; one row per code.
void SavePolicyTexts(fb::Database& db, const QStringList& texts, const QStringList& captions);

// The patterns in the order the window offers them ("jakaFirma" is the index).
inline constexpr const char* kPatterns[] = {"INNA", "MALA", "MIKRO"};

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

// ---- assigning codes to definition rows from a list ----

// Every definition row with its code (TYPRAP, ID, E_SPR, OPIS, LP, KOLUMNA,
// KLUCZ) by type, column and LP, with the read transaction it lives in.
class CodeMappingList {
public:
    explicit CodeMappingList(fb::Database& db);

    data::DataSet& dataSet() { return list_.dataSet(); }
    // Opens the rows again, the cursor on the row of a key (the first when 0 or gone).
    void open(int key = 0);
    void close();

private:
    data::OwnedList list_;
};

// A line of the list "eSPR.csv": the code before ";", the description after
// it (trimmed, as long as a definition row's description can be).
struct CodeLine {
    QString code;
    QString description;
};
CodeLine ParseCodeLine(const QString& line);
// The index of the next line holding "*" after `from`; -1 when there is none.
int GroupEnd(const QStringList& lines, int from);
// "xx.csv": the code of line `from` with the description of each line from it up to `end`.
QByteArray GroupFileText(const QStringList& lines, int from, int end);

void SetRowCode(fb::Database& db, int key, const QString& code);
void SetRowCodeAndDescription(fb::Database& db, int key, const QString& code, const QString& description);
// A new definition row of a type and column carrying a code; answers its key.
int AddCodedRow(fb::Database& db, const QString& type, int column, const QString& code,
                const QString& description);

} // namespace statements
