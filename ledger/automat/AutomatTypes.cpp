// Automat types and their rules: the definitions, the computation of a
// type over the active month, its posting and the type's own procedure.
#include "ledger/automat/AutomatTypes.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/db/StoredProc.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace ledger::automat {

namespace {

const QString kInsertRule =
    QStringLiteral("INSERT INTO AUTO_FKNEW(TYP,ID,REJ,LP,SKAD,CO,PROCENT,DOKAD,STRONA, SBK, WAR) VALUES "
                   "(:TYP,:ID,:REJ,:LP,:SKAD,:CO,:PROCENT,:DOKAD,:STRONA,:SBK,:WAR) RETURNING KLUCZ");
const QString kUpdateRule =
    QStringLiteral("UPDATE AUTO_FKNEW SET TYP=:TYP,ID=:ID,REJ=:REJ,LP=:LP,SKAD=:SKAD,CO=:CO,"
                   "PROCENT=:PROCENT,DOKAD=:DOKAD,STRONA=:STRONA,SBK=:SBK,WAR=:WAR WHERE KLUCZ=:KLUCZ");

// The owner is the type's ID alone: TYP is fixed, and REJ is the register the rule reads from, as
// SourceQueryOf uses it. SBK is cut to its first letter, the only part that SourceQueryOf and
// TypeRuleRefusal look at.
fb::Params ruleParams(const QString& id, const TypeRule& r) {
    return {{QStringLiteral("TYP"), QStringLiteral("A")},
            {QStringLiteral("ID"), id},
            {QStringLiteral("REJ"), r.REJ},
            {QStringLiteral("LP"), 0},
            {QStringLiteral("SKAD"), r.SKAD},
            {QStringLiteral("CO"), r.CO},
            {QStringLiteral("PROCENT"), r.PROCENT},
            {QStringLiteral("DOKAD"), r.DOKAD},
            {QStringLiteral("STRONA"), r.STRONA},
            {QStringLiteral("SBK"), r.SBK.left(1)},
            {QStringLiteral("WAR"), r.WAR}};
}

// KLUCZ 0 inserts and takes the new key from RETURNING; any other value updates that row. The key
// leaves the method only when the transaction succeeded; otherwise the error is shown and the
// answer is empty.
std::optional<int> storeRule(fb::Database& db, const QString& id, const TypeRule& rule) {
    int key = rule.KLUCZ;
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Params p = ruleParams(id, rule);
        if (key == 0) {
            fb::Query q(db, tr);
            q.setSql(kInsertRule);
            fb::bind(q, p);
            q.execute();
            key = static_cast<int>(q.field(0).toInt());
        } else {
            p.append({QStringLiteral("KLUCZ"), key});
            fb::execute(db, tr, kUpdateRule, p);
        }
    });
    if (!done) {
        core::interaction().message(done.error);
        return std::nullopt;
    }
    return key;
}

// Decides two things: whether a source is matched with LIKE or by equality, and whether a target
// is built anew for each source account or receives one total.
bool isPattern(const QString& text) {
    return text.contains(u'?') || text.contains(u'%') || text.contains(u'_');
}

// The amount of a balance code (source 'S').
QString balanceExpression(const QString& code) {
    // Some codes share an expression, such as BW with PW and WN with OW. Their first letter takes
    // effect in SourceQueryOf, where B moves the period to month 01 and O widens the condition to
    // the months up to the period. The K codes add the columns ending in 0 to the plain ones. A
    // code added here belongs in AmountCodes too.
    static const QList<std::pair<QString, QString>> codes = {
        {QStringLiteral("WN"), QStringLiteral("SUM(KWOTA_WN)")},
        {QStringLiteral("MA"), QStringLiteral("SUM(KWOTA_MA)")},
        {QStringLiteral("SA"), QStringLiteral("SUM(KWOTA_WN-KWOTA_MA)")},
        {QStringLiteral("BW"), QStringLiteral("SUM(KWOTA_WN0)")},
        {QStringLiteral("BM"), QStringLiteral("SUM(KWOTA_MA0)")},
        {QStringLiteral("BS"), QStringLiteral("SUM(KWOTA_WN0-KWOTA_MA0)")},
        {QStringLiteral("PW"), QStringLiteral("SUM(KWOTA_WN0)")},
        {QStringLiteral("PM"), QStringLiteral("SUM(KWOTA_MA0)")},
        {QStringLiteral("PS"), QStringLiteral("SUM(KWOTA_WN0-KWOTA_MA0)")},
        {QStringLiteral("OW"), QStringLiteral("SUM(KWOTA_WN)")},
        {QStringLiteral("OM"), QStringLiteral("SUM(KWOTA_MA)")},
        {QStringLiteral("OS"), QStringLiteral("SUM(KWOTA_WN-KWOTA_MA)")},
        {QStringLiteral("KW"), QStringLiteral("SUM(KWOTA_WN0+KWOTA_WN)")},
        {QStringLiteral("KM"), QStringLiteral("SUM(KWOTA_MA0+KWOTA_MA)")},
        {QStringLiteral("KS"), QStringLiteral("SUM(KWOTA_WN0+KWOTA_WN-KWOTA_MA0-KWOTA_MA)")},
    };
    for (const auto& [c, e] : codes)
        if (c == code) return e;
    // Empty for an unlisted code; SourceQueryOf then tries the letters of the code.
    return {};
}

