/*
 * Writes money amounts in words, in Polish and in English. The Polish text is built from the
 * lowest group of three digits upwards: words are put in front of the first line, new lines are
 * opened above it, and RewrapWordLines finally fills the lines. The English text reads seven fixed
 * digit positions from left to right into a single string. Both drop the sign.
 */
#include "core/texts/AmountInWords.h"

#include <array>

namespace core {

namespace {

// The word tables are indexed by the digit itself, and the empty entry at 0 makes a zero digit
// silent.
const std::array<const char*, 10> kUnits = {"",     "jeden", "dwa",    "trzy",  "cztery",
                                            "pięć", "sześć", "siedem", "osiem", "dziewięć"};
const std::array<const char*, 10> kTens = {"",
                                           "dziesięć",
                                           "dwadzieścia",
                                           "trzydzieści",
                                           "czterdzieści",
                                           "pięćdziesiąt",
                                           "sześćdziesiąt",
                                           "siedemdziesiąt",
                                           "osiemdziesiąt",
                                           "dziewięćdziesiąt"};
const std::array<const char*, 10> kHundreds = {"",        "sto",      "dwieście",  "trzysta",  "czterysta",
                                               "pięćset", "sześćset", "siedemset", "osiemset", "dziewięćset"};
// Indexed by the last digit, 1 for eleven to 9 for nineteen. Ten comes from kTens, unlike the
// English table, where index 0 is "Ten".
const std::array<const char*, 10> kTeens = {
    "",           "jedenaście", "dwanaście",    "trzynaście",  "czternaście",
    "piętnaście", "szesnaście", "siedemnaście", "osiemnaście", "dziewiętnaście"};

// A noun split into its fixed part and three endings, chosen by PolishPluralForm: "tysi" with
// ending 1 gives "tysiące".
struct GroupWord {
    const char* stem;
    std::array<const char*, 3> endings;
};
// Index 0 is the group of units, which has no word of its own.
const std::array<GroupWord, 7> kGroups = {{{"", {"", "", ""}},
                                           {"tysi", {"ąc", "ące", "ęcy"}},
                                           {"milion", {"", "y", "ów"}},
                                           {"miliard", {"", "y", "ów"}},
                                           {"bilion", {"", "y", "ów"}},
                                           {"biliard", {"", "y", "ów"}},
                                           {"", {"", "", ""}}}}; // beyond the largest amount
const GroupWord kZlote = {"złot", {"y", "e", "ych"}};
const GroupWord kGrosze = {"grosz", {"", "e", "y"}};

QString word(const char* s) {
    return QString::fromUtf8(s);
}
// Anything that is not a digit counts as 0 and so adds no word.
int digit(QChar c) {
    return c.isDigit() ? c.digitValue() : 0;
}
QString ending(const GroupWord& g, qint64 n) {
    return word(g.stem) + word(g.endings[PolishPluralForm(n)]);
}

const std::array<const char*, 10> kEnUnits = {"",     "One", "Two",   "Three", "Four",
                                              "Five", "Six", "Seven", "Eight", "Nine"};
const std::array<const char*, 10> kEnTeens = {"Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                              "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const std::array<const char*, 10> kEnTens = {"",      "",      "Twenty",  "Thirty", "Forty",
                                             "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

// Tens and units in English words, each word followed by a blank.
QString englishTensAndUnits(int tens, int units) {
    // A ten takes both digits at once: 1 and 5 give "Fifteen".
    if (tens == 1) return word(kEnTeens[units]) + u' ';
    QString s;
    if (tens >= 2) s += word(kEnTens[tens]) + u' ';
    if (units != 0) s += word(kEnUnits[units]) + u' ';
    return s;
}

} // namespace

// Answers the index into GroupWord::endings: 0 for exactly 1, 1 for numbers ending in 2 to 4, and
// 2 for the rest, zero included. The teens are caught first, so 12 and 112 give 2 while 22 gives
// 1. 21 and 101 also give 2, because only 1 itself is singular.
int PolishPluralForm(qint64 n) {
    if (n == 1) return 0;
    const qint64 lastTwo = n % 100;
    if (lastTwo >= 5 && lastTwo <= 21) return 2;
    const qint64 last = n % 10;
    if (last >= 2 && last <= 4) return 1;
    return 2;
}

// Shorter input is padded, "7" to "007", and of longer input the last three digits count. Blanks
// stay even where a word is empty: "115" gives "sto piętnaście", "005" gives two blanks and
// "pięć", and "000" gives two blanks. Callers therefore trim before testing for emptiness.
QString TripletInWords(const QString& digits) {
    const QString d = digits.rightJustified(3, u'0').right(3);
    const int d1 = digit(d.at(0)), d2 = digit(d.at(1)), d3 = digit(d.at(2));
    if (d2 == 1 && d3 != 0) return word(kHundreds[d1]) + u' ' + word(kTeens[d3]);
    return word(kHundreds[d1]) + u' ' + word(kTens[d2]) + u' ' + word(kUnits[d3]);
}

// Moves words up from the next line while they fit. With width 10, "abc " and "de fgh" become "abc
// de " and "fgh", then the single line "abc de fgh". No blank is added when pieces are joined, so
// a line must already end with one. A blank line stops the pulling.
void RewrapWordLines(QStringList& lines, int width) {
    for (int k = 0; k + 1 < lines.size(); ++k) {
        while (k + 1 < lines.size() && !lines[k + 1].trimmed().isEmpty()) {
            const QString& nextLine = lines[k + 1];
            const qsizetype blank = nextLine.indexOf(u' ');
            // The piece that would move: up to and including the first blank,
            // or the whole line; it moves only when the line then still fits.
            const qsizetype piece = blank >= 0 ? blank + 1 : nextLine.size();
            if (lines[k].size() + piece > width) break;
            if (blank >= 0) {
                lines[k] += nextLine.left(piece);
                lines[k + 1] = nextLine.mid(piece);
            } else {
                lines[k] += nextLine;
                lines.removeAt(k + 1);
            }
        }
    }
}

QStringList AmountInWords(int width, const Decimal& amount) {
    // Narrower widths are raised to 40, so lines may be longer than the caller asked for.
    if (width < 40) width = 40;
    const Decimal a = amount.rescaled(4);
    const std::int64_t abs = a.unscaled() < 0 ? -a.unscaled() : a.unscaled();
    // With four decimals, 12.3456 is held as 123456: zlote is 12, the remainder 3456 rounds to 346
    // thousandths, and grosze is 34.
    const qint64 zlote = abs / 10000;
    // The fraction rounded to thousandths, its last digit dropped.
    const qint64 thousandths = divRoundHalfAway(abs % 10000, 10);
    const qint64 grosze = thousandths / 10;

    QStringList lines{QString()};
    // 21 digits make exactly the seven groups of kGroups. A 64-bit amount with four decimals has
    // at most 15 digits of złote, so the two highest groups stay zero.
    const QString zloteDigits = QString::number(zlote).rightJustified(21, u'0');
    for (int group = 0; group < 7; ++group) {
        // Group 0 is the last three digits, group 1 the thousands, and so on to the left.
        const QString triplet = zloteDigits.mid(21 - 3 * (group + 1), 3);
        const QString words = TripletInWords(triplet);
        if (lines.first().size() + words.size() > width) lines.prepend(QString());
        // A group of zeros adds neither digits nor its name: 1000000 is a million with no
        // thousands.
        if (words.trimmed().isEmpty()) continue;
        if (group == 0)
            lines.first() = words + u' ' + lines.first();
        else
            lines.first() = words + u' ' + ending(kGroups[static_cast<size_t>(group)], triplet.toLongLong()) +
                            u' ' + lines.first();
    }
    // New lines are added at the front, so the last one still holds the units and is where the
    // currency word belongs. 12 gives "dwanaście złotych".
    lines.last() += ending(kZlote, zlote);
    if (grosze > 0) {
        // Below 100 the empty hundreds word leaves a leading blank, which separates the grosze
        // from the word before them.
        const QString words = TripletInWords(QString::number(grosze).rightJustified(3, u'0'));
        // The grosze go to the last line; a new one is opened when they do not fit it.
        if (lines.last().size() + words.size() > width) lines.append(QString());
        lines.last() += words + u' ' + ending(kGrosze, grosze) + u' ';
    } else {
        lines.last() += QStringLiteral(" zero groszy");
    }
    // With no whole złote the groups wrote nothing, so the zero is added here, before the
    // rewrapping counts the line's length.
    if (zlote == 0) lines.first().prepend(QStringLiteral("zero "));
    RewrapWordLines(lines, width);
    return lines;
}

QString AmountInWordsEnglish(const QString& symbol, const Decimal& amount) {
    Decimal a = amount.rescaled(2);
    // The sign goes before the length test below, so it does not use up one of the ten characters.
    if (a.unscaled() < 0) a = Decimal(-a.unscaled(), 2);
    const QString text = a.toString();
    // Ten characters reach up to 9999999.99, the most the seven digit positions can hold; larger
    // amounts are returned in figures.
    if (text.size() > 10) return text;
    const QString cents = text.right(2);
    // Cuts off the point and two decimals: "1234.56" becomes "0001234" and ends as "One Thousand
    // Two Hundred Thirty Four Dollars and 56/100".
    const QString whole = text.left(text.size() - 3).rightJustified(7, u'0');
    const int m = digit(whole[0]), ht = digit(whole[1]), tt = digit(whole[2]), t = digit(whole[3]),
              h = digit(whole[4]), te = digit(whole[5]), u = digit(whole[6]);
    QString s;
    if (m != 0) s += word(kEnUnits[m]) + QStringLiteral(" Million ");
    if (ht != 0) s += word(kEnUnits[ht]) + QStringLiteral(" Hundred ");
    if (tt == 1)
        s += word(kEnTeens[t]);
    else if (tt >= 2)
        s += word(kEnTens[tt]) + u' ' + word(kEnUnits[t]);
    else
        s += word(kEnUnits[t]);
    // One nonzero digit among the three is enough for the word, so 1000000 goes without it. It
    // brings its own leading blank because the words above end without one.
    if (ht != 0 || tt != 0 || t != 0) s += QStringLiteral(" Thousand ");
    if (h != 0) s += word(kEnUnits[h]) + QStringLiteral(" Hundred ");
    s += englishTensAndUnits(te, u);
    // Needed for amounts below one, where no digit gave a word: 0.25 reads "Zero Dollars and
    // 25/100".
    if (u == 0 && te == 0 && whole.toLongLong() == 0) s += QStringLiteral("Zero ");
    if (symbol.isEmpty()) return s + QStringLiteral("Dollars and ") + cents + QStringLiteral("/100");
    return s + symbol + QStringLiteral(" and ") + cents + QStringLiteral("/100");
}

} // namespace core
