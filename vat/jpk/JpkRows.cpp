/*
 * Runs one query over the sales or the purchase register, limited to the active period and the
 * rows carrying the import's mark, then sets field formats and hides columns by name. The caller
 * opens the list first and reads it through dataSet().
 */
#include "vat/jpk/JpkRows.h"

#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"

namespace vat::jpk {

ImportedRows::ImportedRows() : list_(core::dmBazaFB().IBDatabaseZORV()) {}

void ImportedRows::open(bool sales) {
    // A table name cannot be a query parameter, so it is joined in, from two fixed literals. The
    // 499 repeats kImportMark of JpkImport.h and has to change with it.
    list_.openOrThrow(QStringLiteral("SELECT * FROM ") +
                          (sales ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK")) +
                          QStringLiteral(" WHERE ROKMC=:ROKMC AND KOMPUTER=499\nORDER BY REJ,LP_REJ"),
                      {{QStringLiteral("ROKMC"), core::ActivePeriod()}});
    data::DataSet& ds = list_.dataSet();
    core::FormatFields(ds);
    QStringList hidden{QStringLiteral("NR_PACZKI2"), QStringLiteral("ROKMCFK"),
                       QStringLiteral("NR_SZABLONU")};
    // TRASA_LOG serves as the probe: where the register has that column, the further names of this
    // group join the list.
    if (ds.findField(QStringLiteral("TRASA_LOG")))
        hidden << QStringLiteral("TRASA_LOG") << QStringLiteral("KODK") << QStringLiteral("KOD2")
               << QStringLiteral("NR_ZAMOW") << QStringLiteral("KAUCJA") << QStringLiteral("SKONTO")
               << QStringLiteral("TRANSPORT") << QStringLiteral("VAT_TRANSPORT")
               << QStringLiteral("RODZAJ_OPERACJI") << QStringLiteral("MOBLVAT")
               << QStringLiteral("NR_ZAMOBCE") << QStringLiteral("PRZKOR") << QStringLiteral("NR_PACZKIZWROT")
               << QStringLiteral("ANUL1") << QStringLiteral("NR_REJ") << QStringLiteral("ZRODLO")
               << QStringLiteral("PRZYCZ_KOR") << QStringLiteral("DATA_DOSTAWY");
    hidden << QStringLiteral("TRASA") << QStringLiteral("NR_PZ") << QStringLiteral("NR_PK")
           << QStringLiteral("DATA_FAKOR") << QStringLiteral("KTO_AKT") << QStringLiteral("DATA_AKT")
           << QStringLiteral("WSK_DEKR") << QStringLiteral("TEKST") << QStringLiteral("ZAKLAD")
           << QStringLiteral("STATUS") << QStringLiteral("BLOK_POPR") << QStringLiteral("WCZYTANO")
           << QStringLiteral("RC") << QStringLiteral("WYBOR") << QStringLiteral("MAGAZYN")
           << QStringLiteral("KSIEGOWANE") << QStringLiteral("KTO_POTW") << QStringLiteral("NR_DOK");
    // SELECT * brings whatever columns the chosen register has, so a name it lacks is simply
    // passed over.
    for (const QString& name : hidden)
        if (data::Field* f = ds.findField(name)) f->visible = false;
}

} // namespace vat::jpk
