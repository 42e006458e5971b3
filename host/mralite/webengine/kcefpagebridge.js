// Injected by the host at document creation, in the main frame only: gives
// the page the extension objects of its browsers group under their names.
// A member call answers a promise of the member's return value; function
// arguments are real page functions, called once per event the host sends.
// The page never sees the channel underneath (only the engine's transport).
(function () {
    'use strict';
    if (window !== window.top)
        return;
    var transport = (typeof qt === 'object' && qt && qt.webChannelTransport) || null;
    if (!transport)
        return;
    // The engine delivers the host's messages through qt.webChannelTransport,
    // so it stays; the channel's own script lives only in this closure.
    var names = __KYEX_OBJECT_NAMES__;
    // The address this document was made at, read before any script of the
    // page runs: the host judges the document's calls by it while the
    // engine has not yet reported the new address.
    var documentUrl = String(location.href);

    var QWebChannel = (function () {
        var module;
        __KYEX_QWEBCHANNEL__
        return QWebChannel;
    })();

    var functionIds = new Map();
    var functionsById = new Map();
    var nextFunctionId = 1;
    var bridge = null;
    var token = '';
    var waiting = [];

    function pack(args) {
        return Array.prototype.map.call(args, function (value) {
            if (typeof value === 'function') {
                var id = functionIds.get(value);
                if (!id) {
                    id = nextFunctionId++;
                    functionIds.set(value, id);
                    functionsById.set(id, value);
                }
                return {f: id};
            }
            if (value === undefined)
                return {};
            // As its own JSON text: a value too large for the engine's
            // channel arrives as no text at all, never as part of a value.
            try {
                return {j: JSON.stringify([value])};
            } catch (e) {
                return {};
            }
        });
    }

    function call(objectName, member, args) {
        var packed = pack(args);
        return new Promise(function (resolve, reject) {
            var send = function () {
                bridge.call(token, objectName, member, packed, function (reply) {
                    if (reply && reply.ok) {
                        resolve(reply.value);
                        return;
                    }
                    var error = new Error(objectName + '.' + member + ' failed (' + (reply ? reply.code : '?') + ')');
                    error.code = reply ? reply.code : '';
                    error.value = reply ? reply.value : undefined;
                    error.exception = reply ? reply.exception : undefined;
                    reject(error);
                });
            };
            if (bridge)
                send();
            else
                waiting.push(send);
        });
    }

    function makeObject(objectName) {
        return new Proxy(Object.create(null), {
            get: function (target, member) {
                // Not a promise itself, and no conversions.
                if (typeof member !== 'string' || member === 'then')
                    return undefined;
                return function () {
                    return call(objectName, member, arguments);
                };
            }
        });
    }

    function define(objectName) {
        if (Object.prototype.hasOwnProperty.call(window, objectName))
            return;
        Object.defineProperty(window, objectName, {value: makeObject(objectName), enumerable: false});
    }
    names.forEach(define);

    new QWebChannel(transport, function (channel) {
        var page = channel.objects.kyexPage;
        page.callback.connect(function (toToken, id, args) {
            if (toToken !== token)
                return;
            var fn = functionsById.get(id);
            if (!fn)
                return;
            try {
                fn.apply(null, args);
            } catch (e) {
                console.error('a page callback threw: ' + e);
            }
        });
        page.hello(documentUrl, function (reply) {
            token = reply.token;
            (reply.names || []).forEach(define);
            bridge = page;
            waiting.splice(0).forEach(function (send) {
                send();
            });
        });
    });
})();
