#pragma once
// The older income statement (FKDEFRAWY of NR 1): the definition's rows and
// the preparation with the printout TfmQRRWD.

#include "statements/windows/OlderRowsWindow.h"

namespace statements {

class TfmRWDef : public OlderRowsWindow {
public:
    explicit TfmRWDef(QWidget* parent = nullptr);
    ~TfmRWDef() override;

    static TfmRWDef* Pokaz();

protected:
    older::TdmWydruki::OlderRequest request() const override;
};

} // namespace statements
