#pragma once
// What the tests of the line entry window share: the cash register they open it on, and the closing of
// the line and reports windows after each case.

#include "cash/reports/dRaportKasa.h"
#include "cash/windows/RegisterWindows.h"
#include "cash/windows/fRap1poz.h"
#include "cash/windows/fRapKasa.h"
#include "core/globals/Globals.h"

#include <QCoreApplication>
#include <QEvent>
#include <initializer_list>

namespace cashtest {

// Cash register 3 as the active register, and the cash windows registered for the menu.
inline void openOnCashRegister3() {
    core::g().ActiveRegister = QStringLiteral("3");
    core::g().RegisterKind = QStringLiteral("K");
    cash::RegisterWindows();
}

// Closes the line and reports windows, lets their deletion run and takes back the hook that opens a line.
inline void closeLineWindows() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{cash::TfmRap1Poz::instance(), cash::TfmRaportKasa::instance()})
        if (w) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cash::TdmRaportKasa::ShowReportLineEntry() = [](int) {};
}

} // namespace cashtest
