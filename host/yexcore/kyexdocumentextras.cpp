/*
 * Keeps a mark per document that tells whether AI was used, creates empty presentations, accepts
 * picture commands and exports a presentation's content as JSON. Apart from the lookup of a mark,
 * the operations first ask KYexHostControl::checkCall, and a failure ends them before anything is
 * recorded or changed. Marks sit in one process-wide map keyed by document pointer, so later
 * requests for a document share the mark made by the first. The export works on the JSON snapshot
 * from presentationJson and copies the chosen parts of it.
 */
#include "yexcore/kyexdocumentextras.h"

#include "yexcore/kyexhostcontrol.h"

#include "mra/kunknownimpl.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

namespace {
class KYexAiUsedMarkObj : public KUnknownImpl<KYexAiUsedMarkObj, IKAiUsedMark>
{
public:
    // True is written as -1, so callers must test for nonzero and not compare with 1. On failure
    // *used is left unchanged.
    HRESULT getAiUsed(BOOL *used) override
    {
        if (!used)
            return E_POINTER;
        const HRESULT hr = KYexHostControl::checkCall(QStringLiteral("IKAiUsedMark::getAiUsed"));
        if (FAILED(hr))
            return hr;
        *used = m_used ? -1 : 0;
        return S_OK;
    }
    HRESULT setAiUsed(BOOL used) override
    {
        const HRESULT hr = KYexHostControl::checkCall(QStringLiteral("IKAiUsedMark::setAiUsed"));
        if (FAILED(hr))
            return hr;
        KYexHostControl::record(QStringLiteral("IKAiUsedMark::setAiUsed"), used ? QStringLiteral("true")
                                                                             : QStringLiteral("false"));
        // Any nonzero value counts as true, so setting 5 reads back as -1.
        m_used = used != 0;
        return S_OK;
    }

private:
    bool m_used = false;
};

struct MarkEntry
{
    KComPtr<IKDocument> doc; // keeps the address from being reused while the mark lives
    KComPtr<KYexAiUsedMarkObj> mark;
};
QMap<IKDocument *, MarkEntry> &marks()
{
    static QMap<IKDocument *, MarkEntry> map;
    return map;
}
} // namespace

namespace yexcore {
KComPtr<IKAiUsedMark> aiUsedMarkOf(IKDocument *doc)
{
    if (!doc)
        return {};
    // The lookup inserts an empty entry for an unknown document, and the missing mark shows that
    // it has to be filled.
    MarkEntry &e = marks()[doc];
    if (!e.mark) {
        e.doc = KComPtr<IKDocument>(doc);
        e.mark = KComPtr<KYexAiUsedMarkObj>::adopt(new KYexAiUsedMarkObj);
    }
    return KComPtr<IKAiUsedMark>(e.mark.get());
}

// Opens a presentation from a description with an empty slide array, so the new document starts
// without slides. A null application, a failed check and a failed opening all give a null pointer.
KComPtr<IKDocument> newPresentation(IKApplication *app)
{
    if (!app || FAILED(KYexHostControl::checkCall(QStringLiteral("IKYexApplication::newPresentation"))))
        return {};
    KYexHostControl::record(QStringLiteral("IKYexApplication::newPresentation"));
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonObject{{QStringLiteral("slides"), QJsonArray()}});
    return p ? KYexHostControl::documentOf(p.get()) : KComPtr<IKDocument>();
}
// Checks and records the request; the drawing itself is not changed here.
HRESULT startPictureCommand(IKDrawingShape *drawing)
{
    if (!drawing)
        return E_POINTER;
    const HRESULT hr = KYexHostControl::checkCall(QStringLiteral("IKYexApplication::startPictureCommand"));
    if (FAILED(hr))
        return hr;
    KYexHostControl::record(QStringLiteral("IKYexApplication::startPictureCommand"));
    return S_OK;
}
} // namespace yexcore

// Fills *out only at the very end, so a failed call leaves the caller's object as it was. A
// document that is null or does not answer IKPresentation gives E_INVALIDARG.
HRESULT ExtractPresContentJson(IUnknown *doc, QJsonObject *out, const ExtractOption &options)
{
    if (!out)
        return E_POINTER;
    const HRESULT hr = KYexHostControl::checkCall(QStringLiteral("ExtractPresContentJson"));
    if (FAILED(hr))
        return hr;
    KComPtr<IKPresentation> presentation;
    if (!doc || FAILED(doc->QueryInterface(mra_iidof<IKPresentation>(), presentation.putVoid())) || !presentation)
        return E_INVALIDARG;
    KYexHostControl::record(QStringLiteral("ExtractPresContentJson"),
                            QStringLiteral("%1 %2").arg(options.beginIndex).arg(options.endIndex));
    const QJsonObject json = KYexHostControl::presentationJson(presentation.get());
    const QJsonArray slides = json.value(QStringLiteral("slides")).toArray();
    // Both indices count from 0 and the end is inclusive; a negative end means the last slide.
    // With five slides, -2 to 10 is cut to 0 to 4, and 3 to -1 exports slides 3 and 4. A begin
    // past the end, or a presentation without slides, exports an empty array and still succeeds.
    const int last = options.endIndex < 0 ? slides.size() - 1 : qMin(options.endIndex, slides.size() - 1);
    QJsonArray exported;
    for (int i = qMax(0, options.beginIndex); i <= last; ++i) {
        const QJsonObject slide = slides.at(i).toObject();
        QJsonObject entry{{QStringLiteral("index"), i},
                          {QStringLiteral("id"), slide.value(QStringLiteral("id"))}};
        // embedComponent changes only the key the shapes are stored under, not their content.
        if (options.enableComponent) {
            QJsonArray shapes;
            for (const QJsonValue &shape : slide.value(QStringLiteral("shapes")).toArray()) {
                const QJsonObject s = shape.toObject();
                QStringList paragraphs;
                for (const QJsonValue &p : s.value(QStringLiteral("paragraphs")).toArray())
                    paragraphs.append(p.toObject().value(QStringLiteral("text")).toString());
                // Paragraphs are joined with a carriage return, so "A" and "B" become one text
                // with a single separator; a shape without paragraphs gets an empty text.
                shapes.append(QJsonObject{{QStringLiteral("id"), s.value(QStringLiteral("id"))},
                                          {QStringLiteral("name"), s.value(QStringLiteral("name"))},
                                          {QStringLiteral("text"), paragraphs.join(QLatin1Char('\r'))}});
            }
            entry.insert(options.embedComponent ? QStringLiteral("embedded_components") : QStringLiteral("components"),
                         shapes);
        }
        // An own background wins over a fill. With neither, the key is still written with null, so
        // readers can tell "no background" from "not asked for".
        if (options.enableBackground)
            entry.insert(QStringLiteral("background"),
                         slide.contains(QStringLiteral("background")) ? slide.value(QStringLiteral("background"))
                         : slide.contains(QStringLiteral("fill"))          ? slide.value(QStringLiteral("fill"))
                                                                           : QJsonValue(QJsonValue::Null));
        exported.append(entry);
    }
    // The count is that of the whole presentation, not of the exported range.
    QJsonObject content{{QStringLiteral("name"), json.value(QStringLiteral("name"))},
                        {QStringLiteral("slide_count"), slides.size()},
                        {QStringLiteral("slides"), exported}};
    // The raw data is the full snapshot, whatever range was chosen.
    if (options.exportRawData)
        content.insert(QStringLiteral("raw_data"), json);
    *out = content;
    return S_OK;
}
