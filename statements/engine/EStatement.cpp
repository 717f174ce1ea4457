/*
 * Turns stored statement rows and descriptive texts from the database into the XML of a Polish
 * financial statement, and maintains the DEFBILRA rows that tie statement lines to element codes.
 * BuildEStatementXml reads the texts and the rows first, then takes one of two paths: the MIKRO
 * pattern is written in place, and other patterns go through buildOtherUnitXml, driven by a
 * UnitLayout. On both paths collect filters the rows into a CodeTree, which derives the nesting
 * and the missing parent sums from the codes, and the tree then writes itself. Elements go out
 * strictly in call order, so the order of the write calls is the order in the file. The functions
 * at the end parse code list lines and change single rows, each change in a transaction of its
 * own.
 */
#include "statements/engine/EStatement.h"

#include "core/helpers/Conversions.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace statements {

namespace {

// The namespaces below are built from this one while the program starts. Constants of one source
// file are initialised from top to bottom, so kRoot must stay above those that use it.
const QString kRoot =
    QStringLiteral("http://www.mf.gov.pl/schematy/SF/DefinicjeTypySprawozdaniaFinansowe/2018/07/09/");
const QString kTns = kRoot + QStringLiteral("JednostkaMikroWZlotych");
const QString kDtsf = kRoot + QStringLiteral("DefinicjeTypySprawozdaniaFinansowe/");
const QString kJmi = kRoot + QStringLiteral("JednostkaMikroStruktury");
const QString kJma = kRoot + QStringLiteral("JednostkaMalaStruktury");
const QString kJin = kRoot + QStringLiteral("JednostkaInnaStruktury");
const QString kEtd =
    QStringLiteral("http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2016/01/25/eD/DefinicjeTypy/");

// The seeded rows of the general information: code and description.
const std::pair<const char*, const char*> kInfoRows[] = {
    {"P_1A", "Firma, siedziba albo miejsce zamieszkania"},
    {"P_1B", "Adres"},
    {"P_1C", "Podstawowy przedmiot działalności jednostki"},
    {"P_1D", "Numer we właściwym rejestrze sądowym albo ewidencji"},
    {"P_5A", "Wskazanie, czy sprawozdanie finansowe zostało sporządzone przy za"},
    {"P_5B", "Wskazanie, czy nie istnieją okoliczności wskazujące na zagrożenie"},
    {"P_5C", "Opis okoliczności wskazujących na zagrożenie kontynuowania działalności"},
};

// DEFBILRA.OPIS holds 80 characters.
constexpr int kDescriptionWidth = 80;

// MATCHING makes the pair of TYPRAP and E_SPR the key of the upsert: a row with the same pair is
// overwritten in the listed columns, otherwise a new one is added. The SP parameter fills both ID
// and STRONA.
const QString kUpsert =
    QStringLiteral("UPDATE OR INSERT INTO DEFBILRA (TYPRAP, KOLUMNA, LP, FORMULA, E_SPR, OPIS, ID, STRONA) "
                   "VALUES (:TR, 1, :LP, :TE, :ES, :OP, :SP, :SP) MATCHING (TYPRAP, E_SPR)");

// Blank lines are kept, because callers read the lines by position: dropping one would move each
// later value to the wrong element. Removing the carriage returns makes texts with either line
// ending split alike.
QStringList linesOf(const QString& text) {
    QString t = text;
    t.remove(u'\r');
    return t.split(u'\n');
}

// A text with fewer lines than expected gives empty strings for the rest, which callers take as
// "not filled in". Only the upper bound is checked, so the index must not be negative.
QString lineAt(const QStringList& lines, int i) {
    return i < lines.size() ? lines.at(i).trimmed() : QString();
}

// A small negative amount such as -0.001 can round to negative zero, which would print as "-0.00".
// The comparison with 0.0 is true for negative zero too, so it is replaced by a plain zero and
// prints as "0.00".
QString amountText(double v) {
    const double r = core::RoundAmount(2, v);
    return QString::number(r == 0.0 ? 0.0 : r, 'f', 2);
}

// Only the four listed words mean no, whatever their case and surrounding blanks. Any other text
// counts as yes, and so does an empty one: a missing row gives "true" in the file.
bool yes(const QString& text) {
    const QString t = text.trimmed().toLower();
    return !(t == QStringLiteral("nie") || t == QStringLiteral("n") || t == QStringLiteral("false") ||
             t == QStringLiteral("0"));
}

// One statement row as it reaches a part of the file.
struct AmountsEStatement {
    QString code;
    double current = 0;
    double previous = 0;
};

// The elements of a statement part nest by their codes: "Aktywa_B_1" lies
// inside "Aktywa_B", which lies inside "Aktywa". A parent without a row of
// its own carries the sums of its children, as the schema wants amounts on
// every level.
class CodeTree {
public:
    explicit CodeTree(QString ns = kJmi) : ns_(std::move(ns)) {}
    // Rows that share a code add up: two rows of 100 and 50 under one code give 150. Setting own
    // makes these amounts stand for the element, even if children with other amounts are present.
    void add(const AmountsEStatement& a) {
        const int i = node(a.code);
        nodes_[i].own = true;
        nodes_[i].current += a.current;
        nodes_[i].previous += a.previous;
    }
    // Makes the node of a code (with its parents) so that it is written even without rows.
    void ensure(const QString& code) { node(code); }
    // True also for a parent that exists only because a child was added, not just for codes with a
    // row of their own.
    bool has(const QString& code) const { return index_.count(code) > 0; }
    // The amounts of a code as written (0 when it is not there).
    std::pair<double, double> amountsOf(const QString& code) const {
        const auto it = index_.find(code);
        return it == index_.end() ? std::pair{0.0, 0.0} : sums(it->second);
    }
    // A code without a node writes nothing, so a caller that needs the element in any case has to
    // call ensure first.
    void write(QXmlStreamWriter& w, const QString& code) const {
        const auto it = index_.find(code);
        if (it != index_.end()) writeNode(w, it->second);
    }
    void writeTopLevel(QXmlStreamWriter& w) const {
        for (int i : top_)
            writeNode(w, i);
    }
    // The income statements of small and other units list their top-level
    // items in the order of their letters.
    void sortTopLevel() {
        // Only the order of the top level changes. The list holds positions in nodes_, and the
        // nodes themselves do not move, so index_ and the child lists stay valid. Children keep
        // the order in which they were added.
        std::sort(top_.begin(), top_.end(), [this](int a, int b) { return nodes_[a].code < nodes_[b].code; });
    }

private:
    // Nodes refer to each other by position in nodes_ and not by pointer, since the vector may
    // move its elements when it grows.
    struct Node {
        QString code;
        bool own = false;
        double current = 0;
        double previous = 0;
        std::vector<int> children;
    };

