#pragma once
// "Wyślij komunikat do użytkowników programu": a two-line message and the
// users who shall see it.

#include <QDialog>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace admin {

struct BroadcastRecipient;

class TfmPrzygKomunikat : public QDialog {
    Q_OBJECT
public:
    explicit TfmPrzygKomunikat(QWidget* parent = nullptr);
    ~TfmPrzygKomunikat() override;
    static void Pokaz();

    QLineEdit *Edit1, *Edit2;
    QTableWidget* DBGrid1; // "Wybór", NAZWISKO, Imie
    QPushButton* btnWyslij;

    void Send();

private:
    void fill();
    std::vector<qint64> ids_;
};

} // namespace admin
