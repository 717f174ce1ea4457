/*
 * Merges the purchase registers of a DOS program, one DBF file per register for the active month,
 * into the register table REJZAK and the settlement table ZAPLATY. RunPurchaseTakeIn asks which
 * registers to take and hands them one by one to ReadDosPurchaseRegister, which opens the file and
 * loops over its rows inside RunRegisterTakeIn. A row is first turned by readRecord into a hash
 * keyed by REJZAK column names, then PurchaseRegister::take looks up what is stored and inserts,
 * updates, cancels or leaves it. Those hash keys double as SQL parameter names, so the mapping
 * table, the record and the statements must agree on them.
 */
#include "takeover/exchange/DosPurchases.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "takeover/common/TakeOver.h"
#include "takeover/exchange/RegisterTakeIn.h"

#include <QDateTime>
#include <QHash>

namespace takeover::exchange {

namespace {

// The pages of core/helpers/CodePages.h: the DOS program writes its registers in CP852.
constexpr int kCp852 = 3;

// Picks the SourceRow reader for a column in readRecord, and also the zero put in for an absent
// optional column: a Decimal for Amount, an integer for the other kinds.
enum class Kind { Date, Integer, Amount, DosText, Plain };

// A column of REJZAK and the column of the DOS file it comes from.
struct Mapping {
    // Serves three times under the same spelling: as the key in the Record, as the column in the
    // REJZAK statements and as the parameter name there.
    const char* target;
    const char* source;
    Kind kind;
    // A source column without this flag goes into requiredColumns, and the run fails before the
    // first row when the file lacks it.
    bool optional = false; // 0 (or as said) when the file lacks it
};

// The rate columns that take part only in months of the new VAT rates.
bool newRateColumn(const QString& target) {
    return target == u"WAR_23" || target == u"VAT_23" || target == u"WAR_08" || target == u"VAT_08";
}

// A line added here reaches both the INSERT and the UPDATE of REJZAK unless writeRow leaves the
// column out for one of them. One source may feed several targets, as DWP does for NR_DOK and
// NR_PZ.
const std::vector<Mapping>& mappings() {
    static const std::vector<Mapping> m = {
        {"DATA_WPLYWU", "DATA", Kind::Date},
        {"DATA_FAKTURY", "DATADWP", Kind::Date},
        {"DATA_FAKOR", "DATAF", Kind::Date},
        {"KOD", "KOD", Kind::Integer},
        {"PLATNIK", "PLatnik", Kind::Integer, true},
        {"NUMFAK", "NUMFAK", Kind::DosText},
        {"NUMPOFAK", "NUMPOFAK", Kind::DosText},
        {"NR_DOK", "DWP", Kind::Plain},
        {"NR_PZ", "DWP", Kind::Plain},
        {"LP_REJ", "LP", Kind::Integer},
        {"ROBR", "ROBR", Kind::Integer},
        {"FV", "FV", Kind::Integer},
        {"ANUL", "ANUL", Kind::Integer},
        {"WARTOSC", "Wartosc", Kind::Amount},
        {"NETTO", "Bez_vatu", Kind::Amount},
        {"PODATEK", "Podatek", Kind::Amount},
        {"DO_OPODAT", "Doopodat", Kind::Amount},
        {"WAR_22", "War_22", Kind::Amount},
        {"VAT_22", "Vat_22", Kind::Amount},
        {"WAR_07", "War_07", Kind::Amount},
        {"VAT_07", "Vat_07", Kind::Amount},
        {"WAR_03", "War_03", Kind::Amount},
        {"VAT_03", "Vat_03", Kind::Amount},
        {"WAR_06", "War_06", Kind::Amount, true},
        {"VAT_06", "Vat_06", Kind::Amount, true},
        {"WAR_05", "War_05", Kind::Amount, true},
        {"VAT_05", "Vat_05", Kind::Amount, true},
        {"WAR_23", "War_23", Kind::Amount, true},
        {"VAT_23", "Vat_23", Kind::Amount, true},
        {"WAR_08", "War_08", Kind::Amount, true},
        {"VAT_08", "Vat_08", Kind::Amount, true},
        {"WAR_00", "War_00", Kind::Amount},
        {"WAR_ZW", "War_ZW", Kind::Amount},
        {"WAR_NP", "War_NP", Kind::Amount, true},
        {"WAR_POTR_BEZPO", "WAR_BEZPO", Kind::Amount},
        {"VAT_POTR_BEZPO", "POTR_BEZP", Kind::Amount},
        {"WAR_DO_ROZLICZ", "WAR_ROZL", Kind::Amount},
        {"VAT_DO_ROZLICZ", "V_DO_ROZL", Kind::Amount},
        {"WAR_BEZ_POTRAC", "WAR_B_POTR", Kind::Amount},
        {"VAT_BEZ_POTRAC", "VAT_B_POTR", Kind::Amount},
        {"WAR_WNMCU", "WDOWNM", Kind::Amount, true},
        {"VAT_WNMCU", "VDOWNM", Kind::Amount, true},
        {"KWOTA_DOSTAWCY", "KWOTA_DOST", Kind::Amount},
        {"KOSZTY_MANIPUL", "KOMANIPUL", Kind::Amount},
        {"POD_IMPORT", "Pod_imp", Kind::Amount},
        {"CLO", "CLO", Kind::Amount},
        {"AKCYZA", "Akcyza", Kind::Amount},
        {"STATUS_UE", "Unia", Kind::Integer, true},
        {"WSK", "WSK", Kind::Integer},
        {"OPERATOR", "Operator", Kind::Plain},
        {"KOMPUTER", "Komputer", Kind::Integer},
        {"JAKPLACI", "JakPlaci", Kind::Integer},
        {"FANO", "Fano", Kind::Integer},
        {"TRESC", "TRESC", Kind::DosText},
    };
    return m;
}

// Every rate column, with the zero-rate, exempt and not-taxed ones.
const QStringList kRates = {QStringLiteral("WAR_22"), QStringLiteral("VAT_22"), QStringLiteral("WAR_07"),
                            QStringLiteral("VAT_07"), QStringLiteral("WAR_03"), QStringLiteral("VAT_03"),
                            QStringLiteral("WAR_06"), QStringLiteral("VAT_06"), QStringLiteral("WAR_05"),
                            QStringLiteral("VAT_05"), QStringLiteral("WAR_23"), QStringLiteral("VAT_23"),
                            QStringLiteral("WAR_08"), QStringLiteral("VAT_08"), QStringLiteral("WAR_00"),
                            QStringLiteral("WAR_ZW"), QStringLiteral("WAR_NP")};
// Set to zero together with the rates, both when a stored row is cancelled and when an invoice
// arrives already cancelled.
const QStringList kDeductions = {QStringLiteral("WAR_POTR_BEZPO"), QStringLiteral("VAT_POTR_BEZPO"),
                                 QStringLiteral("WAR_DO_ROZLICZ"), QStringLiteral("VAT_DO_ROZLICZ"),
                                 QStringLiteral("WAR_BEZ_POTRAC"), QStringLiteral("VAT_BEZ_POTRAC")};
// The rows' own totals that a cancelled invoice keeps when it is first seen.
const QStringList kKeptWhenCancelled = {QStringLiteral("WARTOSC"), QStringLiteral("NETTO"),
                                        QStringLiteral("PODATEK"), QStringLiteral("DO_OPODAT"),
                                        QStringLiteral("WAR_NP"),  QStringLiteral("CLO"),
                                        QStringLiteral("AKCYZA")};
// The columns a found register row is compared on.
const QStringList kCompared = {QStringLiteral("WAR_22"), QStringLiteral("WAR_07"), QStringLiteral("WAR_05"),
                               QStringLiteral("WAR_06"), QStringLiteral("WAR_03"), QStringLiteral("WAR_23"),
                               QStringLiteral("WAR_08")};

// With newRates set each column passes; without it the four 23 and 8 percent columns drop out. The
// SELECT, the comparison, the cancelling and the writing must use the same flag, or one would name
// a column another left out.
bool takesPart(const QString& column, bool newRates) {
    return newRates || !newRateColumn(column);
}

// TERM_ZAP is added by hand because dueDate reads it though no mapping names it. DTER_ZAP and
// DataZKP are not demanded, since their readers test for them with has() first.
QStringList requiredColumns() {
    QStringList c;
    for (const Mapping& m : mappings())
        if (!m.optional) c << QLatin1String(m.source);
    c << QStringLiteral("TERM_ZAP");
    return c;
}

using Record = QHash<QString, fb::Value>;

// The zero date stands for "no date" and is passed through unchanged. Adding 14 days to it would
// give a date that no longer compares equal to ZeroDate.
QDate plusDays(const QDate& d, qint64 days) {
    return d == core::ZeroDate() ? d : d.addDays(days);
}

// If the read leaves v unset, toInt gives 0, which dueDate takes as "count from DATADWP".
int fkSetting(const QString& name) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(name, QStringLiteral("FK"), 0, core::KindInteger, v);
    return v.toInt();
}

// The due date: the file's DTER_ZAP when given, else TERM_ZAP days after the
// date the settings choose (the VAT RR one for FV 6).
QDate dueDate(const SourceRow& row, int termSales, int termRr) {
    // Without a DTER_ZAP, a row with FV 6, TERM_ZAP 14 and DATA 20 March, under termRr 1, takes
    // case 1 and falls due on 3 April.
    if (row.has(QStringLiteral("DTER_ZAP"))) {
        const QDate given = row.date(QStringLiteral("DTER_ZAP"));
        // A column that is present but holds the zero date does not count as given, so the due
        // date is computed below.
        if (given != core::ZeroDate()) return given;
    }
    const qint64 days = row.integer(QStringLiteral("TERM_ZAP"));
    const int from = row.integer(QStringLiteral("FV")) == 6 ? termRr : termSales;
    // The fallback from DataZKP to DATA depends on whether the file has the column, not on whether
    // the row has a date in it. A setting outside 0 to 2 gives no due date.
    switch (from) {
    case 0:
        return plusDays(row.date(QStringLiteral("DATADWP")), days);
    case 1:
        return plusDays(row.date(QStringLiteral("DATA")), days);
    case 2:
        return plusDays(row.has(QStringLiteral("DataZKP")) ? row.date(QStringLiteral("DataZKP"))
                                                           : row.date(QStringLiteral("DATA")),
                        days);
    default:
        return core::ZeroDate();
    }
}

// Besides the mapped columns the record gets DATA_DWP, TERM_ZAPL and RF, which have no mapping
// line. NR_PACZKI is still missing here; take adds it once it knows whether the row is new.
Record readRecord(const SourceRow& row, int termSales, int termRr) {
    Record r;
    for (const Mapping& m : mappings()) {
        const QString source = QLatin1String(m.source);
        const QString target = QLatin1String(m.target);
        // The optional columns in the table are amounts and integers, so these two zeros fit. An
        // optional date or text column would need its own empty value here.
        if (m.optional && !row.has(source)) {
            r.insert(target,
                     m.kind == Kind::Amount ? fb::Value(core::Decimal(0, kAmountScale)) : fb::Value(0));
            continue;
        }
        switch (m.kind) {
        case Kind::Date:
            r.insert(target, row.date(source));
            break;
        case Kind::Integer:
            r.insert(target, row.integer(source));
            break;
        case Kind::Amount:
            r.insert(target, row.amount(source));
            break;
        case Kind::DosText:
            r.insert(target, row.dosText(source));
            break;
        case Kind::Plain:
            r.insert(target, row.plainText(source));
            break;
        }
    }
    // Same rule as case 2 of dueDate: DataZKP when the file has that column, DATA otherwise.
    r.insert(QStringLiteral("DATA_DWP"), row.has(QStringLiteral("DataZKP"))
                                             ? row.date(QStringLiteral("DataZKP"))
                                             : row.date(QStringLiteral("DATA")));
    r.insert(QStringLiteral("TERM_ZAPL"), dueDate(row, termSales, termRr));
    // WSK 0 gives RF 1, WSK 7 gives RF 2, anything else RF 0. WSK 0 also replaces the mapped FV
    // with 111, but only in the record: dueDate reads FV from the source row, so a row with WSK 0
    // and FV 6 is stored as 111 and still gets its due date by the RR setting.
    const qint64 wsk = row.integer(QStringLiteral("WSK"));
    r.insert(QStringLiteral("RF"), wsk == 0 ? 1 : (wsk == 7 ? 2 : 0));
    if (wsk == 0) r.insert(QStringLiteral("FV"), 111);
    return r;
}

// Both sides are brought to the amount scale first, so that a different number of stored decimals
// is not taken for a change.
bool sameAmount(const fb::Value& stored, const fb::Value& typed) {
    return AtAmountScale(stored.toDecimal()) == AtAmountScale(typed.toDecimal());
}

bool sameDate(const fb::Value& stored, const fb::Value& typed) {
    return stored.toDate() == typed.toDate();
}

// The form of the ROKMC month keys, for example "2010.03".
QString yearMonth(const QDate& d) {
    return d.toString(QStringLiteral("yyyy.MM"));
}

// Takes the rows of one register within one transaction. It keeps references to the database,
// transaction and log, so these must outlive it, and it holds prepared queries that are reused
// from row to row.
class PurchaseRegister {
public:
    // The rate flag and the period are read once here, so the whole run works on one month. The
    // statements built later depend on the flag, which therefore must not change during the
    // object's life.
    PurchaseRegister(fb::Database& db, fb::Transaction& tr, int reg, InactiveLog& log)
        : db_(db), tr_(tr), reg_(reg), log_(log), newRates_(core::IsNewVatRatesPeriod()),
          period_(core::ActivePeriod()), findRow_(db, tr), findSettlement_(db, tr) {
        // Counting from the first day of the month keeps addMonths clear of short months, and it
        // crosses the year: for January 2010 the neighbours are "2009.12" and "2010.02".
        const QDate first = core::PeriodFirstDate(core::g().ActiveMonth);
        previous_ = yearMonth(first.addMonths(-1));
        next_ = yearMonth(first.addMonths(1));
        QString rowColumns = QStringLiteral(
            "select LP_REJ,KOD,NR_PACZKI,WARTOSC,TERM_ZAPL,DATA_FAKTURY,DATA_WPLYWU,DATA_DWP,WAR_05,WAR_06,"
            "WAR_03,WAR_22,WAR_07,ANUL");
        // The select must hold each field that changed() reads, and changed() looks at these two
        // under the same flag.
        if (newRates_) rowColumns += QStringLiteral(",WAR_23,WAR_08");
        findRow_.setSql(rowColumns + QStringLiteral(" from REJZAK WHERE REJ=:REJ AND NUMFAK=:NUMFAK AND "
                                                    "KOD=:KOD AND ROKMC=:ROKMC"));
        findRow_.prepare();
        findSettlement_.setSql(QStringLiteral(
            "select KOD,WARTOSC,TERM_ZAPL,DATA_FAKTURY,DATA_WPLYWU,KLUCZ,NETTO,PODATEK from ZAPLATY "
            "WHERE REJ=:REJ AND KOD=:KOD AND NUMFAK=:NUMFAK AND (ROKMC=:ROKMC OR ROKMC=:ROKMC1 OR "
            "ROKMC=:ROKMC2) ORDER BY KLUCZ"));
        findSettlement_.prepare();
    }

