/*
 * Prints text files through the control codes of one active printer, kept in a state that the
 * whole module shares. LoadActivePrinter fills that state and has to run first, because the stream
 * builders, the recoding and the choice of road in PrintTextFile read it. Type TEXT goes to the
 * device or spooler queue its port is mapped to, TEXT1 through a coded copy to a printer picked in
 * a dialog, other types to the spooler's default queue. Spooler jobs are handed to an external
 * program on its standard input.
 */
#include "printing/text/TextPrinter.h"

#include "base/process/EndSignals.h"

#include "base/interaction/Interaction.h"
#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/CodePages.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace printing {

namespace {

constexpr int MaxCodeBytes = 255;
constexpr int MaxMarkedChars = 255;
// Above this many lines on a page the port road sets the 1/8-inch line spacing first.
constexpr int DenseSpacingAbove = 75;

QString& spoolerProgram() {
    static QString program = QStringLiteral("lp");
    return program;
}

QByteArray crlf() {
    return QByteArrayLiteral("\r\n");
}

} // namespace

// Turns a code written as blank-separated tokens into bytes: a token with "#" is one decimal byte
// value, any other is taken as its own characters. "#27 #69" and "#27 E" both give the bytes 27
// and 69. Blanks only separate, so a blank itself has to be written "#32". After a false result
// out holds the bytes decoded before the bad token.
bool DecodeControlCode(const QString& text, QByteArray& out) {
    out.clear();
    const QStringList tokens = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        if (token.contains(u'#')) {
            bool ok = false;
            const int value = QString(token).remove(u'#').toInt(&ok);
            if (!ok || value < 0 || value > 255) return false;
            out.append(static_cast<char>(value));
        } else {
            out.append(core::encodeWin1250(token));
        }
    }
    out.truncate(MaxCodeBytes);
    return true;
}

TextPrinterState& ActivePrinter() {
    static TextPrinterState state;
    return state;
}

// The page length lives in the globals, not in the printer state, so it is put back separately.
void ResetActivePrinter() {
    ActivePrinter() = TextPrinterState{};
    core::g().TextPrinterPageLines = 85;
}

// The result is the target number that RecodeLine passes on, 0 meaning no recoding. An unknown
// word, the empty one included, keeps the current page.
int PrinterCodePage(const QString& word, int current) {
    if (word == u"WIN1250" || word == u"BRAK") return 0;
    if (word == u"852" || word == u"LATIN2") return 3;
    if (word == u"MAZOWIA") return 4;
    if (word == u"ISOLATIN") return 1;
    return current;
}

// Returns 1 when the printer was loaded and 0 otherwise. Everything is gathered in local copies
// and stored only at the end, so a missing row, a bad code or a database error leaves the former
// printer fully in force.
int LoadActivePrinter() {
    const QString name = core::ParamStore().ReadString(QStringLiteral("AKTYWNA_DRUKARKA"),
                                                       QStringLiteral("BRAK"), core::ScopeStation);
    if (name == u"BRAK") {
        core::interaction().message(QStringLiteral("Brak domyslnej drukarki!"));
        return 0;
    }
    static const char* const codeColumns[] = {"BOLD_ON",     "BOLD_OFF",  "CONDENSED_ON", "CONDENSED_OFF",
                                              "ELITE_ON",    "ELITE_OFF", "KONIEC_LINI",  "SZEROKI_ON",
                                              "SZEROKI_OFF", "WYSOKI_ON", "WYSOKI_OFF",   "KONIEC_STRONY"};
    TextPrinterState loaded = ActivePrinter();
    // Runs parallel to codeColumns: entry i receives column i, so an insertion or a change of
    // order has to be made in both arrays.
    QByteArray* targets[] = {&loaded.BoldOn,  &loaded.BoldOff,  &loaded.CondensedOn, &loaded.CondensedOff,
                             &loaded.EliteOn, &loaded.EliteOff, &loaded.EndOfLine,   &loaded.WideOn,
                             &loaded.WideOff, &loaded.TallOn,   &loaded.TallOff,     &loaded.FormFeed};
    int pageLines = core::g().TextPrinterPageLines;
    QString codePageWord;
    try {
        fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT * FROM DRUKARKA WHERE NAZWA_DR = :NAZWA"));
        q.setParam(QStringLiteral("NAZWA"), fb::Value(name));
        q.open();
        if (q.eof()) return 0;
        loaded.Type = q.field(QStringLiteral("TYP_DR")).toString();
        // GRAPH takes its code columns as plain text, the TEXT types decode them. With any other
        // type the codes and the port stay those of the printer active before, since loaded began
        // as its copy.
        const bool literal = loaded.Type == u"GRAPH";
        const bool coded = loaded.Type == u"TEXT" || loaded.Type == u"TEXT1" || loaded.Type == u"TEXT2";
        if (coded || literal) {
            for (size_t i = 0; i < std::size(codeColumns); ++i) {
                const QString text = q.field(QString::fromLatin1(codeColumns[i])).toString();
                if (literal)
                    *targets[i] = core::encodeWin1250(text);
                else if (!DecodeControlCode(text, *targets[i]))
                    return 0;
            }
            // Only the coded types bring a page length of their own; the others leave the global
            // one as it was.
            if (coded) pageLines = static_cast<int>(q.field(QStringLiteral("ILOSC_LINI_SP_NORMAL")).toInt());
            loaded.Port = q.field(QStringLiteral("PORT")).toString().trimmed();
        }
        codePageWord = q.field(QStringLiteral("POLSKIE_ZN")).toString().trimmed();
        q.close();
        tr.commit();
    } catch (const std::exception&) {
        return 0;
    }
    loaded.CodePage = PrinterCodePage(codePageWord, ActivePrinter().CodePage);
    ActivePrinter() = loaded;
    core::g().TextPrinterPageLines = pageLines;
    return 1;
}

