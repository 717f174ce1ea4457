#pragma once
// "Księgowanie według definicji automatu": computes the rules of the chosen
// automat type over the active month, shows the target accounts with their
// totals and posts them into the type's register, or hands the type to the
// stored procedure its description names.

#include "ledger/automat/AutomatTypes.h"

#include <QDialog>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class DataSet;
}
namespace ledger::automat {
class AutomatLists;
}
namespace widgets {
class DBGrid;
}

namespace ledger {

class TfmAutoFK : public QDialog {
    Q_OBJECT
public:
    TfmAutoFK();
    ~TfmAutoFK() override;

    // Shows the window modally; it is freed when it closes.
    static void ShowModalOnce();

    data::DataSet& types();
    data::DataSet& rules();
    data::DataSet& result() { return *result_; }
    widgets::DBGrid* resultGrid() const { return resultGrid_; }
    QLineEdit* edNrPk() const { return nrPk_; }
    QLineEdit* edOdLp() const { return odLp_; }
    QPushButton* btnZaksieguj() const { return post_; }
    QPushButton* btnProcedura() const { return procedure_; }

    // Positions the type list on the ID; false when it is not there.
    bool LocateType(const QString& id);
    void Wykonaj();
    void Zaksieguj();
    void Definicja();
    void KsiegujWedlugProcedury();

private:
    void reloadTypes(const QString& id = QString());
    void typeChanged();
    automat::AutomatType currentType();
    automat::PostingRequest request();

    std::unique_ptr<automat::AutomatLists> lists_;
    std::unique_ptr<data::DataSet> result_;
    std::vector<automat::ResultRow> rows_;
    widgets::DBGrid* typeGrid_;
    widgets::DBGrid* ruleGrid_;
    widgets::DBGrid* resultGrid_;
    QLabel* typeId_;
    QLineEdit* nrPk_;
    QLineEdit* odLp_;
    QPushButton* post_;
    QPushButton* procedure_;
};

} // namespace ledger
