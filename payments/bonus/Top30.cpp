/*
 * Keeps the bonus reports (GRUPYRAP) with their customer lists (LTOP_30), and computes for a
 * report one dBase work file per customer. ComputeAll prepares the folder and runs
 * ComputeBonusForContractor for each listed customer. That reads the customer's settlement rows,
 * finds the net lines of each invoice in the invoice itself, in the warehouse documents or in a
 * file of chosen invoices, and writes what StatementRows returns. ReadWorkFile later reads such a
 * file back in a chosen order, and LoadWorkRows puts the rows into an in-memory dataset. The
 * column layout is shared by the writing, reading and loading code, so a change to a field has to
 * be made in all three.
 */
#include "payments/bonus/Top30.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "base/types/Win1250.h"
#include "core/db/SqlNames.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/PathMapping.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/SavedEdits.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/dbase/Dbase.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <set>

namespace payments::bonus {

using core::Money;

namespace {

// The Firebird error code for a duplicate primary or unique key; postReport turns it into a
// message instead of an exception.
constexpr long kUniqueKeyViolation = 335544665;
// Written to the header of the work file as its code page. It has to agree with encodeWin1250,
// which makes the bytes of the text fields.
constexpr quint8 kWin1250Mark = 0xC8;

// dBase stores dates as eight digits, so 5 March 2024 becomes "20240305". An invalid date gives an
// empty text, which dateOf reads back as an invalid date.
QString datePart(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QDate dateOf(const QByteArray& bytes) {
    return QDate::fromString(QString::fromLatin1(bytes.trimmed()), QStringLiteral("yyyyMMdd"));
}

// A blank or unreadable amount counts as zero rather than stopping the reading.
Money moneyOf(const QByteArray& bytes) {
    const auto m = Money::parse(QString::fromLatin1(bytes.trimmed()));
    return m ? *m : Money();
}

int intOf(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.trimmed()).toInt();
}

} // namespace

// ---- reports and customers ----

bool EnsureFirstReport(fb::Database& db) {
    // Becomes true only when report 1 is inserted here. The report and the customers copied into
    // it share one transaction, so a failure cannot leave the report with half its list.
    bool made = false;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        if (fb::exists(db, tr, QStringLiteral("select first 1 1 from GRUPYRAP"))) return;
        fb::execute(db, tr,
                    QStringLiteral("insert into GRUPYRAP (KODGRAP, NAZWA, VATRAP, WSKKUMUL, WSKRAP) "
                                   "values (1, :NAZWA, '', 0, 0)"),
                    {{QStringLiteral("NAZWA"), QStringLiteral("ZESTAWIENIE TOP30")}});
        made = true;
        // The older single list, kept by installations that had it.
        if (!fb::Catalogue(db, tr).table(QStringLiteral("LTOP30"))) return;
        fb::Query read(db, tr);
        read.setSql(QStringLiteral("select KOD, NAZWA from LTOP30 order by KOD"));
        read.open();
        fb::Query insert(db, tr);
        insert.setSql(QStringLiteral("insert into LTOP_30 (KODGRAP, KOD, NAZWA) values (1, :KOD, :NAZWA)"));
        for (; !read.eof(); read.next()) {
            insert.setParam(QStringLiteral("KOD"), read.field(0));
            // Cut to 50 characters, the same limit AddCustomer applies to names in LTOP_30.
            insert.setParam(QStringLiteral("NAZWA"), read.field(1).toString().left(50));
            insert.execute();
        }
    });
    return made;
}

namespace {

// Reads by position, so the indexes here depend on the column order of kReportColumns; change the
// two together.
Report reportFrom(const std::vector<fb::Value>& row) {
    Report r;
    r.number = static_cast<int>(row.at(0).toInt());
    r.name = row.at(1).toString().trimmed();
    r.rates = row.at(2).toString().trimmed();
    r.perRate = row.at(3).toInt() == 1;
    r.groupSheets = row.at(4).toInt() == 1;
    return r;
}

const QString kReportColumns =
    QStringLiteral("select KODGRAP, NAZWA, VATRAP, WSKKUMUL, WSKRAP from GRUPYRAP");

} // namespace

