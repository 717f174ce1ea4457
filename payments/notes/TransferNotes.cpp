/*
 * Enters, books, corrects and deletes transfer-payment notes. A note lives in TRANSFER as one
 * header row (TYP=1) and its line rows (TYP=2), with KS=1 on booked rows; booking carries both
 * into the year's FK_ ledger table, the monthly balances and the ZAPLATY settlement rows. Lines
 * are entered under a scratch package number, and BookNote then draws a real key, writes the
 * header and moves the lines to it. NoteWork does the ledger and most of the settlement work
 * inside one RunSave, finding earlier bookings again by package, contractor and document number.
 * The list and picker functions at the end feed the screens from the same tables.
 */
#include "payments/notes/TransferNotes.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"
#include "platform/db/ValueOf.h"

#include <map>

namespace payments::notes {

using core::Money;

namespace {

// The messages hold Polish letters, so the literals are decoded as UTF-8 and not as Latin-1.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// What a booking needs of a contractor, read in the save's transaction.
struct ContractorTerms {
    // The term is a number of days added to the invoice date to get the due date. The other two
    // are copied into JAKPLACI and FV of the partner's settlement item.
    int term = 0, jakplaci = 0, vat = 0;
};

// A contractor missing from KARTOD gives zeros rather than an error, so the due date of its rows
// equals the invoice date.
ContractorTerms readTerms(fb::Database& db, fb::Transaction& tr, int kod) {
    ContractorTerms t;
    const auto row =
        fb::readRow(db, tr, QStringLiteral("SELECT TERM_ZAPL, JAKPLACI, VAT FROM KARTOD WHERE KOD=:KOD"),
                    {{QStringLiteral("KOD"), kod}});
    if (row) {
        t.term = fb::intValue(row->at(0));
        t.jakplaci = fb::intValue(row->at(1));
        t.vat = fb::intValue(row->at(2));
    }
    return t;
}

// The terms of each contractor, read once per booking.
class TermsCache {
public:
    // Looks in the map first and reads KARTOD on a miss. The zeros of a missing contractor are
    // stored too, so a note with twenty lines of one contractor costs one query.
    ContractorTerms operator()(fb::Database& db, fb::Transaction& tr, int kod) {
        const auto it = terms_.find(kod);
        if (it != terms_.end()) return it->second;
        return terms_.emplace(kod, readTerms(db, tr, kod)).first->second;
    }

private:
    // BookNote makes the cache inside the save body, so the terms don't outlive the transaction
    // they were read in.
    std::map<int, ContractorTerms> terms_;
};

// One row of the note as it is booked: the header or a line.
struct BookedRow {
    // For the header row this is the partner's code, for a line the contractor of the invoice.
    int kod = 0;
    QString document; // NUMFAK of the ledger line
    QString account;
    QDate invoiceDate;
    Sides sides;
};

// The state of one booking, deletion or correction inside its save.
class NoteWork {
public:
    // Year and period are taken once here, so every new row of one save lands in the same period.
    // The object keeps references to the save's database and transaction and must not outlive the
    // save body. The package must be the number the rows are stored under, since the lookups below
    // depend on it.
    NoteWork(core::Save& save, int package)
        : save_(save), db_(save.database()), tr_(save.transaction()), package_(package),
          year_(core::GetActiveYear()), period_(core::ActivePeriod()) {
        // A table name can't be bound as a parameter, so the year goes through checkedYear before
        // it is joined into the SQL text.
        fk_ = QStringLiteral("FK_") + core::checkedYear(db_, tr_, year_);
    }

    // The ledger line of a row of the note: key, period, account, debit, credit.
    struct Ledger {
        // KLUCZ of the row; updates and deletes go by it, not by the search values.
        qint64 key = 0;
        QString period, account;
        Money debit, credit;
    };
    // Package, contractor and document number together identify a booked row. The header is found
    // the same way, with the partner as KOD and the note number as NUMFAK. The search covers the
    // table of the active year, and nullopt means the row has not been booked there.
    std::optional<Ledger> findLedger(int kod, const QString& document) {
        const auto row =
            fb::readRow(db_, tr_,
                        QStringLiteral("SELECT KLUCZ, ROKMC, KONTO, KWOTA_WN, KWOTA_MA FROM ") + fk_ +
                            QStringLiteral(" WHERE NR_PACZKI=:NR_PACZKI AND KOD=:KOD AND NUMFAK=:NUMFAK"),
                        {{QStringLiteral("NR_PACZKI"), package_},
                         {QStringLiteral("KOD"), kod},
                         {QStringLiteral("NUMFAK"), document}});
        if (!row) return std::nullopt;
        Ledger l;
        l.key = row->at(0).toInt();
        l.period = fb::trimmedText(row->at(1));
        l.account = fb::trimmedText(row->at(2));
        l.debit = row->at(3).toMoney();
        l.credit = row->at(4).toMoney();
        return l;
    }

    // Sets a ledger line's amounts, moving its monthly balance with them.
    void rewriteLedger(const Ledger& l, const Sides& s) {
        // The closed-period check uses the period the line was booked in, which may differ from
        // the active one, and comes before any change. The balance first loses the old amounts and
        // gets the new ones after the update: a debit of 100 corrected to 80 gives -100, then +80,
        // so the month drops by 20. Account and period stay as booked.
        save_.refuseClosed(l.period);
        save_.addToMonthBalance(year_, l.period, 1, l.account, -l.debit, -l.credit);
        fb::execute(db_, tr_,
                    QStringLiteral("UPDATE ") + fk_ +
                        QStringLiteral(" SET KWOTA_WN=:WN, KWOTA_MA=:MA WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("WN"), s.debit},
                     {QStringLiteral("MA"), s.credit},
                     {QStringLiteral("KLUCZ"), l.key}});
        save_.addToMonthBalance(year_, l.period, 1, l.account, s.debit, s.credit);
    }

