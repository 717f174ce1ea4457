/*
 * Links an invoice to warehouse receipts and to booking orders, and lists the till numbers of a
 * contractor. Chosen receipts are summed by VAT code and offered as amounts for the invoice's
 * rows. Booking orders go through two stages: the choice is kept in NR_FAPK under the negative
 * session number, and saving the invoice moves it to the real package and marks the ledger lines
 * in NR_PKFA. That mark keeps a paired order out of later choices, so the link rows and the marks
 * have to change together.
 */
#include "registers/entry/DocumentLinks.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "core/writer/Save.h"
#include "core/writer/dFBDane.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "registers/entry/InvoiceEntry.h"

#include <stdexcept>

namespace registers::entry {

namespace {

// The ledger table of a year, or empty when the database has none.
QString ledgerOf(fb::Database& db, fb::Transaction& tr, const QString& year) {
    // A table name cannot be a bound parameter, so the year is checked before it enters the SQL
    // text. A refused year becomes an empty name, which callers treat as "no such ledger".
    try {
        return QStringLiteral("FK_") + core::checkedYear(db, tr, year);
    } catch (const std::invalid_argument&) {
        return {};
    }
}

QString previousYear(const QString& year) {
    return QString::number(year.toInt() - 1);
}

// The rate rows of a receipt line's VAT code.
core::Money* totalOf(ReceiptTotals& t, const QString& code) {
    // Answers a pointer into t, so the caller adds straight to the right total. Codes outside this
    // list give null and their stock lines enter no rate total.
    const QString c = code.trimmed().toUpper();
    if (c == u"07" || c == u"7") return &t.r07;
    if (c == u"05" || c == u"5") return &t.r05;
    if (c == u"08" || c == u"8") return &t.r08;
    if (c == u"23") return &t.r23;
    if (c == u"00") return &t.r00;
    if (c == u"ZW") return &t.zw;
    return nullptr;
}

} // namespace

void OpenReceiptChoices(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int kod) {
    ds.close();
    ds.setDatabase(&db, &tr);
    // Only receipts with a blank NRFAPZ are offered, newest invoice date first.
    ds.setSql(QStringList{
        QStringLiteral(
            "Select DATA_FAKTURY,NUMFAK,WARTOSC AS BRUTTO,NETTO,PODATEK,ROKMC,NR_PACZKI from REJZAK"),
        QStringLiteral("Where KOD=:KOD AND ROBR=1 and RF=1"), QStringLiteral("AND DATA_FAKTURY>=:DFA"),
        QStringLiteral(" and ( NRFAPZ='' OR NRFAPZ IS NULL)  "), QStringLiteral("ORDER BY 1 DESC")});
    ds.setParam(QStringLiteral("KOD"), kod);
    ds.setParam(QStringLiteral("DFA"), core::PeriodFirstDate(QStringLiteral("012016")));
    ds.open();
}

ReceiptTotals ReadReceiptTotals(fb::Database& db, const QList<int>& packages) {
    ReceiptTotals t;
    QStringList numbers;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        for (int p : packages) {
            const auto r = fb::readRow(
                db, tr, QStringLiteral("Select ROKMC,NUMFAK,NETTO from REJZAK Where NR_PACZKI=:NR_PACZKI"),
                {{QStringLiteral("NR_PACZKI"), p}});
            // A package without a receipt row is passed over and adds neither a number nor an
            // amount.
            if (!r) continue;
            // Added before the stock table is looked for, so the net total covers receipts whose
            // year has no such table.
            t.net += (*r)[2].toMoney();
            const QString number = (*r)[1].toString().trimmed();
            numbers << number;
            if (t.firstNumber.isEmpty() && numbers.size() == 1) t.firstNumber = number;
            const QString year = (*r)[0].toString().left(4);
            QString maga;
            try {
                maga = QStringLiteral("MAGA") + core::checkedYear(db, tr, year, QStringLiteral("MAGA"));
            } catch (const std::invalid_argument&) {
                continue; // no stock lines of that year: the receipt adds its net value only
            }
            // The query is built for each package because receipts of different years lie in
            // different MAGA tables.
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("Select KOD_VAT,CzyZVat,Sum(Wartosc) As Wartosc from ") + maga +
                     QStringLiteral(" Where NR_PACZKI=:P GROUP BY KOD_VAT,CZYZVAT ORDER BY KOD_VAT"));
            q.setParam(QStringLiteral("P"), p);
            for (q.open(); !q.eof(); q.next())
                if (core::Money* total = totalOf(t, q.field(0).toString())) *total += q.field(2).toMoney();
        }
    });
    // The list of numbers is filled only for several receipts; a single one is told by firstNumber
    // alone.
    if (numbers.size() > 1) t.info = numbers.join(QStringLiteral(" , "));
    return t;
}