// The amount of a ledger code: the last letter that applies wins.
QString ledgerExpression(const QString& code) {
    // "Last" refers to the order of these tests, not to the place in the code: "SW" passes the
    // first and the third and yields the difference. With none of the three letters the text stays
    // empty.
    QString e;
    if (code.contains(u'W')) e = QStringLiteral("SUM(KWOTA_WN)");
    if (code.contains(u'M')) e = QStringLiteral("SUM(KWOTA_MA)");
    if (code.contains(u'S')) e = QStringLiteral("SUM(KWOTA_WN-KWOTA_MA)");
    return e;
}

// WAR 1 keeps only negative amounts, 2 only positive ones, and other values anything but zero.
// Zero is dropped in each case.
bool kept(core::Money amount, int war) {
    if (war == 1) return amount.cents() < 0;
    if (war == 2) return amount.cents() > 0;
    return !amount.isZero();
}

// Computed in whole numbers, with a single division at the end. 200.00 at 12.50 percent is 20000
// cents times 1250, divided by 100 * 100, which gives 2500 cents, or 25.00.
core::Money percentOf(core::Money amount, const core::Decimal& percent) {
    return amount.mulDiv(percent.unscaled(), 100 * core::pow10i(percent.scale()));
}

// Gathers the amounts of all rules into one row per account, comparing accounts without regard to
// case. New rows go to the end, so the rows keep the order in which accounts first appeared, and
// PostResult numbers its lines in that order. The text is the one given when the row was made.
void addToResult(std::vector<ResultRow>& rows, const QString& account, core::Money amount,
                 const QString& side, const QString& text) {
    if (amount.isZero()) return;
    auto it = std::find_if(rows.begin(), rows.end(), [&](const ResultRow& r) {
        return r.KONTO.compare(account, Qt::CaseInsensitive) == 0;
    });
    if (it == rows.end()) {
        rows.push_back({account, core::Money(), core::Money(), text});
        // push_back may move the rows in memory and invalidate the iterator, so it is taken again.
        it = rows.end() - 1;
    }
    if (side == u"WN")
        it->KWOTA_WN += amount;
    else if (side == u"MA")
        it->KWOTA_MA += amount;
    else if (side == u"SA") {
        // Side SA chooses the column by sign: 50.00 goes to KWOTA_WN, while -50.00 goes to
        // KWOTA_MA with its sign unchanged.
        if (amount.cents() > 0)
            it->KWOTA_WN += amount;
        else
            it->KWOTA_MA += amount;
    }
}

// The statement and its values, as a record of what was asked.
QString recordText(const SourceQuery& q) {
    // The values follow as SQL comments, so the text still reads as a statement while showing what
    // its parameters held.
    QString t =
        q.sql + QStringLiteral("\n-- ROKMC = ") + q.period + QStringLiteral("\n-- KONTO = ") + q.account;
    // Matches the condition under which ComputeType binds REJ.
    if (q.registerNo > 0) t += QStringLiteral("\n-- REJ = ") + QString::number(q.registerNo);
    return t + u'\n';
}

