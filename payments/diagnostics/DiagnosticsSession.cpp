// The questions and runs of the settlement diagnostics window.
#include "payments/diagnostics/DiagnosticsSession.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

namespace payments::diagnostics {

namespace {

// Asks the operator, runs the chosen check under the waiting note and lets the repairs act on what
// it found. Start gathers the answers and hands the check to run, which records the mode in
// shown_, has result_ filled and turns database failures into messages. Repair, RepairRow and
// RepairAll compare their mode with shown_ before they touch result_, so a matching check has to
// come first. While busy_ is set, FollowRow leaves the detail lists alone, because a check or a
// mass repair is moving the cursor.
const QString kWaitText = QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !");

bool ask(const QString& text) {
    return core::interaction().question(text, QString(), {core::Answer::Yes, core::Answer::No},
                                        core::Answer::Yes, core::Answer::No) == core::Answer::Yes;
}

// A closed result, an empty one and one without a current row all count as nothing to repair, so
// the repairs stop before they ask a question or read a field.
bool hasRows(data::DataSet& ds) {
    return ds.active() && ds.fetchedCount() > 0 && ds.recNo() >= 0;
}

} // namespace

DiagnosticsSession::DiagnosticsSession(fb::Database& db, core::TdmZapis& writer)
    : db_(db), writer_(writer), result_(std::make_unique<data::DataSet>()), ledger_(db), items_(db) {
    flexibleCashMatch = core::UsesFlexibleCashPaymentMatch();
}

// Defined here, where DataSet.h is included, because the unique_ptr has to delete a complete type.
DiagnosticsSession::~DiagnosticsSession() = default;

void DiagnosticsSession::FollowRow() {
    // A check or a mass repair passes over many rows; without this test a call made during it
    // would read both lists again for a row that is about to be left.
    if (busy_) return;
    if (shown_ != Mode::CashPayments) {
        ledger_.close();
        items_.close();
        return;
    }
    try {
        OpenCashDetails(*result_, ledger_, items_);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

bool DiagnosticsSession::run(Mode mode, const std::function<void()>& check) {
    core::Interaction& ui = core::interaction();
    core::WaitNote wait(kWaitText);
    core::WaitCursor cursor;
    const Mode before = shown_;
    shown_ = mode;
    busy_ = true;
    // Clears busy_ on every way out of run, also when an exception is passed on; otherwise
    // FollowRow would do nothing from then on.
    struct Idle {
        bool& busy;
        ~Idle() { busy = false; }
    } idle{busy_};
    try {
        // CheckRunning is a std::exception as well, so its handler has to stand before the general
        // one, which would pass it on or show it as a database error.
        check();
    } catch (const CheckRunning&) {
        // The result shown is still the one before.
        shown_ = before;
        // The note is closed by hand because the message waits for the operator while the note is
        // still in scope.
        wait.close();
        ui.message(CheckRunningText());
        return false;
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        wait.close();
        ui.message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return false;
    }
    if (status) status(QString());
    return true;
}

bool DiagnosticsSession::checkMissing(const QString& kind) {
    const CollectionSettings settings = ReadCollectionSettings();
    kind_ = kind;
    return run(Mode::MissingInvoices, [&] { CheckMissingInvoices(db_, *result_, kind, settings); });
}

bool DiagnosticsSession::Start(Mode mode) {
    core::Interaction& ui = core::interaction();
    switch (mode) {
    case Mode::CashPayments: {
        if (!ask(QStringLiteral("Sprawdzić wpłaty FK-Windykacje "))) return false;
        CashOptions o;
        o.flexible = flexibleCashMatch;
        o.alsoPaymentDate = alsoPaymentDate_;
        // The wrapper looks at the status member at the time of each report, so a session without
        // a status line simply drops the text.
        o.status = [this](const QString& text) {
            if (status) status(text);
        };
        return run(mode, [&] { CheckCashPayments(db_, *result_, o); });
    }
    case Mode::MissingInvoices: {
        const auto kind = ui.inputBox(QStringLiteral("Jaki rodzaj rejestrów sprawdzić?"),
                                      QStringLiteral("Z:Zakup  S: Sprzedaz"), QStringLiteral("Z"));
        if (!kind || (*kind != u"Z" && *kind != u"S")) return false;
        core::g().RegisterKind = *kind;
        return checkMissing(*kind);
    }
    case Mode::Duplicates: {
        if (!ask(QStringLiteral("Pokazać zdublowane faktury ?"))) return false;
        const int choice =
            ui.choice(QStringLiteral("Jakie faktury sprawdzić ?"), QStringLiteral("Twój wybór ?"),
                      {QStringLiteral("&1 Faktury zakupu "), QStringLiteral("&2 Faktury sprzedaży "),
                       QStringLiteral("&3 Rezygnacja")},
                      2);
        // Answers count from 0: the two register kinds are 0 and 1, and "Rezygnacja" is 2, which
        // ends here before the global register kind is changed.
        if (choice != 0 && choice != 1) return false;
        const QString kind = choice == 0 ? QStringLiteral("Z") : QStringLiteral("S");
        core::g().RegisterKind = kind;
        const auto from = ui.inputBox(QStringLiteral("Miesiąc faktur początkowy?"),
                                      QStringLiteral("Miesiąc faktur początkowy?"), core::ActivePeriod());
        if (!from) return false;
        const auto to = ui.inputBox(QStringLiteral("Miesiąc faktur końcowy?"),
                                    QStringLiteral("Miesiąc faktur końcowy?"), core::ActivePeriod());
        if (!to) return false;
        const CollectionSettings settings = ReadCollectionSettings();
        kind_ = kind;
        return run(mode, [&] { CheckDuplicateInvoices(db_, *result_, kind, *from, *to, settings); });
    }
    case Mode::Values: {
        const CollectionSettings settings = ReadCollectionSettings();
        // This check asks nothing: it takes the register kind held in the globals, which the
        // missing and duplicate checks set from their own questions.
        kind_ = core::g().RegisterKind;
        return run(mode, [&] { CheckInvoiceValues(db_, *result_, kind_, settings); });
    }
    case Mode::Payers: {
        const CollectionSettings settings = ReadCollectionSettings();
        // CheckPayers reads the sales register alone, so the kind is fixed rather than asked for.
        kind_ = QStringLiteral("S");
        return run(mode, [&] { CheckPayers(db_, *result_, settings); });
    }
    case Mode::None:
        break;
    }
    return false;
}

void DiagnosticsSession::Repair(Mode mode) {
    if (mode != shown_) return;
    core::Interaction& ui = core::interaction();
    switch (mode) {
    case Mode::CashPayments:
        RepairRow(mode);
        return;
    case Mode::MissingInvoices:
        if (!hasRows(*result_) || !ask(QStringLiteral("Czy przepisac brakujace faktury do zbioru ZAPLATY")))
            return;
        {
            // The inner block takes the waiting note down before the closing message; a repair
            // that did not commit returns from it without claiming success.
            core::WaitNote wait(kWaitText);
            if (!AddMissingItems(writer_, *result_, kind_, ReadCollectionSettings())) return;
        }
        ui.message(QStringLiteral("Faktury uzupelnione !!"));
        // The check is run again with the same kind, so the list shows what is still missing after
        // the repair.
        checkMissing(kind_);
        return;
    case Mode::Duplicates:
        if (!hasRows(*result_) || !ask(QStringLiteral("Czy usunąć zdublowane faktury ze ZAPLATY"))) return;
        {
            core::WaitNote wait(kWaitText);
            if (!RemoveDuplicateItems(writer_, *result_, kind_)) return;
        }
        ui.message(QStringLiteral("Usuniete zdublowane faktury !!"));
        return;
    // Values has no repair of its own, and the payer repair works row by row through RepairRow.
    default:
        return;
    }
}

void DiagnosticsSession::RepairRow(Mode mode) {
    if (mode != shown_ || !hasRows(*result_)) return;
    if (mode == Mode::CashPayments) {
        if (!ask(QStringLiteral("Czy naprawić zapłatę do faktury ") +
                 result_->value(QStringLiteral("NUMFAK")).toString().trimmed() + QStringLiteral(" ?")))
            return;
        core::WaitNote wait(kWaitText);
        core::WaitCursor cursor;
        // RepairPayment decides itself whether the row leaves the result, so its answer is not
        // used; CopyPayer below gets just the packet number, so that row has to be removed here.
        RepairPayment(writer_, *result_);
    } else if (mode == Mode::Payers) {
        if (!ask(QStringLiteral("Czy przepisać platnika ?"))) return;
        if (CopyPayer(writer_, static_cast<int>(result_->value(QStringLiteral("NR_PACZKI")).toInt())))
            result_->remove();
    }
}

void DiagnosticsSession::RepairAll(Mode mode) {
    if (mode != Mode::CashPayments || mode != shown_ || !hasRows(*result_)) return;
    if (!ask(QStringLiteral("Czy naprawić zapłaty do wykazanych faktur ?"))) return;
    core::WaitNote wait(kWaitText);
    core::WaitCursor cursor;
    // RepairAllPayments walks the whole result, so FollowRow is held off until it ends.
    busy_ = true;
    struct Idle {
        bool& busy;
        ~Idle() { busy = false; }
    } idle{busy_};
    RepairAllPayments(writer_, *result_);
}

} // namespace payments::diagnostics
