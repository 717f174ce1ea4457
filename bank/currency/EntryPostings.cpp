/*
 * Works on the ledger rows that share one currency entry's package. Reads use the connection and
 * transaction they are given, while adding, moving to another account and deleting run inside
 * RunSave, so the ledger row and the monthly totals change within the same save. These three
 * changes follow one path: ReadPosting loads the row, refuseClosed checks its month, and MoveMonth
 * shifts the totals by the amounts just read. Reading comes first because the update or delete
 * that follows destroys the old account or amounts. Adding and moving also note in a captured
 * local whether there was a row to work on.
 */
#include "bank/currency/EntryPostings.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace bank {

namespace {

// A null amount counts as zero. SUM over no matching rows yields a null, so an unknown invoice
// shows zeros in the header.
Decimal decimalOfEntryPostings(const fb::Value& v) {
    return v.isNull() ? Decimal() : v.toDecimal();
}

// A table name cannot be bound as a parameter, so the year goes through checkedYear before it is
// joined into the statement text.
QString ledgerTable(fb::Database& db, fb::Transaction& tr) {
    return QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
}

// One ledger row as it stood when read. The amounts are kept here so that the monthly totals can
// be reversed by the same figures after the row itself has changed; with found false the other
// members mean nothing.
struct Posting {
    bool found = false;
    QString period, account;
    Decimal debit, credit;
    int kind = 0;
};

// A key without a row gives found == false instead of an error, and the callers test it before
// they write. The indexes below follow the order of the SELECT list.
Posting ReadPosting(fb::Database& db, fb::Transaction& tr, const QString& fk, int key) {
    Posting p;
    const auto row = fb::readRow(db, tr,
                                 QStringLiteral("SELECT ROKMC, KONTO, KWOTA_WN, KWOTA_MA, WSK FROM ") + fk +
                                     QStringLiteral(" WHERE KLUCZ=:KLUCZ"),
                                 {{QStringLiteral("KLUCZ"), key}});
    if (!row) return p;
    p.found = true;
    p.period = (*row)[0].toString();
    p.account = (*row)[1].toString();
    p.debit = decimalOfEntryPostings((*row)[2]);
    p.credit = decimalOfEntryPostings((*row)[3]);
    p.kind = static_cast<int>((*row)[4].toInt());
    return p;
}

// Moves the account's monthly totals of the posting's month by the amounts.
void MoveMonth(core::Save& save, const QString& period, const QString& account, const Decimal& debit,
               const Decimal& credit, int sign = 1) {
    // The period holds the year in its first four characters and the month at positions 5 and 6,
    // with one separator between that is skipped: "2024/03" gives 2024 and 3. A sign of -1 negates
    // both amounts, which takes a posting off an account again.
    const core::Money wn = core::Money::fromDecimal(debit), ma = core::Money::fromDecimal(credit);
    save.addToMonthBalance(period.left(4).toInt(), period.mid(5, 2).toInt(), 1, 0, account,
                           sign < 0 ? -wn : wn, sign < 0 ? -ma : ma, true);
}

// The ledger columns of the year's table other than its key, in their order.
QStringList CopiedColumns(fb::Database& db, fb::Transaction& tr, const QString& fk) {
    // The column list comes from the database catalogue, so a copied posting carries over columns
    // this code does not name. RDB$FIELD_NAME is padded with blanks, hence the trimming.
    QStringList names;
    for (const fb::Value& v :
         fb::readColumn(db, tr,
                        QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                       "WHERE RDB$RELATION_NAME=:T ORDER BY RDB$FIELD_POSITION"),
                        {{QStringLiteral("T"), fk}})) {
        const QString name = v.toString().trimmed();
        // KLUCZ is left out because a copy needs a key of its own. The other names are checked
        // since they are joined into SQL text.
        if (name != QLatin1String("KLUCZ")) names << core::checkedIdentifier(name);
    }
    return names;
}

} // namespace

bool AskStandardDeletion() {
    const QString question = QStringLiteral("Czy na pewno skasować? ") + u'\n' + u'\n' +
                             QStringLiteral("Operacji nie będzie można odwołać !!!");
    // An answer other than Yes counts as a refusal.
    return core::interaction().question(question, QString(), {core::Answer::Yes, core::Answer::No},
                                        core::Answer::Yes, core::Answer::No) == core::Answer::Yes;
}