// QSaveFile writes to a temporary file and puts it in place only at commit, so a failed write
// leaves the earlier record intact. The result of mkpath needs no test, as a missing directory
// makes open() fail. Each call replaces the whole file.
bool writeRecord(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace

// The same fifteen codes that balanceExpression knows. For the sources R and K, TypeRuleRefusal
// lets only WN, MA and SA through.
QStringList AmountCodes() {
    return {QStringLiteral("BW"), QStringLiteral("BM"), QStringLiteral("BS"), QStringLiteral("OW"),
            QStringLiteral("OM"), QStringLiteral("OS"), QStringLiteral("PW"), QStringLiteral("PM"),
            QStringLiteral("PS"), QStringLiteral("WN"), QStringLiteral("MA"), QStringLiteral("SA"),
            QStringLiteral("KW"), QStringLiteral("KM"), QStringLiteral("KS")};
}

// ---- types ----

void SetUpTypeList(data::DataSet& ds) {
    ds.setSql(QStringList{QStringLiteral("SELECT *  from TYP_AUTO_FK"), QStringLiteral("ORDER BY ID")});
}

// Empty when no type has this ID. The ID is trimmed both for the search and in the answer, so
// callers can compare it directly.
std::optional<AutomatType> ReadType(fb::Database& db, const QString& id) {
    const auto row = fb::readRow(db, QStringLiteral("SELECT ID, OPIS, REJ FROM TYP_AUTO_FK WHERE ID=:ID"),
                                 {{QStringLiteral("ID"), id.trimmed()}});
    if (!row) return std::nullopt;
    return AutomatType{row->at(0).toString().trimmed(), row->at(1).toString(),
                       static_cast<int>(row->at(2).toInt())};
}

std::optional<QString> SaveType(fb::Database& db, const AutomatType& type, bool isNew) {
    // The cut to five characters comes before the search for a duplicate, so the ID tested is the
    // one that would be stored: "AMORTYZ" and "AMORTXX" both become "AMORT", and the second is
    // refused.
    const QString id = type.ID.trimmed().left(5);
    QString stored = id;
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        const fb::Params p{{QStringLiteral("ID"), id},
                           {QStringLiteral("OPIS"), type.OPIS},
                           {QStringLiteral("REJ"), type.REJ}};
        // An update never changes the ID; it only finds the row by it.
        if (!isNew) {
            fb::execute(db, tr, QStringLiteral("UPDATE TYP_AUTO_FK SET OPIS=:OPIS, REJ=:REJ WHERE ID=:ID"),
                        p);
            return;
        }
        if (fb::exists(db, tr, QStringLiteral("SELECT ID FROM TYP_AUTO_FK WHERE ID=:ID"),
                       {{QStringLiteral("ID"), id}})) {
            // An emptied answer marks the duplicate. The transaction ends normally with nothing
            // written, and the message is shown after it, apart from the database errors.
            stored.clear();
            return;
        }
        fb::Query q(db, tr);
        q.setSql(
            QStringLiteral("INSERT INTO TYP_AUTO_FK (ID,OPIS,REJ) VALUES(:ID, :OPIS, :REJ) RETURNING ID"));
        fb::bind(q, p);
        q.execute();
        stored = q.field(0).toString().trimmed();
    });
    if (!done) {
        core::interaction().message(done.error);
        return std::nullopt;
    }
    if (stored.isEmpty()) {
        core::interaction().message(QStringLiteral("Istnieje już takie ID!"), {}, core::MsgIcon::Error);
        return std::nullopt;
    }
    return stored;
}

bool DeleteType(fb::Database& db, const QString& id) {
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        const fb::Params p{{QStringLiteral("ID"), id.trimmed()}};
        // Rules and type go in one transaction, so a failure at the second statement also brings
        // the rules back.
        fb::execute(db, tr, QStringLiteral("DELETE FROM AUTO_FKNEW WHERE ID=:ID"), p);
        fb::execute(db, tr, QStringLiteral("DELETE FROM TYP_AUTO_FK WHERE ID=:ID"), p);
    });
    if (!done) core::interaction().message(done.error);
    return done.ok;
}

// ---- rules ----

void SetUpTypeRules(data::DataSet& ds, const QString& id) {
    // Ordered by SKAD like the reading in ComputeType, so the grid shows the rules in the order of
    // their computation, apart from rules with equal SKAD.
    ds.setSql(QStringList{QStringLiteral("select * from AUTO_FKNEW where ID=:ID "),
                          QStringLiteral("ORDER BY SKAD")});
    ds.setParam(QStringLiteral("ID"), id.trimmed());
}

// Codes are trimmed here, while the patterns stay as stored; ComputeType and SourceQueryOf trim
// them when they use them.
TypeRule TypeRuleOfRow(data::DataSet& ds) {
    TypeRule r;
    r.KLUCZ = static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt());
    r.REJ = static_cast<int>(ds.value(QStringLiteral("REJ")).toInt());
    r.SKAD = ds.value(QStringLiteral("SKAD")).toString();
    r.CO = ds.value(QStringLiteral("CO")).toString().trimmed();
    r.PROCENT = ds.value(QStringLiteral("PROCENT")).toDecimal();
    r.DOKAD = ds.value(QStringLiteral("DOKAD")).toString();
    r.STRONA = ds.value(QStringLiteral("STRONA")).toString().trimmed();
    r.SBK = ds.value(QStringLiteral("SBK")).toString().trimmed();
    r.WAR = static_cast<int>(ds.value(QStringLiteral("WAR")).toInt());
    return r;
}

