// The checks of the settlement diagnostics.
#include "base/types/DateText.h"
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/RegisterType.h"
#include "core/params/Param.h"
#include "payments/diagnostics/SettlementDiagnostics.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

namespace payments::diagnostics {

namespace {

// Finds disagreements between ZAPLATY and the ledger or the registers and leaves them as rows of
// an in-memory result. Cash payments, values and payers are compared in a read-only transaction
// and appended row by row to a layout built beforehand. Missing and duplicate invoices go through
// a shared work table instead: refillShared locks the table's row in PARAMETRY, has the table
// filled, loads it into the result and commits, all in one transaction. The checks take the period
// from the globals or the caller and share the rules for ROBR and FV in robrOfRegister and
// leftOut.
const QString kSection = QStringLiteral("Windykacje");

bool globalBool(const QString& name) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(name, kSection, false, core::KindBoolean, v);
    return v.toBool();
}

// The number columns of the results take their width from the parameter store, so they follow the
// length set for the installation.
int numberWidth() {
    return core::ParamStore().InvoiceNumberLength();
}

void field(data::DataSet& ds, const char* name, data::FieldKind kind, int size = 0, int scale = 0) {
    ds.addFieldDef(QString::fromLatin1(name), kind, size, scale);
}

void money(data::DataSet& ds, const char* name) {
    field(ds, name, data::FieldKind::Fixed, 0, 2);
}

// Cuts the result loose from any database and drops its old columns, because the same data set is
// reused by checks with different layouts. It has to run before field definitions are added or
// rows are loaded.
void startResult(data::DataSet& ds) {
    ds.close();
    ds.setDatabase(nullptr, nullptr);
    ds.clearFieldDefs();
}

// The formats are applied after opening, when the fields made from the definitions exist.
void openResult(data::DataSet& ds) {
    ds.open();
    core::FormatFields(ds);
}

// The layout of TEMP_DIAG8, with the ledger line's receipt date besides.
void cashLayout(data::DataSet& ds) {
    using K = data::FieldKind;
    startResult(ds);
    const int n = numberWidth();
    field(ds, "KOD", K::Integer);
    field(ds, "NR_KASY", K::Integer);
    field(ds, "ROBR", K::Integer);
    field(ds, "DATA_FAKTURY", K::Date);
    field(ds, "DATA_ZAPL", K::Date);
    field(ds, "NUMFAK", K::String, n);
    field(ds, "NR_DOK", K::String, n);
    money(ds, "KWOTA_WN");
    money(ds, "KWOTA_MA");
    money(ds, "ZAPLATA");
    field(ds, "NR_DOWODU", K::String, n);
    field(ds, "WSK", K::Integer);
    field(ds, "PACZKAFK", K::Integer);
    field(ds, "OPIS", K::String, 20);
    field(ds, "DATA_WPLYWU", K::Date);
    openResult(ds);
}

// The layout of TEMP_DIAG5.
void payerLayout(data::DataSet& ds) {
    using K = data::FieldKind;
    startResult(ds);
    field(ds, "NR_PACZKI", K::Integer);
    field(ds, "REJ", K::Integer);
    field(ds, "ROBR", K::Integer);
    field(ds, "KOD", K::Integer);
    field(ds, "PLATNIK", K::Integer);
    field(ds, "DATA_FAKTURY", K::Date);
    field(ds, "NUMFAK", K::String, numberWidth());
    money(ds, "WARTOSC");
    field(ds, "OPIS", K::String, 20);
    field(ds, "WSK", K::Integer);
    field(ds, "KOD_WIND", K::Integer);
    field(ds, "KOD2_WIND", K::Integer);
    field(ds, "TERM_ZAPL", K::Date);
    openResult(ds);
}

// The layout of TEMP_DIAG7.
void valuesLayout(data::DataSet& ds) {
    using K = data::FieldKind;
    startResult(ds);
    field(ds, "NR_PACZKI", K::Integer);
    field(ds, "REJ", K::Integer);
    field(ds, "ROBR", K::Integer);
    field(ds, "KOD", K::Integer);
    field(ds, "DATA_FAKTURY", K::Date);
    field(ds, "DATA_WPLYWU", K::Date);
    field(ds, "NUMFAK", K::String, numberWidth());
    money(ds, "WART_REJ");
    money(ds, "WART_WIND");
    openResult(ds);
}

void put(data::DataSet& ds, const QString& name, const fb::Value& v) {
    ds.setValue(name, v);
}

// The workstation that empties and refills a shared work table holds this
// row of PARAMETRY locked in the same transaction; it is made once.
fb::Params lockKey(const QString& table) {
    // The name includes the table, for example BLOKADA_TEMP_DIAG5, so a check that uses one work
    // table does not hold up a check that uses the other.
    return {{QStringLiteral("LOK"), QStringLiteral("GLOBAL")},
            {QStringLiteral("SEK"), QStringLiteral("WINDYKACJE")},
            {QStringLiteral("NAZ"), QStringLiteral("BLOKADA_") + table}};
}

const QString kLockWhere = QStringLiteral(" WHERE LOKALIZACJA=:LOK AND SEKCJA=:SEK AND NAZWA=:NAZ");

// The row must exist before it can be locked: a locking select that finds no row locks nothing and
// raises no error, and two workstations would then both go on. Two of them may still find it
// absent at the same moment; the later insert then fails on a constraint, which is accepted
// because the row is there.
void ensureLockRow(fb::Database& db, const QString& table) {
    const fb::Params key = lockKey(table);
    if (fb::exists(db, QStringLiteral("SELECT 1 FROM PARAMETRY") + kLockWhere, key)) return;
    try {
        fb::Params values = key;
        values.append({QStringLiteral("PDATA"), core::ZeroDate()});
        fb::execute(
            db,
            QStringLiteral("INSERT INTO PARAMETRY(LOKALIZACJA,SEKCJA,NAZWA,PSTRING,PINTEGER,PFLOAT,PDATA) "
                           "VALUES(:LOK,:SEK,:NAZ,'',0,0,:PDATA)"),
            values);
    } catch (const fb::Error& e) {
        // Made meanwhile by another workstation.
        if (e.category() != fb::ErrorCategory::Constraint) throw;
    }
}

// Takes the table's row lock in tr without waiting: a workstation that holds
// it is running the same check.
void lockWorkTable(fb::Database& db, fb::Transaction& tr, const QString& table) {
    // Conflict, lock timeout and lock error are all ways the server can report that another
    // transaction holds the row, so they become CheckRunning. Other database errors keep their
    // type and reach the caller as failures.
    try {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT PINTEGER FROM PARAMETRY") + kLockWhere +
                 QStringLiteral(" WITH LOCK"));
        fb::bind(q, lockKey(table));
        // The server locks a row under WITH LOCK when it is fetched, so the loop has to read to
        // the end although it uses nothing. The lock then lasts until tr commits or rolls back.
        for (q.open(); !q.eof(); q.next()) {
        }
        q.close();
        q.unprepare();
    } catch (const fb::Error& e) {
        if (e.isUpdateConflict() || e.isLockTimeout() || e.category() == fb::ErrorCategory::LockConflict)
            throw CheckRunning();
        throw;
    }
}

