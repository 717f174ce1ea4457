/*
 * Follows a text file on its way to a printer: control codes are decoded, the active printer's row
 * is loaded, and the coded bytes go to a device, a spooler queue or a print dialog. Tests add a
 * printer row, make it active by a parameter, call LoadActivePrinter and then PrintTextFile, and
 * compare the bytes with reference files. The loaded printer, the spooler program and the page
 * length live outside the test objects, so state can pass from one load to the next.
 */
#include "printing/text/TextPrinter.h"
#include "base/types/Win1250.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "tests/support/TestDb.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace printing;

namespace {

// An unreadable file gives the same empty result as an empty one, so callers that care must check
// for existence themselves.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A missing reference is reported here; otherwise it would read as empty and match a printer that
// wrote nothing.
QByteArray reference(const char* name) {
    const QString path = QStringLiteral(ZORV_TEXTPRINT_REFERENCE_DIR "/") + QString::fromLatin1(name);
    EXPECT_TRUE(QFile::exists(path)) << "missing reference " << name;
    return readFile(path);
}

// A failed ASSERT leaves only this helper, and the calling test goes on. The file is closed on
// return, so its bytes can be read right afterwards.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Tokens are separated by blanks: # with a decimal number is one byte, and other words are taken
// literally. So #27 W #1 gives the three bytes 1B 57 01. An empty text is valid and gives no
// bytes, while #300 fails because it doesn't fit in a byte.
TEST(ControlCodes, DecodeTokens) {
    struct Case {
        const char* text;
        bool ok;
        QByteArray bytes;
    };
    // Most byte strings carry their length. The single zero byte is built by count, since a C
    // string of it would come out empty.
    const Case cases[] = {
        {"#27 #69 #27 #71", true, QByteArray("\x1b\x45\x1b\x47", 4)},
        {"ESC", true, QByteArray("ESC")},
        {" #12 ", true, QByteArray("\x0c", 1)},
        {"", true, QByteArray()},
        {"#27 W #1", true, QByteArray("\x1bW\x01", 3)},
        {"#0", true, QByteArray(1, '\0')},
        {"#27 #x", false, QByteArray()},
        {"#300", false, QByteArray()},
    };
    for (const Case& c : cases) {
        QByteArray out;
        EXPECT_EQ(DecodeControlCode(QString::fromUtf8(c.text), out), c.ok) << c.text;
        // The output of a failed decode isn't compared, so nothing is promised about what it
        // holds.
        if (c.ok) {
            EXPECT_EQ(out, c.bytes) << c.text;
        }
    }
    QByteArray longCode;
    // 300 codes still decode successfully, but the result is cut to 255 bytes.
    ASSERT_TRUE(DecodeControlCode(QStringList(300, QStringLiteral("#65")).join(u' '), longCode));
    EXPECT_EQ(longCode.size(), 255);
}

// A pseudo-terminal stands in for the printer's port: its other side is a
// character device under /dev/pts, set raw so that the bytes pass unchanged,
// and what the printer writes is read back here.
class PseudoPort {
public:
    // The other side can be opened only after grantpt and unlockpt, so the order matters. If one
    // of these steps fails, path_ stays empty, which the test using this class notices by checking
    // for /dev/. O_NOCTTY keeps the terminal from becoming the controlling terminal of the test
    // process.
    PseudoPort() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        path_ = QString::fromLocal8Bit(::ptsname(master_));
        // Kept open, so that the bytes stay readable after the printer closes its side.
        device_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_NOCTTY);
        // The current settings are read first because cfmakeraw only alters an existing structure.
        // Without raw mode the terminal would usually turn each LF into CR LF, and the comparison
        // with the references would fail.
        termios t{};
        if (device_ < 0 || ::tcgetattr(device_, &t) != 0) return;
        ::cfmakeraw(&t);
        ::tcsetattr(device_, TCSANOW, &t);
    }
    ~PseudoPort() {
        if (device_ >= 0) ::close(device_);
        if (master_ >= 0) ::close(master_);
    }
    const QString& path() const { return path_; }
    // Returns everything written so far and empties the terminal, so the next case starts with
    // nothing left over. Reading ends after 300 ms of silence; if nothing arrives at all, it
    // returns empty after 3 seconds.
    QByteArray take() {
        QByteArray out;
        pollfd p{master_, POLLIN, 0};
        char buffer[4096];
        // The first bytes may take a moment to cross to this side.
        while (::poll(&p, 1, out.isEmpty() ? 3000 : 300) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, n);
        }
        return out;
    }

