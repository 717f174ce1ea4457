// The corrections of a currency register: deletion with reversal and
// re-entry, the move to another counter-account, the LP and the exchange
// difference of one entry, the month's repair and its renumbering. Each
// write is one save of the writer module, refused for a closed month.
#include "bank/currency/CurrencyEntry.h"
#include "bank/currency/CurrencyRegister.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/writer/Save.h"
#include "core/writer/dFBDane.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "server/accounting/CurrencyRepair.h"

namespace bank {

namespace {

// Reads the first four characters of the active period "YYYY.MM", so "2024.03" gives 2024. The
// month balances are addressed by this number together with periodMonth, and text that does not
// parse gives 0.
int periodYear() {
    return core::ActivePeriod().left(4).toInt();
}
// Starts at position 5 to step over the dot at position 4: "2024.03" gives "03" and then 3.
int periodMonth() {
    return core::ActivePeriod().mid(5, 2).toInt();
}

// Reads a NULL column as zero. SUM over no rows returns NULL, and a ledger line may carry just one
// of its two sides, so the arithmetic here goes through this helper instead of converting the
// field directly.
Decimal decimalOfCurrencyRegisterEdit(const fb::Value& v) {
    return v.isNull() ? Decimal() : v.toDecimal();
}

// Just an explicit Yes answer counts as consent; whatever else the dialog returns leaves the data
// as it was.
bool yes(const QString& question) {
    return core::interaction().question(question, QString(), {core::Answer::Yes, core::Answer::No},
                                        core::Answer::Yes, core::Answer::No) == core::Answer::Yes;
}

} // namespace

// The single way the corrections here write. The closed-month check runs first and inside the same
// save as the statements in the callback, so a refused month stops the work before the first of
// them is executed. The result is false when the save was refused or rolled back, which the
// callers turn into Failed. The month checked is the active period, not a date taken from the
// entry.
bool CurrencyRegister::save(const std::function<void(core::Save&)>& write) {
    return zapis_.RunSave([&](core::Save& save) {
        save.refuseClosed(core::ActivePeriod());
        write(save);
    });
}

// ---- deletion and re-entry ----

CommandOutcome CurrencyRegister::DeleteEntry(const BankRow& entry) {
    // Stays Declined unless the operator says yes, so a No passes through to the rebuild at the
    // end and is reported as nothing written.
    CommandOutcome outcome = CommandOutcome::Declined;
    if (yes(QStringLiteral("Skasować ten rekord ? "))) {
        ReturnLineNumber = entry.LP - 2;
        const QString period = core::ActivePeriod();
        const int package = entry.NR_PACZKI;
        const bool deleted = save([&](core::Save& save) {
            fb::Database& db = save.database();
            fb::Transaction& tr = save.transaction();
            // The year is part of the ledger table's name (FK_ plus year). SQL cannot bind an
            // identifier as a parameter, so the year goes through checkedYear before it is joined
            // into the statement text.
            const QString fk = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
            // The package's ledger lines leave their accounts' months, then the ledger.
            struct Line {
                fb::Value key;
                QString account;
                Decimal debit, credit;
            };
            // The lines are read to the end and the query closed before the first delete, so no
            // cursor is open over the ledger while its rows are being removed.
            std::vector<Line> lines;
            {
                fb::Query q(db, tr);
                // Period, register and package together pick the ledger lines, so lines of the
                // same package under another register number or month are not touched.
                q.setSql(QStringLiteral("SELECT KLUCZ, KONTO, KWOTA_WN, KWOTA_MA FROM ") + fk +
                         QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ AND NR_PACZKI=:NR_PACZKI"));
                fb::bind(q, {{QStringLiteral("ROKMC"), period},
                             {QStringLiteral("REJ"), registerNo_},
                             {QStringLiteral("NR_PACZKI"), package}});
                for (q.open(); !q.eof(); q.next())
                    lines.push_back({q.field(0), q.field(1).toString(),
                                     decimalOfCurrencyRegisterEdit(q.field(2)),
                                     decimalOfCurrencyRegisterEdit(q.field(3))});
                q.close();
            }
            for (const Line& l : lines) {
                // Adding the negated amounts cancels what the line had put into its account's
                // month: a line with debit 100.00 and credit 0 adds -100.00 and 0. It has to use
                // the amounts read beforehand, because the line itself is deleted next.
                save.addToMonthBalance(periodYear(), periodMonth(), 1, 0, l.account,
                                       -core::Money::fromDecimal(l.debit),
                                       -core::Money::fromDecimal(l.credit), true);
                fb::execute(db, tr,
                            QStringLiteral("DELETE FROM ") + fk + QStringLiteral(" WHERE KLUCZ=:KLUCZ"),
                            {{QStringLiteral("KLUCZ"), l.key}});
            }
            // The statement's balancing line is recomputed from the lines that stay,
            // and goes when nothing of its document is left.
            CurrencyEntry document;
            // The entry identifies the statement, while the register number and currency account
            // are set from this object, so the balancing line is looked for in the selected
            // register whatever the row carried.
            document.record = entry;
            document.record.REJ = registerNo_;
            document.record.KONTO_WAL = currencyAccount_;
            // Must come after the package's lines are deleted, otherwise their amounts would still
            // count in the balancing line. It must also come before the delete below, which
            // recognises an empty document by this line having become zero.
            RebalanceRegisterLine(zapis_, document);
            const fb::Params doc{{QStringLiteral("ROKMC"), period},
                                 {QStringLiteral("REJ"), registerNo_},
                                 {QStringLiteral("NR_DOWODU"), entry.NR_DOWODU},
                                 {QStringLiteral("DATA"), entry.DATA}};
            const QString sameDocument =
                QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ AND NR_DOWODU=:NR_DOWODU AND DATA=:DATA");
            // LP_REJ 0 marks the balancing line. Zero amounts alone are not enough to remove it:
            // if an inflow of 50.00 and an outflow of 50.00 remain on the statement, they balance
            // to zero but the document still exists. The NOT EXISTS part therefore also requires
            // that no line with a non-zero LP_REJ is left for the same register, number and date.
            fb::execute(
                db, tr,
                QStringLiteral("DELETE FROM ") + fk + sameDocument +
                    QStringLiteral(" AND LP_REJ=0 AND KWOTA_WN=0 AND KWOTA_MA=0 AND NOT EXISTS "
                                   "(SELECT 1 FROM ") +
                    fk +
                    QStringLiteral(" O WHERE O.ROKMC=:ROKMC AND O.REJ=:REJ AND O.NR_DOWODU=:NR_DOWODU "
                                   "AND O.DATA=:DATA AND O.LP_REJ<>0)"),
                doc);
            // The package's register rows: settlements undone, rows negated.
            struct Row {
                fb::Value key;
                int typ, kod, pp;
                QString invoice;
            };
            // Collected before anything is changed, because the loop below rewrites REJ, ROBR and
            // TYP of the very rows this query reads.
            std::vector<Row> rows;
            {
                fb::Query q(db, tr);
                q.setSql(QStringLiteral("SELECT KLUCZ, TYP, KOD, PP, NR_FAKTURY FROM BANKWAL "
                                        "WHERE ROKMC=:ROKMC AND NR_PACZKI=:NR_PACZKI"));
                fb::bind(q, {{QStringLiteral("ROKMC"), period}, {QStringLiteral("NR_PACZKI"), package}});
                for (q.open(); !q.eof(); q.next())
                    rows.push_back({q.field(0), static_cast<int>(q.field(1).toInt()),
                                    static_cast<int>(q.field(2).toInt()),
                                    static_cast<int>(q.field(3).toInt()), q.field(4).toString()});
                q.close();
            }
            for (const Row& r : rows) {
                // Settlements are undone for entry rows with a contractor code above 0. Allocation
                // rows and entries without a contractor skip straight to the negation.
                if (r.typ == TypeEntry && r.kod > 0) {
                    // PP decides how the settlement is undone. With PP 1 the ZAPLATY row that
                    // carries this package and has no value of its own (WARTOSC=0) is deleted.
                    // Otherwise the row is kept and its payment fields are reset to zero or blank;
                    // that row is found through NR_PACZKI2, not NR_PACZKI.
                    if (r.pp == 1)
                        fb::execute(
                            db, tr,
                            QStringLiteral("DELETE FROM ZAPLATY WHERE NR_PACZKI=:NR_PACZKI AND KOD=:KOD "
                                           "AND NUMFAK=:NUMFAK AND WARTOSC=0 AND NR_KASY=:NR_KASY"),
                            {{QStringLiteral("NR_PACZKI"), package},
                             {QStringLiteral("KOD"), r.kod},
                             {QStringLiteral("NUMFAK"), r.invoice},
                             {QStringLiteral("NR_KASY"), registerNo_}});
                    else
                        fb::execute(
                            db, tr,
                            QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=0, ZAPLATA_WALUTA=0, ROZNICA_KURS=0, "
                                           "KURS_ZAPLATA=0, WCZYTANO=0, DOW_ZAPL='' "
                                           "WHERE KOD=:KOD AND NR_PACZKI2=:NR_PACZKI"),
                            {{QStringLiteral("KOD"), r.kod}, {QStringLiteral("NR_PACZKI"), package}});
                }
                // The row stays in BANKWAL but drops out of the register's queries: REJ 7, ROBR 2,
                // TYP 2 become -7, -2, -2. An allocation row has TYP 0, which negation cannot
                // change, so it is the negative ROBR that hides it. Queries for TYP 0 rows
                // therefore need to filter on ROBR too, as OpenAllocations and AllocatedCurrency
                // do.
                fb::execute(
                    db, tr,
                    QStringLiteral("UPDATE BANKWAL SET REJ=-REJ, ROBR=-ROBR, TYP=-TYP WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), r.key}});
            }
        });
        if (deleted) {
            outcome = CommandOutcome::Done;
        } else {
            // The reason was shown; say plainly that the entry is still there.
            core::interaction().message(QString::fromUtf8(NothingDeletedText));
            outcome = CommandOutcome::Failed;
        }
    }
    // Runs after the save has ended, in a transaction of its own, so it works on the rows as the
    // deletion left them. Its result does not alter the outcome: a deletion that was saved is
    // still reported as Done if the rebuild is refused.
    RebuildTranches();
    return outcome;
}

// Copies the entry into SavedEntry first, then deletes it, then fills the edit record from the
// copy. The saved fields are overwritten even when the operator declines the deletion, so the
// return value, not SavedEntry, tells whether a re-entry is under way.
bool CurrencyRegister::PrepareReentry(core::TdmFBDane& dane, const BankRow& entry) {
    SavedEntry.ROBR = entry.ROBR;
    SavedEntry.LP = entry.LP;
    SavedEntry.KOD = entry.KOD;
    SavedEntry.PW = entry.PW;
    SavedEntry.OB = entry.OB;
    SavedEntry.DATA = entry.DATA.startOfDay();
    SavedEntry.NR_FAKTURY = entry.NR_FAKTURY;
    SavedEntry.NR_DOWODU = entry.NR_DOWODU;
    SavedEntry.NR_TABELI = entry.NR_TABELI;
    SavedEntry.SYM_WAL = entry.SYM_WAL;
    SavedEntry.KURS_NBP = entry.KURS_NBP;
    SavedEntry.KURS_BANKU = entry.KURS_BANKU;
    // Kept for outflows; an inflow leaves zero here, so an amount from an earlier re-entry cannot
    // linger.
    SavedOutflowAmount = entry.ROBR == static_cast<int>(Turnover::Outflow) ? entry.WART_WALUTA : Decimal();
    SavedAccount = entry.KONTO;
    // Both a No and a failed save end here, before a new package key is drawn or the edit record
    // is touched.
    if (DeleteEntry(entry) != CommandOutcome::Done) return false;
    // The re-entry gets a fresh package number because the negated rows in BANKWAL still carry the
    // old one.
    dane.CurrentPacket = static_cast<int>(dm_.NewKey());
    NewEditRecord(dane);
    core::g().ChosenAccount.clear();
    data::DataSet& r = dane.tblBank();
    r.edit();
    // PP starts again at 0 rather than being copied from the deleted entry, while OB and PW are
    // carried over.
    r.setValue(QStringLiteral("PP"), 0);
    r.setValue(QStringLiteral("OB"), SavedEntry.OB);
    r.setValue(QStringLiteral("PW"), SavedEntry.PW);
    r.setValue(QStringLiteral("ROBR"), SavedEntry.ROBR);
    r.setValue(QStringLiteral("LP"), SavedEntry.LP);
    r.setValue(QStringLiteral("DATA"), SavedEntry.DATA);
    r.setValue(QStringLiteral("NR_DOWODU"), SavedEntry.NR_DOWODU);
    r.setValue(QStringLiteral("NR_TABELI"), SavedEntry.NR_TABELI);
    r.setValue(QStringLiteral("KOD"), SavedEntry.KOD);
    r.setValue(QStringLiteral("KURS_NBP"), SavedEntry.KURS_NBP);
    r.setValue(QStringLiteral("KURS_BANKU"), SavedEntry.KURS_BANKU);
    r.setValue(QStringLiteral("SYM_WAL"), SavedEntry.SYM_WAL);
    // The amount is restored just for an outflow with no contractor code. In the other cases the
    // field keeps what NewEditRecord gave it.
    if (SavedEntry.KOD == 0 && SavedEntry.ROBR == static_cast<int>(Turnover::Outflow))
        r.setValue(QStringLiteral("WART_WALUTA"), SavedOutflowAmount);
    r.setValue(QStringLiteral("KONTO"), SavedAccount);
    r.post();
    return true;
}

// ---- the counter-account ----

QStringList CurrencyRegister::SwapAccounts() {
    QStringList accounts;
    fb::inOwnTransaction(
        dm_.IBDatabaseZORV(),
        [&](fb::Transaction& tr) {
            const QString table =
                QStringLiteral("KONTA") +
                core::checkedYear(dm_.IBDatabaseZORV(), tr, core::GetActiveYear(), QStringLiteral("KONTA"));
            // The account names are trimmed here because SwapAccount also trims before it compares
            // and writes them.
            for (const fb::Value& v :
                 fb::readColumn(dm_.IBDatabaseZORV(), tr,
                                QStringLiteral("SELECT KONTO FROM ") + table + QStringLiteral(" ORDER BY 1")))
                accounts << v.toString().trimmed();
        },
        fb::ReadOnlyOptions());
    return accounts;
}

// Moves the package by shifting its ledger sums between the two accounts' months and then
// relabelling the rows, all in one save, so balances and lines cannot part company if a step
// fails.
CommandOutcome CurrencyRegister::SwapAccount(const BankRow& entry, const QString& newAccount) {
    const QString to = newAccount.trimmed();
    const QString from = entry.KONTO.trimmed();
    // An empty target or the account the entry is already on ends here without opening a save, so
    // no closed-month refusal can appear for a move that changes nothing.
    if (to.isEmpty() || to == from) return CommandOutcome::Declined;
    const bool moved = save([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        const QString fk = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
        // The old account is part of the condition, so the package's lines on other accounts stay
        // where they are.
        const fb::Params lines{{QStringLiteral("NR_PACZKI"), entry.NR_PACZKI},
                               {QStringLiteral("KONTO_OLD"), from}};
        // The months move by what the package's lines on the old account hold.
        const auto sums = fb::readRow(db, tr,
                                      QStringLiteral("SELECT SUM(KWOTA_WN), SUM(KWOTA_MA) FROM ") + fk +
                                          QStringLiteral(" WHERE NR_PACZKI=:NR_PACZKI AND KONTO=:KONTO_OLD"),
                                      lines);
        const core::Money debit = core::Money::fromDecimal(decimalOfCurrencyRegisterEdit(sums->at(0)));
        const core::Money credit = core::Money::fromDecimal(decimalOfCurrencyRegisterEdit(sums->at(1)));
        // The two calls mirror each other, so the total over both accounts is unchanged. With
        // debit 120.00 and credit 0, the old account receives -120.00 and the new one +120.00 on
        // the debit side.
        save.addToMonthBalance(periodYear(), periodMonth(), 1, 0, from, -debit, -credit, true);
        save.addToMonthBalance(periodYear(), periodMonth(), 1, 0, to, debit, credit, true);
        // One parameter set serves both updates: the new account is added to the package and old
        // account already used for the sums, so the ledger and BANKWAL are matched by the same
        // condition.
        fb::Params moved = lines;
        moved.append({QStringLiteral("KONTO"), to});
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ") + fk +
                        QStringLiteral(" SET KONTO=:KONTO WHERE NR_PACZKI=:NR_PACZKI AND KONTO=:KONTO_OLD"),
                    moved);
        fb::execute(
            db, tr,
            QStringLiteral("UPDATE BANKWAL SET KONTO=:KONTO WHERE NR_PACZKI=:NR_PACZKI AND KONTO=:KONTO_OLD"),
            moved);
    });
    return moved ? CommandOutcome::Done : CommandOutcome::Failed;
}

// ---- one entry's LP and exchange difference ----

CommandOutcome CurrencyRegister::EditLineNumber(const BankRow& entry, const QString& typed) {
    bool ok = false;
    // Parsed before any save is opened. Surrounding blanks are accepted, so " 12 " gives 12, while
    // "12a", "1.5" and an empty text clear ok and are refused.
    const int lp = typed.trimmed().toInt(&ok);
    if (!ok) {
        core::interaction().message(QString::fromUtf8(NotWholeNumberText));
        return CommandOutcome::Failed;
    }
    const bool done = save([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // The row is addressed by its own key, so one BANKWAL row changes. Renumber, by contrast,
        // writes the number to the whole package and to LP_REJ in the ledger.
        fb::execute(db, tr, QStringLiteral("UPDATE BANKWAL SET LP=:LP WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("LP"), lp}, {QStringLiteral("KLUCZ"), entry.KLUCZ}});
    });
    return done ? CommandOutcome::Done : CommandOutcome::Failed;
}

// The difference is the outflow's value at its own bank rate less the value of the tranches it
// used at theirs. For 100.00 at 4.20 against allocations of 60.00 at 4.00 and 40.00 at 4.10, that
// is 420.00 - (240.00 + 164.00) = 16.00.
CommandOutcome CurrencyRegister::RecomputeDifference(const BankRow& entry) {
    // An inflow has no allocations: the computation would only erase the
    // contractor difference its ledger lines and settlement still carry.
    if (entry.ROBR != static_cast<int>(Turnover::Outflow)) return CommandOutcome::Declined;
    // Products are summed as Exact and turned into an amount once at the end, so rounding of the
    // separate allocations does not add up.
    Exact allocated;
    fb::inOwnTransaction(
        dm_.IBDatabaseZORV(),
        [&](fb::Transaction& tr) {
            fb::Query q(dm_.IBDatabaseZORV(), tr);
            q.setSql(
                QStringLiteral("SELECT WART_WALUTA, KURS_BANKU FROM BANKWAL WHERE ROKMC=:ROKMC AND TYP=0 "
                               "AND NR_PACZKI=:NR_PACZKI AND ROBR=:ROBR"));
            fb::bind(q, {{QStringLiteral("ROKMC"), core::ActivePeriod()},
                         {QStringLiteral("NR_PACZKI"), entry.NR_PACZKI},
                         {QStringLiteral("ROBR"), entry.ROBR}});
            for (q.open(); !q.eof(); q.next())
                allocated += Exact(decimalOfCurrencyRegisterEdit(q.field(0))) *
                             Exact(decimalOfCurrencyRegisterEdit(q.field(1)));
            q.close();
        },
        fb::ReadOnlyOptions());
    const Decimal difference = AsAmount(Exact(entry.WART_WALUTA) * Exact(entry.KURS_BANKU) - allocated);
    // An unchanged difference is reported as Declined without a save, so recomputing a correct
    // entry writes nothing, even in a closed month.
    if (difference == entry.ROZNICA_KURS) return CommandOutcome::Declined;
    const bool done = save([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        fb::execute(db, tr,
                    QStringLiteral("UPDATE BANKWAL SET ROZNICA_KURS=:ROZNICA_KURS WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("ROZNICA_KURS"), difference}, {QStringLiteral("KLUCZ"), entry.KLUCZ}});
    });
    return done ? CommandOutcome::Done : CommandOutcome::Failed;
}

// ---- the month ----

bool CurrencyRegister::RepairMonth() {
    const QDate from(periodYear(), periodMonth(), 1);
    // The first day is also put into the global RangeDateFrom, so the session's date range starts
    // where the repair does.
    core::g().RangeDateFrom = from;
    return server::RepairCurrencyRegister(dm_, core::ActivePeriod(), registerNo_, from);
}

CommandOutcome CurrencyRegister::Renumber() {
    if (!yes(QStringLiteral("Wykonać renumerację LP"))) return CommandOutcome::Declined;
    const bool done = save([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // Every register of the account continues one sequence: each is held
        // against saves that draw its positions.
        const fb::Params account{{QStringLiteral("KONTO_WAL"), currencyAccount_}};
        // The locks are taken before the entries are read, so the order numbered below cannot be
        // overtaken by a save drawing a position. Taking them in ascending REJ order means two
        // runs over the same account wait for each other instead of deadlocking.
        for (const fb::Value& reg : fb::readColumn(
                 db, tr, QStringLiteral("SELECT REJ FROM REJESTRY WHERE KONTO_WAL=:KONTO_WAL ORDER BY REJ"),
                 account))
            save.lockRegister(static_cast<int>(reg.toInt()));
        const QString fk = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
        fb::Params month = account;
        month.append({QStringLiteral("ROKMC"), core::ActivePeriod()});
        // Date comes first, then the old LP keeps the operator's order within a day, and KLUCZ
        // settles equal LPs so the result is repeatable. Entries of one day with LP 3, 7 and 7
        // become 1, 2 and 3 if they open the month.
        const QList<fb::Value> packages =
            fb::readColumn(db, tr,
                           QStringLiteral("SELECT NR_PACZKI FROM BANKWAL WHERE ROKMC=:ROKMC AND TYP=2 "
                                          "AND KONTO_WAL=:KONTO_WAL ORDER BY DATA, LP, KLUCZ"),
                           month);
        int counter = 0;
        for (const fb::Value& package : packages) {
            // Counting starts at 1, which leaves LP_REJ 0 to the statement's balancing line that
            // DeleteEntry looks for.
            const fb::Params p{{QStringLiteral("LP"), ++counter}, {QStringLiteral("NR_PACZKI"), package}};
            // The ledger and BANKWAL get the same number within one save, which keeps LP_REJ and
            // LP in step. Matching by package also renumbers the entry's allocation rows.
            fb::execute(db, tr,
                        QStringLiteral("UPDATE ") + fk +
                            QStringLiteral(" SET LP_REJ=:LP WHERE NR_PACZKI=:NR_PACZKI"),
                        p);
            fb::execute(db, tr, QStringLiteral("UPDATE BANKWAL SET LP=:LP WHERE NR_PACZKI=:NR_PACZKI"), p);
        }
    });
    return done ? CommandOutcome::Done : CommandOutcome::Failed;
}

} // namespace bank
