/*
 * Takes one JPK audit file into the VAT registers and the ledger. RunImport asks for two register
 * numbers, has ReadJpk read the XML, writes the rows to the intermediate file, checks the period
 * and reads the same file back. WriteRegisters parses all lines before it opens a save, then lets
 * a Writer find or create contractors and insert the rows; a second save runs the block of
 * PostingBlockSql for sales, then purchases. Register rows, ledger lines and settlement rows carry
 * KOMPUTER 499, by which a later import finds them again. The XML file is renamed last.
 */
#include "vat/jpk/JpkImport.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "base/types/Win1250.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/IniFile.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "taxid/NipService.h"
#include "vat/jpk/JpkFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <map>

namespace vat::jpk {

using core::Money;

namespace {

// Blank text is an amount of zero, so absent K values need no special care. Text that Money cannot
// parse throws, and because ParseCsvLine runs before the save is opened, one bad amount stops the
// import with nothing written.
Money amountOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    const auto m = Money::parse(t);
    if (!m) throw core::ConversionError(QStringLiteral("'%1' nie jest poprawną kwotą").arg(t));
    return *m;
}

// Used on both sides of the comparison in findOrCreate, so "123-456" and "123456" count as the
// same number. Blanks are taken off at the ends.
QString withoutDashes(QString s) {
    return s.remove(u'-').trimmed();
}

} // namespace

// Compares whole marks between commas, so "RO" is not found inside a longer mark. The comma after
// the last mark yields one empty element, which does no harm.
bool JpkLine::hasMark(const QString& mark) const {
    return marks.split(u',').contains(mark);
}

// Turns one line of the intermediate file into a JpkLine by fixed column positions: the row's own
// data in 0 to 9, amounts from 11 on, the GTU codes in 51. A change of the column order in CsvLine
// has to be made here too. A register number or an amount that cannot be read throws
// ConversionError.
JpkLine ParseCsvLine(const QString& text) {
    QStringList c = text.split(u';');
    // Short lines are filled up with empty columns, so the fixed indexes below, up to 52, stay
    // inside the list.
    while (c.size() < 53)
        c << QString();
    JpkLine l;
    l.kind = c[0].trimmed();
    l.number = c[1];
    l.contractor = c[2];
    l.name = c[3];
    l.address = c[4];
    l.document = c[5];
    l.firstDate = c[6].trimmed();
    l.secondDate = c[7].trimmed();
    // Unlike the amounts, the register has no default: toInt fails on an empty column as well, and
    // the line is refused.
    bool ok = false;
    l.registerNo = c[8].trimmed().toInt(&ok);
    if (!ok) throw core::ConversionError(QStringLiteral("'%1' nie jest liczbą całkowitą").arg(c[8]));
    l.marks = c[9];
    // Restores the rule that each mark is followed by a comma. An empty list stays empty and does
    // not become a lone ",".
    if (!l.marks.isEmpty() && !l.marks.endsWith(u',')) l.marks += u',';
    l.gtu = c[51];
    // Notes which columns are filled: "100.00" in 19 and "23.00" in 20 give the summary
    // "19:100.00;20:23.00;" and the set {19, 20}. The test is on the text, so "0" counts as absent
    // but "0.00" as present. Writer::write stores the summary in TRESC and picks the register from
    // the set.
    for (int n = 11; n <= 52; ++n) {
        const QString& t = c[n];
        if (t.isEmpty() || t == QLatin1String("0")) continue;
        l.kSummary += QString::number(n) + u':' + t + u';';
        l.kColumns.insert(n);
    }
    auto k = [&c](int n) { return amountOf(c[n]); };
    l.warNp = k(11);
    l.war00 = k(12);
    l.war05 = k(15);
    l.vat05 = k(16);
    l.war08 = k(17);
    l.vat08 = k(18);
    l.war23 = k(19);
    l.vat23 = k(20);
    // Columns 21 and 22 stand in for 12 when that is zero. The first amount that is not zero wins
    // and nothing is added up: 0 in column 12, 50 in 21 and 70 in 22 give 50.
    for (int n : {21, 22})
        if (l.war00.isZero()) l.war00 = k(n);
    // The same rule for net amounts that have no column per rate, and the next loop takes their
    // tax in the same way. Sales and purchase columns share one list, as a line is of one kind. A
    // net amount found here keeps completeTotals from summing the rate columns.
    for (int n : {23, 27, 29, 40, 42, 45})
        if (l.netto.isZero()) l.netto = k(n);
    for (int n : {24, 28, 30, 41, 43, 46})
        if (l.podatek.isZero()) l.podatek = k(n);
    return l;
}

namespace {

// Common start of both kinds. ParseCsvLine never sets wartosc or warZw, so for its lines these two
// keep the values a new JpkLine has.
RowAmounts startAmounts(const JpkLine& l) {
    RowAmounts a;
    a.wartosc = l.wartosc;
    a.netto = l.netto;
    a.podatek = l.podatek;
    a.war23 = l.war23;
    a.vat23 = l.vat23;
    a.war08 = l.war08;
    a.vat08 = l.vat08;
    a.war05 = l.war05;
    a.vat05 = l.vat05;
    a.war00 = l.war00;
    a.warZw = l.warZw;
    a.warNp = l.warNp;
    return a;
}

// Fills only totals that are still zero. The order matters: the gross amount is built from the net
// amount, and the caller must have settled podatek before. With war23 100 and podatek 23 the net
// becomes 100 and the gross 123. A gross below zero, such as -123, sets correction to 2, which is
// stored in FANO.
void completeTotals(RowAmounts& a) {
    if (a.netto.isZero()) a.netto = a.war23 + a.war08 + a.war05 + a.war00 + a.warZw + a.warNp;
    if (a.wartosc.isZero()) a.wartosc = a.netto + a.podatek;
    a.correction = a.wartosc < Money() ? 2 : 0;
}

} // namespace

// The taxable base leaves out warZw and warNp, while the net total of completeTotals includes
// them. With war23 100 and warNp 40, doOpodat is 100 and netto 140. The tax is summed from the
// rates only when the line gave none of its own.
RowAmounts SalesAmounts(const JpkLine& l) {
    RowAmounts a = startAmounts(l);
    a.doOpodat = a.war23 + a.war08 + a.war05 + a.war00;
    if (a.podatek.isZero()) a.podatek = a.vat23 + a.vat08 + a.vat05;
    completeTotals(a);
    return a;
}

RowAmounts PurchaseAmounts(const JpkLine& l) {
    RowAmounts a = startAmounts(l);
    if (a.podatek.isZero()) a.podatek = a.vat23 + a.vat08 + a.vat05;
    // Without a net amount there is nothing to compare, and the rate columns stay as the line gave
    // them.
    if (!a.netto.isZero()) {
        const std::pair<int, std::pair<Money*, Money*>> rates[] = {
            {23, {&a.war23, &a.vat23}}, {8, {&a.war08, &a.vat08}}, {5, {&a.war05, &a.vat05}}};
        for (const auto& [rate, columns] : rates) {
            const Money vat = a.netto.mulDiv(rate, 100);
            const std::int64_t diff = vat.cents() - a.podatek.cents();
            // The margin of three cents allows for tax that was rounded per item on the invoice
            // and not on its total. If no rate fits, the amounts remain in netto and podatek and
            // no rate column is changed.
            if (diff <= 3 && diff >= -3) {
                *columns.first = a.netto;
                *columns.second = a.podatek;
                break;
            }
        }
    }
    // Has to come before the three assignments below, because it may still fill netto from the
    // rate columns. The full net and tax then go into the one pair WAR_POTR_BEZPO and
    // VAT_POTR_BEZPO.
    completeTotals(a);
    a.doOpodat = a.netto;
    a.warPotrBezpo = a.netto;
    a.vatPotrBezpo = a.podatek;
    return a;
}

// Splits text that runs city, postal code, street, house, one character at a time; what is already
// filled tells which part is being read. "Miasto 12-345 Ulica 7" gives the city "Miasto ", the
// code "12-345", the street " Ulica " and the house "7". The blanks around the parts are kept, and
// insertContractor trims city and street.
AddressParts SplitAddressText(const QString& address) {
    AddressParts p;
    for (const QChar c : address) {
        // Digits and "-" belong to the postal code until some street text has been met, and to the
        // house after that. The blank behind the postal code already counts as street text, so the
        // switch happens there.
        if (c.isDigit() || c == u'-') {
            if (!p.street.isEmpty())
                p.house += c;
            else if (p.house.isEmpty())
                p.postalCode += c;
        } else if (p.postalCode.isEmpty()) {
            p.city += c;
        } else {
            p.street += c;
        }
    }
    return p;
}

