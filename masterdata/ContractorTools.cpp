/*
 * Contractor writes run in short transactions of their own and turn a database error into a
 * message, while the readers build a statement as text, bind its values and open it in a data set.
 * The statement builders return lines with numbered placeholders that BindChoices fills later, so
 * both must get the same group and item lists in the same order. Table and procedure names that
 * carry a year cannot be bound, so they pass a check before they join the text. Where a list owns
 * its transaction, openOrThrow hands over the data set and transaction to work with. The global
 * record supplies the active month and receives the chart data.
 */
#include "masterdata/ContractorTools.h"

#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/users/Rights.h"
#include "core/users/dDM.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "taxid/NipService.h"

#include <QDir>
#include <QSaveFile>

namespace masterdata {

namespace {

// "(GRUPA=:GRP0 OR GRUPA=:GRP1 ...)" terms of a choice, each value bound.
QString choiceTerms(const QString& column, const QString& prefix, int count) {
    // Numbering starts at 0 and has to match BindChoices. A count of 0 gives an empty text, so
    // callers use the result only for a non-empty list, and they add the brackets themselves.
    QStringList terms;
    for (int i = 0; i < count; ++i)
        terms << column + QStringLiteral("=:") + prefix + QString::number(i);
    return terms.join(QStringLiteral(" OR "));
}

} // namespace

// ---- order block ----

bool ReleaseOrderBlock(fb::Database& db, int code, int payer) {
    // The right is checked before the question, so a user without it sees no dialog. False
    // therefore means no right, a refused confirmation or a failed write alike.
    if (!core::UserRightGranted(QStringLiteral("P_197"))) return false;
    if (!core::interaction().confirm(QStringLiteral("Odblokowć przyjmowanie zamówień ?"))) return false;
    QString sql = QStringLiteral("UPDATE KARTOD SET WCZYTANO=0,BLOKADA=0 WHERE KOD=:KOD");
    fb::Params params{{QStringLiteral("KOD"), code}};
    // A payer below 1 means there is none. Without this test, PLATNIK=0 would also release the
    // contractors whose PLATNIK is 0.
    if (payer >= 1) {
        sql += QStringLiteral(" OR PLATNIK=:PLATNIK");
        params.append({QStringLiteral("PLATNIK"), payer});
    }
    try {
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) { fb::execute(db, tr, sql, params); });
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
    return true;
}

// ---- NIP dashes ----

QString NipWithoutDashes(const QString& nip) {
    // "123-456-78-90" has 13 characters and becomes "1234567890"; a text of 10 characters or fewer
    // is returned untouched, even with a dash in it.
    if (nip.size() <= 10) return nip;
    QString s = nip;
    return s.remove(u'-');
}

// Walks the whole list and updates KARTOD directly, so the rows on screen keep their old NIP until
// the list is read again. A missing right or a closed list gives an empty result, with nothing
// changed and nothing failed.
NipCleanup RemoveNipDashes(fb::Database& db, data::DataSet& list) {
    NipCleanup r;
    if (!core::UserHasRight(QStringLiteral("P_DKARTOD"), QStringLiteral("P"))) return r;
    if (!list.active()) return r;
    // The loop moves the list's own cursor, so the current row is remembered and the bound
    // controls are held still until the walk is over.
    const data::DataSet::Bookmark here = list.bookmark();
    list.disableControls();
    for (list.first(); !list.eof(); list.next()) {
        const QString nip = list.value(QStringLiteral("NIP")).toString();
        const QString clean = NipWithoutDashes(nip);
        // Equal texts mean a short NIP or one without dashes. Skipping them avoids a needless
        // write and keeps them out of the changed count.
        if (clean == nip) continue;
        const qint64 code = list.value(QStringLiteral("KOD")).toInt();
        // With one transaction per row, a refused row undoes only itself, and the loop goes on
        // after noting its code and the server's text.
        try {
            fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
                fb::execute(db, tr, QStringLiteral("update KARTOD set nip=:NIP where kod=:KOD"),
                            {{QStringLiteral("NIP"), clean}, {QStringLiteral("KOD"), code}});
            });
            ++r.changed;
        } catch (const fb::Error& e) {
            r.failed << QString::number(code) + QStringLiteral(": ") + e.text();
        }
        // Lets waiting interface events run between writes; skipped rows do not reach this line.
        core::interaction().processEvents();
    }
    list.gotoBookmark(here);
    list.enableControls();
    // Failures are shown together in one message after the walk, once the list is back on its row
    // and its controls work again.
    if (!r.failed.isEmpty())
        core::interaction().message(QStringLiteral("Nie poprawiono NIP kontrahentów:\n") +
                                    r.failed.join(u'\n'));
    return r;
}

