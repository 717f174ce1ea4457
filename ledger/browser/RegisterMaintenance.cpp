/*
 * Renumbers the lines of a register, nets the opening balance into fewer lines, and runs the
 * balancing queries of a panel. The two batch jobs ask the operator first and then do their ledger
 * work inside one RunSave of the writer, where the closed-month check and the register lock come
 * before the first read or write. The queries are built as lists of text lines by free functions,
 * and BalancePanel binds the active month and register to them and opens them. Year tables are
 * named in the SQL text itself, so their names pass through a check before use.
 */
#include "ledger/browser/RegisterMaintenance.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "base/types/DateText.h"
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/RegisterType.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/RegisterPositions.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "ledger/browser/ListOpening.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"

namespace ledger::browser {

namespace {

// A table name cannot be a bound parameter, so it is joined into the SQL text, and
// checkedIdentifier stands between the active year and the statement.
QString ledgerTableName() {
    return core::checkedIdentifier(QStringLiteral("FK_") + core::GetActiveYear());
}

QString chartTableName() {
    return core::checkedIdentifier(QStringLiteral("KONTA") + core::GetActiveYear());
}

// The text is appended to a WHERE clause that already has a condition and whose chart table has
// the alias K. K comes from a LEFT JOIN, so an account absent from the chart has a NULL RO_KONTA.
// In SQL NULL<>'P' is not true, so without the IS NULL branch such lines would drop out of both
// kinds; with it they count as balance accounts.
QString accountKindCondition(AccountKinds kinds) {
    switch (kinds) {
    case AccountKinds::Balance:
        return QStringLiteral(" AND (K.RO_KONTA<>'P' or K.RO_KONTA IS NULL OR K.RO_KONTA='')");
    case AccountKinds::OffBalance:
        return QStringLiteral(" AND K.RO_KONTA='P'");
    case AccountKinds::All:
        break;
    }
    // All adds no condition; the caller tests for the empty text and leaves the line out.
    return {};
}

} // namespace

// The values match the positions of the choices offered in RenumberRegister. InvoiceDateNumber
// leaves the switch and takes the final return, so a value outside the enum would also sort by
// invoice date and number.
QString RenumberOrderBy(RenumberOrder order) {
    switch (order) {
    case RenumberOrder::Date:
        return QStringLiteral("ORDER BY DATA");
    case RenumberOrder::Document:
        return QStringLiteral("ORDER BY NR_DOWODU");
    case RenumberOrder::DateDocument:
        return QStringLiteral("ORDER BY DATA,NR_DOWODU");
    case RenumberOrder::InvoiceDateNumber:
        break;
    }
    return QStringLiteral("ORDER BY DATA_FAKTURY,NUMFAK");
}

bool RenumberLines(core::TdmZapis& zapis, int registerNo, const QString& period, RenumberOrder order) {
    // The month check, the lock, the reading of keys and the updates share one transaction, so a
    // failure midway leaves the old numbering whole.
    return zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        save.refuseClosed(period);
        // Taken before the keys are read, so that another save holding to the same lock cannot add
        // a line between the reading and the numbering.
        save.lockRegister(registerNo);
        const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
        // The keys are collected in full before the first update, so the order is settled before
        // LP_REJ starts to change. If the sorted keys are 41, 17, 30, those lines get LP_REJ 1, 2
        // and 3.
        QList<qint64> keys;
        for (const fb::Value& v :
             fb::readColumn(db, tr,
                            QStringLiteral("SELECT KLUCZ FROM ") + table +
                                QStringLiteral(" WHERE ROKMC=:PROKMC AND REJ=:PREJ and typ_FK='1' ") +
                                RenumberOrderBy(order),
                            {{QStringLiteral("PROKMC"), period}, {QStringLiteral("PREJ"), registerNo}}))
            keys << v.toInt();
        // One statement serves all the lines; only its two parameters change from one execution to
        // the next.
        fb::Query update(db, tr);
        update.setSql(QStringLiteral("UPDATE ") + table +
                      QStringLiteral(" SET LP_REJ=:LP_REJ WHERE KLUCZ=:KLUCZ"));
        int lp = 0;
        for (qint64 key : keys) {
            // The increment comes before the use, so numbering starts at 1; a register without
            // lines runs no update and still counts as a successful save.
            update.setParam(QStringLiteral("LP_REJ"), ++lp);
            update.setParam(QStringLiteral("KLUCZ"), key);
            update.execute();
        }
    });
}

