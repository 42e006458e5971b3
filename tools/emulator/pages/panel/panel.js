// The assistant panel's chat for one entry of the assistant ("function_code"
// of the address, for example "ppt_icon"): the user types a question and
// sends it; the panel shows each answer in its bubble (text, pictures to
// pick, buttons and their menus; the host makes the bubbles) and passes the user's clicks on buttons ("non_decision") and pictures
// ("graphic_img") back to the assistant.
function click(work) {
  return function () {
    work().catch(page.fail);
  };
}

// The bubble's buttons with their menus; a click goes back to the assistant.
function addButtons(element, bubbleId, buttons, depth) {
  var names = [];
  buttons.forEach(function (node) {
    var b = document.createElement('button');
    b.id = bubbleId + '-' + node.action_key;
    b.textContent = node.text;
    b.onclick = click(async function () {
      page.record('the user clicks "' + node.text + '" in ' + bubbleId);
      page.show('the user clicks "' + node.text + '" in ' + page.answerName(bubbleId));
      await navimo.bubble('non_decision', {bubble_id: bubbleId, action_key: node.action_key, attrs: node.attrs || {}});
    });
    element.appendChild(b);
    var children = node.child_nodes || [];
    if (children.length) {
      var menu = document.createElement('div');
      menu.className = 'menu';
      element.appendChild(menu);
      names.push(node.text + ' (' + addButtons(menu, bubbleId, children, depth + 1).join(', ') + ')');
    } else {
      names.push(node.text);
    }
  });
  return names;
}

function showPictures(element, bubbleId, data) {
  var grid = document.createElement('div');
  grid.className = 'images';
  grid.style.gridTemplateColumns = 'repeat(' + (data.column || 3) + ', 1fr)';
  var names = [];
  data.images.forEach(function (image, i) {
    var meta = image.origin_meta_data || {};
    var img = document.createElement('img');
    img.id = 'image-' + bubbleId + '-' + (i + 1);
    img.src = image.src;
    img.title = meta.resource_name || image.id;
    img.onclick = click(async function () {
      page.record('the user picks "' + img.title + '" in ' + bubbleId);
      page.show('the user picks "' + img.title + '" in ' + page.answerName(bubbleId));
      await navimo.bubble('graphic_img', {bubble_id: bubbleId, msg_seq: '1', image_id: image.id,
                                          origin_meta_data: meta});
    });
    grid.appendChild(img);
    names.push(img.title);
  });
  element.appendChild(grid);
  page.record(bubbleId + ': ' + data.images.length + ' pictures');
  page.show(page.answerName(bubbleId) + ': ' + data.images.length + ' pictures: ' + names.join(', '));
}

// The bubbles made for replies that asked for one, oldest first, until the
// host's bubble id arrives with the next reply.
var waiting = [];

function onReply(reply) {
  if (reply.cbState !== undefined) {
    page.record('bridge report ' + JSON.stringify(reply));
    var from = page.answerName(reply.bubble_id);
    page.show(reply.state === 'success' ? 'the pick of ' + from + ' is on the slide'
                                        : 'the pick of ' + from + ' is not on the slide' + (reply.error_reason ? ': ' + reply.error_reason : ''));
    page.state(reply.state === 'success' ? 'It is on the slide.' : 'It could not be put on the slide.',
               reply.state === 'success' ? 'result' : 'error');
    return;
  }
  var bubble = reply.reply_bubble;
  if (!bubble)
    return;
  if (!bubble.bubble_id)
    return;
  // A reply that asks for a new bubble is shown in a new bubble, not in the
  // one it came from (the host makes the bubble and the next reply names it).
  var element = null;
  var name = null;
  if (bubble.need_create_bubble && bubble.create_bubble_key) {
    element = page.bubble('new-' + bubble.create_bubble_key);
    waiting.push(element);
    name = 'a new answer';
  } else if (!document.getElementById(bubble.bubble_id) && waiting.length) {
    element = waiting.shift();
    element.id = bubble.bubble_id;
  }
  // A reply replaces the parts of its bubble it carries; the bubble's
  // buttons stay until a reply brings others.
  element = element || page.bubble(bubble.bubble_id);
  var data = bubble.bubble_data;
  var text = typeof data === 'string' ? data : data && (data.title || data.content);
  if (text) {
    var line = page.part(element, 'text');
    line.textContent = text;
    page.record(bubble.bubble_id + ' [' + reply.reply_status + ']' + (name ? ' for a new bubble' : ''));
    page.show((name || page.answerName(bubble.bubble_id)) + ' (' + page.replyState(reply.reply_status) + '): ' + String(text).trim());
  }
  if (data && typeof data === 'object' && data.images && data.images.length)
    showPictures(page.part(element, 'pictures'), bubble.bubble_id, data);
  var panel = bubble.non_decision_panel || {};
  if (bubble.need_non_decision && panel.custom_buttons && panel.custom_buttons.length) {
    var names = addButtons(page.part(element, 'buttons'), bubble.bubble_id, panel.custom_buttons, 0);
    page.show(page.answerName(bubble.bubble_id) + ' buttons: ' + names.join(', '));
  }
}

async function panelFlow() {
  var code = page.query('function_code') || '';
  // The entry as the user chose it in the assistant's menu, never its code.
  var entries = {ppt_icon: 'Icons', ppt_picture: 'Pictures'};
  document.getElementById('title').textContent = 'AI assistant' + (entries[code] ? ': ' + entries[code] : '');
  await navimo.listen();
  navimo.onReply(onReply);
  page.askBar('question', 'send', 'Send', async function (question) {
    page.show('the user asks "' + question + '"');
    await navimo.send({function_code: code, msg_content: question});
  });
  page.show('ready for a question');
}
