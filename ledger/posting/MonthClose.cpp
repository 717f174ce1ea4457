/*
 * Closes and reopens an accounting month and finds what stands in the way of closing. CloseMonth
 * first checks the flag in the globals, the ENDMCAFK row, earlier open months and unposted
 * documents, and leaves before any write when one of them forbids closing. It then numbers the
 * journal and marks the month closed in a single transaction, and changes the global flag after
 * the commit. ReopenMonth clears the mark but leaves the journal numbers. Periods are YYYY.MM
 * texts, so comparing them as text follows time, with period 13 after December.
 */
#include "ledger/posting/MonthClose.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QDateTime>
#include <QHash>

namespace ledger::posting {

namespace {

QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

bool otherFiscalYear() {
    return core::ParamStore().ReadBool(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), false, core::ScopeGlobal);
}

// Positions of a register's lines: purchase and sales registers (and lines
// of a register no longer listed) by register position, others by date first.
QString numberingBlock(const QString& fk) {
    // For each register with TYP_FK '1' lines in the month, counting goes on from the latest
    // earlier LP in FKSUREJ, or from 0 when PSTART is 1. With 120 stored for 2024.02, three lines
    // of 2024.03 get 121 to 123, and 123 is stored for 2024.03. Only earlier periods are read, so
    // numbering a month again starts from the same point. JEST is cleared before the lookup, as a
    // SELECT INTO that finds no row leaves it unchanged. An existing FKSUREJ row keeps its
    // amounts.
    return QStringLiteral(
               "EXECUTE BLOCK (PROKMC VARCHAR(7) = ?, PPOPRZ VARCHAR(7) = ?, PSTART INTEGER = ?)\n"
               "RETURNS (REJESTR INTEGER, OSTATNI INTEGER) AS\n"
               "DECLARE VARIABLE RTYP VARCHAR(5);\n"
               "DECLARE VARIABLE JEST INTEGER;\n"
               "DECLARE VARIABLE K INTEGER;\n"
               "BEGIN\n"
               "  FOR SELECT DISTINCT REJ FROM %1 WHERE REJ IS NOT NULL INTO :REJESTR DO\n"
               "  BEGIN\n"
               "    IF (EXISTS (SELECT 1 FROM %1 WHERE ROKMC = :PROKMC AND REJ = :REJESTR AND TYP_FK = '1')) "
               "THEN\n"
               "    BEGIN\n"
               "      OSTATNI = NULL;\n"
               "      IF (PSTART = 0) THEN\n"
               "        SELECT FIRST 1 LP FROM FKSUREJ WHERE REJ = :REJESTR AND ROKMC <= :PPOPRZ AND LP > 0\n"
               "          ORDER BY ROKMC DESC INTO :OSTATNI;\n"
               "      OSTATNI = COALESCE(OSTATNI, 0);\n"
               "      RTYP = NULL; JEST = 0;\n"
               "      SELECT FIRST 1 COALESCE(TYP, ''), 1 FROM REJESTRY WHERE REJ = :REJESTR INTO :RTYP, "
               ":JEST;\n"
               "      IF (JEST = 0 OR POSITION('Z' IN RTYP) > 0 OR POSITION('S' IN RTYP) > 0) THEN\n"
               "        FOR SELECT KLUCZ FROM %1 WHERE ROKMC = :PROKMC AND REJ = :REJESTR AND TYP_FK = '1'\n"
               "          ORDER BY REJ, LP_REJ INTO :K\n"
               "        DO BEGIN\n"
               "          OSTATNI = OSTATNI + 1;\n"
               "          UPDATE %1 SET LP_DZIENNIK = :OSTATNI WHERE ROKMC = :PROKMC AND KLUCZ = :K;\n"
               "        END\n"
               "      ELSE\n"
               "        FOR SELECT KLUCZ FROM %1 WHERE ROKMC = :PROKMC AND REJ = :REJESTR AND TYP_FK = '1'\n"
               "          ORDER BY REJ, DATA, LP_REJ, NR_DOWODU, KONTO INTO :K\n"
               "        DO BEGIN\n"
               "          OSTATNI = OSTATNI + 1;\n"
               "          UPDATE %1 SET LP_DZIENNIK = :OSTATNI WHERE ROKMC = :PROKMC AND KLUCZ = :K;\n"
               "        END\n"
               "      IF (EXISTS (SELECT 1 FROM FKSUREJ WHERE ROKMC = :PROKMC AND REJ = :REJESTR)) THEN\n"
               "        UPDATE FKSUREJ SET LP = :OSTATNI WHERE ROKMC = :PROKMC AND REJ = :REJESTR;\n"
               "      ELSE\n"
               "        INSERT INTO FKSUREJ (ROKMC, REJ, LP, KWOTA_WN, KWOTA_MA)\n"
               "          VALUES (:PROKMC, :REJESTR, :OSTATNI, 0, 0);\n"
               "      SUSPEND;\n"
               "    END\n"
               "  END\n"
               "END")
        .arg(fk);
}

// A month counts as closed only when its row holds 1; no row at all means open.
bool closedIn(fb::Database& db, fb::Transaction& tr, const QString& period) {
    const auto row = fb::readRow(db, tr, QStringLiteral("select ZAMKNIETY from ENDMCAFK where ROKMC=:ROKMC"),
                                 {{QStringLiteral("ROKMC"), period}});
    return row && row->at(0).toString().trimmed() == u"1";
}

} // namespace

