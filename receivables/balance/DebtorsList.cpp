/*
 * Builds and runs the query behind the debtors list, and works out its row colours and the
 * settings kept per login. A DebtorsChoice is completed by ApplyOptionsAndRights, turned into a
 * DebtorsStatement by LoadDebtors and executed by DebtorsList::Open; without the first step the
 * column and range flags keep their false defaults. Side, currency and date pick the source
 * procedure, and aliases make the result call the balance SALDO in each case. Whether a typed
 * condition is refused is decided while building, but acted on only in Open.
 */
#include "receivables/balance/DebtorsList.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/params/IniFile.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

#include <QRegularExpression>
#include <algorithm>

namespace receivables::debtors {

namespace {

// Reading and writing must use the same section, or saved settings would not be found again.
const QString kSection = QStringLiteral("FK");

// The contractor columns after the balances.
QString contractorColumns(const DebtorsChoice& c, bool withOptions) {
    // Each fragment begins with a comma, so the result can only follow a select list that already
    // has a column.
    QString s;
    if (withOptions && c.insuranceColumns) s += QStringLiteral(",WART_UMOWY,UBEZP");
    s += QStringLiteral(",MIEJSCE,ULICA,email,GRUPA,NIP,K_POCZTY,TELEFON,Blokada");
    if (withOptions && c.collateralColumn) s += QStringLiteral(",ZABEZP");
    return s;
}

// The select of the source table: side, currency, all or by date.
QString sourceSelect(const DebtorsChoice& c, fb::Params& p) {
    const bool both = c.side == 2;
    // Side 0 gives 1 and side 1 gives 2. For side 2 the value is not used, because the procedures
    // for both sides take no PROBR.
    const int robr = c.side + 1;
    // A name search gives 0 here; LoadDebtors narrows such a list with its LIKE condition.
    const int code = SearchedCode(c.search);
    // Values are added only on the path whose text names them, so the bound set matches the
    // placeholders. One side in PLN without a date, for instance, binds PKOD, PROBR and PARCH. A
    // new placeholder needs its value on the same path.
    if (!both) {
        if (!c.byDate()) p << std::pair{QStringLiteral("PKOD"), fb::Value(code)};
        p << std::pair{QStringLiteral("PROBR"), fb::Value(robr)};
        // A picker on the 10th with a first offset of 5 asks for the 15th. The list of both sides
        // binds the picker's date unchanged.
        if (c.byDate()) {
            // The one-side lists by date ask for what falls due by the picker plus the first offset.
            p << std::pair{QStringLiteral("PDATA"), fb::Value(c.date.addDays(c.firstOffset))};
            p << std::pair{QStringLiteral("PJAK"), fb::Value(c.payments)};
        }
        if (!c.currency && !c.byDate()) {
            p << std::pair{QStringLiteral("PARCH"), fb::Value(c.archive ? 1 : 0)};
            return QStringLiteral("Select KOD,NAZWA,SALDO,LIMIT_NAL") + contractorColumns(c, true) +
                   QStringLiteral(" FROM P_LDLUZNICY(:PKOD,:PROBR,:PARCH)");
        }
        if (!c.currency) {
            // Bound only here, since the currency call of the same procedure passes four arguments
            // and has no PDNI.
            p << std::pair{QStringLiteral("PDNI"), fb::Value(c.secondOffset)};
            return QStringLiteral("Select KOD,NAZWA,SALDO,LIMIT_NAL,DNI_ZWLOKI") +
                   contractorColumns(c, true) +
                   QStringLiteral(" FROM P_DLUG_TERMIN(:PDATA,:PROBR,0,:PJAK,:PDNI)");
        }
        // The currency lists select no LIMIT_NAL, so DebtorRowLook finds no limit there and gives
        // no blue text.
        if (!c.byDate())
            return QStringLiteral("Select KOD,NAZWA,SYM_WAL,SALDO") + contractorColumns(c, true) +
                   QStringLiteral(" FROM P_LWDLUZNICY(:PKOD,:PROBR)");
        return QStringLiteral("Select KOD,NAZWA,SYM_WAL,WSALDO AS SALDO,DNI_ZWLOKI") +
               contractorColumns(c, true) + QStringLiteral(" FROM P_DLUG_TERMIN(:PDATA,:PROBR,1,:PJAK)");
    }
    if (c.byDate())
        p << std::pair{QStringLiteral("PDATA"), fb::Value(c.date)};
    else
        p << std::pair{QStringLiteral("PKOD"), fb::Value(code)};
    if (!c.currency) {
        const QString columns = QStringLiteral("Select KOD,NAZWA,SALDO_ZAK,SALDO_SP,SALDO,LIMIT_NAL") +
                                contractorColumns(c, true);
        // Returns before PARCH is added, because the procedure by date has no such placeholder.
        if (c.byDate()) return columns + QStringLiteral(" FROM P_LDLUGPOTERM1(:PDATA,0)");
        p << std::pair{QStringLiteral("PARCH"), fb::Value(c.archive ? 1 : 0)};
        return columns + QStringLiteral(" FROM P_LDLUZNICY1(:PKOD,:PARCH)");
    }
    if (!c.byDate())
        return QStringLiteral("Select KOD,NAZWA,SYM_WAL,SALDO_ZAK,SALDO_SP,SALDO") +
               contractorColumns(c, false) + QStringLiteral(" FROM P_LWDLUZNICY1(:PKOD)");
    return QStringLiteral(
               "Select KOD,NAZWA,SYM_WAL,WSALDO_ZAK AS SALDO_ZAK,WSALDO_SP AS SALDO_SP,WSALDO AS SALDO") +
           contractorColumns(c, false) + QStringLiteral(" FROM P_LDLUGPOTERM1(:PDATA,1)");
}

// Writes the statement for an administrator to look at; a failure is no
// reason to stop the list.
void keepForAdministrator(const QString& file, const QString& sql) {
    // The directory and the file name are joined as they stand, with no separator added.
    core::writeFileAtomically(core::ParamStore().ProgramDir() + file, sql.toUtf8());
}

} // namespace

void ApplyOptionsAndRights(DebtorsChoice& c) {
    // Right P_215 restricts instead of permitting: a user who holds it loses the reserved range,
    // provided the profile option is on and the user is no administrator.
    c.insuranceColumns = core::UsesContractValueAndInsurance();
    c.collateralColumn = core::ShowsCollateralColumn();
    // The exemption follows the administrator flag, never the login's name.
    c.hideReservedRange = core::HidesReservedContractorRange() && !core::g().IsAdministrator &&
                          core::UserRightGranted(QStringLiteral("P_215"));
}

int SearchedCode(const QString& search) {
    const QString t = search.trimmed();
    // The first character decides between code and name: "012" gives 12, "Abc" gives 0.
    if (t.isEmpty() || !t.at(0).isDigit()) return 0;
    return static_cast<int>(core::StrToIntSafe(t));
}

bool IsNipSearch(const QString& search) {
    const QString t = search.trimmed();
    if (t.isEmpty()) return false;
    // A leading plus forces a tax number search for short texts: "+5" counts, a lone "+" does not.
    if (t.startsWith(u'+')) return t.size() > 1 && t.at(1).isDigit();
    // "12345" is still a contractor code, while "123456" and "12-3" are tax numbers.
    return t.at(0).isDigit() && (t.size() >= 6 || t.contains(u'-'));
}

QString NipSearchText(const QString& search) {
    QString t = search.trimmed();
    // Only a plus in front is dropped, but hyphens go wherever they stand: "+12-34" becomes
    // "1234".
    if (t.startsWith(u'+')) t.remove(0, 1);
    return t.remove(u'-');
}

QString CurrencyBalanceCondition(const QString& text) {
    // The lookbehind rejects a letter, digit, "_" or "$" before the word, so WSALDO is not
    // prefixed twice. Nothing is asked of what follows, so SALDO_ZAK becomes WSALDO_ZAK, the name
    // the both-sides procedure uses.
    static const QRegularExpression saldo(QStringLiteral("(?<![A-Za-z0-9_$])SALDO"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString s = text;
    return s.replace(saldo, QStringLiteral("WSALDO"));
}

DebtorsStatement LoadDebtors(const DebtorsChoice& c) {
    DebtorsStatement st;
    const QString inner = sourceSelect(c, st.params);
    // Taken before the conditions are added; the bound placeholders of the procedure are still in
    // it.
    st.withoutCondition = inner;

    QStringList parts;
    const QString search = c.search.trimmed();
    if (!search.isEmpty()) {
        if (search.at(0).isDigit()) {
            // The procedures by date take no code, so for them this condition alone narrows the
            // list to the contractor.
            parts << QStringLiteral("KOD=:SZUKKOD");
            st.params << std::pair{QStringLiteral("SZUKKOD"), fb::Value(SearchedCode(search))};
        } else {
            parts << QStringLiteral("(UPPER(NAZWA) LIKE :SZUK1 OR UPPER(NAZWA_SKR) LIKE :SZUK2)");
            // Upper case on both sides makes the search ignore case, and the percent signs find
            // the text anywhere in the name.
            const QString like = u'%' + search.toUpper() + u'%';
            st.params << std::pair{QStringLiteral("SZUK1"), fb::Value(like)};
            st.params << std::pair{QStringLiteral("SZUK2"), fb::Value(like)};
        }
    }
    if (c.nonZero) parts << QStringLiteral("SALDO<>0");
    if (c.threshold) {
        // The threshold itself is included: with 100, a balance of exactly 100 is listed.
        parts << QStringLiteral("SALDO>=:PROG");
        st.params << std::pair{QStringLiteral("PROG"), fb::Value(c.thresholdValue)};
    }
    QString typed = c.condition.trimmed();
    if (!typed.isEmpty()) {
        st.typed = true;
        // Renamed before the check below, so the text that is checked is the text that would run.
        if (c.currency && c.byDate()) typed = CurrencyBalanceCondition(typed);
        // The typed text stays one expression in parentheses of its own; the
        // line break ends a line comment before the closing parenthesis.
        st.refusal = core::TypedConditionRefusal(typed);
        st.refused = !st.refusal.isEmpty();
        // Added even when refused, because Open logs the complete statement; st.refused is what
        // keeps it from running.
        parts << u'(' + typed + QStringLiteral("\n)");
    }
    QString sql = inner;
    if (!parts.isEmpty()) sql += QStringLiteral(" Where ") + parts.join(QStringLiteral(" AND "));
    // The reserved range is a condition of the outer query, around whatever the list selects.
    st.sql = QStringLiteral("Select * FROM (") + sql + QStringLiteral(") L");
    // Both ends are hidden: 9999 and 15000 stay, 10000 and 14999 go.
    if (c.hideReservedRange) st.sql += QStringLiteral(" Where (L.KOD<10000 OR L.KOD>14999)");
    // Column 1 is KOD in each of the source selects, so the list is ordered by contractor code.
    st.sql += QStringLiteral(" Order by 1");
    return st;
}

DebtorsList::DebtorsList(fb::Database& db) : db_(db), list_(db) {}

bool DebtorsList::Open(const DebtorsStatement& st, int code) {
    // Closing first means that each early return below leaves no earlier list on show.
    Close();
    // Kept before the refusal is looked at, so an administrator also finds a refused statement in
    // the file.
    if (core::g().IsAdministrator) {
        keepForAdministrator(QStringLiteral("wi.sql"), st.withoutCondition);
        keepForAdministrator(QStringLiteral("wiq.sql"), st.sql);
    }
    if (st.typed) {
        core::TdmBazaFB& dm = core::dmBazaFB();
        if (st.refused) {
            // Logged all the same: the change log keeps what was typed.
            try {
                // A failure to log is swallowed so that the operator still sees the refusal.
                core::LogLongText(dm, QStringLiteral("Lista dłużników"), st.sql);
            } catch (const fb::Error&) {
            }
            core::interaction().message(st.refusal, QString(), core::MsgIcon::Error);
            return false;
        }
        // A typed statement has to pass this call before the list opens it; false ends here with
        // the list closed.
        if (!core::RunTypedStatement(dm, QStringLiteral("Lista dłużników"), st.sql, st.params, {}))
            return false;
    }
    // An error leaves the list closed without a message.
    if (!list_.open(st.sql, st.params)) return false;
    data::DataSet& ds = list_.dataSet();
    core::FormatFields(ds);
    // The widths are set after FormatFields so that they have the last word; columns absent from
    // the chosen select are skipped.
    for (const char* name : {"NAZWA", "ULICA"})
        if (data::Field* f = ds.findField(QString::fromLatin1(name))) f->displayWidth = 40;
    if (data::Field* f = ds.findField(QStringLiteral("SALDO"))) f->displayWidth = 12;
    // The answer is ignored: a contractor who is not listed does not make the opening fail. Code 0
    // asks for no position.
    if (code != 0) LocateCode(code);
    return true;
}

bool DebtorsList::LocateCode(int code) {
    if (!list_.dataSet().active()) return false;
    return list_.dataSet().locate(QStringLiteral("KOD"), {fb::Value(code)});
}

// The text colour is overwritten by each later test, so the order is the precedence: blue, then
// red, then magenta. A limit of 1000 with a balance of 1500 gives blue; BLOKADA 1 turns it red;
// with longDelays on, 50 days of delay turn it magenta. The background is independent of these.
RowLook DebtorRowLook(const data::DataSet& ds, int row, bool collateral, bool longDelays) {
    RowLook look;
    // Gives null for a column the current select lacks, which lets one function serve all the
    // list's variants.
    auto value = [&](const char* name) -> const fb::Value* {
        const int f = ds.fieldIndex(QString::fromLatin1(name));
        return f < 0 ? nullptr : &ds.valueAt(row, f);
    };
    const fb::Value* limit = value("LIMIT_NAL");
    const fb::Value* saldo = value("SALDO");
    if (limit && saldo && !limit->isNull() && !saldo->isNull()) {
        const core::Money l = limit->toMoney();
        // A limit of zero or less is not compared, and a balance equal to the limit is not over
        // it.
        if (l > core::Money() && l < saldo->toMoney()) look.text = QColor(Qt::blue);
    }
    if (const fb::Value* b = value("BLOKADA"); b && b->toInt() == 1) look.text = QColor(Qt::red);
    if (collateral)
        if (const fb::Value* z = value("ZABEZP"); z && z->toInt() == 99) look.text = QColor(Qt::magenta);
    if (longDelays)
        if (const fb::Value* d = value("DNI_ZWLOKI"); d && !d->isNull() && d->toInt() >= 50)
            look.text = QColor(Qt::magenta);
    if (const fb::Value* e = value("EMAIL"); e && !e->toString().trimmed().isEmpty())
        look.background = QColor(Qt::yellow);
    return look;
}

DebtorsSettings ReadDebtorsSettings(const QString& login) {
    core::TParam& p = core::ParamStore();
    DebtorsSettings s;
    QVariant v;
    p.ReadLocationValue(login, QStringLiteral("bilans"), kSection, true, core::KindBoolean, v);
    s.nonZero = v.toBool();
    p.ReadLocationValue(login, QStringLiteral("bilansAkt"), kSection, false, core::KindBoolean, v);
    s.activeOnly = v.toBool();
    p.ReadLocationValue(login, QStringLiteral("bilansTerm"), kSection, 0, core::KindInteger, v);
    // Clamped to the values sourceSelect tells apart: a stored 7 becomes 2 and -1 becomes 0. The
    // side below is treated alike, while lastTemplate is taken as stored.
    s.payments = std::clamp(v.toInt(), 0, 2);
    p.ReadLocationValue(login, QStringLiteral("bilansZS"), kSection, 0, core::KindInteger, v);
    s.side = std::clamp(v.toInt(), 0, 2);
    p.ReadLocationValue(login, QStringLiteral("bilansLastInfo"), kSection, 0, core::KindInteger, v);
    s.lastTemplate = v.toInt();
    return s;
}

// Names, section and kinds must stay the same as in ReadDebtorsSettings. Values are written
// unclamped, since the reading limits them.
void WriteDebtorsSettings(const QString& login, const DebtorsSettings& s) {
    core::TParam& p = core::ParamStore();
    p.WriteLocationValue(login, QStringLiteral("bilans"), kSection, s.nonZero, core::KindBoolean);
    p.WriteLocationValue(login, QStringLiteral("bilansAkt"), kSection, s.activeOnly, core::KindBoolean);
    p.WriteLocationValue(login, QStringLiteral("bilansTerm"), kSection, s.payments, core::KindInteger);
    p.WriteLocationValue(login, QStringLiteral("bilansZS"), kSection, s.side, core::KindInteger);
    p.WriteLocationValue(login, QStringLiteral("bilansLastInfo"), kSection, s.lastTemplate,
                         core::KindInteger);
}

QString ActiveContractorsCondition() {
    // As a DebtorsChoice condition it takes the same path as typed text, refusal check included.
    // It does not contain SALDO, so CurrencyBalanceCondition leaves it unchanged.
    return QStringLiteral("kod in (select kod from kartod where nieaktywny=0)");
}

} // namespace receivables::debtors