// The other codes need the opening columns or the period handling meant for the balance table, so
// they go only with a balance source. CO "KW" is refused with SBK "R" or "K" and passes with "S".
// Case does not matter in either value.
QString TypeRuleRefusal(const TypeRule& rule) {
    const QString sbk = rule.SBK.left(1).toUpper();
    const QString co = rule.CO.trimmed().toUpper();
    if ((sbk == u"R" || sbk == u"K") && co != u"WN" && co != u"MA" && co != u"SA")
        return QStringLiteral("Przy opcji Rejestr/Księga dozwolone jest tylko:\r\nWN,MA,SA");
    return {};
}

// The refusal is tested before any transaction starts. A rule that passes is inserted or updated
// according to its KLUCZ.
std::optional<int> SaveTypeRule(fb::Database& db, const QString& id, const TypeRule& rule) {
    const QString refusal = TypeRuleRefusal(rule);
    if (!refusal.isEmpty()) {
        core::interaction().message(refusal, {}, core::MsgIcon::Information);
        return std::nullopt;
    }
    return storeRule(db, id, rule);
}

std::optional<int> CopyTypeRule(fb::Database& db, const QString& id, const TypeRule& rule) {
    TypeRule copy = rule;
    // Without this storeRule would overwrite the original instead of adding a row.
    copy.KLUCZ = 0;
    return storeRule(db, id, copy);
}

bool DeleteTypeRule(fb::Database& db, int key) {
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("DELETE FROM AUTO_FKNEW WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), key}});
    });
    if (!done) core::interaction().message(done.error);
    return done.ok;
}

// ---- choosing a type ----

PostingStart StartOfRegister(fb::Database& db, int registerNo, const QString& period, const QString& year) {
    // Continues the register's numbering from its highest LP_REJ of the month. If that line is
    // number 17 with document "PK/3", the answer is OdLp 18 and NrPk "PK/3". A month with no lines
    // in the register leaves the defaults of PostingStart.
    PostingStart s;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    // A table name cannot be a bound parameter, so the year becomes part of the statement's text
    // and passes through checkedYear first.
    const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, year);
    const auto row = fb::readRow(db, tr,
                                 QStringLiteral("SELECT FIRST 1 LP_REJ, NR_DOWODU FROM ") + table +
                                     QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ "
                                                    "ORDER BY LP_REJ DESC, NR_DOWODU DESC"),
                                 {{QStringLiteral("ROKMC"), period}, {QStringLiteral("REJ"), registerNo}});
    tr.commit();
    if (!row) return s;
    s.NrPk = row->at(1).toString().trimmed();
    s.OdLp = static_cast<int>(row->at(0).toInt()) + 1;
    return s;
}

// Such a type has its work done by a stored procedure, which RunTypeProcedure calls. The test is
// case-sensitive.
bool NamesProcedure(const QString& opis) {
    return opis.startsWith(QStringLiteral("P_"));
}

// The name ends at the first dash, and what follows is free text. "P_AMORT - odpisy" loses its
// spaces to become "P_AMORT-odpisy" and is then cut to "P_AMORT".
QString ProcedureName(const QString& opis) {
    QString name = opis;
    name.remove(u' ');
    const qsizetype dash = name.indexOf(u'-');
    if (dash >= 0) name.truncate(dash);
    return name;
}

// ---- computing ----

QString TargetAccount(const QString& skad, const QString& dokad, const QString& account) {
    const auto positions = [&](QChar c) {
        QList<qsizetype> p;
        for (qsizetype i = 0; i < skad.size(); ++i)
            if (skad.at(i) == c) p << i;
        return p;
    };
    const QList<qsizetype> questions = positions(u'?'), underscores = positions(u'_');
    qsizetype q = 0, u = 0;
    QString target;
    for (const QChar c : dokad) {
        if (c != u'?' && c != u'_') {
            target += c;
            continue;
        }
        const QList<qsizetype>& source = c == u'?' ? questions : underscores;
        // '?' and '_' are counted apart, so mixing them in the target does not shift either
        // sequence.
        const qsizetype k = c == u'?' ? q++ : u++;
        // A placeholder without a partner in the source, or whose place lies beyond the account's
        // end, becomes '0', which keeps the target at the pattern's length.
        if (k < source.size() && source.at(k) < account.size())
            target += account.at(source.at(k));
        else
            target += u'0';
    }
    return target;
}

