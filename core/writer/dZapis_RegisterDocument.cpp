// One document of the purchase or sales register, open for editing in the
// writer's transaction.
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"

namespace core {

namespace {

// Only "S" selects the sales table; any other kind works on REJZAK.
QString registerTable() {
    return g().RegisterKind == QStringLiteral("S") ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK");
}

// The columns the editing writes, without NR_PACZKI (written by the insert only).
QStringList writtenColumns(const QString& kind) {
    // This is the widest set for all installations; OpenRegisterDocument drops the names its table
    // does not have. A column missing from this list is never saved, even if it is edited in the
    // dataset.
    QStringList c = {"NR_PACZKI2", "ROKMC",     "ROKMCFK",      "REJ",          "LP_REJ",   "KOD",
                     "PLATNIK",    "ROBR",      "WSK_DEKR",     "NR_SZABLONU",  "NUMFAK",   "NUMPOFAK",
                     "NR_DOK",     "NR_PZ",     "DATA_FAKTURY", "DATA_WPLYWU",  "DATA_DWP", "DATA_FAKOR",
                     "DATA_WPISU", "TERM_ZAPL", "DATA_POP",     "WARTOSC",      "NETTO",    "PODATEK",
                     "DO_OPODAT",  "KURS",      "WART_WALUTA",  "NETTO_WALUTA", "SYM_WAL",  "WAR_22",
                     "WAR_07",     "WAR_03",    "WAR_06",       "WAR_05",       "VAT_22",   "VAT_07",
                     "VAT_03",     "VAT_06",    "VAT_05",       "WAR_00",       "WAR_ZW",   "WAR_NP",
                     "WAR_23",     "WAR_08",    "WAR_04",       "VAT_23",       "VAT_08",   "VAT_04",
                     "SPLIT"};
    if (kind == QStringLiteral("Z"))
        c << "WAR_POTR_BEZPO"
          << "VAT_POTR_BEZPO"
          << "WAR_DO_ROZLICZ"
          << "VAT_DO_ROZLICZ"
          << "WAR_BEZ_POTRAC"
          << "VAT_BEZ_POTRAC"
          << "WAR_WNMCU"
          << "VAT_WNMCU"
          << "WAR_BPOTR2"
          << "VAT_BPOTR2"
          << "KWOTA_DOSTAWCY"
          << "CLO"
          << "POD_IMPORT"
          << "AKCYZA"
          << "KOSZTY_MANIPUL"
          << "KWOTA_PZ";
    if (kind == QStringLiteral("S")) c << "GTU";
    c << "PROC_JPK";
    if (WritesRegisterDocumentText()) c << "TEKST";
    c << "TRASA"
      << "TRESC"
      << "KTO_POTW"
      << "KOMPUTER"
      << "OPERATOR"
      << "JAKPLACI"
      << "FV"
      << "FANO"
      << "RF"
      << "WSK"
      << "STATUS_UE"
      << "ANUL"
      << "ZATWIERDZ"
      << "WYBOR"
      << "STATUS";
    return c;
}

} // namespace

// Starts a fresh transaction, which discards uncommitted work, and leaves it open for the editing;
// the commit is up to the caller. The update, insert and delete statements are built from the
// columns the table turns out to have.
void TdmZapis::OpenRegisterDocument(int packet, int secondPacket) {
    fb::Transaction& tr = IBTRZapis();
    tr.end();
    tr.start();
    const QString table = registerTable();
    data::DataSet& ds = IBTblRejZak();
    ds.close();
    ds.setDatabase(&database(), &tr);
    // A single packet is looked up in the active period. With a second packet the period is left
    // out of the condition, so the two may lie in different months; ROKMC is therefore set only
    // where the text contains it.
    if (secondPacket < 1) {
        ds.setSql(QStringLiteral("select * from ") + table +
                  QStringLiteral(" where NR_PACZKI=:NR_PACZKI AND ROKMC=:ROKMC and REJ=:REJ"));
        ds.setParam(QStringLiteral("ROKMC"), ActivePeriod());
    } else {
        ds.setSql(QStringLiteral("select * from ") + table +
                  QStringLiteral(" where REJ=:REJ and (NR_PACZKI=:NR_PACZKI OR NR_PACZKI=:NR_PACZKI2)"));
        ds.setParam(QStringLiteral("NR_PACZKI2"), secondPacket);
    }
    ds.setParam(QStringLiteral("NR_PACZKI"), packet);
    // The register is kept as text; one that is not a number is searched as 0.
    ds.setParam(QStringLiteral("REJ"), g().ActiveRegister.trimmed().toInt());
    // The dataset has to be open before the columns are chosen, since fieldIndex looks them up
    // among the fields of the result.
    ds.open();

    // Only columns the table has are written (optional columns follow the installation).
    QStringList columns;
    for (const QString& c : writtenColumns(g().RegisterKind))
        if (ds.fieldIndex(c) >= 0) columns << c;
    QStringList pairs, params;
    // Each column yields both forms at once: NETTO gives "NETTO=:NETTO" for the update and
    // ":NETTO" for the insert, which keeps the names and values of the insert in the same order.
    for (const QString& c : columns) {
        pairs << c + QStringLiteral("=:") + c;
        params << u':' + c;
    }
    // The OLD_ parameters stand for the values before the edit. ROKMC is itself among the written
    // columns, so the row must be found by its former period.
    ds.setModifySql(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + pairs.join(u',') +
                    QStringLiteral(" WHERE NR_PACZKI=:OLD_NR_PACZKI and ROKMC=:OLD_ROKMC"));
    ds.setInsertSql(QStringLiteral("INSERT INTO ") + table + QStringLiteral("(NR_PACZKI,") +
                    columns.join(u',') + QStringLiteral(") VALUES (:NR_PACZKI,") + params.join(u',') + u')');
    ds.setDeleteSql(QStringLiteral("DELETE FROM ") + table +
                    QStringLiteral(" WHERE NR_PACZKI=:OLD_NR_PACZKI"));
    // Two packets may both be in the result, so the cursor is put on the first one asked for; a
    // packet of 0 or less leaves it where open() put it.
    if (packet > 0) ds.locate(QStringLiteral("NR_PACZKI"), {fb::Value(packet)});
}

// Works on the current record of IBTblRejZak. The numeric fields are zeroed first, so that the
// values set afterwards stand. Both period columns start with the active period, and WYBOR is set
// only where the table has it.
void TdmZapis::applyRegisterDocumentDefaults() {
    data::DataSet& ds = IBTblRejZak();
    core::ZeroNumericFields(ds);
    ds.setValue(QStringLiteral("ROKMC"), ActivePeriod());
    ds.setValue(QStringLiteral("ROKMCFK"), ActivePeriod());
    if (ds.fieldIndex(QStringLiteral("WYBOR")) >= 0) ds.setValue(QStringLiteral("WYBOR"), 0);
}

} // namespace core
