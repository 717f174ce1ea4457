#pragma once

namespace admin {

// Registers the administration windows the main menu opens: the statement
// console ("TfmSerwisSQL") and the administrator window ("TfmAdminSQLa").
void RegisterWindows();

} // namespace admin