// The refusal of a cash register comes before any question is asked. The list is reloaded and the
// closing message shown only after RenumberLines has succeeded.
bool RenumberRegister(core::TdmBazaFB& dm, core::TdmZapis& zapis, const std::function<void()>& reload) {
    core::Interaction& ui = core::interaction();
    const int reg = RegisterBrowser::RegisterNo();
    if (core::RegisterType::Read(dm.IBDatabaseZORV(), reg).money()) {
        ui.message(QStringLiteral("Rejestru kasowego nie można renumerować !"));
        return false;
    }
    if (!ui.confirm(QStringLiteral("Czy wykonać renumerację liczby porządkowej w rejestrze"))) return false;
    const int choice =
        ui.choice(QStringLiteral("Twój wybór ? "), QStringLiteral("Jak ponumerować LP ?"),
                  {QStringLiteral("&1 Wg daty "), QStringLiteral("&2 Wg Nr dowodu"),
                   QStringLiteral("&3 Wg DATA+NR_DOWODU "), QStringLiteral("&4 Wg DATA_FAKTURY+NR_FAKTURY "),
                   QStringLiteral("&5 REZYGNACJA")},
                  4);
    // Choices 0 to 3 are cast straight to RenumberOrder, so the buttons must keep the order of the
    // enum. Choice 4 is the resignation, and a negative answer is treated the same way.
    if (choice < 0 || choice > 3) return false;
    if (!RenumberLines(zapis, reg, core::ActivePeriod(), static_cast<RenumberOrder>(choice))) return false;
    // The callback may be empty; calling an empty std::function would throw.
    if (reload) reload();
    ui.message(QStringLiteral("Renumeracja zakończona"));
    return true;
}

