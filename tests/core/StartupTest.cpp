// Command line, options and the workstation number.
#include "app/Startup.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/startup/CommandLine.h"
#include "core/windows/fInicPthBaza.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QLineEdit>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace core;

namespace {

// Tests the way from raw arguments to a running program: LoadCommandLine fills the global input
// record and options, ReadStationNumber settles the station from them, the environment or an input
// box, and RunProgram ends early when the number is refused. A scripted interaction answers the
// windows and records what was shown. Globals, the settings store and environment variables are
// shared by the whole process, so leftovers could leak into the next case; EnvGuard unsets
// NrKomputera again when its scope ends. Further tests cover wiping the password, the ini file's
// rights and the splitting of words.
struct EnvGuard {
    explicit EnvGuard(const char* value) {
        if (value)
            qputenv("NrKomputera", value);
        else
            qunsetenv("NrKomputera");
    }
    ~EnvGuard() { qunsetenv("NrKomputera"); }
};

// folder is a member, so it exists before SetUp writes its path and outlives TearDown.
class StationNumber : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetGlobals();
        // A configured database path, so the path window stays closed.
        ParamStore().WriteValue(QStringLiteral("SciezkaDoBazy"), folder.path(), KindString, ScopeIni);
    }
    void TearDown() override { testsupport::resetGlobals(); }
    testsupport::WorkingFolder folder;
};

TEST_F(StationNumber, RulesOfTheCommandLineEnvironmentAndInputBox) {
    // An empty optional is a cancelled box, which gives station 1; an empty string is a blank
    // answer, which is refused.
    const std::optional<QString> cancel;
    struct Case {
        QStringList params;
        const char* env;
        std::vector<std::optional<QString>> input; // answers of the input box, when asked
        bool accepted;
        // Compared only when accepted is true, so the 0 in refused rows is just a filler.
        int station;
        QStringList messages;
        bool asked;
    } cases[] = {
        {{"-NrKomputera", "5"}, nullptr, {}, true, 5, {}, false},
        {{"/nrkomputera", "7"}, nullptr, {}, true, 7, {}, false},
        {{"-NrKomputera", "3", "FAKTURA"}, nullptr, {}, true, 3, {}, false},
        // Positional text before the options is word 1: the option is not taken.
        {{"DRFA", "-NrKomputera", "12"}, nullptr, {}, true, 1, {}, false},
        {{"FAKTURA", "JAN", "tajne", "x"}, nullptr, {}, true, 1, {}, false},
        {{}, "  12  ", {}, true, 12, {}, false},
        {{}, nullptr, {cancel}, true, 1, {}, true},
        {{}, nullptr, {QStringLiteral("")}, false, 0, {}, true},
        {{}, nullptr, {QStringLiteral("0")}, false, 0, {}, true},
        {{}, nullptr, {QStringLiteral("199")}, true, 199, {}, true},
        {{"-NrKomputera", "199"}, nullptr, {}, true, 199, {}, false},
        {{"-NrKomputera", "200"}, nullptr, {}, false, 0, {"Numer komputera musi byc < 200"}, false},
        {{"-NrKomputera", "abc"}, nullptr, {}, false, 0, {}, false},
        {{"/NrKomputera=5"}, nullptr, {}, false, 0, {}, false},
        {{"-NrKomputera", "0"}, nullptr, {}, true, 0, {}, false},
        // "-" is an option delimiter too: a negative number comes through the environment.
        {{"-NrKomputera", "-123"}, nullptr, {std::nullopt}, true, 1, {}, true},
        {{}, "-123", {}, true, -123, {}, false},
        {{}, "-1", {}, true, -1, {}, false},
    };
    for (const auto& c : cases) {
        const QString label =
            c.params.join(u' ') + QStringLiteral(" env=") + QString::fromLatin1(c.env ? c.env : "-");
        // A null env unsets the variable, so a value inherited from the shell cannot decide a row.
        EnvGuard env(c.env);
        ScopedScriptedInteraction ui;
        for (const auto& a : c.input)
            ui.answerInput(a);
        // Without this, a row that left the number unset would still show the one before it, such
        // as the 5 of the first row.
        ParamStore().StationNumber = 0;
        LoadCommandLine(c.params);
        EXPECT_EQ(ReadStationNumber(), c.accepted) << label.toStdString();
        if (c.accepted) {
            EXPECT_EQ(ParamStore().StationNumber, c.station) << label.toStdString();
        }
        EXPECT_EQ(ui.messages(), c.messages) << label.toStdString();
        EXPECT_EQ(!ui.texts(ScriptedInteraction::Kind::Input).isEmpty(), c.asked) << label.toStdString();
        if (c.asked) {
            EXPECT_EQ(ui.texts(ScriptedInteraction::Kind::Input).first(),
                      QStringLiteral("Podaj numer komputera"));
        }
    }
}

