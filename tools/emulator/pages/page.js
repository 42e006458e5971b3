// Helpers shared by the pages: what they tell the host, the state they show
// and calls through the host's dispatching object.
var page = (function () {
  'use strict';

  // Tells the host what the page did: a line of its console, which the
  // host's log shows. What the user sees is the page's state (state()).
  function show(text) {
    console.log('page: ' + text);
  }

  // The page's state as the user sees it, under its title: a form's prompt,
  // the progress, the result, a question or an error (the kind). The page
  // has one state at a time; an empty text hides it.
  function state(text, kind) {
    var line = document.getElementById('state');
    if (!line) {
      line = document.createElement('p');
      line.id = 'state';
      var title = document.querySelector('header');
      if (title)
        title.insertAdjacentElement('afterend', line);
      else
        document.body.insertBefore(line, document.body.firstChild);
    }
    line.className = kind || 'progress';
    line.textContent = text || '';
    line.hidden = !text;
  }

  // A failure: told to the host and shown to the user as the page's state.
  function fail(e) {
    var message = e && e.message ? e.message : String(e);
    show('failed: ' + message);
    state('Something went wrong: ' + message, 'error');
  }

  // Writes a raw record (a host's JSON) to the console only: the host's log
  // shows it, the page's list does not. A record goes before the line shown
  // for the same step, so that whoever waits for the line finds the record.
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
    flow().catch(fail);
  }

  // A button of the id; a failure of its action is shown.
  function button(id, text, action) {
    var b = document.createElement('button');
    b.id = id;
    b.textContent = text;
    b.onclick = function () {
      action().catch(fail);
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

  // The bubble as the user counts it: the answers of the page numbered in
  // the order they appear ("answer 2"); the host's bubble id is the log's.
  var answers = [];
  function answerName(id) {
    if (answers.indexOf(id) < 0)
      answers.push(id);
    return 'answer ' + (answers.indexOf(id) + 1);
  }

  // A reply's state in the words the user reads beside the answer.
  function replyState(status) {
    var words = {process: 'under way', finished: 'done', error: 'failed', interrupt: 'stopped'};
    return words[status] || 'told';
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

  return {show: show, state: state, fail: fail, record: record, dispatch: dispatch, call: call, query: query, eventOf: eventOf, fileName: fileName, run: run,
          button: button, askBar: askBar, bubble: bubble, part: part, answerName: answerName, replyState: replyState};
})();