// Without waiting, a row held elsewhere raises an error at once, which lockWorkTable turns into
// CheckRunning; a waiting transaction would keep the operator standing until the other check was
// over.
fb::TransactionOptions noWait() {
    fb::TransactionOptions o;
    o.wait = false;
    return o;
}

// Loads the rows of a select into the in-memory result.
void loadInto(fb::Database& db, fb::Transaction& tr, data::DataSet& result, const QString& sql) {
    // The select runs in the caller's transaction, so it also sees rows written there and not yet
    // committed. The result is detached before loading and stays usable after the query is closed.
    data::DataSet q;
    q.setDatabase(&db, &tr);
    q.setSql(sql);
    q.open();
    startResult(result);
    result.loadFrom(q);
    q.close();
    core::FormatFields(result);
    result.first();
}

// Register rows with ROBR 8 have their items in ZAPLATY under ROBR 2; other values are the same on
// both sides. Searching with the register's 8 would miss the item.
int robrOfRegister(int robr) {
    return robr == 8 ? 2 : robr;
}

// Rows with FV 3 take part only when the receipts setting is on; other FV values are not affected
// by it.
bool leftOut(int fv, const CollectionSettings& s) {
    return fv == 3 && !s.receipts;
}

} // namespace

// The comparison is exact and case-sensitive. An unknown text gives None, for which a session
// starts no check.
Mode ModeOf(const QString& c) {
    if (c == u"VKASA") return Mode::CashPayments;
    if (c == u"VREJSPRZ") return Mode::MissingInvoices;
    if (c == u"ZDUBLFA") return Mode::Duplicates;
    if (c == u"TESTWARTOSCI") return Mode::Values;
    if (c == u"TESTPLATNIKA") return Mode::Payers;
    return Mode::None;
}

// A setting that is absent reads as false, or as 0 for the payer rule, because those defaults are
// passed with each read.
CollectionSettings ReadCollectionSettings() {
    CollectionSettings s;
    s.receipts = globalBool(QStringLiteral("CzyWindykowacParagony"));
    s.internalSales = globalBool(QStringLiteral("CzyWindykowacWewnetrznych"));
    QVariant v;
    core::ParamStore().ReadGlobalValue(QStringLiteral("JakWindykowacFaktury"), kSection, 0, core::KindInteger,
                                       v);
    s.payerRule = v.toInt();
    return s;
}

QString CheckRunningText() {
    return QStringLiteral("To sprawdzenie jest właśnie wykonywane na innym stanowisku. Spróbuj ponownie za "
                          "chwilę.");
}

// The order matters: the row is made first if needed, since locking an absent row would protect
// nothing. The caller keeps the table to itself for as long as tr stays open.
void LockSharedWorkTable(fb::Database& db, fb::Transaction& tr, const QString& table) {
    ensureLockRow(db, table);
    lockWorkTable(db, tr, table);
}

