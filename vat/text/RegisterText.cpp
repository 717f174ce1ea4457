/*
 * Prints the VAT sales or purchase register as fixed-width text, one 11-character cell per amount
 * column. The ticked rates become a list of slots, and that list drives the column captions, the
 * fields read from the query and the layout of the sums, so they share one index. A writer opens
 * the page printer, builds the header, runs one query in a read-only transaction and prints either
 * register totals or documents. Amounts roll up from row to day to group, or from row to kind to
 * grand total. The entry point at the end prepares the folder and turns printing and database
 * errors into messages.
 */
#include "vat/text/RegisterText.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/db/Binding.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "printing/text/StronaWydruku.h"
#include "printing/text/TextPrinter.h"
#include "vat/printout/RateChecklist.h"
#include "vat/printout/RegisterPrintout.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace vat {

namespace {

// A negative count gives an empty string.
QString blanks(int n) {
    return QString(std::max(0, n), u' ');
}

// The width 11 matches the cells of TextAmount, so captions stand over their amounts. The longest
// captions, such as "WARTOŚĆ 23%", fill it exactly.
QString cell(const QString& caption) {
    return core::PadLeft(caption, QStringLiteral(" "), 11);
}

// The reading of one query row: fields by name, each name looked up once.
class RowReader {
public:
    // Keeps a reference to the query, so the query must outlive the reader; fields are read from
    // whatever row the query stands on at the call.
    explicit RowReader(const fb::Query& q) : q_(q) {}
    // An empty name, as in a slot without a VAT field, gives -1, which amount() then reads as 0.0.
    int index(const QString& name) const { return name.isEmpty() ? -1 : q_.fieldIndex(name); }
    // A column the query lacks and a NULL both count as zero, so sums need no special case for
    // them.
    double amount(int i) const { return i < 0 || q_.field(i).isNull() ? 0.0 : q_.field(i).toDouble(); }
    QString text(const char* name) const {
        const int i = cached(name);
        return i < 0 ? QString() : q_.field(i).toString().trimmed();
    }
    qint64 integer(const char* name) const {
        const int i = cached(name);
        return i < 0 ? 0 : q_.field(i).toInt();
    }
    QDate date(const char* name) const {
        const int i = cached(name);
        return i < 0 ? QDate() : q_.field(i).toDate();
    }

private:
    // Names are literals of this file, so their addresses identify them.
    int cached(const char* name) const {
        // The key is the pointer, not the characters: a name built in a temporary buffer could
        // reuse an old address and get the wrong column. Such names must go through index()
        // instead. A missing column is remembered too, as -1.
        const auto it = indexes_.find(name);
        if (it != indexes_.end()) return it->second;
        const int i = q_.fieldIndex(QLatin1String(name));
        indexes_.emplace(name, i);
        return i;
    }
    const fb::Query& q_;
    mutable std::unordered_map<const char*, int> indexes_;
};

// Value and VAT sums per slot.
struct Sums {
    // Both vectors run parallel to the writer's slots; a slot without VAT keeps a zero in vat.
    std::vector<double> value, vat;
    explicit Sums(size_t n = 0) : value(n, 0.0), vat(n, 0.0) {}
    // The loop runs over this object's size, so both sides must be built for the same number of
    // slots.
    void add(const Sums& o) {
        for (size_t i = 0; i < value.size(); ++i) {
            value[i] += o.value[i];
            vat[i] += o.vat[i];
        }
    }
    // Zeroes the amounts but keeps the slot count, which later calls of add() depend on.
    void clear() { *this = Sums(value.size()); }
};

// One printout from start to end. It keeps references to the database, the choices and the
// selection, so these must live until run() returns.
class Writer {
public:
    // The initialisers depend on member order: n_ is computed from oneRow_, so oneRow_ must stay
    // declared before it.
    Writer(fb::Database& db, const RegisterChoices& c, const RegisterSelection& s, const QString& headLine,
           const QString& fileBase)
        : db_(db), c_(c), s_(s), slots_(TextSlots(c)), oneRow_(c.rates == RateLayout::OneRow),
          n_(oneRow_ ? 11 : 12) {
        pager_.DlStr1 = pager_.DlStr2 = core::g().TextPrinterPageLines;
        pager_.NazwaPliku = fileBase;
        pager_.Naglowek = {headLine, QStringLiteral("  "), QStringLiteral("  ")};
        if (c.contractorsChosen) pager_.Naglowek << QStringLiteral("KONTRAHENCI:");
        title_ = (c.sales ? QStringLiteral("REJESTR SPRZEDAŻY ZA OKRES: ")
                          : QStringLiteral("REJESTR ZAKUPU ZA OKRES: ")) +
                 core::FormatDateDMY(c.from) + QStringLiteral(" - ") + core::FormatDateDMY(c.to);
    }

