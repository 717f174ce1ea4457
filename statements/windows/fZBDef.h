#pragma once
// The older balance statement (definition 9999, kind "K") and an other
// report of LRBIL (its LP, kind "I"): the definition's rows, the printout's
// title and value caption, for an other report the period of its value, and
// the preparation with the printout TfmQRDZBIL.

#include "statements/windows/OlderRowsWindow.h"

class QComboBox;
class QLineEdit;

namespace statements {

class TfmZBDef : public OlderRowsWindow {
public:
    explicit TfmZBDef(int definition, QWidget* parent = nullptr);
    ~TfmZBDef() override;

    // The one window (the kind is the AnalysisKind set by the opener).
    static TfmZBDef* Pokaz(int definition);

protected:
    older::TdmWydruki::OlderRequest request() const override;

private:
    bool otherReport_ = false;
    QLineEdit* title_ = nullptr;
    QLineEdit* caption_ = nullptr;
    QComboBox* period_ = nullptr;
};

} // namespace statements