    // Takes a ledger line out of its monthly balance and deletes it.
    void removeLedger(const Ledger& l) {
        // The amounts subtracted are those read by findLedger, so the Ledger must be fresh from
        // the same save. Removing the row without this step would leave its amounts in the monthly
        // balance.
        save_.refuseClosed(l.period);
        save_.addToMonthBalance(year_, l.period, 1, l.account, -l.debit, -l.credit);
        fb::execute(db_, tr_, QStringLiteral("DELETE FROM ") + fk_ + QStringLiteral(" WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), l.key}});
    }

    // The ledger line of a row: rewritten when the note booked it before, else
    // added at the register's next position of the active period.
    void bookLedger(const NoteHeader& h, const BookedRow& r, const ContractorTerms& terms) {
        // When a note is booked again its header already has a ledger line. Rewriting that line
        // keeps its register position and avoids a second entry for the same document.
        if (const auto found = findLedger(r.kod, r.document)) {
            rewriteLedger(*found, r.sides);
            return;
        }
        // Tells nextPosition where to find the highest position used so far in this register and
        // period.
        core::PositionSource positions;
        positions.statements.append(
            {QStringLiteral("SELECT MAX(LP_REJ) FROM ") + fk_ +
                 QStringLiteral(" WHERE ROKMC=:PROKMC AND REJ=:PREJ"),
             {{QStringLiteral("PROKMC"), period_}, {QStringLiteral("PREJ"), h.registerNo}}});
        // The register stays locked until the save ends: later rows follow the first position drawn.
        const int lp = lastPosition_ > 0 ? ++lastPosition_
                                         : (lastPosition_ = save_.nextPosition(h.registerNo, positions));
        // DATA is the date of the note, while DATA_FAKTURY and the due date follow the row's own
        // invoice: an invoice of 10 March with a 14-day term falls due on 24 March. NR_PACZKI, KOD
        // and NUMFAK must be stored exactly as findLedger looks for them, or a later correction or
        // deletion would miss the row.
        fb::execute(
            db_, tr_,
            QStringLiteral("INSERT INTO ") + fk_ +
                QStringLiteral(
                    " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, TYP_FK, "
                    "NR_DOWODU, NUMFAK, NUMPOFAK, NR_DOK, ZLECENIE, DATA, DATA_FAKTURY, DATA_WPLYWU, "
                    "DATA_FAKOR, "
                    "DATA_ZAPL, TERM_ZAPL, DATA_WPISU, TRESC, KOD, KOMPUTER, OPERATOR, KOL_REJ, NR_PACZKI, "
                    "WSK, "
                    "ROBR, SYMBOL_DOK, RODZ_REK) VALUES (:ROKMC, :REJ, :LP_REJ, :KONTO, :WN, :MA, 0, 0, '', "
                    "'1', "
                    ":NR_DOWODU, :NUMFAK, '', '', 'TP', :DATA, :DATA_FAKTURY, :DATA_FAKTURY, :NODATE, "
                    ":NODATE, "
                    ":TERM_ZAPL, CURRENT_TIMESTAMP, :TRESC, :KOD, :KOMPUTER, CURRENT_USER, 0, :NR_PACZKI, 0, "
                    ":ROBR, "
                    "'PK', 0)"),
            {{QStringLiteral("ROKMC"), period_},
             {QStringLiteral("REJ"), h.registerNo},
             {QStringLiteral("LP_REJ"), lp},
             {QStringLiteral("KONTO"), r.account},
             {QStringLiteral("WN"), r.sides.debit},
             {QStringLiteral("MA"), r.sides.credit},
             {QStringLiteral("NR_DOWODU"), h.noteNo},
             {QStringLiteral("NUMFAK"), r.document},
             {QStringLiteral("DATA"), h.noteDate},
             {QStringLiteral("DATA_FAKTURY"), r.invoiceDate},
             {QStringLiteral("NODATE"), core::ZeroDate()},
             {QStringLiteral("TERM_ZAPL"), r.invoiceDate.addDays(terms.term)},
             {QStringLiteral("TRESC"), S("Transfer płatności")},
             {QStringLiteral("KOD"), r.kod},
             {QStringLiteral("KOMPUTER"), core::g().SessionNumber},
             {QStringLiteral("NR_PACZKI"), package_},
             {QStringLiteral("ROBR"), r.sides.robr}});
        // Must stay paired with the insert above: rewriteLedger and removeLedger later subtract
        // the same amounts from the same year, period and account.
        save_.addToMonthBalance(year_, period_, 1, r.account, r.sides.debit, r.sides.credit);
    }

    // The partner's settlement item of the note.
    void bookPartnerItem(const NoteHeader& h, int partner, const ContractorTerms& terms) {
        // The date and PACZKA_TP belong to the key so that a document of the same number from
        // another day or another note is left alone.
        const fb::Params key{{QStringLiteral("NUMFAK"), h.noteNo},
                             {QStringLiteral("KOD"), partner},
                             {QStringLiteral("DATA_FAKTURY"), h.noteDate},
                             {QStringLiteral("PACZKA_TP"), package_}};
        const QString where = QStringLiteral(
            " WHERE NUMFAK=:NUMFAK AND KOD=:KOD AND DATA_FAKTURY=:DATA_FAKTURY AND PACZKA_TP=:PACZKA_TP");
        // A non-zero WARTOSC tells the partner's item from a payment row, which bookPayment
        // inserts with value 0. If the item exists from an earlier booking, only its value and the
        // TP mark are written.
        if (fb::exists(db_, tr_,
                       QStringLiteral("SELECT KLUCZ FROM ZAPLATY") + where +
                           QStringLiteral(" AND WARTOSC<>0"),
                       key)) {
            fb::Params p = key;
            p.append({QStringLiteral("WARTOSC"), h.amount});
            fb::execute(db_, tr_,
                        QStringLiteral("UPDATE ZAPLATY SET WARTOSC=:WARTOSC, TP=1") + where +
                            QStringLiteral(" AND WARTOSC<>0"),
                        p);
            return;
        }
        // The item starts with the note's amount as its value and nothing paid. The package goes
        // into both NR_PACZKI and PACZKA_TP; the second is what undoHeader searches by. Its ROBR
        // comes from HeaderSides, so it agrees with the header's ledger line.
        fb::execute(
            db_, tr_,
            QStringLiteral(
                "INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, KOD2, ROBR, TRASA, NUMFAK, NUMPOFAK, "
                "DATA_FAKTURY, "
                "DATA_WPLYWU, DATA_DWP, DATA_WPISU, TERM_ZAPL, WARTOSC, NETTO, PODATEK, ZAPLATA, DATA_ZAPL, "
                "DOW_ZAPL, "
                "NR_KASY, NR_PACZKI2, KONTO, KOMPUTER, OPERATOR, JAKPLACI, FV, FANO, WART_WALUTA, KURS, "
                "ROZNICA_KURS, ZAPLATA_WALUTA, KURS_ZAPLATA, SYM_WAL, WSK_ARCH, STATUS, D_PRZEL, D_KASY, "
                "DO_KASY, "
                "DO_PRZEL, TP, PACZKA_TP) VALUES (:PACZKA_TP, :ROKMC, :REJ, :KOD, 0, :ROBR, 0, :NUMFAK, '', "
                ":DATA_FAKTURY, :DATA_FAKTURY, :DATA_FAKTURY, CURRENT_TIMESTAMP, :TERM_ZAPL, :WARTOSC, 0, 0, "
                "0, "
                ":NODATE, '', 0, 0, :KONTO, :KOMPUTER, CURRENT_USER, :JAKPLACI, :FV, 66, 0, 0, 0, 0, 0, '', "
                "0, '', "
                ":NODATE, :NODATE, 'X', 'X', 1, :PACZKA_TP)"),
            {{QStringLiteral("PACZKA_TP"), package_},
             {QStringLiteral("ROKMC"), period_},
             {QStringLiteral("REJ"), h.registerNo},
             {QStringLiteral("KOD"), partner},
             {QStringLiteral("ROBR"), HeaderSides(h.side, h.amount).robr},
             {QStringLiteral("NUMFAK"), h.noteNo},
             {QStringLiteral("DATA_FAKTURY"), h.noteDate},
             {QStringLiteral("TERM_ZAPL"), h.noteDate.addDays(terms.term)},
             {QStringLiteral("WARTOSC"), h.amount},
             {QStringLiteral("NODATE"), core::ZeroDate()},
             {QStringLiteral("KONTO"), h.partnerAccount},
             {QStringLiteral("KOMPUTER"), core::g().SessionNumber},
             {QStringLiteral("JAKPLACI"), terms.jakplaci},
             {QStringLiteral("FV"), terms.vat}});
    }

    // The payment of a line on the invoice's settlement rows.
    void bookPayment(const NoteHeader& h, const NoteLine& line) {
        // One invoice can have several rows in ZAPLATY. The loop picks two of them: the row that
        // stands for the invoice itself and the row that can take this payment. If there is no row
        // for the payment, a new one is made from the invoice row.
        fb::Query q(db_, tr_);
        q.setSql(
            QStringLiteral("SELECT KLUCZ, WARTOSC, PACZKA_TP, ZAPLATA FROM ZAPLATY WHERE NUMFAK=:NUMFAK AND "
                           "KOD=:KOD AND DATA_FAKTURY=:DATA_FAKTURY ORDER BY KLUCZ"));
        fb::bind(q, {{QStringLiteral("NUMFAK"), line.numfak},
                     {QStringLiteral("KOD"), line.kod},
                     {QStringLiteral("DATA_FAKTURY"), line.invoiceDate}});
        // Zero means that no such row was found.
        qint64 invoiceRow = 0, paymentRow = 0;
        bool first = true;
        for (q.open(); !q.eof(); q.next()) {
            const qint64 key = q.field(0).toInt();
            // Takes the last row with a value, or the first row when none has one. With keys 5
            // (value 100) and 9 (value 0) the result is 5.
            if (first || !q.field(1).toMoney().isZero()) invoiceRow = key;
            first = false;
            // A row can take the payment when nothing is paid on it yet or when it already belongs
            // to this note; the last such row wins. A row paid through another note is passed
            // over, so its payment is not overwritten.
            if (q.field(3).toMoney().isZero() || fb::intValue(q.field(2)) == package_) paymentRow = key;
        }
        q.close();
        // Without an invoice row there is nothing to settle or to copy from. The exception leaves
        // the save body, so the remaining lines are not booked either.
        if (invoiceRow == 0)
            throw core::SaveRefused(S("Nie znaleziono w tabeli ZAPLATY faktury nr:") + line.numfak +
                                    QStringLiteral("\n") + S("Zapis anulowany !"));
        // ZAPLATA is replaced, not added to, so a row already held by this note does not count the
        // payment twice. The payment date is the report's date, and the note number serves as the
        // payment document.
        if (paymentRow != 0) {
            fb::execute(db_, tr_,
                        QStringLiteral(
                            "UPDATE ZAPLATY SET ZAPLATA=:ZAPLATA, DOW_ZAPL=:DOW_ZAPL, DATA_ZAPL=:DATA_ZAPL, "
                            "TP=1, PACZKA_TP=:PACZKA_TP WHERE KLUCZ=:KLUCZ"),
                        {{QStringLiteral("ZAPLATA"), line.paid},
                         {QStringLiteral("DOW_ZAPL"), h.noteNo},
                         {QStringLiteral("DATA_ZAPL"), h.reportDate},
                         {QStringLiteral("PACZKA_TP"), package_},
                         {QStringLiteral("KLUCZ"), paymentRow}});
            return;
        }
        // Every suitable row is taken, so the payment gets a row of its own. For an invoice of 100
        // with 60 paid elsewhere, a payment of 40 adds a row with WARTOSC 0 and ZAPLATA 40. The
        // zero value keeps the invoice from being counted twice and lets undoBookedLine recognise
        // the row as added. Period, register, terms and the like are copied from the invoice row.
        fb::execute(db_, tr_,
                    QStringLiteral("INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD2, ROBR, TRASA, "
                                   "DATA_WPLYWU, DATA_DWP, TERM_ZAPL, "
                                   "JAKPLACI, FV, FANO, STATUS, KOD, NUMFAK, NUMPOFAK, DATA_FAKTURY, "
                                   "DATA_WPISU, WARTOSC, NETTO, PODATEK, "
                                   "ZAPLATA, DATA_ZAPL, DOW_ZAPL, NR_KASY, NR_PACZKI2, KONTO, KOMPUTER, "
                                   "OPERATOR, WART_WALUTA, KURS, "
                                   "ROZNICA_KURS, ZAPLATA_WALUTA, KURS_ZAPLATA, SYM_WAL, WSK_ARCH, D_PRZEL, "
                                   "D_KASY, DO_KASY, DO_PRZEL, "
                                   "TP, PACZKA_TP) "
                                   "SELECT NR_PACZKI, ROKMC, REJ, KOD2, ROBR, TRASA, DATA_WPLYWU, DATA_DWP, "
                                   "TERM_ZAPL, JAKPLACI, FV, "
                                   "FANO, STATUS, :KOD, :NUMFAK, '', :DATA_FAKTURY, CURRENT_TIMESTAMP, 0, 0, "
                                   "0, :ZAPLATA, :DATA_ZAPL, "
                                   ":DOW_ZAPL, 0, 0, :KONTO, :KOMPUTER, CURRENT_USER, 0, 0, 0, 0, 0, '', 0, "
                                   ":NODATE, :NODATE, 'X', "
                                   "'X', 1, :PACZKA_TP FROM ZAPLATY WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KOD"), line.kod},
                     {QStringLiteral("NUMFAK"), line.numfak},
                     {QStringLiteral("DATA_FAKTURY"), line.invoiceDate},
                     {QStringLiteral("ZAPLATA"), line.paid},
                     {QStringLiteral("DATA_ZAPL"), h.reportDate},
                     {QStringLiteral("DOW_ZAPL"), h.noteNo},
                     {QStringLiteral("KONTO"), line.account},
                     {QStringLiteral("KOMPUTER"), core::g().SessionNumber},
                     {QStringLiteral("NODATE"), core::ZeroDate()},
                     {QStringLiteral("PACZKA_TP"), package_},
                     {QStringLiteral("KLUCZ"), invoiceRow}});
    }

