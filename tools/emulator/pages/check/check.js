// The check card of the assistant panel. The user starts the check; the card
// asks the check intention for the four checks, lists every finding as a
// numbered card as the results come, and, once the check has finished, reads
// the presentation's texts ("GetPptInfo") and hands in its own proposals: a
// better word for a text that says "build" and one cloud font for all text
// ("SetResultData"). Each card can show its finding on the slide, preview
// its fix (before and after pictures) and apply it; the cards follow the
// user's edits (moved slides, closed cards).
//
// Asked for a check of the words (a spelling check: "check spelling",
// "检查错别字", the request the panel shows the card for, in "question"), the
// card checks the texts alone: it reads them ("GetPptInfo") and hands in the
// right spelling of every misspelt word it knows as a text proposal; the
// layout checks do not run.
var kCode = 'ai_yex_check_ppt_intention';
var kChecks = [0, 1, 2, 6];
var kSpellingCheck = /\bspell|\btypos?\b|\bproof\s?read|\bgrammar\b|\bmisspel|错别字|拼写|校对|错字/i;
// Misspellings the card knows, with their right spelling.
var kMisspelt = {
  accross: 'across', acheive: 'achieve', adress: 'address', beleive: 'believe', becuase: 'because',
  calender: 'calendar', definately: 'definitely', enviroment: 'environment', freind: 'friend',
  goverment: 'government', hieght: 'height', noticable: 'noticeable', occured: 'occurred',
  recieve: 'receive', seperate: 'separate', teh: 'the', thier: 'their', tommorow: 'tomorrow',
  untill: 'until', wich: 'which', wierd: 'weird'
};
// The cloud font the card proposes (from the template service's list).
var kFont = {id: 3001, rid: 7001, name: 'DejaVu Serif'};

var cards = {};
// The card whose preview or fix was asked for last (one at a time).
var asked = 0;

function findingName(type) {
  switch (type) {
  case 0: return 'a title placed differently from the other slides\' titles';
  case 1: return 'a title in a smaller font than the others';
  case 2: return 'lines set too tightly';
  case 3: return 'fonts that can be made one (a cloud font)';
  case 5: return 'a text proposal';
  case 6: return 'text boxes that overlap';
  default: return 'a finding of kind ' + type;
  }
}

function cardCall(method, params) {
  return navimo.send({function_code: kCode, method: method, params: params || {}});
}

function where(card) {
  if (card.type === 3)
    return 'all text';
  if (card.word !== undefined)
    return 'the word "' + card.word + '": write "' + card.right + '"';
  if (card.text !== undefined)
    return 'the text "' + card.text + '"';
  var text = 'slide ' + card.index;
  if (card.baseIndex !== undefined)
    text += ' (compared with slide ' + card.baseIndex + ')';
  return text;
}

// A new card of a finding.
function addCard(cmd, type) {
  var card = {id: cmd.cmdId, type: type, index: cmd.index, baseIndex: cmd.baseIndex, text: cmd.text,
              word: cmd.word, right: cmd.right};
  cards[card.id] = card;
  var item = document.createElement('li');
  item.id = 'card-' + card.id;
  var about = document.createElement('div');
  about.textContent = card.id + '. ' + findingName(type) + ' ';
  card.where = document.createElement('span');
  card.where.className = 'where';
  card.where.textContent = where(card);
  about.appendChild(card.where);
  item.appendChild(about);
  var font = type === 3;
  if (!font) {
    item.appendChild(page.button('show-' + card.id, 'Show', async function () {
      await cardCall('CardClick', {cmdId: card.id});
      page.show('card ' + card.id + ' shows its finding on ' + where(card));
    }));
  }
  item.appendChild(page.button('preview-' + card.id, 'Preview', function () {
    asked = card.id;
    return cardCall(font ? 'PreviewFontChange' : 'Preview', {cmdId: card.id});
  }));
  item.appendChild(page.button('apply-' + card.id, 'Apply', function () {
    asked = card.id;
    return cardCall(font ? 'ApplyAdjustFontChange' : 'ApplyAdjust', {cmdId: card.id});
  }));
  card.item = item;
  document.getElementById('cards').appendChild(item);
  page.show('card ' + card.id + ': ' + findingName(type) + ' on ' + where(card));
}