private:
    int master_ = -1;
    int device_ = -1;
    QString path_;
};

class TextPrinterDb : public testsupport::DbTest {
protected:
    // The base class prepares the database first. The resets then clear what an earlier test
    // loaded, such as a code page that a printer with an empty code-page word would otherwise
    // inherit.
    void SetUp() override {
        DbTest::SetUp();
        ResetActivePrinter();
        SetSpoolerProgram({});
    }
    // Undoes the process-wide settings while the database fixture still stands, in the reverse
    // order of SetUp.
    void TearDown() override {
        ResetActivePrinter();
        SetSpoolerProgram({});
        DbTest::TearDown();
    }
    // A printer with the codes a new row starts with, plus tall print on and off.
    void addPrinter(const QString& name, const QString& type, int pageLines, const QString& codePage,
                    const QString& boldOn = QStringLiteral("#27 #69 #27 #71")) {
        // PORT is LPT1 for each printer, so mapPort alone decides where the output goes. The first
        // arg call fills %1 to %3 together, and the next two fill %4 and %5. boldOn is a parameter
        // so that a test can store a code that doesn't decode.
        exec(QStringLiteral(
                 "INSERT INTO DRUKARKA (NAZWA_DR, TYP_DR, PORT, BOLD_ON, BOLD_OFF, CONDENSED_ON, "
                 "CONDENSED_OFF, ELITE_ON, ELITE_OFF, SZEROKI_ON, SZEROKI_OFF, WYSOKI_ON, WYSOKI_OFF, "
                 "KONIEC_STRONY, ILOSC_LINI_SP_NORMAL, POLSKIE_ZN) VALUES ('%1', '%2', 'LPT1', '%3', "
                 "'#27 #72 #27 #70', '#27 #15', '#27 #18', '#27 #77', '#27 #18', '#27 #14 #27 #71', "
                 "'#27 #72 #27 #20', '#27 #119 #49', '#27 #119 #48', '#12', %4, '%5')")
                 .arg(name, type, boldOn)
                 .arg(pageLines)
                 .arg(codePage));
    }
    // Writes only the station's parameter; the printer changes at the next LoadActivePrinter.
    void activate(const QString& name) {
        core::ParamStore().WriteValue(QStringLiteral("AKTYWNA_DRUKARKA"), name, core::KindString,
                                      core::ScopeStation);
    }
    // The mapping is looked up when printing, not when the printer is loaded:
    // PortFailuresAreReported changes it between prints without loading again.
    void mapPort(const QString& target) {
        core::ParamStore().WriteValue(QStringLiteral("PORT_LPT1"), target, core::KindString,
                                      core::ScopeStation);
    }
    // Writes the lines in Windows-1250 with CR LF ends. The file name is fixed, so a second call
    // in the same test overwrites the first file.
    QString source(const QList<QString>& lines) {
        const QString path = folder() + QStringLiteral("wydruk.txt");
        QByteArray data;
        for (const QString& l : lines)
            data += core::encodeWin1250(l) + "\r\n";
        writeFile(path, data);
        return path;
    }
};

