#pragma once
// "Edytor": the small word processor of the text templates (MTEKSTY, by
// TemplateNumber and, for signature blocks, the document kind's type code) and
// of a contractor's cooperation contract (PickListQuery "UMOWY_RR",
// TemplateNumber = the contractor's code): a new contract starts from template
// 24 with its tokens filled from the contractor's card.

#include <QDialog>

class QComboBox;
class QFontComboBox;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

namespace ui {

class RtfFormatBar;

class TfmEdytorRTF : public QDialog {
    Q_OBJECT
public:
    explicit TfmEdytorRTF(QWidget* parent = nullptr);
    // Shows the editor modally on a fresh instance for the globals the caller set.
    static void Pokaz();

    QTextEdit* Editor() const { return editor_; }
    const QString& typeCode() const { return typeCode_; }
    bool contractMode() const { return contract_; }
    QToolButton* boldButton() const;
    QMenu* colorMenu() const;
    QMenu* backgroundMenu() const;

    // "&Zapisz".
    void SaveClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void loadTemplate();
    void loadContract();
    void toggle(int which);

    QTextEdit* editor_;
    RtfFormatBar* bar_;
    QString typeCode_;
    bool contract_ = false;
};

// "Zbiór z parametrami": a template's text edited as plain lines, stored when the window closes.
class TfmParRtf : public QDialog {
    Q_OBJECT
public:
    explicit TfmParRtf(QWidget* parent = nullptr);
    static void Pokaz();
    QPlainTextEdit* Memo1() const { return memo_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    QPlainTextEdit* memo_;
};

} // namespace ui
