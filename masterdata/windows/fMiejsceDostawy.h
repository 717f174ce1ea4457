#pragma once
// The window "Miejsce dostawy": adds a delivery place to a contractor
// (SharedCode, name in ExportFileName) or edits the place whose key is
// SharedNumber.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {

// The country code and name of a line "PL : Polska" (the name at most 20 characters).
std::pair<QString, QString> SplitCountryLine(const QString& line);

class TfmMiejsceDostawy : public QDialog {
    Q_OBJECT
public:
    explicit TfmMiejsceDostawy(QWidget* parent = nullptr);
    QLineEdit* edit(const char* objectName) const;
    QComboBox* cbKraj() const { return kraj_; }
    QLabel* heading() const { return heading_; }
    // "&Zatwierdź": false (the window stays open) when nothing was written.
    bool Save();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLabel* heading_;
    QComboBox* kraj_;
};

} // namespace ui
