/*
 * Stands in for the user: calls are written to a log, and those that need an answer take the next
 * one from a reply queue. Such a call logs first, then uses the reply if its variant type fits,
 * and otherwise falls back to a fixed result. Scopes install themselves as the current interaction
 * and hand it back to an older living scope when they end.
 */
#include "base/interaction/windows/ScriptedInteraction.h"

#include "base/interaction/windows/WindowFit.h"

#include <QDialog>
#include <QStyle>

#include <algorithm>

namespace core {

namespace {
// Living scopes in order of creation, so the last element is the one to install. There is no lock:
// create and destroy scopes on one thread.
std::vector<ScopedScriptedInteraction*>& liveScopes() {
    static std::vector<ScopedScriptedInteraction*> scopes;
    return scopes;
}
} // namespace

ScopedScriptedInteraction::ScopedScriptedInteraction() {
    liveScopes().push_back(this);
    setInteraction(this);
}

ScopedScriptedInteraction::~ScopedScriptedInteraction() {
    auto& scopes = liveScopes();
    // Removed by identity, not popped, because scopes need not end in reverse order. With A and B
    // alive, ending A leaves B installed, while ending B first brings A back.
    scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
    setInteraction(scopes.empty() ? nullptr : scopes.back());
}

// All kinds of question share one queue, and the reply is gone even when its type does not fit the
// caller. After answerChoice(2), a question() uses up the 2 and returns its default answer.
std::optional<ScriptedInteraction::Reply> ScriptedInteraction::take() {
    if (replies_.empty()) return std::nullopt;
    Reply r = std::move(replies_.front());
    replies_.pop_front();
    return r;
}

QStringList ScriptedInteraction::messages() const {
    return texts(Kind::Message);
}

QStringList ScriptedInteraction::texts(Kind kind) const {
    QStringList out;
    for (const auto& e : log_)
        if (e.kind == kind) out << e.text;
    return out;
}

bool ScriptedInteraction::shown(const QString& text) const {
    for (const auto& e : log_)
        if (e.text == text) return true;
    return false;
}

void ScriptedInteraction::message(const QString& text, const QString& caption, MsgIcon) {
    log_.push_back({Kind::Message, caption, text});
}

Answer ScriptedInteraction::question(const QString& text, const QString& caption, const QList<Answer>&,
                                     Answer defaultAnswer, Answer) {
    log_.push_back({Kind::Question, caption, text});
    auto r = take();
    if (r && std::holds_alternative<Answer>(*r)) return std::get<Answer>(*r);
    return defaultAnswer;
}

std::optional<QString> ScriptedInteraction::inputBox(const QString& caption, const QString& prompt,
                                                     const QString& defaultValue) {
    log_.push_back({Kind::Input, caption, prompt});
    auto r = take();
    // An empty queue gives the default text, but a queued nullopt is a reply of its own and is
    // returned as nullopt.
    if (r && std::holds_alternative<std::optional<QString>>(*r)) return std::get<std::optional<QString>>(*r);
    return defaultValue;
}

int ScriptedInteraction::choice(const QString& caption, const QString& text, const QStringList&,
                                int escapeAnswer) {
    log_.push_back({Kind::Choice, caption, text});
    auto r = take();
    if (r && std::holds_alternative<int>(*r)) return std::get<int>(*r);
    // Falls back to the escape answer, where question() falls back to the default one.
    return escapeAnswer;
}

void ScriptedInteraction::waitOpen(const QString& text) {
    ++waitDepth_;
    log_.push_back({Kind::WaitOpen, QStringLiteral("Zaczekaj"), text});
}

void ScriptedInteraction::waitSetText(const QString& text) {
    log_.push_back({Kind::WaitText, {}, text});
}

void ScriptedInteraction::waitProgress(int done, int total) {
    log_.push_back({Kind::WaitProgress, {}, QString::number(done) + u'/' + QString::number(total)});
}

void ScriptedInteraction::waitClose() {
    // A close without an open leaves the depth at zero, yet it is still logged. clear() does not
    // reset the depth.
    if (waitDepth_ > 0) --waitDepth_;
    log_.push_back({Kind::WaitClose, {}, {}});
}

void ScriptedInteraction::viewText(const QString& title, const QString& text) {
    log_.push_back({Kind::ViewText, title, text});
}

int ScriptedInteraction::execModal(QDialog& dialog) {
    // The object name is stored as the text, so shown() finds a dialog by it. Logging before the
    // script runs puts the dialog ahead of whatever the script causes to be logged.
    log_.push_back({Kind::Modal, dialog.windowTitle(), dialog.objectName()});
    // Shaped as the real dialog would be on the screen.
    ScrollWhenTooLarge(&dialog, ScreenRoom(&dialog).size(),
                       QSize(0, dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight)));
    // The script leaves the queue before it runs, so questions raised inside it get the replies
    // queued after it. It receives the dialog without exec() being called, and its result becomes
    // the dialog's result.
    auto r = take();
    if (r && std::holds_alternative<ModalScript>(*r)) return std::get<ModalScript>(*r)(dialog);
    return QDialog::Rejected;
}

} // namespace core
