#include "vat/jpk/JpkRows.h"

#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

namespace vat::jpk {

ImportedRows::ImportedRows() : ds_(std::make_unique<data::DataSet>()) {}

ImportedRows::~ImportedRows() {
    ds_->close();
}

void ImportedRows::open(bool sales) {
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    ds_->close();
    tr_ = std::make_unique<fb::Transaction>(db, fb::ReadOnlyOptions());
    ds_->setDatabase(&db, tr_.get());
    ds_->setSql(QStringList{QStringLiteral("SELECT * FROM ") +
                                (sales ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK")) +
                                QStringLiteral(" WHERE ROKMC=:ROKMC AND KOMPUTER=499"),
                            QStringLiteral("ORDER BY REJ,LP_REJ")});
    ds_->setParam(QStringLiteral("ROKMC"), core::ActivePeriod());
    ds_->open();
    core::FormatFields(*ds_);
    QStringList hidden{QStringLiteral("NR_PACZKI2"), QStringLiteral("ROKMCFK"),
                       QStringLiteral("NR_SZABLONU")};
    if (ds_->findField(QStringLiteral("TRASA_LOG")))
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
    for (const QString& name : hidden)
        if (data::Field* f = ds_->findField(name)) f->visible = false;
}

} // namespace vat::jpk
