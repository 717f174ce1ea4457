#pragma once
// The note "Zaczekaj" shown while a long operation runs: open for the life
// of the object, so that it is closed on every path out of the operation.

#include "base/interaction/Interaction.h"

namespace ui {

class TfmInfoBaza {
public:
    explicit TfmInfoBaza(const QString& text) : note_(text) { core::interaction().processEvents(); }
    // Label1's caption.
    void setText(const QString& text) {
        note_.setText(text);
        core::interaction().processEvents();
    }
    // The bar under the caption: done of total steps, busy while total is 0.
    void setProgress(int done, int total) { note_.setProgress(done, total); }
    void close() { note_.close(); }

private:
    core::WaitNote note_;
};

} // namespace ui
