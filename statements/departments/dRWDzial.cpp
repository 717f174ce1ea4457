// The definition, key and account tables of the department cost analysis,
// the monthly balances it reads and the two ways of collecting its values.
#include "statements/departments/dRWDzial.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/desktop/LocalTable.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/data/DataSet.h"
#include "platform/desktopdb/Paradox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace statements::departments {

namespace {

// Set by setDmRWDzial and read by dmRWDzial; this pointer does not own the module.
TdmRWDzial* g_instance = nullptr;

const QString kIniSection = QStringLiteral("DefinicjeWydruków");
const QString kIniKey = QStringLiteral("AKiPAutomatycznie");

core::Decimal amount(std::int64_t units) {
    return core::Decimal(units, older::kValueScale);
}
// The reverse of amount(): a whole number of units at kValueScale, so that run() can subtract the
// two sides as integers.
std::int64_t unitsdRWDzial(const core::Decimal& d) {
    return d.rescaled(older::kValueScale).unscaled();
}

QString programFile(const QString& relative) {
    return QDir(core::ParamStore().ProgramDir()).filePath(relative);
}

// A file of a folder found in any letter case; the name as given when there is none.
QString fileInAnyCase(const QString& folder, const QString& name) {
    // Matters where file names are case-sensitive: asking for "FKMIES.DB" also finds "fkmies.db".
    // With no match the path still comes back, and the failure is left to whoever opens it.
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return dir.filePath(name);
}

using desktopdb::FieldDef;
using desktopdb::FieldType;

FieldDef alpha(const char* name, int length) {
    return FieldDef{QByteArray(name), FieldType::Alpha, length};
}

// The order is part of the contract with encodedRow(), which hands over its values by position,
// not by name. A column added or moved here has to change there too.
const std::vector<FieldDef>& definitionFields() {
    static const std::vector<FieldDef> f = {FieldDef{"LP", FieldType::Long, 4},
                                            alpha("DANE", 40),
                                            alpha("STR", 2),
                                            alpha("OPIS", 40),
                                            alpha("DRUK", 1),
                                            alpha("Z_A", 1),
                                            alpha("Z_B", 1),
                                            alpha("Z_C", 1),
                                            alpha("Z_D", 1),
                                            alpha("Z_E", 1),
                                            alpha("KD", 1)};
    return f;
}
const std::vector<FieldDef>& keyFields() {
    static const std::vector<FieldDef> f = {alpha("KONTO", 20), FieldDef{"DZIAL", FieldType::Long, 4},
                                            FieldDef{"PROCENT", FieldType::Number, 8}};
    return f;
}
const std::vector<FieldDef>& accountFields() {
    static const std::vector<FieldDef> f = {alpha("KONTO", 20)};
    return f;
}

// Writes a whole table through a temporary file renamed when complete.
bool writeTable(const QString& path, const std::vector<FieldDef>& fields,
                const std::vector<std::vector<QByteArray>>& rows, QString* error) {
    const QFileInfo fi(path);
    if (!QDir().mkpath(fi.absolutePath())) {
        *error = QStringLiteral("Nie można utworzyć folderu ") + fi.absolutePath();
        return false;
    }
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system and puts the finished table in place of the old one. Until then the old table is
    // untouched, and a failed write loses nothing.
    const QString temp = fi.absolutePath() + QStringLiteral("/~") + fi.fileName();
    QFile::remove(temp);
    desktopdb::ParadoxWriter w;
    bool ok = w.create(temp, fields, 1250);
    for (size_t i = 0; ok && i < rows.size(); ++i)
        ok = w.append(rows[i]);
    // finish() stands before ok so that the && cannot skip it after a failed create or append; the
    // writer is finished before its file is removed below.
    ok = w.finish() && ok;
    if (!ok) {
        *error = w.error().isEmpty() ? QStringLiteral("Błąd zapisu pliku ") + path : w.error();
        QFile::remove(temp);
        return false;
    }
    std::error_code ec;
    // The overload with an error_code reports failure through ec instead of throwing, so the
    // temporary file can still be removed and the text handed back in *error.
    std::filesystem::rename(temp.toStdString(), path.toStdString(), ec);
    if (ec) {
        *error = QStringLiteral("Błąd zapisu pliku ") + path + QStringLiteral(": ") +
                 QString::fromStdString(ec.message());
        QFile::remove(temp);
        return false;
    }
    return true;
}

// Opens a table, making an empty one when the file is missing; AnalysisError when it fails.
void openOrCreate(core::LocalTable& t, const QString& path, const std::vector<FieldDef>& fields) {
    // A missing table is thus no error: reading one for the first time leaves an empty file on
    // disk, even when the caller is a const method such as ManagementKeys().
    if (!QFileInfo::exists(path)) {
        QString error;
        if (!writeTable(path, fields, {}, &error)) throw AnalysisError(error);
    }
    if (!t.open(path)) throw AnalysisError(t.error());
}

// One value per entry of definitionFields(), in the same order: LP as decimal text, the texts in
// Windows-1250, the five signs, then KD.
std::vector<QByteArray> encodedRow(const DefinitionRow& r) {
    std::vector<QByteArray> v{QByteArray::number(r.lp), core::encodeWin1250(r.dane),
                              core::encodeWin1250(r.str), core::encodeWin1250(r.opis),
                              core::encodeWin1250(r.druk)};
    for (const QString& z : r.z)
        v.push_back(core::encodeWin1250(z));
    v.push_back(core::encodeWin1250(r.kd));
    return v;
}

const char* const kSignFields[] = {"Z_A", "Z_B", "Z_C", "Z_D", "Z_E"};

// The sort is stable, so rows that share an LP in the file keep their order there.
void byLp(std::vector<DefinitionRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DefinitionRow& a, const DefinitionRow& b) { return a.lp < b.lp; });
}

