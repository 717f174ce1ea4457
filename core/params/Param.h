#pragma once
// The parameter store: one object behind which three places hide — rows of
// PARAMETRY in the global, workstation and user scopes, and "firma.ini" in
// the program folder for what must be known before the database is open.

#include "core/params/IniFile.h"

#include <QDate>
#include <QVariant>

namespace core {

// Scope codes.
enum ParamScope : int { ScopeStation = 0, ScopeGlobal = 1, ScopeIni = 2, ScopeUser = 3 };
// Kind codes.
enum ParamKind : int { KindDate = 0, KindString = 1, KindInteger = 2, KindBoolean = 3, KindFloat = 6 };

bool VariantToBool(const QVariant& v);
// A default of any variant type as a date: a date, a date-time, or a text "dd.MM.yyyy" (ISO accepted too).
QDate VariantToDate(const QVariant& v);
bool VariantIsOne(const QVariant& v);

// Adds the folder separator when missing; a bare drive letter gets ":/".
QString WithTrailingSeparator(const QString& folder);

class TParamStd {
public:
    explicit TParamStd(const QString& iniFileName);
    virtual ~TParamStd() = default;

    const QString& IniFileName() const { return iniFileName_; }
    IniFile& Ini() { return ini_; }
    // The program folder: ini [Dane] KatalogGlowny, else the working folder (written back).
    QString MainFolder();
    bool UseNetworkFolder();
    void SetUseNetworkFolder(bool on);

protected:
    QString iniFileName_;
    IniFile ini_;
};

class TParam : public TParamStd {
public:
    // baseName: the ini file's path without ".ini".
    explicit TParam(const QString& baseName);

    // The workstation number; kNoStation ends the program at start,
    // kCreateDatabaseStation makes the start create the database.
    int StationNumber = 0;
    static constexpr int kNoStation = -1;
    static constexpr int kCreateDatabaseStation = -123;
    const QString& BaseName() const { return baseName_; }

    // The location text of a database scope ("KOMP_5", "GLOBAL", "USER_0"); empty for others.
    QString ScopeLocation(int scope) const;
    // The name as the column takes it: cut to 20 characters in the workstation scope, 25 elsewhere.
    static QString CutName(const QString& name, int scope);

    void ReadValue(const QString& name, const QVariant& def, int kind, int scope, QVariant& result);
    void WriteValue(const QString& name, const QVariant& value, int kind, int scope);
    void ReadStationValue(const QString& name, const QVariant& def, int kind, QVariant& result);
    void WriteStationValue(const QString& name, const QVariant& value, int kind);
    void ReadSectionValue(const QString& section, const QString& name, const QVariant& def, int kind,
                          int scope, QVariant& result);
    void WriteSectionValue(const QString& section, const QString& name, const QVariant& value, int kind,
                           int scope);
    void ReadGlobalValue(const QString& name, const QString& section, const QVariant& def, int kind,
                         QVariant& result);
    void WriteGlobalValue(const QString& name, const QString& section, const QVariant& value, int kind);
    void ReadLocationValue(const QString& location, const QString& name, const QString& section,
                           const QVariant& def, int kind, QVariant& result);
    void WriteLocationValue(const QString& location, const QString& name, const QString& section,
                            const QVariant& value, int kind);
    void ReadDbValue(const QString& location, const QString& section, const QString& name,
                     const QVariant& def, int kind, QVariant& result);
    void WriteDbValue(const QString& location, const QString& section, const QString& name,
                      const QVariant& value, int kind);
    void ReadIniValue(IniFile& ini, const QString& section, const QString& name, const QVariant& def,
                      int kind, QVariant& result);
    void WriteIniValue(IniFile& ini, const QString& section, const QString& name, const QVariant& value,
                       int kind);

    // Typed conveniences over ReadValue (the default when nothing is stored).
    QString ReadString(const QString& name, const QString& def, int scope);
    qint64 ReadInteger(const QString& name, qint64 def, int scope);
    bool ReadBool(const QString& name, bool def, int scope);
    QString ReadIniString(const QString& name, const QString& def);

    // Named settings.
    QString ActiveMonth() const;
    void SaveActiveMonth(const QString& month);
    QString ProgramDir() { return MainFolder(); }
    void SetProgramDir(const QString& dir);
    QString TempDir();
    void SetTempDir(const QString& dir);
    QString StationNoText() const { return QString::number(StationNumber); }
    int AccountLength() const { return 20; }
    // The account and invoice-number widths are fixed by the schema: the
    // parameters window may call these, nothing is stored.
    void SetAccountLength(int) {}
    void SetInvoiceNumberLength(int) {}
    int ContractorCodeLength();
    void SetContractorCodeLength(int n);
    int GoodsCodeLength() const;
    int WarehouseCodeLength() const;
    int GoodsGroupLength() const;
    int InvoiceNumberLength();
    QString InvoiceIssuePlace();
    QString CompanyName();
    void SetCompanyName(const QString& v);
    QString CompanyNip();
    void SetCompanyNip(const QString& v);
    QString CompanyRegon();
    QString CompanyPostCode();
    void SetCompanyPostCode(const QString& v);
    QString CompanyCity();
    void SetCompanyCity(const QString& v);
    QString CompanyStreet();
    void SetCompanyStreet(const QString& v);

private:
    QString baseName_;
    int invoiceNumberLength_ = 0;
};

// The working folder of the program: $ZORV_DIR, else the current folder, with a trailing "/".
QString WorkingFolder();

// The process-wide store; created on first use on WorkingFolder() + "firma".
TParam& ParamStore();
// Replaces the store (tests, or a change of working folder); takes ownership.
void ResetParamStore(const QString& baseName);

} // namespace core
