/*
 * Looks up the invoices and contractors that may stand behind a statement line, and rewrites the
 * line's contractor together with the learned accounts. The searches fill a dataset on the
 * caller's database and transaction, so that transaction must last as long as the list is read.
 * The corrections take no transaction from the caller: their work goes through one helper, which
 * turns a database error into a message and a false answer.
 */
#include "bank/statements/ContractorCorrections.h"

#include "base/interaction/Interaction.h"
#include "base/types/Money.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

#include <QDate>

namespace bank::statements {

namespace {

// Only a database error is absorbed here; another kind of exception still reaches the caller.
void openOrEmpty(data::DataSet& ds) {
    try {
        ds.open();
    } catch (const fb::Error&) {
        // A search that the server refuses shows an empty list.
        ds.close();
    }
}

// "update or insert" of a learned account for the contractor, dated today.
void learnForContractor(fb::Database& db, fb::Transaction& tr, int code, const QString& account) {
    fb::execute(db, tr,
                QStringLiteral("update or insert into benef_kd (kod,konto,rachunek,kiedy,nr_banku) "
                               "values(:KOD,:KONTO,:RACHUNEK,:KIEDY,'wyciag')"),
                {{QStringLiteral("KOD"), code},
                 {QStringLiteral("KONTO"), account},
                 {QStringLiteral("RACHUNEK"), account},
                 {QStringLiteral("KIEDY"), QDate::currentDate().toString(QStringLiteral("yyMMdd")).toInt()}});
}

void forgetForContractor(fb::Database& db, fb::Transaction& tr, int code, const QString& account) {
    // A table name cannot be bound as a parameter, so it is put into the text from this fixed
    // pair, while the account and code stay bound.
    for (const char* table : {"benef_kd", "benef"})
        fb::execute(
            db, tr,
            QStringLiteral("delete from %1 where konto=:KONTO and kod=:KOD").arg(QLatin1String(table)),
            {{QStringLiteral("KONTO"), account}, {QStringLiteral("KOD"), code}});
}

bool correction(fb::Database& db, const std::function<void(fb::Transaction&)>& work) {
    const fb::Outcome done = fb::tryInOwnTransaction(db, work);
    if (!done)
        core::interaction().message(QStringLiteral("Nie wprowadzono zmiany: ") + done.error, QString(),
                                    core::MsgIcon::Error);
    return done.ok;
}

} // namespace

void OpenInvoiceSearch(fb::Database& db, fb::Transaction& tr, data::DataSet& ds, const QString& text,
                       const QString& amountText) {
    ds.close();
    ds.setDatabase(&db, &tr);
    QStringList sql{
        QStringLiteral("select z.kod,z.numfak,z.data_faktury,z.wartosc,zaplata,k.nazwa from zaplaty z "
                       "left join kartod k on z.kod=k.kod where upper(z.numfak) like :TEKST")};
    // An amount text that is no number leaves the amount test out.
    const std::optional<core::Money> amount = core::Money::parse(amountText.trimmed().replace(u',', u'.'));
    // AND binds tighter than OR, so the unpaid test belongs to the amount alone: a number that
    // fits is listed even when it is paid. The parameter is set below under the same condition,
    // because it exists only when this line was added.
    if (amount) sql << QStringLiteral("or z.wartosc=:KWOTA and zaplata=0");
    ds.setSql(sql);
    ds.setParam(QStringLiteral("TEKST"), u'%' + text.trimmed().toUpper() + u'%');
    if (amount) ds.setParam(QStringLiteral("KWOTA"), *amount);
    openOrEmpty(ds);
}

void OpenContractorSearch(fb::Database& db, fb::Transaction& tr, data::DataSet& ds, const QString& taxNumber,
                          const QString& name) {
    ds.close();
    ds.setDatabase(&db, &tr);
    QStringList sql{QStringLiteral("select kod,nazwa,miejsce from kartod where")};
    // The dangling "or" is completed by the name test that follows, so the tax number can only
    // widen the result.
    if (!taxNumber.trimmed().isEmpty()) sql << QStringLiteral("nip=:NIP or");
    sql << QStringLiteral("upper(nazwa) like :NAZWA");
    ds.setSql(sql);
    if (!taxNumber.trimmed().isEmpty()) ds.setParam(QStringLiteral("NIP"), taxNumber.trimmed());
    ds.setParam(QStringLiteral("NAZWA"), u'%' + name.trimmed().toUpper() + u'%');
    openOrEmpty(ds);
}

bool ChangeLineContractor(fb::Database& db, int lineKey, const QString& account, int formerCode,
                          int newCode) {
    const QString a = account.trimmed();
    return correction(db, [&](fb::Transaction& tr) {
        // Forgetting comes before learning. With the same code as former and new contractor, the
        // opposite order would delete the row just learned.
        if (formerCode != 0) forgetForContractor(db, tr, formerCode, a);
        fb::execute(db, tr, QStringLiteral("update temp_wyciag set kod=:KOD,status=2 where klucz=:KLUCZ"),
                    {{QStringLiteral("KOD"), newCode}, {QStringLiteral("KLUCZ"), lineKey}});
        if (!a.isEmpty()) learnForContractor(db, tr, newCode, a);
    });
}

bool RemoveLineAccount(fb::Database& db, int lineKey, const QString& account, int code) {
    const QString a = account.trimmed();
    return correction(db, [&](fb::Transaction& tr) {
        forgetForContractor(db, tr, code, a);
        // Only the contractor code is cleared; the line keeps its status, unlike in
        // ChangeLineContractor.
        fb::execute(db, tr, QStringLiteral("update temp_wyciag set kod=0 where klucz=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), lineKey}});
    });
}

} // namespace bank::statements
