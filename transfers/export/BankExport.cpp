/*
 * Turns a selection of transfers stored in PRZELEWY into a bank file and records in the database
 * that they went out. ExportList first prepares the listed rows (selection mark and route) and
 * then shows them; its selected keys become the input of RunExport. That run reads the rows by
 * ranges of keys, builds each record in memory in the order of the selection, writes a part file,
 * puts it in place and only then marks the transfers. PRZELEWY is the state shared by these steps,
 * so a route stored while listing is what the later reading sees. The remaining functions supply
 * what the run and its window need: file names, the export folder, the own banks, the dates and
 * the payee account check.
 */
#include "transfers/export/BankExport.h"

#include "base/interaction/Interaction.h"
#include "core/helpers/PathMapping.h"
#include "core/params/Param.h"
#include "export/Files.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "taxid/NipService.h"
#include "transfers/export/DefinedLayout.h"
#include "transfers/printing/PrintList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace transfers::bankexport {

namespace {

QString dayMonth(const QDate& date) {
    return date.toString(QStringLiteral("ddMM"));
}

// Any kind other than FilePld and FilePle, FilePli included, ends as ".PLI", so an unexpected
// number still gives a usable extension.
QString kindExtension(int fileKind) {
    switch (fileKind) {
    case FilePld:
        return QStringLiteral(".PLD");
    case FilePle:
        return QStringLiteral(".PLE");
    default:
        return QStringLiteral(".PLI");
    }
}

// The columns a record reads, looked up once per statement.
struct RowColumns {
    // The enumerators are positions in the names array below: the two lists must keep the same
    // order and length. A column added to one only would shift every later field of the record to
    // a wrong column. Count stays last, as it sizes both arrays.
    enum {
        Key,
        Type,
        Issued,
        Executed,
        Amount,
        Vat,
        Split,
        Nip,
        Invoice,
        Contractor,
        Name1,
        Name2,
        Address1,
        Address2,
        Account,
        BankName,
        BankNumber,
        Source,
        OwnBank,
        Tp,
        Route,
        Title1,
        Title2,
        Title3,
        Title4,
        Count
    };
    std::array<int, Count> index{};
    explicit RowColumns(const fb::Query& q) {
        static const char* const names[Count] = {
            "KLUCZ",    "TYP_TRAN",   "DATA",     "DATATRAN", "KWOTA",    "KWOTA_VAT", "SPLIT",
            "NIP",      "NR_FAKTURY", "KOD",      "NAZWA_1W", "NAZWA_2W", "ADRES_1W",  "ADRES_2W",
            "KONTO_W",  "BANK_W",     "NR_BANKU", "ZRODLO",   "NASZBANK", "TP",        "RO_PRZEKAZ",
            "TYTULEM1", "TYTULEM2",   "TYTULEM3", "TYTULEM4"};
        for (int i = 0; i < Count; ++i)
            index[static_cast<size_t>(i)] = q.fieldIndex(QString::fromLatin1(names[i]));
    }
};

// Builds one record from the current row of the query. A column with a negative index reads as the
// empty Value, so a statement without that column still gives a row. The shared empty Value is
// static because the lambda returns a reference to it.
TransferRow rowOf(const fb::Query& q, const RowColumns& c, bool allColumns) {
    static const fb::Value none;
    auto value = [&](int column) -> const fb::Value& {
        const int i = c.index[static_cast<size_t>(column)];
        return i >= 0 ? q.field(i) : none;
    };
    auto text = [&](int column) { return value(column).toString(); };
    auto number = [&](int column) { return static_cast<int>(value(column).toInt()); };
    TransferRow r;
    r.key = number(RowColumns::Key);
    r.type = number(RowColumns::Type);
    r.issued = value(RowColumns::Issued).toDate();
    r.executed = value(RowColumns::Executed).toDate();
    r.amount = value(RowColumns::Amount).toMoney();
    r.vat = value(RowColumns::Vat).toMoney();
    // Only the exact value 1 makes a split payment; any other number leaves the transfer an
    // ordinary one.
    r.split = number(RowColumns::Split) == 1;
    r.nip = text(RowColumns::Nip);
    r.invoice = text(RowColumns::Invoice);
    r.contractor = number(RowColumns::Contractor);
    r.name1 = text(RowColumns::Name1);
    r.name2 = text(RowColumns::Name2);
    r.address1 = text(RowColumns::Address1);
    r.address2 = text(RowColumns::Address2);
    r.account = text(RowColumns::Account);
    r.bankName = text(RowColumns::BankName);
    r.bankNumber = text(RowColumns::BankNumber);
    r.source = text(RowColumns::Source);
    r.ownBank = number(RowColumns::OwnBank);
    r.tp = text(RowColumns::Tp);
    r.route = number(RowColumns::Route);
    r.titles = {text(RowColumns::Title1), text(RowColumns::Title2), text(RowColumns::Title3),
                text(RowColumns::Title4)};
    // The fixed members above are filled in either case. The map by name is added only on request,
    // since it repeats every column for each row; its names are upper-cased, so a lookup must use
    // upper case too.
    if (allColumns)
        for (int i = 0; i < q.fieldCount(); ++i)
            r.columns.insert(q.fieldInfo(i).name.toUpper(), q.field(i));
    return r;
}

// The keys as runs of consecutive numbers, each run [first, last]. A
// selection is mostly whole runs of one day's transfers: one statement for
// each run reads or marks them by the primary key's range.
QList<std::pair<int, int>> keyRuns(QList<int> keys) {
    std::sort(keys.begin(), keys.end());
    QList<std::pair<int, int>> runs;
    for (int key : keys) {
        if (!runs.isEmpty() && key <= runs.last().second + 1)
            runs.last().second = std::max(runs.last().second, key);
        else
            runs.append({key, key});
    }
    return runs;
}

// Runs one prepared statement for every run of keys, bound as :A and :B.
void forKeyRuns(fb::Database& db, fb::Transaction& tr, const QList<int>& keys, const QString& sql,
                const fb::Params& params, const std::function<void(fb::Query&)>& each) {
    const QList<std::pair<int, int>> runs = keyRuns(keys);
    if (runs.isEmpty()) return;
    fb::Query q(db, tr);
    q.setSql(sql);
    fb::bind(q, params);
    for (const auto& [first, last] : runs) {
        q.setParam(QStringLiteral("A"), first);
        q.setParam(QStringLiteral("B"), last);
        each(q);
    }
}

} // namespace

