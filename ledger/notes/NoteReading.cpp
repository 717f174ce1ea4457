/*
 * Reads notes from NOTA_FK or NOTA_FKGM into the ledger table of the year. A reading runs inside a
 * core::Save: the closed month is refused, then one EXECUTE BLOCK deletes the earlier reading,
 * inserts the lines, marks the note and logs the action, so these steps stand or fall together.
 * Single readings and runs over several registers share that path and rebuild the month's balances
 * afterwards. The remaining functions show a note, total it and list the registers to choose from.
 */
#include "ledger/notes/NoteReading.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/RegisterType.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "ledger/notes/SheetNotes.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <stdexcept>

namespace ledger::notes {

namespace {

// Lines read from trade-side notes carry this mark in KOMPUTER.
constexpr int kReadMark = 432;

QString noteTable(NoteKind kind) {
    return kind == NoteKind::Warehouse ? QStringLiteral("NOTA_FKGM") : QStringLiteral("NOTA_FK");
}

// The rows of the note: NOTA_FKGM by period and register, NOTA_FK also by its TYP.
QString noteRows(NoteKind kind, const QString& alias = QString()) {
    // The same text serves inside the EXECUTE BLOCK, where :ROKMC_N and :PREJ are its inputs, and
    // in FirstNoteDocument, which binds them by name. Renaming either one means changing both
    // places.
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    QString w = a + QStringLiteral("ROKMC = :ROKMC_N AND ") + a + QStringLiteral("REJ = :PREJ");
    if (kind != NoteKind::Warehouse)
        w = a + QStringLiteral("TYP = ") + QString::number(NoteType(kind)) + QStringLiteral(" AND ") + w;
    return noteTable(kind) + (alias.isEmpty() ? QString() : u' ' + alias) + QStringLiteral(" WHERE ") + w;
}

// False makes ReadingBlock put NUMPOFAK into NR_DOK; true lets the value read from the note, or
// the block's empty preset, go through.
bool keepsRowDocumentNumber(NoteKind kind) {
    switch (kind) {
    case NoteKind::Sales:
        return false;
    case NoteKind::Purchase:
        return core::KeepsPurchaseNoteDocumentNumber() || core::UsesSheetNotes();
    default:
        return true;
    }
}

// The cost-type columns that the note table and the year's table both hold.
QStringList costTypeColumns(fb::Database& db, fb::Transaction& tr, NoteKind kind,
                            const QString& ledgerTable) {
    // Both tables are checked because the block selects these columns from one and inserts them
    // into the other; a name unknown to either would fail the whole statement. A name added here
    // also needs a variable declared in ReadingBlock.
    QStringList out;
    if (!core::UsesExtendedTradeNotes()) return out;
    fb::Catalogue cat(db, tr);
    for (const QString& c : {QStringLiteral("RO_KO1"), QStringLiteral("RO_KO2"), QStringLiteral("RO_KO")})
        if (cat.column(noteTable(kind), c) && cat.column(ledgerTable, c)) out << c;
    return out;
}

QString programName() {
    // "FK " and five characters make eight, the exact length of the block's PPROGRAM VARCHAR(8).
    return core::LogsNoteReadingWithVersion() ? QStringLiteral("FK ") + core::ProgramVersionText().left(5)
                                              : QStringLiteral("FK");
}

// One note read in the writer's transaction; throws on any failure.
SheetReading sheetReading(const NoteRequest& rq);

void runReading(core::Save& save, const NoteRequest& rq) {
    const SheetReading sheet = sheetReading(rq);
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    // The closed month is refused before the block is built, inside the same transaction that will
    // write the lines.
    save.refuseClosed(rq.activePeriod);
    // A table name cannot be a bound parameter, so the year is joined into the SQL text and goes
    // through checkedYear first.
    const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, rq.year);
    fb::Query q(db, tr);
    // Names such as :KONTO in the block are its own variables. With the parameter check off they
    // are not taken for query parameters, and only the question marks of the header are bound, by
    // position.
    q.setParamCheck(false);
    q.setSql(ReadingBlock(rq.kind, table, costTypeColumns(db, tr, rq.kind, table), sheet));
    // The positions follow the header of the block: 0 PREJ, 1 PROKMC, 2 PDATA0, 3 ROKMC_N, 4
    // PPROGRAM. A change to the header has to be repeated here.
    q.setParam(0, rq.registerNo);
    q.setParam(1, rq.activePeriod);
    q.setParam(2, core::ZeroDate());
    q.setParam(3, rq.notePeriod);
    q.setParam(4, programName());
    // PDOC is in the header only under this same condition; binding it otherwise would address a
    // parameter that does not exist.
    if (sheet.on) q.setParam(5, rq.typedDocument.trimmed().left(33));
    q.execute();
}

SheetReading sheetReading(const NoteRequest& rq) {
    SheetReading s;
    // The other flags depend on this one, so for every kind but Other they are all false and the
    // block has no sheet steps.
    s.on = rq.kind == NoteKind::Other && core::UsesSheetNotes();
    s.typedDocument = s.on && !rq.typedDocument.trimmed().isEmpty();
    s.salesSummary = s.on && rq.salesSummary;
    // The summary register itself is excluded, so reading it neither rebuilds REJSPRZ nor makes
    // ReadNote start a further reading.
    s.rebuildRegister = s.salesSummary && rq.registerNo != kSummaryRegister;
    return s;
}

} // namespace

