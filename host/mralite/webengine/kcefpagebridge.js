// Injected by the host at document creation, in the main frame only, in a
// world of its own: the page's scripts cannot reach the channel (the engine
// gives its transport to this world alone), nor change any global this
// script runs on. It greets the host once for the document and carries the
// page's calls, as the page's part of the bridge hands them over
// (kcefpageobjects.js, in the page's world), to the host and the answers
// and events back. Only texts cross between the two worlds, through events
// on the relay node the page's part hands over when the document is made
// (never part of the document, so that a page that replaces its document
// keeps its road); later relays are not taken.
(function () {
    'use strict';
    if (window !== window.top)
        return;
    var transport = (typeof qt === 'object' && qt && qt.webChannelTransport) || null;
    if (!transport)
        return;
    // Where this document was made, as this world reads it: the host opens
    // the document's calls only once the engine reports an address of this
    // origin, and judges them by the engine's address alone.
    var madeAt = String(location.href);
    var toBridge = '__KYEX_TO_BRIDGE__';
    var toPage = '__KYEX_TO_PAGE__';
    var toConnect = '__KYEX_CONNECT__';
    var bridgeReady = '__KYEX_READY__';
    var relay = null;
    var maxPending = __KYEX_MAX_PENDING__;
    var busy = '__KYEX_BUSY__';
    var denied = '__KYEX_DENIED__';

    var QWebChannel = (function () {
        var module;
        __KYEX_QWEBCHANNEL__
        return QWebChannel;
    })();

    // At most this many calls of the page wait here for their turn to go.
    var maxWaiting = 1024;

    var page = null;
    var token = '';
    var open = false;
    var refused = false;
    var waiting = [];
    var inFlight = 0;

    // Messages for the page before its relay is there wait for it.
    var unposted = [];

    function post(message) {
        if (!relay) {
            unposted.push(message);
            return;
        }
        relay.dispatchEvent(new CustomEvent(toPage, {detail: JSON.stringify(message)}));
    }

    // A page's calls go to the host a few at a time, the next as an
    // answer comes back.
    function pump() {
        while (open && inFlight < maxPending && waiting.length)
            send(waiting.shift());
    }

    function settle(id, reply) {
        --inFlight;
        post({type: 'reply', id: id, reply: reply});
        pump();
    }

    function send(request) {
        ++inFlight;
        page.call(token, request.id, request.object, request.member, request.args, function (reply) {
            if (reply && reply.queued)
                return;
            settle(request.id, reply || {ok: false, code: ''});
        });
    }

    function opened() {
        open = true;
        pump();
    }

    function onCall(event) {
        var request;
        try {
            request = JSON.parse(String(event.detail));
        } catch (e) {
            return;
        }
        if (!request || typeof request !== 'object' || !Number.isInteger(request.id)
            || typeof request.object !== 'string' || typeof request.member !== 'string'
            || !Array.isArray(request.args))
            return;
        if (refused || waiting.length >= maxWaiting) {
            post({type: 'reply', id: request.id, reply: {ok: false, code: refused ? denied : busy}});
            return;
        }
        waiting.push({id: request.id, object: request.object, member: request.member, args: request.args});
        pump();
    }

    function onConnect(event) {
        var node = event.relatedTarget;
        if (relay || !node || typeof node.addEventListener !== 'function')
            return;
        relay = node;
        document.removeEventListener(toConnect, onConnect);
        relay.addEventListener(toBridge, onCall);
        unposted.splice(0).forEach(post);
    }
    document.addEventListener(toConnect, onConnect);
    document.dispatchEvent(new CustomEvent(bridgeReady));

    new QWebChannel(transport, function (channel) {
        page = channel.objects.kyexPage;
        page.callback.connect(function (toToken, id, args) {
            if (token && toToken === token)
                post({type: 'callback', id: id, args: args});
        });
        page.answered.connect(function (toToken, id, reply) {
            if (token && toToken === token)
                settle(id, reply);
        });
        page.opened.connect(function (toToken) {
            if (token && toToken === token && !open)
                opened();
        });
        page.hello(madeAt, function (reply) {
            if (!reply || !reply.token) {
                refused = true;
                waiting.splice(0).forEach(function (call) {
                    post({type: 'reply', id: call.id, reply: {ok: false, code: denied}});
                });
                return;
            }
            token = reply.token;
            post({type: 'names', names: reply.names || []});
            if (reply.open)
                opened();
        });
    });
})();