// The code is compared exactly, case included; an unknown code gives a null string.
QString FormatDisplayName(const QString& code) {
    static const QList<std::pair<QString, QString>> names{
        {QStringLiteral("1"), QStringLiteral("Multi Cash")},
        {QStringLiteral("M"), QStringLiteral("Multi Cash (BGŻ)")},
        {QStringLiteral("7"), QStringLiteral("ELIXIR-O(*.PLI)")},
        {QStringLiteral("8"), QStringLiteral("ELIXIR-0")},
        {QStringLiteral("2"), QStringLiteral("VTEL BANK")},
        {QStringLiteral("3"), QStringLiteral("PKO BP")},
        {QStringLiteral("4"), QStringLiteral("MBANK/BZ WBK")},
        {QStringLiteral("P"), QStringLiteral("BNP Paribas (.csv)")}};
    for (const auto& [c, name] : names)
        if (c == code) return name;
    return {};
}

// For day 5 of month 3, code "1" with FilePld gives "P0503.PLD", while code "3", which no branch
// names, falls through to "P0503.txt". The file kind counts only for "1", "8" and "4", and code
// "4" under the UNL layout leaves before it is looked at.
QString DefaultFileName(const QString& code, const QDate& date, int fileKind, bool unlLayout) {
    if (code == u"4" && unlLayout) return MbankFileName(date, true);
    QString name = QStringLiteral("P") + dayMonth(date);
    if (code == u"1" || code == u"8" || code == u"4")
        name += kindExtension(fileKind);
    else if (code == u"M" || code == u"7")
        name += QStringLiteral(".PLI");
    else if (code == u"2")
        name += QStringLiteral(".IMP");
    else if (code == u"P")
        name += QStringLiteral(".csv");
    if (!name.contains(u'.')) name += QStringLiteral(".txt");
    return name;
}

