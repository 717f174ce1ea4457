/*
 * Lets the operator change how one column looks: its title, its background and text colours as
 * plain decimal numbers, and whether it is bold. The constructor puts the given values both in the
 * members and in the input fields. The members change only when accept() reads the fields back, so
 * after a cancel the getters still return what came in.
 */
#include "sqlreports/windows/fKolumnaProperty.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/NamedWidgets.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sqlreports {

TfmKolumnaProperty::TfmKolumnaProperty(const QString& title, int background, int font, bool bold,
                                       QWidget* parent)
    : QDialog(parent), title_(title), background_(background), font_(font), bold_(bold) {
    setObjectName(QStringLiteral("fmKolumnaProperty"));
    setWindowTitle(QStringLiteral("Właściwości kolumny"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edTytul_ = widgets::lineEdit(this, title, "edTytul");
    edKolor_ = widgets::lineEdit(this, QString::number(background), "edKolor");
    edFont_ = widgets::lineEdit(this, QString::number(font), "edKolorZnakow");
    form->addRow(QStringLiteral("Tytuł kolumny"), edTytul_);
    form->addRow(QStringLiteral("Kolor tła kolumny :"), edKolor_);
    form->addRow(QStringLiteral("Kolor znaków:"), edFont_);
    top->addLayout(form);
    cbBold_ = widgets::checkBox(this, QStringLiteral("Wytłuścić kolumnę"), "cbBold", bold);
    top->addWidget(cbBold_);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = widgets::button(this, QStringLiteral("&Zatwierdź"), "btnZatwierdz");
    QPushButton* cancel = widgets::button(this, QStringLiteral("&Anuluj"), "btnAnuluj");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfmKolumnaProperty::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A colour that does not parse as a whole number keeps its earlier value and the dialog closes all
// the same: with 13 given and "abc" typed, background_ stays 13. The title is taken as typed, even
// when empty.
void TfmKolumnaProperty::accept() {
    bool ok = false;
    const int back = edKolor_->text().trimmed().toInt(&ok);
    if (ok) background_ = back;
    const int font = edFont_->text().trimmed().toInt(&ok);
    if (ok) font_ = font;
    title_ = edTytul_->text();
    bold_ = cbBold_->isChecked();
    QDialog::accept();
}

} // namespace sqlreports