    // Finds the node of a code or makes it, parents first. For "Aktywa_B_1" in an empty tree the
    // calls go down to "Aktywa", which becomes node 0 at the top level; then "Aktywa_B" becomes
    // node 1 and "Aktywa_B_1" node 2, each hung under the one before. A code met again returns its
    // existing node, so no element is doubled.
    int node(const QString& code) {
        const auto it = index_.find(code);
        if (it != index_.end()) return it->second;
        const int sep = code.lastIndexOf(u'_');
        const int parent = sep > 0 ? node(code.left(sep)) : -1;
        // The position is taken only after the parent has been made, because the recursive call
        // may itself append nodes.
        const int i = static_cast<int>(nodes_.size());
        nodes_.push_back(Node{code, false, 0, 0, {}});
        index_[code] = i;
        if (parent >= 0)
            nodes_[parent].children.push_back(i);
        else
            top_.push_back(i);
        return i;
    }
    // A node with a row of its own ends the descent, so its children are not counted on top of it.
    // If "Aktywa" has no row, "Aktywa_A" holds 100 and "Aktywa_B" holds 50 with a child of 30, the
    // sum for "Aktywa" is 150, not 180.
    std::pair<double, double> sums(int i) const {
        const Node& n = nodes_[i];
        if (n.own) return {n.current, n.previous};
        double c = 0, p = 0;
        for (int k : n.children) {
            const auto s = sums(k);
            c += s.first;
            p += s.second;
        }
        return {c, p};
    }
    void writeNode(QXmlStreamWriter& w, int i) const {
        const Node& n = nodes_[i];
        const auto [current, previous] = sums(i);
        // The item element takes the namespace of the tree, while its two amounts belong to the
        // shared type definitions. Both amounts come before the nested items.
        w.writeStartElement(ns_, n.code);
        w.writeTextElement(kDtsf, QStringLiteral("KwotaA"), amountText(current));
        w.writeTextElement(kDtsf, QStringLiteral("KwotaB"), amountText(previous));
        for (int k : n.children)
            writeNode(w, k);
        w.writeEndElement();
    }