// Unlike DefaultFileName this adds no fallback extension: for day 5 of month 3, code "1" gives the
// bare "P0503".
QString NameAfterBankChange(const QString& code, const QDate& date) {
    QString name = QStringLiteral("P") + dayMonth(date);
    if (code == u"M" || code == u"7") name += QStringLiteral(".PLI");
    if (code == u"P") name += QStringLiteral(".csv");
    return name;
}

// The year has two digits in one layout and four in the other, so the names differ in length:
// twelve characters with ".unl", fourteen with ".txt".
QString MbankFileName(const QDate& date, bool unlLayout) {
    return unlLayout
               ? QStringLiteral("MB") + date.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".unl")
               : QStringLiteral("MB") + date.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".txt");
}

// A fourteen-character name ending in ".txt" loses its last two letters here and is stored ending
// in ".t". PLIK therefore can't be relied on to find the file again by its full name.
QString StoredFileName(const QString& fileName) {
    return fileName.left(12);
}

// The parameter says that approval is not needed, hence the negation. When it is not set the
// default false applies, and approval is required.
bool ListRequest::ApprovalRequired() {
    return !core::ParamStore().ReadBool(QStringLiteral("BEZ_ZATW_PRZEL"), false, core::ScopeGlobal);
}

// Every branch on the date opens the WHERE clause, even the whole set of any bank through
// NASZBANK<>0, because the conditions added later start with "and". Each parameter is added under
// the same condition as its placeholder, and the two must change together. A request with the
// default options and approval gives "where Data=:data and NASZBANK=:nrBank and Zatw='T' and
// Export=0".
std::pair<QString, fb::Params> ListStatement(const ListRequest& r) {
    fb::Params params;
    QString sql = QStringLiteral("select * from PRZELEWY");
    const bool byDate = r.dateKind != WholeSet;
    if (byDate) params.append({QStringLiteral("data"), r.date});
    if (!r.anyBank) params.append({QStringLiteral("nrBank"), r.bank});
    if (r.dateKind == ByExecutionDate)
        sql += r.anyBank ? QStringLiteral(" Where DataTran=:data")
                         : QStringLiteral(" Where DataTran=:data and NASZBANK=:nrBank");
    else if (r.dateKind == ByIssueDate)
        sql += r.anyBank ? QStringLiteral(" where Data=:data")
                         : QStringLiteral(" where Data=:data and NASZBANK=:nrBank");
    else
        sql += r.anyBank ? QStringLiteral(" Where NASZBANK<>0") : QStringLiteral(" Where NASZBANK=:nrBank");
    if (r.approvalRequired) sql += QStringLiteral(" and Zatw='T'");
    if (r.operatorOnly) {
        sql += QStringLiteral(" and Operator=:operator");
        params.append({QStringLiteral("operator"), r.operatorName});
    }
    // A row whose Export is NULL satisfies neither comparison, so it is listed only with
    // AllTransfers.
    if (r.which == NotExported) sql += QStringLiteral(" and Export=0");
    if (r.which == Exported) sql += QStringLiteral(" and Export=1");
    return {sql, params};
}

// A route already set is kept, whatever the accounts are. For a route of 0, account texts starting
// 121111 and 342222 give 1111 and 2222: they differ, so the default route is taken. With 1111 on
// both sides the route stays 0.
int ListedRoute(int route, const QString& beneficiaryAccount, const QString& ownAccount, int defaultRoute) {
    if (route != 0) return route;
    // The banks compared by their NRB: an account kept with "PL" is of the same bank.
    const QString a = DomesticAccountText(beneficiaryAccount).mid(2, 4);
    const QString b = DomesticAccountText(ownAccount).mid(2, 4);
    return a != b ? defaultRoute : 0;
}