// Besides naming the table, the empty answer serves the checks as their test for an unknown kind,
// made before the name is joined into any SQL.
QString RegisterTableOf(const QString& kind) {
    if (kind == u"S") return QStringLiteral("REJSPRZ");
    if (kind == u"Z") return QStringLiteral("REJZAK");
    return {};
}

// Runs one prepared ledger select for each money register and appends every line for which the
// server finds no matching item. The result is emptied at the start, so after a failure it holds
// no rows of an earlier check.
void CheckCashPayments(fb::Database& db, data::DataSet& result, const CashOptions& o) {
    cashLayout(result);
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    // A table name cannot be a query parameter, so the year is passed through checkedYear before
    // it becomes part of the SQL text.
    const QString ledger = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());

    // A line is paid by an item of its trimmed number whose absolute payment
    // equals its absolute amount, both rounded to the grosz. The items are
    // reached by number and contractor: "+0" keeps the server off the weak
    // indexes of the payment day and register, which hold a whole day's items.
    QString candidates;
    // The strict match wants the same number, contractor and payment day, and the same register
    // unless the item carries register 0. The flexible one compares trimmed numbers and the
    // contractor, and adds the payment day on request.
    if (!o.flexible)
        candidates =
            QStringLiteral("Z.NUMFAK = L.NUMFAK AND Z.KOD = L.KOD AND Z.DATA_ZAPL + 0 = L.DATA_ZAPL AND "
                           "(Z.NR_KASY + 0 = L.REJ OR Z.NR_KASY + 0 = 0)");
    else if (o.alsoPaymentDate)
        candidates = QStringLiteral(
            "TRIM(Z.NUMFAK) = TRIM(L.NUMFAK) AND Z.KOD = L.KOD AND Z.DATA_ZAPL + 0 = L.DATA_ZAPL");
    else
        candidates = QStringLiteral("TRIM(Z.NUMFAK) = TRIM(L.NUMFAK) AND Z.KOD = L.KOD");
    fb::Query lines(db, tr);
    // Amounts are compared without their sign: a line with KWOTA_WN 0 and KWOTA_MA 150.25 is paid
    // by an item with ZAPLATA 150.25 or -150.25, but not by two items of 100.00 and 50.25, since a
    // single item has to match. A null WSK counts as 0, and lines with a WSK other than 0 or 3 are
    // left out.
    lines.setSql(
        QStringLiteral("SELECT L.KOD, L.ROBR, L.DATA_FAKTURY, L.DATA_ZAPL, L.DATA_WPLYWU, L.KWOTA_WN, "
                       "L.KWOTA_MA, L.NUMFAK, L.NR_DOWODU, L.NR_DOK, L.NR_PACZKI FROM ") +
        ledger +
        QStringLiteral(" L WHERE L.ROKMC = :ROKMC AND L.REJ = :REJ AND L.KONTO LIKE '20%' AND L.KOD > 0 "
                       "AND COALESCE(L.WSK, 0) IN (0, 3) AND NOT EXISTS (SELECT 1 FROM ZAPLATY Z WHERE ") +
        candidates +
        QStringLiteral(" AND TRIM(Z.NUMFAK) = TRIM(L.NUMFAK) AND ABS(ROUND(Z.ZAPLATA, 2)) = "
                       "ROUND(ABS(L.KWOTA_WN + L.KWOTA_MA), 2)) ORDER BY L.KLUCZ"));

    fb::Query registers(db, tr);
    registers.setSql(QStringLiteral("SELECT REJ, NAZWA, TYP FROM REJESTRY ORDER BY REJ"));
    struct Register {
        int rej;
        QString name;
    };
    // The registers are collected first, because whether TYP marks a money register is decided by
    // RegisterType here and not by the select.
    std::vector<Register> cash;
    for (registers.open(); !registers.eof(); registers.next())
        if (core::RegisterType(registers.field(2).toString()).money())
            cash.push_back(
                {static_cast<int>(registers.field(0).toInt()), registers.field(1).toString().trimmed()});
    registers.close();
    registers.unprepare();

    for (const Register& r : cash) {
        if (o.status) o.status(QString::number(r.rej) + QStringLiteral("  ") + r.name);
        // The select is prepared once and reopened with new parameters, so it has to be closed
        // after each register.
        lines.setParam(QStringLiteral("ROKMC"), core::ActivePeriod());
        lines.setParam(QStringLiteral("REJ"), r.rej);
        if (o.status) o.status(QStringLiteral("Sprawdzanie "));
        for (lines.open(); !lines.eof(); lines.next()) {
            result.append();
            put(result, QStringLiteral("NR_KASY"), r.rej);
            for (const char* name : {"KOD", "ROBR", "DATA_FAKTURY", "DATA_ZAPL", "DATA_WPLYWU", "KWOTA_WN",
                                     "KWOTA_MA", "NUMFAK", "NR_DOWODU", "NR_DOK"})
                put(result, QString::fromLatin1(name), lines.field(QString::fromLatin1(name)));
            // The ledger line's packet number goes to PACZKAFK, a different name from its source
            // column, and so stands outside the loop that copies fields under their own names.
            put(result, QStringLiteral("PACZKAFK"), lines.field(QStringLiteral("NR_PACZKI")));
            put(result, QStringLiteral("WSK"), 0);
            put(result, QStringLiteral("OPIS"), QStringLiteral("BRAK W ZAPLATACH"));
            result.post();
        }
        lines.close();
    }
    lines.unprepare();
    tr.commit();
    result.first();
}

