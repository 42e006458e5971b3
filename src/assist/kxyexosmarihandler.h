#pragma once
// The assistant's bridge to the host's AI dock panel: it exports the content
// of an open presentation for the dock panel's document-data requests,
// follows the documents the panel works on (their closing and their edits)
// and answers the dock panel's own messages.
#include "mra/kcorenotifyfilterbase.h"
#include "mra/mradocument.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

class KxYexOsmariHandler : public QObject, public KCoreNotifyFilterBase, public ITransactionEvent
{
    Q_OBJECT
public:
    explicit KxYexOsmariHandler(QObject *parent = nullptr);
    // Removes the notify filter and the event sinks from every document.
    ~KxYexOsmariHandler() override;

    // The content of the presentation of the request's basic_info.subwindow_id
    // as JSON text, with the export options of its business_info; empty when
    // no open document has that sub-window number or the host refuses.
    QString exportPresentationContent(const QJsonObject &request);
    // Follows the open document of that sub-window number (nothing when there
    // is none); a document is followed once.
    void connectDocumentEvents(const QString &subwindowId);
    // Calls the dock method named by the message's "method" with the message
    // as a map. Only the methods meant for the dock panel are called; any
    // other name is refused with a log line.
    void invokeDockMethod(const QJsonObject &message, const QString &component);
    // The names invokeDockMethod accepts.
    static const QSet<QString> &dockMethods();

    // Dock methods. "queryPresentationInfo": answers the dock panel with the
    // slide count of the message's document, echoing its "originData".
    Q_INVOKABLE void queryPresentationInfo(const QVariantMap &message);

    // The documents followed now.
    QList<IKDocument *> connectedDocuments() const { return m_documents; }
    QJsonObject lastOriginData() const { return m_originData; }

    // IKCoreNotifyFilter: a closing document is no longer followed.
    int OnFilterNotify(mraNotify *notify) override;
    // ITransactionEvent: an edit of a followed document tells it modified.
    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT OnTransactionAdded(IUnknown *document, const BSTR &name, int id) override;
    HRESULT OnTransactionRemoved(IUnknown *document, const BSTR &name, int kind) override;
    HRESULT OnTransactionRestored(IUnknown *document, const BSTR &name, int id) override;
    HRESULT OnTransactionsRemoved(IUnknown *document, int count) override;
    HRESULT OnTransactionNotice(IUnknown *document, int code) override;

Q_SIGNALS:
    void sigDocumentModified(IKDocument *document);

private:
    void disconnectDocument(IKDocument *document);
    void documentEdited(IUnknown *document);

    QList<IKDocument *> m_documents; // counted while followed
    QJsonObject m_originData;
    QString m_component;
};
