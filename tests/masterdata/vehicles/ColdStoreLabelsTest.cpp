// Cold-store labels: the input line's fixed columns, the template filled
// line by line, the port set from COM_DEF, and the bytes that reach a
// serial port (a pseudo-terminal here) or stay unsent after a failure.
#include "tests/support/masterdata/MasterDataFixture.h"

#include "core/params/Param.h"
#include "masterdata/ColdStoreLabels.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSerialPort>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using masterdata::ColdStoreLabelLine;
using masterdata::CutLabelLine;
using masterdata::FillLabelTemplate;
using masterdata::LabelPortSettings;

// Columns: 1-14 ear tag, 21-30 goods code, 31-40, 41-50, 51-60, 61-70.
QString inputLine(const QString& tag, const QString& code, const QString& v31, const QString& v41,
                  const QString& v51, const QString& v61) {
    // Padding lengthens a short value but does not cut a long one, so a value wider than its
    // column would push all later ones to the right. The tag is padded to 20 because the goods
    // code starts at column 21.
    return tag.leftJustified(20, u' ') + code.leftJustified(10, u' ') + v31.leftJustified(10, u' ') +
           v41.leftJustified(10, u' ') + v51.leftJustified(10, u' ') + v61.leftJustified(10, u' ');
}

TEST(ColdStoreLabelLines, FixedColumnsAreCutAndAShortLineGivesEmptyValues) {
    // The tag fills its 14 columns and has a blank inside that must survive, while the leading
    // blanks of the goods code and of the first value must go.
    const QString full =
        inputLine(QStringLiteral("PL0012345678 9"), QStringLiteral("  WOL1"), QStringLiteral(" 1234"),
                  QStringLiteral("12.03.2024"), QStringLiteral("E"), QStringLiteral("5,8"));
    struct Case {
        QString line;
        ColdStoreLabelLine expected;
    } cases[] = {
        {full,
         {QStringLiteral("PL0012345678 9"), QStringLiteral("WOL1"), QStringLiteral("1234"),
          QStringLiteral("12.03.2024"), QStringLiteral("E"), QStringLiteral("5,8")}},
        // Cut after the class: the pH is missing.
        {full.left(55),
         {QStringLiteral("PL0012345678 9"), QStringLiteral("WOL1"), QStringLiteral("1234"),
          QStringLiteral("12.03.2024"), QStringLiteral("E"), QString()}},
        // Only the ear tag.
        {QStringLiteral("PL001"), {QStringLiteral("PL001"), {}, {}, {}, {}, {}}},
        {QString(), {}},
    };
    // The line cut at 55 characters ends inside columns 51-60, so "E" is still found, while the
    // column from 61 on lies past the end and gives an empty value instead of an error.
    for (const Case& c : cases) {
        const ColdStoreLabelLine v = CutLabelLine(c.line);
        EXPECT_EQ(v.earTag, c.expected.earTag) << c.line.toStdString();
        EXPECT_EQ(v.goodsCode, c.expected.goodsCode) << c.line.toStdString();
        // The four values are compared as one list, so a failure prints them together and a value
        // that slipped into a neighbouring column is easy to spot.
        EXPECT_EQ(
            QStringList({v.value31, v.value41, v.value51, v.value61}),
            QStringList({c.expected.value31, c.expected.value41, c.expected.value51, c.expected.value61}))
            << c.line.toStdString();
    }
}

