// The contractor's invoices offered to a currency entry and the choice of one
// invoice with its corrections.
#include "bank/currency/CurrencyEntry.h"

#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace bank {

// The query sorts by date and number, so the rows of one invoice arrive together and a single open
// group is enough: each row adds to the group, and a change of number or date closes it. Sorting
// differently would split an invoice into several choice rows.
std::vector<InvoiceChoiceRow> LoadOpenInvoices(fb::Database& db, fb::Transaction& tr, int contractor,
                                               int listSide, bool showSettled) {
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT NUMFAK, NUMPOFAK, DATA_FAKTURY, TERM_ZAPL, WART_WALUTA, WARTOSC, "
                            "ZAPLATA_WALUTA, ZAPLATA, ROZNICA_KURS, KURS, NR_PACZKI, FANO, ROBR FROM ZAPLATY "
                            "WHERE WSK_ARCH=0 AND KOD=:KOD AND ") +
             (listSide == BothSides ? QStringLiteral("ROBR>0") : QStringLiteral("ROBR=:ROBR")) +
             QStringLiteral(" ORDER BY DATA_FAKTURY, NUMFAK, ROBR, KLUCZ"));
    // ROBR is bound only when the SQL text contains it; for BothSides the condition is the fixed
    // ROBR>0 and has no such parameter.
    q.setParam(QStringLiteral("KOD"), contractor);
    if (listSide != BothSides) q.setParam(QStringLiteral("ROBR"), listSide);
    // A null amount counts as zero, so a row without a payment or an exchange difference still
    // adds its other values.
    const auto dec = [&q](const char* n) {
        const fb::Value v = q.field(QString::fromLatin1(n));
        return v.isNull() ? Exact() : Exact(v.toDecimal());
    };

    std::vector<InvoiceChoiceRow> out;
    struct Group {
        InvoiceChoiceRow row;
        Exact value, valuePln, balance, balancePln;
        bool counted = false;
    };
    std::optional<Group> group;
    const auto flush = [&] {
        // A group in which no row had side 1 or 2 is dropped here, since the loop opens the group
        // before it looks at the side.
        if (!group || !group->counted) return;
        InvoiceChoiceRow r = group->row;
        r.WART_WALUTA = AsAmount(group->value);
        r.WART_PLN = AsAmount(group->valuePln);
        r.SALDO_WALUTA = AsAmount(R2(group->balance));
        r.SALDO_PLN = AsAmount(R2(group->balancePln));
        // Both balances must round to zero before an invoice counts as settled. One with 0.00 in
        // currency but 0.05 left in PLN is still offered when showSettled is off.
        if (showSettled || !R2(group->balance).isZero() || !R2(group->balancePln).isZero()) out.push_back(r);
    };
    for (q.open(); !q.eof(); q.next()) {
        const QString number = q.field(QStringLiteral("NUMFAK")).toString().trimmed();
        const QDate date = q.field(QStringLiteral("DATA_FAKTURY")).toDate();
        if (!group || group->row.NR_FAKTURY != number || group->row.DATA_FAKTURY != date) {
            flush();
            group = Group{};
            group->row.NR_FAKTURY = number;
            group->row.DATA_FAKTURY = date;
        }
        const int side = static_cast<int>(q.field(QStringLiteral("ROBR")).toInt());
        if (side != 1 && side != 2) continue;
        Group& g = *group;
        g.counted = true;
        g.value += dec("WART_WALUTA");
        g.valuePln += dec("WARTOSC");
        g.balance += dec("WART_WALUTA") - dec("ZAPLATA_WALUTA");
        // The PLN balance also takes off the exchange difference: a value of 430.00 with a
        // difference of 10.00 and 420.00 paid leaves 0.00.
        g.balancePln += dec("WARTOSC") - dec("ROZNICA_KURS") - dec("ZAPLATA");
        // The amounts above are summed, but the rate, package, side and due date are overwritten
        // by each row, so the group ends with those of its last row in ROBR, KLUCZ order. An
        // invoice with rows on both sides is therefore shown with side 2.
        g.row.KURS_FA = AsRate(dec("KURS"));
        g.row.NUMPOFAK = q.field(QStringLiteral("NUMPOFAK")).toString().trimmed();
        g.row.NR_PACZKI = static_cast<int>(q.field(QStringLiteral("NR_PACZKI")).toInt());
        g.row.FANO = static_cast<int>(q.field(QStringLiteral("FANO")).toInt());
        g.row.ROBR = side;
        g.row.TERMIN_ZAPL = q.field(QStringLiteral("TERM_ZAPL")).toDate();
    }
    flush();
    q.close();
    return out;
}

