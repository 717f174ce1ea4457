/*
 * Decides what the exchange window shows and keeps its settings. The tab and export rules work on
 * a TabRules value, which TabRules::current fills from the installation's options and the user's
 * rights. File names and folders travel to and from the global parameters as text. DosFolderList
 * copies the folder rows of L_NOTA into memory; open must run before they are edited, and each
 * edit or deletion goes to the database first and to the row in memory only once that has
 * succeeded.
 */
#include "takeover/exchange/Exchange.h"

#include "base/interaction/Interaction.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "ledger/notes/OtherSystemNotes.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace takeover::exchange {

namespace {

const QString kSection = QStringLiteral("SPRZEDAZ");

QString globalText(const QString& name, const QString& def) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(name, kSection, def, core::KindString, v);
    return v.toString();
}

void storeText(const QString& name, const QString& value) {
    core::ParamStore().WriteGlobalValue(name, kSection, value, core::KindString);
}

// Keys count from 1 and the list from 0: index 0 gives DOS_KATALOG_MAGA1, index 3 gives
// DOS_KATALOG_MAGA4.
QString warehouseKey(int i) {
    return QStringLiteral("DOS_KATALOG_MAGA") + QString::number(i + 1);
}

} // namespace

const std::vector<TabInfo>& Tabs() {
    // TabShown finds an entry by the numeric value of its Tab, so the entries must stay in the
    // order of the enum with none left out.
    static const std::vector<TabInfo> tabs = {
        {Tab::Contractors, QStringLiteral("Eksport kontrah"), QStringLiteral("P_1411"), true},
        {Tab::TradeInvoices, QStringLiteral("Imp faktur z MerkatSOFT"), QStringLiteral("P_1412"), true},
        {Tab::Corrections, QStringLiteral("Import KORFAMK"), QStringLiteral("P_1413"), true},
        {Tab::DosPurchases, QStringLiteral("Imp: Rej. zak. ZORV DOS"), QStringLiteral("P_1414"), true},
        {Tab::WarehouseCorrections, QStringLiteral("MAGA ZORV do KORFAMK"), QStringLiteral("P_1415"), true},
        {Tab::DosSales, QStringLiteral("ZEFA dos->SQL"), QStringLiteral("P_1416"), true},
        {Tab::Orders, QStringLiteral("Zam. z MerkatSoft"), QStringLiteral("P_1417"), true},
    };
    return tabs;
}

TabRules TabRules::current() {
    TabRules r;
    r.siblingExchange = core::UsesSiblingTradeExchange();
    r.dosSalesReading = core::UsesDosSalesInvoiceReading();
    // The two options are fixed when the rules are made, but a right is looked up anew at each
    // call.
    r.granted = [](const QString& right) { return core::UserRightGranted(right); };
    return r;
}

// A tab must be built, granted and fitting to the options, in that order. With neither option on,
// only Contractors can pass; with dosSalesReading alone, only DosSales; with siblingExchange
// alone, all seven; with both, all but Contractors.
bool TabShown(Tab tab, const TabRules& rules) {
    const TabInfo& info = Tabs().at(static_cast<size_t>(tab));
    if (!info.built) return false;
    // Rules without a granted function skip this check, and the options alone decide.
    if (rules.granted && !rules.granted(info.right)) return false;
    switch (tab) {
    case Tab::Contractors:
        return !rules.dosSalesReading;
    case Tab::DosSales:
        return rules.siblingExchange || rules.dosSalesReading;
    default:
        return rules.siblingExchange;
    }
}

// The option dosSalesReading hides the log although it opens the tab by itself; with
// siblingExchange alone the tab and its log appear together.
bool SalesLogShown(const TabRules& rules) {
    return !rules.dosSalesReading;
}

// Goes together with ExportTargetChoiceShown: without the sibling exchange the window opens on
// ZorvDos and offers no way to change it.
ExportTarget InitialExportTarget(const TabRules& rules) {
    return rules.siblingExchange ? ExportTarget::MerkatSoft : ExportTarget::ZorvDos;
}