    // Takes a booked line back: its ledger line and what it paid.
    void undoBookedLine(const NoteLine& line) {
        // A line without a ledger row is accepted, and its settlement rows are still cleared.
        if (const auto l = findLedger(line.kod, line.numfak)) removeLedger(*l);
        // PACZKA_TP limits the three statements below to what this note paid; payments made
        // through other notes stay.
        const fb::Params key{{QStringLiteral("NUMFAK"), line.numfak},
                             {QStringLiteral("KOD"), line.kod},
                             {QStringLiteral("DATA_FAKTURY"), line.invoiceDate},
                             {QStringLiteral("PACZKA_TP"), package_}};
        const QString where = QStringLiteral(
            " WHERE NUMFAK=:NUMFAK AND KOD=:KOD AND DATA_FAKTURY=:DATA_FAKTURY AND PACZKA_TP=:PACZKA_TP");
        fb::Params p = key;
        p.append({QStringLiteral("PDATA"), core::ZeroDate()});
        // The order of the three statements matters. First the payment is wiped from the rows of
        // this note, whether bookPayment updated or inserted them.
        fb::execute(db_, tr_,
                    QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=0, DOW_ZAPL='', DATA_ZAPL=:PDATA") + where, p);
        // Rows without a value exist just for the payment and go away. With two marked rows of
        // value 100 and 0, the first stays as an unpaid invoice and the second is deleted.
        fb::execute(db_, tr_,
                    QStringLiteral("DELETE FROM ZAPLATY") + where +
                        QStringLiteral(" AND COALESCE(WARTOSC, 0)=0"),
                    key);
        // Must come last: it clears PACZKA_TP, the mark by which the two statements above find
        // their rows.
        fb::execute(db_, tr_, QStringLiteral("UPDATE ZAPLATY SET TP=0, PACZKA_TP=0") + where, key);
    }

    // Takes the booked header back: its ledger line and the partner's item.
    void undoHeader(int partner, const QString& noteNo, const QDate& noteDate) {
        // The mirror image of undoBookedLine: there the payment is wiped and rows without a value
        // are deleted, here the value is wiped and rows without a payment are deleted.
        if (const auto l = findLedger(partner, noteNo)) removeLedger(*l);
        const fb::Params key{{QStringLiteral("NUMFAK"), noteNo},
                             {QStringLiteral("KOD"), partner},
                             {QStringLiteral("DATA_FAKTURY"), noteDate},
                             {QStringLiteral("PACZKA_TP"), package_}};
        const QString where = QStringLiteral(
            " WHERE NUMFAK=:NUMFAK AND KOD=:KOD AND DATA_FAKTURY=:DATA_FAKTURY AND PACZKA_TP=:PACZKA_TP");
        // The value is cleared in every case. If something has been paid on the partner's item,
        // the delete below spares the row, and its payment survives with a value of 0.
        fb::execute(db_, tr_, QStringLiteral("UPDATE ZAPLATY SET WARTOSC=0") + where, key);
        fb::execute(db_, tr_,
                    QStringLiteral("DELETE FROM ZAPLATY") + where +
                        QStringLiteral(" AND COALESCE(ZAPLATA, 0)=0"),
                    key);
        // Frees a surviving row from the note. It has to run after the delete, because the
        // condition relies on PACZKA_TP.
        fb::execute(db_, tr_, QStringLiteral("UPDATE ZAPLATY SET TP=0, PACZKA_TP=0") + where, key);
    }

    const QString& period() const { return period_; }

private:
    // Borrowed from the running save, as are the database and the transaction; none of them is
    // owned here.
    core::Save& save_;
    fb::Database& db_;
    fb::Transaction& tr_;
    int package_;
    QString year_, period_, fk_;
    // The last register position given out in this save, 0 while none has been drawn. If
    // nextPosition returns 41, the following new rows get 42 and 43 without another query.
    int lastPosition_ = 0;
};

// lineOf reads these columns by index, so a change in their order or number has to be made in both
// places. The aliases T and K come from the query in linesIn.
const QString kLineColumns =
    QStringLiteral("T.KLUCZ, T.KS, T.KOD, K.NAZWA, T.NUMFAK, T.DATA_FAKTURY, T.ZAPLATA, T.KONTO, T.ROBR");

// Expects a row selected with kLineColumns; at() throws if the row is shorter.
NoteLine lineOf(const std::vector<fb::Value>& r) {
    NoteLine l;
    l.key = r.at(0).toInt();
    // Any KS other than 1 counts as not booked, which decides whether a correction or deletion
    // also touches the ledger and settlements.
    l.booked = fb::intValue(r.at(1)) == 1;
    l.kod = fb::intValue(r.at(2));
    l.name = fb::trimmedText(r.at(3));
    l.numfak = fb::trimmedText(r.at(4));
    l.invoiceDate = r.at(5).toDate();
    l.paid = r.at(6).toMoney();
    l.account = fb::trimmedText(r.at(7));
    l.robr = fb::intValue(r.at(8));
    return l;
}

// The left join keeps lines whose contractor is missing from KARTOD. An empty KS counts as
// unbooked. Sorting by key gives the order of entry, which BookNote turns into the order of
// register positions.
QList<NoteLine> linesIn(fb::Database& db, fb::Transaction& tr, int package, bool unbookedOnly) {
    QList<NoteLine> out;
    fb::Query q(db, tr);
    q.setSql(
        QStringLiteral("SELECT ") + kLineColumns +
        QStringLiteral(" FROM TRANSFER T LEFT JOIN KARTOD K ON T.KOD=K.KOD WHERE T.NR_PACZKI=:NR_PACZKI AND "
                       "T.TYP=2") +
        (unbookedOnly ? QStringLiteral(" AND COALESCE(T.KS, 0)=0") : QString()) +
        QStringLiteral(" ORDER BY T.KLUCZ"));
    q.setParam(QStringLiteral("NR_PACZKI"), package);
    for (q.open(); !q.eof(); q.next())
        out << lineOf(q.row());
    q.close();
    return out;
}

// The whole text must be a positive number: " 12 " gives 12, while "12a", "0", "-3" and an empty
// text give nullopt.
std::optional<int> partnerCode(const QString& text) {
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    if (!ok || code <= 0) return std::nullopt;
    return code;
}

} // namespace

// User 7 gets -10007. A negative number can't meet the positive packages of booked notes, keeps
// the rows out of the notes list and makes BookNote treat the note as new. Each user has a number
// of their own, so notes being entered side by side don't mix.
int ScratchPackage(int userId) {
    return -userId - 10000;
}

// Gives nullopt for a code of zero or less, for one the procedure doesn't know and for one without
// a KARTOD row. Everything is read in one read-only transaction, and the result leaves it through
// the captured variable.
std::optional<Contractor> ReadContractor(fb::Database& db, int kod) {
    if (kod <= 0) return std::nullopt;
    std::optional<Contractor> found;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            // The procedure decides whether the code is known; the details come from KARTOD
            // afterwards.
            const auto known = fb::readRow(db, tr, QStringLiteral("SELECT KOD FROM P_DANEKARTODA(:PKOD)"),
                                           {{QStringLiteral("PKOD"), kod}});
            if (!known || fb::intValue(known->at(0)) <= 0) return;
            // A database may lack KONTO_TRANSF, and naming a missing column would make the whole
            // query fail. The column is therefore added to the SELECT, and read at index 7, only
            // when the catalogue has it.
            const bool transferColumn =
                fb::Catalogue(db).column(QStringLiteral("KARTOD"), QStringLiteral("KONTO_TRANSF"));
            const auto row =
                fb::readRow(db, tr,
                            QStringLiteral("SELECT NAZWA, NAZWA2, MIEJSCE, ULICA, TELEFON, NIP, TERM_ZAPL") +
                                (transferColumn ? QStringLiteral(", KONTO_TRANSF") : QString()) +
                                QStringLiteral(" FROM KARTOD WHERE KOD=:KOD"),
                            {{QStringLiteral("KOD"), kod}});
            if (!row) return;
            Contractor c;
            c.kod = kod;
            // The outer trim removes the joining space when either part of the name is empty.
            c.name = (fb::trimmedText(row->at(0)) + u' ' + fb::trimmedText(row->at(1))).trimmed();
            c.address = fb::trimmedText(row->at(2)) + u' ' + fb::trimmedText(row->at(3));
            if (!fb::trimmedText(row->at(4)).isEmpty())
                c.address += QStringLiteral("  tel.") + fb::trimmedText(row->at(4));
            c.nip = fb::trimmedText(row->at(5));
            c.paymentTerm = fb::intValue(row->at(6));
            if (transferColumn) {
                c.transferAccount = fb::trimmedText(row->at(7));
                // An account holding '?' is a mask to be completed for this contractor; one
                // without it is used as stored.
                if (c.transferAccount.contains(u'?'))
                    c.transferAccount = core::FillQuestionMarks(c.transferAccount, kod);
            }
            found = c;
        },
        fb::ReadOnlyOptions());
    return found;
}

