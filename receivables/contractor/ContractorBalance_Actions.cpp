// What the balance window changes or details: the set-off of credit items,
// a currency payment moved onto its invoice, the lines of one invoice and
// the work rows of a payment demand.

#include "receivables/contractor/ContractorBalance.h"

#include "core/db/SqlNames.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

namespace receivables::contractor {

// ---- the set-off ----

int PairCredits(const QList<OpenItem>& invoices, const QList<OpenItem>& credits, const PayStep& pay) {
    // No invoices means nothing to pair, and invoices[0] below would have no element to read. An
    // empty credit list needs no such exit: available stays zero, no step is made and the first
    // move to the next credit ends the loop.
    if (invoices.isEmpty()) return 0;
    int steps = 0;
    qsizetype inv = 0, cr = 0;
    core::Money available;
    // A credit row with a remainder of 0 or more brings nothing new: the
    // previous credit's rest stays available.
    auto takeCredit = [&](qsizetype i) {
        // Credits come with a negative remainder, so the sign is turned here: a remainder of
        // -120.00 makes 120.00 available.
        if (credits[i].ileZostalo < core::Money()) available = -credits[i].ileZostalo;
    };
    if (!credits.isEmpty()) takeCredit(0);
    core::Money rest = invoices[0].ileZostalo;
    // Walks both lists once. Invoices of 100 and 50 against credits of -120 and -30 give three
    // steps: 100 from the first credit, the 20 it has left on the second invoice, then 30 from the
    // second credit. An invoice with no positive remainder ends the loop, and the invoices after
    // it are not reached.
    while (rest > core::Money()) {
        const core::Money amount = rest < available ? rest : available;
        // The amount is zero when a credit was used up exactly by the previous invoice or had no
        // negative remainder. Such a pass pays nothing and only moves on to the next credit.
        if (amount > core::Money() && cr < credits.size()) {
            // A refused step ends the pairing at once. The count returned covers the steps already
            // accepted, and nothing here takes those back.
            if (!pay(SetOffStep{invoices[inv], credits[cr], amount})) return steps;
            ++steps;
        }
        // The amount is the smaller of the two, so at least one side drops to zero. That is what
        // lets every pass move one list forward and makes the loop end.
        available -= amount;
        rest -= amount;
        if (rest > core::Money()) {
            if (++cr >= credits.size()) break;
            takeCredit(cr);
        } else {
            // The credit is kept when the invoice changes, because what is left in available goes
            // to the next invoice.
            if (++inv >= invoices.size()) break;
            rest = invoices[inv].ileZostalo;
        }
    }
    return steps;
}

// Reads one contractor's items through PWM_KOMP, with kind 0 passed on as 0 and every other kind
// as 5. The rows come oldest first, and PairCredits takes them in that order, so the oldest
// invoices are settled first and from the oldest credits.
QList<OpenItem> ReadOpenItems(fb::Database& db, int kod, int kind) {
    QList<OpenItem> out;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("select KOD,NUMFAK,DATA_FAKTURY,NR_PACZKI,ILE_ZOSTALO from PWM_KOMP(2,") +
                 QString::number(kind == 0 ? 0 : 5) +
                 QStringLiteral(") where kod=:KOD order by data_faktury"));
        q.setParam(QStringLiteral("KOD"), kod);
        // The fields are read by position, so the order of the select list above must stay in step
        // with the indexes 0 to 4. All rows are copied out, and the caller works on a list rather
        // than on an open query.
        for (q.open(); !q.eof(); q.next()) {
            OpenItem i;
            i.kod = static_cast<int>(q.field(0).toInt());
            i.numfak = q.field(1).toString().trimmed();
            i.dataFaktury = q.field(2).toDate();
            i.nrPaczki = static_cast<int>(q.field(3).toInt());
            i.ileZostalo = q.field(4).toMoney();
            out << i;
        }
    });
    return out;
}