    // The column header has to be built before the body: it completes the header lines that the
    // body prints and sets the length that rule() uses.
    void run() {
        pager_.BeginPrint();
        columnHeader();
        fb::Transaction tr(db_, fb::ReadOnlyOptions());
        if (c_.style == PrintStyle::Totals)
            totals(tr);
        else
            documents(tr);
        pager_.WriteLine(QStringLiteral("Koniec wydruku"));
        pager_.EndPrint();
        tr.commit();
    }

private:
    // ---- lines ----
    QString cells(const std::vector<double>& amounts, bool vatLine) const {
        QString out;
        for (qsizetype i = 0; i < slots_.size(); ++i) {
            // On the VAT line a slot without a VAT field prints 11 blanks rather than 0.00, so the
            // bars stay aligned with the value line above.
            const bool has = vatLine ? !slots_[i].vatField.isEmpty() : true;
            out += (has ? TextAmount(amounts[static_cast<size_t>(i)]) : blanks(11)) + u'|';
        }
        return out;
    }
    void valueLine(const QString& prefix, const Sums& s) { pager_.WriteLine(prefix + cells(s.value, false)); }
    void vatLine(const QString& prefix, const Sums& s) { pager_.WriteLine(prefix + cells(s.vat, true)); }
    // The pairs must come from indices() on the same query, since pair i fills slot i.
    Sums read(const RowReader& r, const std::vector<std::pair<int, int>>& idx) const {
        Sums s(slots_.size());
        for (size_t i = 0; i < idx.size(); ++i) {
            s.value[i] = r.amount(idx[i].first);
            s.vat[i] = r.amount(idx[i].second);
        }
        return s;
    }
    // Resolves the columns once per query, so that reading a row needs no lookup by name.
    std::vector<std::pair<int, int>> indices(const RowReader& r) const {
        std::vector<std::pair<int, int>> idx;
        for (const TextSlot& slot : slots_)
            idx.emplace_back(r.index(slot.field), r.index(slot.vatField));
        return idx;
    }
    QString registerLine(int rej) const {
        return QString::number(rej) + QStringLiteral("  ") + core::RegisterName(rej);
    }

