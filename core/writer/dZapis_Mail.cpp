// E-mail and file transfers of the writer module. Every routine shows its
// failures to the operator and answers them to the caller as well, so that a
// caller never marks a document sent when it was not.

#include "core/writer/dZapis.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "net/Ftp.h"
#include "net/Programs.h"
#include "net/Smtp.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace core {

namespace {

const QString kMailSection = QStringLiteral("E_MAIL");
// Where Thunderbird is looked for when it is not on the search path.
const QString kThunderbirdPath = QStringLiteral("/usr/bin/thunderbird");

// A marker file switches a behaviour on by merely existing; its content is not read. The path is a
// plain concatenation, so ProgramDir() has to end with a separator.
bool programFolderHas(const QString& marker) {
    return QFileInfo::exists(ParamStore().ProgramDir() + marker);
}

// The setting is read for the operator logged in. A value left unset or not numeric turns into 0
// in toInt(), which SendEmail sends to the desktop mail program.
int mailMethod() {
    QVariant v;
    ParamStore().ReadLocationValue(g().UserLogin, QStringLiteral("SposobEMAIL"), kMailSection, 0, KindInteger,
                                   v);
    return v.toInt();
}

// Answers the rest of the first line that begins with name and "=", case-sensitively. Only that
// first "=" separates, so "subject=a=b" gives "a=b". A missing name and an empty value look the
// same to the caller, and ComposeInMailProgram relies on that to leave an option out.
QString valueOf(const QStringList& message, const QString& name) {
    const QString prefix = name + QLatin1Char('=');
    for (const QString& line : message)
        if (line.startsWith(prefix)) return line.mid(prefix.size());
    return {};
}

QString ftpFailureText(const QString& host) {
    return QStringLiteral("Nie można nawiązać połączenia FTP !!!\rAdres: ") + host +
           QStringLiteral(" nie odpowiada.");
}

// The folder, then the subfolder: one name, or two around the first backslash
// (the second at most 30 characters).
QStringList folderPath(const QString& folder, const QString& subfolder) {
    // Empty parts are dropped, so a leading, doubled or trailing slash adds no nameless step:
    // "/in//docs/" gives "in" and "docs".
    QStringList path = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (subfolder.isEmpty()) return path;
    // Only the first backslash divides: "A\B\C" becomes "A" and "B\C". The subfolder is not split
    // on "/", unlike the folder.
    const qsizetype slash = subfolder.indexOf(QLatin1Char('\\'));
    if (slash < 0) return path << subfolder;
    return path << subfolder.left(slash) << subfolder.mid(slash + 1).left(30);
}

net::FtpEndpoint endpoint(const QString& host, const QString& user, const QString& password) {
    return {host, user, password};
}

// A password is never sent in clear text: such an address is refused with the reason, before connecting.
bool refusedInClear(const net::FtpEndpoint& e, net::Outcome& out) {
    const QString why = net::ClearTextPasswordRefusal(e);
    if (why.isEmpty()) return false;
    interaction().message(why);
    out = net::Outcome::failure(why, true);
    return true;
}

net::Outcome notSent(const QString& why) {
    return net::Outcome::failure(why);
}

} // namespace

net::SmtpAccount TdmZapis::SmtpAccountSettings() {
    IniFile& ini = ParamStore().Ini();
    net::SmtpAccount a;
    a.host = ini.value(kMailSection, QStringLiteral("SerwerSMTP"), QString()).trimmed();
    a.port = ini.value(kMailSection, QStringLiteral("PortSMTP"), QStringLiteral("25")).toInt();
    // toInt() answers 0 for text that is no number, so a port of "abc", like "0" or a negative
    // one, falls back to 25.
    if (a.port <= 0) a.port = 25;
    a.user = ini.value(kMailSection, QStringLiteral("KontoSMTP"), QString()).trimmed();
    // Unlike the host and the user, the password is not trimmed, because a blank at either end may
    // belong to it.
    a.password = ini.value(kMailSection, QStringLiteral("HasloSMTP"), QString());
    a.tls = ini.value(kMailSection, QStringLiteral("TLS"), QStringLiteral("0")).toInt();
    return a;
}