bool ExportTargetChoiceShown(const TabRules& rules) {
    return rules.siblingExchange;
}

QString ExportFileName(ExportTarget target, const TabRules& rules) {
    switch (target) {
    case ExportTarget::MerkatSoft:
        return QStringLiteral("MKKTH");
    case ExportTarget::ZorvDos:
        return rules.siblingExchange ? QStringLiteral("KartSQL") : QStringLiteral("Kart");
    case ExportTarget::Beneficiaries:
        return QStringLiteral("SQLBenef");
    }
    // Reached only by a value outside the enum, since each target returns above.
    return {};
}

QString ExportFolderKey(ExportTarget target) {
    switch (target) {
    case ExportTarget::MerkatSoft:
        return QStringLiteral("DOSKATALOG_KARTMK");
    case ExportTarget::ZorvDos:
        return QStringLiteral("DOSKATALOG_KARTZV");
    case ExportTarget::Beneficiaries:
        return QStringLiteral("DOSKATALOG_BENEF");
    }
    return {};
}

QString ExportFolder(ExportTarget target) {
    return globalText(ExportFolderKey(target), core::ParamStore().ProgramDir());
}

void StoreExportFolder(ExportTarget target, const QString& folder) {
    storeText(ExportFolderKey(target), folder);
}

Parameters LoadParameters() {
    Parameters p;
    // Only MKFileWindyk is read back; the copy that StoreParameters puts under MKFileFaktury has
    // no effect here.
    p.invoiceFile = globalText(QStringLiteral("MKFileWindyk"), {});
    p.correctionFile = globalText(QStringLiteral("MKFileDavUz"), {});
    p.orderFile = globalText(QStringLiteral("MKFileZamow"), {});
    p.purchaseFolder = globalText(QStringLiteral("DOS_KATALOG_ZEZAKI"), {});
    for (int i = 0; i < 4; ++i)
        p.warehouseFolders << globalText(warehouseKey(i), {});
    // The default applies until a condition is stored. With SUMA_ZAM 50, SALDO_KTH 70 and
    // LIMIT_NAL 1000 it compares 0.12 with 0.10 and holds.
    p.limitCondition =
        globalText(QStringLiteral("MKWarunLIMIT"), QStringLiteral("(SUMA_ZAM+SALDO_KTH)/LIMIT_NAL>0.10"));
    return p;
}

// Leaves limitCondition out: a change to it is kept only through StoreLimitCondition.
void StoreParameters(const Parameters& p) {
    storeText(QStringLiteral("MKFileFaktury"), p.invoiceFile);
    storeText(QStringLiteral("MKFileWindyk"), p.invoiceFile);
    storeText(QStringLiteral("MKFileDavUz"), p.correctionFile);
    storeText(QStringLiteral("DOS_KATALOG_ZEZAKI"), p.purchaseFolder);
    // Past the end of the list value(i) gives an empty text, so all four keys are written and a
    // shorter list blanks the remaining ones.
    for (int i = 0; i < 4; ++i)
        storeText(warehouseKey(i), p.warehouseFolders.value(i));
    storeText(QStringLiteral("MKFileZamow"), p.orderFile);
}

void StoreLimitCondition(const QString& condition) {
    storeText(QStringLiteral("MKWarunLIMIT"), condition);
}

// ---- the DOS folder list ----

DosFolderList::DosFolderList(fb::Database& db) : db_(db), rows_(std::make_unique<data::DataSet>()) {}

DosFolderList::~DosFolderList() = default;

