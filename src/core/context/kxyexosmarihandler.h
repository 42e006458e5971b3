#pragma once
// The presentation application's end of the host's AI dock panel. Dock events
// that the assistant manager hands over call one of the fifteen dock methods
// by name; each answers in the dock's reply envelope through the shell's child
// process. The handler also follows the documents the dock has talked about
// (host notifications and presentation events) and pushes the selected text,
// the selected picture, the notes status, saves and the cloud file id to the
// dock unasked, and exports a presentation's content for the manager.
#include "core/context/kdockdocumenttracker.h"
#include "core/context/kdockpanelmsg.h"
#include "core/context/kdockpictureoperations.h"
#include "core/context/kdockundostep.h"
#include "mra/kcorenotifyfilterbase.h"
#include "mra/kfakeunknown.h"
#include "mra/mradocument.h"
#include "yexcore/kyexdockapi.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>


class KLiteToastWidget;
struct IKPresentation;

class KxYexOsmariHandler : public QObject, public KCoreNotifyFilterBase, public KFakeUnknown<IPresentationEvent>
{
    Q_OBJECT
public:
    // Operation flags of documentOperation.
    enum Operation : quint32 {
        GenImages = 1,
        GenSpeechNotes = 2,
        GenPptOutline = 8,
        SetFont = 16,
        SetAnimation = 32,
    };

    // Registers the notify filter with the host core application.
    KxYexOsmariHandler();
    // Detaches every document and frees what the handler owns.
    ~KxYexOsmariHandler() override;

    // Attaches the document of the sub-window id (once per document).
    void connectDocumentEvents(const QString &subwindowId);
    // Calls the dock method named by the event (business_info."method", else
    // the event name); names that are no dock method are dropped.
    void invokeDockMethod(const QJsonObject &message);
    // The content of the message's presentation as indented JSON; empty
    // without presentation. Arms the document-modified signal.
    QString exportPresentationContent(const QJsonObject &message);

    // The nine-character result code of a reply.
    static QString makeReplyCode(const KDockPanelEventMsg &event, const QString &outcome);
    // The names of the dock methods, in their order.
    static const QStringList &dockMethodNames();

    // Dock methods: queries.
    Q_INVOKABLE void getWordCount(const QVariantMap &argument);
    Q_INVOKABLE void applyImage(const QVariantMap &argument);
    Q_INVOKABLE void setFullAnimation(const QVariantMap &argument);
    Q_INVOKABLE void modifyFont(const QVariantMap &argument);
    Q_INVOKABLE void insertSpeech(const QVariantMap &argument);
    Q_INVOKABLE void createPptFromOutline(const QVariantMap &argument);
    Q_INVOKABLE void createSlidesFromOutline(const QVariantMap &argument);
    Q_INVOKABLE void documentOperation(const QVariantMap &argument);
    Q_INVOKABLE void getDocWordCount(const QVariantMap &argument);
    Q_INVOKABLE void getSlideNumber(const QVariantMap &argument);
    Q_INVOKABLE void gotoSlide(const QVariantMap &argument);
    Q_INVOKABLE void getCurrentSlide(const QVariantMap &argument);
    Q_INVOKABLE void showToast(const QVariantMap &argument);
    Q_INVOKABLE void getSelectMessage(const QVariantMap &argument);
    Q_INVOKABLE void deleteSelection(const QVariantMap &argument);

    // IKCoreNotifyFilter; always 1.
    int OnFilterNotify(mraNotify *notify) override;
    // IPresentationEvent; always S_OK.
    HRESULT onPresentationEvent(IUnknown *sender, int kind) override;

    // State, for the owner and tests.
    bool isSuspended() const { return m_suspended; }
    const QList<DockDocumentRecord *> &documents() const { return m_tracker.documents(); }
    KLiteToastWidget *toast() const;

Q_SIGNALS:
    void sigDocumentModified(IKDocument *document);

private:
    // Envelope.
    void sendDockReply(const KDockPanelEventMsg &event, const QString &outcome);
    void sendDockEvent(const QVariantMap &payload);
    void sendToDock(const QJsonObject &message, const KCurrentFileInfo &info);
    static KDockPanelEventMsg requestOf(const QVariantMap &argument);
    static QJsonObject resultObject(const KDockPanelEventMsg &request);

    // Notifications.
    void selectionChanged(IKDocument *document);
    void selectionObjectChanged(IUnknown *selection, bool pictureToo);
    void notesObjectChanged(IUnknown *object);
    void cloudFileIdKnown(IUnknown *documentObject);
    void pushNoteStatus(DockDocumentRecord *record, int index);
    QVariantMap selectionPayload(IKDocument *document) const;
    QVariantMap pictureSelectionPayload() const;

    // Undo steps of the operations.
    void beginUndoStep(IKPresentation *presentation, const QString &text, const QString &identifier);
    void endUndoStep(bool commit);

    // Pictures.
    void downloadPicture(const PicDownTaskInfo &info);
    void onPictureDownloaded(const QVariant &tag, const QByteArray &bytes, bool ok);
    bool setSlideBackgroundPicture(IKPresentation *presentation, const QByteArray &bytes);
    bool applyPicture(IKPresentation *presentation, const QByteArray &bytes);

    bool m_notifyModifiedArmed = true;
    bool m_suspended = true;
    // The followed documents and their registrations with this filter and sink.
    KDockDocumentTracker m_tracker;
    KDockUndoStep m_undoStep;
    // The picture downloads and their application; its downloads answer
    // through onPictureDownloaded.
    KDockPictureOperations m_pictures;
    QPointer<KLiteToastWidget> m_toast;
    IKCoreObject *m_coreNotify = nullptr;        // registered with, not counted
};
