#pragma once
// New rows typed into a grid whose dataset writes them (a query with its
// insert statement): Insert starts one before the current row, Down on the
// last row one at the end. The grid posts each typed cell, so the first one
// writes the row; a new row that nothing was typed into is dropped when it is
// left (Escape, moving off it, DropUntouchedNewRow before the dataset is
// posted or closed). While the grid is read-only it takes none. A window's own
// filter on the view, installed later, still takes these keys first.

namespace widgets {

class DBGrid;

// The grid takes new rows from now on (once is enough).
void TakeNewRows(DBGrid& grid);
// Starts a new row as the keys do (a button of the window); false when the
// grid takes none or the pending edit is refused (its message shown).
bool StartNewRow(DBGrid& grid, bool append);
// Drops a new row that nothing was typed into; false when there is none.
bool DropUntouchedNewRow(DBGrid& grid);

} // namespace widgets
