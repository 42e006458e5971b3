#include "support/hostui/kyexpanelhost.h"

#include "transport/http/kxrequestencrypt.h"
#include "transport/shared/kyexfeedback.h"
#include "transport/shared/kyexhostdocument.h"
#include "transport/http/kxaiserverconfig.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "mra/mradocument.h"
#include "mralite/kaccountsdk.h"
#include "mralite/kcoreapplication.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kdomainmgr.h"
#include "mralite/kmxqinfocdetail.h"
#include "mralite/kxapplication.h"
#include "vrx/kapptranslators.h"
#include "vrx/kclientinfo.h"
#include "vrx/khostconfig.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexdocumentextras.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QScreen>
#include <QJsonArray>
#include <QDesktopServices>
#include <QUrlQuery>
#include <QDir>

namespace {
void translationModuleAnchor() {}
} // namespace

namespace kyexpanels {

QSize panelSizeWithinScreens(const QSize &asked)
{
    QRect screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens |= screen->geometry();
    const QSize size = asked.expandedTo(QSize(0, 0));
    return screens.isEmpty() ? size : size.boundedTo(screens.size());
}

void installAddOnTranslation()
{
    KxApplication *app = KxApplication::instance();
    if (vrx::KAppTranslators *translators = app ? app->translator() : nullptr)
        translators->installPluginTranslation(QStringLiteral("kyexnavimo"), {QStringLiteral("kyexnavimo")},
                                              reinterpret_cast<const void *>(&translationModuleAnchor));
}

IKApplication *coreApplication()
{
    KxApplication *app = KxApplication::instance();
    return app ? app->coreApplication() : nullptr;
}

QList<IKCoreObject *> applicationNotifySources()
{
    QList<IKCoreObject *> list;
    IKApplication *app = coreApplication();
    if (!app)
        return list;
    KComPtr<IKDocuments> docs;
    if (SUCCEEDED(app->getDocuments(docs.put())) && docs)
        list << static_cast<IKCoreObject *>(docs.get());
    KComPtr<IKCoreObject> self;
    if (SUCCEEDED(app->QueryInterface(mra_iidof<IKCoreObject>(), self.putVoid())) && self
        && !list.contains(self.get()))
        list << self.get();
    return list;
}

uint32_t coreObjectKind(IKCoreObject *source)
{
    uint32_t kind = 0;
    if (!source || FAILED(source->getCoreObjectKind(&kind)))
        return 0;
    return kind;
}

KComPtr<IKDocument> documentOfSource(IKCoreObject *source)
{
    KComPtr<IKDocument> doc;
    if (!source)
        return doc;
    const uint32_t kind = coreObjectKind(source);
    if (kind == kCoreKindDocument || kind == kCoreKindPresentation) {
        source->QueryInterface(mra_iidof<IKDocument>(), doc.putVoid());
        return doc;
    }
    if (kind == kCoreKindWindow) {
        KComPtr<IKDocumentWindow> window;
        if (FAILED(source->QueryInterface(mra_iidof<IKDocumentWindow>(), window.putVoid())) || !window)
            return doc;
        KComPtr<IKPresentation> presentation;
        if (SUCCEEDED(window->getPresentation(presentation.put())) && presentation)
            presentation->QueryInterface(mra_iidof<IKDocument>(), doc.putVoid());
    }
    return doc;
}

QString documentId(IKDocument *doc)
{
    BSTR value;
    if (!doc || FAILED(doc->getIntegrityCheckValue(&value)))
        return QString();
    return value;
}

KComPtr<IKDocument> activeDocument()
{
    KComPtr<IKDocument> doc;
    if (IKApplication *app = coreApplication())
        app->getActiveDocument(doc.put());
    return doc;
}

bool activeDocumentId(QString *id)
{
    const KComPtr<IKDocument> doc = activeDocument();
    if (id)
        *id = documentId(doc.get());
    return bool(doc);
}

QString activeDocumentFullPath()
{
    const KComPtr<IKDocument> doc = activeDocument();
    if (!doc)
        return QString();
    BSTR folder, name;
    doc->getFolder(&folder);
    doc->getFileName(&name);
    if (folder.isEmpty())
        return name;
    return QDir(folder).filePath(name);
}

bool activeDocumentInfo(QString *integrity, QString *cloudFileId)
{
    const KComPtr<IKDocument> doc = activeDocument();
    if (!doc)
        return false;
    *integrity = documentId(doc.get());
    CloudFileEntry entry;
    if (SUCCEEDED(doc->getCloudFileEntry(&entry)))
        *cloudFileId = entry.cloudFileId;
    return true;
}

KxMainWindow *currentMainWindow()
{
    KxApplication *app = KxApplication::instance();
    return app ? app->currentMainWindow() : nullptr;
}

QWidget *currentMainWindowWidget()
{
    return currentMainWindow();
}

KComPtr<IKDocument> requestDocument()
{
    KxMainWindow *window = currentMainWindow();
    KxView *view = window ? window->getActiveCoreView() : nullptr;
    return view ? KComPtr<IKDocument>(view->coreDocument()) : KComPtr<IKDocument>();
}

KComPtr<IKDocument> createNewPresentationDocument()
{
    KComPtr<IKDocument> doc = yexcore::newPresentation(coreApplication());
    if (doc) {
        KComPtr<IKSpecialModeHandler> mode;
        if (SUCCEEDED(doc->QueryInterface(mra_iidof<IKSpecialModeHandler>(), mode.putVoid())) && mode)
            mode->leaveMode();
    }
    return doc;
}

static KComPtr<IKDocumentWindow> firstWindowOf(IKDocument *doc)
{
    KComPtr<IKDocumentWindow> window;
    KComPtr<IKPresentation> presentation;
    if (!doc || FAILED(doc->QueryInterface(mra_iidof<IKPresentation>(), presentation.putVoid())) || !presentation)
        return window;
    KComPtr<IKDocumentWindows> windows;
    int count = 0;
    if (SUCCEEDED(presentation->getWindows(windows.put())) && windows && SUCCEEDED(windows->getCount(&count))
        && count > 0)
        windows->getItem(1, window.put());
    return window;
}

bool activateDocumentWindow(IKDocument *doc)
{
    KComPtr<IKDocumentWindow> window = firstWindowOf(doc);
    return window && SUCCEEDED(window->activate());
}

bool isActiveDocument(IKDocument *doc)
{
    const KComPtr<IKDocument> active = activeDocument();
    return doc && active && active.get() == doc;
}

bool isEditionVu()
{
    return vrx::KHostConfig::value(QStringLiteral("VOVARIvaredavOdi"), QStringLiteral("version"))
           == QLatin1String("vu");
}

bool isAiUsed(IKDocument *doc)
{
    KComPtr<IKAiUsedMark> mark = yexcore::aiUsedMarkOf(doc);
    BOOL used = 0;
    return mark && SUCCEEDED(mark->getAiUsed(&used)) && used != 0;
}

void setAiUsed(IKDocument *doc, bool used)
{
    if (KComPtr<IKAiUsedMark> mark = yexcore::aiUsedMarkOf(doc))
        mark->setAiUsed(used ? -1 : 0);
}

QString tpCommandTriggerSource()
{
    return hostdoc::tpCommandTriggerSource();
}

QString generationWebSiteHost()
{
    KxApplication *app = KxApplication::instance();
    KDomainMgr *domains = app ? app->getDomainMgr() : nullptr;
    if (!domains)
        return QString();
    const QString address = domains->getDomainUrl(QStringLiteral("yexaigenweb"));
    const QUrl url = QUrl::fromUserInput(address);
    return url.host();
}

QJsonObject clientInfoJson(IKDocument *doc)
{
    QJsonObject out;
    if (!doc)
        return out;
    QJsonObject platform{{QStringLiteral("client_type"), QStringLiteral("zep-pc")},
                         {QStringLiteral("component"), QStringLiteral("yex")},
                         {QStringLiteral("entry"), QString()},
                         {QStringLiteral("product"), QStringLiteral("ZEP")}};
    CloudFileEntry entry;
    doc->getCloudFileEntry(&entry);
    int type = 3;
    QString symbol;
    if (!entry.cloudFileId.isEmpty() && entry.cloudFileId != QLatin1String("0")) {
        type = 2;
        symbol = entry.cloudFileId;
    } else {
        BSTR folder, name;
        doc->getFolder(&folder);
        doc->getFileName(&name);
        const QString text = QStringLiteral("%1_%2").arg(documentId(doc), QDir(folder).filePath(name));
        symbol = QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toBase64());
    }
    out.insert(QStringLiteral("sess_type"), 2);
    out.insert(QStringLiteral("scenes"), QJsonArray{QJsonObject{{QStringLiteral("type"), type},
                                                                {QStringLiteral("symbol"), symbol}}});
    out.insert(QStringLiteral("platform_info"), platform);
    return out;
}