std::vector<Report> Reports(fb::Database& db) {
    std::vector<Report> out;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    fb::Query q(db, tr);
    q.setSql(kReportColumns + QStringLiteral(" order by KODGRAP"));
    q.open();
    for (; !q.eof(); q.next())
        out.push_back(reportFrom(q.row()));
    return out;
}

std::optional<Report> ReportOf(fb::Database& db, int number) {
    const auto row = fb::readRow(db, kReportColumns + QStringLiteral(" where KODGRAP = :K"),
                                 {{QStringLiteral("K"), number}});
    if (!row) return std::nullopt;
    return reportFrom(*row);
}

Top30Lists::Top30Lists(fb::Database& db) : db_(db), reports_(db), customers_(db) {}

void Top30Lists::openReports() {
    // The statements use the key as it was before the edit (OLD_KODGRAP) to find the row, so the
    // report number itself can be edited.
    reports_.openOrThrow([](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        ds.setSql(kReportColumns + QStringLiteral(" order by KODGRAP"));
        ds.setInsertSql(QStringLiteral("insert into GRUPYRAP (KODGRAP, NAZWA, VATRAP, WSKKUMUL, WSKRAP) "
                                       "values (:KODGRAP, :NAZWA, :VATRAP, :WSKKUMUL, :WSKRAP)"));
        ds.setModifySql(QStringLiteral("update GRUPYRAP set KODGRAP = :KODGRAP, NAZWA = :NAZWA, "
                                       "VATRAP = :VATRAP, WSKKUMUL = :WSKKUMUL, WSKRAP = :WSKRAP "
                                       "where KODGRAP = :OLD_KODGRAP"));
        ds.setDeleteSql(QStringLiteral("delete from GRUPYRAP where KODGRAP = :OLD_KODGRAP"));
        ds.open();
    });
    reports_.dataSet().setRowWriter(core::SavedEdits(db_));
}

// True means nothing is left to save, which includes a dataset that was not being edited. False
// means the user has been told why the record was not saved; other database errors are passed on
// as exceptions.
bool Top30Lists::postReport(data::DataSet& ds) {
    if (ds.state() == data::DataSet::State::Browse) return true;
    if (ds.value(QStringLiteral("KODGRAP")).isNull()) {
        core::interaction().message(QStringLiteral("Brak numeru raportu"));
        return false;
    }
    // Flags left empty mean "no".
    for (const char* flag : {"WSKKUMUL", "WSKRAP"})
        if (ds.value(QString::fromLatin1(flag)).isNull()) ds.setValue(QString::fromLatin1(flag), 0);
    try {
        ds.post();
        return true;
    } catch (const fb::Error& e) {
        if (!e.hasCode(kUniqueKeyViolation)) throw;
        core::interaction().message(QStringLiteral("Taki rekord już istnieje "));
        return false;
    }
}

void Top30Lists::deleteReport() {
    data::DataSet& reports = reports_.dataSet();
    if (!reports.active() || reports.isEmpty()) return;
    // Number and position are read before the deletion because openReports reloads the dataset and
    // the deleted row can no longer be asked.
    const int number = static_cast<int>(reports.value(QStringLiteral("KODGRAP")).toInt());
    const int at = reports.recNo();
    fb::Transaction tr(db_);
    core::Save save(db_, tr);
    const bool deleted = save.run([&] {
        const fb::Params key{{QStringLiteral("K"), number}};
        // Customers go first and the report second, inside one save, so no customer rows are left
        // behind under a number that a new report could take over.
        fb::execute(db_, save.transaction(), QStringLiteral("delete from LTOP_30 where KODGRAP = :K"), key);
        fb::execute(db_, save.transaction(), QStringLiteral("delete from GRUPYRAP where KODGRAP = :K"), key);
    });
    if (!deleted) return;
    // The list stands where the deleted row stood, as a deletion in place leaves it.
    openReports();
    // If the last of five rows was deleted, at is 4 and four rows remain, so the position becomes
    // 3, the new last row.
    if (!reports.isEmpty()) reports.moveTo(std::min(at, reports.recordCount() - 1));
    // The open customer list is reloaded only if it belonged to the deleted report; it would
    // otherwise go on showing rows that are gone.
    if (number == report_) openCustomers(report_);
}

