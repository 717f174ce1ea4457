/*
 * Holds the process-wide choice of who talks to the user. An installed implementation wins over
 * the default, and with neither a log-only one answers, so callers always get a usable object.
 */
#include "base/interaction/Interaction.h"

#include <QtDebug>

namespace core {

namespace {

// Both are borrowed pointers, so an implementation must be uninstalled before it is destroyed.
Interaction* g_current = nullptr;
Interaction* g_default = nullptr;

// No dialogs at all: what a process without a user interface gets.
class LogOnlyInteraction : public Interaction {
public:
    void message(const QString& text, const QString& caption, MsgIcon) override {
        qWarning().noquote() << caption << text;
    }
    Answer question(const QString& text, const QString& caption, const QList<Answer>&, Answer,
                    Answer escapeAnswer) override {
        qWarning().noquote() << caption << text;
        // Nobody can answer here, so the escape answer is taken; confirm() therefore gives false.
        return escapeAnswer;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    int choice(const QString& caption, const QString& text, const QStringList&, int escapeAnswer) override {
        qWarning().noquote() << caption << text;
        return escapeAnswer;
    }
    void waitOpen(const QString&) override {}
    void waitSetText(const QString&) override {}
    void waitClose() override {}
    void viewText(const QString&, const QString&) override {}
    // 0 equals QDialog::Rejected, so callers see a cancelled dialog that was never shown.
    int execModal(QDialog&) override { return 0; }
};

} // namespace

Interaction& interaction() {
    if (g_current) return *g_current;
    if (g_default) return *g_default;
    static LogOnlyInteraction logOnly;
    return logOnly;
}

void setInteraction(Interaction* ui) {
    g_current = ui;
}

void setDefaultInteraction(Interaction* ui) {
    g_default = ui;
}

} // namespace core