// Reads two things about the invoice identified by number, contractor and date: its total value
// over the rows of ZAPLATY, and the payment that this entry's package made on it.
PostingsHeader ReadPostingsHeader(fb::Database& db, fb::Transaction& tr, const PostingsInput& in) {
    PostingsHeader h;
    // An entry without a contractor or invoice settles nothing: the header stays at zero.
    if (in.contractor == 0 || in.invoice.trimmed().isEmpty()) return h;
    // Number, contractor and date together pick the invoice, as a number alone may occur with
    // several contractors.
    const fb::Params invoice{{QStringLiteral("NUMFAK"), in.invoice},
                             {QStringLiteral("KOD"), in.contractor},
                             {QStringLiteral("DATA_FAKTURY"), in.invoiceDate}};
    if (const auto row =
            fb::readRow(db, tr,
                        QStringLiteral("SELECT SUM(WARTOSC), SUM(WART_WALUTA) FROM ZAPLATY "
                                       "WHERE NUMFAK=:NUMFAK AND KOD=:KOD AND DATA_FAKTURY=:DATA_FAKTURY"),
                        invoice)) {
        h.valuePln = decimalOfEntryPostings((*row)[0]);
        h.valueCurrency = decimalOfEntryPostings((*row)[1]);
    }
    // The copy keeps the three invoice values and adds the package, so the sums above cover the
    // whole invoice while the query below sees the settlement of one package.
    fb::Params paid = invoice;
    paid.append({QStringLiteral("NR_PACZKI2"), in.package});
    // When the package has not settled this invoice there is no row, and the three paid amounts
    // stay at zero.
    if (const auto row = fb::readRow(
            db, tr,
            QStringLiteral(
                "SELECT FIRST 1 ZAPLATA, ROZNICA_KURS, ZAPLATA_WALUTA FROM ZAPLATY WHERE NUMFAK=:NUMFAK "
                "AND KOD=:KOD AND DATA_FAKTURY=:DATA_FAKTURY AND NR_PACZKI2=:NR_PACZKI2"),
            paid)) {
        h.paidPln = decimalOfEntryPostings((*row)[0]);
        h.exchangeDifference = decimalOfEntryPostings((*row)[1]);
        h.paidCurrency = decimalOfEntryPostings((*row)[2]);
    }
    return h;
}

void OpenPostings(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int package) {
    // The set is closed before its connection and statement are replaced, so the same DataSet can
    // be opened again for another package.
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringList{
        QStringLiteral("Select KONTO,KWOTA_WN,KWOTA_Ma ,REJ,DATA,NUMFAK,LP_REJ,Wsk,Klucz,Nr_PACZKI "),
        QStringLiteral("FROM ") + ledgerTable(db, tr), QStringLiteral("Where NR_PACZKI=:NR_PACZKI"),
        QStringLiteral("ORDER BY KONTO")});
    ds.setParam(QStringLiteral("NR_PACZKI"), package);
    ds.open();
}

