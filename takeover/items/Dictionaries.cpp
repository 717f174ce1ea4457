/*
 * Refills the dictionary tables of the database from the lists of the older program, one
 * dictionary per call, chosen by number. TakeOverDictionary passes the number to runNumber, where
 * a builder describes the work as one or two Steps: what to delete, which file and columns to
 * read, which columns to insert and a mapper from a source row to its values. run() carries out
 * the Steps the same way for each dictionary, opening the sources first and then deleting and
 * inserting in one transaction. A mapper returning nothing skips its row, and its look-up also
 * sees the rows inserted before it. Builders adapt file names, columns and values to the kind of
 * source and, in places, to the installation profile.
 */
#include "takeover/items/Dictionaries.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"
#include "takeover/common/TakeOver.h"
#include "takeover/common/Writing.h"

#include <memory>
#include <stdexcept>

namespace takeover {

namespace {

using core::LocalTable;

// A look-up in the writing transaction, so rows inserted earlier in the run count.
using Lookup = std::function<bool(const QString& sql, const fb::Params& params)>;
// The values of one source row, or nothing when the row is skipped.
using Mapper = std::function<std::optional<fb::Params>(const LocalTable& s, int row, const Lookup& exists)>;

// The contract between a builder and run(): the mapper must return a value for each name in
// columns, and each source field it reads without asking hasColumn first belongs in reads.
struct Step {
    QString deleteSql; // empty: nothing emptied
    QString file;      // relative to the data folder
    QString order;
    // Checked when the source is opened, before anything is deleted. Fields that some files lack
    // are left out of this list and tested with hasColumn in the mapper instead.
    QStringList reads; // the source columns the mapping reads
    QString table;
    QStringList columns;                         // bound by name
    // The value is pasted into the SQL text as it stands, so a text literal has to bring its own
    // quotes. These columns must not appear in columns or in the mapper's result.
    QList<std::pair<QString, QString>> literals; // column, literal
    Mapper map;
    QString label;                            // the source column shown as the row's code or name
    bool optional = false;                    // taken only when its file exists
    // Called after opening and before the rows are counted, so progress totals cover only the rows
    // that remain.
    std::function<void(LocalTable&)> prepare; // a WHERE of the source, when it has one
};

// Builds the INSERT with named parameters for the columns and fixed text for the literals. Columns
// GRUPA and NAZWA with the literal WYBOR 0 give "INSERT INTO GRUPYAS (GRUPA,NAZWA,WYBOR) VALUES
// (:GRUPA,:NAZWA,0)".
QString insertSql(const Step& s) {
    QStringList cols = s.columns;
    QStringList values;
    for (const QString& c : s.columns)
        values << u':' + c;
    // Name and value are appended in the same pass, which keeps the two lists in step by position.
    for (const auto& [c, v] : s.literals) {
        cols << c;
        values << v;
    }
    return QStringLiteral("INSERT INTO ") + core::checkedIdentifier(s.table) + QStringLiteral(" (") +
           cols.join(u',') + QStringLiteral(") VALUES (") + values.join(u',') + u')';
}

// A missing or invalid date becomes null, so the row is still offered to the database without one.
fb::Value dateOfDictionaries(const LocalTable& s, int r, const QString& c) {
    const auto d = s.date(r, c);
    if (d && d->isValid()) return fb::Value(*d);
    return fb::Value::null();
}

// A field without a number becomes 0, not null. A mapper that wants null has to decide that
// itself, as the goods groups do.
fb::Value numberOf(const LocalTable& s, int r, const QString& c) {
    if (const auto n = s.number(r, c)) return fb::Value(*n);
    return fb::Value(0);
}

// Runs the steps in one transaction: every file checked and opened first, so
// a missing file or column changes nothing.
DictionaryResult run(TakeOver& t, std::vector<Step> steps) {
    // Only the first step decides on NoFile, so a builder must put its compulsory file first and
    // must return at least one step; marking the first step optional would have no effect.
    if (!t.RequireSource(steps.front().file)) return DictionaryResult::NoFile;
    // The pointers refer to the steps parameter, which belongs to this call and is not changed
    // after this, so they stay valid through the writing below.
    std::vector<std::pair<Step*, LocalTable>> sources;
    for (Step& step : steps) {
        // A skipped optional step is left out altogether: its delete does not run either, and its
        // table keeps its rows.
        if (step.optional && !t.SourceExists(step.file)) continue;
        LocalTable table;
        if (!t.OpenSourceTableWithColumns(step.file, step.order, step.reads, table))
            return DictionaryResult::Refused;
        if (step.prepare) step.prepare(table);
        sources.emplace_back(&step, std::move(table));
    }
    const bool written = SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // Asks through the writing transaction, so a mapper finds duplicates within its own file
        // and, where the step deletes nothing, also the rows that were in the table before.
        const Lookup exists = [&](const QString& sql, const fb::Params& params) {
            return fb::exists(db, tr, sql, params);
        };
        for (auto& [step, source] : sources) {
            // Done once per step, just before its inserts. An empty delete text means the new rows
            // join the old ones.
            if (!step->deleteSql.isEmpty()) fb::execute(db, tr, step->deleteSql);
            fb::Query insert(db, tr);
            insert.setSql(insertSql(*step));
            insert.prepare();
            const int total = source.rowCount();
            for (int r = 0; r < total; ++r) {
                // Reported before the mapping, so skipped rows count too and the progress still
                // reaches the total.
                if (t.Progress) t.Progress(source.text(r, step->label).trimmed(), r + 1, total);
                // The mapper is called exactly once per row and in source order; the accounts
                // mapper relies on this, as it remembers the previous row.
                const std::optional<fb::Params> values = step->map(source, r, exists);
                if (!values) continue;
                fb::bind(insert, *values);
                insert.execute();
            }
        }
    });
    // A SaveItem that did not write is reported as Refused, the same result as a source that could
    // not be opened.
    return written ? DictionaryResult::Written : DictionaryResult::Refused;
}

// Anything other than dBase is treated by the builders as the Paradox layout.
bool dbase(const TakeOver& t) {
    return t.Source == SourceKind::Dbase;
}

// ---- the numbers ----