// Sets the contractor's credits off against his invoices and returns how many steps were saved.
// Both lists are read before the first save, so the amounts rest on the remainders as they stood
// then, and PairCredits keeps the running rests itself.
int CompensateCorrections(core::TdmZapis& zapis, int kod, const QString& year) {
    fb::Database& db = zapis.database();
    // The year is part of the procedure's name, and a name cannot be bound as a parameter. The
    // joined text is therefore checked as an identifier before it goes into the SQL.
    const QString procedure = core::checkedIdentifier(QStringLiteral("PWM_DOPISZ_ZAPLATY") + year);
    const QList<OpenItem> invoices = ReadOpenItems(db, kod, 0);
    const QList<OpenItem> credits = ReadOpenItems(db, kod, 5);
    return PairCredits(invoices, credits, [&](const SetOffStep& s) {
        // Each pairing is a save of its own and its result goes back to PairCredits. A failure
        // stops the run there, while the steps counted before it remain saved.
        return zapis.RunSave([&] {
            fb::Query& q = zapis.IBSQLZapis();
            q.setSql(
                QStringLiteral("EXECUTE PROCEDURE ") + procedure +
                QStringLiteral(" (:PPACZKA, :PZAPLATA, :PNUMFAK, :PDATA_FAKTURY, :PKOD, :DOW_ZAP, :DA_ZAP)"));
            // The package, number, date and contractor all come from the invoice. The credit is
            // named only by its number and date in DOW_ZAP and DA_ZAP, as the document that pays.
            q.setParam(QStringLiteral("PPACZKA"), s.invoice.nrPaczki);
            q.setParam(QStringLiteral("PZAPLATA"), s.amount);
            q.setParam(QStringLiteral("PNUMFAK"), s.invoice.numfak);
            q.setParam(QStringLiteral("PDATA_FAKTURY"), s.invoice.dataFaktury);
            q.setParam(QStringLiteral("PKOD"), s.invoice.kod);
            q.setParam(QStringLiteral("DOW_ZAP"), s.credit.numfak.trimmed());
            q.setParam(QStringLiteral("DA_ZAP"), s.credit.dataFaktury);
            q.execute();
        });
    });
}

// ---- a currency payment moved onto its invoice ----

namespace {

// a − b at the larger of the two scales.
core::Decimal minus(const core::Decimal& a, const core::Decimal& b) {
    // Unscaled values can be subtracted only at one scale, and the larger one loses no digits.
    // 4.25 minus 4.1234 becomes 42500 - 41234 = 1266 at scale 4, which is 0.1266.
    const int scale = std::max(a.scale(), b.scale());
    return core::Decimal(a.rescaled(scale).unscaled() - b.rescaled(scale).unscaled(), scale);
}

} // namespace

// Looks up the invoice for its rate and date, then the payment for its key, package and amount,
// and writes the invoice's number, rate and date into the payment and its register line. Both
// lookups come before the save, so a missing row ends the call with nothing written.
NumberAssignment AssignInvoiceNumber(core::TdmZapis& zapis, int kod, const QString& number,
                                     const QString& paymentNumfak, const QDate& paymentDate) {
    NumberAssignment out;
    fb::Database& db = zapis.database();
    // ZAPLATY holds invoices and payments alike. The condition WARTOSC<>0 picks a row that carries
    // a value, and of several the one with the lowest KLUCZ counts.
    const auto invoice = fb::readRow(
        db,
        QStringLiteral("select first 1 KURS,DATA_FAKTURY from ZAPLATY where KOD=:KOD and NUMFAK=:NUMFAK "
                       "and WARTOSC<>0 order by KLUCZ"),
        {{QStringLiteral("KOD"), kod}, {QStringLiteral("NUMFAK"), number}});
    if (!invoice) {
        out.result = NumberAssignment::Result::NoInvoice;
        out.message = QStringLiteral("Brak faktury ") + number;
        return out;
    }
    const core::Decimal rate = (*invoice)[0].toDecimal();
    const QDate invoiceDate = (*invoice)[1].toDate();
    const auto payment = fb::readRow(
        db,
        QStringLiteral("select first 1 KLUCZ,NR_PACZKI,ZAPLATA_WALUTA,KURS_ZAPLATA from ZAPLATY where "
                       "KOD=:KOD and NUMFAK=:NUMFAK and DATA_ZAPL=:DATA_ZAPL order by KLUCZ"),
        {{QStringLiteral("KOD"), kod},
         {QStringLiteral("NUMFAK"), paymentNumfak},
         {QStringLiteral("DATA_ZAPL"), paymentDate}});
    // Unlike a missing invoice, this result carries no message text, so the caller has only the
    // result code to go by.
    if (!payment) {
        out.result = NumberAssignment::Result::NoPayment;
        return out;
    }
    const qint64 key = (*payment)[0].toInt();
    const qint64 package = (*payment)[1].toInt();
    const core::Money foreign = (*payment)[2].toMoney();
    const core::Decimal paymentRate = (*payment)[3].toDecimal();
    // The difference is the foreign amount times the invoice rate less the payment rate: 1000.00
    // paid at 4.25 on an invoice at 4.30 gives 50.00, and a payment rate above the invoice rate
    // gives a negative figure. It is set before the save, so it is filled in even when the result
    // is Failed.
    out.difference = foreign.times(minus(rate, paymentRate));
    // Both rows or neither: a payment that names its invoice while its
    // register line does not would book the difference once.
    const bool saved = zapis.RunSave([&](core::Save& save) {
        fb::Database& d = zapis.database();
        // Both updates must run in this transaction of the save. One run in another transaction
        // would no longer stand or fall with its partner.
        fb::Transaction& tr = save.transaction();
        fb::execute(d, tr,
                    QStringLiteral("update ZAPLATY set NUMFAK=:NUMFAK, ROZNICA_KURS=:ROZNICA, KURS=:KURS, "
                                   "DATA_FAKTURY=:DATA where KLUCZ=:KLUCZ"),
                    {{QStringLiteral("NUMFAK"), number},
                     {QStringLiteral("ROZNICA"), out.difference},
                     {QStringLiteral("KURS"), rate},
                     {QStringLiteral("DATA"), invoiceDate},
                     {QStringLiteral("KLUCZ"), key}});
        // The register line is found by the payment's NR_PACZKI, since its key is not known here.
        // The rate goes to KURS_FA in this table, but to KURS in ZAPLATY.
        fb::execute(
            d, tr,
            QStringLiteral("update BANKWAL set NR_FAKTURY=:NUMFAK, ROZNICA_KURS=:ROZNICA, KURS_FA=:KURS, "
                           "DATA_FAKTURY=:DATA where NR_PACZKI=:NR_PACZKI"),
            {{QStringLiteral("NUMFAK"), number},
             {QStringLiteral("ROZNICA"), out.difference},
             {QStringLiteral("KURS"), rate},
             {QStringLiteral("DATA"), invoiceDate},
             {QStringLiteral("NR_PACZKI"), package}});
    });
    out.result = saved ? NumberAssignment::Result::Done : NumberAssignment::Result::Failed;
    return out;
}