// Listing writes to the database: every row that ListStatement selects is updated, not only rows
// whose route changes. A filled route is stored, and ListedRoute keeps any route other than 0, so
// opening the list later with another own account does not work it out again.
bool PrepareListedTransfers(fb::Database& db, const ListRequest& request, const QString& ownAccount,
                            QString* error) {
    const int defaultRoute = static_cast<int>(
        core::ParamStore().ReadInteger(QStringLiteral("DomyslnyTypTransferu"), 2, core::ScopeGlobal));
    const std::pair<QString, fb::Params> listed = ListStatement(request);
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        // All keys and routes are collected and the cursor is closed before the first update, so
        // the updates never touch rows that are still being walked.
        QList<std::pair<int, int>> routes;
        fb::Query q(db, tr);
        q.setSql(listed.first);
        fb::bind(q, listed.second);
        for (q.open(); !q.eof(); q.next())
            routes.append(
                {static_cast<int>(q.field(QStringLiteral("KLUCZ")).toInt()),
                 ListedRoute(static_cast<int>(q.field(QStringLiteral("RO_PRZEKAZ")).toInt()),
                             q.field(QStringLiteral("KONTO_W")).toString(), ownAccount, defaultRoute)});
        q.close();
        fb::Query update(db, tr);
        update.setSql(QStringLiteral("UPDATE PRZELEWY SET WYBOR=0, RO_PRZEKAZ=:R WHERE KLUCZ=:K"));
        for (const auto& [key, route] : routes) {
            update.setParam(QStringLiteral("R"), route);
            update.setParam(QStringLiteral("K"), key);
            update.execute();
        }
    });
    if (!done && error) *error = done.error;
    return done.ok;
}

// The steps depend on their order: blanks are trimmed, the user name is put in, and only the
// finished path is checked and mapped. "/exp/%/out" with the user USER1 becomes "/exp/USER1/out".
// A second "%" is left as it stands, and the user name is checked only when there is a "%" to
// fill.
std::optional<QString> ExportFolder(const QString& stored, const QString& userName, QString* error) {
    QString folder = stored.trimmed();
    if (folder.isEmpty()) return core::ParamStore().ProgramDir();
    const qsizetype percent = folder.indexOf(u'%');
    if (percent >= 0) {
        // PathWithPart serves here only as a test that the name is a single path part; the path it
        // builds is not used.
        if (!core::PathWithPart(QStringLiteral("/"), userName) || userName.contains(QStringLiteral(".."))) {
            if (error)
                *error = QStringLiteral("Niedozwolona nazwa użytkownika w ścieżce eksportu: ") + userName;
            return std::nullopt;
        }
        folder.replace(percent, 1, userName.trimmed());
    }
    // A folder of this machine given whole is used as it is; a Windows path
    // goes through the workstation's mapping, a relative one lies under the
    // working folder. Neither may climb with "..".
    std::optional<QString> local;
    if (!folder.startsWith(u'/'))
        local = core::MapStoredPath(folder);
    else if (!folder.split(u'/').contains(QStringLiteral("..")))
        local = QDir::cleanPath(folder);
    if (!local && error) *error = QStringLiteral("Niedozwolona ścieżka eksportu: ") + folder;
    return local;
}

namespace {

// Reads the transfers of the keys by runs of keys, in the order of the keys'
// values, and hands each row to `each` as it comes, with its contractor's NIP
// for a split payment. Nothing of the rows is kept here: a file of thousands
// of transfers never holds them all at once.
void scanTransfers(fb::Database& db, fb::Transaction& tr, const QList<int>& keys, bool allColumns,
                   const std::function<void(TransferRow&)>& each) {
    // The columns the records read; the user-defined layout may name any.
    static const QString columns = QStringLiteral(
        "KLUCZ, TYP_TRAN, DATA, DATATRAN, KWOTA, KWOTA_VAT, SPLIT, NIP, NR_FAKTURY, KOD, NAZWA_1W, NAZWA_2W, "
        "ADRES_1W, ADRES_2W, KONTO_W, BANK_W, NR_BANKU, ZRODLO, NASZBANK, TP, RO_PRZEKAZ, TYTULEM1, "
        "TYTULEM2, "
        "TYTULEM3, TYTULEM4");
    // Looked up after the first open and kept for the later runs: they repeat the same prepared
    // statement, so the column positions stay the same.
    std::optional<RowColumns> index;
    // The NIP of the contractor's card, which only split payments write.
    QHash<int, QString> nips;
    // A query of its own, because it is opened while the outer query is still walking its rows.
    fb::Query nip(db, tr);
    forKeyRuns(db, tr, keys,
               QStringLiteral("SELECT ") + (allColumns ? QStringLiteral("*") : columns) +
                   QStringLiteral(" FROM PRZELEWY WHERE KLUCZ BETWEEN :A AND :B"),
               {}, [&](fb::Query& q) {
                   q.open();
                   if (!index) index.emplace(q);
                   for (; !q.eof(); q.next()) {
                       TransferRow row = rowOf(q, *index, allColumns);
                       if (row.split) {
                           auto known = nips.constFind(row.contractor);
                           if (known == nips.cend()) {
                               // Prepared at the first split payment, so a selection without one
                               // never prepares this statement.
                               if (!nip.isPrepared())
                                   nip.setSql(QStringLiteral("SELECT NIP FROM KARTOD WHERE KOD=:KOD"));
                               nip.setParam(QStringLiteral("KOD"), row.contractor);
                               nip.open();
                               // A contractor without a card is remembered with an empty NIP, so
                               // many transfers to one contractor cost one lookup even when
                               // nothing is found.
                               known = nips.insert(row.contractor,
                                                   nip.eof() ? QString() : nip.field(0).toString());
                               nip.close();
                           }
                           row.contractorNip = *known;
                       }
                       // The row is handed over as a local that is not used again, so the callback
                       // may move its contents away, as ReadTransfers does.
                       each(row);
                   }
                   q.close();
               });
}

} // namespace