// Picks the name and address out of the labelled lines of the tax number service. If a label
// occurs again, the later line replaces the earlier one. The house number is left inside the
// street, so the house part stays empty.
AddressParts ReadServiceAnswer(const QStringList& lines) {
    AddressParts p;
    for (const QString& line : lines) {
        const int name = line.indexOf(QLatin1String("NAZWA:"));
        // The 6 is the length of "NAZWA:". A line with "---" is not taken as a name, which leaves
        // the name empty and makes insertContractor keep the one from the row.
        if (name >= 0 && !line.contains(QLatin1String("---")))
            p.name = line.mid(name + 6).trimmed().left(100);
        // "SIEDZIBA:" is sought only when "ADRES:" is missing; labelLength follows the label
        // found, so that the text starts right behind it.
        int label = line.indexOf(QLatin1String("ADRES:"));
        int labelLength = 6;
        if (label < 0) {
            label = line.indexOf(QLatin1String("SIEDZIBA:"));
            labelLength = 9;
        }
        if (label < 0) continue;
        const QString text = line.mid(label + labelLength);
        const int comma = text.indexOf(u',');
        // Without a comma there is no street to part off, and the whole text is taken as the city.
        if (comma < 0) {
            p.city = text.trimmed().left(30);
            continue;
        }
        p.street = text.left(comma);
        QString rest = text.mid(comma + 1).trimmed();
        // A "-" in third place marks a postal code of six characters. From " Ulica 7, 12-345
        // Miasto" come the street " Ulica 7", the code "12-345" and the city "Miasto". The size
        // test has to come first, since at(2) needs three characters.
        if (rest.size() > 2 && rest.at(2) == u'-') {
            p.postalCode = rest.left(6);
            rest = rest.mid(6).trimmed();
        }
        p.city = rest.left(30);
    }
    return p;
}

// Reads the register from the end of a sales document number. The last "/" must be among the final
// five characters, else reg is returned as it came: "FV/123/21" gives 21, while "FV/1234567" keeps
// reg. Up to three characters behind the slash are used, and they must form a number, or the call
// throws.
int SuffixRegister(const QString& document, int reg) {
    const int slash = document.lastIndexOf(u'/');
    if (slash < 0 || slash < document.size() - 5) return reg;
    const QString suffix = document.mid(slash + 1, 3);
    bool ok = false;
    const int n = suffix.toInt(&ok);
    if (!ok) throw core::ConversionError(QStringLiteral("'%1' nie jest liczbą całkowitą").arg(suffix));
    return n;
}

// RunImport appends this name and the one below straight to settings.folder, so the folder has to
// bring its own closing separator.
QString SettingsFileName() {
    return QStringLiteral("ImpJpk.ini");
}

QString CsvFileName() {
    return QStringLiteral("ImpJpk.CSV");
}

// ---- the writing stage ----

namespace {

// What the contractors of one import need besides the database: the
// service's answers, asked once per tax number however often the save runs.
struct ContractorLookup {
    std::map<QString, AddressParts> answers;

    // The answer is used only for a contractor about to be created from a row without an address,
    // so known contractors cost no call to the service.
    AddressParts serviceAnswer(const QString& nip) {
        const auto found = answers.find(nip);
        if (found != answers.end()) return found->second;
        AddressParts parts;
        try {
            parts = ReadServiceAnswer(taxid::AnswerLines(taxid::CallNipService(nip, QStringLiteral("iNIP"))));
        } catch (const taxid::ServiceError&) {
            // No answer: the contractor is created with the row's own name.
        }
        // A failed call is stored as well, as an empty answer. The same number is then not asked
        // again during this import, even when the save is repeated.
        answers[nip] = parts;
        return parts;
    }
};

// The columns of the contractor a register row takes over; zeros for none.
struct ContractorColumns {
    int platnik = 0, trasa = 0, trasaLog = 0, jakplaci = 0, statusUe = 0;
};

// Writes the rows of one run of the save. Its caches hold contractor codes, positions and tax
// numbers drawn inside that transaction, so a Writer must not outlive it: after a rollback they
// would name rows that do not exist. WriteRegisters therefore makes it inside the save's function
// and keeps just the service's answers outside. Settings and lookup are held by reference and must
// outlast it.
class Writer {
public:
    Writer(core::Save& save, const WriteSettings& s, ContractorLookup& lookup)
        : save_(save), db_(save.database()), tr_(save.transaction()), s_(s), lookup_(lookup),
          period_(core::ActivePeriod()), sales_(db_, tr_), purchases_(db_, tr_) {
        // Both inserts are set once and then run with new parameters for each row.
        sales_.setSql(salesInsert());
        purchases_.setSql(purchaseInsert());
        // The key of a register row, as the save's newKey draws it, from one prepared statement.
        keys_.setSql(QStringLiteral("SELECT NEWID FROM PNEWKLUCZYK"));
    }

    // Removes what earlier imports left in the active period, before the first insert. Rows with
    // another KOMPUTER value than 499 are not touched. Depending on the installation, either all
    // imported rows of the period go or just those of the listed registers.
    void deleteEarlierRows() {
        const auto remove = [this](const QString& table, QList<int> registers) {
            if (core::ClearsAllJpkRowsOfPeriod()) {
                fb::execute(db_, tr_,
                            QStringLiteral("DELETE FROM ") + table +
                                QStringLiteral(" WHERE ROKMC=:ROKMC AND KOMPUTER=499"),
                            {{QStringLiteral("ROKMC"), period_}});
                return;
            }
            // The IN list gets one named parameter per register: for purchase register 5 it reads
            // "REJ IN (:R0,:R1)", bound to 5 and 40.
            QStringList names;
            fb::Params params{{QStringLiteral("ROKMC"), period_}};
            for (int i = 0; i < registers.size(); ++i) {
                names << QStringLiteral(":R%1").arg(i);
                params.append({QStringLiteral("R%1").arg(i), registers[i]});
            }
            fb::execute(db_, tr_,
                        QStringLiteral("DELETE FROM ") + table +
                            QStringLiteral(" WHERE ROKMC=:ROKMC AND KOMPUTER=499 AND REJ IN (") +
                            names.join(u',') + u')',
                        params);
        };
        // The registers the K values route rows to hold rows of earlier imports too.
        remove(QStringLiteral("REJSPRZ"), {s_.salesRegister, 11, 21, 22, 23, 27, 29});
        // 40 is the one register to which write() moves purchases by their K values. A new route
        // there needs its register in these lists too, or a second import would leave its old rows
        // in place.
        remove(QStringLiteral("REJZAK"), {s_.purchaseRegister, 40});
    }