std::vector<Step> priceNames(TakeOver& t) {
    // Both layouts feed the same six columns. PROMOCJA is in neither of them and gets 0.
    Step s;
    s.deleteSql = QStringLiteral("Delete from NAZCENY");
    s.table = QStringLiteral("NAZCENY");
    s.columns = {QStringLiteral("ID"),         QStringLiteral("LP"),     QStringLiteral("NAZWA"),
                 QStringLiteral("SYM_WALUTY"), QStringLiteral("CZYVAT"), QStringLiteral("WZOR")};
    s.literals = {{QStringLiteral("PROMOCJA"), QStringLiteral("0")}};
    s.label = QStringLiteral("NAZWA");
    if (dbase(t)) {
        s.file = QStringLiteral("NAZCENY.DBF");
        s.reads = {QStringLiteral("Numer"), QStringLiteral("NAZWA"), QStringLiteral("VAT"),
                   QStringLiteral("WZOR")};
        // The dBase list has no position or currency of its own: LP becomes the row's place in the
        // file, counted from 1, and SYM_WALUTY stays empty. CZYVAT is 1 only when VAT is exactly
        // "T" after trimming. The formula is dropped when the profile says so. The mapper holds t
        // by reference, which is fine as it runs only inside run().
        s.map = [&t](const LocalTable& src, int r, const Lookup&) -> std::optional<fb::Params> {
            return fb::Params{
                {QStringLiteral("ID"), QString::number(src.integer(r, QStringLiteral("Numer")))},
                {QStringLiteral("LP"), r + 1},
                {QStringLiteral("NAZWA"), t.ConvertDosText(src, r, QStringLiteral("NAZWA"))},
                {QStringLiteral("SYM_WALUTY"), QString()},
                {QStringLiteral("CZYVAT"),
                 TakeOver::AsRead(src, r, QStringLiteral("VAT")).trimmed() == QStringLiteral("T") ? 1 : 0},
                {QStringLiteral("WZOR"), core::ClearsPriceListFormulas()
                                             ? QString()
                                             : TakeOver::AsRead(src, r, QStringLiteral("WZOR"))},
            };
        };
    } else {
        s.file = QStringLiteral("WYKAZY\\NAZCENY.DB");
        s.reads = {QStringLiteral("ID"),         QStringLiteral("LP"),     QStringLiteral("NAZWA"),
                   QStringLiteral("SYM_WALUTY"), QStringLiteral("CZYVAT"), QStringLiteral("WZOR")};
        // The Paradox fields already fit the table, so they are copied without conversion from DOS
        // text. Only the logical CZYVAT is turned into 1 or 0.
        s.map = [](const LocalTable& src, int r, const Lookup&) -> std::optional<fb::Params> {
            return fb::Params{
                {QStringLiteral("ID"), TakeOver::AsRead(src, r, QStringLiteral("ID"))},
                {QStringLiteral("LP"), src.integer(r, QStringLiteral("LP"))},
                {QStringLiteral("NAZWA"), TakeOver::AsRead(src, r, QStringLiteral("NAZWA"))},
                {QStringLiteral("SYM_WALUTY"), TakeOver::AsRead(src, r, QStringLiteral("SYM_WALUTY"))},
                {QStringLiteral("CZYVAT"), src.logical(r, QStringLiteral("CZYVAT")) ? 1 : 0},
                {QStringLiteral("WZOR"), TakeOver::AsRead(src, r, QStringLiteral("WZOR"))},
            };
        };
    }
    return {s};
}

