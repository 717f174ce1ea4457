// The settlement window's statements (its tabs and the check of the posting
// plan) and the posting of a read file, and its removal, through the year's
// card-posting procedure.

#include "bank/cards/CardSettlement.h"
#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/Save.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

#include <algorithm>
#include <set>

namespace bank::cards {

namespace {

// Ends after the WHERE clause, so each user adds its own grouping. GROUP BY 1,2,3 counts columns
// by position: TYP_REK, NR_PUNKTU and DATA must stay the first three, or the sums are grouped by
// something else.
const char* const kSums =
    "SELECT TYP_REK,NR_PUNKTU,DATA,SUM(KWOTA_NALEZ) As KWOTA_NALEZNA,SUM(OBROT) As OBROT,"
    "SUM(PROWIZJA) AS PROWIZJA FROM TEMP_POLCARD WHERE PLIK=:PLIK AND TYP=:TYP";

} // namespace

// Each tab chooses a statement and the TYP value of its rows; the shared end of the method binds
// them with the file key and opens the list. The profile and mode change the choice for the sums,
// and blik matters only there, in mode 1 of the BLIK profile.
void CardSettlement::OpenTab(CardTab tab, bool blik) {
    QStringList sql;
    QString type;
    // Set only with a statement that contains :rej, so that the parameters bound at the end match
    // the placeholders in the text.
    bool bindsRegister = false;
    const bool blikProfile = core::UsesPolcardBlikImport();
    switch (tab) {
    case CardTab::Plan:
        // The plan does not depend on the file read and its statement has no placeholders, so this
        // case returns before the shared binding.
        tab_.openOrThrow(QStringLiteral("Select * FROM POLCARD_PUNKTY\nORDER BY 1"));
        return;
    case CardTab::Transfers:
        sql << QStringLiteral(
                   "SELECT TYP_REK,NR_PRZEL,DATA,KWOTA,OBROT,PROWIZJA,KWOTA_NALEZ,PLIK FROM TEMP_POLCARD")
            << QStringLiteral("WHERE PLIK=:PLIK AND TYP=:TYP");
        type = QStringLiteral("PRZEL");
        break;
    case CardTab::Sales:
        // The same tab shows sums over the TRANS rows in one profile and the ready ZB rows,
        // unsummed, in the other.
        if (core::UsesPolcardAnyFile()) {
            sql << QString::fromLatin1(kSums) << QStringLiteral("GROUP BY 1,2,3 ORDER BY 2");
            type = QStringLiteral("TRANS");
        } else {
            sql << QStringLiteral(
                       "SELECT TYP_REK,NR_PUNKTU,NR_PUNKTU_OLD,NR_ZBIORCZY,NR_ZBIORCZY_ACCEPT,DATA,OBROT,"
                       "KWOTA,KWOTA_NALEZ,PROWIZJA,KWOTA_SUR,KWOTA_TOW,TEKST,NAZWA,NAZWA_SKROT,MIASTO,"
                       "ADRES,PLIK,STATUS FROM TEMP_POLCARD")
                << QStringLiteral("WHERE PLIK=:PLIK AND TYP=:TYP");
            type = QStringLiteral("ZB");
        }
        break;
    case CardTab::Transactions:
        sql << QStringLiteral(
                   "SELECT TYP_REK,NR_PUNKTU,NR_KARTY,NR_DOK,TYP_TRANS,DATA,KWOTA_NALEZ,OBROT,PROWIZJA")
            << QStringLiteral(
                   ",NR_ZAMOW,NR_TRANS,TEKST,KOD_AUTORYZACJI,SYSTEM_KARTY,PRODUKT_KARTY,NR_PUNKTU_OLD,PLIK,"
                   "STATUS FROM TEMP_POLCARD")
            << QStringLiteral("WHERE PLIK=:PLIK AND TYP=:TYP");
        type = QStringLiteral("TRANS");
        break;
    case CardTab::TransactionSums:
        // Mode 1 lists single rows of the active register without summing; blik switches between
        // the TRANS and the MT rows of the same file.
        if (blikProfile && mode == 1) {
            sql << QStringLiteral(
                       "SELECT TYP_REK,NR_PUNKTU,DATA,KWOTA_NALEZ As BRUTTO,OBROT As NETTO,PROWIZJA AS "
                       "PROWIZJA,PLIK,STATUS FROM TEMP_POLCARD")
                << QStringLiteral("WHERE PLIK=:PLIK AND TYP=:TYP and rej=:rej")
                << QStringLiteral("ORDER BY 2");
            type = blik ? QStringLiteral("TRANS") : QStringLiteral("MT");
            bindsRegister = true;
        } else if (blikProfile) {
            // PLIK and STATUS are not in the grouping, so they need an aggregate. The WHERE clause
            // leaves one PLIK value, which MAX returns unchanged; for STATUS the group shows its
            // greatest value.
            sql << QStringLiteral(
                       "SELECT TYP_REK,NR_PUNKTU,DATA,SUM(KWOTA_NALEZ) As BRUTTO,SUM(OBROT) As NETTO,"
                       "SUM(PROWIZJA) AS PROWIZJA,MAX(PLIK) As PLIK,MAX(STATUS) AS STATUS FROM TEMP_POLCARD")
                << QStringLiteral("WHERE PLIK=:PLIK AND TYP=:TYP")
                << QStringLiteral("GROUP BY 1,2,3 ORDER BY 2");
            type = QStringLiteral("TRANS");
        } else {
            sql << QString::fromLatin1(kSums) << QStringLiteral("GROUP BY 1,2,3 ORDER BY 2");
            // Outside the BLIK profile the sums come from TRANS rows in mode 2 and from MT rows in
            // every other mode.
            type = mode == 2 ? QStringLiteral("TRANS") : QStringLiteral("MT");
        }
        break;
    }
    data::OwnedList::Params params{{QStringLiteral("PLIK"), key}, {QStringLiteral("TYP"), type}};
    if (bindsRegister) params.append({QStringLiteral("rej"), activeRegister});
    tab_.openOrThrow(sql.join(u'\n'), params);
}

// True means that gaps were found, not that the plan is in order. The query covers the ZB, TRANS
// and MT rows of the file together, whatever tab is open, and gives one line with its turnover for
// each point, record type and pair of accounts where either account is an empty text.
bool CardSettlement::CheckPostingPlan() {
    gaps_.openOrThrow(
        QStringLiteral("Select K.NR_PUNKTU,K.TYP_REK,P.KONTO_WN,P.KONTO_MA,SUM(K.OBROT) As OBROT\n"
                       "FROM TEMP_POLCARD K LEFT JOIN POLCARD_PUNKTY P ON K.NR_PUNKTU=P.NR_PUNKTU AND "
                       "K.TYP_REK=P.TYP_REK\n"
                       "WHERE K.PLIK=:PLIK AND (K.TYP='ZB' OR K.TYP='TRANS'  OR K.TYP='MT')\n"
                       "AND (P.KONTO_WN='' OR P.KONTO_MA='')\nGROUP BY 1,2,3,4\nORDER BY 1"),
        {{QStringLiteral("PLIK"), key}});
    return !planGaps().isEmpty();
}

// A procedure name cannot be bound as a parameter, so it is joined into the statement text, and
// checkedIdentifier gets the complete name with the year already added. If GetActiveYear() gives
// "2024", the plain profile calls P_KSIEGUJ_POLCARD2024.
QString CardSettlement::PostingProcedure() {
    return core::checkedIdentifier((core::UsesPolcardBlikImport() ? QStringLiteral("P_KS_POLCARD_DEM")
                                                                  : QStringLiteral("P_KSIEGUJ_POLCARD")) +
                                   core::GetActiveYear());
}

PostingTexts CardSettlement::InitialPostingTexts() const {
    PostingTexts t;
    t.document = reportNumber;
    t.kpkw = lineDocument;
    // A report date of 5 March 2024 gives "20240305"; in other profiles document2 stays empty and
    // is still passed to the procedure.
    if (core::UsesPolcardBlikImport()) t.document2 = reportDate.toString(QStringLiteral("yyyyMMdd"));
    return t;
}

// takeBack reaches the procedure unchanged as PKASUJ. At 1 the registers are locked and the report
// date is sent; at any other value there are no locks and the zero date goes instead. The result
// is that of save.run.
bool CardSettlement::RunPosting(int takeBack, const PostingTexts& texts) {
    const bool blikProfile = core::UsesPolcardBlikImport();
    const QString procedure = PostingProcedure();
    core::WaitCursor hourglass;
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwa księgowanie !"), takeBack == 1);
    fb::Transaction tr(db_);
    core::SaveOptions options;
    options.periods = {core::ActivePeriod()};
    // The note goes before the seam's one message of a failure.
    options.report = [&wait](const std::exception& e) {
        wait.close();
        core::interaction().message(core::SaveFailureText(e));
    };
    core::Save save(db_, tr, options);
    return save.run([&] {
        if (takeBack == 1) {
            // The procedure continues the registers' last positions: the
            // registers it numbers lines in are locked first, in one order.
            std::set<int> registers;
            // Outside the BLIK profile both registers are locked; within it mode 1 locks the
            // active one and mode 2 the second.
            if (!blikProfile || mode == 1) registers.insert(activeRegister);
            if (!blikProfile || mode == 2) registers.insert(secondRegister);
            // The set is sorted and free of duplicates: registers 7 and 3 are locked as 3, then 7,
            // and equal ones once. Two postings that need the same pair therefore cannot each hold
            // the register the other waits for.
            for (int reg : registers)
                save.lockRegister(reg);
        }
        QString sql = QStringLiteral("EXECUTE PROCEDURE ") + procedure +
                      QStringLiteral("(:PROKMC, :PPLIK, :PREJ, :PREJ2, :PNR_DOWODU, :PNRKPKW, :PNR_DOWODU2, "
                                     ":PDATA_RAP, :PKASUJ");
        // Only the BLIK procedure is called with a tenth argument. This condition and the one that
        // appends PMETODA to the parameters must stay the same, or placeholders and values no
        // longer match.
        if (blikProfile) sql += QStringLiteral(", :PMETODA");
        sql += u')';
        fb::Params params{{QStringLiteral("PROKMC"), core::ActivePeriod()},
                          {QStringLiteral("PPLIK"), key},
                          {QStringLiteral("PREJ"), activeRegister},
                          {QStringLiteral("PREJ2"), secondRegister},
                          {QStringLiteral("PNR_DOWODU"), texts.document.trimmed()},
                          {QStringLiteral("PNRKPKW"), texts.kpkw.trimmed()},
                          {QStringLiteral("PNR_DOWODU2"), texts.document2.trimmed()},
                          {QStringLiteral("PDATA_RAP"), takeBack == 1 ? reportDate : core::ZeroDate()},
                          {QStringLiteral("PKASUJ"), takeBack}};
        if (blikProfile) params.append({QStringLiteral("PMETODA"), mode});
        // Runs in the save's own transaction, the one in which the registers were locked, so the
        // numbering happens under those locks.
        fb::execute(db_, save.transaction(), sql, params);
    });
}

} // namespace bank::cards
