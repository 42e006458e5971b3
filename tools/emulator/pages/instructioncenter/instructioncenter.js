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
  page.show('the centre of window ' + windowId);
  var options = (await zep('getFetcherOptions')) || {};
  var platform = options.platformInfo || {};
  page.show('requests as product ' + platform.product + ', component ' + platform.component + ', audit scene ' +
            options.auditScene);

  var list = document.getElementById('instructions');
  kInstructions.forEach(function (instruction) {
    var id = instruction.instruction_id;
    var markup = instruction.composition_info.data[0].item_content;
    var item = document.createElement('li');
    var name = document.createElement('div');
    name.textContent = instruction.base_info.name;
    var text = document.createElement('div');
    text.className = 'markup';
    text.textContent = markup;
    item.appendChild(name);
    item.appendChild(text);
    item.appendChild(page.button('use-' + id, 'Use', async function () {
      await zep('reportInfoC', 'instruction_center_click', {instruction_id: id, action: 'use'});
      await zep('applyCmd', instruction);
      page.show('handed over ' + id + ' "' + instruction.base_info.name + '"');
    }));
    list.appendChild(item);
    page.show('instruction ' + id + ': ' + instruction.base_info.name + ' (' + markup + ')');
  });
  document.getElementById('actions').appendChild(page.button('close', 'Close', async function () {
    await zep('instructionCenterClosed');
    page.show('closed');
  }));
  page.show('ready');
}
