/*
 * Turns a chosen set of contractors or beneficiaries into one SELECT and hands its rows to the DBF
 * or CSV writer. RunContractorExport checks the request, builds the select list and the condition,
 * reads all rows in a read-only transaction and only then writes the file. Contractor columns pass
 * only if ExportColumns offers them; the remembered choice of a target is kept apart, as one text
 * line. After a DBF for a target other than MerkatSoft, startDosImport may add the batch file and
 * start it.
 */
#include "takeover/exchange/ContractorExport.h"

#include "base/interaction/Interaction.h"
#include "base/model/DefinicjaTabeli.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/PathMapping.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "core/writer/dZapis.h"
#include "export/Export.h"
#include "net/Programs.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "schema/checks/dStartBazy.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVariant>

namespace takeover::exchange {

namespace {

const QString kKoniec = QStringLiteral("Koniec");
const QString kBadSql = QStringLiteral("Zła składnia SQL");

// The trade program's own columns, offered only where this installation exchanges with it.
const QStringList kTradeColumns{
    QStringLiteral("NR_KONTR"),  QStringLiteral("KONTR_NAD"),  QStringLiteral("NPLATNIK"),
    QStringLiteral("NPLATNIKC"), QStringLiteral("DATA_PRZEJ"), QStringLiteral("PLATFORMA"),
    QStringLiteral("RODZ_KTH"),  QStringLiteral("STATUS1"),    QStringLiteral("K5"),
    QStringLiteral("K7_EDI"),    QStringLiteral("TRAVIK")};
// Left out of every export here: the one-argument ExportColumns, which RunContractorExport asks,
// passes contractColumns as false.
const QStringList kContractColumns{
    QStringLiteral("NAZWASWR"),   QStringLiteral("NAZ_ETYK"),   QStringLiteral("NR_KOL_TRA"),
    QStringLiteral("ODLEGLOSC"),  QStringLiteral("ODL_PKT"),    QStringLiteral("MIN_LOG"),
    QStringLiteral("UPUST_MARK"), QStringLiteral("CZYUMOWA07"), QStringLiteral("NR_UMOWY"),
    QStringLiteral("DATA_UMOWY"), QStringLiteral("POTR_WAGA"),  QStringLiteral("DOPLATA")};

// A text of at most width characters under its own name.
QString textOf(const QString& column, int width) {
    // Cut first, then cast, because Firebird refuses a cast of text longer than the target: NIP
    // with width 40 gives CAST(SUBSTRING(NIP FROM 1 FOR 40) AS VARCHAR(40)) AS NIP.
    const QString w = QString::number(width);
    return QStringLiteral("CAST(SUBSTRING(") + column + QStringLiteral(" FROM 1 FOR ") + w +
           QStringLiteral(") AS VARCHAR(") + w + QStringLiteral(")) AS ") + column;
}

// Entry i of both lists speaks of the same column, and the field must equal the name the select
// item gives it.
struct Selection {
    QStringList select; // the select list
    QStringList fields; // the file's fields, in order
};

// The contractor columns of the DBF: the DOS program's own names and kinds
// where it differs from the trade program, and its two bank fields at the end.
Selection dbfSelection(const QStringList& columns, bool sibling) {
    Selection s;
    for (const QString& c : columns) {
        QString item = c;
        QString field = c;
        if (c == u"STATUS1") {
            // An inactive contractor is marked so in the trade program.
            item = QStringLiteral("CASE WHEN NIEAKTYWNY=1 THEN 3 ELSE STATUS1 END AS STATUS1");
        } else if (!sibling) {
            // A renamed column changes its alias and its field together; with only one changed,
            // the file's field list would name a column the result does not have.
            if (c == u"TERM_ZAPL") {
                item = QStringLiteral("TERM_ZAPL AS TERMZAP");
                field = QStringLiteral("TERMZAP");
            } else if (c == u"ILEKOPII") {
                item = QStringLiteral("ILEKOPII AS ILEEGZEM");
                field = QStringLiteral("ILEEGZEM");
            } else if (c == u"GRUPA" || c == u"WYRKONTA") {
                item = QStringLiteral("CAST(") + c + QStringLiteral(" AS INTEGER) AS ") + c;
            } else if (c == u"REGION") {
                item = QStringLiteral("CAST(REGION AS VARCHAR(15)) AS REGION");
            } else if (c == u"NIP") {
                item = textOf(c, 40);
            }
        }
        s.select << item;
        s.fields << field;
    }
    if (!sibling) {
        // Both are empty in every row; the cast gives the bare NULL a text type and a width.
        s.select << QStringLiteral("CAST(NULL AS VARCHAR(60)) AS NAZWABANKU")
                 << QStringLiteral("CAST(NULL AS VARCHAR(40)) AS KONTO");
        s.fields << QStringLiteral("NAZWABANKU") << QStringLiteral("KONTO");
    }
    return s;
}

Selection beneficiarySelection() {
    Selection s;
    // The list is fixed, so the ticked columns play no part for beneficiaries. A column added here
    // must be added to fields at the same place.
    s.select << QStringLiteral("CAST(KOD AS INTEGER) AS KOD")
             << QStringLiteral("CAST(NR_BENEFC AS INTEGER) AS NR_BENEFC")
             << textOf(QStringLiteral("NAZWA"), 50) << textOf(QStringLiteral("NAZWA_CD"), 50)
             << textOf(QStringLiteral("TYP"), 2) << textOf(QStringLiteral("ADRES"), 40)
             << textOf(QStringLiteral("ADRES_CD"), 40) << textOf(QStringLiteral("NAZWABANKU"), 50)
             << textOf(QStringLiteral("KONTO"), 40) << textOf(QStringLiteral("NR_BANKU"), 10);
    s.fields = QStringList{QStringLiteral("KOD"),      QStringLiteral("NR_BENEFC"),  QStringLiteral("NAZWA"),
                           QStringLiteral("NAZWA_CD"), QStringLiteral("TYP"),        QStringLiteral("ADRES"),
                           QStringLiteral("ADRES_CD"), QStringLiteral("NAZWABANKU"), QStringLiteral("KONTO"),
                           QStringLiteral("NR_BANKU")};
    return s;
}

bool hasZorvProgram(const QString& folder) {
    // Name filters of QDir ignore case by default, so ZORV.EXE is found on a case-sensitive disk
    // too.
    return !QDir(folder).entryList({QStringLiteral("zorv.exe")}, QDir::Files).isEmpty();
}

} // namespace

const char* const kDosRunnerKey = "PROGRAM_SQLDOS";

QStringList ExportColumns(const schema::TDefinicjaTabeli& kartod, bool siblingExchange,
                          bool contractColumns) {
    QStringList out;
    for (const schema::Tpole& f : kartod.Fields()) {
        // Upper case here lets the two exclusion lists and the names the caller ticked be compared
        // as plain strings.
        const QString n = f.Name.toUpper();
        if (!siblingExchange && kTradeColumns.contains(n)) continue;
        if (!contractColumns && kContractColumns.contains(n)) continue;
        if (!out.contains(n)) out << n;
    }
    return out;
}

// Without a definition of KARTOD the answer is empty, and RunContractorExport then stops a
// contractor export with the bad-SQL message.
QStringList ExportColumns(bool siblingExchange) {
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    const auto def = start.Definition(QStringLiteral("KARTOD"));
    // No installation option adds the contract and route columns to the exchange.
    return def ? ExportColumns(*def, siblingExchange, false) : QStringList();
}

int RememberedColumnsNumber(ExportTarget target) {
    // The number follows the enum's value, so reordering ExportTarget would hand stored choices to
    // other targets.
    return 70 + static_cast<int>(target);
}

QString RememberedColumnsText(const QStringList& ticked) {
    QString text = QStringLiteral(";");
    for (const QString& n : ticked)
        text += n + u';';
    return text;
}

bool RememberedColumnTicked(const QString& text, const QString& column) {
    // The semicolons on both sides keep a name from matching inside a longer one: ;NAZWASWR; holds
    // NAZWA but not ;NAZWA; with its closing semicolon.
    return text.toUpper().contains(u';' + column.toUpper() + u';');
}

QString ReadRememberedColumns(core::TdmBazaFB& dm, ExportTarget target) {
    QString text;
    dm.ReadText(RememberedColumnsNumber(target), text);
    return text.trimmed();
}

void StoreRememberedColumns(core::TdmZapis& writer, ExportTarget target, const QStringList& ticked) {
    writer.SaveTextLine(RememberedColumnsNumber(target), 0, 0, QString(), RememberedColumnsText(ticked));
}

QByteArray DosBatchText(const QString& folder, const QString& dbfName) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:\\\\"));
    // Characters the command interpreter reads as more than a name.
    static const QRegularExpression unsafe(QStringLiteral("[&|<>^%\"!\\x00-\\x1f]"));
    // An empty answer means refusal. The folder must start with letter, colon and backslash, since
    // the cuts below rely on these three characters.
    if (!drive.match(folder).hasMatch() || unsafe.match(folder).hasMatch()) return {};
    // The name must be bare: a space would split it into two arguments, and a path would lead out
    // of the folder changed to.
    if (dbfName.isEmpty() || unsafe.match(dbfName).hasMatch() || dbfName.contains(u'\\') ||
        dbfName.contains(u'/') || dbfName.contains(u':') || dbfName.contains(u' '))
        return {};
    // C:\DANE\ZORV with KTH.dbf gives the lines C:, CD \DANE\ZORV and ZORV 888 KTH.dbf; left(1) is
    // the drive letter and mid(3) drops the first three characters. The drive line comes first
    // because CD alone does not change the current drive.
    const QString text = folder.left(1) + QStringLiteral(":\r\nCD \\") + folder.mid(3) +
                         QStringLiteral("\r\nZORV 888 ") + dbfName + QStringLiteral("\r\n");
    return dataexport::EncodeText(text, dataexport::Letters::Latin);
}

