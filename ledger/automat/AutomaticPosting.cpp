// The block of one call of the automatic posting and the run over the
// chosen registers.
#include "ledger/automat/AutomaticPosting.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/RegisterType.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace ledger::automat {

namespace {

// Applies every rule to the source account VKONTO with its sums SWN, SMA and
// adds the results to the login's rows of TEMP_AUTOKS2. The rules are those
// of the global automat PAUTOMAT, or those of the source register PREJ.
QString applyRules() {
    // The text starts at DO, so it must directly follow a FOR SELECT that fills VKONTO, SWN and
    // SMA. Take pattern 4$$, target 5$$-1 and account 412: reading the target from its end gives
    // 1, then -, then the first $ met takes both characters 12 and steps back two, then 5, so the
    // result is 512-1. A target _ or ? instead takes the account's character at its own position
    // in the target. PROCENT 0 counts as 100. Side SA puts a result of -30.00 on MA as 30.00.
    return QStringLiteral(R"(    DO BEGIN
      VKONTO = COALESCE(VKONTO, '');
      LK = CHAR_LENGTH(VKONTO);
      -- Rules with a blank pattern do nothing. The LIKE only spares the
      -- loop below the rules that cannot match an account at least as long
      -- as their pattern; the loop decides.
      FOR SELECT TRIM(SKAD), UPPER(TRIM(CO)), PROCENT, TRIM(DOKAD), UPPER(TRIM(STRONA)) FROM AUTO_FK
        WHERE REJ = :RREJ AND (:PAUTOMAT = '' OR (TYP = 'A' AND ID = :PAUTOMAT))
          AND TRIM(SKAD) <> '' AND TRIM(DOKAD) <> ''
          AND (CHAR_LENGTH(TRIM(SKAD)) > :LK
               OR :VKONTO LIKE REPLACE(REPLACE(REPLACE(TRIM(SKAD), '?', '_'), '$', '_'), '&', '_') || '%')
        INTO :SK, :RCO, :RPROC, :DK, :RSTRONA
      DO BEGIN
        BEGIN
          -- A pattern character meets any character, or none past the end
          -- of the account; the account may go on past the pattern.
          LS = CHAR_LENGTH(SK);
          PASUJE = 1;
          I = 1;
          WHILE (PASUJE = 1 AND I <= LS) DO
          BEGIN
            C = SUBSTRING(SK FROM I FOR 1);
            IF (C <> '_' AND C <> '?' AND C <> '$' AND C <> '&') THEN
            BEGIN
              IF (I > LK) THEN PASUJE = 0;
              ELSE IF (SUBSTRING(VKONTO FROM I FOR 1) <> C) THEN PASUJE = 0;
            END
            I = I + 1;
          END
          IF (PASUJE = 1) THEN
          BEGIN
            KW = 0;
            IF (RCO = 'WN') THEN KW = ROUND(SWN, 2);
            ELSE IF (RCO = 'MA') THEN KW = ROUND(SMA, 2);
            ELSE IF (RCO = 'SA') THEN KW = ROUND(SWN - SMA, 2);
            IF (KW <> 0) THEN
            BEGIN
              PROC = ROUND(COALESCE(RPROC, 0), 2);
              IF (PROC = 0) THEN PROC = 100;
              KW = ROUND(KW * PROC / 100, 2);
              IF (PTRYBKURSU = 1) THEN KW = ROUND(KW * PKURS, 2);
              ELSE IF (PTRYBKURSU = 2) THEN
              BEGIN
                IF (COALESCE(PKURS, 0) = 0) THEN KW = 0;
                ELSE KW = ROUND(KW / PKURS, 2);
              END
              WN = 0;
              MA = 0;
              IF (RSTRONA = 'WN') THEN WN = KW;
              ELSE IF (RSTRONA = 'MA') THEN MA = KW;
              ELSE IF (RSTRONA = 'SA') THEN
              BEGIN
                IF (KW >= 0) THEN WN = KW;
                ELSE MA = -KW;
              END
              IF (WN <> 0 OR MA <> 0) THEN
              BEGIN
                -- The target, built from its last character to its first: a
                -- '$' (or '&') takes the account's characters where the source
                -- pattern has one and steps back over as many; without one in
                -- the source pattern it is an ordinary character.
                CEL = '';
                J = CHAR_LENGTH(DK);
                WHILE (J >= 1) DO
                BEGIN
                  C = SUBSTRING(DK FROM J FOR 1);
                  N = 0;
                  IF (C = '$' OR C = '&') THEN
                  BEGIN
                    T = '';
                    I = 1;
                    WHILE (I <= LS) DO
                    BEGIN
                      IF (SUBSTRING(SK FROM I FOR 1) = C) THEN
                      BEGIN
                        IF (I <= LK) THEN T = T || SUBSTRING(VKONTO FROM I FOR 1);
                        N = N + 1;
                      END
                      I = I + 1;
                    END
                  END
                  IF (N > 0) THEN
                  BEGIN
                    CEL = T || CEL;
                    J = J - N;
                  END
                  ELSE
                  BEGIN
                    IF (C = '_' OR C = '?') THEN
                    BEGIN
                      IF (J <= LK) THEN CEL = SUBSTRING(VKONTO FROM J FOR 1) || CEL;
                    END
                    ELSE CEL = C || CEL;
                    J = J - 1;
                  END
                END
                UPDATE TEMP_AUTOKS2 SET KWOTA_WN = KWOTA_WN + :WN, KWOTA_MA = KWOTA_MA + :MA
                  WHERE KOMPUTER = :PKOMPUTER AND KONTO = :CEL;
                IF (ROW_COUNT = 0) THEN
                  INSERT INTO TEMP_AUTOKS2 (KOMPUTER, KONTO, KWOTA_WN, KWOTA_MA)
                    VALUES (:PKOMPUTER, :CEL, :WN, :MA);
              END
            END
          END
        END
      END
    END
)");
}

// For a count of 2 the answer is " AND (KONTO LIKE :PF0 OR KONTO LIKE :PF1)". The names must match
// the PF inputs that AutomatBlockSql declares from the same list.
QString prefilter(int count) {
    // With no patterns the condition is left out altogether, since an empty pair of brackets would
    // not be valid SQL.
    if (count == 0) return {};
    QStringList terms;
    for (int i = 0; i < count; ++i)
        terms << QStringLiteral("KONTO LIKE :PF%1").arg(i);
    return QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + u')';
}

} // namespace