bool TakeReceipts(InvoiceEntry& entry, fb::Database& db, const QList<int>& packages, core::Interaction& ui) {
    if (packages.isEmpty()) return false;
    const ReceiptTotals t = ReadReceiptTotals(db, packages);
    // The receipts are attached before the question about amounts, so answering NIE keeps the
    // typed amounts and the receipts stay chosen.
    entry.ChosenReceiptDocuments = packages;
    entry.decree.linkedReceiptsNet = t.net;
    entry.receiptInfo = t.info;
    entry.header.set(QStringLiteral("NR_PZ"), t.firstNumber);

    data::DataSet& rows = core::dmFBDane().TblRzVat();
    for (rows.first(); !rows.eof(); rows.next()) {
        // The amount in the row with KOL_REJ 909 tells whether the invoice has been filled in.
        // Zero there means the proposal goes ahead without a question.
        if (rows.value(QStringLiteral("KOL_REJ")).toInt() != 909) continue;
        if (rows.value(QStringLiteral("KWOTA")).toMoney().isZero()) break;
        const int answer = ui.choice(
            QStringLiteral("Twój wybór "),
            QStringLiteral("KWOTY DO FAKTURY SĄ JUŻ WPROWADZONE !!!\rCzy zaproponować kwoty z PZ ?"),
            {QStringLiteral(" &1 NIE"), QStringLiteral(" &2 TAK")}, 0);
        if (answer == 0) {
            rows.first();
            return false;
        }
        break;
    }
    // The tax is worked out from the summed base, not added up line by line: a base of 200.00 at
    // 23 proposes 46.00 for VAT_23.
    const auto vat = [](core::Money base, int rate) { return base.mulDiv(rate, 100); };
    const QHash<QString, core::Money> proposed = {
        {QStringLiteral("WAR_23"), t.r23},  {QStringLiteral("VAT_23"), vat(t.r23, 23)},
        {QStringLiteral("WAR_08"), t.r08},  {QStringLiteral("VAT_08"), vat(t.r08, 8)},
        {QStringLiteral("WAR_07"), t.r07},  {QStringLiteral("VAT_07"), vat(t.r07, 7)},
        {QStringLiteral("WAR_05"), t.r05},  {QStringLiteral("VAT_05"), vat(t.r05, 5)},
        {QStringLiteral("WAR_00"), t.r00},  {QStringLiteral("WAR_ZW"), t.zw},
        {QStringLiteral("KWOTA_PZ"), t.net}};
    // Zero totals are written as well, so an amount typed earlier for a rate the receipts do not
    // have is replaced by zero. Rows with other POLE_REJ names keep theirs until the
    // recalculation.
    for (rows.first(); !rows.eof(); rows.next()) {
        const auto it = proposed.find(rows.value(QStringLiteral("POLE_REJ")).toString().trimmed().toUpper());
        if (it == proposed.end()) continue;
        rows.edit();
        rows.setValue(QStringLiteral("KWOTA"), *it);
        rows.post();
    }
    rows.first();
    // The rows were filled directly, so the amounts that depend on them are recalculated here; its
    // result is the answer to the caller.
    return entry.RecalculateFollowingRows(0);
}

QStringList LinkedBookingOrderNumbers(fb::Database& db, bool isNewInvoice, int package,
                                      const QString& fieldText) {
    if (isNewInvoice) return {};
    // Text without a comma is a single number and is taken as it stands. With several, the text
    // may have been cut to 20 characters by StoreBookingOrderChoice: three numbers of 8 characters
    // join to 26. The full numbers are therefore read from NR_FAPK.
    if (!fieldText.contains(u',')) {
        const QString one = fieldText.trimmed();
        return one.isEmpty() ? QStringList{} : QStringList{one};
    }
    QStringList out;
    for (const fb::Value& v :
         fb::readColumn(db, QStringLiteral("Select NR_DOWODU from NR_FAPK WHERE NR_PACZKI=:NR_PACZKI"),
                        {{QStringLiteral("NR_PACZKI"), package}}))
        out << v.toString().trimmed();
    return out;
}