    // Writes one line: amounts, contractor, dates, register, then the insert. A line that is
    // neither "S" nor "Z" is passed over without a message. The position in the register is drawn
    // at the very end, so lines that return early leave no gap in the numbering.
    void write(const JpkLine& line) {
        const bool sales = line.kind == QLatin1String("S");
        if (!sales && line.kind != QLatin1String("Z")) return;
        const RowAmounts a = sales ? SalesAmounts(line) : PurchaseAmounts(line);
        // The contractor comes before the check for existing rows, because that check compares KOD
        // as well.
        const int code = contractorCode(line, a);
        QString first = line.firstDate, second = line.secondDate;
        // A row without one of its dates takes the other.
        if (second.isEmpty()) second = first;
        if (first.isEmpty()) first = second;
        const QDate firstDate = core::ParseYmdDate(first);
        const QDate secondDate = core::ParseYmdDate(second);
        int reg = line.registerNo;
        if (sales && core::UsesJpkSuffixRegisters()) reg = SuffixRegister(line.document, reg);
        // Cut once, up front: the check for an existing row and the insert must use the same text,
        // or a number longer than 33 characters would never match its stored form.
        const QString document = line.document.left(33);
        const QString table = sales ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK");
        if (s_.skipExisting &&
            fb::exists(db_, tr_,
                       QStringLiteral("SELECT NUMFAK FROM ") + table +
                           QStringLiteral(" WHERE NUMFAK=:N AND DATA_FAKTURY=:D AND KOD=:K "
                                          "AND REJ=:R AND ROKMC=:P"),
                       {{QStringLiteral("N"), document},
                        {QStringLiteral("D"), firstDate},
                        {QStringLiteral("K"), code},
                        {QStringLiteral("R"), reg},
                        {QStringLiteral("P"), period_}}))
            return;
        // Read after contractorCode, so the row of a contractor created a moment ago is found too,
        // with the JAKPLACI of 3 that contractorInsert gives it.
        const ContractorColumns k = contractorColumns(code);
        int fv = 1, statusUe = k.statusUe;
        if (sales) {
            if (line.hasMark(QStringLiteral("RO"))) fv = 2;
            const auto& kc = line.kColumns;
            // The tests run in this order and a later one overrides the register of an earlier
            // one, while fv and statusUe stay as last set. A line with columns 21 and 27 filled
            // ends in register 27 but keeps fv 7 and statusUe 1 from column 21. A line with none
            // of these columns keeps its register and the contractor's STATUS_UE.
            if (kc.contains(11)) reg = 11;
            if (kc.contains(21)) reg = 21, fv = 7, statusUe = 1;
            if (kc.contains(22)) reg = 22, fv = 7, statusUe = 2;
            if (kc.contains(23)) reg = 23, fv = 7, statusUe = 1;
            if (kc.contains(27)) reg = 27;
            if (kc.contains(29)) reg = 29;
        } else if (line.kColumns.contains(40)) {
            reg = 40;
        }
        fb::Query& q = sales ? sales_ : purchases_;
        // The query still holds the values of the previous row, which are dropped before the new
        // ones are bound.
        q.clearParams();
        fb::Params p{{QStringLiteral("NR_PACZKI"), newKey()},
                     {QStringLiteral("ROKMC"), period_},
                     {QStringLiteral("REJ"), reg},
                     {QStringLiteral("KOD"), code},
                     {QStringLiteral("PLATNIK"), k.platnik},
                     {QStringLiteral("TRASA"), k.trasa},
                     {QStringLiteral("NUMFAK"), document},
                     {QStringLiteral("DATA_FAKTURY"), firstDate},
                     {QStringLiteral("DATA_WPLYWU"), secondDate},
                     {QStringLiteral("DATA_FAKOR"), core::ZeroDate()},
                     {QStringLiteral("DATA_POP"), s_.to},
                     {QStringLiteral("WARTOSC"), a.wartosc},
                     {QStringLiteral("NETTO"), a.netto},
                     {QStringLiteral("PODATEK"), a.podatek},
                     {QStringLiteral("WAR_00"), a.war00},
                     {QStringLiteral("WAR_ZW"), a.warZw},
                     {QStringLiteral("WAR_NP"), a.warNp},
                     {QStringLiteral("DO_OPODAT"), a.doOpodat},
                     {QStringLiteral("WAR_23"), a.war23},
                     {QStringLiteral("VAT_23"), a.vat23},
                     {QStringLiteral("WAR_08"), a.war08},
                     {QStringLiteral("VAT_08"), a.vat08},
                     {QStringLiteral("WAR_05"), a.war05},
                     {QStringLiteral("VAT_05"), a.vat05},
                     {QStringLiteral("TRESC"), line.kSummary.left(100)},
                     {QStringLiteral("PROC_JPK"), line.marks.left(40)},
                     {QStringLiteral("NAZWA"), line.name.left(50)},
                     {QStringLiteral("JAKPLACI"), k.jakplaci},
                     {QStringLiteral("FV"), fv},
                     {QStringLiteral("FANO"), a.correction},
                     {QStringLiteral("STATUS_UE"), statusUe}};
        // The two inserts differ in these columns: TRASA_LOG and GTU are named in the sales
        // statement alone, the WAR_POTR_BEZPO pair and SR_TRANS as parameters in the purchase
        // statement alone.
        if (sales) {
            p.append({QStringLiteral("TRASA_LOG"), k.trasaLog});
            p.append({QStringLiteral("GTU"), line.gtu.left(40)});
        } else {
            p.append({QStringLiteral("WAR_POTR_BEZPO"), a.warPotrBezpo});
            p.append({QStringLiteral("VAT_POTR_BEZPO"), a.vatPotrBezpo});
            p.append({QStringLiteral("SR_TRANS"), s_.sourceFile.left(30)});
        }
        // Drawn only now, when reg has its final value; a number taken before the K columns were
        // looked at would belong to the wrong register.
        p.append({QStringLiteral("LP_REJ"), nextPosition(table, reg)});
        fb::bind(q, p);
        q.execute();
    }

private:
    // ROBR is fixed at 2 here and at 1 for purchases, the same values by which PostingBlockSql
    // tells the two kinds apart. The payment term TERM_ZAPL takes the invoice date, and DATA_DWP
    // repeats DATA_WPLYWU. Columns and values are matched by position, so a new column needs its
    // value at the same place.
    static QString salesInsert() {
        return QStringLiteral(
            "INSERT INTO REJSPRZ(NR_PACZKI,ROKMC,REJ,LP_REJ,KOD,PLATNIK,TRASA,TRASA_LOG,KOD2,ROBR,NUMFAK,"
            "NUMPOFAK,NR_DOK,NR_ZAMOW,NR_ZAMOBCE,DATA_FAKTURY,DATA_WPLYWU,DATA_DWP,DATA_FAKOR,DATA_WPISU,"
            "TERM_ZAPL,DATA_POP,WARTOSC,NETTO,PODATEK,KAUCJA,ZRODLO,WAR_22,VAT_22,WAR_07,VAT_07,WAR_03,VAT_"
            "03,"
            "WAR_00,WAR_ZW,WAR_NP,DO_OPODAT,WAR_23,VAT_23,WAR_08,VAT_08,WAR_05,VAT_05,TRESC,TRANSPORT,"
            "VAT_TRANSPORT,KWOTA_UPUSTU,GTU,PROC_JPK,NAZWA,KURS,WART_WALUTA,NETTO_WALUTA,SYM_WAL,RC,"
            "TABELA_KURS,MOBLVAT,PRZYCZ_KOR,KOMPUTER,OPERATOR,JAKPLACI,FV,FANO,RF,STATUS_UE,WSK,SR_TRANS,"
            "WYBOR,KSIEGOWANE,ANUL,TEKST) VALUES ("
            ":NR_PACZKI,:ROKMC,:REJ,:LP_REJ,:KOD,:PLATNIK,:TRASA,:TRASA_LOG,0,2,:NUMFAK,"
            "'','','','',:DATA_FAKTURY,:DATA_WPLYWU,:DATA_WPLYWU,:DATA_FAKOR,CURRENT_TIMESTAMP,"
            ":DATA_FAKTURY,:DATA_POP,:WARTOSC,:NETTO,:PODATEK,0,0,0,0,0,0,0,0,"
            ":WAR_00,:WAR_ZW,:WAR_NP,:DO_OPODAT,:WAR_23,:VAT_23,:WAR_08,:VAT_08,:WAR_05,:VAT_05,:TRESC,0,"
            "0,0,:GTU,:PROC_JPK,:NAZWA,0,0,0,'',0,"
            "'',0,0,499,SUBSTRING(CURRENT_USER FROM 1 FOR 12),:JAKPLACI,:FV,:FANO,1,:STATUS_UE,0,'',"
            "0,'',0,'')");
    }

    // Of the six columns that divide the net and tax amounts by deduction, the first pair gets the
    // amounts of PurchaseAmounts and the other four are written as zero.
    static QString purchaseInsert() {
        return QStringLiteral(
            "INSERT INTO "
            "REJZAK(NR_PACZKI,ROKMC,REJ,LP_REJ,KOD,PLATNIK,TRASA,KOD2,ROBR,NUMFAK,NUMPOFAK,NR_DOK,"
            "DATA_FAKTURY,DATA_WPLYWU,DATA_DWP,DATA_FAKOR,DATA_WPISU,TERM_ZAPL,DATA_POP,WARTOSC,NETTO,"
            "PODATEK,"
            "WAR_22,VAT_22,WAR_07,VAT_07,WAR_03,VAT_03,WAR_00,WAR_ZW,WAR_NP,DO_OPODAT,WAR_23,VAT_23,WAR_08,"
            "VAT_08,WAR_05,VAT_05,TRESC,TRANSPORT,VAT_TRANSPORT,KWOTA_UPUSTU,PROC_JPK,NR_PK,NAZWA,KURS,"
            "WART_WALUTA,NETTO_WALUTA,SYM_WAL,RC,TABELA_KURS,WAR_POTR_BEZPO,VAT_POTR_BEZPO,WAR_DO_ROZLICZ,"
            "VAT_DO_ROZLICZ,WAR_BEZ_POTRAC,VAT_BEZ_POTRAC,KOMPUTER,OPERATOR,JAKPLACI,FV,FANO,RF,STATUS_UE,"
            "WSK,"
            "SR_TRANS,WYBOR,KSIEGOWANE,ANUL,TEKST) VALUES ("
            ":NR_PACZKI,:ROKMC,:REJ,:LP_REJ,:KOD,:PLATNIK,:TRASA,0,1,:NUMFAK,'','',"
            ":DATA_FAKTURY,:DATA_WPLYWU,:DATA_WPLYWU,:DATA_FAKOR,CURRENT_TIMESTAMP,:DATA_FAKTURY,:DATA_POP,"
            ":WARTOSC,:NETTO,:PODATEK,0,0,0,0,0,0,:WAR_00,:WAR_ZW,:WAR_NP,:DO_OPODAT,:WAR_23,:VAT_23,:WAR_08,"
            ":VAT_08,:WAR_05,:VAT_05,:TRESC,0,0,0,:PROC_JPK,'',:NAZWA,0,"
            "0,0,'',0,'',:WAR_POTR_BEZPO,:VAT_POTR_BEZPO,0,"
            "0,0,0,499,SUBSTRING(CURRENT_USER FROM 1 FOR 12),:JAKPLACI,:FV,:FANO,0,:STATUS_UE,0,"
            ":SR_TRANS,0,'',0,'')");
    }