// The scan delivers rows by rising key, and the hash from key to place puts them back in the
// caller's order: keys 9, 3, 4 are read as 3, 4, 9 and returned as 9, 3, 4. A key with no row is
// left out, so the result may be shorter than the list of keys and must not be matched to it by
// index.
QList<TransferRow> ReadTransfers(fb::Database& db, const QList<int>& keys, bool allColumns) {
    QList<TransferRow> read;
    read.reserve(keys.size());
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            scanTransfers(db, tr, keys, allColumns, [&](TransferRow& row) { read.append(std::move(row)); });
        },
        fb::ReadOnlyOptions());
    // Read by key; handed back in the order of the keys.
    QHash<int, qsizetype> position;
    position.reserve(read.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        position.insert(read.at(i).key, i);
    QList<TransferRow> rows;
    rows.reserve(keys.size());
    for (int key : keys) {
        const auto at = position.constFind(key);
        if (at != position.cend()) rows.append(std::move(read[*at]));
    }
    return rows;
}

namespace {

// Format "2" needs the name of the payee's bank: an empty BANK_W is filled
// from BANKI and kept, whatever becomes of the rest of the run.
void fillBankNames(fb::Database& db, QList<TransferRow>& rows) {
    // These point into the caller's list, which must not grow or shrink while they are in use.
    QList<TransferRow*> missing;
    for (TransferRow& row : rows)
        if (row.bankName.trimmed().isEmpty() && !row.bankNumber.trimmed().isEmpty()) missing.append(&row);
    if (missing.isEmpty()) return;
    // The outcome is not looked at: failing to fill a name does not stop the export. A bank number
    // not found in BANKI, or found with a blank name, leaves the row as it was.
    fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query find(db, tr);
        find.setSql(QStringLiteral("Select NAZWA from BANKI Where NR_BANKU=:NR"));
        fb::Query fill(db, tr);
        fill.setSql(QStringLiteral("UPDATE PRZELEWY SET BANK_W=:B WHERE KLUCZ=:K"));
        for (TransferRow* row : missing) {
            find.setParam(QStringLiteral("NR"), row->bankNumber);
            find.open();
            const QString name = find.eof() ? QString() : find.field(0).toString().trimmed();
            find.close();
            if (name.isEmpty()) continue;
            fill.setParam(QStringLiteral("B"), name);
            fill.setParam(QStringLiteral("K"), row->key);
            fill.execute();
            row->bankName = name;
        }
    });
}

} // namespace

