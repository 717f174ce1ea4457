// The MT940 and text-layout readers: each operation of the file becomes a
// line of the batch, with its contractor, or with contractor 999999 and the
// account it is booked to.
#include "bank/statements/Mt940Text.h"
#include "bank/statements/StatementImport.h"
#include "bank/statements/StatementLookups.h"
#include "bank/statements/StatementText.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/params/IniFile.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bank::statements {

namespace {

// Where a read line goes: the batch, the statement it belongs to and its
// place in it, and the file key.
struct LinePlace {
    int batch;
    QString reportNumber;
    // Position of the line within its batch, counted from 1.
    int lp;
    QDate reportDate;
    QString key;
};

// One line of the batch through the lookups' insert statement.
template <class LineLookups>
void insertLine(LineLookups& q, const LinePlace& at, const StatementLine& line, int contractor, int status,
                const QString& konto) {
    // Fills each parameter on each call, as the prepared statement is reused from line to line.
    // Invalid dates go in as null. Texts are cut only here, so the contractor and account searches
    // before it still see the full title, name and account.
    fb::Query& ins = q.insertAccountLine;
    ins.setParam(QStringLiteral("NR_PACZKI"), at.batch);
    ins.setParam(QStringLiteral("NR_WYCIAGU"), at.reportNumber);
    ins.setParam(QStringLiteral("LP"), at.lp);
    ins.setParam(QStringLiteral("DATA"), at.reportDate.isValid() ? fb::Value(at.reportDate) : fb::Value());
    ins.setParam(QStringLiteral("DATA_WPLATY"), line.date.isValid() ? fb::Value(line.date) : fb::Value());
    ins.setParam(QStringLiteral("KOD"), contractor);
    ins.setParam(QStringLiteral("KWOTA"), line.amount);
    ins.setParam(QStringLiteral("NAZWA_BKONTR"), line.name.left(150));
    ins.setParam(QStringLiteral("RACHUNEK"), line.account.left(35));
    ins.setParam(QStringLiteral("TYTULEM"), line.title.left(200));
    ins.setParam(QStringLiteral("PLIKBANK"), at.key);
    ins.setParam(QStringLiteral("STRONA"), line.side);
    ins.setParam(QStringLiteral("STATUS"), status);
    ins.setParam(QStringLiteral("KONTO"), konto.left(20));
    ins.execute();
}

// An unreadable file gives an empty array, which callers cannot tell from an empty file.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Keeps the digits only, so that tax numbers written differently compare equal: "123-456-78-90"
// and "PL 1234567890" both give "1234567890".
QString digitsOf(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c.isDigit()) out += c;
    return out;
}

} // namespace

// Gives the number under which the lines of this key are to be written: a new one when the key has
// no batch, the old one after its rows are deleted, or 0 when a posted line forbids replacing it.
// The deletes run in the caller's transaction, so old rows and new ones change places in a single
// commit. On 0 the user has already been told and the caller just leaves.
int StatementImport::prepareBatch(fb::Transaction& tr, const QString& key, core::WaitNote& wait) {
    fb::Database& db = database();
    int number = batchOfKey(tr, key);
    if (number <= 0) return static_cast<int>(dm_.NewKey());
    // A posted line keeps the whole batch: its ledger rows point at it.
    if (batchHasPostedLine(tr, number)) {
        wait.close();
        core::interaction().message(QStringLiteral("Ten wyciąg był już zaksięgowany!"));
        return 0;
    }
    fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_WYCIAG WHERE NR_PACZKI=:NR_PACZKI"),
                {{QStringLiteral("NR_PACZKI"), number}});
    fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_FADOWYCIAGU WHERE NR_PACZKI=:NR_PACZKI"),
                {{QStringLiteral("NR_PACZKI"), number}});
    return number;
}