    // The namespace of the item elements. It depends on the kind of unit, and the default fits the
    // MIKRO pattern.
    QString ns_;
    std::vector<Node> nodes_;
    std::vector<int> top_;
    std::map<QString, int> index_;
};

// The "part;code" entries of a code list, each a whole word ("BIL;Aktywa_B"
// does not let "Aktywa_B_1" in).
QSet<QString> listedCodes(const QString& codeList) {
    // The pattern is compiled once and reused on later calls. Anything between the entries, such
    // as blanks, commas or line breaks, acts as a separator, and the set drops repeated entries.
    static const QRegularExpression entry(QStringLiteral("[A-Za-z0-9_]+;[A-Za-z0-9_]+"));
    QSet<QString> out;
    for (auto it = entry.globalMatch(codeList); it.hasNext();)
        out.insert(it.next().captured(0));
    return out;
}

// One row of BILRAWYN with its up to three codes. The amounts come in pairs: k11 and k12 are the
// previous and current amount of side 1, k21 and k22 those of side 2.
struct StoredRow {
    QString code;  // E_SPR
    QString code1; // E_SPR1
    QString code2; // E_SPR2
    double k11 = 0, k12 = 0, k21 = 0, k22 = 0;
};

// Reads the rows of one report type and period that carry at least one code. COALESCE treats a
// null code like an empty one. The sort order matters beyond reading: nodes enter the tree as
// their rows arrive, so it decides the order of sibling elements in the file.
std::vector<StoredRow> readRows(fb::Database& db, fb::Transaction& tr, const QString& type,
                                const QString& period) {
    fb::Query q(db, tr);
    q.setSql(
        QStringLiteral("SELECT E_SPR, E_SPR1, E_SPR2, KWOTA1_1, KWOTA1_2, KWOTA2_1, KWOTA2_2 FROM BILRAWYN "
                       "WHERE TYPRAP = :RAP AND ROKMC = :ROKMC AND (COALESCE(E_SPR1, '') <> '' OR "
                       "COALESCE(E_SPR2, '') <> '' OR COALESCE(E_SPR, '') <> '') ORDER BY KOLUMNA, LP"));
    q.setParam(QStringLiteral("RAP"), type);
    q.setParam(QStringLiteral("ROKMC"), period);
    std::vector<StoredRow> rows;
    for (q.open(); !q.eof(); q.next())
        rows.push_back(StoredRow{q.field(0).toString().trimmed(), q.field(1).toString().trimmed(),
                                 q.field(2).toString().trimmed(), q.field(3).toDouble(),
                                 q.field(4).toDouble(), q.field(5).toDouble(), q.field(6).toDouble()});
    return rows;
}

// Amounts are written with two decimals, so anything under half of the last place counts as
// nothing: 0.004 is zero, 0.01 is not.
bool zero(double v) {
    return std::abs(v) < 0.005;
}

// The rows of one part under their codes: the liabilities side (side 2)
// prefers E_SPR2, amounts of the side's own columns.
void collect(CodeTree& tree, const std::vector<StoredRow>& rows, const EStatementRequest& r,
             const QSet<QString>& listed, const QString& part, int side, const QString& root) {
    // Filters and places the rows one by one. Rows that fail a test are left out without a
    // message, so an item missing from the file may have a code absent from the list or one
    // belonging to the other root.
    for (const StoredRow& row : rows) {
        const double current = side == 2 ? row.k22 : row.k12;
        const double previous = side == 2 ? row.k21 : row.k11;
        if (r.skipZeros) {
            const bool anyAmount = part == QStringLiteral("RWP")
                                       ? !(zero(row.k11) && zero(row.k12) && zero(row.k21) && zero(row.k22))
                                       : !(zero(current) && zero(previous));
            if (!anyAmount || zero(current + previous)) continue;
        }
        // E_SPR comes first and E_SPR1 stands in when it is empty. For a row with an empty E_SPR,
        // "Aktywa_A" in E_SPR1 and "Pasywa_A" in E_SPR2, side 1 gives "Aktywa_A" and side 2 gives
        // "Pasywa_A".
        QString code = row.code.isEmpty() ? row.code1 : row.code;
        if (side == 2 && !row.code2.isEmpty()) code = row.code2;
        // The code is renamed before it is looked up, so the code list has to hold the names used
        // in the file: for MIKRO a stored "Aktywa_B_I" is sought as "BIL;Aktywa_B_1".
        code = EStatementCode(r.pattern, code);
        if (code.isEmpty() || !listed.contains(part + u';' + code)) continue;
        // A code of the other side (a row coded on one side only) has no place here.
        if (!root.isEmpty() && code != root && !code.startsWith(root + u'_')) continue;
        tree.add(AmountsEStatement{code, current, previous});
    }
}

// The text holds the name on its first line and the four parts of the seat on the next four, found
// by position. An empty line leaves out its element without shifting the others. When the whole
// text is blank, the company name of the request is used and no seat is written.
void writeNameAndSeat(QXmlStreamWriter& w, const QString& ns, const EStatementInfo& info,
                      const EStatementRequest& r) {
    w.writeStartElement(ns, QStringLiteral("P_1A"));
    const QStringList seat = linesOf(info.nameAndSeat);
    if (!info.nameAndSeat.trimmed().isEmpty()) {
        w.writeTextElement(kDtsf, QStringLiteral("NazwaFirmy"), lineAt(seat, 0));
        w.writeStartElement(kDtsf, QStringLiteral("Siedziba"));
        const char* const parts[] = {"Wojewodztwo", "Powiat", "Gmina", "Miejscowosc"};
        for (int i = 0; i < 4; ++i)
            if (!lineAt(seat, i + 1).isEmpty())
                w.writeTextElement(kDtsf, QString::fromLatin1(parts[i]), lineAt(seat, i + 1));
        w.writeEndElement();
    } else {
        w.writeTextElement(kDtsf, QStringLiteral("NazwaFirmy"), r.companyName.trimmed());
    }
    w.writeEndElement();
}

// The address when its row holds one; its parts belong to the namespace of
// the address type the schema revision uses.
void writeAddress(QXmlStreamWriter& w, const QString& ns, const QString& partNs, const EStatementInfo& info) {
    if (info.address.trimmed().isEmpty()) return;
    const QStringList address = linesOf(info.address);
    w.writeStartElement(ns, QStringLiteral("P_1B"));
    w.writeStartElement(kDtsf, QStringLiteral("Adres"));
    const QString country = lineAt(address, 0);
    w.writeTextElement(partNs, QStringLiteral("KodKraju"),
                       country.isEmpty() ? QStringLiteral("PL") : country);
    const char* const parts[] = {"Wojewodztwo", "Powiat",      "Gmina",       "Ulica", "NrDomu",
                                 "NrLokalu",    "Miejscowosc", "KodPocztowy", "Poczta"};
    for (int i = 0; i < 9; ++i)
        if (!lineAt(address, i + 1).isEmpty())
            w.writeTextElement(partNs, QString::fromLatin1(parts[i]), lineAt(address, i + 1));
    w.writeEndElement();
    w.writeEndElement();
}

// The tax number as its digits: "123-456-78-19" is the same number.
QString nipDigits(const QString& nip) {
    QString digits = nip;
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return digits;
}

// Both answers are written in each case and pass through yes, so an unanswered question comes out
// as "true". The description of the threats is optional and left out when blank.
void writeContinuation(QXmlStreamWriter& w, const QString& ns, const EStatementInfo& info) {
    w.writeStartElement(ns, QStringLiteral("P_5"));
    w.writeTextElement(ns, QStringLiteral("P_5A"),
                       yes(info.goingConcern) ? QStringLiteral("true") : QStringLiteral("false"));
    w.writeTextElement(ns, QStringLiteral("P_5B"),
                       yes(info.noThreats) ? QStringLiteral("true") : QStringLiteral("false"));
    if (!info.threatDescription.trimmed().isEmpty())
        w.writeTextElement(ns, QStringLiteral("P_5C"), info.threatDescription.trimmed());
    w.writeEndElement();
}

void writePeriod(QXmlStreamWriter& w, const QString& ns, const EStatementRequest& r) {
    w.writeStartElement(ns, QStringLiteral("P_3"));
    w.writeTextElement(kDtsf, QStringLiteral("DataOd"), r.from.toString(QStringLiteral("yyyy-MM-dd")));
    w.writeTextElement(kDtsf, QStringLiteral("DataDo"), r.to.toString(QStringLiteral("yyyy-MM-dd")));
    w.writeEndElement();
}

// The introduction for the MIKRO pattern. Here P_1C carries the tax number as plain text, unlike
// the other patterns, where the number sits in a NIP element of its own.
void writeGeneralInformation(QXmlStreamWriter& w, const EStatementInfo& info, const EStatementRequest& r) {
    w.writeStartElement(kTns, QStringLiteral("InformacjeOgolneJednostkaMikro"));
    w.writeStartElement(kTns, QStringLiteral("P_1"));
    writeNameAndSeat(w, kTns, info, r);
    writeAddress(w, kTns, kDtsf, info);
    w.writeTextElement(kTns, QStringLiteral("P_1C"), nipDigits(r.nip));
    w.writeEndElement(); // P_1
    writePeriod(w, kTns, r);

    const QStringList& p = info.policies;
    // A list with fewer than four texts gives empty elements rather than an access past its end.
    auto policy = [&](int i) { return i < p.size() ? p.at(i) : QString(); };
    // The general policy text states the principles and simplifications the
    // unit applies; the three others are the valuation, the result and the
    // way the statement is drawn up.
    w.writeTextElement(kTns, QStringLiteral("P_4"), policy(0));
    writeContinuation(w, kTns, info);
    w.writeStartElement(kTns, QStringLiteral("P_6"));
    w.writeTextElement(kTns, QStringLiteral("P_6A"), policy(1));
    w.writeTextElement(kTns, QStringLiteral("P_6B"), policy(2));
    w.writeTextElement(kTns, QStringLiteral("P_6C"), policy(3));
    w.writeEndElement();

    w.writeEndElement(); // InformacjeOgolneJednostkaMikro
}

// The other patterns: the statement of an other unit ("INNA") or of a small
// unit using its simplifications ("MALA"), both of schema revision 1-0 in
// złoty, with the comparative income statement.
struct UnitLayout {
    bool small = false;
    QString rootNs;
    QString root;
    QString structNs;
    QString systemCode;
    QString formCode;
    QString introduction;
    QString balance;
    QString income;
    QString notes;
    // The totals the schema requires, each with the items it is made of when
    // the statement has no row of its own for it.
    std::vector<std::pair<QString, std::vector<std::pair<QString, int>>>> totals;
    // The codes of the gross result and the income tax in the income statement. The net result has
    // no field: it is taken from the last entry of totals, so that entry has to remain the net
    // result when totals are changed.
    QString grossResult;
    QString incomeTax;
};

// Any pattern other than "MALA" gets the layout of an other unit. In both layouts a total is built
// only from items with earlier letters, which is what lets the recursion in totalOf come to an
// end.
UnitLayout layoutOf(const QString& pattern) {
    UnitLayout l;
    l.small = pattern == QStringLiteral("MALA");
    if (l.small) {
        l.rootNs = kRoot + QStringLiteral("JednostkaMalaWZlotych");
        l.root = QStringLiteral("JednostkaMala");
        l.structNs = kJma;
        l.systemCode = QStringLiteral("SFJMAZ (1)");
        l.formCode = QStringLiteral("SprFinJednostkaMalaWZlotych");
        l.introduction = QStringLiteral("WprowadzenieDoSprawozdaniaFinansowegoJednostkaMala");
        l.balance = QStringLiteral("BilansJednostkaMala");
        l.income = QStringLiteral("RZiSJednostkaMala");
        l.notes = QStringLiteral("DodatkoweInformacjeIObjasnieniaJednostkaMala");
        // Sales result C = A - B; gross H = C + D - E + F - G; net J = H - I.
        l.totals = {{QStringLiteral("C"), {{QStringLiteral("A"), 1}, {QStringLiteral("B"), -1}}},
                    {QStringLiteral("H"),
                     {{QStringLiteral("C"), 1},
                      {QStringLiteral("D"), 1},
                      {QStringLiteral("E"), -1},
                      {QStringLiteral("F"), 1},
                      {QStringLiteral("G"), -1}}},
                    {QStringLiteral("J"), {{QStringLiteral("H"), 1}, {QStringLiteral("I"), -1}}}};
        l.grossResult = QStringLiteral("H");
        l.incomeTax = QStringLiteral("I");
    } else {
        l.rootNs = kRoot + QStringLiteral("JednostkaInnaWZlotych");
        l.root = QStringLiteral("JednostkaInna");
        l.structNs = kJin;
        l.systemCode = QStringLiteral("SFJINZ (1)");
        l.formCode = QStringLiteral("SprFinJednostkaInnaWZlotych");
        l.introduction = QStringLiteral("WprowadzenieDoSprawozdaniaFinansowego");
        l.balance = QStringLiteral("Bilans");
        l.income = QStringLiteral("RZiS");
        // The schema spells the notes element so.
        l.notes = QStringLiteral("DodatkoweInformacjeIObjasnieniaJednstkaInna");
        // C = A - B; operating F = C + D - E; gross I = F + G - H; net L = I - J - K.
        l.totals = {{QStringLiteral("C"), {{QStringLiteral("A"), 1}, {QStringLiteral("B"), -1}}},
                    {QStringLiteral("F"),
                     {{QStringLiteral("C"), 1}, {QStringLiteral("D"), 1}, {QStringLiteral("E"), -1}}},
                    {QStringLiteral("I"),
                     {{QStringLiteral("F"), 1}, {QStringLiteral("G"), 1}, {QStringLiteral("H"), -1}}},
                    {QStringLiteral("L"),
                     {{QStringLiteral("I"), 1}, {QStringLiteral("J"), -1}, {QStringLiteral("K"), -1}}}};
        l.grossResult = QStringLiteral("I");
        l.incomeTax = QStringLiteral("J");
    }
    return l;
}

// A total as written, else as made of its items (the rows written or their
// own totals); 0 for an item the statement does not show.
std::pair<double, double> totalOf(const CodeTree& tree, const UnitLayout& l, const QString& code) {
    // A node in the tree wins over the formula even if its amounts are zero or do not match the
    // items. The formula serves only codes without a node.
    if (tree.has(code)) return tree.amountsOf(code);
    for (const auto& [total, items] : l.totals) {
        if (total != code) continue;
        double current = 0, previous = 0;
        for (const auto& [item, sign] : items) {
            const auto [c, p] = totalOf(tree, l, item);
            current += sign * c;
            previous += sign * p;
        }
        return {current, previous};
    }
    return {0.0, 0.0};
}

// The introduction for the small and other unit layouts. The two differ in the meaning of P_1C and
// P_4 and in where the policy texts go, so a change to one branch seldom fits the other.
void writeIntroduction(QXmlStreamWriter& w, const UnitLayout& l, const EStatementInfo& info,
                       const EStatementRequest& r) {
    const QString& ns = l.rootNs;
    const QStringList& p = info.policies;
    auto policy = [&](int i) { return i < p.size() ? p.at(i) : QString(); };
    w.writeStartElement(ns, l.introduction);
    w.writeStartElement(ns, QStringLiteral("P_1"));
    writeNameAndSeat(w, ns, info, r);
    writeAddress(w, ns, kEtd, info);
    if (!l.small) {
        // An other unit lists its activity codes here, one per line of the stored text with blank
        // lines skipped. That takes up P_1C, so its tax number moves on to P_1D, while a small
        // unit has the number in P_1C.
        w.writeStartElement(ns, QStringLiteral("P_1C"));
        for (const QString& line : linesOf(info.activities))
            if (!line.trimmed().isEmpty())
                w.writeTextElement(kDtsf, QStringLiteral("KodPKD"), line.trimmed());
        w.writeEndElement();
    }
    // The unit is identified by its tax number.
    w.writeStartElement(ns, l.small ? QStringLiteral("P_1C") : QStringLiteral("P_1D"));
    w.writeTextElement(kDtsf, QStringLiteral("NIP"), nipDigits(r.nip));
    w.writeEndElement();
    w.writeEndElement(); // P_1
    writePeriod(w, ns, r);
    if (l.small) {
        // A small unit names the simplifications it applies where it says how
        // the statement is drawn up; the four texts then follow the
        // schema's three policy items, the last covering result and layout.
        w.writeTextElement(ns, QStringLiteral("P_4"), policy(3));
        writeContinuation(w, ns, info);
        w.writeStartElement(ns, QStringLiteral("P_6"));
        w.writeTextElement(ns, QStringLiteral("P_6A"), policy(0));
        w.writeTextElement(ns, QStringLiteral("P_6B"), policy(1));
        w.writeTextElement(ns, QStringLiteral("P_6C"), policy(2));
        w.writeTextElement(ns, QStringLiteral("P_6C"), policy(3));
        w.writeEndElement();
    } else {
        // No combined data of internal units is kept here.
        w.writeTextElement(ns, QStringLiteral("P_4"), QStringLiteral("false"));
        writeContinuation(w, ns, info);
        // The policy texts go out under their own codes from kPolicyCodes, the same codes they are
        // stored and read back by.
        w.writeStartElement(ns, QStringLiteral("P_7"));
        for (int i = 0; i < 4; ++i)
            w.writeTextElement(ns, QString::fromLatin1(kPolicyCodes[i]), policy(i));
        w.writeEndElement();
    }
    w.writeEndElement();
}

// Writes an amount for two periods, RB from the first value of the pair and RP from the second.
// The pair must therefore hold the current amount first, as the results of totalOf do.
void writePeriodAmounts(QXmlStreamWriter& w, const QString& name, std::pair<double, double> amounts) {
    w.writeStartElement(kDtsf, name);
    w.writeTextElement(kDtsf, QStringLiteral("RB"), amountText(amounts.first));
    w.writeTextElement(kDtsf, QStringLiteral("RP"), amountText(amounts.second));
    w.writeEndElement();
}

// The reconciliation of the gross result with the tax base that an other
// unit must file: the statement knows the gross result and the income tax,
// no differences between them; the tax base is then the gross result.
void writeIncomeTaxNote(QXmlStreamWriter& w, const UnitLayout& l, const CodeTree& income) {
    // The tree already holds the gross result when this is called, as the caller adds it if no row
    // gave one. The income tax may still be absent and then counts as 0.
    const auto gross = totalOf(income, l, l.grossResult);
    const auto tax = totalOf(income, l, l.incomeTax);
    w.writeStartElement(l.rootNs, QStringLiteral("InformacjaDodatkowaDotyczacaPodatkuDochodowego"));
    writePeriodAmounts(w, QStringLiteral("P_ID_1"), gross);
    // The positions between the gross result and the tax base, P_ID_2 to P_ID_9, are each written
    // with a zero amount. This agrees with P_ID_10 repeating the gross result unchanged.
    for (int i = 2; i <= 9; ++i) {
        w.writeStartElement(kDtsf, QStringLiteral("P_ID_%1").arg(i));
        w.writeStartElement(kDtsf, QStringLiteral("Kwota"));
        w.writeStartElement(kDtsf, QStringLiteral("RB"));
        w.writeTextElement(kDtsf, QStringLiteral("KwotaA"), amountText(0));
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    }
    writePeriodAmounts(w, QStringLiteral("P_ID_10"), gross);
    writePeriodAmounts(w, QStringLiteral("P_ID_11"), tax);
    w.writeEndElement();
}

// Writes the whole document for the layouts of a small and an other unit. The rows come in already
// read, so no database access happens while the XML is built.
QByteArray buildOtherUnitXml(const EStatementInfo& info, const EStatementRequest& r,
                             const std::vector<StoredRow>& balance, const std::vector<StoredRow>& income,
                             const QSet<QString>& listed) {
    const UnitLayout l = layoutOf(r.pattern);
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    // Namespaces declared before the first element are attached to that element. Declaring them
    // here gives the whole document fixed prefixes; otherwise the writer would make up prefixes
    // where a namespace is first used.
    w.writeNamespace(l.rootNs, QStringLiteral("jed"));
    w.writeNamespace(kDtsf, QStringLiteral("def"));
    w.writeNamespace(l.structNs, QStringLiteral("jed1"));
    w.writeNamespace(kEtd, QStringLiteral("def1"));
    w.writeStartElement(l.rootNs, l.root);

    w.writeStartElement(l.rootNs, QStringLiteral("Naglowek"));
    w.writeTextElement(kDtsf, QStringLiteral("OkresOd"), r.from.toString(QStringLiteral("yyyy-MM-dd")));
    w.writeTextElement(kDtsf, QStringLiteral("OkresDo"), r.to.toString(QStringLiteral("yyyy-MM-dd")));
    w.writeTextElement(kDtsf, QStringLiteral("DataSporzadzenia"),
                       r.drawnUp.toString(QStringLiteral("yyyy-MM-dd")));
    w.writeStartElement(l.structNs, QStringLiteral("KodSprawozdania"));
    w.writeAttribute(QStringLiteral("kodSystemowy"), l.systemCode);
    w.writeAttribute(QStringLiteral("wersjaSchemy"), QStringLiteral("1-0E"));
    w.writeCharacters(l.formCode);
    w.writeEndElement();
    w.writeTextElement(l.structNs, QStringLiteral("WariantSprawozdania"), QStringLiteral("1"));
    w.writeEndElement();

    writeIntroduction(w, l, info, r);

    w.writeStartElement(l.rootNs, l.balance);
    for (const auto& [side, root] :
         {std::pair{1, QStringLiteral("Aktywa")}, std::pair{2, QStringLiteral("Pasywa")}}) {
        // Each side has its own tree, filled from the same balance rows but from different amount
        // columns and codes.
        CodeTree tree(l.structNs);
        // Ensuring the root before the rows are collected keeps the side in the file even when no
        // row fits, then with zero amounts. It does not count as a row of its own, so the root
        // still shows the sum of its children unless a row carries its code.
        tree.ensure(root);
        collect(tree, balance, r, listed, QStringLiteral("BIL"), side, root);
        tree.write(w, root);
    }
    w.writeEndElement();

    CodeTree rzis(l.structNs);
    collect(rzis, income, r, listed, QStringLiteral("RWP"), 1, QString());
    // The gross and the net result are required: made of their items when
    // the statement has no row for them.
    for (const QString& total : {l.grossResult, l.totals.back().first})
        if (!rzis.has(total)) {
            // The gross result is handled first and has a node by the time the net result is
            // computed. The net formula therefore starts from the very amount that is written.
            const auto [current, previous] = totalOf(rzis, l, total);
            rzis.add(AmountsEStatement{total, current, previous});
        }
    // Totals added just above stand at the end of the top level, behind items with later letters.
    // Sorting has to come after them so that, for example, an added H lands before I.
    rzis.sortTopLevel();
    w.writeStartElement(l.rootNs, l.income);
    w.writeStartElement(l.structNs, QStringLiteral("RZiSPor"));
    rzis.writeTopLevel(w);
    w.writeEndElement();
    w.writeEndElement();

    w.writeStartElement(l.rootNs, l.notes);
    w.writeStartElement(l.rootNs, QStringLiteral("DodatkoweInformacjeIObjasnienia"));
    w.writeTextElement(kDtsf, QStringLiteral("Opis"), QStringLiteral("Dodatkowe informacje (noty)"));
    w.writeEndElement();
    // Uses the income tree after the missing totals were added, so the note and the income
    // statement show the same gross result.
    if (!l.small) writeIncomeTaxNote(w, l, rzis);
    w.writeEndElement();

    w.writeEndElement(); // root
    w.writeEndDocument();
    return out;
}

} // namespace

