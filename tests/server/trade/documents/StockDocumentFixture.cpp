/*
 * Fills the year's tables with documents through plain INSERT statements and reads results back as
 * text. SetUp() lays down the registers, contractors and items that the defaults of header() and
 * line() refer to, such as register 5, contractor 100 and item A1, so it has to run first. Both
 * hand their defaults and the caller's changes to put(), which merges them into one row. Values
 * are SQL text pasted in unchanged, so strings and dates must come with their quotes.
 */
#include "tests/server/trade/documents/StockDocumentFixture.h"

namespace stockdocs {

void StockDocumentTest::SetUp() {
    TradeTest::SetUp();
    // A fatal failure in the base SetUp() only leaves that function; without this check the
    // inserts would still run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    const QString kartas = QStringLiteral("KARTAS") + year();
    // The rows differ on purpose in single columns: contractor 200 has PLATNIK 15, which is a row
    // of its own, and a null VAT; 300 has STATUS_UE 1. Item A1 has a price and 8 %, B1 no price
    // and 23 %.
    for (const QString& sql : {
             QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (5, 'Sprzedaż', 'SV')"),
             QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (6, 'Zakupy', 'ZV')"),
             QStringLiteral(
                 "INSERT INTO KARTOD (KOD, NAZWA, PLATNIK, TRASA, NRCENY, JAKPLACI, STATUS_UE, VAT) "
                 "VALUES (100, 'Odbiorca', 0, 4, '1', 3, 0, 1)"),
             QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, PLATNIK, TRASA, NRCENY, VAT) "
                            "VALUES (200, 'Oddział', 15, 2, '1', NULL)"),
             QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, PLATNIK, VAT) VALUES (15, 'Centrala', 0, 1)"),
             QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, PLATNIK, STATUS_UE, VAT) "
                            "VALUES (300, 'Kupiec z Unii', 0, 1, 1)"),
             QStringLiteral("INSERT INTO ") + kartas +
                 QStringLiteral(
                     " (ASORT, NAZWA, JM, GRUPA, TYPASORT, KOD_VAT, STAWKA_VAT, CENA_1, OLDCENA_1, "
                     "DATAZMIA_1) VALUES ('A1', 'Towar A', 'kg', 'G1', 2, '08', 8, 12.30, 12.30, '") +
                 year() + QStringLiteral("-01-01')"),
             QStringLiteral("INSERT INTO ") + kartas +
                 QStringLiteral(" (ASORT, NAZWA, JM, GRUPA, TYPASORT, KOD_VAT, STAWKA_VAT) "
                                "VALUES ('B1', 'Towar B', 'szt', 'G2', 0, '23', 23)"),
         })
        exec(sql);
}

QString StockDocumentTest::march(int day) const {
    return QStringLiteral("'%1-03-%2'").arg(year()).arg(day, 2, 10, QLatin1Char('0'));
}

void StockDocumentTest::put(const QString& table, const QStringList& defaults, const QString& values) {
    QStringList names, given;
    // Defaults come first, so the caller's pair wins. Empty parts are skipped, which allows an
    // empty string or a trailing semicolon; a value itself cannot contain a semicolon.
    for (const QString& pair : defaults + values.split(u';', Qt::SkipEmptyParts)) {
        const QString name = pair.section(u'=', 0, 0).trimmed();
        // Takes everything after the first equals sign, so a value may contain further ones.
        const QString value = pair.section(u'=', 1).trimmed();
        const qsizetype at = names.indexOf(name);
        if (at >= 0) {
            // Replaces in place, as naming a column twice in an INSERT is an error: KOD=200 given
            // to header() overwrites KOD=100, and the two lists stay in step.
            given[at] = value;
        } else {
            names << name;
            given << value;
        }
    }
    exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
         QStringLiteral(") VALUES (") + given.join(QStringLiteral(", ")) + u')');
}

