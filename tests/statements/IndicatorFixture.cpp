/*
 * Plants and reads back the rows that the indicator tests work on: definitions in LWFK, group
 * names in GRWFK, stored values in WSK_FK. The writers go to the tables directly with bound
 * parameters, not through SaveDefinition, so a test can also plant a formula that a save refuses.
 * What a test plants here, the computation, windows and printouts then read, and stored() shows
 * what a run left.
 */
#include "tests/statements/IndicatorFixture.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace statementtest {

// KOLEJNOSC is written as 0 for each definition, so tests can order definitions only by LP.
int IndicatorTest::define(const QString& group, int lp, const QString& id, const QString& opis, int metoda,
                          const QString& formula, const QString& warunek, int okres, int typ) {
    fb::Database& db = dm().IBDatabaseZORV();
    int key = 0;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(
            QStringLiteral("INSERT INTO LWFK(GRUPA,LP,ID,OPIS,TYP,METODA,KOLEJNOSC,OKRES,FORMULA,WARUNEK) "
                           "VALUES(:G,:LP,:ID,:OPIS,:TYP,:M,0,:OKRES,:F,:W) RETURNING KLUCZ"));
        fb::bind(q, {{QStringLiteral("G"), group},
                     {QStringLiteral("LP"), lp},
                     {QStringLiteral("ID"), id},
                     {QStringLiteral("OPIS"), opis},
                     {QStringLiteral("TYP"), typ},
                     {QStringLiteral("M"), metoda},
                     {QStringLiteral("OKRES"), okres},
                     {QStringLiteral("F"), formula},
                     {QStringLiteral("W"), warunek}});
        q.execute();
        // RETURNING hands back the key of this very insert, so no second query has to look for it;
        // it is copied out before the transaction ends.
        key = static_cast<int>(q.field(0).toInt());
    });
    return key;
}

void IndicatorTest::group(const QString& code, const QString& description) {
    fb::execute(dm().IBDatabaseZORV(), QStringLiteral("INSERT INTO GRWFK(GRUPA,OPIS) VALUES(:G,:O)"),
                {{QStringLiteral("G"), code}, {QStringLiteral("O"), description}});
}

void IndicatorTest::value(const QString& group, const QString& period, int lp, const QString& opis,
                          double kwota, const QString& id, int typ) {
    fb::execute(
        dm().IBDatabaseZORV(),
        QStringLiteral("INSERT INTO WSK_FK(ROKMC,TYP,GRUPA,LP,ID,OPIS,KWOTA) VALUES(:R,:T,:G,:LP,:ID,:O,:K)"),
        {{QStringLiteral("R"), period},
         {QStringLiteral("T"), typ},
         {QStringLiteral("G"), group},
         {QStringLiteral("LP"), lp},
         {QStringLiteral("ID"), id},
         {QStringLiteral("O"), opis},
         {QStringLiteral("K"), kwota}});
}

// Text is trimmed, so blanks around ID or OPIS cannot fail a comparison. A row reads like
// "10000|A|Aktywa|250.00"; a month without values gives an empty list.
QStringList IndicatorTest::stored(const QString& group, const QString& period) {
    QStringList rows;
    fb::Database& db = dm().IBDatabaseZORV();
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(
            QStringLiteral("SELECT LP,ID,OPIS,KWOTA FROM WSK_FK WHERE GRUPA=:G AND ROKMC=:R ORDER BY LP"));
        q.setParam(QStringLiteral("G"), group);
        q.setParam(QStringLiteral("R"), period);
        q.open();
        for (; !q.eof(); q.next())
            rows << q.field(0).toString() + u'|' + q.field(1).toString().trimmed() + u'|' +
                        q.field(2).toString().trimmed() + u'|' + amount(q.field(3).toDouble());
        q.close();
    });
    return rows;
}

} // namespace statementtest