SourceQuery SourceQueryOf(const TypeRule& rule, const QString& period, const QString& fiscalYear,
                          const QString& tableYear) {
    // Only builds the statement and the values; ComputeType binds and runs it. SBK "S" reads the
    // monthly balances in FKMIES, anything else the entries in FK_. Both yield an account and its
    // amount.
    SourceQuery q;
    const QString co = rule.CO.trimmed().toUpper();
    const QString sbk = rule.SBK.left(1).toUpper();
    const bool balances = sbk == u"S";
    const QString skad = rule.SKAD.trimmed();
    q.like = isPattern(skad);
    q.account = q.like ? QString(skad).replace(u'?', u'_') : skad;
    // Opening codes read the first month whatever the active period: with fiscal year "2024" the
    // value is "2024.01".
    q.period = co.contains(u'B') ? fiscalYear + QStringLiteral(".01") : period;
    // Periods are written "YYYY.MM", so comparing them as text follows the calendar: with
    // "2024.03" an O code takes in January to March.
    const QString periodCondition =
        co.contains(u'O') ? QStringLiteral("ROKMC<=:ROKMC") : QStringLiteral("ROKMC=:ROKMC");
    const QString accountCondition =
        q.like ? QStringLiteral("KONTO LIKE :KONTO") : QStringLiteral("KONTO=:KONTO");
    QString expression = balances ? balanceExpression(co) : QString();
    if (expression.isEmpty()) expression = ledgerExpression(co);
    // Keeps the statement valid for a code that nothing recognises. Its amounts are all zero, and
    // kept() drops them.
    if (expression.isEmpty()) expression = QStringLiteral("SUM(0)");
    q.sql = QStringLiteral("SELECT KONTO, ") + expression + QStringLiteral(" AS KWOTA");
    if (balances) {
        q.sql += QStringLiteral(" FROM FKMIES") + tableYear + QStringLiteral(" WHERE ") + periodCondition +
                 QStringLiteral(" AND ") + accountCondition;
    } else {
        // A positive REJ limits the rule to one register; otherwise lines of any register but 0
        // count. REJ is a parameter only in the first case, so registerNo tells the caller whether
        // to bind it.
        q.registerNo = rule.REJ;
        // RODZ_REK 8 is the mark PostResult puts on its own lines, so a ledger rule does not count
        // what an automat posted before. The test for Null is needed because in SQL a comparison
        // with Null is not true, and such lines would drop out.
        q.sql += QStringLiteral(" FROM FK_") + tableYear + QStringLiteral(" WHERE ") + periodCondition +
                 QStringLiteral(" AND ") + accountCondition +
                 (rule.REJ > 0 ? QStringLiteral(" AND REJ=:REJ") : QStringLiteral(" AND REJ<>0")) +
                 QStringLiteral(" AND typ_fk='1' and (rodz_rek<>8 OR rodz_rek Is Null)");
    }
    // One amount per account, which both the WAR condition and the building of target accounts
    // rely on.
    q.sql += QStringLiteral(" GROUP BY KONTO");
    return q;
}

