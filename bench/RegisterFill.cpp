/*
 * Writes numbered purchase invoices through a server-side block that runs once per range of
 * numbers. The block text is made once, with the year and the package base put into it, and each
 * range is then bound and run in its own transaction. An error therefore stops the fill but leaves
 * the earlier ranges in the database. The rows of one invoice in REJZAK, FK_ and ZAPLATY are tied
 * together by its package number.
 */
#include "bench/RegisterFill.h"

#include "platform/db/Statements.h"

#include <QRegularExpression>
#include <stdexcept>

namespace benchsupport {

namespace {

// One batch: invoices from..to (1-based, inclusive).
QString fillBlock(const QString& year) {
    // Invoice 25 gets month 25 mod 12 + 1 = 2, position 24 / 12 + 1 = 3, the date 26 February and
    // package 500000025. The day offset stays at 27 or less, so the date fits into February as
    // well. The ledger lines balance: 123 on the credit side against 100 + 23 + 0 on the debit
    // side.
    return QStringLiteral(R"(EXECUTE BLOCK (PFROM INTEGER = ?, PTO INTEGER = ?) AS
DECLARE I INTEGER;
DECLARE M INTEGER;
DECLARE LP INTEGER;
DECLARE P VARCHAR(7);
DECLARE D DATE;
DECLARE F VARCHAR(20);
DECLARE K INTEGER;
BEGIN
  I = PFROM;
  WHILE (I <= PTO) DO
  BEGIN
    M = MOD(I, 12) + 1;
    LP = (I - 1) / 12 + 1;
    P = '{Y}.' || LPAD(M, 2, '0');
    D = DATEADD(MOD(I, 28) DAY TO CAST('{Y}-' || LPAD(M, 2, '0') || '-01' AS DATE));
    F = 'H/' || I;
    K = {BASE} + I;
    INSERT INTO REJZAK (NR_PACZKI, NR_PACZKI2, ROKMC, ROKMCFK, REJ, LP_REJ, KOD, ROBR, NUMFAK, DATA_FAKTURY,
      DATA_WPLYWU, TERM_ZAPL, DATA_POP, WARTOSC, NETTO, WAR_23, VAT_23, FV, FANO, KOMPUTER, RF, WSK, ANUL, JAKPLACI)
      VALUES (:K, 0, :P, :P, 5, :LP, MOD(:I, 2) + 1, 1, :F, :D, :D, :D, :D, 123, 100, 100, 23, 1, 0, 1, 2, 0, 0, 12);
    INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, NUMFAK, DATA, KOD,
      NR_PACZKI, ROBR, SYMBOL_DOK) VALUES (:P, 5, :LP, '202-1', 0, 123, '1', :F, :F, :D, 1, :K, 1, 'PK');
    INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, NUMFAK, DATA, KOD,
      NR_PACZKI, ROBR, SYMBOL_DOK) VALUES (:P, 5, :LP, '401', 100, 0, '1', :F, :F, :D, 1, :K, 1, 'PK');
    INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, NUMFAK, DATA, KOD,
      NR_PACZKI, ROBR, SYMBOL_DOK) VALUES (:P, 5, :LP, '221', 23, 0, '1', :F, :F, :D, 1, :K, 1, 'PK');
    INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, NUMFAK, DATA, KOD,
      NR_PACZKI, ROBR, SYMBOL_DOK) VALUES (:P, 5, :LP, '221', 0, 0, '1', :F, :F, :D, 1, :K, 1, 'PK');
    INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, ROBR, NUMFAK, DATA_FAKTURY, WARTOSC, NETTO, PODATEK, ZAPLATA,
      NR_PACZKI2, KONTO, FV, FANO) VALUES (:K, :P, 5, MOD(:I, 2) + 1, 1, :F, :D, 123, 100, 23, 0, :K, '202-1', 1, 0);
    I = I + 1;
  END
END)")
        .replace(QStringLiteral("{Y}"), year)
        .replace(QStringLiteral("{BASE}"), QString::number(kFilledPackageBase));
}

} // namespace

void FillPurchaseRegister(fb::Database& db, const QString& year, int count) {
    static const QRegularExpression yearText(QStringLiteral("^\\d{4}$"));
    // The year becomes part of a table name, which cannot be a bound value, so it goes into the
    // SQL text and has to be four digits.
    if (!yearText.match(year).hasMatch()) throw std::invalid_argument("year");
    const QString block = fillBlock(year);
    constexpr int kBatch = 5000;
    // A count of 12,000 gives the ranges 1-5000, 5001-10000 and 10001-12000; a count of zero or
    // less writes nothing.
    for (int from = 1; from <= count; from += kBatch) {
        const int to = std::min(count, from + kBatch - 1);
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // The block's :I, :K and the like are PSQL variables, so only the two question marks
            // are bound, by position.
            q.setParamCheck(false);
            q.setSql(block);
            q.setParam(0, from);
            q.setParam(1, to);
            q.execute();
        });
    }
}

} // namespace benchsupport
