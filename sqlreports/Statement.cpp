/*
 * Turns a report's SQL text into a statement that can run, in two passes over the same macros.
 * AskPrompts searches the upper-cased text, asks through a Prompter for what the macros need and
 * fills PromptValues; BuildStatement then walks the text line by line and puts those answers in.
 * Both need a RunContext, which supplies the proposed dates and years, the years in table names
 * and the period. Conditions, years and the percentage become statement text, while dates,
 * registers, warehouses and the search text stay parameters. The two title functions expand the
 * same answers for display.
 */
#include "sqlreports/Statement.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

namespace sqlreports {

namespace {

// A list prompt: the macro that asks it, the macro its condition replaces,
// the list, and the column of the condition.
struct ListMacro {
    // Differs from replaces in one row: ":LOPERATOR" is detected by its shorter start ":LOPER",
    // but the condition is stored under the full macro so that no "ATOR" is left behind in the
    // line.
    const char* ask;
    const char* replaces;
    const char* caption;
    const char* listSql; // "%1" stands for the year of the active month
    const char* column;
    // True writes each code as a quoted literal; false writes it bare, and then it must pass
    // isInteger.
    bool quoted;
    const char* question = nullptr; // asked first: all, or chosen from the list
    // Takes the codes from chooseContractors instead of a list query, so listSql is empty in such
    // a row.
    bool contractors = false;
};

// The rows are asked in this order. Each replaces value must also stand in kConditionOrder of
// BuildStatement, or the answer is collected but never reaches the statement.
const ListMacro kLists[] = {
    {":LGRK", ":LGRK", "Dokonaj wyboru grup kontrahentów", "Select grupa,nazwa from grupyk ORDER by 1 ",
     "GRUPA", true},
    {":LMAG", ":LMAG", "Dokonaj wyboru magazynów",
     "Select Kierunek,Nazwa from KIERUNKI Where WSK='M' ORDER by KIERUNEK ", "MAGAZYN", true},
    {":LKIER", ":LKIER", "Dokonaj wyboru kierunku", "Select Kierunek,Nazwa from KIERUNKI ORDER by KIERUNEK ",
     "KIERUNEK", true},
    {":LTRASA", ":LTRASA", "Dokonaj wyboru trasy", "Select TRASA,Nazwa from TRASY ORDER by TRASA ", "TRASA",
     false},
    {":LGRAS", ":LGRAS", "Dokonaj wyboru grup asortymentowych",
     "Select GRUPA,Nazwa\nfrom GRUPYAS\nWHERE GRUPA<>'-11'\nORDER by GRUPA ", "GRUPA_AS", true,
     "Jakie grupy asortymentowe wybrać ?"},
    {":LGR2AS", ":LGR2AS", "Dokonaj wyboru grup asortymentowych",
     "Select GRUPA2,Nazwa\nfrom GRUPYAS2\nWHERE GRUPA2<>'-11'\nORDER by GRUPA2 ", "GRUPA2", true,
     "Jakie grupy asortymentowe 2 wybrać ?"},
    {":LKGRAS", ":LKGRAS", "Dokonaj wyboru grup asortymentowych",
     "Select GRUPA,Nazwa\nfrom GRUPYAS\nWHERE GRUPA<>'-11'\nORDER by GRUPA ", "GRUPA", true,
     "Jakie grupy asortymentowe wybrać ?"},
    {":LKD", ":LKD", "Dokonaj wyboru kanału dystrybucji",
     "Select KOD,Nazwa from SLOW_KART WHERE TYP=1 ORDER by KOD ", "KAN_DYSTR", false},
    {":LREGION", ":LREGION", "Dokonaj wyboru regionu",
     "Select KOD,Nazwa from SLOW_KART WHERE TYP=2 ORDER by KOD ", "REGION", false},
    {":LAS", ":LAS", "Dokonaj wyboru asortymentów",
     "Select ASORT,Nazwa,GRUPA\nFROM KARTAS%1\nWHERE ASort>'-1'\nORDER by 1 ", "ASORT", true},
    {":LOPER", ":LOPERATOR", "Dokonaj wyboru operatorów",
     "Select LOGUZ,Nazwisko,Imie from MYUSERS WHERE TYP=0 ORDER by 1 ", "OPERATOR", true},
    {":LREJS", ":LREJS", "Dokonaj wyboru rejestru",
     "Select Rej,Nazwa from REJESTRY \nWhere typ like 'S%'\n Order by REJ ", "REJ", false},
    {":LREJZ", ":LREJZ", "Dokonaj wyboru rejestru",
     "Select Rej,Nazwa from REJESTRY \nWhere typ like 'Z%'\n Order by REJ ", "REJ", false},
    {":LREJK", ":LREJK", "Dokonaj wyboru rejestru",
     "Select Rej,Nazwa from REJESTRY \nWhere typ like 'K%'\n Order by REJ ", "REJ", false},
    {":LREJW", ":LREJW", "Dokonaj wyboru rejestru", "Select Rej,Nazwa from REJESTRY \n Order by REJ ", "REJ",
     false},
    {":LKONTR", ":LKONTR", "Dokonaj wyboru kontrahentów", "", "KOD", false, "Jakich kontrahentów wybrać ?",
     true},
};

// The condition "all" of a question, by column.
QString allCondition(const ListMacro& m) {
    // KOD is compared as a number, in line with its unquoted codes. Under either form a row with
    // NULL in the column fails the comparison, even though the answer was "all".
    if (m.contractors) return QStringLiteral("KOD<>0");
    return QString::fromLatin1(m.column) + QStringLiteral("<>'YYY'");
}

bool isFourDigitYear(const QString& s) {
    static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
    return year.match(s).hasMatch();
}

bool isInteger(const QString& s) {
    // Eighteen digits at most keep the value within a signed 64-bit integer. Blanks are not
    // accepted, so the caller trims first.
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]{1,18}$"));
    return integer.match(s).hasMatch();
}

QString numberText(double v) {
    QString s = QString::number(v, 'f', 6);
    // Testing for the point stops the cutting at the whole number: 80 goes from "80.000000"
    // through "80." to "80" and never to "8", while 12.5 stops at "12.5".
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s;
}

// The alias of a column in the text: the character before the first "." +
// column, and a point; empty when the text does not name it so.
QString aliasPrefix(const QString& upperText, const QString& column) {
    const qsizetype at = upperText.indexOf(u'.' + column);
    // Covers both -1 (not found) and 0 (no character before the point). With "K.GRUPA" in the text
    // and GRUPA as the column, the result is "K.".
    if (at <= 0) return {};
    return upperText.mid(at - 1, 1) + u'.';
}

// The condition of chosen codes, or nullopt (after a message) when a code
// that stands unquoted is no integer.
std::optional<QString> codesCondition(const QStringList& codes, const QString& column, bool quoted) {
    QStringList parts;
    for (const QString& raw : codes) {
        if (quoted) {
            parts << column + QStringLiteral("='") + QString(raw).replace(u'\'', QStringLiteral("''")) +
                         u'\'';
        } else {
            const QString code = raw.trimmed();
            if (!isInteger(code)) {
                core::interaction().message(QStringLiteral("Kod \"%1\" nie jest liczbą całkowitą.").arg(code),
                                            QString(), core::MsgIcon::Error);
                return std::nullopt;
            }
            parts << column + u'=' + code;
        }
    }
    // The parentheses keep the OR chain together beside a neighbouring AND: codes 12 and 15 on
    // K.KOD give "(K.KOD=12 OR K.KOD=15)". An empty list would give "()", so AskPrompts turns that
    // away before calling.
    return u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

// The value padded with blanks to the macro's length.
QString padded(const QString& value, const QString& macro) {
    // The year "2024" put in for ":PROK1" gets two blanks to fill six characters; a value longer
    // than the macro goes in whole and moves the rest of the line.
    return value.size() < macro.size() ? value.leftJustified(macro.size(), u' ') : value;
}

// Replaces the first occurrence of macro in line.
void replaceFirst(QString& line, const QString& macro, const QString& value, bool pad = true) {
    const qsizetype at = line.indexOf(macro);
    if (at < 0) return;
    line.replace(at, macro.size(), pad ? padded(value, macro) : value);
}

// Where the quoted text around position at of line starts and ends (the
// quotes' positions); nullopt when at lies outside quotes.
std::optional<std::pair<qsizetype, qsizetype>> quotedAround(const QString& line, qsizetype at) {
    // Holds the position of the opening quote while the scan is inside a literal, and -1 outside
    // one.
    qsizetype open = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) != u'\'') continue;
        if (open < 0) {
            open = i;
        } else if (i + 1 < line.size() && line.at(i + 1) == u'\'') {
            // A doubled apostrophe is part of the literal, so its second half is skipped and the
            // literal stays open.
            ++i;
        } else {
            if (open < at && at < i) return std::make_pair(open, i);
            open = -1;
        }
        // Once the scan is past at and outside a literal, no later literal can enclose it.
        if (open < 0 && i > at) break;
    }
    return std::nullopt;
}

