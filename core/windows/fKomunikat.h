#pragma once
// "KOMUNIKAT": the administrator's message to a user (the two text lines of
// the version row), shown by the idle timer of the central module.

#include <QDialog>

class QPlainTextEdit;

namespace admin {

class TfmKomunikat : public QDialog {
    Q_OBJECT
public:
    explicit TfmKomunikat(QWidget* parent = nullptr);
    // Shows the message modally; its lines go into the memo.
    static void Pokaz(const QString& text);
    void FormShow(const QString& text);
    QPlainTextEdit* Memo1 = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

} // namespace admin
