#pragma once
// Which assistant pages may use the program's powers: the clipboard, the
// document's local path, the device ids and nick name, the body cipher, usage
// events and the report plug-in. The judgement of the caller's address is
// the page boundary's (transport/shared/kyexpageboundary.h); these helpers
// add the panels' refusal answers and log lines.
#include "mralite/kjscore.h"
#include "transport/shared/kyexpageboundary.h"

#include <QString>
#include <QStringList>

#include <functional>

class QUrl;

namespace kyexpagetrust {

// Whether `method` is one of the powers only trusted pages get.
bool isGuardedMethod(const QString &method);
// The hosts whose https pages are trusted now (lower case, no duplicates).
QStringList trustedHosts();
bool isTrustedPageUrl(const QUrl &url);
// Whether the page calling from ctx is trusted (its frame's address as the
// host's script bridge reports it).
bool isTrustedPage(const JSContextEnv &ctx);

// The address under which the host serves the add-on's own page folder, once
// that folder is mapped to the local web address (empty: not mapped).
void setMappedPageBase(const QString &base);
// Whether url is a page of the mapped local page folder.
bool isMappedLocalPage(const QUrl &url);
// Whether a page at url gets the program's page objects at all: the mapped
// local page or a trusted page (isTrustedPageUrl). A page loaded from
// anywhere else (a remote page when the local mapping failed, a page the
// view navigated to) gets none.
bool mayHoldBridge(const QUrl &url);
// The calling page's current address (its frame's address as the host's
// script bridge reports it; a bare local path counts as a file address).
QUrl callerUrl(const JSContextEnv &ctx);
// True when the page calling from ctx may use the page object at all;
// otherwise writes a log line naming the object and answers false (the
// caller then returns 0x80004005).
bool admitBridgeCall(const JSContextEnv &ctx, const QString &object);

// True when the page calling from ctx may use `method`: only when the page
// may hold the page object now (mayHoldBridge). Otherwise writes a log line, sets
// the method's own error answer into ret (where a power has one) and answers
// false: the caller then returns 0x80004005.
bool admitPage(const JSContextEnv &ctx, const QString &method, KJSVariant &ret);

// The generic event members' view of a page object of the assistant pages
// (KYexPageBoundary::addEventListener and the others): "every page" is the
// pages of the caller's document.
KYexPageBoundary::PageEvents pageEvents(const QString &object, KJSEventHub *hub,
                                       const std::function<bool(const QString &)> &isProgramName);

} // namespace kyexpagetrust