// Groups are first saved in TEMP_PSFK, because the ledger lines they come from are deleted before
// the new ones are inserted. A group with debit 150 and credit 100 becomes one line carrying both
// sums, while 100 against 100 disappears. ROBR is reset for each group so that a value found in
// ZAPLATY does not carry over to the next. The new lines are written with REJ 0 whatever PREJ
// says, so PREJ must be 0: another register's lines would be deleted and moved to the opening.
QString CompensationBlock(const QString& ledgerTable) {
    // The types of KONTO and NUMFAK are taken from the globals and put into the variable
    // declarations; the three-argument arg call fills all the places in one pass.
    const QString account = core::g().AccountNumberType, invoice = core::g().InvoiceNumberType;
    return QStringLiteral(
               "EXECUTE BLOCK (PROKMC VARCHAR(7) = ?, PREJ INTEGER = ?, PKOMP INTEGER = ?, PDATA1 DATE = ?,\n"
               "  PDATA0 DATE = ?, POPER VARCHAR(12) = ?, PPACZKA INTEGER = ?) AS\n"
               "  DECLARE VARIABLE KONTO %2;\n"
               "  DECLARE VARIABLE NUMFAK %3;\n"
               "  DECLARE VARIABLE KWOTA_WN NUMERIC(15,2);\n"
               "  DECLARE VARIABLE KWOTA_MA NUMERIC(15,2);\n"
               "  DECLARE VARIABLE SALDO NUMERIC(15,2);\n"
               "  DECLARE VARIABLE KOD INTEGER;\n"
               "  DECLARE VARIABLE ROBR INTEGER;\n"
               "  DECLARE VARIABLE LP_REJ INTEGER;\n"
               "  DECLARE VARIABLE DATA_FAKTURY DATE;\n"
               "BEGIN\n"
               "  DELETE FROM TEMP_PSFK WHERE KOMPUTER = :PKOMP;\n"
               "  FOR SELECT KONTO, KOD, NUMFAK, MIN(DATA_FAKTURY), ROUND(SUM(KWOTA_WN), 2), "
               "ROUND(SUM(KWOTA_MA), 2)\n"
               "    FROM %1 WHERE ROKMC = :PROKMC AND REJ = :PREJ AND TYP_FK = '1'\n"
               "    GROUP BY KONTO, KOD, NUMFAK\n"
               "    INTO :KONTO, :KOD, :NUMFAK, :DATA_FAKTURY, :KWOTA_WN, :KWOTA_MA\n"
               "  DO BEGIN\n"
               "    ROBR = 0;\n"
               "    IF (KONTO STARTING WITH '20' AND EXISTS (SELECT 1 FROM ZAPLATY WHERE KOD = :KOD\n"
               "        AND NUMFAK = :NUMFAK AND ROBR = 0)) THEN\n"
               "      SELECT MAX(ROBR), MAX(DATA_FAKTURY) FROM ZAPLATY WHERE KOD = :KOD AND NUMFAK = "
               ":NUMFAK\n"
               "        INTO :ROBR, :DATA_FAKTURY;\n"
               "    SALDO = ROUND(KWOTA_WN - KWOTA_MA, 2);\n"
               "    IF (SALDO <> 0) THEN\n"
               "      INSERT INTO TEMP_PSFK (KOMPUTER, KONTO, KOD, NUMFAK, ROBR, DATA_FAKTURY, KWOTA_WN, "
               "KWOTA_MA)\n"
               "        VALUES (:PKOMP, :KONTO, :KOD, :NUMFAK, :ROBR, :DATA_FAKTURY, :KWOTA_WN, :KWOTA_MA);\n"
               "  END\n"
               "  DELETE FROM %1 WHERE ROKMC = :PROKMC AND REJ = :PREJ AND TYP_FK = '1';\n"
               "  LP_REJ = 0;\n"
               "  FOR SELECT KONTO, KOD, NUMFAK, ROBR, DATA_FAKTURY, KWOTA_WN, KWOTA_MA FROM TEMP_PSFK\n"
               "    WHERE KOMPUTER = :PKOMP AND (KWOTA_WN <> 0 OR KWOTA_MA <> 0)\n"
               "    ORDER BY KONTO, KOD, NUMFAK\n"
               "    INTO :KONTO, :KOD, :NUMFAK, :ROBR, :DATA_FAKTURY, :KWOTA_WN, :KWOTA_MA\n"
               "  DO BEGIN\n"
               "    LP_REJ = LP_REJ + 1;\n"
               "    INSERT INTO %1 (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, "
               "KURS,\n"
               "      TYP_FK, NR_DOWODU, DATA, DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR, DATA_ZAPL, TERM_ZAPL,\n"
               "      DATA_WPISU, KOD, KOMPUTER, OPERATOR, NR_PACZKI, WSK, ROBR, SYMBOL_DOK, KOL_REJ, "
               "NUMFAK,\n"
               "      RODZ_REK)\n"
               "    VALUES (0, :PROKMC, 0, :LP_REJ, :KONTO, :KWOTA_WN, :KWOTA_MA, 0, 0, '1', 'STAN POCZ', "
               ":PDATA1,\n"
               "      :DATA_FAKTURY, :DATA_FAKTURY, :PDATA0, :PDATA0, :PDATA0, :PDATA1, :KOD, :PKOMP, "
               ":POPER,\n"
               "      :PPACZKA, 0, :ROBR, 'PK', 0, :NUMFAK, 0);\n"
               "  END\n"
               "END")
        .arg(ledgerTable, account, invoice);
}