// Warehouse codes are normalised before they are stored, and the columns the dBase list lacks get
// constants. The mapper therefore has two endings that must name the same columns.
std::vector<Step> warehouses(TakeOver& t) {
    Step s;
    s.deleteSql = QStringLiteral("Delete from KIERUNKI");
    s.table = QStringLiteral("KIERUNKI");
    s.columns = {QStringLiteral("KIERUNEK"),    QStringLiteral("NAZWA"),    QStringLiteral("WSK"),
                 QStringLiteral("REJ"),         QStringLiteral("OPERATOR"), QStringLiteral("WZOR"),
                 QStringLiteral("METODA"),      QStringLiteral("RN"),       QStringLiteral("MASKA_ASOR"),
                 QStringLiteral("LOKALIZACJA"), QStringLiteral("CZY_MWG"),  QStringLiteral("WARTRWCZAK")};
    s.literals = {{QStringLiteral("WYBOR"), QStringLiteral("0")},
                  {QStringLiteral("PARTIE"), QStringLiteral("0")},
                  {QStringLiteral("CZY_RAZEM"), QStringLiteral("0")}};
    s.label = QStringLiteral("Kierunek");
    const bool fromDbase = dbase(t);
    s.file = fromDbase ? QStringLiteral("Kierunki.DBF") : QStringLiteral("WYKAZY\\Kierunki.DB");
    s.reads = {QStringLiteral("Kierunek"), QStringLiteral("Nazwa"), QStringLiteral("WSK"),
               QStringLiteral("REJ")};
    // TYPM is demanded only where the mode is derived from it; otherwise a file without that
    // column would be refused for a field nobody reads.
    if (fromDbase && core::DerivesWarehouseMode()) s.reads << QStringLiteral("TYPM");
    if (!fromDbase)
        s.reads << QStringLiteral("WZOR") << QStringLiteral("Metoda") << QStringLiteral("RN")
                << QStringLiteral("MASKA_ASOR") << QStringLiteral("LOKALIZACJA") << QStringLiteral("CZY_MWG");
    // Read once here and captured, so each row of the run is cut to the same length.
    const int width = core::ParamStore().WarehouseCodeLength();
    s.map = [&t, fromDbase, width](const LocalTable& src, int r,
                                   const Lookup& exists) -> std::optional<fb::Params> {
        // Trimming and removing the slashes come before the cut, so they use up none of the width.
        // With a width of 3, " M/01A " becomes "M/01A", then "M01A" and at last "M01"; cutting
        // before removing the slash would leave "M0".
        QString code = TakeOver::AsRead(src, r, QStringLiteral("Kierunek")).trimmed();
        code.remove(u'/');
        code = code.left(width);
        // Different source codes can become equal through the cut, so the look-up uses the final
        // code. The first row with a code wins and later ones are skipped.
        if (exists(QStringLiteral("Select KIERUNEK FROM KIERUNKI WHERE KIERUNEK=:KIER"),
                   {{QStringLiteral("KIER"), code}}))
            return std::nullopt;
        QString wsk = TakeOver::AsRead(src, r, QStringLiteral("WSK")).trimmed();
        // An empty mark and "F" are both stored as "K"; other marks pass unchanged.
        if (wsk.isEmpty() || wsk == QStringLiteral("F")) wsk = QStringLiteral("K");
        fb::Params p{{QStringLiteral("KIERUNEK"), code},
                     {QStringLiteral("NAZWA"), t.ConvertDosText(src, r, QStringLiteral("Nazwa"))},
                     {QStringLiteral("WSK"), wsk},
                     {QStringLiteral("REJ"), src.integer(r, QStringLiteral("REJ"))},
                     {QStringLiteral("OPERATOR"), QString()}};
        if (fromDbase) {
            int mode = 0;
            // Without this profile switch the mode stays 0 and TYPM is not read, matching the list
            // of required columns above. With it, "WG" gives 1, "S" gives 2 and anything else 0.
            if (core::DerivesWarehouseMode()) {
                const QString typm = TakeOver::AsRead(src, r, QStringLiteral("TYPM")).trimmed();
                mode = typm == QStringLiteral("WG") ? 1 : (typm == QStringLiteral("S") ? 2 : 0);
            }
            p << std::pair{QStringLiteral("WZOR"), fb::Value(QString())}
              << std::pair{QStringLiteral("METODA"), fb::Value(1)}
              << std::pair{QStringLiteral("RN"), fb::Value(0)}
              << std::pair{QStringLiteral("MASKA_ASOR"), fb::Value(QString())}
              << std::pair{QStringLiteral("LOKALIZACJA"), fb::Value(QString())}
              << std::pair{QStringLiteral("CZY_MWG"), fb::Value(mode)}
              << std::pair{QStringLiteral("WARTRWCZAK"), fb::Value(0)};
        } else {
            // WARTRWCZAK is not among the required columns, so a file without it is accepted and
            // gives 0. The test must stand before the read, which the && below ensures.
            const bool hasWartr = src.hasColumn(QStringLiteral("WARTRWCZAK"));
            p << std::pair{QStringLiteral("WZOR"),
                           fb::Value(TakeOver::AsRead(src, r, QStringLiteral("WZOR")))}
              << std::pair{QStringLiteral("METODA"), fb::Value(src.integer(r, QStringLiteral("Metoda")))}
              << std::pair{QStringLiteral("RN"), fb::Value(src.integer(r, QStringLiteral("RN")))}
              << std::pair{QStringLiteral("MASKA_ASOR"),
                           fb::Value(TakeOver::AsRead(src, r, QStringLiteral("MASKA_ASOR")))}
              << std::pair{QStringLiteral("LOKALIZACJA"),
                           fb::Value(TakeOver::AsRead(src, r, QStringLiteral("LOKALIZACJA")))}
              << std::pair{QStringLiteral("CZY_MWG"),
                           fb::Value(src.logical(r, QStringLiteral("CZY_MWG")) ? 1 : 0)}
              << std::pair{QStringLiteral("WARTRWCZAK"),
                           fb::Value(hasWartr && src.logical(r, QStringLiteral("WARTRWCZAK")) ? 1 : 0)};
        }
        return p;
    };
    return {s};
}

// One mapper serves both kinds of source, as they differ only in the file and in the name of the
// number column. PB, KONTO_WAL, SYM_WAL and OPERATOR are not read from the file but filled with
// blanks or empty text.
std::vector<Step> registers(TakeOver& t) {
    Step s;
    s.deleteSql = QStringLiteral("Delete from REJESTRY");
    s.table = QStringLiteral("REJESTRY");
    s.columns = {QStringLiteral("REJ"),     QStringLiteral("NAZWA"),     QStringLiteral("TYP"),
                 QStringLiteral("KONTO"),   QStringLiteral("NR_KP"),     QStringLiteral("NR_KW"),
                 QStringLiteral("PB"),      QStringLiteral("KONTO_WAL"), QStringLiteral("SYM_WAL"),
                 QStringLiteral("OPERATOR")};
    s.literals = {{QStringLiteral("WYBOR"), QStringLiteral("0")}};
    s.label = QStringLiteral("NAZWA");
    const QString number = dbase(t) ? QStringLiteral("Nr") : QStringLiteral("REJ");
    s.file = dbase(t) ? QStringLiteral("rejestry.DBF") : QStringLiteral("WYKAZY\\Rejestry.DB");
    s.reads = {number,
               QStringLiteral("NAZWA"),
               QStringLiteral("TYP"),
               QStringLiteral("KONTO"),
               QStringLiteral("NR_KP"),
               QStringLiteral("NR_KW")};
    s.map = [&t, number](const LocalTable& src, int r, const Lookup&) -> std::optional<fb::Params> {
        qint64 reg = src.integer(r, number);
        // With the profile switch on, each number is raised by 100, so register 7 is stored as
        // 107. This applies to both kinds of source.
        if (core::OffsetsLegacyRegisterNumbers()) reg += 100;
        return fb::Params{{QStringLiteral("REJ"), reg},
                          {QStringLiteral("NAZWA"), t.ConvertDosText(src, r, QStringLiteral("NAZWA"))},
                          {QStringLiteral("TYP"), TakeOver::AsRead(src, r, QStringLiteral("TYP"))},
                          {QStringLiteral("KONTO"), TakeOver::AsRead(src, r, QStringLiteral("KONTO"))},
                          {QStringLiteral("NR_KP"), src.integer(r, QStringLiteral("NR_KP"))},
                          {QStringLiteral("NR_KW"), src.integer(r, QStringLiteral("NR_KW"))},
                          {QStringLiteral("PB"), QStringLiteral(" ")},
                          {QStringLiteral("KONTO_WAL"), QString()},
                          {QStringLiteral("SYM_WAL"), QString()},
                          {QStringLiteral("OPERATOR"), QString()}};
    };
    return {s};
}

