// The workbook reader of card settlements (SpreadsheetML): the worksheets
// "Przelew", "Zdarzenie biznesowe" and "Transakcja", one row per data row.

#include "bank/cards/CardFiles.h"
#include "bank/cards/CardSettlement.h"
#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "platform/db/Statements.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace bank::cards {

namespace {

// Ties one worksheet to the TYP its rows get, the header text that marks its heading row and the
// TEMP_POLCARD column of each cell. lastColumn must not be smaller than the number of fields,
// because a row is written once lastColumn cells are collected and the cells are then indexed by
// field position.
struct Sheet {
    const char* name;
    const char* kind;
    const char* marker;
    bool markerContained; // the marker is part of the header text, not all of it
    int lastColumn;       // the row is written at this column
    // The fields of columns 1.., empty where a column is not stored.
    std::vector<const char*> fields;
};

// A field's position is its cell's position, so an unstored column keeps its place as an empty
// string, like the second one of Transakcja. Przelew names 7 fields for 7 columns and Zdarzenie
// biznesowe 17 for 17, while Transakcja names 18 for 27, and KWOTA is not among them.
const Sheet kSheets[] = {
    {"Przelew",
     "PRZEL",
     "Kwota należna",
     false,
     7,
     {"TYP_REK", "NR_PRZEL", "DATA", "KWOTA", "OBROT", "PROWIZJA", "KWOTA_NALEZ"}},
    {"Zdarzenie biznesowe",
     "ZB",
     "Adres",
     false,
     17,
     {"TYP_REK", "NR_ZBIORCZY", "NR_ZBIORCZY_ACCEPT", "DATA", "OBROT", "KWOTA", "KWOTA_NALEZ", "PROWIZJA",
      "KWOTA_SUR", "KWOTA_TOW", "NR_PUNKTU", "NR_PUNKTU_OLD", "TEKST", "NAZWA", "NAZWA_SKROT", "MIASTO",
      "ADRES"}},
    {"Transakcja",
     "TRANS",
     "Liczba towar",
     true,
     27,
     {"TYP_REK", "", "NR_KARTY", "NR_DOK", "TYP_TRANS", "DATA", "KWOTA_NALEZ", "OBROT", "PROWIZJA",
      "NR_PUNKTU", "NR_ZAMOW", "NR_TRANS", "TEKST", "KOD_AUTORYZACJI", "SYSTEM_KARTY", "PRODUKT_KARTY",
      "KWOTA_SUR", "KWOTA_TOW"}},
};

// These columns are bound as decimals with four places; an amount column left out of this list
// would be bound as plain text.
const char* const kAmounts[] = {"KWOTA", "OBROT", "PROWIZJA", "KWOTA_NALEZ", "KWOTA_SUR", "KWOTA_TOW"};

bool isAmount(const QString& field) {
    for (const char* a : kAmounts)
        if (field == QLatin1String(a)) return true;
    return false;
}

// YYYY-MM-DD or DD-MM-YYYY by the place of the first separator; else no date.
fb::Value xmlDate(const QString& text) {
    // The place of the first non-digit picks the layout and the parts are then cut at fixed
    // places: 2024-03-15 has it at 4 and 15-03-2024 at 2, and both give the same day. Text after
    // the tenth character, such as a time, is ignored. 20240315 has no separator and a month of 13
    // fails isValid, so both give an empty value.
    const QString t = text.trimmed();
    int sep = -1;
    for (int i = 0; i < t.size(); ++i)
        if (!t.at(i).isDigit()) {
            sep = i;
            break;
        }
    QDate d;
    if (sep == 4)
        d = QDate(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
    else if (sep == 2)
        d = QDate(t.mid(6, 4).toInt(), t.mid(3, 2).toInt(), t.mid(0, 2).toInt());
    return d.isValid() ? fb::Value(d) : fb::Value();
}

// The data rows of a worksheet: each row's Data texts in order.
using SheetRows = QList<QStringList>;

// Reads the worksheet at the reader's Worksheet element.
SheetRows readRows(QXmlStreamReader& xml) {
    SheetRows rows;
    // Counts the open elements, the Worksheet itself included, so the loop stops at that element's
    // own end and leaves the reader in place for the next worksheet.
    int depth = 1;
    QStringList* row = nullptr;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (xml.name() == QLatin1String("Row")) {
                rows.append(QStringList());
                // Taken anew after each append, since growing the list may move its elements.
                row = &rows.last();
            } else if (xml.name() == QLatin1String("Data") && row) {
                *row << xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // readElementText has already consumed the end tag of Data, so the branch below
                // does not see it and the level is taken back here.
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (xml.name() == QLatin1String("Row")) row = nullptr;
        }
    }
    // A parse error also ends the loop, with the rows gathered so far; ReadXmlFile finds it
    // through hasError before it writes anything.
    return rows;
}

} // namespace