// Narrows the accounts the block has to read, by the first character of the automat's source
// patterns: 4$$ and ?01 give "4%" and "_%". It is only a coarse cut; the character loop in
// applyRules still decides which rule applies.
QStringList AccountPrefilter(fb::Database& db, const QString& automatId) {
    QStringList patterns;
    const QStringList first = fb::readNames(
        db,
        QStringLiteral("SELECT SUBSTRING(TRIM(SKAD) FROM 1 FOR 1) AS SKAD, COUNT(*) FROM AUTO_FK "
                       "WHERE TYP = 'A' AND ID = :ID GROUP BY 1"),
        {{QStringLiteral("ID"), automatId}});
    for (const QString& c : first) {
        // A rule with a blank pattern does nothing in the block, so it must not widen the filter
        // either.
        if (c.trimmed().isEmpty()) continue;
        // The same four characters count as wildcards in the matching loop of applyRules. A change
        // to one set has to be made in both places, or the filter would drop accounts the rules
        // still match.
        const bool any = c == u"_" || c == u"?" || c == u"$" || c == u"&";
        const QString pattern = (any ? QStringLiteral("_") : c) + u'%';
        // Patterns starting with ? and with $ both become "_%", so grouping in the query alone
        // does not rule out duplicates.
        if (!patterns.contains(pattern)) patterns << pattern;
    }
    return patterns;
}