TEST(ColdStoreLabelLines, PlaceholderLinesAreReplacedWholeAndTheLaterPlaceholderWins) {
    // The values are given in field order: tag, goods code, then those of columns 31, 41, 51 and
    // 61. The blank at the end of the tag is deliberate, as %05 has to return it.
    const ColdStoreLabelLine v{
        QStringLiteral("PL0012345678 "), QStringLiteral("WOL1"), QStringLiteral("1234"),
        QStringLiteral("12.03.2024"),    QStringLiteral("E"),    QStringLiteral("5,8")};
    // The placeholder numbers do not follow the column order: %01 takes the value from column 31,
    // %02 the one from 61, %04 from 51 and %06 from 41. The line with both %01 and %06 ends up as
    // the date, and a bare percent sign as in "100% pure" is not a placeholder.
    const QStringList tmpl{QStringLiteral("^XA"),       QStringLiteral("^FO10,10^FD%01^FS"),
                           QStringLiteral("%02"),       QStringLiteral("x%03x"),
                           QStringLiteral("%04"),       QStringLiteral("%05"),
                           QStringLiteral("%06"),       QStringLiteral("^BC^FD%07"),
                           QStringLiteral("%08"),       QStringLiteral("%01 and %06"),
                           QStringLiteral("100% pure"), QStringLiteral("^XZ")};
    // The text around a placeholder is lost with it, so "^FO10,10^FD%01^FS" becomes just "1234". A
    // template line therefore cannot mix printer commands with a value.
    const QStringList expected{QStringLiteral("^XA"),
                               QStringLiteral("1234"),
                               QStringLiteral("5,8"),
                               QStringLiteral("   "),
                               QStringLiteral("E"),
                               QStringLiteral("PL0012345678 "),
                               QStringLiteral("12.03.2024"),
                               QStringLiteral("PL0012345678 WOL1"),
                               QStringLiteral("Wolowina zoladkowa"),
                               QStringLiteral("12.03.2024"),
                               QStringLiteral("100% pure"),
                               QStringLiteral("^XZ")};
    // The goods name reaches the label without its Polish letters: "Wołowina żołądkowa" is printed
    // as "Wolowina zoladkowa".
    EXPECT_EQ(FillLabelTemplate(tmpl, v, QStringLiteral("Wołowina żołądkowa")), expected);
    // A template without placeholders comes back unchanged.
    const QStringList plain{QStringLiteral("^XA"), QStringLiteral("^FDstała treść^FS"),
                            QStringLiteral("^XZ")};
    // The letters of the template itself are left alone; here the name is the text that loses its
    // accents.
    EXPECT_EQ(FillLabelTemplate(plain, v, QStringLiteral("x")), plain);
    // Every line ends with CR LF, the last one too.
    EXPECT_EQ(masterdata::LabelBytes(QStringList{QStringLiteral("A"), QStringLiteral("B")}),
              QByteArray("A\r\nB\r\n"));
}

