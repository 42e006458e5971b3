/*
 * Runs a survey attempt as a chain of steps: tryShowNps applies the limits, checkComponent and
 * matchPosition look up the survey, a single-shot timer waits, requestForm fetches the form and
 * onFinished asks for leave to show it. The steps pass their results on through m_params, which
 * the plug-in gets whole in onAllowRunNps. A delay can be cut short by signals of the helper
 * object, and a newer form request displaces an older one.
 */
#include "usage/survey/knpsmanager.h"

#include "usage/survey/kjobjnps.h"

#include "mralite/kcefviewmanager.h"
#include "mralite/kcloudsvrproxy.h"
#include "mralite/kcoreapplication.h"
#include "mralite/kdomainmgr.h"
#include "mralite/kmxqinfoc.h"
#include "mralite/kmxqinfocdetail.h"
#include "mralite/kpluginmanager.h"
#include "mralite/ktipsclientmgr.h"
#include "mralite/kvivaror.h"
#include "mralite/kzepextentionapimgr.h"
#include "support/hostui/kyextelemetryevents.h"
#include "support/config/kyexremoteconfig.h"
#include "vrx/kclientinfo.h"
#include "vrx/khostconfig.h"
#include "vrx/kprocess.h"
#include "vrx/ksettings.h"

#include <QCoreApplication>
#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QUuid>
#include <QWidget>

namespace {
const char *const kInstanceProperty = "__KNpsManager_Instance__";
const QString kDateFormat = QStringLiteral("yyyy/M/d");
const qint64 kProject = 60;
const qint64 kComponentData = 53334;

KCoreApplication *coreApp()
{
    return qobject_cast<KCoreApplication *>(QCoreApplication::instance());
}

// The first record's map of a data id of the project; null when missing.
const RemoteConfigValueMap *firstRecord(const QSharedPointer<KVivarorData> &data)
{
    if (!data || data->records.isEmpty() || !data->records.first())
        return nullptr;
    return &data->records.first()->items;
}

QString lastActivationKey()
{
    return QStringLiteral("knps/lastPluginActivationTime");
}

void presentYexSurvey(const QVariantMap &params, QWidget *parent)
{
    // The component name counts only when this call creates the manager; an existing one keeps the
    // name it was built with.
    if (KNpsManager *manager = KNpsManager::instance(QStringLiteral("yex")))
        manager->tryShowNps(params, parent);
}

// The helpers' survey entry shows through this manager.
const bool surveyPresenterSet = [] {
    KYexnavimoUtilLite::setNpsSurveyPresenter(&presentYexSurvey);
    return true;
}();
} // namespace

KNpsManager *KNpsManager::instance(const QString &component)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    if (auto *existing = qobject_cast<KNpsManager *>(app->property(kInstanceProperty).value<QObject *>()))
        return existing;
    auto *manager = new KNpsManager(app, component);
    app->setProperty(kInstanceProperty, QVariant::fromValue<QObject *>(manager));
    connect(app, &QCoreApplication::aboutToQuit, manager, &KNpsManager::cleanup);
    return manager;
}

KNpsManager::KNpsManager(QObject *parent, const QString &component) : QObject(parent), m_helper(component)
{
    if (KZepExtentionAPIMgr *extensions = KZepExtentionAPIMgr::getInstance())
        // Only the browsers of the survey plug-in's page get the survey object.
        extensions->registerExtentionObject(QStringLiteral("KNps"), &KJObjNps::factory,
                                            mralite::getDefaultBrowsersGroup(QStringLiteral("kwebnps")));
    // The settings group "knps" is opened at each use: the store may move
    // (the host's settings root is read when a store is opened).
    connect(&m_timer, &QTimer::timeout, this, &KNpsManager::endTimeDelay);
    connect(this, &KNpsManager::allowRunNps, this, &KNpsManager::onAllowRunNps);
    if (KCloudSvrProxy *proxy = KCloudSvrProxy::instance()) {
        if (QObject *events = proxy->dromiEventObject())
            connect(events, SIGNAL(signal_notifyActionsMapDefault(const QMap<QString, QString> &)), this,
                    SLOT(onRespondCloudServer(const QMap<QString, QString> &)));
    }
}