// Both lists are closed before the row is tested, so a result without a row leaves no details of
// an earlier one on view. The ledger list needs the exact number, invoice date and contractor; the
// item list ignores letter case and the date, so it can show items that the ledger list has no
// counterpart for.
void OpenCashDetails(const data::DataSet& result, data::OwnedList& ledger, data::OwnedList& items) {
    ledger.close();
    items.close();
    if (!result.active() || result.recNo() < 0 || result.fetchedCount() == 0) return;
    ledger.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        // The list's transaction may still be open from the row before; it is started only when it
        // is not.
        if (!tr.active()) tr.start();
        // The first four characters of the active period give the year that selects the ledger
        // table.
        const QString year = core::checkedYear(db, tr, core::ActivePeriod().left(4));
        ds.setSql(
            QStringLiteral(
                "SELECT ROKMC, REJ, KOD, KWOTA_WN, KWOTA_MA, NUMFAK, DATA, DATA_ZAPL, KONTO FROM FK_") +
            year +
            QStringLiteral(" WHERE NUMFAK = :NUMFAK AND DATA_FAKTURY = :DATA AND KOD = :KOD AND KONTO LIKE "
                           "'20%'"));
        ds.setParam(QStringLiteral("NUMFAK"), result.value(QStringLiteral("NUMFAK")));
        ds.setParam(QStringLiteral("DATA"), result.value(QStringLiteral("DATA_FAKTURY")));
        ds.setParam(QStringLiteral("KOD"), result.value(QStringLiteral("KOD")));
        ds.open();
    });
    core::FormatFields(ledger.dataSet());
    items.openOrThrow(
        QStringLiteral("SELECT KOD, WARTOSC, ZAPLATA, NUMFAK, DATA_FAKTURY, DATA_ZAPL, NR_KASY FROM ZAPLATY "
                       "WHERE UPPER(NUMFAK) = UPPER(:NUMFAK) AND KOD = :KOD"),
        {{QStringLiteral("NUMFAK"), result.value(QStringLiteral("NUMFAK"))},
         {QStringLiteral("KOD"), result.value(QStringLiteral("KOD"))}});
    core::FormatFields(items.dataSet());
}

