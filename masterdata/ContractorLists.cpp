/*
 * Opens lists of contractors from KARTOD and writes chosen codes or a typed list back to the
 * database. Values are bound as parameters; a statement's text varies only by a filter's
 * condition, the generated KOD terms and a checked sort column. The searches by prefix or code run
 * through the module's contractor query, while the other lists use a data set and transaction
 * handed in. The OwnedList overloads forward to those, passing the list's own pair. Codes found
 * for a tax number can be passed on to OpenContractorsByCodes.
 */
#include "masterdata/ContractorLists.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/ChoiceSets.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

namespace masterdata {

namespace {

// A login shorter than three characters is returned whole. WriteChosenContractors stores the
// result in MAGAZYN of each TEMP_KOD row.
QString loginPrefix() {
    return core::g().UserLogin.left(3);
}

// The name is given without its colon and must match the placeholder. The condition may be empty
// when the statement already holds the placeholder, as in the prefix searches.
data::FieldFilter bound(const QString& condition, const QString& name, const fb::Value& v) {
    data::FieldFilter f;
    f.condition = condition;
    f.params.append({name, v});
    return f;
}

} // namespace

QString ContractorSearchFields() {
    return QStringLiteral("KOD,PLATNIK,NIP,PESEL,NAZWA_SKR,NAZWA,MIEJSCE,ULICA,NR_DOMU,NR_LOKALU,GRUPA,TRASA,"
                          "WYRKONTA,STATUS_UE,STATUS_VAT");
}

QList<int> ActiveContractorsByNip(const QString& nip) {
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("Select KOD,Nieaktywny from P_SZUKNIP(:PNIP)"));
    q.setParam(QStringLiteral("PNIP"), fb::Value(nip));
    QList<int> codes;
    // Rows with a code of 0 or less, or with Nieaktywny equal to 1, are dropped; the rest keep the
    // procedure's order.
    for (q.open(); !q.eof(); q.next())
        if (q.field(0).toInt() > 0 && q.field(1).toInt() != 1) codes << int(q.field(0).toInt());
    return codes;
}

std::optional<QString> ContractorNipFound(const QString& typedNip) {
    // The join returns the number as the contractor's row stores it, which may be written
    // differently from the typed one, and drops codes that have no KARTOD row.
    const auto row = fb::readRow(
        core::dmBazaFB().IBDatabaseZORV(),
        QStringLiteral("SELECT K.NIP FROM P_SZUKNIP(:NIP) P JOIN KARTOD K ON K.KOD=P.KOD WHERE P.KOD>0"),
        {{QStringLiteral("NIP"), fb::Value(typedNip)}});
    if (!row) return std::nullopt;
    return row->front().toString();
}

// The prefix "KOW" is bound as "KOW%". An empty prefix becomes "%", which matches every name that
// is not null.
void OpenContractorsByNamePrefix(TdmFBKartoteki& m, const QString& prefix) {
    m.OpenContractorStatement(
        {QStringLiteral("SELECT ") + ContractorSearchFields() + QStringLiteral(" FROM KARTOD"),
         QStringLiteral("WHERE NAZWA LIKE :NAZWA"), QStringLiteral("ORDER BY KOD")},
        bound({}, QStringLiteral("NAZWA"), fb::Value(prefix + u'%')));
}

void OpenContractorsByPeselPrefix(TdmFBKartoteki& m, const QString& prefix) {
    m.OpenContractorStatement(
        {QStringLiteral("SELECT ") + ContractorSearchFields() + QStringLiteral(" FROM KARTOD"),
         QStringLiteral("WHERE Status=0 AND PESEL LIKE :PESEL"), QStringLiteral("ORDER BY KOD")},
        bound({}, QStringLiteral("PESEL"), fb::Value(prefix + u'%')));
}

void OpenContractorsByCodes(TdmFBKartoteki& m, const QList<int>& codes) {
    data::FieldFilter f;
    QStringList terms;
    for (int c : codes) {
        // The number of terms so far makes each parameter name unique: codes 7 and 12 give
        // (KOD=:K0 OR KOD=:K1) with K0=7 and K1=12. The brackets keep Status=0 applied to every
        // code, since AND binds tighter than OR.
        const QString name = QStringLiteral("K") + QString::number(terms.size());
        terms << QStringLiteral("KOD=:") + name;
        f.params.append({name, fb::Value(c)});
    }
    // No active contractor among them: nothing to list.
    const QString cond =
        terms.isEmpty() ? QStringLiteral("1=0") : u'(' + terms.join(QStringLiteral(" OR ")) + u')';
    m.OpenContractorStatement(
        {QStringLiteral("SELECT KOD,PLATNIK,NIP,NAZWA_SKR,NAZWA,MIEJSCE,ULICA,NR_DOMU,NR_LOKALU,GRUPA,TRASA,"
                        "WYRKONTA,STATUS_UE FROM KARTOD"),
         QStringLiteral("WHERE Status=0 AND ") + cond, QStringLiteral("ORDER BY KOD")},
        f);
}

// Both sides are upper-cased, so "bud" is bound as "%BUD%" and also finds "Budimex".
data::FieldFilter ContractorNameContains(const QString& text) {
    return bound(QStringLiteral("UPPER(NAZWA) LIKE :NAZWA"), QStringLiteral("NAZWA"),
                 fb::Value(u'%' + text.toUpper() + u'%'));
}

void OpenLocalContractors(data::DataSet& ds, fb::Transaction& tr) {
    // A transaction already running is joined rather than restarted, and ending it stays with the
    // caller.
    if (!tr.active()) tr.start();
    ds.setSql(
        QStringLiteral("SELECT KOD,PLATNIK,NIP,NAZWA,MIEJSCE,ULICA FROM KARTOD WHERE Status=0 ORDER BY KOD"));
    ds.open();
}

