// Helpers shared by the pages: the status list and calls through the host's
// dispatching object.
var page = (function () {
  'use strict';

  // Shows the page's state in its status line, in place of the one before
  // (the user sees where the page is, not a log of what it did), and writes
  // it to its console, where the host's log reads every line.
  function show(text) {
    var status = document.getElementById('log');
    if (status) {
      status.style.listStyle = 'none';
      status.style.paddingLeft = '0';
      status.textContent = '';
      var item = document.createElement('li');
      item.textContent = text;
      status.appendChild(item);
    }
    console.log('page: ' + text);
  }

  // Writes a raw record (a host's JSON) to the console only: the host's log
  // shows it, the page's list does not.
  function record(text) {
    console.log('page record: ' + text);
  }

  // The error of a refused call, with the host's message when it gave one.
  function refused(method, e) {
    var message = e && e.value && (e.value.message || e.value.msg);
    return new Error(method + ' failed' + (message ? ': ' + message : ' (' + (e && e.code) + ')'));
  }

  // Calls a method through YexAiWeb.dispatch; answers the return value, or
  // throws with the host's message.
  async function dispatch(method, params) {
    try {
      return await YexAiWeb.dispatch({method: method, params: params || {}});
    } catch (e) {
      throw refused(method, e);
    }
  }

  // Calls a member of a host object with its argument map; answers the
  // return value, or throws with the host's message.
  async function call(object, member, params) {
    try {
      return await window[object][member](params || {});
    } catch (e) {
      throw refused(member, e);
    }
  }

  // The value of a query item of this page's address.
  function query(name) {
    return new URLSearchParams(location.search).get(name);
  }

  // The value of a host event: its JSON text parsed (an empty object when it
  // is not JSON), or the value itself.
  function eventOf(value) {
    if (typeof value === 'string') {
      try {
        return JSON.parse(value);
      } catch (e) {
        return {};
      }
    }
    return value || {};
  }

  // The last part of a file path.
  function fileName(path) {
    return String(path).split(/[\\/]/).pop();
  }

  // Runs the flow and shows how it ended.
  function run(flow) {
    flow().catch(function (e) {
      show('failed: ' + (e && e.message ? e.message : e));
    });
  }

  // A button of the id; a failure of its action is shown.
  function button(id, text, action) {
    var b = document.createElement('button');
    b.id = id;
    b.textContent = text;
    b.onclick = function () {
      action().catch(function (e) { show('failed: ' + (e && e.message ? e.message : e)); });
    };
    return b;
  }

  // The bubble of the id under #bubbles (made when the page has none yet).
  function bubble(id) {
    var element = document.getElementById(id);
    if (!element) {
      element = document.createElement('div');
      element.id = id;
      element.className = 'bubble';
      document.getElementById('bubbles').appendChild(element);
    }
    return element;
  }

  // The element's part of that kind (a child of the class), emptied; made
  // as a tag (a div unless named) when it has none yet.
  function part(element, kind, tag) {
    var node = element.querySelector('.' + kind);
    if (!node) {
      node = document.createElement(tag || 'div');
      node.className = kind;
      element.appendChild(node);
    }
    node.textContent = '';
    return node;
  }

  // The user's text field and its button under the page's bubbles: a click
  // with some text shows the text as the user's question and hands it to
  // ask; a failure of ask is shown.
  function askBar(inputId, buttonId, label, ask) {
    var input = document.createElement('input');
    input.id = inputId;
    var send = button(buttonId, label, async function () {
      var text = input.value.trim();
      if (!text)
        return;
      var asked = document.createElement('div');
      asked.className = 'question';
      asked.textContent = text;
      document.getElementById('bubbles').appendChild(asked);
      await ask(text);
    });
    var actions = document.getElementById('actions');
    actions.appendChild(input);
    actions.appendChild(send);
    return input;
  }

  return {show: show, record: record, dispatch: dispatch, call: call, query: query, eventOf: eventOf, fileName: fileName, run: run,
          button: button, askBar: askBar, bubble: bubble, part: part};
})();
