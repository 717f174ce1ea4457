#pragma once
// The purchase register of the active period against its settlement items:
// the invoices whose gross values (beyond 0.001) or latest receipt or
// invoice dates differ, or that exist on one side only. The work rows of
// TEMP_PORRZWIND live in a transaction of the comparison that is rolled back
// as soon as the result is read, so the table never holds committed rows.

#include <memory>

namespace fb {
class Database;
}
namespace data {
class DataSet;
}

namespace payments::comparison {

class RegisterComparison {
public:
    explicit RegisterComparison(fb::Database& db);
    ~RegisterComparison();
    RegisterComparison(const RegisterComparison&) = delete;
    RegisterComparison& operator=(const RegisterComparison&) = delete;

    // "Obliczenia": compares the active period; the rows are then result().
    void Run();
    // KOD, NAZWA, REJ, NUMFAK, the latest dates and the sums of both sides,
    // ordered by register, contractor and number; inactive before a run.
    data::DataSet& result() { return *result_; }

private:
    fb::Database& db_;
    std::unique_ptr<data::DataSet> result_;
};

} // namespace payments::comparison
