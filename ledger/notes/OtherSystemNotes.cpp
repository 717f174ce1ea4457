/*
 * Manages the L_NOTA entries, finds the DBF files they point to and prepares those files for
 * display. EntryFileName turns a stored path into the name for a month, ExistingNoteFile looks for
 * it on disk, and ListLine packs key, description and name into one fixed-width line that
 * KeyOfListLine and FileOfListLine cut apart again. Reads of the list go through NoteListSql or a
 * similar filter, so entries with a negative robr stay hidden from them. LoadNoteView copies one
 * DBF table into an in-memory data set, while CheckRegisters adds the REJESTRY rows that entries
 * or ledger lines refer to, all in one save.
 */
#include "ledger/notes/OtherSystemNotes.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/PathMapping.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QFileInfo>
#include <QMap>

namespace ledger::notes {

bool IsBranchTakeOver(int robr) {
    return robr == kBranchCash || robr == kBranchCustomers || robr == kBranchPurchases ||
           robr == kBranchSales;
}

int NoteLineRobr(int entryRobr) {
    return entryRobr >= 0 && entryRobr <= 2 ? entryRobr : 0;
}

// ---- files of the entries ----

QString EntryFileName(const QString& storedPath, const QString& activeMonth) {
    // With month "032024" the stored path " FK##A " becomes "FK03A.dbf". A path without "##" names
    // the same file in every month, and a second "##" stays as it is. The extension is added
    // unconditionally, so the stored path has to come without one.
    QString name = storedPath.trimmed();
    const qsizetype at = name.indexOf(QStringLiteral("##"));
    if (at >= 0) name.replace(at, 2, activeMonth.left(2));
    return name + QStringLiteral(".dbf");
}

std::optional<QString> ExistingNoteFile(const QString& fileName) {
    // The mapping finds every part, the extension included, in any letter case.
    std::optional<QString> local = core::MapStoredPath(fileName);
    // isFile also turns down a folder that happens to carry the name.
    if (!local || !QFileInfo(*local).isFile()) return std::nullopt;
    return local;
}

QString ListLine(int key, const QString& description, const QString& fileName) {
    // Positions count from 0: key 0-2, blank 3, description 4-33, blank 34, file name from 35. The
    // two readers below cut at these positions, so a width changed here must change there too, and
    // they rely on a key of at most three characters.
    return core::PadLeft(QString::number(key), QStringLiteral(" "), 3) + u' ' +
           core::PadRightCut(description, QStringLiteral(" "), 30) + u' ' + fileName;
}

int KeyOfListLine(const QString& line) {
    // toInt gives 0 for text that is no number, so a blank or foreign line yields key 0.
    return line.left(3).trimmed().toInt();
}

QString FileOfListLine(const QString& line) {
    // 35 is 3 + 1 + 30 + 1, the widths written by ListLine. A shorter line gives an empty name.
    return line.mid(35);
}

// ---- the list ----

const QStringList& NoteListColumns() {
    static const QStringList columns{QStringLiteral("KLUCZ"),     QStringLiteral("OPIS"),
                                     QStringLiteral("ROBR"),      QStringLiteral("REJ"),
                                     QStringLiteral("SCIEZKA"),   QStringLiteral("TRESC"),
                                     QStringLiteral("NR_DOWODU"), QStringLiteral("SORTOWANIE")};
    return columns;
}

QString NoteListSql(const QString& orderColumn) {
    // Upper case lets a caller pass "opis" and still match the list of columns.
    QString order = orderColumn.trimmed().toUpper();
    if (order.isEmpty())
        order = core::SortsNoteListByRegister() ? QStringLiteral("REJ") : QStringLiteral("KLUCZ");
    // The column is joined into the statement as text because a column name cannot be a bound
    // parameter. Only names found in NoteListColumns may therefore get past this line.
    if (!NoteListColumns().contains(order)) order = QStringLiteral("KLUCZ");
    return QStringLiteral("select  * from L_NOTA  where robr>=0 order by ") + order;
}

void OpenNoteList(fb::Database& db, data::DataSet& ds, const QString& orderColumn) {
    (void)db;
    ds.close();
    ds.setSql(NoteListSql(orderColumn));
    ds.open();
    // Only the heading changes; code still reaches the field as KLUCZ.
    if (ds.fieldIndex(QStringLiteral("KLUCZ")) >= 0)
        ds.fieldByName(QStringLiteral("KLUCZ")).displayLabel = QStringLiteral("LP");
}

void NoteList::open(const QString& orderColumn) {
    list_.openOrThrow(
        [&](data::DataSet& ds, fb::Database& db, fb::Transaction&) { OpenNoteList(db, ds, orderColumn); });
}

namespace {

// Fields are taken by name, so the column order behind "select *" does not matter, but all eight
// columns must be in the result.
NoteEntry entryOf(const fb::Query& q) {
    NoteEntry e;
    e.KLUCZ = static_cast<int>(q.field(QStringLiteral("KLUCZ")).toInt());
    e.OPIS = q.field(QStringLiteral("OPIS")).toString();
    e.ROBR = static_cast<int>(q.field(QStringLiteral("ROBR")).toInt());
    e.REJ = static_cast<int>(q.field(QStringLiteral("REJ")).toInt());
    e.SCIEZKA = q.field(QStringLiteral("SCIEZKA")).toString();
    e.TRESC = q.field(QStringLiteral("TRESC")).toString();
    e.NR_DOWODU = q.field(QStringLiteral("NR_DOWODU")).toString();
    e.SORTOWANIE = q.field(QStringLiteral("SORTOWANIE")).toString();
    return e;
}

// Each call runs in its own read-only transaction and returns plain copies, so the caller holds
// neither a cursor nor a transaction afterwards.
QList<NoteEntry> readEntries(fb::Database& db, const QString& sql, const fb::Params& params) {
    QList<NoteEntry> out;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    q.setSql(sql);
    fb::bind(q, params);
    for (q.open(); !q.eof(); q.next())
        out << entryOf(q);
    q.close();
    tr.commit();
    return out;
}

} // namespace

QList<NoteEntry> LoadEntries(fb::Database& db, const QString& orderColumn) {
    return readEntries(db, NoteListSql(orderColumn), {});
}

// Applies the same robr>=0 rule as the list: a key whose row has a negative robr counts as not
// found.
std::optional<NoteEntry> FindEntry(fb::Database& db, int key) {
    const QList<NoteEntry> found =
        readEntries(db, QStringLiteral("select * from L_NOTA where KLUCZ=:KLUCZ and robr>=0"),
                    {{QStringLiteral("KLUCZ"), key}});
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

QStringList OfferedLines(const QList<NoteEntry>& entries, const QString& activeMonth) {
    QStringList out;
    for (const NoteEntry& e : entries) {
        // The line carries the name for the month, not the mapped local path. ExistingNoteFile can
        // thus map it again when the line is opened later.
        const QString name = EntryFileName(e.SCIEZKA, activeMonth);
        if (ExistingNoteFile(name)) out << ListLine(e.KLUCZ, e.OPIS, name);
    }
    return out;
}

int NextEntryKey(fb::Database& db) {
    // No robr filter here, unlike the list: hidden rows also hold keys, and leaving them out could
    // propose a key already taken.
    const auto row = fb::readRow(db, QStringLiteral("Select MAX(KLUCZ) As KLUCZ from L_NOTA "));
    return (row ? static_cast<int>(row->at(0).toInt()) : 0) + 1;
}

// The old key travels apart from the new one, so an update can renumber an entry: oldKey 5 with
// e.KLUCZ 8 moves row 5 to key 8.
void SaveEntry(fb::Database& db, const NoteEntry& e, std::optional<int> oldKey) {
    fb::Params p{{QStringLiteral("KLUCZ"), e.KLUCZ},         {QStringLiteral("OPIS"), e.OPIS},
                 {QStringLiteral("ROBR"), e.ROBR},           {QStringLiteral("REJ"), e.REJ},
                 {QStringLiteral("SCIEZKA"), e.SCIEZKA},     {QStringLiteral("TRESC"), e.TRESC},
                 {QStringLiteral("NR_DOWODU"), e.NR_DOWODU}, {QStringLiteral("SORTOWANIE"), e.SORTOWANIE}};
    QString sql;
    if (oldKey) {
        sql =
            QStringLiteral("UPDATE L_NOTA SET KLUCZ=:KLUCZ,OPIS=:OPIS,ROBR=:ROBR,REJ=:REJ,SCIEZKA=:SCIEZKA,"
                           "TRESC=:TRESC,NR_DOWODU=:NR_DOWODU,SORTOWANIE=:SORTOWANIE WHERE KLUCZ=:OLD_KLUCZ");
        // Added for the update only, as the insert has no such parameter.
        p.append({QStringLiteral("OLD_KLUCZ"), *oldKey});
    } else {
        sql = QStringLiteral("INSERT INTO L_NOTA(KLUCZ,OPIS,ROBR,REJ,SCIEZKA,TRESC,NR_DOWODU,SORTOWANIE)"
                             "VALUES(:KLUCZ,:OPIS,:ROBR,:REJ,:SCIEZKA,:TRESC,:NR_DOWODU,:SORTOWANIE)");
    }
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) { fb::execute(db, tr, sql, p); });
}

