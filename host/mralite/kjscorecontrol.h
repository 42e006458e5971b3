#pragma once
// Control API of the stand-in script bridge (tests and the demo host only):
// tests act as pages. A page asks for an extension object by name in its
// browsers group, calls its members by name and receives events in the
// callbacks it passed.
#include "mralite/kjcextendjsobj.h"
#include "mralite/kzepextentionapimgr.h"

namespace kjscore {
// Makes GetMRAJSCore answer null (false) or the core (true, the default).
void setCoreAvailable(bool available);

// What the binding hands to a page: the host's first factory argument.
struct PageRequest
{
    JSContextEnv page;
    QString objectName;
    IJSExtentionObject *bound = nullptr; // set by KJSCore::bindObject
};

// A page of group `group` asks for object `objectName`: runs the registered
// factory (matching group, or a registration without group). Answers the
// factory's HRESULT, or E_NOINTERFACE when nothing is registered for it.
HRESULT requestObject(const QString &group, const QString &objectName, const JSContextEnv &page);
// The names of the objects offered to the pages of group `group`, in the
// order they were registered (registrations without group included).
QStringList objectNames(const QString &group);
// The object bound to the page under that name (no reference added).
IJSExtentionObject *boundObject(const JSContextEnv &page, const QString &objectName);
// The entries of the binding, of every page.
int boundObjectCount();
// Calls the member by name on the object bound to the page.
HRESULT call(const JSContextEnv &page, const QString &objectName, const QString &member, const KJSArgs &args,
             KJSVariant &ret, KJSVariant &ex);
HRESULT call(const JSContextEnv &page, const QString &objectName, const QString &member, const KJSArgs &args,
             KJSVariant &ret);

// The address that the page in that frame shows (what KJSCore::frameUrl
// reports); a browser view's main frame (frame 0) gets the address it
// loads. An empty url forgets the frame. Forgotten before every test.
void setFrameUrl(const JSContextEnv &page, const QString &url);

// Reads the fields of a return value set with KJSApiUtil::setRetVal / setRetCode.
bool retOk(const KJSVariant &ret);
QString retMessage(const KJSVariant &ret);
QJsonValue retData(const KJSVariant &ret);
int retCode(const KJSVariant &ret);

// A page callback that records every call it receives.
struct Recorder
{
    std::shared_ptr<QList<KJSArgs>> calls = std::make_shared<QList<KJSArgs>>();
    KJSVariant callback() const
    {
        auto c = calls;
        return KJSVariant::fromFunction([c](const KJSArgs &a) { c->append(a); });
    }
    int count() const { return calls->size(); }
};
} // namespace kjscore