// Copies the source row inside the database with INSERT ... SELECT, replacing the account,
// amounts, kind and operator. A missing source row ends the lambda before the first write and is
// answered with Nothing. With both amounts at zero no row is inserted.
PostingOutcome AddPostings(core::TdmZapis& zapis, int key, const QString& account, const Decimal& debit,
                           const Decimal& credit) {
    bool found = false;
    const bool saved = zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        const QString fk = ledgerTable(db, tr);
        const Posting source = ReadPosting(db, tr, fk, key);
        found = source.found;
        if (!found) return;
        // Stands before the first write, so a closed month is refused while ledger and totals are
        // still untouched. The month is that of the source row, which the copies inherit.
        save.refuseClosed(source.period);
        const QStringList columns = CopiedColumns(db, tr, fk);
        QStringList values;
        // Builds one value for each column in the same order, since the INSERT pairs them by
        // position. A name with a colon is a bound parameter; a bare name takes the source row's
        // own value.
        for (const QString& c : columns) {
            // The new posting is the operator's own and not yet taken over by anyone.
            if (c == QLatin1String("KONTO") || c == QLatin1String("KWOTA_WN") ||
                c == QLatin1String("KWOTA_MA") || c == QLatin1String("WSK") || c == QLatin1String("OPERATOR"))
                values << u':' + c;
            else if (c == QLatin1String("WCZYTANO"))
                values << QStringLiteral("0");
            else
                values << c;
        }
        // For columns KONTO and DATA in table FK_2024 this reads: INSERT INTO FK_2024
        // (KLUCZ,KONTO,DATA) SELECT NEXT VALUE FOR GNKL_FK_2024,:KONTO,DATA FROM FK_2024 WHERE
        // KLUCZ=:SOURCE. The key comes first in both lists because CopiedColumns leaves it out.
        const QString sql = QStringLiteral("INSERT INTO ") + fk + QStringLiteral(" (KLUCZ,") +
                            columns.join(u',') + QStringLiteral(") SELECT NEXT VALUE FOR ") +
                            core::checkedIdentifier(QStringLiteral("GNKL_") + fk) + u',' + values.join(u',') +
                            QStringLiteral(" FROM ") + fk + QStringLiteral(" WHERE KLUCZ=:SOURCE");
        // The row and its monthly totals are written together here, so a caller cannot insert one
        // side and forget to move the totals.
        const auto add = [&](const Decimal& wn, const Decimal& ma) {
            fb::execute(db, tr, sql,
                        {{QStringLiteral("KONTO"), account},
                         {QStringLiteral("KWOTA_WN"), wn.rescaled(2)},
                         {QStringLiteral("KWOTA_MA"), ma.rescaled(2)},
                         {QStringLiteral("WSK"), 1},
                         {QStringLiteral("OPERATOR"), core::g().UserLogin.left(12)},
                         {QStringLiteral("SOURCE"), key}});
            MoveMonth(save, source.period, account, wn, ma);
        };
        // Debit and credit become separate rows: 100 and 40 insert one row with 100 on the debit
        // side and another with 40 on the credit side, each with its own key.
        if (!(debit == Decimal())) add(debit, Decimal());
        if (!(credit == Decimal())) add(Decimal(), credit);
    });
    if (!found) return PostingOutcome::Nothing;
    return saved ? PostingOutcome::Done : PostingOutcome::Failed;
}

// Takes the amounts off the old account, rewrites the row and puts them on the new account, then
// carries the new account into the columns of the register row whose amount matches the posting.
PostingOutcome ChangePostingAccount(core::TdmZapis& zapis, int key, const QString& account, int entryKey) {
    bool changes = false;
    const bool saved = zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        const QString fk = ledgerTable(db, tr);
        const Posting p = ReadPosting(db, tr, fk, key);
        // A missing row and a posting of the fixed kind are both left alone, and both are answered
        // with Nothing after the save.
        changes = p.found && p.kind != FixedAccountKind;
        if (!changes) return;
        save.refuseClosed(p.period);
        // Uses the old account from the row read above; the same amounts go back on under the new
        // account below, so the sum over all accounts does not change.
        MoveMonth(save, p.period, p.account, p.debit, p.credit, -1);
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ") + fk +
                        QStringLiteral(" SET KONTO=:KONTO, KTO_AKT=:KTO_AKT WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KONTO"), account},
                     {QStringLiteral("KTO_AKT"), core::g().UserLogin.left(12)},
                     {QStringLiteral("KLUCZ"), key}});
        MoveMonth(save, p.period, account, p.debit, p.credit);
        // The entry's register row names the account of each of its amounts.
        const auto entry =
            fb::readRow(db, tr,
                        QStringLiteral("SELECT WART_WALUTA, ROZNICA_KURS, ROZNICA_BKURS, WART_PLN "
                                       "FROM BANKWAL WHERE KLUCZ=:KLUCZ"),
                        {{QStringLiteral("KLUCZ"), entryKey}});
        // Without a register row there is no account column to follow, and the lambda ends with
        // the ledger row and totals already moved.
        if (!entry) return;
        // A posting normally fills one side, so the sum of absolute values is that side's size:
        // debit 0 and credit -50 give 50. The register amounts are compared without sign as well,
        // because there the side is told by the column.
        const Exact amount = Exact(p.debit).abs() + Exact(p.credit).abs();
        const auto same = [&](int i) { return Exact(decimalOfEntryPostings((*entry)[i])).abs() == amount; };
        // The tests are independent of each other, so equal amounts in the register row can move
        // several columns at once.
        QStringList moved;
        if (p.kind == 1 && same(0)) moved << QStringLiteral("KONTO_WAL");
        if (p.kind == 1 && same(1)) {
            // A difference has one account column for its debit and one for its credit, and the
            // filled side of the posting tells which of them it came from.
            if (!(p.debit == Decimal())) moved << QStringLiteral("KONTO_WNRK");
            if (!(p.credit == Decimal())) moved << QStringLiteral("KONTO_MARK");
        }
        if (p.kind == 1 && same(2)) {
            if (!(p.debit == Decimal())) moved << QStringLiteral("KONTO_WNBRK");
            if (!(p.credit == Decimal())) moved << QStringLiteral("KONTO_MABRK");
        }
        // Kind 0 is matched against the PLN value and kind 1 against the currency value and the
        // two differences; a posting of another kind moves no register column.
        if (p.kind == 0 && same(3)) moved << QStringLiteral("KONTO");
        // The column names are the literals collected above, so they can be joined into the
        // statement while account and key stay bound.
        for (const QString& column : moved)
            fb::execute(db, tr,
                        QStringLiteral("UPDATE BANKWAL SET ") + column +
                            QStringLiteral("=:KONTO WHERE KLUCZ=:KLUCZ"),
                        {{QStringLiteral("KONTO"), account}, {QStringLiteral("KLUCZ"), entryKey}});
    });
    if (!changes) return PostingOutcome::Nothing;
    return saved ? PostingOutcome::Done : PostingOutcome::Failed;
}