std::vector<Step> cashSymbols(TakeOver& t) {
    Step s;
    s.deleteSql = QStringLiteral("Delete from DOK_KASY");
    s.table = QStringLiteral("DOK_KASY");
    s.columns = {QStringLiteral("SYMBOL"),   QStringLiteral("STRONA"),    QStringLiteral("OPIS"),
                 QStringLiteral("RO_NUMER"), QStringLiteral("CZY_KONTR"), QStringLiteral("KONTO"),
                 QStringLiteral("WZOR")};
    s.label = QStringLiteral("SYMBOL");
    const bool fromDbase = dbase(t);
    s.file = fromDbase ? QStringLiteral("Dok_kasy.DBF") : QStringLiteral("WYKAZY\\Dok_KASY.DB");
    s.reads = {QStringLiteral("SYMBOL"),   QStringLiteral("STRONA"),    QStringLiteral("OPIS"),
               QStringLiteral("RO_NUMER"), QStringLiteral("CZY_KONTR"), QStringLiteral("KONTO")};
    // Only the Paradox list is asked for WZOR; the mapper makes the same distinction and gives an
    // empty text for dBase.
    if (!fromDbase) s.reads << QStringLiteral("WZOR");
    s.map = [fromDbase](const LocalTable& src, int r, const Lookup&) -> std::optional<fb::Params> {
        // OPIS is cut to its first 15 characters; the other texts are passed at full length.
        return fb::Params{
            {QStringLiteral("SYMBOL"), TakeOver::AsRead(src, r, QStringLiteral("SYMBOL"))},
            {QStringLiteral("STRONA"), TakeOver::AsRead(src, r, QStringLiteral("STRONA"))},
            {QStringLiteral("OPIS"), TakeOver::AsRead(src, r, QStringLiteral("OPIS")).left(15)},
            {QStringLiteral("RO_NUMER"), src.integer(r, QStringLiteral("RO_NUMER"))},
            {QStringLiteral("CZY_KONTR"), TakeOver::AsRead(src, r, QStringLiteral("CZY_KONTR"))},
            {QStringLiteral("KONTO"), TakeOver::AsRead(src, r, QStringLiteral("KONTO"))},
            {QStringLiteral("WZOR"),
             fromDbase ? QString() : TakeOver::AsRead(src, r, QStringLiteral("WZOR"))}};
    };
    return {s};
}

std::vector<Step> documentKinds(TakeOver& t) {
    Step s;
    s.deleteSql = QStringLiteral("Delete from RODZDOK");
    s.table = QStringLiteral("RODZDOK");
    s.columns = {QStringLiteral("RODZ_DOK"), QStringLiteral("NAZWA"),   QStringLiteral("ROBR"),
                 QStringLiteral("TYP"),      QStringLiteral("ZUZYCIE"), QStringLiteral("RC"),
                 QStringLiteral("KSIEG"),    QStringLiteral("OPERATOR")};
    s.label = QStringLiteral("RODZ_DOK");
    const bool fromDbase = dbase(t);
    s.file = fromDbase ? QStringLiteral("RodzDok.DBF") : QStringLiteral("WYKAZY\\RodzDok.DB");
    s.reads = {QStringLiteral("RODZ_DOK"), QStringLiteral("NAZWA"), QStringLiteral("RObr"),
               QStringLiteral("Typ"), QStringLiteral("Zuzycie")};
    // RC and Ksieg are required only from Paradox. For dBase the mapper puts an empty text and 0
    // in their place without touching the source.
    if (!fromDbase) s.reads << QStringLiteral("RC") << QStringLiteral("Ksieg");
    s.map = [fromDbase](const LocalTable& src, int r, const Lookup& exists) -> std::optional<fb::Params> {
        // The kind is taken untrimmed, and this same text is both looked up and inserted. Changing
        // one use without the other would let the duplicate test miss rows. Of several rows with
        // the same kind, the first one stays.
        const QString kind = TakeOver::AsRead(src, r, QStringLiteral("RODZ_DOK"));
        if (exists(QStringLiteral("Select RODZ_DOK FROM RODZDOK WHERE RODZ_DOK=:KOD"),
                   {{QStringLiteral("KOD"), kind}}))
            return std::nullopt;
        return fb::Params{
            {QStringLiteral("RODZ_DOK"), kind},
            {QStringLiteral("NAZWA"), TakeOver::AsRead(src, r, QStringLiteral("NAZWA"))},
            {QStringLiteral("ROBR"), src.integer(r, QStringLiteral("RObr"))},
            {QStringLiteral("TYP"), TakeOver::AsRead(src, r, QStringLiteral("Typ"))},
            {QStringLiteral("ZUZYCIE"), TakeOver::AsRead(src, r, QStringLiteral("Zuzycie"))},
            {QStringLiteral("RC"), fromDbase ? QString() : TakeOver::AsRead(src, r, QStringLiteral("RC"))},
            {QStringLiteral("KSIEG"), fromDbase ? 0 : src.integer(r, QStringLiteral("Ksieg"))},
            {QStringLiteral("OPERATOR"), QString()}};
    };
    return {s};
}

// Both kinds of source have the same columns, so only the file name differs. The name is converted
// from DOS text while KOD and SYMBOL are taken as read.
std::vector<Step> units(TakeOver& t) {
    Step s;
    s.deleteSql = QStringLiteral("Delete from JM");
    s.table = QStringLiteral("JM");
    s.columns = {QStringLiteral("KOD"), QStringLiteral("SYMBOL"), QStringLiteral("NAZWA"),
                 QStringLiteral("ILMPP")};
    s.literals = {{QStringLiteral("CZY_KG"), QStringLiteral("0")}};
    s.label = QStringLiteral("KOD");
    s.file = dbase(t) ? QStringLiteral("jm_win.DBf") : QStringLiteral("WYKAZY\\jm.DB");
    s.reads = {QStringLiteral("KOD"), QStringLiteral("SYMBOL"), QStringLiteral("NAZWA"),
               QStringLiteral("ILMPP")};
    s.map = [&t](const LocalTable& src, int r, const Lookup&) -> std::optional<fb::Params> {
        return fb::Params{{QStringLiteral("KOD"), TakeOver::AsRead(src, r, QStringLiteral("KOD"))},
                          {QStringLiteral("SYMBOL"), TakeOver::AsRead(src, r, QStringLiteral("SYMBOL"))},
                          {QStringLiteral("NAZWA"), t.ConvertDosText(src, r, QStringLiteral("NAZWA"))},
                          {QStringLiteral("ILMPP"), src.integer(r, QStringLiteral("ILMPP"))}};
    };
    return {s};
}

