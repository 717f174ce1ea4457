#pragma once
// The client-side filter of a dataset: a condition over its fields such as
//   NAZWA = 'KOWAL' OR [KOD KASY] >= 100 AND NOT (DATA < '01.02.2024')
// with =, <>, >, >=, <, <=, AND, OR, NOT and parentheses. Names are plain
// or in square brackets; text is in single quotes with '' for a quote.

#include "platform/data/Field.h"

#include <memory>
#include <vector>

namespace data {

class Filter {
public:
    ~Filter();
    // Throws FilterError when the text does not parse, names an unknown
    // field or compares a field with a value of another kind.
    static std::shared_ptr<const Filter> parse(const QString& text, const std::vector<Field>& fields);
    // caseInsensitive compares text without regard to letter case; partial
    // lets a value ending in "*" match every text that begins with the rest.
    bool matches(const std::vector<fb::Value>& row, bool caseInsensitive, bool partial) const;

    struct Node;

private:
    Filter();
    std::unique_ptr<Node> root_;
};

} // namespace data