// Changes the character set of the text only; callers add the control codes afterwards, so those
// bytes are never recoded.
QByteArray RecodeLine(const QByteArray& line) {
    const int page = ActivePrinter().CodePage;
    return page == 0 ? line : core::ConvertCodePage(line, 2, page);
}

bool ReadTextLines(const QString& fileName, QList<QByteArray>& lines) {
    lines.clear();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray data = f.readAll();
    if (data.isEmpty()) return true;
    // Drops just the final line end, which split would otherwise turn into an extra empty line:
    // "a\r\nb\r\n" gives the two lines "a" and "b". Blank lines before it are kept.
    if (data.endsWith('\n')) data.chop(1);
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        lines.append(line);
    }
    return true;
}

namespace {
// Each line carries the full set of codes again, so it does not depend on what an earlier line
// left switched on.
QByteArray portLine(const QByteArray& line, bool condensed) {
    const TextPrinterState& p = ActivePrinter();
    QByteArray out = condensed ? p.CondensedOn : p.EliteOn;
    // Uses the global page length: the 85 lines set by ResetActivePrinter turn the dense spacing
    // on, 75 do not. The literal is written in two pieces because "0" is a hex digit and would
    // otherwise be read as part of the \x escape.
    if (core::g().TextPrinterPageLines > DenseSpacingAbove)
        out += QByteArrayLiteral("\x1b"
                                 "0");
    return out + p.TallOn + RecodeLine(line) + crlf();
}
// Closes the port stream once, after the last line; an empty file therefore still sends this tail.
QByteArray portTail(bool formFeed) {
    const TextPrinterState& p = ActivePrinter();
    return formFeed ? p.TallOff + p.FormFeed + crlf() : p.TallOff;
}
} // namespace

// The same bytes as the device branch of printOnPort writes piece by piece, joined here for a
// spooler queue.
QByteArray PortStream(const QList<QByteArray>& lines, bool condensed, bool formFeed) {
    QByteArray out;
    for (const QByteArray& line : lines)
        out += portLine(line, condensed);
    return out + portTail(formFeed);
}

// Unlike the port stream, lines end with the printer's own EndOfLine code, and no CR LF is added.
// Condensed print is switched on before each line but off only once at the end.
QByteArray QueueStream(const QList<QByteArray>& lines, bool condensed) {
    const TextPrinterState& p = ActivePrinter();
    QByteArray out;
    for (const QByteArray& line : lines) {
        if (condensed) out += p.CondensedOn;
        out += RecodeLine(line) + p.EndOfLine;
    }
    if (condensed) out += p.CondensedOff;
    return out;
}

namespace {
QString stationLocation() {
    return core::ParamStore().ScopeLocation(core::ScopeStation);
}
} // namespace

int StationPrinterRoad() {
    QVariant v = 0;
    core::ParamStore().ReadLocationValue(stationLocation(), QStringLiteral("DRUK_LPT_USB"),
                                         QStringLiteral("SPRZEDAZ"), 0, core::KindInteger, v);
    return v.toInt();
}

void SetStationPrinterRoad(int road) {
    core::ParamStore().WriteLocationValue(stationLocation(), QStringLiteral("DRUK_LPT_USB"),
                                          QStringLiteral("SPRZEDAZ"), road, core::KindInteger);
}