std::optional<NoteKind> KindOf(const QString& registerKind) {
    const QString k = registerKind.trimmed().toUpper();
    if (k == QLatin1String("S")) return NoteKind::Sales;
    if (k == QLatin1String("Z")) return NoteKind::Purchase;
    if (k == QLatin1String("M")) return NoteKind::Warehouse;
    if (k == QLatin1String("D")) return NoteKind::Other;
    if (k == QLatin1String("RMK")) return NoteKind::Accruals;
    return std::nullopt;
}

int NoteType(NoteKind kind) {
    switch (kind) {
    case NoteKind::Sales:
        return 2;
    case NoteKind::Purchase:
        return 1;
    case NoteKind::Other:
        return 9;
    case NoteKind::Accruals:
        return 55;
    case NoteKind::Warehouse:
        break;
    }
    // Warehouse notes have a table of their own that is queried without TYP, so this 0 is not used
    // as a filter there.
    return 0;
}

// The ROBR value of the inserted ledger lines. It differs from NoteType: Other and Accruals have
// note types 9 and 55 but both get 0 here.
int LineRobr(NoteKind kind) {
    return kind == NoteKind::Purchase ? 1 : kind == NoteKind::Sales ? 2 : 0;
}

bool IsNotePeriod(const QString& text) {
    // Both ends are anchored and the month needs two digits: "2024.09" passes, "2024.9" and
    // "2024.13" do not.
    static const QRegularExpression re(QStringLiteral("^\\d{4}\\.(0[1-9]|1[0-2])$"));
    return re.match(text).hasMatch();
}

