/*
 * Shows the files in one shop's remote FTP folder and copies chosen ones to a local folder. Pokaz
 * runs the window modally and hands back the path kept in downloaded_. ConnectClick has to come
 * first: it fills endpoint_, fetches the listing and switches the window to connected, and only
 * then does Download act. No connection is held between the steps, so connected_ just means that a
 * listing succeeded and the user has not dropped it since. The download button and a double click
 * both end in Download.
 */
#include "trade/windows/fFTP.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "trade/shopimport/ShopFtp.h"
#include "trade/shops/ShopList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace trade {

namespace {
const QString kDisconnected = QString::fromUtf8("Połącz z FTP");
const QString kConnected = QString::fromUtf8("Rozłącz z FTP");
const QString kNoConnection = QString::fromUtf8("Nie można nawiązać połączenia FTP !!!");
} // namespace

TfmFTP::TfmFTP(const QString& address, const QString& remoteFolder, const QString& localFolder)
    : remoteFolder_(remoteFolder), localFolder_(localFolder) {
    setObjectName(QStringLiteral("fmFTP"));
    setWindowTitle(QStringLiteral("FTP"));
    // Trimming here lets ConnectClick treat an address of blanks as empty; the field is read-only,
    // so it keeps this value.
    edit_adres = new QLineEdit(address.trimmed(), this);
    edit_adres->setObjectName(QStringLiteral("edit_adres"));
    edit_adres->setReadOnly(true);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    EditPlikDest = new QLineEdit(this);
    EditPlikDest->setObjectName(QStringLiteral("EditPlikDest"));
    EditPlikDest->setReadOnly(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Range 0 to 1 with value 0 draws an empty, idle bar; Download switches it to 0 to 0, Qt's
    // busy indicator, and back.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    sbtn_polacz = new QPushButton(kDisconnected, this);
    sbtn_polacz->setObjectName(QStringLiteral("sbtn_polacz"));
    BitBtn2 = new QPushButton(QStringLiteral("Pobierz pliki z FTP"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("&Wyjscie"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // In a QDialog an auto-default button can be pressed by Enter, so without this Enter in a
    // field could start connecting or close the window.
    for (QPushButton* b : {sbtn_polacz, BitBtn2, BitBtn3})
        b->setAutoDefault(false);

    auto* adres = new QLabel(QStringLiteral("Adres FTP"), this);
    adres->setBuddy(edit_adres);
    auto* top = new QHBoxLayout;
    top->addWidget(adres);
    top->addWidget(edit_adres, 1);
    top->addWidget(sbtn_polacz);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(EditPlikDest, 1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(sbtn_polacz, &QPushButton::clicked, this, &TfmFTP::ConnectClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TfmFTP::DownloadClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TfmFTP::Download);
    showConnected(false);
    sbtn_polacz->setFocus();
}

// The way of closing does not matter: the answer is whatever path Download last stored, copied out
// before the window on the stack goes.
QString TfmFTP::Pokaz(const QString& address, const QString& remoteFolder, const QString& localFolder) {
    TfmFTP w(address, remoteFolder, localFolder);
    core::interaction().execModal(w);
    return w.downloaded();
}

// Keeps the flag, caption, colour and download button in step, so a change of state should go
// through here and not set connected_ alone.
void TfmFTP::showConnected(bool on) {
    connected_ = on;
    sbtn_polacz->setText(on ? kConnected : kDisconnected);
    sbtn_polacz->setStyleSheet(on ? QStringLiteral("color: green") : QStringLiteral("color: red"));
    BitBtn2->setEnabled(on);
}

QString TfmFTP::notAnswering() const {
    return QStringLiteral("Adres: ") + edit_adres->text() + QStringLiteral(" nie odpowiada.");
}

void TfmFTP::ConnectClick() {
    const QString address = edit_adres->text();
    if (address.isEmpty()) {
        core::interaction().message(QStringLiteral("Nie znany adres FTP"));
        return;
    }
    if (address == QLatin1String("127.0.0.1")) {
        core::interaction().message(
            QString::fromUtf8("Połączenie z adresem 127.0.0.1 nie jest obsługiwane !!!"));
        return;
    }
    if (connected_) {
        // Every transfer opens its own connection: nothing is left to close.
        ListBox1->clear();
        showConnected(false);
        return;
    }
    // The account is read on the first attempt and kept for the life of the window; an account
    // changed elsewhere is picked up only after reopening it.
    if (!accountRead_) {
        const shops::FtpAccount account = shops::ReadFtpAccount();
        endpoint_.host = address;
        endpoint_.user = account.user;
        endpoint_.password = account.password;
        accountRead_ = true;
    }
    // A password goes only over TLS: the refusal is shown instead of a connection.
    if (const QString refusal = net::ClearTextPasswordRefusal(endpoint_); !refusal.isEmpty()) {
        core::interaction().message(refusal);
        return;
    }
    QStringList lines;
    net::Outcome listed;
    {
        // The inner block ends before the result is tested, so the wait cursor is gone when a
        // message box appears.
        core::WaitCursor wait;
        listed = net::ftpList(endpoint_, shopimport::FtpFolders(remoteFolder_), lines);
    }
    if (!listed.ok) {
        core::interaction().message(kNoConnection + QLatin1Char('\r') + notAnswering());
        showConnected(false);
        return;
    }
    ListBox1->clear();
    ListBox1->addItems(shopimport::FtpListingEntries(lines));
    showConnected(true);
}

void TfmFTP::DownloadClick() {
    Download(ListBox1->currentItem());
}

void TfmFTP::Download(QListWidgetItem* item) {
    if (!item || !connected_) return;
    // The entry's text is used twice: reduced to a file name for display here, and handed over
    // whole for the transfer below.
    EditPlikDest->setText(shopimport::ListedFileName(item->text()));
    shopimport::FtpDownloadResult got;
    {
        core::WaitCursor wait;
        ProgressBar1->setRange(0, 0); // the size is not known before the transfer ends
        // The transfer blocks this thread, so pending events are run now to paint the file name
        // and the busy bar.
        core::interaction().processEvents();
        got = shopimport::DownloadListedFile(endpoint_, shopimport::FtpFolders(remoteFolder_), item->text(),
                                             localFolder_);
        ProgressBar1->setRange(0, 1);
        ProgressBar1->setValue(0);
    }
    const QString stopped = QString::fromUtf8("Pobieranie przerwane !!!\r");
    switch (got.kind) {
    case shopimport::FtpDownloadResult::Done:
        // Set on success only, so a later failure keeps the earlier path; after a.xml and then
        // b.xml arrive, Pokaz answers with the path of b.xml.
        downloaded_ = got.localPath;
        core::interaction().message(QStringLiteral("Pobieranie pliku ") + got.name +
                                    QString::fromUtf8(" zostało zakończone"));
        break;
    case shopimport::FtpDownloadResult::BadName:
        core::interaction().message(stopped + QStringLiteral("Niedozwolona nazwa pliku: ") +
                                    item->text().trimmed());
        break;
    case shopimport::FtpDownloadResult::NoLocalFolder:
        core::interaction().message(stopped + QStringLiteral("Nie ma folderu lokalnego ") + localFolder_);
        break;
    case shopimport::FtpDownloadResult::Failed:
        core::interaction().message(QString::fromUtf8("Błąd podczas pobierania pliku (") + got.name +
                                    QStringLiteral(") \r") + kNoConnection + QLatin1Char('\r') +
                                    QStringLiteral("Adres: ") + edit_adres->text() +
                                    QStringLiteral(" nieodpowiada."));
        break;
    }
}

} // namespace trade