bool CompensateOpeningBalance(core::TdmBazaFB& dm, core::TdmZapis& zapis) {
    core::Interaction& ui = core::interaction();
    if (!ui.confirm(QStringLiteral("Skompensować obroty ?"))) return false;
    // Period, month and year are read once here, so the save and the later rebuild of balances
    // work on the same month.
    const QString period = core::ActivePeriod();
    const QString monthText = core::g().ActiveMonth;
    const QString year = core::GetActiveYear();
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
    // One key is drawn for the whole run and written as NR_PACZKI on every line the block inserts.
    const qint64 package = dm.NewKey();
    const bool saved = zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        save.refuseClosed(period);
        // The opening lines are renumbered: other saves into the start of the month wait.
        save.lockRegister(0);
        fb::Query block(db, tr);
        // The block body uses :NAME for its own variables. Parameter parsing is switched off so
        // that they are left alone, and only the question marks of the header are bound, by
        // position.
        block.setParamCheck(false);
        block.setSql(CompensationBlock(QStringLiteral("FK_") + core::checkedYear(db, tr, year)));
        int i = 0;
        // The order must match the header of CompensationBlock: period, register 0, workstation,
        // first day of the month, zero date, operator, package. The login is cut to 12 characters
        // because POPER is VARCHAR(12) and a longer value would be refused.
        for (const fb::Value& v :
             {fb::Value(period), fb::Value(0), fb::Value(core::ParamStore().StationNumber),
              fb::Value(core::PeriodFirstDate(monthText)), fb::Value(core::ZeroDate()),
              fb::Value(core::g().UserLogin.left(12)), fb::Value(package)})
            block.setParam(i++, v);
        block.execute();
        block.unprepare();
    });
    if (!saved) return false;
    // The block replaces ledger lines directly, so the monthly balances are rebuilt from the new
    // lines, and only once the save has gone through.
    zapis.RebuildMonthBalances(period, year);
    return true;
}

// GROUP BY and ORDER BY go by column position, so the grouping columns must stay first in the
// SELECT: three for contractor and invoice, two for a document. Extra conditions have to be added
// before the GROUP BY line. The invoice grouping also leaves out lines whose NUMFAK is NULL or
// blank, as the length test is then not true.
QStringList BalanceReportSql(BalanceGrouping grouping, AccountKinds kinds) {
    const bool byInvoice = grouping == BalanceGrouping::ContractorInvoice;
    QStringList sql{
        byInvoice ? QStringLiteral("SELECT F.KOD,F.NUMFAK,F.Data")
                  : QStringLiteral("SELECT F.NR_DOWODU,F.Data"),
        QStringLiteral(",SUM(F.KWOTA_WN) As Kwota_Wn,SUM(F.KWOTA_MA) As Kwota_Ma,SUM(F.KWOTA_WN-F.KWOTA_MA) "
                       "As Roznica "),
        QStringLiteral("FROM ") + ledgerTableName() + QStringLiteral(" F LEFT JOIN ") + chartTableName() +
            QStringLiteral(" K ON F.KONTO=K.KONTO"),
        QStringLiteral(" WHERE F.ROKMC=:PROKMC AND F.REJ=:nRej and F.Typ_fk='1'")};
    const QString kind = accountKindCondition(kinds);
    if (!kind.isEmpty()) sql << kind;
    if (byInvoice) sql << QStringLiteral("AND CHAR_LENGTH(TRIM(F.NUMFAK))>0");
    sql << (byInvoice ? QStringLiteral(" GROUP BY 1,2,3") : QStringLiteral(" GROUP BY 1,2"))
        << (byInvoice ? QStringLiteral(" ORDER BY 1,2,3") : QStringLiteral(" ORDER BY 1,2"));
    return sql;
}

