#pragma once
// PSQL pieces shared by the procedures that book documents into a cash or
// bank report: the document counter, the turnover step after a posting line
// with the account name it needs, and the reversal step of lines taken back.

#include <QString>

namespace server::booking {

// How a drawn document number ends.
enum class RegisterSuffix {
    Always,      // "/" and the register number
    WhenPattern, // only when the kind's pattern holds "[REJ"
};

// Variables the counter piece uses, one DECLARE line each. The procedure
// declares ROK (the year of PROKMC) and METODANR (numbering method) itself.
QString CounterDeclarations();
// Draws the next number of the counter of symbol :SYMBOL in register :<reg>
// dated :<date> and leaves the document number in NUMER.
QString CounterSql(const QString& reg, const QString& date, RegisterSuffix suffix);
// Puts the name of account :KONTO (empty when unknown) in NAZWA, for the
// turnover row TurnoverSql may create.
QString AccountNameSql();
// After a posting line of :KONTO with :WN and :MA: adds them to the account's
// turnover of :PROKMC, creating the row with the name in :NAZWA.
QString TurnoverSql();
// Locks the REJESTRY row of register :<reg> (the version row when the
// register has none) before positions are continued, as the writer's
// position routine does, so that a save and a booking never share a position.
// Declares nothing: the procedure declares LOCKREJ INTEGER.
QString RegisterLockSql(const QString& reg);
// Variables the reversal piece uses.
QString ReversalDeclarations();
// Takes back the ledger lines of FK_<year> that meet condition: subtracts
// each line from its account's turnover of its month, and a line posted to
// the general ledger also from the ledger's sums (KS_GL<year>, FKSUREJ),
// then deletes it.
QString ReversalSql(const QString& condition);

} // namespace server::booking