    // The first position of a register in this save is drawn under the
    // register's lock, which the save then holds to its end: the next ones follow it.
    int nextPosition(const QString& table, int reg) {
        // Sales and purchases are counted apart, since both tables may use the same register
        // number. If the save draws 15 for register 21, the next two rows of that register get 16
        // and 17 without another query.
        auto& positions = table == QLatin1String("REJSPRZ") ? salesPositions_ : purchasePositions_;
        const auto last = positions.find(reg);
        const int position = last != positions.end()
                                 ? *last + 1
                                 : save_.nextPosition(reg, core::RegisterFilePositions(table, period_, reg));
        positions.insert(reg, position);
        return position;
    }

    qint64 newKey() {
        keys_.execute();
        const qint64 key = keys_.field(0).toInt();
        // The result is closed after each read so that the prepared statement can be run again for
        // the next row.
        keys_.close();
        return key;
    }

    // Kept per code, because the rows of one contractor often repeat; for code 0 or a code without
    // a row in KARTOD the zeros are kept as well.
    ContractorColumns contractorColumns(int code) {
        const auto known = columns_.constFind(code);
        if (known != columns_.constEnd()) return *known;
        const ContractorColumns c = readContractorColumns(code);
        columns_.insert(code, c);
        return c;
    }

    ContractorColumns readContractorColumns(int code) {
        ContractorColumns c;
        const auto row = fb::readRow(db_, tr_,
                                     QStringLiteral("SELECT PLATNIK, TRASA, TRASA_LOG, JAKPLACI, STATUS_UE "
                                                    "FROM KARTOD WHERE KOD=:KOD"),
                                     {{QStringLiteral("KOD"), code}});
        if (!row) return c;
        c.platnik = static_cast<int>(row->at(0).toInt());
        c.trasa = static_cast<int>(row->at(1).toInt());
        c.trasaLog = static_cast<int>(row->at(2).toInt());
        c.jakplaci = static_cast<int>(row->at(3).toInt());
        c.statusUe = static_cast<int>(row->at(4).toInt());
        return c;
    }

    // Finds the contractor's code for a line, with one search per tax number and save. A text of
    // four characters or fewer is taken as no number and gives code 0, so nobody is created for
    // it. "PL" in front is dropped before the cache is asked: "PL1234567890" and "1234567890" lead
    // to the same contractor.
    int contractorCode(const JpkLine& line, const RowAmounts& a) {
        QString nip = line.contractor.trimmed();
        if (nip.size() <= 4) return 0;
        if (nip.startsWith(QLatin1String("PL"))) nip = nip.mid(2);
        nip = nip.left(15);
        const auto known = codes_.constFind(nip);
        if (known != codes_.constEnd()) return *known;
        const int code = findOrCreate(nip, line, a);
        codes_.insert(nip, code);
        return code;
    }

    // A tax number as P_SZUKNIP compares it: without blanks and "-".
    static QString digitsOf(QString nip) { return nip.remove(u' ').remove(u'-'); }

    // Whether an active contractor's tax number could be the one sought:
    // only then can P_SZUKNIP's answer pass the comparison that follows it.
    bool mayBeKnown(const QString& nip) {
        // The stored numbers are read in one query, the first time a number has no exact match.
        // insertContractor adds the ones it creates, so the set stays true for the rest of the
        // save.
        if (!knownLoaded_) {
            for (const QString& stored : fb::readNames(
                     db_, tr_, QStringLiteral("SELECT NIP FROM KARTOD WHERE STATUS = 0 AND NIP <> ''")))
                known_.insert(digitsOf(stored));
            knownLoaded_ = true;
        }
        return known_.contains(digitsOf(nip));
    }

    // Returns the code of a stored contractor or creates one from the line. It runs at most once
    // per tax number in a save, as contractorCode keeps the result.
    int findOrCreate(const QString& nip, const JpkLine& line, const RowAmounts& a) {
        // A contractor stored with this very number (the index finds it);
        // else one whose number differs only by blanks and "-", as
        // P_SZUKNIP finds it, asked only when such a number is stored.
        const auto same =
            fb::readRow(db_, tr_, QStringLiteral("SELECT FIRST 1 KOD FROM KARTOD WHERE NIP=:NIP"),
                        {{QStringLiteral("NIP"), nip}});
        if (same) return static_cast<int>(same->at(0).toInt());
        const auto found =
            mayBeKnown(nip) ? fb::readRow(db_, tr_, QStringLiteral("SELECT FIRST 1 KOD FROM P_SZUKNIP(:NIP)"),
                                          {{QStringLiteral("NIP"), nip}})
                            : std::nullopt;
        // The procedure's answer is not taken as it comes: the number stored under that code must
        // equal the sought one once the dashes are gone. If it does not, the search counts as
        // failed and a new contractor is created.
        if (found && !found->at(0).isNull()) {
            const qint64 code = found->at(0).toInt();
            const auto stored = fb::readRow(db_, tr_, QStringLiteral("SELECT NIP FROM KARTOD WHERE KOD=:KOD"),
                                            {{QStringLiteral("KOD"), code}});
            if (stored && withoutDashes(stored->at(0).toString()) == withoutDashes(nip))
                return static_cast<int>(code);
        }

        // Installations that read the register from the document number give new contractors the
        // code after the highest one; the others fill the first gap in a configured range.
        if (core::UsesJpkSuffixRegisters()) return insertContractor(nip, line, a, suffixCode());
        // The first free code of the range; the codes below one drawn in this
        // save stay taken, so the next search starts above it.
        core::TParam& params = core::ParamStore();
        // Zero means that no search was made in this save yet. The range then starts at
        // ZAKRESKOD1KONTR, or at 1 when that parameter is not set; after code 1200 was drawn, the
        // next search starts at 1201.
        if (freeFrom_ == 0)
            freeFrom_ = params.ReadInteger(QStringLiteral("ZAKRESKOD1KONTR"), 1, core::ScopeGlobal);
        const auto free =
            fb::readRow(db_, tr_, QStringLiteral("SELECT KOD FROM P_PWKKARTODAZAKRES(:PKOD1,:PKOD2)"),
                        {{QStringLiteral("PKOD1"), freeFrom_},
                         {QStringLiteral("PKOD2"), params.ReadInteger(QStringLiteral("ZAKRESKOD2KONTR"),
                                                                      9999999, core::ScopeGlobal)}});
        const int code = free ? static_cast<int>(free->at(0).toInt()) : 0;
        freeFrom_ = code + 1;
        return insertContractor(nip, line, a, code);
    }