// ---- the lines of one invoice ----

bool OpenInvoiceContents(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int kod,
                         const QString& numfak, const QDate& invoiceDate) {
    // Closing first means that every return of false leaves the dataset closed, with no lines of
    // an earlier invoice in it.
    ds.close();
    if (!invoiceDate.isValid() || invoiceDate.year() <= 2000) return false;
    // The year of the invoice date selects the tables: an invoice of 2023 is read from MAGA2023
    // and KARTAS2023. The first year accepted is 2001.
    const QString year = QString::number(invoiceDate.year());
    const QString stock = QStringLiteral("MAGA") + year, goods = QStringLiteral("KARTAS") + year;
    // A year without stock tables has no contents; a failing read is the
    // caller's to show.
    fb::Catalogue catalogue(db, tr);
    if (!catalogue.table(stock) || !catalogue.table(goods)) return false;
    ds.setDatabase(&db, &tr);
    // The left join keeps a line whose ASORT is not in the goods table; its NAZWA is then null.
    ds.setSql(QStringLiteral("Select M.Kod,M.Asort,A.NAZWA,M.ilosc,M.Cena,procent_upustu As Pr_upust,"
                             "M.Cena_upust,M.Wartosc,CAST(M.Opis AS VARCHAR(300)) As OPIS From ") +
              core::checkedIdentifier(stock) + QStringLiteral(" M LEFT JOIN ") +
              core::checkedIdentifier(goods) +
              QStringLiteral(" A ON M.ASORT=A.ASORT Where M.kod=:nKod and M.numfak=:nFa Order by M.asort"));
    ds.setParam(QStringLiteral("nKod"), kod);
    ds.setParam(QStringLiteral("nFa"), numfak);
    ds.open();
    if (ds.isEmpty() || ds.value(QStringLiteral("KOD")).toInt() != kod) {
        ds.close();
        return false;
    }
    data::applyFieldFormats(ds);
    // These settings come after the general formats, so they are the ones that hold for the
    // columns named here. Names are compared in upper case because the query's aliases are in
    // mixed case.
    for (int i = 0; i < ds.fieldCount(); ++i) {
        data::Field& f = ds.field(i);
        const QString n = f.name.toUpper();
        if (n == u"OPIS") f.visible = false;
        if (n == u"WARTOSC" || n == u"CENA" || n == u"CENA_UPUST") f.displayFormat = QStringLiteral("0.00");
        if (n == u"NAZWA") f.displayWidth = 40;
        if (n == u"CENA" || n == u"CENA_UPUST") f.displayWidth = 8;
        if (n == u"PR_UPUST") f.displayWidth = 6;
    }
    return true;
}

// ---- the payment demand ----