TEST_F(StationNumber, PositionalParametersFillTheInputRecord) {
    // Seven words: the first three are mode, user name and password, and the rest go on by
    // position, so p6 is the sixth.
    LoadCommandLine({"FAKTURA", "JAN", "tajne", "p4", "p5", "p6", "p7"});
    const TParamWejProg& in = g().InputParams;
    EXPECT_EQ(in.Mode, QStringLiteral("FAKTURA"));
    EXPECT_EQ(in.UserName, QStringLiteral("JAN"));
    EXPECT_EQ(in.Password, QStringLiteral("tajne"));
    EXPECT_EQ(in.Param6, QStringLiteral("p6"));
    EXPECT_EQ(g().JoinedCommandLine, QStringLiteral("FAKTURA JAN tajne p4 p5 p6 p7"));
    // One word gives only the mode, so JAN would still be there if the record were not emptied
    // first.
    LoadCommandLine({"X"});
    EXPECT_TRUE(g().InputParams.UserName.isEmpty()); // cleared before the copy
}

// The password of the command line leaves the argument memory that the
// process list shows; the other parameters stay readable there.
TEST(CommandLinePassword, IsWipedFromTheArgumentMemory) {
    // The kernel keeps the arguments one after the other, each ended by a NUL.
    char area[] = "zorv\0FAKTURA\0JAN\0Tajne#1\0-NrKomputera\0";
    std::vector<char*> argv;
    // Each step skips one argument and its NUL. The literal adds a NUL of its own, so area has 39
    // bytes; stopping one short keeps that last byte from being taken for an empty sixth argument.
    for (char* p = area; p < area + sizeof(area) - 1; p += std::strlen(p) + 1)
        argv.push_back(p);
    ASSERT_EQ(argv.size(), 5u);
    WipePasswordArgument(static_cast<int>(argv.size()), argv.data());
    // Explicit sizes make the comparison run past the NULs. Nine NULs follow JAN: its own
    // terminator, the seven overwritten characters of Tajne#1 and the password's terminator, so
    // the next argument keeps its place.
    EXPECT_EQ(QByteArray(area, sizeof(area)),
              QByteArray("zorv\0FAKTURA\0JAN\0\0\0\0\0\0\0\0\0-NrKomputera\0", sizeof(area)));
    // Without a password there is nothing to wipe, and nothing else is touched.
    char shortArea[] = "zorv\0FAKTURA\0JAN\0";
    char* shortArgv[] = {shortArea, shortArea + 5, shortArea + 13};
    WipePasswordArgument(3, shortArgv);
    EXPECT_EQ(QByteArray(shortArea, sizeof(shortArea)),
              QByteArray("zorv\0FAKTURA\0JAN\0", sizeof(shortArea)));
}

TEST(CommandLinePassword, TheEnvironmentGivesThePasswordAndIsCleared) {
    struct Case {
        QStringList params;
        QString expected;
    } cases[] = {
        {{"FK", "JAN"}, QStringLiteral("Z-srodowiska#1")},
        {{"FK", "JAN", "Z-linii#2"}, QStringLiteral("Z-linii#2")}, // the command line still wins
        {{"FK"}, QString()},                                       // no login, no password
    };
    for (const Case& c : cases) {
        testsupport::resetGlobals();
        // Set again for each case, because LoadCommandLine removes the variable.
        qputenv("ZORV_HASLO", "Z-srodowiska#1");
        LoadCommandLine(c.params);
        EXPECT_EQ(g().InputParams.Password, c.expected) << c.params.join(u' ').toStdString();
        EXPECT_FALSE(qEnvironmentVariableIsSet("ZORV_HASLO")) << c.params.join(u' ').toStdString();
    }
    testsupport::resetGlobals();
}

