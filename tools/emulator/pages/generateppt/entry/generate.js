// The presentation generation box: the user types a topic; the page makes its
// outline tree (the topic, one unnamed section of four pages), registers its
// insert-slide callback, hands the outline to the box ("getSlideInfos"),
// posts the first batch to the template service itself, then hands the first
// slides and the theme to the box ("sendPptInfo"), which streams the rest
// and reports each inserted slide. When the document is about to close the
// page answers whether it may.
function outlineOf(topic) {
  var pages = [': why it matters', ': how it works', ': what comes next', ': summary'].map(function (end) {
    return {text: topic + end, children: []};
  });
  return {root_node: {text: topic, children: [{text: '', children: pages}]}};
}

// The "data:" events of a streamed reply, parsed.
function dataEvents(text) {
  return text.split('\n').filter(function (line) {
    return line.indexOf('data:') === 0;
  }).map(function (line) {
    try {
      return JSON.parse(line.slice(5).trim());
    } catch (e) {
      return null;
    }
  }).filter(Boolean);
}

// Waits for the user's topic.
function askTopic() {
  return new Promise(function (resolve) {
    var actions = document.getElementById('actions');
    var input = document.createElement('input');
    input.id = 'topic';
    input.value = 'Owls at night';
    var go = document.createElement('button');
    go.id = 'generate';
    go.textContent = 'Generate';
    go.onclick = function () {
      go.disabled = true;
      resolve(input.value.trim());
    };
    actions.appendChild(input);
    actions.appendChild(go);
  });
}

async function generationFlow() {
  document.getElementById('title').textContent = 'AI presentation';
  var docId = (await page.dispatch('getDocid')).data.id;
  page.show('document ' + docId);

  // The box closes itself right after the last slide: the end is shown at
  // once, in the callback.
  await YexGenPpt.addInsertSlideCallback({docID: docId}, function (value) {
    var text = typeof value === 'string' ? value : JSON.stringify(value);
    var record = JSON.parse(text);
    page.show('progress record ' + text);
    if (record.code !== 0)
      page.show('generation failed (code ' + record.code + ')');
    else if (record.pageNum > 0 && record.slideIndex === record.pageNum)
      page.show('generated ' + record.slideIndex + ' slides');
  });

  // The document is about to close while the box is open: the page answers
  // whether it may, as the user set it on the page (by default it stays).
  var mayClose = document.createElement('input');
  mayClose.type = 'checkbox';
  mayClose.id = 'mayclose';
  var label = document.createElement('label');
  label.appendChild(mayClose);
  label.appendChild(document.createTextNode(' close the document even while generating'));
  document.getElementById('actions').appendChild(label);
  await YexAiWeb.dispatchCallback({method: 'add', params: {eventName: 'yex_aiweb_closeFile_callback', docID: docId}},
                                  function () {
    page.show(mayClose.checked ? 'the document closes' : 'the document stays open');
    YexGenPpt.closeDocument({docID: docId, isDoubleConfirmed: mayClose.checked}).catch(function (e) {
      page.show('failed: closeDocument (' + e.code + ')');
    });
  });

  var topic = await askTopic();
  var outline = outlineOf(topic);
  page.show('outline item "' + outline.root_node.text + '"');
  outline.root_node.children[0].children.forEach(function (p) {
    page.show('outline item "' + p.text + '"');
  });

  var infos = (await YexGenPpt.getSlideInfos({docID: docId, outline: outline})).data;
  page.show('slide infos ready');

  // The first batch comes from the template service, asked by the page.
  var reply = await fetch(location.origin + '/v1/ppt_generator/generate_pptx', {
    method: 'POST',
    headers: {'Content-Type': 'application/json'},
    body: JSON.stringify(infos)
  });
  var datas = [];
  var state = '';
  dataEvents(await reply.text()).forEach(function (event) {
    var data = event.data || {};
    if (!data.file_url)
      return;
    page.show('first batch slide ' + data.slide_index + ' (' + data.slide_type + ')');
    datas.push(data);
    state = data.generate_state;
  });

  await YexGenPpt.sendPptInfo({docID: docId, code: 0, slideData: {datas: datas, generate_state: state},
                               theme: {id: 7}, imageFrom: 0});
  page.show('first slides handed over');
}
