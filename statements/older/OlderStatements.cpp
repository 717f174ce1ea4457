/*
 * Prepares, lays out and prints the older statements by way of TEMP_TRAWYN, whose rows are kept
 * per session. PrepareOlderLines has the server run one generated block that turns definition rows
 * into lines; ReadOlderLines loads them, LayOutOlderLines resolves their expressions in order, and
 * OlderPrintout draws the lines to be printed. WriteBackPrintedLines stores the resolved values,
 * so it has to run before OpenOlderSpreadsheet if the sheet is to show them. In that table
 * KWOTA_WN and KWOTA_MA hold a line's first and second value, not its debit and credit.
 */
#include "statements/older/OlderStatements.h"
#include "platform/report/StandardPageHeader.h"
#include "statements/older/PrintoutParts.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "statements/older/dWydruki.h"

namespace statements::older {

namespace {

// Counting KLUCZYK up before each insert gives the lines of a run the numbers 1, 2, 3 and so on.
// Together with KOMPUTER that number identifies a line when WriteBackPrintedLines updates it.
const QString kInsertHeadOlderStatements = QStringLiteral(
    "KLUCZYK = KLUCZYK + 1;\n"
    "INSERT INTO TEMP_TRAWYN (KOMPUTER, KLUCZYK, LP, TYP, DANE, DRUK, KRESKA, KONTO, OPIS, KWOTA_WN, "
    "KWOTA_MA, PROCENT, Z_A, Z_B, Z_C, Z_D, Z_E)\n");

// The argument values must hold two expressions separated by a comma, one for KWOTA_WN and one for
// KWOTA_MA. PROCENT starts at 0 and is filled in later, if at all. Each call adds a complete
// statement with its own step of KLUCZYK.
QString insertLineOlderStatements(const QString& typ, const QString& opis, const QString& values) {
    return kInsertHeadOlderStatements +
           QStringLiteral("VALUES (:PKOMP, :KLUCZYK, :LP, %1, :DANE, :DRUK, :KRESKA, :KONTO, %2, "
                          "%3, 0, :Z_A, :Z_B, :Z_C, :Z_D, :Z_E);\n")
               .arg(typ, opis, values);
}

// The account part for one account condition.
QString accountLoopOlderStatements(OlderStatement kind, ReportPeriod reportPeriod, const QString& fkmies,
                                   const QString& condition) {
    // The pair whose side gives the second value (the income statement's first).
    QString pair;
    // With WN0 1000, BO_WN 200 and KWOTA_WN 50, the debit of the pair is 1050 for a balance sheet,
    // 50 for an other report of the active month and 850 in the remaining cases, where the amount
    // of the first period is taken out. The credit follows the same pattern.
    if (kind == OlderStatement::Balance)
        pair = QStringLiteral(":WN0 + :KWOTA_WN, :MA0 + :KWOTA_MA");
    else if (kind == OlderStatement::OtherReport && reportPeriod == ReportPeriod::ActiveMonth)
        pair = QStringLiteral(":KWOTA_WN, :KWOTA_MA");
    else
        pair = QStringLiteral(":WN0 - :BO_WN + :KWOTA_WN, :MA0 - :BO_MA + :KWOTA_MA");
    const bool income = kind == OlderStatement::Income;
    // BO_WN and BO_MA are set to 0 on every turn because a SELECT INTO that finds no row leaves
    // its variables unchanged; an account without a row for :F would otherwise keep the previous
    // account's amounts. JESTKONTO tells the code after the loop that at least one account was
    // found.
    QString s =
        QStringLiteral(
            "FOR SELECT KONTO, NAZWA, SUM(KWOTA_WN0), SUM(KWOTA_MA0), SUM(KWOTA_WN), SUM(KWOTA_MA) "
            "FROM %1\n"
            "  WHERE ROKMC = :P AND %2\n"
            "  GROUP BY KONTO, NAZWA INTO :KONTO, :NAZWA, :WN0, :MA0, :KWOTA_WN, :KWOTA_MA DO\n"
            "BEGIN\n"
            "  WN0 = COALESCE(WN0, 0); MA0 = COALESCE(MA0, 0);\n"
            "  KWOTA_WN = COALESCE(KWOTA_WN, 0); KWOTA_MA = COALESCE(KWOTA_MA, 0);\n"
            "  COPIS = OPIS; IF (TRIM(COALESCE(OPIS, '')) = '') THEN COPIS = NAZWA;\n"
            "  JESTKONTO = 1;\n"
            "  BO_WN = 0; BO_MA = 0;\n"
            "  SELECT COALESCE(KWOTA_WN0, 0), COALESCE(KWOTA_MA0, 0) FROM %1 WHERE KONTO = :KONTO AND "
            "ROKMC = :F INTO :BO_WN, :BO_MA;\n")
            .arg(fkmies, condition);
    // An income statement puts the pair first and the active month's own amounts second, which is
    // what the comparison in LayOutOlderLines expects. The other kinds put the amounts of the
    // first period first and the pair second.
    if (income)
        s += QStringLiteral(
                 "  SELECT P.KWOTA FROM P_FKSALDOLICZB(:STR, %1) P INTO :KWOTA1;\n"
                 "  SELECT P.KWOTA FROM P_FKSALDOLICZB(:STR, :KWOTA_WN, :KWOTA_MA) P INTO :KWOTA2;\n")
                 .arg(pair);
    else
        s += QStringLiteral("  SELECT P.KWOTA FROM P_FKSALDOLICZB(:STR, :BO_WN, :BO_MA) P INTO :KWOTA1;\n"
                            "  SELECT P.KWOTA FROM P_FKSALDOLICZB(:STR, %1) P INTO :KWOTA2;\n")
                 .arg(pair);
    // Unless CZY_SUMA is "T", each account found gets a line of its own. NULL is turned into "N"
    // beforehand, since a comparison with NULL would not be true.
    s += QStringLiteral("  KWOTA1 = COALESCE(KWOTA1, 0); KWOTA2 = COALESCE(KWOTA2, 0);\n"
                        "  IF (CZY_SUMA IS NULL) THEN CZY_SUMA = 'N';\n"
                        "  IF (UPPER(CZY_SUMA) <> 'T') THEN BEGIN\n");
    // The income statement keeps the row's description on its account lines.
    if (!income) s += QStringLiteral("    IF (TRIM(COALESCE(NAZWA, '')) <> '') THEN COPIS = NAZWA;\n");
    s += insertLineOlderStatements(QStringLiteral("'1'"), QStringLiteral(":COPIS"),
                                   QStringLiteral(":KWOTA1, :KWOTA2"));
    // With "T" the accounts are only added up here; the single line for them is written after the
    // loop.
    s += QStringLiteral("  END ELSE BEGIN\n"
                        "    SKWOTA1 = SKWOTA1 + KWOTA1; SKWOTA2 = SKWOTA2 + KWOTA2;\n"
                        "  END\n"
                        "END\n");
    return s;
}

// NULL becomes a default Money, so callers need no check of their own.
core::Money moneyOf(const fb::Value& v) {
    return v.isNull() ? core::Money() : core::Money::fromDouble(v.toDouble());
}

QString printedAmount(const core::Money& m) {
    return core::FormatFloat(QStringLiteral("### ### ##0.00"), m.toDouble()).trimmed();
}

// Decides whether a line appears on paper, ignoring case and blanks around the mark.
// LayOutOlderLines asks this only after the line has been counted in the sums.
bool printed(const QString& druk) {
    const QString d = druk.trimmed().toUpper();
    return d == u"T" || d == u"B";
}

} // namespace

OlderPeriod ActiveOlderPeriod() {
    OlderPeriod p;
    p.year = core::GetActiveYear();
    p.active = core::ActivePeriod();
    p.first = core::FinancialYearFirstMonth();
    p.lastDay = core::PeriodLastDate(core::g().ActiveMonth);
    p.month = core::ActiveMonthNumber();
    // The active month itself is taken off: a range of four months, January to April, leaves 3. In
    // the first month this is 0, which turns the comparison in LayOutOlderLines off.
    p.earlierMonths = core::MonthsInPeriodRange(p.first, p.active) - 1;
    return p;
}

// Builds the text and its parameters without running anything. The block first deletes the
// session's lines, then goes through the definition rows in the order of LP and KLUCZ and writes
// one or more lines for each.
PreparationBlock OlderPreparationBlock(OlderStatement kind, int definition, ReportPeriod reportPeriod,
                                       const OlderPeriod& period, int session, const QString& balances) {
    // The table name is set into the text, where no parameter can stand, so it is checked before
    // any SQL is built.
    const QString fkmies = core::checkedIdentifier(balances);
    const QString rows =
        kind == OlderStatement::Income ? QStringLiteral("FKDEFRAWY") : QStringLiteral("FKDEFBIL");
    QString s = QStringLiteral(
        "EXECUTE BLOCK (PKOMP INTEGER = ?, PNR INTEGER = ?, P VARCHAR(7) = ?, F VARCHAR(7) = ?)\nAS\n");
    // Names are split at single blanks; a doubled blank in a list would produce a declaration
    // without a name.
    const auto declare = [&s](const char* names, const char* type) {
        for (const QString& n : QString::fromLatin1(names).split(u' '))
            s += QStringLiteral("DECLARE VARIABLE %1 %2;\n").arg(n, QString::fromLatin1(type));
    };
    declare("PKONTO PKONTOSZUK PREFIKS KONTO DANE", "VARCHAR(25)");
    declare("KRESKA STR", "VARCHAR(2)");
    declare("KWOTA1 KWOTA2 SKWOTA1 SKWOTA2 KWOTA_WN KWOTA_MA BO_WN BO_MA WN0 MA0", "NUMERIC(18,2)");
    declare("KLUCZYK JESTKONTO", "INTEGER");
    declare("NAZWA", "VARCHAR(250)");
    declare("COPIS OPIS", "VARCHAR(50)");
    declare("Z DRUK CZY_SUMA Z_A Z_B Z_C Z_D Z_E TYP_LINII", "VARCHAR(1)");
    declare("LP", "NUMERIC(15,4)");
    s +=
        QStringLiteral(
            "BEGIN\n"
            "KLUCZYK = 0;\n"
            "DELETE FROM TEMP_TRAWYN WHERE KOMPUTER = :PKOMP;\n"
            "FOR SELECT LP, DANE, STR, OPIS, DRUK, CZY_SUMA, Z_A, Z_B, Z_C, Z_D, Z_E FROM %1 WHERE NR = :PNR "
            "ORDER BY LP, KLUCZ\n"
            "  INTO :LP, :DANE, :STR, :OPIS, :DRUK, :CZY_SUMA, :Z_A, :Z_B, :Z_C, :Z_D, :Z_E DO\n"
            "BEGIN\n"
            "  DANE = COALESCE(DANE, ''); STR = COALESCE(STR, ''); KRESKA = ''; KONTO = DANE;\n"
            "  Z = SUBSTRING(TRIM(DANE) FROM 1 FOR 1);\n"
            "  IF (Z >= '0' AND Z <= '9') THEN BEGIN\n"
            "    SKWOTA1 = 0; SKWOTA2 = 0; JESTKONTO = 0;\n"
            "    IF (POSITION('?' IN TRIM(DANE)) > 0 OR POSITION('%' IN TRIM(DANE)) > 0 OR "
            "POSITION('_' IN TRIM(DANE)) > 0) THEN BEGIN\n"
            "      PKONTO = REPLACE(TRIM(TRAILING FROM DANE), '?', '_');\n"
            "      PKONTOSZUK = TRIM(PKONTO);\n"
            "      IF (POSITION('%' IN DANE) = 0) THEN PKONTOSZUK = PKONTOSZUK || '%';\n"
            // The characters before the first wildcard let the server walk the accounts' index.
            "      PREFIKS = PKONTOSZUK;\n"
            "      IF (POSITION('_' IN PREFIKS) > 0) THEN PREFIKS = LEFT(PREFIKS, POSITION('_' IN PREFIKS) - "
            "1);\n"
            "      IF (POSITION('%' IN PREFIKS) > 0) THEN PREFIKS = LEFT(PREFIKS, POSITION('%' IN PREFIKS) - "
            "1);\n")
            .arg(rows);
    s += accountLoopOlderStatements(
        kind, reportPeriod, fkmies,
        QStringLiteral("KONTO STARTING WITH :PREFIKS AND KONTO LIKE RTRIM(:PKONTOSZUK)"));
    s += QStringLiteral("    END ELSE BEGIN\n"
                        "      PKONTOSZUK = TRIM(DANE);\n");
    // Without a wildcard the same loop runs with an exact comparison, so "401" does not take in
    // "401-12".
    s += accountLoopOlderStatements(kind, reportPeriod, fkmies, QStringLiteral("KONTO = RTRIM(:PKONTOSZUK)"));
    // Writes the one line of a summed row, and only if an account was found. An empty description
    // is replaced by NAZWA, which then holds the name read last.
    s += QStringLiteral("    END\n"
                        "    IF (JESTKONTO = 1 AND UPPER(COALESCE(CZY_SUMA, '')) = 'T') THEN BEGIN\n"
                        "      IF (TRIM(COALESCE(OPIS, '')) = '') THEN OPIS = NAZWA;\n");
    s += insertLineOlderStatements(QStringLiteral("'1'"), QStringLiteral(":OPIS"),
                                   QStringLiteral(":SKWOTA1, :SKWOTA2"));
    // A row that matched no account still yields a line, with its own DANE and two zeros, so it
    // does not vanish from the statement.
    s += QStringLiteral("    END\n"
                        "    IF (JESTKONTO = 0) THEN BEGIN\n"
                        "      KONTO = DANE;\n");
    s += insertLineOlderStatements(QStringLiteral("'1'"), QStringLiteral(":OPIS"), QStringLiteral("0, 0"));
    // Rows about no account: rules, texts and expressions. "--", "-*" and "-=" give KRESKA "1",
    // but the check for "B" comes later and replaces it with "2". Only rows starting with "[", "("
    // or "MAX" get type "1", the type whose amounts are printed; the rest stay "0".
    s += QStringLiteral(
        "    END\n"
        "  END ELSE BEGIN\n"
        "    TYP_LINII = '0';\n"
        "    IF (TRIM(DANE) IN ('--', '-*', '-=')) THEN BEGIN KRESKA = '1'; KONTO = ''; END\n"
        "    IF (UPPER(TRIM(COALESCE(DRUK, ''))) = 'B') THEN KRESKA = '2';\n"
        "    IF (Z = '[' OR Z = '(' OR TRIM(DANE) STARTING WITH 'MAX') THEN TYP_LINII = '1';\n");
    // Expressions are stored with zeros, as the block does not evaluate them; LayOutOlderLines
    // works the values out from the text kept in KONTO.
    s += insertLineOlderStatements(QStringLiteral(":TYP_LINII"), QStringLiteral(":OPIS"),
                                   QStringLiteral("0, 0"));
    s += QStringLiteral("  END\n"
                        "END\n"
                        "END");
    // The parameters are bound by position, so this order has to match PKOMP, PNR, P and F in the
    // block's heading.
    return {s, {session, definition, period.active, period.first}};
}

void PrepareOlderLines(fb::Database& db, OlderStatement kind, int definition, ReportPeriod reportPeriod,
                       const OlderPeriod& period, int session) {
    // Deleting the old lines and inserting the new ones happen inside one block and one
    // transaction, so they take effect together.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const QString balances = QStringLiteral("FKMIES") + core::checkedYear(db, tr, period.year, "FKMIES");
        const PreparationBlock block =
            OlderPreparationBlock(kind, definition, reportPeriod, period, session, balances);
        fb::Query q(db, tr);
        q.setSql(block.sql);
        for (int i = 0; i < block.params.size(); ++i)
            q.setParam(i, block.params.at(i));
        q.execute();
    });
}