    void columnHeader() {
        QStringList& h = pager_.Naglowek;
        if (oneRow_) {
            // The captions are fixed because this layout has fixed rates. Their widths must follow
            // oneRowDocument(): a rate column, for example, is 23 wide, from 11 for net, a space
            // and 11 for VAT.
            const QStringList fixed = {
                QStringLiteral(
                    "|                                                                                 |  "
                    "           |           |            S p r z e d a ż   o p o d a t k o w a n a      "
                    "                       |            |           |"),
                QStringLiteral(
                    "|                                                                                 |  "
                    "           |           |-----------------------------------------------------------"
                    "-----------------------|  Sprzedaż  |   Ogółem  |"),
                QStringLiteral(
                    "|Lp. |Numer      |  Data  |  Data  | Kod i nazwa kontrahenta                      | N"
                    "IP         |  Wartość  |          23%          |          8%           |           5"
                    "%          |      0%  | zwolniona  |   podatek |"),
                QStringLiteral(
                    "|    |faktury    | wystaw.|sprzedaz|                                              |  "
                    "           |    z      |-----------------------------------------------------------"
                    "-----------------------|   od       |     VAT   |"),
                QStringLiteral(
                    "|    |           |        |        |                                              |  "
                    "           |   VAT     |    Netto  |      VAT  |     Netto  |     VAT  |     Netto |  "
                    "    VAT  |     Netto|  podatku   |           |"),
            };
            h << QString(fixed[0].size(), u'-') << fixed << QString(fixed[0].size(), u'-');
            ruleLength_ = static_cast<int>(fixed[0].size());
            return;
        }
        // The left part must be as wide as the prefixes of the lines below it. Totals and daily
        // use 11 characters, detailed uses 11 + 12 + 1 = 24. "DATA WPŁYWU" fills all 11 itself and
        // so has no bar.
        const bool detailed = c_.style == PrintStyle::Detailed;
        QString leftV = blanks(10) + u'|', leftW = leftV;
        if (detailed) {
            leftV = QStringLiteral("DATA FAKT.|") +
                    core::PadRightCut(QStringLiteral("NR FAKTURY"), QStringLiteral(" "), n_) + u'|';
            leftW = (c_.sales ? QStringLiteral("DATA SPRZ.|") : QStringLiteral("DATA WPŁYW|")) +
                    core::PadRightCut(QStringLiteral("NR DOKUM"), QStringLiteral(" "), n_) + u'|';
        } else if (c_.style == PrintStyle::Daily) {
            leftV = c_.sales ? QStringLiteral("DATA FAKT.|") : QStringLiteral("DATA WPŁYWU");
        }
        QString v = leftV, w = leftW;
        for (const TextSlot& slot : slots_) {
            v += cell(slot.caption) + u'|';
            w += cell(slot.vatCaption) + u'|';
        }
        h << QString(v.size(), u'=');
        if (detailed) h << QStringLiteral(" Lp   Kod     NIP          Nazwa i adres kontrahenta");
        h << v << w << QString(w.size(), u'=');
        // With three slots in the detailed style this gives 24 + 3 * 12 = 60 characters.
        ruleLength_ = static_cast<int>(v.size());
    }
    QString rule(QChar c) const { return QString(ruleLength_, c); }

    // ---- register totals ----
    void totals(fb::Transaction& tr) {
        pager_.Naglowek[1] = printing::PrinterWide(title_);
        pager_.WriteHeader();
        fb::Query q(db_, tr);
        q.setSql(GroupQuerySql(c_, s_));
        fb::bindPresent(q, PrintoutParams(c_, s_, false, false));
        q.open();
        const RowReader r(q);
        const auto idx = indices(r);
        Sums grand(slots_.size()), run(slots_.size());
        const QString valuePrefix = blanks(10) + u'|';
        // Without the split by kind, rows go straight into the grand total; with it they pass
        // through run first.
        if (!c_.splitKinds) {
            if (c_.kinds.dokWz) pager_.WriteLine(QStringLiteral("DOKUMENTY WZ"));
            for (; !q.eof(); q.next()) {
                const Sums s = read(r, idx);
                pager_.WriteLine(printing::PrinterBold(registerLine(static_cast<int>(r.integer("REJ")))));
                valueLine(blanks(11), s);
                vatLine(blanks(11), s);
                grand.add(s);
            }
        } else {
            bool open = false;
            int fv = 0, fano = 0;
            QString kindTitle;
            // Prints the finished kind and moves its sum into the grand total, the one place where
            // that happens in this branch. A run left unclosed would be missing from the final
            // figures.
            const auto closeRun = [&] {
                pager_.WriteLine(QStringLiteral("RAZEM ") + kindTitle);
                valueLine(valuePrefix, run);
                vatLine(blanks(11), run);
                pager_.WriteLine(rule(u'='));
                grand.add(run);
                run.clear();
            };
            for (; !q.eof(); q.next()) {
                const int rowFv = static_cast<int>(r.integer("FV")),
                          rowFano = static_cast<int>(r.integer("FANO"));
                if (!open || rowFv != fv || rowFano != fano) {
                    if (open) closeRun();
                    open = true;
                    fv = rowFv;
                    fano = rowFano;
                    // The title is kept in a variable because closeRun prints it after the query
                    // has already moved on to the next kind's row.
                    kindTitle = KindTitle(c_, fv, fano, static_cast<int>(r.integer("STATUS_UE")));
                    pager_.WriteLine(kindTitle);
                }
                const Sums s = read(r, idx);
                pager_.WriteLine(printing::PrinterBold(registerLine(static_cast<int>(r.integer("REJ")))));
                valueLine(blanks(11), s);
                vatLine(blanks(11), s);
                pager_.WriteLine(rule(u'-'));
                run.add(s);
            }
            // No later row closes the last run, so it is closed here; an empty result has no run
            // to close.
            if (open) closeRun();
        }
        q.close();
        // Printed for an empty result as well, with zero amounts.
        pager_.WriteLine(QStringLiteral("OGÓŁEM REJESTRY"));
        valueLine(valuePrefix, grand);
        vatLine(blanks(11), grand);
        pager_.WriteLine(rule(u'='));
    }