void DeleteEntry(fb::Database& db, int key) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // Matches on the key alone, whatever the robr; a key with no row deletes nothing.
        fb::execute(db, tr, QStringLiteral("DELETE FROM L_NOTA WHERE KLUCZ=:OLD_KLUCZ"),
                    {{QStringLiteral("OLD_KLUCZ"), key}});
    });
}

// ---- the register check ----

std::optional<int> CheckRegisters(core::TdmBazaFB& dm, core::TdmZapis& zapis) {
    fb::Database& db = dm.IBDatabaseZORV();
    // Read in a transaction of its own before the save begins; the save then works from this copy.
    const QList<NoteEntry> entries = LoadEntries(db);
    int added = 0;
    const bool saved = zapis.RunSave([&](core::Save& save) {
        // Reset inside the callback so the count stays right should the callback run more than
        // once.
        added = 0;
        fb::Transaction& tr = save.transaction();
        const auto addIfMissing = [&](int reg, const QString& name) {
            // The test runs in the save's own transaction and so sees rows added moments ago. Two
            // entries with REJ 5 add one register, and ledger lines with REJ 5 then add none.
            if (fb::exists(db, tr, QStringLiteral("Select REJ FROM REJESTRY WHERE REJ=:REJ"),
                           {{QStringLiteral("REJ"), reg}}))
                return;
            // REJESTRY.NAZWA holds 40 characters.
            fb::execute(
                db, tr,
                QStringLiteral("INSERT INTO REJESTRY(REJ,NAZWA,TYP,WYBOR) VALUES (:REJ,:NAZWA,:TYP,0)"),
                {{QStringLiteral("REJ"), reg},
                 {QStringLiteral("NAZWA"), name.left(40)},
                 {QStringLiteral("TYP"), QStringLiteral("N")}});
            ++added;
        };
        // Entries go before the ledger lines because they can supply a name, from TRESC. A
        // register known only from the ledger is added with an empty name, so the reverse order
        // would lose names.
        for (const NoteEntry& e : entries) {
            if (e.REJ <= 0) continue;
            // This changes program-wide state: after the loop ActiveRegister holds the last
            // positive REJ of the list.
            core::g().ActiveRegister = QString::number(e.REJ);
            addIfMissing(e.REJ, e.TRESC);
        }
        // The ledger table is chosen by year, and a table name cannot be bound, so the year passes
        // checkedYear before it is joined in.
        const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
        const QList<fb::Value> registers =
            fb::readColumn(db, tr,
                           QStringLiteral("Select REJ,Count(*) from ") + table +
                               QStringLiteral(" WHERE ROKMC=:ROKMC and REJ>0 GROUP BY REJ"),
                           {{QStringLiteral("ROKMC"), core::ActivePeriod()}});
        for (const fb::Value& reg : registers)
            addIfMissing(static_cast<int>(reg.toInt()), QString());
    });
    // An empty result means the save failed; 0 means that no register was missing.
    if (!saved) return std::nullopt;
    return added;
}

