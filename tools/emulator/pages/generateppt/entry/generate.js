// The presentation generation box. The page registers its insert-slide
// callback and answers, when the document is about to close, whether it may.
// A start from another program of the suite ("getIsStartByCommand") brings
// its outline, which is generated at once; otherwise the user picks the
// source: a topic (the page makes its outline tree: the topic, one unnamed
// section of four pages), a design (design.js), a document (document.js,
// whose outline the user reads before the slides are made) or a template of
// the user's (template.js).
// An outline tree is generated the same way whatever its source: the page
// hands it to the box ("getSlideInfos"), posts the first batch to the
// template service itself, then hands the first slides and the theme to the
// box ("sendPptInfo"), which streams the rest and reports each inserted
// slide.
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

// Waits for the user's choice of source: {kind: 'topic', topic},
// {kind: 'design', design}, {kind: 'document'} or {kind: 'template'}.
function askSource() {
  return new Promise(function (resolve) {
    // The form goes once the user has chosen: the page then shows that
    // source's road.
    var form = document.createElement('div');
    form.id = 'source';
    document.getElementById('actions').appendChild(form);
    var buttons = [];
    function add(element) {
      form.appendChild(element);
      return element;
    }
    function choice(id, text, answer) {
      var button = add(document.createElement('button'));
      button.id = id;
      button.textContent = text;
      buttons.push(button);
      button.onclick = function () {
        buttons.forEach(function (b) { b.disabled = true; });
        var chosen = answer();
        form.hidden = true;
        resolve(chosen);
      };
    }
    var topic = add(document.createElement('input'));
    topic.id = 'topic';
    topic.value = 'Owls at night';
    choice('generate', 'Generate', function () { return {kind: 'topic', topic: topic.value.trim()}; });
    add(document.createElement('br'));
    var design = add(document.createElement('input'));
    design.id = 'design';
    design.value = 'demo-design';
    choice('fromdesign', 'From a design', function () { return {kind: 'design', design: design.value.trim()}; });
    choice('fromdocument', 'From a document', function () { return {kind: 'document'}; });
    choice('fromtemplate', 'In my template', function () { return {kind: 'template'}; });
    page.state('Make a presentation from a topic, a design or a document, or in your own template.', 'question');
  });
}

// Waits until the user clicks the button that it shows.
function askToGo(id, text) {
  return new Promise(function (resolve) {
    var button = document.createElement('button');
    button.id = id;
    button.textContent = text;
    button.onclick = function () {
      // A step taken is not offered again.
      button.hidden = true;
      resolve();
    };
    document.getElementById('actions').appendChild(button);
  });
}

// The outline as the user reads it on the page: its title, then its items
// ([{level, text}], level 1 the highest) indented by level.
function drawOutline(title, items) {
  var view = document.getElementById('outline');
  if (!view) {
    view = document.createElement('div');
    view.id = 'outline';
    document.getElementById('actions').insertAdjacentElement('beforebegin', view);
  }
  view.textContent = '';
  var head = document.createElement('div');
  head.className = 'outline-title';
  head.textContent = title;
  view.appendChild(head);
  items.forEach(function (item) {
    var row = document.createElement('div');
    row.className = 'outline-level-' + Math.min(item.level, 4);
    row.textContent = item.text;
    view.appendChild(row);
  });
}

// Shows the sections and pages of an outline tree.
function showOutline(outline) {
  var root = outline.root_node || {};
  var items = [];
  (root.children || []).forEach(function (section) {
    if (section.text)
      items.push({level: 1, text: section.text});
    (section.children || []).forEach(function (p) {
      items.push({level: section.text ? 2 : 1, text: p.text});
    });
  });
  drawOutline(root.text, items);
  page.show('outline item "' + root.text + '"');
  (root.children || []).forEach(function (section) {
    if (section.text)
      page.show('  section "' + section.text + '"');
    (section.children || []).forEach(function (p) {
      page.show((section.text ? '    page "' : 'outline item "') + p.text + '"');
    });
  });
}

async function generationFlow() {
  document.getElementById('title').textContent = 'AI presentation';
  var docId = (await page.dispatch('getDocid')).data.id;
  page.record('document ' + docId);
  page.show('the box works on the open presentation');

  // The box closes itself right after the last slide: the end is shown at
  // once, in the callback.
  await YexGenPpt.addInsertSlideCallback({docID: docId}, function (value) {
    var text = typeof value === 'string' ? value : JSON.stringify(value);
    var record = JSON.parse(text);
    page.record('progress record ' + text);
    if (record.code !== 0) {
      page.show('generation failed (code ' + record.code + ')');
      page.state('The slides could not be made.', 'error');
    } else if (record.pageNum > 0 && record.slideIndex === record.pageNum) {
      page.show('generated ' + record.slideIndex + ' slides');
      page.state('The presentation is ready: ' + record.slideIndex + ' slides.', 'result');
    } else if (record.slideIndex === 0) {
      page.show('generation started: ' + record.pageNum + ' slides to come');
      page.state('Making ' + record.pageNum + ' slides…', 'progress');
    } else {
      page.show(record.slideIndex + ' of ' + record.pageNum + ' slides in place');
      page.state(record.slideIndex + ' of ' + record.pageNum + ' slides in place…', 'progress');
    }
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
      page.fail(new Error('the document could not be closed (' + e.code + ')'));
    });
  });

  // Another program of the suite asked for this presentation.
  var command = (await YexGenPpt.getIsStartByCommand({docID: docId})).data || {};
  if (command.outlines) {
    page.record('a command start of type "' + command.documentType + '"');
    page.show('another program of the suite handed over the outline of a document');
    var handed = JSON.parse(command.outlines);
    showOutline(handed);
    await generateFromOutline(docId, handed);
    return;
  }

  var source = await askSource();
  if (source.kind === 'design') {
    await designFlow(docId, source.design);
    return;
  }
  if (source.kind === 'template') {
    await templateFlow(docId);
    return;
  }
  if (source.kind === 'document') {
    // The user reads the document's outline before the slides are made.
    var fromDocument = await documentOutline(docId);
    if (!fromDocument)
      return;
    await askToGo('generateslides', 'Generate the slides');
    await generateFromOutline(docId, fromDocument);
    return;
  }
  var outline = outlineOf(source.topic);
  showOutline(outline);
  await generateFromOutline(docId, outline);
}

// The kinds of the outline's pages as the user reads them.
var kPageKinds = {title: 'the title page', contents: 'the contents page', sectionTitle: 'a section page',
                  text_diagram: 'a content page', text: 'a content page', endPage: 'the end page'};

// The page's part of generating the slides of an outline tree.
async function generateFromOutline(docId, outline) {
  page.state('Making the slides…', 'progress');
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
    page.record('first batch slide ' + data.slide_index + ' (' + data.slide_type + ')');
    page.show('first batch slide ' + (data.slide_index + 1) + ': ' + (kPageKinds[data.slide_type] || 'a page'));
    datas.push(data);
    state = data.generate_state;
  });

  await YexGenPpt.sendPptInfo({docID: docId, code: 0, slideData: {datas: datas, generate_state: state},
                               theme: {id: 7}, imageFrom: 0});
  page.show('first slides handed over');
}