QString DosRunnerSetting() {
    QVariant v;
    core::ParamStore().ReadStationValue(QString::fromLatin1(kDosRunnerKey), QString(), core::KindString, v);
    return v.toString().trimmed();
}

int DosLetters() {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QStringLiteral("LITERY_DOS"), QStringLiteral("SPRZEDAZ"), 0,
                                       core::KindInteger, v);
    return v.toInt();
}

namespace {

// The batch file that lets the DOS program read the file, and its start.
void startDosImport(const ContractorExport& e, const QString& localFolder, const QString& dbfName,
                    const ExportEvents& events, ExportResult& r) {
    // Nothing below runs unless zorv.exe lies in the export folder; with no askDosImport handler
    // the import goes ahead unasked.
    if (!hasZorvProgram(localFolder)) return;
    if (events.askDosImport && !events.askDosImport()) return;
    // The batch text takes the folder as stored, the Windows path the DOS program sees, while the
    // file itself is written through localFolder, the mapped path.
    const QByteArray text = DosBatchText(e.folder, dbfName);
    if (text.isEmpty()) {
        core::interaction().message(QStringLiteral("Nie utworzono pliku SqlDos.bat: katalog ") + e.folder +
                                    QStringLiteral(" lub nazwa pliku ") + dbfName +
                                    QStringLiteral(" nie nadaje się do programu ZORV DOS"));
        return;
    }
    const QString batch = QDir(localFolder).filePath(QStringLiteral("SqlDos.bat"));
    QString error;
    if (!core::writeFileAtomically(batch, text, &error)) {
        core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + batch +
                                    QStringLiteral(": ") + error);
        return;
    }
    // Set before the start is tried: the batch file stays in place if no program is configured or
    // its start fails.
    r.batchWritten = true;
    const QString program = DosRunnerSetting();
    if (program.isEmpty()) return;
    const net::Outcome started = net::StartProgram(program, {batch});
    if (!started.ok)
        core::interaction().message(QStringLiteral("Nie można uruchomić programu ") + program +
                                    QStringLiteral(": ") + started.error);
}

} // namespace