std::vector<OlderLine> ReadOlderLines(fb::Database& db, int session) {
    std::vector<OlderLine> lines;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // LP leads the order because expressions build on sums of the lines before them.
            // Within one LP the lines come by account, and KLUCZYK settles what is still equal.
            q.setSql(
                QStringLiteral("SELECT KLUCZYK, TYP, DRUK, KRESKA, KONTO, OPIS, KWOTA_WN, KWOTA_MA, Z_A, "
                               "Z_B, Z_C, Z_D, Z_E FROM TEMP_TRAWYN WHERE KOMPUTER = :K ORDER BY LP, KONTO, "
                               "KLUCZYK"));
            q.setParam(QStringLiteral("K"), session);
            for (q.open(); !q.eof(); q.next()) {
                OlderLine l;
                l.kluczyk = static_cast<int>(q.field(0).toInt());
                l.typ = q.field(1).toString();
                l.druk = q.field(2).toString();
                l.kreska = q.field(3).toString();
                l.konto = q.field(4).toString();
                l.opis = q.field(5).toString();
                l.first = moneyOf(q.field(6));
                l.second = moneyOf(q.field(7));
                for (int k = 0; k < 5; ++k)
                    l.signs[static_cast<size_t>(k)] = q.field(8 + k).toString();
                lines.push_back(l);
            }
            q.close();
        },
        fb::ReadOnlyOptions());
    return lines;
}