// The search text of the first :TEKST% (else :TEKST) of the line as a bound
// parameter: a macro inside a quoted text turns the whole quoted text into
// the parameter, its other characters kept.
void bindSearchText(QString& line, const QString& text, int& counter, fb::Params& params) {
    // The longer form is tried first because ":TEKST" is also the start of ":TEKST%"; matching the
    // short one would leave a stray "%" behind an unquoted parameter.
    QString macro = QStringLiteral(":TEKST%");
    QString value = text + u'%';
    qsizetype at = line.indexOf(macro);
    if (at < 0) {
        macro = QStringLiteral(":TEKST");
        value = text;
        at = line.indexOf(macro);
    }
    if (at < 0) return;
    // Each use gets its own name, since the text around the macro, and so the value, may differ
    // from line to line. The new name itself begins with ":TEKST", so a second call on the same
    // line would match it again.
    const QString name = QStringLiteral("TEKST_%1").arg(++counter);
    if (const auto quoted = quotedAround(line, at)) {
        const auto [open, close] = *quoted;
        // With the answer "abc", "A LIKE 'X:TEKST%'" has its quotes at 7 and 16 and the macro at
        // 9, so inAt is 1. The line becomes "A LIKE :TEKST_1" and the parameter holds "Xabc%".
        QString inner = line.mid(open + 1, close - open - 1);
        const qsizetype inAt = at - open - 1;
        // Doubled apostrophes are made single again because a bound value is not read as an SQL
        // literal. The answer itself is joined in untouched.
        inner = inner.left(inAt).replace(QStringLiteral("''"), QStringLiteral("'")) + value +
                inner.mid(inAt + macro.size()).replace(QStringLiteral("''"), QStringLiteral("'"));
        line.replace(open, close - open + 1, u':' + name);
        params.append({name, inner});
    } else {
        line.replace(at, macro.size(), u':' + name);
        params.append({name, value});
    }
}

} // namespace

