/*
 * Changes register documents that are already entered and carries the change to the tables that
 * repeat it: the year's ledger and, for a move, the settlements. The functions facing the operator
 * ask or check first; the writing is done in a body handed to RunSave, whose answer tells whether
 * it was committed. Each body refuses a closed month before it writes, and the two that set
 * positions then lock the register's row. ChangePosition and FixVatNp check the rights and pass on
 * to SetPosition and SetVatNp, which don't check them again.
 */
#include "registers/removal/RegisterMoves.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/SmallHelpers.h"
#include "core/users/Rights.h"
#include "core/users/dDM.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/RegisterPositions.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace registers::removal {

namespace {

// Trimmed, so a kind padded with blanks still counts. Anything but "Z" is treated as sales, as in
// RegisterTable.
bool purchase(const QString& kind) {
    return kind.trimmed() == u"Z";
}

// A table name can't be a query parameter, so the year is joined into the SQL text and goes
// through checkedYear first.
QString ledgerTable(core::Save& save) {
    return QStringLiteral("FK_") +
           core::checkedYear(save.database(), save.transaction(), core::GetActiveYear());
}

// A row without a period is judged by the active one when the closed month is checked.
QString periodOf(const RegisterDocument& doc) {
    return doc.period.isEmpty() ? core::ActivePeriod() : doc.period;
}

} // namespace

// NUMFAK at the end settles the order of documents with equal dates. CloseGaps leaves the switch
// and sorts by the present position, so the order stays and the holes go: 1, 2, 5, 7 become 1, 2,
// 3, 4.
QString RenumberOrderBy(const QString& kind, RenumberOrder order) {
    switch (order) {
    case RenumberOrder::InvoiceDate:
        // purchase registers go by the date of receipt under the first choice
        return purchase(kind) ? QStringLiteral("DATA_WPLYWU,NUMFAK") : QStringLiteral("DATA_FAKTURY,NUMFAK");
    case RenumberOrder::IssueDate:
        return QStringLiteral("DATA_FAKTURY,DATA_WPLYWU,NUMFAK");
    case RenumberOrder::EntryDate:
        return QStringLiteral("DATA_WPISU,NUMFAK");
    case RenumberOrder::InternalNumber:
        return QStringLiteral("NR_DOK");
    case RenumberOrder::CloseGaps:
        break;
    }
    return QStringLiteral("LP_REJ");
}

// Builds one server-side block with a loop per pass; a pass walks its rows in the chosen order and
// counts them from 1. The table names and the type of NUMFAK are joined into the text, while the
// register and the period stay parameters.
QString RenumberBlock(const RenumberRequest& r) {
    const QString table = RegisterTable(r.kind);
    const QString ledger = core::checkedIdentifier(QStringLiteral("FK_") + r.year);
    // The filter common to all passes. When a purchase register leaves FV 111 out here, the
    // separate pass for FV=111 below finds no rows and changes nothing.
    QString base = QStringLiteral("ROKMC=:PROKMC AND REJ=:PREJ");
    if (!purchase(r.kind))
        base += QStringLiteral(" AND (ROBR=2 OR ROBR=8)");
    else if (!r.pzToFk)
        base += QStringLiteral(" AND FV<>111");
    // The passes must not overlap, or a later one would number a row again. FV 3, 8, 9 and 111
    // have a pass of their own whatever FANO is; the rest split by FANO, so FV 1 with FANO 0 falls
    // in the first pass and FV 1 with FANO 2 in the fourth.
    QStringList passes;
    if (r.separate)
        passes = {QStringLiteral(" AND FANO=0 AND FV<>3 AND FV<>9 AND FV<>8 AND FV<>111"),
                  QStringLiteral(" AND FV=3"),
                  QStringLiteral(" AND FV=8"),
                  QStringLiteral(" AND FANO<>0 AND FV<>3 AND FV<>9 AND FV<>8 AND FV<>111"),
                  QStringLiteral(" AND FV=9"),
                  QStringLiteral(" AND FV=111")};
    else
        passes = {QString()};
    // InvoiceNumberType follows the variable's name directly, so it has to bring its own leading
    // space.
    QString s = QStringLiteral("EXECUTE BLOCK (PREJ INTEGER = ?, PROKMC VARCHAR(7) = ?) AS\n"
                               " DECLARE VARIABLE MLP INTEGER;\n"
                               " DECLARE VARIABLE NR_PACZKI INTEGER;\n"
                               " DECLARE VARIABLE NUMFAK") +
                core::g().InvoiceNumberType + QStringLiteral(";\nBEGIN\n");
    // MLP=0 at the head of the pass restarts the numbers. The register row is found by its
    // package; the ledger lines must also match the register, the period and the invoice number,
    // so other lines under the same package keep their position.
    for (const QString& pass : passes)
        s += QStringLiteral(" MLP=0;\n FOR SELECT NR_PACZKI,NUMFAK FROM ") + table +
             QStringLiteral(" WHERE ") + base + pass + QStringLiteral("\n  ORDER BY ") +
             RenumberOrderBy(r.kind, r.order) +
             QStringLiteral("\n  INTO :NR_PACZKI,:NUMFAK\n DO BEGIN\n   MLP=MLP+1;\n   UPDATE ") + table +
             QStringLiteral(" SET LP_REJ=:MLP WHERE NR_PACZKI=:NR_PACZKI;\n   UPDATE ") + ledger +
             QStringLiteral(" SET LP_REJ=:MLP WHERE NR_PACZKI=:NR_PACZKI AND REJ=:PREJ AND ROKMC=:PROKMC"
                            " AND NUMFAK=:NUMFAK;\n END\n");
    return s + QStringLiteral("END");
}