net::Outcome TdmZapis::SendEmail(const QString& recipients, const QString& subject, const QString& body,
                                 const QString& attachment) {
    const int method = mailMethod();
    if (method == 4) {
        QString program = QStandardPaths::findExecutable(QStringLiteral("thunderbird"));
        // The search path has precedence; the fixed path is tried only when nothing was found
        // there, and only if it can be executed.
        if (program.isEmpty() && QFileInfo(kThunderbirdPath).isExecutable()) program = kThunderbirdPath;
        if (program.isEmpty()) {
            const QString text = QStringLiteral("Brak ") + kThunderbirdPath;
            interaction().message(text);
            return notSent(text);
        }
        // Every value is quoted and a quote inside it is made typographic, so
        // that no text can end its field and add another (an attachment).
        auto quoted = [](QString v) {
            return QLatin1Char('\'') + v.replace(QLatin1Char('\''), QChar(0x2019)) + QLatin1Char('\'');
        };
        QString compose = QStringLiteral("to=") + quoted(recipients.trimmed()) + QStringLiteral(",subject=") +
                          quoted(subject) + QStringLiteral(",body=") + quoted(body);
        if (!attachment.isEmpty()) compose += QStringLiteral(",attachment=") + quoted(attachment);
        // The composed text travels as a single argument after -compose, with its fields parted by
        // the commas outside the quotes. Success means that the program was started; the message
        // still waits for the operator to send it.
        net::Outcome started = net::StartProgram(program, {QStringLiteral("-compose"), compose});
        if (!started) interaction().message(started.error);
        return started;
    }

    // Sends to one address or to a list still joined by ";", whichever the code below passes. It
    // captures the arguments by reference, so it must not outlive this call.
    auto sendBy = [&](const QString& to) -> net::Outcome {
        switch (method) {
        case 0:
        case 1:
        case 3:
            // attachment0 is passed even when there is no attachment, since ComposeInMailProgram
            // stops at the first blank one.
            return ComposeInMailProgram({QStringLiteral("to=") + to, QStringLiteral("subject=") + subject,
                                         QStringLiteral("body=") + body,
                                         QStringLiteral("attachment0=") + attachment});
        case 2:
            return SendSmtpToRecipients(to, subject, body, attachment);
        default:
            return notSent(QStringLiteral("Nieznany sposób wysłania E-MAIL: ") + QString::number(method));
        }
    };

    net::Outcome result;
    QString rest = recipients;
    // With the marker present, each address before a semicolon gets its own message here, and the
    // last one is left in rest for the call at the end. For "a@x;b@y" the loop sends to "a@x" and
    // the final sendBy to "b@y". Without the marker the list reaches sendBy undivided.
    if (programFolderHas(QStringLiteral("emaPoj.dat")) && rest.contains(QLatin1Char(';'))) {
        while (rest.contains(QLatin1Char(';'))) {
            const qsizetype semi = rest.indexOf(QLatin1Char(';'));
            const QString one = rest.left(semi).trimmed();
            rest = rest.mid(semi + 1).left(300).trimmed();
            result.add(sendBy(one));
        }
    }
    // A blank recipient is normally a failure. The marker emaile.dat lets it through, so that the
    // desktop mail program can open a message without an address, which the operator fills in.
    if (rest.trimmed().isEmpty() && !programFolderHas(QStringLiteral("emaile.dat"))) {
        result.add(notSent(QStringLiteral("Brak adresu odbiorcy")));
        return result;
    }
    result.add(sendBy(rest));
    return result;
}