// Goes through the lines once, carrying the sums along in acc, so the lines must come in the order
// ReadOlderLines gives. The result holds only the lines to be printed, with both the numbers and
// their formatted texts.
std::vector<OlderPrintedLine> LayOutOlderLines(OlderStatement kind, const std::vector<OlderLine>& lines,
                                               int earlierMonths, const MessageSink& tell) {
    // The percentage needs at least one earlier month; with none, the division below would be by
    // zero.
    const bool comparison = kind == OlderStatement::Income && earlierMonths > 0;
    Accumulators acc;
    std::vector<OlderPrintedLine> out;
    for (const OlderLine& l : lines) {
        OlderPrintedLine p;
        p.kluczyk = l.kluczyk;
        p.firstValue = l.first;
        p.secondValue = l.second;
        // A "[" in the account text marks an expression. WriteBackPrintedLines blanks that text,
        // so a line laid out again after it keeps its stored values and is not evaluated a second
        // time.
        p.expression = l.konto.contains(u'[');
        if (p.expression) {
            // Two columns of the sums; a text the parser refuses ends the printout.
            const QString text = PreparedExpression(l.konto);
            p.firstValue = EvaluateText(SubstituteReferences(PrintLayout::Balances, text, 0, acc, tell));
            p.secondValue = EvaluateText(SubstituteReferences(PrintLayout::Balances, text, 1, acc, tell));
        }
        if (comparison) {
            // The first value includes the active month, so that is taken off before averaging.
            // With 1300 to date, 400 in the month and 3 earlier months the average is 300 and the
            // change 33.33 percent. An average of 0 leaves percentValue as it was.
            const double average = (p.firstValue.toDouble() - p.secondValue.toDouble()) / earlierMonths;
            if (average != 0)
                p.percentValue = core::RoundAmount(2, (p.secondValue.toDouble() - average) / average * 100);
        }
        // The line enters the sums after its own expression was evaluated, so an expression sees
        // only the lines before it. Its result is fed in as well, under the line's signs.
        StatementLine fed;
        fed.amounts[0] = p.firstValue;
        fed.amounts[1] = p.secondValue;
        fed.signs = l.signs;
        Accumulate(fed, acc);
        // This test must stay behind Accumulate: a line that is not printed still counts in the
        // sums later lines refer to.
        if (!printed(l.druk)) continue;
        // Lines of another type keep empty texts, so a heading shows blanks and not 0.00.
        const bool amounts = l.typ.trimmed() == u"1";
        p.konto = p.expression ? QString() : l.konto.trimmed();
        p.opis = l.opis.trimmed();
        if (amounts) {
            p.first = printedAmount(p.firstValue);
            p.second = printedAmount(p.secondValue);
            if (kind == OlderStatement::Income)
                p.percent = core::FormatFloat(QStringLiteral("####0.00"), p.percentValue).trimmed();
        }
        // KRESKA "2" prints the line in bold and "1" draws a rule below it. The preparation block
        // writes one or the other, not both.
        p.bold = l.kreska.trimmed().contains(u'2');
        p.rule = l.kreska.trimmed().contains(u'1');
        out.push_back(p);
    }
    return out;
}