// An empty name restores the default "lp". The program is started directly with an argument list,
// so the text must be a program name or path without arguments.
void SetSpoolerProgram(const QString& program) {
    spoolerProgram() = program.isEmpty() ? QStringLiteral("lp") : program;
}

// The port name is part of the setting's name: port LPT1 reads "PORT_LPT1" of this workstation. An
// empty result means that no target is set.
QString PortTarget(const QString& port) {
    if (port.isEmpty()) return {};
    return core::ParamStore()
        .ReadString(QStringLiteral("PORT_") + port, QString(), core::ScopeStation)
        .trimmed();
}

namespace {

// A spooler queue: letters, digits, "_", "-" and "."; not starting with "-" or ".".
bool isQueueName(const QString& name) {
    if (name.isEmpty() || name.size() > 127 || name.startsWith(u'-') || name.startsWith(u'.')) return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                           u == u'_' || u == u'-' || u == u'.';
        if (!plain) return false;
    }
    return true;
}

QString notACharacterDevice(const QString& target) {
    return target + QStringLiteral(" nie jest urządzeniem znakowym");
}

} // namespace

// Returns the reason why a target is refused, or an empty text when it may be used. A target
// beginning with "/" has to be an existing character device under /dev; anything else has to be a
// well-formed queue name, whose existence is not checked here.
QString PortTargetError(const QString& target) {
    if (target.isEmpty()) return QStringLiteral("brak urządzenia lub kolejki wydruku");
    // Compares whole path parts, so "/dev/../tmp/x" is refused while a name such as "a..b" passes
    // this test. It has to come before the "/dev/" prefix test, which the first path would
    // satisfy.
    if (target.split(u'/').contains(QStringLiteral("..")))
        return QStringLiteral("niedozwolona ścieżka z \"..\": ") + target;
    if (target.startsWith(u'/')) {
        if (!target.startsWith(QStringLiteral("/dev/")))
            return target + QStringLiteral(" nie jest urządzeniem z /dev ani nazwą kolejki wydruku");
        struct stat st {};
        // stat follows symbolic links, so a link under /dev is judged by what it points to.
        if (::stat(QFile::encodeName(target).constData(), &st) != 0)
            return QStringLiteral("nie ma urządzenia ") + target;
        if (!S_ISCHR(st.st_mode)) return notACharacterDevice(target);
        return {};
    }
    if (!isQueueName(target)) return QStringLiteral("niedozwolona nazwa kolejki wydruku: ") + target;
    return {};
}

// Starts the spooler program for one raw job and waits until it ends. The text in errorText means
// something only after a false result, since it is preset to "Unknown Error" and stays so on
// success.
bool RawPrintText(const QString& printerName, const QByteArray& bytes, QString& errorText) {
    errorText = QStringLiteral("Unknown Error");
    QStringList args;
    // Without "-d" the spooler picks its default destination; PrintTextFile relies on this by
    // passing an empty name.
    if (!printerName.isEmpty()) args << QStringLiteral("-d") << printerName;
    args << QStringLiteral("-o") << QStringLiteral("raw") << QStringLiteral("-t")
         << QStringLiteral("My Document name");
    QProcess lp;
    {
        // The inner block limits this guard to the start of the child; it is gone before the
        // waiting begins.
        const base::EndSignalsForChild childSignals;
        lp.start(spoolerProgram(), args);
    }
    if (!lp.waitForStarted()) {
        errorText = lp.errorString();
        return false;
    }
    const bool written = lp.write(bytes) == bytes.size();
    // Closing the channel is what tells the program that its input has ended. It would otherwise
    // keep reading, and the wait below, which has no time limit, would not return.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(-1) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        errorText = err.isEmpty() ? lp.errorString() : err;
        return false;
    }
    // Reached only when the program ended with code 0, so its own error text takes precedence over
    // a short write.
    if (!written) {
        errorText = lp.errorString();
        return false;
    }
    return true;
}

// A message holding "I/O error 21" is replaced by the note that the printer is off. Otherwise the
// type is shown without its first letter, "EInOutError" as "InOutError", and that class alone also
// gets its code.
void ShowPrintError(const QString& text, const PrintError& error) {
    QString shown;
    if (error.Message.contains(QStringLiteral("I/O error 21"))) {
        shown = text + u'\n' + QStringLiteral("Drukarka wyłączona !!");
    } else {
        shown = text + u'\n' + QStringLiteral("Typ: ") + error.ClassName.mid(1);
        if (error.ClassName == u"EInOutError")
            shown += QStringLiteral(", kod: ") + QString::number(error.Code);
        shown += u'\n' + QStringLiteral("Treść: ") + error.Message;
    }
    core::interaction().message(shown, QStringLiteral("Błąd"), core::MsgIcon::Error);
}

