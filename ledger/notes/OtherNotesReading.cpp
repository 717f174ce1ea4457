// Reading DBF and CSV posting notes of other systems into the ledger lines
// of the active month.
#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "base/types/Win1250.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "ledger/notes/BranchTakeOver.h"
#include "ledger/notes/OtherSystemNotes.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QFile>

namespace ledger::notes {

namespace {

const QString kStructureError = QStringLiteral("Blad w strukturze pliku wejsciowego");
const QString kNotRead = QStringLiteral("Nota nie została doczytana");

void tell(const QString& text) {
    core::interaction().message(text);
}

// Errors a save repeats or reports as such; any other failure of a row is the file's.
bool belongsToTheSave(const fb::Error& e) {
    // The catch blocks below rethrow these two, so a conflict or lock timeout leaves the save's
    // body as it came. Told as a structure error, it would blame the file for another user's lock.
    return e.isUpdateConflict() || e.isLockTimeout();
}

// Inside a save: fills the prepared insert of one line, runs it and books the
// line's turnover. A refusal of the row (not one the save repeats) abandons
// the save; either failure tells the structure error and answers false.
template <class Fill>
bool writeLineInSave(core::TdmZapis& zapis, fb::Query& insert, Fill&& fill, int year, int month,
                     const QString& account, const core::Money& debit, const core::Money& credit) {
    // Filling stands inside the try as well, because a fill may query the database itself:
    // ReadNote's looks up RO_KO1 there. A database error in that lookup is then handled like a
    // refused insert.
    try {
        fill();
        insert.execute();
    } catch (const fb::Error& e) {
        if (belongsToTheSave(e)) throw;
        zapis.AbandonSave();
        tell(kStructureError);
        return false;
    }
    try {
        // Save::running picks up the save now open on zapis, so this helper must be called from
        // within a RunSave body. The turnover follows the insert and belongs to the same save: a
        // line and its balance are kept or given up together.
        core::Save::running(zapis).addToMonthBalance(year, month, 1, 0, account, debit, credit);
    } catch (const core::WriteError& e) {
        // The writer's text first, then the structure error, as for a refused row.
        zapis.AbandonSave();
        if (!e.text().isEmpty()) core::interaction().message(e.text());
        tell(kStructureError);
        return false;
    }
    return true;
}

int activeCalendarYear() {
    // ActiveMonth holds the month in its first two characters and the year in the next four:
    // "032024" gives 2024 here and 3 in activeCalendarMonth. Text that is not a number gives 0.
    return core::g().ActiveMonth.mid(2, 4).toInt();
}
int activeCalendarMonth() {
    return core::g().ActiveMonth.left(2).toInt();
}

// One line of a note as it is written to the ledger.
struct NoteLine {
    QString account;
    core::Money debit, credit;
    QString text;
    // Taken from the row when it has one, else from the entry, so lines of one note may carry
    // different document numbers.
    QString documentNumber;
    QString invoiceNumber;
    QString documentReference;
    QDate date, invoiceDate, dueDate;
    // Stays 0 when the file has no KOD column.
    qint64 contractor = 0;
    // Without a value when cost types are not in use or the file has no RO_KO2 column; the insert
    // then gets an empty fb::Value instead of a number.
    std::optional<qint64> costType2;
};

// The lines of a DBF note; nothing when a required column is missing or a value
// is not of its kind.
std::optional<std::vector<NoteLine>> noteLines(const core::LocalTable& t, const NoteEntry& entry) {
    // These four columns must be there before a row is read. The dates, KOD and RO_KO2 are
    // optional and are looked up once, ahead of the loop, so a missing one leads to a default
    // instead of a refusal.
    for (const char* required : {"KONTO", "KWOTA_WN", "KWOTA_MA", "TRESC"})
        if (!t.hasColumn(QLatin1String(required))) return std::nullopt;
    const bool hasDate = t.hasColumn(QStringLiteral("DATA"));
    const bool hasInvoiceDate = t.hasColumn(QStringLiteral("DATAF"));
    const bool hasDueDate = t.hasColumn(QStringLiteral("TERMZAPLA"));
    const bool hasContractor = t.hasColumn(QStringLiteral("KOD"));
    const bool hasCostType2 = core::UsesNoteCostTypes() && t.hasColumn(QStringLiteral("RO_KO2"));
    const QDate monthEnd = core::PeriodLastDate(core::g().ActiveMonth);
    // The fallback for rows without a document number is not empty text: a blank entry number
    // becomes a single space, the same value ReadCsvNote writes into NR_DOWODU.
    const QString entryDocument = entry.NR_DOWODU.trimmed().isEmpty() ? QStringLiteral(" ") : entry.NR_DOWODU;
    std::vector<NoteLine> out;
    out.reserve(static_cast<size_t>(t.rowCount()));
    for (int r = 0; r < t.rowCount(); ++r) {
        NoteLine l;
        l.account = t.text(r, QStringLiteral("KONTO")).trimmed();
        const auto wn = t.number(r, QStringLiteral("KWOTA_WN"));
        const auto ma = t.number(r, QStringLiteral("KWOTA_MA"));
        // One unreadable amount refuses the whole note, not just its row. The lines are collected
        // before a save is opened, so the ledger is still untouched at this point.
        if (!wn || !ma) return std::nullopt;
        l.debit = core::Money::fromDecimal(*wn);
        l.credit = core::Money::fromDecimal(*ma);
        l.text = t.text(r, QStringLiteral("TRESC"), 3).trimmed();
        l.documentNumber = t.text(r, QStringLiteral("NR_DOWODU"));
        if (l.documentNumber.trimmed().isEmpty()) l.documentNumber = entryDocument;
        l.invoiceNumber = t.text(r, QStringLiteral("NUMFAK"));
        l.documentReference = t.text(r, QStringLiteral("NRDOK"));
        l.date = monthEnd;
        // Three cases are kept apart: without a DATA column the line gets the last day of the
        // active month, a value that cannot be read refuses the note, and a value read as an
        // invalid date becomes the zero date.
        if (hasDate) {
            const auto d = t.date(r, QStringLiteral("DATA"));
            if (!d) return std::nullopt;
            l.date = d->isValid() ? *d : core::ZeroDate();
        }
        // The invoice date starts as the line's date, so this must come after DATA has been
        // settled. With DATA read as the zero date and no DATAF column, the invoice date is the
        // zero date too.
        l.invoiceDate = l.date;
        if (hasInvoiceDate) {
            const auto d = t.date(r, QStringLiteral("DATAF"));
            if (!d) return std::nullopt;
            l.invoiceDate = d->isValid() ? *d : core::ZeroDate();
        }
        // Unlike the invoice date, a missing due date is not derived from the line's date; it
        // stays the zero date.
        l.dueDate = core::ZeroDate();
        if (hasDueDate) {
            const auto d = t.date(r, QStringLiteral("TERMZAPLA"));
            if (!d) return std::nullopt;
            if (d->isValid()) l.dueDate = *d;
        }
        if (hasContractor) {
            const auto kod = t.number(r, QStringLiteral("KOD"));
            if (!kod) return std::nullopt;
            // Rescaling to no decimals makes the unscaled value the whole number itself: 1234.00
            // has the unscaled value 123400, and after rescaling 1234. RO_KO2 is converted in the
            // same way.
            l.contractor = kod->rescaled(0).unscaled();
        }
        if (hasCostType2) {
            const auto k = t.number(r, QStringLiteral("RO_KO2"));
            if (!k) return std::nullopt;
            l.costType2 = k->rescaled(0).unscaled();
        }
        out.push_back(std::move(l));
    }
    return out;
}

QString padded(core::Money m) {
    // Padding to 15 characters lines up the debit, credit and difference, which the balance
    // question shows on three lines.
    return core::PadLeft(m.toString(), QStringLiteral(" "), 15);
}

// The columns of a note line and their parameters, in one insert statement.
QString insertSql(const QString& table, bool costTypes) {
    // Names and values are matched by position, so a column added here needs its value at the same
    // place below. TYP_FK '1' and RODZ_REK 5 are fixed in the text and must agree with
    // noteCondition, or a later reading would not find these lines. :DATA also fills DATA_WPLYWU,
    // and :ZERO fills both DATA_FAKOR and DATA_ZAPL.
    QString cols = QStringLiteral(
        "ROKMC,REJ,LP_REJ,KONTO,KWOTA_WN,KWOTA_MA,KWOTA_WALUTA,KURS,SYM_WAL,NUMPOFAK,ZLECENIE,TYP_FK,"
        "NR_DOWODU,NUMFAK,NR_DOK,DATA,DATA_FAKTURY,TERM_ZAPL,TRESC,KOD,DATA_WPLYWU,DATA_FAKOR,DATA_ZAPL,"
        "DATA_WPISU,KOMPUTER,OPERATOR,KOL_REJ,WSK,NR_PACZKI,ROBR,SYMBOL_DOK,RODZ_REK");
    QString vals = QStringLiteral(
        ":ROKMC,:REJ,:LP_REJ,:KONTO,:KWOTA_WN,:KWOTA_MA,0,0,'','','','1',:NR_DOWODU,:NUMFAK,:NR_DOK,:DATA,"
        ":DATA_FAKTURY,:TERM_ZAPL,:TRESC,:KOD,:DATA,:ZERO,:ZERO,:DATA_WPISU,:KOMPUTER,:OPERATOR,0,0,"
        ":NR_PACZKI,:ROBR,'PK',5");
    // Naming a column the table lacks would make the whole statement fail, so the caller asks for
    // this pair only after finding both in the catalogue.
    if (costTypes) {
        cols += QStringLiteral(",RO_KO1,RO_KO2");
        vals += QStringLiteral(",:RO_KO1,:RO_KO2");
    }
    return QStringLiteral("INSERT INTO ") + table + u'(' + cols + QStringLiteral(") VALUES (") + vals + u')';
}

// The note's identity in the ledger of the active month.
QString noteCondition(bool withDocument) {
    // Without a document number the note is every line of this type in the register and month,
    // whichever file it came from. Counting, summing and deleting share this condition, so the
    // question asked, the balances reversed and the rows removed concern the same lines.
    QString c = QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ and TYP_FK='1' and RODZ_REK=5");
    if (withDocument) c += QStringLiteral(" AND NR_DOWODU=:NR_DOWODU");
    return c;
}

fb::Params noteParams(const NoteEntry& entry, const QString& document) {
    fb::Params p{{QStringLiteral("ROKMC"), core::ActivePeriod()}, {QStringLiteral("REJ"), entry.REJ}};
    // The number is bound exactly when noteCondition was asked for it. Callers pass
    // !document.isEmpty() there and the same document here; if the two disagreed, the statement
    // and its parameters would not match.
    if (!document.isEmpty()) p.append({QStringLiteral("NR_DOWODU"), document});
    return p;
}

QString noteDocument(const NoteEntry& entry) {
    // Empty in two cases: notes are not keyed by document number, or the entry's number is blank.
    // Both widen the note to the whole register and month.
    return core::NotesKeyedByDocumentNumber() ? entry.NR_DOWODU.trimmed() : QString();
}

} // namespace

// Answers a reference to one function object for the whole program, so a caller can assign another
// question in its place. ReadListedFile calls whatever is set at that moment.
std::function<bool(const QString&)>& RereadQuestion() {
    static std::function<bool(const QString&)> hook = [](const QString& question) {
        return core::interaction().question(question, QStringLiteral("Pytanie"),
                                            {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                            core::Answer::No) == core::Answer::Yes;
    };
    return hook;
}

std::function<bool(const NoteEntry&, const QString&)>& BranchTakeOver() {
    static std::function<bool(const NoteEntry&, const QString&)> hook = [](const NoteEntry& entry,
                                                                           const QString& fileName) {
        return TakeOverBranchFile(core::dmBazaFB(), core::dmZapis(), entry, fileName);
    };
    return hook;
}

// Counts in a short read-only transaction of its own, before the save exists. The result only
// decides whether to ask; ReadNote removes earlier lines by the same condition inside its save,
// whatever was counted here.
int ReadLinesCount(fb::Database& db, const NoteEntry& entry) {
    const QString document = noteDocument(entry);
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
    const auto row = fb::readRow(
        db, tr, QStringLiteral("select Count(*) As Ile from ") + table + noteCondition(!document.isEmpty()),
        noteParams(entry, document));
    tr.commit();
    return row ? static_cast<int>(row->at(0).toInt()) : 0;
}

// The answer tells whether the file was dealt with, not whether lines were stored. It is false for
// an unknown entry, a missing register, a file that does not open or a declined second reading; it
// is true after ReadNote even when that failed, and after a failed sort. A branch take-over passes
// on its own answer.
bool ReadListedFile(core::TdmBazaFB& dm, core::TdmZapis& zapis, const QString& line,
                    const ReadOptions& options) {
    fb::Database& db = dm.IBDatabaseZORV();
    const std::optional<NoteEntry> found = FindEntry(db, KeyOfListLine(line));
    if (!found) return false;
    const NoteEntry& entry = *found;
    const QString fileName = FileOfListLine(line);
    if (entry.REJ == 0 && entry.ROBR != kBranchCustomers) {
        tell(QStringLiteral("Dla noty ") + entry.OPIS + QStringLiteral(" nie ma ustalonego rejestru"));
        return false;
    }
    core::g().ActiveRegister = QString::number(entry.REJ);
    // Branch files leave here, before the file is opened as a note table; the check for an earlier
    // reading and the debit and credit comparison below do not apply to them.
    if (IsBranchTakeOver(entry.ROBR)) return BranchTakeOver()(entry, fileName);

    core::LocalTable note;
    const std::optional<QString> path = ExistingNoteFile(fileName);
    if (!path || !note.open(*path)) {
        tell(path ? note.error() : QStringLiteral("Nie ma pliku ") + fileName);
        return false;
    }
    // Sorting must come before ReadNote, because the row order becomes the numbering in LP_REJ.
    if (!entry.SORTOWANIE.trimmed().isEmpty() && !note.orderBy(entry.SORTOWANIE.trimmed())) {
        tell(kStructureError);
        tell(kNotRead);
        return true;
    }
    if (ReadLinesCount(db, entry) > 0 &&
        !RereadQuestion()(QStringLiteral("Ta nota ") + noteDocument(entry) +
                          QStringLiteral(" była już doczytana.Czy doczytać ponownie ?")))
        return false;
    ReadNote(dm, zapis, entry, note, options);
    return true;
}

bool ReadNote(core::TdmBazaFB& dm, core::TdmZapis& zapis, const NoteEntry& entry,
              const core::LocalTable& note, const ReadOptions& options) {
    fb::Database& db = dm.IBDatabaseZORV();
    const std::optional<std::vector<NoteLine>> lines = noteLines(note, entry);
    if (!lines) {
        tell(kStructureError);
        tell(kNotRead);
        return false;
    }
    core::Money debit, credit;
    for (const NoteLine& l : *lines) {
        debit += l.debit;
        credit += l.credit;
    }
    // The totals are compared exactly, and a difference is a matter for the user, not an error:
    // 100.00 against 90.00 shows a difference of 10.00 and goes on after Ok. The question is asked
    // before RunSave, so no transaction waits for the answer.
    if (debit != credit) {
        const QString text = QStringLiteral("KWOTA WN = ") + padded(debit) + u'\n' +
                             QStringLiteral("KWOTA MA = ") + padded(credit) + u'\n' +
                             QStringLiteral("Roznica  = ") + padded(debit - credit) +
                             QStringLiteral(" Czy doczytać notę !");
        if (core::interaction().question(text, QStringLiteral("BILANS NOTY"),
                                         {core::Answer::Ok, core::Answer::Cancel}, core::Answer::Ok,
                                         core::Answer::Cancel) != core::Answer::Ok) {
            tell(kNotRead);
            return false;
        }
    }

    const QString document = noteDocument(entry);
    const int robr = NoteLineRobr(entry.ROBR);
    const int year = activeCalendarYear();
    const int month = activeCalendarMonth();
    const bool costTypes = core::UsesNoteCostTypes();
    const QString period = core::ActivePeriod();
    const QString login = core::g().UserLogin.left(12);
    const int station = core::ParamStore().StationNumber;
    const int total = static_cast<int>(lines->size());

    // The body can run again when the save is repeated after a conflict. The counter, the queries
    // and the package key are therefore made inside it, and what it takes from outside is only
    // read.
    const bool committed = zapis.RunSave([&](core::Save& save) {
        // Stands before the first write, so a closed month is refused with its lines and balances
        // as they were.
        save.refuseClosed(period);
        fb::Transaction& tr = save.transaction();
        // The year here chooses the FK_ table, while the balances are booked under the year and
        // month cut from ActiveMonth. The two come from different sources and should not be
        // swapped.
        const QString activeYear = core::checkedYear(db, tr, core::GetActiveYear());
        const QString table = QStringLiteral("FK_") + activeYear;
        const bool withCostTypes = costTypes &&
                                   fb::Catalogue(db, tr).column(table, QStringLiteral("RO_KO1")) &&
                                   fb::Catalogue(db, tr).column(table, QStringLiteral("RO_KO2"));

        // The earlier reading of this note leaves the balances, then the ledger.
        {
            fb::Query sums(db, tr);
            sums.setSql(
                QStringLiteral("select KONTO,Sum(KWOTA_WN) As Kwota_wn,Sum(KWOTA_MA) As KWOTA_MA from ") +
                table + noteCondition(!document.isEmpty()) +
                QStringLiteral(" GROUP BY konto Order by konto"));
            fb::bind(sums, noteParams(entry, document));
            struct Sum {
                QString account;
                core::Money wn, ma;
            };
            // The sums are gathered and the cursor closed before balances are changed, so the
            // query is not still open while the same transaction writes.
            std::vector<Sum> earlier;
            for (sums.open(); !sums.eof(); sums.next())
                earlier.push_back(
                    {sums.field(0).toString(), sums.field(1).toMoney(), sums.field(2).toMoney()});
            sums.close();
            for (const Sum& s : earlier) {
                // Must run before the DELETE below, which removes the rows the sums come from. If
                // account 201 was read earlier with debits of 60 and 40, it gets -100 here; a
                // corrected file with 120 then adds 120, leaving a net change of 20.
                save.addToMonthBalance(year, month, 1, 0, s.account, -s.wn, -s.ma, true);
            }
        }
        // The same lines whose balances were just reversed.
        fb::execute(db, tr, QStringLiteral("DELETE FROM ") + table + noteCondition(!document.isEmpty()),
                    noteParams(entry, document));

        std::unique_ptr<fb::Query> costType1;
        if (withCostTypes && options.costTypeFromChart) {
            costType1 = std::make_unique<fb::Query>(db, tr);
            costType1->setSql(QStringLiteral("Select RO_KO1 from KONTA") +
                              core::checkedYear(db, tr, activeYear, QStringLiteral("KONTA")) +
                              QStringLiteral(" WHERE KONTO=:KONTO"));
        }
        // One key for the whole reading: each line inserted below carries the same NR_PACZKI.
        const qint64 package = dm.NewKey();
        const QDateTime now = QDateTime::currentDateTime();
        fb::Query insert(db, tr);
        insert.setSql(insertSql(table, withCostTypes));
        // Parameters set here hold their values from one execution to the next, so they are given
        // once. What differs by line has to be set in fill, or a line would repeat the value of
        // the one before.
        insert.setParam(QStringLiteral("ROKMC"), period);
        insert.setParam(QStringLiteral("REJ"), entry.REJ);
        insert.setParam(QStringLiteral("ZERO"), core::ZeroDate());
        insert.setParam(QStringLiteral("DATA_WPISU"), now);
        insert.setParam(QStringLiteral("KOMPUTER"), station);
        insert.setParam(QStringLiteral("OPERATOR"), login);
        insert.setParam(QStringLiteral("NR_PACZKI"), package);
        insert.setParam(QStringLiteral("ROBR"), robr);
        int lp = 0;
        for (const NoteLine& l : *lines) {
            ++lp;
            const auto fill = [&] {
                insert.setParam(QStringLiteral("LP_REJ"), lp);
                insert.setParam(QStringLiteral("KONTO"), l.account);
                insert.setParam(QStringLiteral("KWOTA_WN"), l.debit);
                insert.setParam(QStringLiteral("KWOTA_MA"), l.credit);
                insert.setParam(QStringLiteral("NR_DOWODU"), l.documentNumber);
                insert.setParam(QStringLiteral("NUMFAK"), l.invoiceNumber);
                insert.setParam(QStringLiteral("NR_DOK"), l.documentReference);
                insert.setParam(QStringLiteral("DATA"), l.date);
                insert.setParam(QStringLiteral("DATA_FAKTURY"), l.invoiceDate);
                insert.setParam(QStringLiteral("TERM_ZAPL"), l.dueDate);
                insert.setParam(QStringLiteral("TRESC"), l.text);
                insert.setParam(QStringLiteral("KOD"), l.contractor);
                if (withCostTypes) {
                    QString ko1;
                    // Only accounts beginning with 5 are looked up in the chart. For others, for
                    // an account the chart does not hold, or without the option, RO_KO1 stays
                    // empty.
                    if (costType1 && l.account.startsWith(u'5')) {
                        costType1->setParam(QStringLiteral("KONTO"), l.account);
                        costType1->open();
                        if (!costType1->eof()) ko1 = costType1->field(0).toString();
                        costType1->close();
                    }
                    insert.setParam(QStringLiteral("RO_KO1"), ko1);
                    insert.setParam(QStringLiteral("RO_KO2"),
                                    l.costType2 ? fb::Value(*l.costType2) : fb::Value());
                }
            };
            // The helper has already abandoned the save and told the error, so the body only has
            // to stop. The removal of the earlier reading belongs to the same save and is given up
            // with it.
            if (!writeLineInSave(zapis, insert, fill, year, month, l.account, l.debit, l.credit)) return;
            // Reported after the line is written but before the commit, so reaching the total does
            // not yet mean the note is stored.
            if (options.progress) options.progress(lp, total);
        }
        // A register read into for the first time is created, named by the entry (40 characters).
        if (!fb::exists(db, tr, QStringLiteral("Select REJ FROM REJESTRY WHERE REJ=:REJ"),
                        {{QStringLiteral("REJ"), entry.REJ}}))
            fb::execute(
                db, tr,
                QStringLiteral("INSERT INTO REJESTRY(REJ,NAZWA,TYP,WYBOR) VALUES (:REJ,:NAZWA,:TYP,0)"),
                {{QStringLiteral("REJ"), entry.REJ},
                 {QStringLiteral("NAZWA"), entry.TRESC.trimmed().left(40)},
                 {QStringLiteral("TYP"), QStringLiteral("D")}});
    });
    if (!committed) tell(kNotRead);
    return committed;
}

// ---- CSV notes ----

std::optional<CsvLine> ParseCsvLine(const QString& line) {
    // Each field ends at a ";"; what follows is taken up to 200 characters.
    QStringList fields;
    bool lastClosed = false;
    QString rest = line;
    for (;;) {
        const qsizetype at = rest.indexOf(u';');
        if (at < 0) {
            fields << rest;
            lastClosed = false;
            break;
        }
        fields << rest.left(at);
        // The cut falls on everything left of the line, not on one field. With a 260-character
        // line whose first ";" is the fourth character, 256 remain and 200 are kept; the last 56
        // are dropped. Later passes find 200 or fewer and cut nothing more.
        rest = rest.mid(at + 1, 200);
        // A closing ";" adds no empty field but is remembered: "a;b;" and "a;b" both give two
        // fields, with lastClosed true and false. An empty field in the middle, as in "a;;b", is
        // kept.
        if (rest.isEmpty()) {
            lastClosed = true;
            break;
        }
    }
    if (fields.size() < 5) return std::nullopt;
    CsvLine out;
    out.account = fields.at(0);
    const auto amount = [](QString text) -> std::optional<core::Money> {
        // Both decimal signs are accepted: "12,50" becomes "12.50". An empty amount refuses the
        // line, so a side without an amount has to be written as 0.
        text.replace(u',', u'.');
        text = text.trimmed();
        if (text.isEmpty()) return std::nullopt;
        return core::Money::parse(text); // nothing for an amount that does not fit
    };
    const auto debit = amount(fields.at(1));
    const auto credit = amount(fields.at(2));
    if (!debit || !credit) return std::nullopt;
    out.debit = *debit;
    out.credit = *credit;
    out.text = fields.at(3);
    const auto whole = [](const QString& text) -> std::optional<int> {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
        return v;
    };
    // "401;10,00;0;Opis;x;7;" has six closed fields and goes to register 7, as it does with more
    // text after that last ";". The fifth field, x here, is not used.
    if (fields.size() >= 6 && (lastClosed || fields.size() > 6)) {
        // The sixth field with a ";" after it names the register.
        const auto reg = whole(fields.at(5));
        if (!reg) return std::nullopt;
        out.registerNo = *reg;
    } else {
        // The text after the fifth ";" (empty after a closing one) must still be
        // a whole number; the line goes to register 22.
        const QString last = fields.size() == 5 && lastClosed ? QString() : fields.last();
        if (!whole(last)) return std::nullopt;
        out.registerNo = 22;
    }
    return out;
}

QString CsvReadText(int lines) {
    return QStringLiteral("Doczytane ") + QString::number(lines) + QStringLiteral(" poz.");
}

// Unlike ReadNote, this compares no totals and neither looks for nor removes an earlier reading;
// the lines are added to those already in the ledger. Nothing is answered on a failure, while a
// file with no lines after its first answers 0 once the save is committed.
std::optional<int> ReadCsvNote(core::TdmBazaFB& dm, core::TdmZapis& zapis, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        tell(kStructureError);
        return std::nullopt;
    }
    QStringList fileLines = core::decodeWin1250(f.readAll()).split(u'\n');
    f.close();
    // Carriage returns go first, so that blank lines at the end of a file with CR LF breaks are
    // really empty for the loop below. A blank line in the middle stays and fails in ParseCsvLine.
    for (QString& l : fileLines)
        if (l.endsWith(u'\r')) l.chop(1);
    // A file ends with a line break: no line follows the last one.
    while (!fileLines.isEmpty() && fileLines.last().isEmpty())
        fileLines.removeLast();
    std::vector<CsvLine> lines;
    // Starts at 1: the first line of the file is passed over without being parsed. The rest are
    // parsed before the save begins, so one bad line refuses the file with nothing written.
    for (qsizetype i = 1; i < fileLines.size(); ++i) {
        const std::optional<CsvLine> l = ParseCsvLine(fileLines.at(i));
        if (!l) {
            tell(kStructureError);
            return std::nullopt;
        }
        lines.push_back(*l);
    }
    fb::Database& db = dm.IBDatabaseZORV();
    const QString period = core::ActivePeriod();
    const int year = activeCalendarYear();
    const int month = activeCalendarMonth();
    const bool committed = zapis.RunSave([&](core::Save& save) {
        save.refuseClosed(period);
        fb::Transaction& tr = save.transaction();
        const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
        fb::Query insert(db, tr);
        insert.setSql(insertSql(table, false));
        insert.setParam(QStringLiteral("ROKMC"), period);
        insert.setParam(QStringLiteral("ZERO"), core::ZeroDate());
        // A CSV line carries no dates, yet the shared insert names these parameters, so they get
        // the zero date once for the whole file.
        insert.setParam(QStringLiteral("DATA"), core::ZeroDate());
        insert.setParam(QStringLiteral("DATA_FAKTURY"), core::ZeroDate());
        insert.setParam(QStringLiteral("TERM_ZAPL"), core::ZeroDate());
        insert.setParam(QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime());
        insert.setParam(QStringLiteral("KOMPUTER"), core::ParamStore().StationNumber);
        insert.setParam(QStringLiteral("OPERATOR"), core::g().UserLogin.left(12));
        insert.setParam(QStringLiteral("NR_PACZKI"), dm.NewKey());
        insert.setParam(QStringLiteral("ROBR"), 11);
        insert.setParam(QStringLiteral("NR_DOWODU"), QStringLiteral(" "));
        insert.setParam(QStringLiteral("NUMFAK"), QString());
        insert.setParam(QStringLiteral("NR_DOK"), QString());
        insert.setParam(QStringLiteral("KOD"), 0);
        // Numbers run through the file, not within a register: lines for registers 7, 22 and 7 get
        // 1, 2 and 3.
        int lp = 0;
        for (const CsvLine& l : lines) {
            ++lp;
            const auto fill = [&] {
                // The register is set line by line here, since ParseCsvLine may give each line its
                // own; in ReadNote it is the same for the whole note.
                insert.setParam(QStringLiteral("REJ"), l.registerNo);
                insert.setParam(QStringLiteral("LP_REJ"), lp);
                insert.setParam(QStringLiteral("KONTO"), l.account);
                insert.setParam(QStringLiteral("KWOTA_WN"), l.debit);
                insert.setParam(QStringLiteral("KWOTA_MA"), l.credit);
                insert.setParam(QStringLiteral("TRESC"), l.text);
            };
            if (!writeLineInSave(zapis, insert, fill, year, month, l.account, l.debit, l.credit)) return;
        }
    });
    // No message is added here; writeLineInSave has already told of a refused row.
    if (!committed) return std::nullopt;
    return static_cast<int>(lines.size());
}

} // namespace ledger::notes
