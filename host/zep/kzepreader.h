#pragma once
// How the application's document-conversion mode reads a word-processor
// document: the paragraphs a reader of the document sees, with their styles
// and outline levels, from a .docx (word/document.xml with word/styles.xml)
// or a Word 97 document, and the failure name for any other file.
#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zepreader {

// The paragraphs of document.xml in reading order, with styles.xml for the
// styles they name and numbering.xml for the lists they are numbered in (either
// may be empty); false when any of them is broken. A numbered paragraph's text
// begins with its number as shown; bullets are not read. Text a
// reader does not see is left out: hidden runs (directly or through their
// character or paragraph style), the copy a tracked move moved away, deleted
// text and ruby text over its base text. A paragraph whose mark a tracked
// deletion removed is one paragraph with the next. The outline level comes
// from the paragraph, else from its paragraph style and the styles it is
// based on ("heading N" styles are level N). In a document without headings
// whose numbered list carries its structure, the list's levels are its headings.
// Characters of the symbol fonts read as the characters they show.
bool readParagraphs(const QByteArray &documentXml, const QByteArray &stylesXml, const QByteArray &numberingXml, QJsonArray &doc,
                    int &textCount);

// The number of characters of the text: a pair of surrogates is one.
int characterCount(const QString &text);

// A compound file: its directory's entries and their streams. Every chain
// of sectors is followed once at most and every table is bounded by the
// file's size: a chain that loops back or leaves the file, or a table larger
// than the file holds, makes the file unreadable (valid false).
struct CompoundFile
{
    bool valid = false;
    QStringList names; // the directory's entries, in order
    // The stream of the entry of that name; false when there is none or its
    // chain cannot be followed.
    bool stream(const QString &name, QByteArray &bytes) const;

    QByteArray data;
    qint64 sectorSize = 512;
    QVector<quint32> fat, miniFat;
    QByteArray miniStream;
    struct Entry
    {
        QString name;
        int type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };
    QVector<Entry> entries;
};
CompoundFile readCompoundFile(const QByteArray &data);

// The names of the entries of a compound file's directory; empty when the
// file's structure cannot be followed.
QStringList compoundFileStreams(const QByteArray &data);

// Whether a Word 97 document's header and the tables it names fit its
// streams: "ok", "fileEncrypt" for a protected document or "fileCorrupt".
// Documents of the versions before it pass with "ok".
QString checkWord97(const CompoundFile &file);

// The outline levels that a Word 97 document's paragraphs set themselves,
// by the file positions of their text, read from the pages of paragraph
// properties; and the positions of the text's characters, from its pieces.
struct Word97Levels
{
    struct Span
    {
        quint32 from = 0, to = 0;
        int level = -1; // the property's value; -1 when not set
    };
    QVector<Span> spans; // by position
    struct Piece
    {
        quint32 cp = 0, cpEnd = 0, fc = 0;
        bool compressed = false;
    };
    QVector<Piece> pieces;

    // The value set on the paragraph holding character cp; -1 when none.
    int levelAt(quint32 cp) const;
};
// The levels of a Word 97 document whose header and tables checkWord97
// accepted; what cannot be followed within the file is left out.
Word97Levels readWord97Levels(const CompoundFile &file);

struct Result
{
    QString status; // "ok" or a failure name
    QJsonArray doc;
    int textCount = 0;
};

// Reads the document at path: a .docx (its parts found through the package's
// relationships), a password-protected .docx (the failure "fileEncrypt"), a
// Word 97 document, or anything else ("fileCorrupt").
Result readDocument(const QString &path);

// A Word 97 document's paragraphs (the same fields as readParagraphs);
// the failure name ("fileEncrypt", "fileCorrupt") when it cannot be read.
QString readWord97(const QString &path, QJsonArray &doc, int &textCount);

// What readWord97 reads in a process of its own, read in this one: the
// paragraphs of the Word 97 document at path, whose compound file (file)
// checkWord97 accepted. A file the library cannot follow may end this process.
QString readWord97Here(const QString &path, const CompoundFile &file, QJsonArray &doc, int &textCount);

// The paragraph object of the features: {"id", "content", "para": {"style",
// "outlineLevel", "isTitle"}} (a title only with text); the characters of the
// trimmed text are counted.
void appendParagraph(QJsonArray &doc, int &textCount, const QString &text, const QString &style, int outlineLevel);
} // namespace zepreader
