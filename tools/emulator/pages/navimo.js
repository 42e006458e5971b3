// Calls of the assistant's own pages (the task pane's picture page, the
// assistant panel, the check card) to the session they are shown for, through the host's
// "Navimo" object: function calls, page events, panel messages, bubble
// events, and the session's answers and events as they come. Loaded after
// page.js, whose eventOf reads the values.
var navimo = (function () {
  'use strict';

  var replyHandlers = [];
  var eventHandlers = [];
  var listening = null;

  function failure(what, e) {
    var message = e && e.value && e.value.message;
    return new Error(what + ' failed' + (message ? ': ' + message : ' (' + (e && e.code) + ')'));
  }

  // Starts hearing the session's answers and events (once).
  function listen() {
    if (!listening) {
      listening = Promise.all([
        Navimo.addEventListener('reply', function (value) {
          var reply = page.eventOf(value);
          replyHandlers.slice().forEach(function (handler) { handler(reply); });
        }),
        Navimo.addEventListener('event', function (value) {
          var event = page.eventOf(value);
          eventHandlers.slice().forEach(function (handler) { handler(event.name, event.data || {}); });
        })
      ]);
    }
    return listening;
  }

  // The assistant's function call; answers what the function returned.
  async function call(name, request) {
    try {
      var answer = await Navimo.callFunction(name, request);
      return answer ? answer.func_return : undefined;
    } catch (e) {
      throw failure(request.method || name, e);
    }
  }

  async function click(name, params) {
    try {
      await Navimo.entryPanelClick(name, params);
    } catch (e) {
      throw failure(params.method || name, e);
    }
  }

  // A panel message; answers the bubble the host gave it.
  async function send(message) {
    await listen();
    try {
      return await Navimo.sendMessage(message);
    } catch (e) {
      throw failure(message.method || 'sendMessage', e);
    }
  }

  async function bubble(name, event) {
    await listen();
    try {
      await Navimo.bubbleEvent(name, event);
    } catch (e) {
      throw failure(name, e);
    }
  }

  // The first answer from now on that the test accepts.
  function nextReply(test) {
    return new Promise(function (resolve) {
      var handler = function (reply) {
        if (!test(reply))
          return;
        replyHandlers.splice(replyHandlers.indexOf(handler), 1);
        resolve(reply);
      };
      replyHandlers.push(handler);
    });
  }

  return {
    listen: listen,
    call: call,
    click: click,
    send: send,
    bubble: bubble,
    nextReply: nextReply,
    onReply: function (handler) { replyHandlers.push(handler); },
    onEvent: function (handler) { eventHandlers.push(handler); }
  };
})();
