#pragma once
// What identifies a document and the client to the AI services and the host:
// the host's active document, a document's full path, its stable key and its
// cloud file id, the client description that opens an AI chat session, a
// per-product value of the assistant entry plug-in and the assistant's
// toolbar command "TpNavimo" with the source that triggered it.
#include <QJsonObject>
#include <QString>

struct IKDocument;

namespace hostdoc {
// The host core application's active document, with a reference added for
// the caller; false (out untouched) when out is null or there is none.
bool activeCoreDocument(IKDocument **out);
// Folder, separator (unless the folder ends with one) and file name; the file
// name alone while the folder is empty; empty for null.
QString activeDocumentFullPath(IKDocument *doc);
// Base64 of SHA-256 of "<integrity check value>_<full path>"; empty for null.
QString documentHashKey(IKDocument *doc);
// The cloud file id the document reports; empty for null.
QString cloudFileId(IKDocument *doc);
// A cloud file id names a cloud document when it reads as an unsigned
// decimal number other than 0 (text that is no number counts as 0).
bool isCloudFileId(const QString &id);
// The client description of an AI chat session for the document; empty for null.
QJsonObject buildClientInfoJson(IKDocument *doc, const QString &sceneId = QString());
// The value of key in the product's entry of the assistant entry plug-in's
// map ("zep-yex-pc" for a null product); "pc-yex-aipublic" when empty.
QString aiNavimoMapValue(const QString &key, const QString &product = QString());
// The command "TpNavimo" of the current main window; null when there is none.
QObject *tpCommand();
// Its "__trigger_source__" ("toolbar_search" when empty); empty without the command.
QString tpCommandTriggerSource();
} // namespace hostdoc
