/*
 * Resolves a setting to an ini entry or to a database row addressed by location, section and name,
 * and converts it between QVariant and the stored type. ReadValue and WriteValue choose the place
 * from the scope; the section, global and location variants go straight to ReadDbValue and
 * WriteDbValue. A database read leaves the caller's result untouched when no database is
 * connected, so callers fill it with the default first; a write lets exceptions through.
 * ParamStore hands out the shared instance, which ResetParamStore replaces.
 */
#include "core/params/Param.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"

#include <QDir>
#include <memory>

namespace core {

namespace {
const QString kSectionFK = QStringLiteral("FK");
const QString kCompany = QStringLiteral("Dane o firmie");
// Ini dates are written and parsed with this one format; a change would make the dates already
// stored in ini files unreadable.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
} // namespace

// Text counts as true when it is "true" in any letter case or a whole number other than 0, so " 2
// " is true while "yes" and "1.5" are false. Null, invalid and unconvertible values are false.
bool VariantToBool(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
        bool ok = false;
        qlonglong n = t.toLongLong(&ok);
        return ok && n != 0;
    }
    bool ok = false;
    qlonglong n = v.toLongLong(&ok);
    return ok && n != 0;
}

// Text is tried as dd.MM.yyyy first and as an ISO date second, so "05.03.2020" and "2020-03-05"
// give the same day. Anything else, numbers included, gives an invalid QDate, which callers must
// test for.
QDate VariantToDate(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        return d.isValid() ? d : QDate::fromString(t, Qt::ISODate);
    }
    default:
        return {};
    }
}

// Stricter than VariantToBool: only the number 1 passes. The texts "1" and "01" are true, "2" and
// "true" are false.
bool VariantIsOne(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        qlonglong n = v.toString().trimmed().toLongLong(&ok);
        return ok && n == 1;
    }
    bool ok = false;
    qlonglong n = v.toLongLong(&ok);
    return ok && n == 1;
}

// An empty folder stays empty, because MainFolder and TempDir take an empty result to mean that
// nothing is configured. "C" becomes "C:/", "C:" and "data/" stay as they are, and "data" becomes
// "data/".
QString WithTrailingSeparator(const QString& folder) {
    QString f = folder;
    if (f.isEmpty()) return f;
    if (f.size() == 1 && f[0].isLetter()) return f + QStringLiteral(":/");
    if (!f.endsWith(u'/') && !f.endsWith(u'\\') && !f.endsWith(u':')) f += u'/';
    return f;
}

QString WorkingFolder() {
    QString dir = qEnvironmentVariable("ZORV_DIR");
    // A variable holding only spaces counts as unset.
    if (dir.trimmed().isEmpty()) dir = QDir::currentPath();
    return WithTrailingSeparator(QDir::cleanPath(QDir(dir).absolutePath()));
}

// ---- TParamStd ----

TParamStd::TParamStd(const QString& iniFileName) : iniFileName_(iniFileName), ini_(iniFileName) {}

// A configured folder wins; otherwise the folder of the ini file is used and written back, so the
// next call finds it in the ini.
QString TParamStd::MainFolder() {
    QString dir =
        WithTrailingSeparator(ini_.value(QStringLiteral("Dane"), QStringLiteral("KatalogGlowny"), {}));
    if (!dir.trimmed().isEmpty()) return dir;
    dir = WithTrailingSeparator(QFileInfo(iniFileName_).absolutePath());
    try {
        ini_.setValue(QStringLiteral("Dane"), QStringLiteral("KatalogGlowny"), dir);
    } catch (const std::exception&) {
        // The folder is still known; a read-only ini only loses the memo.
    }
    return dir;
}

bool TParamStd::UseNetworkFolder() {
    // The entry is judged as text by VariantToBool, so "true" switches it on as well as "1"; a
    // missing entry means off.
    return VariantToBool(ini_.value(QStringLiteral("BDE"), QStringLiteral("UzywajKataloguSieciowego"), "0"));
}