// ---- sales chart ----

bool PrepareSalesChart(fb::Database& db, int code, const QString& name, bool byYears) {
    // Reads the grouped sums in a read-only transaction, then fills the global chart record.
    // ChartSource is set before the query, so it is 1 even when there is no data and ChartData1
    // keeps its earlier content.
    core::Globals& g = core::g();
    g.ChartSource = 1;
    const QString months = QStringLiteral(
        "select ROKMC,SUM(NETTO) AS WARTOSC FROM REJSPRZ Where KOD=:KOD AND (ROBR=2 OR ROBR=8) GROUP BY 1");
    // The yearly form wraps the monthly sums and groups them by the first four characters of
    // ROKMC, so "2024.03" counts towards "2024". Years come oldest first, months newest first.
    const QString sql = byYears
                            ? QStringLiteral("select SUBSTRING(ROKMC FROM 1 FOR 4) As ROK,SUM(WARTOSC) AS "
                                             "WARTOSC FROM (") +
                                  months + QStringLiteral(") GROUP BY 1 ORDER BY 1")
                            : months + QStringLiteral(" ORDER BY 1 DESC ");
    QList<std::pair<QString, core::Decimal>> rows;
    core::Decimal total(0, 4);
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    {
        // The inner block destroys the query before tr.end(), so no statement is still open on the
        // transaction when it finishes.
        fb::Query q(db, tr);
        q.setSql(sql);
        q.setParam(QStringLiteral("KOD"), code);
        for (q.open(); !q.eof(); q.next()) {
            const core::Decimal v = q.field(QStringLiteral("WARTOSC")).toDecimal().rescaled(4);
            // Adding the unscaled numbers is right only because both sides have scale 4: 12.5 is
            // 125000 and 0.25 is 2500, which gives 127500, or 12.75. Drop the rescaling above and
            // the total would mix scales.
            total = core::Decimal(total.unscaled() + v.unscaled(), 4);
            rows.append(
                {q.field(byYears ? QStringLiteral("ROK") : QStringLiteral("ROKMC")).toString().trimmed(), v});
        }
    }
    tr.end();
    if (rows.isEmpty()) {
        core::interaction().message(QStringLiteral("BRAK DANYCH"));
        return false;
    }
    core::Globals::TDane1Grafiki& c = g.ChartData1;
    // Clears what an earlier chart left, so a shorter series does not show old points behind its
    // own.
    c = core::Globals::TDane1Grafiki{};
    // The arrays are filled up to 31 points. With 40 months the newest 31 are drawn, while the
    // total in the title still covers all 40.
    c.Count = std::min<int>(static_cast<int>(rows.size()), 31);
    c.Title = QStringLiteral("SPRZEDAŻ :") + name + QStringLiteral("   (") +
              core::FormatNumberMask(total, QStringLiteral("## ### ### ##0.00")).trimmed() +
              QStringLiteral(" zł )");
    c.Foot = byYears ? QStringLiteral("Lata") : QStringLiteral("Miesiące");
    for (int i = 0; i < c.Count; ++i) {
        c.Values[i] = core::RoundAmount(2, rows[i].second.toDouble());
        c.Labels[i] = rows[i].first;
        c.Labels2[i] = rows[i].first;
    }
    return true;
}

// ---- price list and offer ----