// The steps go from what can be refused cheaply to what is hard to undo: folder and file name,
// layout, records in memory, folder on disk, part file, final file, marks. Each failure returns
// with ok still false, and ok is set only after the marks are committed. Failures after the
// records are collected also clear the written keys and lines, so a caller never sees transfers
// reported as exported that are not.
ExportResult RunExport(fb::Database& db, const ExportRequest& request) {
    ExportResult result;
    if (request.keys.isEmpty()) return result;
    const std::optional<QString> folder = ExportFolder(request.bank.folder, request.userName, &result.error);
    if (!folder) return result;
    const std::optional<QString> target = core::PathWithPart(*folder, request.fileName);
    if (!target) {
        result.error = QStringLiteral("Niepoprawna nazwa pliku: ") + request.fileName;
        return result;
    }
    // A layout a row of which is refused writes and marks nothing.
    std::optional<QList<DefinedPiece>> layout;
    if (request.code == u"3") {
        layout = ReadDefinedLayout(db, &result.error);
        if (!layout) return result;
    }

    RecordContext context;
    context.packageNumber = request.packageNumber;
    // The context only points at the layout, so the optional above must stay alive and unchanged
    // while records are being written.
    context.layout = layout ? &*layout : nullptr;
    // The running number counts every selected transfer, also those skipped.
    QHash<int, int> position;
    position.reserve(request.keys.size());
    // Walked from the end so that the first place of a repeated key wins: for 7, 9, 7 the key 7 is
    // entered as 3 and then overwritten with 1. Its later place stays unread and is skipped when
    // the lines are gathered.
    for (qsizetype i = request.keys.size() - 1; i >= 0; --i)
        position.insert(request.keys.at(i), static_cast<int>(i + 1));
    // Each transfer's record, in the place of its selection; rows come by key.
    struct Written {
        bool read = false;
        bool moves = false; // to the chosen own bank
        QString note;
        QByteArray line;
    };
    std::vector<Written> byPlace(static_cast<size_t>(request.keys.size()));
    QList<int> moved;
    const RecordWriter writer(request.code, request.bank, request.settings);
    // A domestic file takes Polish accounts only: one of another country
    // refuses the whole file, before anything is written.
    QString refusal;
    // Called once for each row, in whatever order the rows come. The numbers start at 1, so the 0
    // that the hash gives for an unknown key means the row was not selected. After the first
    // refusal the remaining rows are ignored, and the first reason is the one reported.
    auto take = [&](const TransferRow& row) {
        const int number = position.value(row.key);
        if (number == 0 || !refusal.isEmpty()) return;
        refusal = ForeignAccountRefusal(row, request.bank);
        if (!refusal.isEmpty()) return;
        Written& w = byPlace[static_cast<size_t>(number - 1)];
        w.read = true;
        w.moves = request.anyBank && row.ownBank != request.bank.nr;
        // The number is the place in the selection, not a count of lines: with keys 9 and 3, row 3
        // may arrive first but still gets number 2 and the second slot.
        context.number = number;
        w.line = writer.write(row, &w.note, context);
    };
    // Format "2" needs all rows in memory at once, since the bank names are filled in before any
    // record is made. The other formats turn each row into its line as it is read.
    if (request.code == u"2") {
        QList<TransferRow> rows = ReadTransfers(db, request.keys);
        fillBankNames(db, rows);
        for (const TransferRow& row : rows)
            take(row);
    } else {
        // Reading only: the marks come in their own transaction once the file stands.
        fb::inOwnTransaction(
            db, [&](fb::Transaction& tr) { scanTransfers(db, tr, request.keys, request.code == u"3", take); },
            fb::ReadOnlyOptions());
    }
    if (!refusal.isEmpty()) {
        result.error = refusal;
        return result;
    }
    // The folder is made once the records stand: a refused run leaves nothing behind.
    if (!dataexport::MakeFolder(*folder, &result.error)) return result;
    // Walking the places rather than the rows gives the file the order of the selection. Keys
    // whose rows were not found are still unread and drop out here.
    for (qsizetype i = 0; i < request.keys.size(); ++i) {
        Written& w = byPlace[static_cast<size_t>(i)];
        if (!w.read) continue;
        const int key = request.keys.at(i);
        if (w.moves) moved.append(key);
        if (!w.note.isEmpty()) result.notes << w.note;
        // An empty line means the transfer yields no record: it is neither written nor marked as
        // exported. Its note is still reported and its move to the chosen bank still happens,
        // because both were gathered above.
        if (w.line.isEmpty()) continue;
        result.lines.append(std::move(w.line));
        result.written.append(key);
    }

    // The lines go to a part file first, so that the target name never shows a half-written
    // export.
    const QString part = dataexport::PartName(*target);
    {
        QFile file(part);
        bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // A write that takes fewer bytes than given counts as a failure. Each line, the last one
        // too, ends with CR and LF.
        for (qsizetype i = 0; ok && i < result.lines.size(); ++i)
            ok = file.write(result.lines.at(i)) == result.lines.at(i).size() && file.write("\r\n", 2) == 2;
        // Writes are buffered, so a full disk may show up only here; without the flush such an
        // error would pass unnoticed.
        if (ok) ok = file.flush();
        if (!ok) {
            result.error =
                QStringLiteral("Błąd zapisu pliku ") + *target + QStringLiteral(": ") + file.errorString();
            file.close();
            QFile::remove(part);
            result.written.clear();
            result.lines.clear();
            return result;
        }
    }
    if (!dataexport::CommitPart(part, *target, &result.error)) {
        result.written.clear();
        result.lines.clear();
        return result;
    }

    // Both updates share one transaction: either the export marks and the change of bank are all
    // stored or none is. The written and the moved keys are separate lists, because a moved
    // transfer may have no line and a written one may already belong to this bank.
    const fb::Outcome marked = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Params marks{{QStringLiteral("PLIK"), StoredFileName(request.fileName)}};
        // The mBank file's package number goes with its transfers.
        const bool package = request.code == u"4";
        // The parameter is added only when the statement below names it; the two uses of this
        // condition must stay in step.
        if (package) marks.append({QStringLiteral("REF"), request.packageNumber.left(16)});
        forKeyRuns(db, tr, result.written,
                   QStringLiteral("UPDATE PRZELEWY SET WYBOR=0, EXPORT=1, PLIK=:PLIK") +
                       (package ? QStringLiteral(", REFERENCJE=:REF") : QString()) +
                       QStringLiteral(" WHERE KLUCZ BETWEEN :A AND :B"),
                   marks, [](fb::Query& q) { q.execute(); });
        forKeyRuns(db, tr, moved,
                   QStringLiteral("UPDATE PRZELEWY SET NASZBANK=:NR WHERE KLUCZ BETWEEN :A AND :B"),
                   {{QStringLiteral("NR"), request.bank.nr}}, [](fb::Query& q) { q.execute(); });
    });
    if (!marked) {
        // The file stands for marks that were not written: it goes too.
        QFile::remove(*target);
        result.error = marked.error;
        result.written.clear();
        result.lines.clear();
        return result;
    }
    result.ok = true;
    result.path = *target;
    return result;
}