void SetUpNote(data::DataSet& ds, const NoteRequest& rq) {
    const bool extended = core::UsesExtendedTradeNotes();
    // The year becomes part of a table name, so the joined name is checked before it enters the
    // SQL. The table is joined with LEFT JOIN below, which keeps note lines whose account it
    // lacks; their NAZWA is then null.
    const QString konta = core::checkedIdentifier(QStringLiteral("KONTA") + rq.year);
    QString s;
    if (rq.kind == NoteKind::Warehouse) {
        s = QStringLiteral("Select N.REJ,N.LP_REJ,N.MAGAZYN,N.KONTO,K.NAZWA,N.KWOTA_WN,N.KWOTA_MA,N.NUMFAK,"
                           "N.NR_DOWODU,N.TRESC,N.DATA,N.FLAGA");
        if (extended) s += QStringLiteral(",N.RO_KO2,N.RO_KO,N.RO_KO1");
        s += QStringLiteral(" From NOTA_FKGM N LEFT JOIN ") + konta +
             QStringLiteral(" K ON N.KONTO=K.KONTO Where N.ROKMC=:ROKMC AND N.REJ=:REJ");
    } else {
        s = QStringLiteral("Select N.REJ,N.LP_REJ,N.KONTO,K.NAZWA,N.KWOTA_WN,N.KWOTA_MA,N.NUMFAK");
        if (rq.kind != NoteKind::Accruals) s += QStringLiteral(",N.NUMPOFAK");
        if (rq.kind == NoteKind::Purchase && core::KeepsPurchaseNoteDocumentNumber())
            s += QStringLiteral(",N.NR_DOK");
        s += QStringLiteral(",N.NR_DOWODU,N.TRESC,N.DATA");
        if (rq.kind != NoteKind::Accruals) s += QStringLiteral(",N.KOD,N.MAGAZYN");
        s += QStringLiteral(",N.FLAGA");
        if (extended) s += QStringLiteral(",N.RO_KO2");
        s += QStringLiteral(" From NOTA_FK N LEFT JOIN ") + konta +
             QStringLiteral(" K ON N.KONTO=K.KONTO Where N.TYP=") + QString::number(NoteType(rq.kind)) +
             QStringLiteral(" AND N.ROKMC=:ROKMC AND N.REJ=:REJ");
    }
    // FirstNoteDocument sorts by the same two columns, so the document it finds belongs to the top
    // of the list shown here. Keep the two in step.
    s += QStringLiteral(" ORDER BY N.DATA,N.LP_REJ");
    // The data set is closed before its statement changes and is left closed; opening it is up to
    // the caller, as ShownNote::open does.
    ds.close();
    ds.setSql(s);
    ds.setParam(QStringLiteral("ROKMC"), rq.notePeriod);
    ds.setParam(QStringLiteral("REJ"), rq.registerNo);
}

void ShownNote::open(const NoteRequest& rq) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        SetUpNote(ds, rq);
        ds.open();
    });
}

void OpenWarehouseRegisters(data::OwnedList& list) {
    list.openOrThrow(WarehouseRegistersSql());
}

void OpenSeveralRegisters(data::OwnedList& list, NoteKind kind) {
    list.openOrThrow(SeveralRegistersSql(kind));
}

NoteTotals ReadTotals(fb::Database& db, const NoteRequest& rq) {
    QString where = QStringLiteral(" WHERE ROKMC = :ROKMC AND REJ = :REJ");
    if (rq.kind != NoteKind::Warehouse)
        where += QStringLiteral(" AND TYP = ") + QString::number(NoteType(rq.kind));
    // A sum without GROUP BY returns one row even when the note has no lines, with both sums null.
    const auto row =
        fb::readRow(db,
                    QStringLiteral("Select Sum(Kwota_wn) As Kwota_wn,Sum(Kwota_Ma) As Kwota_Ma From ") +
                        noteTable(rq.kind) + where,
                    {{QStringLiteral("ROKMC"), rq.notePeriod}, {QStringLiteral("REJ"), rq.registerNo}});
    NoteTotals t;
    if (row) {
        t.debit = row->at(0).toMoney();
        t.credit = row->at(1).toMoney();
    }
    return t;
}

// The block in ReadingBlock carries the same prefixes and codes as SQL text, so a change is needed
// in both. They differ for other accounts: here the answer is nothing, there a line keeps the code
// of the line before it.
std::optional<int> SummaryColumnCode(const QString& account) {
    if (account.startsWith(QLatin1String("249"))) return 909;
    if (account.startsWith(QLatin1String("221"))) return 907;
    if (account.startsWith(QLatin1String("732"))) return 906;
    return std::nullopt;
}

QString FirstNoteDocument(fb::Database& db, const NoteRequest& rq) {
    const auto row =
        fb::readRow(db,
                    QStringLiteral("SELECT FIRST 1 NR_DOWODU FROM ") + noteRows(rq.kind) +
                        QStringLiteral(" ORDER BY DATA, LP_REJ"),
                    {{QStringLiteral("ROKMC_N"), rq.notePeriod}, {QStringLiteral("PREJ"), rq.registerNo}});
    // An empty string can mean that the note has no lines or that its first line has no document
    // number.
    return row ? row->at(0).toString().trimmed() : QString();
}

