#pragma once
// What the boxes and pages ask of the host: documents and their ids, the
// document of a request, window activation, the edition, usage events and
// the client description.
#include "mra/kcomptr.h"

#include <QHash>
#include <QList>

#include <cstdint>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QVariantMap>

struct IKApplication;
struct IKCoreObject;
struct IKDocument;
class KxMainWindow;
class QWidget;

namespace kyexpanels {
// A panel size a page asks for, within what the screens show together (a
// page that asks for millions of pixels would have the panel's backing store
// made that large); a side below 0 becomes 0.
QSize panelSizeWithinScreens(const QSize &asked);
// The host core application of the application object; null without one.
IKApplication *coreApplication();
// The core objects of the application whose notifications the box manager follows.
QList<IKCoreObject *> applicationNotifySources();
// The kind of a core object (0 when it tells none).
uint32_t coreObjectKind(IKCoreObject *source);
// The document a notification source stands for: a document or presentation
// itself, or the document of a window.
KComPtr<IKDocument> documentOfSource(IKCoreObject *source);
// A new presentation made by the host core application, out of its special view mode.
KComPtr<IKDocument> createNewPresentationDocument();
// The document's AI-used mark.
bool isAiUsed(IKDocument *doc);
void setAiUsed(IKDocument *doc, bool used);
// The integrity check value and cloud file id of the active document; false without one.
bool activeDocumentInfo(QString *integrity, QString *cloudFileId);
// The trigger source of the current main window's command "TpNavimo".
QString tpCommandTriggerSource();
// The host of the generation web site (domain manager key "yexaigenweb"); empty when unknown.
QString generationWebSiteHost();
// The identifier text of the document; empty for null.
QString documentId(IKDocument *doc);
// The active document of the host core application (counted), or null.
KComPtr<IKDocument> activeDocument();
// The identifier text of the active document; false (and empty) without one.
bool activeDocumentId(QString *id);
// The full path of the active document ("" without one).
QString activeDocumentFullPath();
// The document of the active view of the current main window, or null.
KComPtr<IKDocument> requestDocument();
KxMainWindow *currentMainWindow();
// Installs the add-on's translation "kyexnavimo" through the host's
// translators; nothing while the application has none.
void installAddOnTranslation();
QWidget *currentMainWindowWidget();
// Activates the window of the document; false when it has none.
bool activateDocumentWindow(IKDocument *doc);
// The window of the document is the active document's window.
bool isActiveDocument(IKDocument *doc);
// The special edition "vu" (host configuration "VOVARIvaredavOdi"/"version").
bool isEditionVu();
// The client description of an AI session for the document (empty for null).
QJsonObject clientInfoJson(IKDocument *doc);
// The client information the pages ask for ("ClientType", "ClientVersion", ...).
QVariantMap clientInfos();
// Opens the feedback page of a feature by its command id.
void openFeedbackPage(int commandId);
// The "csource" of an intention code.
QString csource(const QString &intentionCode);
// The body cipher of the service requests.
QByteArray encryptBody(const QByteArray &plain);
QByteArray decryptBody(const QByteArray &cipher);
// Hands a usage event to the usage-event entry of the host application
// object with its collection mode; nothing without that object.
void postUsageEvent(const QString &eventName, const QHash<QString, QString> &fields, quint8 mode = 0);
} // namespace kyexpanels