// The ini file holds passwords of other servers: only its owner may read it,
// whether the program makes it or finds it readable by others.
TEST(IniFileRights, OnlyTheOwnerReadsTheIniFile) {
    testsupport::WorkingFolder folder;
    const QString path = folder.path() + QStringLiteral("firma.ini");
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Masked to owner, group and other bits, since Qt may also report the rights of the current
    // user, which would spoil the comparison with ownerOnly.
    auto rights = [&] {
        return QFile(path).permissions() &
               (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                QFileDevice::WriteOther | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    ParamStore().WriteValue(QStringLiteral("SerwerBazy"), QStringLiteral("127.0.0.1"), KindString, ScopeIni);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(rights(), ownerOnly);
    ASSERT_TRUE(QFile(path).setPermissions(ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Goes through Ini() directly, so the narrowing of the rights is shown for this route too, not
    // just for WriteValue.
    ParamStore().Ini().setValue(QStringLiteral("E_MAIL"), QStringLiteral("HasloSMTP"),
                                QStringLiteral("Poczta#1"));
    EXPECT_EQ(rights(), ownerOnly);
}

TEST(CommandLineWords, WordsAndOptions) {
    const QSet<QChar> d{u'-', u'/'};
    EXPECT_EQ(CountDelimiters(QStringLiteral("-a 1 /b 2-"), d), 3);
    // Positions count from 1 and a run of delimiters separates only once: in --ab--cd the second
    // word, cd, starts at 7. A word that does not exist gives 0.
    EXPECT_EQ(WordPosition(2, QStringLiteral("--ab--cd"), d), 7);
    EXPECT_EQ(WordPosition(3, QStringLiteral("--ab--cd"), d), 0);
    EXPECT_EQ(ExtractWord(2, QStringLiteral("x-ab-cd"), d), QStringLiteral("ab"));
    // Names and values come out in upper case, and of the words after an option only the first is
    // its value, so def is dropped.
    EXPECT_EQ(BuildCommandLineOptions(QStringLiteral("-NrKomputera 5 /Tryb abc def")),
              QStringList({QStringLiteral("NRKOMPUTERA=5"), QStringLiteral("TRYB=ABC")}));
    // A command line ending in a dash counts that delimiter too.
    EXPECT_EQ(BuildCommandLineOptions(QStringLiteral("-A 1 -")).size(), 2);
    EXPECT_EQ(BuildCommandLineOptions(QStringLiteral("")), QStringList());
}

TEST_F(StationNumber, ProgramEndsWithTheMessagesOfARefusedNumber) {
    struct Case {
        QStringList params;
        const char* env;
        QStringList messages;
    } cases[] = {
        {{"-NrKomputera", "200"},
         nullptr,
         {"Numer komputera musi byc < 200", "Źle podany nr komputera, Program kończy działanie"}},
        {{"-NrKomputera", "abc"}, nullptr, {"Źle podany nr komputera, Program kończy działanie"}},
        {{}, "-1", {}}, // ends silently: only paths were to be configured
    };
    for (const auto& c : cases) {
        EnvGuard env(c.env);
        ScopedScriptedInteraction ui;
        // The exit code is 0 for a refused number as well, so the messages have to tell the
        // outcomes apart. ReadStationNumber reports the limit of 200; RunProgram adds the closing
        // message.
        EXPECT_EQ(RunProgram(c.params), 0);
        EXPECT_EQ(ui.messages(), c.messages) << c.params.join(u' ').toStdString();
        EXPECT_TRUE(ui.texts(ScriptedInteraction::Kind::Modal).isEmpty()); // no login was shown
    }
}

TEST(DatabasePathWindow, StoresTheFiveSettingsOrEndsOnAnEmptyFileName) {
    // Not based on the StationNumber fixture, whose configured path would keep the window closed.
    testsupport::resetGlobals();
    testsupport::WorkingFolder folder;
    {
        // No database path: the window is shown; its file name defaults to ZORV.GDB.
        ScopedScriptedInteraction ui;
        QString shownFile;
        // Runs in place of the user while the window is open. The cast relies on the path window
        // being the next modal one.
        ui.answerModal([&](QDialog& d) {
            auto& w = static_cast<TfmInicPthBaza&>(d);
            shownFile = w.edBaza->text();
            w.edSerwer->setText(QString());
            w.edSciezka->setText(folder.path() + QStringLiteral("baza/"));
            w.BitBtn1Click();
            return w.result();
        });
        LoadCommandLine({"-NrKomputera", "4"});
        EXPECT_TRUE(ReadStationNumber());
        EXPECT_EQ(shownFile, QStringLiteral("ZORV.GDB"));
        EXPECT_TRUE(g().FirstRunFlag);
        EXPECT_TRUE(QDir(folder.path() + QStringLiteral("baza")).exists());
        EXPECT_EQ(ParamStore().ReadIniString(QStringLiteral("SciezkaDoBazy"), {}),
                  folder.path() + QStringLiteral("baza/"));
        EXPECT_EQ(ParamStore().ReadIniString(QStringLiteral("BazaSQL"), {}), QStringLiteral("ZORV.GDB"));
    }
    {
        // The block above stored a path; it has to be blanked or the window would not open again.
        ParamStore().WriteValue(QStringLiteral("SciezkaDoBazy"), QString(), KindString, ScopeIni);
        ScopedScriptedInteraction ui;
        ui.answerModal([&](QDialog& d) {
            auto& w = static_cast<TfmInicPthBaza&>(d);
            // Two spaces count as no file name, which makes the program end.
            w.edBaza->setText(QStringLiteral("  "));
            w.BitBtn1Click();
            return w.result();
        });
        EXPECT_EQ(RunProgram({"-NrKomputera", "4"}), 0);
        EXPECT_TRUE(g().TerminateRequested);
        EXPECT_EQ(ui.texts(ScriptedInteraction::Kind::Modal).size(), 1); // the path window only, no login
    }
    testsupport::resetGlobals();
}

} // namespace