// InvoiceAt falls back on this account when the invoice row carries none.
QString InvoiceAccount(int kod) {
    return core::BuildContractorAccount(kod, core::ContractorAccountTemplate(QStringLiteral("S")));
}

QString NoTransferAccountText() {
    return S("Brak konta transferu środków pieniężnych");
}

// "MA" puts the amount on the credit side with robr 1; any other text, an empty one included, puts
// it on the debit side with robr 2. So 500 on "MA" gives debit 0 and credit 500. A negative amount
// stays on its side, unlike in LineSides.
Sides HeaderSides(const QString& side, Money amount) {
    if (side.trimmed() == u"MA") return {Money(), amount, 1};
    return {amount, Money(), 2};
}

// Robr 1 goes to debit and any other value to credit. A negative amount moves to the opposite side
// as a positive one while robr stays: robr 1 with -50 gives credit 50, and robr 2 with -50 gives
// debit 50.
Sides LineSides(int robr, Money amount) {
    const bool negative = amount < Money();
    if (robr == 1) return negative ? Sides{Money(), -amount, 1} : Sides{amount, Money(), 1};
    return negative ? Sides{-amount, Money(), 2} : Sides{Money(), amount, 2};
}

// Gives nullopt for a package without a header row, as with scratch lines, because AddLine stores
// lines alone.
std::optional<NoteHeader> LoadHeader(fb::Database& db, int package) {
    const auto row =
        fb::readRow(db,
                    QStringLiteral("SELECT KS, KODP, DATA, NR_RAPORTU, NR_NOTY, DATA_NOTY, KWOTA, KONTO_P, "
                                   "STRONA, REJ FROM TRANSFER WHERE NR_PACZKI=:NR_PACZKI AND TYP=1"),
                    {{QStringLiteral("NR_PACZKI"), package}});
    if (!row) return std::nullopt;
    NoteHeader h;
    h.package = package;
    // BookNote writes header rows with KS=1, so a header that exists counts as booked.
    h.booked = true;
    // The header holds the partner as text, the way it is typed; BookNote turns it back into a
    // number through partnerCode.
    h.partnerText = QString::number(fb::intValue(row->at(1)));
    h.reportDate = row->at(2).toDate();
    h.reportNo = fb::trimmedText(row->at(3));
    h.noteNo = fb::trimmedText(row->at(4));
    h.noteDate = row->at(5).toDate();
    h.amount = row->at(6).toMoney();
    h.partnerAccount = fb::trimmedText(row->at(7));
    // Anything but "MA" becomes "WN", the same split HeaderSides makes, so the side shown and the
    // side booked agree.
    h.side = fb::trimmedText(row->at(8)) == u"MA" ? QStringLiteral("MA") : QStringLiteral("WN");
    h.registerNo = fb::intValue(row->at(9));
    return h;
}