    // The code after the highest one, at least 2000.
    static QString contractorInsert() {
        // The contractor is stored with STATUS 0, the value mayBeKnown selects by, so later
        // imports find the number again. PLATNIK and TRASA are 0 and JAKPLACI is 3, and the
        // register rows of this contractor take these values over.
        return QStringLiteral(
            "INSERT INTO "
            "KARTOD(KOD,PLATNIK,STATUS,NAZWA_SKR,NAZWA,NAZWA2,K_POCZTY,MIEJSCE,ULICA,NR_DOMU,NIP,MA_WZ,"
            "REGON,JAKPLACI,VAT,WYRKONTA,STATUS_UE,GRUPA,TRASA,CZYPARFISK,TERM_ZAPL,NRCENY,UWAGI,TELEFON,"
            "DATA_WPR,"
            "DATA_AKT,KTO_WPR,KTO_AKT,SORT_FA,SORT_WZ,NIEAKTYWNY,JEZYK,N_ODKIEDY) VALUES "
            "(:KOD,0,0,:NAZWA_SKR,:NAZWA,:NAZWA2,:K_POCZTY,:MIEJSCE,:ULICA,:NR_DOMU,:NIP,'','',3,:VAT,'',"
            ":STATUS_UE,'',0,0,0,'1','','',CURRENT_TIMESTAMP,:ZERO,SUBSTRING(CURRENT_USER FROM 1 FOR 12),"
            "'',0,0,0,0,:ZERO)");
    }

    // A highest code of 1999 gives 2000, and 3500 gives 3501. Each new contractor is inserted
    // before the next call, in the same transaction, so the maximum moves on by itself.
    int suffixCode() {
        const auto row = fb::readRow(db_, tr_, QStringLiteral("SELECT MAX(KOD) FROM KARTOD"));
        const qint64 highest = row ? row->at(0).toInt() : 0;
        return highest >= 2000 ? static_cast<int>(highest) + 1 : 2000;
    }

    // Stores a new contractor under the given code and returns that code. Address parts come from
    // the row when it has an address; otherwise the service is asked, and its name replaces the
    // row's unless it is empty. Texts are cut to fixed lengths, and a name over 50 characters
    // continues in NAZWA2.
    int insertContractor(const QString& nip, const JpkLine& line, const RowAmounts& a, int code) {
        AddressParts parts;
        QString name = line.name;
        if (!line.address.trimmed().isEmpty()) {
            parts = SplitAddressText(line.address);
        } else {
            parts = lookup_.serviceAnswer(nip);
            if (!parts.name.isEmpty()) name = parts.name;
        }
        // Taken from the row that brings the contractor in: a war00 other than zero stores VAT 7
        // and STATUS_UE 1, otherwise both are 0. Rows that follow do not change it, since the
        // contractor is then known.
        const bool eu = !a.war00.isZero();
        try {
            fb::execute(db_, tr_, contractorInsert(),
                        {{QStringLiteral("KOD"), code},
                         {QStringLiteral("NAZWA_SKR"), name.left(15)},
                         {QStringLiteral("NAZWA"), name.left(50)},
                         {QStringLiteral("NAZWA2"), name.mid(50, 50)},
                         {QStringLiteral("K_POCZTY"), parts.postalCode.left(10)},
                         {QStringLiteral("MIEJSCE"), parts.city.left(30).trimmed()},
                         {QStringLiteral("ULICA"), parts.street.trimmed().left(40)},
                         {QStringLiteral("NR_DOMU"), parts.house.left(10)},
                         {QStringLiteral("NIP"), nip},
                         {QStringLiteral("VAT"), eu ? 7 : 0},
                         {QStringLiteral("STATUS_UE"), eu ? 1 : 0},
                         {QStringLiteral("ZERO"), core::ZeroDate()}});
        } catch (const fb::Error& e) {
            // Conflicts with other users' work say nothing about this contractor and are passed on
            // unchanged, so that the save can tell them from real refusals. Other database errors
            // become a refusal that names the tax number.
            if (e.isUpdateConflict() || e.isLockTimeout()) throw;
            throw core::SaveRefused(QStringLiteral("KARTOD ") + nip + QStringLiteral(": ") + e.text());
        }
        known_.insert(digitsOf(nip));
        return code;
    }

    // Members are initialised in the order they are declared, so db_ and tr_ must stay above the
    // queries that are built from them.
    core::Save& save_;
    fb::Database& db_;
    fb::Transaction& tr_;
    const WriteSettings& s_;
    ContractorLookup& lookup_;
    QString period_;
    fb::Query sales_;
    fb::Query purchases_;
    // Keyed by the number as contractorCode leaves it: without "PL" and at most 15 characters
    // long.
    QHash<QString, int> codes_;
    QHash<int, ContractorColumns> columns_;
    QHash<int, int> salesPositions_;
    QHash<int, int> purchasePositions_;
    fb::Query keys_{db_, tr_};
    QSet<QString> known_;
    bool knownLoaded_ = false;
    qint64 freeFrom_ = 0;
};

void say(const WriteSettings& s, const QString& text) {
    if (s.status) s.status(text);
}

} // namespace