void OpenBookingOrderChoices(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int reg, int kod,
                             const QStringList& linked) {
    const QString year = core::GetActiveYear();
    const QString current = ledgerOf(db, tr, year);
    const QString before = ledgerOf(db, tr, previousYear(year));
    // The active year's ledger is required, while a missing ledger of the year before only leaves
    // out the second half of the union.
    if (current.isEmpty()) throw std::invalid_argument("Brak tabeli księgowań roku " + year.toStdString());
    // Paired booking orders are found by a subquery; the invoice's own links
    // stay on offer, each number bound.
    const auto paired = [](const QString& table) {
        return QStringLiteral("NR_DOWODU NOT IN (Select NR_DOWODU from ") + table +
               QStringLiteral(
                   " Where REJ=:REJ AND KOD=:KOD AND NR_PKFA IS NOT NULL AND CHAR_LENGTH(TRIM(NR_PKFA))>0)");
    };
    // Builds one placeholder per linked number, ":L0,:L1" for two; the loop at the end binds them
    // under the same names.
    QString own;
    for (int i = 0; i < linked.size(); ++i)
        own += (i ? QStringLiteral(",:L") : QStringLiteral(":L")) + QString::number(i);
    QStringList sql = {QStringLiteral("Select DISTINCT DATA,NR_DOWODU,ROKMC FROM ") + current,
                       QStringLiteral("Where REJ=:REJ AND KOD=:KOD")};
    // The parentheses around the OR matter: AND binds tighter, so without them orders of other
    // registers and contractors would be listed too. An empty list must skip this form, as "IN ()"
    // is not valid SQL.
    if (own.isEmpty())
        sql << QStringLiteral(" AND ") + paired(current);
    else
        sql << QStringLiteral(" AND (NR_DOWODU IN (") + own + QStringLiteral(") OR ") + paired(current) +
                   QStringLiteral(")");
    if (!before.isEmpty())
        sql << QStringLiteral("UNION")
            << QStringLiteral("Select DISTINCT DATA,NR_DOWODU,ROKMC FROM ") + before
            << QStringLiteral("Where REJ=:REJ AND KOD=:KOD AND ") + paired(before);
    // Sorts the whole union by its first column, DATA, newest first.
    sql << QStringLiteral("ORDER BY 1 DESC");
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(sql);
    ds.setParam(QStringLiteral("REJ"), reg);
    ds.setParam(QStringLiteral("KOD"), kod);
    for (int i = 0; i < linked.size(); ++i)
        ds.setParam(QStringLiteral("L") + QString::number(i), linked.at(i));
    ds.open();
}

QString StoreBookingOrderChoice(fb::Database& db, int session, int reg, const QList<BookingOrder>& chosen,
                                QString& description) {
    QStringList numbers;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // A new choice replaces the session's earlier one. The negative number keeps it apart from
        // saved packages: session 57 writes under -57 until MoveBookingOrderLinks takes the rows
        // over.
        fb::execute(db, tr, QStringLiteral("DELETE FROM NR_FAPK WHERE NR_PACZKI=:NR_PACZKI"),
                    {{QStringLiteral("NR_PACZKI"), -session}});
        for (const BookingOrder& b : chosen) {
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO NR_FAPK(NR_PACZKI,REJ,NR_DOWODU,DATA,ROKMC) "
                                       "VALUES(:NR_PACZKI,:REJ,:NR_DOWODU,:DATA,:ROKMC)"),
                        {{QStringLiteral("NR_PACZKI"), -session},
                         {QStringLiteral("REJ"), reg},
                         {QStringLiteral("NR_DOWODU"), b.number},
                         {QStringLiteral("DATA"), b.data},
                         {QStringLiteral("ROKMC"), b.rokmc}});
            numbers << b.number.trimmed();
            // Overwritten on each pass, so the last chosen order names the description; with
            // nothing chosen the caller's text stays as it was.
            description = b.rokmc + u'_' + QString::number(reg) + u':' + core::FormatDateCompact(b.data);
        }
    });
    return numbers.join(u',').left(20);
}