// Returns booked and unbooked lines alike, in the order of entry.
QList<NoteLine> LoadLines(fb::Database& db, int package) {
    QList<NoteLine> out;
    fb::inOwnTransaction(
        db, [&](fb::Transaction& tr) { out = linesIn(db, tr, package, false); }, fb::ReadOnlyOptions());
    return out;
}

// Adds up the lines alone, since the header's ZAPLATA is not part of the comparison with the
// note's amount. A package without lines still yields one row, with an empty sum.
Money LinesSum(fb::Database& db, int package) {
    const auto row = fb::readRow(
        db, QStringLiteral("SELECT SUM(ZAPLATA) FROM TRANSFER WHERE NR_PACZKI=:NR_PACZKI AND TYP=2"),
        {{QStringLiteral("NR_PACZKI"), package}});
    return row ? row->at(0).toMoney() : Money();
}

// There is no condition on TYP, but a booked header has KS=1 and so doesn't add to the count. A
// package without rows gives 0 as well.
int UnbookedLines(fb::Database& db, int package) {
    const auto row = fb::readRow(
        db, QStringLiteral("SELECT COUNT(*) FROM TRANSFER WHERE NR_PACZKI=:NR_PACZKI AND COALESCE(KS, 0)=0"),
        {{QStringLiteral("NR_PACZKI"), package}});
    return row ? fb::intValue(row->at(0)) : 0;
}

QString UnbookedLinesText() {
    return S("Nie sa zaksięgowane wszystkie faktury !");
}

// The dataset works in the caller's transaction, which must stay open as long as the rows are in
// use. The mode passed is 2 when settled invoices are wanted too and 1 otherwise; rows with ROBR 3
// are left out in both. The order by number matters to FirstIsExactMatch, which looks at the first
// row.
void OpenInvoices(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int kod, const QString& typed,
                  bool settledToo) {
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringLiteral(
        "SELECT * FROM P_DAJNRFAKTURY(:PKOD, :PNUMFAK, :PMETODA) WHERE ROBR<>3 ORDER BY NUMFAK"));
    ds.setParam(QStringLiteral("PKOD"), kod);
    ds.setParam(QStringLiteral("PNUMFAK"), typed.trimmed());
    ds.setParam(QStringLiteral("PMETODA"), settledToo ? 2 : 1);
    ds.open();
}

// Reads the row the dataset stands on, so the caller must have it open and positioned.
PickedInvoice InvoiceAt(const data::DataSet& ds) {
    PickedInvoice p;
    p.kod = fb::intValue(ds.value(QStringLiteral("KOD")));
    p.kod2 = fb::intValue(ds.value(QStringLiteral("KOD2")));
    p.robr = fb::intValue(ds.value(QStringLiteral("ROBR")));
    p.numfak = fb::trimmedText(ds.value(QStringLiteral("NUMFAK")));
    p.invoiceDate = ds.value(QStringLiteral("DATA_FAKTURY")).toDate();
    p.dueDate = ds.value(QStringLiteral("TERM_ZAPL")).toDate();
    p.value = ds.value(QStringLiteral("WARTOSC")).toMoney();
    p.paid = ds.value(QStringLiteral("ZAPLATA")).toMoney();
    p.balance = ds.value(QStringLiteral("SALDO")).toMoney();
    p.settlementKey = ds.value(QStringLiteral("KLUCZ_ZAPL")).toInt();
    p.account = fb::trimmedText(ds.value(QStringLiteral("KONTO")));
    if (p.account.isEmpty()) p.account = InvoiceAccount(p.kod);
    return p;
}

