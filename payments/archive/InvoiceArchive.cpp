/*
 * Moves invoice rows of ZAPLATY between the current settlements and the archive by setting
 * WSK_ARCH to 9 or back to 0. RunArchive checks the choice, reads the rows that
 * BuildArchiveSelection selects, lets KeysToArchive group them into invoices and judge each with
 * InvoiceQualifies, then updates the resulting keys in one save. ReturnFromArchive also reads
 * first and updates by key, but its query alone decides which rows come back. Both rely on
 * contractorCondition, which expects empty lists and an empty typed condition to have been refused
 * already.
 */
#include "payments/archive/InvoiceArchive.h"

#include "base/interaction/Interaction.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/lookups/RegisterType.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

namespace payments::archive {

namespace {

const QString kOperation = QStringLiteral("ARCHIWOWANIE FAKTUR");
const QString kSyntaxError = QStringLiteral("Bład składni SQL");

// One parameter per chosen value: "(KOD=:K0 OR KOD=:K1)".
QString valueList(const QString& column, const QString& prefix, const QList<int>& values, fb::Params& p) {
    QStringList parts;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = prefix + QString::number(i);
        parts << column + QStringLiteral("=:") + name;
        p << std::pair{name, fb::Value(values.at(i))};
    }
    // An empty list would give "()", which is not valid SQL, so RunArchive and ReturnFromArchive
    // turn it away first.
    return u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

// The contractor part of the condition; typed tells that it holds the operator's text.
QString contractorCondition(const ArchiveChoice& c, fb::Params& p, bool& typed) {
    typed = false;
    // Each case adds its parameters next to the text that names them. K1 and K2, KL0 onwards and
    // the R0 onwards of registers stay distinct, so one statement can hold a contractor part and a
    // register part together.
    switch (c.contractors) {
    case 1:
        p << std::pair{QStringLiteral("K1"), fb::Value(c.codeFrom)}
          << std::pair{QStringLiteral("K2"), fb::Value(c.codeTo)};
        return QStringLiteral("(KOD>=:K1 and KOD<=:K2)");
    case 2:
        return valueList(QStringLiteral("KOD"), QStringLiteral("KL"), c.codes, p);
    case 3:
        typed = true;
        // The brackets hold an OR of the typed text together: without them "A OR B" after
        // "WSK_ARCH=0 and" would also take rows that meet only B.
        return u'(' + c.condition.trimmed() + u')';
    default:
        // An empty text tells the callers to add no contractor condition at all.
        return {};
    }
}

bool nothingChosen(const ArchiveChoice& c) {
    if (c.contractors == 2 && c.codes.isEmpty()) {
        core::interaction().message(QStringLiteral("Nie wybrano kontrahentów"));
        return true;
    }
    if (c.chosenRegisters && c.registers.isEmpty()) {
        core::interaction().message(QStringLiteral("Nie wybrano rejestrów"));
        return true;
    }
    return false;
}

// A number alone does not identify an invoice, since two contractors may use the same one, so
// code, kind and date must agree as well. The selection sorts by these same four fields.
bool sameInvoice(const SettlementRow& a, const SettlementRow& b) {
    return a.code == b.code && a.kind == b.kind && a.invoiceDate == b.invoiceDate && a.number == b.number;
}

} // namespace

ArchiveChoice DefaultArchiveChoice(int activeYear) {
    ArchiveChoice c;
    // For activeYear 2024 the period runs from 2023-01-01 to 2023-12-31, and payments count up to
    // that same last day.
    const int y = activeYear - 1;
    c.from = QDate(y, 1, 1);
    c.to = QDate(y, 12, 31);
    c.paidUpTo = QDate(y, 12, 31);
    return c;
}

bool InvoiceQualifies(const QList<SettlementRow>& invoice, const ArchiveChoice& c, bool withDifference) {
    if (invoice.isEmpty()) return false;
    const QDate date = invoice.first().invoiceDate;
    // Both ends of the period belong to it. The first row's date can stand for the whole invoice
    // because KeysToArchive groups only rows with equal dates.
    if (!date.isValid() || date < c.from || date > c.to) return false;
    // The sums keep four decimals and only the totals become Money: rows of 0.3333, 0.3333 and
    // 0.3334 make 1.00, while rounding each row to cents first would make 0.99.
    core::Decimal value(0, 4), paid(0, 4);
    auto add = [](const core::Decimal& a, const core::Decimal& b) {
        return core::Decimal(a.unscaled() + b.rescaled(4).unscaled(), 4);
    };
    for (const SettlementRow& r : invoice) {
        // One payment after paidUpTo keeps the whole invoice out, even when paidOnly is off. A
        // payment on that very day is in time, and a row without a payment date passes.
        if (r.paymentDate.isValid() && r.paymentDate > c.paidUpTo) return false;
        value = add(value, r.value);
        paid = add(paid, r.payment);
        if (withDifference) paid = add(paid, r.difference);
    }
    if (!c.paidOnly) return true;
    // The totals must be equal, so an overpaid invoice stays out just like an underpaid one.
    return core::Money::fromDecimal(value) == core::Money::fromDecimal(paid);
}

QList<qint64> KeysToArchive(const QList<SettlementRow>& rows, const ArchiveChoice& c, bool withDifference) {
    QList<qint64> keys;
    // Walks over runs of neighbouring rows: for invoices A, A, B the first pass takes i=0 to j=2
    // and the second i=2 to j=3. Rows of one invoice that were not adjacent would be judged as
    // separate invoices, so the order of the selection matters.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i + 1;
        while (j < rows.size() && sameInvoice(rows.at(i), rows.at(j)))
            ++j;
        const QList<SettlementRow> invoice = rows.mid(i, j - i);
        if (InvoiceQualifies(invoice, c, withDifference))
            for (const SettlementRow& r : invoice)
                keys << r.key;
        i = j;
    }
    return keys;
}

