/*
 * Puts one account of an imported chart beside the same account in the table, and turns the button
 * pressed into an AccountDecision. Pokaz builds the dialog from an AccountDifference, runs it
 * modally and hands back decision_. The constructor fills the grid and connects the buttons; their
 * handlers write decision_ before they close the dialog, so the answer is ready when execModal
 * returns.
 */
#include "admin/windows/fDecyzjaKonta.h"

#include "base/interaction/Interaction.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/NamedWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

TfmDecyzjaKonta::TfmDecyzjaKonta(const AccountDifference& d, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmDecyzjaKonta"));
    setWindowTitle(QStringLiteral("Twój wybór ?"));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Tabela DBF"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tabela SQL"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Wymienić"), this), 0, 3);
    // Shared maker of the eight value fields; they are read-only because the operator chooses
    // between the two versions and does not edit them.
    const auto field = [this](const QString& text, const char* name) {
        QLineEdit* e = widgets::lineEdit(this, text, name);
        e->setReadOnly(true);
        return e;
    };
    edKontoDbf = field(d.account, "edKontoDbf");
    edNazwaDbf = field(d.fileName, "edNazwaDbf");
    edNazwaADbf = field(d.fileEnglishName, "edNazwaADbf");
    edSyntDbf = field(d.fileSynthetic, "edSyntDbf");
    edKontoSql = field(d.account, "edKontoSql");
    edNazwaSql = field(d.tableName, "edNazwaSql");
    edNazwaASql = field(d.tableEnglishName, "edNazwaASql");
    edSyntSql = field(d.tableSynthetic, "edSyntSql");
    cbNazwa = widgets::checkBox(this, QStringLiteral("Wymienić"), "cbNazwa", true);
    cbNazwaA = widgets::checkBox(this, QStringLiteral("Wymienić"), "cbNazwaA", true);
    cbSynt = widgets::checkBox(this, QStringLiteral("Wymienić"), "cbSynt", true);
    const QStringList rows = {QStringLiteral("Konto"), QStringLiteral("Nazwa"), QStringLiteral("Nazwa ANG"),
                              QStringLiteral("Konto synt")};
    QLineEdit* dbf[] = {edKontoDbf, edNazwaDbf, edNazwaADbf, edSyntDbf};
    QLineEdit* sql[] = {edKontoSql, edNazwaSql, edNazwaASql, edSyntSql};
    // The four arrays run in parallel, one entry per grid row. Both account fields show d.account,
    // so the first row has nothing to replace and its tick is null, which the loop tests. Grid row
    // 0 holds the headings, hence i + 1.
    QCheckBox* ticks[] = {nullptr, cbNazwa, cbNazwaA, cbSynt};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(rows[i], this), i + 1, 0);
        grid->addWidget(dbf[i], i + 1, 1);
        grid->addWidget(sql[i], i + 1, 2);
        if (ticks[i]) grid->addWidget(ticks[i], i + 1, 3);
    }
    root->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    btnWymien = widgets::button(this, QStringLiteral("Wymień rekord"), "btnWymien");
    btnPomin = widgets::button(this, QStringLiteral("Pomiń rekord"), "btnPomin");
    btnPrzerwij = widgets::button(this, QStringLiteral("Przerwij łączenie"), "btnPrzerwij");
    buttons->addWidget(btnWymien);
    buttons->addWidget(btnPomin);
    buttons->addWidget(btnPrzerwij);
    root->addLayout(buttons);
    btnWymien->setDefault(true);

    // The flags go in the order name, English name, synthetic account. With just cbNazwaA cleared
    // the answer is Replace, true, false, true; with all three cleared it is still Replace.
    connect(btnWymien, &QPushButton::clicked, this, [this] {
        decision_ = {AccountDecision::Replace, cbNazwa->isChecked(), cbNazwaA->isChecked(),
                     cbSynt->isChecked()};
        accept();
    });
    connect(btnPomin, &QPushButton::clicked, this, [this] {
        decision_ = {AccountDecision::Skip, false, false, false};
        reject();
    });
    connect(btnPrzerwij, &QPushButton::clicked, this, [this] {
        decision_ = {AccountDecision::Stop, false, false, false};
        reject();
    });
    // Esc or the title bar closes the dialog without running a button handler, so this starting
    // value makes such a close count as a skip.
    decision_ = {AccountDecision::Skip, false, false, false};
}

AccountDecision TfmDecyzjaKonta::Pokaz(const AccountDifference& d) {
    TfmDecyzjaKonta w(d);
    core::interaction().execModal(w);
    return w.decision();
}

} // namespace admin