// Only the first four characters of the period enter the name: "MALA" with "202312" gives
// "xml/spraMALA_2023.xml". Periods of the same year and pattern share one name.
QString EStatementFileName(const QString& pattern, const QString& period) {
    return QStringLiteral("xml/spra") + pattern + u'_' + period.left(4) + QStringLiteral(".xml");
}

// Other patterns keep their codes. For MIKRO only the five exact codes below change, from Roman to
// Arabic numbering; a longer code that begins with one of them passes through unchanged.
QString EStatementCode(const QString& pattern, const QString& code) {
    if (pattern != QStringLiteral("MIKRO")) return code;
    static const std::map<QString, QString> renamed = {
        {QStringLiteral("Aktywa_B_I"), QStringLiteral("Aktywa_B_1")},
        {QStringLiteral("Aktywa_B_II"), QStringLiteral("Aktywa_B_2")},
        {QStringLiteral("Pasywa_A_I"), QStringLiteral("Pasywa_A_1")},
        {QStringLiteral("Pasywa_B_I"), QStringLiteral("Pasywa_B_1")},
        {QStringLiteral("Pasywa_B_II"), QStringLiteral("Pasywa_B_2")},
    };
    const auto it = renamed.find(code);
    return it == renamed.end() ? code : it->second;
}