namespace {

// The port road: the lines go to the device path or queue the port is mapped to.
bool printOnPort(bool condensed, bool formFeed, const QString& fileName) {
    // Holds the step reached, later the text of the line being printed; the error message shows it
    // below the file name.
    QString current = QStringLiteral("Start druk1");
    PrintError error;
    bool failed = false;
    const QString target = PortTarget(ActivePrinter().Port);
    QList<QByteArray> lines;
    if (target.isEmpty()) {
        error.Code = 2;
        error.Message = QStringLiteral("Port ") + ActivePrinter().Port +
                        QStringLiteral(" nie ma przypisanego urządzenia ani kolejki wydruku");
        failed = true;
    } else if (const QString refused = PortTargetError(target); !refused.isEmpty()) {
        // A port never writes into an ordinary file: the setting may come from another workstation.
        error.Code = 5;
        error.Message = QStringLiteral("Port ") + ActivePrinter().Port + QStringLiteral(": ") + refused;
        failed = true;
    } else {
        current = QStringLiteral("Start druk2");
        if (!ReadTextLines(fileName, lines)) {
            error.Code = 2;
            error.Message = QStringLiteral("Nie można otworzyć pliku ") + fileName;
            failed = true;
        }
    }
    if (!failed && target.startsWith(u'/')) {
        current = QStringLiteral("Start druk3");
        // Takes over the descriptor opened below and closes it with the file. O_NOCTTY keeps a
        // terminal device from becoming the controlling terminal of the process, and O_CLOEXEC
        // keeps the descriptor out of programs started later.
        QFile port;
        // Opened without creating anything, and checked again on the open
        // descriptor: a file put in the device's place meanwhile is not written.
        const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0) {
            error.Code = errno;
            error.Message = QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + target;
            failed = true;
        } else if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
            ::close(fd);
            error.Code = 5;
            error.Message = notACharacterDevice(target);
            failed = true;
        } else if (!port.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            error.Code = port.error();
            error.Message = port.errorString();
            failed = true;
        } else {
            // Line by line, so that a failure names the line being printed.
            for (qsizetype i = 0; i < lines.size() && !failed; ++i) {
                current = core::decodeWin1250(lines[i]);
                const QByteArray chunk = portLine(lines[i], condensed);
                if (port.write(chunk) != chunk.size()) failed = true;
            }
            const QByteArray tail = portTail(formFeed);
            if (!failed && port.write(tail) != tail.size()) failed = true;
            // QFile buffers what it is given, so a write can succeed before the device has seen
            // it; flushing here brings such a failure out while it can still be reported.
            if (!failed && !port.flush()) failed = true;
            if (failed) {
                error.Code = port.error();
                error.Message = port.errorString();
            }
            port.close();
        }
    } else if (!failed) {
        // A queue takes the whole file as one job, so a failure here can name only the last line,
        // not the one that caused it.
        current = lines.isEmpty() ? QStringLiteral("Start druk4") : core::decodeWin1250(lines.last());
        QString err;
        if (!RawPrintText(target, PortStream(lines, condensed, formFeed), err)) {
            error.Message = err;
            failed = true;
        }
    }
    if (!failed) return true;
    ShowPrintError(QStringLiteral("Błąd podczas drukowania pliku:") + fileName + u'\n' + current, error);
    // In these two modes a failed printout also ends the program with exit code 1.
    // QCoreApplication::exit only asks the event loop to stop, so the function still returns to
    // its caller.
    const QString mode = core::g().InputParams.Mode.toUpper();
    if (mode == u"FAKTURA" || mode == u"DRFA") {
        core::g().TerminateRequested = true;
        QCoreApplication::exit(1);
    }
    return false;
}

// Writes the coded copy "x" + name beside the file; its name, or empty after a message when it cannot be
// written.
QString writeCodedCopyBeside(const QString& fileName, bool condensed, bool formFeed) {
    const QFileInfo fi(fileName);
    // A file "/tmp/f.001" gives the copy "/tmp/xf.001".
    QString copy = fi.path() + u'/' + u'x' + fi.fileName();
    if (WriteCodedCopy(fileName, copy, condensed, formFeed)) return copy;
    core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + copy);
    return {};
}