void OpenLocalContractors(data::DataSet& ds, fb::Transaction& tr, const data::FieldFilter& filter) {
    if (!tr.active()) tr.start();
    // The condition follows "Status=0 AND" without added brackets, so a filter with an OR at its
    // top level must bring its own.
    ds.setSql(
        QStringLiteral("SELECT KOD,PLATNIK,NIP,NAZWA,MIEJSCE,ULICA,WYRKONTA FROM KARTOD WHERE Status=0") +
        (filter.isEmpty() ? QString() : QStringLiteral(" AND ") + filter.condition) +
        QStringLiteral(" ORDER BY KOD"));
    data::bind(ds, filter.params);
    ds.open();
}

void OpenLocalContractors(data::OwnedList& list) {
    list.openOrThrow(
        [](data::DataSet& ds, fb::Database&, fb::Transaction& tr) { OpenLocalContractors(ds, tr); });
}

void OpenLocalContractors(data::OwnedList& list, const data::FieldFilter& filter) {
    list.openOrThrow(
        [&](data::DataSet& ds, fb::Database&, fb::Transaction& tr) { OpenLocalContractors(ds, tr, filter); });
}

void OpenContractorChoiceList(data::OwnedList& list, bool debtorsOnly, const data::FieldFilter& typed,
                              const QString& sortField) {
    list.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction& tr) {
        OpenContractorChoiceList(ds, tr, debtorsOnly, typed, sortField);
    });
}

void OpenContractorSets(data::OwnedList& list) {
    list.openOrThrow([](data::DataSet& ds, fb::Database&, fb::Transaction& tr) {
        core::OpenChoiceSets(ds, tr, QStringLiteral("YK"));
    });
}

// Tries the full condition first and falls back to a plain one if that attempt throws. The typed
// filter's parameters travel with its condition, so the fallback binds none.
void OpenContractorChoiceList(data::DataSet& ds, fb::Transaction& tr, bool debtorsOnly,
                              const data::FieldFilter& typed, const QString& sortField) {
    data::FieldFilter where;
    QStringList conds{QStringLiteral("kod>0 AND nieaktywny<>1")};
    // A row of 100 with 60 paid leaves 40 and counts as owing. A null in either column makes the
    // difference null, so that row does not count.
    if (debtorsOnly) conds << QStringLiteral("kod in (select kod from zaplaty where wartosc-zaplata>0)");
    if (!typed.isEmpty()) {
        conds << typed.condition;
        where.params = typed.params;
    }
    where.condition = conds.join(QStringLiteral(" AND "));
    // The data set is closed before its transaction ends, and each attempt starts a new one, so
    // the fallback does not run in the transaction of the failed statement.
    auto open = [&](const data::FieldFilter& w) {
        ds.close();
        tr.end();
        tr.start();
        // A column name cannot be bound as a parameter, so the sort field is checked before it is
        // joined into the text.
        ds.setSql(QStringList{QStringLiteral("select Kod,PLATNIK,Nazwa,Miejsce,ulica,NIP,TYP,GRUPA,TRASA"),
                              QStringLiteral(" from KARTOD "), QStringLiteral("Where ") + w.condition,
                              QStringLiteral(" ORDER BY ") + core::checkedIdentifier(sortField)});
        data::bind(ds, w.params);
        ds.open();
    };
    try {
        open(where);
    } catch (const std::exception&) {
        // The fallback drops the debtor, inactivity and typed conditions but keeps the sort
        // column. A failure caused by that column therefore happens again and reaches the caller.
        data::FieldFilter plain;
        plain.condition = QStringLiteral("KOD>0");
        open(plain);
    }
}

// The delete and the inserts share the one transaction passed to the callback, so the old rows
// under the key and the new ones change together. An empty list of codes just clears the key.
bool WriteChosenContractors(const QList<int>& codes) {
    return masterdata::WriteChoiceList([&](fb::Database& db, fb::Transaction& tr) {
        const int key = masterdata::TdmFBKartoteki::ChosenContractorsKey();
        fb::Query del(db, tr);
        del.setSql(QStringLiteral("DELETE FROM TEMP_KOD WHERE KLUCZ=:KLUCZ"));
        del.setParam(QStringLiteral("KLUCZ"), fb::Value(key));
        del.execute();
        fb::Query ins(db, tr);
        ins.setSql(QStringLiteral("INSERT INTO TEMP_KOD(MAGAZYN,KLUCZ,KOD) VALUES(:PMAG,:KLUCZ,:KOD)"));
        QList<int> done;
        for (int c : codes) {
            // Codes 5, 7, 5 write two rows, in the order of first appearance.
            if (done.contains(c)) continue;
            done << c;
            ins.setParam(QStringLiteral("PMAG"), fb::Value(loginPrefix()));
            ins.setParam(QStringLiteral("KLUCZ"), fb::Value(key));
            ins.setParam(QStringLiteral("KOD"), fb::Value(c));
            ins.execute();
        }
    });
}

// MATCHING(NR) updates the text already stored under the number or inserts a new row. A database
// error is swallowed, so the caller cannot tell that the text was not kept.
void SaveCodeListText(int number, const QString& text) {
    try {
        fb::execute(
            core::dmBazaFB().IBDatabaseZORV(),
            QStringLiteral("UPDATE OR INSERT INTO MTEKSTY(NR, TEKST) VALUES(:NR, :TEKST) MATCHING(NR)"),
            {{QStringLiteral("NR"), fb::Value(number)}, {QStringLiteral("TEKST"), fb::Value(text)}});
    } catch (const fb::Error&) {
        // Rolled back.
    }
}

} // namespace masterdata
