// The set-off itself: payments on the items and on the source, and one
// cash-document ledger line per payment, in one save of the writer module.

#include "receivables/interest/SetOff.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

#include <stdexcept>

namespace receivables {

namespace {

// The first settlement row of a document (the lowest KLUCZ).
struct FirstRow {
    // Serves two ends in Posting::payment: the row an UPDATE writes into, and the row a further
    // payment is copied from.
    qint64 klucz = 0;
    int kod = 0;
    int nrPaczki = 0;
    QString numfak, numpofak;
    QDate dataFaktury, dataWplywu, termZapl;
    // Zero means the row can still take a payment itself; anything else sends the next payment to
    // a new row.
    core::Money zaplata;
    core::Decimal kurs, kursZaplata;
};

// The rate of a payment: that of the first payment, else the invoice's.
core::Decimal rateOf(const FirstRow& r) {
    // Zero stands for "no rate" here, since firstRow also reads a NULL rate as zero. With KURS
    // 4.2500 and no KURS_ZAPLATA the payment takes 4.2500; once KURS_ZAPLATA is 4.3000, it takes
    // that.
    return r.kursZaplata.unscaled() != 0 ? r.kursZaplata : r.kurs;
}

// The amount in the currency: the PLN amount divided by the rate, to the cent.
core::Money foreignAmount(core::Money amount, const core::Decimal& rate) {
    // Without a usable rate the currency amount stays zero; this also keeps the division below
    // from dividing by zero.
    if (rate.unscaled() <= 0) return {};
    // The rate is held as a whole number plus a count of decimal places, so dividing by it means
    // multiplying by 10^scale and dividing by the whole number. 430.00 at 4.3000 (43000, scale 4)
    // gives 430.00 * 10000 / 43000 = 100.00.
    std::int64_t scale = 1;
    for (int i = 0; i < rate.scale(); ++i)
        scale *= 10;
    return amount.mulDiv(scale, rate.unscaled());
}

} // namespace

// The state of one set-off while it is written.
struct TdmSetOff::Posting {
    // The module, source and save are held by reference, so a Posting must not outlive the
    // callback of PostSetOff that builds it.
    TdmSetOff& m;
    const SetOffSource& source;
    QDate date;
    core::Save& save;
    int linePosition = 0; // drawn by the first ledger line

    // All reads and writes below use the save's own database and transaction; a statement run
    // elsewhere would not be committed or rolled back with the rest.
    fb::Database& db() { return save.database(); }
    fb::Transaction& tr() { return save.transaction(); }

    // Contractor and side come from the source and the module, so only the number and date tell
    // the documents apart. Sorting by KLUCZ and reading a single record gives the lowest key; no
    // record gives nullopt, which requiredRow turns into an error.
    std::optional<FirstRow> firstRow(const QString& numfak, const QDate& invoiceDate) {
        fb::Query q(db(), tr());
        q.setSql(
            QStringLiteral("Select KLUCZ,KOD,NR_PACZKI,NUMFAK,NUMPOFAK,DATA_FAKTURY,DATA_WPLYWU,TERM_ZAPL,"
                           "ZAPLATA,KURS,KURS_ZAPLATA from ZAPLATY "
                           "WHERE KOD=:KOD AND ROBR=:ROBR AND DATA_FAKTURY=:DATA_FAKTURY AND NUMFAK=:NUMFAK "
                           "ORDER BY KLUCZ"));
        q.setParam(QStringLiteral("KOD"), source.kod);
        q.setParam(QStringLiteral("ROBR"), m.Side);
        q.setParam(QStringLiteral("DATA_FAKTURY"), invoiceDate);
        q.setParam(QStringLiteral("NUMFAK"), numfak);
        q.open();
        std::optional<FirstRow> r;
        if (!q.eof()) {
            FirstRow f;
            // Fields are read by their position in the select list, so a column added or moved
            // there must be followed here.
            f.klucz = q.field(0).toInt();
            f.kod = static_cast<int>(q.field(1).toInt());
            f.nrPaczki = static_cast<int>(q.field(2).toInt());
            f.numfak = q.field(3).toString();
            f.numpofak = q.field(4).toString();
            f.dataFaktury = q.field(5).toDate();
            f.dataWplywu = q.field(6).toDate();
            f.termZapl = q.field(7).toDate();
            f.zaplata = q.field(8).toMoney();
            f.kurs = q.field(9).isNull() ? core::Decimal() : q.field(9).toDecimal();
            f.kursZaplata = q.field(10).isNull() ? core::Decimal() : q.field(10).toDecimal();
            r = f;
        }
        q.close();
        return r;
    }