KNpsManager::~KNpsManager()
{
    QCoreApplication *app = QCoreApplication::instance();
    // While the application destroys its children, instance() is already null and there is no
    // property left to clear. Otherwise the property is cleared only if it names this object, so
    // that the next instance() call does not find a dangling pointer.
    if (app && app->property(kInstanceProperty).value<QObject *>() == this)
        app->setProperty(kInstanceProperty, QVariant());
}

void KNpsManager::report(const QString &reason) const
{
    KCoreApplication *app = coreApp();
    KMXqInfoC *dc = app ? app->getDcInfo() : nullptr;
    if (!dc)
        return;
    dc->postGeneralEvent(QStringLiteral("nps_showstate"),
                         {{QStringLiteral("action"), QStringLiteral("show_fail")},
                          {QStringLiteral("fail_reason"), reason},
                          {QStringLiteral("npsid"), m_surveyId}},
                         0, 0, 1000, true);
}

bool KNpsManager::tryShowNps(const QVariantMap &params, QWidget *widget)
{
    if (vrx::KHostConfig::value(QStringLiteral("zepoffice/plugins/knps/isRemove"), false).toBool())
        return false;
    // Kept for endTimeDelay to store, so a delay that runs past midnight still records the day the
    // attempt began.
    m_today = QDate::currentDate().toString(kDateFormat);
    const QString last = vrx::KPluginsSettings().value(lastActivationKey()).toString();
    const QDate lastDate = QDate::fromString(last, kDateFormat);
    // With the 7th stored, the 7th is refused and the 8th passes; a stored day that lies ahead of
    // the clock also refuses until it is over. An empty or unparsable value does not block.
    if (!last.isEmpty() && lastDate.isValid() && QDate::currentDate() <= lastDate) {
        report(QStringLiteral("onceaday_Control"));
        return false;
    }
    // A running delay keeps its attempt: the new one is refused before m_params is overwritten
    // below.
    if (m_timer.isActive() || !widget) {
        report(QStringLiteral("other"));
        return false;
    }
    m_params = params;
    m_params.insert(QStringLiteral("container_id"), m_helper.getCurrentSubWindowID());
    const QString viewId = QUuid::createUuid().toString();
    m_params.insert(QStringLiteral("parentViewID"), viewId);
    KCoreApplication *app = coreApp();
    KCefViewManager *views = app ? app->getWebviewManager() : nullptr;
    if (!views || !views->setParentWidget(viewId, widget)) {
        report(QStringLiteral("other"));
        return false;
    }
    // The parent view is registered by now, so the result is true whatever follows; later stops
    // show only in the reports.
    KVivaror *config = KVivaror::getInstance();
    if (!config) {
        report(QStringLiteral("other"));
        return true;
    }
    bool ready = false;
    bool ok = false;
    config->checkProjectInited(kProject, ready, ok);
    if (ready && ok) {
        checkComponent();
    } else {
        // The initialisation may finish after the manager is destroyed, so the callback holds a
        // guarded pointer instead of a bare this.
        QPointer<KNpsManager> self(this);
        config->subscribeProjectInit(kProject, this, [self](qint64 projectId, bool success) {
            if (self && projectId == kProject && success)
                self->checkComponent();
        });
    }
    return true;
}

// Maps the caller's component to the data id of its own survey list: if the record holds the text
// "123" under the component's name, matchPosition(123) follows.
void KNpsManager::checkComponent()
{
    KVivaror *config = KVivaror::getInstance();
    const RemoteConfigValueMap *record = config ? firstRecord(config->getData(kComponentData, kProject)) : nullptr;
    if (!record) {
        report(QStringLiteral("other"));
        return;
    }
    const RemoteConfigValuePtr node = record->value(m_params.value(QStringLiteral("component")).toString());
    if (!node || node->kind != RemoteConfigValue::Text) {
        report(QStringLiteral("other"));
        return;
    }
    matchPosition(node->textValue.toLongLong(nullptr, 10));
}