RunContext CurrentContext() {
    RunContext c;
    c.today = QDate::currentDate();
    const QString month = core::g().ActiveMonth;
    c.monthFirst = core::PeriodFirstDate(month);
    c.monthLast = core::PeriodLastDate(month);
    // Kept apart from fiscalYear: this one completes the MAGA and KARTAS table names, the fiscal
    // year the FK_ ones.
    c.monthYear = month.right(4);
    c.fiscalYear = core::GetActiveYear();
    c.period = core::ActivePeriod();
    return c;
}

std::optional<QString> Prompter::input(const QString& caption, const QString& prompt,
                                       const QString& proposal) {
    return core::interaction().inputBox(caption, prompt, proposal);
}

int Prompter::allOrChosen(const QString& text, const QStringList& buttons) {
    return core::interaction().choice(QStringLiteral("Twój wybór "), text, buttons, -1);
}

void OpenListQuery(data::DataSet& ds, fb::Transaction& tr, const QString& listSql) {
    // The dataset is closed before its database, transaction and statement are exchanged.
    ds.close();
    ds.setDatabase(&tr.database(), &tr);
    ds.setSql(listSql.split(u'\n'));
    ds.open();
}

QString UpperAscii(const QString& text) {
    QString out = text;
    // Changes only a to z, one character for one, so the text keeps its length and letters such as
    // "ł" stay as written.
    for (QChar& ch : out)
        if (ch >= u'a' && ch <= u'z') ch = QChar(ch.unicode() - 32);
    return out;
}