    // One payment of amount on the document whose first row is r, with its
    // ledger line; false when the writer refused (it has told the operator).
    bool payment(const FirstRow& r, const QString& document, core::Money amount) {
        // A row without a contractor gets neither payment nor ledger line, and this counts as
        // success so that the set-off goes on.
        if (r.kod <= 0) return true;
        const core::Decimal rate = rateOf(r);
        const core::Money foreign = foreignAmount(amount, rate);
        const fb::Value rateValue = rate.unscaled() == 0 ? fb::Value(core::Decimal()) : fb::Value(rate);
        const QString doc = document.left(18);
        // The added row has WARTOSC, NETTO and PODATEK 0, so the document's value is not counted
        // twice: 100.00 with 30.00 paid and 50.00 set off now gives rows 100.00/30.00 and 0/50.00,
        // leaving 20.00 open. KLUCZ is not among the copied columns, so the new row does not take
        // over the old key.
        if (!r.zaplata.isZero()) {
            // A document already paid gets a row of its own for this payment.
            fb::execute(
                db(), tr(),
                QStringLiteral(
                    "INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, KOD2, ROBR, NUMFAK, NUMPOFAK, "
                    "DATA_FAKTURY, "
                    "DATA_WPLYWU, TERM_ZAPL, JAKPLACI, FV, FANO, KURS, TRASA, DATA_DWP, NR_NOTY, WARTOSC, "
                    "NETTO, "
                    "PODATEK, ZAPLATA, DATA_ZAPL, DOW_ZAPL, NR_KASY, NR_PACZKI2, KOMPUTER, KOMP_ZAPL, "
                    "WART_WALUTA, SYM_WAL, STATUS, KONTO, ZAPLATA_WALUTA, KURS_ZAPLATA, ROZNICA_KURS, "
                    "DO_KASY, "
                    "D_KASY, D_PRZEL, DO_PRZEL) "
                    "SELECT NR_PACZKI, ROKMC, REJ, KOD, KOD2, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, "
                    "DATA_WPLYWU, "
                    "TERM_ZAPL, JAKPLACI, FV, FANO, KURS, TRASA, DATA_WPLYWU, '', 0, 0, 0, :ZAPLATA, "
                    ":DATA_ZAPL, "
                    ":DOW_ZAPL, :NR_KASY, 0, :KOMPUTER, :KOMP_ZAPL, 0, '', '', '', :ZAPLATA_WALUTA, "
                    ":KURS_ZAPLATA, 0, 'X', :PUSTA, :PUSTA, '' FROM ZAPLATY WHERE KLUCZ=:KLUCZ"),
                {{QStringLiteral("ZAPLATA"), amount},
                 {QStringLiteral("DATA_ZAPL"), date},
                 {QStringLiteral("DOW_ZAPL"), doc},
                 {QStringLiteral("NR_KASY"), m.Register},
                 {QStringLiteral("KOMPUTER"), core::ParamStore().StationNumber},
                 {QStringLiteral("KOMP_ZAPL"), kSetOffMark},
                 {QStringLiteral("ZAPLATA_WALUTA"), foreign},
                 {QStringLiteral("KURS_ZAPLATA"), rateValue},
                 {QStringLiteral("PUSTA"), core::ZeroDate()},
                 {QStringLiteral("KLUCZ"), r.klucz}});
        } else {
            // The payment goes into the document's own first row; other rows
            // of the document (instalments) keep theirs.
            fb::execute(db(), tr(),
                        QStringLiteral(
                            "UPDATE ZAPLATY SET ZAPLATA=:ZAPLATA, DATA_ZAPL=:DATA_ZAPL, DOW_ZAPL=:DOW_ZAPL, "
                            "NR_KASY=:NR_KASY, NR_PACZKI2=0, KOMP_ZAPL=:KOMP_ZAPL, KONTO='', "
                            "WCZYTANO=0, KURS_ZAPLATA=:KURS_ZAPLATA, ROZNICA_KURS=0, "
                            "ZAPLATA_WALUTA=:ZAPLATA_WALUTA WHERE KLUCZ=:KLUCZ"),
                        {{QStringLiteral("ZAPLATA"), amount},
                         {QStringLiteral("DATA_ZAPL"), date},
                         {QStringLiteral("DOW_ZAPL"), doc},
                         {QStringLiteral("NR_KASY"), m.Register},
                         {QStringLiteral("KOMP_ZAPL"), kSetOffMark},
                         {QStringLiteral("KURS_ZAPLATA"), rateValue},
                         {QStringLiteral("ZAPLATA_WALUTA"), foreign},
                         {QStringLiteral("KLUCZ"), r.klucz}});
        }
        // The ledger line follows the payment in the same transaction, so an exception while
        // writing it takes the payment back as well.
        return !m.WithLedgerLines || ledgerLine(r, amount);
    }