// Table rows are appended in the order of the vector, which lets a row position serve as an index
// into it; ConfirmInvoiceChoice takes the marked rows as such indexes.
void FillInvoiceTable(data::DataSet& t, const std::vector<InvoiceChoiceRow>& rows) {
    t.close();
    t.open();
    t.disableControls();
    // An invalid date is stored as an empty value instead of being passed on as a date.
    const auto date = [](const QDate& d) { return d.isValid() ? fb::Value(d) : fb::Value(); };
    for (const InvoiceChoiceRow& r : rows) {
        t.append();
        t.setValue(QStringLiteral("NR_FAKTURY"), r.NR_FAKTURY);
        t.setValue(QStringLiteral("NUMPOFAK"), r.NUMPOFAK);
        t.setValue(QStringLiteral("DATA_FAKTURY"), date(r.DATA_FAKTURY));
        t.setValue(QStringLiteral("TERMIN_ZAPL"), date(r.TERMIN_ZAPL));
        t.setValue(QStringLiteral("WART_WALUTA"), r.WART_WALUTA);
        t.setValue(QStringLiteral("WART_PLN"), r.WART_PLN);
        t.setValue(QStringLiteral("SALDO_WALUTA"), r.SALDO_WALUTA);
        t.setValue(QStringLiteral("SALDO_PLN"), r.SALDO_PLN);
        t.setValue(QStringLiteral("KURS_FA"), r.KURS_FA);
        t.setValue(QStringLiteral("NR_PACZKI"), r.NR_PACZKI);
        t.setValue(QStringLiteral("ROBR"), r.ROBR);
        t.setValue(QStringLiteral("PP"), r.PP);
        t.setValue(QStringLiteral("FANO"), r.FANO);
        t.post();
    }
    t.enableControls();
    t.first();
}

// Accepts at most one marked invoice with a positive balance, together with any number of zero or
// negative ones. The indexes in marked must lie within rows, because at() throws otherwise;
// current may be out of range.
InvoiceChoice ConfirmInvoiceChoice(const std::vector<InvoiceChoiceRow>& rows, const std::vector<int>& marked,
                                   int current, Turnover turnover, int listSide) {
    InvoiceChoice c;
    // The balance counts against the payment when the side pays the other way.
    const bool reversed =
        (listSide == 2 && turnover == Turnover::Outflow) || (listSide == 1 && turnover == Turnover::Inflow);
    int positives = 0;
    const InvoiceChoiceRow* main = nullptr;
    Exact total;
    for (int i : marked) {
        const InvoiceChoiceRow& r = rows.at(static_cast<size_t>(i));
        const Exact balance = R2(Exact(r.SALDO_WALUTA));
        // The test uses the balance before any reversal, so which invoice becomes the main one
        // does not depend on the direction of the payment.
        if (balance > Exact()) {
            ++positives;
            main = &r;
        }
        // With balances of 100 and -30 the total is 70; when reversed it is -70 and negativeTotal
        // is set.
        total += reversed ? -balance : balance;
    }
    // Set ahead of the refusals, so the caller gets it with a refused choice too.
    c.negativeTotal = total < Exact();
    if (marked.empty()) {
        c.refusal = QStringLiteral("Nie wybrano faktury");
        return c;
    }
    if (positives > 1) {
        c.refusal = QStringLiteral("Nie można wybrać więcej niż jedną fakturę");
        return c;
    }
    // With only corrections or zero balances marked, the last marked row stands in as the main
    // invoice. The empty check above must come first, as back() needs an element.
    if (!main) main = &rows.at(static_cast<size_t>(marked.back()));
    c.MultiInvoiceMode = marked.size() > 1;
    // The side comes from the row under the cursor, which need not be marked; only when current is
    // out of range does the main invoice decide.
    c.InvoiceSide = current >= 0 && current < static_cast<int>(rows.size())
                        ? rows[static_cast<size_t>(current)].ROBR
                        : main->ROBR;
    c.total = AsAmount(total);
    c.mainNumber = main->NR_FAKTURY;
    c.mainRate = main->KURS_FA;
    c.mainDate = main->DATA_FAKTURY;
    return c;
}

// The data set is closed before its database and statement are replaced. Rates come newest first,
// so the first row is the latest one for the currency.
void OpenCurrencyRates(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& currency) {
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringLiteral("SELECT * FROM KURSY WHERE SYM_WAL=:SYM_WAL ORDER BY DATA DESC"));
    ds.setParam(QStringLiteral("SYM_WAL"), currency);
    ds.open();
}

// No value means that the contractor does not exist, which keeps it apart from a contractor whose
// name is blank.
std::optional<QString> ContractorName(fb::Database& db, int contractor) {
    const auto row = fb::readRow(db, QStringLiteral("SELECT NAZWA FROM KARTOD WHERE KOD=:KOD"),
                                 {{QStringLiteral("KOD"), contractor}});
    if (!row) return std::nullopt;
    return row->at(0).toString().trimmed();
}

// Unlike ContractorName, an unknown register gives an empty string, the same answer as a register
// with a blank name.
QString RegisterName(fb::Database& db, int registerNo) {
    const auto row = fb::readRow(db, QStringLiteral("SELECT NAZWA FROM REJESTRY WHERE REJ=:REJ"),
                                 {{QStringLiteral("REJ"), registerNo}});
    return row ? row->at(0).toString().trimmed() : QString();
}

} // namespace bank
