#pragma once
// Interaction for tests: answers come from a queue, every text shown is recorded.

#include "base/interaction/Interaction.h"

#include <deque>
#include <variant>
#include <vector>

namespace core {

class ScriptedInteraction : public Interaction {
public:
    enum class Kind {
        Message,
        Question,
        Input,
        Choice,
        WaitOpen,
        WaitText,
        WaitProgress,
        WaitClose,
        ViewText,
        Modal
    };
    struct Entry {
        Kind kind;
        QString caption;
        QString text;
    };
    using ModalScript = std::function<int(QDialog&)>;
    using Reply = std::variant<Answer, std::optional<QString>, int, ModalScript>;

    // Queued answers, taken in order by the next question, input, choice or modal window.
    void answer(Answer a) { replies_.push_back(a); }
    void answerInput(std::optional<QString> text) { replies_.push_back(std::move(text)); }
    void answerChoice(int index) { replies_.push_back(index); }
    void answerModal(ModalScript script) { replies_.push_back(std::move(script)); }

    const std::vector<Entry>& log() const { return log_; }
    void clear() {
        log_.clear();
        replies_.clear();
    }
    // Texts of the message boxes shown, in order.
    QStringList messages() const;
    // Every recorded text of the given kind.
    QStringList texts(Kind kind) const;
    bool shown(const QString& text) const; // any entry whose text equals text
    int pendingReplies() const { return static_cast<int>(replies_.size()); }
    int waitDepth() const { return waitDepth_; }

    void message(const QString& text, const QString& caption, MsgIcon icon) override;
    Answer question(const QString& text, const QString& caption, const QList<Answer>& buttons,
                    Answer defaultAnswer, Answer escapeAnswer) override;
    std::optional<QString> inputBox(const QString& caption, const QString& prompt,
                                    const QString& defaultValue) override;
    int choice(const QString& caption, const QString& text, const QStringList& buttons,
               int escapeAnswer) override;
    void waitOpen(const QString& text) override;
    void waitSetText(const QString& text) override;
    // Recorded as the text "done/total".
    void waitProgress(int done, int total) override;
    void waitClose() override;
    void viewText(const QString& title, const QString& text) override;
    int execModal(QDialog& dialog) override;

private:
    std::optional<Reply> take();
    std::vector<Entry> log_;
    std::deque<Reply> replies_;
    int waitDepth_ = 0;
};

// Installs a scripted interaction for the life of the object.
// Installed while it lives. Scopes nest: when one ends, the latest of those
// still alive is installed again (a test's own scope outlives the one a
// database built on first use opens and closes inside it).
class ScopedScriptedInteraction : public ScriptedInteraction {
public:
    ScopedScriptedInteraction();
    ~ScopedScriptedInteraction() override;
};

} // namespace core