    // ---- detailed, daily and one-row ----
    void documents(fb::Transaction& tr) {
        const bool detailed = c_.style == PrintStyle::Detailed;
        // Day sums are printed for these two sort orders of the detailed style; otherwise days are
        // still tracked but stay silent.
        const bool dayLines = detailed && (c_.sort == 0 || c_.sort == 1);
        // One statement over every group, ordered by the groups first: the
        // register procedure runs once whatever the number of groups.
        fb::Query q(db_, tr);
        q.setSql(DocumentQuerySql(c_, s_, true));
        fb::bindPresent(q, PrintoutParams(c_, s_, false, false));
        q.open();
        const RowReader r(q);
        const auto idx = indices(r);
        // The day: the invoice date of sales, the receipt date of purchases.
        const int dayIndex =
            q.fieldIndex(c_.sales ? QStringLiteral("DATA_FAKTURY") : QStringLiteral("DATA_WPLYWU"));
        const bool byRegister = !c_.noRegisterSplit;
        const int rejIndex = byRegister ? q.fieldIndex(QStringLiteral("REJ")) : -1;
        const int fvIndex = c_.splitKinds ? q.fieldIndex(QStringLiteral("FV")) : -1;
        const int fanoIndex = c_.splitKinds ? q.fieldIndex(QStringLiteral("FANO")) : -1;
        const int ueIndex = c_.splitKinds ? q.fieldIndex(QStringLiteral("STATUS_UE")) : -1;
        // A column the listing is not split by has index -1 and yields 0, so that part of the key
        // never changes. With no split at all, every row has the key (0, 0, 0, 0) and there is one
        // group.
        const auto keyPart = [&q](int i) { return i < 0 ? 0 : static_cast<int>(q.field(i).toInt()); };

        Sums day(slots_.size()), group(slots_.size());
        bool dayOpen = false, groupOpen = false;
        QDate current;
        std::tuple<int, int, int, int> key;
        QString kindTitle;
        int groups = 0;
        // The day is added to the group even when its line is not printed, since rows reach the
        // group sum through here alone. If dates come as 1, 2, 1, the day closes at every change
        // and the group total is still complete.
        const auto closeDay = [&] {
            group.add(day);
            if (dayLines) {
                if (oneRow_) {
                    oneRowSums(QStringLiteral("SUMA DNIA "), day);
                } else {
                    // The caption takes n_ + 11 = 23 characters and the bar makes 24, the width of
                    // the left part of the detailed header; the VAT line uses 24 blanks.
                    valueLine(core::PadRightCut(QStringLiteral("SUMA DNIA "), QStringLiteral(" "), n_ + 11) +
                                  u'|',
                              day);
                    vatLine(blanks(n_ + 12), day);
                }
                pager_.WriteLine(rule(u'-'));
            }
            day.clear();
            dayOpen = false;
        };
        // The open day must be closed first, or its amounts would be missing from the group sum.
        const auto closeGroup = [&] {
            if (dayOpen) closeDay();
            if (oneRow_) {
                oneRowSums(c_.splitKinds ? QStringLiteral("RAZEM ") + kindTitle : QStringLiteral("RAZEM "),
                           group);
                pager_.WriteLine(rule(u'-'));
            } else {
                // Ten characters stand under the date column, either blank or "RAZEM" padded. The
                // detailed style adds n_ + 1 = 13 for the number column, and the bar brings the
                // prefix to 11 or 24.
                QString prefix = c_.splitKinds ? blanks(10) : QStringLiteral("RAZEM     ");
                if (c_.splitKinds) pager_.WriteLine(QStringLiteral("RAZEM ") + kindTitle);
                if (detailed) prefix += blanks(n_ + 1);
                prefix += u'|';
                valueLine(prefix, group);
                vatLine(blanks(static_cast<int>(prefix.size())), group);
                pager_.WriteLine(rule(u'='));
            }
            group.clear();
        };
        // Reads key, so the key must already be that of the new group. The header lines are
        // changed before the header is printed, because the pager takes them from Naglowek.
        const auto openGroup = [&] {
            const auto [rej, fv, fano, ue] = key;
            kindTitle = KindTitle(c_, fv, fano, ue);
            pager_.Naglowek[1] = printing::PrinterWide(title_);
            pager_.Naglowek[2] = printing::PrinterBold(
                core::PadRightCut(byRegister ? registerLine(rej) : QString(), QStringLiteral(" "), 80) +
                kindTitle);
            if (groups++ == 0) {
                pager_.WriteHeader();
            } else {
                // A new page file for the group, its first header line naming the register.
                pager_.EndPrint();
                pager_.Naglowek[0] = printing::PrinterBold(byRegister ? registerLine(rej) : QString());
                // Asks for more lines than a page can hold, which forces the new page; half of the
                // int maximum leaves room for adding a line count without overflow.
                pager_.EnsureRoom(std::numeric_limits<int>::max() / 2);
            }
        };
        for (; !q.eof(); q.next()) {
            const std::tuple<int, int, int, int> rowKey{keyPart(rejIndex), keyPart(fvIndex),
                                                        keyPart(fanoIndex), keyPart(ueIndex)};
            // The old group is closed before key and the titles change, so its sum still prints
            // under its own kind. Closing it also clears dayOpen, so the last day of one group is
            // never compared with the first of the next.
            if (!groupOpen || rowKey != key) {
                if (groupOpen) closeGroup();
                key = rowKey;
                groupOpen = true;
                openGroup();
            }
            // Without a day column every row gets a null date, and the whole group counts as one
            // day.
            const QDate d = dayIndex < 0 ? QDate() : q.field(dayIndex).toDate();
            if (dayOpen && d != current) closeDay();
            dayOpen = true;
            current = d;
            const Sums s = read(r, idx);
            if (oneRow_)
                oneRowDocument(r);
            else
                document(r, s, d);
            // Added after the date check above, so the row counts towards its own day and not the
            // previous one.
            day.add(s);
        }
        q.close();
        // Closes the last group. With no rows openGroup never ran, so the header is printed here
        // and the page is not left without one.
        if (groupOpen)
            closeGroup();
        else
            pager_.WriteHeader();
    }

