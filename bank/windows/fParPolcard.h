#pragma once
// "Parametry": the document numbers of a card settlement's posting.

#include "bank/cards/CardSettlement.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace bank {

class TfmParPolcard : public QDialog {
    Q_OBJECT
public:
    // The captions of the cash register's and the additional register's groups.
    TfmParPolcard(const cards::PostingTexts& texts, const QString& caption1, const QString& caption2,
                  QWidget* parent = nullptr);

    QGroupBox* GB1() const { return gb1_; }
    QGroupBox* GB2() const { return gb2_; }
    QLineEdit* edDowod1() const { return edDowod1_; }
    QLineEdit* edDok1() const { return edDok1_; }
    QLineEdit* edDowod2() const { return edDowod2_; }
    QPushButton* btnZatwierdz() const { return zatwierdz_; }

    // The texts the posting goes on with: all three after "&Zatwierdź",
    // otherwise the first two and an empty second document number.
    cards::PostingTexts texts() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QGroupBox *gb1_, *gb2_;
    QLineEdit *edDowod1_, *edDok1_, *edDowod2_;
    QPushButton* zatwierdz_;
    cards::PostingTexts accepted_;
    bool confirmed_ = false;
};

} // namespace bank