    // Writes the absolute amount on one side of the contractor's settlement account and adds the
    // same figures to the month balance. In sales, an item's 200.00 becomes a KP crediting 200.00,
    // and the source's -200.00 a KW debiting 200.00, so the two cancel out on the account.
    bool ledgerLine(const FirstRow& r, core::Money amount) {
        // Sales: money in (KP) credits the customer; purchases: money out (KW) debits the supplier.
        const bool positive = amount > core::Money();
        // A negative amount turns the document kind round, which is how the source's line ends up
        // opposite to those of the items.
        const bool receipt = m.Side == 2 ? positive : !positive;
        const QString symbol = receipt ? QStringLiteral("KP") : QStringLiteral("KW");
        const core::Money value = positive ? amount : -amount;
        const core::Money debit = receipt ? core::Money() : value;
        const core::Money credit = receipt ? value : core::Money();

        const QString report = core::CashReportNumber(m.Register, date);
        // Later lines of the same set-off find the position already set and carry the same LP_REJ;
        // each still gets a document number of its own.
        if (linePosition == 0) {
            // Drawn under the register's lock, so that two set-offs into one
            // report never share a line number.
            linePosition = m.zapis_.NextLinePosition(m.Register, report, date);
        }
        const QString year = core::GetActiveYear();
        // The request is a shared object returned by reference. It is reset first so that no field
        // of an earlier numbering stays in it, and must be filled before NextDocumentNumber is
        // called.
        core::TDaneLicznika& request = core::DocNumberRequest();
        request = core::TDaneLicznika{};
        request.RDOK = symbol;
        request.REJ = m.Register;
        request.DATA = date;
        request.MC = date.month();
        request.ROK = year.toInt();
        request.TYP = QStringLiteral("RK");
        request.TYPLICZ = QStringLiteral("R");
        // The counter name joins symbol, register and year, so KP and KW are counted apart:
        // register 3 in 2024 gives KP3_2024 and KW3_2024.
        const QString number =
            m.zapis_.NextDocumentNumber(symbol + QString::number(m.Register) + u'_' + year, QString());

        const QString account = core::ContractorSettlementAccount(m.Side, r.kod);
        // A table name can't be bound as a parameter, so the year is joined into the SQL text and
        // goes through checkedYear first.
        fb::execute(db(), tr(),
                    QStringLiteral("INSERT INTO FK_") + core::checkedYear(db(), tr(), year) +
                        QStringLiteral(" (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, "
                                       "KWOTA_WALUTA, KURS, SYM_WAL, TYP_FK, "
                                       "NR_DOWODU, NUMFAK, NUMPOFAK, NR_DOK, ZLECENIE, DATA, DATA_ZAPL, "
                                       "DATA_FAKTURY, DATA_WPLYWU, "
                                       "TERM_ZAPL, DATA_FAKOR, DATA_WPISU, TRESC, KOD, KOMPUTER, OPERATOR, "
                                       "KOL_REJ, NR_PACZKI, WSK, "
                                       "ROBR, SYMBOL_DOK, RODZ_REK) VALUES (0, :ROKMC, :REJ, :LP_REJ, "
                                       ":KONTO, :KWOTA_WN, :KWOTA_MA, "
                                       "0, 0, '', '1', :NR_DOWODU, :NUMFAK, :NUMPOFAK, :NR_DOK, '', :DATA, "
                                       ":DATA, :DATA_FAKTURY, "
                                       ":DATA_WPLYWU, :TERM_ZAPL, :PUSTA, CURRENT_TIMESTAMP, :TRESC, :KOD, "
                                       ":KOMPUTER, :OPERATOR, 0, "
                                       ":NR_PACZKI, 0, :ROBR, :SYMBOL_DOK, 0)"),
                    {{QStringLiteral("ROKMC"), core::ActivePeriod()},
                     {QStringLiteral("REJ"), m.Register},
                     {QStringLiteral("LP_REJ"), linePosition},
                     {QStringLiteral("KONTO"), account},
                     {QStringLiteral("KWOTA_WN"), debit},
                     {QStringLiteral("KWOTA_MA"), credit},
                     {QStringLiteral("NR_DOWODU"), report},
                     {QStringLiteral("NUMFAK"), r.numfak},
                     {QStringLiteral("NUMPOFAK"), r.numpofak},
                     {QStringLiteral("NR_DOK"), number},
                     {QStringLiteral("DATA"), date},
                     {QStringLiteral("DATA_FAKTURY"), r.dataFaktury},
                     {QStringLiteral("DATA_WPLYWU"), r.dataWplywu},
                     {QStringLiteral("TERM_ZAPL"), r.termZapl},
                     {QStringLiteral("PUSTA"), core::ZeroDate()},
                     {QStringLiteral("TRESC"), (QStringLiteral("F-ra:") + source.nazwa).left(50)},
                     {QStringLiteral("KOD"), r.kod},
                     {QStringLiteral("KOMPUTER"), kSetOffMark},
                     {QStringLiteral("OPERATOR"), core::g().UserLogin.left(12)},
                     {QStringLiteral("NR_PACZKI"), r.nrPaczki},
                     {QStringLiteral("ROBR"), m.Side},
                     {QStringLiteral("SYMBOL_DOK"), symbol}});
        // The period is text with the year in its first four characters and the month in the sixth
        // and seventh: 2024.03 gives 2024 and 3. It is the same period the line above stored in
        // ROKMC.
        const QString period = core::ActivePeriod();
        // Takes the very account, debit and credit of the inserted line, within the same save, so
        // that ledger and balance move together.
        save.addToMonthBalance(period.left(4).toInt(), period.mid(5, 2).toInt(), 1, 0, account, debit, credit,
                               true);
        return true;
    }