    // Brings one invoice in. The mode decides about the register row: 0 leaves it, 1 inserts it, 2
    // updates it. The settlement rows are judged separately, so either side can be repaired
    // without the other. The record is taken by value because the key is added and amounts may be
    // zeroed.
    void take(Record r, core::Save& save, const QDateTime& now) {
        const qint64 anul = r.value(QStringLiteral("ANUL")).toInt();
        const fb::Value kod = r.value(QStringLiteral("KOD"));
        const fb::Value numfak = r.value(QStringLiteral("NUMFAK"));

        // The register row.
        findRow_.close();
        fb::bind(findRow_, {{QStringLiteral("REJ"), reg_},
                            {QStringLiteral("NUMFAK"), numfak},
                            {QStringLiteral("KOD"), kod},
                            {QStringLiteral("ROKMC"), period_}});
        findRow_.open();
        // An invoice is recognised by register, number, contractor and month together; of several
        // matches only the first row fetched is used.
        const bool found = !findRow_.eof();
        int mode = found ? 0 : 1;
        qint64 key = 0;
        if (found) {
            // The stored key is kept, so an update and its settlement rows stay tied to the same
            // NR_PACZKI.
            key = findRow_.field(QStringLiteral("NR_PACZKI")).toInt();
            if (anul == 1) {
                // Cancelled in the DOS program: emptied once.
                if (findRow_.field(QStringLiteral("ANUL")).toInt() != 1) cancelRow(key);
            } else if (changed(r)) {
                mode = 2;
            }
        }
        // Closed only now because changed() reads its fields from the open row.
        findRow_.close();

        // Its settlement rows, in this month or a neighbouring one.
        findSettlement_.close();
        // The wider search finds a settlement stored under an adjacent month. The later update
        // does not set ROKMC, so such a row stays in its month instead of being doubled in this
        // one.
        fb::bind(findSettlement_, {{QStringLiteral("REJ"), reg_},
                                   {QStringLiteral("KOD"), kod},
                                   {QStringLiteral("NUMFAK"), numfak},
                                   {QStringLiteral("ROKMC"), period_},
                                   {QStringLiteral("ROKMC1"), previous_},
                                   {QStringLiteral("ROKMC2"), next_}});
        findSettlement_.open();
        struct Settlement {
            qint64 key;
            bool zero;
        };
        std::vector<Settlement> settlements;
        // Starts as true so that an invoice with no settlement row gets past the early return and
        // has one inserted, even when its register row is unchanged.
        bool settlementChanged = true;
        for (; !findSettlement_.eof(); findSettlement_.next()) {
            const auto f = [&](const char* n) { return findSettlement_.field(QLatin1String(n)); };
            // Only the row with the lowest KLUCZ is compared, because updateSettlements puts the
            // whole invoice sum on that one and zero on the others.
            if (settlements.empty())
                settlementChanged = !(sameDate(f("DATA_WPLYWU"), r.value(QStringLiteral("DATA_WPLYWU"))) &&
                                      f("KOD").toInt() == kod.toInt() &&
                                      sameDate(f("TERM_ZAPL"), r.value(QStringLiteral("TERM_ZAPL"))) &&
                                      sameDate(f("DATA_FAKTURY"), r.value(QStringLiteral("DATA_FAKTURY"))) &&
                                      sameAmount(f("WARTOSC"), r.value(QStringLiteral("WARTOSC"))));
            // Lets a cancelled invoice taken in again skip the rows that are already emptied.
            const bool zero = f("WARTOSC").toDecimal() == core::Decimal() &&
                              f("NETTO").toDecimal() == core::Decimal() &&
                              f("PODATEK").toDecimal() == core::Decimal();
            settlements.push_back({f("KLUCZ").toInt(), zero});
        }
        findSettlement_.close();
        if (anul == 1 && !settlements.empty()) {
            for (const Settlement& s : settlements)
                if (!s.zero)
                    fb::execute(
                        db_, tr_,
                        QStringLiteral("UPDATE ZAPLATY SET WARTOSC=0,NETTO=0,PODATEK=0  WHERE KLUCZ=:KLUCZ"),
                        {{QStringLiteral("KLUCZ"), s.key}});
            // The cancelling is finished with the zeroed rows; with mode 0 the next test then ends
            // the work on this invoice.
            settlementChanged = false;
        }

        if (mode == 0 && !settlementChanged) return;
        // Drawn after the early return and only for an insert, so an unchanged invoice uses up no
        // key.
        if (mode == 1) key = save.newKey();
        r.insert(QStringLiteral("NR_PACZKI"), key);
        if (mode != 0) {
            // A found row with ANUL 1 keeps mode 0, so this is reached only by a cancelled invoice
            // seen for the first time. With WARTOSC 122.00, WAR_22 100.00 and VAT_22 22.00 it is
            // stored as 122.00, 0.00 and 0.00. WAR_NP is among the rates but survives through
            // kKeptWhenCancelled.
            if (anul == 1) {
                for (auto it = r.begin(); it != r.end(); ++it)
                    if ((kRates.contains(it.key()) || kDeductions.contains(it.key()) ||
                         it.key() == u"KWOTA_DOSTAWCY" || it.key() == u"KOSZTY_MANIPUL" ||
                         it.key() == u"POD_IMPORT" || it.key() == u"WAR_WNMCU" || it.key() == u"VAT_WNMCU") &&
                        !kKeptWhenCancelled.contains(it.key()))
                        it.value() = core::Decimal(0, kAmountScale);
            }
            writeRow(r, mode, now);
        }
        // Also runs with mode 0, when only the settlement differs. A cancelled invoice without
        // settlement rows gets none.
        if (anul == 0) {
            if (settlements.empty())
                insertSettlement(r, now);
            else
                updateSettlements(r, settlements);
        }
    }

private:
    // A template because the Settlement type is local to take; it needs only a key member. The
    // month and the payment columns are not in the statement and keep their stored values.
    template <class S> void updateSettlements(const Record& r, const std::vector<S>& rows) {
        if (!updateSettlement_) {
            updateSettlement_ = std::make_unique<fb::Query>(db_, tr_);
            updateSettlement_->setSql(QStringLiteral(
                "UPDATE ZAPLATY SET NR_PACZKI=:NR_PACZKI,WARTOSC=:WARTOSC,NETTO=:NETTO,PODATEK=:PODATEK,"
                "DATA_FAKTURY=:DATA_FAKTURY,DATA_WPLYWU=:DATA_WPLYWU,DATA_DWP=:DATA_DWP,"
                "NUMFAK=:NUMFAK,KOD=:KOD,TERM_ZAPL=:TERM_ZAPL,JAKPLACI=:JAKPLACI,FV=:FV,REJ=:REJ"
                " Where KLUCZ=:KLUCZ"));
            updateSettlement_->prepare();
        }
        // The first row carries the full sums and the rest zero, so that the rows together still
        // add up to the invoice. For 122.00 gross and 100.00 net over two rows, the first gets
        // 122.00, 100.00 and 22.00, the second three zeros. The tax is gross less net, not the
        // file's own PODATEK.
        bool first = true;
        const core::Decimal zero(0, kAmountScale);
        for (const S& s : rows) {
            const core::Decimal value = r.value(QStringLiteral("WARTOSC")).toDecimal();
            const core::Decimal net = r.value(QStringLiteral("NETTO")).toDecimal();
            fb::bind(*updateSettlement_,
                     {{QStringLiteral("NR_PACZKI"), r.value(QStringLiteral("NR_PACZKI"))},
                      {QStringLiteral("WARTOSC"), first ? value : zero},
                      {QStringLiteral("NETTO"), first ? net : zero},
                      {QStringLiteral("PODATEK"), first ? Minus(value, net) : zero},
                      {QStringLiteral("DATA_FAKTURY"), r.value(QStringLiteral("DATA_FAKTURY"))},
                      {QStringLiteral("DATA_WPLYWU"), r.value(QStringLiteral("DATA_WPLYWU"))},
                      {QStringLiteral("DATA_DWP"), r.value(QStringLiteral("DATA_DWP"))},
                      {QStringLiteral("NUMFAK"), r.value(QStringLiteral("NUMFAK"))},
                      {QStringLiteral("KOD"), r.value(QStringLiteral("KOD"))},
                      {QStringLiteral("TERM_ZAPL"), r.value(QStringLiteral("TERM_ZAPL"))},
                      {QStringLiteral("JAKPLACI"), r.value(QStringLiteral("JAKPLACI"))},
                      {QStringLiteral("FV"), r.value(QStringLiteral("FV"))},
                      {QStringLiteral("REJ"), reg_},
                      {QStringLiteral("KLUCZ"), s.key}});
            updateSettlement_->execute();
            first = false;
        }
    }