// Turns the "name=value" texts into options of xdg-email. Empty subject and body leave their
// options out.
net::Outcome TdmZapis::ComposeInMailProgram(const QStringList& message) {
    QStringList args;
    const QString subject = valueOf(message, QStringLiteral("subject"));
    const QString body = valueOf(message, QStringLiteral("body"));
    if (!subject.isEmpty()) args << QStringLiteral("--subject") << subject;
    if (!body.isEmpty()) args << QStringLiteral("--body") << body;
    // Attachments are numbered from 0 without gaps: with attachment0 and attachment2 given, the
    // search ends at the missing attachment1 and only the first file is attached.
    for (int i = 0;; ++i) {
        const QString file = valueOf(message, QStringLiteral("attachment") + QString::number(i)).trimmed();
        if (file.isEmpty()) break;
        args << QStringLiteral("--attach") << file;
    }
    // The recipients go as one mailto address, so that no text of theirs can
    // be taken for an option of the mail program.
    const QString to = valueOf(message, QStringLiteral("to")).trimmed();
    // Percent-encoding leaves only ASCII characters, so fromLatin1 loses nothing; "@" is exempted
    // to keep the address in its usual form. A blank inside the text becomes %20.
    if (!to.isEmpty())
        args << QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(to, "@"));
    net::Outcome started = net::StartProgram(QStringLiteral("xdg-email"), args);
    // The operator sees a general text, while the reason stays in the outcome answered to the
    // caller.
    if (!started)
        interaction().message(QStringLiteral("Error while trying to send email"), QStringLiteral("Error"),
                              MsgIcon::Error);
    return started;
}

// Splits the list on ";" and skips blank parts, so "a@x; ;b@y;" makes two messages.
// SendSmtpMessage shows the failure of each recipient itself; here the outcomes are only
// collected.
net::Outcome TdmZapis::SendSmtpToRecipients(const QString& recipients, const QString& subject,
                                            const QString& body, const QString& attachment) {
    WaitNote wait{QString()};
    net::Outcome result;
    for (const QString& part : recipients.split(QLatin1Char(';'))) {
        const QString to = part.trimmed();
        if (to.isEmpty()) continue;
        wait.setText(QStringLiteral("Wysłanie poczty:") + to);
        // Lets the wait note show the new recipient before the sending begins.
        interaction().processEvents();
        const net::Outcome one = SendSmtpMessage(to, subject, body, attachment);
        result.add(one);
        // A refused login or an unreachable server would fail every further
        // recipient the same way, each after its own wait and message.
        if (one.connectionFailed) break;
    }
    return result;
}

// Runs its checks from the cheapest on and touches the SMTP client only when all have passed, so a
// refused message opens no connection. The account is read anew for each message.
net::Outcome TdmZapis::SendSmtpMessage(const QString& recipient, const QString& subject, const QString& body,
                                       const QString& attachment) {
    if (!recipient.contains(QLatin1Char('@'))) {
        const QString text = QStringLiteral("Źle podany adres odbiorcy !! : ") + recipient;
        interaction().message(text);
        return notSent(text);
    }
    const net::SmtpAccount account = SmtpAccountSettings();
    // Refused before any connection: a password in clear text, or an address
    // that could smuggle another command into the conversation.
    if (const QString why = net::ClearTextPasswordRefusal(account); !why.isEmpty()) {
        interaction().message(why);
        return net::Outcome::failure(why, true);
    }
    const QString from = account.user + QLatin1Char('@') + account.host;
    // The sender is checked as well as the recipient, because it comes from editable settings.
    for (const QString* address : {&from, &recipient}) {
        if (const QString why = net::AddressRefusal(*address); !why.isEmpty()) {
            interaction().message(why);
            return notSent(why);
        }
    }
    // The client is created by the first message and kept in the member, which lets the messages
    // of a list share one connection.
    if (!smtp_) smtp_ = std::make_unique<net::SmtpClient>();
    net::MailMessage message;
    message.from = from;
    message.to = recipient;
    message.subject = subject;
    message.body = body;
    message.attachment = attachment.trimmed();
    net::Outcome sent = smtp_->send(account, message);
    if (sent) return sent;
    // Two different texts: the server could not be used at all, or this one message failed. The
    // same flag makes SendSmtpToRecipients stop.
    if (sent.connectionFailed)
        interaction().message(sent.error +
                              QStringLiteral("\rBŁĄD !!!\r Wysyłanie poczty !!! Polączenie z serwerem ") +
                              account.host + QStringLiteral(" niepowiodło się !!!"));
    else
        interaction().message(QStringLiteral("Błąd przy wysyłaniu wiadomości !!!\r") + sent.error);
    return sent;
}

