#pragma once
// "DANE PŁATNIKA": the taxpayer's data printed on the VAT-UE form (the one
// row of PLATNIK), edited in a modal window; closing it writes the row.

#include "vat/declarations/EuSummary.h"

#include <QDialog>
#include <QHash>

class QButtonGroup;
class QLineEdit;

namespace vat {

class TfmPlatnik : public QDialog {
    Q_OBJECT
public:
    explicit TfmPlatnik(const declarations::Payer& payer, QWidget* parent = nullptr);

    // Shows the window over the row (an empty table gets one, named after the firm) and writes it on closing.
    static void Pokaz();

    declarations::Payer payer() const;
    QLineEdit* edit(const QString& column) const { return edits_.value(column); }

private:
    declarations::Payer payer_;
    QHash<QString, QLineEdit*> edits_;
    QButtonGroup* rodzaj_;
};

} // namespace vat