TEST_F(TextPrinterDb, LoadingTheActivePrinter) {
    // No printer is chosen yet. This is the only failure in this test that shows a message; the
    // two after it just return 0.
    EXPECT_EQ(LoadActivePrinter(), 0);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Brak domyslnej drukarki!")});
    ui().clear();

    activate(QStringLiteral("IGLA"));
    EXPECT_EQ(LoadActivePrinter(), 0); // not in the table: silent
    addPrinter(QStringLiteral("ZLE"), QStringLiteral("TEXT"), 85, QStringLiteral("852"),
               QStringLiteral("#27 #B"));
    activate(QStringLiteral("ZLE"));
    EXPECT_EQ(LoadActivePrinter(), 0); // a code that does not decode
    EXPECT_TRUE(ui().messages().isEmpty());

    addPrinter(QStringLiteral("IGLA"), QStringLiteral("TEXT"), 64, QStringLiteral("MAZOWIA"));
    activate(QStringLiteral("IGLA"));
    ASSERT_EQ(LoadActivePrinter(), 1);
    EXPECT_EQ(ActivePrinter().BoldOn, QByteArray("\x1b\x45\x1b\x47", 4));
    EXPECT_EQ(ActivePrinter().FormFeed, QByteArray("\x0c", 1));
    EXPECT_EQ(ActivePrinter().Port, QStringLiteral("LPT1"));
    EXPECT_EQ(core::g().TextPrinterPageLines, 64);
    // The literal is split because a hexadecimal escape takes in as many hex digits as follow:
    // \x1b directly before E or F would be read as one longer number.
    EXPECT_EQ(PrinterBold(QStringLiteral("X")), QStringLiteral("\x1b"
                                                               "E"
                                                               "\x1b"
                                                               "GX"
                                                               "\x1b"
                                                               "H"
                                                               "\x1b"
                                                               "F"));

    // A graphic printer takes its codes literally and keeps the page length;
    // an empty code-page word keeps the page of the printer loaded before.
    addPrinter(QStringLiteral("LASER"), QStringLiteral("GRAPH"), 50, QString());
    // The row says 50 lines, but the 64 of IGLA stays. The code page, too, is still the one IGLA
    // set with MAZOWIA.
    activate(QStringLiteral("LASER"));
    ASSERT_EQ(LoadActivePrinter(), 1);
    EXPECT_EQ(ActivePrinter().BoldOn, QByteArray("#27 #69 #27 #71"));
    EXPECT_EQ(core::g().TextPrinterPageLines, 64);
    EXPECT_EQ(ActivePrinter().CodePage, 4);
}