// Steps back one period: 2024.01 gives 2023.12, 2024.13 gives 2024.12. NumberJournal uses the
// result as an upper bound, so the period need not have any rows.
QString PreviousPeriod(const QString& period) {
    const int y = period.left(4).toInt(), m = period.mid(5, 2).toInt();
    if (m == 1) return QString::number(y - 1) + QStringLiteral(".12");
    if (m == 13) return QString::number(y) + QStringLiteral(".12");
    return QString::number(y) + u'.' + two(m - 1);
}

// Gathers the months of the fiscal year, then keeps those before the given period that are not
// closed. For 2024.03 in calendar years that means testing 2024.01 and 2024.02, for 2024.13 all
// twelve months. LATA years may cross a calendar year, and the text comparison still holds:
// 2024.11 comes before 2025.02.
QStringList OpenEarlierMonths(fb::Database& db, fb::Transaction& tr, const QString& period,
                              const QString& fiscalYear) {
    QStringList periods;
    if (!otherFiscalYear()) {
        for (int m = 1; m <= 12; ++m)
            periods << period.left(4) + u'.' + two(m);
    } else {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("select ROK, MC from LATA where ROK_OBRACH=:ROK order by NR_MC"));
        q.setParam(QStringLiteral("ROK"), fiscalYear.toInt());
        q.open();
        for (; !q.eof(); q.next())
            periods << QString::number(q.field(0).toInt()) + u'.' + two(static_cast<int>(q.field(1).toInt()));
    }
    QStringList open;
    for (const QString& p : periods)
        if (p < period && !closedIn(db, tr, p))
            open << core::MonthName(p.mid(5, 2).toInt()) + u' ' + p.left(4);
    return open;
}

// One row for each register, date and number, summed over the unposted lines; a blank or NULL
// KSIEGOWANE counts as unposted, and REJ above 0 leaves out opening lines. GROUP BY and ORDER BY
// go by position, so moving a column affects them too. The printout's groups need this order by
// register.
QString UnpostedDocumentsSql(const QString& year) {
    return QStringLiteral(
               "Select rej,data,NR_DOWODU,sum(kwota_wn) As KWOTA_WN ,sum(kwota_Ma) as KWOTA_MA from ") +
           core::checkedIdentifier(QStringLiteral("FK_") + year) +
           QStringLiteral(" Where ROKMC=:ROKMC AND rej>0 and typ_fk='1' and ((Rtrim(Ksiegowane)='') OR "
                          "(KSIEGOWANE IS NULL)) GROUP BY 1,2,3 Order by 1,2,3");
}