    void document(const RowReader& r, const Sums& s, const QDate& day) {
        const bool detailed = c_.style == PrintStyle::Detailed;
        if (detailed) {
            const int codeLength = core::ParamStore().ContractorCodeLength();
            pager_.WriteLine(core::PadLeft(r.text("LP_REJ"), QStringLiteral(" "), 4) + u' ' +
                             core::PadLeft(r.text("KOD"), QStringLiteral(" "), codeLength) +
                             QStringLiteral("  ") + r.text("NIP") + QStringLiteral("  ") + r.text("NAZWA") +
                             u' ' + r.text("MIEJSCE") + u' ' + r.text("ULICA"));
            const QString a = core::FormatDateDMY(r.date("DATA_FAKTURY")) + u'|' +
                              core::PadRightCut(r.text("NUMFAK"), QStringLiteral(" "), n_) + u'|' +
                              cells(s.value, false);
            pager_.WriteLine(a);
            // The hidden number is replaced by blanks of the same width, so the amounts stay in
            // their columns. The date before it is DATA_WPLYWU for sales too, where the header
            // calls it the sale date.
            const QString number = c_.hideWzNumber && r.integer("RF") == 4 ? QString() : r.text("NR_DOK");
            pager_.WriteLine(core::FormatDateDMY(r.date("DATA_WPLYWU")) + u'|' +
                             core::PadRightCut(number, QStringLiteral(" "), n_) + u'|' + cells(s.vat, true));
            // For FANO 1 or 2 the note names the invoice referred to and its date, followed by the
            // text; otherwise the text stands alone, and an empty one prints no line.
            const int fano = static_cast<int>(r.integer("FANO"));
            const QString note = fano == 1 || fano == 2
                                     ? QStringLiteral("Dotyczy f-ry:") +
                                           core::PadRightCut(r.text("NUMPOFAK"), QStringLiteral(" "), n_) +
                                           QStringLiteral(" z dn.") +
                                           core::FormatDateDMY(r.date("DATA_FAKOR")) + QStringLiteral("  ") +
                                           r.text("TRESC")
                                     : core::RemoveSpaces(r.text("TRESC"));
            if (!note.isEmpty()) pager_.WriteLine(note);
            pager_.WriteLine(QString(a.size(), u'-'));
        } else {
            const QString a = core::FormatDateDMY(day) + u'|' + cells(s.value, false);
            pager_.WriteLine(a);
            pager_.WriteLine(blanks(11) + cells(s.vat, true));
            pager_.WriteLine(QString(a.size(), u'-'));
        }
    }