// The amounts are 0 and are not derived from the lines; a test that needs totals passes them in
// values.
void StockDocumentTest::header(int package, const QString& number, const QString& values) {
    put(QStringLiteral("REJSPRZ"),
        {QStringLiteral("NR_PACZKI=%1").arg(package),
         QStringLiteral("ROKMC='") + period() + u'\'',
         QStringLiteral("REJ=5"),
         QStringLiteral("LP_REJ=1"),
         QStringLiteral("KOD=100"),
         QStringLiteral("KOD2=0"),
         QStringLiteral("ROBR=9"),
         QStringLiteral("NUMFAK='") + number + u'\'',
         QStringLiteral("NUMPOFAK=''"),
         QStringLiteral("DATA_FAKTURY=") + march(5),
         QStringLiteral("DATA_DWP=") + march(6),
         QStringLiteral("TERM_ZAPL=") + march(19),
         QStringLiteral("WARTOSC=0"),
         QStringLiteral("NETTO=0"),
         QStringLiteral("PODATEK=0"),
         QStringLiteral("KAUCJA=0"),
         QStringLiteral("FV=1"),
         QStringLiteral("RF=1"),
         QStringLiteral("ANUL=0"),
         QStringLiteral("STATUS_UE=0"),
         QStringLiteral("RC=0"),
         QStringLiteral("KURS=0"),
         QStringLiteral("JAKPLACI=3"),
         QStringLiteral("TRASA=4")},
        values);
}

// The amounts agree with each other for the defaults only: 1 net and 0.23 tax make 1.23. ILOSC=2
// alone leaves WARTOSC at 1, so dependent columns must be given too. The 23 % is the line's own,
// while A1's card says 8.
void StockDocumentTest::line(int package, const QString& values) {
    put(maga(),
        {QStringLiteral("NR_PACZKI=%1").arg(package),
         QStringLiteral("ROKMC='") + period() + u'\'',
         QStringLiteral("KOD=100"),
         QStringLiteral("REJ=5"),
         QStringLiteral("TYPP=0"),
         QStringLiteral("ROBR=9"),
         QStringLiteral("MAGAZYN='M1'"),
         QStringLiteral("KIERUNEK='K1'"),
         QStringLiteral("ASORT='A1'"),
         QStringLiteral("ILOSC=1"),
         QStringLiteral("CENA=1"),
         QStringLiteral("CENA_UPUST=1"),
         QStringLiteral("CENA_NETTO=1"),
         QStringLiteral("CENA_BRUTTO=1.23"),
         QStringLiteral("WARTOSC=1"),
         QStringLiteral("WART_BRUTTO=1.23"),
         QStringLiteral("PODATEK=0.23"),
         QStringLiteral("STAWKA_VAT=23"),
         QStringLiteral("KOD_VAT='23'"),
         QStringLiteral("CZYZVAT=0"),
         QStringLiteral("KWOTA_UPUSTU=0"),
         QStringLiteral("DATA_FAKTURY=") + march(5),
         QStringLiteral("DATA_DWP=") + march(6),
         QStringLiteral("TERM_ZAPL=") + march(19),
         QStringLiteral("NUMPOFAK=''"),
         QStringLiteral("LP=1"),
         QStringLiteral("BYLO=0"),
         QStringLiteral("FANO=0"),
         QStringLiteral("STATUS_UE=0"),
         QStringLiteral("RC=0"),
         QStringLiteral("KURS=0"),
         QStringLiteral("FV=1")},
        values);
}

// The block turns the output values into a row that rows() can read, so the procedure must have
// exactly two outputs. If no row comes back, the result is an empty string.
QString StockDocumentTest::call(const QString& procedure, const QString& arguments) {
    return rows(QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER, I INTEGER) AS BEGIN EXECUTE PROCEDURE ") +
                procedure + year() + QStringLiteral(" (") + arguments +
                QStringLiteral(") RETURNING_VALUES :N, :I; SUSPEND; END"))
        .value(0);
}

QString StockDocumentTest::count(const QString& tableAndCondition) {
    return rows(QStringLiteral("SELECT COUNT(*) FROM ") + tableAndCondition).value(0);
}

} // namespace stockdocs