// Argument order matters: the cumulative amount comes first, the amount of the month second. Both
// are brought to kValueScale, the scale at which units are counted in this module.
TMcAktualna valueOf(const core::Decimal& toDate, const core::Decimal& month) {
    TMcAktualna v;
    v.WartoscMc = toDate.rescaled(older::kValueScale);
    v.WartoscAktualna = month.rescaled(older::kValueScale);
    return v;
}

} // namespace

// ---- the monthly balances ----

SourceBalances::SourceBalances() = default;
SourceBalances::~SourceBalances() = default;

// Reads the whole table into memory, so that the many calls of run() need no file access. The old
// rows are dropped only after the table has opened and its columns are checked; when either fails,
// AnalysisError leaves the earlier balances in place.
void SourceBalances::open(const QString& path) {
    core::LocalTable t;
    if (!t.open(path)) throw AnalysisError(t.error());
    if (const auto missing =
            t.missingColumn({QStringLiteral("KONTO"), QStringLiteral("MC"), QStringLiteral("ROBR"),
                             QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA")}))
        throw AnalysisError(QStringLiteral("Brak pola ") + *missing + QStringLiteral(" w ") + path);
    rows_.clear();
    rows_.reserve(static_cast<size_t>(t.rowCount()));
    for (int r = 0; r < t.rowCount(); ++r) {
        Row row;
        row.konto = t.text(r, QStringLiteral("KONTO")).trimmed();
        row.mc = static_cast<int>(t.integer(r, QStringLiteral("MC")));
        row.robr = static_cast<int>(t.integer(r, QStringLiteral("ROBR")));
        // An amount without a value counts as zero instead of dropping the row.
        row.wn = t.number(r, QStringLiteral("KWOTA_WN")).value_or(core::Decimal());
        row.ma = t.number(r, QStringLiteral("KWOTA_MA")).value_or(core::Decimal());
        rows_.push_back(row);
    }
}

// Adds up the matching balances in one pass. Each balance goes into the cumulative amount, and
// into the current amount only if it belongs to q.month. With month 3, a debit of 100 in month 1
// and 40 in month 3 give 140 cumulative and 40 current. Without a match the result is empty, not a
// group of zero.
std::vector<SourceBalances::Group> SourceBalances::run(const Query& q) const {
    std::map<QString, TMcAktualna> groups;
    for (const Row& r : rows_) {
        // Only rows with ROBR equal to 1 count, and only months from 1 to q.month; a row with
        // month 0 or below is left out.
        if (r.robr != 1 || r.mc <= 0 || r.mc > q.month) continue;
        if (q.like ? !core::LocalTable::Like(r.konto, q.kontoP) : r.konto != q.kontoP) continue;
        std::int64_t v = 0;
        // The side is compared in capitals, which RowQuery() sees to. Any other text, the empty
        // one included, gives WN less MA.
        if (q.side == u"WN")
            v = unitsdRWDzial(r.wn);
        else if (q.side == u"MA")
            v = unitsdRWDzial(r.ma);
        else
            v = unitsdRWDzial(r.wn) - unitsdRWDzial(r.ma);
        // With together set, all rows share the empty key, so there is at most one group and its
        // account is empty; callers supply their own text for it. Otherwise there is one group per
        // account, in the order of the map's keys.
        TMcAktualna& g = groups[q.together ? QString() : r.konto];
        g.Add(valueOf(amount(v), amount(r.mc == q.month ? v : 0)));
    }
    std::vector<Group> out;
    out.reserve(groups.size());
    for (const auto& [konto, value] : groups)
        out.push_back(Group{konto, value});
    return out;
}

// The set makes the accounts distinct and sorted. CollectDepartmentSums() relies on that order to
// find accounts with a common beginning side by side. Month and ROBR are not looked at here.
QStringList SourceBalances::accountsFrom(const QString& prefix) const {
    std::set<QString> accounts;
    for (const Row& r : rows_)
        if (r.konto.startsWith(prefix)) accounts.insert(r.konto);
    return QStringList(accounts.begin(), accounts.end());
}

// Turns the operator's wildcards into those of LIKE: "?" stands for one character and "#" for any
// run of them, so "50?#" becomes "50_%".
QString QueryPattern(const QString& text) {
    QString p = text;
    p.replace(u'?', u'_');
    p.replace(u'#', u'%');
    return p;
}

// The flags come from the text as the operator wrote it, because kontoP has its wildcards already
// replaced. "50#" gives one sum for all matching accounts, "50?" and "50?#" one group per account,
// and "501" only that exact account.
SourceBalances::Query RowQuery(const QString& text, const QString& kontoP, const QString& side, int month) {
    SourceBalances::Query q;
    q.kontoP = kontoP;
    q.like = text.contains(u'?') || text.contains(u'#');
    q.together = !text.contains(u'?') && text.contains(u'#');
    q.side = side.trimmed().toUpper();
    q.month = month;
    return q;
}

// ---- the module ----

TdmRWDzial::TdmRWDzial()
    : definition_(std::make_unique<data::DataSet>()), keys_(std::make_unique<TKosztyDzialu>()) {
    core::TParam& p = core::ParamStore();
    // Preset to true, so the automatic variant stays on unless ReadIniValue puts another value
    // into v.
    QVariant v = true;
    p.ReadIniValue(p.Ini(), kIniSection, kIniKey, true, core::KindBoolean, v);
    AKiPAutomatycznie = v.toBool();
    accountName = [](const QString& account) { return core::AccountName(account); };
    printoutHeader = [] { return core::PrintoutHeader(); };
    data::DataSet& ds = *definition_;
    // These fields carry the names and lengths of definitionFields(), because loadDefinition() and
    // rowsOfDataSet() find them by name. The lengths limit the texts to what the table's columns
    // hold.
    ds.addFieldDef(QStringLiteral("LP"), data::FieldKind::Integer);
    ds.addFieldDef(QStringLiteral("DANE"), data::FieldKind::String, 40);
    ds.addFieldDef(QStringLiteral("STR"), data::FieldKind::String, 2);
    ds.addFieldDef(QStringLiteral("OPIS"), data::FieldKind::String, 40);
    ds.addFieldDef(QStringLiteral("DRUK"), data::FieldKind::String, 1);
    for (const char* z : kSignFields)
        ds.addFieldDef(QString::fromLatin1(z), data::FieldKind::String, 1);
    ds.addFieldDef(QStringLiteral("KD"), data::FieldKind::String, 1);
}

TdmRWDzial::~TdmRWDzial() = default;

QString TdmRWDzial::DefinitionFile() {
    return programFile(QStringLiteral("Defin/Def_Obr/AKDzial.DB"));
}
QString TdmRWDzial::KeysFile() {
    return programFile(QStringLiteral("Defin/Def_Obr/KluczeZa.DB"));
}
QString TdmRWDzial::AccountsFile() {
    return programFile(QStringLiteral("Defin/Def_Obr/KontaZa.DB"));
}
QString TdmRWDzial::SourceFile() {
    return fileInAnyCase(core::YearDirectory(), QStringLiteral("FKMIES.DB"));
}
QString TdmRWDzial::PageFileBase() {
    return programFile(QStringLiteral("Wydruki/AnKoDz")) + core::ParamStore().StationNoText();
}

// A folder and a file mask, not a list of files: the mask covers every extension of this station's
// page file name.
QStringList TdmRWDzial::PreviewFiles() {
    const QFileInfo base(PageFileBase());
    return {base.absolutePath(), base.fileName() + QStringLiteral(".*")};
}

void TdmRWDzial::SetAutomatic(bool on) {
    core::TParam& p = core::ParamStore();
    p.WriteIniValue(p.Ini(), kIniSection, kIniKey, on, core::KindBoolean);
    AKiPAutomatycznie = on;
}

// ---- the definition ----

bool TdmRWDzial::OpenDefinition() {
    // All rows are read before the data set is touched, so a failed open shows its message and
    // leaves what was loaded before. On success the row with the lowest LP becomes current.
    std::vector<DefinitionRow> rows;
    try {
        core::LocalTable t;
        openOrCreate(t, DefinitionFile(), definitionFields());
        for (int r = 0; r < t.rowCount(); ++r) {
            DefinitionRow d;
            d.lp = static_cast<int>(t.integer(r, QStringLiteral("LP")));
            d.dane = t.text(r, QStringLiteral("DANE")).trimmed();
            d.str = t.text(r, QStringLiteral("STR")).trimmed();
            d.opis = t.text(r, QStringLiteral("OPIS")).trimmed();
            d.druk = t.text(r, QStringLiteral("DRUK")).trimmed();
            for (size_t i = 0; i < 5; ++i)
                d.z[i] = t.text(r, QString::fromLatin1(kSignFields[i])).trimmed();
            d.kd = t.text(r, QStringLiteral("KD")).trimmed();
            rows.push_back(d);
        }
    } catch (const AnalysisError& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
        return false;
    }
    byLp(rows);
    loadDefinition(rows, rows.empty() ? 0 : rows.front().lp);
    return true;
}

void TdmRWDzial::CloseDefinition() {
    definition_->close();
}

// Refills the data set from rows without writing the file. The caller sorts the rows first, as
// they are appended in the order given. A currentLp of 0 means no wish, and the first row stays
// current.
void TdmRWDzial::loadDefinition(const std::vector<DefinitionRow>& rows, int currentLp) {
    data::DataSet& ds = *definition_;
    // Attached grids are held back until enableControls(), so they do not follow every append and
    // move of the cursor.
    ds.disableControls();
    ds.close();
    ds.open();
    for (const DefinitionRow& r : rows) {
        ds.append();
        ds.setValue(QStringLiteral("LP"), r.lp);
        ds.setValue(QStringLiteral("DANE"), r.dane);
        ds.setValue(QStringLiteral("STR"), r.str);
        ds.setValue(QStringLiteral("OPIS"), r.opis);
        ds.setValue(QStringLiteral("DRUK"), r.druk);
        for (size_t i = 0; i < 5; ++i)
            ds.setValue(QString::fromLatin1(kSignFields[i]), r.z[i]);
        ds.setValue(QStringLiteral("KD"), r.kd);
        ds.post();
    }
    ds.first();
    if (currentLp != 0) ds.locate(QStringLiteral("LP"), {currentLp});
    ds.enableControls();
}

// Returns the rows in grid order, not in LP order. A row being edited or inserted is special: with
// withPending its unsaved values are taken, without it the row is left out altogether, not
// returned in its old form.
std::vector<DefinitionRow> TdmRWDzial::rowsOfDataSet(bool withPending) const {
    const data::DataSet& ds = *definition_;
    std::vector<DefinitionRow> rows;
    if (!ds.active()) return rows;
    const auto read = [&](const std::function<fb::Value(const QString&)>& value) {
        DefinitionRow d;
        d.lp = static_cast<int>(value(QStringLiteral("LP")).toInt());
        const auto text = [&](const QString& n) { return value(n).toString().trimmed(); };
        d.dane = text(QStringLiteral("DANE"));
        d.str = text(QStringLiteral("STR"));
        d.opis = text(QStringLiteral("OPIS"));
        d.druk = text(QStringLiteral("DRUK"));
        for (size_t i = 0; i < 5; ++i)
            d.z[i] = text(QString::fromLatin1(kSignFields[i]));
        d.kd = text(QStringLiteral("KD"));
        return d;
    };
    const bool pending =
        ds.state() == data::DataSet::State::Edit || ds.state() == data::DataSet::State::Insert;
    for (int r = 0; r < ds.fetchedCount(); ++r) {
        if (pending && r == ds.recNo()) {
            // value() reads the current row together with its unsaved changes, while valueAt()
            // below reads a row by its position.
            if (withPending) rows.push_back(read([&](const QString& n) { return ds.value(n); }));
            continue;
        }
        rows.push_back(read([&](const QString& n) { return ds.valueAt(r, ds.fieldIndex(n)); }));
    }
    return rows;
}

std::vector<DefinitionRow> TdmRWDzial::DefinitionRows() const {
    std::vector<DefinitionRow> rows = rowsOfDataSet(false);
    byLp(rows);
    return rows;
}

// One above the highest LP, so gaps are not filled: after 1, 2 and 7 comes 8, and an empty
// definition starts with 1. A pending row is not counted, which is why AppendDefinitionRow() posts
// first.
int TdmRWDzial::nextLp() const {
    int last = 0;
    for (const DefinitionRow& r : rowsOfDataSet(false))
        last = std::max(last, r.lp);
    return last + 1;
}

// The file is rewritten as a whole with exactly these rows, so the caller has to pass the complete
// definition, not just the changed row.
bool TdmRWDzial::saveDefinition(const std::vector<DefinitionRow>& rows) {
    std::vector<std::vector<QByteArray>> encoded;
    encoded.reserve(rows.size());
    for (const DefinitionRow& r : rows)
        encoded.push_back(encodedRow(r));
    QString error;
    if (writeTable(DefinitionFile(), definitionFields(), encoded, &error)) return true;
    core::interaction().message(error, {}, core::MsgIcon::Error);
    return false;
}

// Checks the pending row, writes the file and only then posts. If a check or the write fails, the
// row stays in editing with its values and false comes back. With nothing pending the answer is
// true, so other methods call this first to settle unsaved work.
bool TdmRWDzial::PostDefinition() {
    data::DataSet& ds = *definition_;
    if (!ds.active()) return true;
    if (ds.state() != data::DataSet::State::Edit && ds.state() != data::DataSet::State::Insert) return true;
    const int lp = static_cast<int>(ds.value(QStringLiteral("LP")).toInt());
    if (lp <= 0) {
        core::interaction().message(QStringLiteral("LP musi być większy od zera"));
        return false;
    }
    // The pending row is not in this list, so it cannot clash with itself when its LP is
    // unchanged.
    for (const DefinitionRow& r : rowsOfDataSet(false))
        if (r.lp == lp) {
            core::interaction().message(
                QStringLiteral("Nie można zatwierdzić rekordu!\rJuż istnieje rekord z podanym LP"),
                QStringLiteral("Błąd"), core::MsgIcon::Warning);
            return false;
        }
    // Two orders are kept: shown as in the grid, rows as in the file. If LP 2 is changed to 9
    // among 1, 2 and 5, the grid holds 1, 9, 5 while the file gets 1, 5, 9; the order differs, so
    // the data set is reloaded with row 9 current.
    const std::vector<DefinitionRow> shown = rowsOfDataSet(true);
    std::vector<DefinitionRow> rows = shown;
    byLp(rows);
    if (!saveDefinition(rows)) return false;
    ds.post();
    // The grid keeps its rows while they stand in LP order.
    const bool ordered =
        std::is_sorted(shown.begin(), shown.end(),
                       [](const DefinitionRow& a, const DefinitionRow& b) { return a.lp < b.lp; });
    if (!ordered) loadDefinition(rows, lp);
    return true;
}

// The new row is saved at once with only its LP filled in. An earlier row that cannot be posted
// stops the append.
bool TdmRWDzial::AppendDefinitionRow() {
    data::DataSet& ds = *definition_;
    if (!ds.active() || !PostDefinition()) return false;
    const int lp = nextLp();
    ds.append();
    ds.setValue(QStringLiteral("LP"), lp);
    return PostDefinition();
}

bool TdmRWDzial::CopyCurrentRow() {
    data::DataSet& ds = *definition_;
    if (!ds.active() || ds.isEmpty() || !PostDefinition()) return false;
    // The values have to be taken before AppendDefinitionRow() moves the cursor to the new row.
    std::vector<fb::Value> values;
    values.reserve(static_cast<std::size_t>(ds.fieldCount()));
    for (int i = 0; i < ds.fieldCount(); ++i)
        values.push_back(ds.value(i));
    if (!AppendDefinitionRow()) return false;
    // The copy keeps its own new LP and is left in editing: the copied texts reach the file with
    // the next PostDefinition(), while until then the file holds the row with its LP alone.
    ds.edit();
    for (int i = 0; i < ds.fieldCount(); ++i)
        if (ds.field(i).name != u"LP") ds.setValue(i, values[static_cast<size_t>(i)]);
    return true;
}

bool TdmRWDzial::DeleteCurrentRow() {
    data::DataSet& ds = *definition_;
    if (!ds.active() || ds.isEmpty()) return false;
    // In Browse state rowsOfDataSet(false) leaves no row out, so its positions agree with recNo();
    // a pending row would shift them.
    if (ds.state() != data::DataSet::State::Browse) ds.cancel();
    std::vector<DefinitionRow> rows = rowsOfDataSet(false);
    const int current = ds.recNo();
    if (current < 0 || current >= static_cast<int>(rows.size())) return false;
    rows.erase(rows.begin() + current);
    // Sorting has to wait until after the erase, because current is a position in grid order. The
    // data set loses its row only once the file is written.
    byLp(rows);
    if (!saveDefinition(rows)) return false;
    ds.remove();
    return true;
}

// Gives the rows LP 1, 2, 3 and so on in their present order. From 3, 7 and 20 with 7 current come
// 1, 2 and 3, and row 2 is current afterwards. If saving fails, the data set keeps the old
// numbers.
bool TdmRWDzial::RenumberRows() {
    if (!definition_->active() || !PostDefinition()) return false;
    std::vector<DefinitionRow> rows = DefinitionRows();
    const int current =
        static_cast<int>(definition_->isEmpty() ? 0 : definition_->value(QStringLiteral("LP")).toInt());
    int position = 0, currentNew = 0;
    for (DefinitionRow& r : rows) {
        ++position;
        if (r.lp == current) currentNew = position;
        r.lp = position;
    }
    if (!saveDefinition(rows)) return false;
    loadDefinition(rows, currentNew);
    return true;
}

// ---- the management costs ----

std::vector<ManagementKey> TdmRWDzial::ManagementKeys() const {
    std::vector<ManagementKey> keys;
    core::LocalTable t;
    openOrCreate(t, KeysFile(), keyFields());
    for (int r = 0; r < t.rowCount(); ++r) {
        ManagementKey k;
        k.konto = t.text(r, QStringLiteral("KONTO")).trimmed();
        k.dzial = static_cast<int>(t.integer(r, QStringLiteral("DZIAL")));
        k.procent = t.number(r, QStringLiteral("PROCENT")).value_or(core::Decimal()).toDouble();
        keys.push_back(k);
    }
    return keys;
}

QStringList TdmRWDzial::ManagementAccounts() const {
    core::LocalTable t;
    openOrCreate(t, AccountsFile(), accountFields());
    QStringList accounts;
    for (int r = 0; r < t.rowCount(); ++r) {
        const QString a = t.text(r, QStringLiteral("KONTO")).trimmed();
        // A repeated account is kept once, so ComputeManagementCosts() does not add the same entry
        // twice.
        if (!accounts.contains(a)) accounts << a;
    }
    return accounts;
}

// Both tables are replaced as a whole, the accounts first; the keys are written only once that has
// worked. Accounts that are blank after trimming are left out.
bool TdmRWDzial::SaveManagementCosts(const QStringList& accounts, const std::vector<ManagementKey>& keys) {
    std::vector<std::vector<QByteArray>> a, k;
    for (const QString& konto : accounts)
        if (!konto.trimmed().isEmpty()) a.push_back({core::encodeWin1250(konto.trimmed())});
    for (const ManagementKey& key : keys)
        k.push_back(
            {core::encodeWin1250(key.konto), QByteArray::number(key.dzial), QByteArray::number(key.procent)});
    QString error;
    if (writeTable(AccountsFile(), accountFields(), a, &error) &&
        writeTable(KeysFile(), keyFields(), k, &error))
        return true;
    core::interaction().message(error, {}, core::MsgIcon::Error);
    return false;
}

void TdmRWDzial::ComputeManagementCosts(const SourceBalances& source, int month) {
    // Starts from zero, so a second call for another month replaces the result instead of adding
    // to it.
    managementCosts_.Clear();
    for (const QString& konto : ManagementAccounts()) {
        SourceBalances::Query q;
        q.like = konto.contains(u'#') || konto.contains(u'?');
        q.kontoP = q.like ? QueryPattern(konto) : konto;
        // Every entry, with or without wildcards, yields at most one group. The side is not set
        // here, so run() takes WN less MA.
        q.together = true;
        q.month = month;
        for (const SourceBalances::Group& g : source.run(q))
            managementCosts_.Add(g.value);
    }
}

// Key bases collected in this computation come first, and a department missing from them gets 0.
// Only when there are none does the fixed percentage of the key table apply; it is the same for
// current and cumulative amounts.
double TdmRWDzial::ManagementCostShare(int dzial, bool cumulative) const {
    if (keys_ && !keys_->Empty()) return keys_->DepartmentShare(dzial, cumulative);
    for (const ManagementKey& k : ManagementKeys())
        if (k.dzial == dzial) return k.procent;
    return 0;
}

// ---- one computation ----

void TdmRWDzial::BeginComputation() {
    keys_ = std::make_unique<TKosztyDzialu>();
    results_.clear();
    departments_.clear();
    // A copy of the saved rows in LP order, on which both collecting methods work. Later changes
    // in the grid do not reach a computation that has begun, and a row still being edited is not
    // part of it.
    printedRows_ = DefinitionRows();
}

void TdmRWDzial::EndComputation() {
    // Empty key bases make ManagementCostShare() fall back on the key table again.
    keys_ = std::make_unique<TKosztyDzialu>();
    results_.clear();
    departments_.clear();
}

// The manual variant: walks the rows in LP order, stores their results and feeds the sections.
// BeginComputation() has to run first, as it sets the rows and empties what this method appends
// to.
void TdmRWDzial::CollectAccountSums(const SourceBalances& source, int month) {
    for (const DefinitionRow& row : printedRows_) {
        TMcAktualna value;
        if (core::StartsWithDigit(row.dane)) {
            const auto groups = source.run(RowQuery(row.dane, QueryPattern(row.dane), row.str, month));
            // With "?" each account becomes a result of its own and value adds them up for the key
            // base. Otherwise there is a single result under the row's own text, and none at all
            // when no account matches.
            if (row.dane.contains(u'?')) {
                for (const SourceBalances::Group& g : groups) {
                    results_.push_back(ResultRow{g.konto, 0, row.str, g.value, row.lp});
                    value.Add(g.value);
                }
            } else if (!groups.empty()) {
                for (const SourceBalances::Group& g : groups)
                    value.Add(g.value);
                results_.push_back(ResultRow{row.dane, 0, row.str, value, row.lp});
            }
        }
        // KD is looked at for every row, also one whose DANE does not begin with a digit; its
        // value is then zero. This lets a plain caption row with "S" open a section. The value of
        // an "S" row itself goes to no section.
        if (row.kd == u"+")
            keys_->AddToSection(value);
        else if (row.kd == u"-")
            keys_->SubtractFromSection(value);
        else if (row.kd.toUpper() == u"S")
            keys_->StartSection();
    }
}

// The automatic variant: the first run of "$" in DANE marks where the department number stands.
// For "5$$1#" the prefix is "5", the run has two places and the rest is "1#". Accounts 5011, 5012
// and 5021 then give departments 1 and 2, queried as "5011%" and "5021%", so 5012 adds nothing.
void TdmRWDzial::CollectDepartmentSums(const SourceBalances& source, int month) {
    for (const DefinitionRow& row : printedRows_) {
        if (!core::StartsWithDigit(row.dane) || !row.dane.contains(u'$')) continue;
        const int p = static_cast<int>(row.dane.indexOf(u'$'));
        int r = 0;
        while (p + r < row.dane.size() && row.dane.at(p + r) == u'$')
            ++r;
        const QString prefix = row.dane.left(p);
        const QString rest = row.dane.mid(p + r);
        const QStringList accounts = source.accountsFrom(prefix);
        for (int i = 0; i < accounts.size();) {
            const QString text = accounts[i].mid(p, r);
            const QString head = prefix + text;
            // The list is sorted, so accounts with the same head stand together and are passed in
            // one go; one query then serves them all.
            while (i < accounts.size() && accounts[i].startsWith(head))
                ++i;
            // Only the digits of a whole run name a department.
            if (text.size() != r || !core::IsAllDigits(text)) continue;
            // Leading zeros vanish here, so "01" in one row and "001" in another name the same
            // department 1. It is listed even when the query below finds no amounts.
            const int dzial = text.toInt();
            if (std::find(departments_.begin(), departments_.end(), dzial) == departments_.end())
                departments_.push_back(dzial);
            // The department's digits are fixed in the pattern, and only the rest keeps wildcards.
            // The flags still come from DANE, where "$" counts as no wildcard.
            const auto query = RowQuery(row.dane, head + QueryPattern(rest), row.str, month);
            for (const SourceBalances::Group& g : source.run(query)) {
                results_.push_back(
                    ResultRow{query.together ? head + rest : g.konto, dzial, row.str, g.value, row.lp});
                if (row.kd == u"+")
                    keys_->AddToDepartment(dzial, g.value);
                else if (row.kd == u"-")
                    keys_->SubtractFromDepartment(dzial, g.value);
            }
        }
    }
    // Departments were noted in the order the rows met them; sorting puts them in numeric order, 2
    // before 10.
    std::sort(departments_.begin(), departments_.end());
}

// ---- the single instance ----

TdmRWDzial& dmRWDzial() {
    // Calling this before setDmRWDzial() is a programming error and throws; hasDmRWDzial() lets a
    // caller ask first.
    if (!g_instance) throw std::logic_error("TdmRWDzial is not created");
    return *g_instance;
}
bool hasDmRWDzial() {
    return g_instance != nullptr;
}
// Only the pointer is stored, so the owner has to keep the module alive as long as it is set;
// nullptr clears it.
void setDmRWDzial(TdmRWDzial* instance) {
    g_instance = instance;
}

} // namespace statements::departments