// Loads the P_ rows into a map inside a short read-only transaction and fills the fields
// afterwards. A code without a row leaves its field empty rather than failing.
EStatementInfo ReadEStatementInfo(fb::Database& db) {
    EStatementInfo info;
    // Four empty entries are made up front because the loop at the end assigns by index.
    info.policies = QStringList(4);
    std::map<QString, QString> texts;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("SELECT E_SPR, FORMULA FROM DEFBILRA WHERE TYPRAP = :T AND E_SPR "
                                    "STARTING WITH 'P_' ORDER BY KLUCZ"));
            q.setParam(QStringLiteral("T"), QStringLiteral("BIL"));
            // emplace does not replace an existing entry, so when a code occurs twice the row with
            // the lowest KLUCZ is the one used.
            for (q.open(); !q.eof(); q.next())
                texts.emplace(q.field(0).toString().trimmed(), q.field(1).toString());
        },
        fb::ReadOnlyOptions());
    auto text = [&](const char* code) {
        const auto it = texts.find(QString::fromLatin1(code));
        return it == texts.end() ? QString() : it->second;
    };
    info.nameAndSeat = text("P_1A");
    info.address = text("P_1B");
    info.activities = text("P_1C");
    info.goingConcern = text("P_5A");
    info.noThreats = text("P_5B");
    info.threatDescription = text("P_5C");
    for (int i = 0; i < 4; ++i)
        info.policies[i] = text(kPolicyCodes[i]);
    return info;
}