net::Outcome TdmZapis::FtpUploadFiles(const QStringList& files, const QString& folderToCreate,
                                      const QString& host, const QString& user, const QString& password,
                                      const QString& startFolder) {
    if (host.isEmpty() || user.isEmpty() || password.isEmpty())
        return notSent(QStringLiteral("Brak adresu, użytkownika lub hasła FTP"));
    net::Outcome sent;
    if (refusedInClear(endpoint(host, user, password), sent)) return sent;
    // The start folder is divided into steps at "/", while folderToCreate is added whole as the
    // last step.
    QStringList folders = startFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!folderToCreate.isEmpty()) folders << folderToCreate;
    sent = net::ftpUpload(endpoint(host, user, password), folders, files);
    if (!sent) interaction().message(ftpFailureText(host), QString());
    return sent;
}

net::Outcome TdmZapis::FtpListFiles(const QString& host, const QString& user, const QString& password,
                                    const QString& folder, const QString& subfolder, const QString& extension,
                                    QStringList& names) {
    // Cleared before any check, so that a refused or failed call never leaves names of an earlier
    // listing with the caller.
    names.clear();
    if (host.isEmpty() || user.isEmpty() || password.isEmpty())
        return notSent(QStringLiteral("Brak adresu, użytkownika lub hasła FTP"));
    QStringList lines;
    net::Outcome listed;
    if (refusedInClear(endpoint(host, user, password), listed)) return listed;
    listed = net::ftpList(endpoint(host, user, password), folderPath(folder, subfolder), lines);
    if (!listed) {
        interaction().message(ftpFailureText(host) + QLatin1Char('\r') +
                              (subfolder.isEmpty() ? folder : subfolder));
        return listed;
    }
    // Whole listing lines are sorted, not file names, so the order follows whatever columns stand
    // before the name.
    lines.sort();
    // The last four characters are compared, so extension must be exactly four long and
    // upper-case: ".XML" finds "a.xml", whereas ".GZ" would not find "a.gz".
    for (const QString& line : lines)
        if (line.right(4).toUpper() == extension) names << FileNameFromListing(line);
    return listed;
}

net::Outcome TdmZapis::FtpDownloadFile(const QString& host, const QString& user, const QString& password,
                                       const QString& folder, const QString& subfolder,
                                       const QString& remoteFile, const QString& localFile) {
    if (host.isEmpty() || user.isEmpty() || password.isEmpty())
        return notSent(QStringLiteral("Brak adresu, użytkownika lub hasła FTP"));
    net::Outcome got;
    if (refusedInClear(endpoint(host, user, password), got)) return got;
    got = net::ftpDownload(endpoint(host, user, password), folderPath(folder, subfolder), remoteFile,
                           localFile);
    if (got) return got;
    // A lost connection names the host; any other failure names the remote file and gives the
    // reason.
    if (got.connectionFailed)
        interaction().message(ftpFailureText(host) + QLatin1Char('\r'));
    else
        interaction().message(QStringLiteral("Błąd pobierania ") + remoteFile + QLatin1Char('\r') +
                              got.error);
    return got;
}

QString TdmZapis::FileNameFromListing(const QString& line) {
    // A line without a blank gives -1 and is taken whole as the name.
    const qsizetype blank = line.lastIndexOf(QLatin1Char(' '));
    return blank < 0 ? line : line.mid(blank + 1);
}

} // namespace core
