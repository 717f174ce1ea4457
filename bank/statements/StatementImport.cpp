/*
 * Takes one bank statement from its file to a batch of TEMP_WYCIAG lines and serves the lists,
 * sums and deletions made on it. TakeInputs copies the request from the globals, then Open loads
 * the definitions and looks for a batch already read under the file's key. Without one the file is
 * read; with one its invoices are matched, unless statements are booked directly. Totals and
 * OpenLines select by the member batch, so it has to be set before they are called.
 */
#include "bank/statements/StatementImport.h"

#include "bank/statements/ContractorCorrections.h"
#include "bank/statements/StatementText.h"
#include "base/interaction/Interaction.h"
#include "cash/imports/StatementFiles.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <algorithm>

namespace bank::statements {

StatementImport::StatementImport(core::TdmBazaFB& dm)
    : dm_(dm), lines_(dm.IBDatabaseZORV()), allocations_(dm.IBDatabaseZORV()), found_(dm.IBDatabaseZORV()) {}
StatementImport::~StatementImport() = default;

fb::Database& StatementImport::database() {
    return dm_.IBDatabaseZORV();
}

// The request is copied into members because ReadChosenFile later puts its own values into
// SharedNumber and ImportFileFilter; code running after this call relies on the members.
void StatementImport::TakeInputs() {
    const core::Globals& gl = core::g();
    reportNumber = gl.RegisterFilter;
    reportDate = gl.ImportReportDate;
    registerNo = gl.ActiveRegister.toInt();
    fileType = gl.SharedNumber;
    path = gl.ImportFileFilter;
    batch = gl.StatementPackageNumber;
}

// Goes in two steps: the register's REJ_VAT names a second register, and NASZBANK gives the
// account of that one. The account is cleared first, so a register without a VAT register (null or
// 0) leaves it empty and not at an earlier value.
void StatementImport::findVatAccount() {
    vatAccount.clear();
    const auto rej = fb::readRow(database(), QStringLiteral("SELECT REJ_VAT FROM REJESTRY WHERE REJ=:REJ"),
                                 {{QStringLiteral("REJ"), registerNo}});
    const qint64 vatRegister = rej && !rej->at(0).isNull() ? rej->at(0).toInt() : 0;
    if (vatRegister == 0) return;
    const auto konto =
        fb::readRow(database(), QStringLiteral("SELECT KONTO FROM NASZBANK WHERE REJESTR=:REJ"),
                    {{QStringLiteral("REJ"), vatRegister}});
    if (konto && !konto->at(0).isNull()) vatAccount = konto->at(0).toString().trimmed();
}

void StatementImport::LoadDefinitions() {
    definitions_.clear();
    fb::Transaction tr(database(), fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(database(), tr);
    // This order is the precedence of the rules, since FindPostingDefinition stops at the first
    // fit: a row of TYP 2 wins over one of TYP 5, and within a type the lower KLUCZ wins.
    q.setSql(QStringLiteral("select TYP, TRESC, KONTO from defWyciagi order by typ, klucz"));
    for (q.open(); !q.eof(); q.next())
        definitions_.push_back(
            {static_cast<int>(q.field(0).toInt()), q.field(1).toString(), q.field(2).toString()});
}

// Tests the rules loaded by LoadDefinitions, each against the one text its type selects, and
// answers the main account of the first that fits. Empty when none fits or nothing is loaded;
// later changes to the table count only after loading again.
QString StatementImport::FindPostingDefinition(const QString& account, const QString& title,
                                               const QString& taxNumber, const QString& name) const {
    for (const PostingDefinition& d : definitions_) {
        QString lineText;
        switch (d.type) {
        case ByAccount:
            lineText = account;
            break;
        case ByTitle:
            lineText = title;
            break;
        case ByName:
            lineText = name;
            break;
        case ByTaxNumber:
            lineText = taxNumber;
            break;
        default:
            continue;
        }
        if (DefinitionFits(d.type, d.text, lineText)) return MainDefinitionAccount(d.account);
    }
    return {};
}

QString StatementImport::lookupKey() const {
    return StatementFileKey(fileType, path, core::DirectStatementBooking());
}

// 0 stands for no line under this key, which Open takes as a file not read yet.
int StatementImport::batchOfKey(fb::Transaction& tr, const QString& key) {
    const auto row = fb::readRow(
        database(), tr, QStringLiteral("Select FIRST 1 NR_PACZKI from TEMP_WYCIAG WHERE PLIKBANK=:PLIK"),
        {{QStringLiteral("PLIK"), key}});
    return row && !row->at(0).isNull() ? static_cast<int>(row->at(0).toInt()) : 0;
}

// STATUS 3 marks a posted line; a single one is enough to protect the whole batch.
bool StatementImport::batchHasPostedLine(fb::Transaction& tr, int number) {
    return fb::exists(database(), tr,
                      QStringLiteral("SELECT 1 FROM TEMP_WYCIAG WHERE NR_PACZKI=:P AND STATUS=3"),
                      {{QStringLiteral("P"), number}});
}

bool StatementImport::BatchHasPostedLine() {
    if (batch <= 0) return false;
    bool posted = false;
    fb::inOwnTransaction(database(), [&](fb::Transaction& tr) { posted = batchHasPostedLine(tr, batch); });
    return posted;
}

void StatementImport::Open() {
    findVatAccount();
    LoadDefinitions();
    // A batch number already given wins over the file's key. With an empty key the lookup is
    // skipped, batch stays 0 and the file is read.
    if (batch <= 0) {
        const QString key = lookupKey();
        if (!key.isEmpty())
            fb::inOwnTransaction(database(), [&](fb::Transaction& tr) { batch = batchOfKey(tr, key); });
    }
    if (batch <= 0)
        ReadFile();
    else if (!core::DirectStatementBooking())
        MatchBatchInvoices();
}

bool StatementImport::ReadFile() {
    switch (fileType) {
    case ElixirFile:
        return ReadElixirFile();
    case Mt940File:
    case Mt940SecondFile:
        return ReadMt940File(fileType);
    case TextLayoutFile:
        return ReadCsvFile();
    default:
        // A recognised layout without a reader opens an empty batch.
        return false;
    }
}

bool StatementImport::Reread() {
    // A batch the report found again was opened without its file: the file
    // to read is chosen now, and may be another statement of the same report.
    if (path.trimmed().isEmpty()) return ReadChosenFile();
    // Checked before the file is read again, so a batch with a posted line is left as it is.
    if (BatchHasPostedLine()) {
        core::interaction().message(QStringLiteral("Ten wyciąg był już zaksięgowany!"));
        return false;
    }
    // A text-layout file is read once: its operations were committed one by one.
    if (fileType == ElixirFile || fileType == Mt940File || fileType == Mt940SecondFile) return ReadFile();
    return false;
}

// Lets the user pick a file and reads it in place of the current one. True only when the reading
// gave a batch; otherwise type, path and batch are as before the call.
bool StatementImport::ReadChosenFile() {
    core::Globals& gl = core::g();
    gl.SharedNumber = fileType;
    // This global works both ways: it carries the file filter into the window and the chosen path
    // out of it, empty when nothing was chosen. It is cleared afterwards so the path does not pass
    // for a filter later.
    gl.ImportFileFilter = cash::StatementFileFilter(fileType);
    gl.ListModeCode = QStringLiteral("IMP_WYCIAG");
    core::OpenMenuWindow(QStringLiteral("TfmKtoryPlikWybrac"));
    gl.ListModeCode.clear();
    const QString chosen = gl.ImportFileFilter;
    gl.ImportFileFilter.clear();
    if (chosen.isEmpty()) return false;
    int kind = fileType;
    // The file's content or name is examined only when the type is not known beforehand; a known
    // type is kept for the chosen file too.
    if (kind == cash::UnknownStatement) kind = cash::DetectStatementFileKind(chosen);
    if (kind != ElixirFile && kind != Mt940File && kind != Mt940SecondFile && kind != TextLayoutFile) {
        core::interaction().message(QStringLiteral("Nierozpoznany plik"));
        return false;
    }
    // The file's own batch when it was read before (replaced unless posted),
    // else a new batch of this report.
    const int oldType = fileType, oldBatch = batch;
    const QString oldPath = path;
    // ReadFile works on the members, so they are switched before the call. Batch goes to 0 so that
    // the number of the old batch is not taken for the new file's.
    fileType = kind;
    path = chosen;
    batch = 0;
    if (ReadFile() && batch > 0) return true;
    fileType = oldType;
    path = oldPath;
    batch = oldBatch;
    return false;
}

// Lists the batches read from one file, in the order of their numbers: the key itself counts as
// place 1, and further batches carry the key's first 26 characters, "/" and a number from 2 up.
QList<StatementImport::FileBatch> StatementImport::FileBatches() {
    QList<FileBatch> batches;
    fb::inOwnTransaction(
        database(),
        [&](fb::Transaction& tr) {
            QString key = lookupKey();
            // Without a key from the path, the key stored with the current batch's lines is used.
            if (key.isEmpty() && batch > 0) {
                const auto row =
                    fb::readRow(database(), tr,
                                QStringLiteral("SELECT FIRST 1 PLIKBANK FROM TEMP_WYCIAG WHERE NR_PACZKI=:P"),
                                {{QStringLiteral("P"), batch}});
                if (row) key = row->at(0).toString();
            }
            if (key.isEmpty()) return;
            const QString further = key.left(26) + u'/';
            fb::Query q(database(), tr);
            q.setSql(QStringLiteral("SELECT PLIKBANK, MIN(NR_PACZKI) FROM TEMP_WYCIAG WHERE PLIKBANK=:K OR "
                                    "PLIKBANK STARTING WITH :F GROUP BY PLIKBANK"));
            q.setParam(QStringLiteral("K"), key);
            q.setParam(QStringLiteral("F"), further);
            std::vector<std::pair<int, FileBatch>> found;
            for (q.open(); !q.eof(); q.next()) {
                const QString k = q.field(0).toString();
                int place = 1;
                if (k != key) {
                    bool number = false;
                    // The number is cut off after the whole prefix, whose length varies when the
                    // key is shorter than 26 characters. An ending "/3" gives place 3; keys ending
                    // in "/1" or in something other than a number are skipped.
                    place = k.mid(further.size()).toInt(&number);
                    if (!number || place < 2) continue;
                }
                found.push_back({place, {k, static_cast<int>(q.field(1).toInt())}});
            }
            q.close();
            // Sorted by number, because as text "/10" would come before "/2".
            std::sort(found.begin(), found.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto& f : found)
                batches.append(f.second);
        },
        fb::ReadOnlyOptions());
    return batches;
}

// Removes the lines stored under a key with their invoice allocations, or nothing at all when one
// of the batches has a posted line. A key without lines also answers true.
bool StatementImport::DeleteReadData(const QString& fileKey) {
    bool refused = false;
    fb::inOwnTransaction(database(), [&](fb::Transaction& tr) {
        const QList<fb::Value> batches = fb::readColumn(
            database(), tr, QStringLiteral("SELECT DISTINCT NR_PACZKI FROM TEMP_WYCIAG WHERE PLIKBANK=:PLIK"),
            {{QStringLiteral("PLIK"), fileKey}});
        // All batches are checked before the first deletion, in the same transaction.
        for (const fb::Value& b : batches)
            if (batchHasPostedLine(tr, static_cast<int>(b.toInt()))) refused = true;
        if (refused) return;
        // Allocations are found by batch number, which is known only from the lines, so the
        // numbers are collected before the lines are deleted.
        for (const fb::Value& b : batches)
            fb::execute(database(), tr, QStringLiteral("DELETE FROM TEMP_FADOWYCIAGU WHERE NR_PACZKI=:P"),
                        {{QStringLiteral("P"), b}});
        fb::execute(database(), tr, QStringLiteral("DELETE FROM TEMP_WYCIAG WHERE plikbank=:plik"),
                    {{QStringLiteral("plik"), fileKey}});
    });
    // Shown after the transaction has ended, so it is not held open while the user reads.
    if (refused) core::interaction().message(QStringLiteral("Ten wyciąg był już zaksięgowany!"));
    return !refused;
}

void StatementImport::DeleteAllocation(int allocationKey, int lineKey) {
    if (allocationKey <= 0) return;
    fb::inOwnTransaction(database(), [&](fb::Transaction& tr) {
        fb::execute(database(), tr, QStringLiteral("DELETE FROM TEMP_FADOWYCIAGU WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), allocationKey}});
        const auto sum =
            fb::readRow(database(), tr,
                        QStringLiteral("SELECT SUM(KWOTA_PRZEL) FROM TEMP_FADOWYCIAGU WHERE KLUCZP=:KLUCZ"),
                        {{QStringLiteral("KLUCZ"), lineKey}});
        // SUM over no rows is null, so a line without allocations counts as zero and goes back to
        // STATUS 2 with nothing allocated.
        const core::Money left = sum && !sum->at(0).isNull() ? sum->at(0).toMoney() : core::Money();
        if (left == core::Money())
            fb::execute(database(), tr,
                        QStringLiteral("UPDATE TEMP_WYCIAG SET STATUS=2,SUMA_WPL=:SUMA WHERE KLUCZ=:KLUCZ"),
                        {{QStringLiteral("SUMA"), core::Money()}, {QStringLiteral("KLUCZ"), lineKey}});
    });
}

// Sums the batch per side. Lines of 100.00 and 50.00 on side 111, with 100.00 and 20.00 allocated,
// give 150.00, 120.00 and a difference of 30.00. A side without lines keeps its initial values,
// and other side codes are left out.
BatchTotals StatementImport::Totals() {
    BatchTotals t;
    fb::Transaction tr(database(), fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(database(), tr);
    q.setSql(
        QStringLiteral("Select STRONA,SUM(KWOTA) as Kwota,Sum(SUMA_WPL) as SUMA_WPL,"
                       "SUM(KWOTA-SUMA_WPL) AS ROZNICA from TEMP_WYCIAG WHERE NR_PACZKI=:PACZKA GROUP BY 1"));
    q.setParam(QStringLiteral("PACZKA"), batch);
    for (q.open(); !q.eof(); q.next()) {
        const QString side = q.field(0).toString().trimmed();
        SideTotals* s = side == u"111" ? &t.in : side == u"222" ? &t.out : nullptr;
        if (!s) continue;
        s->amount = q.field(1).toMoney();
        s->allocated = q.field(2).toMoney();
        s->difference = q.field(3).toMoney();
    }
    return t;
}

void StatementImport::OpenLines(LineFilter filter) {
    QStringList sql{
        QStringLiteral("Select T.STRONA,T.LP,T.DATA,T.DATA_WPLATY,T.KWOTA,"),
        QStringLiteral("T.SUMA_WPL,(T.KWOTA-T.SUMA_WPL) AS ROZNICA,T.TYTULEM,T.NAZWA_BKONTR,T.KOD,"),
        QStringLiteral("(K.NAZWA||' '||K.NAZWA2) As NAZWA,K.MIEJSCE,K.ULICA,T.wyciag,"),
        QStringLiteral("T.RACHUNEK,T.KONTO,T.PLIKBANK,T.NR_WYCIAGU,T.STATUS,T.KS,T.KLUCZ,T.NR_PACZKI"),
        QStringLiteral("from TEMP_WYCIAG T LEFT JOIN KARTOD K ON T.KOD=K.KOD AND K.KOD>0"),
        QStringLiteral("WHERE T.NR_PACZKI=:PACZKA")};
    // The condition is put straight after the WHERE line, so it has to bring its own leading AND.
    const QString condition = filterCondition(filter);
    if (!condition.isEmpty()) sql << condition;
    sql << QStringLiteral("ORDER BY T.LP");
    lines_.openOrThrow(sql.join(u'\n'), {{QStringLiteral("PACZKA"), batch}});
}

void StatementImport::OpenAllocations(int lineKey) {
    allocations_.openOrThrow(
        QStringLiteral("Select KOD,ROBR,NUMFAK,DATA_FAKTURY,WARTOSC,SALDO_FA,KWOTA_PRZEL,KONTO,"
                       "STRONA,TRESC,KLUCZ,KLUCZP,NR_PACZKI\n"
                       " from TEMP_FADOWYCIAGU\nWHERE KLUCZP=:KLUCZ"),
        {{QStringLiteral("KLUCZ"), lineKey}});
}

void StatementImport::OpenInvoiceSearch(const QString& text, const QString& amountText) {
    found_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        // The namespace is needed: the bare name would find this class's method, which takes other
        // arguments.
        statements::OpenInvoiceSearch(db, tr, ds, text, amountText);
    });
}

// Shares found_ with the invoice search, so only one of the two results is held at a time.
void StatementImport::OpenContractorSearch(const QString& taxNumber, const QString& name) {
    found_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        statements::OpenContractorSearch(db, tr, ds, taxNumber, name);
    });
}

} // namespace bank::statements