// Stores the four policy texts and, where needed, the general information rows, all in one
// transaction. Missing texts are stored as empty strings, so a short list clears the remaining
// policies rather than leaving them as they were.
void SavePolicyTexts(fb::Database& db, const QStringList& texts, const QStringList& captions) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        const QString bil = QStringLiteral("BIL");
        for (int i = 0; i < 4; ++i)
            fb::execute(db, tr, kUpsert,
                        {{QStringLiteral("TR"), bil},
                         {QStringLiteral("LP"), 900 + i},
                         {QStringLiteral("TE"), i < texts.size() ? texts.at(i) : QString()},
                         {QStringLiteral("ES"), QString::fromLatin1(kPolicyCodes[i])},
                         {QStringLiteral("OP"),
                          (i < captions.size() ? captions.at(i) : QString()).left(kDescriptionWidth)},
                         {QStringLiteral("SP"), QString()}});
        // P_1A stands for the whole set of information rows. The check is needed because the
        // upsert below writes empty texts: run on each save, it would wipe what the user has
        // entered. The return leaves only the lambda, after the policy texts have been written.
        if (fb::exists(db, tr,
                       QStringLiteral("SELECT E_SPR FROM DEFBILRA WHERE TYPRAP = :TR AND E_SPR = :ES"),
                       {{QStringLiteral("TR"), bil}, {QStringLiteral("ES"), QStringLiteral("P_1A")}}))
            return;
        for (const auto& [code, description] : kInfoRows)
            fb::execute(db, tr, kUpsert,
                        {{QStringLiteral("TR"), bil},
                         {QStringLiteral("LP"), 900},
                         {QStringLiteral("TE"), QString()},
                         {QStringLiteral("ES"), QString::fromLatin1(code)},
                         {QStringLiteral("OP"), QString::fromUtf8(description).left(kDescriptionWidth)},
                         {QStringLiteral("SP"), QString()}});
    });
}

