/*
 * Asks the two services through their libraries, turns each Reply into the text that callers show
 * or parse, and stores the bank accounts found in an answer. CallNipService and callPef first
 * check the library's readiness, and give its message back as if it were an answer, before they
 * make the call. An answer then goes through AnswerLines, whose lines StoreContractorBankAccounts
 * writes to BENEF_KD in one transaction, with a KIEDY value worked out from the day and, in payee
 * mode, from the whole answer.
 */
#include "taxid/NipService.h"

#include "base/interaction/WaitCursor.h"
#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "taxid/Library.h"

#include <QDate>
#include <QRegularExpression>

namespace taxid {

namespace {

// The message of a library that cannot be asked, empty when it can.
QString unavailable(const Library& library) {
    switch (library.readiness()) {
    case Library::Readiness::Ready:
        return {};
    case Library::Readiness::Missing:
        return QStringLiteral("Brak ") + library.location();
    case Library::Readiness::Broken:
        // Logins and passwords travel with the calls: a plain http address is refused, and the message says
        // so.
        if (library.location().startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
            return QStringLiteral("Błąd ") + library.name() + QStringLiteral(": adres usługi ") +
                   library.location() + QStringLiteral(" musi zaczynać się od https://");
        return QStringLiteral("Błąd ") + library.name();
    }
    return {};
}

// The answer as the system's texts hold it: characters outside Windows-1250
// become "?", so that storing a part of it never fails on the database's
// character set.
QString inCodePage(const QString& text) {
    return core::decodeWin1250(core::encodeWin1250(text));
}

} // namespace

// Messages come back as ordinary text, so a caller tells them from an answer by their wording;
// ServiceError is thrown for a failed domestic call alone.
QString CallNipService(const QString& identifier, const QString& functionName) {
    Library& library = nipLibrary();
    if (const QString why = unavailable(library); !why.isEmpty()) return why;
    // Refuses "1234" and lets "12345" through; it also makes sure that at(0) below has a character
    // to read.
    if (identifier.size() <= 4) return QStringLiteral("Błędny NIP: ") + identifier;

    // A foreign VAT number: only its EU status can be asked.
    if (!QStringLiteral("P0123456789").contains(identifier.at(0))) {
        // functionName plays no part here. An unknown function and a failed call both end as "Brak
        // " and the identifier; the reason is dropped and nothing is thrown.
        const Reply r = library.call(QStringLiteral("statusUE"), {identifier});
        return r.kind == Reply::Kind::Answer ? inCodePage(r.text) : QStringLiteral("Brak ") + identifier;
    }

    // Comes after the checks above, so "S" still reports an unavailable service or a number that
    // is too short.
    if (functionName == u"S") return {};
    // The comparison is exact, including the small first letter; a name in another spelling goes
    // to "zRegon".
    const bool named = functionName == u"iCZYNNY" || functionName == u"iNIP" || functionName == u"iKONTO";
    const Reply r = library.call(named ? functionName : QStringLiteral("zRegon"), {identifier});
    switch (r.kind) {
    case Reply::Kind::Answer:
        return inCodePage(r.text);
    case Reply::Kind::NoExport:
        return named ? QString() : QStringLiteral("brak");
    case Reply::Kind::Failure:
        break;
    }
    throw ServiceError(identifier + QStringLiteral("-Błąd: ") + r.text);
}

namespace {

// The message of an unavailable library is returned without "!!!"; that prefix marks an unknown
// function or a failed call.
QString callPef(const QString& exportName, const QStringList& arguments, bool toCodePage) {
    Library& library = pefLibrary();
    if (const QString why = unavailable(library); !why.isEmpty()) return why;
    const Reply r = library.call(exportName, arguments);
    switch (r.kind) {
    case Reply::Kind::Answer:
        return toCodePage ? inCodePage(r.text) : r.text;
    case Reply::Kind::NoExport:
        return QStringLiteral("!!!Brak funkcji ") + exportName;
    case Reply::Kind::Failure:
        break;
    }
    return QStringLiteral("!!!") + r.text;
}

} // namespace

QString CallPefFetch(int number, const QString& textA, const QString& textB) {
    // The order of the list is part of the protocol: over HTTP the number travels as a1 and the
    // texts as a2 and a3.
    return callPef(QStringLiteral("dajF"), {QString::number(number), textA, textB}, true);
}

QString CallPefConfirm(int number, const QString& textA, const QString& textB, const QString& textC) {
    return callPef(QStringLiteral("dajOK"), {QString::number(number), textA, textB, textC}, false);
}

QStringList AnswerLines(const QString& answer) {
    // "\r\n" has to be the first alternative, or a Windows line end would count as two breaks and
    // add an empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = answer.split(lineBreak);
    // Drops one empty piece at the end: "a\n" gives one line, "a\n\n" gives "a" and an empty line,
    // and an empty answer gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

int ConfirmationDay(const QDate& day) {
    // 12 December 2026 gives 20261212 - 20000000 = 261212, so later days have larger numbers.
    return day.year() * 10000 + day.month() * 100 + day.day() - 20000000;
}

int WhiteListConfirmation(const QString& answer, const QString& account, const QDate& day) {
    // An empty account is excluded first because contains finds an empty text in any answer. For
    // 12 December 2026 a listed account gives 261212 with an active payer and -261212 without; an
    // unlisted one gives 19 or -19.
    const bool known =
        !account.isEmpty() && answer.contains(account) && !answer.contains(QStringLiteral("Brak "));
    const int when = known ? ConfirmationDay(day) : 19;
    return answer.contains(QStringLiteral("STATUSVAT:Czynny")) ? when : -when;
}

QStringList WhiteListAccounts(const QStringList& lines) {
    qsizetype last = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(QStringLiteral("KONTA:"))) last = i;
    if (last < 0) return {};
    QStringList out;
    // Reading starts below the heading, so text on the "KONTA:" line itself is not taken. The
    // lines "11, 22" and "11" join to "11, 22,11" and give 11 and 22: spaces are trimmed, repeats
    // dropped and the order kept.
    for (const QString& part : lines.mid(last + 1).join(u',').split(u',')) {
        const QString account = part.trimmed();
        if (!account.isEmpty() && !out.contains(account)) out << account;
    }
    return out;
}

QStringList StoreContractorBankAccounts(const QStringList& lines, int contractorCode,
                                        const AccountStore& how) {
    const QDate day = how.day.isValid() ? how.day : QDate::currentDate();
    QStringList written;

    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    fb::Transaction tr(db);
    tr.start();
    if (how.payeeAccounts) {
        // WhiteListConfirmation searches the whole answer, since the VAT status and a "Brak " may
        // stand outside the account lines.
        const QString answer = lines.join(u'\n');
        fb::Query known(db, tr);
        known.setSql(QStringLiteral("select KONTO from BENEF_KD where KOD=:KOD and KONTO=:KONTO"));
        fb::Query add(db, tr);
        add.setSql(
            QStringLiteral("insert into BENEF_KD (KOD,NIP,KONTO,KIEDY) values (:KOD,:NIP,:KONTO,:KIEDY)"));
        for (const QString& account : WhiteListAccounts(lines)) {
            known.setParam(QStringLiteral("KOD"), fb::Value(contractorCode));
            known.setParam(QStringLiteral("KONTO"), fb::Value(account));
            // One query serves all the accounts, so it is closed again before the next parameters
            // are set.
            known.open();
            const bool stored = !known.eof();
            known.close();
            if (stored) continue;
            add.setParam(QStringLiteral("KOD"), fb::Value(contractorCode));
            add.setParam(QStringLiteral("NIP"), fb::Value(how.nip.left(15)));
            add.setParam(QStringLiteral("KONTO"), fb::Value(account));
            add.setParam(QStringLiteral("KIEDY"), fb::Value(WhiteListConfirmation(answer, account, day)));
            add.execute();
            written << account;
        }
        tr.commit();
        return written;
    }

    fb::Query q(db, tr);
    // Without a MATCHING clause Firebird looks for the existing row by the table's primary key.
    q.setSql(QStringLiteral("update or insert into BENEF_KD (KOD,KONTO,RACHUNEK,NIP,KIEDY) "
                            "values (:KOD,:KONTO,:RACHUNEK,:NIP,:KIEDY)"));
    QString nip;
    bool accounts = false;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("NIP:"))) {
            // Takes the ten characters after "NIP:". The line has to come before the accounts,
            // because each row is written at once with the nip read so far.
            nip = line.mid(4, 10);
        } else if (line == u"KONTA:") {
            accounts = true;
        } else if (accounts && line.size() == 26) {
            // The heading must equal "KONTA:" here, while WhiteListAccounts accepts a line that
            // contains it. The flag is not reset, so a line of 26 characters anywhere below counts
            // as an account.
            q.setParam(QStringLiteral("KOD"), fb::Value(contractorCode));
            q.setParam(QStringLiteral("KONTO"), fb::Value(line));
            q.setParam(QStringLiteral("RACHUNEK"), fb::Value(line));
            q.setParam(QStringLiteral("NIP"), fb::Value(nip));
            // This is the plain day, with neither the 19 nor the minus sign of
            // WhiteListConfirmation.
            q.setParam(QStringLiteral("KIEDY"), fb::Value(ConfirmationDay(day)));
            q.execute();
            written << line;
        }
    }
    tr.commit();
    return written;
}

QString ContractorsByNipFilter(const QString& nip) {
    core::WaitCursor hourglass;
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("Select KOD from P_SZUKNIP(:PNIP)"));
    q.setParam(QStringLiteral("PNIP"), fb::Value(nip));
    QStringList terms;
    for (q.open(); !q.eof(); q.next()) {
        const qint64 code = q.field(0).toInt();
        // Codes 12, 0 and 40 give "KOD=12 OR KOD=40". The text has no brackets, so a caller that
        // joins it to another condition with AND must add them.
        if (code > 0) terms << QStringLiteral("KOD=") + QString::number(code);
    }
    return terms.isEmpty() ? QStringLiteral("kod=-9999") : terms.join(QStringLiteral(" OR "));
}

} // namespace taxid
