// The task pane's picture page "kwebaigenerateimage". It asks the assistant
// for the document, the slide texts, its preset and its lists, and for the
// shape information of the selection (shown again each time the assistant
// says the selected shape changed). The user types a prompt and generates:
// the page makes two pictures itself (from the picture service) and offers,
// for each, to insert it on the slide, to set it as the slide's background,
// to copy it and to save it.
var kPlugin = 'kwebaigenerateimage';
var kCode = 'yex_ai_generate_img_intention';

function callOf(method, params) {
  return {function_code: kCode, method: method, params: params || {}};
}

// A value as the page lists it: JSON, long texts cut.
function brief(value) {
  var text = JSON.stringify(value === undefined ? null : value);
  return text.length > 240 ? text.slice(0, 240) + '...' : text;
}

// A list the assistant hands over as a value or as its JSON text.
function listOf(value) {
  if (typeof value === 'string') {
    try {
      value = JSON.parse(value);
    } catch (e) {
      return [];
    }
  }
  return Array.isArray(value) ? value : [];
}

// What the page learnt from an answer, in the words it shows.
function told(method, value) {
  value = value || {};
  switch (method) {
  case 'getDocumentInfo':
    // The presentation's check value is an id: the record above has it.
    return value.icv ? 'the page works on the open presentation' : 'the open presentation is not known';
  case 'getGenerateRelativeInfo': {
    var lines = String(value.mainInfo || '').split(/[\n\r]+/).filter(function (line) { return line.trim(); });
    return 'the slides\' texts arrived (' + lines.length + ' line(s))';
  }
  case 'readPresetData': {
    var prompt = '';
    try {
      prompt = JSON.parse(value.preset_data || '{}').prompt || '';
    } catch (e) {
      prompt = '';
    }
    return prompt ? 'the prompt to start from is "' + prompt + '"' : 'no prompt to start from';
  }
  case 'getImageStyleList':
    return (listOf(value).length || 'no') + ' picture style(s) to choose from';
  case 'getRatioList':
    return (listOf(value).length || 'no') + ' picture shape(s) to choose from';
  }
  return method + ' answered';
}

// The selection as the page describes it.
function shapeInfo(params) {
  params = params || {};
  var slide = ' on a slide of ' + params.slideWidth + ' x ' + params.slideHeight;
  if (params.width && params.height)
    return 'the selected shape is ' + params.width + ' x ' + params.height + slide;
  return 'no shape is selected' + slide;
}

// A question to the assistant, answered at once.
async function ask(method, params) {
  var value = await navimo.call(kPlugin, callOf(method, params));
  page.record(method + ' -> ' + brief(value));
  page.show(told(method, value));
  return value;
}

// A page event for the assistant (no answer).
function tell(method, params) {
  return navimo.click(kPlugin, callOf(method, params));
}

// The picture service's picture of the name, as Base64 text.
async function makePicture(name) {
  var reply = await fetch(location.origin + '/pictures/' + encodeURIComponent(name) + '.png');
  if (!reply.ok)
    throw new Error('the picture service answered ' + reply.status);
  var blob = await reply.blob();
  return new Promise(function (resolve, reject) {
    var reader = new FileReader();
    reader.onload = function () { resolve(String(reader.result).replace(/^data:[^,]*,/, '')); };
    reader.onerror = function () { reject(new Error('the picture could not be read')); };
    reader.readAsDataURL(blob);
  });
}

function slug(text) {
  return text.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '') || 'picture';
}

// One generated picture with its four actions.
function offerPicture(number, data) {
  var box = document.createElement('div');
  box.className = 'picture';
  var img = document.createElement('img');
  img.id = 'picture-' + number;
  img.src = 'data:image/png;base64,' + data;
  box.appendChild(img);
  box.appendChild(page.button('insert-' + number, 'Insert', async function () {
    await tell('requestShapeInfo', {entry: 'taskpane'});
    await tell('insertPicture', {data: data, type: 'insert'});
    page.show('picture ' + number + ' inserted');
    page.state('Picture ' + number + ' is on the slide.', 'result');
  }));
  box.appendChild(page.button('background-' + number, 'Set as background', async function () {
    await tell('requestShapeInfo', {entry: 'taskpane_background'});
    await tell('insertPicture', {data: data, type: 'setBackGround'});
    page.show('picture ' + number + ' set as the background');
    page.state('Picture ' + number + ' is the slide\'s background.', 'result');
  }));
  box.appendChild(page.button('copy-' + number, 'Copy', async function () {
    await tell('copyPicture', {data: data});
    page.show('picture ' + number + ' copied');
    page.state('Picture ' + number + ' is copied.', 'result');
  }));
  box.appendChild(page.button('save-' + number, 'Save', async function () {
    await tell('downloadPicture', {data: data});
    page.show('picture ' + number + ' handed over for saving');
  }));
  document.getElementById('pictures').appendChild(box);
}

async function pictureFlow() {
  await navimo.listen();
  // The assistant tells the page when the selected shape changes size.
  navimo.onEvent(function (name, data) {
    var message = data.custom_params || {};
    if (message.method === 'getCurrentImageInfo' || message.method === 'requestShapeInfo') {
      page.record('shape info ' + brief(message.params));
      page.show(shapeInfo(message.params));
    } else {
      page.record('message ' + (message.method || name) + ' ' + brief(message.params));
      page.show('the assistant says ' + (message.method || name));
    }
  });

  await ask('getDocumentInfo');
  await ask('getGenerateRelativeInfo');
  var preset = await ask('readPresetData');
  await ask('getImageStyleList');
  await ask('getRatioList');
  await tell('requestShapeInfo', {entry: 'taskpane'});

  var prompt = '';
  try {
    prompt = JSON.parse((preset && preset.preset_data) || '{}').prompt || '';
  } catch (e) {
    prompt = '';
  }
  var input = document.createElement('input');
  input.id = 'prompt';
  input.value = prompt;
  var actions = document.getElementById('actions');
  actions.appendChild(input);
  actions.appendChild(page.button('current', 'Selected shape', async function () {
    await ask('getCurrentImageInfo');
  }));
  actions.appendChild(page.button('generate', 'Generate', async function () {
    var text = input.value.trim();
    if (!text) {
      page.show('type a prompt first');
      page.state('Describe the picture first.', 'error');
      return;
    }
    page.show('generating "' + text + '"');
    page.state('Generating pictures of "' + text + '"…', 'progress');
    var first = await makePicture(slug(text));
    var second = await makePicture(slug(text) + '-2');
    offerPicture(1, first);
    offerPicture(2, second);
    page.show('generated 2 pictures');
    page.state('2 pictures are ready: put one on the slide, make it the background, copy or save it.', 'result');
  }));
  page.show('ready for a prompt');
  page.state('Describe the picture you want.', 'question');
}