bool AskPrompts(const QString& text, const RunContext& ctx, Prompter& prompter, PromptValues& v) {
    // Searching the upper-cased copy finds macros typed in any case. The leading colon keeps
    // similar ones apart: ":LMAG" does not contain ":MAG".
    const QString t = UpperAscii(text);
    auto has = [&](const char* macro) { return t.contains(QString::fromLatin1(macro)); };
    auto askYear = [&](const QString& caption, const QString& prompt, const QString& proposal,
                       QString& out) -> bool {
        const std::optional<QString> a = prompter.input(caption, prompt, proposal);
        if (!a) return false;
        if (!isFourDigitYear(a->trimmed())) {
            core::interaction().message(QStringLiteral("Rok musi składać się z czterech cyfr."), QString(),
                                        core::MsgIcon::Error);
            return false;
        }
        out = a->trimmed();
        return true;
    };

    if (has(":PD1") && has(":PD2")) {
        v.from = ctx.monthFirst;
        // Proposes the period up to today, but not beyond the active month: for June, 12 June
        // gives 12 June and 10 July gives 30 June.
        v.to = ctx.today > ctx.monthLast ? ctx.monthLast : ctx.today;
        if (!prompter.askPeriod(v.from, v.to)) return false;
    } else if (has(":PD1") || has(":PD2")) {
        v.from = ctx.today;
        if (!prompter.askDate(v.from)) return false;
        // One date answers whichever of the two macros is present, and both fields are set so that
        // the titles can use either.
        v.to = v.from;
    }
    const int activeYear = ctx.monthYear.toInt();
    if (has(":PROK1")) {
        if (has(":PROK2")) {
            // With two years to compare, the first is proposed as the year before the active one,
            // for example 2023 beside 2024; alone, it is proposed as the active year.
            if (!askYear(QStringLiteral("Jaki pierwszy rok ?"), QStringLiteral("Pierwszy rok"),
                         QString::number(activeYear - 1), v.year1))
                return false;
        } else if (!askYear(QStringLiteral("Analizowany rok ?"), QStringLiteral("Analizowany rok"),
                            ctx.monthYear, v.year1)) {
            return false;
        }
    }
    if (has(":PROK2") &&
        !askYear(QStringLiteral("Jaki drugi rok ?"), QStringLiteral("Drugi rok"), ctx.monthYear, v.year2))
        return false;
    if (has(":PPROCENT")) {
        v.percent = 80;
        const std::optional<QString> a = prompter.input(
            QStringLiteral("Jaki procent ?"), QStringLiteral("Jakie procent ?"), QStringLiteral("80"));
        if (!a) return false;
        bool ok = false;
        const double p = QString(*a).replace(u',', u'.').trimmed().toDouble(&ok);
        if (!ok) {
            core::interaction().message(QStringLiteral("Procent musi być liczbą."), QString(),
                                        core::MsgIcon::Error);
            return false;
        }
        v.percent = p;
    }
    if (has(":TEKST")) {
        const std::optional<QString> a =
            prompter.input(QStringLiteral("Jaki tekst ?"), QStringLiteral("Tekst do wyszukania"), QString());
        if (!a) return false;
        v.text = *a;
    }
    for (const auto& [macro, kind] :
         {std::pair{":REJ", "W"}, std::pair{":SREJ", "S"}, std::pair{":ZREJ", "Z"}}) {
        if (!has(macro)) continue;
        const int reg = prompter.chooseRegister(QString::fromLatin1(kind));
        if (reg < 0) return false;
        v.registerNo = reg; // the three share the register chosen last
    }
    if (has(":MAG")) {
        v.warehouse = prompter.chooseWarehouse(QStringLiteral("M"));
        if (v.warehouse.isEmpty()) return false;
    }
    if (has(":KIER")) {
        v.direction = prompter.chooseWarehouse(QStringLiteral("W"));
        if (v.direction.isEmpty()) return false;
    }
    for (const ListMacro& m : kLists) {
        if (!has(m.ask)) continue;
        const QString column = QString::fromLatin1(m.column);
        const QString prefix = aliasPrefix(t, column);
        if (m.question) {
            const QStringList buttons =
                m.contractors
                    ? QStringList{QStringLiteral(" &1 Wszystkich"), QStringLiteral(" &2 Wybranych z listy")}
                    : QStringList{QStringLiteral(" &1 Wszystkie"), QStringLiteral(" &2 Wybrane z listy")};
            // Only the second button (index 1) opens the list; any other answer, a closed
            // question's -1 included, stores the "all" condition.
            if (prompter.allOrChosen(QString::fromUtf8(m.question), buttons) != 1) {
                v.conditions[QString::fromLatin1(m.replaces)] = u'(' + prefix + allCondition(m) + u')';
                continue;
            }
        }
        const QStringList codes =
            m.contractors ? prompter.chooseContractors()
                          : prompter.chooseCodes(
                                QString::fromUtf8(m.caption),
                                QString::fromLatin1(m.listSql).replace(QStringLiteral("%1"), ctx.monthYear));
        // An empty choice ends the run instead of being taken as "all".
        if (codes.isEmpty()) return false;
        const std::optional<QString> condition = codesCondition(codes, prefix + column, m.quoted);
        if (!condition) return false;
        v.conditions[QString::fromLatin1(m.replaces)] = *condition;
    }
    if (has(":NR_MOD")) {
        const std::optional<QString> a =
            prompter.input(QStringLiteral("Nr modułu ?"), QStringLiteral("Nr modułu"), {});
        if (!a) return false;
        const QString prefix = aliasPrefix(t, QStringLiteral("NR_MOD"));
        // An empty answer means every module, while a cancelled box has already ended the run
        // above. The answer goes in as a literal, hence the doubled apostrophes.
        v.conditions[QStringLiteral(":NR_MOD")] =
            a->isEmpty() ? prefix + QStringLiteral("NR_MOD<>'XXX'")
                         : prefix + QStringLiteral("NR_MOD='") +
                               QString(*a).replace(u'\'', QStringLiteral("''")) + u'\'';
    }
    return true;
}

