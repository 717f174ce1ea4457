// Command line, options and the workstation number.
#include "core/globals/Globals.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/params/Param.h"
#include "core/startup/CommandLine.h"
#include "app/Startup.h"
#include "core/windows/fInicPthBaza.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace core;

namespace {

struct EnvGuard {
    explicit EnvGuard(const char* value) {
        if (value) qputenv("NrKomputera", value);
        else qunsetenv("NrKomputera");
    }
    ~EnvGuard() { qunsetenv("NrKomputera"); }
};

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
    const std::optional<QString> cancel;
    struct Case {
        QStringList params;
        const char* env;
        std::vector<std::optional<QString>> input; // answers of the input box, when asked
        bool accepted;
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
        const QString label = c.params.join(u' ') + QStringLiteral(" env=") + QString::fromLatin1(c.env ? c.env : "-");
        EnvGuard env(c.env);
        ScopedScriptedInteraction ui;
        for (const auto& a : c.input) ui.answerInput(a);
        ParamStore().StationNumber = 0;
        LoadCommandLine(c.params);
        EXPECT_EQ(ReadStationNumber(), c.accepted) << label.toStdString();
        if (c.accepted) {
            EXPECT_EQ(ParamStore().StationNumber, c.station) << label.toStdString();
        }
        EXPECT_EQ(ui.messages(), c.messages) << label.toStdString();
        EXPECT_EQ(!ui.texts(ScriptedInteraction::Kind::Input).isEmpty(), c.asked) << label.toStdString();
        if (c.asked) {
            EXPECT_EQ(ui.texts(ScriptedInteraction::Kind::Input).first(), QStringLiteral("Podaj numer komputera"));
        }
    }
}

TEST_F(StationNumber, PositionalParametersFillTheInputRecord) {
    LoadCommandLine({"FAKTURA", "JAN", "tajne", "p4", "p5", "p6", "p7"});
    const TParamWejProg& in = g().InputParams;
    EXPECT_EQ(in.Mode, QStringLiteral("FAKTURA"));
    EXPECT_EQ(in.UserName, QStringLiteral("JAN"));
    EXPECT_EQ(in.Password, QStringLiteral("tajne"));
    EXPECT_EQ(in.Param6, QStringLiteral("p6"));
    EXPECT_EQ(g().JoinedCommandLine, QStringLiteral("FAKTURA JAN tajne p4 p5 p6 p7"));
    LoadCommandLine({"X"});
    EXPECT_TRUE(g().InputParams.UserName.isEmpty()); // cleared before the copy
}

TEST(CommandLineWords, WordsAndOptions) {
    const QSet<QChar> d{u'-', u'/'};
    EXPECT_EQ(CountDelimiters(QStringLiteral("-a 1 /b 2-"), d), 3);
    EXPECT_EQ(WordPosition(2, QStringLiteral("--ab--cd"), d), 7);
    EXPECT_EQ(WordPosition(3, QStringLiteral("--ab--cd"), d), 0);
    EXPECT_EQ(ExtractWord(2, QStringLiteral("x-ab-cd"), d), QStringLiteral("ab"));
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
        {{"-NrKomputera", "200"}, nullptr,
         {"Numer komputera musi byc < 200", "Źle podany nr komputera, Program kończy działanie"}},
        {{"-NrKomputera", "abc"}, nullptr, {"Źle podany nr komputera, Program kończy działanie"}},
        {{}, "-1", {}}, // ends silently: only paths were to be configured
    };
    for (const auto& c : cases) {
        EnvGuard env(c.env);
        ScopedScriptedInteraction ui;
        EXPECT_EQ(RunProgram(c.params), 0);
        EXPECT_EQ(ui.messages(), c.messages) << c.params.join(u' ').toStdString();
        EXPECT_TRUE(ui.texts(ScriptedInteraction::Kind::Modal).isEmpty()); // no login was shown
    }
}

TEST(DatabasePathWindow, StoresTheFiveSettingsOrEndsOnAnEmptyFileName) {
    testsupport::resetGlobals();
    testsupport::WorkingFolder folder;
    {
        // No database path: the window is shown; its file name defaults to ZORV.GDB.
        ScopedScriptedInteraction ui;
        QString shownFile;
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
        EXPECT_EQ(ParamStore().ReadIniString(QStringLiteral("SciezkaDoBazy"), {}), folder.path() + QStringLiteral("baza/"));
        EXPECT_EQ(ParamStore().ReadIniString(QStringLiteral("BazaSQL"), {}), QStringLiteral("ZORV.GDB"));
    }
    {
        ParamStore().WriteValue(QStringLiteral("SciezkaDoBazy"), QString(), KindString, ScopeIni);
        ScopedScriptedInteraction ui;
        ui.answerModal([&](QDialog& d) {
            auto& w = static_cast<TfmInicPthBaza&>(d);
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
