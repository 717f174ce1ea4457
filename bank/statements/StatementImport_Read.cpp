// The Elixir reader: every operation line of the file becomes a line of the
// batch, with the contractor found while reading; the batch of the file's
// key is replaced unless one of its lines is posted.
#include "bank/statements/StatementImport.h"
#include "bank/statements/StatementLookups.h"
#include "bank/statements/StatementText.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"

#include <QFile>

namespace bank::statements {

namespace {

// The text is decoded from Windows-1250, split at line feeds and freed of trailing carriage
// returns. One empty last element is dropped, so "a\r\nb\r\n" gives two lines, while blank lines
// inside the file stay and keep the numbering right. A file that cannot be opened gives an empty
// list, just as an empty file does.
QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = core::decodeWin1250(f.readAll()).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

// Returns true only after the commit. Each earlier exit leaves the deletes of prepareBatch and the
// inserted lines uncommitted, so a file is taken whole or not at all.
bool StatementImport::ReadElixirFile() {
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwa wczytywanie pliku !"));
    core::WaitCursor cursor;
    const QString file = QString(path).remove(u'"');
    if (file.isEmpty() || !QFile::exists(file)) return false;
    const QStringList lines = fileLines(file);
    // Read once, because it selects the file key, the line parser, the way to the contractor and
    // the starting status, which must agree within one import.
    const bool direct = core::DirectStatementBooking();
    const QString key = StatementFileKey(ElixirFile, file, direct);

    fb::Database& db = database();
    fb::Transaction tr(db);
    tr.start();
    const int number = prepareBatch(tr, key, wait);
    if (number <= 0) return false;

    Lookups q(db, tr);
    bool declined = false;
    int lp = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const LineRead r = direct ? ReadSemicolonLine(lines[i]) : ReadElixirLine(lines[i]);
        // A skipped line does not advance lp, so the stored positions run 1, 2, 3 without gaps,
        // while messages use i + 1, the line's place in the file.
        if (r.kind == LineRead::Kind::Skipped) continue;
        if (r.kind == LineRead::Kind::Bad) {
            wait.close();
            core::interaction().message(QStringLiteral("Błędne dane w wierszu %1 pliku ").arg(i + 1) + file +
                                        QStringLiteral(": ") + r.error + QStringLiteral("\n") + lines[i]);
            return false;
        }
        StatementLine line = r.line;
        if (stopsAtDate(line.date, file, direct, declined)) return false;
        ++lp;
        int contractor = 0;
        int status = Unmatched;
        // In direct booking a contractor is sought only for side 111, by the individual collection
        // account. The line is ready to post even when the contractor stays 0.
        if (direct) {
            if (line.side == u"111") contractor = q.contractorOfPaymentAccount(line.account);
            status = ReadyToPost;
        } else {
            // The searches run in order and stop at the first that gives a code: the code in the
            // title (side 222 only), an invoice in the title, then the account.
            if (line.side == u"222") contractor = ContractorCodeInTitle(line.title.toUpper());
            if (!contractor) contractor = contractorOfInvoiceInTitle(q, line.title);
            if (!contractor && !line.account.isEmpty()) contractor = contractorOfAccount(q, line.account);
            const VatPart vat = SplitPaymentVat(line.title);
            if (vat.present && !vatAccount.isEmpty() && vatAccount == line.account) {
                // A split payment title on our VAT account must give a readable amount, since that
                // amount replaces the one of the line. Without it the whole import stops.
                if (!vat.amount) {
                    wait.close();
                    core::interaction().message(QStringLiteral("Błędne dane w wierszu %1 pliku ").arg(i + 1) +
                                                file + QStringLiteral(": kwota VAT\n") + lines[i]);
                    return false;
                }
                // This comes after the contractor searches because it overwrites the title they
                // read. A line of 123.00 whose title gives VAT 23.00 is stored with 23.00.
                line.title = VatTransferTitle();
                line.amount = *vat.amount;
            }
            if (contractor) status = Located;
        }
        q.insertLine.setParam(QStringLiteral("NR_PACZKI"), number);
        q.insertLine.setParam(QStringLiteral("NR_WYCIAGU"), reportNumber);
        q.insertLine.setParam(QStringLiteral("LP"), lp);
        q.insertLine.setParam(QStringLiteral("DATA"),
                              reportDate.isValid() ? fb::Value(reportDate) : fb::Value());
        q.insertLine.setParam(QStringLiteral("DATA_WPLATY"), line.date);
        q.insertLine.setParam(QStringLiteral("KOD"), contractor);
        q.insertLine.setParam(QStringLiteral("KWOTA"), line.amount);
        q.insertLine.setParam(QStringLiteral("NAZWA_BKONTR"), line.name.left(150));
        q.insertLine.setParam(QStringLiteral("RACHUNEK"), line.account.left(35));
        q.insertLine.setParam(QStringLiteral("TYTULEM"), line.title.left(200));
        q.insertLine.setParam(QStringLiteral("PLIKBANK"), key);
        q.insertLine.setParam(QStringLiteral("STRONA"), line.side);
        q.insertLine.setParam(QStringLiteral("STATUS"), status);
        q.insertLine.execute();
    }
    q.close();
    // With no operation read the method leaves before the commit, so an empty result does not
    // replace the earlier batch of this key.
    if (lp == 0) {
        // A file of another kind (an MT940 statement chosen as Elixir) reads no line.
        qsizetype last = lines.size();
        while (last > 0 && lines[last - 1].trimmed().isEmpty())
            --last;
        wait.close();
        core::interaction().message(
            QStringLiteral("Plik %1, wiersz %2: nie odczytano żadnej operacji").arg(file).arg(lines.size()));
        return false;
    }
    // The matching is not handed this transaction, so the lines are committed and batch is set
    // before it starts. Direct lines skip it, being ready to post already.
    tr.commit();
    batch = number;
    wait.close();
    if (!direct) MatchBatchInvoices();
    return true;
}

} // namespace bank::statements
