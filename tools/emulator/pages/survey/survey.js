// The satisfaction survey, shown by the host's survey plug-in in a view of
// its own under the document window. The plug-in hands over the manager's
// parameters as the "params" query item (JSON): the view's id
// ("parentViewID"), the document sub-window ("container_id") and the form
// ("npsConfig"). The page asks "KNps" whether it may show and which
// sub-window is current, follows that sub-window (hidden, shown, closed),
// tells the host each time it shows or hides, and hides once the user has
// sent a score.
// The data of a "KNps" answer; throws with the host's text when it refused.
async function nps(member, arg) {
  var answer = arg === undefined ? await KNps[member]() : await KNps[member](arg);
  if (typeof answer === 'string')
    throw new Error(member + ' refused: ' + answer);
  return answer && answer.data;
}

async function surveyFlow() {
  var params = JSON.parse(page.query('params') || '{}');
  var form = params.npsConfig || {};
  var viewId = params.parentViewID || '';
  var container = params.container_id || '';
  document.getElementById('title').textContent = form.title || 'Survey';

  if (!(await nps('canShow')).isCanShow) {
    page.show('the survey may not show now');
    return;
  }
  var current = (await nps('getCurrentSubWndId')).container_id;
  if (current !== container) {
    page.show('another window is current (' + current + ')');
    return;
  }

  var shown = false;
  var done = false;
  async function setShown(show, why) {
    if (shown === show)
      return;
    shown = show;
    await nps('setShowState', {widgetName: 'nps', show: show, widgetId: viewId});
    page.show((show ? 'shown' : 'hidden') + (why ? ' ' + why : ''));
  }
  var report = page.fail;

  var onVisible = function (value) {
    var event = page.eventOf(value);
    if (event.container_id !== container || done)
      return;
    setShown(!!event.visible, 'with its window').catch(report);
  };
  var onRemoved = function (value) {
    var event = page.eventOf(value);
    if (event.container_id !== container || done)
      return;
    done = true;
    setShown(false, 'with its window closed').then(stopListening).catch(report);
  };
  async function stopListening() {
    await nps('removeSubWndVisibleListener', onVisible);
    await nps('removeSubWndRemoveListener', onRemoved);
    page.show('stopped listening');
  }
  await nps('addSubWndVisibleListener', onVisible);
  await nps('addSubWndRemoveListener', onRemoved);

  // The form: one score question of the forms service.
  var question = (form.questions || []).filter(function (q) { return q.type === 'score'; })[0] ||
                 {min: 0, max: 10};
  var chosen = null;
  var scores = document.getElementById('scores');
  for (var n = question.min; n <= question.max; ++n) {
    (function (score) {
      var button = document.createElement('button');
      button.id = 'score-' + score;
      button.textContent = String(score);
      button.onclick = function () {
        chosen = score;
        Array.prototype.forEach.call(scores.children, function (b) {
          b.className = b === button ? 'chosen' : '';
        });
      };
      scores.appendChild(button);
    })(n);
  }
  var send = document.createElement('button');
  send.id = 'send';
  send.textContent = 'Send';
  send.onclick = function () {
    if (chosen === null || done)
      return;
    done = true;
    page.record('score ' + chosen + ' sent for survey ' + (form.nps_id || params.npsId));
    page.show('score ' + chosen + ' sent for the survey');
    page.state('Thank you for your answer.', 'result');
    setShown(false, 'after sending').then(stopListening).catch(report);
  };
  document.getElementById('actions').appendChild(send);

  await setShown(true);
  page.record('survey ' + (form.nps_id || params.npsId) + ' asks for a score from ' + question.min + ' to ' + question.max);
  page.show('the survey asks for a score from ' + question.min + ' to ' + question.max);
  page.state('Choose a score from ' + question.min + ' to ' + question.max + ', then send it.', 'question');
}
