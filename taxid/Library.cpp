/*
 * Sends named calls about taxpayers and e-invoices to an HTTPS endpoint or looks their answers up
 * in a folder, and hands out one shared library per service. Either way a call first checks that
 * it may ask at all, then builds the request or the file path, and turns the outcome into a Reply,
 * so callers switch on its kind instead of handling transport errors. nipLibrary and pefLibrary
 * look at the override pointers each time they are called, so an installed library counts from the
 * next call on.
 */
#include "taxid/Library.h"

#include "core/params/Param.h"
#include "net/Curl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace taxid {

namespace {

// The services get the operator's logins and passwords (e-invoice exchange):
// only https addresses are used, never plain http.
bool isHttpsUrl(const QUrl& url) {
    // QUrl lower-cases the scheme while parsing, so "HTTPS" passes as well; the host test refuses
    // an address that has a scheme and a path but no host.
    return url.isValid() && !url.host().isEmpty() && url.scheme() == u"https";
}

bool isPlainHttp(const QString& url) {
    return url.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive);
}

// The group is optional, so an empty text matches too: an empty argument is allowed, while call
// tests the function's name for emptiness itself. The first character cannot be a dot and no slash
// is accepted, so a part can neither be ".." nor lead to another folder.
const QRegularExpression& plainPart() {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("([A-Za-z0-9-][A-Za-z0-9.-]*)?")));
    return re;
}

