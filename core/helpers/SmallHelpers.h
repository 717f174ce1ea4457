#pragma once
// Small window and system helpers: colour codes, number prompts, idle time
// measured from the application's own input events, a responsive delay,
// starting another program, the machine's name and address.

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace core {

// Procedures that do nothing; callers rely on nothing.
void EmptyProcedure();
void EmptyHookA();
void EmptyHookB();
void EmptyHookC();

// A user-chosen colour code (1 aqua, 2 black, ... 18 yellow); any other is white.
QColor ColorFromCode(int code);
// The hints of a database navigator's ten buttons, in button order.
const QStringList& NavigatorHints();

// A one-line input box with the current value; blanks are removed from the
// answer and a text that is no integer is asked again. False when cancelled.
bool AskInteger(const QString& caption, const QString& prompt, qint64& value);
// The same for a number; a text that is no number gives 0.
bool AskFloat(const QString& caption, const QString& prompt, double& value);
// "Nie ma zbioru " + name when the file does not exist (answers true), else false.
bool FileMissingMessage(const QString& fileName);

// Watches the application's keyboard and mouse input.
class InputIdleTracker : public QObject {
public:
    using Clock = std::function<qint64()>; // milliseconds
    explicit InputIdleTracker(Clock clock = {});
    ~InputIdleTracker() override;
    // Whole seconds since the last input (or since the tracker started).
    int idleSeconds() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Clock clock_;
    qint64 lastInput_ = 0;
};
// Whole seconds since the last keyboard or mouse input of the application;
// the first call starts the watch.
int IdleSeconds();

// Waits while the window keeps processing its events.
void DelayWithMessages(int milliseconds);

// The program and its arguments of a command line, split as a shell would
// quote but never interpreted by one.
QStringList SplitCommandLine(const QString& commandLine);
// Starts the program of a command line ("SW_SHOW" or "SW_MINIMIZE"; any other
// mode does nothing). False when nothing was started.
bool RunProgram(const QString& commandLine, const QString& showMode);

QString LocalIpAddress(); // "0.0.0.0" on any error
QString LocalHostName();  // empty on any error

// The text occurs in the chosen bank-export format code; false for an empty text.
bool IsBankExportFormat(const QString& codes);

// Deletes every file of the folder whose name begins with the prefix; failures are ignored.
void DeleteFilesByMask(const QString& folder, const QString& prefix);

} // namespace core