// Builds the block that posts the imported rows of one kind to the ledger. Table and procedure
// names cannot be bound as parameters, so the year and the account type are put into the text
// itself; WriteRegisters passes the year through checkedYear first. The six values that change
// from run to run are positional parameters, in the order of the block's header.
QString PostingBlockSql(const QString& year, const QString& accountType) {
    const QString fk = QStringLiteral("FK_") + year;
    // The monthly balances follow every line written or taken away; a line of
    // register 0 counts in the opening columns, as the rebuild counts it.
    const QString balances = QStringLiteral("P_AKTUFKMIES") + year;
    // The block takes back the balances of its earlier lines while those can still be read, and
    // only then deletes them. PROBR opens one half of each UNION: 2 reads sales, 1 purchases. Each
    // row goes through the RSVAT or RZVAT lines of its register; POLE_REJ names the amount to
    // post, and zero amounts are skipped. An account with "?" is completed from the contractor
    // code, and the last one completed becomes KONTO of the settlement row. Sales with FV 3 get no
    // settlement row, and sales alone are limited to the dates PD1 to PD2.
    QString s = QStringLiteral(
        "EXECUTE BLOCK (PROKMC VARCHAR(7) = ?, PROBR INTEGER = ?, PD1 DATE = ?, PD2 DATE = ?, "
        "PDATA0 DATE = ?, PBILANSE INTEGER = ?) AS\n"
        "DECLARE VARIABLE KKONTO %ACC%;\n"
        "DECLARE VARIABLE VKONTO %ACC%;\n"
        "DECLARE VARIABLE KONTO_WN %ACC%;\n"
        "DECLARE VARIABLE KONTO_MA %ACC%;\n"
        "DECLARE VARIABLE POLE_REJ VARCHAR(20);\n"
        "DECLARE VARIABLE KOL_REJ INTEGER;\n"
        "DECLARE VARIABLE VWN NUMERIC(18,4);\n"
        "DECLARE VARIABLE VMA NUMERIC(18,4);\n"
        "DECLARE VARIABLE VREJ INTEGER;\n"
        "DECLARE VARIABLE NR_PACZKI INTEGER;\n"
        "DECLARE VARIABLE LP_REJ INTEGER;\n"
        "DECLARE VARIABLE KOD INTEGER;\n"
        "DECLARE VARIABLE JAKPLACI INTEGER;\n"
        "DECLARE VARIABLE FV INTEGER;\n"
        "DECLARE VARIABLE FANO INTEGER;\n"
        "DECLARE VARIABLE NUMFAK VARCHAR(33);\n"
        "DECLARE VARIABLE NUMPOFAK VARCHAR(33);\n"
        "DECLARE VARIABLE NR_DOK VARCHAR(33);\n"
        "DECLARE VARIABLE TRESC VARCHAR(100);\n"
        "DECLARE VARIABLE DATA_FAKTURY DATE;\n"
        "DECLARE VARIABLE DATA_WPLYWU DATE;\n"
        "DECLARE VARIABLE DATA_DWP DATE;\n"
        "DECLARE VARIABLE TERM_ZAPL DATE;\n"
        "DECLARE VARIABLE WARTOSC NUMERIC(18,2);\n"
        "DECLARE VARIABLE NETTO NUMERIC(18,2);\n"
        "DECLARE VARIABLE PODATEK NUMERIC(18,2);\n"
        "DECLARE VARIABLE DO_OPODAT NUMERIC(18,2);\n"
        "DECLARE VARIABLE WAR_23 NUMERIC(18,2);\n"
        "DECLARE VARIABLE WAR_08 NUMERIC(18,2);\n"
        "DECLARE VARIABLE WAR_05 NUMERIC(18,2);\n"
        "DECLARE VARIABLE WAR_22 NUMERIC(18,2);\n"
        "DECLARE VARIABLE WAR_07 NUMERIC(18,2);\n"
        "DECLARE VARIABLE WAR_03 NUMERIC(18,2);\n"
        "DECLARE VARIABLE WAR_06 NUMERIC(18,2);\n"
        "DECLARE VARIABLE WAR_ZW NUMERIC(18,2);\n"
        "DECLARE VARIABLE WAR_00 NUMERIC(18,2);\n"
        "DECLARE VARIABLE VAT_23 NUMERIC(18,2);\n"
        "DECLARE VARIABLE VAT_08 NUMERIC(18,2);\n"
        "DECLARE VARIABLE VAT_05 NUMERIC(18,2);\n"
        "DECLARE VARIABLE VAT_22 NUMERIC(18,2);\n"
        "DECLARE VARIABLE VAT_07 NUMERIC(18,2);\n"
        "DECLARE VARIABLE VAT_03 NUMERIC(18,2);\n"
        "DECLARE VARIABLE VAT_06 NUMERIC(18,2);\n"
        "DECLARE VARIABLE WAR_POTR_BEZPO NUMERIC(18,2);\n"
        "DECLARE VARIABLE VAT_POTR_BEZPO NUMERIC(18,2);\n"
        "DECLARE VARIABLE WAR_DO_ROZLICZ NUMERIC(18,2);\n"
        "DECLARE VARIABLE VAT_DO_ROZLICZ NUMERIC(18,2);\n"
        "DECLARE VARIABLE WAR_BEZ_POTRAC NUMERIC(18,2);\n"
        "DECLARE VARIABLE VAT_BEZ_POTRAC NUMERIC(18,2);\n"
        "DECLARE VARIABLE KWOTA NUMERIC(18,2);\n"
        "DECLARE VARIABLE POZ INTEGER;\n"
        "BEGIN\n"
        // The lines and settlement rows of earlier imports of the period; a
        // paid settlement row keeps its row with zero amounts.
        "  FOR SELECT TRIM(KONTO), REJ, COALESCE(KWOTA_WN, 0), COALESCE(KWOTA_MA, 0) FROM %FK%\n"
        "    WHERE ROKMC = :PROKMC AND ROBR = :PROBR AND KOMPUTER = 499 AND TYP_FK = '1' AND KONTO IS NOT "
        "NULL\n"
        "    INTO :VKONTO, :VREJ, :VWN, :VMA\n"
        "  DO IF (PBILANSE = 1) THEN\n"
        "    EXECUTE PROCEDURE %BAL%(:VKONTO, :PROKMC, IIF(:VREJ = 0, 0, 1), -:VWN, -:VMA, 1);\n"
        "  DELETE FROM %FK% WHERE ROKMC = :PROKMC AND ROBR = :PROBR AND KOMPUTER = 499;\n"
        "  UPDATE ZAPLATY SET WARTOSC = 0, PODATEK = 0, NETTO = 0\n"
        "    WHERE ROKMC = :PROKMC AND ROBR = :PROBR AND KOMPUTER = 499;\n"
        "  DELETE FROM ZAPLATY WHERE ROKMC = :PROKMC AND ROBR = :PROBR AND KOMPUTER = 499\n"
        "    AND WARTOSC = 0 AND COALESCE(ZAPLATA, 0) = 0;\n"
        "  FOR SELECT NR_PACZKI, REJ, LP_REJ, KOD, WARTOSC, NETTO, PODATEK, DO_OPODAT,\n"
        "      WAR_23, WAR_08, WAR_05, WAR_22, WAR_07, WAR_03, WAR_06, WAR_ZW, WAR_00,\n"
        "      VAT_23, VAT_08, VAT_05, VAT_22, VAT_07, VAT_03, VAT_06,\n"
        "      CAST(0 AS NUMERIC(18,2)), CAST(0 AS NUMERIC(18,2)), CAST(0 AS NUMERIC(18,2)),\n"
        "      CAST(0 AS NUMERIC(18,2)), CAST(0 AS NUMERIC(18,2)), CAST(0 AS NUMERIC(18,2)),\n"
        "      TERM_ZAPL, JAKPLACI, FV, FANO, NUMFAK, NUMPOFAK, NR_DOK, CAST('' AS VARCHAR(100)),\n"
        "      DATA_FAKTURY, DATA_DWP, DATA_DWP\n"
        "    FROM REJSPRZ WHERE :PROBR = 2 AND ROKMC = :PROKMC AND KOMPUTER = 499\n"
        "      AND DATA_FAKTURY >= :PD1 AND DATA_FAKTURY <= :PD2\n"
        "    UNION ALL\n"
        "    SELECT NR_PACZKI, REJ, LP_REJ, KOD, WARTOSC, NETTO, PODATEK, DO_OPODAT,\n"
        "      WAR_23, WAR_08, WAR_05, WAR_22, WAR_07, WAR_03, WAR_06, WAR_ZW, WAR_00,\n"
        "      VAT_23, VAT_08, VAT_05, VAT_22, VAT_07, VAT_03, VAT_06,\n"
        "      WAR_POTR_BEZPO, VAT_POTR_BEZPO, WAR_DO_ROZLICZ, VAT_DO_ROZLICZ, WAR_BEZ_POTRAC, "
        "VAT_BEZ_POTRAC,\n"
        "      TERM_ZAPL, JAKPLACI, FV, FANO, NUMFAK, NUMPOFAK, NR_DOK, TRESC,\n"
        "      DATA_FAKTURY, DATA_WPLYWU, DATA_DWP\n"
        "    FROM REJZAK WHERE :PROBR = 1 AND ROKMC = :PROKMC AND KOMPUTER = 499\n"
        "    INTO :NR_PACZKI, :VREJ, :LP_REJ, :KOD, :WARTOSC, :NETTO, :PODATEK, :DO_OPODAT,\n"
        "      :WAR_23, :WAR_08, :WAR_05, :WAR_22, :WAR_07, :WAR_03, :WAR_06, :WAR_ZW, :WAR_00,\n"
        "      :VAT_23, :VAT_08, :VAT_05, :VAT_22, :VAT_07, :VAT_03, :VAT_06,\n"
        "      :WAR_POTR_BEZPO, :VAT_POTR_BEZPO, :WAR_DO_ROZLICZ, :VAT_DO_ROZLICZ, :WAR_BEZ_POTRAC, "
        ":VAT_BEZ_POTRAC,\n"
        "      :TERM_ZAPL, :JAKPLACI, :FV, :FANO, :NUMFAK, :NUMPOFAK, :NR_DOK, :TRESC,\n"
        "      :DATA_FAKTURY, :DATA_WPLYWU, :DATA_DWP\n"
        "  DO BEGIN\n"
        "    KKONTO = '';\n"
        "    IF (PROBR = 1 OR COALESCE(DO_OPODAT, 0) = 0) THEN\n"
        "      DO_OPODAT = COALESCE(WAR_22, 0) + COALESCE(WAR_07, 0) + COALESCE(WAR_03, 0) + "
        "COALESCE(WAR_06, 0)\n"
        "        + COALESCE(WAR_00, 0) + COALESCE(WAR_23, 0) + COALESCE(WAR_08, 0) + COALESCE(WAR_05, 0);\n"
        "    FOR SELECT UPPER(TRIM(POLE_REJ)), TRIM(COALESCE(KONTO_WN, '')), TRIM(COALESCE(KONTO_MA, '')), "
        "KOL_REJ\n"
        "      FROM RSVAT WHERE :PROBR = 2 AND REJ = :VREJ AND EDYCJA = 'T'\n"
        "        AND (TRIM(COALESCE(KONTO_WN, '')) <> '' OR TRIM(COALESCE(KONTO_MA, '')) <> '')\n"
        "      UNION ALL\n"
        "      SELECT UPPER(TRIM(POLE_REJ)), TRIM(COALESCE(KONTO_WN, '')), TRIM(COALESCE(KONTO_MA, '')), "
        "KOL_REJ\n"
        "      FROM RZVAT WHERE :PROBR = 1 AND REJ = :VREJ AND EDYCJA = 'T'\n"
        "        AND (TRIM(COALESCE(KONTO_WN, '')) <> '' OR TRIM(COALESCE(KONTO_MA, '')) <> '')\n"
        "      INTO :POLE_REJ, :KONTO_WN, :KONTO_MA, :KOL_REJ\n"
        "    DO BEGIN\n"
        "      KWOTA = CASE POLE_REJ\n"
        "        WHEN 'WARTOSC' THEN WARTOSC WHEN 'NETTO' THEN NETTO WHEN 'PODATEK' THEN PODATEK\n"
        "        WHEN 'DO_OPODAT' THEN DO_OPODAT\n"
        "        WHEN 'WAR_23' THEN WAR_23 WHEN 'WAR_08' THEN WAR_08 WHEN 'WAR_05' THEN WAR_05\n"
        "        WHEN 'WAR_22' THEN WAR_22 WHEN 'WAR_07' THEN WAR_07 WHEN 'WAR_03' THEN WAR_03\n"
        "        WHEN 'WAR_ZW' THEN WAR_ZW WHEN 'WAR_00' THEN WAR_00\n"
        "        WHEN 'VAT_23' THEN VAT_23 WHEN 'VAT_08' THEN VAT_08 WHEN 'VAT_05' THEN VAT_05\n"
        "        WHEN 'VAT_22' THEN VAT_22 WHEN 'VAT_07' THEN VAT_07 WHEN 'VAT_03' THEN VAT_03\n"
        "        WHEN 'WAR_06' THEN IIF(:PROBR = 1, WAR_06, 0) WHEN 'VAT_06' THEN IIF(:PROBR = 1, VAT_06, "
        "0)\n"
        "        WHEN 'WAR_POTR_BEZPO' THEN WAR_POTR_BEZPO WHEN 'VAT_POTR_BEZPO' THEN VAT_POTR_BEZPO\n"
        "        WHEN 'WAR_DO_ROZLICZ' THEN WAR_DO_ROZLICZ WHEN 'VAT_DO_ROZLICZ' THEN VAT_DO_ROZLICZ\n"
        "        WHEN 'WAR_BEZ_POTRAC' THEN WAR_BEZ_POTRAC WHEN 'VAT_BEZ_POTRAC' THEN VAT_BEZ_POTRAC\n"
        "        ELSE 0 END;\n"
        "      KWOTA = COALESCE(KWOTA, 0);\n"
        "      IF (KWOTA <> 0) THEN BEGIN\n"
        "        IF (KONTO_WN <> '') THEN BEGIN\n"
        "          POZ = 0;\n"
        "          SELECT P FROM P_POS(:KONTO_WN, '?') INTO :POZ;\n"
        "          IF (POZ > 0) THEN BEGIN\n"
        "            SELECT TRIM(KONTO) FROM P_KODDOKONTA(:KONTO_WN, :KOD, '?') INTO :KONTO_WN;\n"
        "            KKONTO = KONTO_WN;\n"
        "          END\n"
        "          %INSERT_WN%\n"
        "          IF (PBILANSE = 1) THEN\n"
        "            EXECUTE PROCEDURE %BAL%(:KONTO_WN, :PROKMC, IIF(:VREJ = 0, 0, 1), :KWOTA, 0, 1);\n"
        "        END\n"
        "        IF (KONTO_MA <> '') THEN BEGIN\n"
        "          POZ = 0;\n"
        "          SELECT P FROM P_POS(:KONTO_MA, '?') INTO :POZ;\n"
        "          IF (POZ > 0) THEN BEGIN\n"
        "            SELECT TRIM(KONTO) FROM P_KODDOKONTA(:KONTO_MA, :KOD, '?') INTO :KONTO_MA;\n"
        "            KKONTO = KONTO_MA;\n"
        "          END\n"
        "          %INSERT_MA%\n"
        "          IF (PBILANSE = 1) THEN\n"
        "            EXECUTE PROCEDURE %BAL%(:KONTO_MA, :PROKMC, IIF(:VREJ = 0, 0, 1), 0, :KWOTA, 1);\n"
        "        END\n"
        "      END\n"
        "    END\n"
        "    IF (PROBR = 1 OR COALESCE(FV, 0) <> 3) THEN\n"
        "      INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, KOD2, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY,\n"
        "        DATA_WPLYWU, DATA_DWP, DATA_WPISU, TERM_ZAPL, WARTOSC, NETTO, PODATEK, ZAPLATA, DATA_ZAPL,\n"
        "        DOW_ZAPL, NR_KASY, NR_PACZKI2, KONTO, KOMPUTER, OPERATOR, JAKPLACI, FV, FANO, WART_WALUTA,\n"
        "        KURS, SYM_WAL, ROZNICA_KURS, ZAPLATA_WALUTA, KURS_ZAPLATA, WSK_ARCH, STATUS, D_PRZEL, "
        "D_KASY,\n"
        "        DO_KASY, DO_PRZEL, TRASA)\n"
        "      VALUES (:NR_PACZKI, :PROKMC, :VREJ, :KOD, 0, :PROBR, :NUMFAK, :NUMPOFAK, :DATA_FAKTURY,\n"
        "        :DATA_WPLYWU, IIF(:PROBR = 2, :DATA_WPLYWU, :DATA_DWP), CURRENT_TIMESTAMP, :TERM_ZAPL,\n"
        "        :WARTOSC, :NETTO, :PODATEK, 0, :PDATA0,\n"
        "        '', 0, 0, :KKONTO, 499, SUBSTRING(CURRENT_USER FROM 1 FOR 12), :JAKPLACI, :FV, :FANO, 0,\n"
        "        0, '', 0, 0, 0, 0, '', :PDATA0, :PDATA0,\n"
        "        '', '', 0);\n"
        "  END\n"
        "END");
    // One ledger line for one side of a posting: the account variable is named by the caller, and
    // the amount stands as debit or credit with "0" on the other side. KOMPUTER 499, TYP_FK '1'
    // and ROBR are what the start of the block searches by, so a change here must be made there
    // too, or old lines would keep their share in the balances.
    const auto ledgerInsert = [&fk](const QString& account, const QString& debit, const QString& credit) {
        return QStringLiteral(
                   "INSERT INTO %1 (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, "
                   "SYM_WAL,\n"
                   "            TYP_FK, NR_DOWODU, NUMFAK, NUMPOFAK, NR_DOK, ZLECENIE, DATA, DATA_FAKTURY,\n"
                   "            DATA_WPLYWU, DATA_FAKOR, DATA_ZAPL, TERM_ZAPL, DATA_WPISU, TRESC, KOD, "
                   "KOMPUTER,\n"
                   "            OPERATOR, KOL_REJ, NR_PACZKI, WSK, ROBR, SYMBOL_DOK, RO_KO, RODZ_REK)\n"
                   "          VALUES (:PROKMC, :VREJ, :LP_REJ, :%2, %3, %4, 0, 0, '',\n"
                   "            '1', :NUMFAK, :NUMFAK, :NUMPOFAK, :NR_DOK, '', :DATA_FAKTURY, "
                   ":DATA_FAKTURY,\n"
                   "            :DATA_WPLYWU, :PDATA0, :PDATA0, :TERM_ZAPL, CURRENT_TIMESTAMP, :TRESC, :KOD, "
                   "499,\n"
                   "            SUBSTRING(CURRENT_USER FROM 1 FOR 12), :KOL_REJ, :NR_PACZKI, 0, :PROBR, "
                   "'PK', '', "
                   "0);")
            .arg(fk, account, debit, credit);
    };
    // The debit insert gets :KWOTA in KWOTA_WN and the credit insert in KWOTA_MA, matching the
    // order of amounts in the balance call behind each of them.
    s.replace(QStringLiteral("%INSERT_WN%"),
              ledgerInsert(QStringLiteral("KONTO_WN"), QStringLiteral(":KWOTA"), QStringLiteral("0")));
    s.replace(QStringLiteral("%INSERT_MA%"),
              ledgerInsert(QStringLiteral("KONTO_MA"), QStringLiteral("0"), QStringLiteral(":KWOTA")));
    // The year's names and the account type occur many times in the text; replace() fills all of
    // their places.
    s.replace(QStringLiteral("%FK%"), fk);
    s.replace(QStringLiteral("%BAL%"), balances);
    s.replace(QStringLiteral("%ACC%"), accountType);
    return s;
}