// Profile switches decide the file, the code and the set of columns. The column list is put
// together here and the values in the mapper, under the same conditions; a change to one of them
// needs the same change in the other.
std::vector<Step> goodsGroups(TakeOver& t) {
    const bool fromDbase = dbase(t);
    const bool longCodes = core::UsesLongProductCodes();
    const bool keep = core::KeepsGoodsGroupsOnTakeOver();
    Step s;
    // When groups are kept, nothing is deleted, and the mapper's look-up passes over each code the
    // table already has, so existing groups are not overwritten.
    if (!keep) s.deleteSql = QStringLiteral("Delete from GRUPYAS");
    s.table = QStringLiteral("GRUPYAS");
    s.columns = {QStringLiteral("GRUPA"), QStringLiteral("NAZWA")};
    s.literals = {{QStringLiteral("WYBOR"), QStringLiteral("0")}};
    s.label = QStringLiteral("NAZWA");
    if (core::UsesTareAndOverweight()) s.columns << QStringLiteral("PROC_NADW");
    if (core::UsesCatalogueNumbers()) s.columns << QStringLiteral("OLDGRUPA");
    // These six columns belong only to installations that keep their groups; the mapper adds
    // values for them under the same flag.
    if (keep)
        s.columns << QStringLiteral("GR2") << QStringLiteral("DATA_WR") << QStringLiteral("CZAS_REAL")
                  << QStringLiteral("SKRO") << QStringLiteral("SKON") << QStringLiteral("LC");
    // With long codes the dBase groups come from the item list itself: only its rows with POZIOM 1
    // are taken as groups, and the filter drops the others before the rows are counted.
    if (longCodes && fromDbase) {
        s.file = QStringLiteral("ASOR_.DBF");
        s.reads = {QStringLiteral("ASORT"), QStringLiteral("NAZWA"), QStringLiteral("POZIOM")};
        s.prepare = [](LocalTable& src) {
            src.filter(
                [](const LocalTable& x, int r) { return x.integer(r, QStringLiteral("POZIOM")) == 1; });
        };
    } else {
        s.file = fromDbase ? QStringLiteral("GRUPYAS.DBF") : QStringLiteral("WYKAZY\\GRUPYAS.DB");
        s.reads = {longCodes ? QStringLiteral("ASORT") : QStringLiteral("GRUPA"), QStringLiteral("NAZWA")};
        // With long codes neither TARA nor the fields below are asked for, and the mapper then
        // writes null in their columns instead of reading them.
        if (!longCodes && core::UsesTareAndOverweight()) s.reads << QStringLiteral("TARA");
        if (!longCodes && keep)
            s.reads << QStringLiteral("POJ") << QStringLiteral("DATA_WR") << QStringLiteral("CZAS_REAL")
                    << QStringLiteral("SKRO") << QStringLiteral("SKON") << QStringLiteral("LC");
    }
    s.map = [&t, fromDbase, longCodes, keep](const LocalTable& src, int r,
                                             const Lookup& exists) -> std::optional<fb::Params> {
        QString code;
        // There are three ways to a group code: the first two characters of ASORT with long codes,
        // so "0512" gives "05"; the number formatted by GoodsGroupCode for dBase; the trimmed text
        // for Paradox.
        if (longCodes)
            code = TakeOver::AsRead(src, r, QStringLiteral("ASORT")).left(2);
        else if (fromDbase)
            code = TakeOver::GoodsGroupCode(src.integer(r, QStringLiteral("GRUPA")));
        else
            code = TakeOver::AsRead(src, r, QStringLiteral("GRUPA")).trimmed();
        // Several long codes can share their first two characters. Only the first such row becomes
        // a group, and its name is the one stored.
        if (exists(QStringLiteral("Select GRUPA FROM GRUPYAS WHERE GRUPA=:KOD"),
                   {{QStringLiteral("KOD"), code}}))
            return std::nullopt;
        fb::Params p{{QStringLiteral("GRUPA"), code},
                     {QStringLiteral("NAZWA"), t.ConvertDosText(src, r, QStringLiteral("NAZWA"))}};
        // Null marks a value that the long-code source was not asked for, whereas a TARA that was
        // read but is empty becomes 0 through numberOf.
        if (core::UsesTareAndOverweight())
            p << std::pair{QStringLiteral("PROC_NADW"),
                           longCodes ? fb::Value::null() : numberOf(src, r, QStringLiteral("TARA"))};
        // The catalogue's old code is required wherever the column exists.
        if (core::UsesCatalogueNumbers()) p << std::pair{QStringLiteral("OLDGRUPA"), fb::Value(code)};
        if (keep) {
            // Each field must be read behind this flag, since with long codes the opened table was
            // never checked for these columns. The columns still need a parameter, so they are
            // bound as null.
            const bool read = !longCodes;
            p << std::pair{QStringLiteral("GR2"),
                           read ? fb::Value(TakeOver::AsRead(src, r, QStringLiteral("POJ")))
                                : fb::Value::null()}
              << std::pair{QStringLiteral("DATA_WR"),
                           read ? dateOfDictionaries(src, r, QStringLiteral("DATA_WR")) : fb::Value::null()}
              << std::pair{QStringLiteral("CZAS_REAL"),
                           read ? fb::Value(src.integer(r, QStringLiteral("CZAS_REAL"))) : fb::Value::null()}
              << std::pair{QStringLiteral("SKRO"),
                           read ? numberOf(src, r, QStringLiteral("SKRO")) : fb::Value::null()}
              << std::pair{QStringLiteral("SKON"),
                           read ? numberOf(src, r, QStringLiteral("SKON")) : fb::Value::null()}
              << std::pair{QStringLiteral("LC"),
                           read ? numberOf(src, r, QStringLiteral("LC")) : fb::Value::null()};
        }
        return p;
    };

    // The second grouping is optional: without its file GRUPYAS2 is neither emptied nor filled,
    // and the take-over of GRUPYAS goes on.
    Step second;
    second.optional = true;
    if (!keep) second.deleteSql = QStringLiteral("Delete from GRUPYAS2");
    second.table = QStringLiteral("GRUPYAS2");
    second.columns = {QStringLiteral("GRUPA2"), QStringLiteral("NAZWA")};
    second.literals = {{QStringLiteral("WYBOR"), QStringLiteral("0")}};
    second.label = QStringLiteral("NAZWA");
    second.file = fromDbase ? QStringLiteral("GRUPY2AS.DBF") : QStringLiteral("WYKAZY\\GRUPYAS2.DB");
    second.reads = {QStringLiteral("GRUPA2"), QStringLiteral("NAZWA")};
    second.map = [&t](const LocalTable& src, int r, const Lookup&) -> std::optional<fb::Params> {
        return fb::Params{{QStringLiteral("GRUPA2"), TakeOver::AsRead(src, r, QStringLiteral("GRUPA2"))},
                          {QStringLiteral("NAZWA"), t.ConvertDosText(src, r, QStringLiteral("NAZWA"))}};
    };
    // GRUPYAS has to come first, because run() requires the file of the first step and accepts the
    // absence of the optional one.
    return {s, second};
}