// An empty file and a file that cannot be opened both give an empty text; ok tells them apart.
QString readText(const QString& path, bool* ok) {
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// ---- HTTP ----

HttpLibrary::HttpLibrary(QString name, QString setting, std::function<QString()> endpoint, int timeoutSeconds)
    : name_(std::move(name)), setting_(std::move(setting)), endpoint_(std::move(endpoint)),
      timeoutSeconds_(timeoutSeconds) {}

QString HttpLibrary::location() const {
    const QString url = endpoint_ ? endpoint_().trimmed() : QString();
    if (!url.isEmpty()) return url;
    // Shown after "Brak ": the user or the administrator can act on the
    // setting it names, not on the name of a library.
    return QStringLiteral("adresu usługi: nie ustawiono parametru ") + setting_ +
           QStringLiteral(" (sekcja USLUGI)");
}

Library::Readiness HttpLibrary::readiness() const {
    const QString url = endpoint_ ? endpoint_().trimmed() : QString();
    if (url.isEmpty()) return Readiness::Missing;
    return isHttpsUrl(QUrl(url)) ? Readiness::Ready : Readiness::Broken;
}

Reply HttpLibrary::call(const QString& exportName, const QStringList& arguments) {
    // location() returns the address itself once one is set, so an address broken in another way
    // than plain http is reported as "Brak " and that address.
    if (readiness() != Readiness::Ready) {
        if (isPlainHttp(location()))
            return Reply::failure(
                QStringLiteral("Adres usługi ") + location() +
                QStringLiteral(" musi zaczynać się od https:// (dane logowania nie są wysyłane "
                               "bez szyfrowania)"));
        return Reply::failure(QStringLiteral("Brak ") + location());
    }
    QString base = endpoint_().trimmed();
    // An address ending in "/api//" and the function "statusUE" give a path ending in
    // "/api/statusUE", with no doubled slash.
    while (base.endsWith(u'/'))
        base.chop(1);
    // The function's name goes into the path: it comes from the system's own
    // calls, but is encoded all the same.
    net::HttpRequest request;
    request.method = QStringLiteral("POST");
    request.url = base + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(exportName));
    request.timeoutSeconds = timeoutSeconds_;
    request.headers.append({QByteArrayLiteral("Content-Type"),
                            QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8")});
    QByteArray body;
    // The arguments "12" and "a b" become "a1=12&a2=a%20b". Encoding also covers "&" and "=", so
    // an argument cannot split into further fields.
    for (int i = 0; i < arguments.size(); ++i) {
        if (i) body += '&';
        body += "a" + QByteArray::number(i + 1) + '=' + QUrl::toPercentEncoding(arguments.at(i));
    }
    request.body = body;

    const net::HttpResponse response = net::httpRequest(request);
    if (!response.ok) return Reply::failure(response.error);
    if (response.status == 200) return Reply::answer(QString::fromUtf8(response.body));
    if (response.status == 404) return Reply::noExport();
    QString reason = QStringLiteral("HTTP %1").arg(response.status);
    // The first line of the trimmed body goes into the reason: status 500 with a body of two lines
    // gives "HTTP 500: " and the first of them.
    const QString detail = QString::fromUtf8(response.body).trimmed().section(u'\n', 0, 0).trimmed();
    if (!detail.isEmpty()) reason += QStringLiteral(": ") + detail;
    return Reply::failure(reason);
}

// ---- prepared answers ----

FileAnswerLibrary::FileAnswerLibrary(QString name, QString folder)
    : name_(std::move(name)), folder_(std::move(folder)) {}

Library::Readiness FileAnswerLibrary::readiness() const {
    const QFileInfo info(folder_);
    if (!info.exists()) return Readiness::Missing;
    return info.isDir() ? Readiness::Ready : Readiness::Broken;
}

// The arguments "12", "" and "a-b" give "12__a-b". No arguments, or a single empty one, give "_",
// so an empty result means that an argument was refused.
QString FileAnswerLibrary::answerKey(const QStringList& arguments) {
    for (const QString& a : arguments)
        if (!plainPart().match(a).hasMatch()) return {};
    const QString key = arguments.join(u'_');
    return key.isEmpty() ? QStringLiteral("_") : key;
}

Reply FileAnswerLibrary::call(const QString& exportName, const QStringList& arguments) {
    const QDir dir(folder_);
    if (exportName.isEmpty() || !plainPart().match(exportName).hasMatch() || !dir.exists(exportName))
        return Reply::noExport();
    const QString key = answerKey(arguments);
    if (key.isEmpty()) return Reply::failure(QStringLiteral("Niedozwolone znaki w zapytaniu"));
    const QString base = dir.filePath(exportName) + u'/' + key;
    bool ok = false;
    // The answer file is tried first and wins when both files exist.
    const QString answer = readText(base + QStringLiteral(".txt"), &ok);
    if (ok) return Reply::answer(answer);
    const QString error = readText(base + QStringLiteral(".err"), &ok);
    if (ok) return Reply::failure(error.trimmed());
    return Reply::failure(QStringLiteral("Brak odpowiedzi ") + exportName + u' ' + key);
}

// ---- the process-wide libraries ----

namespace {

QString endpointSetting(const QString& name) {
    QVariant v = QString();
    core::ParamStore().ReadGlobalValue(name, QStringLiteral("USLUGI"), QString(), core::KindString, v);
    return v.toString();
}

// Not owned: whoever installs a library must reset the pointer with nullptr before destroying it.
Library* nipOverride = nullptr;
Library* pefOverride = nullptr;

} // namespace

Library& nipLibrary() {
    // The lambda reads the setting when the endpoint is asked for, not when the library is built
    // at the first call.
    static HttpLibrary library(QStringLiteral("qvNip.dll"), QStringLiteral("AdresUslugiNIP"),
                               [] { return endpointSetting(QStringLiteral("AdresUslugiNIP")); });
    return nipOverride ? *nipOverride : library;
}

Library& pefLibrary() {
    static HttpLibrary library(QStringLiteral("qvPEF.dll"), QStringLiteral("AdresUslugiPEF"),
                               [] { return endpointSetting(QStringLiteral("AdresUslugiPEF")); });
    return pefOverride ? *pefOverride : library;
}

void setNipLibrary(Library* library) {
    nipOverride = library;
}
void setPefLibrary(Library* library) {
    pefOverride = library;
}

} // namespace taxid