bool StatementImport::stopsAtDate(const QDate& date, const QString& file, bool otherMonthWording,
                                  bool& declined) {
    // The question is asked at most once per import: after a "No", declined lets the later dates
    // through. An invalid date never raises it.
    if (declined || !date.isValid() || core::IsDateInActiveMonth(date)) return false;
    const QString question = QStringLiteral("Plik ") + file + u'\n' +
                             (otherMonthWording ? QStringLiteral("zawiera dane z innego miesiąca (")
                                                : QStringLiteral("zawiera dane nie z aktywnego miesiąca (")) +
                             date.toString(QStringLiteral("dd.MM.yyyy")) +
                             QStringLiteral(")\nCzy przerwać doczytywanie ?");
    // "Yes" means stop reading. The callers then return before their commit, so nothing read so
    // far is kept.
    if (core::interaction().question(question, QString(), {core::Answer::Yes, core::Answer::No},
                                     core::Answer::Yes, core::Answer::No) == core::Answer::Yes)
        return true;
    declined = true;
    return false;
}

// Finds a contractor by tax number, 0 when there is none. The answer is remembered for the life of
// the lookups, including 0, so an unknown number repeated on many lines is queried once. The
// trimmed text is the cache key, so the same number with and without dashes makes two entries.
int StatementImport::contractorOfTaxNumber(Lookups& q, const QString& nip) {
    const QString sought = nip.trimmed();
    if (sought.isEmpty()) return 0;
    if (const auto known = q.contractorByTaxNumber.constFind(sought); known != q.contractorByTaxNumber.cend())
        return *known;
    q.taxNumber.setParam(QStringLiteral("NIP"), sought);
    q.taxNumber.open();
    const int code = q.taxNumber.eof() || q.taxNumber.field(0).isNull()
                         ? 0
                         : static_cast<int>(q.taxNumber.field(0).toInt());
    // Closed before returning, so the prepared query can be opened again for the next number.
    q.taxNumber.close();
    q.contractorByTaxNumber.insert(sought, code);
    return code;
}

// Chooses the posting account in three steps: a posting definition wins, then comes the fixed
// 139-001-000 where keyword accounts are not in use, and otherwise the keywords decide. The title
// is a non-const reference to the caller's line, so a change made to it on the way would reach the
// stored row.
QString StatementImport::AccountOfDirectLine(const QString& account, QString& title, const QString& taxNumber,
                                             const QString& name) {
    QString konto = FindPostingDefinition(account, title, taxNumber, name);
    if (!konto.isEmpty()) return konto;
    if (!core::UsesKeywordBankAccounts()) return QStringLiteral("139-001-000");
    OwnFirm own;
    own.taxNumber = digitsOf(core::ParamStore().CompanyNip());
    // Null and blank accounts are left out and spaces removed, so "12 3456" is compared as
    // "123456".
    for (const fb::Value& v : fb::readColumn(database(), QStringLiteral("SELECT KONTO FROM NASZBANK")))
        if (!v.isNull() && !v.toString().trimmed().isEmpty()) own.accounts << v.toString().remove(u' ');
    return KeywordAccount(title, name, account, digitsOf(taxNumber), own);
}