// The block runs as one statement in one save, so a failure undoes the numbers of all passes
// together.
bool Renumber(core::TdmZapis& zapis, const RenumberRequest& r) {
    core::Interaction& ui = core::interaction();
    if (!ui.confirm(QStringLiteral("Czy wykonać renumerację liczby porządkowej w rejestrze"))) return false;
    ui.waitOpen(QStringLiteral("Zaczekaj chwilę. !"));
    const bool done = zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        save.refuseClosed(r.period);
        save.lockRegister(r.registerNo);
        // The year becomes part of a table name, so a copy of the request carries the checked year
        // into RenumberBlock.
        RenumberRequest checked = r;
        checked.year = core::checkedYear(db, tr, r.year);
        fb::Query block(db, tr);
        // The block's text is full of colon names such as :MLP that are its own variables. With
        // the parameter check on they would be taken for query parameters; the two question marks
        // are bound by index instead.
        block.setParamCheck(false);
        block.setSql(RenumberBlock(checked));
        block.setParam(0, r.registerNo);
        block.setParam(1, r.period);
        block.execute();
        block.unprepare();
    });
    ui.waitClose();
    return done;
}

// The right is tested before the lock, so one message at most is shown. Without the data module
// the lock test is skipped.
bool MayChangeRows(int registerNo) {
    if (!core::UserRightGranted(QStringLiteral("P_103"))) {
        core::interaction().message(QStringLiteral("Brak uprawnień do poprawiania"));
        return false;
    }
    if (core::hasDmBazaFB() && core::dmBazaFB().IsRegisterLocked(registerNo)) {
        core::interaction().message(QStringLiteral("Rejestr zablokowany do wprowadzania danych "));
        return false;
    }
    return true;
}

bool ChangePosition(core::TdmZapis& zapis, const RegisterDocument& doc) {
    if (!MayChangeRows(doc.registerNo)) return false;
    // Goes in as the present position and comes back as the answer; a false from AskInteger ends
    // without a save.
    qint64 lp = doc.lp;
    if (!core::AskInteger(QStringLiteral("Zmiana LP"), QStringLiteral("Jakie ma być LP "), lp)) return false;
    return SetPosition(zapis, doc, static_cast<int>(lp));
}

// Writes the number as given to this one package: no other document is shifted to make room or to
// fill the place left.
bool SetPosition(core::TdmZapis& zapis, const RegisterDocument& doc, int lp) {
    return zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        save.refuseClosed(periodOf(doc));
        save.lockRegister(doc.registerNo);
        const fb::Params p{{QStringLiteral("LP"), lp}, {QStringLiteral("P"), doc.package}};
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ") + RegisterTable(doc.kind) +
                        QStringLiteral(" SET LP_REJ=:LP WHERE NR_PACZKI=:P"),
                    p);
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ") + ledgerTable(save) +
                        QStringLiteral(" SET LP_REJ=:LP WHERE NR_PACZKI=:P"),
                    p);
    });
}

