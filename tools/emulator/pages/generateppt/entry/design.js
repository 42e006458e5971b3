// A design made into slides on the generation service's road. The page has
// turned the design into the outline of its pages (here a fixed design of
// three pages); it hands the outline to the box ("getSlideInfos") and asks
// the box to generate the design's pages ("generateFigmaPPTFromOutline",
// type 1). The service makes a slide file per page, which the box downloads
// and inserts; the box tells the page each inserted page and the end.
function designOutline(design) {
  var pages = ['colours', 'type', 'components'].map(function (part) {
    return {text: 'Design system: ' + part, children: []};
  });
  return {root_node: {text: 'Design system', children: [{text: '', children: pages}]}, doc_name: design};
}

async function designFlow(docId, design) {
  page.show('design "' + design + '"');
  var outline = designOutline(design);
  showOutline(outline);

  var ended;
  var end = new Promise(function (resolve) { ended = resolve; });
  await YexAiWeb.dispatchCallback({method: 'add', params: {eventName: 'yex_ai_figma_insert_progress_callback',
                                                           docID: docId}}, function (value) {
    var progress = page.eventOf(value);
    page.record('design progress ' + JSON.stringify(progress));
    if (progress.code) {
      page.show('design generation failed (code ' + progress.code + ')');
      page.state('The slides of the design could not be made.', 'error');
      ended();
    } else if (progress.isFinish) {
      page.show('generated ' + progress.count + ' slides from the design');
      page.state('The design is in the presentation: ' + progress.count + ' slides.', 'result');
      ended();
    } else if (progress.index === 0) {
      page.show('design generation started: ' + progress.count + ' slides to come');
      page.state('Making ' + progress.count + ' slides of the design…', 'progress');
    } else {
      page.show(progress.index + ' of ' + progress.count + ' design slides in place');
      page.state(progress.index + ' of ' + progress.count + ' slides of the design in place…', 'progress');
    }
  });

  page.state('Making the slides of the design…', 'progress');
  await YexGenPpt.getSlideInfos({docID: docId, outline: outline});
  page.show('slide infos ready');
  await page.dispatch('generateFigmaPPTFromOutline', {docID: docId, figmaid: design, type: 1});
  page.show('the design is handed over');
  await end;
}
