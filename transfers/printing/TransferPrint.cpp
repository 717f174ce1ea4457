/*
 * Turns transfers into rows of a work table in the temporary database, then reads that table back
 * to drive a printed form in the preview. A run goes in a fixed order: a prepare method makes the
 * table and zeroes the counter, add methods write the transfers, and a print method picks layout
 * and variant from the stored TYP_TRAN. The ordinary table holds one transfer per row, the four-up
 * table one sheet per row with four numbered slots. PrintChosen, PrintSavedTransfer and
 * PrintTransfers run that whole sequence for their callers. Source transfers come from the main
 * database, and of the printing paths here just the four-up one writes back to it.
 */
#include "transfers/printing/TransferPrint.h"
#include "platform/report/PrintPort.h"

#include "base/interaction/Interaction.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/report/Report.h"
#include "transfers/printing/CopyForms.h"
#include "transfers/printing/TransferForms.h"

namespace transfers::printing {

namespace {

const QString kPrintTable = QStringLiteral("TEMP_DRPRZEL1");
const QString kFourTable = QStringLiteral("TEMP_DRPRZEL4K");

void textTransferPrint(schema::TDefinicjaTabeli& t, const QString& name, int width) {
    t.AddField(name, schema::ftString, static_cast<quint16>(width), 0);
}
void integer(schema::TDefinicjaTabeli& t, const QString& name) {
    t.AddField(name, schema::ftInteger, 0, 0);
}

// Texts cut to their columns' widths, as the table stores them.
fb::Params cutToTable(fb::Params values, const schema::TDefinicjaTabeli& def) {
    // The width comes from the table definition, so a 90-character NAZWA_1D is stored as its first
    // 70 characters. Numbers, dates and nulls pass unchanged, as does a name the definition does
    // not know. Without the cut, an overlong text would make Firebird reject the whole statement.
    for (auto& [name, value] : values) {
        const schema::Tpole* f = def.FindField(name);
        if (f && f->FieldType == schema::ftString && value.type() == fb::Value::Type::Text)
            value = value.toString().left(f->Size);
    }
    return values;
}

// Names go into the statement as text and values stay parameters: KLUCZ and KOD give "(KLUCZ,KOD)
// VALUES (:KLUCZ,:KOD)". The same list must then be bound on execution, and each name in it must
// be a column of the table.
QString insertSql(const QString& table, const fb::Params& values) {
    QStringList columns, params;
    for (const auto& [name, value] : values) {
        columns << name;
        params << u':' + name;
    }
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u',') +
           QStringLiteral(") VALUES (") + params.join(u',') + u')';
}

// The row is found through OLD_KLUCZ, a name apart from the columns being set. The caller has to
// bind it in addition to the values.
QString updateSql(const QString& table, const fb::Params& values) {
    QStringList sets;
    for (const auto& [name, value] : values)
        sets << name + QStringLiteral("=:") + name;
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(u',') +
           QStringLiteral(" WHERE KLUCZ=:OLD_KLUCZ");
}

// The rows of a print table, in the order of their keys.
class TableRows {
public:
    // A statement without parameters is opened at once. One with a colon stays closed until the
    // caller has set its parameters and opened it, and a colon inside a literal would count as
    // well.
    TableRows(fb::Database& db, const QString& sql) : tr_(db) {
        rows_.setDatabase(&db, &tr_);
        rows_.setSql(sql);
        if (!sql.contains(u':')) rows_.open();
    }
    // The set is closed before its transaction ends, since it reads through that transaction.
    ~TableRows() {
        rows_.close();
        tr_.end();
    }
    data::DataSet& rows() { return rows_; }

private:
    // Declared before rows_, so that it is built first and destroyed last; the set keeps a pointer
    // to it.
    fb::Transaction tr_;
    data::DataSet rows_;
};

} // namespace

// Returned by reference so that a window can assign its dialog here. The function-local static
// makes it one shared setting, and an empty function means that none is set.
std::function<int()>& VariantChooser() {
    static std::function<int()> chooser;
    return chooser;
}

// A chooser that is set answers directly. Otherwise the first option gives 1 and any other answer
// gives 2.
int AskVariant() {
    if (VariantChooser()) return VariantChooser()();
    const int answer = core::interaction().choice(
        QString(), QStringLiteral("    Jaki wariant przelewu ?  "),
        {QStringLiteral("POLECENIE PRZELEWU"), QStringLiteral("WPŁATA GOTÓWKOWA")}, 1);
    return answer == 0 ? 1 : 2;
}