// Sends every line as a spooler job of its own and stops at the first refusal, by which time the
// lines before it have already been handed over.
bool sendLinesTo(const QString& queue, const QString& fileName) {
    QList<QByteArray> lines;
    if (!ReadTextLines(fileName, lines)) {
        core::interaction().message(QStringLiteral("Nie można otworzyć pliku ") + fileName);
        return false;
    }
    for (const QByteArray& line : lines) {
        QString err;
        if (!RawPrintText(queue, line + QByteArrayLiteral("\n\r"), err)) {
            core::interaction().message(err);
            return false;
        }
    }
    return true;
}

} // namespace

// Chooses the road by the active printer's type. TEXT1 leaves before the marker check, so the
// notice below appears for the other types only.
bool PrintTextFile(bool condensed, bool formFeed, const QString& fileName) {
    const QString type = ActivePrinter().Type;
    if (type == u"TEXT1") return PrintCodedCopy(condensed, formFeed, fileName);
    // The mere presence of this file in the program folder switches on a notice before printing
    // that tells whether the file to print exists; its content is not read.
    const QString marker = core::ParamStore().ProgramDir() + QStringLiteral("DrukTxt.dat");
    if (QFile::exists(marker))
        core::interaction().message((QFile::exists(fileName)
                                         ? QStringLiteral("Przed drukowaniem jest plik ")
                                         : QStringLiteral("Przed drukowaniem nie ma pliku ")) +
                                    fileName);
    if (type == u"TEXT") return printOnPort(condensed, formFeed, fileName);
    QList<QByteArray> lines;
    if (!ReadTextLines(fileName, lines)) {
        core::interaction().message(QStringLiteral("Nie można otworzyć pliku ") + fileName);
        return true;
    }
    QString err;
    // On this road a failure is only shown: the result is true either way, unlike on the port and
    // coded-copy roads.
    if (!RawPrintText(QString(), QueueStream(lines, condensed), err)) core::interaction().message(err);
    return true;
}

namespace {
// The codes are decoded to text so that they can travel inside a printed line, and they count
// towards the limit: with two-character codes on both sides, 251 characters are left for the text.
QString marked(const QByteArray& on, const QString& text, const QByteArray& off) {
    return (core::decodeWin1250(on) + text + core::decodeWin1250(off)).left(MaxMarkedChars);
}
} // namespace

QString PrinterBold(const QString& text) {
    return marked(ActivePrinter().BoldOn, text, ActivePrinter().BoldOff);
}
QString PrinterWide(const QString& text) {
    return marked(ActivePrinter().WideOn, text, ActivePrinter().WideOff);
}

// Puts the switch-on codes before the first line and the switch-off codes after the last, so a
// file of one line gets both. An empty source gives an empty copy without any codes.
bool WriteCodedCopy(const QString& source, const QString& target, bool condensed, bool formFeed) {
    const TextPrinterState& p = ActivePrinter();
    QList<QByteArray> lines;
    if (!ReadTextLines(source, lines)) return false;
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = RecodeLine(lines[i]);
        if (i == 0) line.prepend(p.TallOn + (condensed ? p.CondensedOn : p.EliteOn));
        if (i == lines.size() - 1) {
            line += condensed ? p.CondensedOff : p.EliteOff;
            if (formFeed) line += p.FormFeed;
        }
        out += line + crlf();
    }
    return core::writeFileAtomically(target, out);
}

std::function<std::optional<QString>()>& printerDialogHook() {
    static std::function<std::optional<QString>()> hook;
    return hook;
}

// Without an installed dialog the answer is the same as a cancelled one, and queue is left
// untouched.
bool ChoosePrinterQueue(QString& queue) {
    const std::optional<QString> chosen = printerDialogHook() ? printerDialogHook()() : std::nullopt;
    if (!chosen) return false;
    queue = *chosen;
    return true;
}

bool PrintFileOnChosenPrinter(const QString& fileName) {
    QString queue;
    if (!ChoosePrinterQueue(queue)) return false;
    return sendLinesTo(queue, fileName);
}

// The copy is written before the printer is asked for, so a cancelled dialog leaves it beside the
// file.
bool PrintCodedCopy(bool condensed, bool formFeed, const QString& fileName) {
    const QString copy = writeCodedCopyBeside(fileName, condensed, formFeed);
    return !copy.isEmpty() && PrintFileOnChosenPrinter(copy);
}

// Takes the same copy to a queue known beforehand, with no dialog; an empty printerName means the
// spooler's default destination.
bool PrintTextFileRaw(bool condensed, bool formFeed, const QString& fileName, const QString& printerName) {
    const QString copy = writeCodedCopyBeside(fileName, condensed, formFeed);
    return !copy.isEmpty() && sendLinesTo(printerName, copy);
}

} // namespace printing
