/*
 * Follows the host's open presentations through notifications and, on each save, turns the tags on
 * their slides into one usage event. The constructor registers the filter and creates an entry in
 * docParams for each presentation already open; open and remove notifications then keep that map
 * in step. A save looks the presentation up there, passes its parameters to scanDocument and sends
 * the result only if some slide was counted. Since setDocParams accepts only tracked
 * presentations, parameters have to arrive after the open notification or the initial attach.
 */
#include "usage/kyexdocoperationinfo.h"

#include "mra/kcomptr.h"
#include "mra/mravariant.h"
#include "support/hostui/kyexpanelhost.h"
#include "yexcore/kyexcoreapi.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {
// Each value is a separate bit, so one presentation can carry several kinds at once. The bits say
// which kinds occur; how often they occur is kept apart, in an array indexed 0 to 3 in the same
// order.
enum AiSlideBit { BitGeneratePpt = 1, BitSinglePage = 2, BitZepAi = 4, BitPicture = 8 };

// Gives an empty pointer when there is no application object, which lets the destructor run after
// the application is gone without asking for the core application.
KComPtr<IKDocuments> documentCollection()
{
    KComPtr<IKDocuments> documents;
    IKApplication *app = QCoreApplication::instance() ? mra::coreApplication() : nullptr;
    if (app)
        app->getDocuments(documents.put());
    return documents;
}

// Doubles as the type test: the result is empty for a null source and for a document that does not
// offer the presentation interface.
KComPtr<IKPresentation> presentationOf(IUnknown *source)
{
    KComPtr<IKPresentation> presentation;
    if (source)
        source->QueryInterface(mra_iidof<IKPresentation>(), presentation.putVoid());
    return presentation;
}

// A tag with an empty value counts as not set, the same as a missing tag or a null collection.
bool tagSet(IKTags *tags, const char *name)
{
    BSTR value;
    return tags && SUCCEEDED(tags->getValueByName(QLatin1String(name), &value)) && !value.isEmpty();
}

// Shapes from the last index down to 1; the first with the tag ends the search.
bool anyShapeTagged(IKSlide *slide, const char *name)
{
    KComPtr<IKShapes> shapes;
    if (FAILED(slide->getShapes(shapes.put())) || !shapes)
        return false;
    int count = 0;
    shapes->getCount(&count);
    for (int i = count; i >= 1; --i) {
        KComPtr<IKShape> shape;
        // An unreadable shape is passed over, so it cannot hide a tag on one of the remaining
        // shapes.
        if (FAILED(shapes->getItem(VARIANT::fromI4(i), shape.put())) || !shape)
            continue;
        KComPtr<IKTags> tags;
        if (SUCCEEDED(shape->getTags(tags.put())) && tagSet(tags.get(), name))
            return true;
    }
    return false;
}
} // namespace

KYexDocOperationInfo::KYexDocOperationInfo()
{
    attachDocuments();
}

KYexDocOperationInfo::~KYexDocOperationInfo()
{
    detachDocuments();
}

void KYexDocOperationInfo::track(IKCoreObject *document)
{
    // A newly opened document starts without parameters, also when it took
    // the address of one that closed unnoticed.
    if (KComPtr<IKPresentation> presentation = presentationOf(document))
        docParams.insert(presentation.get(), QVariantMap());
}

void KYexDocOperationInfo::untrack(IKCoreObject *document)
{
    // The pointer serves only as a map key here, so removing the entry releases nothing.
    if (KComPtr<IKPresentation> presentation = presentationOf(document))
        docParams.remove(presentation.get());
}

void KYexDocOperationInfo::attachDocuments()
{
    KComPtr<IKDocuments> documents = documentCollection();
    if (!documents)
        return;
    // The collection is registered first, then the documents already open; later ones are added
    // when their open notification arrives.
    documents->registerNotifyFilter(this);
    int count = 0;
    // Documents are numbered from 0, unlike slides and shapes, which start at 1. The count is read
    // again on each pass, and a failed read ends the loop.
    for (int i = 0; SUCCEEDED(documents->getCount(&count)) && i < count; ++i) {
        KComPtr<IKDocument> document;
        if (FAILED(documents->getItem(i, document.put())) || !document)
            continue;
        document->registerNotifyFilter(this);
        KComPtr<IKPresentation> presentation = presentationOf(document.get());
        // An entry that exists keeps its parameters, whereas track() resets them to an empty map.
        if (presentation && !docParams.contains(presentation.get()))
            docParams.insert(presentation.get(), QVariantMap());
    }
}