// Reads the unposted lines under the same conditions as UnpostedDocumentsSql, folds them into
// documents and writes a text for each with the causes it can find. The two filters must change
// together, or this message and the test in CloseMonth would disagree.
QStringList UnpostedDocumentReasons(fb::Database& db, fb::Transaction& tr, const QString& year,
                                    const QString& period) {
    struct Document {
        int rej = 0;
        QString number;
        QDate date;
        int linesWithoutAccount = 0;
    };
    QList<Document> documents;
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT REJ, NR_DOWODU, DATA, KONTO FROM ") +
             core::checkedIdentifier(QStringLiteral("FK_") + year) +
             QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ>0 AND TYP_FK='1' AND ((RTRIM(KSIEGOWANE)='') OR "
                            "(KSIEGOWANE IS NULL)) ORDER BY REJ, DATA, NR_DOWODU"));
    q.setParam(QStringLiteral("ROKMC"), period);
    for (q.open(); !q.eof(); q.next()) {
        const int rej = static_cast<int>(q.field(0).toInt());
        const QString number = q.field(1).toString().trimmed();
        const QDate date = q.field(2).toDate();
        // Comparing with the last document is enough because the query sorts by these three
        // fields, which keeps the lines of one document together.
        if (documents.isEmpty() || documents.last().rej != rej || documents.last().number != number ||
            documents.last().date != date)
            documents.append({rej, number, date, 0});
        if (q.field(3).toString().trimmed().isEmpty()) ++documents.last().linesWithoutAccount;
    }
    struct RegisterInfo {
        QString name;
        bool moneyWithoutAccount = false;
    };
    QHash<int, RegisterInfo> registers;
    // Reads a register once and keeps the answer, even when no row is found. Use the returned
    // reference before the next call, since a later insert may move the entries of the QHash.
    const auto registerOf = [&](int rej) -> const RegisterInfo& {
        auto found = registers.constFind(rej);
        if (found != registers.constEnd()) return *found;
        RegisterInfo info;
        if (const auto row =
                fb::readRow(db, tr, QStringLiteral("SELECT NAZWA, TYP, KONTO FROM REJESTRY WHERE REJ=:REJ"),
                            {{QStringLiteral("REJ"), rej}})) {
            info.name = row->at(0).toString().trimmed();
            const QString kind = row->at(1).toString().trimmed().toUpper();
            info.moneyWithoutAccount =
                (kind.startsWith(u'K') || kind.startsWith(u'B')) && row->at(2).toString().trimmed().isEmpty();
        }
        return *registers.insert(rej, info);
    };
    // With 23 documents the message holds 20 lines and a closing one that counts the other 3.
    // Registers are looked up just for the lines shown.
    const int shown = 20;
    QStringList out;
    for (qsizetype i = 0; i < documents.size() && i < shown; ++i) {
        const Document& d = documents[i];
        const RegisterInfo& r = registerOf(d.rej);
        QString line = QStringLiteral("Rejestr ") + QString::number(d.rej) +
                       (r.name.isEmpty() ? QString() : u' ' + r.name) + QStringLiteral(", dokument ") +
                       d.number + QStringLiteral(" z dnia ") + d.date.toString(QStringLiteral("dd.MM.yyyy"));
        QStringList why;
        if (r.moneyWithoutAccount) why << QStringLiteral("rejestr nie ma wpisanego konta");
        if (d.linesWithoutAccount > 0)
            why << QStringLiteral("pozycji bez konta: ") + QString::number(d.linesWithoutAccount);
        if (!why.isEmpty()) line += QStringLiteral(" - ") + why.join(QStringLiteral(", "));
        out << line;
    }
    if (documents.size() > shown)
        out << QStringLiteral("oraz dokumentów: ") + QString::number(documents.size() - shown);
    return out;
}

void SetUpUnpostedDocuments(data::DataSet& ds, const QString& year, const QString& period) {
    ds.setSql(UnpostedDocumentsSql(year));
    ds.setParam(QStringLiteral("ROKMC"), period);
}

void NumberJournal(fb::Database& db, fb::Transaction& tr, const QString& period, const QString& fiscalYear,
                   bool restart) {
    fb::Query q(db, tr);
    q.setParamCheck(false);
    q.setSql(numberingBlock(QStringLiteral("FK_") + core::checkedYear(db, tr, fiscalYear)));
    q.setParam(0, period);
    q.setParam(1, PreviousPeriod(period));
    q.setParam(2, restart ? 1 : 0);
    // The block hands over one row per register and goes on only when the next is fetched, so the
    // rows are read to the end although their values are not used. Stopping early would leave the
    // remaining registers unnumbered.
    q.open();
    while (!q.eof())
        q.next();
}

