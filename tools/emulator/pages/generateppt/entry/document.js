// A document made into an outline. The user chooses the document in the
// host's file dialog ("chooseFile"); the page asks the box for its outline
// ("requestOutlinesFromDoc"). A word-processor document the box has read and
// outlined through the assistant's session service; any other document (a
// PDF, an outline, a mind map) the page first uploads to the generation
// service ("uploadFile", whose end the upload callback tells with the file's
// id), which outlines it. The box tells the page, through the outline
// callback, the topic, the chapters and pages, the points of each page (by
// its page number) and the end. A failure the box told the user by its
// dialog the page only follows: after "Choose again" the user may choose
// another document. The page shows the outline and turns it into its
// outline tree: level 1 opens a section, level 2 a page, deeper levels are
// the page's points.
function outlineTree(topic, items) {
  var sections = [];
  var section = null;
  var current = null;
  items.forEach(function (item) {
    if (item.level === 1) {
      section = {text: item.content, children: []};
      sections.push(section);
    } else if (item.level === 2) {
      if (!section) {
        section = {text: '', children: []};
        sections.push(section);
      }
      current = {text: item.content, children: []};
      section.children.push(current);
    } else if (current) {
      current.children.push({text: item.content, children: []});
    }
  });
  return {root_node: {text: topic, children: sections}};
}

// The suffixes of the documents the box reads itself; the intention of
// every other kind of document on the generation service.
var readByTheBox = ['doc', 'docx', 'dotx', 'zep', 'zet'];
var intentionOfSuffix = {pdf: 'zep_yex_generate_pdf', otl: 'zep_yex_generate_otl', motl: 'zep_yex_generate_otl',
                         pos: 'zep_yex_generate_mind', pof: 'zep_yex_generate_mind', xmind: 'zep_yex_generate_mind',
                         mmap: 'zep_yex_generate_mind'};

function suffixOf(path) {
  var name = page.fileName(path);
  var dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1);
}

// A promise with its ends at hand; a rejection nobody waits for is no error.
function deferred() {
  var d = {};
  d.promise = new Promise(function (resolve, reject) { d.resolve = resolve; d.reject = reject; });
  d.promise.catch(function () {});
  return d;
}

// The failure of a document the box told: whether the user saw its dialog
// (the box shows one for every failure that is not a toast) and chose to
// choose again.
function documentFailure(message) {
  var failure = new Error('the document gave no outline');
  failure.documentCode = message.code;
  failure.dialogShown = message.isToast === false;
  failure.chooseAgain = failure.dialogShown && message.isAccepted === true;
  return failure;
}

// The outline tree of the document the user chooses; null when the document
// gave none and the user did not choose another.
async function documentOutline(docId) {
  // The callbacks answer the document of the current attempt.
  var attempt = null;
  function fail(message) {
    if (!attempt)
      return;
    attempt.uploaded.reject(documentFailure(message));
    attempt.outlined.reject(documentFailure(message));
  }
  await YexGenPpt.addRequestOutlinesFromDocCallback({docID: docId}, function (value) {
    var message = page.eventOf(value);
    if (message.code) {
      fail(message);
      return;
    }
    if (!attempt)
      return;
    if ('topic' in message)
      attempt.topic = message.topic;
    (message.outline || []).forEach(function (item) {
      if ('pageIndex' in item)
        (attempt.points[item.pageIndex] = attempt.points[item.pageIndex] || []).push(item);
      else
        attempt.headings.push(item);
    });
    if (message.finish)
      attempt.outlined.resolve();
  });
  await YexGenPpt.addUploadFileCallback({docID: docId}, function (value) {
    var message = page.eventOf(value);
    if (message.code) {
      fail(message);
      return;
    }
    if (attempt && message.fileId)
      attempt.uploaded.resolve(message.fileId);
  });

  for (;;) {
    var chosen = (await page.call('YexGenPpt', 'chooseFile', {docID: docId})).data;
    var name = page.fileName(chosen.fileName);
    var suffix = suffixOf(chosen.fileName);
    page.show('document ' + name + ' chosen');
    var named = document.getElementById('document');
    if (!named) {
      named = document.createElement('div');
      named.id = 'document';
      document.getElementById('actions').insertAdjacentElement('beforebegin', named);
    }
    named.textContent = 'Document: ' + name;
    attempt = {topic: '', headings: [], points: {}, uploaded: deferred(), outlined: deferred()};
    var request = {docID: docId, filePath: chosen.fileName, isCloudFile: false};
    try {
      if (readByTheBox.indexOf(suffix.toLowerCase()) < 0) {
        page.state('Uploading ' + name + '…', 'progress');
        await page.call('YexGenPpt', 'uploadFile', {docID: docId, filePath: chosen.fileName, store: 'local',
                                                    business: 'generate_ppt'});
        request.fileId = await attempt.uploaded.promise;
        page.show('document ' + name + ' uploaded');
        request.groupId = 0;
        request.ext = suffix;
        request.store = 'local';
        request.productName = 'zep-yex-pc';
        request.intentionCode = intentionOfSuffix[suffix.toLowerCase()] || 'zep_yex_generate_doc';
      }
      page.state('Reading ' + name + ' and making its outline…', 'progress');
      await page.call('YexGenPpt', 'requestOutlinesFromDoc', request);
      await attempt.outlined.promise;
      break;
    } catch (e) {
      if (!('documentCode' in e))
        throw e;
      page.record('the document gave no outline (code ' + e.documentCode + ')');
      page.show(e.message);
      if (!e.chooseAgain) {
        // The dialog told the user why; a failure without one is told here.
        page.state(e.dialogShown ? 'The document was not made into an outline.'
                                 : 'The document could not be made into an outline. Please try again later.', 'error');
        return null;
      }
      page.state('Choose another document.', 'question');
      await askToGo('chooseagain', 'Choose a document');
      document.getElementById('chooseagain').remove();
    }
  }
  var topic = attempt.topic;
  var headings = attempt.headings;
  var points = attempt.points;

  // The points follow their pages in page order.
  var pageNumbers = Object.keys(points).map(Number).sort(function (a, b) { return a - b; });
  var items = [];
  headings.forEach(function (heading) {
    items.push(heading);
    if (heading.level === 2 && pageNumbers.length)
      items = items.concat(points[pageNumbers.shift()]);
  });
  page.show('the outline of "' + topic + '"');
  items.forEach(function (item) {
    page.show(new Array(2 * Math.max(0, item.level - 1) + 1).join(' ') + 'level ' + item.level + ': ' + item.content);
  });
  drawOutline(topic, items.map(function (item) { return {level: item.level, text: item.content}; }));
  page.show('the outline is ready');
  page.state('The outline is ready. Generate the slides from it?', 'question');
  return outlineTree(topic, items);
}