void KYexDocOperationInfo::detachDocuments()
{
    // Mirrors attachDocuments: the host was given this object as a plain pointer, so the filter
    // has to come off the collection and the documents before the object dies. Without a
    // collection only the map is cleared.
    KComPtr<IKDocuments> documents = documentCollection();
    if (documents) {
        documents->removeNotifyFilter(this);
        int count = 0;
        documents->getCount(&count);
        for (int i = 0; i < count; ++i) {
            KComPtr<IKDocument> document;
            if (SUCCEEDED(documents->getItem(i, document.put())) && document)
                document->removeNotifyFilter(this);
        }
    }
    // Entries of documents that already left the collection go as well.
    docParams.clear();
}

void KYexDocOperationInfo::setDocParams(IKPresentation *presentation, const QVariantMap &params)
{
    // Untracked presentations are refused because no remove notification would be handled to take
    // their entry out again.
    if (presentation && docParams.contains(presentation))
        docParams.insert(presentation, params);
}

int KYexDocOperationInfo::OnFilterNotify(mraNotify *notify)
{
    if (!notify || !notify->source)
        return 1;
    switch (notify->type) {
    case kNotifySaved: {
        KComPtr<IKPresentation> presentation = presentationOf(notify->source);
        // Saves of other document kinds, and of presentations without an entry, send nothing.
        if (!presentation || !docParams.contains(presentation.get()))
            break;
        const QHash<QString, QString> fields = scanDocument(presentation.get(), docParams.value(presentation.get()));
        if (!fields.isEmpty())
            sendDocEvent(1, presentation.get(), fields);
        break;
    }
    case kNotifyDocumentOpened:
        if (presentationOf(notify->source)) {
            // The new document gets its own registration, as attachDocuments does for those that
            // were open earlier.
            notify->source->registerNotifyFilter(this);
            track(notify->source);
        }
        break;
    case kNotifyDocumentRemoved:
        if (presentationOf(notify->source)) {
            notify->source->removeNotifyFilter(this);
            untrack(notify->source);
        }
        break;
    case kNotifyClosing: {
        uint32_t code = 0;
        // The kind is checked because other objects can be closing too; for a document, all
        // registrations and all stored parameters go, not just those of the source.
        if (SUCCEEDED(notify->source->getCoreObjectKind(&code)) && code == kCoreKindDocument)
            detachDocuments();
        break;
    }
    default:
        break;
    }
    return 1;
}