// Builds one block that clears earlier results, sums the source lines per account, gathers the
// rule results in TEMP_AUTOKS2 and posts them from there. The ledger gets its new lines only after
// the source accounts have been read, so a result cannot become a source within the same call.
QString AutomatBlockSql(fb::Database& db, fb::Transaction& tr, const RunContext& context) {
    // The year becomes part of table and procedure names, which SQL cannot take as parameters, so
    // it goes through checkedYear before it is spliced into the text.
    const QString y = core::checkedYear(db, tr, context.year);
    core::checkedYear(db, tr, y, QStringLiteral("FKMIES"));
    const QString fk = QStringLiteral("FK_") + y;
    const QString months = QStringLiteral("P_AKTUFKMIES") + y;
    // Spliced in as the SQL type of VKONTO, the variable that carries the account in all the
    // loops.
    const QString account = core::g().AccountNumberType;

    // The inputs are bound by position: these eleven are indexes 0 to 10 in RunRegisterCall.
    // Adding or moving one here means renumbering the setParam calls there.
    QString s = QStringLiteral(
        "EXECUTE BLOCK (PREJ INTEGER = ?, PDATA DATE = ?, PREJWYNIKU INTEGER = ?, PKASUJ INTEGER = ?, "
        "IDAUTO VARCHAR(20) = ?, PKURS NUMERIC(10,4) = ?, PROKMC VARCHAR(7) = ?, PAUTOMAT VARCHAR(20) = ?, "
        "PCALYMC INTEGER = ?, PTRYBKURSU INTEGER = ?, PKOMPUTER INTEGER = ?");
    // One input per prefilter pattern, following the eleven fixed ones, so PF0 sits at index 11.
    for (int i = 0; i < context.prefixes.size(); ++i)
        s += QStringLiteral(", PF%1 VARCHAR(8) = ?").arg(i);
    s += QStringLiteral(") AS\n");
    // VKONTO, SWN and SMA serve the clearing, summing and posting loops in turn; this works
    // because those loops follow one another and are not nested. The sums keep four decimals,
    // while KW, WN and MA hold amounts rounded to two.
    s += QStringLiteral("DECLARE VARIABLE REJAUTO INTEGER;\n"
                        "DECLARE VARIABLE RREJ INTEGER;\n"
                        "DECLARE VARIABLE VKLUCZ INTEGER;\n"
                        "DECLARE VARIABLE PACZKA INTEGER;\n"
                        "DECLARE VARIABLE VKONTO %1;\n"
                        "DECLARE VARIABLE SWN NUMERIC(18,4);\n"
                        "DECLARE VARIABLE SMA NUMERIC(18,4);\n"
                        "DECLARE VARIABLE SK VARCHAR(60);\n"
                        "DECLARE VARIABLE DK VARCHAR(60);\n"
                        "DECLARE VARIABLE RCO VARCHAR(10);\n"
                        "DECLARE VARIABLE RSTRONA VARCHAR(10);\n"
                        "DECLARE VARIABLE RPROC NUMERIC(18,4);\n"
                        "DECLARE VARIABLE PROC NUMERIC(18,2);\n"
                        "DECLARE VARIABLE KW NUMERIC(18,2);\n"
                        "DECLARE VARIABLE WN NUMERIC(18,2);\n"
                        "DECLARE VARIABLE MA NUMERIC(18,2);\n"
                        "DECLARE VARIABLE LS INTEGER;\n"
                        "DECLARE VARIABLE LK INTEGER;\n"
                        "DECLARE VARIABLE I INTEGER;\n"
                        "DECLARE VARIABLE J INTEGER;\n"
                        "DECLARE VARIABLE N INTEGER;\n"
                        "DECLARE VARIABLE PASUJE INTEGER;\n"
                        "DECLARE VARIABLE C VARCHAR(1);\n"
                        "DECLARE VARIABLE T VARCHAR(60);\n"
                        "DECLARE VARIABLE CEL VARCHAR(60);\n"
                        "BEGIN\n")
             .arg(account);
    // An unknown source register writes nothing; the whole-month call has
    // none. The result register, when one is given, takes every line.
    s += QStringLiteral("  REJAUTO = NULL;\n"
                        "  IF (PCALYMC = 0) THEN\n"
                        "  BEGIN\n"
                        "    SELECT FIRST 1 REJ FROM REJESTRY WHERE REJ = :PREJ INTO :REJAUTO;\n"
                        "    IF (REJAUTO IS NULL) THEN EXIT;\n"
                        "  END\n"
                        "  IF (PREJWYNIKU <> 0) THEN REJAUTO = PREJWYNIKU;\n"
                        "  IF (REJAUTO IS NULL) THEN EXIT;\n"
                        "  RREJ = IIF(PAUTOMAT = '', PREJ, 0);\n"
                        "  DELETE FROM TEMP_AUTOKS2 WHERE KOMPUTER = :PKOMPUTER;\n");
    // Earlier results are recognised by period, target register, RODZ_REK 8 and the IDAUTO mark in
    // NR_DOWODU, so a run under a different mark leaves them in place. The month procedure gets
    // the amounts negated, a WN of 120.00 as -120.00, to cancel the call made when the line was
    // posted. This has to come before the sums below, or old results lying in a source register
    // would be counted again.
    s +=
        QStringLiteral("  IF (PKASUJ = 1) THEN\n"
                       "    FOR SELECT KLUCZ, KONTO, -COALESCE(KWOTA_WN, 0), -COALESCE(KWOTA_MA, 0) FROM %1\n"
                       "      WHERE ROKMC = :PROKMC AND REJ = :REJAUTO AND TYP_FK = '1' AND RODZ_REK = 8\n"
                       "        AND NR_DOWODU = :IDAUTO\n"
                       "      INTO :VKLUCZ, :VKONTO, :SWN, :SMA\n"
                       "    DO BEGIN\n"
                       "      EXECUTE PROCEDURE %2 (:VKONTO, :PROKMC, 1, :SWN, :SMA, 1);\n"
                       "      DELETE FROM %1 WHERE ROKMC = :PROKMC AND KLUCZ = :VKLUCZ;\n"
                       "    END\n")
            .arg(fk, months);
    // Both branches below share this condition; when there are no patterns it is empty and they
    // read all accounts.
    const QString filter = prefilter(static_cast<int>(context.prefixes.size()));
    // The whole-month branch sums each account over all registers of the period. As an amount
    // example for the rules applied to it: SWN 200.00 with CO WN and PROCENT 50 gives 100.00,
    // which rate mode 1 at 4.5000 turns into 450.00 and mode 2 into 22.22. In mode 2 a zero rate
    // gives 0, so there is no division by zero and nothing is added.
    s += QStringLiteral(
             "  IF (PCALYMC = 1) THEN\n"
             "    FOR SELECT KONTO, SUM(COALESCE(KWOTA_WN, 0)), SUM(COALESCE(KWOTA_MA, 0)) FROM %1\n"
             "      WHERE ROKMC = :PROKMC AND TYP_FK = '1'%2\n"
             "      GROUP BY KONTO INTO :VKONTO, :SWN, :SMA\n")
             .arg(fk, filter) +
         applyRules();
    // The single-register branch differs only by REJ = :PREJ. The rule text before it ends in END
    // without a semicolon, which lets ELSE attach to the IF above.
    s += QStringLiteral(
             "  ELSE\n"
             "    FOR SELECT KONTO, SUM(COALESCE(KWOTA_WN, 0)), SUM(COALESCE(KWOTA_MA, 0)) FROM %1\n"
             "      WHERE ROKMC = :PROKMC AND REJ = :PREJ AND TYP_FK = '1'%2\n"
             "      GROUP BY KONTO INTO :VKONTO, :SWN, :SMA\n")
             .arg(fk, filter) +
         applyRules();
    // Targets whose amounts have cancelled out to zero on both sides get no line. The lines of one
    // call share one PACZKA number. NR_DOWODU and RODZ_REK 8 must stay as the clearing step
    // expects them, and each insert is paired with a month procedure call using the same amounts,
    // so that a later clearing can reverse it exactly.
    s +=
        QStringLiteral(
            "  PACZKA = GEN_ID(GEN_KLUCZYK, 1);\n"
            "  FOR SELECT KONTO, KWOTA_WN, KWOTA_MA FROM TEMP_AUTOKS2\n"
            "    WHERE KOMPUTER = :PKOMPUTER AND (KWOTA_WN <> 0 OR KWOTA_MA <> 0)\n"
            "    INTO :VKONTO, :SWN, :SMA\n"
            "  DO BEGIN\n"
            "    INSERT INTO %1 (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, "
            "SYM_WAL, TYP_FK, NR_DOWODU, NUMFAK, NUMPOFAK, NR_DOK, ZLECENIE, DATA, DATA_FAKTURY, "
            "DATA_WPLYWU, "
            "DATA_FAKOR, DATA_ZAPL, TERM_ZAPL, DATA_WPISU, TRESC, KOD, KOMPUTER, OPERATOR, KOL_REJ, "
            "NR_PACZKI, WSK, ROBR, SYMBOL_DOK, RODZ_REK)\n"
            "      VALUES (0, :PROKMC, :REJAUTO, 0, :VKONTO, :SWN, :SMA, 0, 0, '', '1', :IDAUTO, '', '', '', "
            "'', :PDATA, :PDATA, :PDATA, :PDATA, :PDATA, :PDATA, CURRENT_TIMESTAMP, '', 0, 0, "
            "SUBSTRING(CURRENT_USER FROM 1 FOR 12), 0, :PACZKA, 0, 0, 'PK', 8);\n"
            "    EXECUTE PROCEDURE %2 (:VKONTO, :PROKMC, 1, :SWN, :SMA, 1);\n"
            "  END\n"
            "END")
            .arg(fk, months);
    return s;
}

