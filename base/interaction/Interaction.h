#pragma once
// Every message box, question, input box, choice, waiting note and modal
// window of the system goes through this interface. The Qt implementation
// shows real dialogs; the scripted one (tests) answers from a queue and
// records every text it was shown.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;

namespace core {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class Answer { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore, All, YesToAll, NoToAll };

class Interaction {
public:
    virtual ~Interaction() = default;

    // A plain message box.
    virtual void message(const QString& text, const QString& caption = {}, MsgIcon icon = MsgIcon::None) = 0;
    // A question with the given buttons; answers the button pressed (Escape gives escapeAnswer).
    virtual Answer question(const QString& text, const QString& caption, const QList<Answer>& buttons,
                            Answer defaultAnswer, Answer escapeAnswer) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString& caption, const QString& prompt,
                                            const QString& defaultValue) = 0;
    // An input box whose text is masked (a password); nullopt when cancelled.
    // The scripted form answers it like an input box.
    virtual std::optional<QString> passwordBox(const QString& caption, const QString& prompt) {
        return inputBox(caption, prompt, QString());
    }
    // A question with captioned buttons; answers the 0-based index of the button, or escapeAnswer.
    virtual int choice(const QString& caption, const QString& text, const QStringList& buttons,
                       int escapeAnswer) = 0;
    // The waiting note ("Zaczekaj") shown around long work.
    virtual void waitOpen(const QString& text) = 0;
    virtual void waitSetText(const QString& text) = 0;
    // How far the work of the open note has come: done of total steps, a
    // busy bar while total is 0 (steps that cannot be counted ahead).
    virtual void waitProgress(int done, int total) {
        (void)done;
        (void)total;
    }
    virtual void waitClose() = 0;
    // Shows a text (a file's content) in the text viewer, modally.
    virtual void viewText(const QString& title, const QString& text) = 0;
    // Shows a window modally; answers its QDialog result code.
    virtual int execModal(QDialog& dialog) = 0;
    // Lets the screen repaint during long work.
    virtual void processEvents() {}
    // The system's warning sound.
    virtual void beep() {}
    // Convenience forms.
    bool confirm(const QString& text, const QString& caption = {}) {
        return question(text, caption, {Answer::Yes, Answer::No}, Answer::Yes, Answer::No) == Answer::Yes;
    }
};

// The process-wide interaction: the one installed by setInteraction, else the
// default. The program and the test programs make the Qt dialogs the default
// (InstallQtInteraction of the windows layer); without one (command-line tools,
// benchmarks) messages go to the log and questions take their escape answer.
Interaction& interaction();
// Installs another implementation (tests); the caller keeps ownership. nullptr restores the default.
void setInteraction(Interaction* ui);
// Sets the default implementation; the caller keeps ownership.
void setDefaultInteraction(Interaction* ui);

// RAII form of the waiting note.
class WaitNote {
public:
    explicit WaitNote(const QString& text, bool show = true) : shown_(show) {
        if (shown_) interaction().waitOpen(text);
    }
    ~WaitNote() { close(); }
    void setText(const QString& t) {
        if (shown_) interaction().waitSetText(t);
    }
    void setProgress(int done, int total) {
        if (shown_) interaction().waitProgress(done, total);
    }
    void close() {
        if (shown_) interaction().waitClose();
        shown_ = false;
    }
    WaitNote(const WaitNote&) = delete;
    WaitNote& operator=(const WaitNote&) = delete;

private:
    bool shown_;
};

} // namespace core