// Takes off a single hyphen only: "201-" becomes "201", while "201--" becomes "201-". Hyphens
// inside the text stay.
QString removeOneTrailingHyphen(QString s) {
    if (s.endsWith(u'-')) s.chop(1);
    return s;
}

// Fills the chart of accounts of the active year, whose table has the year in its name. The
// Paradox chart is copied field by field, while the dBase one is cleaned, freed of duplicates and
// completed with constants.
std::vector<Step> accounts(TakeOver& t) {
    fb::Database& db = t.dm().IBDatabaseZORV();
    const QString year = core::GetActiveYear();
    // The year becomes part of the table name and so of the SQL text, where it cannot be bound;
    // hence the check. It happens before any file is opened, and an exception here leaves through
    // runNumber to TakeOverDictionary with nothing changed.
    const QString table = QStringLiteral("KONTA") + core::checkedYear(db, year, QStringLiteral("KONTA"));
    Step s;
    s.deleteSql = QStringLiteral("Delete from ") + table;
    s.table = table;
    s.columns = {QStringLiteral("KONTO"),  QStringLiteral("NAZWA"),    QStringLiteral("TYP"),
                 QStringLiteral("K_SYNT"), QStringLiteral("RO_KONTA"), QStringLiteral("K_D"),
                 QStringLiteral("K_K")};
    s.literals = {{QStringLiteral("WYBOR"), QStringLiteral("0")}};
    s.label = QStringLiteral("KONTO");
    if (!dbase(t)) {
        // The folder is "ROK" followed by the last four characters of the active month, whereas
        // the dBase branch takes its file name from the active year.
        s.file = QStringLiteral("ROK") + core::g().ActiveMonth.right(4) + QStringLiteral("\\KONTA.DB");
        s.reads = {QStringLiteral("KONTO"),  QStringLiteral("NAZWA"),    QStringLiteral("TYP"),
                   QStringLiteral("K_SYNT"), QStringLiteral("RO_KONTA"), QStringLiteral("K_D"),
                   QStringLiteral("K_K")};
        s.map = [](const LocalTable& src, int r, const Lookup&) -> std::optional<fb::Params> {
            return fb::Params{
                {QStringLiteral("KONTO"), TakeOver::AsRead(src, r, QStringLiteral("KONTO"))},
                {QStringLiteral("NAZWA"), TakeOver::AsRead(src, r, QStringLiteral("NAZWA"))},
                {QStringLiteral("TYP"), TakeOver::AsRead(src, r, QStringLiteral("TYP"))},
                {QStringLiteral("K_SYNT"), TakeOver::AsRead(src, r, QStringLiteral("K_SYNT"))},
                {QStringLiteral("RO_KONTA"), TakeOver::AsRead(src, r, QStringLiteral("RO_KONTA"))},
                {QStringLiteral("K_D"), src.integer(r, QStringLiteral("K_D"))},
                {QStringLiteral("K_K"), src.integer(r, QStringLiteral("K_K"))}};
        };
        return {s};
    }
    // TakeOverAccountRows: in the order of KONTO, the first row of an account
    // wins; one trailing "-" goes; an account already written is skipped.
    s.file = QStringLiteral("KONTA") + year.right(2) + QStringLiteral(".DBF");
    // Needed by the comparison with the previous row below, which sees repeated accounts only when
    // they stand next to each other.
    s.order = QStringLiteral("KONTO");
    s.reads = {QStringLiteral("KONTO"), QStringLiteral("NAZWA"), QStringLiteral("K_SYNT"),
               QStringLiteral("RO_KONTA")};
    // Shared, because the mapper is copied along with its Step and all copies must see the same
    // state. The optional inside is empty until the first account is seen. A new one is made for
    // each call, so no account is remembered from an earlier run.
    auto previous = std::make_shared<std::optional<QString>>();
    s.map = [&t, table, previous](const LocalTable& src, int r,
                                  const Lookup& exists) -> std::optional<fb::Params> {
        const QString raw = TakeOver::AsRead(src, r, QStringLiteral("KONTO"));
        // Tested on the raw text, before trimming: a row whose account is empty or starts with a
        // blank is skipped, and it does not count as the previous account either.
        if (raw.isEmpty() || raw.at(0) == u' ') return std::nullopt;
        const QString trimmed = raw.trimmed();
        // Compares the accounts before the hyphen is removed and spares a query for direct
        // repeats. Rows "201-" and "201" differ here, yet both end up as "201"; the look-up
        // further down then stops the second one.
        if (*previous && **previous == trimmed) return std::nullopt;
        *previous = trimmed;
        const QString account = removeOneTrailingHyphen(trimmed);
        // The synthetic account loses its hyphen in the same way as the account; otherwise the
        // reference to the parent would no longer match the parent's stored KONTO.
        const QString synthetic =
            removeOneTrailingHyphen(TakeOver::AsRead(src, r, QStringLiteral("K_SYNT")).trimmed());
        // AccountExists
        if (exists(QStringLiteral("Select KONTO From ") + table + QStringLiteral(" Where KONTO=:KONTO"),
                   {{QStringLiteral("KONTO"), account}}))
            return std::nullopt;
        // Only "P" is kept as such; each other mark, an empty one included, is stored as "B".
        const bool profitAndLoss =
            TakeOver::AsRead(src, r, QStringLiteral("RO_KONTA")).trimmed() == QStringLiteral("P");
        // TYP, K_D and K_K are not read from the dBase chart: each account gets "A" and two zeros.
        return fb::Params{
            {QStringLiteral("KONTO"), account},
            {QStringLiteral("NAZWA"), t.ConvertDosText(src, r, QStringLiteral("NAZWA"))},
            {QStringLiteral("TYP"), QStringLiteral("A")},
            {QStringLiteral("K_SYNT"), synthetic},
            {QStringLiteral("RO_KONTA"), profitAndLoss ? QStringLiteral("P") : QStringLiteral("B")},
            {QStringLiteral("K_D"), 0},
            {QStringLiteral("K_K"), 0}};
    };
    return {s};
}