// Writes the registers and then the postings, in two separate saves. A false result can therefore
// come from the second one, after the registers were written. Without posting the work ends after
// the first save.
bool WriteRegisters(const QStringList& lines, const WriteSettings& s) {
    std::vector<JpkLine> parsed;
    try {
        // The whole list is parsed before the database is touched, so a faulty line in the middle
        // cannot leave half a file behind. A blank first line counts as a file without rows; later
        // blank lines are skipped.
        if (!lines.isEmpty() && !lines.first().trimmed().isEmpty())
            for (const QString& line : lines)
                if (!line.trimmed().isEmpty()) parsed.push_back(ParseCsvLine(line));
    } catch (const core::ConversionError& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
        return false;
    }

    core::TdmZapis& zapis = core::dmZapis();
    const QString period = core::ActivePeriod();
    ContractorLookup lookup;
    const bool written = zapis.RunSave([&](core::Save& save) {
        save.refuseClosed(period);
        Writer writer(save, s, lookup);
        // Must come before the first write, because the new rows carry the same KOMPUTER 499 and
        // would be deleted along with the old. With skipExisting the old rows stay, and write()
        // passes over those it finds again.
        if (!s.skipExisting) writer.deleteEarlierRows();
        core::WaitNote wait(QStringLiteral("Zapis do bazy"));
        int done = 0;
        // Lines are written in file order, which also fixes their order of positions within a
        // register.
        for (const JpkLine& line : parsed) {
            say(s, QStringLiteral("Zapis do bazy:") +
                       (line.kind == QLatin1String("S") ? QStringLiteral("SPRZEDAZ: ")
                                                        : QStringLiteral("ZAKUP: ")) +
                       line.number + QStringLiteral("  ") + line.document);
            wait.setProgress(++done, static_cast<int>(parsed.size()));
            writer.write(line);
        }
    });
    say(s, {});
    if (!written) return false;
    if (s.withoutPosting) return true;

    const bool posted = zapis.RunSave([&](core::Save& save) {
        // Asked again, since the posting is a save of its own and the period may have been closed
        // after the first one ended.
        save.refuseClosed(period);
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        const QString year = core::checkedYear(db, tr, core::GetActiveYear());
        core::checkedYear(db, tr, year, QStringLiteral("FKMIES"));
        fb::Query block(db, tr);
        // The block is full of ":NAME" variables of its own. Without this the query would take
        // them for parameters; so the six real ones are "?" and set by number.
        block.setParamCheck(false);
        block.setSql(PostingBlockSql(year, core::g().AccountNumberType));
        // With balances switched off the block gets 0 and neither takes away nor adds to them,
        // while the ledger lines are written all the same.
        const int balances = save.balances().switchedOff() ? 0 : 1;
        // 2 posts sales and 1 purchases. The same prepared block serves both, and each run removes
        // just the earlier lines of its own ROBR.
        for (int robr : {2, 1}) {
            say(s,
                robr == 2 ? QStringLiteral("Dekretowanie SPRZEDAZ") : QStringLiteral("Dekretowanie ZAKUP"));
            block.setParam(0, period);
            block.setParam(1, robr);
            block.setParam(2, s.from);
            block.setParam(3, s.to);
            block.setParam(4, core::ZeroDate());
            block.setParam(5, balances);
            block.execute();
        }
    });
    say(s, {});
    return posted;
}

