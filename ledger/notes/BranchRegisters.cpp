// The take-over of a branch's sales and purchase registers: the invoices of
// the active month copied into REJSPRZ or REJZAK with KOMPUTER 666, and the
// settlement rows of those that are settled created or corrected in ZAPLATY.
#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "ledger/notes/BranchSupport.h"
#include "ledger/notes/BranchTakeOver.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QDateTime>

namespace ledger::notes {

namespace {

using branch::Row;

// Chooses the register table, the file columns read, the mapping of dates and the test for a
// settled invoice.
enum class Side { Sales, Purchases };

// A column of the register row: a bound value, or a constant of the statement.
struct Column {
    // Exactly one of value and constant is used. An empty text in the statement is given as two
    // quotes, which is not an empty string, so the isEmpty() tests still take it for a constant.
    QString name;
    fb::Value value;
    QString constant; // SQL text when not empty
};

// The names serve both the file and the register table, so a column added here must exist in both.
// Sales have 8 columns, or 14 in a period with the new rates; purchases have two more in either
// case.
QStringList vatColumns(Side side) {
    QStringList c = {QStringLiteral("WAR_22"), QStringLiteral("VAT_22"), QStringLiteral("WAR_07"),
                     QStringLiteral("VAT_07"), QStringLiteral("WAR_03"), QStringLiteral("VAT_03"),
                     QStringLiteral("WAR_00"), QStringLiteral("WAR_ZW")};
    if (core::IsNewVatRatesPeriod())
        c << QStringLiteral("WAR_23") << QStringLiteral("VAT_23") << QStringLiteral("WAR_08")
          << QStringLiteral("VAT_08") << QStringLiteral("WAR_05") << QStringLiteral("VAT_05");
    if (side == Side::Purchases) c << QStringLiteral("WAR_06") << QStringLiteral("VAT_06");
    return c;
}

// The file columns each side reads.
QStringList fileColumns(Side side) {
    // KOMPUTER is not listed because a file may come without it; RegisterTakeOver checks for it
    // separately.
    QStringList c = {QStringLiteral("KOD"),       QStringLiteral("PLATNIK"),    QStringLiteral("FANO"),
                     QStringLiteral("NUMFAK"),    QStringLiteral("NUMPOFAK"),   QStringLiteral("DATA"),
                     QStringLiteral("DATADWP"),   QStringLiteral("DATAF"),      QStringLiteral("TERM_ZAP"),
                     QStringLiteral("WARTOSC"),   QStringLiteral("PODATEK"),    QStringLiteral("BEZ_VATU"),
                     QStringLiteral("KO_TRANSP"), QStringLiteral("VAT_TRANSP"), QStringLiteral("WARPRO"),
                     QStringLiteral("OPERATOR"),  QStringLiteral("JAKPLACI"),   QStringLiteral("FV"),
                     QStringLiteral("UNIA"),      QStringLiteral("WSK"),        QStringLiteral("INFO"),
                     QStringLiteral("ANUL"),      QStringLiteral("ROBR")};
    c << vatColumns(side);
    // REJ is needed for sales only, where takeOver picks the rows of one register by it. Purchase
    // rows are not told apart by register.
    if (side == Side::Sales) {
        c << QStringLiteral("TRASA") << QStringLiteral("REJ");
    } else {
        c << QStringLiteral("DATA_POP") << QStringLiteral("TRESC") << QStringLiteral("WAR_BEZPO")
          << QStringLiteral("POTR_BEZP") << QStringLiteral("WAR_ROZL") << QStringLiteral("V_DO_ROZL")
          << QStringLiteral("WAR_B_POTR") << QStringLiteral("VAT_B_POTR") << QStringLiteral("KWOTA_DOST")
          << QStringLiteral("CLO") << QStringLiteral("AKCYZA") << QStringLiteral("POD_IMP")
          << QStringLiteral("KOMANIPUL");
    }
    return c;
}

// The zero date stands for no date and must stay as it is; with days added it would pass for a
// real due date. Otherwise 28 January and 14 days give 11 February.
QDate plusDays(const QDate& d, qint64 days) {
    return d == core::ZeroDate() ? d : d.addDays(days);
}

// GLOBAL integer settings of the due dates of purchases.
int globalInteger(const QString& name) {
    return static_cast<int>(core::ParamStore().ReadInteger(name, 0, core::ScopeGlobal));
}

QDate purchaseDueDate(const Row& row) {
    // Invoices with FV 6 have a setting of their own; the others share TermZaplZakup.
    const int from = row.integer("FV") == 6 ? globalInteger(QStringLiteral("TermZaplZakupRR"))
                                            : globalInteger(QStringLiteral("TermZaplZakup"));
    const qint64 days = row.integer("TERM_ZAP");
    switch (from) {
    // Setting 0 counts from DATADWP, which registerRow stores as the invoice date of a purchase; 1
    // and 2 count from DATA, stored as DATA_WPLYWU. With setting 1, DATA 3 March and TERM_ZAP 14
    // the due date is 17 March. Another setting leaves the invoice without a due date.
    case 0:
        return plusDays(row.date("DATADWP"), days);
    case 1:
    case 2:
        return plusDays(row.date("DATA"), days);
    default:
        return core::ZeroDate();
    }
}

// Lists the columns of one register row with their values. Which columns appear, in what order and
// which are constants may depend on the side and the period but never on the row, because
// writeRegisterRow builds its statement from the first row and reuses it for the rest. KOMPUTER
// gets kBranchMark, which must equal the 666 that removePrevious searches for, or a repeated
// take-over would double the rows.
std::vector<Column> registerRow(Side side, const Row& row, qint64 key, const QString& period, int reg,
                                const QDateTime& now, const QDate& due) {
    const QString empty;
    std::vector<Column> c = {
        {QStringLiteral("NR_PACZKI"), key, {}},
        {QStringLiteral("ROKMC"), period, {}},
        {QStringLiteral("REJ"), reg, {}},
        {QStringLiteral("LP_REJ"), {}, QStringLiteral("0")},
        {QStringLiteral("DATA_WPISU"), now, {}},
        {QStringLiteral("KOMPUTER"), {}, QString::number(kBranchMark)},
        {QStringLiteral("WYBOR"), {}, QStringLiteral("0")},
        {QStringLiteral("KSIEGOWANE"), {}, QStringLiteral("''")},
        {QStringLiteral("KURS"), {}, QStringLiteral("0")},
        {QStringLiteral("WART_WALUTA"), {}, QStringLiteral("0")},
        {QStringLiteral("NETTO_WALUTA"), {}, QStringLiteral("0")},
        {QStringLiteral("SYM_WAL"), {}, QStringLiteral("''")},
        {QStringLiteral("WAR_NP"), {}, QStringLiteral("0")},
        {QStringLiteral("WCZYTANO"), {}, QStringLiteral("0")},
        {QStringLiteral("KOD"), row.integer("KOD"), {}},
        {QStringLiteral("PLATNIK"), row.integer("PLATNIK"), {}},
        {QStringLiteral("NUMFAK"), row.trimmed("NUMFAK"), {}},
        {QStringLiteral("NUMPOFAK"), row.trimmed("NUMPOFAK"), {}},
        {QStringLiteral("NR_DOK"), {}, QStringLiteral("''")},
        {QStringLiteral("DATA_FAKOR"), row.date("DATAF"), {}},
        {QStringLiteral("WARTOSC"), row.money("WARTOSC"), {}},
        {QStringLiteral("PODATEK"), row.money("PODATEK"), {}},
        {QStringLiteral("NETTO"), row.money("BEZ_VATU"), {}},
        {QStringLiteral("TRANSPORT"), row.money("KO_TRANSP"), {}},
        {QStringLiteral("VAT_TRANSPORT"), row.money("VAT_TRANSP"), {}},
        {QStringLiteral("KWOTA_UPUSTU"), row.money("WARPRO"), {}},
        {QStringLiteral("OPERATOR"), row.trimmed("OPERATOR"), {}},
        {QStringLiteral("JAKPLACI"), row.integer("JAKPLACI"), {}},
        {QStringLiteral("FV"), row.integer("FV"), {}},
        {QStringLiteral("STATUS_UE"), row.integer("UNIA"), {}},
        {QStringLiteral("ANUL"), row.integer("ANUL"), {}},
    };
    // The bytes made by toLatin1() live until the end of the statement, long enough for money() to
    // read the name. Don't keep the pointer beyond it.
    for (const QString& v : vatColumns(side))
        c.push_back({v, row.money(v.toLatin1().constData()), {}});
    // add makes a bound parameter, while constant puts its SQL text straight into the statement. A
    // value that differs between rows must go through add, or every row would get that of the
    // first.
    const auto add = [&](const char* name, const fb::Value& v) { c.push_back({QLatin1String(name), v, {}}); };
    const auto constant = [&](const char* name, const char* sql) {
        c.push_back({QLatin1String(name), {}, QLatin1String(sql)});
    };
    if (side == Side::Sales) {
        // An invoice with FV 3 is stored with fixed codes in place of the file's. A row with FV 3,
        // ROBR 1 and FANO 120 is written with ROBR 8, FANO 0 and RF 8; with another FV it would
        // keep 1 and 120 and get RF 0.
        const bool three = row.integer("FV") == 3;
        add("TRASA", row.integer("TRASA"));
        constant("TRASA_LOG", "0");
        constant("KOD2", "0");
        add("ROBR", three ? 8 : row.integer("ROBR"));
        add("FANO", three ? 0 : row.integer("FANO"));
        add("RF", three ? 8 : 0);
        constant("NR_ZAMOW", "''");
        // For sales DATA is the invoice date and DATADWP fills both other dates. Purchases below
        // have the two the other way round.
        add("DATA_FAKTURY", row.date("DATA"));
        add("DATA_WPLYWU", row.date("DATADWP"));
        add("DATA_DWP", row.date("DATADWP"));
        add("TERM_ZAPL", due);
        add("DATA_POP", row.date("DATA"));
        constant("KAUCJA", "0");
        constant("ZRODLO", "0");
        constant("RC", "0");
        constant("TABELA_KURS", "''");
        add("WSK", row.integer("WSK"));
        constant("SR_TRANS", "''");
        add("TRESC", row.trimmed("INFO"));
        constant("TEKST", "''");
    } else {
        constant("TRASA", "0");
        constant("ROBR", "1");
        add("FANO", row.integer("FANO"));
        // The file's WSK survives only as this 1 or 2, since the WSK column of a purchase is
        // always 7. takeOver reads the file's WSK itself to see whether the invoice is settled.
        add("RF", row.integer("WSK") != 0 ? 2 : 1);
        // DATA, by which takeOver picks the month, becomes the date of receipt here. An invoice
        // dated 30 January and received on 2 February is therefore taken over with February.
        add("DATA_FAKTURY", row.date("DATADWP"));
        add("DATA_WPLYWU", row.date("DATA"));
        add("DATA_DWP", row.date("DATA"));
        add("TERM_ZAPL", due);
        add("DATA_POP", row.date("DATA_POP"));
        constant("WSK", "7");
        add("SR_TRANS", row.trimmed("INFO"));
        add("TRESC", row.trimmed("TRESC"));
        // Each pair is the register's column followed by the file column that fills it; all are
        // amounts.
        for (const auto& [to, from] :
             {std::pair{"WAR_POTR_BEZPO", "WAR_BEZPO"}, std::pair{"VAT_POTR_BEZPO", "POTR_BEZP"},
              std::pair{"WAR_DO_ROZLICZ", "WAR_ROZL"}, std::pair{"VAT_DO_ROZLICZ", "V_DO_ROZL"},
              std::pair{"WAR_BEZ_POTRAC", "WAR_B_POTR"}, std::pair{"VAT_BEZ_POTRAC", "VAT_B_POTR"},
              std::pair{"KWOTA_DOSTAWCY", "KWOTA_DOST"}, std::pair{"CLO", "CLO"},
              std::pair{"AKCYZA", "AKCYZA"}, std::pair{"POD_IMPORT", "POD_IMP"},
              std::pair{"KOSZTY_MANIPUL", "KOMANIPUL"}})
            add(to, row.money(from));
        for (const char* zero : {"WAR_WNMCU", "VAT_WNMCU", "WAR_BPOTR2", "VAT_BPOTR2"})
            constant(zero, "0");
    }
    return c;
}

// Does the database work of one take-over within one save. removePrevious must run first, then
// writeRegisterRow for each row and settle for those that are settled. It holds references into
// the save and must not outlive it.
class RegisterTakeOver {
public:
    // The file is used here only to learn whether it has a KOMPUTER column; rows are handed to the
    // methods one by one.
    RegisterTakeOver(core::TdmBazaFB& dm, core::Save& save, Side side, int reg, const core::LocalTable& file)
        : dm_(dm), db_(save.database()), tr_(save.transaction()), side_(side), reg_(reg),
          fileHasStation_(file.hasColumn(QStringLiteral("KOMPUTER"))) {}