    // Needs findRow_ open on the found row. Differences in columns outside LP_REJ, WARTOSC, the
    // four dates and kCompared do not by themselves cause an update.
    bool changed(const Record& r) const {
        const auto f = [&](const QString& n) { return findRow_.field(n); };
        if (f(QStringLiteral("LP_REJ")).toInt() != r.value(QStringLiteral("LP_REJ")).toInt()) return true;
        if (!sameAmount(f(QStringLiteral("WARTOSC")), r.value(QStringLiteral("WARTOSC")))) return true;
        for (const char* d : {"TERM_ZAPL", "DATA_FAKTURY", "DATA_WPLYWU", "DATA_DWP"})
            if (!sameDate(f(QLatin1String(d)), r.value(QLatin1String(d)))) return true;
        for (const QString& c : kCompared)
            if (takesPart(c, newRates_) && !sameAmount(f(c), r.value(c))) return true;
        return false;
    }

    // Unlike an invoice that arrives already cancelled, a stored one loses its totals too. Setting
    // ANUL to 1 is what makes take skip this step on the next run.
    void cancelRow(qint64 key) {
        QString sql = QStringLiteral("UPDATE REJZAK SET ANUL=1,WARTOSC=0,NETTO=0,PODATEK=0,DO_OPODAT=0");
        for (const QString& c :
             kRates + kDeductions + QStringList{QStringLiteral("WAR_WNMCU"), QStringLiteral("VAT_WNMCU")})
            if (takesPart(c, newRates_)) sql += u',' + c + QStringLiteral("=0");
        fb::execute(db_, tr_, sql + QStringLiteral(" WHERE NR_PACZKI=:NR_PACZKI "),
                    {{QStringLiteral("NR_PACZKI"), key}});
    }