// Expects the lines as LayOutOlderLines returned them for the same session, since kluczyk has to
// name rows that are still in the table. Lines left out of the printout are not touched.
void WriteBackPrintedLines(fb::Database& db, OlderStatement kind, int session,
                           const std::vector<OlderPrintedLine>& lines, bool withPercent) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query values(db, tr), percent(db, tr);
        values.setSql(QStringLiteral("UPDATE TEMP_TRAWYN SET KONTO = '', KWOTA_WN = :WN, KWOTA_MA = :MA "
                                     "WHERE KOMPUTER = :K AND KLUCZYK = :KL"));
        percent.setSql(
            QStringLiteral("UPDATE TEMP_TRAWYN SET PROCENT = :P WHERE KOMPUTER = :K AND KLUCZYK = :KL"));
        for (const OlderPrintedLine& l : lines) {
            // Stands before the test for expressions because every line passed in has a percentage
            // to store, not only the computed ones.
            if (kind == OlderStatement::Income && withPercent) {
                percent.setParam(QStringLiteral("P"), l.percentValue);
                percent.setParam(QStringLiteral("K"), session);
                percent.setParam(QStringLiteral("KL"), l.kluczyk);
                percent.execute();
            }
            // Account lines already have their amounts in the table. For an expression the formula
            // in KONTO is cleared along with storing its values, so the spreadsheet shows no
            // formula text.
            if (!l.expression) continue;
            values.setParam(QStringLiteral("WN"), l.firstValue.toDouble());
            values.setParam(QStringLiteral("MA"), l.secondValue.toDouble());
            values.setParam(QStringLiteral("K"), session);
            values.setParam(QStringLiteral("KL"), l.kluczyk);
            values.execute();
        }
    });
}