bool OpenContractorChoice(ReadList& list) {
    return list.Open(
        QStringLiteral("Select Kod,Nazwa,Miejsce,ulica,NIP from KARTOD where kod>0 Order by kod "));
}

// Side 1 lists the sales registers, any other side the purchase registers.
bool OpenRegisterChoice(ReadList& list, int side) {
    return list.Open(
        QStringLiteral("Select Rej,Nazwa from REJESTRY where ") +
        core::RegisterTypeCondition(side == 1 ? core::RegisterKind::Sales : core::RegisterKind::Purchase,
                                    QStringLiteral("TYP"), core::RegisterLetterAt::First) +
        QStringLiteral(" Order by REJ "));
}

ArchiveStatement BuildArchiveSelection(const ArchiveChoice& c) {
    ArchiveStatement st;
    QStringList parts;
    const QString contractors = contractorCondition(c, st.params, st.typed);
    if (!contractors.isEmpty()) parts << contractors;
    // The period is not part of the query; InvoiceQualifies tests it on the rows read.
    if (c.chosenRegisters)
        parts << valueList(QStringLiteral("REJ"), QStringLiteral("R"), c.registers, st.params);
    st.sql =
        QStringLiteral("Select KLUCZ,KOD,DATA_FAKTURY,NUMFAK,ROBR,WARTOSC,ZAPLATA,DATA_ZAPL,Roznica_kurs "
                       "from ZAPLATY ");
    st.sql += parts.isEmpty() ? QStringLiteral("Where WSK_ARCH=0")
                              : QStringLiteral("Where WSK_ARCH=0 and ") + parts.join(QStringLiteral(" and "));
    // KeysToArchive depends on this order to find the rows of an invoice side by side.
    st.sql += QStringLiteral(" AND ROBR=:PROBR Order by KOD,ROBR,DATA_FAKTURY,NUMFAK");
    // Side 0 reads ROBR 1 and side 1 reads ROBR 2.
    st.params << std::pair{QStringLiteral("PROBR"), fb::Value(c.side + 1)};
    return st;
}

