#pragma once
// Random keys, the add-on's working folders, file names and file types.
#include <QString>

struct IKDocument;

// A new random UUID as 32 lower-case hexadecimal digits.
QString newUuidString();
// A new random UUID as 32 upper-case hexadecimal digits.
QString newUuidKey();
// "createbubblekey_<newUuidKey>": the key of a new chat bubble.
QString newBubbleKey();
// "intention_<newUuidKey>": the key of a new intention.
QString newIntentionKey();

// The host's user folder (kind 1 of its user-folder query) with "/"
// separators; empty when the host gives none.
QString hostUserFolder();
// The user folder + "/yexai/generateppt/", created when missing; empty when
// the host gives no user folder (every road that writes there then fails).
QString generatePptTempDir();
// The user folder + "/yexai/figma_res", created when missing; empty when
// the host gives no user folder.
QString figmaResourceDir();
// The host's resource folder of the plug-in "kyexnavimo"; asked again while it is empty.
QString &pluginResourceDir();

// Folder and file name of the active presentation, joined by the platform
// separator; empty without an active presentation or when it has no folder
// (never saved).
QString activeDocumentFullPath();
// Folder and file name of a document as activeDocumentFullPath joins them.
QString documentFullPath(IKDocument *document);
// Lower-case hexadecimal MD5 of the UTF-8 bytes of activeDocumentFullPath().
QString activeDocumentPathMd5();

// A stable key of a document: Base64 of the SHA-256 of
// "<identifier text>_<full path>" (the identifier text is the document's
// integrity check value); empty for a null document.
QString documentHashKey(IKDocument *document);

// The file name of the last "/"-separated part of path without its last suffix
// ("C:/docs/report.final.docx" gives "report.final"; a leading drive is dropped).
QString fileBaseName(const QString &path);

// The kind of document a suffix names: 2 word processing, 1 PDF, 3 outline,
// 4 mind map or diagram, 0 not supported. Case does not matter.
int fileTypeOfSuffix(const QString &suffix);

// The suffix of the format a document's first bytes show, where they tell it
// whatever the file is named: "rtf" for RTF text (a word processor's .doc may
// hold it), "pdf" for a PDF, "odt" for an OpenDocument text (its package's
// first entry names its type), "html" for an HTML page (XHTML too) and
// "txt" for other text (UTF-8, or UTF-16 with its byte-order mark, without
// control characters); empty where they do not (another zip or a compound
// file is one of several formats, which its suffix names; an XML document is
// a format of its own; other bytes are none).
QString documentFormatOfContent(const QByteArray &head);
// How many first bytes documentSuffix reads to tell the format.
constexpr qint64 kDocumentHeadSize = 4096;
// The suffix by which a document takes its road: the format its content
// shows, else its own suffix (also when it cannot be read). Text ("html",
// "txt") counts only under the name of a word-processor document (a file
// type 2 suffix); under any other name the file goes by its name.
QString documentSuffix(const QString &path);