ExportResult RunContractorExport(core::TdmBazaFB& dm, const ContractorExport& e, const ExportEvents& events) {
    ExportResult r;
    const QString name = e.fileName.trimmed();
    if (name.isEmpty()) {
        r.message = QStringLiteral("Nie wpisano nazwy pliku");
        return r;
    }
    // Beneficiaries exist only as DBF; a CSV request with that target exports contractors from
    // KARTOD.
    const bool beneficiaries = e.format == ExportFormat::Dbf && e.target == ExportTarget::Beneficiaries;
    if (beneficiaries && e.choice == ExportChoice::ChangedSince) {
        r.message = QStringLiteral("Mozna wybrac tylko zakres albo warunek");
        return r;
    }
    // Only the offered names become columns of the statement.
    const QStringList offered = ExportColumns(e.siblingExchange);
    QStringList columns;
    for (const QString& c : e.columns)
        if (offered.contains(c.toUpper())) columns << c.toUpper();
    if (!beneficiaries && columns.isEmpty()) {
        r.message = kBadSql;
        return r;
    }
    const std::optional<QString> local = core::MapStoredPath(e.folder.trimmed());
    if (!local) {
        r.message = QStringLiteral("Nieprawidłowy katalog: ") + e.folder;
        return r;
    }

    Selection sel;
    if (beneficiaries)
        sel = beneficiarySelection();
    else if (e.format == ExportFormat::Dbf)
        sel = dbfSelection(columns, e.siblingExchange);
    else
        sel.select = sel.fields = columns;

    const QString from =
        beneficiaries ? QStringLiteral(" from BENEF where ") : QStringLiteral(" from KARTOD where ");
    QString where;
    fb::Params params;
    const QString typed = e.condition.trimmed();
    // D1 stands twice in the text but is bound once by name; the code range includes both ends.
    switch (e.choice) {
    case ExportChoice::ChangedSince:
        where = QStringLiteral("DATA_WPR>=:D1 OR DATA_AKT>=:D1");
        params.append({QStringLiteral("D1"), e.since});
        break;
    case ExportChoice::CodeRange:
        where = QStringLiteral("KOD>=:ODKOD and KOD<=:DOKOD");
        params.append({{QStringLiteral("ODKOD"), e.fromCode}, {QStringLiteral("DOKOD"), e.toCode}});
        break;
    // The brackets keep an OR in the typed text together, and the line break before the closing
    // one ends a trailing -- comment that would swallow the bracket and ORDER BY.
    case ExportChoice::Condition:
        if (typed.isEmpty()) {
            r.message = kBadSql;
            return r;
        }
        where = u'(' + typed + QStringLiteral("\n)");
        break;
    }
    const QString sql = QStringLiteral("Select ") + sel.select.join(QStringLiteral(", ")) + from + where +
                        QStringLiteral(" ORDER BY KOD");
    if (e.choice == ExportChoice::Condition) {
        const QString operation = QStringLiteral("EKSPORT KARTOD");
        // The refusal is shown where it is found.
        if (core::RefusedTypedCondition(dm, operation, sql, typed)) return r;
        core::LogStatementToRead(dm, operation, sql);
    }

    // A typed condition reads, never writes.
    fb::Transaction tr(dm.IBDatabaseZORV(), fb::ReadOnlyOptions());
    data::DataSet ds;
    ds.setDatabase(&dm.IBDatabaseZORV(), &tr);
    ds.setSql(sql);
    data::bind(ds, params);
    try {
        ds.open();
        // Fetching inside the try catches an error that the server raises on a later row, before
        // any file is begun.
        ds.fetchAll();
    } catch (const fb::Error& ex) {
        ds.close();
        if (tr.active()) tr.rollback();
        r.message = kBadSql + QStringLiteral("\n") + ex.textFromSecondLine();
        return r;
    }

    dataexport::Options o;
    o.format = e.format == ExportFormat::Dbf ? dataexport::Format::Dbf : dataexport::Format::Csv;
    // Mazovia needs both DBF and dosLetters 0; CSV is written with Latin whatever the setting.
    o.letters = e.format == ExportFormat::Dbf && e.dosLetters == 0 ? dataexport::Letters::Mazovia
                                                                   : dataexport::Letters::Latin;
    o.trailingSemicolon = true;
    o.compactDates = true;
    o.columnWidths = true;
    o.folder = *local;
    // A typed name KTH gives KTH.dbf or KTH.csv; beneficiaries go to SQLBenef.dbf, though the
    // typed name must still not be empty.
    o.fileName = (beneficiaries ? QStringLiteral("SQLBenef") : name) +
                 (e.format == ExportFormat::Dbf ? QStringLiteral(".dbf") : QStringLiteral(".csv"));
    o.fields = sel.fields;
    // The user may have left out either column, so the progress text first finds out what the
    // statement selected.
    const bool hasCode = ds.findField(QStringLiteral("KOD")) != nullptr;
    const bool hasName = ds.findField(QStringLiteral("NAZWA")) != nullptr;
    o.progress = [&](int row) {
        if (!events.progress) return;
        QString text = QString::number(row);
        if (hasCode) text += QStringLiteral("  ") + ds.value(QStringLiteral("KOD")).toString();
        if (hasName) text += u' ' + ds.value(QStringLiteral("NAZWA")).toString();
        events.progress(text);
    };
    const dataexport::Result written = dataexport::Export(ds, o);
    ds.close();
    if (tr.active()) tr.rollback();
    if (!written.ok) {
        r.message = written.error;
        return r;
    }
    r.path = written.path;
    // The name comes from the written path, not from e.fileName, so the batch names SQLBenef.dbf
    // for beneficiaries.
    if (e.format == ExportFormat::Dbf && e.target != ExportTarget::MerkatSoft)
        startDosImport(e, *local, QFileInfo(written.path).fileName(), events, r);
    // A batch file that failed or a program that did not start was already told and does not undo
    // the export.
    r.ok = true;
    r.message = kKoniec;
    return r;
}

} // namespace takeover::exchange
