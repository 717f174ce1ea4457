#pragma once
#include "base/interaction/Interaction.h"

#include <QPointer>

class QLabel;
class QProgressBar;
class QWidget;

namespace core {

// Real dialogs on the user-interface thread.
class QtInteraction : public Interaction {
public:
    void message(const QString& text, const QString& caption, MsgIcon icon) override;
    Answer question(const QString& text, const QString& caption, const QList<Answer>& buttons,
                    Answer defaultAnswer, Answer escapeAnswer) override;
    std::optional<QString> inputBox(const QString& caption, const QString& prompt,
                                    const QString& defaultValue) override;
    std::optional<QString> passwordBox(const QString& caption, const QString& prompt) override;
    int choice(const QString& caption, const QString& text, const QStringList& buttons,
               int escapeAnswer) override;
    void waitOpen(const QString& text) override;
    void waitSetText(const QString& text) override;
    void waitProgress(int done, int total) override;
    void waitClose() override;
    void viewText(const QString& title, const QString& text) override;
    int execModal(QDialog& dialog) override;
    void processEvents() override;
    void beep() override;
    // Whether the waiting note is on the screen now.
    bool waitShown() const;

private:
    class WaitAside;
    // The window a dialog belongs to: the active one, never the waiting note.
    QWidget* dialogParent() const;
    QPointer<QWidget> wait_;
    QPointer<QLabel> waitLabel_;
    QPointer<QProgressBar> waitBar_;
    int waitDepth_ = 0;
};

// Makes real dialogs the process's default interaction (the program and the
// test programs call it once QApplication exists).
void InstallQtInteraction();

} // namespace core
