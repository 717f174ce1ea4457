/*
 * Loads the template rows of the active register into the shared entry module and derives from
 * them the contractor account pattern that invoice entry reads later. The register's type chooses
 * the template table, and the active period chooses the condition on its rows. The pattern is
 * computed after the load, because it depends on an account found in the loaded rows. A full
 * preparation then also sets up the two temporary work tables.
 */
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dFBDane.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "registers/browse/RegisterBrowsing.h"
#include "registers/templates/RegisterTemplates.h"
#include "schema/tempdb/InvoiceWorkTables.h"

namespace registers {

// Mode 2 still recomputes the account pattern along with the rows; it leaves out the work tables
// alone. A register text that is not a number becomes register 0.
void PrepareRegister(int mode) {
    const core::Globals& g = core::g();
    const int reg = g.ActiveRegister.trimmed().toInt();
    masterdata::TdmFBKartoteki& md = masterdata::dmFBKartoteki();
    const QString type = md.RegisterField(reg, QStringLiteral("TYP")).trimmed();
    const QString account = md.RegisterField(reg, QStringLiteral("KONTO")).trimmed();
    const QString table = TemplateTableFor(g.RegisterKind, type);

    if (md.hasDataset(QStringLiteral("tblStatFa"))) md.Open(QStringLiteral("tblStatFa"));
    core::TdmFBDane& dane = core::dmFBDane();
    data::FieldFilter values;
    // Binds the :REJ placeholder that the template condition carries.
    values.params.append({QStringLiteral("REJ"), reg});
    dane.LoadVatLines({QStringLiteral("Select * from ") + table + QStringLiteral(" Where ") +
                           TemplateRowsCondition(core::ActivePeriod(), core::IsNewVatRatesPeriod()),
                       QStringLiteral(" ORDER BY LP")},
                      values);

    // The contractor side of the decree is the row of the gross value.
    data::DataSet& rows = dane.TblRzVat();
    QString valueAccount;
    const QString side =
        g.RegisterKind.trimmed() == u"S" ? QStringLiteral("KONTO_WN") : QStringLiteral("KONTO_MA");
    for (rows.first(); !rows.eof(); rows.next())
        if (rows.value(QStringLiteral("POLE_REJ")).toString().trimmed().toUpper() == u"WARTOSC") {
            // The first WARTOSC row decides. Without one the account stays empty and the pattern
            // falls back to the register's account or the template of the kind.
            valueAccount = rows.value(side).toString();
            break;
        }
    ContractorAccountPattern() = ContractorAccountPatternOf(g.RegisterKind, valueAccount, account);
    rows.first();
    if (mode == 2) return;

    if (!schema::hasDmBazaFBTemp()) return;
    schema::TdmBazaFBTemp& temp = schema::dmBazaFBTemp();
    temp.PrepareTempTable(QStringLiteral("TEMP_RZAK"),
                          schema::TempRzakDefinition(core::ParamStore().InvoiceNumberLength()));
    temp.PrepareTempTable(QStringLiteral("TEMP_DEKR5"), schema::TempDekr5Definition());
}

} // namespace registers