bool StatementImport::ReadMt940File(int type) {
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwa wczytywanie pliku !"));
    core::WaitCursor cursor;
    const QString file = QString(path).remove(u'"');
    if (file.isEmpty() || !QFile::exists(file)) return false;
    const QByteArray bytes = fileBytes(file);
    // A code page of 0 or more was set beforehand and is used as it is; a negative one means it is
    // detected from the bytes. The result is kept in readCodePage.
    readCodePage = codePage >= 0 ? codePage : DetectStatementCodePage(bytes);
    QStringList lines = Mt940FileLines(bytes, readCodePage);
    Mt940Options options;
    options.dashTerminated = core::UsesDashTerminatedMt940();
    options.fixedPositionAmounts = core::UsesFixedPositionMt940Amounts();
    if (core::KeysMt940ImportsByPath() && !options.dashTerminated) {
        // The joined lines go through the work file of this workstation; the
        // batch keeps the key of the file chosen.
        const QString work = QDir(core::ParamStore().TempDir()).filePath(QStringLiteral("xx.txt"));
        QDir().mkpath(QFileInfo(work).absolutePath());
        const QStringList joined = JoinWrappedMt940Lines(lines);
        QString error;
        if (!core::writeFileAtomically(
                work, core::encodeWin1250(joined.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")),
                &error)) {
            wait.close();
            core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + work +
                                        QStringLiteral(": ") + error);
            return false;
        }
        // The work file was written as Windows-1250, so readCodePage, which describes the original
        // bytes, is not passed here.
        lines = Mt940FileLines(fileBytes(work));
    }
    const QString key = StatementFileKey(type, file, core::DirectStatementBooking());
    const Mt940Reading reading = ReadMt940(lines, type, options);
    const auto problems = [&](const std::vector<Mt940Problem>& list) {
        QStringList text;
        for (const Mt940Problem& p : list)
            text << QStringLiteral("Plik %1, wiersz %2: %3").arg(file).arg(p.line).arg(p.reason);
        return text.join(u'\n');
    };
    if (!reading.errors.empty()) {
        // Nothing of a file read only in part is written.
        wait.close();
        core::interaction().message(problems(reading.errors));
        return false;
    }
    // Warnings are shown but do not stop the import, unlike the errors above.
    if (!reading.warnings.empty()) core::interaction().message(problems(reading.warnings));
    const QString ownNip = digitsOf(core::ParamStore().CompanyNip());
    const bool individual = core::DirectStatementBooking();

    fb::Database& db = database();
    fb::Transaction tr(db);
    tr.start();
    // One batch for each statement account of the file; the first keeps the
    // file's key, the next ones the key with the account's number in the file.
    const QStringList accounts = reading.accounts();
    std::vector<int> numbers;
    for (qsizetype a = 0; a < accounts.size(); ++a) {
        // The second account of the file gets the first 26 characters of the key and "/2", the
        // third "/3". The loop over the operations builds the key the same way, and both must stay
        // alike: prepareBatch finds the old batch by this key, and the lines are stored with it.
        const QString batchKey = a == 0 ? key : key.left(26) + QStringLiteral("/%1").arg(a + 1);
        const int n = prepareBatch(tr, batchKey, wait);
        // If the batch of any account is posted, the whole file is refused, and the deletes
        // already made for the earlier accounts are not committed.
        if (n <= 0) return false;
        numbers.push_back(n);
    }
    const int number = numbers.front();
    Lookups q(db, tr);
    bool declined = false;
    std::vector<int> lps(numbers.size(), 0);
    for (const Mt940Operation& op : reading.operations) {
        if (stopsAtDate(op.line.date, file, type == Mt940File, declined)) return false;
        StatementLine line = op.line;
        const qsizetype a = accounts.indexOf(op.statementAccount);
        // The index a selects the counter, the batch number and the key, so accounts, numbers and
        // lps must keep the same order. Operations of accounts A, B, A get positions 1, 1, 2.
        const int lp = ++lps[a];
        const QString batchKey = a == 0 ? key : key.left(26) + QStringLiteral("/%1").arg(a + 1);
        int contractor = op.toAccount ? kAccountContractor : 0;
        const QString nip = TaxNumberInTitle(line.title);
        if (!contractor) {
            if (line.side == u"222") contractor = ContractorCodeInTitle(line.title.toUpper());
            // Our own tax number may stand in a title too and says nothing about the other party,
            // so it is not looked up. Digits are compared, as the two may be written differently.
            if (!contractor && !nip.isEmpty() && digitsOf(nip) != ownNip)
                contractor = contractorOfTaxNumber(q, nip);
            if (!contractor) contractor = contractorOfInvoiceInTitle(q, line.title);
            if (!contractor && !line.account.isEmpty()) {
                // An account that is the whole text of a posting definition is booked to an
                // account, not to a contractor. The answer, yes or no, is kept, so each account is
                // asked once per transaction.
                auto defined = q.definitionAccounts.constFind(line.account);
                if (defined == q.definitionAccounts.cend()) {
                    q.definitionText.setParam(QStringLiteral("TRESC"), line.account);
                    q.definitionText.open();
                    defined = q.definitionAccounts.insert(line.account, !q.definitionText.eof());
                    q.definitionText.close();
                }
                contractor = *defined ? kAccountContractor : contractorOfAccount(q, line.account);
            }
        }
        QString konto;
        // Reached both by operations the reader marked for an account and by those a definition
        // claimed just above. Other lines are stored with an empty posting account.
        if (contractor == kAccountContractor)
            konto = AccountOfDirectLine(line.account, line.title, nip, line.name);
        if (!contractor && line.account.size() == 28) {
            // An account with its country prefix: the tax service is asked
            // for the 26 digits (the bare account was asked above).
            contractor = contractorOfAccount(q, line.account.mid(2));
        }
        // A line for a posting account is ready at once. A contractor found gives Located only
        // outside direct booking; with direct booking on, the line keeps its contractor but stays
        // Unmatched.
        int status = Unmatched;
        if (contractor == kAccountContractor)
            status = ReadyToPost;
        else if (contractor > 0 && !individual)
            status = Located;
        insertLine(q, {numbers[a], reportNumber, lp, reportDate, batchKey}, line, contractor, status, konto);
    }
    // The lookups work in this transaction, so they are closed before the commit ends it.
    q.close();
    tr.commit();
    // With several accounts in the file, batch holds the number of the first one's batch.
    batch = number;
    wait.close();
    MatchBatchInvoices();
    return true;
}