bool RunArchive(const ArchiveChoice& c, bool withDifference, const std::function<void(int code)>& progress) {
    // An empty typed condition would leave "()" in the statement; the run ends here without a
    // message.
    if (c.contractors == 3 && c.condition.trimmed().isEmpty()) return false;
    if (nothingChosen(c)) return false;
    core::TdmBazaFB& dm = core::dmBazaFB();
    fb::Database& db = dm.IBDatabaseZORV();
    const ArchiveStatement st = BuildArchiveSelection(c);
    QList<SettlementRow> rows;
    // The field indexes follow the column list of BuildArchiveSelection, from 0 for KLUCZ to 8 for
    // Roznica_kurs, so a change to one needs the same change to the other.
    auto read = [&rows](fb::Query& q) {
        for (; !q.eof(); q.next())
            rows << SettlementRow{q.field(0).toInt(),     int(q.field(1).toInt()), q.field(2).toDate(),
                                  q.field(3).toString(),  int(q.field(4).toInt()), q.field(5).toDecimal(),
                                  q.field(6).toDecimal(), q.field(7).toDate(),     q.field(8).toDecimal()};
    };
    if (st.typed) {
        if (core::RefusedTypedCondition(dm, kOperation, st.sql, c.condition.trimmed())) return false;
        if (!core::RunTypedStatement(dm, kOperation, st.sql, st.params, read, kSyntaxError, QString()))
            return false;
    } else {
        const fb::Outcome o = fb::tryInOwnTransaction(
            db,
            [&](fb::Transaction& tr) {
                fb::Query q(db, tr);
                q.setSql(st.sql);
                fb::bind(q, st.params);
                q.open();
                read(q);
                q.close();
            },
            fb::ReadOnlyOptions());
        if (!o) {
            core::interaction().message(kSyntaxError, QString(), core::MsgIcon::Error);
            return false;
        }
    }
    const QList<qint64> keys = KeysToArchive(rows, c, withDifference);
    // KeysToArchive returns bare keys, so this finds the contractor code again for progress.
    QHash<qint64, int> codeOf;
    for (const SettlementRow& r : rows)
        codeOf.insert(r.key, r.code);
    const bool saved = core::dmZapis().RunSave([&](core::Save& save) {
        fb::Query q(save.database(), save.transaction());
        q.setSql(QStringLiteral("UPDATE ZAPLATY SET WSK_ARCH=9 WHERE KLUCZ=:xKlucz"));
        int lastCode = -1;
        for (qint64 key : keys) {
            const int code = codeOf.value(key);
            // The rows are sorted by code, so progress is called once per contractor code, before
            // its first update, and not for every row.
            if (progress && code != lastCode) progress(code);
            lastCode = code;
            q.setParam(QStringLiteral("xKlucz"), key);
            q.execute();
        }
        q.unprepare();
    });
    if (!saved) return false;
    // The log entry and the closing message come only after the save has committed.
    dm.LogOperation(QStringLiteral("FK"), QStringLiteral("PRZEN.FAKTUR DO ARCH"),
                    QStringLiteral("Przeniesienie faktur z widykacji do archiwum"));
    core::interaction().message(QStringLiteral("Faktury przeniesione do archiwum"));
    return true;
}

bool ReturnFromArchive(const ArchiveChoice& c, const QDate& from, const QDate& to) {
    // The right is checked before anything is read, so other users cause no database work.
    if (!core::g().IsAdministrator) {
        core::interaction().message(QStringLiteral("Brak uprawnień"));
        return false;
    }
    if (c.contractors == 3 && c.condition.trimmed().isEmpty()) return false;
    if (c.contractors == 2 && c.codes.isEmpty()) {
        core::interaction().message(QStringLiteral("Nie wybrano kontrahentów"));
        return false;
    }
    core::TdmBazaFB& dm = core::dmBazaFB();
    fb::Database& db = dm.IBDatabaseZORV();
    // The period comes from the arguments; the choice's own dates, registers and paidOnly play no
    // part here.
    fb::Params p{
        {QStringLiteral("PROBR"), c.side + 1}, {QStringLiteral("D1"), from}, {QStringLiteral("D2"), to}};
    bool typed = false;
    const QString condition = contractorCondition(c, p, typed);
    QString sql =
        QStringLiteral("SELECT KLUCZ FROM ZAPLATY WHERE WSK_ARCH=9 AND ROBR=:PROBR AND DATA_FAKTURY>=:D1 "
                       "AND DATA_FAKTURY<=:D2");
    if (!condition.isEmpty()) sql += QStringLiteral(" AND (") + condition + u')';
    // The rows are chosen by a read (the operator's text read-only and
    // logged) and brought back by key.
    QList<qint64> keys;
    auto read = [&keys](fb::Query& q) {
        for (; !q.eof(); q.next())
            keys << q.field(0).toInt();
    };
    if (typed) {
        if (core::RefusedTypedCondition(dm, kOperation, sql, c.condition.trimmed())) return false;
        if (!core::RunTypedStatement(dm, kOperation, sql, p, read, QStringLiteral("Problem SQL"), QString()))
            return false;
    } else {
        const fb::Outcome o = fb::tryInOwnTransaction(
            db,
            [&](fb::Transaction& tr) {
                fb::Query q(db, tr);
                q.setSql(sql);
                fb::bind(q, p);
                q.open();
                read(q);
                q.close();
            },
            fb::ReadOnlyOptions());
        if (!o) {
            core::interaction().message(QStringLiteral("Problem SQL"), QString(), core::MsgIcon::Error);
            return false;
        }
    }
    const bool saved = core::dmZapis().RunSave([&](core::Save& save) {
        fb::Query q(save.database(), save.transaction());
        // The second test on WSK_ARCH leaves a row alone if its mark has changed since the read,
        // which ran in a transaction of its own.
        q.setSql(QStringLiteral("UPDATE ZAPLATY SET WSK_ARCH=0 WHERE KLUCZ=:xKlucz AND WSK_ARCH=9"));
        for (qint64 key : keys) {
            q.setParam(QStringLiteral("xKlucz"), key);
            q.execute();
        }
        q.unprepare();
    });
    if (saved) core::interaction().message(QStringLiteral("Koniec obliczeń"));
    return saved;
}

} // namespace payments::archive