void RunDemandProcedure(fb::Database& db, const DemandRequest& r) {
    // The two procedures take the same parameters, so the currency flag changes only the name. The
    // flags are passed as 1 or 0.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr,
                    QStringLiteral("EXECUTE PROCEDURE ") +
                        (r.currency ? QStringLiteral("P_FADOWEZW2WAL") : QStringLiteral("P_FADOWEZW2")) +
                        QStringLiteral(" (:PKOD, :PDATA, :PDATAMIN, :PKOMP, :PKOMPENSUJ, :WGTZ2, :WOLNE)"),
                    {{QStringLiteral("PKOD"), r.kod},
                     {QStringLiteral("PDATA"), r.date},
                     {QStringLiteral("PDATAMIN"), r.firstInvoice},
                     {QStringLiteral("PKOMP"), r.session},
                     {QStringLiteral("PKOMPENSUJ"), r.compensate ? 1 : 0},
                     {QStringLiteral("WGTZ2"), 0},
                     {QStringLiteral("WOLNE"), r.moveDaysOff ? 1 : 0}});
    });
}

// Lets the list supply the dataset, database and transaction and leaves the query to the overload
// below, so that both ways of opening run the same SQL.
void OpenDemandList(data::OwnedList& list, int session, bool withInterest) {
    list.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenDemandList(ds, db, tr, session, withInterest);
    });
}

void OpenDemandRows(data::OwnedList& list, int session, const QList<int>& chosenKeys) {
    list.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenDemandRows(ds, db, tr, session, chosenKeys);
    });
}

void OpenDemandList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int session,
                    bool withInterest) {
    ds.close();
    ds.setDatabase(&db, &tr);
    // The interest column is selected only on request, so a reader must not expect Odsetki without
    // it. KLucz is the column that OpenDemandRows matches its chosen keys against.
    ds.setSql(QStringLiteral(" select Data_faktury,Numfak,Term_zapl,wartosc,zaplata,JakPlaci") +
              (withInterest ? QStringLiteral(",Odsetki") : QString()) +
              QStringLiteral(",Numpofak,KOD,Fano,KLucz from TEMP_WEZWA WHERE KOMPUTER=:KOMP"
                             " order by data_faktury,numfak,term_Zapl "));
    ds.setParam(QStringLiteral("KOMP"), session);
    ds.open();
}

void OpenDemandRows(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int session,
                    const QList<int>& chosenKeys) {
    ds.close();
    ds.setDatabase(&db, &tr);
    // Two chosen keys give KLUCZ=:K0 OR KLUCZ=:K1. The brackets added around it below keep the OR
    // from escaping the KOMPUTER condition. No chosen keys means no condition, so all rows of the
    // session are taken.
    QString chosen;
    for (int i = 0; i < chosenKeys.size(); ++i)
        chosen += (i ? QStringLiteral(" OR ") : QString()) + QStringLiteral("KLUCZ=:K%1").arg(i);
    // Rows of one document are summed, and groups that are settled to within a hundredth are left
    // out: 100.00 against 100.00 disappears, 100.00 against 99.99 stays. An overpaid group stays
    // too, with a negative rest.
    ds.setSql(QStringLiteral(
                  " select KOD,data_faktury,numfak,Numpofak,Fano,Term_zapl, sum(wartosc) as wartosc,"
                  " sum(zaplata) as zaplata, sum(odsetki) As Odsetki from TEMP_WEZWA WHERE KOMPUTER=:KOMP") +
              (chosen.isEmpty() ? QString() : QStringLiteral(" AND (") + chosen + u')') +
              QStringLiteral(" group by KOD,DATA_FAKTURY,NUMFAK,Numpofak,FANO,TERM_ZAPL "
                             " having not ( (sum(wartosc)-sum(zaplata)) between -0.00999999 and 0.0099999 )"
                             " order by data_faktury,numfak,term_Zapl "));
    ds.setParam(QStringLiteral("KOMP"), session);
    // The numbering must match the K names built into the SQL above.
    for (int i = 0; i < chosenKeys.size(); ++i)
        ds.setParam(QStringLiteral("K%1").arg(i), chosenKeys[i]);
    ds.open();
}

// Gives the text printed in place of a document number. With marksNoPrefix set, NO/12 becomes the
// interest wording; without it the number is printed as it is, unless fano is 7. The prefix test
// is case sensitive and ignores leading blanks.
QString DemandNumberText(const QString& numfak, int fano, bool marksNoPrefix) {
    if (fano == 7 || (marksNoPrefix && numfak.trimmed().startsWith(QStringLiteral("NO"))))
        return QStringLiteral("Odsetki naliczone");
    return numfak.trimmed();
}

} // namespace receivables::contractor