// Works inside the transaction of the caller's Save and neither commits nor reports anything
// itself. The closed-month check comes first, before the block is built or run.
void RunRegisterCall(core::Save& save, const RunContext& context, const RegisterCall& call) {
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    save.refuseClosed(context.period);
    fb::Query q(db, tr);
    // The block is full of :names that are its own variables and inputs. Only the question marks
    // in its header are to be bound, by index.
    q.setParamCheck(false);
    q.setSql(AutomatBlockSql(db, tr, context));
    q.setParam(0, call.PREJ);
    q.setParam(1, call.PDATA);
    // Zero means no separate result register: the block then posts into the source register
    // itself.
    q.setParam(2, call.PRejWyniku);
    q.setParam(3, call.pKasuj ? 1 : 0);
    q.setParam(4, call.IDAUTO);
    // Brought to four decimals to match the NUMERIC(10,4) input.
    q.setParam(5, call.PKURS.rescaled(4));
    q.setParam(6, context.period);
    // Also selects the rules: with an automat named the block reads its rules under REJ 0,
    // otherwise the rules stored under the source register.
    q.setParam(7, context.automatId);
    q.setParam(8, context.wholeMonth ? 1 : 0);
    q.setParam(9, context.rateMode);
    // Used as the KOMPUTER key of TEMP_AUTOKS2, so the block clears and reads only the rows of
    // this session number.
    q.setParam(10, context.session);
    for (int i = 0; i < context.prefixes.size(); ++i)
        q.setParam(11 + i, context.prefixes.at(i));
    q.execute();
}

