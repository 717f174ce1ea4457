#pragma once
// The outside services the system asks about taxpayers (EU VAT status,
// activity status, a taxpayer's bank accounts, registry data) and about the
// electronic invoice exchange. Each is a "library" of named functions
// ("exports") that take texts and answer one text. The system reaches them
// through this interface only: over a configurable HTTP endpoint in use, or
// from prepared answer files in tests. No code is ever loaded at run time.

#include <QString>
#include <QStringList>
#include <functional>

namespace taxid {

struct Reply {
    enum class Kind {
        Answer,   // text holds the answer
        NoExport, // the library has no function of that name
        Failure   // the call failed; text holds the reason
    };
    Kind kind = Kind::Failure;
    QString text;

    static Reply answer(const QString& t) { return {Kind::Answer, t}; }
    static Reply noExport() { return {Kind::NoExport, {}}; }
    static Reply failure(const QString& why) { return {Kind::Failure, why}; }
};

class Library {
public:
    enum class Readiness {
        Ready,
        Missing, // nowhere to ask: "Brak " + location()
        Broken   // configured but unusable: "Błąd " + name()
    };

    virtual ~Library() = default;
    // The library's name, as messages show it ("qvNip.dll").
    virtual QString name() const = 0;
    // Where the library is looked for, as the "Brak" message shows it.
    virtual QString location() const = 0;
    virtual Readiness readiness() const = 0;
    // Calls one function with its arguments in order.
    virtual Reply call(const QString& exportName, const QStringList& arguments) = 0;
};

// Asks an HTTP endpoint: a POST to endpoint + "/" + the function's name with
// the arguments as form fields a1, a2...; status 200 is the answer (UTF-8),
// 404 an unknown function, anything else a failure. The endpoint is read at
// each call, so a changed setting counts at once; only https is accepted
// (a plain http address is refused with the reason: the calls carry logins
// and passwords). setting names the GLOBAL setting (section "USLUGI") that
// holds the endpoint, so that a missing address tells what to fill in.
class HttpLibrary : public Library {
public:
    HttpLibrary(QString name, QString setting, std::function<QString()> endpoint, int timeoutSeconds = 30);
    QString name() const override { return name_; }
    QString location() const override;
    Readiness readiness() const override;
    Reply call(const QString& exportName, const QStringList& arguments) override;

private:
    QString name_;
    QString setting_;
    std::function<QString()> endpoint_;
    int timeoutSeconds_;
};

// Answers from prepared files in a folder: the function's sub-folder holds,
// per call, "<key>.txt" (the answer, UTF-8) or "<key>.err" (the failure's
// reason), the key being the arguments joined by "_". A function without a
// sub-folder does not exist. Arguments holding anything but letters, digits,
// "-" and "." (or beginning with ".") fail instead of naming a file.
class FileAnswerLibrary : public Library {
public:
    FileAnswerLibrary(QString name, QString folder);
    QString name() const override { return name_; }
    QString location() const override { return folder_; }
    Readiness readiness() const override;
    Reply call(const QString& exportName, const QStringList& arguments) override;

    // The key of a call's answer file (empty when the arguments cannot name one).
    static QString answerKey(const QStringList& arguments);

private:
    QString name_;
    QString folder_;
};

// The two libraries the system uses, over the endpoints of the GLOBAL
// settings "AdresUslugiNIP" and "AdresUslugiPEF" (section "USLUGI") unless
// another one is installed.
Library& nipLibrary();
Library& pefLibrary();
// Installs another library (tests); the caller keeps ownership; nullptr
// restores the default.
void setNipLibrary(Library* library);
void setPefLibrary(Library* library);

} // namespace taxid
