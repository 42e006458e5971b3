// The instruction centre, shown by the host's plug-in
// "kwebzepinstructioncenter" when the user asks the instruction popup for
// more instructions. It talks to the program through "ZepAIGC": the window
// it belongs to, the options of its own requests, a usage event for each
// choice, the chosen instruction handed over ("applyCmd", which opens the
// instruction's text box) and its end ("instructionCenterClosed").
var kInstructions = [
  {instruction_id: 'm-1', base_info: {name: 'Summarise the selection', category_key: 'writing'},
   composition_info: {function_code: 'yex_generate_text', ext: {isPreset: false},
                      data: [{item_content: 'Summarise [!选中内容] in [count#3] points'}]}},
  {instruction_id: 'm-2', base_info: {name: 'Outline a talk', category_key: 'writing'},
   composition_info: {function_code: 'yex_generate_text', ext: {isPreset: false},
                      data: [{item_content: 'Write the [目录] of a talk about [topic#owls]'}]}}
];

// What the user reads of an instruction's text: its plain words, and each
// bracketed part as the field it stands for (the selected content, a value
// to fill in with its default, a choice), never the brackets themselves.
// An unclosed bracket ends the text, as the text box reads it.
function instructionParts(markup) {
  var parts = [];
  var words = '';
  var i = 0;
  function flush() {
    if (words)
      parts.push({kind: 'words', text: words});
    words = '';
  }
  while (i < markup.length) {
    var c = markup.charAt(i);
    if (c !== '[') {
      words += c;
      ++i;
      continue;
    }
    flush();
    var close;
    if (markup.charAt(i + 1) === '(') {
      var name = markup.indexOf(')', i + 1);
      var open = name < 0 ? -1 : markup.indexOf('{', name);
      var end = open < 0 ? -1 : markup.indexOf('}', open);
      close = end < 0 ? -1 : markup.indexOf(']', end);
      if (close < 0)
        break;
      parts.push({kind: 'choice', text: markup.substring(i + 2, name)});
    } else {
      close = markup.indexOf(']', i + 1);
      if (close < 0)
        break;
      var inner = markup.substring(i + 1, close);
      if (inner.charAt(0) === '!') {
        parts.push({kind: 'selection', text: inner.substring(1)});
      } else {
        var hash = inner.indexOf('#');
        var value = hash < 0 ? '' : inner.substring(hash + 1);
        parts.push({kind: 'field', text: value || (hash < 0 ? inner : inner.substring(0, hash))});
      }
    }
    i = close + 1;
  }
  flush();
  return parts;
}

// The instruction's text as the page shows it: the words, and each field as
// a chip of its own.
function instructionText(markup) {
  var line = document.createElement('div');
  line.className = 'markup';
  instructionParts(markup).forEach(function (part) {
    var piece = document.createElement('span');
    piece.textContent = part.text;
    if (part.kind !== 'words')
      piece.className = 'chip ' + part.kind;
    line.appendChild(piece);
  });
  return line;
}

// A "ZepAIGC" answer's data; throws when the host refused.
async function zep(member) {
  var args = Array.prototype.slice.call(arguments, 1);
  try {
    var answer = await ZepAIGC[member].apply(null, args);
    return answer && answer.data;
  } catch (e) {
    throw new Error(member + ' failed (' + e.code + ')');
  }
}

async function instructionCenterFlow() {
  var windowId = await zep('getCurWindowId');
  page.show('the centre knows the window it is in');
  var options = (await zep('getFetcherOptions')) || {};
  var platform = options.platformInfo || {};
  page.record('requests as product ' + platform.product + ', component ' + platform.component + ', audit scene ' +
              options.auditScene);
  page.record('the centre of window ' + windowId);

  var list = document.getElementById('instructions');
  kInstructions.forEach(function (instruction) {
    var id = instruction.instruction_id;
    var markup = instruction.composition_info.data[0].item_content;
    var item = document.createElement('li');
    var name = document.createElement('div');
    name.textContent = instruction.base_info.name;
    var text = instructionText(markup);
    item.appendChild(name);
    item.appendChild(text);
    item.appendChild(page.button('use-' + id, 'Use', async function () {
      await zep('reportInfoC', 'instruction_center_click', {instruction_id: id, action: 'use'});
      await zep('applyCmd', instruction);
      page.record('handed over ' + id);
      page.show('handed over "' + instruction.base_info.name + '"');
    }));
    list.appendChild(item);
    page.record('instruction ' + id);
    page.show('instruction ' + instruction.base_info.name + ' (' + text.textContent + ')');
  });
  document.getElementById('actions').appendChild(page.button('close', 'Close', async function () {
    await zep('instructionCenterClosed');
    page.show('closed');
  }));
  page.show('ready');
}
