// Injected by the host at document creation, in the main frame only, in the
// page's own world: gives the page the extension objects of its browsers
// group under their names. A member call answers a promise of the member's
// return value; function arguments are real page functions, called once per
// event the host sends. Everything goes to the bridge in its own world
// (kcefpagebridge.js) as text; what this part runs on is the page's, and so
// is what it sends: the host trusts none of it.
//
// The texts travel as events on a relay node that is never part of the
// document: a page that replaces its document (document.open, a write after
// the load) erases every listener of the document's nodes and of the window,
// and the relay's stay. The relay is handed to the bridge once, as the
// related target of an event on the document, before any script of the page
// has run.
(function () {
    'use strict';
    if (window !== window.top)
        return;
    var names = __KYEX_OBJECT_NAMES__;
    var toBridge = '__KYEX_TO_BRIDGE__';
    var toPage = '__KYEX_TO_PAGE__';
    var toConnect = '__KYEX_CONNECT__';
    var bridgeReady = '__KYEX_READY__';
    var relay = document.createElement('kyexhost-relay');

    var functionIds = new Map();
    var functionsById = new Map();
    var nextFunctionId = 1;
    var calls = new Map();
    var nextCallId = 1;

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
            var id = nextCallId++;
            calls.set(id, function (reply) {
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
            relay.dispatchEvent(new CustomEvent(toBridge, {
                detail: JSON.stringify({id: id, object: objectName, member: member, args: packed})
            }));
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

    relay.addEventListener(toPage, function (event) {
        var message;
        try {
            message = JSON.parse(String(event.detail));
        } catch (e) {
            return;
        }
        if (!message)
            return;
        if (message.type === 'reply') {
            var settle = calls.get(message.id);
            if (!settle)
                return;
            calls.delete(message.id);
            settle(message.reply);
        } else if (message.type === 'callback') {
            var fn = functionsById.get(message.id);
            if (!fn)
                return;
            try {
                fn.apply(null, message.args);
            } catch (e) {
                console.error('a page callback threw: ' + e);
            }
        } else if (message.type === 'names' && Array.isArray(message.names)) {
            message.names.forEach(define);
        }
    });

    // The bridge may be there already, or come after this part.
    function connect() {
        document.dispatchEvent(new MouseEvent(toConnect, {relatedTarget: relay}));
    }
    document.addEventListener(bridgeReady, connect);
    connect();
})();