// The statement is put together in the order it will run: header and variables, deletion of the
// earlier reading, the loop that inserts the lines, the flag on the note, the log entry and, for a
// summary, the sales register. costTypeColumns must name columns present in both tables, as the
// function of that name ensures.
QString ReadingBlock(NoteKind kind, const QString& ledgerTable, const QStringList& costTypeColumns,
                     const SheetReading& sheet) {
    const bool warehouse = kind == NoteKind::Warehouse;
    // This type is used for the document number variables and for PDOC; a blank setting falls back
    // to VARCHAR(40).
    const QString nr = core::g().InvoiceNumberType.trimmed().isEmpty()
                           ? QStringLiteral("VARCHAR(40)")
                           : core::g().InvoiceNumberType.trimmed();
    // One package number is drawn at the start and shared by the lines, unless a summary draws
    // further ones. The presets matter because an unassigned variable is null: a warehouse note
    // does not select KOD, NUMPOFAK or NR_DOK, and the cost-type columns may be absent, yet the
    // INSERT still names the first three.
    QString s =
        QStringLiteral(
            "EXECUTE BLOCK (PREJ INTEGER = ?, PROKMC VARCHAR(7) = ?, PDATA0 DATE = ?, ROKMC_N VARCHAR(7) = "
            "?,\n"
            "  PPROGRAM VARCHAR(8) = ?%2)\n"
            "AS\n"
            "DECLARE VARIABLE NR_PACZKI INTEGER;\n"
            "DECLARE VARIABLE ND %1;\n"
            "DECLARE VARIABLE REJ INTEGER;\n"
            "DECLARE VARIABLE LP_REJ INTEGER;\n"
            "DECLARE VARIABLE KONTO VARCHAR(25);\n"
            "DECLARE VARIABLE KWOTA_WN NUMERIC(18,2);\n"
            "DECLARE VARIABLE KWOTA_MA NUMERIC(18,2);\n"
            "DECLARE VARIABLE NUMFAK %1;\n"
            "DECLARE VARIABLE NUMPOFAK %1;\n"
            "DECLARE VARIABLE NR_DOK %1;\n"
            "DECLARE VARIABLE NR_DOWODU %1;\n"
            "DECLARE VARIABLE TRESC VARCHAR(250);\n"
            "DECLARE VARIABLE DATA DATE;\n"
            "DECLARE VARIABLE KOD INTEGER;\n"
            "DECLARE VARIABLE RO_KO VARCHAR(6);\n"
            "DECLARE VARIABLE RO_KO1 VARCHAR(10);\n"
            "DECLARE VARIABLE RO_KO2 INTEGER;\n"
            "DECLARE VARIABLE PREVFAK %1;\n"
            "DECLARE VARIABLE KOL_REJ INTEGER;\n"
            "DECLARE VARIABLE G_PACZKA INTEGER;\n"
            "DECLARE VARIABLE G_SUMA NUMERIC(18,2);\n"
            "DECLARE VARIABLE X_N23 NUMERIC(18,4);\n"
            "DECLARE VARIABLE X_N8 NUMERIC(18,4);\n"
            "DECLARE VARIABLE X_N5 NUMERIC(18,4);\n"
            "DECLARE VARIABLE X_N0 NUMERIC(18,4);\n"
            "DECLARE VARIABLE X_N NUMERIC(18,4);\n"
            "DECLARE VARIABLE X_V NUMERIC(18,4);\n"
            "DECLARE VARIABLE X_V23 NUMERIC(18,4);\n"
            "DECLARE VARIABLE X_V8 NUMERIC(18,4);\n"
            "DECLARE VARIABLE X_V5 NUMERIC(18,4);\n"
            "BEGIN\n"
            "  NR_PACZKI = GEN_ID(GEN_KLUCZYK, 1);\n"
            "  KOD = 0; RO_KO2 = 0; RO_KO = ''; RO_KO1 = ''; NUMPOFAK = ''; NR_DOK = ''; TRESC = ' ';\n"
            "  KOL_REJ = 0; ND = '';\n")
            .arg(nr, sheet.on ? QStringLiteral(", PDOC %1 = ?").arg(nr) : QString());
    // Earlier readings go first: the lines read from the note's documents
    // (an accrual note: every line read into the register and period).
    const QString removeLines =
        QStringLiteral("DELETE FROM %1 WHERE ROKMC = :PROKMC AND REJ = :PREJ AND RODZ_REK = 5")
            .arg(ledgerTable);
    // In each branch the deletion is limited to RODZ_REK = 5, the value the INSERT below writes,
    // so other lines of the register stay. It has to come before the loop, or it would remove the
    // lines just inserted.
    if (kind == NoteKind::Accruals) {
        s += QStringLiteral("  ") + removeLines + QStringLiteral(";\n");
    } else if (sheet.typedDocument) {
        // Only the typed document is replaced; readings of the same register and period under
        // other numbers remain.
        s += QStringLiteral("  ") + removeLines + QStringLiteral(" AND NR_DOWODU = :PDOC;\n");
    } else {
        // Each document number in the note is cleared once. IS NOT DISTINCT FROM also matches null
        // with null; with a plain equals sign, lines without a number would survive and be doubled
        // by the next reading.
        s += QStringLiteral("  FOR SELECT DISTINCT NR_DOWODU FROM ") + noteRows(kind) +
             QStringLiteral(" INTO :ND DO\n    ") + removeLines +
             QStringLiteral(" AND NR_DOWODU IS NOT DISTINCT FROM :ND;\n");
    }
    // The two lists are matched by position, so a column added to one needs its variable at the
    // same place in the other.
    QString cols = QStringLiteral("REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NUMFAK, NR_DOWODU, TRESC, DATA");
    QString into =
        QStringLiteral(":REJ, :LP_REJ, :KONTO, :KWOTA_WN, :KWOTA_MA, :NUMFAK, :NR_DOWODU, :TRESC, :DATA");
    if (!warehouse) {
        cols += QStringLiteral(", NUMPOFAK, NR_DOK, KOD");
        into += QStringLiteral(", :NUMPOFAK, :NR_DOK, :KOD");
    }
    for (const QString& c : costTypeColumns) {
        cols += QStringLiteral(", ") + c;
        into += QStringLiteral(", :") + c;
    }
    // A summary's packages and column codes follow the order of its rows.
    s += QStringLiteral("  FOR SELECT ") + cols + QStringLiteral(" FROM ") + noteRows(kind) +
         (sheet.salesSummary ? QStringLiteral(" ORDER BY LP_REJ, KLUCZ") : QString()) +
         QStringLiteral("\n    INTO ") + into + QStringLiteral("\n  DO BEGIN\n");
    // Overwrites the number from the note in every line, so that a later reading under the same
    // typed number finds and deletes these lines.
    if (sheet.typedDocument) s += QStringLiteral("    NR_DOWODU = :PDOC;\n");
    // Rows with NUMFAK A, A, B give two packages: the first A differs from the still null PREVFAK
    // and draws a number, the second keeps it, B draws the next. KOL_REJ likewise carries over:
    // accounts starting 249 and then 400 both get 909.
    if (sheet.salesSummary)
        s += QStringLiteral(
            "    IF (NUMFAK IS DISTINCT FROM PREVFAK) THEN NR_PACZKI = GEN_ID(GEN_KLUCZYK, 1);\n"
            "    PREVFAK = NUMFAK;\n"
            "    IF (KONTO STARTING WITH '249') THEN KOL_REJ = 909;\n"
            "    ELSE IF (KONTO STARTING WITH '221') THEN KOL_REJ = 907;\n"
            "    ELSE IF (KONTO STARTING WITH '732') THEN KOL_REJ = 906;\n");
    // After the loop ND holds the document number of the last line read, which the register
    // rebuild below uses when no number was typed.
    s += QStringLiteral("    ND = NR_DOWODU;\n");
    if (kind == NoteKind::Sales || (kind == NoteKind::Purchase && !keepsRowDocumentNumber(kind)))
        s += QStringLiteral("    NR_DOK = NUMPOFAK;\n");
    if (core::BlanksEmptyNoteText())
        s += QStringLiteral("    IF (CHAR_LENGTH(TRIM(COALESCE(TRESC, ''))) = 0) THEN TRESC = ' ';\n");
    // Gathered separately from cols because KOL_REJ is computed in the loop and not selected from
    // the note.
    QString extraCols, extraValues;
    if (sheet.salesSummary) {
        extraCols += QStringLiteral(", KOL_REJ");
        extraValues += QStringLiteral(", :KOL_REJ");
    }
    for (const QString& c : costTypeColumns) {
        extraCols += QStringLiteral(", ") + c;
        extraValues += QStringLiteral(", :") + c;
    }
    // Both extra lists begin with a comma, or are empty, so they can follow the last fixed item
    // directly: the closing "5%3" is the value 5 for RODZ_REK and then the extra values. PDATA0,
    // the zero date, fills the correction and payment dates.
    s += QStringLiteral(
             "    INSERT INTO %1 (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS,\n"
             "      SYM_WAL, TYP_FK, NR_DOWODU, NUMFAK, NUMPOFAK, NR_DOK, ZLECENIE, DATA, DATA_FAKTURY,\n"
             "      DATA_WPLYWU, DATA_FAKOR, DATA_ZAPL, TERM_ZAPL, DATA_WPISU, TRESC, KOD, KOMPUTER, "
             "OPERATOR,\n"
             "      NR_PACZKI, WSK, ROBR, SYMBOL_DOK, RODZ_REK%2)\n"
             "    VALUES (0, :PROKMC, :REJ, :LP_REJ, :KONTO, :KWOTA_WN, :KWOTA_MA, 0, 0, '', '1', "
             ":NR_DOWODU,\n"
             "      :NUMFAK, :NUMPOFAK, :NR_DOK, '', :DATA, :DATA, :DATA, :PDATA0, :PDATA0, :PDATA0,\n"
             "      CURRENT_TIMESTAMP, :TRESC, :KOD, %4, LEFT(CURRENT_USER, 12), :NR_PACZKI, 0, %5, 'PK',\n"
             "      5%3);\n"
             "  END\n")
             .arg(ledgerTable, extraCols, extraValues, QString::number(kReadMark),
                  QString::number(LineRobr(kind)));
    // Everything after the first WHERE of noteRows is reused, so the rows marked are those the
    // loop read. For a purchase note that is TYP = 1 with the period and register.
    s += QStringLiteral("  UPDATE ") + noteTable(kind) + QStringLiteral(" SET FLAGA = 1 WHERE ") +
         noteRows(kind).section(QStringLiteral(" WHERE "), 1) + QStringLiteral(";\n");
    // Written in the same block as the lines, so a reading that is rolled back leaves no log
    // entry.
    s +=
        QStringLiteral("  INSERT INTO COROBIL (OPERATOR, KIEDY, PROGRAM, OPERACJA, OPIS)\n"
                       "    VALUES (LEFT(CURRENT_USER, 12), CURRENT_TIMESTAMP, :PPROGRAM, 'WCZYTANIE NOTY',\n"
                       "      'Wczytanie noty do FK. MC:' || :PROKMC || ' Rejestr:' || :PREJ);\n");
    if (sheet.rebuildRegister) {
        // The sales register of the document, one row per package of its lines.
        if (sheet.typedDocument) s += QStringLiteral("  ND = :PDOC;\n");
        // The document's rows are deleted and built again from the ledger lines just inserted,
        // with WARTOSC as the sum of KWOTA_WN per group. The second loop then fills the net and
        // tax amounts from the note, matched by NUMFAK. Its TYP = 9 is NoteType of Other, the one
        // kind for which sheet readings are switched on.
        s += QStringLiteral(
                 "  DELETE FROM REJSPRZ WHERE ROKMC = :PROKMC AND REJ = :PREJ AND NR_DOK = :ND;\n"
                 "  FOR SELECT NR_PACZKI, TRESC, DATA, NUMFAK, SUM(KWOTA_WN) FROM %1\n"
                 "    WHERE ROKMC = :PROKMC AND REJ = :PREJ AND NR_DOWODU = :ND\n"
                 "    GROUP BY NR_PACZKI, TRESC, DATA, NUMFAK, NR_DOWODU\n"
                 "    INTO :G_PACZKA, :TRESC, :DATA, :NUMFAK, :G_SUMA\n"
                 "  DO\n"
                 "    UPDATE OR INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, ROKMCFK, REJ, KOD, ROBR, NUMFAK, "
                 "NR_DOK,\n"
                 "      DATA_FAKTURY, DATA_POP, DATA_DWP, DATA_WPLYWU, WARTOSC, FV, FANO, RF, PROC_JPK, "
                 "TRESC,\n"
                 "      KOMPUTER, OPERATOR, DATA_WPISU, NIP, NAZWA)\n"
                 "    VALUES (:G_PACZKA, :PROKMC, :PROKMC, :PREJ, 1, 2, :NUMFAK, :ND, :DATA, :DATA, :DATA, "
                 ":DATA,\n"
                 "      :G_SUMA, 1, 0, 2, 'RO,', LEFT(:TRESC, 100), %2, LEFT(CURRENT_USER, 12), "
                 "CURRENT_TIMESTAMP,\n"
                 "      'BRAK', 'BRAK');\n"
                 "  FOR SELECT DISTINCT NUMFAK, N23, N8, N5, N0, N, V, LP_REJ, V23, V8, V5 FROM NOTA_FK\n"
                 "    WHERE TYP = 9 AND ROKMC = :PROKMC AND REJ = :PREJ AND NR_DOWODU = :ND\n"
                 "    INTO :NUMFAK, :X_N23, :X_N8, :X_N5, :X_N0, :X_N, :X_V, :LP_REJ, :X_V23, :X_V8, :X_V5\n"
                 "  DO\n"
                 "    UPDATE REJSPRZ SET DO_OPODAT = :X_N, NETTO = :X_N, PODATEK = :X_V, WAR_23 = :X_N23,\n"
                 "      VAT_23 = :X_V23, WAR_08 = :X_N8, VAT_08 = :X_V8, WAR_05 = :X_N5, VAT_05 = :X_V5,\n"
                 "      WAR_00 = :X_N0, LP_REJ = :LP_REJ\n"
                 "    WHERE ROKMC = :PROKMC AND REJ = :PREJ AND NR_DOK = :ND AND NUMFAK = :NUMFAK;\n")
                 .arg(ledgerTable, QString::number(kReadMark));
    }
    s += QStringLiteral("END");
    return s;
}