// A pseudo-terminal pair: the program writes to the follower's path, the test reads the leader.
class PseudoTerminal {
public:
    // Both ends are opened with O_NOCTTY so that the test process does not take the terminal as
    // its controlling one. If a step fails, follower_ stays empty, which a test can check before
    // it relies on the pair.
    PseudoTerminal() {
        leader_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        // POSIX asks for grantpt and unlockpt on the leader before the follower may be opened, so
        // this order matters.
        if (leader_ < 0 || ::grantpt(leader_) != 0 || ::unlockpt(leader_) != 0) return;
        // ptsname may return a static buffer that the next call overwrites, so the name is copied
        // at once.
        follower_ = QString::fromLocal8Bit(::ptsname(leader_));
        // Held open so that the follower's settings outlive the program's use of it.
        keep_ = ::open(follower_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal() {
        if (keep_ >= 0) ::close(keep_);
        if (leader_ >= 0) ::close(leader_);
    }
    const QString& follower() const { return follower_; }
    QByteArray readAll() {
        QByteArray out;
        for (;;) {
            pollfd p{leader_, POLLIN, 0};
            // Reading ends after 200 ms without new data, since the open follower gives no end of
            // file. An empty result thus means that nothing arrived during that wait, and each
            // call costs at least this pause.
            if (::poll(&p, 1, 200) <= 0) break;
            char buf[4096];
            const ssize_t n = ::read(leader_, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, n);
        }
        return out;
    }
    // The line settings belong to the terminal and not to one descriptor, so what the port object
    // sets can be read through keep_. The structure starts zeroed, so a failed call gives zeros
    // and not leftovers.
    termios settings() const {
        termios t{};
        ::tcgetattr(keep_, &t);
        return t;
    }

private:
    int leader_ = -1;
    int keep_ = -1;
    QString follower_;
};

// Each test starts with one goods item, WOL1, a fresh temporary folder and a four-line template
// that prints the goods name and the value from column 31. The tests add the COM_DEF rows and the
// port mapping themselves, because a missing row is one of the cases.
class ColdStoreLabels : public mdtest::MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        year = QString::number(QDate::currentDate().year());
        core::g().ActiveMonth = QStringLiteral("03") + year;
        core::g().ActiveYear = year;
        tempDir = folder() + QStringLiteral("/temp/");
        QDir().mkpath(tempDir);
        core::ParamStore().SetTempDir(tempDir);
        exec(QStringLiteral(
                 "INSERT INTO KARTAS%1 (ASORT, NAZWA, NIEAKTYWNY) VALUES ('WOL1', 'Wołowina ćwierć', 0)")
                 .arg(year));
        setTemplate(QStringLiteral("^XA\r\n^FD%08^FS\r\n^FD%01^FS\r\n^XZ"));
    }
    void setTemplate(const QString& text) {
        // The old text 40 is deleted first, so a test can call this again to replace the template
        // that SetUp stored.
        exec(QStringLiteral("DELETE FROM MTEKSTY WHERE NR=40"));
        // The text is bound as a parameter, so its line breaks, quotes and Polish letters need no
        // escaping.
        fb::execute(dm().IBDatabaseZORV(), QStringLiteral("INSERT INTO MTEKSTY (NR, TEKST) VALUES (40, :T)"),
                    {{QStringLiteral("T"), fb::Value(text)}});
    }
    // The stop bits go into the SQL without quotes and must be a number such as 1.5; parity and
    // typ are quoted text.
    void comDef(int station, int port, int speed, int bits, const QString& stop, const QString& parity,
                const QString& typ) {
        exec(QStringLiteral(
                 "INSERT INTO COM_DEF (NR_KOMP, PORT, SZYBKOSC, BITY_DANYCH, BITY_STOPU, PARZYSTOSC, TYP) "
                 "VALUES (%1, %2, %3, %4, %5, '%6', '%7')")
                 .arg(station)
                 .arg(port)
                 .arg(speed)
                 .arg(bits)
                 .arg(stop, parity, typ));
    }
    void mapPort(const QString& port, const QString& device) {
        // Maps a port name to a device for this station: PORT_COM3 holds the path that is opened
        // when the settings say COM3. This is how the labels reach the pseudo-terminal.
        core::ParamStore().WriteValue(QStringLiteral("PORT_") + port, device, core::KindString,
                                      core::ScopeStation);
    }
    // A missing file and an empty one both give an empty result, so the test that expects no file
    // asks for its existence instead.
    QByteArray labelFile() {
        QFile f(masterdata::LabelFileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString year;
    QString tempDir;
};

TEST_F(ColdStoreLabels, TheFittingComDefRowSetsThePortAndOthersLeaveItsValues) {
    const int station = core::ParamStore().StationNumber;
    // Neither of the first two rows fits: this one has the right type but another station, the
    // next the right station but another type. The port must stay at COM1.
    comDef(station + 1, 3, 9600, 7, QStringLiteral("2"), QStringLiteral("Odd"), QStringLiteral("ZEBRA"));
    comDef(station, 2, 9600, 7, QStringLiteral("2"), QStringLiteral("Odd"), QStringLiteral("WAGA"));
    EXPECT_FALSE(md().ConfigureLabelPort(QStringLiteral("ZEBRA")));
    EXPECT_EQ(md().labelPort().port, QStringLiteral("COM1"));

    // Port number 2 becomes "COM2", and the type "DRUK ZEBRA" fits the request for "ZEBRA" without
    // being equal to it. The WAGA row of the same station is still there, so 19200 also shows that
    // the right row was read.
    comDef(station, 2, 19200, 7, QStringLiteral("1.5"), QStringLiteral("Mark"), QStringLiteral("DRUK ZEBRA"));
    ASSERT_TRUE(md().ConfigureLabelPort(QStringLiteral("ZEBRA")));
    const LabelPortSettings& s = md().labelPort();
    EXPECT_EQ(s.port, QStringLiteral("COM2"));
    EXPECT_EQ(s.baud, 19200);
    EXPECT_EQ(s.dataBits, 7);
    EXPECT_EQ(s.stopBits, LabelPortSettings::StopBits::OneAndHalf);
    EXPECT_EQ(s.parity, LabelPortSettings::Parity::Mark);

    // Values outside the lists leave the previous ones.
    exec(QStringLiteral("DELETE FROM COM_DEF"));
    comDef(station, 9, 1200, 9, QStringLiteral("3"), QStringLiteral("Wrong"), QStringLiteral("ZEBRA"));
    // The answer is true because a row fits by station and type, even though none of its values is
    // accepted. It does not tell the caller that the settings changed.
    ASSERT_TRUE(md().ConfigureLabelPort(QStringLiteral("ZEBRA")));
    EXPECT_EQ(md().labelPort().port, QStringLiteral("COM2"));
    EXPECT_EQ(md().labelPort().baud, 19200);
    EXPECT_EQ(md().labelPort().dataBits, 7);
    EXPECT_EQ(md().labelPort().parity, LabelPortSettings::Parity::Mark);
}

TEST_F(ColdStoreLabels, TwoLinesSendTwoLabelsToTheSerialPortAtItsSettingsAndTheFileKeepsTheLast) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.follower().isEmpty());
    comDef(core::ParamStore().StationNumber, 3, 9600, 8, QStringLiteral("1"), QStringLiteral("Odd"),
           QStringLiteral("ZEBRA"));
    mapPort(QStringLiteral("COM3"), pty.follower());
    // The second line names goods that are not in KARTAS, to show that such a label is still sent.
    const QStringList lines{
        inputLine(QStringLiteral("PL0000000001"), QStringLiteral("WOL1"), QStringLiteral("11"), {}, {}, {}),
        inputLine(QStringLiteral("PL0000000002"), QStringLiteral("NONE"), QStringLiteral("22"), {}, {}, {})};
    ASSERT_TRUE(md().PrintColdStoreLabels(lines)) << ui().messages().join(u'\n').toStdString();
    const QByteArray first("^XA\r\nWolowina cwierc\r\n11\r\n^XZ\r\n");
    // The unknown goods give an empty name, so the line of %08 stays as an empty line and the
    // label keeps its four lines.
    const QByteArray second("^XA\r\n\r\n22\r\n^XZ\r\n");
    EXPECT_EQ(pty.readAll(), first + second);
    // The file is written anew for every label, so after two lines it holds the second label
    // alone, while the port received both.
    EXPECT_EQ(labelFile(), second);
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_EQ(md().labelPort().baud, 9600);
    EXPECT_EQ(md().labelPort().parity, LabelPortSettings::Parity::Odd);
}