CloseResult CloseMonth(core::TdmBazaFB& dm, const QString& period, const QString& fiscalYear,
                       const QString& login) {
    core::Interaction& ui = core::interaction();
    if (core::g().ActiveMonthClosed) {
        ui.message(QStringLiteral("MIESIĄC JEST JUŻ ZAMKNIĘTY !!"));
        return CloseResult::AlreadyClosed;
    }
    fb::Database& db = dm.IBDatabaseZORV();
    fb::Transaction tr(db);
    try {
        tr.start();
        // The global flag may be out of date, for example when another station has closed the
        // month meanwhile, so the table is asked inside the transaction.
        if (closedIn(db, tr, period)) {
            ui.message(QStringLiteral("MIESIĄC JEST JUŻ ZAMKNIĘTY !!"));
            return CloseResult::AlreadyClosed;
        }
        const QStringList open = OpenEarlierMonths(db, tr, period, fiscalYear);
        if (!open.isEmpty()) {
            ui.message(QStringLiteral("Nie można zamknąć miesiąca, gdyż przedtem należy zamknąć poprzednie "
                                      "miesiące:\r") +
                       QString(50, u'=') + u'\r' + open.join(u'\r'));
            return CloseResult::EarlierMonthsOpen;
        }
        if (fb::exists(db, tr, UnpostedDocumentsSql(core::checkedYear(db, tr, fiscalYear)),
                       {{QStringLiteral("ROKMC"), period}})) {
            // Which documents, and what keeps each from being posted where that is known.
            ui.message(
                QStringLiteral("Stwierdzono dokumenty,które nie zostały zaksięgowane !!!\r") +
                UnpostedDocumentReasons(db, tr, core::checkedYear(db, tr, fiscalYear), period).join(u'\r'));
            return CloseResult::UnpostedDocuments;
        }
        {
            core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
            NumberJournal(db, tr, period, fiscalYear, period == core::FinancialYearFirstMonth());
        }
        const fb::Params row = {{QStringLiteral("ROKMC"), period},
                                {QStringLiteral("OPERATOR"), login.left(12)},
                                {QStringLiteral("DATA"), QDate::currentDate()}};
        // A reopened month still has its row with ZAMKNIETY 0, so closing it again must update
        // that row instead of adding a second.
        if (fb::exists(db, tr, QStringLiteral("select 1 from ENDMCAFK where ROKMC=:ROKMC"),
                       {{QStringLiteral("ROKMC"), period}}))
            fb::execute(db, tr,
                        QStringLiteral("UPDATE ENDMCAFK SET OPERATOR=:OPERATOR,DATA=:DATA,ZAMKNIETY=1 "
                                       "WHERE ROKMC=:ROKMC"),
                        row);
        else
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO ENDMCAFK(ROKMC,OPERATOR,DATA,ZAMKNIETY) "
                                       "VALUES(:ROKMC,:OPERATOR,:DATA,1)"),
                        row);
        // Journal numbers and the closed mark are committed together; an error before this point
        // leaves neither.
        tr.commit();
    } catch (const fb::Error& e) {
        // Ended before the message, so that the transaction is not held while the text is on
        // screen.
        tr.end();
        ui.message(e.text());
        return CloseResult::Failed;
    }
    // Set after the commit, so a failed closing does not leave the program treating the month as
    // closed.
    core::g().ActiveMonthClosed = true;
    dm.LogOperation(QStringLiteral("FK"), QStringLiteral("ZAMKNIECIE MCA FK"),
                    QStringLiteral("Zamknięcie w ksiedze głownej mc:") + period);
    return CloseResult::Closed;
}

// Answers false both when the operator declines and when the update fails; the global flag then
// stays as it was. The next closing writes the journal numbers afresh, starting from the last LP
// of the earlier periods.
bool ReopenMonth(core::TdmBazaFB& dm, const QString& period, const QString& login) {
    core::Interaction& ui = core::interaction();
    if (!ui.confirm(QStringLiteral("ODWOŁAĆ ZAMKNIĘCIE MIESIĄCA ?"), QStringLiteral("UWAGA ?"))) return false;
    const fb::Outcome done = fb::tryInOwnTransaction(dm.IBDatabaseZORV(), [&](fb::Transaction& tr) {
        // OPER_ODWOLAJ holds six characters.
        fb::execute(
            dm.IBDatabaseZORV(), tr,
            QStringLiteral("UPDATE ENDMCAFK SET OPER_ODWOLAJ=:OPER_ODWOLAJ,DATA_ODWOLAJ=:DATA_ODWOLAJ,"
                           "ZAMKNIETY=0 WHERE ROKMC=:ROKMC"),
            {{QStringLiteral("OPER_ODWOLAJ"), login.left(6)},
             {QStringLiteral("DATA_ODWOLAJ"), QDate::currentDate()},
             {QStringLiteral("ROKMC"), period}});
    });
    if (!done) {
        ui.message(done.error);
        return false;
    }
    core::g().ActiveMonthClosed = false;
    dm.LogOperation(QStringLiteral("FK"), QStringLiteral("ODWOLANIE ZAMKNIECIA"),
                    QStringLiteral("Odwolanie zamkniecia m-ca:") + period);
    return true;
}

} // namespace ledger::posting