bool ReadNote(core::TdmBazaFB& dm, core::TdmZapis& zapis, const NoteRequest& rq) {
    core::Interaction& ui = core::interaction();
    bool done = false;
    // Set by the report callback and read after the progress note is gone, because run itself only
    // answers true or false.
    bool closed = false;
    {
        core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        core::SaveOptions options;
        // The server's text, or that of a missing ledger table of the year.
        options.report = [&](const std::exception& e) {
            // The progress note is closed before a message appears, so it does not stay up while
            // the user reads.
            wait.close();
            closed = dynamic_cast<const core::ClosedMonthError*>(&e) != nullptr;
            if (closed)
                ui.message(core::ClosedMonthText());
            else
                dm.ShowText(core::ErrorText(e));
        };
        // Each call makes its own Save, so the register and the summary are two transactions. If
        // the second fails, the lines of the first stay and the answer is still false.
        const auto read = [&](const NoteRequest& r) {
            core::Save save(zapis, options);
            return save.run([&] { runReading(save, r); });
        };
        done = read(rq);
        if (done && sheetReading(rq).rebuildRegister) {
            // The closing lines of the summary, read once the register's own are in.
            NoteRequest summary = rq;
            // Only the register number differs; period, year and typed document are those of the
            // first reading.
            summary.registerNo = kSummaryRegister;
            done = read(summary);
        }
    }
    // The user has already been told by the callback, so the closing message and the rebuild of
    // balances are skipped.
    if (closed) return false;
    // Runs after a failed reading as well: the first of two readings may be in although the second
    // was not.
    zapis.RebuildMonthBalances(rq.activePeriod, rq.year);
    ui.message(done ? QStringLiteral("Nota została doczytana")
                    : QStringLiteral("Nota nie została doczytana"));
    return done;
}