    // The statement for a mode is built and prepared at its first use and then reused, so its
    // column list must not depend on the record at hand.
    void writeRow(const Record& r, int mode, const QDateTime& now) {
        std::unique_ptr<fb::Query>& q = mode == 1 ? insertRow_ : updateRow_;
        if (!q) {
            QStringList names;
            for (const Mapping& m : mappings()) {
                const QString target = QLatin1String(m.target);
                if (!takesPart(target, newRates_) || names.contains(target)) continue;
                // TRESC is written by the update only.
                if (mode == 1 && target == u"TRESC") continue;
                // These columns are filled by the insert and then left as stored.
                if (mode == 2 && (target == u"OPERATOR" || target == u"KOMPUTER" || target == u"WAR_WNMCU" ||
                                  target == u"VAT_WNMCU" || target == u"ROBR"))
                    continue;
                names << target;
            }
            // Columns that no mapping supplies: the first three come from readRecord, REJ from the
            // run.
            names << QStringLiteral("DATA_DWP") << QStringLiteral("TERM_ZAPL") << QStringLiteral("RF")
                  << QStringLiteral("REJ");
            q = std::make_unique<fb::Query>(db_, tr_);
            if (mode == 1) {
                // Only an insert sets the month and the time of entry, so an update leaves both
                // alone. There NR_PACZKI appears in the WHERE clause instead.
                names << QStringLiteral("NR_PACZKI") << QStringLiteral("ROKMC") << QStringLiteral("ROKMCFK")
                      << QStringLiteral("DATA_WPISU");
                QStringList values;
                for (const QString& n : names)
                    values << u':' + n;
                // The last four columns get literal zeros because the record holds nothing for
                // them.
                q->setSql(QStringLiteral("INSERT INTO REJZAK(") + names.join(u',') +
                          QStringLiteral(",KWOTA_UPUSTU,WAR_BPOTR2,VAT_BPOTR2,NR_PACZKI2) VALUES (") +
                          values.join(u',') + QStringLiteral(",0,0,0,0)"));
            } else {
                QStringList sets;
                for (const QString& n : names)
                    sets << n + QStringLiteral("=:") + n;
                q->setSql(QStringLiteral("UPDATE REJZAK SET ") + sets.join(u',') +
                          QStringLiteral(" WHERE NR_PACZKI=:NR_PACZKI "));
            }
            q->prepare();
        }
        // The register, month and time come from the run, the rest from the record by name. A name
        // the record lacks would be bound as a default-constructed value without any error, so a
        // new column needs an entry in readRecord as well.
        for (const QString& p : q->paramNames()) {
            if (p == u"REJ")
                q->setParam(p, reg_);
            else if (p == u"ROKMC" || p == u"ROKMCFK")
                q->setParam(p, period_);
            else if (p == u"DATA_WPISU")
                q->setParam(p, now);
            else
                q->setParam(p, r.value(p));
        }
        q->execute();
        if (mode == 1)
            log_.noteInsert(static_cast<int>(r.value(QStringLiteral("KOD")).toInt()),
                            r.value(QStringLiteral("DATA_FAKTURY")).toDate(), reg_,
                            r.value(QStringLiteral("NUMFAK")).toString());
    }