// Only the first row is compared, by contractor and by the trimmed number. The dataset is left on
// that row, so after a true result InvoiceAt returns the match; after a false one the earlier
// position is lost as well.
bool FirstIsExactMatch(data::DataSet& ds, int kod, const QString& typed) {
    if (!ds.active() || ds.isEmpty()) return false;
    ds.first();
    return fb::intValue(ds.value(QStringLiteral("KOD"))) == kod &&
           fb::trimmedText(ds.value(QStringLiteral("NUMFAK"))) == typed.trimmed();
}

// The sign is dropped first, so an overpaid invoice is as open as an unpaid one: a balance of
// -0.01 is not settled, 0 is. An invoice of another contractor gives false whatever its balance.
bool IsSettled(const PickedInvoice& invoice, int kod) {
    const Money b = invoice.balance < Money() ? -invoice.balance : invoice.balance;
    return invoice.kod == kod && !(b > Money());
}

QString PickInvoiceCaption() {
    return S("Którą fakturę wybrać ?");
}
QString SettledCaption() {
    return S("UWAGA!!");
}
QString SettledText() {
    return S("Faktura jest już uregulowna.");
}

QString ReportDateOutsideMonthText() {
    return S("Data raportu nie jest z aktywnego miesiąca");
}

// Stores the line with KS=0, leaving ledger and settlements untouched until BookNote. A report
// date outside the active month is refused with a message, a zero amount without one. KWOTA is
// written as 0 so that the sums in the notes list count the note's amount once, from the header.
bool AddLine(core::TdmZapis& zapis, const NoteHeader& note, const NewLine& line) {
    if (!core::IsDateInActiveMonth(note.reportDate)) {
        core::interaction().message(ReportDateOutsideMonthText());
        return false;
    }
    if (line.amount.isZero()) return false;
    // The partner may still be blank or mistyped while lines are being entered; KODP is then
    // stored as null, and BookNote fills it in on the lines.
    const std::optional<int> partner = partnerCode(note.partnerText);
    return zapis.RunSave([&](core::Save& save) {
        fb::execute(save.database(), save.transaction(),
                    QStringLiteral("INSERT INTO TRANSFER (NR_PACZKI, TYP, NR_RAPORTU, DATA, REJ, KODP, "
                                   "NR_NOTY, DATA_NOTY, KWOTA, KOD, "
                                   "KOD2, ROBR, DATA_FAKTURY, KLUCZ_ZAPL, NUMFAK, ZAPLATA, OPERATOR, "
                                   "DATA_WPISU, KONTO, KONTO_P, STRONA, "
                                   "KS) VALUES (:NR_PACZKI, 2, :NR_RAPORTU, :DATA, :REJ, :KODP, :NR_NOTY, "
                                   ":DATA_NOTY, 0, :KOD, :KOD2, "
                                   ":ROBR, :DATA_FAKTURY, :KLUCZ_ZAPL, :NUMFAK, :ZAPLATA, CURRENT_USER, "
                                   "CURRENT_TIMESTAMP, :KONTO, "
                                   ":KONTO_P, :STRONA, 0)"),
                    {{QStringLiteral("NR_PACZKI"), note.package},
                     {QStringLiteral("NR_RAPORTU"), note.reportNo},
                     {QStringLiteral("DATA"), note.reportDate},
                     {QStringLiteral("REJ"), note.registerNo},
                     {QStringLiteral("KODP"), partner ? fb::Value(*partner) : fb::Value()},
                     {QStringLiteral("NR_NOTY"), note.noteNo},
                     {QStringLiteral("DATA_NOTY"), note.noteDate},
                     {QStringLiteral("KOD"), line.kod},
                     {QStringLiteral("KOD2"), line.invoice.kod2},
                     {QStringLiteral("ROBR"), line.invoice.robr},
                     {QStringLiteral("DATA_FAKTURY"), line.invoice.invoiceDate},
                     {QStringLiteral("KLUCZ_ZAPL"), line.invoice.settlementKey},
                     {QStringLiteral("NUMFAK"), line.numfak},
                     {QStringLiteral("ZAPLATA"), line.amount},
                     {QStringLiteral("KONTO"), line.account},
                     {QStringLiteral("KONTO_P"), note.partnerAccount},
                     {QStringLiteral("STRONA"), note.side}});
    });
}