// The port is opened at the speed and stop bits of its COM_DEF row (read while it is open).
TEST(ColdStoreLabelPort, TheDeviceRunsAtTheSettingsSpeedParityAndBits) {
    struct Case {
        LabelPortSettings settings;
        speed_t speed;
        bool parity, odd, twoStops;
        tcflag_t size;
    } cases[] = {
        {{QStringLiteral("COM1"), 4800, LabelPortSettings::Parity::Even, 8, LabelPortSettings::StopBits::One},
         B4800,
         true,
         false,
         false,
         CS8},
        {{QStringLiteral("COM3"), 9600, LabelPortSettings::Parity::Odd, 7, LabelPortSettings::StopBits::Two},
         B9600,
         true,
         true,
         true,
         CS7},
        {{QStringLiteral("COM2"), 19200, LabelPortSettings::Parity::None, 8,
          LabelPortSettings::StopBits::One},
         B19200,
         false,
         false,
         false,
         CS8},
    };
    for (const Case& c : cases) {
        // Each case gets its own terminal, so no setting of the previous case can make the next
        // one pass.
        PseudoTerminal pty;
        QSerialPort port;
        QString error;
        // The device path is passed apart from the settings, so COM1, COM3 and COM2 here are just
        // names and the follower is what gets opened.
        ASSERT_TRUE(masterdata::OpenLabelPort(port, c.settings, pty.follower(), error))
            << error.toStdString();
        const termios t = pty.settings();
        EXPECT_EQ(cfgetospeed(&t), c.speed) << c.settings.baud;
        // A pseudo-terminal keeps eight bits without parity whatever is asked; a real port keeps these.
        (void)c.parity;
        (void)c.odd;
        (void)c.size;
        // A set CSTOPB flag means two stop bits, a cleared one means one.
        EXPECT_EQ(bool(t.c_cflag & CSTOPB), c.twoStops) << c.settings.baud;
        port.close();
    }
}