    // Creates the single settlement row of an invoice that has none, with its payment columns
    // empty or zero. ROBR is a fixed 1 and NUMPOFAK is blank, whatever the record says.
    void insertSettlement(const Record& r, const QDateTime& now) {
        if (!insertSettlement_) {
            insertSettlement_ = std::make_unique<fb::Query>(db_, tr_);
            insertSettlement_->setSql(QStringLiteral(
                "INSERT INTO ZAPLATY(NR_PACZKI,NR_PACZKI2,KOD,KOD2,DATA_FAKTURY,ROBR,NUMFAK,NUMPOFAK,WARTOSC,"
                "NETTO,PODATEK,DATA_WPLYWU,TRASA,FANO,TERM_ZAPL,JAKPLACI,KOMPUTER,OPERATOR,FV,REJ,IMPORTMK,"
                "WSK_ARCH,ROKMC,DATA_DWP,DATA_WPISU,KAUCJA,ZAPLATA,DATA_ZAPL,NR_KASY,WSK_RATA,KOMP_ZAPL,"
                "DO_KASY,D_KASY,DO_PRZEL,D_PRZEL,KURS,WART_WALUTA,ZAPLATA_WALUTA,KURS_ZAPLATA,ROZNICA_KURS) "
                "VALUES "
                "(:NR_PACZKI,0,:KOD,0,:DATA_FAKTURY,1,:NUMFAK,'',:WARTOSC,:NETTO,:PODATEK,:DATA_WPLYWU,"
                "0,:FANO,:TERM_ZAPL,:JAKPLACI,:KOMPUTER,:OPERATOR,:FV,:REJ,'',0,:ROKMC,:DATA_DWP,:DATA_WPISU,"
                "0,0,:ZERO,0,0,0,' ',:ZERO,' ',:ZERO,0,0,0,0,0)"));
            insertSettlement_->prepare();
        }
        // ZERO is the empty date for the payment, cash and transfer dates. PODATEK is again
        // computed as WARTOSC less NETTO, as in updateSettlements, so the three sums agree.
        for (const QString& p : insertSettlement_->paramNames()) {
            if (p == u"REJ")
                insertSettlement_->setParam(p, reg_);
            else if (p == u"ROKMC")
                insertSettlement_->setParam(p, period_);
            else if (p == u"DATA_WPISU")
                insertSettlement_->setParam(p, now);
            else if (p == u"ZERO")
                insertSettlement_->setParam(p, core::ZeroDate());
            else if (p == u"PODATEK")
                insertSettlement_->setParam(p, Minus(r.value(QStringLiteral("WARTOSC")).toDecimal(),
                                                     r.value(QStringLiteral("NETTO")).toDecimal()));
            else
                insertSettlement_->setParam(p, r.value(p));
        }
        insertSettlement_->execute();
    }

