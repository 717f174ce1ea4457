#pragma once
// "Edycja ": the text of a definition row's stored procedure, its skeleton
// and the run of the script.

#include <QDialog>

class QPlainTextEdit;

namespace statements {

class TfmWprMemo : public QDialog {
public:
    TfmWprMemo(const QString& type, int key, QWidget* parent = nullptr);
    ~TfmWprMemo() override;

    static void Pokaz(const QString& type, int key);

    void InitSkeleton();
    void Confirm();

private:
    QString type_;
    int key_ = 0;
    int lp_ = 0;
    QString name_;
    QPlainTextEdit* memo_ = nullptr;
};

} // namespace statements
