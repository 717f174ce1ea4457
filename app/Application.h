#pragma once
// The application object of the program and of the tests: the net under every
// event handler. An error that leaves a slot, a show handler or a timer is
// shown with the server's text, written to the error log, and the program
// goes on; nothing but the operator ends it. Handlers that roll back a unit of
// work keep their own catches: this only catches what they let through.
// It also carries the keyboard and mouse rules every window shares
// (platform/widgets/WindowRules.h).

#include <QApplication>

namespace core {

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the text of an error that no handler caught and writes it to T_ERROR
// (operation: where it happened); never throws.
void ReportUnhandledError(const QString& where, const QString& text);

} // namespace core