    fb::Database& db_;
    fb::Transaction& tr_;
    int reg_;
    InactiveLog& log_;
    bool newRates_;
    QString period_, previous_, next_;
    // Mutable so that changed(), a const method, can read the fields of the open row.
    mutable fb::Query findRow_;
    fb::Query findSettlement_;
    // Null until first needed. The insert and the update of REJZAK are kept apart because their
    // column lists differ.
    std::unique_ptr<fb::Query> insertRow_, updateRow_, insertSettlement_, updateSettlement_;
};

} // namespace

// For register 3 the file is ZEZAK3.DBF in the folder of the active month. A file that cannot be
// opened gives false before the take-in run starts.
bool ReadDosPurchaseRegister(core::TdmBazaFB& dm, core::TdmZapis& zapis, const QString& dosFolder,
                             int registerNo, const TakeInProgress& progress) {
    TakeOver source(dm);
    source.FolderText = dosFolder;
    source.Source = SourceKind::Dbase;
    source.Letters = DosLetters::Latin;
    const QString relative = source.MonthFolder(core::ActiveMonthNumber()) + QStringLiteral("\\ZEZAK") +
                             QString::number(registerNo) + QStringLiteral(".DBF");
    if (progress.file) progress.file(source.SourceFile(relative).value_or(relative));
    core::LocalTable file;
    if (!source.OpenSourceTable(relative, {}, file)) return false;
    return RunRegisterTakeIn(
        dm, zapis, registerNo, QStringLiteral("REJZAK"), QStringLiteral("Kontrahent nieaktywny"), progress,
        [&](RegisterRun& run) {
            // Checked before the sort and the first row, so an unsuitable file fails while nothing
            // has been written from it.
            if (const auto missing = file.missingColumn(requiredColumns()))
                throw RowFailure(QStringLiteral("Brak kolumny ") + missing->toUpper());
            // Rows are taken, and new keys drawn, by date and then by invoice number, whatever
            // their order in the file.
            if (!file.orderBy(QStringLiteral("DATA, NUMFAK")))
                throw RowFailure(QStringLiteral("Nie można uporządkować pliku wg DATA, NUMFAK"));
            const int termSales = fkSetting(QStringLiteral("TermZaplZakup"));
            const int termRr = fkSetting(QStringLiteral("TermZaplZakupRR"));
            // Made inside the callback because it works on the database and transaction of this
            // run.
            PurchaseRegister work(run.database(), run.transaction(), registerNo, run.log());
            // Taken once, so the rows inserted in one run share the same DATA_WPISU.
            const QDateTime now = QDateTime::currentDateTime();
            for (int r = 0; r < file.rowCount(); ++r) {
                const SourceRow row(file, r, kCp852);
                // Set before the row is read and stored, so the run already knows the invoice
                // number and contractor code if either step throws.
                run.naming(row.dosText(QStringLiteral("NUMFAK")), row.plainText(QStringLiteral("KOD")));
                run.showRow(row.date(QStringLiteral("DATA")).toString(QStringLiteral("dd.MM.yyyy")) +
                                QStringLiteral("  ") + row.plainText(QStringLiteral("KOD")),
                            r + 1, file.rowCount());
                work.take(readRecord(row, termSales, termRr), run.save(), now);
            }
        });
}

// False means the user declined or chose no registers. True means the chosen ones were gone
// through: the result of a single register is not looked at, so one that returns false does not
// hold up those after it.
bool RunPurchaseTakeIn(core::TdmBazaFB& dm, core::TdmZapis& zapis, const QString& dosFolder,
                       const RegisterPicker& pick, const TakeInProgress& progress) {
    if (!core::interaction().confirm(QStringLiteral("Rozpocząć import "))) return false;
    const auto registers = ChooseDosRegisters(dm.IBDatabaseZORV(), QStringLiteral("Z"), pick);
    if (!registers) return false;
    for (int reg : *registers)
        ReadDosPurchaseRegister(dm, zapis, dosFolder, reg, progress);
    ClearActiveContractorLog(dm.IBDatabaseZORV(), kPurchaseLog);
    core::interaction().message(QStringLiteral("Koniec doczytywania"));
    return true;
}

} // namespace takeover::exchange
