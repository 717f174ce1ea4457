#pragma once
// The MDI area of the main window, for the windows that open in it as
// children; nullptr while there is no main window. And the one way a window
// of which only one may be open at a time is shown: an open one is restored
// to its normal state and brought to the front, otherwise a new one opens as
// a child of the main window's MDI area and is deleted when it closes.

#include <QPointer>
#include <QWidget>

#include <functional>

class QMdiArea;

namespace core {

QMdiArea* MainMdiArea();
void SetMainMdiArea(QMdiArea* area);

struct SingleWindowOptions {
    // A child of the main window's MDI area (a window of its own while there
    // is none); false: always a window of its own.
    bool mdiChild = true;
    // Shown maximized the first time (brought to the front again, it is
    // restored to its normal state like every other).
    bool maximized = false;
    // Maximized again each time its MDI frame becomes the active one.
    bool maximizeWhenActivated = false;
    // Runs each time the window's MDI frame becomes the active one.
    std::function<void()> activated;
    // Escape closes the window wherever the focus is in it, unless the field
    // with the focus takes the key for itself (an edit panel it cancels).
    bool escapeCloses = false;
};

// Shows w for the first time as the options say; it is deleted when closed.
// Its MDI frame goes with it, whether the close starts at the frame or at the
// window itself (its own exit button), or the window is deleted. It opens
// within the MDI area (the screen, for a window of its own): one that needs
// more room shows its contents in a scroll area. The keyboard starts in the
// window, on its first field, when the window put the focus nowhere.
void OpenSingleWindow(QWidget* w, const SingleWindowOptions& options);
// Brings an open window (its MDI frame, when it has one) to the front,
// restored to its normal state.
void RaiseSingleWindow(QWidget* w);

// Grows the window's frame (its MDI frame, when it has one) so that the window
// gets at least the size its layout asks for now, as far as the MDI area or
// the screen allows, moving it back inside when it would stick out; it never
// shrinks a frame. For a window that shows a panel it did not open with.
void GrowToFit(QWidget* w);

// The one open window of a kind: keep one of these per kind (a static), and
// let the kind's Pokaz go through show().
template <class W> class SingleWindow {
public:
    explicit SingleWindow(SingleWindowOptions options = {}) : options_(std::move(options)) {}

    // The open window, or nullptr.
    W* instance() const { return window_.data(); }

    // The open window brought to the front, or nullptr when none is open.
    W* raised() {
        if (W* w = instance()) {
            RaiseSingleWindow(w);
            return w;
        }
        return nullptr;
    }

    // Takes a window just made as the open one of its kind and shows it.
    // activated (when set) overrides the options' hook for this window.
    W* open(W* w, std::function<void()> activated = {}) {
        window_ = w;
        SingleWindowOptions o = options_;
        if (activated) o.activated = std::move(activated);
        OpenSingleWindow(w, o);
        return w;
    }

    // The open window brought to the front, or a new one made by make() and shown.
    template <class Make> W* show(Make&& make) {
        if (W* w = raised()) return w;
        return open(make());
    }

    // A window that is closing is no longer the open one, even before it is deleted.
    void forget(const W* w) {
        if (window_ == w) window_ = nullptr;
    }

    const SingleWindowOptions& options() const { return options_; }

private:
    SingleWindowOptions options_;
    QPointer<W> window_;
};

} // namespace core