QStringList PriceListSql(const QString& year, PriceListContent content, const QStringList& groups) {
    QStringList sql{QStringLiteral("Select Asort,Nazwa,Jm,Grupa,Kod_Vat,Cena,Upust,Prom,Stan_Mag from ") +
                    core::checkedIdentifier(QStringLiteral("P_CENNIK") + year) +
                    QStringLiteral("(:PKOD,:PDATA,:PDATA0,:PID,:PASORT,:PMAG)")};
    // Empty when no group is chosen; it is used below only after groups has been tested.
    const QString chosen = choiceTerms(QStringLiteral("GRUPA"), QStringLiteral("GRP"), groups.size());
    QString where;
    switch (content) {
    case PriceListContent::All:
        break;
    case PriceListContent::PriceSet:
        where = QStringLiteral("Where Cena<>0");
        break;
    case PriceListContent::PriceAndStock:
        where = QStringLiteral("Where Cena<>0 AND STAN_MAG<>0");
        break;
    case PriceListContent::Promotion:
        where = QStringLiteral("Where Cena<>0 AND PROM='P'");
        break;
    }
    // The brackets are needed because AND binds tighter than OR. PriceSet with two groups gives
    // "Where Cena<>0 AND (GRUPA=:GRP0 OR GRUPA=:GRP1)"; with All, the group condition has to bring
    // its own Where.
    if (!groups.isEmpty())
        where = where.isEmpty() ? QStringLiteral("Where (") + chosen + QLatin1Char(')')
                                : where + QStringLiteral(" AND (") + chosen + QLatin1Char(')');
    if (!where.isEmpty()) sql << where;
    sql << (groups.isEmpty() ? QStringLiteral("Order by Asort") : QStringLiteral("Order by Grupa,Asort"));
    return sql;
}

// The base text always has a Where, so each later condition can simply start with AND. Groups and
// items narrow each other: a row must match one of the chosen groups and also one of the chosen
// items.
QStringList PriceOfferSql(const QString& year, const QStringList& groups, const QStringList& items,
                          bool promotionsOnly, bool onlyEan) {
    QStringList sql{QStringLiteral("Select Asort,Nazwa,Jm,KOD_EAN,GRUPA,Kod_Vat,Cena,Upust,Prom,Stan_Mag"),
                    QStringLiteral(" from ") + core::checkedIdentifier(QStringLiteral("P_CENNIK") + year) +
                        QStringLiteral("(:PKOD,:PDATA,:PDATA0,:PID,:PASORT,:PMAG)"),
                    onlyEan ? QStringLiteral("Where KOD_EAN <>'' AND STAN_MAG>0 AND Cena<>0")
                            : QStringLiteral("Where STAN_MAG>0 AND Cena<>0")};
    if (!groups.isEmpty())
        sql << QStringLiteral(" AND (") +
                   choiceTerms(QStringLiteral("GRUPA"), QStringLiteral("GRP"), groups.size()) +
                   QLatin1Char(')');
    if (!items.isEmpty())
        sql << QStringLiteral(" AND (") +
                   choiceTerms(QStringLiteral("ASORT"), QStringLiteral("ASO"), items.size()) +
                   QLatin1Char(')');
    if (promotionsOnly) sql << QStringLiteral(" AND (PROM='P')");
    sql << QStringLiteral("Order by Asort");
    return sql;
}

// For "12;3" the answer is "12" with several price numbers and "1" without. A text without ";" is
// taken whole in the first case, and an empty one stays empty.
QString OfferPriceNumber(const QString& nrCeny, bool multiplePriceNumbers) {
    const QString t = nrCeny.trimmed();
    if (multiplePriceNumbers) return t.section(u';', 0, 0);
    return t.left(1);
}

QStringList OfferGoodsSql(const QString& year, const QStringList& groups) {
    // The year is checked as part of a full table name, then mid(4) cuts "KAMA" off again, leaving
    // a suffix that serves both KARTAS and KAMA.
    const QString y = core::checkedIdentifier(QStringLiteral("KAMA") + year).mid(4);
    // Stock is SP plus PRZYCHODY minus ROZCHODY: 10+5-12 leaves 3 and is listed, while 0 or less
    // is dropped. The conditions on K also drop goods with no matching KAMA row, despite the LEFT
    // JOIN.
    QStringList sql{
        QStringLiteral("Select DISTINCT A.Asort,A.Nazwa,A.JM,A.Grupa,A.Kod_vat,(K.SP+PRZYCHODY-ROZCHODY) "
                       "As STAN"),
        QStringLiteral("from KARTAS") + y + QStringLiteral(" A LEFT JOIN KAMA") + y +
            QStringLiteral(" K ON A.ASORT=K.ASORT"),
        QStringLiteral("Where K.ROKMC=:ROKMC AND K.TYPM=1 AND (K.SP+PRZYCHODY-ROZCHODY)>0")};
    if (!groups.isEmpty())
        sql << QStringLiteral(" AND (") +
                   choiceTerms(QStringLiteral("A.GRUPA"), QStringLiteral("GRP"), groups.size()) +
                   QLatin1Char(')');
    sql << QStringLiteral(" Order by A.Asort ");
    return sql;
}