void KNpsManager::matchPosition(qint64 dataId)
{
    // A survey of an earlier attempt must not count as this attempt's match.
    m_surveyId.clear();
    m_delay = 0;
    KVivaror *config = KVivaror::getInstance();
    const RemoteConfigValueMap *record = config ? firstRecord(config->getData(dataId, kProject)) : nullptr;
    if (!record) {
        report(QStringLiteral("other"));
        return;
    }
    const RemoteConfigValuePtr list = record->value(QStringLiteral("position_list"));
    if (list && list->kind == RemoteConfigValue::Array) {
        const QString position = m_params.value(QStringLiteral("position_key")).toString();
        // Elements that are not objects are skipped, and the first entry with the caller's
        // position wins, even if later ones match too.
        for (const RemoteConfigValuePtr &element : list->elements) {
            if (!element || element->kind != RemoteConfigValue::Object)
                continue;
            QJsonObject entry;
            configValueMapToJsonObject(element->members, entry);
            if (entry.value(QStringLiteral("position_key")).toString() != position)
                continue;
            // Going through a variant accepts an id given as number or string: 42 and "42" both
            // give "42", while toString() on a JSON number would be empty.
            m_surveyId = entry.value(QStringLiteral("nps_id")).toVariant().toString();
            const QJsonValue delay = entry.value(QStringLiteral("delay"));
            // Whole seconds only: 5 is kept, but the string "5" and a fraction such as 2.5 both
            // become 0.
            m_delay = delay.isDouble() ? delay.toInt() : 0;
            m_params.insert(QStringLiteral("npsId"), m_surveyId);
            startDelay();
            break;
        }
    }
    if (m_surveyId.isEmpty())
        report(QStringLiteral("other"));
}

void KNpsManager::startDelay()
{
    m_helper.installUserActionEventFilter();
    // The helper is remembered so that endDelayWatch disconnects the very object connected here,
    // even if the application's property changes meanwhile.
    m_watchedHelper = KSubMidWndHelper::helperObject();
    if (m_watchedHelper) {
        connect(m_watchedHelper, SIGNAL(mdiSubWindowVisibleChanged(const QString &, bool)), this,
                SLOT(stopTimeRun()), Qt::UniqueConnection);
        connect(m_watchedHelper, SIGNAL(mdiSubWindowDestory(const QString &)), this, SLOT(stopTimeRun()),
                Qt::UniqueConnection);
        connect(m_watchedHelper, SIGNAL(windowDeactivated()), this, SLOT(exitDueToWindowDeactivated()),
                Qt::UniqueConnection);
    }
    m_timer.setSingleShot(true);
    // Seconds to milliseconds: 5 gives 5000. With 0 the timer still fires from the event loop, so
    // endTimeDelay never runs inside this call.
    m_timer.start(m_delay * 1000);
}

void KNpsManager::endDelayWatch()
{
    if (m_watchedHelper)
        disconnect(m_watchedHelper, nullptr, this, nullptr);
    m_watchedHelper.clear();
    m_helper.removeUserActionEventFilter();
}

void KNpsManager::stopTimeRun()
{
    // Only a running delay is cancelled; every watch ends with it.
    if (!m_timer.isActive())
        return;
    // The timer stops before the signal goes out, so receivers already see isDelaying() as false.
    // The day is not stored, so a cancelled delay does not use up today's attempt.
    m_timer.stop();
    endDelayWatch();
    emit onOperableStateChangedToQuit();
    report(QStringLiteral("user_Cancel"));
}

void KNpsManager::exitDueToWindowDeactivated()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    endDelayWatch();
    emit onExitDueToWindowDeactivated();
    report(QStringLiteral("user_Cancel"));
}

void KNpsManager::endTimeDelay()
{
    endDelayWatch();
    const QString component = m_params.value(QStringLiteral("component")).toString();
    const QString position = m_params.value(QStringLiteral("position_key")).toString();
    // This component and this position are shown without asking whether the user is idle.
    const bool idleCheck = component != QLatin1String("zelk") && position != QLatin1String("pc_pdf_convert_brcorner");
    // Without a helper object isIdleStatus() is false, so the other surveys end here.
    if (idleCheck && !m_helper.isIdleStatus()) {
        report(QStringLiteral("user_Cancel"));
        return;
    }
    // The day counts as used before the form is requested, so a failed request also blocks further
    // attempts that day.
    vrx::KPluginsSettings().setValue(lastActivationKey(), m_today);
    requestForm();
}

