/*
 * Generates one server block that adds up each customer's invoices and payments as of a day, sets
 * the debt against the stored limit and leaves the rows in TEMP_ALN. LimitsBlock writes the text
 * and LimitsParams the values for its positional parameters, so a change in one needs the matching
 * change in the other. Run locks the shared row, executes the block and opens the result in one
 * transaction, which Filter reads again and Close ends. Writes outside that transaction go through
 * savedCall, each in a save of its own.
 */
#include "payments/limits/ReceivableLimits.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/writer/Save.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "schema/procedures/ObjectRegistry.h"

#include <functional>

namespace payments::limits {

namespace {

using Req = LimitsRequest;

// The row whose lock stands for a running analysis.
const fb::Params& lockKey() {
    // The keys are the placeholder names of kLockWhere and of the INSERT in ensureLockRow; a
    // renamed key has to change in all three places.
    static const fb::Params key = {{QStringLiteral("LOK"), QStringLiteral("GLOBAL")},
                                   {QStringLiteral("SEK"), QStringLiteral("LIMITY_NAL")},
                                   {QStringLiteral("NAZ"), QStringLiteral("TEMP_ALN")}};
    return key;
}
// Starts with a space because it is appended straight to a table name.
const QString kLockWhere = QStringLiteral(" WHERE LOKALIZACJA=:LOK AND SEKCJA=:SEK AND NAZWA=:NAZ");

// Runs a call that writes as one save: a row another station holds is
// waited for no longer than the save's lock timeout, a conflict repeats the
// call, and the failure is thrown on to the caller, who tells the operator,
// after the rollback.
void savedCall(fb::Database& db, const std::function<void(fb::Database&, fb::Transaction&)>& call) {
    // Since the call may be repeated after a conflict, it should do nothing but database work, and
    // do it through the database and transaction it is handed.
    fb::Transaction tr(db);
    core::SaveOptions options;
    options.throwToCaller = true;
    core::Save save(db, tr, options);
    save.run([&] { call(save.database(), save.transaction()); });
}

void savedCall(fb::Database& db, const QString& sql, const fb::Params& params = {}) {
    savedCall(db, [&](fb::Database& d, fb::Transaction& tr) { fb::execute(d, tr, sql, params); });
}

// The lock row is made once, committed, so that every later analysis finds
// a row to lock; of two first analyses making it at once, the second waits
// for the first and is refused by the key.
void ensureLockRow(fb::Database& db) {
    // The usual case ends here, without opening a save.
    if (fb::exists(db, QStringLiteral("SELECT 1 FROM PARAMETRY") + kLockWhere, lockKey())) return;
    savedCall(db, [](fb::Database& d, fb::Transaction& tr) {
        // Looks again inside the save: another station may have committed the row since the first
        // look, and a repeated call starts from here too.
        if (fb::exists(d, tr, QStringLiteral("SELECT 1 FROM PARAMETRY") + kLockWhere, lockKey())) return;
        fb::execute(d, tr,
                    QStringLiteral("INSERT INTO PARAMETRY(LOKALIZACJA,SEKCJA,NAZWA,PSTRING,PINTEGER,PFLOAT) "
                                   "VALUES(:LOK,:SEK,:NAZ,'',0,0)"),
                    lockKey());
    });
}

// The membership test of the customer just closed (XKOD): BRAC 1 when he
// is one of the chosen customers or groups.
QString membership(const Req& r) {
    // BRAC is set back to 0 for each customer, because a block variable keeps its value from one
    // pass of the loop to the next.
    if (r.contractors == Req::Contractors::Chosen)
        return QStringLiteral(
            "      BRAC = 0;\n"
            "      IF (EXISTS(SELECT 1 FROM TEMP_KOD WHERE KLUCZ = :TEMP_KOD_KLUCZ AND KOD = "
            ":XKOD)) THEN BRAC = 1;\n");
    // Two groups give "IN (:PGR1, :PGR2)", the names LimitsBlock declares. GRUPA is cleared first
    // because a SELECT INTO that finds no row leaves the variable as it was, and the previous
    // customer's group would then be tested. A null group matches nothing, so BRAC stays 0.
    if (r.contractors == Req::Contractors::Groups && !r.groups.isEmpty()) {
        QStringList names;
        for (int i = 0; i < r.groups.size(); ++i)
            names << QStringLiteral(":PGR%1").arg(i + 1);
        return QStringLiteral("      BRAC = 0;\n"
                              "      GRUPA = NULL;\n"
                              "      SELECT GRUPA FROM KARTOD WHERE KOD = :XKOD INTO :GRUPA;\n"
                              "      IF (TRIM(GRUPA) IN (") +
               names.join(QStringLiteral(", ")) + QStringLiteral(")) THEN BRAC = 1;\n");
    }
    // With no group given an empty IN () would not parse, so the block simply accepts nobody.
    if (r.contractors == Req::Contractors::Groups) return QStringLiteral("      BRAC = 0;\n");
    // All and Range need no test here; the range is already applied in the WHERE of the sales
    // rows.
    return QStringLiteral("      BRAC = 1;\n");
}

// A column the table lacks would stop the whole block from being prepared, so a literal 0 takes
// its place and the INTO list keeps its length.
QString customerColumns(const Req& r) {
    return r.external && r.contractorNumberColumn ? QStringLiteral("COALESCE(NR_KONTR, 0)")
                                                  : QStringLiteral("0");
}

// Closes the customer XKOD: his row with what he owed on the day.
QString closeCustomer(const Req& r) {
    // Used twice in the block, so it relies only on XKOD, SWART and SZAPL. The other variables are
    // cleared before the SELECT so that a code with no KARTOD row is listed with empty details and
    // limit 0 instead of the previous customer's data. With invoices of 1000, payments of 400 and
    // a limit of 500, STAN_NAL is 600 and ROZNICA is -100: a negative difference means the limit
    // is exceeded.
    const QString external = r.external ? QStringLiteral("COALESCE(SALDO_KTH, 0)") : QStringLiteral("0");
    return membership(r) +
           QStringLiteral("      IF (BRAC = 1) THEN\n"
                          "      BEGIN\n"
                          "        NAZWA = NULL; MIEJSCE = NULL; ULICA = NULL; NIP = NULL; LIMIT_NAL = 0;\n"
                          "        NR_KONTR = 0; SALDO_KTH = 0;\n"
                          "        SELECT NAZWA, MIEJSCE, ULICA, NIP, COALESCE(LIMIT_NAL, 0), ") +
           customerColumns(r) + QStringLiteral(", ") + external +
           QStringLiteral(
               "\n"
               "          FROM KARTOD WHERE KOD = :XKOD\n"
               "          INTO :NAZWA, :MIEJSCE, :ULICA, :NIP, :LIMIT_NAL, :NR_KONTR, :SALDO_KTH;\n"
               "        STAN_NAL = SWART - SZAPL;\n"
               "        ROZNICA = LIMIT_NAL - STAN_NAL;\n"
               "        INSERT INTO TEMP_ALN(KOD, NR_KONTR, NAZWA, MIEJSCE, ULICA, NIP, LIMIT_NAL, STAN_NAL, "
               "ROZNICA, SALDO_KTH)\n"
               "          VALUES (:XKOD, :NR_KONTR, :NAZWA, :MIEJSCE, :ULICA, :NIP, :LIMIT_NAL, :STAN_NAL, "
               ":ROZNICA, :SALDO_KTH);\n"
               "      END\n");
}

} // namespace

std::pair<QDate, QDate> LimitSalesPeriod(const QString& activeMonth) {
    // For "032024" the first day is 1 March 2024, and the result runs from 1 December 2023 to 29
    // February 2024. Text that is not a month gives invalid dates.
    const QDate first(activeMonth.mid(2, 4).toInt(), activeMonth.left(2).toInt(), 1);
    return {first.addMonths(-3), first.addDays(-1)};
}

QString SetLimitsQuestion(const QString& activeMonth) {
    return QStringLiteral("Czy ustalić limit należności na miesiąc ") + activeMonth.left(2) + u' ' +
           activeMonth.mid(2, 4);
}

void SetLimits(fb::Database& db, const QDate& from, const QDate& to, bool withArchived) {
    savedCall(db, QStringLiteral("EXECUTE PROCEDURE P_USTAL_LIMITNAL_NEW(:D1, :D2, :A)"),
              {{QStringLiteral("D1"), from},
               {QStringLiteral("D2"), to},
               {QStringLiteral("A"), withArchived ? 1 : 0}});
}

QString LimitsBlock(const Req& r) {
    // The parameters are declared as "?" and filled by position: the day first, then whatever the
    // kind of selection adds. Inside the block they are used by name.
    QString s = QStringLiteral("EXECUTE BLOCK (D1 DATE = ?");
    if (r.contractors == Req::Contractors::Range)
        s += QStringLiteral(", PKOD1 INTEGER = ?, PKOD2 INTEGER = ?");
    if (r.contractors == Req::Contractors::Chosen) s += QStringLiteral(", TEMP_KOD_KLUCZ INTEGER = ?");
    // Each group gets its own parameter, so the text of the block depends on how many there are.
    if (r.contractors == Req::Contractors::Groups)
        for (int i = 0; i < r.groups.size(); ++i)
            s += QStringLiteral(", PGR%1 VARCHAR(3) = ?").arg(i + 1);
    // XKOD = -1 stands for "no customer begun yet". The exchange difference ROZNICA_KURS is added
    // to the payment, so both are dropped together when the payment falls after the day.
    s += QStringLiteral(
        ")\nAS\n"
        "DECLARE VARIABLE KOD INTEGER;\n"
        "DECLARE VARIABLE NR_KONTR INTEGER;\n"
        "DECLARE VARIABLE XKOD INTEGER;\n"
        "DECLARE VARIABLE BRAC INTEGER;\n"
        "DECLARE VARIABLE NAZWA VARCHAR(50);\n"
        "DECLARE VARIABLE MIEJSCE VARCHAR(30);\n"
        "DECLARE VARIABLE ULICA VARCHAR(50);\n"
        "DECLARE VARIABLE NIP VARCHAR(20);\n"
        "DECLARE VARIABLE GRUPA VARCHAR(3);\n"
        "DECLARE VARIABLE DATA_FAKTURY DATE;\n"
        "DECLARE VARIABLE DATA_ZAPL DATE;\n"
        "DECLARE VARIABLE WARTOSC NUMERIC(18,2);\n"
        "DECLARE VARIABLE ZAPLATA NUMERIC(18,2);\n"
        "DECLARE VARIABLE SWART NUMERIC(18,2);\n"
        "DECLARE VARIABLE SZAPL NUMERIC(18,2);\n"
        "DECLARE VARIABLE LIMIT_NAL NUMERIC(18,2);\n"
        "DECLARE VARIABLE STAN_NAL NUMERIC(18,2);\n"
        "DECLARE VARIABLE SALDO_KTH NUMERIC(18,2);\n"
        "DECLARE VARIABLE ROZNICA NUMERIC(18,2);\n"
        "BEGIN\n"
        "  XKOD = -1; SZAPL = 0; SWART = 0;\n"
        "  DELETE FROM TEMP_ALN;\n"
        "  FOR SELECT KOD, COALESCE(WARTOSC, 0), COALESCE(ZAPLATA, 0) + COALESCE(ROZNICA_KURS, 0), "
        "DATA_FAKTURY, DATA_ZAPL\n"
        "    FROM ZAPLATY WHERE WSK_ARCH = 0 AND ROBR = 2");
    if (r.contractors == Req::Contractors::Range) s += QStringLiteral(" AND KOD >= :PKOD1 AND KOD <= :PKOD2");
    // The totals are closed when the code changes, which works only because the rows come ordered
    // by KOD. For codes 5, 5, 7 the third row closes customer 5 and the step after the loop closes
    // 7; with no rows XKOD is still -1 and nothing is written. An invoice of 100 from 20 March
    // paid on 5 April counts, for 31 March, as 100 owed. A row with a null date keeps its amount,
    // since the comparison is then not true.
    s += QStringLiteral("\n    ORDER BY KOD\n"
                        "    INTO :KOD, :WARTOSC, :ZAPLATA, :DATA_FAKTURY, :DATA_ZAPL\n"
                        "  DO\n"
                        "  BEGIN\n"
                        "    IF (DATA_ZAPL > :D1) THEN ZAPLATA = 0;\n"
                        "    IF (DATA_FAKTURY > :D1) THEN WARTOSC = 0;\n"
                        "    IF (XKOD <> -1 AND KOD IS DISTINCT FROM XKOD) THEN\n"
                        "    BEGIN\n") +
         closeCustomer(r) +
         QStringLiteral("      SZAPL = 0; SWART = 0;\n"
                        "    END\n"
                        "    SZAPL = SZAPL + ZAPLATA; SWART = SWART + WARTOSC;\n"
                        "    XKOD = KOD;\n"
                        "  END\n"
                        "  IF (XKOD <> -1) THEN\n"
                        "  BEGIN\n") +
         closeCustomer(r) + QStringLiteral("  END\n");
    // Has to follow the main loop: NOT EXISTS looks at the rows already written, so no customer is
    // listed twice.
    if (r.external && r.contractors == Req::Contractors::All) {
        // Customers with a limit and no sales rows are listed with nothing owed.
        s += QStringLiteral("  FOR SELECT KOD, NAZWA, MIEJSCE, ULICA, NIP, COALESCE(LIMIT_NAL, 0), ") +
             customerColumns(r) +
             QStringLiteral(
                 ", COALESCE(SALDO_KTH, 0) FROM KARTOD K\n"
                 "    WHERE LIMIT_NAL > 0 AND COALESCE(NIEAKTYWNY, 0) = 0 AND COALESCE(STATUS, 0) = 0");
        // A payer is a customer whose PLATNIK is his own code, null or zero.
        if (r.payersOnly) s += QStringLiteral(" AND (PLATNIK = KOD OR COALESCE(PLATNIK, 0) = 0)");
        s += QStringLiteral(
            "\n      AND NOT EXISTS(SELECT 1 FROM TEMP_ALN A WHERE A.KOD = K.KOD)\n"
            "    INTO :KOD, :NAZWA, :MIEJSCE, :ULICA, :NIP, :LIMIT_NAL, :NR_KONTR, :SALDO_KTH\n"
            "  DO\n"
            "    INSERT INTO TEMP_ALN(KOD, NR_KONTR, NAZWA, MIEJSCE, ULICA, NIP, LIMIT_NAL, "
            "STAN_NAL, ROZNICA, SALDO_KTH)\n"
            "      VALUES (:KOD, :NR_KONTR, :NAZWA, :MIEJSCE, :ULICA, :NIP, :LIMIT_NAL, 0, 0, "
            ":SALDO_KTH);\n");
    }
    s += QStringLiteral("END");
    return s;
}

QList<fb::Value> LimitsParams(const Req& r) {
    // Same order as the declarations in LimitsBlock; a range gives day, codeFrom, codeTo for D1,
    // PKOD1, PKOD2.
    QList<fb::Value> p{fb::Value(r.day)};
    if (r.contractors == Req::Contractors::Range) p << fb::Value(r.codeFrom) << fb::Value(r.codeTo);
    if (r.contractors == Req::Contractors::Chosen)
        p << fb::Value(masterdata::TdmFBKartoteki::ChosenContractorsKey());
    // Trimmed because the block compares them with TRIM(GRUPA).
    if (r.contractors == Req::Contractors::Groups)
        for (const QString& g : r.groups)
            p << fb::Value(g.trimmed());
    return p;
}

LimitsAnalysis::LimitsAnalysis(fb::Database& db) : db_(db) {
    fb::TransactionOptions o;
    // A second analysis is told at once that the first holds the table.
    o.wait = false;
    // The data set keeps a pointer to this transaction. tr_ is declared before result_ in the
    // class, so the data set is destroyed first.
    tr_ = std::make_unique<fb::Transaction>(db, o);
    result_ = std::make_unique<data::DataSet>();
    result_->setDatabase(&db, tr_.get());
}

LimitsAnalysis::~LimitsAnalysis() {
    Close();
}

bool LimitsAnalysis::running() const {
    return tr_->active();
}

void LimitsAnalysis::Close() {
    // The cursor is closed before the transaction it reads in. Run and the destructor also come
    // here when no result is open.
    result_->close();
    tr_->end();
}

LimitsAnalysis::Outcome LimitsAnalysis::Run(const Req& r) {
    Close();
    // Done before tr_ starts, so that the row is committed and visible to the transaction that
    // locks it.
    ensureLockRow(db_);
    tr_->start();
    try {
        fb::Query lock(db_, *tr_);
        lock.setSql(QStringLiteral("SELECT PINTEGER FROM PARAMETRY") + kLockWhere +
                    QStringLiteral(" WITH LOCK"));
        fb::bind(lock, lockKey());
        lock.open();
        // WITH LOCK locks a row as it is fetched, so the row has to be read, though its value is
        // not used.
        while (!lock.eof())
            lock.next();
        lock.close();
    } catch (const fb::Error& e) {
        tr_->end();
        // Only a conflict over the row means Busy; any other error goes on to the caller. The
        // transaction has been ended in both cases.
        if (e.category() == fb::ErrorCategory::LockConflict || e.isUpdateConflict()) return Outcome::Busy;
        throw;
    }
    try {
        const QList<fb::Value> params = LimitsParams(r);
        fb::Query q(db_, *tr_);
        // The block is full of names such as :XKOD that are its own variables. With the check on
        // they would be taken for parameters, so it is turned off and the values are set by index.
        q.setParamCheck(false);
        q.setSql(LimitsBlock(r));
        for (int i = 0; i < params.size(); ++i)
            q.setParam(i, params[i]);
        q.execute();
        q.unprepare();
        // Kept for later calls of Filter, and set before read, which picks its columns by it.
        external_ = r.external;
        read(nullptr);
    } catch (...) {
        // Without this a failed analysis would go on holding the lock and keep other stations out.
        Close();
        throw;
    }
    return Outcome::Done;
}

void LimitsAnalysis::read(const data::FieldFilter* filter) {
    result_->close();
    // Without outside balances the two columns filled with zeros, NR_KONTR and SALDO_KTH, are left
    // out of the result.
    QStringList sql{external_
                        ? QStringLiteral("Select * from TEMP_ALN ")
                        : QStringLiteral("Select KOD,NAZWA,MIEJSCE,ULICA,NIP,LIMIT_NAL,STAN_NAL,ROZNICA "
                                         "from TEMP_ALN ")};
    if (filter && !filter->isEmpty()) sql << QStringLiteral("Where ") + filter->condition;
    sql << QStringLiteral("ORDER BY KOD");
    result_->setSql(sql);
    // The values can be bound only after the text that contains their placeholders is set.
    if (filter) data::bind(*result_, filter->params);
    result_->open();
}

bool LimitsAnalysis::Filter(const data::FieldFilter& filter) {
    // Once the transaction has ended the rows are gone, so there is nothing to filter.
    if (!running()) return false;
    try {
        read(&filter);
        return true;
    } catch (const fb::Error&) {
        // Reads in the same transaction, so the lock and the rows outlast a refused filter. An
        // error in this second read is not caught.
        read(nullptr);
        return false;
    }
}

bool ContractorNumberColumn(fb::Database& db) {
    return fb::Catalogue(db).column(QStringLiteral("KARTOD"), QStringLiteral("NR_KONTR"));
}

bool RefreshExternalBalances() {
    core::TdmBazaFB& dm = core::dmBazaFB();
    // The names are loaded before the check that asks for one of them.
    schema::LoadProcedureNames(dm);
    if (!schema::ProcedureExists(dm, QStringLiteral("P_WPISZ_SALDO_KTH"))) return false;
    // Run copies SALDO_KTH into TEMP_ALN, so new balances show only in an analysis run after this
    // call.
    savedCall(dm.IBDatabaseZORV(), QStringLiteral("EXECUTE PROCEDURE P_WPISZ_SALDO_KTH"));
    return true;
}

} // namespace payments::limits