namespace {

using report::Band;
using report::FieldType;
using report::Style;

} // namespace

// One constructor serves three layouts: two amounts and a percentage for an income statement, a
// single amount for an other report, and two amounts otherwise. The data fields are the same for
// all; a layout just leaves out those it does not show.
OlderPrintout::OlderPrintout(const OlderPrintRequest& request, const std::vector<OlderPrintedLine>& lines) {
    const bool income = request.kind == OlderStatement::Income;
    const bool oneValue = request.kind == OlderStatement::OtherReport;
    for (const char* f : {"KONTO", "OPIS", "FIRST", "SECOND", "PERCENT"})
        source_.addField(QString::fromLatin1(f), FieldType::Text);
    source_.addField(QStringLiteral("BOLD"), FieldType::Integer);
    source_.addField(QStringLiteral("RULE"), FieldType::Integer);
    for (const OlderPrintedLine& l : lines)
        source_.addRow({l.konto, l.opis, l.first, l.second, l.percent, l.bold ? 1 : 0, l.rule ? 1 : 0});

    report_.name = income ? QStringLiteral("TfmQRRWD") : QStringLiteral("TfmQRDZBIL");
    report_.title = report_.name;
    report_.printTime = request.printTime;
    report_.page.orientation = QPageLayout::Portrait;
    // The report refers to source_ by address, so both belong to the same printout object and must
    // live equally long.
    report_.setDataSource(&source_);
    const qreal pw = report_.printableWidth();
    const QString date = core::FormatDateDMY(request.lastDay);

    Band& t = report_.titleBand();
    t.height = income ? 40 : 24;
    t.addLabel(income ? QStringLiteral("ANALIZA KOSZTÓW I PRZYCHODÓW NA DZIEŃ ") + date : request.title,
               QRectF(0, 2, pw, 20), font(12, true, Qt::AlignHCenter));
    if (income)
        t.addLabel(QStringLiteral("%zmiany=(wartość aktualna - średnia z poprzednich miesięcy) / średnia z "
                                  "poprzednich miesięcy"),
                   QRectF(0, 24, pw, 13), font(7, false, Qt::AlignHCenter));

    Band& ph = report_.pageHeader();
    ph.height = 30;
    report::StandardPageHeader{.dateAt = QRectF(pw / 2, 2, pw / 4, 13),
                               .dateStyle = font(8),
                               .firm = request.company,
                               .firmAt = QRectF(0, 2, pw / 2, 13),
                               .firmStyle = font(8),
                               .pageAt = QRectF(pw * 3 / 4, 2, pw / 4, 13),
                               .pageStyle = font(8, false, Qt::AlignRight),
                               .firmFirst = true}
        .addTo(ph);
    ph.addLabel(core::ProgramSignature(), QRectF(0, 15, pw, 13), font(7, false, Qt::AlignRight));

    const qreal accountW = 90, descX = 95;
    const qreal valueW = income ? 90 : 120;
    Band& ch = report_.columnHeader();
    ch.height = 32;
    ch.addFrame(QRectF(0, 0, pw, 32));
    Band& d = report_.detail();
    d.height = 14;
    boldByLine(d.addField(QStringLiteral("KONTO"), QRectF(2, 1, accountW, 12), {}, font(8)));
    ch.addLabel(QStringLiteral("KONTO"), QRectF(2, 9, accountW, 14), font(8, true));
    if (income) {
        const qreal pctW = 60, pctX = pw - pctW;
        // Worked out from the right edge, with the name taking the rest. A width of 700 gives pctX
        // 640, monthX 545 and cumX 450.
        const qreal monthX = pctX - valueW - 5, cumX = monthX - valueW - 5;
        ch.addLabel(QStringLiteral("NAZWA KONTA"), QRectF(descX, 9, cumX - descX - 5, 14), font(8, true));
        ch.addLabel(QStringLiteral("WARTOŚĆ"), QRectF(cumX, 2, valueW, 14), font(8, true, Qt::AlignRight));
        ch.addLabel(QStringLiteral("MC 1- %1").arg(request.month), QRectF(cumX, 16, valueW, 14),
                    font(8, true, Qt::AlignRight));
        ch.addLabel(QStringLiteral("WARTOŚĆ"), QRectF(monthX, 2, valueW, 14), font(8, true, Qt::AlignRight));
        ch.addLabel(QStringLiteral("Aktualna"), QRectF(monthX, 16, valueW, 14),
                    font(8, true, Qt::AlignRight));
        ch.addLabel(QStringLiteral("%Zmiany"), QRectF(pctX, 9, pctW, 14), font(8, true, Qt::AlignRight));
        boldByLine(d.addField(QStringLiteral("OPIS"), QRectF(descX, 1, cumX - descX - 5, 12), {}, font(8)));
        boldByLine(d.addField(QStringLiteral("FIRST"), QRectF(cumX, 1, valueW, 12), {},
                              font(8, false, Qt::AlignRight)));
        boldByLine(d.addField(QStringLiteral("SECOND"), QRectF(monthX, 1, valueW, 12), {},
                              font(8, false, Qt::AlignRight)));
        boldByLine(d.addField(QStringLiteral("PERCENT"), QRectF(pctX, 1, pctW, 12), {},
                              font(8, false, Qt::AlignRight)));
    } else {
        // An other report has its one value at 550.
        const qreal currentX = oneValue ? 550 - valueW : pw - valueW;
        // With a width of 700 a balance sheet has currentX 580, startX 455 and descW 355. For an
        // other report currentX is 430, so the amount's right edge lies at 550, and the
        // description reaches into the place of the missing first amount, with descW 330.
        const qreal startX = currentX - valueW - 5;
        const qreal descW = (oneValue ? currentX : startX) - descX - 5;
        ch.addLabel(QStringLiteral("OPIS"), QRectF(descX, 9, descW, 14), font(8, true));
        if (!oneValue)
            ch.addLabel(QStringLiteral("POCZĄTEK ROKU"), QRectF(startX, 9, valueW, 14),
                        font(8, true, Qt::AlignRight));
        ch.addLabel(request.valueCaption, QRectF(currentX, 9, valueW, 14), font(8, true, Qt::AlignRight));
        boldByLine(d.addField(QStringLiteral("OPIS"), QRectF(descX, 1, descW, 12), {}, font(8)));
        if (!oneValue)
            boldByLine(d.addField(QStringLiteral("FIRST"), QRectF(startX, 1, valueW, 12), {},
                                  font(8, false, Qt::AlignRight)));
        boldByLine(d.addField(QStringLiteral("SECOND"), QRectF(currentX, 1, valueW, 12), {},
                              font(8, false, Qt::AlignRight)));
    }
    // A band of its own below the detail line, so that the rule takes up height only after lines
    // that ask for it.
    Band& rule = d.addChild(1);
    rule.addLine(QRectF(0, 1, pw, 0));
    rule.beforePrint = [](const report::PrintContext& ctx) {
        return ctx.value(QStringLiteral("RULE")).toInt() == 1;
    };

    Band& sum = report_.summary();
    sum.height = 20;
    sum.addLabel(QStringLiteral("Koniec wydruku"), QRectF(0, 4, pw, 14), font(8));
}