namespace {

// The transfer's status and the boxes of a tax payment (identifier type,
// period, form symbol, NIP), as both work tables of the printouts hold them.
void addStatusAndTaxFields(schema::TDefinicjaTabeli& t) {
    integer(t, QStringLiteral("STATUS"));
    integer(t, QStringLiteral("STATUS2"));
    textTransferPrint(t, QStringLiteral("TYP_ID"), 1);
    textTransferPrint(t, QStringLiteral("TYP_OKRESU"), 1);
    textTransferPrint(t, QStringLiteral("SYMBOL"), 6);
    textTransferPrint(t, QStringLiteral("ROK"), 2);
    textTransferPrint(t, QStringLiteral("NR_OKRES1"), 2);
    textTransferPrint(t, QStringLiteral("NR_OKRES2"), 2);
    textTransferPrint(t, QStringLiteral("NIP"), 14);
}

} // namespace

// These widths also steer cutToTable, so changing one here changes where texts are cut. A value
// that BuildPrintRow yields under a name missing here would make the insert fail.
schema::TDefinicjaTabeli PrintTableDefinition() {
    schema::TDefinicjaTabeli t;
    integer(t, QStringLiteral("KLUCZ"));
    t.AddField(QStringLiteral("DATATRAN"), schema::ftDate, 0, 0);
    textTransferPrint(t, QStringLiteral("TYP_TRAN"), 3);
    integer(t, QStringLiteral("KOD"));
    t.AddField(QStringLiteral("KWOTA"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("KWOTA_VAT"), schema::ftCurrency, 0, 0);
    textTransferPrint(t, QStringLiteral("NAZWA_1W"), 70);
    textTransferPrint(t, QStringLiteral("NAZWA_2W"), 50);
    textTransferPrint(t, QStringLiteral("ADRES_1W"), 40);
    textTransferPrint(t, QStringLiteral("ADRES_2W"), 40);
    textTransferPrint(t, QStringLiteral("BANK_W"), 35);
    textTransferPrint(t, QStringLiteral("KONTO_W1"), 40);
    textTransferPrint(t, QStringLiteral("KONTO_W2"), 40);
    textTransferPrint(t, QStringLiteral("RESZTA_W"), 40);
    textTransferPrint(t, QStringLiteral("NAZWA_1D"), 70);
    textTransferPrint(t, QStringLiteral("NAZWA_2D"), 35);
    textTransferPrint(t, QStringLiteral("ADRES_1D"), 35);
    textTransferPrint(t, QStringLiteral("ADRES_2D"), 35);
    textTransferPrint(t, QStringLiteral("BANK_D"), 35);
    textTransferPrint(t, QStringLiteral("KONTO_D1"), 40);
    textTransferPrint(t, QStringLiteral("KONTO_D2"), 40);
    textTransferPrint(t, QStringLiteral("RESZTA_D"), 40);
    textTransferPrint(t, QStringLiteral("TYTULEM1"), 70);
    textTransferPrint(t, QStringLiteral("TYTULEM2"), 70);
    textTransferPrint(t, QStringLiteral("TYTULEM3"), 35);
    textTransferPrint(t, QStringLiteral("SLOWNIE"), 100);
    addStatusAndTaxFields(t);
    textTransferPrint(t, QStringLiteral("NPRZEL"), 10);
    // One-character columns KW1 to KW34, KD1 to KD27 and KWOTA1 to KWOTA12, next to the undivided
    // KWOTA. The KD run is shorter here than in the four-up table, where it reaches 34.
    for (int i = 1; i <= 34; ++i)
        textTransferPrint(t, QStringLiteral("KW%1").arg(i), 1);
    for (int i = 1; i <= 27; ++i)
        textTransferPrint(t, QStringLiteral("KD%1").arg(i), 1);
    for (int i = 1; i <= 12; ++i)
        textTransferPrint(t, QStringLiteral("KWOTA%1").arg(i), 1);
    textTransferPrint(t, QStringLiteral("CKWOTA"), 15);
    return t;
}

// One row is a whole sheet, so each transfer column exists four times. The slot number sits inside
// some names and ends others: slot 2 has NAZWA2W but BANK_W2 and TYTULEM1_2. Code that composes
// these names must follow the same pattern.
schema::TDefinicjaTabeli FourPerPageTableDefinition() {
    schema::TDefinicjaTabeli t;
    integer(t, QStringLiteral("KLUCZ"));
    for (int k = 1; k <= 4; ++k) {
        const QString n = QString::number(k);
        integer(t, QStringLiteral("KLUCZ") + n);
        t.AddField(QStringLiteral("DATATRAN") + n, schema::ftDate, 0, 0);
        integer(t, QStringLiteral("KOD") + n);
        t.AddField(QStringLiteral("KWOTA") + n, schema::ftCurrency, 0, 0);
        textTransferPrint(t, QStringLiteral("NAZWA") + n + u'W', 100);
        textTransferPrint(t, QStringLiteral("ADRES") + n + u'W', 100);
        textTransferPrint(t, QStringLiteral("BANK_W") + n, 35);
        textTransferPrint(t, QStringLiteral("KONTO_W") + n, 40);
        textTransferPrint(t, QStringLiteral("NAZWA") + n + u'D', 100);
        textTransferPrint(t, QStringLiteral("ADRES") + n + u'D', 100);
        textTransferPrint(t, QStringLiteral("BANK_D") + n, 35);
        textTransferPrint(t, QStringLiteral("KONTO_D") + n, 40);
        textTransferPrint(t, QStringLiteral("TYTULEM1_") + n, 140);
        textTransferPrint(t, QStringLiteral("TYTULEM2_") + n, 140);
        textTransferPrint(t, QStringLiteral("SLOWNIE") + n, 100);
    }
    t.AddField(QStringLiteral("DATATRAN"), schema::ftDate, 0, 0);
    textTransferPrint(t, QStringLiteral("TYP_TRAN"), 3);
    // These columns carry no slot number, so a sheet has a single value of each for its four
    // transfers.
    addStatusAndTaxFields(t);
    integer(t, QStringLiteral("LP"));
    // The one-character columns are told apart by a leading letter instead of a number, as in AKW1
    // or DCKWOTA. With a number in front of the index, names such as KW11 would be ambiguous.
    for (const QChar letter : {u'A', u'B', u'C', u'D'}) {
        for (int i = 1; i <= 34; ++i)
            textTransferPrint(t, letter + QStringLiteral("KW%1").arg(i), 1);
        for (int i = 1; i <= 34; ++i)
            textTransferPrint(t, letter + QStringLiteral("KD%1").arg(i), 1);
        for (int i = 1; i <= 12; ++i)
            textTransferPrint(t, letter + QStringLiteral("KWOTA%1").arg(i), 1);
        textTransferPrint(t, letter + QStringLiteral("CKWOTA"), 15);
    }
    return t;
}

// Both databases are held by reference and must outlive the run.
TransferPrint::TransferPrint(fb::Database& db, schema::TdmBazaFBTemp& temp)
    : Settings(PrintSettings::Read()), Firm(FirmData::Read()), db_(db), temp_(temp) {}

TransferPrint::~TransferPrint() = default;

// A number of zero or less skips the query, and an unknown bank gives the same empty result. The
// selected order, NAZWA then KONTO, has to match the order of the members of OwnBank.
OwnBank TransferPrint::ownBank(int nr) {
    if (nr <= 0) return {};
    const auto row = fb::readRow(db_, QStringLiteral("SELECT NAZWA, KONTO FROM NASZBANK WHERE NR=:NR"),
                                 {{QStringLiteral("NR"), nr}});
    if (!row) return {};
    return {row->at(0).toString(), row->at(1).toString()};
}

// A failed query counts as a missing NIP, so the transfer still prints without it.
QString TransferPrint::contractorNip(int kod) {
    try {
        const auto row = fb::readRow(db_, QStringLiteral("SELECT NIP FROM KARTOD WHERE KOD=:KOD"),
                                     {{QStringLiteral("KOD"), kod}});
        return row ? row->at(0).toString() : QString();
    } catch (const fb::Error&) {
        return {};
    }
}

void TransferPrint::PreparePrintTable() {
    added_ = 0;
    temp_.PrepareTempTable(kPrintTable, PrintTableDefinition());
}

// The NIP lookup is handed over as a callback, which leaves it to BuildPrintRow whether and for
// which KOD to ask. The counter rises after the insert, so a row that throws is not counted.
void TransferPrint::AddTransferToPrintTable(const data::DataSet& transfer) {
    const TransferValues t = TransferValues::From(transfer);
    const PrintRow row =
        BuildPrintRow(t, ownBank(t.naszBank), Firm, Settings, [this](int kod) { return contractorNip(kod); });
    const fb::Params values = cutToTable(row.Columns(), PrintTableDefinition());
    fb::execute(temp_.IBDatabaseTemp(), insertSql(kPrintTable, values), values);
    ++added_;
}

bool TransferPrint::printGroup(bool tax, int copiesChoice) {
    // The two conditions split the table without overlap. NULL has to be named explicitly, because
    // NOT IN yields unknown for it and a transfer without a type would land in neither group.
    TableRows table(temp_.IBDatabaseTemp(),
                    QStringLiteral("SELECT * FROM TEMP_DRPRZEL1 WHERE ") +
                        (tax ? QStringLiteral("TYP_TRAN IN ('300','310')")
                             : QStringLiteral("(TYP_TRAN NOT IN ('300','310') OR TYP_TRAN IS NULL)")) +
                        QStringLiteral(" ORDER BY KLUCZ"));
    data::DataSet& rows = table.rows();
    if (rows.isEmpty()) return false;
    // The last row's type picks the layout and the first row's type picks the variant, so both
    // ends of the group are read before a form is made.
    rows.last();
    const QString lastType = rows.value(QStringLiteral("TYP_TRAN")).toString();
    rows.first();
    const QString firstType = rows.value(QStringLiteral("TYP_TRAN")).toString();
    std::unique_ptr<TransferForm> form;
    std::unique_ptr<CopyForm> copyForm;
    if (tax) {
        form = TaxForm(rows, VariantOf(Layout::TaxForm, firstType), Settings);
    } else {
        const Layout layout = ChooseLayout(lastType, Settings.overprint, copiesChoice);
        int variant = VariantOf(layout, firstType);
        // A negative variant means that the type does not settle it, and the user is asked once
        // for the whole group.
        if (variant < 0) variant = AskVariant();
        switch (layout) {
        case Layout::OneCopy:
            copyForm = OneCopyForm(rows, variant, Settings);
            break;
        case Layout::TwoCopy:
            copyForm = TwoCopyForm(rows, variant, Settings);
            break;
        case Layout::Overprint:
            copyForm =
                OverprintForm(rows, variant, copiesChoice, Settings, core::PrintsNextTransferOnLowerHalf());
            break;
        default:
            form = NewTransferForm(rows, variant, Settings, false);
        }
    }
    // One of the two pointers is set by now, depending on the layout. They own the report, so they
    // must live until the preview returns.
    report::Report& shown = copyForm ? copyForm->report() : form->report();
    return report::showPreview(shown);
}

bool TransferPrint::PrintTransferForms(int copiesChoice) {
    // Both groups are printed into their own variables first; joining the calls directly with ||
    // would skip the second group once the first had printed.
    const bool taxPrinted = printGroup(true, copiesChoice);
    const bool otherPrinted = printGroup(false, copiesChoice);
    return taxPrinted || otherPrinted;
}

void TransferPrint::PrepareFourPerPageTable() {
    added_ = 0;
    temp_.DropTempTable(kFourTable);
    temp_.CreateTable(kFourTable, true, FourPerPageTableDefinition());
}

// Slot 1 inserts the sheet's row and slots 2 to 4 update it, so slot 1 has to come first; without
// its row an update would match nothing and the transfer would be lost silently. The shared values
// are written again with each slot, so those of the last transfer added remain.
void TransferPrint::AddTransferToFourPerPageTable(const data::DataSet& transfer, int sheet, int slot) {
    const TransferValues t = TransferValues::From(transfer);
    fb::Params values = FourPerSheetShared(t, Settings);
    values += FourPerSheetSlot(t, slot, ownBank(t.naszBank), Firm, Settings);
    const schema::TDefinicjaTabeli def = FourPerPageTableDefinition();
    if (slot == 1) {
        // The other slots start out as empty ones, which covers a sheet that is never filled: with
        // five transfers, sheet 2 keeps slots 2 to 4 empty.
        for (int other = 2; other <= 4; ++other)
            values += EmptySlot(other);
        values.prepend({QStringLiteral("KLUCZ"), sheet});
        values = cutToTable(values, def);
        fb::execute(temp_.IBDatabaseTemp(), insertSql(kFourTable, values), values);
    } else {
        values = cutToTable(values, def);
        // The key joins a copy of the list, because updateSql would turn it into a column to set
        // if it were in values.
        fb::Params bound = values;
        bound.append({QStringLiteral("OLD_KLUCZ"), sheet});
        fb::execute(temp_.IBDatabaseTemp(), updateSql(kFourTable, values), bound);
    }
    ++added_;
}

QList<int> TransferPrint::PrintFourPerPage() {
    TableRows table(temp_.IBDatabaseTemp(), QStringLiteral("SELECT * FROM TEMP_DRPRZEL4K ORDER BY KLUCZ"));
    data::DataSet& rows = table.rows();
    if (rows.isEmpty()) return {};
    rows.first();
    // The first sheet's type decides the variant for the whole run.
    int variant = VariantOf(Layout::FourPerSheet, rows.value(QStringLiteral("TYP_TRAN")).toString());
    if (variant < 0) variant = AskVariant();
    QList<int> keys;
    for (rows.first(); !rows.eof(); rows.next())
        for (int k = 1; k <= 4; ++k) {
            // Empty slots are passed over by their key, so just the transfers really placed are
            // marked later.
            const int key = static_cast<int>(rows.value(QStringLiteral("KLUCZ%1").arg(k)).toInt());
            if (key > 0) keys << key;
        }
    std::unique_ptr<TransferForm> form = FourPerSheetForm(rows, variant, Settings);
    const bool delivered = report::showPreview(form->report());
    if (!delivered) return {};
    // Marked printed only once the pages went to a printer or a file.
    const fb::Outcome marked = fb::tryInOwnTransaction(db_, [&](fb::Transaction& tr) {
        for (int key : keys)
            fb::execute(db_, tr, QStringLiteral("UPDATE PRZELEWY SET DRUK='T', WYBOR=0 WHERE KLUCZ=:K"),
                        {{QStringLiteral("K"), key}});
    });
    // On failure the error is shown and the answer is empty, as it is when the preview delivered
    // nothing.
    if (!marked) {
        core::interaction().message(marked.error, {}, core::MsgIcon::Error);
        return {};
    }
    return keys;
}

int TransferPrint::PrintChosen(const QList<int>& keys, int copiesCode, bool fourPerSheetOption) {
    const bool approvalOff =
        core::ParamStore().ReadBool(QStringLiteral("BEZ_ZATW_PRZEL"), false, core::ScopeGlobal);
    // Without the installation option, copies code 3 goes to the ordinary table and forms.
    const bool fourPerSheet = fourPerSheetOption && copiesCode == 3;
    fourPerSheet ? PrepareFourPerPageTable() : PreparePrintTable();
    int counted = 0;
    {
        // The statement has a parameter, so it stays closed here and is reopened for each key in
        // turn. The enclosing block ends this read transaction before printing starts and
        // PrintFourPerPage updates the same table.
        TableRows one(db_, QStringLiteral("SELECT * FROM PRZELEWY WHERE KLUCZ=:K"));
        data::DataSet& row = one.rows();
        for (int key : keys) {
            row.close();
            row.setParam(QStringLiteral("K"), key);
            row.open();
            // A key whose transfer no longer exists is skipped, as is one whose ZATW is not "T"
            // while approval is in force.
            if (row.isEmpty()) continue;
            if (!approvalOff && row.value(QStringLiteral("ZATW")).toString() != u"T") continue;
            // Sheet and slot follow from the number already accepted: the first transfer gets
            // sheet 1, slot 1, and the sixth (counted = 5) gets 5 / 4 + 1 = 2 and 5 % 4 + 1 = 2.
            // Skipped keys do not raise the count, so slots fill without gaps and slot 1 comes
            // before the others.
            if (fourPerSheet)
                AddTransferToFourPerPageTable(row, counted / 4 + 1, counted % 4 + 1);
            else
                AddTransferToPrintTable(row);
            ++counted;
        }
    }
    if (counted == 0) {
        core::interaction().message(QStringLiteral("Nie wybrano żadnego przelewu"));
        return 0;
    }
    if (fourPerSheet)
        PrintFourPerPage();
    else
        PrintTransferForms(copiesCode);
    // The count stands even if the preview was closed without printing.
    return counted;
}

// Rows sharing the number are printed together in key order. The check for none comes before the
// table is prepared, so an unknown number leaves an earlier print table as it was.
bool TransferPrint::PrintSavedTransfer(int copiesChoice, const QString& number) {
    TableRows saved(db_, QStringLiteral("select * from PRZELEWY where NPRZEL=:NPRZEL order by KLUCZ"));
    data::DataSet& rows = saved.rows();
    rows.setParam(QStringLiteral("NPRZEL"), number);
    rows.open();
    if (rows.isEmpty()) return false;
    PreparePrintTable();
    for (rows.first(); !rows.eof(); rows.next())
        AddTransferToPrintTable(rows);
    return PrintTransferForms(copiesChoice);
}

// Takes the row as the caller's set holds it, without reading PRZELEWY again.
bool TransferPrint::PrintTransfers(int copiesChoice, const data::DataSet& transfer) {
    PreparePrintTable();
    AddTransferToPrintTable(transfer);
    return PrintTransferForms(copiesChoice);
}

} // namespace transfers::printing
