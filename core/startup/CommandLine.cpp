/*
 * Splits the program's arguments into two forms kept in the globals: up to six positional fields,
 * and a list of upper-case NAME=VALUE entries cut out of the joined text. LoadCommandLine has to
 * run first, because CommandLineOption and ReadStationNumber read what it stored. The word
 * functions below serve the option list; they number words and positions from 1, so that 0 can
 * mean "not found".
 */
#include "core/startup/CommandLine.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"

namespace core {

QString JoinCommandLine(const QStringList& params) {
    return params.join(u' ');
}

int CountDelimiters(const QString& text, const QSet<QChar>& delimiters) {
    int n = 0;
    for (QChar c : text)
        if (delimiters.contains(c)) ++n;
    return n;
}

// A run of delimiters counts as one gap, so empty words do not exist. In "-A 5 -B 6" with '-' as
// the delimiter, word 2 starts at index 6 and the answer is 7. An n below 1 or beyond the last
// word gives 0.
int WordPosition(int n, const QString& text, const QSet<QChar>& delimiters) {
    int count = 0;
    qsizetype i = 0;
    const qsizetype len = text.size();
    while (i < len) {
        while (i < len && delimiters.contains(text[i]))
            ++i;
        if (i >= len) break;
        if (++count == n) return static_cast<int>(i + 1);
        while (i < len && !delimiters.contains(text[i]))
            ++i;
    }
    return 0;
}

QString ExtractWord(int n, const QString& text, const QSet<QChar>& delimiters) {
    int pos = WordPosition(n, text, delimiters);
    if (pos == 0) return {};
    qsizetype i = pos - 1;
    qsizetype j = i;
    while (j < text.size() && !delimiters.contains(text[j]))
        ++j;
    return text.mid(i, j - i);
}

QStringList BuildCommandLineOptions(const QString& joined) {
    static const QSet<QChar> optionDelims{u'-', u'/'};
    static const QSet<QChar> blank{u' '};
    QStringList out;
    // The number of delimiters is the upper limit of the loop, not the number of words: for "--X"
    // it is 2, and the second ExtractWord comes back empty.
    const int count = CountDelimiters(joined, optionDelims);
    for (int i = 1; i <= count; ++i) {
        const QString word = ExtractWord(i, joined, optionDelims).trimmed();
        const QString name = ExtractWord(1, word, blank).trimmed();
        // Only the first two blank-separated words of a piece are used. An option without a value,
        // "-X", becomes "X=", which CommandLineOption answers with an empty string, the same as
        // for a missing option.
        const QString value = ExtractWord(2, word, blank).trimmed();
        out << (name + u'=' + value).toUpper();
    }
    return out;
}

void LoadCommandLine(const QStringList& params) {
    Globals& gl = g();
    gl.InputParams = TParamWejProg{};
    // The order of these pointers is the order of the positional parameters; parameters after the
    // sixth reach only the joined text.
    QString* fields[] = {&gl.InputParams.Mode,   &gl.InputParams.UserName, &gl.InputParams.Password,
                         &gl.InputParams.Param4, &gl.InputParams.Param5,   &gl.InputParams.Param6};
    for (int i = 0; i < std::min<int>(static_cast<int>(params.size()), 6); ++i)
        *fields[i] = params[i];
    if (qEnvironmentVariableIsSet("ZORV_HASLO")) {
        const QString password = qEnvironmentVariable("ZORV_HASLO");
        // Programs this one starts do not inherit it.
        qunsetenv("ZORV_HASLO");
        if (!gl.InputParams.UserName.isEmpty() && gl.InputParams.Password.isEmpty())
            gl.InputParams.Password = password;
    }
    gl.JoinedCommandLine = JoinCommandLine(params);
    gl.CommandLineOptionList = BuildCommandLineOptions(gl.JoinedCommandLine);
}

void WipePasswordArgument(int argc, char** argv) {
    constexpr int kPasswordIndex = 3; // program, mode, user name, password
    // With fewer than four entries there is no password argument to overwrite.
    if (argc <= kPasswordIndex || !argv || !argv[kPasswordIndex]) return;
    char* p = argv[kPasswordIndex];
    // volatile: the compiler may not drop stores to memory it thinks nobody reads again.
    for (volatile char* c = p; *c; ++c)
        *c = 0;
}

QString CommandLineOption(const QString& name) {
    // The '=' is part of the prefix so that a name does not match a longer one: "NR" does not find
    // "NRKOMPUTERA=5". The first matching entry wins.
    const QString prefix = name.toUpper() + u'=';
    for (const QString& entry : g().CommandLineOptionList)
        if (entry.startsWith(prefix, Qt::CaseInsensitive)) return entry.mid(prefix.size());
    return {};
}

void ShowDatabasePathWindow() {
    OpenMenuWindow(QStringLiteral("TfmInicPthBaza"));
}

bool ReadStationNumber() {
    TParam& p = ParamStore();
    if (p.ReadIniString(QStringLiteral("SciezkaDoBazy"), QString()).isEmpty()) ShowDatabasePathWindow();

    QString value = CommandLineOption(QStringLiteral("NrKomputera")).trimmed();
    const QString mode = g().InputParams.Mode;
    if (value.isEmpty() && (mode == QStringLiteral("FAKTURA") || mode == QStringLiteral("DRFA")))
        value = QStringLiteral("1");
    if (value.isEmpty()) {
        // A variable that is set but empty also skips the question; the conversion below then
        // fails and the start is refused.
        if (qEnvironmentVariableIsSet("NrKomputera")) {
            value = qEnvironmentVariable("NrKomputera").left(255);
        } else {
            value = QStringLiteral("1");
            auto answer = interaction().inputBox(QStringLiteral("ZORV "),
                                                 QStringLiteral("Podaj numer komputera"), value);
            // A cancelled question leaves the proposed "1" in force, while an empty answer or "0"
            // refuses the start.
            if (answer) {
                if (answer->isEmpty() || *answer == QStringLiteral("0")) return false;
                value = *answer;
            }
        }
    }
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    if (!ok) return false;
    // 199 is the highest number accepted. A value of -1 passes here, and RunProgram then ends
    // without a message.
    if (number >= 200) {
        interaction().message(QStringLiteral("Numer komputera musi byc < 200"));
        return false;
    }
    p.StationNumber = number;
    return true;
}

} // namespace core