// Call it after setSql and before open. The statement must have been built from lists of the same
// length; leave items empty for a statement without :ASOn.
void BindChoices(data::DataSet& ds, const QStringList& groups, const QStringList& items) {
    for (int i = 0; i < groups.size(); ++i)
        ds.setParam(QStringLiteral("GRP") + QString::number(i), groups[i]);
    for (int i = 0; i < items.size(); ++i)
        ds.setParam(QStringLiteral("ASO") + QString::number(i), items[i]);
}

void OpenPriceNames(data::DataSet& ds, fb::Transaction& tr) {
    ds.close();
    // The database comes from the transaction itself, so the two cannot disagree; the data set is
    // closed before it is moved to them.
    ds.setDatabase(&tr.database(), &tr);
    ds.setSql(QStringList{QStringLiteral("Select ID,NAZWA from NAZCENY "), QStringLiteral("Order by ID")});
    ds.open();
}

void OpenGoodsGroups(data::DataSet& ds, fb::Transaction& tr, bool forOffer) {
    ds.close();
    ds.setDatabase(&tr.database(), &tr);
    if (forOffer)
        ds.setSql(QStringList{QStringLiteral("Select Grupa,Nazwa from GRUPYAS"),
                              QStringLiteral("WHERE GRUPA<>'-11'"), QStringLiteral(" Order by GRUPA ")});
    else
        ds.setSql(QStringLiteral("Select Grupa,Nazwa from GRUPYAS Order by GRUPA "));
    ds.open();
}

void OpenPriceNames(data::OwnedList& list) {
    list.openOrThrow([](data::DataSet& ds, fb::Database&, fb::Transaction& tr) { OpenPriceNames(ds, tr); });
}

void OpenGoodsGroups(data::OwnedList& list, bool forOffer) {
    list.openOrThrow([forOffer](data::DataSet& ds, fb::Database&, fb::Transaction& tr) {
        OpenGoodsGroups(ds, tr, forOffer);
    });
}

void OpenOfferGoods(data::OwnedList& list, const QString& year, const QStringList& groups,
                    const QString& period) {
    // Built before the list is touched, so the year's check comes first. Inside the callback the
    // order is statement, parameters, open.
    const QStringList sql = OfferGoodsSql(year, groups);
    list.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        ds.setSql(sql);
        ds.setParam(QStringLiteral("ROKMC"), period);
        BindChoices(ds, groups);
        ds.open();
    });
}

// ---- EU VAT numbers ----

QDate EuListDefaultDate() {
    // "032024" gives 1 March 2024 and so 29 February 2024. A text that makes no valid date falls
    // back to today.
    const QString m = core::g().ActiveMonth; // MMYYYY
    const QDate first(m.mid(2, 4).toInt(), m.left(2).toInt(), 1);
    return first.isValid() ? first.addDays(-1) : QDate::currentDate();
}

void OpenEuVatNumbers(data::DataSet& ds, fb::Transaction& tr, const QDate& date) {
    ds.close();
    ds.setDatabase(&tr.database(), &tr);
    // UNION removes repeated codes, so a contractor found in both registers appears once. The test
    // on NIP drops null numbers as well as empty ones, and with them codes that have no card. The
    // CAST gives the parameter a type, which the server cannot infer in a select list.
    ds.setSql(QStringList{
        QStringLiteral("select CAST(:DATA AS DATE) as DATA,K.KOD_KRAJU,K.NIP"), QStringLiteral("FROM ("),
        QStringLiteral("select KOD from REJSPRZ WHERE ROKMC=:ROKMC AND STATUS_UE=1"), QStringLiteral("UNION"),
        QStringLiteral("select KOD from REJZAK WHERE ROKMC=:ROKMC AND STATUS_UE=1"),
        QStringLiteral(") M LEFT JOIN KARTOD K ON M.KOD=K.KOD"), QStringLiteral("WHERE K.NIP<>''"),
        QStringLiteral("Order by 2")});
    ds.setParam(QStringLiteral("DATA"), date);
    // Only the month of the date selects rows: 2024-02-29 becomes "2024.02". The name is set once
    // for both halves of the UNION.
    ds.setParam(QStringLiteral("ROKMC"), date.toString(QStringLiteral("yyyy.MM")));
    ds.open();
}