// Unlike the other readers, this one commits line by line and does not look for an earlier batch
// of the same key. True means that at least one line was written, even if a bad line stopped the
// reading later.
bool StatementImport::ReadCsvFile() {
    const QString file = QString(path).remove(u'"');
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        core::interaction().message(QStringLiteral("Nie można otworzyć pliku ") + file);
        return false;
    }
    const QByteArray bytes = f.readAll();
    readCodePage = codePage >= 0 ? codePage : DetectStatementCodePage(bytes);
    const QStringList lines = Mt940FileLines(bytes, readCodePage);
    f.close();
    const QString key = StatementFileKey(TextLayoutFile, file, false);
    const std::vector<LineRead> read = ReadTextLayoutLines(lines);
    fb::Database& db = database();
    int lp = 0;
    bool written = false;
    for (size_t i = 0; i < read.size(); ++i) {
        const LineRead& r = read[i];
        if (r.kind == LineRead::Kind::Skipped) continue;
        if (r.kind == LineRead::Kind::Bad) {
            core::interaction().message(QStringLiteral("Błędne dane w wierszu %1 pliku ").arg(i + 1) + file +
                                        QStringLiteral(": ") + r.error + QStringLiteral("\n") + lines[i]);
            // Leaves the loop only: the lines before the bad one are already committed, and the
            // matching below still runs for them.
            break;
        }
        // Each operation in a transaction of its own.
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            // The number is drawn at the first operation, so a file without one uses up no key. A
            // batch already set is continued, and later lines reuse the number.
            if (batch <= 0) batch = static_cast<int>(dm_.NewKey());
            Lookups q(db, tr);
            StatementLine line = r.line;
            // For "PL" followed by 26 digits, this leaves the bare 26 digits for the search and
            // for the stored row.
            if (line.account.contains(QStringLiteral("PL"))) line.account = line.account.mid(2, 26);
            int contractor = line.account.isEmpty() ? 0 : contractorOfAccount(q, line.account);
            QString konto = FindPostingDefinition(line.account, line.title, QString(), line.name);
            // A posting definition outranks the contractor found by the account. Its code is above
            // 0, so such a line becomes Located, or ReadyToPost when direct booking is on.
            if (!konto.isEmpty()) contractor = kAccountContractor;
            ++lp;
            int status = contractor > 0 ? Located : Unmatched;
            if (core::DirectStatementBooking()) status = ReadyToPost;
            insertLine(q, {batch, reportNumber, lp, reportDate, key}, line, contractor, status, konto);
            q.close();
        });
        written = true;
    }
    if (batch > 0) MatchBatchInvoices();
    return written;
}

} // namespace bank::statements