// The inner query converts and rounds line by line, and the outer one sums the results. Two
// off-balance lines of 10.10 at a rate of 4.2567 give 42.99 each, 85.98 together, whereas rounding
// the total would give 85.99. KWOTA_WALUTA keeps the unconverted amount of off-balance lines and
// is 0 for others; an account missing from the chart falls into the ELSE branches and is not
// converted. KURS shows the highest rate of the group.
QStringList BalanceAtRateSql(BalanceGrouping grouping) {
    const bool byInvoice = grouping == BalanceGrouping::ContractorInvoice;
    // Off-balance lines count at their rate; every amount to the cent, halves
    // away from zero.
    return {byInvoice ? QStringLiteral("SELECT KOD,NUMFAK,Data") : QStringLiteral("SELECT NR_DOWODU,Data"),
            QStringLiteral(
                ",SUM(KWOTA_WN) As Kwota_Wn,SUM(KWOTA_MA) As Kwota_Ma,SUM(KWOTA_WN-KWOTA_MA) As Roznica,"
                "SUM(KWOTA_WALUTA) AS KWOTA_WALUTA,MAX(KURS) AS KURS "),
            QStringLiteral("FROM (SELECT F.KOD, F.NUMFAK, F.NR_DOWODU, F.DATA, F.KURS,"),
            QStringLiteral(
                " CASE WHEN K.RO_KONTA='P' THEN ROUND(F.KWOTA_WN*F.KURS, 2) ELSE ROUND(F.KWOTA_WN, 2) END "
                "AS KWOTA_WN,"),
            QStringLiteral(
                " CASE WHEN K.RO_KONTA='P' THEN ROUND(F.KWOTA_MA*F.KURS, 2) ELSE ROUND(F.KWOTA_MA, 2) END "
                "AS KWOTA_MA,"),
            QStringLiteral(
                " CASE WHEN K.RO_KONTA='P' THEN ROUND(F.KWOTA_WN+F.KWOTA_MA, 2) ELSE 0 END AS KWOTA_WALUTA"),
            QStringLiteral(" FROM ") + ledgerTableName() + QStringLiteral(" F LEFT JOIN ") +
                chartTableName() + QStringLiteral(" K ON F.KONTO=K.KONTO"),
            QStringLiteral(" WHERE F.ROKMC=:PROKMC AND F.REJ=:nRej AND F.Typ_fk='1') R"),
            QStringLiteral("WHERE CHAR_LENGTH(TRIM(NUMFAK))>0"),
            byInvoice ? QStringLiteral(" GROUP BY 1,2,3") : QStringLiteral(" GROUP BY 1,2"),
            QStringLiteral("Having NOT ( sum(KWOTA_WN)-sum(KWOTA_MA) BETWEEN -0.001 and 0.001)"),
            byInvoice ? QStringLiteral(" ORDER BY 1,2,3") : QStringLiteral(" ORDER BY 1,2")};
}

BalancePanel::BalancePanel(core::TdmBazaFB& dm) : dm_(dm), list_(dm.IBDatabaseZORV()) {
    data::DataSet* ds = &list_.dataSet();
    // Field formats are applied on each opening, since the two groupings and the two reports bring
    // different columns. The data set is also the context object, so the connection ends with it
    // and the captured pointer is not used afterwards.
    QObject::connect(ds, &data::DataSet::opened, ds, [ds] { core::FormatFields(*ds); });
}

// Both reports go through here, so their statements must use the parameter names PROKMC and nRej.
// The old result is closed before the text is replaced, and the values are bound after it, once
// the new statement is in place.
bool BalancePanel::open(const QStringList& sql) {
    core::WaitCursor busy;
    list_.close();
    data::DataSet& ds = list_.dataSet();
    ds.setSql(sql);
    data::bind(ds, {{QStringLiteral("PROKMC"), core::ActivePeriod()},
                    {QStringLiteral("nRej"), RegisterBrowser::RegisterNo()}});
    return OpenShowingRefusal(list_);
}

bool BalancePanel::BalanceReport(BalanceGrouping grouping, AccountKinds kinds) {
    return open(BalanceReportSql(grouping, kinds));
}

bool BalancePanel::BalanceAtRate(BalanceGrouping grouping) {
    return open(BalanceAtRateSql(grouping));
}

} // namespace ledger::browser
