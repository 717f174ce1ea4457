#pragma once
// "POPRAWIANIE": the stored columns of the transfer the browse window's
// transfer set stands on (issued or archived), edited in place; closing the
// dialog posts the row and commits.

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace transfers {

class BrowseSets;

class TfmPoprPrzel : public QDialog {
    Q_OBJECT
public:
    explicit TfmPoprPrzel(BrowseSets& sets, QWidget* parent = nullptr);

    // The edit of a column ("KWOTA", "DATA", "NAZWA_1W"...); nullptr for another.
    QLineEdit* editor(const QString& field) const { return edits_.value(field.toUpper()); }
    QCheckBox* cbExport() const { return export_; }
    QLabel* lblBank() const { return bankName_; }

    // Writes what was changed into the row, posts it and commits.
    bool Post();

protected:
    void done(int result) override;

private:
    void fill();
    void showBankName();

    BrowseSets& sets_;
    QMap<QString, QLineEdit*> edits_;
    QCheckBox* export_;
    QLabel* bankName_;
    bool posted_ = false;
};

} // namespace transfers
