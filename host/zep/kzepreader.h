#pragma once
// How the application's document-conversion mode reads a word-processor
// document: the paragraphs a reader of the document sees, with their styles
// and outline levels, from a .docx (word/document.xml with word/styles.xml)
// or a Word 97 document, and the failure name for any other file.
#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>

namespace zepreader {

// The paragraphs of document.xml in reading order, with styles.xml for the
// styles they name (may be empty); false when either XML is broken. Text a
// reader does not see is left out: hidden runs (directly or through their
// character or paragraph style), the copy a tracked move moved away, deleted
// text and ruby text over its base text. A paragraph whose mark a tracked
// deletion removed is one paragraph with the next. The outline level comes
// from the paragraph, else from its paragraph style and the styles it is
// based on ("heading N" styles are level N).
bool readParagraphs(const QByteArray &documentXml, const QByteArray &stylesXml, QJsonArray &doc, int &textCount);

// The names of the entries of a compound file's directory; empty when the
// file's structure cannot be followed.
QStringList compoundFileStreams(const QByteArray &data);

struct Result
{
    QString status; // "ok" or a failure name
    QJsonArray doc;
    int textCount = 0;
};

// Reads the document at path: a .docx, a password-protected .docx (the
// failure "fileEncrypt"), a Word 97 document, or anything else ("fileCorrupt").
Result readDocument(const QString &path);

// A Word 97 document's paragraphs (the same fields as readParagraphs);
// the failure name ("fileEncrypt", "fileCorrupt") when it cannot be read.
QString readWord97(const QString &path, QJsonArray &doc, int &textCount);

// The paragraph object of the features: {"id", "content", "para": {"style",
// "outlineLevel", "isTitle"}}.
void appendParagraph(QJsonArray &doc, int &textCount, const QString &text, const QString &style, int outlineLevel);
} // namespace zepreader
