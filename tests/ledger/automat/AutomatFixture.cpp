/*
 * Runs automatic posting on a working database and reads back what it wrote. A test stores rules
 * and source lines, builds a request, and hands it to the run together with the registers to
 * choose and the register for results. The outcome is then read from the year's posting table as
 * rows of kind 8. Rules and lines have to be stored before the run. The register choice is a hook
 * shared beyond a single module object, so it is reset after each test.
 */
#include "tests/ledger/automat/AutomatFixture.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "ledger/dAutoKsiegowanie.h"
#include "platform/db/Statements.h"

namespace ledgertest {

void AutomatTest::SetUp() {
    PostingTest::SetUp();
    core::g().SessionNumber = 5;
    addRegister(2, QStringLiteral("Z"), QStringLiteral("Zakupy"));
    addRegister(3, QStringLiteral("ZD"), QStringLiteral("Zakupy B"));
    addRegister(4, QStringLiteral("S"), QStringLiteral("Sprzedaż"));
    addRegister(30, QStringLiteral("D"), QStringLiteral("Wyniki"));
}

void AutomatTest::TearDown() {
    ledger::TdmAutoKsiegowanie::RegisterChoice() = nullptr;
    core::clearProfileOverrides();
    PostingTest::TearDown();
}

ledger::automat::Rule AutomatTest::rule(const QString& text) {
    // Fields are taken by position. Two blanks in a row make an empty field and shift the rest, a
    // missing field at the end becomes empty, and a percentage that cannot be parsed becomes the
    // default Decimal.
    const QStringList f = text.split(u' ');
    ledger::automat::Rule r;
    r.SKAD = f.value(0);
    r.CO = f.value(1);
    r.PROCENT = core::Decimal::parse(f.value(2)).value_or(core::Decimal());
    r.DOKAD = f.value(3);
    r.STRONA = f.value(4);
    return r;
}

void AutomatTest::addRule(const ledger::automat::RuleOwner& owner, const QString& text) {
    const ledger::automat::Rule r = rule(text);
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO AUTO_FK (TYP, ID, REJ, LP, SKAD, CO, PROCENT, DOKAD, STRONA) "
                               "VALUES (:TYP, :ID, :REJ, 0, :SKAD, :CO, :PROCENT, :DOKAD, :STRONA)"),
                {{QStringLiteral("TYP"), owner.TYP},
                 {QStringLiteral("ID"), owner.ID},
                 {QStringLiteral("REJ"), owner.REJ},
                 {QStringLiteral("SKAD"), r.SKAD},
                 {QStringLiteral("CO"), r.CO},
                 {QStringLiteral("PROCENT"), r.PROCENT},
                 {QStringLiteral("DOKAD"), r.DOKAD},
                 {QStringLiteral("STRONA"), r.STRONA}});
}

void AutomatTest::addGlobalRule(const QString& id, const QString& text) {
    addRule({QStringLiteral("A"), id, 0}, text);
}

void AutomatTest::source(int reg, const QString& account, qint64 debit, qint64 credit) {
    Line l;
    l.period = period(5);
    l.reg = reg;
    l.account = account;
    l.debit = debit;
    l.credit = credit;
    add(l);
}

QStringList AutomatTest::written(int reg) {
    // The casts fix two decimals, so amounts read as 0.00 whatever the column's type. Sorting by
    // the amounts too gives lines of one account a stable order.
    return rows(
        QStringLiteral("SELECT TRIM(KONTO), CAST(KWOTA_WN AS NUMERIC(15,2)), "
                       "CAST(KWOTA_MA AS NUMERIC(15,2)) FROM FK_") +
        year() +
        QStringLiteral(" WHERE REJ = %1 AND RODZ_REK = 8 ORDER BY KONTO, KWOTA_WN, KWOTA_MA").arg(reg));
}

QStringList AutomatTest::writtenDetail(int reg) {
    // The package number leads the order here, so that the lines of one package stay together.
    return rows(
        QStringLiteral("SELECT TRIM(KONTO), CAST(KWOTA_WN AS NUMERIC(15,2)), "
                       "CAST(KWOTA_MA AS NUMERIC(15,2)), NR_DOWODU, DATA, NR_PACZKI, SYMBOL_DOK FROM FK_") +
        year() + QStringLiteral(" WHERE REJ = %1 AND RODZ_REK = 8 ORDER BY NR_PACZKI, KONTO").arg(reg));
}

ledger::automat::RunOutcome AutomatTest::run(const ledger::TdmAutoKsiegowanie::RunRequest& rq,
                                             const QList<int>& registers, int resultRegister) {
    ledger::TdmAutoKsiegowanie module(dm());
    // The list is captured by value because the hook stays set after this function has returned.
    // It is installed before the preparation, so that the choice is already answered whenever the
    // module asks for it.
    ledger::TdmAutoKsiegowanie::RegisterChoice() = [registers](data::DataSet&, QList<int>& chosen) {
        chosen = registers;
        return true;
    };
    // A refused preparation gives the same outcome as a failed run, so a test that expects Failed
    // does not learn which of the two happened.
    if (!module.PrepareRun(rq)) return ledger::automat::RunOutcome::Failed;
    module.ResultRegister = resultRegister;
    return module.RunAutomaticPosting();
}

ledger::TdmAutoKsiegowanie::RunRequest AutomatTest::request(const QString& automatId) {
    ledger::TdmAutoKsiegowanie::RunRequest rq;
    rq.date = may(20);
    // An automat id makes the request global; without one it is not, and the id stays empty.
    rq.global = !automatId.isEmpty();
    rq.automatId = automatId;
    rq.separateResultRegister = true;
    return rq;
}

QDate AutomatTest::may(int day) const {
    return QDate(year().toInt(), 5, day);
}

} // namespace ledgertest