void KNpsManager::requestForm()
{
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        connect(m_network, &QNetworkAccessManager::finished, this, &KNpsManager::onFinished);
    }
    KCoreApplication *app = coreApp();
    KDomainMgr *domains = app ? app->getDomainMgr() : nullptr;
    QString address;
    if (domains)
        address = domains->getDomainUrl(QStringLiteral("api")) + QStringLiteral("/office/v5/extensions/nps/forms?");
    if (!KProcess::checkUrl(address)) {
        report(QStringLiteral("other"));
        return;
    }
    QString language = vrx::i18n::language(1, true);
    language.replace(QLatin1Char('-'), QLatin1Char('_'));
    QUrl url(address);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("nps_id"), m_surveyId);
    query.addQueryItem(QStringLiteral("lang"), language);
    // Replaces whatever follows the question mark in the address, so the items give
    // ?nps_id=42&lang=en_US.
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setRawHeader("Account-DeviceId", KMXqInfoCDetail::getHdid3().toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // When the time runs out Qt aborts the reply, and onFinished reports it as network_Abnormal.
    request.setTransferTimeout(m_formTimeoutMs);
    // The new reply must be stored before the old one is aborted: abort() emits finished at once,
    // and onFinished recognises the old reply only because m_formReply already names another. In
    // the reverse order the abort would be reported as a network failure.
    QPointer<QNetworkReply> replaced = m_formReply;
    m_formReply = m_network->get(request);
    if (replaced)
        replaced->abort();
}

void KNpsManager::onFinished(QNetworkReply *reply)
{
    if (reply && reply != m_formReply) {
        reply->deleteLater();
        return;
    }
    m_formReply = nullptr;
    if (!reply || reply->error() != QNetworkReply::NoError) {
        report(QStringLiteral("network_Abnormal"));
    } else {
        QVariantMap config;
        if (!readFormReply(reply->readAll(), &config)) {
            report(QStringLiteral("server_Control"));
        } else {
            m_params.insert(QStringLiteral("npsConfig"), config);
            // With a tips client the start is requested there and allowRunNps is not emitted here;
            // without one, only hosts that support I18nVersion go on directly.
            if (KTipsClientMgr *tips = tipsClientMgrInstance())
                tips->requestRunNps();
            else if (vrx::KHostConfig::supports(QStringLiteral("I18nVersion")))
                emit allowRunNps();
        }
    }
    if (reply)
        reply->deleteLater();
}

bool KNpsManager::readFormReply(const QByteArray &body, QVariantMap *config)
{
    // A body that is not a JSON object gives an empty object and fails the msg test. A missing
    // "data" still counts as success and gives an empty map.
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    if (reply.value(QStringLiteral("msg")).toString() != QLatin1String("success"))
        return false;
    if (config)
        *config = reply.value(QStringLiteral("data")).toObject().toVariantMap();
    return true;
}

void KNpsManager::onRespondCloudServer(const QMap<QString, QString> &push)
{
    // Case is ignored in both fields but blanks only around result: " TRUE " passes, while a type
    // with a trailing blank does not. Missing keys read as empty and do not match.
    if (push.value(QStringLiteral("type")).compare(QLatin1String("sendRunNps"), Qt::CaseInsensitive) == 0
        && push.value(QStringLiteral("result")).trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        emit allowRunNps();
}

void KNpsManager::onAllowRunNps()
{
    if (KPluginManager *plugins = KPluginManager::getInstance())
        plugins->runPlugin(QStringLiteral("kwebnps"), {{QStringLiteral("RunningParams"), m_params}});
}

void KNpsManager::hideNPS()
{
    KPluginManager *plugins = KPluginManager::getInstance();
    if (!plugins)
        return;
    // The flag stays in m_params until the next accepted attempt replaces the map.
    m_params.insert(QStringLiteral("hide_web"), true);
    plugins->runPlugin(QStringLiteral("kwebnps"), {{QStringLiteral("RunningParams"), m_params}});
}

void KNpsManager::cleanup()
{
    delete m_network;
    // Nulled so that a second call is harmless and a later requestForm builds a new network
    // manager.
    m_network = nullptr;
}