namespace {

// Sets NR_PKFA on the ledger lines of every link row of a package.
void markLinkedLines(fb::Database& db, fb::Transaction& tr, int package, const QString& mark) {
    struct Link {
        int reg;
        QString number, rokmc;
        QDate data;
    };
    // The links are collected and the query closed before any ledger table is updated.
    QList<Link> links;
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("Select REJ,NR_DOWODU,DATA,ROKMC from NR_FAPK Where NR_PACZKI=:NR_PACZKI"));
    q.setParam(QStringLiteral("NR_PACZKI"), package);
    // ROKMC and DATA are read in swapped order because the struct holds rokmc before data.
    for (q.open(); !q.eof(); q.next())
        links.append({static_cast<int>(q.field(0).toInt()), q.field(1).toString(), q.field(3).toString(),
                      q.field(2).toDate()});
    q.close();
    for (const Link& l : links) {
        // The first four characters of ROKMC give the year, so "202403" leads to FK_2024. A link
        // whose ledger is missing is skipped and the others are still marked.
        const QString table = ledgerOf(db, tr, l.rokmc.left(4));
        if (table.isEmpty()) continue;
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ") + table +
                        QStringLiteral(
                            " SET NR_PKFA=:NR_PKFA WHERE REJ=:REJ AND NR_DOWODU=:NR_DOWODU AND DATA=:DATA"),
                    {{QStringLiteral("NR_PKFA"), mark},
                     {QStringLiteral("REJ"), l.reg},
                     {QStringLiteral("NR_DOWODU"), l.number},
                     {QStringLiteral("DATA"), l.data}});
    }
}

} // namespace

void MoveBookingOrderLinks(fb::Database& db, fb::Transaction& tr, int session, int package,
                           const QString& numfak) {
    // Without rows under the session's number no new choice was stored, and the links saved
    // earlier stay untouched.
    if (!fb::exists(db, tr, QStringLiteral("Select 1 from NR_FAPK Where NR_PACZKI=:P"),
                    {{QStringLiteral("P"), -session}}))
        return;
    // Old marks must be cleared while the old link rows still exist, since those rows tell which
    // ledger lines to clear. After the move, the same routine finds the new rows under the package
    // and marks them with the invoice number. All of it runs in the caller's transaction.
    markLinkedLines(db, tr, package, QString());
    fb::execute(db, tr, QStringLiteral("DELETE FROM NR_FAPK WHERE NR_PACZKI=:P"),
                {{QStringLiteral("P"), package}});
    fb::execute(db, tr, QStringLiteral("UPDATE NR_FAPK SET NR_PACZKI=:P WHERE NR_PACZKI=:T"),
                {{QStringLiteral("P"), package}, {QStringLiteral("T"), -session}});
    markLinkedLines(db, tr, package, numfak.trimmed());
}

bool RemoveBookingOrderLinks(core::TdmZapis& zapis, int package) {
    if (core::interaction().question(QStringLiteral("Czy usunąć powiązania PK ?"),
                                     QStringLiteral("Potwierdzenie"), {core::Answer::Yes, core::Answer::No},
                                     core::Answer::No, core::Answer::No) != core::Answer::Yes)
        return false;
    // Clearing the marks and deleting the links share one save. The marks go first because they
    // are found through the link rows.
    return zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        markLinkedLines(db, tr, package, QString());
        fb::execute(db, tr, QStringLiteral("DELETE FROM NR_FAPK WHERE NR_PACZKI=:NR_PACZKI"),
                    {{QStringLiteral("NR_PACZKI"), package}});
    });
}

bool IsShopContractor(fb::Database& db, int kod) {
    // A failed query counts as "not a shop", as does a contractor who is not found, so the caller
    // needs no error handling of its own.
    try {
        const auto r = fb::readRow(db, QStringLiteral("Select TO_SKLEP from KARTOD where KOD=:KOD"),
                                   {{QStringLiteral("KOD"), kod}});
        return r && (*r)[0].toInt() == 1;
    } catch (const std::exception&) {
        return false;
    }
}

void OpenTillNumbers(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int kod) {
    ds.close();
    ds.setDatabase(&db, &tr);
    // The left join keeps numbers that have no description in SLOW_KASY, and DISTINCT lists a
    // number once however many invoices carry it.
    ds.setSql(QStringList{
        QStringLiteral(
            "Select DISTINCT R.NUMFAK,S.OPIS,R.KOD FROM REJSPRZ R LEFT JOIN SLOW_KASY S ON R.KOD=S.KOD AND "
            "R.NUMFAK=S.NUMER"),
        QStringLiteral("WHERE R.KOD=:KOD AND ROBR=2 AND FV<>9"), QStringLiteral(" AND DATA_FAKTURY>=:D1"),
        QStringLiteral(" ORDER BY R.NUMFAK")});
    ds.setParam(QStringLiteral("KOD"), kod);
    ds.setParam(QStringLiteral("D1"), core::PeriodFirstDate(QStringLiteral("012017")));
    ds.open();
}

} // namespace registers::entry