QVariantMap clientInfos()
{
    QVariantMap map{
        {QStringLiteral("ClientType"), QStringLiteral("zep-pc")},
        {QStringLiteral("ClientVersion"), vrx::info::version()},
        {QStringLiteral("FenroVersion"), QStringLiteral("3.0")},
        {QStringLiteral("ClientEntrance"), QStringLiteral("aigc")},
        {QStringLiteral("ClientChannel"), vrx::product::distribNumber()},
        {QStringLiteral("MC"), KMXqInfoCDetail::getMC()},
        {QStringLiteral("Hdid"), KMXqInfoCDetail::getHdid()},
        {QStringLiteral("Guid"), KMXqInfoCDetail::getGuid()},
        {QStringLiteral("Uuid"), KMXqInfoCDetail::getUuid()},
        {QStringLiteral("Rmsp"), buildRmspParam(QStringLiteral("pc"), QStringLiteral("kyexnavimo"), QStringLiteral("app"))},
    };
    KxApplication *app = KxApplication::instance();
    if (KAccountSDK *sdk = app ? app->getAccountSDK() : nullptr) {
        if (KAccount *account = sdk->getAccount(QString())) {
            KAccountRecord record;
            account->getAccountRecord(record);
            map.insert(QStringLiteral("NickName"), record.nickName);
        }
    }
    return map;
}

void openFeedbackPage(int commandId)
{
    openFeedback(commandId, QVariantMap());
}

QString csource(const QString &intentionCode)
{
    // The entry of the product "zep-yex-pc" in the plug-in's AI map, by intention code.
    return hostdoc::aiNavimoMapValue(intentionCode);
}

QByteArray encryptBody(const QByteArray &plain)
{
    return ::encryptBody(plain);
}

QByteArray decryptBody(const QByteArray &cipher)
{
    return ::decryptBody(cipher);
}

void postUsageEvent(const QString &eventName, const QHash<QString, QString> &fields, quint8 mode)
{
    if (auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance()))
        app->postUsageEvent(eventName, fields, mode);
}

} // namespace kyexpanels