void Top30Lists::openCustomers(int report) {
    // Remembered so that deleteReport can tell whether the shown list belongs to the report it
    // removes.
    report_ = report;
    customers_.openOrThrow(QStringLiteral("select * from LTOP_30 where KODGRAP = :KODGRAP order by KOD"),
                           {{QStringLiteral("KODGRAP"), report}});
}

std::vector<Customer> Customers(fb::Database& db, int report) {
    std::vector<Customer> out;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("select KOD, NAZWA from LTOP_30 where KODGRAP = :K order by KOD"));
    q.setParam(QStringLiteral("K"), report);
    q.open();
    for (; !q.eof(); q.next())
        out.push_back({static_cast<int>(q.field(0).toInt()), q.field(1).toString().trimmed()});
    return out;
}

bool AddCustomer(fb::Database& db, int report, int code) {
    // Stays false when the code is already on the list. The message is given after the transaction
    // has ended, so none is held open while the user reads it.
    bool added = false;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const fb::Params key{{QStringLiteral("G"), report}, {QStringLiteral("K"), code}};
        if (fb::exists(db, tr, QStringLiteral("select 1 from LTOP_30 where KODGRAP = :G and KOD = :K"), key))
            return;
        // A code without a card in KARTOD is still added, with an empty name.
        const auto name = fb::readRow(db, tr, QStringLiteral("select NAZWA from KARTOD where KOD = :K"),
                                      {{QStringLiteral("K"), code}});
        fb::execute(db, tr, QStringLiteral("insert into LTOP_30 (KODGRAP, KOD, NAZWA) values (:G, :K, :N)"),
                    {{QStringLiteral("G"), report},
                     {QStringLiteral("K"), code},
                     {QStringLiteral("N"), name ? name->at(0).toString().trimmed().left(50) : QString()}});
        added = true;
    });
    if (!added) core::interaction().message(QStringLiteral("Ten kod był już wybrany !"));
    return added;
}

void RemoveCustomer(fb::Database& db, int report, int code) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("delete from LTOP_30 where KODGRAP = :G and KOD = :K"),
                    {{QStringLiteral("G"), report}, {QStringLiteral("K"), code}});
    });
}

// ---- files ----

QString ReportFolder(int report) {
    // Report 3 gets the folder TOP30_3 under the program directory.
    return QDir(core::ParamStore().ProgramDir()).filePath(QStringLiteral("TOP30_") + QString::number(report));
}

QString WorkFileName(int code) {
    // Code 123 gives B0000123.dbf. The leading B and the extension must keep matching the mask
    // with which ComputeAll clears the folder.
    return QStringLiteral("B") + QStringLiteral("%1").arg(code, 7, 10, QLatin1Char('0')) +
           QStringLiteral(".dbf");
}

QString WorkbookPath(const QString& folder, const QString& reportName) {
    QString name = reportName.trimmed();
    // Characters that Windows does not allow in file names, and control characters, become
    // underscores: "A/B: 5" gives "A_B_ 5.xls".
    for (QChar& c : name)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = u'_';
    // A name of dots alone would name the folder or its parent.
    if (name.isEmpty() || std::all_of(name.begin(), name.end(), [](QChar c) { return c == u'.'; }))
        name = QStringLiteral("_") + name;
    return QDir(folder).filePath(name + QStringLiteral(".xls"));
}