// Runs the whole import for one file and returns true once WriteRegisters has succeeded. Each stop
// on the way shows its reason first. Nothing reaches the database before both registers are known
// and the period has been found to be the active month.
bool RunImport(const ImportSettings& settings) {
    auto& ui = core::interaction();
    const QString iniPath = settings.folder + SettingsFileName();
    if (!QFileInfo::exists(iniPath)) {
        ui.message(QStringLiteral("Brak pliku z parametrami !"));
        return false;
    }
    core::IniFile ini(iniPath);
    const QString section = QStringLiteral("IMP_JPK");
    // Index 0 is the sales register and 1 the purchase register, in the same order as the
    // questions in asks.
    int registers[2] = {0, 0};
    const struct {
        const char* key;
        const char* caption;
        const char* refusal;
    } asks[2] = {{"REJ_SPRZ", "Podaj rejestr sprzedaży", "Nie jest ustalony rejestr sprzedaży"},
                 {"REJ_ZAK", "Podaj rejestr zakupu", "Nie jest ustalony rejestr zakupu"}};
    for (int i = 0; i < 2; ++i) {
        const QString key = QString::fromLatin1(asks[i].key);
        // A missing or unreadable entry is offered as 0, because toInt gives 0 when it fails.
        const QString current =
            QString::number(ini.value(section, key, QStringLiteral("0")).trimmed().toInt());
        const auto answer = ui.inputBox(QString::fromUtf8(asks[i].caption), QString(), current);
        if (!answer) {
            ui.message(QString::fromUtf8(asks[i].refusal));
            return false;
        }
        bool ok = false;
        registers[i] = answer->trimmed().toInt(&ok);
        if (!ok) {
            ui.message(QStringLiteral("'%1' nie jest liczbą całkowitą").arg(*answer));
            return false;
        }
        try {
            // The answer is stored at once, so it is the proposal of the next import even if this
            // one stops later.
            ini.setValue(section, key, QString::number(registers[i]));
        } catch (const std::runtime_error& e) {
            ui.message(QString::fromUtf8(e.what()));
            return false;
        }
    }

    JpkReading reading;
    QFile xml(settings.xmlPath);
    if (!settings.xmlPath.isEmpty() && xml.open(QIODevice::ReadOnly)) {
        reading = ReadJpk(xml.readAll());
        xml.close();
        if (!reading.refusal.isEmpty()) {
            // The file keeps its name and the intermediate file its rows.
            ui.message(reading.refusal);
            return false;
        }
        // Errors met while reading are shown one after another and the import goes on with the
        // rows that were read; only a refusal ends it here.
        if (!reading.parseError.isEmpty()) ui.message(reading.parseError);
        for (const QString& e : reading.errors)
            ui.message(e);
    }
    const QString csvPath = settings.folder + CsvFileName();
    QString error;
    // The rows go through the file and not straight to WriteRegisters. It is written before the
    // period is checked, so it holds the rows of this file even when the month is refused below.
    if (!core::writeFileAtomically(csvPath, CsvFile(reading.rows, registers[0], registers[1]), &error)) {
        ui.message(QStringLiteral("Nie można zapisać pliku ") + csvPath + QStringLiteral(": ") + error);
        return false;
    }

    QDate from, to;
    QString fromText = reading.fromText, toText = reading.toText;
    try {
        // A header with a year means one full month: month 2 of a leap year runs from the 1st to
        // the 29th. A month outside 1 to 12, also the 0 of an absent one, makes no valid date and
        // is refused. Without a year the two dates of the header are used as written.
        if (reading.year > 0) {
            from = QDate(reading.year, reading.month, 1);
            if (!from.isValid()) throw core::ConversionError(QStringLiteral("Błędny miesiąc pliku"));
            to = QDate(reading.year, reading.month, from.daysInMonth());
            fromText = core::FormatDateDMY(from);
            toText = core::FormatDateDMY(to);
        } else {
            from = core::ParseYmdDate(reading.fromText);
            to = core::ParseYmdDate(reading.toText);
        }
    } catch (const core::ConversionError& e) {
        ui.message(QString::fromUtf8(e.what()));
        return false;
    }
    // The first day of the period decides. Both days are passed on: they bound the sales that are
    // posted, and the last one is stored in DATA_POP.
    if (!core::IsDateInActiveMonth(from)) {
        ui.message(QStringLiteral("Ten plik nie jest z aktywnego miesiąca (") + fromText +
                   QStringLiteral(" - ") + toText + u')');
        return false;
    }

    QFile csv(csvPath);
    QStringList lines;
    if (csv.open(QIODevice::ReadOnly)) {
        // CsvFile ends each line with CR LF, so the split leaves an empty element after the last
        // one, which is removed here.
        lines = core::decodeWin1250(csv.readAll()).split(QStringLiteral("\r\n"));
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    WriteSettings w;
    w.salesRegister = registers[0];
    w.purchaseRegister = registers[1];
    w.skipExisting = settings.skipExisting;
    w.withoutPosting = settings.withoutPosting;
    w.from = from;
    w.to = to;
    // The bare file name, without its folder, is stored in SR_TRANS of the purchase rows.
    w.sourceFile = QFileInfo(settings.xmlPath).fileName();
    w.status = settings.status;
    if (!WriteRegisters(lines, w)) return false;

    // The file is marked as read once its rows are in: a file that stopped
    // half-way keeps its name for the next try.
    if (!settings.xmlPath.toUpper().contains(QLatin1String(".XMX"))) {
        // Takes off four characters, a dot and three letters: "plik.xml" becomes "plik.xmx".
        const QString renamed = settings.xmlPath.left(settings.xmlPath.size() - 4) + QStringLiteral(".xmx");
        // QFile::rename does not replace an existing file, so a marked copy from an earlier import
        // is removed first. If the renaming fails, that is shown, but the result stays true
        // because the rows are in.
        QFile::remove(renamed);
        if (!QFile::rename(settings.xmlPath, renamed))
            ui.message(QStringLiteral("Nie można zmienić nazwy pliku ") + settings.xmlPath);
    }
    return true;
}

} // namespace vat::jpk
