// The company shops' settlement accounts ("236...") turned into one row of
// turnovers each: opening balance, own and outside deliveries, issues and the
// closing balance, every kind taken from its fixed ledger registers.
#include "server/trade/StockProcedureTexts.h"

namespace server::trade {

namespace {

// Register -> the bucket its debit (and, for 214, credit) sum fills.
constexpr struct {
    // Compared with REJ; the sums of a register that has no entry here go into no bucket.
    int reg;
    // Ready procedure text, one or more assignments. It assigns and does not add, which is enough
    // because the query groups by account and register, so a bucket is met at most once per
    // account.
    const char* assignment;
} kBuckets[] = {
    {500, "W1 = WN;"}, {6, "W2 = WN;"},   {502, "W3 = WN;"},
    {505, "X1 = WN;"}, {104, "X2 = WN;"}, {4, "R4 = WN;"},
    {5, "Z1 = MA;"},   {7, "Z2 = MA;"},   {214, "K3W = WN; K3M = MA;"},
};

// The list serves twice, for the result columns and for the text that zeroes them, so a new amount
// needs adding just here. Its order is the order of the result columns.
const char* const kAmounts[] = {"K1", "K2", "K3", "K3W", "K3M", "K4", "K5", "K6", "K7", "K8", "K9",
                                "T1", "T2", "W1", "W2",  "W3",  "X1", "X2", "R4", "Z1", "Z2", "Z3"};

// The finished account's row: sums, the opening balance of the first month
// of the range, the closing balance.
QString finishAccount(const Context& c) {
    // KONTO must still hold the finished account when this runs. T1 is zeroed before the read
    // because an account without a row for the month would otherwise keep an old value. With K1 =
    // 120, K2 = 80, K3 = 100 and an opening T1 of 40, K5 is 200, K6 is 240 and K8 and K9 are 140.
    // K3W and K3M enter no sum.
    return QStringLiteral("      K1 = W1 + W2 + W3;\n"
                          "      K2 = X1 + X2 + R4;\n"
                          "      K3 = Z1 + Z2;\n"
                          "      T1 = 0;\n"
                          "      SELECT COALESCE(KWOTA_WN0, 0) - COALESCE(KWOTA_MA0, 0) FROM ") +
           c.yearName(QStringLiteral("FKMIES")) +
           QStringLiteral(" WHERE KONTO = :KONTO AND ROKMC = :RM INTO :T1;\n"
                          "      T1 = COALESCE(T1, 0);\n"
                          "      K4 = T1;\n"
                          "      K5 = K1 + K2;\n"
                          "      K6 = K4 + K5;\n"
                          "      K7 = K3;\n"
                          "      K8 = K6 - K7;\n"
                          "      K9 = K8;\n"
                          "      SUSPEND;");
}

} // namespace

// The query comes sorted by account, and a change of account writes out the one before it. The
// last account has no follower, so it is written after the loop; with no entries KONTO stays null
// and no row comes out.
QString PWM_SKLEPY762_(const Context& c) {
    Statement s(c.yearName(QStringLiteral("PWM_SKLEPY762_")));
    s.param(QStringLiteral("OD_DNIA"), QStringLiteral("DATE"))
        .param(QStringLiteral("DO_DNIA"), QStringLiteral("DATE"))
        .returns(QStringLiteral("KONTO"), QStringLiteral("DOM_KONTO"));
    for (const char* a : kAmounts)
        s.returns(QString::fromLatin1(a), QStringLiteral("DOM_FLOAT"));
    s.declare(QStringLiteral("RM"), QStringLiteral("VARCHAR(7)"))
        .declare(QStringLiteral("XKONTO"), QStringLiteral("DOM_KONTO"))
        .declare(QStringLiteral("XREJ"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("WN"), QStringLiteral("DOM_FLOAT"))
        .declare(QStringLiteral("MA"), QStringLiteral("DOM_FLOAT"));
    // Run at each change of account, so that a register missing from the new account does not show
    // the previous one's sum.
    QString zero;
    for (const char* a : kAmounts)
        zero += QStringLiteral(" ") + QString::fromLatin1(a) + QStringLiteral(" = 0;");
    QString buckets;
    // The first test goes without ELSE, the others continue the chain. BEGIN and END are needed
    // because register 214 carries two assignments.
    for (const auto& b : kBuckets)
        buckets += QStringLiteral("    ") + (buckets.isEmpty() ? QString() : QStringLiteral("ELSE ")) +
                   QStringLiteral("IF (XREJ = ") + QString::number(b.reg) + QStringLiteral(") THEN BEGIN ") +
                   QString::fromLatin1(b.assignment) + QStringLiteral(" END\n");
    buckets.chop(1);
    // RM is the month of the first day in the form of ROKMC: 15 March 2024 gives "2024.03".
    // Without LPAD it would be "2024.3" and match no month. The opening balance is thus the
    // month's, whichever day the range starts on.
    s.line(QStringLiteral("  RM = EXTRACT(YEAR FROM OD_DNIA) || '.' ||"))
        .line(QStringLiteral("       LPAD(CAST(EXTRACT(MONTH FROM OD_DNIA) AS VARCHAR(2)), 2, '0');"))
        .line(QStringLiteral("  KONTO = NULL;"))
        .line(QStringLiteral(
                  "  FOR SELECT KONTO, REJ, COALESCE(SUM(KWOTA_WN), 0), COALESCE(SUM(KWOTA_MA), 0) FROM ") +
              c.yearName(QStringLiteral("FK_")))
        .line(
            QStringLiteral("      WHERE DATA >= :OD_DNIA AND DATA <= :DO_DNIA AND KONTO STARTING WITH '236'"))
        .line(QStringLiteral("        AND TYP_FK = '1' AND REJ <> 0"))
        .line(QStringLiteral("      GROUP BY KONTO, REJ ORDER BY KONTO, REJ"))
        .line(QStringLiteral("      INTO :XKONTO, :XREJ, :WN, :MA"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    IF (KONTO IS DISTINCT FROM XKONTO) THEN"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      IF (KONTO IS NOT NULL) THEN"))
        .line(QStringLiteral("      BEGIN"))
        .line(finishAccount(c))
        .line(QStringLiteral("      END"))
        .line(QStringLiteral("      KONTO = XKONTO;"))
        .line(QStringLiteral("     ") + zero)
        .line(QStringLiteral("    END"))
        .line(buckets)
        .line(QStringLiteral("  END"))
        .line(QStringLiteral("  IF (KONTO IS NOT NULL) THEN"))
        .line(QStringLiteral("  BEGIN"))
        .line(finishAccount(c))
        .line(QStringLiteral("  END"));
    return s.text();
}

} // namespace server::trade