    // The one-row columns: gross, 23 net and VAT, 8, 5, 0, exempt, VAT.
    QString oneRowCells(const std::function<double(const char*)>& v) const {
        // Amounts are fetched by field name through the callback, so a document and a sum share
        // one layout.
        QString out = TextAmount(v("WARTOSC")) + u'|';
        for (const char* rate : {"23", "08", "05"})
            out += TextAmount(v(qPrintable(QStringLiteral("WAR_") + QLatin1String(rate)))) + u' ' +
                   TextAmount(v(qPrintable(QStringLiteral("VAT_") + QLatin1String(rate)))) + u'|';
        out +=
            TextAmount(v("WAR_00")) + u'|' + TextAmount(v("WAR_ZW")) + u'|' + TextAmount(v("PODATEK")) + u'|';
        return out;
    }
    void oneRowDocument(const RowReader& r) {
        const int codeLength = core::ParamStore().ContractorCodeLength();
        pager_.WriteLine(u'|' + core::PadLeft(r.text("LP_REJ"), QStringLiteral(" "), 4) + u'|' +
                         core::PadRightCut(r.text("NUMFAK"), QStringLiteral(" "), 11) + u'|' +
                         core::FormatDateShort(r.date("DATA_FAKTURY")) + u'|' +
                         core::FormatDateShort(r.date("DATA_WPLYWU")) + u'|' +
                         core::PadLeft(r.text("KOD"), QStringLiteral(" "), codeLength) + u' ' +
                         core::PadRightCut(r.text("NAZWA"), QStringLiteral(" "), 40) + u'|' +
                         core::PadRightCut(r.text("NIP").left(13), QStringLiteral(" "), 13) + u'|' +
                         oneRowCells([&r](const char* f) { return r.amount(r.index(QLatin1String(f))); }));
    }
    void oneRowSums(const QString& caption, const Sums& s) {
        // Looks through both halves of a slot, because PODATEK is the VAT field of the NETTO slot
        // and has no slot of its own. A name found in neither half gives 0.
        const auto sumOf = [this, &s](const char* f) {
            const QString name = QLatin1String(f);
            for (int i = 0; i < slots_.size(); ++i) {
                if (slots_[i].field == name) return s.value[static_cast<size_t>(i)];
                if (slots_[i].vatField == name) return s.vat[static_cast<size_t>(i)];
            }
            return 0.0;
        };
        // The caption spans the columns from Lp. to NIP with the bars between them:
        // 4+1+11+1+8+1+8+1+46+1+13 = 95. The amounts then start under "Wartość".
        pager_.WriteLine(u'|' + core::PadRightCut(caption, QStringLiteral(" "), 95) + u'|' +
                         oneRowCells(sumOf));
    }

