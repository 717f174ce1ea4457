#pragma once
// Where printouts go once they are laid out. The logic of every subsystem
// hands its reports to the current port; the program installs the preview
// window's port at start (printing/windows), tests install a recording one.
// Without a port nothing is shown.

class QString;

namespace report {

class Report;
struct CompositeReport;

class PrintPort {
public:
    virtual ~PrintPort();
    // The preview of one report; answers whether its pages went to a
    // printer or a file.
    virtual bool preview(Report& r) = 0;
    virtual void preview(const CompositeReport& doc) = 0;
    // Straight to the default printer, without a preview ("Wydruk bezpośredni").
    virtual void print(Report& r) = 0;
    // The rich-text printout of a filled RTF file.
    virtual void previewRichText(const QString& rtfFile) = 0;
};

// The port printouts go to (nullptr: none); setPrintPort answers the one it replaced.
PrintPort* printPort();
PrintPort* setPrintPort(PrintPort* port);

// Hand a printout to the current port; without one nothing happens and the
// report counts as not delivered.
bool showPreview(Report& r);
void showPreview(const CompositeReport& doc);
void printDirectly(Report& r);
void showRichTextPreview(const QString& rtfFile);

} // namespace report
