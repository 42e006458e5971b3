/*
 * Derives the strings and JSON by which AI services recognise a document and this client. A
 * document with a numeric cloud id is named by that id, any other by a hash over its integrity
 * value and path; buildClientInfoJson makes that choice and can narrow the result to one scene.
 * The remaining functions ask the running application for its active document, a plug-in value and
 * a toolbar command, and check each link of the chain for null, so they can be called before a
 * main window exists.
 */
#include "transport/shared/kyexhostdocument.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "mralite/kpluginmanager.h"
#include "mralite/kxapplication.h"
#include "mralite/mralitefeatures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QVariantMap>

namespace {
QString sha256Base64(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toBase64());
}

constexpr int kIntranetFeature = 0x40000;
} // namespace

namespace hostdoc {

bool activeCoreDocument(IKDocument **out)
{
    if (!out)
        return false;
    KxApplication *app = KxApplication::instance();
    IKApplication *core = app ? app->coreApplication() : nullptr;
    if (!core)
        return false;
    IKDocument *doc = nullptr;
    // A call that succeeds without delivering a document counts as no document.
    if (FAILED(core->getActiveDocument(&doc)) || !doc)
        return false;
    *out = doc; // already counted for the caller
    return true;
}

QString activeDocumentFullPath(IKDocument *doc)
{
    if (!doc)
        return QString();
    BSTR folder;
    BSTR name;
    if (FAILED(doc->getFolder(&folder)))
        folder.clear();
    if (FAILED(doc->getFileName(&name)))
        name.clear();
    // A failed getFolder ends here too, as its text was cleared. documentFullPath in
    // kyexidentifiers.cpp returns an empty path in this case, so for a document without a folder
    // the two files' hash keys differ.
    if (folder.isEmpty())
        return name;
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder + name;
}

QString documentHashKey(IKDocument *doc)
{
    if (!doc)
        return QString();
    const KComPtr<IKDocument> held(doc);
    BSTR integrity;
    if (FAILED(held->getIntegrityCheckValue(&integrity)))
        integrity.clear();
    // Both values go into one arg call, so a "%1" inside a path is not replaced again. When the
    // integrity value cannot be read the key still forms, from "_<path>".
    return sha256Base64(QStringLiteral("%1_%2").arg(integrity, activeDocumentFullPath(held.get())));
}

QString cloudFileId(IKDocument *doc)
{
    if (!doc)
        return QString();
    CloudFileEntry entry;
    if (FAILED(doc->getCloudFileEntry(&entry)))
        return QString();
    return entry.cloudFileId;
}

bool isCloudFileId(const QString &id)
{
    bool ok = false;
    // The id "123" passes; "", "abc" and "0" do not, and such a document is then identified by its
    // hash.
    const qulonglong number = id.toULongLong(&ok, 10);
    return ok && number != 0;
}

QJsonObject buildClientInfoJson(IKDocument *doc, const QString &sceneId)
{
    if (!doc)
        return QJsonObject();
    // This form carries nothing about the document, and sceneId is ignored.
    if (mralite::isSupported(kIntranetFeature)) {
        return QJsonObject{
            {QStringLiteral("basic_info"), QJsonObject{{QStringLiteral("app_symbol"), QStringLiteral("aigc")}}},
            {QStringLiteral("platform_info"),
             QJsonObject{{QStringLiteral("product"), QStringLiteral("ZEP")},
                         {QStringLiteral("component"), QStringLiteral("yex")},
                         {QStringLiteral("client_type"), QStringLiteral("zep-pc")},
                         {QStringLiteral("entry"), QStringLiteral("default")},
                         {QStringLiteral("carrier"), QStringLiteral("default")}}},
            {QStringLiteral("sess_type"), 2}};
    }
    const bool cloud = isCloudFileId(cloudFileId(doc));
    QString symbol = cloud ? cloudFileId(doc) : documentHashKey(doc);
    // The scene is hashed into the symbol for cloud documents as well: id "123" with scene "s1"
    // sends the Base64 SHA-256 of "123_s1", while type stays 2.
    if (!sceneId.isEmpty())
        symbol = sha256Base64(QStringLiteral("%1_%2").arg(symbol, sceneId));
    return QJsonObject{
        {QStringLiteral("sess_type"), 2},
        {QStringLiteral("scenes"),
         QJsonArray{QJsonObject{{QStringLiteral("type"), cloud ? 2 : 3}, {QStringLiteral("symbol"), symbol}}}},
        {QStringLiteral("platform_info"),
         QJsonObject{{QStringLiteral("client_type"), QStringLiteral("zep-pc")},
                     {QStringLiteral("component"), QStringLiteral("yex")},
                     {QStringLiteral("entry"), QString()},
                     {QStringLiteral("product"), QStringLiteral("ZEP")}}}};
}

QString aiNavimoMapValue(const QString &key, const QString &product)
{
    QVariantMap map;
    KPluginManager *plugins = KPluginManager::getInstance();
    // The plug-in writes into the local map through a reference, so the call must be direct: it
    // has then finished before the map is read. Without the plug-in the map stays empty and the
    // fallback text is returned.
    if (QObject *plugin = plugins ? plugins->getPluginInstanceObject(QStringLiteral("deruduvoriruzovo")) : nullptr)
        QMetaObject::invokeMethod(plugin, "getAiNavimoMap", Qt::DirectConnection, Q_ARG(QVariantMap &, map));
    // Only a null product selects the default; an empty but non-null one is looked up as it is.
    const QString productKey = product.isNull() ? QStringLiteral("zep-yex-pc") : product;
    const QString value = map.value(productKey).toMap().value(key).toString();
    return value.isEmpty() ? QStringLiteral("pc-yex-aipublic") : value;
}

QObject *tpCommand()
{
    KxApplication *app = KxApplication::instance();
    KxMainWindow *window = app ? app->currentMainWindow() : nullptr;
    KCommands *commands = window ? window->commands() : nullptr;
    return commands ? commands->command(QStringLiteral("TpNavimo")) : nullptr;
}

QString tpCommandTriggerSource()
{
    QObject *command = tpCommand();
    if (!command)
        return QString();
    // An empty result therefore means that the command is missing, not that its source is unset.
    const QString source = command->property("__trigger_source__").toString();
    return source.isEmpty() ? QStringLiteral("toolbar_search") : source;
}

} // namespace hostdoc