int ReadRegisters(core::TdmBazaFB& dm, core::TdmZapis& zapis, NoteRequest rq, const QList<int>& registers) {
    core::Interaction& ui = core::interaction();
    // Refused at once in a closed month: no register is read then.
    try {
        // This check has a transaction of its own, ended before the loop. runReading checks again
        // for each register, which covers a month closed while the run is under way.
        fb::inOwnTransaction(zapis.database(), [&](fb::Transaction& tr) {
            if (core::MonthClosedIn(zapis.database(), tr, rq.activePeriod))
                throw core::ClosedMonthError(rq.activePeriod);
        });
    } catch (const core::ClosedMonthError&) {
        ui.message(core::ClosedMonthText());
        return 0;
    }
    int count = 0;
    {
        core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        for (int reg : registers) {
            wait.setText(QStringLiteral("Doczytywanie rej ") + QString::number(reg));
            // rq was passed by value, so the caller's request keeps its register number.
            rq.registerNo = reg;
            // Declared inside the loop so that one register's error text cannot appear for the
            // next.
            QString error;
            core::SaveOptions options;
            // The callback only stores the text; it is shown once run has returned.
            options.report = [&error](const std::exception& e) {
                error = dynamic_cast<const core::ClosedMonthError*>(&e) ? core::ClosedMonthText()
                                                                        : core::ErrorText(e);
            };
            // A Save for each register keeps the others when one fails; the loop goes on and the
            // count tells how many were read.
            core::Save save(zapis, options);
            if (save.run([&] { runReading(save, rq); })) {
                ++count;
                continue;
            }
            if (!error.isEmpty()) dm.ShowText(error);
            ui.message(QStringLiteral("Rej. ") + QString::number(reg) +
                       QStringLiteral(": Nota nie została doczytana"));
        }
    }
    // Done once for the whole run instead of after each register, and also when none was read.
    zapis.RebuildMonthBalances(rq.activePeriod, rq.year);
    return count;
}