namespace {

// Builds one server-side block that empties TEMP_DIAG5 and fills it from two loops: register rows
// without items (WSK 1), then items without register rows (WSK 2). The kind decides the register
// table, the ROBR of the items and the extra payer rules for sales. The three parameters are
// positional, so their order has to stay the same as in CheckMissingInvoices.
QString missingInvoicesBlock(const QString& kind) {
    const bool sales = kind == u"S";
    const QString reg = RegisterTableOf(kind);
    // The type text is joined directly to the variable name in the declaration below, so it has to
    // bring its own leading space.
    const QString nr = core::g().InvoiceNumberType;
    QString s =
        QStringLiteral("EXECUTE BLOCK (PROKMC VARCHAR(7) = ?, PPARAGONY INTEGER = ?, PWEWN INTEGER = ?)\n"
                       "AS\n");
    for (const char* v :
         {"VPACZKA", "VREJ", "VROBR", "VKOD", "VKOD2", "VPLATNIK", "VNKOD", "VFV", "VRF", "VKTO"})
        s += QStringLiteral("DECLARE VARIABLE %1 INTEGER;\n").arg(QLatin1String(v));
    s += QStringLiteral("DECLARE VARIABLE VDATA DATE;\n"
                        "DECLARE VARIABLE VNUMFAK") +
         nr +
         QStringLiteral(";\n"
                        "DECLARE VARIABLE VWART NUMERIC(15,2);\n"
                        "DECLARE VARIABLE VSUMA NUMERIC(18,2);\n"
                        "BEGIN\n"
                        "  DELETE FROM TEMP_DIAG5;\n"
                        "  FOR SELECT NR_PACZKI, REJ, ROBR, KOD, COALESCE(KOD2, 0), COALESCE(PLATNIK, 0), "
                        "DATA_FAKTURY, NUMFAK, WARTOSC, COALESCE(FV, 0), COALESCE(RF, 0)\n"
                        "      FROM ") +
         reg +
         QStringLiteral(
             " WHERE ROKMC = :PROKMC AND ROBR <> 9 AND ROBR <> 7 AND COALESCE(ANUL, 0) = 0\n"
             "      INTO :VPACZKA, :VREJ, :VROBR, :VKOD, :VKOD2, :VPLATNIK, :VDATA, :VNUMFAK, :VWART, "
             ":VFV, :VRF\n"
             "  DO\n"
             "  BEGIN\n"
             "    VNKOD = VKOD;\n"
             "    IF (VPLATNIK <> 0) THEN VNKOD = VPLATNIK;\n");
    // The item is looked for under the payer when there is one, else under the contractor. For
    // sales, KTO_PLACI 1 on the contractor's card moves this to KOD2: with KOD 10, PLATNIK 20 and
    // KOD2 30 the search goes from 20 to 30, and 30 is also written as the payer. VKTO is zeroed
    // on each pass because a select that finds no card leaves the variable as the previous row set
    // it.
    if (sales)
        s += QStringLiteral("    VKTO = 0;\n"
                            "    SELECT COALESCE(KTO_PLACI, 0) FROM KARTOD WHERE KOD = :VKOD INTO :VKTO;\n"
                            "    IF (VKTO = 1) THEN\n"
                            "    BEGIN\n"
                            "      VNKOD = VKOD2;\n"
                            "      VPLATNIK = VKOD2;\n"
                            "    END\n");
    // Leaves out rows with FV 3 unless receipts are collected, rows with ROBR 1 and RF 1 whatever
    // the settings, and for sales rows with FV 9 unless internal sales are collected. This narrows
    // the first loop; the items read by the second are not tested against it.
    s += QStringLiteral("    IF (NOT ((VFV = 3 AND PPARAGONY = 0) OR (VROBR = 1 AND VRF = 1)");
    if (sales) s += QStringLiteral(" OR (VFV = 9 AND PWEWN = 0)");
    // An invoice counts as missing when its items add up to zero, not just when it has none: items
    // of 100 and -100 give 0 and the row is written. ROBR 8 is stored as 2, the value used in
    // ZAPLATY. The second loop then takes the period's non-zero items, with ROBR 2 for sales and 1
    // for purchases.
    s += QStringLiteral(
             ")) THEN\n"
             "    BEGIN\n"
             "      VSUMA = NULL;\n"
             "      SELECT SUM(WARTOSC) FROM P_DAJNUMFAK(:VNUMFAK) WHERE KOD = :VNKOD AND DATA_FAKTURY "
             "= :VDATA INTO :VSUMA;\n"
             "      IF (COALESCE(VSUMA, 0) = 0) THEN\n"
             "        INSERT INTO TEMP_DIAG5 (NR_PACZKI, REJ, ROBR, KOD, PLATNIK, DATA_FAKTURY, NUMFAK, "
             "WARTOSC, OPIS, WSK)\n"
             "        VALUES (:VPACZKA, :VREJ, IIF(:VROBR = 8, 2, :VROBR), :VKOD, :VPLATNIK, :VDATA, "
             ":VNUMFAK, :VWART, 'BRAK W ZAPLATACH', 1);\n"
             "    END\n"
             "  END\n"
             "  FOR SELECT NR_PACZKI, REJ, ROBR, KOD, COALESCE(KOD2, 0), DATA_FAKTURY, NUMFAK, WARTOSC\n"
             "      FROM ZAPLATY WHERE ROKMC = :PROKMC AND ROBR = ") +
         QString::number(sales ? 2 : 1) +
         QStringLiteral(" AND WARTOSC <> 0\n"
                        "      INTO :VPACZKA, :VREJ, :VROBR, :VKOD, :VKOD2, :VDATA, :VNUMFAK, :VWART\n"
                        "  DO\n"
                        "  BEGIN\n"
                        "    VPLATNIK = VKOD;\n"
                        "    VNKOD = VKOD2;\n"
                        "    IF (VKOD2 = 0) THEN VNKOD = VKOD;\n");
    if (sales)
        s += QStringLiteral("    IF (VKOD2 > 0) THEN\n"
                            "    BEGIN\n"
                            "      VKTO = 0;\n"
                            "      SELECT COALESCE(KTO_PLACI, 0) FROM KARTOD WHERE KOD = :VKOD2 INTO :VKTO;\n"
                            "      IF (VKTO = 1) THEN\n"
                            "      BEGIN\n"
                            "        VNKOD = VKOD2;\n"
                            "        VPLATNIK = VKOD;\n"
                            "      END\n"
                            "    END\n");
    // The register is searched under the item's KOD2, or its KOD when KOD2 is 0, because an item
    // given to a payer keeps the contractor in KOD2. There is no condition on the period, so an
    // invoice registered in another month still counts as found.
    s += QStringLiteral("    IF (NOT EXISTS (SELECT 1 FROM ") + reg +
         QStringLiteral(
             " WHERE KOD = :VNKOD AND DATA_FAKTURY = :VDATA AND NUMFAK = :VNUMFAK)) THEN\n"
             "      INSERT INTO TEMP_DIAG5 (NR_PACZKI, REJ, ROBR, KOD, PLATNIK, DATA_FAKTURY, NUMFAK, "
             "WARTOSC, OPIS, WSK)\n"
             "      VALUES (:VPACZKA, :VREJ, :VROBR, :VNKOD, :VPLATNIK, :VDATA, :VNUMFAK, :VWART, "
             "'BRAK W REJESTRACH', 2);\n"
             "  END\n"
             "END");
    return s;
}

// Empties and refills a shared work table under its row lock, commits, and
// shows what it holds now.
void refillShared(fb::Database& db, const QString& table, const std::function<void(fb::Transaction&)>& fill,
                  data::DataSet& result, const QString& select) {
    // Done before the transaction starts, so the row to be locked is already there when tr begins.
    ensureLockRow(db, table);
    fb::Transaction tr(db, noWait());
    tr.start();
    // Nothing in the result or the work table has been touched yet, so when this throws
    // CheckRunning the caller can go on showing the earlier result.
    lockWorkTable(db, tr, table);
    // From here a failure leaves no result of another check behind.
    startResult(result);
    fill(tr);
    // Read before the commit, while the lock is still held; afterwards another workstation could
    // refill the table and its rows would be shown here.
    loadInto(db, tr, result, select);
    tr.commit();
}

} // namespace

