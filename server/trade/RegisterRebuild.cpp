// Register rows rebuilt from the stock lines: a sales or purchase package
// without its header in REJSPRZ / REJZAK gets one, summed per VAT rate from
// its lines; and the sales invoices of a month whose value differs from the
// delivery notes linked to them.
#include "server/trade/DocumentBlocks.h"
#include "server/trade/ScannerAndShopTexts.h"

namespace server::trade {

namespace {

// VAT codes with their rate: the bucket W<code> and its tax V<code>.
constexpr struct {
    const char* code;
    int rate;
} kTaxed[] = {{"23", 23}, {"08", 8}, {"22", 22}, {"07", 7}, {"05", 5}, {"03", 3}};
const char* const kUntaxed[] = {"00", "ZW", "NP"};

QString declarations(bool sales) {
    QString s = QStringLiteral("DECLARE VARIABLE XPACZKA INTEGER;\n"
                               "DECLARE VARIABLE XTYP INTEGER;\n"
                               "DECLARE VARIABLE XANUL INTEGER;\n"
                               "DECLARE VARIABLE XKOD INTEGER;\n"
                               "DECLARE VARIABLE XPLATNIK INTEGER;\n"
                               "DECLARE VARIABLE XTRASA INTEGER;\n"
                               "DECLARE VARIABLE XRF INTEGER;\n"
                               "DECLARE VARIABLE XJAKPLACI INTEGER;\n"
                               "DECLARE VARIABLE XFV INTEGER;\n"
                               "DECLARE VARIABLE XFANO INTEGER;\n"
                               "DECLARE VARIABLE XOPERATOR VARCHAR(12);\n"
                               "DECLARE VARIABLE XSTATUS_UE INTEGER;\n"
                               "DECLARE VARIABLE XRC INTEGER;\n"
                               "DECLARE VARIABLE XCZYZVAT INTEGER;\n"
                               "DECLARE VARIABLE XNUMFAK $NR;\n"
                               "DECLARE VARIABLE XNR_DOK $NR;\n"
                               "DECLARE VARIABLE XDATA_FAKTURY DATE;\n"
                               "DECLARE VARIABLE XDATA_DWP DATE;\n"
                               "DECLARE VARIABLE XDATA_WPLYWU DATE;\n"
                               "DECLARE VARIABLE XDATA_FAKOR DATE;\n"
                               "DECLARE VARIABLE XTERM_ZAPL DATE;\n"
                               "DECLARE VARIABLE XDATA_POP DATE;\n"
                               "DECLARE VARIABLE XDATA_WPISU TIMESTAMP;\n"
                               "DECLARE VARIABLE XKODVAT VARCHAR(3);\n"
                               "DECLARE VARIABLE XUP NUMERIC(18,2);\n"
                               "DECLARE VARIABLE XN NUMERIC(18,2);\n"
                               "DECLARE VARIABLE XB NUMERIC(18,2);\n"
                               "DECLARE VARIABLE XKW NUMERIC(18,2);\n"
                               "DECLARE VARIABLE MWART NUMERIC(18,2);\n"
                               "DECLARE VARIABLE SUPUST NUMERIC(18,2);\n"
                               "DECLARE VARIABLE XNETTO NUMERIC(18,2);\n"
                               "DECLARE VARIABLE XPODATEK NUMERIC(18,2);\n"
                               "DECLARE VARIABLE XBRUTTO NUMERIC(18,2);\n"
                               "DECLARE VARIABLE MROBR INTEGER;\n"
                               "DECLARE VARIABLE XLP INTEGER;\n"
                               "DECLARE VARIABLE LOCKREJ INTEGER;\n");
    if (sales)
        s += QStringLiteral("DECLARE VARIABLE XTRASA_LOG INTEGER;\n"
                            "DECLARE VARIABLE XNR_ZAMOW $NR;\n"
                            "DECLARE VARIABLE XNR_ZAMOBCE $NR;\n");
    for (const auto& t : kTaxed)
        s += QStringLiteral("DECLARE VARIABLE W%1 NUMERIC(18,2);\nDECLARE VARIABLE V%1 NUMERIC(18,2);\n")
                 .arg(QString::fromLatin1(t.code));
    for (const char* u : kUntaxed)
        s += QStringLiteral("DECLARE VARIABLE W%1 NUMERIC(18,2);\n").arg(QString::fromLatin1(u));
    return s;
}

// The buckets of the package XPACZKA from its lines, their taxes and the
// document's totals. Taxes are brought to cents half away from zero.
QString sums(const QString& typeColumn, const QString& lineFilter) {
    QString zero = QStringLiteral("    MWART = 0; SUPUST = 0; XPODATEK = 0;\n");
    for (const auto& t : kTaxed)
        zero += QStringLiteral("    W%1 = 0; V%1 = 0;\n").arg(QString::fromLatin1(t.code));
    for (const char* u : kUntaxed)
        zero += QStringLiteral("    W%1 = 0;\n").arg(QString::fromLatin1(u));
    QString buckets;
    for (const auto& t : kTaxed)
        buckets +=
            QStringLiteral("      %1IF (XKODVAT = '%2') THEN W%2 = W%2 + XKW;\n")
                .arg(buckets.isEmpty() ? QString() : QStringLiteral("ELSE "), QString::fromLatin1(t.code));
    for (const char* u : kUntaxed)
        buckets += QStringLiteral("      ELSE IF (XKODVAT = '%1') THEN W%1 = W%1 + XKW;\n")
                       .arg(QString::fromLatin1(u));
    QString net, gross;
    for (const auto& t : kTaxed) {
        const QString code = QString::fromLatin1(t.code), rate = QString::number(t.rate);
        net += QStringLiteral("      V%1 = ROUND(W%1 * %2 / 100.0000, 2);\n").arg(code, rate);
        gross += QStringLiteral("      V%1 = ROUND(W%1 * %2 / %3.0000, 2);\n      W%1 = W%1 - V%1;\n")
                     .arg(code, rate, QString::number(100 + t.rate));
        net += QStringLiteral("      XPODATEK = XPODATEK + V%1;\n").arg(code);
        gross += QStringLiteral("      XPODATEK = XPODATEK + V%1;\n").arg(code);
    }
    return zero +
           QStringLiteral(
               "    FOR SELECT TRIM(COALESCE(KOD_VAT, '')), SUM(COALESCE(KWOTA_UPUSTU, 0)), "
               "SUM(COALESCE(WARTOSC, 0)),\n"
               "        SUM(COALESCE(WART_BRUTTO, 0)) FROM $MAGA WHERE NR_PACZKI = :XPACZKA AND ") +
           typeColumn + QStringLiteral(" <> 0") + lineFilter +
           QStringLiteral("\n        GROUP BY 1 INTO :XKODVAT, :XUP, :XN, :XB\n"
                          "    DO\n"
                          "    BEGIN\n"
                          "      XKW = IIF(XCZYZVAT = 1, XB, XN);\n") +
           buckets +
           QStringLiteral("      MWART = MWART + XKW;\n"
                          "      SUPUST = SUPUST + XUP;\n"
                          "    END\n"
                          "    IF (XCZYZVAT = 1) THEN\n"
                          "    BEGIN\n") +
           gross +
           QStringLiteral("      XBRUTTO = MWART;\n"
                          "      XNETTO = XBRUTTO - XPODATEK;\n"
                          "    END\n"
                          "    ELSE\n"
                          "    BEGIN\n") +
           net +
           QStringLiteral("      XNETTO = MWART;\n"
                          "      XBRUTTO = XNETTO + XPODATEK;\n"
                          "    END\n");
}

QString rateColumns() {
    QString s;
    for (const auto& t : kTaxed)
        s += QStringLiteral("WAR_%1, VAT_%1, ").arg(QString::fromLatin1(t.code));
    for (const char* u : kUntaxed)
        s += QStringLiteral("WAR_%1, ").arg(QString::fromLatin1(u));
    return s;
}
QString rateValues() {
    QString s;
    for (const auto& t : kTaxed)
        s += QStringLiteral(":W%1, :V%1, ").arg(QString::fromLatin1(t.code));
    for (const char* u : kUntaxed)
        s += QStringLiteral(":W%1, ").arg(QString::fromLatin1(u));
    return s;
}
QString zeroRates() {
    QString s;
    for (const auto& t : kTaxed)
        s += QStringLiteral(", WAR_%1 = 0, VAT_%1 = 0").arg(QString::fromLatin1(t.code));
    for (const char* u : kUntaxed)
        s += QStringLiteral(", WAR_%1 = 0").arg(QString::fromLatin1(u));
    return s + QStringLiteral(", VAT_NP = 0");
}

QString rebuild(const Context& c, bool sales) {
    const QString table = sales ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK");
    const QString type = sales ? QStringLiteral("TYPS") : QStringLiteral("TYPZ");
    const QString lineFilter = sales ? QStringLiteral(" AND TYPP = 0") : QString();
    QString s = QStringLiteral("CREATE OR ALTER PROCEDURE ") +
                c.yearName(sales ? QStringLiteral("P_NAPRAWAREJSPRZ") : QStringLiteral("P_NAPRAWAREJZAK")) +
                QStringLiteral(" (PROKMC VARCHAR(7), PREJ DOM_INT") +
                (sales ? QStringLiteral(", PACZKA DOM_INT = 0") : QString()) + QStringLiteral(")\nAS\n") +
                declarations(sales) + QStringLiteral("BEGIN\n");
    if (sales)
        s += QStringLiteral("  IF (COALESCE(PACZKA, 0) <> 0) THEN DELETE FROM REJSPRZ WHERE NR_PACZKI = "
                            ":PACZKA;\n");
    s += QStringLiteral("  FOR SELECT DISTINCT M.NR_PACZKI FROM $MAGA M WHERE M.ROKMC = :PROKMC AND M.REJ = "
                        ":PREJ\n"
                        "      AND M.") +
         type + QStringLiteral(" <> 0") + (sales ? QStringLiteral(" AND M.TYPP = 0") : QString()) +
         QStringLiteral("\n      AND NOT EXISTS (SELECT 1 FROM ") + table +
         QStringLiteral(" R WHERE R.NR_PACZKI = M.NR_PACZKI)\n"
                        "      INTO :XPACZKA\n"
                        "  DO\n"
                        "  BEGIN\n");
    s += QStringLiteral("    SELECT FIRST 1 ") + type +
         QStringLiteral(
             ", KOD, PLATNIK, TRASA, COALESCE(RF, 0), JAKPLACI, FV, FANO, OPERATOR, STATUS_UE, RC,\n"
             "        COALESCE(CZYZVAT, 0), NUMFAK, NR_DOK, DATA_FAKTURY, DATA_DWP, DATA_WPLYWU, "
             "DATA_FAKOR, TERM_ZAPL,\n"
             "        DATA_POP, DATA_WPISU") +
         (sales ? QStringLiteral(", TRASA_LOG, NR_ZAMOW, NR_ZAMOBCE") : QString()) +
         QStringLiteral("\n      FROM $MAGA WHERE NR_PACZKI = :XPACZKA AND ") + type +
         QStringLiteral(" <> 0") + lineFilter +
         QStringLiteral(" ORDER BY KLUCZ\n"
                        "      INTO :XTYP, :XKOD, :XPLATNIK, :XTRASA, :XRF, :XJAKPLACI, :XFV, :XFANO, "
                        ":XOPERATOR, :XSTATUS_UE, :XRC,\n"
                        "        :XCZYZVAT, :XNUMFAK, :XNR_DOK, :XDATA_FAKTURY, :XDATA_DWP, :XDATA_WPLYWU, "
                        ":XDATA_FAKOR, :XTERM_ZAPL,\n"
                        "        :XDATA_POP, :XDATA_WPISU") +
         (sales ? QStringLiteral(", :XTRASA_LOG, :XNR_ZAMOW, :XNR_ZAMOBCE") : QString()) +
         QStringLiteral(";\n    XANUL = IIF(XTYP = -1, 1, 0);\n");
    s += sums(type, lineFilter);
    s += sales ? QStringLiteral("    MROBR = IIF(XRF IN (7, 8, 9), XRF, 2);\n")
               : QStringLiteral("    MROBR = 1;\n");
    // The position continues the register's class under the register's row
    // lock, as every writer of positions takes it.
    s += RegisterPositionSql(table, QStringLiteral("PREJ"), QStringLiteral("MROBR"), QStringLiteral("XLP"));
    if (sales) {
        s +=
            QStringLiteral(
                "    INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, PLATNIK, TRASA, TRASA_LOG, "
                "ROBR, "
                "NUMFAK,\n"
                "        NUMPOFAK, NR_DOK, NR_ZAMOW, NR_ZAMOBCE, DATA_FAKTURY, DATA_WPLYWU, DATA_DWP, "
                "DATA_FAKOR, DATA_WPISU,\n"
                "        TERM_ZAPL, DATA_POP, WARTOSC, NETTO, PODATEK, KAUCJA, ZRODLO, SYM_WAL, ") +
            rateColumns() +
            QStringLiteral(
                "TRANSPORT,\n"
                "        VAT_TRANSPORT, KWOTA_UPUSTU, KOMPUTER, OPERATOR, JAKPLACI, FV, FANO, RF, "
                "STATUS_UE, WSK, SR_TRANS,\n"
                "        TRESC, ANUL, RC, WSK_DEKR, DO_OPODAT, WART_WALUTA, VAT_WALUTA, NETTO_WALUTA, KURS)\n"
                "      VALUES (:XPACZKA, :PROKMC, :PREJ, :XLP, :XKOD, :XPLATNIK, :XTRASA, :XTRASA_LOG, "
                ":MROBR, "
                ":XNUMFAK,\n"
                "        '', :XNR_DOK, :XNR_ZAMOW, :XNR_ZAMOBCE, :XDATA_FAKTURY, :XDATA_DWP, :XDATA_WPLYWU, "
                ":XDATA_FAKOR,\n"
                "        :XDATA_WPISU, :XTERM_ZAPL, :XDATA_POP, :XBRUTTO, :XNETTO, :XPODATEK, 0, 0, '', ") +
            rateValues() +
            QStringLiteral("0,\n"
                           "        0, :SUPUST, 449, SUBSTRING(:XOPERATOR FROM 1 FOR 4), :XJAKPLACI, :XFV, "
                           ":XFANO, :XRF, :XSTATUS_UE, 0, '',\n"
                           "        '', :XANUL, :XRC, 0, :XNETTO, 0, 0, 0, 0);\n");
    } else {
        s += QStringLiteral(
                 "    INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, PLATNIK, TRASA, ROBR, NUMFAK, "
                 "NUMPOFAK,\n"
                 "        NR_DOK, DATA_FAKTURY, DATA_WPLYWU, DATA_DWP, DATA_FAKOR, DATA_WPISU, TERM_ZAPL, "
                 "DATA_POP, WARTOSC,\n"
                 "        NETTO, PODATEK, ") +
             rateColumns() +
             QStringLiteral(
                 "TRANSPORT, VAT_TRANSPORT, KWOTA_UPUSTU, KOMPUTER, OPERATOR,\n"
                 "        JAKPLACI, FV, FANO, RF, STATUS_UE, WSK, SR_TRANS, TRESC, ANUL, RC, WSK_DEKR, "
                 "DO_OPODAT,\n"
                 "        WART_WALUTA, NETTO_WALUTA, KURS, WAR_POTR_BEZPO, VAT_POTR_BEZPO, WAR_DO_ROZLICZ, "
                 "VAT_DO_ROZLICZ,\n"
                 "        WAR_BEZ_POTRAC, VAT_BEZ_POTRAC)\n"
                 "      VALUES (:XPACZKA, :PROKMC, :PREJ, :XLP, :XKOD, :XPLATNIK, :XTRASA, :MROBR, :XNUMFAK, "
                 "'',\n"
                 "        :XNR_DOK, :XDATA_FAKTURY, :XDATA_DWP, :XDATA_WPLYWU, :XDATA_FAKOR, :XDATA_WPISU, "
                 ":XTERM_ZAPL,\n"
                 "        :XDATA_POP, :XBRUTTO, :XNETTO, :XPODATEK, ") +
             rateValues() +
             QStringLiteral("0, 0, :SUPUST, 449,\n"
                            "        SUBSTRING(:XOPERATOR FROM 1 FOR 4), :XJAKPLACI, :XFV, :XFANO, :XRF, "
                            ":XSTATUS_UE, 0, '', '', :XANUL,\n"
                            "        :XRC, 0, :XNETTO, 0, 0, 0, :XNETTO, :XPODATEK, 0, 0, 0, 0);\n");
    }
    s += QStringLiteral("    UPDATE ") + table +
         QStringLiteral(" SET WCZYTANO = 0 WHERE NR_PACZKI = :XPACZKA;\n");
    s += QStringLiteral("    IF (XANUL = 1) THEN\n      UPDATE ") + table +
         QStringLiteral(" SET ANUL = 1, WARTOSC = 0, NETTO = 0, PODATEK = 0") + zeroRates() +
         (sales ? QString()
                : QStringLiteral(", WAR_POTR_BEZPO = 0, VAT_POTR_BEZPO = 0, WAR_DO_ROZLICZ = 0, "
                                 "VAT_DO_ROZLICZ = 0, WAR_BEZ_POTRAC = 0, VAT_BEZ_POTRAC = 0")) +
         QStringLiteral("\n        WHERE NR_PACZKI = :XPACZKA;\n  END\nEND#\n");
    return FillTradeText(c, s.toUtf8().constData());
}

} // namespace

QString P_NAPRAWAREJSPRZ(const Context& c) {
    return rebuild(c, true);
}

QString P_NAPRAWAREJZAK(const Context& c) {
    return rebuild(c, false);
}

QString P_TESTWZ2(const Context& c) {
    Statement s(QStringLiteral("P_TESTWZ2"));
    s.param(QStringLiteral("PROKMC"), QStringLiteral("VARCHAR(7)"))
        .returns(QStringLiteral("KOD"), QStringLiteral("DOM_INT"))
        .returns(QStringLiteral("NUMFAK"), c.types.invoiceNumber)
        .returns(QStringLiteral("DATA_FAKTURY"), QStringLiteral("DATE"))
        .returns(QStringLiteral("WART_FA"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("WART_WZ"), QStringLiteral("NUMERIC(12,2)"))
        .returns(QStringLiteral("ROZNICA"), QStringLiteral("NUMERIC(12,2)"));
    for (int i = 1; i <= 5; ++i)
        s.returns(QStringLiteral("NR_WZ%1").arg(i), c.types.invoiceNumber);
    s.declare(QStringLiteral("XPACZKA"), QStringLiteral("INTEGER"))
        .declare(QStringLiteral("XNR"), c.types.invoiceNumber)
        .declare(QStringLiteral("XW"), QStringLiteral("NUMERIC(18,2)"))
        .line(QStringLiteral("  FOR SELECT NR_PACZKI, KOD, NUMFAK, DATA_FAKTURY, COALESCE(WARTOSC, 0) FROM "
                             "REJSPRZ"))
        .line(QStringLiteral("      WHERE ROKMC = :PROKMC AND RF = 4 AND COALESCE(ANUL, 0) = 0"))
        .line(QStringLiteral("      INTO :XPACZKA, :KOD, :NUMFAK, :DATA_FAKTURY, :WART_FA"))
        .line(QStringLiteral("  DO"))
        .line(QStringLiteral("  BEGIN"))
        .line(QStringLiteral("    WART_WZ = 0;"))
        .line(QStringLiteral("    NR_WZ1 = ''; NR_WZ2 = ''; NR_WZ3 = ''; NR_WZ4 = ''; NR_WZ5 = '';"))
        .line(QStringLiteral(
            "    FOR SELECT NR_WZ, COALESCE(WARTOSC, 0) FROM NR_WZFA WHERE NR_PACZKI = :XPACZKA "
            "ORDER BY KLUCZ"))
        .line(QStringLiteral("        INTO :XNR, :XW"))
        .line(QStringLiteral("    DO"))
        .line(QStringLiteral("    BEGIN"))
        .line(QStringLiteral("      WART_WZ = WART_WZ + XW;"))
        .line(QStringLiteral("      IF (NR_WZ1 = '') THEN NR_WZ1 = XNR;"))
        .line(QStringLiteral("      ELSE IF (NR_WZ2 = '') THEN NR_WZ2 = XNR;"))
        .line(QStringLiteral("      ELSE IF (NR_WZ3 = '') THEN NR_WZ3 = XNR;"))
        .line(QStringLiteral("      ELSE IF (NR_WZ4 = '') THEN NR_WZ4 = XNR;"))
        .line(QStringLiteral("      ELSE IF (NR_WZ5 = '') THEN NR_WZ5 = XNR;"))
        .line(QStringLiteral("    END"))
        .line(QStringLiteral("    ROZNICA = WART_FA - WART_WZ;"))
        .line(QStringLiteral("    IF (ROZNICA <> 0) THEN SUSPEND;"))
        .line(QStringLiteral("  END"));
    return s.text();
}

} // namespace server::trade
