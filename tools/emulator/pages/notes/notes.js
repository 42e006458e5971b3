// The speaker-notes page of the assistant panel. The user types what the
// notes should be like and asks for them; the assistant writes a note into
// the notes page of every slide with text and shows its progress and the
// notes in the page's bubbles. The user then keeps or discards them (the
// decision of the last bubble). Kept notes: the page asks the host to lay
// out the notes pages again, shows a toast over the document and lets the
// user edit each note and put it back into its slide.
var kNotes = 'ppt_generate_note';
var kNotesPage = 'yex_ai_generate_note_intention';
var kDone = 'the speaker notes are in the notes pages';
// The notes each bubble listed, by bubble: [{slideIndex, content}].
var listed = {};

// A call of the notes page's own methods; answers the "params" of its answer
// (the answer names the method).
async function pageCall(method, params) {
  var answer = navimo.nextReply(function (reply) { return reply.method === method; });
  await navimo.send({function_code: kNotesPage, method: method, params: params || {}});
  var reply = await answer;
  if (reply.status === false && reply.params === undefined)
    throw new Error(method + ' is not a method of the notes page');
  return reply.params || {};
}

async function layOut() {
  var laidOut = await pageCall('updateNotePagesHeight');
  page.show('notes pages laid out again: ' + (laidOut.status ? 'yes' : 'no'));
}

// Each kept note in a text field; "Save" puts the field's text into the
// notes page of its slide in place of the old notes.
function editNotes(notes) {
  var list = document.getElementById('edit');
  if (!list) {
    list = document.createElement('div');
    list.id = 'edit';
    document.getElementById('bubbles').appendChild(list);
  }
  list.textContent = '';
  notes.forEach(function (note) {
    var row = document.createElement('div');
    row.className = 'note';
    var field = document.createElement('textarea');
    field.id = 'note-' + note.slideIndex;
    field.value = note.content;
    row.appendChild(field);
    row.appendChild(page.button('save-' + note.slideIndex, 'Save', async function () {
      var answer = await pageCall('insertNoteBySlideIndex',
                                  {notes: [{slideIndex: note.slideIndex, content: field.value}]});
      page.show('note of slide ' + note.slideIndex + ' saved: ' + (answer.status ? 'yes' : 'no'));
      await layOut();
    }));
    list.appendChild(row);
  });
}

async function afterKept(bubbleId) {
  await layOut();
  var toast = await pageCall('showAiToast', {messageType: 1, autoHide: true, toastText: kDone});
  page.show('toast "' + kDone + '": ' + (toast.status ? 'shown' : 'not shown'));
  editNotes(listed[bubbleId] || []);
}

// The decision of the bubble: keep (positive) or discard (negative).
function addDecision(element, bubbleId) {
  var buttons = page.part(element, 'buttons');
  [['keep', 'Keep', 'positive'], ['discard', 'Discard', 'negative']].forEach(function (choice) {
    buttons.appendChild(page.button(choice[0], choice[1], async function () {
      buttons.textContent = '';
      page.record('the user clicks "' + choice[1] + '" in ' + bubbleId);
      page.show('the user clicks "' + choice[1] + '" in ' + page.answerName(bubbleId));
      var answered = navimo.nextReply(function (reply) {
        return reply.reply_bubble && reply.reply_bubble.bubble_id === bubbleId;
      });
      await navimo.bubble('decision', {decision_code: choice[2], bubble_id: bubbleId});
      if (choice[2] !== 'positive') {
        page.show('the notes are discarded');
        return;
      }
      await answered;
      await afterKept(bubbleId);
    }));
  });
  page.record(bubbleId + ' asks: keep or discard');
  page.show(page.answerName(bubbleId) + ' asks: keep or discard');
}

function onReply(reply) {
  var bubble = reply.reply_bubble;
  if (!bubble || !bubble.bubble_id)
    return;
  var element = page.bubble(bubble.bubble_id);
  var data = bubble.bubble_data;
  var text = typeof data === 'string' ? data : data && (data.title || data.content);
  if (reply.reply_status === 'error')
    element.classList.add('error');
  var upper = bubble.upperscreen_info || {};
  if (upper.biz_data && upper.biz_data.length) {
    var list = page.part(element, 'lines', 'ol');
    listed[bubble.bubble_id] = [];
    upper.biz_data.forEach(function (line) {
      // "slide<n>: <note>"
      var note = /^\D*?(\d+):\s*([\s\S]*)$/.exec(line);
      if (note)
        listed[bubble.bubble_id].push({slideIndex: Number(note[1]), content: note[2]});
      var item = document.createElement('li');
      item.textContent = line;
      list.appendChild(item);
      page.show('  ' + line);
    });
  }
  // The progress repeats its text while a slide is under way: shown once.
  var line = text ? page.answerName(bubble.bubble_id) + ' (' + page.replyState(reply.reply_status) + '): ' + String(text).trim() : '';
  if (line && line !== element.dataset.line) {
    element.dataset.line = line;
    page.part(element, 'text').textContent = text;
    page.record(bubble.bubble_id + ' [' + reply.reply_status + ']');
    page.show(line);
  }
  if (bubble.need_decision)
    addDecision(element, bubble.bubble_id);
}

async function notesFlow() {
  await navimo.listen();
  navimo.onReply(onReply);
  var input = page.askBar('requirement', 'write', 'Write notes', async function (requirement) {
    page.show('the user asks for notes: "' + requirement + '"');
    await navimo.send({function_code: kNotes, msg_content: requirement});
  });
  input.placeholder = 'What should the notes be like?';
  page.show('ready for the notes');
}
