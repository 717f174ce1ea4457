/*
 * Gathers signed amounts per department or per section and turns them into percentages of their
 * total. Each addition or subtraction sets mode_ to the list it went to, and ComputeShares works
 * on that list alone. It has to run after the last addition, because SectionShare and
 * DepartmentShare only read stored percentages, which are 0 until then. Filling uses current_ and
 * stepping through the sections uses index_, so the two do not disturb each other.
 */
#include "statements/departments/KeyBases.h"

#include <algorithm>

namespace statements::departments {

namespace {

double units(const core::Decimal& d) {
    return static_cast<double>(d.rescaled(older::kValueScale).unscaled());
}

// Two passes, as a share needs the full total first. Current amounts of 30 and 10 total 40 and
// give 75 and 25 percent; the common scale of units() cancels out in the division.
template <typename Item> void shares(std::vector<Item>& items) {
    double cumulative = 0, current = 0;
    for (const Item& i : items) {
        cumulative += units(i.WartoscMc);
        current += units(i.WartoscAktualna);
    }
    for (Item& i : items) {
        i.UdzialAktualny = current == 0 ? 0 : units(i.WartoscAktualna) * 100.0 / current;
        i.UdzialMc = cumulative == 0 ? 0 : units(i.WartoscMc) * 100.0 / cumulative;
    }
}

} // namespace

// Finds the entry or appends an empty one. The reference holds only until the next new department,
// which may move the vector's elements.
TMcAktualnaDzial& TKosztyDzialu::department(int dzial) {
    mode_ = Mode::Departments;
    auto it = std::find_if(departments_.begin(), departments_.end(),
                           [dzial](const TMcAktualnaDzial& d) { return d.Dzial == dzial; });
    if (it != departments_.end()) return *it;
    TMcAktualnaDzial d;
    d.Dzial = dzial;
    departments_.push_back(d);
    return departments_.back();
}

void TKosztyDzialu::AddToDepartment(int dzial, const TMcAktualna& value) {
    department(dzial).Add(value);
}

void TKosztyDzialu::SubtractFromDepartment(int dzial, const TMcAktualna& value) {
    department(dzial).Subtract(value);
}

// Amounts that come before any StartSection go to a first section made here.
TMcAktualnaSuma& TKosztyDzialu::currentSection() {
    mode_ = Mode::Sections;
    if (sections_.empty()) {
        sections_.emplace_back();
        current_ = 0;
    }
    return sections_[static_cast<size_t>(current_)];
}

void TKosztyDzialu::AddToSection(const TMcAktualna& value) {
    currentSection().Add(value);
}

void TKosztyDzialu::SubtractFromSection(const TMcAktualna& value) {
    currentSection().Subtract(value);
}

void TKosztyDzialu::StartSection() {
    mode_ = Mode::Sections;
    sections_.emplace_back();
    current_ = static_cast<int>(sections_.size()) - 1;
}

void TKosztyDzialu::ComputeShares() {
    if (mode_ == Mode::Departments)
        shares(departments_);
    else
        shares(sections_);
}

void TKosztyDzialu::FirstSection() {
    if (!sections_.empty()) index_ = 0;
}

void TKosztyDzialu::NextSection() {
    if (index_ + 1 < static_cast<int>(sections_.size())) ++index_;
}

double TKosztyDzialu::SectionShare(bool cumulative) const {
    if (index_ < 0 || index_ >= static_cast<int>(sections_.size())) return 0;
    const TMcAktualnaSuma& s = sections_[static_cast<size_t>(index_)];
    return cumulative ? s.UdzialMc : s.UdzialAktualny;
}

double TKosztyDzialu::DepartmentShare(int dzial, bool cumulative) const {
    for (const TMcAktualnaDzial& d : departments_)
        if (d.Dzial == dzial) return cumulative ? d.UdzialMc : d.UdzialAktualny;
    return 0;
}

// Digits that do not fit the run are dropped from the left: "5$$" with 123 gives "523".
QString InsertDepartmentNumber(const QString& account, int dzial) {
    QString text = account;
    const QString digits = QString::number(dzial);
    int pos = static_cast<int>(text.lastIndexOf(u'$'));
    for (int i = static_cast<int>(digits.size()) - 1; i >= 0 && pos >= 0 && text.at(pos) == u'$'; --i, --pos)
        text[pos] = digits.at(i);
    text.replace(u'$', u'0');
    return text;
}

} // namespace statements::departments