QString ReadCountText(int count) {
    return QStringLiteral("Doczytane ") + QString::number(count) + QStringLiteral(" rej.");
}

namespace {
QString registersOfKind(core::RegisterKind kind) {
    return QStringLiteral("Select Rej,Nazwa from REJESTRY where ") + core::RegisterTypeCondition(kind) +
           QStringLiteral(" Order by REJ ");
}
} // namespace

QString SeveralRegistersSql(NoteKind kind) {
    switch (kind) {
    case NoteKind::Sales:
        return registersOfKind(core::RegisterKind::Sales);
    case NoteKind::Purchase:
        return registersOfKind(core::RegisterKind::Purchase);
    case NoteKind::Other:
        return registersOfKind(core::RegisterKind::Additional);
    case NoteKind::Warehouse:
        return WarehouseRegistersSql();
    case NoteKind::Accruals:
        break;
    }
    // Accruals have no list to choose from and get an empty statement; their single register comes
    // from AccrualsRegister.
    return QString();
}

QString WarehouseRegistersSql() {
    QString s =
        QStringLiteral("Select REJ,NAZWA from REJESTRY where REJ IN (Select DISTINCT REJ From Kierunki where "
                       "REJ<>0)");
    // The added condition widens the list: a register qualifies by a nonzero entry in Kierunki or
    // by its type.
    if (core::UsesExtendedTradeNotes())
        s += QStringLiteral(" OR ") + core::RegisterTypeCondition(core::RegisterKind::Additional);
    return s + QStringLiteral(" Order by REJ");
}

bool HasWarehouseRegisters(fb::Database& db) {
    // Looks at Kierunki alone, so a number there without a row in REJESTRY counts here but does
    // not appear in the list of WarehouseRegistersSql.
    return fb::exists(db, QStringLiteral("Select DISTINCT REJ From Kierunki where REJ<>0"));
}

QString RegisterName(fb::Database& db, int registerNo) {
    const auto row = fb::readRow(db, QStringLiteral("SELECT NAZWA FROM REJESTRY WHERE REJ = :R"),
                                 {{QStringLiteral("R"), registerNo}});
    // An unknown register gives an empty name, the same as a register whose name is blank.
    return row ? row->at(0).toString().trimmed() : QString();
}

int AccrualsRegister() {
    return static_cast<int>(
        core::ParamStore().ReadInteger(QStringLiteral("RejFk_RMK"), 0, core::ScopeGlobal));
}

} // namespace ledger::notes