// ---- browsing ----

namespace {

// Must agree with cellValue, which splits numbers by the same test on decimals: a number with 2
// decimals is Fixed in both, one with 0 decimals a whole number in both. Character fields and
// types not named here become String.
data::FieldKind kindOf(const dbase::FieldDef& f) {
    switch (f.type) {
    case 'N':
    case 'F':
        return f.decimals > 0 ? data::FieldKind::Fixed : data::FieldKind::LargeInt;
    case 'D':
        return data::FieldKind::Date;
    case 'L':
        return data::FieldKind::Boolean;
    default:
        return data::FieldKind::String;
    }
}

fb::Value cellValue(const core::LocalTable& t, int row, const dbase::FieldDef& f) {
    const QString name = QString::fromLatin1(f.name);
    switch (f.type) {
    case 'N':
    case 'F': {
        const auto d = t.number(row, name);
        // A cell without a number stays empty instead of turning into 0.
        if (!d) return fb::Value();
        if (f.decimals > 0) return d->rescaled(f.decimals);
        // Rescaled to no decimals, the unscaled value is the whole number itself, which suits the
        // LargeInt field chosen by kindOf.
        return d->rescaled(0).unscaled();
    }
    case 'D': {
        const auto d = t.date(row, name);
        return d && d->isValid() ? fb::Value(*d) : fb::Value();
    }
    case 'L': {
        const QByteArray b = t.raw(row, name).toUpper();
        // T or Y in either case is true; everything else, a blank included, is false.
        return fb::Value(b == "T" || b == "Y");
    }
    default:
        return t.text(row, name, 3);
    }
}

const QString kAmountFormat = QStringLiteral("### ### ##0.00");

} // namespace

