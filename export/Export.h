#pragma once
// Export of a dataset's rows to a spreadsheet (XLSX, or the same workbook
// under an .XLS name), to CSV and text files with ";" between values, and
// to a dBase table, with the Polish letters of the flat files in the chosen
// code page. The window "Eksport do XLS" gathers the options; this runs them.

#include "platform/db/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace data {
class DataSet;
}

namespace dataexport {

enum class Format { Xlsx, Xls, Dbf, Csv, Txt };
enum class Letters { Win1250, Mazovia, Latin };

// "XLSX", "XLS", "DBF", "CSV", "TXT".
QString FormatName(Format f);
// The file name after a format is chosen: its extension becomes the
// format's (".XLSX"...); a name without one gets it.
QString NameForFormat(const QString& fileName, Format f);
// The checks of "Start kopiowania": completes a spreadsheet name and answers
// the message that refuses a wrong one (empty when the name is accepted).
QString CheckFileName(Format f, QString& fileName);

// The fields offered for the export: every visible field by its upper-cased
// name in dataset order, without WYBOR, with NAZWAMAG after MAGAZYN and
// NAZWAKIER after KIERUNEK.
QStringList OfferedFields(const data::DataSet& ds);

// A text in the chosen code page (from Unicode through Windows-1250).
QByteArray EncodeText(const QString& text, Letters letters);

using Row = QHash<QString, fb::Value>; // values by upper-case field name
using Rows = std::vector<Row>;

struct Options {
    Format format = Format::Xlsx;
    Letters letters = Letters::Win1250;
    bool trailingSemicolon = false; // "Dodać ; na końcu": Tak
    // Dates of CSV and text files as YYYYMMDD, the form the DOS programs read.
    bool compactDates = false;
    // DBF text fields as wide as their columns (another program's layout),
    // not as the grid shows them.
    bool columnWidths = false;
    QString folder;
    QString fileName;   // as checked by CheckFileName
    QStringList fields; // the ticked names, in list order
    // "FKPIONOWE": ledger lines below each account; "ANALIZAFA": invoices
    // below each contractor.
    QString formCommand;
    // "CSV_FAKTORING": dates with "-"; "OKRESYNAL": period headings.
    QString pickListQuery;

    // The heading of a period column, by the LP its name carries ("OKRES3" -> "3").
    std::function<QString(const QString& lp)> periodHeading;
    // The name of a warehouse or direction code (NAZWAMAG, NAZWAKIER).
    std::function<QString(const QString& code)> directionName;
    // FKPIONOWE: the ledger lines of an account in the active month
    // (REJ, LP_REJ, DATA, NR_DOWODU, NUMFAK, TRESC, KWOTA_WN, KWOTA_MA).
    std::function<Rows(const QString& account)> ledgerLines;
    // ANALIZAFA: the invoices of a contractor line (DATA_FAKTURY, NR_FAKTURY,
    // TERM_ZAPL, RAZEM_NAL, BIEZACE and the OKRES... columns), given the
    // line's values by upper-case field name (KOD, and AKWIZYTOR where the
    // lines are split by sales agent).
    std::function<Rows(const QHash<QString, fb::Value>& line)> invoices;
    // Called with the running row number (1-based).
    std::function<void(int row)> progress;
};

// Fills the database look-ups the options leave empty: direction names from
// KIERUNKI, the active month's ledger lines of FK_<year>, and the invoices of
// a contractor line from the given statement (each :NAME parameter bound to
// the line's field of that name).
void UseDatabaseLookups(Options& o, const QString& invoiceSql);

struct Result {
    bool ok = false;
    QString path;  // the file written
    QString error; // why nothing was written
};

// Writes the file from the dataset's first row on. Nothing is left at the
// path when it fails.
Result Export(data::DataSet& ds, const Options& o);

// The whole dataset in a workbook at path (the list of the modal query
// viewer): the upper-cased field names in the first row, every row below,
// NAZWAMAG and NAZWAKIER left empty under their headings.
Result WriteListSheet(data::DataSet& ds, const QString& path);

// The path a format's writer uses for the checked name in the folder
// (CSV and TXT replace everything after the name's first point).
QString TargetPath(const Options& o);

} // namespace dataexport
