#pragma once
// The host's object through which the assistant's own web pages (a plug-in
// page of the task pane, a card of the assistant panel) reach the session of
// the assistant they are shown for. A page asks for "Navimo" in its browsers
// group and calls, with JSON arguments:
//   callFunction(name, call)     the assistant's function call; answers its map
//   entryPanelClick(name, params) an entry-panel click (a page event)
//   sendMessage(message)         a panel message; the answers come as "reply";
//                                answers {"bubble_id"} (a new one when the
//                                message names none)
//   bubbleEvent(name, event)     a bubble event; the answers come as "reply"
// An answer that asks for a new bubble gets one from the host ("bubble-<n>",
// counted per session), reported to the session from the event loop.
// and listens (addEventListener) for "reply" (the answer map) and "event"
// ({"name", "data"}: a panel event of the session; one that names a plug-in
// page in "plugin_name" goes to that page only).
//
// The host binds a browsers group to a session with the control API in
// mralite/knavimopagecontrol.h.
#include "mralite/kjcextendjsobj.h"

#include <QString>

class KNavimoPageObj : public KJCExtendJsEventObj<KNavimoPageObj>
{
public:
    KNavimoPageObj(const QString &group, const JSContextEnv &page);

    HRESULT registerMembers() override;

    QString group() const { return m_group; }
    JSContextEnv page() const { return m_page; }

    // The host's factory for the pages of a group.
    static HRESULT create(const QString &group, void *hostArg1, void *hostArg2);

private:
    QString m_group;
    JSContextEnv m_page;
};