std::optional<std::vector<ResultRow>> ComputeType(fb::Database& db, const AutomatType& type,
                                                  const ComputeContext& context) {
    // Runs the type's rules in turn and gathers their amounts in rows; the database is only read.
    // An empty answer means an error that was already shown, while an empty vector means that the
    // rules yielded nothing.
    std::vector<ResultRow> rows;
    bool recordReported = false;
    try {
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        const QString tableYear = core::checkedYear(db, tr, context.fiscalYear);
        // Called for its check alone: the year is already known, but rules with a balance source
        // read FKMIES of the same year.
        core::checkedYear(db, tr, tableYear, QStringLiteral("FKMIES"));
        std::vector<TypeRule> rules;
        {
            // The rules are read to the end and this query goes out of scope before their own
            // queries run in the same transaction.
            fb::Query r(db, tr);
            r.setSql(QStringLiteral("select * from AUTO_FKNEW where ID=:ID ORDER BY SKAD"));
            r.setParam(QStringLiteral("ID"), type.ID.trimmed());
            for (r.open(); !r.eof(); r.next()) {
                TypeRule t;
                t.REJ = static_cast<int>(r.field(QStringLiteral("REJ")).toInt());
                t.SKAD = r.field(QStringLiteral("SKAD")).toString();
                t.CO = r.field(QStringLiteral("CO")).toString();
                t.PROCENT = r.field(QStringLiteral("PROCENT")).toDecimal();
                t.DOKAD = r.field(QStringLiteral("DOKAD")).toString();
                t.STRONA = r.field(QStringLiteral("STRONA")).toString();
                t.SBK = r.field(QStringLiteral("SBK")).toString();
                t.WAR = static_cast<int>(r.field(QStringLiteral("WAR")).toInt());
                rules.push_back(t);
            }
        }
        for (const TypeRule& rule : rules) {
            const QString skad = rule.SKAD.trimmed(), dokad = rule.DOKAD.trimmed();
            if (skad.isEmpty() && dokad.isEmpty()) continue;
            // A percentage of 0 stands for the whole amount.
            const core::Decimal percent = rule.PROCENT.unscaled() == 0 ? core::Decimal(100, 0) : rule.PROCENT;
            const QString side = rule.STRONA.trimmed().toUpper();
            const SourceQuery sq = SourceQueryOf(rule, context.period, context.fiscalYear, tableYear);
            // An empty path turns the record off. A failed write is reported once per computation
            // and does not stop it. Each rule replaces the record of the one before, so the file
            // ends with the last rule's statement.
            if (!context.sqlFile.isEmpty() && !writeRecord(context.sqlFile, recordText(sq)) &&
                !recordReported) {
                recordReported = true;
                core::interaction().message(QStringLiteral("Nie można zapisać pliku ") +
                                            QDir::toNativeSeparators(context.sqlFile));
            }
            fb::Query q(db, tr);
            q.setSql(sq.sql);
            q.setParam(QStringLiteral("ROKMC"), sq.period);
            q.setParam(QStringLiteral("KONTO"), sq.account);
            if (sq.registerNo > 0) q.setParam(QStringLiteral("REJ"), sq.registerNo);
            // A fixed target receives one amount per rule: the accounts are added up first and the
            // percentage is taken once, so three accounts of 10.00 at 50 percent give 15.00 with a
            // single rounding. A pattern target takes the percentage of each account separately.
            const bool patternTarget = isPattern(dokad);
            core::Money total;
            for (q.open(); !q.eof(); q.next()) {
                const core::Money amount = q.field(1).toMoney();
                // The condition applies to each account's sum, before the adding up. With WAR 2,
                // accounts of 100.00 and -40.00 give a total of 100.00, not 60.00.
                if (!kept(amount, rule.WAR)) continue;
                if (!patternTarget) {
                    total += amount;
                    continue;
                }
                // Several source accounts may lead to the same target; addToResult then merges
                // them into one row.
                addToResult(rows, TargetAccount(skad, dokad, q.field(0).toString().trimmed()),
                            percentOf(amount, percent), side, type.OPIS);
            }
            if (!patternTarget && !total.isZero())
                addToResult(rows, dokad, percentOf(total, percent), side, type.OPIS);
        }
        tr.commit();
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return std::nullopt;
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    return rows;
}

// Supplies the active period and year and the record file in the temporary directory. The closing
// message also appears when the result has no rows; after an error ComputeType has shown its own.
std::optional<std::vector<ResultRow>> RunComputation(fb::Database& db, const AutomatType& type) {
    ComputeContext context;
    context.period = core::ActivePeriod();
    context.fiscalYear = core::GetActiveYear();
    context.sqlFile = core::ParamStore().TempDir() + QStringLiteral("auto_fk.sql");
    auto rows = ComputeType(db, type, context);
    if (rows)
        core::interaction().message(QStringLiteral("Obliczenia według definicji automatu zostało wykonane"),
                                    QStringLiteral("Obliczenia wykonane"));
    return rows;
}

// ---- posting ----

bool PostResult(core::TdmZapis& zapis, const PostingRequest& request, const std::vector<ResultRow>& rows) {
    // Replaces what this type posted earlier in the period: takes the old lines out of the month
    // balances, deletes them, then inserts the new ones and adds them to the balances. All of it
    // runs in one save, so repeating the posting does not double it.
    fb::Database& db = zapis.database();
    const QString period = request.period;
    const int year = period.left(4).toInt();
    const int month = period.mid(5, 2).toInt();
    // The helper takes the month before the year: "2024.03" is passed as "032024".
    const QDate last = core::PeriodLastDate(period.mid(5, 2) + period.left(4));
    const QString id = request.type.ID.trimmed();
    return zapis.RunSave([&](core::Save& save) {
        // Stands first, so a closed month is refused before anything is changed.
        save.refuseClosed(period);
        fb::Transaction& tr = save.transaction();
        const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
        const fb::Params earlier{{QStringLiteral("ROKMC"), period},
                                 {QStringLiteral("REJ"), request.type.REJ},
                                 {QStringLiteral("NUMFAK"), id}};
        // Selects the type's own lines by the same marks the insert below writes: RODZ_REK 8 and
        // the trimmed ID in NUMFAK. The reading and the deletion share it, so the balances give
        // back exactly what is deleted. Changing the marks in one place only would leave old lines
        // behind.
        const QString condition =
            QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ and TYP_FK='1' and RODZ_REK=8 "
                           "AND NUMFAK=:NUMFAK");
        struct Sum {
            QString account;
            core::Money wn, ma;
        };
        // The sums must be taken before the deletion, as afterwards nothing tells how much to take
        // off the balances.
        std::vector<Sum> sums;
        {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("select KONTO, SUM(KWOTA_WN), SUM(KWOTA_MA) from ") + table + condition +
                     QStringLiteral(" GROUP BY KONTO Order by konto"));
            fb::bind(q, earlier);
            for (q.open(); !q.eof(); q.next())
                sums.push_back({q.field(0).toString(), q.field(1).toMoney(), q.field(2).toMoney()});
        }
        for (const Sum& s : sums) {
            // Negated, so an earlier debit of 100.00 lowers the month's debit by 100.00.
            save.addToMonthBalance(year, month, 1, 0, s.account, -s.wn, -s.ma, true);
        }
        fb::execute(db, tr, QStringLiteral("DELETE FROM ") + table + condition, earlier);

        // One package number is shared by all lines of this posting.
        const qint64 package = core::dmBazaFB().NewKey();
        fb::Query insert(db, tr);
        insert.setSql(
            QStringLiteral("INSERT INTO ") + table +
            QStringLiteral(
                " (ROKMC,REJ,LP_REJ,KONTO,KWOTA_WN,KWOTA_MA,KWOTA_WALUTA,KURS,SYM_WAL,TYP_FK,NR_DOWODU,"
                "NUMFAK,NUMPOFAK,NR_DOK,ZLECENIE,DATA,DATA_FAKTURY,DATA_WPLYWU,DATA_FAKOR,DATA_ZAPL,"
                "TERM_ZAPL,DATA_WPISU,TRESC,KOD,KOMPUTER,OPERATOR,NR_PACZKI,WSK,ROBR,SYMBOL_DOK,"
                "KOL_REJ,RODZ_REK) VALUES (:ROKMC,:REJ,:LP_REJ,:KONTO,:KWOTA_WN,:KWOTA_MA,0,0,'','1',"
                ":NR_DOWODU,:NUMFAK,'','AUTO','',:DATA,:DATA,:DATA,:ZERO,:ZERO,:ZERO,:DATA_WPISU,"
                ":TRESC,0,:KOMPUTER,:OPERATOR,:NR_PACZKI,0,0,'PK',0,8)"));
        // These values are the same for each line and are set once; the loop below sets only what
        // differs.
        insert.setParam(QStringLiteral("ROKMC"), period);
        insert.setParam(QStringLiteral("REJ"), request.type.REJ);
        insert.setParam(QStringLiteral("NR_DOWODU"), request.NrPk);
        insert.setParam(QStringLiteral("NUMFAK"), id);
        insert.setParam(QStringLiteral("DATA"), last);
        insert.setParam(QStringLiteral("ZERO"), core::ZeroDate());
        insert.setParam(QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime());
        insert.setParam(QStringLiteral("KOMPUTER"), core::ParamStore().StationNumber);
        insert.setParam(QStringLiteral("OPERATOR"), core::g().UserLogin.left(12));
        insert.setParam(QStringLiteral("NR_PACZKI"), package);
        int lp = request.OdLp;
        for (const ResultRow& r : rows) {
            // A row can come to zero when amounts of several rules cancel out. It is passed over
            // before the number advances, so no gap arises: from 18, three rows with an empty
            // middle one get 18 and 19.
            if (r.KWOTA_WN.isZero() && r.KWOTA_MA.isZero()) continue;
            insert.setParam(QStringLiteral("LP_REJ"), lp);
            insert.setParam(QStringLiteral("KONTO"), r.KONTO);
            insert.setParam(QStringLiteral("KWOTA_WN"), r.KWOTA_WN);
            insert.setParam(QStringLiteral("KWOTA_MA"), r.KWOTA_MA);
            insert.setParam(QStringLiteral("TRESC"), r.TRESC);
            insert.execute();
            // Each line enters the balances in the same save that inserts it, so lines and
            // balances are stored or dropped together.
            save.addToMonthBalance(year, month, 1, 0, r.KONTO, r.KWOTA_WN, r.KWOTA_MA, true);
            ++lp;
        }
    });
}