// Key 0 is turned away before the question, so the operator is not asked about a deletion with no
// posting behind it.
PostingOutcome DeletePosting(core::TdmZapis& zapis, int key) {
    if (key == 0) return PostingOutcome::Nothing;
    if (!AskStandardDeletion()) return PostingOutcome::Nothing;
    const bool saved = zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        const QString fk = ledgerTable(db, tr);
        const Posting p = ReadPosting(db, tr, fk, key);
        if (!p.found) return;
        save.refuseClosed(p.period);
        // The totals are reduced by the stored amounts: a posting with debit 100 lowers its
        // account's monthly debit by 100.
        MoveMonth(save, p.period, p.account, p.debit, p.credit, -1);
        fb::execute(db, tr, QStringLiteral("DELETE FROM ") + fk + QStringLiteral(" WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), key}});
    });
    return saved ? PostingOutcome::Done : PostingOutcome::Failed;
}

// Describes the print as data instead of running it; the values travel apart from the SQL as
// parameters. Unlike OpenPostings, the statement also limits the rows to the active period.
QVariantMap PostingsPrintRequest(int package) {
    QVariantMap request;
    request.insert(QStringLiteral("sql"),
                   QStringList{QStringLiteral("SELECT * FROM ") +
                                   core::checkedIdentifier(QStringLiteral("FK_") + core::GetActiveYear()),
                               QStringLiteral("WHERE ROKMC=:ROKMC AND NR_PACZKI=:PACZKA"),
                               QStringLiteral(" ORDER BY KONTO")});
    request.insert(QStringLiteral("params"), QVariantMap{{QStringLiteral("ROKMC"), core::ActivePeriod()},
                                                         {QStringLiteral("PACZKA"), package}});
    request.insert(QStringLiteral("title"), QStringLiteral("DEKRETY DO FAKTURY"));
    request.insert(QStringLiteral("layout"), QStringLiteral("QRDekret"));
    request.insert(QStringLiteral("invoiceColumn"), false);
    request.insert(QStringLiteral("receiptCaption"), QStringLiteral("Data raportu"));
    request.insert(QStringLiteral("closing"),
                   QStringList{QStringLiteral(" "), QStringLiteral(" "),
                               QStringLiteral("Osoba księgująca ..................")});
    request.insert(QStringLiteral("signature"), QStringList{core::g().UserFullName});
    return request;
}

PostingsList::PostingsList() : list_(core::dmBazaFB().IBDatabaseZORV()) {}

// Header and grid are read one after the other in the same transaction. An error thrown on the way
// leaves through openOrThrow, so no half-filled header is returned.
PostingsHeader PostingsList::open(const PostingsInput& in) {
    PostingsHeader h;
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        if (!tr.active()) tr.start();
        h = ReadPostingsHeader(db, tr, in);
        OpenPostings(ds, db, tr, in.package);
        core::FormatFields(ds);
    });
    return h;
}

} // namespace bank