// The texts and the amounts are read in two separate transactions, and both are finished before
// any XML is written.
QByteArray BuildEStatementXml(fb::Database& db, const EStatementRequest& r) {
    const EStatementInfo info = ReadEStatementInfo(db);
    std::vector<StoredRow> balance;
    std::vector<StoredRow> income;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            // Balance and income rows are read in the same transaction, into vectors that outlive
            // it.
            balance = readRows(db, tr, QStringLiteral("BIL"), r.period);
            income = readRows(db, tr, QStringLiteral("RWP"), r.period);
        },
        fb::ReadOnlyOptions());

    const QSet<QString> listed = listedCodes(r.codeList);
    // Only MIKRO continues below. Any other pattern, not just the known ones, takes the layout
    // path, where all but "MALA" are treated as an other unit.
    if (r.pattern != QStringLiteral("MIKRO")) return buildOtherUnitXml(info, r, balance, income, listed);
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeNamespace(kTns, QStringLiteral("tns"));
    w.writeNamespace(kDtsf, QStringLiteral("dtsf"));
    w.writeNamespace(kEtd, QStringLiteral("etd"));
    w.writeNamespace(kJin, QStringLiteral("jin"));
    w.writeNamespace(kJma, QStringLiteral("jma"));
    w.writeNamespace(kJmi, QStringLiteral("jmi"));
    w.writeStartElement(kTns, QStringLiteral("JednostkaMikro"));

    w.writeStartElement(kTns, QStringLiteral("Naglowek"));
    w.writeTextElement(kDtsf, QStringLiteral("OkresOd"), r.from.toString(QStringLiteral("yyyy-MM-dd")));
    w.writeTextElement(kDtsf, QStringLiteral("OkresDo"), r.to.toString(QStringLiteral("yyyy-MM-dd")));
    w.writeTextElement(kDtsf, QStringLiteral("DataSporzadzenia"),
                       r.drawnUp.toString(QStringLiteral("yyyy-MM-dd")));
    w.writeStartElement(kJmi, QStringLiteral("KodSprawozdania"));
    w.writeAttribute(QStringLiteral("kodSystemowy"), QStringLiteral("SFJMIZ (1)"));
    w.writeAttribute(QStringLiteral("wersjaSchemy"), QStringLiteral("1-2"));
    w.writeCharacters(QStringLiteral("SprFinJednostkaMikroWZlotych"));
    w.writeEndElement();
    w.writeTextElement(kJmi, QStringLiteral("WariantSprawozdania"), QStringLiteral("1"));
    w.writeEndElement();

    writeGeneralInformation(w, info, r);

    const QString bil = QStringLiteral("BIL");
    w.writeStartElement(kTns, QStringLiteral("BilansJednostkaMikro"));
    for (const auto& [side, root] :
         {std::pair{1, QStringLiteral("Aktywa")}, std::pair{2, QStringLiteral("Pasywa")}}) {
        CodeTree tree;
        // Makes Aktywa and Pasywa appear with zero amounts when no row fits them, since write
        // skips a code without a node.
        tree.ensure(root);
        collect(tree, balance, r, listed, bil, side, root);
        tree.write(w, root);
    }
    w.writeEndElement();

    w.writeStartElement(kTns, QStringLiteral("RZiSJednostkaMikro"));
    CodeTree income1;
    collect(income1, income, r, listed, QStringLiteral("RWP"), 1, QString());
    // Rows for F or G in the tree switch the computation off, and their amounts are written as
    // stored.
    if (!income1.has(QStringLiteral("F")) && !income1.has(QStringLiteral("G"))) {
        // The net result is required: without a row of its own it is A - B + C - D - E.
        double current = 0, previous = 0;
        const std::pair<const char*, int> terms[] = {{"A", 1}, {"B", -1}, {"C", 1}, {"D", -1}, {"E", -1}};
        // Items without a node count as 0. With A 100, B 60, C 10, D 5 and no E the result is 100
        // - 60 + 10 - 5 = 45.
        for (const auto& [code, sign] : terms) {
            const auto [c, p] = income1.amountsOf(QString::fromLatin1(code));
            current += sign * c;
            previous += sign * p;
        }
        // The added F becomes the last top-level item. This tree is not sorted: the items before
        // it keep the order of the rows as read, by KOLUMNA and LP.
        income1.add(AmountsEStatement{QStringLiteral("F"), current, previous});
    }
    income1.writeTopLevel(w);
    w.writeEndElement();

    w.writeStartElement(kTns, QStringLiteral("InformacjeUzupelniajaceDoBilansuJednostkaMikro"));
    w.writeStartElement(kTns, QStringLiteral("InformacjeUzupelniajaceDoBilansu"));
    w.writeTextElement(kDtsf, QStringLiteral("Opis"), QStringLiteral("Dodatkowe informacje (noty)"));
    w.writeEndElement();
    w.writeEndElement();

    w.writeEndElement(); // JednostkaMikro
    w.writeEndDocument();
    return out;
}

