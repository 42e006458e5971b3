// A word-processor document made into an outline. The user chooses the
// document in the host's file dialog ("chooseFile"); the page asks the box
// for its outline ("requestOutlinesFromDoc"). The box has the document read
// and outlined through the assistant's session service and tells the page,
// through the outline callback, the topic, the chapters and pages, the
// points of each page (by its page number) and the end. The page shows the
// outline and turns it into its outline tree: level 1 opens a section,
// level 2 a page, deeper levels are the page's points.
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

// The outline tree of the document the user chooses.
async function documentOutline(docId) {
  var topic = '';
  var headings = [];
  var points = {};
  var done, failed;
  var outlined = new Promise(function (resolve, reject) { done = resolve; failed = reject; });
  await YexGenPpt.addRequestOutlinesFromDocCallback({docID: docId}, function (value) {
    var message = page.eventOf(value);
    if (message.code) {
      failed(new Error('the document gave no outline (code ' + message.code + ')'));
      return;
    }
    if ('topic' in message)
      topic = message.topic;
    (message.outline || []).forEach(function (item) {
      if ('pageIndex' in item)
        (points[item.pageIndex] = points[item.pageIndex] || []).push(item);
      else
        headings.push(item);
    });
    if (message.finish)
      done();
  });

  var chosen = (await page.call('YexGenPpt', 'chooseFile', {docID: docId})).data;
  page.show('document ' + page.fileName(chosen.fileName) + ' chosen');
  var named = document.createElement('div');
  named.id = 'document';
  named.textContent = 'Document: ' + page.fileName(chosen.fileName);
  document.getElementById('actions').insertAdjacentElement('beforebegin', named);
  page.state('Reading ' + page.fileName(chosen.fileName) + ' and making its outline…', 'progress');
  await page.call('YexGenPpt', 'requestOutlinesFromDoc', {docID: docId, filePath: chosen.fileName, isCloudFile: false});
  await outlined;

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