void CheckMissingInvoices(fb::Database& db, data::DataSet& result, const QString& kind,
                          const CollectionSettings& settings) {
    // An unknown kind returns before anything is locked or emptied, so the result stays as it was.
    if (RegisterTableOf(kind).isEmpty()) return;
    refillShared(
        db, QStringLiteral("TEMP_DIAG5"),
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // The block's own variables are written with a colon, as named parameters are, so the
            // parsing of names is switched off and the values are set by position.
            q.setParamCheck(false);
            q.setSql(missingInvoicesBlock(kind));
            // Positions follow the head of the block: period, receipts, internal sales.
            q.setParam(0, core::ActivePeriod());
            q.setParam(1, settings.receipts ? 1 : 0);
            q.setParam(2, settings.internalSales ? 1 : 0);
            q.execute();
            q.unprepare();
        },
        result,
        QStringLiteral("SELECT REJ, ROBR, KOD, PLATNIK, DATA_FAKTURY, NUMFAK, WARTOSC, OPIS, WSK, NR_PACZKI "
                       "FROM TEMP_DIAG5 ORDER BY KOD, DATA_FAKTURY, NUMFAK"));
}

void CheckDuplicateInvoices(fb::Database& db, data::DataSet& result, const QString& kind, const QString& from,
                            const QString& to, const CollectionSettings& settings) {
    const QString reg = RegisterTableOf(kind);
    if (reg.isEmpty()) return;
    refillShared(
        db, QStringLiteral("TEMP_DIAG66"),
        [&](fb::Transaction& tr) {
            // The work table keeps its rows after the commit, so those of the last run have to go
            // first, under the lock already taken.
            fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_DIAG66"));
            fb::Query rows(db, tr);
            // The register rows decide which invoices are examined. Those with ROBR 7 or 9,
            // cancelled by ANUL, or of zero value are left out.
            rows.setSql(QStringLiteral("SELECT KOD, ROBR, DATA_FAKTURY, NUMFAK, COALESCE(FV, 0) FROM ") +
                        reg +
                        QStringLiteral(" WHERE ROKMC >= :OD AND ROKMC <= :DO AND ROBR <> 9 AND ROBR <> 7 AND "
                                       "COALESCE(ANUL, 0) = 0 AND WARTOSC <> 0 ORDER BY NR_PACZKI"));
            rows.setParam(QStringLiteral("OD"), from);
            rows.setParam(QStringLiteral("DO"), to);
            fb::Query items(db, tr);
            items.setSql(
                QStringLiteral("SELECT DATA_WPLYWU, WARTOSC, REJ, NR_PACZKI, NUMFAK, ZAPLATA, DATA_ZAPL, "
                               "DOW_ZAPL, NR_KASY FROM ZAPLATY WHERE KOD = :KOD AND ROBR = :ROBR AND "
                               "DATA_FAKTURY = :DATA AND NUMFAK = :NUMFAK AND WARTOSC <> 0 ORDER BY "
                               "KLUCZ"));
            fb::Query insert(db, tr);
            insert.setSql(QStringLiteral(
                "INSERT INTO TEMP_DIAG66 (NR_PACZKI, REJ, ROBR, KOD, DATA_FAKTURY, DATA_WPLYWU, NUMFAK, "
                "WARTOSC, "
                "ZAPLATA, DATA_ZAPL, DOW_ZAPL, NR_KASY) VALUES (:NR_PACZKI, :REJ, :ROBR, :KOD, "
                ":DATA_FAKTURY, "
                ":DATA_WPLYWU, :NUMFAK, :WARTOSC, :ZAPLATA, :DATA_ZAPL, :DOW_ZAPL, :NR_KASY)"));
            for (rows.open(); !rows.eof(); rows.next()) {
                if (leftOut(static_cast<int>(rows.field(4).toInt()), settings)) continue;
                const fb::Value& kod = rows.field(0);
                // The items are searched with the translated ROBR, and the same value is written
                // to the work table.
                const int robr = robrOfRegister(static_cast<int>(rows.field(1).toInt()));
                items.setParam(QStringLiteral("KOD"), kod);
                items.setParam(QStringLiteral("ROBR"), robr);
                items.setParam(QStringLiteral("DATA"), rows.field(2));
                items.setParam(QStringLiteral("NUMFAK"), rows.field(3));
                // The items are gathered before any is written, because whether they belong in the
                // list depends on their number. With one item found nothing is inserted; with two,
                // both are, so the operator sees every copy.
                std::vector<std::vector<fb::Value>> found;
                for (items.open(); !items.eof(); items.next())
                    found.push_back(items.row());
                items.close();
                if (found.size() < 2) continue;
                for (const auto& it : found) {
                    // The numbers 0 to 8 follow the column order of the items select and have to
                    // change with it. A null packet number is stored as 0.
                    fb::bind(insert, {{QStringLiteral("KOD"), kod},
                                      {QStringLiteral("ROBR"), robr},
                                      {QStringLiteral("DATA_FAKTURY"), rows.field(2)},
                                      {QStringLiteral("DATA_WPLYWU"), it[0]},
                                      {QStringLiteral("WARTOSC"), it[1]},
                                      {QStringLiteral("REJ"), it[2]},
                                      {QStringLiteral("NR_PACZKI"), it[3].isNull() ? fb::Value(0) : it[3]},
                                      {QStringLiteral("NUMFAK"), it[4]},
                                      {QStringLiteral("ZAPLATA"), it[5]},
                                      {QStringLiteral("DATA_ZAPL"), it[6]},
                                      {QStringLiteral("DOW_ZAPL"), it[7]},
                                      {QStringLiteral("NR_KASY"), it[8]}});
                    insert.execute();
                }
            }
            rows.close();
            rows.unprepare();
            items.unprepare();
            insert.unprepare();
        },
        result,
        QStringLiteral(
            "SELECT NR_PACZKI, REJ, ROBR, KOD, DATA_FAKTURY, DATA_WPLYWU, NUMFAK, WARTOSC, ZAPLATA, "
            "DATA_ZAPL, DOW_ZAPL, NR_KASY, ROZNICA FROM TEMP_DIAG66 ORDER BY KOD, DATA_FAKTURY, NUMFAK"));
}