// The two layouts share no mapper, since the dBase file has other column names and may carry
// export and factoring fields that are not read from Paradox.
std::vector<Step> ourBanks(TakeOver& t) {
    Step s;
    s.deleteSql = QStringLiteral("Delete from NASZBANK");
    s.table = QStringLiteral("NASZBANK");
    s.columns = {QStringLiteral("NR"),      QStringLiteral("NAZWA"),  QStringLiteral("KONTO"),
                 QStringLiteral("NR_BANK"), QStringLiteral("ID_EXP"), QStringLiteral("SC_EXP"),
                 QStringLiteral("FAKTOR"),  QStringLiteral("IDENT")};
    if (!dbase(t)) {
        s.file = QStringLiteral("WYKAZY\\NASZBANK.DB");
        s.label = QStringLiteral("NAZWA");
        s.reads = {QStringLiteral("NR"), QStringLiteral("NAZWA"), QStringLiteral("NR_BANK"),
                   QStringLiteral("KONTO")};
        // The account number is cut to 30 characters here but to 35 in the dBase branch. The
        // export fields stay empty, and FAKTOR and IDENT are null, not 0 or empty text as in dBase
        // files without these columns.
        s.map = [](const LocalTable& src, int r, const Lookup&) -> std::optional<fb::Params> {
            return fb::Params{
                {QStringLiteral("NR"), src.integer(r, QStringLiteral("NR"))},
                {QStringLiteral("NAZWA"), TakeOver::AsRead(src, r, QStringLiteral("NAZWA"))},
                {QStringLiteral("KONTO"), TakeOver::AsRead(src, r, QStringLiteral("KONTO")).left(30)},
                {QStringLiteral("NR_BANK"), TakeOver::AsRead(src, r, QStringLiteral("NR_BANK"))},
                {QStringLiteral("ID_EXP"), QString()},
                {QStringLiteral("SC_EXP"), QString()},
                {QStringLiteral("FAKTOR"), fb::Value::null()},
                {QStringLiteral("IDENT"), fb::Value::null()}};
        };
        return {s};
    }
    s.file = QStringLiteral("NASZEBA.DBF");
    s.label = QStringLiteral("NAZWABANKU");
    s.reads = {QStringLiteral("LP"), QStringLiteral("NAZWABANKU"), QStringLiteral("NR_RACH")};
    s.map = [](const LocalTable& src, int r, const Lookup&) -> std::optional<fb::Params> {
        // SC_EKSPORT stands for a pair: when the file has it, TYP is read as well, and when it
        // does not, both ID_EXP and SC_EXP are empty. Neither is in the list of required columns,
        // so older layouts still open.
        const bool exported = src.hasColumn(QStringLiteral("SC_EKSPORT"));
        // FAKTOR decides in the same way whether IDENT is read. A non-zero value of any size is
        // stored as 1, and a missing column gives 0.
        const bool factor = src.hasColumn(QStringLiteral("FAKTOR"));
        return fb::Params{
            {QStringLiteral("NR"), src.integer(r, QStringLiteral("LP"))},
            {QStringLiteral("NAZWA"), TakeOver::AsRead(src, r, QStringLiteral("NAZWABANKU"))},
            {QStringLiteral("KONTO"), TakeOver::AsRead(src, r, QStringLiteral("NR_RACH")).left(35)},
            {QStringLiteral("NR_BANK"), QString()},
            {QStringLiteral("ID_EXP"),
             exported ? TakeOver::AsRead(src, r, QStringLiteral("TYP")) : QString()},
            {QStringLiteral("SC_EXP"),
             exported ? TakeOver::AsRead(src, r, QStringLiteral("Sc_eksport")) : QString()},
            {QStringLiteral("FAKTOR"), factor && src.integer(r, QStringLiteral("Faktor")) != 0 ? 1 : 0},
            {QStringLiteral("IDENT"),
             factor ? TakeOver::AsRead(src, r, QStringLiteral("IDENT")) : QString()}};
    };
    return {s};
}

// Serves three tables of the same shape. The file bears the name of the table, so RZVAT is read
// from PARAM\STRUKTUR\RZVAT.DB, whatever the kind of source. The table name goes straight into the
// delete text and must therefore be one of the constants in runNumber.
std::vector<Step> vatPostings(const QString& table) {
    Step s;
    s.deleteSql = QStringLiteral("Delete from ") + table;
    s.table = table;
    s.file = QStringLiteral("PARAM\\STRUKTUR\\") + table + QStringLiteral(".DB");
    s.columns = {QStringLiteral("LP"),       QStringLiteral("OPIS"),    QStringLiteral("KONTO_WN"),
                 QStringLiteral("KONTO_MA"), QStringLiteral("WZOR"),    QStringLiteral("KOL_REJ"),
                 QStringLiteral("EDYCJA"),   QStringLiteral("POLE_REJ")};
    s.literals = {{QStringLiteral("REJ"), QStringLiteral("0")},
                  {QStringLiteral("KWOTA"), QStringLiteral("0")},
                  {QStringLiteral("REK_WN"), QStringLiteral("0")},
                  {QStringLiteral("REK_MA"), QStringLiteral("0")}};
    s.label = QStringLiteral("OPIS");
    // Source and table use the same names here. A column added to the table that the file does not
    // have would need a list of its own, or opening would be refused.
    s.reads = s.columns;
    s.map = [](const LocalTable& src, int r, const Lookup&) -> std::optional<fb::Params> {
        return fb::Params{{QStringLiteral("LP"), src.integer(r, QStringLiteral("LP"))},
                          {QStringLiteral("OPIS"), TakeOver::AsRead(src, r, QStringLiteral("OPIS"))},
                          {QStringLiteral("KONTO_WN"), TakeOver::AsRead(src, r, QStringLiteral("KONTO_WN"))},
                          {QStringLiteral("KONTO_MA"), TakeOver::AsRead(src, r, QStringLiteral("KONTO_MA"))},
                          {QStringLiteral("WZOR"), TakeOver::AsRead(src, r, QStringLiteral("WZOR"))},
                          {QStringLiteral("KOL_REJ"), src.integer(r, QStringLiteral("KOL_REJ"))},
                          {QStringLiteral("EDYCJA"), TakeOver::AsRead(src, r, QStringLiteral("EDYCJA"))},
                          {QStringLiteral("POLE_REJ"), TakeOver::AsRead(src, r, QStringLiteral("POLE_REJ"))}};
    };
    return {s};
}