// Finds the layout by the exact worksheet name, builds one INSERT and executes it for each
// complete row; a worksheet of another name is passed over. It works in the caller's transaction
// and reports a server error through errorFlag, so the caller must test the flag before
// committing.
void CardSettlement::ReadXmlWorksheet(fb::Transaction& tr, const QString& name,
                                      const QList<QStringList>& rows) {
    const Sheet* sheet = nullptr;
    for (const Sheet& s : kSheets)
        if (name == QString::fromUtf8(s.name)) sheet = &s;
    if (!sheet) return;
    QStringList columns;
    for (const char* f : sheet->fields)
        if (*f) columns << QString::fromLatin1(f);
    // For Transakcja 27 > 18 holds, so KWOTA joins the statement here and is bound as zero for
    // each row; the other two sheets already have it among their fields.
    if (sheet->lastColumn > static_cast<int>(sheet->fields.size())) columns << QStringLiteral("KWOTA");
    QStringList names = columns;
    names << QStringLiteral("TYP") << QStringLiteral("PLIK") << QStringLiteral("NR_PACZKI");
    QStringList values;
    for (const QString& n : names)
        values << u':' + n;
    fb::Query insert(db_, tr);
    insert.setSql(QStringLiteral("INSERT INTO TEMP_POLCARD (") + names.join(u',') +
                  QStringLiteral(") VALUES (") + values.join(u',') + u')');
    const QString marker = QString::fromUtf8(sheet->marker);
    const auto write = [&](const QStringList& cells) {
        for (int c = 0; c < static_cast<int>(sheet->fields.size()); ++c) {
            const QString field = QString::fromLatin1(sheet->fields[static_cast<size_t>(c)]);
            if (field.isEmpty()) continue;
            const QString& text = cells.at(c);
            if (field == QLatin1String("DATA"))
                insert.setParam(field, xmlDate(text));
            else if (isAmount(field))
                insert.setParam(field, LenientAmount(text).rescaled(4));
            else if (field == QLatin1String("NR_KARTY"))
                insert.setParam(field, MaskCardNumber(text));
            else
                insert.setParam(field, text);
        }
        if (sheet->lastColumn > static_cast<int>(sheet->fields.size()))
            insert.setParam(QStringLiteral("KWOTA"), core::Decimal(0, 4));
        insert.setParam(QStringLiteral("TYP"), QString::fromLatin1(sheet->kind));
        insert.setParam(QStringLiteral("PLIK"), key);
        insert.setParam(QStringLiteral("NR_PACZKI"), packageNumber);
        insert.execute();
    };
    try {
        for (const QStringList& row : rows) {
            // The column counter restarts on the header marker, so the header writes nothing.
            QStringList cells;
            for (const QString& text : row) {
                cells << text;
                // The marker is tested before the count: when the seventh header text of Przelew
                // is the marker, the list is emptied and the test for 7 below fails.
                if (sheet->markerContained ? text.contains(marker) : text == marker) cells.clear();
                // Equality writes a row at the moment the count is reached; a shorter row writes
                // nothing and the cells beyond it are not stored.
                if (cells.size() == sheet->lastColumn) write(cells);
            }
        }
    } catch (const fb::Error& e) {
        // The worksheet ends here; the others are still read, the read is rolled back.
        core::interaction().message(e.text());
        errorFlag = true;
    }
}

bool CardSettlement::ReadXmlFile(const CardReadOptions& options) {
    const QString path = options.path;
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    core::WaitCursor hourglass;
    // ReadXmlWorksheet only raises the flag, so one left by an earlier read has to be cleared
    // here.
    errorFlag = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        core::interaction().message(QStringLiteral("Nie można odczytać pliku ") + path + u'\n' +
                                    file.errorString());
        return false;
    }
    QXmlStreamReader xml(&file);
    // The whole workbook is parsed into memory before the transaction opens, so a malformed file
    // leaves the table and the key as they were.
    QList<std::pair<QString, SheetRows>> sheets;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Worksheet")) {
            QString name;
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == QLatin1String("Name")) name = a.value().toString();
            sheets.append({name, readRows(xml)});
        }
    }
    if (xml.hasError()) {
        core::interaction().message(QStringLiteral("Błąd w pliku ") + path + u'\n' + xml.errorString());
        return false;
    }
    // Closed before finishRead, which has MarkProcessed work on the same path.
    file.close();

    const QString previousKey = key;
    // Set before the delete and the inserts, as both use key for PLIK.
    key = XmlFileKey(path, YearDigits());
    fb::Transaction tr(db_);
    try {
        // Rows stored under this key by an earlier read go first, so a second read does not double
        // them; a rollback brings them back.
        deleteRows(tr, false);
        for (const auto& [name, rows] : sheets)
            ReadXmlWorksheet(tr, name, rows);
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        errorFlag = true;
    }
    if (errorFlag) {
        tr.rollback();
        key = previousKey;
        return false;
    }
    return finishRead(tr, path, static_cast<int>(FileKind::Xml), QStringLiteral("Wczytano"));
}

} // namespace bank::cards