CodeMappingList::CodeMappingList(fb::Database& db) : list_(db) {}

// Reads the whole mapping and then moves to the row with the given key. A key of 0 or less leaves
// the position as it is after opening, which suits a first opening without a row to return to.
void CodeMappingList::open(int key) {
    list_.openOrThrow(QStringLiteral(
        "SELECT TYPRAP, ID, E_SPR, OPIS, LP, KOLUMNA, KLUCZ FROM DEFBILRA ORDER BY TYPRAP, KOLUMNA, LP"));
    if (key > 0) list_.dataSet().locate(QStringLiteral("KLUCZ"), {fb::Value(key)});
}

void CodeMappingList::close() {
    list_.close();
}

// Splits at the first semicolon only, so later ones stay in the description: "Aktywa_B; Aktywa
// obrotowe" gives the code "Aktywa_B" and "Aktywa obrotowe". A line without a semicolon is all
// code.
CodeLine ParseCodeLine(const QString& line) {
    const int sep = line.indexOf(u';');
    if (sep < 0) return {line.trimmed(), QString()};
    // The description is cut to 100 characters, trimmed and then cut to the column width, so
    // leading blanks do not use up the 80 characters that can be stored.
    return {line.left(sep).trimmed(), line.mid(sep + 1).left(100).trimmed().left(kDescriptionWidth)};
}

// The search starts after the given line, so an asterisk on the starting line does not end its own
// group. Returns -1 when no later line has one.
int GroupEnd(const QStringList& lines, int from) {
    for (int i = from + 1; i < lines.size(); ++i)
        if (lines.at(i).contains(u'*')) return i;
    return -1;
}

// Gives each line of the group the code of its first line while keeping its own description. The
// lines "A;x" and "B;y*" from 0 to 1 become "A;x" and "A;y*". The end line is included, and an end
// of -1, as GroupEnd returns when it finds nothing, gives an empty text.
QByteArray GroupFileText(const QStringList& lines, int from, int end) {
    QString out;
    // value returns an empty string for an index outside the list, where at would not allow it.
    const QString code = ParseCodeLine(lines.value(from)).code;
    for (int i = from; i <= end && i < lines.size(); ++i)
        out += code + u';' + ParseCodeLine(lines.at(i)).description + QStringLiteral("\r\n");
    return out.toUtf8();
}

// Changes the code alone and leaves the description as stored. The code goes in exactly as given,
// so trimming is up to the caller. A key that matches no row changes nothing.
void SetRowCode(fb::Database& db, int key, const QString& code) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("UPDATE DEFBILRA SET E_SPR = :ES WHERE KLUCZ = :KL"),
                    {{QStringLiteral("ES"), code}, {QStringLiteral("KL"), key}});
    });
}

// Sets both columns in one statement, so a row cannot end up with a new code beside its old
// description. The description is cut to the column width.
void SetRowCodeAndDescription(fb::Database& db, int key, const QString& code, const QString& description) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("UPDATE DEFBILRA SET OPIS = :OP, E_SPR = :ES WHERE KLUCZ = :KL"),
                    {{QStringLiteral("OP"), description.left(kDescriptionWidth)},
                     {QStringLiteral("ES"), code},
                     {QStringLiteral("KL"), key}});
    });
}

int AddCodedRow(fb::Database& db, const QString& type, int column, const QString& code,
                const QString& description) {
    int key = 0;
    // The key comes from the table's sequence: two workstations adding at
    // once never draw the same one, as the highest key + 1 would.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // The insert and the lookup below share these values. Cutting the description here, once,
        // matters for the lookup: comparing the full text with the shortened one in the table
        // would not find the new row.
        const fb::Params params{{QStringLiteral("ES"), code},
                                {QStringLiteral("OP"), description.left(kDescriptionWidth)},
                                {QStringLiteral("TY"), type},
                                {QStringLiteral("KO"), column}};
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO DEFBILRA (E_SPR, OPIS, TYPRAP, KOLUMNA) VALUES (:ES, :OP, :TY, :KO)"),
            params);
        // Finds the new row by its contents. Older rows may hold the same four values, so the
        // highest key among them is taken. The lookup runs in the transaction of the insert, which
        // sees its own row before the commit.
        const auto row =
            fb::readRow(db, tr,
                        QStringLiteral("SELECT MAX(KLUCZ) FROM DEFBILRA WHERE E_SPR = :ES AND OPIS = :OP "
                                       "AND TYPRAP = :TY AND KOLUMNA = :KO"),
                        params);
        if (row) key = static_cast<int>(row->at(0).toInt());
    });
    return key;
}

} // namespace statements
