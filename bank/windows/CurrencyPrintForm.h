#pragma once

// The parts that the currency printout windows share: the period edits and the print and exit buttons.

class QPushButton;
class QVBoxLayout;
class QWidget;

namespace widgets {
class DateEdit;
}

namespace bank {

// Adds the "Od dnia" / "Do dnia" edits (edOdDnia, edDoDnia) to the window's layout.
void addPeriodEdits(QWidget* window, QVBoxLayout* outer, widgets::DateEdit*& from, widgets::DateEdit*& to);

// Adds the print and exit buttons (btnWydruk, btnWyjscie) and the closing stretch; exit closes the window
// and Enter walks from the first date to the second and on to the print button.
void addPrintButtons(QWidget* window, QVBoxLayout* outer, widgets::DateEdit* from, widgets::DateEdit* to,
                     QPushButton*& print, QPushButton*& exit);

} // namespace bank
