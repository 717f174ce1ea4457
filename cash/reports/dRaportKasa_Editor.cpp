// The shared ledger row editor of the line entry: one row of the year's
// ledger in the transaction of TdmFBDane, with its write statements.

#include "cash/reports/dRaportKasa.h"

#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"

#include <QDateTime>

namespace cash {

namespace {

// The columns the editor writes, in both statements.
QStringList editedColumns() {
    QStringList c = {"ROKMC",        "REJ",       "LP_REJ",     "KONTO",      "KWOTA_WN",     "KWOTA_MA",
                     "KWOTA_WALUTA", "KURS",      "SYM_WAL",    "TYP_FK",     "NR_DOWODU",    "NUMFAK",
                     "NUMPOFAK",     "NR_DOK",    "ZLECENIE",   "DATA",       "DATA_FAKTURY", "DATA_WPLYWU",
                     "DATA_FAKOR",   "DATA_ZAPL", "TERM_ZAPL",  "DATA_WPISU", "TRESC",        "KOD",
                     "LP_DZIENNIK",  "RODZ_REK",  "KOMPUTER",   "KOL_REJ",    "NR_PACZKI",    "NR_PACZKI2",
                     "WSK",          "ROBR",      "SYMBOL_DOK", "KSIEGOWANE"};
    // RO_KO1 exists only with the extra cost types, and the two travel together.
    if (core::UsesExtraCostTypes()) c << QStringLiteral("RO_KO") << QStringLiteral("RO_KO1");
    return c;
}

} // namespace

void TdmRaportKasa::OpenLedgerRowEditor(qint64 key) {
    data::DataSet& fk = dane_.IBtblFk();
    fb::Transaction& tr = dane_.IBTRFK();
    fk.close();
    // Inside a save the editor works in the save's own transaction.
    if (!core::Save::runningOn(tr)) {
        if (tr.active()) tr.commit();
        tr.start();
    }
    const QString table = QStringLiteral("FK_") + year();

    QStringList modify = editedColumns();
    modify << QStringLiteral("KTO_AKT") << QStringLiteral("WCZYTANO");
    QStringList pairs;
    for (const QString& c : modify)
        pairs << c + QStringLiteral("=:") + c;

    // The key of a new row comes from the table's insert trigger.
    QStringList insert = editedColumns();
    insert << QStringLiteral("OPERATOR");
    QStringList values;
    for (const QString& c : insert)
        values << u':' + c;
    insert << QStringLiteral("WCZYTANO");
    values << QStringLiteral("0");

    // The same text stays prepared from one line to the next.
    const QString select = QStringLiteral("select * from ") + table + QStringLiteral(" where KLUCZ=:KLUCZ");
    if (fk.sqlText() != select) fk.setSql(select);
    fk.setParam(QStringLiteral("KLUCZ"), key != 0 ? key : -(qint64(core::g().SessionNumber) + 1));
    fk.setModifySql(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + pairs.join(u',') +
                    QStringLiteral(" WHERE KLUCZ=:OLD_KLUCZ"));
    fk.setInsertSql(QStringLiteral("INSERT INTO ") + table + u'(' + insert.join(u',') +
                    QStringLiteral(") VALUES (") + values.join(u',') + u')');
    fk.setDeleteSql(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE KLUCZ=:OLD_KLUCZ"));
    fk.open();
}

void TdmRaportKasa::FillNewLineDefaults() {
    data::DataSet& fk = dane_.IBtblFk();
    fk.setValue(QStringLiteral("REJ"), register_);
    fk.setValue(QStringLiteral("OPERATOR"), core::g().UserLogin);
    fk.setValue(QStringLiteral("KOMPUTER"), core::ParamStore().StationNumber);
    fk.setValue(QStringLiteral("NR_DOWODU"), ReportNumber);
    fk.setValue(QStringLiteral("DATA"), ReportDate);
    fk.setValue(QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime());
    fk.setValue(QStringLiteral("WSK"), 0);
    fk.setValue(QStringLiteral("TYP_FK"), QStringLiteral("1"));
    fk.setValue(QStringLiteral("KWOTA_WN"), core::Money());
    fk.setValue(QStringLiteral("KWOTA_MA"), core::Money());
}

void TdmRaportKasa::AdjustReportTotals(int sign) {
    data::DataSet& fk = dane_.IBtblFk();
    const qint64 kind = fk.value(QStringLiteral("WSK")).toInt();
    if (kind != 0 && kind != 5) return;
    const core::Money receipt = fk.value(QStringLiteral("KWOTA_MA")).toMoney() * sign;
    const core::Money payment = fk.value(QStringLiteral("KWOTA_WN")).toMoney() * sign;
    data::DataSet& list = ReportList();
    if (list.recNo() >= 0) {
        list.edit();
        list.setValue(QStringLiteral("PRZYCHOD"), list.value(QStringLiteral("PRZYCHOD")).toMoney() + receipt);
        list.setValue(QStringLiteral("ROZCHOD"), list.value(QStringLiteral("ROZCHOD")).toMoney() + payment);
        list.post();
    }
    ShownBalance += receipt - payment;
}

} // namespace cash