// Works in two steps: a pass over the slides fills counts and found, then the fields are built
// from them. A slide with "MRA_WM_SLIDE_SOURCE" and a shape tagged "yex_generatetext" raises
// counts[1] and counts[2] and leaves found at 2 | 4 = 6, which becomes
// "generate_single_ppt,zep_ai".
QHash<QString, QString> KYexDocOperationInfo::scanDocument(IKPresentation *presentation, const QVariantMap &params)
{
    QHash<QString, QString> fields;
    KComPtr<IKSlides> slides;
    if (!presentation || FAILED(presentation->getSlides(slides.put())) || !slides)
        return fields;
    int total = 0;
    slides->getCount(&total);
    if (total < 1)
        return fields;
    int counts[4] = {0, 0, 0, 0}; // bits 1, 2, 4, 8
    int found = 0;
    // Keeps the bit and its counter together; the index must belong to the bit, since
    // docPageNumText reads the array by position.
    auto count = [&](int bit, int at) {
        ++counts[at];
        found |= bit;
    };
    for (int i = 1; i <= total; ++i) {
        KComPtr<IKSlide> slide;
        if (FAILED(slides->getItem(VARIANT::fromI4(i), slide.put())) || !slide)
            continue;
        KComPtr<IKTags> tags;
        if (FAILED(slide->getTags(tags.put())) || !tags)
            continue;
        // The single-page tags win over the whole-presentation tags, so a slide falls into one of
        // these two groups at most. The second group also needs stored parameters; with an empty
        // map such slides are not counted.
        if (tagSet(tags.get(), "MRA_WM_SLIDE_SOURCE") || tagSet(tags.get(), "generateSigPptEx"))
            count(BitSinglePage, 1);
        else if (!params.isEmpty()
                 && (tagSet(tags.get(), "MRA_WM_FIGMA_SLIDE_GROUP") || tagSet(tags.get(), "MRA_WM_BEAUTIFY_FLAG")))
            count(BitGeneratePpt, 0);
        // Text and picture marks are tested apart from the page source, so one slide may raise up
        // to three counters and their sum can exceed the total. Several tagged shapes on a slide
        // still count once.
        if (anyShapeTagged(slide.get(), "yex_generatetext"))
            count(BitZepAi, 2);
        if (anyShapeTagged(slide.get(), "yex_generatepicture") || tagSet(tags.get(), "yex_generatepicture"))
            count(BitPicture, 3);
    }
    if (!found)
        return fields;
    fields.insert(QStringLiteral("ai_type"), docAiTypeText(found));
    fields.insert(QStringLiteral("page_num"), docPageNumText(total, counts));
    if (found & BitGeneratePpt) {
        for (const char *key : {"upload_file_suffix", "generate_type", "select_template", "theme_resource_name"})
            fields.insert(QLatin1String(key), params.value(QLatin1String(key)).toString());
    }
    if (found & (BitGeneratePpt | BitSinglePage)) {
        const QVariant behavior = params.value(QStringLiteral("outline_edit_behavior"));
        // A missing or non-numeric value is sent as "0", so the field is present for either page
        // source.
        bool isNumber = false;
        const int value = behavior.toInt(&isNumber);
        fields.insert(QStringLiteral("outline_edit_behavior"), QString::number(isNumber ? value : 0));
    }
    return fields;
}

QString KYexDocOperationInfo::docEventName(int kind)
{
    // An unlisted kind yields an empty name.
    static const QHash<int, QString> names{{1, QStringLiteral("yex_save")}};
    return names.value(kind);
}

QString KYexDocOperationInfo::docAiTypeText(int bits)
{
    // The words follow bit order, not slide order: bits 1 and 8 give
    // "generate_ppt,generate_picture".
    QStringList words;
    if (bits & BitGeneratePpt)
        words << QStringLiteral("generate_ppt");
    if (bits & BitSinglePage)
        words << QStringLiteral("generate_single_ppt");
    if (bits & BitZepAi)
        words << QStringLiteral("zep_ai");
    if (bits & BitPicture)
        words << QStringLiteral("generate_picture");
    return words.join(QLatin1Char(','));
}

QString KYexDocOperationInfo::docPageNumText(int total, const int counts[4])
{
    const QJsonObject page{{QStringLiteral("total_num"), QString::number(total)},
                           {QStringLiteral("generate_ppt_num"), QString::number(counts[0])},
                           {QStringLiteral("generate_single_page_num"), QString::number(counts[1])},
                           {QStringLiteral("zep_ai_num"), QString::number(counts[2])},
                           {QStringLiteral("generate_picture_num"), QString::number(counts[3])}};
    return QString::fromUtf8(QJsonDocument(page).toJson());
}

// The fields are taken by value, so the identity added here stays out of the caller's map. If the
// document interface is not available, the event goes out without identity.
void KYexDocOperationInfo::sendDocEvent(int kind, IKPresentation *presentation, QHash<QString, QString> fields)
{
    // The identity is the saved presentation's, whichever one is active.
    KComPtr<IKDocument> document;
    if (presentation)
        presentation->QueryInterface(mra_iidof<IKDocument>(), document.putVoid());
    if (document) {
        BSTR integrity;
        document->getIntegrityCheckValue(&integrity);
        fields.insert(QStringLiteral("icv"), integrity);
        CloudFileEntry entry;
        // A failed lookup leaves the key out altogether instead of sending an empty id.
        if (SUCCEEDED(document->getCloudFileEntry(&entry)))
            fields.insert(QStringLiteral("cloud_file_id"), entry.cloudFileId);
    }
    kyexpanels::postUsageEvent(docEventName(kind), fields, 0);
}