void CheckInvoiceValues(fb::Database& db, data::DataSet& result, const QString& kind,
                        const CollectionSettings& settings) {
    // Emptied before the kind is tested, so an unknown kind shows an empty list and not the rows
    // of the previous check.
    valuesLayout(result);
    const QString reg = RegisterTableOf(kind);
    if (reg.isEmpty()) return;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query rows(db, tr);
    rows.setSql(
        QStringLiteral("SELECT NR_PACZKI, REJ, ROBR, KOD, DATA_FAKTURY, DATA_WPLYWU, NUMFAK, WARTOSC, "
                       "COALESCE(FV, 0) FROM ") +
        reg +
        QStringLiteral(" WHERE ROKMC = :ROKMC AND ROBR <> 9 AND ROBR <> 7 AND COALESCE(ANUL, 0) = 0 "
                       "ORDER BY NR_PACZKI"));
    rows.setParam(QStringLiteral("ROKMC"), core::ActivePeriod());
    fb::Query item(db, tr);
    // The item has to carry the same register, contractor, number, date and translated ROBR. The
    // order by KLUCZ makes the choice of the first item repeatable when there are several.
    item.setSql(
        QStringLiteral("SELECT WARTOSC FROM ZAPLATY WHERE REJ = :REJ AND KOD = :KOD AND NUMFAK = :NUMFAK "
                       "AND DATA_FAKTURY = :DATA AND ROBR = :ROBR AND WARTOSC <> 0 ORDER BY KLUCZ"));
    for (rows.open(); !rows.eof(); rows.next()) {
        if (leftOut(static_cast<int>(rows.field(8).toInt()), settings)) continue;
        const int robr = robrOfRegister(static_cast<int>(rows.field(2).toInt()));
        item.setParam(QStringLiteral("REJ"), rows.field(1));
        item.setParam(QStringLiteral("KOD"), rows.field(3));
        item.setParam(QStringLiteral("NUMFAK"), rows.field(6));
        item.setParam(QStringLiteral("DATA"), rows.field(4));
        item.setParam(QStringLiteral("ROBR"), robr);
        item.open();
        // Just the first item is compared, not the sum: a register value of 123.00 with items of
        // 100.00 and 23.00 is listed with WART_WIND 100.00. Without an item the value is zero, so
        // a register row of 123.00 is listed and one of 0.00 is not.
        const core::Money itemValue = item.eof() ? core::Money() : item.field(0).toMoney();
        item.close();
        const core::Money registerValue = rows.field(7).toMoney();
        if (itemValue == registerValue) continue;
        result.append();
        put(result, QStringLiteral("NR_PACZKI"), rows.field(0));
        put(result, QStringLiteral("REJ"), rows.field(1));
        put(result, QStringLiteral("ROBR"), rows.field(2));
        put(result, QStringLiteral("KOD"), rows.field(3));
        put(result, QStringLiteral("DATA_FAKTURY"), rows.field(4));
        put(result, QStringLiteral("DATA_WPLYWU"), rows.field(5));
        put(result, QStringLiteral("NUMFAK"), rows.field(6));
        put(result, QStringLiteral("WART_REJ"), registerValue);
        put(result, QStringLiteral("WART_WIND"), itemValue);
        result.post();
    }
    rows.close();
    rows.unprepare();
    item.unprepare();
    tr.commit();
    result.first();
}

