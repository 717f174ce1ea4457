#pragma once
// The import items of the reports window: the button "Wczyt.przelewy" and
// the menu of statement and card imports with "KARTA PL". The statement
// windows are opened by name; an item whose window is absent is disabled.

class QMenuBar;
class QPushButton;

namespace cash {

class TfmRaportKasa;

// Adds the menu to the bar and answers the button, hidden unless the
// transfers can be booked here; both act on the window's current report.
QPushButton* AddReportImportItems(TfmRaportKasa& window, QMenuBar& menuBar);

} // namespace cash
