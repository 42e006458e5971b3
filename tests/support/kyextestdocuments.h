#pragma once
// Documents written by a real word processor: LibreOffice (soffice from
// Debian's libreoffice-writer-nogui) converts flat OpenDocument texts (.fodt)
// at test time, the way users' .docx and .doc files are written.
#include <QString>
#include <QStringList>

namespace kyextest {
// Whether LibreOffice's soffice is installed.
bool hasWordProcessor();
// The folder holding "<base name>.<format>" for every source, converted by
// soffice with its own profile. The conversion runs once per set of sources and
// format for the test program: later test processes of the program find the
// folder made by the first one (a lock keeps parallel ones from clashing).
// Empty, with the reason in whyNot, when soffice is missing or fails.
QString wordProcessorDocuments(const QStringList &sources, const QString &format, QString *whyNot);

// Whether pandoc is installed (Debian's pandoc, see scripts/setup).
bool hasPandoc();
// Writes the Markdown text as "<folder>/<name>.<format>" with pandoc; the
// path, or empty with the reason in whyNot when pandoc is missing or fails.
QString pandocDocument(const QString &markdown, const QString &folder, const QString &name, const QString &format,
                       QString *whyNot);

// Whether Debian's python3-docx is there for /usr/bin/python3.
bool hasPythonDocx();
// Writes "<folder>/<name>.docx" with python-docx: the script is Python that
// fills the document `d` (docx.Document(), the docx module imported); the
// path, or empty with the reason in whyNot when python-docx is missing or fails.
QString pythonDocxDocument(const QString &script, const QString &folder, const QString &name, QString *whyNot);
} // namespace kyextest