// Reads TEMP_TRAWYN as it stands, so the session's lines must have been prepared before. An
// expression whose values were not written back still shows its formula and zeros.
void OpenOlderSpreadsheet(TdmWydruki& dm, data::OwnedList& sheet, OlderStatement kind, int session) {
    QString columns;
    // The stored columns get headings that fit the kind of statement, as KWOTA_WN and KWOTA_MA
    // would mislead here. An other report leaves the first value out, as its printout does.
    switch (kind) {
    case OlderStatement::Balance:
        columns = QStringLiteral("LP, KONTO, OPIS, KWOTA_WN AS POCZ_ROKU, KWOTA_MA AS STAN_OBECNY");
        break;
    case OlderStatement::OtherReport:
        columns = QStringLiteral("LP, KONTO, OPIS, KWOTA_MA AS WARTOSC");
        break;
    case OlderStatement::Income:
        columns = QStringLiteral("LP, KONTO, OPIS, KWOTA_WN AS WART_NARA, KWOTA_MA AS WART_AKT, PROCENT");
        break;
    }
    sheet.setDatabase(dm.database().IBDatabaseZORV());
    sheet.openOrThrow(QStringLiteral("SELECT ") + columns +
                          QStringLiteral(" FROM TEMP_TRAWYN\n WHERE KOMPUTER = :K\n"
                                         " AND (DRUK LIKE '%T%' OR DRUK LIKE '%B')\n ORDER BY LP, KLUCZYK"),
                      {{QStringLiteral("K"), session}});
}

} // namespace statements::older
