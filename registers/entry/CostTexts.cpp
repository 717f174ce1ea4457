// The cost texts of invoice entry: the dictionary SLFVTRESC whose texts fill
// the invoice's description and may bring a decree template of their own,
// the cost contractor's name and the substitution of the register's template
// accounts into an invoice being corrected.
#include "registers/entry/InvoiceEntry.h"

#include "core/globals/Globals.h"
#include "core/writer/dFBDane.h"
#include "masterdata/ContractorLists.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "registers/templates/RegisterTemplates.h"

namespace registers::entry {

data::DataSet& InvoiceEntry::OpenCostTexts() {
    if (!costTexts_) costTexts_ = std::make_unique<data::OwnedList>(db_);
    costTexts_->openOrThrow(QStringLiteral("Select TRESC,ID_SZABLON FROM SLFVTRESC ORDER BY TRESC"));
    return costTexts_->dataSet();
}

void InvoiceEntry::CostTextChosen(const QString& text, int idSzablon) {
    core::g().SharedNumber = idSzablon;
    if (idSzablon > 0) SwitchToTextTemplate();
    header.set(QStringLiteral("TRESC"), text);
}

void InvoiceEntry::SwitchToTextTemplate() {
    DocumentTemplateNumber = core::g().ActiveRegister.trimmed().toInt() * 10000 + core::g().SharedNumber;
    OpenDocumentTemplate(DocumentTemplateNumber);
}

bool InvoiceEntry::RememberCostText(const QString& text) {
    // Compared in capitals on both sides, so that a text typed again in
    // another letter case is not stored twice.
    bool stored = false;
    fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
        const auto count = fb::readRow(
            db_, tr, QStringLiteral("Select Count(*) As ile from SLFVTRESC WHERE UPPER(TRESC)=:TRESC"),
            {{QStringLiteral("TRESC"), text.toUpper()}});
        if (count && count->at(0).toInt() != 0) return;
        fb::execute(db_, tr, QStringLiteral("INSERT INTO SLFVTRESC(TRESC) VALUES(:TRESC)"),
                    {{QStringLiteral("TRESC"), text}});
        stored = true;
    });
    return stored;
}

QString InvoiceEntry::CostContractorName(int code) {
    if (code <= 0) return {};
    const auto row = fb::readRow(db_, QStringLiteral("Select NAZWA from KARTOD where kod=:KOD"),
                                 {{QStringLiteral("KOD"), code}});
    return row ? row->at(0).toString().trimmed() : QString();
}

bool InvoiceEntry::ChooseCostContractor(data::DataSet& rows) {
    if (!SearchContractorList || !rows.active() || rows.recNo() < 0) return false;
    core::Globals& g = core::g();
    const int row = rows.recNo();
    const int current = static_cast<int>(rows.value(QStringLiteral("RO_KO2")).toInt());
    // The search starts at the row's contractor, not at a text of an earlier search.
    g.SharedText.clear();
    g.CurrentContractorCode = current;
    g.PickedCode = current;
    const bool chosen = SearchContractorList() && g.PickedCode > 0;
    if (chosen) {
        rows.moveTo(row);
        rows.edit();
        rows.setValue(QStringLiteral("RO_KO2"), g.PickedCode);
        rows.post();
    }
    // The search moved the shared contractor query; the invoice's own contractor is current again.
    if (masterdata::hasDmFBKartoteki()) {
        data::FieldFilter own;
        own.condition = QStringLiteral("KOD=:KOD");
        own.params << std::pair{QStringLiteral("KOD"),
                                fb::Value(header.text(QStringLiteral("KOD")).trimmed().toInt())};
        masterdata::dmFBKartoteki().OpenContractors(masterdata::ContractorSearchFields(), own);
    }
    return chosen;
}

void InvoiceEntry::SubstituteTemplateAccounts() {
    // The register's own template table: sales, imports and purchases keep theirs apart.
    const int reg = core::g().ActiveRegister.trimmed().toInt();
    const QString type = masterdata::dmFBKartoteki().RegisterField(reg, QStringLiteral("TYP"));
    const QString table = TemplateTableFor(RegisterKindCopy, type.trimmed());
    struct TemplateRow {
        QString poleRej;
        fb::Value kolRej, kontoWn, kontoMa;
    };
    std::vector<TemplateRow> found;
    fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
        fb::Query q(db_, tr);
        q.setSql(QStringLiteral("Select POLE_REJ, KOL_REJ, KONTO_WN, KONTO_MA from ") + table +
                 QStringLiteral(" where REJ=:REJ and (KONTO_WN<>'' or KONTO_MA<>'') ORDER BY LP"));
        q.setParam(QStringLiteral("REJ"), reg);
        for (q.open(); !q.eof(); q.next())
            found.push_back({q.field(0).toString(), q.field(1), q.field(2), q.field(3)});
    });
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    for (const TemplateRow& t : found) {
        bool located = false;
        for (rows.first(); !rows.eof(); rows.next())
            if (rows.value(QStringLiteral("POLE_REJ")).toString().trimmed() == t.poleRej.trimmed()) {
                located = true;
                break;
            }
        if (!located) continue;
        rows.edit();
        rows.setValue(QStringLiteral("POLE_REJ"), t.poleRej);
        rows.setValue(QStringLiteral("KOL_REJ"), t.kolRej);
        rows.setValue(QStringLiteral("KONTO_WN"), t.kontoWn);
        rows.setValue(QStringLiteral("KONTO_MA"), t.kontoMa);
        rows.post();
    }
    rows.first();
}

} // namespace registers::entry