// Compares the holder of each item with the payer expected from the sales register and lists the
// rows where they differ. Register rows without a payer are not read, and invoices without an item
// are passed over, since finding those is the task of CheckMissingInvoices.
void CheckPayers(fb::Database& db, data::DataSet& result, const CollectionSettings& settings) {
    payerLayout(result);
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    const QString period = core::ActivePeriod();
    fb::Query rows(db, tr);
    rows.setSql(
        QStringLiteral("SELECT NR_PACZKI, REJ, ROBR, KOD, COALESCE(PLATNIK, 0), DATA_FAKTURY, NUMFAK, "
                       "WARTOSC, COALESCE(FV, 0), COALESCE(RF, 0), COALESCE(KOD2, 0) FROM REJSPRZ "
                       "WHERE ROKMC = :ROKMC AND ROBR <> 9 AND ROBR <> 7 AND COALESCE(ANUL, 0) = 0 AND "
                       "COALESCE(PLATNIK, 0) <> 0 ORDER BY DATA_FAKTURY, NUMFAK"));
    rows.setParam(QStringLiteral("ROKMC"), period);
    fb::Query item(db, tr);
    // The contractor is not part of the condition, because who holds the item is the very thing
    // being tested; the item is found by period, number and date.
    item.setSql(
        QStringLiteral("SELECT KOD, COALESCE(KOD2, 0), NUMFAK, DATA_FAKTURY FROM ZAPLATY WHERE ROKMC = "
                       ":PROKMC AND NUMFAK = :PNUMFAK AND DATA_FAKTURY = :PDATA AND WARTOSC <> 0"));
    fb::Query paysFor(db, tr);
    paysFor.setSql(QStringLiteral("SELECT COALESCE(KTO_PLACI, 0) FROM KARTOD WHERE KOD = :KOD"));
    for (rows.open(); !rows.eof(); rows.next()) {
        const int robr = static_cast<int>(rows.field(2).toInt());
        if (leftOut(static_cast<int>(rows.field(8).toInt()), settings)) continue;
        // Rows with ROBR 1 and RF 1 are passed over whatever the settings, as in the check for
        // missing invoices.
        if (robr == 1 && rows.field(9).toInt() == 1) continue;
        item.setParam(QStringLiteral("PROKMC"), period);
        item.setParam(QStringLiteral("PNUMFAK"), rows.field(6));
        item.setParam(QStringLiteral("PDATA"), rows.field(5));
        item.open();
        if (item.eof()) {
            item.close();
            continue;
        }
        // Both codes are taken out before the query is closed, since they are needed after it.
        const qint64 itemKod = item.field(0).toInt();
        const qint64 itemKod2 = item.field(1).toInt();
        item.close();
        // The expected holder is PLATNIK, unless the card of the item's KOD2 has KTO_PLACI 1 and
        // the register row has a KOD2 of its own. With PLATNIK 50, an item held by 50 with KOD2
        // 30, card 30 marked 1 and a register KOD2 of 70, the expected code becomes 70 and the row
        // is listed.
        qint64 expected = rows.field(4).toInt();
        if (itemKod2 > 0) {
            paysFor.setParam(QStringLiteral("KOD"), itemKod2);
            paysFor.open();
            // A contractor without a card counts as not marked, so the register's PLATNIK stands.
            const bool paysForOthers = !paysFor.eof() && paysFor.field(0).toInt() == 1;
            paysFor.close();
            // The register row read is the one of the packet.
            if (paysForOthers && rows.field(10).toInt() > 0) expected = rows.field(10).toInt();
        }
        if (itemKod == expected) continue;
        result.append();
        put(result, QStringLiteral("KOD"), rows.field(3));
        put(result, QStringLiteral("PLATNIK"), rows.field(4));
        // The codes found on the item are stored beside the register's KOD and PLATNIK, so the
        // operator can compare the two before copying the payer.
        put(result, QStringLiteral("KOD_WIND"), itemKod);
        put(result, QStringLiteral("KOD2_WIND"), itemKod2);
        put(result, QStringLiteral("ROBR"), robrOfRegister(robr));
        put(result, QStringLiteral("DATA_FAKTURY"), rows.field(5));
        put(result, QStringLiteral("WARTOSC"), rows.field(7));
        put(result, QStringLiteral("REJ"), rows.field(1));
        // The session's payer repair reads this packet number from the current row, so it has to
        // be filled.
        put(result, QStringLiteral("NR_PACZKI"), rows.field(0));
        put(result, QStringLiteral("NUMFAK"), rows.field(6));
        put(result, QStringLiteral("OPIS"), QStringLiteral("ZLY PLATNIK"));
        put(result, QStringLiteral("WSK"), 1);
        result.post();
    }
    rows.close();
    rows.unprepare();
    item.unprepare();
    paysFor.unprepare();
    tr.commit();
    result.first();
}

} // namespace payments::diagnostics
