// The single-slide box: one slide is generated at the current slide. The page
// hands the run's slides over in reverse order: slide 2 as a slide file of
// the service, slide 1 as a slide description. The box inserts them after
// the current slide in number order and tells the page each insert; the
// page then shows a toast, and the user keeps the result or, after a
// question, discards it.
function slideDescription() {
  function node(type, text) {
    return {node_type: type, text: text};
  }
  var item = {node_type: 'nt_diagram_item', children: [node('nt_title', 'Ears'), node('nt_text', 'Offset\nFacial disc')]};
  return {root_node: {children: [node('nt_title', 'How owls hear'), node('nt_text', 'In the dark'),
                                 {node_type: 'nt_diagram', children: [item]}]}};
}

async function singleSlideFlow() {
  var title = document.getElementById('title');
  title.textContent = 'AI slide';
  // The panel's size, and its title as the area the user drags it by.
  await page.dispatch('resize', {width: 520, height: 360, alignType: 1});
  var area = title.getBoundingClientRect();
  await page.dispatch('addDragArea', {dragAreas: [{x: Math.round(area.left), y: Math.round(area.top),
                                                   width: Math.round(area.width), height: Math.round(area.height)}]});
  var docId = (await page.dispatch('getDocid')).data.id;
  page.record('document ' + docId);
  page.show('the box works on the open presentation');
  page.state('Making 2 slides after the current one…', 'progress');

  var inserted = [];
  var allIn;
  var allInserted = new Promise(function (resolve) { allIn = resolve; });
  await YexAiWeb.addEventListener('yex_aiweb_insertslide_callback' + docId, function (text) {
    var event = JSON.parse(text);
    inserted.push(event);
    page.record('slide ' + event.slideIndex + ' inserted (code ' + event.code + ')');
    page.show('slide ' + event.slideIndex + ' of 2 ' + (event.code === 0 ? 'inserted' : 'could not be inserted'));
    if (event.code === 0)
      page.state(inserted.length + ' of 2 slides in place…', 'progress');
    if (event.code !== 0 || inserted.length === 2)
      allIn();
  });

  // The service's address of the slide file (a space is %20 there, not "+").
  var file = new URL('/v1/ppt_generator/slides/2.pptx?text=' + encodeURIComponent('Owls in winter'), location.origin);
  page.show('making 2 slides');
  await page.dispatch('downloadInsertSlide',
                      {slideFrom: 'generateSlide', slideIndex: 2, slideCount: 2, url: file.toString()});
  page.record('slide 2 asked for as a file');
  await page.dispatch('downloadInsertSlide',
                      {slideFrom: 'generateSlide', slideIndex: 1, slideCount: 2, slideJson: slideDescription()});
  page.record('slide 1 asked for as a description');
  await allInserted;
  var failed = inserted.filter(function (e) { return e.code !== 0; }).length;
  page.show(failed ? failed + ' slide(s) failed' : 'inserted ' + inserted.length + ' slides');
  page.state(failed ? (failed === 1 ? 'A slide' : failed + ' slides') + ' could not be made.'
                    : 'The ' + inserted.length + ' slides are in place. Keep them, or discard them.',
             failed ? 'error' : 'question');
  if (!failed)
    await page.dispatch('showAiToast', {toastText: 'Slides ready', subTitle: inserted.length + ' of ' + inserted.length});

  // The user's choice. The question offers its two answers: keep the
  // slides, or discard them after the box's own question. Once the user has
  // chosen (or the run failed), the box only needs closing.
  var actions = document.getElementById('actions');
  function offerClose() {
    actions.textContent = '';
    actions.appendChild(page.button('close', 'Close', async function () {
      page.show('closing');
      await page.dispatch('destroy');
    }));
  }
  function kept() {
    page.show('kept');
    page.state('The slides are kept.', 'result');
    offerClose();
  }
  var discard = page.button('discard', 'Discard', async function () {
    var answer = await page.dispatch('showDlg', {title: 'Discard the slides?',
                                                 content: 'The new slides are taken out again.',
                                                 confirmBtnText: 'Discard', cancelBtnText: 'Keep'});
    if (!answer.data.decision) {
      kept();
      return;
    }
    await page.dispatch('deprecateSlide');
    page.show('discarded');
    page.state('The slides are taken out again.', 'result');
    offerClose();
  });
  if (failed) {
    // Some slides are in, some not: they can still be taken out.
    offerClose();
    actions.insertBefore(document.createTextNode(' '), actions.firstChild);
    actions.insertBefore(discard, actions.firstChild);
    return;
  }
  actions.appendChild(page.button('keep', 'Keep', async function () {
    kept();
  }));
  actions.appendChild(document.createTextNode(' '));
  actions.appendChild(discard);
}
