/*
 * Edits the script of a definition row's stored procedure in a modal dialog. The constructor loads
 * the present source and the row's number by key, InitSkeleton replaces the text with a generated
 * frame, and Confirm hands the text to SaveProcedureScript. The number read at the start goes into
 * the skeleton's name, and that name is passed on when saving. Database errors are shown as
 * messages, other exceptions go on to the caller.
 */
#include "statements/windows/fWprMemo.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/ErrorTexts.h"
#include "platform/widgets/Buttons.h"
#include "statements/engine/StatementDefinitions.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace statements {

TfmWprMemo::TfmWprMemo(const QString& type, int key, QWidget* parent)
    : QDialog(parent), type_(type), key_(key) {
    setObjectName(QStringLiteral("TfmWprMemo"));
    setWindowTitle(QStringLiteral("Edycja "));
    auto* layout = new QVBoxLayout(this);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    // These names are hint text only: nothing in the dialog checks or inserts them, so the list
    // has to be kept in step with the accepted parameters by hand.
    memo_->setToolTip(QStringList{QStringLiteral("Instrukcje typu SELECT "),
                                  QStringLiteral("Dostepne parametry:"),
                                  QStringLiteral(":PD1"),
                                  QStringLiteral(":PD2"),
                                  QStringLiteral(":ROKMC"),
                                  QStringLiteral(":PROK1"),
                                  QStringLiteral(":PROK2"),
                                  QStringLiteral(":REJ"),
                                  QStringLiteral(":SREJ"),
                                  QStringLiteral(":ZREJ"),
                                  QStringLiteral(":LREJS"),
                                  QStringLiteral(":LREJZ"),
                                  QStringLiteral(":LREJK"),
                                  QStringLiteral(":LREJW"),
                                  QStringLiteral(":LKONTR"),
                                  QStringLiteral(":LTRASY"),
                                  QStringLiteral(":MAG"),
                                  QStringLiteral(":KIER"),
                                  QStringLiteral(":LMAG"),
                                  QStringLiteral(":LKIER"),
                                  QStringLiteral(":LGRAS"),
                                  QStringLiteral(":LREGION"),
                                  QStringLiteral(":LKD"),
                                  QStringLiteral(":TEKST")}
                          .join(u'\n'));
    layout->addWidget(memo_, 1);
    auto* skeleton = widgets::button(this, QStringLiteral("Incjuj szkielet"), "btnSzkielet");
    auto* confirm = widgets::button(this, QStringLiteral("&Zatwierdź zmiany"), "btnZatwierdz");
    auto* close = widgets::button(this, QStringLiteral("&Zamknij okno"), "btnZamknij");
    layout->addLayout(widgets::buttonRow({skeleton, confirm, close}));
    connect(skeleton, &QPushButton::clicked, this, [this] { InitSkeleton(); });
    connect(confirm, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    try {
        // Without a stored source the editor stays empty and lp_ stays 0, so InitSkeleton then
        // forms its name from 0. A database error has the same effect after its message, and the
        // dialog still opens.
        if (const auto source = ReadProcedureSource(core::dmBazaFB().IBDatabaseZORV(), key_)) {
            lp_ = source->lp;
            memo_->setPlainText(source->text);
        }
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

TfmWprMemo::~TfmWprMemo() = default;

void TfmWprMemo::Pokaz(const QString& type, int key) {
    TfmWprMemo w(type, key);
    core::interaction().execModal(w);
}

// Needs lp_ from the constructor. setPlainText also clears the undo history, so text typed before
// cannot be brought back with undo.
void TfmWprMemo::InitSkeleton() {
    name_ = SkeletonName(type_, lp_);
    memo_->setPlainText(SkeletonText(name_));
}

void TfmWprMemo::Confirm() {
    try {
        // name_ is empty if the loaded text was edited without asking for a skeleton. After
        // InitSkeleton the skeleton's name is passed, even if the text has been changed since.
        SaveProcedureScript(core::dmBazaFB(), key_, memo_->toPlainText(), name_);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    accept();
}

} // namespace statements
