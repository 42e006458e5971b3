/*
 * Turns an event index and the caller's fields into one flat text map and posts it to the host.
 * The index picks both the event name and the field list, so the Event enum, the name array and
 * the switch must change together. The defaults are gathered at construction and later also hold
 * the action id, which ties a click to the events that follow it.
 */
#include "text2text/controller/ktext2textinfocollect.h"

#include "support/hostui/kyexpanelhost.h"

#include <QStringList>
#include <QUuid>

namespace {
// Only the first request and the first result after the library is loaded
// count as first, whichever box sends them.
bool g_firstCreateRequest = true;
bool g_firstRequestResult = true;

// Reading the flag uses it up, so call this only for an event that is really about to be posted.
QString takeFirstFlag(bool &flag)
{
    const bool first = flag;
    flag = false;
    return first ? QStringLiteral("true") : QStringLiteral("false");
}

// Nothing is trimmed, so a blank after a comma would become part of the field name.
QStringList split(const char *names)
{
    return QString::fromLatin1(names).split(QLatin1Char(','));
}
} // namespace

KText2TextInfoCollect::KText2TextInfoCollect()
{
    QString integrity, cloudId;
    // Read once: the collector goes on reporting this document even if another one becomes active
    // later.
    kyexpanels::activeDocumentInfo(&integrity, &cloudId);
    m_defaults = {{QStringLiteral("comp"), QStringLiteral("yex")},
                  {QStringLiteral("rp"), QStringLiteral("1")},
                  {QStringLiteral("integritycheckvalue"), integrity},
                  {QStringLiteral("cloud_file_id"), cloudId}};
}

// The position in the array is the Event value, and the 8 in the range test is the array's length.
QString KText2TextInfoCollect::eventName(int index)
{
    static const char *const names[] = {"ai_open",          "ai_clickrequest",  "ai_createrequest", "ai_requestresult",
                                        "ai_resultuse",     "ai_finishrequest", "ai_funcshow",      "ai_funcclick"};
    return index >= 0 && index < 8 ? QString::fromLatin1(names[index]) : QString();
}

// A field the caller passes but the event does not declare is dropped.
QStringList KText2TextInfoCollect::declaredFields(int index)
{
    switch (index) {
    case Open:
        return split("comp,ai_type,open_position,integritycheckvalue,cloud_file_id,rp,track_id,ai_theme");
    case ClickRequest:
        return split("comp,ai_type,open_position,integritycheckvalue,cloud_file_id,rp,request_import_way,preset_menu,"
                     "track_id,action_id");
    case CreateRequest:
        return split("comp,ai_type,open_position,integritycheckvalue,cloud_file_id,rp,session_id,request_id,"
                     "function_code,request_source,request_import_way,ai_request_content,preset_menu,track_id,"
                     "action_id,function_name,intention_code,product_name,ai_theme");
    case RequestResult:
        return split("comp,ai_type,open_position,integritycheckvalue,cloud_file_id,rp,session_id,request_id,"
                     "function_code,request_source,result,fail_reason,first_duration,duration,preset_menu,track_id,"
                     "action_id,function_name,intention_code,product_name,ai_theme");
    case ResultUse:
        return split("comp,ai_type,open_position,integritycheckvalue,cloud_file_id,rp,session_id,request_id,"
                     "function_code,answer_use,preset_menu,track_id,action_id,ai_theme,intention_code,request_source");
    case FinishRequest:
        return split("comp,integritycheckvalue,cloud_file_id,ai_type,session_id,request_id,total_duration,scene,"
                     "track_id,rp,action_id,function_code,preset_menu,ai_theme,intention_code,request_source,"
                     "open_position");
    case FuncShow:
        return split("comp,ai_type,open_position,integritycheckvalue,cloud_file_id,rp,request_import_way,track_id,"
                     "page_name,preset_menu,ai_theme");
    case FuncClick:
        return split("ai_app,button_writting,cloud_file_id,comp,func_name,integritycheckvalue,open_position,"
                     "page_name,plugin_name,plugin_version,rp");
    default:
        return QStringList();
    }
}

void KText2TextInfoCollect::reportInfoCollectEvent(int index, const QVariantMap &fields)
{
    const QString name = eventName(index);
    if (name.isEmpty())
        return;
    // Must run before the fields are gathered, so that the click itself already carries the new
    // id. Later events that declare "action_id" repeat it until the next click.
    if (index == ClickRequest) {
        m_actionId = QUuid::createUuid().toString(QUuid::Id128);
        m_defaults.insert(QStringLiteral("action_id"), m_actionId);
    }
    QHash<QString, QString> out;
    for (const QString &field : declaredFields(index)) {
        // An empty default counts as missing, so the caller's value is used. If that is missing
        // too, the field is still sent, as an empty string.
        const QString fallback = m_defaults.value(field);
        out.insert(field, fallback.isEmpty() ? fields.value(field).toString() : fallback);
    }
    // Has to follow the loop, since it overrides the "open_position" set there.
    const QString position = fields.value(QStringLiteral("selectcontentposition")).toString();
    if (!position.isEmpty())
        out.insert(QStringLiteral("open_position"), position);
    // The two flags are separate: the first result still reports "true" after the first request
    // has used up its own.
    if (index == CreateRequest)
        out.insert(QStringLiteral("is_first_request"), takeFirstFlag(g_firstCreateRequest));
    else if (index == RequestResult)
        out.insert(QStringLiteral("is_first_request"), takeFirstFlag(g_firstRequestResult));
    kyexpanels::postUsageEvent(name, out);
}
