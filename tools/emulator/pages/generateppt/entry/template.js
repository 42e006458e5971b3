// Custom templates. The page hands its outline to the box ("getSlideInfos")
// and previews it in the default template ("requestThumbnailDataFromCustom").
// The user imports a presentation of their own as a template
// ("chooseTemplateFile", "requestThumbnailData"), adds a logo to it
// ("choosePicture", "applyLogoFromCustom", then "exportPreviewImg" for the
// new previews) and has the outline's pages inserted in it
// ("generatePptFromTemplate"). The box tells the page each set of previews
// ("yex_ai_requestThumbnailData_callback"), each step of an import
// ("yex_ai_upload_template_finished_operation") and each inserted page
// ("yex_ai_insert_progress_callback"); the page shows the previews.
function templateOutline() {
  return {root_node: {text: 'Solar energy for schools', children: [{text: '', children: [
    {text: 'Why solar pays off', children: [{text: 'Lower power bills every month', children: []},
                                            {text: 'Lessons on energy from the roof', children: []}]}]}]}};
}

// The values one callback of the box sends, one at a time, in order.
function eventQueue() {
  var values = [];
  var waiting = [];
  return {
    push: function (value) {
      if (waiting.length)
        waiting.shift()(value);
      else
        values.push(value);
    },
    next: function () {
      return values.length ? Promise.resolve(values.shift()) : new Promise(function (resolve) { waiting.push(resolve); });
    }
  };
}

async function listen(docId, eventName, queue) {
  await YexAiWeb.dispatchCallback({method: 'add', params: {eventName: eventName, docID: docId}}, function (value) {
    queue.push(page.eventOf(value));
  });
}

// Asks the box for the height its page now needs (it opens smaller than
// the outline, the previews and the buttons together).
async function fitBox(docId) {
  var needed = Math.ceil(Math.max(document.body.scrollHeight, document.documentElement.scrollHeight));
  if (needed <= window.innerHeight)
    return;
  try {
    await YexGenPpt.resize({docID: docId, width: window.innerWidth, height: Math.min(needed, 600)});
  } catch (e) {
    page.show('the box keeps its size (code ' + (e && e.code) + ')');
  }
}

// Offers the next step with its button, in a box tall enough to show it
// with all that is above it; answers when the user takes it.
async function offer(docId, id, text) {
  var taken = askToGo(id, text);
  await fitBox(docId);
  await taken;
}

// Shows the previews of the next thumbnail event; throws when it failed.
async function showPreviews(previews, what) {
  var event = await previews.next();
  var slides = event.slides || [];
  page.record('previews ' + what + ': code ' + event.code + ', ' + slides.length + ' pictures');
  page.show(event.code ? 'no previews ' + what : 'previews ' + what + ': ' + slides.length + ' pictures');
  if (event.code)
    throw new Error('no previews ' + what + ' (code ' + event.code + ')');
  var strip = document.getElementById('previews');
  if (!strip) {
    strip = document.createElement('div');
    strip.id = 'previews';
    document.body.appendChild(strip);
  }
  strip.textContent = '';
  slides.forEach(function (slide) {
    if (!slide.data)
      return;
    var picture = document.createElement('img');
    picture.src = slide.data;
    strip.appendChild(picture);
  });
  // The page's size counts once the pictures are decoded.
  await Promise.all(Array.prototype.map.call(strip.querySelectorAll('img'), function (picture) {
    return picture.decode().catch(function () {});
  }));
}

// The data the box answers (an empty object when it answers none).
async function call(method, params) {
  var answer = await page.dispatch(method, params);
  return (answer && answer.data) || {};
}

async function templateFlow(docId) {
  var previews = eventQueue();
  var inserts = eventQueue();
  await listen(docId, 'yex_ai_requestThumbnailData_callback', previews);
  await listen(docId, 'yex_ai_insert_progress_callback', inserts);
  // The steps of an import, as the box reports them.
  await YexAiWeb.dispatchCallback({method: 'add', params: {eventName: 'yex_ai_upload_template_finished_operation',
                                                           docID: docId}}, function (value) {
    var step = page.eventOf(value);
    page.record('import step ' + step.operation + ' (code ' + step.code + ')');
    // The steps the user reads about; the recogniser's own steps are the log's.
    var words = {asynStart: 'the template is being read', recognizeFinish: 'the template\'s pages are recognised',
                 makeThemeTemplate: 'the template is ready'};
    if (step.code)
      page.show('the template could not be read');
    else if (words[step.operation])
      page.show(words[step.operation]);
  });

  var outline = templateOutline();
  showOutline(outline);
  await YexGenPpt.getSlideInfos({docID: docId, outline: outline});
  await call('requestThumbnailDataFromCustom', {docID: docId, requestId: 'preview', imageFrom: 0});
  await showPreviews(previews, 'in the default template');
  page.state('Your outline in the default template. Import a template of your own?', 'question');

  await offer(docId, 'importtemplate', 'Import my template');
  var chosen = await call('chooseTemplateFile', {docID: docId, requestId: 'import'});
  page.show('template ' + page.fileName(chosen.filePath) + ' chosen');
  page.state('Reading the template ' + page.fileName(chosen.filePath) + '…', 'progress');
  await call('requestThumbnailData', {docID: docId, filePath: chosen.filePath, requestId: 'import'});
  await showPreviews(previews, 'in my template');
  page.state('Your outline in ' + page.fileName(chosen.filePath) + '. Add a logo?', 'question');

  await offer(docId, 'addlogo', 'Add a logo');
  var logo = await call('choosePicture', {docID: docId, type: 3, requestId: 'logo'});
  page.show('logo ' + page.fileName(logo.filePath) + ' chosen');
  await call('applyLogoFromCustom', {docID: docId, requestId: 'logo', filePath: logo.filePath, position: 1});
  await call('exportPreviewImg', {docID: docId, requestId: 'after-logo'});
  await showPreviews(previews, 'with the logo');
  page.state('Your outline in ' + page.fileName(chosen.filePath) + ' with your logo. Insert the pages?', 'question');

  await offer(docId, 'inserttemplate', 'Insert the pages');
  await call('generatePptFromTemplate', {docID: docId});
  for (;;) {
    var progress = await inserts.next();
    page.record('inserted page ' + progress.index + ', code ' + progress.code + (progress.isFinish ? ', finished' : ''));
    page.show(progress.code ? 'page ' + progress.index + ' was not inserted'
                            : 'inserted page ' + progress.index + (progress.isFinish ? ', the last' : ''));
    if (!progress.code)
      page.state('Page ' + progress.index + ' is in place…', 'progress');
    if (progress.code)
      throw new Error('the pages were not inserted (code ' + progress.code + ')');
    if (progress.isFinish)
      break;
  }
  page.show('the pages are in my template');
  page.state('The pages are in your template.', 'result');
}