void OpenEuVatNumbers(data::OwnedList& list, const QDate& date) {
    list.openOrThrow(
        [&](data::DataSet& ds, fb::Database&, fb::Transaction& tr) { OpenEuVatNumbers(ds, tr, date); });
}

// ---- tax-number checks ----

QString ActiveTaxpayerText(const QString& nip) {
    // A number this short is answered without calling the service. The caller cannot tell that
    // from a failed call, since both give an empty text.
    if (nip.trimmed().size() <= 9) return {};
    try {
        return taxid::CallNipService(nip.trimmed(), QStringLiteral("iCZYNNY"));
    } catch (const taxid::ServiceError&) {
        return {};
    }
}

// Unlike ActiveTaxpayerText, it returns the error's text as the answer, so SaveNipAnswer writes a
// service failure into the file like any other reply.
QString NipServiceText(const QString& nip) {
    try {
        return taxid::CallNipService(nip.trimmed(), QStringLiteral("iNIP"));
    } catch (const taxid::ServiceError& e) {
        return e.text();
    }
}

QString SaveNipAnswer(const QString& nip) {
    QString path = QDir(core::ParamStore().TempDir()).filePath(QStringLiteral("nip.txt"));
    // QSaveFile writes to a temporary file and replaces nip.txt only on commit, so a failed save
    // leaves an earlier file intact. commit also returns false after a failed write, which is why
    // the write itself is not tested.
    QSaveFile f(path);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Text);
    if (ok) {
        f.write(NipServiceText(nip).toUtf8());
        ok = f.commit();
    }
    if (!ok) {
        core::interaction().message(QStringLiteral("Nie zapisano pliku ") + path + QStringLiteral(": ") +
                                    f.errorString());
        return {};
    }
    return path;
}

// ---- promotions ----

QStringList ContractorPromotionsSql(const QString& year) {
    // The LEFT JOIN keeps a promotion whose item has no card in that year; its NAZWA is then null.
    return {QStringLiteral("Select R.ASORT,K.NAZWA,R.CENA,R.UPUST,R.GRUPA,R.OD_DNIA,R.DO_DNIA,R.NR_GRP"),
            QStringLiteral("from P_KONTROLAPROMOCJI2(:KOD,:PD1,:PD2) R LEFT JOIN ") +
                core::checkedIdentifier(QStringLiteral("KARTAS") + year) +
                QStringLiteral(" K ON R.Asort=K.ASORT"),
            QStringLiteral("WHERE R.CENA<>0 OR R.UPUST<>0"), QStringLiteral("ORDER BY R.ASORT,R.NR_GRP")};
}

QString ContractorPromotionsTitle(fb::Database& db, int code) {
    const auto row = fb::readRow(db, QStringLiteral("Select NAZWA From KARTOD WHERE KOD=:KOD"),
                                 {{QStringLiteral("KOD"), code}});
    // A missing card is no error: the title then ends after the code and a space.
    return QStringLiteral("Aktywne promocje kontrahenta: ") + QString::number(code) + QLatin1Char(' ') +
           (row ? row->at(0).toString().trimmed() : QString());
}

QString OpenContractorPromotions(data::DataSet& ds, fb::Transaction& tr, int code, const QDate& today) {
    fb::Database& db = tr.database();
    // The year goes into a table name, so it is checked against KARTAS in the caller's transaction
    // before the statement is built.
    const QString year = core::checkedYear(db, tr, core::GetActiveYear(), QStringLiteral("KARTAS"));
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(ContractorPromotionsSql(year));
    ds.setParam(QStringLiteral("KOD"), code);
    // Both ends of the period are the same day, so the procedure is asked about today alone.
    ds.setParam(QStringLiteral("PD1"), today);
    ds.setParam(QStringLiteral("PD2"), today);
    ds.open();
    return ContractorPromotionsTitle(db, code);
}

} // namespace masterdata