TEST_F(TextPrinterDb, PortRoadWritesTheCodedLinesToTheMappedDevice) {
    // pageLines goes into the printer's row, while condensed and formFeed are passed to
    // PrintTextFile. The last two cases print the same lines and differ only in page length, 75
    // against 76, each with its own reference, so this step must not be shifted.
    struct Case {
        int pageLines;
        bool condensed, formFeed;
        QList<QString> lines;
        const char* reference;
    };
    const Case cases[] = {
        {85, false, true, {QStringLiteral("Łódź żółw")}, "port_one_line_ff.bin"},
        {75, true, false, {QStringLiteral("AB"), QStringLiteral("C")}, "port_two_lines_75.bin"},
        {76, true, false, {QStringLiteral("AB"), QStringLiteral("C")}, "port_two_lines_76.bin"},
    };
    PseudoPort device;
    ASSERT_TRUE(device.path().startsWith(QStringLiteral("/dev/"))) << device.path().toStdString();
    mapPort(device.path());
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case, P1 to P3, since the page length belongs to the printer's row.
        const QString name = QStringLiteral("P%1").arg(++n);
        addPrinter(name, QStringLiteral("TEXT"), c.pageLines, QStringLiteral("MAZOWIA"));
        activate(name);
        ASSERT_EQ(LoadActivePrinter(), 1);
        EXPECT_TRUE(PrintTextFile(c.condensed, c.formFeed, source(c.lines)));
        // Reading also drains the terminal, so a byte left by one case can't turn up in the next.
        EXPECT_EQ(device.take(), reference(c.reference)) << c.reference;
    }
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(TextPrinterDb, PortMappedToAQueueGoesRawToTheSpooler) {
    // A stand-in for lp that keeps its arguments and the job it was given.
    const QString script = folder() + QStringLiteral("lp.sh");
    // The script puts each argument on a line of its own, so a title with blanks can still be told
    // from several arguments, and copies its standard input, where the job arrives, into a file.
    writeFile(script,
              ("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + folder() + "args'\ncat > '" + folder() + "job'\n")
                  .toUtf8());
    // The file just written isn't executable, and the spooler program has to be started as a
    // process.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SetSpoolerProgram(script);
    addPrinter(QStringLiteral("IGLA"), QStringLiteral("TEXT"), 85, QStringLiteral("MAZOWIA"));
    activate(QStringLiteral("IGLA"));
    // Without a slash the target is taken as a queue name, not as a device.
    mapPort(QStringLiteral("Igla_LQ-300.biuro"));
    ASSERT_EQ(LoadActivePrinter(), 1);
    EXPECT_TRUE(PrintTextFile(false, true, source({QStringLiteral("Łódź żółw")})));
    // The same reference as for the device: both ways must send identical bytes. The raw option
    // tells lp to pass them on unfiltered.
    EXPECT_EQ(readFile(folder() + QStringLiteral("job")), reference("port_one_line_ff.bin"));
    EXPECT_EQ(QString::fromUtf8(readFile(folder() + QStringLiteral("args"))).split(u'\n', Qt::SkipEmptyParts),
              QStringList({"-d", "Igla_LQ-300.biuro", "-o", "raw", "-t", "My Document name"}));
}

TEST_F(TextPrinterDb, PortFailuresAreReported) {
    addPrinter(QStringLiteral("IGLA"), QStringLiteral("TEXT"), 85, QStringLiteral("852"));
    activate(QStringLiteral("IGLA"));
    ASSERT_EQ(LoadActivePrinter(), 1);
    const QString file = source({QStringLiteral("A")});
    const QString plain = folder() + QStringLiteral("plik");
    writeFile(plain, "x");
    // A pseudo-terminal that is still locked: a character device whose opening fails.
    const int locked = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(::grantpt(locked), 0);
    // The path is known and belongs to a character device, so it passes the target check; only
    // opening it fails, as unlockpt was never called.
    const QString lockedDevice = QString::fromLocal8Bit(::ptsname(locked));
    // The stage is the second line of the message and shows how far printing came. A refused
    // target stops at druk1, before anything is opened, while the locked device gets as far as
    // druk3.
    struct Case {
        QString target;
        QString stage;
        QString reason; // the end of the message
    };
    const Case cases[] = {
        {QString(), QStringLiteral("Start druk1"),
         QStringLiteral("Treść: Port LPT1 nie ma przypisanego urządzenia ani kolejki wydruku")},
        // A regular file is never written, not even truncated.
        {plain, QStringLiteral("Start druk1"),
         QStringLiteral("Treść: Port LPT1: ") + plain +
             QStringLiteral(" nie jest urządzeniem z /dev ani nazwą kolejki wydruku")},
        {QStringLiteral("/dev/../tmp/lpt1"), QStringLiteral("Start druk1"),
         QStringLiteral("Treść: Port LPT1: niedozwolona ścieżka z \"..\": /dev/../tmp/lpt1")},
        {lockedDevice, QStringLiteral("Start druk3"), QStringLiteral(": ") + lockedDevice},
    };
    for (const Case& c : cases) {
        ui().clear();
        mapPort(c.target);
        // The printer isn't loaded again; only the port mapping differs between the cases.
        EXPECT_FALSE(PrintTextFile(false, false, file));
        ASSERT_EQ(ui().messages().size(), 1);
        const QString shown = ui().messages().first();
        // The comparison stops before the error number, and the next one checks just the end of
        // the message, so the number itself isn't pinned.
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Błąd podczas drukowania pliku:") + file + u'\n' +
                                     c.stage + QStringLiteral("\nTyp: InOutError, kod: ")))
            << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.reason)) << shown.toStdString();
        EXPECT_EQ(ui().log().back().caption, QStringLiteral("Błąd"));
    }
    ::close(locked);
    // Still its one byte: the refusal came before the file could be opened for writing and
    // truncated.
    EXPECT_EQ(readFile(plain), "x");
}