void DeleteMatchingFiles(const QString& folder, const QString& mask) {
    const QDir dir(folder);
    // Hidden and system files are listed too, since QDir would leave them out by default.
    // Subfolders are not entered.
    for (const QFileInfo& f : dir.entryInfoList({mask}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(f.absoluteFilePath());
}

// ---- the computation ----

namespace {

struct InputLine {
    int payer = 0;
    QDate date;
    QString number, rate;
    Money net;
};

// The lines of the chosen invoices, summed per payer, date, number and rate.
std::vector<InputLine> ReadInput(const QString& path) {
    dbase::Table t;
    if (!t.open(path)) throw BonusError(QStringLiteral("Wystąpił błąd:") + t.error());
    // Rows that agree in payer, date, number and rate add up to one line. The map also puts the
    // result in the order of that key, whatever the order in the file.
    std::map<std::tuple<int, QDate, QString, QString>, Money> sums;
    for (int r = 0; r < t.recordCount(); ++r) {
        // dBase only marks a row as deleted and keeps it in the file until it is packed, so it has
        // to be skipped here.
        if (t.deleted(r)) continue;
        const auto key = std::make_tuple(intOf(t.value(r, "PLATNIK")), dateOf(t.value(r, "DATA")),
                                         core::decodeWin1250(t.value(r, "NUMFAK")).trimmed(),
                                         core::decodeWin1250(t.value(r, "VAT")).trimmed());
        sums[key] += moneyOf(t.value(r, "NETTO"));
    }
    std::vector<InputLine> out;
    out.reserve(sums.size());
    for (const auto& [k, net] : sums)
        out.push_back({std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k), net});
    return out;
}

struct Contractor {
    QString name;
    int number = 0; // NR_KONTR
    int term = 0;   // TERM_ZAPL
};

Contractor ContractorOf(fb::Database& db, fb::Transaction& tr, int code) {
    Contractor c;
    // NR_KONTR may be absent from KARTOD, and naming it in the select would then fail. The same
    // flag guards the third value of the row below.
    const bool hasNumber = fb::Catalogue(db, tr).column(QStringLiteral("KARTOD"), QStringLiteral("NR_KONTR"));
    const auto row = fb::readRow(db, tr,
                                 QStringLiteral("select NAZWA, TERM_ZAPL") +
                                     (hasNumber ? QStringLiteral(", NR_KONTR") : QString()) +
                                     QStringLiteral(" from KARTOD where KOD = :K"),
                                 {{QStringLiteral("K"), code}});
    // Without a card the defaults are returned, so the work file shows contractor number 0.
    if (!row) return c;
    c.name = row->at(0).toString().trimmed();
    c.term = static_cast<int>(row->at(1).toInt());
    if (hasNumber) c.number = static_cast<int>(row->at(2).toInt());
    return c;
}

std::vector<SettlementRow> ReadInvoices(fb::Database& db, fb::Transaction& tr, const Run& run, int code) {
    std::vector<SettlementRow> rows;
    fb::Query q(db, tr);
    // The order by is what GroupInvoices relies on to see the rows of an invoice next to each
    // other. Both ends of the date range are included.
    q.setSql(
        QStringLiteral("select KOD2, DATA_FAKTURY, TERM_ZAPL, NUMFAK, WARTOSC, NETTO, ZAPLATA, DATA_ZAPL "
                       "from ZAPLATY where KOD = :KOD and ROBR = 2 and DATA_FAKTURY >= :D1 "
                       "and DATA_FAKTURY <= :D2 order by DATA_FAKTURY, NUMFAK"));
    q.setParam(QStringLiteral("KOD"), code);
    q.setParam(QStringLiteral("D1"), run.from);
    q.setParam(QStringLiteral("D2"), run.to);
    q.open();
    for (; !q.eof(); q.next()) {
        SettlementRow r;
        r.secondCode = static_cast<int>(q.field(0).toInt());
        r.invoiceDate = q.field(1).toDate();
        r.due = q.field(2).toDate();
        r.number = q.field(3).toString();
        r.gross = q.field(4).toMoney();
        r.net = q.field(5).toMoney();
        r.paid = q.field(6).toMoney();
        // The zero date of an unpaid row is no payment date.
        const QDate paidOn = q.field(7).toDate();
        // Left invalid, paidOn cannot pass the on-time test in PaymentsOf; the zero date would lie
        // before the due date and count as paid in time.
        if (paidOn.isValid() && paidOn > core::ZeroDate()) r.paidOn = paidOn;
        rows.push_back(std::move(r));
    }
    return rows;
}

QString RokMc(const QDate& d) {
    // March 2024 gives "2024.03". The text is compared with the trimmed ROKMC of the warehouse
    // rows, so the two-digit month matters.
    return QString::number(d.year()) + u'.' + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
}

using WarehouseKey = std::tuple<int, QString, QDate, QString>; // KOD, ROKMC, date, number
using WarehouseLines = std::map<WarehouseKey, std::vector<NetLine>>;

int WarehouseCode(const Invoice& inv, int customer) {
    // Used both for the codes asked of the database and for the key looked up afterwards. If the
    // two differed, the documents would be read but not found.
    return inv.secondCode >= 1 ? inv.secondCode : customer;
}

// The net values by rate of the invoices' warehouse documents, one statement
// per year of the invoices. False when a typed condition was refused.
bool ReadWarehouseLines(core::TdmBazaFB& dm, const Run& run, int customer,
                        const std::vector<Invoice>& invoices, WarehouseLines& out) {
    fb::Database& db = dm.IBDatabaseZORV();
    // The warehouse tables are separate for each year, so the codes are gathered by invoice year.
    // An invoice run from December to January leads to two statements, and the set asks for each
    // code once.
    std::map<int, std::set<int>> codesByYear;
    for (const Invoice& inv : invoices)
        codesByYear[inv.date.year()].insert(WarehouseCode(inv, customer));
    const QString condition = run.stockCondition.trimmed();
    for (const auto& [year, codes] : codesByYear) {
        QString maga, kartas;
        {
            // This transaction serves only to settle the table names and ends with the block,
            // before the main statement starts its own.
            fb::Transaction tr(db, fb::ReadOnlyOptions());
            // A table name cannot be a bound parameter, so the year becomes part of the SQL text
            // and goes through checkedYear first.
            maga = QStringLiteral("MAGA") +
                   core::checkedYear(db, tr, QString::number(year), QStringLiteral("MAGA"));
            if (!condition.isEmpty())
                kartas = QStringLiteral("KARTAS") +
                         core::checkedYear(db, tr, QString::number(year), QStringLiteral("KARTAS"));
        }
        fb::Params params{{QStringLiteral("D1"), run.from}, {QStringLiteral("D2"), run.to}};
        QStringList names;
        int i = 0;
        for (int code : codes) {
            // Each code gets a parameter of its own: two codes give "M.KOD in (:K0, :K1)". The
            // list cannot be empty, as a year enters the map together with its first code.
            const QString n = QStringLiteral("K") + QString::number(i++);
            names << u':' + n;
            params.append({n, code});
        }
        QString sql = QStringLiteral("select M.KOD, M.ROKMC, M.DATA_FAKTURY, M.NUMFAK, M.KOD_VAT, "
                                     "sum(M.WARTOSC) as NETTO from ") +
                      maga + QStringLiteral(" M");
        // The product table is joined only when there is a condition, which can then refer to its
        // columns through the alias K.
        if (!condition.isEmpty())
            sql += QStringLiteral(" left join ") + kartas + QStringLiteral(" K on M.ASORT = K.ASORT");
        sql += QStringLiteral(" where M.TYPZ = 0 and M.TYPS = 1 and M.WPW = '1' and M.DATA_FAKTURY >= :D1 "
                              "and M.DATA_FAKTURY <= :D2 and M.KOD in (") +
               names.join(QStringLiteral(", ")) + u')';
        // The parentheses keep an "or" inside the condition from widening the other filters. The
        // line break before the closing one keeps it in force if the condition ends in a "--"
        // comment.
        if (!condition.isEmpty()) sql += QStringLiteral(" and (") + condition + QStringLiteral("\n)");
        sql += QStringLiteral(" group by M.KOD, M.ROKMC, M.DATA_FAKTURY, M.NUMFAK, M.KOD_VAT");
        const auto read = [&](fb::Query& q) {
            for (; !q.eof(); q.next()) {
                const WarehouseKey key{static_cast<int>(q.field(0).toInt()), q.field(1).toString().trimmed(),
                                       q.field(2).toDate(), q.field(3).toString().trimmed()};
                // The statement groups by the raw code, so "08" and "8" arrive as two entries with
                // the same rate "8". CountingLines adds them up later.
                out[key].push_back({NormalisedRateCode(q.field(4).toString()), q.field(5).toMoney()});
            }
        };
        // Without a condition the text holds no typed SQL and runs directly in a read-only
        // transaction.
        if (condition.isEmpty()) {
            fb::Transaction tr(db, fb::ReadOnlyOptions());
            fb::Query q(db, tr);
            q.setSql(sql);
            fb::bind(q, params);
            q.open();
            read(q);
            continue;
        }
        const QString operation = QStringLiteral("TOP30 WARUNEK");
        // A typed condition has to pass this check and then run through RunTypedStatement. A
        // refusal at either step ends the reading, and out may already hold the lines of earlier
        // years, so the caller drops the whole result.
        if (core::RefusedTypedCondition(dm, operation, sql, condition)) return false;
        if (!core::RunTypedStatement(dm, operation, sql, params, read)) return false;
    }
    return true;
}

struct WorkFile {
    explicit WorkFile(const Run& run, int numberWidth) {
        // The order of the fields is the order in which ComputeBonusForContractor pushes its
        // values, including the two fields that only the extended layout has. A field added here
        // needs its value at the same place there.
        fields = {{"KOD", 'N', 10, 0}};
        if (run.extended) fields.push_back({"NR_KONTR", 'N', 10, 0});
        fields.insert(fields.end(), {{"NAZWA", 'C', 50, 0},
                                     {"NR_FAKTURY", 'C', numberWidth, 0},
                                     {"NETTO", 'N', 15, 2},
                                     {"DATA_FA", 'D', 8, 0},
                                     {"TERM_ZAPL", 'D', 8, 0},
                                     {"DATA_ZAPL", 'D', 8, 0},
                                     {"DNI_PRZED", 'N', 6, 0},
                                     {"DNI_ZWLOKI", 'N', 6, 0},
                                     {"ZAPLATA", 'N', 15, 2}});
        if (run.extended) fields.push_back({"VAT", 'C', 5, 0});
        fields.push_back({"KWOTA_BON", 'N', 15, 2});
    }
    std::vector<dbase::FieldDef> fields;
};

} // namespace

Outcome ComputeBonusForContractor(core::TdmBazaFB& dm, const Run& run, const Customer& customer) {
    fb::Database& db = dm.IBDatabaseZORV();
    std::vector<Invoice> invoices;
    Contractor card;
    // Used when the catalogue has no length for NUMFAK; otherwise the column's own length sets the
    // width of the invoice number in the file.
    int numberWidth = 33;
    {
        // Settlement rows, card and column width are read in one transaction, which ends before
        // the warehouse is queried or the file is written.
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        invoices = GroupInvoices(ReadInvoices(db, tr, run, customer.code));
        if (run.extended) card = ContractorOf(db, tr, customer.code);
        numberWidth = fb::Catalogue(db, tr)
                          .characterLength(QStringLiteral("ZAPLATY"), QStringLiteral("NUMFAK"))
                          .value_or(numberWidth);
    }
    const bool chosen = run.extended && run.chosenProducts;
    // Lines per rate need chosen products, since only the warehouse documents and the input file
    // carry rates.
    const bool perRate = chosen && run.report.perRate;
    WarehouseLines warehouse;
    std::vector<InputLine> input;
    if (chosen && run.fromWarehouse) {
        // Leaves before a work file is created, so a refused condition produces none for this
        // customer.
        if (!ReadWarehouseLines(dm, run, customer.code, invoices, warehouse)) return Outcome::Refused;
    } else if (chosen) {
        for (InputLine& l : ReadInput(run.inputFile))
            if (l.payer == customer.code) input.push_back(std::move(l));
    }

    dbase::Writer writer;
    // The file is created with the first row to write. A customer without statement rows therefore
    // leaves no file, and the outcome is NoInvoices even if invoices were read but gave no rows.
    bool open = false;
    const QString path = QDir(run.folder).filePath(WorkFileName(customer.code));
    const WorkFile layout(run, numberWidth);
    for (const Invoice& inv : invoices) {
        std::vector<NetLine> rated;
        if (!chosen) {
            // Without chosen products the whole net value of the invoice is one line with no rate,
            // and the report's rate list is not applied.
            rated.push_back({QString(), PaymentsOf(inv, run.settings).net});
        } else if (run.fromWarehouse) {
            const auto it =
                warehouse.find({WarehouseCode(inv, customer.code), RokMc(inv.date), inv.date, inv.number});
            // Code, month, date and number must all agree. If nothing is found, rated stays empty,
            // the lines add up to zero and StatementRows returns no rows for the invoice.
            if (it != warehouse.end()) rated = it->second;
        } else {
            for (const InputLine& l : input)
                if (l.number == inv.number && l.date == inv.date) rated.push_back({l.rate, l.net});
        }
        const std::vector<NetLine> lines = chosen ? CountingLines(rated, run.report.rates, perRate) : rated;
        const std::vector<StatementRow> rows = StatementRows(inv, lines, run.settings, chosen);
        if (rows.empty()) continue;
        if (!open) {
            writer.setCodePage(kWin1250Mark);
            if (!writer.create(path, {}, layout.fields))
                throw BonusError(QStringLiteral("Wystąpił błąd:") + writer.error());
            open = true;
        }
        for (const StatementRow& r : rows) {
            // Values go in by position, matching the fields of WorkFile; the contractor number and
            // the rate are pushed under the same extended flag as there.
            std::vector<QByteArray> v{QByteArray::number(customer.code)};
            if (run.extended) v.push_back(QByteArray::number(card.number));
            v.push_back(core::encodeWin1250(customer.name));
            v.push_back(core::encodeWin1250(r.number));
            v.push_back(r.net.toString().toLatin1());
            v.push_back(datePart(r.invoiceDate).toLatin1());
            v.push_back(datePart(r.due).toLatin1());
            v.push_back(datePart(r.paidOn).toLatin1());
            v.push_back(QByteArray::number(r.daysBefore));
            v.push_back(QByteArray::number(r.daysLate));
            v.push_back(r.paid.toString().toLatin1());
            if (run.extended) v.push_back(core::encodeWin1250(r.rate));
            v.push_back(r.bonus.toString().toLatin1());
            if (!writer.append(v)) throw BonusError(QStringLiteral("Wystąpił błąd:") + writer.error());
        }
    }
    // The file is complete only after finish, so a failure here is thrown like a failed append.
    if (open && !writer.finish()) throw BonusError(QStringLiteral("Wystąpił błąd:") + writer.error());
    return open ? Outcome::Written : Outcome::NoInvoices;
}

bool ComputeAll(core::TdmBazaFB& dm, const Run& run) {
    // The input file matters only in this combination, so its name and existence are checked only
    // then, before old results are deleted.
    const bool fromFile = run.extended && run.chosenProducts && !run.fromWarehouse;
    if (fromFile) {
        if (run.inputFile.trimmed().isEmpty())
            throw BonusError(QStringLiteral("Brak nazwy zbioru z wybranymi fakturami"));
        if (!QFileInfo(run.inputFile).isFile())
            throw BonusError(QStringLiteral("Brak pliku:") + run.inputFile);
    }
    if (!QDir().mkpath(run.folder) || !QFileInfo(run.folder).isDir())
        throw BonusError(QStringLiteral("Wystąpił błąd:") + QStringLiteral("nie można utworzyć folderu ") +
                         run.folder);
    // Clears the results of the previous run. Otherwise a customer since taken off the list, or
    // now without rows, would keep an old file.
    DeleteMatchingFiles(run.folder, QStringLiteral("B*.dbf"));
    for (const Customer& c : Customers(dm.IBDatabaseZORV(), run.report.number))
        if (ComputeBonusForContractor(dm, run, c) == Outcome::Refused) return false;
    return true;
}

// ---- the work files read back ----

std::vector<WorkRow> ReadWorkFile(const QString& path, WorkOrder order) {
    std::vector<WorkRow> out;
    // A missing file is an ordinary case, as customers without statement rows get none, and it
    // gives an empty list.
    if (!QFileInfo(path).isFile()) return out;
    dbase::Table t;
    if (!t.open(path)) throw BonusError(QStringLiteral("Wystąpił błąd:") + t.error());
    // The two optional fields are detected from the file itself, so plain and extended work files
    // are read by the same code. Absent ones keep the defaults of WorkRow.
    const bool hasNumber = t.fieldIndex("NR_KONTR") >= 0;
    const bool hasRate = t.fieldIndex("VAT") >= 0;
    for (int r = 0; r < t.recordCount(); ++r) {
        if (t.deleted(r)) continue;
        WorkRow w;
        w.code = intOf(t.value(r, "KOD"));
        if (hasNumber) w.contractorNumber = intOf(t.value(r, "NR_KONTR"));
        w.name = core::decodeWin1250(t.value(r, "NAZWA"));
        w.number = core::decodeWin1250(t.value(r, "NR_FAKTURY"));
        w.net = moneyOf(t.value(r, "NETTO"));
        w.invoiceDate = dateOf(t.value(r, "DATA_FA"));
        w.due = dateOf(t.value(r, "TERM_ZAPL"));
        w.paidOn = dateOf(t.value(r, "DATA_ZAPL"));
        w.daysBefore = intOf(t.value(r, "DNI_PRZED"));
        w.daysLate = intOf(t.value(r, "DNI_ZWLOKI"));
        w.paid = moneyOf(t.value(r, "ZAPLATA"));
        if (hasRate) w.rate = core::decodeWin1250(t.value(r, "VAT"));
        w.bonus = moneyOf(t.value(r, "KWOTA_BON"));
        out.push_back(std::move(w));
    }
    // Each order fills only the parts of the tuple it sorts by and leaves the others equal, so one
    // comparison serves them. RateThenDate compares the rate first and the date only among equal
    // rates.
    const auto key = [order](const WorkRow& w) {
        switch (order) {
        case WorkOrder::Number:
            return std::make_tuple(QString(), w.number, QDate());
        case WorkOrder::InvoiceDate:
            return std::make_tuple(QString(), QString(), w.invoiceDate);
        case WorkOrder::RateThenDate:
            return std::make_tuple(w.rate, QString(), w.invoiceDate);
        }
        return std::make_tuple(QString(), QString(), QDate());
    };
    // Stable, so rows with equal keys keep their order in the file. The first row of a line, which
    // carries its net and bonus, stays ahead of the line's further payments.
    std::stable_sort(out.begin(), out.end(),
                     [&](const WorkRow& a, const WorkRow& b) { return key(a) < key(b); });
    return out;
}

void LoadWorkRows(data::DataSet& ds, const std::vector<WorkRow>& rows, bool extended) {
    ds.close();
    ds.clearFieldDefs();
    // Without a database the dataset lives in memory only: its fields come from the definitions
    // below and its rows from the loop. The old definitions are cleared first, because the plain
    // and extended layouts differ.
    ds.setDatabase(nullptr, nullptr);
    using K = data::FieldKind;
    ds.addFieldDef(QStringLiteral("KOD"), K::Integer);
    if (extended) ds.addFieldDef(QStringLiteral("NR_KONTR"), K::Integer);
    ds.addFieldDef(QStringLiteral("NAZWA"), K::String, 50);
    ds.addFieldDef(QStringLiteral("NR_FAKTURY"), K::String, 33);
    ds.addFieldDef(QStringLiteral("NETTO"), K::Fixed, 15, 2);
    ds.addFieldDef(QStringLiteral("DATA_FA"), K::Date);
    ds.addFieldDef(QStringLiteral("TERM_ZAPL"), K::Date);
    ds.addFieldDef(QStringLiteral("DATA_ZAPL"), K::Date);
    ds.addFieldDef(QStringLiteral("DNI_PRZED"), K::Integer);
    ds.addFieldDef(QStringLiteral("DNI_ZWLOKI"), K::Integer);
    ds.addFieldDef(QStringLiteral("ZAPLATA"), K::Fixed, 15, 2);
    if (extended) ds.addFieldDef(QStringLiteral("VAT"), K::String, 5);
    ds.addFieldDef(QStringLiteral("KWOTA_BON"), K::Fixed, 15, 2);
    ds.open();
    for (const WorkRow& w : rows) {
        ds.append();
        ds.setValue(QStringLiteral("KOD"), w.code);
        // Set only when the field was defined above; the rate below follows the same flag.
        if (extended) ds.setValue(QStringLiteral("NR_KONTR"), w.contractorNumber);
        ds.setValue(QStringLiteral("NAZWA"), w.name);
        ds.setValue(QStringLiteral("NR_FAKTURY"), w.number);
        ds.setValue(QStringLiteral("NETTO"), w.net);
        ds.setValue(QStringLiteral("DATA_FA"), w.invoiceDate);
        ds.setValue(QStringLiteral("TERM_ZAPL"), w.due);
        // An empty payment date stays blank.
        ds.setValue(QStringLiteral("DATA_ZAPL"), w.paidOn.isValid() ? fb::Value(w.paidOn) : fb::Value());
        ds.setValue(QStringLiteral("DNI_PRZED"), w.daysBefore);
        ds.setValue(QStringLiteral("DNI_ZWLOKI"), w.daysLate);
        ds.setValue(QStringLiteral("ZAPLATA"), w.paid);
        if (extended) ds.setValue(QStringLiteral("VAT"), w.rate);
        ds.setValue(QStringLiteral("KWOTA_BON"), w.bonus);
        ds.post();
    }
    // Appending leaves the cursor on the last row, so it is put back to the top for display.
    ds.first();
}

} // namespace payments::bonus