// Books a new note, or books an existing one again with the lines added since. Returns the package
// number the note is stored under, or 0 when the partner code is unusable, the user declines or
// the save fails. A caller holding a scratch number must go on with the returned one.
int BookNote(core::TdmZapis& zapis, const NoteHeader& header) {
    core::Interaction& ui = core::interaction();
    const std::optional<int> partner = partnerCode(header.partnerText);
    if (!partner) {
        ui.message(S("Kod partnera nie jest liczbą: ") + header.partnerText.trimmed());
        return 0;
    }
    fb::Database& db = zapis.database();
    // Asked before the save begins, so no transaction waits on the user. Lines of 300 against a
    // note of 350 raise the question; a yes books the note with the difference.
    if (LinesSum(db, header.package) - header.amount != Money() &&
        !ui.confirm(S("Suma faktur <> Kwota noty \nCzy chcesz zaksięgować notę ?")))
        return 0;
    // Set as the last step of the save body and returned only when the save succeeded, so a
    // refused save can't hand out a package number.
    int booked = 0;
    const bool saved = zapis.RunSave([&](core::Save& save) {
        fb::Transaction& tr = save.transaction();
        // New rows go into the active period, so a closed one has to stop the save before the
        // first write.
        save.refuseClosed(core::ActivePeriod());
        const bool fresh = header.package <= 0;
        // A scratch number such as -10007 is replaced by a new key; a note booked before keeps its
        // number.
        const int package = fresh ? int(save.newKey()) : header.package;
        // Must be read before the updates below: they set KS=1 and, for a new note, change the
        // package number, after which this query would find nothing.
        const QList<NoteLine> lines = linesIn(db, tr, header.package, true);
        // Shared by the header and line statements. KWOTA is added for the header alone, because
        // lines must keep 0 there.
        const fb::Params values{{QStringLiteral("NR_RAPORTU"), header.reportNo},
                                {QStringLiteral("DATA"), header.reportDate},
                                {QStringLiteral("REJ"), header.registerNo},
                                {QStringLiteral("KODP"), *partner},
                                {QStringLiteral("NR_NOTY"), header.noteNo},
                                {QStringLiteral("DATA_NOTY"), header.noteDate},
                                {QStringLiteral("KONTO_P"), header.partnerAccount},
                                {QStringLiteral("STRONA"), header.side},
                                {QStringLiteral("NR_PACZKI"), package}};
        // The header row is written with KS=1 and with ZAPLATA 0, so it adds nothing to the sum of
        // the paid amounts in the notes list.
        if (fresh) {
            fb::Params p = values;
            p.append({QStringLiteral("KWOTA"), header.amount});
            p.append({QStringLiteral("NODATE"), core::ZeroDate()});
            fb::execute(
                db, tr,
                QStringLiteral(
                    "INSERT INTO TRANSFER (NR_PACZKI, TYP, NR_RAPORTU, DATA, REJ, KODP, NR_NOTY, DATA_NOTY, "
                    "KWOTA, KOD, KOD2, ROBR, NUMFAK, DATA_FAKTURY, ZAPLATA, OPERATOR, DATA_WPISU, "
                    "KLUCZ_ZAPL, "
                    "KONTO, KONTO_P, STRONA, KS) VALUES (:NR_PACZKI, 1, :NR_RAPORTU, :DATA, :REJ, :KODP, "
                    ":NR_NOTY, :DATA_NOTY, :KWOTA, 0, 0, 2, '', :NODATE, 0, CURRENT_USER, CURRENT_TIMESTAMP, "
                    "0, '', :KONTO_P, :STRONA, 1)"),
                p);
            p = values;
            // The lines move from the old number to the new key and are marked booked in one
            // statement. That also empties the scratch number for the user's next note.
            p.append({QStringLiteral("OLDPACZKA"), header.package});
            fb::execute(db, tr,
                        QStringLiteral(
                            "UPDATE TRANSFER SET NR_PACZKI=:NR_PACZKI, NR_RAPORTU=:NR_RAPORTU, DATA=:DATA, "
                            "REJ=:REJ, KODP=:KODP, NR_NOTY=:NR_NOTY, DATA_NOTY=:DATA_NOTY, KS=1, "
                            "KONTO_P=:KONTO_P, STRONA=:STRONA WHERE NR_PACZKI=:OLDPACZKA AND TYP=2"),
                        p);
        } else {
            fb::Params p = values;
            p.append({QStringLiteral("KWOTA"), header.amount});
            fb::execute(db, tr,
                        QStringLiteral(
                            "UPDATE TRANSFER SET NR_RAPORTU=:NR_RAPORTU, DATA=:DATA, REJ=:REJ, KODP=:KODP, "
                            "NR_NOTY=:NR_NOTY, DATA_NOTY=:DATA_NOTY, KWOTA=:KWOTA, KOD=0, KS=1, "
                            "KONTO_P=:KONTO_P, STRONA=:STRONA WHERE NR_PACZKI=:NR_PACZKI AND TYP=1"),
                        p);
        }
        // Takes the final package number, not header.package, which for a new note is still the
        // scratch one.
        NoteWork work(save, package);
        TermsCache termsOf;
        // The header: the partner's ledger line and settlement item.
        const ContractorTerms partnerTerms = termsOf(db, tr, *partner);
        BookedRow head;
        head.kod = *partner;
        head.document = header.noteNo;
        head.account = header.partnerAccount;
        head.invoiceDate = header.noteDate;
        head.sides = HeaderSides(header.side, header.amount);
        // The header goes first, so in a new note it takes the first register position and the
        // lines follow it. In a note booked before, its ledger line is normally just rewritten,
        // and the first new line draws the position.
        work.bookLedger(header, head, partnerTerms);
        work.bookPartnerItem(header, *partner, partnerTerms);
        // The lines not booked before, in the order they were entered.
        for (const NoteLine& line : lines) {
            BookedRow r;
            r.kod = line.kod;
            r.document = line.numfak;
            r.account = line.account;
            r.invoiceDate = line.invoiceDate;
            r.sides = LineSides(line.robr, line.paid);
            // The ledger line comes before the payment. If bookPayment then finds no invoice row,
            // its exception ends the save with this line's ledger entry already written, so the
            // two belong in the same transaction.
            work.bookLedger(header, r, termsOf(db, tr, line.kod));
            work.bookPayment(header, line);
        }
        // Brings all lines, those booked earlier included, in step with the header and marks the
        // new ones booked. The list of notes groups by these fields, so a line left with old
        // values would show as a separate note. A new note got the same from the update that moved
        // its lines.
        if (!fresh)
            fb::execute(db, tr,
                        QStringLiteral(
                            "UPDATE TRANSFER SET NR_RAPORTU=:NR_RAPORTU, DATA=:DATA, REJ=:REJ, KODP=:KODP, "
                            "NR_NOTY=:NR_NOTY, DATA_NOTY=:DATA_NOTY, KS=1, KONTO_P=:KONTO_P, "
                            "STRONA=:STRONA WHERE NR_PACZKI=:NR_PACZKI AND TYP=2"),
                        values);
        booked = package;
    });
    return saved ? booked : 0;
}

// Asks until the text can be read as an amount or the user cancels, which gives nullopt. A comma
// is accepted as the decimal sign: "12,50" is parsed as "12.50".
std::optional<Money> AskPayment(const NoteLine& line) {
    QString text = line.paid.toString();
    for (;;) {
        const std::optional<QString> typed =
            core::interaction().inputBox(QString(), S("Wprowadź zapłatę do faktury ") + line.numfak, text);
        if (!typed) return std::nullopt;
        QString t = typed->trimmed();
        t.replace(u',', u'.');
        if (const auto m = Money::parse(t)) return *m;
        // Offers the user's own text again, so a typing mistake can be mended without starting
        // over.
        text = *typed;
    }
}

