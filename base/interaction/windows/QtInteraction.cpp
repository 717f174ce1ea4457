/*
 * Shows the program's messages, questions, input boxes and modal windows as real Qt dialogs, and
 * keeps one waiting note for long work. Each dialog first puts the note aside and picks a parent
 * that isn't the note, then blocks until it is answered. The note is counted: nested opens share
 * one window, and it closes with the last matching close. Opening the note or updating it runs the
 * event loop, so other slots can run inside those calls.
 */
#include "base/interaction/windows/QtInteraction.h"

#include "base/interaction/windows/WindowFit.h"

#include <QApplication>

#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace core {

namespace {
QMessageBox::StandardButton toButton(Answer a) {
    switch (a) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Abort:
        return QMessageBox::Abort;
    case Answer::Retry:
        return QMessageBox::Retry;
    case Answer::Ignore:
        return QMessageBox::Ignore;
    case Answer::All:
    // Both answers share one Qt button, and fromButton turns it back into YesToAll; a caller that
    // offers All has to test for YesToAll.
    case Answer::YesToAll:
        return QMessageBox::YesToAll;
    case Answer::NoToAll:
        return QMessageBox::NoToAll;
    case Answer::None:
        break;
    }
    return QMessageBox::NoButton;
}

Answer fromButton(int b) {
    switch (b) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    case QMessageBox::YesToAll:
        return Answer::YesToAll;
    case QMessageBox::NoToAll:
        return Answer::NoToAll;
    default:
        // None tells question() that no known button was pressed, and it then gives the escape
        // answer.
        return Answer::None;
    }
}

QString appCaption(const QString& caption) {
    return caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
}
} // namespace

// The waiting note lies above every window: while the program asks or
// reports something it steps aside, so that nothing covers the dialog's
// buttons, and comes back when the dialog is answered.
class QtInteraction::WaitAside {
public:
    explicit WaitAside(QtInteraction& ui) : ui_(ui) {
        // With nested dialogs the inner object finds the note already hidden and remembers
        // nothing, so only the outermost one brings it back.
        if (ui_.wait_ && ui_.wait_->isVisible()) {
            hidden_ = ui_.wait_;
            hidden_->hide();
        }
    }
    ~WaitAside() {
        // The depth is checked because the work may have ended while the dialog was open; a note
        // that is no longer wanted must not reappear.
        if (hidden_ && ui_.waitDepth_ > 0) hidden_->show();
    }
    WaitAside(const WaitAside&) = delete;
    WaitAside& operator=(const WaitAside&) = delete;

private:
    QtInteraction& ui_;
    // A guarded pointer, since the note deletes itself on closing and may be gone before the
    // dialog is answered.
    QPointer<QWidget> hidden_;
};

QWidget* QtInteraction::dialogParent() const {
    QWidget* active = QApplication::activeWindow();
    // The note is refused as a parent: it deletes itself when closed and would take a child dialog
    // with it, even one living on the stack.
    return active && active == wait_ ? nullptr : active;
}

bool QtInteraction::waitShown() const {
    return wait_ && wait_->isVisible();
}

void QtInteraction::message(const QString& text, const QString& caption, MsgIcon icon) {
    WaitAside aside(*this);
    QMessageBox box(dialogParent());
    box.setWindowTitle(appCaption(caption));
    box.setText(text);
    switch (icon) {
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::None:
        break;
    }
    box.exec();
}

Answer QtInteraction::question(const QString& text, const QString& caption, const QList<Answer>& buttons,
                               Answer defaultAnswer, Answer escapeAnswer) {
    WaitAside aside(*this);
    QMessageBox box(dialogParent());
    box.setWindowTitle(appCaption(caption));
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    QMessageBox::StandardButtons set;
    // The buttons are merged into a set of flags, so their order in the list is lost and Qt
    // arranges them by its platform rules.
    for (Answer a : buttons)
        set |= toButton(a);
    box.setStandardButtons(set);
    if (defaultAnswer != Answer::None) box.setDefaultButton(toButton(defaultAnswer));
    if (escapeAnswer != Answer::None) box.setEscapeButton(toButton(escapeAnswer));
    int r = box.exec();
    Answer a = fromButton(r);
    return a == Answer::None ? escapeAnswer : a;
}

std::optional<QString> QtInteraction::inputBox(const QString& caption, const QString& prompt,
                                               const QString& defaultValue) {
    WaitAside aside(*this);
    bool ok = false;
    QString v = QInputDialog::getText(dialogParent(), caption, prompt, QLineEdit::Normal, defaultValue, &ok);
    // Only Cancel or closing gives nullopt; OK on an empty field gives an empty string, which
    // callers must tell apart.
    if (!ok) return std::nullopt;
    return v;
}

