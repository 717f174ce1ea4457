#include "core/writer/DocNumbering.h"
#include "base/types/DateText.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/lookups/MasterDataLinks.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/RegisterPositions.h"
#include "platform/db/Error.h"
#include "platform/db/StatementCache.h"
#include "platform/db/Statements.h"

#include <QElapsedTimer>
#include <stdexcept>

namespace core {

namespace {

constexpr int kMaxPatternRounds = 100;

bool perOperatorCash(const TDaneLicznika& r) {
    return NumbersCashDocumentsPerOperator() && r.TYP == QStringLiteral("RK");
}

QString perOperator(const QString& value) {
    return (value + u'/' + g().UserLogin).left(5);
}

QDate dateOf(const TDaneLicznika& r) {
    return r.DATA.isValid() ? r.DATA : ZeroDate();
}

QString yearText(const TDaneLicznika& r) {
    if (r.RDOK == QStringLiteral("PEW") || r.ROK != 0) return QString::number(r.ROK);
    return QString::number(YearOfDate(dateOf(r)));
}

QString tokenValue(const QString& rawToken, const TDaneLicznika& r) {
    const QString token = rawToken.toUpper();
    const auto keyed = [&](const QString& v) { return perOperatorCash(r) ? perOperator(v) : v; };
    if (token == QStringLiteral("MAG")) return keyed(r.MAG);
    if (token == QStringLiteral("K3OP")) return keyed(g().ChoiceContext);
    if (token == QStringLiteral("KIER")) return keyed(r.KIER);
    if (token == QStringLiteral("RDOK")) return keyed(r.RDOK);
    if (token == QStringLiteral("VZ")) return keyed(QStringLiteral("1"));
    if (token == QStringLiteral("REJ")) return QString::number(r.REJ);
    if (token == QStringLiteral("RZL")) return QStringLiteral("0");
    if (token == QStringLiteral("KONTO")) return RegisterFieldText(r.REJ, QStringLiteral("KONTO"));
    if (token == QStringLiteral("IDZ") || token == QStringLiteral("AKWI")) return {};
    if (token == QStringLiteral("PREFIX")) return RegisterFieldText(r.REJ, QStringLiteral("PNW"));
    if (token == QStringLiteral("PREF_ZL")) {
        QHash<QString, fb::Value> row;
        if (hasDmBazaFB())
            dmBazaFB().QueryRow(QStringLiteral("SELECT PREFIX_NR FROM ZLEC_RO WHERE RODZAJ=:RODZAJ"),
                                {{QStringLiteral("RODZAJ"), QStringLiteral("1")}}, row);
        return row.value(QStringLiteral("PREFIX_NR")).toString();
    }
    if (token == QStringLiteral("ROK4")) return yearText(r);
    if (token == QStringLiteral("ROK2")) return yearText(r).mid(2, 2);
    if (token == QStringLiteral("ROK1")) return yearText(r).mid(3, 1);
    if (token == QStringLiteral("ROKO4")) return NumberingFiscalYear();
    if (token == QStringLiteral("ROKO2")) return NumberingFiscalYear().mid(2, 2);
    if (token == QStringLiteral("ROKO1")) return NumberingFiscalYear().mid(3, 1);
    if (token == QStringLiteral("KW") &&
        (r.RDOK == QStringLiteral("ZLP") || r.RDOK == QStringLiteral("ZLPP")))
        return QString::number(QuarterOfDate(dateOf(r)));
    if (token == QStringLiteral("MC"))
        return PadLeft(QString::number(MonthOfDate(dateOf(r))), QStringLiteral("0"), 2);
    if (token == QStringLiteral("DZIEN"))
        return PadLeft(QString::number(DayOfDate(dateOf(r))), QStringLiteral("0"), 2);
    if (token == QStringLiteral("OP")) return g().UserLogin;
    if (token.startsWith(QStringLiteral("LICZ"))) {
        // Only the fifth character gives the width.
        if (token.size() < 5 || !token.at(4).isDigit())
            throw std::invalid_argument(
                ("Zły znacznik licznika we wzorze numeru: " + rawToken).toStdString());
        return PadLeft(QString::number(r.LICZNIK), QStringLiteral("0"), token.at(4).digitValue());
    }
    return {};
}

bool unbalanced(const QString& s) {
    return s.contains(u'[') != s.contains(u']');
}

QString drawNumber(fb::Database& db, fb::Transaction& tr, TDaneLicznika& request, const QString& counterName,
                   const QString& pat, const QString& rdok);

} // namespace

TDaneLicznika& DocNumberRequest() {
    static TDaneLicznika request;
    return request;
}

QString DefaultNumberPattern(const QString& kind, const TDaneLicznika& request) {
    if (kind == QStringLiteral("RK")) return CashDocumentPattern(request.RDOK);
    if (kind == QStringLiteral("UM")) return QStringLiteral("UM/[LICZ4]");
    if (kind == QStringLiteral("PP")) return QStringLiteral("PP/[LICZ4]/[REJ]/[ROK2]");
    if (kind == QStringLiteral("NW")) return QStringLiteral("NW/[LICZ4]");
    return {};
}

QString DefaultNumberPattern(const QString& kind) {
    return DefaultNumberPattern(kind, DocNumberRequest());
}

QString ExpandNumberPattern(const QString& pattern, const TDaneLicznika& request) {
    if (unbalanced(pattern)) return {};
    if (!pattern.contains(u'[')) return pattern;
    QString result = pattern.left(pattern.indexOf(u'[')).trimmed();
    QString rest = pattern;
    for (int round = 0; round < kMaxPatternRounds; ++round) {
        const qsizetype open = rest.indexOf(u'[');
        const qsizetype close = rest.indexOf(u']');
        // An empty token, or a closing bracket before the opening one, cannot be consumed.
        if (open < 0 || close <= open + 1) continue;
        result += tokenValue(rest.mid(open + 1, close - open - 1), request);
        rest = rest.mid(close + 1);
        if (unbalanced(rest)) return {};
        if (!rest.contains(u'[')) return (result + rest).trimmed();
        result += rest.left(rest.indexOf(u'['));
    }
    interaction().message(QStringLiteral("Blad skladni wzoru faktury"));
    return {};
}

QString ExpandNumberPattern(const QString& pattern) {
    return ExpandNumberPattern(pattern, DocNumberRequest());
}

QString RegisterFieldText(int registerNo, const QString& fieldName) {
    return RegisterFieldOf(registerNo, fieldName);
}

QString DrawDocumentNumber(fb::Database& db, fb::Transaction& tr, TDaneLicznika& request,
                           const QString& counterName, const QString& pattern, bool perOperatorCashKey) {
    const QString pat = pattern.isEmpty() ? DefaultNumberPattern(request.TYP, request).toUpper() : pattern;
    if (pat.isEmpty()) return {};
    if (request.MAG.isEmpty()) request.MAG = QStringLiteral("_");
    const QString rdok = CounterDocumentKind(request, perOperatorCashKey);
    if (!tr.active()) tr.start();
    QElapsedTimer waited;
    waited.start();
    try {
        return drawNumber(db, tr, request, counterName, pat, rdok);
    } catch (const fb::Error& e) {
        // A counter row another save holds past the lock timeout.
        if (HeldPastLockTimeout(e, tr, waited.elapsed())) throw BusyError(CounterBusyText(counterName));
        throw;
    }
}

QString CounterDocumentKind(const TDaneLicznika& request, bool perOperatorCashKey) {
    return perOperatorCashKey && request.TYP == QStringLiteral("RK") ? perOperator(request.RDOK)
                                                                     : request.RDOK;
}

QString CounterBusyText(const QString& counterName) {
    return QStringLiteral(
               "Licznik dokumentów %1 jest zajęty przez inne stanowisko. Spróbuj zapisać ponownie.")
        .arg(counterName.trimmed());
}

namespace {

// How many times a save asks again for a counter row that other saves
// committed while it waited (each time one of them has drawn its number).
constexpr int kCounterLockAsks = 16;

QString drawNumber(fb::Database& db, fb::Transaction& tr, TDaneLicznika& request, const QString& counterName,
                   const QString& pat, const QString& rdok) {
    const QList<std::pair<QString, fb::Value>> key = {{QStringLiteral("PROK"), request.ROK},
                                                      {QStringLiteral("PNAZWA"), counterName},
                                                      {QStringLiteral("PRDOK"), rdok},
                                                      {QStringLiteral("PREJ"), request.REJ},
                                                      {QStringLiteral("PMAG"), request.MAG}};
    // The counter row is locked before it is read and advanced, so that two
    // saves never draw the same value: the later one waits for the earlier
    // one's end and then reads what it committed, or meets an update conflict.
    std::optional<fb::Query> ownRow;
    fb::Query& counterRow = fb::statementFor(
        db, tr,
        QStringLiteral("SELECT LICZNIK FROM LICZNIKDOK WHERE ROK=:PROK AND NAZWA=:PNAZWA AND "
                       "RDOK=:PRDOK AND REJ=:PREJ AND MAG=:PMAG WITH LOCK"),
        ownRow);
    fb::bind(counterRow, key);
    bool found = false;
    // A save that waited for the row meets an update conflict once the holder
    // has committed. In a read-committed transaction the lock is simply asked
    // again: it then reads the value the holder committed, and the save keeps
    // what it has written so far instead of starting over behind the others.
    const bool readCommitted = tr.options().isolation == fb::Isolation::ReadCommitted;
    for (int asked = 1;; ++asked) {
        QElapsedTimer asking;
        asking.start();
        try {
            for (counterRow.open(); !counterRow.eof(); counterRow.next())
                found = true;
            counterRow.close();
            break;
        } catch (const fb::Error& e) {
            counterRow.close();
            // A row held past the lock timeout is not asked for again: the save is busy.
            if (!readCommitted || !e.isUpdateConflict() || HeldPastLockTimeout(e, tr, asking.elapsed()) ||
                asked >= kCounterLockAsks)
                throw;
        }
    }
    if (!found) {
        // A new counter is created only while the version row is locked, so
        // that two first draws of one counter wait for each other instead of
        // both inserting it (the unique index LICZNIKDOK_LICZNIK_UNQ would
        // refuse the second). The second one meets an update conflict and its
        // save is repeated, finding the counter made by the first.
        fb::Query lock(db, tr);
        lock.setSql(QStringLiteral("SELECT LP FROM WERSJA WHERE LP=1 WITH LOCK"));
        for (lock.open(); !lock.eof(); lock.next()) {
        }
        lock.close();
        // A counter another save created meanwhile is locked like any other.
        for (counterRow.open(); !counterRow.eof(); counterRow.next()) {
        }
        counterRow.close();
    }
    std::optional<fb::Query> ownDraw;
    fb::Query& draw = fb::statementFor(
        db, tr,
        QStringLiteral("EXECUTE PROCEDURE P_LICZNIKDOK(:PROK, :PNAZWA, :PRDOK, :PREJ, :PMAG, :PMC, :PDATA, "
                       ":PTYP, :PTYPLICZ)"),
        ownDraw);
    fb::bind(draw, key);
    draw.setParam(QStringLiteral("PMC"), request.MC);
    draw.setParam(QStringLiteral("PDATA"), request.DATA.isValid() ? fb::Value(request.DATA) : fb::Value());
    draw.setParam(QStringLiteral("PTYP"), request.TYP);
    draw.setParam(QStringLiteral("PTYPLICZ"), request.TYPLICZ);
    draw.execute();
    request.LICZNIK = draw.field(0).toInt();
    return ExpandNumberPattern(pat, request);
}

} // namespace

} // namespace core