std::optional<NoteView> LoadNoteView(const QString& fileName, bool accountSums, data::DataSet& ds) {
    // Emptied before the file is looked for, so when nothing is returned ds is closed and without
    // fields rather than still showing the previous file.
    ds.close();
    ds.clearFieldDefs();
    const std::optional<QString> path = ExistingNoteFile(fileName);
    if (!path) return std::nullopt;
    core::LocalTable t;
    if (!t.open(*path)) return std::nullopt;
    // The file name alone decides the kind, in any letter case. The whole text is searched,
    // folders included, so "zefa_03.dbf" is a register file and "kart.dbf" a customer file.
    const QString upper = fileName.toUpper();
    NoteView view;
    if (upper.contains(QStringLiteral("KART.DBF"))) {
        view.isNote = false;
        t.orderBy(QStringLiteral("KOD"));
    } else if (upper.contains(QStringLiteral("ZEFA_")) || upper.contains(QStringLiteral("ZEZAK"))) {
        view.isNote = false;
        t.orderBy(QStringLiteral("DATA,NUMFAK"));
    } else {
        // The sums per account below depend on this order: they start a new sum whenever the
        // account changes.
        t.orderBy(QStringLiteral("KONTO"));
    }
    const bool hasAmounts =
        t.hasColumn(QStringLiteral("KWOTA_WN")) && t.hasColumn(QStringLiteral("KWOTA_MA"));
    // Totals come from the table rows, not from ds, so they are the same with and without
    // accountSums. A missing number counts as zero.
    if (view.isNote && hasAmounts) {
        for (int r = 0; r < t.rowCount(); ++r) {
            view.totals.debit +=
                core::Money::fromDecimal(t.number(r, QStringLiteral("KWOTA_WN")).value_or(core::Decimal()));
            view.totals.credit +=
                core::Money::fromDecimal(t.number(r, QStringLiteral("KWOTA_MA")).value_or(core::Decimal()));
        }
    }
    // When sums are asked for but the file is no note or lacks one of the three columns, the plain
    // rows are shown instead.
    if (view.isNote && accountSums && hasAmounts && t.hasColumn(QStringLiteral("KONTO"))) {
        // Sums per account, in account order as the rows already are.
        ds.addFieldDef(QStringLiteral("KONTO"), data::FieldKind::String, 80);
        ds.addFieldDef(QStringLiteral("KWOTA_WN"), data::FieldKind::Fixed, 0, 2);
        ds.addFieldDef(QStringLiteral("KWOTA_MA"), data::FieldKind::Fixed, 0, 2);
        ds.open();
        QString current;
        core::Money wn, ma;
        bool any = false;
        // Writes the finished group. With accounts 100, 100, 200 it does nothing at the first row,
        // writes 100 when 200 arrives, and writes 200 after the loop. The flag any, not an empty
        // current, marks that no group has begun, since an account may itself be blank.
        const auto flush = [&] {
            if (!any) return;
            ds.append();
            // The account takes 22 characters and a blank, then its name follows in the same
            // field, hence the wider column set after the loop.
            ds.setValue(QStringLiteral("KONTO"), core::PadRightCut(current, QStringLiteral(" "), 22) + u' ' +
                                                     core::AccountName(current));
            ds.setValue(QStringLiteral("KWOTA_WN"), wn);
            ds.setValue(QStringLiteral("KWOTA_MA"), ma);
            ds.post();
        };
        for (int r = 0; r < t.rowCount(); ++r) {
            const QString account = t.text(r, QStringLiteral("KONTO")).trimmed();
            if (!any || account != current) {
                flush();
                current = account;
                wn = ma = core::Money();
                any = true;
            }
            wn += core::Money::fromDecimal(t.number(r, QStringLiteral("KWOTA_WN")).value_or(core::Decimal()));
            ma += core::Money::fromDecimal(t.number(r, QStringLiteral("KWOTA_MA")).value_or(core::Decimal()));
        }
        // No change of account closes the last group, so without this call it would be lost. An
        // empty file writes nothing.
        flush();
        ds.fieldByName(QStringLiteral("KONTO")).displayWidth = 50;
    } else {
        const QStringList columns = t.columns();
        for (const QString& c : columns) {
            const dbase::FieldDef* f = t.columnDef(c);
            // The length matters for character columns only; the other kinds get 0.
            ds.addFieldDef(c, kindOf(*f), f->type == 'C' ? f->length : 0, f->decimals);
        }
        ds.open();
        for (int r = 0; r < t.rowCount(); ++r) {
            ds.append();
            for (const QString& c : columns)
                ds.setValue(c, cellValue(t, r, *t.columnDef(c)));
            ds.post();
        }
        if (ds.fieldIndex(QStringLiteral("KONTO")) >= 0)
            ds.fieldByName(QStringLiteral("KONTO")).displayWidth = 22;
    }
    if (ds.fieldIndex(QStringLiteral("KWOTA_WN")) >= 0) {
        for (const QString& c : {QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA")}) {
            // A file that is no note may have one amount column without the other, so each is
            // tested by itself.
            if (ds.fieldIndex(c) < 0) continue;
            ds.fieldByName(c).displayWidth = 14;
            ds.fieldByName(c).displayFormat = kAmountFormat;
        }
    }
    // The appends leave the cursor at the end; the view is to start at the top.
    ds.first();
    return view;
}

} // namespace ledger::notes