std::optional<QString> QtInteraction::passwordBox(const QString& caption, const QString& prompt) {
    WaitAside aside(*this);
    bool ok = false;
    QString v = QInputDialog::getText(dialogParent(), caption, prompt, QLineEdit::Password, QString(), &ok);
    if (!ok) return std::nullopt;
    return v;
}

int QtInteraction::choice(const QString& caption, const QString& text, const QStringList& buttons,
                          int escapeAnswer) {
    WaitAside aside(*this);
    QMessageBox box(dialogParent());
    box.setWindowTitle(appCaption(caption));
    box.setText(text);
    QList<QPushButton*> pushed;
    for (const QString& b : buttons)
        pushed << box.addButton(b, QMessageBox::ActionRole);
    // The button of the answer that closing gives has the focus; Escape gives that answer too.
    if (escapeAnswer >= 0 && escapeAnswer < pushed.size()) {
        box.setDefaultButton(pushed[escapeAnswer]);
        box.setEscapeButton(pushed[escapeAnswer]);
    }
    box.exec();
    // For custom buttons the result of exec() is no index, so the clicked button is looked up in
    // the order of adding. With three buttons and escapeAnswer 2, Escape counts as a click on the
    // third and gives 2; if no button is found, indexOf gives -1 and escapeAnswer is returned.
    int idx = static_cast<int>(pushed.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    return idx < 0 ? escapeAnswer : idx;
}

void QtInteraction::waitOpen(const QString& text) {
    // The depth grows on every call, also when the window exists. A new window is built for the
    // first open, or when the old one has gone while work is still nested; otherwise only the text
    // changes, and the outer text isn't restored later.
    if (waitDepth_++ == 0 || !wait_) {
        auto* w = new QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // Closing frees the window along with its labels and bar, so waitClose() needs no delete.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle(QStringLiteral("Zaczekaj"));
        auto* lay = new QVBoxLayout(w);
        auto* title = new QLabel(QStringLiteral("Zaczekaj"), w);
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        lay->addWidget(title);
        waitLabel_ = new QLabel(text, w);
        lay->addWidget(waitLabel_);
        // The bar appears with the first report of progress.
        waitBar_ = new QProgressBar(w);
        waitBar_->hide();
        lay->addWidget(waitBar_);
        w->setMinimumWidth(320);
        w->show();
        wait_ = w;
    } else if (waitLabel_) {
        waitLabel_->setText(text);
    }
    processEvents();
}

void QtInteraction::waitSetText(const QString& text) {
    if (waitLabel_) waitLabel_->setText(text);
    processEvents();
}

void QtInteraction::waitProgress(int done, int total) {
    if (!waitBar_) return;
    // A range of 0 to 0 is Qt's busy bar, which is what a total of 0 or less gives. Otherwise done
    // is held within the range: 12 of 10 shows as 10 of 10.
    waitBar_->setRange(0, std::max(total, 0));
    waitBar_->setValue(total > 0 ? std::clamp(done, 0, total) : 0);
    waitBar_->show();
    processEvents();
}

void QtInteraction::waitClose() {
    // Stops at zero, so a surplus close can't upset the count for the next open. After two opens
    // the first close leaves the note standing.
    if (waitDepth_ > 0) --waitDepth_;
    if (waitDepth_ == 0 && wait_) wait_->close();
}

void QtInteraction::viewText(const QString& title, const QString& text) {
    WaitAside aside(*this);
    QDialog dlg(dialogParent());
    dlg.setWindowTitle(title);
    auto* lay = new QVBoxLayout(&dlg);
    auto* edit = new QPlainTextEdit(&dlg);
    edit->setReadOnly(true);
    // Set as plain text, so markup in a file is shown as it is written and not rendered.
    edit->setPlainText(text);
    lay->addWidget(edit);
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Close, &dlg);
    // The Close button has the reject role and only emits a signal; without this connection it
    // wouldn't end the dialog.
    QObject::connect(bb, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    lay->addWidget(bb);
    dlg.resize(700, 500);
    dlg.exec();
}

int QtInteraction::execModal(QDialog& dialog) {
    WaitAside aside(*this);
    const QRect room = ScreenRoom(&dialog);
    // The size has to be settled before exec(), which blocks until the dialog is finished.
    ScrollWhenTooLarge(&dialog, room.size(),
                       QSize(0, dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight)));
    return dialog.exec();
}

void QtInteraction::processEvents() {
    QApplication::processEvents();
}

void QtInteraction::beep() {
    QApplication::beep();
}

void InstallQtInteraction() {
    // Static, because setDefaultInteraction() keeps only the pointer. As the default it still
    // gives way to anything installed by setInteraction().
    static QtInteraction qt;
    setDefaultInteraction(&qt);
}

} // namespace core