    fb::Database& db_;
    const RegisterChoices& c_;
    const RegisterSelection& s_;
    // Its order is the printing order and the index into every Sums; it must not change after
    // construction.
    QList<TextSlot> slots_;
    bool oneRow_;
    // Width of the invoice number column: 11 in the one-row layout, 12 otherwise.
    int n_;
    // Zero until columnHeader() has run.
    int ruleLength_ = 0;
    QString title_;
    printing::TStronaWydruku pager_;
};

} // namespace

// The codes are run together without separators. The one-row layout ignores the ticked rates and
// uses the set its fixed captions show.
QString TextRateCodes(const RegisterChoices& c) {
    if (c.rates == RateLayout::OneRow) return QStringLiteral("23080500ZW");
    QString codes = c.rateCodes;
    // The next-month item is also a "to be settled" one.
    if (HasRate(codes, QStringLiteral("VNM")) && !HasRate(codes, QStringLiteral("VDR")))
        codes += QStringLiteral("VDR");
    return codes;
}

// The table order is the column order. Codes "2308" give the slots WARTOSC, NETTO, WAR_23 and
// WAR_08.
QList<TextSlot> TextSlots(const RegisterChoices& c) {
    const QString codes = TextRateCodes(c);
    const struct {
        const char *field, *caption, *vatField, *vatCaption, *code;
    } table[] = {
        {"WARTOSC", "WARTOŚĆ", "", "", nullptr},
        {"NETTO", "NETTO", "PODATEK", "RAZEM VAT", nullptr},
        {"WAR_23", "WARTOŚĆ 23%", "VAT_23", "VAT 23%", "23"},
        {"WAR_22", "WARTOŚĆ 22%", "VAT_22", "VAT 22%", "22"},
        {"WAR_08", "WARTOŚĆ 08%", "VAT_08", "VAT 08%", "08"},
        {"WAR_07", "WARTOŚĆ 07%", "VAT_07", "VAT 07%", "07"},
        {"WAR_06", "WARTOŚĆ 06%", "VAT_06", "VAT 06%", "06"},
        {"WAR_05", "WARTOŚĆ 05%", "VAT_05", "VAT 05%", "05"},
        // The 04 rate has its column too, or its amounts would be missing from the text.
        {"WAR_04", "WARTOŚĆ 04%", "VAT_04", "VAT 04%", "04"},
        {"WAR_03", "WARTOŚĆ 03%", "VAT_03", "VAT 03%", "03"},
        {"WAR_00", "WARTOŚĆ 00%", "", "", "00"},
        {"WAR_ZW", "WARTOŚĆ ZW", "", "", "ZW"},
        {"WAR_NP", "WARTOŚĆ NP", "", "", "NP"},
        {"WAR_POTR_BEZPO", "W.POTR.BEZP", "VAT_POTR_BEZPO", "V.POTR.BEZP", "VPB"},
        {"WAR_DO_ROZLICZ", "W.DO ROZL", "VAT_DO_ROZLICZ", "V. DO ROZL", "VDR"},
        {"WAR_BEZ_POTRAC", "W.BEZ POTR", "VAT_BEZ_POTRAC", "V.BEZ POTR", "VBP"},
        {"WAR_WNMCU", "W.W NAST.MC", "VAT_WNMCU", "V.W NAST.MC", "VNM"},
        {"KAUCJA", "KAUCJA", "", "", "KAUCJA"},
        {"WAR_oo", "Odwr.Obciąż", "VAT_oo", "VAT OO", "oo"},
    };
    QList<TextSlot> out;
    for (const auto& t : table) {
        // A null code marks a column that is printed whatever rates are ticked.
        if (t.code && !HasRate(codes, QLatin1String(t.code))) continue;
        TextSlot s{QString::fromUtf8(t.field), QString::fromUtf8(t.vatField), QString::fromUtf8(t.caption),
                   QString::fromUtf8(t.vatCaption)};
        // Without its VAT field and caption, the column keeps its value cell and shows blanks on
        // the VAT line.
        if (s.field == QLatin1String("WAR_oo") && c.noVatOo) s.vatField = s.vatCaption = QString();
        out << s;
    }
    return out;
}