    // What the previous take-over of the register and month wrote goes;
    // settlement rows with payments stay, their values zeroed until corrected.
    void removePrevious(const QString& period) {
        // Register rows are found by period, register and mark, so rows entered at the head office
        // under another KOMPUTER are untouched.
        const QString table = side_ == Side::Sales ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK");
        fb::execute(db_, tr_,
                    QStringLiteral("DELETE FROM ") + table +
                        QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ AND KOMPUTER=666"),
                    {{QStringLiteral("ROKMC"), period}, {QStringLiteral("REJ"), reg_}});
        // Settlement rows are found by date instead of ROKMC. The column is the one in which
        // settle puts DATA, for purchases with ROBR 1 and for sales with another ROBR, so the
        // range matches the month filter on the file. In the condition below, IS DISTINCT FROM
        // also lets through rows whose DOW_ZAPL is NULL, which a plain <> would leave out.
        const QString date =
            side_ == Side::Sales ? QStringLiteral("DATA_FAKTURY") : QStringLiteral("DATA_WPLYWU");
        // Compensation rows of the settlement run share the mark but are not the take-over's.
        const QString own =
            QStringLiteral(" WHERE REJ=:REJ AND ") + date + QStringLiteral(">=:D1 AND ") + date +
            QStringLiteral("<=:D2 and Komputer=666 AND DOW_ZAPL IS DISTINCT FROM 'KOMPENSATA'");
        const fb::Params month{{QStringLiteral("REJ"), reg_},
                               {QStringLiteral("D1"), branch::MonthFirst()},
                               {QStringLiteral("D2"), branch::MonthLast()}};
        // The zeroing must come before the delete, which looks for WARTOSC=0. A row of 100.00 with
        // nothing paid is zeroed and then deleted; one with 40.00 paid is zeroed and kept, and
        // gets its value back when settle meets the invoice. If the invoice is no longer in the
        // file, the paid row remains at zero.
        fb::execute(db_, tr_, QStringLiteral("UPDATE ZAPLATY SET WARTOSC=0,NETTO=0,PODATEK=0") + own, month);
        fb::execute(db_, tr_,
                    QStringLiteral("DELETE FROM ZAPLATY") + own +
                        QStringLiteral(" AND ZAPLATA=0 AND WARTOSC=0"),
                    month);
    }

