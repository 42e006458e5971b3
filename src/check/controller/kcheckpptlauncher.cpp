#include "check/controller/kcheckpptlauncher.h"

#include "check/controller/kcheckpptdatachangenotify.h"
#include "check/controller/kslidestructurerecognizer.h"
#include "check/rules/kcheckgeometry.h"
#include "check/rules/kcheckpptelementbase.h"
#include "mralite/kasyncapartment.h"
#include "yexcore/kyexdatachange.h"

#include <QMutexLocker>
#include <QPointer>

#include <algorithm>

namespace kyexnavimocheckppt {

namespace {

QList<int> sortedTypes(const QSet<int> &types)
{
    QList<int> list = types.values();
    std::sort(list.begin(), list.end());
    return list;
}

bool needsStructure(int type)
{
    return type >= CheckTitlePosition && type <= CheckLineSpacing;
}

// The main apartment, else the calling thread's, else the worker pool.
kasync::Apartment *taskApartment()
{
    if (kasync::Apartment *main = kasync::mainApartment())
        return main;
    if (kasync::Apartment *current = kasync::currentApartment())
        return current;
    return kasync::defaultMultiThreadedApartment();
}

KComPtr<IKYexDocumentLayer> documentLayer(IKPresentation *presentation)
{
    const KComPtr<IKInternalObject> internal = KComPtr<IKPresentation>(presentation).query<IKInternalObject>();
    KComPtr<IKYexDocumentLayer> layer;
    if (!internal || FAILED(GetYexDocumentLayer(internal.get(), layer.put())))
        return {};
    return layer;
}

} // namespace

KCheckPptLauncher::KCheckPptLauncher(IKPresentation *presentation)
    : QObject(nullptr), m_recognizer(new KSlideStructureRecognizer), m_presentation(presentation)
{
    connect(m_recognizer, &KSlideStructureRecognizer::sigRecogizeSuccess, this, &KCheckPptLauncher::onRecognizeSuccess);
    connect(m_recognizer, &KSlideStructureRecognizer::sigRecogizeFailed, this, &KCheckPptLauncher::onRecognizeFailed);
}

KCheckPptLauncher::~KCheckPptLauncher()
{
    dropChangeNotify();
    m_presentation.reset();
    delete m_recognizer;
}

void KCheckPptLauncher::dropChangeNotify()
{
    if (!m_changeNotify)
        return;
    if (const KComPtr<IKYexDocumentLayer> layer = documentLayer(m_presentation.get()))
        layer->unregisterDataChangeNotify(m_changeNotify);
    delete m_changeNotify;
    m_changeNotify = nullptr;
}

void KCheckPptLauncher::setSlideRange(int first, int last)
{
    int count = 0;
    if (!readSlideCount(m_presentation.get(), count) || count < 1)
        return;
    last = qMin(last, count);
    if (first < 1 || first > count || last < 1 || first > last)
        return;
    m_slideFirst = first;
    m_slideLast = last;
}

bool KCheckPptLauncher::hasNoTextSlides() const
{
    return !m_recognizer || m_recognizer->slideClasses().value(3).isEmpty();
}

bool KCheckPptLauncher::startCheck(const QSet<int> &types)
{
    m_resultTable.clear();
    m_cardTable.clear();
    m_checkTypes.clear();
    dropChangeNotify();
    ++m_runId;
    m_checkTypes = types;
    launchChecks();
    return true;
}

void KCheckPptLauncher::launchChecks()
{
    m_pendingTypes = m_checkTypes.size();
    bool structure = false;
    for (int type : sortedTypes(m_checkTypes)) {
        m_resultTable.insert(type, CheckResultList());
        structure = structure || needsStructure(type);
    }
    if (structure) {
        QPointer<KCheckPptLauncher> self(this);
        const quint64 run = m_runId;
        taskApartment()->post([self, run] {
            if (self && self->m_runId == run)
                self->startStructureRecognition();
        });
    }
    for (int type : sortedTypes(m_checkTypes)) {
        if (!needsStructure(type))
            runChecksAsync(type);
    }
}

void KCheckPptLauncher::startStructureRecognition()
{
    // A presentation whose slides cannot be counted gives no answer of the
    // recognizer: its types end as failed at once.
    if (!m_recognizer->startRecognition(m_presentation.get(), m_slideFirst, m_slideLast))
        onRecognizeFailed(9);
}

void KCheckPptLauncher::runChecksAsync(int type)
{
    QPointer<KCheckPptLauncher> self(this);
    const quint64 run = m_runId;
    kasync::Apartment *apartment = taskApartment();
    kasync::post(apartment, [self, run, type]() -> int {
        if (!self || self->m_runId != run)
            return -1;
        return self->runCheckTask(type) ? 1 : 0;
    }).then(apartment, [self, run, type](const int &outcome) {
        if (outcome < 0 || !self || self->m_runId != run)
            return;
        self->buildCardCommands(outcome == 1, type);
    });
}

bool KCheckPptLauncher::runCheckTask(int type)
{
    std::shared_ptr<KCheckPptElementBase> rule = createCheckElement(type, m_presentation.get(), m_recognizer);
    if (!rule)
        return false;
    rule->slideFirst = m_slideFirst;
    rule->slideLast = m_slideLast;
    if (!rule->checkDocument())
        return false;
    // The append stays under the lock: another run's task may look up the
    // table meanwhile.
    QMutexLocker lock(&m_resultMutex);
    auto it = m_resultTable.find(type);
    if (it != m_resultTable.end())
        it.value() += rule->results;
    return true;
}

void KCheckPptLauncher::onRecognizeSuccess()
{
    for (int type : sortedTypes(m_checkTypes)) {
        if (needsStructure(type))
            runChecksAsync(type);
    }
}

void KCheckPptLauncher::onRecognizeFailed(int code)
{
    for (int type : sortedTypes(m_checkTypes)) {
        if (!needsStructure(type))
            continue;
        --m_pendingTypes;
        emit sigError(QStringLiteral("StartCheck"), code, type);
    }
    finishIfDone();
}

void KCheckPptLauncher::finishIfDone()
{
    if (m_pendingTypes != 0)
        return;
    emit sigCheckFinished();
    if (m_resultTable.isEmpty() || !m_presentation)
        return;
    const KComPtr<IKYexDocumentLayer> layer = documentLayer(m_presentation.get());
    if (!layer)
        return;
    dropChangeNotify();
    m_changeNotify = new KCheckPptDataChangeNotify(this);
    layer->registerDataChangeNotify(m_changeNotify);
}

bool KCheckPptLauncher::executeFix(int cardNumber, bool preview)
{
    CheckCard *card = nullptr;
    if (!findCard(cardNumber, &card, true) || card->status != 0 || !card->fixable)
        return false;
    std::shared_ptr<KCheckPptExecutorBase> executor = createCheckExecutor(m_presentation.get(), card->results);
    if (!executor)
        return false;
    executor->slideFirst = m_slideFirst;
    executor->slideLast = m_slideLast;
    executor->preview = preview;
    m_fixing = true;
    const bool ok = preview ? executor->execute() : executeInTransaction(*executor);
    m_fixing = false;
    return ok;
}

} // namespace kyexnavimocheckppt