// The kinds W and D give complete statements. For any other kind the text contains :TYP, which the
// caller has to bind.
QString RegisterChoiceSql(const QString& kind) {
    if (kind == u"W") return QStringLiteral("Select Rej,Nazwa from REJESTRY Order by REJ ");
    if (kind == u"D")
        return QStringLiteral("Select Rej,Nazwa from REJESTRY where ") +
               core::RegisterTypeCondition(core::RegisterKind::AdditionalOrNote) +
               QStringLiteral(" Order by REJ ");
    return QStringLiteral("Select Rej,Nazwa from REJESTRY where typ like :TYP Order by REJ ");
}

// Puts the newest rate first. Only the statement and its parameter are set here; there is no call
// that opens the dataset.
void SetUpCurrencyRates(data::DataSet& ds, const QString& symbol) {
    ds.setSql(QStringList{QStringLiteral("Select * from KURSY WHERE SYM_WAL=:SYM_WAL"),
                          QStringLiteral("Order by DATA DESC")});
    ds.setParam(QStringLiteral("SYM_WAL"), symbol.trimmed());
}

RunOutcome RunAutomaticPosting(fb::Database& db, const RunSettings& settings, const QList<int>& registers) {
    // Checked before the mode is looked at, so a whole-month run also needs a non-empty list,
    // although it does not use the registers in it.
    if (registers.isEmpty()) return RunOutcome::NothingChosen;
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));

    RunContext context;
    // Period and year are read once, before the loop, so all calls of one run work on the same
    // month.
    context.period = core::ActivePeriod();
    context.year = core::GetActiveYear();
    context.automatId = settings.AutomatId;
    context.wholeMonth = settings.WithOpeningBalance;
    context.rateMode = settings.RateMode;
    context.session = core::g().SessionNumber;
    // The prefilter reads only rules of TYP 'A'. Without an automat the register's own rules
    // apply, so the list stays empty and the accounts are not narrowed.
    if (!settings.AutomatId.isEmpty()) context.prefixes = AccountPrefilter(db, settings.AutomatId);

    RegisterCall call;
    // In a whole-month run this must not be zero: there is no source register to fall back on, and
    // the block would exit without writing.
    call.PRejWyniku = settings.ResultRegister;
    call.PKURS = settings.Rate;
    // Lines of per-register rules keep "AUTO": they have no automat to name.
    call.IDAUTO = core::MarksPostingsWithAutomatId() && !settings.AutomatId.isEmpty()
                      ? settings.AutomatId
                      : QStringLiteral("AUTO");
    QList<RegisterCall> calls;
    if (settings.WithOpeningBalance) {
        // Stands for "no source register". The whole-month branch of the block does not filter by
        // it, and the loop below recognises it by its sign when choosing the wait text.
        call.PREJ = -1;
        call.PDATA = core::PeriodLastDate(core::g().ActiveMonth);
        call.pKasuj = true;
        calls << call;
    } else {
        for (int i = 0; i < registers.size(); ++i) {
            call.PREJ = registers.at(i);
            call.PDATA = settings.PostingDate;
            // With a common result register only the first call may clear. For registers 3, 5 and
            // 7 posting into 9, clearing again at 5 would delete the lines just posted from 3.
            // Without one, each register holds its own results and each call clears its own.
            call.pKasuj = settings.ResultRegister == 0 || i == 0;
            calls << call;
        }
    }

    for (const RegisterCall& c : calls) {
        if (c.PREJ < 0) {
            wait.setText(QStringLiteral("Zaczekaj ..."));
        } else {
            // A register that is not found shows its number alone; the block then finds no such
            // register either and writes nothing.
            const auto name = fb::readRow(db, QStringLiteral("SELECT NAZWA FROM REJESTRY WHERE REJ = :REJ"),
                                          {{QStringLiteral("REJ"), c.PREJ}});
            wait.setText(QString::number(c.PREJ) + u' ' +
                         (name ? name->at(0).toString().trimmed() : QString()));
        }
        // Each call gets its own transaction and Save, so the registers are saved one by one and
        // not as a single unit.
        fb::Transaction tr(db);
        core::SaveOptions options;
        // The note goes before the seam's one message of a failure.
        options.report = [&wait](const std::exception& e) {
            wait.close();
            core::interaction().message(core::SaveFailureText(e));
        };
        core::Save save(db, tr, options);
        // The first failure ends the run and the remaining registers are not tried. The report
        // handler above has the message, so the caller only gets the outcome.
        if (!save.run([&] { RunRegisterCall(save, context, c); })) return RunOutcome::Failed;
    }
    // Closed before the final message, in the same order as on a failure.
    wait.close();
    core::interaction().message(QStringLiteral("Księgowanie według definicji automatu zostało wykonane"),
                                QStringLiteral("Księgowanie wykonane"));
    return RunOutcome::Done;
}

} // namespace ledger::automat