// A card whose fix is in: it says so and offers nothing more to do.
function markApplied(card) {
  card.item.className = 'applied';
  ['show-', 'preview-', 'apply-'].forEach(function (kind) {
    var b = document.getElementById(kind + card.id);
    if (b)
      b.remove();
  });
  var done = document.createElement('span');
  done.className = 'done';
  done.textContent = 'Applied';
  card.item.appendChild(done);
}

function showPreview(message) {
  var card = cards[message.cmdId];
  var data = message.data || {};
  var imgs = data.imgs || [];
  page.show('preview of card ' + message.cmdId + ': ' + imgs.length + ' picture pair(s) of ' + data.imgWidth +
            ' x ' + data.imgHeight + ', before and after');
  if (!card)
    return;
  imgs.forEach(function (pair, i) {
    ['srcImg', 'destImg'].forEach(function (side) {
      if (!pair[side] || !pair[side].data)
        return;
      var img = document.createElement('img');
      img.id = 'preview-' + card.id + '-' + (i + 1) + '-' + (side === 'srcImg' ? 'before' : 'after');
      img.src = 'data:image/png;base64,' + pair[side].data;
      card.item.appendChild(img);
    });
  });
}

// The card's own proposals, from the presentation's texts.
async function handInProposals() {
  await cardCall('GetPptInfo');
}

function proposalsFrom(info) {
  var datas = [];
  handedIn = [];
  (info.texts || []).forEach(function (t) {
    if (datas.length === 0 && /\bbuild\b/.test(t.text || '')) {
      datas.push({type: 5, slideId: t.slideId, shapeId: t.shapeId, content: {srcText: 'build', text: 'design'}});
      handedIn.push({text: t.text});
    }
  });
  datas.push({type: 3, font: kFont});
  handedIn.push({});
  return datas;
}

var proposed = false;
var finished = false;
var wordsOnly = kSpellingCheck.test(page.query('question') || '');

// The spelling proposals of the texts: one per misspelt word, in text order.
function spellingFrom(info) {
  var datas = [];
  handedIn = [];
  (info.texts || []).forEach(function (t) {
    var words = (t.text || '').match(/[A-Za-z]+/g) || [];
    words.forEach(function (word) {
      var right = kMisspelt[word.toLowerCase()];
      if (!right)
        return;
      if (word[0] !== word[0].toLowerCase())
        right = right[0].toUpperCase() + right.slice(1);
      datas.push({type: 5, slideId: t.slideId, shapeId: t.shapeId, content: {srcText: word, text: right}});
      handedIn.push({text: t.text, word: word, right: right});
    });
  });
  return datas;
}

function finishWordCheck() {
  page.show('the check is finished');
  finished = true;
  var found = Object.keys(cards).length;
  page.state(found ? 'The spelling check is finished: ' + found + (found === 1 ? ' word' : ' words') + ' to correct.'
                   : 'The spelling check is finished: no misspelt words.', 'result');
}

// The check's result as the user reads it: how many cards there are.
function showFound() {
  var found = Object.keys(cards).length;
  page.state(found ? 'The check is finished: ' + found + (found === 1 ? ' thing' : ' things') + ' to look at.'
                   : 'The check is finished: nothing to fix.', 'result');
}
// The proposals handed in, in order (the answer files them in that order).
var handedIn = [];

