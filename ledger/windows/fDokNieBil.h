#pragma once
// "DOKUMENTY NIEZBILANSOWANE": the documents of the active register and month
// whose ledger lines do not balance, keyed as the caller's source word says
// ("REJZAK" invoices, "KASA" cash documents); "&Wydruk" prints the grid.

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

namespace data {
class DataSet;
}
namespace ledger::browser {
class UnbalancedDocumentList;
}
namespace widgets {
class DBGrid;
}

namespace ledger {

class TfmDokNieBil : public QWidget {
    Q_OBJECT
public:
    explicit TfmDokNieBil(const QString& source);
    ~TfmDokNieBil() override;

    // Stores the source; an open window is brought to the front, else one is made and shown.
    static TfmDokNieBil* pokaz(const QString& source);
    static TfmDokNieBil* instance();

    const QString& source() const { return source_; }
    data::DataSet& documents();
    widgets::DBGrid* grid() const { return grid_; }
    QLabel* heading() const { return heading_; }
    QPushButton *btnWydruk, *btnWyjscie;

    void WydrukClick();

private:
    QString source_;
    std::unique_ptr<browser::UnbalancedDocumentList> documents_;
    widgets::DBGrid* grid_;
    QLabel* heading_;
};

} // namespace ledger