bool DeleteTransfer(fb::Database& db, int key) {
    return printing::DeleteTransfers(db, {key});
}

// Only ByExecutionDate picks DATATRAN; the whole set gets the issue dates as well. The column name
// is joined into the text because a parameter can't stand for a column, and it comes from the two
// literals here, not from input.
QList<QDate> TransferDates(fb::Database& db, int bank, int dateKind) {
    const QString column = dateKind == ByExecutionDate ? QStringLiteral("DATATRAN") : QStringLiteral("DATA");
    QList<QDate> dates;
    for (const fb::Value& v :
         fb::readColumn(db,
                        QStringLiteral("SELECT DISTINCT ") + column +
                            QStringLiteral(" FROM PRZELEWY Where NASZBANK=:nrBank ORDER BY 1 DESC"),
                        {{QStringLiteral("nrBank"), bank}}))
        dates.append(v.toDate());
    return dates;
}

// Sorts the answer into three cases. When it repeats the account and lacks "Brak konta", the
// account is good. Otherwise an answer with "NAZWA:" gives the status followed by the missing
// account, and one without it is shown whole as the message. The account is searched for exactly
// as given, so its blanks must match the answer's.
AccountCheck AccountCheckFromAnswer(const QString& account, const QString& answer) {
    const qsizetype at = answer.indexOf(QStringLiteral("STATUSVAT"));
    // Eighteen characters of the status, not running into the next line.
    QString status = at >= 0 ? answer.mid(at, 18) : QString();
    status = status.section(u'\n', 0, 0).section(u'\r', 0, 0).trimmed();
    if (!answer.contains(account) || answer.contains(QStringLiteral("Brak konta"))) {
        if (!answer.contains(QStringLiteral("NAZWA:"))) return {answer, false};
        return {status + QStringLiteral(" Brak konta ") + account, false};
    }
    return {QStringLiteral("Konto O.K. ") + status, true};
}