// PortTargetError returns an empty string for an accepted target and the reason otherwise.
// Accepted are existing character devices below /dev and plain queue names.
TEST(PortTargets, OnlyCharacterDevicesAndQueueNamesAreAccepted) {
    QTemporaryDir dir;
    const QString plain = dir.path() + QStringLiteral("/lpt1.txt");
    writeFile(plain, "x");
    struct Case {
        QString target;
        bool accepted;
    };
    // The refusals cover different rules. /dev/../etc/passwd starts like a device but leaves the
    // directory, /dev is itself a directory, and /dev/zorv-nie-ma doesn't exist. A queue name may
    // hold dots, dashes and underscores, as biuro.druk-2 does, but may not begin with a dot or a
    // dash: the name is handed to lp as an argument, where -d would read as an option.
    const Case cases[] = {
        {QStringLiteral("/dev/null"), true},
        {QStringLiteral("Igla_LQ-300"), true},
        {QStringLiteral("biuro.druk-2"), true},
        {plain, false},
        {QStringLiteral("~/.profile"), false},
        {QDir::homePath() + QStringLiteral("/.profile"), false},
        {QStringLiteral("/tmp/../etc/x"), false},
        {QStringLiteral("/dev/../etc/passwd"), false},
        {QStringLiteral("/dev/zorv-nie-ma"), false},
        {QStringLiteral("/dev"), false},
        {QString(), false},
        {QStringLiteral("lpt1.txt/.."), false},
        {QStringLiteral("igla; rm -rf x"), false},
        {QStringLiteral("-d"), false},
        {QStringLiteral(".ukryta"), false},
    };
    for (const Case& c : cases) {
        const QString why = PortTargetError(c.target);
        EXPECT_EQ(why.isEmpty(), c.accepted) << c.target.toStdString() << ": " << why.toStdString();
    }
    EXPECT_EQ(readFile(plain), "x");
}

TEST_F(TextPrinterDb, CodedCopyOfTheWindowsPrinterRoad) {
    // The type TEXT1, unlike TEXT, leads to the print dialog instead of the port, so no port is
    // mapped here.
    addPrinter(QStringLiteral("USB"), QStringLiteral("TEXT1"), 85, QStringLiteral("MAZOWIA"));
    activate(QStringLiteral("USB"));
    ASSERT_EQ(LoadActivePrinter(), 1);
    const QString file = source({QStringLiteral("AB"), QStringLiteral("C")});
    // The print dialog is cancelled: nothing is printed, the coded copy stays.
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(PrintTextFile(false, true, file));
    // The copy lies beside the source, under its name with an x in front.
    EXPECT_EQ(readFile(folder() + QStringLiteral("xwydruk.txt")), reference("coded_copy.bin"));
    // No reply left over proves that the dialog really appeared; a print that failed earlier would
    // also have returned false.
    EXPECT_EQ(ui().pendingReplies(), 0);
}

// Code 21 replaces the type and content lines with a fixed text saying that the printer is off.
// Otherwise the leading E of the class name is dropped, so EInOutError shows as InOutError, and
// the conversion error, given with code 0, is shown without a code.
TEST_F(TextPrinterDb, ShowPrintErrorForms) {
    ShowPrintError(QStringLiteral("Tekst"),
                   {QStringLiteral("EInOutError"), 21, QStringLiteral("I/O error 21")});
    ShowPrintError(QStringLiteral("Tekst"),
                   {QStringLiteral("EInOutError"), 5, QStringLiteral("Brak dostępu")});
    ShowPrintError(QStringLiteral("Tekst"),
                   {QStringLiteral("EConvertError"), 0, QStringLiteral("zła liczba")});
    EXPECT_EQ(ui().messages(),
              QStringList({QStringLiteral("Tekst\nDrukarka wyłączona !!"),
                           QStringLiteral("Tekst\nTyp: InOutError, kod: 5\nTreść: Brak dostępu"),
                           QStringLiteral("Tekst\nTyp: ConvertError\nTreść: zła liczba")}));
}

} // namespace