function onMessage(message) {
  var method = message.method;
  if (!method)
    return;
  if (message.errorCode !== undefined) {
    page.record('card ' + asked + ': ' + method + ' refused with error ' + message.errorCode);
    var what = /^Preview/.test(method) ? 'previewed' : /^Apply/.test(method) ? 'applied' : 'shown';
    var why = message.errorCode === 3 ? 'what it found is no longer in the deck'
            : message.errorCode === 1 ? 'the assistant does not know this step'
            : 'its font could not be fetched';
    page.show('card ' + asked + ' cannot be ' + what + ': ' + why);
    page.state('This card cannot be ' + what + ': ' + why + '.', 'error');
    return;
  }
  if (message.checkFinish) {
    page.show('the check is finished');
    finished = true;
    showFound();
    handInProposals().catch(page.fail);
    return;
  }
  if (method === 'StartCheck' && message.cmds) {
    message.cmds.forEach(function (cmd) { addCard(cmd, message.cmdType); });
  } else if (method === 'GetPptInfo') {
    var data = message.data || {};
    var doc = ((data.docInfo || {}).doc) || {};
    page.show('the presentation ' + doc.docName + ': ' + (data.texts || []).length + ' text(s), ' +
              (data.usedFontCount || 0) + ' font(s) in use');
    if (!proposed && wordsOnly) {
      proposed = true;
      var words = spellingFrom(data);
      page.show(words.length + ' misspelt word(s) found');
      if (!words.length) {
        finishWordCheck();
        return;
      }
      cardCall('SetResultData', {datas: words}).then(function () {
        page.show('handed in ' + words.length + ' proposal(s)');
      }).catch(page.fail);
    } else if (!proposed) {
      proposed = true;
      var datas = proposalsFrom(data);
      cardCall('SetResultData', {datas: datas}).then(function () {
        page.show('handed in ' + datas.length + ' proposal(s)');
      }).catch(page.fail);
    }
  } else if (method === 'SetResultData') {
    (message.data || []).forEach(function (filed, i) {
      var given = handedIn[i] || {};
      addCard({cmdId: filed.cmdId, text: given.text, word: given.word, right: given.right}, filed.cmdType);
    });
    if (wordsOnly)
      finishWordCheck();
    else if (finished)
      showFound();
  } else if (method === 'UpdateSlideIndex') {
    (message.cmds || []).forEach(function (cmd) {
      var card = cards[cmd.cmdId];
      if (!card)
        return;
      card.index = cmd.index;
      if (cmd.baseIndex !== undefined)
        card.baseIndex = cmd.baseIndex;
      card.where.textContent = where(card);
      page.show('card ' + card.id + ' now on slide ' + card.index);
    });
  } else if (method === 'UpdateCardStatus') {
    (message.cmds || []).forEach(function (cmd) {
      var card = cards[cmd.cmdId];
      if (card)
        card.item.className = 'closed';
      page.record('card ' + cmd.cmdId + ' closed (status ' + cmd.status + ')');
      page.show('card ' + cmd.cmdId + ' closed: what it found is no longer in the deck');
    });
  } else if (method === 'Preview' || method === 'PreviewFontChange') {
    showPreview(message);
  } else if (method === 'ApplyAdjust' || method === 'ApplyAdjustFontChange') {
    page.show('card ' + asked + (message.status ? ' applied: ' + findingName(message.type) + ' fixed' : ' not applied'));
    page.state(message.status ? findingName(message.type) + ': fixed.' : findingName(message.type) + ': not fixed.',
               message.status ? 'result' : 'error');
    if (message.status && cards[asked])
      markApplied(cards[asked]);
  }
}

async function checkFlow() {
  await navimo.listen();
  navimo.onReply(onMessage);
  var actions = document.getElementById('actions');
  actions.appendChild(page.button('start', 'Check', async function () {
    if (wordsOnly) {
      page.show('checking the spelling of the texts');
      page.state('Checking the spelling…', 'progress');
      await cardCall('GetPptInfo');
      return;
    }
    page.show('checking');
    page.state('Checking the presentation…', 'progress');
    await cardCall('StartCheck', {items: kChecks.map(function (type) { return {type: type}; })});
  }));
  actions.appendChild(page.button('info', 'Presentation', function () {
    return cardCall('GetPptInfo');
  }));
  page.show('ready to check');
  page.state(wordsOnly ? 'Check the spelling of the texts.' : 'Check the slides for problems.', 'question');
}
