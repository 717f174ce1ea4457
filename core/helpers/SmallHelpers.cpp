/*
 * Colour codes, prompts, idle time, waiting, program starts, the local address and file deletion,
 * as free functions around Qt and the system calls. Prompts and messages go through interaction(),
 * and a prompt strips the blanks from the answer before converting it. Idle time rests on one
 * event filter on the application object: it stamps the clock at each input event, and
 * IdleSeconds() creates it on first use and then only compares times. Because of that, the first
 * caller of IdleSeconds() decides when the watch begins.
 */
#include "core/helpers/SmallHelpers.h"

#include "base/process/EndSignals.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QSysInfo>
#include <QThread>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace core {

void EmptyProcedure() {}
void EmptyHookA() {}
void EmptyHookB() {}
void EmptyHookC() {}

// Codes 4 and 6 share gray and 9 and 15 share silver, so a colour cannot be turned back into a
// single code. Code 17 has no case and comes out white like any unknown code.
QColor ColorFromCode(int code) {
    switch (code) {
    case 1:
        return QColor(0x00, 0xFF, 0xFF); // aqua
    case 2:
        return QColor(0x00, 0x00, 0x00); // black
    case 3:
        return QColor(0x00, 0x00, 0xFF); // blue
    case 4:
    case 6:
        return QColor(0x80, 0x80, 0x80); // gray
    case 5:
        return QColor(0xFF, 0x00, 0xFF); // fuchsia
    case 7:
        return QColor(0x00, 0x80, 0x00); // green
    case 8:
        return QColor(0x00, 0xFF, 0x00); // lime
    case 9:
    case 15:
        return QColor(0xC0, 0xC0, 0xC0); // silver
    case 10:
        return QColor(0x80, 0x00, 0x00); // maroon
    case 11:
        return QColor(0x00, 0x00, 0x80); // navy
    case 12:
        return QColor(0x80, 0x80, 0x00); // olive
    case 13:
        return QColor(0x80, 0x00, 0x80); // purple
    case 14:
        return QColor(0xFF, 0x00, 0x00); // red
    case 16:
        return QColor(0x00, 0x80, 0x80); // teal
    case 18:
        return QColor(0xFF, 0xFF, 0x00); // yellow
    default:
        return QColor(0xFF, 0xFF, 0xFF); // white
    }
}

const QStringList& NavigatorHints() {
    static const QStringList hints = {QStringLiteral("Pierwszy rekord"), QStringLiteral("Poprzedni rekord"),
                                      QStringLiteral("Następny rekord"), QStringLiteral("Ostatni rekord"),
                                      QStringLiteral("Dodaj rekord"),    QStringLiteral("Usuń rekord"),
                                      QStringLiteral("Edytuj rekord"),   QStringLiteral("Zatwierdź zmiany"),
                                      QStringLiteral("Anuluj zmiany"),   QStringLiteral("Odśwież dane")};
    return hints;
}

bool AskInteger(const QString& caption, const QString& prompt, qint64& value) {
    // Taken once before the loop, so a rejected answer is asked again with the original value and
    // not with the rejected text. The caller's value changes only on a valid answer.
    QString shown = QString::number(value);
    for (;;) {
        const auto answer = interaction().inputBox(caption, prompt, shown);
        if (!answer) return false;
        const QString text = RemoveSpaces(*answer);
        if (IsInteger(text)) {
            value = StrToIntSafe(text);
            return true;
        }
    }
}

bool AskFloat(const QString& caption, const QString& prompt, double& value) {
    // There is no second question here, unlike in AskInteger. Cancelling leaves the caller's value
    // as it was.
    const auto answer = interaction().inputBox(caption, prompt, FloatToStrDot(value));
    if (!answer) return false;
    value = StrToFloatSafe(RemoveSpaces(*answer));
    return true;
}

bool FileMissingMessage(const QString& fileName) {
    // A folder of that name also counts as existing.
    if (QFileInfo::exists(fileName)) return false;
    interaction().message(QStringLiteral("Nie ma zbioru ") + fileName, QString(), MsgIcon::Information);
    return true;
}

// ---- idle time ----

InputIdleTracker::InputIdleTracker(Clock clock) : clock_(std::move(clock)) {
    // The default clock keeps its timer alive through the shared pointer held by the lambda, and
    // copies of the clock count from the same start. It must be set before the next step, since
    // calling an empty std::function throws.
    if (!clock_) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        clock_ = [timer] { return timer->elapsed(); };
    }
    lastInput_ = clock_();
    // A filter on the application object sees the events of every object in the application's
    // thread. Without an application object the tracker still works but simply counts from its
    // construction.
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

InputIdleTracker::~InputIdleTracker() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

int InputIdleTracker::idleSeconds() const {
    // The division drops the fraction: 2999 ms gives 2 seconds.
    return static_cast<int>((clock_() - lastInput_) / 1000);
}

bool InputIdleTracker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        lastInput_ = clock_();
        break;
    default:
        break;
    }
    // The base class answers false, so the event goes on to its receiver; the tracker only
    // observes.
    return QObject::eventFilter(watched, event);
}

int IdleSeconds() {
    static InputIdleTracker* tracker = new InputIdleTracker(); // lives as long as the application
    return tracker->idleSeconds();
}

void DelayWithMessages(int milliseconds) {
    // A zero or negative wait returns at once, without processing events.
    if (milliseconds <= 0) return;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milliseconds) {
        interaction().processEvents();
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(20, milliseconds - t.elapsed() + 1)));
    }
}

// ---- other programs and the machine ----

QStringList SplitCommandLine(const QString& commandLine) {
    return QProcess::splitCommand(commandLine);
}

bool RunProgram(const QString& commandLine, const QString& showMode) {
    // The mode only decides whether to start at all; it is not handed to the program.
    if (showMode != QStringLiteral("SW_SHOW") && showMode != QStringLiteral("SW_MINIMIZE")) return false;
    QStringList args = SplitCommandLine(commandLine);
    if (args.isEmpty()) return false;
    const QString program = args.takeFirst();
    // A named local, so that it still exists while startDetached runs; a temporary would be gone
    // before the start.
    const base::EndSignalsForChild childSignals;
    return QProcess::startDetached(program, args);
}

QString LocalIpAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return QStringLiteral("0.0.0.0");
    QString found;
    for (ifaddrs* a = list; a && found.isEmpty(); a = a->ifa_next) {
        // An interface can be listed without an address, so the null test must come before the
        // family is read. Only IPv4 entries count.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if (ntohl(in->sin_addr.s_addr) >> 24 == 127) continue; // loopback
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) found = QString::fromLatin1(text);
    }
    // The text was copied into found, so the list can be released before returning.
    freeifaddrs(list);
    return found.isEmpty() ? QStringLiteral("0.0.0.0") : found;
}

QString LocalHostName() {
    return QSysInfo::machineHostName();
}

bool IsBankExportFormat(const QString& codes) {
    // The empty test is needed because contains() is true for an empty text.
    return !codes.isEmpty() && g().BankExportFormat.contains(codes);
}

void DeleteFilesByMask(const QString& folder, const QString& prefix) {
    // Only names inside the folder: a prefix never reaches another folder.
    if (prefix.contains(u'/') || prefix.contains(u'\\')) return;
    QDir dir(folder);
    // Only files directly in the folder are listed, hidden ones included; subfolders stay
    // untouched. An empty prefix matches every file there.
    const auto files = dir.entryInfoList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : files)
        QFile::remove(f.absoluteFilePath());
}

} // namespace core
