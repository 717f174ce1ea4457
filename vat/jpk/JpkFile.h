#pragma once
// The JPK audit file of the VAT registers read into the intermediate file
// "ImpJpk.CSV": one line per sales or purchase row, 53 columns separated by
// ";", in Windows-1250 with CR LF. Both layouts are read: the newer one with
// the rows inside "Ewidencja" (document marks and GTU codes), and the older
// one with the rows directly under the root.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace vat::jpk {

// One row of the file; every field is text as the file gives it.
struct JpkRow {
    QString kind; // "S" sales, "Z" purchase
    QString number;
    QString country;
    QString contractor;
    QString name;
    QString address;
    QString document;
    QString firstDate;
    QString secondDate;
    QString gtu;   // two-digit codes, each followed by ","
    QString marks; // document marks, each followed by ","
    // K values by their number (10 to 50); K_10 to K_16 are "0" when absent.
    std::array<QString, 51> k;
    // Empties the row; K_10 to K_16 become "0".
    void clear();
};

// What a file gave: its rows in document order, the period of its header and
// the errors met while reading (each shown as two texts).
struct JpkReading {
    std::vector<JpkRow> rows;
    QString fromText; // DataOd as written
    QString toText;   // DataDo as written
    int year = 0;     // Rok of the header, 0 when absent
    int month = 0;    // Miesiac
    QStringList errors;
    // A file that is no XML document at all.
    QString parseError;
    // A JPK of another kind (JPK_FA, JPK_KR, JPK_WB...) or no JPK at all,
    // chosen by mistake: the refusal naming its kind; nothing is read.
    QString refusal;
};

JpkReading ReadJpk(const QByteArray& xml);

// The text of a field as the intermediate file holds it: a ";" or a line
// break would shift the following columns, so each becomes a blank.
QString CsvField(const QString& text);
// One line of the intermediate file (without its line end): the register
// column is salesRegister for a sales row, purchaseRegister for a purchase.
QString CsvLine(const JpkRow& row, int salesRegister, int purchaseRegister);
// The whole intermediate file: each line ended by CR LF, in Windows-1250.
QByteArray CsvFile(const std::vector<JpkRow>& rows, int salesRegister, int purchaseRegister);

// The text the settings page offers when "ImpJpk.ini" does not exist.
QString DefaultSettingsText();

} // namespace vat::jpk