void TParamStd::SetUseNetworkFolder(bool on) {
    ini_.setValue(QStringLiteral("BDE"), QStringLiteral("UzywajKataloguSieciowego"),
                  on ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- TParam ----

TParam::TParam(const QString& baseName) : TParamStd(baseName + QStringLiteral(".ini")), baseName_(baseName) {}

// The station number and user id are read at each call, so the same scope leads to other rows once
// either changes. ScopeIni and unknown scopes give an empty text, which callers take as "no
// database row" and return without doing anything.
QString TParam::ScopeLocation(int scope) const {
    switch (scope) {
    case ScopeStation:
        return QStringLiteral("KOMP_") + QString::number(StationNumber);
    case ScopeGlobal:
        return QStringLiteral("GLOBAL");
    case ScopeUser:
        return QStringLiteral("USER_") + QString::number(g().UserId);
    default:
        return {};
    }
}

// Cutting starts only above 25 characters: a name of 23 passes whole in every scope, while one of
// 30 becomes 20 characters for a workstation and 25 elsewhere. Long names that agree in the kept
// part share one row, so new names must differ early.
QString TParam::CutName(const QString& name, int scope) {
    if (name.size() <= 25) return name;
    return name.left(scope == ScopeStation ? 20 : 25);
}

// Works in section "FK" only. The result must already hold a usable value, since an unknown scope
// or an unreachable database leaves it as it was.
void TParam::ReadValue(const QString& name, const QVariant& def, int kind, int scope, QVariant& result) {
    if (scope == ScopeIni) {
        ReadIniValue(ini_, kSectionFK, name, def, kind, result);
        return;
    }
    // Names are cut only on the database path; the ini path above uses them at full length.
    const QString loc = ScopeLocation(scope);
    if (loc.isEmpty()) return;
    ReadDbValue(loc, kSectionFK, CutName(name, scope), def, kind, result);
}

// The counterpart of ReadValue, with the same section and the same name cutting, so a value is
// found again under the name it was written with. An unknown scope writes nothing and reports
// nothing.
void TParam::WriteValue(const QString& name, const QVariant& value, int kind, int scope) {
    if (scope == ScopeIni) {
        WriteIniValue(ini_, kSectionFK, name, value, kind);
        return;
    }
    const QString loc = ScopeLocation(scope);
    if (loc.isEmpty()) return;
    WriteDbValue(loc, kSectionFK, CutName(name, scope), value, kind);
}

void TParam::ReadStationValue(const QString& name, const QVariant& def, int kind, QVariant& result) {
    ReadValue(name, def, kind, ScopeStation, result);
}

void TParam::WriteStationValue(const QString& name, const QVariant& value, int kind) {
    WriteValue(name, value, kind, ScopeStation);
}

// Reaches database scopes only: with ScopeIni the location is empty and the result stays
// unchanged. The name is passed on uncut, so the caller must keep it within the column's width.
void TParam::ReadSectionValue(const QString& section, const QString& name, const QVariant& def, int kind,
                              int scope, QVariant& result) {
    const QString loc = ScopeLocation(scope);
    if (loc.isEmpty()) return;
    ReadDbValue(loc, section, name, def, kind, result);
}

void TParam::WriteSectionValue(const QString& section, const QString& name, const QVariant& value, int kind,
                               int scope) {
    const QString loc = ScopeLocation(scope);
    if (loc.isEmpty()) return;
    WriteDbValue(loc, section, name.toUpper(), value, kind);
}

void TParam::ReadGlobalValue(const QString& name, const QString& section, const QVariant& def, int kind,
                             QVariant& result) {
    ReadDbValue(QStringLiteral("GLOBAL"), section, CutName(name, ScopeGlobal), def, kind, result);
}

void TParam::WriteGlobalValue(const QString& name, const QString& section, const QVariant& value, int kind) {
    WriteDbValue(QStringLiteral("GLOBAL"), section.toUpper(), CutName(name, ScopeGlobal).toUpper(), value,
                 kind);
}

// The location is used exactly as given, without ScopeLocation. The name is cut to 25 characters
// even for a "KOMP_" location, where ReadValue would cut a long name to 20.
void TParam::ReadLocationValue(const QString& location, const QString& name, const QString& section,
                               const QVariant& def, int kind, QVariant& result) {
    ReadDbValue(location, section, CutName(name, ScopeGlobal), def, kind, result);
}

void TParam::WriteLocationValue(const QString& location, const QString& name, const QString& section,
                                const QVariant& value, int kind) {
    WriteDbValue(location, section.toUpper(), CutName(name, ScopeGlobal).toUpper(), value, kind);
}

// The result is assigned only after a successful read. Without a data module or connection, on an
// unknown kind or on an exception it keeps what the caller put there, which is why def alone is
// not enough and callers preset the result too.
void TParam::ReadDbValue(const QString& location, const QString& section, const QString& name,
                         const QVariant& def, int kind, QVariant& result) {
    if (!hasDmBazaFB()) return;
    TdmBazaFB& dm = dmBazaFB();
    if (!dm.connected()) return;
    try {
        // The cache is opened on demand by the first read that finds it closed.
        if (!dm.parameterCacheOpen()) dm.OpenParameterCache();
        switch (kind) {
        case KindDate:
            // The default goes through VariantToDate, so a caller may pass it as text such as
            // "01.01.2020".
            result = dm.ReadParamDate(location, section, name, VariantToDate(def));
            break;
        case KindString:
            result = dm.ReadParamString(location, section, name, def.toString());
            break;
        case KindInteger:
            result = dm.ReadParamInteger(location, section, name, def.toLongLong());
            break;
        case KindBoolean:
            // Booleans are stored as integers and only 1 reads as true; a stored 2 gives false.
            result = VariantIsOne(dm.ReadParamInteger(location, section, name, VariantToBool(def) ? 1 : 0));
            break;
        case KindFloat:
            result = dm.ReadParamFloat(location, section, name, def.toDouble());
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        // Reads never fail: the caller's value stands.
    }
}

// Unlike a read, a write needs the data module to exist and does not catch exceptions, so the
// caller learns that a value was not saved.
void TParam::WriteDbValue(const QString& location, const QString& section, const QString& name,
                          const QVariant& value, int kind) {
    TdmBazaFB& dm = dmBazaFB();
    switch (kind) {
    case KindDate:
        dm.WriteParamDate(location, section, name, value.toDate());
        break;
    case KindString:
        dm.WriteParamString(location, section, name, value.toString());
        break;
    case KindInteger:
        dm.WriteParamInteger(location, section, name, value.toLongLong());
        break;
    case KindBoolean:
        dm.WriteParamInteger(location, section, name, VariantToBool(value) ? 1 : 0);
        break;
    case KindFloat:
        dm.WriteParamFloat(location, section, name, value.toDouble());
        break;
    default:
        // An unknown kind has written nothing, so the cache step below is skipped.
        return;
    }
    // In cache mode 1 the cache is opened again after every write, even if it is already open;
    // ReadDbValue opens it only when closed.
    if (g().ParamCacheMode == 1) dm.OpenParameterCache();
}

// A missing entry gives the default converted to the requested kind. For an entry that cannot be
// parsed the kinds differ: integers and booleans fall back to the default, while a date leaves the
// result as the caller set it.
void TParam::ReadIniValue(IniFile& ini, const QString& section, const QString& name, const QVariant& def,
                          int kind, QVariant& result) {
    auto v = ini.value(section, name);
    switch (kind) {
    case KindDate:
        if (!v) {
            result = VariantToDate(def);
        } else {
            QDate d = QDate::fromString(v->trimmed(), kDateFormat);
            if (d.isValid()) result = d;
        }
        break;
    case KindString:
        result = v ? *v : def.toString();
        break;
    case KindInteger: {
        if (!v) {
            result = def.toLongLong();
            break;
        }
        bool ok = false;
        qlonglong n = v->trimmed().toLongLong(&ok);
        // Text that is not wholly a number, such as "12x", gives the default and not 12.
        result = ok ? n : def.toLongLong();
        break;
    }
    case KindBoolean: {
        // An entry that is no number reads as the default, as a missing one does.
        bool ok = false;
        const qlonglong n = v ? v->trimmed().toLongLong(&ok) : 0;
        // Any number other than 0 is true here, so "2" is on in the ini but off in the database.
        // The word "true" is no number and gives the default.
        result = ok ? n != 0 : VariantToBool(def);
        break;
    }
    default:
        break;
    }
}

void TParam::WriteIniValue(IniFile& ini, const QString& section, const QString& name, const QVariant& value,
                           int kind) {
    switch (kind) {
    case KindDate:
        ini.setValue(section, name, value.toDate().toString(kDateFormat));
        break;
    case KindString:
        ini.setValue(section, name, value.toString());
        break;
    case KindInteger:
        ini.setValue(section, name, QString::number(value.toLongLong()));
        break;
    case KindBoolean:
        ini.setValue(section, name, VariantToBool(value) ? "1" : "0");
        break;
    default:
        break;
    }
}

// The variant starts as the default because ReadValue may return without touching it; with the
// database closed the caller therefore still gets def. ReadInteger and ReadBool rely on the same
// preset.
QString TParam::ReadString(const QString& name, const QString& def, int scope) {
    QVariant r = def;
    ReadValue(name, def, KindString, scope, r);
    return r.toString();
}

qint64 TParam::ReadInteger(const QString& name, qint64 def, int scope) {
    QVariant r = def;
    ReadValue(name, def, KindInteger, scope, r);
    return r.toLongLong();
}

bool TParam::ReadBool(const QString& name, bool def, int scope) {
    QVariant r = def;
    ReadValue(name, def, KindBoolean, scope, r);
    return r.toBool();
}

QString TParam::ReadIniString(const QString& name, const QString& def) {
    return ReadString(name, def, ScopeIni);
}

// Comes from the globals, not from the store. SaveActiveMonth writes the user's row and leaves the
// globals alone, so a caller that changes the month has to set both.
QString TParam::ActiveMonth() const {
    return g().ActiveMonth;
}

void TParam::SaveActiveMonth(const QString& month) {
    WriteValue(QStringLiteral("AktywnyMiesiac"), month, KindString, ScopeUser);
}

// Stored as given; MainFolder adds a missing trailing separator when it reads the entry.
void TParam::SetProgramDir(const QString& dir) {
    ini_.setValue(QStringLiteral("Dane"), QStringLiteral("KatalogGlowny"), dir);
}

// The folder is a workstation setting. With none stored, or with the database closed, it falls
// back to "tempZORV/" under the program folder. The folder is not created here.
QString TParam::TempDir() {
    QString dir = WithTrailingSeparator(ReadString(QStringLiteral("KatalogTymczasowy"), {}, ScopeStation));
    if (dir.trimmed().isEmpty()) return ProgramDir() + QStringLiteral("tempZORV/");
    return dir;
}

void TParam::SetTempDir(const QString& dir) {
    WriteValue(QStringLiteral("KatalogTymczasowy"), dir, KindString, ScopeStation);
}

int TParam::ContractorCodeLength() {
    // The 5 appears twice on purpose: this one answers while the database is closed, the one
    // passed below is the default for the database read.
    QVariant r = 5;
    ReadGlobalValue(QStringLiteral("DlKoduKontrahenta"), kSectionFK, 5, KindInteger, r);
    return r.toInt();
}

void TParam::SetContractorCodeLength(int n) {
    WriteGlobalValue(QStringLiteral("DlKoduKontrahenta"), kSectionFK, n, KindInteger);
}

int TParam::GoodsCodeLength() const {
    return UsesLongProductCodes() ? 25 : 20;
}
// The width follows the installation profile and not a stored parameter, so it has no setter;
// GoodsGroupLength works the same way.
int TParam::WarehouseCodeLength() const {
    return WarehouseCodeWidth();
}
int TParam::GoodsGroupLength() const {
    return GoodsGroupCodeWidth();
}

// Reads the declared length of the domain DOM_NRFA from the Firebird system tables and keeps it
// for the life of this object. 0 means not known yet: it is returned while there is no data module
// and is never kept, so a later call asks again.
int TParam::InvoiceNumberLength() {
    if (invoiceNumberLength_ != 0) return invoiceNumberLength_;
    if (!hasDmBazaFB()) return 0;
    invoiceNumberLength_ = static_cast<int>(dmBazaFB().QueryInteger(
        QStringLiteral("select rdb$field_length from rdb$fields where rdb$field_name='DOM_NRFA'"),
        QStringLiteral("RDB$FIELD_LENGTH")));
    return invoiceNumberLength_;
}

QString TParam::InvoiceIssuePlace() {
    QVariant r = QString();
    ReadGlobalValue(QStringLiteral("MiejsceWystF"), kSectionFK, QString(), KindString, r);
    return r.toString();
}

// Generates a getter and setter that share one upper-cased key, "NazwaFirmy" becoming
// "NAZWAFIRMY", so both address the same row. It is a macro because QStringLiteral needs the key
// as a literal. The getter returns an empty text when the database cannot be read.
#define ZORV_COMPANY_FIELD(getter, setter, key)                                                              \
    QString TParam::getter() {                                                                               \
        QVariant r = QString();                                                                              \
        ReadDbValue(QStringLiteral("GLOBAL"), kCompany, QStringLiteral(key).toUpper(), QString(),            \
                    KindString, r);                                                                          \
        return r.toString();                                                                                 \
    }                                                                                                        \
    void TParam::setter(const QString& v) {                                                                  \
        WriteDbValue(QStringLiteral("GLOBAL"), kCompany, QStringLiteral(key).toUpper(), v, KindString);      \
    }
ZORV_COMPANY_FIELD(CompanyName, SetCompanyName, "NazwaFirmy")
ZORV_COMPANY_FIELD(CompanyNip, SetCompanyNip, "NipFirmy")
ZORV_COMPANY_FIELD(CompanyPostCode, SetCompanyPostCode, "KodPocztowyFirmy")
ZORV_COMPANY_FIELD(CompanyCity, SetCompanyCity, "MiastoFirmy")
ZORV_COMPANY_FIELD(CompanyStreet, SetCompanyStreet, "UlicaFirmy")
#undef ZORV_COMPANY_FIELD

QString TParam::CompanyRegon() {
    QVariant r = QString();
    ReadDbValue(QStringLiteral("GLOBAL"), kCompany, QStringLiteral("REGONFIRMY"), QString(), KindString, r);
    return r.toString();
}

namespace {
// The function-local static is built on first call, so the store can be used from other files'
// static initialisers without depending on their order.
std::unique_ptr<TParam>& storeSlot() {
    static std::unique_ptr<TParam> s;
    return s;
}
} // namespace

// The reference is valid only until the next ResetParamStore, so do not keep it across a reset.
TParam& ParamStore() {
    auto& s = storeSlot();
    if (!s) s = std::make_unique<TParam>(WorkingFolder() + QStringLiteral("firma"));
    return *s;
}

void ResetParamStore(const QString& baseName) {
    // The new store is built before the old one is destroyed, so baseName may refer to the old
    // store's own BaseName(). The new store starts with StationNumber 0 and no remembered invoice
    // number length.
    storeSlot() = std::make_unique<TParam>(baseName);
}

} // namespace core