// Both kinds of source share columns and mapper. A row is never skipped: a date that cannot be
// read is passed as null and a missing rate as 0, leaving it to the table to accept them.
std::vector<Step> interestRates(TakeOver& t) {
    Step s;
    s.deleteSql = QStringLiteral("Delete from STOPY");
    s.table = QStringLiteral("STOPY");
    s.file = dbase(t) ? QStringLiteral("ODSETKI.dbf") : QStringLiteral("NOTY_ODS\\ODSETKI.db");
    s.columns = {QStringLiteral("DATA"), QStringLiteral("PROCENT")};
    s.label = QStringLiteral("DATA");
    s.reads = s.columns;
    s.map = [](const LocalTable& src, int r, const Lookup&) -> std::optional<fb::Params> {
        return fb::Params{{QStringLiteral("DATA"), dateOfDictionaries(src, r, QStringLiteral("DATA"))},
                          {QStringLiteral("PROCENT"), numberOf(src, r, QStringLiteral("PROCENT"))}};
    };
    return {s};
}

// The PREFIX of the source becomes KONTO of the table. TYP has no source and is bound as an empty
// text, while SZER_KODU and PKWK are set to 0 in the statement itself.
std::vector<Step> accountRules(TakeOver& t) {
    Step s;
    s.deleteSql = QStringLiteral("Delete from TKR");
    s.table = QStringLiteral("TKR");
    s.file = dbase(t) ? QStringLiteral("TKR.dbf") : QStringLiteral("WYKAZY\\TKR.db");
    s.columns = {QStringLiteral("KONTO"), QStringLiteral("TYP")};
    s.literals = {{QStringLiteral("SZER_KODU"), QStringLiteral("0")},
                  {QStringLiteral("PKWK"), QStringLiteral("0")}};
    s.label = QStringLiteral("PREFIX");
    s.reads = {QStringLiteral("PREFIX")};
    s.map = [](const LocalTable& src, int r, const Lookup&) -> std::optional<fb::Params> {
        return fb::Params{{QStringLiteral("KONTO"), TakeOver::AsRead(src, r, QStringLiteral("PREFIX"))},
                          {QStringLiteral("TYP"), QString()}};
    };
    return {s};
}

// The path does not depend on the kind of source, so for dBase, too, the list is looked for under
// Wykazy. KOD is stored as a number and the name is converted from DOS text.
std::vector<Step> taxOffices(TakeOver& t) {
    Step s;
    s.deleteSql = QStringLiteral("Delete from URZEDY");
    s.table = QStringLiteral("URZEDY");
    s.file = QStringLiteral("Wykazy\\URZEDY.db");
    s.columns = {QStringLiteral("KOD"), QStringLiteral("NAZWA")};
    s.label = QStringLiteral("Nazwa");
    s.reads = {QStringLiteral("KOD"), QStringLiteral("Nazwa")};
    s.map = [&t](const LocalTable& src, int r, const Lookup&) -> std::optional<fb::Params> {
        return fb::Params{{QStringLiteral("KOD"), src.integer(r, QStringLiteral("KOD"))},
                          {QStringLiteral("NAZWA"), t.ConvertDosText(src, r, QStringLiteral("Nazwa"))}};
    };
    return {s};
}

std::vector<Step> banks(TakeOver& t) {
    Step s;
    s.deleteSql = QStringLiteral("Delete from BANKI");
    s.table = QStringLiteral("BANKI");
    // The bank list lies with the other lists of the later version.
    s.file = QStringLiteral("WYKAZY\\BANKI.DB");
    s.columns = {QStringLiteral("NR_BANKU"), QStringLiteral("NAZWA")};
    s.label = QStringLiteral("Nazwa");
    s.reads = {QStringLiteral("BANK"), QStringLiteral("Nazwa")};
    // BANK is read as an integer and written as text, so NR_BANKU holds plain digits without
    // leading zeros or blanks.
    s.map = [&t](const LocalTable& src, int r, const Lookup&) -> std::optional<fb::Params> {
        return fb::Params{
            {QStringLiteral("NR_BANKU"), QString::number(src.integer(r, QStringLiteral("BANK")))},
            {QStringLiteral("NAZWA"), t.ConvertDosText(src, r, QStringLiteral("Nazwa"))}};
    };
    return {s};
}

// The numbers are the ones callers use, and they have gaps, so they must not be closed up. Each
// builder finishes before run() starts, which means that an exception from a builder leaves files
// and tables untouched.
DictionaryResult runNumber(TakeOver& t, int number) {
    switch (number) {
    case 1:
        return run(t, priceNames(t));
    case 2:
        return run(t, warehouses(t));
    case 3:
        return run(t, registers(t));
    case 4:
        return run(t, cashSymbols(t));
    case 5:
        return run(t, documentKinds(t));
    case 6:
        return run(t, units(t));
    case 7:
        return run(t, goodsGroups(t));
    case 8:
        return run(t, accounts(t));
    case 16:
        return run(t, ourBanks(t));
    case 17:
        // Numbers 17 to 19 differ only in the table name handed to the common builder.
        return run(t, vatPostings(QStringLiteral("RZVAT")));
    case 18:
        return run(t, vatPostings(QStringLiteral("RZVATI")));
    case 19:
        return run(t, vatPostings(QStringLiteral("RSVAT")));
    case 22:
        return run(t, interestRates(t));
    case 24:
        return run(t, accountRules(t));
    case 25:
        return run(t, taxOffices(t));
    case 26:
        return run(t, banks(t));
    // An unknown number is answered like a missing file: nothing is opened, deleted or written.
    default:
        return DictionaryResult::NoFile;
    }
}

} // namespace

// The single way in for all dictionaries. Only std::invalid_argument is turned into a message and
// Refused; other exceptions go on to the caller.
DictionaryResult TakeOverDictionary(TakeOver& t, int number) {
    try {
        return runNumber(t, number);
    } catch (const std::invalid_argument& e) {
        // The year's chart of accounts does not exist in the database.
        core::interaction().message(QString::fromUtf8(e.what()));
        return DictionaryResult::Refused;
    }
}

} // namespace takeover