AccountCheck CheckBeneficiaryAccount(const QString& account) {
    // This guard is needed for the check itself too: every text contains an empty string, so an
    // empty account would count as found in the answer.
    if (account.trimmed().isEmpty()) return {QStringLiteral("Brak rachunku bankowego"), false};
    try {
        return AccountCheckFromAnswer(account, taxid::CallNipService(account, QStringLiteral("iKONTO")));
    } catch (const taxid::ServiceError& e) {
        return {e.text(), false};
    }
}

QList<OwnBank> ExportBanks(fb::Database& db) {
    QList<OwnBank> banks;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // A NULL in nieaktywny counts as active, so it is tested apart: NULL<>1 is not true in
            // SQL. The fields are read by number below, so the order of the columns here must
            // follow the order in which OwnBank is filled.
            q.setSql(QStringLiteral("select NR, NAZWA, KONTO, SC_EXP, ID_EXP from NASZBANK where "
                                    "char_length(trim(ID_EXP))>0 and (nieaktywny is null or nieaktywny<>1) "
                                    "ORDER BY NR"));
            for (q.open(); !q.eof(); q.next())
                banks.append({static_cast<int>(q.field(0).toInt()), q.field(1).toString().trimmed(),
                              q.field(2).toString().trimmed(), q.field(3).toString(),
                              q.field(4).toString().trimmed()});
            q.close();
        },
        fb::ReadOnlyOptions());
    return banks;
}

ExportList::ExportList(fb::Database& db) : db_(db), list_(db) {}

// The rows are prepared and committed before the list is opened, so the view shows the routes just
// filled. Both steps build their statement from the same request and thus use the same conditions.
// After a failed preparation the list stays closed, as the old one was closed at the start.
bool ExportList::Open(const ListRequest& request, const QString& ownAccount) {
    Close();
    QString error;
    if (!PrepareListedTransfers(db_, request, ownAccount, &error)) {
        core::interaction().message(error, {}, core::MsgIcon::Error);
        return false;
    }
    const auto [sql, params] = ListStatement(request);
    if (list_.open(sql, params)) return true;
    core::interaction().message(list_.failure().text, {}, core::MsgIcon::Error);
    return false;
}

// Values can be read only from the current row, so each marked row is visited in turn and the
// position is put back afterwards. A mark whose row can't be reached is skipped. A closed list
// gives no keys.
QList<int> ExportList::SelectedKeys() {
    QList<int> keys;
    if (!list_.dataSet().active()) return keys;
    const data::DataSet::Bookmark here = list_.dataSet().bookmark();
    for (data::DataSet::Bookmark b : list_.dataSet().markedRows())
        if (list_.dataSet().gotoBookmark(b))
            keys << static_cast<int>(list_.dataSet().value(QStringLiteral("KLUCZ")).toInt());
    list_.dataSet().gotoBookmark(here);
    return keys;
}

// Visits the marked rows in the same way as SelectedKeys and restores the position, so asking for
// the sum leaves the user on the same row.
core::Money ExportList::SelectedSum() {
    core::Money sum;
    if (!list_.dataSet().active()) return sum;
    const data::DataSet::Bookmark here = list_.dataSet().bookmark();
    for (data::DataSet::Bookmark b : list_.dataSet().markedRows())
        if (list_.dataSet().gotoBookmark(b)) sum += list_.dataSet().value(QStringLiteral("KWOTA")).toMoney();
    list_.dataSet().gotoBookmark(here);
    return sum;
}

// Gives 0 when the list is closed or has no current row, so a caller must test for 0 before using
// it as a key.
int ExportList::CurrentKey() const {
    return list_.dataSet().active() && list_.dataSet().recNo() >= 0
               ? static_cast<int>(list_.dataSet().value(QStringLiteral("KLUCZ")).toInt())
               : 0;
}

QString ExportList::CurrentAccount() const {
    return list_.dataSet().active() && list_.dataSet().recNo() >= 0
               ? list_.dataSet().value(QStringLiteral("KONTO_W")).toString()
               : QString();
}

} // namespace transfers::bankexport