// The settlements and decree lines repeat the register number, so they move in the same save as
// the register row. The history entry waits for the commit, as a move that was rolled back must
// leave none.
bool MoveDocument(core::TdmZapis& zapis, const RegisterDocument& doc, int newRegister, data::DataSet& row) {
    if (!core::interaction().confirm(QStringLiteral("Czy przenieś fakture do rejestru nr.") +
                                     QString::number(newRegister)))
        return false;
    const bool done = zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        save.refuseClosed(periodOf(doc));
        const QString ledger = ledgerTable(save);
        const QString table = RegisterTable(doc.kind);
        const auto moveRow = [&](int package) {
            fb::execute(db, tr,
                        QStringLiteral("UPDATE ") + table +
                            QStringLiteral(" SET REJ=:NEW WHERE NR_PACZKI=:P"),
                        {{QStringLiteral("NEW"), newRegister}, {QStringLiteral("P"), package}});
        };
        // Besides the package, the contractor code limits the rows, and in the ledger the invoice
        // number too. That number is added to a copy of the parameters because the settlement
        // statement has no place for it.
        const auto moveBooked = [&](int package) {
            const fb::Params p{{QStringLiteral("NEW"), newRegister},
                               {QStringLiteral("P"), package},
                               {QStringLiteral("KOD"), doc.kod}};
            fb::execute(db, tr, QStringLiteral("UPDATE ZAPLATY SET REJ=:NEW WHERE NR_PACZKI=:P AND KOD=:KOD"),
                        p);
            fb::Params withNumber = p;
            withNumber.append({QStringLiteral("NUMFAK"), doc.number});
            fb::execute(
                db, tr,
                QStringLiteral("UPDATE ") + ledger +
                    QStringLiteral(" SET REJ=:NEW WHERE NR_PACZKI=:P AND KOD=:KOD AND NUMFAK=:NUMFAK"),
                withNumber);
        };
        // From the main row (wskDekr 1) the partner is the copy, and its register row alone is
        // moved. From the copy (wskDekr 2) with package 11 and package2 10, row 10 moves with its
        // settlements and decree lines, then 11 is treated the same way below.
        if (purchase(doc.kind) && doc.package2 > 0 && (doc.wskDekr == 1 || doc.wskDekr == 2)) {
            moveRow(doc.package2);
            // the copy's main row carries the decree lines and settlements
            if (doc.wskDekr == 2) moveBooked(doc.package2);
        }
        moveRow(doc.package);
        moveBooked(doc.package);
    });
    if (done)
        core::AddInvoiceHistory(purchase(doc.kind) ? QStringLiteral("FZAK") : QStringLiteral("FS"),
                                QStringLiteral("Był rejestr:") + QString::number(doc.registerNo), row);
    return done;
}

bool FixVatNp(core::TdmZapis& zapis, const RegisterDocument& doc) {
    if (!MayChangeRows(doc.registerNo)) return false;
    const auto text = core::interaction().inputBox(QStringLiteral("Podaj kwotę VAT"),
                                                   QStringLiteral("Kwota VAT_OO"), QString());
    if (!text) return false;
    return SetVatNp(zapis, doc, *text);
}

// The amount is parsed before a save is opened, so a bad text costs no transaction. Spaces go
// first, which lets "1 234,50" through as 1234,50.
bool SetVatNp(core::TdmZapis& zapis, const RegisterDocument& doc, const QString& amount) {
    const auto value = core::Money::parse(core::RemoveSpaces(amount));
    if (!value) {
        core::interaction().message(QStringLiteral("To nie jest kwota: ") + amount);
        return false;
    }
    return zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        save.refuseClosed(periodOf(doc));
        fb::execute(db, tr, QStringLiteral("UPDATE REJZAK SET VAT_NP=:V WHERE NR_PACZKI=:P"),
                    {{QStringLiteral("V"), *value}, {QStringLiteral("P"), doc.package}});
    });
}

// The server copies the column within the row, so the stored WARTOSC is used and not a value the
// list may have read earlier.
bool SetNetToGross(core::TdmZapis& zapis, const RegisterDocument& doc) {
    if (!MayChangeRows(doc.registerNo)) return false;
    return zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        save.refuseClosed(periodOf(doc));
        fb::execute(db, tr, QStringLiteral("UPDATE REJZAK SET NETTO=WARTOSC WHERE NR_PACZKI=:P"),
                    {{QStringLiteral("P"), doc.package}});
    });
}

} // namespace registers::removal
