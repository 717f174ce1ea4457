#pragma once
// The key bases of one department cost analysis: the value of every
// department (automatic variant) or of every section of the definition
// (manual variant) that the rows marked "+" or "-" in KD feed, and each
// one's share of the whole, by which the management costs are spread.

#include "statements/older/Values.h"

#include <QString>
#include <vector>

namespace statements::departments {

using older::TMcAktualna;

struct TMcAktualnaDzial : TMcAktualna {
    int Dzial = 0;
    double UdzialAktualny = 0; // percent of the current amounts
    double UdzialMc = 0;       // percent of the cumulative amounts
};

struct TMcAktualnaSuma : TMcAktualna {
    double UdzialAktualny = 0;
    double UdzialMc = 0;
};

class TKosztyDzialu {
public:
    enum class Mode { Departments, Sections };

    void AddToDepartment(int dzial, const TMcAktualna& value);
    void SubtractFromDepartment(int dzial, const TMcAktualna& value);
    void AddToSection(const TMcAktualna& value);
    void SubtractFromSection(const TMcAktualna& value);
    void StartSection();
    // The shares of the list the last addition went to; a sum of 0 gives shares of 0.
    void ComputeShares();

    void FirstSection();
    void NextSection();
    double SectionShare(bool cumulative) const;
    double DepartmentShare(int dzial, bool cumulative) const;
    bool Empty() const { return departments_.empty() && sections_.empty(); }
    Mode mode() const { return mode_; }
    const std::vector<TMcAktualnaDzial>& departments() const { return departments_; }
    const std::vector<TMcAktualnaSuma>& sections() const { return sections_; }

private:
    TMcAktualnaDzial& department(int dzial);
    TMcAktualnaSuma& currentSection();

    std::vector<TMcAktualnaDzial> departments_;
    std::vector<TMcAktualnaSuma> sections_;
    int current_ = -1; // the section receiving additions
    int index_ = -1;   // the section being printed
    Mode mode_ = Mode::Departments;
};

// The account text of a department: the number's digits take the places of
// the last run of "$" from its right end leftwards, and every "$" left over
// becomes "0" ("5$$$1" and 7 give "50071").
QString InsertDepartmentNumber(const QString& account, int dzial);

} // namespace statements::departments