// Returns at least 11 characters. Longer numbers are not cut: 99999999.99 just fits, and anything
// wider pushes the rest of its line to the right.
QString TextAmount(double value) {
    // What the padded "#######0.00" format gives, without reading the format for every cell.
    const double cents = std::round(std::abs(value) * 100.0);
    // Tested after rounding, so that -0.004 prints as 0.00 and not as -0.00.
    if (cents == 0) return QStringLiteral("       0.00");
    QString s = QString::number(cents / 100.0, 'f', 2);
    // The sign was dropped for rounding and returns before the padding, so it counts in the width:
    // -3.5 becomes "-3.50" after six spaces.
    if (value < 0) s.prepend(u'-');
    return s.rightJustified(11, u' ');
}

// A base name without an extension. The station number at its end keeps workstations that share
// the program folder from writing over each other's files.
QString RegisterTextFileBase() {
    return QDir(core::ParamStore().ProgramDir()).filePath(QStringLiteral("Wydruki/wRZ")) +
           core::ParamStore().StationNoText();
}

// Gives the folder, with its closing slash, and a mask for the files named after the base,
// whatever their extension.
QStringList RegisterTextPreviewFiles() {
    const QFileInfo base(RegisterTextFileBase());
    return {base.absolutePath() + u'/', base.fileName() + QStringLiteral(".*")};
}

// Does not catch errors; they reach the caller, and the folder of fileBase must already exist.
void WriteRegisterText(fb::Database& db, const RegisterChoices& c, const RegisterSelection& s,
                       const QString& headLine, const QString& fileBase) {
    Writer w(db, c, s, headLine, fileBase);
    w.run();
}

// Answers true once the text is written. It answers false without an active printer, or after a
// file or database error that has been shown to the user.
bool PrintRegisterAsText(fb::Database& db, const RegisterChoices& c, const RegisterSelection& s) {
    if (printing::LoadActivePrinter() == 0) return false;
    const QString base = RegisterTextFileBase();
    try {
        // mkpath also succeeds when the folder already exists, so this fails only if it cannot be
        // made; the throw reuses the message handling below.
        if (!QDir().mkpath(QFileInfo(base).absolutePath()))
            throw printing::TextIoError(
                ("Nie można utworzyć folderu " + QFileInfo(base).absolutePath()).toStdString());
        WriteRegisterText(db, c, s, core::PrintoutHeader(), base);
    } catch (const printing::TextIoError& e) {
        core::interaction().message(QString::fromStdString(e.what()), QString(), core::MsgIcon::Error);
        return false;
    } catch (const std::exception& e) {
        // Errors that do not come from the database are passed on unchanged instead of being shown
        // as a database message.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return false;
    }
    return true;
}

} // namespace vat