// The closing message appears only after the posting succeeded.
bool RunPosting(core::TdmZapis& zapis, const PostingRequest& request, const std::vector<ResultRow>& rows) {
    if (!PostResult(zapis, request, rows)) return false;
    core::interaction().message(QStringLiteral("Księgowanie według definicji automatu zostało wykonane"),
                                QStringLiteral("Księgowanie wykonane"));
    return true;
}

bool RunTypeProcedure(core::TdmZapis& zapis, const PostingRequest& request) {
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
    fb::Database& db = zapis.database();
    // Firebird keeps unquoted names in capitals in its system tables, so the search below needs
    // the name in that form.
    const QString name = ProcedureName(request.type.OPIS).toUpper();
    // The name comes from the type's free description, so it must be a plain identifier before the
    // database is asked about it.
    bool usable = fb::isPlainIdentifier(name);
    if (usable) {
        // Parameter type 0 marks the inputs; outputs are not looked at, so a procedure may return
        // values. An unknown procedure gives an empty list and fails the comparison below.
        const QStringList inputs = fb::readNames(
            db,
            QStringLiteral("SELECT P.RDB$PARAMETER_NAME FROM RDB$PROCEDURE_PARAMETERS P "
                           "WHERE P.RDB$PROCEDURE_NAME = :NAME AND P.RDB$PARAMETER_TYPE = 0 "
                           "AND EXISTS (SELECT 1 FROM RDB$PROCEDURES R WHERE R.RDB$PROCEDURE_NAME = :NAME2)"),
            {{QStringLiteral("NAME"), name}, {QStringLiteral("NAME2"), name}});
        const QSet<QString> expected{QStringLiteral("PROKMC"), QStringLiteral("PREJ"),
                                     QStringLiteral("PLP_REJ"), QStringLiteral("PDATA"),
                                     QStringLiteral("PNR_DOWODU")};
        // Compared as sets, since the values are later set by name and their order does not
        // matter. The size test also rejects a list with a name repeated.
        usable = inputs.size() == expected.size() && QSet<QString>(inputs.begin(), inputs.end()) == expected;
    }
    if (!usable) {
        // The waiting note is closed before each message, here and below, so that it does not stay
        // up while the user reads.
        wait.close();
        core::interaction().message(
            QStringLiteral("Nie ma procedury ") + name +
            QStringLiteral(" z parametrami PROKMC, PREJ, PLP_REJ, PDATA, PNR_DOWODU !"));
        return false;
    }
    core::SaveOptions options;
    options.periods = {request.period};
    // Tells a closed month from other failures, for which it gives one general text. It holds a
    // reference to the note, which must therefore outlive the save; declaring the note first
    // ensures that.
    options.report = [&wait](const std::exception& e) {
        wait.close();
        core::interaction().message(dynamic_cast<const core::ClosedMonthError*>(&e)
                                        ? core::ClosedMonthText()
                                        : QStringLiteral("Procedura NIE wykonanna !"));
    };
    core::Save save(zapis, options);
    const bool done = save.run([&] {
        fb::StoredProc sp(db, save.transaction());
        sp.setName(name);
        sp.setParam(QStringLiteral("PROKMC"), request.period);
        sp.setParam(QStringLiteral("PREJ"), request.type.REJ);
        // The procedure receives only the first number, so numbering further lines is left to it.
        // PDATA is the month's last day, the date PostResult gives its lines.
        sp.setParam(QStringLiteral("PLP_REJ"), request.OdLp);
        sp.setParam(QStringLiteral("PDATA"),
                    core::PeriodLastDate(request.period.mid(5, 2) + request.period.left(4)));
        sp.setParam(QStringLiteral("PNR_DOWODU"), request.NrPk);
        sp.execute();
    });
    // No message here, as telling of a failure is the task of options.report.
    if (!done) return false;
    wait.close();
    core::interaction().message(QStringLiteral("Procedura wykonana!"));
    return true;
}

} // namespace ledger::automat
