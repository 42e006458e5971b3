#pragma once
// The directory of the assistant pages: document id → web-box controller of
// that document, and browser → document of the page it shows. The first
// controller to register also registers the page extension object "YexAiWeb"
// with the host.
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

struct IKDocument;
struct JSContextEnv;
namespace yexaioutline {
class IKYexDocumentOutlines;
}
class IYexAigcWebBoxController;

class KYexAiWebManager : public QObject
{
    Q_OBJECT
public:
    static KYexAiWebManager *instance();

    // Registers the extension object on the first call ever; stores the
    // controller under docId unless the id is taken. Always true.
    bool addController(const QString &docId, IYexAigcWebBoxController *controller);
    // Removes the entry of docId only when it holds this controller; true when removed.
    bool removeController(const QString &docId, IYexAigcWebBoxController *controller);
    // The controller registered under docId; null when none (or when it is gone).
    IYexAigcWebBoxController *controller(const QString &docId) const;
    // The documents that have a live controller or a page bound to them.
    QStringList documentIds() const;

    // The page shown in browser `browserId` belongs to the document docId.
    void bindPage(int browserId, const QString &docId);
    void unbindPage(int browserId);
    // The document of the calling page; false when the page belongs to none.
    bool pageDocId(const JSContextEnv &ctx, QString *docId) const;
    // The browsers whose pages belong to docId.
    QList<int> pagesOf(const QString &docId) const;

    bool isExtensionRegistered() const;

    // The live outline of the document, made on first need and kept (owned
    // here) until the document closes; null for a null document or one that
    // has no outline.
    yexaioutline::IKYexDocumentOutlines *documentOutlines(IKDocument *doc);
    int outlinesCount() const { return m_outlinesMap.size(); }

private:
    KYexAiWebManager();
    ~KYexAiWebManager() override;

    QMap<QString, QPointer<IYexAigcWebBoxController>> m_controllerMap;
    QMap<int, QString> m_pageDocs;
    QMap<IKDocument *, std::shared_ptr<yexaioutline::IKYexDocumentOutlines>> m_outlinesMap;
};