    void writeRegisterRow(const std::vector<Column>& columns) {
        // Built from the first row and prepared once. Later rows supply only values, so their
        // columns must match those of the first.
        if (!insert_) {
            QStringList names, values;
            for (const Column& c : columns) {
                names << c.name;
                values << (c.constant.isEmpty() ? u':' + c.name : c.constant);
            }
            insert_ = std::make_unique<fb::Query>(db_, tr_);
            insert_->setSql(QStringLiteral("INSERT INTO ") +
                            (side_ == Side::Sales ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK")) +
                            QStringLiteral(" (") + names.join(u',') + QStringLiteral(") VALUES (") +
                            values.join(u',') + u')');
            insert_->prepare();
        }
        fb::Params values;
        // Constants are already part of the SQL text and have no parameter to bind.
        for (const Column& c : columns)
            if (c.constant.isEmpty()) values.append({c.name, c.value});
        fb::bind(*insert_, values);
        insert_->execute();
    }

    // Creates or corrects the settlement rows of the row's invoice, due on x.
    void settle(const Row& row, const QDate& x, const QDateTime& now, const QString& period) {
        // A ROBR of 9 in the file is kept in ZAPLATY as 2; other values pass unchanged. The file's
        // own value is still needed below to decide who settles.
        const qint64 fileRobr = row.integer("ROBR");
        const qint64 p = fileRobr == 9 ? 2 : fileRobr;
        // With ROBR 1 the invoice date is DATADWP and the date of receipt DATA, as registerRow has
        // it for purchases; otherwise they change places, as for sales.
        const QDate a = p == 1 ? row.date("DATADWP") : row.date("DATA");
        const QDate b = p == 1 ? row.date("DATA") : row.date("DATADWP");
        const qint64 kod = row.integer("KOD");
        const qint64 payer = row.integer("PLATNIK");
        // The payer settles only when the file itself says ROBR 2 and names one. KOD 15 with
        // PLATNIK 40 is then written as KOD 40 and KOD2 15. With PLATNIK 0, or with ROBR 9, which
        // only p turns into 2, the row stays with contractor 15.
        const qint64 q = fileRobr == 2 && payer != 0 ? payer : kod;
        const QString n = row.trimmed("NUMFAK");
        const core::Money value = row.money("WARTOSC");
        const core::Money net = row.money("BEZ_VATU");
        // The rows are looked for under the contractor who settles, where they
        // were written: a payer's invoice is found again on the next reading.
        const fb::Params invoice{{QStringLiteral("KOD"), q},
                                 {QStringLiteral("ROBR"), p},
                                 {QStringLiteral("DATA_FAKTURY"), a},
                                 {QStringLiteral("NUMFAK"), n}};
        // Shared by the summary and by the list of keys, so that what is compared and what is
        // corrected are the same rows.
        const QString where = QStringLiteral(
            " FROM ZAPLATY WHERE KOD=:KOD AND ROBR=:ROBR AND DATA_FAKTURY=:DATA_FAKTURY AND NUMFAK=:NUMFAK ");
        // An invoice may have several settlement rows, so their values are summed. KOD and NUMFAK
        // are fixed by the condition, which leaves at most one group. The result is read by
        // position below, from 0 for KOD to 7 for WARTOSC, so a change in the select list must be
        // followed there.
        const auto found = fb::readRow(
            db_, tr_,
            QStringLiteral(
                "select KOD,NUMFAK,MAX(KOD2) As KOD2,MAX(DATA_FAKTURY) AS DATA_FAKTURY, "
                "MAX(DATA_WPLYWU) As DATA_WPLYWU,MAX(JAKPLACI) As JAKPLACI,MAX(TERM_ZAPL) As TERM_ZAPL,"
                "SUM(WARTOSC) As WARTOSC") +
                where + QStringLiteral("GROUP BY KOD,NUMFAK"),
            invoice);
        // Used only when existing rows are corrected; the insert at the end writes 666 directly.
        const qint64 station = fileHasStation_ ? row.integer("KOMPUTER") : kBranchMark;
        if (found && found->at(0).toInt() == q) {
            // Nothing is written when dates, payment method and total value already agree. Fields
            // outside this comparison, such as NETTO or OPERATOR, do not cause a correction by
            // themselves. A row zeroed by removePrevious differs in value, unless the invoice
            // itself is worth zero, and so goes on to the update.
            if (found->at(1).toString().trimmed() == n && found->at(4).toDate() == b &&
                found->at(6).toDate() == x && found->at(5).toInt() == row.integer("JAKPLACI") &&
                found->at(7).toMoney() == value && found->at(3).toDate() == a)
                return;
            const QList<fb::Value> keys =
                fb::readColumn(db_, tr_, QStringLiteral("select KLUCZ") + where, invoice);
            fb::Query update(db_, tr_);
            // ZAPLATA and the other payment columns are deliberately absent from this list:
            // payments already entered must survive the correction.
            update.setSql(QStringLiteral(
                "UPDATE ZAPLATY SET KOD=:KOD,KOD2=:KOD2,DATA_FAKTURY=:DATA_FAKTURY,ROBR=:ROBR,NUMFAK=:NUMFAK,"
                " WARTOSC=:WARTOSC,NETTO=:NETTO,PODATEK=:PODATEK,DATA_WPLYWU=:DATA_WPLYWU,TRASA=:TRASA,"
                " NUMPOFAK=:NUMPOFAK,FANO=:FANO,WCZYTANO=2,TERM_ZAPL=:TERM_ZAPL,JAKPLACI=:JAKPLACI,"
                "KOMPUTER=:KOMPUTER,OPERATOR=:OPERATOR,FV=:FV,REJ=:REJ WHERE KLUCZ=:KLUCZ"));
            update.prepare();
            // The first key gets the whole invoice and the others get zeros, so the sum stays
            // right. For an invoice of 123.00 with net 100.00 spread over three rows, the first
            // gets 123.00, 100.00 and tax 23.00. The next comparison again adds up to 123.00.
            bool first = true;
            for (const fb::Value& key : keys) {
                fb::bind(update, {{QStringLiteral("KOD"), q},
                                  {QStringLiteral("KOD2"), kod},
                                  {QStringLiteral("DATA_FAKTURY"), a},
                                  {QStringLiteral("ROBR"), p},
                                  {QStringLiteral("NUMFAK"), n},
                                  {QStringLiteral("WARTOSC"), first ? value : core::Money{}},
                                  {QStringLiteral("NETTO"), first ? net : core::Money{}},
                                  {QStringLiteral("PODATEK"), first ? value - net : core::Money{}},
                                  {QStringLiteral("DATA_WPLYWU"), b},
                                  {QStringLiteral("TRASA"), row.integer("TRASA")},
                                  {QStringLiteral("NUMPOFAK"), row.trimmed("NUMPOFAK")},
                                  {QStringLiteral("FANO"), row.integer("FANO")},
                                  {QStringLiteral("TERM_ZAPL"), x},
                                  {QStringLiteral("JAKPLACI"), row.integer("JAKPLACI")},
                                  {QStringLiteral("KOMPUTER"), station},
                                  {QStringLiteral("OPERATOR"), row.trimmed("OPERATOR")},
                                  {QStringLiteral("FV"), row.integer("FV")},
                                  {QStringLiteral("REJ"), reg_},
                                  {QStringLiteral("KLUCZ"), key}});
                update.execute();
                first = false;
            }
            return;
        }
        // Reached only when the invoice has no settlement row yet. ZAPLATA starts at 0, which lets
        // removePrevious delete the row next time unless a payment has been entered. DATA_DWP
        // repeats the date of receipt, and ZERO fills the three dates of payment and transfer,
        // each bound once by name.
        fb::execute(
            db_, tr_,
            QStringLiteral(
                "INSERT INTO "
                "ZAPLATY(NR_PACZKI,NR_PACZKI2,KOD,KOD2,DATA_FAKTURY,ROBR,NUMFAK,WARTOSC,NETTO,PODATEK,"
                "TRASA,NUMPOFAK,FANO,JAKPLACI,OPERATOR,FV,DATA_WPLYWU,DATA_DWP,TERM_ZAPL,KOMPUTER,REJ,WSK_"
                "ARCH,"
                "ROKMC,KAUCJA,ZAPLATA,DATA_ZAPL,DOW_ZAPL,NR_KASY,WSK_RATA,KOMP_ZAPL,DO_KASY,D_KASY,DO_PRZEL,"
                "D_PRZEL,KURS,WART_WALUTA,ZAPLATA_WALUTA,KURS_ZAPLATA,ROZNICA_KURS,WCZYTANO,DATA_WPISU) "
                "VALUES "
                "(0,0,:KOD,:KOD2,:DATA_FAKTURY,:ROBR,:NUMFAK,:WARTOSC,:NETTO,:PODATEK,:TRASA,:NUMPOFAK,:FANO,"
                ":JAKPLACI,:OPERATOR,:FV,:DATA_WPLYWU,:DATA_WPLYWU,:TERM_ZAPL,666,:REJ,0,:ROKMC,0,0,:ZERO,'',"
                "0,0,0,"
                "' ',:ZERO,' ',:ZERO,0,0,0,0,0,2,:DATA_WPISU)"),
            {{QStringLiteral("KOD"), q},
             {QStringLiteral("KOD2"), kod},
             {QStringLiteral("DATA_FAKTURY"), a},
             {QStringLiteral("ROBR"), p},
             {QStringLiteral("NUMFAK"), n},
             {QStringLiteral("WARTOSC"), value},
             {QStringLiteral("NETTO"), net},
             {QStringLiteral("PODATEK"), row.money("PODATEK")},
             {QStringLiteral("TRASA"), row.integer("TRASA")},
             {QStringLiteral("NUMPOFAK"), row.trimmed("NUMPOFAK")},
             {QStringLiteral("FANO"), row.integer("FANO")},
             {QStringLiteral("JAKPLACI"), row.integer("JAKPLACI")},
             {QStringLiteral("OPERATOR"), row.trimmed("OPERATOR")},
             {QStringLiteral("FV"), row.integer("FV")},
             {QStringLiteral("DATA_WPLYWU"), b},
             {QStringLiteral("TERM_ZAPL"), x},
             {QStringLiteral("REJ"), reg_},
             {QStringLiteral("ROKMC"), period},
             {QStringLiteral("ZERO"), core::ZeroDate()},
             // The settlement row is entered when the register rows are.
             {QStringLiteral("DATA_WPISU"), now}});
    }

private:
    core::TdmBazaFB& dm_;
    fb::Database& db_;
    fb::Transaction& tr_;
    Side side_;
    int reg_;
    bool fileHasStation_;
    // Empty until the first register row arrives, because the column list is known only then.
    std::unique_ptr<fb::Query> insert_;
};

// The common course of both take-overs: open the file, narrow it to the month, then replace the
// register and its settlements within one save. The result is false when the file cannot be
// opened, otherwise what RunSave returns.
bool takeOver(core::TdmBazaFB& dm, core::TdmZapis& zapis, const NoteEntry& entry, const QString& path,
              Side side) {
    const bool sales = side == Side::Sales;
    core::WaitNote wait(sales ? QStringLiteral("SPRZEDAZ->CENTRALA") : QStringLiteral("ZAKUP->CENTRALA  "));
    core::LocalTable file;
    if (!branch::OpenFileWithColumns(file, path, fileColumns(side), wait)) return false;
    const int reg = entry.REJ;
    const QDate d1 = branch::MonthFirst(), d2 = branch::MonthLast();
    // Both ends of the month are included. A sales row must also carry the register of the chosen
    // entry; purchase rows of the month all go into that register, whatever the file says.
    file.filter([&](const core::LocalTable& t, int r) {
        const Row row{t, r};
        const QDate date = row.date("DATA");
        if (date < d1 || date > d2) return false;
        return !sales || core::StrToIntSafe(row.text("REJ").trimmed()) == reg;
    });
    file.orderBy(QStringLiteral("DATA"));
    const QString period = core::ActivePeriod();
    const bool committed = zapis.RunSave([&](core::Save& save) {
        // Must stand before removePrevious, so that a closed period loses none of its rows.
        save.refuseClosed(period);
        RegisterTakeOver work(dm, save, side, reg, file);
        // Has to finish before the loop, since it deletes by the same mark that the new rows
        // carry.
        work.removePrevious(period);
        // Taken once, so all rows of one take-over share the same time of entry.
        const QDateTime now = QDateTime::currentDateTime();
        for (int r = 0; r < file.rowCount(); ++r) {
            const Row row{file, r};
            const QString invoice = row.trimmed("NUMFAK");
            wait.setText(sales ? QStringLiteral("SPRZEDAZ->CENTRALA:") + row.text("NUMFAK") +
                                     QStringLiteral("  ") + branch::ShortDate(row.date("DATA")) +
                                     QStringLiteral(" REJ:") + QString::number(reg)
                               : QStringLiteral("ZAKUP->CENTRALA:") + row.text("NUMFAK"));
            core::interaction().processEvents();
            // Worked out once and passed to both writers, so the register and the settlement show
            // the same due date.
            const QDate due =
                sales ? plusDays(row.date("DATA"), row.integer("TERM_ZAP")) : purchaseDueDate(row);
            try {
                // Each register row gets a fresh key from NewKey() for NR_PACZKI, including rows
                // that replace those of an earlier take-over.
                work.writeRegisterRow(registerRow(side, row, dm.NewKey(), period, reg, now, due));
            } catch (const fb::Error& e) {
                // Conflicts and timeouts go up to RunSave. Another error drops the whole save, the
                // removal of the previous rows included, so the register stays as it was before.
                if (e.isUpdateConflict() || e.isLockTimeout()) throw;
                zapis.AbandonSave();
                wait.close();
                core::interaction().message(e.text() + u'\n' +
                                            (sales ? QStringLiteral("Blad INSERT do REJSPRZ:")
                                                   : QStringLiteral("INSERT ZAKUP->CENTRALA:")) +
                                            invoice);
                return;
            }
            // Sales are settled with ROBR 2 or FV 3, purchases with WSK 9. The file's values are
            // tested, not the codes registerRow puts in their place, so an FV 3 sale stored with
            // ROBR 8 still qualifies.
            const bool settled =
                sales ? row.integer("ROBR") == 2 || row.integer("FV") == 3 : row.integer("WSK") == 9;
            // Other invoices have only their register row.
            if (!settled) continue;
            try {
                work.settle(row, due, now, period);
            } catch (const fb::Error& e) {
                // The register row of this invoice was written in the same save and is given up
                // along with its settlement.
                if (e.isUpdateConflict() || e.isLockTimeout()) throw;
                zapis.AbandonSave();
                return;
            }
        }
    });
    return committed;
}

} // namespace

// The register number in entry both selects the rows of the file and marks what is written.
bool TakeOverSales(core::TdmBazaFB& dm, core::TdmZapis& zapis, const NoteEntry& entry, const QString& path) {
    return takeOver(dm, zapis, entry, path, Side::Sales);
}

// Here the register number in entry only marks what is written and removed; it does not select
// rows of the file.
bool TakeOverPurchases(core::TdmBazaFB& dm, core::TdmZapis& zapis, const NoteEntry& entry,
                       const QString& path) {
    return takeOver(dm, zapis, entry, path, Side::Purchases);
}

} // namespace ledger::notes