void DosFolderList::open() {
    data::DataSet& ds = *rows_;
    // Closing and dropping the old definitions lets open be called again to reread the list
    // without doubling its fields.
    ds.close();
    ds.clearFieldDefs();
    // The definitions must keep the order of the columns in the select below, because the rows are
    // copied by position.
    ds.addFieldDef(QStringLiteral("KLUCZ"), data::FieldKind::Integer);
    ds.addFieldDef(QStringLiteral("OPIS"), data::FieldKind::String, 30);
    ds.addFieldDef(QStringLiteral("SCIEZKA"), data::FieldKind::String, 40);
    ds.addFieldDef(QStringLiteral("REJ"), data::FieldKind::Integer);
    ds.addFieldDef(QStringLiteral("TRESC"), data::FieldKind::String, 100);
    ds.addFieldDef(QStringLiteral("NR_DOWODU"), data::FieldKind::String, 33);
    ds.addFieldDef(QStringLiteral("SORTOWANIE"), data::FieldKind::String, 40);
    ds.open();
    // The transaction lasts only for the copying; afterwards the list lives in memory and holds
    // none.
    fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
        fb::Query q(db_, tr);
        q.setSql(QStringLiteral("Select KLUCZ,OPIS,SCIEZKA,REJ,TRESC,NR_DOWODU,SORTOWANIE from L_NOTA where "
                                "ROBR=-2 Order by REJ,KLUCZ"));
        q.open();
        for (; !q.eof(); q.next()) {
            ds.append();
            for (int i = 0; i < q.fieldCount(); ++i)
                ds.setValue(i, q.field(i));
            ds.post();
        }
    });
    ds.first();
    // Hidden but still loaded, because post takes these values back from the row when it saves an
    // edit.
    for (const char* hidden : {"KLUCZ", "REJ", "TRESC", "NR_DOWODU", "SORTOWANIE"})
        ds.fieldByName(QLatin1String(hidden)).visible = false;
    ds.fieldByName(QStringLiteral("OPIS")).displayLabel = QStringLiteral("Opis");
    ds.fieldByName(QStringLiteral("SCIEZKA")).displayLabel = QStringLiteral("Sciezka");
}

bool DosFolderList::post(data::DataSet& ds) {
    // With nothing under edit there is nothing to write, and that counts as success.
    if (ds.state() == data::DataSet::State::Browse) return true;
    const bool inserting = ds.state() == data::DataSet::State::Insert;
    const auto text = [&](const char* n) { return ds.value(QLatin1String(n)).toString(); };
    ledger::notes::NoteEntry e;
    e.OPIS = text("OPIS");
    e.SCIEZKA = text("SCIEZKA");
    e.ROBR = -2;
    e.TRESC = text("TRESC");
    e.NR_DOWODU = text("NR_DOWODU");
    e.SORTOWANIE = text("SORTOWANIE");
    try {
        if (inserting) {
            // The key enters the row only after the save succeeded. A refused insert leaves the
            // row in editing, and the next try asks for a key again.
            e.KLUCZ = ledger::notes::NextEntryKey(db_);
            e.REJ = 0;
            ledger::notes::SaveEntry(db_, e, std::nullopt);
            ds.setValue(QStringLiteral("KLUCZ"), e.KLUCZ);
            ds.setValue(QStringLiteral("REJ"), 0);
        } else {
            e.KLUCZ = static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt());
            e.REJ = static_cast<int>(ds.value(QStringLiteral("REJ")).toInt());
            ledger::notes::SaveEntry(db_, e, e.KLUCZ);
        }
    } catch (const std::exception& ex) {
        // Only a database refusal is shown and answered with false; any other exception goes on to
        // the caller.
        if (!core::IsDatabaseError(ex)) throw;
        core::interaction().message(core::ErrorText(ex));
        return false;
    }
    // Comes after the save, so a refused row does not pass for a posted one.
    ds.post();
    return true;
}

bool DosFolderList::removeCurrent() {
    data::DataSet& ds = *rows_;
    // A row still being edited or an empty list answers false before the question is asked.
    if (ds.state() != data::DataSet::State::Browse || ds.isEmpty()) return false;
    if (!core::interaction().confirm(QStringLiteral("Skasowac ten rekord: "))) return false;
    try {
        ledger::notes::DeleteEntry(db_, static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt()));
    } catch (const std::exception& ex) {
        if (!core::IsDatabaseError(ex)) throw;
        core::interaction().message(core::ErrorText(ex));
        return false;
    }
    // The row leaves the list only after the database delete went through, so a refusal keeps it
    // in view.
    ds.remove();
    return true;
}

} // namespace takeover::exchange