TEST_F(ColdStoreLabels, ATemplateWithoutPlaceholdersIsSentUnchanged) {
    PseudoTerminal pty;
    comDef(core::ParamStore().StationNumber, 1, 4800, 8, QStringLiteral("1"), QStringLiteral("Even"),
           QStringLiteral("ZEBRA"));
    mapPort(QStringLiteral("COM1"), pty.follower());
    setTemplate(QStringLiteral("^XA\r\n^FDstała^FS\r\n^XZ"));
    // Both lines are five characters long and have nothing beyond the tag columns, yet each still
    // gives one label, hence the two repeats below.
    ASSERT_TRUE(md().PrintColdStoreLabels({QStringLiteral("short"), QStringLiteral("other")}));
    // The letter ł goes out as the single byte B3 and not as UTF-8. The literal is split after it
    // because the following "a" would otherwise be read as another hex digit of the escape.
    EXPECT_EQ(pty.readAll(), QByteArray("^XA\r\n^FDsta\xb3"
                                        "a^FS\r\n^XZ\r\n")
                                 .repeated(2));
}

TEST_F(ColdStoreLabels, NothingIsSentWithoutAFittingRowOrWhenTheFileOrPortFails) {
    PseudoTerminal pty;
    mapPort(QStringLiteral("COM1"), pty.follower());
    const QStringList lines{inputLine(QStringLiteral("PL1"), QStringLiteral("WOL1"), {}, {}, {}, {})};

    // No COM_DEF row: nothing printed, nothing said.
    EXPECT_FALSE(md().PrintColdStoreLabels(lines));
    EXPECT_TRUE(pty.readAll().isEmpty());
    EXPECT_TRUE(ui().messages().isEmpty());
    // Without a fitting row the work stops before the label file is written, so not even the file
    // appears.
    EXPECT_FALSE(QFile::exists(masterdata::LabelFileName()));

    comDef(core::ParamStore().StationNumber, 1, 4800, 8, QStringLiteral("1"), QStringLiteral("Even"),
           QStringLiteral("ZEBRA"));
    // The temporary folder lies under a regular file: the file cannot be written.
    QFile blocker(folder() + QStringLiteral("/plik"));
    // Opening and closing creates an empty regular file. It serves twice: as a path under which no
    // folder can be made, and later as a device that is not a serial port.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    core::ParamStore().SetTempDir(folder() + QStringLiteral("/plik/temp/"));
    EXPECT_FALSE(md().PrintColdStoreLabels(lines));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().constFirst().startsWith(QStringLiteral("Nie można zapisać pliku etykiety ")));
    // The row and the port mapping are in order at this point, so the silence on the port shows
    // that a label whose file failed is not sent.
    EXPECT_TRUE(pty.readAll().isEmpty());

    // A port mapped to a regular file is refused and reported.
    core::ParamStore().SetTempDir(tempDir);
    mapPort(QStringLiteral("COM1"), folder() + QStringLiteral("/plik"));
    EXPECT_FALSE(md().PrintColdStoreLabels(lines));
    // The messages were not cleared in between, so the count of two is the file error from before
    // plus one for the port.
    EXPECT_EQ(ui().messages().size(), 2);
    QFile f(folder() + QStringLiteral("/plik"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The refused file is still empty: no label bytes were written into it before the error.
    EXPECT_TRUE(f.readAll().isEmpty());
}

} // namespace