// Changes the line in TRANSFER and, if it is booked, its ledger line, monthly balance and
// settlement row in the same save. The header's amount is left alone, so the note may differ from
// its lines afterwards.
bool CorrectPayment(core::TdmZapis& zapis, const NoteHeader& header, const NoteLine& line, Money amount) {
    fb::Database& db = zapis.database();
    return zapis.RunSave([&](core::Save& save) {
        fb::Transaction& tr = save.transaction();
        fb::execute(db, tr, QStringLiteral("UPDATE TRANSFER SET ZAPLATA=:ZAPLATA WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("ZAPLATA"), amount}, {QStringLiteral("KLUCZ"), line.key}});
        // Returning here ends the save body normally, so the change to TRANSFER is kept; an
        // unbooked line has nothing else to adjust.
        if (!line.booked) return;
        NoteWork work(save, header.package);
        // The sides are worked out anew because a change of sign moves the amount across: with
        // robr 2, going from 100 to -20 takes 100 off the credit side and puts 20 on the debit
        // side.
        if (const auto l = work.findLedger(line.kod, line.numfak))
            work.rewriteLedger(*l, LineSides(line.robr, amount));
        // PACZKA_TP keeps the change to this note's payment when the same invoice was also paid
        // through another one.
        fb::execute(
            db, tr,
            QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=:ZAPLATA WHERE NUMFAK=:NUMFAK AND KOD=:KOD AND "
                           "DATA_FAKTURY=:DATA_FAKTURY AND PACZKA_TP=:PACZKA_TP"),
            {{QStringLiteral("ZAPLATA"), amount},
             {QStringLiteral("NUMFAK"), line.numfak},
             {QStringLiteral("KOD"), line.kod},
             {QStringLiteral("DATA_FAKTURY"), line.invoiceDate},
             {QStringLiteral("PACZKA_TP"), header.package}});
    });
}

// The row goes first, which is fine because the undo works from the values in the line passed in.
// Those must match what was booked, and the header must carry the line's own package, or the
// ledger and settlement rows won't be found.
bool DeleteLine(core::TdmZapis& zapis, const NoteHeader& header, const NoteLine& line) {
    fb::Database& db = zapis.database();
    return zapis.RunSave([&](core::Save& save) {
        fb::execute(db, save.transaction(), QStringLiteral("DELETE FROM TRANSFER WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), line.key}});
        if (!line.booked) return;
        NoteWork work(save, header.package);
        work.undoBookedLine(line);
    });
}

// Deletes the note's rows and takes back whatever was booked. With ask set, a declined question
// returns false before anything is touched.
bool DeleteNote(core::TdmZapis& zapis, int package, bool ask) {
    if (ask && !core::interaction().confirm(S("Skasować całą notę ?"))) return false;
    fb::Database& db = zapis.database();
    QString logged;
    const bool saved = zapis.RunSave([&](core::Save& save) {
        fb::Transaction& tr = save.transaction();
        // Stays empty unless a booked note is taken back, so deleting scratch lines leaves no log
        // entry.
        logged.clear();
        // Header and lines are read before the delete, as they hold the keys by which the ledger
        // and settlement rows are found.
        const auto head = fb::readRow(
            db, tr,
            QStringLiteral(
                "SELECT KODP, NR_NOTY, DATA_NOTY, KWOTA FROM TRANSFER WHERE NR_PACZKI=:NR_PACZKI AND TYP=1 "
                "AND KS=1"),
            {{QStringLiteral("NR_PACZKI"), package}});
        const QList<NoteLine> lines = linesIn(db, tr, package, false);
        fb::execute(db, tr, QStringLiteral("DELETE FROM TRANSFER WHERE NR_PACZKI=:NR_PACZKI"),
                    {{QStringLiteral("NR_PACZKI"), package}});
        if (!head || package <= 0) return; // never booked: nothing else was written
        NoteWork work(save, package);
        const int partner = fb::intValue(head->at(0));
        const QString noteNo = fb::trimmedText(head->at(1));
        work.undoHeader(partner, noteNo, head->at(2).toDate());
        // Lines added after the last booking have no ledger or settlement rows to take back.
        for (const NoteLine& line : lines)
            if (line.booked) work.undoBookedLine(line);
        logged = S("Skasowano notę transferu nr ") + noteNo + S(", partner ") + QString::number(partner) +
                 S(", kwota ") + head->at(3).toMoney().toString();
    });
    // Logged after the save has succeeded, so a failed deletion isn't recorded as done.
    if (saved && !logged.isEmpty() && core::hasDmBazaFB())
        core::dmBazaFB().LogOperation(QStringLiteral("ZORV"), QStringLiteral("NOTA TRANSFER"), logged);
    return saved;
}

// Removes what the user entered but didn't book; for user 7 these are the rows of package -10007.
// Booked notes have positive numbers and are not reached, so no ledger work is needed.
void DeleteScratchRows(fb::Database& db, int userId) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("DELETE FROM TRANSFER WHERE NR_PACZKI=:NR_PACZKI"),
                    {{QStringLiteral("NR_PACZKI"), ScratchPackage(userId)}});
    });
}

// Both end dates are included. The condition on NR_PACZKI hides scratch rows, and the transaction
// belongs to the caller and has to outlast the open dataset.
void SetUpNotesList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QDate& from,
                    const QDate& to, int registerNo) {
    ds.close();
    ds.setDatabase(&db, &tr);
    // Header and lines collapse into one row per note: KWOTA is non-zero on the header alone and
    // ZAPLATA on the lines alone. A header of 500 with lines of 300 and 150 shows 500, 450 and a
    // difference of 50. It works because the grouped fields are equal on all rows of the note.
    ds.setSql(QStringList{
        QStringLiteral(
            "SELECT T.KODP, K.NAZWA, T.DATA, T.NR_RAPORTU, T.NR_NOTY, T.DATA_NOTY, T.NR_PACZKI, "
            "SUM(T.KWOTA) AS KWOTA_NOTY, SUM(T.ZAPLATA) AS KWOTA_FAKTUR, SUM(T.KWOTA-T.ZAPLATA) AS ROZNICA"),
        QStringLiteral("FROM TRANSFER T LEFT JOIN KARTOD K ON T.KODP=K.KOD"),
        QStringLiteral("WHERE T.DATA>=:D1 AND T.DATA<=:D2 AND T.REJ=:REJ AND T.NR_PACZKI>0"),
        QStringLiteral("GROUP BY T.KODP, K.NAZWA, T.DATA, T.NR_RAPORTU, T.NR_NOTY, T.DATA_NOTY, T.NR_PACZKI"),
        QStringLiteral("ORDER BY T.DATA, T.NR_RAPORTU, T.NR_PACZKI")});
    ds.setParam(QStringLiteral("D1"), from);
    ds.setParam(QStringLiteral("D2"), to);
    ds.setParam(QStringLiteral("REJ"), registerNo);
    ds.open();
}

// Sorted by contractor and then by entry, so the lines of one contractor stand together, unlike in
// linesIn, which keeps the pure order of entry.
void SetUpNoteLinesList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int package) {
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(
        QStringList{QStringLiteral("SELECT T.KOD, K.NAZWA, T.NUMFAK, T.DATA_FAKTURY, T.ZAPLATA, T.KONTO, "
                                   "T.NR_PACZKI, T.KLUCZ"),
                    QStringLiteral("FROM TRANSFER T LEFT JOIN KARTOD K ON T.KOD=K.KOD"),
                    QStringLiteral("WHERE T.NR_PACZKI=:NR_PACZKI AND T.TYP=2 ORDER BY T.KOD, T.KLUCZ")});
    ds.setParam(QStringLiteral("NR_PACZKI"), package);
    ds.open();
}

bool DiffersFromAmount(const Money& difference) {
    return !difference.isZero();
}

namespace {

// The overloads, NotesList and InvoiceChoice below get their database here, so the main data
// module has to exist before they are used.
fb::Database& mainDb() {
    return core::dmBazaFB().IBDatabaseZORV();
}

} // namespace

std::optional<Contractor> ReadContractor(int kod) {
    return ReadContractor(mainDb(), kod);
}
std::optional<NoteHeader> LoadHeader(int package) {
    return LoadHeader(mainDb(), package);
}
QList<NoteLine> LoadLines(int package) {
    return LoadLines(mainDb(), package);
}
Money LinesSum(int package) {
    return LinesSum(mainDb(), package);
}
int UnbookedLines(int package) {
    return UnbookedLines(mainDb(), package);
}
void DeleteScratchRows(int userId) {
    DeleteScratchRows(mainDb(), userId);
}

// Both lists work on the main database; nothing is read until Refresh or OpenLines is called.
NotesList::NotesList() : notes_(mainDb()), lines_(mainDb()) {}

// The lines are closed first, so those of the note chosen earlier don't stay on screen beside a
// new list, nor when opening the list throws. The caller opens the lines again for the note it
// selects.
void NotesList::Refresh(const QDate& from, const QDate& to, int registerNo) {
    lines_.close();
    notes_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        SetUpNotesList(ds, db, tr, from, to, registerNo);
    });
}

// Expects the NR_PACZKI of a row in the notes list; each call replaces the lines shown before.
void NotesList::OpenLines(int package) {
    lines_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        SetUpNoteLinesList(ds, db, tr, package);
    });
}

// The query runs in the constructor, so an object that exists has its list open; a failure to open
// comes out as an exception.
InvoiceChoice::InvoiceChoice(int kod, const QString& typed, bool settledToo) : list_(mainDb()) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenInvoices(ds, db, tr, kod, typed, settledToo);
    });
}

} // namespace payments::notes