    // The first row of a document that must still be there: one removed
    // meanwhile by another workstation stops the whole set-off.
    FirstRow requiredRow(const QString& numfak, const QDate& invoiceDate) {
        const std::optional<FirstRow> r = firstRow(numfak, invoiceDate);
        // Thrown rather than answered as false: the exception leaves the callback of RunSave, so
        // payments already written for earlier items are undone too.
        if (!r)
            throw std::runtime_error((QStringLiteral("Brak rozrachunku ") + numfak +
                                      QStringLiteral(" - kompensata nie została zapisana."))
                                         .toStdString());
        return *r;
    }

    // The payment on an item names the source's number as its document. The first row is read
    // again for each payment, so if two work rows share a document, the second sees the amount the
    // first wrote and adds a row instead of overwriting it.
    bool itemPayment(const QString& numfak, core::Money amount, const QDate& invoiceDate) {
        return payment(requiredRow(numfak, invoiceDate), source.numfak, amount);
    }
};

QString TdmSetOff::AboveAvailableText() {
    return QStringLiteral("Kwota do skompensowania jest większa od kwoty możliwej do skompensowania !");
}

// Works in two phases: the work rows are gathered and checked in memory, and only then is the save
// opened. Refusing an excessive sum therefore leaves nothing to undo. The rows are read by index,
// without moving the cursor of the work rows.
bool TdmSetOff::PostSetOff(const SetOffSource& source, const QDate& date) {
    struct Row {
        QString numfak;
        QDate date;
        core::Money amount;
    };
    QList<Row> rows;
    core::Money total;
    // A work table that is not open counts as one without rows, which ends below as a set-off of
    // nothing.
    if (work_->active())
        for (int r = 0; r < work_->recordCount(); ++r) {
            const auto value = [&](const char* name) {
                return work_->valueAt(r, work_->fieldIndex(QString::fromLatin1(name)));
            };
            const core::Money amount = value("ILE_ZAPLACIC").toMoney();
            total += amount;
            rows << Row{value("NUMFAK").toString().trimmed(), value("DATA_FAKTURY").toDate(), amount};
        }
    // Exactly the available amount may be used up: with 500.00 available, 300.00 and 200.00 pass,
    // while 300.00 and 250.00 are refused.
    if (total > Available(source)) {
        core::interaction().message(AboveAvailableText());
        return false;
    }
    // Looks at the rows and not at the total, because 100.00 and -100.00 add up to zero and yet
    // are two payments to record.
    bool nothing = true;
    for (const Row& row : rows)
        if (!row.amount.isZero()) nothing = false;
    if (nothing) return true;

    return zapis_.RunSave([&](core::Save& save) {
        // One Posting serves the whole save, since it keeps the line position shared by the ledger
        // lines.
        Posting p{*this, source, date, save};
        // Checked before the first write, against the period that the ledger lines and the month
        // balance are posted to.
        save.refuseClosed(core::ActivePeriod());
        for (const Row& row : rows)
            if (!row.amount.isZero() && !p.itemPayment(row.numfak, row.amount, row.date)) return;
        // Rows that cancel each other out leave nothing to take from the source, so it gets no
        // payment of its own.
        if (total.isZero()) return;
        const FirstRow own = p.requiredRow(source.numfak, source.dataFaktury);
        // The document written on the source: a correction names its corrected invoice, as read
        // from its settlement row, and a prepayment gets a fixed word.
        const QString document =
            Mode == kSetOffCorrections ? own.numpofak.trimmed() : QStringLiteral("KOMPENSATA");
        // The source takes the opposite of the items' sum: items of 120.00 and 80.00 put -200.00
        // on it, so the payments of one set-off add up to zero. A correction of -200.00 with
        // nothing paid is thereby settled, as -200.00 less -200.00 is 0.
        p.payment(own, document, -total);
    });
}

} // namespace receivables