BuiltStatement BuildStatement(const QString& text, const PromptValues& v, const RunContext& ctx) {
    BuiltStatement out;
    int counter = 0;
    // These years become part of table names, which cannot be bound as parameters, so they must be
    // four digits. If either is not, all three table markers stay as they are.
    const bool yearsUsable = isFourDigitYear(ctx.monthYear) && isFourDigitYear(ctx.fiscalYear);
    // Line ends are unified first so that no carriage return stays at the end of a line. The split
    // matters to the result, as replaceFirst works once per line and macro.
    QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    static const char* const kConditionOrder[] = {
        ":LGRK", ":LMAG",  ":NR_MOD", ":LKIER",  ":LKONTR", ":LREJS",   ":LREJZ",     ":LREJK", ":LREJW",
        ":LAS",  ":LGRAS", ":LGR2AS", ":LKGRAS", ":LTRASA", ":LREGION", ":LOPERATOR", ":LKD"};
    for (QString& line : lines) {
        // Upper-casing comes before the answers go in, so chosen codes and the search text keep
        // their own case while literals written in the report are raised.
        line = UpperAscii(line);
        if (yearsUsable) {
            replaceFirst(line, QStringLiteral("MAGA2%"), QStringLiteral("MAGA") + ctx.monthYear);
            replaceFirst(line, QStringLiteral("KARTAS2%"), QStringLiteral("KARTAS") + ctx.monthYear);
            replaceFirst(line, QStringLiteral("FK_2%"), QStringLiteral("FK_") + ctx.fiscalYear);
        }
        // Holds the replaces values of kLists and ":NR_MOD". Macros that were not asked have no
        // entry in conditions and are passed over.
        for (const char* macro : kConditionOrder) {
            const QString m = QString::fromLatin1(macro);
            if (v.conditions.contains(m)) replaceFirst(line, m, v.conditions.value(m));
        }
        // Checked again here because the year goes in as plain text; an unanswered, empty year
        // leaves its macro standing.
        if (isFourDigitYear(v.year1)) replaceFirst(line, QStringLiteral(":PROK1"), v.year1);
        if (isFourDigitYear(v.year2)) replaceFirst(line, QStringLiteral(":PROK2"), v.year2);
        if (line.contains(QStringLiteral(":PPROCENT")))
            replaceFirst(line, QStringLiteral(":PPROCENT"), numberText(v.percent));
        bindSearchText(line, v.text, counter, out.params);
    }
    out.sql = lines.join(u'\n');

    // Parsed only after all replacements, so the names are those left in the final text. Just
    // these are bound below; the TEKST_ parameters were already added line by line.
    const QStringList names = fb::parseNamedParams(out.sql).names;
    auto bindIf = [&](const char* name, const fb::Value& value) {
        const QString n = QString::fromLatin1(name);
        if (names.contains(n)) out.params.append({n, value});
    };
    bindIf("PD1", v.from);
    bindIf("PD2", v.to);
    bindIf("PROKMC", ctx.period);
    // All three names receive the same registerNo, whichever prompt set it.
    for (const char* reg : {"REJ", "SREJ", "ZREJ"})
        bindIf(reg, v.registerNo);
    bindIf("MAG", v.warehouse);
    bindIf("KIER", v.direction);
    return out;
}

QString ExpandChartTitle(const QString& title, const PromptValues& v, const RunContext& ctx) {
    QString t = title;
    // The search is case-sensitive, unlike in the statement. A date that was never asked is
    // invalid and formats as an empty string, so its macro vanishes from the title.
    t.replace(QStringLiteral(":PD1"), v.from.toString(QStringLiteral("dd.MM.yyyy")));
    t.replace(QStringLiteral(":PD2"), v.to.toString(QStringLiteral("dd.MM.yyyy")));
    t.replace(QStringLiteral(":PROKMC"), ctx.period);
    t.replace(QStringLiteral(":PROK1"), v.year1);
    t.replace(QStringLiteral(":PROK2"), v.year2);
    return t;
}

QString ExpandTitle(const QString& title, const PromptValues& v, const RunContext& ctx) {
    QString t = ExpandChartTitle(title, v, ctx);
    t.replace(QStringLiteral(":PPROCENT"), numberText(v.percent) + QStringLiteral(" %"));
    // Replaced last, so that a macro typed into the search text is shown as typed and not
    // expanded.
    t.replace(QStringLiteral(":TEKST"), v.text);
    return t;
}

} // namespace sqlreports
